/*
 * Keeps the edits to a mode's slot list in memory and marks by flags what a save has to write. An
 * operation is first stored with Record, then one of the copy, place, swap or sort functions
 * carries it out on sourceList and targetIndex and ends operationPending. Those functions return
 * or fill in the list indexes they touched. MANAGER_SLOT_LIST owns the slots, and copies for the
 * clipboard or a drop are separate objects.
 */
#include "manager/ManagerSlots.h"

#include "link/SysExFileKinds.h"
#include "media/IrSysex.h"

#include <algorithm>
#include <cstring>

void CopyData (juce::MemoryBlock& to, const juce::MemoryBlock& from)
{
    if (from.isEmpty())
        to.reset();
    else
        to = from;
}

bool IsEmptySlotName (const juce::String& name)
{
    return name == kEmptySlotName || name == kEmptySlotNamePlain;
}

void MANAGER_SLOT::Reset()
{
    *this = MANAGER_SLOT();
}

void MANAGER_SLOT_LIST::Reset (int32_t newMode, int32_t newSlotCount)
{
    const juce::ScopedLock sl (lock);
    mode = newMode;
    // Clamped before the comparison, so a negative count is handled as an empty list. With an
    // equal count the slot objects are reused; otherwise they are deleted and pointers to them go
    // stale.
    newSlotCount = std::max (0, newSlotCount);
    if (newSlotCount != slots.size())
    {
        slots.clear();
        slots.ensureStorageAllocated (newSlotCount);
        for (int i = 0; i < newSlotCount; ++i)
            slots.add (new MANAGER_SLOT());
    }
    else
    {
        for (auto* slot : slots)
            slot->Reset();
    }
    slotCount = newSlotCount;
}

void MANAGER_SLOT_LIST::ClearSlot (int index)
{
    // An index out of range yields null and does nothing. Otherwise the clear flag replaces all
    // earlier flags, along with name and data.
    if (auto* slot = slots[index])
    {
        slot->Reset();
        slot->flags = SLOT_CLEAR;
    }
}

void MANAGER_SLOT_LIST::CollectFlagged (std::vector<int32_t>& out)
{
    for (int i = 0; i < slots.size(); ++i)
    {
        // Locked for one slot at a time, so another thread can change flags between two slots.
        // Indexes are appended; out is not emptied first.
        const juce::ScopedLock sl (lock);
        if (slots[i]->flags != SLOT_UNCHANGED)
            out.push_back (i);
    }
}

bool MANAGER_SLOT_LIST::IsFinepointIr (int index) const
{
    const auto* slot = slots[index];
    if (slot == nullptr || slot->data.isEmpty())
        return false;
    juce::MemoryBlock joined;
    const juce::MemoryBlock* block = &slot->data;
    if (ClassifySysExFile (slot->data.getData(), slot->data.getSize()) == SysExFileCab)
    {
        if (! ParseIrSysex (slot->data.getData(), slot->data.getSize(), joined))
            return false;
        block = &joined;
    }
    if (block->getSize() < kIrHeaderBytes)
        return false;
    // The format sits in the header's last byte, hence the size test above. The cast matters where
    // char is signed: a value from 0x80 up would compare as negative.
    return static_cast<uint8_t> ((*block)[kIrHeaderBytes - 1]) == kIrFormatFinepoint;
}

// Empty names go last and are equal to each other, however they are written. The rest compare
// naturally and without case, so "Amp 2" comes before "Amp 10". A null b counts as a blank name.
int OrderSlotNames (const MANAGER_SLOT& a, const MANAGER_SLOT* b)
{
    const juce::String bName = b != nullptr ? b->name : juce::String();
    const bool aEmpty = IsEmptySlotName (a.name);
    const bool bEmpty = IsEmptySlotName (bName);
    if (aEmpty)
        return bEmpty ? 0 : 1;
    if (bEmpty)
        return -1;
    return a.name.compareNatural (bName, false);
}

void AppendSlotCopy (juce::OwnedArray<MANAGER_SLOT>& list, const MANAGER_SLOT& slot)
{
    // irType is not copied and keeps the default of a new slot. The list takes ownership of the
    // copy.
    auto* copy = new MANAGER_SLOT();
    copy->flags = slot.flags;
    copy->name = slot.name;
    copy->hasColour = slot.hasColour;
    copy->colour = slot.colour;
    CopyData (copy->data, slot.data);
    list.add (copy);
}

void MANAGER_MODE_STATE::Record (int32_t code, std::vector<int32_t> sources, int32_t target)
{
    operationKind = code;
    sourceList = std::move (sources);
    targetIndex = target;
    queryList.clear();
    operationPending = true;
}

std::vector<int32_t> CopySlotsToClipboard (MANAGER_MODE_STATE& state, bool copy)
{
    std::vector<int32_t> cleared;
    state.clipboard.clear();
    for (const int32_t index : state.sourceList)
    {
        const auto* slot = state.slotStates.GetSlot (index);
        if (slot == nullptr)
            continue;
        // Copied before the clear below, which wipes the slot in place. Only a cut reports
        // indexes.
        AppendSlotCopy (state.clipboard, *slot);
        if (! copy)
        {
            state.slotStates.ClearSlot (index);
            cleared.push_back (index);
        }
    }
    state.operationPending = false;
    return cleared;
}

bool PlaceSlotsAtDestination (MANAGER_MODE_STATE& state, bool copy, std::vector<int32_t>& touched)
{
    // All sources are copied before any slot is written, so the ranges may overlap. Moving 4, 5, 6
    // to 5 clears all three, then fills 5, 6, 7 from the copies and leaves 4 cleared; touched then
    // names 5 and 6 twice.
    state.dropCopies.clear();
    std::vector<int32_t> sources;
    for (const int32_t index : state.sourceList)
        if (const auto* slot = state.slotStates.GetSlot (index))
        {
            AppendSlotCopy (state.dropCopies, *slot);
            sources.push_back (index);
        }

    state.operationPending = false;
    // Tested before anything is cleared, so a refused move loses nothing. With 128 slots, three
    // copies at 126 would need 129 and are refused.
    if (state.targetIndex < 0 || state.targetIndex + state.dropCopies.size() > state.slotStates.slotCount)
        return false;

    if (! copy)
        for (const int32_t index : sources)
        {
            state.slotStates.ClearSlot (index);
            touched.push_back (index);
        }

    for (int k = 0; k < state.dropCopies.size(); ++k)
    {
        auto* target = state.slotStates.GetSlot (state.targetIndex + k);
        if (target == nullptr)
            continue;
        const auto& from = *state.dropCopies[k];
        target->flags = from.flags;
        target->name = from.name;
        target->irType = -1;
        target->hasColour = from.hasColour;
        target->colour = from.colour;
        CopyData (target->data, from.data);
        // A copied cleared slot stays cleared at its new place; anything else is marked for
        // writing.
        if ((target->flags & SLOT_CLEAR) == 0)
            target->flags |= SLOT_CHANGED;
        touched.push_back (state.targetIndex + k);
    }
    return true;
}

std::vector<std::pair<int32_t, int32_t>> SwapSlotsWithDestination (MANAGER_MODE_STATE& state)
{
    std::vector<std::pair<int32_t, int32_t>> swapped;
    const int size = state.slotStates.GetSize();
    for (size_t i = 0; i < state.sourceList.size(); ++i)
    {
        const int32_t a = state.sourceList[i];
        const int32_t b = state.targetIndex + (int32_t) i;
        // A pair out of range is skipped and the others still swap, unlike placing, which refuses
        // as a whole. Sources 3, 4 with target 10 give the pairs (3, 10) and (4, 11).
        if (a < 0 || b < 0 || a >= size || b >= size)
            continue;
        state.slotStates.slots.swap (a, b);
        for (const int32_t index : { a, b })
        {
            auto* slot = state.slotStates.GetSlot (index);
            if ((slot->flags & SLOT_CLEAR) == 0)
                slot->flags |= SLOT_CHANGED;
        }
        swapped.emplace_back (a, b);
    }
    state.operationPending = false;
    return swapped;
}

std::vector<int32_t> SortSlotsByName (MANAGER_MODE_STATE& state)
{
    std::vector<int32_t> changed;
    state.operationPending = false;
    if (state.sourceList.empty())
        return changed;
    auto& list = state.slotStates.slots;
    // Only the first index and the count are used, so the sources must be one ascending run
    // without gaps: 10 to 13 sorts the range from 10 up to, not including, 14.
    const int first = state.sourceList.front();
    if (first < 0 || first >= list.size())
        return changed;
    const int end = std::min (list.size(), first + (int) state.sourceList.size());

    std::vector<MANAGER_SLOT*> sorted (list.begin() + first, list.begin() + end);
    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (const MANAGER_SLOT* a, const MANAGER_SLOT* b) { return OrderSlotNames (*a, b) < 0; });

    // Hand the slots back to the list in their new order; the list still owns them.
    for (int i = first; i < end; ++i)
    {
        auto* slot = sorted[(size_t) (i - first)];
        // Moved slots are marked while the list still has its old order, as the comparison needs
        // it. The name flag is set too, because the position now has another name.
        if (list.getUnchecked (i) != slot)
            slot->flags |= SLOT_CHANGED | SLOT_NAME_CHANGED;
    }
    // Written through the raw pointer because the array's own set() would delete the slot it
    // replaces, which is still needed elsewhere in the range.
    for (int i = first; i < end; ++i)
        list.getRawDataPointer()[i] = sorted[(size_t) (i - first)];

    for (const int32_t index : state.sourceList)
    {
        const juce::ScopedLock sl (state.slotStates.lock);
        // This also reports slots that did not move but were flagged before the sort.
        if (const auto* slot = state.slotStates.GetSlot (index))
            if ((slot->flags & (SLOT_CHANGED | SLOT_NAME_CHANGED)) != 0)
                changed.push_back (index);
    }
    return changed;
}

bool PutSlotData (MANAGER_SLOT_LIST& list, int slot, const juce::MemoryBlock& data, const juce::String& name)
{
    if (data.isEmpty() || list.GetSlot (slot) == nullptr)
        return false;
    // Clearing first drops the old colour and flags. The data and name passed in must not be this
    // slot's own, since they would be wiped before the copy.
    list.ClearSlot (slot);
    auto* target = list.GetSlot (slot);
    target->name = name;
    CopyData (target->data, data);
    target->flags = (target->flags & ~(uint32_t) (SLOT_CLEAR | SLOT_CHANGED)) | SLOT_CHANGED;
    return true;
}

juce::String NamRecordText (const ORN_NAM::NAM_METADATA& meta, int index)
{
    const char* text = meta.texts[index];
    // The length is capped at the field's size, as a full field has no terminator.
    return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + strnlen (text, sizeof (meta.texts[index]))))
        .trim();
}

juce::String SelectionStatusText (int selectedCount)
{
    if (selectedCount <= 0)
        return "Nothing selected";
    if (selectedCount == 1)
        return juce::String::formatted ("%d item selected", 1);
    return juce::String::formatted ("%d items selected", selectedCount);
}

juce::String ExportBaseName (const juce::String& numberText, const juce::String& nameText)
{
    // Cleaned after joining, so characters illegal in file names vanish from both parts: "12" and
    // "A/B" give "12_AB".
    return juce::File::createLegalFileName (numberText.trim() + "_" + nameText.trim());
}

juce::File WithSyxExtension (const juce::File& picked)
{
    if (picked.getFileExtension().equalsIgnoreCase (".syx"))
        return picked;
    // Appended, not replaced, so "Lead 1.5" becomes "Lead 1.5.syx" and keeps its ".5".
    return juce::File (picked.getFullPathName() + ".syx");
}
