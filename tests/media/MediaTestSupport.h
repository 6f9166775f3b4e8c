#pragma once
// Shared helpers of the IR and NAM tests: device records, blocks made from a
// seed, and streams assembled message by message with the simulated unit's
// own framing.
#include "link/DeviceIdentity.h"
#include "sim/SimWire.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace mediatest
{
using tk7sim::Bytes;

inline DEVICE_INFO Device (uint8_t model, uint32_t major = 12)
{
    DEVICE_INFO d;
    d.modelId = model;
    d.firmwareMajor = major;
    return d;
}

inline SYSTEM_INFO System (uint16_t second, uint16_t third)
{
    SYSTEM_INFO s;
    s.values[1] = second;
    s.values[2] = third;
    return s;
}

/** A block of `words` words: the name and form byte in the header, seeded words after it. */
inline juce::MemoryBlock Block (const char* name, uint8_t form, size_t words = 2048, uint32_t seed = 7)
{
    juce::MemoryBlock block (words * 4, true);
    auto* w = static_cast<uint32_t*> (block.getData());
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 8; i < words; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        w[i] = x;
    }
    auto* b = static_cast<uint8_t*> (block.getData());
    std::memset (b, ' ', juce::jmin ((size_t) 31, words * 4));
    std::memcpy (b, name, std::strlen (name));
    if (words >= 8)
        b[31] = form;
    return block;
}

inline juce::MemoryBlock Join (const std::vector<Bytes>& messages)
{
    juce::MemoryBlock out;
    for (const auto& m : messages)
        out.append (m.data(), m.size());
    return out;
}

/** The messages of a stream, split at every F0. */
inline std::vector<Bytes> Split (const juce::MemoryBlock& stream)
{
    std::vector<Bytes> out;
    const auto* p = static_cast<const uint8_t*> (stream.getData());
    for (size_t i = 0; i < stream.getSize(); ++i)
    {
        if (p[i] == 0xF0)
            out.emplace_back();
        if (! out.empty())
            out.back().push_back (p[i]);
    }
    return out;
}

inline uint32_t WordAt (const juce::MemoryBlock& block, size_t index)
{
    uint32_t w;
    std::memcpy (&w, static_cast<const uint8_t*> (block.getData()) + 4 * index, 4);
    return w;
}

inline float FloatAt (const juce::MemoryBlock& block, size_t index)
{
    return tk7sim::BitsFloat (WordAt (block, index));
}
} // namespace mediatest
