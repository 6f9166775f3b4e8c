#pragma once
// The row and column selectors beside the routing grid: one drag handle per
// row or column; dragging a handle onto another line reports start, movement
// and end to the listeners, which move the whole line.
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GridSliderComponent;

class GridSliderButton : public juce::DrawableButton, public ORNResizableComponent
{
public:
    GridSliderButton (GridSliderComponent& owner, int index, bool rowSelector);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void ApplyScale (bool setTransform) override;

    void SetMarked (bool marked);

    GridSliderComponent& m_owner;
    int m_homeIndex = 0;
    int m_targetIndex = 0;
    bool m_rowSelector = false;
    bool m_dragging = false;
    bool m_marked = false;
    juce::ComponentDragger m_dragger;
};

class GridSliderComponent : public juce::Component, public ORNResizableComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectorDragStarted (GridSliderButton* handle) = 0;
        virtual void selectorDragged (GridSliderButton* handle) = 0;
        virtual void selectorDragEnded (GridSliderButton* handle) = 0;
    };

    GridSliderComponent (const juce::String& name, bool rowSelector);
    ~GridSliderComponent() override;

    /** Takes the handle drawable (copied twice) and the handle size. */
    void SetHandleImage (const juce::Drawable* drawable, juce::Rectangle<int> handleBounds);
    /** Takes one slot per line and creates the handles. */
    void SetSlots (const juce::Array<juce::Rectangle<int>>& slots);

    void ApplyScale (bool setTransform) override;

    /** Home bounds of the handle of a slot; (0, 0) at the handle size outside the list. */
    juce::Rectangle<int> GetHomeBounds (int index) const;
    /** The slot whose extent holds either edge of the handle along the drag axis, -1 none. */
    int FindTargetSlot (const GridSliderButton& handle) const;
    void UnmarkAll();

    juce::ListenerList<Listener> m_listeners;
    std::unique_ptr<juce::Drawable> m_handleImage, m_handlePressedImage;
    int m_handleWidth = 0, m_handleHeight = 0;
    bool m_rowSelector = false;
    juce::String m_tooltip;
    juce::Array<juce::Rectangle<int>> m_slots;
    juce::OwnedArray<GridSliderButton> m_handles;
    /** Milliseconds of the animation back home (0 in tests that want it at once). */
    int m_returnAnimationMs = 100;
};
