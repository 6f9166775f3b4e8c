/*
 * Applies one scale factor to a component and its parts; design bounds are captured from the first
 * non-empty size, and later calls leave them as they are.
 */
#include "widgets/ORNResizableComponent.h"

void ORNResizableComponent::ApplyScaleTo (juce::Component& component, bool setTransform)
{
    if (m_designBounds.getWidth() < 1 || m_designBounds.getHeight() < 1)
        m_designBounds = component.getBounds();

    if (setTransform)
        component.setTransform (juce::AffineTransform::scale ((float) m_scaleFactor));
}

void ORNResizableComponent::ScalePart (ORNResizableComponent* part, bool setTransform) const
{
    if (part == nullptr)
        return;
    part->m_scaleFactor = m_scaleFactor;
    part->ApplyScale (setTransform);
}
