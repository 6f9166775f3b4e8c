#pragma once
// The main window's 33 ms tick as far as the device manager is concerned,
// played by tests until the application shell exists: deliver the waiting
// event, follow the connection (a new one queues the identification), then
// the device tick (the operation queue with one executor step, the intake of
// what the polling thread published, then one step of the reply pump).
#include "device/DeviceManagerThreadOwner.h"
#include "device/OstraDeviceManager.h"
#include "link/MidiProcessing.h"

#include <cstring>
#include <functional>

namespace tk7test
{
/** Plays the device tick (the waiting event, the queue, the replies) until
    every queued operation has run against the unit, then delivers the last
    operation's end; false when `limitMs` ran out first. */
inline bool RunQueuedOperations (OstraDeviceManager& dm, int limitMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    for (;;)
    {
        dm.DeliverEvent();
        dm.ProcessOperationQueue (true);
        dm.ProcessReplies();
        if (dm.operationQueue.isEmpty())
        {
            dm.DeliverEvent();
            return true;
        }
        if ((int) (juce::Time::getMillisecondCounter() - end) > 0)
            return false;
        juce::Thread::sleep (5);
    }
}

class DeviceTickHarness
{
public:
    DeviceTickHarness (OstraDeviceManager& manager, MidiProcessing* link) : dm (manager), transport (link) {}

    /** One tick of the main window. */
    void Tick()
    {
        dm.DeliverEvent();
        SetConnected (transport != nullptr && transport->isThreadRunning() && transport->IsConnected());
        ProcessDeviceTick();
        if (afterTick)
            afterTick();
    }

    /** Plays ticks `periodMs` apart until `done` answers true; false when
        `limitMs` ran out first. */
    template <typename Done>
    bool TickUntil (Done done, int limitMs = 20000, int periodMs = 33)
    {
        const auto start = juce::Time::getMillisecondCounter();
        for (;;)
        {
            Tick();
            if (done())
                return true;
            if ((int) (juce::Time::getMillisecondCounter() - start) > limitMs)
                return false;
            juce::Thread::sleep (periodMs);
        }
    }

    /** Ticks until the operation has ended and left the queue, then once more
        so that its last event reaches the listeners. */
    bool RunToEnd (PresetStateMachine& machine, int limitMs = 20000, int periodMs = 33)
    {
        const bool ended = TickUntil ([&] { return ! machine.active && ! dm.operationQueue.contains (&machine); },
                                      limitMs, periodMs);
        Tick();
        return ended;
    }

    /** What the main window does when the connection state changes. */
    void SetConnected (bool isConnected)
    {
        if (isConnected == connected)
            return;
        connected = isConnected;
        dm.SetConnectedFlag (isConnected);

        if (! isConnected)
        {
            if (dm.pollingThread != nullptr)
                dm.pollingThread->signalThreadShouldExit();
            {
                const juce::ScopedLock sl (dm.statusLock);
                dm.statusValid = false;
                dm.status = {};
            }
            const juce::ScopedLock bl (dm.blockLock);
            std::memset (dm.blocks, 0, sizeof (dm.blocks));
            std::memset (dm.fixedBlocks, 0, sizeof (dm.fixedBlocks));
            return;
        }

        if (dm.opQueryDeviceVersion.active)
        {
            dm.reidentify = true;
            return;
        }
        dm.reidentify = false;
        dm.PushOperation (&dm.opQueryDeviceVersion);
        dm.ResetDeviceState();
    }

    /** The device tick: the queue with one executor step, the polled status,
        then the reply pump. */
    void ProcessDeviceTick()
    {
        if (dm.tickInProgress)
            return;
        dm.tickInProgress = true;
        dm.ProcessOperationQueue (connected);
        IntakePolledResults (dm, juce::Time::getMillisecondCounter());
        dm.ProcessReplies();
        dm.tickInProgress = false;
    }

    OstraDeviceManager& dm;
    MidiProcessing* transport;
    bool connected = false;
    /** Runs after every tick (a test's look at what the tick left). */
    std::function<void()> afterTick;
};
} // namespace tk7test
