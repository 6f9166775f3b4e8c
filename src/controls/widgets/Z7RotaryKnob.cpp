/*
 * Builds and paints the parameter knob. ReadProperties parses a skin element into KNOB_PROPERTIES,
 * and Create copies that style into a new knob together with its readout, label and optional
 * Global Mix button. SetAngleRange fixes the limits for the pointer and the track arc, SetAngle
 * places the pointer and the end of the value arc, and paint draws from these stored angles. All
 * angles are radians, clockwise from twelve o'clock, so the left half of the dial is negative.
 */
#include "controls/widgets/Z7RotaryKnob.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace A = SkinAttributes;

uint8_t OpacityToAlpha (float opacity)
{
    // Written as a negated comparison so that NaN also ends up as 0 and never reaches the cast.
    // Inside the range, 0.5 gives 127.5, which rounds to 128.
    if (! (opacity > 0.0f))
        return 0;
    if (opacity >= 1.0f)
        return 255;
    return (uint8_t) std::nearbyint (opacity * 255.0f);  // default rounding mode: halves to even
}

namespace
{
const juce::Drawable* SkinDrawable (const SkinManager& skin, const juce::XmlElement& e, const char* name)
{
    return A::Has (e, name) ? skin.GetDrawable (e.getStringAttribute (name), false) : nullptr;
}

// Only the size of r counts; its own position is discarded.
juce::Rectangle<float> CentredOn (juce::Rectangle<float> r, juce::Point<float> c)
{
    return { c.x - r.getWidth() / 2.0f, c.y - r.getHeight() / 2.0f, r.getWidth(), r.getHeight() };
}
} // namespace

Z7RotaryKnob::Z7RotaryKnob() = default;
Z7RotaryKnob::~Z7RotaryKnob() = default;

void Z7RotaryKnob::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, KNOB_PROPERTIES* p)
{
    if (p == nullptr)
        return;
    *p = KNOB_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;
    const auto& e = *element;

    // Has to come before the background rectangle, whose fallback size is taken from
    // p->background.
    p->ReadCommon (*skin, e);
    if (A::Has (e, "backgroundRect"))
    {
        // A zero width or height stands for the image's own: a 0 x 50 rectangle with a 200 x 100
        // image becomes 200 x 50. Each side is filled in separately, and it stays 0 if there is no
        // valid image.
        p->backgroundRect = ParseRectangleFloat (e.getStringAttribute ("backgroundRect"));
        if (p->backgroundRect.getWidth() == 0.0f)
            p->backgroundRect.setWidth (p->background.isValid() ? (float) p->background.getWidth() : 0.0f);
        if (p->backgroundRect.getHeight() == 0.0f)
            p->backgroundRect.setHeight (p->background.isValid() ? (float) p->background.getHeight() : 0.0f);
    }
    p->knobBase = SkinDrawable (*skin, e, "knobBase");
    p->knobBaseRect = ParseRectangleFloat (e.getStringAttribute ("knobBaseRect"));
    p->knobTop = SkinDrawable (*skin, e, "knobTop");
    p->knobTopRect = ParseRectangleFloat (e.getStringAttribute ("knobTopRect"));
    KNOB_FIELD_PROPERTIES::Read (*skin, e, p->field);
    // Create refuses a style without this flag. It is set once skin and element are known to
    // exist, whether or not single attributes were found.
    p->valid = true;
    p->globalMixUp = SkinDrawable (*skin, e, "globalmix_up");
    p->globalMixDown = SkinDrawable (*skin, e, "globalmix_down");
    p->globalMixPlacement = ParseRectangle (e.getStringAttribute ("globalmix_placement"));
    p->arcBounds = ParseRectangleFloat (e.getStringAttribute ("arcBounds"));
    p->arcValueColor = ColourFromSkinName (e.getStringAttribute ("arcValueColor"));
    p->arcTrackColor = ColourFromSkinName (e.getStringAttribute ("arcTrackColor"));
    p->arcWidth = (float) A::Real (e, "arcWidth");
    // A missing or unknown word keeps the 0 from the reset above, which is forward.
    const auto direction = e.getStringAttribute ("arcDirection");
    if (direction == "forward")
        p->arcDirection = 0;
    else if (direction == "reverse")
        p->arcDirection = 1;
    else if (direction == "bipolar")
        p->arcDirection = 2;
    // Only x and y of the parsed value are used. This step comes after the three rectangles are
    // read because it keeps their sizes and replaces their positions: a 60 x 60 base with centre
    // (50, 40) moves to (20, 10).
    if (A::Has (e, "knobCenter"))
    {
        const auto r = ParseRectangleFloat (e.getStringAttribute ("knobCenter"));
        p->knobCenter = { r.getX(), r.getY() };
        p->knobBaseRect = CentredOn (p->knobBaseRect, p->knobCenter);
        p->knobTopRect = CentredOn (p->knobTopRect, p->knobCenter);
        p->arcBounds = CentredOn (p->arcBounds, p->knobCenter);
    }
}

std::unique_ptr<Z7RotaryKnob> Z7RotaryKnob::Create (const KNOB_PROPERTIES& s, const juce::String& paramName,
                                                    bool withGlobalMix, int16_t globalMixParamId)
{
    if (! s.valid)
        return nullptr;
    auto knob = std::make_unique<Z7RotaryKnob>();
    knob->setBounds (s.bounds);
    if (s.knobBase != nullptr)
    {
        // The style only points at the skin's drawables, so the knob takes copies that it owns.
        knob->m_baseDrawable = s.knobBase->createCopy();
        knob->m_baseRect = s.knobBaseRect;
    }
    if (s.knobTop != nullptr)
    {
        knob->m_pointerDrawable = s.knobTop->createCopy();
        knob->m_pointerRect = s.knobTopRect;
    }
    knob->CreateReadout (s.field);

    knob->m_modifier = s.modifier;
    knob->m_arcDirection = s.arcDirection;
    knob->m_arcBounds = s.arcBounds;
    knob->m_arcValueColor = s.arcValueColor;
    knob->m_arcTrackColor = s.arcTrackColor;
    knob->m_arcValueOpacity = s.arcValueOpacity;
    knob->m_arcWidth = s.arcWidth;
    // The value arc grows from this angle: twelve o'clock for bipolar, the track's end for
    // reverse, its start for forward. The limits used are those of a new knob, plus and minus 138
    // degrees.
    knob->m_arcOrigin = s.arcDirection == 2 ? 0.0f : (s.arcDirection == 1 ? knob->m_arcEnd : knob->m_arcStart);

    knob->m_backgroundImage = s.background;
    knob->m_backgroundRect = s.backgroundRect;

    // An existing label is detached before the pointer that owns it is replaced further down.
    if (knob->m_label != nullptr)
        knob->removeChildComponent (knob->m_label.get());
    auto label = std::make_unique<ORNLabelComponent>();
    label->setName ("Label");
    label->setColour (juce::Label::textColourId, s.labelFontColor);
    label->setFont (s.labelFont.withHeight (s.labelFontSize));
    label->setJustificationType (s.labelTextJustify);
    auto lr = s.labelTextRect;
    // A zero size takes the knob's, which is why setBounds has to run earlier.
    if (lr.getWidth() == 0)
        lr.setWidth (knob->getWidth());
    if (lr.getHeight() == 0)
        lr.setHeight (knob->getHeight());
    label->setBounds (lr);
    label->setMinimumHorizontalScale (0.8f);
    label->setBorderSize (juce::BorderSize<int> (0));
    label->m_maxLineCount = 2;
    // Mouse events on the caption also go to the knob, so it responds there as on its own area.
    label->addMouseListener (knob.get(), true);
    knob->m_label = std::move (label);
    knob->addAndMakeVisible (*knob->m_label);

    knob->SetParamName (paramName);
    knob->setWantsKeyboardFocus (true);

    if (withGlobalMix)
    {
        if (knob->m_button != nullptr)
        {
            knob->removeChildComponent (knob->m_button.get());
            knob->m_button.reset();
        }
        auto button = std::make_unique<ORNDrawableButton> ("Global Mix", juce::DrawableButton::ImageStretched);
        // The first four faces are for the off state (normal, over, down, disabled), the last four
        // for on. Off shows the up picture except while pressed; on shows the down picture
        // throughout.
        button->setImages (s.globalMixUp, s.globalMixUp, s.globalMixDown, s.globalMixUp, s.globalMixDown, s.globalMixDown,
                           s.globalMixDown, s.globalMixDown);
        button->setBounds (s.globalMixPlacement);
        button->setClickingTogglesState (true);
        // Keeps the toggled button from filling its background behind the picture.
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        button->setAlwaysOnTop (true);
        button->addListener (knob.get());
        knob->m_button = std::move (button);
        knob->addAndMakeVisible (*knob->m_button);
        // The id is stored only along with the button; otherwise globalMixParamId is ignored.
        knob->m_altValue = globalMixParamId;
    }
    return knob;
}

// A sweep of 264 gives a pointer range of plus and minus 132 degrees and a track of plus and minus
// 138, the same as the initial extent. Input is clamped to 0..360, so m_arcStart stays below
// m_arcEnd even for a sweep of 0, as jlimit in SetAngle requires. m_arcOrigin is left alone;
// SetArcOrigin changes it.
void Z7RotaryKnob::SetAngleRange (float sweepDegrees)
{
    const float d = juce::jlimit (0.0f, 360.0f, sweepDegrees);
    m_minAngle = juce::degreesToRadians (-d / 2.0f);
    m_maxAngle = juce::degreesToRadians (d / 2.0f);
    m_arcStart = juce::degreesToRadians (-(d / 2.0f + 6.0f));
    m_arcEnd = juce::degreesToRadians (d / 2.0f + 6.0f);
}

void Z7RotaryKnob::SetAngle (float angle)
{
    m_angle = angle;
    // Only the value arc is held within the track; the pointer takes the angle as given.
    m_valueEnd = juce::jlimit (m_arcStart, m_arcEnd, angle);
}

void Z7RotaryKnob::SetArcValueOpacity (float opacity)
{
    if (opacity != m_arcValueOpacity)
    {
        m_arcValueOpacity = opacity;
        repaint();
    }
}

void Z7RotaryKnob::SetArcOrigin (float origin)
{
    m_arcOrigin = origin;
    repaint();
}

juce::Colour Z7RotaryKnob::ArcColour (juce::Colour colour, float opacity)
{
    return colour.withAlpha (OpacityToAlpha (opacity));
}

void Z7RotaryKnob::paint (juce::Graphics& g)
{
    g.fillAll (m_backgroundColour);
    auto drawImage = [&g] (const juce::Image& image, juce::Rectangle<float> r)
    {
        // An empty image is skipped, since its width and height are divisors below.
        if (! image.isValid() || g.getClipBounds().isEmpty() || image.getWidth() == 0 || image.getHeight() == 0)
            return;
        g.drawImageTransformed (image, juce::AffineTransform::scale (r.getWidth() / (float) image.getWidth(),
                                                                     r.getHeight() / (float) image.getHeight())
                                           .translated (r.getX(), r.getY()));
    };
    drawImage (m_backgroundImage, m_backgroundRect);
    if (m_baseDrawable != nullptr)
        m_baseDrawable->drawWithin (g, m_baseRect, juce::RectanglePlacement::stretchToFit, getAlpha());
    if (m_pointerDrawable != nullptr)
    {
        const auto b = m_pointerDrawable->getDrawableBounds();
        if (b.getWidth() > 0.0f && b.getHeight() > 0.0f)
        {
            // Rotation comes first, about the drawable's own centre, so the pointer turns in place
            // before it is fitted to its rectangle. With a 100 x 100 drawable at the origin and a
            // 50 x 50 rectangle at (20, 20), the centre (50, 50) scales to (25, 25) and lands on
            // (45, 45), the rectangle's centre, at any angle.
            const auto t = juce::AffineTransform::rotation (m_angle, b.getCentreX(), b.getCentreY())
                               .translated (-b.getX(), -b.getY())
                               .scaled (m_pointerRect.getWidth() / b.getWidth(), m_pointerRect.getHeight() / b.getHeight())
                               .translated (m_pointerRect.getX(), m_pointerRect.getY());
            m_pointerDrawable->draw (g, getAlpha(), t);
        }
    }
    if (m_arcBounds.getWidth() > 0.0f && m_arcBounds.getHeight() > 0.0f)
    {
        const auto c = m_arcBounds.getCentre();
        // A stroke lies half on each side of its path, so the radius is reduced by half the stroke
        // width to keep the outer edge within the bounds: width 100 and stroke 6 give 47. Only the
        // width is used, so the arc is always circular.
        const float radius = m_arcBounds.getWidth() / 2.0f - m_arcWidth / 2.0f;
        const juce::PathStrokeType stroke (m_arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
        juce::Path track;
        track.addCentredArc (c.x, c.y, radius, radius, 0.0f, m_arcStart, m_arcEnd, true);
        g.setColour (m_arcTrackColor);
        g.strokePath (track, stroke);
        juce::Path value;
        // The end may lie before the origin, as with reverse or the left half of bipolar; the arc
        // then runs anticlockwise.
        value.addCentredArc (c.x, c.y, radius, radius, 0.0f, m_arcOrigin, m_valueEnd, true);
        g.setColour (ArcColour (m_arcValueColor, m_arcValueOpacity));
        g.strokePath (value, stroke);
    }
    // Drawn after the arcs so that it covers them; only the modifier mark lies above it.
    drawImage (m_overlayImage, m_overlayRect);
    if (m_hasModifier)
        DrawIndicator (g, m_modifier, m_modifierEnabled);
}
