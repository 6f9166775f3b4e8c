#pragma once
// The worker of the songs window: every song and set-list operation that
// takes more than one exchange with the unit runs here as one numbered job,
// one blocking request at a time, so the window never waits. The window
// fills the arguments (and the record or array a job writes from), starts
// the thread, shows its progress text while it runs and takes `failed` and
// the results once it has ended; one thread serves one job.
//
// Who may touch what: the arguments and results are the window's before the
// start and after the end, the job's in between; only the progress text (the
// base's, under its lock) is shared while the thread runs.
#include "device/DeviceManagerThread.h"
#include "songs/SongRecords.h"

#include <vector>

/** The jobs. */
enum SONG_JOB : int32_t
{
    SONG_JOB_NONE = 0,
    SONG_JOB_DELETE_SLOT = 1,        // set list, slot: the songs behind move up
    SONG_JOB_CLEAR_SET_LIST = 2,     // set list
    SONG_JOB_EXPORT_SET_LISTS = 3,   // set list, -1 all four -> setLists
    SONG_JOB_IMPORT_SET_LISTS = 4,   // set list, -1 all four, setLists
    SONG_JOB_CLEAR_SECTION = 5,      // song, section
    SONG_JOB_COPY_SECTION = 6,       // song, section -> target section
    SONG_JOB_SWAP_SECTIONS = 7,      // song, section, target section
    SONG_JOB_SET_ALL_PRESETS = 8,    // song, preset value
    SONG_JOB_CLEAR_SONG = 9,         // song
    SONG_JOB_READ_SONG = 10,         // song -> songRecord
    SONG_JOB_WRITE_SONG = 11,        // song, songRecord
    SONG_JOB_CLEAR_ALL_SONGS = 12,
    SONG_JOB_EXPORT_SONGS = 13,      // -> songs
    SONG_JOB_IMPORT_SONGS = 14       // songs
};

class SongSetListThread : public DeviceManagerThread
{
public:
    /** Named as the base names a thread without a name. */
    SongSetListThread (const DeviceThreadContext& context, const DEVICE_INFO& identity);
    /** Asks a running job to stop and joins it before the records go. */
    ~SongSetListThread() override;

    bool NeedsParameter (int32_t, int32_t) override { return false; }
    void RefreshNameLists (bool, bool) override {}
    void ReadCabinetNames (int32_t) override {}

    // Arguments and results, in the order the jobs above name them.
    int32_t job = SONG_JOB_NONE;
    /** Set when a read the job needed failed, when its arguments name nothing
        the unit has, and when it ended on a stop request. */
    bool failed = false;
    int32_t setList = 0;
    int32_t slot = 0;
    int32_t song = 0;
    int32_t section = 0;
    int32_t targetSection = 0;
    int32_t presetValue = 0;
    SONG_DATA songRecord;
    std::vector<SONG_DATA> songs;
    std::vector<SETLIST_DATA> setLists;

    /** Writes a name (trimmed, printable ASCII, its first ten characters, zero
        padded) as five parameters of two characters from `firstParam` on. */
    void SetNameParams (uint16_t effect, uint16_t firstParam, const juce::String& text);
    void ClearSection (int s, int k);
    void ClearSong (int s);
    void ReadSong (int s, SONG_DATA& record);
    void WriteSong (int s, const SONG_DATA& record);

protected:
    void run() override;

private:
    void RunJob();
    void DeleteSlot();
    void ClearSetList();
    void ExportSetLists();
    void ImportSetLists();
    void CopySection();
    void SwapSections();
    void SetAllPresets();
    void ClearAllSongs();
    void ExportSongs();
    void ImportSongs();

    /** The set lists jobs 3 and 4 walk: all four for a negative argument, one
        for 0-3, none above. */
    std::vector<int> TargetSetLists() const;
    bool ReadIndex (uint16_t param, int32_t& value);
    void Write (uint16_t param, int32_t value);

    JUCE_DECLARE_NON_COPYABLE (SongSetListThread)
};
