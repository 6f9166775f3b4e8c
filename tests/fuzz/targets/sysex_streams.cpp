// Whole SysEx streams: preset, block and cab dumps as the unit sends them and
// the .syx files the editor opens.
#include "../DumpSeeds.h"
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

std::vector<juce::MemoryBlock> tk7fuzz::Seeds() { return DumpStreamSeeds(); }
