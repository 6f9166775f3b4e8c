#pragma once
// The manager window's in-memory copy of the unit's slots, one list per mode,
// and the state of the operation the user recorded. Every edit changes these
// records first and marks them pending; Save writes the pending ones. The
// functions here change slots only: the window repaints the rows they report.
//
// Message thread only. The list's lock guards the flags while the list is
// scanned for pending slots, because the timer clears a written slot's flags.
#include "device/DeviceRecords.h"
#include "widgets/SLC_ITEM.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** A slot's pending state, as bits. */
enum MANAGER_SLOT_FLAG : uint32_t
{
    SLOT_UNCHANGED = 0,
    SLOT_CLEAR = 1,        // to be written empty
    SLOT_CHANGED = 2,      // to be written with its data
    SLOT_NAME_CHANGED = 4, // to be written with its name
    SLOT_IN_JOB = 16       // part of a running batch job
};

/** The four modes of the window, and their slot lists. */
enum MANAGER_MODE : int32_t
{
    ManagerModePresets = 0,
    ManagerModeUserCabs = 1,
    ManagerModeLongformCabs = 2,
    ManagerModeNamModels = 3,
    ManagerModeCount = 4
};

/** The operations a mode state records; codes without an action only deselect. */
enum MANAGER_OPERATION : int32_t
{
    ManagerOpReadOnly = 0,
    ManagerOpCopy = 1,
    ManagerOpCut = 3,
    ManagerOpCopyTo = 4,
    ManagerOpMoveTo = 5,
    ManagerOpSwap = 6,
    ManagerOpExport = 7,
    ManagerOpAuditionCab = 8,
    ManagerOpSortByName = 9
};

/** What an empty slot is called on the unit, in its two spellings. */
inline const char* const kEmptySlotName = "<EMPTY>";
inline const char* const kEmptySlotNamePlain = "EMPTY";

/** `to` becomes a copy of `from`; the framework's assignment would copy from
    a null pointer when `from` is empty. */
void CopyData (juce::MemoryBlock& to, const juce::MemoryBlock& from);

/** Whether a name stands for an empty slot. */
bool IsEmptySlotName (const juce::String& name);

/** One slot of a mode. */
struct MANAGER_SLOT
{
    uint32_t flags = SLOT_UNCHANGED;
    juce::String name;
    bool hasColour = false;
    int32_t colour = 0;      // a FindColorIndex value
    int32_t irType = -1;     // cab modes: the IR's resolution type, -1 until known
    juce::MemoryBlock data;  // held only while needed; empty when not loaded

    /** Back to the fresh state. */
    void Reset();
    bool IsPending() const noexcept { return flags != SLOT_UNCHANGED; }
};

/** The slots of one mode; index = slot number as the device list shows it. */
struct MANAGER_SLOT_LIST
{
    int32_t mode = ManagerModePresets;
    int32_t slotCount = 0;
    juce::CriticalSection lock; // recursive
    juce::OwnedArray<MANAGER_SLOT> slots;

    /** New fresh slots when the count changes, else every slot made fresh. */
    void Reset (int32_t newMode, int32_t newSlotCount);
    /** Fresh, then cleared; out-of-range indices are ignored. */
    void ClearSlot (int index);
    /** Appends, in slot order, every slot whose flags are not 0. */
    void CollectFlagged (std::vector<int32_t>& out);
    /** Whether the slot's IR is a Finepoint one (format byte 0xA0). The data may
        be a device IR block or a single-IR SysEx stream; none gives false. */
    bool IsFinepointIr (int index) const;
    /** The slot, or null out of range. */
    MANAGER_SLOT* GetSlot (int index) const { return slots[index]; }
    int GetSize() const noexcept { return slots.size(); }
};

/** The sort comparator: empty-named slots after every named one, the rest in
    natural order, letter case ignored. A missing `b` counts as an empty name. */
int OrderSlotNames (const MANAGER_SLOT& a, const MANAGER_SLOT* b);

/** Appends a copy of the slot (flags, name, colour and data; the IR type is
    left to be determined again). */
void AppendSlotCopy (juce::OwnedArray<MANAGER_SLOT>& list, const MANAGER_SLOT& slot);

/** A position of the jump-to drop-down: its label and the row it shows. */
struct JUMP_ENTRY
{
    juce::String label;
    int32_t position = 0; // 0-based index into the mode's items
};

/** One mode's rows, slots and recorded operation. The slot list's lock guards
    the slot states and the recorded operation. */
struct MANAGER_MODE_STATE
{
    juce::OwnedArray<SLC_ITEM> items; // one per slot, as the device list shows them
    std::vector<JUMP_ENTRY> jumpEntries;
    NameSlotArray names;              // {name, number} pairs of the mode switch
    MANAGER_SLOT_LIST slotStates;
    bool written = false;             // a slot of this mode reached the unit since the window opened
    bool operationPending = false;
    std::vector<int32_t> queryList;   // slots the read job must fetch
    int32_t operationKind = ManagerOpReadOnly;
    std::vector<int32_t> sourceList;  // the operation's slots, in selection order
    int32_t targetIndex = -1;         // the first target slot; -1 none
    juce::OwnedArray<MANAGER_SLOT> clipboard;
    juce::OwnedArray<MANAGER_SLOT> dropCopies;
    juce::MemoryBlock emptyItemData;  // what an emptied slot of this mode is written as

    /** Records an operation over the source slots; -1 for no target. */
    void Record (int32_t code, std::vector<int32_t> sources, int32_t target);
};

// ---- the operations applied once the data are in memory ------------------------
// Each returns the slots whose rows must show their new state.

/** Copy or cut (codes 1 and 3): the clipboard takes copies of the selected
    slots; a cut then clears them. Returns the cleared slots. */
std::vector<int32_t> CopySlotsToClipboard (MANAGER_MODE_STATE& state, bool copy);

/** Copy or move to the target (codes 4 and 5). False, changing nothing,
    when the copies would run past the last slot. A move clears its sources
    first, so an overlapping target holds the copies. `touched` gets the
    cleared sources, then the filled targets. */
bool PlaceSlotsAtDestination (MANAGER_MODE_STATE& state, bool copy, std::vector<int32_t>& touched);

/** Swap (code 6): selected slot i trades places with target + i. Returns
    the pairs that traded. */
std::vector<std::pair<int32_t, int32_t>> SwapSlotsWithDestination (MANAGER_MODE_STATE& state);

/** Sort by name (code 9) over as many slots as are selected, starting at the
    first selected one. Slots that land elsewhere get bits 1 and 2. Returns the
    slots of the range that are now changed or renamed. */
std::vector<int32_t> SortSlotsByName (MANAGER_MODE_STATE& state);

/** Puts imported data into a slot: cleared first, then the name and the data,
    flags exactly 2. False for empty data or a slot that does not exist. */
bool PutSlotData (MANAGER_SLOT_LIST& list, int slot, const juce::MemoryBlock& data, const juce::String& name);

/** The texts of a NAM model record, in record order. */
enum NAM_RECORD_TEXT : int
{
    namTextName = 0,
    namTextModeledBy,
    namTextGearMake,
    namTextGearModel,
    namTextGearType,
    namTextToneType,
    namTextTrainer
};
/** One text of a NAM model record (UTF-8, trimmed). */
juce::String NamRecordText (const ORN_NAM::NAM_METADATA& meta, int index);

/** "Nothing selected", "1 item selected", "%d items selected". */
juce::String SelectionStatusText (int selectedCount);

/** The base name an exported slot is proposed under: number text, an
    underscore and name text, each trimmed, as one legal file name. */
juce::String ExportBaseName (const juce::String& numberText, const juce::String& nameText);

/** The picked export file with ".syx" appended unless it already ends so
    (letter case ignored). */
juce::File WithSyxExtension (const juce::File& picked);
