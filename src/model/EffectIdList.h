#pragma once
// Two small helpers the grid, the editor, the translator and the panels share:
// the effect ids of a preset's blocks with an iterator and the choice of a free
// shunt id, and the pacing that decides whether a panel may ask the unit again
// for the values of a block's controls.
#include "model/ORNEffectParam.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

/** The first and last shunt ids (64 in all). */
constexpr int32_t kFirstShuntId = 1024;
constexpr int32_t kLastShuntId = 1087;

/** One record of an EFFECT_ID_LIST. The effect id comes first; owners derive
    from it to carry a block's further data. */
struct EFFECT_ID_RECORD
{
    explicit EFFECT_ID_RECORD (int16_t id = 0) noexcept : effectId (id) {}
    virtual ~EFFECT_ID_RECORD() = default;

    int16_t effectId;
};

/** The effect ids of a preset's blocks: records the list owns, then further ids. */
struct EFFECT_ID_LIST
{
    juce::OwnedArray<EFFECT_ID_RECORD> blocks;
    juce::Array<int16_t> ids;

    /** Deletes every record and empties both arrays. */
    void Clear();

    /** Appends a record for `id` and returns it. */
    EFFECT_ID_RECORD* AddBlock (int16_t id);

    /** Appends one record per grid cell word (the effect id is its low 16 bits). */
    void AddCellWords (const juce::Array<int32_t>& cellWords);

    /** True when a record of `blocks` has that id; `ids` is not searched. */
    bool Contains (int16_t id) const;

    /** The lowest shunt id that neither a record of `blocks` nor `extra` uses;
        -1 when all 64 are taken. `ids` is not consulted. */
    int32_t GetFreeShuntId (const juce::Array<int16_t>* extra = nullptr) const;
};

/** Walks the ids of an EFFECT_ID_LIST: the records first, then (unless
    `ownedOnly`) the further ids, skipping null records, id 0 and, when
    `rangeSet`, the ids from `rangeLow` to `rangeHigh`. */
struct EFFECT_ID_ITERATOR
{
    explicit EFFECT_ID_ITERATOR (const EFFECT_ID_LIST* l = nullptr, bool owned = false) noexcept
        : ownedOnly (owned), list (l)
    {
    }

    /** Leaves ids from `low` to `high` (inclusive) out. */
    void SetRange (int32_t low, int32_t high) noexcept
    {
        rangeSet = true;
        rangeLow = low;
        rangeHigh = high;
    }

    /** Stores the next id and returns true; false at the end. */
    bool Next (uint16_t& id);

    bool ownedOnly = false;
    int32_t position = 0; // over both arrays, records first
    bool rangeSet = false;
    int32_t rangeLow = 0;
    int32_t rangeHigh = 0;
    const EFFECT_ID_LIST* list = nullptr;
};

/** One tracked effect id: `current` differs from `seen` while the block needs a refresh. */
struct OBJECT_SET_ENTRY
{
    int16_t id = 0;
    int32_t current = 0;
    int32_t seen = -1;
    REFRESH_TRACKER tracker;

    /** Back to "needs a refresh". */
    void Reset() noexcept
    {
        current = 0;
        seen = -1;
        tracker.pending = false;
    }
};

/** Decides whether a panel may ask the unit again for a block's values. When
    the unit counts changes per block (IsCountingOn), an id is let through once
    per change; otherwise each control's own request paces it, with its time-out. */
class ObjectSetCnt
{
public:
    ObjectSetCnt() = default;
    virtual ~ObjectSetCnt() = default;

    /** Whether the per-block change counters decide; the base says yes. */
    virtual bool IsCountingOn() { return true; }

    /** Starts tracking an id (nothing when it is tracked already); the new entry needs a refresh. */
    void Add (int16_t id);
    /** Frees every entry. */
    void Clear();

    /** The first entry with that id, or null. */
    OBJECT_SET_ENTRY* FindEntry (int16_t id) const;

    /** Every entry seen: `seen` = `current`. */
    void MarkAllSeen();
    /** Every entry back to "needs a refresh". */
    void ResetAll();

    /** Whether the control's value may be requested now. */
    bool IsUpdateAllowed (ORNEffectParam* control);
    /** The same decision for a bare tracker of the block `id`. */
    bool CheckPending (int16_t id, REFRESH_TRACKER* tracker);

    juce::OwnedArray<OBJECT_SET_ENTRY> entries;

    /** The millisecond counter the time-outs are measured with; tests replace it. */
    std::function<juce::uint32()> clock { [] { return juce::Time::getMillisecondCounter(); } };

private:
    bool Decide (int16_t id, REFRESH_TRACKER& tracker);

    JUCE_DECLARE_NON_COPYABLE (ObjectSetCnt)
};
