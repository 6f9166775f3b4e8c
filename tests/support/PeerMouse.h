#pragma once
// A mouse event through a window's peer, as the platform layer delivers one.
#include <juce_gui_basics/juce_gui_basics.h>

namespace tk7test
{
/** Hands the peer a mouse event at a point of the window (the peer's own
    coordinates) with the buttons held at that moment. The pointer is first
    put where the event says: the framework asks the display for the live
    pointer when it works out hover and press states outside an event (a
    button's release flash, for one), and a pointer left elsewhere lets go of
    a press between its down and its up. */
inline void SendPeerMouse (juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys held)
{
    const auto screen = peer.localToGlobal (at);
    if (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() != screen.roundToInt())
        juce::Desktop::setMousePosition (screen.roundToInt());
    juce::ModifierKeys::currentModifiers = held; // as the platform layer does before each event
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, held, 1.0f, 0.0f,
                           juce::Time::currentTimeMillis());
}
} // namespace tk7test
