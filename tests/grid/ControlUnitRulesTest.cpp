// The control bar's decisions that need no widget, case by case.
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "device/PresetBundle.h"
#include "grid/ControlUnitRules.h"
#include "link/GenericRequest.h"
#include "skin/OrnUtilities.h"
#include "widgets/CommandIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using A = CONTROL_UNIT_EVENT_ACTION;
namespace E = DeviceEvent;

// The table is grouped by expected action, so giving an event another action means moving its code
// to another group. A code left in two groups fails in one of them. Not every started event
// disables: starting a tempo change, a library query, a device name query or a scene name listing
// maps to nothing.
TEST (ControlUnitRules, EveryDeviceEventHasItsAction)
{
    const std::pair<std::vector<int>, A> table[] = {
        { { E::queryDeviceVersionStarted, E::initializationStarted, E::libraryLoadStarted,
            E::queryAllParamDefinitionsStarted, E::refreshPresetNamesStarted, E::refreshCabinetNamesStarted,
            E::savePresetStarted, E::fileSnapshotStarted, E::fileExportToSysexStarted, E::getPresetDataStarted,
            E::fileExportToTemplatesStarted, E::pastePresetStarted, E::importPresetBundleStarted,
            E::exportPresetBundleStarted, E::changeSceneStarted, E::swapScenesStarted, E::setChannelStarted,
            E::batchSetStarted },
          A::disable },
        { { E::operationAborted, E::libraryLoadDone, E::refreshPresetNamesDone, E::refreshCabinetNamesDone,
            E::getPresetDataDone, E::importPresetBundleDone, E::changeSceneDone, E::setChannelDone, E::batchSetDone },
          A::enable },
        { { E::queryDeviceVersionDone }, A::identified },
        { { E::queryDeviceNameDone }, A::deviceName },
        { { E::initializationDone }, A::initialized },
        { { E::queryAllParamDefinitionsDone }, A::definitionsLoaded },
        { { E::savePresetDone }, A::presetSaved },
        { { E::fileSnapshotDone }, A::snapshotRead },
        { { E::fileExportToSysexDone }, A::exportRead },
        { { E::fileExportToTemplatesDone }, A::templateRead },
        { { E::pastePresetDone, E::swapScenesDone }, A::statusStale },
        { { E::exportPresetBundleDone }, A::bundleRead },
        { { E::none, E::deviceInUse, E::queryDeviceNameStarted, E::libraryQueryStarted, E::libraryQueryDone,
            E::setTempoStarted, E::setTempoDone, E::listPresetSceneNamesStarted, E::listPresetSceneNamesDone,
            200 /* posted by nothing */ },
          A::nothing },
    };
    // The failure message carries the event number, because all codes share this one check.
    for (auto& [codes, action] : table)
        for (int code : codes)
            EXPECT_EQ (GetControlUnitEventAction (code), action) << "event " << code;
}

// Tap returns true when a tap completes a measurement and then writes the tempo, 60000 divided by
// the milliseconds since the starting tap. The limit is exclusive: 1999 ms gives a tempo, 2000 ms
// starts over.
TEST (ControlUnitRules, TapsGiveTempoWithinTwoSeconds)
{
    struct Case
    {
        std::vector<double> taps;
        int expectedSends;
        // Stays 0 when no tap completes a measurement; the case with two equal taps also expects
        // 0, but with one send.
        int lastTempo;
    };
    // A completed pair is used up. In the last case 0 and 480 give 125, then 1000 starts afresh
    // and 1500 gives 120, so four taps make two sends, not three. That case also shows that a
    // first tap at time 0 counts as a tap. In the clamped case 60000 / 0.5 = 120000 is cut to
    // 65535.
    const Case cases[] = {
        { { 1000, 1500 }, 1, 120 },
        { { 1000, 2999 }, 1, 30 },       // 60000 / 1999 = 30.015
        { { 1000, 3000 }, 0, 0 },        // 2000 ms restarts the measurement
        { { 1000, 3000, 3500 }, 1, 120 }, // ... measured from the restarting tap
        { { 1000, 1000 }, 1, 0 },        // no time between the taps
        { { 1000, 1000.5 }, 1, 65535 },  // clamped
        { { 0, 480, 1000, 1500 }, 2, 120 },
    };
    for (auto& c : cases)
    {
        // The object remembers the starting tap, so each case needs a new one or its first tap
        // could complete the previous case's pair.
        TAP_TEMPO tap;
        int sends = 0, tempo = 0, last = 0;
        for (double t : c.taps)
            if (tap.Tap (t, tempo))
            {
                ++sends;
                // Copied only after a successful tap, so the check does not depend on what Tap
                // leaves in tempo when it returns false.
                last = tempo;
            }
        EXPECT_EQ (sends, c.expectedSends) << c.taps.size() << " taps from " << c.taps.front();
        EXPECT_EQ (last, c.lastTempo) << c.taps.size() << " taps from " << c.taps.front();
    }

    // 60000 / 480 = 125 exactly; 60000 / 1600 = 37.5 rounds to even.
    TAP_TEMPO tap;
    int tempo = 0;
    // The result is ignored because a first tap only starts the measurement.
    tap.Tap (0, tempo);
    ASSERT_TRUE (tap.Tap (1600, tempo));
    EXPECT_EQ (tempo, 38);
    // Both bounds are values the clamp may return: 60000 becomes the upper 250 and 3 becomes the
    // lower 24.
    EXPECT_EQ (ClampTempo (60000, 24, 250), 250);
    EXPECT_EQ (ClampTempo (3, 24, 250), 24);
}

TEST (ControlUnitRules, PresetCountsPerModel)
{
    struct Case
    {
        int model, major, minor, reported, count;
    };
    // Models 6 and 7 have firmware-dependent counts, with the major number compared before the
    // minor: 14.9 stays at 512 although its minor is above 4, while 15.4 and 16.0 give 768. Model
    // 16 takes the reported 256 but falls back to 512 when 0 is reported; model 18 keeps 512
    // despite a reported 99. Model 21 gets 0.
    const Case cases[] = {
        { 3, 1, 0, 0, 384 },     { 5, 1, 0, 0, 128 },    { 10, 1, 0, 0, 128 },  { 6, 15, 3, 0, 512 },
        { 6, 15, 4, 0, 768 },    { 7, 16, 0, 0, 768 },   { 7, 14, 9, 0, 512 },  { 8, 1, 0, 0, 512 },
        { 17, 12, 0, 0, 512 },   { 18, 1, 0, 99, 512 },  { 16, 1, 0, 0, 512 },  { 16, 1, 0, 256, 256 },
        { 20, 1, 0, 1024, 1024 }, { 21, 1, 0, 0, 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ (PRESET_COUNT_BY_MODEL (c.model, c.major, c.minor, c.reported), c.count) << "model " << c.model;
}

// The preset is the typed number minus the offset, never below 0: "128" with offset 1 gives 127,
// while "0" with offset 1 stays at 0 instead of becoming -1. Empty text also gives preset 0.
TEST (ControlUnitRules, TypedPresetNumbersLoseTheDisplayOffset)
{
    const std::tuple<const char*, int, int> cases[] = {
        { "001", 1, 0 }, { "0", 1, 0 }, { "1", 0, 1 }, { "128", 1, 127 }, { "", 0, 0 }, { "", 1, 0 }, { "42", 0, 42 },
    };
    for (auto& [text, offset, preset] : cases)
        EXPECT_EQ (PresetFromTypedNumber (text, offset), preset) << "'" << text << "' offset " << offset;
}

TEST (ControlUnitRules, ScenesWrapAtBothEnds)
{
    for (int s = 0; s < 8; ++s)
    {
        // Scenes count from 0 to 7, so stepping forward from 7 gives 0. Adding 7 is stepping back
        // by one modulo 8 without a negative operand: from 0 it gives 7.
        EXPECT_EQ (StepScene (s, true), (s + 1) % 8);
        EXPECT_EQ (StepScene (s, false), (s + 7) % 8);
    }
}

// A reply is accepted above 0 and up to and including 1; anything else yields the fallback passed
// as second argument. Zero is refused, and so is NaN, which fails every ordered comparison and so
// needs its own case.
TEST (ControlUnitRules, ThresholdRepliesOutsideTheUnitIntervalAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {
        { 0.85f, 0.85f }, { 1.0f, 1.0f }, { 0.01f, 0.01f }, { 0.0f, 0.87f }, { -0.5f, 0.87f },
        { 1.01f, 0.87f }, { nan, 0.87f }, { inf, 0.87f }, { -inf, 0.87f },
    };
    for (auto& [reply, expected] : cases)
        EXPECT_EQ (ThresholdFromReply (FloatToGenericValue (reply), 0.87f), expected) << reply;

    EXPECT_EQ (DefaultCpuThreshold (5), 0.80f);
    EXPECT_EQ (DefaultCpuThreshold (6), 0.87f);
    // With the 0x40 bit left in, 0x40 | 5 would be 69 and fall on the 0.87 side of the step
    // between 5 and 6.
    EXPECT_EQ (DefaultCpuThreshold (0x40 | 5), 0.80f) << "the beta bit is no version";
    EXPECT_EQ (DefaultCpuThreshold (0x40 | 12), 0.87f);
}

TEST (ControlUnitRules, CpuStatesAroundTheThresholdAndOverload)
{
    // The load is a percentage, while the threshold and the meter level are fractions of 1. In
    // every case exactly one of meter and info is visible.
    struct Case
    {
        float percent;
        float threshold;
        bool overload;
        const char* text;
        bool meter, info, warning, over;
        float level;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Reaching the threshold is enough to warn, as 80.0 against 0.8 shows. Overload takes
    // precedence over the load: the text reads 100% and the overload sign replaces the warning,
    // yet the level still follows the measured 12%. Out-of-range loads keep their number in the
    // text, so 120 prints as 120.0% while the level stops at 1. NaN is shown as 0.
    const Case cases[] = {
        { 79.9f, 0.8f, false, "CPU 79.9%", true, false, false, false, 0.799f },
        { 80.0f, 0.8f, false, "CPU 80.0%", false, true, true, false, 0.8f },
        { 86.9f, 0.87f, false, "CPU 86.9%", true, false, false, false, 0.869f },
        { 12.0f, 0.8f, true, "CPU 100%", false, true, false, true, 0.12f },
        { 120.0f, 0.8f, false, "CPU 120.0%", false, true, true, false, 1.0f },
        { -3.0f, 0.8f, false, "CPU -3.0%", true, false, false, false, 0.0f },
        { nan, 0.8f, false, "CPU 0.0%", true, false, false, false, 0.0f },
    };
    for (auto& c : cases)
    {
        const auto d = GetCpuDisplay (c.percent, c.threshold, c.overload);
        SCOPED_TRACE (c.text);
        EXPECT_EQ (d.text, c.text);
        EXPECT_EQ (d.meterVisible, c.meter);
        EXPECT_EQ (d.infoVisible, c.info);
        EXPECT_EQ (d.warningVisible, c.warning);
        EXPECT_EQ (d.overloadVisible, c.over);
        // Compared with a tolerance because dividing the percentage by 100 in floating point need
        // not hit the written fraction exactly.
        EXPECT_NEAR (d.level, c.level, 1e-5f);
    }
}

TEST (ControlUnitRules, AmpLabels)
{
    // A second argument of -1 means no amp, and then the channel and the name are dropped.
    // Otherwise the channel counts from 0, so 0 prints as A and 3 as D.
    EXPECT_EQ (FormatAmpLabel (1, -1, 2, "Plexi"), "Amp 1: Not Used");
    EXPECT_EQ (FormatAmpLabel (1, 7, 0, "Plexi"), "Amp 1: (A) Plexi");
    EXPECT_EQ (FormatAmpLabel (2, 12, 3, "Class A 30"), "Amp 2: (D) Class A 30");
    EXPECT_EQ (FormatAmpLabel (2, 12, -1, ""), "Amp 2: (A) ") << "an unknown channel reads as the first";
}

TEST (ControlUnitRules, SnapshotNamesAndMenuOrder)
{
    // Surrounding spaces and characters not allowed in file names are removed rather than
    // replaced, so a name can end up empty.
    EXPECT_EQ (LegalPresetFileName ("  My:Preset?  "), "MyPreset");
    EXPECT_EQ (LegalPresetFileName ("   "), "");

    STRING_PAIR_LIST list;
    EXPECT_TRUE (GetSnapshotMenuItems (list).empty());
    list.Add ("newest", "/s/newest.syx");
    list.Add ("middle", "/s/middle.syx");
    list.Add ("oldest", "/s/oldest.syx");
    const auto items = GetSnapshotMenuItems (list);
    ASSERT_EQ (items.size(), 3u);
    // The list runs from newest to oldest and the labels count down, so the newest of three is
    // number 3. The command argument is the list index, not the label number: "2: middle" carries
    // 1 and "1: oldest" carries 2.
    EXPECT_EQ (items[0], std::make_pair (Cmd::loadSnapshot, juce::String ("3: newest")));
    EXPECT_EQ (items[1], std::make_pair (Cmd::WithArgument (Cmd::loadSnapshot, 1), juce::String ("2: middle")));
    EXPECT_EQ (items[2], std::make_pair (Cmd::WithArgument (Cmd::loadSnapshot, 2), juce::String ("1: oldest")));
}

// The extension is recognised in either case and kept as typed. A different extension counts as
// part of the name, so .syx is appended and .txt stays.
TEST (ControlUnitRules, SaveAsKeepsOrAddsTheExtension)
{
    EXPECT_EQ (WithSysexExtension ("/tmp/a/name"), "/tmp/a/name.syx");
    EXPECT_EQ (WithSysexExtension ("/tmp/a/name.SYX"), "/tmp/a/name.SYX");
    EXPECT_EQ (WithSysexExtension ("/tmp/a/name.syx"), "/tmp/a/name.syx");
    EXPECT_EQ (WithSysexExtension ("/tmp/a/name.txt"), "/tmp/a/name.txt.syx");
}

namespace
{
BUNDLE_CAB_ITEM* Cab (PRESET_BUNDLE& b, int id, int channel, int slot, int bank, int number, int kind, bool data,
                      const char* name)
{
    auto* item = b.cabItems.add (new BUNDLE_CAB_ITEM());
    item->cabId = id;
    item->channel = channel;
    item->slotIndex = slot;
    item->bank = bank;
    item->number = number;
    item->muteValue = kind;
    // Only the presence of data matters to these rows, so zeroed bytes will do.
    if (data)
        item->data.setSize (16, true);
    item->name = name;
    return item;
}
} // namespace

TEST (ControlUnitRules, BundleRowsFromTheBundleAndTheGrid)
{
    PRESET_BUNDLE bundle;
    bundle.presetLocation = 41;
    bundle.presetName = "Lead";
    Cab (bundle, 62, 0, 0, 2, 9, 0, true, "My Cab");       // user bank, ticked
    Cab (bundle, 62, 0, 1, -1, 0, 0, true, "Mic blend");   // not stored: Variobox
    Cab (bundle, 62, 1, 0, 0, 3, 1, true, "Factory muted"); // kind 1 starts unticked
    Cab (bundle, 62, 1, 1, 2, 4, 0, false, "Missing");     // no data: locked when the section can show it
    Cab (bundle, 63, 0, 0, 2, 1, 0, true, "Off grid");
    auto* nam = bundle.namItems.add (new BUNDLE_NAM_ITEM());
    nam->namId = 200;
    nam->channel = 1;
    nam->slot = 6;
    nam->name = "Capture";
    nam->data.setSize (8, true);

    // Each row gives a block id, whether it is a NAM block, its channel count and its slots per
    // channel. That yields 2 x 2 items for block 62, one for 63 and two for 200.
    const std::vector<BUNDLE_EXPORT_ROW> layout = { { 62, false, 2, 2, {} }, { 63, false, 1, 1, {} }, {
        200, true, 2, 1, {} }
    };
    // Block 62 has to be found although its cell word carries a further bit above the id. Block 63
    // is absent, so its row stays off even though the bundle holds data for it.
    const juce::Array<int32_t> cells { 0, (int32_t) (0x00010000u | 62u), 200 };

    const auto view = FillBundleExportView (layout, &bundle, cells, false, true, 1);
    ASSERT_EQ (view.rows.size(), 3u);
    // Items run through the slots of one channel before the next channel: A1, A2, B1, B2.
    const auto& cab = view.rows[0].items;
    ASSERT_EQ (cab.size(), 4u);
    // Cab numbers are stored from 0 and shown from 1, so 9 reads 0010. Bank 2 prints as U, bank 0
    // as F1, and bank -1 as Variobox without a number.
    EXPECT_EQ (cab[0].text, "A1: U:0010: My Cab");
    EXPECT_TRUE (cab[0].ticked && cab[0].enabled && ! cab[0].locked);
    EXPECT_EQ (cab[1].text, "A2: Variobox: Mic blend");
    EXPECT_TRUE (cab[1].ticked);
    EXPECT_EQ (cab[2].text, "B1: F1:0004: Factory muted");
    EXPECT_TRUE (cab[2].enabled && ! cab[2].ticked);
    EXPECT_EQ (cab[3].text, "B2: U:0005: Missing");
    EXPECT_TRUE (cab[3].locked && ! cab[3].enabled && ! cab[3].ticked);

    const auto& offGrid = view.rows[1].items;
    ASSERT_EQ (offGrid.size(), 1u);
    EXPECT_EQ (offGrid[0].text, "A1: ");
    EXPECT_FALSE (offGrid[0].ticked || offGrid[0].enabled || offGrid[0].locked);

    const auto& nams = view.rows[2].items;
    ASSERT_EQ (nams.size(), 2u);
    EXPECT_EQ (nams[0].text, "A: ");
    EXPECT_FALSE (nams[0].enabled);
    // The stored slot 6 is shown as 007, and channel 1 as B. Channel A has no capture in the
    // bundle, so its item keeps just the prefix.
    EXPECT_EQ (nams[1].text, "B: 007: Capture");
    EXPECT_TRUE (nams[1].ticked && nams[1].enabled);

    EXPECT_EQ (view.usedCabCount, 2);
    EXPECT_EQ (view.presetLabel, "0042 - Lead");
    EXPECT_EQ (view.cabsLabel, "(This preset uses 2 Cabs, detailed below)");

    // With channel labels the prefixes go; without a locked label nothing is locked;
    // without a bundle every button is off.
    const auto plain = FillBundleExportView (layout, &bundle, cells, true, false, 0);
    // The last argument shifts the preset number alone: with 0 the preset reads 0041 instead of
    // 0042, while the cab still reads 0010.
    EXPECT_EQ (plain.rows[0].items[0].text, "U:0010: My Cab");
    EXPECT_FALSE (plain.rows[0].items[3].locked);
    EXPECT_EQ (plain.presetLabel, "0041 - Lead");

    const auto empty = FillBundleExportView (layout, nullptr, cells, false, true, 0);
    for (auto& row : empty.rows)
        for (auto& item : row.items)
            EXPECT_FALSE (item.ticked || item.enabled || item.locked);
    EXPECT_EQ (empty.presetLabel, "0000 - ");
}

// The NAM section needs both a device that supports it and a skin that contains it. If either is
// missing, or there is no skin root at all, the plain section is chosen.
TEST (ControlUnitRules, BundleSectionFollowsNamSupportAndTheSkin)
{
    auto root = juce::parseXML ("<SKIN><PresetCabBundleExport/><PresetCabBundleExportNAM/></SKIN>");
    auto old = juce::parseXML ("<SKIN><PresetCabBundleExport/></SKIN>");
    EXPECT_EQ (ChooseBundleExportSection (true, root.get()), "PresetCabBundleExportNAM");
    EXPECT_EQ (ChooseBundleExportSection (false, root.get()), "PresetCabBundleExport");
    EXPECT_EQ (ChooseBundleExportSection (true, old.get()), "PresetCabBundleExport");
    EXPECT_EQ (ChooseBundleExportSection (true, nullptr), "PresetCabBundleExport");
}
