// The modifier dialog: its panel, the page it builds by firmware, creating,
// editing and removing a modifier on the simulated unit, the curve polls,
// the enablement and the closing rules.
#include "EditorTestSupport.h"

#include "controls/Z7PageLayout.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "editor/ModifierDialog.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"
#include "support/Screenshot.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"

using namespace editortest;

namespace
{
constexpr uint16_t kAmp = 58, kGain = 1;

/** The dialog on the editor fixture's skin, layouts and controls. With a
    live unit its requests reach the simulated unit; without, they stay
    queued where the test reads them. */
struct DialogFixture
{
    explicit DialogFixture (bool live, uint32_t major = 12, uint32_t minor = 0)
    {
        if (live)
        {
            link.RefreshDeviceLists (false, false);
            EXPECT_TRUE (link.ConnectByNames ("TK7 Modifier Dialog", "TK7 Modifier Dialog", false));
            unit.WithState ([] (tk7sim::UnitState& s) { return s.logGeneric = true; });
        }
        editor = std::make_unique<EditorFixture> (major, minor, live ? &link : nullptr);
        LoadPageLayouts (&editor->skin, &editor->layouts);
        editor->SetLayout ({ { 4, kAmp } }, 2, 0);
        editor->DefineBlock (ModifierDialog::firstModifierId);
        editor->DefineBlock (kAmp);
        MODIFIER_DIALOG_CONTEXT c;
        c.comm.transport = live ? &link : &editor->devices.transport;
        c.comm.effectManager = &editor->effects;
        c.comm.configuration = &editor->devices.config;
        c.comm.deviceManager = &editor->dm();
        c.skin = &editor->skin;
        c.layoutManager = &editor->layouts;
        c.controlManager = editor->controls.get();
        dialog = std::make_unique<ModifierDialog> (c);
        dialog->SetClock ([this] { return now; });
        dialog->watchCounter.clock = [this] { return now; };
        host.setBounds (0, 0, 1280, 932);
        host.addChildComponent (*dialog);
    }

    ~DialogFixture()
    {
        host.removeFromDesktop();
        host.removeChildComponent (dialog.get());
        dialog.reset();
        editor.reset();
    }

    void Open() { dialog->OpenForParameter (17, kAmp, kGain, "Raze Modifier: Amp - Gain"); }

    /** On screen, where text entry can take the keyboard focus. */
    void ShowOnDesktop()
    {
        host.addToDesktop (0);
        host.setVisible (true);
    }

    /** One device tick, then every answer the unit gives handed to the hooks. */
    void Tick (int advanceMs = 1000)
    {
        now += (juce::uint32) advanceMs;
        dialog->Refresh();
        tk7sim::Eventually ([this] { return link.GetOutstandingRequestCount() == 0; }, 5000);
        dialog->Refresh();
    }

    /** The generic requests the dialog has queued (not live), oldest first. */
    std::vector<tk7sim::Generic> Queued (int subFunction = -1) const
    {
        std::vector<tk7sim::Generic> out;
        for (auto* m : dialog->outstandingRequests)
        {
            auto g = Decode (*m);
            if (subFunction < 0 || g.subFunction == (uint32_t) subFunction)
                out.push_back (g);
        }
        return out;
    }

    std::vector<tk7sim::Generic> UnitLog()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
    }

    ORNEffectParam* Control (uint16_t param) const { return dialog->FindControl (param); }
    ORNPaintedDropDown* Source() const
    {
        return dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (Control (ModifierDialog::MOD_CTRLID)));
    }
    ORNRotaryKnob* Knob (uint16_t param) const { return dynamic_cast<ORNRotaryKnob*> (GetControlComponent (Control (param))); }

    /** The user picks a source: the drop-down shows it and reports the change. */
    void ChooseSource (int id)
    {
        ASSERT_TRUE (Source()->SetSelectedId (id, true)) << id;
        Control (ModifierDialog::MOD_CTRLID)->dispatchPendingMessages();
    }

    /** The id the source drop-down shows. */
    int ShownSource() const
    {
        auto* item = Source()->m_items[Source()->m_selectedIndex];
        return item != nullptr ? item->id : -1;
    }

    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Modifier Dialog" };
    MidiProcessing link;
    std::unique_ptr<EditorFixture> editor;
    std::unique_ptr<ModifierDialog> dialog;
    juce::Component host;
    juce::uint32 now = 500000;
};

size_t IndexOf (const std::vector<tk7sim::Generic>& log, uint32_t sub, uint32_t effect, uint32_t param)
{
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].subFunction == sub && log[i].effect == effect && log[i].parameter == param)
            return i;
    return log.size();
}
} // namespace

TEST (ModifierDialog, PanelFromTheSkinSectionOrItsDefaults)
{
    DialogFixture f (false);
    auto& d = *f.dialog;
    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    EXPECT_EQ (d.GetPanelBounds(), juce::Rectangle<int> (260, 204, 760, 525));
    EXPECT_EQ (d.GetInnerBounds(), juce::Rectangle<int> (261, 231, 758, 497));
    ASSERT_NE (d.m_btnClose, nullptr);
    EXPECT_EQ (d.m_btnClose->getPosition(), juce::Point<int> (990, 210));
    EXPECT_EQ (d.m_btnClose->getTooltip(), "Close");
    EXPECT_FALSE (d.m_btnClose->getWantsKeyboardFocus());
    ASSERT_NE (d.m_labelTitle, nullptr);
    EXPECT_EQ (d.m_labelTitle->getBounds(), juce::Rectangle<int> (260, 204, 760, 28));
    EXPECT_EQ (d.m_labelTitle->getText(), "Modifier");
    EXPECT_EQ (d.GetState(), MODIFIER_DIALOG_NEVER_OPENED);
    EXPECT_EQ (d.GetTargetParamId(), 0xFFFF);
    EXPECT_FALSE (d.isVisible());

    // A skin whose section gives no size: the default height.
    SkinManager bare;
    MODIFIER_DIALOG_CONTEXT c;
    c.skin = &bare;
    ModifierDialog plain (c);
    EXPECT_EQ (plain.GetPanelBounds(), juce::Rectangle<int> (260, 262, 760, 408));
    EXPECT_EQ (plain.GetInnerBounds(), juce::Rectangle<int> (261, 289, 758, 380));
    EXPECT_EQ (plain.m_btnClose, nullptr);
}

TEST (ModifierDialog, PageByFirmwareWithItsPlacesFocusAndMinMaxReadouts)
{
    struct Case
    {
        uint32_t major, minor;
        bool damping;
        int dampingLabelWidth; // 0: not checked
    };
    for (auto c : { Case { 4, 10, false, 0 }, Case { 5, 0, true, 294 }, Case { 12 | 0x40, 0, true, 294 } })
    {
        DialogFixture f (false, c.major, c.minor);
        f.ShowOnDesktop();
        f.Open();
        auto& d = *f.dialog;
        SCOPED_TRACE (testing::Message() << c.major << "." << c.minor);
        EXPECT_TRUE (d.isVisible());
        EXPECT_EQ (d.GetState(), MODIFIER_DIALOG_OPEN);
        EXPECT_EQ (d.m_labelTitle->getText(), "Raze Modifier: Amp - Gain");
        EXPECT_EQ (f.Control (24) != nullptr, c.damping);
        EXPECT_EQ (d.m_controls.size(), c.damping ? 22u : 21u);
        int dampingLabels = 0;
        for (auto& control : d.m_controls)
            if (auto* label = dynamic_cast<ORNLabelComponent*> (GetControlComponent (control.get()));
                label != nullptr && label->getText() == "DAMPING")
            {
                ++dampingLabels;
                if (c.dampingLabelWidth > 0)
                {
                    EXPECT_EQ (label->getWidth(), c.dampingLabelWidth);
                }
            }
        EXPECT_EQ (dampingLabels, 1);

        // Places: the panel origin, the layout's position and the title's 28 pixels.
        EXPECT_EQ (GetControlComponent (f.Control (0))->getPosition(), juce::Point<int> (260 + 33, 204 + 15 + 28));
        EXPECT_EQ (GetControlComponent (f.Control (17))->getPosition(), juce::Point<int> (260 + 478, 204 + 16 + 28));
        EXPECT_EQ (GetControlComponent (f.Control (10))->getPosition(), juce::Point<int> (260 + 615, 204 + 350 + 28));
        for (size_t n = 0; n < d.m_controls.size(); ++n)
        {
            auto* component = GetControlComponent (d.m_controls[n].get());
            EXPECT_EQ (component->getExplicitFocusOrder(), (int) n + 1);
            EXPECT_TRUE (d.GetPanelBounds().contains (component->getBounds())) << component->getName();
        }
        // The graph stands clear of every knob.
        auto* graph = d.FindGraph (0);
        ASSERT_NE (graph, nullptr);
        for (auto& control : d.m_controls)
            if (auto* knob = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (control.get())))
            {
                EXPECT_FALSE (graph->getBounds().intersects (knob->getBounds())) << knob->getName();
            }
        EXPECT_EQ (d.m_controls.front()->m_paramId, ModifierDialog::MOD_CTRLID);
        EXPECT_EQ (f.ShownSource(), 0);
        EXPECT_GE (f.Source()->m_items.size(), 3);

        for (uint16_t p : { ModifierDialog::MOD_MIN, ModifierDialog::MOD_MAX })
        {
            auto* knob = f.Knob (p);
            ASSERT_NE (knob, nullptr);
            ASSERT_NE (knob->m_readout, nullptr);
            EXPECT_FALSE (knob->m_readoutEditable);
            EXPECT_FALSE (knob->m_readout->m_editable);
            EXPECT_FLOAT_EQ (knob->m_readout->getAlpha(), 0.6f);
            EXPECT_EQ (knob->m_readout->getTooltip(),
                       "Min and Max can not be edited through direct entry.\nTheir range of values are determined by the "
                       "parameter being modified.\n\nPlease use the knob below to change the value.");
        }
        // With a modifier and a source every control is enabled; Return opens only the other readouts.
        f.dialog->OnModifierId (kAmp, kGain, 6);
        f.Source()->SetSelectedId (1, false);
        f.dialog->UpdateEnablement();
        for (uint16_t p : { ModifierDialog::MOD_MIN, ModifierDialog::MOD_MAX, (uint16_t) 3 })
        {
            auto* knob = f.Knob (p);
            ASSERT_TRUE (knob->isEnabled());
            knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            EXPECT_EQ (knob->IsEditingText(), p == 3) << p;
            knob->CancelEdit();
        }
        EXPECT_FLOAT_EQ (f.Knob (3)->m_readout->getAlpha(), 1.0f);
    }
}

TEST (ModifierDialog, ChannelMaximumFollowsTheTargetBlock)
{
    DialogFixture f (false);
    f.editor->SetLayout ({ { 4, kAmp } }, 2, 0);
    f.Open();
    auto& effects = f.editor->effects;
    PARAM_DEFINITION_SNAPSHOT def;
    ASSERT_TRUE (effects.CopyParamDefinition (3, ModifierDialog::MOD_CHANNEL, def));
    EXPECT_FLOAT_EQ (def.maximum, 2.0f);
    // A target the device manager has no record of keeps the maximum.
    f.dialog->OpenForParameter (17, 110, 3, "Pitch");
    ASSERT_TRUE (effects.CopyParamDefinition (3, ModifierDialog::MOD_CHANNEL, def));
    EXPECT_FLOAT_EQ (def.maximum, 2.0f);
}

TEST (ModifierDialog, ChoosingASourceCreatesTheModifierAndSendsTheSourceToItAfterTheReply)
{
    DialogFixture f (true);
    f.Open();
    f.Tick();
    EXPECT_EQ (f.dialog->GetModifierId(), 0);

    f.ChooseSource (1);
    // Nothing reaches a modifier before the unit has named it.
    EXPECT_EQ (f.dialog->GetPendingSet().paramId, ModifierDialog::MOD_CTRLID);
    tk7sim::Eventually ([&] { return f.link.GetOutstandingRequestCount() == 0; }, 5000);
    auto log = f.UnitLog();
    const auto created = IndexOf (log, 58, kAmp, kGain);
    ASSERT_LT (created, log.size());
    for (auto& q : log)
        EXPECT_FALSE (q.subFunction == 9 && q.parameter == ModifierDialog::MOD_CTRLID);

    f.Tick();
    const uint32_t m = f.unit.WithState ([] (tk7sim::UnitState& s) { return s.modifiers[{ kAmp, kGain }]; });
    ASSERT_GE (m, 3u);
    EXPECT_EQ (f.dialog->GetModifierId(), m);
    EXPECT_EQ (f.dialog->GetPendingSet().paramId, 0xFFFF);
    log = f.UnitLog();
    const auto sourceSent = IndexOf (log, 9, m, ModifierDialog::MOD_CTRLID);
    ASSERT_LT (sourceSent, log.size());
    EXPECT_LT (created, sourceSent);
    EXPECT_FLOAT_EQ (tk7sim::BitsFloat (log[sourceSent].value), 1.0f);
    EXPECT_FLOAT_EQ (f.unit.WithState ([m] (tk7sim::UnitState& s) { return s.parameters[{ m, 0 }]; }), 1.0f);
    // Every control now speaks to the new modifier.
    for (auto& c : f.dialog->m_controls)
        EXPECT_EQ (c->m_effectId, m);
}

TEST (ModifierDialog, SourceNoneSendsTheValueThenRemovesTheModifier)
{
    DialogFixture f (true);
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.modifiers[{ kAmp, kGain }] = 7;
        s.parameters[{ 7, 0 }] = 2.0f;
        return 0;
    });
    f.Open();
    f.Tick();
    f.Tick();
    ASSERT_EQ (f.dialog->GetModifierId(), 7);
    EXPECT_EQ (f.ShownSource(), 2);

    f.unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });
    f.ChooseSource (0);
    tk7sim::Eventually ([&] { return f.link.GetOutstandingRequestCount() == 0; }, 5000);
    const auto log = f.UnitLog();
    const auto zero = IndexOf (log, 9, 7, ModifierDialog::MOD_CTRLID);
    const auto removed = IndexOf (log, 59, 7, 0);
    ASSERT_LT (zero, log.size());
    ASSERT_LT (removed, log.size());
    EXPECT_LT (zero, removed);
    EXPECT_FLOAT_EQ (tk7sim::BitsFloat (log[zero].value), 0.0f);
    EXPECT_EQ (IndexOf (log, 58, kAmp, kGain), log.size());
    // The next query learns that it is gone.
    f.Tick();
    EXPECT_EQ (f.dialog->GetModifierId(), 0);

    // Source none without a modifier sends nothing.
    const auto mark = f.dialog->outstandingRequests.size();
    f.dialog->SetParameter ({ 0, ModifierDialog::MOD_CTRLID, 9, 0.0f }, true, nullptr);
    EXPECT_EQ (f.dialog->outstandingRequests.size(), mark);
}

TEST (ModifierDialog, EveryControlButTheSourceWaitsForASourceAndAModifier)
{
    DialogFixture f (true);
    f.Open();
    f.Tick();
    auto enabledOthers = [&] {
        int enabled = 0, others = 0;
        for (auto& c : f.dialog->m_controls)
            if (c->m_paramId != ModifierDialog::MOD_CTRLID)
            {
                ++others;
                enabled += GetControlComponent (c.get())->isEnabled() ? 1 : 0;
            }
        return std::pair { enabled, others };
    };
    EXPECT_TRUE (GetControlComponent (f.Control (0))->isEnabled());
    EXPECT_EQ (enabledOthers().first, 0);

    f.ChooseSource (1);
    f.Tick();
    f.Tick();
    ASSERT_NE (f.dialog->GetModifierId(), 0);
    auto [enabled, others] = enabledOthers();
    EXPECT_EQ (enabled, others);

    // Back to no source: disabled again at once, before the unit has removed the modifier.
    f.Source()->SetSelectedId (0, false);
    f.dialog->UpdateEnablement();
    EXPECT_EQ (enabledOthers().first, 0);
}

TEST (ModifierDialog, CurvePollsKeepOneRequestPerCurveAndRefetchOnlyChangedCounts)
{
    DialogFixture f (false);
    f.Open();
    f.dialog->OnModifierId (kAmp, kGain, 9);
    auto* graph = f.dialog->FindGraph (0);
    ASSERT_NE (graph, nullptr);
    EXPECT_EQ (f.dialog->FindGraph (1), nullptr);

    const auto base = f.Queued (34).size();
    f.dialog->PollCurves (false);
    f.dialog->PollCurves (false);
    f.now += 2999;
    f.dialog->PollCurves (false);
    auto infos = f.Queued (34);
    ASSERT_EQ (infos.size(), base + 1);
    EXPECT_EQ (infos.back().effect, 9u);
    EXPECT_EQ (infos.back().parameter, 0u);
    f.now += 2;
    f.dialog->PollCurves (false); // the first has timed out
    EXPECT_EQ (f.Queued (34).size(), base + 2);
    f.dialog->PollCurves (true); // forced: sent whatever is outstanding
    EXPECT_EQ (f.Queued (34).size(), base + 3);

    // A reply frees the curve; only a changed count fetches the points.
    struct Step
    {
        int count;
        bool fetches;
    };
    for (auto s : { Step { 70, true }, Step { 70, false }, Step { 71, true } })
    {
        const auto curves = f.Queued (35).size();
        f.dialog->OnGraphInfo (9, 0, s.count);
        EXPECT_FALSE (graph->m_slots[0].trackers[0].pending);
        EXPECT_EQ (f.Queued (35).size(), curves + (s.fetches ? 1 : 0)) << s.count;
    }

    // The tick's periods: 57 once strictly more than 33 x r ms have passed;
    // values, curves and the cursor only with a modifier.
    const auto r = (juce::uint32) f.editor->devices.config.m_refreshRate;
    auto count = [&] (int sub) { return f.Queued (sub).size(); };
    const auto q57 = count (57), q25 = count (25);
    f.now += 100 * r;
    f.dialog->Refresh();
    EXPECT_EQ (count (57), q57 + 1);
    EXPECT_EQ (count (25), q25 + 1);
    EXPECT_EQ (f.Queued (25).back().parameter, ModifierDialog::MOD_XMARK);
    f.now += 33 * r; // exactly the period: not yet
    f.dialog->Refresh();
    EXPECT_EQ (count (57), q57 + 1);
    f.now += 1;
    f.dialog->Refresh();
    EXPECT_EQ (count (57), q57 + 2);
}

TEST (ModifierDialog, EachControlReasonSendsItsRequestToTheModifier)
{
    struct Case
    {
        int reason;
        int subFunction; // 0: nothing is sent
        bool coalesced;
        float value;
    };
    // The knob stands at 0.25; a typed 2.5 goes out divided by the display scale (10, the 0-10 knobs).
    for (auto c : { Case { kNotifyValueChanged, 82, true, 0.25f }, Case { kNotifyActivated, 82, true, 0.25f },
                    Case { kNotifyStepUp, 10, true, 0.0f }, Case { kNotifyStepUpAlt, 12, true, 0.0f },
                    Case { kNotifyStepDown, 11, true, 0.0f }, Case { kNotifyStepDownAlt, 13, true, 0.0f },
                    Case { kNotifyDoubleClick, 15, false, 0.0f }, Case { kNotifyValueTyped, 9, false, 0.25f },
                    Case { kNotifyContextMenu, 0, false, 0.0f }, Case { kNotifyFocus, 0, false, 0.0f } })
    {
        DialogFixture f (false);
        f.Open();
        f.dialog->OnModifierId (kAmp, kGain, 9);
        auto* knob = f.Knob (3);
        knob->SetAngle (knob->m_minAngle + (knob->m_maxAngle - knob->m_minAngle) * 0.25f);
        knob->m_readout->SetValueText ("2.5");
        const auto before = f.Queued().size();
        f.Control (3)->NotifyListeners (c.reason, true, 0);
        f.Control (3)->NotifyListeners (c.reason, true, 0);
        const auto all = f.Queued();
        std::vector<tk7sim::Generic> sent (all.begin() + (long) before, all.end());
        if (c.subFunction == 0)
        {
            EXPECT_TRUE (sent.empty()) << c.reason;
            continue;
        }
        // A coalesced edit waits behind the one still outstanding.
        ASSERT_EQ (sent.size(), c.coalesced ? 1u : 2u) << c.reason;
        EXPECT_EQ (sent[0].subFunction, (uint32_t) c.subFunction) << c.reason;
        EXPECT_EQ (sent[0].effect, 9u);
        EXPECT_EQ (sent[0].parameter, 3u);
        EXPECT_NEAR (tk7sim::BitsFloat (sent[0].value), c.value, 1.0e-4f) << c.reason;

        // The edit asks for fresh curves with the next value reply.
        const auto infos = f.Queued (34).size();
        PARAM_VALUE reply;
        reply.effectId = 9;
        reply.paramId = 3;
        f.dialog->OnParamValue (reply);
        EXPECT_EQ (f.Queued (34).size(), infos + 1) << c.reason;
        f.dialog->OnParamValue (reply);
        EXPECT_EQ (f.Queued (34).size(), infos + 1) << c.reason;
    }
}

TEST (ModifierDialog, ClosingRules)
{
    struct Case
    {
        const char* what;
        bool typing;
        int how; // 0 Escape, 1 close button, 2 click outside, 3 click inside, 4 other key
        bool closes;
    };
    for (auto c : { Case { "Escape", false, 0, true }, Case { "Escape while typing", true, 0, false },
                    Case { "close button", false, 1, true }, Case { "close button while typing", true, 1, false },
                    Case { "click outside", false, 2, true }, Case { "click outside while typing", true, 2, false },
                    Case { "click inside", false, 3, false }, Case { "another key", false, 4, false } })
    {
        DialogFixture f (false);
        f.ShowOnDesktop();
        f.Open();
        ASSERT_TRUE (f.dialog->isVisible());
        auto* start = f.Knob (3);
        if (c.typing)
        {
            start->m_readout->ShowEditor();
            ASSERT_TRUE (f.dialog->IsAnyControlEditing()) << c.what;
        }
        auto click = [&] (juce::Point<float> at) {
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      f.dialog.get(), f.dialog.get(), juce::Time::getCurrentTime(), at,
                                      juce::Time::getCurrentTime(), 1, false);
            f.dialog->mouseDown (e);
        };
        switch (c.how)
        {
            case 0: EXPECT_TRUE (f.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << c.what; break;
            case 1: f.dialog->buttonClicked (f.dialog->m_btnClose.get()); break;
            case 2: click ({ 100.0f, 100.0f }); break;
            case 3: click ({ 400.0f, 400.0f }); break;
            default: EXPECT_FALSE (f.dialog->keyPressed (juce::KeyPress ('a'))) << c.what; break;
        }
        EXPECT_EQ (! f.dialog->isVisible(), c.closes) << c.what;
        EXPECT_EQ (f.dialog->GetState(), c.closes ? MODIFIER_DIALOG_CLOSED : MODIFIER_DIALOG_OPEN) << c.what;
        EXPECT_EQ (f.dialog->m_controls.empty(), c.closes) << c.what;
        if (c.typing)
            start->CancelEdit();
    }
}

TEST (ModifierDialog, ASourceTheUnitNeverAttachesStaysPendingUntilTheNextOpening)
{
    DialogFixture f (false);
    f.Open();
    f.ChooseSource (1);
    ASSERT_EQ (f.Queued (58).size(), 1u);
    EXPECT_EQ (f.Queued (58).front().effect, kAmp);
    EXPECT_EQ (f.Queued (58).front().parameter, kGain);
    EXPECT_EQ (f.dialog->GetPendingSet().paramId, ModifierDialog::MOD_CTRLID);
    EXPECT_TRUE (f.Queued (9).empty());
    // A 57 answer of none sends nothing either.
    f.dialog->OnModifierId (kAmp, kGain, 0);
    EXPECT_TRUE (f.Queued (9).empty());
    f.Open();
    EXPECT_EQ (f.dialog->GetPendingSet().paramId, 0xFFFF);
    f.dialog->OnModifierId (kAmp, kGain, 12);
    EXPECT_TRUE (f.Queued (9).empty());
}

TEST (ModifierDialog, ListenersHearOpeningAndClosing)
{
    DialogFixture f (false);
    struct Listener : juce::ChangeListener
    {
        explicit Listener (ModifierDialog& d) : dialog (d) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { states.push_back (dialog.GetState()); }
        ModifierDialog& dialog;
        std::vector<int> states;
    } listener (*f.dialog);
    f.dialog->addChangeListener (&listener);
    f.Open();
    f.dialog->dispatchPendingMessages();
    f.dialog->Close();
    f.dialog->dispatchPendingMessages();
    EXPECT_EQ (listener.states, (std::vector<int> { MODIFIER_DIALOG_OPEN, MODIFIER_DIALOG_CLOSED }));
    f.dialog->removeChangeListener (&listener);
}

TEST (ModifierDialog, EditsCurvesAndCursorFromTheSimulatedUnit)
{
    DialogFixture f (true);
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.modifiers[{ kAmp, kGain }] = 4;
        auto& v = s.parameters;
        v[{ 4, 0 }] = 2.0f;
        v[{ 4, 1 }] = 0.1f;
        v[{ 4, 2 }] = 0.9f;
        v[{ 4, 3 }] = 0.05f;
        v[{ 4, 4 }] = 0.7f;
        v[{ 4, 5 }] = 0.95f;
        v[{ 4, 6 }] = 0.35f;
        v[{ 4, 13 }] = 0.5f;
        v[{ 4, 18 }] = 0.62f;
        return 0;
    });
    f.Open();
    for (int i = 0; i < 4; ++i)
        f.Tick();
    ASSERT_EQ (f.dialog->GetModifierId(), 4);
    auto* graph = f.dialog->FindGraph (0);
    ASSERT_NE (graph, nullptr);
    ASSERT_NE (graph->m_display, nullptr);
    auto points = [&] { return graph->m_display->m_curves.isEmpty() ? juce::Array<float>() : graph->m_display->m_curves[0]->points; };
    ASSERT_EQ (points().size(), 128);
    // The cursor shows where the source stands.
    EXPECT_TRUE (graph->m_display->m_curves[0]->markerShown);
    EXPECT_NEAR (points().getFirst(), 0.05f, 1.0e-4f);
    EXPECT_NEAR (points().getLast(), 0.95f, 1.0e-4f);
    // The knobs show the unit's values.
    auto* start = f.Knob (3);
    EXPECT_NEAR ((start->m_angle - start->m_minAngle) / (start->m_maxAngle - start->m_minAngle), 0.05f, 1.0e-4f);

    // Turning End changes the curve: its count changes, so the points are fetched again.
    auto* end = f.Knob (5);
    end->SetAngle (end->m_minAngle + (end->m_maxAngle - end->m_minAngle) * 0.4f);
    f.Control (5)->NotifyListeners (kNotifyValueChanged, true, 0);
    for (int i = 0; i < 4; ++i)
        f.Tick();
    EXPECT_NEAR (f.unit.WithState ([] (tk7sim::UnitState& s) { return s.parameters[{ 4, 5 }]; }), 0.4f, 1.0e-4f);
    EXPECT_NEAR (points().getLast(), 0.4f, 1.0e-4f);

    tk7test::SaveScreenshot (*f.dialog, "modifier-dialog-amp-gain");
}
