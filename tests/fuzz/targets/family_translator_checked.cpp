// The family translator on stored blocks that pass its first gate: the first
// byte chooses the models and whether the rest is a whole block (its checksum
// then mended) or unpacked data (packed into a block here), so the fuzzer's
// work reaches the unpacking and the block records instead of the checksum.
#include "../FamilySeeds.h"
#include "../FuzzSupport.h"

#include "files/PackedPreset.h"
#include "files/PresetTranslatorOstra.h"
#include "link/PresetDump.h"
#include "sim/SimPackedPreset.h"

namespace
{
const uint8_t kModels[] = { 16, 17, 18, 20, 21 };
constexpr int kModelCount = 5;

/** The stored block the dump carries, with a checksum that holds. */
std::vector<uint8_t> BlockFrom (bool whole, int model, const uint8_t* data, size_t size)
{
    using namespace packedpreset;
    if (! whole) // the stated unpacked length is 16 bits
        return tk7sim::EncodeSimBlock (model, tk7fuzz::SeedPreset (model, "").version, "Fuzz",
                                       std::vector<uint8_t> (data, data + std::min (size, (size_t) 0xFFFF)));
    std::vector<uint8_t> block (data, data + size);
    block.resize (tk7sim::SimPresetSize (model), 0);
    WriteU16 (block, kMagicOffset, kMagic);
    WriteU16 (block, kChecksumOffset, Checksum (block, block.size()));
    return block;
}
} // namespace

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const int choice = data[0];
    const uint8_t source = kModels[choice % kModelCount];
    const uint8_t target = kModels[(choice / kModelCount) % kModelCount];
    const bool whole = choice >= 2 * kModelCount * kModelCount;
    const auto block = BlockFrom (whole, source, data + 1, size - 1);

    juce::MemoryBlock dump;
    if (! BuildPresetDumpStream (dump, 0, 5, juce::MemoryBlock (block.data(), block.size()), source))
        return;
    static const auto folder = ScratchFolder().getChildFile ("translator");
    folder.createDirectory();
    {
        PresetTranslatorOstra translator (folder.getFullPathName());
        juce::MemoryBlock out;
        if (translator.LoadSysex (dump, source) && translator.Convert (target))
            (void) translator.BuildSysex (out);
        juce::Array<int32_t> references;
        (void) translator.ListReferences (references);
    }
    folder.getChildFile ("preset_translator.log").deleteFile();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    const auto record = SeedRecord;
    std::vector<juce::MemoryBlock> seeds;
    const int pairs[][2] = { { 1, 0 }, { 0, 1 }, { 2, 1 }, { 1, 2 } }; // indices into kModels
    for (const auto& pair : pairs)
    {
        const int model = kModels[pair[0]];
        auto p = SeedPreset (model, "Seed");
        p.grid[0] = 37;
        p.grid[1] = 46 | (1u << 16);
        p.grid[2] = 58 | (1u << 16);
        p.records = { record (2, 130, 4), record (35, 7, 1), record (58, 142, 4), record (200, 1525, 1) };
        const auto unpacked = tk7sim::SimUnpackedData (p);
        const uint8_t unpackedChoice = (uint8_t) (pair[0] + kModelCount * pair[1]);
        juce::MemoryBlock fromData (&unpackedChoice, 1);
        fromData.append (unpacked.data(), unpacked.size());
        seeds.push_back (fromData);
        const auto block = tk7sim::EncodeSimPreset (p);
        const uint8_t wholeChoice = (uint8_t) (unpackedChoice + 2 * kModelCount * kModelCount);
        juce::MemoryBlock fromBlock (&wholeChoice, 1);
        fromBlock.append (block.data(), block.size());
        seeds.push_back (fromBlock);
    }
    return seeds;
}
