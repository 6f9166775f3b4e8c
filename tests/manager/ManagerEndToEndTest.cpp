// The manager's jobs over the serial path: what the write jobs put into the
// unit comes back unchanged through the export jobs, the block export is
// read by the block library, and the amp jobs run on old and new firmware.
#include "ManageTestSupport.h"

#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "media/NamSysex.h"
#include "sim/DumpBuilders.h"
#include "support/FamilyPresets.h"
#include "support/InstalledIrNamConversion.h"

#include <algorithm>
#include <limits>

using namespace managetest;

namespace
{
class ManagerEndToEnd : public PtyManageFixture
{
protected:
    /** Runs a job over the given items (location, data, rename, name) and returns their done flags. */
    std::vector<bool> Job (int32_t job, const std::vector<std::tuple<int32_t, juce::MemoryBlock, bool, juce::String>>& items)
    {
        // Make puts a new thread in place, so the timeouts have to be set after it, and whatever
        // the previous job's items hold must be fetched before the next call. The index is the
        // item's place in the list and has nothing to do with its location.
        Make (job);
        thread->m_requestTimeoutMs = 3000;
        thread->m_longRequestTimeoutMs = 10000;
        int index = 0;
        for (auto& [location, data, rename, name] : items)
            thread->AddItem (index++, location, data, rename, name);
        Run();
        return DoneFlags();
    }

    // Takes the index within the last job, not the location, and returns a copy that outlives the
    // thread.
    juce::MemoryBlock Exported (int index) { return thread->GetItem (index)->data; }

    tk7test::InstalledIrNamConversion conversion;
    tk7test::RecordingDialogs dialogs;
};

std::vector<uint8_t> Bytes (const juce::MemoryBlock& b) { return tk7test::BytesOf (b); }
} // namespace

TEST_F (ManagerEndToEnd, PresetsComeBackAsTheyWereWritten)
{
    // The two presets differ in name, in block and in grid position, so an exchange between
    // locations 40 and 41 would show in the byte comparison.
    auto clean = tk7test::FamilyPreset (17, "Clean Sky", 327);
    clean.grid[0] = tk7test::Cell (58);
    auto lead = tk7test::FamilyPreset (17, "Lead Fire", 327);
    lead.grid[4] = tk7test::Cell (62);
    const auto cleanBlock = tk7sim::EncodeSimPreset (clean), leadBlock = tk7sim::EncodeSimPreset (lead);

    // The third item has no data but asks for a rename, so preset 42 is expected to change in name
    // alone. The first two do not ask for one and take the name inside their data.
    EXPECT_EQ (Job (MANAGE_JOB_WRITE_PRESETS, { { 40, tk7test::DumpOf (cleanBlock, 17, 0, 1), false, {} },
                                                { 41, tk7test::DumpOf (leadBlock, 17, 0, 1), false, {} },
                                                { 42, {}, true, "Only Renamed" } }),
               (std::vector<bool> { true, true, true }));
    EXPECT_EQ (Job (MANAGE_JOB_EXPORT_PRESETS, { { 40, {}, false, {} }, { 41, {}, false, {} } }),
               (std::vector<bool> { true, true }));

    for (auto [index, block] : { std::pair { 0, &cleanBlock }, std::pair { 1, &leadBlock } })
    {
        PRESET_DUMP dump;
        const auto data = Exported (index);
        ASSERT_TRUE (ParsePresetDumpStream (data.getData(), data.getSize(), dump));
        EXPECT_EQ (Bytes (dump.data), *block) << index;
        // Both dumps were built with the same trailing arguments, yet they must come back as 40
        // and 41. The place in an exported dump therefore follows the location it was read from,
        // not the dump that was written.
        EXPECT_EQ (dump.bank * 128 + dump.slot, 40 + index);
    }
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.presetNames[40], "Clean Sky");
        EXPECT_EQ (s.presetNames[41], "Lead Fire");
        EXPECT_EQ (s.presetNames[42], "Only Renamed");
    });
}

TEST_F (ManagerEndToEnd, UserCabsComeBackAsTheyWereWritten)
{
    // The names run from 0 to 15, so the cab number 9 used below falls inside the list.
    for (int n = 0; n < 16; ++n)
    {
        effects.AddParamValueName (62, 0xFFF3, "User " + juce::String (n));
        effects.AddCabinetParamValue (0xFFF3, 0);
    }
    auto words = tk7sim::SyntheticCab (CabIdOf (CabBankUser, 9));
    tk7sim::SetCabHeaderName (words, "Boutique 212");
    const juce::MemoryBlock block (words.data(), words.size() * 4);

    EXPECT_EQ (Job (MANAGE_JOB_WRITE_CABS, { { CabIdOf (CabBankUser, 9), block, false, {} } }), std::vector<bool> { true });
    EXPECT_EQ (Job (MANAGE_JOB_EXPORT_CABS, { { CabIdOf (CabBankUser, 9), {}, false, {} } }), std::vector<bool> { true });

    // The export is a plain byte stream, while the parser wants replies that belong to a request.
    // The dump request is built first and the stream is added to it as if the unit had just
    // answered.
    DeviceMessage replies;
    BuildCabDumpRequest (&replies, CabIdOf (CabBankUser, 9), tk7sim::unitModel);
    sim::AddStreamAsReplies (replies, Exported (0));
    CAB_DUMP cab;
    ASSERT_TRUE (ParseCabDumpReplies (&replies, cab));
    EXPECT_EQ (Bytes (cab.data), Bytes (block));
    juce::String name;
    int32_t format = -1;
    ASSERT_TRUE (dm->GetCabName (CabBankUser, 9, name, format));
    EXPECT_EQ (name.trim(), "Boutique 212");
}

TEST_F (ManagerEndToEnd, NamModelsComeBackAsTheyWereWrittenWithTheirNames)
{
    // The name table needs an entry at index 3, the location written below, because the last check
    // reads the new name from there.
    dm->namModels.resize (4);
    auto model = std::make_unique<NAM_MODEL>();
    juce::String ("Plexi Capture").copyToUTF8 (model->metadata.texts[0], 31);
    // A sine gives neighbouring weights different values, so a shifted or dropped packet shows.
    // The memcmp at the end asks for equal bits, not merely close values.
    for (int i = 0; i < NAM_MODEL::largeWeightCount; ++i)
        model->largeWeights[i] = std::sin ((float) i);
    model->valid = 1;
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, 0, 0, tk7sim::unitModel, messages);
    juce::MemoryBlock stream;
    for (auto* m : messages)
        stream.append (m->getData(), m->getSize());

    // The data carries the name "Plexi Capture" while the item asks for "Plexi Renamed". With the
    // rename flag set, the item's name wins, both in the unit and in the manager's table.
    EXPECT_EQ (Job (MANAGE_JOB_WRITE_NAM_MODELS, { { 3, stream, true, "Plexi Renamed" } }), std::vector<bool> { true });
    EXPECT_EQ (Job (MANAGE_JOB_EXPORT_NAM_MODELS, { { 3, {}, false, {} } }), std::vector<bool> { true });

    auto back = std::make_unique<NAM_MODEL>();
    // Bank starts at 9 and slot at 0, neither of which is the expected answer (0 and 3), so the
    // checks pass only if the parser fills both in.
    uint8_t bank = 9;
    uint16_t slot = 0;
    const auto data = Exported (0);
    ASSERT_TRUE (ParseNamSysex (data.getData(), data.getSize(), *back, bank, slot));
    EXPECT_EQ (bank, 0);
    EXPECT_EQ (slot, 3);
    EXPECT_STREQ (back->metadata.texts[0], "Plexi Renamed");
    EXPECT_EQ (std::memcmp (back->largeWeights, model->largeWeights, sizeof (model->largeWeights)), 0);
    EXPECT_STREQ (dm->namModels[3].texts[0], "Plexi Renamed");
}

TEST_F (ManagerEndToEnd, ExportedBlocksAreReadByTheBlockLibrary)
{
    State ([] (tk7sim::UnitState& s) {
        s.presetNames[30] = "Stage";
        // The grid is emptied first so that just two blocks are placed. Four entries are still
        // expected, because the control and performance parts are exported without having a cell
        // in the grid.
        s.grid = {};
        s.grid[0] = 58;
        s.grid[4] = 62;
    });
    EXPECT_EQ (Job (MANAGE_JOB_EXPORT_PRESET_BLOCKS, { { 30, {}, false, {} } }), std::vector<bool> { true });

    // A second library manager loads from the same folders, so its entries come from the written
    // files and not from anything the exporting side holds in memory.
    TK7BlockLibraryManager reader;
    reader.SetConfiguration (&folders);
    reader.LoadLibrary ([] { return false; }, {});
    juce::StringArray names;
    for (int i = 0; i < reader.GetEntryCount(); ++i)
        names.add (reader.GetEntry (i)->name);
    // The order of loading is not part of the check. The names are built from the location padded
    // to four digits, the preset name and the block, so location 30 gives "0030_Stage-".
    names.sort (false);
    EXPECT_EQ (names, (juce::StringArray { "0030_Stage-Amp", "0030_Stage-Cab", "0030_Stage-Control",
                                           "0030_Stage-Performance" }));
    EXPECT_TRUE (dialogs.alerts.empty());
}

TEST_F (ManagerEndToEnd, TheAmpJobsOnOldAndNewFirmware)
{
    struct Case
    {
        uint8_t firmware;
        int32_t job;
        bool done;
        uint32_t param; // a value the job keeps (job 7: on the page it reads)
        bool reset;     // the value takes its default instead
    };
    // Firmware 9 reads the page for firmware below 12 (parameter 15), 12 the general one (10).
    for (auto c : { Case { 9, MANAGE_JOB_UPDATE_AMP_CHANNELS, true, 15, false },
                    Case { 12, MANAGE_JOB_UPDATE_AMP_CHANNELS, true, 10, false },
                    Case { 12, MANAGE_JOB_UPDATE_AMP_CHANNELS, true, 15, true },
                    Case { 9, MANAGE_JOB_SOFT_RESET_AMP_CHANNELS, false, 10, false },
                    Case { 12, MANAGE_JOB_SOFT_RESET_AMP_CHANNELS, true, 10, true } })
    {
        SCOPED_TRACE (testing::Message() << "firmware " << (int) c.firmware << ", job " << c.job << ", parameter " << c.param);
        State ([&] (tk7sim::UnitState& s) {
            s.firmwareMajor = c.firmware;
            // With no stored preset 5, selecting it leaves the live values set below in place, and
            // that is how 0.25 reaches the job. It also means that a preset 5 found afterwards was
            // stored by this case and not by an earlier one.
            s.storedPresets.clear();
            s.parameters[{ 58, 6 }] = 7.0f;
            s.parameters[{ 58, c.param }] = 0.25f;
        });
        DEVICE_INFO identity = UnitIdentity();
        identity.firmwareMajor = c.firmware;
        Make (c.job, identity);
        thread->m_requestTimeoutMs = 3000;
        thread->AddLocation (0, 5);
        Run();
        EXPECT_EQ (DoneFlags(), std::vector<bool> { c.done });
        State ([&] (tk7sim::UnitState& s) {
            ASSERT_EQ (s.storedPresets.count (5), 1u);
            const auto& kept = s.storedPresets[5].parameters;
            const auto value = kept.find ({ 58, c.param });
            // A parameter without an entry stands at its default, so a missing entry is what a
            // reset looks like here.
            EXPECT_EQ (value == kept.end(), c.reset);
            if (! c.reset && value != kept.end())
            {
                EXPECT_FLOAT_EQ (value->second, 0.25f);
            }
        });
    }
}

TEST_F (ManagerEndToEnd, ALinkDroppedAtAnyMessageNeverLeavesAJobDoneWithAnItemNotDone)
{
    struct Sweep
    {
        const char* what;
        int32_t job;
        int presets;
    };
    for (const auto sweep : { Sweep { "writing presets", MANAGE_JOB_WRITE_PRESETS, 2 },
                              Sweep { "exporting presets", MANAGE_JOB_EXPORT_PRESETS, 3 } })
    {
        SCOPED_TRACE (sweep.what);
        constexpr int first = 40;
        auto name = [] (int i) { return "Swept " + std::to_string (i); };
        /** Runs the job with the link cut as its `cutAt`-th message arrives and returns the
            number of messages the unit received. */
        auto run = [&] (int cutAt) {
            // The unit is plugged in again and the transport has opened it anew.
            EXPECT_TRUE (pty->IsOpen() || pty->PlugIn());
            EXPECT_TRUE (tk7sim::Eventually ([this] { return transport->IsInputOpen() && transport->IsOutputOpen(); }, 15000));
            State ([&] (tk7sim::UnitState& s) {
                for (int i = 0; i < sweep.presets; ++i)
                    s.presetNames[(size_t) (first + i)] = "Before";
                // The cut point and the counter are set together, just before the job is made, so
                // message numbers start from the same place in each run and can be compared
                // between runs.
                s.unplugAtMessage = cutAt;
                s.messagesCounted = 0;
            });
            Make (sweep.job);
            thread->m_requestTimeoutMs = 1000;
            for (int i = 0; i < sweep.presets; ++i)
            {
                auto preset = tk7test::FamilyPreset (17, name (i), 327);
                thread->AddItem (i, first + i,
                                 sweep.job == MANAGE_JOB_WRITE_PRESETS
                                     ? tk7test::DumpOf (tk7sim::EncodeSimPreset (preset), 17, 0, 1)
                                     : juce::MemoryBlock(),
                                 false, {});
            }
            Run();
            return State ([] (tk7sim::UnitState& s) {
                // Disarmed once the job is over, so that traffic between two runs cannot pull the
                // cable.
                s.unplugAtMessage = -1;
                return s.messagesCounted;
            });
        };
        // A limit that is never reached gives an undisturbed run, and its message count sets the
        // range of the sweep. It has to succeed first, or the cuts would be measured against a job
        // that fails by itself.
        const int messages = run (std::numeric_limits<int>::max());
        ASSERT_EQ (thread->GetJobResult(), JOB_RESULT_DONE);
        ASSERT_GE (messages, sweep.presets);

        // The sweep includes the last message. There the job may have all it needs or still be
        // waiting for an answer, so no fixed result is expected, only agreement between the result
        // and the flags.
        for (int cut = 1; cut <= messages; ++cut)
        {
            SCOPED_TRACE (testing::Message() << "link cut at message " << cut << " of " << messages);
            run (cut);
            EXPECT_FALSE (pty->IsOpen()); // the cable did come out
            // The transport has seen it go before the unit is plugged in for the next cut.
            EXPECT_TRUE (tk7sim::Eventually ([this] { return ! transport->IsInputOpen(); }, 15000));

            const auto flags = DoneFlags();
            const bool everyItem = std::all_of (flags.begin(), flags.end(), [] (bool d) { return d; });
            // Never done with an item not done; the lost link ends it as failed or stopped.
            EXPECT_EQ (thread->GetJobResult() == JOB_RESULT_DONE, everyItem);
            EXPECT_NE (thread->GetJobResult(), JOB_RESULT_NONE);
            // An item marked done before the link was lost must hold up even if the job failed as
            // a whole: a written preset has its new name in the unit, and an exported one parses
            // and carries its own number, such as 41 for index 1.
            for (int i = 0; i < sweep.presets; ++i)
            {
                if (! flags[(size_t) i])
                    continue;
                if (sweep.job == MANAGE_JOB_WRITE_PRESETS)
                    State ([&] (tk7sim::UnitState& s) { EXPECT_EQ (s.presetNames[(size_t) (first + i)], name (i)) << i; });
                else
                {
                    PRESET_DUMP dump;
                    const auto data = Exported (i);
                    EXPECT_TRUE (ParsePresetDumpStream (data.getData(), data.getSize(), dump)) << i;
                    EXPECT_EQ (dump.bank * 128 + dump.slot, first + i) << i;
                }
            }
        }
    }
}
