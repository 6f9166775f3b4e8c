// The foot-controller jobs against the simulated unit. Most checks compare
// every parameter of the unit's blocks 199 and 200 with what they should
// hold, so a stray write anywhere shows.
#include "WorkerTestSupport.h"

#include "device/FootControllerJobs.h"
#include "device/FootControllerMap.h"
#include "device/OstraDeviceManager.h"

#include <functional>
#include <set>

using namespace workertest;
using tk7sim::FootControllerState;
using tk7sim::Generic;

namespace
{
constexpr juce::uint32 kAll = 0xFFFFFFFFu; // argument -1: every layout or switch
constexpr int kJobLimitMs = 120000;
constexpr int kSilenceMs = 250; // how long a job waits for a write the unit does not answer

// Derives the numbers from the seed, so that mixed-up switches show. Seed 24 gives category 1 + 24
// % 13 = 12, function 5, display mode 0 and values -169, 170, -171 and so on. Category, function,
// values and the links that are set are never 0, so they cannot pass for those of a cleared
// switch.
PB_FUNCTION MakeFunction (int seed, const juce::String& text, bool tap, bool links)
{
    PB_FUNCTION f;
    f.valid = true;
    f.category = 1 + seed % 13;
    f.function = 1 + seed % 5;
    f.displayMode = seed % 3;
    f.customText = text;
    for (int i = 0; i < kPbValueCount; ++i)
        f.values[i] = (i % 2 == 0 ? -1 : 1) * (seed * 7 + i + 1); // negative values come back sign-extended
    f.ringColour = tap ? 1 + seed % 12 : 0;                         // hold functions have none
    for (int j = 0; j < kPbLinkCount && links; ++j)
    {
        f.layoutLinks[j] = 1 + (seed + j) % 8;
        f.viewLinks[j] = 1 + (seed + j) % 3;
    }
    return f;
}

PB_SWITCH MakeSwitch (int seed, bool links)
{
    PB_SWITCH s;
    // Adding 500 gives the hold half other content than the tap half, so mixing up the two would
    // show. Seeds divisible by 4 have no override; the others use 1 to 23, for example seed 25
    // gives 1.
    s.tap = MakeFunction (seed, "T" + juce::String (seed), true, links);
    s.hold = MakeFunction (seed + 500, "H" + juce::String (seed), false, links);
    s.presetOverride = seed % 4 == 0 ? -1 : seed % 24;
    return s;
}

/** A layout as it travels: switch 3's tap text is longer than the 11
    characters the unit keeps, so what comes back is its first 11. */
PB_LAYOUT MakeLayout (int seed)
{
    PB_LAYOUT layout;
    layout.valid = true;
    layout.name = "Layout " + juce::String (seed);
    // Twelve seeds per layout keep the switches of neighbouring layouts apart: layout 2 uses 24
    // for switch 0 and 28 for switch 4.
    for (int s = 0; s < kPbLayoutSwitchCount; ++s)
        layout.switches[s] = MakeSwitch (seed * 12 + s, true);
    layout.switches[3].tap.customText = "ABCDEFGHIJKLMN";
    return layout;
}

PB_LAYOUT AsReadBack (PB_LAYOUT layout)
{
    // Copied layouts are compared with this form, and paste lists are filled with it, because an
    // exact comparison with the longer text would fail. Applying it to an already cut layout
    // changes nothing.
    layout.switches[3].tap.customText = "ABCDEFGHIJK";
    return layout;
}

PB_VALUE_WRITE Writer (FootControllerState& s)
{
    // Stores into the state in memory and sends nothing to the unit. The state is captured by
    // reference and must outlive the returned function.
    return [&s] (uint16_t effect, uint16_t param, int32_t value) { s.Set (effect, param, value); };
}

/** A whole layout switch stored as the jobs write it. */
void StoreSwitch (FootControllerState& s, int32_t layout, int32_t sw, const PB_SWITCH& record)
{
    // Tap and hold have maps of their own, and the override is a separate parameter of another
    // block, so a whole switch takes three steps.
    PB_FUNCTION_MAP map;
    GetLayoutSwitchMap (layout, sw, false, map);
    StoreFunction (record.tap, map, PB_LINKS_LAYOUT_AND_VIEW, Writer (s));
    GetLayoutSwitchMap (layout, sw, true, map);
    StoreFunction (record.hold, map, PB_LINKS_LAYOUT_AND_VIEW, Writer (s));
    s.Set (kPresetPbEffectId, (uint32_t) GetSwitchOverrideParamId (layout, sw), record.presetOverride);
}

/** What a switch holds once cleared: every field 0, no override. */
PB_SWITCH ClearedSwitch()
{
    PB_SWITCH s;
    // Both halves are marked valid so that storing this record writes the zeros; an invalid half
    // is left as it was.
    s.tap.valid = s.hold.valid = true;
    return s;
}

FootControllerState FreshBlocks()
{
    FootControllerState s;
    s.Reset();
    return s;
}

/** Every parameter that holds a part of layout switch (L, S). */
std::set<FootControllerState::Key> SwitchParams (int32_t layout, int32_t sw)
{
    std::set<FootControllerState::Key> keys;
    for (bool hold : { false, true })
    {
        PB_FUNCTION_MAP map;
        GetLayoutSwitchMap (layout, sw, hold, map);
        for (auto& step : GetFunctionWriteSteps (ClearedSwitch().tap, map, PB_LINKS_LAYOUT_AND_VIEW))
            keys.insert ({ step.effectId, step.paramId });
    }
    keys.insert ({ kPresetPbEffectId, (uint32_t) GetSwitchOverrideParamId (layout, sw) });
    return keys;
}

/** A paste of three listed entries from `target` on, and where they land. */
struct PasteCase
{
    int32_t target;
    // Entry i of the list lands on written[i]. Fewer than three numbers mean that the remaining
    // entries had no place left and were dropped.
    std::vector<int> written;
};

// Decides what counts as a write in the log. Tests that expect no write, or writes in a given
// order, depend on these sub-function numbers; the switch clearing test, for example, sees 15 for
// its first reset and 9 for the override.
bool IsWrite (const Generic& g) { return (g.subFunction >= 9 && g.subFunction <= 16) || g.subFunction == 82; }

// Runs jobs on a device thread against the simulated unit. A test fills the unit with SetBlocks,
// starts a job with Run, and compares the outcome through ExpectBlocks, the request log and the
// lists kept on the thread. The thread and its lists last until MakeThread is called again, so a
// case that needs an empty list clears it first.
class FootControllerJobs : public WorkerFixture
{
protected:
    void SetUp() override
    {
        RegisterFootControllerJobs();
        WorkerFixture::SetUp();
        MakeThread (true);
        unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; });
    }

    void TearDown() override
    {
        // The hook may hold a pointer to the thread, so it is removed before the base class tears
        // down.
        unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
        WorkerFixture::TearDown();
    }

    /** A job thread with or without a device manager whose gate allows view links. */
    void MakeThread (bool viewLinks)
    {
        DeviceThreadContext context;
        context.transport = transport.get();
        context.configuration = &config;
        // Without a device manager the jobs neither read nor write view links. Each call makes a
        // new thread object, so lists and the request timeout must be set after it.
        context.deviceManager = viewLinks ? &deviceManager : nullptr;
        thread = std::make_unique<TK7DeviceManagerThread> (context, UnitIdentity(), juce::String());
    }

    DEVICE_JOB_RESULT Run (int32_t job, juce::uint32 argument)
    {
        // The log is emptied first, so Log and Writes cover just this job. The unit's blocks are
        // kept, which lets a test chain copy, paste and clear.
        unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
        EXPECT_TRUE (thread->StartJob (job, argument));
        EXPECT_TRUE (Ends (*thread, kJobLimitMs));
        return thread->GetJobResult();
    }

    FootControllerState Blocks()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.footController; });
    }

    void SetBlocks (const FootControllerState& blocks)
    {
        // Replaces the whole state, including the sets of failing reads and unanswered writes, so
        // a failure set up for one case does not reach the next.
        unit.WithState ([&] (tk7sim::UnitState& s) { s.footController = blocks; });
    }

    std::vector<Generic> Log()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
    }

    std::vector<Generic> Writes()
    {
        std::vector<Generic> out;
        for (auto& g : Log())
            if (IsWrite (g))
                out.push_back (g);
        return out;
    }

    /** Asks the job to exit once the unit has answered the first request
        that `matches`. */
    void StopAt (std::function<bool (const Generic&)> matches)
    {
        // The hook outlives this call, so it captures the condition and the thread pointer by
        // value. The stop is a request: the exchange that triggers it has been answered and its
        // effect remains.
        auto* t = thread.get();
        unit.WithState ([=] (tk7sim::UnitState& s) {
            s.afterGeneric = [=] (const Generic& g) {
                if (matches (g))
                    t->signalThreadShouldExit();
            };
        });
    }

    void ExpectBlocks (const FootControllerState& expected)
    {
        const auto actual = Blocks();
        int differences = 0;
        // The keys of `expected` decide what is compared, so build it from FreshBlocks, a seeded
        // state or Blocks. A key the unit lacks counts as 0. Every difference is counted but only
        // the first five are printed, since one misplaced layout can produce very many.
        for (auto& [key, value] : expected.values)
        {
            const auto it = actual.values.find (key);
            const int32_t got = it == actual.values.end() ? 0 : it->second;
            if (got != value && ++differences <= 5)
                ADD_FAILURE() << "effect " << key.first << " parameter " << key.second << ": " << got
                              << " where " << value << " was expected";
        }
        EXPECT_EQ (differences, 0);
    }

    TK7DeviceManager deviceManager { OstraDeviceContext {} };
};

//==============================================================================
TEST_F (FootControllerJobs, LayoutIsCopiedPastedAndCleared)
{
    auto seeded = FreshBlocks();
    StoreLayout (MakeLayout (2), 2, PB_LINKS_LAYOUT_AND_VIEW, Writer (seeded));
    SetBlocks (seeded);

    EXPECT_EQ (Run (DEVICE_JOB_LAYOUT_COPY, 2), JOB_RESULT_DONE);
    ASSERT_EQ (thread->m_layoutList.GetCount(), 1);
    EXPECT_TRUE (*thread->m_layoutList.Get (0) == AsReadBack (MakeLayout (2)));
    EXPECT_TRUE (Writes().empty());

    EXPECT_EQ (Run (DEVICE_JOB_LAYOUT_PASTE, 5), JOB_RESULT_DONE);
    auto pasted = seeded;
    // The list holds the text already cut to 11 characters, so the expected paste is built from
    // that form and not from the longer text.
    StoreLayout (AsReadBack (MakeLayout (2)), 5, PB_LINKS_LAYOUT_AND_VIEW, Writer (pasted));
    ExpectBlocks (pasted);

    EXPECT_EQ (Run (DEVICE_JOB_LAYOUT_CLEAR, 5), JOB_RESULT_DONE);
    ExpectBlocks (seeded);
}

// One layout or switch the unit cannot give does not fail the whole copy: it
// ends done, with what was read (an export or a paste waits for that end).
TEST_F (FootControllerJobs, CopyingEveryLayoutLeavesOutOneWhoseNameCannotBeRead)
{
    auto seeded = FreshBlocks();
    for (int layout = 0; layout < kPbLayoutCount; ++layout)
        StoreLayout (MakeLayout (layout), layout, PB_LINKS_LAYOUT_AND_VIEW, Writer (seeded));
    // Reading this parameter fails, which makes the name of layout 4 unreadable; the eight others
    // must keep their order in the list.
    seeded.failing.insert ({ kFootControllerEffectId, (uint32_t) GetLayoutNameParamId (4) });
    SetBlocks (seeded);
    thread->m_layoutList.Add (MakeLayout (99)); // the copy starts from an empty list

    EXPECT_EQ (Run (DEVICE_JOB_LAYOUT_COPY, kAll), JOB_RESULT_DONE);

    ASSERT_EQ (thread->m_layoutList.GetCount(), 8);
    int index = 0;
    for (int layout : { 0, 1, 2, 3, 5, 6, 7, 8 })
    {
        SCOPED_TRACE (layout);
        EXPECT_TRUE (*thread->m_layoutList.Get (index++) == AsReadBack (MakeLayout (layout)));
    }
}

TEST_F (FootControllerJobs, CopyingEveryPresetSwitchKeepsOneThatCannotBeReadInItsPlace)
{
    auto seeded = FreshBlocks();
    for (int p = 0; p < kPbPresetSwitchCount; ++p)
        StorePresetSwitch (MakeSwitch (p, false), p, Writer (seeded));
    PB_FUNCTION_MAP unreadable;
    ASSERT_TRUE (GetPresetSwitchMap (7, false, unreadable));
    seeded.failing.insert ({ kPresetPbEffectId, (uint32_t) unreadable.category });
    SetBlocks (seeded);

    EXPECT_EQ (Run (DEVICE_JOB_PRESET_SWITCH_COPY, kAll), JOB_RESULT_DONE);
    // Unlike the layout list, the switch list keeps an entry for a switch that cannot be read. Its
    // index is the switch number, so dropping entry 7 would shift the later ones.
    ASSERT_EQ (thread->m_switchList.GetCount(), kPbPresetSwitchCount);
    for (int p = 0; p < kPbPresetSwitchCount; ++p)
    {
        SCOPED_TRACE (p);
        const auto copied = thread->m_switchList.GetEntry (p);
        EXPECT_EQ (copied.tap.valid, p != 7);
        EXPECT_TRUE (copied.hold == MakeSwitch (p, false).hold);
    }

    // Pasted back one switch further on, every switch lands in its place and
    // the unreadable tap leaves switch 8's tap as it was.
    SetBlocks (FreshBlocks());
    EXPECT_EQ (Run (DEVICE_JOB_PRESET_SWITCH_PASTE, 1), JOB_RESULT_DONE);
    auto expected = FreshBlocks();
    // Entry p goes to switch p + 1, and the last entry, 23, has no switch left.
    for (int p = 0; p + 1 < kPbPresetSwitchCount; ++p)
    {
        auto record = MakeSwitch (p, false);
        record.tap.valid = p != 7;
        StorePresetSwitch (record, p + 1, Writer (expected));
    }
    ExpectBlocks (expected);
}

TEST_F (FootControllerJobs, PastedLayoutsStartAtTheTargetAndStopAfterTheLast)
{
    const PasteCase cases[] = {
        { 7, { 7, 8 } },      // the third has no layout left
        { -1, { 0, 1, 2 } },  // no target chosen: from the first layout
        { 3, { 3, 4, 5 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        SetBlocks (FreshBlocks());
        thread->m_layoutList.Clear();
        for (int seed : { 10, 11, 12 })
            thread->m_layoutList.Add (AsReadBack (MakeLayout (seed)));

        // Casting -1 gives 0xFFFFFFFF, the same argument that means every layout in a copy; a
        // paste takes it as a start at 0.
        EXPECT_EQ (Run (DEVICE_JOB_LAYOUT_PASTE, (juce::uint32) c.target), JOB_RESULT_DONE);

        auto expected = FreshBlocks();
        for (size_t i = 0; i < c.written.size(); ++i)
            StoreLayout (*thread->m_layoutList.Get ((int) i), c.written[i], PB_LINKS_LAYOUT_AND_VIEW, Writer (expected));
        ExpectBlocks (expected);
    }
}

TEST_F (FootControllerJobs, PresetSwitchPasteStaysOnTheSwitchesItTargets)
{
    const PasteCase cases[] = {
        { -1, { 0, 1, 2 } }, // nothing of switch 23 or any other is touched
        { 22, { 22, 23 } },  // the third entry has no switch left
        { 10, { 10, 11, 12 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        SetBlocks (FreshBlocks());
        thread->m_switchList.Clear();
        for (int seed : { 3, 4, 5 })
            thread->m_switchList.Add (MakeSwitch (seed, false));

        EXPECT_EQ (Run (DEVICE_JOB_PRESET_SWITCH_PASTE, (juce::uint32) c.target), JOB_RESULT_DONE);

        auto expected = FreshBlocks();
        for (size_t i = 0; i < c.written.size(); ++i)
            StorePresetSwitch (*thread->m_switchList.Get ((int) i), c.written[i], Writer (expected));
        ExpectBlocks (expected);
    }
}

TEST_F (FootControllerJobs, PresetSwitchesAreCopiedAndOneIsCleared)
{
    auto seeded = FreshBlocks();
    for (int p = 0; p < kPbPresetSwitchCount; ++p)
        StorePresetSwitch (MakeSwitch (p, false), p, Writer (seeded));
    SetBlocks (seeded);

    EXPECT_EQ (Run (DEVICE_JOB_PRESET_SWITCH_COPY, kAll), JOB_RESULT_DONE);
    ASSERT_EQ (thread->m_switchList.GetCount(), kPbPresetSwitchCount);
    for (int p = 0; p < kPbPresetSwitchCount; ++p)
    {
        auto expected = MakeSwitch (p, false);
        expected.presetOverride = PB_SWITCH::kNoOverride; // per-preset switches carry none
        EXPECT_TRUE (thread->m_switchList.GetEntry (p) == expected) << p;
    }

    // A copy replaces the list: after the full copy it holds just the one switch asked for.
    EXPECT_EQ (Run (DEVICE_JOB_PRESET_SWITCH_COPY, 5), JOB_RESULT_DONE);
    ASSERT_EQ (thread->m_switchList.GetCount(), 1);
    EXPECT_EQ (thread->m_switchList.GetEntry (0).tap, MakeSwitch (5, false).tap);

    EXPECT_EQ (Run (DEVICE_JOB_PRESET_SWITCH_CLEAR, 4), JOB_RESULT_DONE);
    // Switch 4 is left out, so its parameters must be back to their fresh values while its
    // neighbours keep theirs.
    auto expected = FreshBlocks();
    for (int p = 0; p < kPbPresetSwitchCount; ++p)
        if (p != 4)
            StorePresetSwitch (MakeSwitch (p, false), p, Writer (expected));
    ExpectBlocks (expected);
}

TEST_F (FootControllerJobs, JobsShowTheirProgressText)
{
    struct Case
    {
        int32_t job;
        juce::uint32 argument;
        const char* text;
    };
    // The switch number in the text counts from 1, so argument 4 reads as switch 5.
    const Case cases[] = {
        { DEVICE_JOB_LAYOUT_COPY, 0, "Copying layout..." },
        { DEVICE_JOB_LAYOUT_PASTE, 0, "Pasting layout..." },
        { DEVICE_JOB_LAYOUT_CLEAR, 0, "Clearing layout..." },
        { DEVICE_JOB_PRESET_SWITCH_COPY, 0, "Initializing..." },
        { DEVICE_JOB_PRESET_SWITCH_PASTE, 0, "Pasting switch..." },
        { DEVICE_JOB_PRESET_SWITCH_CLEAR, 4, "Clearing switch 5..." },
        { DEVICE_JOB_GLOBAL_UNLINK_ALL, 0, "Initializing..." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        thread->m_layoutList.Clear();
        // Both lists get an entry because a paste from an empty list sends no request, and the
        // text is picked up at a request.
        thread->m_layoutList.Add (MakeLayout (1));
        thread->m_switchList.Clear();
        thread->m_switchList.Add (MakeSwitch (1, false));

        // Seen at the first request, after which the job is asked to stop.
        juce::String seen;
        auto* t = thread.get();
        unit.WithState ([&] (tk7sim::UnitState& s) {
            // `seen` is captured by reference, so the hook must be removed below, before `seen`
            // goes out of scope. The first text is kept even if further requests arrive before the
            // job stops.
            s.afterGeneric = [&, t] (const Generic&) {
                if (seen.isEmpty())
                    t->GetProgressText (seen);
                t->signalThreadShouldExit();
            };
        });

        Run (c.job, c.argument);
        unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
        EXPECT_EQ (seen, c.text);
    }
}

//==============================================================================
class FootControllerSwitchJobs : public FootControllerJobs
{
protected:
    void SetUp() override
    {
        FootControllerJobs::SetUp();
        // Layout 2 alone has content. Pasting to layout 3 and clearing it again must therefore
        // lead back to `seeded`, and moves within layout 2 have two filled switches to work on.
        StoreLayout (MakeLayout (2), 2, PB_LINKS_LAYOUT_AND_VIEW, Writer (seeded));
        SetBlocks (seeded);
    }

    PB_SWITCH Seeded (int sw) const { return AsReadBack (MakeLayout (2)).switches[sw]; }

    FootControllerState seeded = FreshBlocks();
};

TEST_F (FootControllerSwitchJobs, SwitchIsCopiedPastedAndCleared)
{
    EXPECT_EQ (Run (DEVICE_JOB_SWITCH_PASTE, MakeSwitchJobArgument (3, 7)), JOB_RESULT_DONE);
    EXPECT_TRUE (Log().empty()); // an empty switch list sends nothing

    EXPECT_EQ (Run (DEVICE_JOB_SWITCH_COPY, MakeSwitchJobArgument (2, 4)), JOB_RESULT_DONE);
    ASSERT_EQ (thread->m_switchList.GetCount(), 1);
    EXPECT_TRUE (thread->m_switchList.GetEntry (0) == Seeded (4));

    EXPECT_EQ (Run (DEVICE_JOB_SWITCH_PASTE, MakeSwitchJobArgument (3, 7)), JOB_RESULT_DONE);
    auto pasted = seeded;
    StoreSwitch (pasted, 3, 7, Seeded (4));
    ExpectBlocks (pasted);

    EXPECT_EQ (Run (DEVICE_JOB_SWITCH_CLEAR, MakeSwitchJobArgument (3, 7)), JOB_RESULT_DONE);
    ExpectBlocks (seeded);
}

TEST_F (FootControllerSwitchJobs, WithoutViewLinksTheyAreNeitherReadNorWritten)
{
    MakeThread (false);
    thread->m_switchList.Add (Seeded (4));
    EXPECT_EQ (Run (DEVICE_JOB_SWITCH_PASTE, MakeSwitchJobArgument (3, 7)), JOB_RESULT_DONE);

    PB_FUNCTION_MAP tap, hold;
    GetLayoutSwitchMap (3, 7, false, tap);
    GetLayoutSwitchMap (3, 7, true, hold);
    auto expected = seeded;
    // PB_LINKS_LAYOUT leaves the view link parameters of the target at their fresh values,
    // although the pasted record carries view links.
    StoreFunction (Seeded (4).tap, tap, PB_LINKS_LAYOUT, Writer (expected));
    StoreFunction (Seeded (4).hold, hold, PB_LINKS_LAYOUT, Writer (expected));
    expected.Set (kPresetPbEffectId, (uint32_t) GetSwitchOverrideParamId (3, 7), Seeded (4).presetOverride);
    ExpectBlocks (expected);

    EXPECT_EQ (Run (DEVICE_JOB_SWITCH_COPY, MakeSwitchJobArgument (2, 4)), JOB_RESULT_DONE);
    // 5645 to 6400 are the view link parameters: the clearing test below has the first tap one of
    // its switch at 5752, which is 5645 + 107, and the last hold one at 6400. Neither reads nor
    // writes may touch them.
    for (auto& g : Log())
        EXPECT_FALSE (g.effect == kFootControllerEffectId && g.parameter >= 5645 && g.parameter <= 6400) << g.parameter;
}

TEST_F (FootControllerSwitchJobs, MoveCopyAndSwapLeaveBothSwitchesRight)
{
    struct Case
    {
        const char* name;
        juce::uint32 argument;
        std::function<void (FootControllerState&)> change; // from the seeded blocks
        bool writes;
    };
    // The last three are refused: switch 12 and layout 9 are one past the end, and 4 is not an
    // accepted mode. Each change is applied to the seeded state to get the expected one; a move
    // also clears its source.
    const Case cases[] = {
        { "move 0 to 5", MakeSwitchSwapArgument (2, 0, 5, PB_SWAP_MODE_MOVE),
          [this] (FootControllerState& s) { StoreSwitch (s, 2, 5, Seeded (0)); StoreSwitch (s, 2, 0, ClearedSwitch()); }, true },
        { "copy 3 to 6", MakeSwitchSwapArgument (2, 3, 6, PB_SWAP_MODE_COPY),
          [this] (FootControllerState& s) { StoreSwitch (s, 2, 6, Seeded (3)); }, true },
        { "swap 1 and 9", MakeSwitchSwapArgument (2, 1, 9, PB_SWAP_MODE_SWAP),
          [this] (FootControllerState& s) { StoreSwitch (s, 2, 9, Seeded (1)); StoreSwitch (s, 2, 1, Seeded (9)); }, true },
        { "copy 3 to 12", MakeSwitchSwapArgument (2, 3, 12, PB_SWAP_MODE_COPY), [] (FootControllerState&) {}, false },
        { "mode 4", MakeSwitchSwapArgument (2, 3, 6, 4), [] (FootControllerState&) {}, false },
        { "layout 9", MakeSwitchSwapArgument (9, 3, 6, PB_SWAP_MODE_COPY), [] (FootControllerState&) {}, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetBlocks (seeded);
        Run (DEVICE_JOB_SWITCH_SWAP, c.argument);
        auto expected = seeded;
        c.change (expected);
        ExpectBlocks (expected);
        EXPECT_EQ (! Writes().empty(), c.writes);
    }
    EXPECT_TRUE (Log().empty()); // the argument above the limit sends nothing
}

TEST_F (FootControllerSwitchJobs, MoveAndSwapWriteNothingUnlessEveryReadSucceeded)
{
    // The failing parameters come from the hold half of the first switch and the tap half of the
    // second, so reading has to cover both halves before the first write.
    PB_FUNCTION_MAP first, second;
    GetLayoutSwitchMap (2, 0, true, first);
    GetLayoutSwitchMap (2, 9, false, second);

    struct Case
    {
        const char* name;
        juce::uint32 argument;
        FootControllerState::Key failing;
    };
    const Case cases[] = {
        { "move, a value of the source", MakeSwitchSwapArgument (2, 0, 5, PB_SWAP_MODE_MOVE),
          { kFootControllerEffectId, (uint32_t) first.GetParamId (PB_FIELD_VALUE, 3) } },
        { "move, a link of the source", MakeSwitchSwapArgument (2, 0, 5, PB_SWAP_MODE_MOVE),
          { kFootControllerEffectId, (uint32_t) first.GetParamId (PB_FIELD_LAYOUT_LINK, 1) } },
        { "move, the source's override", MakeSwitchSwapArgument (2, 0, 5, PB_SWAP_MODE_MOVE),
          { kPresetPbEffectId, (uint32_t) GetSwitchOverrideParamId (2, 0) } },
        { "swap, the text of the second", MakeSwitchSwapArgument (2, 1, 9, PB_SWAP_MODE_SWAP),
          { kFootControllerEffectId, (uint32_t) second.GetParamId (PB_FIELD_TEXT, 0) } },
        { "swap, the second's override", MakeSwitchSwapArgument (2, 1, 9, PB_SWAP_MODE_SWAP),
          { kPresetPbEffectId, (uint32_t) GetSwitchOverrideParamId (2, 9) } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto blocks = seeded;
        blocks.failing.insert (c.failing);
        SetBlocks (blocks);

        // A move clears its source and a swap overwrites both switches, so writing after an
        // incomplete read would lose content for good. The job therefore has to read first and
        // give up without a write.
        EXPECT_EQ (Run (DEVICE_JOB_SWITCH_SWAP, c.argument), JOB_RESULT_FAILED);
        EXPECT_TRUE (Writes().empty());
        ExpectBlocks (seeded);
    }
}

TEST_F (FootControllerSwitchJobs, SourceKeepsItsContentWhenTheTargetCannotBeWritten)
{
    PB_FUNCTION_MAP target;
    GetLayoutSwitchMap (2, 9, false, target);
    // This write gets no answer, so the job fails with the target partly written.
    const FootControllerState::Key failing { kFootControllerEffectId, (uint32_t) target.GetParamId (PB_FIELD_VALUE, 2) };
    thread->m_requestTimeoutMs = kSilenceMs;

    for (auto mode : { PB_SWAP_MODE_MOVE, PB_SWAP_MODE_SWAP })
    {
        SCOPED_TRACE (mode);
        auto blocks = seeded;
        blocks.unansweredWrites.insert (failing);
        SetBlocks (blocks);

        EXPECT_EQ (Run (DEVICE_JOB_SWITCH_SWAP, MakeSwitchSwapArgument (2, 1, 9, mode)), JOB_RESULT_FAILED);

        // Nothing was sent to switch 1, which is as it was.
        const auto switchOne = SwitchParams (2, 1);
        for (auto& g : Writes())
            EXPECT_EQ (switchOne.count ({ g.effect, g.parameter }), 0u) << g.parameter;
        // Starting from the actual state and putting the original switch 1 over it limits the
        // comparison to switch 1, because the half-written switch 9 is not what this test pins
        // down.
        auto expected = Blocks();
        StoreSwitch (expected, 2, 1, Seeded (1));
        ExpectBlocks (expected);
    }
}

TEST_F (FootControllerSwitchJobs, ClearSwitchGoesGroupByGroup)
{
    // Layout 8, switch 11: k = 107.
    thread->m_requestTimeoutMs = kSilenceMs;
    constexpr size_t allResets = 2 * (3 + 11 + 6) + 1; // numbers, texts, values of tap and hold; the ring colour
    struct Case
    {
        const char* name;
        int32_t failingWrite; // effect 199; -1 none
        size_t resets;        // resets sent before the override
        bool links;
    };
    // Addresses are a base plus a stride per layout and per switch. The first character of this
    // switch is 2241 + 1056 + 121 = 3418, with 12 * 11 characters per layout; its last tap value
    // is 324 + 576 + 66 + 5 = 971, with 12 * 6 values per layout.
    const Case cases[] = {
        { "every write completes", -1, allResets, true },
        // The text group is written whole and its last write completed, so
        // the resets go on; the links stay as they are.
        { "a text character fails", 2241 + 132 * 8 + 11 * 11, allResets, false },
        // The last value failed: nothing after the value group but the override.
        { "the last tap value fails", 324 + 72 * 8 + 6 * 11 + 5, 3 + 11 + 6, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto blocks = FreshBlocks();
        StoreSwitch (blocks, 8, 11, MakeSwitch (40, true));
        if (c.failingWrite >= 0)
            blocks.unansweredWrites.insert ({ kFootControllerEffectId, (uint32_t) c.failingWrite });
        SetBlocks (blocks);

        Run (DEVICE_JOB_SWITCH_CLEAR, MakeSwitchJobArgument (8, 11));
        const auto writes = Writes();
        // With links, 41 resets, 1 override and 12 links make 54 writes. After the failed text
        // write there are 42, and after the failed value 20 + 1 = 21, because the hold half is not
        // reached.
        ASSERT_EQ (writes.size(), c.resets + 1 + (c.links ? 12 : 0));
        EXPECT_EQ (writes[0].parameter, 107u);
        EXPECT_EQ (writes[0].subFunction, 15u);

        // The override comes directly after the resets in all three cases, even when one of them
        // failed. Its parameter is 960 + 107 = 1067, and -1 travels as a float.
        const auto& override = writes[c.resets];
        EXPECT_EQ (override.effect, kPresetPbEffectId);
        EXPECT_EQ (override.parameter, 960u + 107u);
        EXPECT_EQ (override.subFunction, 9u);
        EXPECT_EQ (tk7sim::BitsFloat (override.value), -1.0f);

        if (c.links)
        {
            // Link j of tap, then of hold, each as layout link then view link.
            const uint32_t links[] = { 4837, 5752, 5269, 6184, 4945, 5860, 5377, 6292, 5053, 5968, 5485, 6400 };
            // In the list above a view link is 915 above its layout link, hold is 432 above tap,
            // and the next link is 108 further on, which is 9 layouts of 12 switches.
            for (size_t i = 0; i < 12; ++i)
                EXPECT_EQ (writes[c.resets + 1 + i].parameter, links[i]) << i;
            ExpectBlocks (FreshBlocks());
        }
    }

    Run (DEVICE_JOB_SWITCH_CLEAR, MakeSwitchJobArgument (9, 0));
    EXPECT_TRUE (Log().empty());
}

//==============================================================================
TEST_F (FootControllerJobs, StoppedPasteLeavesWhatItWroteAndNothingMore)
{
    for (int seed : { 20, 21, 22 })
        thread->m_layoutList.Add (AsReadBack (MakeLayout (seed)));
    // This is the first character of layout 1's name. Layout 0 is complete by then, and the write
    // that triggers the stop was itself answered, so the L of "Layout 21" is expected below.
    const auto trigger = (uint32_t) GetLayoutNameParamId (1);
    StopAt ([=] (const Generic& g) { return g.effect == kFootControllerEffectId && g.parameter == trigger && IsWrite (g); });

    EXPECT_EQ (Run (DEVICE_JOB_LAYOUT_PASTE, 0), JOB_RESULT_STOPPED);

    const auto writes = Writes();
    ASSERT_FALSE (writes.empty());
    EXPECT_EQ (writes.back().parameter, trigger);
    auto expected = FreshBlocks();
    StoreLayout (*thread->m_layoutList.Get (0), 0, PB_LINKS_LAYOUT_AND_VIEW, Writer (expected));
    expected.Set (kFootControllerEffectId, trigger, 'L');
    ExpectBlocks (expected);
}

TEST_F (FootControllerJobs, StoppedCopyKeepsOnlyTheLayoutsItReadWhole)
{
    auto seeded = FreshBlocks();
    for (int layout = 0; layout < 3; ++layout)
        StoreLayout (MakeLayout (layout), layout, PB_LINKS_LAYOUT_AND_VIEW, Writer (seeded));
    SetBlocks (seeded);
    PB_FUNCTION_MAP middle;
    // The stop comes at switch 6 of layout 1, with that layout partly read. It must be dropped,
    // leaving layout 0 alone in the list.
    GetLayoutSwitchMap (1, 6, false, middle);
    StopAt ([=] (const Generic& g) { return g.effect == kFootControllerEffectId && g.parameter == (uint32_t) middle.category; });

    EXPECT_EQ (Run (DEVICE_JOB_LAYOUT_COPY, kAll), JOB_RESULT_STOPPED);

    ASSERT_EQ (thread->m_layoutList.GetCount(), 1);
    EXPECT_TRUE (*thread->m_layoutList.Get (0) == AsReadBack (MakeLayout (0)));
}

//==============================================================================
TEST_F (FootControllerJobs, UnlinkAllGlobalBlocksWritesOnlyLinkedBlocks)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid[0] = 46;
        s.grid[5] = 58;
        s.grid[9] = 47;
        s.globalBlocks[46] = 2;
        s.globalBlocks[58] = 0;
        s.globalBlocks[47] = -1;
    });

    EXPECT_EQ (Run (DEVICE_JOB_GLOBAL_UNLINK_ALL, 0), JOB_RESULT_DONE);

    std::vector<std::pair<uint32_t, uint32_t>> exchanges; // (sub-function, effect)
    for (auto& g : Log())
        exchanges.emplace_back (g.subFunction, g.effect);
    // One exchange reads the grid, then 115 asks for a block's link and 114 follows for the stored
    // 2 and 0 but not for -1. So 0 counts as linked, and the blocks come in grid order.
    const std::vector<std::pair<uint32_t, uint32_t>> expected {
        { 46, 0 }, { 115, 46 }, { 114, 46 }, { 115, 58 }, { 114, 58 }, { 115, 47 }
    };
    EXPECT_EQ (exchanges, expected);
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.globalBlocks[46]; }), 0);

    // A failed link read ends the unlinking.
    unit.WithState ([] (tk7sim::UnitState& s) { s.failNext[115] = 1; });
    EXPECT_EQ (Run (DEVICE_JOB_GLOBAL_UNLINK_ALL, 0), JOB_RESULT_FAILED);
    const auto log = Log();
    // The two exchanges are the grid read and the failed link read; no 114 and no further block
    // may follow.
    ASSERT_EQ (log.size(), 2u);
    EXPECT_EQ (log[1].subFunction, 115u);
}
} // namespace
