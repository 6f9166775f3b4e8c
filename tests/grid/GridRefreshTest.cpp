// The grid shows what the unit reports: rebuilds on changed words or preset,
// re-selects on a scene change, waits during a selector drag, follows the
// Option key and the device events, and empties itself when the unit goes.
#include "device/DeviceEvents.h"
#include "grid/GridTestSupport.h"
#include "widgets/CommandIds.h"

using namespace gridtest;
namespace E = DeviceEvent;

TEST (GridRefresh, AnEmptyCellWithAMaskShowsItsCablesAndRecordsFollowTheUnit)
{
    GridFixture f;
    // Word (0, 3) has effect id 0, an empty cell, but mask 3 sets bits 0 and 1: inputs from rows 0
    // and 1 of column 4. One source is a block, the other a shunt with id 1030.
    f.SetLayout ({ { Cell (0, 4), Word (46) }, { Cell (1, 4), Word (1030) }, { Cell (2, 5), Word (0, 3) } });
    f.Refresh();
    EXPECT_EQ (f.CellAt (2, 5).GetEffectId(), 0);
    ASSERT_EQ (f.grid->GetCables().size(), 2);
    EXPECT_EQ (f.grid->GetCables()[0]->m_fromRow, 0);
    EXPECT_EQ (f.grid->GetCables()[1]->m_fromRow, 1);
    for (auto* cable : f.grid->GetCables())
    {
        EXPECT_EQ (cable->m_fromColumn, 4);
        EXPECT_EQ (std::make_pair (cable->m_toRow, cable->m_toColumn), std::make_pair (2, 5));
    }
    EXPECT_EQ (f.CellAt (1, 4).GetEffectId(), 1030);
    EXPECT_TRUE (f.CellAt (0, 4).m_acceptsFileDrops);
}

TEST (GridRefresh, OnlyAChangedLayoutRebuildsAndASceneChangeOnlyReselects)
{
    GridFixture f;
    f.SetLayout ({ { Cell (0, 0), Word (46) }, { Cell (0, 1), Word (62, 1) } });
    f.Refresh();
    // The object's address shows whether the grid was rebuilt, as a rebuild makes new cables. It
    // must not be null, since two null pointers would compare equal below.
    auto* firstCable = f.grid->GetCables().getFirst();
    ASSERT_NE (firstCable, nullptr);

    // Unchanged: the same cable object stays.
    f.Refresh();
    EXPECT_EQ (f.grid->GetCables().getFirst(), firstCable);

    // Scene only: the pending block is selected, no rebuild.
    f.grid->SelectBlock (62, true);
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        // The scene changes while the cells keep their words, so the cable object has to survive
        // the refresh.
        f.dm().status.scene = 3;
    }
    f.Refresh();
    EXPECT_EQ (f.grid->GetCables().getFirst(), firstCable);
    EXPECT_TRUE (f.CellAt (0, 1).getToggleState());
    EXPECT_EQ (f.host.editor.selected.back(), 62);

    // A changed word rebuilds and then re-selects the pending cell.
    f.grid->SelectCell (0, 0, true);
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        // The same id without its mask: the input from row 0 is gone, and with it the grid's one
        // cable.
        f.dm().status.cells[Cell (0, 1)] = Word (62);
    }
    f.Refresh();
    EXPECT_TRUE (f.grid->GetCables().isEmpty());
    EXPECT_TRUE (f.CellAt (0, 0).getToggleState());

    // A changed preset number rebuilds too.
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        f.dm().status.cells[Cell (0, 1)] = Word (62, 1);
        f.dm().status.presetNumber = 9;
    }
    f.Refresh();
    EXPECT_EQ (f.grid->GetCables().size(), 1);
}

TEST (GridRefresh, ABlockRecordChangedAfterQuietTicksStillReachesItsCell)
{
    GridFixture f;
    f.SetLayout ({ { Cell (0, 0), Word (46) }, { Cell (1, 2), Word (62) } });
    f.grid->SetConnected (true);
    f.Refresh();
    f.Refresh(); // nothing changed
    ASSERT_TRUE (f.CellAt (0, 0).IsEngaged());

    // The unit bypasses one block and moves the other to channel C.
    {
        const juce::ScopedLock lock (f.dm().blockLock);
        // The status words stay as they are and just the block records change, so no rebuild
        // carries them to the cells; the refresh has to follow the records on their own.
        f.dm().blocks[Cell (0, 0)].bypass = 1;
        f.dm().blocks[Cell (1, 2)].channelCount = 4;
        // Channels count from 0, so C is 2.
        f.dm().blocks[Cell (1, 2)].channel = 2;
    }
    f.Refresh();
    EXPECT_FALSE (f.CellAt (0, 0).IsEngaged());
    EXPECT_EQ (f.CellAt (1, 2).GetBlockRecord().channel, 2);
    EXPECT_TRUE (f.CellAt (1, 2).IsEngaged());

    // Gone and back with the same records: the emptied cells take them again.
    f.dm().SetConnectedFlag (false);
    // Disconnecting puts the cells' records back to channel 0, while those in `dm()` keep their
    // values. After the return they equal the ones seen last, so comparing with those alone would
    // leave the cells without them.
    f.grid->SetConnected (false);
    ASSERT_EQ (f.CellAt (1, 2).GetBlockRecord().channel, 0);
    f.dm().SetConnectedFlag (true);
    f.grid->SetConnected (true);
    f.Refresh();
    EXPECT_EQ (f.CellAt (1, 2).GetBlockRecord().channel, 2);
    EXPECT_FALSE (f.CellAt (0, 0).IsEngaged());
    EXPECT_TRUE (f.CellAt (0, 0).m_acceptsFileDrops);
}

TEST (GridRefresh, DuringASelectorDragTheStatusWaitsForTheNextRefresh)
{
    GridFixture f;
    f.SetLayout ({ { Cell (0, 0), Word (46) } });
    f.Refresh();
    auto* handle = f.grid->GetColumnSelector()->m_handles[0];
    f.grid->selectorDragStarted (handle);
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        // The status changes in the middle of the drag; the refresh below must leave cell (3, 3)
        // empty, or the layout would change under the preview.
        f.dm().status.cells[Cell (3, 3)] = Word (70);
    }
    f.Refresh();
    EXPECT_EQ (f.CellAt (3, 3).GetEffectId(), 0);
    // No move is carried out at the end of the drag, so the id 70 found below comes from the
    // status that was waiting.
    f.host.performCommands = false;
    f.grid->selectorDragEnded (handle);
    f.Refresh();
    EXPECT_EQ (f.CellAt (3, 3).GetEffectId(), 70);
}

TEST (GridRefresh, OptionShowsTheOppositeDisplayUnlessOtherModifiersAreHeld)
{
    GridFixture f;
    f.SetLayout ({ { Cell (0, 0), Word (46) } });
    using M = juce::ModifierKeys;
    struct Case
    {
        bool infoOn;
        int mods;
        int mode;
    };
    // Option flips the display: 0 becomes 2 with block information off, and 2 becomes 0 with it
    // on. With Command or Shift held as well it has no effect, so the mode stays 0.
    for (auto c : { Case { false, 0, 0 }, Case { false, M::altModifier, 2 }, Case { true, 0, 2 },
                    Case { true, M::altModifier, 0 }, Case { false, M::altModifier | M::commandModifier, 0 },
                    Case { false, M::altModifier | M::shiftModifier, 0 } })
    {
        // The command toggles, and the cases share one fixture, so it runs just where the state
        // differs: before the third and the fifth case.
        if (f.grid->IsShowingBlockInfo() != c.infoOn)
            f.host.PerformCommand (Cmd::blockInformation);
        f.Refresh (M (c.mods));
        EXPECT_EQ (f.CellAt (0, 0).GetDisplayMode(), c.mode) << c.infoOn << " " << c.mods;
        // Every cell follows, the empty ones too, after the quiet ticks of the case before.
        EXPECT_EQ (f.CellAt (3, 11).GetDisplayMode(), c.mode) << c.infoOn << " " << c.mods;
        // A second refresh with the same modifiers is a tick without change, so the next case has
        // to get its mode through after a quiet one.
        f.Refresh (M (c.mods));
    }
}

TEST (GridRefresh, DeviceEventsEnableDisableAndInvalidate)
{
    struct Case
    {
        int code;
        bool enabledAfter;
        bool layoutValidAfter;
        bool selectionKept;
    };
    // The three results are independent of each other. The end of a move enables the cells but
    // makes the layout invalid and drops the selection; the end of a connect drops the selection
    // and keeps the layout valid; an abort makes the layout invalid and keeps the selection.
    const std::vector<Case> cases = {
        { E::insertBlockStarted, false, true, true }, { E::moveBlockStarted, false, true, true },
        { E::changePresetStarted, false, true, true }, { E::deleteBlockDone, true, true, true },
        { E::queryAllParamDefinitionsDone, true, true, true },
        { E::queryAllParamDefinitionsStarted, false, true, false }, { E::moveBlockDone, true, false, false },
        { E::blockConnectStarted, false, true, true }, { E::blockConnectDone, true, true, false },
        { E::operationAborted, true, false, true }, { E::deviceInUse, false, true, true },
        { E::bypassStarted, false, true, true },
    };
    for (const auto& c : cases)
    {
        // Several codes change the layout's validity or the selection, so each code gets a fixture
        // of its own.
        GridFixture f;
        f.SetLayout ({ { Cell (0, 0), Word (46) } });
        f.Refresh();
        f.CellAt (0, 0).setToggleState (true, juce::sendNotificationSync);
        // From a disabled start, enabled cells afterwards prove that the event itself enabled
        // them.
        f.grid->SetGridEnabled (false); // codes that do nothing leave it disabled
        f.Event (c.code);
        EXPECT_EQ (f.CellAt (0, 0).isEnabled(), c.enabledAfter) << c.code;
        EXPECT_EQ (f.grid->GetColumnSelector()->isEnabled(), c.enabledAfter) << c.code;
        EXPECT_EQ (f.grid->IsLayoutValid(), c.layoutValidAfter) << c.code;
        EXPECT_EQ (f.CellAt (0, 0).getToggleState(), c.selectionKept) << c.code;
        EXPECT_TRUE (f.grid->isEnabled()) << "the grid itself stays enabled";
    }
}

TEST (GridRefresh, BlockConnectRemembersTheSelectedCellForTheRebuild)
{
    GridFixture f;
    f.SetLayout ({ { Cell (2, 2), Word (46) } });
    f.Refresh();
    f.CellAt (2, 2).setToggleState (true, juce::sendNotificationSync);
    f.Event (DeviceEvent::blockConnectStarted);
    f.Event (DeviceEvent::blockConnectDone);
    // The end of the connect drops the selection at once; the cell is selected again when the
    // changed layout has been rebuilt.
    EXPECT_FALSE (f.CellAt (2, 2).getToggleState());
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        // A changed word is what makes the next refresh rebuild. Bit 2 stands for row 2 of column
        // 2, so the new shunt is fed by the cell that was selected.
        f.dm().status.cells[Cell (3, 3)] = Word (1024, 1u << 2);
    }
    f.Refresh();
    EXPECT_TRUE (f.CellAt (2, 2).getToggleState());
}

TEST (GridRefresh, LosingTheUnitEmptiesAndDisablesTheGrid)
{
    GridFixture f;
    f.SetLayout ({ { Cell (0, 0), Word (46) }, { Cell (0, 1), Word (62, 1) } });
    // The grid is told of the connection first, so that the later loss is a real change of state.
    f.grid->SetConnected (true);
    f.Refresh();
    // Block information and a selection are switched on so that the checks below can see both
    // reset.
    f.host.PerformCommand (Cmd::blockInformation);
    f.CellAt (0, 1).setToggleState (true, juce::sendNotificationSync);

    f.dm().SetConnectedFlag (false);
    f.grid->SetConnected (false);
    EXPECT_TRUE (f.grid->GetCables().isEmpty());
    EXPECT_FALSE (f.CellAt (0, 1).getToggleState());
    EXPECT_EQ (f.CellAt (0, 1).GetEffectId(), 0);
    EXPECT_FALSE (f.CellAt (0, 1).m_acceptsFileDrops);
    EXPECT_FALSE (f.CellAt (0, 1).isEnabled());
    EXPECT_FALSE (f.grid->IsShowingBlockInfo());
    EXPECT_FALSE (f.grid->IsLayoutValid());

    // The pause notice re-enables the grid once communication runs again.
    f.host.pauseNotice = 1;
    f.pauseBroadcaster.sendSynchronousChangeMessage();
    EXPECT_TRUE (f.CellAt (0, 1).isEnabled());
}

TEST (GridRefresh, ADoubleClickedCableIsRemovedOnceAndAQuietOneIsLeftAlone)
{
    GridUnitFixture f;
    f.SetLayout ({ { Cell (0, 0), Word (46) }, { Cell (0, 1), Word (62, 1) } });
    f.Refresh();
    auto* cable = f.grid->GetCables()[0];
    // A change message from a cable in state 0 asks for nothing, so no operation may be queued.
    cable->sendSynchronousChangeMessage(); // state 0
    EXPECT_FALSE (f.dm().opBlockConnect.active);

    const auto mid = cable->getLocalBounds().getCentre().toFloat();
    // The last argument is the click count. One click changes the selection but leaves the cable
    // state at 0, so it cannot remove anything.
    cable->mouseDown (Mouse (*cable, mid, 1));
    EXPECT_TRUE (cable->getToggleState()) << "a single click selects the cable";
    EXPECT_EQ (cable->GetCableState(), 0);
    // A click count of 2 brings the cable to state 1, the state in which its change message leads
    // to the removal.
    cable->mouseDown (Mouse (*cable, mid, 2));
    EXPECT_EQ (cable->GetCableState(), 1);
    // The change message is still pending after `mouseDown`. Delivering it here queues the
    // operation before the next check looks for it.
    cable->dispatchPendingMessages();
    ASSERT_TRUE (f.dm().opBlockConnect.active);
    ASSERT_TRUE (f.RunQueued());
    // The whole list is compared, so a second disconnect for the same double click would fail
    // here.
    EXPECT_EQ (f.UnitConnections(), (std::vector<std::string> { Cable (Cell (0, 0), Cell (0, 1), 2) })) << "one disconnect";
    // The mask of the cell was 1, the input from row 0; with that bit cleared it is 0.
    EXPECT_EQ (f.UnitInputs (0, 1), 0u);
}
