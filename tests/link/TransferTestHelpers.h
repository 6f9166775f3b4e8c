#pragma once
// Small helpers of the transfer tests: synthetic word blocks and message views.
#include "link/DeviceMessage.h"
#include "link/SysExFraming.h"
#include "LinkTestHelpers.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace transfertest
{
/** A block's bytes, for comparisons (the framework's own compare passes null for empty blocks). */
using linktest::toBytes;

/** `count` little-endian words of `bytesPerWord` bytes, varied, with the first word all ones. */
inline juce::MemoryBlock makeWords (int count, int bytesPerWord, uint32_t seed = 1)
{
    juce::MemoryBlock block ((size_t) (count * bytesPerWord), true);
    auto* p = static_cast<uint8_t*> (block.getData());
    uint32_t x = seed * 2654435761u;
    for (int i = 0; i < count; ++i)
    {
        x = x * 1664525u + 1013904223u;
        const uint32_t w = i == 0 ? 0xFFFFFFFFu : x;
        for (int b = 0; b < bytesPerWord; ++b)
            p[i * bytesPerWord + b] = (uint8_t) (w >> (8 * b));
    }
    return block;
}

inline juce::MemoryBlock makeWords16 (int count, uint32_t seed = 1) { return makeWords (count, 2, seed); }
inline juce::MemoryBlock makeWords32 (int count, uint32_t seed = 1) { return makeWords (count, 4, seed); }

/** The payload bytes of a message (between the function byte and the checksum). */
inline std::vector<uint8_t> payloadOf (const juce::MidiMessage& m)
{
    const auto* d = m.getRawData();
    const int n = m.getRawDataSize();
    return n > kSysExFrameSize ? std::vector<uint8_t> (d + 6, d + n - 2) : std::vector<uint8_t>();
}

inline juce::MidiMessage sysex (int function, std::vector<uint8_t> payload, int modelId)
{
    juce::MidiMessage m;
    BuildSysEx (m, function, payload.data(), (int) payload.size(), modelId);
    return m;
}

/** A message cut after its payload (no checksum, no F7), to show fields a short message lacks. */
inline juce::MidiMessage unterminated (int function, std::vector<uint8_t> payload, int modelId)
{
    std::vector<uint8_t> bytes { 0xF0, 0x00, 0x01, 0x74, (uint8_t) modelId, (uint8_t) function };
    bytes.insert (bytes.end(), payload.begin(), payload.end());
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

inline void append (juce::MemoryBlock& out, const juce::MidiMessage& m)
{
    out.append (m.getRawData(), (size_t) m.getRawDataSize());
}

inline juce::MidiMessage fromBlock (const juce::MemoryBlock& b) { return juce::MidiMessage (b.getData(), (int) b.getSize()); }

/** The messages of a stream, in order. */
inline std::vector<juce::MidiMessage> messagesOf (const juce::MemoryBlock& stream)
{
    std::vector<juce::MidiMessage> list;
    SysExStream s;
    s.Load (stream.getData(), stream.getSize(), kSelectAnyModel);
    juce::MemoryBlock raw;
    while (s.ReadNext (raw))
    {
        list.push_back (fromBlock (raw));
        raw.reset();
    }
    return list;
}

/** `list` with message `index` replaced, or with `m` inserted before `index`. Built anew, because
    the framework's move assignment of MidiMessage loses the target's storage. */
inline std::vector<juce::MidiMessage> replaced (const std::vector<juce::MidiMessage>& list, size_t index,
                                                const juce::MidiMessage& m)
{
    std::vector<juce::MidiMessage> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back (i == index ? m : list[i]);
    return out;
}

inline std::vector<juce::MidiMessage> inserted (const std::vector<juce::MidiMessage>& list, size_t index,
                                                const juce::MidiMessage& m)
{
    std::vector<juce::MidiMessage> out;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (i == index)
            out.push_back (m);
        out.push_back (list[i]);
    }
    return out;
}

/** A request message answered with `replies`, expecting exactly that many. */
inline std::unique_ptr<DeviceMessage> requestAnswered (const juce::MidiMessage& request,
                                                       const std::vector<juce::MidiMessage>& replies)
{
    auto message = std::make_unique<DeviceMessage> (3000);
    message->m_request = request;
    message->SetExpectedReplies ((int) replies.size());
    for (auto& r : replies)
        message->AddReply (r);
    return message;
}

inline juce::MemoryBlock streamOf (const std::vector<juce::MidiMessage>& list)
{
    juce::MemoryBlock out;
    for (auto& m : list)
        append (out, m);
    return out;
}
} // namespace transfertest
