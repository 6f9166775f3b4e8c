// The effect editor in the running application against the simulated unit on
// a pseudo-terminal, with the real heartbeat: every block type of a full
// preset is shown, a knob edit reaches the unit and is undone.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "device/OstraDeviceManager.h"
#include "controls/OstraControlManager.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "editor/EffectEditorContent.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "sim/SimulatedUnit.h"
#include "sim/UnitContent.h"
#include "ApplicationFixture.h"
#include "support/MessageLoop.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNRotaryKnob.h"

#include <gtest/gtest.h>

class EditorEndToEnd : public tk7test::ApplicationEndToEnd
{
};

TEST_F (EditorEndToEnd, EveryBlockOfAFullPresetIsShownAndAKnobEditReachesTheUnitWithUndo)
{
    // The unit's preset that holds a block of every type.
    const auto grid = tk7sim::EveryBlockTypeGrid();
    unit.WithState ([&] (tk7sim::UnitState& s) {
        s.currentPreset = tk7sim::everyBlockPreset;
        tk7sim::SeedPresets (s);
        EXPECT_EQ (s.grid, grid);
    });
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    auto* editor = Window().m_effectEditor;
    ASSERT_NE (editor, nullptr);
    auto* effects = app->m_singletons.m_effectManager;
    ASSERT_NE (effects, nullptr);

    // Without a cache the editor has every definition read from the unit.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active
                     && effects->GetDefinitionCount() > 0; },
        240000))
        << "definitions " << effects->GetDefinitionCount();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_statusValid && editor->m_typeDropDown->isEnabled(); }, 20000));

    // Every block of the preset, then the controllers and Global blocks.
    std::vector<uint16_t> ids;
    for (auto word : grid)
        if ((word & 0xFFFF) != 0)
            ids.push_back ((uint16_t) (word & 0xFFFF));
    ids.push_back (2);
    ids.push_back (1);
    for (auto id : ids)
    {
        editor->ShowBlock (id, true);
        juce::String name;
        GetEffectInstanceName (id, name);
        EXPECT_EQ (editor->m_blockName->getText(), name) << id;
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_pageShown; }, 20000)) << "no page for block " << id;
        EXPECT_FALSE (editor->m_controls.empty()) << id;
    }

    // A knob of the amplifier.
    editor->ShowBlock (58, true);
    ORNEffectParam* knob = nullptr;
    ORNRotaryKnob* widget = nullptr;
    for (auto& c : editor->m_controls)
        if (auto* k = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (c.get())); k != nullptr && c->m_paramId < 144)
        {
            knob = c.get();
            widget = k;
            break;
        }
    ASSERT_NE (knob, nullptr);
    const auto param = knob->m_paramId;
    const auto unitValue = [&] { return unit.WithState ([&] (tk7sim::UnitState& s) { return s.parameters[{ 58, param }]; }); };
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return knob->m_valueText.isNotEmpty(); }, 10000));
    const float before = unitValue();

    widget->m_angle = widget->m_minAngle + (widget->m_maxAngle - widget->m_minAngle) * 0.75f;
    knob->NotifyListeners (kNotifyValueChanged, true, 0);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return std::abs (unitValue() - 0.75f) < 1.0e-3f; }, 10000)) << unitValue();
    // The unit's value comes back by polling.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return widget->GetRawValue() > 0 && std::abs (widget->m_angle - (widget->m_minAngle + (widget->m_maxAngle - widget->m_minAngle) * 0.75f)) < 0.05f; },
        10000));

    ASSERT_TRUE (editor->m_undoManager.canUndo());
    editor->m_undoManager.undo();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return std::abs (unitValue() - before) < 1.0e-3f; }, 10000))
        << unitValue() << " instead of " << before;
}
