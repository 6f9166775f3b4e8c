/*
 * Brings JUCE messages and memory blocks to one byte vector type, so that tests can compare, join
 * and print them alike. Framing goes through BuildSysEx and the same conversion, and the
 * pseudo-random bytes repeat for equal arguments.
 */
#pragma once
// Byte helpers for the link tests.
#include "link/SysExFraming.h"
#include "support/TestSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace linktest
{
using Bytes = std::vector<juce::uint8>;

inline Bytes toBytes (const juce::MidiMessage& m)
{
    return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
}

inline Bytes toBytes (const juce::MemoryBlock& b)
{
    auto* p = static_cast<const juce::uint8*> (b.getData());
    return Bytes (p, p + b.getSize());
}

inline juce::MidiMessage toMessage (const Bytes& b)
{
    return juce::MidiMessage (b.data(), (int) b.size());
}

/** A framed message built with BuildSysEx. */
inline Bytes frame (int model, int function, const Bytes& payload = {})
{
    juce::MidiMessage m;
    // An empty payload goes in as a null pointer with length 0.
    BuildSysEx (m, function, payload.empty() ? nullptr : payload.data(), (int) payload.size(), model);
    return toBytes (m);
}

inline Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

inline std::string hex (const Bytes& b)
{
    std::string s;
    for (auto v : b)
    {
        static const char* digits = "0123456789ABCDEF";
        // No space before the first byte: F0 07 gives "F0 07", two digits for each byte.
        if (! s.empty())
            s += ' ';
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

/** Deterministic pseudo-random bytes. */
inline Bytes noise (size_t n, juce::uint8 mask = 0xFF, int seed = 1)
{
    // A fresh generator per call; a mask of 0x7F turns a drawn 200 into 72, which fits a SysEx
    // data byte.
    juce::Random random (seed);
    Bytes b (n);
    for (auto& v : b)
        v = (juce::uint8) (random.nextInt (256) & mask);
    return b;
}
} // namespace linktest
