/*
 * Checks how skin templates, layout entries, effect definitions and user settings turn into
 * finished editor controls. Skin text or the embedded skin fills a TK7ControlManager with one
 * style record per template; a layout entry then names a type, and the manager builds a control
 * from the matching record and binds it to an effect and parameter. Most tests use a
 * ControlFixture, whose managers and config are shared by the controls built in that test. The
 * order is fixed: skin, definitions, scene and settings have to be in place before a control is
 * made, because the tests read the results straight after creation. The loader rules are tested on
 * small hand-written skins instead, so they don't depend on the shipped artwork.
 */
#include "ControlsTestSupport.h"
#include "../widgets/WidgetTestSupport.h"
#include "PickerTestSupport.h"

using namespace controlstest;

namespace
{
struct XmlSkin
{
    // Wraps the body in a SKIN root element, so a test writes just the sections it is about. The
    // byte count leaves out the terminating zero, so the loader gets the XML text alone. A parse
    // failure doesn't throw here; it lands in error, and callers assert that error is empty before
    // they use skin.
    explicit XmlSkin (const juce::String& body)
    {
        const juce::String text = "<SKIN name=\"t\" version=\"3.00\" skinEngineVersion=\"2.0\" skin=\"t.zip\">" + body + "</SKIN>";
        juce::MemoryBlock block (text.toRawUTF8(), text.getNumBytesAsUTF8());
        error = skin.LoadFromXmlText (block);
    }
    // The tests declare the XmlSkin before the manager that reads from it, so the skin is
    // destroyed after that manager.
    TK7SkinManager skin;
    juce::String error;
};

// Gives nullptr both when the id has no layout and when the stored layout is of another class,
// since dynamic_cast passes a null pointer through. Callers have to assert the result before using
// it.
const Z7PageLayout* Layout (ControlFixture& f, int id)
{
    return dynamic_cast<const Z7PageLayout*> (f.layouts.FindPageLayout (id));
}
} // namespace

// One section carries several malformed or unusual elements, and each expectation below isolates
// the effect of one of them. Element names ignore case (widget is accepted as Widget), while
// template names don't.
TEST (GenericControls, LoaderRules)
{
    // Wrong case of a name, a nested Widget, a second section and a missing section.
    XmlSkin s ("<GenericControls>"
               "<Widget name=\"Knob\" bounds=\"0,0,10,10\"/>"
               "<widget name=\"knobMini\" bounds=\"0,0,80,76\"><Widget name=\"knobSmall\" bounds=\"0,0,5,5\"/></widget>"
               "<Widget name=\"toggle\" bounds=\"0,0,1,1\"/><Widget name=\"toggle\" bounds=\"0,0,83,136\"/>"
               "<Widget bounds=\"1,1,1,1\"/><Junk name=\"slider\"/>"
               "</GenericControls>"
               "<GenericControls><Widget name=\"knob\" bounds=\"0,0,99,99\"/></GenericControls>");
    ASSERT_TRUE (s.error.isEmpty()) << s.error;
    TK7ControlManager manager;
    manager.LoadGenericControls (&s.skin);
    // Guards two rules at once: "Knob" must not match "knob", and the 99 x 99 knob in the second
    // GenericControls section must not be read. Breaking either one would make this record valid.
    EXPECT_FALSE (manager.FindKnobStyle ("knob")->valid);
    EXPECT_TRUE (manager.FindKnobStyle ("knobMini")->valid);
    EXPECT_EQ (manager.FindKnobStyle ("knobMini")->bounds, juce::Rectangle<int> (0, 0, 80, 76));
    EXPECT_FALSE (manager.FindKnobStyle ("knobSmall")->valid);
    // For a repeated template the later element wins: the 1 x 1 toggle is replaced by the 83 x 136
    // one. Page layouts follow the opposite rule, see ReadFromTheSkinFirstOfAnIdWins.
    EXPECT_EQ (manager.FindToggleStyle ("toggle")->bounds, juce::Rectangle<int> (0, 0, 83, 136));
    EXPECT_FALSE (manager.FindSliderStyle ("slider")->valid);
    EXPECT_EQ (manager.FindKnobStyle ("toggle"), nullptr);  // a name of another kind

    // Neither a skin nor a document: every record keeps its defaults.
    TK7ControlManager untouched;
    untouched.LoadGenericControls (nullptr);
    TK7SkinManager empty;
    untouched.LoadGenericControls (&empty);
    EXPECT_FALSE (untouched.FindKnobStyle ("knob")->valid);
    // Reads the last row through the count, so a table and a count that drift apart show up here.
    EXPECT_EQ (kGenericControlTemplates[kGenericControlTemplateCount - 1].kind, TemplateKind::attributedLabel);
}

// Walks the template table and asks the finder that belongs to each row's kind. A kind without a
// branch passes unchecked; drop-downs, for example, are covered by
// NarrowTextDropDownCopiesTheFirstDropDown.
TEST (GenericControls, EmbeddedSkinHasEveryTemplateOfTheBuiltKinds)
{
    ControlFixture f;
    for (int i = 0; i < kGenericControlTemplateCount; ++i)
    {
        const auto& t = kGenericControlTemplates[i];
        const juce::String name (t.name);
        if (t.kind == TemplateKind::knob)
        {
            // Works in both directions: each knob template must be present, except knobMiniTight,
            // which must be absent. Adding that template to the skin breaks this line and also the
            // test that expects no control for it.
            EXPECT_EQ (f.controls->FindKnobStyle (name)->valid, name != "knobMiniTight") << name;
        }
        else if (t.kind == TemplateKind::slider)
        {
            EXPECT_TRUE (f.controls->FindSliderStyle (name)->valid) << name;
        }
        else if (t.kind == TemplateKind::paintedButton)
        {
            EXPECT_TRUE (f.controls->FindPaintedButtonStyle (name)->valid) << name;
        }
        else if (t.kind == TemplateKind::label)
        {
            EXPECT_TRUE (f.controls->FindLabelStyle (name)->valid) << name;
        }
        else if (t.kind == TemplateKind::toggle)
        {
            // Toggles, meters and readouts are judged by their bounds rather than by a valid flag:
            // a record that the skin never filled would be left with an empty rectangle.
            EXPECT_FALSE (f.controls->FindToggleStyle (name)->bounds.isEmpty()) << name;
        }
        else if (t.kind == TemplateKind::meter)
        {
            EXPECT_FALSE (f.controls->FindMeterStyle (name)->bounds.isEmpty()) << name;
        }
        else if (t.kind == TemplateKind::readoutCtrl)
        {
            EXPECT_FALSE (f.controls->FindReadoutCtrlStyle (name)->bounds.isEmpty()) << name;
        }
        else if (t.kind == TemplateKind::expertSlider)
        {
            // A bar whose slider has no size is built 0 x 0 and can be neither seen nor set.
            const auto* bar = f.controls->FindExpertSliderStyle (name);
            EXPECT_FALSE (bar->bounds.isEmpty()) << name;
            EXPECT_FALSE (bar->style.sliderBounds.isEmpty()) << name;
            // The slider's rectangle has to lie wholly inside the bar's, since a part outside its
            // parent component would be clipped and get no mouse clicks.
            EXPECT_TRUE (bar->bounds.contains (bar->style.sliderBounds)) << name;
            EXPECT_GT (bar->style.fontHeight, 0.0f) << name;
        }
    }
    // The knob template's exact values: centre 41.5,60 moves the base to 12.075,30.575.
    const auto* knob = f.controls->FindKnobStyle ("knob");
    // Both values are the centre less 29.425: 41.5 - 29.425 = 12.075 and 60 - 29.425 = 30.575. The
    // modifier rectangle checked below shares that centre: 38.5 + 3 = 41.5 and 57 + 3 = 60.
    EXPECT_NEAR (knob->knobBaseRect.getX(), 12.075f, 1e-4f);
    EXPECT_NEAR (knob->knobBaseRect.getY(), 30.575f, 1e-4f);
    EXPECT_NE (knob->knobBase, nullptr);
    EXPECT_NE (knob->globalMixUp, nullptr);
    EXPECT_EQ (knob->arcValueColor, juce::Colour (0xFF00FFFF));
    EXPECT_EQ (knob->modifier.bounds, juce::Rectangle<float> (38.5f, 57.0f, 6.0f, 6.0f));
    EXPECT_FLOAT_EQ (f.controls->FindKnobStyle ("knobCompact")->field.minHorzScale, 0.6f);
    EXPECT_TRUE (f.controls->FindKnobStyle ("knobMini")->field.hidden);
    EXPECT_EQ (f.controls->FindSliderStyle ("hslider")->indicatorType, 2);
}

// Computes a control's position from its column and row. The normal origin is 305,50 with steps of
// 85 and 180; the mixer flag switches the horizontal origin to the mixer's own. Offsets are added
// last, so column 1, row 0 gives 305 + 85 + 7 = 397 and 50 - 5 = 45.
TEST (ControlFactory, PlacementTable)
{
    ControlFixture f;
    const auto* mixer1 = Layout (f, 2);
    ASSERT_NE (mixer1, nullptr);
    EXPECT_EQ (mixer1->m_btnBypassPosition, juce::Point<int> (1188, 370));

    // The flags say which optional entry fields a row sets. The entry has a separate "has" flag
    // for each of them, so an offset or exact position of 0 can be told from one that was not
    // given.
    struct Case { int col, row; bool mixer, exact, offsets; juce::Point<int> expected; };
    const Case cases[] = {
        { 2, 1, false, false, false, { 475, 230 } },   // 305 + 2*85, 50 + 180
        { 0, 1, true, false, false, { 1179, 230 } },   // the mixer origin and spacing
        { 2, 1, false, true, true, { 100, 50 } },      // exact position wins over offsets
        { 1, 0, false, false, true, { 397, 45 } },     // offsets 7 and -5 added
    };
    for (auto& c : cases)
    {
        auto e = ControlFixture::Entry ("knob", 1);
        e->m_column = c.col;
        e->m_row = c.row;
        // The comma operators keep the three assignments in one statement, so the if covers them
        // all without braces. Splitting them at the commas would need braces.
        if (c.exact)
            e->m_hasExactPosition = true, e->m_exactX = 100, e->m_exactY = 50;
        if (c.offsets)
            e->m_hasOffsetX = e->m_hasOffsetY = true, e->m_offsetX = 7, e->m_offsetY = -5;
        auto ctrl = f.Make (kAmp, *e, mixer1, c.mixer);
        ASSERT_NE (ctrl, nullptr);
        EXPECT_EQ (GetControlComponent (ctrl.get())->getPosition(), c.expected) << c.col << "," << c.row;
    }
    // Without page layout: (0, 0) plus offsets.
    auto e = ControlFixture::Entry ("knob", 1);
    // Just the horizontal offset is switched on, so the vertical position stays 0.
    e->m_hasOffsetX = true;
    e->m_offsetX = 9;
    EXPECT_EQ (GetControlComponent (f.Make (kAmp, *e).get())->getPosition(), juce::Point<int> (9, 0));

    // Section labels take columns x spacing, or their pixel count.
    auto section = ControlFixture::Entry ("sectionLabel", 0xFFFF, "EQ");
    // Three columns at the layout's spacing of 85 give a width of 255.
    section->m_sectionLabelColumns = 3;
    auto label = f.Make (kAmp, *section, mixer1);
    EXPECT_EQ (GetControlComponent (label.get())->getWidth(), 255);
    EXPECT_EQ (dynamic_cast<juce::Label*> (GetControlComponent (label.get()))->getText(), "EQ");
    // The columns go back to 0 before the pixel count is set, so that just one of the two can
    // supply the width. The same entry is used again, which shows that a control is built from the
    // entry's values at the time of the call.
    section->m_sectionLabelColumns = 0;
    section->m_sectionLabelPixels = 140;
    EXPECT_EQ (GetControlComponent (f.Make (kAmp, *section, mixer1).get())->getWidth(), 140);
}

// A null result is the normal answer for an entry that yields no control, so code that builds a
// page must test each pointer before placing it.
TEST (ControlFactory, NoControlForSpacersUnknownTypesAndTemplatesTheSkinLacks)
{
    ControlFixture f;
    // A null entry is answered with null instead of being dereferenced; layout and picker may be
    // null as well.
    EXPECT_EQ (f.controls->CreateParameterCtrl (kAmp, nullptr, nullptr, false, nullptr), nullptr);
    // The skin has no knobMiniTight; a spacer only takes a place.
    for (const char* type : { "spacer", "knobMiniTight" })
        EXPECT_EQ (f.Make (kAmp, *ControlFixture::Entry (type, 1)), nullptr) << type;
    // Starts from a good knob entry and spoils only its control type, so the null result can't
    // come from another field.
    auto unknown = ControlFixture::Entry ("knob", 1);
    unknown->m_controlType = 0;
    EXPECT_EQ (f.Make (kAmp, *unknown), nullptr);
    // Every other kind is built, also the graphs and the bypass kinds.
    for (const char* type : { "graph_modifier", "btnBypass", "labelMenuArrow", "readoutCabNumber", "varioboxControl" })
        EXPECT_NE (f.Make (kAmp, *ControlFixture::Entry (type, 1)), nullptr) << type;
}

// Fills nearly all the optional fields of one entry and follows each to its place in the bound
// control. Distinct numbers are used for the parameter ids (1, 6, 9), so a mix-up between fields
// would show.
TEST (ControlFactory, BindingFields)
{
    ControlFixture f;
    // The definition runs from 0 to 10 with a factor of 0.1, and the control is expected to carry
    // the scaled range: 10 x 0.1 = 1.0.
    AddDefinition (f.effects, kAmp, 1, 0, 10, 0.1f, 1, true);
    auto e = ControlFixture::Entry ("knob", 1, "Gain");
    e->m_hasControllingParam = true;
    e->m_controllingParamId = 6;
    // The repeated 2 is deliberate: controlling values keep duplicates and order. The lock list
    // below drops them, so 4, 5, 4 arrives as 4, 5. There are also three values but two texts, and
    // both lists are taken over at their own length.
    e->m_controllingValues = { 1, 2, 2 };
    e->m_controllingTexts = { "A", "B" };
    e->m_lockParamIds = { 4, 5, 4 };
    e->m_dynamicParamInfo = true;
    e->m_disabledText = "(off)";
    e->m_messageId = 16;
    e->m_hasSecondaryParam = true;
    e->m_secondaryParamId = 9;
    auto ctrl = f.Make (kAmp, *e);
    ASSERT_NE (ctrl, nullptr);
    auto& b = *ctrl;
    EXPECT_EQ (b.m_effectId, kAmp);
    EXPECT_EQ (b.m_paramId, 1);
    EXPECT_EQ (b.m_displayType, 1u);
    EXPECT_FLOAT_EQ (b.m_rangeMin, 0.0f);
    EXPECT_FLOAT_EQ (b.m_rangeMax, 1.0f);
    EXPECT_TRUE (b.m_hasModifier);
    EXPECT_EQ (b.m_altParamId, 1);           // modifier parameter: the parameter itself
    EXPECT_FALSE (b.m_modifierCodeEnabled);  // secondary clicks always ask for the pop-up
    EXPECT_TRUE (b.m_layoutFlag);
    EXPECT_EQ (b.m_layoutValue, 6);
    EXPECT_EQ (b.m_layoutValues, juce::Array<int16_t> ({ 1, 2, 2 }));
    EXPECT_EQ (b.m_layoutTexts, juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (b.m_valueList, juce::Array<uint16_t> ({ 4, 5 }));
    EXPECT_TRUE (b.m_layoutOption);
    EXPECT_EQ (b.m_disabledText, "(off)");
    EXPECT_EQ (b.m_messageCode, 16);
    EXPECT_EQ (b.m_altValue, 9);
    EXPECT_EQ (b.m_paramName, "Gain");
    EXPECT_EQ (b.m_stepMode, 1);
    EXPECT_EQ (GetControlComponent (&b)->getName(), "Gain");

    // No definition: kind 0, range 0..0, no modifier, large steps; modifierName gives its own id.
    auto other = ControlFixture::Entry ("knob", 2);
    other->m_hasModifierParam = true;
    other->m_modifierParamId = 77;
    auto plain = f.Make (kAmp, *other);
    EXPECT_EQ (plain->m_displayType, 0u);
    EXPECT_FLOAT_EQ (plain->m_rangeMax, 0.0f);
    EXPECT_FALSE (plain->m_hasModifier);
    EXPECT_EQ (plain->m_stepMode, 2);
    EXPECT_EQ (plain->m_altParamId, 77);

    // The effect override wins; the parameter offset is added except on the MIDI block.
    auto overridden = ControlFixture::Entry ("knob", 3);
    overridden->m_hasEffectId = true;
    overridden->m_effectId = kReverb;
    overridden->m_parameterOffset = 4;
    auto r = f.Make (kAmp, *overridden);
    EXPECT_EQ (r->m_effectId, kReverb);
    // The entry's parameter 3 plus its offset 4 gives 7, and the effect is the entry's own, not
    // the kAmp passed in.
    EXPECT_EQ (r->m_paramId, 7);
}

// A control's parameter id is group + (row - 1) + 8 x scene, with the row taken from the entry's
// name. Row 3 of group 64 in scene 7 is 64 + 2 + 56 = 122; row 8 of group 192 in scene 1 is 192 +
// 7 + 8 = 207. Eight rows in eight scenes fill 64 ids, so the highest id of group 64 is 127, just
// below the group at 128.
TEST (ControlFactory, MidiBlockRowsAndScenes)
{
    ControlFixture f;
    // The valid flag tells whether the scene number may be used. When it is false the id is that
    // of scene 0: scene 7 gives 66 instead of 122. An expected value of -1 means that no control
    // may be built.
    struct Case { juce::String name; uint16_t group; int scene; bool valid; int expected; };
    const Case cases[] = {
        { "3", 64, 0, true, 66 }, { "3", 64, 7, true, 122 }, { "3", 64, 7, false, 66 }, { "8", 192, 1, true, 207 },
        { "1", 5, 3, true, 5 },     // not a group start: taken as it is
        { "x", 64, 0, true, -1 }, { "9", 0, 0, true, -1 }, { "0", 128, 0, true, -1 },  // no row 1..8: no control
    };
    for (auto& c : cases)
    {
        // The scene has to be set before the control is made, because it goes into the parameter
        // id that is checked right after.
        f.SetScene (c.scene, c.valid);
        auto e = ControlFixture::Entry ("readoutMidiBlock", c.group, c.name);
        e->m_parameterOffset = 4;  // never added on the MIDI block
        auto ctrl = f.Make (kMidiBlock, *e);
        if (c.expected < 0)
        {
            EXPECT_EQ (ctrl, nullptr) << c.name.toStdString();
        }
        else
        {
            ASSERT_NE (ctrl, nullptr) << c.name.toStdString();
            EXPECT_EQ (ctrl->m_paramId, c.expected) << c.name.toStdString() << " scene " << c.scene;
        }
    }
}

TEST (ControlFactory, KnobFinishingSettingsAndArcOrigins)
{
    ControlFixture f;
    // Gives nullptr when the component is no Z7RotaryKnob. The knob belongs to the control, so its
    // pointer may be used only while the control lives; a temporary from f.Make lasts until the
    // end of its statement.
    auto knobOf = [] (ORNEffectParam* p) { return dynamic_cast<Z7RotaryKnob*> (GetControlComponent (p)); };

    // Global mix: a reverb mix knob of template knob gets the button bound to GLOBALMIX 17.
    auto mix = f.Make (kReverb, *ControlFixture::Entry ("knob", 13, "Mix"));
    // The button depends on effect, parameter and template together: the same reverb parameter on
    // knobMini gets none, and neither does the compressor's parameter 11 on the full knob.
    auto* k = knobOf (mix.get());
    ASSERT_NE (k, nullptr);
    ASSERT_NE (k->m_button, nullptr);
    EXPECT_EQ (k->m_button->m_paramId, 17);
    EXPECT_EQ (k->m_button->m_effectId, kReverb);
    EXPECT_EQ (k->m_altValue, 17);
    EXPECT_EQ (knobOf (f.Make (kReverb, *ControlFixture::Entry ("knobMini", 13)).get())->m_button, nullptr);
    EXPECT_EQ (knobOf (f.Make (kCompressor, *ControlFixture::Entry ("knob", 11)).get())->m_button, nullptr);

    // 300-degree sweep, pointer +-150, track +-156.
    EXPECT_NEAR (juce::radiansToDegrees (k->m_maxAngle), 150.0f, 1e-3f);
    EXPECT_NEAR (juce::radiansToDegrees (k->m_arcEnd), 156.0f, 1e-3f);
    EXPECT_TRUE (k->m_disableOnMarker);
    EXPECT_EQ (k->m_markerChar, 40);

    // Settings: contrast -> arc opacity and meter opacity, tracking -> drag mode, scrolling -> wheel.
    struct Setting { int contrast, tracking, scrolling; float opacity; int dragMode; bool wheel, reversed; };
    // Contrast 1, 2, 3 gives an opacity of 0.5, 0.75, 1.0. Tracking 1 or 2 gives drag mode 0 or 1.
    // Scrolling 1 is the normal wheel, 2 the reversed wheel, and 3 switches the wheel off.
    const Setting settings[] = {
        { 1, 1, 1, 0.5f, 0, true, false }, { 2, 2, 2, 0.75f, 1, true, true }, { 3, 1, 3, 1.0f, 0, false, false },
    };
    for (auto& s : settings)
    {
        // The settings go into the shared config before a new knob is made for each row. The
        // values of the last row stay in force for the knobs built further down.
        f.config.m_knobContrast = s.contrast;
        f.config.m_knobTracking = s.tracking;
        f.config.m_mouseScrolling = s.scrolling;
        auto ctrl = f.Make (kAmp, *ControlFixture::Entry ("knob", 1));
        EXPECT_FLOAT_EQ (knobOf (ctrl.get())->m_arcValueOpacity, s.opacity);
        EXPECT_EQ (knobOf (ctrl.get())->m_dragMode, s.dragMode);
        EXPECT_EQ (ctrl->m_wheelEnabled, s.wheel);
        EXPECT_EQ (ctrl->m_wheelReversed, s.reversed);
    }

    // Arc origins: layout direction, then the per-block overrides.
    struct Origin { uint16_t effect; uint16_t param; int direction; int expected; };  // 0 start, 1 centre, 2 end
    // The three kAmp rows for parameter 1 show the layout direction by itself. The next four show
    // a block's override beating it: delay 17 asks for the centre and gets the end. The last row
    // uses parameter 35 with effect 0, which has no override, so the direction counts again.
    const Origin origins[] = {
        { kAmp, 1, Z7EditorControl::kKnobForward, 0 }, { kAmp, 1, Z7EditorControl::kKnobBipolar, 1 },
        { kAmp, 1, Z7EditorControl::kKnobReverse, 2 }, { kDelay, 17, Z7EditorControl::kKnobBipolar, 2 },
        { kReverb, 35, Z7EditorControl::kKnobForward, 1 }, { kAmp, 85, Z7EditorControl::kKnobForward, 2 },
        { kPitch, 80, Z7EditorControl::kKnobForward, 1 }, { 0, 35, Z7EditorControl::kKnobForward, 0 },
    };
    for (auto& o : origins)
    {
        auto e = ControlFixture::Entry ("knob", o.param);
        e->m_knobDirection = o.direction;
        auto ctrl = f.Make (o.effect, *e);
        auto* knob = knobOf (ctrl.get());
        // The expected angle is taken from the knob's own track ends, with 0 as the middle, so
        // this check doesn't depend on the sweep in degrees.
        const float expected = o.expected == 0 ? knob->m_arcStart : (o.expected == 1 ? 0.0f : knob->m_arcEnd);
        EXPECT_FLOAT_EQ (knob->m_arcOrigin, expected) << o.effect << "/" << o.param;
    }
    // Each list ends with an entry whose blockType is -1, which is not counted. Without that entry
    // the loop would run past the array. Adding or removing a pair means changing the matching
    // term of the sum, 158 in all.
    int pairs = 0;
    for (auto* t : { kArcOriginFixedPairs, kArcOriginCentreList1, kArcOriginCentreList2, kArcOriginEndList })
        for (; t->blockType != -1; ++t)
            ++pairs;
    EXPECT_EQ (pairs, 8 + 67 + 54 + 29);
}

// Looks at what is set after a control's component exists: texts, input limits, focus, visibility
// and sizes that come from the entry and not from the template.
TEST (ControlFactory, KindSpecificExtras)
{
    ControlFixture f;
    // Readout value boxes: start text and input restrictions.
    auto flt = f.Make (kAmp, *ControlFixture::Entry ("readoutValueFloat", 1));
    auto* box = dynamic_cast<KorFxReadout*> (GetControlComponent (flt.get()));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->GetShownText(), "0");
    EXPECT_EQ (box->m_maxLength, 4);
    EXPECT_EQ (box->m_allowedChars, ".-0123456789");

    // The MIDI block's number boxes are named by their row, which is no value: they start empty.
    auto midi = f.Make (kMidiBlock, *ControlFixture::Entry ("readoutMidiBlock", 128, "3"));
    auto* midiBox = dynamic_cast<KorFxReadout*> (GetControlComponent (midi.get()));
    ASSERT_NE (midiBox, nullptr);
    // The row name "3" must not show up as a value in the box, but it stays the component's name,
    // as checked below.
    EXPECT_EQ (midiBox->GetShownText(), "");
    EXPECT_EQ (midiBox->m_allowedChars, "0123456789");
    EXPECT_EQ (GetControlComponent (midi.get())->getName(), "3");

    auto name = f.Make (kAmp, *ControlFixture::Entry ("readoutNameShortRO", 1));
    EXPECT_FALSE (dynamic_cast<Z7ReadoutCtrl*> (GetControlComponent (name.get()))->GetValueBox()->m_editable);
    auto left = f.Make (kAmp, *ControlFixture::Entry ("readoutLeftLabel", 1));
    // This box allows a minus sign but no decimal point, unlike the float box above.
    EXPECT_EQ (dynamic_cast<Z7ReadoutCtrl*> (GetControlComponent (left.get()))->GetValueBox()->m_allowedChars, "-0123456789");

    // Hidden bound placeholder; bold label fitted to its text; buttons want focus; meter 71 does not.
    auto empty = f.Make (kAmp, *ControlFixture::Entry ("emptyControl", 1));
    EXPECT_FALSE (GetControlComponent (empty.get())->isVisible());
    EXPECT_EQ (empty->m_paramId, 1);
    auto bold = f.Make (kAmp, *ControlFixture::Entry ("labelBold", 0xFFFF, "Tone Stack"));
    EXPECT_EQ (dynamic_cast<juce::Label*> (GetControlComponent (bold.get()))->getText(), "Tone Stack");
    EXPECT_TRUE (GetControlComponent (f.Make (kAmp, *ControlFixture::Entry ("btnRectangle", 1)).get())->getWantsKeyboardFocus());
    EXPECT_FALSE (GetControlComponent (f.Make (kAmp, *ControlFixture::Entry ("meterRelHorzNoReadout", 1)).get())->getWantsKeyboardFocus());

    // Meters take the layout's decibel range and marker.
    auto me = ControlFixture::Entry ("meterGainVert", 40);
    me->m_minDb = -40.0f;
    me->m_maxDb = 0.0f;
    me->m_useMarker = true;
    me->m_markerColour = 0xFF00FF00;
    auto meterCtrl = f.Make (kCompressor, *me);
    auto* meter = dynamic_cast<Z7MeterCtrl*> (GetControlComponent (meterCtrl.get()));
    ASSERT_NE (meter, nullptr);
    // The range comes from the entry, so two meters built from one template can have different
    // scales.
    EXPECT_FLOAT_EQ (meter->m_dbLow, -40.0f);
    EXPECT_TRUE (meter->m_markerShown);

    // The separator takes its height; slider bars get the disable marker.
    auto sep = ControlFixture::Entry ("labelSeperator", 0xFFFF);
    sep->m_separatorHeight = 77;
    EXPECT_EQ (GetControlComponent (f.Make (kAmp, *sep).get())->getHeight(), 77);
}

// Covers the page layout loader: how names map to ids, how points and numbers are read, and what
// the returned count means. A point may be separated by a comma or by a space, and one that is not
// given stays at 0,0.
TEST (PageLayouts, ReadFromTheSkinFirstOfAnIdWins)
{
    XmlSkin s ("<PageLayouts>"
               "<PageLayout name=\"LAYOUT_MIXER1\" parametersX=\"305\" parametersSpacingX=\"85\" mixerX=\"1179\" btnBypassPosition=\"1188,360\""
               " btnIgnoreScenePosition=\"1188 325\"/>"
               "<PageLayout name=\"LAYOUT_MIXER1\" parametersX=\"1\"/>"
               "<PageLayout name=\"layout_mixer2\" parametersX=\"x7\"/>"
               "</PageLayouts>");
    ASSERT_TRUE (s.error.isEmpty()) << s.error;
    TK7EffectLayoutManager layouts;
    // The count is of layouts that were stored: one for the first LAYOUT_MIXER1 and one for the
    // lower-case name, which is kept under id 0. The parametersX of 305 below proves that the
    // duplicate with 1 changed nothing.
    EXPECT_EQ (LoadPageLayouts (&s.skin, &layouts), 2);  // the second MIXER1 is dropped
    const auto* mixer1 = dynamic_cast<const Z7PageLayout*> (layouts.FindPageLayout (2));
    ASSERT_NE (mixer1, nullptr);
    EXPECT_EQ (mixer1->m_parametersX, 305);
    EXPECT_EQ (mixer1->m_mixerX, 1179);
    EXPECT_EQ (mixer1->m_btnIgnoreScenePosition, juce::Point<int> (1188, 325));
    EXPECT_EQ (mixer1->m_btnKillDryPosition, juce::Point<int> ());
    // A name in the wrong case is no layout name: id 0, garbled numbers read as 0.
    const auto* unnamed = layouts.FindPageLayout (0);
    ASSERT_NE (unnamed, nullptr);
    EXPECT_EQ (unnamed->m_parametersX, 0);
    EXPECT_EQ (LoadPageLayouts (nullptr, &layouts), 0);

    // The shipped skin has all fourteen.
    ControlFixture f;
    EXPECT_EQ (f.layouts.GetPageLayouts().size(), 14u);
    EXPECT_EQ (dynamic_cast<const Z7PageLayout*> (f.layouts.FindPageLayout (6))->m_btnKillDryPosition, juce::Point<int> (1020, 370));
}

// Uses a bare manager with no page layout and no picker, which is enough to build a bar, as the
// template record alone supplies its style.
TEST (ControlFactory, SliderBarDirectionFollowsTheKnobDirection)
{
    // The skin has no expert slider template yet; a hand-made record shows the rule.
    XmlSkin s ("<GenericControls><Widget name=\"sliderExpert\" bounds=\"0,0,160,30\"/></GenericControls>");
    ASSERT_TRUE (s.error.isEmpty()) << s.error;
    TK7ControlManager manager;
    manager.LoadGenericControls (&s.skin);
    // The first pair is written out because it fixes the element type for the other two. The fill
    // modes are numbered forward 0, reverse 1, bipolar 2, which is not the order of the origin
    // codes in the knob test, where 1 is the centre.
    for (auto [direction, mode] : { std::pair { Z7EditorControl::kKnobForward, 0 }, { Z7EditorControl::kKnobReverse, 1 },
                                    { Z7EditorControl::kKnobBipolar, 2 } })
    {
        auto e = ControlFixture::Entry ("sliderExpert", 1);
        e->m_knobDirection = direction;
        auto ctrl = manager.CreateParameterCtrl (kAmp, e.get(), nullptr, false, nullptr);
        auto* bar = dynamic_cast<ORNSliderBar*> (GetControlComponent (ctrl.get()));
        ASSERT_NE (bar, nullptr);
        EXPECT_EQ (bar->m_style.fillMode, mode);
        EXPECT_TRUE (bar->m_disableOnMarker);
        EXPECT_EQ (bar->m_markerChar, 40);
        ASSERT_NE (bar->m_slider, nullptr);
        // The inner slider must leave the wheel alone; otherwise JUCE's own wheel handling would
        // change its value.
        EXPECT_FALSE (bar->m_slider->isScrollWheelEnabled());
    }
}

// dropdown1mhz has no geometry of its own: it takes over the dropdown1 record and then changes the
// label's smallest horizontal scale. That makes the order of the two elements in the skin matter.
TEST (GenericControls, NarrowTextDropDownCopiesTheFirstDropDown)
{
    // The embedded skin: dropdown1 with a label at scale 1.0, dropdown1mhz at 0.85.
    ControlFixture f;
    const auto* one = f.controls->FindDropDownStyle ("dropdown1");
    const auto* mhz = f.controls->FindDropDownStyle ("dropdown1mhz");
    ASSERT_NE (one, nullptr);
    ASSERT_NE (mhz, nullptr);
    EXPECT_FALSE (one->bounds.isEmpty());
    EXPECT_EQ (mhz->bounds, one->bounds);
    EXPECT_EQ (mhz->field.fillColor, one->field.fillColor);
    EXPECT_DOUBLE_EQ (one->label.minHorzScale, 1.0);
    EXPECT_DOUBLE_EQ (mhz->label.minHorzScale, 0.85);
    // Checks the remaining drop-down templates for a size. Control type 65 is left out here, and
    // the loop over types in the next test also stops at 64.
    for (int i = 0; i < kGenericControlTemplateCount; ++i)
        if (kGenericControlTemplates[i].kind == TemplateKind::dropDown && kGenericControlTemplates[i].controlType != 65)
        {
            EXPECT_FALSE (f.controls->FindDropDownStyle (kGenericControlTemplates[i].name)->bounds.isEmpty())
                << kGenericControlTemplates[i].name;
        }

    // The copy is of dropdown1 as read so far; only minHorzScale of the element counts.
    struct Case { const char* body; juce::Rectangle<int> bounds; double scale; };
    // Row 1: the copy's own bounds of 1,1,5,5 are ignored, and the scale is 0.7 when the element
    // gives none. Row 2: a scale without a leading zero is read correctly. Row 3: the copy comes
    // first, while dropdown1 is still empty, so its bounds stay empty although dropdown1 gets a
    // size afterwards.
    const Case cases[] = {
        { "<Widget name=\"dropdown1\" bounds=\"0,0,85,90\"/><Widget name=\"dropdown1mhz\" bounds=\"1,1,5,5\"/>", { 0, 0, 85, 90 }, 0.7 },
        { "<Widget name=\"dropdown1\" bounds=\"0,0,85,90\"/><Widget name=\"dropdown1mhz\" minHorzScale=\".85\"/>", { 0, 0, 85, 90 }, 0.85 },
        { "<Widget name=\"dropdown1mhz\" minHorzScale=\"0.5\"/><Widget name=\"dropdown1\" bounds=\"0,0,85,90\"/>", {}, 0.5 },
    };
    for (auto& c : cases)
    {
        XmlSkin s (juce::String ("<GenericControls>") + c.body + "</GenericControls>");
        ASSERT_TRUE (s.error.isEmpty()) << s.error;
        TK7ControlManager manager;
        manager.LoadGenericControls (&s.skin);
        EXPECT_EQ (manager.FindDropDownStyle ("dropdown1mhz")->bounds, c.bounds) << c.body;
        EXPECT_DOUBLE_EQ (manager.FindDropDownStyle ("dropdown1mhz")->label.minHorzScale, c.scale) << c.body;
    }
}

TEST (ControlFactory, DropDownsGetTheirValueListAndPicker)
{
    // Declared before the fixture and the controls, so it is destroyed after them. The drop-downs
    // hold a plain pointer to its picker, which has to stay valid as long as they do.
    pickertest::PickerWorld world;
    ControlFixture f;
    const uint16_t cab = (uint16_t) GetFirstEffectIdOfType (11);
    // The definitions must exist before the controls are made, since the lists are filled at
    // creation. The range 5 to 7 matches the three names: BETA is value 5, alpha 6, Gamma 7.
    AddDefinition (f.effects, kReverb, 10, 5, 7, 1, 2, false, { "BETA", "alpha", "Gamma" });
    AddDefinition (f.effects, cab, 85, 0, 2, 1, 2, false, { "One", "Two", "Three" });
    AddDefinition (f.effects, kReverb, 85, 0, 2, 1, 2, false, { "One", "Two", "Three" });
    auto dropDownOf = [] (ORNEffectParam* p) { return dynamic_cast<Z7DropDownCtrl*> (GetControlComponent (p)); };
    // Calls the manager directly in order to pass the picker. The entry is destroyed when the
    // lambda returns, so the checks below also rely on the control having no further need of it.
    auto make = [&] (const char* type, uint16_t effect, uint16_t param)
    {
        auto e = ControlFixture::Entry (type, param, "Type");
        return f.controls->CreateParameterCtrl (effect, e.get(), nullptr, false, world.picker.get());
    };

    // Sorted, tidied, numbered; entry 0 selected; the picker attached.
    auto listed = make ("dropdown1", kReverb, 10);
    auto* d = dropDownOf (listed.get());
    ASSERT_NE (d, nullptr);
    ASSERT_EQ (d->m_items.size(), 3);
    // Sorting ignores case and moves alpha to the front, and tidying makes it Alpha. The id stays
    // the parameter value, 5 + 1 = 6, while the shown number 1 follows the sorted place. Mixing up
    // the two would send the wrong value.
    EXPECT_EQ (d->m_items[0]->text, "Alpha");
    EXPECT_EQ (d->m_items[0]->id, 6);
    EXPECT_EQ (d->m_items[0]->name, "1  ");
    EXPECT_EQ (d->m_selectedIndex, 0);
    EXPECT_EQ (d->m_picker, world.picker.get());
    EXPECT_EQ (d->m_pickerThreshold, 40);
    EXPECT_EQ (listed->m_paramId, 10);
    EXPECT_EQ (GetControlComponent (listed.get())->getName(), "Type");

    // A list parameter without definition: no entries and no picker.
    auto bare = make ("dropdownMini", kReverb, 11);
    // A missing definition doesn't stop the control from being built; it is just left empty and
    // without a picker, although one was passed in.
    ASSERT_NE (dropDownOf (bare.get()), nullptr);
    EXPECT_EQ (dropDownOf (bare.get())->m_items.size(), 0);
    EXPECT_EQ (dropDownOf (bare.get())->m_picker, nullptr);

    // The cab's parameters 85 to 88 show number and name; the same id elsewhere shows the text.
    auto cabList = make ("dropdownCabBank", cab, 85);
    EXPECT_TRUE (dropDownOf (cabList.get())->m_nameAndText);
    EXPECT_EQ (dropDownOf (cabList.get())->m_valueText, "1: One");
    auto reverbList = make ("dropdownCabBank", kReverb, 85);
    EXPECT_FALSE (dropDownOf (reverbList.get())->m_nameAndText);
    EXPECT_EQ (dropDownOf (reverbList.get())->m_valueText, "One");

    // Every drop-down kind of the table builds from its template.
    for (int type = 36; type <= 64; ++type)
    {
        auto e = ControlFixture::Entry ("dropdown1", 10);
        e->m_controlType = type;
        auto ctrl = f.Make (kReverb, *e);
        ASSERT_NE (dropDownOf (ctrl.get()), nullptr) << type;
        EXPECT_EQ (dropDownOf (ctrl.get())->m_items.size(), 3) << type;
    }
}
