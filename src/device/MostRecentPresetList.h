#pragma once
#include <juce_core/juce_core.h>

#include <cstdint>

/** The most recently used preset numbers, most recent first. */
class MostRecentPresetList
{
public:
    explicit MostRecentPresetList (int32_t maxEntries = 10) : limit (maxEntries) {}
    virtual ~MostRecentPresetList() = default;

    /** Moves n to the front (dropping any earlier occurrence) and trims the
        list to its limit. */
    void Add (int32_t presetNumber);

    /** The stored form: each number in decimal followed by a comma, front first. */
    juce::String ToText() const;

    /** Restores the stored form: empty items are skipped, each item is read as
        a decimal number, the saved order is kept and the limit applied. */
    void FromText (const juce::String& text);

    juce::Array<int32_t> presets;
    int32_t limit;

private:
    void ApplyLimit();
};

/** One recent preset as a list shows it: the preset and "007: Clean Lead". */
struct RECENT_PRESET_ROW
{
    int32_t preset = 0;
    juce::String text;
};
