// Classifying and reading preset bank files the size of the unit's full bank
// backup (512 presets), and smaller ones to show the cost grows with the size.
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

/** What an import does with a bank file: classify it, cut it into presets, read each one.
    The presets are read in place into one record, whose data block is sized by the first
    header and reused, so the figure follows the work and not the heap. */
void ClassifyAndReadBankFile (benchmark::State& state)
{
    const auto& file = bankFile ((int) state.range (0));
    PRESET_DUMP dump;
    for (auto _ : state)
    {
        if (ClassifySysExFile (file.getData(), file.getSize()) != SysExFilePresetBank)
            state.SkipWithError ("not classified as a preset bank");

        int read = 0;
        SysExForEachPiece (file.getData(), file.getSize(), PresetHeaderFunction, modelId,
                           [&] (const juce::uint8* piece, size_t size) {
                               read += ParsePresetDumpStream (piece, size, dump) ? 1 : 0;
                           });
        if (read != (int) state.range (0))
            state.SkipWithError ("a preset did not read back");
        benchmark::DoNotOptimize (read);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}

/** The baseline of the two above: a plain copy of the same bytes into a buffer
    allocated once, this machine's memory-copy rate for a block of that size. */
void CopyBankFileBytes (benchmark::State& state)
{
    const auto& file = bankFile ((int) state.range (0));
    juce::HeapBlock<char> copy (file.getSize());
    for (auto _ : state)
    {
        std::memcpy (copy.get(), file.getData(), file.getSize());
        benchmark::DoNotOptimize (copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}
} // namespace

BENCHMARK (ClassifyBankFile)->Arg (128)->Arg (256)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (ClassifyAndReadBankFile)->Arg (128)->Arg (256)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (CopyBankFileBytes)->Arg (128)->Arg (256)->Arg (512)->Unit (benchmark::kMillisecond);
