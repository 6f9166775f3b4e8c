// EZ mode, where the unit drives the editor's layout, view and switch, and
// the concrete editor's first opening.
#include "PbEditorTestSupport.h"

using namespace pbtest;

namespace
{
int32_t Extra (EditorFixture& f, uint32_t effect, uint32_t param)
{
    return f.unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.extras[{ effect, param }]; });
}

TEST (PbEzMode, TheUnitDrivesTheEditorAndClosingEndsIt)
{
    EditorFixture f;
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.footController.extras[{ 199, PB_PARAM_EZ_DEVICE_COUNT }] = 2;
        s.footController.extras[{ 199, PB_PARAM_EZ_DEVICE }] = 1;
        s.footController.extras[{ 199, PB_PARAM_EZ_SWITCH_COUNT + 1 }] = 6;
        return 0;
    });
    f.Open();
    auto& e = *f.editor;
    f.Passes (2);
    ASSERT_FALSE (e.labelEzMode->isVisible());

    // The button asks the unit; the unit's answer turns EZ mode on.
    e.btnEZMode->triggerClick();
    tk7test::RunMessageLoopUntil ([&] { return Extra (f, 199, PB_PARAM_EZ_MODE) == 1; }, 3000);
    ASSERT_EQ (Extra (f, 199, PB_PARAM_EZ_MODE), 1);
    // The moved counter, EZ mode itself, the followed controller, its switch count: a pass each.
    f.Passes (5);
    EXPECT_TRUE (e.labelEzMode->isVisible());
    EXPECT_EQ (e.labelEzMode->getText(), juce::String ("(PB# 2 of 2)"));
    EXPECT_EQ (e.m_showMode, PbSwitchRules::SHOW_6); // the followed controller has six switches
    EXPECT_FALSE (e.btnShowEdits[0]->isEnabled());
    for (auto& b : e.m_footswitches)
    {
        EXPECT_TRUE (b->IsBlinking());
        EXPECT_FALSE (b->isEnabled());
    }

    // A layout chosen in the editor goes to the unit, which moves the editor.
    e.GoToLayout (6);
    EXPECT_EQ (e.m_layout, 0);
    f.Flush();
    EXPECT_EQ (Extra (f, 199, PB_PARAM_EZ_LAYOUT), 6);
    f.Passes (2);
    EXPECT_EQ (e.m_layout, 6);

    // A switch pressed on the unit becomes the selected one; 12 means none.
    f.unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::PressFootswitch (s, 4); return 0; });
    f.Passes (2);
    EXPECT_EQ (e.m_switch, 4);
    EXPECT_TRUE (e.FindFootswitch (4)->getToggleState());
    f.unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::PressFootswitch (s, 12); return 0; });
    f.Passes (2);
    for (auto& b : e.m_footswitches)
        EXPECT_FALSE (b->getToggleState());

    // No follow target is written while the unit drives the editor.
    f.ClearLog();
    e.OnViewButton (1);
    f.Flush();
    EXPECT_EQ (Extra (f, 199, PB_PARAM_EZ_WINDOW_ID), 1);
    for (auto& q : f.Requests (9))
        EXPECT_FALSE (q.parameter >= 2237 && q.parameter <= 2240) << q.parameter;

    e.CloseEditor();
    f.Flush();
    EXPECT_EQ (Extra (f, 199, PB_PARAM_EZ_MODE), 0);
}

TEST (PbEzMode, TheFirstOpeningShowsThreeSwitchesAndFollowsTheFirstTarget)
{
    EditorFixture f;
    auto& e = *f.editor;
    f.Open();
    ASSERT_EQ (e.ddShowAs->m_items.size(), 3);
    EXPECT_EQ (e.ddShowAs->m_items[0]->text, juce::String ("TK7"));
    EXPECT_EQ (e.ddShowAs->m_items[0]->id, 0);
    EXPECT_EQ (e.m_showMode, PbSwitchRules::SHOW_3);
    EXPECT_TRUE (e.btnShowEdits[0]->getToggleState());
    EXPECT_EQ (e.m_followLayouts[0].paramId, PB_PARAM_CUR_LAYOUT_PB1);
    EXPECT_EQ (e.m_followViews[0].paramId, PB_PARAM_CUR_WINDOW_PB1);

    // The user's choices stay for the second opening.
    e.SetShowCount (PbSwitchRules::SHOW_12);
    e.btnShowEdits[0]->setToggleState (false, juce::dontSendNotification);
    e.UpdateFollowTargets();
    e.CloseEditor();
    e.OpenEditor();
    EXPECT_EQ (e.m_showMode, PbSwitchRules::SHOW_12);
    EXPECT_FALSE (e.m_follow);
    EXPECT_EQ (e.ddShowAs->m_items.size(), 3);
}
} // namespace
