#pragma once
// Cab dumps as the unit sends them, and a helper that turns a captured byte
// stream into the replies of a request. Preset dumps and block-data streams are
// built by the product itself (BuildPresetDumpStream, BuildBlockDataStream).
#include "link/DeviceMessage.h"

#include <juce_core/juce_core.h>

namespace sim
{
/** Appends a cab dump: a 0x7A header with the model's layout, 0x7B data messages of at
    most GetCabWordsPerMessage words and a 0x7C trailer carrying the XOR of the words.
    `words` holds 32-bit little-endian words. */
void BuildCabDumpStream (juce::MemoryBlock& out, int cabNumber, const juce::MemoryBlock& words, int modelId);

/** Appends a high-resolution cab: 0x5A header (bank, slot, 21-bit size), 0x5B data messages of
    at most 256 words and a 0x5C trailer. */
void BuildHiResCabStream (juce::MemoryBlock& out, int bank, int slot, const juce::MemoryBlock& words, int modelId);

/** Adds every message of the family in `stream` to the request as a reply, in order
    (what the transport does as they arrive). */
void AddStreamAsReplies (DeviceMessage& request, const juce::MemoryBlock& stream);

/** The number of messages of the family in a stream. */
int CountMessages (const juce::MemoryBlock& stream);
} // namespace sim
