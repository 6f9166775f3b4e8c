// Which received messages answer the request in flight, and how headers set
// its reply count.
#include "link/MidiProcessing.h"
#include "link/SysExFraming.h"
#include "sim/SimWire.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tk7test::bytes;
using Bytes = std::vector<uint8_t>;

namespace
{
// Frames the payload with BuildSysEx and returns a copy of all the bytes, F0 and F7 included, as
// the MidiMessage is gone after the return. An empty payload is passed as a null pointer with
// length 0.
Bytes Message (int model, int function, Bytes payload = {})
{
    juce::MidiMessage m;
    BuildSysEx (m, function, payload.empty() ? nullptr : payload.data(), (int) payload.size(), model);
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

// A frame with the maker bytes 00 20 33 in place of 00 01 74. Model and function can match the
// request, so only the maker can be the reason for refusing it.
Bytes Foreign (int model, int function)
{
    return tk7sim::ForeignFrame ({ 0x00, 0x20, 0x33 }, (uint8_t) model, (uint8_t) function);
}

// Function 0x01 with 15 payload bytes, the first two being the sub-function, low septet first: 26
// becomes 1A 00. The sub-function has to stay below 0x4000, or the second byte is no longer a
// septet.
Bytes Generic (int model, int subFunction)
{
    Bytes p (15, 0);
    p[0] = (uint8_t) (subFunction & 0x7F);
    p[1] = (uint8_t) (subFunction >> 7);
    return Message (model, 0x01, p);
}

// The checksum is the byte before the closing F7. Flipping its lowest bit leaves it below 0x80, so
// the message stays well formed and only the checksum is wrong.
Bytes WithBadChecksum (Bytes m)
{
    m[m.size() - 2] ^= 0x01;
    return m;
}

struct Step
{
    Bytes reply;
    // What HandleReceived has to return for this reply: true if it was taken as an answer.
    bool added;
};

// A request, the reply count it starts with, the replies fed to it in order, and the count and
// state it must end with.
struct Case
{
    const char* what;
    Bytes request;
    int expectedBefore;
    std::vector<Step> steps;
    int expectedAfter;
    int state;
};
} // namespace

TEST (ReplyMatching, MatchesRepliesOfTheRequestInFlightOnly)
{
    // The XOR of F0 00 01 74 11 64 is F0, and its low seven bits are 70. That equals the
    // acknowledged function, so the one byte can serve as both.
    const Bytes ack8 { 0xF0, 0x00, 0x01, 0x74, 0x11, 0x64, 0x70, 0xF7 }; // byte 6 doubles as checksum
    // Nothing lies between function 0x64 and F7, so this message does not tell which function it
    // acknowledges.
    const Bytes ack7 { 0xF0, 0x00, 0x01, 0x74, 0x11, 0x64, 0xF7 };

    // Word counts in headers are low septet first. For the preset, 8 + 39 * 128 = 5000 words, or 5
    // data messages of up to 1024, and with header and trailer 7 replies; the block has 44 + 2 *
    // 128 = 300 words. The NAM request starts at 3 but takes five replies and completes at 5 with
    // its end message. A refused header must not touch the count: in "foreign header leaves the
    // count" it stays 1, so the generic reply still completes the request.
    const Case cases[] = {
        { "generic, same sub-function", Generic (0x11, 26), 1, { { Generic (0x11, 26), true } }, 1, MESSAGE_COMPLETE },
        { "generic, other sub-function", Generic (0x11, 26), 1, { { Generic (0x11, 27), false } }, 1, MESSAGE_PENDING },
        { "generic, too short", Generic (0x11, 26), 1, { { Message (0x11, 0x01), false } }, 1, MESSAGE_PENDING },
        { "discovery, any model answers", Message (0x7F, 0x00), 1, { { Message (0x11, 0x64, { 0x00, 0x00 }), true } }, 1, MESSAGE_COMPLETE },
        { "acknowledgement of 8 bytes", Message (0x11, 0x70), 1, { { ack8, true } }, 1, MESSAGE_COMPLETE },
        { "acknowledgement of 7 bytes", Message (0x11, 0x70), 1, { { ack7, false } }, 1, MESSAGE_PENDING },
        { "acknowledgement of another function", Message (0x11, 0x77), 1, { { Message (0x11, 0x64, { 0x78, 0 }), false } }, 1, MESSAGE_PENDING },
        { "identity", Message (0x11, 0x08), 1, { { Message (0x11, 0x08, { 1, 2 }), true } }, 1, MESSAGE_COMPLETE },
        { "identity of another model", Message (0x11, 0x08), 1, { { Message (0x12, 0x08, { 1, 2 }), false } }, 1, MESSAGE_PENDING },
        { "identity of another maker", Message (0x11, 0x08), 1, { { Foreign (0x11, 0x08), false } }, 1, MESSAGE_PENDING },
        { "older model, another maker", Message (0x05, 0x08), 1, { { Foreign (0x05, 0x08), false } }, 1, MESSAGE_PENDING },
        { "corrupt checksum", Message (0x11, 0x08), 1, { { WithBadChecksum (Message (0x11, 0x08, { 1 })), false } }, 1, MESSAGE_PENDING },
        { "not a function of the table", Message (0x11, 0x21), 1, { { Message (0x11, 0x21), false } }, 1, MESSAGE_PENDING },
        { "foreign header leaves the count", Generic (0x11, 26), 1,
          { { Message (0x11, 0x54, { 0, 0, 0 }), false }, { Message (0x11, 0x56), false }, { Generic (0x11, 26), true } }, 1, MESSAGE_COMPLETE },
        { "NAM read ends with its end message", Message (0x11, 0x1C, { 0, 0, 0 }), 3,
          { { Message (0x11, 0x54, { 0, 0, 0 }), true }, { Message (0x11, 0x55, { 1 }), true }, { Message (0x11, 0x55, { 2 }), true },
            { Message (0x11, 0x55, { 3 }), true }, { Message (0x11, 0x56), true } }, 5, MESSAGE_COMPLETE },
        { "older, unchecked function", Message (0x05, 0x0E), 1, { { WithBadChecksum (Message (0x05, 0x0E, { 1 })), true } }, 1, MESSAGE_COMPLETE },
        { "older, count from 0x32", Message (0x05, 0x2B), 1,
          { { Message (0x05, 0x32, { 0, 3, 0 }), true }, { Message (0x05, 0x33), true } }, 5, MESSAGE_PENDING },
        { "older, short 0x32", Message (0x05, 0x12), 1, { { Message (0x05, 0x32), true } }, 2, MESSAGE_PENDING },
        // Headers announce how many replies the transfer has in all.
        { "preset of 5000 words", Message (0x11, 0x03, { 0, 5, 1 }), 10,
          { { Message (0x11, 0x77, { 0, 5, 8, 39, 0 }), true }, { Message (0x11, 0x78), true } }, 7, MESSAGE_PENDING },
        { "block of 300 words", Message (0x11, 0x1F, { 1, 0 }), 3, { { Message (0x11, 0x74, { 1, 0, 44, 2 }), true } }, 4, MESSAGE_PENDING },
        { "cab of 2048 words", Message (0x11, 0x19, { 2, 0 }), 10, { { Message (0x11, 0x7A, { 2, 0, 0, 16 }), true } }, 10, MESSAGE_PENDING },
        { "cab header to another function", Message (0x11, 0x03, { 0, 5, 1 }), 10, { { Message (0x11, 0x7A, { 2, 0, 0, 1 }), false } }, 10, MESSAGE_PENDING },
        { "high-resolution cab", Message (0x11, 0x1A, { 1, 0, 0 }), 3, { { Message (0x11, 0x5A, { 1, 0, 0, 104, 7, 0 }), true } }, 6, MESSAGE_PENDING },
        { "transfer size", Message (0x11, 0x43), 3, { { Message (0x11, 0x51, { 56, 23, 0 }), true } }, 5, MESSAGE_PENDING },
        { "IR transfer size", Message (0x11, 0x40), 3, { { Message (0x11, 0x67, { 0, 88, 4 }), true } }, 5, MESSAGE_PENDING },
        { "older block of 128 words", Message (0x05, 0x1F, { 1, 0 }), 3, { { Message (0x05, 0x74, { 1, 0, 0, 1, 0 }), true } }, 5, MESSAGE_PENDING },
        { "older transfer size", Message (0x05, 0x43), 3, { { Message (0x05, 0x61, { 0, 5, 0 }), true } }, 12, MESSAGE_PENDING },
        { "older preset with two cabs", Message (0x05, 0x46, { 0x7F, 0x7F }), 3, { { Message (0x05, 0x46, { 3, 0 }), true } }, 167, MESSAGE_PENDING },
        { "older, acknowledged block read", Message (0x05, 0x1F, { 1, 0 }), 3, { { Message (0x05, 0x64, { 0x1F, 0 }), true } }, 1, MESSAGE_COMPLETE },
    };

    for (const auto& c : cases)
    {
        DeviceMessage request;
        request.m_request = juce::MidiMessage (c.request.data(), (int) c.request.size());
        // Set by hand, as the request is made from raw bytes and not by a builder that would
        // choose the count.
        request.SetExpectedReplies (c.expectedBefore);
        int step = 0;
        // The replies go to the same request one after another, so each is judged with the count
        // and state left by those before it.
        for (const auto& s : c.steps)
            EXPECT_EQ (MidiProcessing::HandleReceived (&request, s.reply.data(), (int) s.reply.size()), s.added)
                << c.what << ", step " << step++;
        EXPECT_EQ (request.GetExpectedReplies(), c.expectedAfter) << c.what;
        // Separates a request that is still waiting from one that is done, which the count alone
        // does not show: "identity" and its refused variants all end at 1.
        EXPECT_EQ (request.GetRawState(), c.state) << c.what;
    }

    const auto reply = Message (0x11, 0x08);
    EXPECT_FALSE (MidiProcessing::HandleReceived (nullptr, reply.data(), (int) reply.size()));
}
