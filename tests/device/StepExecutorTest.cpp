// The step executor running operations against the simulated unit behind a
// loopback port: identification at several firmware versions, time-outs and
// retries, a lost connection, the dump steps; and, without a unit, the
// progress bar, the wait cursor and steps this build has no action for.
#include "ExecutorBench.h"

#include "device/DeviceEvents.h"
#include "device/OperationTable.h"
#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "link/SysExMultiMsgTimer.h"
#include "sim/LoopbackUnit.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using Requests = std::vector<std::string>;

// The members are built in the order they are declared: the endpoint needs the unit and the port
// name, and the bench needs the transport. They are destroyed in reverse, so the bench goes before
// the transport it uses. Keep this order when adding a member.
struct LoopbackDevice
{
    explicit LoopbackDevice (int firmwareMajor = 10, int firmwareMinor = 1)
    {
        // The unit's state is set before the connection is made, so the first request already
        // meets the firmware version the test asked for.
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.firmwareMajor = (uint8_t) firmwareMajor;
            s.firmwareMinor = (uint8_t) firmwareMinor;
            s.name = "Bench Unit";
            // The key is effect id and parameter id, the same pair that refreshRead asks for.
            s.parameters[{ 1, 14877 }] = 1.0f; // the editor-refresh value
        });
        // The endpoint exists by the time the constructor body runs, so this refresh can list its
        // port for ConnectByNames to find.
        transport.RefreshDeviceLists (false, false);
        connected = transport.ConnectByNames (portName, portName, false);
    }

    // Named per process: the identification takes the device-in-use lock,
    // which tests running side by side must not share.
    const juce::String portName = "TK7 Executor Loopback " + juce::String ((int) ::getpid());
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing transport;
    bool connected = false;
    DeviceBench bench { transport };
};

// The function bytes, in hex, that identification sends whatever the firmware: discovery, identity
// and system information. Parameter reads follow them and are written as function, sub function,
// effect id and parameter id.
const Requests identityAndSystem { "00", "08", "47" };
const std::string nameRead = "01:26:1:1334";
const std::string refreshRead = "01:26:1:14877";

// The first list is taken by value and extended, so the shared constants stay as they are.
Requests Concat (Requests a, const Requests& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (StepExecutor, IdentificationAsksOnlyWhatTheFirmwareKnows)
{
    struct Case
    {
        int major, minor;
        Requests requests;
        const char* name;
        bool editorRefresh;
    };
    // Version 1.06 is asked for neither parameter, 3.02 and 5.04 for the name, and 10.01 for the
    // refresh value as well. The beta bit 0x40 must be masked off before versions are compared:
    // 0x40 | 1 is 65, which would otherwise pass for newer than 10.
    const Case cases[] = {
        { 1, 6, identityAndSystem, "", false },
        { 3, 2, Concat (identityAndSystem, { nameRead }), "Bench Unit", false },
        { 5, 4, Concat (identityAndSystem, { nameRead }), "Bench Unit", false },
        { 10, 1, Concat (identityAndSystem, { nameRead, refreshRead }), "Bench Unit", true },
        { 0x40 | 10, 1, Concat (identityAndSystem, { nameRead, refreshRead }), "Bench Unit", true }, // beta
        { 0x40 | 1, 6, identityAndSystem, "", false },                                               // beta
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("firmware %d.%02d", c.major, c.minor).toStdString());
        LoopbackDevice d (c.major, c.minor);
        ASSERT_TRUE (d.connected);
        auto& b = d.bench;
        auto& op = b.dm->opQueryDeviceVersion;
        ASSERT_TRUE (b.Identify());

        EXPECT_EQ (op.result, OPERATION_DONE);
        EXPECT_EQ (DescribeRequests (d.unit), c.requests);
        EXPECT_EQ (b.events->codes, (std::vector<int32_t> { DeviceEvent::queryDeviceVersionStarted, DeviceEvent::queryDeviceVersionDone }));
        EXPECT_TRUE (b.dm->identified);
        EXPECT_TRUE (b.dm->sysInfoValid);
        EXPECT_TRUE (b.dm->modelKnown);
        // The stored version keeps the beta bit, so it is compared with the unmasked number.
        EXPECT_EQ (b.dm->deviceInfo.firmwareMajor, (uint32_t) c.major);
        EXPECT_EQ (b.dm->deviceInfo.firmwareMinor, (uint32_t) c.minor);
        // The identification replies carry a name on all these versions, while deviceName is
        // filled by the separate name read and so stays empty on 1.06.
        EXPECT_EQ (b.dm->deviceInfo.GetDeviceName(), "Bench Unit");
        EXPECT_EQ (b.dm->deviceName, c.name);
        EXPECT_EQ (b.dm->editorRefresh, c.editorRefresh);
        // The current model id is held outside the device manager as well as in its codec, and the
        // two have to agree.
        EXPECT_EQ (CurrentModelId.load(), 0x11);
        EXPECT_EQ (b.dm->codec.m_modelId, 0x11);
        EXPECT_TRUE (b.dialogs.alerts.empty());
        EXPECT_EQ (b.dm->currentRequest, nullptr);
        EXPECT_TRUE (b.dm->outstandingRequests.empty());
        // The bar and the cursor are put away when the operation ends.
        EXPECT_FALSE (b.progress.shown);
        // back() on an empty vector is undefined, so the test has to stop here if no cursor call
        // was made.
        ASSERT_FALSE (b.host.cursorCalls.empty());
        EXPECT_FALSE (b.host.cursorCalls.back());
    }
}

TEST (StepExecutor, ATimedOutStepIsAskedAgainAndTheNextStepStartsWithFreshAttempts)
{
    // Two time-outs each of the system information and of the name read: had
    // the first step's time-outs been carried over, the second would fail.
    LoopbackDevice d (5, 4);
    ASSERT_TRUE (d.connected);
    // The counts are kept by function byte, and 0x01 covers all parameter reads. Firmware 5.04 is
    // asked for the name only, so both unanswered ones fall on that read.
    d.unit.WithState ([] (tk7sim::UnitState& s) {
        s.unanswered[0x47] = 2;
        s.unanswered[0x01] = 2;
    });
    auto& b = d.bench;
    b.CapTimeouts (300);
    ASSERT_TRUE (b.Identify());

    EXPECT_EQ (b.dm->opQueryDeviceVersion.result, OPERATION_DONE);
    EXPECT_EQ (DescribeRequests (d.unit), (Requests { "00", "08", "47", "47", "47", nameRead, nameRead, nameRead }));
    EXPECT_EQ (b.dm->deviceName, "Bench Unit");
    // The recorded timeouts are those the steps asked for and not the 300 set by the cap, so a
    // changed step timeout would still be noticed.
    EXPECT_EQ (b.sentTimeouts, (std::vector<std::pair<int, juce::uint32>> {
                                   { 0x00, 10000 }, { 0x08, 3000 }, { 0x47, 3000 }, { 0x47, 3000 },
                                   { 0x47, 3000 }, { 0x01, 3000 }, { 0x01, 3000 }, { 0x01, 3000 } }));
    EXPECT_TRUE (b.dialogs.alerts.empty());
}

// A step has three attempts, so a count of 3 in the table means that it is never answered. Whether
// the operation then fails or goes on to the next step depends on the step: discovery may be
// skipped, identity and system information may not.
TEST (StepExecutor, RunningOutOfAttemptsFailsAMustSucceedStepAndSkipsTheOtherOne)
{
    struct Case
    {
        const char* what;
        std::map<uint8_t, int> unanswered;
        int truncatedIdentities;
        int32_t result, endStep;
        Requests requests;
    };
    const Case cases[] = {
        { "system information never answered", { { 0x47, 3 } }, 0, OPERATION_FAILED, STEP_QUERY_SYS_INFO,
          { "00", "08", "47", "47", "47" } },
        { "discovery never answered: the step is skipped", { { 0x00, 3 } }, 0, OPERATION_DONE, STEP_COMPLETE_COMMUNICATIONS,
          { "00", "00", "00", "08", "47", nameRead } },
        { "identity never answered by the discovered model", { { 0x08, 3 } }, 0, OPERATION_FAILED,
          STEP_QUERY_DEVICE_VERSION, { "00", "08", "08", "08" } },
        { "identity never answered by the only candidate", { { 0x00, 3 }, { 0x08, 3 } }, 0, OPERATION_FAILED,
          STEP_QUERY_DEVICE_VERSION, { "00", "00", "00", "08", "08", "08" } },
        { "an identity reply that cannot be read", {}, 1, OPERATION_FAILED, STEP_QUERY_DEVICE_VERSION, { "00", "08" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LoopbackDevice d (3, 2);
        ASSERT_TRUE (d.connected);
        d.unit.WithState ([&] (tk7sim::UnitState& s) {
            s.unanswered = c.unanswered;
            s.truncatedIdentities = c.truncatedIdentities;
        });
        auto& b = d.bench;
        b.CapTimeouts (300);
        ASSERT_TRUE (b.Identify());

        auto& op = b.dm->opQueryDeviceVersion;
        EXPECT_EQ (op.result, c.result);
        EXPECT_EQ (op.endStep, c.endStep);
        EXPECT_EQ (DescribeRequests (d.unit), c.requests);
        if (c.result == OPERATION_FAILED)
        {
            // When system information is what failed, the identity has already been read and
            // identified may be true. Only the two flags together would mean a complete
            // identification.
            EXPECT_FALSE (b.dm->identified && b.dm->sysInfoValid);
            EXPECT_EQ (b.events->codes, (std::vector<int32_t> { DeviceEvent::queryDeviceVersionStarted, DeviceEvent::operationAborted }));
            ASSERT_EQ (b.dialogs.alerts.size(), 1u);
            // The line break at the end makes sure the alert names this step and not one whose
            // name merely starts the same way.
            EXPECT_TRUE (b.dialogs.alerts[0].message.contains (
                "request: Query device version : " + LookupIdString (OperationStepNames, c.endStep) + "\n"))
                << b.dialogs.alerts[0].message;
        }
        else
        {
            // Skipping discovery leaves the model unknown even though the identity was read
            // afterwards.
            EXPECT_FALSE (b.dm->modelKnown);
            EXPECT_TRUE (b.dm->identified);
            EXPECT_EQ (b.events->codes, (std::vector<int32_t> { DeviceEvent::queryDeviceVersionStarted, DeviceEvent::queryDeviceVersionDone }));
            EXPECT_TRUE (b.dialogs.alerts.empty());
        }
    }
}

TEST (StepExecutor, ALostConnectionEndsTheOperationOnceItsRequestIsSettled)
{
    LoopbackDevice d (1, 6);
    ASSERT_TRUE (d.connected);
    // One unanswered request keeps the step waiting, which leaves time to stop the transport while
    // that request is out.
    d.unit.WithState ([] (tk7sim::UnitState& s) { s.unanswered[0x47] = 1; });
    auto& b = d.bench;
    auto& op = b.dm->opQueryDeviceVersion;
    ASSERT_TRUE (b.harness->TickUntil ([&] { return op.GetCurrentStepId() == STEP_QUERY_SYS_INFO
                                                    && b.dm->currentRequest != nullptr; },
                                       5000, 5));
    // Kept for comparing addresses only; it is not dereferenced after the connection is gone.
    auto* pending = b.dm->currentRequest;

    d.transport.Stop();   // the unit is gone; the request in flight is dropped
    b.harness->Tick();    // the executor waits for the pump, which then takes the request
    // The operation must not end while its request is unsettled. On the first tick the pump takes
    // the request off the outstanding list while currentRequest still points to it; the second
    // tick lets go of it and ends the operation.
    EXPECT_TRUE (op.active);
    EXPECT_EQ (b.dm->currentRequest, pending);
    EXPECT_TRUE (b.dm->outstandingRequests.empty());

    b.harness->Tick();
    EXPECT_FALSE (op.active);
    EXPECT_EQ (op.result, OPERATION_NOT_CONNECTED);
    EXPECT_EQ (op.endStep, STEP_QUERY_SYS_INFO);
    EXPECT_EQ (b.dm->currentRequest, nullptr);
    // Unlike a failed step, a lost connection raises no alert and posts no aborted event;
    // OPERATION_NOT_CONNECTED is the only sign of it.
    EXPECT_TRUE (b.dialogs.alerts.empty());
    EXPECT_EQ (b.events->codes, (std::vector<int32_t> { DeviceEvent::queryDeviceVersionStarted }));
}

TEST (StepExecutor, AConnectionReportedDuringIdentificationStartsItAgain)
{
    LoopbackDevice d (1, 6);
    ASSERT_TRUE (d.connected);
    auto& b = d.bench;
    auto& op = b.dm->opQueryDeviceVersion;
    b.harness->Tick(); // queued, and its first step posted the start code
    // Firmware 1.06 is not asked for its name, so nothing in the run itself overwrites this text.
    // If it is empty at the end, the device state was reset.
    b.dm->deviceName = "left over";

    // The main window sees the connection drop and come back between two steps.
    b.harness->SetConnected (false);
    b.harness->SetConnected (true);
    EXPECT_TRUE (b.dm->reidentify);
    ASSERT_TRUE (b.harness->RunToEnd (op, 20000, 5));

    EXPECT_EQ (op.result, OPERATION_DONE);
    EXPECT_FALSE (b.dm->reidentify);
    EXPECT_EQ (b.dm->deviceName, ""); // the device state was forgotten
    // The start code appears twice because the same operation began again from its first step, and
    // done appears once. The requests below appear once, as the first start had sent none before
    // the restart.
    EXPECT_EQ (b.events->codes, (std::vector<int32_t> { DeviceEvent::queryDeviceVersionStarted, DeviceEvent::queryDeviceVersionStarted, DeviceEvent::queryDeviceVersionDone }));
    EXPECT_EQ (DescribeRequests (d.unit), identityAndSystem);
}

TEST (StepExecutor, ADumpStepSucceedsOnlyWithADumpThatPassesItsChecks)
{
    struct Case
    {
        bool preset;
        bool badChecksum;
    };
    for (const auto c : { Case { true, false }, Case { true, true }, Case { false, false }, Case { false, true } })
    {
        SCOPED_TRACE (std::string (c.preset ? "preset" : "cab") + (c.badChecksum ? ", bad checksum" : ""));
        LoopbackDevice d;
        ASSERT_TRUE (d.connected);
        auto& b = d.bench;
        ASSERT_TRUE (b.Identify());

        auto& op = c.preset ? b.dm->opGetPresetData : b.dm->opExportUserCab;
        auto& dump = c.preset ? b.dm->lastPresetDump : b.dm->lastCabDump;
        // Used for both the good and the second dump. It sets the arguments of both kinds of dump
        // after each push, so the two runs ask for exactly the same thing.
        auto run = [&] {
            b.dm->PushOperation (&op);
            op.destinationBank = 127; // the edited preset
            op.destinationSlot = 127;
            op.intArgument = 2 * 1024 + 3; // a user cab
            return b.harness->RunToEnd (op, 20000, 5);
        };
        ASSERT_TRUE (run()); // a good dump first: a later bad one must not leave it behind
        ASSERT_EQ (op.result, OPERATION_DONE);
        ASSERT_FALSE (dump.isEmpty());
        if (c.preset)
        {
            // The edited preset is asked for as the dump request gives it: 7F 00, third value 0.
            std::vector<uint8_t> request;
            // The list holds all messages since the connection, identification included. The
            // function byte is at index 5, the size check makes sure that bytes 6 to 8 exist, and
            // the last match is kept.
            for (auto& m : d.unit.ReceivedMessages())
                if (m.size() > 9 && m[5] == 0x03)
                    request = m;
            ASSERT_FALSE (request.empty());
            EXPECT_EQ (std::vector<uint8_t> (request.begin() + 6, request.begin() + 9), (std::vector<uint8_t> { 0x7F, 0x00, 0x00 }));
        }

        // Set only now, so that the first dump passes. The count of 1 spoils just the dump of the
        // second run.
        d.unit.WithState ([&] (tk7sim::UnitState& s) { s.badDumpChecksums = c.badChecksum ? 1 : 0; });
        ASSERT_TRUE (run());
        if (c.badChecksum)
        {
            EXPECT_EQ (op.result, OPERATION_FAILED);
            EXPECT_EQ (op.endStep, c.preset ? STEP_PATCH_DUMP : STEP_CAB_DUMP);
            // The good dump of the first run must be gone as well: otherwise a caller could take
            // the old data for the result of the failed request.
            EXPECT_TRUE (dump.isEmpty());
            EXPECT_EQ (b.dialogs.alerts.size(), 1u);
            continue;
        }
        EXPECT_EQ (op.result, OPERATION_DONE);
        EXPECT_TRUE (b.dialogs.alerts.empty());
        if (c.preset)
        {
            PRESET_DUMP parsed;
            ASSERT_TRUE (ParsePresetDumpStream (dump.getData(), dump.getSize(), parsed));
            // The stream has to hold the whole preset the simulated unit generates, not merely
            // parse without an error.
            EXPECT_EQ ((size_t) parsed.wordCount, tk7sim::SyntheticPreset (0).size());
        }
        else
        {
            // The raw replies as they came: header, data messages, trailer.
            const auto* bytes = static_cast<const uint8_t*> (dump.getData());
            // Index 5 is the function byte of the first message, and 0xF7 is the byte that ends a
            // SysEx message.
            EXPECT_EQ (bytes[5], CabHeaderFunction);
            EXPECT_EQ (bytes[dump.getSize() - 1], 0xF7);
        }
    }
}

//==============================================================================
namespace
{
/** The main window's tick for a device manager without a transport: only
    local steps run, and they run within a millisecond or two. */
void LocalTick (OstraDeviceManager& dm)
{
    dm.DeliverEvent();
    dm.ProcessOperationQueue (true);
    dm.ProcessReplies();
}

} // namespace

TEST (StepExecutor, TheProgressBarWaitsForTheOperationsDelayAndTheCursorFollowsItsFlag)
{
    struct Case
    {
        const char* what;
        bool showProgress, waitCursor;
        uint32_t delay, queuedAgo;
        bool progressComplete;
        bool shown;
        double value;
    };
    // The bar appears once the time since queuing exceeds the delay: 0 of 125 is too early, 200 of
    // 125 is late enough, and a delay of 0 shows it straight away. A complete operation fills the
    // bar to 1.0; otherwise the value comes from the stream sender, which is 0.0 while idle.
    const Case cases[] = {
        { "ends within its delay", true, true, 125, 0, true, false, 0.0 },
        { "past its delay", true, true, 125, 200, true, true, 1.0 },
        { "no delay", true, true, 0, 5, true, true, 1.0 },
        { "follows the stream sender, idle", true, true, 125, 200, false, true, 0.0 },
        { "shows neither", false, false, 125, 200, true, false, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DeviceManagerFixture f (false);
        MidiProcessing idle; // its sender has sent nothing yet
        f.dm->multiMsgTimer = &idle.GetMultiMsgSender();
        auto& op = f.dm->opQueryDeviceName; // its one step sends nothing before the unit is known
        op.showProgress = c.showProgress;
        op.waitCursor = c.waitCursor;
        op.progressDelay = c.delay;
        f.dm->PushOperation (&op);
        // These two follow the push so that they apply to the queued operation. Moving queuedTime
        // back stands in for waiting, which keeps the test fast and independent of the clock.
        op.progressComplete = c.progressComplete;
        op.queuedTime -= c.queuedAgo;

        // The limit turns an operation that never ends into a failed check instead of a test that
        // hangs.
        for (int i = 0; i < 10 && ! f.dm->operationQueue.isEmpty(); ++i)
            LocalTick (*f.dm);

        EXPECT_EQ (op.result, OPERATION_DONE);
        if (c.showProgress)
        {
            EXPECT_FALSE (f.progress.shown);
        }
        // Hidden once at the end when the operation uses the bar; shown on each of its three steps when past its delay.
        EXPECT_EQ (f.progress.shownCalls, ! c.showProgress ? 0 : c.shown ? 4 : 1);
        EXPECT_DOUBLE_EQ (f.progress.value, c.value);
        EXPECT_EQ (f.progress.text, c.shown ? "Please wait... Communicating" : "");
        if (c.waitCursor)
        {
            // The cursor has no delay: it is set on each of the three steps, even in the case
            // where the bar never appears, and cleared once at the end.
            EXPECT_EQ (f.host.cursorCalls, (std::vector<bool> { true, true, true, false }));
        }
        else
            EXPECT_TRUE (f.host.cursorCalls.empty());
    }
}

TEST (StepExecutor, EveryStepOfTheVocabularyHasAnAction)
{
    // A step without one would fail its operation; none is left.
    for (int32_t step = 0; step <= STEP_CLEAR_EDITOR_REFRESH; ++step)
        EXPECT_NE (OstraDeviceManager::FindStepAction (step), nullptr) << step;
    // Ids on either side of the table and well beyond it must give null, so that a bad step id is
    // never used as an index.
    for (int32_t step : { -1, STEP_CLEAR_EDITOR_REFRESH + 1, 200 })
        EXPECT_EQ (OstraDeviceManager::FindStepAction (step), nullptr) << step;
}

TEST (StepExecutor, AnInactiveMachineIsLeftUntouched)
{
    DeviceManagerFixture f (false);
    auto& op = f.dm->opChangeScene;
    // The operation was never pushed and so is not active. Starting at 1 rather than 0 reveals a
    // reset as well as an advance.
    op.currentStep = 1;
    f.dm->RunOperationStep (&op);
    EXPECT_EQ (op.currentStep, 1);
    EXPECT_EQ (op.result, OPERATION_IDLE);
    EXPECT_EQ (f.progress.shownCalls, 0);
    EXPECT_TRUE (f.host.cursorCalls.empty());
}
