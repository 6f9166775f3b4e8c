// The operation starters: each queues the operation the operation table
// names for it, with the call's arguments, and drops a second call while
// that operation is still active.
#include "device/DeviceManagerTestSupport.h"
#include "device/CabBanks.h"
#include "device/OperationTable.h"
#include "link/SysExFileKinds.h"
#include "model/EffectManager.h"
#include "support/FakeIrNamConversion.h"
#include "support/InstalledIrNamConversion.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** The machine the operation table fills for an operation name (names used
    here are unique in the table). */
const PresetStateMachine* MachineNamed (const OstraDeviceManager& dm, const char* name)
{
    for (int i = 0; i < OperationTableSize; ++i)
        if (juce::String (OperationTable[i].name) == name)
            return &(dm.*(OperationTable[i].machine));
    return nullptr;
}

juce::MemoryBlock Bytes (std::initializer_list<int> list)
{
    juce::MemoryBlock block;
    for (int b : list)
        block.append (&b, 1); // little-endian host: the low byte
    return block;
}

void SetStatus (OstraDeviceManager& dm, int32_t preset, bool edited, const char* name)
{
    dm.statusValid = true;
    dm.status.presetNumber = preset;
    dm.status.presetEdited = edited ? 1 : 0;
    std::memset (dm.status.presetName, 0, sizeof (dm.status.presetName));
    std::memcpy (dm.status.presetName, name, std::strlen (name));
}

int64_t ChannelEntry (uint16_t id, int32_t channel)
{
    return (int64_t) id | ((int64_t) channel << 32);
}
} // namespace

TEST (OperationStarters, QueueTheirOperationWithTheCallsArguments)
{
    BLOCK_DATA given;
    given.effectId = 46;
    given.modified = true;
    const auto preset = Bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x11, 0x77, 0xF7 });
    tk7test::InstalledIrNamConversion conversion;
    const auto irBlock = tk7test::MakeIrBlock ("Room", 0x80);

    const struct
    {
        const char* operation;
        std::function<bool (OstraDeviceManager&)> start; // the starter's result; true for those without one
        std::function<void (const OstraDeviceManager&, const PresetStateMachine&)> check;
        bool hasResult = false;
    } cases[] = {
        { "Change Preset", [] (auto& dm) { dm.ChangePreset (300, false); return true; },
          [] (auto&, auto& m) { EXPECT_EQ (m.intArgument, 300); } },
        { "Revert Preset", [] (auto& dm) { SetStatus (dm, 42, true, "Lead"); dm.RevertPreset(); return true; },
          [] (auto&, auto& m) { EXPECT_EQ (m.intArgument, 42); } },
        { "Set Preset Name", [] (auto& dm) { dm.SetPresetName ("Clean Sky"); return true; },
          [] (auto&, auto& m) { EXPECT_EQ (m.textArgument, "Clean Sky"); } },
        { "Save Preset", [] (auto& dm) { dm.SavePreset (17); return true; },
          [] (auto&, auto& m) { EXPECT_EQ (m.intArgument, 17); } },
        { "Paste Preset", [&] (auto& dm) { return dm.ImportPreset (2, 44, preset); },
          [&] (auto&, auto& m) {
              EXPECT_EQ (m.destinationBank, 2);
              EXPECT_EQ (m.destinationSlot, 44);
              EXPECT_EQ (m.data, preset);
              EXPECT_FALSE (m.progressComplete); // follows the sender
          }, true },
        { "Set Scene Name", [] (auto& dm) { dm.SetSceneName (3, "Verse"); return true; },
          [] (auto&, auto& m) {
              EXPECT_EQ (m.intArgument, 3);
              EXPECT_EQ (m.textArgument, "Verse");
          } },
        { "Set Channel", [] (auto& dm) { dm.SetBlockChannel (46, 2, false); return true; },
          [] (auto&, auto& m) { EXPECT_EQ (m.channelList, juce::Array<int64_t> ({ ChannelEntry (46, 2) })); } },
        { "Set Channel in all scenes", [] (auto& dm) { dm.SetBlockChannel (46, 3, true); return true; },
          [] (auto&, auto& m) {
              EXPECT_EQ (m.jobArgument, 46 | 3 << 16);
              EXPECT_TRUE (m.channelList.isEmpty());
          } },
        { "Insert Block", [] (auto& dm) { return dm.InsertBlock (5, 46); },
          [] (auto&, auto& m) {
              EXPECT_EQ (m.insertList, juce::Array<int32_t> ({ (46 << 16) | 5 }));
              EXPECT_EQ (m.loopLimit, 1);
              EXPECT_EQ (m.cell, 5);
              EXPECT_EQ (m.effectId, 46);
          }, true },
        { "Insert Block",
          [] (auto& dm) { return dm.InsertBlocks ({ (50 << 16) | 0x10D, (61 << 16) | 7 }); },
          [] (auto&, auto& m) {
              EXPECT_EQ (m.insertList.size(), 2);
              EXPECT_EQ (m.loopLimit, 2);
              EXPECT_EQ (m.cell, 0x0D); // the low byte of the first entry
              EXPECT_EQ (m.effectId, 50);
          }, true },
        { "Swap Blocks", [] (auto& dm) { dm.SwapBlocks (46, 3, 9, true); return true; },
          [] (auto&, auto& m) {
              EXPECT_EQ (m.effectId, 46);
              EXPECT_EQ (m.cellList, juce::Array<int32_t> ({ 3, 9 }));
              EXPECT_TRUE (m.flagArgument);
          } },
        { "Block Paste", [&] (auto& dm) { dm.PasteBlock (46, &given, true); return true; },
          [] (auto& dm, auto& m) {
              EXPECT_EQ (m.effectId, 46);
              EXPECT_TRUE (m.pasteFlag);
              EXPECT_EQ (dm.pasteBuffer.effectId, 46);
              EXPECT_TRUE (dm.pasteBuffer.modified);
          } },
        { "Block Paste", [] (auto& dm) { dm.blockClipboard.effectId = 77; dm.PasteBlock (46, nullptr, false); return true; },
          [] (auto& dm, auto& m) {
              EXPECT_FALSE (m.pasteFlag);
              EXPECT_EQ (dm.pasteBuffer.effectId, 77); // the clipboard
          } },
        { "Channel Paste", [] (auto& dm) { dm.channelClipboard.effectId = 88; dm.PasteChannel (46, 2, nullptr, true); return true; },
          [] (auto& dm, auto& m) {
              EXPECT_EQ (m.jobArgument, 46 | 2 << 16);
              EXPECT_TRUE (m.pasteFlag);
              EXPECT_EQ (dm.pasteBuffer.effectId, 88);
          } },
        { "Download", [&] (auto& dm) { return dm.QueueSysexDownload (preset); },
          [&] (auto&, auto& m) {
              EXPECT_EQ (m.data, preset);
              EXPECT_FALSE (m.progressComplete);
          }, true },
        { "Refresh NAM Models", [] (auto& dm) { dm.identified = true; return dm.QueueRefreshNamModels(); },
          [] (auto&, auto&) {}, true },
        { "Export User Cab", [] (auto& dm) { return dm.ExportUserCab (CabBankUser, 5); },
          [] (auto&, auto& m) { EXPECT_EQ (m.intArgument, 2053); }, true },
        { "Import User Cab", [&] (auto& dm) { return dm.QueueImportUserCab (CabBankScratchpad, 3, irBlock); },
          [&] (auto&, auto& m) {
              EXPECT_EQ (ClassifySysExFile (m.data.getData(), m.data.getSize()), SysExFileCab);
              EXPECT_TRUE (m.progressComplete);
          }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation);
        DeviceManagerFixture f;
        const auto* expected = MachineNamed (*f.dm, c.operation);
        ASSERT_NE (expected, nullptr);

        EXPECT_TRUE (c.start (*f.dm));
        ASSERT_EQ (f.dm->operationQueue.size(), 1);
        const auto& queued = *f.dm->operationQueue[0];
        EXPECT_EQ (&queued, expected);
        EXPECT_TRUE (queued.active);
        EXPECT_EQ (queued.result, OPERATION_RUNNING);
        c.check (*f.dm, queued);

        // While it is active the same call is dropped, arguments and all.
        const auto intArgument = queued.intArgument;
        const bool again = c.start (*f.dm);
        EXPECT_TRUE (! c.hasResult || ! again);
        EXPECT_EQ (f.dm->operationQueue.size(), 1);
        EXPECT_EQ (queued.intArgument, intArgument);
    }
}

TEST (OperationStarters, CallsThatQueueNothing)
{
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
        EXPECT_EQ (f.config.m_pendingSends, 0) << c.what;
    }

    DeviceManagerFixture f;
    f.dm->SetBlockChannel (46, 1, false);
    f.dm->SetBlockChannel (47, 2, false); // Set Channel is running: dropped
    EXPECT_EQ (f.dm->opSetChannel.channelList, juce::Array<int64_t> ({ ChannelEntry (46, 1) }));
}

TEST (OperationStarters, ChangePresetAsksOnlyAboutAnEditedPresetWhenTheSettingsSaySo)
{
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
        f.dialogs.answers.push_back (c.answer);

        f.dm->ChangePreset (12, c.ask);
        ASSERT_EQ (f.dialogs.questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ (f.dialogs.questions[0].title, "TK7-Raze");
            EXPECT_EQ (f.dialogs.questions[0].message, "The current preset is edited.\nDo you want to change preset?");
            EXPECT_EQ (f.dialogs.questions[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
        EXPECT_EQ (f.dm->opChangePreset.active, c.queued);
    }
}

TEST (OperationStarters, SavePresetNamesTheStoredEntryAfterTheCurrentPreset)
{
    DeviceManagerFixture f;
    TK7EffectManager effects;
    f.dm->effectManager = &effects;
    for (auto* n : { "A", "B", "C" })
        effects.AddParamValueName (1, 0xFFFF, n);

    f.dm->SavePreset (1); // no valid status: no name to give
    EXPECT_EQ (effects.FindParamDefinition (1, 0xFFFF)->GetValueNames(), juce::StringArray ({ "A", "B", "C" }));

    f.dm->opSavePreset.active = false;
    SetStatus (*f.dm, 0, true, "Caf\xe9 Crunch"); // Latin-1 é
    f.dm->SavePreset (2);
    juce::StringArray expected ({ "A", "B" });
    expected.add (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Crunch")));
    EXPECT_EQ (effects.FindParamDefinition (1, 0xFFFF)->GetValueNames(), expected);
    f.dm.reset(); // before the effect manager it points to
}

TEST (OperationStarters, InsertBlocksStartsWithACleanInsertState)
{
    DeviceManagerFixture f;
    f.dm->insertErrorStatus = 2;
    f.dm->notInserted.add (46);
    EXPECT_TRUE (f.dm->InsertBlocks ({ (46 << 16) | 1 }));
    EXPECT_EQ (f.dm->insertErrorStatus, 0);
    EXPECT_TRUE (f.dm->notInserted.isEmpty());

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

    f.dm->initialisationRequested = false;
    f.dm->RestartPollingThread(); // Initialization still queued: only the poller is new
    EXPECT_EQ (f.dm->operationQueue.size(), 1);
    EXPECT_FALSE (f.dm->initialisationRequested);
    ASSERT_NE (f.dm->pollingThread.get(), nullptr);
    f.dm->StopThreads();
}
