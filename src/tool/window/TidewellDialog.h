#pragma once
// The firmware and backup tool's window content. It runs as a modal window
// of the editor, on the editor's transport and ports: it identifies the unit,
// takes a file (dropped, browsed or handed over by the editor), checks it
// against the unit, sends it one acknowledged message at a time and reports
// how the send ended. Everything runs on the message thread: the 100 ms poll
// follows the ports, asks the unit who it is, keeps the controls in line,
// watches a send and drains the request queue.
#include "link/MidiProcessing.h"
#include "link/SysExMultiMsgTimer.h"
#include "skin/OrnUtilities.h"
#include "tool/core/ComponentComm.h"
#include "tool/window/TidewellFirmwareOffer.h"
#include "tool/core/ToolSettings.h"
#include "tool/transfer/TransferWatch.h"
#include "tool/transfer/twDevice.h"
#include "tool/panels/twFirmwarePanel.h"
#include "tool/panels/twPanel.h"
#include "tool/transfer/twSendSheets.h"
#include "tool/panels/twSkinnedButtons.h"
#include "tool/panels/twUpdateNotice.h"

#include <array>
#include <deque>
#include <map>
#include "updates/UpdateFeeds.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

class SkinManager;
class RectTextButton;
class ORNProgressBar;
class AboutBoxOverlay;
class twTextPanel;

class TidewellDialog : public juce::Component,
                       public juce::Button::Listener,
                       public juce::ChangeListener,
                       public juce::Timer,
                       public juce::FileDragAndDropTarget,
                       public juce::AsyncUpdater,
                       public ComponentComm,
                       public twPanel::Listener
{
public:
    static constexpr int windowWidth = 850;
    static constexpr int windowHeight = 538;
    static constexpr int pollPeriodMs = 100;
    static constexpr juce::uint32 queryGuardMs = 3000;
    static constexpr juce::uint32 feedGuardMs = 10000;
    static constexpr juce::uint32 pendingFileWaitMs = 4999;
    static constexpr int defaultStreamTimeoutMs = 3000;
    static constexpr juce::uint8 anyModelHeader = 254;
    static constexpr int backupPollPeriodMs = 2;
    /** The item's requests built ahead of the outstanding one. */
    static constexpr int backupAheadDepth = 16;
    /** A feed read younger than this is used again for the same model. */
    static constexpr juce::uint32 releaseCacheMs = 1800000;
    /** The largest file the tool reads: the biggest it sends, every cab bank
        at once, is some tens of megabytes; this leaves a margin and is the
        firmware download's own limit. */
    static constexpr juce::int64 maxFileBytes = 64LL * 1024 * 1024;
    static inline const juce::String noPortName { "<< none >>" };

    /** `settingsFile` defaults to the user's (tests give their own). */
    TidewellDialog (MidiProcessing* transport, SkinManager* skin, const juce::File& settingsFile = {});
    ~TidewellDialog() override;

    //==============================================================================
    // Launch: what the editor hands over before the window shows
    /** A device the window can work for, with its entries in the device menu. */
    void AddDevice (twDevice& device);
    /** The device menu's entries (a launch takes them from its devices). */
    void SetDeviceChoices (const juce::Array<DEVICE_CHOICE>& choices);
    const juce::Array<DEVICE_CHOICE>& GetDeviceChoices() const noexcept { return m_deviceChoices; }
    /** The tool's own version, shown in the footer and the About box. */
    void SetToolVersion (int major, int minor, int revision);
    /** The editor's port names: a port without a usable hardware id of its
        own (a pseudo-terminal's "n/a", or one several ports share) is reopened
        by its name instead. */
    void SetEditorPortNames (const juce::String& input, const juce::String& output);
    /** Where the feed and the firmware come from (the editor's settings). */
    void SetUpdateEndpoints (const UpdateEndpoints& endpoints) { m_updateEndpoints = endpoints; }
    const UpdateEndpoints& GetUpdateEndpoints() const noexcept { return m_updateEndpoints; }
    /** Whether Command (Ctrl) is held now (a held one at launch offers the firmware again). */
    bool IsCommandHeld() const { return m_commandHeld(); }

    int FindDeviceChoice (juce::uint8 model) const;
    /** Chooses the model's entry on the ports named by hardware ids (the
        editor's): reopens them as far as the device needs them. */
    void SelectDeviceByHardwareId (juce::uint8 model, const juce::String& inputId, const juce::String& outputId,
                                   bool commandHeld);
    void ResetConnection (bool clearDevice);
    void SelectInputPort (const juce::String& name);
    void SelectOutputPort (const juce::String& name);
    void ClearDeviceInfo();
    void SetSendMode (bool send);

    /** What the sends changed on the unit, for the editor to read again. */
    const TransferWatch::Changes& GetChanges() const noexcept { return m_changes; }
    /** The changes so far, forgotten here (each send adds its own). */
    TransferWatch::Changes TakeChanges();

    //==============================================================================
    // File intake
    void OpenFile (const juce::String& path);
    void LoadFile (const juce::String& path);
    void SetFileData (const juce::MemoryBlock& data, const juce::String& path, bool fromDownload);
    void OpenZip (const juce::File& zip);
    void SaveFolder (bool send, const juce::String& path);
    void GetFolder (bool send, juce::String& path) const;
    const juce::String& GetReceiveFolder() const noexcept { return m_receiveFolder; }
    void ClearLoadedFile();
    /** True when the file is small enough to read; otherwise says so. */
    bool CheckFileSize (const juce::File& file);
    /** The tool's own settings (its settings file; empty without one). */
    juce::String ReadSetting (const char* key) const;
    void WriteSetting (const char* key, const juce::String& value);

    // Transfers
    void BeginTransfer();
    /** A text that ends a transfer: shown from the asynchronous update, never
        from inside the poll (a later one replaces an earlier one). */
    void ShowResult (const juce::String& text);
    /** The text waiting for the asynchronous update is dropped unshown. */
    void DropPendingResult() noexcept { m_resultPending = false; }

    //==============================================================================
    // Component, timer and the framework's callbacks
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    void handleAsyncUpdate() override;
    /** Escape belongs to the About box, the release notes and a panel in its
        own modal loop while one covers the window: it closes that, never the
        whole tool (the dialog's close button listens for Escape as well). */
    bool keyStateChanged (bool isKeyDown) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Panels report here
    void panelOkay() override;
    void panelCancel() override;
    void panelSendData (const juce::MemoryBlock& data) override;
    void panelCancelTransfer() override;
    void panelSendMode() override;
    void panelReceiveMode() override;

    /** One poll tick, in the order the window needs. */
    void Poll();
    /** The drop-downs' menus (modal; through the dialog service). */
    void ShowDeviceMenu();
    void ShowPortMenu (bool input);

    //==============================================================================
    // Backups (receive mode): one request at a time, each retried, one file
    // per finished item in the receive folder.
    /** OK in the backup chooser: the device turns the choice into steps. */
    void StartBackup();
    /** One step of the driver (the 2 ms timer's and the watcher's wake). */
    void BackupStep();
    /** The progress line of a running backup, and the bar's value. */
    juce::String BackupProgressLine (double& value) const;

    //==============================================================================
    // Firmware offer (TidewellFirmwareOffer.cpp)
    void StartFirmwareCheck();
    void ProcessFirmwareFeedResult (bool fetched, const FIRMWARE_RELEASE_INFO& release);
    void FirmwareDownloadFinished();
    /** The notice's click: the firmware panel, or with Command the save of
        the downloaded firmware. */
    void UpdateNoticeClicked();
    void ShowFirmwarePanel();
    void SaveDownloadedFirmware();
    /** Download from the firmware panel: the popup and the transfer. */
    void StartFirmwareDownload();
    /** The next identification reads the feed anew, as choosing the model
        again in send mode does. */
    void ForgetRelease() noexcept { m_releaseReceived = false; }
    /** The versions the player chose to skip, as the settings file keeps them. */
    void SetSkippedFirmware (const juce::Array<SKIPPED_FIRMWARE>& skipped) { m_skippedFirmware = skipped; }
    /** Offers the newest release even when the unit already has it (a
        launch or a model choice with Command held). */
    void SetForceFirmwareOffer (bool force) noexcept { m_forceFirmwareOffer = force; }

    //==============================================================================
    // The window's extras (TidewellDialogExtras.cpp) and its footer
    void ShowReleaseNotes();
    void CloseReleaseNotesPanel();
    void LayoutFooter();
    /** "© <year> <maker> · Tidewell <version>". */
    void SetCopyrightText (juce::String& out) const;
    /** Where paint draws the footer's separator; empty: none. */
    void SetFooterSeparatorArea (juce::Rectangle<int> area) { m_footerSeparatorArea = area; }

    //==============================================================================
    // Read-only views: what the window shows and follows
    /** Whether a panel covers the window. */
    bool IsPanelShown() const;
    /** Whether a send or a backup runs. */
    bool IsBusy() const noexcept { return m_watch.IsBusy(); }
    /** An update went in whole; the unit installs it and restarts. */
    bool IsAwaitingRestart() const noexcept { return m_watch.IsAwaitingRestart(); }
    const TransferWatch& GetTransferWatch() const noexcept { return m_watch; }
    /** A lost unit leaves the window open while a panel covers it or a send
        has yet to end or to be told: the player learns how it ended. */
    bool StaysOpenWithoutUnit() const;
    bool IsSendMode() const noexcept { return m_sendMode; }
    bool IsConnected() const noexcept { return m_connected; }
    bool IsIdentityMatched() const noexcept { return m_identityMatched; }
    bool IsSystemInfoValid() const noexcept { return m_systemInfoValid; }
    const SYSTEM_INFO& GetSystemInfo() const noexcept { return m_systemInfo; }
    const juce::String& GetUnitFirmwareText() const noexcept { return m_unitFirmwareText; }
    MidiProcessing* GetTransport() const noexcept { return m_transport; }
    twDevice* GetDevice() const noexcept { return m_device; }
    /** A result text waits for the asynchronous update to show it. */
    bool IsResultPending() const noexcept { return m_resultPending; }
    const juce::String& GetResultText() const noexcept { return m_resultText; }
    // The loaded file
    const juce::MemoryBlock& GetFileData() const noexcept { return m_fileData; }
    const juce::String& GetFileName() const noexcept { return m_fileName; }
    twDevice::FILE_TYPE GetFileKind() const noexcept { return m_fileKind; }
    bool IsFileFromDownload() const noexcept { return m_fileFromDownload; }
    bool IsFilePending() const noexcept { return m_filePending; }
    // The backup
    const juce::String& GetBackupStepName() const noexcept { return m_backupStepName; }
    /** The outstanding request (none between backups). */
    DeviceMessage* GetBackupRequest() const noexcept { return m_backupRequest.get(); }
    // The firmware offer
    bool IsReleaseOffered() const noexcept { return m_releaseOffered; }
    bool IsReleaseReceived() const noexcept { return m_releaseReceived; }
    bool IsDownloadStarted() const noexcept { return m_downloadStarted; }
    bool IsFeedDeferred() const noexcept { return m_feedDeferred; }
    /** Whether the feed is being read now. */
    bool IsFeedReading() const noexcept { return m_feedThread != nullptr; }
    const FIRMWARE_RELEASE_INFO& GetOfferedRelease() const noexcept { return m_offeredRelease; }
    const juce::Array<SKIPPED_FIRMWARE>& GetSkippedFirmware() const noexcept { return m_skippedFirmware; }
    const juce::String& GetFirmwareVersionText() const noexcept { return m_firmwareVersionText; }

    // What the player sees and touches (each may be missing from a skin)
    RectTextButton* GetSendTab() const noexcept { return btnTabSend.get(); }
    RectTextButton* GetReceiveTab() const noexcept { return btnTabRecv.get(); }
    RectTextButton* GetDeviceDropDown() const noexcept { return ddDevice.get(); }
    RectTextButton* GetInputDropDown() const noexcept { return ddInput.get(); }
    RectTextButton* GetOutputDropDown() const noexcept { return ddOutput.get(); }
    juce::Button* GetBrowseButton() const noexcept { return btnBrowse.get(); }
    juce::Button* GetShowFileButton() const noexcept { return btnShowFile.get(); }
    juce::Button* GetBeginButton() const noexcept { return btnBegin.get(); }
    juce::Button* GetCancelButton() const noexcept { return btnCancel.get(); }
    juce::Label* GetModeDescriptionLabel() const noexcept { return labelModeDescription.get(); }
    /** The description of step 1, 2 or 3. */
    juce::Label* GetDescriptionLabel (int step) const noexcept;
    juce::Label* GetConnectedLabel() const noexcept { return labelConnected.get(); }
    juce::Label* GetProgressLabel() const noexcept { return labelProgress.get(); }
    juce::Component* GetConnectedCheck() const noexcept { return checkConnected.get(); }
    juce::Component* GetBotEyes() const noexcept { return svgBotEyes.get(); }
    juce::TextEditor* GetDirectoryField() const noexcept { return editorDirectory.get(); }
    ORNProgressBar* GetProgressBar() const noexcept { return progressBar.get(); }
    juce::Slider* GetBufferDelaySlider() const noexcept { return sliderBufDelay.get(); }
    RectTextButton* GetCopyrightLink() const noexcept { return btnCopyright.get(); }
    RectTextButton* GetCheckUpdateLink() const noexcept { return btnCheckUpdate.get(); }
    twLinkButton* GetManualLink() const noexcept { return btnManual.get(); }
    twLinkButton* GetVideoLink() const noexcept { return btnVideo.get(); }
    twLinkButton* GetForumLink() const noexcept { return btnForum.get(); }
    twLinkButton* GetSupportLink() const noexcept { return btnSupport.get(); }
    juce::Button* GetAboutButton() const noexcept { return m_aboutButton.get(); }
    AboutBoxOverlay* GetAboutBox() const noexcept { return m_aboutBox.get(); }
    twUpdateNotice* GetUpdateNotice() const noexcept { return updateNotice.get(); }
    twDownloadPopup* GetDownloadPopup() const noexcept { return m_downloadPopup.get(); }
    ORNFirmwareUpdate* GetFirmwareUpdate() const noexcept { return m_firmwareUpdate.get(); }
    // Panels over the window (none until shown)
    juce::Component* GetBackupPanel() const noexcept { return m_backupPanel; }
    twFirmwarePanel* GetFirmwarePanel() const noexcept { return m_firmwarePanel.get(); }
    juce::Component* GetMultiFirmwarePanel() const noexcept { return m_multiFirmwarePanel; }
    juce::Component* GetOverlayPanel() const noexcept { return m_overlayPanel; }
    juce::Component* GetReleaseNotesPanel() const noexcept { return m_releaseNotesPanel; }
    twTextPanel* GetReleaseNotes() const noexcept { return m_releaseNotes.get(); }
    // What paint draws from the skin
    const juce::Drawable* GetChevron() const noexcept { return m_chevron.get(); }
    const juce::Drawable* GetChevronOver() const noexcept { return m_chevronOver.get(); }
    const juce::Image& GetLogoImage() const noexcept { return m_logoImage; }
    juce::Rectangle<int> GetFooterBounds() const noexcept { return m_footer.bounds; }
    juce::Rectangle<int> GetFooterSeparatorArea() const noexcept { return m_footerSeparatorArea; }

    //==============================================================================
    // Seams: tests drive the clock, the Command key, the device and the
    // backup's writer and sender
    void SetClock (std::function<juce::uint32()> clock) { m_clock = std::move (clock); }
    void SetCommandHeld (std::function<bool()> held) { m_commandHeld = std::move (held); }
    /** The device the window works for, bound without its ports. */
    void UseDevice (twDevice* device) noexcept { m_device = device; }
    /** Writes a backup file (tests put a faulty writer here). */
    void SetBackupWriter (std::function<juce::String (const juce::File&, const juce::MemoryBlock&)> writer)
    {
        m_backupWriter = std::move (writer);
    }
    /** Hands a backup request to the unit (the transport; tests hold it). */
    void SetBackupSender (std::function<void (DeviceMessage*)> sender) { m_backupSender = std::move (sender); }

protected:
    void OnDeviceInfo (DEVICE_INFO& info, bool& ok) override;
    void OnSystemInfo (SYSTEM_INFO& info, bool& ok) override;
    void OnOtherReply (DeviceMessage* request) override;
    void ReportQueueMessage (const juce::String& text) override { ShowResult (text); }

private:
    //==============================================================================
    // Launch
    juce::Array<twDevice*> m_deviceList;
    juce::Array<DEVICE_CHOICE> m_deviceChoices;
    int m_toolVersion[3] { 0, 0, 0 };
    juce::String m_editorInputName, m_editorOutputName;
    /** What the sends changed, for the launcher. */
    TransferWatch::Changes m_changes;

    //==============================================================================
    // State (names shared with the poll, intake, send and watch)
    MidiProcessing* const m_transport;
    SkinManager* const m_skinManager;
    juce::InterProcessLock m_settingsLock;
    std::unique_ptr<juce::PropertiesFile> m_settings;
    juce::String m_sendFolder, m_receiveFolder; // kept also when the settings file is unreadable

    twDevice* m_device = nullptr;
    juce::uint8 m_selectedModelId = kNoDeviceModelId;
    juce::String m_deviceName, m_defaultInputName, m_defaultOutputName;
    bool m_showBufferDelay = false;
    int m_defaultBufferDelay = 0;
    juce::uint8 m_choiceFlag = 0;
    juce::String m_inputPortName, m_outputPortName;
    bool m_inputIsHardwareId = false, m_outputIsHardwareId = false;
    bool m_sendMode = true;
    juce::Array<SKIPPED_FIRMWARE> m_skippedFirmware;

    // Connection
    bool m_connected = false;
    bool m_deviceInfoValid = false;
    DEVICE_INFO m_deviceInfo {};
    juce::uint8 m_reportedModelId = 0;
    bool m_identityMatched = false;
    juce::String m_unitFirmwareText;
    bool m_systemInfoValid = false;
    SYSTEM_INFO m_systemInfo {};
    TIMED_FLAG m_deviceInfoGuard { queryGuardMs }, m_systemInfoGuard { queryGuardMs }, m_feedGuard { feedGuardMs };
    bool m_feedDeferred = false;
    bool m_identifyQuerySent = false;
    bool m_resultPending = false;
    juce::String m_resultText;
    juce::uint32 m_eyesShownTime = 0, m_eyesHiddenTime = 0;
    bool m_forceFirmwareOffer = false;
    bool m_releaseOffered = false, m_releaseReceived = false, m_downloadStarted = false;
    FIRMWARE_RELEASE_INFO m_offeredRelease;
    juce::String m_firmwareVersionText;

    //==============================================================================
    // Firmware offer
    UpdateEndpoints m_updateEndpoints;
    std::unique_ptr<ORNFirmwareUpdate> m_firmwareUpdate;
    std::unique_ptr<twFirmwareScriptThread> m_feedThread;
    juce::uint32 m_feedStartVersion[2] { 0, 0 };
    juce::uint8 m_releaseModelId = 0;
    juce::uint32 m_releaseTime = 0;
    FIRMWARE_RELEASE_INFO m_latestRelease;
    int m_latestMajor = 0, m_latestMinor = 0;
    std::unique_ptr<twUpdateNotice> updateNotice;
    std::unique_ptr<twDownloadPopup> m_downloadPopup;

    void ShowDownloadPopup (juce::Component* content, std::function<void()> onCancel);
    /** Shows or hides the step controls a panel covers. */
    void ShowStepControls (bool visible);

    // Loaded file
    juce::MemoryBlock m_fileData;
    juce::String m_filePath, m_fileName;
    twDevice::FILE_TYPE m_fileKind = twDevice::FT_NONE;
    bool m_fileFromDownload = false;
    /** The loaded file is a row of the multi-file panel, with the name of its
        entry in the release: it is the panel's to send, and goes with it. */
    bool m_fileFromPanel = false;
    juce::String m_panelFileName;
    bool m_filePending = false;
    juce::String m_pendingFilePath;
    juce::uint32 m_pendingFileTime = 0;
    bool m_fileDragOver = false;
    /** Follows a send or a backup (a lost port clears the loaded file while
        the send still has to end: the watch keeps the kind it sends). */
    TransferWatch m_watch;

    // Panels over the window (none until shown)
    juce::Component* m_backupPanel = nullptr;
    std::unique_ptr<twFirmwarePanel> m_firmwarePanel;
    juce::Component* m_multiFirmwarePanel = nullptr;
    juce::Component* m_overlayPanel = nullptr;
    juce::Component* m_releaseNotesPanel = nullptr;

    //==============================================================================
    // Backups
    /** What the device says of one backup request: its file, its step text and
        progress, and whether it ends its item. */
    struct BACKUP_STEP_INFO
    {
        juce::String namePrefix, fileName, stepName;
        double progress = -1.0;
        bool itemDone = false;
    };
    /** The outstanding request, and the item's next ones, built while it is
        answered so that the watcher sends each the moment the one before has
        all of its replies (none past the item's last request, so a file that
        fails stops the backup before anything more is asked for). */
    struct BACKUP_AHEAD
    {
        std::unique_ptr<DeviceMessage> request;
        BACKUP_STEP_INFO info;
    };
    std::unique_ptr<DeviceMessage> m_backupRequest;
    std::deque<BACKUP_AHEAD> m_backupAhead;
    /** How many of m_backupAhead, from the front, the watcher has sent. */
    int m_backupAheadSent = 0;
    /** Ended requests kept until the watcher has let go of them. */
    std::vector<std::unique_ptr<DeviceMessage>> m_backupRetired;
    juce::String m_backupFileName, m_backupNamePrefix, m_backupStepName;
    /** The current item's replies, in arrival order (a stream: a bank grows by
        a preset at a time without copying what it holds), collected straight
        into the block the file is written from. */
    juce::MemoryBlock m_backupBlock;
    juce::MemoryOutputStream m_backupData { m_backupBlock, false };
    bool m_backupItemDone = false;
    double m_backupProgress = -1.0;
    struct BACKUP_POLL_TIMER : juce::Timer
    {
        std::function<void()> callback;
        void timerCallback() override { if (callback) callback(); }
    } m_backupPollTimer;
    /** Watches the last request sent from a thread of its own. When it ends
        with all of its replies, the watcher sends the next one at once (the
        unit sees them back to back, as from one waiting requester), and it
        wakes the driver on the message thread whenever a request ends: going
        through the message thread, or the 2 ms timer, between one reply and
        the next request would cost a bank a wake-up per preset. */
    struct BACKUP_WAKE : juce::Thread, juce::AsyncUpdater
    {
        BACKUP_WAKE() : juce::Thread ("Backup Watch") {}
        ~BACKUP_WAKE() override { Stop(); }
        /** The request to watch, and those to send in turn, each once the one
            before has ended whole; never waits for the watcher. */
        void Watch (DeviceMessage* request, juce::Array<DeviceMessage*> next);
        /** More requests to send in turn, behind those it holds. */
        void Append (const juce::Array<DeviceMessage*>& more);
        /** The driver saw `request` end before the watcher did: the watcher's
            part is done now (the next request sent after a whole answer). */
        void Ended (DeviceMessage* request);
        /** How many of the next requests it sent since last asked. */
        int TakeSent();
        /** Whether the watcher no longer touches `request` (it may be freed). */
        bool IsFree (const DeviceMessage* request);
        /** Stops watching; how many of the next requests it sent since last
            asked. Afterwards the watcher touches none of them. */
        int Forget();
        /** Sends nothing more (a cancel). */
        void HoldNext();
        /** Stops and joins the watcher. */
        void Stop();
        void run() override;
        void handleAsyncUpdate() override { if (callback) callback(); }
        std::function<void()> callback;
        /** Sends a request; called on the watcher's thread. */
        std::function<void (DeviceMessage*)> send;

    private:
        /** With the lock held: `watched` has ended. */
        void EndedLocked (bool whole);
        void SendNextLocked();

        juce::CriticalSection lock;
        DeviceMessage* watched = nullptr;
        juce::Array<DeviceMessage*> next;
        int sentCount = 0;
        bool lastWhole = false;          // the last one sent ended with all of its replies
        DeviceMessage* inWait = nullptr; // the request the thread waits on, outside the lock
        juce::WaitableEvent waitEnded;
    } m_backupWake;
    std::function<juce::String (const juce::File&, const juce::MemoryBlock&)> m_backupWriter = WriteFileData;
    std::function<void (DeviceMessage*)> m_backupSender;

    void NextBackupRequest();
    /** The same request again, as if new, after its pause. */
    void ResendBackupRequest();
    /** Keeps a whole answer, and writes its item's file when it ends the
        item; false when that failed and ended the backup. */
    bool CollectBackupReplies();
    /** After an answer, or a failure under a cancel: the next request, or
        the backup's end. */
    void TakeNextBackupRequest();
    /** Ends the backup, what the item collected written as a partial file. */
    void EndBackupKeepingPart (juce::String text);
    /** Writes what the current item collected, read back and compared; the
        error text, empty when the file is on disk as collected. */
    juce::String WriteBackupFile (bool partial);
    /** Begin in receive mode: the device's backup chooser over the window. */
    void ShowBackupChooser();

    // Children built from the skin; each may be missing.
    std::unique_ptr<RectTextButton> btnTabSend, btnTabRecv, ddDevice, ddInput, ddOutput;
    std::unique_ptr<juce::Button> btnBrowse, btnShowFile, btnBegin, btnCancel;
    std::unique_ptr<juce::Label> labelModeDescription, labelDescription1, labelDescription2, labelDescription3, labelConnected, labelProgress;
    std::unique_ptr<juce::Component> checkConnected, checkInput, checkOutput, svgBotEyes;
    std::unique_ptr<juce::TextEditor> editorDirectory;
    std::unique_ptr<ORNProgressBar> progressBar;
    std::unique_ptr<juce::Slider> sliderBufDelay;
    std::unique_ptr<juce::Label> labelBufDelay, labelBufDelayValue;
    std::unique_ptr<RectTextButton> btnCopyright;
    std::map<juce::String, std::unique_ptr<juce::Label>> m_staticLabels; // step numbers, "DEVICE", "IN", "OUT"

    // What paint draws from the skin
    struct STEP_MARKER
    {
        juce::Colour colour;
        juce::Rectangle<float> bounds;
    };
    std::array<STEP_MARKER, 3> m_stepMarkers;
    struct DROP_TARGET
    {
        juce::Rectangle<int> bounds;
        juce::Colour colour { 0xff7e90f9 };
        float radius = 8.0f, fillAlpha = 0.08f, stroke = 2.0f, dash = 6.0f, gap = 4.0f;
    } m_dropTarget;
    struct PROGRESS_FIELD
    {
        juce::Colour colour { 0xff0c0c0c };
        float radius = 3.0f;
        juce::Rectangle<float> bounds;
    } m_progressField;
    struct FOOTER
    {
        juce::Rectangle<int> bounds;
        juce::String separator;
        juce::Colour colour;
        juce::Font font;
    } m_footer;
    twDropDownChevron m_dropDownStyle;
    std::unique_ptr<juce::Drawable> m_chevron, m_chevronOver;
    juce::Colour m_disabledTextColour { 0xff8c8c8c };
    juce::String m_makerName;

    /** Builds the children and style values from the skin section
        "TidewellDialog" (once, from the constructor). */
    void InitializeSkinComponents (SkinManager* skin);
    void StyleDropDown (RectTextButton& button);
    juce::Colour m_connectedColour { 0xffaaaaaa }, m_alertColour { 0xfff47125 };

    /** Clock of the poll (tests drive it). */
    std::function<juce::uint32()> m_clock = [] { return juce::Time::getMillisecondCounter(); };
    /** Whether Command (Ctrl) is held (tests script it). */
    std::function<bool()> m_commandHeld = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown(); };

    //==============================================================================
    // The window's extras: the artwork column and its help links, the About
    // box, the footer's second link, the release notes and the modal-panel
    // host (TidewellDialogExtras.cpp).
    std::unique_ptr<juce::Drawable> m_background, imgLogo, svgHelpBalloon, svgBot, svgTitle;
    std::unique_ptr<twLinkButton> btnManual, btnVideo, btnForum, btnSupport;
    std::unique_ptr<RectTextButton> btnCheckUpdate;
    juce::Image m_logoImage;
    std::unique_ptr<juce::Button> m_aboutButton;
    std::unique_ptr<AboutBoxOverlay> m_aboutBox;
    /** The window's bubble, a hidden child until a message is shown in it. */
    juce::BubbleMessageComponent m_bubble;
    juce::Rectangle<int> m_footerSeparatorArea;
    std::unique_ptr<twTextPanel> m_releaseNotes;
    /** Panels that run their own modal loop inside the window (ModalStateHook). */
    juce::Array<juce::Component::SafePointer<juce::Component>> m_modalPanels;
    /** The help pages' addresses: settings of the tool's file, https only. */
    juce::String GetHelpLinkAddress (const juce::Button* link) const;
    /** "major.minor", with ".revision" when the revision is not 0. */
    static juce::String VersionText (int major, int minor, int revision);
    /** Fills and shows the About box (the logo's click). */
    void ShowAboutBox();
    bool IsCoveredByOverlay() const;
    /** Sets the button's bounds in the footer row and its labels' areas to the whole button. */
    void FitLinkButton (RectTextButton& button, int x, int width);

    void RefreshControls (bool inputOpen, bool outputOpen, bool needsInput, bool needsOutput);
    /** The tabs' toggle states set from the mode. */
    void ShowModeOnTabs();
    void RefreshProgress();
    void SendModeStep (juce::uint32 now, bool ready);
    /** The text of the sheet that ends a send; false when none shows. */
    bool SendSheetText (TransferWatch::Sheet sheet, int errorCode, juce::String& text) const;
    /** What a send changed, kept for the launcher. */
    void KeepChanges (const TransferWatch::Changes& changes);
    void ReceiveModeStep();
    void EndBackup (const juce::String& text);
    void ReleaseBackupRequest();
    /** Gives a request back: taken from the transport, or waited for a
        little, or abandoned while the transport still holds it. */
    void ReclaimBackupRequest (std::unique_ptr<DeviceMessage>& request);
    /** Hands a request to the sender seam or the transport (any thread). */
    void SendBackupRequest (DeviceMessage* request);
    /** Builds the item's next requests behind the outstanding one, and has
        the watcher send them in turn. */
    void PrepareBackupAhead();
    /** Has the watcher watch the last request sent and send the rest in turn. */
    void WatchBackupRequests();
    /** Runs the driver while the outstanding request has ended. */
    void DrainBackupSteps();
    void HandToBackupPanel();
    void ApplyChosenModel (juce::uint8 model, bool commandHeld);
    void CopyChoice (int index);
    void BindDevice (juce::uint8 model);
    bool OpenLaunchPort (bool input, const juce::String& hardwareId);
    void SelectPort (bool input, const juce::String& name);
    void RemoveMultiFirmwarePanel();
    /** Enables a drop-down and shows its text in the skin's disabled colour while disabled. */
    void SetDropDownEnabled (RectTextButton* dropDown, bool enabled);
    std::map<RectTextButton*, juce::Colour> m_dropDownTextColours; // each one's enabled text colour
    void BuildSkinWidget (SkinManager* skin, const juce::XmlElement& widget);
    // The steps BuildSkinWidget hands each widget to, by its name.
    /** Adds a built child (none: nothing), shown or hidden, its clicks heard when `listened`. */
    void AddSkinChild (juce::Component* child, bool visible, bool listened);
    void ReadStepMarker (SkinManager* skin, const juce::XmlElement& widget);
    void BuildLabel (SkinManager* skin, const juce::XmlElement& widget);
    void BuildStepButton (SkinManager* skin, const juce::XmlElement& widget);
    void BuildDropDown (SkinManager* skin, const juce::XmlElement& widget);
    void BuildCheck (SkinManager* skin, const juce::XmlElement& widget);
    void BuildBufferDelaySlider (SkinManager* skin, const juce::XmlElement& widget);
    void BuildDirectoryField (SkinManager* skin, const juce::XmlElement& widget);
    void ReadDropTarget (SkinManager* skin, const juce::XmlElement& widget);
    void BuildProgressBar (SkinManager* skin, const juce::XmlElement& widget);
    void ReadFooter (SkinManager* skin, const juce::XmlElement& widget);
    void BuildCopyrightLink (SkinManager* skin, const juce::XmlElement& widget);
    /** The artwork, help links, About button and footer's second link; false
        for any other widget. */
    bool BuildExtraWidget (SkinManager* skin, const juce::XmlElement& widget);
    void StyleFooterButton (RectTextButton& button);
    /** A help link's click: opens its page; false for any other button. */
    bool OpenHelpLink (const juce::Button* button);
    /** The eyes show for a while on each burst of traffic. */
    void BlinkEyes (juce::uint32 now);
    /** The skin's background picture, or the plain ground without one. */
    void PaintBackground (juce::Graphics& g);
    /** Dimmed with the copyright link when it is disabled. */
    void PaintFooterSeparator (juce::Graphics& g);
    void ModalPanel (juce::Component* panel, bool entering);
    void BrowseForFile();
    void ShowFileLocation();
    void HandToDeviceAndPanels();
    void ShowIntakeMessage (juce::MessageBoxIconType icon, const juce::String& text);
    void ClosePanels();
    // Firmware offer steps of the poll, the controls and the panels.
    void TakeFeedResult (juce::uint32 now);
    void FeedCheckStep (juce::uint32 now);
    void RefreshUpdateNotice (bool panel);
    void CloseFirmwarePanel();
    void RecordSkipChoice();
    void BuildUpdateNotice (SkinManager* skin, const juce::XmlElement& widget);
    void ShowDownloadMessage (juce::MessageBoxIconType icon, const juce::String& text);

    bool m_inPoll = false;
    bool m_progressPercentage = true; // what the progress bar was last told

    /** What the controls show is a function of this; an idle tick that finds
        it unchanged touches no control. */
    struct CONTROL_STATE
    {
        bool inputOpen = false, outputOpen = false, needsInput = false, needsOutput = false, busy = false,
             sendMode = false, panel = false, chosen = false, identityMatched = false, fileLoaded = false,
             fileFromDownload = false, dragOver = false, awaitingRestart = false, firmwarePanel = false,
             releaseOffered = false;
        int fileKind = 0;
        juce::uint8 model = 0;
        juce::String fileName, firmwareText, receiveFolder, deviceName, offeredText;
        /** Everything but the texts. */
        bool SameFlags (const CONTROL_STATE& o) const
        {
            return inputOpen == o.inputOpen && outputOpen == o.outputOpen && needsInput == o.needsInput
                   && needsOutput == o.needsOutput && busy == o.busy && sendMode == o.sendMode && panel == o.panel
                   && chosen == o.chosen && identityMatched == o.identityMatched && fileLoaded == o.fileLoaded
                   && fileFromDownload == o.fileFromDownload && dragOver == o.dragOver
                   && awaitingRestart == o.awaitingRestart && firmwarePanel == o.firmwarePanel && fileKind == o.fileKind
                   && model == o.model && releaseOffered == o.releaseOffered;
        }
    };
    /** Whether the texts the controls last showed are still the dialog's. */
    bool SameShownTexts() const;
    CONTROL_STATE m_shownState;
    bool m_controlsShown = false;
    twSendSheets m_sendSheets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TidewellDialog)
    JUCE_DECLARE_NON_COPYABLE (TidewellDialog)
};
