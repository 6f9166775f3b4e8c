#pragma once
// The release notes page: the notes carried in the program's resource archive
// as a scrollable, read-only text, laid out once into one block per line so
// that a repaint draws only the blocks it touches.
#include <juce_gui_basics/juce_gui_basics.h>

#include <list>
#include <unordered_map>
#include <vector>

class ReleaseNotesText : public juce::Component
{
public:
    ReleaseNotesText();
    ~ReleaseNotesText() override;

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Forgets the drawn lines (the text or its width changed). */
    void ClearLineImages();

    juce::String m_notes;
    juce::Font m_font { 14.0f };
    /** The page's background, which the line pictures are drawn on. */
    juce::Colour m_background;
    std::vector<juce::TextLayout> m_layouts;
    std::vector<int> m_lineTops, m_lineHeights;

private:
    /** The lines drawn lately, kept as pictures so that a scroll draws only
        the lines that come into view; at most this many. */
    static constexpr size_t maxLineImages = 160;
    const juce::Image& LineImage (size_t line);
    std::unordered_map<size_t, std::pair<juce::Image, std::list<size_t>::iterator>> m_lineImages;
    std::list<size_t> m_lineOrder; // most recently drawn first
};

class ReleaseNotesView : public juce::Component
{
public:
    ReleaseNotesView();
    ~ReleaseNotesView() override;

    /** Replaces the text, lays it out for the current width and shows its top. */
    void SetNotes (const juce::String& notes);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Viewport m_viewport;
    ReleaseNotesText m_text;
};
