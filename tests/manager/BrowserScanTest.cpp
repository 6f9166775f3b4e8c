// The folder scan: what each kind of file becomes in each manager mode, the
// walk's rules (patterns without regard to case, recursion, hidden files,
// link cycles), bad input, and the stop between files.
#include "BrowserTestSupport.h"
#include "link/SysExFileKinds.h"

#include <gtest/gtest.h>

#include <thread>

using namespace browsertest;

namespace
{
// One file and what the scan makes of it. The last two members have defaults, so a row names them
// only when it switches bank files off or scans for another unit.
struct FileCase
{
    const char* what;
    const char* fileName;
    // A function and not the bytes, so that the content is built only when its case runs.
    std::function<juce::MemoryBlock()> content;
    int mode;
    const char* expected; // "kind:name" entries joined by "|"; empty for none
    bool bankFiles = true;
    uint8_t unitModel = kUnitModel;
};

juce::String Joined (const juce::StringArray& a) { return a.joinIntoString ("|"); }
} // namespace

TEST (BrowserScan, EachFileBecomesTheEntriesOfItsMode)
{
    // The number before each name is the entry's kind: 1 is a preset, 2 a standard and 3 a
    // full-length IR from SysEx, 4 and 5 the same two lengths as raw files, 10 a NAM stream. SysEx
    // IRs are divided between the two cab modes by length, but raw files are taken in both: a
    // short one is listed in the full-length mode and a long one in the standard mode. Raw names
    // are trimmed, and a missing name becomes "EMPTY".
    const FileCase cases[] = {
        { "own preset", "a.syx", [] { return PresetDump (17, "Crunch"); }, BrowserModePresets, "1:Crunch" },
        { "flagship preset", "a.syx", [] { return PresetDump (16, "Big Room"); }, BrowserModePresets, "1:Big Room" },
        { "sibling preset", "a.syx", [] { return PresetDump (18, "Sibling"); }, BrowserModePresets, "1:Sibling" },
        { "preset in a cab mode", "a.syx", [] { return PresetDump (17, "Crunch"); }, BrowserModeUserCabs, "" },
        { "bank of presets", "bank.syx",
          [] { return Concat ({ PresetDump (17, "One", 0), PresetDump (17, "Two", 1), PresetDump (17, "Three", 2) }); },
          BrowserModePresets, "1:One|1:Two|1:Three" },
        { "bank of presets without bank files", "bank.syx",
          [] { return Concat ({ PresetDump (17, "One", 0), PresetDump (17, "Two", 1) }); }, BrowserModePresets, "", false },
        { "standard IR", "cab.syx", [] { return CabStream ("Greenback 412"); }, BrowserModeUserCabs, "2:Greenback 412" },
        { "standard IR in the full-length mode", "cab.syx", [] { return CabStream ("Greenback 412"); },
          BrowserModeLongCabs, "" },
        { "full-length IR", "long.syx", [] { return BankedStream ("Hall Long", kLongWords); }, BrowserModeLongCabs,
          "3:Hall Long" },
        { "full-length IR in the standard mode", "long.syx", [] { return BankedStream ("Hall Long", kLongWords); },
          BrowserModeUserCabs, "" },
        // A standard block sent banked (the flagship's newer firmware) is standard by its word count.
        { "banked standard IR", "banked.syx", [] { return BankedStream ("Banked V30", kStandardWords, 16); },
          BrowserModeUserCabs, "2:Banked V30" },
        { "banked standard IR in the full-length mode", "banked.syx",
          [] { return BankedStream ("Banked V30", kStandardWords, 16); }, BrowserModeLongCabs, "" },
        { "IR of a translatable model", "cab.syx", [] { return CabStream ("Old Cab", 3); }, BrowserModeUserCabs,
          "2:Old Cab" },
        { "IR of a foreign model", "cab.syx", [] { return CabStream ("Other", 5); }, BrowserModeUserCabs, "" },
        { "IR bank with an empty slot", "cabs.syx",
          [] { return Concat ({ CabStream ("First", kUnitModel, false, 2048), CabStream ("", kUnitModel, true, 2049) }); },
          BrowserModeUserCabs, "2:First|2:EMPTY" },
        { "raw IR", "plate.ir", [] { return RawIr ("  Plate  "); }, BrowserModeUserCabs, "4:Plate" },
        { "raw IR without a name", "noname.ir", [] { return RawIr (""); }, BrowserModeLongCabs, "4:EMPTY" },
        { "full-length raw IR", "long.ir", [] { return RawIr ("Long Room", 65536); }, BrowserModeUserCabs, "5:Long Room" },
        { "raw IR in the preset mode", "plate.ir", [] { return RawIr ("Plate"); }, BrowserModePresets, "" },
        { "NAM stream", "model.syx", [] { return NamStream (NamFile ("Plexi Crunch")); }, BrowserModeNamModels,
          "10:Plexi Crunch" },
        { "NAM stream in the preset mode", "model.syx", [] { return NamStream (NamFile ("Plexi")); },
          BrowserModePresets, "" },
        { "NAM bank", "nams.syx",
          [] { return Concat ({ NamStream (NamFile ("First"), 0), NamStream (NamFile ("Second"), 1) }); },
          BrowserModeNamModels, "10:First|10:Second" },
        { "junk syx", "junk.syx", [] { static const char junk[] = "\x01\x02\x03 not sysex at all"; return juce::MemoryBlock (junk, sizeof (junk)); },
          BrowserModePresets, "" },
        { "truncated preset", "cut.syx",
          [] {
              // setSize keeps the front half, so the data starts like a preset dump but is
              // incomplete. It must give no entry at all.
              auto d = PresetDump (17, "Cut");
              d.setSize (d.getSize() / 2);
              return d;
          },
          BrowserModePresets, "" },
        { "truncated raw IR", "short.ir", [] { return juce::MemoryBlock ("short", 5); }, BrowserModeUserCabs, "" },
        { "WAV that is not one", "fake.wav", [] { return juce::MemoryBlock ("RIFFnope", 8); }, BrowserModeUserCabs, "" },
        { "other extension", "notes.txt", [] { return PresetDump (17, "Hidden"); }, BrowserModePresets, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tk7test::TempFolder temp;
        const auto file = temp.dir.getChildFile (c.fileName);
        Write (file, c.content());
        Scan scan;
        // The file is named directly, so the patterns of the folder walk play no part. notes.txt
        // still gives nothing, although its content is a complete preset dump.
        scan.Run (c.mode, { file.getFullPathName() }, true, c.bankFiles, BrowserStereoBoth, c.unitModel);
        EXPECT_EQ (Joined (scan.Listing()), juce::String (c.expected));
        // Entries out of a bank all carry the path of the bank file.
        for (auto* e : scan.found)
            EXPECT_EQ (e->path, file.getFullPathName());
    }
}

TEST (BrowserScan, PresetOfAnotherFamilyIsRefusedButTheSiblingsAreTaken)
{
    // Unit 17 takes the dumps of 16 and 18, and unit 16 takes those of 17. Models 20 and 21 belong
    // to neither unit that reads them here.
    struct Case
    {
        int unit, file;
        bool listed;
    } cases[] = { { 17, 16, true }, { 17, 18, true }, { 16, 17, true }, { 17, 20, false }, { 18, 21, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.unit) + " takes " + juce::String (c.file));
        tk7test::TempFolder temp;
        const auto file = temp.dir.getChildFile ("p.syx");
        // For 20 and 21 a dump of model 17 is built first, and its model bytes are changed below.
        Write (file, PresetDump (c.file == 20 || c.file == 21 ? 17 : c.file, "X"));
        if (c.file == 20 || c.file == 21)
        {
            // Another model byte on every message: the dump of a model outside the pairs.
            juce::MemoryBlock d;
            file.loadFileAsData (d);
            auto* p = static_cast<uint8_t*> (d.getData());
            // 0xF0 starts a SysEx message and cannot occur inside one, where data bytes stay below
            // 0x80, so only real message starts are found. Adding 4 to i, rather than taking 4
            // from the size, keeps the write inside the block and cannot wrap around for a tiny
            // one.
            for (size_t i = 0; i + 4 < d.getSize(); ++i)
                if (p[i] == 0xF0)
                    p[i + 4] = (uint8_t) c.file;
            Write (file, d);
            // Still a preset file: only the model test can refuse it.
            ASSERT_EQ (ClassifySysExFile (d.getData(), d.getSize()), (int) SysExFilePreset);
        }
        Scan scan;
        scan.Run (BrowserModePresets, { file.getFullPathName() }, true, true, BrowserStereoBoth, (uint8_t) c.unit);
        EXPECT_EQ (scan.found.size(), c.listed ? 1 : 0);
    }
}

TEST (BrowserScan, StereoWavsFollowTheChoice)
{
    // The choice matters only for two channels, where each side becomes an entry with its own kind
    // and suffix. A mono file is listed once as kind 6 even when the right side is asked for, and
    // three channels give nothing.
    struct Case
    {
        int channels, choice;
        const char* expected;
    } cases[] = {
        { 2, BrowserStereoBoth, "7:Room (L)|8:Room (R)" },
        { 2, BrowserStereoRight, "8:Room (R)" },
        { 2, BrowserStereoLeft, "7:Room (L)" },
        { 1, BrowserStereoRight, "6:Room" },
        { 3, BrowserStereoBoth, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, choice " + juce::String (c.choice));
        tk7test::TempFolder temp;
        const auto file = temp.dir.getChildFile ("Room.wav");
        WriteWav (file, c.channels);
        Scan scan;
        scan.Run (BrowserModeUserCabs, { file.getFullPathName() }, true, true, c.choice);
        EXPECT_EQ (Joined (scan.Listing()), juce::String (c.expected));
        for (auto* e : scan.found)
            EXPECT_EQ (e->data.getSize(), 0u);
    }
}

TEST (BrowserScan, NamFilesHoldTheSerialisedModel)
{
    tk7test::TempFolder temp;
    const auto named = temp.dir.getChildFile ("a.nam"), unnamed = temp.dir.getChildFile ("My Rig.nam"),
               foreign = temp.dir.getChildFile ("other.nam");
    // The spaces around the name must be gone in the listing.
    named.replaceWithText (NamFile ("  Dumble Clean  "));
    // An empty name makes the scan fall back to the file name without its extension, "My Rig".
    unnamed.replaceWithText (NamFile (""));
    foreign.replaceWithText (namtest::NamText ({ { "1.0", namtest::Weights (12146, 2) } },
                                               "{\"name\": \"WaveNet\"}", "\"WaveNet\""));
    Scan scan;
    scan.Run (BrowserModeNamModels, { named.getFullPathName(), unnamed.getFullPathName(), foreign.getFullPathName() });
    // An ASSERT, because found[1] is used below. The WaveNet file leaves no entry and does not
    // stop the scan of the others.
    ASSERT_EQ (Joined (scan.Listing()), "9:Dumble Clean|9:My Rig");
    for (auto* e : scan.found)
    {
        // Entries do not keep the text of the .nam file but the model in its fixed-size binary
        // form, and Deserialise must be able to read it back.
        ASSERT_EQ (e->data.getSize(), NAM_MODEL::serialisedSize);
        auto model = std::make_unique<NAM_MODEL>();
        ASSERT_TRUE (model->Deserialise (e->data.getData(), e->data.getSize()));
        // Text 4 is the gear type, which NamFile sets to "amp" when the test gives none.
        EXPECT_EQ (juce::String (model->metadata.texts[4]), "amp");
    }
    // A model without a name takes the file's name into its own name field.
    auto model = std::make_unique<NAM_MODEL>();
    model->Deserialise (scan.found[1]->data.getData(), scan.found[1]->data.getSize());
    EXPECT_EQ (juce::String (model->metadata.texts[0]), "My Rig");
}

TEST (BrowserScan, FoldersAreWalkedByTheModesPatternsWithoutRegardToCase)
{
    tk7test::TempFolder temp;
    // Each file tests one rule: capitals in the extension match, a hidden file is read, preset.bin
    // holds a good preset but matches no pattern, inner.syx lies two folders down, and cab.syx
    // matches but holds no preset.
    Write (temp.dir.getChildFile ("UPPER.SYX"), PresetDump (17, "Upper"));
    Write (temp.dir.getChildFile (".hidden.syx"), PresetDump (17, "Hidden"));
    Write (temp.dir.getChildFile ("preset.bin"), PresetDump (17, "Wrong Pattern"));
    Write (temp.dir.getChildFile ("sub/deeper/inner.syx"), PresetDump (17, "Inner"));
    Write (temp.dir.getChildFile ("cab.syx"), CabStream ("Cab"));

    struct Case
    {
        bool recursive;
        const char* expected;
    } cases[] = { { true, "Hidden|Inner|Upper" }, { false, "Hidden|Upper" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.recursive ? "recursive" : "flat");
        Scan scan;
        scan.Run (BrowserModePresets, { temp.dir.getFullPathName() }, c.recursive);
        juce::StringArray names;
        for (auto* e : scan.found)
            names.add (e->name);
        // The order in which a folder lists its files is not fixed, so the names are sorted before
        // the comparison.
        names.sort (true);
        EXPECT_EQ (Joined (names), juce::String (c.expected));
    }
    // A file named on its own is read whatever its name says.
    Scan direct;
    // The missing file and the empty path are passed over without ending the scan, so the third
    // path is still read.
    direct.Run (BrowserModePresets, juce::StringArray { temp.dir.getChildFile ("missing.syx").getFullPathName(), juce::String(),
                                                        temp.dir.getChildFile ("UPPER.SYX").getFullPathName() });
    EXPECT_EQ (Joined (direct.Listing()), "1:Upper");
}

TEST (BrowserScan, ALinkCycleEnds)
{
    tk7test::TempFolder temp;
    const auto inner = temp.dir.getChildFile ("a/b");
    Write (inner.getChildFile ("x.syx"), PresetDump (17, "Looped"));
    // The link a/b/back leads to a again, so the same file is also reachable as a/b/back/b/x.syx
    // and so on without end. A walk that followed it freely would not return.
    ASSERT_TRUE (temp.dir.getChildFile ("a").createSymbolicLink (inner.getChildFile ("back"), true));
    Scan scan;
    scan.Run (BrowserModePresets, { temp.dir.getFullPathName() });
    // A range and not an exact number: the test demands that the file is found and the walk ends,
    // not how often the link is followed.
    ASSERT_GE (scan.found.size(), 1);
    EXPECT_LE (scan.found.size(), 3); // each path to the file at most once; the walk returned
}

TEST (BrowserScan, SequenceIdsContinueOverScansAndAStopEndsBetweenFiles)
{
    tk7test::TempFolder temp;
    for (int i = 0; i < 4; ++i)
        Write (temp.dir.getChildFile ("p" + juce::String (i) + ".syx"), PresetDump (17, "P" + std::to_string (i)));
    Scan scan;
    scan.Run (BrowserModePresets, { temp.dir.getFullPathName() });
    ASSERT_EQ (scan.found.size(), 4);
    // Copied before the next run, which replaces the entries in found.
    const int last = scan.found.getLast()->sequenceId;
    scan.Run (BrowserModePresets, { temp.dir.getChildFile ("p0.syx").getFullPathName() });
    ASSERT_EQ (scan.found.size(), 1);
    // The worker keeps counting from one scan to the next, so ids stay distinct when the results
    // of several scans end up in one list.
    EXPECT_EQ (scan.found[0]->sequenceId, last + 1);

    // Stopped after the second file: the run ends with what it found.
    int seen = 0;
    // The stop is asked for just before the third file is read. The count of 2 below means the
    // worker checks for it after this call and before it reads the file.
    scan.worker.m_beforeFile = [&] (const juce::File&) {
        if (++seen == 3)
            scan.worker.signalThreadShouldExit();
    };
    // The worker is driven directly, so its results stay in it and can be counted after it has
    // ended.
    scan.worker.SetMode (BrowserModePresets);
    scan.worker.SetPaths ({ temp.dir.getFullPathName() }, true, true);
    scan.worker.startThread();
    ASSERT_TRUE (scan.worker.waitForThreadToExit (10000));
    // Two of four files, and none of the five entries of the earlier scans: a new run starts with
    // an empty result list.
    EXPECT_EQ (scan.worker.GetResultCount(), 2);
}
