#pragma once
// How the step-action files fill the one table of actions by step id.
#include "device/StepActions.h"

namespace StepActionsInternal
{
/** Step ids 0 to 74 have actions. */
constexpr int stepCount = 75;

/** The job steps and the bundle steps. */
void AddJobSteps (StepAction (&actions)[stepCount]);
} // namespace StepActionsInternal
