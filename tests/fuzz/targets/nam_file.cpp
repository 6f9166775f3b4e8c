// A .nam model file: its JSON text, metadata, sub-models, weights and digest.
#include "../FuzzSupport.h"

#include "media/NamModel.h"
#include "media/NamTestSupport.h" // tests/media: the tests' own .nam writer

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    // Malformed UTF-8 never becomes text: the file reader refuses it first.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (! juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return;
    const auto text = juce::String::fromUTF8 (chars, (int) size);
    static auto model = std::make_unique<NAM_MODEL>(); // large; cleared by every read
    (void) ReadNamModel (text, *model);
    uint8_t digest[32] = {};
    (void) ParseNamWeightsHash (text, digest);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    using namespace namtest;
    auto seed = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    const juce::String metadata ("{\"loudness\": -18.5, \"gain\": 0.75, \"name\": \"Clean\", \"modeled_by\": \"Me\", "
                                 "\"input_level_dbu\": 12, \"output_level_dbu\": 6, \"bass\": 0.5, \"sens\": 1, "
                                 "\"weights_hash\": \"sha256:" + juce::String::repeatedString ("0f", 32) + "\"}");
    return {
        seed (FullModel (metadata)),
        seed (NamText ({ { "0.5", Weights (40, 1) }, { "1.0", Weights (60, 2) } }, metadata)),
        seed (NamText ({ { "1.0", Weights (20, 3) } }, "{\"loudness\": -3}", "\"WaveNet\"")),
    };
}
