#pragma once
// The editor's self-update: the background check thread, the update dialog
// (its "Update Info" view and its progress view, which the object itself is)
// and the installer download with the restoring of a container installer.
#include "updates/UpdateFeeds.h"
#include "updates/UpdateFetch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SkinManager;
class ORNLabelComponent;
class ORNDrawableButton;

/** Three numbers compared as unsigned, major first. */
struct UpdateVersion
{
    int32_t major = 0, minor = 0, revision = 0;
    bool IsNewerThan (const UpdateVersion& other) const noexcept;
};

/** The form of an installer whose feed marks it encrypted: a big-endian
    header (marker 1, payload length N, a check value over the payload) and a
    payload that the installer key restores, followed by the rest as it is. */
struct INSTALLER_CONTAINER
{
    static constexpr uint32_t marker = 1;
    static constexpr size_t headerBytes = 12;

    /** The exclusive-or of the payload's little-endian 16-bit words (an odd
        last byte left out). */
    static uint32_t CheckValue (const uint8_t* payload, size_t size) noexcept;

    /** Restores the installer from a container with the key ("exponent,modulus"
        in hexadecimal); false, installer untouched, for a wrong marker, a length
        past the data, a wrong check value or a key that cannot restore. */
    static bool Restore (const juce::MemoryBlock& container, const juce::String& key, juce::MemoryBlock& installer);
};

/** Downloads the installer, restores it when it is a container and writes it. */
class ORNAutoUpdateDownloadThread : public UpdateNet::DownloadThread
{
public:
    ORNAutoUpdateDownloadThread() = default;
    /** Ends the transfer and waits for the thread (never killed). */
    ~ORNAutoUpdateDownloadThread() override;

    void run() override;

    juce::URL m_url;
    juce::MemoryBlock m_data;
    juce::File m_file;
    bool m_isEncrypted = false;
    juce::String m_installerKey;
    /** 0 while running; 1 written, 2 cancelled or not restorable, 3 failed. */
    std::atomic<int> m_status { UpdateNet::running };

private:
    JUCE_DECLARE_NON_COPYABLE (ORNAutoUpdateDownloadThread)
};

/** The update dialog. Without a skin it has no views and serves only its
    feed operations. */
class ORNAutoUpdate : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ChangeBroadcaster,
                      public juce::Timer
{
public:
    using PROPERTIES = ORNAutoUpdateFeed::PROPERTIES;

    /** ShowUpdateInfo's results. */
    enum Result { nothingNewer = 0, accepted = 1, notDownloaded = 2, acceptedManual = 3 };

    /** The timer that watches a download and copies its progress into the bar. */
    static constexpr int watchMs = 100;

    ORNAutoUpdate (const SkinManager* skin, int productId, UpdateVersion current, juce::PropertySet* settings,
                   juce::String installerKey, UpdateEndpoints endpoints);
    ~ORNAutoUpdate() override;

    /** The feed's address (the product table's; an override answers). */
    virtual bool GetUpdateURL (juce::URL& url) const;
    /** The name the end-of-life notice shows. */
    virtual juce::String GetApplicationName() const;

    /** Fetches and reads the feed into the record; false when no address, no
        connection or no XML document (GetFeedFailure then says why). */
    bool ReadUpdateFeed (const juce::String& urlAttribute, PROPERTIES& properties);
    /** Why the last ReadUpdateFeed failed; no failure after one that read a feed. */
    const UpdateNet::ReadFailure& GetFeedFailure() const noexcept { return m_feedFailure; }

    /** Tells the user what the record offers (see Result); modal. */
    int ShowUpdateInfo();
    /** The info view in a modal window; true when closed with OK. */
    bool ShowInfoDialog();
    /** Asks for a folder and starts the download; false when cancelled. */
    bool StartDownload();
    /** The progress view or the info view is on screen. */
    bool IsShowing() const;

    /** The file the installer goes to in the folder: the address's last
        segment as a legal file name with the extension (".pkg" when none);
        none when the address names no usable file. */
    static juce::File InstallerFileIn (const juce::File& folder, const juce::String& installerUrl,
                                       const juce::String& extension);

    int GetDownloadStatus() const;

    // framework
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    // ---- state -------------------------------------------------------------------
    /** When set, replaces the built-in info dialog for a newer version. */
    std::function<bool()> m_confirmUpdate;
    int m_productId = 0;
    UpdateVersion m_currentVersion;
    PROPERTIES m_properties;
    int m_progressWidth = 0, m_progressHeight = 0, m_infoWidth = 0, m_infoHeight = 0;
    /** What the bar shows; copied from the shared progress on the message thread. */
    double m_progress = 0.0;
    UpdateNet::DownloadControl m_control;
    std::unique_ptr<juce::Component> m_infoView;
    juce::PropertySet* m_settings = nullptr;
    juce::File m_installerFolder;
    bool m_skipCheck = false;
    juce::String m_installerKey;
    UpdateEndpoints m_endpoints;
    int m_okPositionX = 0, m_okCentrePositionX = 0;
    std::unique_ptr<ORNAutoUpdateDownloadThread> m_downloadThread;
    std::unique_ptr<ORNLabelComponent> m_infoLabel, m_infoButtonLabel;
    std::unique_ptr<juce::TextEditor> m_infoNotes;
    std::unique_ptr<juce::ToggleButton> m_noCheckOnStartupToggle;
    std::unique_ptr<ORNDrawableButton> m_infoOkayButton, m_infoCancelButton;
    std::unique_ptr<ORNLabelComponent> m_progressDownloadLabel;
    std::unique_ptr<juce::ProgressBar> m_progressBar;
    std::unique_ptr<ORNDrawableButton> m_progressCancelButton;

protected:
    std::unique_ptr<ORNAutoUpdateFeed> m_feed;

private:
    void InitializeSkinComponents (const SkinManager* skin);
    void BuildWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void LoadSettings();
    void StoreToggle();

    juce::CriticalSection m_statusLock;
    int m_downloadStatus = UpdateNet::running;
    UpdateNet::ReadFailure m_feedFailure;

    JUCE_DECLARE_NON_COPYABLE (ORNAutoUpdate)
};

/** The editor's update dialog: product 0, its own feed. */
class TK7AutoUpdate : public ORNAutoUpdate
{
public:
    TK7AutoUpdate (const SkinManager* skin, UpdateVersion current, juce::PropertySet* settings,
                   juce::String installerKey, UpdateEndpoints endpoints);

    bool GetUpdateURL (juce::URL& url) const override;
    juce::String GetApplicationName() const override;
};

/** The background check: reads the feed on its own thread and leaves a
    result for its owner, which reads it once the thread has ended. It builds
    no component: only the feed part is made on the thread. */
class ORNAutoUpdateThread : public juce::Thread
{
public:
    /** The result codes. */
    enum Result { noUpdate = 0, updateOffered = 1, installByHand = 3, needsFirmware = 4 };
    /** A unit firmware of unknown version. */
    static constexpr uint32_t unknownFirmware = 0xFFFFFFFF;

    ORNAutoUpdateThread();
    ~ORNAutoUpdateThread() override;

    void StartCheck (int productId, juce::PropertySet* settings, UpdateVersion current, UpdateVersion firmware,
                     const juce::String& urlAttribute, UpdateEndpoints endpoints);
    void run() override;

    /** The feed part of the update object for the product. */
    virtual std::unique_ptr<ORNAutoUpdateFeed> CreateAutoUpdate (int productId, juce::PropertySet* settings);

    /** The result for a feed's content. */
    static int Decide (const ORNAutoUpdateFeed::PROPERTIES& properties, UpdateVersion current, UpdateVersion firmware);

    int m_productId = 0;
    juce::PropertySet* m_settings = nullptr;
    UpdateVersion m_currentVersion;
    UpdateVersion m_deviceFirmware;
    juce::String m_urlAttribute;
    UpdateEndpoints m_endpoints;
    int m_result = noUpdate;
    bool m_resultReady = false;
    ORNAutoUpdateFeed::PROPERTIES m_properties;

protected:
    /** Raised with the exit request: ends the feed read in any phase. */
    std::atomic<bool> m_stop { false };
    void Stop();

private:
    JUCE_DECLARE_NON_COPYABLE (ORNAutoUpdateThread)
};

class TK7AutoUpdateThread : public ORNAutoUpdateThread
{
public:
    ~TK7AutoUpdateThread() override;
    std::unique_ptr<ORNAutoUpdateFeed> CreateAutoUpdate (int productId, juce::PropertySet* settings) override;
};

namespace UpdateFeeds
{
/** Reads the feed at the feed object's address with its notes, each read
    with the endpoints' trust and limit; false when there is no address, no
    connection or no XML document (`failure`, when given, says why; a product
    without an address is no failure of a check). */
bool FetchUpdateFeed (const ORNAutoUpdateFeed& feed, const UpdateEndpoints& endpoints, const juce::String& urlAttribute,
                      ORNAutoUpdateFeed::PROPERTIES& properties, const std::atomic<bool>* cancel = nullptr,
                      UpdateNet::ReadFailure* failure = nullptr);
} // namespace UpdateFeeds
