// The one-pass preset bank reader against the separate steps it replaces
// (classify, cut at the preset headers, read each piece): on every input both
// must find the same kind and the same pieces, read alike.
#include "../FuzzSupport.h"

#include "link/PresetBankReader.h"
#include "link/PresetDump.h"
#include "support/BankReadOracle.h"

#include <cstdio>
#include <cstdlib>

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    for (bool reading : { true, false })
    {
        PresetBankReader reader;
        const auto expected = bankread::ReadSeparately (data, size, reading);
        const auto actual = bankread::ReadInOnePass (reader, data, size, reading);
        if (! (actual == expected))
        {
            std::fprintf (stderr, "one pass: kind %d, %zu pieces; separately: kind %d, %zu pieces (%s)\n", actual.kind,
                          actual.pieces.size(), expected.kind, expected.pieces.size(), reading ? "reading" : "cutting");
            std::abort();
        }
    }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    auto words = [] (int count, int seed) {
        juce::MemoryBlock block ((size_t) count * 2);
        juce::Random (seed).fillBitsRandomly (block.getData(), block.getSize());
        return block;
    };
    std::vector<juce::MemoryBlock> seeds (3);
    (void) BuildPresetDumpStream (seeds[0], 0, 3, words (40, 1), 0x11);
    for (int p = 0; p < 3; ++p)
        (void) BuildPresetDumpStream (seeds[1], 1, p, words (p == 1 ? 1100 : 30, p), 0x11);
    for (int p = 0; p < 2; ++p)
        (void) BuildPresetDumpStream (seeds[2], 0, p, words (70, p), 0x06);
    return seeds;
}
