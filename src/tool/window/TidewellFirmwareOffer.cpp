// The tool window's firmware offer: the feed thread and its result with the
// cache and the skip list, the notice, the firmware panel, the download into
// memory (a single file becomes the file to send, a zip release fills the
// multi-file panel) and the save of the downloaded firmware.
#include "tool/window/TidewellDialog.h"

#include "skin/DialogService.h"
#include "tool/panels/twMultiFirmwarePanel.h"
#include "tool/panels/twSheet.h"
#include "widgets/ORNLabelComponent.h"

#include <algorithm>

namespace
{
const juce::String saveTitle = "TK7-Raze";
const juce::String firmwareExtension = ".syx";
} // namespace

//==============================================================================
twFirmwareScriptThread::twFirmwareScriptThread (const UpdateEndpoints& endpoints, juce::int16 modelId, int timeoutMs)
    : juce::Thread ("twFirmwareScriptThread"), m_endpoints (endpoints), m_modelId (modelId), m_timeoutMs (timeoutMs)
{
}

twFirmwareScriptThread::~twFirmwareScriptThread()
{
    signalThreadShouldExit();
    m_cancel = true;
    // The read looks at its cancel while it waits, so this ends soon; the
    // thread is never killed while it holds a request.
    if (! waitForThreadToExit (stopWaitMs))
        waitForThreadToExit (-1);
}

void twFirmwareScriptThread::run()
{
    m_result = ORNFirmwareUpdate::FetchFirmwareFeed (m_endpoints, m_modelId, m_release, m_timeoutMs, &m_cancel);
}

//==============================================================================
void TidewellDialog::FeedCheckStep (juce::uint32 now)
{
    // Once the offer for this unit is settled the idle tick stops here.
    if (m_feedDeferred || ! m_identityMatched || m_device == nullptr || ! m_device->ChecksFirmwareFeed()
        || m_feedGuard.IsActive (now))
        return;
    if (m_multiFirmwarePanel != nullptr)
    {
        m_feedDeferred = true;
        return;
    }
    if (m_downloadStarted)
        return;
    m_feedGuard.Set (now);
    StartFirmwareCheck();
}

void TidewellDialog::StartFirmwareCheck()
{
    if (m_feedThread != nullptr)
        return;
    m_firmwareUpdate = std::make_unique<ORNFirmwareUpdate> (m_skinManager, m_selectedModelId, (int) m_deviceInfo.firmwareMajor,
                                                            (int) m_deviceInfo.firmwareMinor, m_settings.get(),
                                                            m_updateEndpoints);
    m_firmwareUpdate->addChangeListener (this);
    if (m_firmwareUpdate->IsSkipCheck())
    {
        ProcessFirmwareFeedResult (false, {});
        return;
    }
    if (m_releaseReceived && m_releaseModelId == m_selectedModelId && m_clock() - m_releaseTime < releaseCacheMs)
    {
        ProcessFirmwareFeedResult (true, m_latestRelease);
        return;
    }
    m_feedStartVersion[0] = m_deviceInfo.firmwareMajor;
    m_feedStartVersion[1] = m_deviceInfo.firmwareMinor;
    m_feedThread = std::make_unique<twFirmwareScriptThread> (m_updateEndpoints, (juce::int16) m_selectedModelId);
    m_feedThread->startThread();
}

void TidewellDialog::TakeFeedResult (juce::uint32 now)
{
    if (m_feedThread == nullptr || m_feedThread->isThreadRunning())
        return;
    const auto thread = std::move (m_feedThread);
    if (thread->m_result)
    {
        m_releaseReceived = true;
        m_releaseModelId = (juce::uint8) thread->m_modelId;
        m_releaseTime = now;
        m_latestRelease = thread->m_release;
    }
    // A result for another unit, or for firmware the unit no longer runs, is
    // dropped: the poll may ask again.
    if (m_deviceInfoValid && m_firmwareUpdate != nullptr && thread->m_modelId == m_selectedModelId
        && m_feedStartVersion[0] == m_deviceInfo.firmwareMajor && m_feedStartVersion[1] == m_deviceInfo.firmwareMinor)
        ProcessFirmwareFeedResult (thread->m_result, thread->m_release);
    else
        m_feedGuard.Clear();
}

void TidewellDialog::ProcessFirmwareFeedResult (bool fetched, const FIRMWARE_RELEASE_INFO& release)
{
    if (m_firmwareUpdate == nullptr)
        return;
    int decision = ORNFirmwareUpdate::nothingNewer;
    if (fetched && ! m_firmwareUpdate->IsSkipCheck())
    {
        m_firmwareUpdate->m_release = release;
        decision = m_firmwareUpdate->PrepareUpdateInfo (&m_offeredRelease);
    }
    m_firmwareUpdate->GetLatestVersion (m_firmwareVersionText, m_latestMajor, m_latestMinor);

    const bool forced = decision == ORNFirmwareUpdate::nothingNewer && m_forceFirmwareOffer && m_offeredRelease.modelId != 0;
    if (decision == ORNFirmwareUpdate::newerInstallable || forced)
    {
        const auto model = m_selectedModelId;
        const auto* skipped = std::find_if (m_skippedFirmware.begin(), m_skippedFirmware.end(),
                                            [model] (const SKIPPED_FIRMWARE& e) { return e.modelId == model; });
        const bool skip = skipped != m_skippedFirmware.end()
                          && (skipped->major > m_latestMajor || (skipped->major == m_latestMajor && skipped->minor >= m_latestMinor));
        if (! skip)
            m_releaseOffered = true;
    }
    else if (decision == ORNFirmwareUpdate::newerManual)
        m_releaseOffered = true;
    else if (decision == ORNFirmwareUpdate::nothingNewer)
        m_releaseOffered = false;
    // A final release has opened its notice and leaves the offer as it was.

    m_feedDeferred = true;
    m_feedGuard.Clear();
}

//==============================================================================
void TidewellDialog::BuildUpdateNotice (SkinManager* skin, const juce::XmlElement& widget)
{
    updateNotice = std::make_unique<twUpdateNotice>();
    updateNotice->ReadSkin (skin, &widget);
    updateNotice->m_onClick = [this] { UpdateNoticeClicked(); };
    addChildComponent (updateNotice.get());
}

void TidewellDialog::RefreshUpdateNotice (bool panel)
{
    if (updateNotice == nullptr)
        return;
    const bool shown = m_sendMode && m_releaseOffered && ! panel;
    if (shown)
    {
        // The version alone leads the title: with the word "Firmware" before
        // it the line does not fit the notice.
        const bool done = m_fileFromDownload;
        updateNotice->SetState (done ? twUpdateNotice::kDone : twUpdateNotice::kAvailable);
        updateNotice->SetText (m_firmwareVersionText + (done ? " downloaded." : " is available."),
                               done ? "Begin Step 3 to install." : "Click for details.");
    }
    if (updateNotice->isVisible() != shown)
    {
        updateNotice->setVisible (shown);
        repaint (updateNotice->getBounds().expanded (2 * updateNotice->m_glowRadiusDown));
    }
}

void TidewellDialog::UpdateNoticeClicked()
{
    if (updateNotice == nullptr)
        return;
    if (updateNotice->GetState() != twUpdateNotice::kAvailable)
    {
        if (m_commandHeld() && m_fileFromDownload)
            SaveDownloadedFirmware();
        return;
    }
    if (m_releaseOffered && ! m_downloadStarted && m_firmwareUpdate != nullptr)
        ShowFirmwarePanel();
}

void TidewellDialog::ShowFirmwarePanel()
{
    // Built anew from the skin every time it opens; its children are made once, by the panel.
    auto panel = std::make_unique<twFirmwarePanel>();
    juce::String name, installed;
    GetDeviceDisplayName (m_deviceInfo, name, installed, m_systemInfoValid ? &m_systemInfo : nullptr);
    // The offered version as the unit would report it: the latest version's text.
    panel->Fill (m_firmwareVersionText, installed, m_offeredRelease.releaseNotes);
    panel->SetListener (this);
    CloseFirmwarePanel();
    m_firmwarePanel = std::move (panel);
    addAndMakeVisible (m_firmwarePanel.get());
    m_firmwarePanel->toFront (true);
    if (m_firmwarePanel->isShowing())
        m_firmwarePanel->grabKeyboardFocus();
    ShowStepControls (false);
}

void TidewellDialog::CloseFirmwarePanel()
{
    if (m_firmwarePanel == nullptr)
        return;
    removeChildComponent (m_firmwarePanel.get());
    m_firmwarePanel->SetListener (nullptr);
    // Also from inside the panel's own button click, which the framework
    // lets delete the button.
    m_firmwarePanel.reset();
}

void TidewellDialog::RecordSkipChoice()
{
    if (m_firmwareUpdate == nullptr)
        return;
    const auto model = m_reportedModelId;
    const int index = [this, model] {
        for (int i = 0; i < m_skippedFirmware.size(); ++i)
            if (m_skippedFirmware.getReference (i).modelId == model)
                return i;
        return -1;
    }();
    if (m_firmwarePanel != nullptr && m_firmwarePanel->IsSkipTicked())
    {
        const SKIPPED_FIRMWARE entry { model, m_latestMajor, m_latestMinor };
        if (index >= 0)
            m_skippedFirmware.set (index, entry);
        else
            m_skippedFirmware.add (entry);
    }
    else if (index >= 0)
        m_skippedFirmware.remove (index);
}

void TidewellDialog::ShowStepControls (bool visible)
{
    bool changed = false;
    const auto show = [&changed, visible] (juce::Component* c) {
        if (c != nullptr && c->isVisible() != visible)
        {
            c->setVisible (visible);
            changed = true;
        }
    };
    for (auto& [name, label] : m_staticLabels)
        show (label.get());
    for (juce::Component* c : { (juce::Component*) labelDescription1.get(), (juce::Component*) labelDescription2.get(),
                                (juce::Component*) labelDescription3.get(), (juce::Component*) labelModeDescription.get(),
                                (juce::Component*) btnTabSend.get(), (juce::Component*) btnTabRecv.get(),
                                (juce::Component*) ddDevice.get(), (juce::Component*) ddInput.get(),
                                (juce::Component*) ddOutput.get(), (juce::Component*) btnBrowse.get(),
                                (juce::Component*) editorDirectory.get(), (juce::Component*) btnShowFile.get(),
                                (juce::Component*) btnBegin.get(), (juce::Component*) progressBar.get(),
                                (juce::Component*) btnCancel.get() })
        show (c);
    // The connection line and its tick sit in the covered area too; the poll shows them again.
    if (! visible)
        for (juce::Component* c : { (juce::Component*) labelConnected.get(), (juce::Component*) checkConnected.get() })
            show (c);
    if (changed)
    {
        if (visible)
            m_controlsShown = false; // the next tick sets what depends on the state
        repaint();
    }
}

//==============================================================================
void TidewellDialog::StartFirmwareDownload()
{
    ClosePanels();
    if (m_firmwareUpdate == nullptr)
        return;
    m_downloadStarted = true;
    auto* update = m_firmwareUpdate.get();
    ShowDownloadPopup (update, [update] { update->m_control.Cancel(); });
    if (! update->StartDownload())
    {
        // A release without a file could never end its download.
        m_downloadStarted = false;
        m_downloadPopup.reset();
        ShowDownloadMessage (juce::MessageBoxIconType::WarningIcon, "Download error.");
        return;
    }
    if (update->m_progressDownloadLabel != nullptr)
        update->m_progressDownloadLabel->setText ("Downloading " + twDevice::GetShortModelName (m_selectedModelId, m_deviceName)
                                                      + " firmware " + m_firmwareVersionText
                                                      + juce::String::charToString ((juce::juce_wchar) 0x2026),
                                                  juce::dontSendNotification);
}

void TidewellDialog::ShowDownloadPopup (juce::Component* content, std::function<void()> onCancel)
{
    twDownloadPopup::Show (m_downloadPopup, *this, content, std::move (onCancel));
}

void TidewellDialog::FirmwareDownloadFinished()
{
    if (m_firmwareUpdate == nullptr)
        return;
    m_downloadStarted = false;
    const int result = m_firmwareUpdate->GetDownloadResult();
    m_downloadPopup.reset();
    if (result == UpdateNet::done)
    {
        const auto* data = m_firmwareUpdate->GetDownloadedData();
        if (data == nullptr || data->isEmpty())
        {
            // Nothing arrived: no file to install, and not a success.
            ShowDownloadMessage (juce::MessageBoxIconType::WarningIcon, "Download error.");
            return;
        }
        // The release the download came from: a lost unit meanwhile clears the offer.
        const auto& release = m_firmwareUpdate->m_release;
        if (! release.isZip)
        {
            // Checked like any file before it can be sent.
            SetFileData (*data, {}, true);
            return;
        }
        auto* panel = m_device != nullptr ? m_device->GetMultiFirmwarePanel() : nullptr;
        if (panel == nullptr || m_transport == nullptr)
        {
            // The release arrived but there is nothing to install it with.
            ShowDownloadMessage (juce::MessageBoxIconType::WarningIcon,
                                 m_transport == nullptr
                                     ? "The firmware release was downloaded, but the window has no connection to the unit.\nNothing will be installed."
                                     : "The firmware release was downloaded, but no device is chosen to install it on.\nNothing will be installed.");
            return;
        }
        panel->Fill (&m_transport->GetMultiMsgSender(), *data, release, m_deviceInfo);
        panel->SetListener (this);
        m_multiFirmwarePanel = panel;
        addAndMakeVisible (panel);
        panel->toFront (false);
        ShowStepControls (false);
        repaint();
    }
    else if (result == UpdateNet::cancelled)
        ShowDownloadMessage (juce::MessageBoxIconType::InfoIcon, "Update canceled.");
    else if (result == UpdateNet::failed)
        ShowDownloadMessage (juce::MessageBoxIconType::WarningIcon, "Download error.");
}

void TidewellDialog::ShowDownloadMessage (juce::MessageBoxIconType icon, const juce::String& text)
{
    // The download ends inside the firmware object's timer: the sheet, which
    // waits, is shown once that has returned.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<TidewellDialog> (this), icon, text] {
        if (auto* window = weak.get())
            window->ShowIntakeMessage (icon, text);
    });
}

//==============================================================================
void TidewellDialog::SaveDownloadedFirmware()
{
    // The chooser and the question run modal loops, in which the poll goes on
    // and a lost unit empties the loaded file: the download clicked is the one
    // written, whole.
    const juce::MemoryBlock firmware (m_fileData);
    if (firmware.isEmpty())
        return;
    juce::String folder;
    GetFolder (false, folder);
    // The address's last segment, made a legal name: it comes from the feed.
    const auto segment = m_offeredRelease.firmwareUrl.fromLastOccurrenceOf ("/", false, false)
                             .upToFirstOccurrenceOf ("?", false, false)
                             .upToFirstOccurrenceOf ("#", false, false);
    const juce::File initial (juce::File::addTrailingSeparator (folder) + juce::File::createLegalFileName (segment));
    juce::File chosen;
    if (! DialogService::Get().ChooseFileToSave ("Save Firmware", initial, "*" + firmwareExtension, chosen))
        return;
    if (! chosen.hasFileExtension (firmwareExtension))
    {
        // The chooser asked about the name as typed; with the extension it is
        // another file, which may exist.
        chosen = chosen.getSiblingFile (chosen.getFileName() + firmwareExtension);
        if (chosen.exists()
            && ! twSheet::ShowOkCancelBox (juce::MessageBoxIconType::WarningIcon, saveTitle,
                                           "\"" + chosen.getFileName() + "\" already exists.\nDo you want to replace it?",
                                           "Replace", "Cancel", this))
            return;
    }
    const auto error = WriteFileData (chosen, firmware);
    if (error.isNotEmpty())
    {
        twSheet::ShowWarningAsync (saveTitle, error, {}, this);
        return;
    }
    SaveFolder (false, chosen.getParentDirectory().getFullPathName());
}
