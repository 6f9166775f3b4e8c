#pragma once
// The release notes page: the notes carried in the program's resource archive
// as a scrollable, read-only text, laid out once into one block per line so
// that a repaint draws only the blocks it touches.
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ReleaseNotesText : public juce::Component
{
public:
    ReleaseNotesText();
    ~ReleaseNotesText() override;

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String m_notes;
    juce::Font m_font { 14.0f };
    std::vector<juce::TextLayout> m_layouts;
    std::vector<int> m_lineTops, m_lineHeights;
};

class ReleaseNotesView : public juce::Component
{
public:
    ReleaseNotesView();
    ~ReleaseNotesView() override;

    /** Replaces the text, lays it out for the current width and scrolls back
        to the top. */
    void SetNotes (const juce::String& notes);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Viewport m_viewport;
    ReleaseNotesText m_text;
};
