/*
 * Keeps what the painting reads on each repaint: a label, a font and which side is rounded.
 * Setting a field afterwards shows only after a repaint.
 */
#pragma once
// The minus and plus buttons of the spin control.
#include <juce_gui_basics/juce_gui_basics.h>

class ORNSpinButton : public juce::Button
{
public:
    ORNSpinButton (const juce::String& name, const juce::String& label, bool roundedOnLeft, const juce::Font& font)
        : juce::Button (name), m_label (label), m_roundedOnLeft (roundedOnLeft), m_font (font)
    {
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::String m_label;
    bool m_roundedOnLeft = false;
    juce::Font m_font;
};
