// The unit's name typed in the editor reaches the simulated unit: 32
// character writes, 32 reads and the commit message of function 0x12.
#include "editor/EditorOnlyButtons.h"

#include "device/ComponentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct NameEntryTest : tk7test::ComponentFixture, ::testing::Test
{
    void Send (const juce::String& typed)
    {
        for (const auto& w : EditorOnlyButtons::NameAsParameters (typed, 1))
            comm->SetParameter (w, false, nullptr);
        comm->SendRequest (EditorOnlyButtons::BuildNameCommitMessage (comm->codec.m_modelId));
        ASSERT_TRUE (Settle());
    }

    std::string UnitName()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.name; });
    }
};

TEST_F (NameEntryTest, TheTypedNameReplacesTheUnitsNameAndIsCommitted)
{
    ASSERT_TRUE (connected);
    Send ("  Stage Left  ");
    EXPECT_EQ (UnitName(), "Stage Left");

    const auto writes = Requests (9);
    ASSERT_EQ (writes.size(), 32u);
    EXPECT_EQ (writes.front().parameter, 1334u);
    EXPECT_EQ (writes.back().parameter, 1365u);
    const auto reads = Requests (0);
    ASSERT_EQ (reads.size(), 32u);
    EXPECT_EQ (reads.front().parameter, 1334u);

    const auto commits = unit.WithState ([] (tk7sim::UnitState& s) { return s.functionTwelveLog; });
    ASSERT_EQ (commits.size(), 1u);
    EXPECT_EQ (commits[0], std::vector<uint8_t> ({ 0x1B }));

    // A longer name is cut at 32 characters; a shorter one after it leaves nothing of it.
    Send (juce::String::repeatedString ("N", 40));
    EXPECT_EQ (UnitName(), std::string (32, 'N'));
    Send ("Tiny");
    EXPECT_EQ (UnitName(), "Tiny");
}
} // namespace
