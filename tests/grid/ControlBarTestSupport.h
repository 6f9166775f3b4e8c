#pragma once
// What the control bar tests share: the bar built from the editor's own skin,
// a host that records the commands and imports it is asked for, a device
// manager of the edited model, and (when asked) the simulated unit on a
// loopback port behind the real transport.
#include "support/DeviceTickHarness.h"
#include "commands/CommandTables.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/ControlUnitContent.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/UnitContent.h"
#include "sim/Waiting.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/RecordingDialogs.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNLedComponent.h"
#include "widgets/ORNMeter.h"
#include "widgets/ORNPaintedButton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace bartest
{
struct RecordingHost : ControlUnitHost
{
    void PerformCommand (int id) override { performed.push_back (id); }
    void ImportFile (const juce::String& path, bool remember) override { imports.emplace_back (path, remember); }
    bool IsCommandEnabled (int id) override { return disabledCommand != id; }
    void ClearCachedMenus() override { ++menuClears; }
    juce::ApplicationCommandManager* GetCommandManager() override { return commandManager; }
    juce::ApplicationCommandManager* commandManager = nullptr;
    const COMMAND_TABLE_ENTRY* GetCommandTable (GridMenuTable which) override
    {
        switch (which)
        {
            case GridMenuTable::sceneMenu: return SceneCommandTable;
            case GridMenuTable::saveMenu: return SaveCommandTable;
            case GridMenuTable::snapshotMenu: return SnapshotCommandTable;
            default: return nullptr;
        }
    }
    bool IsTunerVisible() override { return tuner; }
    CONTROL_UNIT_PANELS GetPanels() override { return panels; }
    bool IsAmpInfoPopupVisible() override { return ampPopup; }
    void SetAmpInfoPopupVisible (bool v) override { ampPopup = v; }
    void SetNameMasking (bool m) override { masking.push_back (m); }
    BundleExportDialogAccess* GetBundleExportDialog() override { return bundleDialog; }

    std::vector<int> performed;
    std::vector<std::pair<juce::String, bool>> imports;
    int disabledCommand = 0;
    int menuClears = 0;
    bool tuner = false;
    bool ampPopup = false;
    CONTROL_UNIT_PANELS panels;
    std::vector<bool> masking;
    BundleExportDialogAccess* bundleDialog = nullptr;
};

/** The bar with a device manager; with `withUnit` the transport talks to the
    simulated unit. The bar's clocks are the test's. */
struct BarFixture
{
    explicit BarFixture (bool withUnit = false)
    {
        auto zip = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");

        OstraDeviceContext dc;
        dc.effectManager = &effects;
        dc.configuration = &config;
        if (withUnit)
        {
            unit.WithState ([] (tk7sim::UnitState& s) { return s.logGeneric = true; });
            transport.RefreshDeviceLists (false, false);
            EXPECT_TRUE (transport.ConnectByNames ("TK7 Bar", "TK7 Bar", false));
            dc.transport = &transport;
        }
        dm = std::make_unique<TK7DeviceManager> (dc);
        dm->identified = dm->sysInfoValid = true;
        dm->deviceInfo.modelId = 17;
        dm->deviceInfo.firmwareMajor = 12;
        dm->codec.m_modelId = 17; // as the identification leaves it

        ComponentCommContext comm;
        comm.transport = withUnit ? &transport : nullptr;
        comm.effectManager = &effects;
        comm.configuration = &config;
        comm.deviceManager = dm.get();

        CONTROL_UNIT_SERVICES services;
        services.skin = &skin;
        services.snapshots = &snapshots;
        services.host = &host;
        bar = std::make_unique<TK7ControlUnitContent> (services, comm);
        bar->codec.m_modelId = 17;
        bar->SetClock ([this] { return now; });
        bar->watchCounter.clock = [this] { return now; };
        bar->hiResClock = [this] { return (double) now; };
    }

    ~BarFixture() { bar.reset(); }

    /** Puts a status into the device manager as the polling thread would. */
    void SetStatus (int preset, int scene, const char* presetName, bool edited = false, float load = 0.0f)
    {
        const juce::ScopedLock sl (dm->statusLock);
        dm->statusValid = true;
        dm->status.presetNumber = preset;
        dm->status.scene = scene;
        dm->status.presetEdited = edited ? 1 : 0;
        dm->status.cpuLoad = load;
        std::memset (dm->status.presetName, 0, 32);
        std::strncpy ((char*) dm->status.presetName, presetName, 31);
        for (int s = 0; s < 8; ++s)
        {
            std::memset (dm->status.sceneNames[s], 0, 32);
            const auto name = juce::String ("Scene name ") + juce::String (s + 1);
            std::strncpy ((char*) dm->status.sceneNames[s], name.toRawUTF8(), 31);
        }
    }

    void SetCell (int cell, uint32_t word)
    {
        const juce::ScopedLock sl (dm->statusLock);
        dm->status.cells[cell] = word;
    }

    /** Forgets queued operations so that the next case starts clean. */
    void ClearOperations()
    {
        for (auto* op : dm->operationQueue)
            op->active = false;
        dm->operationQueue.clear();
    }

    /** A widget reporting an interaction as the user's would. */
    static void Notify (ORNEffectParam* widget, int reason)
    {
        ASSERT_NE (widget, nullptr);
        widget->NotifyListeners (reason, true, 0);
    }

    /** A committed edit of a readout. */
    static void Type (KorFxReadout* readout, const juce::String& text)
    {
        ASSERT_NE (readout, nullptr);
        readout->m_enteredText = text;
        readout->NotifyListeners (kNotifyValueTyped, true, 0);
    }

    void Event (int code)
    {
        dm->PostEvent (code, 0, 0);
        bar->changeListenerCallback (dm.get());
    }

    /** Every generic request the unit has been sent. */
    std::vector<tk7sim::Generic> Requests (uint32_t subFunction)
    {
        std::vector<tk7sim::Generic> out;
        for (auto& q : unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; }))
            if (q.subFunction == subFunction)
                out.push_back (q);
        return out;
    }

    void ClearLog()
    {
        unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });
    }

    /** Plays the device tick (the waiting event, the queue, the replies)
        until every queued operation has run against the unit. */
    bool RunQueued (int limitMs = 20000)
    {
        return tk7test::RunQueuedOperations (*dm, limitMs);
    }

    template <typename F>
    auto Unit (F&& f)
    {
        return unit.WithState (std::forward<F> (f));
    }

    /** Runs ticks of the bar `stepMs` apart until the condition holds (at most `ticks`). */
    template <typename Done>
    bool TickUntil (Done done, int ticks = 200, juce::uint32 stepMs = 33)
    {
        for (int i = 0; i < ticks; ++i)
        {
            now += stepMs;
            bar->UpdateFromDevice();
            if (done())
                return true;
            juce::Thread::sleep (2);
        }
        return false;
    }

    tk7test::RecordingDialogs dialogs;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Bar" };
    MidiProcessing transport;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    SkinManager skin;
    STRING_PAIR_LIST snapshots;
    RecordingHost host;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<TK7ControlUnitContent> bar;
    juce::uint32 now = 100000;
};
} // namespace bartest
