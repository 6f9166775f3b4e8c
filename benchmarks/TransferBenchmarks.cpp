// Classifying and reading preset bank files the size of the unit's full bank
// backup (512 presets), and smaller ones to show the cost grows with the size.
#include "link/PresetBankReader.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;

double SecondsSince (Clock::time_point from)
{
    return std::chrono::duration<double> (Clock::now() - from).count();
}

double Median (std::vector<double> v)
{
    std::nth_element (v.begin(), v.begin() + (std::ptrdiff_t) (v.size() / 2), v.end());
    return v[v.size() / 2];
}

/** How much more a read's time grows from 128 presets to `presets` than a
    copy's of the same bytes does: 1 when the read pays the larger file's
    cache misses as the copy does and no more. Measured in rounds, each timing
    the copy and the read at both sizes within a few hundredths of a second
    (a block of runs after one that warms the cache), so that both see the
    same machine; the median over the rounds. */
template <typename Read>
double GrowthOverCopy (int presets, Read& read)
{
    constexpr int rounds = 7, runsPerBlock = 5;
    const auto& small = bankFile (128);
    const auto& large = bankFile (presets);
    juce::HeapBlock<char> copy (large.getSize());
    auto block = [] (auto&& work) {
        work();
        std::vector<double> times;
        for (int i = 0; i < runsPerBlock; ++i)
        {
            const auto t0 = Clock::now();
            work();
            times.push_back (SecondsSince (t0));
        }
        return Median (times);
    };
    auto copyOf = [&] (const juce::MemoryBlock& file) {
        return [&] {
            std::memcpy (copy.get(), file.getData(), file.getSize());
            benchmark::DoNotOptimize (copy.get());
            benchmark::ClobberMemory();
        };
    };
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
    {
        const double copySmall = block (copyOf (small));
        const double readSmall = block ([&] { benchmark::DoNotOptimize (read (small)); });
        const double copyLarge = block (copyOf (large));
        const double readLarge = block ([&] { benchmark::DoNotOptimize (read (large)); });
        ratios.push_back ((readLarge / readSmall) / (copyLarge / copySmall));
    }
    return Median (ratios);
}

/** Times `read` on a bank file against a copy of the same bytes (into a buffer allocated
    once) measured just before, in the same process. Reports the read's rate, its share of
    the copy's rate (`copyShare`, from the medians) and, from 256 presets on, its median time
    over that of 128 presets in the same run (`timeVs128`, when 128 presets ran first) beside
    the copy's own (`copyTimeVs128`): a file of 128 presets stays in the cache between reads
    and one of 512 does not, which the copy pays as much as the read. The 128-preset figure
    is the median over its repetitions so far, so one disturbed repetition does not set the
    ratio of every later one. The two grow on different machines by different amounts, so
    `ratio_over_copy` sets them against each other in interleaved rounds (GrowthOverCopy). */
template <typename Read>
void TimeBankReadAgainstCopy (benchmark::State& state, const char* name, Read&& read)
{
    auto seconds = SecondsSince;
    auto median = Median;
    const int presets = (int) state.range (0);
    const auto& file = bankFile (presets);

    std::vector<double> copyTimes;
    {
        juce::HeapBlock<char> copy (file.getSize());
        const auto start = Clock::now();
        while (copyTimes.size() < 5 || (seconds (start) < 0.2 && copyTimes.size() < 1000))
        {
            const auto t0 = Clock::now();
            std::memcpy (copy.get(), file.getData(), file.getSize());
            benchmark::DoNotOptimize (copy.get());
            benchmark::ClobberMemory();
            copyTimes.push_back (seconds (t0));
        }
    }

    std::vector<double> readTimes;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        if (read (file) != presets)
            state.SkipWithError ("a preset did not read back");
        readTimes.push_back (seconds (t0));
        state.SetIterationTime (readTimes.back());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
    if (readTimes.empty())
        return;
    const double readMedian = median (readTimes);
    const double copyMedian = median (copyTimes);
    state.counters["copyShare"] = copyMedian / readMedian;

    struct AT_128
    {
        std::vector<double> reads, copies;
    };
    static std::map<std::string, AT_128> at128;
    if (presets == 128)
    {
        at128[name].reads.push_back (readMedian);
        at128[name].copies.push_back (copyMedian);
    }
    else if (auto found = at128.find (name); found != at128.end())
    {
        state.counters["timeVs128"] = readMedian / median (found->second.reads);
        state.counters["copyTimeVs128"] = copyMedian / median (found->second.copies);
    }
    if (presets > 128)
        state.counters["ratio_over_copy"] = GrowthOverCopy (presets, read); // target: at most 1.1
}

/** What an import did with a bank file: classify it, cut it into presets, read each one,
    three passes over the bytes. The presets are read in place into one record, whose data
    block is sized by the first header and reused, so the figure follows the work and not
    the heap. */
void ClassifyAndReadBankFile (benchmark::State& state)
{
    PRESET_DUMP dump;
    TimeBankReadAgainstCopy (state, "separate", [&] (const juce::MemoryBlock& file) {
        if (ClassifySysExFile (file.getData(), file.getSize()) != SysExFilePresetBank)
            return -1;
        int read = 0;
        SysExForEachPiece (file.getData(), file.getSize(), PresetHeaderFunction, modelId,
                           [&] (const juce::uint8* piece, size_t size) {
                               read += ParsePresetDumpStream (piece, size, dump) ? 1 : 0;
                           });
        benchmark::DoNotOptimize (read);
        return read;
    });
}

/** The same in one pass: classify, cut and read each preset as its messages are met. */
void ReadBankFileInOnePass (benchmark::State& state)
{
    PresetBankReader reader;
    TimeBankReadAgainstCopy (state, "one pass", [&] (const juce::MemoryBlock& file) {
        int read = 0;
        const int kind = reader.Read (file.getData(), file.getSize(),
                                      [&] (const BANK_PIECE&, bool whole, const PRESET_DUMP&) { read += whole ? 1 : 0; });
        benchmark::DoNotOptimize (read);
        return kind == SysExFilePresetBank ? read : -1;
    });
}

/** What the editor's import and the preset browser ask of the reader: classify the file and
    cut it at its preset headers in one pass, then walk the pieces that are presets. */
void ClassifyAndCutBankFileInOnePass (benchmark::State& state)
{
    PresetBankReader reader;
    TimeBankReadAgainstCopy (state, "cut in one pass", [&] (const juce::MemoryBlock& file) {
        const int kind = reader.Read (file.getData(), file.getSize());
        int presets = 0;
        for (const auto& piece : reader.GetPieces())
            presets += piece.size >= (size_t) kSysExHeaderSize && piece.data[5] == PresetHeaderFunction ? 1 : 0;
        benchmark::DoNotOptimize (presets);
        return kind == SysExFilePresetBank ? presets : -1;
    });
}

/** The baseline of the readers above: a plain copy of the same bytes into a buffer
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
BENCHMARK (ClassifyAndReadBankFile)->Arg (128)->Arg (256)->Arg (512)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (ReadBankFileInOnePass)->Arg (128)->Arg (256)->Arg (512)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (ClassifyAndCutBankFileInOnePass)->Arg (128)->Arg (256)->Arg (512)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (CopyBankFileBytes)->Arg (128)->Arg (256)->Arg (512)->Unit (benchmark::kMillisecond);
