#include "updates/AutoUpdate.h"

#include "skin/DialogService.h"
#include "skin/FileDataWriter.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "updates/UpdateWidgets.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
const char* const kAutoUpdateDir = "AUTO_UPDATE_DIR";
const char* const kAutoUpdateSkipCheck = "AUTO_UPDATE_SKIP_CHECK";
const char* const kDownloadingText = "Downloading update...";
const char* const kProcessingText = "Processing...";
const char* const kDefaultExtension = ".pkg";
const char* const kProcessingError = "An error was encountered while processing the installer.";
const juce::Colour kViewGrey { 0xffd3d3d3 };
/** A streamed installer reaches the disk in writes of this size, not one per chunk. */
constexpr size_t kInstallerWriteBufferBytes = 1024 * 1024;

uint32_t ReadBigEndian (const uint8_t* p) noexcept
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}

/** The products whose notice carries the firmware warning. */
bool WarnsOfFirmware (int productId) { return productId == 0 || productId == 2 || productId == 4 || productId == 6; }

/** An extension the dialog may append: a dot and a few letters or digits. */
bool IsPlainExtension (const juce::String& extension)
{
    return extension.length() >= 2 && extension.length() <= 11 && extension[0] == '.'
           && extension.substring (1).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}
} // namespace

bool UpdateVersion::IsNewerThan (const UpdateVersion& other) const noexcept
{
    if ((uint32_t) major != (uint32_t) other.major)
        return (uint32_t) major > (uint32_t) other.major;
    if ((uint32_t) minor != (uint32_t) other.minor)
        return (uint32_t) minor > (uint32_t) other.minor;
    return (uint32_t) revision > (uint32_t) other.revision;
}

bool UpdateFeeds::FetchUpdateFeed (const ORNAutoUpdateFeed& feed, const UpdateEndpoints& endpoints,
                                   const juce::String& urlAttribute, ORNAutoUpdateFeed::PROPERTIES& properties,
                                   const std::atomic<bool>* cancel, UpdateNet::ReadFailure* failure)
{
    UpdateNet::ReadFailure why;
    juce::URL address;
    if (! feed.GetUpdateURL (address))
    {
        if (failure != nullptr)
            *failure = why;
        return false;
    }
    const auto caFile = endpoints.caFile;
    const auto timeoutMs = endpoints.timeoutMs;
    juce::MemoryBlock body;
    bool read = UpdateNet::ReadUrlBody (address, timeoutMs, caFile, UpdateNet::kFeedCap, body, cancel, &why);
    if (read && ! feed.ReadUpdateFeed (body, urlAttribute, properties, [caFile, timeoutMs, cancel] (const juce::URL& url) {
            return UpdateNet::ReadUrlText (url, timeoutMs, caFile, cancel);
        }))
    {
        juce::Logger::writeToLog ("The update feed held no XML document (" + juce::String ((int64_t) body.getSize())
                                  + " bytes)");
        why.notAFeed = true;
        read = false;
    }
    if (failure != nullptr)
        *failure = why;
    return read;
}

//==============================================================================
uint32_t INSTALLER_CONTAINER::CheckValue (const uint8_t* payload, size_t size) noexcept
{
    uint32_t value = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        value ^= (uint32_t) payload[i] | ((uint32_t) payload[i + 1] << 8);
    return value;
}

bool INSTALLER_CONTAINER::Restore (const juce::MemoryBlock& container, const juce::String& key,
                                   juce::MemoryBlock& installer)
{
    const auto* bytes = static_cast<const uint8_t*> (container.getData());
    const size_t size = container.getSize();
    if (size < headerBytes || ReadBigEndian (bytes) != marker)
        return false;
    const size_t payloadSize = ReadBigEndian (bytes + 4);
    if (payloadSize > size - headerBytes)
        return false;
    const uint8_t* payload = bytes + headerBytes;
    if (CheckValue (payload, payloadSize) != ReadBigEndian (bytes + 8))
        return false;

    // The framework's key text is "exponent,modulus" in hexadecimal; text
    // without a comma, a zero part or a zero value restores nothing.
    if (! key.containsChar (','))
        return false;
    juce::BigInteger exponent, modulus, value;
    exponent.parseString (key.upToFirstOccurrenceOf (",", false, false), 16);
    modulus.parseString (key.fromFirstOccurrenceOf (",", false, false), 16);
    if (payloadSize > 0)
        value.loadFromMemoryBlock (juce::MemoryBlock (payload, payloadSize));
    if (exponent.isZero() || modulus.isZero() || value.isZero() || value.isNegative())
        return false;
    const juce::RSAKey rsa (key);
    if (! rsa.applyToValue (value))
        return false;

    juce::MemoryBlock restored = value.toMemoryBlock();
    // toMemoryBlock rounds up to whole 32-bit words: keep the bytes the highest bit needs.
    restored.setSize ((size_t) (value.getHighestBit() + 8) / 8);
    restored.append (payload + payloadSize, size - headerBytes - payloadSize);
    installer = std::move (restored);
    return true;
}

//==============================================================================
ORNAutoUpdateDownloadThread::~ORNAutoUpdateDownloadThread() { StopTransfer(); }

void ORNAutoUpdateDownloadThread::run()
{
    m_status = UpdateNet::running;
    if (m_control == nullptr)
    {
        m_status = UpdateNet::failed;
        return;
    }
    const auto url = m_url.toString (true);
    if (! m_isEncrypted)
    {
        // A plain installer is written while it arrives, beside the target and
        // renamed over it once whole: a cancel or a failure keeps what was
        // there, and an old installer is replaced, never appended to.
        FileDataWriter writer (m_file, kInstallerWriteBufferBytes);
        if (writer.Open().isNotEmpty())
        {
            m_status = UpdateNet::failed;
            return;
        }
        const auto transfer = UpdateNet::Download (url, m_caFile, UpdateNet::kInstallerCap, *m_control,
                                                   [&writer] (const uint8_t* bytes, size_t size, int64_t) {
                                                       return writer.Write (bytes, size);
                                                   });
        if (transfer != UpdateNet::done || threadShouldExit())
            m_status = transfer == UpdateNet::cancelled ? UpdateNet::cancelled : UpdateNet::failed;
        else
            m_status = writer.Commit().isEmpty() ? UpdateNet::done : UpdateNet::failed;
        return;
    }

    // A container is restored only once whole, so its bytes are kept.
    const auto transfer = UpdateNet::Download (url, m_caFile, UpdateNet::kInstallerCap, *m_control, m_data);
    if (transfer != UpdateNet::done || threadShouldExit())
    {
        m_status = transfer == UpdateNet::cancelled ? UpdateNet::cancelled : UpdateNet::failed;
        return;
    }

    juce::MemoryBlock installer;
    if (! INSTALLER_CONTAINER::Restore (m_data, m_installerKey, installer))
    {
        juce::MessageManager::callAsync ([] {
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, {}, kProcessingError);
        });
        m_status = UpdateNet::cancelled;
        return;
    }
    m_data = std::move (installer);
    if (m_control->cancel)
    {
        m_status = UpdateNet::cancelled;
        return;
    }

    // Written beside the target and renamed over it, as above.
    m_status = WriteFileData (m_file, m_data).isEmpty() ? UpdateNet::done : UpdateNet::failed;
}

//==============================================================================
ORNAutoUpdate::ORNAutoUpdate (const SkinManager* skin, int productId, UpdateVersion current,
                              juce::PropertySet* settings, juce::String installerKey, UpdateEndpoints endpoints)
    : m_productId (productId), m_currentVersion (current), m_settings (settings),
      m_installerKey (std::move (installerKey)), m_endpoints (std::move (endpoints))
{
    m_feed = std::make_unique<ORNAutoUpdateFeed> (m_endpoints.feedBase, productId);
    InitializeSkinComponents (skin);
    LoadSettings();
}

ORNAutoUpdate::~ORNAutoUpdate()
{
    stopTimer();
    m_downloadThread.reset(); // first: it writes the progress held here
    for (auto* view : { (juce::Component*) m_infoView.get(), (juce::Component*) this })
        if (view != nullptr)
            DialogService::Get().CloseComponentWindow (*view, 0);
}

bool ORNAutoUpdate::GetUpdateURL (juce::URL& url) const { return m_feed->GetUpdateURL (url); }

juce::String ORNAutoUpdate::GetApplicationName() const { return m_feed->GetApplicationName(); }

bool ORNAutoUpdate::ReadUpdateFeed (const juce::String& urlAttribute, PROPERTIES& properties)
{
    struct Asking : ORNAutoUpdateFeed
    {
        const ORNAutoUpdate& dialog;
        explicit Asking (const ORNAutoUpdate& d) : ORNAutoUpdateFeed ({}, d.m_productId), dialog (d) {}
        bool GetUpdateURL (juce::URL& url) const override { return dialog.GetUpdateURL (url); }
    };
    // The address is the dialog's (an override answers); the parsing is the feed's.
    Asking feed (*this);
    return UpdateFeeds::FetchUpdateFeed (feed, m_endpoints, urlAttribute, properties, nullptr, &m_feedFailure);
}

void ORNAutoUpdate::InitializeSkinComponents (const SkinManager* skin)
{
    const auto* section = skin != nullptr ? skin->FindSection ("AutoUpdateSkin") : nullptr;
    if (section == nullptr)
        return;
    m_infoView = std::make_unique<juce::Component> ("Update Info");
    m_progressWidth = section->getIntAttribute ("progressWidth");
    m_progressHeight = section->getIntAttribute ("progressHeight");
    m_infoWidth = section->getIntAttribute ("infoWidth");
    m_infoHeight = section->getIntAttribute ("infoHeight");
    setSize (m_progressWidth, m_progressHeight);
    m_infoView->setSize (m_infoWidth, m_infoHeight);
    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        BuildWidget (*skin, *widget);
}

void ORNAutoUpdate::BuildWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    namespace A = SkinAttributes;
    const auto name = widget.getStringAttribute ("name");
    juce::Component* made = nullptr;
    juce::Component* parent = m_infoView.get();
    if (name == "progressDownloadLabel" || name == "infoLabel" || name == "infoButtonLabel")
    {
        auto& slot = name == "infoLabel" ? m_infoLabel : name == "infoButtonLabel" ? m_infoButtonLabel : m_progressDownloadLabel;
        slot = UpdateWidgets::MakeLabel (skin, widget);
        if (name == "progressDownloadLabel")
        {
            slot->setText (kDownloadingText, juce::dontSendNotification);
            parent = this;
        }
        made = slot.get();
    }
    else if (name == "progressBar")
    {
        m_progressBar = std::make_unique<juce::ProgressBar> (m_progress);
        m_progressBar->setColour (juce::ProgressBar::foregroundColourId, A::Colour (widget, "foregroundColor"));
        m_progressBar->setColour (juce::ProgressBar::backgroundColourId, A::Colour (widget, "backgroundColor"));
        m_progressBar->setBounds (ParseRectangle (widget.getStringAttribute ("bounds")));
        made = m_progressBar.get();
        parent = this;
    }
    else if (name == "progressCancelButton")
    {
        m_progressCancelButton = UpdateWidgets::MakeButton (skin, widget, this);
        made = m_progressCancelButton.get();
        parent = this;
    }
    else if (name == "infoNotes")
    {
        m_infoNotes = std::make_unique<juce::TextEditor> ("infoNotes");
        auto& n = *m_infoNotes;
        n.setBounds (A::Int (widget, "positionX"), A::Int (widget, "positionY"), A::Int (widget, "width"),
                     A::Int (widget, "height"));
        for (auto id : { juce::TextEditor::outlineColourId, juce::TextEditor::textColourId, juce::TextEditor::highlightColourId })
            n.setColour (id, juce::Colour (0xff000000));
        for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::highlightedTextColourId })
            n.setColour (id, juce::Colour (0xffffffff));
        n.setScrollbarsShown (true);
        n.setReadOnly (true);
        n.setMultiLine (true, true);
        made = m_infoNotes.get();
    }
    else if (name == "infoNoCheckOnStartupToggle")
    {
        m_noCheckOnStartupToggle = std::make_unique<juce::ToggleButton> (A::Text (widget, "text"));
        const auto colour = A::Colour (widget, "buttonColor");
        for (auto id : { juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId,
                         juce::ToggleButton::tickDisabledColourId })
            m_noCheckOnStartupToggle->setColour (id, colour);
        m_noCheckOnStartupToggle->setBounds (ParseRectangle (widget.getStringAttribute ("toggleRect")));
        m_noCheckOnStartupToggle->addListener (this);
        made = m_noCheckOnStartupToggle.get();
    }
    else if (name == "infoOkayButton" || name == "infoCancelButton")
    {
        auto& slot = name == "infoOkayButton" ? m_infoOkayButton : m_infoCancelButton;
        slot = UpdateWidgets::MakeButton (skin, widget, this);
        if (name == "infoOkayButton")
        {
            m_okPositionX = A::Int (widget, "positionX");
            // A skin without a centre position still centres the end-of-life OK.
            m_okCentrePositionX = A::Int (widget, "centerPositionX", (m_infoWidth - slot->getWidth()) / 2);
        }
        made = slot.get();
    }
    if (made != nullptr)
        parent->addAndMakeVisible (made);
}

void ORNAutoUpdate::LoadSettings()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto downloads = home.getChildFile ("Downloads");
    const auto fallback = downloads.isDirectory() ? downloads : home;
    m_installerFolder = fallback;
    if (m_settings == nullptr)
        return;
    const auto stored = m_settings->getValue (kAutoUpdateDir);
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory()
        && juce::File (stored) != home)
        m_installerFolder = juce::File (stored);
    m_skipCheck = m_settings->getBoolValue (kAutoUpdateSkipCheck, false);
    if (m_noCheckOnStartupToggle != nullptr)
        m_noCheckOnStartupToggle->setToggleState (m_skipCheck, juce::dontSendNotification);
}

int ORNAutoUpdate::ShowUpdateInfo()
{
    const UpdateVersion offered { m_properties.major, m_properties.minor, m_properties.revision };
    if (offered.IsNewerThan (m_currentVersion))
    {
        if (m_infoNotes != nullptr)
            m_infoNotes->setText (m_properties.releaseNotes, false);
        juce::String message;
        if (WarnsOfFirmware (m_productId))
            message << "IMPORTANT!\n"
                    << "Before clicking OK to install this update, please review the notes below to ensure your "
                       "hardware has the required firmware version!"
                    << "\n\n";
        message << juce::String::formatted ("Version %d.%0.2d.%0.2d is available. You have version %d.%0.2d.%0.2d installed.",
                                            offered.major, offered.minor, offered.revision, m_currentVersion.major,
                                            m_currentVersion.minor, m_currentVersion.revision);
        if (m_infoLabel != nullptr)
            m_infoLabel->setText (message, juce::dontSendNotification);
        if (m_infoButtonLabel != nullptr)
            m_infoButtonLabel->setText ("Click OK to download and install the update.", juce::dontSendNotification);
        if (m_infoOkayButton != nullptr)
            m_infoOkayButton->setTopLeftPosition (m_okPositionX, m_infoOkayButton->getY());
        if (m_infoCancelButton != nullptr)
            m_infoCancelButton->setVisible (true);
        const bool yes = m_confirmUpdate ? m_confirmUpdate() : ShowInfoDialog();
        if (! yes)
            return notDownloaded;
        return m_properties.isCompatible ? accepted : acceptedManual;
    }
    if (! m_properties.isEol)
        return nothingNewer;

    if (m_infoNotes != nullptr)
        m_infoNotes->setText (m_properties.eolNotes, false);
    const auto text = juce::String ((uint32_t) offered.major) + "." + juce::String ((uint32_t) offered.minor) + "."
                      + juce::String ((uint32_t) offered.revision) + " is the final version of " + GetApplicationName()
                      + ". No future updates are planned.";
    if (m_infoLabel != nullptr)
        m_infoLabel->setText (text, juce::dontSendNotification);
    if (m_infoButtonLabel != nullptr)
        m_infoButtonLabel->setText ({}, juce::dontSendNotification);
    if (m_infoOkayButton != nullptr)
        m_infoOkayButton->setTopLeftPosition (m_okCentrePositionX, m_infoOkayButton->getY());
    if (m_infoCancelButton != nullptr)
        m_infoCancelButton->setVisible (false);
    ShowInfoDialog();
    return notDownloaded;
}

bool ORNAutoUpdate::ShowInfoDialog()
{
    if (m_infoView == nullptr)
        return false;
    ComponentWindowOptions options;
    options.title = "Software Update";
    options.content = m_infoView.get();
    options.centreAround = getParentComponent();
    options.background = kViewGrey;
    return DialogService::Get().ShowComponentWindow (options, true) == 1;
}

juce::File ORNAutoUpdate::InstallerFileIn (const juce::File& folder, const juce::String& installerUrl,
                                           const juce::String& extension)
{
    const auto path = installerUrl.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    auto name = juce::File::createLegalFileName (juce::URL::removeEscapeChars (path.fromLastOccurrenceOf ("/", false, false)));
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    // The feed's extension is appended only when it is a plain one the name
    // does not carry already.
    const auto suffix = IsPlainExtension (extension) ? extension : juce::String (kDefaultExtension);
    if (! name.endsWithIgnoreCase (suffix))
        name << suffix;
    const auto file = folder.getChildFile (name);
    return file.getParentDirectory() == folder ? file : juce::File();
}

bool ORNAutoUpdate::StartDownload()
{
    const auto chosen = DialogService::Get().ChooseFolder ("Save installer to...", m_installerFolder);
    if (chosen == juce::File())
        return false;
    m_installerFolder = chosen;
    if (m_settings != nullptr)
        m_settings->setValue (kAutoUpdateDir, chosen.getFullPathName());

    const auto file = InstallerFileIn (chosen, m_properties.installerUrl, m_properties.installerExtension);
    m_downloadThread.reset();
    m_control.cancel = false;
    m_control.abort = false;
    m_control.progress = 0.0;
    m_progress = 0.0;
    {
        const juce::ScopedLock sl (m_statusLock);
        m_downloadStatus = UpdateNet::running;
    }
    m_downloadThread = std::make_unique<ORNAutoUpdateDownloadThread>();
    m_downloadThread->m_url = juce::URL (m_properties.installerUrl);
    m_downloadThread->m_caFile = m_endpoints.caFile;
    m_downloadThread->m_control = &m_control;
    m_downloadThread->m_file = file;
    m_downloadThread->m_isEncrypted = m_properties.isEncrypted;
    m_downloadThread->m_installerKey = m_installerKey;
    if (file == juce::File())
        m_control.Cancel(); // no usable name: nothing is fetched
    m_downloadThread->startThread();
    startTimer (watchMs);
    return true;
}

bool ORNAutoUpdate::IsShowing() const
{
    return isShowing() || (m_infoView != nullptr && m_infoView->isShowing());
}

int ORNAutoUpdate::GetDownloadStatus() const
{
    const juce::ScopedLock sl (m_statusLock);
    return m_downloadStatus;
}

void ORNAutoUpdate::StoreToggle()
{
    if (m_noCheckOnStartupToggle != nullptr && m_settings != nullptr)
        m_settings->setValue (kAutoUpdateSkipCheck, m_noCheckOnStartupToggle->getToggleState());
}

void ORNAutoUpdate::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == m_progressCancelButton.get())
    {
        if (m_downloadThread != nullptr)
            m_control.Cancel();
    }
    else if (button == m_infoOkayButton.get() || button == m_infoCancelButton.get())
    {
        StoreToggle();
        if (m_infoView != nullptr)
            DialogService::Get().CloseComponentWindow (*m_infoView, button == m_infoOkayButton.get() ? 1 : 0);
    }
}

void ORNAutoUpdate::timerCallback()
{
    if (m_downloadThread == nullptr)
        return;
    // Closing the progress window cancels the download.
    if (! IsShowing())
        m_control.Cancel();
    m_progress = m_control.progress.load();
    if (m_progress >= 1.0)
    {
        if (m_progressDownloadLabel != nullptr)
            m_progressDownloadLabel->setText (kProcessingText, juce::dontSendNotification);
        UpdateWidgets::SetButtonLive (m_progressCancelButton.get(), false);
    }
    if (m_downloadThread->isThreadRunning())
        return;

    stopTimer();
    {
        const juce::ScopedLock sl (m_statusLock);
        m_downloadStatus = m_downloadThread->m_status;
    }
    sendSynchronousChangeMessage();
    DialogService::Get().CloseComponentWindow (*this, 0);
}

//==============================================================================
TK7AutoUpdate::TK7AutoUpdate (const SkinManager* skin, UpdateVersion current, juce::PropertySet* settings,
                              juce::String installerKey, UpdateEndpoints endpoints)
    : ORNAutoUpdate (skin, 0, current, settings, std::move (installerKey), std::move (endpoints))
{
    m_feed = std::make_unique<TK7AutoUpdateFeed> (m_endpoints.feedBase);
}

bool TK7AutoUpdate::GetUpdateURL (juce::URL& url) const { return m_feed->GetUpdateURL (url); }

juce::String TK7AutoUpdate::GetApplicationName() const { return m_feed->GetApplicationName(); }

//==============================================================================
ORNAutoUpdateThread::ORNAutoUpdateThread() : juce::Thread ("ORNAutoUpdateThread") {}

ORNAutoUpdateThread::~ORNAutoUpdateThread() { Stop(); }

void ORNAutoUpdateThread::Stop()
{
    // The fetcher looks at the stop flag at least once a second, so the wait
    // ends soon; the thread is never killed while it holds a request.
    signalThreadShouldExit();
    m_stop = true;
    stopThread (-1);
}

void ORNAutoUpdateThread::StartCheck (int productId, juce::PropertySet* settings, UpdateVersion current,
                                      UpdateVersion firmware, const juce::String& urlAttribute,
                                      UpdateEndpoints endpoints)
{
    if (isThreadRunning())
        return;
    m_productId = productId;
    m_settings = settings;
    m_currentVersion = current;
    m_deviceFirmware = firmware;
    m_urlAttribute = urlAttribute;
    m_endpoints = std::move (endpoints);
    m_result = noUpdate;
    m_resultReady = false;
    m_properties = {};
    m_stop = false;
    startThread();
}

std::unique_ptr<ORNAutoUpdateFeed> ORNAutoUpdateThread::CreateAutoUpdate (int productId, juce::PropertySet*)
{
    return std::make_unique<ORNAutoUpdateFeed> (m_endpoints.feedBase, productId);
}

int ORNAutoUpdateThread::Decide (const ORNAutoUpdateFeed::PROPERTIES& p, UpdateVersion current, UpdateVersion firmware)
{
    if (! UpdateVersion { p.major, p.minor, p.revision }.IsNewerThan (current))
        return noUpdate;
    if (! p.isCompatible)
        return installByHand;
    if ((uint32_t) firmware.major == unknownFirmware)
        return updateOffered;
    const UpdateVersion needed { p.firmwareMajor, p.firmwareMinor, p.firmwareRevision };
    return needed.IsNewerThan (firmware) ? needsFirmware : updateOffered;
}

void ORNAutoUpdateThread::run()
{
    if (threadShouldExit())
        return;
    auto feed = CreateAutoUpdate (m_productId, m_settings);
    if (feed == nullptr)
        return;
    ORNAutoUpdateFeed::PROPERTIES properties;
    if (! UpdateFeeds::FetchUpdateFeed (*feed, m_endpoints, m_urlAttribute, properties, &m_stop)
        || threadShouldExit())
        return;
    m_result = Decide (properties, m_currentVersion, m_deviceFirmware);
    m_properties = properties;
    m_resultReady = true;
}

TK7AutoUpdateThread::~TK7AutoUpdateThread() { Stop(); }

std::unique_ptr<ORNAutoUpdateFeed> TK7AutoUpdateThread::CreateAutoUpdate (int, juce::PropertySet*)
{
    return std::make_unique<TK7AutoUpdateFeed> (m_endpoints.feedBase);
}
