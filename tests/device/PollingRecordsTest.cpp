/*
 * Checks how raw unit data becomes the records the polling code works with. A block reply is
 * turned into a BLOCK_INFO according to its length, two statuses are compared byte by byte apart
 * from one float, and a cell word is split into effect id and input mask. PlacePolledBlocks then
 * uses the ids in a status to sort block records into grid cells and fixed slots. The tests run on
 * arrays and structs built in memory, with no unit or thread.
 */
#include "device/PollingRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
/** An older 56-byte block record with every field set to a distinct value. */
std::array<uint8_t, kOlderBlockInfoSize> OlderRecord()
{
    std::array<uint8_t, kOlderBlockInfoSize> b {};
    // Low byte first: 0x25 + 0x01 * 256 = 37 + 256 = 293.
    const uint8_t id[] = { 0x25, 0x01, 0, 0 };     // 293
    const uint8_t params[] = { 0x2C, 0x01, 0, 0 }; // 300
    std::memcpy (b.data(), id, 4);
    std::memcpy (b.data() + 4, params, 4);
    // Offsets 8 to 39 count up from 0xA0 to 0xBF, so a shifted or shortened copy cannot match.
    for (int i = 0; i < 32; ++i)
        b[(size_t) (8 + i)] = (uint8_t) (0xA0 + i);
    // Seven characters and the closing zero fill offsets 40 to 47 exactly.
    std::memcpy (b.data() + 40, "Drive 1\0", 8);
    b[48] = 0x81; // byte fields above 0x7F show whether each is zero- or sign-extended
    b[49] = 0x02;
    b[50] = 0xFE;
    b[51] = 3;
    b[52] = 1;
    b[53] = 4;
    b[54] = 0xFF;
    b[55] = 0x90;
    return b;
}
} // namespace

TEST (BlockInfoRecord, OlderLayoutIsConvertedFieldByField)
{
    const auto older = OlderRecord();
    BLOCK_INFO r;
    std::memset (&r, 0x5A, sizeof (r)); // nothing of an earlier record may survive
    ReadBlockInfoData (older.data(), (int) older.size(), r);

    EXPECT_EQ (r.effectId, 293);
    EXPECT_EQ (r.paramCount, 300);
    EXPECT_EQ (r.carried[0], 0x81);
    EXPECT_EQ (r.carried[1], 0x02);
    EXPECT_EQ (r.carried[2], 0xFE);
    EXPECT_EQ (r.channel, 3);
    EXPECT_EQ (r.bypass, 1);
    EXPECT_EQ (r.channelCount, 4);
    // Byte 54 is read as signed, so 0xFF becomes -1, while the other byte fields are unsigned and
    // 0x90 stays 144.
    EXPECT_EQ (r.globalBlock, -1);
    EXPECT_EQ (r.flag, 0x90);
    EXPECT_EQ (0, std::memcmp (r.carriedBytes, older.data() + 8, 32));
    EXPECT_EQ (0, std::memcmp (r.label, "Drive 1\0", 8));
}

TEST (BlockInfoRecord, GlobalBlockNumberOfTheOlderLayout)
{
    struct Case
    {
        uint8_t byte;
        int32_t expected;
    };
    // The sign changes between 0x7F and 0x80: 127 stays positive, and 128 becomes 128 - 256 =
    // -128.
    for (auto c : { Case { 0x00, 0 }, Case { 0x01, 1 }, Case { 0x7F, 127 }, Case { 0x80, -128 }, Case { 0xFF, -1 } })
    {
        auto older = OlderRecord();
        older[54] = c.byte;
        BLOCK_INFO r;
        // This call takes no length, so the caller must hand it a full older record;
        // ReadBlockInfoData is the one that checks the size.
        ConvertOlderBlockInfo (older.data(), r);
        EXPECT_EQ (r.globalBlock, c.expected) << "byte " << (int) c.byte;
    }
}

TEST (BlockInfoRecord, ReplyLengthsOtherThanTheTwoLayoutsGiveZeros)
{
    // As long as the longest length tried, and without a zero byte, so anything copied from a
    // refused reply would show.
    std::array<uint8_t, 96> data {};
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (uint8_t) (i + 1);

    const BLOCK_INFO zero {};
    // 55 and 57 lie on either side of the 56-byte older layout: a length must match exactly, and
    // neither a shorter nor a longer reply is read in part.
    for (int length : { 0, 55, 57, 64, 79, 81, 96 })
    {
        BLOCK_INFO r;
        // Filled with junk first, because a refused reply must clear the record and not just leave
        // it as it was.
        std::memset (&r, 0x5A, sizeof (r));
        ReadBlockInfoData (data.data(), length, r);
        EXPECT_EQ (0, std::memcmp (&r, &zero, sizeof (r))) << "length " << length;
    }

    BLOCK_INFO r;
    ReadBlockInfoData (data.data(), kBlockInfoSize, r);
    EXPECT_EQ (0, std::memcmp (&r, data.data(), kBlockInfoSize)); // kept as received
    // The first four bytes are 1, 2, 3, 4, read low byte first.
    EXPECT_EQ (r.effectId, 0x04030201);
}

TEST (DeviceStatusRecord, ChangeTestLeavesOutTheFloatAtOffset12)
{
    DEVICE_STATUS base {};
    base.presetNumber = 12;
    base.cells[5] = 0x00030025;

    // 11 and 16 are the neighbours of the float's bytes 12 to 15, so leaving out one byte too many
    // on either side would fail.
    for (int offset : { 0, 3, 4, 8, 11, 12, 13, 15, 16, 47, 48, 303, 304, 495 })
    {
        DEVICE_STATUS other = base;
        // One flipped bit in one byte must be enough to count as a change.
        reinterpret_cast<uint8_t*> (&other)[offset] ^= 0x40;
        const bool inFloat = offset >= 12 && offset < 16;
        EXPECT_EQ (StatusDiffers (base, other), ! inFloat) << "offset " << offset;
        // The result must not depend on which status comes first.
        EXPECT_EQ (StatusDiffers (other, base), ! inFloat) << "offset " << offset;
    }
    EXPECT_FALSE (StatusDiffers (base, base));
}

TEST (DeviceStatusRecord, CellWordsHoldEffectIdAndInputMask)
{
    DEVICE_STATUS s {};
    // The low 16 bits are the effect id, 0x25, and the high 16 bits the mask, 5.
    s.cells[0] = 0x00050025;
    s.cells[47] = 0xFFFF0401;

    EXPECT_EQ (GetCellEffectId (s, 0), 0x25);
    EXPECT_EQ (GetCellInputMask (s, 0), 5);
    EXPECT_EQ (GetCellEffectId (s, 47), 0x401);
    // The mask comes back unsigned: a full one is 0xFFFF, not -1.
    EXPECT_EQ (GetCellInputMask (s, 47), 0xFFFF);
    // 48 is one past the last cell. An index outside the grid gives 0, the same as an empty cell,
    // and no read beyond the array.
    EXPECT_EQ (GetCellEffectId (s, 48), 0);
    EXPECT_EQ (GetCellEffectId (s, -1), 0);
}

TEST (PolledBlockPlacement, RecordsGoToTheirCellOrFixedSlotAndStrangersAreDropped)
{
    DEVICE_STATUS s {};
    s.cells[1] = 37;
    // The mask in the high half must be ignored when matching: this cell belongs to effect 46.
    s.cells[9] = 0x00020000 | 46;
    s.cells[40] = 1030; // a shunt

    auto make = [] (int id, int channel) {
        BLOCK_INFO r {};
        r.effectId = id;
        r.channel = channel;
        return r;
    };
    // The records are not in cell order, so only matching by id can place them. 77 is in no cell
    // and is not a fixed id, so it is dropped, and the record with id 0 must not leave anything in
    // the empty cells.
    const BLOCK_INFO records[] = { make (46, 1), make (37, 2), make (1030, 3), make (0, 0),
                                   make (2, 1), make (199, 2), make (201, 3), make (77, 0) };

    BLOCK_INFO grid[kGridCellCount];
    BLOCK_INFO fixed[3];
    std::memset (grid, 0x5A, sizeof (grid)); // the table is cleared first
    std::memset (fixed, 0x5A, sizeof (fixed));
    PlacePolledBlocks (s, records, (int) std::size (records), grid, fixed);

    for (int cell = 0; cell < kGridCellCount; ++cell)
    {
        // Cells 1, 9 and 40 expect their own ids and the remaining cells 0.
        const int expectedId = cell == 1 ? 37 : cell == 9 ? 46 : cell == 40 ? 1030 : 0;
        EXPECT_EQ (grid[cell].effectId, expectedId) << "cell " << cell;
    }
    EXPECT_EQ (grid[1].channel, 2);
    EXPECT_EQ (grid[9].channel, 1);
    EXPECT_EQ (grid[40].channel, 3);
    EXPECT_EQ (grid[0].channel, 0);
    for (int f = 0; f < 3; ++f)
    {
        EXPECT_EQ (fixed[f].effectId, kFixedPolledEffectIds[f]);
        // The records for 2, 199 and 201 were given channels 1, 2 and 3, so slot f holds channel f
        // + 1 only if each record reached its own slot.
        EXPECT_EQ (fixed[f].channel, f + 1);
    }
}
