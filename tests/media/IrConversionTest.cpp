// The IR conversion: normal, Finepoint and Longform blocks, fade and
// normalisation by source, auto trim, minimum phase and its properties, the
// Finepoint tail and its filter, pass-through, and silent or tiny input.
#include "MediaTestSupport.h"

#include "media/FFT.h"
#include "media/IrConverter.h"
#include "media/IrSysex.h"
#include "sim/IrFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace mediatest;

namespace
{
constexpr double kPi = juce::MathConstants<double>::pi;

// With frames left at 0 the frame count is the number of samples. A different count moves the end
// of the source: a smaller one cuts it short, a larger one places the end fade beyond the samples
// given.
IR_ITEM Item (const std::vector<double>& samples, int32_t kind, const char* name = "Item", int32_t frames = 0)
{
    IR_ITEM item;
    item.status = 1;
    item.sourceKind = kind;
    item.name = name;
    item.channelCount = 1;
    item.frameCount = frames != 0 ? frames : (int32_t) samples.size();
    item.firstSamples.replaceAll (samples.data(), samples.size() * sizeof (double));
    return item;
}

// Gives zeros up to start, then noise that decays by a factor e every tau samples. The noise comes
// from a small generator of its own, so the same seed gives the same sequence on each run.
std::vector<double> Decaying (size_t n, size_t start, double tau, unsigned seed = 1)
{
    std::vector<double> v (n, 0.0);
    uint32_t x = seed * 747796405u + 1;
    for (size_t i = start; i < n; ++i)
    {
        x = x * 1664525u + 1013904223u;
        // The upper 24 bits lie between 0 and 16777215, which maps them to the range from -1 up to
        // just below 1.
        const double noise = (double) (x >> 8) / 8388608.0 - 1.0;
        v[i] = noise * std::exp (-(double) (i - start) / tau);
    }
    return v;
}

/** The samples of a converted block (deciphered for Finepoint). */
std::vector<float> BlockSamples (juce::MemoryBlock block)
{
    // The block is taken by value, so deciphering in place leaves the caller's copy as it was.
    auto* words = static_cast<uint32_t*> (block.getData());
    const size_t count = block.getSize() / 4;
    // Byte 31 alone does not decide: the size must match as well. The first eight words are the
    // header, which is not enciphered, so the form byte can be read beforehand.
    if (count == 2048 && static_cast<const uint8_t*> (block.getData())[31] == 0xA0)
        tk7sim::FixtureDecipher (words + 8, 1020, tk7sim::FinepointKey());
    std::vector<float> out;
    // Skipping the header leaves 2040 samples of a 2048-word block and 65528 of a 65536-word one.
    for (size_t i = 8; i < count; ++i)
        out.push_back (tk7sim::BitsFloat (words[i]));
    return out;
}

// The count is capped at the vector's length, so a caller may pass a larger n to mean the whole
// block.
double Energy (const std::vector<float>& v, size_t n)
{
    double e = 0;
    for (size_t i = 0; i < std::min (n, v.size()); ++i)
        e += (double) v[i] * v[i];
    return e;
}

// Zero-pads to 16384 points and returns the magnitude of every bin, the mirrored upper half
// included. No more than 16384 samples may be taken from x.
std::vector<double> Magnitudes (const std::vector<double>& x, size_t n)
{
    ORN::dsp::FFTFallback fft (14);
    std::vector<double> in (2 * 16384, 0.0), out (2 * 16384);
    for (size_t i = 0; i < std::min (n, x.size()); ++i)
        in[2 * i] = x[i];
    fft.transform (in.data(), out.data(), false);
    std::vector<double> m (16384);
    for (size_t k = 0; k < m.size(); ++k)
        m[k] = std::hypot (out[2 * k], out[2 * k + 1]);
    return m;
}
} // namespace

TEST (IrConversion, BlocksCarryTheNameFormByteAndSamplesOfTheirFormat)
{
    IrConverter converter;
    const auto samples = Decaying (3000, 0, 400.0);
    // Format 9 is expected to give the same size and form byte as format 1. Minimum phase is
    // requested in each case to show that a SysEx source ignores it.
    const struct
    {
        int format;
        size_t words;
        uint8_t formByte;
    } cases[] = { { 1, 2048, 0x80 }, { 3, 65536, 0xB0 }, { 9, 2048, 0x80 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.format);
        auto item = Item (samples, IrSourceSysex, "");
        // The six bytes already in the output must survive, and the converter's current block must
        // equal the new part without them.
        juce::MemoryBlock out ("prefix", 6);
        ASSERT_TRUE (converter.ConvertIr (&item, IrProcessMinimumPhase, c.format, out));
        ASSERT_EQ (out.getSize(), 6 + c.words * 4); // appended, not replaced
        const juce::MemoryBlock block (static_cast<const uint8_t*> (out.getData()) + 6, c.words * 4);
        EXPECT_EQ (block, converter.GetCurrentBlock());
        const auto* b = static_cast<const uint8_t*> (block.getData());
        EXPECT_EQ (std::string ((const char*) b, 31), "EMPTY" + std::string (26, ' '));
        EXPECT_EQ (b[31], c.formByte);
        // SysEx sources are neither normalised nor processed: only made floats.
        const auto written = BlockSamples (block);
        ASSERT_EQ (written.size(), c.words - 8);
        // The 3000 samples are cut at 2040 in the short blocks; in the long one they all fit and
        // zeros follow. Exact equality holds because the only change is the rounding to float.
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_EQ (written[i], i < samples.size() ? (float) samples[i] : 0.0f) << i;
    }
}

TEST (IrConversion, FilesAreNormalisedAndWavSourcesFadedAtTheirEnd)
{
    IrConverter converter;
    const auto samples = Decaying (6000, 0, 3000.0);

    // A WAV source of 1500 frames (the block holds 2040 samples): faded over
    // its last 64 frames, cut after them, of unit energy.
    auto wav = Item (samples, IrSourceWavFile, "Wav", 1500);
    juce::MemoryBlock out;
    ASSERT_TRUE (converter.ConvertIr (&wav, IrProcessNone, IrOutputNormal, out));
    const auto w = BlockSamples (out);
    double e = 0;
    // The fade weight is a raised cosine from 1436 = 1500 - 64: it is 1 at 1436, 0.5 at 1468 and
    // about 0.0006 at 1499. It is squared here because energy is the square of the sample.
    for (int i = 0; i < 1500; ++i)
        e += samples[(size_t) i] * samples[(size_t) i] * (i >= 1436 ? std::pow (0.5 + 0.5 * std::cos (kPi * (i - 1436) / 64.0), 2) : 1.0);
    // The scale uses the energy after the fade; taking it before would leave the block slightly
    // under unit energy.
    const double scale = 1.0 / std::sqrt (e);
    EXPECT_NEAR (Energy (w, 2040), 1.0, 1e-5);
    EXPECT_NEAR (w[100], samples[100] * scale, 1e-6);
    EXPECT_NEAR (w[1436], samples[1436] * scale, 1e-6);
    EXPECT_NEAR (w[1468], samples[1468] * 0.5 * scale, 1e-6);
    for (size_t i = 1500; i < w.size(); ++i)
        ASSERT_EQ (w[i], 0.0f) << i;

    // A raw file that asks to skip processing is normalised but not trimmed.
    auto late = Decaying (3000, 700, 200.0);
    auto raw = Item (late, IrSourceRawFile, "Raw");
    raw.skipProcessing = 1;
    // The converter appends, so without this reset BlockSamples would read the previous block as
    // well.
    out.reset();
    ASSERT_TRUE (converter.ConvertIr (&raw, IrProcessAutoTrim, IrOutputNormal, out));
    const auto r = BlockSamples (out);
    EXPECT_NEAR (Energy (r, 2040), 1.0, 1e-5);
    // The onset is still at 700, so the requested trim did not run, while the unit energy shows
    // that normalisation did.
    EXPECT_EQ (r[699], 0.0f);
    EXPECT_NE (r[700], 0.0f);

    // Longform: minimum phase is not applied; the normalised IR is written whole.
    auto longItem = Item (late, IrSourceWavFile, "Long");
    out.reset();
    ASSERT_TRUE (converter.ConvertIr (&longItem, IrProcessMinimumPhase, IrOutputLongform, out));
    const auto l = BlockSamples (out);
    ASSERT_EQ (l.size(), 65528u);
    // Minimum phase would have moved energy to the start, so silence just before the onset shows
    // it was left out.
    EXPECT_EQ (l[699], 0.0f);
    EXPECT_NEAR (Energy (l, 65536), 1.0, 1e-5);
}

TEST (IrConversion, AutoTrimCutsTheSilenceBeforeTheOnset)
{
    IrConverter converter;
    std::vector<double> quiet (2000, 0.0);
    for (size_t i = 0; i < 300; ++i)
        quiet[i] = 0.0005 * ((i % 2) ? 1 : -1); // below 0.1% of the peak
    // With a peak of 1.0 this sample lies between 0.1% and 1%. The expected cut of 300 keeps it,
    // although the first sample above 1% comes only at 301.
    quiet[300] = 0.009;
    for (size_t i = 301; i < 400; ++i)
        quiet[i] = 0.02 + 0.001 * (double) (i - 301);
    quiet[400] = 1.0;
    for (size_t i = 401; i < 2000; ++i)
        quiet[i] = 0.5 * std::exp (-(double) (i - 401) / 100.0);

    std::vector<double> loudStart = quiet;
    loudStart[0] = 0.02; // already above 1% of the peak

    const struct
    {
        const char* what;
        std::vector<double> samples;
        size_t cut;
    } cases[] = { { "silence before the onset", quiet, 300 }, { "loud first sample", loudStart, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The fade would start at 16384 - 64 = 16320, far beyond the 2000 samples.
        auto item = Item (c.samples, IrSourceWavFile, "Trim", 16384); // no fade inside the IR
        juce::MemoryBlock plain, trimmed;
        ASSERT_TRUE (converter.ConvertIr (&item, IrProcessNone, IrOutputLongform, plain));
        ASSERT_TRUE (converter.ConvertIr (&item, IrProcessAutoTrim, IrOutputLongform, trimmed));
        const auto p = BlockSamples (plain), t = BlockSamples (trimmed);
        // Exact equality needs the same scale in both runs, so the scale must not depend on the
        // trim. The 300 quiet samples carry 300 * 0.0005 squared = 7.5e-5 of energy, enough to
        // change the floats if it were measured after the cut.
        for (size_t i = 0; i + c.cut < 2000; ++i)
            ASSERT_EQ (t[i], p[i + c.cut]) << i;
        // The shift leaves as many zeros at the end as samples were cut; with a cut of 0 this loop
        // does not run.
        for (size_t i = t.size() - c.cut; i < t.size(); ++i)
            ASSERT_EQ (t[i], 0.0f);
    }
}

TEST (IrConversion, MinimumPhaseKeepsTheMagnitudeAndMovesEnergyForward)
{
    IrConverter converter;
    // A mixed-phase IR: a slowly rising burst, its peak late, after 80 samples of silence.
    std::vector<double> ir (1200, 0.0);
    // With so long a decay the noise is practically of constant strength, which leaves the shape
    // to the envelope below.
    const auto noise = Decaying (1200, 0, 1e9, 3);
    for (size_t i = 80; i < 1200; ++i)
    {
        const double t = (double) (i - 80);
        // The envelope rises over 60 samples and falls over 120, peaking about 66 samples after
        // the onset, near index 146. That leaves a clear delay for minimum phase to remove.
        ir[i] = noise[i] * (1.0 - std::exp (-t / 60.0)) * std::exp (-t / 120.0);
    }
    auto item = Item (ir, IrSourceRawFile, "Phase", 16384);
    juce::MemoryBlock none, minimum;
    ASSERT_TRUE (converter.ConvertIr (&item, IrProcessNone, IrOutputNormal, none));
    ASSERT_TRUE (converter.ConvertIr (&item, IrProcessMinimumPhase, IrOutputNormal, minimum));
    const auto before = BlockSamples (none), after = BlockSamples (minimum);

    const std::vector<double> b (before.begin(), before.end()), a (after.begin(), after.end());
    const auto mb = Magnitudes (b, 2040), ma = Magnitudes (a, 2040);
    const double peak = *std::max_element (mb.begin(), mb.end());
    for (size_t k = 0; k < mb.size(); k += 7)
    {
        // Bins under 1% of the peak are skipped, because small absolute errors there would give a
        // large ratio.
        if (mb[k] > 1e-2 * peak)
        {
            ASSERT_NEAR (ma[k] / mb[k], 1.0, 0.02) << k;
        }
    }

    // The minimum-phase IR has the most energy up to every point in time.
    double cb = 0, ca = 0;
    // Among causal responses with the same magnitude, the minimum-phase one has the largest
    // running energy at each sample. The small slack covers rounding and the finite transform,
    // which matters towards the end where both sums approach 1.
    for (size_t i = 0; i < 2040; ++i)
    {
        cb += (double) before[i] * before[i];
        ca += (double) after[i] * after[i];
        ASSERT_GE (ca, cb - 1e-4) << i;
    }
    // Before processing, the first 100 samples hold 80 of silence and only the start of the rise.
    EXPECT_GT (Energy (after, 100), 5 * Energy (before, 100));
}

TEST (IrConversion, TheFinepointTailIsTheFilteredIrAtAnEighthOfTheRate)
{
    IrConverter converter;
    // 500 Hz lies well inside the tail filter's pass band.
    std::vector<double> ir (8192);
    for (size_t i = 0; i < ir.size(); ++i)
        ir[i] = std::sin (2.0 * kPi * 500.0 * (double) i / 48000.0) * std::exp (-(double) i / 4000.0);
    auto item = Item (ir, IrSourceWavFile, "Fine Room", 16384);

    juce::MemoryBlock normal, fine;
    ASSERT_TRUE (converter.ConvertIr (&item, IrProcessNone, IrOutputNormal, normal));
    ASSERT_TRUE (converter.ConvertIr (&item, IrProcessNone, IrOutputFinepoint, fine));
    ASSERT_EQ (fine.getSize(), 8192u);
    const auto* header = static_cast<const uint8_t*> (fine.getData());
    EXPECT_EQ (std::string ((const char*) header, 9), "Fine Room");
    EXPECT_EQ (header[31], 0xA0);
    // These 64 bytes are the first 16 samples. Once deciphered they equal the normal block's, so
    // the difference here can only come from the cipher.
    EXPECT_NE (std::memcmp (header + 32, static_cast<const uint8_t*> (normal.getData()) + 32, 64), 0); // enciphered

    const auto n = BlockSamples (normal), f = BlockSamples (fine);
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_EQ (f[i], n[i]) << i; // the head is the processed IR unchanged
    // The tail is what follows the head: from time 960 on, and the IR
    // itself once the filter has left the head's edge behind.
    const double scale = n[100] / ir[100];
    // Tail sample k stands for time 64 + 8 * k of the IR. The times checked here, up to 792, come
    // well before the tail's signal begins, so just a trace of filter ringing is allowed.
    for (size_t k = 0; 64 + 8 * k < 800; ++k)
        ASSERT_NEAR (f[1024 + k], 0.0, 1e-4 * std::abs (scale)) << k;
    // k = 200 is time 1664. The filter reaches 512 samples to either side, back to 1152, which is
    // past the end of the 1024-sample head. The samples between the two loops belong to the
    // transition and are not checked.
    for (size_t k = 200; k < 1000; ++k)
        ASSERT_NEAR (f[1024 + k], ir[64 + 8 * k] * scale, 2e-4 * std::abs (scale)) << k;
}

TEST (IrConversion, TheTailFilterHasItsTapsAndGains)
{
    IrConverter converter;
    const double* g = converter.GetTailFilter();
    // The centre tap of an ideal low-pass is twice the cutoff over the rate: 2 * 2800 / 48000 =
    // 0.11667.
    EXPECT_NEAR (g[512], 0.11666666985472053, 1e-8);
    EXPECT_NEAR (g[0], -9.344062573848067e-09, 1e-12);
    double sum = 0;
    for (int n = 0; n < 1025; ++n)
    {
        sum += g[n];
        // Taps that mirror around 512 give a linear phase, so the filter delays all frequencies
        // alike and does not smear the tail.
        ASSERT_EQ (g[n], g[1024 - n]) << n;
    }
    // The sum of the taps is the gain at 0 Hz, so the tail keeps its level.
    EXPECT_NEAR (sum, 1.0, 1e-12);

    // Evaluates the frequency response directly from the taps, which allows any frequency rather
    // than the bins of a transform.
    const auto gainDb = [&] (double hz) {
        std::complex<double> h = 0;
        for (int n = 0; n < 1025; ++n)
            h += g[n] * std::polar (1.0, -2.0 * kPi * hz / 48000.0 * n);
        return 20.0 * std::log10 (std::abs (h));
    };
    for (double hz : { 0.0, 500.0, 1500.0, 2500.0 })
        EXPECT_NEAR (gainDb (hz), 0.0, 0.01) << hz;
    // Half the amplitude, 20 * log10(0.5) = -6.02 dB, is expected at the cutoff.
    EXPECT_NEAR (gainDb (2800.0), -6.02, 0.05);
    // Keeping one sample in eight lowers the rate from 48000 to 6000 Hz, so whatever lies above
    // 3000 Hz would fold back into the tail. The stop band therefore has to begin there and last
    // up to 24000 Hz.
    for (double hz = 3000.0; hz <= 24000.0; hz += 250.0)
        EXPECT_LT (gainDb (hz), -120.0) << hz;
}

TEST (IrConversion, FinepointItemsPassThroughAndUnloadedItemsFail)
{
    IrConverter converter;
    const auto fine = Block ("Kept Fine", 0xA0);
    juce::MemoryBlock classic;
    ASSERT_TRUE (BuildIrSysex (fine.getData(), fine.getSize(), 2, 3, Device (17), {}, classic));

    IR_ITEM item;
    converter.LoadSysexIr (classic, &item);
    // Loading sets error code 4 for this message, yet the conversion below succeeds: this code
    // marks an item whose block is handed on, not one that failed.
    ASSERT_EQ (item.errorCode, 4);
    juce::MemoryBlock out;
    // Neither the requested processing nor the normal format has an effect; the stored block comes
    // back byte for byte, still enciphered.
    ASSERT_TRUE (converter.ConvertIr (&item, IrProcessMinimumPhase, IrOutputNormal, out));
    EXPECT_EQ (out, fine);

    // The block is taken from the raw message at conversion time, so shortening it after loading
    // is enough to make the conversion fail.
    item.rawSysex.setSize (item.rawSysex.getSize() - 14); // the end message lost
    out.reset();
    EXPECT_FALSE (converter.ConvertIr (&item, IrProcessNone, IrOutputNormal, out));
    IR_ITEM unloaded;
    unloaded.errorCode = 7;
    EXPECT_FALSE (converter.ConvertIr (&unloaded, IrProcessNone, IrOutputNormal, out));
    EXPECT_FALSE (converter.ConvertIr (nullptr, IrProcessNone, IrOutputNormal, out));
    // One check covers the three failed calls: none of them appended anything.
    EXPECT_TRUE (out.isEmpty());
}

TEST (IrConversion, SilentAndTinySourcesGiveFiniteBlocks)
{
    IrConverter converter;
    const struct
    {
        const char* what;
        std::vector<double> samples;
        int32_t frames;
    } cases[] = {
        { "silent", std::vector<double> (65536, 0.0), 20000 },
        { "under 64 frames", Decaying (40, 0, 10.0), 40 },
    };
    for (const auto& c : cases)
        for (int processing : { IrProcessNone, IrProcessAutoTrim, IrProcessMinimumPhase })
            for (int format : { IrOutputNormal, IrOutputFinepoint })
            {
                SCOPED_TRACE (testing::Message() << c.what << " " << processing << " " << format);
                auto item = Item (c.samples, IrSourceWavFile, "Quiet", c.frames);
                juce::MemoryBlock out;
                ASSERT_TRUE (converter.ConvertIr (&item, processing, format, out));
                // Finepoint blocks are deciphered first, so it is the real sample values that are
                // tested, the tail included.
                for (float s : BlockSamples (out))
                    ASSERT_TRUE (std::isfinite (s));
            }

    // A source under 64 frames is faded from its first sample: the last is almost gone.
    auto tiny = Item (std::vector<double> (40, 1.0), IrSourceWavFile, "Tiny", 40);
    juce::MemoryBlock out;
    ASSERT_TRUE (converter.ConvertIr (&tiny, IrProcessNone, IrOutputNormal, out));
    const auto s = BlockSamples (out);
    // Normalisation scales both samples alike, so their ratio shows the fade whatever the scale
    // is.
    EXPECT_GT (s[0], s[39] * 100);
    EXPECT_EQ (s[40], 0.0f);
}
