#pragma once
// A small integer entry, 92 by 26: a text editor between a decrement and an
// increment button. It starts inactive, dimmed and covered by transparent
// overlays; a click on a part activates it and acts at once.
#include "widgets/ORNSpinButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

class ORNSpinControl : public juce::Component,
                       public juce::ChangeBroadcaster,
                       public juce::TextEditor::Listener,
                       public juce::Button::Listener,
                       public juce::KeyListener
{
public:
    ORNSpinControl (const SkinManager* skin, int minimum, int maximum, int interval, int initialValue,
                    const juce::String& allowedCharacters);
    ~ORNSpinControl() override;

    /** Shows a value, zero-padded as the digit count asks, without a text-change notification. */
    void SetValue (int value);
    void SetControlEnabled (bool active);
    void SetRange (int minimum, int maximum, int interval);
    void SetDigitCount (int digits);
    void Increment();
    void Decrement();

    /** The editor's leading integer (saturating); -1 without an editor or text. */
    static int GetTextEditorInt (const juce::TextEditor* editor);

    juce::TextEditor& GetEditor() noexcept { return *m_editor; }
    ORNSpinButton& GetIncrementButton() noexcept { return *m_increment; }
    ORNSpinButton& GetDecrementButton() noexcept { return *m_decrement; }
    juce::Label& GetEditorOverlay() noexcept { return *m_editorOverlay; }
    juce::Label& GetIncrementOverlay() noexcept { return *m_incrementOverlay; }
    juce::Label& GetDecrementOverlay() noexcept { return *m_decrementOverlay; }
    int GetMinimum() const noexcept { return m_minimum; }
    int GetMaximum() const noexcept { return m_maximum; }
    int GetInterval() const noexcept { return m_interval; }

    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    int32_t m_committedValue = 0;
    /** 1 when the last change message came from Return or Escape in the
        editor, 0 when it came from a click that activated the control. */
    int32_t m_keyboardChange = -1;

private:
    std::unique_ptr<ORNSpinButton> m_increment, m_decrement;
    std::unique_ptr<juce::TextEditor> m_editor;
    std::unique_ptr<juce::Label> m_editorOverlay, m_incrementOverlay, m_decrementOverlay;
    int m_minimum, m_maximum, m_interval;
    juce::String m_allowedCharacters;
    int m_digitCount = 0;
};
