// The list's behaviour: selection by pointer and keys, reasons sent to the
// owner, drops of cells and files, automatic scrolling during drags, and the
// status line under the list.
#include "ScrollableListTestSupport.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace listtest;

namespace
{
// Plain flag values, so that the step tables can combine them with | and use 0 for no modifier;
// they become ModifierKeys where an event or key press is built.
const int shift = juce::ModifierKeys::shiftModifier, command = juce::ModifierKeys::commandModifier;

struct SelectionFixture : ::testing::Test
{
    // One column with a minimum row height of 20, so item i sits in row i. The layout fields are
    // set here, before a test calls Fill, so that the cells are laid out with them.
    SelectionFixture() : shown (300, 400)
    {
        list().m_layoutMode = 1;
        list().m_layoutCount = 1;
        list().m_minRowHeight = 20;
    }
    OrnScrollableListCtrl& list() { return *shown.list; }
    // Dereferences what GetCell returns, so i must name an existing cell: call Fill first and stay
    // below its count.
    ScrollableListCell& cell (int i) { return *list().GetCell (i); }
    void Fill (int n) { shown.Fill (n); }
    ShownList shown;
};

// Press and release are sent separately and the recorder is read after each one. Take also empties
// the recorder, so the empty result expected for the other half of the click proves that reason 1
// is sent once and not twice.
TEST_F (SelectionFixture, SingleSelectionReportsTheClickOnPressOrOnRelease)
{
    Fill (5);
    ReasonRecorder recorder (list());
    // The second round presses cell 2 while it is still selected from the first. The selection
    // must stay { 2 }, and the click must still be reported, now on release.
    for (bool onPress : { true, false })
    {
        list().m_notifyOnPress = onPress;
        const auto centre = cell (2).getLocalBounds().getCentre();
        cell (2).mouseDown (Event (cell (2), centre, leftButton));
        EXPECT_EQ (SelectedIndexes (list()), std::vector<int> { 2 });
        EXPECT_EQ (recorder.Take(), onPress ? std::vector<int> { 1 } : std::vector<int> {}) << onPress;
        cell (2).mouseUp (Event (cell (2), centre, {}));
        EXPECT_EQ (recorder.Take(), onPress ? std::vector<int> {} : std::vector<int> { 1 }) << onPress;
    }
    // The icon slot reports 12 when asked to.
    list().m_iconClickNotifies = true;
    list().m_notifyOnPress = true;
    cell (1).m_icon = std::make_unique<juce::DrawableRectangle>();
    // The press at (3, 5) lies inside this 10 by 20 rectangle, so it counts as a click on the
    // icon. Reason 12 then takes the place of reason 1, even though reports on press are switched
    // on.
    cell (1).m_iconRect = { 0, 0, 10, 20 };
    cell (1).mouseDown (Event (cell (1), { 3, 5 }, leftButton));
    EXPECT_EQ (recorder.Take(), std::vector<int> { 12 });
    cell (1).mouseUp (Event (cell (1), { 3, 5 }, {}));
}

TEST_F (SelectionFixture, MultipleSelectionSequences)
{
    list().m_multiSelect = true;
    Fill (12);
    struct Step
    {
        int index, mods;
        std::vector<int> selected;
    };
    // The steps run on one list, so a row depends on the selection and anchor left by the rows
    // above it; reordering them changes the expected results. Shift from anchor 3 to 7 gives 3 to
    // 7. Command on 5 takes that one out, and command on 9 adds it and moves the anchor there.
    // Shift with command on 1 then joins 1 to 9 to the selection, which brings 5 back and adds 8.
    const Step steps[] = {
        { 3, 0, { 3 } },
        { 7, shift, { 3, 4, 5, 6, 7 } },
        { 5, command, { 3, 4, 6, 7 } },       // deselected on release
        { 9, command, { 3, 4, 6, 7, 9 } },    // added
        { 1, shift | command, { 1, 2, 3, 4, 5, 6, 7, 8, 9 } }, // adds the range from the anchor, now 9
        { 4, 0, { 4 } },                                        // on release
    };
    for (auto& step : steps)
    {
        // The check comes after the whole click, so it also covers changes that wait for the
        // release, such as the deselection of 5.
        Click (cell (step.index), With (step.mods));
        EXPECT_EQ (SelectedIndexes (list()), step.selected) << "click " << step.index;
    }
}

TEST_F (SelectionFixture, ClickingTheSelectedRenamableItemAgainRequestsARename)
{
    list().m_multiSelect = true;
    Fill (4);
    // The flags are written into the cells' items after Fill, since the cells do not exist before
    // it. Cells 0 to 2 can be renamed and cell 3 cannot.
    for (int i = 0; i < 4; ++i)
        cell (i).m_item.renamable = i != 3;
    ReasonRecorder recorder (list());

    Click (cell (1));
    EXPECT_EQ (recorder.Take(), std::vector<int> { 11 }); // selected by this click: no rename yet
    Click (cell (1));
    // Reasons 1 (press) and 8 (release) coalesce: the owner reads the last.
    EXPECT_EQ (recorder.Take(), std::vector<int> { 8 });
    // This first click on cell 3 selects it. Its report is thrown away so that the next Take sees
    // just the second click, the one that would ask for a rename if the item allowed it.
    Click (cell (3));
    recorder.Take();
    Click (cell (3));
    EXPECT_EQ (recorder.Take(), std::vector<int> { 1 }); // not renamable
}

TEST_F (SelectionFixture, PopupPressSelectsAndItsReleaseReportsTen)
{
    list().m_multiSelect = true;
    Fill (4);
    // Both cells are selected before the recorder is made, so the set-up cannot show up among the
    // reasons read below.
    list().SetItemSelected (0, true, false, false);
    list().SetItemSelected (1, true, false, false);
    ReasonRecorder recorder (list());
    Click (cell (1), rightButton); // already selected: the selection stays
    EXPECT_EQ (SelectedIndexes (list()), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (recorder.Take(), std::vector<int> { 10 });
    // Cell 3 is not part of the selection, so a popup press on it replaces { 0, 1 } instead of
    // keeping it as the press on cell 1 did.
    Click (cell (3), rightButton);
    EXPECT_EQ (SelectedIndexes (list()), std::vector<int> { 3 });
}

TEST_F (SelectionFixture, SelectItemByIdMakesTheItemCurrentAndTakesTheFocusWithoutAMessage)
{
    Fill (30);
    ReasonRecorder recorder (list());
    // The test items have the id 100 + index, so 125 is cell 25. With rows at least 20 high that
    // cell starts at 500 or lower, outside a window 400 high, and the call has to scroll for the
    // view check below to hold.
    EXPECT_TRUE (list().SelectItemById (125, true));
    EXPECT_EQ (SelectedIndexes (list()), std::vector<int> { 25 });
    EXPECT_TRUE (cell (25).m_current);
    EXPECT_EQ (list().m_anchorIndex, 25);
    EXPECT_TRUE (cell (25).hasKeyboardFocus (false));
    const auto view = list().GetViewport().getViewArea();
    EXPECT_TRUE (view.contains (cell (25).getBounds()));
    // An unknown id is not a plain refusal: the call returns false and also takes away the current
    // mark and the selection that the call above had set.
    EXPECT_FALSE (list().SelectItemById (999, false));
    EXPECT_FALSE (cell (25).m_current);
    EXPECT_TRUE (SelectedIndexes (list()).empty());
    EXPECT_TRUE (recorder.Take().empty());
}

TEST_F (SelectionFixture, RefillingAListWhoseSelectedCellHasTheFocusKeepsTheFocusOnScreen)
{
    // As a picker refills its list when it closes: the focused, selected cell goes with the old rows.
    Fill (30);
    ASSERT_TRUE (list().SelectItemById (105, true));
    ASSERT_TRUE (cell (5).hasKeyboardFocus (false));
    // The framework reports focus given to a component off screen on stderr; catch what it says.
    tk7test::TempFolder temp;
    const auto said = temp.dir.getChildFile ("stderr.txt");
    // Flushed before descriptor 2 is redirected, or text buffered by earlier code could land in
    // the file and be taken for output of SetItems.
    std::fflush (stderr);
    // Keeps a second descriptor for the real stderr. Without it the redirection could not be
    // undone, and output of the tests that follow would go on into the temporary file.
    const int saved = ::dup (2);
    const int file = ::open (said.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2 (file, 2);
    auto items = MakeItems (12);
    list().SetItems (Ptrs (items));
    // Flushed again while descriptor 2 still points to the file, so that buffered messages are
    // caught there before stderr is restored.
    std::fflush (stderr);
    ::dup2 (saved, 2);
    ::close (file);
    ::close (saved);
    EXPECT_FALSE (said.loadFileAsString().contains ("Assertion")) << said.loadFileAsString();
    // The cell that had the focus belonged to the old rows, so the focus is looked up afresh.
    // Either the list itself or a component inside it may hold it now; what counts is that it
    // exists and is showing.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    EXPECT_TRUE (focused->isShowing());
    EXPECT_TRUE (focused == &list() || list().isParentOf (focused));
}

//==============================================================================
// Keys

struct KeyCase
{
    const char* what;
    int layoutMode, layoutCount, items;
    std::vector<int> selectedBefore;
    // This is an item id and not an index: 104 stands for cell 4.
    int currentId; // 0: none
    juce::KeyPress key;
    bool handled;
    std::vector<int> selectedAfter;
    int reason; // reason after the key, 0: none sent
};

TEST (ScrollableListKeys, KeyTable)
{
    using K = juce::KeyPress;
    // Layout mode 2 with a count of 3 fills columns of three rows from top to bottom, so the index
    // is column * 3 + row. Seven items give the columns 0-2, 3-5 and a last one holding just 6.
    // Right from 4 would be 7, which has no cell: the key counts as handled, but the selection
    // stays and no reason is sent. Right from 7 of nine items is already in the last column and,
    // unlike that case, still reports 11.
    const KeyCase cases[] = {
        { "Return with one selected", 1, 1, 5, { 2 }, 0, K (K::returnKey), true, { 2 }, 2 },
        { "Return with two selected", 1, 1, 5, { 1, 2 }, 0, K (K::returnKey), false, { 1, 2 }, 0 },
        { "Space with a selection", 1, 1, 5, { 1 }, 0, K (K::spaceKey), true, { 1 }, 12 },
        { "Space without a selection", 1, 1, 5, {}, 0, K (K::spaceKey), false, {}, 0 },
        { "Command+A selects every item", 2, 3, 5, { 0 }, 0, K ('a', juce::ModifierKeys (command), 0), true, { 0, 1, 2, 3, 4 }, 11 },
        { "Command+A in capitals", 2, 3, 5, {}, 0, K ('A', juce::ModifierKeys (command), 0), true, { 0, 1, 2, 3, 4 }, 11 },
        { "A without command", 2, 3, 5, {}, 0, K ('a'), false, {}, 0 },
        { "Down", 1, 1, 5, { 1 }, 0, K (K::downKey), true, { 2 }, 11 },
        { "Up on the first cell: last row of the first column", 2, 3, 7, { 0 }, 0, K (K::upKey), true, { 2 }, 11 },
        { "Down on the last row goes to the next column", 2, 3, 7, { 2 }, 0, K (K::downKey), true, { 3 }, 11 },
        { "Down on the last row of the last column: its first row", 2, 3, 9, { 8 }, 0, K (K::downKey), true, { 6 }, 11 },
        { "Down into the empty tail of a short last column", 2, 3, 7, { 6 }, 0, K (K::downKey), true, { 6 }, 0 },
        { "Right keeps the row", 2, 3, 9, { 1 }, 0, K (K::rightKey), true, { 4 }, 11 },
        { "Right on the last column stays", 2, 3, 9, { 7 }, 0, K (K::rightKey), true, { 7 }, 11 },
        { "Left on the first column stays", 2, 3, 9, { 1 }, 0, K (K::leftKey), true, { 1 }, 11 },
        { "Command+Right is not handled", 2, 3, 9, { 1 }, 0, K (K::rightKey, juce::ModifierKeys (command), 0), false, { 1 }, 0 },
        { "Right into an empty place", 2, 3, 7, { 4 }, 0, K (K::rightKey), true, { 4 }, 0 },
        // Without a selection both moves start from the current item (found by id).
        { "Down without a selection starts at the current item", 2, 3, 9, {}, 104, K (K::downKey), true, { 4 }, 11 },
        { "Right without a selection starts at the current item", 2, 3, 9, {}, 104, K (K::rightKey), true, { 4 }, 11 },
        { "Down without selection or current: the first cell", 2, 3, 9, {}, 0, K (K::downKey), true, { 0 }, 11 },
        { "Other keys", 1, 1, 5, { 1 }, 0, K ('x'), false, { 1 }, 0 },
    };
    for (auto& c : cases)
    {
        // A new list for each case, so that no selection, anchor or current item carries over from
        // the row before.
        ShownList shown (300, 200);
        auto& list = *shown.list;
        list.m_layoutMode = c.layoutMode;
        list.m_layoutCount = c.layoutCount;
        list.m_multiSelect = true;
        shown.Fill (c.items);
        if (c.currentId != 0)
        {
            // SelectItemById makes the item current but also selects it. The call with index -1
            // then clears the selection and leaves the current mark, which is the state these
            // cases need. From id 104 both Down and Right must select cell 4 itself, not its
            // neighbour.
            list.SelectItemById (c.currentId, false);
            list.SetItemSelected (-1, false, false, false);
        }
        for (int i : c.selectedBefore)
            list.SetItemSelected (i, true, false, false);
        ReasonRecorder recorder (list);
        // Drops whatever the set-up may have reported, so that the reason compared below comes
        // from the key.
        recorder.Take();

        EXPECT_EQ (list.keyPressed (c.key), c.handled) << c.what;
        EXPECT_EQ (SelectedIndexes (list), c.selectedAfter) << c.what;
        const auto reasons = recorder.Take();
        // Compares the last reason sent, or 0 when there was none; earlier reasons from the same
        // key are not checked.
        EXPECT_EQ (reasons.empty() ? 0 : reasons.back(), c.reason) << c.what;
    }
}

TEST (ScrollableListKeys, KeyboardMovesNotifyAndMoveTheFocusWhenAsked)
{
    ShownList shown (300, 200);
    auto& list = *shown.list;
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    list.m_notifyOnKeyboardMove = true;
    // Differs from the 11 that the key table expects for a move, so the check below shows that the
    // configured reason is the one sent.
    list.m_keyboardMoveReason = 2;
    shown.Fill (5);
    ReasonRecorder recorder (list);
    // The tests share one virtual desktop, where another test's window can take
    // the desktop's focus between two steps: the move is tried again then.
    bool moved = false;
    // Up to five tries. A try that does not get the focus on cell 0 is skipped without a failure,
    // and the check after the loop fails if no try saw the focus move to cell 1.
    for (int attempt = 0; attempt < 5 && ! moved; ++attempt)
    {
        // Puts the selection back on cell 0, since an earlier try may have moved it to cell 1
        // already and Down would then lead to cell 2.
        list.SetItemSelected (0, true, true, false);
        list.toFront (true);
        list.GetCell (0)->grabKeyboardFocus();
        // Runs the message loop for 20 ms so that the window system can deliver the focus change
        // before it is checked.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        if (! list.GetCell (0)->hasKeyboardFocus (false))
            continue;
        recorder.Take();
        // Keys reach the list through the focused cell.
        EXPECT_TRUE (list.GetCell (0)->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_EQ (recorder.Take(), (std::vector<int> { 2 }));
        moved = list.GetCell (1)->hasKeyboardFocus (false);
    }
    EXPECT_TRUE (moved) << "the keyboard move must take the focus to the next cell";

    // A disabled list must hand the key back as not handled and leave the selection on cell 1,
    // where the move above put it.
    list.setEnabled (false);
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (SelectedIndexes (list), std::vector<int> { 1 });
}

//==============================================================================
// Drops

struct DropFixture : SelectionFixture
{
    // Dragging is switched on, and the description is the same "presets" that the drag details in
    // these tests carry. Six items give the cells 0 to 5.
    DropFixture()
    {
        list().m_dragEnabled = true;
        list().m_dragDescription = "presets";
        Fill (6);
    }
};

TEST_F (DropFixture, DroppedCellsReportTheirModeAndDropFields)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys keys;
        int reason;
    };
    // The keys held at the moment of the drop choose the reason: none gives 5, shift 3 and command
    // 4.
    const Case cases[] = {
        { "copy (no keys)", {}, 5 },
        { "swap (shift)", juce::ModifierKeys (shift), 3 },
        { "move (command)", juce::ModifierKeys (command), 4 },
    };
    ReasonRecorder recorder (list());
    for (auto& c : cases)
    {
        // What starting a drag of cells 1 and 2 leaves behind.
        list().m_internalDrop = true;
        list().m_draggedIndexes = { 1, 2 };
        // The drag details carry no modifier keys, so the drop has to take them from this global
        // state. It is reset right after the drop; a key left in it would change the outcome of
        // later drops, here and in other tests.
        juce::ModifierKeys::currentModifiers = c.keys;
        cell (4).itemDragEnter ({ "presets", &cell (1), { 5, 5 } });
        EXPECT_TRUE (cell (4).m_dropHighlight) << c.what;
        cell (4).itemDropped ({ "presets", &cell (1), { 5, 5 } });
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_EQ (recorder.Take(), std::vector<int> { c.reason }) << c.what;
        EXPECT_EQ (list().m_dropIndex, 4) << c.what;
        EXPECT_TRUE (list().m_internalDrop) << c.what;
        EXPECT_EQ (list().m_draggedIndexes, juce::Array<int> ({ 1, 2 })) << c.what;
        EXPECT_FALSE (cell (4).m_dropHighlight) << c.what;
    }

    // From elsewhere: not internal, no dragged indexes, the source kept; it has no
    // place before or after its target, so the drop position stays as the last
    // move within the list left it.
    list().DropOnCell (&cell (4), &cell (1), 1, 2);
    recorder.Take();
    ASSERT_EQ (list().m_dropPosition, 2);
    juce::Component outside;
    // No keys are held, so the reason is 5, the same as for a copy within the list. The owner has
    // to tell the two apart by m_internalDrop and the source.
    cell (0).itemDropped ({ "presets", &outside, { 5, 5 } });
    EXPECT_EQ (recorder.Take(), std::vector<int> { 5 });
    EXPECT_FALSE (list().m_internalDrop);
    EXPECT_TRUE (list().m_draggedIndexes.isEmpty());
    EXPECT_EQ (list().m_dropSource.getComponent(), &outside);
    EXPECT_EQ (list().m_dropIndex, 0);
    EXPECT_EQ (list().m_dropPosition, 2);
    // Passes position 1 with an outside source. The stored position must remain the 2 from the
    // move within the list.
    list().DropOnCell (&cell (3), &outside, 1, 1);
    recorder.Take();
    EXPECT_EQ (list().m_dropPosition, 2);
}

TEST_F (DropFixture, BadDropsAreIgnored)
{
    ReasonRecorder recorder (list());
    auto gone = std::make_unique<juce::Component>();
    // The details refer to the source weakly, so once the component is deleted they yield a null
    // source. Both entering and dropping have to cope with that.
    juce::DragAndDropTarget::SourceDetails details ("presets", gone.get(), { 5, 5 });
    gone.reset(); // the source was deleted during the drag
    cell (2).itemDragEnter (details);
    cell (2).itemDropped (details);
    EXPECT_FALSE (cell (2).m_dropHighlight);

    list().DropOnCell (&cell (2), nullptr, 1, 0);
    list().DropOnCell (nullptr, &cell (1), 1, 0);
    // A cell that was never part of this list must be refused as a target, although the source is
    // one of the list's own cells.
    ScrollableListCell stray;
    list().DropOnCell (&stray, &cell (1), 1, 0);
    // Source and target of the next call are both valid, so the switched-off dragging is the one
    // thing left that can reject it.
    list().m_dragEnabled = false;
    list().DropOnCell (&cell (2), &cell (1), 1, 0);
    EXPECT_TRUE (recorder.Take().empty());
    // None of the refused drops may leave a target behind: the index still has its value for no
    // cell.
    EXPECT_EQ (list().m_dropIndex, -1);
}

TEST_F (DropFixture, DropSpanHighlightsOnlyWhenEveryCellExists)
{
    // The span runs from the given cell over the given count, here cells 2, 3 and 4.
    list().ShowDropSpan (&cell (2), 3, true);
    EXPECT_EQ (cell (1).m_dropHighlight, false);
    for (int i : { 2, 3, 4 })
        EXPECT_TRUE (cell (i).m_dropHighlight) << i;
    // Three cells from 4 would need cell 6, but the last one is 5. The span is refused as a whole:
    // it neither lights 4 and 5 alone nor clears the highlight already shown.
    list().ShowDropSpan (&cell (4), 3, true); // would run past the last cell: unchanged
    EXPECT_TRUE (cell (2).m_dropHighlight);
    // Switching off with a count of 0 clears the highlight on the whole list, including cells 2
    // and 3, which lie before the cell passed in.
    list().ShowDropSpan (&cell (4), 0, false);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE (cell (i).m_dropHighlight) << i;
}

TEST_F (DropFixture, FileDropsOnCellsAndOnTheList)
{
    ReasonRecorder recorder (list());
    const juce::StringArray files { "/tmp/one.tk7p", "/tmp/two.tk7p" };

    EXPECT_TRUE (list().isInterestedInFileDrag (files));
    EXPECT_FALSE (list().isInterestedInFileDrag ({}));
    EXPECT_TRUE (cell (3).isInterestedInFileDrag (files));

    cell (3).fileDragEnter (files, 4, 4);
    EXPECT_TRUE (cell (3).m_dropHighlight);
    cell (3).filesDropped (files, 4, 4);
    EXPECT_EQ (recorder.Take(), std::vector<int> { 6 });
    EXPECT_EQ (list().m_dropIndex, 3);
    EXPECT_EQ (cell (3).m_droppedFiles, files);
    // The list holds the files as well as the cell, so an owner can read them in one place whether
    // the drop hit a cell (reason 6) or the list itself (reason 7).
    EXPECT_EQ (list().m_droppedFiles, files);
    EXPECT_FALSE (cell (3).m_dropHighlight);

    list().filesDropped ({ "/tmp/three.tk7p" }, 10, 300);
    EXPECT_EQ (recorder.Take(), std::vector<int> { 7 });
    // A drop on the list has no target cell, so the index 3 from the drop before must be replaced
    // by -1.
    EXPECT_EQ (list().m_dropIndex, -1);
    EXPECT_EQ (list().m_droppedFiles, juce::StringArray { "/tmp/three.tk7p" });

    // Empty file lists do nothing.
    cell (2).filesDropped ({}, 1, 1);
    list().filesDropped ({}, 1, 1);
    EXPECT_TRUE (recorder.Take().empty());

    list().m_dragEnabled = false;
    EXPECT_FALSE (list().isInterestedInFileDrag (files));
    // Dragging is switched on again so that the next two refusals can come from the disabled list
    // alone.
    list().m_dragEnabled = true;
    list().setEnabled (false);
    EXPECT_FALSE (list().isInterestedInFileDrag (files));
    EXPECT_FALSE (cell (3).isInterestedInFileDrag (files));
}

//==============================================================================
// Automatic scrolling during a drag

struct AutoScrollFixture : ::testing::Test
{
    // The view is 250 wide over 60 / 5 = 12 columns of 100, so the content is far wider than the
    // view and leaves room to scroll sideways.
    AutoScrollFixture() : shown (250, 118)
    {
        auto& l = *shown.list;
        l.m_layoutMode = 2;
        l.m_layoutCount = 5;
        l.m_minRowHeight = 20;
        l.m_minColumnWidth = 100;
        l.m_autoScrollOnDrag = true;
        // Time stands still unless a test adds to now, so the delays are exact and do not depend
        // on how fast the test runs.
        l.m_clock = [this] { return now; };
        shown.Fill (60); // 12 columns of 100
    }
    // Stops the timer while the list and the clock value it reads still exist.
    ~AutoScrollFixture() override { shown.list->m_autoScrollTimer.stopTimer(); }
    void DragAt (int x, int y, bool full = false)
    {
        juce::Point<int> p (x, y);
        shown.list->AutoScrollForDrag (&shown.list->GetViewport(), &p, full);
    }
    int ViewX() { return shown.list->GetViewport().getViewPositionX(); }
    // Calls the timer's callback directly, so a test decides when a step happens and needs no
    // message loop.
    void Tick() { shown.list->m_autoScrollTimer.timerCallback(); }
    bool Running() { return shown.list->m_autoScrollTimer.isTimerRunning(); }
    ShownList shown;
    juce::uint32 now = 10000;
};

TEST_F (AutoScrollFixture, RestingNearAnEdgeScrollsOnlyAfterTheArmingDelay)
{
    // The edge zone is a third of a column, 33 pixels, so on the right it begins at 250 - 33 =
    // 217. The depth at 245 is 29, which is cut to 20, a fifth of a column.
    DragAt (245, 50); // zone x = 33; the step is min(20, 245 - 217 + 1)
    EXPECT_TRUE (Running());
    now += 100;
    Tick();
    EXPECT_EQ (ViewX(), 0);
    now += 200; // 300 ms since the drag began
    Tick();
    EXPECT_EQ (ViewX(), 20);
    // Once armed, a further tick moves on by another 20 without a new delay and without a new drag
    // event.
    now += 30;
    Tick();
    EXPECT_EQ (ViewX(), 40);

    // Moved to the middle: the next tick stops the timer.
    DragAt (120, 50);
    Tick();
    EXPECT_FALSE (Running());
}

TEST_F (AutoScrollFixture, MovingFarArmsAtOnceAndCommandTakesWholeSteps)
{
    struct Case
    {
        const char* what;
        bool full;
        int x, expectedStep;
    };
    // All three cases use the zone that begins at 217. At 249 the depth is 33, cut to 20; at 230
    // it is 14 and stays below that limit. With full steps the limit is a whole column of 100, so
    // the depth of 33 is used as it is.
    const Case cases[] = {
        { "fifth of a column at most", false, 249, 20 },
        { "by the depth in the zone", false, 230, 14 },
        { "whole column with command", true, 249, 33 },
    };
    for (auto& c : cases)
    {
        shown.list->GetViewport().setViewPosition (0, 0);
        // Longer than the pause of one second that ends an episode, so the start point of the
        // previous case is forgotten and the drag at 100 sets a new one.
        now += 5000; // a new episode
        // At 100 the pointer is in neither edge zone, so the timer stays off, but the point is
        // kept as the start from which the next move is measured.
        DragAt (100, 50, c.full);
        EXPECT_FALSE (Running()) << c.what;
        DragAt (c.x, 50, c.full); // moved more than a third of a column
        EXPECT_TRUE (shown.list->m_autoScrollArmed) << c.what;
        Tick();
        EXPECT_EQ (ViewX(), c.expectedStep) << c.what;
        // A timer still running here would break the check at the start of the next case that it
        // is off.
        shown.list->m_autoScrollTimer.stopTimer();
    }
}

TEST_F (AutoScrollFixture, APauseStartsANewEpisodeAndTheLeftEdgeScrollsBack)
{
    shown.list->GetViewport().setViewPosition (300, 0);
    DragAt (120, 50);
    // From 120 to 2 is a move of 118, more than the 33 that arm scrolling at once.
    DragAt (2, 50); // far from the start: armed
    EXPECT_TRUE (shown.list->m_autoScrollArmed);
    now += 1500; // more than a second without a move
    // The same point again, but after the pause it becomes the start of a new episode. With no
    // distance covered, scrolling has to wait for the delay again, which the 300 ms below provide.
    DragAt (2, 50);
    EXPECT_FALSE (shown.list->m_autoScrollArmed);
    now += 300;
    Tick();
    EXPECT_EQ (ViewX(), 300 - 20);

    // At the far left the view cannot move: the timer stops.
    shown.list->GetViewport().setViewPosition (0, 0);
    // The pointer still rests in the left zone and scrolling is armed, but the view is already at
    // 0.
    Tick();
    EXPECT_FALSE (Running());

    // Outside the view no step; file drag exit stops the timer.
    EXPECT_TRUE (shown.list->ComputeScrollStep ({ -1, 50 }, false).isOrigin());
    // Starts the timer again, so that fileDragExit has something to stop; it was already off after
    // the step before.
    DragAt (245, 50);
    shown.list->fileDragExit ({});
    EXPECT_FALSE (Running());
}

//==============================================================================
// Status line

TEST (SLCStatusLine, TextsAndOverride)
{
    SLCStatusLine line;
    line.setBounds (0, 0, 300, 20);
    // The blanks around the texts are there to be trimmed, as the next three checks show.
    line.SetTexts ("  12 items ", " Clean ", " 3 selected ");
    EXPECT_EQ (line.m_leftText, "12 items");
    EXPECT_EQ (line.m_middleText, "Clean");
    EXPECT_EQ (line.m_rightText, "3 selected");
    line.SetText ("Loading...");
    EXPECT_EQ (line.m_overrideText, "Loading...");
    // Setting the override empties the three texts. When the same texts come again they therefore
    // differ from what is stored.
    EXPECT_TRUE (line.m_leftText.isEmpty() && line.m_middleText.isEmpty() && line.m_rightText.isEmpty());
    // The same three texts again clear the override.
    line.SetTexts ("12 items", "Clean", "3 selected");
    EXPECT_TRUE (line.m_overrideText.isEmpty());
    EXPECT_EQ (line.m_leftText, "12 items");
    // Both start as true, so the false values below must come from the call: the line lets mouse
    // clicks through to what lies behind it.
    bool self = true, children = true;
    line.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (SLCStatusLine, LongMiddleTextIsShortenedSoTheRightTextShowsInFull)
{
    SLCStatusLine line;
    line.setBounds (0, 0, 260, 20);
    // Opaque red, so that the right text can be told from the other two by the colour of its
    // pixels.
    line.m_rightColour = 0xFFFF0000;
    line.SetTexts ("Left", juce::String::repeatedString ("very long middle text ", 10), "Right");
    // The image starts out cleared to transparent, so the pixels found below were painted by the
    // line.
    juce::Image image (juce::Image::ARGB, 260, 20, true);
    {
        // The graphics context ends with this block, so that the drawing is complete before the
        // pixels are read.
        juce::Graphics g (image);
        line.paint (g);
    }
    const auto two = juce::Font().withHeight (13.0f);
    const int rightWidth = WidthOf (two, "Right");
    // The right text ends within the line: its reddest pixels lie in the last rightWidth + gap pixels.
    int reddest = -1;
    // Looks for the rightmost strongly red column. The limits leave out the pale pixels at the
    // smoothed edges of the letters.
    for (int x = 0; x < 260; ++x)
        for (int y = 0; y < 20; ++y)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() > 200 && p.getRed() > 200 && p.getGreen() < 80)
                reddest = juce::jmax (reddest, x);
        }
    // The last red pixel must lie right of where the text would start if it ended at the edge,
    // with 10 pixels for the gap and 2 of tolerance. If the text was not painted, the result stays
    // -1 and fails here.
    EXPECT_GT (reddest, 260 - rightWidth - 10 - 2);
    EXPECT_LT (reddest, 260);
}
} // namespace

namespace
{
TEST_F (SelectionFixture, IndexesOutsideTheGridAndMissingCellsAreIgnored)
{
    list().m_multiSelect = true;
    Fill (4);
    ReasonRecorder recorder (list());
    // Four cells end at index 3, so 4 is the first index past them. Of the negative ones, -1
    // addresses the whole selection, as the key tests use it; -7 has no such meaning and must do
    // nothing.
    list().SetItemSelected (4, true, true, true);
    list().SetItemSelected (-7, true, false, true);
    list().ScrollCellIntoView (nullptr);
    list().FocusCell (nullptr);
    list().ShowDropSpan (nullptr, 3, true);
    // The arguments are row and column: row 4 is one past the last row, and column 1 does not
    // exist in a list of one column.
    EXPECT_EQ (list().GetCellAt (4, 0), nullptr);
    EXPECT_EQ (list().GetCellAt (0, 1), nullptr);
    EXPECT_EQ (list().GetCellAt (-1, 0), nullptr);
    EXPECT_EQ (list().GetCellAtAreaPoint ({ 5, 5000 }), nullptr);
    // With rows 20 high, y = 45 falls in the third row, which covers 40 to 59.
    EXPECT_EQ (list().GetCellAtAreaPoint ({ 5, 45 }), list().GetCell (2));

    // A cell whose place lies outside the grid reports nothing.
    cell (1).m_row = 9;
    Click (cell (1));
    cell (1).filesDropped ({ "/tmp/x.tk7p" }, 1, 1);
    EXPECT_TRUE (recorder.Take().empty());
    EXPECT_TRUE (SelectedIndexes (list()).empty());
}

TEST (ScrollableListEditorColours, SetIdValueReplacesEveryPairWithTheIdOrAppends)
{
    // Id 1 occurs twice, and both entries must get the new colour in their old places. Id 3 is
    // missing, so it is added at the end.
    std::vector<std::pair<int, juce::Colour>> pairs { { 1, juce::Colours::red }, { 2, juce::Colours::green }, { 1, juce::Colours::blue } };
    OrnScrollableListCtrl::SetIdValue (pairs, 1, juce::Colours::white);
    OrnScrollableListCtrl::SetIdValue (pairs, 3, juce::Colours::black);
    const std::vector<std::pair<int, juce::Colour>> expected {
        { 1, juce::Colours::white }, { 2, juce::Colours::green }, { 1, juce::Colours::white }, { 3, juce::Colours::black }
    };
    EXPECT_EQ (pairs, expected);
}
} // namespace
