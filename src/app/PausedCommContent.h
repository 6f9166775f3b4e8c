#pragma once
// The layer shown over the main window while device communication is paused:
// a dimmed full-window cover with a rounded box that says so. A click on it,
// or the space bar, asks for the pause command again, which resumes.
#include "commands/CommandTables.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

class PausedCommContent : public juce::Component, public ORNResizableComponent
{
public:
    static constexpr int pauseCommandId = Cmd::pauseCommunications;

    PausedCommContent (SkinManager* skin, const juce::String& largeText, const juce::String& smallText);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;

    /** Set by the main content once built; a click does nothing without it. */
    juce::ApplicationCommandManager* m_commandManager = nullptr;
    int m_commandId = pauseCommandId;

    juce::String m_largeText, m_smallText;
    juce::Colour m_backgroundColour { 0xff000000 };
    juce::Colour m_dialogColour { 0xff808080 };
    juce::Colour m_textColour { 0xffffff00 };
    juce::Rectangle<int> m_backgroundBounds, m_dialogBounds;
    float m_cornerRadius = 6.0f;
    juce::Font m_font;
    float m_largeSize = 18.0f;
    float m_smallSize = 15.0f;

private:
    void InvokeCommand();
};
