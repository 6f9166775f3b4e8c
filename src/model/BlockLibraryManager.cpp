/*
 * Holds the saved effect blocks as owned entries and moves them between that list and the library
 * folder. A load runs BeginLoad, then ReadNextFile, which passes a path to ReadBlockFile; there
 * ReadRecord parses the bytes, CheckAndConvert rejects or converts the block, and an accepted one
 * gets a free name, uuid and number before it joins the list. AddEntry takes new blocks and marks
 * them modified, which is what WriteBlockFile looks for. Links name entries by number, so they are
 * dropped when numbering restarts. The compatibility rows must be in place before a load, because
 * a block whose model has no row is refused.
 */
#include "model/BlockLibraryManager.h"

#include "skin/DialogService.h"
#include "model/BlockLibraryFile.h"
#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"

#include <juce_events/juce_events.h>

// Model 17 from firmware 1.0 on, loaded without conversion. The -1 row is needed:
// AddDefaultCompatibility has no other way to find the end.
const int32_t kDeviceCompatibilityRows[] =
{
    17, 1, 0, 0,
    -1, 0, 0, 0
};

// CheckCompatibility stops at the first row of a model, so when both tables are added, the model
// 17 row of the table added first decides. Model 16 needs 12.0: a block from 11.5 gives code 8,
// one from 12.0 gives 0 with convert set.
const int32_t kFamilyCompatibilityRows[] =
{
    17, 1, 0, 0,
    18, 1, 0, 1,
    16, 12, 0, 1,
    -1, 0, 0, 0
};

namespace
{
// One below the largest int, so the ++n that ends the loop in MakeUniqueName cannot overflow.
constexpr int kMaxUniqueNameNumber = 2147483646;

/** Entries taken out on a worker thread may still be read on the message
    thread, so they are freed there; elsewhere they go at once. */
void FreeEntries (std::vector<std::unique_ptr<BLOCK_DATA>> retired)
{
    if (retired.empty())
        return;

    // Without a message manager nothing could deliver the callback, so the entries are freed on
    // return, as they are on the message thread itself.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread())
        return;

    // The callback must be copyable and a vector of unique_ptr is not, hence the shared holder.
    // The lambda does nothing when called; the entries die with its last copy.
    auto holder = std::make_shared<std::vector<std::unique_ptr<BLOCK_DATA>>> (std::move (retired));
    juce::MessageManager::callAsync ([holder] {});
}
} // namespace

BlockLibraryManager::BlockLibraryManager() = default;

BlockLibraryManager::~BlockLibraryManager() = default;

// Only AddEntry stamps this identity on a block. Blocks read from files keep the model and
// firmware stored there, which CheckCompatibility judges.
void BlockLibraryManager::SetDevice (uint16_t model, uint8_t major, uint8_t minor) noexcept
{
    m_deviceModel = model;
    m_deviceMajor = major;
    m_deviceMinor = minor;
}

//==============================================================================
void BlockLibraryManager::AddDefaultCompatibility (const int32_t* rows)
{
    if (rows == nullptr)
        return;

    // Rows add up over several calls. Neither this loop nor CheckCompatibility takes the lock, so
    // add rows before a load can be running.
    for (; rows[0] != -1; rows += 4)
        m_compatibility.push_back ({ rows[0], rows[1], rows[2], (uint8_t) rows[3] });
}

// The base ignores the effect type. `convert` is written only when a row for the model exists,
// even if the result is then code 8, so callers set it beforehand.
int32_t BlockLibraryManager::CheckCompatibility (const BLOCK_ORIGIN* origin, int32_t, bool& convert)
{
    if (origin == nullptr)
        return BlockFileDeviceMismatch;

    for (auto& row : m_compatibility)
    {
        if (row.model != origin->model)
            continue;

        convert = row.convert != 0;
        // The minor number counts only when the majors are equal: against a row of 12.0, 11.9 is
        // older and 13.0 is not.
        const bool older = origin->major < row.major || (origin->major == row.major && origin->minor < row.minor);
        return older ? BlockFileFirmwareIncompatible : BlockFileOkay;
    }
    return BlockFileDeviceMismatch;
}

// Called by CheckAndConvert once for the channel block and once per parameter block, so an
// override must cope with both kinds of data, and with an empty channel block.
int32_t BlockLibraryManager::ConvertBlock (const BLOCK_ORIGIN*, juce::MemoryBlock&)
{
    return BlockFileOkay;
}

//==============================================================================
bool BlockLibraryManager::IsNameFree (int32_t effectType, const juce::String& name) const
{
    // The answer can go stale once the lock is released. A caller that acts on it, as
    // ReadBlockFile does, holds the lock from the test until the entry is added.
    return FindEntry (effectType, name) == nullptr;
}

BLOCK_DATA* BlockLibraryManager::FindEntry (int32_t effectType, const juce::String& name) const
{
    const juce::ScopedLock lock (m_lock);
    for (auto& entry : m_entries)
        if (entry->effectType == effectType && entry->name == name)
            return entry.get();
    return nullptr;
}

BLOCK_DATA* BlockLibraryManager::FindEntryByUuid (const juce::Uuid& uuid) const
{
    const juce::ScopedLock lock (m_lock);
    for (auto& entry : m_entries)
        if (entry->uuid == uuid)
            return entry.get();
    return nullptr;
}

BLOCK_DATA* BlockLibraryManager::FindEntryByNumber (int32_t entryNumber) const
{
    const juce::ScopedLock lock (m_lock);
    for (auto& entry : m_entries)
        if (entry->entryNumber == entryNumber)
            return entry.get();
    return nullptr;
}

int BlockLibraryManager::GetEntryCount() const
{
    const juce::ScopedLock lock (m_lock);
    return (int) m_entries.size();
}

BLOCK_DATA* BlockLibraryManager::GetEntry (int index) const
{
    const juce::ScopedLock lock (m_lock);
    // Negative positions and a position equal to the count both give null.
    return juce::isPositiveAndBelow (index, (int) m_entries.size()) ? m_entries[(size_t) index].get() : nullptr;
}

void BlockLibraryManager::AddEntry (std::unique_ptr<BLOCK_DATA> entry)
{
    if (entry == nullptr)
        return;

    // These fields are set before taking the lock because no other thread can see the entry yet;
    // the number and the append need it.
    entry->modelId = m_deviceModel;
    entry->firmwareMajor = m_deviceMajor;
    entry->firmwareMinor = m_deviceMinor;
    entry->modified = true;

    const juce::ScopedLock lock (m_lock);
    entry->entryNumber = (uint16_t) m_nextEntryNumber++;
    m_entries.push_back (std::move (entry));
}

// The plain name is never tried, so ask IsNameFree first. With "Lead" and "Lead(1)" taken, "Lead"
// gives "Lead(2)"; a name already ending in a number gets a second one, "Lead(1)(1)". The nested
// locking through IsNameFree relies on the lock being recursive.
bool BlockLibraryManager::MakeUniqueName (int32_t effectType, const juce::String& name, juce::String& result) const
{
    const juce::ScopedLock lock (m_lock);
    for (int n = 1; n <= kMaxUniqueNameNumber; ++n)
    {
        auto candidate = name + "(" + juce::String (n) + ")";
        if (IsNameFree (effectType, candidate))
        {
            result = candidate;
            return true;
        }
    }
    return false;
}

// The index must be below the entry count. The pointer is moved out before the erase, so the entry
// outlives its slot and FreeEntries can choose the thread that frees it. Later entries move down
// one place, so a loop over positions must stop or adjust after this call.
void BlockLibraryManager::RemoveEntryAt (size_t index)
{
    EntryList retired;
    retired.push_back (std::move (m_entries[index]));
    m_entries.erase (m_entries.begin() + (std::ptrdiff_t) index);
    FreeEntries (std::move (retired));
}

bool BlockLibraryManager::DeleteEntryFile (const juce::Uuid& uuid, bool deleteFile)
{
    const juce::ScopedLock lock (m_lock);
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        // On the message thread RemoveEntryAt frees the entry at once, so this reference must not
        // be used after that call.
        auto& entry = *m_entries[i];
        if (entry.uuid != uuid)
            continue;

        if (deleteFile && entry.filePath.isNotEmpty())
        {
            juce::File file (entry.filePath);
            if (file.existsAsFile() && ! file.deleteFile())
            {
                auto text = "Failed deleting file:" + entry.filePath
                            + "\n\nwriteAccess(" + juce::String (file.hasWriteAccess() ? 1 : 0)
                            + "), hidden(" + juce::String (file.isHidden() ? 1 : 0) + ").";
                DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Library", text);
            }
        }

        // Reached even when the file could not be deleted: the entry leaves the list, and a file
        // still on disk is found again by the next load. Links to the entry are left to
        // RemoveLinksToEntry.
        RemoveEntryAt (i);
        return true;
    }
    return false;
}

int BlockLibraryManager::CompareEntryNames (const BLOCK_DATA* a, const BLOCK_DATA* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    return CompareStrings (&a->name, &b->name);
}

void BlockLibraryManager::GetSortedEntryIds (int32_t effectType, juce::Array<juce::Uuid>& result) const
{
    struct ByName
    {
        static int compareElements (const BLOCK_DATA* a, const BLOCK_DATA* b) { return CompareEntryNames (a, b); }
    };

    // Held until the uuids are copied, because the sorted array has only raw pointers into the
    // entry list.
    const juce::ScopedLock lock (m_lock);

    // The framework's sorted insertion puts an entry after one that compares
    // equal, so equal names keep library order.
    juce::Array<const BLOCK_DATA*> sorted;
    ByName comparator;
    for (auto& entry : m_entries)
        if (entry->effectType == effectType)
            sorted.addSorted (comparator, entry.get());

    for (auto* entry : sorted)
        result.add (entry->uuid);
}

//==============================================================================
bool BlockLibraryManager::ClearEntryMatch (int32_t entryNumber)
{
    const juce::ScopedLock lock (m_lock);
    // Moves even when no link is found; a reader then merely fetches an unchanged list again.
    ++m_linksRevision;
    for (auto& link : m_links)
        if (link.entryNumber == entryNumber)
        {
            // The link stays in the list, so it still tells which entry the block came from.
            link.valid = false;
            return true;
        }
    return false;
}

// Keeps an all-channels link (-1) from standing beside single-channel links of the same block. If
// a block has -1 linked to entry 5 and channel 2 is set to entry 9, the -1 link goes and only
// channel 2 remains; setting -1 later removes every channel's link.
void BlockLibraryManager::SetEntryLink (int32_t effectId, int32_t channel, int32_t entryNumber)
{
    const juce::ScopedLock lock (m_lock);
    ++m_linksRevision;

    auto removeFirst = [this, effectId] (int32_t linkChannel)
    {
        for (auto it = m_links.begin(); it != m_links.end(); ++it)
        {
            if (it->effectId == effectId && it->channel == linkChannel)
            {
                // Erasing invalidates the iterator, so the lambda returns at once.
                m_links.erase (it);
                return;
            }
        }
    };

    if (channel < 0)
    {
        m_links.erase (std::remove_if (m_links.begin(), m_links.end(),
                                       [effectId] (const LIBRARY_LINK& link) { return link.effectId == effectId; }),
                       m_links.end());
    }
    else
    {
        removeFirst (channel);
        removeFirst (-1);
    }

    m_links.push_back ({ (int16_t) effectId, channel, entryNumber, true });
}

void BlockLibraryManager::ClearEntryLinks()
{
    const juce::ScopedLock lock (m_lock);
    ++m_linksRevision;
    m_links.clear();
}

void BlockLibraryManager::RemoveEntryLinks (int32_t effectId)
{
    const juce::ScopedLock lock (m_lock);
    ++m_linksRevision;
    // Going from the back means an erase shifts only links already checked. The test compares
    // before decrementing, so an empty list ends at once although the index is unsigned.
    for (auto i = m_links.size(); i-- > 0;)
        if (m_links[i].effectId == effectId)
            m_links.erase (m_links.begin() + (std::ptrdiff_t) i);
}

void BlockLibraryManager::RemoveLinksToEntry (int32_t entryNumber)
{
    const juce::ScopedLock lock (m_lock);
    ++m_linksRevision;
    for (auto i = m_links.size(); i-- > 0;)
        if (m_links[i].entryNumber == entryNumber)
            m_links.erase (m_links.begin() + (std::ptrdiff_t) i);
}

std::vector<LIBRARY_LINK> BlockLibraryManager::GetEntryLinks() const
{
    const juce::ScopedLock lock (m_lock);
    // The copy is made while the lock is still held, so the caller can walk it without locking.
    return m_links;
}

//==============================================================================
void BlockLibraryManager::WriteBlockFile()
{
    // Taken once, so all files named in this pass share one time.
    const auto stamp = juce::Time::getCurrentTime().formatted (kBlockFileStampFormat);
    const auto libraryFolder = m_configuration != nullptr ? m_configuration->GetBlockLibraryFolder() : juce::File();

    const juce::ScopedLock lock (m_lock);
    for (auto& entryPointer : m_entries)
    {
        auto& entry = *entryPointer;
        if (! entry.modified)
            continue;

        juce::File target;
        // An entry whose file still exists is rewritten in place, even after a rename. One whose
        // file has vanished gets a new path like a new entry.
        if (entry.filePath.isNotEmpty() && juce::File (entry.filePath).existsAsFile())
        {
            target = juce::File (entry.filePath);
        }
        else if (! MakeBlockFilePath (libraryFolder, entry, stamp, target))
        {
            auto text = libraryFolder == juce::File()
                            ? juce::String ("No block library folder is set, so \"" + entry.name + "\" was not saved.")
                            : "\"" + entry.name + "\" was not saved: its folder or name leads outside the library folder "
                                  + libraryFolder.getFullPathName() + ".";
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Library Write", text);
            continue;
        }
        else if (target.exists())
        {
            // A new file never replaces another block's file.
            auto base = target.getFileNameWithoutExtension();
            // The base name is taken once, so numbers do not pile up: if "Lead.blk" exists,
            // "Lead(2).blk" is tried, then "Lead(3).blk".
            for (int n = 2; target.exists(); ++n)
                target = target.getSiblingFile (base + "(" + juce::String (n) + ")" + kBlockFileExtension);
        }

        auto error = WriteFileData (target, BuildBlockFileImage (entry));
        if (error.isNotEmpty())
        {
            // The entry stays modified, so the change is written on the next pass.
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Library Write", error);
            continue;
        }

        // Set only after a successful write; from then on the entry is tied to this file and later
        // passes overwrite it.
        entry.filePath = target.getFullPathName();
        entry.modified = false;
    }
}

// A missing file gives code 2, and code 1 is kept for a file that exists but cannot be opened.
int32_t BlockLibraryManager::ReadRecord (const juce::File& file, BLOCK_DATA& record)
{
    if (file == juce::File() || ! file.existsAsFile())
        return BlockFileInvalidFormat;

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return BlockFileCannotOpen;

    juce::MemoryBlock image;
    in.readIntoMemoryBlock (image);
    return ParseBlockFileImage (image.getData(), image.getSize(), record);
}

// The type is tested first, then the origin, and data is touched only when the matching row asks
// for conversion. A failure midway leaves the record partly converted, so the caller must discard
// it.
int32_t BlockLibraryManager::CheckAndConvert (BLOCK_DATA& record)
{
    if (GetFirstEffectIdOfType (record.effectType) < 0)
        return BlockFileTypeIncompatible;

    const BLOCK_ORIGIN origin { record.modelId, record.firmwareMajor, record.firmwareMinor };
    bool convert = false;
    if (auto result = CheckCompatibility (&origin, record.effectType, convert); result != BlockFileOkay)
        return result;
    if (! convert)
        return BlockFileOkay;

    juce::MemoryBlock channel;
    if (! record.channelData.empty())
        channel = std::move (record.channelData.front());
    if (auto result = ConvertBlock (&origin, channel); result != BlockFileOkay)
        return result;
    // A converted record ends with exactly one channel block: four channels shrink to the first,
    // and none becomes one empty block.
    record.channelData.clear();
    record.channelData.push_back (std::move (channel));

    for (auto& param : record.paramBlocks)
        if (auto result = ConvertBlock (&origin, param.data); result != BlockFileOkay)
            return result;

    return BlockFileOkay;
}

int32_t BlockLibraryManager::ReadBlockFile (const juce::String& path, int32_t& errorCode, juce::String& message)
{
    errorCode = BlockFileCannotOpen;
    message.clear();

    {
        const juce::ScopedLock lock (m_lock);
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (m_entries[i]->filePath == path)
            {
                // Removing the old entry first frees its name and uuid. Otherwise reading the same
                // file again would clash with itself and come back as "Lead(1)" with a new uuid.
                RemoveEntryAt (i);
                break;
            }
        }
    }

    auto record = std::make_unique<BLOCK_DATA>();
    record->stampFileName = true;
    record->modified = false;

    const juce::File file (path.isNotEmpty() ? juce::File (path) : juce::File());
    // Reading and converting run without the lock, so other threads can use the library meanwhile.
    // The record is not shared yet.
    errorCode = ReadRecord (file, *record);
    if (errorCode == BlockFileOkay)
        errorCode = CheckAndConvert (*record);

    if (errorCode != BlockFileOkay)
    {
        // Needs the record even after a failure, since the text for code 8 names its model and
        // firmware.
        message = path + ": " + GetBlockFileErrorMessage (errorCode, *record);
        LogReadError (message);
        return 0;
    }

    // Held through the append, so no other thread can take the name or uuid between the tests and
    // the push.
    const juce::ScopedLock lock (m_lock);
    if (! IsNameFree (record->effectType, record->name))
    {
        juce::String unique;
        if (MakeUniqueName (record->effectType, record->name, unique))
            record->name = unique;
        record->modified = false;  // the file keeps its own name
    }

    record->filePath = path;
    // A default-constructed juce::Uuid is a new random one. A copied file carries the uuid of its
    // source, and lookups by uuid stop at the first match, so DeleteEntryFile could hit the wrong
    // block. The new uuid stays in memory until the entry is next written.
    if (FindEntryByUuid (record->uuid) != nullptr)
        record->uuid = juce::Uuid();

    const auto number = m_nextEntryNumber++;
    record->entryNumber = (uint16_t) number;
    m_entries.push_back (std::move (record));
    // Numbering starts at 1, which leaves 0 free to mean failure.
    return number;
}

void BlockLibraryManager::LogReadError (const juce::String& line)
{
    // Set before trying the log, so HasLoggedErrors answers true even when there is no folder to
    // log to.
    m_errorsLogged = true;

    const juce::ScopedLock lock (m_lock);
    // The log opens with the first error and stays open for later loads.
    if (m_log == nullptr && m_configuration != nullptr)
    {
        auto folder = m_configuration->GetBlockLibraryFolder();
        if (folder != juce::File())
            m_log = std::make_unique<juce::FileLogger> (folder.getChildFile (kBlockLibraryLogName), juce::String());
    }

    if (m_log != nullptr)
        m_log->logMessage (line);
}

//==============================================================================
void BlockLibraryManager::BeginLoad()
{
    EntryList retired;
    {
        const juce::ScopedLock lock (m_lock);
        // The old entries are swapped out under the lock but freed after it is released, so
        // readers do not wait for that.
        std::swap (retired, m_entries);
        m_nextEntryNumber = 1;
        // Numbers restart at 1, so an old link would point at an unrelated new entry.
        m_links.clear();
        ++m_linksRevision;

        m_scan.reset();
        if (m_configuration != nullptr)
        {
            auto folder = m_configuration->GetBlockLibraryFolder();
            // Without an existing folder the scan stays null; ReadNextFile then returns false at
            // once and the library is left empty.
            if (folder.isDirectory())
                m_scan = std::make_unique<juce::RangedDirectoryIterator> (
                    folder, true, juce::String ("*") + kBlockFileExtension, juce::File::findFiles,
                    juce::File::FollowSymlinks::noCycles);
        }
        m_errorsLogged = false;
    }
    FreeEntries (std::move (retired));
}

// True means a file was taken from the scan, not that it loaded: a bad file sets errorCode, leaves
// fileName alone and does not end the load.
bool BlockLibraryManager::ReadNextFile (juce::String& fileName, int32_t& errorCode)
{
    juce::File file;
    {
        const juce::ScopedLock lock (m_lock);
        if (m_configuration == nullptr || m_scan == nullptr || *m_scan == juce::RangedDirectoryIterator())
            return false;

        // The file is copied out before the iterator advances, and the lock is released before the
        // slow read.
        file = (*m_scan)->getFile();
        ++(*m_scan);
    }

    juce::String message;
    ReadBlockFile (file.getFullPathName(), errorCode, message);
    if (errorCode == BlockFileOkay)
        fileName = file.getFileName();
    return true;
}

void BlockLibraryManager::LoadLibrary (const std::function<bool()>& shouldStop,
                                       const std::function<void (const juce::String&)>& progress)
{
    static const char spinner[] = { '|', '/', '-', '\\' };

    BeginLoad();
    for (int step = 0;; ++step)
    {
        // Asked only between files, so a stop never leaves a half-read entry; those already loaded
        // stay.
        if (shouldStop && shouldStop())
            break;
        // Also runs once before the call that finds the scan finished. Step 5 shows spinner[1],
        // the "/".
        if (progress)
            progress (juce::String ("Reading Library: ") + juce::String::charToString ((juce::juce_wchar) spinner[step % 4]));

        juce::String fileName;
        int32_t errorCode = 0;
        if (! ReadNextFile (fileName, errorCode))
            break;
    }
}
