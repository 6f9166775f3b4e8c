// The manager's bank jobs against the simulated unit: a whole-bank read (512
// presets, a 1024-slot user bank) and write. On the loopback port the unit
// takes a set time for every answer (0 or 1 ms), measured where it answers,
// so the editor's share of the run is what remains. On the pseudo-terminal
// the unit answers at once, and each job is set against a bare replay of the
// messages it sent, one after the other through the same transport: the
// ratio is what the thread's own waiting and work add.
#include "device/CabBanks.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "link/PresetDump.h"
#include "manager/TK7KorManageThread.h"
#include "media/MediaConversion.h"
#include "model/EffectManager.h"
#include "sim/LoopbackUnit.h"
#include "sim/PtyUnit.h"
#include "sim/Waiting.h"
#include "CpuTime.h"
#include "ReplayBenchSupport.h"
#include "StreamBenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using tk7bench::CpuNs;

struct Framework
{
    Framework()
    {
        juce::MessageManager::getInstance();
        InstallIrNamConversion();
    }
};

constexpr int kPresets = 512;
constexpr int kUserSlots = 1024;
/** The unit's second and third system values add up to its first scratchpad cab. */
constexpr int kFirstScratchpadCab = 4096;

/** A unit that takes `answerUs` for every message it is sent (generic or
    other) and counts the time it spent, on the wall and on the CPU. The whole
    answer is timed, from reading the message to its last reply built, and
    nothing after: handing the replies to the wire is where the editor's
    receiving begins. It answers on the transport's thread, so that thread's
    CPU clock sees its work and its spinning alone. */
class TimedUnit : public tk7sim::SimulatedUnit
{
public:
    int answerUs = 0;
    std::atomic<int64_t> spentNs { 0 };
    std::atomic<int64_t> cpuNs { 0 };

    std::vector<tk7sim::Bytes> Answer (const uint8_t* m, size_t n) override
    {
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = CpuNs (CLOCK_THREAD_CPUTIME_ID);
        auto replies = SimulatedUnit::Answer (m, n);
        if (answerUs > 0)
        {
            // Spinning keeps the time close to what was asked; a sleep would
            // add the scheduler's wake-up delay to the unit's side.
            const auto until = start + std::chrono::microseconds (answerUs);
            while (std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        spentNs += std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - start).count();
        cpuNs += CpuNs (CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        return replies;
    }
};

/** The unit's device manager and the objects a manager thread borrows. */
struct Bench
{
    explicit Bench (MidiProcessing& t) : transport (t), sender (t), manager (OstraDeviceContext {})
    {
        manager.identified = manager.sysInfoValid = true;
        manager.deviceInfo.modelId = tk7sim::unitModel;
        manager.deviceInfo.firmwareMajor = 12;
        manager.sysInfo.values[0] = 1;
        manager.sysInfo.values[1] = kFirstScratchpadCab - kUserSlots;
        manager.sysInfo.values[2] = kUserSlots;
    }

    /** Runs one job over its items; seconds, or a negative number when an item
        failed. `cpuNs` gets the process's CPU time over the same span: the
        items are made before it starts. */
    double Run (int32_t job, int64_t* cpuNs = nullptr)
    {
        DeviceThreadContext context;
        context.transport = &transport;
        context.streamSender = &sender;
        context.effectManager = &effects;
        context.deviceManager = &manager;
        context.configuration = &config;
        TK7KorManageThread thread (context, manager.deviceInfo);
        thread.SetJobNumber (job);
        AddItems (thread, job);
        const auto cpuStart = CpuNs (CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        thread.Start();
        thread.waitForThreadToExit (-1);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (cpuNs != nullptr)
            *cpuNs = CpuNs (CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        for (int i = 0; i < thread.GetItemCount(); ++i)
            if (! thread.IsItemDone (i))
                return -1.0;
        return seconds;
    }

    static void AddItems (KorManageThread& thread, int32_t job)
    {
        switch (job)
        {
            case MANAGE_JOB_EXPORT_PRESETS:
                for (int p = 0; p < kPresets; ++p)
                    thread.AddLocation (p, p);
                break;
            case MANAGE_JOB_EXPORT_CABS:
                for (int s = 0; s < kUserSlots; ++s)
                    thread.AddLocation (s, CabIdOf (CabBankUser, s));
                break;
            case MANAGE_JOB_WRITE_PRESETS:
                for (int p = 0; p < kPresets; ++p)
                {
                    const auto words = tk7sim::SyntheticPreset (p);
                    juce::MemoryBlock stream;
                    BuildPresetDumpStream (stream, p / 128, p % 128, juce::MemoryBlock (words.data(), words.size() * 2),
                                           tk7sim::unitModel);
                    thread.AddItem (p, p, stream, false, {});
                }
                break;
            case MANAGE_JOB_WRITE_CABS:
                for (int s = 0; s < kUserSlots; ++s)
                {
                    const auto words = tk7sim::SyntheticCab (CabIdOf (CabBankUser, s));
                    thread.AddItem (s, CabIdOf (CabBankUser, s), juce::MemoryBlock (words.data(), words.size() * 4),
                                    false, {});
                }
                break;
            default: break;
        }
    }

    MidiProcessing& transport;
    tk7bench::AckingStreamSender sender;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    TK7DeviceManager manager;
};

using tk7bench::Replay;

void SetUserBank (tk7sim::SimulatedUnit& unit)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.systemInfo[1] = kFirstScratchpadCab - kUserSlots;
        s.systemInfo[2] = kUserSlots;
    });
}
} // namespace

// Jobs 4 and 5 read, 1 and 2 write; the unit answers in 0 or 1000 us.
static void BM_ManagerBankJobLoopback (benchmark::State& state)
{
    static Framework framework;
    TimedUnit unit;
    SetUserBank (unit);
    unit.answerUs = (int) state.range (1);
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Bench Manager");
    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    if (! transport.ConnectByNames ("TK7 Bench Manager", "TK7 Bench Manager", false))
    {
        state.SkipWithError ("cannot connect");
        return;
    }
    Bench bench (transport);
    bench.Run ((int32_t) state.range (0)); // the unit makes up its presets and cabs once

    double totalS = 0, unitS = 0, editorCpuS = 0;
    const auto receivedBefore = unit.ReceivedMessages().size();
    for (auto _ : state)
    {
        unit.spentNs = 0;
        unit.cpuNs = 0;
        int64_t cpu = 0;
        const double seconds = bench.Run ((int32_t) state.range (0), &cpu);
        if (seconds < 0)
        {
            state.SkipWithError ("an item was not done");
            return;
        }
        totalS += seconds;
        unitS += (double) unit.spentNs.load() * 1e-9;
        editorCpuS += (double) (cpu - unit.cpuNs.load()) * 1e-9;
    }
    const double n = (double) state.iterations();
    state.counters["total_s"] = totalS / n;
    state.counters["unit_s"] = unitS / n;
    state.counters["requests"] = (double) (unit.ReceivedMessages().size() - receivedBefore) / n;
    state.counters["editor_share_pct"] = 100.0 * (totalS - unitS) / totalS; // target: below 5 at 1000 us
    // The editor's CPU time (every thread's but the unit's answering) against
    // the run: what a loaded machine's waits do not inflate.
    state.counters["editor_cpu_pct"] = 100.0 * editorCpuS / totalS;
}
BENCHMARK (BM_ManagerBankJobLoopback)
    ->ArgNames ({ "job", "answer_us" })
    ->ArgsProduct ({ { MANAGE_JOB_EXPORT_PRESETS, MANAGE_JOB_EXPORT_CABS, MANAGE_JOB_WRITE_PRESETS, MANAGE_JOB_WRITE_CABS },
                     { 0, 1000 } })
    ->Iterations (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime();

// The same jobs on the pseudo-terminal, and the bare replay of their messages.
static void BM_ManagerBankJobPseudoTerminal (benchmark::State& state)
{
    static Framework framework;
    const auto link = juce::File::createTempFile ("tk7-bench-manager");
    ::setenv ("TK7_EXTRA_SERIAL_PORTS", link.getFullPathName().toRawUTF8(), 1);
    tk7sim::SimulatedUnit unit;
    SetUserBank (unit);
    tk7sim::PtyUnit endpoint (unit, link.getFullPathName());
    {
        MidiProcessing transport;
        transport.RefreshDeviceLists (true, false);
        if (! transport.ConnectByNames (link.getFullPathName(), link.getFullPathName(), false))
            state.SkipWithError ("cannot connect");
        else
        {
            Bench bench (transport);
            bench.Run ((int32_t) state.range (0)); // as above: the replay finds them made up
            double jobS = 0, replayS = 0;
            for (auto _ : state)
            {
                const auto before = unit.ReceivedMessages().size();
                const double seconds = bench.Run ((int32_t) state.range (0));
                if (seconds < 0)
                {
                    state.SkipWithError ("an item was not done");
                    break;
                }
                auto sent = unit.ReceivedMessages();
                sent.erase (sent.begin(), sent.begin() + (long) before);
                jobS += seconds;
                replayS += Replay (transport, sent);
            }
            state.counters["job_s"] = jobS;
            state.counters["replay_s"] = replayS;
            state.counters["job_to_replay"] = jobS / replayS; // target: at most 1.5
        }
    }
    ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
}
BENCHMARK (BM_ManagerBankJobPseudoTerminal)
    ->ArgName ("job")
    ->Arg (MANAGE_JOB_EXPORT_PRESETS)
    ->Arg (MANAGE_JOB_EXPORT_CABS)
    ->Arg (MANAGE_JOB_WRITE_PRESETS)
    ->Arg (MANAGE_JOB_WRITE_CABS)
    ->Iterations (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime();
