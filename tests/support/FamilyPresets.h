#pragma once
// Presets of the family's models 16 to 21 made with the simulated unit's own
// encoder, loaded into a translator through their SysEx dump.
#include "link/PresetDump.h"
#include "model/PresetTranslator.h"
#include "sim/SimPackedPreset.h"

#include <gtest/gtest.h>

namespace tk7test
{
/** A cell word: effect id and input connections. */
inline uint32_t Cell (uint32_t id, uint32_t connections = 0) { return id | (connections << 16); }

/** A record with every value of channel k, parameter j set to base + 100 k + j. */
inline tk7sim::SimBlockRecord Record (uint16_t id, int params, int channels, uint16_t base = 1000)
{
    tk7sim::SimBlockRecord r;
    r.effectId = id;
    for (size_t w = 0; w < r.header.size(); ++w)
        r.header[w] = (uint16_t) (id * 7 + w);
    r.params = params;
    r.channels = channels;
    for (int k = 0; k < channels; ++k)
        for (int j = 0; j < params; ++j)
            r.values.push_back ((uint16_t) (base + 100 * k + j));
    return r;
}

/** An empty preset of a model of 16 to 18, with its full-size grid. */
inline tk7sim::SimPreset FamilyPreset (int model, const std::string& name, uint16_t version)
{
    tk7sim::SimPreset p;
    p.model = model;
    p.version = version;
    p.name = name;
    p.presetWord = 0x12345678;
    for (size_t i = 0; i < p.area.size(); ++i)
        p.area[i] = (uint8_t) (i ^ 0x5A);
    p.grid.assign ((size_t) (tk7sim::SimGridRows (model) * tk7sim::SimGridColumns (model)), 0);
    return p;
}

/** The preset dump of a stored block. */
inline juce::MemoryBlock DumpOf (const std::vector<uint8_t>& block, int model, int bank = 0, int slot = 5)
{
    juce::MemoryBlock data (block.data(), block.size());
    juce::MemoryBlock stream;
    EXPECT_TRUE (BuildPresetDumpStream (stream, bank, slot, data, model));
    return stream;
}

inline bool Load (PresetTranslator& t, const std::vector<uint8_t>& block, int model)
{
    return t.LoadSysex (DumpOf (block, model), (uint8_t) model);
}

inline std::vector<uint8_t> BytesOf (const juce::MemoryBlock& b)
{
    auto* p = static_cast<const uint8_t*> (b.getData());
    return { p, p + b.getSize() };
}

/** Sets the checksum of a block after a test changed it. */
inline void Reseal (std::vector<uint8_t>& block)
{
    const auto c = tk7sim::SimPresetChecksum (block);
    block[4] = (uint8_t) c;
    block[5] = (uint8_t) (c >> 8);
}
} // namespace tk7test
