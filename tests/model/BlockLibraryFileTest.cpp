// The block file format: exact bytes of the two written versions, reading of
// all five, the reader's refusals, texts, error messages and file names.
#include "model/BlockLibraryFile.h"
#include "skin/OrnUtilities.h"

#include "BlockLibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace tk7test;

namespace
{
// Copies the image into a vector, so that EXPECT_EQ can compare it with the expected byte list and
// print both on a mismatch.
std::vector<uint8_t> ToVector (const juce::MemoryBlock& block)
{
    auto* p = static_cast<const uint8_t*> (block.getData());
    return std::vector<uint8_t> (p, p + block.getSize());
}

// A fresh record gets a uuid of its own, so a fixed one is set here; it appears as the bytes 1 to
// 16 in the expected images.
BLOCK_DATA SmallRecord (uint16_t model)
{
    BLOCK_DATA record;
    record.uuid = HeaderUuid();
    record.modelId = model;
    return record;
}

BLOCK_DATA Parsed (const juce::MemoryBlock& image, int32_t expectedResult = BlockFileOkay)
{
    BLOCK_DATA record;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void; after a mismatch the caller still gets the record.
    EXPECT_EQ (ParseBlockFileImage (image.getData(), image.getSize(), record), expectedResult);
    return record;
}
} // namespace

TEST (BlockLibraryFile, VersionOneImageHasExactBytesAndReadsBack)
{
    auto record = SmallRecord (3);
    record.firmwareMajor = 2;
    record.firmwareMinor = 5;
    record.effectType = 10;
    record.name = "Ab";
    record.singleChannel = true;   // not stored in version 1
    record.channel = 3;
    record.values = { 9 };
    record.AddChannel (Block ({ 0x11, 0x22 }), false);
    record.AddChannel (Block ({ 0x33 }), false);  // only the first is stored
    record.AddParamBlock (77, Block ({ 1, 2, 3 }));

    // In order: version and model as 16-bit little-endian words, two firmware bytes, 16 uuid
    // bytes, the effect type, a zero word, name and note with their lengths, the first channel
    // with its length, then the parameter count and the data.
    auto expected = bytes ({ 1, 0, 3, 0, 2, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                             10, 0, 0, 0, 0, 0, 0, 0,
                             2, 0, 0, 0, 'A', 'b', 0, 0, 0, 0,
                             2, 0, 0, 0, 0x11, 0x22,
                             1, 0, 0, 0, 1, 2, 3 });
    expected.insert (expected.end(), 65, 0);  // the record is filled to 68 bytes
    // The check byte comes from the XOR of the bytes before it, which is 0x0E here.
    expected.push_back (0x0E);

    auto image = BuildBlockFileImage (record);
    EXPECT_EQ (ToVector (image), expected);

    auto back = Parsed (image);
    EXPECT_EQ (back.modelId, 3);
    EXPECT_EQ (back.firmwareMajor, 2);
    EXPECT_EQ (back.firmwareMinor, 5);
    EXPECT_EQ (back.uuid, HeaderUuid());
    EXPECT_EQ (back.effectType, 10);
    EXPECT_EQ (back.name, "Ab");
    EXPECT_FALSE (back.singleChannel);
    EXPECT_EQ (back.channel, 0);
    EXPECT_TRUE (back.values.empty());
    ASSERT_EQ (back.channelData.size(), 1u);
    EXPECT_EQ (back.channelData[0], Block ({ 0x11, 0x22 }));
    ASSERT_EQ (back.paramBlocks.size(), 1u);
    // Version 1 stores no parameter id, so the reader puts 0xFFFF there, and the data comes back
    // with the filled 68 bytes, not the original 3.
    EXPECT_EQ (back.paramBlocks[0].paramId, 0xFFFF);
    EXPECT_EQ (back.paramBlocks[0].reserved, 0);
    EXPECT_EQ (back.paramBlocks[0].data.getSize(), 68u);
}

TEST (BlockLibraryFile, VersionFiveImageHasExactBytesAndReadsBack)
{
    auto record = SmallRecord (17);
    record.firmwareMajor = 13;
    record.effectType = 11;
    record.singleChannel = true;
    record.channel = 2;
    record.name = "C";
    record.note = "n";
    record.values = { -1, 2 };
    record.AddChannel (Block ({ 0xAA }), false);
    record.AddChannel (juce::MemoryBlock(), false);
    // Pushed directly, because AddParamBlock would leave reserved at 0. The fields are reserved,
    // id and data, the same order as in the file: 7, 0, then 0x34, 0x12.
    record.paramBlocks.push_back ({ 7, 0x1234, Block ({ 5 }) });

    // The 22 header bytes are laid out as in version 1. After the type come the single-channel
    // flag and the channel, the two texts, counted lists of channels and parameter records, and
    // counted 32-bit values. The bytes before the last one XOR to 0xA1, of which the check byte
    // keeps the low seven bits, 0x21.
    auto expected = bytes ({ 5, 0, 0x11, 0, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                             11, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                             1, 0, 0, 0, 'C', 1, 0, 0, 0, 'n',
                             2, 0, 0, 0, 1, 0, 0, 0, 0xAA, 0, 0, 0, 0,
                             1, 0, 0, 0, 7, 0, 0x34, 0x12, 1, 0, 0, 0, 5,
                             2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0,
                             0x21 });

    auto image = BuildBlockFileImage (record);
    EXPECT_EQ (ToVector (image), expected);

    auto back = Parsed (image);
    EXPECT_EQ (back.effectType, 11);
    EXPECT_TRUE (back.singleChannel);
    EXPECT_EQ (back.channel, 2);
    EXPECT_EQ (back.note, "n");
    EXPECT_EQ (back.values, (std::vector<int32_t> { -1, 2 }));
    ASSERT_EQ (back.channelData.size(), 2u);
    // An empty channel keeps its place in the list as a zero length.
    EXPECT_EQ (back.channelData[1].getSize(), 0u);
    ASSERT_EQ (back.paramBlocks.size(), 1u);
    EXPECT_EQ (back.paramBlocks[0].reserved, 7);
    EXPECT_EQ (back.paramBlocks[0].paramId, 0x1234);
    EXPECT_EQ (back.paramBlocks[0].data, Block ({ 5 }));
}

TEST (BlockLibraryFile, WriterChoosesVersionOneOnlyForTheOlderModels)
{
    for (int model : { 3, 5, 6, 7, 8, 10 })
        EXPECT_EQ (GetBlockFileVersion ((uint16_t) model), 1) << model;
    // The version depends on the model number alone, and numbers outside the first list, such as 0
    // and 4, get version 5.
    for (int model : { 0, 4, 9, 16, 17, 18 })
        EXPECT_EQ (GetBlockFileVersion ((uint16_t) model), 5) << model;
}

TEST (BlockLibraryFile, VersionOneCutsLongParameterData)
{
    auto record = SmallRecord (6);
    juce::MemoryBlock longData (100, true);
    // Version 1 keeps 68 bytes, indices 0 to 67, so 0x5A is the last byte kept and 0x77 the first
    // one cut off.
    static_cast<uint8_t*> (longData.getData())[67] = 0x5A;
    static_cast<uint8_t*> (longData.getData())[68] = 0x77;
    record.AddParamBlock (1, longData);

    auto back = Parsed (BuildBlockFileImage (record));
    ASSERT_EQ (back.paramBlocks.size(), 1u);
    ASSERT_EQ (back.paramBlocks[0].data.getSize(), 68u);
    EXPECT_EQ (static_cast<const uint8_t*> (back.paramBlocks[0].data.getData())[67], 0x5A);
    ASSERT_EQ (back.channelData.size(), 1u);  // no channel: an empty block is stored
    EXPECT_EQ (back.channelData[0].getSize(), 0u);
}

TEST (BlockLibraryFile, ReadsTheVersionsInBetween)
{
    // Version 2: reserved header word, one channel block, (id, block) pairs.
    auto v2 = BlkBytes().header (2, 16, 12, 1, 7).u32 (0xFFFFFFFF).text ("Two").text ("")
                  .u32 (1).raw ({ 0x42 }).u32 (1).u16 (300).u32 (2).raw ({ 8, 9 }).sealed();
    auto r2 = Parsed (v2);
    EXPECT_EQ (r2.name, "Two");
    // The reserved word was 0xFFFFFFFF, so a reader that took it for the later single-channel flag
    // would return true here.
    EXPECT_FALSE (r2.singleChannel);
    ASSERT_EQ (r2.channelData.size(), 1u);
    EXPECT_EQ (r2.channelData[0], Block ({ 0x42 }));
    ASSERT_EQ (r2.paramBlocks.size(), 1u);
    EXPECT_EQ (r2.paramBlocks[0].paramId, 300);
    EXPECT_EQ (r2.paramBlocks[0].data, Block ({ 8, 9 }));

    // Version 3 adds the single-channel flag (any non-zero value) and the channel.
    auto v3 = BlkBytes().header (3, 17, 1, 0, 12).u32 (0x100).u32 (3).text ("Three").text ("x")
                  .u32 (0).u32 (0).sealed();
    auto r3 = Parsed (v3);
    // The flag was 0x100, whose lowest byte is zero, so the reader has to look at the whole word.
    EXPECT_TRUE (r3.singleChannel);
    EXPECT_EQ (r3.channel, 3);
    ASSERT_EQ (r3.channelData.size(), 1u);  // also when empty
    EXPECT_TRUE (r3.paramBlocks.empty());

    // Version 4: several channel blocks and parameter records with a reserved word.
    auto v4 = BlkBytes().header (4, 17, 2, 0, 13).u32 (0).u32 (0).text ("Four").text ("")
                  .u32 (2).u32 (1).raw ({ 1 }).u32 (1).raw ({ 2 })
                  .u32 (1).u16 (9).u16 (5).u32 (0).sealed();
    auto r4 = Parsed (v4);
    ASSERT_EQ (r4.channelData.size(), 2u);
    EXPECT_EQ (r4.channelData[1], Block ({ 2 }));
    ASSERT_EQ (r4.paramBlocks.size(), 1u);
    // The reserved word comes before the id; read the other way round, the 9 and the 5 would be
    // swapped.
    EXPECT_EQ (r4.paramBlocks[0].reserved, 9);
    EXPECT_EQ (r4.paramBlocks[0].paramId, 5);
    // Version 4 ends after the parameter records; the values come with version 5.
    EXPECT_TRUE (r4.values.empty());
}

TEST (BlockLibraryFile, ReaderRefusesWhatDoesNotFit)
{
    // Builds the part up to the channel count; the cases append the channels, the parameter count
    // and the values count.
    const auto v5Body = [] (uint32_t channelCount)
    {
        return BlkBytes().header (5, 17, 1, 0, 10).u32 (0).u32 (0).text ("N").text ("").u32 (channelCount);
    };
    // Ends after the empty channel block, so the cases append the parameter count and the 68-byte
    // records themselves.
    const auto v1Body = [] { return BlkBytes().header (1, 3, 1, 0, 10).u32 (0).text ("N").text ("").u32 (0); };

    auto goodV5 = BlkBytes (v5Body (0)).u32 (0).u32 (0).sealed();
    auto badCheck = goodV5;
    static_cast<uint8_t*> (badCheck.getData())[badCheck.getSize() - 1] ^= 0x01;

    struct Case
    {
        const char* what;
        juce::MemoryBlock image;
        int32_t result;
    };
    // Result 2 means that the structure does not fit, 3 the version and 4 the check byte. Version
    // 5 must use up the image exactly, so one spare byte is refused. Version 1 is looser: a
    // missing or incomplete parameter count is accepted, and so are bytes after the last record,
    // so 70 bytes for one 68-byte record pass while 68 bytes for two do not. Counts and lengths
    // such as 0xFFFFFFFF and 0x7FFFFFF0 must be held against what is left in the image.
    const Case cases[] = {
        { "empty", {}, 2 },
        { "one zero byte", Block ({ 0 }), 3 },
        { "two bytes", Block ({ 1, 1 }), 3 },
        { "version 0", BlkBytes().u16 (0).u16 (17).sealed(), 3 },
        { "version 6", BlkBytes().u16 (6).u16 (17).sealed(), 3 },
        { "bad check byte", badCheck, 4 },
        { "good version 5", goodV5, 0 },
        { "spare byte before the check byte", BlkBytes (v5Body (0)).u32 (0).u32 (0).u8 (0).sealed(), 2 },
        { "values count missing", BlkBytes (v5Body (0)).u32 (0).sealed(), 2 },
        { "cut inside the header", BlkBytes().header (5, 17, 1, 0, 10).sealed(), 2 },
        { "channel count without blocks", BlkBytes (v5Body (0xFFFFFFFF)).u32 (0).u32 (0).sealed(), 2 },
        { "block larger than the file", BlkBytes (v5Body (1)).u32 (0x7FFFFFF0).sealed(), 2 },
        { "text longer than the file", BlkBytes().header (5, 17, 1, 0, 10).u32 (0).u32 (0).u32 (1000).sealed(), 2 },
        { "version 1 without parameter count", BlkBytes().header (1, 3, 1, 0, 10).u32 (0).text ("N").text ("").u32 (0).sealed(), 0 },
        { "version 1 with three spare bytes", BlkBytes (v1Body()).fill (3, 0).sealed(), 0 },
        { "version 1 record missing", BlkBytes (v1Body()).u32 (2).fill (68, 0).sealed(), 2 },
        { "version 1 bytes after the records", BlkBytes (v1Body()).u32 (1).fill (70, 0).sealed(), 0 },
        { "version 1 cut inside the name", BlkBytes().header (1, 3, 1, 0, 10).u32 (0).u32 (5).raw ({ 'a' }).sealed(), 2 },
    };

    for (auto& c : cases)
    {
        BLOCK_DATA record;
        EXPECT_EQ (ParseBlockFileImage (c.image.getData(), c.image.getSize(), record), c.result) << c.what;
    }
}

TEST (BlockLibraryFile, TextsStopAtZeroAndKeepTheirCharacters)
{
    auto record = SmallRecord (17);
    record.name = juce::String (juce::CharPointer_UTF8 ("Cr\xc3\xa8me \xe2\x9c\x93 Lead"));
    record.note = juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac"));
    auto back = Parsed (BuildBlockFileImage (record));
    EXPECT_EQ (back.name, record.name);
    EXPECT_EQ (back.note, record.note);

    // A zero byte ends a text; a first zero byte makes it empty; bytes that
    // are not UTF-8 are taken one character each.
    auto image = BlkBytes().header (2, 17, 1, 0, 10).u32 (0)
                     .u32 (5).raw ({ 'A', 'b', 0, 'c', 'd' })
                     .u32 (3).raw ({ 0, 'x', 'y' })
                     .u32 (0).u32 (0).sealed();
    // The cut text still takes up its stored length: five bytes are consumed for "Ab", or the
    // note's length would be read from 'c' onwards.
    auto zeroes = Parsed (image);
    EXPECT_EQ (zeroes.name, "Ab");
    EXPECT_TRUE (zeroes.note.isEmpty());

    auto latin = Parsed (BlkBytes().header (2, 17, 1, 0, 10).u32 (0).u32 (2).raw ({ 0xE9, 0xFF }).u32 (0)
                             .u32 (0).u32 (0).sealed());
    // 0xE9 and 0xFF do not form UTF-8, so they become U+00E9 and U+00FF.
    EXPECT_EQ (latin.name, juce::String::charToString (0xE9) + juce::String::charToString (0xFF));
}

TEST (BlockLibraryFile, ErrorMessages)
{
    // In these cases the record only shows up in message 8, which is built from its model and
    // firmware version.
    BLOCK_DATA record;
    record.modelId = 17;
    record.firmwareMajor = 3;
    record.firmwareMinor = 0;

    const std::pair<int32_t, const char*> cases[] = {
        { 0, "Okay" },
        { 1, "Unable to open file" },
        { 2, "Invalid file format" },
        { 3, "Incompatible file version" },
        { 4, "Not a valid block file (bad checksum)" },
        { 5, "Invalid effect type Id" },
        { 6, "Invalid XY state value" },
        { 7, "The block's device Id did not match the connected device's Id." },
        { 8, "The block was saved using TK7 firmware version 3.00 and is not compatible with the connected device's firmware." },
        { 9, "Effect type is incompatible with the connected device." },
        { 0x2A, "Unknown error (0x2a)" },
    };
    for (auto& [code, text] : cases)
        EXPECT_EQ (GetBlockFileErrorMessage (code, record), text) << code;

    record.modelId = 18;
    // 0x41 is 0x40 plus 1: the message shows major version 1 and adds "beta" for the 0x40 bit. The
    // minor version is padded to two digits, which gives "1.02 - beta".
    record.firmwareMajor = 0x41;
    record.firmwareMinor = 2;
    EXPECT_EQ (GetBlockFileErrorMessage (8, record),
               "The block was saved using RW2 firmware version 1.02 - beta and is not compatible with the connected device's firmware.");
}

TEST (BlockLibraryFile, FolderNames)
{
    int rows = 0;
    // The table carries no count; a row with id -1 ends it.
    for (auto* row = kBlockFolderNames; row->id != -1; ++row)
        ++rows;
    EXPECT_EQ (rows, 58);

    // Types without a folder give an empty string, and so do numbers past the last type, such as
    // 59.
    const std::pair<int32_t, const char*> cases[] = {
        { 2, "Controllers" }, { 10, "Amplifier" }, { 22, "Tremolo-Panner" }, { 35, "Gate-Expander" },
        { 40, "Volume-Pan" }, { 45, "Input USB" }, { 58, "Performance" },
        { 0, "" }, { 6, "" }, { 27, "" }, { 55, "" }, { 59, "" },
    };
    for (auto& [type, name] : cases)
        EXPECT_EQ (GetBlockFolderName (type), name) << type;
}

TEST (BlockLibraryFile, FileNamesAreOneComponentEachInsideTheLibrary)
{
    TempFolder temp;
    const auto library = temp.dir.getChildFile ("Blocks");
    const juce::String stamp = "_20260102_030405";

    struct Case
    {
        const char* folder;
        const char* name;
        int32_t type;
        bool stampName;
        const char* expected;  // relative to the library; null: refused
    };
    // Names lose ':', '/', '\' and outer spaces, and an empty remainder becomes "unnamed";
    // "../../../etc/passwd" turns into six dots and "etcpasswd" in one file name. Folders may have
    // several levels, but are refused when absolute or when a part of a longer path is empty, "."
    // or "..", or is empty after cleaning, as in "run/:". A lone "." is the library folder itself,
    // and a lone ":" cleans to nothing and falls back to the type's folder.
    const Case cases[] = {
        { "", "Lead: Hot", 10, true, "Amplifier/Lead Hot_20260102_030405.blk" },
        { "", "  Clean  ", 11, false, "Cabinet/Clean.blk" },
        { "", "", 35, true, "Gate-Expander/unnamed_20260102_030405.blk" },
        { "", "   ", 35, false, "Gate-Expander/unnamed.blk" },
        { "", "a/b\\c", 10, false, "Amplifier/abc.blk" },
        { "", "/", 10, false, "Amplifier/unnamed.blk" },
        { "", ":", 10, false, "Amplifier/unnamed.blk" },
        { "", "..", 10, false, "Amplifier/...blk" },
        { "", "../../../etc/passwd", 10, false, "Amplifier/......etcpasswd.blk" },
        { "", "~root", 10, false, "Amplifier/~root.blk" },
        { "My Amps", "X", 10, false, "My Amps/X.blk" },
        { "../..", "X", 10, false, nullptr },
        { "/tmp", "X", 10, false, nullptr },
        { "20261227-101500/0012_Lead", "0012_Lead-Amp", 10, false, "20261227-101500/0012_Lead/0012_Lead-Amp.blk" },
        { "run/a:b", "X", 10, false, "run/ab/X.blk" },
        { "run/../x", "X", 10, false, nullptr },
        { "run/./x", "X", 10, false, nullptr },
        { "run//x", "X", 10, false, nullptr },
        { "run/", "X", 10, false, nullptr },
        { "run/:", "X", 10, false, nullptr },
        { "C:", "X", 10, false, "C/X.blk" },
        { ":", "X", 12, false, "Reverb/X.blk" },
        { "~", "X", 10, false, "~/X.blk" },
        { ".", "X", 10, false, "X.blk" },
        { "", "X", 27, false, "X.blk" },
        { "..", "X", 10, false, nullptr },
    };

    for (auto& c : cases)
    {
        BLOCK_DATA record;
        record.folder = c.folder;
        record.name = c.name;
        record.effectType = c.type;
        record.stampFileName = c.stampName;

        // A refused path must leave the output alone, so it starts with a recognisable value.
        juce::File result ("/untouched");
        bool made = MakeBlockFilePath (library, record, stamp, result);
        if (c.expected == nullptr)
        {
            EXPECT_FALSE (made) << c.folder << " " << c.name;
            EXPECT_EQ (result, juce::File ("/untouched"));
        }
        else
        {
            ASSERT_TRUE (made) << c.folder << " " << c.name;
            EXPECT_TRUE (result.isAChildOf (library));
            EXPECT_EQ (result.getRelativePathFrom (library), c.expected) << c.folder << " " << c.name;
        }
    }

    BLOCK_DATA record;
    juce::File result;
    // Without a library folder there is no path to build, even for a plain record.
    EXPECT_FALSE (MakeBlockFilePath (juce::File(), record, stamp, result));
}
