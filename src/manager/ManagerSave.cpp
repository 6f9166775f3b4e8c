/*
 * Builds the write items for a save out of the slots' flags and data. CollectSaveItems walks the
 * flagged slots and picks for each one the mode's empty item, the slot's own data or the unread
 * list; the emptiness tests steer that choice. Cab data may be a SysEx stream or a plain block, so
 * the cab code goes through SlotIrBlock first. Slots and flags are only read here, so a slot is
 * still pending after its item was made.
 */
#include "manager/ManagerSave.h"

#include "link/SysExFileKinds.h"
#include "media/IrSysex.h"
#include "media/NamSysex.h"

#include <memory>

namespace
{
/** The slot's IR as a device block: a stream is joined first. False without one. */
bool SlotIrBlock (const juce::MemoryBlock& data, juce::MemoryBlock& block)
{
    // Shorter data cannot hold a header, so callers may treat false as "no IR here", not as "empty
    // slot".
    if (data.getSize() < kIrHeaderBytes)
        return false;
    if (ClassifySysExFile (data.getData(), data.getSize()) == SysExFileCab)
        return ParseIrSysex (data.getData(), data.getSize(), block);
    CopyData (block, data);
    return true;
}

bool IsCabMode (int32_t mode) { return mode == ManagerModeUserCabs || mode == ManagerModeLongformCabs; }
} // namespace

int32_t SaveJobForMode (int32_t mode) noexcept
{
    if (mode == ManagerModePresets)
        return MANAGE_JOB_WRITE_PRESETS;
    if (mode == ManagerModeNamModels)
        return MANAGE_JOB_WRITE_NAM_MODELS;
    return MANAGE_JOB_WRITE_CABS;
}

juce::MemoryBlock MakeEmptyCabData (bool longform)
{
    // Sizes count 4-byte words. The fill has to come before the name, which it would otherwise
    // wipe.
    juce::MemoryBlock block ((longform ? kLongIrBlockWords : kIrBlockWords) * 4);
    block.fillWith (0xFF);
    SetIrHeaderName (block.getData(), block.getSize(), kEmptySlotName);
    return block;
}

bool IsCabSlotDataEmpty (const MANAGER_SLOT& slot)
{
    if ((slot.flags & SLOT_CLEAR) != 0)
        return true;
    juce::MemoryBlock block;
    if (! SlotIrBlock (slot.data, block))
        return false;
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    if (bytes[0] == 0xFF && bytes[1] == 0xFF)
        return true;
    juce::String name;
    return GetIrHeaderName (block.getData(), block.getSize(), name) && name == kEmptySlotName;
}

bool IsNamSlotDataEmpty (const MANAGER_SLOT& slot)
{
    auto model = std::make_unique<NAM_MODEL>(); // large: keep it off the stack
    uint8_t bank = 0;
    uint16_t number = 0;
    // Only here does the clear flag count: once a model parses, its own content decides.
    if (slot.data.isEmpty() || ! ParseNamSysex (slot.data.getData(), slot.data.getSize(), *model, bank, number))
        return (slot.flags & SLOT_CLEAR) != 0;
    // The length is capped at 32 because a name that fills its field has no terminator.
    const juce::String name (model->metadata.texts[0], strnlen (model->metadata.texts[0], 32));
    return model->valid == 0 || name.isEmpty();
}

bool IsModeSlotEmpty (MANAGER_MODE_STATE& state, int32_t listIndex, const CellLookup& cells)
{
    const int32_t mode = state.slotStates.mode;
    if ((! IsCabMode (mode) && mode != ManagerModeNamModels) || listIndex < 0
        || listIndex >= state.slotStates.slotCount)
        return false;
    MANAGER_CELL cell;
    // The shown name decides before the data, so a slot listed as empty needs no data to be
    // written as empty.
    if (cells (listIndex, cell) && cell.shownName == kEmptySlotName)
        return true;
    const auto* slot = state.slotStates.GetSlot (listIndex);
    if (slot == nullptr)
        return false;
    return IsCabMode (mode) ? IsCabSlotDataEmpty (*slot) : IsNamSlotDataEmpty (*slot);
}

void CollectSaveItems (MANAGER_MODE_STATE& state, const CellLookup& cells, std::vector<MANAGE_ITEM>& items,
                       std::vector<int32_t>& unread)
{
    const int32_t mode = state.slotStates.mode;
    std::vector<int32_t> pending;
    state.slotStates.CollectFlagged (pending);
    for (const int32_t r : pending)
    {
        MANAGER_CELL cell;
        if (! cells (r, cell))
            continue;
        uint32_t flags;
        {
            // Cleared and renamed are both taken from this one reading of the flags, made under
            // the lock.
            const juce::ScopedLock sl (state.slotStates.lock);
            flags = state.slotStates.GetSlot (r)->flags;
        }
        const auto& slot = *state.slotStates.GetSlot (r);
        const bool cleared = (flags & SLOT_CLEAR) != 0;
        const bool renamed = (flags & SLOT_NAME_CHANGED) != 0;

        MANAGE_ITEM item;
        item.listIndex = r;
        item.slotNumber = cell.slotNumber;
        if (mode == ManagerModePresets)
        {
            // Presets skip the unread test below: a preset without data still gives an item, with
            // an empty block.
            CopyData (item.data, cleared ? state.emptyItemData : slot.data);
            item.rename = renamed;
            item.name = slot.name;
        }
        else
        {
            const bool empty = cleared || IsModeSlotEmpty (state, r, cells);
            // Example: a cab renamed before its data were read has only the name flag and an empty
            // block, so it ends up here.
            if (! empty && slot.data.isEmpty())
            {
                // Writing it would store nothing and report it saved: keep it pending.
                unread.push_back (r);
                continue;
            }
            CopyData (item.data, empty ? state.emptyItemData : slot.data);
            if (IsCabMode (mode))
            {
                if (renamed && ! empty)
                {
                    // The name is set in a joined copy, so the slot keeps its data as they were
                    // and the item carries a plain block even if the slot held a stream.
                    juce::MemoryBlock block;
                    if (! SlotIrBlock (item.data, block))
                    {
                        unread.push_back (r);
                        continue;
                    }
                    SetIrHeaderName (block.getData(), block.getSize(), slot.name);
                    item.data = std::move (block);
                }
            }
            else
            {
                item.rename = renamed;
                item.name = slot.name;
            }
        }
        items.push_back (std::move (item));
    }
}
