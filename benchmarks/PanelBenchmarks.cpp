// The panels' own time per tick against the simulated unit on a
// pseudo-terminal: the tuner asking for all six readings and taking their
// replies, and the scene manager's polling update of eight rows. The wait
// for the unit's answers is not counted.
#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/LayoutManagerTK7.h"
#include "panels/SceneManagerPanel.h"
#include "panels/TunerContent.h"
#include "sim/PtyUnit.h"
#include "sim/SimulatedUnit.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
/** The pseudo-terminal's path, offered to the transport as an extra serial port while the bench lives. */
struct ExtraSerialPort
{
    ExtraSerialPort() { ::setenv ("TK7_EXTRA_SERIAL_PORTS", link.getFullPathName().toRawUTF8(), 1); }
    ~ExtraSerialPort() { ::unsetenv ("TK7_EXTRA_SERIAL_PORTS"); }

    juce::File link = tk7bench::TempPath ("tk7-bench-panels");
};

struct PanelBench : ExtraSerialPort, tk7bench::UnitBench<tk7sim::PtyUnit>
{
    PanelBench() : UnitBench (link.getFullPathName(), true) { controls->LoadGenericControls (&skin); }

    /** A valid status of a preset with amp, cab, drive, delay, reverb and a compressor, its scenes named. */
    void SetPresetStatus()
    {
        const juce::ScopedLock sl (dm->statusLock);
        dm->statusValid = true;
        const uint32_t cells[] = { 58, 62, 118, 70, 66, 46 };
        for (size_t i = 0; i < 6; ++i)
            dm->status.cells[i] = cells[i];
        for (int s = 0; s < 8; ++s)
            std::strncpy ((char*) dm->status.sceneNames[s], "Scene", 31);
    }
};
} // namespace

static void BM_TunerTickOfSixReadings (benchmark::State& state)
{
    PanelBench b;
    if (! b.Connected (state))
        return;
    TunerContent tuner (b.services);
    tuner.Open();
    b.Settle();
    tuner.ProcessReplies();
    int64_t readings = 0;
    for (auto _ : state)
    {
        tuner.Refresh();       // asks again for every reading whose reply is in
        state.PauseTiming();
        b.Settle();            // the unit answers on the terminal
        state.ResumeTiming();
        tuner.ProcessReplies(); // labels, meter region
        readings += 6;
    }
    tuner.Close();
    state.counters["readings"] = benchmark::Counter ((double) readings, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_TunerTickOfSixReadings)->Unit (benchmark::kMicrosecond);

static void BM_SceneManagerPollingUpdate (benchmark::State& state)
{
    PanelBench b;
    if (! b.Connected (state))
        return;
    b.SetPresetStatus();
    SceneManagerPanel panel (b.services);
    juce::uint32 now = 100000;
    panel.SetClock ([&] { return now; });
    for (auto& row : panel.m_rows)
        row->SetClock ([&] { return now; });
    panel.Show (nullptr, 17);
    for (auto _ : state)
    {
        now += 150;             // one poll period: 96 requests go out
        panel.Update (0);
        state.PauseTiming();
        b.Settle();
        state.ResumeTiming();
        panel.Update (0);       // the replies reach the rows
    }
}
BENCHMARK (BM_SceneManagerPollingUpdate)->Unit (benchmark::kMicrosecond);

// Messages per second of the panels' own clock each open panel sends to the
// unit, ticking every 33 ms with every answer in before the next tick, set
// against what the panel's periods allow: the scene manager's eight rows ask
// at most three values per column every 100 ms, the tuner its six readings
// every 33 ms.
static void BM_MessagesPerSecondOfAnOpenPanel (benchmark::State& state)
{
    PanelBench b;
    if (! b.Connected (state))
        return;
    b.SetPresetStatus();
    b.config.RecomputeTimings();
    juce::uint32 now = 100000;
    const bool scenes = state.range (0) == 0;
    SceneManagerPanel panel (b.services);
    TunerContent tuner (b.services);
    panel.SetClock ([&] { return now; });
    for (auto& row : panel.m_rows)
        row->SetClock ([&] { return now; });
    tuner.SetClock ([&] { return now; });
    if (scenes)
        panel.Show (nullptr, 17);
    else
        tuner.Open();
    constexpr int tickMs = 33, ticks = 300; // ten seconds
    double messages = 0.0;
    for (auto _ : state)
    {
        const int before = b.unit.ReceivedCount (0x01);
        for (int i = 0; i < ticks; ++i)
        {
            now += tickMs;
            if (scenes)
                panel.Update (0);
            else
                tuner.Refresh();
            b.Settle();
            if (! scenes)
                tuner.ProcessReplies();
        }
        messages = (double) (b.unit.ReceivedCount (0x01) - before);
    }
    if (! scenes)
        tuner.Close();
    const double seconds = tickMs * ticks / 1000.0;
    state.counters["messages_per_s"] = messages / seconds;
    state.counters["allowed_per_s"] = scenes ? 8 * 4 * 3 * 1000.0 / 100.0 : 6 * 1000.0 / tickMs;
    state.SetLabel (scenes ? "scene manager" : "tuner");
}
BENCHMARK (BM_MessagesPerSecondOfAnOpenPanel)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (1);
