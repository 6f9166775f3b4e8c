#pragma once
// The general style record of a skinned widget, its reader, and the small
// drawing and accessibility helpers that the readers and panels share.
#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The style of a label, and of the labels inside composite widgets. A plain
    value: copies share the texts, the font and the image; the background
    drawable is borrowed from the skin manager and copied as a pointer. */
struct WIDGET_PROPERTIES
{
    bool valid = false;                            // set once a reader has read an element
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::String tooltip;
    juce::String accessibilityLabel;
    juce::Font font;
    float fontSize = 0.0f;
    juce::Colour textColour;
    juce::Justification justification { 0 };
    double minHorzScale = 0.7;                     // how far text may be squeezed before it is shortened
    int maxLineCount = -1;
    int borderSize = -1;
    juce::Image backgroundImage;
    juce::Drawable* backgroundDrawable = nullptr;  // borrowed from the skin manager
    juce::Rectangle<int> backgroundPlacement;
    bool hasBackgroundColour = false;
    juce::Colour backgroundColour;
    bool groupLines = false;
    int groupLinesStyle = 0;                       // 0 ticks down, 1 ticks up, 2 no ticks
    juce::Colour groupLinesColour;
    float groupLinesWidth = 0.0f;
    bool hasStateColours = false;
    juce::Colour normalTextColour;
    juce::Colour normalBgColour;
    juce::Colour selectedTextColour;
    juce::Colour selectedBgColour;
    juce::Colour overTextColour;
    juce::Colour overBgColour;
    bool hasBgField = false;
    juce::Rectangle<int> bgField;
    float bgFieldRadius = 0.0f;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    float emptyTextAlpha = 1.0f;
    juce::String emptyText;                        // shown while the text is empty
    bool useDropShadow = false;
    juce::Colour dropShadowColour { 0xFF000000 };
    juce::Point<int> dropShadowOffset;
    int dropShadowRadius = 4;
};

/** The label reader: resets the record and, when both the skin manager and the
    element are given, reads the element's attributes into it and marks it
    valid. Composite widgets read the labels they hold with it too. */
void ReadWidgetProperties (const SkinManager* skin, const juce::XmlElement* element, WIDGET_PROPERTIES* properties);

/** Gives a component an accessibility label when the skin element has none
    for it: a parameter-bound component takes the text as its display name,
    any other one as its title and its "accessibilityLabel" property. */
void ApplyAccessibilityLabel (juce::Component* component, const juce::XmlElement* element, const juce::String& label);

/** Paints the rectangle's outline in dashes of 3 and gaps of 3 units. */
void DrawDashedRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float thickness);
