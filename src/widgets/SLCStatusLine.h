#pragma once
// The one-line status bar under a list: a left, a middle (shortened with an
// ellipsis when it does not fit) and a right text, or one override text.
#include <juce_gui_basics/juce_gui_basics.h>

class SLCStatusLine : public juce::Component
{
public:
    SLCStatusLine();

    /** Trimmed texts; stored (clearing the override) when any differs or an override shows. */
    void SetTexts (const juce::String& left, const juce::String& middle, const juce::String& right);
    /** Shows one text in place of the three. */
    void SetText (const juce::String& text);

    void paint (juce::Graphics& g) override;

    juce::String m_leftText, m_middleText, m_rightText, m_overrideText;
    juce::Font m_font;
    float m_fontHeight = 16.0f;
    float m_rightFontHeight = 13.0f;
    juce::uint32 m_leftColour = 0xFF8C8C8C, m_middleColour = 0xFFE4E4E4, m_rightColour = 0xFF6F6F6F, m_overrideColour = 0xFF8C8C8C;
    juce::int32 m_gap = 10;
};
