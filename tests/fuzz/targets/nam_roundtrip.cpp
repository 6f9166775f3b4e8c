// A .nam file from disk through the conversion to the unit's stream and back:
// whatever the file, a stream made from it reads back as the model the file
// gave, retargets and names itself.
#include "../FuzzSupport.h"

#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "media/NamTestSupport.h" // tests/media: the tests' own .nam writer

#include <cstring>

// Writes the input to disk, converts it to a stream, and compares the model parsed from that
// stream with the one read directly from the file. A broken expectation traps, which makes the
// fuzzer report the input, while a refused file simply returns.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    static const auto file = ScratchFolder().getChildFile ("input.nam");
    if (! file.replaceWithData (data, size))
        return;
    juce::MemoryBlock stream;
    int32_t result = -1;
    const bool converted = ConvertNamFileToSysex (file, 3, 0x11, stream, &result);
    if (! converted)
    {
        // A failed conversion must leave the stream empty and must not report NamReadOk, so a
        // caller can rely on either sign.
        if (! stream.isEmpty() || result == NamReadOk)
            __builtin_trap();
        return;
    }

    static auto direct = std::make_unique<NAM_MODEL>();
    static auto back = std::make_unique<NAM_MODEL>();
    juce::MemoryBlock bytes;
    (void) file.loadFileAsData (bytes);
    // The conversion has already accepted this file, so reading the same bytes directly has to
    // succeed too.
    if (! ReadNamModel (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()), *direct))
        __builtin_trap();
    uint8_t bank = 0;
    // Starts at a value other than the expected 0, so the check below passes only if the parser
    // really stored the slot. The bank likewise starts at 0 where 3 is expected.
    uint16_t slot = 99;
    if (! ParseNamSysex (stream.getData(), stream.getSize(), *back, bank, slot) || bank != 3 || slot != 0 || back->valid != 1)
        __builtin_trap();
    // Compares bytes rather than numbers, so even a difference in the last bit of a weight counts.
    if (std::memcmp (direct->smallWeights, back->smallWeights, sizeof (direct->smallWeights)) != 0
        || std::memcmp (direct->largeWeights, back->largeWeights, sizeof (direct->largeWeights)) != 0
        || std::memcmp (direct->metadata.digest, back->metadata.digest, sizeof (direct->metadata.digest)) != 0)
        __builtin_trap();

    juce::MemoryBlock moved;
    // The name is then read from the moved stream, which shows that the result of retargeting is
    // still readable.
    if (! RetargetNamSysex (stream.getData(), stream.getSize(), 5, 200, 0x12, moved))
        __builtin_trap();
    juce::String name;
    if (! GetNamSysexName (moved.getData(), moved.getSize(), name))
        __builtin_trap();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    using namespace namtest;
    auto seed = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    return {
        seed (FullModel()),
        seed (FullModel ("{\"loudness\": -3, \"gain\": 1, \"name\": \"\", \"weights_hash\": \"sha256:"
                         + juce::String::repeatedString ("a5", 32) + "\"}")),
    };
}
