/*
 * Fills a button with one colour and centres its label; the two corners on one side are rounded,
 * and the pressed look wins over the highlighted one.
 */
#include "widgets/ORNSpinButton.h"

void ORNSpinButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 3.0f, 3.0f, m_roundedOnLeft,
                               ! m_roundedOnLeft, m_roundedOnLeft, ! m_roundedOnLeft);
    g.setColour (juce::Colour (down ? 0xFF191919 : highlighted ? 0xFF555555 : 0xFF444444));
    g.fillPath (shape);
    g.setColour (juce::Colour (down ? 0xFF09AD71 : 0xFFE6E6E6));
    g.setFont (m_font);
    g.drawText (m_label, 0, 0, getWidth(), getHeight(), juce::Justification::centred, false);
}
