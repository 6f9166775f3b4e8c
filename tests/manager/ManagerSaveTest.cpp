// What Save hands the manager thread, and when a slot is written empty.
#include "manager/ManagerSave.h"
#include "media/IrSysex.h"
#include "media/NamSysex.h"

#include <gtest/gtest.h>

namespace
{
// Builds a zeroed cab block of the standard length with a name and the normal format code, which
// sits in the last byte of the header. A non-zero firstByte then overwrites the first two bytes;
// with 0xFF the block counts as erased whatever name it was given. This is done last so that
// nothing written before can cover it.
juce::MemoryBlock IrBlock (const char* name, uint8_t firstByte = 0x00)
{
    juce::MemoryBlock block (kIrBlockWords * 4, true);
    SetIrHeaderName (block.getData(), block.getSize(), name);
    static_cast<uint8_t*> (block.getData())[kIrHeaderBytes - 1] = kIrFormatNormal;
    if (firstByte != 0)
        static_cast<uint8_t*> (block.getData())[0] = static_cast<uint8_t*> (block.getData())[1] = firstByte;
    return block;
}

/** Cells that show the slot list's names; slot number = 100 + index. */
CellLookup CellsOf (MANAGER_MODE_STATE& state, juce::StringArray shown = {})
{
    // The state is captured by reference and must outlive the lookup, while the shown names are
    // copied. An index outside the list returns false and leaves the cell untouched. Names in
    // `shown` replace those of the first slots, even when they are empty strings; later slots show
    // their own name.
    return [&state, shown] (int32_t r, MANAGER_CELL& cell)
    {
        if (r < 0 || r >= state.slotStates.GetSize())
            return false;
        cell.slotNumber = 100 + r;
        cell.shownName = r < shown.size() ? shown[r] : state.slotStates.GetSlot (r)->name;
        return true;
    };
}

// Reads the name back out of a block's header, which is how the tests tell which IR an item or a
// slot holds.
juce::String HeaderName (const juce::MemoryBlock& block)
{
    juce::String name;
    GetIrHeaderName (block.getData(), block.getSize(), name);
    return name;
}
} // namespace

// Both cab modes share one write job.
TEST (ManagerSave, JobsByMode)
{
    EXPECT_EQ (SaveJobForMode (ManagerModePresets), MANAGE_JOB_WRITE_PRESETS);
    EXPECT_EQ (SaveJobForMode (ManagerModeUserCabs), MANAGE_JOB_WRITE_CABS);
    EXPECT_EQ (SaveJobForMode (ManagerModeLongformCabs), MANAGE_JOB_WRITE_CABS);
    EXPECT_EQ (SaveJobForMode (ManagerModeNamModels), MANAGE_JOB_WRITE_NAM_MODELS);
}

TEST (ManagerSave, CabEmptiness)
{
    struct Case
    {
        const char* what;
        uint32_t flags;
        juce::MemoryBlock data;
        bool empty;
    };
    // A slot is called empty only on evidence: the clear flag, an erased IR or the name <EMPTY> in
    // the header. Data that is absent or too short for a header proves nothing and reads as not
    // empty, so that a slot which was never read is not taken for one to be wiped.
    const std::vector<Case> cases = {
        { "cleared", SLOT_CLEAR, {}, true },
        { "no data", SLOT_CHANGED, {}, false },
        { "erased IR", SLOT_CHANGED, IrBlock ("Any", 0xFF), true },
        { "named <EMPTY>", SLOT_CHANGED, IrBlock ("<EMPTY>"), true },
        { "named", SLOT_CHANGED, IrBlock ("Greenback"), false },
        { "too short to hold a header", SLOT_CHANGED, juce::MemoryBlock (8, true), false },
    };
    for (const auto& c : cases)
    {
        MANAGER_SLOT slot;
        slot.flags = c.flags;
        CopyData (slot.data, c.data);
        EXPECT_EQ (IsCabSlotDataEmpty (slot), c.empty) << c.what;
    }
}

TEST (ManagerSave, EmptyCabItemsReadAsEmpty)
{
    for (const bool longform : { false, true })
    {
        MANAGER_SLOT slot;
        slot.flags = SLOT_CHANGED;
        // The item written for an emptied cab has to fulfil the same test that recognises empty
        // cabs, in both lengths; otherwise a slot saved as empty would come back looking used.
        slot.data = MakeEmptyCabData (longform);
        EXPECT_EQ (slot.data.getSize(), (longform ? kLongIrBlockWords : kIrBlockWords) * 4);
        EXPECT_EQ (HeaderName (slot.data), "<EMPTY>");
        EXPECT_TRUE (IsCabSlotDataEmpty (slot));
        EXPECT_EQ (static_cast<const uint8_t*> (slot.data.getData())[40], 0xFF);
    }
}

TEST (ManagerSave, NamEmptinessWithoutAModel)
{
    MANAGER_SLOT slot;
    slot.flags = SLOT_CHANGED;
    EXPECT_FALSE (IsNamSlotDataEmpty (slot)) << "no data, not cleared";
    // The length is passed explicitly because the second byte is zero, at which a plain C string
    // would end.
    slot.data = juce::MemoryBlock ("\xF0\x00\xF7", 3);
    EXPECT_FALSE (IsNamSlotDataEmpty (slot)) << "unparsable, not cleared";
    slot.flags = SLOT_CLEAR;
    // The same three unparsable bytes now count as empty: where there is no model to look at, the
    // clear flag decides.
    EXPECT_TRUE (IsNamSlotDataEmpty (slot));
}

TEST (ManagerSave, ItemsInAscendingOrderWithEmptyItemsAndNames)
{
    MANAGER_MODE_STATE state;
    state.slotStates.Reset (ManagerModeUserCabs, 5);
    state.emptyItemData = IrBlock ("<EMPTY>", 0xFF);
    auto* s = state.slotStates.slots.getRawDataPointer();
    s[3]->flags = SLOT_CHANGED | SLOT_NAME_CHANGED; // renamed: the name goes into the header
    s[3]->name = "Renamed";
    s[3]->data = IrBlock ("Old");
    state.slotStates.ClearSlot (0);                  // cleared: the empty item
    s[1]->flags = SLOT_CHANGED;                      // shows <EMPTY>: the empty item
    s[1]->data = IrBlock ("Kept");
    s[4]->flags = SLOT_NAME_CHANGED;                 // renamed but never read: stays pending
    s[4]->name = "Lost";

    std::vector<MANAGE_ITEM> items;
    std::vector<int32_t> unread;
    // Slot 1 has no name of its own, but its cell shows <EMPTY>, and the shown name wins: its data
    // "Kept" gives way to the empty item. The slots were flagged in the order 3, 0, 1, 4 and the
    // items come out by ascending index. Slot 2 has no flag and is left out.
    CollectSaveItems (state, CellsOf (state, { "", "<EMPTY>" }), items, unread);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].listIndex, 0);
    EXPECT_EQ (items[1].listIndex, 1);
    EXPECT_EQ (items[2].listIndex, 3);
    EXPECT_EQ (items[2].slotNumber, 103);
    EXPECT_EQ (items[0].data, state.emptyItemData);
    EXPECT_EQ (items[1].data, state.emptyItemData);
    EXPECT_EQ (HeaderName (items[2].data), "Renamed");
    EXPECT_FALSE (items[2].rename) << "a cab's name travels inside its IR";
    EXPECT_TRUE (items[2].name.isEmpty());
    EXPECT_EQ (HeaderName (s[3]->data), "Old") << "the slot keeps its data as held";
    // A cab cannot be renamed without its data, since the name is part of it. The slot is reported
    // as unread and keeps its flag, so the rename is not lost.
    EXPECT_EQ (unread, (std::vector<int32_t> { 4 }));
    EXPECT_EQ (s[4]->flags, (uint32_t) SLOT_NAME_CHANGED);
}

TEST (ManagerSave, PresetItemsCarryTheirNameAndRenameFlag)
{
    MANAGER_MODE_STATE state;
    state.slotStates.Reset (ManagerModePresets, 3);
    state.emptyItemData = juce::MemoryBlock ("empty", 5);
    auto* s = state.slotStates.slots.getRawDataPointer();
    // A preset can be renamed without its data: the item carries the new name and the rename flag,
    // and the slot is not reported as unread. The same state in a cab slot gives no item.
    s[2]->flags = SLOT_NAME_CHANGED;
    s[2]->name = "Lead";
    state.slotStates.ClearSlot (1);
    std::vector<MANAGE_ITEM> items;
    std::vector<int32_t> unread;
    CollectSaveItems (state, CellsOf (state), items, unread);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].data, state.emptyItemData);
    EXPECT_FALSE (items[0].rename);
    EXPECT_TRUE (items[1].rename);
    EXPECT_EQ (items[1].name, "Lead");
    EXPECT_TRUE (unread.empty());
}
