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
#include "link/GenericRequest.h"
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

namespace
{
/** Pixels of the grid's field edge drawn in the keyboard mode's outline
    colour (a dashed yellow line over the field's black stroke). */
int OutlinePixels (GridUnitContent& grid)
{
    const auto image = grid.createComponentSnapshot (grid.getLocalBounds(), true, 1.0f);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 20; x < juce::jmin (1260, image.getWidth()); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            if (c.getRed() > c.getBlue() + 30 && c.getGreen() > c.getBlue() + 15 && c.getRed() >= c.getGreen())
                ++count;
        }
    return count;
}
} // namespace

TEST_F (GridEndToEnd, MoveFocusToGridDrivesTheGridFromTheKeyboardWithoutOpeningTheEditor)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid.fill (0);
        s.grid[Cell (0, 1)] = 58;
        s.grid[Cell (0, 2)] = 46;
        s.grid[Cell (1, 2)] = 62;
    });
    ASSERT_TRUE (Connect());
    auto* grid = Window().m_gridUnit;
    auto* editor = Window().m_effectEditor;
    ASSERT_NE (grid, nullptr);
    ASSERT_NE (editor, nullptr);
    auto* peer = Window().getPeer();
    ASSERT_NE (peer, nullptr);
    auto waitFor = [&] (std::function<bool()> done) { return tk7test::RunMessageLoopUntil (done, 20000); };
    auto press = [&] (const juce::KeyPress& key) {
        peer->handleKeyPress (key);
        ASSERT_TRUE (tk7test::DeliverPostedMessages (30000)); // the cells' clicks are posted
    };
    auto selected = [&] (int row, int column) { return grid->GetCell (row, column)->getToggleState(); };
    ASSERT_TRUE (waitFor ([&] { return grid->GetCell (1, 2)->GetEffectId() == 62 && grid->GetCell (0, 1)->isEnabled(); }));

    // The player works on the Amp, then moves the focus to the grid.
    grid->GetCell (0, 1)->setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (waitFor ([&] { return editor->m_effectId == 58; }));
    EXPECT_EQ (OutlinePixels (*grid), 0);
    press (juce::KeyPress ('g', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (grid->hasKeyboardFocus (true));
    EXPECT_TRUE (selected (0, 1)) << "the cell stays selected";
    EXPECT_GT (OutlinePixels (*grid), 40) << "the dashed outline shows";
    tk7test::SaveScreenshot (*grid, "grid-keyboard-mode");

    // Arrows move the selection; the editor does not follow.
    press (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_TRUE (selected (0, 2));
    press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_TRUE (selected (1, 2));
    EXPECT_FALSE (selected (0, 1));
    tk7test::RunMessageLoopUntil ([] { return false; }, 300);
    EXPECT_NE (editor->m_effectId, 46);
    EXPECT_NE (editor->m_effectId, 62);
    EXPECT_TRUE (grid->hasKeyboardFocus (true));

    // Return leaves keyboard mode and opens the cell the selection is on.
    press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitFor ([&] { return editor->m_effectId == 62; }));
    EXPECT_TRUE (selected (1, 2));
    EXPECT_EQ (OutlinePixels (*grid), 0);

    // Escape leaves it and gives back the cell selected when it began.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().operationQueue.isEmpty() && app->m_singletons.m_commandTarget->m_commandsEnabled; }, 60000));
    press (juce::KeyPress ('g', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_GT (OutlinePixels (*grid), 40);
    press (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_TRUE (selected (0, 2));
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (selected (1, 2));
    EXPECT_FALSE (selected (0, 2));
    EXPECT_EQ (OutlinePixels (*grid), 0);
    ASSERT_TRUE (waitFor ([&] { return editor->m_effectId == 62; }));
}

TEST_F (GridEndToEnd, AStatusReplyLostOrRefusedLeavesTheGridAsItWas)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid.fill (0);
        s.grid[Cell (1, 0)] = 46;
        s.grid[Cell (1, 1)] = 0x00020000 | 58;
        s.grid[Cell (1, 2)] = 0x00020000 | 62;
    });
    ASSERT_TRUE (Connect());
    auto* grid = Window().m_gridUnit;
    ASSERT_NE (grid, nullptr);
    auto cells = [&] {
        std::vector<int> ids;
        for (int i = 0; i < 48; ++i)
            ids.push_back (grid->GetCell (i % 4, i / 4)->GetEffectId());
        return ids;
    };
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return grid->GetCell (1, 2)->GetEffectId() == 62 && grid->GetCables().size() == 2; }, 20000));
    const auto shown = cells();

    struct Fault
    {
        const char* what;
        int count;
        void (*set) (tk7sim::UnitState&, int);
    };
    for (auto fault : { Fault { "refused", 3, [] (tk7sim::UnitState& s, int n) { s.failNext[GENERIC_GET_STATUS] = n; } },
                        Fault { "never answered", 2, [] (tk7sim::UnitState& s, int n) { s.silentNext[GENERIC_GET_STATUS] = n; } } })
    {
        SCOPED_TRACE (fault.what);
        const int asked = unit.ReceivedGenericCount (GENERIC_GET_STATUS);
        unit.WithState ([&] (tk7sim::UnitState& s) { fault.set (s, fault.count); });
        // Every tick until the unit answered the status again, twice: the
        // grid never shows anything else.
        int changes = 0, cableLosses = 0;
        ASSERT_TRUE (tk7test::RunMessageLoopUntil (
            [&] {
                changes += cells() != shown ? 1 : 0;
                cableLosses += grid->GetCables().size() != 2 ? 1 : 0;
                return unit.ReceivedGenericCount (GENERIC_GET_STATUS) >= asked + fault.count + 2;
            },
            60000));
        EXPECT_EQ (changes, 0);
        EXPECT_EQ (cableLosses, 0);
        EXPECT_EQ (cells(), shown);
    }
}
