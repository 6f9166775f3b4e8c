// Classifying and reading preset bank files the size of the unit's full bank
// backup (512 presets), and smaller ones to show the cost grows with the size.
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
constexpr int modelId = 0x11;
constexpr int wordsPerPreset = 8192; // the largest preset a 10-message dump carries

/** A bank file of `presets` full-size dumps, built once per size. */
const juce::MemoryBlock& bankFile (int presets)
{
    static std::map<int, juce::MemoryBlock> files;
    auto& file = files[presets];
    if (file.getSize() == 0)
    {
        juce::Random random (presets);
        juce::MemoryBlock data ((size_t) wordsPerPreset * 2);
        for (int p = 0; p < presets; ++p)
        {
            random.fillBitsRandomly (data.getData(), data.getSize());
            BuildPresetDumpStream (file, p / 128, p % 128, data, modelId);
        }
    }
    return file;
}

void ClassifyBankFile (benchmark::State& state)
{
    const auto& file = bankFile ((int) state.range (0));
    for (auto _ : state)
    {
        const int kind = ClassifySysExFile (file.getData(), file.getSize());
        if (kind != SysExFilePresetBank)
            state.SkipWithError ("not classified as a preset bank");
        benchmark::DoNotOptimize (kind);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}

/** What an import does with a bank file: classify it, cut it into presets, read each one. */
void ClassifyAndReadBankFile (benchmark::State& state)
{
    const auto& file = bankFile ((int) state.range (0));
    for (auto _ : state)
    {
        if (ClassifySysExFile (file.getData(), file.getSize()) != SysExFilePresetBank)
            state.SkipWithError ("not classified as a preset bank");

        juce::OwnedArray<juce::MemoryBlock> presets;
        SysExSplitMessages (file.getData(), file.getSize(), PresetHeaderFunction, modelId, presets);
        int read = 0;
        for (auto* piece : presets)
        {
            PRESET_DUMP dump;
            read += ParsePresetDumpStream (piece->getData(), piece->getSize(), dump) ? 1 : 0;
        }
        if (read != (int) state.range (0))
            state.SkipWithError ("a preset did not read back");
        benchmark::DoNotOptimize (read);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}
} // namespace

BENCHMARK (ClassifyBankFile)->Arg (128)->Arg (256)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (ClassifyAndReadBankFile)->Arg (128)->Arg (256)->Arg (512)->Unit (benchmark::kMillisecond);
