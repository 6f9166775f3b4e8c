#pragma once
// The sort and filter choices a caller hands to the picker window.
#include "widgets/SLC_ITEM.h"

#include <functional>

struct PICKER_SORT_FILTER
{
    juce::StringArray sortNames;   // entries of "Sort by"; empty: no sort choice
    juce::int32 sortIndex = 0;
    juce::StringArray filterNames; // entries of "Filter"; empty: no filter choice
    juce::int32 filterIndex = 0;
    /** Negative when a goes before b under the sort index. */
    std::function<juce::int32 (const SLC_ITEM& a, const SLC_ITEM& b, juce::int32 sortIndex)> compare;
    /** True when the item stays in the list under the filter index. */
    std::function<bool (const SLC_ITEM& item, juce::int32 filterIndex)> filter;
    /** Told after the user picks another sort or filter entry, before the refill. */
    std::function<void (juce::int32 sortIndex, juce::int32 filterIndex)> choiceChanged;
};
