#pragma once
// The firmware-update object of the editor's prompts and the firmware tool:
// it holds the latest release of the connected unit's model, weighs it
// against the installed firmware, names the latest version and, in the tool,
// downloads the firmware file while its progress page (the object itself)
// shows the transfer. Built with a skin it also has an information page for
// the final-firmware notice.
#include "updates/UpdateFeeds.h"
#include "updates/UpdateFetch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class ORNLabelComponent;
class ORNDrawableButton;
class ORNMultiLineLabelComponent;

/** Downloads one firmware file into memory. */
class ORNFirmwareUpdateDownloadThread : public UpdateNet::DownloadThread
{
public:
    ORNFirmwareUpdateDownloadThread() = default;
    /** Ends the transfer and waits for the thread (never killed). */
    ~ORNFirmwareUpdateDownloadThread() override;

    void run() override;

    juce::String m_url;
    /** The file, readable once the thread has ended with result 1. */
    juce::MemoryBlock m_data;
    /** 0 running or not started, 1 done, 2 cancelled, 3 error. */
    std::atomic<int> m_result { UpdateNet::running };

private:
    JUCE_DECLARE_NON_COPYABLE (ORNFirmwareUpdateDownloadThread)
};

class ORNFirmwareUpdate : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ChangeBroadcaster,
                          public juce::MultiTimer
{
public:
    /** Timer 0 watches the download once a second; timer 1 copies the
        progress into the bar between those looks. */
    enum TimerId { downloadTimer = 0, progressTimer = 1 };
    static constexpr int downloadTimerMs = 1000;
    static constexpr int progressTimerMs = 100;

    /** PrepareUpdateInfo's results. */
    enum Result { nothingNewer = 0, newerInstallable = 1, finalRelease = 2, newerManual = 3 };

    /** skin may be null (the editor's prompts): then there are no pages. */
    ORNFirmwareUpdate (const SkinManager* skin, int modelId, int installedMajor, int installedMinor,
                       juce::PropertySet* settings, UpdateEndpoints endpoints = {});
    ~ORNFirmwareUpdate() override;

    /** Reads the firmware feed at the endpoints' address into `info` for the
        model; true when a product with a version was found. timeoutMs 0: the
        fetcher's default limits. Raising `cancel` ends every request of the
        read in any phase. `failure`, when given, says why no feed was read; a
        feed without this model is no failure. */
    static bool FetchFirmwareFeed (const UpdateEndpoints& endpoints, int modelId, FIRMWARE_RELEASE_INFO& info,
                                   int timeoutMs, const std::atomic<bool>* cancel = nullptr,
                                   UpdateNet::ReadFailure* failure = nullptr);
    /** The same into this object's release; GetFeedFailure then says why it failed. */
    bool FetchFirmwareFeed (int timeoutMs);
    const UpdateNet::ReadFailure& GetFeedFailure() const noexcept { return m_feedFailure; }

    /** Weighs the release against the installed firmware (see Result); a
        final release opens the notice. Copies the release into `copy`. */
    int PrepareUpdateInfo (FIRMWARE_RELEASE_INFO* copy = nullptr);

    /** The latest version as the user sees it, and its numbers. */
    void GetLatestVersion (juce::String& text, int& major, int& minor) const;

    /** Starts downloading the release's firmware file with the two timers;
        false when the release names no file. */
    bool StartDownload();

    /** 0 none, 1 done, 2 cancelled, 3 error; set when the download ended. */
    int GetDownloadResult() const;
    /** The downloaded bytes once the result is 1, else null. */
    const juce::MemoryBlock* GetDownloadedData() const;

    bool IsSkipCheck() const noexcept { return m_skipCheck; }
    const juce::String& GetDownloadFolder() const noexcept { return m_downloadFolder; }
    juce::Component* GetInfoPage() const noexcept { return m_infoPage.get(); }

    // framework
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

    // ---- state -------------------------------------------------------------------
    uint8_t m_modelId = 0;
    int m_installedMajor = 0;
    int m_installedMinor = 0;
    bool m_installedBeta = false;
    FIRMWARE_RELEASE_INFO m_release;
    /** What the bar shows; copied from the shared progress on the message thread. */
    double m_progress = 0.0;
    UpdateNet::DownloadControl m_control;
    UpdateEndpoints m_endpoints;
    juce::String m_downloadFolder;
    juce::PropertySet* m_settings = nullptr;
    bool m_skipCheck = false;
    int m_okPosition = 0;
    int m_okCentredPosition = 0;
    std::unique_ptr<ORNFirmwareUpdateDownloadThread> m_downloadThread;

    // Information page.
    std::unique_ptr<juce::Component> m_infoPage;
    std::unique_ptr<ORNLabelComponent> m_infoLabel, m_infoButtonLabel, m_additionalInfoLinkLabel;
    std::unique_ptr<ORNMultiLineLabelComponent> m_additionalInfoLabel;
    std::unique_ptr<juce::TextEditor> m_infoNotes;
    std::unique_ptr<juce::ToggleButton> m_releaseNotesToggle;
    std::unique_ptr<ORNDrawableButton> m_btnOkay, m_btnCancel;
    // Progress page (this object).
    std::unique_ptr<ORNLabelComponent> m_progressDownloadLabel;
    std::unique_ptr<juce::ProgressBar> m_progressBar;
    std::unique_ptr<ORNDrawableButton> m_progressCancelButton;

private:
    void BuildPages (const SkinManager& skin);
    void BuildInfoWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void BuildProgressWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void LoadSettings();
    void ShowFinalNotice (const juce::String& versionText);

    juce::CriticalSection m_resultLock;
    int m_downloadResult = UpdateNet::running;
    UpdateNet::ReadFailure m_feedFailure;

    JUCE_DECLARE_NON_COPYABLE (ORNFirmwareUpdate)
};
