// A full read of every parameter definition, value name and factory and
// legacy cab name (job 2) from the simulated unit on its loopback port. The
// unit takes a set time for every answer (0 or 1 ms), measured where it
// answers, so the editor's own share of the total is what remains: building,
// queuing, matching and parsing requests and storing what they carry.
#include "device/Jobs.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "sim/LoopbackUnit.h"

#include "CpuTime.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using tk7bench::CpuNs;

struct Framework
{
    Framework() { juce::MessageManager::getInstance(); }
};

/** A unit that takes `answerUs` for every generic answer and counts the time
    it spent, on the wall and on the CPU of the thread it answers on. */
class TimedUnit : public tk7sim::SimulatedUnit
{
public:
    int answerUs = 0;
    std::atomic<int64_t> spentNs { 0 };
    std::atomic<int64_t> cpuNs { 0 };
    std::atomic<int> answers { 0 };

protected:
    bool AnswerGeneric (const tk7sim::Generic& q, tk7sim::Generic& r) override
    {
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = CpuNs (CLOCK_THREAD_CPUTIME_ID);
        const bool answered = SimulatedUnit::AnswerGeneric (q, r);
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
        ++answers;
        return answered;
    }
};
} // namespace

static void BM_FullDefinitionsRead (benchmark::State& state)
{
    static Framework framework;
    TimedUnit unit;
    unit.answerUs = (int) state.range (0);
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Bench Jobs");
    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    if (! transport.ConnectByNames ("TK7 Bench Jobs", "TK7 Bench Jobs", false))
    {
        state.SkipWithError ("cannot connect");
        return;
    }

    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    TK7DeviceManager manager (OstraDeviceContext {});
    manager.identified = manager.sysInfoValid = true;
    manager.deviceInfo.modelId = tk7sim::unitModel;
    manager.deviceInfo.firmwareMajor = 12;

    DeviceThreadContext context;
    context.transport = &transport;
    context.effectManager = &effects;
    context.deviceManager = &manager;
    context.configuration = &config;

    double totalS = 0, unitS = 0, editorCpuS = 0;
    int requests = 0;
    for (auto _ : state)
    {
        unit.spentNs = 0;
        unit.cpuNs = 0;
        unit.answers = 0;
        TK7DeviceManagerThread thread (context, manager.deviceInfo, {});
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = CpuNs (CLOCK_PROCESS_CPUTIME_ID);
        thread.StartJob (DEVICE_JOB_PARAM_INFO_ALL, 0);
        thread.waitForThreadToExit (-1);
        const auto cpu = CpuNs (CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        totalS += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        editorCpuS += (double) (cpu - unit.cpuNs.load()) * 1e-9;
        if (thread.GetJobResult() != JOB_RESULT_DONE)
        {
            state.SkipWithError ("the read did not finish");
            return;
        }
        unitS += (double) unit.spentNs.load() * 1e-9;
        requests = unit.answers.load();
    }

    const double n = (double) state.iterations();
    state.counters["requests"] = requests;
    state.counters["total_s"] = totalS / n;
    state.counters["unit_s"] = unitS / n;
    state.counters["editor_us_per_request"] = (totalS - unitS) / n / requests * 1e6;
    state.counters["editor_share_pct"] = 100.0 * (totalS - unitS) / totalS;
    // The editor's CPU time (every thread's but the unit's answering) against the run.
    state.counters["editor_cpu_pct"] = 100.0 * editorCpuS / totalS;
}
BENCHMARK (BM_FullDefinitionsRead)->Arg (0)->Arg (1000)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
