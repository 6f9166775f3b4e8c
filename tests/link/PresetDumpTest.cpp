/*
 * Exercises the functions that ask for a preset, turn its 16-bit words into a header, data
 * messages and a trailer, and read them back. BuildPresetDumpStream makes the bytes, messagesOf
 * cuts them into messages, and answeredRequest hands these to ParsePresetDumpReplies as replies to
 * a request. ParsePresetDumpStream reads the same bytes directly, so both readers are held to the
 * same result. The word decoder and the checksum are compared with plain loops that take one word
 * at a time. One test changes the global CurrentModelId and puts it back; calls elsewhere name
 * their model.
 */
#include "link/PresetDump.h"
#include "link/TransferWords.h"
#include "sim/DumpBuilders.h"
#include "TransferTestHelpers.h"

#include <gtest/gtest.h>

using namespace transfertest;

namespace
{
/** A completed 0x03 request holding `replies`, with the count the transport would have set. */
std::unique_ptr<DeviceMessage> answeredRequest (const std::vector<juce::MidiMessage>& replies, int modelId = 0x11)
{
    auto request = std::make_unique<DeviceMessage> (3000);
    const auto location = PRESET_LOCATION::storedPreset (5);
    BuildPresetDumpRequest (request.get(), &location, modelId);
    // Replaces the count BuildPresetDumpRequest chose. For model 0x11 that is 10, so a
    // four-message dump would otherwise be refused as incomplete whatever it held.
    request->SetExpectedReplies ((int) replies.size());
    for (auto& r : replies)
        request->AddReply (r);
    return request;
}

// A whole dump cut into messages: index 0 is the header, the last index the trailer, the data
// messages lie between. Tests replace single messages by these positions.
std::vector<juce::MidiMessage> dumpMessages (int words, int modelId = 0x11, int bank = 1, int slot = 7)
{
    juce::MemoryBlock stream;
    EXPECT_TRUE (BuildPresetDumpStream (stream, bank, slot, makeWords16 (words), modelId));
    return messagesOf (stream);
}
} // namespace

TEST (PresetDump, RequestPayloadAndReplyCountPerModel)
{
    struct Case
    {
        int model;
        PRESET_LOCATION location;
        std::vector<uint8_t> payload;
        int replies;
    };
    // The preset number goes out high septet first: 300 is 2 * 128 + 44, hence 02 2C. The models
    // from 0x10 up take a third byte, 1 for a stored preset and 0 for the current one or a whole
    // bank; models 3, 7 and 9 take two bytes. A count of -1 stands for the models with no fixed
    // number of replies.
    const Case cases[] = {
        { 0x11, PRESET_LOCATION::storedPreset (300), { 0x02, 0x2C, 0x01 }, 10 },
        { 0x11, PRESET_LOCATION::currentPreset(), { 0x7F, 0x00, 0x00 }, 10 },
        { 0x10, PRESET_LOCATION::wholeBank (2, 128), { 0x02, 0x00, 0x00 }, 18 }, // 128 masked to a septet
        { 0x14, PRESET_LOCATION::storedPreset (1), { 0x00, 0x01, 0x01 }, 6 },
        { 3, PRESET_LOCATION::storedPreset (300), { 0x02, 0x2C }, 34 },
        { 7, PRESET_LOCATION::storedPreset (129), { 0x01, 0x01 }, 66 },
        { 9, PRESET_LOCATION::storedPreset (0), { 0x00, 0x00 }, -1 },
        { 0x13, PRESET_LOCATION::storedPreset (0), { 0x00, 0x00, 0x01 }, -1 },
        { 30, PRESET_LOCATION::storedPreset (0), { 0x00, 0x00, 0x01 }, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model);
        DeviceMessage request;
        BuildPresetDumpRequest (&request, &c.location, c.model);
        // Byte 4 of the framed message is the model and byte 5 the function, after F0 and the
        // three maker bytes.
        const auto* raw = request.m_request.getRawData();
        EXPECT_EQ (raw[4], c.model);
        EXPECT_EQ (raw[5], 0x03);
        EXPECT_EQ (payloadOf (request.m_request), c.payload);
        EXPECT_EQ (request.GetExpectedReplies(), c.replies);
    }
}

TEST (PresetDump, RequestUsesCurrentModelIdByDefaultAndIgnoresMissingArguments)
{
    // CurrentModelId is global, so the old value has to come back before other tests run. The
    // check in between is an EXPECT, which carries on after a failure and so cannot skip the
    // restore.
    const auto saved = CurrentModelId.load();
    CurrentModelId = 0x11;
    DeviceMessage request;
    const auto location = PRESET_LOCATION::storedPreset (2);
    BuildPresetDumpRequest (&request, &location);
    EXPECT_EQ (request.m_request.getRawData()[4], 0x11);
    CurrentModelId = saved;

    DeviceMessage untouched;
    BuildPresetDumpRequest (&untouched, nullptr, 0x11);
    BuildPresetDumpRequest (nullptr, &location, 0x11);
    // Two bytes and one expected reply are what a DeviceMessage has when just constructed, so
    // these values show that the call with a null location wrote nothing.
    EXPECT_EQ (untouched.m_request.getRawDataSize(), 2);
    EXPECT_EQ (untouched.GetExpectedReplies(), 1);
}

TEST (PresetDump, RoundTripsAsTheUnitSendsIt)
{
    // Newer family: at most 1024 words per data message; older: 64.
    struct Case
    {
        int model, words, dataMessages;
    };
    // The sizes sit on the edges of a data message: 1024 words still fit in one and 1025 need two,
    // while for the older family 65 need two. With 0 words the dump is only a header and a
    // trailer.
    const Case cases[] = { { 0x11, 1, 1 }, { 0x11, 1024, 1 }, { 0x11, 1025, 2 }, { 0x11, 5000, 5 },
                           { 0x11, 0, 0 }, { 3, 2048, 32 }, { 7, 65, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + " " + juce::String (c.words));
        const auto data = makeWords16 (c.words);
        juce::MemoryBlock stream;
        ASSERT_TRUE (BuildPresetDumpStream (stream, 2, 99, data, c.model));
        const auto messages = messagesOf (stream);
        ASSERT_EQ ((int) messages.size(), c.dataMessages + 2);

        // What the transport expects once the header is in (newer family), or the table's count.
        if (c.model >= 0x10)
        {
            // Adding 1023 before dividing rounds up: 1025 words give 2048 / 1024 = 2 data
            // messages, plus header and trailer makes 4. For 0 words the division gives 0 and 2
            // remain.
            EXPECT_EQ ((int) messages.size(), (c.words + 1023) / 1024 + 2);
        }
        else if (c.model == 3)
        {
            // The count for model 3 is fixed at 34, which only a dump of 2048 words fills: 32 data
            // messages of 64 words, plus 2. The 65 words for model 7 make 4 messages against a
            // table count of 66, so that case is not compared.
            EXPECT_EQ ((int) messages.size(), GetPresetDumpReplyCount (3));
        }

        PRESET_DUMP dump;
        // The temporary request lives until the end of this statement, so its replies are still
        // there while they are parsed.
        ASSERT_TRUE (ParsePresetDumpReplies (answeredRequest (messages, c.model).get(), dump));
        EXPECT_EQ (dump.bank, 2);
        EXPECT_EQ (dump.slot, 99);
        EXPECT_EQ (dump.wordCount, c.words);
        EXPECT_EQ (toBytes (dump.data), toBytes (data));

        PRESET_DUMP fromFile;
        ASSERT_TRUE (ParsePresetDumpStream (stream.getData(), stream.getSize(), fromFile));
        EXPECT_EQ (toBytes (fromFile.data), toBytes (data));
    }
}

TEST (PresetDump, IsReadOnlyWhenExactlyTheExpectedRepliesArrived)
{
    const auto messages = dumpMessages (1500); // header, 2 data, trailer

    DeviceMessage request;
    const auto location = PRESET_LOCATION::storedPreset (0);
    BuildPresetDumpRequest (&request, &location, 0x11);
    for (auto& m : messages)
        request.AddReply (m);

    PRESET_DUMP dump;
    // Adding replies leaves the expected count alone; it is still the 10 from the request, so four
    // good messages are refused until the count is lowered.
    EXPECT_EQ (request.GetExpectedReplies(), 10);
    EXPECT_FALSE (ParsePresetDumpReplies (&request, dump)) << "4 of 10 replies";

    request.SetExpectedReplies (4); // as the transport does on the header
    EXPECT_TRUE (ParsePresetDumpReplies (&request, dump));

    // Replies to a request of another function are not a preset dump.
    EXPECT_FALSE (ParsePresetDumpReplies (requestAnswered (sysex (0x19, {}, 0x11), messages).get(), dump));
    EXPECT_FALSE (ParsePresetDumpReplies (nullptr, dump));
}

TEST (PresetDump, RefusesBrokenDumpsWithoutHandingBackEarlierData)
{
    const auto good = dumpMessages (1030); // header, 1024, 6, trailer
    // Has to hold the same words as `good`, since the right checksum is worked out from it below.
    // Both come from makeWords16 (1030) with its default second argument.
    const auto words = makeWords16 (1030);
    // Differs from the dump in length and content, so finding it again after a refusal can only
    // mean that the reader left old data in place.
    const auto earlier = makeWords16 (300, 99);

    auto withTrailer = [&] (uint32_t checksum) {
        juce::MidiMessage trailer;
        BuildPresetDumpEnd (trailer, checksum, 0x11);
        return replaced (good, good.size() - 1, trailer);
    };
    auto withHeaderCount = [&] (int count) {
        juce::MidiMessage header;
        // Bank 1 and slot 7 repeat the defaults of dumpMessages, so the word count is the only
        // field that differs from the good header.
        const PRESET_HEADER fields { 1, 7, (uint16_t) count };
        BuildPresetContainer (&header, &fields, 0x11);
        return replaced (good, 0, header);
    };
    auto withShortDataMessage = [&] {
        // The second data message announces 6 words but carries 5.
        std::vector<uint8_t> payload { 6, 0 };
        // Five words at three septets each make 15 bytes, where the announced 6 words need 18.
        for (int i = 0; i < 15; ++i)
            payload.push_back (1);
        return replaced (good, 2, sysex (0x78, payload, 0x11));
    };

    // The size is in bytes, not words. In the second case below, setting bit 16 leaves the low 16
    // bits right, so a reader that cut the trailer's value to 16 bits before comparing would
    // wrongly accept it.
    const uint32_t rightChecksum = transferwords::xorWords16 (words.getData(), words.getSize());
    struct Case
    {
        const char* what;
        std::vector<juce::MidiMessage> replies;
    };
    // Each case breaks one thing in a dump that is otherwise good. In "data after the trailer" the
    // number of messages and their contents are right and only the order is wrong.
    const Case cases[] = {
        { "checksum fails", withTrailer (rightChecksum ^ 0x10) },
        { "checksum above 16 bits", withTrailer (rightChecksum | 0x10000) },
        { "header announces more words", withHeaderCount (1031) },
        { "header announces fewer words", withHeaderCount (1029) },
        { "stops before the trailer", { good[0], good[1], good[2] } },
        { "stops before the data", { good[0], good[3] } },
        { "no header", { good[1], good[2], good[3] } },
        { "data message shorter than its count", withShortDataMessage() },
        { "data after the trailer", { good[0], good[1], good[3], good[2] } },
        { "a message of another function", { good[0], good[1], sysex (0x7B, { 0, 0 }, 0x11), good[2], good[3] } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PRESET_DUMP dump;
        dump.wordCount = 300;
        dump.data = earlier; // what an earlier transfer left
        // answeredRequest sets the expected count to the number of replies given, so a refusal
        // here has to come from the contents and not from a missing reply.
        EXPECT_FALSE (ParsePresetDumpReplies (answeredRequest (c.replies).get(), dump));
        // Only demands that the earlier data is gone. Whether a refused dump leaves an empty block
        // or part of the new one is left open here.
        EXPECT_NE (toBytes (dump.data), toBytes (earlier));

        PRESET_DUMP fromStream;
        fromStream.data = earlier;
        const auto bytes = streamOf (c.replies);
        EXPECT_FALSE (ParsePresetDumpStream (bytes.getData(), bytes.getSize(), fromStream));
        EXPECT_NE (toBytes (fromStream.data), toBytes (earlier));
    }
}

TEST (PresetDump, MessageReaders)
{
    // A word 0xFFFF travels as 7F 7F 03.
    juce::MidiMessage data;
    const uint8_t ones[] = { 0xFF, 0xFF };
    ASSERT_TRUE (BuildPresetDataMessage (data, ones, 1, 0x11));
    // The first two bytes are the word count, low septet first, the opposite order to the preset
    // number in a request.
    EXPECT_EQ (payloadOf (data), (std::vector<uint8_t> { 0x01, 0x00, 0x7F, 0x7F, 0x03 }));

    int count = -1;
    juce::MemoryBlock block;
    ASSERT_TRUE (ParsePresetData (data, count, block));
    EXPECT_EQ (count, 1);
    EXPECT_EQ (block, juce::MemoryBlock (ones, 2));

    // A data message too short for its count leaves the outputs as they were.
    const auto truncated = sysex (0x78, { 0x02, 0x00, 0x7F, 0x7F, 0x03 }, 0x11);
    // Two announced words need six septets and only three follow. The checks below look for the
    // values from the successful read above.
    EXPECT_FALSE (ParsePresetData (truncated, count, block));
    EXPECT_EQ (count, 1);
    EXPECT_EQ (block.getSize(), 2u);

    // Headers are read with the layout of their own model byte.
    PRESET_HEADER header;
    ASSERT_TRUE (ParsePresetHeader (sysex (0x77, { 3, 4, 0x10, 0x20, 0x01 }, 0x11), header));
    EXPECT_EQ (header.bank, 3);
    EXPECT_EQ (header.slot, 4);
    // 16 + 32 * 128 + 16384 = 20496. The same five bytes under model 7 give 4112, as the last
    // septet is not read there.
    EXPECT_EQ (header.wordCount, 0x10 | (0x20 << 7) | (1 << 14));
    ASSERT_TRUE (ParsePresetHeader (sysex (0x77, { 3, 4, 0x10, 0x20, 0x01 }, 7), header));
    EXPECT_EQ (header.wordCount, 0x10 | (0x20 << 7)); // the older family's count has two septets

    // Starts at 99 so that the zero below must have been written by the reader: a trailer without
    // payload is accepted and counts as checksum 0.
    uint32_t checksum = 99;
    ASSERT_TRUE (ParseBlockDataEnd (sysex (0x79, {}, 0x11), checksum));
    EXPECT_EQ (checksum, 0u);
    ASSERT_TRUE (ParseBlockDataEnd (sysex (0x79, { 0x7F, 0x7F, 0x7F }, 0x11), checksum));
    // Three septets carry 21 bits, which is how a trailer can hold a value wider than the 16-bit
    // checksum.
    EXPECT_EQ (checksum, 0x1FFFFFu);

    // Every reader refuses another function, a message without F0 and one too short for its function.
    const juce::uint8 shortMessage[] = { 0xF0, 0x00, 0x01, 0x74, 0x11 };
    for (const auto& m : { sysex (0x7A, { 1, 2, 3 }, 0x11), juce::MidiMessage (shortMessage, 5),
                           juce::MidiMessage (0x90, 60, (juce::uint8) 100) })
    {
        EXPECT_FALSE (ParsePresetHeader (m, header));
        EXPECT_FALSE (ParsePresetData (m, count, block));
        EXPECT_FALSE (ParseBlockDataEnd (m, checksum));
    }
}

TEST (PresetDump, RetargetedHeaderKeepsItsWordCount)
{
    // One model from each family, since their headers differ in length. 700 words is 5 * 128 + 60,
    // which fits the two septets of the older layout.
    for (int model : { 0x11, 7 })
    {
        SCOPED_TRACE (model);
        const auto messages = dumpMessages (700, model, 0, 3);
        PRESET_HEADER header;
        ASSERT_TRUE (ParsePresetHeader (messages.front(), header));
        header.bank = 1;
        header.slot = 5;

        juce::MidiMessage rebuilt;
        ASSERT_TRUE (BuildPresetContainer (&rebuilt, &header, model));
        EXPECT_EQ (rebuilt.getRawDataSize(), messages.front().getRawDataSize());
        PRESET_HEADER back;
        ASSERT_TRUE (ParsePresetHeader (rebuilt, back));
        EXPECT_EQ (back.bank, 1);
        EXPECT_EQ (back.slot, 5);
        EXPECT_EQ (back.wordCount, 700);
    }

    juce::MidiMessage m;
    PRESET_HEADER header;
    EXPECT_FALSE (BuildPresetContainer (nullptr, &header, 0x11));
    EXPECT_FALSE (BuildPresetContainer (&m, nullptr, 0x11));
}

TEST (PresetDump, StreamBuilderRefusesWhatAHeaderCannotAnnounce)
{
    juce::MemoryBlock out;
    EXPECT_FALSE (BuildPresetDumpStream (out, 0, 0, juce::MemoryBlock (3, true), 0x11)) << "odd byte count";
    // 0x4000 is 16384, one more than the 16383 that two septets can hold.
    EXPECT_FALSE (BuildPresetDumpStream (out, 0, 0, makeWords16 (0x4000), 7)) << "over 14 bits";
    // `out` went through both refused calls, so neither may write to it before its checks are
    // done.
    EXPECT_EQ (out.getSize(), 0u);
}

TEST (PresetDump, TheWordChecksumIsTheXorOfEveryWholeWordAtAnyLengthAndOffset)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random (41);
    std::vector<uint8_t> bytes (64);
    for (auto& b : bytes)
        b = (uint8_t) random.nextInt (256);
    // Offsets 1 and 3 start at odd distances into the buffer, which would expose code that relies
    // on aligned words.
    for (size_t offset : { 0, 1, 3 })
        for (size_t size = 0; size + offset <= bytes.size(); ++size)
        {
            uint32_t expected = 0;
            // An odd last byte is left out: with 5 bytes the loop takes pairs at 0 and 2 and
            // ignores byte 4. Writing `i + 1 < size` also keeps size 0 from wrapping around, as
            // `size - 1` would.
            for (size_t i = 0; i + 1 < size; i += 2)
                expected ^= (uint32_t) bytes[offset + i] | ((uint32_t) bytes[offset + i + 1] << 8);
            EXPECT_EQ (transferwords::xorWords16 (bytes.data() + offset, size), expected)
                << "offset " << offset << ", " << size << " bytes";
        }
}

TEST (PresetDump, SixteenBitWordsAndTheirXorDecodeAsTheirSeptetsReadOneByOneAtAnyCountAndOffset)
{
    // Bytes with stray high bits too: the decoder keeps seven bits of each, as ReadSeptets does.
    juce::Random random (43);
    std::vector<uint8_t> septets (3 * 40 + 3);
    for (auto& b : septets)
        b = (uint8_t) random.nextInt (256);
    // The 123 septets hold 41 words at offset 0 and 40 at offsets 1 and 2, so the last round at
    // offset 0 ends exactly at the end of the buffer.
    for (size_t offset : { 0, 1, 2 })
        for (size_t n = 0; 3 * n + offset <= septets.size(); ++n)
        {
            // One byte more than n words need. It keeps the value 0xEE unless the decoder writes
            // too far, which is checked after each round.
            std::vector<uint8_t> decoded (2 * n + 1, 0xEE);
            const auto x = transferwords::decodeWords16 (septets.data() + offset, n, decoded.data());
            uint32_t expectedXor = 0;
            for (size_t j = 0; j < n; ++j)
            {
                // Three septets give 21 bits but a word has 16, so the upper five are masked off,
                // both for the word and for the expected XOR.
                const auto w = ReadSeptets (septets.data() + offset, (int) (septets.size() - offset), (int) (3 * j), 3);
                ASSERT_EQ (decoded[2 * j] | (decoded[2 * j + 1] << 8), (int) (w & 0xFFFF))
                    << "word " << j << " of " << n << " at offset " << offset;
                expectedXor ^= w & 0xFFFF;
            }
            EXPECT_EQ (decoded[2 * n], 0xEE) << "written past " << n << " words";
            EXPECT_EQ (x, expectedXor) << n << " words at offset " << offset;
        }
}

TEST (PresetDump, OneRecordReadsDumpsOfEverySizeInTurnAndARefusedOneLeavesNoData)
{
    PRESET_DUMP dump; // reused, as a bank import reads its presets
    // The sizes go down and up again and pass through 0, so words or a length left over from a
    // longer dump would show in the next one.
    for (int words : { 8192, 1500, 8192, 0, 3000 })
    {
        const auto data = makeWords16 (words, (uint32_t) words + 7);
        juce::MemoryBlock stream;
        ASSERT_TRUE (BuildPresetDumpStream (stream, 1, 5, data, 0x11));
        ASSERT_TRUE (ParsePresetDumpStream (stream.getData(), stream.getSize(), dump)) << words;
        EXPECT_EQ (dump.wordCount, words);
        EXPECT_EQ (toBytes (dump.data), toBytes (data)) << words;
    }

    juce::MemoryBlock stream;
    ASSERT_TRUE (BuildPresetDumpStream (stream, 1, 5, makeWords16 (2000), 0x11));
    const auto cut = stream.getSize() - 12; // the trailer is lost
    EXPECT_FALSE (ParsePresetDumpStream (stream.getData(), cut, dump));
    // Stricter than the test of broken dumps above: after a refusal the block has to be empty,
    // although the last good dump left 3000 words in it.
    EXPECT_EQ (dump.data.getSize(), 0u);
}

TEST (PresetDump, DecodingWordsTellsWhetherAnySeptetHadItsHighBitSet)
{
    // Every position of every step width (16 and 8 words at a time, then one by one).
    constexpr size_t words = 41;
    // 41 words are two steps of 16, one of 8 and a single one, so all three step widths are used;
    // that makes 123 septets to mark in turn.
    std::vector<uint8_t> septets (3 * words);
    for (size_t i = 0; i < septets.size(); ++i)
        septets[i] = (uint8_t) ((i * 37) & 0x7F);
    std::vector<uint8_t> decoded (2 * words);
    juce::uint8 seen = 0;
    transferwords::decodeWords16 (septets.data(), words, decoded.data(), seen);
    EXPECT_LT (seen, 0x80);
    EXPECT_TRUE (transferwords::checkSeptets (septets.data(), septets.size()));
    for (size_t at = 0; at < septets.size(); ++at)
    {
        // A fresh copy each time, so exactly one byte has its high bit set and a miss points to
        // that position.
        auto marked = septets;
        marked[at] |= 0x80;
        // Cleared before each call, so a high bit found at an earlier position cannot satisfy the
        // check below.
        seen = 0;
        transferwords::decodeWords16 (marked.data(), words, decoded.data(), seen);
        EXPECT_GE (seen, 0x80) << "high bit at " << at;
        EXPECT_FALSE (transferwords::checkSeptets (marked.data(), marked.size())) << "high bit at " << at;
    }
}
