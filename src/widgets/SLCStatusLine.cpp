/*
 * Lays out and paints a single line of text in one of two modes, three texts side by side or one
 * override. Each setter clears the other mode's texts and repaints only on a change, and paint
 * lets a non-empty override win.
 */
#include "widgets/SLCStatusLine.h"

#include <cmath>

SLCStatusLine::SLCStatusLine()
{
    setInterceptsMouseClicks (false, false);
}

void SLCStatusLine::SetTexts (const juce::String& left, const juce::String& middle, const juce::String& right)
{
    const auto l = left.trim(), m = middle.trim(), r = right.trim();
    // The override test matters when three empty texts arrive: they equal the stored ones, yet the
    // override must still go.
    if (l == m_leftText && m == m_middleText && r == m_rightText && m_overrideText.isEmpty())
        return;
    m_leftText = l;
    m_middleText = m;
    m_rightText = r;
    m_overrideText.clear();
    repaint();
}

// The text is not trimmed. An empty one blanks the whole line.
void SLCStatusLine::SetText (const juce::String& text)
{
    if (text == m_overrideText && m_leftText.isEmpty() && m_middleText.isEmpty() && m_rightText.isEmpty())
        return;
    m_leftText.clear();
    m_middleText.clear();
    m_rightText.clear();
    m_overrideText = text;
    repaint();
}

void SLCStatusLine::paint (juce::Graphics& g)
{
    const auto one = m_font.withHeight (m_fontHeight);
    const auto two = m_font.withHeight (m_rightFontHeight);
    // Centres the main font and gives both fonts one baseline: height 20, font height 16 and
    // ascent 12 give 12 + 2 = 14.
    const float baseline = one.getAscent() + ((float) getHeight() - one.getHeight()) / 2.0f;
    auto widthOf = [] (const juce::Font& f, const juce::String& t) { return (int) std::ceil (f.getStringWidthFloat (t)); };

    g.setFont (one);
    if (m_overrideText.isNotEmpty())
    {
        g.setColour (juce::Colour (m_overrideColour));
        g.drawSingleLineText (m_overrideText, 0, juce::roundToInt (baseline));
        return;
    }
    int x = 0;
    if (m_leftText.isNotEmpty())
    {
        g.setColour (juce::Colour (m_leftColour));
        g.drawSingleLineText (m_leftText, 0, juce::roundToInt (baseline));
        x = widthOf (one, m_leftText) + m_gap;
    }
    const int rightWidth = m_rightText.isNotEmpty() ? widthOf (two, m_rightText) + m_gap : 0;
    if (m_middleText.isNotEmpty())
    {
        // The right text's room is set aside first. With width 300, x 60 and 50 reserved, a middle
        // text of 250 is cut to 190, and the right text then starts at 260.
        const int available = juce::jmax (0, getWidth() - x - rightWidth);
        const int w = juce::jmin (widthOf (one, m_middleText), available);
        g.setColour (juce::Colour (m_middleColour));
        g.drawText (m_middleText, juce::Rectangle<float> ((float) x, baseline - one.getAscent(), (float) w, one.getHeight()),
                    juce::Justification::centredLeft, true);
        x += w + m_gap;
    }
    if (m_rightText.isNotEmpty())
    {
        g.setFont (two);
        g.setColour (juce::Colour (m_rightColour));
        g.drawSingleLineText (m_rightText, x, juce::roundToInt (baseline));
    }
}
