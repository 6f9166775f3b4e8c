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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

// Both idle figures are taken over windows of this length: the bare window
// alone swings by half a percent of a core from one five-second window to the
// next.
constexpr int kIdleWindowMs = 15000;
// Each run takes this many consecutive windows in both processes, paired in
// time; the framework's floor moves by a quarter of a point between two
// processes over the same seconds, so one pair alone says little of the
// editor's own share, and the median pair says more.
constexpr int kIdleWindows = 3;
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

/** The processor time of this process's threads other than the message
    thread and the framework's timer thread: the editor's own threads, whose
    time the framework's floor does not blur. */
double OwnThreadsCpuSeconds()
{
    double total = 0.0;
    const auto self = juce::String ((int) ::getpid());
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                            juce::File::findDirectories))
    {
        const auto task = entry.getFile();
        if (task.getFileName() == self || task.getChildFile ("comm").loadFileAsString().trim() == "JUCE Timer")
            continue;
        // The first field is the time run on a processor, in nanoseconds.
        total += task.getChildFile ("schedstat").loadFileAsString().getLargeIntValue() / 1e9;
    }
    return total;
}

double Median (std::vector<double> v)
{
    if (v.empty())
        return -1.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

/** The process's share of one core over consecutive idle windows of the
    framework's own loop, after a settling time. `measured` runs at the last
    window's end; the loop stops `lingerMs` later. */
struct IdleWindow : juce::Timer
{
    std::vector<double> shares, ownThreadShares;
    int lingerMs = 0;
    std::function<void()> measured;

    void Run (int settleMs)
    {
        startTimer (juce::jmax (1, settleMs));
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (lingering)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }
        if (measuring)
        {
            const double seconds = (now - start) / 1000.0;
            shares.push_back ((ProcessCpuSeconds() - cpu) / seconds);
            ownThreadShares.push_back ((OwnThreadsCpuSeconds() - ownCpu) / seconds);
        }
        if ((int) shares.size() < kIdleWindows)
        {
            measuring = true;
            cpu = ProcessCpuSeconds();
            ownCpu = OwnThreadsCpuSeconds();
            start = juce::Time::getMillisecondCounterHiRes();
            startTimer (kIdleWindowMs);
            return;
        }
        if (measured)
            measured();
        lingering = true;
        if (lingerMs > 0)
            startTimer (lingerMs);
        else
            timerCallback();
    }

private:
    double cpu = 0.0, ownCpu = 0.0, start = 0.0;
    bool measuring = false, lingering = false;
};

/** The bare window's share in each of its windows, as its process reports
    them; empty when it reported none. */
std::vector<double> ReadBareShares (juce::ChildProcess& child)
{
    std::vector<double> shares;
    const auto output = child.readAllProcessOutput();
    if (! output.contains ("window_percents="))
        return shares;
    for (const auto& value : juce::StringArray::fromTokens (
             output.fromFirstOccurrenceOf ("window_percents=", false, false).upToFirstOccurrenceOf ("\n", false, false),
             ",", ""))
        shares.push_back (value.getDoubleValue());
    return shares;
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
    std::vector<double> editor;
    for (const auto share : window.shares)
        editor.push_back (share * 100.0);
    state.counters["cpu_percent_of_one_core"] = Median (editor);
    std::vector<double> ownThreads;
    for (const auto share : window.ownThreadShares)
        ownThreads.push_back (share * 100.0);
    // The editor's own threads (the link, the poller, the port lists) measured
    // directly; the message thread's own work is in own_share alone.
    state.counters["own_threads"] = Median (ownThreads);
    const auto bareShares = bareStarted ? ReadBareShares (bare) : std::vector<double> {};
    if (bareShares.size() == editor.size())
    {
        std::vector<double> own;
        for (size_t k = 0; k < editor.size(); ++k)
            own.push_back (editor[k] - bareShares[k]);
        state.counters["bare_window_same_time"] = Median (bareShares);
        state.counters["own_share"] = Median (own); // target: at most 0.5 in every run
        state.counters["own_share_min"] = *std::min_element (own.begin(), own.end());
        state.counters["own_share_max"] = *std::max_element (own.begin(), own.end());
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
        share = Median (ReadBareShares (child));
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

namespace
{
/** A bare framework window of the main window's size with the tooltip window
    and an empty timer at the heartbeat's period: the floor of an editor window. */
struct BareWindow
{
    BareWindow()
    {
        window.setSize (1280, 932);
        window.setVisible (true);
        heartbeat.startTimer (MainAppWindow::heartbeatMs);
    }
    juce::DocumentWindow window { "TK7-Raze", juce::Colours::black, juce::DocumentWindow::allButtons };
    juce::TooltipWindow tooltips { nullptr, 1250 };
    struct Empty : juce::Timer
    {
        void timerCallback() override {}
    } heartbeat;
};
} // namespace

int RunIdleWindowBaseline()
{
    Environment();
    BareWindow bare;
    IdleWindow phases;
    phases.lingerMs = kBareWindowLingerMs;
    phases.measured = [&phases] {
        juce::StringArray values;
        for (const auto share : phases.shares)
            values.add (juce::String (share * 100.0, 3));
        std::printf ("window_percents=%s\n", values.joinIntoString (",").toRawUTF8());
        std::fflush (stdout);
    };
    phases.Run (kIdleSettleMs);
    return 0;
}

//==============================================================================
// A fresh process to the first complete paint of its window: the editor against
// a bare framework window, both children of this program started the same way,
// in interleaved pairs so that both see the same machine. Each child times
// itself from the parent's clock reading just before it was started.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
int64_t MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/** A see-through layer over a whole window that hears the first paint
    covering all of it; the picture reaches the screen once that paint has
    returned, so `painted` runs from the message loop after it. */
struct FirstPaintProbe : juce::Component
{
    FirstPaintProbe() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        if (seen || ! g.getClipBounds().contains (getLocalBounds()))
            return;
        seen = true;
        juce::MessageManager::callAsync (painted);
    }

    bool seen = false;
    std::function<void()> painted;
};

/** What a start-up child reports: milliseconds since it was started until its
    window was asked to show and until its first complete paint, and the
    processor time it had used by then. */
struct StartupFigures
{
    double shownMs = -1.0, paintMs = -1.0, cpuMs = -1.0;
};

StartupFigures RunStartupChild (const char* kind)
{
    StartupFigures f;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { self.getFullPathName(), "--startup-probe", kind, juce::String (MonotonicNs()) }))
        return f;
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (30000);
    auto value = [&output] (const char* key) {
        return output.contains (key) ? output.fromFirstOccurrenceOf (key, false, false).getDoubleValue() : -1.0;
    };
    f.shownMs = value ("shown_ms=");
    f.paintMs = value ("first_paint_ms=");
    f.cpuMs = value ("cpu_ms=");
    return f;
}

constexpr int kStartupPairs = 10;

void BM_StartupAgainstBareWindow (benchmark::State& state)
{
    if (! HaveDisplay())
    {
        state.SkipWithError ("needs a display");
        return;
    }
    // One of each first: the program's pages come from the disk once.
    RunStartupChild ("bare");
    RunStartupChild ("editor");

    std::vector<double> paintRatios, cpuRatios, editorPaint, barePaint, editorShown, bareShown;
    for (auto _ : state)
        for (int pair = 0; pair < kStartupPairs; ++pair)
        {
            // Which one goes first alternates, so a drift of the machine's load falls on both.
            StartupFigures bare, editor;
            if (pair % 2 == 0)
            {
                bare = RunStartupChild ("bare");
                editor = RunStartupChild ("editor");
            }
            else
            {
                editor = RunStartupChild ("editor");
                bare = RunStartupChild ("bare");
            }
            if (bare.paintMs <= 0.0 || editor.paintMs <= 0.0)
            {
                state.SkipWithError ("a start-up child did not paint");
                return;
            }
            paintRatios.push_back (editor.paintMs / bare.paintMs);
            cpuRatios.push_back (editor.cpuMs / bare.cpuMs);
            editorPaint.push_back (editor.paintMs);
            barePaint.push_back (bare.paintMs);
            editorShown.push_back (editor.shownMs);
            bareShown.push_back (bare.shownMs);
        }
    state.counters["first_paint_over_bare"] = Median (paintRatios); // target: at most 2 in every run
    state.counters["first_paint_over_bare_max"] = *std::max_element (paintRatios.begin(), paintRatios.end());
    state.counters["first_paint_over_bare_min"] = *std::min_element (paintRatios.begin(), paintRatios.end());
    // The same pairs by processor time to the paint, which a loaded machine's waits do not stretch.
    state.counters["cpu_over_bare"] = Median (cpuRatios);
    state.counters["first_paint_ms"] = Median (editorPaint);
    state.counters["bare_first_paint_ms"] = Median (barePaint);
    state.counters["shown_ms"] = Median (editorShown);
    state.counters["bare_shown_ms"] = Median (bareShown);
}
BENCHMARK (BM_StartupAgainstBareWindow)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace

int RunStartupProbe (const char* kind, const char* startedNs)
{
    const auto started = (int64_t) std::strtoll (startedNs, nullptr, 10);
    auto sinceStart = [started] { return (double) (MonotonicNs() - started) / 1e6; };
    Environment();
    const bool editor = std::strcmp (kind, "editor") == 0;
    if (editor)
        WriteSettings ("<< none >>");

    std::unique_ptr<TK7RazeApplication> app;
    std::unique_ptr<BareWindow> bare;
    juce::Component* window = nullptr;
    if (editor)
    {
        app = StartApplication();
        window = app != nullptr ? app->m_mainWindow.get() : nullptr;
    }
    else
    {
        bare = std::make_unique<BareWindow>();
        window = &bare->window;
    }
    if (window == nullptr)
        return 1;
    const double shownMs = sinceStart();

    StartupFigures figures;
    FirstPaintProbe probe;
    probe.painted = [&] {
        figures.paintMs = sinceStart();
        figures.cpuMs = ProcessCpuSeconds() * 1000.0;
    };
    window->addAndMakeVisible (probe);
    probe.setBounds (window->getLocalBounds());
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (figures.paintMs < 0.0 && (int) (juce::Time::getMillisecondCounter() - end) < 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    window->removeChildComponent (&probe);

    std::printf ("shown_ms=%.3f first_paint_ms=%.3f cpu_ms=%.3f\n", shownMs, figures.paintMs, figures.cpuMs);
    std::fflush (stdout);
    StopApplication (app);
    return figures.paintMs < 0.0 ? 1 : 0;
}
