#pragma once
// The main window's keys: the command shortcuts, except while a text entry of
// the window is open. An open entry takes the typed keys itself even when it
// did not get the keyboard focus (without a window manager, or after another
// window closed, the window may not hold the focus when a label's editor
// opens), so typing a name never runs grid or block commands.
#include <juce_gui_basics/juce_gui_basics.h>

class TextEntryKeyGuard : public juce::KeyListener
{
public:
    TextEntryKeyGuard (juce::Component& window, juce::KeyPressMappingSet& commands) : m_window (window), m_commands (commands) {}

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

    /** The text entry of the window that is open for typing: the focused text
        editor, else the shown editor of a label being edited; none otherwise. */
    static juce::TextEditor* FindOpenEntry (juce::Component& window);

private:
    juce::Component& m_window;
    juce::KeyPressMappingSet& m_commands;
};
