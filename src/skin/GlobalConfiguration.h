#pragma once
// The editor's settings store: every setting of the user's properties file in
// a plain field, loaded at start-up and written back on request, plus the
// colour-assignments data file that lies beside the properties file.
#include "skin/ColorAssignments.h"
#include "skin/ProductName.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <variant>
#include <vector>

class GlobalConfiguration : public juce::ApplicationProperties
{
public:
    /** The default port names stand in for empty MIDI_IN and MIDI_OUT values;
        an empty colour file name becomes "color-assignments.dat". */
    GlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                         const juce::String& colorAssignmentsFileName);
    virtual ~GlobalConfiguration();

    /** Reads every key into its field (defaults for absent keys, out-of-range
        numbers replaced), makes sure the templates folder exists and reads the
        colour-assignments file. Subclasses read their own keys, then call this. */
    virtual void Load();

    /** Sets every key from its field and writes the colour-assignments file.
        The properties file reaches the disk 3000 ms after the last change, or
        at once through saveIfNeeded(), and at the latest when the store is
        destroyed. Subclasses write their own keys, then call this.
        Nothing is saved before Load has run: a start-up that stopped early
        must not write defaults over the user's files (subclasses check
        HasLoaded() before writing their keys). */
    virtual void Save();

    bool HasLoaded() const noexcept { return m_loaded; }

    /** The user's properties file. On first use its bytes are read with the
        outside-XML reader and the properties restored from that tree: the
        framework's own parser never sees the file. A file the reader refuses
        gives an empty set (the defaults), is kept as it is until the first
        save moves it aside as ".bak", and the user is told once. None when the
        framework gives no file, or when a refused file (this one, or the
        framework's common-to-all-users file, which it opens alongside) cannot
        be kept out of the framework's reach. */
    juce::PropertiesFile* getUserSettings();
    /** The framework's common file, opened after the user's (see above). */
    juce::PropertiesFile* getCommonSettings (bool returnUserPropsIfReadOnly);

    /** Why the settings file could not be read; empty when it could or there was none. */
    const juce::String& GetSettingsReadError() const noexcept { return m_settingsReadError; }

    /** The colour-assignments file: beside the properties file. */
    juce::File GetColorAssignmentsFile();

    // Names of the maker and the application, as they appear in folder and file names.
    static constexpr const char* makerName = kMakerName;
    static constexpr const char* applicationName = kProductName;
    /** The editor's version, 1.07.18, as major * 65536 + minor * 256 + revision. */
    static constexpr int editorVersion = 0x010712;

    // ---- the settings; other parts read and assign them directly -------------
    juce::String m_mainWindowState;            // MAIN_WINDOW_STATE
    juce::String m_exchangeWindowState;        // KORCHANGE_WINDOW_STATE
    juce::String m_namDownloadWindowState;     // TONE3000_WINDOW_STATE, saved only when not empty
    juce::String m_namCaptureWindowState;      // NAM_CAPTURE_WINDOW_STATE, saved only when not empty
    juce::String m_namDownloadGuidance;        // TONE3000_AUDITION_GUIDANCE, saved only when not empty
    juce::String m_lastImportFolder;           // MRU_DIR_IMPORT
    juce::String m_lastFileFolder;             // MRU_DIRECTORY
    juce::String m_lastSysExFolder;            // MRU_SYSEX_INFO
    juce::String m_libraryRootFolder;          // not stored: Documents/<maker>/<app>/
    juce::String m_snapshotsFolder;            // SNAPSHOTS_DIR
    juce::String m_effectDefinitionsFolder;    // EFFECT_DEFS_DIR
    juce::String m_blockLibraryFolder;         // BLOCKS_DEFS_DIR
    juce::String m_templatesFolder;            // TEMPLATES_DIR, created when missing
    juce::String m_midiInPort;                 // MIDI_IN
    juce::String m_midiOutPort;                // MIDI_OUT
    int m_mouseScrolling = 1;                  // MOUSE_SCROLLING 1..3
    int m_knobTracking = 1;                    // KNOB_TRACKING 1..2
    int m_language = 1;                        // LANGUAGE, always 1 after loading
    bool m_promptManagerLoad = true;           // PROMPT_MANAGER_LOAD
    bool m_promptManagerWaitTime = true;       // PROMPT_MANAGER_WAIT_TIME
    bool m_promptManagerResync = true;         // PROMPT_MANAGER_RESYNC
    bool m_showTooltips = true;                // SHOW_TOOLTIPS
    bool m_allowMoreThanOne = false;           // ALLOW_MORE_THAN_ONE
    bool m_searchNumberAndName = true;         // SEARCH_NUMBER_AND_NAME
    bool m_checkForUpdate = true;              // CHECK_FOR_UPDATE
    bool m_autoPauseOnResync = true;           // CHECK_AUTO_PAUSE_ON_RESYNC
    bool m_browserRecurseDirectories = true;   // BROWSER_RECURSE_DIRECTORIES
    bool m_browserPresetClearList = true;      // BROWSER_PRESET_CLEAR_LIST
    bool m_browserCabClearList = true;         // BROWSER_CAB_CLEAR_LIST
    int m_browserScratchpad = 0;               // BROWSER_SCRATCHPAD
    double m_browserSplitterPreset = 0.0;      // BROWSER_SPLITTER_PRESET
    double m_browserSplitterCab = 0.0;         // BROWSER_SPLITTER_CAB
    double m_browserSplitterNam = 0.0;         // BROWSER_SPLITTER_NAM
    COLOR_ASSIGNMENTS m_colorAssignments;      // the colour-assignments file
    int m_irProcessingMode = 3;                // IR_PROCESSING_MODE 1..3
    int m_irOutputFormat = 2;                  // IR_OUTPUT_FORMAT 1..2
    int m_wavImportFormat = 3;                 // WAV_IMPORT_FORMAT 1..3
    // The IR cipher keys as 32 hexadecimal digits; empty: the built-in key.
    // Saved only when set; never logged or shown.
    juce::String m_irKeyFloatForm;             // IR_KEY_FLOAT_FORM
    juce::String m_irKeyRawFile;               // IR_KEY_RAW_FILE
    /** A PEM file of trust anchors for HTTPS peers; empty: the system store. */
    juce::String m_httpsCaFile;                // HTTPS_CA_FILE, saved only when not empty
    juce::String m_irKeyFinepoint;             // IR_KEY_FINEPOINT
    int m_editorVersion = 0;                   // EDITOR_VERSION, always written as editorVersion
    bool m_presetsPrompt = true;               // PRESETS_PROMPT
    int m_presetsVersionMajor = 0;             // PRESETS_VERSION_MAJOR
    int m_presetsVersionMinor = 0;             // PRESETS_VERSION_MINOR
    /** The unit's MIDI channel (1 to 16; 0 counts as 1): control changes the
        editor sends go out on it. Never stored. */
    uint8_t m_midiChannel = 1;
    juce::String m_defaultMidiIn;
    juce::String m_defaultMidiOut;
    juce::String m_colorAssignmentsFileName;
    /** The name the colour-assignments file had before; such a file is read
        while there is none of the current name (empty: none). */
    juce::String m_previousColorAssignmentsFileName;

protected:
    /** One stored setting: its key, the field it fills and the rules for it.
        Subclasses describe their own keys the same way and read and write them
        with ReadKeys and WriteKeys. */
    struct SettingKey
    {
        juce::String key;
        std::variant<juce::String*, int*, bool*, double*> field;
        /** Value for an absent key; none means the field's current value. */
        std::optional<std::variant<juce::String, int, bool, double>> defaultValue;
        /** Integers: the valid range and what values below and above it become. */
        bool hasRange = false;
        int minimum = 0, maximum = 0, belowRangeValue = 0, aboveRangeValue = 0;
        /** Texts: leave an earlier value in the file when the field is empty. */
        bool saveOnlyWhenNotEmpty = false;
        /** Integers: the value always written, whatever the field holds. */
        std::optional<int> savedValue;
    };
    using SettingKeys = std::vector<SettingKey>;

    static SettingKey TextKey (const char* key, juce::String& field, bool saveOnlyWhenNotEmpty = false);
    static SettingKey IntKey (const char* key, int& field, std::optional<int> defaultValue);
    /** An integer valid from minimum to maximum (inclusive); others become outOfRange. */
    static SettingKey IntKey (const char* key, int& field, int defaultValue, int minimum, int maximum, int outOfRange);
    /** An integer pulled into minimum to maximum (inclusive). */
    static SettingKey ClampedIntKey (const char* key, int& field, int defaultValue, int minimum, int maximum);
    static SettingKey BoolKey (const char* key, bool& field, std::optional<bool> defaultValue);
    static SettingKey RealKey (const char* key, double& field, std::optional<double> defaultValue);

    static void ReadKeys (const juce::PropertySet& properties, const SettingKeys& keys);
    static void WriteKeys (juce::PropertySet& properties, const SettingKeys& keys);

    /** Shows a warning without waiting for it. */
    virtual void ShowWarning (const juce::String& title, const juce::String& message);

private:
    template <typename T>
    static SettingKey MakeKey (const char* key, T& field, std::optional<T> defaultValue);

    void EnsureTemplatesFolder();
    void LoadColorAssignments();
    void SaveColorAssignments();
    void KeepUnreadableSettingsFile();
    void OpenSettingsFile();

    juce::PropertiesFile::Options m_storageOptions;
    bool m_settingsOpened = false;
    bool m_settingsAvailable = false;
    juce::String m_settingsReadError;

    SettingKeys m_textKeys;    // read first, in this order, then the folder check
    SettingKeys m_valueKeys;   // numbers and switches

    // A file that could not be read is kept until there is something to write
    // over it, and then moved aside rather than lost.
    bool m_loaded = false;
    bool m_settingsFileUnreadable = false;
    bool m_colorFileUnreadable = false;
    juce::MemoryBlock m_colorDataAtLoad;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfiguration)
};
