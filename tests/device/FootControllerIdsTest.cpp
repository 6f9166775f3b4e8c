/*
 * Checks the fixed numbers behind the foot controller's fields: which parameter holds a category's
 * default colour, which effect a list position stands for, and which kind of value list a field
 * offers. It also checks how one raw buffer splits into a tap and a hold text. Each test runs a
 * table of inputs and expected results through one or two functions that share no state here.
 */
#include "device/FootControllerIds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST (FootControllerIds, DefaultColourParamsByCategory)
{
    // -1 means that the category has no such parameter. The offset between category and parameter
    // is not constant: 6105 is 6104 + 1, but 14865 is 14854 + 11.
    const struct { int category; int param; } cases[] = {
        { 0, -1 },     { 1, 6105 },   { 4, 6108 },   { 7, 6111 },   { 8, -1 },     { 9, -1 },
        { 10, 7426 },  { 11, 14865 }, { 13, 14867 }, { 14, -1 },    { -1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GetDefaultColourParam (c.category), c.param) << "category " << c.category;
}

TEST (FootControllerIds, MiniDisplayTextsSplitAtElevenBytesAndTheFirstZero)
{
    const struct { const char* bytes; size_t length; const char* tap; const char* hold; } cases[] = {
        { "AMP 1\0\0\0\0\0\0DRIVE", 16, "AMP 1", "DRIVE" },
        // A tap text of all eleven bytes runs straight into the hold text.
        { "ABCDEFGHIJKLMNOP", 16, "ABCDEFGHIJK", "LMNOP" },
        { "", 0, "", "" },
        { "\0\0\0\0\0\0\0\0\0\0\0HOLD ONLY", 20, "", "HOLD ONLY" },
        // The hold text ends after eleven bytes even without a zero.
        { "T\0\0\0\0\0\0\0\0\0\0HHHHHHHHHHHXYZ", 25, "T", "HHHHHHHHHHH" },
    };
    for (const auto& c : cases)
    {
        // The zeros after the copied bytes end a text that is shorter than its field; the longest
        // case, 25 bytes, leaves room in the 32.
        char raw[32] = {};
        std::memcpy (raw, c.bytes, c.length);
        juce::String tap, hold;
        DecodeMiniDisplayTexts (raw, tap, hold);
        EXPECT_EQ (tap, juce::String (c.tap));
        EXPECT_EQ (hold, juce::String (c.hold));
    }
}

TEST (FootControllerIds, EffectListPositionsNameTheirBlocksAndChannels)
{
    // Positions outside 0 to 62 give id 0 and one channel.
    const struct { int position; uint16_t id; int channels; } cases[] = {
        { 0, 58, 4 },    // Amp 1
        { 1, 62, 4 },    // Cab 1
        { 6, 2, 4 },     // Controllers
        { 31, 166, 1 },  // Looper
        { 39, 191, 4 },  // the first multiplex delay
        { 40, 192, 4 },
        { 24, 99, 4 },
        { 62, 95, 4 },   // Wah 2
        { 63, 0, 1 },
        { -1, 0, 1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (GetPbEffectListId (c.position), c.id) << "position " << c.position;
        EXPECT_EQ (GetPbEffectChannelCount (c.position), c.channels) << "position " << c.position;
    }
}

TEST (FootControllerIds, ValueListKindsOfPresetAndEffectFunctions)
{
    // The kind belongs to the field, not to the function: in 4/3 field 1 takes its values from the
    // catalogue, while fields 3 and 4 list channels.
    const struct { int category, function, field; PB_VALUE_LIST_KIND kind; } cases[] = {
        { 2, 0, 0, PB_VALUES_PRESETS },        { 2, 0, 1, PB_VALUES_CATALOGUE },
        { 2, 1, 0, PB_VALUES_BANK_POSITIONS }, { 2, 1, 1, PB_VALUES_CATALOGUE },
        { 2, 2, 0, PB_VALUES_PRESETS },        { 2, 2, 1, PB_VALUES_PRESETS },
        { 2, 3, 0, PB_VALUES_BANK_POSITIONS }, { 2, 3, 1, PB_VALUES_BANK_POSITIONS },
        { 2, 4, 0, PB_VALUES_CATALOGUE },      { 2, 4, 1, PB_VALUES_CATALOGUE },
        { 2, 4, 2, PB_VALUES_PRESETS },        { 2, 4, 3, PB_VALUES_PRESETS },
        { 4, 0, 0, PB_VALUES_CATALOGUE },      { 4, 1, 1, PB_VALUES_CHANNELS },
        { 4, 1, 2, PB_VALUES_CATALOGUE },      { 4, 2, 1, PB_VALUES_CHANNELS },
        { 4, 2, 2, PB_VALUES_CHANNELS },       { 4, 3, 1, PB_VALUES_CATALOGUE },
        { 4, 3, 3, PB_VALUES_CHANNELS },       { 4, 3, 4, PB_VALUES_CHANNELS },
        { 3, 0, 0, PB_VALUES_CATALOGUE },      { 1, 0, 0, PB_VALUES_CATALOGUE },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GetPbValueListKind (c.category, c.function, c.field), c.kind)
            << c.category << "/" << c.function << " field " << c.field;
}

TEST (FootControllerIds, ChannelFieldsOfferOnlyTheBlocksChannels)
{
    // -7 is the value both outputs start with below, so those rows show that a field which is no
    // channel list leaves them untouched.
    const struct { int function, field, channels; bool lists; int first, count; } cases[] = {
        { 1, 1, 4, true, 0, 4 }, { 1, 1, 2, true, 0, 2 }, { 2, 2, 1, true, 0, 1 },
        { 3, 3, 2, true, 0, 2 },
        // The upper limit starts at "B": one less, never none.
        { 3, 4, 4, true, 1, 3 }, { 3, 4, 2, true, 1, 1 }, { 3, 4, 1, true, 1, 1 },
        { 0, 0, 4, false, -7, -7 }, { 3, 1, 4, false, -7, -7 },
    };
    for (const auto& c : cases)
    {
        int first = -7, count = -7;
        EXPECT_EQ (GetPbChannelFieldRange (c.function, c.field, c.channels, first, count), c.lists);
        EXPECT_EQ (first, c.first) << c.function << "/" << c.field;
        EXPECT_EQ (count, c.count) << c.function << "/" << c.field;
    }
}
} // namespace
