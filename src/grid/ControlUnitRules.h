#pragma once
// The control bar's decisions that need no widget: what a device event does,
// which command a widget performs, tap timing, preset ranges, CPU states,
// amp labels, snapshot names and the bundle export rows.
#include "grid/ControlUnitHost.h"

#include <juce_core/juce_core.h>

#include <cstdint>

struct PRESET_BUNDLE;

/** What the bar does on a device manager event. */
enum class CONTROL_UNIT_EVENT_ACTION
{
    nothing,
    disable,
    enable,
    identified,        // OnDeviceIdentified, then enable
    deviceName,        // connection label with the unit's name
    initialized,       // refresh the amp popup, take the second-amp flag, clear menus, enable
    definitionsLoaded, // refresh the amp popup, enable
    presetSaved,       // "Preset saved." bubble at the save button, enable
    snapshotRead,      // enable, then write the snapshot
    exportRead,        // enable, then save-as
    templateRead,      // enable, then save as template
    statusStale,       // forget the status copy, enable
    bundleRead         // enable, then the bundle export dialog
};

CONTROL_UNIT_EVENT_ACTION GetControlUnitEventAction (int32_t eventCode);

/** Tap tempo: two taps less than two seconds apart give a tempo. */
struct TAP_TEMPO
{
    static constexpr double windowMs = 2000.0;

    /** Returns true with the tempo (beats per minute, 0 to 65535) on the tap
        that completes a measurement. */
    bool Tap (double nowMs, int& tempo);

    bool armed = false;
    double firstTap = 0.0;
};

/** A tempo in beats per minute clamped to the tempo parameter's range. */
int ClampTempo (int tempo, int minimum, int maximum);

/** A typed preset number as the preset to select: the number minus the display
    offset, 0 when negative (also for an empty or non-numeric text). */
int PresetFromTypedNumber (const juce::String& text, int displayOffset);

/** The scene after stepping from `scene` (0 to 7), wrapping at both ends. */
int StepScene (int scene, bool next);

/** The CPU warning threshold after a reply: the reply's float when it is finite
    and in (0, 1], else the threshold in use. */
float ThresholdFromReply (uint32_t valueBits, float current);

/** The default CPU warning threshold of a firmware without its own report. */
float DefaultCpuThreshold (uint32_t firmwareMajor);

/** What the CPU display shows for a load. */
struct CPU_DISPLAY
{
    juce::String text;
    bool meterVisible = true;
    bool infoVisible = false;
    bool warningVisible = false;
    bool overloadVisible = false;
    float level = 0.0f; // 0 to 1, 0 for a load that is not a number
};

CPU_DISPLAY GetCpuDisplay (float percent, float threshold, bool overload);

/** "Amp 1: Not Used", "Amp 1: (B) Name". */
juce::String FormatAmpLabel (int ampNumber, int cell, int channel, const juce::String& modelName);

/** The preset name as the base of a file name: trimmed and made legal. */
juce::String LegalPresetFileName (const juce::String& presetName);

/** The entries of the snapshot menu's "Load Snapshot" submenu: id and text,
    newest first. */
std::vector<std::pair<int, juce::String>> GetSnapshotMenuItems (const STRING_PAIR_LIST& snapshots);

/** The save-as path: ".syx" appended unless the name already ends in it (any case). */
juce::String WithSysexExtension (const juce::String& path);

/** The section the bundle export dialog is built from. */
juce::String ChooseBundleExportSection (bool supportsNam, const juce::XmlElement* skinRoot);

/** Fills the bundle export rows from a bundle and the grid's cell words.
    `layout` gives the rows (effect id, NAM flag, channel and slot counts). */
BUNDLE_EXPORT_VIEW FillBundleExportView (const std::vector<BUNDLE_EXPORT_ROW>& layout, const PRESET_BUNDLE* bundle,
                                         const juce::Array<int32_t>& cells, bool channelLabels, bool lockedLabels,
                                         int displayOffset);
