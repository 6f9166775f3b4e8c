/*
 * Converts numbered blocks of 16-bit words to and from the unit's SysEx messages. Reading goes
 * through parseHeader and parsePayload, called directly for single messages and through
 * BlockAssembler for a whole reply set or byte stream, where the header's word count decides
 * whether the block is complete. Writing runs the other way: BuildBlockDataStream emits a header,
 * the words cut to the model's message size, then the end message. Both directions must agree on
 * the payload layout, which starts at byte 6 of a message.
 */
#include "link/BlockDataTransfer.h"

#include "link/TransferReplies.h"
#include "link/TransferWords.h"

using namespace transferwords;

namespace
{
// The largest value is 127 * 128 + 127 = 16383; it bounds the header's word count as well as the
// count that opens a data message.
constexpr int maxCountField = (1 << 14) - 1; // two septets

bool parseHeader (const juce::uint8* data, int size, BLOCK_DATA_HEADER& header)
{
    if (! hasFunction (data, size, BlockDataHeaderFunction))
        return false;

    header.blockId = (uint16_t) ReadSeptets (data, size, 6, 2);
    header.wordCount = (uint16_t) ReadSeptets (data, size, 8, 2);
    // Zeroed first, so a header object used before keeps no old flags when this message comes from
    // the newer family.
    header.flagsByte = 0;
    for (auto& v : header.flagValues)
        v = 0;

    // The model id inside the message picks the layout, so callers need not name the model when
    // reading.
    if (! IsNewerFamilyModel (data[4]))
    {
        const auto flags = (uint8_t) ReadSeptets (data, size, 10, 1);
        header.flagsByte = flags;
        header.flagValues[0] = flags & 0x01;
        header.flagValues[1] = (flags >> 1) & 0x01;
        header.flagValues[2] = (flags >> 2) & 0x01;
        // Bit 3 is the top bit of this value although it sits below the other three: flags 0x5D
        // give 5 from bits 4-6 plus 8, so 13, while the first three values become 1, 0 and 1.
        header.flagValues[3] = (uint8_t) (((flags >> 4) & 0x07) + ((flags & 0x08) != 0 ? 8 : 0));
    }
    return true;
}

bool parsePayload (const juce::uint8* data, int size, juce::Array<uint32_t>& words, bool append)
{
    const int n = announcedWordCount (data, size, BlockDataPayloadFunction, septetsPerWord16);
    // Tested before the list is emptied, so a refused message leaves the caller's words as they
    // were.
    if (n < 0)
        return false;

    if (! append)
        words.clearQuick();
    words.ensureStorageAllocated (words.size() + n);
    // Whole septets hold more than 16 bits, so the surplus is masked off each word.
    for (int j = 0; j < n; ++j)
        words.add (ReadSeptets (data, size, firstWordOffset + septetsPerWord16 * j, septetsPerWord16) & 0xFFFF);
    return true;
}

/** Joins the messages of one block; whole when the words collected equal the header's word count. */
class BlockAssembler
{
public:
    // Clears the target at once: the caller's earlier dump is gone even when the read then fails.
    explicit BlockAssembler (BLOCK_DUMP& target) : dump (target) { dump = BLOCK_DUMP(); }

    bool add (const juce::uint8* data, int size)
    {
        switch (functionOf (data, size))
        {
            case BlockDataHeaderFunction:
            {
                BLOCK_DATA_HEADER header;
                parseHeader (data, size, header);
                dump.blockId = header.blockId;
                std::copy (std::begin (header.flagValues), std::end (header.flagValues), dump.flagValues);
                announcedWords = header.wordCount;
                return true;
            }
            case BlockDataPayloadFunction:
                // Appending keeps the words in order of arrival; no position is read from a data
                // message, so the order of the messages matters.
                return parsePayload (data, size, dump.words, true);
            case BlockDataEndFunction:
                return true;
            default:
                return false;
        }
    }

    // A block of 100 words sent as 64 + 36 is whole after the second data message; the end message
    // does not count towards this.
    bool isWhole() const { return dump.words.size() == announcedWords; }

private:
    BLOCK_DUMP& dump;
    int announcedWords = 0;
};
} // namespace

//==============================================================================
int GetBlockWordsPerMessage (int modelId) noexcept { return IsNewerFamilyModel (modelId) ? 256 : 64; }

void BuildBlockDataRequest (DeviceMessage* request, int blockId, int modelId)
{
    if (request == nullptr)
        return;

    juce::uint8 payload[2];
    // Block id 300 is 2 * 128 + 44 and travels as 0x2C, 0x02.
    WriteSeptets (payload, (juce::uint32) blockId, 2);
    buildRequest (*request, BlockDataRequestFunction, payload, 2, modelId, 3);
}

bool ParseBlockDataHeader (const juce::MidiMessage& message, BLOCK_DATA_HEADER& header)
{
    return parseHeader (message.getRawData(), message.getRawDataSize(), header);
}

bool ParseBlockDataPayload (const juce::MidiMessage& message, juce::Array<uint32_t>& words)
{
    return parsePayload (message.getRawData(), message.getRawDataSize(), words, false);
}

bool ParseBlockDataReplies (const DeviceMessage* request, BLOCK_DUMP& dump)
{
    return assembleReplies (request, { BlockDataRequestFunction }, BlockAssembler (dump));
}

bool ParseBlockDataStream (const void* bytes, size_t size, BLOCK_DUMP& dump)
{
    return assembleStream (bytes, size, BlockAssembler (dump));
}

bool BuildBlockDataHeader (juce::MidiMessage* message, const BLOCK_DATA_HEADER* header, int modelId)
{
    if (message == nullptr || header == nullptr)
        return false;

    juce::uint8 payload[5];
    WriteSeptets (payload, header->blockId, 2);
    WriteSeptets (payload + 2, header->wordCount, 2);
    // Only flagsByte is sent, never flagValues; the mask keeps it a valid MIDI data byte, below
    // 0x80.
    payload[4] = (juce::uint8) (header->flagsByte & 0x7F);
    BuildSysEx (*message, BlockDataHeaderFunction, payload, IsNewerFamilyModel (modelId) ? 4 : 5, modelId);
    return true;
}

bool BuildBlockDataMessages (juce::MidiMessage& message, const juce::Array<uint32_t>& words, int modelId)
{
    const int n = words.size();
    if (n > maxCountField)
        return false;

    juce::HeapBlock<juce::uint8> payload ((size_t) (2 + septetsPerWord16 * n));
    // The count goes first because the reader uses it to check the message length.
    WriteSeptets (payload.get(), (juce::uint32) n, 2);
    for (int j = 0; j < n; ++j)
        WriteSeptets (payload.get() + 2 + septetsPerWord16 * j, words.getUnchecked (j) & 0xFFFF, septetsPerWord16);
    BuildSysEx (message, BlockDataPayloadFunction, payload.get(), 2 + septetsPerWord16 * n, modelId);
    return true;
}

void BuildBlockDataEnd (juce::MidiMessage& message, int modelId)
{
    BuildSysEx (message, BlockDataEndFunction, nullptr, 0, modelId);
}

bool BuildBlockDataStream (juce::MemoryBlock& out, int blockId, const juce::Array<uint32_t>& words, int modelId,
                           uint8_t flagsByte)
{
    // Checked before the first append, so a refusal leaves the output unchanged.
    if (words.size() > maxCountField)
        return false;

    BLOCK_DATA_HEADER header;
    header.blockId = (uint16_t) blockId;
    header.wordCount = (uint16_t) words.size();
    header.flagsByte = flagsByte;

    appendBuilt (out, [&] (juce::MidiMessage& m) { BuildBlockDataHeader (&m, &header, modelId); });

    const int perMessage = GetBlockWordsPerMessage (modelId);
    juce::Array<uint32_t> chunk;
    // With 300 words the newer family gets 256 + 44, the older one four messages of 64 and one of
    // 44. An empty list skips the loop and yields just header and end.
    for (int first = 0; first < words.size(); first += perMessage)
    {
        chunk.clearQuick();
        chunk.addArray (words, first, juce::jmin (perMessage, words.size() - first));
        appendBuilt (out, [&] (juce::MidiMessage& m) { BuildBlockDataMessages (m, chunk, modelId); });
    }

    appendBuilt (out, [&] (juce::MidiMessage& m) { BuildBlockDataEnd (m, modelId); });
    return true;
}
