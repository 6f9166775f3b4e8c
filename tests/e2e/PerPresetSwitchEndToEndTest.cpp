// The per-preset switch editor in the running editor against the simulated
// unit on a pseudo-terminal: the switch-layout editor's override jump opens it
// on the overriding switch, it shows the unit's per-preset switch, and a ring
// colour chosen in it reaches the unit; the command closes it again.
#include "e2e/ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "device/FootControllerMap.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"

namespace
{
class PerPresetSwitchEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    void SetUp() override
    {
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.footController.Set (200, 960 + 0, 5);       // layout 1 switch 1 overridden by PP# 6
            s.footController.Set (200, 5, 3);             // PP# 6 taps scene 2
            s.footController.Set (200, 24 + 5, 0);
            s.footController.Set (200, 72 + 30, 2);
            return 0;
        });
        ApplicationEndToEnd::SetUp();
    }

    int32_t UnitValue (uint32_t param)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.Get (200, param); });
    }

    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }

    /** A press and release of the right button on a component, through its window. */
    void RightClick (juce::Component& c)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->globalToLocal (c.getScreenBounds().getCentre().toFloat());
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), juce::ModifierKeys() })
            tk7test::SendPeerMouse (*peer, at, mods);
    }
    bool Enabled (int id)
    {
        for (const auto& item : dialogs.menus.back())
            if (item.id == id)
                return item.enabled;
        return false;
    }
};
} // namespace

TEST_F (PerPresetSwitchEndToEnd, OverrideJumpOpensTheOverridingSwitch)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    ASSERT_NE (content.m_ppSwitchEditor, nullptr);
    ASSERT_TRUE (Target().Perform (2406));
    auto& layouts = *content.m_pbSwitchEditor;
    auto& perPreset = *content.m_ppSwitchEditor;
    // The switch-layout editor learns switch 1's override from the unit.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return layouts.m_switch == 0 && layouts.m_switches[0].presetOverride.current == 5; },
                                               20000));
    perPreset.SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    layouts.EditOverride();

    // The per-preset editor takes the stage on its Definitions page with PP# 6 selected.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return perPreset.isVisible() && perPreset.m_selected == 5; }, 20000));
    EXPECT_FALSE (layouts.isVisible());
    EXPECT_EQ (perPreset.m_page, PPSwitchEditor::PAGE_DEFINITIONS);
    EXPECT_TRUE (perPreset.m_footswitches[5]->getToggleState());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return perPreset.m_footswitches[5]->labelTap->getText() == "TAP: Scene, Select" && perPreset.m_tap.category.current == 3; },
        20000));
    EXPECT_EQ (perPreset.m_tapControls.category->m_paramId, 5);
    // The control bar lights the editor's button.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return content.m_controlUnit->btnPerPresetPb->getToggleState() && ! content.m_controlUnit->btnFootControl->getToggleState(); },
        5000));

    // A ring colour chosen for it reaches the unit.
    perPreset.m_swatches[FS_COLOR_GREEN - 1]->NotifyListeners (kNotifyActivated, true, 0);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return UnitValue (1069 + 5) == FS_COLOR_GREEN; }, 10000));

    ASSERT_TRUE (Target().Perform (2513));
    EXPECT_FALSE (perPreset.isVisible());
}

// Copy All Switches, and the editor closed before the unit has given them all:
// the copy still fills the clipboard, and Paste All Switches after the editor
// opened again writes them back to the unit.
TEST_F (PerPresetSwitchEndToEnd, CopyAllSwitchesEndingAfterTheEditorClosedFillsTheClipboard)
{
    ASSERT_TRUE (Connect());
    auto& perPreset = *Content().m_ppSwitchEditor;
    ASSERT_TRUE (Target().Perform (2513));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return perPreset.isVisible() && perPreset.m_footswitches[5]->isShowing(); }, 20000));

    dialogs.menuAnswers = { 4 };   // Copy All Switches
    RightClick (*perPreset.m_footswitches[5]);
    ASSERT_FALSE (dialogs.menus.empty());
    ASSERT_TRUE (Dm().opCopyPresetSwitch.active);
    ASSERT_TRUE (Target().Perform (2513));
    EXPECT_FALSE (perPreset.isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opCopyPresetSwitch.active; }, 120000));
    ASSERT_EQ (Dm().opCopyPresetSwitch.result, OPERATION_DONE);
    // Its done event reaches the listeners at the start of the next tick.
    const auto ended = Window().m_lastTickWallTime;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Window().m_lastTickWallTime != ended; }, 10000));

    // The unit's PP# 6 changes meanwhile; the paste puts the copied one back.
    unit.WithState ([] (tk7sim::UnitState& s) { s.footController.Set (200, 5, 1); return 0; });
    ASSERT_TRUE (Target().Perform (2513));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return perPreset.isVisible() && perPreset.m_footswitches[5]->isShowing(); }, 20000));
    dialogs.menuAnswers = { 5 };   // Paste All Switches
    RightClick (*perPreset.m_footswitches[5]);
    EXPECT_TRUE (Enabled (5)) << "Paste All Switches is off: the copy's switches never reached the clipboard";
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opPastePresetSwitch.active; }, 120000));
    EXPECT_EQ (Dm().opPastePresetSwitch.result, OPERATION_DONE);
    EXPECT_EQ (UnitValue (5), 3);
    EXPECT_EQ (UnitValue (24 + 5), 0);
    ASSERT_TRUE (Target().Perform (2513));
}
