#pragma once
// One entry of the colour-filter menu: a coloured swatch with its name, and a
// dashed frame while the mouse is over it.
#include <juce_gui_basics/juce_gui_basics.h>

class ColoredMenuItem : public juce::Component
{
public:
    ColoredMenuItem (const juce::String& text, juce::Colour fillColour, const juce::Font& font,
                     float fontHeight = 16.0f, juce::Colour textColour = juce::Colour (0xFF000000));

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics& g) override;

    const juce::String& GetText() const noexcept { return m_text; }
    juce::Colour GetColour() const noexcept { return m_fillColour; }

private:
    juce::String m_text;
    juce::Colour m_fillColour;
    juce::Font m_font;
    float m_fontHeight;
    juce::Colour m_textColour;
};
