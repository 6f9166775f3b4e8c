// The manager's slot records and the operations applied to them in memory.
#include "manager/ManagerSlots.h"
#include "media/IrSysex.h"

#include <gtest/gtest.h>

namespace
{
/** A mode state of `count` unchanged slots named by `names` (the rest unnamed),
    each holding one byte of data equal to its index. */
void Fill (MANAGER_MODE_STATE& state, int count, std::initializer_list<const char*> names = {})
{
    // Reset comes first because it makes the slots that the loops below write to. There must be no
    // more names than `count`, as the result of GetSlot is used unchecked.
    state.slotStates.Reset (ManagerModePresets, count);
    int i = 0;
    for (const char* n : names)
        state.slotStates.GetSlot (i++)->name = n;
    for (int k = 0; k < count; ++k)
    {
        // The block copies the byte, so a local is enough.
        const auto byte = (char) k;
        state.slotStates.GetSlot (k)->data = juce::MemoryBlock (&byte, 1);
    }
}

juce::StringArray Names (const MANAGER_MODE_STATE& state)
{
    juce::StringArray out;
    for (auto* s : state.slotStates.slots)
        out.add (s->name);
    return out;
}

// The raw flag bits, compared as plain numbers in the tables below: 1 is a cleared slot, 2 one
// that was given another slot's content, and 6 one whose content was changed by sorting.
std::vector<uint32_t> Flags (const MANAGER_MODE_STATE& state)
{
    std::vector<uint32_t> out;
    for (auto* s : state.slotStates.slots)
        out.push_back (s->flags);
    return out;
}
} // namespace

TEST (ManagerSlots, ResetKeepsOrRenewsSlotsAndClearsTheirState)
{
    MANAGER_SLOT_LIST list;
    list.Reset (ManagerModeUserCabs, 3);
    auto* first = list.GetSlot (0);
    first->name = "A";
    first->flags = SLOT_CHANGED;
    first->irType = 1;
    first->data.setSize (4);
    // The list keeps its size and changes its mode, so old slots could be reused; each field must
    // still return to its default, with irType at -1, not 0. Slot 0 is fetched again afterwards
    // because the earlier pointer need not outlive a reset.
    list.Reset (ManagerModeNamModels, 3);
    EXPECT_EQ (list.mode, ManagerModeNamModels);
    ASSERT_EQ (list.GetSize(), 3);
    EXPECT_TRUE (list.GetSlot (0)->name.isEmpty());
    EXPECT_EQ (list.GetSlot (0)->flags, SLOT_UNCHANGED);
    EXPECT_EQ (list.GetSlot (0)->irType, -1);
    EXPECT_TRUE (list.GetSlot (0)->data.isEmpty());
    list.Reset (ManagerModeNamModels, 0);
    EXPECT_EQ (list.GetSize(), 0);
    EXPECT_EQ (list.slotCount, 0);
}

TEST (ManagerSlots, ClearAndCollectFlagged)
{
    MANAGER_MODE_STATE state;
    Fill (state, 5, { "A", "B", "C" });
    state.slotStates.ClearSlot (1);
    state.slotStates.ClearSlot (9); // out of range: ignored
    state.slotStates.ClearSlot (-1);
    state.slotStates.GetSlot (3)->flags = SLOT_NAME_CHANGED;
    std::vector<int32_t> flagged;
    state.slotStates.CollectFlagged (flagged);
    // Any flag is enough to be collected, here a clear and a name change, and the indices come in
    // ascending order. The two clears outside the list left no trace.
    EXPECT_EQ (flagged, (std::vector<int32_t> { 1, 3 }));
    EXPECT_TRUE (state.slotStates.GetSlot (1)->name.isEmpty());
    EXPECT_TRUE (state.slotStates.GetSlot (1)->data.isEmpty());
    EXPECT_EQ (state.slotStates.GetSlot (1)->flags, SLOT_CLEAR);
}

TEST (ManagerSlots, OrderPutsEmptyNamesLastAndNumbersByValue)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // "EMPTY" and "<EMPTY>" both count as no name, sort behind real names and are equal to each
    // other. The whole name has to match: "<EMPTY> x" is an ordinary name and comes before "Zed".
    // Digits compare by value, so 2 comes before 10, and case does not matter.
    const Case cases[] = {
        { "EMPTY", "Zed", 1 },     { "<EMPTY>", "Zed", 1 }, { "Zed", "EMPTY", -1 }, { "EMPTY", "<EMPTY>", 0 },
        { "Lead 2", "Lead 10", -1 }, { "lead", "LEAD", 0 },  { "Alpha", "beta", -1 }, { "<EMPTY> x", "Zed", -1 },
    };
    for (const auto& c : cases)
    {
        MANAGER_SLOT a, b;
        a.name = c.a;
        b.name = c.b;
        const int r = OrderSlotNames (a, &b);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before
        // comparing: a result of -8 gives 0 - 1 = -1.
        EXPECT_EQ ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    MANAGER_SLOT named;
    named.name = "A";
    EXPECT_GT (OrderSlotNames (named, nullptr), 0) << "a missing slot counts as one with no name";
}

TEST (ManagerSlots, CopyAndCutFillTheClipboard)
{
    for (const bool copy : { true, false })
    {
        MANAGER_MODE_STATE state;
        Fill (state, 4, { "A", "B", "C", "D" });
        state.clipboard.add (new MANAGER_SLOT()); // an earlier copy goes
        // Index 7 lies outside the four slots and is skipped. The clipboard follows the order of
        // the selection, not of the list: C, then A.
        state.Record (copy ? ManagerOpCopy : ManagerOpCut, { 2, 0, 7 }, -1);
        const auto cleared = CopySlotsToClipboard (state, copy);
        ASSERT_EQ (state.clipboard.size(), 2);
        EXPECT_EQ (state.clipboard[0]->name, "C");
        EXPECT_EQ (state.clipboard[1]->name, "A");
        EXPECT_EQ (state.clipboard[0]->data.getSize(), 1u);
        // Carrying out the recorded operation also uses it up, so it cannot run a second time.
        EXPECT_FALSE (state.operationPending);
        if (copy)
        {
            EXPECT_TRUE (cleared.empty());
            EXPECT_EQ (Names (state), juce::StringArray ({ "A", "B", "C", "D" }));
        }
        else
        {
            // A cut reports the slots it emptied in the order of the selection. The clipboard
            // keeps its own copies, which is why C and A were still found there after their slots
            // had been cleared.
            EXPECT_EQ (cleared, (std::vector<int32_t> { 2, 0 }));
            EXPECT_EQ (Flags (state), (std::vector<uint32_t> { SLOT_CLEAR, 0, SLOT_CLEAR, 0 }));
        }
    }
}

TEST (ManagerSlots, PlaceAtDestination)
{
    struct Case
    {
        const char* what;
        bool copy;
        std::vector<int32_t> selected;
        int32_t targetIndex;
        bool placed;
        juce::StringArray names;
        std::vector<uint32_t> flags;
    };
    // The selected slots go to consecutive places from targetIndex. Two slots at 3 fill 3 and 4 of
    // five; at 4 the second would need index 5, so the whole operation is refused and no slot is
    // touched. Moving 0 and 1 to 1 overlaps: A goes to 1 and B to 2, and only slot 0 is left
    // cleared. B must be taken before A is written over it, or the result would be A, A.
    const std::vector<Case> cases = {
        { "copy ending at the last slot", true, { 0, 1 }, 3, true, { "A", "B", "C", "A", "B" }, { 0, 0, 0, 2, 2 } },
        { "one slot further", true, { 0, 1 }, 4, false, { "A", "B", "C", "D", "E" }, { 0, 0, 0, 0, 0 } },
        { "move onto an overlap", false, { 0, 1 }, 1, true, { "", "A", "B", "D", "E" }, { 1, 2, 2, 0, 0 } },
        { "move apart", false, { 0 }, 4, true, { "", "B", "C", "D", "A" }, { 1, 0, 0, 0, 2 } },
        { "copy of a cleared slot stays cleared", true, { 2 }, 0, true, { "", "B", "", "D", "E" }, { 1, 0, 1, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        MANAGER_MODE_STATE state;
        Fill (state, 5, { "A", "B", "C", "D", "E" });
        // The text of the case steers its setup: one with "cleared" in it starts with slot 2
        // cleared. Keep that word when rewording the case.
        if (juce::String (c.what).contains ("cleared"))
            state.slotStates.ClearSlot (2);
        state.Record (c.copy ? ManagerOpCopyTo : ManagerOpMoveTo, c.selected, c.targetIndex);
        std::vector<int32_t> touched;
        EXPECT_EQ (PlaceSlotsAtDestination (state, c.copy, touched), c.placed) << c.what;
        EXPECT_EQ (Names (state), c.names) << c.what;
        EXPECT_EQ (Flags (state), c.flags) << c.what;
        // The pending operation is dropped after a refusal as well, not kept for another try.
        EXPECT_FALSE (state.operationPending) << c.what;
        if (! c.placed)
        {
            EXPECT_TRUE (touched.empty()) << c.what;
        }
    }
}

TEST (ManagerSlots, PlacedCopiesCarryDataAndColourButNoIrType)
{
    MANAGER_MODE_STATE state;
    Fill (state, 3, { "A" });
    auto* a = state.slotStates.GetSlot (0);
    a->hasColour = true;
    a->colour = 5;
    a->irType = 1;
    state.Record (ManagerOpCopyTo, { 0 }, 2);
    std::vector<int32_t> touched;
    ASSERT_TRUE (PlaceSlotsAtDestination (state, true, touched));
    const auto* b = state.slotStates.GetSlot (2);
    EXPECT_TRUE (b->hasColour);
    EXPECT_EQ (b->colour, 5);
    // The IR type is the one property that does not travel with the copy: the source has 1, and
    // the new slot goes back to -1, the value for not known yet.
    EXPECT_EQ (b->irType, -1);
    EXPECT_EQ (b->data, a->data);
    EXPECT_EQ (touched, (std::vector<int32_t> { 2 }));
}

TEST (ManagerSlots, SwapTradesPlacesWithinTheList)
{
    MANAGER_MODE_STATE state;
    Fill (state, 4, { "A", "B", "C", "D" });
    state.slotStates.ClearSlot (3);
    state.Record (ManagerOpSwap, { 0, 1 }, 2); // 0<->2, 1<->3
    const auto pairs = SwapSlotsWithDestination (state);
    EXPECT_EQ (pairs.size(), 2u);
    EXPECT_EQ (Names (state), juce::StringArray ({ "C", "", "A", "B" }));
    // Cleared state travels with the content: slot 3 was cleared, so slot 1 now carries the clear
    // flag, and the other three are marked changed.
    EXPECT_EQ (Flags (state), (std::vector<uint32_t> { 2, 1, 2, 2 }));

    state.Record (ManagerOpSwap, { 0 }, 9);
    EXPECT_TRUE (SwapSlotsWithDestination (state).empty()) << "a target past the end trades nothing";
}

TEST (ManagerSlots, SortByName)
{
    struct Case
    {
        juce::StringArray before;
        std::vector<int32_t> selected;
        juce::StringArray after;
        std::vector<uint32_t> flags;
    };
    // The sort covers a run that begins at the first selected index, is as long as the selection
    // and is cut off at the end of the list. The selection { 1, 3 } thus sorts slots 1 and 2, and
    // { 1, 0, 2, 5 } sorts slots 1 and 2 of three. Names that compare equal keep their order, and
    // a slot is flagged only if its content changed: "Lead 10" was at index 1 and stays there, so
    // its flag is 0.
    const std::vector<Case> cases = {
        { { "EMPTY", "Lead 10", "<EMPTY>", "Lead 2" }, { 0, 1, 2, 3 }, { "Lead 2", "Lead 10", "EMPTY", "<EMPTY>" },
          { 6, 0, 6, 6 } },
        { { "A", "B", "C" }, { 0, 1, 2 }, { "A", "B", "C" }, { 0, 0, 0 } },
        { { "Z", "C", "B", "A" }, { 1, 3 }, { "Z", "B", "C", "A" }, { 0, 6, 6, 0 } },
        { { "Z", "Y", "X" }, { 1, 0, 2, 5 }, { "Z", "X", "Y" }, { 0, 6, 6 } },
    };
    for (const auto& c : cases)
    {
        MANAGER_MODE_STATE state;
        state.slotStates.Reset (ManagerModePresets, c.before.size());
        // The names are set without flags, so the flags found afterwards come from the sort alone.
        for (int i = 0; i < c.before.size(); ++i)
            state.slotStates.GetSlot (i)->name = c.before[i];
        state.Record (ManagerOpSortByName, c.selected, -1);
        SortSlotsByName (state);
        EXPECT_EQ (Names (state), c.after) << c.before.joinIntoString (",");
        EXPECT_EQ (Flags (state), c.flags) << c.before.joinIntoString (",");
        EXPECT_EQ (state.slotStates.GetSize(), c.before.size());
    }
}

TEST (ManagerSlots, PutSlotDataMarksTheSlotChanged)
{
    MANAGER_SLOT_LIST list;
    list.Reset (ManagerModeUserCabs, 2);
    list.GetSlot (0)->flags = SLOT_CLEAR | SLOT_NAME_CHANGED;
    list.GetSlot (0)->hasColour = true;
    const juce::MemoryBlock data ("xyz", 3);
    // Three refusals: no data, an index one past the list of two, and a negative index.
    EXPECT_FALSE (PutSlotData (list, 0, {}, "N"));
    EXPECT_FALSE (PutSlotData (list, 2, data, "N"));
    EXPECT_FALSE (PutSlotData (list, -1, data, "N"));
    EXPECT_EQ (list.GetSlot (0)->flags, SLOT_CLEAR | SLOT_NAME_CHANGED) << "a refusal changes nothing";
    ASSERT_TRUE (PutSlotData (list, 0, data, "N"));
    // The flags are replaced, not added to. A clear flag left over would still make the slot count
    // as empty although it now has data.
    EXPECT_EQ (list.GetSlot (0)->flags, (uint32_t) SLOT_CHANGED);
    EXPECT_EQ (list.GetSlot (0)->name, "N");
    EXPECT_FALSE (list.GetSlot (0)->hasColour);
    EXPECT_EQ (list.GetSlot (0)->data, data);
}

TEST (ManagerSlots, FinepointIrFromBlockOrStream)
{
    juce::MemoryBlock block (kIrBlockWords * 4, true);
    static_cast<uint8_t*> (block.getData())[kIrHeaderBytes - 1] = kIrFormatFinepoint;
    // A copy that differs in the format byte alone, so the answers for slots 0 and 1 can only
    // depend on that byte.
    juce::MemoryBlock normal (block);
    static_cast<uint8_t*> (normal.getData())[kIrHeaderBytes - 1] = kIrFormatNormal;
    DEVICE_INFO device;
    SYSTEM_INFO system;
    juce::MemoryBlock stream;
    // Wraps the same block into the stream form, since a slot may hold either. The answer has to
    // be the same for both.
    ASSERT_TRUE (BuildIrSysex (block.getData(), block.getSize(), 0, 0, device, system, stream));

    MANAGER_SLOT_LIST list;
    list.Reset (ManagerModeUserCabs, 5);
    list.GetSlot (0)->data = block;
    list.GetSlot (1)->data = normal;
    list.GetSlot (2)->data = stream;
    // Half a stream cannot be read, and what cannot be read is reported as not Finepoint.
    list.GetSlot (3)->data = juce::MemoryBlock (stream.getData(), stream.getSize() / 2); // truncated stream
    EXPECT_TRUE (list.IsFinepointIr (0));
    EXPECT_FALSE (list.IsFinepointIr (1));
    EXPECT_TRUE (list.IsFinepointIr (2));
    EXPECT_FALSE (list.IsFinepointIr (3));
    EXPECT_FALSE (list.IsFinepointIr (4)) << "no data";
    EXPECT_FALSE (list.IsFinepointIr (7)) << "no slot";
}

TEST (ManagerSlots, TextsAndExportNames)
{
    EXPECT_EQ (SelectionStatusText (0), "Nothing selected");
    EXPECT_EQ (SelectionStatusText (1), "1 item selected");
    EXPECT_EQ (SelectionStatusText (2), "2 items selected");

    struct NameCase
    {
        const char* number;
        const char* name;
        const char* base;
    };
    const NameCase names[] = {
        { " 001 ", " Clean ", "001_Clean" },
        { "12", "AC/DC: Back?", "12_ACDC Back" },
    };
    for (const auto& c : names)
    {
        const auto base = ExportBaseName (c.number, c.name);
        // A name that createLegalFileName returns unchanged holds nothing a file name must not
        // contain. The number loses its outer spaces before the underscore is added, so " 001 "
        // begins the name as "001_".
        EXPECT_EQ (base, juce::File::createLegalFileName (base)) << "one legal name";
        EXPECT_FALSE (base.containsAnyOf ("/\\:?*\"<>|")) << base;
        EXPECT_TRUE (base.startsWith (juce::String (c.number).trim() + "_")) << base;
    }

    // Serves to form absolute paths, which juce::File needs; nothing is written there.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    struct ExtCase
    {
        const char* picked;
        const char* used;
    };
    // An existing .syx is accepted in any case and kept as typed. Another extension is not
    // replaced but added to, so "lead.txt" becomes "lead.txt.syx" and the user's own name stays
    // whole.
    const ExtCase exts[] = { { "lead", "lead.syx" }, { "lead.SYX", "lead.SYX" }, { "lead.syx", "lead.syx" },
                             { "lead.txt", "lead.txt.syx" } };
    for (const auto& c : exts)
        EXPECT_EQ (WithSyxExtension (folder.getChildFile (c.picked)).getFileName(), c.used);
}
