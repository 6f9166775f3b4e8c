// The device manager's side of its workers: the polling thread it keeps, the
// intake of what that thread publishes, and the job step that must never
// take another operation's thread for its own.
#include "WorkerTestSupport.h"

#include "device/DeviceManagerThreadOwner.h"
#include "device/OstraDeviceManager.h"
#include "device/PollingRecords.h"

#include <thread>

using namespace workertest;

namespace
{
juce::WaitableEvent entered, release;
std::atomic<int> starts { 0 };

bool HoldingBody (DeviceManagerThread& t, juce::uint32)
{
    ++starts;
    t.SetProgressText ("Working");
    entered.signal();
    while (! release.wait (5))
        if (t.threadShouldExit())
            return false;
    return true;
}

class DeviceManagerWorkers : public WorkerFixture
{
protected:
    void SetUp() override
    {
        WorkerFixture::SetUp();
        OstraDeviceContext context;
        context.transport = transport.get();
        context.configuration = &config;
        manager = std::make_unique<TK7DeviceManager> (context);
        manager->deviceInfo = UnitIdentity();
        entered.reset();
        release.reset();
        starts = 0;
    }

    void TearDown() override
    {
        release.signal();
        manager.reset();
        WorkerFixture::TearDown();
    }

    DeviceManagerThread* Poller() { return dynamic_cast<DeviceManagerThread*> (manager->pollingThread.get()); }
    /** The operation the job thread runs for. */
    uint32_t JobOwnerTime() const
    {
        auto* worker = dynamic_cast<DeviceManagerThread*> (manager->jobThread.get());
        return worker != nullptr ? worker->GetOwner().queuedTime : 0;
    }

    /** Ticks the step (at least once) until the condition holds, with a limit. */
    template <typename Condition>
    bool TickUntil (PresetStateMachine& m, const JOB_STEP& step, Condition c)
    {
        for (int i = 0; i < 500; ++i)
        {
            RunJobStep (*manager, m, step);
            if (c())
                return true;
            juce::Thread::sleep (10);
        }
        return false;
    }

    bool TickUntilReleased (PresetStateMachine& m, const JOB_STEP& step)
    {
        return TickUntil (m, step, [&] { return ! m.hold; });
    }

    std::unique_ptr<TK7DeviceManager> manager;
};
} // namespace

TEST_F (DeviceManagerWorkers, PolledBlocksLandInTheManagersTableByEffectId)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = 42;
        s.grid[3] = 58;
        s.grid[10] = 37;
        s.grid[40] = 46;
        s.bypass[46] = 1;
    });
    RestartPollingWorker (*manager);
    ASSERT_NE (Poller(), nullptr);
    EXPECT_EQ (Poller()->getThreadName(), "PollingThread");
    ASSERT_TRUE (Eventually ([&] { return Published (*Poller()).ids.size() == 6; }));

    auto now = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (IntakePolledResults (*manager, now)); // not connected
    manager->SetConnectedFlag (true);
    ASSERT_TRUE (IntakePolledResults (*manager, now));
    EXPECT_FALSE (IntakePolledResults (*manager, now + 50)); // within the intake period

    EXPECT_TRUE (manager->statusValid);
    EXPECT_EQ (manager->status.presetNumber, 42);
    EXPECT_EQ (manager->blocks[3].effectId, 58);
    EXPECT_EQ (manager->blocks[10].effectId, 37);
    EXPECT_EQ (manager->blocks[40].effectId, 46);
    EXPECT_EQ (manager->blocks[40].bypass, 1);
    EXPECT_EQ (manager->blocks[0].effectId, 0);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ (manager->fixedBlocks[f].effectId, kFixedPolledEffectIds[f]);

    // A block taken off the grid leaves the table at the next intake.
    unit.WithState ([] (tk7sim::UnitState& s) { s.grid[10] = 0; });
    ASSERT_TRUE (Eventually ([&] { return Published (*Poller()).ids.size() == 5; }));
    ASSERT_TRUE (IntakePolledResults (*manager, now + 200));
    EXPECT_EQ (manager->blocks[10].effectId, 0);
    EXPECT_EQ (manager->blocks[40].effectId, 46);
}

TEST_F (DeviceManagerWorkers, IntakeNeverWaitsForABusyPoller)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = 42;
        s.grid.fill (0);
    });
    RestartPollingWorker (*manager);
    auto* poller = Poller();
    ASSERT_NE (poller, nullptr);
    manager->statusValid = true;
    manager->status.presetNumber = 7;
    manager->blocks[5].effectId = 37;

    juce::WaitableEvent held, done;
    std::thread holder ([&] {
        const juce::ScopedLock hl (poller->m_handOverLock);
        held.signal();
        done.wait (5000);
    });
    ASSERT_TRUE (held.wait (5000));
    EXPECT_FALSE (TakePolledResults (*poller, *manager));
    EXPECT_TRUE (manager->statusValid); // untouched
    EXPECT_EQ (manager->status.presetNumber, 7);
    EXPECT_EQ (manager->blocks[5].effectId, 37);
    done.signal();
    holder.join();

    // The poller itself takes the lock now and then: the intake succeeds at
    // the first moment the lock is free and the poller has the unit's status.
    EXPECT_TRUE (Eventually ([&] { return TakePolledResults (*poller, *manager); }));
    EXPECT_TRUE (manager->statusValid);
    EXPECT_EQ (manager->status.presetNumber, 42);
    EXPECT_EQ (manager->blocks[5].effectId, 0);
}

TEST_F (DeviceManagerWorkers, AStatusTheUnitDidNotGiveLeavesTheLastGoodStatusAndItsBlocks)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = 42;
        s.grid.fill (0);
        s.grid[3] = 58;
        s.grid[10] = 37;
    });
    SetPeriods (200, 1000000);
    RestartPollingWorker (*manager);
    ASSERT_TRUE (Eventually ([&] { return Published (*Poller()).ids.size() == 5; }));
    manager->SetConnectedFlag (true);
    ASSERT_TRUE (TakePolledResults (*Poller(), *manager));
    ASSERT_EQ (manager->blocks[10].effectId, 37);

    // Refused status replies and ones never answered: each is published as a
    // zeroed, invalid status, which the intake leaves where it is.
    struct Fault
    {
        const char* what;
        void (*set) (tk7sim::UnitState&);
    };
    for (auto fault : { Fault { "refused", [] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_STATUS] = 3; } },
                        Fault { "unanswered", [] (tk7sim::UnitState& s) { s.silentNext[GENERIC_GET_STATUS] = 2; } } })
    {
        SCOPED_TRACE (fault.what);
        unit.WithState ([&] (tk7sim::UnitState& s) { fault.set (s); });
        ASSERT_TRUE (Eventually ([&] { return ! Published (*Poller()).valid; }, 20000));
        EXPECT_FALSE (TakePolledResults (*Poller(), *manager));
        EXPECT_TRUE (manager->statusValid);
        EXPECT_EQ (manager->status.presetNumber, 42);
        EXPECT_EQ (GetCellEffectId (manager->status, 10), 37);
        EXPECT_EQ (manager->blocks[3].effectId, 58);
        EXPECT_EQ (manager->blocks[10].effectId, 37);
        EXPECT_EQ (manager->fixedBlocks[0].effectId, kFixedPolledEffectIds[0]);
        // The next status the unit gives is taken again.
        ASSERT_TRUE (Eventually ([&] { return Published (*Poller()).valid; }, 20000));
    }
}

TEST_F (DeviceManagerWorkers, RestartingReplacesThePoller)
{
    SetPeriods (0, 0);
    RestartPollingWorker (*manager);
    auto* first = Poller();
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (Eventually ([&] { return first->isThreadRunning(); }));
    RestartPollingWorker (*manager);
    EXPECT_NE (Poller(), first);
    EXPECT_TRUE (Eventually ([&] { return Poller()->isThreadRunning(); }));
    EXPECT_EQ (Poller()->GetJob(), DEVICE_JOB_POLLING);
}

TEST_F (DeviceManagerWorkers, JobStepStartsWatchesAndCollectsItsJob)
{
    ScopedJob job (DEVICE_JOB_RESAVE_ALL, HoldingBody);
    PresetStateMachine machine;
    machine.queuedTime = 1000;
    machine.currentStep = 3;
    int inputs = 0, results = 0;
    JOB_STEP step;
    step.job = DEVICE_JOB_RESAVE_ALL;
    step.argument = 7;
    step.handInputs = [&] (DeviceManagerThread&) { ++inputs; };
    step.takeResults = [&] (DeviceManagerThread& t) {
        ++results;
        EXPECT_EQ (t.GetJobResult(), JOB_RESULT_DONE);
    };

    RunJobStep (*manager, machine, step);
    ASSERT_TRUE (entered.wait (5000));
    RunJobStep (*manager, machine, step); // watched, not started again
    EXPECT_TRUE (machine.hold);
    EXPECT_EQ (machine.progressText, "Working");
    EXPECT_EQ (inputs, 1);
    EXPECT_EQ (starts.load(), 1);

    release.signal();
    ASSERT_TRUE (TickUntilReleased (machine, step));
    EXPECT_EQ (results, 1);
    EXPECT_EQ (manager->jobThread, nullptr);
}

TEST_F (DeviceManagerWorkers, JobStepNeverAdoptsAThreadLeftByAnotherOperation)
{
    ScopedJob job (DEVICE_JOB_RESAVE_ALL, HoldingBody);
    PresetStateMachine ended, next;
    ended.queuedTime = 1000;
    next.queuedTime = 2000;
    int endedResults = 0, nextResults = 0;

    JOB_STEP first;
    first.job = DEVICE_JOB_RESAVE_ALL;
    first.takeResults = [&] (DeviceManagerThread&) { ++endedResults; };
    RunJobStep (*manager, ended, first);
    ASSERT_TRUE (entered.wait (5000));
    ASSERT_EQ (JobOwnerTime(), ended.queuedTime);
    // `ended` is given up while its job runs; the next operation's job step comes.

    JOB_STEP second;
    second.job = DEVICE_JOB_RESAVE_ALL;
    second.takeResults = [&] (DeviceManagerThread& t) {
        ++nextResults;
        EXPECT_EQ (t.GetJobResult(), JOB_RESULT_DONE);
    };
    RunJobStep (*manager, next, second);
    EXPECT_TRUE (next.hold); // held while the left-over winds down
    ASSERT_TRUE (TickUntil (next, second, [] { return starts == 2; })); // then its own job starts
    // Its own thread, told by its owner (the allocator may hand out the left-over's address again).
    EXPECT_EQ (JobOwnerTime(), next.queuedTime);

    release.signal();
    ASSERT_TRUE (TickUntilReleased (next, second));
    EXPECT_EQ (nextResults, 1);
    EXPECT_EQ (endedResults, 0);

    // The same operation queued again is another run: its old thread is not taken either.
    release.reset();
    next.queuedTime = 3000;
    ASSERT_TRUE (TickUntil (next, second, [] { return starts == 3; }));
    next.queuedTime = 4000;
    ASSERT_TRUE (TickUntil (next, second, [] { return starts == 4; }));
}

TEST_F (DeviceManagerWorkers, JobStepWaitsWhileTheManagerHasARequestOut)
{
    PresetStateMachine machine;
    JOB_STEP step;
    step.job = DEVICE_JOB_EFFECT_XML_EXPORT;
    DeviceMessage outstanding;
    manager->currentRequest = &outstanding;
    RunJobStep (*manager, machine, step);
    EXPECT_EQ (manager->jobThread, nullptr);
    manager->currentRequest = nullptr;

    ASSERT_TRUE (TickUntilReleased (machine, step));
    EXPECT_EQ (manager->jobThread, nullptr);
}
