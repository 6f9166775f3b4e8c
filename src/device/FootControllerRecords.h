#pragma once
// The foot-controller switch records and the clipboards that hold them.
//
// The unit has nine layouts of twelve switches and 24 per-preset switches;
// every switch has a tap and a hold function. The copy jobs fill these records
// from the unit, the paste jobs write them back, and the switch editors keep
// the device manager's clipboards of them. FootControllerMap.h says where each
// field lives on the unit.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

constexpr int kPbLayoutCount = 9;           ///< layouts 0 to 8; layout 8 is the master layout menu
constexpr int kPbLayoutSwitchCount = 12;    ///< switches 0 to 11 of a layout
constexpr int kPbPresetSwitchCount = 24;    ///< per-preset switches 0 to 23
constexpr int kPbValueCount = 6;            ///< parameter values of a function
constexpr int kPbLinkCount = 3;             ///< layout links (and view links) of a function
constexpr int kPbCustomTextLength = 11;     ///< characters of a custom display text that travel
constexpr int kPbLayoutNameLength = 32;     ///< characters of a layout name that travel
/** A layout link the copy could not read. It is never written back: the
    unit keeps the link it has. */
constexpr int32_t kPbUnreadLayoutLink = -1;

/** One tap or hold function of a switch. A cleared record has every number 0,
    an empty text and is not valid. */
struct PB_FUNCTION
{
    bool valid = false;
    int32_t category = 0;               ///< catalogue category 0 to 13
    int32_t function = 0;               ///< function of the category
    int32_t displayMode = 0;
    juce::String customText;            ///< its first 11 characters travel
    int32_t values[kPbValueCount] {};   ///< the unit keeps 16-bit values; read values are sign-extended
    int32_t ringColour = 0;             ///< tap functions only
    int32_t layoutLinks[kPbLinkCount] {};
    int32_t viewLinks[kPbLinkCount] {};

    void Clear() { *this = PB_FUNCTION(); }

    bool operator== (const PB_FUNCTION& other) const;
    bool operator!= (const PB_FUNCTION& other) const { return ! operator== (other); }
};

/** One switch: its tap and hold functions and, for a layout switch, the
    per-preset switch that overrides it in the current preset. */
struct PB_SWITCH
{
    static constexpr int32_t kNoOverride = -1;

    PB_FUNCTION tap;
    PB_FUNCTION hold;
    int32_t presetOverride = kNoOverride;   ///< -1 none, else the per-preset switch 0 to 23

    /** Both functions cleared, no override. */
    void Clear() { *this = PB_SWITCH(); }

    bool operator== (const PB_SWITCH& other) const;
    bool operator!= (const PB_SWITCH& other) const { return ! operator== (other); }
};

/** One layout: its name and its twelve switches in switch order. */
struct PB_LAYOUT
{
    bool valid = false;
    juce::String name;                  ///< its first 32 characters travel
    PB_SWITCH switches[kPbLayoutSwitchCount];

    /** Not valid, empty name, every switch cleared (overrides -1). */
    void Clear() { *this = PB_LAYOUT(); }

    bool operator== (const PB_LAYOUT& other) const;
    bool operator!= (const PB_LAYOUT& other) const { return ! operator== (other); }
};

//==============================================================================
/** A growable list of records. Assignment makes a copy with storage of its
    own (the texts stay shared, as juce::String shares them); assigning a list
    to itself changes nothing. */
template <typename Record>
class PB_RECORD_LIST
{
public:
    PB_RECORD_LIST() = default;
    PB_RECORD_LIST (const PB_RECORD_LIST& other) { *this = other; }
    PB_RECORD_LIST (PB_RECORD_LIST&&) noexcept = default;
    PB_RECORD_LIST& operator= (PB_RECORD_LIST&&) noexcept = default;

    PB_RECORD_LIST& operator= (const PB_RECORD_LIST& other)
    {
        if (this != &other)
        {
            std::vector<Record> copy;
            copy.reserve (GetCopyCapacity (other.GetCount()));
            copy.assign (other.records.begin(), other.records.end());
            records.swap (copy);
        }
        return *this;
    }

    /** Room a copy of n records starts with: one and a half times n, rounded
        down to a multiple of 8, plus 8. */
    static size_t GetCopyCapacity (int n) noexcept
    {
        const auto count = (size_t) juce::jmax (0, n);
        return ((count + count / 2) & ~(size_t) 7) + 8;
    }

    void Add (const Record& record) { records.push_back (record); }
    void Clear() noexcept { records.clear(); }
    int GetCount() const noexcept { return (int) records.size(); }
    bool IsEmpty() const noexcept { return records.empty(); }

    /** The record at `index`, null outside the list. */
    const Record* Get (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, GetCount()) ? &records[(size_t) index] : nullptr;
    }
    Record* Get (int index) noexcept
    {
        return juce::isPositiveAndBelow (index, GetCount()) ? &records[(size_t) index] : nullptr;
    }

    auto begin() const noexcept { return records.begin(); }
    auto end() const noexcept { return records.end(); }
    size_t GetCapacity() const noexcept { return records.capacity(); }

private:
    std::vector<Record> records;
};

/** The switch clipboard. */
struct PB_SWITCH_LIST : PB_RECORD_LIST<PB_SWITCH>
{
    /** A copy of entry `index`; an empty switch (override -1) past the list. */
    PB_SWITCH GetEntry (int index) const
    {
        auto* entry = Get (index);
        return entry != nullptr ? *entry : PB_SWITCH();
    }
};

/** The layout clipboard. */
struct PB_LAYOUT_LIST : PB_RECORD_LIST<PB_LAYOUT>
{
};
