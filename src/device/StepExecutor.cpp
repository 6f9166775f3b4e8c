// The step executor: the main window's tick hands it the head of the operation
// queue, and it moves that operation on by at most one step.
#include "device/OstraDeviceManager.h"

#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "link/SysExMultiMsgTimer.h"

namespace
{
bool HasEnded (int state) noexcept
{
    return state == MESSAGE_COMPLETE || state == MESSAGE_TIMED_OUT || state == MESSAGE_DROPPED;
}

/** The reply pump has taken the request out of its queue and read its reply. */
bool WasHandled (const DeviceMessage& request) noexcept
{
    return (request.m_ownerFlags & REQUEST_HANDLED) != 0;
}

constexpr int32_t kLastStepId = STEP_CLEAR_EDITOR_REFRESH;
constexpr uint8_t kAttemptsPerStep = 3;
} // namespace

void OstraDeviceManager::RunOperationStep (PresetStateMachine* machine)
{
    if (machine == nullptr)
        return;

    const bool usesProgress = machine->showProgress;
    const bool usesWaitCursor = machine->waitCursor;
    const auto progressText = machine->progressText;

    if (! machine->active)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    if (usesProgress && progressBar != nullptr && (uint32_t) (now - machine->queuedTime) > machine->progressDelay)
    {
        double value = 1.0;
        if (! machine->progressComplete)
            value = multiMsgTimer != nullptr ? multiMsgTimer->GetProgress() : 0.0;
        progressBar->SetProgressValue (value);
        progressBar->SetDisplayText (progressText);
        progressBar->SetShown (true);
    }

    if (usesWaitCursor && host != nullptr)
        host->SetWaitCursor (true);

    if (transport != nullptr && ! transport->IsConnected())
    {
        // The unit is gone: end as soon as the step's request is settled, so
        // that nobody deletes it while the transport or the pump holds it.
        if (currentRequest == nullptr)
        {
            machine->Finish (OPERATION_NOT_CONNECTED);
        }
        else if (HasEnded (currentRequest->GetState()) && WasHandled (*currentRequest))
        {
            delete currentRequest;
            currentRequest = nullptr;
            machine->Finish (OPERATION_NOT_CONNECTED);
        }
    }
    else
    {
        if (machine == &opQueryDeviceVersion && reidentify && currentRequest == nullptr)
        {
            // A new connection arrived meanwhile: identify from the start.
            reidentify = false;
            machine->Reset();
            machine->active = true;
            machine->queuedTime = juce::Time::getMillisecondCounter();
            machine->result = OPERATION_RUNNING;
            ResetDeviceState();
        }

        const int32_t step = machine->GetCurrentStepId();
        auto outcome = StepOutcome::checkRequest;
        if (step >= 0 && step <= kLastStepId)
        {
            const auto action = FindStepAction (step);
            outcome = action != nullptr ? (this->*action) (*machine) : StepOutcome::notBuilt;
        }

        switch (outcome)
        {
            case StepOutcome::stay:
                break;
            case StepOutcome::advance:
                machine->Advance();
                break;
            case StepOutcome::notBuilt:
                // Never let an operation look done when a step of it did nothing.
                juce::Logger::writeToLog ("Device operation \"" + machine->name + "\": step " + juce::String (step)
                                          + " has no action in this build; the operation fails.");
                machine->Finish (OPERATION_FAILED);
                break;
            case StepOutcome::checkRequest:
                if (machine->active)
                    CheckStepRequest (*machine, step);
                break;
        }
    }

    if (! machine->active)
        EndOperationDisplay (*machine);
}

void OstraDeviceManager::CheckStepRequest (PresetStateMachine& machine, int32_t step)
{
    if (currentRequest == nullptr)
    {
        machine.Advance();
        return;
    }

    const int state = currentRequest->GetState();
    if (! HasEnded (state) || ! WasHandled (*currentRequest))
        return;

    delete currentRequest;
    currentRequest = nullptr;

    if (state == MESSAGE_TIMED_OUT)
    {
        if (++machine.retryCount < kAttemptsPerStep)
            return; // the action sends it again next time

        const int index = machine.currentStep;
        const bool mustSucceed = index >= 0 && index < machine.mustSucceed.size()
                                 && machine.mustSucceed.getUnchecked (index) != 0;
        if (mustSucceed)
            machine.Finish (OPERATION_FAILED);
        else
            machine.Advance();
        return;
    }

    if (step == STEP_QUERY_DEVICE_VERSION && state == MESSAGE_COMPLETE && ! identified)
    {
        machine.Finish (OPERATION_FAILED); // the unit answered, but not with an identity we can read
        return;
    }

    // A dump step has done its work only when its dump passed the checks;
    // otherwise what the caller takes afterwards would be no dump at all.
    if ((step == STEP_PATCH_DUMP && lastPresetDump.isEmpty()) || (step == STEP_CAB_DUMP && lastCabDump.isEmpty()))
    {
        machine.Finish (OPERATION_FAILED);
        return;
    }

    machine.Advance();
}
