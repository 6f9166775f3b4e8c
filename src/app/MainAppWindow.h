#pragma once
// The editor's one document window. Above all it runs the heartbeat: a 33 ms
// timer that collects the update check, reconnects the unit after sleep, keeps
// the ports open or retries them, delivers the device manager's pending event,
// runs the device tick, carries out a requested pause or resume, sets the
// polling periods and starts the next queued interface task.
#include "app/AboutBoxOverlay.h"
#include "app/AppServices.h"
#include "device/DeviceRecords.h"
#include "link/DeviceLock.h"
#include "skin/PlacedWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MainContentComponent;
class TickWake;
class KorChangeWindow;
class TK7ControlUnitContent;
class GridUnitContent;
class TK7EffectEditorContent;
class MidiProcessing;
class OstraCommandTarget;
class TK7DeviceManager;
class TK7GlobalConfiguration;
class TK7ImageDepot;
class LocalizedText;
class SkinManager;
class TK7SingletonContainer;
class DeviceEnumerator;
class PausedCommContent;
class OrnLookAndFeel;
class TK7AutoUpdate;
class ORNAutoUpdateThread;
class ORNFirmwareUpdate;
struct FIRMWARE_RELEASE_INFO;
struct UpdateEndpoints;
namespace UpdateNet
{
struct ReadFailure;
}

/** The update checks and the software download, carried out by the updates
    subsystem. Without one, every task ends at once. */
class UpdateTaskStarter
{
public:
    virtual ~UpdateTaskStarter() = default;
    /** Starts task 2 (editor check from the menu), 3 (firmware), 4 (factory
        presets), 5 (background editor check), 6 (firmware, quiet) or 7
        (factory presets, quiet); the starter ends it by calling
        MainAppWindow::EndUiTask. */
    virtual void StartTask (int task, int firmwareMajor, int firmwareMinor) = 0;
};

/** What the heartbeat reads the time from. */
struct HeartbeatClocks
{
    /** The 32-bit millisecond counter. */
    std::function<juce::uint32()> milliseconds;
    /** Milliseconds since the epoch. */
    std::function<juce::int64()> wallClock;

    static HeartbeatClocks System();
};

/** The gates a panel's refresh opens with. */
struct PeriodGate
{
    juce::uint32 lastRun = 0;
    /** Opens when the period is not 0 and strictly more than it has passed. */
    bool Open (int32_t periodMs, juce::uint32 now)
    {
        if (periodMs <= 0 || (juce::uint32) (now - lastRun) <= (juce::uint32) periodMs)
            return false;
        lastRun = now;
        return true;
    }
};

/** A request whose gate is its own pending flag and time-out. */
struct SelfTimedRequest
{
    bool pending = false;
    juce::uint32 requestTime = 0;
    juce::uint32 timeoutMs = 1000;
    /** Whether to send now; marks it pending with the time when it is. */
    bool ShouldSend (juce::uint32 now)
    {
        if (pending && (juce::uint32) (now - requestTime) <= timeoutMs)
            return false;
        pending = true;
        requestTime = now;
        return true;
    }
};

class MainAppWindow : public PlacedWindow,
                      public APP_SERVICES,
                      public juce::Button::Listener,
                      public juce::Timer,
                      public juce::ChangeBroadcaster,
                      public juce::ChangeListener
{
public:
    /** Outstanding-request limits of the panel gates. */
    static constexpr int editorRequestLimit = 49;
    static constexpr int switchEditorRequestLimit = 19;

    static constexpr int designContentWidth = 1280, designContentHeight = 932;
    static constexpr int heartbeatMs = 33;
    static constexpr juce::int64 sleepGapMs = 10000;

    /** Copies its managers from the container (or none). */
    MainAppWindow (const juce::String& title, TK7SingletonContainer* container,
                   HeartbeatClocks clocks = HeartbeatClocks::System());
    ~MainAppWindow() override;

    // framework
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;
    void resized() override;

    /** The window's content and the copies of its panels. */
    void SetContent (MainContentComponent* content);
    /** The effect editor's refresh, reply pump and connection steps, added once. */
    void AddEditorSteps();
    /** Ends the modal run of the firmware tool's window (closing the tool)
        unless the tool shows a panel or has a transfer's end to tell. */
    static void CloseFirmwareToolWithoutPanel (juce::Component* tool);
    /** Opens the firmware tool ("Tidewell...") once the first connection has
        identified the unit or failed; cleared when done. */
    bool m_openToolAfterFirstConnection = false;
    void OpenToolAfterFirstConnection();

    /** Shows the look-and-feel's Normal Size, Preferences and Pause buttons
        in the title bar and listens to them (the look-and-feel keeps them). */
    void AddTitleBarButtons();
    /** Takes those buttons out of the window again. */
    void RemoveTitleBarButtons();
    void SetFullScreen();
    void SetNormalSize();
    void ResetMidiPorts();
    void ReopenMidiInputPort();
    void ReopenMidiOutputPort();
    void QueueUpdateCheck();
    int GetPauseNotice() const;
    void ShowAboutBox();
    ABOUT_INFO MakeAboutInfo() const;

    void SetConnected (bool connected);
    void ProcessDeviceTick();

    /** The result of a software download: 1 installer ready, 2 cancelled, 3 error. */
    void HandleDownloadResult (int result, const juce::File& installer);

    /** The software-update command: reads the feed, asks the user and starts
        the download (task 2, and a background result of 1). */
    void CheckForSoftwareUpdate();
    /** The firmware (true) or factory-preset (false) prompt; quiet reports
        nothing when there is nothing to offer. */
    void CheckForFirmwareUpdate (bool firmware, bool quiet);
    /** Task 5: starts the background check unless one is held. `firmwareMajor`
        is -1 when the unit's version is not known. */
    void StartUpdateCheck (int firmwareMajor, int firmwareMinor);
    /** Carries the update tasks out through the window's own starter. */
    void UseOwnUpdateTasks();
    /** The update addresses and trust from the settings. */
    UpdateEndpoints GetUpdateEndpoints() const;
    /** Ends the current interface task (called by whoever carried it out). */
    void EndUiTask (int task);
    /** After a blocking call of the message thread (a network request): the
        time it took is neither a tick gap nor sleep. */
    void RestartTickGapClock() { m_lastTickWallTime = m_clocks.wallClock(); }

    /** At each intake of a valid status: the current preset moves to the front
        of the recent list, and a name reported unchanged by two intakes in a
        row for an unedited preset corrects the preset-name list. */
    void PresetNameUpkeep();

    /** The version texts of the identification check. */
    static juce::String GetVersionText();

    // ---- state ---------------------------------------------------------------------
    int m_uiTask = 0;
    juce::Array<int> m_uiTaskQueue;
    bool m_firmwareToolLaunched = false;

    // The managers shared with the content are APP_SERVICES'.
    MidiProcessing* m_transport = nullptr;
    DeviceLockHolder* m_deviceLockSlot = nullptr;
    juce::ApplicationCommandManager* m_commandManager = nullptr;

    MainContentComponent* m_content = nullptr;
    int m_designWidth = designContentWidth, m_designHeight = designContentHeight;
    juce::ComponentBoundsConstrainer m_constrainer;

    bool m_connected = false;
    juce::uint32 m_lastConnectAttempt = 0;
    int m_connectRetryInterval = 1000;
    juce::int64 m_lastTickWallTime = 0;
    // The status bytes the device manager's windowPresetName was last made from.
    uint8_t m_upkeepNameBytes[sizeof (DEVICE_STATUS::presetName)] {};
    bool m_pauseRequested = false;
    bool m_deviceSearchHold = false;
    /** The updates subsystem, when it exists. */
    UpdateTaskStarter* m_updateTasks = nullptr;
    /** Whether a software update dialog is on screen (it holds connection changes back). */
    std::function<bool()> m_updateDialogShowing;
    /** What opens an installer; the desktop opener unless a test replaces it. */
    std::function<bool (const juce::File&)> m_openInstaller;
    /** What asks the application to quit; its systemRequestedQuit unless replaced. */
    std::function<void()> m_requestQuit;
    /** The modifier keys held now (the Command key resets the ignored presets). */
    std::function<juce::ModifierKeys()> m_modifierSource;

    /** The software update dialog, kept from one check to the next. */
    std::unique_ptr<TK7AutoUpdate> m_updateDialog;
    /** The background check while it is held. */
    std::unique_ptr<ORNAutoUpdateThread> m_updateCheckThread;
    /** The firmware prompts' object, replaced by every check. */
    std::unique_ptr<ORNFirmwareUpdate> m_firmwareUpdate;
    /** The latest firmware as the last firmware check named it. */
    juce::String m_latestVersionText;
    int m_latestVersionMajor = 0, m_latestVersionMinor = 0;
    /** The release of the last firmware feed that was read. */
    std::unique_ptr<FIRMWARE_RELEASE_INFO> m_releaseCopy;
    /** Ticks spent waiting for the firmware tool a prompt asked for. */
    int m_firmwareToolWaitTicks = 0;
    bool m_firmwareToolSeenOpen = false;

    // Panel copies (from the content).
    DeviceEnumerator* m_deviceEnumerator = nullptr;
    TK7ControlUnitContent* m_controlUnit = nullptr;
    PausedCommContent* m_pausedComm = nullptr;
    KorChangeWindow* m_korChangeWindow = nullptr;
    bool m_korChangeConnected = false;
    bool m_korChangeStepAdded = false;
    GridUnitContent* m_gridUnit = nullptr;
    bool m_gridStepsAdded = false; // the grid's refresh and connection steps, added once
    bool m_panelStepsAdded = false; // those of the quick build, amp pop-up, leveling and meters
    PeriodGate m_bundleImportGate;  // the bundle import dialog's count of chosen locations
    TK7EffectEditorContent* m_effectEditor = nullptr;
    bool m_editorStepsAdded = false;
    bool m_preferencesStepAdded = false;
    bool m_toolStepAdded = false; // the firmware tool's connection step, added once
    bool m_popupConnectionStepsAdded = false; // the picker's, amp pop-up's and meters' steps
    bool m_metersConnected = false; // the connection the meters window last followed
    bool m_firstConnectionFailed = false; // the first attempt opened no port

    /** One step of the panel phase: its refresh while connected (gates inside)
        and its reply pump, which runs on every tick. Panels add their rows in
        the order of the refresh schedule. */
    struct PanelStep
    {
        juce::String name;
        std::function<void (juce::uint32 now, int outstandingRequests)> refresh;
        std::function<void()> pump;
        /** True while the panel is hidden and has nothing to pump. Asked only
            while the panel's wake is up: the tick then lowers the wake and
            skips the step until the panel shows, sends a request or the
            connection changes; the panel's refresh brings it up to date on
            the first tick it shows again. */
        std::function<bool()> resting = {};
        /** The panel's wake, found again whenever the content changes. */
        std::function<TickWake*()> findWake = {};
        /** Null: the step runs on every tick. */
        TickWake* wake = nullptr;
    };
    /** Finds each step's wake in the content now shown (none without content). */
    void BindPanelWakes();
    std::vector<PanelStep> m_panelSteps;
    /** Each step's place in the wake table, side by side for the tick: -1 for a
        wake outside the table, `kStepWithoutWake` for a step without one.
        Made again whenever the steps or their wakes change. */
    std::vector<int> m_stepSlots;
    static constexpr int kStepWithoutWake = -2;
    void MakeStepSlots();
    /** The places of the panels' connection steps, in the order they run. */
    enum ConnectionStepOrder
    {
        stepGrid = 2,
        stepEditor,
        stepControlBar,
        stepPicker,
        stepPreferences,
        stepPausedComm,
        stepManager,
        stepAmpInfo,
        stepExchange,
        stepMeters,
        stepFirmwareTool
    };
    /** What one panel does when the connection changes. */
    struct ConnectionStep
    {
        int order = 0;
        std::function<void (bool connected)> run;
        /** Runs on every call, also connected and unchanged (it finds its own changes). */
        bool everyCall = false;
    };
    /** Puts a step at its place: after the steps of its order and the ones before. */
    void AddConnectionStep (int order, std::function<void (bool connected)> run, bool everyCall = false);
    /** The panels' connection steps, in their order. */
    std::vector<ConnectionStep> m_connectionSteps;
    /** The connection the steps last ran with (-1: not yet, or the steps changed). */
    int m_connectionStepsRanWith = -1;
    /** The open ports (1 input, 2 output) the preferences last followed; -1 none yet. */
    int m_followedPortBits = -1;

    /** The icon the title bar shows beside the connection text. */
    juce::Image m_titleBarIcon;

    /** The button that shows the pause state (the look-and-feel's), if any. */
    juce::Button* m_pauseButton = nullptr;
    /** The other two title-bar buttons the window added. The window may wear
        another look for a while (the manager's), so clicks are matched
        against these, not against the buttons of the look it wears. */
    juce::Button* m_settingsButton = nullptr;
    juce::Button* m_netbookButton = nullptr;

    HeartbeatClocks m_clocks;

private:
    /** The window's look-and-feel when it is the editor's own. */
    OrnLookAndFeel* GetOrnLookAndFeel();
    void ShowConnectionIcon (OrnLookAndFeel& lnf);

    int m_pauseNotice = 0;
    juce::CriticalSection m_pauseNoticeLock;
    bool m_inTimer = false;

    // The steps of the content's panels, each added once (the control bar's
    // again for every content).
    void AddControlBarSteps();
    void AddGridSteps();
    void AddKorChangeStep();
    void AddPreferencesAndManagerSteps();
    void AddToolStep();
    void AddPopupConnectionSteps();
    void AddPopupPanelSteps();
    void AddEditingPopupSteps();
    void AddFootControllerSteps();
    void AddPerformanceAndLevelSteps();
    void AddLibraryAndSongsSteps();
    /** A reply pump that runs only while disconnected. */
    template <typename Member>
    std::function<void()> DisconnectedPump (Member member);
    /** The step with its panel's rest and wake. */
    template <typename Member>
    PanelStep RestingWhileHidden (PanelStep step, Member member);
    /** The step with the rest and wake of its panel's window. */
    template <typename Member>
    PanelStep RestingWhileWindowHidden (PanelStep step, Member member);

    void NotifyPauseChange();
    void HandleDeviceEvent (int event);
    void ApplyPauseRequest (bool paused);
    void RetryPorts (juce::uint32 now);
    void SetPollingPeriods (bool paused, bool firmwareToolOpen);
    void RunUiTasks (bool firmwareToolOpen);
    void CollectUpdateCheck();
    void CheckForFactoryPresets (bool quiet, const UpdateNet::ReadFailure& failure);

    std::unique_ptr<UpdateTaskStarter> m_ownUpdateTasks;
    void ShowAlert (const juce::String& title, const juce::String& message,
                    juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon);

    JUCE_DECLARE_NON_COPYABLE (MainAppWindow)
};
