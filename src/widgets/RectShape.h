#pragma once
// The skin's field and frame shapes that panels and widgets draw in their own
// paint: the rectangle shape (fill, gradient, outline, two divider bars) and
// the filled rounded rectangle (a slot with a step between repeated copies).
#include <juce_gui_basics/juce_gui_basics.h>

struct RECT_SHAPE
{
    float radius = 0.0f;
    juce::Colour fillColor;
    bool gradientValid = false;
    bool gradientVertical = false;
    juce::Colour gradientColour1, gradientColour2;
    float gradientOffset1 = 0.0f, gradientOffset2 = 0.0f;
    float stroke = 0.0f;
    juce::Colour strokeColor;
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> boundsDivider1, boundsDivider2;
    juce::Colour dividerColor;
    float dividerRadius = 0.0f;
};

struct ROUND_RECT
{
    juce::Colour fillColor;
    float radius = 0.0f;
    juce::Rectangle<float> bounds;
    int32_t deltaX = 0, deltaY = 0;  // step between repeated copies; the owner places them
};

/** Resets the shape and, with an element, reads its attributes. */
void ReadRectShapeProperties (const juce::XmlElement* element, RECT_SHAPE* shape);
void DrawRectShape (juce::Graphics& g, const RECT_SHAPE& shape);

/** Reads an element into the record without resetting it (absent bounds keep theirs). */
void ReadRoundRectProperties (const juce::XmlElement* element, ROUND_RECT* rect);
void DrawRoundRect (juce::Graphics& g, const ROUND_RECT& rect);

/** Paints an overlay dialog's veil and box: the whole component in 0x7F000000,
    the outer box in `outerColour` (radius 6), the inner box in `innerColour`
    (radius 6) and again its top 100 pixels with square corners. */
void PaintOverlayBox (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> outer, juce::Rectangle<int> inner,
                      juce::Colour innerColour, juce::Colour outerColour = juce::Colour (0xFF444444));
