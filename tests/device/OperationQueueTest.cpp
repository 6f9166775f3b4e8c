/*
 * Runs the device manager's operation queue tick by tick with a local stepper in place of the step
 * executor, so the queue's own decisions show up without a unit. The tests push operations, tick,
 * and then read what the queue left behind: each machine's result and end step, the recorded
 * events, the pending send counter and the dialogs. A tick delivers the waiting event before it
 * processes the queue, so an event posted by the last step is seen only after one further tick.
 * Some tests set a machine's step by hand or skip the delivery to reach a state directly.
 */
#include "device/DeviceEvents.h"
#include "device/DeviceManagerTestSupport.h"
#include "device/OperationTable.h"

#include <gtest/gtest.h>

namespace
{
/** Stands in for the step executor: the begin and complete steps post their
    codes as the executor does, every other step moves on, and the step named
    by `endOn` ends the operation with `endResult`. */
struct LocalStepper
{
    // The runner captures `this`, so a stepper has to stay alive and at the same address for as
    // long as the queue is processed.
    explicit LocalStepper (OstraDeviceManager& m) : dm (m)
    {
        dm.operationStepRunner = [this] (PresetStateMachine& machine) { Run (machine); };
    }

    void Run (PresetStateMachine& m)
    {
        // Counted before the active check, so a call made with an already ended machine shows up
        // in the count too.
        ++calls;
        if (! m.active)
            return;
        const auto step = m.GetCurrentStepId();
        // Tested before the begin and complete steps, so an operation told to end on one of those
        // posts neither its start nor its done code.
        if (step == endOn)
        {
            m.Finish (endResult);
            return;
        }
        // The last two arguments reappear in the recorder's flags: 1, 1 is recorded as 0x101, and
        // the done code's 1, 0 as 0x100.
        if (step == STEP_BEGIN_COMMUNICATIONS && m.startCode != 0)
            dm.PostEvent (m.startCode, 1, 1);
        if (step == STEP_COMPLETE_COMMUNICATIONS)
        {
            if (m.doneCode != 0)
                dm.PostEvent (m.doneCode, 1, 0);
            m.Finish (OPERATION_DONE);
            return;
        }
        m.Advance();
    }

    OstraDeviceManager& dm;
    // Compared with the step's id, not with its index in the machine, which is `currentStep`.
    int endOn = -1;
    int32_t endResult = OPERATION_FAILED;
    // How often the queue handed a machine to the executor; 0 shows that the head was held back or
    // ended without running a step.
    int calls = 0;
};

/** One tick of the main window as far as the queue is concerned. */
void tick (OstraDeviceManager& dm, bool connected = true)
{
    // Delivery goes first because a waiting event holds the head of the queue; the event posted by
    // the previous tick's step is out of the way before the next step is due.
    dm.DeliverEvent();
    dm.ProcessOperationQueue (connected);
}

juce::MidiMessage sysInfoRequest()
{
    // Only the body: JUCE adds the leading 0xF0 and the trailing 0xF7, so the five bytes here
    // become a message of seven.
    const uint8_t body[] = { 0x00, 0x01, 0x74, 0x11, 0x47 };
    return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
}

// A job that never finishes by itself; it ends only once asked to, so a test can tell that the
// queue stopped it.
struct SleepyThread : juce::Thread
{
    SleepyThread() : juce::Thread ("job") {}
    void run() override
    {
        while (! threadShouldExit())
            wait (5);
    }
};
} // namespace

TEST (OperationQueue, OperationsRunOneAfterTheOtherWithEveryEventDelivered)
{
    DeviceManagerFixture f;
    LocalStepper stepper (*f.dm);
    EventRecorder events (*f.dm);

    f.dm->PushOperation (&f.dm->opChangeScene);  // 49/50
    f.dm->PushOperation (&f.dm->opSetTempo);     // 57/58
    // Both operations are counted when they are pushed, before either has run a step.
    EXPECT_EQ (f.config.m_pendingSends, 2);

    // The bound turns a queue that never empties into failed expectations instead of an endless
    // loop.
    for (int i = 0; i < 20 && ! f.dm->operationQueue.isEmpty(); ++i)
        tick (*f.dm);
    tick (*f.dm); // delivers the last done code

    EXPECT_EQ (events.codes, (std::vector<int32_t> { DeviceEvent::changeSceneStarted, DeviceEvent::changeSceneDone, DeviceEvent::setTempoStarted, DeviceEvent::setTempoDone }));
    EXPECT_EQ (events.flags, (std::vector<int> { 0x101, 0x100, 0x101, 0x100 }));
    EXPECT_EQ (f.dm->opChangeScene.result, OPERATION_DONE);
    EXPECT_EQ (f.dm->opSetTempo.result, OPERATION_DONE);
    EXPECT_EQ (f.config.m_pendingSends, 0);
}

TEST (OperationQueue, QueuedWhileDisconnectedIsCancelledWithoutItsStartCode)
{
    DeviceManagerFixture f;
    LocalStepper stepper (*f.dm);
    EventRecorder events (*f.dm);

    f.dm->PushOperation (&f.dm->opChangePreset);
    f.dm->PushOperation (&f.dm->opBypassBlock); // shows neither bar nor cursor
    tick (*f.dm, false);
    // Delivery comes first in a tick, so whatever this second tick's processing posts is not among
    // the events checked below.
    tick (*f.dm, false);

    EXPECT_TRUE (f.dm->operationQueue.isEmpty());
    EXPECT_EQ (stepper.calls, 0);
    for (auto* m : { &f.dm->opChangePreset, &f.dm->opBypassBlock })
    {
        EXPECT_FALSE (m->active);
        EXPECT_EQ (m->result, OPERATION_CANCELLED);
        // The end step is the id of the step the machine stood on, here the first, because no step
        // was run.
        EXPECT_EQ (m->endStep, STEP_BEGIN_COMMUNICATIONS);
    }
    EXPECT_EQ (events.codes, (std::vector<int32_t> { DeviceEvent::operationAborted }));
    EXPECT_EQ (events.flags, (std::vector<int> { 0 }));
    EXPECT_EQ (f.config.m_pendingSends, 0);
    // Only the operation that used them hides the bar and clears the cursor.
    EXPECT_EQ (f.progress.shownCalls, 1);
    EXPECT_FALSE (f.progress.shown);
    EXPECT_EQ (f.host.cursorCalls, (std::vector<bool> { false }));
}

TEST (OperationQueue, PendingSendCounterFollowsCountingOperationsAndNeverGoesNegative)
{
    struct Case { bool countsBusy; bool connected; int32_t counterBefore; int32_t whileQueued; int32_t after; };
    const Case cases[] = {
        { true, true, 0, 1, 0 },   // ends normally
        { true, false, 0, 1, 0 },  // cancelled
        { true, true, 3, 4, 3 },   // others still pending
        { false, true, 0, 0, 0 },  // does not count
        { false, false, 2, 2, 2 },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        LocalStepper stepper (*f.dm);
        auto& m = f.dm->opSetTempo;
        // Set before the push, since the push already decides whether the counter goes up.
        m.countsBusy = c.countsBusy;
        // Stands for sends pending elsewhere: from 3 the push makes 4, and leaving must give back
        // just its own one, ending at 3.
        f.config.m_pendingSends = c.counterBefore;
        f.dm->PushOperation (&m);
        EXPECT_EQ (f.config.m_pendingSends, c.whileQueued);
        for (int i = 0; i < 10 && ! f.dm->operationQueue.isEmpty(); ++i)
            tick (*f.dm, c.connected);
        EXPECT_TRUE (f.dm->operationQueue.isEmpty());
        EXPECT_EQ (f.config.m_pendingSends, c.after) << "counts " << c.countsBusy << " connected " << c.connected;
    }

    // Someone else lowered the counter meanwhile: leaving does not take it below 0.
    DeviceManagerFixture f;
    LocalStepper stepper (*f.dm);
    f.dm->PushOperation (&f.dm->opSetTempo);
    // The push had raised the counter to 1; cancelling with it forced to 0 would give -1 if the
    // decrement were not limited.
    f.config.m_pendingSends = 0;
    tick (*f.dm, false);
    EXPECT_EQ (f.config.m_pendingSends, 0);
}

TEST (OperationQueue, FailureIsReportedOnlyWhenTheOperationAsksForIt)
{
    for (bool report : { true, false })
    {
        DeviceManagerFixture f;
        LocalStepper stepper (*f.dm);
        EventRecorder events (*f.dm);
        // The begin step still runs, so the start code is posted before the failure in both
        // rounds.
        stepper.endOn = STEP_EFFECT_BYPASS_ALL_SCENES;
        auto& m = f.dm->opBypassAllScenes;
        m.reportFailure = report;
        f.dm->PushOperation (&m);
        for (int i = 0; i < 10 && ! f.dm->operationQueue.isEmpty(); ++i)
            tick (*f.dm);
        // Delivers what the failing step's tick posted; without it the aborted event would be
        // missing from the list.
        tick (*f.dm);

        EXPECT_EQ (m.result, OPERATION_FAILED);
        EXPECT_EQ (m.endStep, STEP_EFFECT_BYPASS_ALL_SCENES);
        if (report)
        {
            ASSERT_EQ (f.dialogs.alerts.size(), 1u);
            EXPECT_EQ (f.dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (f.dialogs.alerts[0].title, "TK7-Raze");
            EXPECT_EQ (f.dialogs.alerts[0].message,
                       "Communication time-out:\n\nUnable to complete the following communication request: "
                       "Set bypass in all scenes : effect_bypass_all_scenes\n\n"
                       "Please check the selected ports in the Settings / Preferences dialog and try again.");
            EXPECT_EQ (events.codes, (std::vector<int32_t> { DeviceEvent::bypassStarted, DeviceEvent::operationAborted }));
        }
        else
        {
            EXPECT_TRUE (f.dialogs.alerts.empty());
            EXPECT_EQ (events.codes, (std::vector<int32_t> { DeviceEvent::bypassStarted }));
        }
    }
}

TEST (OperationQueue, TimeoutTextNamesWhatIsMissing)
{
    // An empty operation name and a step without a text each get a placeholder, and the step's
    // number, 25, is kept so that the message still identifies it.
    const auto text = OstraDeviceManager::FormatTimeoutMessage ({}, STEP_SCENE_SWAP);
    EXPECT_TRUE (text.contains ("request: <no user-readable name> : 25 <no user-readable text>\n\n")) << text;

    // Ended past its last step or on step 1 of a machine: "complete communications".
    EXPECT_TRUE (OstraDeviceManager::FormatTimeoutMessage ("Save Preset", 1)
                     .contains ("request: Save Preset : complete communications\n\n"));
}

TEST (OperationQueue, AnUndeliveredEventHoldsTheHeadUnlessPausedPastItsFirstStep)
{
    struct Case { bool paused; int32_t index; bool runs; };
    const Case cases[] = {
        { false, 0, false },
        { false, 1, false },
        { true, 0, false },
        { true, 1, true },
    };
    // With an event waiting, the head runs only if communication is paused and its index is above
    // 0; each of the other three combinations waits.
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        LocalStepper stepper (*f.dm);
        f.transport.SetCommPaused (c.paused);
        f.dm->PushOperation (&f.dm->opSetTempo);
        // Has to follow the push, which sets the step index back to 0.
        f.dm->opSetTempo.currentStep = c.index;
        f.dm->PostEvent (DeviceEvent::libraryLoadStarted, 1, 0);
        // Called directly instead of through tick(), which would deliver the event first and leave
        // nothing to hold the head.
        f.dm->ProcessOperationQueue (true);
        EXPECT_EQ (stepper.calls, c.runs ? 1 : 0) << "paused " << c.paused << " index " << c.index;
    }

    // Paused with nothing waiting: a head on its first step still waits.
    DeviceManagerFixture f;
    LocalStepper stepper (*f.dm);
    f.transport.SetCommPaused (true);
    f.dm->PushOperation (&f.dm->opSetTempo);
    f.dm->ProcessOperationQueue (true);
    EXPECT_EQ (stepper.calls, 0);
}

TEST (OperationQueue, SecondPostBeforeDeliveryReplacesTheFirst)
{
    DeviceManagerFixture f;
    EventRecorder events (*f.dm);
    f.dm->PostEvent (DeviceEvent::changePresetStarted, 1, 1);
    // There is room for one undelivered event: this one takes the place of the first, so a single
    // delivery yields deviceInUse with 0x100, and the next call finds nothing.
    f.dm->PostEvent (DeviceEvent::deviceInUse, 1, 0);
    EXPECT_TRUE (f.dm->DeliverEvent());
    EXPECT_FALSE (f.dm->DeliverEvent());
    EXPECT_EQ (events.codes, (std::vector<int32_t> { DeviceEvent::deviceInUse }));
    EXPECT_EQ (events.flags, (std::vector<int> { 0x100 }));
}

TEST (OperationQueue, LostConnectionWindsDownAStartedOperation)
{
    // A request still outstanding: the executor gets one more step to end it,
    // and the ended operation leaves the queue at once.
    {
        DeviceManagerFixture f;
        LocalStepper stepper (*f.dm);
        EventRecorder events (*f.dm);
        auto& m = f.dm->opSetTempo;
        f.dm->PushOperation (&m);
        // An index above 0 makes the operation count as started; left at 0 it would be cancelled
        // without reaching the executor.
        m.currentStep = 1;
        f.dm->currentRequest = f.dm->SendRequest (sysInfoRequest(), REQUEST_KEEP, 3000);
        stepper.endOn = STEP_SET_TEMPO;
        stepper.endResult = OPERATION_NOT_CONNECTED;

        tick (*f.dm, false);
        EXPECT_EQ (stepper.calls, 1);
        EXPECT_EQ (m.result, OPERATION_NOT_CONNECTED);
        EXPECT_TRUE (f.dm->operationQueue.isEmpty());
        EXPECT_EQ (f.config.m_pendingSends, 0);
        // A second tick without connection shows that the ended operation is not stepped again.
        tick (*f.dm, false);
        EXPECT_EQ (stepper.calls, 1);

        tick (*f.dm, true);
        EXPECT_TRUE (events.codes.empty());
        EXPECT_TRUE (f.dialogs.alerts.empty());
    }
    // Queued again after the reconnect, it runs once, and its failure is told once.
    {
        DeviceManagerFixture f;
        LocalStepper stepper (*f.dm);
        auto& m = f.dm->opSetTempo;
        f.dm->PushOperation (&m);
        m.currentStep = 1;
        f.dm->currentRequest = f.dm->SendRequest (sysInfoRequest(), REQUEST_KEEP, 3000);
        stepper.endOn = STEP_SET_TEMPO;
        stepper.endResult = OPERATION_NOT_CONNECTED;
        tick (*f.dm, false);
        ASSERT_EQ (m.result, OPERATION_NOT_CONNECTED);

        // Switched on only after the first run has ended, so the one alert expected below can come
        // only from the second run.
        m.reportFailure = true;
        stepper.endResult = OPERATION_FAILED;
        f.dm->PushOperation (&m);
        EXPECT_EQ (f.dm->operationQueue.size(), 1);
        // Ticks on after the queue has emptied, so that a failure reported repeatedly would show
        // as more than one alert.
        for (int i = 0; i < 10; ++i)
            tick (*f.dm, true);
        EXPECT_TRUE (f.dm->operationQueue.isEmpty());
        EXPECT_EQ (f.dialogs.alerts.size(), 1u);
        EXPECT_EQ (f.config.m_pendingSends, 0);
    }
    // A worker running for it: stopped, deleted, and the operation cancelled.
    {
        DeviceManagerFixture f;
        LocalStepper stepper (*f.dm);
        auto& m = f.dm->opRefreshPresetNames;
        f.dm->PushOperation (&m);
        m.currentStep = 1;
        f.dm->jobThread = std::make_unique<SleepyThread>();
        f.dm->jobThread->startThread();
        // A request is outstanding here as well, yet the running job decides: the operation is
        // cancelled and the executor does not get its extra step.
        f.dm->currentRequest = f.dm->SendRequest (sysInfoRequest(), REQUEST_KEEP, 3000);
        tick (*f.dm, false);
        EXPECT_EQ (stepper.calls, 0);
        EXPECT_EQ (f.dm->jobThread, nullptr);
        EXPECT_EQ (m.result, OPERATION_CANCELLED);
        EXPECT_EQ (m.endStep, STEP_GET_PATCH_NAMES);
        EXPECT_TRUE (f.dm->operationQueue.isEmpty());
    }
}

TEST (OperationQueue, IdentificationRestartsWhenANewConnectionCameDuringIt)
{
    DeviceManagerFixture f;
    LocalStepper stepper (*f.dm);
    auto& ident = f.dm->opQueryDeviceVersion;
    f.dm->PushOperation (&ident);
    f.Identify (5, 4);
    f.dm->deviceName = "Stage";
    f.dm->reidentify = true;
    // Ended by hand, so the next processing finds a finished head together with the restart flag.
    ident.Finish (OPERATION_DONE);

    f.dm->ProcessOperationQueue (true);

    EXPECT_FALSE (f.dm->reidentify);
    ASSERT_EQ (f.dm->operationQueue.size(), 1);
    EXPECT_EQ (f.dm->operationQueue.getFirst(), &ident);
    EXPECT_TRUE (ident.active);
    EXPECT_EQ (ident.result, OPERATION_RUNNING);
    EXPECT_FALSE (f.dm->IsDeviceReady());
    EXPECT_TRUE (f.dm->deviceName.isEmpty());
    // The operation is on the queue once, so it counts once, although it ended and was started
    // again.
    EXPECT_EQ (f.config.m_pendingSends, 1);
}

TEST (OperationQueue, SendRequestKeepsWhatItSends)
{
    DeviceManagerFixture none (false);
    // A request that cannot be sent gives null and must leave no entry behind in the outstanding
    // list.
    EXPECT_EQ (none.dm->SendRequest (sysInfoRequest(), 0, 3000), nullptr);
    EXPECT_TRUE (none.dm->outstandingRequests.empty());

    DeviceManagerFixture f;
    auto* r = f.dm->SendRequest (sysInfoRequest(), REQUEST_ALERT_ON_TIMEOUT, 1234);
    ASSERT_NE (r, nullptr);
    ASSERT_EQ (f.dm->outstandingRequests.size(), 1u);
    EXPECT_EQ (f.dm->outstandingRequests.front(), r);
    EXPECT_TRUE (r->IsQueued());
    EXPECT_EQ (r->m_ownerFlags, REQUEST_ALERT_ON_TIMEOUT);
    EXPECT_EQ (r->GetTimeout(), 1234u);
    EXPECT_EQ (r->m_request.getRawDataSize(), 7);
    // Raw index 5 is the body's index 4, because the 0xF0 in front shifts the body by one.
    EXPECT_EQ (r->m_request.getRawData()[5], 0x47);
}

TEST (OperationQueue, PushIgnoresNullAndRequeueStartsAfresh)
{
    DeviceManagerFixture f;
    f.dm->PushOperation (nullptr);
    EXPECT_TRUE (f.dm->operationQueue.isEmpty());
    EXPECT_EQ (f.config.m_pendingSends, 0);

    auto& m = f.dm->opChangePreset;
    // Leaves an old result, step and argument on the machine for the push to clear.
    m.Finish (OPERATION_FAILED);
    m.currentStep = 2;
    m.intArgument = 12;
    f.dm->PushOperation (&m);
    EXPECT_TRUE (m.active);
    EXPECT_EQ (m.result, OPERATION_RUNNING);
    EXPECT_EQ (m.currentStep, 0);
    // The push clears the arguments too, so a caller has to fill them in after pushing, not
    // before.
    EXPECT_EQ (m.intArgument, 0);
    EXPECT_NE (m.queuedTime, 0u);
}
