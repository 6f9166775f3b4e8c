#pragma once
// The in-place rename editor of a list cell: a label that is shown only while
// its editor is open, and whose editor takes a length and character limit.
#include <juce_gui_basics/juce_gui_basics.h>

class AutoVisibleLabel : public juce::Label
{
public:
    AutoVisibleLabel() = default;

    juce::int32 m_maxLength = 0;  // 0: no limit
    juce::String m_allowedCharacters; // empty: any

protected:
    void editorShown (juce::TextEditor* editor) override;
    void editorAboutToBeHidden (juce::TextEditor* editor) override;
};
