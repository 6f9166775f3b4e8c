/*
 * Binds named settings in the user's properties file to plain fields through two tables of key
 * descriptions, which the constructor builds and the generic read and write loops walk. The first
 * request for the settings opens the file: its values are parsed separately and then placed in the
 * framework's property set, from which Load fills the fields. Save takes the reverse path and does
 * nothing until a Load has got hold of the properties. Colour assignments follow the same cycle in
 * a data file beside the settings. A damaged file of either kind is remembered by a flag, so that
 * it is moved aside before new data replaces it.
 */
#include "skin/GlobalConfiguration.h"

#include "skin/DialogService.h"

#include "skin/OrnUtilities.h"
#include "skin/XmlReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace
{
juce::String Separator()
{
    return juce::File::getSeparatorString();
}

// A relative path without a separator at either end; callers add their own before and after it.
juce::String MakerAndApplication()
{
    return juce::String (GlobalConfiguration::makerName) + Separator() + GlobalConfiguration::applicationName;
}

/** The folder of the settings file, written as the properties file's folder
    name. On Linux the framework puts that folder under the home folder, so it
    is given relative to home where possible (the common-settings file then
    stays apart from the user's). */
juce::String SettingsFolderName()
{
   #if JUCE_LINUX || JUCE_BSD
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile (GlobalConfiguration::makerName)
                      .getChildFile (GlobalConfiguration::applicationName);
    // With home at /home/u, a folder /home/u/.config/M/A is given as .config/M/A. A configuration
    // folder outside home keeps its full path, since a relative one would have to climb out with
    // "..".
    auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return folder.isAChildOf (home) ? folder.getRelativePathFrom (home) : folder.getFullPathName();
   #else
    return MakerAndApplication();
   #endif
}

/** The folder the library sub-folder "Application Support" stands for. */
juce::File ApplicationSupportFolder()
{
   #if JUCE_MAC
    // The framework expands "~" to the home folder. Its own application-data location on this
    // platform is ~/Library, one level too high for what is wanted here.
    return juce::File ("~/Library/Application Support");
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}

/** Moves an unreadable file aside, so that writing a new one loses nothing. */
bool MoveAside (const juce::File& file)
{
    // With no file there is nothing to lose, so this counts as success and the caller goes on to
    // write.
    if (! file.existsAsFile())
        return true;

    auto backup = file.getSiblingFile (file.getFileName() + ".bak");
    // An earlier backup is kept: the new one takes a free, numbered name instead of replacing it.
    if (backup.exists())
        backup = backup.getNonexistentSibling (false);
    return file.moveFileTo (backup);
}
} // namespace

// Sets paths, defaults and key tables without opening the settings file. The tables hold pointers
// to this object's own fields, so they are valid only for this instance.
GlobalConfiguration::GlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                                          const juce::String& colorAssignmentsFileName)
    : m_defaultMidiIn (defaultMidiIn),
      m_defaultMidiOut (defaultMidiOut),
      m_colorAssignmentsFileName (colorAssignmentsFileName.isNotEmpty() ? colorAssignmentsFileName
                                                                        : juce::String ("color-assignments.dat"))
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.folderName = SettingsFolderName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    setStorageParameters (options);
    // OpenSettingsFile works out the user's and the common file's paths from this copy, so it must
    // hold the same options as the base class.
    m_storageOptions = options;

    auto sep = Separator();
    auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    // The library folders end in a separator and are extended by plain joining. The import and
    // SysEx folders are the bare documents path, without one.
    m_libraryRootFolder = documents + sep + MakerAndApplication() + sep;
    m_lastImportFolder = documents;
    m_lastFileFolder = m_libraryRootFolder;
    m_lastSysExFolder = documents;
    m_snapshotsFolder = m_libraryRootFolder + "presets" + sep + "snapshots" + sep;
    m_effectDefinitionsFolder = ApplicationSupportFolder().getFullPathName() + sep + MakerAndApplication() + sep;
    m_blockLibraryFolder = m_libraryRootFolder + "blocks" + sep;
    m_templatesFolder = m_libraryRootFolder + "presets" + sep + "templates" + sep;
    m_midiInPort = m_defaultMidiIn;
    m_midiOutPort = m_defaultMidiOut;

    // Text keys carry no default of their own: an absent key leaves the field as it is, which on
    // the first Load means the folders assigned above. The entries marked true are not written
    // while empty.
    m_textKeys = {
        TextKey ("MRU_DIRECTORY", m_lastFileFolder),
        TextKey ("MRU_DIR_IMPORT", m_lastImportFolder),
        TextKey ("MRU_SYSEX_INFO", m_lastSysExFolder),
        TextKey ("MAIN_WINDOW_STATE", m_mainWindowState),
        TextKey ("KORCHANGE_WINDOW_STATE", m_exchangeWindowState),
        TextKey ("TONE3000_WINDOW_STATE", m_namDownloadWindowState, true),
        TextKey ("NAM_CAPTURE_WINDOW_STATE", m_namCaptureWindowState, true),
        TextKey ("TONE3000_AUDITION_GUIDANCE", m_namDownloadGuidance, true),
        TextKey ("SNAPSHOTS_DIR", m_snapshotsFolder),
        TextKey ("EFFECT_DEFS_DIR", m_effectDefinitionsFolder),
        TextKey ("BLOCKS_DEFS_DIR", m_blockLibraryFolder),
        TextKey ("TEMPLATES_DIR", m_templatesFolder),
        TextKey ("IR_KEY_FLOAT_FORM", m_irKeyFloatForm, true),
        TextKey ("IR_KEY_RAW_FILE", m_irKeyRawFile, true),
        TextKey ("HTTPS_CA_FILE", m_httpsCaFile, true),
        TextKey ("IR_KEY_FINEPOINT", m_irKeyFinepoint, true),
    };

    // The splitters default to the single-precision 0.3, widened.
    const double splitter = (double) 0.3f;
    // Loading gives the version that last saved the file, or 0 if there was none. Saving ignores
    // the field and writes the running version: 1 * 65536 + 7 * 256 + 18 = 67346.
    auto editorVersionKey = IntKey ("EDITOR_VERSION", m_editorVersion, 0);
    editorVersionKey.savedValue = editorVersion;

    // The numbers after a ranged key's field are default, minimum, maximum and the replacement for
    // a value outside the range. MOUSE_SCROLLING thus loads as 3 when absent, but as 1 when the
    // file says 7. These defaults override the field initialisers in the header as soon as Load
    // runs.
    m_valueKeys = {
        IntKey ("MOUSE_SCROLLING", m_mouseScrolling, 3, 1, 3, 1),
        IntKey ("KNOB_TRACKING", m_knobTracking, 1, 1, 2, 1),
        IntKey ("LANGUAGE", m_language, 1, 1, 1, 1),
        BoolKey ("PROMPT_MANAGER_LOAD", m_promptManagerLoad, true),
        BoolKey ("PROMPT_MANAGER_WAIT_TIME", m_promptManagerWaitTime, true),
        BoolKey ("PROMPT_MANAGER_RESYNC", m_promptManagerResync, true),
        BoolKey ("SHOW_TOOLTIPS", m_showTooltips, true),
        BoolKey ("ALLOW_MORE_THAN_ONE", m_allowMoreThanOne, false),
        BoolKey ("SEARCH_NUMBER_AND_NAME", m_searchNumberAndName, true),
        BoolKey ("CHECK_FOR_UPDATE", m_checkForUpdate, true),
        BoolKey ("CHECK_AUTO_PAUSE_ON_RESYNC", m_autoPauseOnResync, true),
        BoolKey ("BROWSER_RECURSE_DIRECTORIES", m_browserRecurseDirectories, true),
        BoolKey ("BROWSER_PRESET_CLEAR_LIST", m_browserPresetClearList, true),
        BoolKey ("BROWSER_CAB_CLEAR_LIST", m_browserCabClearList, true),
        IntKey ("BROWSER_SCRATCHPAD", m_browserScratchpad, 0),
        RealKey ("BROWSER_SPLITTER_PRESET", m_browserSplitterPreset, splitter),
        RealKey ("BROWSER_SPLITTER_CAB", m_browserSplitterCab, splitter),
        RealKey ("BROWSER_SPLITTER_NAM", m_browserSplitterNam, splitter),
        IntKey ("IR_PROCESSING_MODE", m_irProcessingMode, 3, 1, 3, 1),
        IntKey ("IR_OUTPUT_FORMAT", m_irOutputFormat, 2, 1, 2, 2),
        IntKey ("WAV_IMPORT_FORMAT", m_wavImportFormat, 3, 1, 3, 3),
        editorVersionKey,
        BoolKey ("PRESETS_PROMPT", m_presetsPrompt, false),
        IntKey ("PRESETS_VERSION_MAJOR", m_presetsVersionMajor, 0),
        IntKey ("PRESETS_VERSION_MINOR", m_presetsVersionMinor, 0),
    };
}

GlobalConfiguration::~GlobalConfiguration() = default;

// Asking for this path opens the settings file if that has not happened yet. The result is an
// empty file object when there are no settings, which callers must check.
juce::File GlobalConfiguration::GetColorAssignmentsFile()
{
    auto* properties = getUserSettings();
    if (properties == nullptr)
        return {};
    return properties->getFile().getParentDirectory().getChildFile (m_colorAssignmentsFileName);
}

void GlobalConfiguration::Load()
{
    auto* properties = getUserSettings();
    if (properties == nullptr)
        return;

    // Set only once the properties are at hand. If they are not, Save stays disabled and the
    // defaults in the fields are not written out.
    m_loaded = true;

    // The texts come first because the folder check needs the path that TEMPLATES_DIR has just
    // supplied.
    ReadKeys (*properties, m_textKeys);
    EnsureTemplatesFolder();

    // The ports are handled outside the tables because they need trimming and a second fallback: a
    // key that is present but blank, such as "  ", also gives the default port.
    m_midiInPort = properties->getValue ("MIDI_IN", m_defaultMidiIn).trim();
    if (m_midiInPort.isEmpty())
        m_midiInPort = m_defaultMidiIn;
    m_midiOutPort = properties->getValue ("MIDI_OUT", m_defaultMidiOut).trim();
    if (m_midiOutPort.isEmpty())
        m_midiOutPort = m_defaultMidiOut;

    ReadKeys (*properties, m_valueKeys);
    LoadColorAssignments();
}

void GlobalConfiguration::Save()
{
    auto* properties = getUserSettings();
    if (properties == nullptr || ! m_loaded)
        return;

    // This must come before the first value is set, because a changed value starts the framework's
    // delayed save, which would write over the damaged file.
    KeepUnreadableSettingsFile();

    WriteKeys (*properties, m_textKeys);
    properties->setValue ("MIDI_IN", m_midiInPort);
    properties->setValue ("MIDI_OUT", m_midiOutPort);
    WriteKeys (*properties, m_valueKeys);

    // Unlike the properties, which are written after a delay, the colours go to disk during this
    // call.
    SaveColorAssignments();
}

// Hides the framework's function of the same name, which is not virtual. Call it through this
// class: a call through the base type would skip OpenSettingsFile and let the framework parse the
// file itself.
juce::PropertiesFile* GlobalConfiguration::getUserSettings()
{
    OpenSettingsFile();
    return m_settingsAvailable ? juce::ApplicationProperties::getUserSettings() : nullptr;
}

juce::PropertiesFile* GlobalConfiguration::getCommonSettings (bool returnUserPropsIfReadOnly)
{
    OpenSettingsFile();
    return m_settingsAvailable ? juce::ApplicationProperties::getCommonSettings (returnUserPropsIfReadOnly) : nullptr;
}

// Runs once for each object. It checks the common file, reads the user's file, lets the framework
// create its file objects while the user's file is out of the way, puts that file back and fills
// in the values. An early return before m_settingsAvailable is set keeps both settings files
// closed for the object's lifetime.
void GlobalConfiguration::OpenSettingsFile()
{
    if (m_settingsOpened || m_storageOptions.applicationName.isEmpty())
        return;

    // Set before any work, so that a warning handler which asks for the settings again does not
    // start a second opening, and a refused file is reported once.
    m_settingsOpened = true;

    const auto file = m_storageOptions.getDefaultFile();
    // The file's name while the framework opens its file object (see below).
    const auto aside = file.getSiblingFile (file.getFileName() + ".opening");

    // A start-up that stopped while the file was set aside left it under that name.
    if (! file.exists() && aside.existsAsFile())
        aside.moveFileTo (file);

    // The framework opens the common-to-all-users file with the user's and
    // parses it itself; it lies where only an administrator writes, so it
    // cannot be set aside. One the reader refuses keeps both closed.
    auto commonOptions = m_storageOptions;
    commonOptions.commonToAllUsers = true;
    const auto common = commonOptions.getDefaultFile();

    // If both options lead to the same path, the user's branch below deals with it. The values
    // read here are dropped; what counts is whether the reader accepts the file.
    if (common != file && common.existsAsFile())
    {
        std::vector<std::pair<juce::String, juce::String>> ignored;
        auto error = XmlReader::ReadPropertiesFile (common, ignored);

        if (error.isNotEmpty())
        {
            m_settingsReadError = error;
            ShowWarning (applicationName, "The shared settings file " + common.getFullPathName() + " could not be read ("
                                              + error + "). The default settings are used and no settings are saved.");
            return;
        }
    }

    std::vector<std::pair<juce::String, juce::String>> values;
    bool unreadable = false;

    if (file.existsAsFile())
    {
        // An error does not end the opening yet. The damaged file can still be set aside, which
        // gives the user a working, empty set of properties.
        m_settingsReadError = XmlReader::ReadPropertiesFile (file, values);
        unreadable = m_settingsReadError.isNotEmpty();
    }

    // The framework parses a file that exists when it opens its file object;
    // opened while the file is set aside, it starts empty and the values come
    // from the tree read above.
    const bool setAside = file.existsAsFile() && file.moveFileTo (aside);

    // The file is still in place only if the move failed. A readable one may go on: the framework
    // then loads it where it lies, and the same values are set again below.
    if (file.existsAsFile() && unreadable)
    {
        // It would reach the framework's parser: no settings at all, nothing written.
        ShowWarning (applicationName, "The settings file could not be read (" + m_settingsReadError
                                          + "). The default settings are used and no settings are saved.");
        return;
    }

    m_settingsAvailable = true;
    // The base call creates the framework's objects for the user's and the common file together,
    // which is why the common file had to be checked first.
    auto* properties = juce::ApplicationProperties::getUserSettings();

    // Put back straight after the opening and before the null check, so the user's file has its
    // proper name again on every path from here.
    if (setAside)
        aside.moveFileTo (file);

    if (properties == nullptr)
        return;

    {
        // The values go directly into the underlying array, not through setValue, so restoring
        // them does not mark the file as changed or start a delayed save. The array has no locking
        // of its own against other users of the set, hence the lock.
        const juce::ScopedLock lock (properties->getLock());
        for (auto& [key, value] : values)
            properties->getAllProperties().set (key, value);
    }

    if (unreadable)
    {
        // Nothing is moved yet. The flag makes the next Save keep the damaged file, so a session
        // that does not save leaves it untouched.
        m_settingsFileUnreadable = true;
        ShowWarning (applicationName, "The settings file could not be read (" + m_settingsReadError
                                          + "). The default settings are used; the damaged file is kept as "
                                          + file.getFileName() + ".bak.");
    }
}

// Each failing case ends in the same warning and loading continues. The absolute-path test comes
// before a File is built from the text, because the framework expects full paths there and would
// resolve a relative one against the working directory.
void GlobalConfiguration::EnsureTemplatesFolder()
{
    juce::Result result = juce::Result::ok();

    if (m_templatesFolder.isEmpty())
        result = juce::File().createDirectory();
    else if (! juce::File::isAbsolutePath (m_templatesFolder))
        result = juce::Result::fail ("Not an absolute path");
    else if (! juce::File (m_templatesFolder).isDirectory())
        result = juce::File (m_templatesFolder).createDirectory();

    if (result.failed())
        ShowWarning ("Preset Templates",
                     "Unable to create Templates directory: " + result.getErrorMessage() + "\n"
                         + "Please correct the Preset Templates path in the Preferences::Workspace.");
}

// Does not wait for the user, so loading is not held up by a box. The service is looked up at each
// call, so a replacement installed later is used too.
void GlobalConfiguration::ShowWarning (const juce::String& title, const juce::String& message)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

// A missing file is normal and leaves the assignments as they are; only one that exists but cannot
// be read or decoded raises the flag.
void GlobalConfiguration::LoadColorAssignments()
{
    m_colorFileUnreadable = false;

    auto file = GetColorAssignmentsFile();
    // The player's colours under the file's earlier name are read until the
    // first save writes them under the current one.
    if (! file.existsAsFile() && file != juce::File() && m_previousColorAssignmentsFileName.isNotEmpty())
        file = file.getSiblingFile (m_previousColorAssignmentsFileName);
    if (! file.existsAsFile())
        return;

    juce::MemoryBlock data;
    bool readOk = file.loadFileAsData (data);
    bool decodedOk = m_colorAssignments.Decode (data.getData(), data.getSize());

    if (! readOk || ! decodedOk)
    {
        m_colorFileUnreadable = true;
        // Records what the assignments look like after the failed load. SaveColorAssignments
        // compares against this to tell whether the user has changed anything since.
        m_colorDataAtLoad = m_colorAssignments.Encode();
    }
}

void GlobalConfiguration::SaveColorAssignments()
{
    // This is the current name even if the colours were read from the earlier one, so the first
    // save completes the change of name.
    auto file = GetColorAssignmentsFile();
    if (file == juce::File())
        return;

    auto data = m_colorAssignments.Encode();

    if (m_colorFileUnreadable)
    {
        // Nothing new to write: leave the damaged file for the user to recover.
        if (data == m_colorDataAtLoad)
            return;
        // A damaged file of the earlier name is left where it is.
        if (file.existsAsFile() && ! MoveAside (file))
            return;
        // Cleared once the damaged file is out of the way, so later saves write directly, without
        // the comparison or another backup.
        m_colorFileUnreadable = false;
    }

    // A failed write is not reported; the previous file stays as it was.
    WriteFileData (file, data);
}

void GlobalConfiguration::KeepUnreadableSettingsFile()
{
    if (! m_settingsFileUnreadable)
        return;

    // The flag stays set when the move fails, so the next Save tries again.
    if (auto* properties = getUserSettings())
        if (MoveAside (properties->getFile()))
            m_settingsFileUnreadable = false;
}

// ---- key descriptions -----------------------------------------------------------

template <typename T>
GlobalConfiguration::SettingKey GlobalConfiguration::MakeKey (const char* key, T& field, std::optional<T> defaultValue)
{
    // The field pointer and the default share the type T, so both variants hold matching
    // alternatives. ReadKeys relies on this: std::get would throw on a mismatch, for example an
    // int default for a bool field.
    SettingKey k { key, &field };
    if (defaultValue)
        k.defaultValue = *defaultValue;
    return k;
}

GlobalConfiguration::SettingKey GlobalConfiguration::TextKey (const char* key, juce::String& field,
                                                              bool saveOnlyWhenNotEmpty)
{
    // The type is spelled out because it cannot be deduced from std::nullopt.
    auto k = MakeKey<juce::String> (key, field, std::nullopt);
    k.saveOnlyWhenNotEmpty = saveOnlyWhenNotEmpty;
    return k;
}

GlobalConfiguration::SettingKey GlobalConfiguration::IntKey (const char* key, int& field, std::optional<int> defaultValue)
{
    return MakeKey (key, field, defaultValue);
}

// One replacement serves both sides of the range. With 1 to 2 and replacement 2, a stored 0 and a
// stored 9 both become 2.
GlobalConfiguration::SettingKey GlobalConfiguration::IntKey (const char* key, int& field, int defaultValue,
                                                             int minimum, int maximum, int outOfRange)
{
    auto k = MakeKey (key, field, std::optional<int> (defaultValue));
    k.hasRange = true;
    k.minimum = minimum;
    k.maximum = maximum;
    k.belowRangeValue = outOfRange;
    k.aboveRangeValue = outOfRange;
    return k;
}

GlobalConfiguration::SettingKey GlobalConfiguration::ClampedIntKey (const char* key, int& field, int defaultValue,
                                                                    int minimum, int maximum)
{
    // Starts with the minimum as the replacement on both sides, then corrects the upper one. For 1
    // to 10, a stored 0 becomes 1 and a stored 42 becomes 10.
    auto k = IntKey (key, field, defaultValue, minimum, maximum, minimum);
    k.aboveRangeValue = maximum;
    return k;
}

GlobalConfiguration::SettingKey GlobalConfiguration::BoolKey (const char* key, bool& field, std::optional<bool> defaultValue)
{
    return MakeKey (key, field, defaultValue);
}

GlobalConfiguration::SettingKey GlobalConfiguration::RealKey (const char* key, double& field,
                                                              std::optional<double> defaultValue)
{
    return MakeKey (key, field, defaultValue);
}

// The type of the field pointer picks the branch at compile time, so a new field type needs an
// alternative in both variants and a branch here and in WriteKeys.
void GlobalConfiguration::ReadKeys (const juce::PropertySet& properties, const SettingKeys& keys)
{
    for (auto& k : keys)
    {
        std::visit ([&] (auto* field)
        {
            using T = std::remove_pointer_t<decltype (field)>;
            // Without a default the field's present value is the fallback, so loading a second
            // time keeps the current value for a key the file lacks.
            const T fallback = k.defaultValue ? std::get<T> (*k.defaultValue) : *field;

            if constexpr (std::is_same_v<T, juce::String>)
                *field = properties.getValue (k.key, fallback);
            else if constexpr (std::is_same_v<T, int>)
            {
                // Text that is not a number reads as 0, which the range check then replaces where
                // 0 lies outside the range. Keys without a range take the 0 as it is.
                auto value = properties.getIntValue (k.key, fallback);
                if (k.hasRange && value < k.minimum)
                    value = k.belowRangeValue;
                else if (k.hasRange && value > k.maximum)
                    value = k.aboveRangeValue;
                *field = value;
            }
            else if constexpr (std::is_same_v<T, bool>)
                *field = properties.getBoolValue (k.key, fallback);
            else
                *field = properties.getDoubleValue (k.key, fallback);
        }, k.field);
    }
}

void GlobalConfiguration::WriteKeys (juce::PropertySet& properties, const SettingKeys& keys)
{
    for (auto& k : keys)
    {
        std::visit ([&] (auto* field)
        {
            using T = std::remove_pointer_t<decltype (field)>;

            if constexpr (std::is_same_v<T, juce::String>)
            {
                // Skipping the write does not remove the key: a value already in the set survives,
                // so emptying such a field does not clear the stored setting.
                if (! (k.saveOnlyWhenNotEmpty && field->isEmpty()))
                    properties.setValue (k.key, *field);
            }
            else if constexpr (std::is_same_v<T, int>)
                properties.setValue (k.key, k.savedValue.value_or (*field));
            else
                properties.setValue (k.key, *field);
        }, k.field);
    }
}
