// IR sources: WAV files made by sox (and one by the framework's writer),
// raw .ir files and IR SysEx of every form loaded into items; the resampler.
#include "MediaTestSupport.h"

#include "media/IrConverter.h"
#include "media/IrSysex.h"
#include "sim/IrFixtures.h"
#include "support/SoxFiles.h"
#include "support/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace mediatest;

namespace
{
// Copies a block of double samples into a vector, so the checks can index it and ask for its size
// without holding a pointer into the item's own memory.
std::vector<double> SamplesOf (const juce::MemoryBlock& block)
{
    const auto* d = IR_ITEM::Samples (block);
    return { d, d + IR_ITEM::SampleCount (block) };
}

/** The index of the last sample whose magnitude is above the threshold, or -1. */
int LastAbove (const std::vector<double>& v, double threshold)
{
    // Scanning from the end makes the first hit the answer. The index is signed so that it can
    // pass zero and end the loop, which also makes an empty vector give -1.
    for (int i = (int) v.size() - 1; i >= 0; --i)
        if (std::abs (v[(size_t) i]) > threshold)
            return i;
    return -1;
}
} // namespace

// Each row makes one file with sox, loads it into a fresh item and compares what the item reports.
// The frame count and channel count describe the file as it was, while the sample buffers hold the
// result after conversion to 48 kHz, cut or padded to 65536 samples.
TEST (IrSources, WavFilesLoadAt48kHzWhateverTheirFormat)
{
    tk7test::TempFolder temp;
    const struct
    {
        const char* what;
        juce::StringArray format, effects;
        uint8_t status;
        int32_t error, channels, frames, choice;
        // At 44.1 kHz, 4410 frames last 0.1 s and become about 4800 samples. The 96 kHz row ends
        // near 32767 because only the first 65536 of its 100000 frames are used and two of them
        // make one output sample. At 48 kHz the same 100000 frames are simply cut, so sound
        // reaches 65535.
        int lastSound; // index of the last sample above 1e-3 (approximately), -1 for silence
    } cases[] = {
        { "48 kHz 16-bit mono", { "-r", "48000", "-b", "16", "-c", "1" }, { "synth", "4800s", "sine", "1000", "vol", "0.5" },
          1, 0, 1, 4800, 1, 4799 },
        { "44.1 kHz 24-bit stereo", { "-r", "44100", "-b", "24", "-c", "2" }, { "synth", "4410s", "sine", "1000", "vol", "0.5" },
          1, 0, 2, 4410, 3, 4800 },
        { "96 kHz float", { "-r", "96000", "-e", "floating-point", "-b", "32", "-c", "1" },
          { "synth", "100000s", "sine", "1000", "vol", "0.5" }, 1, 0, 1, 100000, 1, 32767 },
        { "48 kHz, 100000 frames", { "-r", "48000", "-b", "16", "-c", "1" }, { "synth", "100000s", "sine", "1000", "vol", "0.5" },
          1, 0, 1, 100000, 1, 65535 },
        { "under 64 frames", { "-r", "48000", "-b", "16", "-c", "1" }, { "synth", "40s", "sine", "1000", "vol", "0.5" },
          1, 0, 1, 40, 1, 39 },
        { "silent", { "-r", "48000", "-b", "16", "-c", "1" }, { "synth", "2000s", "sine", "1000", "vol", "0" },
          1, 0, 1, 2000, 1, -1 },
        { "three channels", { "-r", "48000", "-b", "16", "-c", "3" }, { "synth", "100s", "sine", "1000" }, 0, 6, 0, 0, 1, -1 },
    };

    IrConverter converter;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Spaces, commas and dots become underscores, so "44.1 kHz" turns into "44_1_kHz" and the
        // only dot left is the one before the extension. The name check below compares with this
        // file name.
        const auto file = temp.dir.getChildFile (juce::String (c.what).replaceCharacters (" ,.", "___") + ".wav");
        ASSERT_TRUE (tk7test::MakeSoxWav (file, c.format, c.effects));
        IR_ITEM item;
        converter.LoadWavFile (file, &item);
        EXPECT_EQ (item.status, c.status);
        EXPECT_EQ (item.errorCode, c.error);
        EXPECT_EQ (item.name, file.getFileNameWithoutExtension());
        EXPECT_EQ (item.loadedFromFile, 1);
        // A refused file still gets its name and its loaded-from-file mark, which is why those are
        // checked first. The remaining columns of such a row are not compared.
        if (c.status == 0)
            continue;
        EXPECT_EQ (item.channelCount, c.channels);
        EXPECT_EQ (item.frameCount, c.frames);
        EXPECT_EQ (item.channelChoice, c.choice);
        EXPECT_EQ (item.stereo, c.channels == 2 ? 1 : 0);
        // The length is 65536 even for the 40-frame file. The samples behind its end are silence,
        // as the last sound at index 39 shows.
        EXPECT_EQ (item.length, 65536);
        const auto first = SamplesOf (item.firstSamples);
        ASSERT_EQ (first.size(), 65536u);
        const int last = LastAbove (first, 1e-3);
        // An uncut 48 kHz file must end exactly at its last frame, and silence must give exactly
        // -1. The other rows, where lastSound is not the last frame, get 40 samples of room
        // because resampling smears the end and a sine may be near zero at the cut.
        EXPECT_NEAR (last, c.lastSound, c.lastSound > 0 && c.frames != c.lastSound + 1 ? 40 : 0);
        if (c.channels == 2)
        {
            EXPECT_EQ (SamplesOf (item.secondSamples).size(), 65536u);
        }
    }

    // A text file and a missing file are not WAV files.
    const auto text = temp.dir.getChildFile ("notes.wav");
    // The extension is right and the content is not, so the loader has to judge the file by its
    // bytes.
    ASSERT_TRUE (text.replaceWithText ("not a wave file at all"));
    for (const auto& file : { text, temp.dir.getChildFile ("missing.wav") })
    {
        IR_ITEM item;
        converter.LoadWavFile (file, &item);
        EXPECT_EQ (item.status, 0);
        EXPECT_EQ (item.errorCode, 7);
    }
}

// At 48 kHz nothing is resampled and 32-bit samples are written as floats, which a double holds
// exactly. The comparison can therefore demand equality where the sox test needs a tolerance.
TEST (IrSources, AFileFromTheFrameworksWriterReadsBackSampleForSample)
{
    tk7test::TempFolder temp;
    const auto file = temp.dir.getChildFile ("written.wav");
    juce::AudioBuffer<float> buffer (2, 3000);
    for (int i = 0; i < 3000; ++i)
    {
        // The two channels differ in sign and in decay, so swapped, mixed or duplicated channels
        // cannot pass.
        buffer.setSample (0, i, std::exp (-i / 300.0f) * 0.75f);
        buffer.setSample (1, i, -std::exp (-i / 100.0f) * 0.5f);
    }
    {
        // The inner scope matters: the writer completes the file's header and closes the stream
        // when it is destroyed, and that must happen before the converter opens the file.
        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // A writer that was created owns the stream, so the pointer gives it up here to prevent a
        // second delete. Releasing only after the null check leaves the stream owned if no writer
        // came back.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 3000));
    }
    IrConverter converter;
    IR_ITEM item;
    converter.LoadWavFile (file, &item);
    ASSERT_EQ (item.status, 1);
    const auto left = SamplesOf (item.firstSamples), right = SamplesOf (item.secondSamples);
    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_EQ (left[(size_t) i], buffer.getSample (0, i)) << i;
        ASSERT_EQ (right[(size_t) i], buffer.getSample (1, i)) << i;
    }
    // Index 3000 is the first one behind the file's frames, so it has to be padding.
    EXPECT_EQ (left[3000], 0.0);
}

TEST (IrSources, ResamplingKeepsFrequencyAndLevel)
{
    IrConverter converter;
    // The resampler takes the rate as its distance from one: 1 - 44100/48000 = 0.08125, and a step
    // is 1 - 0.08125 = 0.91875 input samples.
    const double x = 1.0 - 44100.0 / 48000.0;

    // The read position advances by 0.91875 per output sample: a ramp comes out scaled by it.
    std::vector<double> ramp (4096), out (4096);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (double) i;
    ResampleTo48k (ramp.data(), (int) ramp.size(), out.data(), 3000, converter.GetResampleTable(), x);
    // Output 100 should read 91.875. Starting there stays clear of the beginning, where a 64-tap
    // filter lacks input on one side. The last position, about 2756, lies well inside the 4096
    // input samples.
    for (int i = 100; i < 3000; i += 97)
        EXPECT_NEAR (out[(size_t) i], 0.91875 * i, 1e-3) << i;

    // Every phase passes DC unchanged.
    const double* table = converter.GetResampleTable();
    // The table has 2048 rows of 64 coefficients, one row for each fractional position. The stride
    // of 255 visits nine of them, from 0 to 2040. A row that sums to one gives a constant input
    // back at its own level.
    for (int phase = 0; phase < 2048; phase += 255)
    {
        double sum = 0;
        for (int t = 0; t < 64; ++t)
            sum += table[phase * 64 + t];
        EXPECT_NEAR (sum, 1.0, 1e-12);
    }

    // A 1 kHz sine at 44.1 kHz is a 1 kHz sine of the same level at 48 kHz.
    std::vector<double> sine (65536), resampled (65536);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) i / 44100.0);
    // Producing 65536 outputs consumes about 60212 input samples, so the read position does not
    // run off the end of the sine.
    ResampleTo48k (sine.data(), (int) sine.size(), resampled.data(), 65536, converter.GetResampleTable(), x);
    double re = 0, im = 0, energy = 0;
    // The span is 48000 samples, exactly 1000 periods. Over whole periods the sine and cosine sums
    // do not leak into each other, and skipping the first 1000 outputs leaves out the filter's
    // start.
    const int from = 1000, to = 49000; // whole periods of 48 samples
    for (int i = from; i < to; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0;
        re += resampled[(size_t) i] * std::cos (phase);
        im += resampled[(size_t) i] * std::sin (phase);
        energy += resampled[(size_t) i] * resampled[(size_t) i];
    }
    // Correlating a sine of amplitude A over N samples gives A * N / 2, so the factor 2 / N
    // restores A. Taking the hypotenuse of both sums makes the result independent of any delay in
    // the filter.
    const double amplitude = 2.0 * std::hypot (re, im) / (to - from);
    EXPECT_NEAR (amplitude, 0.5, 0.005);
    // All of the energy is at 1 kHz: nothing is left for other frequencies.
    EXPECT_NEAR (energy / (to - from), amplitude * amplitude / 2.0, 1e-4);
}

TEST (IrSources, IrSysexOfEveryFormLoadsIntoAnItem)
{
    IrConverter converter;
    // Both helpers wrap a whole block, header words included, in a complete stream. They differ
    // only in the message form, so the item should not depend on which of them was used.
    const auto classicOf = [] (const juce::MemoryBlock& block) {
        juce::MemoryBlock s;
        BuildIrSysex (block.getData(), block.getSize(), 2, 1, Device (17), {}, s);
        return s;
    };
    const auto bankedOf = [] (const juce::MemoryBlock& block) {
        juce::MemoryBlock s;
        BuildBankedIrSysex (block.getData(), block.getSize(), 16, 2, 1, s);
        return s;
    };

    auto floatBlock = Block ("Float Room", 0x80);
    // The first 8 words are the block's 32-byte header with the name and the format byte, so
    // samples start at word 8. Sample 0 is therefore 1/8 and sample 2039 is 1/2047.
    for (size_t i = 8; i < 2048; ++i)
        static_cast<float*> (floatBlock.getData())[i] = 1.0f / (float) i;
    auto fixedBlock = Block ("Fixed", 0x00);
    // Fixed-point words are signed fractions of 2^31: 0x40000000 is 0.5, and 0xC0000000, negative
    // as a signed number, is -0.5.
    static_cast<uint32_t*> (fixedBlock.getData())[8] = 0x40000000u;
    static_cast<uint32_t*> (fixedBlock.getData())[9] = 0xC0000000u;
    const auto longBlock = Block ("Long", 0xB0, 65536);
    const auto finepoint = classicOf (Block ("Fine", 0xA0));

    {
        IR_ITEM item;
        converter.LoadSysexIr (classicOf (floatBlock), &item);
        ASSERT_EQ (item.status, 1);
        // Of 2048 words, 8 are header, which leaves 2040 samples. The buffer still has 2048
        // entries, and the last 8 must be zero.
        EXPECT_EQ (item.length, 2040);
        EXPECT_EQ (item.name, "Float Room");
        EXPECT_EQ (item.channelCount, 1);
        const auto s = SamplesOf (item.firstSamples);
        ASSERT_EQ (s.size(), 2048u);
        EXPECT_EQ (s[0], 1.0f / 8.0f);
        EXPECT_EQ (s[2039], 1.0f / 2047.0f);
        for (size_t i = 2040; i < 2048; ++i)
            EXPECT_EQ (s[i], 0.0);
    }
    {
        IR_ITEM item;
        converter.LoadSysexIr (classicOf (fixedBlock), &item);
        const auto s = SamplesOf (item.firstSamples);
        EXPECT_EQ (s[0], 0.5);
        EXPECT_EQ (s[1], -0.5);
    }
    {
        IR_ITEM item;
        converter.LoadSysexIr (bankedOf (longBlock), &item);
        // The long block reports its full word count as the length, whereas a standard block
        // reports its count without the header words.
        EXPECT_EQ (item.length, 65536);
        EXPECT_EQ (SamplesOf (item.firstSamples).size(), 65536u);
        // A banked block of the normal size is no Longform IR.
        IR_ITEM normal;
        converter.LoadSysexIr (bankedOf (floatBlock), &normal);
        EXPECT_EQ (normal.status, 1);
        EXPECT_EQ (normal.length, 2040);
    }
    {
        IR_ITEM item;
        converter.LoadSysexIr (finepoint, &item);
        EXPECT_EQ (item.status, 0);
        EXPECT_EQ (item.errorCode, 4);
        // A Finepoint block joins but is refused with error 4. The item keeps the original stream
        // in that case and gets no samples.
        EXPECT_EQ (item.rawSysex, finepoint);
        EXPECT_TRUE (item.firstSamples.isEmpty());
    }
    {
        std::vector<float> samples (8192);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (float) std::exp (-(double) i / 50.0);
        const auto stream = tk7sim::MakeFloatFormStream (samples);
        IR_ITEM item;
        item.name = "stale";
        converter.LoadSysexIr (juce::MemoryBlock (stream.data(), stream.size()), &item);
        ASSERT_EQ (item.status, 1);
        EXPECT_EQ (item.floatForm, 1);
        // The float form keeps all 8192 samples in the buffer although the length says 2040, so
        // the buffer's size must not be taken from the length.
        EXPECT_EQ (item.length, 2040);
        EXPECT_EQ (item.name, "");
        const auto s = SamplesOf (item.firstSamples);
        ASSERT_EQ (s.size(), 8192u);
        EXPECT_EQ (s[100], samples[100]);
    }

    // Not an IR stream: error 5; a stream that does not join leaves the item as it was.
    const Bytes preset = tk7sim::Frame (17, 0x77, { 1, 2 });
    for (const auto& data : { juce::MemoryBlock ("text", 4), juce::MemoryBlock (preset.data(), preset.size()) })
    {
        IR_ITEM item;
        item.status = 1;
        converter.LoadSysexIr (data, &item);
        EXPECT_EQ (item.status, 0);
        EXPECT_EQ (item.errorCode, 5);
    }
    auto broken = classicOf (floatBlock);
    // The header takes 12 bytes and a data message's words begin 8 bytes in, so byte 20 belongs to
    // the first word. Flipping its lowest bit keeps it a legal 7-bit value, and only the checksum
    // can tell.
    static_cast<uint8_t*> (broken.getData())[20] ^= 1; // a data message's checksum fails
    // Values the loader would not set by itself reveal whether it touched the item.
    IR_ITEM item;
    item.status = 1;
    item.errorCode = 99;
    converter.LoadSysexIr (broken, &item);
    EXPECT_EQ (item.status, 1);
    EXPECT_EQ (item.errorCode, 99);
}

TEST (IrSources, RawIrFilesAreDecipheredAndBoundedByTheirSize)
{
    // The cipher works on pairs of words, so an odd count of 1001 leaves one word without a
    // partner.
    std::vector<float> samples (1001);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::cos ((float) i) * 0.5f;
    const auto file = tk7sim::MakeRawIrFile ("  Plate Hall  ", samples, 0x01);

    juce::MemoryBlock out;
    int32_t count = 0;
    uint8_t skip = 0;
    juce::String name;
    ASSERT_TRUE (LoadIrFile (juce::MemoryBlock (file.data(), file.size()), out, count, skip, name));
    // Spaces at the end of the name field are trimmed and those at the start are kept.
    EXPECT_EQ (name, "  Plate Hall");
    EXPECT_EQ (count, 1001);
    EXPECT_EQ (skip, 1);
    const auto read = SamplesOf (out);
    ASSERT_EQ (read.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ (read[i], samples[i]) << i; // the odd last word was never enciphered and is read as it is

    // A count the file cannot hold is refused, with the name and count already set.
    const auto truncated = tk7sim::MakeRawIrFile ("Long", std::vector<float> (206, 0.1f), 0, 65536);
    ASSERT_EQ (truncated.size(), 1000u);
    // Clearing both shows that the values checked after the refusal come from this call and not
    // from the one before.
    name.clear();
    count = 0;
    EXPECT_FALSE (LoadIrFile (juce::MemoryBlock (truncated.data(), truncated.size()), out, count, skip, name));
    EXPECT_EQ (name, "Long");
    EXPECT_EQ (count, 65536);

    name = "kept";
    // The count sits in bytes 64 to 67, so 67 bytes are too few to read it and the name stays
    // untouched. With 115 bytes the name is read and the call still fails.
    EXPECT_FALSE (LoadIrFile (juce::MemoryBlock (file.data(), 67), out, count, skip, name));
    EXPECT_EQ (name, "kept");
    EXPECT_FALSE (LoadIrFile (juce::MemoryBlock (file.data(), 115), out, count, skip, name));
    EXPECT_EQ (name, "  Plate Hall");
}

TEST (IrSources, AWavFileIsCheckedAgainstItsSizeAndChannelsBeforeItIsRead)
{
    juce::MemoryBlock wav;
    {
        juce::AudioBuffer<float> buffer (1, 400);
        for (int i = 0; i < 400; ++i)
            buffer.setSample (0, i, std::exp (-i / 40.0f) * 0.5f);
        // The writer takes over the stream and finishes the header when it is destroyed at the end
        // of this scope. The block is a complete WAV file only after that.
        auto* stream = new juce::MemoryOutputStream (wav, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream, 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 400));
    }
    // The file with a chunk appended; inside the RIFF form unless told otherwise.
    const auto withChunk = [&] (const char* id, uint32_t declared, size_t present, bool inside = true) {
        auto bytes = wav;
        bytes.append (id, 4);
        bytes.append (&declared, 4);
        bytes.append (juce::MemoryBlock (present, true).getData(), present);
        if (inside)
        {
            // The size field at offset 4 does not count the 8 bytes of the RIFF tag and itself.
            // Without this update the new chunk lies behind the form's end.
            const auto riff = (uint32_t) bytes.getSize() - 8;
            bytes.copyFrom (&riff, 4, 4);
        }
        return bytes;
    };
    const auto findings = tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/wav_file");
    const auto finding = [&] (const char* name) {
        juce::MemoryBlock bytes;
        // A lambda that returns a value cannot use the ASSERT macros, so a missing fixture is
        // reported here and the empty block goes on to the case.
        EXPECT_TRUE (findings.getChildFile (name).loadFileAsData (bytes)) << name;
        return bytes;
    };
    // What matters is where the damage lies. A chunk inside the form claiming 1 GiB with 16 bytes
    // present refuses the file, while a bad size behind the form's end is ignored. Cutting 300
    // bytes removes 150 of the 400 16-bit samples, and the rest still loads.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        uint8_t status;
        int32_t error;
    } cases[] = {
        { "a sample chunk declaring 4 GiB", finding ("wav-file-oom-0.wav"), 0, IrErrorUnreadable },
        { "300 channels", finding ("wav-file-enum-0.wav"), 0, IrErrorChannelCount },
        { "a cue chunk longer than the file", withChunk ("cue ", 1u << 30, 16), 0, IrErrorUnreadable },
        { "an odd chunk that fits with its padding byte missing", withChunk ("JUNK", 3, 3), 1, 0 },
        { "a damaged chunk after the RIFF form's end", withChunk ("smpl", 0xFFFFFFF0u, 8, false), 1, 0 },
        { "samples cut short", juce::MemoryBlock (wav.getData(), wav.getSize() - 300), 1, 0 },
        { "no WAVE form", juce::MemoryBlock ("RIFF\x04\x00\x00\x00WAVX", 12), 0, IrErrorUnreadable },
    };

    tk7test::TempFolder temp;
    IrConverter converter;
    for (const auto& c : cases)
    {
        const auto file = temp.dir.getChildFile ("case.wav");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        IR_ITEM item;
        converter.LoadWavFile (file, &item);
        EXPECT_EQ (item.status, c.status) << c.what;
        EXPECT_EQ (item.errorCode, c.error) << c.what;
        if (c.status == 1)
        {
            // The written signal starts at 0.5, so this shows that accepted files were really
            // read. The tolerance covers rounding to 16 bits.
            EXPECT_NEAR (SamplesOf (item.firstSamples)[0], 0.5, 1e-3) << c.what;
        }
    }
}
