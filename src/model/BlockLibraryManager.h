#pragma once
// The block library: single effect blocks the user saved, one ".blk" file
// each below the library folder. The manager holds the entries in memory,
// loads them by scanning the folder, writes changed entries, finds entries by
// name and type, sorts them for menus, remembers which grid block and channel
// matches which entry, and decides from a compatibility list whether a block
// saved on another model or firmware may be loaded.
//
// Threads: the library-load job fills the entries on a worker thread while the
// message thread reads them. One recursive lock (GetLock) guards the entries,
// the links and the entry numbering; every operation here takes it. Entries
// removed on another thread are freed on the message thread, so a pointer the
// message thread got from FindEntry stays valid until its callback ends.
// Message-thread code that changes an entry's fields while a load may run
// holds GetLock while doing so.
#include "model/BlockData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** Where the library keeps its files; the application answers from its
    settings, read at the time of use. */
class BlockLibraryConfiguration
{
public:
    virtual ~BlockLibraryConfiguration() = default;

    /** Root of the ".blk" files and folder of "block_library.log". */
    virtual juce::File GetBlockLibraryFolder() const = 0;
    /** Folder of the preset translator's log. */
    virtual juce::File GetTranslationLogFolder() const = 0;
};

/** Which grid block channel currently matches which library entry. */
struct LIBRARY_LINK
{
    int16_t effectId = 0;
    int32_t channel = -1;   // -1: all channels
    int32_t entryNumber = 0;
    bool valid = true;
};

/** A model whose blocks may be loaded: (major, minor) is the oldest firmware
    of that model whose blocks can be, and convert tells that they need converting. */
struct COMPAT_ROW
{
    int32_t model = 0;
    int32_t major = 0;
    int32_t minor = 0;
    uint8_t convert = 0;
};

/** The model and firmware a block was saved with. */
struct BLOCK_ORIGIN
{
    int32_t model = 0;
    int32_t major = 0;
    int32_t minor = 0;
};

/** Compatibility rows the application adds at start-up, four numbers
    (model, major, minor, convert) per row, each table ended by model -1:
    the edited device's own, then the family's. */
extern const int32_t kDeviceCompatibilityRows[];
extern const int32_t kFamilyCompatibilityRows[];

class BlockLibraryManager
{
public:
    BlockLibraryManager();
    virtual ~BlockLibraryManager();

    /** 0 when a block of that origin and effect type may be loaded, with
        `convert` telling whether it must be converted first; 7 when its model
        has no compatibility row (or there is no origin), 8 when it is older
        than the row allows. */
    virtual int32_t CheckCompatibility (const BLOCK_ORIGIN* origin, int32_t effectType, bool& convert);

    /** Converts a block's data for the connected device; the base changes
        nothing and returns 0. Non-zero results are the reader's error codes. */
    virtual int32_t ConvertBlock (const BLOCK_ORIGIN* origin, juce::MemoryBlock& data);

    //==========================================================================
    /** The source of the library folder (not owned; null: no folder). */
    void SetConfiguration (BlockLibraryConfiguration* configuration) noexcept { m_configuration = configuration; }
    BlockLibraryConfiguration* GetConfiguration() const noexcept { return m_configuration; }

    /** The connected device's identity; entries added from now on carry it. */
    void SetDevice (uint16_t model, uint8_t major, uint8_t minor) noexcept;
    uint16_t GetDeviceModel() const noexcept { return m_deviceModel; }
    uint8_t GetDeviceMajor() const noexcept { return m_deviceMajor; }
    uint8_t GetDeviceMinor() const noexcept { return m_deviceMinor; }

    /** Appends one row per four numbers until a row whose model is -1. */
    void AddDefaultCompatibility (const int32_t* rows);

    //==========================================================================
    /** False when an entry of that type has exactly that name. */
    bool IsNameFree (int32_t effectType, const juce::String& name) const;
    /** The first entry of that type with exactly that name, or null. */
    BLOCK_DATA* FindEntry (int32_t effectType, const juce::String& name) const;
    BLOCK_DATA* FindEntryByUuid (const juce::Uuid& uuid) const;
    BLOCK_DATA* FindEntryByNumber (int32_t entryNumber) const;
    int GetEntryCount() const;
    /** The entry at a position in library order, or null. */
    BLOCK_DATA* GetEntry (int index) const;

    /** Takes the entry: gives it the device's model and firmware and the next
        entry number, marks it modified and appends it. Null is ignored. */
    void AddEntry (std::unique_ptr<BLOCK_DATA> entry);

    /** name + "(n)" for the smallest n from 1 that no entry of that type has;
        false only when n would pass 2147483646. */
    bool MakeUniqueName (int32_t effectType, const juce::String& name, juce::String& result) const;

    /** Removes and frees the first entry with that uuid (false when none has
        it); with deleteFile, first deletes its file, telling the user when
        that fails. */
    bool DeleteEntryFile (const juce::Uuid& uuid, bool deleteFile);

    /** Appends the uuid of every entry of the type, ordered by name in natural
        order (numbers by value, letters without regard to case); entries with
        equal names keep library order. */
    void GetSortedEntryIds (int32_t effectType, juce::Array<juce::Uuid>& result) const;
    /** Natural-order comparison of two entries' names (negative, 0, positive). */
    static int CompareEntryNames (const BLOCK_DATA* a, const BLOCK_DATA* b);

    //==========================================================================
    /** Records that a grid block's channel (negative: all its channels)
        matches an entry, replacing what was recorded for it. */
    void SetEntryLink (int32_t effectId, int32_t channel, int32_t entryNumber);
    void ClearEntryLinks();
    /** Forgets every link of a grid block, whatever its channel. */
    void RemoveEntryLinks (int32_t effectId);
    /** Forgets every link to one entry, whatever block it records. */
    void RemoveLinksToEntry (int32_t entryNumber);
    std::vector<LIBRARY_LINK> GetEntryLinks() const;
    /** Moves on with every change of the links: a reader compares it to tell whether they changed. */
    juce::uint32 GetLinksRevision() const noexcept { return m_linksRevision.load (std::memory_order_relaxed); }
    /** Marks the first link to an entry as no longer matching its block (the
        block was edited since); false when no link points at the entry. */
    bool ClearEntryMatch (int32_t entryNumber);

    //==========================================================================
    /** Writes every modified entry to its file (a new file is named from the
        entry's folder and name). A failed or refused write is shown in a
        "Library Write" box and leaves the entry modified. */
    void WriteBlockFile();

    /** Reads one file into a new entry and returns its number, or 0 with the
        error code and the log line "path: message" (also appended to
        "block_library.log"). An entry that already came from this path is
        replaced. */
    int32_t ReadBlockFile (const juce::String& path, int32_t& errorCode, juce::String& message);

    //==========================================================================
    /** Empties the library and starts a recursive scan of the library folder
        for ".blk" files. */
    void BeginLoad();

    /** Reads the scan's next file. True while the scan delivered one (fileName
        is its name when it was read without error); false when there is no
        configuration, no scan, or the scan is over. */
    bool ReadNextFile (juce::String& fileName, int32_t& errorCode);

    /** The whole load, as the library-load job runs it on its thread: BeginLoad,
        then ReadNextFile until the scan ends or shouldStop answers true.
        progress (may be empty) receives "Reading Library: " and a turning
        bar before each file. */
    void LoadLibrary (const std::function<bool()>& shouldStop,
                      const std::function<void (const juce::String&)>& progress);

    /** A read error was logged since the last load. */
    bool HasLoggedErrors() const noexcept { return m_errorsLogged; }

    /** The lock every operation takes; hold it to change an entry's fields
        while a load may run, or to walk GetEntry over a stable list. */
    const juce::CriticalSection& GetLock() const noexcept { return m_lock; }

protected:
    using EntryList = std::vector<std::unique_ptr<BLOCK_DATA>>;

    /** Removes the entry at a position; the caller holds the lock. */
    void RemoveEntryAt (size_t index);
    /** Appends a log line, opening the log on the first error. */
    void LogReadError (const juce::String& line);

    BlockLibraryConfiguration* m_configuration = nullptr;
    std::atomic<uint16_t> m_deviceModel { 0 };
    std::atomic<uint8_t> m_deviceMajor { 0 };
    std::atomic<uint8_t> m_deviceMinor { 0 };
    int32_t m_nextEntryNumber = 1;
    EntryList m_entries;
    std::vector<LIBRARY_LINK> m_links;
    std::atomic<juce::uint32> m_linksRevision { 0 };
    std::unique_ptr<juce::RangedDirectoryIterator> m_scan;
    std::unique_ptr<juce::FileLogger> m_log;
    std::atomic<bool> m_errorsLogged { false };
    std::vector<COMPAT_ROW> m_compatibility;

    juce::CriticalSection m_lock;

private:
    int32_t ReadRecord (const juce::File& file, BLOCK_DATA& record);
    int32_t CheckAndConvert (BLOCK_DATA& record);

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryManager)
};

/** The device family's library; it adds nothing of its own. */
class OstraBlockLibraryManager : public BlockLibraryManager
{
};
