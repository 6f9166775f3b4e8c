#include "device/MostRecentPresetList.h"

#include <cstdlib>
#include <limits>

void MostRecentPresetList::ApplyLimit()
{
    if (limit < 1)
        limit = 1;
    if (presets.size() > limit)
        presets.removeRange (limit, presets.size() - limit);
}

void MostRecentPresetList::Add (int32_t presetNumber)
{
    // The polled status reports the same preset again and again: already in
    // front, once and within the limit, nothing would move.
    if (! presets.isEmpty() && presets.getUnchecked (0) == presetNumber && presets.size() <= limit && limit >= 1)
    {
        bool again = false;
        for (int i = 1; i < presets.size() && ! again; ++i)
            again = presets.getUnchecked (i) == presetNumber;
        if (! again)
            return;
    }
    for (int i = presets.size(); --i >= 0;)
        if (presets.getUnchecked (i) == presetNumber)
            presets.remove (i);

    presets.insert (0, presetNumber);
    ApplyLimit();
}

juce::String MostRecentPresetList::ToText() const
{
    juce::String text;
    for (auto p : presets)
        text << juce::String (p) << ",";
    return text;
}

void MostRecentPresetList::FromText (const juce::String& text)
{
    presets.clearQuick();

    juce::StringArray items;
    items.addTokens (text, ",", {});
    for (auto& item : items)
    {
        if (item.isEmpty())
            continue;

        // Read like the C library's decimal conversion: leading blanks and a sign,
        // then digits up to the first other character; out-of-range values clamp.
        long value = std::strtol (item.toRawUTF8(), nullptr, 10);
        value = juce::jlimit<long> (std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), value);
        presets.add ((int32_t) value);
    }
    ApplyLimit();
}
