#pragma once
// What the browser tests share: fixture files of every kind the scan reads
// (preset dumps, IR streams, raw IR files, WAVs, NAM models and their
// streams, junk), written into a temporary folder, and a scan run on the
// test's own thread.
#include "manager/BrowserWorkerThread.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "media/NamTestSupport.h"
#include "sim/DumpBuilders.h"
#include "sim/IrFixtures.h"
#include "support/FamilyPresets.h"
#include "support/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace browsertest
{
constexpr int kUnitModel = 17;
constexpr size_t kStandardWords = 2048, kLongWords = 65536;

inline void Write (const juce::File& file, const juce::MemoryBlock& data)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
}

inline juce::MemoryBlock Concat (std::initializer_list<juce::MemoryBlock> blocks)
{
    juce::MemoryBlock out;
    for (auto& b : blocks)
        out.append (b.getData(), b.getSize());
    return out;
}

/** A preset dump of a model, as a .syx file holds one. */
inline juce::MemoryBlock PresetDump (int model, const std::string& name, int slot = 5)
{
    auto p = tk7test::FamilyPreset (model, name, model == 16 ? 328 : 327);
    return tk7test::DumpOf (tk7sim::EncodeSimPreset (p), model, 0, slot);
}

/** The words of an IR block named `name` (an empty-slot block when `empty`). */
inline juce::MemoryBlock IrWords (const juce::String& name, size_t words, bool empty = false)
{
    juce::MemoryBlock block (words * 4, true);
    auto* p = static_cast<uint8_t*> (block.getData());
    if (empty)
    {
        p[0] = p[1] = 0xFF;
        return block;
    }
    for (size_t i = 0; i < 31; ++i)
        p[i] = (uint8_t) (i < (size_t) name.length() ? name[(int) i] : ' ');
    p[31] = 0x80;
    for (size_t i = 32; i < block.getSize(); ++i)
        p[i] = (uint8_t) (i * 7);
    return block;
}

/** A classic (0x7A) IR stream of a standard block. */
inline juce::MemoryBlock CabStream (const juce::String& name, int model = kUnitModel, bool empty = false, int cab = 2048)
{
    juce::MemoryBlock out;
    sim::BuildCabDumpStream (out, cab, IrWords (name, kStandardWords, empty), model);
    return out;
}

/** A banked (0x5A) IR stream: full length, or a standard block sent banked. */
inline juce::MemoryBlock BankedStream (const juce::String& name, size_t words, int model = kUnitModel, int slot = 0)
{
    juce::MemoryBlock out;
    sim::BuildHiResCabStream (out, 2, slot, IrWords (name, words), model);
    return out;
}

inline juce::MemoryBlock RawIr (const std::string& name, int32_t declared = -1)
{
    const auto bytes = tk7sim::MakeRawIrFile (name, std::vector<float> (256, 0.25f), 0, declared);
    return { bytes.data(), bytes.size() };
}

inline void WriteWav (const juce::File& file, int channels, int frames = 512)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), 48000.0, (unsigned) channels, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    juce::AudioBuffer<float> buffer (channels, frames);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
}

/** A .nam text; an empty name leaves the metadata without one. */
inline juce::String NamFile (const juce::String& name, const juce::String& gearType = "amp")
{
    juce::String metadata ("{\"loudness\": -18.5, \"gain\": 0.75");
    if (name.isNotEmpty())
        metadata << ", \"name\": \"" << name << "\"";
    metadata << ", \"gear_type\": \"" << gearType << "\"}";
    return namtest::FullModel (metadata);
}

/** The stream of a NAM model read from its .nam text, for a slot. */
inline juce::MemoryBlock NamStream (const juce::String& text, int slot = 0)
{
    auto model = std::make_unique<NAM_MODEL>();
    EXPECT_TRUE (ReadNamModel (text, *model));
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, 0, (uint16_t) slot, kUnitModel, messages);
    juce::MemoryBlock out;
    for (auto* m : messages)
        out.append (m->getData(), m->getSize());
    return out;
}

/** Runs one scan on the calling thread and returns what it found. */
struct Scan
{
    BrowserWorkerThread worker;
    juce::OwnedArray<BROWSER_DATA> found;

    const juce::OwnedArray<BROWSER_DATA>& Run (int mode, const juce::StringArray& paths, bool recursive = true,
                                               bool bankFiles = true, int stereo = BrowserStereoBoth,
                                               uint8_t model = kUnitModel)
    {
        worker.SetMode (mode);
        worker.SetModelId (model);
        worker.SetStereoChoice (stereo);
        worker.SetPaths (paths, recursive, bankFiles);
        worker.run();
        found.clear();
        worker.TakeResults (found);
        return found;
    }

    /** "kind:name" of each entry, in order. */
    juce::StringArray Listing() const
    {
        juce::StringArray out;
        for (auto* e : found)
            out.add (juce::String (e->kind) + ":" + e->name);
        return out;
    }
};
} // namespace browsertest
