/*
 * Drives a rotary knob that keeps its value as an angle between two ends placed evenly around
 * straight up. Drags, wheel turns, keys and typed text go in through the handlers, and a Recorder
 * collects the codes meant for the owner. MakeKnob supplies a knob with a readout, and Drag plays
 * a press, its moves and the release. Values from the unit come in through ShowValue or
 * SetValueText and change the angle, the text and the enabled state.
 */
#include "widgets/ORNRotaryKnob.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

/** A 100 × 100 knob whose pointer area is the whole knob, with a readout. */
std::unique_ptr<ORNRotaryKnob> MakeKnob()
{
    auto knob = std::make_unique<ORNRotaryKnob>();
    knob->setBounds (0, 0, 100, 100);
    knob->m_pointerRect = { 0, 0, 100, 100 };
    KNOB_FIELD_PROPERTIES field;
    field.bounds = { 10, 80, 80, 16 };
    field.fontSize = 11.0f;
    knob->CreateReadout (field);
    knob->setVisible (true);
    return knob;
}

// The release lands on the last point of the path, or on the start if the path is empty, so it
// adds no movement of its own.
void Drag (ORNRotaryKnob& k, juce::Point<float> from, std::initializer_list<juce::Point<float>> path,
           juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    k.mouseDown (Mouse (k, from, mods));
    for (auto p : path)
        k.mouseDrag (Mouse (k, p, mods, 1, nullptr, juce::Time::getCurrentTime(), from, true));
    k.mouseUp (Mouse (k, path.size() > 0 ? *(path.end() - 1) : from, mods));
}
} // namespace

TEST (ORNRotaryKnob, RangesPositionsAndTheSixteenBitValue)
{
    ORNRotaryKnob knob;
    struct Range
    {
        float sweep, max;
    };
    // The sweep is in degrees, limited to 0..360 and split in half around straight up: 270 gives
    // ±135 degrees (3π/4), 400 is cut to 360 and gives ±π, and -10 becomes 0.
    for (auto r : { Range { 270.0f, 3.0f * kPi / 4.0f }, Range { 400.0f, kPi }, Range { -10.0f, 0.0f } })
    {
        knob.SetAngleRange (r.sweep);
        EXPECT_NEAR (knob.m_maxAngle, r.max, 1e-5f);
        EXPECT_NEAR (knob.m_minAngle, -r.max, 1e-5f);
    }
    EXPECT_EQ (knob.GetRawValue(), 0) << "an empty range gives 0";

    knob.SetAngleRange (270.0f);
    struct Position
    {
        int position;
        float angle;
        int raw;
    };
    // Positions run from 0 to 127, and 300 is held at the upper end. Full scale is 65534, so the
    // middle of the sweep falls on exactly 32767.
    for (auto p : { Position { 127, 3.0f * kPi / 4.0f, 65534 }, Position { 300, 3.0f * kPi / 4.0f, 65534 },
                    Position { 0, -3.0f * kPi / 4.0f, 0 } })
    {
        knob.SetRawValue ((uint16_t) p.position);
        EXPECT_NEAR (knob.m_angle, p.angle, 1e-5f) << p.position;
        EXPECT_EQ (knob.GetRawValue(), p.raw) << p.position;
    }

    // Whole numbers of a range: p × (H − L + 1) + L + 0.5, truncated.
    knob.m_angle = 0.0f;
    EXPECT_EQ (knob.GetRawValue(), 32767);
    // Display type 1 switches GetRawValue from the 16-bit scale to the whole numbers of the range.
    // At the middle angle this gives 0.5 × 11 + 0 + 0.5 = 6.
    knob.m_displayType = 1;
    knob.m_rangeMin = 0.0f;
    knob.m_rangeMax = 10.0f;
    EXPECT_EQ (knob.GetRawValue(), 6);
    knob.m_angle = knob.m_maxAngle;
    EXPECT_EQ (knob.GetRawValue(), 11);
}

TEST (ORNRotaryKnob, DragsMoveTheAngleLinearlyOrAroundTheCentre)
{
    auto knob = MakeKnob();
    Recorder rec (*knob);

    Drag (*knob, { 50, 50 }, { { 60, 60 } }); // right and down cancel out
    // A linear drag adds the way to the right and the way up: +10 and -10 make 0. With no change
    // of angle no code is sent either.
    EXPECT_FLOAT_EQ (knob->m_angle, 0.0f);
    EXPECT_TRUE (rec.Reasons().empty());

    // The Command key makes the drag fifteen times finer, 0.1 instead of 1.5 radians per 180
    // pixels.
    Drag (*knob, { 50, 99 }, { { 50, 9 } }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    EXPECT_NEAR (knob->m_angle, 0.05f, 1e-4f) << "fine drag: 90 px at 0.1/180 per px";
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueChanged }));

    knob->m_angle = 0.0f;
    Drag (*knob, { 50, 99 }, { { 50, 39 } });
    EXPECT_NEAR (knob->m_angle, 0.5f, 1e-4f) << "60 px at 1.5/180 per px";

    // Past the end the origin stays where the end was reached.
    knob->m_angle = 0.0f;
    rec.codes.clear();
    knob->mouseDown (Mouse (*knob, { 0, 50 }));
    // The number of pixels from the middle to the end of the sweep: 3π/4 × 180 / 1.5, about 282.7.
    const float toEnd = knob->m_maxAngle * 180.0f / 1.5f;
    auto drag = [&] (float x) { knob->mouseDrag (Mouse (*knob, { x, 50 }, juce::ModifierKeys::leftButtonModifier, 1, nullptr, {}, {}, true)); };
    drag (toEnd + 1.0f);
    EXPECT_FLOAT_EQ (knob->m_angle, knob->m_maxAngle);
    drag (toEnd + 100.0f);
    // The pointer has come back 50 pixels from its furthest point but is still beyond the end, so
    // the angle must hold. A knob that added up single moves would already be turning back here.
    drag (toEnd + 50.0f);
    EXPECT_FLOAT_EQ (knob->m_angle, knob->m_maxAngle);
    drag (toEnd - 20.0f);
    EXPECT_LT (knob->m_angle, knob->m_maxAngle) << "moves again once back past that point";
    knob->mouseUp (Mouse (*knob, { toEnd, 50 }));

    // Circular: the angle points at the pointer; next to the centre straight up.
    knob->m_dragMode = 1;
    // The pointer is 40 pixels to the right of the centre (50, 50), a quarter turn clockwise from
    // straight up.
    Drag (*knob, { 90, 50 }, { { 90, 50 } });
    EXPECT_NEAR (knob->m_angle, kPi / 2.0f, 1e-4f);
    // The point (52, 53) is less than 4 pixels from the centre, where a tiny move would swing the
    // direction widely, so the angle is set to 0 instead.
    Drag (*knob, { 52, 52 }, { { 52, 53 } });
    EXPECT_FLOAT_EQ (knob->m_angle, 0.0f);
    // Option swaps the mode back to linear.
    Drag (*knob, { 50, 99 }, { { 50, 39 } }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_NEAR (knob->m_angle, 0.5f, 1e-4f);

    // A value from the unit does not fight a drag, unless the modifier is enabled.
    knob->mouseDown (Mouse (*knob, { 50, 50 }));
    knob->ShowValue (0, 0, "1.0");
    EXPECT_NEAR (knob->m_angle, 0.5f, 1e-4f);
    EXPECT_EQ (knob->m_readout->GetShownText(), "1.0") << "the text still updates";
    knob->mouseUp (Mouse (*knob, { 50, 50 }));
    knob->ShowValue (0, 0, "0.0");
    EXPECT_FLOAT_EQ (knob->m_angle, knob->m_minAngle);
}

TEST (ORNRotaryKnob, WheelKeysAndClicksSendStepCodes)
{
    auto knob = MakeKnob();
    Recorder rec (*knob);
    auto wheel = [&] (float dy, juce::Time t, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails d {};
        d.deltaY = dy;
        knob->mouseWheelMove (Mouse (*knob, { 5, 5 }, mods, 1, nullptr, t), d);
        rec.Flush(); // posted codes would merge
    };
    // An event that repeats the time of the one before is dropped, so every turn that should count
    // needs its own time. Five events are sent below and four codes come out.
    const juce::Time t0 (1000), t1 (1010), t2 (1020), t3 (1030);
    wheel (1.0f, t0);
    wheel (1.0f, t0); // the same event again
    wheel (-1.0f, t1);
    wheel (1.0f, t2, juce::ModifierKeys::commandModifier);
    // A positive deltaY means a step down by default; this flag swaps the two directions.
    knob->m_wheelReversed = true;
    wheel (1.0f, t3);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyStepDown, kNotifyStepUp, kNotifyStepDownAlt, kNotifyStepUp }));

    rec.codes.clear();
    juce::Component& c = *knob;
    auto key = [&] (juce::KeyPress k)
    {
        const bool used = c.keyPressed (k);
        rec.Flush();
        return used;
    };
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0)));
    // Step mode 2 makes a plain arrow key send the Alt code that otherwise needs the Command key.
    knob->m_stepMode = 2;
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::downKey)));
    // Returning false tells JUCE that the key was not used, so it can be offered to the parent
    // components.
    EXPECT_FALSE (key (juce::KeyPress ('m'))) << "no modifier attached";
    EXPECT_FALSE (key (juce::KeyPress ('g'))) << "no button";
    knob->m_hasModifier = true;
    EXPECT_TRUE (key (juce::KeyPress ('m')));
    knob->mouseDown (RightMouse (*knob));
    rec.Flush();
    // With this flag off, a pop-up press asks for the context menu even though a modifier is
    // attached.
    knob->m_modifierCodeEnabled = false;
    knob->mouseDown (RightMouse (*knob));
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyStepUp, kNotifyStepUpAlt, kNotifyStepDownAlt, kNotifyModifierRequest, kNotifyModifierRequest, kNotifyContextMenu }));

    // A plain double click reports 9; with Shift it opens the readout's editor.
    rec.codes.clear();
    knob->mouseDown (Mouse (*knob, { 50, 50 }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyDoubleClick }));
    knob->mouseDown (Mouse (*knob, { 50, 50 }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier, 2));
    EXPECT_TRUE (knob->IsEditingText());
    // Neither opening the editor with Shift nor cancelling it shows up in the knob's codes: the
    // final list goes straight from the double click to the focus code.
    knob->CancelEdit();
    rec.Flush();

    knob->focusGained (juce::Component::focusChangedByTabKey);
    knob->focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyDoubleClick, kNotifyFocus }));
}

TEST (ORNRotaryKnob, ReadoutCommitsAreRelayedAndEscapeIsNot)
{
    auto knob = MakeKnob();
    Recorder knobCodes (*knob);
    // One recorder on each side of the relay shows what the readout sends and what the knob passes
    // on.
    Recorder readoutCodes (*knob->m_readout);
    auto& r = *knob->m_readout;

    r.ShowEditor();
    r.m_editLabel->getCurrentTextEditor()->setText ("3", false);
    r.m_editLabel->hideEditor (false); // Return
    readoutCodes.Flush();
    EXPECT_EQ (readoutCodes.Reasons(), (std::vector<int> { kNotifyValueTyped }));
    EXPECT_EQ (knobCodes.Reasons(), (std::vector<int> { kNotifyValueTyped }));
    EXPECT_FLOAT_EQ (knob->GetFloatValue(), 3.0f);

    r.ShowEditor();
    // The label has a text editor only while it is being edited, so the pointer is fetched again
    // after each ShowEditor.
    auto* editor = r.m_editLabel->getCurrentTextEditor();
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Escape closes the editor through the message loop, so the test has to pump until it is gone.
    // The readout then reports kNotifyNone, which the knob keeps from its owner.
    for (int i = 0; i < 50 && r.IsEditingText(); ++i)
        Pump (2);
    readoutCodes.Flush();
    EXPECT_EQ (readoutCodes.Reasons(), (std::vector<int> { kNotifyValueTyped, kNotifyNone }));
    EXPECT_EQ (knobCodes.Reasons(), (std::vector<int> { kNotifyValueTyped }));
}

TEST (ORNRotaryKnob, MarkerDisablesAndRestoresTheTooltip)
{
    juce::Component page;
    auto knob = MakeKnob();
    page.addAndMakeVisible (*knob);
    knob->m_disableOnMarker = true;
    knob->m_markerChar = '(';
    knob->m_disabledTooltip = "Not used in this mode";
    knob->setTooltip ("Gain");

    // A text that begins with the marker character disables the knob, swaps in the other tooltip,
    // dims the knob and locks the readout. The next text without it in front undoes all this, so
    // the tooltip set above has to be remembered.
    knob->SetValueText ("(off)");
    EXPECT_FALSE (knob->isEnabled());
    EXPECT_EQ (knob->getTooltip(), "Not used in this mode");
    // JUCE stores a component's alpha in 8 bits; the tolerance is smaller than one step of 1/255.
    EXPECT_NEAR (knob->getAlpha(), 0.6f, 0.003f);
    EXPECT_FALSE (knob->m_readout->m_editable);

    knob->SetValueText ("3 (x)"); // a marker further on leaves it enabled
    EXPECT_TRUE (knob->isEnabled());
    EXPECT_EQ (knob->getTooltip(), "Gain");
    EXPECT_FLOAT_EQ (knob->getAlpha(), 1.0f);
    EXPECT_EQ (knob->m_readout->GetShownText(), "3 (x)");

    // Units and range reach the readout.
    knob->SetUnits (1);
    EXPECT_TRUE (knob->m_readout->m_numericEntry);
    knob->m_rangeFlag = true;
    knob->m_rangeMax = 10.0f;
    // Setting the range fields does not reach the readout by itself; RangeChanged carries the
    // limits over.
    knob->RangeChanged();
    EXPECT_TRUE (knob->m_readout->m_clampToRange);
    EXPECT_FLOAT_EQ (knob->m_readout->m_clampMax, 10.0f);
    // The unit set above is appended to the bare number, and the title used for accessibility is
    // then made from the name and this full text.
    knob->ShowValue (0, 64, "5");
    EXPECT_EQ (knob->m_valueText, "5 dB");
    knob->SetParamName ("Gain");
    EXPECT_EQ (knob->getTitle(), "Gain: 5 dB");

    // The knob passes its factor and flag on to its parts.
    knob->m_scaleFactor = 1.5;
    knob->ApplyScale (false);
    EXPECT_DOUBLE_EQ (knob->m_readout->m_scaleFactor, 1.5);
    EXPECT_EQ (knob->m_readout->m_designBounds, juce::Rectangle<int> (10, 80, 80, 16));
    EXPECT_TRUE (knob->m_readout->getTransform().isIdentity());
}
