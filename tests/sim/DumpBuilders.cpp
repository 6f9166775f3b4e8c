/*
 * Builds cab dumps as SysEx byte streams and splits such streams back into messages. Each of the
 * two cab builders writes its own header and then hands the words to appendCabBody, which cuts
 * them into data messages and closes with the checksum. The stream readers accept messages of any
 * model.
 */
#include "sim/DumpBuilders.h"

#include "link/CabTransfer.h"
#include "link/SysExFraming.h"
#include "link/TransferWords.h"

namespace sim
{
namespace
{
/** Appends the data messages and the trailer shared by both cab forms. */
void appendCabBody (juce::MemoryBlock& out, int dataFunction, int trailerFunction, const juce::MemoryBlock& words,
                    int perMessage, int modelId)
{
    const auto* bytes = static_cast<const juce::uint8*> (words.getData());
    const int wordCount = (int) (words.getSize() / 4);
    juce::MemoryBlock payload;

    // The last message carries what is left: 2100 words at 256 each make eight full messages and
    // one of 52. With no words the loop adds nothing, and the header is followed directly by the
    // trailer. perMessage must be above zero or the loop would not advance.
    for (int first = 0; first < wordCount; first += perMessage)
    {
        const int n = juce::jmin (perMessage, wordCount - first);
        // Two septets hold the count and five each word, since 32 bits do not fit into four groups
        // of seven. A full 256-word payload is 2 + 5 * 256 = 1282 bytes.
        payload.setSize (2 + 5 * (size_t) n);
        auto* p = static_cast<juce::uint8*> (payload.getData());
        WriteSeptets (p, (juce::uint32) n, 2);
        for (int j = 0; j < n; ++j)
        {
            // The word is put together from its bytes, so the result does not depend on the host's
            // byte order.
            const auto* w = bytes + 4 * (first + j);
            WriteSeptets (p + 2 + 5 * j, (juce::uint32) w[0] | ((juce::uint32) w[1] << 8) | ((juce::uint32) w[2] << 16)
                                             | ((juce::uint32) w[3] << 24), 5);
        }
        transferwords::appendBuilt (out, [&] (juce::MidiMessage& m) {
            transferwords::buildFromBlock (m, dataFunction, payload, modelId);
        });
    }

    juce::uint8 checksum[5];
    WriteSeptets (checksum, transferwords::xorWords32 (words.getData(), words.getSize()), 5);
    transferwords::appendBuilt (out, [&] (juce::MidiMessage& m) { BuildSysEx (m, trailerFunction, checksum, 5, modelId); });
}
} // namespace

void BuildCabDumpStream (juce::MemoryBlock& out, int cabNumber, const juce::MemoryBlock& words, int modelId)
{
    const auto size = (juce::uint32) (words.getSize() / 4);
    juce::uint8 header[4];
    int length = 4;
    if (modelId >= 6 && modelId <= 8)
    {
        // The high septet goes first here: cab 300 becomes 2, 44.
        header[0] = (juce::uint8) ((cabNumber >> 7) & 0x7F);
        header[1] = (juce::uint8) (cabNumber & 0x7F);
        WriteSeptets (header + 2, size, 2);
    }
    else if (! IsNewerFamilyModel (modelId))
    {
        // One byte holds the cab number, so only its low seven bits are sent, and the header is a
        // byte shorter. The two septets of the size reach 16383 words.
        header[0] = (juce::uint8) (cabNumber & 0x7F);
        WriteSeptets (header + 1, size, 2);
        length = 3;
    }
    else
    {
        WriteSeptets (header, (juce::uint32) cabNumber, 2);
        WriteSeptets (header + 2, size, 2);
    }

    transferwords::appendBuilt (out, [&] (juce::MidiMessage& m) { BuildSysEx (m, CabHeaderFunction, header, length, modelId); });
    appendCabBody (out, CabDataFunction, CabTrailerFunction, words, GetCabWordsPerMessage (modelId), modelId);
}

void BuildHiResCabStream (juce::MemoryBlock& out, int bank, int slot, const juce::MemoryBlock& words, int modelId)
{
    juce::uint8 header[6];
    WriteSeptets (header, (juce::uint32) bank, 1);
    WriteSeptets (header + 1, (juce::uint32) slot, 2);
    WriteSeptets (header + 3, (juce::uint32) (words.getSize() / 4), 3);

    transferwords::appendBuilt (out, [&] (juce::MidiMessage& m) { BuildSysEx (m, HiResCabHeaderFunction, header, 6, modelId); });
    appendCabBody (out, HiResCabDataFunction, HiResCabTrailerFunction, words, 256, modelId);
}

void AddStreamAsReplies (DeviceMessage& request, const juce::MemoryBlock& stream)
{
    SysExStream messages;
    messages.Load (stream.getData(), stream.getSize(), kSelectAnyModel);
    juce::MemoryBlock raw;
    while (messages.ReadNext (raw))
    {
        request.AddReply (juce::MidiMessage (raw.getData(), (int) raw.getSize()));
        // The block is emptied so that each read starts without the previous message's bytes; the
        // reply was built from them before.
        raw.reset();
    }
}

int CountMessages (const juce::MemoryBlock& stream)
{
    SysExStream messages;
    messages.Load (stream.getData(), stream.getSize(), kSelectAnyModel);
    return messages.GetMessageCount();
}
} // namespace sim
