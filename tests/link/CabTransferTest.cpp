/*
 * Checks the reading of speaker cabs, which travel as 32-bit words in a header, data messages and
 * a trailer with a checksum. There are two forms with their own function numbers: the standard one
 * uses 0x7A, 0x7B and 0x7C, the high-resolution one 0x5A, 0x5B and 0x5C. The simulator's builders
 * make the streams, the helpers below attach the split messages to a request of the matching form,
 * and the parser must return the same words or refuse. Number layout and message size depend on
 * the model, so many cases are tables over model ids.
 */
#include "link/CabTransfer.h"
#include "sim/DumpBuilders.h"
#include "TransferTestHelpers.h"

#include <gtest/gtest.h>

using namespace transfertest;

namespace
{
enum class Form
{
    standard,
    hiRes
};

/** A request of the given form answered with `replies`, expecting exactly that many. */
std::unique_ptr<DeviceMessage> answered (Form form, const std::vector<juce::MidiMessage>& replies, int modelId = 0x11)
{
    auto request = std::make_unique<DeviceMessage> (3000);
    if (form == Form::standard)
        BuildCabDumpRequest (request.get(), 300, modelId);
    else
        BuildHiResCabRequest (request.get(), 1, 200, modelId);
    // Replaces the count that the request builder has set, so a parser that refuses these replies
    // does so for their content and not for their number.
    request->SetExpectedReplies ((int) replies.size());
    for (auto& r : replies)
        request->AddReply (r);
    return request;
}

bool parse (Form form, const DeviceMessage* request, CAB_DUMP& cab)
{
    return form == Form::standard ? ParseCabDumpReplies (request, cab) : ParseHiResCabReplies (request, cab);
}

// Standard cabs are always number 300 and high-resolution ones bank 1, slot 200, the same as in
// the requests that answered builds. Both 300 and 200 exceed 127 and so need a second septet.
std::vector<juce::MidiMessage> cabMessages (Form form, const juce::MemoryBlock& words, int modelId = 0x11)
{
    juce::MemoryBlock stream;
    if (form == Form::standard)
        sim::BuildCabDumpStream (stream, 300, words, modelId);
    else
        sim::BuildHiResCabStream (stream, 1, 200, words, modelId);
    return messagesOf (stream);
}
} // namespace

TEST (CabTransfer, RequestsPerModel)
{
    struct Case
    {
        const char* what;
        int function, model;
        std::vector<uint8_t> payload;
        int replies;
    };
    // The expected replies are a header, a trailer and 2048 words of data: 2048 / 256 + 2 = 10 or,
    // with 32 words per message, 2048 / 32 + 2 = 66. Septet order and message size vary
    // separately: model 0x14 sends the low septet first, yet expects 66. The high-resolution and
    // NAM requests start at 3. Slot 200 is 1 * 128 + 72, hence 0x48, 0x01.
    std::vector<Case> cases = {
        { "cab 300, newer family, low septet first", 0x19, 0x11, { 0x2C, 0x02 }, 10 },
        { "cab 300 on model 7, high septet first", 0x19, 7, { 0x02, 0x2C }, 66 },
        { "cab 300 on model 3, one septet", 0x19, 3, { 0x2C }, 66 },
        { "cab 300 on model 0x12", 0x19, 0x12, { 0x2C, 0x02 }, 10 },
        { "cab 300 on model 0x14", 0x19, 0x14, { 0x2C, 0x02 }, 66 },
        { "high-resolution bank 1 slot 200", 0x1A, 0x11, { 0x01, 0x48, 0x01 }, 3 },
        { "NAM bank 1 slot 200", 0x1C, 0x11, { 0x01, 0x48, 0x01 }, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DeviceMessage request;
        if (c.function == 0x19)
            BuildCabDumpRequest (&request, 300, c.model);
        else if (c.function == 0x1A)
            BuildHiResCabRequest (&request, 1, 200, c.model);
        else
            BuildNamReadRequest (&request, 1, 200, c.model);
        EXPECT_EQ (request.m_request.getRawData()[4], c.model);
        EXPECT_EQ (request.m_request.getRawData()[5], c.function);
        EXPECT_EQ (payloadOf (request.m_request), c.payload);
        EXPECT_EQ (request.GetExpectedReplies(), c.replies);
    }

    BuildCabDumpRequest (nullptr, 1, 0x11); // nothing to build into
    BuildHiResCabRequest (nullptr, 1, 1, 0x11);
    BuildNamReadRequest (nullptr, 1, 1, 0x11);
}

TEST (CabTransfer, RoundTripsAsTheUnitSendsIt)
{
    struct Case
    {
        Form form;
        int model, words, messages;
    };
    // The message count is the word count divided by the words per message, rounded up, plus
    // header and trailer. 100 words on model 3 give 4 + 2 = 6, and an empty cab has just the 2.
    const Case cases[] = {
        { Form::standard, 0x11, 2048, 10 }, // the 10 replies the request expects
        { Form::standard, 7, 2048, 66 },    // 32 words per message on the older models
        { Form::standard, 3, 100, 6 },
        { Form::hiRes, 0x11, 1000, 6 },     // ceil (1000 / 256) + 2, what the transport sets
        { Form::standard, 0x11, 0, 2 },     // an empty cab: its checksum is 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + " " + juce::String (c.words));
        const auto words = makeWords32 (c.words);
        const auto messages = cabMessages (c.form, words, c.model);
        ASSERT_EQ ((int) messages.size(), c.messages);

        CAB_DUMP cab;
        ASSERT_TRUE (parse (c.form, answered (c.form, messages, c.model).get(), cab));
        // Model 3 sends one septet, so 300 comes back as 300 & 0x7F = 44. For the high-resolution
        // form the number is the bank, 1, and not the slot.
        EXPECT_EQ (cab.number, c.form == Form::standard ? (c.model == 3 ? 300 & 0x7F : 300) : 1);
        EXPECT_EQ (toBytes (cab.data), toBytes (words));
    }
}

TEST (CabTransfer, WordsAndHeaders)
{
    // The word 0xFFFFFFFF travels as 7F 7F 7F 7F 0F.
    const auto messages = cabMessages (Form::standard, makeWords32 (1));
    // One word takes five septets, low first: four times 7 bits and the last 4 bits as 0F. The two
    // septets before it are the word count, 1.
    EXPECT_EQ (payloadOf (messages[1]), (std::vector<uint8_t> { 0x01, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F }));

    int count = 0;
    juce::MemoryBlock words;
    ASSERT_TRUE (ParseCabData (messages[1], count, words));
    EXPECT_EQ (count, 1);
    EXPECT_EQ (toBytes (words), toBytes (makeWords32 (1)));
    EXPECT_FALSE (ParseCabData (sysex (0x7B, { 0x02, 0x00, 1, 2, 3, 4, 5 }, 0x11), count, words)) << "2 words announced, 1 sent";
    // The refused message announced 2, but the count from the earlier good parse must stay.
    EXPECT_EQ (count, 1);

    // Starts with five unrelated bytes, so a parser that appends instead of replacing gives a
    // wrong result.
    juce::MemoryBlock hiRes ("stale", 5);
    ASSERT_TRUE (ParseHiResCabData (sysex (0x5B, { 0x01, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F }, 0x11), hiRes));
    EXPECT_EQ (toBytes (hiRes), toBytes (makeWords32 (1)));

    struct HeaderCase
    {
        int model;
        std::vector<uint8_t> payload;
        int number, size;
    };
    // The size is low septet first on each of these models, 0x10 * 128 = 2048, even on model 6
    // where the cab number is high septet first. On model 3 the number takes one byte, so the size
    // starts one byte earlier.
    const HeaderCase headers[] = {
        { 0x11, { 0x2C, 0x02, 0x00, 0x10 }, 300, 2048 },
        { 6, { 0x02, 0x2C, 0x00, 0x10 }, 300, 2048 },
        { 8, { 0x02, 0x2C }, 300, 0 }, // too short for its size
        { 3, { 0x2C, 0x00, 0x10 }, 0x2C, 2048 },
    };
    for (const auto& h : headers)
    {
        SCOPED_TRACE (h.model);
        // Starting at -1 shows that both values are written; the header without a size has to give
        // 0, not leave -1.
        int number = -1, size = -1;
        ASSERT_TRUE (ParseCabHeader (unterminated (0x7A, h.payload, h.model), number, size));
        EXPECT_EQ (number, h.number);
        EXPECT_EQ (size, h.size);
    }

    int bank = -1, slot = -1, size = -1;
    // The high-resolution size has three septets, so 00 00 01 is 1 << 14.
    ASSERT_TRUE (ParseHiResCabHeader (unterminated (0x5A, { 0x01, 0x48, 0x01, 0x00, 0x00, 0x01 }, 0x11), bank, slot, size));
    EXPECT_EQ (bank, 1);
    EXPECT_EQ (slot, 200);
    EXPECT_EQ (size, 1 << 14);
    // One size septet is missing. The header is still accepted, and the 16384 left from the call
    // above must become 0.
    ASSERT_TRUE (ParseHiResCabHeader (unterminated (0x5A, { 0x01, 0x48, 0x01, 0x00, 0x00 }, 0x11), bank, slot, size));
    EXPECT_EQ (size, 0);

    int a = 0, b = 0;
    // Each header reader refuses the other form's function number.
    EXPECT_FALSE (ParseCabHeader (sysex (0x5A, { 1, 2, 3, 4 }, 0x11), a, b));
    EXPECT_FALSE (ParseHiResCabHeader (sysex (0x7A, { 1, 2, 3, 4 }, 0x11), a, b, size));
}

TEST (CabTransfer, AcknowledgementsAmongTheRepliesAreSkipped)
{
    const auto words = makeWords32 (600);
    // The acknowledgement, function 0x64, lands among the data messages. It also counts towards
    // the expected replies, as answered takes the size of the whole list.
    const auto messages = inserted (cabMessages (Form::standard, words), 2, sysex (0x64, { 0x19, 0x00 }, 0x11));

    CAB_DUMP cab;
    ASSERT_TRUE (ParseCabDumpReplies (answered (Form::standard, messages).get(), cab));
    EXPECT_EQ (toBytes (cab.data), toBytes (words));
}

TEST (CabTransfer, RefusesBrokenCabsWithoutHandingBackEarlierData)
{
    const auto words = makeWords32 (300);
    // Differs from every cab sent below, so finding it after a refusal would mean stale data was
    // handed back.
    const auto earlier = makeWords32 (10, 7);

    for (auto form : { Form::standard, Form::hiRes })
    {
        const auto good = cabMessages (form, words); // header, 256, 44, trailer
        const int trailerFunction = form == Form::standard ? 0x7C : 0x5C;
        const int dataFunction = form == Form::standard ? 0x7B : 0x5B;

        // 0x2D, 0x02 is 2 * 128 + 45 = 301, one more than the 300 words that follow.
        const auto wrongHeader = form == Form::standard ? sysex (0x7A, { 0x2C, 0x02, 0x2D, 0x02 }, 0x11)
                                                        : sysex (0x5A, { 0x01, 0x48, 0x01, 0x2D, 0x02, 0x00 }, 0x11);

        struct Case
        {
            const char* what;
            std::vector<juce::MidiMessage> replies;
        };
        // Each case changes one thing about a good set. Some keep every message and break only the
        // order or add a stranger: function 0x78 spoils the set, whereas the acknowledgement in
        // the test above is skipped.
        const Case cases[] = {
            { "checksum fails", replaced (good, 3, sysex (trailerFunction, { 1, 0, 0, 0, 0 }, 0x11)) },
            { "header size disagrees with the data", replaced (good, 0, wrongHeader) },
            { "stops before the trailer", { good[0], good[1], good[2] } },
            { "no header", { good[1], good[2], good[3] } },
            { "data message shorter than its count", replaced (good, 2, sysex (dataFunction, { 44, 0, 1, 2, 3 }, 0x11)) },
            { "data after the trailer", { good[0], good[1], good[3], good[2] } },
            { "a message of another function", { good[0], good[1], sysex (0x78, { 0, 0 }, 0x11), good[2], good[3] } },
            { "the other form's messages", cabMessages (form == Form::standard ? Form::hiRes : Form::standard, words) },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (form == Form::standard ? " (standard)" : " (high resolution)"));
            CAB_DUMP cab;
            cab.data = earlier;
            EXPECT_FALSE (parse (form, answered (form, c.replies).get(), cab));
            EXPECT_NE (toBytes (cab.data), toBytes (earlier));
        }

        // Fewer replies than expected: the set is not whole.
        auto request = answered (form, good);
        // Overrides the 4 that answered has set; the messages themselves are a complete, good cab.
        request->SetExpectedReplies (10);
        CAB_DUMP cab;
        EXPECT_FALSE (parse (form, request.get(), cab));
    }

    // Only a cab or IR-transfer request is read as a cab.
    const auto replies = cabMessages (Form::standard, words);
    CAB_DUMP cab;
    // 0x1F is the block data request. The replies are the same in both calls, so the request's
    // function alone decides.
    EXPECT_FALSE (ParseCabDumpReplies (requestAnswered (sysex (0x1F, {}, 0x11), replies).get(), cab));
    EXPECT_TRUE (ParseCabDumpReplies (requestAnswered (sysex (0x40, {}, 0x11), replies).get(), cab));
}
