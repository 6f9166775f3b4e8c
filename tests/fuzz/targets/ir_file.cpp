// A raw .ir file: its name, sample count, flags and enciphered samples.
#include "../FuzzSupport.h"

#include "media/IrConverter.h"
#include "sim/IrFixtures.h"

// Hands the entire input to LoadIrFile, with no selector byte, and ignores the result because a
// refusal is a normal outcome. Seeds supplies raw files of different lengths, one with a padded
// name and a non-zero flag byte.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    juce::MemoryBlock samples;
    int32_t count = 0;
    uint8_t skip = 0;
    juce::String name;
    (void) LoadIrFile (juce::MemoryBlock (data, size), samples, count, skip, name);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    const struct
    {
        const char* name;
        size_t count;
        uint8_t flags;
    } files[] = { { "  Plate Hall  ", 2048, 0x01 }, { "Short", 100, 0 }, { "Long", 65536, 0 } };
    for (const auto& f : files)
    {
        std::vector<float> s (f.count);
        // A plain decay from 0.8 at sample 0 to about 0.29 at sample 200.
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = std::exp (-(float) i / 200.0f) * 0.8f;
        const auto file = tk7sim::MakeRawIrFile (f.name, s, f.flags);
        seeds.emplace_back (file.data(), file.size());
    }
    return seeds;
}
