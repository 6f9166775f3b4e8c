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
    /** Called as the editor is about to be made: the owner dresses the label then, so that
        the many labels never edited cost no look of their own. */
    std::function<void()> m_beforeEditing;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown (juce::TextEditor* editor) override;
    void editorAboutToBeHidden (juce::TextEditor* editor) override;
};
