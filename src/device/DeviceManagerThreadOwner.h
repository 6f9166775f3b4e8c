#pragma once
// The device manager's side of its worker threads, all on the message thread:
// making a thread with the manager's context, keeping the polling thread,
// taking over what the polling publishes, and the job step that starts,
// watches and collects a job for one operation.
#include "device/DeviceManagerThread.h"

#include <functional>

class OstraDeviceManager;
class PresetStateMachine;

/** The objects a worker of this device manager reaches: its transport, effect
    manager, block library, configuration and the manager itself. */
DeviceThreadContext MakeDeviceThreadContext (OstraDeviceManager& manager);

/** A new worker thread of the edited model, with the manager's device identity,
    named `threadName` (empty: "DeviceManagerThread"). */
std::unique_ptr<DeviceManagerThread> CreateTK7JobThread (OstraDeviceManager& manager, const juce::String& threadName);

/** The polling thread's part of a polling restart: a running polling thread is
    asked to stop (waiting up to 4000 ms) and replaced by a new one named
    "PollingThread", started with job 1 and argument 0. */
void RestartPollingWorker (OstraDeviceManager& manager);

/** Takes over what a polling thread has published, never waiting: nothing
    (false) while its hand-over lock is busy or when the published status is
    not valid, which leaves the manager's last good status and blocks. A valid
    status goes into the manager's snapshot; the manager's block table is
    cleared and each record placed by its effect id (PlacePolledBlocks). */
bool TakePolledResults (DeviceManagerThread& poller, OstraDeviceManager& manager);

/** The main window's intake on its tick: only while the manager's connected
    flag is set and its intake period has passed since the last intake, which
    then becomes `now`. True when results were taken over. */
bool IntakePolledResults (OstraDeviceManager& manager, juce::uint32 now);

/** What a job step runs and what it hands over before and after. */
struct JOB_STEP
{
    int32_t job = 0;
    juce::uint32 argument = 0;
    std::function<void (DeviceManagerThread&)> handInputs;  // before the start, optional
    std::function<void (DeviceManagerThread&)> takeResults; // after the end, optional
    /** Makes the job thread; CreateTK7JobThread with an empty name when not set. */
    std::function<std::unique_ptr<DeviceManagerThread>()> create;
};

/** One tick of a job step for the operation `machine`, using the manager's job
    thread: nothing while the manager has a current request; otherwise the job
    is started once, the machine held with the thread's progress text while it
    runs, and its results taken and the thread deleted when it has ended.

    A job thread this step did not start (left running by an operation that
    ended, or by another step) is never watched in place of its own: it is asked
    to exit and deleted, without taking its results, before the step starts its
    job. While it still runs the machine is held and the step tries again on
    the next tick. */
void RunJobStep (OstraDeviceManager& manager, PresetStateMachine& machine, const JOB_STEP& step);
