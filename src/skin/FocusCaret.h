#pragma once
// A text caret that blinks only while its editor has the keyboard focus.
#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's caret keeps its blink timer running for as long as the
    editor lives, also in a hidden window and without the focus, where it is
    never shown: every idle editor then wakes the message thread about three
    times a second. This one blinks the same way while its editor has the
    focus and stops when the focus leaves (the editor places its caret again
    on every focus change). */
class FocusCaret : public juce::CaretComponent
{
public:
    /** The framework's blink period. */
    static constexpr int blinkMs = 380;

    explicit FocusCaret (juce::Component* keyFocusOwner);

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    /** Whether the blink timer runs (for tests). */
    bool IsBlinking() const noexcept { return m_blink.isTimerRunning(); }

private:
    bool OwnerHasFocus() const;
    bool ShouldShow() const;
    void Blink();

    struct BlinkTimer : juce::Timer
    {
        explicit BlinkTimer (FocusCaret& c) : caret (c) {}
        void timerCallback() override { caret.Blink(); }
        FocusCaret& caret;
    };

    juce::Component* m_owner;
    BlinkTimer m_blink { *this };
};
