// The IR and NAM conversion: the portable FFT beside FFTW on the transform
// the IR conversion uses (16384 complex points), loading a 1 s WAV file,
// converting it to the normal form with minimum phase and to Finepoint, and
// a full .nam file converted into the unit's stream, and its JSON read by the
// outside-JSON reader beside the framework's reader; the conversions are read
// against a plain FFT convolution of the transform's length in the same run.
#include "media/FFT.h"
#include "media/IrConverter.h"
#include "media/NamSysex.h"
#include "skin/JsonReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int fftPoints = 16384;

std::vector<double> Signal()
{
    std::vector<double> v (2 * (size_t) fftPoints);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = std::sin (0.001 * (double) (i * i % 10007)) + 0.1 * (double) (i % 7);
    return v;
}

void FFTFallbackComplex16384 (benchmark::State& state)
{
    ORN::dsp::FFTFallback fft (14);
    const auto in = Signal();
    std::vector<double> out (in.size());
    for (auto _ : state)
    {
        fft.transform (in.data(), out.data(), false);
        benchmark::DoNotOptimize (out.data());
    }
}
BENCHMARK (FFTFallbackComplex16384)->Unit (benchmark::kMicrosecond);

void FftwComplex16384 (benchmark::State& state)
{
    auto* in = fftw_alloc_complex (fftPoints);
    auto* out = fftw_alloc_complex (fftPoints);
    auto plan = fftw_plan_dft_1d (fftPoints, in, out, FFTW_FORWARD, FFTW_MEASURE); // planning overwrites the arrays
    const auto signal = Signal();
    for (int i = 0; i < fftPoints; ++i)
    {
        in[i][0] = signal[2 * (size_t) i];
        in[i][1] = signal[2 * (size_t) i + 1];
    }
    for (auto _ : state)
    {
        fftw_execute (plan);
        benchmark::DoNotOptimize (out);
    }
    fftw_destroy_plan (plan);
    fftw_free (in);
    fftw_free (out);
}
BENCHMARK (FftwComplex16384)->Unit (benchmark::kMicrosecond);

/** The baseline of the IR and NAM conversions: a plain convolution of two
    signals by the transform the IR conversion uses (16384 complex points,
    the engine it picks): both forward, multiplied bin by bin, one inverse. */
void PlainFftConvolution16384 (benchmark::State& state)
{
    auto fft = ORN::dsp::FFT::Engine::CreateBestInstance (14);
    const auto a = Signal();
    auto b = Signal();
    std::reverse (b.begin(), b.end());
    std::vector<double> fa (a.size()), fb (b.size()), product (a.size()), out (a.size());
    for (auto _ : state)
    {
        fft->transform (a.data(), fa.data(), false);
        fft->transform (b.data(), fb.data(), false);
        for (size_t i = 0; i < fa.size(); i += 2)
        {
            product[i] = fa[i] * fb[i] - fa[i + 1] * fb[i + 1];
            product[i + 1] = fa[i] * fb[i + 1] + fa[i + 1] * fb[i];
        }
        fft->transform (product.data(), out.data(), true);
        benchmark::DoNotOptimize (out.data());
    }
}
BENCHMARK (PlainFftConvolution16384)->Unit (benchmark::kMicrosecond);

/** A 1 s, 48 kHz, 24-bit mono WAV file of a decaying noise burst, written once. */
const juce::File& WavFile()
{
    static const juce::File file = [] {
        auto f = tk7bench::TempPath ("tk7-bench", ".wav");
        juce::AudioBuffer<float> buffer (1, 48000);
        juce::Random random (3);
        for (int i = 0; i < 48000; ++i)
            buffer.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / 4000.0f) * 0.8f);
        auto stream = f.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.release(), 48000.0, 1, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, 48000);
        return f;
    }();
    return file;
}

void LoadWavFile1s48k (benchmark::State& state)
{
    IrConverter converter;
    IR_ITEM item;
    for (auto _ : state)
    {
        item.Reset();
        converter.LoadWavFile (WavFile(), &item);
        if (item.status != 1)
            state.SkipWithError ("the WAV file did not load");
    }
}
BENCHMARK (LoadWavFile1s48k)->Unit (benchmark::kMillisecond);

void ConvertIr1s48k (benchmark::State& state)
{
    IrConverter converter;
    IR_ITEM item;
    converter.LoadWavFile (WavFile(), &item);
    item.sourceKind = IrSourceWavFile;
    const int format = (int) state.range (0);
    juce::MemoryBlock out;
    for (auto _ : state)
    {
        out.reset();
        if (! converter.ConvertIr (&item, IrProcessMinimumPhase, format, out))
            state.SkipWithError ("conversion failed");
    }
    state.SetLabel (format == IrOutputNormal ? "minimum phase, normal" : "minimum phase, Finepoint");
}
BENCHMARK (ConvertIr1s48k)->Arg (IrOutputNormal)->Arg (IrOutputFinepoint)->Unit (benchmark::kMillisecond);

/** A .nam file of a full model (the two sub-models the unit keeps and one between), written once. */
const juce::File& NamFile()
{
    static const juce::File file = [] {
        const auto weights = [] (int n, int seed) {
            juce::String s ("[");
            juce::Random random (seed);
            for (int i = 0; i < n; ++i)
                s << (i ? "," : "") << juce::String (random.nextDouble() * 2.0 - 1.0, 9);
            return s + "]";
        };
        juce::String text ("{\"version\": \"0.5.4\", \"architecture\": \"SlimmableContainer\", \"config\": {\"submodels\": [");
        text << "{\"max_value\": 0.3, \"model\": {\"architecture\": \"WaveNet\", \"weights\": " << weights (1871, 1) << "}},";
        text << "{\"max_value\": 0.6, \"model\": {\"architecture\": \"WaveNet\", \"weights\": " << weights (6000, 2) << "}},";
        text << "{\"max_value\": 1.0, \"model\": {\"architecture\": \"WaveNet\", \"weights\": " << weights (12146, 3) << "}}";
        text << "]}, \"metadata\": {\"name\": \"Bench Amp\", \"loudness\": -18.0, \"gain\": 0.6}}";
        auto f = tk7bench::TempPath ("tk7-bench", ".nam");
        f.replaceWithText (text);
        return f;
    }();
    return file;
}

void ConvertNamFileToSysexFull (benchmark::State& state)
{
    juce::MemoryBlock out;
    for (auto _ : state)
    {
        out.reset();
        if (! ConvertNamFileToSysex (NamFile(), 0, 0x11, out))
            state.SkipWithError ("the model was refused");
    }
}
BENCHMARK (ConvertNamFileToSysexFull)->Unit (benchmark::kMillisecond);

/** The outside-JSON reader on the model file's text, beside the framework's
    own JSON reader on the same text (the baseline it was chosen against). */
void ReadNamJson (benchmark::State& state)
{
    const bool framework = state.range (0) != 0;
    const auto text = NamFile().loadFileAsString();
    for (auto _ : state)
    {
        juce::var value;
        if (framework)
            (void) juce::JSON::parse (text, value);
        else
            value = JsonReader::Read (text).value;
        if (! value.isObject())
            state.SkipWithError ("the text did not read");
        benchmark::DoNotOptimize (value);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
    state.SetLabel (framework ? "framework JSON reader" : "outside-JSON reader");
}
BENCHMARK (ReadNamJson)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
