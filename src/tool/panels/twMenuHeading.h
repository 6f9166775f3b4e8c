#pragma once
// A heading row of the tool's device menu ("LEGACY"): drawn by the look-and-
// feel as a section header, never chosen.
#include <juce_gui_basics/juce_gui_basics.h>

class twMenuHeading : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr int headingHeight = 20;

    explicit twMenuHeading (const juce::String& text) : juce::PopupMenu::CustomComponent (false) { setName (text); }

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawPopupMenuSectionHeader (g, getLocalBounds(), getName());
    }

    void getIdealSize (int& width, int& height) override
    {
        width = 50;
        height = headingHeight;
    }
};
