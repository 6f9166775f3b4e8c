#include "LinkTestHelpers.h"

#include <gtest/gtest.h>

using namespace linktest;
using tk7test::bytes;

namespace
{
juce::uint8 naiveChecksum (const juce::uint8* p, size_t n)
{
    juce::uint8 x = 0;
    for (size_t i = 0; i < n; ++i)
        x ^= p[i];
    return (juce::uint8) (x & 0x7F);
}

std::vector<Bytes> readAll (SysExStream& stream)
{
    std::vector<Bytes> messages;
    juce::MemoryBlock block;
    while (stream.ReadNext (block))
    {
        messages.push_back (toBytes (block));
        block.reset();
        if (messages.size() > 100)
            break; // a reader that does not advance
    }
    return messages;
}

std::vector<Bytes> split (const Bytes& data, int function, int model)
{
    juce::OwnedArray<juce::MemoryBlock> pieces;
    SysExSplitMessages (data.data(), data.size(), function, model, pieces);
    std::vector<Bytes> out;
    for (auto* p : pieces)
        out.push_back (toBytes (*p));
    return out;
}
} // namespace

TEST (BuildSysEx, FramesPayloadWithChecksum)
{
    const Bytes payload { 0x01, 0x02, 0x04 };
    struct Case { int function; const Bytes* payload; int length; int model; Bytes expected; };
    const Case cases[] = {
        { 0x08, nullptr, 0, 0x11, bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x11, 0x08, 0x1C, 0xF7 }) },
        // Ids above 0x7F go out as their low byte; the checksum stays 7-bit.
        { 0x108, nullptr, 0, 0x191, bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x91, 0x08, 0x1C, 0xF7 }) },
        { 0x47, &payload, 3, 3, bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x03, 0x47, 0x01, 0x02, 0x04, 0x46, 0xF7 }) },
        { 0x47, &payload, 0, 3, bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x03, 0x47, 0x41, 0xF7 }) },
        { 0x47, nullptr, 5, 3, bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x03, 0x47, 0x41, 0xF7 }) },
        { 0x47, &payload, -2, 3, bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x03, 0x47, 0x41, 0xF7 }) },
    };
    for (auto& c : cases)
    {
        juce::MidiMessage m (0x90, 60, 100); // replaced whatever it held
        BuildSysEx (m, c.function, c.payload != nullptr ? c.payload->data() : nullptr, c.length, c.model);
        EXPECT_EQ (hex (toBytes (m)), hex (c.expected)) << "function " << c.function << " length " << c.length;
    }
}

TEST (BuildSysEx, LongMessagesCarryTheWholePayload)
{
    for (int length : { 1186, 5000 })
    {
        auto payload = noise ((size_t) length, 0x7F);
        juce::MidiMessage m;
        BuildSysEx (m, 0x01, payload.data(), length, 0x11);
        auto b = toBytes (m);
        ASSERT_EQ ((int) b.size(), length + 8);
        EXPECT_TRUE (std::equal (payload.begin(), payload.end(), b.begin() + 6));
        EXPECT_EQ (b[b.size() - 2], naiveChecksum (b.data(), b.size() - 2));
        EXPECT_EQ (b.back(), 0xF7);
        EXPECT_TRUE (SysExChecksumMatches (m));
    }
}

TEST (SysExChecksum, MatchesTheByteLoopForEveryLengthAndAlignment)
{
    auto data = noise (300);
    for (size_t offset = 0; offset < 9; ++offset)
        for (size_t n = 0; n + offset <= data.size(); n += (n < 80 ? 1 : 37))
            ASSERT_EQ (ComputeSysExChecksum (data.data() + offset, n), naiveChecksum (data.data() + offset, n))
                << "offset " << offset << " length " << n;
    EXPECT_EQ (ComputeSysExChecksum (nullptr, 10), 0);
}

TEST (SysExChecksum, CheckRuleOfReceivedMessages)
{
    auto good = frame (0x11, 0x01, bytes ({ 0x05, 0x06 }));
    auto badChecksum = good;
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    auto otherLastByte = good;
    otherLastByte.back() = 0x00; // byte n - 1 is not examined

    struct Case { const Bytes* data; int size; bool expected; };
    const Case cases[] = {
        { &good, (int) good.size(), true },
        { &badChecksum, (int) badChecksum.size(), false },
        { &otherLastByte, (int) otherLastByte.size(), true },
        { &good, 1, false },
        { &good, 0, false },
        { nullptr, 10, false },
    };
    for (auto& c : cases)
        EXPECT_EQ (SysExChecksumMatches (c.data != nullptr ? c.data->data() : nullptr, c.size), c.expected)
            << (c.data != nullptr ? hex (*c.data) : "null") << " size " << c.size;
}

TEST (ReadSeptets, ReadsLittleEndianGroupsWithinTheMessage)
{
    const auto eight = bytes ({ 0xF0, 0, 1, 0x74, 0x11, 0x01, 0x7F, 0x7F });
    const auto seven = bytes ({ 0xF0, 0, 1, 0x74, 0x11, 0x01, 0x7F });
    const auto wide = bytes ({ 0x01, 0x02, 0x03, 0x04, 0x7F, 0xFF });

    struct Case { const Bytes* data; int offset; int count; juce::uint32 expected; };
    const Case cases[] = {
        { &eight, 6, 2, 16383 },
        { &seven, 6, 2, 0 },           // runs past the end
        { &eight, 6, 1, 0x7F },
        { &eight, 7, 1, 0x7F },
        { &eight, 8, 1, 0 },
        { &eight, 0, 0, 0 },
        { &eight, 0, -1, 0 },
        { &eight, -1, 2, 0 },
        { &wide, 0, 3, 0x01 | (0x02 << 7) | (0x03 << 14) },
        { &wide, 0, 4, 0x01 | (0x02 << 7) | (0x03 << 14) | (0x04 << 21) },
        { &wide, 1, 5, 0x02 | (0x03 << 7) | (0x04 << 14) | (0x7F << 21) | (0xFu << 28) }, // fifth group: bits 28-31
    };
    for (auto& c : cases)
    {
        auto m = toMessage (*c.data);
        EXPECT_EQ (ReadSeptets (&m, c.offset, c.count), c.expected) << "offset " << c.offset << " count " << c.count;
    }
    EXPECT_EQ (ReadSeptets ((const juce::MidiMessage*) nullptr, 0, 1), 0u);
    EXPECT_EQ (ReadSeptets ((const juce::uint8*) nullptr, 8, 0, 1), 0u);
}

TEST (WriteSeptets, IsTheInverseOfReadSeptets)
{
    juce::uint8 out[5];
    WriteSeptets (out, 0xFFFFFFFFu, 5);
    EXPECT_EQ (hex (Bytes (out, out + 5)), "7F 7F 7F 7F 0F");

    for (juce::uint32 v : { 0u, 1u, 127u, 128u, 16383u, 0x12345678u, 0x80000000u })
    {
        WriteSeptets (out, v, 5);
        EXPECT_EQ (ReadSeptets (out, 5, 0, 5), v);
    }
}

TEST (KmpFind, FindsTheFirstOccurrence)
{
    struct Case { Bytes data; Bytes pattern; int expected; };
    const Case cases[] = {
        { bytes ({ 0xF0, 0x00, 0x01, 0x02 }), bytes ({ 0xF0, 0x00 }), 0 },
        { bytes ({ 0x05, 0x06, 0xF0, 0x00 }), bytes ({ 0xF0, 0x00 }), 2 },   // ends at the last byte
        { bytes ({ 0x05, 0x06, 0xF0 }), bytes ({ 0xF0, 0x00 }), -1 },        // a prefix only
        { bytes ({ 0xF0, 0xF0, 0x00 }), bytes ({ 0xF0, 0x00 }), 1 },
        { bytes ({ 1, 1, 1, 1, 2 }), bytes ({ 1, 1, 2 }), 2 },             // falls back within the pattern
        { bytes ({ 1, 2, 1, 2, 1, 3, 1, 2, 1, 2, 1, 2, 3 }), bytes ({ 1, 2, 1, 2, 3 }), 8 },
        { bytes ({ 7, 7, 7 }), bytes ({ 8, 8 }), -1 },
    };
    for (auto& c : cases)
        EXPECT_EQ (KmpFind (c.data.data(), (int) c.data.size(), c.pattern.data(), (int) c.pattern.size()), c.expected)
            << hex (c.data) << " / " << hex (c.pattern);

    const auto p = bytes ({ 0xF0, 0x00 });
    EXPECT_EQ (KmpFind (p.data(), 0, p.data(), 2), -1);
    EXPECT_EQ (KmpFind (p.data(), -4, p.data(), 2), -1);
    EXPECT_EQ (KmpFind (nullptr, 4, p.data(), 2), -1);
    EXPECT_EQ (KmpFind (p.data(), 2, nullptr, 2), -1);
    EXPECT_EQ (KmpFind (p.data(), 2, p.data(), 0), -1);
}

TEST (Packing, EightToSevenBitExamples)
{
    struct Case { Bytes in; std::string packed; };
    const Case cases[] = {
        { bytes ({ 0xAB }), "55 40" },
        { bytes ({ 0xFF, 0x01 }), "7F 40 20" },
        { bytes ({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }), "7F 7F 7F 7F 7F 7F 7F 7F" },
        { bytes ({ 0x80, 0, 0, 0, 0, 0, 0x01 }), "40 00 00 00 00 00 00 01" },
    };
    for (auto& c : cases)
    {
        Bytes out (16, 0xEE);
        int n = Pack8To7 (c.in.data(), (int) c.in.size(), out.data());
        EXPECT_EQ (n, GetPackedSize ((int) c.in.size()));
        EXPECT_EQ (hex (Bytes (out.begin(), out.begin() + n)), c.packed);
        EXPECT_EQ (out[(size_t) n], 0xEE); // nothing written past the packed size
    }

    EXPECT_EQ (GetPackedSize (1), 2);
    EXPECT_EQ (GetPackedSize (7), 8);
    EXPECT_EQ (GetPackedSize (32), 37);
    EXPECT_EQ (GetPackedSize (1024), 1171);
    EXPECT_EQ (GetPackedSize (0), 0);

    juce::uint8 sink[4] = {};
    EXPECT_EQ (Pack8To7 (nullptr, 3, sink), 0);
    EXPECT_EQ (Pack8To7 (sink, 0, sink), 0);
}

TEST (Packing, UnpackIsTheExactInverse)
{
    for (int n = 1; n <= 1024; n += (n < 40 ? 1 : 97))
    {
        auto data = noise ((size_t) n, 0xFF, n);
        Bytes packed ((size_t) GetPackedSize (n));
        ASSERT_EQ (Pack8To7 (data.data(), n, packed.data()), (int) packed.size());
        for (auto s : packed)
            ASSERT_LT (s, 0x80);

        Bytes unpacked (kMaxUnpackedBytes + 8, 0xEE);
        int written = Unpack7To8 (packed.data(), (int) packed.size(), unpacked.data());
        ASSERT_EQ (written, n) << n; // bits beyond the last whole byte are dropped
        EXPECT_TRUE (std::equal (data.begin(), data.end(), unpacked.begin())) << n;
        EXPECT_EQ (unpacked[(size_t) n], 0xEE) << n;
    }
}

TEST (Packing, UnpackNeverWritesMoreThan1024Bytes)
{
    struct Case { int septets; int expected; };
    const Case cases[] = { { 3, 2 }, { 8, 7 }, { 1171, 1024 }, { 1200, 1024 }, { 5000, 1024 }, { 0, 0 }, { -3, 0 } };
    auto septets = noise (5000, 0x7F);
    for (auto& c : cases)
    {
        Bytes out (kMaxUnpackedBytes + 16, 0xEE);
        EXPECT_EQ (Unpack7To8 (septets.data(), c.septets, out.data()), c.expected) << c.septets;
        EXPECT_EQ (out[(size_t) juce::jmax (0, c.expected)], 0xEE) << c.septets;
    }
    juce::uint8 out[4];
    EXPECT_EQ (Unpack7To8 (nullptr, 8, out), 0);
}

TEST (SysExStream, SelectsMessagesByModel)
{
    const auto a = frame (0x11, 0x01, bytes ({ 1, 2 }));
    const auto b = frame (0x03, 0x08);
    const auto foreign = bytes ({ 0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7 });
    const auto stream = concat ({ a, b, foreign, a });

    struct Case { int selector; std::vector<Bytes> expected; };
    const Case cases[] = {
        // A message ends at an F7 followed by a header of its own kind, so the
        // foreign message sticks to the one before it when only the family counts.
        { kSelectAnyModel, { a, concat ({ b, foreign }), a } },
        { kSelectAnySysEx, { a, b, foreign, a } },
        { 0x11, { concat ({ a, b, foreign }), a } },
        { 0x03, { concat ({ b, foreign, a }) } },
        { 0x20, {} },
    };
    for (auto& c : cases)
    {
        SysExStream s;
        ASSERT_TRUE (s.Load (stream.data(), stream.size(), c.selector));
        auto messages = readAll (s);
        ASSERT_EQ (messages.size(), c.expected.size()) << "selector " << c.selector;
        for (size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ (hex (messages[i]), hex (c.expected[i])) << "selector " << c.selector << " message " << i;
    }
}

TEST (SysExStream, CountsAndReadsAtTheEdges)
{
    const auto a = frame (0x11, 0x01, bytes ({ 1, 2 }));
    const auto b = frame (0x11, 0x47);
    auto aWithoutF7 = a;
    aWithoutF7.pop_back();
    const auto header = bytes ({ 0xF0, 0x00, 0x01, 0x74 });

    struct Case { const char* what; Bytes stream; int count; std::vector<Bytes> expected; };
    const Case cases[] = {
        { "garbage first", concat ({ bytes ({ 0x01, 0xF7, 0xF0 }), a, b }), 2, { a, b } },
        { "missing F7 joins", concat ({ aWithoutF7, b }), 2, { concat ({ aWithoutF7, b }) } },
        // Bytes after an F7 that no header follows belong to the earlier message,
        // and so does the next message when no F7 stands right before its header.
        { "F7 without header behind", concat ({ a, bytes ({ 0x10, 0x11 }), b }), 2, { concat ({ a, bytes ({ 0x10, 0x11 }), b }) } },
        { "truncated header at the end", concat ({ a, header }), 1, { a } },
        { "header only", header, 0, {} },
        { "no header", bytes ({ 1, 2, 3 }), 0, {} },
    };
    for (auto& c : cases)
    {
        SysExStream s;
        ASSERT_TRUE (s.Load (c.stream.data(), c.stream.size(), kSelectAnyModel));
        EXPECT_EQ (s.GetMessageCount(), c.count) << c.what;
        auto messages = readAll (s);
        ASSERT_EQ (messages.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ (hex (messages[i]), hex (c.expected[i])) << c.what;
        juce::MemoryBlock block;
        EXPECT_FALSE (s.ReadNext (block)) << c.what; // stays at the end
        EXPECT_EQ (block.getSize(), 0u);
    }
}

TEST (SysExStream, LoadRefusesNullAndClearsOnEmpty)
{
    const auto a = frame (0x11, 0x01);
    SysExStream s;
    ASSERT_TRUE (s.Load (a.data(), a.size(), kSelectAnyModel));
    EXPECT_EQ (s.GetMessageCount(), 1);

    EXPECT_FALSE (s.Load (nullptr, 10, kSelectAnyModel));
    EXPECT_EQ (s.GetMessageCount(), 1); // unchanged
    EXPECT_EQ (s.GetHeaderPattern().getSize(), 4u);

    ASSERT_TRUE (s.Load (a.data(), 0, 0x11));
    EXPECT_EQ (s.GetMessageCount(), 0);
    EXPECT_EQ (s.GetHeaderPattern().getSize(), 5u);
    juce::MemoryBlock block;
    EXPECT_FALSE (s.ReadNext (block));

    // ReadNext appends to what the block holds.
    ASSERT_TRUE (s.Load (a.data(), a.size(), 0x11));
    block.append ("x", 1);
    ASSERT_TRUE (s.ReadNext (block));
    EXPECT_EQ (block.getSize(), a.size() + 1);
}

TEST (SysExMessageReader, CutsAsTheStreamDoesWithoutCopying)
{
    const auto a = frame (0x11, 0x01, bytes ({ 1, 2 }));
    const auto b = frame (0x03, 0x08);
    const auto c = frame (0x11, 0x47);
    const auto foreign = bytes ({ 0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7 });
    auto aWithoutF7 = a;
    aWithoutF7.pop_back();
    const auto header = bytes ({ 0xF0, 0x00, 0x01, 0x74 });

    const Bytes streams[] = {
        concat ({ a, b, foreign, a }),
        concat ({ bytes ({ 0x01, 0xF7, 0xF0 }), a, c }),
        concat ({ aWithoutF7, c }),
        concat ({ a, bytes ({ 0x10, 0x11 }), c }),
        concat ({ a, header }),
        header,
        bytes ({ 1, 2, 3 }),
    };
    for (const auto& stream : streams)
        for (int selector : { kSelectAnyModel, kSelectAnySysEx, 0x11, 0x03, 0x20 })
        {
            SysExStream copy;
            ASSERT_TRUE (copy.Load (stream.data(), stream.size(), selector));
            const auto expected = readAll (copy);

            SysExMessageReader reader (stream.data(), stream.size(), selector);
            std::vector<Bytes> got;
            const juce::uint8* m = nullptr;
            size_t n = 0;
            while (got.size() <= expected.size() && reader.Next (m, n))
            {
                // In place: the message lies inside the given bytes.
                EXPECT_TRUE (m >= stream.data() && m + n <= stream.data() + stream.size());
                got.emplace_back (m, m + n);
            }
            ASSERT_EQ (got.size(), expected.size()) << hex (stream) << " selector " << selector;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ (hex (got[i]), hex (expected[i])) << hex (stream) << " selector " << selector;
            EXPECT_FALSE (reader.Next (m, n)); // stays at the end
        }

    SysExMessageReader none (nullptr, 10, kSelectAnyModel);
    const juce::uint8* m = nullptr;
    size_t n = 0;
    EXPECT_FALSE (none.Next (m, n));
}

TEST (SysExSplitMessages, CutsAtEveryHeader)
{
    const auto a = frame (0x11, 0x78, bytes ({ 1, 2, 3 }));
    const auto b = frame (0x11, 0x79);
    const auto other = frame (0x03, 0x78);
    auto aWithoutF7 = a;
    aWithoutF7.pop_back();
    const auto garbage = bytes ({ 0x55, 0xF0, 0x00 });

    struct Case { const char* what; Bytes stream; int function; int model; std::vector<Bytes> expected; };
    const Case cases[] = {
        { "garbage is a piece", concat ({ garbage, a, b }), kSelectAnyFunction, 0x11, { garbage, a, b } },
        { "missing F7 still cuts", concat ({ aWithoutF7, b }), kSelectAnyFunction, 0x11, { aWithoutF7, b } },
        { "one function", concat ({ a, b, a }), 0x78, 0x11, { concat ({ a, b }), a } },
        { "other model joins", concat ({ a, other, b }), kSelectAnyFunction, 0x11, { concat ({ a, other }), b } },
        { "no header", garbage, kSelectAnyFunction, 0x11, { garbage } },
    };
    for (auto& c : cases)
    {
        auto pieces = split (c.stream, c.function, c.model);
        ASSERT_EQ (pieces.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ (hex (pieces[i]), hex (c.expected[i])) << c.what << " piece " << i;
    }

    juce::OwnedArray<juce::MemoryBlock> pieces;
    SysExSplitMessages (nullptr, 10, kSelectAnyFunction, 0x11, pieces);
    SysExSplitMessages (a.data(), 0, kSelectAnyFunction, 0x11, pieces);
    EXPECT_EQ (pieces.size(), 0);
}
