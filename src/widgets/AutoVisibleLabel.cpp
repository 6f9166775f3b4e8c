/*
 * Opening the editor lets the owner dress the label, applies the input limits and shows the label;
 * closing it hides the label and returns the keyboard to the enclosing list.
 */
#include "widgets/AutoVisibleLabel.h"

#include "widgets/OrnScrollableListCtrl.h"

juce::TextEditor* AutoVisibleLabel::createEditorComponent()
{
    // Has to run before the base call, which copies the label's font and colours into the new
    // editor.
    if (m_beforeEditing)
        m_beforeEditing();
    return juce::Label::createEditorComponent();
}

void AutoVisibleLabel::editorShown (juce::TextEditor* editor)
{
    // The true hands the filter to the editor, which deletes it.
    if (editor != nullptr)
        editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (m_maxLength, m_allowedCharacters), true);
    setVisible (true);
    juce::Label::editorShown (editor);
}

void AutoVisibleLabel::editorAboutToBeHidden (juce::TextEditor* editor)
{
    setVisible (false);
    juce::Label::editorAboutToBeHidden (editor);
    // The list keeps the keyboard, so arrows and Return work again at once.
    if (auto* list = findParentComponentOfClass<OrnScrollableListCtrl>())
        if (list->isShowing())
            list->grabKeyboardFocus();
}
