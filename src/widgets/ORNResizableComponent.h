#pragma once
// The scaling mix-in: every window is laid out at one design size and shown
// at any size by one factor. A widget or panel carries it as a second base
// next to juce::Component.
#include <juce_gui_basics/juce_gui_basics.h>

class ORNResizableComponent
{
public:
    virtual ~ORNResizableComponent() = default;

    /** Applies m_scaleFactor. With setTransform the component's transform
        becomes a uniform scale about its parent's origin (replacing any
        earlier one); composites pass the factor on to their scalable parts. */
    virtual void ApplyScale (bool setTransform) = 0;

    double m_scaleFactor = 1.0;
    juce::Rectangle<int> m_designBounds;

protected:
    /** The common steps for a component: captures the design bounds while
        they are empty, then sets the transform when asked. */
    void ApplyScaleTo (juce::Component& component, bool setTransform);

    /** Passes this factor on to a part and scales it (nothing for null). */
    void ScalePart (ORNResizableComponent* part, bool setTransform) const;
};
