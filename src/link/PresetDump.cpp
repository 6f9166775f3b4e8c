#include "link/PresetDump.h"

#include "link/TransferReplies.h"
#include "link/TransferWords.h"

using namespace transferwords;

namespace
{
// Field layouts of the 0x77 header: bank and slot one septet each, then the word
// count in three septets (newer family) or two (older).
constexpr int headerBankOffset = 6;
constexpr int headerSlotOffset = 7;
constexpr int headerWordCountOffset = 8;
int headerWordCountSeptets (int modelId) noexcept { return IsNewerFamilyModel (modelId) ? 3 : 2; }

constexpr int dataCountSeptets = 2;
constexpr int trailerChecksumOffset = 6;
constexpr int trailerChecksumSeptets = 3;

bool parseHeader (const juce::uint8* data, int size, PRESET_HEADER& header)
{
    if (! hasFunction (data, size, PresetHeaderFunction))
        return false;

    header.bank = (uint16_t) ReadSeptets (data, size, headerBankOffset, 1);
    header.slot = (uint16_t) ReadSeptets (data, size, headerSlotOffset, 1);
    header.wordCount = (uint16_t) ReadSeptets (data, size, headerWordCountOffset, headerWordCountSeptets (data[4]));
    return true;
}

bool parseData (const juce::uint8* data, int size, int& wordCount, juce::MemoryBlock& words)
{
    return readDataWords (data, size, PresetDataFunction, septetsPerWord16, 2, wordCount, words, false);
}

bool parseTrailer (const juce::uint8* data, int size, uint32_t& checksum)
{
    if (! hasFunction (data, size, PresetTrailerFunction))
        return false;

    checksum = size <= kSysExFrameSize ? 0u : ReadSeptets (data, size, trailerChecksumOffset, trailerChecksumSeptets);
    return true;
}

} // namespace

//==============================================================================
PresetDumpAssembler::PresetDumpAssembler (PRESET_DUMP& target) : dump (target)
{
    dump.bank = dump.slot = dump.wordCount = 0;
}

bool PresetDumpAssembler::add (const juce::uint8* data, int size)
{
    switch (functionOf (data, size))
    {
        case PresetHeaderFunction:
        {
            PRESET_HEADER header;
            parseHeader (data, size, header);
            dump.bank = header.bank;
            dump.slot = header.slot;
            dump.wordCount = header.wordCount;
            dump.data.setSize (2 * (size_t) header.wordCount);
            written = 0;
            wordsXor = 0;
            haveHeader = true;
            haveTrailer = false;
            return true;
        }
        case PresetDataFunction:
            return ! haveTrailer
                && readDataWordsAt (data, size, PresetDataFunction, septetsPerWord16, 2, dump.data, written, &wordsXor);
        case PresetTrailerFunction:
            haveTrailer = parseTrailer (data, size, checksum);
            return true;
        default:
            return false;
    }
}

bool PresetDumpAssembler::addCheckedData (const juce::uint8* data, int wordCount, bool& clean)
{
    if (haveTrailer)
    {
        clean = checkSeptets (data + firstWordOffset, septetsPerWord16 * (size_t) wordCount);
        return false;
    }
    const size_t end = written + 2 * (size_t) wordCount;
    if (dump.data.getSize() < end)
        dump.data.setSize (end);
    juce::uint8 seen = 0;
    wordsXor ^= decodeWords16 (data + firstWordOffset, (size_t) wordCount,
                               static_cast<juce::uint8*> (dump.data.getData()) + written, seen);
    written = end;
    clean = seen < 0x80;
    return true;
}

bool PresetDumpAssembler::isWhole()
{
    dump.data.setSize (written); // what arrived, whatever the header announced
    return haveHeader && haveTrailer
        && written == 2 * (size_t) dump.wordCount
        && wordsXor == checksum; // the XOR of the words as they were read
}

//==============================================================================
const int PRESET_DUMP_REPLY_COUNTS[19] = {
    34, -1, 34, 66, 66, 66, -1, 34, -1, -1, -1, -1, -1, // 3 .. 15
    18, 10, 10, -1, 6, 6                                // 0x10 .. 0x15
};

int GetPresetDumpReplyCount (int modelId) noexcept
{
    return modelId >= 3 && modelId <= 21 ? PRESET_DUMP_REPLY_COUNTS[modelId - 3] : -1;
}

int GetPresetWordsPerMessage (int modelId) noexcept { return IsNewerFamilyModel (modelId) ? 1024 : 64; }

void BuildPresetDumpRequest (DeviceMessage* request, const PRESET_LOCATION* location, int modelId)
{
    if (request == nullptr || location == nullptr)
        return;

    const juce::uint8 payload[] = { (juce::uint8) (location->first & 0x7F), (juce::uint8) (location->second & 0x7F),
                                    (juce::uint8) (location->third & 0x7F) };
    buildRequest (*request, PresetDumpRequestFunction, payload, IsNewerFamilyModel (modelId) ? 3 : 2, modelId,
                  GetPresetDumpReplyCount (modelId));
}

bool ParsePresetHeader (const juce::MidiMessage& message, PRESET_HEADER& header)
{
    return parseHeader (message.getRawData(), message.getRawDataSize(), header);
}

bool ParsePresetHeader (const juce::uint8* data, int size, PRESET_HEADER& header)
{
    return parseHeader (data, size, header);
}

bool ParsePresetData (const juce::MidiMessage& message, int& wordCount, juce::MemoryBlock& words)
{
    return parseData (message.getRawData(), message.getRawDataSize(), wordCount, words);
}

bool ParseBlockDataEnd (const juce::MidiMessage& message, uint32_t& checksum)
{
    return parseTrailer (message.getRawData(), message.getRawDataSize(), checksum);
}

bool ParsePresetDumpReplies (const DeviceMessage* request, PRESET_DUMP& dump)
{
    const bool whole = assembleReplies (request, { PresetDumpRequestFunction }, PresetDumpAssembler (dump));
    if (! whole)
        dump.data.reset();
    return whole;
}

bool ParsePresetDumpStream (const void* bytes, size_t size, PRESET_DUMP& dump)
{
    const bool whole = assembleStream (bytes, size, PresetDumpAssembler (dump));
    if (! whole)
        dump.data.reset(); // a refused dump leaves no data behind
    return whole;
}

bool BuildPresetContainer (juce::MidiMessage* message, const PRESET_HEADER* header, int modelId)
{
    if (message == nullptr || header == nullptr)
        return false;

    juce::uint8 payload[5];
    WriteSeptets (payload + 0, header->bank, 1);
    WriteSeptets (payload + 1, header->slot, 1);
    const int countSeptets = headerWordCountSeptets (modelId);
    WriteSeptets (payload + 2, header->wordCount, countSeptets);
    BuildSysEx (*message, PresetHeaderFunction, payload, 2 + countSeptets, modelId);
    return true;
}

bool BuildPresetDataMessage (juce::MidiMessage& message, const uint8_t* words, int count, int modelId)
{
    if (count < 0 || count >= (1 << 14) || (count > 0 && words == nullptr))
        return false;

    juce::HeapBlock<juce::uint8> payload ((size_t) (dataCountSeptets + septetsPerWord16 * count));
    WriteSeptets (payload.get(), (juce::uint32) count, dataCountSeptets);
    for (int j = 0; j < count; ++j)
        WriteSeptets (payload.get() + dataCountSeptets + septetsPerWord16 * j,
                      (juce::uint32) words[2 * j] | ((juce::uint32) words[2 * j + 1] << 8), septetsPerWord16);
    BuildSysEx (message, PresetDataFunction, payload.get(), dataCountSeptets + septetsPerWord16 * count, modelId);
    return true;
}

void BuildPresetDumpEnd (juce::MidiMessage& message, uint32_t checksum, int modelId)
{
    juce::uint8 payload[trailerChecksumSeptets];
    WriteSeptets (payload, checksum, trailerChecksumSeptets);
    BuildSysEx (message, PresetTrailerFunction, payload, trailerChecksumSeptets, modelId);
}

bool BuildPresetDumpStream (juce::MemoryBlock& out, int bank, int slot, const juce::MemoryBlock& data, int modelId)
{
    const size_t wordCount = data.getSize() / 2;
    const size_t maxWords = IsNewerFamilyModel (modelId) ? 0xFFFF : 0x3FFF;
    if (data.getSize() % 2 != 0 || wordCount > maxWords)
        return false;

    const PRESET_HEADER header { (uint16_t) bank, (uint16_t) slot, (uint16_t) wordCount };
    appendBuilt (out, [&] (juce::MidiMessage& m) { BuildPresetContainer (&m, &header, modelId); });

    auto* words = static_cast<const uint8_t*> (data.getData());
    const int perMessage = GetPresetWordsPerMessage (modelId);
    for (size_t first = 0; first < wordCount; first += (size_t) perMessage)
    {
        const int count = (int) juce::jmin ((size_t) perMessage, wordCount - first);
        appendBuilt (out, [&] (juce::MidiMessage& m) { BuildPresetDataMessage (m, words + 2 * first, count, modelId); });
    }

    const auto checksum = xorWords16 (data.getData(), data.getSize());
    appendBuilt (out, [&] (juce::MidiMessage& m) { BuildPresetDumpEnd (m, checksum, modelId); });
    return true;
}
