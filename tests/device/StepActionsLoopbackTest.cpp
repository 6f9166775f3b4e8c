// Step actions run by the executor against the simulated unit behind a
// loopback port: the repeating grid steps, the insert bookkeeping and the
// paste check that follows it, the cancelled resave, and the stream steps
// with what becomes of a stream the unit does not take.
#include "OperationBench.h"
#include "device/DeviceEvents.h"
#include "support/FakeIrNamConversion.h"
#include "support/TestSupport.h"

#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "link/SysExFraming.h"
#include "link/SysExMultiMsgTimer.h"
#include "model/EffectTypes.h"

#include <gtest/gtest.h>

namespace
{
using Requests = std::vector<std::string>;

// The constructor connects and identifies first and only then takes its baselines, so Sent() and
// the recorded events cover just what the test body causes.
struct Identified : OperationBench
{
    Identified()
    {
        // The ASSERT macros return from the enclosing function and cannot be used in a
        // constructor, so a failed connection or identification is recorded here and the test body
        // still runs.
        EXPECT_TRUE (connected);
        EXPECT_TRUE (Identify());
        // The baselines have to follow Identify, whose own requests and events would otherwise
        // turn up in the comparisons of each test.
        sentBefore = unit.ReceivedMessages().size();
        bench->events->codes.clear();
        bench->events->flags.clear();
    }

    Requests Sent() const { return RequestsSince (sentBefore); }

    size_t sentBefore = 0;
};
} // namespace

TEST (StepActionsLoopback, SetChannelSendsOneRequestPerEntryAndSendsATimedOutOneAgain)
{
    Identified d;
    auto& dm = d.dm();
    d.bench->CapTimeouts (150);
    // The unit has already acted on the request whose answer is lost, so it receives that request
    // twice. Setting the same channel again changes nothing, which is why the state checked below
    // is still exact.
    d.endpoint.DropNextReplies (1, 1); // the answer to the second entry is lost

    auto& op = dm.opSetChannel;
    // A pushed operation only waits in the queue until RunToEnd ticks the device manager, so its
    // arguments can still be filled in after the push.
    dm.PushOperation (&op);
    // An entry carries the channel in its high 32 bits and the effect id in the low ones, here
    // channel 1 for block 58. The cast comes first because a 32-bit int cannot be shifted by 32.
    op.channelList.add ((int64_t) 1 << 32 | 58);
    op.channelList.add ((int64_t) 2 << 32 | 62);
    op.channelList.add ((int64_t) 3 << 32 | 70);
    ASSERT_TRUE (d.RunToEnd (op));

    EXPECT_EQ (op.result, OPERATION_DONE);
    // A request reads as the function byte in hex, then sub function, effect id and parameter id
    // in decimal: 01:22:62:0 is sub function 22 for block 62. The channel is not part of the text,
    // so it is checked in the unit's state below.
    EXPECT_EQ (d.Sent(), (Requests { "01:22:58:0", "01:22:62:0", "01:22:62:0", "01:22:70:0" }));
    d.unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.channels[58], 1u);
        EXPECT_EQ (s.channels[62], 2u);
        EXPECT_EQ (s.channels[70], 3u);
    });
    EXPECT_EQ (d.bench->events->codes, (std::vector<int32_t> { DeviceEvent::setChannelStarted, DeviceEvent::setChannelDone }));
}

TEST (StepActionsLoopback, AnUnavailableBlockIsNotInsertedAndALaterPasteOfItSendsNothing)
{
    Identified d;
    auto& dm = d.dm();
    const uint16_t placed = 46, refused = 106;
    // The unit refuses by type, not by effect id. If both ids had the same type, refusing one
    // would refuse the other as well.
    ASSERT_NE (EffectIdToTypeIndex (placed), EffectIdToTypeIndex (refused));
    d.unit.WithState ([&] (tk7sim::UnitState& s) {
        s.gridEdits.unavailableTypes.insert ((uint32_t) EffectIdToTypeIndex (refused));
    });

    // As the starter queues two blocks.
    auto& insert = dm.opInsertBlock;
    dm.PushOperation (&insert);
    // An entry holds the effect id above bit 16 and the cell below it, so 46 << 16 | 5 places
    // block 46 in cell 5.
    insert.insertList.addArray ({ placed << 16 | 5, refused << 16 | 9 });
    // One pass for each entry. The first pass works from cell and effectId, which is why they
    // repeat the first entry; the repeat step then drops that entry and loads cell 9 and block 106
    // from the next.
    insert.loopLimit = 2;
    insert.cell = 5;
    insert.effectId = placed;
    // These two belong to the device manager and not to the operation, and the insert step keeps
    // the first error status it finds. Left uncleared, an earlier insert would show through in
    // this one.
    dm.insertErrorStatus = 0;
    dm.notInserted.clearQuick();
    ASSERT_TRUE (d.RunToEnd (insert));

    EXPECT_EQ (insert.result, OPERATION_DONE);
    // A pass sets the grid position (48), asks for availability (56) and inserts (50). The second
    // pass has no 50 because the unit reported block 106 as unavailable.
    EXPECT_EQ (d.Sent(), (Requests { "01:48:0:0", "01:56:0:0", "01:50:46:0", "01:48:0:0", "01:56:0:0" }));
    EXPECT_EQ (dm.insertErrorStatus, 2);
    EXPECT_EQ (dm.notInserted, (juce::Array<uint16_t> { refused }));
    d.unit.WithState ([&] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.grid[5] & 0xFFFF, placed);
        EXPECT_EQ (s.grid[9] & 0xFFFF, 0u);
    });

    // Pasting into the block that never arrived sends nothing and forgets its links.
    d.library.SetEntryLink (refused, 0, 1);
    // The link of the placed block is the control: it must survive, which shows that the paste
    // forgets the links of its own block only.
    d.library.SetEntryLink (placed, 0, 2);
    // A new count is needed because Sent() would also return the requests of the insert above.
    const auto before = d.unit.ReceivedMessages().size();
    auto& paste = dm.opBlockPaste;
    dm.PushOperation (&paste);
    paste.effectId = refused;
    paste.pasteFlag = true;
    ASSERT_TRUE (d.RunToEnd (paste));

    EXPECT_EQ (paste.result, OPERATION_DONE);
    EXPECT_EQ (d.unit.ReceivedMessages().size(), before);
    const auto links = d.library.GetEntryLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].effectId, placed);
}

TEST (StepActionsLoopback, DeleteBlockWalksItsCellsInTheLoop)
{
    Identified d;
    auto& dm = d.dm();
    d.unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid[4] = 46;
        // The upper half of a cell holds more than the effect id, so the checks mask with 0xFFFF
        // and look at the id alone.
        s.grid[8] = 0x10000 | 62;
    });

    auto& op = dm.opDeleteBlock;
    dm.PushOperation (&op);
    op.cellList.addArray ({ 4, 8 });
    // The first pass deletes at this cell, so it has to match the first list entry; the repeat
    // step moves on to 8 for the second pass.
    op.cell = 4;
    op.loopLimit = 2;
    ASSERT_TRUE (d.RunToEnd (op));

    EXPECT_EQ (op.result, OPERATION_DONE);
    // The delete request (51) names no cell and acts on the position set by the 48 before it, so
    // the two must stay in this order. The emptied cells below show that both positions were
    // right.
    EXPECT_EQ (d.Sent(), (Requests { "01:48:0:0", "01:51:0:0", "01:48:0:0", "01:51:0:0" }));
    d.unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.grid[4] & 0xFFFF, 0u);
        EXPECT_EQ (s.grid[8] & 0xFFFF, 0u);
    });
}

TEST (StepActionsLoopback, ACancelledUpdateOfAllPresetsEndsAtOnceAsDone)
{
    Identified d;
    auto& dm = d.dm();
    dm.updateAllCancel = true;
    auto& op = dm.opUpdateAllPresets;
    dm.PushOperation (&op);
    ASSERT_TRUE (d.RunToEnd (op));

    EXPECT_EQ (op.result, OPERATION_DONE);
    EXPECT_TRUE (d.Sent().empty());
    EXPECT_EQ (dm.jobThread, nullptr);
    // A cancelled run still reports its done event, so whoever waits for the end of the batch is
    // told of it.
    EXPECT_EQ (d.bench->events->codes, (std::vector<int32_t> { DeviceEvent::batchSetStarted, DeviceEvent::batchSetDone }));
}

TEST (StepActionsLoopback, PastePresetSendsTheStreamToItsDestinationOrSaysWhyNot)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        const char* alert; // null: the stream goes out
    };
    juce::MemoryBlock noHeader;
    {
        // A data message where the header belongs.
        auto stream = PresetStream (0, 3);
        SysExStream reader;
        reader.Load (stream.getData(), stream.getSize(), 0x11);
        juce::MemoryBlock first, second;
        reader.ReadNext (first);
        // ReadNext moves on through the stream, so the header has to be read and dropped before
        // this call yields the data message.
        reader.ReadNext (second);
        noHeader = second;
    }
    // The streams name 2 and 44 as their source while the operation is sent to bank 1, slot 7. A
    // header that went out unchanged would therefore fail the checks below.
    const Case cases[] = {
        { "same model", PresetStream (2, 44), nullptr },
        { "a model it cannot take", PresetStream (2, 44, 0x08), "Import Preset Error: Unable to convert preset data." },
        { "no header first", noHeader, "Import Preset Error: Unable to set destination preset number." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new device for each case, so that alerts, events and the stream log start out empty.
        Identified d;
        auto& dm = d.dm();
        auto& op = dm.opPastePreset;
        dm.PushOperation (&op);
        op.destinationBank = 1;
        op.destinationSlot = 7;
        op.data = c.data;
        op.progressComplete = false;
        ASSERT_TRUE (d.RunToEnd (op));

        // Either way the operation ends as done: nothing was refused by the unit.
        EXPECT_EQ (op.result, OPERATION_DONE);
        EXPECT_EQ (d.bench->events->codes, (std::vector<int32_t> { DeviceEvent::pastePresetStarted, DeviceEvent::pastePresetDone }));
        // The lambda returns a copy of the log, which can then be read outside WithState.
        const auto log = d.unit.WithState ([] (tk7sim::UnitState& s) { return s.streamLog; });
        if (c.alert == nullptr)
        {
            EXPECT_TRUE (d.bench->dialogs.alerts.empty());
            ASSERT_FALSE (log.empty());
            PRESET_HEADER header {};
            const auto& first = log.front().message;
            ASSERT_TRUE (ParsePresetHeader (juce::MidiMessage (first.data(), (int) first.size()), header));
            EXPECT_EQ (header.bank, 1);
            EXPECT_EQ (header.slot, 7);
        }
        else
        {
            EXPECT_TRUE (log.empty());
            ASSERT_EQ (d.bench->dialogs.alerts.size(), 1u);
            EXPECT_EQ (d.bench->dialogs.alerts[0].message, c.alert);
            EXPECT_EQ (d.bench->dialogs.alerts[0].title, "TK7-Raze");
            EXPECT_EQ (d.bench->dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
    }
}

TEST (StepActionsLoopback, AStreamTheUnitDoesNotTakeFailsItsOperationWithTheAlert)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets the table be built before there is a device; it is resolved
        // against the device manager of each case.
        PresetStateMachine OstraDeviceManager::*operation;
        std::function<void (tk7sim::UnitState&)> unit;
        int32_t result;
    };
    const auto refuse = [] (tk7sim::UnitState& s) { s.streamResult = 26; s.streamResultAfter = 1; };
    const auto silent = [] (tk7sim::UnitState& s) { s.streamAckLimit = 1; };
    const auto accept = [] (tk7sim::UnitState&) {};
    const Case cases[] = {
        { "paste accepted", &OstraDeviceManager::opPastePreset, accept, OPERATION_DONE },
        { "paste refused", &OstraDeviceManager::opPastePreset, refuse, OPERATION_FAILED },
        { "cab refused", &OstraDeviceManager::opImportUserCab, refuse, OPERATION_FAILED },
        { "download accepted", &OstraDeviceManager::opDownload, accept, OPERATION_DONE },
        { "download refused", &OstraDeviceManager::opDownload, refuse, OPERATION_FAILED },
        { "download unanswered", &OstraDeviceManager::opDownload, silent, OPERATION_FAILED },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Identified d;
        auto& dm = d.dm();
        d.unit.WithState (c.unit);
        // The unanswered case ends only when the sender gives up waiting, and a short timeout
        // keeps that quick.
        d.transport.GetMultiMsgSender().SetMessageTimeout (200);

        auto& op = dm.*c.operation;
        dm.PushOperation (&op);
        // The cab operation gets a preset stream too, since these cases look at how the sending
        // ends and not at what is sent.
        op.data = PresetStream (0, 9);
        op.progressComplete = false;
        ASSERT_TRUE (d.RunToEnd (op));

        EXPECT_EQ (op.result, c.result);
        const auto start = (int32_t) op.startCode, done = (int32_t) op.doneCode;
        if (c.result == OPERATION_DONE)
        {
            EXPECT_EQ (d.bench->events->codes, (std::vector<int32_t> { start, done }));
            EXPECT_TRUE (d.bench->dialogs.alerts.empty());
        }
        else
        {
            // No done event: the failure is reported as one.
            EXPECT_EQ (d.bench->events->codes, (std::vector<int32_t> { start, DeviceEvent::operationAborted }));
            // Sending counts as started as soon as the stream is handed over, so a refusal or a
            // missing answer comes to light in the later check step, and that step is the one
            // named in the alert.
            EXPECT_EQ (op.endStep, STEP_MULTIMSG_TIMER_CHECK);
            ASSERT_EQ (d.bench->dialogs.alerts.size(), 1u);
            EXPECT_TRUE (d.bench->dialogs.alerts[0].message.contains (op.name + " : multimsg_timer_check"));
        }
    }
}

TEST (StepActionsLoopback, RefreshNamModelsOnlyClearsTheListOnThisUnit)
{
    Identified d;
    auto& dm = d.dm();
    ORN_NAM::NAM_METADATA model;
    model.Clear();
    // One cleared entry is enough, as only the length of the list is checked.
    dm.namModels.add (model);

    auto& op = dm.opRefreshNamModels;
    dm.PushOperation (&op);
    ASSERT_TRUE (d.RunToEnd (op));

    EXPECT_EQ (op.result, OPERATION_DONE);
    EXPECT_TRUE (dm.namModels.isEmpty());
    EXPECT_TRUE (d.Sent().empty());
    EXPECT_EQ (dm.jobThread, nullptr);
}

TEST (StepActionsLoopback, AUserCabExportedAndImportedBackIsByteIdentical)
{
    // The IR forms are the conversion code's, installed by the bench.
    Identified d;
    auto& dm = d.dm();
    tk7test::TempFolder temp;

    // ASSERT returns from this lambda only, so after a failed import the test goes on with the
    // export. The export lambda returns a value and is therefore limited to EXPECT.
    const auto importCab = [&] (const juce::MemoryBlock& block) {
        ASSERT_TRUE (dm.QueueImportUserCab (CabBankUser, 5, block));
        ASSERT_TRUE (d.RunToEnd (dm.opImportUserCab));
        ASSERT_EQ (dm.opImportUserCab.result, OPERATION_DONE);
    };
    const auto exportCab = [&] (const juce::String& name) {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (dm.ExportUserCab (CabBankUser, 5));
        EXPECT_TRUE (d.RunToEnd (dm.opExportUserCab));
        const auto file = temp.dir.getChildFile (name);
        EXPECT_EQ (dm.WriteExportedUserCab (file), "");
        EXPECT_TRUE (file.loadFileAsData (bytes));
        return bytes;
    };

    const auto original = tk7test::MakeIrBlock ("Round Trip", 0x80, 600);
    importCab (original);
    const auto first = exportCab ("first.syx");
    const auto carried = tk7test::IrBlockOfCabFile (first);
    EXPECT_EQ (carried, original);

    // The second round starts from what the first export carried, so any loss on the way in or out
    // would add up and show as a difference between the two files.
    importCab (carried);
    const auto second = exportCab ("second.syx");
    // Two empty exports would also compare equal; the size check rules that out.
    EXPECT_GT (second.getSize(), original.getSize());
    EXPECT_EQ (second, first);
}
