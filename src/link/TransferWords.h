#pragma once
// Helpers shared by the preset, cab and block-data transfers. Data words travel
// as septet groups: 16-bit words as three (bits 0-6, 7-13, 14-15), 32-bit words
// as five (the fifth carries bits 28-31), low septet first.
#include "link/SysExFraming.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace transferwords
{
constexpr int septetsPerWord16 = 3;
constexpr int septetsPerWord32 = 5;

/** Offset of the first data word in 0x78, 0x7B, 0x5B and 0x75 messages (after the 2-septet count). */
constexpr int firstWordOffset = 8;

/** True for a message that starts with F0, is long enough to carry its function byte and carries `function`. */
inline bool hasFunction (const juce::uint8* data, int size, int function) noexcept
{
    return data != nullptr && size >= kSysExHeaderSize && data[0] == kSysExStart && data[5] == (juce::uint8) function;
}

inline bool hasFunction (const juce::MidiMessage& message, int function) noexcept
{
    return hasFunction (message.getRawData(), message.getRawDataSize(), function);
}

/** The function byte of a message that starts with F0 and carries one, else -1. */
inline int functionOf (const juce::uint8* data, int size) noexcept
{
    return (data != nullptr && size >= kSysExHeaderSize && data[0] == kSysExStart) ? data[5] : -1;
}

/** True when `count` words of `septetsPerWord` septets from the first word offset end
    before the message's checksum byte, so a reader never takes a count from the bytes
    without the words being there. */
inline bool wordsFit (int messageSize, int count, int septetsPerWord) noexcept
{
    return count >= 0 && (juce::int64) firstWordOffset + (juce::int64) count * septetsPerWord + 2 <= messageSize;
}

/** The word count a data message (0x78, 0x7B, 0x5B, 0x75) announces at offset 6, or -1 for a
    message of another function or one too short for the words it announces. */
inline int announcedWordCount (const juce::uint8* data, int size, int function, int septetsPerWord) noexcept
{
    if (! hasFunction (data, size, function))
        return -1;
    const int n = (int) ReadSeptets (data, size, 6, 2);
    return wordsFit (size, n, septetsPerWord) ? n : -1;
}

/** Reads `n` 16-bit words of three septets each from `in` (at least 3n bytes), as ReadSeptets
    reads each group, into 2n little-endian bytes, and returns the XOR of the words: a dump's
    checksum comes with its reading instead of a pass of its own. The preset and block data are
    such words, the bulk of every bank read: sixteen go at a time where the processor has 256-bit
    byte shuffles, eight where it has 128-bit ones. */
juce::uint32 decodeWords16 (const juce::uint8* in, size_t n, juce::uint8* out) noexcept;
/** The same, also ORing every septet as it was read into `seen`: a reader that must know
    whether any has its high bit set learns it from the one pass. */
juce::uint32 decodeWords16 (const juce::uint8* in, size_t n, juce::uint8* out, juce::uint8& seen) noexcept;

/** True when none of `n` bytes has its high bit set. */
bool checkSeptets (const juce::uint8* in, size_t n) noexcept;

/** Decodes `n` words that were checked to lie inside the message, as ReadSeptets would read
    them (a fifth septet keeps bits 28-31), into little-endian values of `bytesPerWord` bytes.
    For 16-bit words it returns their XOR (the form dumps are checked by), else 0. */
inline uint32_t decodeDataWords (const juce::uint8* data, int n, int septetsPerWord, int bytesPerWord, juce::uint8* out)
{
    const juce::uint8* in = data + firstWordOffset;
    if (septetsPerWord == septetsPerWord16 && bytesPerWord == 2)
        return decodeWords16 (in, n > 0 ? (size_t) n : 0, out);
    for (int j = 0; j < n; ++j, in += septetsPerWord)
    {
        juce::uint32 w = 0;
        for (int k = 0; k < septetsPerWord && k < 5; ++k)
            w |= (juce::uint32) (in[k] & 0x7F) << (7 * k);
        for (int b = 0; b < bytesPerWord; ++b)
            *out++ = (juce::uint8) ((w >> (8 * b)) & 0xFF);
    }
    return 0;
}

/** Reads the words of a data message into `words` as little-endian values of `bytesPerWord` bytes,
    appended or replacing the block's content. False, touching nothing, when the message is of another
    function or too short for the words it announces. */
inline bool readDataWords (const juce::uint8* data, int size, int function, int septetsPerWord, int bytesPerWord,
                           int& wordCount, juce::MemoryBlock& words, bool append)
{
    const int n = announcedWordCount (data, size, function, septetsPerWord);
    if (n < 0)
        return false;

    wordCount = n;
    const size_t start = append ? words.getSize() : 0;
    words.setSize (start + (size_t) bytesPerWord * (size_t) n);
    decodeDataWords (data, n, septetsPerWord, bytesPerWord, static_cast<juce::uint8*> (words.getData()) + start);
    return true;
}

/** The same written at byte `at` of a block sized beforehand, which grows only when the words
    go past its end; `at` moves past them. A reader that sizes the block once from a header
    and reuses it for the next transfer allocates nothing per message. With `wordsXor` the XOR
    of 16-bit words read is folded into it, so a dump's checksum needs no pass of its own. */
inline bool readDataWordsAt (const juce::uint8* data, int size, int function, int septetsPerWord, int bytesPerWord,
                             juce::MemoryBlock& words, size_t& at, uint32_t* wordsXor = nullptr)
{
    const int n = announcedWordCount (data, size, function, septetsPerWord);
    if (n < 0)
        return false;

    const size_t end = at + (size_t) bytesPerWord * (size_t) n;
    if (words.getSize() < end)
        words.setSize (end);
    const auto x = decodeDataWords (data, n, septetsPerWord, bytesPerWord, static_cast<juce::uint8*> (words.getData()) + at);
    if (wordsXor != nullptr)
        *wordsXor ^= x;
    at = end;
    return true;
}

/** XOR of the little-endian 16-bit words of a block (a trailing odd byte is ignored). */
inline uint32_t xorWords16 (const void* bytes, size_t size) noexcept
{
    auto* p = static_cast<const uint8_t*> (bytes);
    uint32_t x = 0;
    size_t i = 0;
#if JUCE_LITTLE_ENDIAN
    // Four words at a time: the XOR of the 64-bit loads folds to that of their words.
    uint64_t wide = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t v;
        std::memcpy (&v, p + i, sizeof (v));
        wide ^= v;
    }
    x = (uint32_t) ((wide ^ (wide >> 16) ^ (wide >> 32) ^ (wide >> 48)) & 0xFFFF);
#endif
    for (; i + 1 < size; i += 2)
        x ^= (uint32_t) p[i] | ((uint32_t) p[i + 1] << 8);
    return x;
}

/** XOR of the little-endian 32-bit words of a block (bytes short of a whole word are ignored). */
inline uint32_t xorWords32 (const void* bytes, size_t size) noexcept
{
    auto* p = static_cast<const uint8_t*> (bytes);
    uint32_t x = 0;
    for (size_t i = 0; i + 3 < size; i += 4)
        x ^= (uint32_t) p[i] | ((uint32_t) p[i + 1] << 8) | ((uint32_t) p[i + 2] << 16) | ((uint32_t) p[i + 3] << 24);
    return x;
}

/** Builds a message from a payload assembled in a block. */
inline void buildFromBlock (juce::MidiMessage& message, int function, const juce::MemoryBlock& payload, int modelId)
{
    BuildSysEx (message, function, static_cast<const juce::uint8*> (payload.getData()), (int) payload.getSize(), modelId);
}

/** Appends a message's raw bytes to a stream. */
inline void appendMessage (juce::MemoryBlock& out, const juce::MidiMessage& message)
{
    out.append (message.getRawData(), (size_t) message.getRawDataSize());
}

/** Builds one message with `build` into a fresh MidiMessage and appends it to a stream. */
template <typename Build>
void appendBuilt (juce::MemoryBlock& out, Build&& build)
{
    juce::MidiMessage message;
    build (message);
    appendMessage (out, message);
}
} // namespace transferwords
