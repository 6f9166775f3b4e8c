// A block library file (.blk).
#include "../FuzzSupport.h"

#include "model/BlockData.h"
#include "model/BlockLibraryFile.h"

// Parses any bytes as a block file and, only when the parser returns 0, builds a file from the
// parsed record, so the writer also meets field values that no editor code produced.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    BLOCK_DATA record;
    if (ParseBlockFileImage (data, size, record) == 0)
        (void) BuildBlockFileImage (record);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    for (uint16_t model : { (uint16_t) 7, (uint16_t) 17 })
    {
        BLOCK_DATA record;
        record.Init();
        record.modelId = model;
        record.AddChannel (juce::MemoryBlock (64, true), false);
        seeds.push_back (BuildBlockFileImage (record));
    }
    return seeds;
}
