// The numbers that carry two values: a cab's bank and slot, and a cable's two
// cells and action. Each is packed in one place; these pin the layout the
// unit and the lists rely on and that unpacking gives back what was packed.
#include "device/CabBanks.h"
#include "device/CableWord.h"

#include <gtest/gtest.h>

TEST (PackedValues, CabAddressIsBankTimes1024PlusSlot)
{
    struct Case { int32_t bank, slot, packed; };
    const Case cases[] = {
        { 0, 0, 0 },
        { 0, 1023, 1023 },
        { 1, 0, 1024 },
        { CabBankUser, 7, 2055 },
        { CabBankScratchpad, 1023, 5119 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ ((CabAddress { c.bank, c.slot }.Packed()), c.packed) << c.bank << "/" << c.slot;
        EXPECT_EQ (CabIdOf (c.bank, c.slot), c.packed);
        const auto back = CabAddress::FromPacked (c.packed);
        EXPECT_EQ (back.bank, c.bank) << c.packed;
        EXPECT_EQ (back.slot, c.slot) << c.packed;
    }
}

TEST (PackedValues, CableWordKeepsTheCellsLowAndTheActionHigh)
{
    struct Case { uint8_t from, to; uint32_t action; int64_t packed; };
    const Case cases[] = {
        { 9, 13, CableWord::connect, 0x1'0000'0D09 },
        { 0, 4, CableWord::disconnect, 0x2'0000'0400 },
        { CableWord::outsideGrid, 47, 0, 0x2FFF },
        { 47, CableWord::outsideGrid, 0xFFFF'FFFFu, (int64_t) 0xFFFF'FFFF'0000'FF2Fu }, // every action bit survives
    };
    for (const auto& c : cases)
    {
        const CableWord word { c.from, c.to, c.action };
        EXPECT_EQ (word.Packed(), c.packed) << (int) c.from << "->" << (int) c.to;
        EXPECT_EQ (CableWord::FromPacked (c.packed), word) << c.packed;
    }
}
