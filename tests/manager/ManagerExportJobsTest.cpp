// The manager's export jobs: presets, cabs and NAM models read into the items
// as the unit sends them, and preset blocks saved into the block library.
#include "ManageTestSupport.h"

#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "media/NamSysex.h"
#include "support/InstalledIrNamConversion.h"

#include <regex>

using namespace managetest;

namespace
{
// Fixture for the export jobs. A test first sets up the simulated unit's state, then makes a
// thread for one job, adds list locations and runs it. The outcome is judged from up to three
// sides: the messages the unit received, the done flags and data of the items, and the block files
// found on disk. Run blocks until the job is over; tests that must act in the middle of a job call
// Start and Ends themselves.
class ManageExport : public ManageFixture
{
protected:
    /** The payload bytes 6 onwards of every message of a function the unit received. */
    std::vector<std::vector<uint8_t>> Received (uint8_t function)
    {
        std::vector<std::vector<uint8_t>> out;
        // The length is tested before byte 5 is read, so a short message cannot be read past its
        // end. Six bytes come off the front and two off the back: a message of 11 bytes gives 3
        // payload bytes, and one of 8 or fewer would give none and is skipped.
        for (auto& m : unit.ReceivedMessages())
            if (m.size() > 8 && m[5] == function)
                out.emplace_back (m.begin() + 6, m.end() - 2);
        return out;
    }

    /** Every block file below the test's folder, relative to the library. */
    juce::StringArray BlockFiles()
    {
        juce::StringArray out;
        // The search starts at the test's folder, not at the library, so that a block written
        // beside the library is found too and fails the check below.
        for (auto& f : temp.dir.findChildFiles (juce::File::findFiles, true, "*.blk"))
        {
            EXPECT_TRUE (f.isAChildOf (folders.library)) << f.getFullPathName();
            out.add (f.getRelativePathFrom (folders.library));
        }
        // Directory order is not fixed, so the list is sorted (case-sensitively) to let tests
        // compare whole lists and index into them.
        out.sort (false);
        return out;
    }

    /** The block files with their run folder taken off. */
    juce::StringArray PresetFiles()
    {
        juce::StringArray out;
        // The run folder is named by the time of the run and differs between runs, so it cannot be
        // part of an expected list. Everything up to the first slash goes:
        // "run/0012_Lead/0012_Lead-Amp.blk" becomes "0012_Lead/0012_Lead-Amp.blk". A file lying
        // directly in the library has no slash and would show as an empty string.
        for (auto& f : BlockFiles())
            out.add (f.fromFirstOccurrenceOf ("/", false, false));
        return out;
    }

    // Names are kept per preset, but the state has one grid, which each call replaces. Tests that
    // set several presets therefore give them the same grid.
    void SetPreset (int preset, const std::string& name, std::array<uint32_t, 48> grid)
    {
        State ([&] (tk7sim::UnitState& s) {
            s.presetNames[(size_t) preset] = name;
            s.grid = grid;
        });
    }

    tk7test::RecordingDialogs dialogs;
};
} // namespace

//==============================================================================
TEST_F (ManageExport, PresetsAreReadAsTheUnitSendsThem)
{
    Make (MANAGE_JOB_EXPORT_PRESETS);
    thread->AddLocation (0, 300);
    thread->AddLocation (1, 7);
    thread->AddLocation (2, 8);
    thread->AddLocation (3, -4);
    Run();

    const auto requests = Received (0x03);
    ASSERT_EQ (requests.size(), 4u);
    // The preset number goes out as two 7-bit halves, the high one first: 300 = 2 * 128 + 44. Cab
    // numbers travel the other way round, low half first.
    EXPECT_EQ (requests[0], (std::vector<uint8_t> { 2, 44, 1 }));
    EXPECT_EQ (requests[1], (std::vector<uint8_t> { 0, 7, 1 }));
    EXPECT_EQ (requests[3], (std::vector<uint8_t> { 0, 0, 1 })); // a negative location asks for preset 0
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, true, true, true }));

    PRESET_DUMP dump;
    const auto* item = thread->GetItem (0);
    ASSERT_NE (item, nullptr);
    // The item must hold a complete dump stream that the link's own parser accepts, not just some
    // bytes.
    ASSERT_TRUE (ParsePresetDumpStream (item->data.getData(), item->data.getSize(), dump));
    double fraction = 0;
    juce::String text;
    thread->GetProgress (fraction, text);
    // The text gives the location as it was added, -4, although preset 0 was requested for it. The
    // fraction is the index of the item being worked on over the item count, so after the fourth
    // of four items it stays at 3/4 and does not reach 1.
    EXPECT_EQ (text, "Exporting preset -4");
    EXPECT_DOUBLE_EQ (fraction, 3.0 / 4.0);
}

TEST_F (ManageExport, ABrokenOrMissingDumpLeavesItsItemNotDone)
{
    struct Case
    {
        const char* what;
        std::function<void (tk7sim::UnitState&)> fault;
        int32_t job, location;
    };
    // Each fault is a count of one: it spoils the first matching answer and is then used up, so
    // the second item of the same run succeeds. A fault that its case did not use up would leak
    // into the next case, because the same unit serves them all.
    const Case cases[] = {
        { "preset dump with a bad checksum", [] (auto& s) { s.badDumpChecksums = 1; }, MANAGE_JOB_EXPORT_PRESETS, 3 },
        { "preset dump not answered", [] (auto& s) { s.unanswered[0x03] = 1; }, MANAGE_JOB_EXPORT_PRESETS, 3 },
        { "cab dump cut after its header", [] (auto& s) { s.truncatedCabDumps = 1; }, MANAGE_JOB_EXPORT_CABS, 2050 },
        { "cab dump with a bad checksum", [] (auto& s) { s.badDumpChecksums = 1; }, MANAGE_JOB_EXPORT_CABS, 2050 },
        { "NAM read not answered", [] (auto& s) { s.unanswered[0x1C] = 1; }, MANAGE_JOB_EXPORT_NAM_MODELS, 3 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        State ([&] (tk7sim::UnitState& s) { c.fault (s); });
        Make (c.job);
        thread->AddLocation (0, c.location);
        // Both items ask for the same location, which leaves the fault as the only difference
        // between them.
        thread->AddLocation (1, c.location);
        Run();
        EXPECT_EQ (DoneFlags(), (std::vector<bool> { false, true }));
        EXPECT_TRUE (thread->GetItem (0)->data.isEmpty());
        EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_FAILED); // the last item done does not make the job done
    }
}

TEST_F (ManageExport, EachPresetIsAskedForOnceInOrderAndNothingMoreAfterAStopOrWhilePaused)
{
    // Preset 1000 is not on the unit, which leaves its request unanswered. The
    // next preset's request waits behind it in the transport's queue: each
    // preset is asked for once and in order, and a stop or a pause while the
    // unit is silent takes the queued one back.
    size_t seen = 0;
    // The received messages of all three runs are read each time, and `seen` is the number that
    // belongs to earlier runs. It is captured by reference, so it has to be updated before the
    // next start() for this to return the new run's presets alone. The number is put together from
    // its halves: 1000 arrives as 7 and 104, and 7 * 128 + 104 = 1000.
    const auto asked = [&] {
        std::vector<int> presets;
        for (auto& r : Received (0x03))
            presets.push_back (r[0] * 128 + r[1]);
        presets.erase (presets.begin(), presets.begin() + (long) seen);
        return presets;
    };
    // Starts the job without waiting for its end, so that the test can stop or pause it midway.
    // The current item count serves as the list index, which appends each location in turn.
    const auto start = [this] {
        Make (MANAGE_JOB_EXPORT_PRESETS);
        for (int32_t location : { 3, 1000, 5 })
            thread->AddLocation (thread->GetItemCount(), location);
        ASSERT_TRUE (thread->Start());
    };

    start();
    ASSERT_TRUE (Ends (*thread, 60000));
    EXPECT_EQ (asked(), (std::vector<int> { 3, 1000, 5 }));
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, false, true }));

    seen = Received (0x03).size();
    start();
    // Two requests mean that preset 3 and the silent preset 1000 have been asked for while preset
    // 5 is still held back. That is the moment in which a stop has a queued request to withdraw.
    ASSERT_TRUE (tk7sim::Eventually ([&] { return asked().size() == 2; }));
    thread->Stop();
    ASSERT_TRUE (Ends (*thread, 5000));
    EXPECT_EQ (asked(), (std::vector<int> { 3, 1000 }));
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, false, false }));
    PRESET_DUMP dump;
    // Stopping must not cost what was already read: the first item still holds a dump that parses
    // and names slot 3.
    const auto* first = thread->GetItem (0);
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (ParsePresetDumpStream (first->data.getData(), first->data.getSize(), dump));
    EXPECT_EQ (dump.slot, 3);

    // A pause while the unit is silent: nothing more is asked for until the
    // job resumes, and then the next preset is.
    seen = Received (0x03).size();
    start();
    ASSERT_TRUE (tk7sim::Eventually ([&] { return asked().size() == 2; }));
    thread->SetPaused (true);
    // The requests are compared only after the transport has none outstanding. Earlier, the list
    // would also read 3, 1000 while the request for preset 5 was still queued and about to be
    // sent.
    ASSERT_TRUE (tk7sim::Eventually ([&] { return transport->GetOutstandingRequestCount() == 0; }));
    EXPECT_EQ (asked(), (std::vector<int> { 3, 1000 }));
    thread->SetPaused (false);
    ASSERT_TRUE (Ends (*thread, 5000));
    // `seen` was not moved at the resume, so this covers the run on both sides of the pause.
    // Preset 1000 appears once: its item is given up, not asked for again.
    EXPECT_EQ (asked(), (std::vector<int> { 3, 1000, 5 }));
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, false, true }));
}

TEST_F (ManageExport, CabsAreAskedForByTheirIds)
{
    Make (MANAGE_JOB_EXPORT_CABS);
    thread->AddLocation (0, CabIdOf (CabBankUser, 7));
    thread->AddLocation (1, CabIdOf (CabBankScratchpad, 7));
    thread->AddLocation (2, CabIdOf (CabBankFactory2, 7));
    Run();

    const auto requests = Received (0x19);
    // Low seven bits first: 2055 = 16 * 128 + 7 arrives as 7, 16, and 3079 = 24 * 128 + 7 as 7,
    // 24.
    auto number = [] (const std::vector<uint8_t>& p) { return p[0] | (p[1] << 7); };
    // The unit's own dump numbers; a factory cab has none and is not asked for.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (number (requests[0]), 2055);
    EXPECT_EQ (number (requests[1]), 3079);
    // The factory cab's item stays not done because no request is made for it, and that one item
    // is enough to turn the result of the whole job to failed.
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, true, false }));
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_FAILED);
    // The scratchpad's cab is the one the unit keeps there.
    State ([&] (tk7sim::UnitState& s) { EXPECT_EQ (s.cabData.count (CabIdOf (CabBankScratchpad, 7)), 1u); });
    double fraction = 0;
    juce::String text;
    thread->GetProgress (fraction, text);
    // The text counts from one and the fraction from zero, so the third cab of three is shown
    // beside 2/3.
    EXPECT_EQ (text, "Exporting cabinet 3 of 3");
    EXPECT_DOUBLE_EQ (fraction, 2.0 / 3.0);
}

TEST_F (ManageExport, NamModelsAreReadByBankAndSlotAndAnEmptySlotIsNamedEmpty)
{
    tk7test::InstalledIrNamConversion conversion;
    Make (MANAGE_JOB_EXPORT_NAM_MODELS);
    // A NAM location packs bank and slot into one number, bank * 1024 + slot, so this is slot 2 of
    // bank 1. The request takes them apart again: the bank in its first byte, then the slot with
    // its low seven bits first.
    thread->AddLocation (0, 1 * 1024 + 2);
    Run();

    const auto requests = Received (0x1C);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0][0], 1);
    EXPECT_EQ (requests[0][1] | (requests[0][2] << 7), 2);
    const auto* item = thread->GetItem (0);
    ASSERT_TRUE (item->done);
    auto model = std::make_unique<NAM_MODEL>();
    uint8_t bank = 0;
    uint16_t slot = 0;
    ASSERT_TRUE (ParseNamSysex (item->data.getData(), item->data.getSize(), *model, bank, slot));
    // An empty slot is not a failure. Its item is done and carries a model that parses,
    // recognisable by its name alone.
    EXPECT_STREQ (model->metadata.texts[0], "<EMPTY>");
    double fraction = 0;
    juce::String text;
    thread->GetProgress (fraction, text);
    EXPECT_EQ (text, "Exporting NAM model 1 of 1");
}

//==============================================================================
TEST_F (ManageExport, PresetBlocksLandInOneFolderPerPresetBelowTheRun)
{
    std::array<uint32_t, 48> grid {};
    // Three cells are filled: effect 58 gives the Amp block, 62 the Cab block and 1024 the Shunt.
    // The 45 cells left at zero give no file. Control and Performance have no cell but are saved
    // for a preset read to its end, which makes five files.
    grid[0] = 58, grid[1] = 62, grid[5] = 1024;
    // The spaces around the name do not reach the file name, and the preset number is padded to
    // four digits: 12 and "  Lead  " give "0012_Lead".
    SetPreset (12, "  Lead  ", grid);
    Make (MANAGE_JOB_EXPORT_PRESET_BLOCKS);
    thread->AddLocation (0, 12);
    // Watching has to begin before the run, or the first progress text, checked at the end, would
    // be missed.
    WatchProgress();
    Run();

    EXPECT_EQ (DoneFlags(), std::vector<bool> { true });
    const auto files = BlockFiles();
    ASSERT_EQ (files.size(), 5);
    const auto run = files[0].upToFirstOccurrenceOf ("/", false, false);
    EXPECT_TRUE (std::regex_match (run.toStdString(), std::regex ("[0-9]{8}-[0-9]{6}"))) << run;
    EXPECT_EQ (PresetFiles(), (juce::StringArray { "0012_Lead/0012_Lead-Amp.blk", "0012_Lead/0012_Lead-Cab.blk",
                                                    "0012_Lead/0012_Lead-Control.blk",
                                                    "0012_Lead/0012_Lead-Performance.blk",
                                                    "0012_Lead/0012_Lead-Shunt.blk" }));

    // The library reads them back: the blocks as read (the files keep their
    // types), the shunt as nothing.
    TK7BlockLibraryManager reader;
    reader.SetConfiguration (&folders);
    reader.LoadLibrary ([] { return false; }, {});
    struct Expected
    {
        const char* name;
        int32_t effectType;
        bool data;
    };
    for (auto e : { Expected { "0012_Lead-Amp", FindEffectIdType (58), true },
                    Expected { "0012_Lead-Control", FindEffectIdType (2), true },
                    Expected { "0012_Lead-Shunt", 0, false } })
    {
        // Looked up by name because the order of the library's entries is not something this test
        // relies on. The pointer stays null if no entry matches, and the assertion after the loop
        // ends the test before it is used.
        const BLOCK_DATA* record = nullptr;
        for (int i = 0; i < reader.GetEntryCount(); ++i)
            if (reader.GetEntry (i)->name == e.name)
                record = reader.GetEntry (i);
        ASSERT_NE (record, nullptr) << e.name;
        EXPECT_EQ (record->effectType, e.effectType) << e.name;
        // Both parts are needed: an entry may have no channel at all, and the shunt must count as
        // having no data either way.
        EXPECT_EQ (! record->channelData.empty() && record->channelData[0].getSize() > 0, e.data) << e.name;
    }

    ASSERT_FALSE (seen_.empty());
    EXPECT_EQ (seen_.front().text, "Exporting Preset Blocks: Initializing...");
    EXPECT_DOUBLE_EQ (seen_.front().fraction, 0.0);
    // The reports of a run with one preset end at 0.5 with the text of its last block; no closing
    // report of 1.0 follows.
    EXPECT_EQ (seen_.back().text, "Exporting Blocks: 0012_Lead: Performance");
    EXPECT_DOUBLE_EQ (seen_.back().fraction, 0.5);
}

TEST_F (ManageExport, PresetNamesFromTheUnitNeverLeaveTheLibraryFolder)
{
    std::array<uint32_t, 48> grid {};
    // Slashes are dropped from a name and dots are kept. The number in front turns what is left
    // into an ordinary folder name: ".." becomes "0022_..", which no longer means the parent
    // folder, and "/" leaves just "0021_". The last name loses its five slashes and keeps eight
    // dots. BlockFiles adds the check that each file lies inside the library.
    const char* names[] = { "../x", "/", "..", "../../../../tmp/evil" };
    Make (MANAGE_JOB_EXPORT_PRESET_BLOCKS);
    for (int i = 0; i < 4; ++i)
    {
        SetPreset (20 + i, names[i], grid);
        thread->AddLocation (i, 20 + i);
    }
    Run();

    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, true, true, true }));
    EXPECT_EQ (PresetFiles(), (juce::StringArray {
                                  "0020_..x/0020_..x-Control.blk", "0020_..x/0020_..x-Performance.blk",
                                  "0021_/0021_-Control.blk", "0021_/0021_-Performance.blk",
                                  "0022_../0022_..-Control.blk", "0022_../0022_..-Performance.blk",
                                  "0023_........tmpevil/0023_........tmpevil-Control.blk",
                                  "0023_........tmpevil/0023_........tmpevil-Performance.blk" }));
}

TEST_F (ManageExport, AStopDuringTheGridHandsOverWhatWasRead)
{
    std::array<uint32_t, 48> grid {};
    grid[0] = 58, grid[1] = 62, grid[2] = 66;
    SetPreset (12, "Lead", grid);
    Make (MANAGE_JOB_EXPORT_PRESET_BLOCKS);
    thread->AddLocation (0, 12);
    thread->AddLocation (1, 13);
    unit.WithState ([this] (tk7sim::UnitState& s) {
        // The stop comes as the unit handles the read of block 62, the second of three. That block
        // is still finished and saved, block 66 is not, and neither are Control and Performance,
        // which come after the grid.
        s.afterGeneric = [this] (const tk7sim::Generic& q) {
            if (q.subFunction == GENERIC_GET_BLOCK_INFO && q.effect == 62)
                thread->Stop();
        };
    });
    Run();

    // A preset cut short counts as done once some of its blocks have been handed over. The second
    // preset was not begun, which the single preset change below confirms.
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, false }));
    EXPECT_EQ (PresetFiles(), (juce::StringArray { "0012_Lead/0012_Lead-Amp.blk", "0012_Lead/0012_Lead-Cab.blk" }));
    EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_PRESET_CHANGE), 1);
}

TEST_F (ManageExport, APresetWhoseStatusFailsGetsNoBlocks)
{
    struct Case
    {
        const char* what;
        std::function<void (tk7sim::UnitState&)> fault;
    };
    const Case cases[] = {
        { "the status does not come", [] (auto& s) { s.silentNext[GENERIC_GET_STATUS] = 1; } },
        { "the status names another sub-function", [] (auto& s) { s.statusReplySubFunction = 45; } },
        { "the preset cannot be selected", [] (auto& s) { s.failNext[GENERIC_PRESET_CHANGE] = 1; } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::array<uint32_t, 48> grid {};
        grid[0] = 58;
        SetPreset (12, "Lead", grid);
        State ([&] (tk7sim::UnitState& s) {
            // Unlike the counted faults, this value stays set after it has been used, so it is put
            // back before each case. It must be done before the case's fault is applied, or it
            // would wipe out the fault of the second case.
            s.statusReplySubFunction = 0;
            c.fault (s);
        });
        Make (MANAGE_JOB_EXPORT_PRESET_BLOCKS);
        thread->AddLocation (0, 12);
        Run();
        EXPECT_EQ (DoneFlags(), std::vector<bool> { false });
        EXPECT_TRUE (BlockFiles().isEmpty());
        // The job gives up on the preset before it sends the first message of this function, so
        // nothing was read that could be saved.
        EXPECT_EQ (unit.ReceivedCount (0x1F), 0);
    }
}

TEST_F (ManageExport, AnEmptyListStillWritesTheLibrarysPendingBlocks)
{
    auto pending = std::make_unique<BLOCK_DATA>();
    pending->effectType = 10;
    pending->effectId = 58;
    pending->name = "Waiting";
    // Without the stamp the file is named by the block's name alone, "Waiting.blk", and it lands
    // in the folder of its kind, not in a run folder.
    pending->stampFileName = false;
    library.AddEntry (std::move (pending));
    Make (MANAGE_JOB_EXPORT_PRESET_BLOCKS);
    Run();
    EXPECT_EQ (BlockFiles(), juce::StringArray { "Amplifier/Waiting.blk" });
    // With no locations there is nothing to ask the unit for; the pending block is written from
    // memory alone.
    EXPECT_TRUE (Requests().empty());
}
