// The grid keeps one selected cell itself, clears its marks, and gives a
// cell back to the editor after a panel took the selection.
#include "grid/GridTestSupport.h"
#include "support/MessageLoop.h"

#include <functional>

using namespace gridtest;

namespace
{
/** The cells that are on, row-major. */
std::vector<std::pair<int, int>> CellsOn (GridFixture& f)
{
    // Scanning row by row fixes the order of the pairs, so tests can compare the whole vector with
    // ==. An extra cell left on fails such a check just as a missing one does.
    std::vector<std::pair<int, int>> on;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c)
            if (f.CellAt (r, c).getToggleState())
                on.emplace_back (r, c);
    return on;
}

/** Whether no cell is highlighted and every jack is visible, unmarked and unlit. */
bool MarksClear (GridFixture& f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c)
        {
            if (f.CellAt (r, c).m_gridHighlight)
                return false;
            // GetJack gives null where the grid has no jack, such as the input side of column 0
            // and the output side of column 11, and those places count as clear. A jack's toggle
            // state is not read here, so a selected jack has to be checked through
            // GetSelectedJack.
            for (bool input : { true, false })
                if (auto* jack = f.grid->GetJack (r, c, input))
                    if (! jack->isVisible() || jack->IsCableTarget() || jack->IsHighlighted())
                        return false;
        }
    return true;
}

/** Whether no jack offers itself as a cable's other end and none is hidden. */
bool NoPartnersOffered (GridFixture& f)
{
    // Highlights on cells and jacks are left out on purpose of this check, so it can pass where
    // MarksClear fails. That suits a grid which still has a cell selected.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c)
            for (bool input : { true, false })
                if (auto* jack = f.grid->GetJack (r, c, input))
                    if (! jack->isVisible() || jack->IsCableTarget())
                        return false;
    return true;
}
} // namespace

// Each case starts with cell (1, 2) on and turns on (2, 3) another way. The grid must switch the
// first cell off by itself, even when the button sends no notification.
TEST (GridSelection, OneCellIsOnWhicheverWayACellIsTurnedOn)
{
    struct Case
    {
        const char* what;
        std::function<void (Z7BlockComponent&)> turnOn;
        bool editorAsked;
    };
    const Case cases[] = {
        { "a click", [] (Z7BlockComponent& c) { c.triggerClick(); tk7test::DeliverPostedMessages(); }, true },
        { "code that notifies", [] (Z7BlockComponent& c) { c.setToggleState (true, juce::sendNotificationSync); }, true },
        { "code that does not", [] (Z7BlockComponent& c) { c.setToggleState (true, juce::dontSendNotification); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GridFixture f;
        f.SetLayout ({ { Cell (1, 2), Word (46) }, { Cell (2, 3), Word (62) } });
        f.Refresh();
        f.CellAt (1, 2).setToggleState (true, juce::sendNotificationSync);
        // Selecting (1, 2) already asked the editor for block 46. Emptying the record leaves only
        // what turnOn causes.
        f.host.editor.selected.clear();

        c.turnOn (f.CellAt (2, 3));
        EXPECT_EQ (CellsOn (f), (std::vector<std::pair<int, int>> { { 2, 3 } }));
        // Both start at -1, which is no cell, so a call that returned true without filling them
        // would fail the comparison with (2, 3).
        int row = -1, column = -1;
        EXPECT_TRUE (f.grid->GetSelectedCellPosition (row, column));
        EXPECT_EQ (std::make_pair (row, column), std::make_pair (2, 3));
        EXPECT_EQ (f.grid->GetSelectedBlockId(), 62);
        // The emptiness test must come first, because back() on an empty vector is undefined. In
        // the silent case the record stays empty, the left side is false, and that matches
        // editorAsked.
        EXPECT_EQ (! f.host.editor.selected.empty() && f.host.editor.selected.back() == 62, c.editorAsked);

        // Turning the one cell off leaves none selected.
        f.CellAt (2, 3).setToggleState (false, juce::dontSendNotification);
        EXPECT_TRUE (CellsOn (f).empty());
        EXPECT_EQ (f.grid->GetSelectedBlockId(), 0);
    }

    // A click on the selected cell keeps it selected and shows its block again.
    GridFixture f;
    f.SetLayout ({ { Cell (1, 2), Word (46) } });
    f.Refresh();
    f.CellAt (1, 2).triggerClick();
    tk7test::DeliverPostedMessages();
    f.host.editor.selected.clear();
    // The cell is already on, so a plain toggle button would go off here. The record was emptied
    // after the first click, and comparing the whole vector requires exactly one new request for
    // 46.
    f.CellAt (1, 2).triggerClick();
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (CellsOn (f), (std::vector<std::pair<int, int>> { { 1, 2 } }));
    EXPECT_EQ (f.host.editor.selected, (std::vector<uint16_t> { 46 }));
}

TEST (GridSelection, ClearingUndoesEveryKindOfMarkMadeSinceTheLastClearing)
{
    struct Case
    {
        const char* what;
        std::function<void (GridUnitContent&)> mark;
    };
    // The cases use different cells and both jack sides, so clearing has to reach the whole grid
    // and not just the occupied cell (1, 2).
    const Case cases[] = {
        { "a cell highlight", [] (GridUnitContent& g) { g.SetCellHighlight (1, 4, true, false); } },
        { "a cable target", [] (GridUnitContent& g) { g.SetJackCableTarget (2, 5, true, true); } },
        { "a hidden jack", [] (GridUnitContent& g) { g.ShowJacks (0, 4, false, false); } },
        { "a lit jack", [] (GridUnitContent& g) { g.SetJackHighlight (1, 3, true, true); } },
        { "a jack selected", [] (GridUnitContent& g) { g.GetJack (1, 2, false)->setToggleState (true, juce::sendNotificationSync); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GridFixture f;
        f.SetLayout ({ { Cell (1, 2), Word (46) } });
        f.Refresh();
        f.grid->ClearSelection();
        // A second call in a row must do no harm when no mark is left. The assertion after it
        // gives every case the same clear start.
        f.grid->ClearSelection(); // nothing left to clear
        ASSERT_TRUE (MarksClear (f));
        c.mark (*f.grid);
        // This proves that the mark is one MarksClear can see. Without it the check after clearing
        // would pass even if the mark had never been made.
        EXPECT_FALSE (MarksClear (f));
        f.grid->ClearSelection();
        EXPECT_TRUE (MarksClear (f));
        EXPECT_EQ (f.grid->GetSelectedJack(), nullptr);
    }
}

TEST (GridSelection, GivingTheEditorBackSelectsTheCellAndClearsWhatElseHeldTheSelection)
{
    struct Case
    {
        const char* what;
        std::function<void (GridFixture&)> meanwhile;
        int row, column; // the remembered cell
        bool cellBack;
    };
    // A remembered cell of -1, -1 stands for none. The other cases all remember (1, 2), while the
    // jack and the other cell they select belong to (2, 3).
    const Case cases[] = {
        { "nothing selected", [] (GridFixture& f) { f.grid->ClearSelection(); }, 1, 2, true },
        { "a jack selected",
          [] (GridFixture& f) { f.grid->GetJack (2, 3, false)->setToggleState (true, juce::sendNotificationSync); }, 1, 2,
          true },
        { "another cell selected", [] (GridFixture& f) { f.CellAt (2, 3).setToggleState (true, juce::sendNotificationSync); },
          1, 2, true },
        { "keyboard mode", [] (GridFixture& f) { f.grid->EnterKeyboardMode(); }, 1, 2, true },
        { "no cell remembered", [] (GridFixture& f) { f.grid->ClearSelection(); }, -1, -1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GridFixture f;
        f.SetLayout ({ { Cell (1, 2), Word (46) }, { Cell (2, 3), Word (62) } });
        f.Refresh();
        c.meanwhile (f);
        // Read this before GiveEditorBack, which may change the selection. The expected cell below
        // depends on whether (2, 3) was on at this moment.
        const bool anotherOn = f.CellAt (2, 3).getToggleState();
        f.host.editor.selected.clear();

        f.grid->GiveEditorBack (c.row, c.column);
        EXPECT_FALSE (f.grid->IsKeyboardMode());
        EXPECT_EQ (f.grid->GetSelectedJack(), nullptr);
        EXPECT_TRUE (NoPartnersOffered (f));
        for (bool input : { true, false })
        {
            if (auto* jack = f.grid->GetJack (2, 3, input))
            {
                EXPECT_FALSE (jack->getToggleState());
            }
        }
        // The calls to back() below need at least one entry. A failed ASSERT leaves the whole
        // test, so the remaining cases do not run either.
        ASSERT_FALSE (f.host.editor.selected.empty());
        if (! c.cellBack)
        {
            EXPECT_TRUE (CellsOn (f).empty());
            EXPECT_EQ (f.host.editor.selected.back(), 0) << "the editor shows no block";
            continue;
        }
        // A cell still on is the one given back; else the remembered one.
        const auto expected = anotherOn ? std::make_pair (2, 3) : std::make_pair (1, 2);
        // With (2, 3) on, the result is that cell and block 62, although (1, 2) was remembered.
        // With it off, the result is (1, 2) and block 46.
        EXPECT_EQ (CellsOn (f), (std::vector<std::pair<int, int>> { expected }));
        EXPECT_EQ (f.host.editor.selected.back(), anotherOn ? 62 : 46);
    }
}
