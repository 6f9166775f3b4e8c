// The NAM block and stream: packing, the stream's layout, parsing and what
// fails it, empty slots, re-addressing, and .nam files converted straight
// into a stream.
#include "MediaTestSupport.h"
#include "NamTestSupport.h"

#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mediatest;
using tk7sim::Frame;
using tk7sim::GetSeptets;
using tk7sim::PutSeptets;

namespace
{
// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. After a failure the test goes on with whatever record the reader
// left.
std::unique_ptr<NAM_MODEL> ModelOf (const juce::String& text)
{
    auto model = std::make_unique<NAM_MODEL>();
    EXPECT_TRUE (ReadNamModel (text, *model));
    return model;
}

// BuildNamSysex delivers one block per message; they are joined in order, since parsing and
// re-addressing take the stream as a single buffer.
juce::MemoryBlock StreamOf (const NAM_MODEL& model, uint8_t bank = 1, uint16_t slot = 2, uint8_t modelByte = 17)
{
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (model, bank, slot, modelByte, messages);
    juce::MemoryBlock stream;
    for (auto* m : messages)
        stream.append (m->getData(), m->getSize());
    return stream;
}

/** The block words a stream carries, read with the unit's own septets. */
std::vector<uint32_t> BlockWords (const juce::MemoryBlock& stream)
{
    std::vector<uint32_t> words;
    // Byte 5 of a message is its function, and 0x55 marks data. The word count follows in two
    // septets at byte 6, then the words from byte 8 in five septets each, as 32 bits do not fit in
    // four. The last of 128 words starts at 8 + 5 * 127 = 643.
    for (const auto& m : Split (stream))
        if (m[5] == 0x55)
            for (uint32_t i = 0; i < GetSeptets (m.data(), m.size(), 6, 2); ++i)
                words.push_back (GetSeptets (m.data(), m.size(), 8 + 5 * i, 5));
    return words;
}

// Lets two models be compared as bytes, which also works for absent values stored as NaN.
juce::MemoryBlock Serialised (const NAM_MODEL& m)
{
    juce::MemoryBlock b;
    m.Serialise (b);
    return b;
}

/** A stream of 16384 words with the given header count, as the unit would frame it. */
std::vector<Bytes> RawStream (const std::vector<uint32_t>& words, uint32_t headerCount = 16384)
{
    std::vector<Bytes> out;
    // The header payload is the bank in one byte, the slot in two septets and the word count in
    // three. Septets go lowest first, so 16384 is sent as 0, 0, 1.
    Bytes h { 0 };
    PutSeptets (h, 0, 2);
    PutSeptets (h, headerCount, 3);
    out.push_back (Frame (17, 0x54, h));
    // Running XOR of the words, sent in the end message as a check over the whole block.
    uint32_t x = 0;
    // 16384 words in groups of 128 give 128 data messages, which with the header and the end make
    // 130.
    for (size_t first = 0; first < words.size(); first += 128)
    {
        Bytes p;
        // The count is fixed at 128 even if fewer words remain, so pass a multiple of 128 for a
        // well-formed stream.
        PutSeptets (p, 128, 2);
        for (size_t i = first; i < first + 128 && i < words.size(); ++i)
        {
            PutSeptets (p, words[i], 5);
            x ^= words[i];
        }
        out.push_back (Frame (17, 0x55, p));
    }
    Bytes e;
    PutSeptets (e, x, 5);
    out.push_back (Frame (17, 0x56, e));
    return out;
}
} // namespace

TEST (NamSysex, TheBlockPacksTextsWithTheModelMarker)
{
    const auto model = ModelOf (namtest::FullModel());
    const auto words = BlockWords (StreamOf (*model));
    ASSERT_EQ (words.size(), 16384u);
    EXPECT_EQ (words[0], 0x61656C43u); // "Clea"
    EXPECT_EQ (words[1], 0x0000006Eu); // "n"
    // The marker 0x60 is byte 31 of the name, which is the top byte of word 7 because characters
    // are packed lowest byte first.
    EXPECT_EQ (words[7], 0x60000000u);
    EXPECT_EQ (words[64], tk7sim::FloatBits (-18.5f));
    // The offsets follow from the sizes: the small weights start at word 68, the large ones at 68
    // + 1871 = 1939, and the last of those is at 1939 + 12146 - 1 = 14084. The knobs come next, at
    // 14085.
    EXPECT_EQ (words[68], tk7sim::FloatBits (model->smallWeights[0]));
    EXPECT_EQ (words[1939], tk7sim::FloatBits (model->largeWeights[0]));
    EXPECT_EQ (words[14084], tk7sim::FloatBits (model->largeWeights[12145]));
    EXPECT_EQ (words[14085], 0x7FC00000u); // an absent knob is NaN
    EXPECT_EQ (words[14095], 0u);

    // A name of 31 characters fills bytes 0-30; byte 31 is the marker.
    auto longName = ModelOf (namtest::FullModel ("{\"loudness\": 1, \"gain\": 1, \"name\": \"0123456789012345678901234567890123\"}"));
    const auto w = BlockWords (StreamOf (*longName));
    // Characters 28 to 30 of the name are '8', '9' and '0', giving bytes 38, 39 and 30 below the
    // marker 60.
    EXPECT_EQ (w[7], 0x60303938u);

    int position = 0;
    uint32_t packed[8];
    char field[32] = "abc";
    field[5] = 'x'; // after the first zero: not packed
    PackNamString (field, packed, position);
    // The position counts words, not bytes: a field of 32 bytes moves it on by 8 whatever the
    // length of its text.
    EXPECT_EQ (position, 8);
    EXPECT_EQ (packed[0], 0x00636261u);
    // Had the stray 'x' at byte 5 been packed, this word would be 0x7800.
    EXPECT_EQ (packed[1], 0u);
}

TEST (NamSysex, TheStreamIs130MessagesAndParsesBackToTheModel)
{
    auto model = ModelOf (namtest::FullModel());
    std::memset (model->metadata.digest, 0, 32); // a model without an identifier still makes a whole stream
    const auto stream = StreamOf (*model, 3, 200, 16);
    const auto messages = Split (stream);
    ASSERT_EQ (messages.size(), 130u);
    // The size is 14 for the header, 128 * 650 for the data and 13 for the end. A data message is
    // 6 bytes up to the function, 2 for the count, 640 for the words and 2 to close the frame.
    EXPECT_EQ (stream.getSize(), 83227u);
    // Bank 3, then slot 200 as 0x48 + 1 * 128, then the count 16384.
    EXPECT_EQ (Bytes (messages[0].begin() + 6, messages[0].end() - 2), (Bytes { 0x03, 0x48, 0x01, 0x00, 0x00, 0x01 }));
    for (size_t i = 0; i < messages.size(); ++i)
    {
        ASSERT_TRUE (tk7sim::IsValidFrame (messages[i].data(), messages[i].size())) << i;
        ASSERT_EQ (messages[i][4], 16);
        ASSERT_EQ (messages[i].size(), i == 0 ? 14u : i == 129 ? 13u : 650u) << i;
    }

    auto parsed = std::make_unique<NAM_MODEL>();
    uint8_t bank = 0;
    uint16_t slot = 0;
    ASSERT_TRUE (ParseNamSysex (stream.getData(), stream.getSize(), *parsed, bank, slot));
    EXPECT_EQ (bank, 3);
    EXPECT_EQ (slot, 200);
    EXPECT_EQ (Serialised (*parsed), Serialised (*model));

    juce::String name;
    ASSERT_TRUE (GetNamSysexName (stream.getData(), stream.getSize(), name));
    EXPECT_EQ (name, "Clean");
}

TEST (NamSysex, BrokenStreamsDoNotParse)
{
    std::vector<uint32_t> words (16384);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (uint32_t) i * 2654435761u;
    // Word 7 gets the value a built block with a short name has there, so the stream stands for a
    // used slot and not an empty one.
    words[7] = 0x60000000u;
    const auto good = RawStream (words);

    auto endFirst = good;
    std::rotate (endFirst.end() - 2, endFirst.end() - 1, endFirst.end()); // the end before the last data message
    auto shortData = good;
    // Takes the last 10 payload bytes, two words, from a message whose count still says 128.
    shortData[5].erase (shortData[5].end() - 12, shortData[5].end() - 2);
    shortData[5][shortData[5].size() - 2] = 0;
    // Framing the shortened payload again gives a frame of the same size, from which the new
    // checksum is copied, so the frame itself stays valid.
    shortData[5][shortData[5].size() - 2] = tk7sim::Frame (17, 0x55, Bytes (shortData[5].begin() + 6, shortData[5].end() - 2))[shortData[5].size() - 2];
    auto badChecksum = good;
    // Flipping the lowest bit leaves the byte below 0x80, so it still reads as data and not as a
    // status byte.
    badChecksum[40][100] ^= 1;
    auto twoHeaders = good;
    // This repeated header comes before the stream's end and is tolerated. In the bank below, the
    // second header follows a complete model, and that is refused.
    twoHeaders.insert (twoHeaders.begin() + 1, good[0]);
    auto bank = good;
    bank.insert (bank.end(), good.begin(), good.end());
    auto foreign = good;
    // A valid frame with another function, so it is the function that makes the parse fail.
    foreign.insert (foreign.begin() + 3, Frame (17, 0x7B, { 0, 0 }));

    const struct
    {
        const char* what;
        std::vector<Bytes> messages;
        bool parses;
    } cases[] = {
        { "whole", good, true },
        { "second header ignored", twoHeaders, true },
        { "end before the last data", endFirst, false },
        { "header length not 16384", RawStream (words, 16383), false },
        { "data shorter than its count", shortData, false },
        { "bad checksum", badChecksum, false },
        { "no header", std::vector<Bytes> (good.begin() + 1, good.end()), false },
        { "no end", std::vector<Bytes> (good.begin(), good.end() - 1), false },
        { "two models (a bank)", bank, false },
        { "another function", foreign, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto stream = Join (c.messages);
        auto model = std::make_unique<NAM_MODEL>();
        uint8_t b = 0;
        uint16_t s = 0;
        EXPECT_EQ (ParseNamSysex (stream.getData(), stream.getSize(), *model, b, s), c.parses);
        if (! c.parses)
        {
            EXPECT_EQ (model->valid, 0);
        }
    }

    auto model = std::make_unique<NAM_MODEL>();
    uint8_t b = 0;
    uint16_t s = 0;
    EXPECT_FALSE (ParseNamSysex (nullptr, 0, *model, b, s));
}

TEST (NamSysex, AnEmptySlotParsesWithItsPlaceholderName)
{
    const auto stream = Join (RawStream (std::vector<uint32_t> (16384, 0)));
    auto model = std::make_unique<NAM_MODEL>();
    // Starting from 9 shows that the bank is really written, as the stream carries 0.
    uint8_t bank = 9;
    uint16_t slot = 9;
    ASSERT_TRUE (ParseNamSysex (stream.getData(), stream.getSize(), *model, bank, slot));
    // Parsing succeeds although there is no model, so a caller must check valid as well as the
    // return value.
    EXPECT_EQ (model->valid, 0);
    EXPECT_STREQ (model->metadata.texts[0], "<EMPTY>");
    EXPECT_EQ (bank, 0);
    juce::String name;
    ASSERT_TRUE (GetNamSysexName (stream.getData(), stream.getSize(), name));
    EXPECT_EQ (name, "<EMPTY>");
}

TEST (NamSysex, RetargetingChangesTheHeaderAndTheModelByteOnly)
{
    const auto model = ModelOf (namtest::FullModel());
    const auto stream = StreamOf (*model, 1, 2, 17);

    juce::MemoryBlock out;
    ASSERT_TRUE (RetargetNamSysex (stream.getData(), stream.getSize(), 3, 200, 17, out));
    const auto in = Split (stream), moved = Split (out);
    ASSERT_EQ (moved.size(), 130u);
    EXPECT_EQ (Bytes (moved[0].begin() + 4, moved[0].end() - 2), (Bytes { 17, 0x54, 0x03, 0x48, 0x01, 0x00, 0x00, 0x01 }));
    // The model byte stays 17 here, so every message after the header must come through byte for
    // byte.
    for (size_t i = 1; i < 130; ++i)
        ASSERT_EQ (moved[i], in[i]) << i;

    ASSERT_TRUE (RetargetNamSysex (stream.getData(), stream.getSize(), 127, 0, 18, out));
    for (const auto& m : Split (out))
    {
        // A new model byte has to reach all the messages, not just the header, and each must still
        // pass as a valid frame.
        ASSERT_EQ (m[4], 18);
        ASSERT_TRUE (tk7sim::IsValidFrame (m.data(), m.size()));
    }

    // Failures leave nothing behind.
    auto twice = stream;
    twice.append (Split (stream)[0].data(), 14);
    // 700 bytes hold the header, one data message and the first 36 bytes of the next, so the cut
    // falls inside a message.
    const Bytes cut (static_cast<const uint8_t*> (stream.getData()), static_cast<const uint8_t*> (stream.getData()) + 700);
    const juce::MemoryBlock noHeader (static_cast<const uint8_t*> (stream.getData()) + 14, stream.getSize() - 14);
    for (const auto& bad : { twice, juce::MemoryBlock (cut.data(), cut.size()), noHeader, juce::MemoryBlock ("\xF0\x01\xF7", 3) })
    {
        // Old content shows that a failed call empties the output and does not merely leave it
        // alone.
        out = juce::MemoryBlock ("stale", 5);
        EXPECT_FALSE (RetargetNamSysex (bad.getData(), bad.getSize(), 3, 200, 17, out));
        EXPECT_TRUE (out.isEmpty());
    }
}

TEST (NamSysex, NamFilesConvertStraightIntoAStream)
{
    tk7test::TempFolder temp;
    const auto named = temp.dir.getChildFile ("named.nam");
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows it. With no name in the metadata, the file name without its extension is used, cut
    // to 31 characters with a question mark for each accented letter.
    const auto unnamed = temp.dir.getChildFile (juce::String::fromUTF8 ("Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9" "e with a very long file name.nam"));
    const auto plain = temp.dir.getChildFile ("plain.nam");
    ASSERT_TRUE (named.replaceWithText (namtest::FullModel()));
    ASSERT_TRUE (unnamed.replaceWithText (namtest::FullModel ("{\"loudness\": 1, \"gain\": 1}")));
    ASSERT_TRUE (plain.replaceWithText (namtest::NamText ({ { "1", namtest::Weights (12146, 1) } }, "{\"loudness\": 1, \"gain\": 1}", "\"WaveNet\"")));

    const struct
    {
        juce::File file;
        bool ok;
        int32_t result;
        juce::String name;
    } cases[] = {
        { named, true, 0, "Clean" },
        { unnamed, true, 0, "Cr?me Br?l?e with a very long f" },
        { plain, false, 2, "" },
        { temp.dir.getChildFile ("missing.nam"), false, 1, "" },
        { temp.dir, false, 1, "" },
        // Malformed UTF-8 (a fuzz finding): refused, never read past its end.
        { tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/nam_file/bad-utf8-hash.nam"), false, 1, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        // The stream is appended to what the block already holds, and a failure must leave that
        // content as it was. RetargetNamSysex differs: it clears its output on failure.
        juce::MemoryBlock out ("prefix", 6);
        int32_t result = -1;
        EXPECT_EQ (ConvertNamFileToSysex (c.file, 4, 17, out, &result), c.ok);
        EXPECT_EQ (result, c.result);
        if (! c.ok)
        {
            EXPECT_EQ (out, juce::MemoryBlock ("prefix", 6));
            continue;
        }
        // Skips the 6 bytes of the prefix to get at the stream alone.
        const juce::MemoryBlock stream (static_cast<const uint8_t*> (out.getData()) + 6, out.getSize() - 6);
        juce::String name;
        ASSERT_TRUE (GetNamSysexName (stream.getData(), stream.getSize(), name));
        EXPECT_EQ (name, c.name);
        EXPECT_EQ (Split (stream)[0][6], 4); // bank 4, slot 0
        EXPECT_EQ (GetSeptets (Split (stream)[0].data(), 14, 7, 2), 0u);
    }
}
