#pragma once
// What each step of a device operation does while it is the current step of
// the operation at the head of the queue. The step executor looks the action
// up by step id and runs it once per tick; the action then tells the executor
// how to go on.
//
// Kinds of steps:
//   - local steps change only the device manager or the machine;
//   - request steps send one message through OstraDeviceManager::SendRequest
//     and leave its reply to the reply pump;
//   - job steps run a numbered job on the worker thread and hold the machine
//     until it has ended;
//   - stream steps hand a SysEx stream to the transport's multi-message sender;
//   - bundle steps run the bundle thread;
//   - the loop markers.
#include "device/OrnStateMachine.h"

#include <cstdint>

class OstraDeviceManager;

/** How the executor goes on after a step's action. */
enum class StepFlow
{
    checkRequest, // look at the step's outstanding request (the usual case)
    stay,         // end the call without looking at the request
    advance       // Advance the machine and end the call
};

/** The action of one step: run on the message thread for the current step. */
using StepAction = StepFlow (*) (OstraDeviceManager& dm, PresetStateMachine& machine);

/** The action of a step id; null for ids without one (75 and above, negatives). */
StepAction FindStepAction (int32_t stepId);

/** Runs the action of a step id; ids without one go to the request check. */
StepFlow RunStepAction (OstraDeviceManager& dm, PresetStateMachine& machine, int32_t stepId);

/** What the step actions remember between calls. */
struct STEP_ACTION_STATE
{
    /** The channel entry of the set-channel step in flight, sent again when its request timed out. */
    int64_t channelEntry = 0;
    bool channelEntryPending = false;
    /** A stream step of the running operation handed a stream to the sender. */
    bool streamStarted = false;
};
