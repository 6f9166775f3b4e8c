#pragma once
// The device family's layer of the settings store: its own keys, the polling
// and refresh periods that follow from the refresh-rate setting, and the count
// of sends waiting to go out.
#include "net/HttpsFetcher.h"
#include "skin/GlobalConfiguration.h"

#include <array>
#include <atomic>
#include <cstdint>

class OstraGlobalConfiguration : public GlobalConfiguration
{
public:
    /** Which entry of the timing block is which period. */
    enum Timing
    {
        statusPollPeriod = 0, // the polling thread's status period
        blockPollPeriod,      // the polling thread's block-record period
        statusIntakePeriod,   // how often the main window takes over the polled results
        refreshPeriodA,       // panel refresh periods
        refreshPeriodB,
        refreshPeriodC,
        refreshPeriodD,
        refreshPeriodE,
        timingCount
    };

    OstraGlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                              const juce::String& colorAssignmentsFileName);
    ~OstraGlobalConfiguration() override;

    /** The family's keys, then the base store, then the timing block. */
    void Load() override;
    /** The family's keys, then the base store. */
    void Save() override;

    /** Timing block for the current refresh rate (clamped to 1 to 3 first). */
    void RecomputeTimings();

    // The polling thread reads the timing block while the main window rewrites
    // it on every tick: every write, and every read off the message thread,
    // goes through these (atomic on each entry).
    void SetTiming (int index, int32_t value);
    int32_t GetTiming (int index) const;
    /** Every period 0: polling and the panels' refreshes stop. */
    void ClearTimings();
    /** The thread woken when a period changes: the poller, which sleeps
        until its next request is due, sets itself while it runs and clears
        itself as it ends. A change is written on the thread that owns the
        poller, which deletes it only after it has ended. */
    void WatchTimings (juce::Thread* watcher) noexcept { m_timingWatcher.store (watcher); }
    void StopWatchingTimings (juce::Thread* watcher) noexcept { m_timingWatcher.compare_exchange_strong (watcher, nullptr); }

    bool m_exportStripGlobals = false;       // EXPORT_STRIP_GLOBALS
    bool m_snapshotStripGlobals = false;     // SNAPSHOT_STRIP_GLOBALS
    bool m_promptEdited = false;             // PROMPT_EDITED
    bool m_defaultAllBanks = true;           // DEFAULT_ALL_BANKS
    bool m_promptPbLayoutChange = true;      // PROMPT_PB_MLM
    bool m_promptManagerSave = true;         // PROMPT_MANAGER_SAVE
    bool m_defaultAmpIdeal = false;          // DEFAULT_AMP_IDEAL
    bool m_refreshScratchpads = true;        // REFRESH_SCRATCHPADS
    bool m_readPresetsAtStartup = false;     // READ_PRESETS_AT_STARTUP
    bool m_readPresetsAtStartupDefault = false;
    bool m_readCabsAtStartup = false;        // READ_CABS_AT_STARTUP
    bool m_readCabsAtStartupDefault = false;
    std::array<int32_t, timingCount> m_timings {};
    std::atomic<juce::Thread*> m_timingWatcher { nullptr };
    int m_pbDevice = 12;                     // PB_DEVICE
    int m_refreshRate = 1;                   // GLOBAL_REFRESH_RATE, 1 to 3
    juce::String m_levelingWindowState;      // LEVELING_WINDOW_STATE
    juce::String m_metersWindowState;        // METERS_WINDOW_STATE
    int m_metersEnabledSections = 1;         // METERS_ENABLED_SECTIONS
    juce::String m_recentPresets;            // PRESET_MRU
    /** The product page the About box links to (https only). */
    juce::String m_productPageUrl { "https://tk7-raze.example.invalid/" }; // PRODUCT_PAGE_URL
    /** Origin, "/rss/", the feed access segment and "/": where the editor's
        update feed lies (https only). It grants access, so it is never logged. */
    juce::String m_updateFeedBase { "https://updates.example.invalid/rss/qopzlatbvrenmk/" }; // UPDATE_FEED_BASE
    /** The firmware feed of every product (https only). */
    juce::String m_firmwareFeedUrl { "https://updates.example.invalid/rss/firmware/firmware.xml" }; // FIRMWARE_FEED_URL
    /** How long one read of an update check (a feed, its notes) may take before
        the check is given up as not answered. */
    int m_updateCheckTimeoutMs = net::kRequestTimeoutMs; // UPDATE_CHECK_TIMEOUT_MS, 100 ms to 10 min
    /** The maker's support page: the firmware notice's link and the address the
        manual-installation messages name (https only). */
    juce::String m_supportPageUrl { "https://support.example.invalid/" }; // SUPPORT_PAGE_URL
    /** The key that restores a container installer ("exponent,modulus" in
        hexadecimal); empty restores nothing. Never logged or shown. */
    juce::String m_installerKey;             // INSTALLER_KEY, saved only when not empty
    /** Scheme, host and "/" of the exchange service (https only). */
    juce::String m_exchangeOrigin { "https://exchange.example.invalid/" }; // KORCHANGE_ORIGIN
    /** The help page of the songs window (https only). */
    juce::String m_songsHelpUrl { "https://tk7-raze.example.invalid/help/songs" }; // SONGS_HELP_URL
    bool m_presetPickerSort = false;         // PRESET_PICKER_SORT
    bool m_presetPickerPbBanks = false;      // PRESET_PICKER_PB_BANKS
    int m_knobContrast = 3;                  // KNOB_CONTRAST, 1 to 3

    /** Added to preset numbers wherever they are shown; the control bar keeps it
        equal to the unit's own offset. Never stored. Atomic: the manager's worker
        numbers the presets it exports while the control bar may take a new one. */
    std::atomic<uint16_t> m_presetNumberOffset { 0 };

    /** The unit's foot-controller bank size as it last reported it (0: not
        reported); the control bar keeps it current and the picker stripes
        preset banks by it. Never stored. */
    uint16_t m_footControllerBankSize = 0;

    /** Set when the user picked another unit in the device picker; the next
        definitions load clears it. Never stored. */
    bool m_deviceChanged = false;

    /** Queued operations and coalesced edits not yet sent; polling stops while
        it is above 0. Never stored. */
    int32_t m_pendingSends = 0;
    /** The pair chosen in the device picker, by list position, until the main
        window has opened it. Never stored. */
    struct PendingPortChoice
    {
        bool pending = false;
        int inputIndex = -1;
        int outputIndex = -1;
    };
    PendingPortChoice m_pendingPortChoice;

private:
    SettingKeys FamilyKeys();

    JUCE_DECLARE_NON_COPYABLE (OstraGlobalConfiguration)
};

/** The settings store of the edited model. */
class TK7GlobalConfiguration : public OstraGlobalConfiguration
{
public:
    TK7GlobalConfiguration();
};
