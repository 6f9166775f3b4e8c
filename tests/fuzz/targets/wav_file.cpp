// A WAV file the user gives as an IR: read through the framework's reader,
// resampled to 48 kHz and split into channels by the converter.
#include "../FuzzSupport.h"

#include "media/IrConverter.h"

#include <juce_audio_formats/juce_audio_formats.h>

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    // One path serves the whole process and is overwritten for each input, so a long run does not
    // fill the folder.
    static const auto file = ScratchFolder().getChildFile ("input.wav");
    if (! file.replaceWithData (data, size))
        return;
    // The converter is kept from input to input while the item is new each time.
    static IrConverter converter;
    IR_ITEM item;
    converter.LoadWavFile (file, &item);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    // The rates lie at, below and above the 48 kHz target, with one or two channels and four
    // sample widths.
    const struct
    {
        double rate;
        unsigned int channels;
        int bits;
        int frames;
    } formats[] = { { 48000.0, 1, 16, 500 }, { 44100.0, 2, 24, 441 }, { 96000.0, 1, 32, 960 }, { 22050.0, 2, 8, 60 } };
    for (const auto& f : formats)
    {
        juce::AudioBuffer<float> buffer ((int) f.channels, f.frames);
        for (int c = 0; c < (int) f.channels; ++c)
            for (int i = 0; i < f.frames; ++i)
                buffer.setSample (c, i, std::exp (-(float) i / 50.0f) * (c ? -0.5f : 0.7f));
        // The writer has to be destroyed before the bytes are copied: its destructor completes the
        // WAV header and deletes the stream, which then trims the block to its real length.
        juce::MemoryBlock bytes;
        {
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (stream, f.rate, f.channels, f.bits, {}, 0));
            if (writer == nullptr)
            {
                // A failed createWriterFor leaves the stream with the caller, so it is deleted
                // here.
                delete stream;
                continue;
            }
            writer->writeFromAudioSampleBuffer (buffer, 0, f.frames);
        }
        seeds.push_back (bytes);
    }
    return seeds;
}
