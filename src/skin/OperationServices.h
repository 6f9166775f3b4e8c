#pragma once
// What the device-operation executor shows while an operation runs: a
// progress bar and the wait cursor. The look-and-feel and the progress-bar
// widget implement these, so the executor reaches them without knowing them.
#include <juce_core/juce_core.h>

/** The progress bar the step executor shows while an operation runs. The main
    content hands one over; it may be absent. */
class OperationProgressDisplay
{
public:
    virtual ~OperationProgressDisplay() = default;
    virtual void SetProgressValue (double value) = 0;
    virtual void SetDisplayText (const juce::String& text) = 0;
    virtual void SetShown (bool shown) = 0;
};

/** The wait cursor of the application's look-and-feel, shown while an
    operation that asks for it runs. */
class OperationHost
{
public:
    virtual ~OperationHost() = default;
    virtual void SetWaitCursor (bool waiting) = 0;
};
