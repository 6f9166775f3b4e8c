#pragma once
// The floating flyout that shows a parameter's value (and optionally its name)
// just above the knob under the pointer. Its owners ask for it to be shown or
// hidden after a short delay; only the last request within the delay counts,
// and a shown bubble fades in.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The style of the "ParamValueBubble" skin section. The background drawable
    is the skin manager's; the bubble keeps its own copy. */
struct PARAM_VALUE_BUBBLE_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> nameBounds;
    juce::Font nameFont;
    float nameFontSize = 0.0f;
    juce::Colour nameColour { 0x00000000 };
    juce::Justification nameJustification { 0 };
    juce::Rectangle<int> valueBounds;
    juce::Font valueFont;
    float valueFontSize = 0.0f;
    juce::Colour valueColour { 0x00000000 };
    juce::Justification valueJustification { 0 };
    bool fade = false;
    int fadeInTime = 0;
    bool alwaysOnTop = false;
    const juce::Drawable* background = nullptr;
};

class ParamValueBubble : public juce::Component, private juce::Timer
{
public:
    ParamValueBubble() = default;
    ~ParamValueBubble() override;

    /** Resets the record; with a skin manager reads the element's attributes
        (an element that is null leaves the defaults). */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                PARAM_VALUE_BUBBLE_PROPERTIES& properties);
    /** A new bubble at the record's bounds; its owner hides it and adds it. */
    static std::unique_ptr<ParamValueBubble> Create (const PARAM_VALUE_BUBBLE_PROPERTIES& properties);

    /** Replaces each text that differs; repaints when one changed. */
    void SetTexts (const juce::String& name, const juce::String& value);
    /** Drops a pending request and asks for the visibility after the delay. */
    void RequestVisible (bool visible, int delayMs);
    /** Hides the bubble at once and drops a pending request and a fade. */
    void HideNow();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    /** The delayed request (public so that tests can run it without waiting). */
    void timerCallback() override;

    bool HasPendingRequest() const noexcept { return m_pending; }

    std::unique_ptr<juce::Drawable> m_background;
    juce::String m_nameText, m_valueText;
    juce::Font m_nameFont, m_valueFont;
    juce::Colour m_nameColour, m_valueColour;
    juce::Justification m_nameJustification { 0 }, m_valueJustification { 0 };
    juce::Rectangle<int> m_nameBounds, m_valueBounds;
    bool m_fade = false;
    int m_fadeInTime = 0;
    // The parameter whose reported values keep the value text current.
    uint16_t m_effectId = 0;
    uint16_t m_paramId = 0xFFFF;

private:
    bool m_pending = false;
    bool m_wantVisible = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamValueBubble)
};
