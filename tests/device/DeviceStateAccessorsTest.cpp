// What the interface reads of the device manager's picture of the unit: block
// records and channels by effect id, the grid and its cables, free effect
// ids and the preset names.
#include "device/DeviceManagerTestSupport.h"
#include "model/EffectManager.h"

#include <gtest/gtest.h>

namespace
{
uint32_t Cell (uint16_t effectId, uint32_t inputRows = 0)
{
    return effectId | inputRows << 16;
}

/** A valid status with the given cell words (all others empty). */
void SetGrid (OstraDeviceManager& dm, std::initializer_list<std::pair<int, uint32_t>> cells)
{
    dm.statusValid = true;
    std::memset (dm.status.cells, 0, sizeof (dm.status.cells));
    for (auto [cell, word] : cells)
        dm.status.cells[cell] = word;
}

void SetRecord (BLOCK_INFO& record, int32_t effectId, int32_t channel)
{
    std::memset (&record, 0, sizeof (record));
    record.effectId = effectId;
    record.channel = channel;
    record.bypass = 1;
}
} // namespace

TEST (DeviceStateAccessors, BlockRecordsAndChannelsByEffectId)
{
    DeviceManagerFixture f;
    auto& dm = *f.dm;
    SetRecord (dm.fixedBlocks[1], 199, 3);
    SetRecord (dm.blocks[7], 58, 2);
    SetRecord (dm.blocks[9], 46, 1);

    BLOCK_INFO record;
    std::memset (&record, 0x55, sizeof (record));
    EXPECT_TRUE (dm.GetBlockInfo (0, record)); // no block: zeros, status or not
    EXPECT_EQ (record.effectId, 0);
    EXPECT_EQ (record.bypass, 0);
    EXPECT_TRUE (dm.GetBlockInfo (199, record));
    EXPECT_EQ (record.channel, 3);
    EXPECT_FALSE (dm.GetBlockInfo (58, record)); // grid records need a valid status
    int32_t channel = -1;
    EXPECT_FALSE (dm.GetBlockChannel (1, channel));
    EXPECT_EQ (channel, -1);

    SetGrid (dm, { { 7, Cell (58, 0x3) } });
    EXPECT_TRUE (dm.GetBlockInfo (58, record));
    EXPECT_EQ (record.effectId, 58);
    EXPECT_EQ (record.channel, 2);
    EXPECT_FALSE (dm.GetBlockInfo (46, record)); // has a record, but not on the grid

    const struct
    {
        uint16_t id;
        bool found;
        int32_t channel;
    } channels[] = {
        { 1, true, 0 }, { 1030, true, 0 }, { 199, true, 3 }, { 58, true, 2 },
        { 46, true, 1 }, // the channel lookup goes by the records, not the grid
        { 70, false, -1 },
    };
    for (const auto& c : channels)
    {
        channel = -1;
        EXPECT_EQ (dm.GetBlockChannel (c.id, channel), c.found) << c.id;
        EXPECT_EQ (channel, c.channel) << c.id;
    }
}

TEST (DeviceStateAccessors, GridCellsOnlyFromAValidStatus)
{
    DeviceManagerFixture f;
    juce::Array<int32_t> cells { 9, 9 };
    f.dm->GetGridCells (cells);
    EXPECT_EQ (cells, juce::Array<int32_t> ({ 9, 9 }));

    SetGrid (*f.dm, { { 0, Cell (46) }, { 47, Cell (58, 0xF) } });
    f.dm->GetGridCells (cells);
    ASSERT_EQ (cells.size(), 48);
    EXPECT_EQ (cells[0], 46);
    EXPECT_EQ (cells[47], (int32_t) Cell (58, 0xF));
}

TEST (DeviceStateAccessors, CellConnectionsFollowTheInputRowMasks)
{
    DeviceManagerFixture f;
    juce::Array<int32_t> inputs, outputs;
    f.dm->GetCellConnections (5, inputs, outputs);
    EXPECT_TRUE (inputs.isEmpty() && outputs.isEmpty()); // no status

    // Cell 0 (column 0) has a mask it cannot use; cell 5 (column 1, row 1)
    // takes rows 0 and 3 of column 0; cell 6 (column 1, row 2) takes row 3;
    // cells 44 and 45 (column 11, the last) take row 1 of column 10 and more.
    SetGrid (*f.dm, { { 0, Cell (46, 0xF) }, { 5, Cell (47, 0x9) }, { 6, Cell (48, 0x8) },
                      { 44, Cell (49, 0x2) }, { 45, Cell (50, 0xF) } });
    const struct
    {
        int cell;
        juce::Array<int32_t> inputs, outputs;
    } cases[] = {
        { 0, {}, { 5 } },
        { 3, {}, { 5, 6 } },
        { 5, { 0, 3 }, {} },
        { 41, {}, { 44, 45 } },
        { 45, { 40, 41, 42, 43 }, {} },
    };
    for (const auto& c : cases)
    {
        inputs.clearQuick();
        outputs.clearQuick();
        f.dm->GetCellConnections (c.cell, inputs, outputs);
        EXPECT_EQ (inputs, c.inputs) << c.cell;
        EXPECT_EQ (outputs, c.outputs) << c.cell;
    }

    inputs = { 99 };
    f.dm->GetCellConnections (48, inputs, outputs);
    f.dm->GetCellConnections (5, inputs, outputs); // appended to, never cleared
    EXPECT_EQ (inputs, juce::Array<int32_t> ({ 99, 0, 3 }));
}

TEST (DeviceStateAccessors, FreeEffectIdsAreAvailableAndNotPlaced)
{
    DeviceManagerFixture f;
    auto& dm = *f.dm;
    constexpr int compressor = 7; // effect ids 46 to 49 in table order
    uint16_t id = 0;
    EXPECT_FALSE (dm.FindFreeEffectId (compressor, id)); // nothing is available yet

    dm.effectsAvailable[47] = dm.effectsAvailable[48] = dm.effectsAvailable[49] = 1;
    EXPECT_TRUE (dm.FindFreeEffectId (compressor, id));
    EXPECT_EQ (id, 47);

    SetGrid (dm, { { 3, Cell (47, 0x1) }, { 10, Cell (48) } });
    EXPECT_TRUE (dm.FindFreeEffectId (compressor, id));
    EXPECT_EQ (id, 49);
    EXPECT_TRUE (dm.FindUsableEffectId (compressor, id, 0));
    EXPECT_EQ (id, 49);

    dm.statusValid = false; // without a status every available id counts as free
    EXPECT_TRUE (dm.FindUsableEffectId (compressor, id, 0));
    EXPECT_EQ (id, 47);
    EXPECT_FALSE (dm.FindFreeEffectId (-1, id));
    EXPECT_FALSE (dm.FindFreeEffectId (200, id));
}

TEST (DeviceStateAccessors, PresetNamesWithTheEditedCurrentName)
{
    DeviceManagerFixture f;
    TK7EffectManager effects;
    f.dm->effectManager = &effects;
    juce::StringArray names;
    f.dm->GetPresetNames (names, true);
    EXPECT_TRUE (names.isEmpty()); // no list read yet

    for (int i = 0; i < 128; ++i)
        effects.AddParamValueName (1, 0xFFFF, i == 4 ? "   " : "  Preset " + juce::String (i) + " ");

    const struct
    {
        int32_t preset;
        bool edited;
        int size;
        int index;
        const char* expected;
    } cases[] = {
        { 4, false, 128, 4, "<EMPTY>" },
        { 1, false, 128, 1, "Preset 1" },
        { 5, true, 128, 5, "Edited" },
        { 130, true, 129, 128, "Edited" }, // appended, no gap filled
        { -1, true, 128, 127, "Preset 127" },
    };
    for (const auto& c : cases)
    {
        f.dm->statusValid = true;
        f.dm->status.presetNumber = c.preset;
        f.dm->status.presetEdited = c.edited ? 1 : 0;
        std::memset (f.dm->status.presetName, 0, 32);
        std::memcpy (f.dm->status.presetName, "Edited", 6);
        names = { "stale" };
        f.dm->GetPresetNames (names, true);
        ASSERT_EQ (names.size(), c.size) << c.preset;
        EXPECT_EQ (names[c.index], c.expected) << c.preset;
    }

    f.dm->GetPresetNames (names, false);
    EXPECT_EQ (names[5], "Preset 5");
    f.dm.reset(); // before the effect manager it points to
}

TEST (DeviceStateAccessors, CopiedBlocksAreDeepCopiesWithoutGaps)
{
    DeviceManagerFixture f;
    auto* first = new BLOCK_DATA();
    first->effectId = 46;
    f.dm->copiedBlocks.add (first);
    f.dm->copiedBlocks.add (nullptr);
    auto* second = new BLOCK_DATA();
    second->effectId = 58;
    f.dm->copiedBlocks.add (second);

    juce::OwnedArray<BLOCK_DATA> out;
    out.add (new BLOCK_DATA());
    f.dm->GetCopiedBlocks (out);
    ASSERT_EQ (out.size(), 3);
    EXPECT_EQ (out[1]->effectId, 46);
    EXPECT_EQ (out[2]->effectId, 58);
    EXPECT_NE (out[1], first);
}
