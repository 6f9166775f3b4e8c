#include "manager/BrowserWorkerThread.h"

#include "files/PresetCabBundleThread.h"
#include "link/CabTransfer.h"
#include "link/DeviceIdentity.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"
#include "link/SysExFraming.h"
#include "media/IrConverter.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"

#include <memory>

namespace
{
constexpr const char* kEmptyIrName = "EMPTY";
constexpr uint16_t kEmptySlotWord = 0xFFFF;

/** Standard or full length, from the header's word count (a banked block of
    2048 words is a standard IR); false when the data cannot tell. */
bool ReadIsLong (const juce::MemoryBlock& data, bool& isLong)
{
    isLong = false;
    return IsLongIrData (data.getData(), data.getSize(), isLong);
}

bool IsCabKind (int kind) { return kind == SysExFileCab || kind == SysExFileCabBank; }
bool IsPresetKind (int kind) { return kind == SysExFilePreset || kind == SysExFilePresetBank; }
bool IsPresetWithCabsKind (int kind) { return kind == SysExFilePresetWithCabs || kind == SysExFilePresetWithCabsBank; }
bool IsNamKind (int kind) { return kind == SysExFileNamModel || kind == SysExFileNamModelBank; }
bool IsCabMode (int mode) { return mode == BrowserModeUserCabs || mode == BrowserModeLongCabs; }
} // namespace

BrowserWorkerThread::BrowserWorkerThread() : juce::Thread ("BrowserWorkerThread") {}

BrowserWorkerThread::~BrowserWorkerThread()
{
    // Joined, never killed: the run may hold one of the locks below.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
    const juce::ScopedLock lock (m_resultsLock);
    m_results.clear();
}

juce::String BrowserWorkerThread::GetModePatterns (int32_t mode)
{
    switch (mode)
    {
        case BrowserModePresets: return "*.syx";
        case BrowserModeUserCabs:
        case BrowserModeLongCabs: return "*.syx;*.wav;*.ir";
        case BrowserModeNamModels: return "*.syx;*.nam";
        default: return {};
    }
}

//==============================================================================
void BrowserWorkerThread::run()
{
    const juce::ScopedLock pathLock (m_pathLock);
    m_runBankFiles = m_bankFiles;
    int32_t mode;
    {
        const juce::ScopedLock lock (m_modeLock);
        mode = m_mode;
    }
    juce::StringArray patterns;
    patterns.addTokens (GetModePatterns (mode), ";", {});
    patterns.removeEmptyStrings();

    for (const auto& path : m_paths)
    {
        if (threadShouldExit())
            return;
        if (path.isEmpty())
            continue;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        if (file.isDirectory())
            ScanFolder (file, patterns, m_recursive);
        else if (file.existsAsFile())
        {
            if (m_beforeFile)
                m_beforeFile (file);
            ReadFile (file.getFullPathName());
        }
    }
}

void BrowserWorkerThread::ScanFolder (const juce::File& folder, const juce::StringArray& patterns, bool recursive)
{
    if (patterns.isEmpty())
        return;
    // Every file is listed and matched here without regard to case: the
    // framework's own matching follows the file system's case rules. Symbolic
    // links are followed once, so a link cycle cannot keep the walk going.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*", juce::File::findFiles,
                                                             juce::File::FollowSymlinks::noCycles))
    {
        if (threadShouldExit())
            return;
        const auto& file = entry.getFile();
        const auto name = file.getFileName();
        bool matches = false;
        for (const auto& pattern : patterns)
            if (name.matchesWildcard (pattern, true))
            {
                matches = true;
                break;
            }
        if (! matches)
            continue;
        if (m_beforeFile)
            m_beforeFile (file);
        if (threadShouldExit())
            return;
        ReadFile (file.getFullPathName());
    }
}

void BrowserWorkerThread::ReadFile (const juce::String& path)
{
    const juce::File file (path);
    const auto extension = file.getFileExtension();
    int32_t mode;
    {
        const juce::ScopedLock lock (m_modeLock);
        mode = m_mode;
    }
    if (extension.equalsIgnoreCase (".syx"))
        ReadSysexFile (file);
    else if (extension.equalsIgnoreCase (".ir") && IsCabMode (mode))
        ReadIrFile (file);
    else if (extension.equalsIgnoreCase (".wav") && IsCabMode (mode))
        ReadWavFile (file);
    else if (extension.equalsIgnoreCase (".nam") && mode == BrowserModeNamModels)
        ReadNamFile (file);
}

void BrowserWorkerThread::ForEachPiece (const juce::MemoryBlock& data, int function, int modelId,
                                        const std::function<void (const juce::MemoryBlock&)>& use)
{
    juce::OwnedArray<juce::MemoryBlock> pieces;
    SysExSplitMessages (data.getData(), data.getSize(), function, modelId, pieces);
    for (auto* piece : pieces)
        use (*piece);
}

void BrowserWorkerThread::ReadSysexFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return;
    const int fileModel = BeginsWithSysExFileHeader (data.getData(), data.getSize())
                              ? static_cast<const uint8_t*> (data.getData())[4]
                              : 0;

    int kind = SysExFileUnknown;
    int unitModel = 0;
    int32_t mode = -1;
    bool accepted = false;
    {
        const juce::ScopedLock modelLock (m_modelLock);
        const juce::ScopedLock modeLock (m_modeLock);
        unitModel = m_modelId;
        mode = m_mode;
        // A preset bank is classified and cut in this one pass.
        kind = m_bankReader.Read (data.getData(), data.getSize());
        if (IsCabKind (kind))
        {
            bool isLong = false, translate = false;
            accepted = ReadIsLong (data, isLong)
                       && ((mode == BrowserModeUserCabs && ! isLong) || (mode == BrowserModeLongCabs && isLong))
                       && CanTranslateModels (unitModel, fileModel, translate);
        }
        else if (IsPresetKind (kind))
            accepted = mode == BrowserModePresets && PresetCabBundleThread::AcceptsPresetFrom (unitModel, fileModel);
        else if (IsPresetWithCabsKind (kind))
            accepted = PresetCabBundleThread::AcceptsPresetFrom (unitModel, fileModel);
        else if (IsNamKind (kind))
            accepted = mode == BrowserModeNamModels;
    }
    if (! accepted)
        return;

    const auto path = file.getFullPathName();
    const auto fileName = file.getFileName();
    const auto baseName = file.getFileNameWithoutExtension();
    switch (kind)
    {
        case SysExFileCab: AddIrEntry (data, path, {}); break;
        case SysExFileCabBank:
            if (m_runBankFiles)
            {
                // Cut at the headers the file is written with: classic or banked.
                const int function = static_cast<const uint8_t*> (data.getData())[5] == HiResCabHeaderFunction
                                         ? HiResCabHeaderFunction
                                         : CabHeaderFunction;
                ForEachPiece (data, function, fileModel,
                              [&] (const juce::MemoryBlock& piece) { AddIrEntry (piece, path, fileName); });
            }
            break;
        case SysExFilePreset: AddPresetEntry (data, path, {}, fileModel); break;
        case SysExFilePresetBank:
            if (m_runBankFiles)
                for (const auto& cut : m_bankReader.GetPieces())
                {
                    const juce::MemoryBlock piece (cut.data, cut.size);
                    if (! m_translator.LoadSysex (piece, (uint8_t) fileModel))
                        continue;
                    juce::String name;
                    m_translator.GetPresetName (name);
                    AddEntry (path, fileName, name, BrowserKindPreset, &piece, false);
                }
            break;
        case SysExFilePresetWithCabs:
        {
            uint8_t flags[2] {};
            juce::OwnedArray<juce::MemoryBlock> parts;
            if (! ReadPresetWithCabsFile (data, fileModel, flags, parts) || parts.isEmpty())
                break;
            if (mode == BrowserModePresets)
                AddPresetEntry (*parts[0], path, {}, fileModel);
            else if (mode == BrowserModeUserCabs)
                for (int i = 1; i < parts.size(); ++i)
                    AddIrEntry (*parts[i], path, {});
            break;
        }
        case SysExFileNamModel: AddNamSysexEntry (data, path, baseName); break;
        case SysExFileNamModelBank:
            if (m_runBankFiles)
                ForEachPiece (data, NamHeaderFunction, fileModel, [&] (const juce::MemoryBlock& piece) {
                    juce::String name;
                    if (! GetNamSysexName (piece.getData(), piece.getSize(), name))
                        return;
                    AddEntry (path, baseName, name.isNotEmpty() ? name : baseName, BrowserKindNamSysex, &piece, true);
                });
            break;
        default: break; // several presets with their cabs: nothing to list
    }
}

void BrowserWorkerThread::ReadIrFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return;
    juce::String name;
    if (! ReadIrFileName (data.getData(), data.getSize(), name))
        return;
    name = name.trim();
    if (name.isEmpty())
        name = kEmptyIrName;
    bool isLong = false;
    if (! ReadIsLong (data, isLong))
        return;
    AddEntry (file.getFullPathName(), {}, name, isLong ? BrowserKindLongIrFile : BrowserKindIrFile, &data, false);
}

void BrowserWorkerThread::ReadWavFile (const juce::File& file)
{
    const int channels = ReadableWavChannels (file);
    if (channels == 0)
        return;
    const auto path = file.getFullPathName();
    const auto fileName = file.getFileName();
    const auto baseName = file.getFileNameWithoutExtension();
    if (channels == 1)
    {
        AddEntry (path, fileName, baseName, BrowserKindMonoWav, nullptr, false);
        return;
    }
    int32_t choice;
    {
        const juce::ScopedLock lock (m_stereoLock);
        choice = m_stereoChoice;
    }
    if (choice != BrowserStereoRight)
        AddEntry (path, fileName, baseName + " (L)", BrowserKindLeftWav, nullptr, false);
    if (choice == BrowserStereoRight || choice == BrowserStereoBoth)
        AddEntry (path, fileName, baseName + " (R)", BrowserKindRightWav, nullptr, false);
}

void BrowserWorkerThread::ReadNamFile (const juce::File& file)
{
    auto model = std::make_unique<NAM_MODEL>();
    if (! ReadNamModel (file.loadFileAsString(), *model))
        return;
    auto& nameField = model->metadata.texts[0];
    juce::String name (juce::CharPointer_UTF8 (nameField), juce::CharPointer_UTF8 (nameField + strnlen (nameField, 32)));
    name = name.trim();
    if (name.isEmpty())
    {
        name = file.getFileNameWithoutExtension();
        const auto field = NamFieldText (name); // ASCII only, at most 31 characters
        std::memset (nameField, 0, sizeof (nameField));
        std::strncpy (nameField, field.toRawUTF8(), sizeof (nameField) - 1);
    }
    juce::MemoryBlock data;
    model->Serialise (data);
    AddEntry (file.getFullPathName(), file.getFileName(), name, BrowserKindNamFile, &data, false);
}

//==============================================================================
void BrowserWorkerThread::AddEntry (const juce::String& path, const juce::String& progressText, const juce::String& name,
                                    int32_t kind, const juce::MemoryBlock* data, bool inBank)
{
    auto entry = std::make_unique<BROWSER_DATA>();
    entry->path = path;
    entry->name = name;
    if (data != nullptr && data->getSize() > 0)
        entry->data = *data;
    entry->kind = kind;
    entry->inBank = inBank;

    const juce::ScopedLock resultsLock (m_resultsLock);
    entry->sequenceId = m_nextSequenceId++;
    m_results.add (entry.release());
    const juce::ScopedLock progressLock (m_progressLock);
    m_progressText = progressText;
}

void BrowserWorkerThread::AddPresetEntry (const juce::MemoryBlock& block, const juce::String& path,
                                          const juce::String& progressText, int modelId)
{
    if (! m_translator.LoadSysex (block, (uint8_t) modelId))
        return;
    juce::String name;
    m_translator.GetPresetName (name);
    AddEntry (path, progressText, name, BrowserKindPreset, &block, false);
}

void BrowserWorkerThread::AddIrEntry (const juce::MemoryBlock& block, const juce::String& path,
                                      const juce::String& progressText)
{
    juce::MemoryBlock joined;
    if (! ParseIrSysex (block.getData(), block.getSize(), joined))
        return;
    const auto* words = static_cast<const uint8_t*> (joined.getData());
    juce::String name;
    if (joined.getSize() >= 2 && (uint16_t) (words[0] | (words[1] << 8)) == kEmptySlotWord)
        name = kEmptyIrName;
    else if (! GetIrHeaderName (joined.getData(), joined.getSize(), name))
        return;
    bool isLong = false;
    if (! ReadIsLong (block, isLong))
        return;
    AddEntry (path, progressText, name, isLong ? BrowserKindLongCab : BrowserKindCab, &block, false);
}

void BrowserWorkerThread::AddNamSysexEntry (const juce::MemoryBlock& block, const juce::String& path,
                                            const juce::String& fallbackName)
{
    juce::String name;
    if (! GetNamSysexName (block.getData(), block.getSize(), name))
        return;
    AddEntry (path, fallbackName, name.isNotEmpty() ? name : fallbackName, BrowserKindNamSysex, &block, false);
}

//==============================================================================
void BrowserWorkerThread::SetModelId (uint8_t modelId)
{
    const juce::ScopedLock lock (m_modelLock);
    m_modelId = modelId;
}

void BrowserWorkerThread::SetMode (int32_t mode)
{
    const juce::ScopedLock lock (m_modeLock);
    m_mode = mode;
}

void BrowserWorkerThread::SetStereoChoice (int32_t choice)
{
    const juce::ScopedLock lock (m_stereoLock);
    m_stereoChoice = choice;
}

void BrowserWorkerThread::SetPaths (const juce::StringArray& paths, bool recursive, bool bankFiles)
{
    const juce::ScopedLock lock (m_pathLock);
    m_paths = paths;
    m_recursive = recursive;
    m_bankFiles = bankFiles;
}

int BrowserWorkerThread::GetResultCount() const
{
    const juce::ScopedLock lock (m_resultsLock);
    return m_results.size();
}

void BrowserWorkerThread::TakeResults (juce::OwnedArray<BROWSER_DATA>& out)
{
    const juce::ScopedLock lock (m_resultsLock);
    out.ensureStorageAllocated (out.size() + m_results.size());
    for (int i = 0; i < m_results.size(); ++i)
        out.add (m_results.getUnchecked (i));
    m_results.clear (false);
}

juce::String BrowserWorkerThread::GetProgressText() const
{
    const juce::ScopedLock lock (m_progressLock);
    return m_progressText;
}

void BrowserWorkerThread::ClearProgressText()
{
    const juce::ScopedLock lock (m_progressLock);
    m_progressText.clear();
}
