// The edited device's library: which saved blocks it accepts, and the
// conversion of blocks of other models and firmware through the translator.
#include "link/BlockDataTransfer.h"
#include "model/BlockLibraryFile.h"
#include "model/BlockLibraryTK7.h"
#include "model/EffectTypes.h"
#include "support/RecordingFamilyTranslator.h"

#include "BlockLibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace tk7test;

namespace
{
// The base constructor has already named the temporary folders, added the compatibility rows and
// connected model 17 at 13.00 when this constructor installs the recording translator. Tests set
// script.channels afterwards and read the recorded calls back, so the factory has to work on this
// very script and not on a copy.
struct TK7Library : LibraryFixture<TK7BlockLibraryManager>
{
    TK7Library() { library.SetTranslatorFactory (RecordingFamilyTranslator::MakeFactory (script)); }

    /** A block-data message set of `count` values 1, 2, 3, ... for an effect id. */
    static juce::MemoryBlock Dump (int effectId, int count, int model = 18)
    {
        juce::Array<uint32_t> words;
        // Values start at 1, so none of them can be mistaken for the 0 expected in parameters that
        // have no source value.
        for (int i = 0; i < count; ++i)
            words.add ((uint32_t) (i + 1));
        juce::MemoryBlock out;
        // A fatal ASSERT_TRUE would not compile here, because it returns without a value from a
        // function that returns a block.
        EXPECT_TRUE (BuildBlockDataStream (out, effectId, words, model));
        return out;
    }

    RecordingFamilyTranslator::Script script;
};

const int kAmpId = GetFirstEffectIdOfType (10);
// The channel checks read index 10 of a channel, so this count has to be above ten or they would
// look into the next channel.
const int kAmpParams = GetEffectTypeInfo (10)->paramCount;
} // namespace

TEST_F (TK7Library, CompatibilityOfTheDevicesOwnAndOtherModels)
{
    struct Case
    {
        const char* what;
        int deviceMajor, deviceMinor;
        int32_t model, major, minor, type;
        // 0 accepts the block, 8 refuses it for its firmware and 7 says that no row fits its
        // model.
        int32_t result;
        // Checked apart from the result: the sibling row at 0.99 expects code 8 and true together.
        bool convert;
    };
    // A change counts when the device has reached it and the block has not: a pitch shifter from
    // 12.0 converts on 13.0, one from 11.0 does not on 12.0. The major decides first, so 8.99 is
    // still before 9. Bit 0x40 is dropped before comparing: 0x40 | 14 is 78 but counts as 14,
    // newer than 13. Another model converts even for type 12, which needs nothing within model 17.
    const Case cases[] = {
        { "newer major", 2, 5, 17, 3, 0, 12, 8, false },
        { "newer minor", 13, 0, 17, 13, 1, 12, 8, false },
        { "same version", 13, 0, 17, 13, 0, 12, 0, false },
        { "older, type without changes", 13, 0, 17, 1, 0, 12, 0, false },
        { "amplifier before 6", 6, 0, 17, 5, 2, 10, 0, true },
        { "amplifier at 6", 7, 0, 17, 6, 0, 10, 0, false },
        { "amplifier before 13", 13, 0, 17, 12, 9, 10, 0, true },
        { "amplifier both above 12", 14, 0, 17, 13, 0, 10, 0, false },
        { "cabinet before 9", 9, 0, 17, 8, 99, 11, 0, true },
        { "cabinet at 9", 10, 0, 17, 9, 0, 11, 0, false },
        { "pitch shifter before 13", 13, 0, 17, 12, 0, 23, 0, true },
        { "gate before 13", 13, 0, 17, 12, 0, 35, 0, true },
        { "input 1 before 13", 13, 0, 17, 12, 0, 41, 0, true },
        { "input USB before 13", 13, 0, 17, 12, 0, 45, 0, true },
        { "output before 13", 13, 0, 17, 12, 0, 46, 0, false },
        { "pitch shifter on a device at 12", 12, 0, 17, 11, 0, 23, 0, false },
        { "beta device major", 0x40 | 13, 0, 17, 13, 0, 12, 0, false },
        { "beta block major newer", 13, 0, 17, 0x40 | 14, 0, 12, 8, false },
        { "beta block amplifier", 13, 0, 17, 0x40 | 12, 0, 10, 0, true },
        { "sibling model, old firmware", 13, 0, 18, 0, 99, 10, 8, true },
        { "sibling model", 13, 0, 18, 1, 0, 10, 0, true },
        { "flagship", 13, 0, 16, 12, 0, 12, 0, true },
        { "model without a row", 13, 0, 3, 1, 0, 12, 7, false },
    };

    for (auto& c : cases)
    {
        library.SetDevice (17, (uint8_t) c.deviceMajor, (uint8_t) c.deviceMinor);
        const BLOCK_ORIGIN origin { c.model, c.major, c.minor };
        // Reset for each row, so a true left by the row before cannot pass for this row's answer.
        bool convert = false;
        EXPECT_EQ (library.CheckCompatibility (&origin, c.type, convert), c.result) << c.what;
        EXPECT_EQ (convert, c.convert) << c.what;
    }

    bool convert = false;
    // Without an origin there is no model to look up, and the code is the one for a model without
    // a row.
    EXPECT_EQ (library.CheckCompatibility (nullptr, 10, convert), 7);
}

TEST_F (TK7Library, ConvertsChannelByChannelIntoTheDevicesBlock)
{
    library.SetDevice (17, 0x40 | 13, 2);
    // 40 values over 4 channels make 10 source values each; channel 2 covers 21 to 30.
    script.channels = 4;
    const BLOCK_ORIGIN origin { 18, 0x40 | 1, 5 };
    auto data = Dump (kAmpId, 40);

    ASSERT_EQ (library.ConvertBlock (&origin, data), 0);

    // A list of one entry: the folder is handed over once for the whole conversion, not once per
    // channel.
    EXPECT_EQ (script.logFolders, juce::StringArray (folders.translationLog.getFullPathName()));
    ASSERT_EQ (script.versionCalls.size(), 2u);
    EXPECT_EQ (script.versionCalls[0].major, 13);  // the device's, without the beta bit
    EXPECT_EQ (script.versionCalls[0].minor, 2);
    EXPECT_EQ (script.versionCalls[0].model, 17);
    EXPECT_EQ (script.versionCalls[1].major, 1);   // the block's
    EXPECT_EQ (script.versionCalls[1].minor, 5);
    EXPECT_EQ (script.versionCalls[1].model, 18);

    ASSERT_EQ (script.translateCalls.size(), 4u);
    for (size_t c = 0; c < 4; ++c)
    {
        auto& call = script.translateCalls[c];
        EXPECT_EQ (call.targetModel, 17);
        EXPECT_EQ (call.sourceModel, 18);
        // The major sits above the low byte: 13.2 gives 3330 and the block's 1.5 gives 261. A beta
        // bit left in would add 16384.
        EXPECT_EQ (call.targetVersion, 13 * 256 + 2);
        EXPECT_EQ (call.sourceVersion, 1 * 256 + 5);
        EXPECT_EQ (call.effectId, kAmpId);
        // The target is sized by the device's parameter count, although the source holds only ten
        // values per channel.
        EXPECT_EQ (call.targetCount, kAmpParams);
        ASSERT_EQ (call.sourceValues.size(), 10u);
        EXPECT_EQ (call.sourceValues.front(), c * 10 + 1);
        EXPECT_EQ (call.sourceValues.back(), c * 10 + 10);
    }

    // Header, data messages of at most 256 values, end; all for the device's model.
    juce::OwnedArray<juce::MemoryBlock> messages;
    SysExSplitMessages (data.getData(), data.getSize(), kSelectAnyFunction, 17, messages);
    const int total = 4 * kAmpParams;
    // The division rounds up: 300 values would need (300 + 255) / 256 = 2 data messages, so 4 with
    // the header and the end.
    ASSERT_EQ (messages.size(), 2 + (total + 255) / 256);
    // Byte 5 is the message function; the start byte, three maker bytes and the model come before
    // it.
    EXPECT_EQ (static_cast<const uint8_t*> (messages.getFirst()->getData())[5], 0x74);
    EXPECT_EQ (static_cast<const uint8_t*> (messages.getLast()->getData())[5], 0x76);

    BLOCK_DUMP dump;
    ASSERT_TRUE (ParseBlockDataStream (data.getData(), data.getSize(), dump));
    EXPECT_EQ (dump.blockId, kAmpId);
    ASSERT_EQ (dump.words.size(), total);
    for (int c = 0; c < 4; ++c)
    {
        // The recording translator answers 1000 plus the source value, so 1021 at the start of
        // channel 2 shows both which slice was read and where it was put. Channels now lie
        // kAmpParams apart instead of 10.
        EXPECT_EQ (dump.words[c * kAmpParams], (uint32_t) (1000 + c * 10 + 1)) << c;
        EXPECT_EQ (dump.words[c * kAmpParams + 9], (uint32_t) (1000 + c * 10 + 10)) << c;
        EXPECT_EQ (dump.words[c * kAmpParams + 10], 0u) << c;
    }
}

TEST_F (TK7Library, RefusesWhatItCannotConvert)
{
    const BLOCK_ORIGIN origin { 18, 1, 0 };
    auto preset = Dump (kAmpId, 40);
    static_cast<uint8_t*> (preset.getData())[5] = 0x77;  // not a block message

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        int32_t channels;
    };
    // The five bytes end just before the function byte. In the last row 40 values over 3 channels
    // leave a remainder of 1, and the row before it would make 0 the divisor.
    const Case cases[] = {
        { "empty", {}, 1 },
        { "five bytes", Block ({ 0xF0, 0x00, 0x01, 0x74, 0x12 }), 1 },
        { "other maker", Block ({ 0xF0, 0x00, 0x01, 0x75, 0x12, 0x74, 0, 0, 0, 0, 0, 0xF7 }), 1 },
        { "not block messages", preset, 1 },
        { "no channels", Dump (kAmpId, 40), 0 },
        { "channels do not divide the values", Dump (kAmpId, 40), 3 },
    };
    for (auto& c : cases)
    {
        script.channels = c.channels;
        // ConvertBlock changes its argument in place, so a copy is passed and then compared with
        // the row to show that refused data stays untouched.
        auto data = c.data;
        EXPECT_EQ (library.ConvertBlock (&origin, data), 9) << c.what;
        EXPECT_TRUE (SameBytes (data, c.data)) << c.what;
    }
    // Each row was refused before its first channel was translated, including those with a
    // well-formed dump.
    EXPECT_TRUE (script.translateCalls.empty());

    auto data = Dump (kAmpId, 4);
    EXPECT_EQ (library.ConvertBlock (nullptr, data), 9);
    TK7BlockLibraryManager withoutTranslator;
    EXPECT_EQ (withoutTranslator.ConvertBlock (&origin, data), 9);
}

TEST_F (TK7Library, ReadingABlockOfASiblingModelConvertsItsData)
{
    script.channels = 1;
    BLOCK_DATA record;
    record.modelId = 18;
    record.firmwareMajor = 2;
    record.effectType = 10;
    record.name = "Sibling";
    record.AddChannel (Dump (kAmpId, 3), false);
    record.AddChannel (Block ({ 9, 9 }), false);  // replaced with the converted first block
    // Parameter blocks hold their own message sets and are converted one by one, like the channel
    // data.
    record.AddParamBlock (7, Dump (kAmpId, 2));
    auto file = folders.library.getChildFile ("Amplifier/Sibling.blk");
    WriteBytes (file, BuildBlockFileImage (record));

    int32_t code = -1;
    juce::String message;
    ASSERT_EQ (library.ReadBlockFile (file.getFullPathName(), code, message), 1);
    EXPECT_EQ (code, 0);
    auto* entry = library.GetEntry (0);
    ASSERT_EQ (entry->channelData.size(), 1u);

    BLOCK_DUMP dump;
    ASSERT_TRUE (ParseBlockDataStream (entry->channelData[0].getData(), entry->channelData[0].getSize(), dump));
    ASSERT_EQ (dump.words.size(), kAmpParams);
    EXPECT_EQ (dump.words[0], 1001u);
    EXPECT_EQ (dump.words[2], 1003u);
    // Byte 4 is the model. The dump was built for 18, so 17 shows that the messages were rebuilt
    // for the device.
    EXPECT_EQ (static_cast<const uint8_t*> (entry->channelData[0].getData())[4], 17);

    ASSERT_TRUE (ParseBlockDataStream (entry->paramBlocks[0].data.getData(), entry->paramBlocks[0].data.getSize(), dump));
    EXPECT_EQ (dump.words[1], 1002u);
    // One call for the first channel block and one for the parameter block; the two stray bytes
    // never reached the translator.
    EXPECT_EQ (script.translateCalls.size(), 2u);

    // A block of the device's own model that needs converting but has no data.
    BLOCK_DATA empty;
    empty.modelId = 17;
    // Firmware 5 lies before the amplifier changes at 6 and 13, and the device at 13.00 has
    // reached both.
    empty.firmwareMajor = 5;
    empty.effectType = 10;
    empty.AddChannel (juce::MemoryBlock(), false);
    auto emptyFile = folders.library.getChildFile ("Amplifier/Empty.blk");
    WriteBytes (emptyFile, BuildBlockFileImage (empty));
    EXPECT_EQ (library.ReadBlockFile (emptyFile.getFullPathName(), code, message), 0);
    EXPECT_EQ (code, 9);
    EXPECT_EQ (message, emptyFile.getFullPathName() + ": Effect type is incompatible with the connected device.");

    // A block saved on a newer firmware of the device's model.
    empty.firmwareMajor = 14;
    WriteBytes (emptyFile, BuildBlockFileImage (empty));
    EXPECT_EQ (library.ReadBlockFile (emptyFile.getFullPathName(), code, message), 0);
    // The data is still empty, yet the code is 8 and not 9: compatibility is decided before a
    // conversion is tried.
    EXPECT_EQ (code, 8);
    EXPECT_EQ (message, emptyFile.getFullPathName() + ": The block was saved using TK7 firmware version 14.00"
                                                      " and is not compatible with the connected device's firmware.");
    // Only the sibling block was added; neither refused read left an entry behind.
    EXPECT_EQ (library.GetEntryCount(), 1);
}
