/*
 * Checks the in-memory block record without touching files: resetting it, editing its channels,
 * copying channel data and assigning whole records. The tests build records from short byte lists
 * and compare the stored blocks byte for byte. Each test makes its own records, so no state passes
 * between them.
 */
#include "model/BlockData.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock Block (std::initializer_list<uint8_t> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
        block.append (&b, 1);
    return block;
}
} // namespace

TEST (BlockData, InitGivesFreshIdentityAndDefaults)
{
    BLOCK_DATA a, b;
    EXPECT_NE (a.uuid, b.uuid);
    EXPECT_FALSE (a.uuid.isNull());
    EXPECT_TRUE (a.stampFileName);

    auto old = a.uuid;
    a.effectType = 10;
    a.name = "Lead";
    a.modified = true;
    a.AddChannel (Block ({ 1, 2 }), false);
    a.Init();
    EXPECT_NE (a.uuid, old);
    EXPECT_EQ (a.effectType, 0);
    EXPECT_TRUE (a.name.isEmpty());
    EXPECT_FALSE (a.modified);
    EXPECT_TRUE (a.channelData.empty());
}

TEST (BlockData, ChannelEdits)
{
    BLOCK_DATA record;
    // The second argument decides whether the edit marks the record as modified.
    record.AddChannel (Block ({ 1 }), false);
    EXPECT_FALSE (record.modified);
    record.AddChannel (Block ({ 2 }), true);
    EXPECT_TRUE (record.modified);

    record.modified = false;
    // The argument refers into the list that is being replaced, so its bytes must survive the
    // replacement: { 1 }, { 2 } becomes just { 2 }.
    record.SetSingleChannel (record.channelData[1]);  // a block of its own
    ASSERT_EQ (record.channelData.size(), 1u);
    EXPECT_EQ (record.channelData[0], Block ({ 2 }));
    EXPECT_TRUE (record.modified);

    record.AddParamBlock (40, Block ({ 9, 9 }));
    ASSERT_EQ (record.paramBlocks.size(), 1u);
    EXPECT_EQ (record.paramBlocks[0].paramId, 40);
    EXPECT_EQ (record.paramBlocks[0].reserved, 0);
}

TEST (BlockData, CopyChannelDataReplacesOnlyTheData)
{
    BLOCK_DATA source;
    source.AddChannel (Block ({ 1, 2, 3 }), false);
    source.AddChannel (juce::MemoryBlock(), false);
    source.AddParamBlock (5, Block ({ 7 }));
    // AddParamBlock leaves reserved at 0, so it is set by hand; CopyChannelData is expected to
    // drop this 3, while plain assignment keeps it.
    source.paramBlocks[0].reserved = 3;

    BLOCK_DATA target;
    target.name = "Keep";
    target.effectType = 13;
    // The target starts with more channels and parameter blocks than the source, so leftovers
    // would show in the sizes.
    for (int i = 0; i < 3; ++i)
        target.AddChannel (Block ({ 0xAA }), false);
    target.AddParamBlock (1, Block ({ 1 }));
    target.AddParamBlock (2, Block ({ 2 }));
    auto identity = target.uuid;

    target.CopyChannelData (&source);
    ASSERT_EQ (target.channelData.size(), 2u);
    EXPECT_EQ (target.channelData[0], Block ({ 1, 2, 3 }));
    EXPECT_EQ (target.channelData[1].getSize(), 0u);
    ASSERT_EQ (target.paramBlocks.size(), 1u);
    EXPECT_EQ (target.paramBlocks[0].paramId, 5);
    EXPECT_EQ (target.paramBlocks[0].reserved, 0);
    EXPECT_EQ (target.paramBlocks[0].data, Block ({ 7 }));
    EXPECT_EQ (target.name, "Keep");
    EXPECT_EQ (target.effectType, 13);
    EXPECT_EQ (target.uuid, identity);

    // A null source leaves the target as it was.
    target.CopyChannelData (nullptr);
    EXPECT_EQ (target.channelData.size(), 2u);
}

TEST (BlockData, AssignmentIsDeep)
{
    BLOCK_DATA source;
    source.effectId = 58;
    source.folder = "Leads";
    source.values = { 1, 2 };
    source.AddChannel (Block ({ 1, 2 }), false);
    source.AddParamBlock (5, Block ({ 7 }));
    source.paramBlocks[0].reserved = 3;

    BLOCK_DATA copy;
    copy = source;
    EXPECT_EQ (copy.uuid, source.uuid);
    EXPECT_EQ (copy.effectId, 58);
    EXPECT_EQ (copy.folder, "Leads");
    EXPECT_EQ (copy.values, source.values);
    EXPECT_EQ (copy.paramBlocks[0].reserved, 3);

    // Writing into the copy's buffer shows that the two records do not share memory.
    static_cast<uint8_t*> (copy.channelData[0].getData())[0] = 99;
    EXPECT_EQ (source.channelData[0], Block ({ 1, 2 }));

    auto& self = source;
    // Self-assignment must not empty the lists before they are read.
    source = self;
    EXPECT_EQ (source.channelData[0], Block ({ 1, 2 }));
    EXPECT_EQ (source.paramBlocks.size(), 1u);
}
