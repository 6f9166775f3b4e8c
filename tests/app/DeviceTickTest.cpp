#include "app/ShellTestSupport.h"
#include "commands/CommandTables.h"
#include "editor/ModifierDialog.h"
#include "exchange/KorChangeWindow.h"
#include "footctl/PbConfigDlg.h"
#include "footctl/PbCsMidiDlg.h"
#include "footctl/PbDevicesDlg.h"
#include "footctl/PbLayoutLinksDlg.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using tk7test::ShellFixture;
using tk7test::SkinnedShell;

namespace
{
void SetStatus (OstraDeviceManager& dm, int32_t preset, int32_t edited, const char* name)
{
    const juce::ScopedLock sl (dm.statusLock);
    dm.statusValid = true;
    dm.status = {};
    dm.status.presetNumber = preset;
    dm.status.presetEdited = edited;
    std::strncpy ((char*) dm.status.presetName, name, 32);
}

juce::String ListedName (PARAM_DEFINITION& names, int index)
{
    juce::String out;
    names.GetValueName (index, out);
    return out;
}
} // namespace

TEST (DeviceTick, ANameReportedTwiceForAnUneditedPresetCorrectsThePresetList)
{
    TK7EffectManager effects;
    ShellFixture s;
    s.f.dm->effectManager = &effects;
    for (int i = 0; i < 20; ++i)
        effects.AddParamValueName (1, 0xFFFF, "Preset " + juce::String (i));
    auto* names = effects.FindParamDefinition (1, 0xFFFF);
    ASSERT_NE (names, nullptr);

    struct Intake
    {
        int32_t preset, edited;
        const char* name;
        const char* listedAfter; // entry 12 after the intake
        int32_t lastPreset;
    };
    const Intake intakes[] = {
        { 12, 0, "  Crunch  ", "Preset 12", 12 }, // first report: only remembered
        { 12, 0, "Crunch  ", "Crunch", 12 },      // the same again: the list follows, trimmed
        { 12, 1, "Lead", "Crunch", -1 },          // edited: forgotten
        { 12, 0, "Lead", "Crunch", 12 },          // after an edit only remembered
        { 12, 0, "Lead", "Lead", 12 },
        { 3, 0, "Lead", "Lead", 3 },              // another preset: only remembered
    };
    for (auto& intake : intakes)
    {
        SetStatus (*s.f.dm, intake.preset, intake.edited, intake.name);
        s.window->PresetNameUpkeep();
        EXPECT_EQ (ListedName (*names, 12), intake.listedAfter) << intake.name;
        EXPECT_EQ (s.f.dm->windowPresetNumber, intake.lastPreset) << intake.name;
    }
    // Every intake moved its preset to the front of the recent list.
    EXPECT_EQ (s.f.dm->recentPresets.presets, (juce::Array<int32_t> { 3, 12 }));
}

TEST (DeviceTick, AConnectionDuringIdentificationMarksItForAnotherRunInsteadOfQueueingItTwice)
{
    ShellFixture s;
    s.window->SetConnected (true);
    auto& query = s.f.dm->opQueryDeviceVersion;
    EXPECT_TRUE (query.active);
    EXPECT_EQ (s.f.dm->operationQueue.size(), 1);

    s.window->SetConnected (false);
    EXPECT_FALSE (s.f.dm->IsConnected());
    s.window->SetConnected (true);
    EXPECT_TRUE (s.f.dm->reidentify);
    EXPECT_EQ (s.f.dm->operationQueue.size(), 1);
}

TEST (DeviceTick, LosingTheConnectionClearsTheStatusAndBlocksAtOnce)
{
    ShellFixture s;
    s.window->SetConnected (true);
    SetStatus (*s.f.dm, 4, 0, "x");
    s.f.dm->blocks[7].effectId = 58;
    s.window->SetConnected (false);
    EXPECT_FALSE (s.f.dm->statusValid);
    EXPECT_EQ (s.f.dm->status.presetNumber, 0);
    EXPECT_EQ (s.f.dm->blocks[7].effectId, 0);
}

// Connected and unchanged, the connection steps are left out; they run when
// the connection comes or goes, on every tick while the unit is away, and
// again for the panels of new content.
TEST (DeviceTick, ConnectionStepsRunOnAChangeAndWhileTheUnitIsAway)
{
    ShellFixture s;
    std::vector<bool> runs;
    s.window->AddConnectionStep (99, [&] (bool connected) { runs.push_back (connected); });
    const struct
    {
        const char* what;
        std::function<void()> act;
        std::vector<bool> expected; // the runs since the case before
    } cases[] = {
        { "connected", [&] { s.window->SetConnected (true); }, { true } },
        { "connected, unchanged", [&] { s.window->SetConnected (true); s.window->SetConnected (true); }, {} },
        { "lost", [&] { s.window->SetConnected (false); }, { false } },
        { "still away", [&] { s.window->SetConnected (false); s.window->SetConnected (false); }, { false, false } },
        { "back", [&] { s.window->SetConnected (true); s.window->SetConnected (true); }, { true } },
        { "new content", [&] { s.window->SetContent (s.content.get()); s.window->SetConnected (true); }, { true } },
    };
    for (auto& c : cases)
    {
        runs.clear();
        c.act();
        EXPECT_EQ (runs, c.expected) << c.what;
    }
    // The control bar and the editor still followed every change.
    EXPECT_TRUE (s.content->m_controlUnit->connected);
    EXPECT_TRUE (s.content->m_effectEditor->m_connected);
}

// A lost unit reaches the panels in their order: the grid, the editor and the
// control bar let go first; the amp pop-up hides before the exchange closes,
// the exchange before the meters window.
TEST (DeviceTick, ALostUnitReachesThePanelsInTheirOrder)
{
    SkinnedShell shell;
    auto& s = shell.s;
    auto& content = *shell.content;
    std::vector<juce::String> seen;
    struct Watch : juce::ComponentListener
    {
        Watch (std::vector<juce::String>& s, juce::String n, juce::Component& c) : seen (s), name (std::move (n)), watched (c)
        {
            watched.addComponentListener (this);
        }
        ~Watch() override { watched.removeComponentListener (this); }
        void componentEnablementChanged (juce::Component& c) override
        {
            if (! c.isEnabled())
                Add();
        }
        void componentVisibilityChanged (juce::Component& c) override
        {
            if (! c.isVisible())
                Add();
        }
        void Add()
        {
            if (std::find (seen.begin(), seen.end(), name) == seen.end())
                seen.push_back (name);
        }
        std::vector<juce::String>& seen;
        juce::String name;
        juce::Component& watched;
    };

    s.window->SetConnected (true);
    auto& cell = *content.m_gridUnit->GetCell (0, 0);
    ASSERT_NE (content.m_controlUnit->editPresetNumber, nullptr);
    auto& presetNumber = *content.m_controlUnit->editPresetNumber;
    cell.setEnabled (true);
    presetNumber.setEnabled (true);
    content.m_ampInfoPopup->setVisible (true);
    content.m_korChangeWindow->setVisible (true);
    content.m_metersWindow->setVisible (true);
    Watch grid (seen, "grid", cell), bar (seen, "control bar", presetNumber), amp (seen, "amp", *content.m_ampInfoPopup),
        exchange (seen, "exchange", *content.m_korChangeWindow), meters (seen, "meters", *content.m_metersWindow);

    s.window->SetConnected (false);
    const std::vector<juce::String> expected { "grid", "control bar", "amp", "exchange", "meters" };
    EXPECT_EQ (seen, expected);
}

// What shows the unit's readings goes with the unit: the amp pop-up hides and
// a meters window opened while connected closes as its close button does,
// keeping its place; the picker closes even while an update dialog holds the
// window's view of the connection back.
TEST (DeviceTick, ALostUnitTakesTheAmpPopupTheMetersAndThePickerWithIt)
{
    ShellFixture s;
    auto& content = *s.content;
    auto& popup = *content.m_ampInfoPopup;
    auto& meters = *content.m_metersWindow;
    auto& picker = *content.m_pickerWindow;
    auto showMeters = [&] {
        if (! meters.isVisible())
            content.handleCommandMessage (Cmd::ioMeters);
        ASSERT_TRUE (meters.isVisible());
    };

    s.window->SetConnected (true);
    content.m_controlUnitHost->SetAmpInfoPopupVisible (true);
    showMeters();
    s.f.config.m_metersWindowState = {};
    s.window->SetConnected (false);
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (meters.isVisible());
    EXPECT_TRUE (s.f.config.m_metersWindowState.isNotEmpty()) << "closed as its close button closes it";

    // Opened while the unit is away, the meters window stays; it follows the next loss.
    showMeters();
    s.window->SetConnected (false);
    EXPECT_TRUE (meters.isVisible());
    s.window->SetConnected (true);
    s.window->SetConnected (false);
    EXPECT_FALSE (meters.isVisible());

    // The update dialog holds the window's view back, not the picker's closing.
    s.window->SetConnected (true);
    bool dialogShowing = true;
    s.window->m_updateDialogShowing = [&] { return dialogShowing; };
    picker.setVisible (true);
    s.window->SetConnected (false);
    EXPECT_TRUE (s.window->m_connected);
    EXPECT_FALSE (picker.isVisible());
}

TEST (DeviceTick, AnUpdateDialogOnScreenHoldsTheConnectionChangeBack)
{
    ShellFixture s;
    s.window->SetConnected (true);
    bool dialogShowing = true;
    s.window->m_updateDialogShowing = [&] { return dialogShowing; };
    SetStatus (*s.f.dm, 4, 0, "x");
    s.window->SetConnected (false);
    // The device manager lets go at once; the window's view waits for the dialog.
    EXPECT_FALSE (s.f.dm->statusValid);
    EXPECT_TRUE (s.window->m_connected);
    dialogShowing = false;
    s.window->SetConnected (false);
    EXPECT_FALSE (s.window->m_connected);
}

TEST (DeviceTick, PanelStepsRefreshOnlyWhileConnectedAndAlwaysPump)
{
    ShellFixture s;
    std::vector<juce::String> calls;
    PeriodGate gate;
    s.window->m_panelSteps.push_back ({ "panel",
                                        [&] (juce::uint32 now, int outstanding) {
                                            if (outstanding <= MainAppWindow::editorRequestLimit && gate.Open (100, now))
                                                calls.push_back ("refresh");
                                        },
                                        [&] { calls.push_back ("pump"); } });
    s.window->ProcessDeviceTick();
    EXPECT_EQ (calls, (std::vector<juce::String> { "pump" }));

    calls.clear();
    s.window->m_connected = true;
    s.now += 101;
    s.window->ProcessDeviceTick();
    s.now += 100; // exactly the period: closed
    s.window->ProcessDeviceTick();
    EXPECT_EQ (calls, (std::vector<juce::String> { "refresh", "pump", "pump" }));
}

TEST (DeviceTick, GatesOpenStrictlyPastTheirPeriodAndSelfTimedRequestsAfterTheirTimeOut)
{
    PeriodGate gate;
    EXPECT_FALSE (gate.Open (0, 5000));   // a period of 0 switches the gate off
    EXPECT_TRUE (gate.Open (100, 5000));
    EXPECT_FALSE (gate.Open (100, 5100));
    EXPECT_TRUE (gate.Open (100, 5101));

    SelfTimedRequest request;
    request.timeoutMs = 500;
    EXPECT_TRUE (request.ShouldSend (1000));
    EXPECT_FALSE (request.ShouldSend (1500));
    EXPECT_TRUE (request.ShouldSend (1501));
    request.pending = false; // answered
    EXPECT_TRUE (request.ShouldSend (1502));
}

// The foot-controller dialogs and the modifier dialog, shown, refresh at the
// first tick strictly past their period, not at the tick exactly one period on.
TEST (DeviceTick, DialogGatesOpenStrictlyPastTheirPeriodInTheTick)
{
    SkinnedShell shell;
    auto& s = shell.s;
    auto& c = *shell.content;
    const auto& timings = s.f.config.m_timings;
    const int valuePeriod = timings[OstraGlobalConfiguration::statusIntakePeriod];
    const int modifierPeriod = timings[OstraGlobalConfiguration::refreshPeriodB];
    ASSERT_GT (valuePeriod, 0);
    ASSERT_GT (modifierPeriod, 0);

    struct Dialog
    {
        const char* name;
        juce::Component* shown;
        std::function<juce::uint32()> lastRun;
        int period;
    };
    // The modifier dialog's gate, on its own clock (set to the tick's here),
    // shows as the assignment request it sends at each opening (it has no
    // modifier yet, so nothing else is asked).
    c.m_modifierDialog->SetClock ([&] { return s.now; });
    juce::uint32 modifierLastRun = 0;
    int modifierRequests = 0;
    auto modifierGate = [&] {
        const int n = c.m_modifierDialog->outstandingRequests.size();
        if (n != modifierRequests)
            modifierLastRun = s.now;
        modifierRequests = n;
        return modifierLastRun;
    };
    const Dialog dialogs[] = {
        { "devices", c.m_pbDevices.get(), [&] { return c.m_pbDevices->m_lastRefresh; }, valuePeriod },
        { "configuration", c.m_pbConfig.get(), [&] { return c.m_pbConfig->m_lastRefresh; }, valuePeriod },
        { "control-switch MIDI", c.m_pbCsMidi.get(), [&] { return c.m_pbCsMidi->m_lastRefresh; }, valuePeriod },
        { "layout links", c.m_pbLayoutLinks.get(), [&] { return c.m_pbLayoutLinks->m_lastRefresh; }, valuePeriod },
        { "modifier", c.m_modifierDialog.get(), modifierGate, modifierPeriod },
    };
    for (const auto& d : dialogs)
    {
        SCOPED_TRACE (d.name);
        ASSERT_NE (d.shown, nullptr);
        d.shown->setVisible (true);
        shell.Tick();
        const auto opened = s.now;
        EXPECT_EQ (d.lastRun(), opened);
        s.now += (juce::uint32) d.period; // exactly one period: closed
        s.window->ProcessDeviceTick();
        EXPECT_EQ (d.lastRun(), opened);
        s.now += 1;
        s.window->ProcessDeviceTick();
        EXPECT_EQ (d.lastRun(), s.now);
        d.shown->setVisible (false);
    }
}

TEST (DeviceTick, PopupPanelStepsFollowTheScheduleWithTheSongsWindowLast)
{
    ShellFixture s;
    std::vector<juce::String> names;
    for (const auto& step : s.window->m_panelSteps)
        names.push_back (step.name);
    const std::vector<juce::String> order { "tuner", "modifier", "sequencer", "quickBuild", "ampInfo", "pbSwitchEditor",
                                            "pbLayoutLinks", "ppSwitchEditor", "performance", "sceneManager", "leveling", "meters",
                                            "manager", "bundleImport", "songs" };
    auto at = [&] (const juce::String& name) { return std::find (names.begin(), names.end(), name) - names.begin(); };
    for (size_t i = 0; i < order.size(); ++i)
    {
        ASSERT_LT (at (order[i]), (long) names.size()) << order[i];
        if (i > 0)
        {
            EXPECT_LT (at (order[i - 1]), at (order[i])) << order[i];
        }
    }
    EXPECT_EQ (names.back(), "songs");
    EXPECT_EQ (std::count (names.begin(), names.end(), juce::String ("popupPanels")), 0);
}

TEST (DeviceTick, DisconnectedThePerformanceControlsAndTheManagerStillHandOutWhatEnded)
{
    // A request that ended (here: timed out) leaves its owner's list at the
    // next tick even while the unit is away, and nothing refreshes.
    ShellFixture s;
    ASSERT_NE (s.content->m_performCtrls, nullptr);
    ASSERT_NE (s.content->m_manager, nullptr);
    std::vector<Z7ComponentComm*> owners { s.content->m_performCtrls.get(), s.content->m_manager.get() };
    for (auto* owner : owners)
    {
        auto* request = owner->RequestParamValue (1, 3);
        ASSERT_NE (request, nullptr);
        ASSERT_TRUE (s.f.transport.TryRemoveMessage (request));
        request->SetState (MESSAGE_TIMED_OUT);
    }
    ASSERT_FALSE (s.window->m_connected);
    s.window->ProcessDeviceTick();
    for (auto* owner : owners)
        EXPECT_TRUE (owner->outstandingRequests.isEmpty());
    EXPECT_EQ (s.f.transport.GetOutstandingRequestCount(), 0);
}

// A hidden panel whose refresh has nothing to do leaves the tick; an answer it
// waits for still reaches it, and shown again it asks the unit at once.
TEST (DeviceTick, AHiddenPanelRestsUntilAnAnswerArrivesOrItShowsAgain)
{
    ShellFixture s;
    s.window->m_connected = true;
    struct Owner
    {
        const char* step;
        juce::Component* component;
        Z7ComponentComm* comm;
    };
    const Owner owners[] = {
        { "tuner", s.content->m_tuner.get(), s.content->m_tuner.get() },
        { "modifier", s.content->m_modifierDialog.get(), s.content->m_modifierDialog.get() },
        { "sequencer", s.content->m_sequencer.get(), s.content->m_sequencer.get() },
        { "ampInfo", s.content->m_ampInfoPopup.get(), s.content->m_ampInfoPopup.get() },
    };
    auto stepOf = [&] (const char* name) -> MainAppWindow::PanelStep* {
        for (auto& step : s.window->m_panelSteps)
            if (step.name == name)
                return &step;
        return nullptr;
    };
    for (auto& owner : owners)
    {
        ASSERT_NE (owner.component, nullptr) << owner.step;
        auto* step = stepOf (owner.step);
        ASSERT_NE (step, nullptr) << owner.step;
        ASSERT_TRUE (step->resting) << owner.step;
        owner.component->setVisible (false);
        EXPECT_TRUE (step->resting()) << owner.step;

        auto* request = owner.comm->RequestParamValue (1, 3);
        ASSERT_NE (request, nullptr);
        ASSERT_TRUE (s.f.transport.TryRemoveMessage (request));
        request->SetState (MESSAGE_TIMED_OUT);
        EXPECT_FALSE (step->resting()) << owner.step << " has an answer to take";
        s.window->ProcessDeviceTick();
        EXPECT_TRUE (owner.comm->outstandingRequests.isEmpty()) << owner.step;
        EXPECT_TRUE (step->resting()) << owner.step;

        owner.component->setVisible (true);
        EXPECT_FALSE (step->resting()) << owner.step;
        owner.component->setVisible (false);
    }

    // Shown again, the tuner asks for its readings on the first tick.
    auto& tuner = *s.content->m_tuner;
    s.now += 1000;
    s.window->ProcessDeviceTick();
    EXPECT_TRUE (tuner.outstandingRequests.isEmpty()) << "hidden, it asks for nothing";
    tuner.setVisible (true);
    s.now += 33;
    s.window->ProcessDeviceTick();
    EXPECT_FALSE (tuner.outstandingRequests.isEmpty());
    tuner.setVisible (false);
    // Hidden, what it still waits for ends and leaves at the next tick.
    for (auto* request : tuner.outstandingRequests)
        if (s.f.transport.TryRemoveMessage (request))
            request->SetState (MESSAGE_TIMED_OUT);
    s.window->ProcessDeviceTick();
    EXPECT_TRUE (tuner.outstandingRequests.isEmpty());
}

// Every panel of the tick rests on its wake while it is hidden with nothing to
// do: neither its refresh nor its pump runs. A request it sends (or one of its
// cells or rows sends) wakes it until the answer is handled, hidden or not;
// showing it, or a change of the connection, wakes it too.
TEST (DeviceTick, AHiddenPanelSkipsTheTickUntilItShowsSendsOrTheConnectionChanges)
{
    SkinnedShell shell;
    auto& s = shell.s;
    auto& c = *shell.content;
    struct Panel
    {
        const char* step;
        juce::Component* shown;
        Z7ComponentComm* sender; // null: the panel sends nothing itself
    };
    ASSERT_NE (c.m_performCtrls->Cell (0, false), nullptr);
    ASSERT_NE (c.m_sceneManager->m_rows[3], nullptr);
    const Panel panels[] = {
        { "tuner", c.m_tuner.get(), c.m_tuner.get() },
        { "modifier", c.m_modifierDialog.get(), c.m_modifierDialog.get() },
        { "sequencer", c.m_sequencer.get(), c.m_sequencer.get() },
        { "quickBuild", c.m_quickBuild.get(), nullptr },
        { "ampInfo", c.m_ampInfoPopup.get(), c.m_ampInfoPopup.get() },
        { "pbSwitchEditor", c.m_pbSwitchEditor.get(), c.m_pbSwitchEditor.get() },
        { "pbDevices", c.m_pbDevices.get(), c.m_pbDevices.get() },
        { "pbConfig", c.m_pbConfig.get(), c.m_pbConfig.get() },
        { "pbCsMidi", c.m_pbCsMidi.get(), c.m_pbCsMidi.get() },
        { "pbLayoutLinks", c.m_pbLayoutLinks.get(), c.m_pbLayoutLinks.get() },
        { "ppSwitchEditor", c.m_ppSwitchEditor.get(), c.m_ppSwitchEditor.get() },
        { "performance", c.m_performCtrls.get(), c.m_performCtrls->Cell (0, false) },
        { "sceneManager", c.m_sceneManager.get(), c.m_sceneManager->m_rows[3].get() },
        { "leveling", c.m_levelingWindow.get(), &c.m_levelingWindow->GetPanel() },
        { "meters", c.m_metersWindow.get(), &c.m_metersWindow->GetPanel() },
        { "manager", c.m_manager.get(), c.m_manager.get() },
        { "bundleImport", c.m_bundleImport.get(), nullptr },
        { "songs", c.m_songSetList.get(), c.m_songSetList.get() },
    };
    struct Counted
    {
        MainAppWindow::PanelStep* step = nullptr;
        int runs = 0;
        int asked = 0; // how often the tick asked whether it may rest
    };
    std::map<juce::String, Counted> counted;
    for (auto& p : panels)
    {
        ASSERT_NE (p.shown, nullptr) << p.step;
        MainAppWindow::PanelStep* step = nullptr;
        for (auto& candidate : s.window->m_panelSteps)
            if (candidate.name == p.step)
                step = &candidate;
        ASSERT_NE (step, nullptr) << p.step;
        ASSERT_NE (step->wake, nullptr) << p.step;
        auto& entry = counted[p.step];
        entry.step = step;
        // Counts what runs of the step, then does it.
        auto runs = &entry.runs;
        if (auto refresh = step->refresh)
            step->refresh = [runs, refresh] (juce::uint32 now, int outstanding) { ++*runs, refresh (now, outstanding); };
        if (auto pump = step->pump)
            step->pump = [runs, pump] { ++*runs, pump(); };
        auto asked = &entry.asked;
        step->resting = [asked, resting = step->resting] { return ++*asked, resting(); };
        p.shown->setVisible (false);
    }
    // Ends (times out) every request a panel, its cells or its rows wait for.
    auto endAll = [&] (const juce::String& step) {
        std::vector<Z7ComponentComm*> comms;
        for (auto& p : panels)
            if (step == p.step && p.sender != nullptr)
                comms.push_back (p.sender);
        if (step == "performance")
            for (int i = 0; i < 10; ++i)
                for (bool global : { false, true })
                    comms.push_back (c.m_performCtrls->Cell (i, global));
        if (step == "performance" || step == "sceneManager")
            comms.push_back (step == "performance" ? (Z7ComponentComm*) c.m_performCtrls.get() : c.m_sceneManager.get());
        if (step == "sceneManager")
            for (auto& row : c.m_sceneManager->m_rows)
                comms.push_back (row.get());
        for (auto* comm : comms)
            for (auto* request : comm->outstandingRequests)
                if (s.f.transport.TryRemoveMessage (request))
                    request->SetState (MESSAGE_TIMED_OUT);
    };
    auto ticks = [&] (int n) {
        for (auto& [name, entry] : counted)
            entry.runs = 0;
        for (int i = 0; i < n; ++i)
        {
            s.now += 33;
            s.window->ProcessDeviceTick();
        }
    };

    ticks (3);
    for (auto& p : panels)
    {
        SCOPED_TRACE (p.step);
        auto& entry = counted[p.step];
        EXPECT_EQ (entry.runs, 0);
        EXPECT_FALSE (entry.step->wake->IsAwake());

        if (p.sender != nullptr)
        {
            auto* request = p.sender->RequestParamValue (1, 3);
            ASSERT_NE (request, nullptr);
            EXPECT_TRUE (entry.step->wake->IsAwake());
            ASSERT_TRUE (s.f.transport.TryRemoveMessage (request));
            request->SetState (MESSAGE_TIMED_OUT);
            ticks (1);
            EXPECT_TRUE (p.sender->outstandingRequests.isEmpty()) << "the answer is handled while hidden";
            ticks (2);
            EXPECT_EQ (entry.runs, 0) << "handled, it rests again";
            EXPECT_FALSE (entry.step->wake->IsAwake());
        }

        p.shown->setVisible (true);
        EXPECT_TRUE (entry.step->wake->IsAwake());
        ticks (2);
        EXPECT_GE (entry.runs, 2) << "shown, it runs on every tick";
        // Hidden, what it asked for while it showed keeps it awake until handled.
        p.shown->setVisible (false);
        endAll (p.step);
        ticks (1);
        ticks (2);
        EXPECT_EQ (entry.runs, 0);
        EXPECT_FALSE (entry.step->wake->IsAwake());
    }

    // A change of the connection reaches every panel on its next tick.
    s.window->SetConnected (false);
    for (auto& [name, entry] : counted)
        EXPECT_TRUE (entry.step->wake->IsAwake()) << name;
    ticks (2);
    for (auto& [name, entry] : counted)
    {
        EXPECT_EQ (entry.runs, 0) << name;
        EXPECT_FALSE (entry.step->wake->IsAwake()) << name;
    }
    // Whole heartbeats, which follow the (unchanged) connection on every tick,
    // leave them resting without even asking them.
    for (auto& [name, entry] : counted)
        entry.asked = 0;
    for (int i = 0; i < 3; ++i)
        s.Tick();
    for (auto& [name, entry] : counted)
    {
        EXPECT_EQ (entry.runs, 0) << name;
        EXPECT_EQ (entry.asked, 0) << name;
        EXPECT_FALSE (entry.step->wake->IsAwake()) << name;
    }
}

// What changes while the scene manager rests shows on the first tick it shows.
TEST (DeviceTick, AHiddenSceneManagerShowsWhatChangedWhileItRestedOnItsFirstTickShown)
{
    SkinnedShell shell;
    auto& s = shell.s;
    shell.content->setVisible (true);
    auto& panel = *shell.content->m_sceneManager;
    auto* row = panel.m_rows[2].get();
    ASSERT_TRUE (row != nullptr && row->labelName != nullptr);
    auto name = [&] (const char* text) {
        const juce::ScopedLock sl (s.f.dm->statusLock);
        s.f.dm->statusValid = true;
        std::memset (s.f.dm->status.sceneNames[2], 0, 32);
        std::strncpy ((char*) s.f.dm->status.sceneNames[2], text, 31);
    };
    name ("Verse");
    panel.setVisible (true);
    s.now += 33;
    s.window->ProcessDeviceTick();
    ASSERT_EQ (row->labelName->getText(), "Verse");

    panel.setVisible (false);
    s.now += 33;
    s.window->ProcessDeviceTick();
    name ("Chorus");
    s.now += 33;
    s.window->ProcessDeviceTick();
    EXPECT_EQ (row->labelName->getText(), "Verse");
    panel.setVisible (true);
    s.now += 33;
    s.window->ProcessDeviceTick();
    EXPECT_EQ (row->labelName->getText(), "Chorus");
}
