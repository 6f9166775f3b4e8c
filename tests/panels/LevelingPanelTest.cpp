// The preset leveling window: its controls from the Output layout's leveling
// variant, outputs missing from the grid, the keys, the Save lamp and a knob
// that the unit's echo does not move while it is held.
#include "panels/LevelingPanel.h"
#include "support/MessageLoop.h"
#include "panels/MetersTestSupport.h"

#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "model/LayoutManagerTK7.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNRotaryKnob.h"

using meterstest::PanelFixture;

namespace
{
// Builds the window over the real startup layouts and a control manager of its own. Commands are
// recorded in performed instead of being carried out, so the tests can compare their order.
struct LevelingFixture : PanelFixture
{
    LevelingFixture()
    {
        // The startup layouts are loaded before the page layouts, and both before the control
        // manager that receives the layout manager. If the archive does not open, construction
        // simply goes on without the startup layouts.
        if (auto archive = ResourceArchive::OpenEditorArchive())
            LoadStartupLayouts (layouts, *archive);
        LoadPageLayouts (skin.get(), &layouts);
        CONTROL_MANAGER_CONTEXT services;
        // The context holds plain pointers to objects of the fixture, which therefore have to live
        // as long as the control manager.
        services.skinManager = skin.get();
        services.effectManager = &effects;
        services.layoutManager = &layouts;
        services.configuration = &config;
        services.deviceManager = deviceManager.get();
        controls = std::make_unique<TK7ControlManager> (services);
        controls->LoadGenericControls (skin.get());
        window = std::make_unique<PresetLevelingWindow> (context, skin.get(), "TK7-Raze", "Save the preset");
        Panel().SetClock ([this] { return now; });
        Panel().m_performCommand = [this] (int id) { performed.add (id); };
    }
    LevelingPanel& Panel() { return window->GetPanel(); }
    // Goes through Toggle, so it is called on a closed window only.
    void Open() { window->Toggle (0x11, &layouts, controls.get()); }

    // Returns the first control bound to this effect and parameter, or nullptr. The panel owns the
    // result and deletes it when the window closes, so a pointer must not be kept across
    // closeButtonPressed.
    ORNEffectParam* Find (uint16_t effectId, uint16_t paramId)
    {
        for (auto& c : Panel().m_controls)
            if (c->m_effectId == effectId && c->m_paramId == paramId)
                return c.get();
        return nullptr;
    }

    // Makes the reply the unit would send for one parameter, for tests that feed UpdateControl
    // without any traffic.
    static PARAM_VALUE Reply (uint16_t effectId, uint16_t paramId, float value, const juce::String& text = {})
    {
        PARAM_VALUE v;
        v.effectId = effectId;
        v.paramId = paramId;
        v.value = value;
        v.displayText = text;
        return v;
    }

    // The order matters: members are destroyed from the last to the first, so the window goes
    // before the control manager, and that before the layouts.
    TK7EffectLayoutManager layouts;
    std::unique_ptr<TK7ControlManager> controls;
    std::unique_ptr<PresetLevelingWindow> window;
    juce::Array<int> performed;
};

// Parameter ids: 12, 16 and 17 belong to both output effects, 1 to the amp.
constexpr uint16_t kLevel = 12, kVuLeft = 16, kVuRight = 17, kAmpLevel = 1;
} // namespace

TEST (LevelingPanel, BuildsTheVariantsControlsAndDeletesThemOnClose)
{
    LevelingFixture f;
    EXPECT_EQ (f.window->getName(), "Preset Leveling - TK7-Raze");
    EXPECT_EQ (f.Panel().getWidth(), 580);
    EXPECT_EQ (f.Panel().getHeight(), 500);
    ASSERT_NE (f.Panel().m_btnSave, nullptr);
    EXPECT_EQ (f.Panel().m_btnSave->getBounds(), juce::Rectangle<int> (50, 440, 83, 35));
    EXPECT_EQ (f.Panel().m_btnSave->getTooltip(), "Save the preset");
    ASSERT_NE (f.Panel().m_ledSave, nullptr);
    // The lamp is a child of the button, not of the panel, which is why one child remains after
    // closing.
    EXPECT_EQ (f.Panel().m_ledSave->getParentComponent(), f.Panel().m_btnSave.get());

    f.Open();
    ASSERT_TRUE (f.window->isVisible());
    // Effects 42 and 43 are Output 1 and Output 2.
    for (uint16_t out : { (uint16_t) 42, (uint16_t) 43 })
    {
        EXPECT_NE (dynamic_cast<Z7MeterCtrl*> (f.Find (out, kVuLeft)), nullptr);
        EXPECT_NE (dynamic_cast<Z7MeterCtrl*> (f.Find (out, kVuRight)), nullptr);
        EXPECT_NE (dynamic_cast<ORNRotaryKnob*> (f.Find (out, kLevel)), nullptr);
    }
    EXPECT_NE (dynamic_cast<ORNRotaryKnob*> (f.Find (58, kAmpLevel)), nullptr);
    // Everything inside the panel, nothing overlapping, the layout's positions 28 lower.
    juce::Array<juce::Rectangle<int>> placed;
    // Skips controls without a component and those with parameter id 0xFFFF, which are bound to no
    // parameter.
    for (auto& c : f.Panel().m_controls)
        if (auto* component = GetControlComponent (c.get()); component != nullptr && c->m_paramId != 0xFFFF)
        {
            EXPECT_TRUE (f.Panel().getLocalBounds().contains (component->getBounds())) << component->getBounds().toString();
            // Compares with the components placed so far, so every pair is tested once.
            for (auto& other : placed)
                EXPECT_FALSE (other.intersects (component->getBounds()));
            placed.add (component->getBounds());
            EXPECT_GE (component->getY(), 60 + 28);
        }

    // Closing deletes the controls and stores the window state in the configuration; the Save
    // button and its lamp belong to the panel itself and survive.
    f.window->closeButtonPressed();
    EXPECT_FALSE (f.window->isVisible());
    EXPECT_TRUE (f.Panel().m_controls.empty());
    EXPECT_EQ (f.Panel().getNumChildComponents(), 1) << "only the Save button stays";
    EXPECT_TRUE (f.config.m_levelingWindowState.isNotEmpty());
}

TEST (LevelingPanel, AnOutputOffTheGridDisablesItsControlsAndReadsSilence)
{
    LevelingFixture f;
    // Only Output 1 (42) is on the grid, in cell 44. The last argument is the edited flag that the
    // Save lamp follows.
    f.SetGrid ({ { 4, 58 }, { 44, 42 } }, true);
    f.EditUnit ([] (tk7sim::UnitState& s) {
        s.parameters[{ 42, kVuLeft }] = 0.6f;
        // The unit does hold a level for the missing output, so a silent meter cannot be explained
        // by the unit having nothing to report.
        s.parameters[{ 43, kVuLeft }] = 0.7f;
        s.parameters[{ 42, kLevel }] = 0.25f;
        s.parameters[{ 58, kAmpLevel }] = 0.75f;
    });
    f.Open();
    // Advances past the poll period, so that the next Update acts.
    f.now += 1000;
    f.Panel().Update (0);
    ASSERT_TRUE (f.SettleOf (f.Panel()));
    EXPECT_EQ (f.Panel().m_output1Cell, 44);
    // -1 stands for an output that is not on the grid.
    EXPECT_EQ (f.Panel().m_output2Cell, -1);
    EXPECT_TRUE (GetControlComponent (f.Find (42, kLevel))->isEnabled());
    EXPECT_FALSE (GetControlComponent (f.Find (43, kLevel))->isEnabled());
    EXPECT_FALSE (GetControlComponent (f.Find (43, kVuLeft))->isEnabled());
    EXPECT_TRUE (f.Panel().m_btnSave->isEnabled());
    EXPECT_TRUE (f.Panel().m_ledSave->isEnabled()) << "the Save lamp follows the edited flag";

    // A meter reply of the missing output reads 0 whatever the unit says.
    f.Panel().UpdateControl (LevelingFixture::Reply (43, kVuLeft, 0.7f, "-3.0 dB"));
    f.Panel().UpdateControl (LevelingFixture::Reply (42, kVuLeft, 0.6f, "-5.0 dB"));
    auto* missing = dynamic_cast<Z7MeterCtrl*> (f.Find (43, kVuLeft));
    auto* present = dynamic_cast<Z7MeterCtrl*> (f.Find (42, kVuLeft));
    ASSERT_NE (missing, nullptr);
    ASSERT_NE (present, nullptr);
    // Exactly zero, although the reply carried 0.7 and a text of -3.0 dB.
    EXPECT_EQ (missing->GetMeterBar()->GetLevel(), 0.0f);
    EXPECT_GT (present->GetMeterBar()->GetLevel(), 0.5f);
    tk7test::SaveScreenshot (*f.window->getContentComponent(), "leveling_without_output2");

    // The same grid with the edited flag cleared, so the lamp's change has no other cause.
    f.SetGrid ({ { 4, 58 }, { 44, 42 } }, false);
    f.now += 1000;
    f.Panel().Update (0);
    EXPECT_FALSE (f.Panel().m_ledSave->isEnabled());
    f.window->closeButtonPressed();
}

TEST (LevelingPanel, TheSaveLampOpensDarkAndIsLeftAloneWhileTheWindowIsClosed)
{
    LevelingFixture f;
    f.SetGrid ({ { 4, 58 }, { 44, 42 } }, true);
    f.Open();
    f.now += 1000;
    f.Panel().Update (0);
    ASSERT_TRUE (f.Panel().m_ledSave->isEnabled());
    ASSERT_TRUE (f.SettleOf (f.Panel()));

    // Closed, the window follows no status and asks the unit for nothing.
    f.window->closeButtonPressed();
    // Taken after the traffic has settled, so a late request of the open window is not counted
    // against the closed one.
    const auto asked = f.Requests().size();
    f.SetGrid ({ { 4, 58 }, { 44, 42 } }, false);
    // Ten times the step that was enough for an update while the window was open.
    f.now += 10000;
    f.Panel().Update (0);
    EXPECT_TRUE (f.Panel().outstandingRequests.isEmpty());
    // Lets anything that was sent after all reach the unit before the counts are compared.
    ASSERT_TRUE (f.SettleOf (f.Panel()));
    EXPECT_EQ (f.Requests().size(), asked);

    // Opened again, the lamp is dark until the unit's status says otherwise.
    f.SetGrid ({ { 4, 58 }, { 44, 42 } }, true);
    // The edited flag is already set at this point, so a dark lamp shows that opening resets it
    // and that it takes an Update to light it.
    f.Open();
    EXPECT_FALSE (f.Panel().m_ledSave->isEnabled());
    f.now += 1000;
    f.Panel().Update (0);
    EXPECT_TRUE (f.Panel().m_ledSave->isEnabled());
    f.window->closeButtonPressed();
}

TEST (LevelingPanel, AHeldKnobIsNotMovedByTheUnitsEcho)
{
    LevelingFixture f;
    f.Open();
    auto* knob = dynamic_cast<ORNRotaryKnob*> (f.Find (58, kAmpLevel));
    ASSERT_NE (knob, nullptr);
    // A value is a fraction of the knob's arc: 0.5 lands halfway between m_minAngle and
    // m_maxAngle.
    f.Panel().UpdateControl (LevelingFixture::Reply (58, kAmpLevel, 0.5f, "5.0"));
    const float middle = knob->m_angle;
    EXPECT_NEAR (middle, (knob->m_minAngle + knob->m_maxAngle) / 2, 1e-5f);
    // Sets the state of a held knob directly, with no mouse involved. The echo of 1.0 must then
    // leave the angle where it is.
    knob->m_dragging = true;
    f.Panel().UpdateControl (LevelingFixture::Reply (58, kAmpLevel, 1.0f, "10.0"));
    EXPECT_EQ (knob->m_angle, middle);
    knob->m_modifierEnabled = true; // a modifier drives it: the unit's value shows
    f.Panel().UpdateControl (LevelingFixture::Reply (58, kAmpLevel, 1.0f, "10.0"));
    // Still being dragged, yet the knob moves: the modifier takes precedence over the hold.
    EXPECT_EQ (knob->m_angle, knob->m_maxAngle);
    knob->m_dragging = false;

    // The knob's own edit goes out as its position within the arc.
    f.EditUnit ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
    // A quarter of the way along the arc, which has to arrive at the unit as 0.25 whatever the two
    // end angles are.
    knob->SetAngle (knob->m_minAngle + (knob->m_maxAngle - knob->m_minAngle) * 0.25f);
    f.Panel().SendControlValue (*knob);
    ASSERT_TRUE (f.SettleOf (f.Panel()));
    // Code 82 selects the parameter writes from the log.
    auto writes = f.Requests (82);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (writes[0].effect, 58u);
    // The value travels as the bit pattern of a float in an integer word, so it is turned back
    // before comparing. The tolerance covers the rounding on the way from value to angle and back.
    EXPECT_NEAR (tk7sim::BitsFloat (writes[0].value), 0.25f, 1e-5f);
    f.window->closeButtonPressed();
}

TEST (LevelingPanel, RepliesReachAKnobByItsOwnOrItsSecondaryParameterNotItsModifiers)
{
    // Any id other than the knob's own parameter 1 will do; both cases use it in a different role.
    constexpr uint16_t kOther = 99;
    struct Case
    {
        const char* what;
        uint16_t modifierParam;
        int16_t secondaryParam;
        bool moves;
    };
    // 0xFFFF means no modifier parameter and -1 no secondary one, so each row binds exactly one of
    // the two to 99.
    const Case cases[] = {
        { "the modifier's parameter", kOther, -1, false },
        { "the secondary parameter", 0xFFFF, (int16_t) kOther, true },
    };
    for (auto& c : cases)
    {
        LevelingFixture f;
        f.Open();
        auto* knob = dynamic_cast<ORNRotaryKnob*> (f.Find (58, kAmpLevel));
        ASSERT_NE (knob, nullptr);
        // Nothing is attached to the knob, so the two ids set below are what a reply to parameter
        // 99 can match.
        ASSERT_EQ (knob->GetAttachedParam(), nullptr);
        // As a page's plan binds them.
        knob->m_altParamId = c.modifierParam;
        knob->m_altValue = c.secondaryParam;
        // A reply to the knob's own parameter puts it at the middle first; from there the later
        // 1.0 would visibly move it.
        f.Panel().UpdateControl (LevelingFixture::Reply (58, kAmpLevel, 0.5f, "5.0"));
        const float middle = knob->m_angle;
        f.Panel().UpdateControl (LevelingFixture::Reply (58, kOther, 1.0f, "10.0"));
        // Compares two booleans, so one line covers the case that must move and the one that must
        // not.
        EXPECT_EQ (knob->m_angle != middle, c.moves) << c.what;
        f.window->closeButtonPressed();
    }
}

TEST (LevelingPanel, Keys)
{
    LevelingFixture f;
    f.Open();
    // Control on Windows and Linux, Command on macOS.
    const auto command = juce::ModifierKeys::commandModifier;
    EXPECT_TRUE (f.Panel().keyPressed (juce::KeyPress ('s', command, 0)));
    EXPECT_FALSE (f.Panel().keyPressed (juce::KeyPress ('s')));
    // Commands 1 to 8 select scenes and are handled by the window, whereas saving is tested on the
    // panel.
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE (f.window->keyPressed (juce::KeyPress ('0' + k, command, 0)));
    EXPECT_FALSE (f.window->keyPressed (juce::KeyPress ('3')));
    EXPECT_FALSE (f.window->keyPressed (juce::KeyPress ('9', command, 0)));
    // Nine entries in the order of the keys. The refused ones, a plain s, a plain 3 and command 9,
    // must have added nothing.
    EXPECT_EQ (f.performed, (juce::Array<int> { Cmd::savePreset, Cmd::selectScene1, Cmd::selectScene2, Cmd::selectScene3, Cmd::selectScene4, Cmd::selectScene5, Cmd::selectScene6, Cmd::selectScene7, Cmd::selectScene8 }));

    // Command L closes the window as Escape does, and the controls go with it.
    EXPECT_TRUE (f.window->keyPressed (juce::KeyPress ('l', command, 0)));
    EXPECT_FALSE (f.window->isVisible());
    EXPECT_TRUE (f.Panel().m_controls.empty());
    f.Open();
    EXPECT_FALSE (f.Panel().m_controls.empty());
    EXPECT_TRUE (f.window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.window->isVisible());

    // The Save button performs Save Preset.
    f.Open();
    const int before = f.performed.size();
    f.Panel().m_btnSave->triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the command is
    // recorded. Comparing with the earlier count keeps the Save entry from the first key press
    // from passing for it.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return f.performed.size() > before; }));
    EXPECT_EQ (f.performed.getLast(), Cmd::savePreset);
    f.window->closeButtonPressed();
}

TEST (LevelingPanel, APageIsChosenByTheReleaseOfABetaFirmwareAndBuiltFromItsLayoutById)
{
    // The variant's only page is for firmware below 6.00: a beta 5.04 (major 0x45) is a 5.04.
    LevelingFixture f;
    auto* layout = f.layouts.GetEffectLayout (46);
    ASSERT_NE (layout, nullptr);
    // The leveling controls are a named variant of effect layout 46.
    auto* variant = EffectLayoutManager::FindVariant (*layout, "LevelingPanel");
    ASSERT_NE (variant, nullptr);
    ASSERT_FALSE (variant->m_pages.empty());
    auto& page = *variant->m_pages.front();
    // Changes the page inside the fixture's own layouts, and before the window opens, because the
    // page is chosen while the controls are built.
    page.SetUpperBound (6, 0);
    ASSERT_NE (f.layouts.FindPageLayout (page.m_layoutId), nullptr) << "the page names its layout by id";

    // 0x45 is 69 and would lie far above the bound of 6 if compared as it stands. Without the 0x40
    // bit it is 5, and 5.04 is below 6.00, so the page applies.
    f.deviceManager->deviceInfo.firmwareMajor = 0x40 | 5;
    f.deviceManager->deviceInfo.firmwareMinor = 4;
    f.Open();
    EXPECT_NE (f.Find (42, kLevel), nullptr);
    f.window->closeButtonPressed();

    // A release above the bound gets no page, so no controls.
    f.deviceManager->deviceInfo.firmwareMajor = 6;
    f.deviceManager->deviceInfo.firmwareMinor = 0;
    f.Open();
    EXPECT_TRUE (f.Panel().m_controls.empty());
}
