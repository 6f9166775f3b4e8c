/*
 * Runs the settings store against real files under the user's home directory and checks its
 * fields, its warnings and what is left on disk. A test usually writes or omits the files, loads a
 * store, changes it and saves. Save writes the colour file directly but leaves the settings
 * pending until a timer, a forced write or destruction, which is why many stores sit in a block of
 * their own before a second store or StoredSettings looks at the result. The tests share one set
 * of folders that the fixture clears, so they cannot run side by side in the same home.
 */
#include "skin/GlobalConfiguration.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace
{
/** The store as the editor builds it, with warnings recorded instead of shown. */
class TestConfiguration : public GlobalConfiguration
{
public:
    // The third argument is the colour file's name, which ColorFile() repeats; the two have to
    // stay the same.
    TestConfiguration() : GlobalConfiguration ("TK7", "TK7", "color-assignments_neo.dat") {}

    void ShowWarning (const juce::String& title, const juce::String& message) override
    {
        // The bar joins title and text into one string, so a single startsWith can check the whole
        // title and the beginning of the message.
        warnings.add (title + "|" + message);
    }

    juce::StringArray warnings;
};

juce::File Home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
juce::File SettingsFolder() { return Home().getChildFile (".config/Kelvane Audio/TK7-Raze"); }
juce::File SettingsFile() { return SettingsFolder().getChildFile ("TK7-Raze.settings"); }
juce::File ColorFile() { return SettingsFolder().getChildFile ("color-assignments_neo.dat"); }
// There is no slash at the end here, whereas the store's folder fields below this root carry one.
juce::File LibraryRoot() { return Home().getChildFile ("Documents/Kelvane Audio/TK7-Raze"); }

// Builds the file by hand in the form PropertiesFile reads, so a test can store text that the
// store itself would not write. The whole file is replaced: a key that is not listed is absent
// afterwards.
void WriteSettings (std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::XmlElement root ("PROPERTIES");
    for (auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    // The fixture deletes this folder, so it has to be made before the file can be written.
    SettingsFolder().createDirectory();
    // On failure ASSERT_TRUE leaves only this helper, which must therefore return void; the
    // calling test carries on.
    ASSERT_TRUE (root.writeTo (SettingsFile()));
}

/** The keys and values as they stand in the file on disk. */
juce::StringPairArray StoredSettings()
{
    // A missing or unparsable file gives an empty array, and looking up an absent key gives an
    // empty string. Where the difference between absent and empty matters, use containsKey or the
    // size.
    juce::StringPairArray values;
    if (auto root = juce::parseXML (SettingsFile()))
        for (auto* e : root->getChildWithTagNameIterator ("VALUE"))
            values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));
    return values;
}

// A file that cannot be read gives an empty block and no failure of its own, so the comparison at
// the caller has to catch it.
juce::MemoryBlock FileBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// Clearing happens before each test and not after it, so the files of the last test that ran stay
// on disk and can be looked at.
class GlobalConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts without settings or library folders.
        Home().getChildFile (".config/Kelvane Audio").deleteRecursively();
        // Loading creates the templates folder below this one, so it has to be cleared even after
        // a test that saved nothing.
        Home().getChildFile ("Documents/Kelvane Audio").deleteRecursively();
    }
};
} // namespace

TEST_F (GlobalConfigurationTest, DefaultsWithoutAFile)
{
    // A store has two sets of starting values. The constructor's hold until Load, which then sets
    // its own defaults even without a file: m_mouseScrolling goes from 1 to 3 and m_presetsPrompt
    // from true to false.
    TestConfiguration config;
    EXPECT_EQ (config.m_mouseScrolling, 1); // until loaded
    EXPECT_EQ (config.m_browserSplitterCab, 0.0);
    EXPECT_TRUE (config.m_presetsPrompt);

    config.Load();
    EXPECT_EQ (config.getUserSettings()->getFile(), SettingsFile());
    EXPECT_EQ (config.GetColorAssignmentsFile(), ColorFile());

    // Paths are compared as text, so the final slash counts. The library folders end in one, but
    // m_lastImportFolder does not.
    const auto root = LibraryRoot().getFullPathName() + "/";
    EXPECT_EQ (config.m_libraryRootFolder, root);
    EXPECT_EQ (config.m_lastFileFolder, root);
    EXPECT_EQ (config.m_lastImportFolder, Home().getChildFile ("Documents").getFullPathName());
    EXPECT_EQ (config.m_snapshotsFolder, root + "presets/snapshots/");
    EXPECT_EQ (config.m_blockLibraryFolder, root + "blocks/");
    EXPECT_EQ (config.m_templatesFolder, root + "presets/templates/");
    EXPECT_EQ (config.m_effectDefinitionsFolder, SettingsFolder().getFullPathName() + "/");
    // Loading makes this folder on disk although it writes no settings file.
    EXPECT_TRUE (juce::File (config.m_templatesFolder).isDirectory());
    EXPECT_TRUE (config.warnings.isEmpty());

    EXPECT_EQ (config.m_midiInPort, "TK7");
    EXPECT_EQ (config.m_midiOutPort, "TK7");
    EXPECT_EQ (config.m_mouseScrolling, 3);
    EXPECT_EQ (config.m_irOutputFormat, 2);
    EXPECT_EQ (config.m_wavImportFormat, 3);
    // The default is a float widened to double, about 0.3000000119, so comparing with a plain 0.3
    // would fail.
    EXPECT_EQ (config.m_browserSplitterPreset, (double) 0.3f);
    EXPECT_FALSE (config.m_presetsPrompt);
    EXPECT_FALSE (config.m_allowMoreThanOne);
    EXPECT_TRUE (config.m_showTooltips);
    EXPECT_FALSE (SettingsFile().exists()); // nothing written by loading
}

// PropertiesFile holds every value as text and converts it on reading. Text without a leading
// number counts as 0 and trailing words are ignored, so "0.55 wide" gives 0.55. A flag is true
// when its integer is not zero: "7" is true, yet "true" itself reads as 0 and gives false.
TEST_F (GlobalConfigurationTest, StoredValuesAreReadByTheFrameworkRulesAndRanges)
{
    using Field = std::function<juce::var (const GlobalConfiguration&)>;
    // Each getter hands its field out as a juce::var, so integers, flags, fractions and texts fit
    // one table and one comparison.
    const Field mouse = [] (auto& c) { return c.m_mouseScrolling; };
    const Field knob = [] (auto& c) { return c.m_knobTracking; };
    const Field irMode = [] (auto& c) { return c.m_irProcessingMode; };
    const Field irFormat = [] (auto& c) { return c.m_irOutputFormat; };
    const Field wav = [] (auto& c) { return c.m_wavImportFormat; };
    const Field language = [] (auto& c) { return c.m_language; };
    const Field tooltips = [] (auto& c) { return c.m_showTooltips; };
    const Field midiIn = [] (auto& c) { return c.m_midiInPort; };
    const Field midiOut = [] (auto& c) { return c.m_midiOutPort; };
    const Field splitter = [] (auto& c) { return c.m_browserSplitterNam; };
    const Field scratchpad = [] (auto& c) { return c.m_browserScratchpad; };

    struct Case
    {
        const char* key;
        const char* stored;
        Field field;
        juce::var expected;
    };
    // An integer outside its range is not moved to the nearest bound but replaced by a fixed
    // value: "4" for MOUSE_SCROLLING gives 1. That value need not be the default for an absent
    // key, which is 3 here. "abc" reads as 0 and takes the same way. Port names are trimmed, and
    // one that is then empty becomes "TK7". BROWSER_SCRATCHPAD accepts a negative number as it
    // stands.
    const Case cases[] = {
        { "MOUSE_SCROLLING", "0", mouse, 1 },
        { "MOUSE_SCROLLING", "4", mouse, 1 },
        { "MOUSE_SCROLLING", "2", mouse, 2 },
        { "MOUSE_SCROLLING", "abc", mouse, 1 },
        { "KNOB_TRACKING", "3", knob, 1 },
        { "KNOB_TRACKING", "2", knob, 2 },
        { "IR_PROCESSING_MODE", "4", irMode, 1 },
        { "IR_OUTPUT_FORMAT", "0", irFormat, 2 },
        { "IR_OUTPUT_FORMAT", "1", irFormat, 1 },
        { "WAV_IMPORT_FORMAT", "9", wav, 3 },
        { "WAV_IMPORT_FORMAT", "1", wav, 1 },
        { "LANGUAGE", "2", language, 1 },
        { "SHOW_TOOLTIPS", "true", tooltips, false },
        { "SHOW_TOOLTIPS", "0", tooltips, false },
        { "SHOW_TOOLTIPS", "7", tooltips, true },
        { "MIDI_IN", "   ", midiIn, "TK7" },
        { "MIDI_IN", " USB Port 1 ", midiIn, "USB Port 1" },
        { "MIDI_OUT", "", midiOut, "TK7" },
        { "BROWSER_SPLITTER_NAM", "0.55 wide", splitter, 0.55 },
        { "BROWSER_SCRATCHPAD", "-12", scratchpad, -12 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = \"" + c.stored + "\"");
        // The file holds only the key under test, so no value from an earlier case can affect this
        // one.
        WriteSettings ({ { c.key, c.stored } });
        TestConfiguration config;
        config.Load();
        EXPECT_EQ (c.field (config), c.expected);
    }
}

TEST_F (GlobalConfigurationTest, RoundTripThroughTheFile)
{
    {
        // A value other than its default in every field.
        TestConfiguration config;
        // Load has to come first, because a store that has not loaded ignores Save.
        config.Load();
        config.m_mainWindowState = "main 1 2 3";
        config.m_exchangeWindowState = "exchange";
        config.m_namDownloadWindowState = "download";
        config.m_namCaptureWindowState = "capture";
        config.m_namDownloadGuidance = "guidance";
        config.m_lastImportFolder = "/data/import";
        config.m_lastFileFolder = "/data/files/";
        config.m_lastSysExFolder = "/data/sysex";
        config.m_snapshotsFolder = "/data/snapshots/";
        config.m_effectDefinitionsFolder = "/data/defs/";
        config.m_blockLibraryFolder = "/data/blocks/";
        // Load tries to create the templates folder and warns if it cannot, so this path must lie
        // where the test may write.
        config.m_templatesFolder = Home().getChildFile ("templates").getFullPathName();
        config.m_midiInPort = "In A";
        config.m_midiOutPort = "Out B";
        config.m_mouseScrolling = 2;
        config.m_knobTracking = 2;
        // Flipping the loaded value moves each flag off its default without the test having to
        // know that default.
        for (auto* flag : { &config.m_promptManagerLoad, &config.m_promptManagerWaitTime, &config.m_promptManagerResync,
                            &config.m_showTooltips, &config.m_allowMoreThanOne, &config.m_searchNumberAndName,
                            &config.m_checkForUpdate, &config.m_autoPauseOnResync, &config.m_browserRecurseDirectories,
                            &config.m_browserPresetClearList, &config.m_browserCabClearList, &config.m_presetsPrompt })
            *flag = ! *flag;
        config.m_browserScratchpad = 4;
        config.m_browserSplitterPreset = 0.125;
        config.m_browserSplitterCab = 0.5;
        config.m_browserSplitterNam = 0.75;
        config.m_irProcessingMode = 2;
        config.m_irOutputFormat = 1;
        config.m_wavImportFormat = 1;
        config.m_editorVersion = 5;
        config.m_presetsVersionMajor = 3;
        config.m_presetsVersionMinor = 14;
        config.Save();
        // Forces the pending write now, so a failure to write stops the test here instead of going
        // unseen in the destructor.
        ASSERT_TRUE (config.getUserSettings()->saveIfNeeded());
    }

    const auto stored = StoredSettings();
    // The exact count notices a key that was added or lost, so it has to change together with the
    // set of stored keys.
    EXPECT_EQ (stored.size(), 39);
    // The 5 assigned above is not what gets stored: Save writes the program's own editorVersion
    // whatever the field holds.
    EXPECT_EQ (stored["EDITOR_VERSION"], "67346");
    EXPECT_EQ (stored["LANGUAGE"], "1");
    EXPECT_EQ (stored["ALLOW_MORE_THAN_ONE"], "1");
    EXPECT_EQ (stored["PROMPT_MANAGER_RESYNC"], "0");
    EXPECT_EQ (stored["MIDI_IN"], "In A");

    // What a second store loads, it writes back unchanged: every key was read.
    TestConfiguration config;
    config.Load();
    EXPECT_EQ (config.m_editorVersion, GlobalConfiguration::editorVersion);
    EXPECT_EQ (config.m_mouseScrolling, 2);
    EXPECT_EQ (config.m_browserSplitterNam, 0.75);
    EXPECT_FALSE (config.m_showTooltips);
    config.Save();
    ASSERT_TRUE (config.getUserSettings()->saveIfNeeded());
    // A key that Load passed over would be written back with its default, and the difference from
    // the first file would show here.
    EXPECT_EQ (StoredSettings(), stored);
}

TEST_F (GlobalConfigurationTest, SplittersAreStoredAsDoubles)
{
    {
        // The end of this block destroys the store, which writes the pending settings before the
        // file is read below.
        TestConfiguration config;
        config.Load();
        config.Save();
    }
    // The framework writes doubles with 15 significant digits.
    EXPECT_EQ (StoredSettings()["BROWSER_SPLITTER_CAB"], "0.300000011920929");
    TestConfiguration config;
    config.Load();
    // Fifteen digits do not carry every bit of a double: 0.300000011920928955 is stored as
    // 0.300000011920929, so the value read back can be off in the last bit. The comparison allows
    // a few such steps, where EXPECT_EQ would demand the same bits.
    EXPECT_DOUBLE_EQ (config.m_browserSplitterCab, (double) 0.3f);
}

TEST_F (GlobalConfigurationTest, EmptyNamWindowTextsLeaveTheFileValues)
{
    // The first three keys belong to texts that Save leaves alone when they are empty.
    // MAIN_WINDOW_STATE is the contrast: it is written even when empty.
    WriteSettings ({ { "TONE3000_WINDOW_STATE", "download" },
                     { "NAM_CAPTURE_WINDOW_STATE", "capture" },
                     { "TONE3000_AUDITION_GUIDANCE", "guidance" },
                     { "MAIN_WINDOW_STATE", "main" } });
    {
        TestConfiguration config;
        config.Load();
        config.m_namDownloadWindowState.clear();
        config.m_namCaptureWindowState.clear();
        config.m_namDownloadGuidance.clear();
        config.m_mainWindowState.clear();
        config.Save();
    }

    auto stored = StoredSettings();
    EXPECT_EQ (stored["TONE3000_WINDOW_STATE"], "download");
    EXPECT_EQ (stored["NAM_CAPTURE_WINDOW_STATE"], "capture");
    EXPECT_EQ (stored["TONE3000_AUDITION_GUIDANCE"], "guidance");
    // The lookup on the next line gives an empty text for an absent key too, so the key's presence
    // needs a check of its own.
    EXPECT_TRUE (stored.containsKey ("MAIN_WINDOW_STATE"));
    EXPECT_EQ (stored["MAIN_WINDOW_STATE"], "");
}

TEST_F (GlobalConfigurationTest, SavedChangesReachTheDiskByTimerOrAtDestruction)
{
    // Held by pointer so that the test can choose the moment of destruction.
    auto config = std::make_unique<TestConfiguration>();
    config->Load();
    config->m_mainWindowState = "by timer";
    config->Save();

    // The message loop has not run, so the delayed write cannot have happened.
    EXPECT_TRUE (config->getUserSettings()->needsToBeSaved());
    EXPECT_FALSE (SettingsFile().exists());

    auto* mm = juce::MessageManager::getInstance();
    // The delayed write needs a running message loop. Waiting stops as soon as the file appears
    // and gives up after 200 rounds of 50 ms, about ten seconds.
    for (int i = 0; i < 200 && ! SettingsFile().exists(); ++i)
        mm->runDispatchLoopUntil (50);
    EXPECT_EQ (StoredSettings()["MAIN_WINDOW_STATE"], "by timer");
    EXPECT_FALSE (config->getUserSettings()->needsToBeSaved());

    config->m_mainWindowState = "at shutdown";
    config->Save();
    // The loop does not run between this Save and the destruction, so only the destructor can have
    // written the new value.
    config.reset();
    EXPECT_EQ (StoredSettings()["MAIN_WINDOW_STATE"], "at shutdown");
}

TEST_F (GlobalConfigurationTest, TemplatesFolderThatCannotBeCreatedIsReported)
{
    // A plain file stands where a folder is wanted, which makes creating a directory at or below
    // it fail. Creating it also makes the parent folders.
    auto blocker = Home().getChildFile ("Documents/Kelvane Audio/a file");
    ASSERT_TRUE (blocker.create());

    // The four cases are a path that is itself a file, one that leads through a file, an empty one
    // and one that is not absolute. Each must give exactly one warning and leave the path as
    // stored.
    const juce::String paths[] = { blocker.getFullPathName(), blocker.getFullPathName() + "/templates/", "", "relative/templates" };
    for (auto& path : paths)
    {
        SCOPED_TRACE (path);
        WriteSettings ({ { "TEMPLATES_DIR", path.toRawUTF8() } });
        TestConfiguration config;
        config.Load();
        // This stops the test if there is no warning, since the next lines index the first one.
        ASSERT_EQ (config.warnings.size(), 1);
        EXPECT_TRUE (config.warnings[0].startsWith ("Preset Templates|Unable to create Templates directory: "));
        EXPECT_TRUE (config.warnings[0].endsWith ("\nPlease correct the Preset Templates path in the Preferences::Workspace."));
        EXPECT_EQ (config.m_templatesFolder, path); // kept for the user to correct
        EXPECT_EQ (config.m_mouseScrolling, 3);      // loading went on
    }
}

TEST_F (GlobalConfigurationTest, ColourFileIsReadAndWrittenBesideTheSettings)
{
    {
        // No file: what was assigned before loading stays.
        TestConfiguration config;
        config.m_colorAssignments.AddName (0, "Early", 2);
        config.Load();
        EXPECT_EQ (config.m_colorAssignments.FindColorIndex (0, "Early"), 2);

        config.m_colorAssignments.AddName (11, "Cab", 4);
        config.Save();
        // The colour file is complete as soon as Save returns; unlike the settings it needs
        // neither the timer nor destruction.
        EXPECT_EQ (FileBytes (ColorFile()), config.m_colorAssignments.Encode());
    }

    TestConfiguration config;
    // An existing file replaces the marks as a whole and is not merged with them, so this name is
    // gone after Load and its index reads as 0.
    config.m_colorAssignments.AddName (0, "Replaced", 9);
    config.Load();
    EXPECT_EQ (config.m_colorAssignments.FindColorIndex (0, "Replaced"), 0);
    EXPECT_EQ (config.m_colorAssignments.FindColorIndex (0, "Early"), 2);
    EXPECT_EQ (config.m_colorAssignments.FindColorIndex (11, "Cab"), 4);
}

TEST_F (GlobalConfigurationTest, UnreadableFilesGiveDefaultsAndAreKeptUntilARealSave)
{
    // The text breaks off after a complete MOUSE_SCROLLING entry of 2. The 3 expected below shows
    // that an unreadable file is dropped entirely, with no use made of the part before the break.
    const char corruptSettings[] = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"MOUSE_SCROLLING\" val=\"2\"/>\n  <VAL";
    const auto corruptColors = tk7test::bytes ({ 1, 0, 1, 0, 0, 0, 9, 9 }); // wrong check byte
    SettingsFolder().createDirectory();
    ASSERT_TRUE (SettingsFile().replaceWithText (corruptSettings));
    ASSERT_TRUE (ColorFile().replaceWithData (corruptColors.data(), corruptColors.size()));
    const auto settingsBytes = FileBytes (SettingsFile());
    const auto colorBytes = FileBytes (ColorFile());
    const auto settingsBackup = SettingsFolder().getChildFile ("TK7-Raze.settings.bak");
    const auto colorBackup = SettingsFolder().getChildFile ("color-assignments_neo.dat.bak");

    {
        TestConfiguration config;
        config.Load();
        EXPECT_EQ (config.m_mouseScrolling, 3);
        EXPECT_TRUE (config.m_colorAssignments.m_lists.isEmpty());
    }
    // Loading and destroying a store without Save must not touch either damaged file, as the user
    // may still want to rescue them.
    EXPECT_EQ (FileBytes (SettingsFile()), settingsBytes);
    EXPECT_EQ (FileBytes (ColorFile()), colorBytes);

    {
        // Saving with no colour marks to write leaves the damaged colour file alone.
        TestConfiguration config;
        config.Load();
        // Gives the save a real settings change, so the settings file is replaced and its backup
        // made while the colour file stays as it was.
        config.m_knobTracking = 2;
        config.Save();
        EXPECT_EQ (FileBytes (ColorFile()), colorBytes);
        EXPECT_FALSE (colorBackup.exists());

        // A mark to write moves the damaged file aside first.
        config.m_colorAssignments.AddName (0, "Lead", 3);
        config.Save();
        EXPECT_EQ (FileBytes (colorBackup), colorBytes);
        EXPECT_EQ (FileBytes (ColorFile()), config.m_colorAssignments.Encode());
    }

    // Checked only after the block, because the settings are still pending until the store is
    // destroyed.
    EXPECT_EQ (FileBytes (settingsBackup), settingsBytes);
    TestConfiguration config;
    config.Load();
    EXPECT_EQ (config.m_knobTracking, 2);
    EXPECT_EQ (config.m_colorAssignments.FindColorIndex (0, "Lead"), 3);
}

TEST_F (GlobalConfigurationTest, NothingIsSavedBeforeLoading)
{
    WriteSettings ({ { "MOUSE_SCROLLING", "2" } });
    const auto colors = tk7test::bytes ({ 1, 0, 0, 0, 0, 0, 1 });
    ASSERT_TRUE (ColorFile().replaceWithData (colors.data(), colors.size()));
    const auto settingsBytes = FileBytes (SettingsFile());
    {
        // A start-up that stopped before the settings were loaded still shuts down.
        TestConfiguration config;
        // The mark gives Save something to write to the colour file, so an unchanged file proves
        // that the save was refused and not merely empty.
        config.m_colorAssignments.AddName (0, "Lead", 3);
        config.Save();
    }
    EXPECT_EQ (FileBytes (SettingsFile()), settingsBytes);
    EXPECT_EQ (FileBytes (ColorFile()), juce::MemoryBlock (colors.data(), colors.size()));
}

namespace
{
/** A device family's store: its own keys, read before and written before the base's. */
class FamilyConfiguration : public TestConfiguration
{
public:
    FamilyConfiguration()
    {
        // The keys refer to the members of this object: ReadKeys stores into them and WriteKeys
        // reads from them. The integer key takes its default and its lowest and highest value, and
        // std::nullopt leaves the member as it is when the key is absent.
        m_familyKeys = { ClampedIntKey ("GLOBAL_REFRESH_RATE", m_refreshRate, 1, 1, 3),
                         BoolKey ("PRESET_PICKER_SORT", m_pickerSort, std::nullopt),
                         TextKey ("PRESET_MRU", m_recentPresets) };
    }

    void Load() override
    {
        if (auto* properties = getUserSettings())
            ReadKeys (*properties, m_familyKeys);
        GlobalConfiguration::Load();
    }

    void Save() override
    {
        // The base's own refusal to save before loading does not cover these keys, which are
        // written to the properties here, so the check has to be repeated.
        if (auto* properties = getUserSettings(); properties != nullptr && HasLoaded())
            WriteKeys (*properties, m_familyKeys);
        GlobalConfiguration::Save();
    }

    int m_refreshRate = 1;
    bool m_pickerSort = true;
    juce::String m_recentPresets;

private:
    SettingKeys m_familyKeys;
};
} // namespace

TEST_F (GlobalConfigurationTest, DerivedStoresAddTheirOwnKeys)
{
    struct Case
    {
        const char* stored;
        int expected;
    };
    // Family integers are moved to the nearest bound: 7 becomes 3 and 0 becomes 1. The base's
    // MOUSE_SCROLLING differs, as its out-of-range 4 becomes 1.
    for (auto c : { Case { "7", 3 }, Case { "0", 1 }, Case { "2", 2 } })
    {
        WriteSettings ({ { "GLOBAL_REFRESH_RATE", c.stored }, { "MOUSE_SCROLLING", "2" } });
        FamilyConfiguration config;
        config.Load();
        EXPECT_EQ (config.m_refreshRate, c.expected) << c.stored;
        EXPECT_TRUE (config.m_pickerSort); // absent: keeps its current value
        EXPECT_EQ (config.m_mouseScrolling, 2);
    }

    {
        FamilyConfiguration config;
        config.Load();
        config.m_pickerSort = false;
        config.m_recentPresets = "12,4";
        config.Save();
    }
    FamilyConfiguration config;
    config.Load();
    EXPECT_FALSE (config.m_pickerSort);
    EXPECT_EQ (config.m_recentPresets, "12,4");
    // The base's keys reach the file as well, which shows that the overriding Save passes on to
    // it.
    EXPECT_EQ (StoredSettings()["EDITOR_VERSION"], "67346");
}
