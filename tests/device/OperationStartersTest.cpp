// The operation starters: each queues the operation the operation table
// names for it, its call's arguments reach the unit, and a second call while
// that operation is still active is dropped.
#include "OperationBench.h"
#include "device/DeviceManagerTestSupport.h"
#include "device/CabBanks.h"
#include "device/OperationTable.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "support/FakeIrNamConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
/** The machine the operation table fills for an operation name (names used
    here are unique in the table). */
const PresetStateMachine* MachineNamed (const OstraDeviceManager& dm, const char* name)
{
    // The table holds pointers to members, so the entry is resolved on the given manager; the
    // first entry with the name wins, and an unknown name gives null.
    for (int i = 0; i < OperationTableSize; ++i)
        if (juce::String (OperationTable[i].name) == name)
            return &(dm.*(OperationTable[i].machine));
    return nullptr;
}

void SetStatus (OstraDeviceManager& dm, int32_t preset, bool edited, const char* name)
{
    dm.statusValid = true;
    dm.status.presetNumber = preset;
    dm.status.presetEdited = edited ? 1 : 0;
    // Clears the tail of a longer earlier name and supplies the terminating zero, which the copy
    // below leaves out. The name must be shorter than the field.
    std::memset (dm.status.presetName, 0, sizeof (dm.status.presetName));
    std::memcpy (dm.status.presetName, name, std::strlen (name));
}

std::vector<uint32_t> WordsOf (const juce::MemoryBlock& block)
{
    // Only whole words are kept: a block of 10 bytes gives 2 words, and its last 2 bytes are
    // dropped.
    std::vector<uint32_t> words (block.getSize() / 4);
    std::memcpy (words.data(), block.getData(), words.size() * 4); // little-endian host
    return words;
}

/** The device manager on a loopback port to the simulated unit, identified,
    with the unit logging every generic request. */
struct StarterBench : OperationBench
{
    StarterBench()
    {
        // Identification is tried only on an open connection. The outcome is kept in a field
        // because a constructor cannot use gtest's fatal assertions; each test asserts it first.
        ready = connected && Identify();
        // Switched on after identification, so the requests made for that are not in the log.
        unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; });
    }

    void ClearLog()
    {
        // Called between a case's setup and its start, so the check sees only what the starter
        // caused.
        unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
    }

    /** The value of every request of one sub-function, in order. */
    std::vector<uint32_t> Values (uint32_t subFunction)
    {
        std::vector<uint32_t> out;
        // The lambda returns the log by value, so the loop walks a copy that later requests do not
        // change.
        for (const auto& q : unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; }))
            if (q.subFunction == subFunction)
                out.push_back (q.value);
        return out;
    }

    /** "effect:parameter=value" of every request of one sub-function, in order. */
    std::vector<std::string> Described (uint32_t subFunction)
    {
        std::vector<std::string> out;
        for (const auto& q : unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; }))
            if (q.subFunction == subFunction)
                out.push_back (std::to_string (q.effect) + ":" + std::to_string (q.parameter) + "=" + std::to_string (q.value));
        // Effect 46, parameter 0 and value 2 give "46:0=2".
        return out;
    }

    void ClearGrid()
    {
        unit.WithState ([] (tk7sim::UnitState& s) { s.grid.fill (0); });
    }

    /** The effect ids of the unit's grid, cell by cell. */
    std::vector<uint32_t> Grid()
    {
        const auto grid = unit.WithState ([] (tk7sim::UnitState& s) { return s.grid; });
        std::vector<uint32_t> ids;
        for (auto w : grid)
            ids.push_back (w & 0xFFFF);
        return ids;
    }

    /** Every preset's content made up, the current one loaded. */
    void Seed()
    {
        unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::SeedPresets (s); });
    }

    std::vector<uint16_t> BlockWords (int id)
    {
        // A block without stored words reads as its synthetic content, so blocks that were never
        // written can be compared as well. find() is used so that the lookup adds no entry.
        return unit.WithState ([id] (tk7sim::UnitState& s) {
            auto it = s.blockData.find (id);
            return it != s.blockData.end() ? it->second : tk7sim::SyntheticBlock (id);
        });
    }

    /** A block copied from the unit into the block clipboard, as Copy Block does. */
    BLOCK_DATA Copy (uint16_t effectId)
    {
        auto& op = dm().opBlockCopy;
        dm().PushOperation (&op);
        // Filled in after the push, because pushing an operation resets its arguments.
        op.effectId = effectId;
        // Expectations rather than fatal assertions, which gtest allows only in functions
        // returning void.
        EXPECT_TRUE (RunToEnd (op));
        EXPECT_EQ (op.result, OPERATION_DONE);
        EXPECT_EQ (dm().blockClipboard.effectId, effectId);
        // Returned by value, so a case can keep this block while a later Copy fills the clipboard
        // with another.
        return dm().blockClipboard;
    }

    /** One channel of a block copied into the channel clipboard, as Copy Channel does. */
    void CopyChannel (uint16_t effectId, uint32_t channel)
    {
        auto& op = dm().opChannelCopy;
        dm().PushOperation (&op);
        op.effectId = effectId;
        op.channel = channel;
        EXPECT_TRUE (RunToEnd (op));
        EXPECT_EQ (op.result, OPERATION_DONE);
    }

    /** Ticks until nothing is queued or running. */
    bool RunQueue (int limitMs = 60000)
    {
        const auto start = juce::Time::getMillisecondCounter();
        while (! dm().operationQueue.isEmpty())
        {
            // The unsigned difference stays right when the millisecond counter wraps: from
            // 0xFFFFFFF0 to 0x10 it gives 32. On a time-out the queue is left as it is.
            if ((int) (juce::Time::getMillisecondCounter() - start) > limitMs)
                return false;
            Tick();
        }
        // One tick beyond the empty queue, for an event that the last step may have left waiting.
        Tick();
        return true;
    }

    bool ready = false;
    BLOCK_DATA given; // a block a case hands its starter
};
} // namespace

// Each starter against the simulated unit: what the unit was sent (or what it
// now holds) is what the call asked for, so a starter that fills an argument
// its operation's steps do not read fails here. A second call while the
// operation is active is dropped: the unit gets the first call only.
TEST (OperationStarters, QueueTheirOperationAndTheUnitGetsTheCallsArguments)
{
    // Made for bank 0, slot 3, but imported below to bank 2, slot 44, so a target that was not
    // rewritten would show.
    const auto preset = PresetStream (0, 3);
    const auto download = PresetStream (1, 5);
    const int userCab = CabIdOf (CabBankUser, 5), scratchCab = CabIdOf (CabBankScratchpad, 3);
    const auto userCabWords = WordsOf (tk7test::MakeIrBlock ("Exported", 0x80, 2048, (uint32_t) userCab));
    const auto irBlock = tk7test::MakeIrBlock ("Room", 0x80, 2048, 7);
    // The number of words one channel takes in blocks 70 and 71, by which the Channel Paste check
    // cuts them up.
    const int delayParams = GetEffectTypeInfo (13)->paramCount;

    // One row per starter. `setup` runs before the log is cleared, `start` is called twice in a
    // row and so must be repeatable, and `check` runs once the queue is empty.
    const struct
    {
        const char* operation;
        std::function<void (StarterBench&)> setup;
        std::function<bool (StarterBench&)> start; // the starter's result; true for those without one
        std::function<void (StarterBench&)> check;
        // False for rows whose `start` returns a fixed true; for those the second call's result
        // says nothing, and only the queue's size shows that it was dropped.
        bool hasResult = false;
    } cases[] = {
        { "Change Preset", nullptr, [] (auto& b) { b.dm().ChangePreset (300, false); return true; },
          [] (auto& b) {
              // A single entry also shows that the repeated call sent nothing.
              EXPECT_EQ (b.Values (39), (std::vector<uint32_t> { 300 }));
              EXPECT_EQ (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.currentPreset; }), 300);
          } },
        { "Revert Preset",
          [] (auto& b) {
              // The unit and the manager's status are both put on preset 42, because the revert
              // takes its number from the status.
              b.unit.WithState ([] (tk7sim::UnitState& s) { s.currentPreset = 42; s.edited = true; });
              SetStatus (b.dm(), 42, true, "Lead");
          },
          [] (auto& b) { b.dm().RevertPreset(); return true; },
          [] (auto& b) {
              EXPECT_EQ (b.Values (39), (std::vector<uint32_t> { 42 })) << "the status's preset loaded again";
              EXPECT_FALSE (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.edited; }));
          } },
        { "Set Preset Name", nullptr, [] (auto& b) { b.dm().SetPresetName ("Clean Sky"); return true; },
          [] (auto& b) { EXPECT_EQ (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.presetNames[0]; }), "Clean Sky"); } },
        { "Save Preset", nullptr, [] (auto& b) { b.dm().SavePreset (17); return true; },
          [] (auto& b) { EXPECT_EQ (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.storedNumbers; }), std::vector<int> { 17 }); } },
        { "Paste Preset", nullptr, [&] (auto& b) { return b.dm().ImportPreset (2, 44, preset); },
          [] (auto& b) {
              // Expected at 2 * 128 + 44 = 300; without retargeting it would be 0 * 128 + 3 = 3.
              EXPECT_EQ (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.writtenPresets; }), std::vector<int> { 2 * 128 + 44 })
                  << "the stream retargeted to bank 2, slot 44";
          }, true },
        { "Set Scene Name", nullptr, [] (auto& b) { b.dm().SetSceneName (3, "Verse"); return true; },
          [] (auto& b) {
              const auto names = b.unit.WithState ([] (tk7sim::UnitState& s) { return s.sceneNames; });
              EXPECT_EQ (names[3], "Verse");
              // The index counts from 0 and the default names from 1, so the untouched neighbour
              // at index 2 is "Scene 3".
              EXPECT_EQ (names[2], "Scene 3") << "no other scene renamed";
          } },
        { "Set Channel", nullptr, [] (auto& b) { b.dm().SetBlockChannel (46, 2, false); return true; },
          [] (auto& b) { EXPECT_EQ (b.Described (22), (std::vector<std::string> { "46:0=2" })); } },
        { "Set Channel in all scenes", nullptr, [] (auto& b) { b.dm().SetBlockChannel (46, 3, true); return true; },
          [] (auto& b) { EXPECT_EQ (b.Described (22), std::vector<std::string> (8, "46:0=3")) << "once in every scene"; } },
        { "Insert Block", [] (auto& b) { b.ClearGrid(); }, [] (auto& b) { return b.dm().InsertBlock (5, 46); },
          [] (auto& b) {
              const auto grid = b.Grid();
              EXPECT_EQ (grid[5], 46u);
              // The grid has 48 cells, so 47 empty ones mean that exactly one block was placed.
              EXPECT_EQ (std::count (grid.begin(), grid.end(), 0u), 47);
          }, true },
        { "Insert Block", [] (auto& b) { b.ClearGrid(); },
          [] (auto& b) { return b.dm().InsertBlocks ({ (50 << 16) | 0x10D, (61 << 16) | 7 }); },
          [] (auto& b) {
              // An entry carries the effect id in its upper half and the cell in its low byte: (50
              // << 16) | 0x10D is effect 50 in cell 0x0D, or 13, and the 0x100 bit has no part in
              // the cell.
              const auto grid = b.Grid();
              EXPECT_EQ (grid[0x0D], 50u) << "the cell is the entry's low byte";
              EXPECT_EQ (grid[7], 61u);
              EXPECT_EQ (std::count (grid.begin(), grid.end(), 0u), 46);
          }, true },
        { "Swap Blocks",
          [] (auto& b) {
              b.ClearGrid();
              // Both cells are occupied so that a move differs from an exchange, which would leave
              // 62 in cell 3.
              b.unit.WithState ([] (tk7sim::UnitState& s) { s.grid[3] = 46; s.grid[9] = 62; });
          },
          [] (auto& b) { b.dm().SwapBlocks (46, 3, 9, true); return true; },
          [] (auto& b) {
              const auto grid = b.Grid();
              EXPECT_EQ (grid[9], 46u);
              EXPECT_EQ (grid[3], 0u) << "mode 1 moves the block rather than exchanging the two";
          } },
        { "Block Paste",
          [] (auto& b) {
              b.Seed();
              // Kept in the bench because the starter receives a pointer to it, which must stay
              // valid for both calls of `start`.
              b.given = b.Copy (70);
              b.Copy (46); // the clipboard holds another block: the given one is pasted
          },
          [] (auto& b) { b.dm().PasteBlock (71, &b.given, true); return true; },
          [] (auto& b) { EXPECT_EQ (b.BlockWords (71), b.BlockWords (70)); } },
        { "Block Paste", [] (auto& b) { b.Seed(); b.Copy (70); },
          [] (auto& b) { b.dm().PasteBlock (71, nullptr, false); return true; },
          [] (auto& b) { EXPECT_EQ (b.BlockWords (71), b.BlockWords (70)) << "the clipboard's block"; } },
        { "Channel Paste", [] (auto& b) { b.Seed(); b.CopyChannel (70, 1); },
          [] (auto& b) { b.dm().PasteChannel (71, 3, nullptr, true); return true; },
          [&] (auto& b) {
              const auto source = b.BlockWords (70), after = b.BlockWords (71);
              // Fatal, because the slices below reach to the end of the fourth channel and would
              // otherwise run past a shorter block.
              ASSERT_GE ((int) source.size(), 4 * delayParams);
              ASSERT_GE ((int) after.size(), 4 * delayParams);
              // Channels lie one after the other: channel k covers the words from k * delayParams
              // up to, but not including, (k + 1) * delayParams, so 1 is B and 3 is D.
              auto slice = [&] (const std::vector<uint16_t>& w, int k) {
                  return std::vector<uint16_t> (w.begin() + k * delayParams, w.begin() + (k + 1) * delayParams);
              };
              EXPECT_EQ (slice (after, 3), slice (source, 1)) << "channel B of 70 onto channel D of 71";
              // Channel A must not match, or a paste that filled the whole block with the source
              // channel would pass.
              EXPECT_NE (slice (after, 0), slice (source, 1));
          } },
        { "Download", nullptr, [&] (auto& b) { return b.dm().QueueSysexDownload (download); },
          [] (auto& b) {
              // A download keeps the place named in its stream, bank 1, slot 5, which is 133;
              // Paste Preset is given its target instead.
              EXPECT_EQ (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.writtenPresets; }), std::vector<int> { 1 * 128 + 5 });
          }, true },
        { "Refresh NAM Models", nullptr, [] (auto& b) { b.dm().identified = true; return b.dm().QueueRefreshNamModels(); },
          [] (auto&) {}, true },
        { "Export User Cab",
          [&] (auto& b) { b.unit.WithState ([&] (tk7sim::UnitState& s) { s.cabData[userCab] = userCabWords; }); },
          [] (auto& b) { return b.dm().ExportUserCab (CabBankUser, 5); },
          [&] (auto& b) {
              tk7test::TempFolder temp;
              const auto file = temp.dir.getChildFile ("U0005.syx");
              // The operation only fetches the cab from the unit; writing it to a file is this
              // separate call, possible once the operation is done.
              ASSERT_EQ (b.dm().WriteExportedUserCab (file), "");
              juce::MemoryBlock written;
              ASSERT_TRUE (file.loadFileAsData (written));
              EXPECT_EQ (WordsOf (tk7test::IrBlockOfCabFile (written)), userCabWords) << "the dump of user slot 5";
          }, true },
        { "Import User Cab", nullptr, [&] (auto& b) { return b.dm().QueueImportUserCab (CabBankScratchpad, 3, irBlock); },
          [&] (auto& b) {
              // The id list shows that the block went to the requested scratchpad slot, and the
              // data below that it arrived unchanged.
              EXPECT_EQ (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.writtenCabs; }), std::vector<int> { scratchCab });
              EXPECT_EQ (b.unit.WithState ([&] (tk7sim::UnitState& s) { return s.cabData[scratchCab]; }), WordsOf (irBlock));
          }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation);
        // A fresh bench for each case, so no clipboard, grid or queue state carries over from the
        // one before.
        StarterBench b;
        ASSERT_TRUE (b.ready);
        // Rows without a setup hold an empty function, and calling that would throw.
        if (c.setup)
            c.setup (b);
        b.ClearLog();
        auto& dm = b.dm();
        // Looked up by name in this bench's own manager, so comparing addresses below proves that
        // the starter picked the machine the table fills for that name.
        const auto* expected = MachineNamed (dm, c.operation);
        ASSERT_NE (expected, nullptr);

        EXPECT_TRUE (c.start (b));
        ASSERT_EQ (dm.operationQueue.size(), 1);
        const auto& queued = *dm.operationQueue[0];
        EXPECT_EQ (&queued, expected);
        EXPECT_TRUE (queued.active);
        EXPECT_EQ (queued.result, OPERATION_RUNNING);

        // While it is active the same call is dropped.
        const bool again = c.start (b);
        EXPECT_TRUE (! c.hasResult || ! again);
        EXPECT_EQ (dm.operationQueue.size(), 1);

        ASSERT_TRUE (b.RunQueue());
        EXPECT_EQ (expected->result, OPERATION_DONE);
        // The message is streamed only when the expectation fails, so front() is not reached with
        // an empty list.
        EXPECT_TRUE (b.bench->dialogs.alerts.empty()) << b.bench->dialogs.alerts.front().message;
        c.check (b);
    }
}

TEST (OperationStarters, CallsThatQueueNothing)
{
    // `result` is a fixed true for starters that return nothing. Inserting an empty list also
    // gives true, as there is nothing to do, while importing or downloading nothing gives false.
    const struct
    {
        const char* what;
        std::function<bool (OstraDeviceManager&)> start; // the starter's own result where it has one
        bool result;
    } cases[] = {
        { "channel of a shunt", [] (auto& dm) { dm.SetBlockChannel (1030, 1, false); return true; }, true },
        { "channel in all scenes of no block", [] (auto& dm) { dm.SetBlockChannel (0, 1, true); return true; }, true },
        { "paste onto a shunt", [] (auto& dm) { dm.PasteBlock (1024, nullptr, false); return true; }, true },
        { "channel paste onto no block", [] (auto& dm) { dm.PasteChannel (0, 1, nullptr, false); return true; }, true },
        { "revert without a status", [] (auto& dm) { dm.RevertPreset(); return true; }, true },
        { "import of nothing", [] (auto& dm) { return dm.ImportPreset (0, 1, {}); }, false },
        { "download of nothing", [] (auto& dm) { return dm.QueueSysexDownload ({}); }, false },
        { "insert of no entries", [] (auto& dm) { return dm.InsertBlocks ({}); }, true },
        { "NAM refresh before identification", [] (auto& dm) { return dm.QueueRefreshNamModels(); }, false },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        EXPECT_EQ (c.start (*f.dm), c.result) << c.what;
        EXPECT_TRUE (f.dm->operationQueue.isEmpty()) << c.what;
        // A refused call must not have raised the counter either, since no operation would later
        // lower it again.
        EXPECT_EQ (f.config.m_pendingSends, 0) << c.what;
    }

    // A second block's channel asked while Set Channel runs is dropped: the unit gets the first only.
    StarterBench b;
    ASSERT_TRUE (b.ready);
    b.ClearLog();
    b.dm().SetBlockChannel (46, 1, false);
    // Uses another block and channel, so arguments overwritten in the running operation would show
    // as "47:0=2".
    b.dm().SetBlockChannel (47, 2, false);
    ASSERT_TRUE (b.RunQueue());
    EXPECT_EQ (b.Described (22), (std::vector<std::string> { "46:0=1" }));
}

TEST (OperationStarters, ChangePresetAsksOnlyAboutAnEditedPresetWhenTheSettingsSaySo)
{
    // The question appears only if `ask`, `edited` and `prompt` are all true. The change is queued
    // when no question was asked or when it was answered with yes.
    const struct
    {
        bool ask, edited, prompt, answer;
        bool asked, queued;
    } cases[] = {
        { true, true, true, false, true, false },  // cancelled
        { true, true, true, true, true, true },
        { true, true, false, false, false, true }, // PROMPT_EDITED off
        { true, false, true, false, false, true },
        { false, true, true, false, false, true },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        SetStatus (*f.dm, 9, c.edited, "Edited");
        f.config.m_promptEdited = c.prompt;
        // Supplied in every case, including those that must not ask; there the question count has
        // to stay 0.
        f.dialogs.answers.push_back (c.answer);

        f.dm->ChangePreset (12, c.ask);
        // Fatal, so that questions[0] below is read only if it exists.
        ASSERT_EQ (f.dialogs.questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ (f.dialogs.questions[0].title, "TK7-Raze");
            EXPECT_EQ (f.dialogs.questions[0].message, "The current preset is edited.\nDo you want to change preset?");
            EXPECT_EQ (f.dialogs.questions[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
        // Nothing is ticked here, so being active means just that the operation was queued.
        EXPECT_EQ (f.dm->opChangePreset.active, c.queued);
    }
}

TEST (OperationStarters, SavePresetNamesTheStoredEntryAfterTheCurrentPreset)
{
    DeviceManagerFixture f;
    TK7EffectManager effects;
    f.dm->effectManager = &effects;
    // The three names sit at indexes 0 to 2, the preset numbers used below.
    for (auto* n : { "A", "B", "C" })
        effects.AddParamValueName (1, 0xFFFF, n);

    f.dm->SavePreset (1); // no valid status: no name to give
    EXPECT_EQ (effects.FindParamDefinition (1, 0xFFFF)->GetValueNames(), juce::StringArray ({ "A", "B", "C" }));

    // No tick runs in this test, so the first save is still active; ending it by hand keeps the
    // second call from being dropped.
    f.dm->opSavePreset.active = false;
    // The current preset is 0 and the save goes to 2, so it is entry 2, "C", that takes the name.
    // The single byte 0xe9 has to come out as the two UTF-8 bytes 0xc3 0xa9.
    SetStatus (*f.dm, 0, true, "Caf\xe9 Crunch"); // Latin-1 é
    f.dm->SavePreset (2);
    juce::StringArray expected ({ "A", "B" });
    expected.add (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Crunch")));
    EXPECT_EQ (effects.FindParamDefinition (1, 0xFFFF)->GetValueNames(), expected);
    // Locals are destroyed in reverse order, so `effects`, declared later, would otherwise go
    // first.
    f.dm.reset(); // before the effect manager it points to
}

TEST (OperationStarters, InsertBlocksStartsWithACleanInsertState)
{
    DeviceManagerFixture f;
    // Leftovers of an earlier insert, which an accepted call has to clear so that they are not
    // taken for its own outcome.
    f.dm->insertErrorStatus = 2;
    f.dm->notInserted.add (46);
    EXPECT_TRUE (f.dm->InsertBlocks ({ (46 << 16) | 1 }));
    EXPECT_EQ (f.dm->insertErrorStatus, 0);
    EXPECT_TRUE (f.dm->notInserted.isEmpty());

    // Stands for an error noted by the insert still in progress; a dropped call that reset it
    // would lose that error.
    f.dm->insertErrorStatus = 3;
    EXPECT_FALSE (f.dm->InsertBlocks ({ (47 << 16) | 2 })); // still active: nothing changes
    EXPECT_EQ (f.dm->insertErrorStatus, 3);
}

TEST (OperationStarters, PollingRestartQueuesInitializationOnceAndReplacesThePoller)
{
    DeviceManagerFixture f;
    f.dm->RestartPollingThread();
    EXPECT_EQ (f.dm->operationQueue.size(), 1);
    EXPECT_TRUE (f.dm->opInitialization.active);
    EXPECT_TRUE (f.dm->initialisationRequested);
    auto* first = f.dm->pollingThread.get();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getThreadName(), "PollingThread");

    // Cleared by hand, so that a second request for initialization would be visible.
    f.dm->initialisationRequested = false;
    f.dm->RestartPollingThread(); // Initialization still queued: only the poller is new
    EXPECT_EQ (f.dm->operationQueue.size(), 1);
    EXPECT_FALSE (f.dm->initialisationRequested);
    // Only checked for being there: a new thread object may be given the address of the deleted
    // one, so comparing it with `first` would prove nothing.
    ASSERT_NE (f.dm->pollingThread.get(), nullptr);
    // The poller is a real thread, so it is stopped before the fixture goes away.
    f.dm->StopThreads();
}
