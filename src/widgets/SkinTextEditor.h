#pragma once
// Text editors built from a skin Widget element; colours the skin does not
// give are left to the look-and-feel.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

struct TEXT_EDITOR_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::String backgroundColour, textColour, highlightColour, highlightedTextColour;
    juce::String outlineColour, focusedOutlineColour, shadowColour;
    juce::Font font;
    float fontSize = 0.0f;
    int32_t justification = 9;
    juce::String toolTip;
    juce::String emptyText;
    juce::String emptyTextColour;
    bool multiline = false;
    bool caretVisible = false;
    bool readOnly = false;
    bool selectAllWhenFocused = false;
};

void ReadTextEditorProperties (const SkinManager& skin, const juce::XmlElement& element, TEXT_EDITOR_PROPERTIES& p);

/** A new editor, or none without a skin manager or element. */
std::unique_ptr<juce::TextEditor> CreateSkinTextEditor (const SkinManager* skin, const juce::XmlElement* element,
                                                        const juce::String& name);
