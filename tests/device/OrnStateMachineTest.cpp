/*
 * Checks how a PresetStateMachine moves through its step list and what it keeps at the end of a
 * run. The tests build short lists with AddState, set the index, counters and flags by hand, and
 * call Advance, Finish or Reset directly, with no device or executor. Advance chooses between
 * staying, jumping back and moving on from the current step together with the loop counter, the
 * channel list and the hold flag. Finish stores how the run ended, and Reset clears the run's
 * values but keeps the operation's settings.
 */
#include "device/DeviceEvents.h"
#include "device/OrnStateMachine.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t stepA = 45;
constexpr int32_t stepB = 46;

// Steps are added in list order, so a test can set currentStep to a position in its list.
void addSteps (PresetStateMachine& m, std::initializer_list<int32_t> ids)
{
    for (auto id : ids)
        m.AddState (id, 1);
}

/** Drives a machine the way the executor does for steps without requests:
    loop_end raises the counter before moving on. Counts the passes over A. */
int runCountingPasses (PresetStateMachine& m)
{
    int passes = 0;
    // The guard turns a loop that never ends into a wrong count instead of a hanging test.
    for (int guard = 0; guard < 100 && m.GetCurrentStepId() != STEP_COMPLETE_COMMUNICATIONS; ++guard)
    {
        const auto step = m.GetCurrentStepId();
        if (step == stepA)
            ++passes;
        // The counter must go up before Advance, which compares it with the limit. With limit 2,
        // the first loop end sees 1 and jumps back, and the second sees 2 and leaves.
        if (step == STEP_LOOP_END)
            ++m.loopCounter;
        m.Advance();
    }
    return passes;
}
} // namespace

TEST (OrnStateMachine, LoopBodyRunsUntilTheCounterReachesTheLimit)
{
    struct Case { int32_t limit; int passes; };
    // The limit is looked at only at the loop end, so the body runs once even with limit 0: the
    // counter is already 1 at the first comparison.
    for (auto c : { Case { 0, 1 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 } })
    {
        PresetStateMachine m;
        addSteps (m, { STEP_BEGIN_COMMUNICATIONS, STEP_LOOP_START, stepA, stepB, STEP_LOOP_END,
                       STEP_COMPLETE_COMMUNICATIONS });
        m.loopLimit = c.limit;
        EXPECT_EQ (runCountingPasses (m), c.passes) << "limit " << c.limit;
        // Index 5 is the complete step, so the run ended there and not at the guard.
        EXPECT_EQ (m.currentStep, 5);
        EXPECT_EQ (m.loopCounter, c.passes);
    }
}

TEST (OrnStateMachine, LoopEndJumpBackKeepsRetryCountAndLeavingClearsIt)
{
    PresetStateMachine m;
    addSteps (m, { STEP_BEGIN_COMMUNICATIONS, STEP_LOOP_START, stepA, STEP_LOOP_END, STEP_COMPLETE_COMMUNICATIONS });
    m.loopLimit = 2;
    // At index 3, the loop end, one pass is counted out of two, so Advance goes back. It lands on
    // index 2, the step after the loop start, not on the loop start itself.
    m.loopCounter = 1;
    m.currentStep = 3;
    m.retryCount = 2;
    m.Advance();
    EXPECT_EQ (m.currentStep, 2);
    // Jumping back does not give the steps fresh retries: the count carries over into the next
    // pass.
    EXPECT_EQ (m.retryCount, 2);

    m.currentStep = 3;
    // The counter has reached the limit, so this Advance leaves the loop and clears the retry
    // count, as an ordinary move to the next step does.
    m.loopCounter = 2;
    m.Advance();
    EXPECT_EQ (m.currentStep, 4);
    EXPECT_EQ (m.retryCount, 0);
}

TEST (OrnStateMachine, LoopEndWithoutLoopStartOrWithNegativeCounterMovesOn)
{
    PresetStateMachine m;
    addSteps (m, { STEP_BEGIN_COMMUNICATIONS, stepA, STEP_LOOP_END, STEP_COMPLETE_COMMUNICATIONS });
    // Counter 0 is below limit 5 and would ask for another pass, but with no loop start in the
    // list there is nowhere to go back to.
    m.loopLimit = 5;
    m.currentStep = 2;
    m.Advance();
    EXPECT_EQ (m.currentStep, 3);

    PresetStateMachine n;
    addSteps (n, { STEP_BEGIN_COMMUNICATIONS, STEP_LOOP_START, stepA, STEP_LOOP_END, STEP_COMPLETE_COMMUNICATIONS });
    n.loopLimit = 5;
    n.loopCounter = -1; // compared unsigned: far above the limit
    n.currentStep = 3;
    n.Advance();
    EXPECT_EQ (n.currentStep, 4);
}

TEST (OrnStateMachine, ChannelStepRepeatsWhileChannelsRemainWhateverTheHoldFlag)
{
    PresetStateMachine m;
    addSteps (m, { STEP_BEGIN_COMMUNICATIONS, STEP_EFFECT_SET_CHANNEL, STEP_COMPLETE_COMMUNICATIONS });
    m.currentStep = 1;
    // Two entries are waiting, and Advance keeps the channel step while the list is not empty.
    m.channelList.add (0x100000025LL);
    m.channelList.add (0x200000026LL);

    m.Advance();
    EXPECT_EQ (m.currentStep, 1);
    // The test removes the entries itself because Advance leaves the list alone. If it took one
    // too, the list would be empty by now and the next call would move to index 2.
    m.channelList.remove (0);
    m.Advance();
    EXPECT_EQ (m.currentStep, 1);
    m.channelList.remove (0);
    // Hold would keep an ordinary step in place, but the channel step looks only at its list: once
    // that is empty, it moves on.
    m.hold = true;
    m.Advance();
    EXPECT_EQ (m.currentStep, 2);
}

TEST (OrnStateMachine, HoldKeepsAnOrdinaryStepAndItsRetryCount)
{
    PresetStateMachine m;
    addSteps (m, { STEP_BEGIN_COMMUNICATIONS, stepA, STEP_COMPLETE_COMMUNICATIONS });
    m.currentStep = 1;
    m.retryCount = 2;
    // While hold is set, Advance changes neither the index nor the retry count, so a held step
    // does not gain new attempts.
    m.hold = true;
    m.Advance();
    EXPECT_EQ (m.currentStep, 1);
    EXPECT_EQ (m.retryCount, 2);

    m.hold = false;
    m.Advance();
    EXPECT_EQ (m.currentStep, 2);
    EXPECT_EQ (m.retryCount, 0);
}

TEST (OrnStateMachine, FinishRecordsTheStepItEndedOn)
{
    struct Case { int32_t index; int32_t endStep; };
    // The index is brought into the list before the step is read. With three steps, 3 and 7 both
    // give the last step and -1 gives the first, so finishing outside the list still records a
    // real step.
    for (auto c : { Case { 1, stepA }, Case { 3, STEP_COMPLETE_COMMUNICATIONS }, Case { 7, STEP_COMPLETE_COMMUNICATIONS },
                    Case { -1, STEP_BEGIN_COMMUNICATIONS } })
    {
        PresetStateMachine m;
        addSteps (m, { STEP_BEGIN_COMMUNICATIONS, stepA, STEP_COMPLETE_COMMUNICATIONS });
        m.active = true;
        m.queuedTime = 1234;
        m.currentStep = c.index;
        m.Finish (OPERATION_FAILED);
        EXPECT_FALSE (m.active);
        EXPECT_EQ (m.result, OPERATION_FAILED);
        EXPECT_EQ (m.endStep, c.endStep) << "index " << c.index;
        // The queued time is copied to a field of its own when the run ends.
        EXPECT_EQ (m.queuedTimeAtEnd, 1234u);
        // Only that an end time was set can be checked; its value differs from run to run.
        EXPECT_NE (m.endTime, 0u);
    }
}

TEST (OrnStateMachine, ResetClearsArgumentsAndKeepsWhatTheTableSet)
{
    PresetStateMachine m;
    // The defaults of a new machine, checked before anything is changed.
    EXPECT_EQ (m.progressText, "Please wait... Communicating");
    EXPECT_TRUE (m.showProgress && m.waitCursor && m.reportFailure && m.countsBusy && m.progressComplete);
    EXPECT_EQ (m.progressDelay, 125u);

    addSteps (m, { STEP_BEGIN_COMMUNICATIONS, stepA, STEP_COMPLETE_COMMUNICATIONS });
    m.name = "Bypass Block";
    m.startCode = DeviceEvent::bypassStarted;
    m.doneCode = DeviceEvent::bypassDone;
    // These two are moved away from their defaults, so that a Reset which restored defaults
    // instead of leaving them alone would be noticed below.
    m.showProgress = false;
    m.progressDelay = 0;
    // The copy values belong to the operation's settings and survive Reset, unlike the
    // similar-looking effectId.
    m.copyEffectId = 40;
    m.copyFirstValue = 1;
    m.copySecondValue = 2;

    // From here the run's own fields get values other than their cleared ones, so that a field
    // Reset misses shows up.
    m.active = true;
    m.result = OPERATION_DONE;
    m.endStep = 1;
    m.currentStep = 2;
    m.queuedTime = m.endTime = 99;
    m.retryCount = 2;
    m.hold = true;
    // The cleared value of this flag is true, so it has to be set to false for the test to see
    // Reset change it.
    m.progressComplete = false;
    m.loopCounter = m.loopLimit = 3;
    m.destinationBank = m.destinationSlot = m.effectId = 7;
    m.channel = 2;
    m.cell = 9;
    m.cellList.add (1);
    m.batchPresetList.add (2);
    m.insertList.add (3);
    m.connectionList.add (4);
    m.channelList.add (5);
    m.batchValue = { 40, 12, 9, 0.5f };
    m.data.setSize (16);
    m.flagArgument = m.pasteFlag = true;
    m.jobArgument = m.intArgument = 5;
    m.tempo = 120.0f;
    m.textArgument = "x";

    m.Reset();

    EXPECT_FALSE (m.active);
    EXPECT_EQ (m.result, OPERATION_IDLE);
    EXPECT_EQ (m.endStep, 0);
    EXPECT_EQ (m.currentStep, 0);
    EXPECT_EQ (m.queuedTime, 0u);
    EXPECT_EQ (m.endTime, 0u);
    EXPECT_EQ (m.retryCount, 0);
    EXPECT_FALSE (m.hold);
    EXPECT_TRUE (m.progressComplete);
    // The values set above are all positive, so one left behind cannot be cancelled by another: a
    // forgotten channel alone would make the sum 2.
    EXPECT_EQ (m.loopCounter + m.loopLimit + m.destinationBank + m.destinationSlot + m.effectId + (int) m.channel + m.cell, 0);
    EXPECT_TRUE (m.cellList.isEmpty() && m.batchPresetList.isEmpty() && m.insertList.isEmpty()
                 && m.connectionList.isEmpty() && m.channelList.isEmpty());
    EXPECT_EQ (m.batchValue.effectId, 0);
    EXPECT_EQ (m.batchValue.value, 0.0f);
    EXPECT_EQ (m.data.getSize(), 0u);
    EXPECT_FALSE (m.flagArgument || m.pasteFlag);
    EXPECT_EQ (m.jobArgument + m.intArgument, 0);
    EXPECT_EQ (m.tempo, 0.0f);
    EXPECT_TRUE (m.textArgument.isEmpty());

    // The rest must come through Reset unchanged, because the machine is used again without being
    // filled again.
    EXPECT_EQ (m.name, "Bypass Block");
    EXPECT_EQ (m.startCode, DeviceEvent::bypassStarted);
    EXPECT_EQ (m.doneCode, DeviceEvent::bypassDone);
    EXPECT_EQ (m.steps.size(), 3);
    EXPECT_EQ (m.mustSucceed.size(), 3);
    EXPECT_EQ (m.progressText, "Please wait... Communicating");
    EXPECT_FALSE (m.showProgress);
    EXPECT_EQ (m.progressDelay, 0u);
    EXPECT_EQ (m.copyEffectId, 40);
    EXPECT_EQ (m.copyFirstValue, 1u);
    EXPECT_EQ (m.copySecondValue, 2u);
    EXPECT_TRUE (m.countsBusy);
}
