// Job 1 against the simulated unit: what it asks for, when, and what it
// publishes for the main window, in process and over the serial path.
#include "WorkerTestSupport.h"

#include "device/PollingRecords.h"

#include <limits>
#include <vector>

using namespace workertest;

namespace
{
/** A period longer than the millisecond counter has run since the machine
    started, so that after the first pass nothing is due for a long while:
    the first pass must ask at once all the same (a loop that counted its
    first requests from 0 held them back for a period after a boot). */
int LongerThanTheClockHasRun()
{
    const auto ran = (juce::int64) juce::Time::getMillisecondCounter();
    return (int) juce::jlimit<juce::int64> (1000000, std::numeric_limits<int>::max(), ran + 1000000);
}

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
/** The requests of one pass over the three blocks, one a line. */
const juce::String kPassBytes = "f000017411012e00000000000000000000000000003bf7\n"
                                "f0000174110101003a0000000000000000000000002ef7\n"
                                "f0000174110101002500000000000000000000000031f7\n"
                                "f0000174110101002e0000000000000000000000003af7\n"
                                "f0000174110101000200000000000000000000000016f7\n"
                                "f0000174110101004701000000000000000000000052f7\n"
                                "f000017411010100490100000000000000000000005cf7";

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

TEST_F (PollingJob, AStatusTheUnitDidNotGiveStartsNoBlockScanAndKeepsThePublishedRecords)
{
    PlaceThreeBlocks (unit);
    SetPeriods (200, 1000000);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).ids.size() == 6; }));
    const int blockReads = Requests (GENERIC_GET_BLOCK_INFO);

    // The zeroed status differs from the one published before, which would
    // start a scan of no grid cells at all.
    unit.WithState ([] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_STATUS] = 10; });
    ASSERT_TRUE (Eventually ([&] { return ! Published (*thread).valid; }));
    ASSERT_TRUE (PassesGoBy (*thread));
    EXPECT_EQ (Requests (GENERIC_GET_BLOCK_INFO), blockReads);
    EXPECT_EQ (Published (*thread).ids, kSixRecords);

    // The status back: it differs from the zeroed one, and the blocks are read again.
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).valid; }, 20000));
    ASSERT_TRUE (Eventually ([&] { return Requests (GENERIC_GET_BLOCK_INFO) >= blockReads + 6; }));
    EXPECT_EQ (Published (*thread).ids, kSixRecords);
}

TEST_F (PollingJob, BetweenRequestsTheLoopSleepsUntilTheNextIsDue)
{
    PlaceThreeBlocks (unit);
    SetPeriods (LongerThanTheClockHasRun(), LongerThanTheClockHasRun());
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
    unit.WithState ([] (tk7sim::UnitState& s) { s.failNextFor[{ GENERIC_GET_BLOCK_INFO, 58 }] = 2; });
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return Published (*thread).ids.size() == 6; }));
    EXPECT_EQ (Published (*thread).ids, (std::vector<int32_t> { 0, 37, 46, 2, 199, 201 }));
}

TEST_F (PollingJob, APassAsksForTheStatusThenEachBlockInOrderAndRetriesAFailedReadAfterThem)
{
    // One pass only: after the first, nothing is due for a long while.
    SetPeriods (LongerThanTheClockHasRun(), LongerThanTheClockHasRun());
    PlaceThreeBlocks (unit);
    unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; });

    using Request = std::pair<uint32_t, uint32_t>; // sub-function, effect id
    const Request status { GENERIC_GET_STATUS, 0 };
    auto blockRead = [] (uint32_t id) { return Request { GENERIC_GET_BLOCK_INFO, id }; };
    const std::vector<Request> pass { status,        blockRead (58),  blockRead (37), blockRead (46),
                                      blockRead (2), blockRead (199), blockRead (201) };
    auto passThen = [&] (std::vector<Request> more) {
        auto all = pass;
        all.insert (all.end(), more.begin(), more.end());
        return all;
    };
    struct Case
    {
        int failures; // of the first grid block's read
        std::vector<Request> requests;
        std::vector<int32_t> published;
    };
    // A failed read is asked for again once the pass's other reads are done.
    const Case cases[] = {
        { 0, pass, kSixRecords },
        { 1, passThen ({ blockRead (58) }), kSixRecords },
        { 2, passThen ({ blockRead (58) }), { 0, 37, 46, 2, 199, 201 } },
    };

    for (const auto& c : cases)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.genericLog.clear();
            s.failNextFor[{ GENERIC_GET_BLOCK_INFO, 58 }] = c.failures;
        });
        DeviceThreadContext context;
        context.transport = transport.get();
        context.configuration = &config;
        TK7DeviceManagerThread t (context, UnitIdentity(), {});
        ASSERT_TRUE (t.StartJob (DEVICE_JOB_POLLING, 0));
        ASSERT_TRUE (Eventually ([&] { return Published (t).ids.size() == 6; })) << c.failures;
        EXPECT_EQ (Published (t).ids, c.published) << c.failures;
        ASSERT_TRUE (PassesGoBy (t));
        EXPECT_TRUE (t.StopJob (5000));

        std::vector<Request> seen;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            for (const auto& q : s.genericLog)
            {
                seen.push_back ({ q.subFunction, q.effect });
                EXPECT_EQ (q.parameter, 0u);
                EXPECT_EQ (q.value, 0u);
                EXPECT_TRUE (q.data.empty());
            }
        });
        EXPECT_EQ (seen, c.requests) << c.failures;
        if (c.failures == 0)
        {
            // Byte for byte what a pass has always sent.
            juce::StringArray hex;
            for (const auto& m : unit.ReceivedMessages())
                hex.add (juce::String::toHexString (m.data(), (int) m.size(), 0));
            EXPECT_EQ (hex.joinIntoString ("\n"), kPassBytes);
        }
    }

}

TEST_F (PollingJob, AnExitDuringTheBlockReadsEndsThePassWithNothingLeftQueued)
{
    SetPeriods (LongerThanTheClockHasRun(), LongerThanTheClockHasRun());
    PlaceThreeBlocks (unit);
    // The second block read goes unanswered, so the four reads behind it wait
    // in the transport's queue; a time-out long enough to see them there.
    thread->m_requestTimeoutMs = 2000;
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.afterGeneric = [&s] (const tk7sim::Generic& q) {
            if (q.subFunction == GENERIC_GET_BLOCK_INFO && q.effect == 58)
                s.silentNext[GENERIC_GET_BLOCK_INFO] = 1;
        };
    });
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_POLLING, 0));
    ASSERT_TRUE (Eventually ([&] { return transport->GetOutstandingRequestCount() == 5; }));
    ASSERT_EQ (Requests (GENERIC_GET_BLOCK_INFO), 2);

    EXPECT_TRUE (thread->StopJob (10000));
    EXPECT_EQ (transport->GetOutstandingRequestCount(), 0);
    EXPECT_EQ (Requests (GENERIC_GET_BLOCK_INFO), 2); // nothing behind the one in flight went out
    EXPECT_TRUE (Published (*thread).ids.empty());
    unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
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
