// The modifier dialog in the running application against the simulated unit:
// opened from an amp knob's pop-up menu, a source creates the modifier on
// the unit through the device tick, Escape closes the dialog.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "editor/ModifierDialog.h"
#include "editor/ParamBatchSetter.h"
#include "model/EffectManager.h"
#include "sim/SimulatedUnit.h"
#include "ApplicationFixture.h"
#include "support/MessageLoop.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"

#include <gtest/gtest.h>

class ModifierDialogEndToEnd : public tk7test::ApplicationEndToEnd
{
};

// The waits build on each other: identification, then parameter definitions, then the editor's
// status, then the shown page. Each one runs the message loop until its condition holds or its
// limit in milliseconds passes, and a failed ASSERT ends the test there.
TEST_F (ModifierDialogEndToEnd, RazeModifierFromTheEditorsMenuCreatesTheModifierOnTheUnit)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    auto* editor = Window().m_effectEditor;
    ASSERT_NE (editor, nullptr);
    auto* effects = app->m_singletons.m_effectManager;
    // A finished result is not enough: the query must also be inactive and the effect manager must
    // hold at least one definition.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active
                     && effects->GetDefinitionCount() > 0; },
        240000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_statusValid; }, 20000));

    editor->ShowBlock (58, true);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_pageShown; }, 20000));
    ORNEffectParam* knob = nullptr;
    // Takes the first control that is a rotary knob and has m_hasModifier set; the cast gives null
    // for other widgets. The control list keeps ownership, so knob is only borrowed.
    for (auto& c : editor->m_controls)
        if (dynamic_cast<ORNRotaryKnob*> (GetControlComponent (c.get())) != nullptr && c->m_hasModifier)
        {
            knob = c.get();
            break;
        }
    ASSERT_NE (knob, nullptr);
    const auto param = knob->m_paramId;

    // Shift and the pop-up click: the menu's last item.
    ParamBatchSetter::modifiers = [] { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier); };
    // The answer has to be queued before ShowParameterMenu runs, because the dialog is expected to
    // be there as soon as that call returns.
    dialogs.menuAnswers.push_back (100);
    editor->ShowParameterMenu (knob);
    // Restored ahead of the next ASSERT, since a failure returns from the test and would leave
    // Shift held in this static hook.
    ParamBatchSetter::modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };
    ASSERT_EQ (dialogs.menus.size(), 1u);
    auto* content = Window().m_content;
    ASSERT_NE (content, nullptr);
    auto* dialog = content->m_modifierDialog.get();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->GetState(), MODIFIER_DIALOG_OPEN);
    EXPECT_TRUE (dialog->m_labelTitle->getText().startsWith ("Raze Modifier: Amp - ")) << dialog->m_labelTitle->getText();
    EXPECT_EQ (dialog->GetTargetEffectId(), 58);
    EXPECT_EQ (dialog->GetTargetParamId(), param);
    // The dialog's own state is checked at once, but the editor's copy is polled because it may
    // follow later.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_modifierDialogState == MODIFIER_DIALOG_OPEN; }, 20000));

    // A source: the device tick's reply pump creates the modifier and sends the source to it.
    auto* source = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (dialog->FindControl (ModifierDialog::MOD_CTRLID)));
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (source->SetSelectedId (1, true));
    // Yields 0 while the unit has no entry for effect 58 and this parameter. Using find keeps the
    // polling from inserting one.
    const auto modifier = [&] {
        return unit.WithState ([&] (tk7sim::UnitState& s) {
            auto it = s.modifiers.find ({ 58u, (uint32_t) param });
            return it != s.modifiers.end() ? it->second : 0u;
        });
    };
    // The nonzero check matters: before creation, a dialog id of 0 would equal the lambda's 0 and
    // end the wait early.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return modifier() != 0 && dialog->GetModifierId() == modifier(); }, 10000));
    const auto m = modifier();
    // The id 1 selected above must reach the unit as 1.0f, stored under the new modifier's id and
    // parameter 0.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return unit.WithState ([&] (tk7sim::UnitState& s) { return s.parameters[{ m, 0 }]; }) == 1.0f; }, 10000));
    // The controls follow the new modifier and are enabled.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return GetControlComponent (dialog->FindControl (3))->isEnabled(); }, 20000));

    // A true return means the dialog consumed the key. It hides within the call, while the
    // editor's state is again polled.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_modifierDialogState == MODIFIER_DIALOG_CLOSED; }, 20000));
}
