#include "skin/StrandedWindowEvents.h"

// The only file of the editor that sees the framework's X11 declarations:
// their macros (None, Bool, Status...) stay out of everything else.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's hidden window (its clipboard's owner): the loop reads what
// is sent to it and handles nothing of it.
extern ::Window juce_messageWindowHandle;
} // namespace juce

bool StrandedWindowEvents::Wake()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return false;
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // What a round trip left in the display's queue and whatever else the
    // connection holds: a read that does not block, and no flush.
    if (x->xEventsQueued (display, QueuedAfterReading) <= 0)
        return false;
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = juce::juce_messageWindowHandle;
    wake.xclient.message_type = None;
    wake.xclient.format = 32;
    x->xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
    x->xFlush (display);
    return true;
}
