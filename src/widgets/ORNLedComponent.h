#pragma once
// An on/off lamp drawn with two pictures or as an outlined ellipse; it is on
// while it and its ancestors are enabled.
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

class ORNLedComponent : public juce::Component, public ORNResizableComponent, public juce::SettableTooltipClient
{
public:
    ORNLedComponent() = default;

    /** A lamp from its skin element; none without a skin manager or element. */
    static std::unique_ptr<ORNLedComponent> CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& name);

    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;
    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }

    bool m_imageMode = false;
    juce::Image m_onImage, m_offImage;
    float m_strokeWidth = 0.0f;
    juce::Colour m_strokeColour, m_fillColourOn, m_fillColourOff;
};
