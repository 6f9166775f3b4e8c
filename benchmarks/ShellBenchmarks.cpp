// The application shell: start-up to a drawn main window, the cost of one idle
// heartbeat, and the editor's processor time while it idles connected to the
// simulated unit running as a program of its own. These need a display
// (scripts/bench.sh provides a virtual one).
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"

#include "AppBenchSupport.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <sys/resource.h>

// Allocations are counted only while a benchmark asks for it (BenchSupport.h).
std::atomic<bool> tk7bench::countAllocations { false };
std::atomic<int64_t> tk7bench::allocations { 0 };
using tk7bench::allocations;
using tk7bench::countAllocations;

void* operator new (std::size_t size)
{
    if (countAllocations.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// The non-throwing form too (the standard library's temporary buffers take it): memory from
// any new here must come from malloc, since every delete here gives it back to free.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countAllocations.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    return std::malloc (size == 0 ? 1 : size);
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }

namespace
{
using tk7bench::Environment;
using tk7bench::HaveDisplay;
using tk7bench::StartApplication;
using tk7bench::StopApplication;
using tk7bench::WriteSettings;

void BM_StartupToDrawnWindow (benchmark::State& state)
{
    if (! HaveDisplay())
    {
        state.SkipWithError ("needs a display");
        return;
    }
    Environment();
    WriteSettings ("<< none >>");
    for (auto _ : state)
    {
        auto app = StartApplication();
        if (app == nullptr)
        {
            state.SkipWithError ("start-up failed");
            return;
        }
        auto* content = app->m_mainWindow->m_content;
        auto image = content->createComponentSnapshot (content->getLocalBounds());
        benchmark::DoNotOptimize (image);
        state.PauseTiming();
        StopApplication (app);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_StartupToDrawnWindow)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_IdleHeartbeatTick (benchmark::State& state)
{
    if (! HaveDisplay())
    {
        state.SkipWithError ("needs a display");
        return;
    }
    Environment();
    MidiProcessing transport;
    TK7GlobalConfiguration configuration;
    configuration.m_midiInPort = configuration.m_midiOutPort = "<< none >>";
    OstraDeviceContext context;
    context.transport = &transport;
    context.configuration = &configuration;
    TK7DeviceManager manager (context);
    juce::uint32 now = 100000;
    juce::int64 wall = 1700000000000;
    DeviceLockHolder slot;
    MainAppWindow window ("TK7-Raze", nullptr, HeartbeatClocks { [&] { return now; }, [&] { return wall; } });
    window.m_transport = &transport;
    window.m_deviceManager = &manager;
    window.m_configuration = &configuration;
    window.m_deviceLockSlot = &slot;
    auto content = std::make_unique<MainContentComponent> (&window);
    window.SetContent (content.get());

    // Steady state: the first ticks settle the periods and the retry stamp.
    for (int i = 0; i < 3; ++i)
        window.timerCallback();
    allocations = 0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        now += 1; // within the retry interval: an idle tick
        wall += 1;
        countAllocations = true;
        window.timerCallback();
        countAllocations = false;
        ++ticks;
        if ((now & 511) == 0)
            window.m_lastConnectAttempt = now; // keep the port retry out of the idle tick
    }
    state.counters["allocations_per_tick"] = ticks > 0 ? (double) allocations.load() / (double) ticks : 0.0;
    window.SetContent (nullptr);
    content.reset();
}
BENCHMARK (BM_IdleHeartbeatTick)->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true);

// Both idle figures are taken over this window: the bare window alone swings by
// half a percent of a core from one five-second window to the next.
constexpr int kIdleWindowMs = 15000;
// Before its window the bare window settles this long after its start.
constexpr int kIdleSettleMs = 2000;
// The bare window stays up this long after its own window: it starts after the
// application's settling began, so its window ends first, and a window that
// closed over the application's would have the editor repaint what it uncovers
// inside the editor's window.
constexpr int kBareWindowLingerMs = 1500;

double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/** The process's share of one core over one idle window of the framework's
    own loop, after a settling time. `measured` runs at the window's end; the
    loop stops `lingerMs` later. */
struct IdleWindow : juce::Timer
{
    double cpu = 0.0, start = 0.0, share = 0.0;
    int phase = 0, lingerMs = 0;
    std::function<void()> measured;

    void Run (int settleMs)
    {
        startTimer (juce::jmax (1, settleMs));
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    void timerCallback() override
    {
        switch (phase++)
        {
            case 0:
                cpu = ProcessCpuSeconds();
                start = juce::Time::getMillisecondCounterHiRes();
                startTimer (kIdleWindowMs);
                return;
            case 1:
                share = (ProcessCpuSeconds() - cpu) / ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
                if (measured)
                    measured();
                if (lingerMs > 0)
                {
                    startTimer (lingerMs);
                    return;
                }
                break;
            default: break;
        }
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
};

/** The bare window's share as its process reports it, or -1. */
double ReadBareShare (juce::ChildProcess& child)
{
    const auto output = child.readAllProcessOutput();
    return output.contains ("cpu_percent=") ? output.fromFirstOccurrenceOf ("cpu_percent=", false, false).getDoubleValue()
                                            : -1.0;
}

bool StartBareWindow (juce::ChildProcess& child)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    return child.start (juce::StringArray { self.getFullPathName(), "--idle-window-baseline" });
}

void BM_IdleCpuConnected (benchmark::State& state)
{
    if (! HaveDisplay())
    {
        state.SkipWithError ("needs a display");
        return;
    }
    tk7bench::ConnectedApplication connected;
    if (connected.error != nullptr)
    {
        state.SkipWithError (connected.error);
        return;
    }
    // The bare window idles beside the application over the same seconds (it
    // needs a few hundred milliseconds to start), so that both figures see the
    // same machine and their difference is the editor's own share. The
    // application's loop cannot be entered again afterwards, so this is last.
    juce::ChildProcess bare;
    const bool bareStarted = StartBareWindow (bare);
    IdleWindow window;
    for (auto _ : state)
        window.Run (kIdleSettleMs + (bareStarted ? 500 : 0));
    state.counters["cpu_percent_of_one_core"] = window.share * 100.0;
    if (const auto bareShare = bareStarted ? ReadBareShare (bare) : -1.0; bareShare >= 0.0)
    {
        state.counters["bare_window_same_time"] = bareShare;
        state.counters["own_share"] = window.share * 100.0 - bareShare;
    }
}
BENCHMARK (BM_IdleCpuConnected)->Unit (benchmark::kMillisecond)->Iterations (1);
// The floor any editor window stands on: a bare framework window of the main
// window's size with the tooltip window and an empty timer at the heartbeat's
// period, idle in the framework's own loop. The framework gives every window a
// timer at the display's refresh rate (100 Hz when the display reports none, as
// a virtual one does), so this share is not the editor's to lower. It runs in a
// child process, since the loop can be entered once per process.
void BM_IdleCpuFrameworkWindow (benchmark::State& state)
{
    if (! HaveDisplay())
    {
        state.SkipWithError ("needs a display");
        return;
    }
    double share = -1.0;
    for (auto _ : state)
    {
        juce::ChildProcess child;
        if (! StartBareWindow (child))
            break;
        share = ReadBareShare (child);
    }
    if (share < 0.0)
        state.SkipWithError ("the baseline did not run");
    state.counters["cpu_percent_of_one_core"] = share;
}
BENCHMARK (BM_IdleCpuFrameworkWindow)->Unit (benchmark::kMillisecond)->Iterations (1);

} // namespace

//==============================================================================
// The control bar's refresh on a tick where the unit's status has not changed:
// every display update runs and finds nothing to do.
#include "grid/ControlUnitContent.h"
#include "model/EffectManager.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include <cstring>

namespace
{
void BM_ControlBarUnchangedStatus (benchmark::State& state)
{
    Environment();
    SkinManager skin;
    auto zip = ResourceArchive::OpenEditorArchive();
    ResourceArchive::LoadSkin (&skin, *zip);
    TK7GlobalConfiguration configuration;
    TK7EffectManager effects;
    OstraDeviceContext context;
    context.configuration = &configuration;
    context.effectManager = &effects;
    TK7DeviceManager manager (context);
    {
        const juce::ScopedLock sl (manager.statusLock);
        manager.statusValid = true;
        manager.status.presetNumber = 41;
        manager.status.scene = 2;
        manager.status.cpuLoad = 46.3f;
        std::strcpy ((char*) manager.status.presetName, "Brown Sugar Crunch");
        manager.status.cells[5] = 58;
    }
    CONTROL_UNIT_SERVICES services;
    services.skin = &skin;
    ComponentCommContext comm;
    comm.configuration = &configuration;
    comm.effectManager = &effects;
    comm.deviceManager = &manager;
    TK7ControlUnitContent bar (services, comm);
    juce::uint32 now = 100000;
    bar.SetClock ([&] { return now; });
    bar.SetControlsEnabled (true);
    bar.SetConnected (true);
    for (int i = 0; i < 3; ++i)
        bar.UpdateFromDevice();

    allocations = 0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        now += 1;
        countAllocations = true;
        bar.UpdateFromDevice();
        countAllocations = false;
        ++ticks;
    }
    state.counters["allocations_per_tick"] = ticks > 0 ? (double) allocations.load() / (double) ticks : 0.0;
}
} // namespace
BENCHMARK (BM_ControlBarUnchangedStatus)->Unit (benchmark::kMicrosecond);

int RunIdleWindowBaseline()
{
    Environment();
    juce::DocumentWindow window ("TK7-Raze", juce::Colours::black, juce::DocumentWindow::allButtons);
    window.setSize (1280, 932);
    window.setVisible (true);
    juce::TooltipWindow tooltips (nullptr, 1250);
    struct Empty : juce::Timer
    {
        void timerCallback() override {}
    } heartbeat;
    heartbeat.startTimer (MainAppWindow::heartbeatMs);
    IdleWindow phases;
    phases.lingerMs = kBareWindowLingerMs;
    phases.measured = [&phases] {
        std::printf ("cpu_percent=%.3f\n", phases.share * 100.0);
        std::fflush (stdout);
    };
    phases.Run (kIdleSettleMs);
    return 0;
}
