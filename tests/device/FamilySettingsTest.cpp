/*
 * Checks how the configuration loads, corrects and saves its settings. Tests of single keys put a
 * raw value in the properties store, call Load and compare the resulting field, including for
 * absent and out-of-range values. The round trip saves from one configuration object and loads
 * into a second, so the values have to pass through the settings file. Colour assignments are
 * tested apart because they live in a file of their own beside the settings.
 */
#include "device/OstraGlobalConfiguration.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A fresh store whose user settings start out empty. */
struct Store
{
    // Configuration objects share one settings file, so values left by an earlier test would
    // otherwise be loaded here. Only the stored keys are cleared; the fields keep what the
    // constructor gave them.
    Store()
    {
        config.getUserSettings()->clear();
    }

    juce::PropertiesFile& settings() { return *config.getUserSettings(); }

    TK7GlobalConfiguration config;
};

/** Turns every family switch away from its default. */
void flipSwitches (OstraGlobalConfiguration& c)
{
    // Switches that default to off are turned on here and in the last line, those that default to
    // on are turned off in between. A new switch has to be added both here and in switchesFlipped,
    // or the tests pass without looking at it.
    c.m_exportStripGlobals = c.m_snapshotStripGlobals = c.m_promptEdited = c.m_defaultAmpIdeal = true;
    c.m_defaultAllBanks = c.m_promptPbLayoutChange = c.m_promptManagerSave = c.m_refreshScratchpads = false;
    c.m_readPresetsAtStartup = c.m_readCabsAtStartup = true;
}

/** Whether every family switch is away from its default (or, with false, at it). */
bool switchesFlipped (const OstraGlobalConfiguration& c, bool flipped)
{
    // The on and off tests are not opposites: if only some switches have moved, both are false,
    // and the function returns false whichever state was asked for.
    const bool on = c.m_exportStripGlobals && c.m_snapshotStripGlobals && c.m_promptEdited && c.m_defaultAmpIdeal
                    && c.m_readPresetsAtStartup && c.m_readCabsAtStartup;
    const bool off = ! (c.m_exportStripGlobals || c.m_snapshotStripGlobals || c.m_promptEdited || c.m_defaultAmpIdeal
                        || c.m_readPresetsAtStartup || c.m_readCabsAtStartup);
    const bool defaultsOn = c.m_defaultAllBanks && c.m_promptPbLayoutChange && c.m_promptManagerSave && c.m_refreshScratchpads;
    const bool defaultsOff = ! (c.m_defaultAllBanks || c.m_promptPbLayoutChange || c.m_promptManagerSave
                                || c.m_refreshScratchpads);
    return flipped ? on && defaultsOff : off && defaultsOn;
}

std::vector<int32_t> timings (const OstraGlobalConfiguration& c)
{
    return { c.m_timings.begin(), c.m_timings.end() };
}
} // namespace

// A rate outside 1 to 3 goes to the nearest end, so 7 loads as 3 and -2 as 1. The first two
// timings stay at 750 and 500, and the others are the rate 1 values times the rate: at rate 3, 33
// becomes 99 and 600 becomes 1800.
TEST (FamilySettings, RefreshRateIsClampedAndSetsTheTimingBlock)
{
    struct Case { juce::var stored; int rate; std::vector<int32_t> timing; };
    const std::vector<int32_t> rate1 { 750, 500, 100, 33, 33, 600, 100, 500 };
    const std::vector<int32_t> rate2 { 750, 500, 200, 66, 66, 1200, 200, 1000 };
    const std::vector<int32_t> rate3 { 750, 500, 300, 99, 99, 1800, 300, 1500 };
    const Case cases[] = {
        { juce::var(), 1, rate1 },
        { 1, 1, rate1 },
        { 2, 2, rate2 },
        { 3, 3, rate3 },
        { 7, 3, rate3 },
        { 0, 1, rate1 },
        { -2, 1, rate1 },
    };
    for (const auto& c : cases)
    {
        Store s;
        // A void value stands for a key that is not stored at all, which is a different case from
        // a stored 0.
        if (! c.stored.isVoid())
            s.settings().setValue ("GLOBAL_REFRESH_RATE", c.stored);
        s.config.Load();
        EXPECT_EQ (s.config.m_refreshRate, c.rate) << c.stored.toString();
        EXPECT_EQ (timings (s.config), c.timing) << c.stored.toString();
    }

    // Without any Load, the constructor alone must already provide the timings of rate 1.
    TK7GlobalConfiguration fresh;
    EXPECT_EQ (timings (fresh), rate1);
}

// Unlike the refresh rate, a bad contrast is not moved to the nearest end: 0 and -1 become 3, not
// 1.
TEST (FamilySettings, KnobContrastOutsideOneToThreeBecomesThree)
{
    struct Case { int stored; int loaded; };
    for (auto c : { Case { 0, 3 }, Case { 4, 3 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { -1, 3 } })
    {
        Store s;
        s.settings().setValue ("KNOB_CONTRAST", c.stored);
        s.config.Load();
        EXPECT_EQ (s.config.m_knobContrast, c.loaded) << c.stored;
    }
}

// A negative limit does not mean "no limit"; -1 is raised to 100 just as 5 is. An absent key gives
// 8000.
TEST (FamilySettings, TheUpdateCheckLimitIsPulledIntoATenthOfASecondToTenMinutes)
{
    struct Case { juce::var stored; int loaded; };
    for (const auto& c : { Case { juce::var(), 8000 }, Case { 1000, 1000 }, Case { 5, 100 }, Case { -1, 100 },
                           Case { 3600000, 600000 } })
    {
        Store s;
        if (! c.stored.isVoid())
            s.settings().setValue ("UPDATE_CHECK_TIMEOUT_MS", c.stored);
        s.config.Load();
        EXPECT_EQ (s.config.m_updateCheckTimeoutMs, c.loaded) << c.stored.toString();
    }
}

// Absent keys behave in two ways: some fields go back to a default, others keep the value they had
// before Load. Each field therefore starts with a value that tells the two apart.
TEST (FamilySettings, AbsentKeysLoadTheirDefaults)
{
    Store s;
    auto& c = s.config;
    flipSwitches (c); // so that loading has to put the defaults back
    c.m_recentPresets = "4,";
    c.m_presetPickerSort = true;         // keeps its current value
    c.m_levelingWindowState = "kept";    // keeps its current value
    c.m_metersEnabledSections = 6;       // keeps its current value

    c.Load();

    EXPECT_TRUE (switchesFlipped (c, false));
    EXPECT_EQ (c.m_pbDevice, 0); // a fresh store reads 0, not the constructed 12
    EXPECT_EQ (c.m_recentPresets, "");
    EXPECT_TRUE (c.m_presetPickerSort);
    EXPECT_EQ (c.m_levelingWindowState, "kept");
    EXPECT_EQ (c.m_metersEnabledSections, 6);
    EXPECT_EQ (c.m_knobContrast, 3);
}

TEST (FamilySettings, SaveThenLoadRestoresEveryKey)
{
    Store s;
    auto& c = s.config;
    flipSwitches (c);
    c.m_pbDevice = 5;
    c.m_refreshRate = 2;
    c.m_levelingWindowState = "leveling";
    c.m_metersWindowState = "meters";
    c.m_metersEnabledSections = 7;
    c.m_recentPresets = "12,5,130,";
    c.m_presetPickerSort = c.m_presetPickerPbBanks = true;
    c.m_knobContrast = 2;
    // Set to show that this count lasts only for the session: Save writes no key for it, and the
    // reloaded object starts at 0.
    c.m_pendingSends = 4;
    c.Save();

    auto& stored = s.settings();
    EXPECT_EQ (stored.getValue ("PRESET_MRU"), "12,5,130,");
    EXPECT_EQ (stored.getIntValue ("GLOBAL_REFRESH_RATE"), 2);
    EXPECT_FALSE (stored.containsKey ("PENDING_SENDS"));
    // Save has only filled the properties in memory so far. They must reach the disk before the
    // second object is made, since it reads the file.
    ASSERT_TRUE (stored.saveIfNeeded());

    TK7GlobalConfiguration reloaded;
    reloaded.Load();
    EXPECT_TRUE (switchesFlipped (reloaded, true));
    EXPECT_TRUE (reloaded.m_presetPickerSort && reloaded.m_presetPickerPbBanks);
    EXPECT_EQ (reloaded.m_pbDevice, 5);
    EXPECT_EQ (reloaded.m_refreshRate, 2);
    // Derived from the loaded rate: 100 at rate 1, so 200 at rate 2.
    EXPECT_EQ (reloaded.m_timings[OstraGlobalConfiguration::statusIntakePeriod], 200);
    EXPECT_EQ (reloaded.m_levelingWindowState, "leveling");
    EXPECT_EQ (reloaded.m_metersWindowState, "meters");
    EXPECT_EQ (reloaded.m_metersEnabledSections, 7);
    EXPECT_EQ (reloaded.m_recentPresets, "12,5,130,");
    EXPECT_EQ (reloaded.m_knobContrast, 2);
    EXPECT_EQ (reloaded.m_pendingSends, 0);
}

// The colour assignments live in "color-assignments_neo.dat" beside the
// settings. A player's colours under the earlier name "color-assignments.dat"
// are read while there is no file of the current name; the save writes the
// current one, which is read from then on. The earlier file is left as it was.
TEST (FamilySettings, ColourAssignmentsMoveToTheirCurrentFileName)
{
    Store s;
    const auto folder = s.config.getUserSettings()->getFile().getParentDirectory();
    const auto current = folder.getChildFile ("color-assignments_neo.dat");
    const auto earlier = folder.getChildFile ("color-assignments.dat");
    // A current file left by an earlier run would take precedence and hide the earlier name.
    current.deleteFile();
    ASSERT_TRUE (folder.createDirectory());
    // The current name is reported even while no such file exists.
    EXPECT_EQ (s.config.GetColorAssignmentsFile(), current);

    // The earlier file as an earlier editor left it: names with their colours.
    auto writeEarlier = [&] (std::initializer_list<std::pair<const char*, int>> names) {
        COLOR_ASSIGNMENTS colours;
        for (auto& [name, colour] : names)
            colours.AddName (0, name, colour);
        // The bytes are returned so that the test can later prove the file was left unchanged.
        const auto bytes = colours.Encode();
        EXPECT_TRUE (earlier.replaceWithData (bytes.getData(), bytes.getSize()));
        return bytes;
    };
    const auto earlierBytes = writeEarlier ({ { "Lead", 3 }, { "Crunch", 5 } });

    {
        TK7GlobalConfiguration c;
        c.Load();
        EXPECT_EQ (c.m_colorAssignments.FindColorIndex (0, "Lead"), 3);
        EXPECT_EQ (c.m_colorAssignments.FindColorIndex (0, "Crunch"), 5);
        // A name the earlier file lacks, so finding it later proves that the current file was
        // read.
        c.m_colorAssignments.AddName (0, "Clean", 2);
        c.Save();
    }
    ASSERT_TRUE (current.existsAsFile());
    juce::MemoryBlock left;
    ASSERT_TRUE (earlier.loadFileAsData (left));
    EXPECT_EQ (left, earlierBytes);

    // Read once: the current file holds everything, the earlier one no longer counts.
    writeEarlier ({ { "Other", 1 } });
    TK7GlobalConfiguration c;
    c.Load();
    EXPECT_EQ (c.m_colorAssignments.FindColorIndex (0, "Lead"), 3);
    EXPECT_EQ (c.m_colorAssignments.FindColorIndex (0, "Clean"), 2);
    // Index 0 is the answer for an unknown name. The rewritten earlier file gives "Other" colour
    // 1, so 0 shows it was not read.
    EXPECT_EQ (c.m_colorAssignments.FindColorIndex (0, "Other"), 0);
    // The folder is shared with other tests, whose Load would pick up these colours.
    current.deleteFile();
    earlier.deleteFile();
}
