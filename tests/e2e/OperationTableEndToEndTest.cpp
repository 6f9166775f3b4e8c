// Every operation of the operation table run end to end: the device manager,
// ticked as the main window ticks it, talks to the simulated unit behind a
// loopback port. Each operation runs once against a unit that answers
// everything, and once against one that lets it down at a chosen step (drops
// its answers, or refuses), which must fail the operation instead of letting
// it report done.
#include "device/CableWord.h"
#include "device/DeviceEvents.h"
#include "device/OperationBench.h"

#include "device/OperationTable.h"
#include "device/PresetBundleThreadInterface.h"
#include "files/PresetCabBundleThread.h"
#include "link/PresetDump.h"
#include "link/SysExMultiMsgTimer.h"
#include "model/EffectTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
/** How the unit lets an operation down from the chosen step on. */
enum class Fault
{
    none,   // the operation does not talk to the unit: nothing can be withheld
    drop,   // every answer is lost
    refuse, // every generic request is answered with a failure status
    refuseStream // every stream message is acknowledged with a refusal
};

using Setup = std::function<void (OperationBench&, PresetStateMachine&)>;

/** What a row needs to run, and where and how the unit fails it. */
struct RowPlan
{
    Setup setup;
    Fault fault = Fault::none;
    int32_t faultFrom = -1; // the step at which the unit starts failing
    int32_t failsAt = -1;   // the step the operation then ends on (faultFrom when -1)
};

const Setup nothing = [] (OperationBench&, PresetStateMachine&) {};

Setup jobArgument (int32_t value)
{
    return [value] (OperationBench&, PresetStateMachine& m) { m.jobArgument = value; };
}

// The edited preset: the third value of a stored preset's dump request is
// not known, and the unit answers only the edited preset's request without it.
const Setup editedPreset = [] (OperationBench&, PresetStateMachine& m) {
    m.destinationBank = 127;
    m.destinationSlot = 127;
};

Setup effect (uint16_t id)
{
    return [id] (OperationBench&, PresetStateMachine& m) { m.effectId = id; };
}

/** What the copy operations read from the unit once, for the paste rows. */
struct COPIED
{
    BLOCK_DATA block, channel;
    PB_LAYOUT_LIST layouts;
    PB_SWITCH_LIST switches, presetSwitches;
};
const COPIED& Copied (OperationBench& bench);

/** Every row of the operation table by its number: how its starter fills it.
    The paste rows paste what the copy operations read at the start, so that
    no row depends on how an earlier one ended. */
const std::map<int, RowPlan>& Plans()
{
    using F = Fault;
    static const std::map<int, RowPlan> plans {
        { 1, { nothing, F::drop, STEP_QUERY_DEVICE_VERSION } },
        // A refused cab-name read is listed as "<UNKNOWN>" and the name job
        // still reports done, so a refusing unit cannot fail rows 2 and 8.
        { 2, { nothing } },
        { 3, { nothing, F::drop, STEP_QUERY_DEVICE_NAME } },
        { 4, { nothing } }, // reads the library folder
        // A refused definition is a parameter the unit does not have, not a
        // failure; the preset names are what a refusing unit fails here.
        { 5, { nothing, F::refuse, STEP_GET_PATCH_NAMES } },
        { 6, { jobArgument (46 | 1 << 16), F::drop, STEP_GET_PARAM_INFO } },
        { 7, { nothing, F::refuse, STEP_GET_PATCH_NAMES } },
        { 8, { jobArgument (-1) } },
        { 9, { nothing } }, // NAM models are off on this unit: the list is only cleared
        { 10, { [] (auto&, auto& m) { m.intArgument = 12; }, F::drop, STEP_PATCH_CHANGE } },
        { 11, { nothing, F::refuse, STEP_PATCH_REVERT } },
        { 12, { nothing, F::refuse, STEP_PATCH_CLEAR } },
        { 13, { [] (auto&, auto& m) { m.textArgument = "Renamed"; }, F::drop, STEP_PATCH_NAME } },
        { 14, { [] (auto&, auto& m) { m.intArgument = 12; }, F::drop, STEP_PATCH_SAVE } },
        { 15, { editedPreset, F::drop, STEP_PATCH_DUMP } },
        { 16, { editedPreset, F::drop, STEP_PATCH_DUMP } },
        { 17, { editedPreset, F::drop, STEP_PATCH_DUMP } },
        { 18, { editedPreset, F::drop, STEP_PATCH_DUMP } },
        { 19, { nothing, F::drop, STEP_BUNDLE_EXPORT } },
        // The pending bundle: the unit's own preset, to be written into preset 20.
        { 20, { [] (auto& b, auto&) {
                    auto& bundle = *b.dm().bundle;
                    bundle.Clear();
                    bundle.deviceId = tk7sim::unitModel;
                    bundle.presetData = PresetStream (0, 3);
                    bundle.presetLocation = 20;
                    bundle.presetSelected = true;
                },
                F::refuse, STEP_BUNDLE_IMPORT } },
        { 21, { [] (auto&, auto& m) {
                    m.destinationBank = 0;
                    m.destinationSlot = 20;
                    m.data = PresetStream (0, 3);
                    m.progressComplete = false;
                },
                F::refuseStream, STEP_PRESET_IMPORT, STEP_MULTIMSG_TIMER_CHECK } },
        { 22, { [] (auto&, auto& m) { m.intArgument = 3; }, F::drop, STEP_SCENE_CHANGE } },
        { 23, { [] (auto&, auto& m) { m.intArgument = 2; m.textArgument = "Chorus"; }, F::drop, STEP_SCENE_NAME } },
        { 24, { jobArgument (1 | 0x04 << 16), F::refuse, STEP_SCENE_COPY_TO } },
        { 25, { jobArgument (1 | 2 << 16), F::refuse, STEP_SCENE_SWAP } },
        { 26, { [] (auto&, auto& m) { m.tempo = 128.0f; }, F::drop, STEP_SET_TEMPO } },
        { 27, { [] (auto&, auto& m) {
                    m.cellList.addArray ({ 4, 8 });
                    m.cell = 4;
                    m.loopLimit = 2;
                },
                F::drop, STEP_EFFECT_DELETE } },
        { 28, { [] (auto& b, auto& m) {
                    m.insertList.addArray ({ 46 << 16 | 5, 62 << 16 | 9 });
                    m.loopLimit = 2;
                    m.cell = 5;
                    m.effectId = 46;
                    b.dm().insertErrorStatus = 0;
                    b.dm().notInserted.clearQuick();
                },
                F::drop, STEP_EFFECT_AVAIL } },
        { 29, { [] (auto&, auto& m) { m.effectId = 46; m.intArgument = 2; }, F::drop, STEP_EFFECT_BYPASS } },
        { 30, { jobArgument (46 | 1 << 16), F::refuse, STEP_EFFECT_BYPASS_ALL_SCENES } },
        { 31, { jobArgument (1), F::refuse, STEP_EFFECT_BYPASS_ALL } },
        { 32, { effect (46), F::drop, STEP_EFFECT_RESET } },
        { 33, { [] (auto&, auto& m) {
                    m.channelList.add ((int64_t) 1 << 32 | 46);
                    m.channelList.add ((int64_t) 2 << 32 | 62);
                },
                F::drop, STEP_EFFECT_SET_CHANNEL } },
        { 34, { jobArgument (46 | 2 << 16), F::refuse, STEP_EFFECT_SET_CHANNEL_ALL_SCENES } },
        { 35, { [] (auto&, auto& m) { m.copyEffectId = 46; m.copyFirstValue = 0; m.copySecondValue = 1; }, F::drop,
                STEP_EFFECT_CHANNEL_COPY_TO } },
        // The connection job takes any answer as done: only a silent unit fails it.
        { 36, { [] (auto&, auto& m) { m.connectionList.add (CableWord { 5, 9, CableWord::connect }.Packed()); }, F::drop, STEP_BLOCK_CONNECT } },
        { 37, { [] (auto&, auto& m) { m.cell = 5; m.intArgument = 5 | 9 << 8; }, F::drop, STEP_GRID_SET_POSITION } },
        { 38, { [] (auto&, auto& m) { m.effectId = 46; m.cellList.addArray ({ 5, 9 }); }, F::drop, STEP_EFFECT_SWAP } },
        { 39, { effect (46), F::refuse, STEP_BLOCK_COPY_TO_CLIPBOARD } },
        { 40, { [] (auto& b, auto& m) {
                    m.effectId = 46;
                    b.dm().pasteBuffer = Copied (b).block;
                },
                F::refuseStream, STEP_BLOCK_PASTE_FROM_CLIPBOARD } }, // the block goes as a stream
        { 41, { effect (46), F::refuse, STEP_BLOCK_COPY_TO_BLOCKLIB } },
        { 42, { effect (46), F::refuse, STEP_BLOCK_COPY_TO_BLOCKLIB } },
        { 43, { [] (auto&, auto& m) { m.data = PresetStream (0, 5); m.progressComplete = false; }, F::refuseStream,
                STEP_CABIR_IMPORT, STEP_MULTIMSG_TIMER_CHECK } },
        { 44, { [] (auto&, auto& m) { m.intArgument = 2 * 1024 + 3; }, F::drop, STEP_CAB_DUMP } },
        { 45, { [] (auto&, auto& m) { m.effectId = 46; m.channel = 1; }, F::refuse, STEP_CHANNEL_COPY_TO_CLIPBOARD } },
        { 46, { [] (auto& b, auto& m) {
                    m.jobArgument = 46 | 1 << 16;
                    b.dm().pasteBuffer = Copied (b).channel;
                },
                F::refuse, STEP_CHANNEL_PASTE_FROM_CLIPBOARD } },
        { 47, { jobArgument (46 | 1 << 16), F::refuse, STEP_CHANNEL_COPY_TO_ALL } },
        // Clearing and pasting layouts and switches write on whatever the unit
        // answers (the writes' status is not read), so a refusing unit cannot
        // fail rows 48, 50, 51, 53, 55 and 57; a silent one only after every
        // write has timed out. Copying layouts and per-preset switches ends
        // with what was read (a layout whose name is not given is left out, a
        // switch that is not given stays invalid in its place), so no unit
        // fails rows 49 and 56 either.
        { 48, { jobArgument (2) } },
        { 49, { jobArgument (2) } },
        { 50, { [] (auto& b, auto& m) {
                    m.jobArgument = 3;
                    b.dm().layoutClipboard = Copied (b).layouts;
                } } },
        { 51, { jobArgument (2 << 16 | 4) } },
        { 52, { jobArgument (2 << 16 | 4), F::refuse, STEP_PB_COPY_SWITCH } },
        { 53, { [] (auto& b, auto& m) {
                    m.jobArgument = 2 << 16 | 5;
                    b.dm().switchClipboard = Copied (b).switches;
                } } },
        { 54, { jobArgument (2 << 24 | 4 << 16 | 5 << 8 | 3), F::refuse, STEP_PB_SWAP_SWITCH } },
        { 55, { jobArgument (4) } },
        { 56, { jobArgument (4) } },
        { 57, { [] (auto& b, auto& m) {
                    m.jobArgument = 5;
                    b.dm().switchClipboard = Copied (b).presetSwitches;
                } } },
        { 58, { [] (auto&, auto& m) { m.data = PresetStream (1, 2); m.progressComplete = false; }, F::refuseStream,
                STEP_DOWNLOAD_SYSEX, STEP_MULTIMSG_TIMER_CHECK } },
        { 59, { nothing, F::refuse, STEP_GLOBAL_BLOCK_UNLINK_ALL } },
        { 60, { [] (auto&, auto& m) {
                    m.batchPresetList.addArray ({ 1, 2, 3 });
                    m.intArgument = -1;
                    m.batchValue = { 46, 1, 9, 0.5f };
                },
                F::refuse, STEP_PATCH_BATCH_SET } },
        { 61, { [] (auto& b, auto&) { b.dm().updateAllCancel = false; }, F::refuse, STEP_PATCH_RESAVE_ALL } },
        { 62, { nothing, F::refuse, STEP_PATCH_SCENE_NAMES } },
        { 63, { effect (46) } }, // the job does nothing
    };
    return plans;
}

/** The unit identified, with blocks on its grid to work on and the
    bundle thread registered as at start-up. */
struct TableBench : OperationBench
{
    TableBench()
    {
        InstallPresetBundleThread();
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.grid[5] = 46;
            s.grid[9] = 0x10000 | 62;
        });
        // Polling runs long enough for the status to be known, then pauses so
        // that no polled request stands in the way of an operation's.
        identified = connected && Identify() && StartPolling();
        if (auto* poller = dynamic_cast<DeviceManagerThread*> (dm().pollingThread.get()))
        {
            poller->SetStatusPollingPaused (true);
            poller->SetBlockPollingPaused (true);
        }
        identified = identified && CopyFromTheUnit();
        bench->CapTimeouts (100);
        transport.GetMultiMsgSender().SetMessageTimeout (300);
    }

    ~TableBench() override { SetPresetBundleThreadMaker (nullptr); }

    /** Runs the copy operations against the answering unit and keeps what they read. */
    bool CopyFromTheUnit()
    {
        auto& d = dm();
        auto run = [this] (PresetStateMachine& m, auto&& fill) {
            dm().PushOperation (&m);
            fill (m);
            return RunToEnd (m) && m.result == OPERATION_DONE;
        };
        const bool ok = run (d.opBlockCopy, [] (auto& m) { m.effectId = 46; })
                        && run (d.opChannelCopy, [] (auto& m) { m.effectId = 46; m.channel = 1; })
                        && run (d.opCopyLayout, [] (auto& m) { m.jobArgument = 2; })
                        && run (d.opCopySwitch, [] (auto& m) { m.jobArgument = 2 << 16 | 4; });
        copied.block = d.blockClipboard;
        copied.channel = d.channelClipboard;
        copied.layouts = d.layoutClipboard;
        copied.switches = d.switchClipboard;
        const bool perPreset = ok && run (d.opCopyPresetSwitch, [] (auto& m) { m.jobArgument = 4; });
        copied.presetSwitches = d.switchClipboard;
        return perPreset && copied.block.channelData.size() > 0 && ! copied.layouts.IsEmpty()
               && ! copied.switches.IsEmpty() && ! copied.presetSwitches.IsEmpty();
    }

    COPIED copied;

    /** Runs the row's operation as its starter queues it; with a fault, the
        unit starts failing once the operation has reached `faultFrom`. */
    void Run (const OPERATION_ROW& row, const RowPlan& plan, bool withFault)
    {
        auto& machine = dm().*(row.machine);
        bench->events->codes.clear();
        bench->dialogs.alerts.clear();

        dm().PushOperation (&machine);
        plan.setup (*this, machine);

        // A fault from the first step is in place before the first tick: a
        // step that hands its work to a thread may be over within that tick.
        bool armed = false;
        if (withFault && row.steps.ids[0] == plan.faultFrom)
        {
            Arm (plan.fault);
            armed = true;
        }
        const auto start = juce::Time::getMillisecondCounter();
        while (machine.active || dm().operationQueue.contains (&machine))
        {
            if (withFault && ! armed && machine.GetCurrentStepId() == plan.faultFrom)
            {
                Arm (plan.fault);
                armed = true;
            }
            Tick();
            if (juce::Time::getMillisecondCounter() - start > 60000)
            {
                ADD_FAILURE() << "still running";
                break;
            }
        }
        Tick(); // delivers the last event
        Disarm();
    }

    void Arm (Fault fault)
    {
        unit.WithState ([fault] (tk7sim::UnitState& s) {
            if (fault == Fault::refuse)
                for (uint32_t sub = 0; sub < 256; ++sub)
                    s.failNext[sub] = 1 << 30;
            if (fault == Fault::refuseStream)
                s.streamResult = 26;
        });
        if (fault == Fault::drop)
            endpoint.DropNextReplies (1 << 30);
    }

    void Disarm()
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.failNext.clear();
            s.streamResult = 0;
        });
        endpoint.DropNextReplies (0);
    }

    bool identified = false;
};

const COPIED& Copied (OperationBench& bench)
{
    return static_cast<TableBench&> (bench).copied;
}

std::string RowName (const OPERATION_ROW& row)
{
    return "row " + std::to_string (row.row) + " \"" + row.name + "\"";
}
} // namespace

TEST (OperationTableEndToEnd, EveryRowHasAPlan)
{
    for (int i = 0; i < OperationTableSize; ++i)
        EXPECT_EQ (Plans().count (OperationTable[i].row), 1u) << RowName (OperationTable[i]);
    EXPECT_EQ ((int) Plans().size(), OperationTableSize);
}

TEST (OperationTableEndToEnd, EveryOperationEndsWithItsDoneEventAgainstAUnitThatAnswers)
{
    TableBench bench;
    ASSERT_TRUE (bench.identified);

    for (int i = 0; i < OperationTableSize; ++i)
    {
        const auto& row = OperationTable[i];
        SCOPED_TRACE (RowName (row));
        const auto& machine = bench.dm().*(row.machine);

        bench.Run (row, Plans().at (row.row), false);

        EXPECT_EQ (machine.result, OPERATION_DONE);
        std::vector<int32_t> codes;
        if (row.startCode != DeviceEvent::none)
            codes = { row.startCode, row.doneCode };
        EXPECT_EQ (bench.bench->events->codes, codes);
        EXPECT_TRUE (bench.bench->dialogs.alerts.empty())
            << (bench.bench->dialogs.alerts.empty() ? juce::String() : bench.bench->dialogs.alerts[0].message);
    }
}

TEST (OperationTableEndToEnd, AUnitThatLetsAnOperationDownFailsItWithTheAlertAndNoDoneEvent)
{
    TableBench bench;
    ASSERT_TRUE (bench.identified);

    for (int i = 0; i < OperationTableSize; ++i)
    {
        const auto& row = OperationTable[i];
        const auto& plan = Plans().at (row.row);
        if (plan.fault == Fault::none)
            continue;
        SCOPED_TRACE (RowName (row));
        const auto& machine = bench.dm().*(row.machine);

        bench.Run (row, plan, true);

        const auto failsAt = plan.failsAt >= 0 ? plan.failsAt : plan.faultFrom;
        EXPECT_EQ (machine.result, OPERATION_FAILED);
        EXPECT_EQ (machine.endStep, failsAt);
        EXPECT_EQ (bench.bench->events->codes,
                   (std::vector<int32_t> { (int32_t) row.startCode, DeviceEvent::operationAborted }));
        ASSERT_EQ (bench.bench->dialogs.alerts.size(), 1u);
        EXPECT_TRUE (bench.bench->dialogs.alerts[0].message.contains (
            juce::String (row.name) + " : " + LookupIdString (OperationStepNames, failsAt)));

        // The unit is itself again for the next row; a failed identification
        // leaves the editor without a unit, so identify again.
        if (! bench.dm().IsDeviceReady())
        {
            bench.dm().PushOperation (&bench.dm().opQueryDeviceVersion);
            ASSERT_TRUE (bench.RunToEnd (bench.dm().opQueryDeviceVersion));
            ASSERT_TRUE (bench.dm().IsDeviceReady());
        }
    }
}
