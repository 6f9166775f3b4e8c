#pragma once
// A bar meter with normal, pre-clip and clip zones, fed with a fraction or
// with a level it shows in decibels.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

struct METER_STYLE
{
    juce::Rectangle<int> bounds;
    bool horizontal = false;
    juce::Colour fillColourOn, fillColourOff;
    juce::Colour preClipOn, preClipOff;
    juce::Colour clipOn, clipOff;
    float preClipAt = 0.0f;  // fractions of the length
    float clipAt = 0.0f;
    int32_t type = 0;        // 0 plain, 1 gain, 2 vu, 3 internal vu
};

class ORNMeter : public juce::Component
{
public:
    static void ReadProperties (const juce::XmlElement* element, METER_STYLE& style);
    static std::unique_ptr<ORNMeter> Create (const METER_STYLE& style);

    /** Shows a level in decibels between the two limits and returns the
        decibels shown; a plain meter, or an empty range, shows nothing and
        returns 0. */
    float SetLevel (float value, float minimumDb, float maximumDb);
    void SetLevelFraction (float fraction);

    float GetLevel() const noexcept { return m_level; }
    const METER_STYLE& GetStyle() const noexcept { return m_style; }
    /** Moves the start of the clip zone (a fraction, clamped to 0-1) and repaints. */
    void SetClipLevel (float clipAt);
    /** Replaces the six zone colours and repaints; bounds, level and zone
        limits stay. */
    void SetColours (juce::Colour onNormal, juce::Colour offNormal, juce::Colour onPreClip, juce::Colour offPreClip,
                     juce::Colour onClip, juce::Colour offClip);

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    void SetLevelInternal (float fraction);

    METER_STYLE m_style;
    float m_level = 0.0f;
};
