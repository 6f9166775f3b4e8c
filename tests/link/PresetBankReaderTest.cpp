/*
 * Checks that reading a preset bank in one pass gives the presets in order, and the same verdict
 * as the separate steps in the support oracle. Banks are built in memory, then cut, joined or
 * altered at offsets taken from the message starts. One test compares content, one compares both
 * readers over a table of good and damaged files, and the last pins down the refusals themselves,
 * which agreement alone cannot prove.
 */
#include "link/PresetBankReader.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"
#include "sim/DumpBuilders.h"
#include "support/BankReadOracle.h"
#include "TransferTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace transfertest;

namespace
{
// The two models split dumps at different sizes, so the sizes a test picks decide how many data
// messages a preset takes.
constexpr int model = 0x11;
constexpr int olderModel = 0x06;

/** A bank of `sizes.size()` presets, the i-th of sizes[i] words. */
juce::MemoryBlock bank (const std::vector<int>& sizes, int modelId = model)
{
    juce::MemoryBlock file;
    // The slot is i and the word seed i + 1, so two presets of equal size still differ in content
    // and a swapped pair would show.
    for (size_t i = 0; i < sizes.size(); ++i)
        BuildPresetDumpStream (file, 1, (int) i, makeWords16 (sizes[i], (uint32_t) i + 1), modelId);
    return file;
}

/** Where each message of a file begins, and the file's size. */
std::vector<size_t> messageStarts (const juce::MemoryBlock& file)
{
    std::vector<size_t> starts;
    auto* d = static_cast<const uint8_t*> (file.getData());
    // Scanning for the start byte is enough on a well-formed file, as SysEx data bytes stay below
    // 0x80. The size added at the end lets starts[i + 1] close the last message too.
    for (size_t i = 0; i < file.getSize(); ++i)
        if (d[i] == kSysExStart)
            starts.push_back (i);
    starts.push_back (file.getSize());
    return starts;
}

// Works on a copy, so the good file can serve the next case. The offset is not checked and must
// lie inside the file.
juce::MemoryBlock withByte (juce::MemoryBlock file, size_t at, uint8_t value)
{
    static_cast<uint8_t*> (file.getData())[at] = value;
    return file;
}

/** The file with `bytes` written over it at `at`. */
juce::MemoryBlock withBytes (juce::MemoryBlock file, size_t at, std::vector<uint8_t> bytes)
{
    std::memcpy (static_cast<uint8_t*> (file.getData()) + at, bytes.data(), bytes.size());
    return file;
}

juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock out;
    for (const auto& p : parts)
        out.append (p.getData(), p.getSize());
    return out;
}

juce::MemoryBlock bytesOf (std::vector<uint8_t> b) { return juce::MemoryBlock (b.data(), b.size()); }
} // namespace

TEST (PresetBankReader, ReadsABankAsItsPresetsInOrder)
{
    // 2000 words take two data messages on this model, 70 words two on the older one.
    for (int modelId : { model, olderModel })
    {
        // Presets 0 and 2 have the same length but seeds 1 and 3.
        const std::vector<int> sizes { 2000, 5, 2000, 70 };
        const auto file = bank (sizes, modelId);
        PresetBankReader reader;
        std::vector<PRESET_DUMP> dumps;
        std::vector<bool> read;
        const int kind = reader.Read (file.getData(), file.getSize(), [&] (const BANK_PIECE&, bool whole, const PRESET_DUMP& d) {
            dumps.push_back (d);
            read.push_back (whole);
        });
        EXPECT_EQ (kind, SysExFilePresetBank) << modelId;
        // Stops here on a wrong count, since the loop below indexes both vectors by preset.
        ASSERT_EQ (dumps.size(), sizes.size()) << modelId;
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            EXPECT_TRUE (read[i]) << modelId << " preset " << i;
            EXPECT_EQ (dumps[i].slot, (int) i);
            EXPECT_EQ (toBytes (dumps[i].data), toBytes (makeWords16 (sizes[i], (uint32_t) i + 1))) << modelId << " preset " << i;
        }
        EXPECT_EQ (reader.GetPieces().size(), sizes.size());
    }
}

TEST (PresetBankReader, AgreesWithTheSeparateStepsOnGoodAndBadFiles)
{
    const auto good = bank ({ 1500, 40, 1100 });
    // Message 0 is the first header, 1 and 2 its data, 3 its trailer, 4 the second header and 5
    // the second preset's data. The cases below rely on this layout.
    const auto starts = messageStarts (good);
    const size_t firstTrailer = starts[3]; // header, two data messages, then the trailer
    // Byte 5 of a message is its function, after F0, three maker bytes and the model. This guards
    // the offsets: if 1500 words no longer took two data messages, the cases would damage the
    // wrong bytes.
    ASSERT_EQ (static_cast<const uint8_t*> (good.getData())[firstTrailer + 5], PresetTrailerFunction);

    struct Case
    {
        std::string what;
        juce::MemoryBlock file;
    };
    std::vector<Case> cases {
        { "a bank", good },
        { "one preset", bank ({ 300 }) },
        { "an older model's bank", bank ({ 100, 3 }, olderModel) },
        { "a preset of another size in the bank", bank ({ 1200, 9000, 1200 }) },
        { "a flipped trailer checksum", withByte (good, firstTrailer + 6, 0x55) },
        { "a flipped data septet", withByte (good, starts[1] + 100, 0x2A) },
        { "a high bit inside a data message", withByte (good, starts[1] + 100, 0xAA) },
        { "an F7 inside a data message", withByte (good, starts[1] + 100, kSysExEnd) },
        { "a preset header inside a data message",
          withBytes (good, starts[1] + 100, { kSysExEnd, kSysExStart, 0x00, 0x01, 0x74, model, PresetHeaderFunction, 1, 2 }) },
        { "a message of another model", withByte (good, starts[5] + 4, 0x12) },
        { "a foreign maker's message", withByte (good, starts[5] + 3, 0x75) },
        { "a wrong word count", withByte (good, starts[1] + 6, 0x01) },
        { "trailing line end", joined ({ good, bytesOf ({ '\r', '\n' }) }) },
        { "trailing bytes with a high bit", joined ({ good, bytesOf ({ 0x0A, 0x90 }) }) },
        { "leading garbage", joined ({ bytesOf ({ 0x00 }), good }) },
        { "a leading data message", joined ({ bytesOf ({ 0xF0, 0x00, 0x01, 0x74, model, 0x78, 0, 0, 0x01, 0xF7 }), good }) },
        { "bytes between messages", joined ({ bank ({ 10 }), bytesOf ({ 0x01 }), bank ({ 10 }) }) },
        { "a cab", [] { juce::MemoryBlock b; sim::BuildCabDumpStream (b, 3, makeWords32 (40), model); return b; }() },
        { "a preset and a cab", [&] { auto b = bank ({ 20 }); sim::BuildCabDumpStream (b, 3, makeWords32 (40), model); return b; }() },
        { "a backup bank", [] { juce::MemoryBlock b; BuildPresetDumpStream (b, 6, 0, makeWords16 (10), 6); return b; }() },
        { "a header alone", bytesOf ({ 0xF0, 0x00, 0x01, 0x74, model, 0x77 }) },
        { "empty", {} },
    };
    // Cut at every message boundary and inside every message.
    for (size_t i = 1; i + 1 < starts.size(); ++i)
    {
        cases.push_back ({ "cut before message " + std::to_string (i), juce::MemoryBlock (good.getData(), starts[i]) });
        cases.push_back ({ "cut inside message " + std::to_string (i),
                           juce::MemoryBlock (good.getData(), (starts[i] + starts[i + 1]) / 2) });
        // Drops just the closing byte: for a message at 10 to 19 the next start is 20, and a
        // length of 19 ends at byte 18.
        cases.push_back ({ "cut before the F7 of message " + std::to_string (i),
                           juce::MemoryBlock (good.getData(), starts[i + 1] - 1) });
    }

    PresetBankReader reader; // reused: nothing of one file may leak into the next
    for (const auto& c : cases)
    {
        auto* bytes = static_cast<const uint8_t*> (c.file.getData());
        // Each file goes through both readers twice, with the reading flag on and off, and they
        // must agree either way.
        for (bool reading : { true, false })
        {
            const auto expected = bankread::ReadSeparately (bytes, c.file.getSize(), reading);
            const auto actual = bankread::ReadInOnePass (reader, bytes, c.file.getSize(), reading);
            // Compared on its own first, so that a failure prints both kinds; the full comparison
            // below prints just the piece counts.
            EXPECT_EQ (actual.kind, expected.kind) << c.what << (reading ? "" : ", not reading");
            EXPECT_TRUE (actual == expected) << c.what << (reading ? "" : ", not reading") << ": "
                                             << actual.pieces.size() << " pieces against " << expected.pieces.size();
        }
    }
}

TEST (PresetBankReader, RefusesWhatTheSeparateStepsRefuse)
{
    // The agreement above could hold with both wrong: these are the refusals themselves.
    const auto good = bank ({ 1500, 40 });
    const auto starts = messageStarts (good);
    // A new reader for each file; returns the flag of each preset in callback order and hands the
    // kind back through the reference.
    auto readFlags = [] (const juce::MemoryBlock& file, int& kind) {
        PresetBankReader reader;
        std::vector<bool> read;
        kind = reader.Read (file.getData(), file.getSize(),
                            [&] (const BANK_PIECE&, bool whole, const PRESET_DUMP&) { read.push_back (whole); });
        return read;
    };
    int kind = 0;
    // Damages the first preset's trailer at byte 6. That preset is reported as not whole, yet the
    // second is still read.
    EXPECT_EQ (readFlags (withByte (good, starts[3] + 6, 0x55), kind), (std::vector<bool> { false, true }));
    EXPECT_EQ (kind, SysExFilePresetBank) << "a bad checksum is the dump's refusal, not the file's";
    // Keeps 20 bytes of the second preset's data message. The first preset has been reported whole
    // although the file ends up unknown, so a caller has to look at the kind as well as the flags.
    EXPECT_EQ (readFlags (juce::MemoryBlock (good.getData(), starts[5] + 20), kind), (std::vector<bool> { true, false }));
    EXPECT_EQ (kind, SysExFileUnknown) << "cut inside its last message";
    // Byte 4 is the model, changed here in the second preset's data message alone. The flags are
    // ignored, as the kind is what counts.
    readFlags (withByte (good, starts[5] + 4, 0x12), kind);
    EXPECT_EQ (kind, SysExFileUnknown) << "two models";
}
