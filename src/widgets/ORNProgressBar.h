#pragma once
// The framework progress bar, scalable, with a caption its owner replaces;
// it is the progress display the device-operation executor drives. The
// framework's bar follows its value on a timer that runs while the bar's own
// flag is set; this one also stops it while a panel around it is hidden.
#include "skin/OperationServices.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Holds the progress value ahead of the framework bar, which reads it while
    it is constructed. */
struct ORNProgressValue
{
    double m_progress = 0.0;
};

class ORNProgressBar : private ORNProgressValue,
                       public juce::ProgressBar,
                       public ORNResizableComponent,
                       public OperationProgressDisplay,
                       private juce::ComponentListener
{
public:
    ORNProgressBar();
    ~ORNProgressBar() override;

    /** Shows the text instead of the percentage: in the label when there is
        one (the bar then shows no text), else on the bar. */
    void SetDisplayText (const juce::String& text) override;
    void SetProgressValue (double value) override { m_progress = value; }
    void SetShown (bool shown) override { setVisible (shown); }

    /** Gives the bar a label that shows the display text instead of it. */
    void SetLabel (std::unique_ptr<juce::Label> label);
    juce::Label* GetLabel() const noexcept { return m_label.get(); }

    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }

    using ORNProgressValue::m_progress;
    juce::String m_displayText;

    /** Whether the bar's value timer runs. */
    bool IsFollowingValue() const;

protected:
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void WatchAncestors();
    void FollowShowing();

    std::unique_ptr<juce::Label> m_label;
    std::vector<juce::Component*> m_watched;
};
