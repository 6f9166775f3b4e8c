// The NAM SysEx stream the unit sends back: the whole model and its name.
#include "../FuzzSupport.h"

#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "media/NamTestSupport.h"

// Gives the same raw bytes to the parser, the name reader and the retargeting in turn. None
// depends on another's success, so a stream that the parser refuses still reaches the other two.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    static auto model = std::make_unique<NAM_MODEL>(); // large; cleared by every parse
    uint8_t bank = 0;
    uint16_t slot = 0;
    (void) ParseNamSysex (data, size, *model, bank, slot);
    juce::String name;
    (void) GetNamSysexName (data, size, name);
    juce::MemoryBlock out;
    (void) RetargetNamSysex (data, size, 3, 7, 18, out);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    const auto file = ScratchFolder().getChildFile ("seed.nam");
    // The conversion takes a file, so the model text goes through the scratch folder first.
    file.replaceWithText (namtest::FullModel());
    juce::MemoryBlock stream;
    if (ConvertNamFileToSysex (file, 2, 17, stream))
        seeds.push_back (stream);

    auto empty = std::make_unique<NAM_MODEL>();
    juce::OwnedArray<juce::MemoryBlock> messages;
    // A default-constructed model at slot 300, a number too large for one byte. Its messages are
    // joined in order into one stream below.
    BuildNamSysex (*empty, 1, 300, 17, messages);
    juce::MemoryBlock joined;
    for (auto* m : messages)
        joined.append (m->getData(), m->getSize());
    seeds.push_back (joined);
    return seeds;
}
