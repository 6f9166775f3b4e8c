/*
 * Checks that a file is one unbroken run of SysEx messages forming a single update, and returns an
 * empty string or the text of the first fault found. Each message is first delimited, then its
 * frame, checksum and model byte are tested, and last its function byte is compared with the place
 * it has in the given shape. Nothing is sent or changed.
 */
#include "tool/core/UpdateStreamCheck.h"

#include "link/SysExFraming.h"

const UPDATE_STREAM_SHAPE UPDATE_STREAM_SHAPE::firmware { 0x7D, 0x7E, 0x7F, false };
const UPDATE_STREAM_SHAPE UPDATE_STREAM_SHAPE::dataUpdate { 0x6D, 0x6E, 0x6F, false };
const UPDATE_STREAM_SHAPE UPDATE_STREAM_SHAPE::variobox { 0x5D, 0x5E, 0x5F, false };
// The three equal function bytes let a single message be both beginning and end, and they switch
// off the test for data after the end.
const UPDATE_STREAM_SHAPE UPDATE_STREAM_SHAPE::footController { 0x04, 0x04, 0x04, true };

namespace
{
const juce::String refused = "The selected file cannot be sent.\n\n";
}

juce::String CheckUpdateStream (const void* data, size_t size, const UPDATE_STREAM_SHAPE& shape, int modelByte)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes == nullptr || size == 0)
        return refused + "The file holds no update.";

    size_t pos = 0;
    int index = 0;
    int lastFunction = -1;
    while (pos < size)
    {
        ++index;
        const auto where = " (message " + juce::String (index) + ")";
        if (bytes[pos] != kSysExStart)
            return refused + "The file is corrupt: it holds bytes outside its messages" + where + ".";
        size_t end = pos + 1;
        // Bytes inside a message are below 0x80, so the scan halts at the first one that is not. A
        // new start byte before the end byte is thus reported as a message broken off.
        while (end < size && bytes[end] < 0x80)
            ++end;
        // Must precede the next test, which reads bytes[end].
        if (end == size)
            return refused + "The file is cut off: its last message is incomplete.";
        if (bytes[end] != kSysExEnd)
            return refused + "The file is corrupt: a message is broken off" + where + ".";
        const size_t length = end - pos + 1;
        const auto* m = bytes + pos;
        if (length < (size_t) kSysExFrameSize || std::memcmp (m + 1, kManufacturerId, 3) != 0)
            return refused + "The file is corrupt: a message is not the unit's" + where + ".";
        if (! SysExChecksumMatches (m, (int) length))
            return refused + "The file is corrupt: a message's checksum is wrong" + where + ".";
        if (! shape.anyModel && m[4] != (juce::uint8) modelByte)
            return refused + "The file mixes messages for different models" + where + ".";
        const int function = m[5];
        const bool first = pos == 0;
        // Header, data, end passes; header, end, data is refused at message 3; a second header
        // counts as other data when its function byte differs from the other two.
        if (first && function != shape.header)
            return refused + "The file is incomplete: it does not begin with the update's header.";
        if (! first && function != shape.data && function != shape.end)
            return refused + "The file mixes other data into the update" + where + ".";
        if (! first && lastFunction == shape.end && shape.end != shape.data)
            return refused + "The file holds data after the update's end" + where + ".";
        lastFunction = function;
        // Steps to the byte after the end byte: a 10-byte message at 0 has `end` 9, so the next
        // must start at 10.
        pos = end + 1;
    }
    // Catches a file cut exactly between two messages, where every message in it is whole.
    if (lastFunction != shape.end)
        return refused + "The file is incomplete: it does not end with the update's end message.";
    return {};
}
