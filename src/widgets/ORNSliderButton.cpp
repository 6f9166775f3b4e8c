/*
 * Passes presses and drags on the thumb to the owning slider, converted to the owner's coordinates
 * because the thumb itself moves during a drag. The owner places the thumb, and a change is
 * reported only if that moved it.
 */
#include "widgets/ORNSliderButton.h"

#include "widgets/ORNSliderComponent.h"

ORNSliderButton::ORNSliderButton (ORNSliderComponent& owner, bool vertical)
    : juce::DrawableButton ("GridSlider", juce::DrawableButton::ImageStretched), m_owner (owner), m_vertical (vertical)
{
}

void ORNSliderButton::mouseDown (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDown (e);
    if (isEnabled() && m_owner.isEnabled())
        m_owner.HandleMouseDown (e.getEventRelativeTo (&m_owner));
}

void ORNSliderButton::FollowPointer (const juce::MouseEvent& e)
{
    if (! m_owner.isEnabled() || ! m_owner.m_editable)
        return;
    const auto at = e.getEventRelativeTo (&m_owner).position.roundToInt();
    if (m_owner.SetPositionFromPixel (m_vertical ? at.y : at.x))
        m_owner.NotifyListeners (kNotifyValueChanged, false, 0);
}

void ORNSliderButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    m_dragging = true;
    juce::DrawableButton::mouseDrag (e);
    FollowPointer (e);
}

void ORNSliderButton::mouseUp (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseUp (e);
    // The flag is cleared after this last step, since the owner's ReceiveValue leaves the thumb
    // alone while it is set.
    if (m_dragging && m_owner.isEnabled())
        FollowPointer (e);
    m_dragging = false;
}
