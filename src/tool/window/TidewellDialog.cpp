/*
 * Drives the tool window through which files go to a connected unit and backups come back. A timer
 * calls Poll, which reads the port state, refreshes the controls when something changed, asks the
 * unit for its identity until it is known, and moves a running send or backup on by one step.
 * Files from the disk, a zip or a panel all meet in SetFileData, where the device judges them
 * before BeginTransfer may send them. ClearDeviceInfo is the common reset: a change of port or
 * device runs through it and drops the loaded file with the identity. Results pass through
 * ShowResult, which puts their sheet off to the message loop.
 */
#include "tool/window/TidewellDialog.h"

#include <utility>

#include "link/DeviceIdentity.h"
#include <juce_cryptography/juce_cryptography.h>
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/GlobalConfiguration.h"
#include "app/AboutBoxOverlay.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/RectTextButton.h"
#include "tool/core/ToolZipIntake.h"
#include "tool/panels/TidewellHost.h"
#include "tool/panels/twMenuHeading.h"
#include "tool/panels/twMultiFirmwarePanel.h"
#include "tool/panels/twSheet.h"

namespace
{
const juce::String toolTitle = "TK7-Raze";
const juce::String noResponseText = "No response received.\nPlease ensure the device is connected and powered on, then try again.";
const juce::String errorStatusText = "The connected device returned the following error status:\n";
const juce::String notValidText = "The selected file is not valid for the connected device.";

// These helpers act only on a difference. During a transfer RefreshControls runs on each tick, and
// setting the same value again could cause needless repaints.
template <typename C>
void SetVisible (C* c, bool visible)
{
    if (c != nullptr && c->isVisible() != visible)
        c->setVisible (visible);
}

template <typename C>
void SetEnabled (C* c, bool enabled)
{
    if (c != nullptr && c->isEnabled() != enabled)
        c->setEnabled (enabled);
}

void SetLabel (juce::Label* l, const juce::String& text)
{
    if (l != nullptr && l->getText() != text)
        l->setText (text, juce::dontSendNotification);
}

void SetMaster (RectTextButton* b, const juce::String& text)
{
    if (b != nullptr)
        b->SetMasterLabel (text); // repaints only when the text differs
}
/** "Prefs Lock", told apart per settings file: on this platform the
    framework keeps every user's locks in one shared folder, where one name
    for all would let one user's tool hold another's settings. */
juce::String SettingsLockName (const juce::File& settings)
{
    // The same path gives the same 16 hex digits in each process, so two instances working on one
    // settings file still share one lock.
    return "Prefs Lock " + juce::SHA256 (settings.getFullPathName().toUTF8()).toHexString().substring (0, 16);
}
} // namespace

//==============================================================================
TidewellDialog::TidewellDialog (MidiProcessing* transport, SkinManager* skin, const juce::File& settingsFile)
    : ComponentComm (transport), m_transport (transport), m_skinManager (skin),
      m_settingsLock (SettingsLockName (settingsFile == juce::File() ? ToolSettings::DefaultFile() : settingsFile))
{
    // The path falls back just as in the initialiser list, so that the lock and the file it guards
    // belong together.
    m_settings = ToolSettings::Open (settingsFile == juce::File() ? ToolSettings::DefaultFile() : settingsFile,
                                     &m_settingsLock);
    // Folders that are unset or gone fall back to the home folder.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    for (auto [key, folder] : { std::pair { ToolSettings::sendFolderKey, &m_sendFolder },
                                std::pair { ToolSettings::receiveFolderKey, &m_receiveFolder } })
    {
        *folder = ReadSetting (key);
        // The test for an absolute path comes before the juce::File is made, since that class
        // expects one. The fallback is also stored, so the setting and the member agree.
        if (folder->isEmpty() || ! juce::File::isAbsolutePath (*folder) || ! juce::File (*folder).exists())
        {
            *folder = home;
            WriteSetting (key, home);
        }
    }
    m_skippedFirmware = ToolSettings::ParseSkipList (ReadSetting (ToolSettings::skipListKey));

    m_makerName = GlobalConfiguration::makerName;
    InitializeSkinComponents (skin);
    // Sheets, panels and the device's questions find the window here.
    TidewellHost::Register (this, skin);
    if (twSendDialogs::Get() == nullptr) // a test may have put its own questions there
        twSendDialogs::Install (&m_sendSheets);
    // A panel that runs its own modal loop is shown inside this window.
    ModalStateHook = [weak = juce::Component::SafePointer<TidewellDialog> (this)] (juce::Component* panel, bool entering) {
        // The safe pointer reads null once the window is deleted, so a late call of the hook does
        // nothing.
        if (auto* window = weak.getComponent())
            window->ModalPanel (panel, entering);
    };
    setOpaque (true);
    addChildComponent (m_bubble);
    setSize (windowWidth, windowHeight);
    m_backupPollTimer.callback = [this] {
        // Asked before and after the step, because BackupStep can end the backup. The timer then
        // stops itself; StartBackup or ReceiveModeStep starts it again.
        const auto running = [this] { return m_connected && ! m_sendMode && m_backupRequest != nullptr; };
        if (running())
            BackupStep();
        if (! running())
            m_backupPollTimer.stopTimer();
    };
    m_backupWake.callback = [this] {
        // While the ports are gone nothing is drained here; Poll then calls BackupStep itself, so
        // that time-outs and retries still run their course.
        if (m_connected && ! m_sendMode)
            DrainBackupSteps();
    };
    // SendNextLocked calls this with the wake's lock held, at times on the watcher thread.
    // SendBackupRequest must therefore stay quick and keep away from components.
    m_backupWake.send = [this] (DeviceMessage* request) { SendBackupRequest (request); };
    startTimer (pollPeriodMs);
    // Inside the editor the tool never checks for a newer version of itself.
    if (btnCheckUpdate != nullptr)
    {
        btnCheckUpdate->setVisible (false);
        btnCheckUpdate->setEnabled (false);
    }
}

TidewellDialog::~TidewellDialog()
{
    // The order matters: first nothing may start a new step, then the watcher thread ends, and
    // only then are the requests freed that it could have been waiting on.
    stopTimer();
    m_backupPollTimer.stopTimer();
    m_backupWake.Stop();
    ReleaseBackupRequest();
    // Only the window's own questions are taken out; others that were installed before it stay.
    if (twSendDialogs::Get() == &m_sendSheets)
        twSendDialogs::Install (nullptr);
    // Asked before Unregister, while the host can still name this window. The hook of another
    // window is left alone.
    if (TidewellHost::GetWindow() == this)
        ModalStateHook = nullptr;
    TidewellHost::Unregister (this);
    CloseReleaseNotesPanel();
    ClosePanels();
    RemoveMultiFirmwarePanel();
    m_downloadPopup.reset();
    m_feedThread.reset();
    if (m_settings != nullptr)
    {
        m_settings->setValue (ToolSettings::skipListKey, ToolSettings::FormatSkipList (m_skippedFirmware));
        if (m_settings->containsKey (ToolSettings::hideLegacyKey))
            m_settings->removeValue (ToolSettings::hideLegacyKey);
        m_settings->saveIfNeeded();
    }
    // Comes last, since a step above may still have queued a result, and the message must not
    // reach a deleted window.
    cancelPendingUpdate();
}

juce::String TidewellDialog::ReadSetting (const char* key) const
{
    return m_settings != nullptr ? m_settings->getValue (key) : juce::String();
}

// Without a settings file the value is dropped without a word; the members that mirror it still
// hold for the session.
void TidewellDialog::WriteSetting (const char* key, const juce::String& value)
{
    if (m_settings != nullptr)
        m_settings->setValue (key, value);
}

void TidewellDialog::SaveFolder (bool send, const juce::String& path)
{
    (send ? m_sendFolder : m_receiveFolder) = path;
    WriteSetting (send ? ToolSettings::sendFolderKey : ToolSettings::receiveFolderKey, path);
}

void TidewellDialog::GetFolder (bool send, juce::String& path) const
{
    path = send ? m_sendFolder : m_receiveFolder;
}

//==============================================================================
void TidewellDialog::AddDevice (twDevice& device)
{
    // The device is kept by address, so it must stay alive as long as the window can reach it. Its
    // menu entries are copied and join those already there.
    m_deviceList.add (&device);
    m_deviceChoices.addArray (device.GetDeviceChoices());
}

void TidewellDialog::SetDeviceChoices (const juce::Array<DEVICE_CHOICE>& choices)
{
    // Replaces the entries that AddDevice gathered, rather than adding to them.
    m_deviceChoices = choices;
}

void TidewellDialog::SetToolVersion (int major, int minor, int revision)
{
    m_toolVersion[0] = major;
    m_toolVersion[1] = minor;
    m_toolVersion[2] = revision;
    LayoutFooter(); // the footer line carries the version
}

void TidewellDialog::SetEditorPortNames (const juce::String& input, const juce::String& output)
{
    m_editorInputName = input;
    m_editorOutputName = output;
}

juce::Label* TidewellDialog::GetDescriptionLabel (int step) const noexcept
{
    return step == 1 ? labelDescription1.get() : step == 2 ? labelDescription2.get() : step == 3 ? labelDescription3.get() : nullptr;
}

int TidewellDialog::FindDeviceChoice (juce::uint8 model) const
{
    for (int i = 0; i < m_deviceChoices.size(); ++i)
        if (m_deviceChoices.getReference (i).modelId == model)
            return i;
    return -1;
}

// An index outside the list, such as the -1 from ResetConnection, copies an empty choice and so
// clears the selection. It must run before BindDevice, which sets the slider from the default
// delay copied here.
void TidewellDialog::CopyChoice (int index)
{
    const DEVICE_CHOICE c = juce::isPositiveAndBelow (index, m_deviceChoices.size()) ? m_deviceChoices[index] : DEVICE_CHOICE();
    m_selectedModelId = c.modelId;
    m_deviceName = c.name;
    m_defaultInputName = c.inputName;
    m_defaultOutputName = c.outputName;
    m_showBufferDelay = c.showBufferDelay != 0;
    m_defaultBufferDelay = c.defaultBufferDelay;
    m_choiceFlag = c.legacy;
    SetMaster (ddDevice.get(), m_deviceName);
}

// Binds the first device in the list that knows the model. When none does, m_device stays null and
// the window acts as if nothing were chosen.
void TidewellDialog::BindDevice (juce::uint8 model)
{
    CurrentModelId = model;
    if (sliderBufDelay != nullptr)
        sliderBufDelay->setValue (m_defaultBufferDelay, juce::dontSendNotification);
    m_device = nullptr;
    for (auto* d : m_deviceList)
        if (d != nullptr && d->ContainsModel (model))
        {
            m_device = d;
            break;
        }
    if (m_device != nullptr && m_transport != nullptr)
    {
        if (m_device->UsesSerialPorts())
            m_transport->GetPorts().SetSerialBaudRate ((int) m_device->GetSerialBaudRate());
        // Scanning is switched only when the new device differs in this from the present state, so
        // a change between two devices of the same sort leaves it running.
        if (m_transport->IsSerialScanning() != m_device->UsesSerialPorts())
            m_transport->SetSerialScanning (m_device->UsesSerialPorts());
    }
}

// Opens the ports the launch named by hardware id, then binds the device. An unknown model returns
// at once and leaves the present connection untouched.
void TidewellDialog::SelectDeviceByHardwareId (juce::uint8 model, const juce::String& inputId,
                                               const juce::String& outputId, bool commandHeld)
{
    const int index = FindDeviceChoice (model);
    if (index < 0)
        return;
    CopyChoice (index);
    // Looked up into a local, because m_device still holds the old device until BindDevice runs
    // after the ports are open, yet the ports needed depend on the new one.
    twDevice* device = nullptr;
    for (auto* d : m_deviceList)
        if (d != nullptr && d->ContainsModel (model))
        {
            device = d;
            break;
        }
    const bool needsInput = device == nullptr || device->UsesInputPort();
    const bool needsOutput = device == nullptr || device->UsesOutputPort();
    ClearDeviceInfo();
    m_inputPortName = inputId;
    m_outputPortName = outputId;
    m_inputIsHardwareId = m_outputIsHardwareId = true;
    if (m_transport != nullptr)
    {
        // The thread is stopped before the ports it works on are closed.
        if (m_transport->isThreadRunning())
            m_transport->Stop();
        m_transport->GetPorts().CloseInput();
        m_transport->GetPorts().CloseOutput();
        const bool inOk = ! needsInput || OpenLaunchPort (true, inputId);
        const bool outOk = ! needsOutput || OpenLaunchPort (false, outputId);
        // One needed port that fails to open keeps the transport stopped, and Poll then reports
        // the unit as not connected.
        if (inOk && outOk)
            m_transport->StartTransport (needsInput, needsOutput);
    }
    BindDevice (model);
    if (commandHeld)
    {
        // Must follow ClearDeviceInfo, which sets m_forceFirmwareOffer back to false. With the
        // command key held, releases skipped earlier for this model are offered again.
        m_skippedFirmware.removeIf ([model] (const SKIPPED_FIRMWARE& e) { return e.modelId == model; });
        m_forceFirmwareOffer = true;
    }
}

bool TidewellDialog::OpenLaunchPort (bool input, const juce::String& hardwareId)
{
    auto& ports = m_transport->GetPorts();
    int sharing = 0;
    // Counts the ports with this id. With two ports under one id the id cannot tell them apart, so
    // the name of the editor's own port decides instead, as it does for an empty or "n/a" id.
    for (const auto& p : input ? ports.GetInputList() : ports.GetOutputList())
        sharing += p.hardwareId == hardwareId ? 1 : 0;
    if (hardwareId.isNotEmpty() && hardwareId != "n/a" && sharing <= 1)
        return m_transport->OpenPortByHardwareId (input, hardwareId);
    const auto& name = input ? m_editorInputName : m_editorOutputName;
    // With no editor name to go by nothing is opened, and the caller leaves the transport stopped.
    return name.isNotEmpty() && (input ? ports.OpenInputByName (name, false) : ports.OpenOutputByName (name, false));
}

// Closes both ports and forgets the unit. With `clearDevice` the selection goes too, and the
// window is back at its state before a device was chosen.
void TidewellDialog::ResetConnection (bool clearDevice)
{
    SelectInputPort (noPortName);
    SelectOutputPort (noPortName);
    ClearDeviceInfo();
    if (clearDevice)
    {
        m_device = nullptr;
        CopyChoice (-1);
    }
    // Cleared last, since SelectPort has just written noPortName into both names.
    m_inputPortName.clear();
    m_outputPortName.clear();
    m_inputIsHardwareId = m_outputIsHardwareId = false;
}

void TidewellDialog::SelectInputPort (const juce::String& name) { SelectPort (true, name); }
void TidewellDialog::SelectOutputPort (const juce::String& name) { SelectPort (false, name); }

// Changes one port and leaves the other open. The identity and the loaded file are dropped even if
// the same port is picked again, because another unit may now answer.
void TidewellDialog::SelectPort (bool input, const juce::String& name)
{
    const bool needsInput = m_device == nullptr || m_device->UsesInputPort();
    const bool needsOutput = m_device == nullptr || m_device->UsesOutputPort();
    ClearDeviceInfo();
    (input ? m_inputPortName : m_outputPortName) = name;
    (input ? m_inputIsHardwareId : m_outputIsHardwareId) = false;
    if (m_transport == nullptr)
        return;
    // The transport serves both ports, so it stops for a change of either and starts again only
    // once the new port is open. Choosing no port leaves it stopped.
    if (m_transport->isThreadRunning())
        m_transport->Stop();
    auto& ports = m_transport->GetPorts();
    input ? ports.CloseInput() : ports.CloseOutput();
    if (name.isNotEmpty() && name != noPortName
        && (input ? ports.OpenInputByName (name, false) : ports.OpenOutputByName (name, false)))
        m_transport->StartTransport (needsInput, needsOutput);
}

// An empty m_fileData is what the window takes for "no file": Begin is then disabled. A file still
// waiting in m_pendingFilePath is left alone, so it outlives the resets that come before the unit
// answers.
void TidewellDialog::ClearLoadedFile()
{
    m_fileData.reset();
    m_filePath.clear();
    m_fileName.clear();
    m_fileKind = twDevice::FT_NONE;
    m_fileFromDownload = false;
    m_fileFromPanel = false;
    m_panelFileName.clear();
}

// Forgets all that was learned from the unit. With the valid flags and guards cleared, the next
// connected tick of Poll asks for it again. While the ports are down this runs on each tick with a
// model selected, so it must stay cheap and bear repeating.
void TidewellDialog::ClearDeviceInfo()
{
    m_deviceInfoValid = false;
    m_deviceInfo = {};
    m_systemInfoValid = false;
    m_systemInfo = {};
    m_identityMatched = false;
    m_identifyQuerySent = false;
    m_watch.ForgetRestart();
    m_deviceInfoGuard.Clear();
    m_systemInfoGuard.Clear();
    m_feedGuard.Clear();
    m_feedDeferred = false;
    m_releaseOffered = false;
    m_forceFirmwareOffer = false;
    m_offeredRelease = {};
    ClearLoadedFile();
    if (m_transport != nullptr)
    {
        auto& sender = m_transport->GetMultiMsgSender();
        // A busy sender keeps its state, because SendModeStep has yet to report how the transfer
        // ended.
        if (! IsMultiMsgBusy (sender.GetState()))
            sender.ClearFinalState();
    }
}

// Leaving send mode with a device that has no input port clears the selection, as nothing could be
// received from it. Entering send mode closes the panels of the other mode first.
void TidewellDialog::SetSendMode (bool send)
{
    if (m_sendMode && ! send && m_device != nullptr && ! m_device->UsesInputPort())
        ResetConnection (true);
    if (! m_sendMode && send)
    {
        ClosePanels();
        RemoveMultiFirmwarePanel();
    }
    m_sendMode = send;
    repaint();
}

// True while there is something left to finish or to show: an open panel, a transfer, or a result
// whose sheet has not appeared yet.
bool TidewellDialog::StaysOpenWithoutUnit() const
{
    return IsPanelShown() || IsBusy() || m_resultPending || (m_transport != nullptr && IsMultiMsgBusy (m_transport->GetMultiMsgSender().GetState()));
}

// Entries of m_modalPanels can be null, so each is tested instead of the list's length.
bool TidewellDialog::IsPanelShown() const
{
    return m_backupPanel != nullptr || m_firmwarePanel != nullptr || m_multiFirmwarePanel != nullptr
           || m_overlayPanel != nullptr || m_releaseNotesPanel != nullptr
           || std::any_of (m_modalPanels.begin(), m_modalPanels.end(), [] (const auto& p) { return p != nullptr; });
}

// Takes away the backup and firmware panels but not the release-row panel, which has
// RemoveMultiFirmwarePanel. The step controls return only if no other panel still covers them.
void TidewellDialog::ClosePanels()
{
    bool removed = false;
    if (m_backupPanel != nullptr)
    {
        // Detached before it is removed, so the panel cannot call back into a window that no
        // longer shows it. The panel itself is not deleted here.
        if (auto* panel = dynamic_cast<twPanel*> (m_backupPanel))
            panel->SetListener (nullptr);
        removeChildComponent (m_backupPanel);
        m_backupPanel = nullptr;
        removed = true;
    }
    if (m_firmwarePanel != nullptr)
    {
        CloseFirmwarePanel();
        removed = true;
    }
    if (! IsPanelShown() && m_overlayPanel == nullptr)
        ShowStepControls (true);
    if (removed)
        repaint();
}

//==============================================================================
void TidewellDialog::timerCallback()
{
    Poll();
}

void TidewellDialog::Poll()
{
    // A sheet opened from inside a tick lets the timer run again in its loop.
    if (m_inPoll)
        return;
    const juce::ScopedValueSetter<bool> guard (m_inPoll, true);
    // One reading of the clock serves the whole tick, so that the guards and waits below are all
    // measured against the same moment.
    const auto now = m_clock();
    TakeFeedResult (now);

    if (m_transport != nullptr)
    {
        const bool inputOpen = m_transport->IsInputOpen();
        const bool outputOpen = m_transport->IsOutputOpen();
        const bool running = m_transport->isThreadRunning();
        const bool needsInput = m_device != nullptr && m_device->UsesInputPort();
        const bool needsOutput = m_device != nullptr && m_device->UsesOutputPort();

        // Filled by position, so the order must match the fields of CONTROL_STATE. The texts are
        // left out here, because SameFlags and SameShownTexts compare the two groups separately.
        CONTROL_STATE shown { inputOpen, outputOpen, needsInput, needsOutput, IsBusy(), m_sendMode, IsPanelShown(),
                              m_device != nullptr && m_selectedModelId != kNoDeviceModelId, m_identityMatched,
                              ! m_fileData.isEmpty(), m_fileFromDownload, m_fileDragOver, IsAwaitingRestart(),
                              m_firmwarePanel != nullptr, m_releaseOffered, (int) m_fileKind, m_selectedModelId };
        // While a transfer runs its progress moves; otherwise the controls
        // change only with the state they show. The texts are compared where
        // they are kept and copied only for a refresh.
        const bool unchanged = ! IsBusy() && m_controlsShown && shown.SameFlags (m_shownState) && SameShownTexts();
        BlinkEyes (now);
        ShowModeOnTabs();
        if (! unchanged)
        {
            // The texts are kept together with the flags, so the next tick compares against what
            // the controls really show. A text added here needs its line in SameShownTexts as
            // well.
            shown.fileName = m_fileName;
            shown.firmwareText = m_unitFirmwareText;
            shown.receiveFolder = m_receiveFolder;
            shown.deviceName = m_deviceName;
            shown.offeredText = m_firmwareVersionText;
            RefreshControls (inputOpen, outputOpen, needsInput, needsOutput);
            RefreshProgress();
            m_shownState = std::move (shown);
            m_controlsShown = true;
        }

        // A port the device does not need counts as open. With no device bound neither is needed,
        // and only the running thread decides.
        const bool ready = running && (! needsInput || inputOpen) && (! needsOutput || outputOpen);
        m_connected = ready;
        if (ready && m_device != nullptr)
        {
            // The question is repeated until a valid answer arrives; the guard spaces the
            // attempts, and OnDeviceInfo clears it as soon as a reply is in.
            if (m_device->NeedsDeviceInfo() && ! m_deviceInfoValid && ! m_deviceInfoGuard.IsActive (now))
            {
                RequestDeviceInfo();
                m_deviceInfoGuard.Set (now);
            }
            if (m_device->NeedsSystemInfo() && ! m_systemInfoValid && ! m_systemInfoGuard.IsActive (now))
            {
                RequestSystemInfo();
                m_systemInfoGuard.Set (now);
            }
            FeedCheckStep (now);
            // Goes out once per identity. The flag is set even when the device has no such
            // message, so it is not asked again until ClearDeviceInfo.
            if (m_identityMatched && ! m_identifyQuerySent)
            {
                juce::MidiMessage m;
                m_device->GetPostIdentifyMessage (m_deviceInfo, m);
                if (SEND_REQUEST::IsMessage (m))
                    SendRequest (m);
                m_identifyQuerySent = true;
            }
        }
        if (ready)
        {
            if (m_sendMode)
                SendModeStep (now, true);
            else
                ReceiveModeStep();
        }
        else
        {
            // A send cut off by a lost port is reported before the identity
            // (and with it the sender's end) is cleared; a backup keeps
            // trying until its retries are spent.
            if (m_sendMode)
                SendModeStep (now, false);
            else if (m_backupRequest != nullptr)
                BackupStep();
            ClosePanels();
            if (m_selectedModelId != kNoDeviceModelId)
                ClearDeviceInfo();
        }
    }

    if (auto* panel = dynamic_cast<twMultiFirmwarePanel*> (m_multiFirmwarePanel))
        panel->UpdateState (m_identityMatched, IsBusy(), IsAwaitingRestart());

    if (m_filePending)
    {
        // A file chosen before the unit has answered waits for whichever comes first: the identity
        // the device needs, or pendingFileWaitMs. After that wait it is loaded all the same and
        // judged with what is known.
        const bool identityDone = m_device == nullptr
                                  || ((! m_device->NeedsDeviceInfo() || (m_identityMatched && m_deviceInfoValid))
                                      && (! m_device->NeedsSystemInfo() || m_systemInfoValid));
        if (identityDone || now - m_pendingFileTime > pendingFileWaitMs)
        {
            // Cleared before the load, so the file is tried once, whether it is accepted or
            // refused.
            m_filePending = false;
            const auto path = m_pendingFilePath;
            m_pendingFilePath.clear();
            LoadFile (path);
        }
    }
    ProcessReplies();
}

void TidewellDialog::ShowModeOnTabs()
{
    // Every tick: a click on the current mode's tab changes no state the
    // refresh compares, yet toggles that tab off.
    if (btnTabSend != nullptr)
        btnTabSend->setToggleState (m_sendMode, juce::dontSendNotification);
    if (btnTabRecv != nullptr)
        btnTabRecv->setToggleState (! m_sendMode, juce::dontSendNotification);
}

// Must name the same five texts that Poll copies into m_shownState; a text missing here could
// change without the controls following.
bool TidewellDialog::SameShownTexts() const
{
    // A text the controls took is mostly still the same string: its
    // characters then need no comparing.
    const auto same = [] (const juce::String& a, const juce::String& b) {
        return a.getCharPointer() == b.getCharPointer() || a == b;
    };
    const auto& s = m_shownState;
    return same (m_fileName, s.fileName) && same (m_unitFirmwareText, s.firmwareText)
           && same (m_receiveFolder, s.receiveFolder) && same (m_deviceName, s.deviceName)
           && same (m_firmwareVersionText, s.offeredText);
}

// Works out each control from the present state, without regard to what it showed before. A new
// condition used here also belongs in CONTROL_STATE, or an idle window would not refresh when it
// changes. The transport must be set, as it is when Poll calls.
void TidewellDialog::RefreshControls (bool inputOpen, bool outputOpen, bool needsInput, bool needsOutput)
{
    const bool busy = IsBusy();
    const bool panel = IsPanelShown();
    const bool chosen = m_device != nullptr && m_selectedModelId != kNoDeviceModelId;

    SetEnabled (btnTabSend.get(), ! busy);
    // The firmware panel belongs to send mode, so the way to receive mode is barred while it is
    // open.
    SetEnabled (btnTabRecv.get(), ! busy && m_firmwarePanel == nullptr);
    SetLabel (labelModeDescription.get(), m_sendMode ? "Send files from your computer." : "Receive files on your computer.");
    // Step 2's title follows the mode; step 1 stays the set-up.
    SetLabel (labelDescription2.get(), m_sendMode ? "CHOOSE A FILE TO SEND" : "CHOOSE WHERE TO SAVE FILES");
    SetLabel (labelDescription3.get(), m_sendMode ? "SEND THE FILE" : "RECEIVE FILES");
    SetDropDownEnabled (ddDevice.get(), ! busy);
    if (! chosen)
        SetMaster (ddDevice.get(), "Select Device");

    // The order of the tests sets the text: without a device the prompt shows, then a port that is
    // not needed says so, then a closed one prompts again, and an open one gives its name.
    const auto portText = [&] (bool input, bool needs, bool open) {
        const juce::String select = input ? "Select an Input Port" : "Select an Output Port";
        if (! chosen)
            return select;
        if (! needs)
            return juce::String ("Port is not needed");
        if (! open)
            return select;
        juce::String name;
        input ? m_transport->GetInputPortName (false, name) : m_transport->GetOutputPortName (false, name);
        return name;
    };
    // The port drop-downs serve as displays of the ports in use and stay disabled in each state.
    SetDropDownEnabled (ddInput.get(), false);
    SetDropDownEnabled (ddOutput.get(), false);
    if (ddInput != nullptr)
        SetMaster (ddInput.get(), portText (true, needsInput, inputOpen));
    if (ddOutput != nullptr)
        SetMaster (ddOutput.get(), portText (false, needsOutput, outputOpen));

    SetVisible (checkConnected.get(), ! panel && chosen);
    if (labelConnected != nullptr)
    {
        if (! chosen)
        {
            SetLabel (labelConnected.get(), {});
            SetVisible (labelConnected.get(), false);
        }
        else
        {
            SetVisible (labelConnected.get(), ! panel);
            const bool portsOpen = (! needsInput || inputOpen) && (! needsOutput || outputOpen);
            // "Ready" stays for a device that gives no identity, once its ports are open. One that
            // must identify itself shows "Connected" with its firmware after a match, and "Check
            // ports." until then, even with both ports open.
            juce::String text = "Ready";
            auto colour = m_connectedColour;
            if (m_device->NeedsDeviceInfo() && portsOpen && m_identityMatched)
                text = juce::String::fromUTF8 ("Connected \xe2\x80\x94 Firmware ") + m_unitFirmwareText;
            else if (! portsOpen || m_device->NeedsDeviceInfo())
            {
                text = "Check ports.";
                colour = m_alertColour;
            }
            SetLabel (labelConnected.get(), text);
            if (labelConnected->findColour (juce::Label::textColourId) != colour)
                labelConnected->setColour (juce::Label::textColourId, colour);
        }
    }
    SetVisible (checkInput.get(), chosen && needsInput && inputOpen && ! panel);
    SetVisible (checkOutput.get(), chosen && needsOutput && outputOpen && ! panel);
    SetEnabled (btnBrowse.get(), ! busy && outputOpen);
    if (editorDirectory != nullptr)
    {
        juce::String text = m_receiveFolder;
        // A downloaded file has no path on disk, so its version is shown in place of a file name.
        if (m_sendMode)
            text = m_fileFromDownload ? m_firmwareVersionText + " (downloaded)" : m_fileName;
        if (editorDirectory->getText() != text)
            editorDirectory->setText (text, false);
    }
    // Sending needs a loaded file, receiving an open input. The busy test keeps a second transfer
    // from starting over the first.
    SetEnabled (btnBegin.get(), ! busy && (m_sendMode ? ! m_fileData.isEmpty() : inputOpen));
    SetEnabled (progressBar.get(), busy);
    // A preset or a cab file on its way cannot be cancelled from here; a backup and the other
    // kinds of file can.
    SetEnabled (btnCancel.get(), busy && (! m_sendMode || (m_fileKind != twDevice::FT_PRESET && m_fileKind != twDevice::FT_CAB)));
    const bool delayShown = chosen && m_sendMode && outputOpen && m_showBufferDelay && ! panel;
    SetVisible (labelBufDelay.get(), delayShown);
    SetVisible (labelBufDelayValue.get(), delayShown);
    SetVisible (sliderBufDelay.get(), delayShown);
    SetEnabled (sliderBufDelay.get(), outputOpen && ! busy);
    // The release notes would cover Cancel and the progress line of a
    // transfer, or stack on a panel.
    if (btnCopyright != nullptr && btnCopyright->isEnabled() == (panel || busy))
    {
        // The test above holds just when the button's state is the opposite of the wanted one:
        // enabled with a panel open compares true with true. So the footer is repainted once per
        // change and not on each refresh.
        btnCopyright->setEnabled (! panel && ! busy);
        repaint (m_footer.bounds.getUnion (m_footerSeparatorArea));
    }
    RefreshUpdateNotice (panel);
}

void TidewellDialog::SetDropDownEnabled (RectTextButton* dropDown, bool enabled)
{
    if (dropDown == nullptr)
        return;
    // try_emplace stores the colour only the first time a drop-down is seen and keeps that entry
    // later. The greyed colour is thus never mistaken for the enabled one.
    auto [entry, added] = m_dropDownTextColours.try_emplace (dropDown, dropDown->m_masterLabel.colour);
    const auto colour = enabled ? entry->second : m_disabledTextColour;
    if (dropDown->isEnabled() != enabled)
        dropDown->setEnabled (enabled);
    if (dropDown->m_masterLabel.colour != colour)
    {
        dropDown->m_masterLabel.colour = colour;
        dropDown->repaint();
    }
}

// Sets the bar and the line below it together. The bar is repainted only when its value or its
// percentage display changes, and a file dragged over the window takes the line over from any
// other text.
void TidewellDialog::RefreshProgress()
{
    juce::String text;
    if (progressBar != nullptr)
    {
        double value = 0.0;
        bool percentage = true;
        if (m_sendMode)
        {
            if (IsBusy())
            {
                value = m_transport->GetMultiMsgSender().GetProgress();
                text = "Transferring SysEx...";
            }
            else if (IsAwaitingRestart())
            {
                // The bytes are all sent but the unit is still programming: the bar stands full
                // without a percentage, since how far the unit has got is not known here.
                value = 1.0;
                percentage = false;
                text = MakeProgrammingText (twDevice::GetShortModelName (m_selectedModelId, m_deviceName));
            }
        }
        else if (IsBusy())
            text = BackupProgressLine (value);
        else if (btnBegin != nullptr && btnBegin->isEnabled() && btnBegin->isShowing())
        {
            // Shown only if Begin can really be clicked, so the hint does not stand beside a
            // disabled or covered button.
            text = "Ready to receive. Click Begin to continue.";
        }
        if (progressBar->m_progress != value)
        {
            progressBar->m_progress = value;
            progressBar->repaint();
        }
        if (percentage != m_progressPercentage)
        {
            m_progressPercentage = percentage;
            progressBar->setPercentageDisplay (percentage);
            progressBar->repaint();
        }
    }
    if (m_fileDragOver)
        text = "Drop the file to choose it.";
    SetLabel (labelProgress.get(), text);
    SetVisible (labelProgress.get(), text.isNotEmpty() && ! IsPanelShown());
}

// Carries out what the watch decides about a running or ended send. WatchSend gets the sender's
// state and count and returns a verdict; the steps below follow it in a fixed order. It also runs
// with `ready` false, so that a send cut off by a lost port is still reported.
void TidewellDialog::SendModeStep (juce::uint32 now, bool ready)
{
    auto& sender = m_transport->GetMultiMsgSender();
    const int state = sender.GetState();
    if (m_watch.IsQuiet (state))
        return; // nothing ran, nothing to report: the idle tick stays short
    const auto verdict = m_watch.WatchSend ({ state, ready, sender.GetSentCount(), now, m_device != nullptr,
                                              m_device != nullptr ? m_device->GetInstallWaitMs() : 0 });
    KeepChanges (verdict.changes);
    // The file of a release row is in the unit: that row is the one it
    // programs, and turns done once it has.
    if (auto* panel = dynamic_cast<twMultiFirmwarePanel*> (m_multiFirmwarePanel);
        verdict.rowProgrammed && panel != nullptr && juce::isPositiveAndBelow (panel->GetCurrentIndex(), panel->GetRowCount()))
        panel->SetProgrammingIndex (panel->GetCurrentIndex());
    juce::String text;
    // Fetched before the sender is stopped or cleared, because the error code belongs to the end
    // that is being reported.
    const bool show = SendSheetText (verdict.sheet, sender.GetErrorCode(), text);
    if (verdict.stopSender)
        sender.Stop();
    // The state is read again instead of using `state`, since the Stop above may have changed it.
    // A sender that is still busy keeps its state for a later tick.
    if (verdict.clearEnd && ! IsMultiMsgBusy (sender.GetState()))
        sender.ClearFinalState();
    if (verdict.sendPostMessage)
    {
        juce::MidiMessage m;
        m_device->GetPostTransferMessage (0, m);
        if (SEND_REQUEST::IsMessage (m))
            SendRequest (m);
    }
    // At most one result per tick: ShowResult keeps a single text, and the install text would
    // replace the sheet's.
    if (show)
        ShowResult (text);
    else if (verdict.installEnded)
    {
        m_device->GetInstallText (text);
        if (text.isNotEmpty())
            ShowResult (text);
    }
}

// Returns whether a sheet is to be shown. For a cancelled or complete send the device decides and
// without one nothing shows; an error status always gets a sheet, with the general code text when
// no device is bound.
bool TidewellDialog::SendSheetText (TransferWatch::Sheet sheet, int errorCode, juce::String& text) const
{
    using Sheet = TransferWatch::Sheet;
    switch (sheet)
    {
        case Sheet::cancelled: return m_device != nullptr && m_device->GetCancelledText (text);
        case Sheet::complete: return m_device != nullptr && m_device->GetCompleteText (text);
        case Sheet::deviceError:
            text = errorStatusText + (m_device != nullptr ? m_device->GetResultText (errorCode) : GetResultCodeText (errorCode));
            return true;
        case Sheet::noResponse: text = noResponseText; return true;
        case Sheet::none: break;
    }
    return false;
}

// Changes add up over several transfers until TakeChanges fetches them, so a later send of another
// kind does not wipe out an earlier one.
void TidewellDialog::KeepChanges (const TransferWatch::Changes& changes)
{
    m_changes.presets = m_changes.presets || changes.presets;
    m_changes.cabs = m_changes.cabs || changes.cabs;
    m_changes.namModels = m_changes.namModels || changes.namModels;
    m_changes.system = m_changes.system || changes.system;
    m_changes.unitUpdated = m_changes.unitUpdated || changes.unitUpdated;
}

// Hands the changes over and clears them in one go; a second call straight after gets none.
TransferWatch::Changes TidewellDialog::TakeChanges()
{
    return std::exchange (m_changes, {});
}

// Kept and shown from the message loop, so the sheet does not open in the middle of a step. There
// is room for one text: a second result before the update replaces the first.
void TidewellDialog::ShowResult (const juce::String& text)
{
    m_resultText = text;
    m_resultPending = true;
    triggerAsyncUpdate();
}

void TidewellDialog::handleAsyncUpdate()
{
    if (! m_resultPending)
        return;
    // Cleared before the sheet opens, so that a result arriving later queues a sheet of its own.
    m_resultPending = false;
    ShowIntakeMessage (juce::MessageBoxIconType::InfoIcon, m_resultText);
}

void TidewellDialog::ShowIntakeMessage (juce::MessageBoxIconType icon, const juce::String& text)
{
    // A sheet over the window while it shows (it waits there), else an alert.
    twSheet::ShowMessageBoxAsync (icon, toolTitle, text, {}, this);
}

// Takes the release-row panel out of the window without deleting it. It may be called with no such
// panel, which the mode changes make use of.
void TidewellDialog::RemoveMultiFirmwarePanel()
{
    if (m_multiFirmwarePanel == nullptr)
        return;
    removeChildComponent (m_multiFirmwarePanel);
    if (auto* panel = dynamic_cast<twPanel*> (m_multiFirmwarePanel))
        panel->SetListener (nullptr);
    m_multiFirmwarePanel = nullptr;
    // A row's file was loaded to be sent from the panel; with the panel gone
    // the main page would offer Begin on what the panel installed.
    if (m_fileFromPanel)
        ClearLoadedFile();
    if (! IsPanelShown() && m_overlayPanel == nullptr)
        ShowStepControls (true);
    repaint();
}

// One OK serves all panels, so the order of the tests says which one is meant: release notes
// first, then the backup panel, then the release rows, unless a firmware panel is open too, in
// which case OK starts the download.
void TidewellDialog::panelOkay()
{
    if (m_releaseNotesPanel != nullptr)
    {
        CloseReleaseNotesPanel();
        return;
    }
    if (m_backupPanel != nullptr)
    {
        if (m_device != nullptr)
            StartBackup();
        ClosePanels();
        return;
    }
    if (m_multiFirmwarePanel != nullptr && m_firmwarePanel == nullptr)
    {
        RemoveMultiFirmwarePanel();
        return;
    }
    if (m_backupPanel == nullptr && m_firmwarePanel != nullptr)
    {
        StartFirmwareDownload();
        return;
    }
    ClosePanels();
}

// Follows the same order as panelOkay, so that OK and Cancel always speak for the same panel.
void TidewellDialog::panelCancel()
{
    if (m_releaseNotesPanel != nullptr)
    {
        CloseReleaseNotesPanel();
        return;
    }
    // Done while the firmware panel is still there; ClosePanels below takes it away.
    if (m_backupPanel == nullptr && m_firmwarePanel != nullptr)
        RecordSkipChoice();
    if (m_backupPanel != nullptr || m_firmwarePanel != nullptr)
    {
        ClosePanels();
        return;
    }
    RemoveMultiFirmwarePanel();
}

void TidewellDialog::panelSendData (const juce::MemoryBlock& data)
{
    // A panel's bytes go through the same check by the device as a file from the disk.
    SetFileData (data, {}, true);
    // A refused file has been named on a sheet; nothing else goes out.
    if (m_fileData.isEmpty())
        return;
    // Set after SetFileData, which clears the mark for each file it takes.
    // RemoveMultiFirmwarePanel relies on it to unload the row's file.
    m_fileFromPanel = true;
    // The row's own file, as the sheet at its end names it.
    auto* panel = dynamic_cast<twMultiFirmwarePanel*> (m_multiFirmwarePanel);
    const int row = panel != nullptr ? panel->GetCurrentIndex() : -1;
    if (panel != nullptr && juce::isPositiveAndBelow (row, panel->GetRowCount()))
        m_panelFileName = panel->GetRow (row)->m_fileName.fromLastOccurrenceOf ("/", false, false);
    // BeginTransfer still asks for confirmation and reads m_panelFileName, so the name has to be
    // set first. For a row file "set/unit.syx" it is "unit.syx".
    BeginTransfer();
}

void TidewellDialog::panelCancelTransfer()
{
    // A backup hears its cancel also while the ports are gone.
    if (m_device == nullptr)
        return;
    // A backup is only marked as cancelled here; BackupStep ends it later and keeps the replies of
    // requests already on their way. A send is stopped directly, and SendModeStep reports its end.
    if (! m_sendMode)
    {
        m_watch.CancelBackup();
        m_backupWake.HoldNext(); // nothing more goes out
    }
    else if (m_transport != nullptr)
        m_transport->GetMultiMsgSender().Stop();
}

void TidewellDialog::panelSendMode()
{
    ClosePanels();
    RemoveMultiFirmwarePanel();
    SetSendMode (true);
}

void TidewellDialog::panelReceiveMode()
{
    ClosePanels();
    RemoveMultiFirmwarePanel();
    // As in SetSendMode, a device without an input port cannot stay selected in receive mode.
    if (m_sendMode && m_device != nullptr && ! m_device->UsesInputPort())
        ResetConnection (true);
    m_sendMode = false;
    repaint();
}

//==============================================================================
void TidewellDialog::HandToDeviceAndPanels()
{
    if (m_device != nullptr)
        m_device->SetDeviceInfo (m_selectedModelId, m_deviceInfo, m_systemInfo);
    HandToBackupPanel();
}

void TidewellDialog::OnDeviceInfo (DEVICE_INFO& info, bool& ok)
{
    // Compared byte for byte, so a difference in padding would count as a change; the cost is
    // merely one more hand-over. Repeated identical answers do not disturb the device or its
    // panel.
    const bool changed = ok != m_deviceInfoValid || std::memcmp (&info, &m_deviceInfo, sizeof (DEVICE_INFO)) != 0;
    m_reportedModelId = info.modelId;
    m_deviceInfo = info;
    m_deviceInfoValid = ok;
    m_deviceInfoGuard.Clear();
    // The identity matches only if the unit reports the very model that was selected. Any other
    // answer is stored but leaves m_identityMatched as it was, and a freshly selected device stays
    // at "Check ports."
    if (ok && info.modelId == m_selectedModelId)
    {
        m_identityMatched = true;
        juce::String name;
        GetDeviceDisplayName (m_deviceInfo, name, m_unitFirmwareText, m_systemInfoValid ? &m_systemInfo : nullptr);
    }
    // A unit back from programming a release row reports its new version.
    if (auto* panel = dynamic_cast<twMultiFirmwarePanel*> (m_multiFirmwarePanel))
        panel->SetUnitIdentity (m_deviceInfo, m_systemInfoValid ? &m_systemInfo : nullptr, m_identityMatched);
    if (changed)
        HandToDeviceAndPanels();
}

// Stores the reply even when it is not valid, so that `ok` and the data stay a pair. Poll asks
// again as long as the flag is false.
void TidewellDialog::OnSystemInfo (SYSTEM_INFO& info, bool& ok)
{
    const bool same = ok == m_systemInfoValid && std::memcmp (&info, &m_systemInfo, sizeof (SYSTEM_INFO)) == 0;
    m_systemInfo = info;
    m_systemInfoValid = ok;
    m_systemInfoGuard.Clear();
    if (! same)
        HandToDeviceAndPanels();
}

void TidewellDialog::OnOtherReply (DeviceMessage* request)
{
    if (m_device != nullptr)
        m_device->OnOtherReply (request);
}

//==============================================================================
void TidewellDialog::OpenFile (const juce::String& path)
{
    // The file is loaded at once if the device needs no identity or has it in full; otherwise it
    // is parked for Poll. Only one file waits: a newer one takes the place of the older.
    const bool now = m_device == nullptr
                     || ((! m_device->NeedsDeviceInfo() || (m_identityMatched && m_deviceInfoValid))
                         && (! m_device->NeedsSystemInfo() || m_systemInfoValid));
    if (now)
    {
        m_filePending = false;
        m_pendingFilePath.clear();
        LoadFile (path);
        return;
    }
    m_filePending = true;
    m_pendingFilePath = path;
    m_pendingFileTime = m_clock();
}

// Reads the whole file into memory and passes it to SetFileData. An empty or relative path and a
// missing file end the call quietly, with the loaded file unchanged.
void TidewellDialog::LoadFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;
    const juce::File file (path);
    if (! file.existsAsFile() || ! CheckFileSize (file))
        return;
    juce::MemoryBlock block;
    if (file.hasFileExtension ("nam"))
    {
        // Converted here; the unit's file kinds then decide whether it can go.
        juce::int32 status = 1;
        // Only NamReadNotContainer is answered here with its own message. After any other status
        // the block goes on to SetFileData, where the device decides about it.
        ConvertNamFileToSysex (file, 0, m_reportedModelId, block, &status);
        if (status == NamReadNotContainer)
        {
            ShowIntakeMessage (juce::MessageBoxIconType::InfoIcon, MakeNotNamA2Message (file));
            ClearLoadedFile();
            return;
        }
    }
    else if (! file.loadFileAsData (block))
        return;
    SetFileData (block, path, false);
}

// A file of exactly maxFileBytes still passes. On a refusal the sheet says why and the file loaded
// before stays in place.
bool TidewellDialog::CheckFileSize (const juce::File& file)
{
    if (file.getSize() <= maxFileBytes)
        return true;
    // Read whole on the message thread it would stall the window, and the
    // unit could not take it anyway.
    ShowIntakeMessage (juce::MessageBoxIconType::WarningIcon,
                       "The file is too large for the " + twDevice::GetShortModelName (m_selectedModelId, m_deviceName)
                           + " (more than " + juce::String (maxFileBytes / (1024 * 1024)) + " MB):\n" + file.getFileName()
                           + "\n\nNothing was loaded.");
    return false;
}

// The one way in for file bytes. In receive mode or without a device the call changes nothing. A
// refused file also unloads the one before it, so that Begin cannot send an older file than the
// user just picked.
void TidewellDialog::SetFileData (const juce::MemoryBlock& data, const juce::String& path, bool fromDownload)
{
    if (! m_sendMode || m_device == nullptr)
        return;
    // The device gets the current identity before it judges the file, so its answer does not rest
    // on an earlier unit.
    m_device->SetDeviceInfo (m_selectedModelId, m_deviceInfo, m_systemInfo);
    juce::String message;
    const auto kind = m_device->ValidateFile (data, message);
    if (kind == twDevice::FT_REJECTED || kind == twDevice::FT_WRONG_MODEL || kind == twDevice::FT_NONE)
    {
        ShowIntakeMessage (juce::MessageBoxIconType::InfoIcon, kind == twDevice::FT_NONE ? notValidText : message);
        ClearLoadedFile();
        return;
    }
    m_fileData = data;
    m_fileFromDownload = fromDownload;
    m_fileFromPanel = false;
    m_panelFileName.clear();
    m_fileKind = kind;
    if (fromDownload)
    {
        // Downloaded bytes carry no file name, so one is made from the device and the version; the
        // path stays empty because nothing is on disk.
        m_fileName = m_deviceName + " firmware " + m_firmwareVersionText;
        m_filePath.clear();
    }
    else
    {
        m_filePath = path;
        m_fileName = juce::File (path).getFileName();
    }
    if (progressBar != nullptr)
        progressBar->m_progress = 0.0;
}

void TidewellDialog::OpenZip (const juce::File& zip)
{
    if (! CheckFileSize (zip))
        return;
    juce::MemoryBlock bytes;
    TOOL_ZIP_INTAKE intake;
    if (! zip.loadFileAsData (bytes))
        intake.error = "The zip file does not contain a .syx file."; // an unreadable archive has no entries
    else
        ReadToolZip (bytes.getData(), bytes.getSize(), intake);
    if (intake.error.isNotEmpty())
    {
        ShowIntakeMessage (juce::MessageBoxIconType::WarningIcon, intake.error);
        ClearLoadedFile();
        return;
    }
    // The name comes from the .syx entry, as if it lay beside the archive. For pack.zip with
    // unit.syx inside, the window shows "unit.syx".
    SetFileData (intake.data, zip.getParentDirectory().getChildFile (intake.syxName).getFullPathName(), false);
    // The path then points to the zip itself, which exists on disk, so ShowFileLocation has
    // something to find. After a refusal the path is empty and stays so.
    if (m_filePath.isNotEmpty())
        m_filePath = zip.getFullPathName();
}

// Takes a single file, and only when nothing else is going on. This keeps the loaded file from
// being replaced during a transfer, while the unit restarts, or behind an open panel.
bool TidewellDialog::isInterestedInFileDrag (const juce::StringArray& files)
{
    return files.size() == 1 && m_transport != nullptr && m_transport->IsOutputOpen() && ! IsAwaitingRestart() && ! IsBusy()
           && ! IsPanelShown();
}

void TidewellDialog::fileDragEnter (const juce::StringArray&, int, int)
{
    m_fileDragOver = true;
    repaint();
}

void TidewellDialog::fileDragExit (const juce::StringArray&)
{
    m_fileDragOver = false;
    repaint();
}

void TidewellDialog::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
    {
        // An absolute path comes through unchanged, while a relative one is resolved against the
        // working directory.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
        if (! m_sendMode)
        {
            // In receive mode a dropped folder becomes the place for backups, and a dropped file
            // is ignored.
            if (file.isDirectory())
                SaveFolder (false, file.getFullPathName());
        }
        else if (file.existsAsFile())
        {
            if (file.hasFileExtension ("zip"))
                OpenZip (file);
            else
                OpenFile (file.getFullPathName());
            SaveFolder (true, files[0]);
        }
    }
    m_fileDragOver = false;
    repaint();
}

//==============================================================================
void TidewellDialog::BeginTransfer()
{
    // In receive mode Begin only opens the backup chooser; the backup starts from panelOkay. In
    // send mode the file is confirmed, the sender is set up from the request, and the stream is
    // started last.
    if (m_device == nullptr)
        return;
    if (! m_sendMode)
    {
        ShowBackupChooser();
        return;
    }
    // Begin can be clicked in the tick between the loss of the unit and the
    // controls that follow it: there is then no file to send.
    if (m_fileData.isEmpty())
        return;
    m_device->SetDeviceInfo (m_selectedModelId, m_deviceInfo, m_systemInfo);
    m_device->SetTransferDetail (m_fileFromPanel && m_panelFileName.isNotEmpty() ? m_panelFileName : m_fileName);
    // The confirmation's sheets run modal loops, in which the poll goes on and
    // a lost unit empties the loaded file: the device works on bytes of its
    // own, and nothing goes out when the file did not stay loaded.
    const juce::MemoryBlock bytes (m_fileData);
    const juce::String fileName (m_fileName);
    SEND_REQUEST request;
    const bool confirmed = m_device->ConfirmSendFile (fileName, bytes, request);
    // The blocks are compared by content, so the same bytes loaded again still count as the
    // confirmed file.
    if (confirmed && m_fileData != bytes)
    {
        ShowIntakeMessage (juce::MessageBoxIconType::WarningIcon,
                           m_fileData.isEmpty()
                               ? "Nothing was sent: the " + m_deviceName
                                     + " was disconnected while the send waited for your answer.\n\nConnect it again, then choose the file again."
                               : juce::String ("Nothing was sent: another file was loaded while the send waited for your answer."));
        return;
    }
    // Asked again after the sheets, because another transfer may have begun in their modal loops.
    if (! confirmed || IsBusy() || m_transport == nullptr)
        return;
    if (SEND_REQUEST::IsMessage (request.preMessage))
    {
        SendRequest (request.preMessage);
        m_watch.PostMessageOwed();
    }
    auto& sender = m_transport->GetMultiMsgSender();
    // Without a lead message the sender is told so outright, or one set for an earlier transfer
    // would go out ahead of this file.
    if (SEND_REQUEST::IsMessage (request.leadMessage))
        sender.SetLeadMessage (&request.leadMessage, request.leadExpectsReply, request.leadWaitMs);
    else
        sender.SetLeadMessage (nullptr);
    if (request.data.isEmpty())
    {
        // Confirmed, yet nothing would go out: not a silent end.
        ShowResult ("Nothing to send.");
        return;
    }

    // Time-outs set for the last transfer are dropped first, so functions this request does not
    // name fall back to the default.
    sender.ClearFunctionTimeouts();
    int defaultTimeout = defaultStreamTimeoutMs;
    juce::Array<int> seen;
    for (auto entry : request.timeouts)
    {
        // An entry holds the function in its lowest byte and the milliseconds in its upper 32
        // bits: 0x00000BB800000007 means 3000 ms for function 7. Function 0 sets the default,
        // where the last entry counts; for the others the first one does.
        const int function = (int) (entry & 0xFF);
        const int ms = (int) (entry >> 32);
        if (function == 0)
            defaultTimeout = ms;
        else if (! seen.contains (function))
        {
            seen.add (function);
            sender.SetFunctionTimeout (function, ms);
        }
    }
    sender.SetMessageTimeout (defaultTimeout);
    // Without an input port no answer can arrive, so the sender must not wait for one. The same
    // holds for a request that asks for no acknowledgements.
    if (! IsMultiMsgBusy (sender.GetState()))
        sender.SetNoReplyMode (! m_device->UsesInputPort() || ! request.waitForAcks);
    // The reported model is used only with a valid identity, since ClearDeviceInfo leaves
    // m_reportedModelId at its old value.
    const int model = m_deviceInfoValid ? m_reportedModelId : anyModelHeader;
    int interval = 1;
    // The slider counts only while it is shown; for other devices it could hold a delay that the
    // user cannot see, and the interval stays 1.
    if (sliderBufDelay != nullptr && sliderBufDelay->isVisible())
        interval = (int) sliderBufDelay->getValue();
    if (sender.LoadStream (request.data.getData(), request.data.getSize(), model))
    {
        // The watch hears of the send only after the stream has loaded, so a stream that is
        // refused leaves no transfer for it to follow.
        m_watch.SendStarted (m_fileKind);
        sender.Start (interval);
    }
}

//==============================================================================
void TidewellDialog::buttonClicked (juce::Button* button)
{
    // Help links are tried first; a click they take goes no further.
    if (OpenHelpLink (button))
        return;
    if (button == ddDevice.get())
        ShowDeviceMenu();
    else if (button == ddInput.get())
        ShowPortMenu (true);
    else if (button == ddOutput.get())
        ShowPortMenu (false);
    else if (button == btnTabRecv.get())
        SetSendMode (false);
    else if (button == btnTabSend.get())
        SetSendMode (true);
    else if (button == btnCopyright.get())
        ShowReleaseNotes();
    else if (button == btnBegin.get())
        BeginTransfer();
    else if (button == btnBrowse.get())
        BrowseForFile();
    else if (button == btnShowFile.get())
        ShowFileLocation();
    else if (button == btnCancel.get())
        panelCancelTransfer();
}

void TidewellDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The null test matters: without a running download m_firmwareUpdate is null too, and a null
    // source would match it.
    if (source != nullptr && source == m_firmwareUpdate.get())
        FirmwareDownloadFinished();
}

void TidewellDialog::BrowseForFile()
{
    juce::String start;
    GetFolder (m_sendMode, start);
    // A stored folder that is not absolute is left out, and the chooser then picks its own
    // starting point.
    const juce::File folder = juce::File::isAbsolutePath (start) ? juce::File (start) : juce::File();
    // A cancelled chooser leaves the stored folder as it was.
    if (m_sendMode)
    {
        // Zips and NAM models are taken as well as SysEx files.
        juce::File chosen;
        if (DialogService::Get().ChooseFileToOpen ("Select a file", folder, "*.syx;*.zip;*.nam", chosen))
        {
            // The folder is remembered even if the file is refused afterwards, so the next Browse
            // opens in the same place.
            SaveFolder (true, chosen.getParentDirectory().getFullPathName());
            if (chosen.hasFileExtension ("zip"))
                OpenZip (chosen);
            else
                OpenFile (chosen.getFullPathName());
        }
        return;
    }
    const auto chosen = DialogService::Get().ChooseFolder ("Choose save location", folder);
    if (chosen != juce::File())
        SaveFolder (false, chosen.getFullPathName());
}

void TidewellDialog::ShowFileLocation()
{
    if (m_sendMode && m_fileFromDownload)
    {
        twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, toolTitle,
                                      "The downloaded firmware file is contained in Tidewell memory. It is not written to disk.",
                                      {}, this);
        return;
    }
    juce::String folder;
    GetFolder (m_sendMode, folder);
    // With no file loaded the send folder is used; in receive mode it is always the receive
    // folder.
    const auto path = m_sendMode && m_filePath.isNotEmpty() ? m_filePath : folder;
    if (! juce::File::isAbsolutePath (path))
        return;
    // A file is shown in its folder.
    const juce::File target (path);
    // A folder opens itself and a file opens its parent: /a/unit.syx shows /a. A path that has
    // gone since does nothing.
    if (m_sendMode ? target.exists() : target.isDirectory())
        DesktopOpener::OpenFile (target.isDirectory() ? target : target.getParentDirectory());
}

void TidewellDialog::ShowDeviceMenu()
{
    juce::PopupMenu menu;
    const int ticked = m_device != nullptr ? m_selectedModelId : 0;
    int lastEntry = -1;
    bool any = false;
    // Two passes over one list: the first adds the current models, the second the legacy ones
    // below their heading, each in list order. The heading appears only if there is a legacy
    // entry.
    for (int pass = 0; pass < 2; ++pass)
    {
        bool headingAdded = false;
        for (int i = 0; i < m_deviceChoices.size(); ++i)
        {
            const auto& c = m_deviceChoices.getReference (i);
            // Zero is what the menu returns when it is dismissed, so an entry with that id could
            // not be told from no choice.
            if (c.modelId == 0)
                continue;
            if (c.modelId == 255)
            {
                // The entry with id 255 is held back for the end of the menu and is offered in
                // send mode alone.
                lastEntry = m_sendMode ? i : -1;
                continue;
            }
            if ((c.legacy != 0) != (pass == 1))
                continue;
            if (pass == 1 && ! headingAdded)
            {
                if (any)
                    menu.addSeparator();
                // A disabled row that draws itself: the framework would put
                // its own component in the place of a section header's.
                juce::PopupMenu::Item heading ("LEGACY");
                heading.setEnabled (false);
                // The item keeps a counted reference to the component, so it is freed along with
                // the menu.
                heading.setCustomComponent (new twMenuHeading ("LEGACY"));
                menu.addItem (std::move (heading));
                headingAdded = true;
            }
            menu.addItem (c.modelId, c.name, true, c.modelId == ticked);
            any = true;
        }
    }
    if (lastEntry >= 0)
    {
        menu.addSeparator();
        menu.addItem (255, m_deviceChoices[lastEntry].name, true, ticked == 255);
    }
    // A menu opens in a window of its own, which would take the editor's look.
    menu.setLookAndFeel (&getLookAndFeel());
    auto options = juce::PopupMenu::Options().withMaximumNumColumns (1);
    if (ddDevice != nullptr)
        options = options.withTargetComponent (ddDevice.get()).withMinimumWidth (ddDevice->getWidth());
    const int result = DialogService::Get().ShowMenu (menu, options);
    // Item ids are the model ids themselves, from 1 to 255, so the cast loses nothing.
    if (result != 0)
        ApplyChosenModel ((juce::uint8) result, m_commandHeld());
}

void TidewellDialog::ApplyChosenModel (juce::uint8 model, bool commandHeld)
{
    if (m_sendMode)
        m_releaseReceived = false;
    // The ports the launch opened are reopened, not the entry's port names:
    // those do not match the names the platform gives the unit's ports.
    const auto inputId = m_inputIsHardwareId ? m_inputPortName : juce::String();
    // Copies, not references: ResetConnection below clears both names and both flags.
    const auto outputId = m_outputIsHardwareId ? m_outputPortName : juce::String();
    const bool byId = m_inputIsHardwareId && m_outputIsHardwareId;
    ResetConnection (true);
    // An unknown model leaves the window reset, with no device and no ports.
    // SelectDeviceByHardwareId, called directly, keeps the old state instead.
    const int index = FindDeviceChoice (model);
    if (index < 0)
        return;
    if (byId)
    {
        SelectDeviceByHardwareId (model, inputId, outputId, commandHeld);
        return;
    }
    CopyChoice (index);
    // m_device is still null here after the reset, so SelectPort counts both ports as needed.
    // BindDevice follows once they have been chosen.
    SelectInputPort (m_defaultInputName);
    SelectOutputPort (m_defaultOutputName);
    BindDevice (model);
    if (commandHeld)
    {
        // Comes after the port changes for the same reason as in SelectDeviceByHardwareId: each of
        // them runs ClearDeviceInfo, which would take the flag back.
        m_skippedFirmware.removeIf ([model] (const SKIPPED_FIRMWARE& e) { return e.modelId == model; });
        m_forceFirmwareOffer = true;
    }
}

void TidewellDialog::ShowPortMenu (bool input)
{
    if (m_transport == nullptr)
        return;
    const auto& current = input ? m_inputPortName : m_outputPortName;
    juce::PopupMenu menu;
    // The entry for no port has id -1, because 0 stands for a dismissed menu and the ports count
    // from 1.
    menu.addItem (-1, noPortName, true, current == noPortName);
    menu.addSeparator();
    juce::Array<PORT_SELECTION> ports;
    input ? m_transport->GetInputDevices (ports) : m_transport->GetOutputDevices (ports);
    juce::String openId;
    // The tick goes by the hardware id of the port that is really open, not by the stored name, so
    // a port that failed to open is not ticked.
    const bool open = m_transport->GetPortHardwareId (input, openId) && openId.isNotEmpty();
    for (int i = 0; i < ports.size(); ++i)
        menu.addItem (i + 1, ports[i].description, true, open && ports[i].hardwareId == openId);
    menu.setLookAndFeel (&getLookAndFeel());
    auto* target = input ? ddInput.get() : ddOutput.get();
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);
    const int result = DialogService::Get().ShowMenu (menu, options);
    if (result == 0)
        return;
    // Item 1 is ports[0]. The list is a local copy, so the index still fits if a port comes or
    // goes while the menu is open.
    const auto name = result == -1 ? noPortName : ports[result - 1].name;
    input ? SelectInputPort (name) : SelectOutputPort (name);
}
