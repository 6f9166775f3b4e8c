#pragma once
// Impulse responses on their way into the unit: the item that holds one, and
// the converter that loads items from the unit's IR SysEx forms, WAV files
// and raw .ir files and turns them into device IR blocks (normal, Finepoint
// or Longform; trimmed or made minimum phase).
//
// Each user owns its converter and uses it on one thread; its tables, working
// arrays and FFT instance are built once and reused.
//
//   IrConverter converter;
//   IR_ITEM item;
//   converter.LoadWavFile (file, &item);
//   item.sourceKind = IrSourceWavFile;
//   item.channelChoice = 1;
//   juce::MemoryBlock block;
//   if (item.status == 1 && converter.ConvertIr (&item, IrProcessMinimumPhase, IrOutputFinepoint, block))
//       ... block holds one 8192-byte device IR block ...
#include "media/FFT.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

enum IR_SOURCE_KIND : int32_t
{
    IrSourceSysex = 1,
    IrSourceRawFile = 2,
    IrSourceWavFile = 3
};

/** Why an item is not loaded. */
enum IR_ITEM_ERROR : int32_t
{
    IrErrorFinepoint = 4,   ///< a Finepoint block: kept as raw SysEx and passed on unchanged
    IrErrorNotIrSysex = 5,
    IrErrorChannelCount = 6, ///< a WAV file with other than 1 or 2 channels
    IrErrorUnreadable = 7    ///< the file cannot be read or is not a WAV file
};

enum IR_PROCESSING : int
{
    IrProcessNone = 1,
    IrProcessAutoTrim = 2,
    IrProcessMinimumPhase = 3
};

enum IR_OUTPUT_FORMAT : int
{
    IrOutputNormal = 1,
    IrOutputFinepoint = 2,
    IrOutputLongform = 3
};

/** One impulse response: where it came from, its samples (doubles at 48 kHz)
    and how loading went. */
struct IR_ITEM
{
    juce::String sourcePath;
    juce::String name;
    int32_t sourceKind = 0;
    uint8_t status = 0;         ///< 1 loaded and ready to convert
    int32_t errorCode = 0;      ///< IR_ITEM_ERROR, or the caller's own
    uint8_t loadedFromFile = 0;
    uint8_t skipProcessing = 0; ///< neither trimmed nor made minimum phase
    uint8_t callerFlag = 0;
    uint8_t stereo = 0;
    uint8_t floatForm = 0;      ///< the source was the unit's float form
    int32_t channelChoice = 1;  ///< 1 the first samples, any other value the second
    int32_t length = 0;         ///< 65536 marks a Longform IR for SysEx and raw sources
    int32_t frameCount = 0;     ///< of the WAV file, at its own rate
    int32_t channelCount = 0;
    juce::MemoryBlock firstSamples;  ///< doubles
    juce::MemoryBlock secondSamples; ///< doubles, right channel of a stereo WAV
    juce::MemoryBlock rawSysex;      ///< the whole source of a Finepoint item

    void Reset();

    static size_t SampleCount (const juce::MemoryBlock& samples) noexcept { return samples.getSize() / sizeof (double); }
    static const double* Samples (const juce::MemoryBlock& samples) noexcept
    {
        return static_cast<const double*> (samples.getData());
    }
};

/** Reads a raw .ir file: its name (set even when a later check fails), its
    sample count (likewise), the skip-processing flag and the deciphered
    samples. True when the samples were read. */
bool LoadIrFile (const juce::MemoryBlock& data, juce::MemoryBlock& samples, int32_t& count, uint8_t& skipProcessing,
                 juce::String& name);

/** The channel count (1 or 2) of a WAV file the converter can read: its
    chunk table is checked as the converter checks it before the framework's
    reader sees the file. 0 for any other file, more channels included. */
int ReadableWavChannels (const juce::File& file);

/** Windowed-sinc resampling to 48 kHz: x = 1 - source rate / 48000; the read
    position advances by 1 - x per output sample. `table` is 2048 phases of 64
    taps. */
void ResampleTo48k (const double* input, int inputCount, double* output, int outputCount, const double* table,
                    double x);

class IrConverter
{
public:
    IrConverter();
    ~IrConverter();

    /** Deletes every item of the list. */
    void ClearItems();

    /** Fills the item from a classic, banked or float-form stream. */
    void LoadSysexIr (const juce::MemoryBlock& sysex, IR_ITEM* item);

    /** Fills the item from a WAV file, resampled to 48 kHz. */
    void LoadWavFile (const juce::File& file, IR_ITEM* item);

    /** Appends the item as a device IR block to `out` (not cleared first) and
        keeps it as the current block. False for a missing item, one not loaded
        that is not a Finepoint pass-through, or a pass-through that does not join. */
    bool ConvertIr (IR_ITEM* item, int processing, int format, juce::MemoryBlock& out);

    /** The block the last load joined or the last conversion wrote. */
    const juce::MemoryBlock& GetCurrentBlock() const noexcept { return currentBlock; }

    // Users' own bookkeeping of a list of files; the converter leaves it alone.
    juce::StringArray sourcePaths;
    int queuedCount = 0;
    int handledCount = 0;
    juce::OwnedArray<IR_ITEM> items;

    static constexpr int fftOrder = 14;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int resamplePhases = 2048;
    static constexpr int resampleTaps = 64;
    static constexpr int tailFilterTaps = 1025;

    /** The resampler's windowed-sinc table (resamplePhases rows of resampleTaps), shared by every converter. */
    static const double* GetResampleTable() noexcept;
    const double* GetFadeWindow() const noexcept { return fade; }
    /** The Finepoint tail's low-pass filter: 1025 taps summing to 1. */
    const double* GetTailFilter() const noexcept { return tailFilter.data(); }

private:
    void Fade (int end);
    void Normalise (size_t count);
    void AutoTrim();
    void MinimumPhase();
    void FinepointTail();
    void WriteBlock (const juce::String& name, int format);

    juce::MemoryBlock currentBlock;
    double fade[64];
    std::unique_ptr<ORN::dsp::FFT::Instance> fft;

    std::vector<double> work;
    std::vector<double> complexA, complexB, complexC; // 2 * fftSize each
    std::vector<double> head, residual, tailFilter;
};
