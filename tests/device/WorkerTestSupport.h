#pragma once
// A worker thread talking to the simulated unit through the real transport,
// either on the in-process loopback port or over a pseudo-terminal.
#include "device/DeviceManagerThread.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "sim/LoopbackUnit.h"
#include "sim/PtyUnit.h"
#include "sim/Waiting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace workertest
{
using tk7sim::Eventually;

inline DEVICE_INFO UnitIdentity()
{
    DEVICE_INFO info;
    info.modelId = tk7sim::unitModel;
    info.firmwareMajor = 12;
    return info;
}

/** Sets a job's body for the life of the object. */
struct ScopedJob
{
    ScopedJob (int32_t job, DeviceManagerThread::JobFunction body) : number (job)
    {
        EXPECT_TRUE (DeviceManagerThread::RegisterJob (job, body));
    }
    ~ScopedJob() { DeviceManagerThread::RegisterJob (number, nullptr); }
    int32_t number;
};

/** What a polling thread has published, copied under its hand-over lock. */
struct Snapshot
{
    bool valid = false;
    DEVICE_STATUS status {};
    std::vector<int32_t> ids;
};

inline Snapshot Published (DeviceManagerThread& t)
{
    Snapshot s;
    const juce::ScopedLock hl (t.m_handOverLock);
    s.valid = t.m_publishedStatusValid;
    s.status = t.m_publishedStatus;
    for (auto& b : t.m_publishedBlocks)
        s.ids.push_back (b.effectId);
    return s;
}

inline bool IsZero (const DEVICE_STATUS& s)
{
    const DEVICE_STATUS zero {};
    return std::memcmp (&s, &zero, sizeof (s)) == 0;
}

/** Waits (with a limit) for the thread's job to end. */
inline bool Ends (DeviceManagerThread& t, int limitMs = 10000)
{
    return t.waitForThreadToExit (limitMs);
}

/** The unit, the transport connected to it and a worker thread of the edited model. */
class WorkerFixture : public ::testing::Test
{
protected:
    /** Connects in-process; the pseudo-terminal fixture overrides this. */
    virtual bool Connect()
    {
        loopback = std::make_unique<tk7sim::LoopbackUnit> (unit, "TK7 Worker Loopback");
        transport = std::make_unique<MidiProcessing>();
        transport->RefreshDeviceLists (false, false);
        return transport->ConnectByNames ("TK7 Worker Loopback", "TK7 Worker Loopback", false);
    }

    void SetUp() override
    {
        ASSERT_TRUE (Connect());
        config.RecomputeTimings();
        DeviceThreadContext context;
        context.transport = transport.get();
        context.configuration = &config;
        thread = std::make_unique<TK7DeviceManagerThread> (context, UnitIdentity(), juce::String());
    }

    void TearDown() override
    {
        if (thread != nullptr)
        {
            EXPECT_TRUE (thread->StopJob (5000));
        }
        thread.reset();
        transport.reset();
        loopback.reset();
    }

    void SetPeriods (int status, int block)
    {
        config.SetTiming (OstraGlobalConfiguration::statusPollPeriod, status);
        config.SetTiming (OstraGlobalConfiguration::blockPollPeriod, block);
    }

    int Requests (uint32_t subFunction) const { return unit.ReceivedGenericCount (subFunction); }

    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::LoopbackUnit> loopback;
    std::unique_ptr<MidiProcessing> transport;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManagerThread> thread;
};

/** The same over the serial path: the unit behind a pseudo-terminal that the
    transport finds through TK7_EXTRA_SERIAL_PORTS. */
class PtyWorkerFixture : public WorkerFixture
{
protected:
    bool Connect() override
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        pty = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        if (! pty->IsOpen())
            return false;
        transport = std::make_unique<MidiProcessing>();
        transport->RefreshDeviceLists (true, false);
        return transport->ConnectByNames (linkPath, linkPath, false);
    }

    void TearDown() override
    {
        WorkerFixture::TearDown();
        pty.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    tk7test::TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("tk7-worker").getFullPathName();
    std::unique_ptr<tk7sim::PtyUnit> pty;
};
} // namespace workertest
