// The tick reads the wakes' flags from one table; each wake still behaves as
// its own flag, also when the table is full and when places are reused.
#include "skin/TickWake.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
bool Awake (const TickWake& w)
{
    return w.GetSlot() >= 0 ? TickWake::IsSlotAwake (w.GetSlot()) : w.IsAwake();
}
} // namespace

TEST (TickWake, TheTableAndTheWakeAgreeOnEveryChange)
{
    juce::Component panel;
    TickWake wake (panel);
    ASSERT_GE (wake.GetSlot(), 0);
    EXPECT_TRUE (Awake (wake)) << "a new wake is up";
    wake.Rest();
    EXPECT_FALSE (wake.IsAwake());
    EXPECT_FALSE (Awake (wake));
    panel.setVisible (true); // shown: the panel catches up on the next tick
    EXPECT_TRUE (Awake (wake));
    wake.Rest();
    panel.setVisible (false);
    EXPECT_TRUE (Awake (wake));
    wake.Rest();
    wake.Wake();
    EXPECT_TRUE (wake.IsAwake());
    EXPECT_TRUE (Awake (wake));
}

TEST (TickWake, WakesBeyondTheTableKeepTheirOwnFlagsAndFreedPlacesAreReused)
{
    std::vector<std::unique_ptr<juce::Component>> panels;
    std::vector<std::unique_ptr<TickWake>> wakes;
    for (int i = 0; i < TickWake::kTableSize + 8; ++i)
    {
        panels.push_back (std::make_unique<juce::Component>());
        wakes.push_back (std::make_unique<TickWake> (*panels.back()));
    }
    ASSERT_LT (wakes.back()->GetSlot(), 0) << "the table is full";
    // Each wake answers for itself alone, in the table or not.
    for (auto& w : wakes)
        w->Rest();
    wakes[3]->Wake();
    wakes.back()->Wake();
    for (size_t i = 0; i < wakes.size(); ++i)
        EXPECT_EQ (Awake (*wakes[i]), i == 3 || i + 1 == wakes.size()) << i;

    // A place given back goes to the next wake, which starts up.
    const int freed = wakes[5]->GetSlot();
    ASSERT_GE (freed, 0);
    wakes[5].reset();
    juce::Component another;
    TickWake next (another);
    EXPECT_EQ (next.GetSlot(), freed);
    EXPECT_TRUE (Awake (next));
    next.Rest();
    EXPECT_FALSE (Awake (next));
    EXPECT_FALSE (Awake (*wakes[4]));
    EXPECT_FALSE (Awake (*wakes[6]));
}
