// The songs window: an idle tick with the window shown against one with it
// hidden (target: shown at most 1.1 times hidden, "shown_over_hidden", with
// no allocation, "allocations_per_tick" 0), and exporting every song on the
// pseudo-terminal against a bare replay of its 2432 reads on the same
// terminal (target: "job_to_replay" at most 1.5). One run, as ratios.
#include "sim/LoopbackUnit.h"
#include "sim/PtyUnit.h"
#include "sim/SimulatedUnit.h"
#include "songs/SongSetListDlg.h"

#include "BenchSupport.h"
#include "ReplayBenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
/** The unit on the loopback port and a songs window that has read everything. */
struct SongsWorld
{
    // Brings the window to a settled state, so that the idle ticks measured later find no replies
    // left to wait for. The port name used to connect is the one the endpoint below was built
    // with; the two must stay equal.
    SongsWorld()
    {
        tk7bench::EnsureFramework();
        transport.RefreshDeviceLists (false, false);
        transport.ConnectByNames ("TK7 Bench Songs", "TK7 Bench Songs", false);
        config.RecomputeTimings();
        managers = tk7bench::MakeIdentifiedManagers (transport, effects, config, skin);
        auto* dm = managers.deviceManager.get();
        SongSetListDlg::SERVICES services;
        services.comm.transport = &transport;
        services.comm.configuration = &config;
        services.comm.deviceManager = dm;
        // The window reads the time from this member rather than from a real clock, so how long a
        // tick takes on the machine cannot make a refresh fall due.
        services.clock = [this] { return now; };
        window = std::make_unique<SongSetListDlg> (services);
        window->codec.m_modelId = tk7sim::unitModel;
        window->setVisible (true);
        window->m_songsTable->selectRow (3);
        // Four rounds, each 600 ms later on the window's clock, take it from 100000 to 102400.
        // Each round lets the window send its requests, then handles replies until none are
        // outstanding, waiting up to 15 s.
        for (int i = 0; i < 4; ++i)
        {
            now += 600;
            window->Update (now, 0);
            tk7sim::Eventually ([&] {
                window->ProcessReplies();
                return window->outstandingRequests.isEmpty();
            }, 15000);
        }
    }

    /** Ticks within the refresh period: the window has nothing to ask for. */
    double IdleTicks (int count)
    {
        const auto start = std::chrono::steady_clock::now();
        // The times passed run from now + 1 to now + 100 and then start again, while now itself
        // stays put. However large the count, no tick is more than 100 ms past the last round of
        // the constructor.
        for (int i = 0; i < count; ++i)
            window->Update (now + 1 + (juce::uint32) (i % 100), 0);
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // Declaration order matters here: the endpoint holds on to the unit, and the managers are
    // built from the four members before them. The window comes last so that it is destroyed
    // first, while the transport, configuration and clock it was given still exist.
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Bench Songs" };
    MidiProcessing transport;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    TK7SkinManager skin;
    tk7bench::IdentifiedManagers managers;
    juce::uint32 now = 100000;
    std::unique_ptr<SongSetListDlg> window;
};
} // namespace

static void BM_SongsIdleTick (benchmark::State& state)
{
    SongsWorld world;
    constexpr int ticks = 200000;
    double shown = 0, hidden = 0;
    int64_t counted = 0;
    // The first pass is thrown away, so that one-time costs do not land on the hidden side, which
    // is timed first.
    world.IdleTicks (ticks); // warm
    for (auto _ : state)
    {
        world.window->setVisible (false);
        hidden += world.IdleTicks (ticks);
        world.window->setVisible (true);
        // Reset while counting is off and switched on only around the shown ticks, so allocations
        // made by setVisible or by the hidden ticks are left out.
        tk7bench::allocations = 0;
        tk7bench::countAllocations = true;
        shown += world.IdleTicks (ticks);
        tk7bench::countAllocations = false;
        counted += tk7bench::allocations.load();
    }
    state.counters["shown_over_hidden"] = hidden > 0 ? shown / hidden : 0.0; // target: at most 1.1
    // Five iterations of 200000 ticks make 1000000, so even a single allocation in the whole run
    // shows as 0.000001 rather than 0.
    state.counters["allocations_per_tick"] = (double) counted / ((double) ticks * (double) state.iterations());
}
BENCHMARK (BM_SongsIdleTick)->Iterations (5)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_SongsExportPseudoTerminal (benchmark::State& state)
{
    tk7bench::EnsureFramework();
    const auto link = juce::File::createTempFile ("tk7-bench-songs");
    ::setenv ("TK7_EXTRA_SERIAL_PORTS", link.getFullPathName().toRawUTF8(), 1);
    tk7sim::SimulatedUnit unit;
    tk7sim::PtyUnit endpoint (unit, link.getFullPathName());
    {
        // The inner scope ends the transport before the terminal endpoint and the unit it talks to
        // are destroyed.
        MidiProcessing transport;
        TK7GlobalConfiguration config;
        transport.RefreshDeviceLists (true, false);
        if (! transport.ConnectByNames (link.getFullPathName(), link.getFullPathName(), false))
            state.SkipWithError ("cannot connect");
        else
        {
            DeviceThreadContext context;
            context.transport = &transport;
            context.configuration = &config;
            DEVICE_INFO identity;
            identity.modelId = tk7sim::unitModel;
            identity.firmwareMajor = 12;
            double jobS = 0, replayS = 0;
            for (auto _ : state)
            {
                // The unit's record also holds what it received while connecting and from earlier
                // replays, so the job's own messages are those after this count.
                const auto before = unit.ReceivedMessages().size();
                SongSetListThread job (context, identity);
                job.job = SONG_JOB_EXPORT_SONGS;
                const auto start = std::chrono::steady_clock::now();
                job.startThread();
                // Waits without a time limit. The job's results are read only after its thread has
                // ended, so they need no locking here.
                job.waitForThreadToExit (-1);
                jobS += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                if (job.failed || job.songs.size() != (size_t) kSongCount)
                {
                    state.SkipWithError ("the export did not read every song");
                    break;
                }
                // This is a copy, so erasing from it leaves the unit's own record whole. With 10
                // messages received before the job, the first 10 are dropped and the replay sends
                // just what the job sent.
                auto sent = unit.ReceivedMessages();
                sent.erase (sent.begin(), sent.begin() + (long) before);
                state.counters["reads"] = (double) sent.size(); // 2432
                replayS += tk7bench::Replay (transport, sent);
            }
            state.counters["job_s"] = jobS;
            state.counters["replay_s"] = replayS;
            state.counters["job_to_replay"] = replayS > 0 ? jobS / replayS : 0.0; // target: at most 1.5
        }
    }
    ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
}
BENCHMARK (BM_SongsExportPseudoTerminal)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
