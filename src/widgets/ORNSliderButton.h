#pragma once
// The slider's thumb: a drawable button that follows the pointer along the
// owner's travel and reports its presses to the owner.
#include "widgets/ORNResizableComponent.h"

class ORNSliderComponent;

class ORNSliderButton : public juce::DrawableButton, public ORNResizableComponent
{
public:
    ORNSliderButton (ORNSliderComponent& owner, bool vertical);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }

    ORNSliderComponent& m_owner;
    juce::Point<int> m_imageSize;
    bool m_vertical = true;
    int32_t m_grabOffsetX = -1, m_grabOffsetY = -1;  // -1: half the thumb
    bool m_dragging = false;

private:
    void FollowPointer (const juce::MouseEvent& e);
};
