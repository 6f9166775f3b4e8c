#include "link/SysExFileKinds.h"
#include "link/PresetDump.h"
#include "sim/DumpBuilders.h"
#include "TransferTestHelpers.h"

#include <gtest/gtest.h>

using namespace transfertest;

namespace
{
/** A small file built from parts, in order. */
struct FileBuilder
{
    int model = 0x11;
    juce::MemoryBlock bytes;

    FileBuilder& preset (int bank = 0, int words = 20)
    {
        BuildPresetDumpStream (bytes, bank, 1, makeWords16 (words), model);
        return *this;
    }
    FileBuilder& cab (int words = 40)
    {
        sim::BuildCabDumpStream (bytes, 3, makeWords32 (words), model);
        return *this;
    }
    FileBuilder& hiResCab()
    {
        sim::BuildHiResCabStream (bytes, 1, 2, makeWords32 (30), model);
        return *this;
    }
    FileBuilder& message (int function, std::vector<uint8_t> payload = { 0x01 })
    {
        append (bytes, sysex (function, payload, model));
        return *this;
    }
    FileBuilder& cabHeaderOnly() { return message (0x7A, { 3, 0, 0 }); }
    FileBuilder& cabTrailerOnly() { return message (0x7C, { 0, 0, 0, 0, 0 }); }
    FileBuilder& forModel (int m)
    {
        model = m;
        return *this;
    }
    int kind() const { return ClassifySysExFile (bytes.getData(), bytes.getSize()); }
};
} // namespace

TEST (SysExFileKinds, ClassifiesByTheFunctionsOfTheMessages)
{
    struct Case
    {
        const char* what;
        FileBuilder file;
        int kind;
    };
    const Case cases[] = {
        { "one preset", FileBuilder().preset(), SysExFilePreset },
        { "two presets", FileBuilder().preset().preset (1), SysExFilePresetBank },
        { "a preset and a cab", FileBuilder().preset().cab(), SysExFileUnknown },
        { "one cab", FileBuilder().cab(), SysExFileCab },
        { "one high-resolution cab", FileBuilder().hiResCab(), SysExFileCab },
        { "three cabs", FileBuilder().cab().cab().hiResCab(), SysExFileCabBank },
        { "three cab headers, two trailers",
          FileBuilder().cabHeaderOnly().cabTrailerOnly().cabHeaderOnly().cabTrailerOnly().cabHeaderOnly(),
          SysExFileUnknown },
        { "preset header without trailer", FileBuilder().message (0x77, { 0, 0, 0, 0, 0 }), SysExFileUnknown },
        { "model 7, a preset in bank 6", FileBuilder().forModel (7).preset().preset (6).cab(), SysExFileSystemBackup },
        { "model 3, a preset in bank 3", FileBuilder().forModel (3).preset (3), SysExFileSystemBackup },
        { "model 0x11, a preset in bank 6", FileBuilder().preset (6), SysExFilePreset },
        { "a 0x61 transfer header", FileBuilder().message (0x61, { 0, 1, 0 }).cab(), SysExFileSystemBackup },
        { "one preset with cabs", FileBuilder().forModel (7).message (0x46, { 0x03, 0 }).preset().cab().cab(),
          SysExFilePresetWithCabs },
        { "two presets with cabs",
          FileBuilder().forModel (7).message (0x46, { 1, 0 }).preset().cab().message (0x46, { 1, 0 }).preset().cab(),
          SysExFilePresetWithCabsBank },
        { "firmware", FileBuilder().message (0x7D, { 1, 2, 3 }).message (0x7F), SysExFileFirmware },
        { "firmware with two ends", FileBuilder().message (0x7D).message (0x7F).message (0x7F), SysExFileUnknown },
        { "one NAM model", FileBuilder().message (0x54).message (0x55).message (0x56), SysExFileNamModel },
        { "two NAM models", FileBuilder().message (0x54).message (0x56).message (0x54).message (0x56),
          SysExFileNamModelBank },
        { "Variobox data", FileBuilder().message (0x5D).message (0x5E), SysExFileVariobox },
        { "nothing the rules place", FileBuilder().message (0x01).message (0x47), SysExFileUnknown },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.file.kind(), c.kind);
    }
}

TEST (SysExFileKinds, FilesThatAreNotWholeOrNotOneModelsAreUnknown)
{
    const auto onePreset = FileBuilder().preset().bytes;

    const juce::MemoryBlock empty;
    EXPECT_EQ (ClassifySysExFile (nullptr, 100), SysExFileUnknown);
    EXPECT_EQ (ClassifySysExFile (empty.getData(), 0), SysExFileUnknown);
    EXPECT_EQ (ClassifySysExFile (onePreset.getData(), 5), SysExFileUnknown) << "shorter than a header";

    juce::MemoryBlock text ("Not a SysEx file at all", 23);
    EXPECT_EQ (ClassifySysExFile (text.getData(), text.getSize()), SysExFileUnknown);

    juce::MemoryBlock otherMaker (onePreset);
    static_cast<uint8_t*> (otherMaker.getData())[3] = 0x75;
    EXPECT_EQ (ClassifySysExFile (otherMaker.getData(), otherMaker.getSize()), SysExFileUnknown);

    juce::MemoryBlock leadingGarbage ("xx", 2);
    leadingGarbage.append (onePreset.getData(), onePreset.getSize());
    EXPECT_EQ (ClassifySysExFile (leadingGarbage.getData(), leadingGarbage.getSize()), SysExFileUnknown);

    // Cut inside the trailer: the last message has no end. Bytes after the last end do no harm.
    EXPECT_EQ (ClassifySysExFile (onePreset.getData(), onePreset.getSize() - 3), SysExFileUnknown);
    juce::MemoryBlock trailingNewline (onePreset);
    trailingNewline.append ("\n", 1);
    EXPECT_EQ (ClassifySysExFile (trailingNewline.getData(), trailingNewline.getSize()), SysExFilePreset);

    // A dump of another model inside the file, or a single foreign message.
    auto mixed = FileBuilder().preset().forModel (0x10).preset().bytes;
    EXPECT_EQ (ClassifySysExFile (mixed.getData(), mixed.getSize()), SysExFileUnknown);
    auto foreignTrailer = FileBuilder().preset().bytes;
    foreignTrailer.setSize (foreignTrailer.getSize() - 11); // drop the model-0x11 trailer
    append (foreignTrailer, sysex (0x79, { 0, 0, 0 }, 0x10));
    EXPECT_EQ (ClassifySysExFile (foreignTrailer.getData(), foreignTrailer.getSize()), SysExFileUnknown);
}

TEST (SysExFileKinds, ReadsAPresetWithCabsFileIntoItsParts)
{
    const int model = 7;
    juce::MemoryBlock presetPart, cab1, cab2;
    BuildPresetDumpStream (presetPart, 0, 4, makeWords16 (130), model);
    sim::BuildCabDumpStream (cab1, 300, makeWords32 (70), model);
    sim::BuildCabDumpStream (cab2, 301, makeWords32 (10), model);

    juce::MemoryBlock file;
    append (file, sysex (0x46, { 0x05, 0x22 }, model));
    file.append (presetPart.getData(), presetPart.getSize());
    file.append (cab1.getData(), cab1.getSize());
    file.append (cab2.getData(), cab2.getSize());

    uint8_t flags[2] = {};
    juce::OwnedArray<juce::MemoryBlock> parts;
    ASSERT_TRUE (ReadPresetWithCabsFile (file, model, flags, parts));
    EXPECT_EQ (flags[0], 0x05);
    EXPECT_EQ (flags[1], 0x22);
    ASSERT_EQ (parts.size(), 3);
    EXPECT_EQ (toBytes (*parts[0]), toBytes (presetPart));
    EXPECT_EQ (toBytes (*parts[1]), toBytes (cab1));
    EXPECT_EQ (toBytes (*parts[2]), toBytes (cab2));
    EXPECT_EQ (ClassifySysExFile (file.getData(), file.getSize()), SysExFilePresetWithCabs);

    // Messages of another model are not part of it: a model-3 reader finds none.
    ASSERT_TRUE (ReadPresetWithCabsFile (file, 3, flags, parts));
    EXPECT_EQ (parts.size(), 0);

    auto failing = [&] (juce::MemoryBlock bytes) {
        juce::OwnedArray<juce::MemoryBlock> out;
        out.add (new juce::MemoryBlock (4, true));
        const bool ok = ReadPresetWithCabsFile (bytes, model, flags, out);
        return ! ok && out.isEmpty();
    };
    juce::MemoryBlock withForeignFunction (file);
    append (withForeignFunction, sysex (0x1F, { 0, 0 }, model));
    EXPECT_TRUE (failing (withForeignFunction));

    juce::MemoryBlock dataFirst;
    append (dataFirst, messagesOf (presetPart)[1]);
    EXPECT_TRUE (failing (dataFirst)) << "data before any header";

    juce::MemoryBlock shortData (presetPart);
    append (shortData, sysex (0x78, { 0x05, 0x00, 1, 2, 3 }, model));
    EXPECT_TRUE (failing (shortData)) << "data message shorter than its count";
}

TEST (SysExFileKinds, TransferHeaders)
{
    uint8_t flags[2] = { 9, 9 };
    ASSERT_TRUE (ParsePresetWithCabsFlags (unterminated (0x46, {}, 7), flags));
    EXPECT_EQ (flags[0], 0);
    EXPECT_EQ (flags[1], 0);
    EXPECT_FALSE (ParsePresetWithCabsFlags (sysex (0x47, { 1, 1 }, 7), flags));

    struct SizeCase
    {
        int function, model;
        std::vector<uint8_t> payload;
        bool accepted;
        int size;
    };
    const SizeCase sizes[] = {
        { 0x51, 0x11, { 0x01, 0x02, 0x03 }, true, 1 | (2 << 7) | (3 << 14) },
        { 0x61, 0x07, { 0x00, 0x10, 0x00 }, true, 2048 },
        { 0x51, 0x11, { 0x01, 0x02 }, true, 0 }, // shorter than 9 bytes
        { 0x51, 0x07, { 0x01, 0x02, 0x03 }, false, 0 },
        { 0x61, 0x11, { 0x01, 0x02, 0x03 }, false, 0 },
    };
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String::toHexString (s.function) + " on " + juce::String (s.model));
        int size = -1;
        EXPECT_EQ (ParseTransferSize (unterminated (s.function, s.payload, s.model), size), s.accepted);
        if (s.accepted)
        {
            EXPECT_EQ (size, s.size);
        }
    }

    struct HeaderCase
    {
        int model;
        std::vector<uint8_t> payload;
        int id, size;
    };
    const HeaderCase headers[] = {
        { 0x11, { 0x01, 0x02, 0x03 }, -1, (1 << 14) | 2 | (3 << 7) }, // bits 14-20, 0-6, 7-13
        { 0x11, { 0x01, 0x02 }, -1, 0 },
        { 0x07, { 0x05, 0x00, 0x10 }, 5, 2048 },
        { 0x07, {}, 0, 0 },
    };
    for (const auto& h : headers)
    {
        SCOPED_TRACE (h.model);
        TRANSFER_HEADER header;
        header.id = -1;
        ASSERT_TRUE (ParseTransferHeader67 (unterminated (0x67, h.payload, h.model), header));
        EXPECT_EQ (header.id, h.id);
        EXPECT_EQ (header.size, h.size);
    }
    TRANSFER_HEADER header;
    EXPECT_FALSE (ParseTransferHeader67 (sysex (0x68, { 1, 2, 3 }, 0x11), header));
}
