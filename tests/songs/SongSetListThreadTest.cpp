// The songs worker's jobs against the simulated unit: what each writes and
// reads, its progress texts, its failures and how it ends on a stop request
// or a lost unit.
#include "songs/SongSetListThread.h"

#include "SongsTestSupport.h"

#include <atomic>

using namespace songparams;
using namespace songstest;

namespace
{
// Base for the job tests: a case makes a job, fills in its arguments, runs it to its end on its
// own thread and then compares the job's results with the unit's state. That state is read
// directly through the fixture, without a request, so the checks add nothing to the request
// counts.
class SongJobs : public SongsUnitFixture
{
protected:
    // The job gets the same transport and identity as an application thread would, but nothing
    // runs yet; song, section and set list arguments have to be set before Run starts it.
    std::unique_ptr<SongSetListThread> MakeJob (SONG_JOB job)
    {
        auto t = std::make_unique<SongSetListThread> (Context(), UnitIdentity());
        t->job = job;
        return t;
    }

    // Blocks until the worker has ended, up to a minute, so the job's result fields can be read
    // afterwards without racing it. The ASSERT macros return from this helper only, so a test
    // carries on after a failure here, though it is reported.
    static void Run (SongSetListThread& t)
    {
        ASSERT_TRUE (t.startThread());
        ASSERT_TRUE (t.waitForThreadToExit (60000));
    }

    // Makes the unit fail one sub-function on one parameter. Entries add up and stay until the set
    // is cleared, so other reads and writes of the same test still succeed.
    void Fail (uint32_t subFunction, uint16_t param)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { s.songs.failing.insert ({ subFunction, param }); });
    }

    // A running total over all jobs of the test, not a count per job, unless the test sets it back
    // to zero.
    int Writes() { return Songs().writes; }
};

class SongJobsOverSerial : public SongJobs
{
protected:
    // Set in the constructor because SetUp, which chooses between the loopback and the
    // pseudo-terminal, runs right after construction.
    SongJobsOverSerial() { serial = true; }
};
} // namespace

TEST_F (SongJobs, DeletingASlotMovesTheSongsBehindItUp)
{
    struct Case
    {
        int slot;
        int failAt; // slot whose read fails, -1 none
        bool failed;
        int writes;
    };
    const Case cases[] = {
        { 0, -1, false, 32 },  // slots 1-31 up, 31 emptied
        { 31, -1, false, 1 },  // only slot 31 emptied
        { 40, -1, false, 0 },  // no such slot
        { 5, 9, true, 3 },     // 5, 6, 7 moved; the shift stops at the failed read, 31 kept
    };
    for (const auto& c : cases)
    {
        // The unit lives through all cases, so songs, failures and the write count are put back
        // before each one; otherwise the failing read of one case would leak into the next.
        unit.WithState ([] (tk7sim::UnitState& s) {
            tk7sim::SeedSongs (s.songs);
            s.songs.failing.clear();
            s.songs.writes = 0;
        });
        if (c.failAt >= 0)
            Fail (GENERIC_GET_VALUE_INDEX, Slot (2, c.failAt));
        // Taken after seeding and before the job, as the reference for both moved and untouched
        // rows.
        const auto before = SetListOnUnit (2);
        auto job = MakeJob (SONG_JOB_DELETE_SLOT);
        job->setList = 2;
        job->slot = c.slot;
        Run (*job);
        EXPECT_EQ (job->failed, c.failed) << c.slot;
        EXPECT_EQ (Writes(), c.writes) << c.slot;
        const auto after = SetListOnUnit (2);
        for (int j = 0; j < kSetListSlots; ++j)
        {
            // Rows ahead of the deleted slot keep their song. With slot 5 and a failing read of
            // slot 9, row 7 still takes the song of row 8, but row 8 needed the failed read, so
            // only rows below 9 - 1 = 8 have moved. Without a failure the last row becomes 0.
            int32_t expected = before.songs[(size_t) j];
            if (c.slot < kSetListSlots && j >= c.slot && (c.failAt < 0 || j < c.failAt - 1))
                expected = j == kSetListSlots - 1 ? 0 : before.songs[(size_t) j + 1];
            EXPECT_EQ (after.songs[(size_t) j], expected) << "slot " << c.slot << " row " << j;
        }
        EXPECT_EQ (after.name, before.name);
    }
}

TEST_F (SongJobs, SetListsExportAndImportByTargetArgument)
{
    // Target -1 means every set list, and the records come back in list order, so record t is
    // compared with list t.
    auto all = MakeJob (SONG_JOB_EXPORT_SET_LISTS);
    all->setList = -1;
    Run (*all);
    ASSERT_FALSE (all->failed);
    ASSERT_EQ (all->setLists.size(), 4u);
    for (int t = 0; t < kSetListCount; ++t)
        EXPECT_EQ (all->setLists[(size_t) t], SetListOnUnit (t)) << t;

    auto none = MakeJob (SONG_JOB_EXPORT_SET_LISTS);
    none->setList = 5;
    Run (*none);
    EXPECT_TRUE (none->setLists.empty());
    // The first export reads 4 x 32 = 128 slots. The total is still 128 after the second, which
    // shows that target 5 caused no slot reads at all.
    EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_GET_VALUE_INDEX), 4 * kSetListSlots);

    SETLIST_DATA record;
    record.name = "Imported";
    record.songs.fill (77);
    struct Case
    {
        int argument;
        size_t records;
        std::vector<int> written;
    };
    // With -1 the record's position selects the list, so five records fill lists 0 to 3 and the
    // fifth is dropped. A target of 2 writes list 2 alone even when two records are given, and 5
    // matches no list.
    const Case cases[] = { { -1, 1, { 0 } }, { -1, 5, { 0, 1, 2, 3 } }, { 2, 2, { 2 } }, { 5, 1, {} } };
    for (const auto& c : cases)
    {
        unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::SeedSongs (s.songs); });
        // Every list is captured, not just the targets, so a write that strays into another list
        // is caught below.
        std::vector<SETLIST_DATA> before;
        for (int t = 0; t < kSetListCount; ++t)
            before.push_back (SetListOnUnit (t));
        auto job = MakeJob (SONG_JOB_IMPORT_SET_LISTS);
        job->setList = c.argument;
        job->setLists.assign (c.records, record);
        job->setLists[0].id = 3; // a record's own id is not its target
        Run (*job);
        for (int t = 0; t < kSetListCount; ++t)
        {
            const bool written = std::find (c.written.begin(), c.written.end(), t) != c.written.end();
            const auto now = SetListOnUnit (t);
            if (written)
            {
                EXPECT_EQ (now.name, "Imported") << c.argument << " " << t;
                EXPECT_EQ (now.songs, record.songs) << c.argument << " " << t;
            }
            else
                EXPECT_EQ (now, before[(size_t) t]) << c.argument << " " << t;
        }
    }
}

TEST_F (SongJobs, NamesAreWrittenAsTenPrintableBytes)
{
    struct Case
    {
        const char* text;
        std::string stored;
    };
    // The cut comes at ten characters, outer spaces are trimmed, and a name of spaces ends up
    // empty. The accented letter is two bytes of UTF-8 but one character, so it becomes one space;
    // with the real space after it, two are stored.
    const Case cases[] = {
        { "Twelve chars", "Twelve cha" },
        { "abc", "abc" },
        { "     ", "" },
        { "  Pad  ", "Pad" },
        { "Caf\xc3\xa9 Noir", "Caf  Noir" },
    };
    auto job = MakeJob (SONG_JOB_NONE);
    // The job is never started here, so the test itself hands it the transport that the name write
    // goes through.
    job->m_transport = transport.get();
    for (const auto& c : cases)
    {
        // Called on this thread: the primitives only lend the thread's codec and exit flag.
        job->SetNameParams (kEffect, SongName (3), juce::String::fromUTF8 (c.text));
        EXPECT_EQ (Name (SongName (3)), c.stored) << c.text;
        for (int i = 0; i < kNameParams; ++i)
        {
            const auto v = Value ((uint16_t) (SongName (3) + i));
            // Two characters share a parameter, the first in the low byte, and places past the end
            // count as 0. For "abc" the values are 97 + 256 x 98 = 25185, then 99, then zeros, so
            // leftovers of a longer earlier name would show.
            const auto at = [&] (size_t n) { return n < c.stored.size() ? (int32_t) (uint8_t) c.stored[n] : 0; };
            EXPECT_EQ (v, at (2 * (size_t) i) + 256 * at (2 * (size_t) i + 1)) << c.text << " " << i;
        }
    }
}

TEST_F (SongJobs, SectionCopySwapAndPresetJobs)
{
    auto copy = MakeJob (SONG_JOB_COPY_SECTION);
    copy->song = 7;
    copy->section = 1;
    copy->targetSection = 4;
    const auto before = SongOnUnit (7);
    Run (*copy);
    auto after = SongOnUnit (7);
    EXPECT_EQ (after.sections[4], before.sections[1]);
    // The source must come through unchanged, which tells a copy from a move or a swap.
    EXPECT_EQ (after.sections[1], before.sections[1]);

    // Swap with the scene read of the target failing: that pair stays as it was.
    unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::SeedSongs (s.songs); });
    Fail (GENERIC_GET_VALUE_INDEX, SectionScene (7, 5));
    auto swap = MakeJob (SONG_JOB_SWAP_SECTIONS);
    swap->song = 7;
    swap->section = 0;
    swap->targetSection = 5;
    Run (*swap);
    after = SongOnUnit (7);
    EXPECT_EQ (after.sections[5].name, before.sections[0].name);
    EXPECT_EQ (after.sections[0].name, before.sections[5].name);
    EXPECT_EQ (after.sections[5].preset, before.sections[0].preset);
    EXPECT_EQ (after.sections[0].preset, before.sections[5].preset);
    // Both sides are checked: if one scene were written before the other had been read, the failed
    // read would leave the two sections with the same scene and one value lost.
    EXPECT_EQ (after.sections[0].scene, before.sections[0].scene);
    EXPECT_EQ (after.sections[5].scene, before.sections[5].scene);

    auto presets = MakeJob (SONG_JOB_SET_ALL_PRESETS);
    presets->song = 9;
    // 300 needs more than one byte; cut to eight bits it would arrive as 44.
    presets->presetValue = 300;
    Run (*presets);
    for (int k = 0; k < kSongSections; ++k)
        EXPECT_EQ (Value (SectionPreset (9, k)), 300) << k;
}

TEST_F (SongJobs, JobsNamingNoSongOrSectionWriteNothing)
{
    struct Case
    {
        SONG_JOB job;
        int song, section, target;
    };
    // The bad values sit just outside the ranges: song 128 of 0-127, section 6 of 0-5, and -1 on
    // either. Each row has one bad argument, so the others cannot be what stops the job.
    const Case cases[] = {
        { SONG_JOB_CLEAR_SONG, -1, 0, 0 },       { SONG_JOB_SET_ALL_PRESETS, 128, 0, 0 },
        { SONG_JOB_CLEAR_SECTION, 3, 6, 0 },     { SONG_JOB_COPY_SECTION, 3, 0, -1 },
        { SONG_JOB_SWAP_SECTIONS, 3, -1, 2 },    { SONG_JOB_WRITE_SONG, -1, 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto job = MakeJob (c.job);
        job->song = c.song;
        job->section = c.section;
        job->targetSection = c.target;
        Run (*job);
        EXPECT_TRUE (job->failed) << c.job;
    }
    auto clearList = MakeJob (SONG_JOB_CLEAR_SET_LIST);
    clearList->setList = -1;
    Run (*clearList);
    // The count was never reset, so this covers the clear of set list -1 and all the jobs of the
    // table together.
    EXPECT_EQ (Writes(), 0);
}

TEST_F (SongJobs, SongsExportImportAndClear)
{
    auto exportJob = MakeJob (SONG_JOB_EXPORT_SONGS);
    Fail (GENERIC_GET_VALUE_WITH_TEXT, SectionName (20, 3));
    Run (*exportJob);
    EXPECT_TRUE (exportJob->failed); // one read failed, every song still read
    ASSERT_EQ (exportJob->songs.size(), (size_t) kSongCount);
    for (int s = 0; s < kSongCount; ++s)
    {
        auto expected = SongOnUnit (s);
        if (s == 20)
            expected.sections[3].name = {};
        EXPECT_EQ (exportJob->songs[(size_t) s], expected) << s;
    }
    // A song takes 19 reads: its name, then name, preset and scene for each of six sections. The
    // total is 128 x 19 = 2432, with the failed read counted once, so it is not repeated.
    EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_GET_VALUE_WITH_TEXT) + unit.ReceivedGenericCount (GENERIC_GET_VALUE_INDEX),
               kSongCount * 19);

    // Import: ids outside 0-127 are skipped; position 0 with id 5 goes to song 5.
    SONG_DATA record = SongOnUnit (40);
    record.name = "Moved";
    std::vector<SONG_DATA> input (3, record);
    input[0].id = 5;
    input[1].id = 130;
    input[2].id = -1;
    auto importJob = MakeJob (SONG_JOB_IMPORT_SONGS);
    importJob->songs = input;
    Run (*importJob);
    EXPECT_FALSE (importJob->failed);
    // One song is 47 writes: 5 for its name and 6 x (5 + 2) for the sections. Exactly 47 means
    // that only one of the three records was written.
    EXPECT_EQ (Writes(), 47);
    auto five = SongOnUnit (5);
    // SongOnUnit puts in the song's position as id, while the record still carries the 40 it was
    // read with; the ids are levelled so that the comparison covers the content.
    five.id = 40;
    EXPECT_EQ (five, record);

    auto clear = MakeJob (SONG_JOB_CLEAR_SONG);
    clear->song = 5;
    Run (*clear);
    const SONG_DATA empty { 5 };
    EXPECT_EQ (SongOnUnit (5), empty);
    EXPECT_EQ (Writes(), 94);
}

TEST_F (SongJobs, AStopRequestEndsClearAllBeforeTheNextSong)
{
    auto job = MakeJob (SONG_JOB_CLEAR_ALL_SONGS);
    // Atomic because the hook runs while the test thread is blocked in Run. It also makes the hook
    // act only once.
    std::atomic<bool> asked { false };
    juce::String progress;
    auto* raw = job.get();
    unit.WithState ([&] (tk7sim::UnitState& s) {
        s.afterGeneric = [&] (const tk7sim::Generic& q) {
            // The last section's name marks the start of a song's clearing, which works from the
            // last section back, so the stop arrives with song 39 barely begun.
            if (! asked && q.parameter == SectionName (39, 5))
            {
                asked = true;
                raw->GetProgressText (progress);
                raw->signalThreadShouldExit();
            }
        };
    });
    Run (*job);
    // The hook refers to locals of this test while the unit outlives them, so it is removed before
    // they go.
    unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
    EXPECT_TRUE (asked);
    EXPECT_TRUE (job->failed);
    EXPECT_EQ (progress, "Clearing Song: 40 of 128");
    EXPECT_EQ (SongOnUnit (38), (SONG_DATA { 38 }));
    EXPECT_EQ (SongOnUnit (40).name, "Song 41");
    // Song 40 stops within the section under way (a request already on the wire is
    // still answered); the sections before it in the clearing order stay.
    EXPECT_GE (Writes(), 39 * 47 + 1);
    EXPECT_LE (Writes(), 39 * 47 + 7);
    const auto song = SongOnUnit (39);
    EXPECT_EQ (song.name, "Song 40");
    EXPECT_EQ (song.sections[4].name, "Solo");
}

TEST_F (SongJobsOverSerial, ALostUnitEndsTheJobAtItsNextCheck)
{
    auto job = MakeJob (SONG_JOB_EXPORT_SONGS);
    // A short timeout lets the request on the unplugged port expire well within the wait below.
    job->m_requestTimeoutMs = 300;
    juce::WaitableEvent reachedSong10;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        s.afterGeneric = [&] (const tk7sim::Generic& q) {
            if (q.parameter == SongName (10))
                reachedSong10.signal();
        };
    });
    ASSERT_TRUE (job->startThread());
    // The unit sees the request for song 10's name; a job that never gets there fails here.
    const bool reached = reachedSong10.wait (20000);
    // Removed before the assertion, which may leave the test early and destroy the event the hook
    // signals.
    unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
    ASSERT_TRUE (reached);
    pty->Unplug(); // the request under way times out on a closed port: the job is asked to exit
    ASSERT_TRUE (job->waitForThreadToExit (20000));
    EXPECT_TRUE (job->failed);
    // The unplugging falls in mid-export, so the job must end with a partial list.
    EXPECT_LT (job->songs.size(), (size_t) kSongCount);
}
