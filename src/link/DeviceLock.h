#pragma once
// Keeps two applications of the family from driving one unit at a time: an
// interprocess lock named after the unit's model id and its two port names.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** The caller's slot for the lock: at most one lock object, or none. */
using DeviceLockHolder = std::unique_ptr<juce::InterProcessLock>;

/** The lock's name as the family builds it: "ORN.11.TK7-Port-1.TK7-Port-2"
    (port names trimmed, spaces turned into "-"). */
juce::String BuildDeviceLockName (uint16_t modelId, const juce::String& inputPortName,
                                  const juce::String& outputPortName);

/** The name handed to the interprocess lock: "ORN." and the SHA-256 of the
    family's name in hex, so that no port name can steer the lock file's path. */
juce::String GetDeviceLockFileName (uint16_t modelId, const juce::String& inputPortName,
                                    const juce::String& outputPortName);

/** Releases what the holder held, then tries to take the lock without waiting.
    True when it is held afterwards; otherwise the holder is empty and, when
    asked, the user is told that another application uses the unit. */
bool AcquireDeviceLock (DeviceLockHolder& holder, uint16_t modelId, const juce::String& inputPortName,
                        const juce::String& outputPortName, bool showMessage);
