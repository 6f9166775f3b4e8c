#pragma once
// What Save hands the manager thread: one write item per pending slot of the
// current mode, and the emptiness tests that decide when a cab or NAM slot is
// written as the mode's empty item.
#include "manager/KorManageThread.h"
#include "manager/ManagerSlots.h"

#include <functional>
#include <vector>

/** The device-list cell of a slot: its slot number on the unit and the name it shows. */
struct MANAGER_CELL
{
    int32_t slotNumber = 0;
    juce::String shownName;
};

/** The cell of list index r; false when r has no cell. */
using CellLookup = std::function<bool (int32_t listIndex, MANAGER_CELL& cell)>;

/** The write job of a mode: 1 presets, 2 either cab mode, 3 NAM models. */
int32_t SaveJobForMode (int32_t mode) noexcept;

/** The IR a cleared cab slot is written as: all bits set, named "<EMPTY>";
    a Longform one for the Longform mode. */
juce::MemoryBlock MakeEmptyCabData (bool longform);

/** A cab slot's data stand for an empty slot: cleared, an IR whose first
    16-bit word is 0xFFFF, or one named "<EMPTY>". No data is not empty. */
bool IsCabSlotDataEmpty (const MANAGER_SLOT& slot);

/** A NAM slot's data stand for an empty slot: a stream that does not parse
    counts as empty only when the slot is cleared; a parsed model is empty when
    it is not valid or has no name. */
bool IsNamSlotDataEmpty (const MANAGER_SLOT& slot);

/** The emptiness test of list index r in its mode (false outside the cab or
    NAM modes and past the slot count); a cell showing "<EMPTY>" is empty. */
bool IsModeSlotEmpty (MANAGER_MODE_STATE& state, int32_t listIndex, const CellLookup& cells);

/** The write items of every pending slot in ascending order. Cleared and
    empty slots carry the mode's empty item; renamed cabs carry their new name
    inside the IR header. A cab or NAM slot that must be written with data it
    does not hold is left out and stays pending: its index goes to `unread`. */
void CollectSaveItems (MANAGER_MODE_STATE& state, const CellLookup& cells, std::vector<MANAGE_ITEM>& items,
                       std::vector<int32_t>& unread);
