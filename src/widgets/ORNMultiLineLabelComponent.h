#pragma once
// A block of several lines of explanatory text: a text editor that ignores
// presses; its user makes it read-only, multi-line and caret-less.
#include <juce_gui_basics/juce_gui_basics.h>

class ORNMultiLineLabelComponent : public juce::TextEditor
{
public:
    ORNMultiLineLabelComponent (int width, int height) : m_designWidth (width), m_designHeight (height)
    {
        setSize (width, height);
    }

    void mouseDown (const juce::MouseEvent&) override {}

    int m_designWidth = 0;
    int m_designHeight = 0;
    juce::Font m_font;
};
