/*
 * Weighs a model's latest firmware release against the installed version and downloads its file on
 * a worker thread. FetchFirmwareFeed fills m_release, which PrepareUpdateInfo, GetLatestVersion
 * and StartDownload then read, so the fetch comes first. A download shares m_control with its
 * thread: the thread reports progress there and the page raises the cancel there. Two timers copy
 * that progress for the bar, notice the thread's end, store its result and send a change message,
 * after which listeners can read the result and the data. Pages and widgets exist just as far as
 * the skin describes them, so code outside the builders tests their pointers.
 */
#include "updates/FirmwareUpdate.h"

#include "link/DeviceIdentity.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/SkinManager.h"
#include "updates/UpdateWidgets.h"
#include "widgets/ORNMultiLineLabelComponent.h"

namespace
{
// Keys in the stored settings: changing either one makes LoadSettings miss what was saved before.
const char* const kFirmwareUpdateDir = "FIRMWARE_UPDATE_DIR";
const char* const kFirmwareUpdateSkipCheck = "FIRMWARE_UPDATE_SKIP_CHECK";
const char* const kWindowTitle = "Firmware Update";
const char* const kDownloadingText = "Downloading update...";
const char* const kProcessingText = "Processing...";
const char* const kAdditionalInfoText =
    "To view release note history and special firmware attachments\ndownload firmware from";
// Shared by the notice window's background and the additional-info text box, so the box blends
// into the page.
const juce::Colour kPageGrey { 0xFFD3D3D3 };
} // namespace

//==============================================================================
ORNFirmwareUpdateDownloadThread::~ORNFirmwareUpdateDownloadThread() { StopTransfer(); }

void ORNFirmwareUpdateDownloadThread::run()
{
    m_result = UpdateNet::running;
    // Download takes the control by reference, so a thread started without one ends as failed
    // instead of dereferencing null.
    if (m_control == nullptr)
    {
        m_result = UpdateNet::failed;
        return;
    }
    m_result = UpdateNet::Download (m_url, m_caFile, UpdateNet::kFirmwareCap, *m_control, m_data);
}

//==============================================================================
ORNFirmwareUpdate::ORNFirmwareUpdate (const SkinManager* skin, int modelId, int installedMajor, int installedMinor,
                                      juce::PropertySet* settings, UpdateEndpoints endpoints)
    : m_endpoints (std::move (endpoints)), m_settings (settings)
{
    m_modelId = (uint8_t) modelId;
    // The reported numbers are converted once, here. The comparison in PrepareUpdateInfo needs the
    // converted major, minor and beta flag, not the values passed in.
    const auto installed = FirmwareFeed::FromReported (modelId, (uint32_t) installedMajor, (uint32_t) installedMinor);
    m_installedMajor = (int) installed.major;
    m_installedMinor = (int) installed.minor;
    m_installedBeta = installed.beta;

    // Without a loaded skin no page is built and the widget pointers stay null; ShowFinalNotice
    // then falls back to a plain alert.
    if (skin != nullptr && skin->IsLoaded())
        BuildPages (*skin);
    LoadSettings();
}

ORNFirmwareUpdate::~ORNFirmwareUpdate()
{
    // Timers stop first, so no further tick looks at the thread or the pages while they are being
    // taken down.
    stopTimer (downloadTimer);
    stopTimer (progressTimer);
    m_downloadThread.reset(); // before the progress it writes
    // The window was given a bare pointer to the page, which this object owns, so it has to close
    // before the page is destroyed.
    if (m_infoPage != nullptr)
        DialogService::Get().CloseComponentWindow (*m_infoPage, 0);
}

// Leaves m_downloadFolder filled in either way. Without settings it is the user's home folder and
// the skip flag keeps its default of false.
void ORNFirmwareUpdate::LoadSettings()
{
    if (m_settings == nullptr)
    {
        m_downloadFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        return;
    }
    m_downloadFolder = m_settings->getValue (kFirmwareUpdateDir);
    // The absolute-path test comes before a juce::File is built, because that constructor expects
    // a full path. A folder that was since removed is replaced by the home folder, and the
    // replacement is written back to the settings.
    if (m_downloadFolder.isEmpty() || ! juce::File::isAbsolutePath (m_downloadFolder)
        || ! juce::File (m_downloadFolder).exists())
    {
        m_downloadFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        m_settings->setValue (kFirmwareUpdateDir, m_downloadFolder);
    }
    m_skipCheck = m_settings->getBoolValue (kFirmwareUpdateSkipCheck, false);
}

void ORNFirmwareUpdate::BuildPages (const SkinManager& skin)
{
    const auto* section = skin.FindSection ("FirmwareUpdateSkin");
    if (const auto* info = UpdateWidgets::Group (section, "InfoDlg"))
    {
        m_infoPage = std::make_unique<juce::Component> ("Update Info");
        // Sized before its widgets are built, because the centred OK position is worked out from
        // the page's width.
        m_infoPage->setSize (info->getIntAttribute ("width"), info->getIntAttribute ("height"));
        for (auto* widget : info->getChildWithTagNameIterator ("Widget"))
            BuildInfoWidget (skin, *widget);
    }
    if (const auto* progress = UpdateWidgets::Group (section, "DownloadProgressDlg"))
    {
        setSize (progress->getIntAttribute ("width"), progress->getIntAttribute ("height"));
        for (auto* widget : progress->getChildWithTagNameIterator ("Widget"))
            BuildProgressWidget (skin, *widget);
    }
}

// Needs m_infoPage to exist, since the OK branch and the final add use it unchecked. The members
// own the widgets and the page just refers to them. A widget with an unknown name leaves `made`
// null and is skipped.
void ORNFirmwareUpdate::BuildInfoWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    namespace A = SkinAttributes;
    const auto name = widget.getStringAttribute ("name");
    juce::Component* made = nullptr;
    if (name == "infoLabel" || name == "infoButtonLabel")
    {
        auto& slot = name == "infoLabel" ? m_infoLabel : m_infoButtonLabel;
        slot = UpdateWidgets::MakeLabel (skin, widget);
        made = slot.get();
    }
    else if (name == "additionalInfoLabel")
    {
        const auto bounds = A::ReadBounds (widget);
        m_additionalInfoLabel = std::make_unique<ORNMultiLineLabelComponent> (bounds.getWidth(), bounds.getHeight());
        auto& l = *m_additionalInfoLabel;
        l.setName ("Component Text Label");
        l.setBounds (bounds);
        l.setMultiLine (true, true);
        l.setReadOnly (true);
        l.setCaretVisible (false);
        l.setScrollbarsShown (false);
        l.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::highlightColourId,
                         juce::TextEditor::shadowColourId })
            l.setColour (id, kPageGrey);
        l.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        l.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        // The font goes in before the text, so the text set below takes it. Without a fontSize
        // attribute the editor's default stays.
        if (A::Has (widget, "fontSize"))
            l.applyFontToAllText (juce::Font ((float) A::Real (widget, "fontSize")));
        l.setText (kAdditionalInfoText, false);
        made = m_additionalInfoLabel.get();
    }
    else if (name == "additionalInfoLinkLabel")
    {
        m_additionalInfoLinkLabel = UpdateWidgets::MakeLabel (skin, widget);
        auto& l = *m_additionalInfoLinkLabel;
        l.setText (m_endpoints.supportPageUrl, juce::dontSendNotification);
        l.setColour (juce::Label::textColourId, juce::Colour (0xFF0000FF));
        l.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        l.setTopLeftPosition (l.getX(), l.getY() - 1);
        // The label sits on the information page, not on this object, so its clicks arrive in
        // mouseDown only through this listener.
        l.addMouseListener (this, false);
        made = m_additionalInfoLinkLabel.get();
    }
    else if (name == "infoNotes")
    {
        m_infoNotes = std::make_unique<juce::TextEditor> ("infoNotes");
        auto& n = *m_infoNotes;
        n.setBounds (A::ReadBounds (widget));
        n.setReadOnly (true);
        n.setMultiLine (true, true);
        n.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
        // Dark text on white, as on the rest of the light page.
        n.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
        n.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        made = m_infoNotes.get();
    }
    else if (name == "releaseNotesToggle")
    {
        m_releaseNotesToggle = std::make_unique<juce::ToggleButton> (A::Text (widget, "text"));
        auto& t = *m_releaseNotesToggle;
        t.setColour (juce::ToggleButton::textColourId, A::Colour (widget, "buttonColor"));
        t.setColour (juce::ToggleButton::tickColourId, A::Colour (widget, "buttonColor"));
        t.setColour (juce::ToggleButton::tickDisabledColourId, A::Colour (widget, "buttonColor"));
        t.setColour (juce::TextEditor::focusedOutlineColourId, A::Colour (widget, "focusedOutlineColor"));
        t.setBounds (ParseRectangle (widget.getStringAttribute ("toggleRect")));
        t.addListener (this);
        made = m_releaseNotesToggle.get();
    }
    else if (name == "btnOkay" || name == "btnCancel")
    {
        auto& slot = name == "btnOkay" ? m_btnOkay : m_btnCancel;
        slot = UpdateWidgets::MakeButton (skin, widget, this);
        if (name == "btnOkay")
        {
            m_okPosition = A::Int (widget, "positionX");
            // When the skin gives no centred position, it is computed: a page 400 wide with a
            // button 80 wide gives (400 - 80) / 2 = 160.
            m_okCentredPosition = A::Int (widget, "centerPositionX", (m_infoPage->getWidth() - slot->getWidth()) / 2);
            // OK starts switched off. The release-notes toggle switches it on, or ShowFinalNotice
            // does when the page has no toggle.
            UpdateWidgets::SetButtonLive (slot.get(), false);
        }
        made = slot.get();
    }
    if (made != nullptr)
        m_infoPage->addAndMakeVisible (made);
}

// The progress widgets become children of this object itself, which is the progress page.
void ORNFirmwareUpdate::BuildProgressWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    namespace A = SkinAttributes;
    const auto name = widget.getStringAttribute ("name");
    juce::Component* made = nullptr;
    if (name == "progressDownloadLabel")
    {
        m_progressDownloadLabel = UpdateWidgets::MakeLabel (skin, widget);
        m_progressDownloadLabel->setText (kDownloadingText, juce::dontSendNotification);
        made = m_progressDownloadLabel.get();
    }
    else if (name == "progressBar")
    {
        // The bar keeps a reference to m_progress and reads it by itself, so setting that member
        // is enough to move it. The member is declared before the bar and therefore outlives it.
        m_progressBar = std::make_unique<juce::ProgressBar> (m_progress);
        m_progressBar->setColour (juce::ProgressBar::foregroundColourId, A::Colour (widget, "foregroundColor"));
        m_progressBar->setColour (juce::ProgressBar::backgroundColourId, A::Colour (widget, "backgroundColor"));
        m_progressBar->setBounds (A::ReadBounds (widget));
        made = m_progressBar.get();
    }
    else if (name == "progressCancelButton")
    {
        m_progressCancelButton = UpdateWidgets::MakeButton (skin, widget, this);
        made = m_progressCancelButton.get();
    }
    if (made != nullptr)
        addAndMakeVisible (made);
}

//==============================================================================
bool ORNFirmwareUpdate::FetchFirmwareFeed (const UpdateEndpoints& endpoints, int modelId, FIRMWARE_RELEASE_INFO& info,
                                           int timeoutMs, const std::atomic<bool>* cancel,
                                           UpdateNet::ReadFailure* failure)
{
    UpdateNet::ReadFailure why;
    juce::MemoryBlock body;
    bool read = UpdateNet::ReadUrlBody (juce::URL (endpoints.firmwareFeedUrl), timeoutMs, endpoints.caFile,
                                        UpdateNet::kFeedCap, body, cancel, &why);
    if (read)
    {
        // The callback captures its own copy of the certificate file, so the texts read through it
        // use the same trust, time limit and cancel flag as the feed.
        const auto caFile = endpoints.caFile;
        read = FirmwareFeed::ReadFirmwareFeed (body, modelId, info, [caFile, timeoutMs, cancel] (const juce::URL& url) {
            return UpdateNet::ReadUrlText (url, timeoutMs, caFile, cancel);
        });
        // A feed without this model was still a feed: only bytes that hold
        // no document at all make the check one that could not be made.
        if (! read && ! UpdateFeeds::HoldsDocument (body))
        {
            juce::Logger::writeToLog ("The firmware feed held no XML document (" + juce::String ((int64_t) body.getSize())
                                      + " bytes)");
            why.notAFeed = true;
        }
    }
    // Written after a success as well, so a record the caller kept from an earlier failed read
    // does not linger.
    if (failure != nullptr)
        *failure = why;
    return read;
}

bool ORNFirmwareUpdate::FetchFirmwareFeed (int timeoutMs)
{
    // Runs on the calling thread until the read has ended, with no cancel flag to cut it short;
    // timeoutMs is what the caller can set.
    return FetchFirmwareFeed (m_endpoints, m_modelId, m_release, timeoutMs, nullptr, &m_feedFailure);
}

void ORNFirmwareUpdate::GetLatestVersion (juce::String& text, int& major, int& minor) const
{
    major = m_release.major;
    minor = m_release.minor;
    DEVICE_INFO device;
    device.modelId = (juce::uint8) m_release.modelId;
    device.firmwareMajor = (juce::uint32) m_release.major;
    device.firmwareMinor = (juce::uint32) m_release.minor;
    // The minor number is padded to two digits so that it keeps its weight: 2 and 5 become "2.05"
    // and 2.05, while 2 and 50 become 2.50. Unpadded, minor 5 would read as 2.5, the same as minor
    // 50.
    device.version = juce::String::formatted ("%d.%02d", m_release.major, m_release.minor).getFloatValue();
    juce::String name;
    GetDeviceDisplayName (device, name, text);
}

int ORNFirmwareUpdate::PrepareUpdateInfo (FIRMWARE_RELEASE_INFO* copy)
{
    int result = nothingNewer;
    const FirmwareFeed::InstalledVersion installed { (uint32_t) m_installedMajor, (uint32_t) m_installedMinor,
                                                     m_installedBeta };
    // A newer release is weighed before end of life, so a unit that is behind is offered the
    // update even when that release is the last. The final notice appears just for a unit with
    // nothing newer to install.
    if (FirmwareFeed::IsNewer ((uint32_t) m_release.major, (uint32_t) m_release.minor, installed))
    {
        result = m_release.isCompatible ? newerInstallable : newerManual;
    }
    else if (m_release.isEol)
    {
        juce::String text;
        int major = 0, minor = 0;
        GetLatestVersion (text, major, minor);
        ShowFinalNotice (text);
        result = finalRelease;
    }
    // The copy is made for every result, including nothingNewer.
    if (copy != nullptr)
        *copy = m_release;
    return result;
}

void ORNFirmwareUpdate::ShowFinalNotice (const juce::String& versionText)
{
    const auto message = versionText + " is the final firmware version. No future updates are planned.";
    if (m_infoPage == nullptr)
    {
        // Without a skin there is no page: the notice is a plain message.
        auto text = message;
        if (m_release.eolNotes.isNotEmpty())
            text << "\n\n" << m_release.eolNotes;
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kWindowTitle, text);
        return;
    }
    UpdateWidgets::SetButtonLive (m_progressCancelButton.get(), true);
    if (m_infoNotes != nullptr)
        m_infoNotes->setText (m_release.eolNotes, false);
    if (m_infoLabel != nullptr)
        m_infoLabel->setText (message, juce::dontSendNotification);
    if (m_infoButtonLabel != nullptr)
        m_infoButtonLabel->setText ({}, juce::dontSendNotification);
    if (m_btnOkay != nullptr)
    {
        // Cancel is hidden below, so OK moves to the centred position as the page's single button.
        m_btnOkay->setTopLeftPosition (m_okCentredPosition, m_btnOkay->getY());
        // With a toggle on the page, OK is left to buttonClicked. Without one, nothing else would
        // switch it on and the notice could not be confirmed.
        if (m_releaseNotesToggle == nullptr)
            UpdateWidgets::SetButtonLive (m_btnOkay.get(), true);
    }
    if (m_btnCancel != nullptr)
        m_btnCancel->setVisible (false);

    ComponentWindowOptions options;
    options.title = kWindowTitle;
    options.content = m_infoPage.get();
    options.centreAround = getParentComponent();
    options.background = kPageGrey;
    DialogService::Get().ShowComponentWindow (options, false);
}

//==============================================================================
bool ORNFirmwareUpdate::StartDownload()
{
    // Checked before anything is reset, so a refused start leaves an earlier download and its
    // result as they were.
    if (m_release.firmwareUrl.isEmpty())
        return false;
    // The old thread must be gone before the flags below are cleared: it shares m_control, and
    // clearing cancel under it could let a stopped transfer carry on. This also frees the earlier
    // data, so pointers from GetDownloadedData end here.
    m_downloadThread.reset();
    m_control.cancel = false;
    m_control.abort = false;
    m_control.progress = 0.0;
    m_progress = 0.0;
    {
        const juce::ScopedLock sl (m_resultLock);
        m_downloadResult = UpdateNet::running;
    }
    if (m_progressDownloadLabel != nullptr)
        m_progressDownloadLabel->setText (kDownloadingText, juce::dontSendNotification);
    // An earlier download that reached 1.0 switched this button off.
    UpdateWidgets::SetButtonLive (m_progressCancelButton.get(), true);

    m_downloadThread = std::make_unique<ORNFirmwareUpdateDownloadThread>();
    // The thread's fields are set before startThread, because run reads them without a lock.
    m_downloadThread->m_url = m_release.firmwareUrl;
    m_downloadThread->m_caFile = m_endpoints.caFile;
    m_downloadThread->m_control = &m_control;
    m_downloadThread->startThread();
    startTimer (downloadTimer, downloadTimerMs);
    startTimer (progressTimer, progressTimerMs);
    return true;
}

int ORNFirmwareUpdate::GetDownloadResult() const
{
    // The value stays `running` before the first start and during a transfer alike, so it does not
    // tell the two apart.
    const juce::ScopedLock sl (m_resultLock);
    return m_downloadResult;
}

const juce::MemoryBlock* ORNFirmwareUpdate::GetDownloadedData() const
{
    // The result becomes `done` after the thread has ended, so the bytes are no longer being
    // written when they are handed out. The pointer holds until the next StartDownload that gets
    // past its address check, or until this object is destroyed.
    if (GetDownloadResult() != UpdateNet::done || m_downloadThread == nullptr)
        return nullptr;
    return &m_downloadThread->m_data;
}

void ORNFirmwareUpdate::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the progress page itself reach this method too, so the source is compared with the
    // link label.
    if (m_additionalInfoLinkLabel != nullptr && event.eventComponent == m_additionalInfoLinkLabel.get())
        DesktopOpener::OpenUrl (m_endpoints.supportPageUrl);
}

void ORNFirmwareUpdate::buttonClicked (juce::Button* button)
{
    // Widgets the skin left out are null pointers, and a null button would match the first of
    // them.
    if (button == nullptr)
        return;
    if (button == m_progressCancelButton.get())
    {
        // This just raises the request. The window stays until the download timer finds the thread
        // ended, so a cancelled transfer finishes along the same path as a completed one.
        if (m_downloadThread != nullptr)
            m_control.Cancel();
    }
    else if (button == m_btnOkay.get() || button == m_btnCancel.get())
    {
        // The window's result is 1 for OK and 0 for Cancel.
        if (m_infoPage != nullptr)
            DialogService::Get().CloseComponentWindow (*m_infoPage, button == m_btnOkay.get() ? 1 : 0);
    }
    else if (button == m_releaseNotesToggle.get())
    {
        UpdateWidgets::SetButtonLive (m_btnOkay.get(), m_releaseNotesToggle->getToggleState());
    }
}

void ORNFirmwareUpdate::timerCallback (int timerId)
{
    if (timerId == progressTimer)
    {
        m_progress = m_control.progress.load();
        return;
    }
    // Taking the progress page off the screen counts as cancelling. The page therefore has to be
    // showing by the first tick, about a second after StartDownload.
    if (! isShowing() && m_downloadThread != nullptr)
        m_control.Cancel();
    if (timerId != downloadTimer)
        return;

    m_progress = m_control.progress.load();
    // The end is judged by the thread, not by the progress: a failed or cancelled transfer may
    // never reach 1.0, and run sets its result before it returns.
    if (m_downloadThread == nullptr || ! m_downloadThread->isThreadRunning())
    {
        // Stopped before the listeners are told, because a listener may call StartDownload again
        // and its new timers must survive.
        stopTimer (downloadTimer);
        stopTimer (progressTimer);
        DialogService::Get().CloseComponentWindow (*this, 0);
        {
            const juce::ScopedLock sl (m_resultLock);
            m_downloadResult = m_downloadThread != nullptr ? m_downloadThread->m_result.load() : (int) UpdateNet::failed;
        }
        // The result is stored and the lock released by now, so listeners, which run inside this
        // call, can read the result and fetch the data.
        sendSynchronousChangeMessage();
        return;
    }
    // All bytes are counted but the thread has not ended yet, so the label changes and cancelling
    // is no longer offered. At 0.99 both stay as they were.
    if (m_progress >= 1.0)
    {
        if (m_progressDownloadLabel != nullptr)
            m_progressDownloadLabel->setText (kProcessingText, juce::dontSendNotification);
        UpdateWidgets::SetButtonLive (m_progressCancelButton.get(), false);
    }
}
