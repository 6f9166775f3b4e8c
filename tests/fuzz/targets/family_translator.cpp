// The family translator (models 16 to 21) on a preset dump of any of its
// models converted to any other (the first byte chooses both).
#include "../FamilySeeds.h"
#include "../FuzzSupport.h"

#include "files/PresetTranslatorOstra.h"
#include "link/PresetDump.h"
#include "sim/SimPackedPreset.h"

namespace
{
// The order is part of the input format: inputs hold indices into this table, so moving or adding
// a model changes what every saved input means.
const uint8_t kModels[] = { 16, 17, 18, 20, 21 };
}

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const uint8_t source = kModels[data[0] % 5];
    // A first byte of 7 gives index 2 (model 18) as the source and index 1 (model 17) as the
    // target. There are 25 pairs, after which they repeat: 32 chooses the same two models as 7.
    const uint8_t target = kModels[(data[0] / 5) % 5];

    static const auto folder = ScratchFolder().getChildFile ("translator");
    folder.createDirectory();
    {
        // The inner block destroys the translator before its log file is deleted below.
        PresetTranslatorOstra translator (folder.getFullPathName());
        juce::MemoryBlock out;
        if (translator.LoadSysex (juce::MemoryBlock (data + 1, size - 1), source) && translator.Convert (target))
            (void) translator.BuildSysex (out);
        // References are listed even when the load or the conversion failed, so the listing must
        // also cope with a translator that holds no preset.
        juce::Array<int32_t> references;
        (void) translator.ListReferences (references);
    }
    // The log grows with every run otherwise.
    folder.getChildFile ("preset_translator.log").deleteFile();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    const auto record = SeedRecord;
    auto seed = [] (const std::vector<uint8_t>& block, int sourceIndex, int targetIndex, int model)
    {
        juce::MemoryBlock dump;
        // Inverse of the choice made in Run, and valid only while both use the same table length.
        const uint8_t first = (uint8_t) (sourceIndex + 5 * targetIndex);
        juce::MemoryBlock seedBytes (&first, 1);
        // If the dump cannot be built, the seed is the choice byte alone, and Run then loads an
        // empty block.
        if (BuildPresetDumpStream (dump, 0, 5, juce::MemoryBlock (block.data(), block.size()), model))
            seedBytes.append (dump.getData(), dump.getSize());
        return seedBytes;
    };

    std::vector<juce::MemoryBlock> seeds;
    const int pairs[][2] = { { 1, 0 }, { 0, 1 }, { 2, 1 }, { 1, 2 } }; // indices into kModels
    for (const auto& pair : pairs)
    {
        const int model = kModels[pair[0]];
        auto p = SeedPreset (model, "Seed");
        p.grid[0] = 37;
        p.grid[1] = 46 | (1u << 16);
        p.grid[2] = 58 | (1u << 16);
        p.grid[3] = 1030 | (1u << 16);
        p.records = { record (2, 130, 4), record (35, 7, 1), record (36, 2, 1), record (58, 142, 4),
                      record (80, 32, 4), record (199, 10, 1), record (200, 1525, 1) };
        seeds.push_back (seed (tk7sim::EncodeSimPreset (p), pair[0], pair[1], model));
    }
    std::vector<uint8_t> small (400);
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = (uint8_t) (i * 13);
    small[0] = 206; // a slot record for the reference listing
    // Indices 3 and 4 give a first byte of 3 + 5 * 4 = 23, which Run reads back as model 20 to
    // model 21. The model passed last must match the source index.
    seeds.push_back (seed (tk7sim::EncodeSimBlock (20, kSmallModelSeedVersion, "Small", small), 3, 4, 20));
    return seeds;
}
