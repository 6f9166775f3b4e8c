// The routing grid in the running editor against the simulated unit on a
// pseudo-terminal with the real heartbeat: every edit reaches the unit and
// comes back by polling as the new layout.
#include "ApplicationFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/GridUnitContent.h"
#include "link/MidiProcessing.h"
#include "model/EffectTypes.h"
#include "sim/PtyUnit.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "widgets/CommandIds.h"

#include <gtest/gtest.h>

#include <cstdlib>

class GridEndToEnd : public tk7test::ApplicationEndToEnd
{
};

namespace
{
constexpr int Cell (int row, int column)
{
    return column * 4 + row;
}
} // namespace

TEST_F (GridEndToEnd, EditsReachTheUnitAndReturnAsTheNewLayout)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid.fill (0);
        s.grid[Cell (1, 0)] = 46;
        s.grid[Cell (1, 2)] = 62;
    });
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    // Without a definitions cache the first connection reads every definition first; edits wait behind it.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active; },
        240000));
    auto* grid = Window().m_gridUnit;
    ASSERT_NE (grid, nullptr);
    auto cellId = [&] (int row, int column) { return grid->GetCell (row, column)->GetEffectId(); };
    auto waitFor = [&] (std::function<bool()> done) { return tk7test::RunMessageLoopUntil (done, 20000); };
    ASSERT_TRUE (waitFor ([&] { return cellId (1, 2) == 62 && grid->GetCell (1, 2)->isEnabled(); }));

    // A cable across the empty cell: the unit gets a shunt there and two cables.
    grid->GetJack (1, 0, false)->setToggleState (true, juce::sendNotificationSync);
    grid->GetJack (1, 2, true)->setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (waitFor ([&] { return grid->GetCables().size() == 2; }));
    EXPECT_GE (cellId (1, 1), 1024);
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.grid[Cell (1, 1)] >> 16, 2u);
        EXPECT_EQ (s.grid[Cell (1, 2)] >> 16, 2u);
    });

    // Removing one cable (a double click) leaves the other.
    ASSERT_TRUE (waitFor ([&] { return grid->GetCell (1, 1)->isEnabled(); }));
    grid->SendCableRemoval (grid->GetCables()[1]);
    ASSERT_TRUE (waitFor ([&] { return grid->GetCables().size() == 1; }));

    // A block dropped onto an empty cell of its row shifts there.
    ASSERT_TRUE (waitFor ([&] { return grid->GetCell (1, 0)->isEnabled(); }));
    juce::DragAndDropTarget::SourceDetails drag ("Grid Block", grid->GetCell (1, 0), {});
    grid->GetCell (1, 5)->itemDropped (drag);
    ASSERT_TRUE (waitFor ([&] { return cellId (1, 5) == 46; }));
    ASSERT_TRUE (waitFor ([&] { return grid->GetCell (1, 5)->getToggleState(); })) << "selected in its new place";

    // Bypass by double click, then delete with the key.
    grid->mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                              grid->GetCell (1, 5), grid->GetCell (1, 5), juce::Time::getCurrentTime(),
                                              {}, juce::Time::getCurrentTime(), 2, false));
    ASSERT_TRUE (waitFor ([&] { return ! grid->GetCell (1, 5)->IsEngaged(); }));
    ASSERT_TRUE (waitFor ([&] { return grid->GetCell (1, 5)->isEnabled(); }));
    grid->GetCell (1, 5)->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (grid->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    ASSERT_TRUE (waitFor ([&] { return cellId (1, 5) == 0; }));

    // A whole row moves down two rows with the selector's command.
    ASSERT_TRUE (waitFor ([&] { return grid->GetCell (1, 0)->isEnabled(); }));
    const int parameter = 1 | (2 << 8) | (1 << 12) | (1 << 13) | (1 << 14);
    EXPECT_TRUE (app->m_singletons.m_commandTarget->Perform (Cmd::WithArgument (Cmd::moveBlocks, parameter)));
    ASSERT_TRUE (waitFor ([&] { return cellId (3, 0) >= 1024 && cellId (3, 1) == 62 && cellId (1, 1) == 0; }));
    tk7test::SaveScreenshot (*grid, "grid_end_to_end");

    // Inserts the unit refuses show their alert, with either code.
    struct Refusal
    {
        bool cpu;
        const char* message;
    };
    for (auto r : { Refusal { false, "Unable to add block: The preset has no more room for this block type." },
                    Refusal { true, "Unable to add block: Insufficient CPU %." } })
    {
        unit.WithState ([&] (tk7sim::UnitState& s) {
            const auto type = (uint32_t) EffectIdToTypeIndex (70);
            s.gridEdits.unavailableTypes.clear();
            s.gridEdits.cpuLimitedTypes.clear();
            (r.cpu ? s.gridEdits.cpuLimitedTypes : s.gridEdits.unavailableTypes).insert (type);
        });
        dialogs.alerts.clear();
        ASSERT_TRUE (waitFor ([&] { return grid->GetCell (0, 6)->isEnabled(); }));
        grid->GetCell (0, 6)->setToggleState (true, juce::sendNotificationSync);
        app->m_singletons.m_commandTarget->InsertBlock (70);
        ASSERT_TRUE (waitFor ([&] { return ! dialogs.alerts.empty(); })) << r.message;
        EXPECT_EQ (dialogs.alerts[0].message, r.message);
        EXPECT_EQ (cellId (0, 6), 0);
    }
}
