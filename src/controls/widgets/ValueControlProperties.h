#pragma once
// What the family's knob and fader templates have alike: the control's size,
// its background picture, the caption's style and the modifier mark, read
// from the template's element by one reader.
#include "widgets/IndicatorProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

struct VALUE_CONTROL_PROPERTIES
{
    bool valid = false;
    juce::Rectangle<int> bounds;
    juce::Image background;
    juce::Font labelFont;
    juce::Colour labelFontColor;
    float labelFontSize = 0.0f;
    juce::Justification labelTextJustify { 0 };
    juce::Rectangle<int> labelTextRect;
    INDICATOR_PROPERTIES modifier;

    /** "bounds" (else "controlWidth" by "controlHeight"), "background", the
        "label..." attributes and the child widget named "modifier". */
    void ReadCommon (const SkinManager& skin, const juce::XmlElement& element);
};
