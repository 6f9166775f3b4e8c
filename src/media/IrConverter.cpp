#include "media/IrConverter.h"

#include "media/CipherKeys.h"
#include "media/IrSysex.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kPi = juce::MathConstants<double>::pi;
constexpr int kWavFrames = 65536;
constexpr int kRawHeaderBytes = 176;
/** Power floor of the minimum-phase step: a silent bin stays finite. */
constexpr double kPowerFloor = 1.0e-30;

uint32_t ReadWord (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

void WriteWord (uint8_t* p, uint32_t w) noexcept
{
    p[0] = (uint8_t) w;
    p[1] = (uint8_t) (w >> 8);
    p[2] = (uint8_t) (w >> 16);
    p[3] = (uint8_t) (w >> 24);
}

float FloatOf (uint32_t w) noexcept
{
    float f;
    std::memcpy (&f, &w, 4);
    return f;
}

uint32_t BitsOf (float f) noexcept
{
    uint32_t w;
    std::memcpy (&w, &f, 4);
    return w;
}

void SetSamples (juce::MemoryBlock& block, const double* samples, size_t count, size_t atLeast = 0)
{
    block.setSize (juce::jmax (count, atLeast) * sizeof (double), true);
    if (count > 0)
        std::memcpy (block.getData(), samples, count * sizeof (double));
}

enum class WavLayout
{
    usable,
    unreadable,
    channelCount
};

/** The framework's WAV reader trusts the chunk table: it allocates what a
    metadata chunk declares and makes a channel layout of any count. The table
    is walked first, as that reader walks it: every chunk but the samples lies
    inside the file (the samples may be cut short, and are then read as far as
    they go) and every format chunk names one or two channels. */
WavLayout CheckWavLayout (juce::InputStream& in)
{
    const auto id = [&] (const char* name) {
        char got[4] = {};
        return in.read (got, 4) == 4 && std::memcmp (got, name, 4) == 0;
    };
    const int64_t total = in.getTotalLength();
    const bool riff = id ("RIFF");
    if (! riff)
    {
        in.setPosition (0);
        if (! id ("RF64"))
            return WavLayout::unreadable;
    }
    const int64_t declared = (int64_t) (uint32_t) in.readInt() + 8;
    if (! id ("WAVE"))
        return WavLayout::unreadable;

    const int64_t end = riff ? juce::jmin (declared, total) : total;
    int64_t position = 12;
    while (position + 8 <= end)
    {
        in.setPosition (position);
        char chunk[4] = {};
        in.read (chunk, 4);
        const int64_t length = (uint32_t) in.readInt();
        position += 8;
        const bool samples = std::memcmp (chunk, "data", 4) == 0;
        if (! samples && length > total - position)
            return WavLayout::unreadable;
        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (length < 4)
                return WavLayout::unreadable;
            in.skipNextBytes (2);
            const int channels = (uint16_t) in.readShort();
            if (channels == 0)
                return WavLayout::unreadable;
            if (channels > 2)
                return WavLayout::channelCount;
        }
        position += length + (length & 1);
    }
    return WavLayout::usable;
}

/** The framework's reader of the file, opened only once its chunk table
    passed the check; null otherwise, with the check's verdict. */
std::unique_ptr<juce::AudioFormatReader> OpenCheckedWav (const juce::File& file, WavLayout& layout)
{
    layout = WavLayout::unreadable;
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;
    layout = CheckWavLayout (*stream);
    if (layout != WavLayout::usable || ! stream->setPosition (0))
        return nullptr;
    return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (stream.release(), true));
}

/** The modified Bessel function of the first kind, order 0, by its series. */
double BesselI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 500; ++k)
    {
        term *= q / ((double) k * (double) k);
        sum += term;
        if (term < sum * 1.0e-17)
            break;
    }
    return sum;
}

double Sinc (double x) noexcept
{
    return x == 0.0 ? 1.0 : std::sin (kPi * x) / (kPi * x);
}
} // namespace

//==============================================================================
int ReadableWavChannels (const juce::File& file)
{
    WavLayout layout;
    const auto reader = OpenCheckedWav (file, layout);
    const int channels = reader != nullptr ? (int) reader->numChannels : 0;
    return channels == 1 || channels == 2 ? channels : 0;
}

//==============================================================================
void IR_ITEM::Reset()
{
    status = 0;
    sourceKind = 0;
    channelCount = 0;
    length = 0;
    frameCount = 0;
    errorCode = 0;
    loadedFromFile = skipProcessing = callerFlag = stereo = 0;
    floatForm = 0;
    sourcePath.clear();
    name.clear();
    channelChoice = 1;
    rawSysex.reset();
    firstSamples.reset();
    secondSamples.reset();
}

//==============================================================================
bool LoadIrFile (const juce::MemoryBlock& data, juce::MemoryBlock& samples, int32_t& count, uint8_t& skipProcessing,
                 juce::String& name)
{
    const size_t size = data.getSize();
    if (size < 68)
        return false;
    const auto* p = static_cast<const uint8_t*> (data.getData());

    juce::String fileName;
    for (int i = 0; i < 64 && p[i] != 0; ++i)
        fileName += juce::String::charToString ((juce::juce_wchar) p[i]);
    name = fileName.trimEnd();
    count = (int32_t) ReadWord (p + 64);

    if (size < 116)
        return false;
    skipProcessing = p[112] & 1;

    // The samples must lie within the file: never trust the count alone.
    if (size < 180 || count <= 0 || (int64_t) count > (int64_t) (size / 4) - 44)
        return false;

    std::vector<uint32_t> words ((size_t) count);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = ReadWord (p + kRawHeaderBytes + 4 * i);
    // An odd last word stays as it is in the file.
    XteaDecipherStepped (words.data(), words.size() / 2, GetIrCipherKeys().rawIrFile);

    samples.setSize (words.size() * sizeof (double), false);
    auto* out = static_cast<double*> (samples.getData());
    for (size_t i = 0; i < words.size(); ++i)
        out[i] = FloatOf (words[i]);
    return true;
}

void ResampleTo48k (const double* input, int inputCount, double* output, int outputCount, const double* table,
                    double x)
{
    if (input == nullptr || output == nullptr || table == nullptr)
        return;
    const double advance = 1.0 - x;
    double p = 0.0;
    for (int i = 0; i < outputCount; ++i, p += advance)
    {
        const double whole = std::floor (p);
        const int a = (int) ((p - whole) * 2048.0);
        int j = (int) whole - (a == 0 ? 1 : 0);
        j = juce::jmin (j, inputCount - 33);
        const int phase = a == 0 ? 0 : 2048 - a;
        const int t0 = juce::jmax (31 - j, 0);
        const double* taps = table + (size_t) phase * 64;
        double sum = 0.0;
        for (int t = t0; t < 64; ++t)
            sum += taps[t] * input[j - 31 + t];
        output[i] = sum;
    }
}

const double* IrConverter::GetResampleTable() noexcept
{
    // The same for every converter, and some 400,000 sines and cosines: made
    // once, when a converter first resamples, and not by every window that
    // keeps a converter ready at start-up.
    static const std::vector<double> table = [] {
        std::vector<double> t ((size_t) resamplePhases * resampleTaps);
        for (int k = 0; k < resamplePhases; ++k)
        {
            double* row = t.data() + (size_t) k * resampleTaps;
            double sum = 0.0;
            for (int l = 0; l < resampleTaps; ++l)
            {
                const double x = l + k / 2048.0;
                const double s = 0.8 * (32.0 - x) + 1.0e-18;
                const double sinc = s == 0.0 ? 1.0 : std::sin (kPi * s) / (kPi * s);
                const double window = 0.41999998688697815 - 0.5 * std::cos (2.0 * kPi * x / 64.0)
                                    + 0.07999999821186066 * std::cos (4.0 * kPi * x / 64.0);
                row[l] = sinc * window;
                sum += row[l];
            }
            for (int l = 0; l < resampleTaps; ++l)
                row[l] /= sum;
        }
        return t;
    }();
    return table.data();
}

//==============================================================================
IrConverter::IrConverter()
    : fft (ORN::dsp::FFT::Engine::CreateBestInstance (fftOrder)),
      work ((size_t) kWavFrames, 0.0),
      complexA (2 * (size_t) fftSize, 0.0),
      complexB (2 * (size_t) fftSize, 0.0),
      complexC (2 * (size_t) fftSize, 0.0),
      head ((size_t) fftSize, 0.0),
      residual ((size_t) fftSize + 1024, 0.0),
      tailFilter ((size_t) tailFilterTaps, 0.0)
{
    for (int k = 0; k < 64; ++k)
        fade[k] = 0.5 + 0.5 * std::cos (kPi * k / 64.0);

    // The Finepoint tail's low-pass: a Kaiser-windowed sinc (beta 13), centre at tap 512.
    const double i0Beta = BesselI0 (13.0);
    double sum = 0.0;
    for (int n = 0; n < tailFilterTaps; ++n)
    {
        const double r = (n - 512) / 512.0;
        const double w = BesselI0 (13.0 * std::sqrt (juce::jmax (0.0, 1.0 - r * r))) / i0Beta;
        tailFilter[(size_t) n] = (7.0 / 60.0) * Sinc ((7.0 / 60.0) * (n - 512)) * w;
        sum += tailFilter[(size_t) n];
    }
    for (auto& g : tailFilter)
        g /= sum;
}

IrConverter::~IrConverter()
{
    ClearItems();
    sourcePaths.clear();
}

void IrConverter::ClearItems()
{
    items.clear (true);
    items.minimiseStorageOverheads();
}

//==============================================================================
void IrConverter::LoadSysexIr (const juce::MemoryBlock& sysex, IR_ITEM* item)
{
    if (item == nullptr)
        return;
    const auto* p = static_cast<const uint8_t*> (sysex.getData());
    const size_t size = sysex.getSize();
    if (size < 6 || p[0] != 0xF0 || p[1] != 0x00 || p[2] != 0x01 || p[3] != 0x74)
    {
        item->status = 0;
        item->errorCode = IrErrorNotIrSysex;
        return;
    }

    bool joined = false, floatForm = false;
    switch (p[5])
    {
        case 0x7A:
            item->length = 2040;
            joined = ParseIrSysex (p, size, currentBlock);
            break;
        case 0x67:
            item->floatForm = 1;
            item->length = 2040;
            floatForm = true;
            joined = ParseFloatIrSysex (p, size, currentBlock);
            break;
        case 0x5A:
        {
            // Every block of the flagship travels banked from firmware 22 on:
            // only the header's word count tells a Longform one.
            bool isLong = false;
            IsLongIrData (p, size, isLong);
            item->length = isLong ? 65536 : 2040;
            joined = ParseIrSysex (p, size, currentBlock);
            break;
        }
        default:
            item->status = 0;
            item->errorCode = IrErrorNotIrSysex;
            return;
    }
    if (! joined)
        return;

    const auto* block = static_cast<const uint8_t*> (currentBlock.getData());
    const size_t bytes = currentBlock.getSize();

    // The float form has no header: its word 7 is a sample, not a format byte.
    if (! floatForm && block[31] == kIrFormatFinepoint)
    {
        item->status = 0;
        item->errorCode = IrErrorFinepoint;
        item->rawSysex = sysex;
        return;
    }

    if (floatForm)
    {
        std::vector<double> samples (kFloatIrWords);
        for (size_t i = 0; i < kFloatIrWords; ++i)
            samples[i] = FloatOf (ReadWord (block + 4 * i));
        SetSamples (item->firstSamples, samples.data(), samples.size());
        item->name.clear();
    }
    else
    {
        if (bytes == 0)
            return;
        const size_t words = bytes / 4;
        std::vector<double> samples (words, 0.0);
        if (bytes >= 36)
        {
            const bool isFloat = (block[31] & kIrFormatFloatBit) != 0;
            for (size_t i = 0; i + 8 < words; ++i)
            {
                const auto w = ReadWord (block + 4 * (i + 8));
                samples[i] = isFloat ? (double) FloatOf (w) : (double) (int32_t) w * (1.0 / 2147483648.0);
            }
        }
        SetSamples (item->firstSamples, samples.data(), samples.size());
        GetIrHeaderName (block, bytes, item->name);
    }
    item->channelCount = 1;
    item->status = 1;
}

void IrConverter::LoadWavFile (const juce::File& file, IR_ITEM* item)
{
    if (item == nullptr)
        return;
    item->status = 1;

    const auto finish = [&] {
        item->name = file.getFileNameWithoutExtension();
        item->loadedFromFile = 1;
    };

    const auto refuse = [&] (int32_t error) {
        item->status = 0;
        item->errorCode = error;
        finish();
    };

    WavLayout layout;
    auto reader = OpenCheckedWav (file, layout);
    if (layout == WavLayout::channelCount)
        return refuse (IrErrorChannelCount);
    if (reader == nullptr)
        return refuse (IrErrorUnreadable);

    const int channels = (int) reader->numChannels;
    if (channels != 1 && channels != 2)
        return refuse (IrErrorChannelCount);

    item->frameCount = (int32_t) juce::jlimit ((juce::int64) 0, (juce::int64) INT32_MAX, reader->lengthInSamples);
    item->stereo = channels == 2 ? 1 : 0;
    if (channels == 2)
        item->channelChoice = 3;
    item->channelCount = channels;
    item->length = kWavFrames;

    juce::AudioBuffer<float> buffer (channels, kWavFrames);
    buffer.clear();
    reader->read (&buffer, 0, kWavFrames, 0, true, channels == 2);

    const double rate = reader->sampleRate;
    std::vector<double> in ((size_t) kWavFrames), out ((size_t) kWavFrames);
    for (int c = 0; c < channels; ++c)
    {
        const float* src = buffer.getReadPointer (c);
        for (int i = 0; i < kWavFrames; ++i)
            in[(size_t) i] = src[i];

        const double* result = in.data();
        if (rate != 48000.0 && rate > 0.0)
        {
            const double x = 1.0 - rate / 48000.0;
            const int produced = rate < 48000.0 ? kWavFrames
                                                : (int) juce::jmin ((double) kWavFrames, 48000.0 / rate * kWavFrames);
            std::fill (out.begin(), out.end(), 0.0);
            ResampleTo48k (in.data(), kWavFrames, out.data(), produced, GetResampleTable(), x);
            result = out.data();
        }
        SetSamples (c == 0 ? item->firstSamples : item->secondSamples, result, (size_t) kWavFrames);
    }
    finish();
}

//==============================================================================
void IrConverter::Fade (int end)
{
    // A source shorter than the fade is faded from its first sample.
    for (int i = juce::jmax (0, end - 64); i < end; ++i)
        work[(size_t) i] *= fade[i - (end - 64)];
    for (int i = juce::jmax (0, end); i < fftSize; ++i)
        work[(size_t) i] = 0.0;
}

void IrConverter::Normalise (size_t count)
{
    double energy = 0.0;
    for (size_t i = 0; i < count; ++i)
        energy += work[i] * work[i];
    // Silence stays silence: there is nothing to scale.
    if (energy <= 0.0)
        return;
    const double scale = 1.0 / std::sqrt (energy);
    for (size_t i = 0; i < count; ++i)
        work[i] *= scale;
}

void IrConverter::AutoTrim()
{
    double peak = 0.0;
    int t = 0;
    for (int i = 0; i < fftSize; ++i)
        if (std::abs (work[(size_t) i]) > peak)
        {
            peak = std::abs (work[(size_t) i]);
            t = i;
        }
    if (t < 2)
        return;

    const double h = 0.01 * peak;
    if (std::abs (work[0]) > h)
        return;
    int c = 0;
    double best = h - std::abs (work[0]);
    for (int i = 1; i < t; ++i)
    {
        const double a = std::abs (work[(size_t) i]);
        if (a <= h && h - a < best)
        {
            best = h - a;
            c = i;
        }
    }
    if (c <= 0)
        return;
    std::move (work.begin() + c, work.end(), work.begin());
    std::fill (work.end() - c, work.end(), 0.0);
}

void IrConverter::MinimumPhase()
{
    if (fft == nullptr)
        return;
    const size_t n = (size_t) fftSize;
    std::fill (complexA.begin(), complexA.end(), 0.0);
    std::fill (complexB.begin(), complexB.end(), 0.0);
    std::fill (complexC.begin(), complexC.end(), 0.0);

    double peak = 0.0;
    size_t peakIndex = 0;
    for (size_t i = 0; i < n; ++i)
        if (std::abs (work[i]) > peak)
        {
            peak = std::abs (work[i]);
            peakIndex = i;
        }
    size_t onset = peakIndex;
    for (size_t i = 0; i < peakIndex; ++i)
        if (std::abs (work[i]) > 0.001 * peak)
        {
            onset = i;
            break;
        }

    // Start two samples before the onset, moving the IR by at most 1023 samples.
    const size_t w = onset < 3 ? 2 : juce::jmin (onset, (size_t) 1025);
    for (size_t k = 0; k + w - 2 < n; ++k)
        complexA[2 * k] = work[w - 2 + k];

    fft->transform (complexA.data(), complexB.data(), false);
    for (size_t k = 0; k < n; ++k)
    {
        const double re = complexB[2 * k], im = complexB[2 * k + 1];
        const double decibels = 10.0 * std::log10 (juce::jmax (re * re + im * im, kPowerFloor));
        complexB[2 * k] = decibels * 0.11512779184895233; // dB to the natural log of the magnitude
        complexB[2 * k + 1] = 0.0;
    }
    fft->transform (complexB.data(), complexC.data(), true); // the real cepstrum

    for (size_t k = 1; k < n / 2; ++k)
        complexC[2 * k] *= 2.0;
    for (size_t k = n / 2 + 1; k < n; ++k)
        complexC[2 * k] = 0.0;

    fft->transform (complexC.data(), complexB.data(), false);
    for (size_t k = 0; k < n; ++k)
    {
        const double magnitude = std::exp (complexB[2 * k]), angle = complexB[2 * k + 1];
        complexB[2 * k] = magnitude * std::cos (angle);
        complexB[2 * k + 1] = magnitude * std::sin (angle);
    }
    fft->transform (complexB.data(), complexC.data(), true);
    for (size_t k = 0; k < n; ++k)
        work[k] = complexC[2 * k];
}

void IrConverter::FinepointTail()
{
    for (int k = 0; k < 64; ++k)
        work[(size_t) (8128 + k)] *= fade[k];
    std::fill (work.begin() + 8192, work.begin() + fftSize, 0.0);

    std::fill (head.begin(), head.end(), 0.0);
    std::copy (work.begin(), work.begin() + 1024, head.begin());
    for (int k = 0; k < 64; ++k)
        head[(size_t) (960 + k)] *= fade[k];

    std::fill (residual.begin(), residual.end(), 0.0);
    for (int i = 0; i < fftSize; ++i)
        residual[(size_t) i] = work[(size_t) i] - head[(size_t) i];

    // Only the outputs kept after decimation are computed: aligned[8m] for
    // m = 8..1023 is filtered[8m + 512], and the residual is zero below 960.
    double tail[1016];
    for (int k = 0; k < 1016; ++k)
    {
        const int m = 8 * (k + 8) + 512;
        const int first = juce::jmax (960, m - (tailFilterTaps - 1));
        double sum = 0.0;
        for (int i = first; i <= m; ++i)
            sum += residual[(size_t) i] * tailFilter[(size_t) (m - i)];
        tail[k] = sum;
    }

    std::fill (work.begin() + 1024, work.begin() + fftSize, 0.0);
    for (int k = 0; k < 1016; ++k)
        work[(size_t) (1024 + k)] = tail[k];
}

void IrConverter::WriteBlock (const juce::String& name, int format)
{
    const bool longform = format == IrOutputLongform;
    const size_t words = longform ? kLongIrBlockWords : kIrBlockWords;
    currentBlock.setSize (words * 4, false);
    currentBlock.fillWith (0);
    auto* p = static_cast<uint8_t*> (currentBlock.getData());

    SetIrHeaderName (p, currentBlock.getSize(), name);
    p[31] = longform ? kIrFormatLongform : format == IrOutputFinepoint ? kIrFormatFinepoint : kIrFormatNormal;
    for (size_t i = 0; i + 8 < words; ++i)
        WriteWord (p + 4 * (i + 8), BitsOf ((float) work[i]));

    if (format == IrOutputFinepoint)
    {
        std::vector<uint32_t> payload (kIrBlockWords - 8);
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = ReadWord (p + 4 * (i + 8));
        XteaEncipherStepped (payload.data(), payload.size() / 2, GetIrCipherKeys().finepoint);
        for (size_t i = 0; i < payload.size(); ++i)
            WriteWord (p + 4 * (i + 8), payload[i]);
    }
}

bool IrConverter::ConvertIr (IR_ITEM* item, int processing, int format, juce::MemoryBlock& out)
{
    if (item == nullptr)
        return false;

    if (item->status == 0)
    {
        const auto& raw = item->rawSysex;
        const auto* p = static_cast<const uint8_t*> (raw.getData());
        if (item->errorCode != IrErrorFinepoint || raw.getSize() < 6 || p[0] != 0xF0 || p[1] != 0x00 || p[2] != 0x01
            || p[3] != 0x74)
            return false;
        bool joined = false;
        if (p[5] == 0x5A || p[5] == 0x7A)
            joined = ParseIrSysex (p, raw.getSize(), currentBlock);
        else if (p[5] == 0x67)
            joined = ParseFloatIrSysex (p, raw.getSize(), currentBlock);
        if (! joined)
            return false;
        out.append (currentBlock.getData(), currentBlock.getSize());
        return true;
    }

    const auto name = item->name.isEmpty() ? juce::String ("EMPTY") : item->name;
    const bool longform = format == IrOutputLongform;
    const size_t minimum = longform ? (size_t) kWavFrames : (size_t) fftSize;

    const auto& chosen = item->channelChoice == 1 ? item->firstSamples : item->secondSamples;
    const size_t count = IR_ITEM::SampleCount (chosen);
    work.assign (juce::jmax (count, minimum), 0.0);
    if (count > 0)
        std::memcpy (work.data(), chosen.getData(), count * sizeof (double));

    const int kind = item->sourceKind;
    if (! longform && kind == IrSourceWavFile)
        Fade (juce::jmin (item->frameCount, 8192));
    if (kind == IrSourceRawFile || kind == IrSourceWavFile)
        Normalise (longform ? (size_t) kWavFrames : 8192);

    const bool processed = kind == IrSourceWavFile || (kind == IrSourceRawFile && item->skipProcessing == 0);
    if (processed && processing == IrProcessAutoTrim)
        AutoTrim();
    else if (processed && processing == IrProcessMinimumPhase && ! longform)
        MinimumPhase();

    if (format == IrOutputFinepoint)
        FinepointTail();

    WriteBlock (name, format);
    out.append (currentBlock.getData(), currentBlock.getSize());
    return true;
}
