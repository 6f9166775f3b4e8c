/*
 * Decides whether a received message answers the request in flight and, where a header announces a
 * size, how many replies that request should expect. MatchReplyRow picks a table from the reply's
 * own manufacturer and model bytes, and MatchNewer or MatchOlder then switches on the received
 * function at byte 5 and compares it with the request function `r`. Header rows go through
 * CountFromHeader, which pairs one of the small Announced readers with a rule that turns a size
 * into a message count. Nothing is stored here: the only lasting effect is the expected count
 * written into the request.
 */
#include "link/ReplyTables.h"

#include "link/BlockDataTransfer.h"
#include "link/CabTransfer.h"
#include "link/DeviceIdentity.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"
#include "link/SysExFraming.h"

namespace
{
// The transfer headers' own readers, reduced to the number each announces.
bool AnnouncedPresetWords (const juce::MidiMessage& m, int& words)
{
    PRESET_HEADER h;
    if (! ParsePresetHeader (m, h))
        return false;
    words = h.wordCount;
    return true;
}

// The cab number is parsed but dropped, since only the size matters to the reply count.
bool AnnouncedCabSize (const juce::MidiMessage& m, int& size)
{
    int number = 0;
    return ParseCabHeader (m, number, size);
}

bool AnnouncedHiResCabSize (const juce::MidiMessage& m, int& size)
{
    int bank = 0, slot = 0;
    return ParseHiResCabHeader (m, bank, slot, size);
}

bool AnnouncedTransferSize (const juce::MidiMessage& m, int& size)
{
    return ParseTransferSize (m, size);
}

bool AnnouncedTransfer67Size (const juce::MidiMessage& m, int& size)
{
    TRANSFER_HEADER h;
    if (! ParseTransferHeader67 (m, h))
        return false;
    size = h.size;
    return true;
}

bool AnnouncedBlockWords (const juce::MidiMessage& m, int& words)
{
    BLOCK_DATA_HEADER h;
    if (! ParseBlockDataHeader (m, h))
        return false;
    words = h.wordCount;
    return true;
}

// Hands on the first of the two bytes read and drops the second; `flags` is untouched when the
// message is refused.
bool PresetWithCabsFlags (const juce::MidiMessage& m, juce::uint8& flags)
{
    uint8_t flagsAndValue[2] {};
    if (! ParsePresetWithCabsFlags (m, flagsAndValue))
        return false;
    flags = flagsAndValue[0];
    return true;
}

// Passes on only the acknowledged function; the result byte is not looked at here. `function`
// keeps the caller's value on false, which is why the caller can start it at -1.
bool AcknowledgedFunction (const juce::MidiMessage& m, int& function)
{
    juce::uint8 functionAndResult[2] {};
    if (! AcknowledgeMatches (m, functionAndResult))
        return false;
    function = functionAndResult[0];
    return true;
}

// Rounds up, for `a` of 0 or more and `b` above 0: 1025 over 1024 is 2048 / 1024 = 2, while 0 over
// 1024 stays 0.
int CeilDiv (int a, int b) { return (a + b - 1) / b; }

bool OneOf (int r, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == r)
            return true;
    return false;
}

/** Sets the count from a header when its reader accepts it; a refused
    header leaves the count as it was. */
template <typename Reader, typename Rule>
void CountFromHeader (DeviceMessage& request, const juce::MidiMessage& reply, Reader read, Rule rule)
{
    int value = 0;
    if (read (reply, value))
        request.SetExpectedReplies (rule (value));
}

// Newer family. A header row sets the count only when it matches the request
// in flight: an unsolicited or late header must not change the reply count
// of a request it does not answer.
bool MatchNewer (DeviceMessage& request, int r, const juce::MidiMessage& reply)
{
    // Reading byte 5 needs no length check because MatchReplyRow has already turned away replies
    // under 6 bytes. Rows that read further check `n` themselves or leave it to a parser.
    const auto* d = reply.getRawData();
    const int n = reply.getRawDataSize();
    const int f = d[5];
    // Makes a counting rule for data messages of `per` units: the blocks rounded up, plus one
    // header and one trailer. 1500 words at 1024 per message give 2 + 2 = 4 replies. A negative
    // size counts as 0 and gives 2. The inner lambda captures `per` by value, so it stays valid
    // after the outer call has returned.
    const auto blocks = [] (int per) { return [per] (int size) { return CeilDiv (juce::jmax (0, size), per) + 2; }; };

    switch (f)
    {
        // The function alone is not enough here: the two septets from byte 6 must be equal in
        // request and reply, so an answer about another number is not taken for this one. Both
        // messages need 9 bytes before those septets are read.
        case 0x01:
        {
            if (r != 0x01 || n < 9 || request.m_request.getRawDataSize() < 9)
                return false;
            const auto* q = request.m_request.getRawData();
            return ReadSeptets (d, n, 6, 2) == ReadSeptets (q, request.m_request.getRawDataSize(), 6, 2);
        }
        case 0x04: case 0x08: case 0x47:
            return r == f;
        case 0x51:
            if (r != 0x43)
                return false;
            CountFromHeader (request, reply, AnnouncedTransferSize, blocks (1024));
            return true;
        case 0x52: case 0x53:
            return r == 0x43;
        // This header sets no total, so the request stays open-ended until the 0x56 row closes it.
        case 0x54:
            if (r != 0x1C)
                return false;
            request.SetExpectedReplies (kOpenEndedReplies);
            return true;
        case 0x55:
            return r == 0x1C;
        case 0x56:
            // Closes the open-ended transfer begun by 0x54. The caller adds this reply after the
            // match, so one more than the replies held so far is the exact total: with a header
            // and three data messages stored, the count becomes 5 and this message is the fifth.
            if (r != 0x1C)
                return false;
            request.SetExpectedReplies (request.GetReplyCount() + 1);
            return true;
        case 0x5A:
            if (! OneOf (r, { 0x1A, 0x40 }))
                return false;
            CountFromHeader (request, reply, AnnouncedHiResCabSize, blocks (256));
            return true;
        case 0x5B: case 0x5C:
            return OneOf (r, { 0x1A, 0x40 });
        case 0x64:
            // The acknowledged function at byte 6; shorter than 8 bytes it is
            // no whole acknowledgement.
            return n >= 8 && r == d[6];
        case 0x67:
            if (r != 0x40)
                return false;
            CountFromHeader (request, reply, AnnouncedTransfer67Size, blocks (256));
            return true;
        case 0x68: case 0x69:
            return r == 0x40;
        case 0x74:
            if (r != 0x1F)
                return false;
            CountFromHeader (request, reply, AnnouncedBlockWords, blocks (256));
            return true;
        case 0x75: case 0x76:
            return r == 0x1F;
        // Replaces the count set when the request was built with one taken from the announced
        // words: 2048 words make 2 + 2 = 4 replies. A header that cannot be parsed still matches,
        // but the earlier count stands.
        case 0x77:
            if (r != 0x03)
                return false;
            CountFromHeader (request, reply, AnnouncedPresetWords, blocks (1024));
            return true;
        case 0x78: case 0x79:
            return r == 0x03;
        case 0x7A:
            if (! OneOf (r, { 0x19, 0x40, 0x44 }))
                return false;
            CountFromHeader (request, reply, AnnouncedCabSize, blocks (256));
            return true;
        case 0x7B: case 0x7C:
            return OneOf (r, { 0x19, 0x40, 0x44 });
        // A function without a row matches no request, so the reply is not counted towards the one
        // in flight.
        default:
            return false;
    }
}

// Rows for the older family. Many functions simply answer themselves, while some answer several
// request functions. As in the newer table, the request is changed only after its function has
// matched.
bool MatchOlder (DeviceMessage& request, int r, const juce::MidiMessage& reply)
{
    const auto* d = reply.getRawData();
    const int n = reply.getRawDataSize();
    const int f = d[5];

    switch (f)
    {
        case 0x01: case 0x08: case 0x0F: case 0x11: case 0x12: case 0x13: case 0x15: case 0x16:
        case 0x17: case 0x18: case 0x1A: case 0x1C: case 0x20: case 0x28: case 0x2A: case 0x2F:
        case 0x30: case 0x31: case 0x35: case 0x36: case 0x3A: case 0x44: case 0x45: case 0x47:
        case 0x48: case 0x0E: case 0x14: case 0x23: case 0x38: case 0x39:
            return r == f;
        case 0x02:
            return OneOf (r, { 0x02, 0x2E });
        case 0x07:
            return OneOf (r, { 0x07, 0x3B });
        case 0x29:
            return OneOf (r, { 0x29, 0x0E });
        // A 0x2C message answers a 0x2B request as well as its own function.
        case 0x2C:
            return OneOf (r, { 0x2B, 0x2C });
        case 0x32:
            if (! OneOf (r, { 0x01, 0x12, 0x2B }))
                return false;
            // Counts 2 messages plus the number held in two septets from byte 7, so an announced 5
            // gives 7. A message under 9 bytes is too short for that number and counts as 2.
            request.SetExpectedReplies (n < 9 ? 2 : 2 + (int) ReadSeptets (d, n, 7, 2));
            return true;
        case 0x33:
            return OneOf (r, { 0x01, 0x12, 0x2B });
        // Answers a request whose reply is this message, then a preset dump, then one cab dump for
        // each of the low four flag bits that is set. If the flags cannot be read, the message
        // still matches and the count stays as it was.
        case 0x46:
        {
            if (r != 0x46)
                return false;
            juce::uint8 flags = 0;
            if (PresetWithCabsFlags (reply, flags))
            {
                // Counted for the model the request went to.
                const int model = request.m_request.getRawDataSize() > 4 ? request.m_request.getRawData()[4] : 0;
                // A request of four bytes or fewer gives model 0, for which the preset count is
                // -1. The final line of this block tests for that, because a sum that includes -1
                // would be a wrong but believable count.
                const int preset = GetPresetDumpReplyCount (model);
                const int cab = GetCabDumpReplyCount (model);
                // The leading 1 is the 0x46 message itself. Flags of 0x05 have two bits set, so
                // the total is 1 + preset + 2 * cab.
                int count = 1 + preset;
                for (int bit = 0; bit < 4; ++bit)
                    if ((flags & (1 << bit)) != 0)
                        count += cab;
                // A model without a known dump size stays open-ended.
                request.SetExpectedReplies (preset < 0 ? kOpenEndedReplies : count);
            }
            return true;
        }
        case 0x61:
            if (r != 0x43)
                return false;
            CountFromHeader (request, reply, AnnouncedTransferSize, [] (int size) { return juce::jmax (0, size) / 64 + 2; });
            return true;
        case 0x62: case 0x63:
            return r == 0x43;
        case 0x64:
        {
            int acknowledged = -1;
            if (! AcknowledgedFunction (reply, acknowledged) || r != acknowledged)
                return false;
            // An acknowledged 0x1F gets no 0x74 to 0x76 dump with it in the count: one reply is
            // then the whole answer. For other functions the expected count is left alone.
            if (r == 0x1F)
                request.SetExpectedReplies (1);
            return true;
        }
        case 0x67: case 0x68: case 0x69:
            return r == 0x40;
        case 0x74:
            if (r != 0x1F)
                return false;
            CountFromHeader (request, reply, AnnouncedBlockWords, [] (int words) { return juce::jmax (0, words) / 64 + 3; });
            return true;
        case 0x75: case 0x76:
            return r == 0x1F;
        // Dump messages belong to three different requests here, and their header does not touch
        // the count. It was fixed when the request was built or by the 0x46 row, whose total spans
        // several dumps; recounting from one header would cut that short.
        case 0x77: case 0x78: case 0x79:
            return OneOf (r, { 0x03, 0x1C, 0x46 });
        case 0x7A: case 0x7B: case 0x7C:
            return OneOf (r, { 0x19, 0x40, 0x44, 0x46 });
        default:
            return false;
    }
}
} // namespace

bool MatchReplyRow (DeviceMessage& request, int requestFunction, const juce::MidiMessage& reply)
{
    // Guards the fixed reads of bytes 1 to 5 here and in both tables. It also stops a request
    // without a usable function (-1) from matching anything.
    if (requestFunction < 0 || reply.getRawDataSize() < 6)
        return false;
    const auto* d = reply.getRawData();
    // The family comes from the reply, not the request. The manufacturer is compared as well
    // because byte 4 is a model id only in our own messages; a foreign message goes to the older
    // table whatever its byte 4 holds.
    const bool newer = d[1] == kManufacturerId[0] && d[2] == kManufacturerId[1] && d[3] == kManufacturerId[2]
                    && IsNewerFamilyModel (d[4]);
    return newer ? MatchNewer (request, requestFunction, reply) : MatchOlder (request, requestFunction, reply);
}
