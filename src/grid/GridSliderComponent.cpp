/*
 * Handles slide along one axis of their strip, report the drag to listeners and then return to
 * their home position; moving the line itself is left to the listeners. A press sets m_dragging,
 * each movement limits the handle and looks up the slot under it, and the release reports before
 * the target is reset. SetHandleImage and the tooltip must come before SetSlots, which builds the
 * handles from them.
 */
#include "grid/GridSliderComponent.h"

GridSliderButton::GridSliderButton (GridSliderComponent& owner, int index, bool rowSelector)
    : juce::DrawableButton ("GridSlider", juce::DrawableButton::ImageStretched), m_owner (owner), m_homeIndex (index),
      m_targetIndex (index), m_rowSelector (rowSelector)
{
}

void GridSliderButton::mouseDown (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDown (e);
    // A disabled handle or parent ends the press here with m_dragging still false, so the later
    // mouseDrag and mouseUp report nothing.
    for (juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;
    if (m_dragging)
        return;
    m_owner.m_listeners.call ([this] (auto& l) { l.selectorDragStarted (this); });
    m_dragger.startDraggingComponent (this, e);
    m_dragging = true;
}

void GridSliderButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! m_dragging)
        return;
    juce::DrawableButton::mouseDrag (e);
    m_dragger.dragComponent (this, e, nullptr);
    // dragComponent moves the handle freely, so the cross axis is put back to 0 and the other is
    // kept inside the strip: height 300 and handle height 20 allow y from 0 to 280. The inner jmax
    // keeps the upper limit from going negative when the handle is longer than the strip.
    auto b = getBounds();
    if (m_rowSelector)
        b.setPosition (0, juce::jlimit (0, juce::jmax (0, m_owner.getHeight() - b.getHeight()), b.getY()));
    else
        b.setPosition (juce::jlimit (0, juce::jmax (0, m_owner.getWidth() - b.getWidth()), b.getX()), 0);
    setBounds (b);

    const auto slot = m_owner.FindTargetSlot (*this);
    if (slot < 0)
        m_owner.UnmarkAll();
    else
    {
        m_targetIndex = slot;
        // The mark goes on the handle whose line is the target, not on the dragged one; over the
        // home slot none is marked.
        for (int i = 0; i < m_owner.m_handles.size(); ++i)
            m_owner.m_handles[i]->SetMarked (slot != m_homeIndex && i == slot);
    }
    m_owner.m_listeners.call ([this] (auto& l) { l.selectorDragged (this); });
}

void GridSliderButton::mouseUp (const juce::MouseEvent& e)
{
    if (! m_dragging)
    {
        juce::DrawableButton::mouseUp (e);
        return;
    }
    juce::DrawableButton::mouseUp (e);
    // m_targetIndex still holds the target during this call; it goes back to home only afterwards.
    m_owner.m_listeners.call ([this] (auto& l) { l.selectorDragEnded (this); });
    m_owner.UnmarkAll();
    const auto home = m_owner.GetHomeBounds (m_homeIndex);
    if (m_owner.m_returnAnimationMs > 0 && isShowing())
        juce::Desktop::getInstance().getAnimator().animateComponent (this, home, 1.0f, m_owner.m_returnAnimationMs,
                                                                      false, 1.0, 1.0);
    else
    {
        setBounds (home);
        setAlpha (1.0f);
    }
    m_targetIndex = m_homeIndex;
    m_dragging = false;
}

void GridSliderButton::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void GridSliderButton::SetMarked (bool marked)
{
    if (m_marked == marked)
        return;
    m_marked = marked;
    setAlpha (marked ? 0.4f : 1.0f);
}

//==============================================================================
GridSliderComponent::GridSliderComponent (const juce::String& name, bool rowSelector)
    : juce::Component (name), m_rowSelector (rowSelector)
{
}

GridSliderComponent::~GridSliderComponent()
{
    for (auto* handle : m_handles)
        removeChildComponent (handle);
    m_handles.clear();
}

void GridSliderComponent::SetHandleImage (const juce::Drawable* drawable, juce::Rectangle<int> handleBounds)
{
    m_handleWidth = handleBounds.getWidth();
    m_handleHeight = handleBounds.getHeight();
    // The size is kept even without a drawable, so the handles still get bounds.
    if (drawable == nullptr)
        return;
    m_handleImage = drawable->createCopy();
    m_handlePressedImage = drawable->createCopy();
}

void GridSliderComponent::SetSlots (const juce::Array<juce::Rectangle<int>>& slots)
{
    // Rebuilding destroys the old handles, so pointers to them do not outlast this call.
    for (auto* handle : m_handles)
        removeChildComponent (handle);
    m_handles.clear();
    m_slots = slots;
    for (int i = 0; i < slots.size(); ++i)
    {
        auto* handle = m_handles.add (new GridSliderButton (*this, i, m_rowSelector));
        if (m_handleImage != nullptr)
            handle->setImages (m_handleImage.get(), nullptr, m_handlePressedImage.get(), m_handleImage.get());
        handle->setTooltip (m_tooltip);
        handle->setBounds (GetHomeBounds (i));
        handle->setVisible (true);
        addAndMakeVisible (handle);
    }
}

juce::Rectangle<int> GridSliderComponent::GetHomeBounds (int index) const
{
    if (index < 0 || index >= m_slots.size())
        return { 0, 0, m_handleWidth, m_handleHeight };
    const auto& slot = m_slots.getReference (index);
    // Centred on the slot: y 100, height 60 and handle height 20 give 100 + 30 - 10 = 120.
    if (m_rowSelector)
        return { 0, slot.getY() + slot.getHeight() / 2 - m_handleHeight / 2, m_handleWidth, m_handleHeight };
    return { slot.getX() + slot.getWidth() / 2 - m_handleWidth / 2, 0, m_handleWidth, m_handleHeight };
}

int GridSliderComponent::FindTargetSlot (const GridSliderButton& handle) const
{
    const auto b = handle.getBounds();
    const int lead = m_rowSelector ? b.getY() : b.getX();
    const int trail = m_rowSelector ? b.getBottom() : b.getRight();
    // Both ends count and the lowest index wins: with slots 0 to 60 and 80 to 140, a handle from
    // 50 to 90 gives slot 0 and one from 62 to 78 gives -1. A slot lying wholly between the
    // handle's edges is not found.
    for (int i = 0; i < m_slots.size(); ++i)
    {
        const auto& s = m_slots.getReference (i);
        const int low = m_rowSelector ? s.getY() : s.getX();
        const int high = m_rowSelector ? s.getBottom() : s.getRight();
        if ((lead >= low && lead <= high) || (trail >= low && trail <= high))
            return i;
    }
    return -1;
}

void GridSliderComponent::UnmarkAll()
{
    for (auto* handle : m_handles)
        handle->SetMarked (false);
}

void GridSliderComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    for (auto* handle : m_handles)
        ScalePart (handle, false);
}
