#pragma once
// Window-system events the framework's event loop would leave waiting.
//
// On X11 the framework handles window events when its poll sees bytes on the
// display connection. Its own round trips (pointer queries, waits for the
// shared-memory paint completions) read whatever has arrived into the client's
// queue, where the poll cannot see it: such an event waits for the next byte
// the server sends. With nothing on screen moving (a box waiting for OK) that
// can be never, and the click on OK is not seen until the player clicks again.

namespace StrandedWindowEvents
{
/** When events wait in the display's queue, sends the editor's own hidden
    window an empty message: its arrival wakes the framework's loop, which then
    handles everything queued in its usual place. (Handling them here instead,
    inside whatever message is being delivered, can leave the framework's loop
    asleep for good once a quit has been asked for there.) False when nothing
    waits (or there is no display). Cheap enough for every tick: a queue's
    length and, when it is empty, one read that does not block. */
bool Wake();
} // namespace StrandedWindowEvents
