// Job 1 against the simulated unit: what it asks for, when, and what it
// publishes for the main window, in process and over the serial path.
#include "WorkerTestSupport.h"

#include "device/PollingRecords.h"

#include <vector>

using namespace workertest;

namespace
{
/** Three blocks placed out of id order, so that cell order shows. */
void PlaceThreeBlocks (tk7sim::SimulatedUnit& unit)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = 42;
        s.grid[3] = 58;
        s.grid[10] = 0x00010000 | 37;
        s.grid[40] = 46;
        s.channels[37] = 2;
    });
}

const std::vector<int32_t> kSixRecords { 58, 37, 46, 2, 199, 201 };

/** Waits until the polling loop has gone round a few times since the call:
    whatever it would have sent by then, it has sent. */
bool PassesGoBy (DeviceManagerThread& t)
{
    const auto start = t.m_pollingPasses.load();
    return Eventually ([&] { return t.m_pollingPasses.load() - start >= 3; });
}

template <typename Fixture>
void PollsThreeBlocksIntoSixRecords (Fixture& f)
{
    PlaceThreeBlocks (f.unit);
    ASSERT_TRUE (f.thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return Published (*f.thread).ids.size() == 6; }));

    const auto s = Published (*f.thread);
    EXPECT_TRUE (s.valid);
    EXPECT_EQ (s.status.presetNumber, 42);
    EXPECT_EQ (s.ids, kSixRecords);
    {
        const juce::ScopedLock hl (f.thread->m_handOverLock);
        EXPECT_EQ (f.thread->m_publishedBlocks[1].channel, 2);
    }
}

class PollingJob : public WorkerFixture
{
public:
    using WorkerFixture::thread;
    using WorkerFixture::unit;
};

class PollingJobOverSerial : public PtyWorkerFixture
{
public:
    using WorkerFixture::thread;
    using WorkerFixture::unit;
};
} // namespace

TEST_F (PollingJob, ThreePlacedBlocksGiveSixRecordsThenStoppingClearsThem)
{
    PollsThreeBlocksIntoSixRecords (*this);

    EXPECT_TRUE (thread->StopJob (5000));
    const auto s = Published (*thread);
    EXPECT_FALSE (s.valid);
    EXPECT_TRUE (IsZero (s.status));
    EXPECT_TRUE (s.ids.empty());
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_STOPPED);
}

TEST_F (PollingJob, WithBothPeriodsZeroNothingIsSentButAStatusIsPublished)
{
    PlaceThreeBlocks (unit);
    SetPeriods (0, 0);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (PassesGoBy (*thread));

    EXPECT_TRUE (thread->isThreadRunning());
    EXPECT_EQ (unit.ReceivedCount (0x01), 0);
    const auto s = Published (*thread);
    EXPECT_FALSE (s.valid);
    EXPECT_TRUE (IsZero (s.status));

    // A period set later takes effect on the running loop.
    SetPeriods (750, 500);
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).ids.size() == 6; }));
}

TEST_F (PollingJob, OnlyARealStatusChangeStartsABlockScanBeforeTheBlockPeriod)
{
    unit.WithState ([] (tk7sim::UnitState& s) { s.grid[0] = 37; });
    SetPeriods (20, 1000000);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return Requests (GENERIC_GET_BLOCK_INFO) == 4; }));

    // The drifting value at offset 12 alone does not count as a change.
    unit.WithState ([] (tk7sim::UnitState& s) { s.statusLoad = 37.5f; });
    const int statusRequests = Requests (GENERIC_GET_STATUS);
    ASSERT_TRUE (Eventually ([&] { return Requests (GENERIC_GET_STATUS) >= statusRequests + 3; }));
    EXPECT_EQ (Requests (GENERIC_GET_BLOCK_INFO), 4);
    EXPECT_FLOAT_EQ (Published (*thread).status.cpuLoad, 37.5f); // published all the same

    unit.WithState ([] (tk7sim::UnitState& s) { s.currentScene = 5; });
    ASSERT_TRUE (Eventually ([&] { return Requests (GENERIC_GET_BLOCK_INFO) == 8; }));
    EXPECT_EQ (Published (*thread).status.scene, 5);
}

TEST_F (PollingJob, BetweenRequestsTheLoopSleepsUntilTheNextIsDue)
{
    PlaceThreeBlocks (unit);
    SetPeriods (1000000, 1000000);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).valid; }));

    // Nothing is due for a long while: the loop does not wake to look again
    // and again (a 20 ms look went round about twenty times in this time).
    const auto passes = thread->m_pollingPasses.load();
    juce::Thread::sleep (400);
    EXPECT_LE (thread->m_pollingPasses.load() - passes, 3u);

    // A shorter period wakes it: the requests follow.
    SetPeriods (20, 1000000);
    ASSERT_TRUE (Eventually ([&] { return Requests (GENERIC_GET_STATUS) >= 4; }));
}

TEST_F (PollingJob, PauseFlagsStopTheirRequestsWithoutStoppingTheThread)
{
    PlaceThreeBlocks (unit);
    SetPeriods (20, 20);
    thread->SetStatusPollingPaused (true);
    thread->SetBlockPollingPaused (true);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (PassesGoBy (*thread));
    EXPECT_EQ (unit.ReceivedCount (0x01), 0);

    thread->SetStatusPollingPaused (false);
    ASSERT_TRUE (Eventually ([&] { return Requests (GENERIC_GET_STATUS) >= 3; }));
    EXPECT_EQ (Requests (GENERIC_GET_BLOCK_INFO), 0);
    EXPECT_TRUE (Published (*thread).valid);

    thread->SetBlockPollingPaused (false);
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).ids == kSixRecords; }));
}

TEST_F (PollingJob, FailedBlockReadsLeaveZeroRecordsInTheirPlace)
{
    PlaceThreeBlocks (unit);
    // Both attempts for the first grid block fail.
    unit.WithState ([] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_BLOCK_INFO] = 2; });
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).ids.size() == 6; }));
    EXPECT_EQ (Published (*thread).ids, (std::vector<int32_t> { 0, 37, 46, 2, 199, 201 }));
}

TEST_F (PollingJobOverSerial, ThreePlacedBlocksGiveSixRecords)
{
    PollsThreeBlocksIntoSixRecords (*this);
}

TEST_F (PollingJobOverSerial, UnpluggingTheUnitEndsThePollingAndClearsWhatItPublished)
{
    thread->m_requestTimeoutMs = 300;
    SetPeriods (20, 20);
    PlaceThreeBlocks (unit);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).ids.size() == 6; }));

    pty->Unplug();
    ASSERT_TRUE (Eventually ([&] { return ! thread->isThreadRunning(); }, 10000));
    const auto s = Published (*thread);
    EXPECT_FALSE (s.valid);
    EXPECT_TRUE (s.ids.empty());
}
