// The side-panel browser: numbering, search, favourites, sorting, drag
// reordering, drops that start a scan, the context menu, keys, auditions and
// Show in Folder.
#include "BrowserUiSupport.h"
#include "skin/DesktopOpener.h"
#include "widgets/KorFxReadout.h"

using namespace browsertest;
using L = OrnScrollableListCtrl;

namespace
{
// Counts the auditions the pane reports, so a test can tell none from one and one from a double
// report.
struct AuditionCounter : BrowserListComponent::Listener
{
    void browserEntryActivated() override { ++count; }
    int count = 0;
};

/** Types a search text: the field reports it and the pane rebuilds its rows. */
void Search (BrowserUi& ui, const juce::String& text)
{
    // The text has to be in the field before the notification goes out, because the pane rebuilds
    // its rows from it.
    ui.pane->GetSearchField()->SetValueText (text);
    ui.pane->GetSearchField()->NotifyListeners (kNotifyValueTyped, true, 0);
}
} // namespace

TEST (BrowserList, NumbersArePaddedToTheLargestShownNumberAndKeepTheirGaps)
{
    BrowserUi ui;
    for (int i = 1; i <= 120; ++i)
        ui.Add (BrowserModePresets, "Preset " + juce::String (i));
    // Index 6 is "Preset 7", the only favourite, so the favourites view has a single row.
    ui.pane->GetEntries (BrowserModePresets)[6]->favorite = true;
    // The width comes from the largest number shown, not from the number of rows or entries.
    // "Preset 7" matches 7 and 70 to 79: the largest is 79, so 7 is written as 07. With base 0 the
    // last of the 120 entries is 119, still three digits. A row keeps the number of its place in
    // the whole list, so the lone favourite shows 7 and not 1.
    struct Case
    {
        const char* search;
        bool favoritesOnly;
        int base;
        const char* first;
        const char* last;
    } cases[] = {
        { "", false, 1, "001  |Preset 1", "120  |Preset 120" },
        { "", false, 0, "000  |Preset 1", "119  |Preset 120" },
        { "Preset 7", false, 1, "07  |Preset 7", "79  |Preset 79" },
        { "PRESET 117", false, 1, "117  |Preset 117", "117  |Preset 117" },
        { "", true, 1, "7  |Preset 7", "7  |Preset 7" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.search) + (c.favoritesOnly ? " favourites" : ""));
        // The base and the favourites switch are set before the search, because the search
        // triggers the rebuild that reads them.
        ui.pane->m_presetNumberBase = c.base;
        ui.pane->m_favoritesOnly = c.favoritesOnly;
        Search (ui, c.search);
        const auto rows = ui.Rows();
        ASSERT_FALSE (rows.isEmpty());
        EXPECT_EQ (rows[0], juce::String (c.first));
        EXPECT_EQ (rows[rows.size() - 1], juce::String (c.last));
    }
    // The cab modes count from 1 whatever the preset base.
    ui.Add (BrowserModeUserCabs, "Cab");
    ui.pane->m_mode = BrowserModeUserCabs;
    // The last case left the favourites view on, which would hide the new cab.
    ui.pane->m_favoritesOnly = false;
    // With base 0 a first preset would be numbered 0. The cab still has to show 1.
    ui.pane->m_presetNumberBase = 0;
    Search (ui, "");
    EXPECT_EQ (ui.Rows().joinIntoString (","), "1  |Cab");
    ui.pane->m_mode = 9; // not a mode: no rows
    ui.pane->RebuildList (0);
    EXPECT_TRUE (ui.Rows().isEmpty());
}

TEST (BrowserList, NamSearchMatchesDisplayNamesAndGearTypes)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    const auto plexi = temp.dir.getChildFile ("Plexi Lead.nam"), pedal = temp.dir.getChildFile ("Fuzz Face.nam");
    plexi.replaceWithText (NamFile ("Plexi", "amp"));
    pedal.replaceWithText (NamFile ("Fuzz", "pedal"));
    Scan scan;
    // The two loose files go through a real scan, so their entries hold the serialised model that
    // the gear type is read from.
    scan.Run (BrowserModeNamModels, { plexi.getFullPathName(), pedal.getFullPathName() });
    ASSERT_EQ (scan.found.size(), 2);
    auto& entries = ui.pane->GetEntries (BrowserModeNamModels);
    // removeAndReturn hands an entry over without deleting it. Taking index 0 each time keeps the
    // order, so Plexi becomes row 1 and Fuzz row 2.
    while (! scan.found.isEmpty())
        entries.add (scan.found.removeAndReturn (0));
    // A model inside a bank file is shown by its own name, with its stream's gear type.
    auto& banked = ui.Add (BrowserModeNamModels, "Bassman", BrowserKindNamSysex, temp.dir.getChildFile ("bank.syx").getFullPathName(),
                           NamStream (NamFile ("Bassman", "amp")));
    banked.inBank = true;
    // Two bytes are no NAM stream. The entry is still listed under its name, but it has no gear
    // type that a search could match.
    ui.Add (BrowserModeNamModels, "Broken", BrowserKindNamSysex, {}, juce::MemoryBlock ("xx", 2));

    ui.pane->m_mode = BrowserModeNamModels;
    // "lead" occurs only in the file name, as the model inside is called "Plexi": a loose file is
    // shown and searched by its file name. "AMP" occurs in no name and finds rows 1 and 3 by gear
    // type, without regard to case. The numbers keep the gap.
    struct Case
    {
        const char* search;
        const char* rows;
    } cases[] = {
        { "", "1  |Plexi Lead,2  |Fuzz Face,3  |Bassman,4  |Broken" },
        { "lead", "1  |Plexi Lead" },
        { "AMP", "1  |Plexi Lead,3  |Bassman" },
        { "pedal", "2  |Fuzz Face" },
        { "nothing", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.search);
        Search (ui, c.search);
        EXPECT_EQ (ui.Rows().joinIntoString (","), juce::String (c.rows));
    }
    // The clear button shows while a text is searched for; a click shows every entry again.
    Search (ui, "pedal");
    auto* clear = ui.pane->GetClearButton();
    ASSERT_NE (clear, nullptr);
    EXPECT_TRUE (clear->isVisible());
    // The handler is called directly, so the result can be checked without running the message
    // loop.
    ui.pane->buttonClicked (clear);
    EXPECT_EQ (ui.pane->GetSearchText(), "");
    EXPECT_FALSE (clear->isVisible());
    EXPECT_EQ (ui.Rows().size(), 4);

    // Starts as true so that the false expected below must have been written by the call. The
    // later true must then be written again by the pedal entry.
    bool known = true;
    EXPECT_EQ (BrowserListComponent::GetNamGearType (*entries[3], &known), "");
    EXPECT_FALSE (known);
    EXPECT_EQ (BrowserListComponent::GetNamGearType (*entries[1], &known), "pedal");
    EXPECT_TRUE (known);
}

TEST (BrowserList, FavouritesFollowTheChoiceAndTheFavouritesViewKeepsItsScroll)
{
    BrowserUi ui;
    for (int i = 0; i < 80; ++i)
        ui.Add (BrowserModePresets, "Fav " + juce::String (i)).favorite = true;
    ui.pane->RebuildList (0);
    auto& entries = ui.pane->GetEntries (BrowserModePresets);
    // 0 takes the mark away, 1 sets it and 2 flips it, which is why 2 is tried from both states. 7
    // is none of these and leaves the mark as it was. That last case also leaves entry 1 marked,
    // so all 80 entries are favourites for the scroll test below.
    struct Case
    {
        int how;
        bool before, after;
    } cases[] = { { 0, true, false }, { 1, false, true }, { 2, true, false }, { 2, false, true }, { 7, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        entries[1]->favorite = c.before;
        ui.Select ({ 1 });
        ui.pane->SetSelectedFavorite (c.how);
        EXPECT_EQ (entries[1]->favorite, c.after);
        // The star in the visible cell has to change along with the entry, with no rebuild by the
        // test.
        EXPECT_EQ (ui.pane->GetList()->GetCell (1)->m_item.showIcon, c.after);
        EXPECT_TRUE (entries[2]->favorite); // not selected
    }

    ui.pane->m_favoritesOnly = true;
    ui.pane->RebuildList (0);
    auto& viewport = ui.pane->GetList()->GetViewport();
    viewport.setViewPosition (0, 600);
    const auto scroll = viewport.getViewPosition();
    // A viewport limits the position to its content. If the list were too short to scroll, the
    // position would stay 0 and the comparison below would prove nothing.
    ASSERT_GT (scroll.y, 0);
    ui.Select ({ 40 });
    // The name is taken before the mark is cleared: afterwards the entry is gone from the
    // favourites view and cell 40 belongs to another one.
    const auto unmarked = ui.pane->GetList()->GetCell (40)->m_item.name;
    ui.pane->SetSelectedFavorite (BrowserListComponent::favoriteClear);
    EXPECT_EQ (viewport.getViewPosition(), scroll);
    // The comma closes the name, so that a shorter name cannot match the start of a longer one.
    EXPECT_FALSE (ui.Rows().joinIntoString (",").contains (unmarked + ","));

    // Clearing all marks also leaves the favourites view, which would have no rows left. The
    // entries themselves all stay.
    ui.pane->ClearFavorites();
    EXPECT_FALSE (ui.pane->m_favoritesOnly);
    EXPECT_EQ (ui.pane->GetEntryCount (false), 80);
    for (auto* e : entries)
        EXPECT_FALSE (e->favorite);
}

TEST (BrowserList, SortsKeepEveryEntryOnceWithTiesAndVanishedFiles)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    // Writes a small file with a set age. Explicit times keep the date order independent of how
    // fast the files are created.
    auto file = [&] (const char* name, int ageSeconds) {
        const auto f = temp.dir.getChildFile (name);
        f.replaceWithText ("x");
        f.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (ageSeconds));
        return f.getFullPathName();
    };
    ui.Add (BrowserModeUserCabs, "cab 10", BrowserKindCab, file ("b.syx", 100));
    ui.Add (BrowserModeUserCabs, "Cab 2", BrowserKindCab, file ("C.syx", 300));
    ui.Add (BrowserModeUserCabs, "gone", BrowserKindCab, temp.dir.getChildFile ("gone.syx").getFullPathName());
    ui.Add (BrowserModeUserCabs, "Cab 2", BrowserKindCab, file ("a.syx", 200));
    ui.Add (BrowserModeUserCabs, "no path", BrowserKindCab);
    ui.pane->m_mode = BrowserModeUserCabs;

    // Names are compared without regard to case and with digits read as numbers, so "Cab 2" comes
    // before "cab 10". By date the oldest file comes first: ages 300, 200 and 100 seconds give C,
    // a, b. By file name the order is a, b, C, again without regard to case. The rows run in this
    // order because sortNone must find the result of the name sort.
    struct Case
    {
        int order;
        const char* names;
    } cases[] = {
        { BrowserListComponent::sortByName, "Cab 2,Cab 2,cab 10,gone,no path" },
        { BrowserListComponent::sortNone, "Cab 2,Cab 2,cab 10,gone,no path" }, // the sorted order stays
        { BrowserListComponent::sortByOrderAdded, "cab 10,Cab 2,gone,Cab 2,no path" },
        // A file that cannot be read counts as time 0 and as an empty name: first, in their order.
        { BrowserListComponent::sortByDate, "gone,no path,Cab 2,Cab 2,cab 10" },
        { BrowserListComponent::sortByFileName, "gone,no path,Cab 2,cab 10,Cab 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.order);
        // Entries that compare equal keep the order they had, so the two without a readable file
        // would depend on the previous case. Going back to the order added first makes the
        // expected result fixed.
        if (c.order == BrowserListComponent::sortByDate || c.order == BrowserListComponent::sortByFileName)
            ui.pane->RebuildList (BrowserListComponent::sortByOrderAdded);
        ui.pane->RebuildList (c.order);
        EXPECT_EQ (ui.Names (BrowserModeUserCabs).joinIntoString (","), juce::String (c.names));
        EXPECT_EQ (ui.pane->GetEntryCount (false), 5);
    }
    // The two "Cab 2" of the name sort are a tie: they keep the order they had.
    ui.pane->RebuildList (BrowserListComponent::sortByOrderAdded);
    ui.pane->RebuildList (BrowserListComponent::sortByName);
    // Both names read "Cab 2", so only the path tells them apart. C.syx was added second and a.syx
    // fourth, so C.syx must lead.
    EXPECT_EQ (ui.pane->GetEntries (BrowserModeUserCabs)[0]->path, temp.dir.getChildFile ("C.syx").getFullPathName());
}

TEST (BrowserList, DraggingRowsMovesExactlyTheDraggedEntriesUnderAFilter)
{
    // Selected rows and the target are row numbers of the filtered view, not indexes into the
    // entries. Position 1 drops before the target, 2 after it, and 0 is no drop. In the first case
    // rows 1 to 3 go behind row 5: A0, A4 and A5 close up and A1, A2 and A3 follow in their old
    // order.
    struct Case
    {
        const char* search;
        std::vector<int> selected;
        int target, position;
        const char* names;
    } cases[] = {
        { "", { 1, 2, 3 }, 5, 2, "A0,A4,A5,A1,A2,A3" },
        { "", { 1, 2, 3 }, 2, 2, "A0,A1,A2,A3,A4,A5" },  // onto one of the dragged rows
        { "", { 4 }, 0, 1, "A4,A0,A1,A2,A3,A5" },
        { "", { 4 }, 0, 0, "A0,A1,A2,A3,A4,A5" },        // no drop position
        { "B", { 0, 2 }, 1, 2, "A0,A1,B1,B0,B2,A2,A3,A4,A5" }, // rows B0 and B2 go after B1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.search) + " to " + juce::String (c.target));
        // Each case needs a fresh pane, because a move changes the order the next one would start
        // from.
        BrowserUi ui;
        for (int i = 0; i < 6; ++i)
        {
            ui.Add (BrowserModePresets, "A" + juce::String (i));
            if (i < 3 && juce::String (c.search).isNotEmpty())
                ui.Add (BrowserModePresets, "B" + juce::String (i));
        }
        if (juce::String (c.search).isNotEmpty())
        {
            // A0 B0 A1 B1 A2 B2 ... becomes A0 A1 B0 B1 B2 A2 for a clear picture.
            auto& e = ui.pane->GetEntries (BrowserModePresets);
            // Takes A1 from index 2 to index 1, which gives A0 A1 B0 B1 A2 B2 A3 A4 A5. A2, hidden
            // by the filter, lies between B1 and B2, so B2 has to pass an entry that has no row.
            e.move (2, 1);
        }
        // The search comes before the selection, since it rebuilds the rows that the row numbers
        // refer to. It is also needed for the empty text, as nothing else here builds the rows.
        Search (ui, c.search);
        for (int r : c.selected)
            ui.pane->GetList()->SetItemSelected (r, true, false, false);
        auto* list = ui.pane->GetList();
        // These three fields describe a finished drop, and the reason sent below makes the pane
        // act on them. m_internalDrop says that the rows come from this list; without it the pane
        // refuses them.
        list->m_internalDrop = true;
        list->m_dropIndex = c.target;
        list->m_dropPosition = c.position;
        ui.ListReason (L::reasonMoveDropped);
        EXPECT_EQ (ui.Names (BrowserModePresets).joinIntoString (","), juce::String (c.names));
        EXPECT_TRUE (ui.dialogs.alerts.empty());
    }
}

TEST (BrowserList, RowsOfOtherListsAreRefused)
{
    BrowserUi ui;
    ui.Add (BrowserModePresets, "One");
    ui.pane->RebuildList (0);
    auto* list = ui.pane->GetList();
    // Each way of dropping rows must be refused on its own, with one alert each time.
    for (int reason : { L::reasonSwapDropped, L::reasonMoveDropped, L::reasonCopyDropped })
    {
        list->m_internalDrop = false;
        ui.ListReason (reason);
    }
    juce::Component source;
    ui.pane->itemDropped ({ "Kor-Manage Cell", &source, {} });
    // Three alerts from the list reasons above and one from itemDropped.
    ASSERT_EQ (ui.dialogs.alerts.size(), 4u);
    for (auto& a : ui.dialogs.alerts)
    {
        EXPECT_EQ (a.title, "TK7-Raze");
        EXPECT_EQ (a.message, "Dragging from the memory locations to the Browser is not currently supported.");
    }
    // Interest needs two things: a description that is on the accepted list and a source component
    // that exists. The two refusals below each lack one of them.
    ui.pane->m_acceptedDragDescriptions.add ("Kor-Manage Cell");
    EXPECT_TRUE (ui.pane->isInterestedInDragSource ({ "Kor-Manage Cell", &source, {} }));
    EXPECT_FALSE (ui.pane->isInterestedInDragSource ({ "Other", &source, {} }));
    EXPECT_FALSE (ui.pane->isInterestedInDragSource ({ "Kor-Manage Cell", nullptr, {} }));
    // None of the four refused drops may have touched the entries.
    EXPECT_EQ (ui.Names (BrowserModePresets).joinIntoString (","), "One");
}

TEST (BrowserList, DroppedFilesAreScannedAndShiftAppends)
{
    tk7test::TempFolder temp;
    Write (temp.dir.getChildFile ("b.syx"), PresetDump (17, "Dropped B"));
    Write (temp.dir.getChildFile ("a.syx"), PresetDump (17, "Dropped A"));
    // A plain drop replaces the entries of the mode, while Shift keeps "Kept" and puts the new
    // ones behind it.
    struct Case
    {
        bool shift;
        const char* names;
    } cases[] = { { false, "Dropped A,Dropped B" }, { true, "Kept,Dropped A,Dropped B" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shift ? "shift" : "plain");
        BrowserUi ui;
        ui.Add (BrowserModePresets, "Kept");
        ui.pane->RebuildList (0);
        // The modifier state is set in the test support, so the result does not depend on the real
        // keyboard.
        ui.modifiers = c.shift ? juce::ModifierKeys::shiftModifier : 0;
        // The files are dropped as b, a, but both cases expect A before B: the order of the drop
        // does not decide the order of the entries.
        ui.pane->GetList()->m_droppedFiles = { temp.dir.getChildFile ("b.syx").getFullPathName(),
                                               temp.dir.getChildFile ("a.syx").getFullPathName() };
        ui.ListReason (L::reasonFilesDroppedOnList);
        EXPECT_TRUE (ui.dialog->isVisible());
        EXPECT_EQ (ui.dialog->IsAppend(), c.shift);
        ASSERT_TRUE (ui.WaitForScan());
        // Nobody presses OK here, so the test collects the results itself.
        ui.pane->CollectScanResults();
        EXPECT_EQ (ui.Names (BrowserModePresets).joinIntoString (","), juce::String (c.names));
    }
}

TEST (BrowserList, ASingleForeignNamModelDroppedIsRefusedWithoutAScan)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    const auto file = temp.dir.getChildFile ("wavenet.nam");
    // A readable model file, but of the WaveNet architecture, which the manager does not take.
    file.replaceWithText (namtest::NamText ({ { "1.0", namtest::Weights (12146, 2) } }, "{\"name\": \"W\"}", "\"WaveNet\""));
    ui.pane->m_mode = BrowserModeNamModels;
    // The refusal has to come before the scan dialog opens: the alert names the reason and the
    // dialog stays hidden.
    ui.pane->ScanDroppedPaths ({ file.getFullPathName() });
    ASSERT_EQ (ui.dialogs.alerts.size(), 1u);
    EXPECT_EQ (ui.dialogs.alerts[0].message, MakeNotNamA2Message (file));
    EXPECT_FALSE (ui.dialog->isVisible());
}

TEST (BrowserList, TheContextMenuEnablesByTheSelection)
{
    BrowserUi ui;
    for (auto* name : { "One", "Two", "Three" })
        ui.Add (BrowserModePresets, name);
    ui.pane->RebuildList (0);
    // 2213, the audition, and 2224 need exactly one selected row, so both are off for two rows.
    // The other ids need at least one row. In the NAM mode without permission the audition is
    // missing from the menu altogether, not just disabled, which is why hasAudition is checked
    // apart from the enabled ids.
    struct Case
    {
        std::vector<int> rows;
        int mode;
        bool namAudition;
        const char* enabled; // item ids that are enabled, in menu order
        bool hasAudition;
    } cases[] = {
        { {}, BrowserModePresets, false, "", true },
        { { 0 }, BrowserModePresets, false, "2207,2208,2209,2213,2215,2224", true },
        { { 0, 2 }, BrowserModePresets, false, "2207,2208,2209,2215", true },
        { { 0 }, BrowserModeNamModels, false, "2207,2208,2209,2215,2224", false },
        { { 0 }, BrowserModeNamModels, true, "2207,2208,2209,2213,2215,2224", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.rows.size()) + " rows, mode " + juce::String (c.mode));
        // Entries are added only when the mode changes. The last two cases share the three models,
        // and adding them again would double the rows.
        if (c.mode != ui.pane->m_mode)
        {
            for (auto* name : { "One", "Two", "Three" })
                ui.Add (c.mode, name, BrowserKindNamFile);
            ui.pane->m_mode = c.mode;
            ui.pane->RebuildList (0);
        }
        ui.pane->m_namAuditionAllowed = c.namAudition;
        // Row -1 with false clears the selection, so rows of the previous case do not count.
        ui.pane->GetList()->SetItemSelected (-1, false, false, false);
        for (int r : c.rows)
            ui.pane->GetList()->SetItemSelected (r, true, false, false);
        // The menus are collected over all calls. Clearing them makes menus[0] the one of this
        // case.
        ui.dialogs.menus.clear();
        EXPECT_TRUE (ui.pane->ShowContextMenu());
        ASSERT_EQ (ui.dialogs.menus.size(), 1u);
        juce::StringArray enabled;
        bool audition = false;
        for (auto& item : ui.dialogs.menus[0])
        {
            if (item.id == 2213)
                audition = true;
            // Id 0 is no command: JUCE uses it for "nothing chosen", so such items stay out of the
            // list.
            if (item.enabled && item.id != 0)
                enabled.add (juce::String (item.id));
        }
        EXPECT_EQ (enabled.joinIntoString (","), juce::String (c.enabled));
        EXPECT_EQ (audition, c.hasAudition);
    }
    // The texts are the commands' own; a separator never leads or trails.
    const auto& items = ui.dialogs.menus[0];
    EXPECT_EQ (items.front().text, "Mark Selected as Favorite(s)");
    EXPECT_EQ (items.back().text, "Show in Folder");
}

TEST (BrowserList, MenuChoicesAndKeysActOnTheSelectedRows)
{
    BrowserUi ui;
    for (auto* name : { "One", "Two", "Three", "Four" })
        ui.Add (BrowserModePresets, name);
    ui.pane->RebuildList (0);

    ui.Select ({ 1 });
    // The queued id is what the next menu returns, as if the user had picked that item. 2207 marks
    // the selected rows as favourites and 2215 below removes them.
    ui.dialogs.menuAnswers.push_back (2207);
    ui.ListReason (L::reasonPopupReleased);
    EXPECT_TRUE (ui.pane->GetEntries (BrowserModePresets)[1]->favorite);

    // Rows 1 and 3 are "Two" and "Four". Both must go, which shows that a removal does not shift
    // the second row onto another entry.
    ui.Select ({ 1, 3 });
    ui.dialogs.menuAnswers.push_back (2215);
    ui.pane->ShowContextMenu();
    EXPECT_EQ (ui.Names (BrowserModePresets).joinIntoString (","), "One,Three");

    // The keys run in order on the same list. Backspace with nothing selected is not consumed and
    // removes nothing, Delete takes "Three" away, and "x" is passed on even with a row selected.
    struct KeyCase
    {
        juce::KeyPress key;
        std::vector<int> rows;
        bool consumed;
        const char* names;
    } keys[] = {
        { juce::KeyPress (juce::KeyPress::backspaceKey), {}, false, "One,Three" },
        { juce::KeyPress (juce::KeyPress::deleteKey), { 1 }, true, "One" },
        { juce::KeyPress ('x'), { 0 }, false, "One" },
    };
    for (const auto& k : keys)
    {
        ui.Select (std::initializer_list<int> {});
        for (int r : k.rows)
            ui.pane->GetList()->SetItemSelected (r, true, false, false);
        EXPECT_EQ (ui.pane->keyPressed (k.key), k.consumed);
        EXPECT_EQ (ui.Names (BrowserModePresets).joinIntoString (","), juce::String (k.names));
    }
    // Shift+F3 is consumed and puts the search field into editing, which SetSearchEditing (false)
    // ends again.
    EXPECT_TRUE (ui.pane->keyPressed (juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (ui.pane->GetSearchField()->IsEditingText());
    ui.pane->SetSearchEditing (false);
    EXPECT_FALSE (ui.pane->GetSearchField()->IsEditingText());

    // Select all, none and the inverse.
    ui.Add (BrowserModePresets, "Two");
    ui.Add (BrowserModePresets, "Three");
    ui.pane->RebuildList (0);
    ui.Select ({ 0 });
    // -1 inverts the selection, 1 selects all and 0 selects none. Row 0 of the three rows was
    // selected, so the inverse is the other two.
    ui.pane->SetSelection (-1);
    EXPECT_EQ (ui.pane->GetEntryCount (true), 2);
    EXPECT_FALSE (ui.pane->GetList()->GetCell (0)->m_selected);
    ui.pane->SetSelection (1);
    EXPECT_EQ (ui.pane->GetEntryCount (true), 3);
    ui.pane->SetSelection (0);
    EXPECT_EQ (ui.pane->GetEntryCount (true), 0);
    // Nothing is selected at this point, so the empty list shows that true removes every entry and
    // not just the selected ones.
    ui.pane->RemoveEntries (true);
    EXPECT_EQ (ui.pane->GetEntryCount (false), 0);
}

TEST (BrowserList, AuditionsNeedAnExistingFileAndAutoAuditionFollowsTheSelection)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    const auto there = temp.dir.getChildFile ("there.syx");
    there.replaceWithText ("x");
    // The three entries are an existing file, a missing one and a folder. The folder exists but is
    // no file, so it must not be auditioned either.
    ui.Add (BrowserModePresets, "There", BrowserKindPreset, there.getFullPathName());
    ui.Add (BrowserModePresets, "Gone", BrowserKindPreset, temp.dir.getChildFile ("gone.syx").getFullPathName());
    ui.Add (BrowserModePresets, "Folder", BrowserKindPreset, temp.dir.getFullPathName());
    ui.pane->RebuildList (0);
    AuditionCounter listener;
    ui.pane->m_listener = &listener;

    // Activating a row auditions it even with autoAudition off, whereas a selection change does so
    // only with autoAudition on. In all cases the entry's file has to exist, so the last row
    // reports nothing although autoAudition is on.
    struct Case
    {
        int row, reason;
        bool autoAudition;
        int auditions;
    } cases[] = {
        { 0, L::reasonActivated, false, 1 },
        { 1, L::reasonActivated, false, 0 },
        { 2, L::reasonActivated, false, 0 },
        { 0, L::reasonSelectionChanged, false, 0 },
        { 0, L::reasonSelectionChanged, true, 1 },
        { 1, L::reasonClicked, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + " / " + juce::String (c.reason));
        listener.count = 0;
        ui.pane->m_autoAudition = c.autoAudition;
        // Selecting the row must not report an audition by itself: with autoAudition on, the case
        // expects exactly one, from the reason sent below.
        ui.Select ({ c.row });
        ui.ListReason (c.reason);
        EXPECT_EQ (listener.count, c.auditions);
    }
    // The auditioned entry is the active one, selected again by a rebuild.
    auto& entries = ui.pane->GetEntries (BrowserModePresets);
    // The last case clicked the missing file. A refused audition does not move the active mark, so
    // it is still on the first entry.
    EXPECT_TRUE (entries[0]->active);
    EXPECT_FALSE (entries[1]->active);
    // Row 2 is selected on purpose, so that only the rebuild can bring the selection back to the
    // active row 0.
    ui.Select ({ 2 });
    ui.pane->RebuildList (0);
    EXPECT_TRUE (ui.pane->GetList()->GetCell (0)->m_selected);

    // NAM models are auditioned only where the unit allows it.
    ui.Add (BrowserModeNamModels, "Model", BrowserKindNamFile, there.getFullPathName());
    ui.pane->m_mode = BrowserModeNamModels;
    ui.pane->RebuildList (0);
    ui.Select ({ 0 });
    listener.count = 0;
    ui.pane->AuditionSelected();
    EXPECT_EQ (listener.count, 0);
    ui.pane->m_namAuditionAllowed = true;
    ui.pane->AuditionSelected();
    EXPECT_EQ (listener.count, 1);
}

TEST (BrowserList, ShowInFolderOpensTheFilesFolderAsOneArgument)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    // The folder name has spaces, quotes and shell syntax in it. It must reach the file manager
    // unchanged, as one argument.
    const auto odd = temp.dir.getChildFile ("$(touch pwned) \"x\"");
    Write (odd.getChildFile ("a.syx"), PresetDump (17, "A"));
    ui.Add (BrowserModePresets, "A", BrowserKindPreset, odd.getChildFile ("a.syx").getFullPathName());
    // This entry has no path. It is selected together with the first one, and only one launch may
    // follow.
    ui.Add (BrowserModePresets, "B", BrowserKindPreset);
    ui.pane->RebuildList (0);
    std::vector<juce::StringArray> launched;
    // Replaces the real launcher, so the test records the arguments and no program is started.
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& a) {
        launched.push_back (a);
        return true;
    });
    ui.Select ({ 0, 1 });
    ui.pane->RevealSelectedFiles();
    // The launcher is set through a static call and outlives this test, while the lambda refers to
    // a local vector. It is reset before the first ASSERT, which could leave the test early.
    DesktopOpener::SetLauncher (nullptr);
    ASSERT_EQ (launched.size(), 1u);
    // Joined with line breaks and not spaces: a folder name split at its spaces would otherwise
    // look the same as a whole one.
    EXPECT_EQ (launched[0].joinIntoString ("\n"), "xdg-open\n" + odd.getFullPathName());
}
