// The switch-layout editor in the running editor against the simulated unit
// on a pseudo-terminal: it opens through its command and shows the unit's
// layout, a function chosen in it reaches the unit, all layouts go to a file,
// are cleared and come back from it, and a dragged switch swaps on the unit.
#include "e2e/ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "device/FootControllerIds.h"
#include "device/FootControllerMap.h"
#include "link/GenericRequest.h"
#include "link/MidiProcessing.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "widgets/ORNPaintedButton.h"

#include <tuple>

namespace
{
class SwitchLayoutEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    void SetUp() override
    {
        Seed (0, 0, 4, 0, 9);  // Bypass Drive 1
        Seed (0, 1, 3, 0, 2);  // Scene 2
        Seed (4, 7, 5, 1, 0);  // layout 5: Tap Tempo
        ApplicationEndToEnd::SetUp();
    }

    void Seed (int layout, int sw, int category, int function, int value1)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) {
            PB_FUNCTION_MAP map;
            GetLayoutSwitchMap (layout, sw, false, map);
            s.footController.Set (199, (uint32_t) map.category, category);
            s.footController.Set (199, (uint32_t) map.function, function);
            s.footController.Set (199, (uint32_t) map.valueStart, value1);
            return 0;
        });
    }

    int32_t UnitValue (uint32_t param)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.Get (199, param); });
    }

    int32_t UnitEzMode()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) {
            return s.footController.extras[{ kFootControllerEffectId, (uint32_t) PB_PARAM_EZ_MODE }];
        });
    }

    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }

    bool Idle (PresetStateMachine& op, int limitMs = 120000)
    {
        return tk7test::RunMessageLoopUntil ([&] { return ! op.active; }, limitMs);
    }
};
} // namespace

TEST_F (SwitchLayoutEndToEnd, EditExportClearImportAndSwap)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    ASSERT_NE (content.m_pbSwitchEditor, nullptr);
    ASSERT_TRUE (Target().Perform (2406));
    auto& editor = *content.m_pbSwitchEditor;
    ASSERT_TRUE (editor.isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            auto* s0 = editor.FindFootswitch (0);
            auto* s1 = editor.FindFootswitch (1);
            return s0 != nullptr && s0->labelTap->getText() == "Drive 1" && s1->labelTap->getText() == "Scene 2";
        },
        20000));

    // A function chosen in the drop-down reaches the unit: Chan Select.
    editor.FindFootswitch (0)->setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.m_tapControls.function->m_items.size() == 4; }, 20000));
    auto& function = *editor.m_tapControls.function;
    function.m_chosenIndex = 1;
    editor.SendDropDownValue (&function);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return UnitValue (108) == 1; }, 10000));

    // Export all layouts, clear them all, import them back.
    juce::TemporaryFile file (".pblayout");
    dialogs.saveAnswers.push_back (file.getFile());
    dialogs.menuAnswers.push_back (8);
    editor.ShowLayoutMenu();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! editor.m_exportPending && file.getFile().existsAsFile(); },
                                               180000));
    PbLayoutFile::CONTENT exported;
    ASSERT_EQ (PbLayoutFile::Read (file.getFile(), exported), juce::String());
    ASSERT_EQ (exported.layouts.GetCount(), 9);
    EXPECT_EQ (exported.layouts.Get (4)->switches[7].tap.category, 5);

    dialogs.menuAnswers.push_back (4);
    editor.ShowLayoutMenu();
    ASSERT_TRUE (Idle (Dm().opClearLayout));
    EXPECT_EQ (UnitValue (0), 0);
    EXPECT_EQ (UnitValue (12 * 4 + 7), 0);

    dialogs.openAnswers.push_back (file.getFile());
    dialogs.menuAnswers.push_back (7);
    editor.ShowLayoutMenu();
    ASSERT_TRUE (Dm().opPasteLayout.active) << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    ASSERT_TRUE (Idle (Dm().opPasteLayout, 180000));
    EXPECT_EQ (UnitValue (0), 4);
    EXPECT_EQ (UnitValue (108), 1);
    EXPECT_EQ (UnitValue (12 * 4 + 7), 5);

    // Dragging switch 1 onto switch 2 swaps them on the unit.
    editor.footswitchDropped (editor.FindFootswitch (0), editor.FindFootswitch (1), DROP_SWAP);
    ASSERT_TRUE (Idle (Dm().opSwapSwitch));
    EXPECT_EQ (UnitValue (0), 3);
    EXPECT_EQ (UnitValue (1), 4);

    ASSERT_TRUE (Target().Perform (2406));
    EXPECT_FALSE (editor.isVisible());
}

// A layout whose name the unit does not give is left out of an export of every
// layout: the copy still ends, the file holds the eight layouts read, and the
// next plain Copy Layout fills the editor's clipboard without a second export.
TEST_F (SwitchLayoutEndToEnd, AnExportWithAnUnreadNameWritesTheOthersAndTheNextCopyIsACopy)
{
    ASSERT_TRUE (Connect());
    ASSERT_TRUE (Target().Perform (2406));
    auto& editor = *Content().m_pbSwitchEditor;
    ASSERT_TRUE (editor.isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.m_layout == 0; }, 20000));
    const auto nameOfFourth = std::make_tuple (26u, (uint32_t) kFootControllerEffectId, (uint32_t) GetLayoutNameParamId (3));
    unit.WithState ([&] (tk7sim::UnitState& s) { return s.silentParam[nameOfFourth] = -1; });

    juce::TemporaryFile file (".pblayout");
    dialogs.saveAnswers.push_back (file.getFile());
    dialogs.menuAnswers.push_back (8); // Export All Layouts...
    editor.btnLayoutEditMenu->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return ! dialogs.saveChoosers.empty() && ! editor.m_exportPending && ! Dm().opCopyLayout.active; }, 180000));
    EXPECT_EQ (Dm().opCopyLayout.result, OPERATION_DONE);
    for (auto& alert : dialogs.alerts)
        ADD_FAILURE() << alert.message;
    dialogs.alerts.clear();
    PbLayoutFile::CONTENT exported;
    ASSERT_EQ (PbLayoutFile::Read (file.getFile(), exported), juce::String());
    ASSERT_EQ (exported.layouts.GetCount(), 8);
    EXPECT_EQ (exported.layouts.Get (0)->switches[0].tap.category, 4);
    EXPECT_EQ (exported.layouts.Get (3)->switches[7].tap.category, 5); // the fifth layout, one place up

    // The shown layout's own name unread: its export has nothing to write and says so.
    const auto nameOfFirst = std::make_tuple (26u, (uint32_t) kFootControllerEffectId, (uint32_t) GetLayoutNameParamId (0));
    unit.WithState ([&] (tk7sim::UnitState& s) { return s.silentParam[nameOfFirst] = -1; });
    dialogs.menuAnswers.push_back (6); // Export Layout...
    editor.btnLayoutEditMenu->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.alerts.empty(); }, 60000));
    EXPECT_EQ (dialogs.alerts[0].message, "Layout clipboard has no data.");
    EXPECT_FALSE (editor.m_exportPending);
    EXPECT_EQ (dialogs.saveChoosers.size(), 1u);

    unit.WithState ([&] (tk7sim::UnitState& s) { return s.silentParam.clear(); });
    dialogs.menuAnswers.push_back (1); // Copy Layout
    editor.btnLayoutEditMenu->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.m_layoutClipboard.valid; }, 60000));
    EXPECT_FALSE (editor.m_exportPending);
    EXPECT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (editor.m_layoutClipboard.switches[0].tap.category, 4);
    EXPECT_EQ (editor.m_layoutClipboard.switches[1].tap.category, 3);
}

TEST_F (SwitchLayoutEndToEnd, AControlSwitchMidiEditReachesTheUnit)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    ASSERT_TRUE (Target().Perform (2406));
    auto& editor = *content.m_pbSwitchEditor;
    ASSERT_NE (editor.btnCsMidi, nullptr);
    editor.btnCsMidi->NotifyListeners (kNotifyActivated, true, 0);
    ASSERT_NE (content.m_pbCsMidi, nullptr);
    auto& dialog = *content.m_pbCsMidi;
    ASSERT_TRUE (dialog.isVisible());
    // The unit's lists fill the drop-downs and its edit number arrives on the next refresh.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return dialog.ddEnable->m_items.size() == 2 && dialog.ddControlSwitch->m_valueRefresh.replyCount > 0; }, 20000));
    // "Enable" chosen in its menu: the second entry.
    dialogs.menuAnswers.push_back (2);
    dialog.ddEnable->ShowPopup();
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return unit.WithState ([] (tk7sim::UnitState& s) { return s.parameters[{ 1u, 6979u }]; }) == 1.0f; }, 10000));
    content.HideAllDialogs (false, false);
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (SwitchLayoutEndToEnd, QuittingClosesTheEditorFirstWhichTurnsEzModeOffOnTheUnit)
{
    // The unit's EZ mode is on: the editor follows it when it opens.
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.footController.extras[{ kFootControllerEffectId, (uint32_t) PB_PARAM_EZ_MODE }] = 1;
        return 0;
    });
    ASSERT_TRUE (Connect());
    ASSERT_TRUE (Target().Perform (2406));
    auto& editor = *Content().m_pbSwitchEditor;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.btnEZMode != nullptr && editor.btnEZMode->getToggleState(); }, 20000));

    // The quit the window's close button asks for closes the editor first; its
    // write of EZ mode off reaches the unit before communication is put to rest.
    bool editorShownAtQuit = true;
    int32_t ezModeAtQuit = -1;
    app->m_quitAction = [&] {
        quitRequested = true;
        editorShownAtQuit = editor.isVisible();
        ezModeAtQuit = UnitEzMode();
    };
    // The unit is slow to answer: a request is in flight, and the editor's
    // write has to wait its turn behind it.
    endpoint->HoldReplies (true);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return endpoint->HeldReplyCount() > 0; }, 5000));
    Window().closeButtonPressed();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (quitRequested) << "the quit waits for the write";
    EXPECT_FALSE (Window().m_transport->IsCommPaused());
    endpoint->HoldReplies (false);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return quitRequested; }, 10000));
    EXPECT_FALSE (editorShownAtQuit);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (ezModeAtQuit, 0) << "the unit had EZ mode off before the quit";
    EXPECT_TRUE (Window().m_transport->IsCommPaused());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return UnitEzMode() == 0; }, 10000)) << "EZ mode was left on";
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

// "Show Edits On" acts on a press alone: Tab onto its buttons writes no follow
// target to the unit, and a press writes each target of the buttons on once.
TEST_F (SwitchLayoutEndToEnd, ShowEditsOnWritesItsFollowTargetsOnAPressOnly)
{
    ASSERT_TRUE (Connect());
    ASSERT_TRUE (Target().Perform (2406));
    auto& editor = *Content().m_pbSwitchEditor;
    for (size_t d = 0; d < 3; ++d)
        ASSERT_NE (editor.btnShowEdits[d], nullptr);
    auto& tk7 = *editor.btnShowEdits[0];
    auto& pb1 = *editor.btnShowEdits[1];
    auto& pb2 = *editor.btnShowEdits[2];
    int16_t viewBase = 0;
    const bool views = Dm().GetFootControllerParamId (viewBase);
    const auto isTarget = [&] (uint32_t p) {
        return (p >= PB_PARAM_CUR_LAYOUT_PB1 && p < PB_PARAM_CUR_LAYOUT_PB1 + 4)
               || (views && p >= (uint32_t) viewBase && p < (uint32_t) viewBase + 4);
    };
    const auto targetWrites = [&] {
        return unit.WithState ([&] (tk7sim::UnitState& s) {
            std::vector<uint32_t> out;
            for (const auto& g : s.genericLog)
                if (g.subFunction == GENERIC_SET_PARAM && g.effect == kFootControllerEffectId && isTarget (g.parameter))
                    out.push_back (g.parameter);
            return out;
        });
    };
    unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; return 0; });
    // The first opening follows TK7 on the unit.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return tk7.getToggleState() && ! targetWrites().empty(); }, 20000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Window().m_transport->GetOutstandingRequestCount() == 0; }, 20000));
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });

    auto* peer = Window().getPeer();
    ASSERT_NE (peer, nullptr);
    tk7.grabKeyboardFocus();
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (pb1.hasKeyboardFocus (false));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (pb2.hasKeyboardFocus (false));
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_FALSE (pb1.getToggleState() || pb2.getToggleState());

    // A press on PB1 turns it on: TK7's and PB1's targets, once each; a
    // second press turns it off: TK7's alone. The second press's writes come
    // after every earlier one, so nothing from the tabs or the first press is left.
    const auto press = [&] (juce::Component& c) {
        const auto at = peer->globalToLocal (c.getScreenBounds().getCentre().toFloat());
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            tk7test::SendPeerMouse (*peer, at, mods);
    };
    std::vector<uint32_t> expected { PB_PARAM_CUR_LAYOUT_PB1, PB_PARAM_CUR_LAYOUT_PB1 + 1, PB_PARAM_CUR_LAYOUT_PB1 };
    if (views)
        expected = { PB_PARAM_CUR_LAYOUT_PB1, (uint32_t) viewBase, PB_PARAM_CUR_LAYOUT_PB1 + 1, (uint32_t) viewBase + 1,
                     PB_PARAM_CUR_LAYOUT_PB1, (uint32_t) viewBase };
    press (pb1);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return pb1.getToggleState(); }, 10000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return targetWrites().size() >= expected.size() - (views ? 2 : 1); }, 10000));
    press (pb1);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! pb1.getToggleState(); }, 10000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return targetWrites().size() >= expected.size(); }, 10000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Window().m_transport->GetOutstandingRequestCount() == 0; }, 20000));
    EXPECT_EQ (targetWrites(), expected);
}

// A layout link the unit does not give during Export Layout... is written as the
// copy's -1; the file still imports through Import Layout..., and the unit keeps
// its own value of that link while every other field of the file reaches it.
TEST_F (SwitchLayoutEndToEnd, AnExportWithAnUnreadLinkImportsBackAndLeavesThatLinkOnTheUnit)
{
    PB_FUNCTION_MAP drive;
    ASSERT_TRUE (GetLayoutSwitchMap (0, 0, false, drive));
    unit.WithState ([&] (tk7sim::UnitState& s) {
        s.footController.Set (199, (uint32_t) drive.layoutLinks[0], 3);
        s.footController.Set (199, (uint32_t) drive.layoutLinks[1], 5);
        return 0;
    });
    ASSERT_TRUE (Connect());
    ASSERT_TRUE (Target().Perform (2406));
    auto& editor = *Content().m_pbSwitchEditor;
    ASSERT_TRUE (editor.isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.m_layout == 0; }, 20000));
    const auto firstLink = std::make_tuple ((uint32_t) GENERIC_GET_VALUE_INDEX, (uint32_t) kFootControllerEffectId,
                                            (uint32_t) drive.layoutLinks[0]);
    unit.WithState ([&] (tk7sim::UnitState& s) { return s.silentParam[firstLink] = -1; });

    juce::TemporaryFile file (".pblayout");
    dialogs.saveAnswers.push_back (file.getFile());
    dialogs.menuAnswers.push_back (6); // Export Layout...
    editor.btnLayoutEditMenu->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return ! dialogs.saveChoosers.empty() && ! editor.m_exportPending && ! Dm().opCopyLayout.active; }, 180000));
    ASSERT_TRUE (file.getFile().existsAsFile());
    const auto text = file.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("link1=\"-1\"")) << text.substring (0, 1200);
    EXPECT_TRUE (text.contains ("link2=\"5\""));

    // Meanwhile the player changes that switch on the unit: another function and other links.
    unit.WithState ([&] (tk7sim::UnitState& s) {
        s.silentParam.clear();
        s.footController.Set (199, (uint32_t) drive.category, 0);
        s.footController.Set (199, (uint32_t) drive.layoutLinks[0], 7);
        s.footController.Set (199, (uint32_t) drive.layoutLinks[1], 0);
        return 0;
    });
    dialogs.openAnswers.push_back (file.getFile());
    dialogs.menuAnswers.push_back (5); // Import Layout...
    editor.btnLayoutEditMenu->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.openChoosers.empty(); }, 20000));
    ASSERT_TRUE (Dm().opPasteLayout.active) << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    ASSERT_TRUE (Idle (Dm().opPasteLayout, 180000));
    EXPECT_EQ (UnitValue ((uint32_t) drive.category), 4);
    EXPECT_EQ (UnitValue ((uint32_t) drive.layoutLinks[1]), 5);
    EXPECT_EQ (UnitValue ((uint32_t) drive.layoutLinks[0]), 7); // never read, so never written
    EXPECT_EQ (UnitValue (1), 3);                                 // switch 2: Scene 2 as it was
    for (auto& alert : dialogs.alerts)
        ADD_FAILURE() << alert.message;
}
