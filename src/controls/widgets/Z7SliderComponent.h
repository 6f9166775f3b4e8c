#pragma once
// The family's fader: the library slider configured from a skin template
// (slot, thumb faces, travel, readout, caption, value bar) with the modifier mark.
#include "controls/widgets/ValueControlProperties.h"
#include "widgets/ORNSliderComponent.h"

#include <memory>

class SkinManager;

struct SLIDER_PROPERTIES : VALUE_CONTROL_PROPERTIES
{
    juce::Rectangle<int> backgroundRect;
    const juce::Drawable* imageSlot = nullptr;  // the skin's, not owned
    juce::Rectangle<int> slotRect;
    const juce::Drawable* imageFader = nullptr;
    juce::Rectangle<int> faderRect;
    int32_t faderTravelMin = 0;
    int32_t faderTravelMax = 0;
    bool vertical = false;
    juce::Rectangle<int> fieldRect;
    juce::Colour fieldColor;
    juce::Font fieldFont;
    float fieldFontSize = 0.0f;
    juce::Justification fieldTextJustify { 0 };
    juce::Colour fieldFontColor;
    float fieldMinHorzScaling = 1.0f;
    juce::Rectangle<int> fieldTextRect;
    int32_t indicatorType = 0;
    juce::Rectangle<float> indicatorRect;
    float indicatorRadius = 1.0f;
    juce::Colour indicatorColor { 0xFF000000 };
    float disabledIndicatorAlpha = 0.6f;
    float indicatorCenter = 0.5f;
};

class Z7SliderComponent : public ORNSliderComponent
{
public:
    Z7SliderComponent();
    ~Z7SliderComponent() override;

    /** Reads over the record as it stands (no reset); nothing without skin or element. */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, SLIDER_PROPERTIES* properties);
    /** None for a style that is not valid. */
    static std::unique_ptr<Z7SliderComponent> Create (const SLIDER_PROPERTIES& style, const juce::String& paramName);

    void paint (juce::Graphics&) override;

    INDICATOR_PROPERTIES m_modifier;
};
