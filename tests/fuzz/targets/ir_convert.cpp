// An IR loaded the ways the editor loads one (the first byte chooses: IR
// SysEx, raw .ir file or WAV file) and then converted in every processing and
// output form, from either channel.
#include "../FuzzSupport.h"

#include "media/IrConverter.h"
#include "media/IrSysex.h"
#include "sim/IrFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// The first input byte, modulo sourceCount, picks how the remaining bytes are loaded into an
// IR_ITEM. Load fills that item, and Run converts a copy of it for each combination of processing,
// format and channel. Seeds puts the same enumerator values in front of its data through Tagged,
// so reordering the enumerators gives existing inputs a different reader.
enum Source : uint8_t
{
    sysex,
    rawFile,
    wavFile,
    sourceCount
};

void Load (IrConverter& converter, Source source, const juce::MemoryBlock& bytes, IR_ITEM& item)
{
    switch (source)
    {
        case sysex:
            item.sourceKind = IrSourceSysex;
            converter.LoadSysexIr (bytes, &item);
            break;
        case rawFile:
        {
            item.sourceKind = IrSourceRawFile;
            int32_t count = 0;
            uint8_t skip = 0;
            juce::String name;
            // LoadIrFile returns its results separately, so the item is completed by hand here.
            // Status 1 is the value Run looks for before it converts.
            item.status = LoadIrFile (bytes, item.firstSamples, count, skip, name) ? 1 : 0;
            item.channelCount = 1;
            item.length = count;
            item.skipProcessing = skip;
            item.name = name;
            break;
        }
        case wavFile:
        // Listed so that the switch names each enumerator; Run cannot pass it, because a remainder
        // by sourceCount stays between 0 and 2.
        case sourceCount:
        {
            static const auto file = tk7fuzz::ScratchFolder().getChildFile ("input.wav");
            item.sourceKind = IrSourceWavFile;
            if (file.replaceWithData (bytes.getData(), bytes.getSize()))
                converter.LoadWavFile (file, &item);
            break;
        }
    }
}

juce::MemoryBlock Tagged (Source source, const void* data, size_t size)
{
    // Source has uint8_t as its underlying type, so its address yields exactly the one selector
    // byte. Wider storage would put extra bytes ahead of the data.
    juce::MemoryBlock seed (&source, 1);
    seed.append (data, size);
    return seed;
}
} // namespace

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const auto source = (Source) (data[0] % sourceCount);
    const juce::MemoryBlock bytes (data + 1, size - 1);

    static IrConverter converter;
    IR_ITEM loaded;
    Load (converter, source, bytes, loaded);
    // An item that reports IrErrorFinepoint goes on to conversion although its status is not 1;
    // other failures end here.
    if (loaded.status != 1 && loaded.errorCode != IrErrorFinepoint)
        return;
    for (const int processing : { IrProcessNone, IrProcessAutoTrim, IrProcessMinimumPhase })
        for (const int format : { IrOutputNormal, IrOutputFinepoint, IrOutputLongform })
            for (const int channel : { 1, 2 })
            {
                // ConvertIr gets a pointer to the item, so each of the 3 * 3 * 2 = 18 combinations
                // works on its own copy and starts from the item as loaded.
                IR_ITEM item = loaded;
                item.channelChoice = channel;
                juce::MemoryBlock out;
                (void) converter.ConvertIr (&item, processing, format, out);
            }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    std::vector<float> decay (3000);
    // The sign alternates while the level falls by a factor of e every 300 samples: 0.6 at sample
    // 0, about 0.22 at sample 300.
    for (size_t i = 0; i < decay.size(); ++i)
        decay[i] = std::exp (-(float) i / 300.0f) * ((i & 1) ? -0.6f : 0.6f);

    juce::AudioBuffer<float> buffer (2, (int) decay.size());
    // The second channel is the first one inverted at half level (0.6 becomes -0.3), so the two
    // channel choices convert different samples.
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, decay.data(), (int) decay.size(), c ? -0.5f : 1.0f);
    juce::MemoryBlock wav;
    {
        // A writer that is created owns the stream and deletes it; when none is created, the
        // stream is still ours to delete. The scope must close before wav is read, because
        // destroying the writer finishes the WAV header and destroying the stream trims wav to the
        // bytes written.
        auto* stream = new juce::MemoryOutputStream (wav, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream, 44100.0, 2, 24, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        else
            delete stream;
    }
    seeds.push_back (Tagged (wavFile, wav.getData(), wav.getSize()));

    const auto raw = tk7sim::MakeRawIrFile ("Room", decay, 0);
    seeds.push_back (Tagged (rawFile, raw.data(), raw.size()));

    std::vector<float> block (kFloatIrWords);
    // The block must have room for the 3000 decay samples; the words after them stay zero.
    std::copy (decay.begin(), decay.end(), block.begin());
    const auto floatForm = tk7sim::MakeFloatFormStream (block);
    seeds.push_back (Tagged (sysex, floatForm.data(), floatForm.size()));
    return seeds;
}
