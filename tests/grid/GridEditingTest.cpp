// Jack pairs become cable words (with shunts filling the gaps), selector drags
// become row and column moves, and keys select, delete and disconnect.
#include "device/CableWord.h"
#include "device/DeviceEvents.h"
#include "grid/GridTestSupport.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "widgets/CommandIds.h"

#include <set>

using namespace gridtest;

namespace
{
/** Clicks the first jack of a pair, then the second, as the user would. */
void ClickJacks (GridUnitContent& grid, JackComponent* first, JackComponent* second)
{
    // A failed ASSERT returns from this helper alone and the calling test goes on, but it keeps a
    // missing jack from being dereferenced below.
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    // The synchronous notification runs the listeners before the call returns, so the grid already
    // holds the first jack as selected when the second is toggled.
    first->setToggleState (true, juce::sendNotificationSync);
    second->setToggleState (true, juce::sendNotificationSync);
}

} // namespace

// A jack pair clicked: the shunts and cables the unit gets.
TEST (GridEditing, JackPairsQueueShuntsAndCableWords)
{
    // One pair of clicks and its result. `layout` pairs a cell number with the word it holds.
    // Cells are numbered down the columns, column * 4 + row, so row 1 of column 2 is cell 9.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, uint32_t>> layout;
        int fromRow, fromColumn;
        // True when the first click is on an input jack. The second then goes to an output jack,
        // and the other way round, so a pair joins one of each.
        bool fromInput;
        int toRow, toColumn;
        std::vector<int> shuntCells; // cells the inserted shunts go to
        std::vector<std::string> cables;
    };
    // In the first case the pair runs from cell 9 to cell 25 along row 1. Columns 3, 4 and 5 are
    // empty, so cells 13, 17 and 21 take a shunt and the path becomes four cables. In the second,
    // cells 12 and 18 lie in neighbouring columns, so one cable is enough although the rows
    // differ. In the third the input of cell 4 is clicked first, yet the cable still runs from 0
    // to 4.
    const std::vector<Case> cases = {
        { "same row across three empty cells", { { Cell (1, 2), Word (46) }, { Cell (1, 6), Word (62) } }, 1, 2, false, 1, 6,
          { 13, 17, 21 }, { Cable (9, 13), Cable (13, 17), Cable (17, 21), Cable (21, 25) } },
        { "next column, another row, both blocks", { { Cell (0, 3), Word (46) }, { Cell (2, 4), Word (62) } }, 0, 3, false, 2, 4,
          {}, { Cable (12, 18) } },
        { "from an input jack: source and destination swap", { { Cell (0, 0), Word (46) }, { Cell (0, 1), Word (62) } }, 0, 1,
          true, 0, 0, {}, { Cable (0, 4) } },
        { "an empty destination gets a shunt", { { Cell (3, 5), Word (46) } }, 3, 5, false, 0, 6, { Cell (0, 6) },
          { Cable (Cell (3, 5), Cell (0, 6)) } },
    };
    for (const auto& c : cases)
    {
        // A new fixture per case keeps blocks, shunts and log entries of the case before out of
        // the counts.
        GridUnitFixture f;
        f.SetLayout (c.layout);
        f.Refresh();
        ClickJacks (*f.grid, f.grid->GetJack (c.fromRow, c.fromColumn, c.fromInput),
                    f.grid->GetJack (c.toRow, c.toColumn, ! c.fromInput));
        ASSERT_TRUE (f.RunQueued()) << c.what;

        // A set drops duplicates: two cells with the same shunt id would leave it smaller than the
        // list of shunt cells, which the size check after the loop reports.
        std::set<uint32_t> shunts;
        for (int cell : c.shuntCells)
        {
            // Turns the cell number back into a position: cell 13 is row 13 % 4 = 1, column 13 / 4
            // = 3.
            const auto id = f.UnitCell (cell % 4, cell / 4);
            EXPECT_TRUE (id >= 1024 && id <= 1087) << c.what << ": cell " << cell << " holds " << id;
            shunts.insert (id);
        }
        EXPECT_EQ (shunts.size(), c.shuntCells.size()) << c.what << ": each shunt its own id";
        // Counts the occupied cells of the whole grid, 4 rows by 12 columns, where 0 means empty.
        // The first case must give 2 blocks + 3 shunts = 5; more would mean that something landed
        // in a cell the case does not list.
        int placed = 0;
        for (int i = 0; i < 48; ++i)
            placed += f.UnitCell (i % 4, i / 4) != 0 ? 1 : 0;
        EXPECT_EQ (placed, (int) (c.layout.size() + c.shuntCells.size())) << c.what;

        EXPECT_EQ (f.UnitConnections(), c.cables) << c.what;
        // The shunts reach the unit before the cables.
        if (! c.shuntCells.empty())
        {
            // The lambda returns the log by value, so the loop reads a copy and needs no further
            // access to the unit's state.
            const auto log = f.unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
            // `firstCable` starts one past the last index, meaning not found yet. Testing for that
            // value keeps the first match, while `lastInsert` is overwritten by later ones.
            size_t lastInsert = 0, firstCable = log.size();
            for (size_t i = 0; i < log.size(); ++i)
            {
                if (log[i].subFunction == 50)
                    lastInsert = i;
                if (log[i].subFunction == 53 && firstCable == log.size())
                    firstCable = i;
            }
            EXPECT_LT (lastInsert, firstCable) << c.what;
        }
    }
}

// Works through the window peer with real mouse positions instead of toggling the jacks. JUCE
// sends drag and release events to the component that was pressed, so the second jack is not
// clicked by a release over it.
TEST (GridEditing, AJackPressDraggedOntoAnotherJackOnlySelectsTheFirstAndAClickThenMakesThePair)
{
    GridUnitFixture f;
    f.SetLayout ({ { Cell (0, 3), Word (46) } });
    f.Refresh();
    auto* from = f.grid->GetJack (0, 3, false);
    auto* to = f.grid->GetJack (0, 4, true); // the empty cell's input, its "+"
    ASSERT_NE (from, nullptr);
    ASSERT_NE (to, nullptr);
    // A component has a peer of its own only once it is on the desktop, and the mouse events below
    // are fed to that peer.
    f.grid->addToDesktop (0);
    f.grid->setVisible (true);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return f.grid->getPeer() != nullptr && f.grid->isShowing(); }));
    auto& peer = *f.grid->getPeer();
    // The peer expects positions relative to itself, so the jack's centre is taken in screen
    // coordinates and converted. This is done at each call, so the position is current even if the
    // layout has moved.
    auto at = [&] (JackComponent* jack) { return peer.globalToLocal (jack->getScreenBounds().getCentre().toFloat()); };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // Pressed on the output jack, dragged across to the offered input jack and let go there.
    tk7test::SendPeerMouse (peer, at (from), {});
    tk7test::SendPeerMouse (peer, at (from), left);
    // Without a selected first jack the checks after the release would say nothing about dragging,
    // so the test stops here if the press missed.
    ASSERT_EQ (f.grid->GetSelectedJack(), from) << "the press reached the jack";
    // Eight equal steps with the button held: step 4 is halfway between the jacks, step 8 the
    // centre of the second one.
    for (int step = 1; step <= 8; ++step)
        tk7test::SendPeerMouse (peer, at (from) + (at (to) - at (from)) * ((float) step / 8.0f), left);
    tk7test::SendPeerMouse (peer, at (to), {});
    // Messages posted by the release are delivered first, so a pair made with a delay would show
    // in the checks below.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());

    // The grid still offers the partners of the pressed jack, which stays selected; nothing goes to the unit.
    EXPECT_EQ (f.grid->GetSelectedJack(), from);
    EXPECT_TRUE (from->getToggleState());
    EXPECT_GT (from->GetPaintColour (false, false).getAlpha(), 0) << "drawn as the selected jack";
    EXPECT_FALSE (to->getToggleState());
    EXPECT_TRUE (to->IsCableTarget() && to->isVisible() && ! to->IsBreakMode()) << "still offered to make a cable";
    EXPECT_TRUE (f.dm().operationQueue.isEmpty()) << "the release made a pair";

    // A click on the offered jack makes the pair: a shunt for the empty cell, then the cable.
    tk7test::SendPeerMouse (peer, at (to), left);
    tk7test::SendPeerMouse (peer, at (to), {});
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    // Leaving the desktop destroys the peer, so `peer` and `at` must not be used after this line.
    f.grid->removeFromDesktop();
    ASSERT_TRUE (f.RunQueued());
    const auto shunt = f.UnitCell (0, 4);
    EXPECT_TRUE (shunt >= 1024 && shunt <= 1087) << "the empty cell holds a shunt on the unit, not " << shunt;
    EXPECT_EQ (f.UnitConnections(), (std::vector<std::string> { Cable (Cell (0, 3), Cell (0, 4)) }));
}

TEST (GridEditing, AJoinedPairRemovesItsCable)
{
    {
        GridUnitFixture f;
        // Bit r of the mask, the second argument of `Word`, is an input from row r of the column
        // before. Bit 0 on cell 18 (row 2, column 4) is therefore a cable from row 0 of column 3,
        // cell 12: the pair clicked below.
        f.SetLayout ({ { Cell (0, 3), Word (46) }, { Cell (2, 4), Word (62, 1u << 0) } });
        f.Refresh();
        ASSERT_EQ (f.grid->GetCables().size(), 1);
        ClickJacks (*f.grid, f.grid->GetJack (0, 3, false), f.grid->GetJack (2, 4, true));
        // Looked at before the queue runs, while a queued insert would still be active: taking a
        // cable away needs no shunt.
        EXPECT_FALSE (f.dm().opInsertBlock.active);
        ASSERT_TRUE (f.RunQueued());
        EXPECT_EQ (f.UnitConnections(), (std::vector<std::string> { Cable (12, 18, CableWord::disconnect) }));
        EXPECT_EQ (f.UnitInputs (2, 4), 0u) << "the cable is gone on the unit";
    }
}


TEST (GridEditing, MovePreviewShiftsTheLinesBetweenAndEmptiesTheTarget)
{
    // Column c holds effect id 100 + c in row 0; row r holds 200 + r in column 0.
    struct Case
    {
        // `index` is the dragged column or row, `distance` how many lines it moves. Mode 4 moves a
        // column left, 5 a column right, 6 a row up and 7 a row down.
        int index, mode, distance;
        std::vector<uint16_t> row0;    // columns 0-11 of row 0 after the preview
        std::vector<uint16_t> column0; // rows 0-3 of column 0
    };
    // Cell (0, 0) belongs to both lines and holds the row's id, so row 0 begins with 200 and not
    // 100.
    const std::vector<uint16_t> plainRow { 200, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111 };
    const std::vector<uint16_t> plainColumn { 200, 201, 202, 203 };
    // When column 5 moves left by 2, ids 103 and 104 shift right into columns 4 and 5, and column
    // 3 shows 0 as the gap for the dragged line, whose own id 105 is in no cell. Row 0 moved down
    // by 3 brings 201, 202 and 203 up one row, so row 0 shows 201 and then the empty rest of row
    // 1. In the last case 11 + 1 = 12 is past the last column, and the cells stay as they were.
    const std::vector<Case> cases = {
        { 0, 4, 0, plainRow, plainColumn },                                              // no distance: as it is
        { 5, 4, 2, { 200, 101, 102, 0, 103, 104, 106, 107, 108, 109, 110, 111 }, plainColumn }, // column 5 to 3
        { 2, 5, 3, { 200, 101, 103, 104, 105, 0, 106, 107, 108, 109, 110, 111 }, plainColumn }, // column 2 to 5
        { 3, 6, 2, plainRow, { 200, 0, 201, 202 } },                                     // row 3 to 1
        { 0, 7, 3, { 201, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 201, 202, 203, 0 } },    // row 0 to 3
        { 11, 5, 1, plainRow, plainColumn },                                             // target off the grid
    };
    for (const auto& c : cases)
    {
        GridFixture f;
        std::vector<std::pair<int, uint32_t>> layout;
        // Starts at 1 because the row loop below fills cell (0, 0). Column 1 gets no mask, so the
        // inputs begin at column 2, which makes ten cables for columns 2 to 11.
        for (int column = 1; column < 12; ++column)
            layout.push_back ({ Cell (0, column), Word ((uint32_t) (100 + column), column > 1 ? 1u : 0u) });
        for (int row = 0; row < 4; ++row)
            layout.push_back ({ Cell (row, 0), Word ((uint32_t) (200 + row)) });
        f.SetLayout (layout);
        f.Refresh();
        // There must be cables beforehand, or finding none after the preview would prove nothing.
        ASSERT_EQ (f.grid->GetCables().size(), 10);

        f.grid->ShowMovePreview (c.index, c.mode, c.distance);
        std::vector<uint16_t> row0, column0;
        for (int column = 0; column < 12; ++column)
            row0.push_back (f.CellAt (0, column).GetEffectId());
        for (int row = 0; row < 4; ++row)
            column0.push_back (f.CellAt (row, 0).GetEffectId());
        EXPECT_EQ (row0, c.row0) << "mode " << c.mode << " index " << c.index;
        EXPECT_EQ (column0, c.column0) << "mode " << c.mode << " index " << c.index;
        // This holds for the cases that shift nothing as well: the cables go even when the cells
        // stay.
        EXPECT_TRUE (f.grid->GetCables().isEmpty()) << "a preview shows no cables";
    }
}

TEST (GridEditing, SelectorDragsPerformTheLineMoveOrRebuild)
{
    struct Case
    {
        bool row;
        int home, target;
        std::vector<int> commands;
    };
    // The argument packs the move as mode * 4096 + distance * 256 + first cell of the line. Column
    // 5 to 2 is mode 4, distance 3, cell 20: 16384 + 768 + 20 = 17172. Row 3 to 1 is mode 6,
    // distance 2, cell 3: 24576 + 512 + 3 = 25091.
    const std::vector<Case> cases = {
        { false, 5, 2, { Cmd::WithArgument (Cmd::moveBlocks, 17172) } },
        { true, 3, 1, { Cmd::WithArgument (Cmd::moveBlocks, 25091) } },
        { false, 4, 4, {} }, // released on its own line
    };
    for (const auto& c : cases)
    {
        GridFixture f;
        // The host then records the commands without carrying them out, so what follows shows the
        // grid's own doing.
        f.host.performCommands = false;
        // Mask 2 is bit 1, one cable from row 1 of column 5 to row 1 of column 6. It has to vanish
        // during the drag and come back when the drag ends at home.
        f.SetLayout ({ { Cell (1, 5), Word (46) }, { Cell (1, 6), Word (62, 2) } });
        f.Refresh();
        f.CellAt (1, 5).setToggleState (true, juce::sendNotificationSync);
        auto* selector = c.row ? f.grid->GetRowSelector() : f.grid->GetColumnSelector();
        ASSERT_NE (selector, nullptr);
        auto* handle = selector->m_handles[c.home];

        f.grid->selectorDragStarted (handle);
        EXPECT_TRUE (f.grid->IsDragImageShown());
        EXPECT_TRUE (f.grid->GetCables().isEmpty());
        // One cell stands for the line: the one in row 0 for a column, the one in column 0 for a
        // row.
        EXPECT_TRUE (f.CellAt (c.row ? c.home : 0, c.row ? 0 : c.home).m_gridSelected);
        // Cell (0, 0) lies in none of the lines dragged here, so it shows the dimming of the
        // others.
        EXPECT_TRUE (f.CellAt (0, 0).m_dimmed);
        // No mouse moves here, so the target is written into the handle. It must be set before the
        // two calls that follow, as they work from it.
        handle->m_targetIndex = c.target;
        f.grid->selectorDragged (handle);
        if (c.target != c.home)
        {
            EXPECT_TRUE (f.CellAt (c.row ? c.target : 0, c.row ? 0 : c.target).m_gridHighlight);
        }
        f.grid->selectorDragEnded (handle);

        EXPECT_EQ (f.host.commands, c.commands);
        EXPECT_FALSE (f.grid->IsDragImageShown());
        EXPECT_FALSE (f.CellAt (0, 0).m_dimmed);
        // Without a move the unit has no new layout to report, so the grid must bring its cable
        // back by itself.
        if (c.commands.empty())
        {
            EXPECT_EQ (f.grid->GetCables().size(), 1) << "rebuilt from the applied layout";
        }
    }
}

TEST (GridEditing, MoveCommandQueuesMoveBlockWithCellModeAndDistance)
{
    GridUnitFixture f;
    f.SetLayout ({ { Cell (1, 5), Word (46) }, { Cell (0, 3), Word (62) }, { Cell (2, 1), Word (70) } });
    f.host.PerformCommand (Cmd::WithArgument (Cmd::moveBlocks, 17172)); // column 5 to column 2
    ASSERT_TRUE (f.dm().opMoveBlock.active);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.UnitCell (1, 2), 46u) << "column 5 is now column 2";
    // Column 5 takes over what column 4 held, which was nothing.
    EXPECT_EQ (f.UnitCell (1, 5), 0u);
    EXPECT_EQ (f.UnitCell (0, 4), 62u) << "the columns between shift one to the right";
    EXPECT_EQ (f.UnitCell (2, 1), 70u) << "the columns before stay";
}

TEST (GridEditing, KeysSelectDeleteAndAreLeftAlone)
{
    GridUnitFixture f;
    // Mask 2 joins row 1 of column 0 to row 1 of column 1; this is the cable removed near the end.
    f.SetLayout ({ { Cell (1, 0), Word (46) }, { Cell (1, 1), Word (62, 2) } });
    f.Refresh();
    using K = juce::KeyPress;

    // Arrows without a selection go to row 0, column 0; then they move and stop at the edges.
    EXPECT_TRUE (f.grid->keyPressed (K (K::rightKey)));
    // Starting off the grid, values left unset cannot pass for row 0, column 0.
    int row = -1, column = -1;
    ASSERT_TRUE (f.grid->GetSelectedCellPosition (row, column));
    EXPECT_EQ (std::make_pair (row, column), std::make_pair (0, 0));
    struct Step
    {
        int key, row, column;
    };
    // From (0, 0) left is stopped by the edge; down, right and up lead round to (0, 1), where the
    // second up is stopped at the top. A key stopped at an edge still counts as consumed.
    for (auto s : { Step { K::leftKey, 0, 0 }, Step { K::downKey, 1, 0 }, Step { K::rightKey, 1, 1 },
                    Step { K::upKey, 0, 1 }, Step { K::upKey, 0, 1 } })
    {
        EXPECT_TRUE (f.grid->keyPressed (K (s.key)));
        ASSERT_TRUE (f.grid->GetSelectedCellPosition (row, column));
        EXPECT_EQ (std::make_pair (row, column), std::make_pair (s.row, s.column)) << s.key;
    }
    // Delete on an empty cell is not consumed; modifiers and other keys are not either.
    EXPECT_FALSE (f.grid->keyPressed (K (K::deleteKey)));
    // Refused keys must not move the selection either: the plain down key further on has to go
    // from (0, 1) to the block at (1, 1).
    EXPECT_FALSE (f.grid->keyPressed (K (K::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (f.grid->keyPressed (K ('a')));
    // While the host reports a dialog, even a plain arrow key is refused.
    f.host.dialogVisible = true;
    EXPECT_FALSE (f.grid->keyPressed (K (K::downKey)));
    f.host.dialogVisible = false;

    // Backspace on a block queues Delete Block for its cell.
    EXPECT_TRUE (f.grid->keyPressed (K (K::downKey)));
    EXPECT_TRUE (f.grid->keyPressed (K (K::backspaceKey)));
    ASSERT_TRUE (f.dm().opDeleteBlock.active);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.UnitCell (1, 1), 0u) << "the selected block is deleted on the unit";
    EXPECT_EQ (f.UnitCell (1, 0), 46u);

    // Delete with no cell but a selected cable removes the cable.
    f.grid->ClearSelection();
    f.grid->GetCables()[0]->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (f.grid->keyPressed (K (K::deleteKey)));
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.UnitConnections(), (std::vector<std::string> { Cable (Cell (1, 0), Cell (1, 1), CableWord::disconnect) }));

    // Nothing selected at all: not consumed.
    f.grid->ClearSelection();
    EXPECT_FALSE (f.grid->keyPressed (K (K::deleteKey)));
}

TEST (GridEditing, KeyboardModeEscapeReturnsToThePreviousSelection)
{
    GridFixture f;
    f.SetLayout ({ { Cell (2, 3), Word (46) } });
    f.Refresh();
    f.CellAt (2, 3).setToggleState (true, juce::sendNotificationSync);
    // Drops what the selection above recorded, so the list holds what is opened from here on.
    f.host.editor.selected.clear();

    f.grid->EnterKeyboardMode();
    EXPECT_TRUE (f.grid->IsKeyboardMode());
    f.grid->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_TRUE (f.CellAt (2, 4).getToggleState());
    // The count of zeros equals the size when no entry is a block's id; an empty list passes too.
    EXPECT_EQ (std::count (f.host.editor.selected.begin(), f.host.editor.selected.end(), 0), (long) f.host.editor.selected.size())
        << "in keyboard mode a move opens no block";

    f.grid->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (f.grid->IsKeyboardMode());
    EXPECT_TRUE (f.CellAt (2, 3).getToggleState());
    // Escape brings back the cell and also opens its block again, which the moves in keyboard mode
    // did not do.
    EXPECT_EQ (f.host.editor.selected.back(), 46);
}

TEST (GridEditing, InsertDisconnectBypassAndTheAddBlockAlerts)
{
    GridUnitFixture f;
    // Mask 1 is row 0 of the column before, so (0, 0) feeds (0, 1), which feeds (1, 2). The middle
    // cell thus has a cable on both sides for Disconnect All.
    f.SetLayout ({ { Cell (0, 0), Word (46) }, { Cell (0, 1), Word (62, 1) }, { Cell (1, 2), Word (70, 1) } });
    {
        const juce::ScopedLock lock (f.dm().blockLock);
        // This record carries id 62, whose bypass state the double click is checked against
        // further on.
        f.dm().blocks[Cell (0, 1)].effectId = 62;
    }
    f.Refresh();

    // Insert needs a selection; it goes to the selected cell even when occupied.
    f.host.PerformCommand (Cmd::WithArgument (Cmd::insertBlock, 58));
    EXPECT_FALSE (f.dm().opInsertBlock.active);
    f.CellAt (0, 1).setToggleState (true, juce::sendNotificationSync);
    f.host.PerformCommand (Cmd::WithArgument (Cmd::insertBlock, 58));
    ASSERT_TRUE (f.dm().opInsertBlock.active);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.UnitCell (0, 1), 58u);

    // Disconnect All: feeders first, then the cells it feeds, all with action 2.
    f.host.PerformCommand (Cmd::disconnectAll);
    ASSERT_TRUE (f.dm().opBlockConnect.active);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.UnitConnections(), (std::vector<std::string> { Cable (Cell (0, 0), Cell (0, 1), CableWord::disconnect),
                                                                 Cable (Cell (0, 1), Cell (1, 2), CableWord::disconnect) }));

    // A double click on a cell performs Bypass/Engage on the selected block (toggle).
    f.unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); s.bypass[62] = 0; });
    f.CellAt (0, 1).setToggleState (true, juce::sendNotificationSync); // the double click's first click
    // The event names the cell as its component but is handed to the grid, which tells a cell from
    // its background that way.
    f.grid->mouseDoubleClick (Mouse (f.CellAt (0, 1)));
    EXPECT_EQ (f.host.commands.back(), Cmd::bypassEngage);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.unit.WithState ([] (tk7sim::UnitState& s) { return s.bypass[62]; }), 1u) << "the block's bypass toggled on the unit";
    EXPECT_EQ (f.unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog.size(); }), 1u) << "one toggle, nothing else";
    // On the background it performs nothing.
    const auto count = f.host.commands.size();
    f.grid->mouseDoubleClick (Mouse (*f.grid));
    EXPECT_EQ (f.host.commands.size(), count);

    struct Case
    {
        int code;
        const char* message;
    };
    // Codes 2 and 7 have a text of their own; code 5 must raise no alert.
    for (auto c : { Case { 2, "Unable to add block: The preset has no more room for this block type." },
                    Case { 7, "Unable to add block: Insufficient CPU %." }, Case { 5, nullptr } })
    {
        f.devices.dialogs.alerts.clear();
        // The event carries no error code, so the status has to be in place before it is sent.
        f.dm().insertErrorStatus = c.code;
        f.Event (DeviceEvent::insertBlockDone);
        if (c.message == nullptr)
        {
            EXPECT_TRUE (f.devices.dialogs.alerts.empty());
        }
        else
        {
            ASSERT_EQ (f.devices.dialogs.alerts.size(), 1u);
            EXPECT_EQ (f.devices.dialogs.alerts[0].title, "TK7-Raze");
            EXPECT_EQ (f.devices.dialogs.alerts[0].message, c.message);
        }
    }
}
