// The framework's X11 declarations come first: the header below includes the
// framework without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/StrandedClick.h"

namespace juce
{
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace tk7test
{
namespace
{
/** The framework's own connection to the X server, none before its first window. */
::Display* FrameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

bool TakeWakeMessage()
{
    auto* display = FrameworkDisplay();
    if (display == nullptr)
        return false;
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xSync (display, False);
    XEvent event {};
    return x->xCheckTypedWindowEvent (display, juce::juce_messageWindowHandle, ClientMessage, &event) == True;
}

ClickCounter::ClickCounter()
{
    setOpaque (true);
    setBounds (40, 40, 200, 120);
    addToDesktop (0);
    setVisible (true);
}

ClickCounter::~ClickCounter() { removeFromDesktop(); }

int QueuedWindowEvents()
{
    auto* display = FrameworkDisplay();
    if (display == nullptr)
        return 0;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
}

bool StrandClick (juce::Component& onDesktop, juce::Point<int> local)
{
    auto* peer = onDesktop.getPeer();
    auto* display = FrameworkDisplay();
    if (peer == nullptr || display == nullptr)
        return false;
    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) peer->getNativeHandle();
    const auto screen = onDesktop.localPointToGlobal (local);
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    for (const bool press : { true, false })
    {
        XEvent event {};
        auto& button = event.xbutton;
        button.type = press ? ButtonPress : ButtonRelease;
        button.display = display;
        button.window = window;
        button.root = x->xDefaultRootWindow (display);
        button.subwindow = None;
        button.time = CurrentTime;
        button.x = local.x;
        button.y = local.y;
        button.x_root = screen.x;
        button.y_root = screen.y;
        button.state = press ? 0 : Button1Mask;
        button.button = Button1;
        button.same_screen = True;
        x->xSendEvent (display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // The server sends both events back before it answers the sync, which
    // reads them into the queue and returns: a round trip like the framework's.
    x->xSync (display, False);
    return x->xEventsQueued (display, QueuedAlready) >= 2;
}
} // namespace tk7test
