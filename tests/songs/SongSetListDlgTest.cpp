// The songs window's cache against the simulated unit, on a test clock: what
// a refresh cycle asks for and when, what the replies leave in the cache,
// how jobs are collected, and the slot arithmetic of drops and moves.
#include "songs/SongSetListDlg.h"

#include "SongsTestSupport.h"
#include "controls/picker/PickerWindow.h"
#include "widgets/ORNLabelComponent.h"
#include "sim/Waiting.h"
#include "support/RecordingDialogs.h"
#include "commands/CommandTables.h"
#include "songs/SongFiles.h"

#include <utility>

using namespace songparams;
using namespace songstest;

namespace
{
using SongsWindow = SongsWindowFixture;
} // namespace

TEST_F (SongsWindow, WithoutItsSkinSectionTheWindowStillHasItsFixedParts)
{
    // The fixture's window has no skin: the tables, the slot numbers, the dividers and the picker are there.
    ASSERT_NE (window->m_setListTable, nullptr);
    ASSERT_NE (window->m_songsTable, nullptr);
    EXPECT_EQ (window->m_setListTable->getBounds(), juce::Rectangle<int> (147, 71, 232, 832));
    EXPECT_EQ (window->m_songsTable->getBounds(), juce::Rectangle<int> (441, 71, 232, 832));
    for (int i = 0; i < kSetListSlots; ++i)
    {
        const auto& number = window->m_slotNumbers[(size_t) i];
        ASSERT_NE (number, nullptr) << i;
        EXPECT_EQ (number->getText(), juce::String (i + 1).paddedLeft ('0', 2));
        EXPECT_EQ (number->getBounds(), juce::Rectangle<int> (120, 71 + 26 * i, 27, 26));
        EXPECT_TRUE (number->isVisible());
    }
    for (const auto& divider : window->m_dividers)
        EXPECT_TRUE (divider != nullptr && divider->isVisible());
    ASSERT_NE (window->m_songPicker, nullptr);
    EXPECT_FALSE (window->m_songPicker->isVisible());
    EXPECT_EQ (window->btnClose, nullptr);
    EXPECT_EQ (window->ddPreset[0], nullptr);
}

TEST_F (SongsWindow, TheFirstCycleAsksForEverythingInOrder)
{
    window->setVisible (true);
    window->SetCurrentSong (5);
    clock += 600;
    window->Update (clock, 0);
    Drain();
    const auto log = TakeLog();

    std::vector<std::pair<uint32_t, uint32_t>> expected { { 27, kSceneFallback } };
    for (int s = 0; s < kSongCount; ++s)
        expected.push_back ({ 26, SongName (s) });
    expected.push_back ({ 27, kActiveSetList });
    for (int t = 0; t < kSetListCount; ++t)
        expected.push_back ({ 26, SetListName (t) });
    for (int j = 0; j < kSetListSlots; ++j)
        expected.push_back ({ 27, Slot (0, j) });
    for (int k = 0; k < kSongSections; ++k)
    {
        expected.push_back ({ 26, SectionName (5, k) });
        expected.push_back ({ 27, SectionPreset (5, k) });
        expected.push_back ({ 27, SectionScene (5, k) });
    }
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const auto& q : log)
        if (q.subFunction != 131 && q.subFunction != 159)
            got.push_back ({ q.subFunction, q.parameter });
    EXPECT_EQ (got, expected);
    // The cycle ends with the watch request; the summaries follow the preset replies.
    const auto watch = std::find_if (log.begin(), log.end(), [] (auto& q) { return q.subFunction == 131; });
    ASSERT_NE (watch, log.end());
    EXPECT_EQ (watch - log.begin(), 184);
    EXPECT_EQ (std::count_if (log.begin(), log.end(), [] (auto& q) { return q.subFunction == 131; }), 1);
}

TEST_F (SongsWindow, CyclesWaitForTheirPeriodAQuietQueueAndAVisibleWindow)
{
    window->Update (clock + 600, 0); // hidden: nothing
    EXPECT_TRUE (TakeLog().empty());
    window->setVisible (true);

    window->Update (clock + 600, 20); // twenty queued: nothing, and the time is not taken
    EXPECT_TRUE (TakeLog().empty());
    window->Update (clock + 601, SongSetListDlg::kMaxQueuedForRefresh);
    Drain();
    EXPECT_GT (TakeLog().size(), 100u);
    clock += 601;

    window->Update (clock + 400, 0); // within the period
    EXPECT_TRUE (TakeLog().empty());

    // The watch reply moved the seen counter on (everything once more), and the
    // active set list was answered again (its slots once more); then the unit is quiet.
    Cycle();
    Cycle();
    TakeLog();
    Cycle();
    const auto log = TakeLog();
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log[0].subFunction, 131u);
}

TEST_F (SongsWindow, RepliesFillTheCacheAndTriggerTheNextRequests)
{
    window->setVisible (true);
    unit.WithState ([] (tk7sim::UnitState& s) { s.songs.values[kActiveSetList] = 2; });
    Cycle(); // everything, slots of list 0 (the cache's value), no sections (no song)
    TakeLog();

    // The active-set-list reply named list 2: the next cycle asks for its slots.
    Cycle();
    auto log = TakeLog();
    auto isSlot = [] (const tk7sim::Generic& q) { return q.parameter >= kSlotParams && q.parameter <= kSlotParamsEnd; };
    ASSERT_EQ (std::count_if (log.begin(), log.end(), isSlot), kSetListSlots);
    EXPECT_EQ (std::find_if (log.begin(), log.end(), isSlot)->parameter, Slot (2, 0));
    EXPECT_TRUE (window->SlotsAreCurrent());
    const auto list = SetListOnUnit (2);
    for (int j = 0; j < kSetListSlots; ++j)
    {
        EXPECT_EQ (window->m_slots[(size_t) j].current, list.songs[(size_t) j]) << j;
        const auto v = list.songs[(size_t) j];
        EXPECT_EQ (window->m_setListModel.GetCellText (j), v == 0 ? juce::String ("<Empty>") : juce::String (Name (SongName (v - 1)))) << j;
    }
    EXPECT_EQ (window->m_songsModel.songNames[17], "Song 18");
    EXPECT_EQ (window->m_setListNames[2].text1, "Set 3");

    // Selecting a song: its sections next cycle, with the summaries of their presets.
    window->SetCurrentSong (90);
    Cycle();
    Drain();
    log = TakeLog();
    EXPECT_EQ (std::count_if (log.begin(), log.end(), [] (auto& q) { return q.subFunction == 159; }), kSongSections);
    EXPECT_TRUE (window->SectionsAreCurrent());
    for (int k = 0; k < kSongSections; ++k)
    {
        const auto song = SongOnUnit (90);
        const auto& s = song.sections[(size_t) k];
        EXPECT_EQ (window->m_sectionNames[(size_t) k].text1, s.name);
        EXPECT_EQ (window->m_sectionPresets[(size_t) k].current, s.preset);
        EXPECT_EQ (window->m_sectionScenes[(size_t) k].current, s.scene);
        const auto& summary = window->m_summaries[(size_t) s.preset - 1];
        ASSERT_TRUE (summary.valid) << k;
        EXPECT_EQ (summary.DefaultScene(), tk7sim::SummaryDefaultScene (s.preset - 1));
        EXPECT_EQ (summary.SceneName (3), juce::String (tk7sim::SummarySceneName (s.preset - 1, 2)));
    }

    // A write on the unit moves the counter: the next cycle reads everything again.
    unit.WithState ([] (tk7sim::UnitState& s) { s.panels.Changed (kEffect); });
    Cycle(); // the watch reply arrives
    TakeLog();
    Cycle();
    EXPECT_GT (TakeLog().size(), 180u);
}

TEST_F (SongsWindow, SummariesAboveTheUnitsPresetsStayUnknown)
{
    window->setVisible (true);
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.songs.values[SectionPreset (0, 0)] = 700; // the unit answers an error for preset 699
        s.songs.values[SectionScene (0, 0)] = 4;
    });
    window->SetCurrentSong (0);
    Cycle();
    Drain();
    EXPECT_FALSE (window->m_summaries[699].valid);
    EXPECT_TRUE (window->m_summaries[699].request.pending); // asked once, not again within 3000 ms
    EXPECT_EQ (window->RecallScene (0), 3);
}

TEST_F (SongsWindow, FinishedJobsAreCollectedAndFailedReadsReported)
{
    // A failed read: text 75, nothing to export.
    unit.WithState ([] (tk7sim::UnitState& s) { s.songs.failing.insert ({ 27, SectionScene (3, 2) }); });
    ASSERT_TRUE (window->StartJob (SONG_JOB_EXPORT_SONGS));
    EXPECT_FALSE (window->StartJob (SONG_JOB_CLEAR_SONG)); // one job at a time
    ASSERT_TRUE (window->m_thread->waitForThreadToExit (60000));
    window->Update (clock, 0);
    EXPECT_FALSE (window->IsJobHeld());
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message,
               "The operation was not completed because one or more items could not be read from the device.");
    EXPECT_TRUE (window->m_pendingSongs.empty());
    EXPECT_TRUE (dialogs.saveChoosers.empty());

    // The song clipboard is valid only after a read without failures.
    ASSERT_TRUE (window->StartJob (SONG_JOB_READ_SONG, [] (SongSetListThread& t) { t.song = 3; }));
    ASSERT_TRUE (window->m_thread->waitForThreadToExit (10000));
    window->Update (clock, 0);
    EXPECT_FALSE (window->m_songClipboardValid);
    ASSERT_TRUE (window->StartJob (SONG_JOB_READ_SONG, [] (SongSetListThread& t) { t.song = 4; }));
    ASSERT_TRUE (window->m_thread->waitForThreadToExit (10000));
    window->Update (clock, 0);
    EXPECT_TRUE (window->m_songClipboardValid);
    EXPECT_EQ (window->m_songClipboard, SongOnUnit (4));

    // A good export is written on one tick, a pending set-list export on the next.
    tk7test::TempFolder temp;
    const auto songsFile = temp.dir.getChildFile ("songs.orn-songs");
    const auto listsFile = temp.dir.getChildFile ("lists.orn-setlist");
    dialogs.saveAnswers = { songsFile, listsFile };
    unit.WithState ([] (tk7sim::UnitState& s) { s.songs.failing.clear(); });
    window->m_pendingSongs = { SongOnUnit (0) };
    window->m_songsExportPending = true;
    ASSERT_TRUE (window->StartJob (SONG_JOB_EXPORT_SET_LISTS, [] (SongSetListThread& t) { t.setList = -1; }));
    ASSERT_TRUE (window->m_thread->waitForThreadToExit (10000));
    window->Update (clock, 0); // collects the set lists, writes the songs
    EXPECT_TRUE (songsFile.existsAsFile());
    EXPECT_FALSE (listsFile.existsAsFile());
    window->Update (clock, 0);
    EXPECT_TRUE (listsFile.existsAsFile());
    std::vector<SETLIST_DATA> read;
    EXPECT_TRUE (SongFiles::ReadSetListsFile (listsFile, read).isEmpty());
    ASSERT_EQ (read.size(), 4u);
    EXPECT_EQ (read[3], SetListOnUnit (3));
}

TEST_F (SongsWindow, AFailedSlotReadStopsTheDeletionAndIsReported)
{
    unit.WithState ([] (tk7sim::UnitState& s) { s.songs.failing.insert ({ 27, Slot (0, 8) }); });
    const auto before = SetListOnUnit (0);
    ASSERT_TRUE (window->StartJob (SONG_JOB_DELETE_SLOT, [] (SongSetListThread& t) {
        t.setList = 0;
        t.slot = 6;
    }));
    ASSERT_TRUE (window->m_thread->waitForThreadToExit (10000));
    window->Update (clock, 0);
    EXPECT_EQ (dialogs.alerts.size(), 1u);
    const auto after = SetListOnUnit (0);
    EXPECT_EQ (after.songs[6], before.songs[7]);
    EXPECT_EQ (after.songs[7], before.songs[7]); // not shifted past the failure
    EXPECT_EQ (after.songs[31], before.songs[31]); // not blanked
}

TEST (SongSlots, InsertAndMoveArithmetic)
{
    std::array<juce::int32, kSetListSlots> slots {};
    for (int j = 0; j < kSetListSlots; ++j)
        slots[(size_t) j] = 100 + j;
    struct Case
    {
        const char* what;
        std::array<juce::int32, kSetListSlots> got;
        std::vector<std::pair<int, juce::int32>> changed; // (slot, value) that differ from the original
    };
    auto old = [&] (int j) { return slots[(size_t) j]; };
    const Case cases[] = {
        { "insert before 31", SongSetListDlg::InsertSlot (slots, 31, 7), { { 31, 7 } } },
        { "insert at 32 appends (nothing kept)", SongSetListDlg::InsertSlot (slots, 32, 7), {} },
        { "move 2 before 5", SongSetListDlg::MoveSlot (slots, 2, 5, SETLIST_DROP_BEFORE), { { 2, old (3) }, { 3, old (4) }, { 4, old (2) } } },
        { "move 2 after 5", SongSetListDlg::MoveSlot (slots, 2, 5, SETLIST_DROP_AFTER),
          { { 2, old (3) }, { 3, old (4) }, { 4, old (5) }, { 5, old (2) } } },
        { "move 5 before 2", SongSetListDlg::MoveSlot (slots, 5, 2, SETLIST_DROP_BEFORE),
          { { 2, old (5) }, { 3, old (2) }, { 4, old (3) }, { 5, old (4) } } },
        { "move 4 onto itself before", SongSetListDlg::MoveSlot (slots, 4, 4, SETLIST_DROP_BEFORE), {} },
    };
    for (const auto& c : cases)
    {
        auto expected = slots;
        for (auto [j, v] : c.changed)
            expected[(size_t) j] = v;
        EXPECT_EQ (c.got, expected) << c.what;
    }
    // Before row 0: everything moves down one, the old slot 31 is lost.
    const auto front = SongSetListDlg::InsertSlot (slots, 0, 7);
    EXPECT_EQ (front[0], 7);
    for (int j = 1; j < kSetListSlots; ++j)
        EXPECT_EQ (front[(size_t) j], old (j - 1));
}

TEST_F (SongsWindow, DropsAndMovesFromAStaleCacheWriteNothing)
{
    window->setVisible (true);
    window->m_songsTable->selectRow (9);
    Cycle();
    Cycle(); // the slots of list 0
    TakeLog();
    ASSERT_TRUE (window->SlotsAreCurrent());

    // The active list changes on the unit; until its slots arrive, the cache is list 0's.
    window->m_activeSetList.Receive (1);
    EXPECT_FALSE (window->SlotsAreCurrent());
    window->SongDropped (SETLIST_DROP_BEFORE, 3);
    window->SlotMoved (SETLIST_DROP_AFTER, 1, 6);
    window->SlotMoved (SETLIST_DROP_ONTO, 1, 6);
    window->PerformSetListCommand (Cmd::copySetlist);
    window->ProcessReplies();
    EXPECT_FALSE (window->m_setListClipboardValid);
    EXPECT_EQ (Songs().writes, 0);

    // A drop onto a row needs no cache: the song goes to that slot of the active list.
    window->SongDropped (SETLIST_DROP_ONTO, 3);
    Drain();
    EXPECT_EQ (Value (Slot (1, 3)), 10);

    // Once the slots are current, an insert writes all 32.
    Cycle();
    ASSERT_TRUE (window->SlotsAreCurrent());
    const auto before = SetListOnUnit (1);
    window->SongDropped (SETLIST_DROP_AFTER, 10);
    Drain();
    const auto after = SetListOnUnit (1);
    EXPECT_EQ (after.songs[11], 10);
    EXPECT_EQ (after.songs[12], before.songs[11]);
    EXPECT_EQ (after.songs[10], before.songs[10]);
}
