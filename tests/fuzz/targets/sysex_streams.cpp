// Whole SysEx streams: preset, block and cab dumps as the unit sends them and
// the .syx files the editor opens.
#include "../FuzzSupport.h"

#include "link/BlockDataTransfer.h"
#include "link/CabTransfer.h"
#include "link/DeviceMessage.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"
#include "link/SysExFraming.h"
#include "sim/DumpBuilders.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    juce::MemoryBlock bytes (data, size);

    (void) ClassifySysExFile (data, size);
    uint8_t flags[2] = {};
    juce::OwnedArray<juce::MemoryBlock> parts;
    (void) ReadPresetWithCabsFile (bytes, CurrentModelId, flags, parts);

    PRESET_DUMP preset;
    (void) ParsePresetDumpStream (data, size, preset);
    BLOCK_DUMP block;
    (void) ParseBlockDataStream (data, size, block);

    // The same bytes as the replies of a request.
    DeviceMessage request;
    sim::AddStreamAsReplies (request, bytes);
    PRESET_DUMP presetReplies;
    (void) ParsePresetDumpReplies (&request, presetReplies);
    BLOCK_DUMP blockReplies;
    (void) ParseBlockDataReplies (&request, blockReplies);
    CAB_DUMP cab, hiRes;
    (void) ParseCabDumpReplies (&request, cab);
    (void) ParseHiResCabReplies (&request, hiRes);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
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
