#pragma once
// The draggable bar between two panes. It moves only itself, inside its
// window rectangle, and tells its owner why it changed: 1 moved during a
// drag, 2 position settled.
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORNWindowSplitter : public juce::Component, public ORNResizableComponent, public juce::ChangeBroadcaster
{
public:
    enum Reason
    {
        kReasonDragging = 1,
        kReasonSettled = 2
    };

    ORNWindowSplitter() = default;

    static std::unique_ptr<ORNWindowSplitter> CreateFromSkin (const juce::XmlElement* element);

    /** Moves to a proportion of the free travel; out-of-range proportions
        take the default position. */
    void SetPosition (double proportion, bool notify);
    /** Where the bar stands, as a proportion of its free travel (0 with no travel). */
    double GetPosition() const;
    int32_t GetNotifyReason() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }

    bool m_vertical = true;
    juce::Rectangle<int> m_window;
    juce::Colour m_clrBackground { 0xFF808080 };
    juce::Colour m_clrCenterStripe { 0xFFFFFFFF };
    juce::Colour m_clrCenterDot { 0xFF808080 };
    juce::Colour m_clrCenterDotOver;
    int32_t m_centerStripeWidth = 5;
    int32_t m_centerDotWidth = 5;
    int32_t m_centerDotHeight = 5;
    double m_defaultPosition = 0.0;

    bool IsDragging() const noexcept { return m_dragging; }

private:
    void Notify (int32_t reason);

    bool m_mouseOver = false;
    bool m_dragging = false;
    juce::ComponentDragger m_dragger;
    int32_t m_reason = 0;
    juce::CriticalSection m_reasonLock;
};
