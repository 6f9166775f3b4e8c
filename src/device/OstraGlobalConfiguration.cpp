#include "device/OstraGlobalConfiguration.h"

#include "link/DevicePorts.h"
#include <atomic>

namespace
{
/** The range of an update check's read limit. */
constexpr int kMinUpdateCheckTimeoutMs = 100;
constexpr int kMaxUpdateCheckTimeoutMs = 10 * 60 * 1000;
} // namespace

OstraGlobalConfiguration::OstraGlobalConfiguration (const juce::String& defaultMidiIn,
                                                    const juce::String& defaultMidiOut,
                                                    const juce::String& colorAssignmentsFileName)
    : GlobalConfiguration (defaultMidiIn, defaultMidiOut, colorAssignmentsFileName)
{
    RecomputeTimings();
}

OstraGlobalConfiguration::~OstraGlobalConfiguration() = default;

GlobalConfiguration::SettingKeys OstraGlobalConfiguration::FamilyKeys()
{
    return {
        BoolKey ("EXPORT_STRIP_GLOBALS", m_exportStripGlobals, false),
        BoolKey ("SNAPSHOT_STRIP_GLOBALS", m_snapshotStripGlobals, false),
        BoolKey ("PROMPT_EDITED", m_promptEdited, false),
        BoolKey ("DEFAULT_ALL_BANKS", m_defaultAllBanks, true),
        IntKey ("PB_DEVICE", m_pbDevice, 0),
        BoolKey ("PROMPT_PB_MLM", m_promptPbLayoutChange, true),
        BoolKey ("PROMPT_MANAGER_SAVE", m_promptManagerSave, true),
        BoolKey ("DEFAULT_AMP_IDEAL", m_defaultAmpIdeal, false),
        BoolKey ("REFRESH_SCRATCHPADS", m_refreshScratchpads, true),
        BoolKey ("READ_PRESETS_AT_STARTUP", m_readPresetsAtStartup, m_readPresetsAtStartupDefault),
        BoolKey ("READ_CABS_AT_STARTUP", m_readCabsAtStartup, m_readCabsAtStartupDefault),
        ClampedIntKey ("GLOBAL_REFRESH_RATE", m_refreshRate, 1, 1, 3),
        TextKey ("LEVELING_WINDOW_STATE", m_levelingWindowState),
        TextKey ("METERS_WINDOW_STATE", m_metersWindowState),
        IntKey ("METERS_ENABLED_SECTIONS", m_metersEnabledSections, std::nullopt),
        TextKey ("PRESET_MRU", m_recentPresets),
        TextKey ("PRODUCT_PAGE_URL", m_productPageUrl, true),
        TextKey ("UPDATE_FEED_BASE", m_updateFeedBase, true),
        TextKey ("FIRMWARE_FEED_URL", m_firmwareFeedUrl, true),
        ClampedIntKey ("UPDATE_CHECK_TIMEOUT_MS", m_updateCheckTimeoutMs, net::kRequestTimeoutMs, kMinUpdateCheckTimeoutMs,
                       kMaxUpdateCheckTimeoutMs),
        TextKey ("SUPPORT_PAGE_URL", m_supportPageUrl, true),
        TextKey ("INSTALLER_KEY", m_installerKey, true),
        TextKey ("KORCHANGE_ORIGIN", m_exchangeOrigin, true),
        TextKey ("SONGS_HELP_URL", m_songsHelpUrl, true),
        BoolKey ("PRESET_PICKER_SORT", m_presetPickerSort, std::nullopt),
        BoolKey ("PRESET_PICKER_PB_BANKS", m_presetPickerPbBanks, std::nullopt),
        IntKey ("KNOB_CONTRAST", m_knobContrast, 3, 1, 3, 3),
    };
}

void OstraGlobalConfiguration::Load()
{
    if (auto* settings = getUserSettings())
    {
        m_recentPresets.clear(); // an absent key means no recent presets
        ReadKeys (*settings, FamilyKeys());
    }

    GlobalConfiguration::Load();
    RecomputeTimings();
}

void OstraGlobalConfiguration::Save()
{
    if (auto* settings = getUserSettings())
        WriteKeys (*settings, FamilyKeys());

    GlobalConfiguration::Save();
}

void OstraGlobalConfiguration::RecomputeTimings()
{
    if (m_refreshRate > 3)
        m_refreshRate = 3;
    else if (m_refreshRate < 2)
        m_refreshRate = 1;

    const int32_t r = m_refreshRate;
    const std::array<int32_t, timingCount> timings { 750, 500, 100 * r, 33 * r, 33 * r, 600 * r, 100 * r, 500 * r };
    for (int i = 0; i < timingCount; ++i)
        SetTiming (i, timings[(size_t) i]);
}

TK7GlobalConfiguration::TK7GlobalConfiguration()
    : OstraGlobalConfiguration (DevicePorts::defaultPortName, DevicePorts::defaultPortName, "color-assignments_neo.dat")
{
    m_previousColorAssignmentsFileName = "color-assignments.dat";
    m_readPresetsAtStartupDefault = false;
    m_readCabsAtStartupDefault = false;
}

void OstraGlobalConfiguration::SetTiming (int index, int32_t value)
{
    // The main window writes the block on every tick: an unchanged value is
    // left alone, and only a change wakes the poller.
    std::atomic_ref<int32_t> timing (m_timings[(size_t) index]);
    if (timing.load (std::memory_order_relaxed) == value)
        return;
    timing.store (value, std::memory_order_relaxed);
    if (auto* watcher = m_timingWatcher.load())
        watcher->notify();
}

int32_t OstraGlobalConfiguration::GetTiming (int index) const
{
    return std::atomic_ref<int32_t> (const_cast<int32_t&> (m_timings[(size_t) index])).load (std::memory_order_relaxed);
}

void OstraGlobalConfiguration::ClearTimings()
{
    for (int i = 0; i < timingCount; ++i)
        SetTiming (i, 0);
}
