#pragma once
// Running one step action of the table directly, without the executor.
#include "device/StepActionsInternal.h"

using StepFlow = StepActionsInternal::StepFlow;

/** The table's action of the step, as the executor would run it for the
    current step; notBuilt when the table has none. */
inline StepFlow RunTableStep (OstraDeviceManager& dm, PresetStateMachine& machine, int32_t stepId)
{
    if (auto action = StepActionsInternal::FindAction (stepId))
        return action (dm, machine);
    return StepFlow::notBuilt;
}
