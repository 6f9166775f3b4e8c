// The block jobs against the simulated unit: copy and paste of blocks with
// their modifiers, channel paste and copy to all channels, settings in every
// scene, bypass of every block and grid connections.
#include "JobsTestSupport.h"
#include "device/CableWord.h"

using namespace jobstest;

namespace
{
class BlockJobs : public JobsFixture
{
protected:
    void SetUp() override
    {
        JobsFixture::SetUp();
        State ([] (tk7sim::UnitState& s) { tk7sim::SeedPresets (s); });
    }

    std::vector<uint16_t> BlockWords (int id)
    {
        return State ([id] (tk7sim::UnitState& s) {
            auto it = s.blockData.find (id);
            return it != s.blockData.end() ? it->second : tk7sim::SyntheticBlock (id);
        });
    }

    BLOCK_DUMP DumpOf (const juce::MemoryBlock& raw)
    {
        BLOCK_DUMP dump;
        EXPECT_TRUE (ParseBlockDataStream (raw.getData(), raw.getSize(), dump));
        return dump;
    }

    static std::vector<uint16_t> WordsOf (const BLOCK_DUMP& dump)
    {
        std::vector<uint16_t> words;
        for (auto w : dump.words)
            words.push_back ((uint16_t) w);
        return words;
    }
};
} // namespace

TEST_F (BlockJobs, ABlockIsCopiedWithItsModifierAndPastedOntoAnother)
{
    LoadDefinitions (10); // the amps: which parameters take a modifier

    ASSERT_EQ (Run (DEVICE_JOB_BLOCK_COPY, 58), JOB_RESULT_DONE);
    BLOCK_DATA copied;
    thread->GetFirstCopiedBlock (copied);
    EXPECT_EQ (copied.effectType, 10);
    EXPECT_EQ (copied.effectId, 58);
    ASSERT_EQ (copied.channelData.size(), 1u);
    EXPECT_EQ (WordsOf (DumpOf (copied.channelData[0])), BlockWords (58));
    ASSERT_EQ (copied.paramBlocks.size(), 1u); // the modifier on the drive
    EXPECT_EQ (copied.paramBlocks[0].paramId, 7);
    const auto modifier = DumpOf (copied.paramBlocks[0].data);
    EXPECT_EQ (modifier.blockId, 3);
    EXPECT_EQ (modifier.words[8], 58u);

    MakeThread();
    thread->SetClipboardBlock (&copied);
    ASSERT_EQ (Run (DEVICE_JOB_BLOCK_PASTE, 59), JOB_RESULT_DONE);

    // The block's words now stand under 59, and a new modifier on its drive
    // carries the copied one's words, aimed at 59.
    EXPECT_EQ (BlockWords (59), BlockWords (58));
    const auto created = State ([] (tk7sim::UnitState& s) { return s.modifiers[{ 59, 7 }]; });
    ASSERT_NE (created, 0u);
    auto expected = WordsOf (modifier);
    expected[8] = 59;
    EXPECT_EQ (BlockWords ((int) created), expected);
}

TEST_F (BlockJobs, CopyingEveryBlockTakesTheGridInCellOrderThenTheFixedBlocks)
{
    ASSERT_EQ (Run (DEVICE_JOB_BLOCK_COPY, 0), JOB_RESULT_DONE);
    juce::OwnedArray<BLOCK_DATA> copies;
    thread->GetCopiedBlocks (copies);
    std::vector<int> ids;
    for (auto* c : copies)
        ids.push_back (c->effectId);
    // Preset 0's row: input, compressor, amp, cab, a shunt (left out), delay, reverb; output 1 last.
    EXPECT_EQ (ids, (std::vector<int> { 37, 46, 58, 62, 70, 66, 42, 2, 201 }));
}

TEST_F (BlockJobs, AChannelIsPastedIntoOneChannelOrAll)
{
    // The delay has 4 channels of 89 parameters.
    const int p = GetEffectTypeInfo (13)->paramCount;
    const auto source = BlockWords (70);
    const auto before = BlockWords (71);
    auto slice = [] (const std::vector<uint16_t>& w, int k, int n) {
        return std::vector<uint16_t> (w.begin() + k * n, w.begin() + (k + 1) * n);
    };

    // Channel 1 of block 70 onto channel 3 of block 71.
    ASSERT_EQ (Run (DEVICE_JOB_BLOCK_COPY, 70), JOB_RESULT_DONE);
    BLOCK_DATA clip;
    thread->GetFirstCopiedBlock (clip);
    clip.singleChannel = true;
    clip.channel = 1;
    MakeThread();
    thread->SetClipboardBlock (&clip);
    ASSERT_EQ (Run (DEVICE_JOB_CHANNEL_PASTE, 71 | (3u << 16)), JOB_RESULT_DONE);
    auto after = BlockWords (71);
    EXPECT_EQ (slice (after, 3, p), slice (source, 1, p));
    for (int k : { 0, 1, 2 })
        EXPECT_EQ (slice (after, k, p), slice (before, k, p)) << k;

    // Channel 2 of block 70 into all four of its channels.
    MakeThread();
    ASSERT_EQ (Run (DEVICE_JOB_CHANNEL_COPY_TO_ALL, 70 | (2u << 16)), JOB_RESULT_DONE);
    after = BlockWords (70);
    ASSERT_EQ ((int) after.size(), 4 * p);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (slice (after, k, p), slice (source, 2, p)) << k;

    // A copy without data is never written: the block would be wiped.
    BLOCK_DATA empty;
    empty.effectId = 70;
    MakeThread();
    thread->SetClipboardBlock (&empty);
    const int headers = unit.ReceivedCount (0x74);
    EXPECT_EQ (Run (DEVICE_JOB_CHANNEL_PASTE, 71 | (3u << 16)), JOB_RESULT_FAILED);
    State ([&] (tk7sim::UnitState&) { unit.silent[{ GENERIC_GET_BLOCK_INFO, 70, 0, 0 }] = 2; }); // so the copy reads nothing
    MakeThread();
    EXPECT_EQ (Run (DEVICE_JOB_CHANNEL_COPY_TO_ALL, 70 | (1u << 16)), JOB_RESULT_FAILED);
    EXPECT_EQ (unit.ReceivedCount (0x74), headers);
}

TEST_F (BlockJobs, ChannelAndBypassInEveryScene)
{
    State ([] (tk7sim::UnitState& s) { tk7sim::SelectScene (s, 5); });

    ASSERT_EQ (Run (DEVICE_JOB_CHANNEL_ALL_SCENES, 58 | (2u << 16)), JOB_RESULT_DONE);
    MakeThread();
    ASSERT_EQ (Run (DEVICE_JOB_BYPASS_ALL_SCENES, 66 | (1u << 16)), JOB_RESULT_DONE);
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.currentScene, 5); // back where it started
        EXPECT_EQ (s.channels[58], 2u);
        EXPECT_EQ (s.bypass[66], 1u);
        for (int scene = 0; scene < 8; ++scene)
        {
            if (scene == 5)
                continue;
            EXPECT_EQ (s.sceneChannels[(size_t) scene][58], 2u) << scene;
            EXPECT_EQ (s.sceneBypass[(size_t) scene][66], 1u) << scene;
        }
    });

    // Without the current scene nothing else is sent.
    State ([] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_CURRENT_SCENE] = 1; });
    const int scenes = Requests (GENERIC_SCENE_CHANGE);
    MakeThread();
    EXPECT_EQ (Run (DEVICE_JOB_CHANNEL_ALL_SCENES, 58 | (1u << 16)), JOB_RESULT_FAILED);
    EXPECT_EQ (Requests (GENERIC_SCENE_CHANGE), scenes);
}

TEST_F (BlockJobs, BypassEveryGridBlockAndSendTheConnections)
{
    ASSERT_EQ (Run (DEVICE_JOB_BYPASS_ALL, 1), JOB_RESULT_DONE);
    State ([] (tk7sim::UnitState& s) {
        for (uint32_t id : { 37u, 46u, 58u, 62u, 70u, 66u, 42u })
            EXPECT_EQ (s.bypass[id], 1u) << id;
        EXPECT_EQ (s.bypass.count (1024), 0u); // shunts are not blocks
    });

    MakeThread();
    const juce::Array<int64_t> connections { CableWord { 1, 4, CableWord::connect }.Packed(), CableWord { 5, 8, 0 }.Packed() };
    thread->SetConnectionList (connections);
    ASSERT_EQ (Run (DEVICE_JOB_BLOCK_CONNECT, 0), JOB_RESULT_DONE);
    State ([] (tk7sim::UnitState& s) {
        ASSERT_EQ (s.connections.size(), 2u);
        EXPECT_EQ (s.connections[0].value, 1u);
        EXPECT_EQ (s.connections[0].from, 1u);
        EXPECT_EQ (s.connections[0].to, 4u);
        EXPECT_EQ (s.connections[1].value, 0u);
        EXPECT_EQ (s.connections[1].from, 5u);
        EXPECT_EQ (s.connections[1].to, 8u);
        EXPECT_NE (s.grid[4] & (1u << 17), 0u); // cell 4 takes input from row 1
    });
}
