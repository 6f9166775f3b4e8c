// The manager window: opening a mode (512 presets, 1024 user cabs) into a
// painted window against handing the same rows to the list and painting it
// alone, a search over 1024 cells against a bare case-blind substring scan of
// their texts, and the window's tick while Save writes 512 presets to the
// loopback unit against its tick when idle.
#include "BenchSupport.h"
#include "StreamBenchSupport.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "link/PresetDump.h"
#include "manager/KorManageDialog.h"
#include "manager/TK7KorManageThread.h"
#include "sim/LoopbackUnit.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "widgets/OrnScrollableListCtrl.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace
{
using namespace tk7bench;
constexpr uint16_t kPresetNames = 0xFFFF, kUserCabList = 0xFFF3;
constexpr int kPresets = 512, kUserCabs = 1024;

struct WindowBench
{
    WindowBench()
    {
        EnsureFramework();
        auto zip = ResourceArchive::OpenEditorArchive();
        ResourceArchive::LoadSkin (&skin, *zip);
        for (int i = 0; i < kPresets; ++i)
            effects.AddParamValueName (1, kPresetNames, "Preset " + juce::String (i));
        for (int i = 0; i < kUserCabs; ++i)
        {
            effects.AddParamValueName (62, kUserCabList, "Cab " + juce::String (i));
            effects.AddCabinetParamValue (kUserCabList, i % 2);
        }
        config.m_promptManagerLoad = false;
        managers = MakeIdentifiedManagers (transport, effects, config, skin);
        MANAGER_SERVICES services;
        services.skin = &skin;
        services.settings = &config;
        services.deviceManager = managers.deviceManager.get();
        window = std::make_unique<TK7KorManageDialog> (services);
    }

    TK7SkinManager skin;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    MidiProcessing transport;
    IdentifiedManagers managers;
    std::unique_ptr<TK7KorManageDialog> window;
};

WindowBench& Bench()
{
    static auto* bench = new WindowBench();
    return *bench;
}

void Paint (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

/** SetMode to a painted window against SetItems of the same rows and a paint of the list alone. */
void OpenMode (benchmark::State& state, int32_t mode)
{
    auto& b = Bench();
    auto& window = *b.window;
    double modeMs = 0.0, listMs = 0.0;
    OrnScrollableListCtrl bare (0, 0, window.Geometry().deviceListBounds.getWidth(), window.Geometry().deviceListBounds.getHeight());
    for (auto _ : state)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        window.SetMode (nullptr, mode);
        Paint (window);
        modeMs += juce::Time::getMillisecondCounterHiRes() - start;

        juce::Array<SLC_ITEM*> rows;
        for (auto* item : window.GetModeState().items)
            rows.add (item);
        bare.m_minColumnWidth = window.ListLook().cellWidth;
        bare.m_minRowHeight = window.ListLook().cellHeight;
        start = juce::Time::getMillisecondCounterHiRes();
        bare.SetItems (rows);
        Paint (bare);
        listMs += juce::Time::getMillisecondCounterHiRes() - start;
    }
    state.counters["set_mode_ms"] = modeMs / (double) state.iterations();
    state.counters["list_alone_ms"] = listMs / (double) state.iterations();
    state.counters["mode_per_list"] = modeMs / listMs;
}

void BM_SetModePresets (benchmark::State& state) { OpenMode (state, ManagerModePresets); }
void BM_SetModeUserCabs (benchmark::State& state) { OpenMode (state, ManagerModeUserCabs); }

/** SearchSlots over the 1024 cab cells against a case-blind scan of the same texts. */
void BM_SearchSlots (benchmark::State& state)
{
    auto& b = Bench();
    auto& window = *b.window;
    window.SetMode (nullptr, ManagerModeUserCabs);
    auto& list = *window.GetDeviceList();
    juce::StringArray numbers, names;
    for (int i = 0; i < list.GetCellCount(); ++i)
    {
        numbers.add (list.GetCell (i)->m_item.numberText);
        names.add (list.GetCell (i)->m_item.name);
    }
    double searchMs = 0.0, scanMs = 0.0;
    int matches = 0;
    for (auto _ : state)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        window.SearchSlots ("cab 1");
        searchMs += juce::Time::getMillisecondCounterHiRes() - start;
        start = juce::Time::getMillisecondCounterHiRes();
        int found = 0;
        for (int i = 0; i < names.size(); ++i)
            found += (numbers[i].containsIgnoreCase ("cab 1") || names[i].containsIgnoreCase ("cab 1")) ? 1 : 0;
        scanMs += juce::Time::getMillisecondCounterHiRes() - start;
        matches = found;
        benchmark::DoNotOptimize (found);
    }
    state.counters["search_ms"] = searchMs / (double) state.iterations();
    state.counters["scan_ms"] = scanMs / (double) state.iterations();
    state.counters["search_per_scan"] = searchMs / scanMs;
    state.counters["matches"] = matches;
}
/** The window over the loopback unit, its jobs on a thread of the same transport. */
struct JobWindow : TK7KorManageDialog
{
    JobWindow (const MANAGER_SERVICES& services, const DeviceThreadContext& c) : TK7KorManageDialog (services), context (c) {}
    std::unique_ptr<KorManageThread> CreateManageThread (const DEVICE_INFO& identity) override
    {
        return std::make_unique<TK7KorManageThread> (context, identity);
    }
    /** The slot changed and shown with its pending mark, as an edit leaves it. */
    void MarkChanged (int listIndex, const juce::MemoryBlock& data)
    {
        auto* slot = GetModeState().slotStates.GetSlot (listIndex);
        slot->flags = SLOT_CHANGED;
        slot->data = data;
        UpdateCellLook (listIndex, lookPending);
    }
    DeviceThreadContext context;
};

/** The calling thread's own processor time: the unit's threads answering the job on a loaded
    machine do not count against the window's tick. */
double ThreadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** One frame of the open window: its tick and the painting of the window. */
double TickAndPaintMs (KorManageDialog& window)
{
    const auto start = ThreadCpuMs();
    window.timerCallback();
    Paint (window);
    return ThreadCpuMs() - start;
}

/** The window's tick while Save writes all 512 presets against its tick with nothing running;
    each tick is timed (in the message thread's own processor time) with the window's painting,
    as a frame the player sees. The slots show their pending marks when Save starts, as edits
    leave them, and each turns to the saved mark as it is written. */
void BM_TickDuringWriteJob (benchmark::State& state)
{
    EnsureFramework();
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Bench Manager Window");
    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    if (! transport.ConnectByNames ("TK7 Bench Manager Window", "TK7 Bench Manager Window", false))
    {
        state.SkipWithError ("cannot connect");
        return;
    }
    auto& b = Bench();
    tk7bench::AckingStreamSender sender (transport);
    auto managers = MakeIdentifiedManagers (transport, b.effects, b.config, b.skin);
    managers.deviceManager->deviceInfo.modelId = tk7sim::unitModel;
    DeviceThreadContext context;
    context.transport = &transport;
    context.streamSender = &sender;
    context.effectManager = &b.effects;
    context.deviceManager = managers.deviceManager.get();
    context.configuration = &b.config;
    MANAGER_SERVICES services;
    services.skin = &b.skin;
    services.settings = &b.config;
    services.deviceManager = managers.deviceManager.get();
    JobWindow window (services, context);
    window.setSize (KorManageDialog::kDesignWidth, KorManageDialog::kDesignHeight);
    b.config.m_promptManagerSave = false;
    window.SetMode (nullptr, ManagerModePresets);

    std::vector<juce::MemoryBlock> presets;
    for (int p = 0; p < kPresets; ++p)
    {
        const auto words = tk7sim::SyntheticPreset (p);
        presets.emplace_back();
        BuildPresetDumpStream (presets.back(), p / 128, p % 128, juce::MemoryBlock (words.data(), words.size() * 2),
                               tk7sim::unitModel);
    }
    double idleMs = 0.0, jobMs = 0.0, tickOnlyMs = 0.0;
    int64_t idleTicks = 0, jobTicks = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 50; ++i, ++idleTicks)
            idleMs += TickAndPaintMs (window);

        for (int p = 0; p < kPresets; ++p)
            window.MarkChanged (p, presets[(size_t) p]);
        window.SaveChanges();
        if (window.GetThread() == nullptr)
        {
            state.SkipWithError ("no write job started");
            return;
        }
        while (window.GetThread() != nullptr && window.GetThread()->isThreadRunning())
        {
            jobMs += TickAndPaintMs (window);
            ++jobTicks;
            const auto start = ThreadCpuMs();
            window.timerCallback();
            tickOnlyMs += ThreadCpuMs() - start;
            juce::Thread::sleep (KorManageDialog::kTimerPeriodMs / 4);
        }
        window.timerCallback(); // collects the ended job
        if (window.GetThread() != nullptr || window.GetModeState().slotStates.GetSlot (kPresets - 1)->flags != 0)
        {
            state.SkipWithError ("the write job did not complete");
            return;
        }
    }
    state.counters["idle_tick_ms"] = idleMs / (double) idleTicks;
    state.counters["job_tick_ms"] = jobMs / (double) juce::jmax<int64_t> (1, jobTicks);
    state.counters["job_tick_unpainted_ms"] = tickOnlyMs / (double) juce::jmax<int64_t> (1, jobTicks);
    state.counters["job_ticks"] = (double) jobTicks;
    state.counters["job_per_idle"] = (jobMs / (double) juce::jmax<int64_t> (1, jobTicks)) / (idleMs / (double) idleTicks);
}
} // namespace

BENCHMARK (BM_SetModePresets)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_SetModeUserCabs)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_SearchSlots)->Unit (benchmark::kMillisecond)->Iterations (50);
BENCHMARK (BM_TickDuringWriteJob)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
