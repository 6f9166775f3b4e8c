/*
 * Reads the two skin shape records from XML attributes and paints them, and also paints the veil
 * and box behind an overlay dialog. The readers only fill a record and the drawing functions only
 * read one, so a record can be read once and painted many times. A colour of zero ARGB switches
 * off the matching layer of the rectangle shape, which is how a freshly reset record paints
 * nothing.
 */
#include "widgets/RectShape.h"

#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

void ReadRectShapeProperties (const juce::XmlElement* element, RECT_SHAPE* shape)
{
    if (shape == nullptr)
        return;
    *shape = RECT_SHAPE();
    // The reset comes before this test, so a null element leaves a default shape and not the
    // values of an earlier read.
    if (element == nullptr)
        return;

    const auto& e = *element;
    auto& s = *shape;
    auto rect = [&] (const char* name, juce::Rectangle<float>& target)
    {
        if (A::Has (e, name))
            target = ParseRectangleFloat (e.getStringAttribute (name));
    };

    rect ("bounds", s.bounds);
    s.radius = (float) A::Real (e, "radius");
    s.fillColor = A::Colour (e, "fillColor");
    s.stroke = (float) A::Real (e, "stroke");
    s.strokeColor = A::Colour (e, "strokeColor");
    s.dividerColor = A::Colour (e, "dividerColor");
    s.dividerRadius = (float) A::Real (e, "dividerRadius");
    rect ("boundsDivider1", s.boundsDivider1);
    rect ("boundsDivider2", s.boundsDivider2);
    s.gradientValid = A::Bool (e, "gradient_valid");
    s.gradientVertical = A::Bool (e, "gradient_vertical");
    s.gradientColour1 = A::Colour (e, "gradient_clr1");
    s.gradientColour2 = A::Colour (e, "gradient_clr2");
    s.gradientOffset1 = (float) A::Real (e, "gradient_offset1");
    s.gradientOffset2 = (float) A::Real (e, "gradient_offset2");
}

void DrawRectShape (juce::Graphics& g, const RECT_SHAPE& s)
{
    if (s.fillColor.getARGB() != 0)
    {
        g.setColour (s.fillColor);
        g.fillRoundedRectangle (s.bounds, s.radius);
    }

    if (s.gradientValid)
    {
        // The offsets are positions in the coordinates of g, not relative to the bounds. A
        // vertical gradient with offsets 10 and 40 runs from (0, 10) to (0, 40) wherever the shape
        // lies. It is painted over the plain fill, so translucent gradient colours let that fill
        // show through.
        const auto from = s.gradientVertical ? juce::Point<float> (0.0f, s.gradientOffset1) : juce::Point<float> (s.gradientOffset1, 0.0f);
        const auto to = s.gradientVertical ? juce::Point<float> (0.0f, s.gradientOffset2) : juce::Point<float> (s.gradientOffset2, 0.0f);
        g.setGradientFill (juce::ColourGradient (s.gradientColour1, from, s.gradientColour2, to, false));
        g.fillRoundedRectangle (s.bounds, s.radius);
    }

    if (s.strokeColor.getARGB() != 0)
    {
        g.setColour (s.strokeColor);
        g.drawRoundedRectangle (s.bounds, s.radius, s.stroke);
    }

    if (s.dividerColor.getARGB() != 0)
    {
        g.setColour (s.dividerColor);
        g.fillRoundedRectangle (s.boundsDivider1, s.dividerRadius);
        g.fillRoundedRectangle (s.boundsDivider2, s.dividerRadius);
    }
}

// A null element leaves the record untouched. Otherwise only the bounds depend on their attribute
// being present; the other fields are overwritten on every read.
void ReadRoundRectProperties (const juce::XmlElement* element, ROUND_RECT* rect)
{
    if (element == nullptr || rect == nullptr)
        return;
    const auto& e = *element;
    if (A::Has (e, "bounds"))
        rect->bounds = ParseRectangleFloat (e.getStringAttribute ("bounds"));
    rect->radius = (float) A::Real (e, "radius");
    rect->fillColor = A::Colour (e, "fillColor");
    rect->deltaX = A::Int (e, "deltaX");
    rect->deltaY = A::Int (e, "deltaY");
}

void DrawRoundRect (juce::Graphics& g, const ROUND_RECT& r)
{
    g.setColour (r.fillColor);
    // The ellipse needs a radius of at least the full height: a 12 by 12 slot becomes a circle at
    // radius 12, while radius 6 takes the rounded rectangle branch.
    if (r.radius >= r.bounds.getHeight())
        g.fillEllipse (r.bounds);
    else if (r.radius != 0.0f)
        g.fillRoundedRectangle (r.bounds, r.radius);
    else
        g.fillRect (r.bounds);
}

void PaintOverlayBox (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> outer, juce::Rectangle<int> inner,
                      juce::Colour innerColour, juce::Colour outerColour)
{
    g.setColour (juce::Colour (0x7F000000));
    g.fillRect (area);
    g.setColour (outerColour);
    g.fillRoundedRectangle (outer.toFloat(), 6.0f);
    g.setColour (innerColour);
    g.fillRoundedRectangle (inner.toFloat(), 6.0f);
    // The limit keeps the square-cornered strip inside the box: a 300 pixel box gets a strip of
    // 100, a 60 pixel box one of 60.
    g.fillRect (inner.withHeight (juce::jmin (100, inner.getHeight())));
}
