/*
 * Builds a connected editor in one object, so a test can act on a panel and compare what reached
 * the simulated unit, or what was asked of the host, with what it expects. Constructing
 * PanelFixture loads skin and layouts, connects the transport to the loopback endpoint, then puts
 * pointers to its own members into the contexts and into services, from which a test creates its
 * panels. A test typically fills status and blocks, acts, settles and reads the log. Settle only
 * waits for the transport, while Pump also hands the replies to one component.
 */
#pragma once
// What the panel tests share: the editor's skin, layouts and control
// factory, a device manager of the edited model, the simulated unit behind
// the real transport on a loopback port, a host that records what the panels
// ask of the main content, and a clock the test moves.
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManagerTK7.h"
#include "panels/PanelServices.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace panelstest
{
struct RecordingHost : PanelHost
{
    void PerformCommand (int id) override { commands.push_back (id); }
    bool OpenModifierDialog (uint8_t model, uint16_t effect, uint16_t param, const juce::String& title) override
    {
        modifierDialogs.push_back ({ model, effect, param, title });
        // Reports the dialog as opened, so the caller carries on as if it were on screen.
        return true;
    }
    void AddPerformControl (int index, bool global, int effect, int param) override
    {
        // The flag becomes 1 or 0 so that one int array holds the whole call: global cell 6 with
        // effect 70 and parameter 5 is recorded as { 6, 1, 70, 5 }.
        performAdds.push_back ({ index, global ? 1 : 0, effect, param });
    }
    bool ShowLibraryNameDialog (LibraryNameListener* l, const juce::String& typeName) override
    {
        libraryListener = l;
        libraryTypeName = typeName;
        ++libraryShows;
        return true;
    }
    void HideLibraryNameDialog() override { ++libraryHides; }
    void FocusLibraryNameEditor() override { ++libraryFocus; }
    bool IsRefreshSuspendingDialogVisible() override { return suspending; }

    struct Modifier
    {
        uint8_t model;
        uint16_t effect, param;
        juce::String title;
    };
    std::vector<int> commands;
    std::vector<Modifier> modifierDialogs;
    std::vector<std::array<int, 4>> performAdds;
    // Not owned, and hiding the dialog does not reset it: it keeps the listener of the latest
    // show.
    LibraryNameListener* libraryListener = nullptr;
    juce::String libraryTypeName;
    int libraryShows = 0, libraryHides = 0, libraryFocus = 0;
    bool suspending = false;
};

struct PanelFixture
{
    PanelFixture()
    {
        auto zip = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
        LoadStartupLayouts (layouts, *zip);
        LoadPageLayouts (&skin, &layouts);

        // Switched on before connecting, so requests are logged from the first one on.
        unit.WithState ([] (tk7sim::UnitState& s) { return s.logGeneric = true; });
        transport.RefreshDeviceLists (false, false);
        EXPECT_TRUE (transport.ConnectByNames ("TK7 Panels", "TK7 Panels", false));

        OstraDeviceContext dc;
        dc.effectManager = &effects;
        dc.configuration = &config;
        dc.transport = &transport;
        dm = std::make_unique<TK7DeviceManager> (dc);
        // The identity is filled in by hand instead of being read from the unit. Tests that need
        // another firmware overwrite these fields before opening the panel.
        dm->identified = dm->sysInfoValid = true;
        dm->deviceInfo.modelId = 17;
        dm->deviceInfo.firmwareMajor = 12;
        dm->deviceInfo.firmwareMinor = 0;

        CONTROL_MANAGER_CONTEXT cc;
        cc.skinManager = &skin;
        cc.effectManager = &effects;
        cc.layoutManager = &layouts;
        cc.configuration = &config;
        cc.deviceManager = dm.get();
        controls = std::make_unique<TK7ControlManager> (cc);
        controls->LoadGenericControls (&skin);

        services.comm.transport = &transport;
        services.comm.effectManager = &effects;
        services.comm.configuration = &config;
        services.comm.deviceManager = dm.get();
        services.skin = &skin;
        services.controlManager = controls.get();
        services.layoutManager = &layouts;
        services.localizedText = &text;
        services.host = &host;
    }

    // The destructor body runs before any member is destroyed, so the dialog service is reset
    // while dialogs still exists.
    ~PanelFixture() { DialogService::Install (nullptr); }

    void SetStatus (int scene, const std::vector<uint32_t>& cells, bool valid = true)
    {
        const juce::ScopedLock sl (dm->statusLock);
        dm->statusValid = valid;
        // Starts from an empty status, so cells past the end of the list keep no value from an
        // earlier call; entries beyond 48 are ignored.
        dm->status = {};
        dm->status.scene = scene;
        for (size_t i = 0; i < cells.size() && i < 48; ++i)
            dm->status.cells[i] = cells[i];
        for (int s = 0; s < 8; ++s)
        {
            const auto name = juce::String ("Scene ") + juce::String (s + 1);
            std::strncpy ((char*) dm->status.sceneNames[s], name.toRawUTF8(), 31);
        }
    }

    /** A block record in the device manager, as the polling thread would leave it. */
    void SetBlock (int cell, uint16_t effectId, int channels, const char* label = "", int flag = 0)
    {
        const juce::ScopedLock sl (dm->blockLock);
        auto& b = dm->blocks[cell];
        b = {};
        b.effectId = effectId;
        b.channelCount = channels;
        b.flag = flag;
        // Copies at most eight characters and pads a shorter label with zeros: "Amp" is followed
        // by five.
        std::strncpy ((char*) b.label, label, 8);
    }

    /** Generic requests the unit has been sent of one sub-function. */
    std::vector<tk7sim::Generic> Requests (uint32_t subFunction)
    {
        // Filters a copy of the log, keeping the order of arrival, which the tests on write
        // sequences compare.
        std::vector<tk7sim::Generic> out;
        for (auto& q : unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; }))
            if (q.subFunction == subFunction)
                out.push_back (q);
        return out;
    }

    std::vector<tk7sim::Generic> AllRequests()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
    }

    void ClearLog()
    {
        unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });
    }

    /** Waits until the transport has nothing left to send or wait for. */
    bool Settle (int limitMs = 5000)
    {
        // Gives false if requests are still outstanding at the limit; the limit is independent of
        // the test's clock in now.
        return tk7sim::Eventually ([this] { return transport.GetOutstandingRequestCount() == 0; }, limitMs);
    }

    /** Whatever is outstanding in the mix-in is answered and handed to its hooks. */
    void Pump (Z7ComponentComm& comm)
    {
        // A timeout is not reported here; replies already in are still processed. Requests sent by
        // the hooks themselves are not waited for, so a chain of them needs another round.
        Settle();
        comm.ProcessReplies();
    }

    // Members are destroyed in reverse order: controls and dm go before the skin, layouts,
    // configuration, effects and transport they were given pointers to, and endpoint before the
    // unit it was built on. Keep that order when adding members.
    tk7test::RecordingDialogs dialogs;
    tk7sim::SimulatedUnit unit;
    // The name must match the one the constructor passes to ConnectByNames.
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Panels" };
    MidiProcessing transport;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    TK7SkinManager skin;
    TK7EffectLayoutManager layouts;
    LocalizedText text;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<TK7ControlManager> controls;
    RecordingHost host;
    PANEL_SERVICES services;
    // Milliseconds, moved by the test or its span helper, never by the fixture. A panel follows it
    // only after SetClock is given a function returning it.
    juce::uint32 now = 100000;
};

/** The float a generic request carries in its value field. */
inline float FloatOf (const tk7sim::Generic& q)
{
    return tk7sim::BitsFloat (q.value);
}
} // namespace panelstest
