/*
 * Paints one menu entry in three layers: the fill, the centred text, then a dashed frame that
 * depends on the mouse position at paint time, which is why entering and leaving must each trigger
 * a repaint.
 */
#include "skin/ColoredMenuItem.h"

ColoredMenuItem::ColoredMenuItem (const juce::String& text, juce::Colour fillColour, const juce::Font& font,
                                  float fontHeight, juce::Colour textColour)
    : m_text (text), m_fillColour (fillColour), m_font (font), m_fontHeight (fontHeight), m_textColour (textColour)
{
    m_font.setHeight (m_fontHeight);
    repaint();
}

void ColoredMenuItem::paint (juce::Graphics& g)
{
    g.fillAll (m_fillColour);
    g.setColour (m_textColour);
    g.setFont (m_font);
    // The item's bounds in its parent, as the menu lays its items out from the origin.
    const auto bounds = getBounds().toFloat();
    g.drawText (m_text, bounds, juce::Justification::centred, false);

    if (isMouseOver (false))
    {
        const float x = bounds.getX(), y = bounds.getY();
        // Sizes under 5 count as 4, so the inset of 2 on both sides leaves 0 and the frame never
        // turns inside out.
        const float w = bounds.getWidth() >= 5.0f ? bounds.getWidth() : 4.0f;
        const float h = bounds.getHeight() >= 5.0f ? bounds.getHeight() : 4.0f;
        juce::Path frame;
        frame.startNewSubPath (x + 2.0f, y + 2.0f);
        frame.lineTo (x + w - 2.0f, y + 2.0f);
        frame.lineTo (x + w - 2.0f, y + h - 2.0f);
        frame.lineTo (x + 2.0f, y + h - 2.0f);
        frame.closeSubPath();
        const float dashes[] = { 3.0f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, frame, dashes, 2);
        g.setColour (juce::Colour (0xFF000000));
        // The dashes are already outlines one pixel wide, so they are filled, not stroked.
        g.fillPath (dashed);
    }
}
