#include "skin/FocusCaret.h"

FocusCaret::FocusCaret (juce::Component* keyFocusOwner) : juce::CaretComponent (keyFocusOwner), m_owner (keyFocusOwner)
{
}

bool FocusCaret::OwnerHasFocus() const
{
    return m_owner == nullptr || m_owner->hasKeyboardFocus (false);
}

bool FocusCaret::ShouldShow() const
{
    return OwnerHasFocus() && (m_owner == nullptr || ! m_owner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // As the framework's caret, but its own timer, which runs only with the
    // focus. The base's timer is never started.
    if (OwnerHasFocus())
        m_blink.startTimer (blinkMs);
    else
        m_blink.stopTimer();
    setVisible (ShouldShow());
    setBounds (characterArea.withWidth (2));
}

void FocusCaret::Blink()
{
    // Behind a modal box the editor keeps its focus: the caret stays hidden
    // and blinks again when the box is gone.
    if (! OwnerHasFocus())
    {
        m_blink.stopTimer();
        setVisible (false);
        return;
    }
    setVisible (ShouldShow() && ! isVisible());
}
