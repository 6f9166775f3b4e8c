/*
 * Turns the numbers of a switch's programming into what an editor needs: default colour
 * parameters, display texts, blocks and value lists. The channel rules build on each other: a list
 * position gives a block id, the id gives a channel count, and the count limits the range of a
 * channel field. Apart from the constant tables, nothing is kept between calls.
 */
#include "device/FootControllerIds.h"

#include "model/EffectTypes.h"

const int32_t kPbDefaultColourParams[kPbDefaultColourCount] = { 6105, 6106, 6107, 6108, 6109, 6110, 6111,
                                                                7426, 14865, 14866, 14867 };

// The table has no gap for categories 8 and 9, so the second run starts at index 7: category 7
// gives 6111, category 10 gives 7426 and category 13 gives 14867.
int32_t GetDefaultColourParam (int32_t category) noexcept
{
    if (category >= 1 && category <= 7)
        return kPbDefaultColourParams[category - 1];
    if (category >= 10 && category <= 13)
        return kPbDefaultColourParams[7 + category - 10];
    return -1;
}

void DecodeMiniDisplayTexts (const char (&raw)[32], juce::String& tap, juce::String& hold)
{
    auto take = [&raw] (int start) {
        int n = 0;
        // The length limit comes first, so a text of the full 11 characters needs no zero byte and
        // the tap text cannot run into the hold text.
        while (n < kPbMiniTextLength && raw[start + n] != 0)
            ++n;
        return juce::String (juce::CharPointer_ASCII (raw + start), (size_t) n);
    };
    tap = take (0);
    hold = take (kPbMiniTextLength);
}

// The index is the position in the effect list, so the order matters and must not be sorted. No
// entry is 0, which leaves 0 free to mean "no block".
const uint16_t kPbEffectListIds[kPbEffectListCount] = {
    58,  62,  78,  79,  46,  47,  2,   70,  71,  118, 119, 122, 123, 186, 187, 182, 183, 114, 115, 116, 117,
    82,  83,  98,  99,  146, 147, 50,  51,  37,  38,  166, 138, 126, 127, 128, 129, 154, 74,  191, 192, 42,
    43,  54,  55,  90,  91,  110, 178, 162, 163, 66,  150, 86,  87,  130, 158, 106, 107, 102, 103, 94,  95,
};

uint16_t GetPbEffectListId (int32_t position) noexcept
{
    return juce::isPositiveAndBelow (position, kPbEffectListCount) ? kPbEffectListIds[position] : 0;
}

int32_t GetPbEffectChannelCount (int32_t position) noexcept
{
    const auto id = GetPbEffectListId (position);
    if (id == 0)
        return 1;
    const auto* info = GetEffectTypeInfo (FindEffectIdType (id));
    return info != nullptr && info->channels > 0 ? info->channels : 1;
}

PB_VALUE_LIST_KIND GetPbValueListKind (int32_t category, int32_t function, int32_t field) noexcept
{
    if (category == kPbPresetCategory)
    {
        if ((field == 0 && (function == 0 || function == 2)) || (function == 2 && field == 1)
            || (function == 4 && (field == 2 || field == 3)))
            return PB_VALUES_PRESETS;
        if ((field == 0 && (function == 1 || function == 3)) || (function == 3 && field == 1))
            return PB_VALUES_BANK_POSITIONS;
    }
    if (category == kPbEffectCategory)
    {
        if ((function == 1 && field == 1) || (function == 2 && (field == 1 || field == 2))
            || (function == 3 && (field == 3 || field == 4)))
            return PB_VALUES_CHANNELS;
    }
    return PB_VALUES_CATALOGUE;
}

bool GetPbChannelFieldRange (int32_t function, int32_t field, int32_t channelCount, int32_t& first, int32_t& count) noexcept
{
    if (GetPbValueListKind (kPbEffectCategory, function, field) != PB_VALUES_CHANNELS)
        return false;
    // A count of 0 or less is treated as one channel, so the list is never empty.
    const int32_t channels = juce::jlimit (1, 4, channelCount);
    // With four channels this field gets first 1 and count 3 (B to D), while field 3 gets 0 and 4.
    // With one or two channels it still offers the single entry B.
    if (function == 3 && field == 4)
    {
        first = 1;
        count = channels < 3 ? 1 : channels - 1;
        return true;
    }
    first = 0;
    count = channels;
    return true;
}
