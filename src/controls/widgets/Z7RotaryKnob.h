#pragma once
// The family's parameter knob: the library knob with a track arc and a value
// arc around it (origin at the start, the end or twelve o'clock), an optional
// "Global Mix" button and the modifier mark; its style comes from a skin
// template read once into KNOB_PROPERTIES.
#include "controls/widgets/ValueControlProperties.h"
#include "widgets/ORNRotaryKnob.h"

#include <memory>

class SkinManager;

struct KNOB_PROPERTIES : VALUE_CONTROL_PROPERTIES
{
    juce::Rectangle<float> backgroundRect;
    const juce::Drawable* knobBase = nullptr;  // the skin's, not owned
    juce::Rectangle<float> knobBaseRect;
    const juce::Drawable* knobTop = nullptr;
    juce::Rectangle<float> knobTopRect;
    juce::Point<float> knobCenter;
    KNOB_FIELD_PROPERTIES field;
    const juce::Drawable* globalMixUp = nullptr;
    const juce::Drawable* globalMixDown = nullptr;
    juce::Rectangle<int> globalMixPlacement;
    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColor;
    juce::Colour arcTrackColor;
    float arcValueOpacity = 1.0f;
    float arcWidth = 0.0f;
    int32_t arcDirection = 0;  // 0 forward, 1 reverse, 2 bipolar
};

class Z7RotaryKnob : public ORNRotaryKnob
{
public:
    static constexpr float kInitialArcExtent = 2.4085543f;  // 138 degrees

    Z7RotaryKnob();
    ~Z7RotaryKnob() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, KNOB_PROPERTIES* properties);
    /** None for a style that is not valid. */
    static std::unique_ptr<Z7RotaryKnob> Create (const KNOB_PROPERTIES& style, const juce::String& paramName,
                                                 bool withGlobalMix, int16_t globalMixParamId);

    /** Pointer range +-sweep/2, track arc 6 degrees beyond it on each side. */
    void SetAngleRange (float sweepDegrees) override;
    void SetAngle (float angle) override;

    void SetArcValueOpacity (float opacity);
    void SetArcOrigin (float origin);

    void paint (juce::Graphics&) override;

    /** The value arc's colour: the style colour with its alpha replaced by the opacity. */
    static juce::Colour ArcColour (juce::Colour colour, float opacity);

    INDICATOR_PROPERTIES m_modifier;
    juce::Rectangle<float> m_arcBounds;
    juce::Colour m_arcValueColor, m_arcTrackColor;
    float m_arcValueOpacity = 1.0f;
    float m_arcWidth = 0.0f;
    int32_t m_arcDirection = 0;
    float m_arcStart = -kInitialArcExtent, m_arcEnd = kInitialArcExtent;
    float m_arcOrigin = 0.0f;
    float m_valueEnd = 0.0f;
    juce::Image m_overlayImage;
    juce::Rectangle<float> m_overlayRect;
};

/** Alpha byte of an opacity: 0 at or below 0, 255 at or above 1, else rounded half to even. */
uint8_t OpacityToAlpha (float opacity);
