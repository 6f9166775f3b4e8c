#pragma once
// Exposes a list cell to screen readers as a list item: its texts as the
// title, its selection as state, and a press that selects and activates it.
#include <juce_gui_basics/juce_gui_basics.h>

class ScrollableListCell;

class ScrollableListCellAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit ScrollableListCellAccessibilityHandler (ScrollableListCell& cell);

    juce::String getTitle() const override;
    juce::String getHelp() const override;
    juce::AccessibleState getCurrentState() const override;

    /** Selects the cell alone (with a selection message), then gives it Return. */
    static void PressAction (ScrollableListCell& cell);

private:
    ScrollableListCell& m_cell;
};
