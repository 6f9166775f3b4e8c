/*
 * Drives the editor from a timer tick that keeps the MIDI link up, hands the unit's events and
 * replies to the panels and starts update checks. SetContent registers steps in two lists:
 * SetConnected runs the connection steps, ProcessDeviceTick the panel steps. The order within a
 * tick counts: the pending event first, then the connection, the device queue with the panels, a
 * pause request, the polling periods and last the interface tasks. One interface task is open at a
 * time, its number held in m_uiTask until it is ended. Settings, device manager, transport and
 * content may each be null.
 */
#include "app/MainAppWindow.h"
#include "commands/QueueOperation.h"

#include "exchange/KorChange.h"
#include "exchange/KorChangeWindow.h"

#include "app/AppCommandShell.h"
#include "app/FirmwareToolLauncher.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnLookAndFeel.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/StrandedWindowEvents.h"
#include "skin/TickWake.h"
#include "updates/AutoUpdate.h"
#include "updates/FirmwareUpdate.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <typeinfo>

namespace
{
// A port setting with this text counts as no port, just as an empty one does.
constexpr const char* kNoPort = "<< none >>";
// The model number HandleDeviceEvent demands of a connected unit. CheckForFirmwareUpdate also
// starts from it when there is no device manager to ask.
constexpr int kModelId = 17;

bool IsWantedPort (const juce::String& name)
{
    return name.isNotEmpty() && name != kNoPort;
}

/** The product page the About box links to when the settings name none. */
constexpr const char* kProductPageUrl = "https://tk7-raze.example.invalid/";

/** The interface tasks of the update checks. */
enum UpdateTask
{
    // These numbers are what m_uiTaskQueue and m_uiTask hold. There 0 means that no task is open
    // and 1 is the definitions query RunUiTasks handles itself, so the update tasks start at 2.
    taskEditorCheck = 2,
    taskFirmwareCheck = 3,
    taskPresetCheck = 4,
    taskBackgroundCheck = 5,
    // QueueUpdateCheck writes this one as a plain 5, so the two must change together.
    taskQuietFirmwareCheck = 6,
    taskQuietPresetCheck = 7
};

/** Ticks the window waits for the firmware tool a prompt asked for to open. */
constexpr int kFirmwareToolOpenTicks = 90;

// Given to both the background check and the dialog, so that both judge an offer against the same
// version.
constexpr UpdateVersion kRunningVersion { kVersionMajor, kVersionMinor, kVersionRevision };

/** Hands a downloaded installer to the desktop: a Debian package to its
    handler, an AppImage by opening its folder (it is never made executable
    or run from here). True when the hand-off started. */
bool HandOffInstaller (const juce::File& installer)
{
    if (installer.hasFileExtension ("deb"))
        return DesktopOpener::OpenFile (installer);
    if (installer.hasFileExtension ("AppImage"))
        return DesktopOpener::OpenFile (installer.getParentDirectory());
    // Other kinds of file are refused. HandleDownloadResult then reports a download error and the
    // editor keeps running.
    return false;
}

/** The window's own carrier of the update tasks. */
class WindowUpdateTasks final : public UpdateTaskStarter
{
public:
    explicit WindowUpdateTasks (MainAppWindow& window) : m_window (window) {}

    // Turns a task number into a call on the window. Just the background check uses the version
    // handed in; the firmware and preset checks read the unit's version themselves. The first flag
    // of CheckForFirmwareUpdate picks firmware over presets, the second keeps its messages quiet.
    void StartTask (int task, int firmwareMajor, int firmwareMinor) override
    {
        switch (task)
        {
            case taskEditorCheck: m_window.CheckForSoftwareUpdate(); break;
            case taskBackgroundCheck: m_window.StartUpdateCheck (firmwareMajor, firmwareMinor); break;
            case taskFirmwareCheck: m_window.CheckForFirmwareUpdate (true, false); break;
            case taskPresetCheck: m_window.CheckForFirmwareUpdate (false, false); break;
            case taskQuietFirmwareCheck: m_window.CheckForFirmwareUpdate (true, true); break;
            case taskQuietPresetCheck: m_window.CheckForFirmwareUpdate (false, true); break;
            // A number without a case would otherwise stay in m_uiTask and hold up the tasks
            // queued behind it.
            default: m_window.EndUiTask (task); break;
        }
    }

private:
    MainAppWindow& m_window;
};
} // namespace

// Two clocks, for two questions. The 32-bit millisecond counter measures intervals and wraps after
// about 49.7 days, so its users subtract unsigned; the wall clock moves on through a sleep, which
// lets the heartbeat notice one.
HeartbeatClocks HeartbeatClocks::System()
{
    return { [] { return juce::Time::getMillisecondCounter(); }, [] { return juce::Time::currentTimeMillis(); } };
}

// Without a container the services, transport and lock slot stay unset, and the heartbeat skips
// its device steps. No timer is started here, and the content arrives later through SetContent.
MainAppWindow::MainAppWindow (const juce::String& title, TK7SingletonContainer* container, HeartbeatClocks clocks)
    : PlacedWindow (title, juce::Colours::black, juce::DocumentWindow::allButtons, true),
      m_clocks (std::move (clocks))
{
    if (container != nullptr)
    {
        // Assigns just the services part this window inherits; its other members keep their
        // values.
        static_cast<APP_SERVICES&> (*this) = APP_SERVICES::Of (container);
        m_transport = container->m_transport;
        m_deviceLockSlot = container->m_deviceLockSlot;
    }
    if (auto* app = OstraApplication::GetInstance())
        m_commandManager = &app->m_commandManager;
    // Kept as a callable, like m_modifierSource, m_updateDialogShowing and m_requestQuit below, so
    // it can be exchanged without touching the code that calls it. The callers test each for being
    // empty.
    m_openInstaller = &HandOffInstaller;
    m_modifierSource = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };
    // SetConnected asks this, to hold back a change of connection while the update dialog is up.
    m_updateDialogShowing = [this] { return m_updateDialog != nullptr && m_updateDialog->IsShowing(); };
    // Made here but not yet in use: UseOwnUpdateTasks puts it into m_updateTasks.
    m_ownUpdateTasks = std::make_unique<WindowUpdateTasks> (*this);
    m_requestQuit = [] {
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
    };
    setUsingNativeTitleBar (false);
}

// The heartbeat stops first, so that no tick meets a half-dismantled window. The content goes
// last, after the listeners are unhooked and the command target has let go of the content's shell.
MainAppWindow::~MainAppWindow()
{
    stopTimer();
    m_updateCheckThread.reset();
    if (m_updateDialog != nullptr)
        m_updateDialog->removeChangeListener (this);
    m_updateDialog.reset();
    m_firmwareUpdate.reset();
    RemoveTitleBarButtons();
    if (m_deviceManager != nullptr)
        m_deviceManager->removeChangeListener (this);
    // The shell belongs to the content, so a target still pointing at it would be left with a
    // dangling pointer once the content is cleared. A shell that came from elsewhere is left in
    // place.
    if (auto* content = dynamic_cast<MainContentComponent*> (getContentComponent()))
        if (m_commandTarget != nullptr && content->m_commandShell != nullptr
            && m_commandTarget->GetShell() == content->m_commandShell.get())
            m_commandTarget->SetShell (nullptr);
    m_uiTaskQueue.clear();
    clearContentComponent();
}

// Accepts null. It caches raw pointers into the content, so it has to run again whenever the
// content is replaced or goes. Each pointer is set before the Add method that tests it, and
// BindPanelWakes comes last because it goes through the finished step list.
void MainAppWindow::SetContent (MainContentComponent* content)
{
    m_content = content;
    m_connectionStepsRanWith = -1; // new panels follow the connection on the next tick
    m_deviceEnumerator = content != nullptr ? content->m_deviceEnumerator.get() : nullptr;
    m_pausedComm = content != nullptr ? content->m_pausedComm.get() : nullptr;
    m_korChangeWindow = content != nullptr ? content->m_korChangeWindow.get() : nullptr;
    m_controlUnit = content != nullptr ? content->m_controlUnit.get() : nullptr;
    AddControlBarSteps();

    m_gridUnit = content != nullptr ? content->m_gridUnit.get() : nullptr;
    AddGridSteps();
    m_effectEditor = content != nullptr ? content->m_effectEditor.get() : nullptr;
    AddEditorSteps();

    AddKorChangeStep();
    // The preferences show which ports are open (those of new content follow
    // on the next tick).
    m_followedPortBits = -1;
    AddPreferencesAndManagerSteps();
    AddToolStep();
    AddPopupConnectionSteps();
    AddPopupPanelSteps();
    BindPanelWakes();
}

// These steps capture the bar itself, where the other steps look their panel up at each run. So
// the old ones are removed before new ones go in, and with null content the removal still happens
// and no step is left holding the old bar.
void MainAppWindow::AddControlBarSteps()
{
    // The control bar leads the connection steps and the panel phase. It
    // acts on a change only; its reply pump runs by itself while disconnected
    // (connected, the refresh ends with it).
    m_connectionSteps.erase (std::remove_if (m_connectionSteps.begin(), m_connectionSteps.end(),
                                             [] (auto& s) { return s.order == stepControlBar; }),
                             m_connectionSteps.end());
    // The panel step is found by its name and the connection step by its order number, so both
    // must stay unique to the bar.
    m_panelSteps.erase (std::remove_if (m_panelSteps.begin(), m_panelSteps.end(),
                                        [] (auto& s) { return s.name == "controlBar"; }),
                        m_panelSteps.end());
    if (auto* bar = m_controlUnit)
    {
        AddConnectionStep (stepControlBar, [bar] (bool connected) {
            if (bar->connected != connected)
                bar->SetConnected (connected);
        });
        // Inserted at the front and not appended, because the list may already hold the steps of
        // an earlier SetContent.
        m_panelSteps.insert (m_panelSteps.begin(),
                             PanelStep { "controlBar", [bar] (juce::uint32, int) { bar->UpdateFromDevice(); },
                                         [this, bar] {
                                             if (! m_connected)
                                                 bar->ProcessReplies();
                                         } });
    }
}

// Registers once for the window's life: the steps read m_gridUnit when they run, so later content
// needs just the pointer changed, and a second registration would refresh the grid twice a tick.
// Content without a grid leaves the flag clear, so that a later one can still register.
void MainAppWindow::AddGridSteps()
{
    // The grid refreshes on every tick after the control bar; it follows the
    // connection state, resetting itself when the unit goes away.
    if (m_gridUnit == nullptr || m_gridStepsAdded)
        return;
    m_gridStepsAdded = true;
    m_panelSteps.push_back ({ "grid",
                              [this] (juce::uint32, int) {
                                  if (m_gridUnit != nullptr)
                                      m_gridUnit->RefreshFromDevice (juce::ModifierKeys::currentModifiers);
                              },
                              {} });
    AddConnectionStep (stepGrid, [this] (bool connected) {
        if (m_gridUnit != nullptr)
            m_gridUnit->SetConnected (connected);
    });
}

void MainAppWindow::AddKorChangeStep()
{
    // The exchange closes, its search reset, when the unit goes away.
    if (m_content == nullptr || m_korChangeStepAdded)
        return;
    m_korChangeStepAdded = true;
    AddConnectionStep (stepExchange, [this] (bool connected) {
        // m_korChangeConnected holds the state of the previous run, so the window closes at the
        // change from connected to away and not again on each tick spent disconnected.
        if (m_korChangeWindow != nullptr && m_korChangeConnected && ! connected)
        {
            if (auto* dialog = m_korChangeWindow->GetDialog())
                dialog->ResetSearch (true);
            m_korChangeWindow->closeButtonPressed();
        }
        m_korChangeConnected = connected;
    });
}

void MainAppWindow::AddPreferencesAndManagerSteps()
{
    if (m_content == nullptr || m_preferencesStepAdded)
        return;
    m_preferencesStepAdded = true;
    // The ports can change under an unchanged connection: the preferences
    // follow when they do (and take the ports afresh whenever they open).
    AddConnectionStep (
        stepPreferences,
        [this] (bool) {
            // Value 1 is the input and 2 the output, so 0 means none open and 3 both. Without a
            // transport it is -1, which the test below does not take as unchanged, so the
            // preferences are then told at each run.
            const int ports = m_transport == nullptr
                                  ? -1
                                  : (m_transport->IsInputOpen() ? 1 : 0) | (m_transport->IsOutputOpen() ? 2 : 0);
            if (ports >= 0 && ports == m_followedPortBits)
                return;
            m_followedPortBits = ports;
            if (m_content != nullptr && m_content->m_preferences != nullptr)
                m_content->m_preferences->FollowPortChanges();
        },
        true);
    // The paused layer resumes by its own command when the unit goes away.
    AddConnectionStep (stepPausedComm, [this] (bool connected) {
        // The second argument makes the command asynchronous: it runs after this tick and not in
        // the middle of the connection steps.
        if (! connected && m_pausedComm != nullptr && m_pausedComm->isVisible() && m_pausedComm->m_commandManager != nullptr)
            m_pausedComm->m_commandManager->invokeDirectly (m_pausedComm->m_commandId, true);
    });
    // The manager shows the unit's slots: it closes when the link drops.
    AddConnectionStep (stepManager, [this] (bool connected) {
        // Connection steps run on each tick while the unit is away; the visibility test makes the
        // later runs do nothing once the manager has closed.
        if (! connected && m_content != nullptr && m_content->m_manager != nullptr && m_content->m_manager->isVisible())
            m_content->m_manager->CloseManager (false);
    });
}

void MainAppWindow::AddToolStep()
{
    // A lost unit closes the firmware tool unless a panel of it is open (or a
    // transfer's end is still to be told).
    if (m_content == nullptr || m_toolStepAdded)
        return;
    m_toolStepAdded = true;
    AddConnectionStep (stepFirmwareTool, [this] (bool connected) {
        // Tried again on each tick while disconnected, so a tool that stays open now is closed
        // later, once the launcher's staysOpenWithoutUnit returns false.
        if (! connected && m_content != nullptr)
            CloseFirmwareToolWithoutPanel (m_content->m_firmwareTool.get());
    });
}

void MainAppWindow::AddPopupConnectionSteps()
{
    // What shows the unit's values goes with the unit: the picker closes, the
    // amp pop-up hides and a shown meters window closes as its close button does.
    if (m_content == nullptr || m_popupConnectionStepsAdded)
        return;
    m_popupConnectionStepsAdded = true;
    AddConnectionStep (stepPicker, [this] (bool connected) {
        if (! connected && m_content != nullptr)
            m_content->ClosePicker();
    });
    AddConnectionStep (stepAmpInfo, [this] (bool connected) {
        if (connected || m_content == nullptr)
            return;
        if (auto* popup = m_content->m_ampInfoPopup.get(); popup != nullptr && popup->isVisible())
            popup->setVisible (false);
    });
    AddConnectionStep (stepMeters, [this] (bool connected) {
        auto* meters = m_content != nullptr ? m_content->m_metersWindow.get() : nullptr;
        // Acts at the change from connected to away, so a meters window opened while the unit is
        // already gone is not shut at the next tick.
        if (meters != nullptr && m_metersConnected && ! connected && meters->isVisible())
            meters->closeButtonPressed();
        m_metersConnected = connected;
    });
}

// Builds a pump for a panel that needs one of its own just while disconnected. The member pointer
// is followed at each run, so the pump serves whichever panel the current content holds and does
// nothing when there is none.
template <typename Member>
std::function<void()> MainAppWindow::DisconnectedPump (Member member)
{
    return [this, member] {
        if (! m_connected && m_content != nullptr && (m_content->*member) != nullptr)
            (m_content->*member)->ProcessReplies();
    };
}

// A panel whose refresh does nothing while it is hidden rests with nothing
// to pump (a panel with work of its own says when it may); its wake brings it
// back.
template <typename Member>
MainAppWindow::PanelStep MainAppWindow::RestingWhileHidden (PanelStep step, Member member)
{
    // Asked just before the step would run; true lets ProcessDeviceTick lower the wake and skip
    // the step. A missing panel has nothing to do and may rest.
    step.resting = [this, member] {
        auto* panel = m_content != nullptr ? ((*m_content).*member).get() : nullptr;
        if (panel == nullptr)
            return true;
        // Chosen at compile time by what the panel's class offers. Its own CanRest decides alone;
        // failing that, HasNothingToPump must hold while the panel is hidden; failing both, being
        // hidden is enough. Adding either method to a panel therefore changes when it rests, with
        // no edit here.
        if constexpr (requires { panel->CanRest(); })
            return panel->CanRest();
        else if constexpr (requires { panel->HasNothingToPump(); })
            return ! panel->isVisible() && panel->HasNothingToPump();
        else
            return ! panel->isVisible();
    };
    // The wake lives inside the panel, so the pointer is good for that panel's lifetime at most.
    // BindPanelWakes asks for it afresh with each content.
    step.findWake = [this, member]() -> TickWake* {
        auto* panel = m_content != nullptr ? ((*m_content).*member).get() : nullptr;
        return panel != nullptr ? &panel->m_tickWake : nullptr;
    };
    return step;
}

// The leveling and meter windows: the window's showing wakes the panel.
template <typename Member>
MainAppWindow::PanelStep MainAppWindow::RestingWhileWindowHidden (PanelStep step, Member member)
{
    // Visibility is the window's, pending work is the panel's: a hidden window whose panel still
    // has something to pump stays awake.
    step.resting = [this, member] {
        auto* window = m_content != nullptr ? ((*m_content).*member).get() : nullptr;
        return window == nullptr || (! window->isVisible() && window->GetPanel().HasNothingToPump());
    };
    step.findWake = [this, member]() -> TickWake* {
        auto* window = m_content != nullptr ? ((*m_content).*member).get() : nullptr;
        return window != nullptr ? &window->m_tickWake : nullptr;
    };
    return step;
}

void MainAppWindow::AddPopupPanelSteps()
{
    // The pop-up panels, in the schedule's order: the tuner, the modifier
    // dialog and the sequencer, quick build and the amp pop-up, the switch
    // editor, then the performance controls, the scene manager, leveling, the
    // meters, the manager, the bundle import and the songs window.
    // Disconnected, only the pumps run: those of the tuner, the modifier
    // dialog, the sequencer, the amp pop-up, the switch editor, the
    // performance controls, the scene manager, the manager and the songs window.
    if (m_content == nullptr || m_panelStepsAdded)
        return;
    m_panelStepsAdded = true;
    // These four calls append to one list, so their order is the order in which the panels run,
    // and in which they count their requests against the shared outstanding total.
    AddEditingPopupSteps();
    AddFootControllerSteps();
    AddPerformanceAndLevelSteps();
    AddLibraryAndSongsSteps();
}

void MainAppWindow::AddEditingPopupSteps()
{
    // The tuner's pump also runs while connected, right after the refresh of the same tick. So do
    // those of the sequencer and the amp pop-up below.
    m_panelSteps.push_back (RestingWhileHidden ({ "tuner",
                                                  [this] (juce::uint32, int) {
                                                      if (m_content != nullptr && m_content->m_tuner != nullptr)
                                                          m_content->m_tuner->Refresh();
                                                  },
                                                  [this] {
                                                      if (m_content != nullptr && m_content->m_tuner != nullptr)
                                                          m_content->m_tuner->ProcessReplies();
                                                  } },
                                                &MainContentComponent::m_tuner));
    // The modifier dialog's refresh takes its replies itself.
    m_panelSteps.push_back (RestingWhileHidden ({ "modifier",
                                                  [this] (juce::uint32, int) {
                                                      if (m_content != nullptr && m_content->m_modifierDialog != nullptr)
                                                          m_content->m_modifierDialog->Refresh();
                                                  },
                                                  DisconnectedPump (&MainContentComponent::m_modifierDialog) },
                                                &MainContentComponent::m_modifierDialog));
    m_panelSteps.push_back (RestingWhileHidden ({ "sequencer",
                                                  [this] (juce::uint32, int) {
                                                      if (m_content != nullptr && m_content->m_sequencer != nullptr)
                                                          m_content->m_sequencer->Refresh();
                                                  },
                                                  [this] {
                                                      if (m_content != nullptr && m_content->m_sequencer != nullptr)
                                                          m_content->m_sequencer->ProcessReplies();
                                                  } },
                                                &MainContentComponent::m_sequencer));
    // The empty pump means that nothing of quick build runs while disconnected.
    m_panelSteps.push_back (RestingWhileHidden ({ "quickBuild",
                                                  [this] (juce::uint32 now, int) {
                                                      if (m_content != nullptr && m_content->m_quickBuild != nullptr)
                                                          m_content->m_quickBuild->Update (now);
                                                  },
                                                  {} },
                                                &MainContentComponent::m_quickBuild));
    m_panelSteps.push_back (RestingWhileHidden ({ "ampInfo",
                                                  [this] (juce::uint32, int) {
                                                      if (m_content != nullptr && m_content->m_ampInfoPopup != nullptr)
                                                          m_content->m_ampInfoPopup->Update();
                                                  },
                                                  [this] {
                                                      if (m_content != nullptr && m_content->m_ampInfoPopup != nullptr)
                                                          m_content->m_ampInfoPopup->ProcessReplies();
                                                  } },
                                                &MainContentComponent::m_ampInfoPopup));
}

void MainAppWindow::AddFootControllerSteps()
{
    // The switch-layout editor's refresh pass (it skips it while hidden or under a
    // content dialog) and its reply pump, which also runs while disconnected.
    m_panelSteps.push_back (RestingWhileHidden ({ "pbSwitchEditor",
                                                  [this] (juce::uint32 now, int outstanding) {
                                                      if (m_content != nullptr && m_content->m_pbSwitchEditor != nullptr)
                                                          m_content->m_pbSwitchEditor->Refresh (now, outstanding);
                                                  },
                                                  DisconnectedPump (&MainContentComponent::m_pbSwitchEditor) },
                                                &MainContentComponent::m_pbSwitchEditor));
    // The foot-controller overlays: each refreshes while it shows; their reply
    // pumps run on every tick they do not rest.
    auto overlayStep = [this] (const char* name, auto member) {
        // The lambdas capture the member pointer by value, because the helper's parameters are
        // gone by the time the step runs.
        m_panelSteps.push_back (RestingWhileHidden ({ name,
                                                      [this, member] (juce::uint32 now, int) {
                                                          if (m_content != nullptr && ((*m_content).*member) != nullptr)
                                                              ((*m_content).*member)->RefreshValues (now);
                                                      },
                                                      [this, member] {
                                                          if (m_content != nullptr && ((*m_content).*member) != nullptr)
                                                              ((*m_content).*member)->ProcessReplies();
                                                      } },
                                                    member));
    };
    overlayStep ("pbDevices", &MainContentComponent::m_pbDevices);
    overlayStep ("pbConfig", &MainContentComponent::m_pbConfig);
    overlayStep ("pbCsMidi", &MainContentComponent::m_pbCsMidi);
    overlayStep ("pbLayoutLinks", &MainContentComponent::m_pbLayoutLinks);
    // The per-preset switch editor's request pass (it skips it while hidden or under
    // a content dialog); its pump, with the paste button and the overrides group, runs every tick it does not rest.
    m_panelSteps.push_back (RestingWhileHidden ({ "ppSwitchEditor",
                                                  [this] (juce::uint32 now, int outstanding) {
                                                      if (m_content != nullptr && m_content->m_ppSwitchEditor != nullptr)
                                                          m_content->m_ppSwitchEditor->RequestValues (now, outstanding);
                                                  },
                                                  [this] {
                                                      if (m_content != nullptr && m_content->m_ppSwitchEditor != nullptr)
                                                          m_content->m_ppSwitchEditor->PumpReplies();
                                                  } },
                                                &MainContentComponent::m_ppSwitchEditor));
}

void MainAppWindow::AddPerformanceAndLevelSteps()
{
    m_panelSteps.push_back (RestingWhileHidden ({ "performance",
                                                  [this] (juce::uint32, int) {
                                                      if (m_content != nullptr && m_content->m_performCtrls != nullptr)
                                                          m_content->m_performCtrls->Refresh();
                                                  },
                                                  [this] {
                                                      // Written out because this panel's pump is called
                                                      // PumpReplies, while DisconnectedPump calls
                                                      // ProcessReplies.
                                                      if (! m_connected && m_content != nullptr && m_content->m_performCtrls != nullptr)
                                                          m_content->m_performCtrls->PumpReplies();
                                                  } },
                                                &MainContentComponent::m_performCtrls));
    m_panelSteps.push_back (RestingWhileHidden ({ "sceneManager",
                                                  [this] (juce::uint32, int outstanding) {
                                                      if (m_content != nullptr && m_content->m_sceneManager != nullptr)
                                                          m_content->m_sceneManager->Update (outstanding);
                                                  },
                                                  DisconnectedPump (&MainContentComponent::m_sceneManager) },
                                                &MainContentComponent::m_sceneManager));
    m_panelSteps.push_back (RestingWhileWindowHidden ({ "leveling",
                                                        [this] (juce::uint32, int outstanding) {
                                                            // Gets the number of requests still unanswered, read
                                                            // just before this step runs, as the meters do
                                                            // below. Neither has a pump, so both stand still
                                                            // while disconnected.
                                                            if (m_content != nullptr && m_content->m_levelingWindow != nullptr)
                                                                m_content->m_levelingWindow->GetPanel().Update (outstanding);
                                                        },
                                                        {} },
                                                      &MainContentComponent::m_levelingWindow));
    m_panelSteps.push_back (RestingWhileWindowHidden ({ "meters",
                                                        [this] (juce::uint32, int outstanding) {
                                                            if (m_content != nullptr && m_content->m_metersWindow != nullptr)
                                                                m_content->m_metersWindow->GetPanel().Update (outstanding);
                                                        },
                                                        {} },
                                                      &MainContentComponent::m_metersWindow));
}

void MainAppWindow::AddLibraryAndSongsSteps()
{
    // The manager serves the browser's audition and keeps its NAM panel,
    // selection status and bank marks current.
    m_panelSteps.push_back (RestingWhileHidden ({ "manager",
                                                  [this] (juce::uint32, int) {
                                                      if (m_content != nullptr && m_content->m_manager != nullptr)
                                                          m_content->m_manager->RefreshFromMainTick();
                                                  },
                                                  DisconnectedPump (&MainContentComponent::m_manager) },
                                                &MainContentComponent::m_manager));
    m_panelSteps.push_back (RestingWhileHidden ({ "bundleImport",
                                                  [this] (juce::uint32 now, int) {
                                                      auto* dialog = m_content != nullptr ? m_content->m_bundleImport.get() : nullptr;
                                                      // The count is renewed at the pace of the status
                                                      // intake and not on each tick. The gate is asked
                                                      // last, so a hidden dialog leaves its state alone.
                                                      if (dialog != nullptr && dialog->isVisible() && m_configuration != nullptr
                                                          && m_bundleImportGate.Open (
                                                              m_configuration->GetTiming (OstraGlobalConfiguration::statusIntakePeriod), now))
                                                          dialog->UpdateSelectionCount();
                                                  },
                                                  {} },
                                                &MainContentComponent::m_bundleImport));
    // Last of the panels: the songs window applies its own gates.
    m_panelSteps.push_back (RestingWhileHidden ({ "songs",
                                                  [this] (juce::uint32 now, int outstanding) {
                                                      if (m_content != nullptr && m_content->m_songSetList != nullptr)
                                                          m_content->m_songSetList->Update (now, outstanding);
                                                  },
                                                  DisconnectedPump (&MainContentComponent::m_songSetList) },
                                                &MainContentComponent::m_songSetList));
}

void MainAppWindow::BindPanelWakes()
{
    // The control bar, grid and editor steps have no findWake and so run on each tick. With null
    // content the wakes of the others are cleared too, so no step keeps a pointer into panels that
    // are gone.
    for (auto& step : m_panelSteps)
        step.wake = m_content != nullptr && step.findWake ? step.findWake() : nullptr;
    m_stepSlots.clear(); // made again on the next tick
}

// Makes one slot per panel step, in the same order, so that ProcessDeviceTick can pass over a
// resting panel without reading its step. The list is remade when its size differs from that of
// the steps; a change that keeps the count must clear it, as BindPanelWakes does.
void MainAppWindow::MakeStepSlots()
{
    m_stepSlots.clear();
    m_stepSlots.reserve (m_panelSteps.size());
    for (auto& step : m_panelSteps)
        m_stepSlots.push_back (step.wake == nullptr ? kStepWithoutWake : step.wake->GetSlot());
}

void MainAppWindow::AddEditorSteps()
{
    // The effect editor follows the grid in the panel phase and leads the
    // panels' own device ticks; its reply pump runs alone while disconnected.
    if (m_effectEditor == nullptr || m_editorStepsAdded)
        return;
    m_editorStepsAdded = true;
    // Makes the next SetConnected run the whole list, so that an editor arriving while the unit is
    // connected learns of it.
    m_connectionStepsRanWith = -1;
    m_panelSteps.push_back ({ "editor",
                              [this] (juce::uint32 now, int outstanding) {
                                  if (m_effectEditor != nullptr)
                                      m_effectEditor->RefreshFromDevice (now, outstanding);
                              },
                              [this] {
                                  if (m_effectEditor != nullptr && ! m_connected)
                                      m_effectEditor->ProcessReplies();
                              } });
    AddConnectionStep (stepEditor, [this] (bool connected) {
        if (m_effectEditor != nullptr && m_effectEditor->m_connected != connected)
            m_effectEditor->SetConnected (connected);
    });
}

// Keeps the list sorted by order, whatever the sequence of calls. The new step goes before the
// first one with a higher number, so equal numbers run as they were added: with 1, 2 and 4
// present, a second 2 lands between 2 and 4. everyCall marks a step that also runs while connected
// and unchanged.
void MainAppWindow::AddConnectionStep (int order, std::function<void (bool connected)> run, bool everyCall)
{
    auto at = std::find_if (m_connectionSteps.begin(), m_connectionSteps.end(),
                            [order] (const ConnectionStep& step) { return step.order > order; });
    m_connectionSteps.insert (at, ConnectionStep { order, std::move (run), everyCall });
}

//==============================================================================
void MainAppWindow::timerCallback()
{
    // Before anything else, and inside the modal boxes too: events a round
    // trip of the framework left in the display's queue (a click on a box's
    // OK) are handled within a tick, not at the next event the server sends.
    StrandedWindowEvents::Wake();

    // A modal box opened from here would let the timer run inside it.
    if (m_inTimer)
        return;
    // Reset on leaving the callback by whatever way, so the heartbeat cannot stay locked out.
    const juce::ScopedValueSetter<bool> guard (m_inTimer, true);

    // 1. The clocks.
    const auto now = m_clocks.milliseconds();
    const auto wall = m_clocks.wallClock();
    // Zero means that no tick has run yet. With the system clock the gap would then be the whole
    // time since 1970, and hadTick keeps the first tick from taking that for a sleep.
    const bool hadTick = m_lastTickWallTime != 0;
    const auto sleepGap = wall - m_lastTickWallTime;
    m_lastTickWallTime = wall;

    // 2. A background check that has ended.
    CollectUpdateCheck();
    // 3. The firmware tool.
    const bool toolOpen = m_content != nullptr && m_content->IsFirmwareToolOpen();

    // Stays false when the transport's state is not read, as under a device search hold.
    bool paused = false;
    if (m_transport != nullptr && m_deviceManager != nullptr)
    {
        // 5. The pending event reaches its listeners before anything else runs.
        m_deviceManager->DeliverEvent();

        // 6. A wake from sleep: start again with fresh port lists.
        if (hadTick && sleepGap > sleepGapMs && ! m_deviceSearchHold && ! toolOpen)
        {
            // The link is dropped and the ports are listed anew. The time stamped here and the
            // interval of 5000 keep RetryPorts from running until more than five seconds have
            // passed.
            m_transport->Disconnect();
            m_transport->RefreshDeviceLists (m_transport->IsSerialScanning(), true);
            m_lastConnectAttempt = m_clocks.milliseconds();
            m_connectRetryInterval = 5000;
        }

        // 7. The connection.
        if (m_deviceSearchHold)
        {
            // Under the hold no port is retried and the window counts as disconnected, whatever
            // state the ports are in.
            SetConnected (false);
        }
        else
        {
            paused = m_transport->IsCommPaused();
            if (m_transport->IsInputOpen() && m_transport->IsOutputOpen() && m_transport->isThreadRunning())
            {
                // Open ports and a running thread make a link possible; the transport has the last
                // word on whether there is one.
                SetConnected (m_transport->IsConnected());
            }
            else if (m_pausedComm != nullptr && m_pausedComm->isVisible())
            {
                // The ports went away while paused: back to running.
                m_pausedComm->setVisible (false);
                m_pausedComm->setWantsKeyboardFocus (false);
                if (m_pauseButton != nullptr)
                    m_pauseButton->setToggleState (false, juce::dontSendNotification);
                NotifyPauseChange();
                // The transport is resumed just when it was found paused. With the layer hidden
                // now, the next tick reaches the retry branch below if the ports are still gone.
                if (paused)
                    m_transport->SetCommPaused (false);
            }
            else
            {
                SetConnected (false);
                // The unsigned difference stays right when the counter wraps: with the last
                // attempt at 4294967290 and now at 10 it is 16.
                if ((juce::uint32) (now - m_lastConnectAttempt) > (juce::uint32) m_connectRetryInterval)
                    RetryPorts (now);
            }
        }

        // 8. The device tick.
        ProcessDeviceTick();

        // 9. A pause or resume asked for.
        if (m_pauseRequested)
            ApplyPauseRequest (paused);
    }

    // Follows the device tick, so a version query that ended in this tick is noticed at once.
    OpenToolAfterFirstConnection();

    // 10. The polling periods.
    SetPollingPeriods (paused, toolOpen);

    // 11. The interface tasks.
    RunUiTasks (toolOpen);
}

// Brings up each port on its own: one already open is kept, and one the settings do not want is
// not tried. The transport starts as soon as either side is there, so a missing output does not
// hold back the input.
void MainAppWindow::RetryPorts (juce::uint32)
{
    const auto inName = m_configuration != nullptr ? m_configuration->m_midiInPort : juce::String();
    const auto outName = m_configuration != nullptr ? m_configuration->m_midiOutPort : juce::String();
    const bool wantIn = IsWantedPort (inName), wantOut = IsWantedPort (outName);

    // A lock from an earlier connection is given up first, so that it is not carried over to what
    // may be another pair of ports.
    if (m_deviceLockSlot != nullptr)
        m_deviceLockSlot->reset();

    auto& ports = m_transport->GetPorts();
    OstraGlobalConfiguration::PendingPortChoice choice;
    // A pending choice names the ports by index, which can tell apart two ports of the same name.
    // Without one the configured names are looked up.
    if (m_configuration != nullptr)
        choice = m_configuration->m_pendingPortChoice;

    bool inputOpened = false, outputReady = false;
    if (wantIn)
        inputOpened = m_transport->IsInputOpen()
                      || (choice.pending ? ports.OpenInput (choice.inputIndex) : ports.OpenInputByName (inName, false));
    if (wantOut)
        outputReady = m_transport->IsOutputOpen()
                      || (choice.pending ? ports.OpenOutput (choice.outputIndex) : ports.OpenOutputByName (outName, false));

    // Also true when the settings want neither port. OpenToolAfterFirstConnection reads it as the
    // end of the first attempt.
    m_firstConnectionFailed = ! inputOpened && ! outputReady;
    if (inputOpened || outputReady)
    {
        m_transport->StartTransport (true, true);
        // The choice serves one success; later retries go by name. When neither port came up it is
        // kept for the next try.
        if (m_configuration != nullptr)
            m_configuration->m_pendingPortChoice = {};
    }
    // Read again and not taken from the start of the tick, because opening ports can take time.
    // The second until the next try counts from the end of this one.
    m_lastConnectAttempt = m_clocks.milliseconds();
    m_connectRetryInterval = 1000;
}

// Works as a toggle: paused is the state this tick found, and the opposite is set. Where it
// returns with m_pauseRequested still set, the next tick tries again.
void MainAppWindow::ApplyPauseRequest (bool paused)
{
    if (m_content != nullptr && m_content->IsPauseBlockingDialogVisible())
    {
        // The request is refused, not postponed, so closing the dialog does not bring on a pause
        // afterwards.
        m_pauseRequested = false;
        m_content->ShowBubbleMessage (m_localizedText != nullptr ? m_localizedText->GetText (105) : juce::String(), -1);
        return;
    }

    // An operation in a step that must run to its end is let finish first.
    if (auto* head = m_deviceManager->operationQueue.getFirst(); head != nullptr && head->active)
    {
        // A step marked in mustSucceed, or an index past the last step, postpones the request.
        // With three steps marked 0, 1, 0, a request during step 0 goes through and one during
        // step 1 waits. Steps beyond the end of a shorter mustSucceed list count as unmarked.
        const int index = head->currentStep;
        const bool pastEnd = index >= head->steps.size();
        const bool mustSucceed = ! pastEnd && index >= 0 && index < head->mustSucceed.size()
                                 && head->mustSucceed[index] != 0;
        if (pastEnd || mustSucceed)
            return;
    }

    m_pauseRequested = false;
    if (m_deviceLockSlot == nullptr)
        return;
    if (paused)
    {
        // Resuming has to win the device lock back for the ports in use. If that fails, the
        // request is spent and the unit stays paused.
        juce::String inName, outName;
        m_transport->GetInputPortName (true, inName);
        m_transport->GetOutputPortName (true, outName);
        if (! AcquireDeviceLock (*m_deviceLockSlot, m_deviceManager->GetModelId(), inName, outName, true))
            return;
    }
    else
    {
        // Pausing gives up the lock, so that the unit can be claimed from elsewhere meanwhile.
        m_deviceLockSlot->reset();
    }

    const bool pause = ! paused;
    m_transport->SetCommPaused (pause);
    if (m_pausedComm != nullptr)
    {
        m_pausedComm->setVisible (pause);
        m_pausedComm->setWantsKeyboardFocus (pause);
        if (pause)
        {
            m_pausedComm->toFront (false);
            // JUCE expects a component to be showing before it takes the keyboard focus, which is
            // not so in a minimised window.
            if (m_pausedComm->isShowing())
                m_pausedComm->grabKeyboardFocus();
        }
    }
    if (m_pauseButton != nullptr)
        m_pauseButton->setToggleState (pause, juce::dontSendNotification);
    NotifyPauseChange();
}

void MainAppWindow::NotifyPauseChange()
{
    {
        // The notice is in place before the change message goes out, so a listener that calls
        // GetPauseNotice finds it set.
        const juce::ScopedLock sl (m_pauseNoticeLock);
        m_pauseNotice = 1;
    }
    sendChangeMessage();
}

int MainAppWindow::GetPauseNotice() const
{
    const juce::ScopedLock sl (m_pauseNoticeLock);
    return m_pauseNotice;
}

void MainAppWindow::SetPollingPeriods (bool paused, bool firmwareToolOpen)
{
    if (m_configuration == nullptr)
        return;
    // Polling is held off during a pause, while the firmware tool is open and while sends are
    // pending. This is decided anew on each tick, so the periods come back by themselves once the
    // reason is gone.
    if (paused || firmwareToolOpen || m_configuration->m_pendingSends > 0)
    {
        m_configuration->ClearTimings();
        return;
    }
    m_configuration->RecomputeTimings();
}

// Starts at most one queued task a tick, and none while another is open. A task may stay open for
// many ticks; until its starter or the firmware branch here clears m_uiTask, the queue waits.
void MainAppWindow::RunUiTasks (bool firmwareToolOpen)
{
    if (m_uiTask == taskFirmwareCheck || m_uiTask == taskQuietFirmwareCheck)
    {
        // A firmware prompt that opened the tool leaves its task to the
        // heartbeat: it ends once the tool has closed again (or never came
        // up), so the queue cannot stall. Otherwise the starter ends it.
        if (! m_firmwareToolLaunched)
            return;
        // The wait ends in two ways: the tool was seen open and is closed now, or it did not
        // appear and the count passes 90, which happens on the 91st waiting tick.
        if (firmwareToolOpen)
            m_firmwareToolSeenOpen = true;
        else if (m_firmwareToolSeenOpen || ++m_firmwareToolWaitTicks > kFirmwareToolOpenTicks)
        {
            m_uiTask = 0;
            m_firmwareToolLaunched = false;
            m_firmwareToolSeenOpen = false;
            m_firmwareToolWaitTicks = 0;
        }
        return;
    }
    if (m_uiTask != 0 || m_uiTaskQueue.isEmpty())
        return;

    // Marked as open before it starts, so that the starter can already end it from inside
    // StartTask.
    m_uiTask = m_uiTaskQueue.removeAndReturn (0);
    if (m_uiTask == 1)
    {
        // The editor found no usable definitions cache: read every definition
        // from the unit, all effects (-1) as every other caller asks.
        commands::Queue (m_deviceManager, &OstraDeviceManager::opQueryAllParamDefinitions,
                         [] (PresetStateMachine& m) { m.jobArgument = -1; });
        // Queueing the operation is the whole task; from then on the device's operation queue
        // looks after it.
        m_uiTask = 0;
        return;
    }
    // A major of -1 stands for a unit not identified; StartUpdateCheck turns it into its
    // unknown-firmware marker.
    int major = -1, minor = 0;
    if (m_deviceManager != nullptr && m_deviceManager->identified)
    {
        major = (int) m_deviceManager->GetFirmwareMajor();
        minor = (int) m_deviceManager->GetFirmwareMinor();
    }
    if (m_updateTasks == nullptr)
    {
        // Nothing carries tasks out in this build: the task ends at once.
        m_uiTask = 0;
        return;
    }
    m_updateTasks->StartTask (m_uiTask, major, minor);
    // An update prompt may have waited for the user: that time is no sleep.
    m_lastTickWallTime = m_clocks.wallClock();
}

// Acts just when the given task is the open one. Callers may therefore end two numbers in a row,
// as CheckForSoftwareUpdate does, without closing somebody else's task.
void MainAppWindow::EndUiTask (int task)
{
    if (m_uiTask == task)
        m_uiTask = 0;
}

// As long as m_updateTasks is null, RunUiTasks drops each update task right after taking it off
// the queue.
void MainAppWindow::UseOwnUpdateTasks()
{
    m_updateTasks = m_ownUpdateTasks.get();
}

UpdateEndpoints MainAppWindow::GetUpdateEndpoints() const
{
    if (m_configuration == nullptr)
        return {};
    return { m_configuration->m_updateFeedBase, m_configuration->m_firmwareFeedUrl, m_configuration->m_supportPageUrl,
             m_configuration->m_httpsCaFile, m_configuration->m_updateCheckTimeoutMs };
}

void MainAppWindow::StartUpdateCheck (int firmwareMajor, int firmwareMinor)
{
    if (m_updateCheckThread != nullptr)
        return; // one check at a time; the task stays until it is collected
    // The beta bit is cleared, so a beta is compared by its plain version number.
    const auto firmware = firmwareMajor < 0
                              ? UpdateVersion { (int32_t) ORNAutoUpdateThread::unknownFirmware, 0, 0 }
                              : UpdateVersion { (int32_t) ((uint32_t) firmwareMajor & ~kBetaFirmwareBit), firmwareMinor, 0 };
    // The thread just finds out whether there is an offer. CollectUpdateCheck picks the result up
    // on a later tick, so the heartbeat does not wait for the network.
    m_updateCheckThread = std::make_unique<TK7AutoUpdateThread>();
    m_updateCheckThread->StartCheck (0, m_configuration != nullptr ? m_configuration->getUserSettings() : nullptr,
                                     kRunningVersion, firmware, {}, GetUpdateEndpoints());
}

void MainAppWindow::CollectUpdateCheck()
{
    if (m_updateCheckThread == nullptr || m_updateCheckThread->isThreadRunning())
        return;
    // Read after the thread has stopped and before its object goes, so the value is final.
    const int result = m_updateCheckThread->m_result;
    m_updateCheckThread.reset();
    // An offer leads to the full check, which reads the feed again, talks to the user and ends the
    // background task itself. Other results end the task without a message.
    if (result == ORNAutoUpdateThread::updateOffered)
        CheckForSoftwareUpdate();
    else
        EndUiTask (taskBackgroundCheck);
}

// Serves the user's own check as well as an offer found in the background, which is why it ends
// both tasks. If the dialog is already showing, its window comes to the front and no second one is
// made.
void MainAppWindow::CheckForSoftwareUpdate()
{
    auto* settings = m_configuration != nullptr ? m_configuration->getUserSettings() : nullptr;
    if (m_updateDialog != nullptr && m_updateDialog->IsShowing())
    {
        if (auto* top = m_updateDialog->getTopLevelComponent())
            top->toFront (true);
    }
    else
    {
        if (m_updateDialog != nullptr)
            m_updateDialog->removeChangeListener (this);
        m_updateDialog = std::make_unique<TK7AutoUpdate> (m_skinManager, kRunningVersion, settings,
                                                          m_configuration != nullptr ? m_configuration->m_installerKey
                                                                                     : juce::String(),
                                                          GetUpdateEndpoints());
        auto& dialog = *m_updateDialog;
        dialog.addChangeListener (this);
        if (dialog.m_progressCancelButton != nullptr)
        {
            dialog.m_progressCancelButton->setAlpha (1.0f);
            dialog.m_progressCancelButton->setEnabled (true);
        }

        // With this starting value, a feed that was not read but reports no failure ends in the
        // plain message that there is no update.
        int result = ORNAutoUpdate::nothingNewer;
        const bool read = dialog.ReadUpdateFeed ({}, dialog.m_properties);
        if (read)
            result = dialog.ShowUpdateInfo();

        if (! read && dialog.GetFeedFailure().Failed())
        {
            // A check that could not be made is not "nothing newer".
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Software Update",
                                                 UpdateNet::CheckFailedMessage ("updates", dialog.GetFeedFailure()));
        }
        else if (result == ORNAutoUpdate::nothingNewer)
        {
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, "Software Update", "No update available.");
        }
        else if (result == ORNAutoUpdate::acceptedManual)
        {
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, "Software Update",
                                                 "The available update must be installed manually.\n\n"
                                                 "Please contact the support team at "
                                                     + GetUpdateEndpoints().supportPageUrl
                                                     + " to download the latest version.");
        }
        else if (result == ORNAutoUpdate::accepted)
        {
            // The window goes up before the download starts, and comes down again if it does not
            // start. How a started download ends arrives through changeListenerCallback.
            ComponentWindowOptions options;
            options.title = juce::String (kProductName) + " Update";
            options.content = &dialog;
            options.centreAround = this;
            DialogService::Get().ShowComponentWindow (options, false);
            if (! dialog.StartDownload())
                DialogService::Get().CloseComponentWindow (dialog, 0);
        }
    }
    EndUiTask (taskEditorCheck);
    EndUiTask (taskBackgroundCheck);
    // The time spent in the boxes above is no sleep.
    m_lastTickWallTime = m_clocks.wallClock();
}

// One reading of the feed answers one of two questions: newer firmware, or newer factory presets
// when firmware is false. quiet leaves out the plain messages but keeps the prompts that ask the
// user to decide.
void MainAppWindow::CheckForFirmwareUpdate (bool firmware, bool quiet)
{
    auto* settings = m_configuration != nullptr ? m_configuration->getUserSettings() : nullptr;
    int model = kModelId, major = 0, minor = 0;
    if (m_deviceManager != nullptr)
    {
        const auto state = m_deviceManager->GetDeviceState();
        // A device state without a model number falls back to the manager's own; without a
        // manager, kModelId and version 0.0 are used.
        model = state.deviceInfo.modelId != 0 ? state.deviceInfo.modelId : m_deviceManager->GetModelId();
        major = (int) state.deviceInfo.firmwareMajor;
        minor = (int) state.deviceInfo.firmwareMinor;
    }
    m_firmwareUpdate = std::make_unique<ORNFirmwareUpdate> (nullptr, model, major, minor, settings, GetUpdateEndpoints());
    // Kept between checks. A failed reading does not refill it, so it may still hold the release
    // of an earlier check.
    if (m_releaseCopy == nullptr)
        m_releaseCopy = std::make_unique<FIRMWARE_RELEASE_INFO>();

    int result = ORNFirmwareUpdate::nothingNewer;
    if (! m_firmwareUpdate->IsSkipCheck() && m_firmwareUpdate->FetchFirmwareFeed (m_firmwareUpdate->m_endpoints.timeoutMs))
        result = m_firmwareUpdate->PrepareUpdateInfo (m_releaseCopy.get());
    m_firmwareUpdate->GetLatestVersion (m_latestVersionText, m_latestVersionMajor, m_latestVersionMinor);
    const auto failure = m_firmwareUpdate->GetFeedFailure(); // a copy: a modal box below may replace the object

    if (firmware)
    {
        // Every box of the outcome is modal: a second check waits for the first box.
        auto& dialogs = DialogService::Get();
        if (result == ORNFirmwareUpdate::newerInstallable)
        {
            if (dialogs.AskOkCancel (juce::MessageBoxIconType::InfoIcon, "Firmware Update",
                                     "Firmware update " + m_latestVersionText + " is available.\n"
                                         + "Click OK to open Tidewell and update the device.")
                && m_content != nullptr)
            {
                // Set before the launch, which may last as long as the tool's window. From here on
                // RunUiTasks ends the task, not this method.
                m_firmwareToolLaunched = true;
                m_firmwareToolSeenOpen = false;
                m_firmwareToolWaitTicks = 0;
                if (! m_content->IsFirmwareToolOpen())
                    m_content->LaunchFirmwareTool();
            }
        }
        else if (result == ORNFirmwareUpdate::newerManual && ! quiet)
        {
            dialogs.ShowAlertModal (juce::MessageBoxIconType::InfoIcon, "Firmware Update",
                                    "The available firmware update must be installed manually.\n\n"
                                    "Please contact the support team at "
                                        + GetUpdateEndpoints().supportPageUrl + " to download the latest version.");
        }
        else if (result == ORNFirmwareUpdate::nothingNewer && ! quiet)
        {
            // A check that could not be made is not "nothing newer".
            if (failure.Failed())
                dialogs.ShowAlertModal (juce::MessageBoxIconType::WarningIcon, "Firmware Update",
                                        UpdateNet::CheckFailedMessage ("firmware updates", failure));
            else
                dialogs.ShowAlertModal (juce::MessageBoxIconType::InfoIcon, "Firmware Update",
                                        "No firmware updates available.");
        }
        // Without a launch there is nothing left to wait for. Both numbers are tried because this
        // method serves either task.
        if (! m_firmwareToolLaunched)
        {
            EndUiTask (taskFirmwareCheck);
            EndUiTask (taskQuietFirmwareCheck);
        }
    }
    else
    {
        CheckForFactoryPresets (quiet, failure);
        EndUiTask (taskPresetCheck);
        EndUiTask (taskQuietPresetCheck);
    }
    m_lastTickWallTime = m_clocks.wallClock();
}

void MainAppWindow::CheckForFactoryPresets (bool quiet, const UpdateNet::ReadFailure& failure)
{
    if (m_configuration == nullptr)
        return;
    auto& config = *m_configuration;
    // Dereferenced without a test, so the caller must have made it first, as
    // CheckForFirmwareUpdate does.
    const auto& release = *m_releaseCopy;
    // With the command key held, the version answered earlier is forgotten, so presets once
    // ignored can be offered again.
    if (m_modifierSource && m_modifierSource().isCommandDown())
        config.m_presetsVersionMajor = config.m_presetsVersionMinor = 0;

    // The minor number counts just when the majors are equal: 2.00 is newer than 1.10, and 1.10
    // newer than 1.09. Equal versions are not newer.
    const auto newer = [] (uint32_t aMajor, uint32_t aMinor, uint32_t bMajor, uint32_t bMinor) {
        return aMajor != bMajor ? aMajor > bMajor : aMinor > bMinor;
    };
    uint32_t installedMajor = 0, installedMinor = 0;
    if (m_deviceManager != nullptr)
    {
        const auto state = m_deviceManager->GetDeviceState();
        installedMajor = state.deviceInfo.firmwareMajor & ~kBetaFirmwareBit;
        installedMinor = state.deviceInfo.firmwareMinor;
    }
    const auto presetsMajor = (uint32_t) release.factoryPresetsMajor, presetsMinor = (uint32_t) release.factoryPresetsMinor;
    // An offer needs a page to open, presets that ask for no newer firmware than the unit has, and
    // a version above the last one answered. With firmware 2.04, presets 2.00 and 1.10 remembered,
    // they are offered; with 2.00 remembered they are not. No known firmware counts as 0.0, so
    // presets for 1.00 are not offered then.
    const bool offer = release.factoryPresetsUrl.isNotEmpty()
                       && ! newer (presetsMajor, presetsMinor, installedMajor, installedMinor)
                       && newer (presetsMajor, presetsMinor, (uint32_t) config.m_presetsVersionMajor,
                                 (uint32_t) config.m_presetsVersionMinor);
    if (offer)
    {
        const auto message = juce::String::formatted ("Factory Presets for firmware %d.%02d or greater are available for the "
                                                      "installed firmware.\n\n",
                                                      release.factoryPresetsMajor, release.factoryPresetsMinor)
                             + "Click GET PRESETS to go to the web page for instructions on downloading and installing.\n\n"
                             + "Click IGNORE to not be prompted for this factory preset version.\n\n"
                             + "Click CANCEL to close dialog.";
        const int answer = DialogService::Get().AskYesNoCancel (juce::MessageBoxIconType::InfoIcon, "Factory Presets Update",
                                                                message, "Get Presets", "Ignore", "Cancel");
        if (answer == 1)
            DesktopOpener::OpenUrl (release.factoryPresetsUrl);
        // Get Presets and Ignore both record the version, so it is not offered again. Cancel
        // records nothing and a later check asks once more.
        if (answer == 1 || answer == 2)
        {
            config.m_presetsVersionMajor = release.factoryPresetsMajor;
            config.m_presetsVersionMinor = release.factoryPresetsMinor;
        }
    }
    else if (! quiet && failure.Failed())
    {
        // This read failed: what an earlier one left offers nothing, but that
        // is no answer for now.
        DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::WarningIcon, "Firmware Update",
                                             UpdateNet::CheckFailedMessage ("factory presets", failure));
    }
    else if (! quiet)
    {
        DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::InfoIcon, "Firmware Update",
                                             "No factory preset updates available.");
    }
}

// A check still waiting is not queued twice. One already taken off the queue no longer counts
// here, but StartUpdateCheck starts no second thread while the first is uncollected.
void MainAppWindow::QueueUpdateCheck()
{
    if (! m_uiTaskQueue.contains (5))
        m_uiTaskQueue.add (5);
}

//==============================================================================
void MainAppWindow::SetConnected (bool connected)
{
    // A change has two layers. The device manager's flag and data follow at once, while
    // m_connected, the panels and the title bar wait until the update dialog is gone. Until then
    // m_connected keeps its old value, so each tick comes back here and tries again.
    if (connected != m_connected)
    {
        if (m_deviceManager != nullptr)
        {
            auto& dm = *m_deviceManager;
            // Tested separately because the outer block can run repeatedly while m_connected is
            // held back; the data is thus cleared once per loss.
            if (dm.IsConnected() != connected)
            {
                dm.SetConnectedFlag (connected);
                if (! connected)
                {
                    // The thread is asked to end but not waited for, so the tick is not held up.
                    // HandleDeviceEvent restarts it after the next accepted unit.
                    if (dm.pollingThread != nullptr)
                        dm.pollingThread->signalThreadShouldExit();
                    {
                        // With statusValid false, PresetNameUpkeep returns early until a new
                        // status is in. This lock is released before blockLock is taken, so the
                        // two are not held together here.
                        const juce::ScopedLock sl (dm.statusLock);
                        dm.statusValid = false;
                        dm.status = {};
                    }
                    const juce::ScopedLock bl (dm.blockLock);
                    std::memset (dm.blocks, 0, sizeof (dm.blocks));
                    std::memset (dm.fixedBlocks, 0, sizeof (dm.fixedBlocks));
                }
            }
        }

        const bool updateDialogShowing = m_updateDialogShowing && m_updateDialogShowing();
        if (! updateDialogShowing)
        {
            // m_connected still has the old value, so this is the moment a unit arrives, and its
            // version is queried. A query already running is not pushed a second time; reidentify
            // is set instead.
            if (! m_connected && m_deviceManager != nullptr)
            {
                auto& dm = *m_deviceManager;
                if (dm.opQueryDeviceVersion.active)
                {
                    dm.reidentify = true;
                }
                else
                {
                    dm.reidentify = false;
                    dm.PushOperation (&dm.opQueryDeviceVersion);
                    dm.ResetDeviceState();
                }
            }
            // Has to follow the block above, which needs the old value to recognise an arrival.
            m_connected = connected;
            // Every panel takes the change on its next tick, resting or not.
            for (auto& step : m_panelSteps)
                if (step.wake != nullptr)
                    step.wake->Wake();
            // The title bar's connection text: only that strip is redrawn.
            if (auto* lnf = GetOrnLookAndFeel())
            {
                lnf->SetConnected (connected);
                ShowConnectionIcon (*lnf);
            }
            if (! connected && m_content != nullptr)
            {
                m_content->HideAllDialogs (false, false);
                m_content->HidePanels (true);
            }
        }
    }

    // Every connection step acts when the connection comes or goes, or on each
    // tick while the unit is away: connected and unchanged, only the steps
    // that find their own changes run.
    const int stepsState = connected ? 1 : 0;
    // After new content the remembered state is -1, which matches neither 0 nor 1, so the whole
    // list runs once even if the connection has not changed.
    const bool all = ! connected || m_connectionStepsRanWith != stepsState;
    m_connectionStepsRanWith = stepsState;
    for (size_t i = 0; i < m_connectionSteps.size(); ++i)
        if (all || m_connectionSteps[i].everyCall)
            m_connectionSteps[i].run (connected);
}

// Advances the operation queue, takes in polled results, hands out replies and then runs the
// panels. tickInProgress keeps the device part from being entered again while it is under way; the
// panel part does not depend on it.
void MainAppWindow::ProcessDeviceTick()
{
    if (m_deviceManager != nullptr && ! m_deviceManager->tickInProgress)
    {
        auto& dm = *m_deviceManager;
        dm.tickInProgress = true;
        const bool connected = m_connected;
        dm.ProcessOperationQueue (connected);

        if (connected && dm.pollingThread != nullptr && dm.configuration != nullptr)
        {
            const auto now = m_clocks.milliseconds();
            // A period of 0 turns the intake off. The name upkeep runs just after a successful
            // intake, so its count of repeated reports goes by intakes and not by ticks.
            const int period = dm.configuration->m_timings[OstraGlobalConfiguration::statusIntakePeriod];
            if (period > 0 && (juce::uint32) (now - dm.lastStatusIntake) > (juce::uint32) period
                && IntakePolledResults (dm, now))
                PresetNameUpkeep();
        }
        dm.ProcessReplies();
        dm.tickInProgress = false;
    }

    // The panel phase: every panel in the schedule's order; only the reply
    // pumps while disconnected. Each panel reads the outstanding-request count
    // for itself, so its limit counts what the panels before it sent in this
    // tick.
    const auto now = m_clocks.milliseconds();
    // Catches steps added since the last tick as well as the clearing done by BindPanelWakes.
    if (m_stepSlots.size() != m_panelSteps.size())
        MakeStepSlots();
    for (size_t i = 0; i < m_panelSteps.size(); ++i)
    {
        // A resting panel costs one flag of the wake table until its wake
        // rises: neither the step nor the panel is touched.
        const int slot = i < m_stepSlots.size() ? m_stepSlots[i] : kStepWithoutWake; // made again under a step
        if (slot >= 0 && ! TickWake::IsSlotAwake (slot))
            continue;
        auto& step = m_panelSteps[i];
        if (step.wake != nullptr)
        {
            if (slot < 0 && ! step.wake->IsAwake())
                continue;
            // Even an awake step is first asked whether it may rest. If so its wake is lowered and
            // neither refresh nor pump runs, in this tick or later ones, until something raises
            // the wake again.
            if (step.resting && step.resting())
            {
                step.wake->Rest();
                continue;
            }
        }
        if (m_connected && step.refresh)
            step.refresh (now, m_transport != nullptr ? m_transport->GetOutstandingRequestCount() : 0);
        // Pumps run connected or not; those meant for a missing unit test m_connected themselves.
        if (step.pump)
            step.pump();
    }
}

// Brings the list of preset names in line with what the unit reports. A name counts once two
// intakes in a row give it for the same unedited preset: after a switch to preset 12 named Lead,
// the first intake just remembers both, and the second compares Lead with the listed name and
// corrects it if they differ.
void MainAppWindow::PresetNameUpkeep()
{
    auto& dm = *m_deviceManager;
    DEVICE_STATUS status;
    {
        const juce::ScopedLock sl (dm.statusLock);
        if (! dm.statusValid)
            return;
        status = dm.status;
    }
    // Comes before the test for edits, so an edited preset counts as a recent one too.
    dm.recentPresets.Add (status.presetNumber);

    // The name's bytes are Latin-1, each its own code point; made a string
    // only when they differ from those the remembered name was made from.
    static_assert (sizeof (m_upkeepNameBytes) == sizeof (status.presetName));
    const bool sameBytes = status.presetNumber == dm.windowPresetNumber
                           && std::memcmp (m_upkeepNameBytes, status.presetName, sizeof (status.presetName)) == 0;
    juce::String reported = dm.windowPresetName;
    if (! sameBytes)
    {
        // Room for 32 characters and a closing zero. The cast through uint8_t keeps bytes above
        // 127 from turning negative where char is signed: 0xE9 becomes 233, not -23.
        juce::juce_wchar wide[33] {};
        int length = 0;
        for (; length < 32 && status.presetName[length] != 0; ++length)
            wide[length] = (juce::juce_wchar) (uint8_t) status.presetName[length];
        reported = juce::String (juce::CharPointer_UTF32 (wide), (size_t) length).trim();
    }
    std::memcpy (m_upkeepNameBytes, status.presetName, sizeof (status.presetName));

    // An edited or unknown preset breaks the count. With -1 remembered, the next unedited report
    // is treated as a first one again.
    if (status.presetEdited != 0 || status.presetNumber < 0)
    {
        dm.windowPresetNumber = -1;
        dm.windowPresetName = {};
        return;
    }
    if (status.presetNumber != dm.windowPresetNumber)
    {
        dm.windowPresetNumber = status.presetNumber;
        dm.windowPresetName = reported;
        return;
    }
    const bool same = reported == dm.windowPresetName;
    dm.windowPresetName = reported;
    // A name that has just changed is remembered and needs one more report. An empty name is not
    // written to the list.
    if (! same || reported.isEmpty() || dm.effectManager == nullptr)
        return;

    // Reported unchanged twice for an unedited preset: the name list follows.
    if (auto* names = dm.effectManager->FindParamDefinition (1, 0xFFFF))
    {
        const juce::ScopedLock nl (dm.presetNameLock);
        juce::String listed;
        // The number must lie within the list. The listed name is trimmed like the reported one,
        // so padding alone does not cause a write.
        if (status.presetNumber < names->GetValueNameCount() && names->GetValueName (status.presetNumber, listed)
            && listed.trim() != reported)
            names->SetValueName (status.presetNumber, reported);
    }
}

//==============================================================================
void MainAppWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Two broadcasters report here and are told apart by address. Without a download thread an
    // empty file is passed on, which HandleDownloadResult counts as an error unless the download
    // was cancelled.
    if (m_deviceManager != nullptr && source == m_deviceManager)
        HandleDeviceEvent (m_deviceManager->GetEvent());
    else if (m_updateDialog != nullptr && source == m_updateDialog.get())
        HandleDownloadResult (m_updateDialog->GetDownloadStatus(),
                              m_updateDialog->m_downloadThread != nullptr ? m_updateDialog->m_downloadThread->m_file
                                                                          : juce::File());
}

// The precision of 2 pads the minor and revision numbers, so 1, 4 and 0 read 1.04.00.
juce::String MainAppWindow::GetVersionText()
{
    return juce::String (kProductName) + juce::String::formatted (" version %d.%.2d.%.2d", kVersionMajor, kVersionMinor, kVersionRevision);
}

// Does not wait for the user, so HandleDeviceEvent goes on to reset the ports while the box is up.
void MainAppWindow::ShowAlert (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon)
{
    DialogService::Get().ShowAlertAsync (icon, title, message);
}

// Decides whether a unit may be used. After a version query it must be identified, be the right
// model and have firmware 1.00 or later, tested in that order. A failure clears the port settings,
// so the heartbeat does not connect to the same unit again; polling starts when all three pass.
void MainAppWindow::HandleDeviceEvent (int event)
{
    if (event == DeviceEvent::deviceInUse)
    {
        ResetMidiPorts();
        if (m_commandTarget != nullptr)
            m_commandTarget->Perform (Cmd::preferences);
        ShowAlert (kProductName,
                   "The device you selected is in use by another " + juce::String (kMakerName) + " application.\n\n"
                   "Please quit that application before continuing with " + juce::String (kProductName) + ".",
                   juce::MessageBoxIconType::InfoIcon);
        return;
    }
    if (m_deviceManager == nullptr || event != DeviceEvent::queryDeviceVersionDone)
        return;

    const auto versionText = GetVersionText();
    auto& dm = *m_deviceManager;
    if (! dm.identified)
    {
        ShowAlert ("Unknown device", "The version information could not be queried.");
        ResetMidiPorts();
        return;
    }
    if (dm.deviceInfo.modelId != kModelId)
    {
        ShowAlert ("Incompatible Firmware Version", "The connected device is not compatible with " + versionText);
        ResetMidiPorts();
        return;
    }
    // The beta mark is not part of the version.
    if (! dm.IsFirmwareAtLeast (1, 0))
    {
        // A copy of the unit's own data with the required version put in, so the message names the
        // same model as the one connected.
        DEVICE_INFO required = dm.deviceInfo;
        required.firmwareMajor = 1;
        required.firmwareMinor = 0;
        juce::String name, firmware;
        GetDeviceDisplayName (required, name, firmware);
        ShowAlert ("Incompatible Firmware Version", versionText + " requires " + name + " firmware version " + "1.00"
                                                        + " or later.\nPlease update the connected device.");
        ResetMidiPorts();
        return;
    }

    // An accepted unit starts with an empty queue: tasks left from before, an open one included,
    // are dropped before the background check is queued.
    m_uiTaskQueue.clear();
    m_uiTask = 0;
    if (m_configuration != nullptr && m_configuration->m_checkForUpdate)
        QueueUpdateCheck();
    dm.RestartPollingThread();
}

void MainAppWindow::HandleDownloadResult (int result, const juce::File& installer)
{
    // Status 2 is a cancelled download and 1 a finished one; other values are reported as errors
    // below.
    if (result == 2)
    {
        ShowAlert ("Software Update", "Update canceled.");
        return;
    }
    // A download that left no installer behind is an error, not a success.
    if (result != 1 || installer == juce::File() || ! installer.existsAsFile())
    {
        ShowAlert ("Software Update", "Download error.");
        return;
    }
    // Nothing downloaded runs without the user's word.
    if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::QuestionIcon, "Software Update",
                                            "Open the downloaded installer?\n" + installer.getFullPathName()
                                                + "\n\n" + juce::String (kProductName) + " will quit."))
        return;
    // The editor quits only when the installer was handed on.
    if (! m_openInstaller || ! m_openInstaller (installer))
    {
        ShowAlert ("Software Update", "Download error.");
        return;
    }
    // Takes the same way as the title bar's close button, so quitting is requested and not forced.
    closeButtonPressed();
}

//==============================================================================
void MainAppWindow::buttonClicked (juce::Button* button)
{
    if (m_commandTarget == nullptr || button == nullptr)
        return;
    // The three members are null until AddTitleBarButtons has run. As button is not null here, an
    // unset member matches nothing.
    if (button == m_settingsButton)
        m_commandTarget->Perform (Cmd::preferences);
    else if (button == m_netbookButton)
        m_commandTarget->Perform (Cmd::normalSize);
    else if (button == m_pauseButton)
        m_commandTarget->Perform (Cmd::pauseCommunications);
}

void MainAppWindow::closeButtonPressed()
{
    if (m_requestQuit)
        m_requestQuit();
}

void MainAppWindow::maximiseButtonPressed()
{
    if (m_commandTarget != nullptr)
        m_commandTarget->Perform (Cmd::fullScreen);
}

// Null when the window has a different look; the callers then leave the title bar as it is.
OrnLookAndFeel* MainAppWindow::GetOrnLookAndFeel()
{
    return dynamic_cast<OrnLookAndFeel*> (&getLookAndFeel());
}

void MainAppWindow::resized()
{
    // The Normal Size button keeps its place from the right edge; the other
    // two stay where the skin puts them.
    if (auto* lnf = GetOrnLookAndFeel(); lnf != nullptr && lnf->HasNetbookButtonOffset())
        if (auto* button = lnf->GetNetbookButton(); button != nullptr && button->getParentComponent() == this)
        {
            // The offset counts from the right edge inside the borders: with a width of 1000,
            // borders of 4 on each side and an offset of -120, the button lands at 872.
            const auto border = getBorderThickness();
            const int x = isKioskMode() ? 0 : getWidth() - border.getLeftAndRight();
            button->setTopLeftPosition (x + lnf->GetNetbookButtonOffset(), button->getY());
        }
    PlacedWindow::resized();
}

void MainAppWindow::AddTitleBarButtons()
{
    auto* lnf = GetOrnLookAndFeel();
    if (lnf == nullptr)
        return;
    if (lnf->GetTitlebarHeight() > 0)
        setTitleBarHeight (lnf->GetTitlebarHeight()); // lays the title bar out and repaints it
    for (auto* button : { lnf->GetNetbookButton(), lnf->GetSettingsButton(), lnf->GetPauseButton() })
    {
        if (button == nullptr)
            continue;
        button->removeListener (this); // a listener is added once
        button->addListener (this);
        button->setVisible (true);
        // Called through Component because ResizableWindow has its own version, which warns
        // against adding children beside the content.
        Component::addAndMakeVisible (button);
    }
    m_pauseButton = lnf->GetPauseButton();
    m_settingsButton = lnf->GetSettingsButton();
    m_netbookButton = lnf->GetNetbookButton();
    ShowConnectionIcon (*lnf);
    // Places the Normal Size button, which has just been given this window as its parent.
    resized();
}

void MainAppWindow::ShowConnectionIcon (OrnLookAndFeel& lnf)
{
    // Until the control bar shows the connection, the title bar does: the
    // look draws the window's icon and " Connected!" or " Disconnected!"
    // beside it. Only the title bar is redrawn.
    m_titleBarIcon = lnf.IsConnected() ? lnf.GetConnectedIcon() : lnf.GetDisconnectedIcon();
    setIcon (m_titleBarIcon);
}

void MainAppWindow::RemoveTitleBarButtons()
{
    auto* lnf = GetOrnLookAndFeel();
    if (lnf == nullptr)
        return;
    // A button that has moved to another window keeps its parent and is left alone.
    for (auto* button : { lnf->GetNetbookButton(), lnf->GetSettingsButton(), lnf->GetPauseButton() })
        if (button != nullptr && button->getParentComponent() == this)
        {
            button->removeListener (this);
            Component::removeChildComponent (button);
        }
    m_pauseButton = m_settingsButton = m_netbookButton = nullptr;
}

void MainAppWindow::SetFullScreen()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        return;
    const auto area = display->userArea;
    // The limit is raised first, or setBoundsConstrained would cut the size back to the old
    // maximum. It is kept from falling below the minimum: a free area 900 wide and a minimum of
    // 1000 give a maximum of 1000.
    m_constrainer.setMaximumSize (juce::jmax (area.getWidth(), m_constrainer.getMinimumWidth()),
                                  juce::jmax (area.getHeight(), m_constrainer.getMinimumHeight()));
    setBoundsConstrained (area);
    KeepPlace();
}

// Restores the design size with the top-left corner kept. The limits are renewed because the
// window may have moved to another display.
void MainAppWindow::SetNormalSize()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        m_constrainer.setMaximumSize (juce::jmax (display->userArea.getWidth(), m_constrainer.getMinimumWidth()),
                                      juce::jmax (display->userArea.getHeight(), m_constrainer.getMinimumHeight()));
    setBoundsConstrained ({ getX(), getY(), m_designWidth, m_designHeight });
    KeepPlace();
}

// The names are emptied before the two calls, which read them: with no port wanted they just close
// what is open, and the heartbeat opens nothing until ports are chosen again.
void MainAppWindow::ResetMidiPorts()
{
    if (m_configuration != nullptr)
    {
        m_configuration->m_midiInPort = {};
        m_configuration->m_midiOutPort = {};
    }
    ReopenMidiInputPort();
    ReopenMidiOutputPort();
}

// The transport thread is stopped before its port is closed and started again when the new one
// opens. If none opens, the thread stays stopped and the heartbeat's retry takes over.
void MainAppWindow::ReopenMidiInputPort()
{
    if (m_transport == nullptr)
        return;
    if (m_transport->isThreadRunning())
        m_transport->Stop();
    m_transport->GetPorts().CloseInput();
    if (m_deviceLockSlot != nullptr)
        m_deviceLockSlot->reset();
    const auto name = m_configuration != nullptr ? m_configuration->m_midiInPort : juce::String();
    if (IsWantedPort (name) && m_transport->GetPorts().OpenInputByName (name, false))
        m_transport->StartTransport (true, true);
}

// Does the same for the output, and also stops the thread serving the input. The device lock is
// released here too, because it is taken for the pair of ports and not for one.
void MainAppWindow::ReopenMidiOutputPort()
{
    if (m_transport == nullptr)
        return;
    if (m_transport->isThreadRunning())
        m_transport->Stop();
    m_transport->GetPorts().CloseOutput();
    if (m_deviceLockSlot != nullptr)
        m_deviceLockSlot->reset();
    const auto name = m_configuration != nullptr ? m_configuration->m_midiOutPort : juce::String();
    if (IsWantedPort (name) && m_transport->GetPorts().OpenOutputByName (name, false))
        m_transport->StartTransport (true, true);
}

ABOUT_INFO MainAppWindow::MakeAboutInfo() const
{
    ABOUT_INFO info;
    info.productName = kProductName;
    info.versionText = juce::String::formatted ("Version %d.%0.2d.%0.2d", OstraApplication::versionMajor, OstraApplication::versionMinor,
                                                OstraApplication::versionRevision);
    const std::time_t t = std::time (nullptr);
    std::tm local {};
    // tm_year counts from 1900, so 125 gives 2025. If the local time cannot be had, the year reads
    // 1900.
    const int year = localtime_r (&t, &local) != nullptr ? local.tm_year + 1900 : 1900;
    info.copyrightText = juce::String::formatted ("Copyright %d ", year) + kMakerName + ". All rights reserved.";
    info.updateLinkText = "Visit the product page for updates";
    info.updateLinkUrl = m_configuration != nullptr && m_configuration->m_productPageUrl.isNotEmpty()
                             ? m_configuration->m_productPageUrl
                             : juce::String (kProductPageUrl);
    // The logo row shows the skin's dialog logo.
    if (auto* lnf = dynamic_cast<const OrnLookAndFeel*> (&getLookAndFeel()))
        info.logoImage = lnf->GetGenericDialogSkin().logo;
    info.invertLogo = true;
    info.logoScale = 1.0f;
    if (m_deviceManager != nullptr)
    {
        auto& dm = *m_deviceManager;
        juce::String firmware;
        // Without valid system information null is passed, and the name comes from deviceInfo
        // alone.
        GetDeviceDisplayName (dm.deviceInfo, info.deviceName, firmware, dm.sysInfoValid ? &dm.sysInfo : nullptr);
        info.hasDevice = dm.identified;
        info.deviceInfo = dm.deviceInfo;
    }
    return info;
}

void MainAppWindow::ShowAboutBox()
{
    if (m_content != nullptr && m_content->m_aboutBox != nullptr)
        m_content->m_aboutBox->SetAboutInfo (MakeAboutInfo());
}

void MainAppWindow::CloseFirmwareToolWithoutPanel (juce::Component* tool)
{
    const auto& launcher = FirmwareToolLauncher::Installed();
    if (tool == nullptr || (launcher.staysOpenWithoutUnit && launcher.staysOpenWithoutUnit (*tool)))
        return;
    // Passing false also accepts a dialog that is modal beneath another modal one, which could
    // otherwise not be closed from here.
    if (auto* window = tool->findParentComponentOfClass<juce::DialogWindow>())
        if (window->isCurrentlyModal (false))
            window->exitModalState (0);
}

// Acts once, when the first attempt has come to any end: the unit identified, its version query
// failed, or no port opened. The flag is cleared before the launch, which may last as long as the
// tool's window and must not be repeated.
void MainAppWindow::OpenToolAfterFirstConnection()
{
    if (! m_openToolAfterFirstConnection || m_content == nullptr || m_deviceManager == nullptr)
        return;
    const auto& version = m_deviceManager->opQueryDeviceVersion;
    const bool versionFailed = version.result == OPERATION_FAILED || version.result == OPERATION_NOT_CONNECTED
                               || version.result == OPERATION_CANCELLED;
    if (m_deviceManager->identified || versionFailed || m_firstConnectionFailed)
    {
        m_openToolAfterFirstConnection = false;
        m_content->LaunchFirmwareTool();
    }
}
