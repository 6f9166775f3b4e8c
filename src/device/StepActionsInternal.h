#pragma once
// The step actions beyond the executor's own: request, list and job steps,
// the bundle steps and the stream steps, in one table by step id that
// OstraDeviceManager::FindStepAction falls back on.
#include "device/OstraDeviceManager.h"

namespace StepActionsInternal
{
using StepFlow = OstraDeviceManager::StepOutcome;
using Action = StepFlow (*) (OstraDeviceManager& dm, PresetStateMachine& machine);

/** Step ids 0 to 74 have actions. */
constexpr int stepCount = 75;

/** The table's action of a step id; null when the table has none. */
Action FindAction (int32_t stepId);

/** The job steps and the bundle steps. */
void AddJobSteps (Action (&actions)[stepCount]);
/** The stream steps and the sender check. */
void AddStreamSteps (Action (&actions)[stepCount]);
} // namespace StepActionsInternal
