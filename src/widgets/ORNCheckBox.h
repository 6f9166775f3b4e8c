#pragma once
// The skinned check box: a toggle button drawn with a tick box left or right
// of its text, either a small rounded square painted here or the tick box of
// the look-and-feel in use. Given no width, it takes the width of its text.
#include "widgets/ORNResizableComponent.h"

#include <memory>

class SkinManager;

struct CHECKBOX_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::String tooltip;
    juce::Font font;
    int fontSize = 10;
    int maxLines = 1;
    juce::Justification justification { 33 };
    juce::Colour focusedOutlineColour { 0xFFD3D3D3 };
    juce::Colour textColour { 0xFF000000 };
    juce::Colour buttonColour { 0xFFBBBBFF };
    juce::Colour tickColour { 0xFF000000 };
    juce::Colour tickDisabledColour { 0xFF555555 };
    bool squareTickBox = false;
    bool leftTickBox = true;
    float disabledOpacity = 0.5f;
};

class ORNCheckBox : public juce::ToggleButton, public ORNResizableComponent
{
public:
    explicit ORNCheckBox (const juce::String& text = {});

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, CHECKBOX_PROPERTIES* properties);
    static std::unique_ptr<ORNCheckBox> Create (const CHECKBOX_PROPERTIES& properties);
    static std::unique_ptr<ORNCheckBox> CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element);

    /** The tick box and the text area for the current style and size. */
    void ComputeLayout (juce::Rectangle<float>& tickBox, juce::Rectangle<int>& textArea) const;
    /** What a box needs to show its text: the tick box's size and the text's
        width (with three blanks of room) in the box's font. */
    void GetTextSize (int& tickBoxSize, int& textWidth) const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }

    CHECKBOX_PROPERTIES m_style;

private:
    void InstallColours (const CHECKBOX_PROPERTIES& properties);
};
