#pragma once
// The small mark that tells whether a modifier is attached to a control's
// parameter and whether it is enabled, read from a "modifier" skin child.
#include <juce_gui_basics/juce_gui_basics.h>

struct INDICATOR_PROPERTIES
{
    juce::Colour onColor;
    bool onFill = false;
    float onLineThickness = 0.0f;
    juce::Colour offColor;
    bool offFill = false;
    float offLineThickness = 0.0f;
    juce::Rectangle<float> bounds;
};

/** Reads the element over the record (no reset; bounds only when given). Nothing without an element. */
void ReadIndicatorProperties (const juce::XmlElement* element, INDICATOR_PROPERTIES* properties);

/** Paints the mark in its on or off state within the ellipse inscribed in the bounds. */
void DrawIndicator (juce::Graphics& g, const INDICATOR_PROPERTIES& properties, bool on);
