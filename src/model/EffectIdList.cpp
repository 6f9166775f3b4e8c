#include "model/EffectIdList.h"

#include <array>

//==============================================================================
void EFFECT_ID_LIST::Clear()
{
    blocks.clear();
    ids.clear();
}

EFFECT_ID_RECORD* EFFECT_ID_LIST::AddBlock (int16_t id)
{
    return blocks.add (new EFFECT_ID_RECORD (id));
}

void EFFECT_ID_LIST::AddCellWords (const juce::Array<int32_t>& cellWords)
{
    for (auto word : cellWords)
        AddBlock ((int16_t) (uint16_t) (word & 0xFFFF));
}

bool EFFECT_ID_LIST::Contains (int16_t id) const
{
    for (auto* record : blocks)
        if (record != nullptr && record->effectId == id)
            return true;
    return false;
}

int32_t EFFECT_ID_LIST::GetFreeShuntId (const juce::Array<int16_t>* extra) const
{
    constexpr int slotCount = kLastShuntId - kFirstShuntId + 1;
    std::array<bool, slotCount> used {};
    auto mark = [&used] (int32_t id)
    {
        if (id >= kFirstShuntId && id <= kLastShuntId)
            used[(size_t) (id - kFirstShuntId)] = true;
    };

    for (auto* record : blocks)
        if (record != nullptr)
            mark (record->effectId);
    if (extra != nullptr)
        for (auto id : *extra)
            mark (id);

    for (int slot = 0; slot < slotCount; ++slot)
        if (! used[(size_t) slot])
            return kFirstShuntId + slot;
    return -1;
}

//==============================================================================
bool EFFECT_ID_ITERATOR::Next (uint16_t& id)
{
    if (list == nullptr)
        return false;

    const int recordCount = list->blocks.size();
    const int total = recordCount + (ownedOnly ? 0 : list->ids.size());
    while (position < total)
    {
        const int index = position++;
        int32_t candidate = 0;
        if (index < recordCount)
        {
            const auto* record = list->blocks[index];
            if (record == nullptr)
                continue;
            candidate = record->effectId;
        }
        else
        {
            candidate = list->ids[index - recordCount];
        }

        if (candidate == 0 || (rangeSet && candidate >= rangeLow && candidate <= rangeHigh))
            continue;
        id = (uint16_t) candidate;
        return true;
    }
    return false;
}

//==============================================================================
void ObjectSetCnt::Add (int16_t id)
{
    if (FindEntry (id) != nullptr)
        return;
    auto* entry = entries.add (new OBJECT_SET_ENTRY());
    entry->id = id;
}

void ObjectSetCnt::Clear()
{
    entries.clear();
}

OBJECT_SET_ENTRY* ObjectSetCnt::FindEntry (int16_t id) const
{
    for (auto* entry : entries)
        if (entry->id == id)
            return entry;
    return nullptr;
}

void ObjectSetCnt::MarkAllSeen()
{
    for (auto* entry : entries)
        entry->seen = entry->current;
}

void ObjectSetCnt::ResetAll()
{
    for (auto* entry : entries)
        entry->Reset();
}

bool ObjectSetCnt::IsUpdateAllowed (ORNEffectParam* control)
{
    if (control == nullptr)
        return false;
    if (control->m_modifierEnabled)
        return true; // a running modifier changes the value continually
    return Decide ((int16_t) control->m_effectId, control->m_valueRefresh);
}

bool ObjectSetCnt::CheckPending (int16_t id, REFRESH_TRACKER* tracker)
{
    if (tracker == nullptr)
        return false;
    return Decide (id, *tracker);
}

bool ObjectSetCnt::Decide (int16_t id, REFRESH_TRACKER& tracker)
{
    if (IsCountingOn())
    {
        const auto* entry = FindEntry (id);
        if (entry == nullptr || entry->current == entry->seen)
            return false;
        tracker.pending = false;
        return true;
    }

    if (! tracker.pending)
        return true;
    const juce::uint32 elapsed = clock() - tracker.requestTime;
    if (elapsed <= (juce::uint32) juce::jmax (0, tracker.timeoutMs))
        return false;
    tracker.pending = false;
    return true;
}
