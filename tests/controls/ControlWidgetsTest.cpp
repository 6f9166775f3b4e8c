/*
 * Checks knobs, readouts, toggles, meters and sliders as the control manager builds them from the
 * skin's templates. Most tests take a ControlFixture, make a control for one editor entry and cast
 * its component to the concrete class. They then feed in mouse and key events by hand and compare
 * the reason codes a Recorder gathered, or paint the component into an image and probe pixels.
 */
#include "ControlsTestSupport.h"
#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshot.h"

using namespace controlstest;
using widgettest::Mouse;
using widgettest::Recorder;

TEST (ControlWidgets, WheelReasonFormula)
{
    // The rows fit reason = 5, plus 2 for a positive step, plus 1 for mode 2. reversed flips the
    // sign of delta first and swap exchanges the two modes: mode 1 with swap and delta 1 gives 5 +
    // 2 + 1 = 8, mode 2 with swap and delta -1 gives 5.
    struct Case { int mode; bool reversed, swap; float delta; int reason; };
    const Case cases[] = {
        { 1, false, false, 1.0f, 7 }, { 2, false, false, 1.0f, 8 }, { 1, false, false, -1.0f, 5 },
        { 2, false, false, -1.0f, 6 }, { 1, true, false, 1.0f, 5 }, { 1, false, true, 1.0f, 8 },
        { 2, false, true, -1.0f, 5 }, { 1, false, false, 0.0f, 7 },  // a horizontal swipe counts as positive
    };
    for (auto& c : cases)
        EXPECT_EQ (WheelStepReason (c.mode, c.reversed, c.swap, c.delta), c.reason) << c.mode << c.reversed << c.swap << c.delta;
}

TEST (ControlWidgets, KnobGeometryAndArcPixels)
{
    Z7RotaryKnob knob;
    // The pointer may turn half the sweep to either side, with the sweep held to 0..360: 400
    // counts as 360 and gives 180, -5 counts as 0. The arc runs 6 degrees further at both ends, so
    // 300 gives 150 and 156.
    struct Case { float sweep, pointer, arc; };
    for (auto c : { Case { 300, 150, 156 }, Case { 400, 180, 186 }, Case { -5, 0, 6 } })
    {
        knob.SetAngleRange (c.sweep);
        EXPECT_NEAR (juce::radiansToDegrees (knob.m_maxAngle), c.pointer, 1e-3f);
        EXPECT_NEAR (juce::radiansToDegrees (knob.m_arcEnd), c.arc, 1e-3f);
        EXPECT_NEAR (juce::radiansToDegrees (knob.m_arcStart), -c.arc, 1e-3f);
    }
    // The loop ended on a sweep of 0, so a usable range is set again. 3.0 radians is about 172
    // degrees, past the arc's end at 156, and the value arc has to stop there.
    knob.SetAngleRange (300);
    knob.SetAngle (3.0f);
    EXPECT_FLOAT_EQ (knob.m_valueEnd, knob.m_arcEnd);
    // Opacity becomes alpha by rounding: 0.75 * 255 = 191.25 gives 191, which is 0xBF, and 0.5 *
    // 255 = 127.5 rounds up to 128. Negative opacity is held at 0.
    EXPECT_EQ (Z7RotaryKnob::ArcColour (juce::Colour (0xFF00FFFF), 0.75f), juce::Colour (0xBF00FFFF));
    EXPECT_EQ (OpacityToAlpha (0.5f), 128);
    EXPECT_EQ (OpacityToAlpha (-1.0f), 0);

    // Pixel probes: a bipolar arc to the pointer at +90 degrees paints right of the centre, not left.
    ControlFixture f;
    auto e = ControlFixture::Entry ("knob", 1);
    e->m_knobDirection = Z7EditorControl::kKnobBipolar;
    auto ctrl = f.Make (kAmp, *e);
    auto* k = dynamic_cast<Z7RotaryKnob*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (k, nullptr);
    // The base and pointer drawings go first, since either could cover a probed spot and hide
    // whether the arc reached it.
    k->m_baseDrawable.reset();
    k->m_pointerDrawable.reset();
    k->SetAngle (juce::MathConstants<float>::halfPi);
    juce::Image image (juce::Image::ARGB, k->getWidth(), k->getHeight(), true);
    {
        juce::Graphics g (image);
        k->paint (g);
    }
    const auto centre = k->m_arcBounds.getCentre();
    // Half the arc box less half the stroke is the middle of the painted band, which keeps the
    // probes off its soft edges.
    const float r = k->m_arcBounds.getWidth() / 2.0f - k->m_arcWidth / 2.0f;
    auto at = [&] (float degrees)
    {
        // Angles count clockwise from the top: 45 degrees lands upper right, between the top and
        // the pointer at 90, and -45 lands upper left.
        const float a = juce::degreesToRadians (degrees);
        return image.getPixelAt (juce::roundToInt (centre.x + r * std::sin (a)), juce::roundToInt (centre.y - r * std::cos (a)));
    };
    EXPECT_GT (at (45).getAlpha(), 128);
    EXPECT_EQ (at (-45).getAlpha(), 0);
    EXPECT_EQ (at (45).getGreen(), 255);
}

TEST (ControlWidgets, ReadoutReasons)
{
    ControlFixture f;
    auto ctrl = f.Make (kAmp, *ControlFixture::Entry ("readoutLeftLabel", 1));
    auto* r = dynamic_cast<Z7ReadoutCtrl*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (r, nullptr);
    Recorder rec (*ctrl);
    r->mouseDown (Mouse (*r->GetCaption(), { 2, 2 }, juce::ModifierKeys::leftButtonModifier, 1, r->GetCaption()));
    rec.Flush();
    r->mouseDown (Mouse (*r->GetCaption(), { 2, 2 }, juce::ModifierKeys::leftButtonModifier, 2, r->GetCaption()));
    rec.Flush();
    EXPECT_TRUE (r->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    rec.Flush();
    EXPECT_TRUE (r->keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::commandModifier, 0)));
    rec.Flush();
    EXPECT_FALSE (r->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));  // opens the editor, not consumed
    EXPECT_TRUE (r->IsBeingEdited());
    r->CancelEdit();
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyFocus, kNotifyDoubleClick, kNotifyStepUp, kNotifyStepDownAlt }));

    ctrl->SetParamName ("Depth");
    EXPECT_EQ (r->GetCaption()->getText(), "Depth");

    // A read-only box ignores keys.
    auto ro = f.Make (kAmp, *ControlFixture::Entry ("readoutNameShortRO", 1));
    EXPECT_FALSE (dynamic_cast<Z7ReadoutCtrl*> (GetControlComponent (ro.get()))->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
}

TEST (ControlWidgets, ToggleReasonsStateAndTitle)
{
    ControlFixture f;
    auto ctrl = f.Make (kAmp, *ControlFixture::Entry ("toggle", 1, "Bright\nSwitch"));
    auto* t = dynamic_cast<Z7ToggleCtrl*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (t, nullptr);
    ASSERT_NE (t->GetButton(), nullptr);
    EXPECT_EQ (t->GetLabel()->getText(), "Bright\nSwitch");

    // Non-zero means on, over the full 16 bits: 256 has an empty low byte and must still count, so
    // the value may not be cut to 8 bits. 65536 cut to 16 bits is 0, hence off.
    t->SetToggleState (256);
    EXPECT_TRUE (t->GetToggleState());
    t->SetToggleState ((uint16_t) 65536);
    EXPECT_FALSE (t->GetToggleState());

    Recorder rec (*ctrl);
    t->mouseDown (widgettest::RightMouse (*t->GetButton()));
    rec.Flush();
    EXPECT_FALSE (t->GetToggleState());  // the right button does not flip it
    t->mouseDown (Mouse (*t->GetLabel(), { 2, 2 }, juce::ModifierKeys::leftButtonModifier, 1, t->GetLabel()));
    rec.Flush();
    // The button is flipped without notification, so that the direct buttonClicked call is the
    // sole source of kNotifyActivated.
    t->GetButton()->setToggleState (true, juce::dontSendNotification);
    t->buttonClicked (t->GetButton());
    rec.Flush();
    EXPECT_FALSE (t->keyPressed (juce::KeyPress ('m')));  // no modifier: not consumed
    // With both flags set, the key refused above is consumed and asks for the modifier. With the
    // command key held it is still refused.
    ctrl->m_hasModifier = true;
    ctrl->m_modifierEnabled = true;
    EXPECT_TRUE (t->keyPressed (juce::KeyPress ('m')));
    rec.Flush();
    EXPECT_FALSE (t->keyPressed (juce::KeyPress ('m', juce::ModifierKeys::commandModifier, 'm')));
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyContextMenu, kNotifyFocus, kNotifyActivated, kNotifyModifierRequest }));

    // The title joins the label, its line break turned into a space, with the button state set
    // above and the state of the two modifier flags.
    t->UpdateAccessibilityTitle();
    EXPECT_EQ (t->getTitle(), "Bright Switch: On, Modifier Enabled");

    ctrl->m_editable = false;
    t->mouseDown (Mouse (*t->GetLabel(), { 2, 2 }, juce::ModifierKeys::leftButtonModifier, 1, t->GetLabel()));
    EXPECT_EQ (rec.Reasons().size(), 4u);

    // Disabling the parent disables the toggle too, since a JUCE component counts as enabled only
    // when its parents are. The tolerance of 0.003 is below one alpha step of 1/255.
    juce::Component parent;
    parent.addAndMakeVisible (*t);
    parent.setEnabled (false);
    t->enablementChanged();
    EXPECT_NEAR (t->getAlpha(), 0.6f, 0.003f);
    parent.removeChildComponent (t);

    // A toggle is always created, even from a template the skin lacks.
    EXPECT_NE (Z7ToggleCtrl::Create (TOGGLE_PROPERTIES()), nullptr);
}

TEST (ControlWidgets, MeterDecibelsOpacityAndMarker)
{
    ControlFixture f;
    auto e = ControlFixture::Entry ("meterGainVert", 40);
    // The entry's limits become the scale of the value box: level 0 reads -40.0 dB and level 1
    // reads 0.0 dB, whatever text is passed along.
    e->m_minDb = -40.0f;
    e->m_maxDb = 0.0f;
    auto ctrl = f.Make (kCompressor, *e);
    auto* m = dynamic_cast<Z7MeterCtrl*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (m, nullptr);
    m->SetValue ("ignored", 0.0f);
    EXPECT_FLOAT_EQ (m->GetMeterBar()->GetLevel(), 0.0f);
    EXPECT_EQ (m->GetValueBox()->GetShownText(), "-40.0 dB");
    m->SetValue ("ignored", 1.0f);
    EXPECT_FLOAT_EQ (m->GetMeterBar()->GetLevel(), 1.0f);
    EXPECT_EQ (m->GetValueBox()->GetShownText(), "0.0 dB");
    EXPECT_FALSE (m->GetValueBox()->m_editable);

    auto rel = f.Make (kCompressor, *ControlFixture::Entry ("meterRelVertNoReadout", 41));
    auto* relative = dynamic_cast<Z7MeterCtrl*> (GetControlComponent (rel.get()));
    // The level is held to 0..1, so 1.7 fills the bar. NaN needs care, since comparisons with it
    // are false and a plain clamp may let it through; it has to give an empty bar.
    relative->SetValue ("170%", 1.7f);
    EXPECT_FLOAT_EQ (relative->GetMeterBar()->GetLevel(), 1.0f);
    relative->SetValue ("x", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (relative->GetMeterBar()->GetLevel(), 0.0f);

    struct Case { float opacity; int alpha; };
    for (auto c : { Case { 0.75f, 191 }, Case { 0.5f, 128 }, Case { 2.0f, 255 }, Case { -1.0f, 0 } })
    {
        m->SetOpacity (c.opacity);
        EXPECT_EQ (m->GetMeterBar()->GetStyle().fillColourOn.getAlpha(), c.alpha) << c.opacity;
        EXPECT_EQ (m->GetMeterBar()->GetStyle().clipOn.getAlpha(), c.alpha);
        EXPECT_EQ (m->GetMeterBar()->GetStyle().fillColourOff, m->GetMeterStyle().fillColourOff);
    }

    // A marker level of 0.001 draws one pixel above the bar's bottom edge.
    m->SetMarker (true, juce::Colour (0xFFFF0000));
    m->markerLevel = 0.001f;
    juce::Image image (juce::Image::ARGB, m->getWidth(), m->getHeight(), true);
    {
        juce::Graphics g (image);
        m->paint (g);
    }
    const auto b = m->GetMeterStyle().bounds;
    // getBottom is exclusive, so bottom - 1 is the bar's last row. Ten pixels left of the bar the
    // marker covers that row and not the one above. Its red is fully opaque although the loop
    // above left the opacity at 0.
    EXPECT_EQ (image.getPixelAt (b.getX() - 10, b.getBottom() - 1), juce::Colour (0xFFFF0000));
    EXPECT_EQ (image.getPixelAt (b.getX() - 10, b.getBottom() - 2).getAlpha(), 0);
}

TEST (ControlWidgets, EveryMeterTemplateFillsItsBarAlongTheBarsLength)
{
    // Each template of the shipped skin, as the factory builds it: half a level
    // lights the half of the bar that starts at its low end, and nothing else.
    ControlFixture f;
    struct Case { const char* type; bool horizontal; };
    const Case cases[] = {
        { "meterRelVertNoReadout", false }, { "meterVuVert", false },    { "meterGainVert", false },
        { "meterGainVertShort", false },    { "meterGainVertNoReadout", false }, { "meterRelHorzNoReadout", true },
        { "meterGainHeadroom", false },
    };
    // Keeps the controls alive until the gallery is saved, since shown holds bare pointers to
    // their components.
    std::vector<std::unique_ptr<ORNEffectParam>> made;
    juce::Array<juce::Component*> shown;
    juce::StringArray captions;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        made.push_back (f.Make (kCompressor, *ControlFixture::Entry (c.type, 40)));
        auto* m = dynamic_cast<Z7MeterCtrl*> (GetControlComponent (made.back().get()));
        ASSERT_NE (m, nullptr);
        auto* bar = m->GetMeterBar();
        ASSERT_NE (bar, nullptr);
        EXPECT_EQ (bar->GetStyle().horizontal, c.horizontal);
        EXPECT_EQ (bar->getWidth() > bar->getHeight(), c.horizontal) << "the slot's long side";

        bar->SetLevelFraction (0.0f);
        const auto dark = tk7test::Photograph (*m);
        bar->SetLevelFraction (0.5f);
        const auto half = tk7test::Photograph (*m);
        // These bounds are relative to the bar's parent and cut strips out of pictures of the
        // whole meter. Half a level ends well away from both strips: on an upright bar 100 pixels
        // high they are the bottom 25 and the top 25 rows, and the fill ends at 50.
        const auto b = bar->getBounds();
        // The quarter at the low end is lit, the quarter at the high end is not.
        const auto low = c.horizontal ? juce::Rectangle<int> (b.getX(), b.getY(), b.getWidth() / 4, b.getHeight())
                                      : juce::Rectangle<int> (b.getX(), b.getBottom() - b.getHeight() / 4, b.getWidth(), b.getHeight() / 4);
        const auto high = c.horizontal ? juce::Rectangle<int> (b.getRight() - b.getWidth() / 4, b.getY(), b.getWidth() / 4, b.getHeight())
                                       : juce::Rectangle<int> (b.getX(), b.getY(), b.getWidth(), b.getHeight() / 4);
        EXPECT_GT (tk7test::LargestDifference (half.getClippedImage (low), dark.getClippedImage (low)), 40);
        EXPECT_EQ (tk7test::LargestDifference (half.getClippedImage (high), dark.getClippedImage (high)), 0);

        bar->SetLevelFraction (0.6f);
        if (auto* box = m->GetValueBox())
            box->SetValueText ("60%");
        shown.add (m);
        captions.add (c.type);
    }
    tk7test::SaveGallery (shown, captions, "meter-templates", 4);
}

TEST (ControlWidgets, SliderFromTemplates)
{
    ControlFixture f;
    auto h = f.Make (kAmp, *ControlFixture::Entry ("hslider", 1));
    auto* hs = dynamic_cast<Z7SliderComponent*> (GetControlComponent (h.get()));
    ASSERT_NE (hs, nullptr);
    EXPECT_FALSE (hs->m_vertical);
    EXPECT_EQ (hs->m_travelMin, 1);
    EXPECT_EQ (hs->m_travelMax, 141);
    ASSERT_NE (hs->m_readout, nullptr);
    EXPECT_EQ (hs->m_readout->m_allowedChars, "0123456789.-");
    EXPECT_EQ (hs->m_readout->m_maxLength, 100);

    auto v = f.Make (kAmp, *ControlFixture::Entry ("sliderMiniA", 2, "Low"));
    auto* vs = dynamic_cast<Z7SliderComponent*> (GetControlComponent (v.get()));
    EXPECT_TRUE (vs->m_vertical);
    EXPECT_EQ (vs->m_nameBounds, juce::Rectangle<int> (0, 265, 35, 18));

    // No reset in the reader: a second read keeps what the first set.
    SLIDER_PROPERTIES p;
    auto first = widgettest::Widget ("faderTravelMin=\"5\" indicatorRadius=\"3\"");
    auto second = widgettest::Widget ("faderTravelMax=\"9\"");
    Z7SliderComponent::ReadProperties (&f.skin, first.get(), &p);
    EXPECT_FLOAT_EQ (p.indicatorRadius, 3.0f);
    Z7SliderComponent::ReadProperties (&f.skin, second.get(), &p);
    EXPECT_EQ (p.faderTravelMax, 9);
    // Neither widget names indicatorType, so 2 is what a missing attribute leaves.
    EXPECT_EQ (p.indicatorType, 2);
    // Default properties give no slider, whereas the toggle's Create returns one from them, so
    // callers have to expect null here.
    EXPECT_EQ (Z7SliderComponent::Create (SLIDER_PROPERTIES(), "x"), nullptr);
}
