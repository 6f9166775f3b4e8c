/*
 * Checks how a block of 16-bit words is requested, cut into SysEx messages and put together again.
 * The tests build messages, then hand them back either as raw bytes to ParseBlockDataStream or as
 * replies attached to a request for ParseBlockDataReplies. Both readers must reach the same
 * verdict, which rests on the words that arrive matching the count in the header. Model 0x11
 * stands for the newer family and model 7 for the older one, which uses smaller messages and adds
 * a flags byte to the header.
 */
#include "link/BlockDataTransfer.h"
#include "link/PresetDump.h"
#include "TransferTestHelpers.h"

#include <gtest/gtest.h>

using namespace transfertest;

namespace
{
// The first word is 0xFFFF, so all 16 bits get used. The others are the low 16 bits of i times an
// odd constant, with unsigned wrap-around; an odd factor gives a different word for each i below
// 65536, so parts joined in the wrong order change the list. A count of 0 gives an empty list.
juce::Array<uint32_t> wordList (int count)
{
    juce::Array<uint32_t> words;
    for (int i = 0; i < count; ++i)
        words.add (i == 0 ? 0xFFFFu : (uint32_t) ((i * 2654435761u) & 0xFFFF));
    return words;
}

std::unique_ptr<DeviceMessage> answered (const std::vector<juce::MidiMessage>& replies, int expected)
{
    auto request = std::make_unique<DeviceMessage> (3000);
    BuildBlockDataRequest (request.get(), 300, 0x11);
    // Has to follow BuildBlockDataRequest, which sets the expected count to 3 itself.
    request->SetExpectedReplies (expected);
    for (auto& r : replies)
        request->AddReply (r);
    return request;
}

/** The count the transport sets when a newer-family block header arrives. */
int newerReplyCount (int words) { return (words + 255) / 256 + 2; }
} // namespace

TEST (BlockDataTransfer, Request)
{
    DeviceMessage request;
    BuildBlockDataRequest (&request, 300, 0x11);
    EXPECT_EQ (request.m_request.getRawData()[5], 0x1F);
    // 300 is 2 * 128 + 44 and travels low septet first: 0x2C, then 0x02.
    EXPECT_EQ (payloadOf (request.m_request), (std::vector<uint8_t> { 0x2C, 0x02 }));
    EXPECT_EQ (request.GetExpectedReplies(), 3);
    // A null request has to be ignored; getting past this call is the whole check.
    BuildBlockDataRequest (nullptr, 300, 0x11);
}

TEST (BlockDataTransfer, SixHundredWordsTravelAsHeader256And256And88AndEnd)
{
    const auto words = wordList (600);
    juce::MemoryBlock stream;
    ASSERT_TRUE (BuildBlockDataStream (stream, 77, words, 0x11));

    const auto messages = messagesOf (stream);
    ASSERT_EQ (messages.size(), 5u);
    const int expectedCounts[] = { 256, 256, 88 };
    for (int i = 0; i < 3; ++i)
    {
        juce::Array<uint32_t> part;
        // Message 0 is the header, so data message i sits at i + 1. The last one holds 600 - 2 *
        // 256 = 88 words.
        ASSERT_TRUE (ParseBlockDataPayload (messages[(size_t) i + 1], part));
        EXPECT_EQ (part.size(), expectedCounts[i]);
    }
    EXPECT_EQ (messages[4].getRawDataSize(), 8); // the end message has no payload
    EXPECT_EQ (messages[4].getRawData()[5], 0x76);

    BLOCK_DUMP dump;
    // newerReplyCount (600) is 855 / 256 + 2 = 5, the number of messages built above. The
    // temporary request lives until the end of the full expression, so the raw pointer stays valid
    // during the parse.
    ASSERT_TRUE (ParseBlockDataReplies (answered (messages, newerReplyCount (600)).get(), dump));
    EXPECT_EQ (dump.blockId, 77);
    EXPECT_EQ (dump.words, words);

    BLOCK_DUMP fromStream;
    ASSERT_TRUE (ParseBlockDataStream (stream.getData(), stream.getSize(), fromStream));
    EXPECT_EQ (fromStream.words, words);
}

TEST (BlockDataTransfer, RepliesAreWholeAtTheCountTheHeaderGives)
{
    // 300 words: header, two data messages, end: complete at 4 replies.
    juce::MemoryBlock stream;
    ASSERT_TRUE (BuildBlockDataStream (stream, 5, wordList (300), 0x11));
    const auto messages = messagesOf (stream);
    ASSERT_EQ ((int) messages.size(), newerReplyCount (300));

    BLOCK_DUMP dump;
    EXPECT_TRUE (ParseBlockDataReplies (answered (messages, 4).get(), dump));
    EXPECT_FALSE (ParseBlockDataReplies (answered (messages, 5).get(), dump)) << "one reply missing";
    // Three replies came and three were expected, so the reply count is satisfied. The refusal has
    // to come from the words: the header announces 300 and only 256 arrive.
    EXPECT_FALSE (ParseBlockDataReplies (answered ({ messages[0], messages[1], messages[3] }, 3).get(), dump))
        << "a data message missing";

    // The same good replies are refused when the request they answer has function 0x03 instead of
    // 0x1F.
    EXPECT_FALSE (ParseBlockDataReplies (requestAnswered (sysex (0x03, {}, 0x11), messages).get(), dump));
}

TEST (BlockDataTransfer, RefusesBlocksThatDisagreeWithTheirHeader)
{
    BLOCK_DATA_HEADER header;
    header.blockId = 9;
    header.wordCount = 10;
    juce::MidiMessage headerMessage, data, end, presetHeader;
    BuildBlockDataHeader (&headerMessage, &header, 0x11);
    BuildBlockDataMessages (data, wordList (9), 0x11);
    BuildBlockDataEnd (end, 0x11);
    const PRESET_HEADER preset {};
    BuildPresetContainer (&presetHeader, &preset, 0x11);
    // Announces 10 words (low septet 10, high septet 0) but carries the three septets of a single
    // word.
    const auto shortData = sysex (0x75, { 10, 0, 1, 2, 3 }, 0x11);

    struct Case
    {
        const char* what;
        std::vector<juce::MidiMessage> messages;
        bool whole;
    };
    const Case cases[] = {
        { "10 words announced, 9 sent", { headerMessage, data, end }, false },
        { "a preset message among the block messages", { headerMessage, presetHeader, data, end }, false },
        { "data message shorter than its count", { headerMessage, shortData, end }, false },
        { "no header, but words", { data, end }, false },
        { "no header and no words", { end }, true },
    };
    // Loaded into the dump before each parse. No case sends these four words, so finding them
    // afterwards would mean that a parse, failed or not, left old data in place.
    const auto earlier = wordList (4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = streamOf (c.messages);
        BLOCK_DUMP fromStream;
        fromStream.words = earlier;
        EXPECT_EQ (ParseBlockDataStream (bytes.getData(), bytes.getSize(), fromStream), c.whole);
        EXPECT_NE (fromStream.words, earlier);

        BLOCK_DUMP fromReplies;
        // Expects exactly as many replies as the case holds, so a refusal can't be put down to a
        // missing reply.
        EXPECT_EQ (ParseBlockDataReplies (answered (c.messages, (int) c.messages.size()).get(), fromReplies), c.whole);
    }
}

TEST (BlockDataTransfer, OlderFamilyHeaderCarriesFlags)
{
    BLOCK_DATA_HEADER header;
    header.blockId = 300;
    // 129 is 1 * 128 + 1, hence the septets 0x01, 0x01. It is also 2 * 64 + 1, which leaves a last
    // data message of one word in the older-family stream below.
    header.wordCount = 129;
    header.flagsByte = 0x3D;
    juce::MidiMessage older, newer;
    ASSERT_TRUE (BuildBlockDataHeader (&older, &header, 7));
    ASSERT_TRUE (BuildBlockDataHeader (&newer, &header, 0x11));
    EXPECT_EQ (payloadOf (older), (std::vector<uint8_t> { 0x2C, 0x02, 0x01, 0x01, 0x3D }));
    EXPECT_EQ (payloadOf (newer), (std::vector<uint8_t> { 0x2C, 0x02, 0x01, 0x01 }));

    BLOCK_DATA_HEADER read;
    ASSERT_TRUE (ParseBlockDataHeader (older, read));
    EXPECT_EQ (read.blockId, 300);
    EXPECT_EQ (read.wordCount, 129);
    EXPECT_EQ (read.flagsByte, 0x3D);
    EXPECT_EQ ((std::vector<int> { read.flagValues[0], read.flagValues[1], read.flagValues[2], read.flagValues[3] }),
               (std::vector<int> { 1, 0, 1, 11 }));

    // Reuses the struct that still holds 11 from the older header, so the 0 shows that the value
    // is cleared and not merely left alone.
    ASSERT_TRUE (ParseBlockDataHeader (newer, read));
    EXPECT_EQ (read.flagValues[3], 0) << "the newer family has no flags";

    // An older-family stream is cut into messages of 64 words and keeps the flags.
    juce::MemoryBlock stream;
    ASSERT_TRUE (BuildBlockDataStream (stream, 300, wordList (129), 7, 0x3D));
    EXPECT_EQ (messagesOf (stream).size(), 5u); // header, 64, 64, 1, end
    BLOCK_DUMP dump;
    ASSERT_TRUE (ParseBlockDataStream (stream.getData(), stream.getSize(), dump));
    EXPECT_EQ (dump.flagValues[3], 11);
    EXPECT_EQ (dump.words, wordList (129));

    EXPECT_FALSE (BuildBlockDataHeader (nullptr, &header, 7));
    EXPECT_FALSE (BuildBlockDataHeader (&older, nullptr, 7));
}

TEST (BlockDataTransfer, PayloadReaderReplacesTheListOrLeavesIt)
{
    juce::Array<uint32_t> list { 1, 2, 3 };
    juce::MidiMessage data;
    ASSERT_TRUE (BuildBlockDataMessages (data, { 0xFFFF, 7 }, 0x11));
    // The count 2 comes first as two septets, then three septets per word, low first: 0xFFFF
    // splits into 7 + 7 + 2 bits as 7F 7F 03.
    EXPECT_EQ (payloadOf (data), (std::vector<uint8_t> { 0x02, 0x00, 0x7F, 0x7F, 0x03, 0x07, 0x00, 0x00 }));
    ASSERT_TRUE (ParseBlockDataPayload (data, list));
    EXPECT_EQ (list, (juce::Array<uint32_t> { 0xFFFF, 7 }));

    // Three words announced, one sent.
    EXPECT_FALSE (ParseBlockDataPayload (sysex (0x75, { 0x03, 0x00, 1, 2, 3 }, 0x11), list));
    EXPECT_FALSE (ParseBlockDataPayload (sysex (0x74, { 0x01, 0x00 }, 0x11), list));
    // Both refusals left the two words of the last good parse. The whole-block readers differ
    // here: they drop earlier words even when they fail.
    EXPECT_EQ (list.size(), 2);
}
