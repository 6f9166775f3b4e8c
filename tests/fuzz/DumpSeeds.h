#pragma once
// Seeds of the targets that read the unit's SysEx streams: a preset, a cab, a
// high-resolution cab and a block-data dump, built as the unit sends them.
#include "link/BlockDataTransfer.h"
#include "link/PresetDump.h"
#include "sim/DumpBuilders.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tk7fuzz
{
inline std::vector<juce::MemoryBlock> DumpStreamSeeds()
{
    juce::MemoryBlock words;
    for (int i = 0; i < 300; ++i)
        words.append (&i, 2);

    std::vector<juce::MemoryBlock> seeds (4);
    (void) BuildPresetDumpStream (seeds[0], 1, 7, words);
    sim::BuildCabDumpStream (seeds[1], 3, words, CurrentModelId);
    sim::BuildHiResCabStream (seeds[2], 1, 2, words, CurrentModelId);
    juce::Array<uint32_t> blockWords;
    for (uint32_t i = 0; i < 100; ++i)
        blockWords.add (i * 7919u);
    (void) BuildBlockDataStream (seeds[3], 42, blockWords);
    return seeds;
}
} // namespace tk7fuzz
