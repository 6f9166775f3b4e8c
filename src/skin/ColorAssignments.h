#pragma once
// Colour marks that users give names in lists (preset and cab names in the
// manager, model names in the picker), kept per list as one group of names per
// colour, and their small binary data file beside the settings file.
#include <juce_core/juce_core.h>

#include <unordered_map>

/** One colour and the names marked with it. Colour index 0 means no colour. */
struct COLOR_GROUP
{
    juce::int32 m_colorIndex = 0;
    juce::StringArray m_names;
};

/** The colour groups of one list (0 preset names, 11 cab names, or a picker's list id). */
struct COLOR_LIST
{
    juce::int32 m_listId = 0;
    juce::OwnedArray<COLOR_GROUP> m_groups;
};

class COLOR_ASSIGNMENTS
{
public:
    COLOR_ASSIGNMENTS() = default;
    ~COLOR_ASSIGNMENTS();

    /** Marks a name of a list with a colour (0 removes the mark). Empty names,
        and "EMPTY" in the cab list 11 (the unit's name of unused slots), are ignored. */
    void AddName (juce::int32 listId, const juce::String& name, juce::int32 colorIndex);

    /** Moves the name into the group of the colour (created when missing), or
        out of its group for colour 0. A name stands in at most one group of a list. */
    static void AddNameToGroup (COLOR_LIST& list, juce::int32 colorIndex, const juce::String& name);

    /** The colour of the name in the first list with the id, 0 when it has none. */
    juce::int32 FindColorIndex (juce::int32 listId, const juce::String& name) const;

    /** Every marked name of the first list with the id and its colour, compared
        as FindColorIndex compares them: for looking up a long list at once. */
    std::unordered_map<juce::String, juce::int32> ColorsOfList (juce::int32 listId) const;

    /** Deletes every group of one list. */
    static void Clear (COLOR_LIST& list);

    /** The data file's bytes for the current marks. */
    juce::MemoryBlock Encode() const;

    /** Replaces every list with those of the data file's bytes. Returns true
        only when the whole file was well formed; a damaged file keeps what
        could be read before the damage (nothing when its final check fails). */
    bool Decode (const void* data, size_t size);

    juce::int16 m_version = 1;
    juce::OwnedArray<COLOR_LIST> m_lists;

    /** List id of cab names, whose unused slots the unit names "EMPTY". */
    static constexpr juce::int32 cabListId = 11;
};
