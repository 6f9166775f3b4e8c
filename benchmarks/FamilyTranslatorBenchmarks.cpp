// The family preset translator on dense flagship presets (a full 6 × 14 grid,
// every block's record, the controllers and all 32 modifiers): a batch of 128
// loaded from their dumps, converted for the TK7 and built back into dumps,
// as a bank import does; and the packer and unpacker on their own.
#include "files/PackedPreset.h"
#include "files/PresetTranslatorOstra.h"
#include "link/PresetDump.h"
#include "sim/SimPackedPreset.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// The index seeds the generator and ends the name, so the same index gives the same preset on each
// call.
tk7sim::SimPreset densePreset (int index)
{
    std::mt19937 random ((uint32_t) index);
    tk7sim::SimPreset p;
    p.model = 16;
    p.version = 328;
    p.name = "Dense " + std::to_string (index);
    const uint16_t blocks[] = { 58, 62, 66, 70, 74, 78, 82, 86, 90, 94, 98, 102, 106, 110, 114, 118,
                                122, 46, 50, 54, 146, 150, 59, 63, 71, 79, 83, 87, 91, 95 };
    p.grid.assign (84, 0);
    // The 30 listed ids fill the first cells and 1024 fills the other 54, with cell % 7 stored
    // from bit 16 up. Cell 8 becomes 90 | (1 << 16) = 65626, cell 30 becomes 1024 | (2 << 16) =
    // 132096.
    for (size_t cell = 0; cell < p.grid.size(); ++cell)
        p.grid[cell] = (cell < std::size (blocks) ? blocks[cell] : 1024u) | ((uint32_t) (cell % 7) << 16);

    // Takes both counts from the translator itself, so a record's size agrees with what it expects
    // for model 16. About one value in three is drawn from 0 to 65534, the others from 0 to 63.
    // All records share one generator, so reordering the add calls changes their values.
    auto add = [&] (uint16_t id) {
        tk7sim::SimBlockRecord r;
        r.effectId = id;
        r.params = PresetTranslatorOstra::GetParamCountForModel (16, id);
        r.channels = PresetTranslatorOstra::GetChannelCountForModel (16, id);
        for (int v = 0; v < r.params * r.channels; ++v)
            r.values.push_back ((uint16_t) (random() % 3 == 0 ? random() % 65535 : random() % 64));
        p.records.push_back (std::move (r));
    };
    add (2);
    for (uint16_t modifier = 3; modifier <= 34; ++modifier)
        add (modifier);
    for (auto id : blocks)
        add (id);
    return p;
}

// Built on the first call and then kept, so fetching the batch ahead of a timed loop leaves the
// encoding out of the measurement.
const std::vector<juce::MemoryBlock>& denseDumps()
{
    static const std::vector<juce::MemoryBlock> dumps = [] {
        std::vector<juce::MemoryBlock> out;
        for (int i = 0; i < 128; ++i)
        {
            const auto block = tk7sim::EncodeSimPreset (densePreset (i));
            juce::MemoryBlock data (block.data(), block.size()), stream;
            // With i below 128 the first number stays 0 and the second equals i.
            BuildPresetDumpStream (stream, i / 128, i % 128, data, 16);
            out.push_back (std::move (stream));
        }
        return out;
    }();
    return dumps;
}

void ConvertDenseFlagshipPresets (benchmark::State& state)
{
    const auto& dumps = denseDumps();
    const auto folder = tk7bench::TempPath ("translator");
    folder.createDirectory();
    {
        // One translator serves all iterations, so its construction is not timed; the enclosing
        // scope destroys it before the folder is deleted.
        PresetTranslatorOstra translator (folder.getFullPathName());
        for (auto _ : state)
        {
            for (const auto& dump : dumps)
            {
                juce::MemoryBlock out;
                // The three steps pass their state through the translator, and || stops at the
                // first that fails.
                if (! translator.LoadSysex (dump, 16) || ! translator.Convert (17) || ! translator.BuildSysex (out))
                {
                    state.SkipWithError ("a preset did not convert");
                    break;
                }
                benchmark::DoNotOptimize (out.getData());
            }
        }
        // Counts presets, not batches: 3 iterations report 384 items.
        state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) dumps.size());
    }
    folder.deleteRecursively();
}
BENCHMARK (ConvertDenseFlagshipPresets)->Unit (benchmark::kMillisecond);

std::vector<uint8_t> denseData()
{
    // A fixed index gives the pack and unpack runs the same bytes.
    return tk7sim::SimUnpackedData (densePreset (7));
}

void PackPresetData (benchmark::State& state)
{
    const auto data = denseData();
    std::vector<uint8_t> block (32768);
    for (auto _ : state)
    {
        if (packedpreset::Pack (data, block) != packedpreset::PackResult::ok)
            state.SkipWithError ("did not pack");
        benchmark::DoNotOptimize (block.data());
    }
    // Throughput counts the unpacked bytes, not the 32768 of the block, so both directions can be
    // compared.
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) data.size());
}
BENCHMARK (PackPresetData);

void UnpackPresetData (benchmark::State& state)
{
    const auto data = denseData();
    std::vector<uint8_t> block (32768);
    // Packed once ahead of the loop, so only unpacking is timed.
    packedpreset::Pack (data, block);
    std::vector<uint8_t> out;
    for (auto _ : state)
    {
        if (packedpreset::Unpack (block, out) != packedpreset::PackResult::ok || out.size() != data.size())
            state.SkipWithError ("did not unpack");
        benchmark::DoNotOptimize (out.data());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) data.size());
}
BENCHMARK (UnpackPresetData);
} // namespace
