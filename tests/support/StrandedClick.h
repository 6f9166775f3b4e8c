#pragma once
// A click left where the framework's event loop does not look: sent to a
// window of this process and read into the display's queue by a round trip,
// as the framework's own pointer queries and paint waits read what arrives.
#include <juce_gui_basics/juce_gui_basics.h>

namespace tk7test
{
/** A left click at `local` in `onDesktop` (a component with a window of its
    own), stranded in the queue. True when it is there, not yet handled. */
bool StrandClick (juce::Component& onDesktop, juce::Point<int> local);

/** The events read off the display connection and not yet handled. */
int QueuedWindowEvents();

/** Reads what the server has sent so far and takes out the empty message a
    wake sends to the framework's hidden window; false when there is none. */
bool TakeWakeMessage();

/** A component on the desktop that counts the clicks it is given. */
struct ClickCounter : juce::Component
{
    ClickCounter();
    ~ClickCounter() override;
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    int downs = 0, ups = 0;
};
} // namespace tk7test
