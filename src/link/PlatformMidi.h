#pragma once
// The platform's MIDI devices as port-list entries. On Linux the platform is
// the ALSA sequencer; a machine without one simply has no MIDI devices, which
// must not print anything.
#include "link/DevicePorts.h"

/** Held around every call into the framework's MIDI layer (listing devices,
    opening and closing ports): on Linux they share one sequencer client that
    the framework creates and deletes without a lock of its own, and the port
    lists are read on their own thread. Innermost: nothing is locked under it. */
juce::CriticalSection& PlatformMidiLock();

/** Keeps the sound library from printing its own errors (once per process). */
void QuietPlatformMidiErrors();

/** The platform's MIDI inputs (outputs) as {name, name, identifier, 0}, in
    the platform's order. */
juce::Array<PORT_SELECTION> ReadPlatformMidiInputs();
juce::Array<PORT_SELECTION> ReadPlatformMidiOutputs();
