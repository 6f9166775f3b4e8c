#include "device/DeviceManagerThreadOwner.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/PollingRecords.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <vector>

namespace
{
constexpr int kPollingStopWaitMs = 4000;

DeviceManagerThread* AsWorker (const std::unique_ptr<juce::Thread>& slot)
{
    return dynamic_cast<DeviceManagerThread*> (slot.get());
}
} // namespace

DeviceThreadContext MakeDeviceThreadContext (OstraDeviceManager& manager)
{
    DeviceThreadContext context;
    context.transport = manager.transport;
    context.effectManager = manager.effectManager;
    context.blockLibraryManager = manager.blockLibraryManager;
    context.deviceManager = &manager;
    context.configuration = manager.configuration;
    context.layoutManager = manager.layoutManager;
    return context;
}

std::unique_ptr<DeviceManagerThread> CreateTK7JobThread (OstraDeviceManager& manager, const juce::String& threadName)
{
    return std::make_unique<TK7DeviceManagerThread> (MakeDeviceThreadContext (manager), manager.deviceInfo, threadName);
}

void RestartPollingWorker (OstraDeviceManager& manager)
{
    if (manager.pollingThread != nullptr)
    {
        manager.pollingThread->signalThreadShouldExit();
        manager.pollingThread->waitForThreadToExit (kPollingStopWaitMs);
    }
    auto next = CreateTK7JobThread (manager, "PollingThread");
    manager.pollingThread.reset(); // a poller that outlived the wait is joined here
    next->StartJob (DEVICE_JOB_POLLING, 0);
    manager.pollingThread = std::move (next);
}

bool TakePolledResults (DeviceManagerThread& poller, OstraDeviceManager& manager)
{
    bool valid;
    DEVICE_STATUS status;
    // The poller publishes a record per placed block and per fixed block: taken
    // over without an allocation, several times a second.
    constexpr int kUsualRecords = kGridCellCount + (int) std::size (kFixedPolledEffectIds);
    BLOCK_INFO usual[kUsualRecords];
    std::vector<BLOCK_INFO> more;
    const BLOCK_INFO* records = usual;
    int count = 0;
    {
        const juce::ScopedTryLock hl (poller.m_handOverLock);
        if (! hl.isLocked())
            return false;
        valid = poller.m_publishedStatusValid;
        status = poller.m_publishedStatus;
        const auto& published = poller.m_publishedBlocks;
        count = published.size();
        if (count <= kUsualRecords)
            std::copy_n (published.begin(), count, usual);
        else
        {
            more.assign (published.begin(), published.end());
            records = more.data();
        }
    }

    // A status the poller could not read (a lost or refused reply) is zeroed:
    // taking it would empty the grid and every panel until the next good
    // one, so the last good status and its blocks stay.
    if (! valid)
        return false;
    {
        const juce::ScopedLock sl (manager.statusLock);
        manager.statusValid = true;
        manager.status = status;
    }
    const juce::ScopedLock bl (manager.blockLock);
    PlacePolledBlocks (status, records, count, manager.blocks, manager.fixedBlocks);
    return true;
}

bool IntakePolledResults (OstraDeviceManager& manager, juce::uint32 now)
{
    if (! manager.IsConnected())
        return false;

    juce::uint32 period = 0;
    if (manager.configuration != nullptr)
    {
        period = (juce::uint32) juce::jmax (0, manager.configuration->GetTiming (OstraGlobalConfiguration::statusIntakePeriod));
    }
    if (now - manager.lastStatusIntake < period)
        return false;
    manager.lastStatusIntake = now;

    auto* poller = manager.pollingThread.get();
    return poller != nullptr && TakePolledResults (*poller, manager);
}

void RunJobStep (OstraDeviceManager& manager, PresetStateMachine& machine, const JOB_STEP& step)
{
    if (manager.currentRequest != nullptr)
        return;

    const JOB_OWNER owner { &machine, machine.queuedTime, machine.currentStep };
    auto& slot = manager.jobThread;

    if (slot != nullptr)
    {
        auto* worker = AsWorker (slot);
        if (worker == nullptr || ! (worker->GetOwner() == owner))
        {
            // Left by an operation that ended while its job ran: its results are
            // not ours, and it must not be taken for our job.
            slot->signalThreadShouldExit();
            if (slot->isThreadRunning())
            {
                machine.hold = true;
                return;
            }
            slot.reset();
        }
    }

    if (slot == nullptr)
    {
        auto created = step.create ? step.create() : CreateTK7JobThread (manager, {});
        if (created == nullptr)
            return;
        if (step.handInputs)
            step.handInputs (*created);
        created->StartJob (step.job, step.argument, owner);
        slot = std::move (created);
    }

    auto* worker = AsWorker (slot);
    if (worker->isThreadRunning())
    {
        worker->GetProgressText (machine.progressText);
        machine.hold = true;
        return;
    }

    machine.hold = false;
    if (step.takeResults)
        step.takeResults (*worker);
    slot.reset();
}
