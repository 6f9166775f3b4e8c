/*
 * Exercises a list of effect ids, the iterator that walks it and the set that decides when a
 * control may refresh. ListOf and Walk turn literals into a list and an iterator back into a
 * vector, so each expectation reads as plain numbers. The set tests run as one sequence on shared
 * state: tracked entries, their counters and the control's pending flag carry over between
 * expectations, so the order of the statements matters.
 */
#include "model/EffectIdList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Blocks go through AddBlock and become records, while the further ids are put straight into the
// plain id array. Neither path filters here, so a test can plant a zero in either one.
EFFECT_ID_LIST ListOf (std::initializer_list<int> blocks, std::initializer_list<int> ids = {})
{
    EFFECT_ID_LIST list;
    for (int id : blocks)
        list.AddBlock ((int16_t) id);
    for (int id : ids)
        list.ids.add ((int16_t) id);
    return list;
}

// Takes the iterator by value, so walking it to the end leaves the caller's own iterator at its
// start.
std::vector<int> Walk (EFFECT_ID_ITERATOR it)
{
    std::vector<int> out;
    uint16_t id = 0;
    while (it.Next (id))
        out.push_back (id);
    return out;
}

struct Control : ORNEffectParam_Impl
{
    void ParamNameChanged() override {}
};

/** Counting off: each control's own request paces it. */
struct UncountedSet : ObjectSetCnt
{
    bool IsCountingOn() override { return false; }
};
} // namespace

TEST (EffectIdList, FreeShuntIds)
{
    // 1024 to 1087 are the 64 shunt ids; with all of them in use the search returns -1.
    EFFECT_ID_LIST full;
    for (int id = 1024; id <= 1087; ++id)
        full.AddBlock ((int16_t) id);
    EXPECT_EQ (full.GetFreeShuntId(), -1);

    juce::Array<int16_t> chosen { 1024, 1025, 5000 };
    struct Case { const char* name; EFFECT_ID_LIST list; const juce::Array<int16_t>* extra; int32_t expected; };
    // In the last case 1024 and 1025 come from the extra array and 1026 from a block. 1027 is
    // therefore the first free id, even though it stands in the plain id array.
    Case cases[] {
        { "empty", ListOf ({}), nullptr, 1024 },
        { "a gap", ListOf ({ 1024, 1026, 58 }), nullptr, 1025 },
        { "the extra ids count, further ids do not", ListOf ({ 1026 }, { 1027 }), &chosen, 1027 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.list.GetFreeShuntId (c.extra), c.expected);
    }

    auto list = ListOf ({ 46 }, { 200 });
    EXPECT_TRUE (list.Contains (46));
    EXPECT_FALSE (list.Contains (200));
    // The first word has 3 in its upper half and must still be found as 58, so the block id is
    // taken from the low 16 bits.
    juce::Array<int32_t> cells { 0x00030000 | 58, 0, 1030 };
    list.AddCellWords (cells);
    EXPECT_TRUE (list.Contains (58));
    EXPECT_EQ (list.GetFreeShuntId(), 1024);
    list.Clear();
    EXPECT_TRUE (list.blocks.isEmpty() && list.ids.isEmpty());
}

TEST (EffectIdList, TheIteratorSkipsEmptyRecordsZeroAndTheRange)
{
    auto list = ListOf ({ 0, 46, 1025 }, { 200, 0 });
    // The records are now 0, null, 46 and 1025, so a walk meets an empty record before the first
    // usable id.
    list.blocks.insert (1, nullptr);

    EFFECT_ID_ITERATOR ranged (&list);
    // The range is what the walk leaves out, not what it keeps: 1025 disappears and the ids on
    // both sides stay.
    ranged.SetRange (1024, 1087);
    EXPECT_EQ (Walk (ranged), (std::vector<int> { 46, 200 }));
    EXPECT_EQ (Walk (EFFECT_ID_ITERATOR (&list)), (std::vector<int> { 46, 1025, 200 }));
    // With the second argument set, the walk ends after the blocks and does not reach 200 in the
    // plain ids.
    EXPECT_EQ (Walk (EFFECT_ID_ITERATOR (&list, true)), (std::vector<int> { 46, 1025 }));
    EXPECT_TRUE (Walk (EFFECT_ID_ITERATOR()).empty());
}

TEST (ObjectSetCnt, CountingLetsAnIdThroughOncePerChange)
{
    ObjectSetCnt set;
    set.Add (58);
    Control control;
    control.m_effectId = 58;
    control.m_valueRefresh.pending = true;

    EXPECT_TRUE (set.IsUpdateAllowed (&control)); // a new entry needs a refresh
    EXPECT_FALSE (control.m_valueRefresh.pending);
    set.MarkAllSeen();
    EXPECT_FALSE (set.IsUpdateAllowed (&control));
    set.Add (58); // already tracked: unchanged
    EXPECT_FALSE (set.IsUpdateAllowed (&control));
    // Moves the counter away from the value last marked as seen, which is what lets the next
    // request through.
    set.FindEntry (58)->current = 4;
    EXPECT_TRUE (set.IsUpdateAllowed (&control));
    set.MarkAllSeen();
    // ResetAll undoes the MarkAllSeen just before it, so the entry needs a refresh again without a
    // new count.
    set.ResetAll();
    REFRESH_TRACKER tracker;
    EXPECT_TRUE (set.CheckPending (58, &tracker));

    EXPECT_FALSE (set.CheckPending (59, &tracker)); // not tracked
    EXPECT_FALSE (set.CheckPending (58, nullptr));
    EXPECT_FALSE (set.IsUpdateAllowed (nullptr));
    control.m_effectId = 59;
    control.m_modifierEnabled = true; // a running modifier changes the value all the time
    EXPECT_TRUE (set.IsUpdateAllowed (&control));
    set.Clear();
    EXPECT_EQ (set.FindEntry (58), nullptr);
}

TEST (ObjectSetCnt, WithoutCountingAPendingRequestWaitsForItsTimeOut)
{
    UncountedSet set;
    juce::uint32 now = 0xFFFFF000u; // the counter wraps on the way
    // The clock reads the local variable by reference, so the test moves time by changing it and
    // never sleeps.
    set.clock = [&now] { return now; };
    Control control;
    EXPECT_TRUE (set.IsUpdateAllowed (&control)); // nothing pending

    control.m_valueRefresh.pending = true;
    control.m_valueRefresh.requestTime = now;
    // The limit is exclusive: after exactly 3000 the request still waits and stays pending, and
    // one tick more lets it through and clears the flag.
    now += 3000;
    EXPECT_FALSE (set.IsUpdateAllowed (&control));
    EXPECT_TRUE (control.m_valueRefresh.pending);
    now += 1;
    EXPECT_TRUE (set.IsUpdateAllowed (&control));
    EXPECT_FALSE (control.m_valueRefresh.pending);

    REFRESH_TRACKER tracker;
    tracker.pending = true;
    tracker.requestTime = now - 10;
    EXPECT_FALSE (set.CheckPending (0, &tracker));
}
