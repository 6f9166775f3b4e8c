// NAM model files: which sub-models are taken, what refuses a file, the
// metadata copied, and the content identifier, declared or computed over
// canonical bytes the test builds itself.
#include "NamTestSupport.h"

#include "media/NamModel.h"
#include "support/TestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace namtest;

namespace
{
// Hands back the record even when the text is refused, so a test can check what a failed read left
// in it. The result starts at -1, which no test expects, so a reader that returned without setting
// its code would be noticed. The bool that ReadNamModel returns is dropped here.
std::unique_ptr<NAM_MODEL> Read (const juce::String& text, int32_t& result)
{
    auto model = std::make_unique<NAM_MODEL>();
    result = -1;
    ReadNamModel (text, *model, &result);
    return model;
}

/** The identifier the file format defines, over leaves given in canonical order. */
std::array<uint8_t, 32> ExpectedDigest (const std::vector<std::vector<double>>& leaves)
{
    juce::MemoryOutputStream bytes;
    bytes.write ("nam-content-v1", 14);
    // The length of 14 above leaves out the literal's terminator, so the zero that ends the tag is
    // written on its own.
    bytes.writeByte (0);
    for (const auto& leaf : leaves)
    {
        // Each leaf is preceded by its count in 64 bits, so moving a weight from one leaf to the
        // next changes the bytes. A leaf of 1871 weights takes 8 + 4 * 1871 = 7492 bytes.
        bytes.writeInt64 ((juce::int64) leaf.size()); // little-endian
        // Weights are narrowed to single precision before hashing. Both zeros compare equal to
        // 0.0f, so -0.0 is written as +0.0 and the two give one digest.
        for (double w : leaf)
            bytes.writeFloat ((float) w == 0.0f ? 0.0f : (float) w);
    }
    juce::SHA256 sha (bytes.getData(), bytes.getDataSize());
    std::array<uint8_t, 32> d {};
    std::memcpy (d.data(), sha.getRawData().getData(), 32);
    return d;
}

// Copies the digest into a std::array because EXPECT_EQ compares that by value, while two plain
// arrays would be compared by address.
std::array<uint8_t, 32> DigestOf (const NAM_MODEL& m)
{
    std::array<uint8_t, 32> d {};
    std::memcpy (d.data(), m.metadata.digest, 32);
    return d;
}
} // namespace

TEST (NamModel, TheSmallestAndTheLargestSubModelsAreTaken)
{
    int32_t result;
    // Each size appears twice with different weights, so the test can tell which of two equal
    // candidates was taken. With one sub-model of each size, a change in the tie rule would go
    // unnoticed.
    const auto model = Read (NamText ({ { "0.3", Weights (1871, 1) }, { "1.0", Weights (12146, 2) },
                                        { "0.3", Weights (1871, 3) }, { "1.0", Weights (12146, 4) } }),
                             result);
    ASSERT_EQ (result, 0);
    EXPECT_EQ (model->valid, 1);
    EXPECT_EQ (model->smallWeights[5], (float) Weights (1871, 1)[5]);   // the first of the smallest
    EXPECT_EQ (model->largeWeights[77], (float) Weights (12146, 4)[77]); // the last of the largest
    // Index 12145 is the last of the 12146 weights, so a copy that stops early shows up here.
    EXPECT_EQ (model->largeWeights[12145], (float) Weights (12146, 4)[12145]);

    // One sub-model serves for both; longer arrays give their first weights.
    const auto single = Read (NamText ({ { "1.0", Weights (12146, 9) } }), result);
    ASSERT_EQ (result, 0);
    // Index 1870 is the last of the 1871 small weights, here cut from the front of a longer array.
    // Index 1871 below lies just past that cut and must still reach the large array.
    EXPECT_EQ (single->smallWeights[1870], (float) Weights (12146, 9)[1870]);
    EXPECT_EQ (single->largeWeights[1871], (float) Weights (12146, 9)[1871]);
}

// Result 2 is expected for text that is well formed but names another architecture; the other
// refusals here give 1, a missing architecture included. Whatever the code, the record must come
// back cleared.
TEST (NamModel, FilesThatAreNotUsableModelsAreRefusedAndLeaveTheModelCleared)
{
    // Varies the metadata alone, so a refusal in these rows comes from the metadata and not from
    // the weights.
    const auto full = [] (const juce::String& metadata) { return FullModel (metadata); };
    const struct
    {
        const char* what;
        juce::String text;
        int32_t result;
    } cases[] = {
        { "not JSON", "{\"architecture\": ", 1 },
        { "a plain model", NamText ({ { "1.0", Weights (12146, 1) } }, "{\"loudness\": 1, \"gain\": 1}", "\"WaveNet\""), 2 },
        { "no architecture", NamText ({ { "1.0", Weights (12146, 1) } }, "{\"loudness\": 1, \"gain\": 1}", ""), 1 },
        { "small sub-model one weight short", NamText ({ { "0.5", Weights (1870, 1) }, { "1.0", Weights (12146, 2) } }), 1 },
        { "large sub-model one weight short", NamText ({ { "0.5", Weights (1871, 1) }, { "1.0", Weights (12145, 2) } }), 1 },
        { "no sub-models", NamText ({}), 1 },
        { "loudness null", full ("{\"loudness\": null, \"gain\": 1}"), 1 },
        { "gain missing", full ("{\"loudness\": 1}"), 1 },
        { "metadata not an object", full ("[1, 2]"), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto model = std::make_unique<NAM_MODEL>();
        // Old values are planted first, otherwise the checks for zero below could pass on a record
        // the reader never touched.
        model->valid = 1;
        model->smallWeights[0] = 3.0f;
        int32_t result = -1;
        EXPECT_FALSE (ReadNamModel (c.text, *model, &result));
        EXPECT_EQ (result, c.result);
        EXPECT_EQ (model->valid, 0);
        EXPECT_EQ (model->smallWeights[0], 0.0f);
        // A cleared loudness is NaN, not zero, which keeps "no value" apart from a real loudness
        // of 0.
        EXPECT_TRUE (std::isnan (model->metadata.loudness));
    }

    // Just the file's own name goes into the text; the folder is left out.
    const auto message = MakeNotNamA2Message (juce::File ("/models/Plain Amp.nam"));
    EXPECT_EQ (message, "\"Plain Amp.nam is not a NAM A2 model.\nOnly NAM A2 files are accepted.");
}

TEST (NamModel, NestingTooDeepForTheJsonReaderIsRefusedAtOnce)
{
    // The fuzz target's regression input: a hundred thousand opening brackets.
    const auto deep = tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/nam_file/deep-nesting.nam");
    // Loading a missing file gives an empty string, and the first case could then be refused for
    // the wrong reason.
    ASSERT_TRUE (deep.existsAsFile());
    // Builds balanced brackets, for instance "[[]]" for 2 levels, so depth is the one thing that
    // can refuse them.
    const auto nested = [] (int levels) { return juce::String::repeatedString ("[", levels) + juce::String::repeatedString ("]", levels); };
    // The value sits inside the metadata object, which sits inside the file's outer object, so it
    // starts two levels down. That is why 62 brackets make 64 levels, the deepest accepted, and 63
    // make 65. In the string case the brackets must not count as nesting, even after an escaped
    // quote, which does not end the string.
    const auto withExtra = [] (const juce::String& value) {
        return FullModel ("{\"loudness\": 1, \"gain\": 1, \"name\": \"Deep\", \"extra\": " + value + "}");
    };
    const struct
    {
        const char* what;
        juce::String text;
        int32_t result;
    } cases[] = {
        { "the fuzz finding", deep.loadFileAsString(), 1 },
        { "64 levels in all", withExtra (nested (62)), 0 },
        { "65 levels in all", withExtra (nested (63)), 1 },
        { "brackets inside strings", withExtra ("[\"" + juce::String::repeatedString ("[{", 500) + "\", \"\\\"[\"]"), 0 },
        { "a single-quoted string is not JSON", withExtra ("['x']"), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int32_t result;
        const auto model = Read (c.text, result);
        EXPECT_EQ (result, c.result);
        EXPECT_EQ (model->valid, c.result == 0 ? 1 : 0);
    }
}

TEST (NamModel, NumbersBeyondEveryRangeAreRefusedNotMisread)
{
    // The fuzz target's regression inputs overflowed the framework's number readers.
    const auto findings = tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/nam_file");
    // The number is spliced in as text, so the reader meets exactly these digits and not a value
    // already rounded by a double.
    const auto withLoudness = [] (const juce::String& number) {
        return FullModel ("{\"loudness\": " + number + ", \"gain\": 1, \"name\": \"Big\"}");
    };
    // The limits are not symmetric: a positive integer of twenty digits is taken as the nearest
    // float, about 1.2345679e19, while an integer one below the int64 minimum is refused. A long
    // fraction is no error and simply rounds to -18.5.
    const struct
    {
        const char* what;
        juce::String text;
        int32_t result;
        float loudness;
    } cases[] = {
        { "an exponent of ten digits", findings.getChildFile ("nam-file-overflow-0.nam").loadFileAsString(), 1, 0 },
        { "an integer of twenty digits", findings.getChildFile ("nam-file-overflow-1.nam").loadFileAsString(), 1, 0 },
        { "loudness past a double's range", withLoudness ("1e3080156343"), 1, 0 },
        { "loudness of twenty digits", withLoudness ("12345678901234567890"), 0, 1.2345679e19f },
        { "loudness below int64", withLoudness ("-9223372036854775809"), 1, 0 },
        { "loudness of a long fraction", withLoudness ("-18.50000000000000000000000001"), 0, -18.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Guards the two rows read from fixture files, where a missing file would give empty text.
        ASSERT_TRUE (c.text.isNotEmpty());
        int32_t result;
        const auto model = Read (c.text, result);
        EXPECT_EQ (result, c.result);
        // Loudness is compared on success alone; the 0 in the refused rows is a filler, since a
        // cleared record holds NaN there.
        if (c.result == 0)
        {
            EXPECT_FLOAT_EQ (model->metadata.loudness, c.loudness);
        }
    }
}

TEST (NamModel, MetadataTextsNumbersAndOptionsAreCopied)
{
    int32_t result;
    // fromUTF8 is needed because a juce::String made from a plain char pointer expects ASCII.
    const auto model = Read (FullModel (juce::String::fromUTF8 (
                                 "{\"loudness\": -20, \"gain\": 0.5, \"input_level_dbu\": 12.5, \"output_level_dbu\": null,"
                                 " \"name\": \"An amp name that is exactly forty chars\", \"modeled_by\": \"J\xc3\xb6rg B\xc3\xa9la\","
                                 " \"gear_type\": \"amp\", \"trainer\": \"\", \"drive1\": 3, \"sens\": 0.25, \"bass\": null}")),
                             result);
    ASSERT_EQ (result, 0);
    const auto& m = model->metadata;
    // The name is cut to 31 characters so that the 32-byte field keeps its terminating zero,
    // checked at index 31 below.
    EXPECT_STREQ (m.texts[0], "An amp name that is exactly for");
    // Each character outside ASCII becomes one question mark, though it takes two bytes in UTF-8.
    EXPECT_STREQ (m.texts[1], "J?rg B?la");
    EXPECT_STREQ (m.texts[4], "amp");
    EXPECT_STREQ (m.texts[6], "");
    EXPECT_EQ (m.texts[0][31], 0);
    EXPECT_EQ (m.loudness, -20.0f);
    EXPECT_EQ (m.gain, 0.5f);
    EXPECT_EQ (m.inputLevel, 12.5f);
    // A JSON null in an optional number is not an error, unlike a null loudness; it is stored as
    // NaN.
    EXPECT_TRUE (std::isnan (m.outputLevel));
    EXPECT_EQ (model->knobValues[0], 3.0f);
    EXPECT_EQ (model->knobValues[9], 0.25f);
    EXPECT_TRUE (std::isnan (model->knobValues[2]));
    EXPECT_TRUE (std::isnan (model->knobValues[7]));
}

TEST (NamModel, TheDeclaredIdentifierIsTakenWhenItIsSixtyFourHexDigits)
{
    const juce::String digits = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";
    std::array<uint8_t, 32> declared {};
    // Rebuilds the bytes spelled by the digits: i = 1 gives 0x11, i = 15 gives 0xFF, and i = 16
    // starts again at 0x00.
    for (int i = 0; i < 32; ++i)
        declared[(size_t) i] = (uint8_t) (i % 16 * 0x11);
    const auto computed = ExpectedDigest ({ Weights (1871, 1), Weights (12146, 2) });

    // Text in front of the digits is ignored, even with several colons and a space in it. A hash
    // that is one digit short or holds a G does not refuse the file; the identifier is then
    // computed from the weights.
    const struct
    {
        juce::String hash;
        std::array<uint8_t, 32> digest;
    } cases[] = {
        { "anything:at all:" + digits, declared },
        { digits, declared },
        { digits.dropLastCharacters (1), computed },
        { "sha256:" + digits.replace ("F", "G"), computed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hash);
        int32_t result;
        const auto model = Read (FullModel ("{\"loudness\": 1, \"gain\": 1, \"weights_hash\": \"" + c.hash + "\"}"), result);
        ASSERT_EQ (result, 0);
        EXPECT_EQ (DigestOf (*model), c.digest);
    }

    // The 9 marks the buffer, to show that a failed parse does not write over its first byte.
    uint8_t digest[32] = { 9 };
    EXPECT_FALSE (ParseNamWeightsHash ("abc:12", digest));
    EXPECT_EQ (digest[0], 9);
}

TEST (NamModel, TheComputedIdentifierCoversOnlyTheWeightsInCanonicalOrder)
{
    int32_t result;
    const auto small = Weights (1871, 5), large = Weights (12146, 6);
    const auto expected = ExpectedDigest ({ small, large });

    const auto model = Read (NamText ({ { "0.5", small }, { "1", large } }), result);
    ASSERT_EQ (result, 0);
    EXPECT_EQ (DigestOf (*model), expected);

    // Order in the file, metadata and the sign of a zero do not change it.
    auto plusZero = small, minusZero = small;
    // The two copies differ only in the sign of this one weight.
    plusZero[3] = 0.0;
    minusZero[3] = -0.0;
    const auto withZero = Read (NamText ({ { "0.5", plusZero }, { "1", large } }), result);
    // Changes three things at once: the order of the sub-models, the metadata and the sign of the
    // zero. One equal digest then covers them all.
    const auto reordered = Read (NamText ({ { "1", large }, { "0.5", minusZero } },
                                          "{\"loudness\": 3, \"gain\": 4, \"name\": \"Other\"}"),
                                 result);
    ASSERT_EQ (result, 0);
    EXPECT_EQ (DigestOf (*reordered), DigestOf (*withZero));
    EXPECT_EQ (DigestOf (*withZero), ExpectedDigest ({ plusZero, large }));
    // Shows that a changed weight does change the digest, so the equalities above do not come from
    // a constant.
    EXPECT_NE (DigestOf (*withZero), expected);

    // Equal sub-model sizes or a weight beyond single precision: accepted, digest all zero.
    const std::array<uint8_t, 32> zero {};
    const auto equal = Read (NamText ({ { "1.0", Weights (12146, 1) }, { "1.0", Weights (12146, 2) } }), result);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (DigestOf (*equal), zero);
    // With equal sizes the tie rule still holds: the small weights come from the first sub-model
    // and the large ones from the last.
    EXPECT_EQ (equal->smallWeights[0], (float) Weights (12146, 1)[0]);
    EXPECT_EQ (equal->largeWeights[0], (float) Weights (12146, 2)[0]);
    auto huge = Weights (12146, 7);
    // Swaps the printed text of the first large weight for 1e39, past the largest float of about
    // 3.4e38. The 10 decimals must match the way NamText prints weights; if they did not, nothing
    // would be replaced and the check for a zero digest would fail.
    const auto hugeText = NamText ({ { "0.5", small }, { "1", huge } }).replace (juce::String (huge[0], 10), "1e39");
    const auto overflow = Read (hugeText, result);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (DigestOf (*overflow), zero);
}

TEST (NamModel, TheRecordSerialisesFieldByField)
{
    int32_t result;
    const auto model = Read (FullModel(), result);
    ASSERT_EQ (result, 0);
    juce::MemoryBlock bytes;
    model->Serialise (bytes);
    ASSERT_EQ (bytes.getSize(), 56384u);
    const auto* p = static_cast<const uint8_t*> (bytes.getData());
    EXPECT_EQ (std::string ((const char*) p, 5), "Clean");
    float loudness;
    // Loudness starts at byte 256 of the record. memcpy reads it without relying on the buffer's
    // alignment.
    std::memcpy (&loudness, p + 256, 4);
    EXPECT_EQ (loudness, -18.5f);

    auto copy = std::make_unique<NAM_MODEL>();
    ASSERT_TRUE (copy->Deserialise (bytes.getData(), bytes.getSize()));
    juce::MemoryBlock again;
    copy->Serialise (again);
    // Comparing bytes also covers fields holding NaN, which would never equal themselves as
    // floats.
    EXPECT_EQ (again, bytes);
    // One missing byte is enough to refuse the data, and the record filled just before must no
    // longer count as valid.
    EXPECT_FALSE (copy->Deserialise (bytes.getData(), bytes.getSize() - 1));
    EXPECT_EQ (copy->valid, 0);
}
