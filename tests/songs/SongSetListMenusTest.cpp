// The songs window's tables and menus as a user meets them: where a drop
// lands in a row, how the search maps rows to songs, which menu items are
// offered, what each question's Cancel leaves alone, and what the imports
// refuse.
#include "songs/SongSetListDlg.h"

#include "SongsTestSupport.h"
#include "commands/CommandTables.h"
#include "songs/SongFiles.h"

using namespace songparams;
using namespace songstest;

namespace
{
using SongsMenus = SongsWindowFixture;

// Gives the items of the menu shown last, or an empty list when none has been shown. The result is
// a copy, so it still describes that menu after a later one is recorded.
std::vector<tk7test::RecordingDialogs::MenuItem> Items (tk7test::RecordingDialogs& d)
{
    return d.menus.empty() ? std::vector<tk7test::RecordingDialogs::MenuItem> {} : d.menus.back();
}

// Looks the item up by command id. A missing id records a failure and returns false, so an
// EXPECT_FALSE on it cannot pass merely because the item is absent.
bool Enabled (const std::vector<tk7test::RecordingDialogs::MenuItem>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return item.enabled;
    ADD_FAILURE() << "no item " << id;
    return false;
}
} // namespace

TEST (SongTables, TheDropModeFollowsThePlaceInTheRow)
{
    struct Case
    {
        int offset, row;
        juce::int32 mode;
    };
    // The mode changes between offsets 8 and 9 and between 17 and 18, about the thirds of the row.
    // Offset 25 means "after" in row 30 but "onto" in row 31, the last slot, which has no slot
    // below it to insert into.
    const Case cases[] = {
        { 0, 10, SETLIST_DROP_BEFORE }, { 8, 10, SETLIST_DROP_BEFORE },  { 9, 10, SETLIST_DROP_ONTO },
        { 17, 10, SETLIST_DROP_ONTO },  { 18, 10, SETLIST_DROP_AFTER },  { 25, 30, SETLIST_DROP_AFTER },
        { 25, 31, SETLIST_DROP_ONTO },  { 2, 31, SETLIST_DROP_BEFORE },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SetListTable::DropModeOf (c.offset, SetListTable::kRowHeight, c.row), c.mode) << c.offset << " " << c.row;
}

TEST (SongTables, TheSearchMapsRowsToTheMatchingSongs)
{
    SongSetListDlg::SongsModel model;
    for (int s = 0; s < kSongCount; ++s)
        model.songNames[(size_t) s] = "Song " + juce::String (s + 1);
    model.songNames[3] = "Cab Driver";
    model.songNames[17] = "ABBA";
    model.songNames[40] = "slab";
    model.songNames[41] = "A-B";
    model.songNames[42] = "  ";
    // The search text is trimmed and matched anywhere in the name without regard to case: " ab "
    // finds "Cab Driver", "ABBA" and "slab", but not "A-B". Rows 0, 1 and 2 then stand for songs
    // 3, 17 and 40, and the row number shown is the song's index plus one.
    model.SetSearchText (" ab ");
    EXPECT_EQ (model.getNumRows(), 3);
    EXPECT_EQ (model.GetRowNumberText (0), "004");
    EXPECT_EQ (model.GetRowNumberText (1), "018");
    EXPECT_EQ (model.GetRowNameText (2), "slab");
    EXPECT_EQ (model.SongOfRow (5), 0); // beyond the matches
    // An empty search makes row and song index equal again; the name made only of spaces is shown
    // as empty.
    model.SetSearchText ({});
    EXPECT_EQ (model.getNumRows(), kSongCount);
    EXPECT_EQ (model.SongOfRow (42), 42);
    EXPECT_EQ (model.GetRowNameText (42), "<Empty>");
}

TEST_F (SongsMenus, MenusOfferWhatTheClipboardsHoldAndNeverTheSectionItself)
{
    window->setVisible (true);
    window->m_songsTable->selectRow (4);
    Cycle();
    Cycle();

    window->ShowSongMenu (4, window->m_songsTable.get());
    auto items = Items (dialogs);
    EXPECT_FALSE (Enabled (items, Cmd::pasteSong));
    EXPECT_EQ (items.back().text, "[Clipboard empty]");

    window->ShowSetListMenu();
    items = Items (dialogs);
    EXPECT_FALSE (Enabled (items, Cmd::pasteSetlist));
    EXPECT_EQ (items.back().text, "[Clipboard empty]");

    dialogs.searchSubMenus = true;
    window->ShowSectionMenu (2);
    items = Items (dialogs);
    // The copy and swap ids run consecutively by section, so adding k addresses section k's item;
    // only the section the menu was opened for is disabled.
    for (int k = 0; k < kSongSections; ++k)
    {
        EXPECT_EQ (Enabled (items, Cmd::copyToSection1 + k), k != 2) << k;
        EXPECT_EQ (Enabled (items, Cmd::swapWithSection1 + k), k != 2) << k;
    }

    // Copy, then paste the second list's slots into the fourth: its name stays.
    window->PerformSetListCommand (Cmd::copySetlist);
    ASSERT_TRUE (window->m_setListClipboardValid);
    window->ShowSetListMenu();
    EXPECT_EQ (Items (dialogs).back().text, "[Clipboard: Setlist 1]");
    // The copy came from list 0. The index is zero-based, so 3 makes "Set 4" the target; the write
    // is drained and a cycle run before the paste.
    window->WriteValue (kActiveSetList, 3);
    Drain();
    Cycle();
    window->PerformSetListCommand (Cmd::pasteSetlist);
    Drain();
    EXPECT_EQ (SetListOnUnit (3).songs, SetListOnUnit (0).songs);
    EXPECT_EQ (SetListOnUnit (3).name, "Set 4");
}

TEST_F (SongsMenus, CancelAtAQuestionStartsNothing)
{
    window->setVisible (true);
    window->m_songsTable->selectRow (4);
    Cycle();
    struct Case
    {
        const char* question;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "Are you sure you want to clear the current song?", [&] { window->PerformSongCommand (Cmd::clearSong, 4); } },
        { "Are you sure you want to clear the current setlist?", [&] { window->PerformSetListCommand (Cmd::clearSetlist); } },
        { "Are you sure you want to clear all songs?", [&] { window->PerformSongsCommand (Cmd::clearAllSongs); } },
    };
    for (const auto& c : cases)
    {
        // The answer is queued first because the command asks its question before it returns.
        dialogs.answers = { false };
        c.run();
        ASSERT_FALSE (dialogs.questions.empty());
        EXPECT_EQ (dialogs.questions.back().message, c.question);
        // No Update runs after the command, so a job it had started would not have been collected
        // yet.
        EXPECT_FALSE (window->IsJobHeld()) << c.question;
    }

    // The imports: a cancelled question, a refused file, and the count of set lists that will be written.
    tk7test::TempFolder temp;
    // Six lists in the file exceed the unit's four, so the question must give the number that
    // fits, not the file's count.
    std::vector<SETLIST_DATA> six (6);
    const auto lists = temp.dir.getChildFile ("six.orn-setlist");
    ASSERT_TRUE (SongFiles::WriteSetListsFile (lists, six, UnitIdentity()).isEmpty());
    dialogs.openAnswers = { lists };
    dialogs.answers = { false };
    window->ImportSetLists();
    EXPECT_EQ (dialogs.questions.back().message, "You are about to overwrite 4 setlists.\nDo you want to continue?");
    EXPECT_FALSE (window->IsJobHeld());

    // Each import takes one answer: first a file that does not exist, then a folder.
    dialogs.openAnswers = { temp.dir.getChildFile ("gone.orn-songs"), temp.dir };
    window->ImportSongs();
    window->ImportSongs();
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    for (const auto& alert : dialogs.alerts)
        EXPECT_EQ (alert.message, "Bad file.");
    EXPECT_FALSE (window->IsJobHeld());
    // The folder is remembered even for a refused choice. The last choice was the temporary folder
    // itself, so its parent is what remains.
    EXPECT_EQ (config.m_lastImportFolder, temp.dir.getParentDirectory().getFullPathName());
}
