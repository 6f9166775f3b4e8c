#pragma once
// What the benchmarks that build components share.
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/Z7ComponentComm.h"
#include "grid/GridServices.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/LayoutManager.h"
#include "model/LayoutManagerTK7.h"
#include "panels/PanelServices.h"
#include "sim/SimulatedUnit.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/MessageLoop.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tk7bench
{
/** The mean milliseconds of `times` runs of the work: for the one-run benchmarks that report ratios. */
template <typename Work>
double MillisecondsOf (int times, Work&& work)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < times; ++i)
        work();
    return (juce::Time::getMillisecondCounterHiRes() - start) / times;
}

/** The process's count of operator new calls, kept only while countAllocations is set. */
extern std::atomic<bool> countAllocations;
extern std::atomic<int64_t> allocations;

/** A device manager that takes the unit as an identified TK7 on firmware 12,
    and the control manager over it: what the panel benchmarks build on. */
struct IdentifiedManagers
{
    std::unique_ptr<TK7DeviceManager> deviceManager;
    std::unique_ptr<TK7ControlManager> controlManager;
};
inline IdentifiedManagers MakeIdentifiedManagers (MidiProcessing& transport, TK7EffectManager& effects,
                                                  TK7GlobalConfiguration& config, TK7SkinManager& skin)
{
    IdentifiedManagers m;
    OstraDeviceContext dc;
    dc.effectManager = &effects;
    dc.configuration = &config;
    dc.transport = &transport;
    m.deviceManager = std::make_unique<TK7DeviceManager> (dc);
    m.deviceManager->identified = m.deviceManager->sysInfoValid = true;
    m.deviceManager->deviceInfo.modelId = 17;
    m.deviceManager->deviceInfo.firmwareMajor = 12;
    CONTROL_MANAGER_CONTEXT cc;
    cc.skinManager = &skin;
    cc.effectManager = &effects;
    cc.configuration = &config;
    cc.deviceManager = m.deviceManager.get();
    m.controlManager = std::make_unique<TK7ControlManager> (cc);
    return m;
}

/** The editor's shipped skin and, with `layouts`, its startup and page layouts. */
inline void LoadShippedSkin (TK7SkinManager& skin, TK7EffectLayoutManager* layouts = nullptr)
{
    if (auto archive = ResourceArchive::OpenEditorArchive())
    {
        ResourceArchive::LoadSkin (&skin, *archive);
        if (layouts != nullptr)
            LoadStartupLayouts (*layouts, *archive);
    }
    if (layouts != nullptr)
        LoadPageLayouts (&skin, layouts);
}

/** A device manager with no transport over the effects and configuration,
    and the control manager over it with its generic controls: what the
    benchmarks that need no unit build on. */
struct OfflineManagers
{
    std::unique_ptr<TK7DeviceManager> device;
    std::unique_ptr<TK7ControlManager> controls;
};
inline OfflineManagers MakeOfflineManagers (TK7SkinManager& skin, TK7EffectManager& effects, OstraGlobalConfiguration& config,
                                            TK7EffectLayoutManager& layouts, const std::function<void (TK7DeviceManager&)>& prepare = {})
{
    OfflineManagers m;
    OstraDeviceContext context;
    context.effectManager = &effects;
    context.configuration = &config;
    m.device = std::make_unique<TK7DeviceManager> (context);
    if (prepare)
        prepare (*m.device);
    CONTROL_MANAGER_CONTEXT services { &skin, &effects, &layouts, &config, m.device.get(), nullptr };
    m.controls = std::make_unique<TK7ControlManager> (services);
    m.controls->LoadGenericControls (&skin);
    return m;
}

/** Starts the framework once for the whole run and never shuts it down: the
    skins, depots and panels the benchmarks keep outlive main, and the
    framework's own statics may already be gone when a static initialiser
    would shut it down at exit. */
inline void EnsureFramework()
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
}

/** The one folder of the run's temporary files, made at first use and removed
    with everything in it when the process ends. */
inline const juce::File& RunTempFolder()
{
    struct Folder
    {
        Folder()
        {
            dir = juce::File::createTempFile ("tk7bench");
            dir.createDirectory();
            path = dir.getFullPathName().toStdString();
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }
        juce::File dir;
        std::string path; // what the removal needs, independent of the framework at exit
    };
    static Folder folder;
    return folder.dir;
}

/** A path in the run's temporary folder that does not exist yet. */
inline juce::File TempPath (const juce::String& prefix, const juce::String& suffix = {})
{
    return RunTempFolder().getNonexistentChildFile (prefix, suffix, false);
}

/** The simulated unit behind an endpoint named `port` (a loopback port, or a
    pseudo-terminal when `serialPorts`), the transport connected to it, the
    shipped skin, the identified managers and the panel services over them:
    what the panel and editor benchmarks build on. */
template <typename Endpoint>
struct UnitBench
{
    UnitBench (const juce::String& port, bool serialPorts) : endpoint (unit, port)
    {
        EnsureFramework();
        if (auto zip = ResourceArchive::OpenEditorArchive())
            ResourceArchive::LoadSkin (&skin, *zip);
        transport.RefreshDeviceLists (serialPorts, false);
        connected = transport.ConnectByNames (port, port, false);
        auto managers = MakeIdentifiedManagers (transport, effects, config, skin);
        dm = std::move (managers.deviceManager);
        controls = std::move (managers.controlManager);
        services.comm = { &transport, &effects, &config, dm.get() };
        services.skin = &skin;
        services.controlManager = controls.get();
    }

    /** Waits, five seconds at most, until the unit has answered every request. */
    bool Settle()
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        while (transport.GetOutstandingRequestCount() != 0)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::yield();
        }
        return true;
    }

    /** Whether the transport reached the unit; else the benchmark is skipped with why. */
    bool Connected (benchmark::State& state)
    {
        if (! connected)
            state.SkipWithError ("cannot connect");
        return connected;
    }

    /** The iterations of a request pass: `pass` sends it, the unit answers
        untimed, `take` takes the replies. Counts the requests of all passes as
        "requests" and keeps the most one pass sent in `most`. */
    template <typename Pass, typename Take>
    void TimePasses (benchmark::State& state, Pass&& pass, Take&& take, int& most)
    {
        int64_t requests = 0;
        for (auto _ : state)
        {
            const int before = transport.GetOutstandingRequestCount();
            pass();
            state.PauseTiming();
            const int sent = transport.GetOutstandingRequestCount() - before;
            Settle();
            state.ResumeTiming();
            take(); // the hooks store and show what came back
            requests += juce::jmax (0, sent);
            most = juce::jmax (most, sent);
        }
        state.counters["requests"] = benchmark::Counter ((double) requests, benchmark::Counter::kIsIterationInvariantRate);
    }

    /** The baseline of a pass: `count` bare integer reads of `effectId`'s
        parameters `paramOf (i)`, sent and taken by the request mix-in. */
    template <typename ParamOf>
    void TimeBareReads (benchmark::State& state, uint16_t effectId, int count, ParamOf&& paramOf)
    {
        Z7ComponentComm comm (services.comm);
        comm.codec.m_modelId = 17;
        for (auto _ : state)
        {
            for (int i = 0; i < count; ++i)
                comm.RequestParamIndex (effectId, paramOf (i));
            state.PauseTiming();
            Settle();
            state.ResumeTiming();
            comm.ProcessReplies();
        }
        state.counters["requests"] = benchmark::Counter ((double) count);
    }

    tk7sim::SimulatedUnit unit;
    Endpoint endpoint;
    MidiProcessing transport;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    TK7SkinManager skin;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<TK7ControlManager> controls;
    PANEL_SERVICES services;
    bool connected = false;
};

/** Delivers what is queued in the message loop (tests/support/MessageLoop.h),
    within a minute at most; nothing without a message manager. */
inline void DrainMessageLoop()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        tk7test::DeliverPostedMessages (60000);
}

/** A grid host that takes every command and offers no menus. */
struct NoGridHost : GridHost
{
    bool PerformCommand (int) override { return true; }
    void InsertBlock (uint16_t) override {}
    std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu (juce::PopupMenu*) override { return {}; }
    std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu() override { return {}; }
};
} // namespace tk7bench
