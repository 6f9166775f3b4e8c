/*
 * Calls the block editor's edit handlers and checks which sub-function, parameter and value leave
 * for the unit. Most tests place a block with SetLayout, open it with ShowBlock, add a control,
 * call a handler and then read the recorded messages through Last, or through Mark and SentSince.
 * Typed edits need two preparations, the parameter's definition from Define and the readout's text
 * from Type. Tests of hidden controls and of the value bubble change the layout entries before the
 * page is built from them. Time is the fixture's own clock, f.now, so undo merging and the
 * bubble's quiet time are stepped by hand.
 */
#include "EditorTestSupport.h"

#include "controls/widgets/ParamValueBubble.h"
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "controls/widgets/Z7RotaryKnob.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNRotaryKnob.h"
#include "support/PeerMouse.h"
#include "support/MessageLoop.h"
#include "support/TestSupport.h"

using namespace editortest;

namespace
{
// Effect id of the amplifier block, which most tests here place at position 0.
constexpr uint16_t kAmp = 58;

// Prepares the definition by which SendEnteredValue converts a typed number. It returns null when
// no definition can be found even after the name was added.
PARAM_DEFINITION* Define (EditorFixture& f, uint16_t effectId, uint16_t paramId, int kind, float scale,
                          juce::StringArray names = {})
{
    f.effects.AddParamValueName (effectId, paramId, "x"); // finds or makes the definition
    auto* def = f.effects.FindParamDefinition (effectId, paramId);
    if (def == nullptr)
        return nullptr;
    // The display kind sits above the low four bits, so kind 6 gives flags 0x60. The plain
    // assignment also drops whatever other flags were set.
    def->flags = (uint32_t) kind << 4;
    def->displayScale = scale;
    // The "x" added above only served to get a definition. Left in place it would be entry 0 and
    // move the index of each real name up by one.
    def->ClearValueNames();
    for (auto& n : names)
        def->AddValueName (n);
    return def;
}

// Fills the readout's text without sending anything; the test calls SendEnteredValue afterwards. A
// failed assertion leaves only this helper, so the calling test runs on.
void Type (ORNEffectParam* control, const juce::String& text)
{
    auto* readout = dynamic_cast<Z7ReadoutCtrl*> (GetControlComponent (control));
    ASSERT_NE (readout, nullptr);
    readout->SetValueText (text);
}

// One recorded write with its value already turned from raw bits into a float, so tests can
// compare numbers.
struct Write
{
    uint32_t sub, effect, param;
    float value;
};

// Returns the newest recorded write of the whole fixture, not just those since a mark. Use Mark
// and SentSince where a test must show that nothing was sent.
Write Last (EditorFixture& f)
{
    const auto all = f.Sent();
    // An empty record gives -999, which no test expects, so a missing write fails a comparison
    // instead of reading past the end of the list.
    if (all.empty())
        return { 0, 0, 0, -999.0f };
    const auto& g = all.back();
    return { g.subFunction, g.effect, g.parameter, tk7sim::BitsFloat (g.value) };
}
} // namespace

TEST (EditorHandlers, PlainEditsSendTheNormalisedValueOrTheIndexByControlKind)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);

    auto* knob = f.AddControl (kAmp, "knob", 10);
    ASSERT_NE (knob, nullptr);
    auto* k = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (knob));
    ASSERT_NE (k, nullptr);
    // The middle of the angle range must come out as 0.5 whatever the skin's end angles are.
    k->m_angle = (k->m_minAngle + k->m_maxAngle) / 2;
    f.editor->SendControlValue (knob);
    auto w = Last (f);
    EXPECT_EQ (w.sub, 82u);
    EXPECT_EQ (w.param, 10u);
    EXPECT_NEAR (w.value, 0.5f, 1e-4);

    // A knob whose range is empty sends 0.
    k->m_minAngle = k->m_maxAngle = k->m_angle;
    // With equal end angles there is no span to divide by, and the result has to be a plain 0
    // rather than the NaN of 0 / 0. ComputeControlSend only computes, so this adds no message to
    // the record.
    EXPECT_EQ (EffectEditorContent::ComputeControlSend (knob).value, 0.0f);

    auto* toggle = f.AddControl (kAmp, "toggle", 11);
    ASSERT_NE (toggle, nullptr);
    auto* t = dynamic_cast<Z7ToggleCtrl*> (GetControlComponent (toggle));
    t->SetToggleState (1);
    EXPECT_EQ (EffectEditorContent::ComputeControlSend (toggle).subFunction, 82);
    EXPECT_EQ (EffectEditorContent::ComputeControlSend (toggle).value, 1.0f);
    t->SetToggleState (0);
    EXPECT_EQ (EffectEditorContent::ComputeControlSend (toggle).value, 0.0f);

    auto* readout = f.AddControl (kAmp, "readoutCtrl", 12);
    ASSERT_NE (readout, nullptr);
    // A readout goes out through sub-function 9, where the knob and the toggle above use 82 with a
    // value from 0 to 1.
    readout->m_rawValue = 3;
    EXPECT_EQ (EffectEditorContent::ComputeControlSend (readout).subFunction, 9);

    // A layout message replaces the computed sub-function.
    auto* button = f.AddControl (kAmp, "knob", 13);
    // Without a message code this knob would go out as 82 like the first one, so 16 can only come
    // from the code set here.
    button->m_messageCode = 16;
    f.editor->SendControlValue (button);
    EXPECT_EQ (Last (f).sub, 16u);
}

TEST (EditorHandlers, StepsChooseTheirSubFunctionAndFallBackToTheSecondaryParameter)
{
    struct Row { int32_t type; uint16_t param; bool up, second; int32_t sub; };
    // Up and down give 10 and 11, and the second form of the step gives 12 and 13. Type 31 is the
    // exception: its parameters 3 and 14 stay with the first pair even when the second form is
    // asked for, so 14 downwards gives 11, while its parameter 15 gives 12 as usual.
    const Row rows[] = { { 10, 1, true, false, 10 },  { 10, 1, true, true, 12 },  { 10, 1, false, false, 11 },
                         { 10, 1, false, true, 13 },  { 31, 14, false, true, 11 }, { 31, 3, true, true, 10 },
                         { 31, 32, true, false, 10 }, { 31, 15, true, true, 12 } };
    for (auto& r : rows)
        EXPECT_EQ (EffectEditorContent::StepSubFunction (r.type, r.param, r.up, r.second), r.sub) << r.type << " " << r.param;

    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);
    // Valid numbers end at 143, so both controls lie outside the block's own parameters. Only this
    // one has a secondary parameter, 20, to fall back on.
    auto* withSecondary = f.AddControl (kAmp, "knob", 144, 20); // 144 is the amplifier's parameter count
    auto* without = f.AddControl (kAmp, "knob", 150);
    ASSERT_NE (withSecondary, nullptr);
    ASSERT_NE (without, nullptr);
    const auto mark = f.Mark();
    f.editor->SendStepRequest (withSecondary, false, true);
    f.editor->SendStepRequest (without, true, false);
    const auto sent = f.SentSince (mark);
    // Two requests leave one message. The first is redirected to parameter 20 as a downward step
    // of the second form, hence 13; the second has nowhere to go and is dropped.
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].subFunction, 13u);
    EXPECT_EQ (sent[0].parameter, 20u);

    f.editor->ResetControlParameter (withSecondary);
    // A reset travels as sub-function 15 with a value of 0, whatever the knob shows.
    auto w = Last (f);
    EXPECT_EQ (w.sub, 15u);
    EXPECT_EQ (w.value, 0.0f);
}

TEST (EditorHandlers, TypedValuesAreConvertedByDisplayKindAndFirmware)
{
    struct Row { uint32_t major; int kind; float scale; const char* typed; uint32_t sub; float sent; };
    // Kind 5 divides by 10 and clamps to the range 0 to 1 before it goes out as 82: 4 gives 0.4,
    // 25 would be 2.5 and becomes 1, and -5 becomes 0. The other kinds go out as 9. Before
    // firmware 12 kind 6 ignores the scale: 10^(3/20) is about 1.4125, although the scale is 2.
    const Row rows[] = {
        { 12, 6, 2.0f, "3", 9, 1.5f },          // decibels from firmware 12: typed / scale
        { 11, 6, 2.0f, "3", 9, 1.4125375f },    // before: 10^(typed/20)
        { 12, 5, 1.0f, "25", 82, 1.0f },        // the 0-10 kind, clamped
        { 12, 5, 1.0f, "-5", 82, 0.0f },
        { 12, 5, 1.0f, "4", 82, 0.4f },
        { 12, 2, 0.0f, "7", 9, 7.0f },          // no scale: divided by 1
        { 12, 2, 4.0f, "8", 9, 2.0f },
    };
    for (auto& r : rows)
    {
        // The firmware version is fixed when the fixture is built, so each row needs its own. That
        // also empties the record, and Last cannot return the write of an earlier row.
        EditorFixture f (r.major, 0);
        f.SetLayout ({ { 0, kAmp } });
        f.editor->ShowBlock (kAmp, false);
        // The definition has to be in place before SendEnteredValue runs, since its kind and scale
        // decide the conversion.
        Define (f, kAmp, 12, r.kind, r.scale);
        auto* readout = f.AddControl (kAmp, "readoutCtrl", 12);
        ASSERT_NE (readout, nullptr);
        Type (readout, r.typed);
        f.editor->SendEnteredValue (readout);
        const auto w = Last (f);
        EXPECT_EQ (w.sub, r.sub) << r.typed << " kind " << r.kind;
        EXPECT_NEAR (w.value, r.sent, 1e-4) << r.typed << " kind " << r.kind << " fw " << r.major;
        EXPECT_EQ (w.param, 12u);
    }
}

TEST (EditorHandlers, PitchListsAndFootControllerNamesAreSentAsTheirEntries)
{
    EditorFixture f;
    // The id is looked up from the block type, so the test does not depend on how the blocks are
    // numbered.
    const auto pitch = (uint16_t) GetFirstEffectIdOfType (23);
    f.SetLayout ({ { 0, pitch } });
    f.editor->ShowBlock (pitch, false);
    juce::StringArray names;
    // Twelve names, "0 semitones" to "11 semitones", so each number a user types equals the index
    // of its entry.
    for (int i = 0; i < 12; ++i)
        names.add (juce::String (i) + " semitones");
    Define (f, pitch, 4, 1, 1.0f, names);
    auto* readout = f.AddControl (pitch, "readoutCtrl", 4);
    ASSERT_NE (readout, nullptr);
    // Numbers outside the list are pulled to its ends: 99 becomes the last index, 11, and -3
    // becomes 0.
    for (auto [typed, index] : { std::pair<const char*, float> { "5", 5.0f }, { "99", 11.0f }, { "-3", 0.0f } })
    {
        Type (readout, typed);
        f.editor->SendEnteredValue (readout);
        const auto w = Last (f);
        EXPECT_EQ (w.sub, 9u) << typed;
        EXPECT_EQ (w.value, index) << typed;
    }

    // The pitch edits above left undo steps behind. Without this the check at the end of the test
    // could not tell whether the name added one.
    f.editor->m_undoManager.clearUndoHistory();
    const auto foot = (uint16_t) GetFirstEffectIdOfType (56);
    // Parameter 1944 is the first of 32 in a row, each of which holds one character of the name.
    auto* name = f.AddControl (foot, "readoutNameLong", 1944);
    ASSERT_NE (name, nullptr);
    Type (name, "  Hello ");
    const auto mark = f.Mark();
    f.editor->SendEnteredValue (name);
    const auto sent = f.SentSince (mark);
    ASSERT_EQ (sent.size(), 32u);
    const char* hello = "Hello";
    // The text is trimmed and sent as character codes: 'H' goes to 1944 as 72 and 'o' to 1948 as
    // 111. Parameters 1949 to 1975 get 0, so the tail of a longer earlier name cannot remain.
    for (size_t i = 0; i < 32; ++i)
    {
        EXPECT_EQ (sent[i].parameter, 1944u + i);
        EXPECT_EQ (sent[i].subFunction, 9u);
        EXPECT_EQ (tk7sim::BitsFloat (sent[i].value), i < 5 ? (float) hello[i] : 0.0f) << i;
    }
    EXPECT_FALSE (f.editor->m_undoManager.canUndo()); // the name is no undo step
}

TEST (EditorHandlers, EditorOnlyValuesStayInTheValueStore)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 2 } });
    f.editor->ShowBlock (2, false);
    auto* field = f.AddControl (2, "readoutCtrl", 0xFFF5);
    ASSERT_NE (field, nullptr);
    Type (field, "250");
    const auto mark = f.Mark();
    f.editor->SendEnteredValue (field);
    // The mark was taken after the control was added, so this covers just the typed edit.
    EXPECT_TRUE (f.SentSince (mark).empty());
    PARAM_VALUE v;
    ASSERT_TRUE (f.effects.GetParamValue (2, 0xFFF5, 0, v));
    // The typed 250 is stored as 250 / 100 = 2.5 under effect 2 and parameter 0xFFF5. The store is
    // the one place where the edit can be seen.
    EXPECT_FLOAT_EQ (v.value, 2.5f);
}

TEST (EditorHandlers, ABypassDrivenByAModifierIsNotSentAndTheUserIsTold)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);
    auto* bypass = f.AddControl (kAmp, "toggle", 5); // the amplifier's BYPASS
    ASSERT_NE (bypass, nullptr);
    // The flag on the control is what blocks the write; the parameter and the handler stay the
    // same for both halves of the test.
    bypass->m_modifierEnabled = true;
    const auto mark = f.Mark();
    f.editor->SendControlValue (bypass);
    EXPECT_TRUE (f.SentSince (mark).empty());
    // Alerts are collected by the fixture's dialogs. The assertion guards the back() calls below
    // against an empty list.
    ASSERT_FALSE (f.devices.dialogs.alerts.empty());
    EXPECT_EQ (f.devices.dialogs.alerts.back().title, "TK7-Raze");
    EXPECT_EQ (f.devices.dialogs.alerts.back().message,
               "This block's Bypass parameter is currently controlled by a modifier. Scene bypass states will have no effect until this modifier is removed.");
    // Sending once the flag is cleared shows that the block above came from the modifier and not
    // from the toggle or its parameter.
    bypass->m_modifierEnabled = false;
    f.editor->SendControlValue (bypass);
    EXPECT_EQ (f.SentSince (mark).size(), 1u);
}

TEST (EditorHandlers, EditsOfOneParameterCloseTogetherMergeIntoOneUndoStep)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);
    auto* knob = f.AddControl (kAmp, "knob", 10);
    auto* other = f.AddControl (kAmp, "knob", 11);
    ASSERT_NE (knob, nullptr);
    auto& undo = f.editor->m_undoManager;

    f.editor->SendControlValue (knob);
    // A gap of 50 on the fixture's clock is short enough to merge, so a single undo empties the
    // history.
    f.now += 50;
    f.editor->SendControlValue (knob);
    EXPECT_TRUE (undo.canUndo());
    undo.undo();
    EXPECT_FALSE (undo.canUndo());

    f.editor->SendControlValue (knob);
    // A gap of 200 is too long to merge. The edit of the other control follows with no gap at all
    // and still gets its own step, because steps merge only within one parameter.
    f.now += 200;
    f.editor->SendControlValue (knob);
    f.editor->SendControlValue (other);
    int steps = 0;
    while (undo.canUndo())
    {
        undo.undo();
        ++steps;
    }
    // One step for the first knob edit, one for the edit 200 later and one for the other knob.
    EXPECT_EQ (steps, 3);

    // Every change of block clears the history.
    f.editor->SendControlValue (knob);
    f.editor->ShowBlock (0, false);
    EXPECT_FALSE (undo.canUndo());
}

TEST (EditorHandlers, ControlNoticesAreDispatchedByReason)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);
    struct Row { int reason; int sub; };
    // The step reasons lead to the same sub-functions as StepSubFunction gives, a double click
    // resets with 15, and a changed value goes out as an ordinary knob edit with 82.
    const Row rows[] = { { kNotifyStepUp, 10 }, { kNotifyStepDownAlt, 13 }, { kNotifyDoubleClick, 15 }, { kNotifyValueChanged, 82 } };
    uint16_t param = 20;
    for (auto& r : rows)
    {
        auto* knob = f.AddControl (kAmp, "knob", param++); // one parameter each: no write waits behind another
        ASSERT_NE (knob, nullptr);
        // Taken after AddControl, so that anything sent while the control is added does not count
        // as a result of the notice.
        const auto mark = f.Mark();
        knob->NotifyListeners (r.reason, true, 0);
        const auto sent = f.SentSince (mark);
        ASSERT_EQ (sent.size(), 1u) << r.reason;
        EXPECT_EQ (sent[0].subFunction, (uint32_t) r.sub) << r.reason;
        // Each handled notice also makes its control the last one touched.
        EXPECT_EQ (f.editor->m_lastTouched, knob);
    }
    // A control without a parameter is ignored.
    auto* unbound = f.AddControl (kAmp, "knob", 0xFFFF);
    ASSERT_NE (unbound, nullptr);
    const auto mark = f.Mark();
    unbound->NotifyListeners (kNotifyStepUp, true, 0);
    EXPECT_TRUE (f.SentSince (mark).empty());
}

TEST (EditorHandlers, TheSecondaryValueOfAKnobIsSentAsAnIndex)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);
    auto* knob = f.AddControl (kAmp, "knob", 30, 31);
    ASSERT_NE (knob, nullptr);
    // The secondary value is held apart from the knob's angle. The write must therefore carry
    // parameter 31 and the index sub-function 9, not parameter 30 with 82.
    knob->SetRawValue2 (1);
    f.editor->SendSecondaryValue (knob);
    const auto w = Last (f);
    EXPECT_EQ (w.sub, 9u);
    EXPECT_EQ (w.param, 31u);
    // Without a secondary parameter nothing is sent.
    auto* plain = f.AddControl (kAmp, "knob", 32);
    const auto mark = f.Mark();
    f.editor->SendSecondaryValue (plain);
    EXPECT_TRUE (f.SentSince (mark).empty());
}

TEST (EditorHandlers, PreferenceAppliersReachEveryKnobOfThePage)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);
    std::vector<Z7RotaryKnob*> knobs;
    for (auto& c : f.editor->m_controls)
        if (auto* k = dynamic_cast<Z7RotaryKnob*> (GetControlComponent (c.get())))
            knobs.push_back (k);
    // An empty list would let the loops below pass without checking a single knob.
    ASSERT_FALSE (knobs.empty());

    // Changing the setting alone does nothing to knobs that already exist; the Apply call carries
    // it over to them. Contrast 2 stands for an opacity of 0.75 here, and tracking 2 below for
    // drag mode 1.
    f.devices.config.m_knobContrast = 2;
    f.editor->ApplyKnobContrast();
    for (auto* k : knobs)
        EXPECT_FLOAT_EQ (k->m_arcValueOpacity, 0.75f);
    f.devices.config.m_knobTracking = 2;
    f.editor->ApplyKnobTracking();
    for (auto* k : knobs)
        EXPECT_EQ (k->m_dragMode, 1);
    struct Row { int mode; bool enabled, reversed; };
    // Mode 3 turns the wheel off but still sets the reversed flag. Mode 1 comes last so that both
    // flags have to be put back from what mode 3 left.
    for (auto r : { Row { 2, true, true }, Row { 3, false, true }, Row { 1, true, false } })
    {
        f.devices.config.m_mouseScrolling = r.mode;
        f.editor->ApplyMouseScrolling();
        // The wheel setting reaches every control of the editor, so this loop is not limited to
        // the collected knobs.
        for (auto& c : f.editor->m_controls)
        {
            EXPECT_EQ (c->m_wheelEnabled, r.enabled) << r.mode;
            EXPECT_EQ (c->m_wheelReversed, r.reversed) << r.mode;
        }
    }
}

// An empty control is a hidden placeholder bound to its parameter: on a page it
// is there for the parameter and never shows (no shipped page has one, so it
// takes the place of the first knob of each amplifier page).
TEST (EditorHandlers, AnEmptyControlStaysHiddenOnItsPage)
{
    EditorFixture f;
    // The entries have to be changed before ShowBlock, which builds the page's controls from them.
    auto* layout = f.layouts.GetEffectLayout (EffectIdToTypeIndex (kAmp));
    ASSERT_NE (layout, nullptr);
    const int knobType = 2, emptyControlType = 115;
    std::vector<uint16_t> placeholders;
    for (auto& variant : layout->m_variants)
        for (auto& page : variant->m_pages)
            for (auto& entry : page->m_parameterControls)
                if (entry->m_controlType == knobType && ! entry->m_hasControllingParam)
                {
                    // Only the type is replaced, so the entry keeps its parameter. The break then
                    // limits the change to one entry on each page.
                    entry->m_controlType = emptyControlType;
                    placeholders.push_back (entry->m_parameterId);
                    break;
                }
    ASSERT_FALSE (placeholders.empty());
    f.SetLayout ({ { 0, kAmp } });
    f.DefineBlock (kAmp);
    f.editor->setBounds (0, 0, 1280, 932);
    f.editor->ShowBlock (kAmp, false);
    int bound = 0, shownKnobs = 0;
    for (auto& c : f.editor->m_controls)
    {
        auto* component = GetControlComponent (c.get());
        if (component == nullptr)
            continue;
        // The list holds parameters from all variants and pages, while just one page is shown. A
        // parameter replaced on another page may have an ordinary knob on this one, so real knobs
        // are left out by their type.
        if (std::find (placeholders.begin(), placeholders.end(), c->m_paramId) != placeholders.end()
            && dynamic_cast<ORNRotaryKnob*> (component) == nullptr)
        {
            ++bound;
            EXPECT_FALSE (component->isVisible()) << c->m_paramId;
        }
        shownKnobs += dynamic_cast<ORNRotaryKnob*> (component) != nullptr && component->isVisible() ? 1 : 0;
    }
    // At least one placeholder must have been found, otherwise the visibility check above never
    // ran.
    EXPECT_GE (bound, 1);
    EXPECT_GT (shownKnobs, 0); // the page's other controls show
}

// The value bubble, with the pointer moved through the editor's window: the
// shipped pages' knobs show their values in their own readouts and get no
// bubble; a knob of the skin's template that hides its readout until a value
// is typed (no shipped page of the editor uses one, so it takes the place of
// one knob on each amplifier page) gets it above itself, not just after it was
// let go, and entering another knob hides it.
TEST (EditorHandlers, TheValueBubbleShowsOnlyOverAKnobWhoseReadoutIsHidden)
{
    EditorFixture f;
    auto* layout = f.layouts.GetEffectLayout (EffectIdToTypeIndex (kAmp));
    ASSERT_NE (layout, nullptr);
    const int knobType = 2, hiddenReadoutKnobType = 5; // "knob", "knobMini"
    for (auto& variant : layout->m_variants)
        for (auto& page : variant->m_pages)
            for (auto& entry : page->m_parameterControls)
                if (entry->m_controlType == knobType && ! entry->m_hasControllingParam)
                {
                    // Entries with a controlling parameter are skipped, and the break keeps the
                    // page's other knobs as they are, so that one page offers both kinds of knob.
                    entry->m_controlType = hiddenReadoutKnobType;
                    break;
                }
    f.SetLayout ({ { 0, kAmp } });
    f.DefineBlock (kAmp);
    f.editor->ShowBlock (kAmp, false);
    ASSERT_NE (f.editor->m_valueBubble, nullptr);
    auto& bubble = *f.editor->m_valueBubble;
    ORNRotaryKnob *hidden = nullptr, *shown = nullptr;
    for (auto& c : f.editor->m_controls)
        if (auto* k = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (c.get())); k != nullptr && k->isVisible())
        {
            // A reference to one of the two pointers, so that the assignment below fills the right
            // one with the first visible knob of its kind.
            auto*& first = k->HasPopUpReadout() ? hidden : shown;
            if (first == nullptr)
                first = k;
        }
    ASSERT_NE (hidden, nullptr);
    ASSERT_NE (shown, nullptr);
    ASSERT_FALSE (hidden->m_readout->isVisible());
    ASSERT_TRUE (shown->m_readout->isVisible());

    f.editor->setVisible (true);
    // Mouse events are delivered through a native window, and the editor has a peer only while it
    // is on the desktop.
    f.editor->addToDesktop (0);
    auto* peer = f.editor->getPeer();
    ASSERT_NE (peer, nullptr);
    auto send = [&] (juce::Component& knob, juce::ModifierKeys mods) {
        auto* k = dynamic_cast<ORNRotaryKnob*> (&knob);
        // The target is the centre of the knob's pointer area, taken to screen coordinates here
        // and to the window's own on the next line. Empty modifiers mean a plain move or a
        // release; the left button means a press.
        const auto at = knob.localPointToGlobal (k->m_pointerRect.getCentre());
        tk7test::SendPeerMouse (*peer, peer->globalToLocal (at), mods);
    };
    auto moveOnto = [&] (juce::Component& knob) { send (knob, {}); };
    // The bubble appears after a delay, so its absence can be judged only once no request is
    // pending. The wait gives up after 5000 ms.
    auto settled = [&] { return tk7test::RunMessageLoopUntil ([&] { return ! bubble.HasPendingRequest(); }, 5000); };

    moveOnto (*shown);
    ASSERT_TRUE (settled());
    EXPECT_FALSE (bubble.isVisible()) << "the knob shows its value itself";

    // Let go of the hidden-readout knob: entering it again at once shows nothing.
    moveOnto (*hidden);
    // Press and release happen at the same f.now. As the clock has not moved since, coming back to
    // the knob falls within the quiet time after a release.
    send (*hidden, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    send (*hidden, {});
    moveOnto (*shown);
    moveOnto (*hidden);
    ASSERT_TRUE (settled());
    EXPECT_FALSE (bubble.isVisible()) << "released a moment ago";

    // Moving the clock by 100 ends the quiet time. The pointer leaves for the other knob first,
    // because the bubble is asked for on entering.
    f.now += 100;
    moveOnto (*shown);
    moveOnto (*hidden);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bubble.isVisible(); }, 5000));
    // Centred over the knob, with its bottom edge on the knob's top edge.
    EXPECT_EQ (bubble.getX(), hidden->getX() + hidden->getWidth() / 2 - bubble.getWidth() / 2);
    EXPECT_EQ (bubble.getBottom(), hidden->getY());
    EXPECT_EQ (bubble.m_paramId, hidden->m_paramId);

    // Values of its parameter keep its text current.
    PARAM_VALUE v;
    v.effectId = kAmp;
    v.paramId = hidden->m_paramId;
    v.displayText = "7.25";
    // The bubble is matched by effect and parameter id and takes the display text as it is,
    // without formatting the number again.
    f.editor->ApplyValueToControls (nullptr, v);
    EXPECT_EQ (bubble.m_valueText, "7.25");

    moveOnto (*shown);
    ASSERT_TRUE (settled());
    EXPECT_FALSE (bubble.isVisible()) << "entering another knob hides it";
    f.editor->removeFromDesktop();
}

TEST (EditorHandlers, AGlobalScaleExportNamesTheFirmwareAsTheUnitReportsItBetaBitIncluded)
{
    // 0x40 | 12 is 76, so the export has to name 76 and not the plain version 12.
    EditorFixture f (0x40 | 12, 3);
    f.editor->LoadBlockDefinitionsCache(); // as the connection's Initialization ends
    tk7test::TempFolder temp;
    const auto file = temp.dir.getChildFile ("scale.glblscale");
    // The answer must be waiting before the export asks for a file name, since no one is there to
    // choose one.
    f.devices.dialogs.saveAnswers.push_back (file);
    f.editor->ImportExportGlobalScale (true);
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("deviceMajor=\"76\" deviceMinor=\"3\"")) << text;
}
