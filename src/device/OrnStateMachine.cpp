/*
 * Keeps an operation's position in its step list and decides where it goes next. Finish freezes
 * the outcome, taking the end step from the index at that moment, while Reset clears the run state
 * but leaves the step list, so the same machine can be queued again. PresetStateMachine adds the
 * step arguments and its own Advance, which can stay in place or jump back.
 */
#include "device/OrnStateMachine.h"

void OrnStateMachine::AddState (int32_t stepId, uint8_t mustSucceedFlag)
{
    steps.add (stepId);
    mustSucceed.add (mustSucceedFlag);
}

void OrnStateMachine::Reset()
{
    result = OPERATION_IDLE;
    endStep = 0;
    active = false;
    currentStep = 0;
    queuedTime = 0;
    endTime = 0;
    retryCount = 0;
}

void OrnStateMachine::Advance()
{
    ++currentStep;
    retryCount = 0;
}

int32_t OrnStateMachine::GetCurrentStepId() const
{
    if (currentStep < 0)
        return STEP_BEGIN_COMMUNICATIONS;
    if (currentStep >= steps.size())
        return STEP_COMPLETE_COMMUNICATIONS;
    return steps.getUnchecked (currentStep);
}

void OrnStateMachine::Finish (int32_t finalResult)
{
    active = false;
    result = finalResult;
    endStep = GetCurrentStepId();
    endTime = juce::Time::getMillisecondCounter();
    queuedTimeAtEnd = queuedTime;
}

PresetStateMachine::PresetStateMachine()
{
    PresetStateMachine::Reset();
    countsBusy = true;
}

void PresetStateMachine::Reset()
{
    OrnStateMachine::Reset();

    flagArgument = false;
    jobArgument = 0;
    intArgument = 0;
    tempo = 0.0f;
    textArgument.clear();
    pasteFlag = false;

    loopCounter = 0;
    loopLimit = 0;
    destinationBank = 0;
    destinationSlot = 0;
    effectId = 0;
    channel = 0;
    cell = 0;

    cellList.clear();
    batchPresetList.clear();
    insertList.clear();
    connectionList.clear();
    channelList.clear();
    batchValue = PARAM_SET {};
    data.reset();

    hold = false;
    progressComplete = true;
}

void PresetStateMachine::Advance()
{
    const bool inList = currentStep >= 0 && currentStep < steps.size();
    const int32_t step = inList ? steps.getUnchecked (currentStep) : -1;

    if (step == STEP_EFFECT_SET_CHANNEL)
    {
        // One channel is set per pass; the step repeats until the list is used up.
        if (channelList.isEmpty())
            OrnStateMachine::Advance();
        return;
    }

    if (step == STEP_LOOP_END)
    {
        // Compared as unsigned, so a negative counter counts as huge and ends the loop.
        if ((uint32_t) loopCounter < (uint32_t) loopLimit && currentStep > 0)
        {
            // The jump lands just behind the nearest loop start: with steps 0, 2, 5, 3, 1 the loop
            // end is index 3, the loop start index 1, and currentStep becomes 2.
            for (int p = currentStep; p >= 1; --p)
            {
                if (steps.getUnchecked (p - 1) == STEP_LOOP_START)
                {
                    currentStep = p;
                    return;
                }
            }
        }
        OrnStateMachine::Advance();
        return;
    }

    // Hold is looked at last, so it does not stop a loop end or a channel step.
    if (! hold)
        OrnStateMachine::Advance();
}
