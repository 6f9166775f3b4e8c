#pragma once
// A firmware release as the feed serves it: a zip of named entries, for the
// tests that install one through Tidewell in process and from outside.
#include "sim/SimUpdates.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tk7test
{
/** A zip with the entries as given, in order. */
inline juce::MemoryBlock ReleaseZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, false), 9, name, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock Block (const tk7sim::Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }
} // namespace tk7test
