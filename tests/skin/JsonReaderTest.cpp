// The outside-JSON reader: the value tree it hands back, number kinds at
// their range edges, and every refusal with its text.
#include "skin/JsonReader.h"

#include <gtest/gtest.h>

TEST (JsonReader, ValuesBecomeTheFrameworksTreeWithNumbersAtTheirRangeEdges)
{
    const auto read = JsonReader::Read (juce::String::fromUTF8 (
        "{\"small\": -2147483648, \"large\": 2147483648, \"unsigned\": 18446744073709551615,"
        " \"fraction\": 0.25, \"exponent\": 1e2, \"text\": \"a\\u00e9\\n\\\"\xe2\x82\xac\","
        " \"list\": [true, false, null, []], \"twice\": 1, \"twice\": 2, \"inner\": {\"k\": \"v\"}}"));
    ASSERT_TRUE (read.ok()) << read.error;
    const auto& v = read.value;
    ASSERT_TRUE (v.isObject());
    EXPECT_TRUE (v["small"].isInt());
    EXPECT_EQ ((int) v["small"], std::numeric_limits<int>::min());
    // 2147483648 is one more than a 32-bit int can hold (2147483647), so the reader has to widen
    // it instead of wrapping to a negative number.
    EXPECT_TRUE (v["large"].isInt64());
    EXPECT_EQ ((juce::int64) v["large"], 2147483648LL);
    // The value is 2^64 - 1, too large for a signed 64-bit integer, so it becomes a double. The
    // literal below rounds to the same double, which is why an exact comparison holds.
    EXPECT_TRUE (v["unsigned"].isDouble());
    EXPECT_EQ ((double) v["unsigned"], 18446744073709551615.0);
    EXPECT_TRUE (v["fraction"].isDouble());
    EXPECT_EQ ((double) v["fraction"], 0.25);
    // The exponent decides the kind: 1e2 is a whole number and still comes back as a double.
    EXPECT_TRUE (v["exponent"].isDouble());
    EXPECT_EQ ((double) v["exponent"], 100.0);
    EXPECT_EQ (v["text"].toString(), juce::String::fromUTF8 ("a\xc3\xa9\n\"\xe2\x82\xac"));
    ASSERT_TRUE (v["list"].isArray());
    ASSERT_EQ (v["list"].size(), 4);
    EXPECT_TRUE (v["list"][0].isBool() && (bool) v["list"][0]);
    EXPECT_TRUE (v["list"][1].isBool() && ! (bool) v["list"][1]);
    EXPECT_TRUE (v["list"][2].isVoid());
    EXPECT_TRUE (v["list"][3].isArray());
    // A repeated key is no error; the later value replaces the earlier one.
    EXPECT_EQ ((int) v["twice"], 2);
    EXPECT_EQ (v["inner"]["k"].toString(), "v");
}

TEST (JsonReader, EveryRefusalHasItsText)
{
    // nested (3) gives "[[[]]]", two bytes a level, so the sizes in the table are 128 for 64
    // levels and 130 for 65.
    const auto nested = [] (int levels) {
        return juce::String::repeatedString ("[", levels) + juce::String::repeatedString ("]", levels);
    };
    JsonReader::Limits small;
    small.maxDocumentBytes = 16;
    const struct
    {
        const char* what;
        // A block copies its bytes, so the temporary strings made by nested may go once the table
        // is built. Each size is the exact text without a terminator: with the limit of 16,
        // "[1,2,3,4,5,6,78]" just fits and one more digit makes 17.
        juce::MemoryBlock bytes;
        JsonReader::Limits limits;
        const char* error; // none: read
    } cases[] = {
        { "64 levels", juce::MemoryBlock (nested (64).toRawUTF8(), 128), {}, nullptr },
        { "65 levels", juce::MemoryBlock (nested (65).toRawUTF8(), 130), {}, "nest deeper than 64 levels" },
        { "within its size", juce::MemoryBlock ("[1,2,3,4,5,6,78]", 16), small, nullptr },
        { "over its size", juce::MemoryBlock ("[1,2,3,4,5,6,789]", 17), small, "larger than 16 bytes" },
        { "an exponent past a double", juce::MemoryBlock ("[1e3080156343]", 14), {}, "number" },
        { "an integer past 64 bits", juce::MemoryBlock ("[123456789012345678901]", 23), {}, "number" },
        { "an empty key", juce::MemoryBlock ("{\"\": 1}", 7), {}, "an object key is empty" },
        { "a single-quoted string", juce::MemoryBlock ("['a']", 5), {}, "" },
        { "a bad UTF-8 lead byte at the end", juce::MemoryBlock ("[\"a\xea\"]", 6), {}, "UTF-8" },
        { "cut off", juce::MemoryBlock ("{\"a\": [1, 2", 11), {}, "" },
        { "trailing comma", juce::MemoryBlock ("[1, 2,]", 7), {}, "" },
        { "nothing", juce::MemoryBlock(), {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = JsonReader::Read (c.bytes.getData(), c.bytes.getSize(), c.limits);
        const bool expectRead = c.error == nullptr;
        EXPECT_EQ (read.ok(), expectRead) << read.error;
        if (! expectRead)
        {
            EXPECT_FALSE (read.error.isEmpty());
            EXPECT_TRUE (read.error.contains (c.error)) << read.error;
            // A refusal hands back no partial tree, even when the input began well, as in the
            // cut-off case.
            EXPECT_TRUE (read.value.isVoid());
        }
    }
}
