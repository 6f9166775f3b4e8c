/*
 * Drives the window's periodic tick by hand and checks its effect on port retries, pausing,
 * polling periods, queued tasks and a stranded click. Each test builds its own ShellFixture, so no
 * state passes from one to the next. Time is simulated: Tick moves the fixture's clocks on by a
 * given number of milliseconds, 33 when none is given, and the tests compare stamps against them.
 * Device events and download results are handed straight to the window without a tick. Dialogs are
 * recorded in a list and answered from a queue, so a test must queue its answers before the call
 * that asks.
 */
#include "app/ShellTestSupport.h"
#include "device/DeviceEvents.h"
#include "link/DeviceIdentity.h"
#include "support/MessageLoop.h"
#include "support/StrandedClick.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tk7test::ShellFixture;

TEST (Heartbeat, AWallClockJumpOverTenSecondsRescansAndWaitsLongerForTheNextRetry)
{
    struct Case
    {
        juce::int64 gapMs;
        int retryInterval;
    };
    // The limit is exclusive: a gap of exactly 10000 ms keeps the 1000 ms interval, and 10001 ms
    // is the first to bring the longer one.
    for (auto c : { Case { 10000, 1000 }, Case { 10001, 5000 }, Case { 60000, 5000 } })
    {
        ShellFixture s;
        // This tick gives the window a wall-clock reading from which the next one measures its
        // gap.
        s.Tick();
        // For the 10001 case this adds 9968, and the tick's own 33 makes up the rest.
        s.wall += c.gapMs - 33; // the tick adds its own 33 ms
        s.Tick();
        EXPECT_EQ (s.window->m_connectRetryInterval, c.retryInterval) << c.gapMs;
        if (c.retryInterval == 5000)
        {
            // The retry waits 5000 ms from the rescan.
            const auto rescan = s.window->m_lastConnectAttempt;
            // 4900 ms is still inside the 5000 ms wait. The 200 ms below bring it to 5100, so the
            // retry is made and the interval falls back to 1000.
            s.Tick (4900);
            EXPECT_EQ (s.window->m_lastConnectAttempt, rescan);
            s.Tick (200);
            EXPECT_NE (s.window->m_lastConnectAttempt, rescan);
            EXPECT_EQ (s.window->m_connectRetryInterval, 1000);
        }
    }
}

TEST (Heartbeat, PortsNamedNoneAreNeverOpenedButTheRetryStampAdvancesEverySecond)
{
    ShellFixture s;
    s.Tick();
    const auto first = s.window->m_lastConnectAttempt;
    // The first tick makes an attempt at once, without waiting an interval.
    EXPECT_EQ (first, s.now);
    s.Tick (1000); // exactly the interval: not yet
    EXPECT_EQ (s.window->m_lastConnectAttempt, first);
    // 1001 ms have now passed since the stamp, which is more than the interval, so it moves.
    s.Tick (1);
    EXPECT_EQ (s.window->m_lastConnectAttempt, s.now);
    EXPECT_FALSE (s.f.transport.isThreadRunning());
    EXPECT_FALSE (s.f.transport.IsInputOpen());
    EXPECT_FALSE (s.window->m_connected);
}

TEST (Heartbeat, PauseWaitsForAStepThatMustSucceedThenShowsThePausedLayer)
{
    ShellFixture s;
    auto& op = s.f.dm->opRefreshPresetNames;
    s.f.dm->PushOperation (&op);
    // The pause looks at the mustSucceed entry of the step the operation is on, so the step and
    // the entry set below must have the same number, 1.
    op.currentStep = 1;
    op.mustSucceed.set (1, 1);
    // A request of the step is outstanding, so the lost connection lets it finish.
    DeviceMessage request;
    s.f.dm->currentRequest = &request;
    // An empty runner lets the operation run in the tick without doing work or moving off step 1.
    s.f.dm->operationStepRunner = [] (PresetStateMachine&) {};
    s.window->m_pauseRequested = true;
    s.Tick();
    EXPECT_TRUE (s.window->m_pauseRequested);
    EXPECT_FALSE (s.f.transport.IsCommPaused());

    // The request made above is still pending, so clearing the entry is enough: the next tick
    // pauses without being asked again.
    op.mustSucceed.set (1, 0);
    s.Tick();
    EXPECT_FALSE (s.window->m_pauseRequested);
    EXPECT_TRUE (s.f.transport.IsCommPaused());
    ASSERT_NE (s.window->m_pausedComm, nullptr);
    EXPECT_TRUE (s.window->m_pausedComm->isVisible());
    EXPECT_EQ (s.window->GetPauseNotice(), 1);
    // Paused: every polling period is 0.
    for (auto period : s.f.config.m_timings)
        EXPECT_EQ (period, 0);
    // The request lives on this test's stack and is destroyed before the fixture, so the device
    // manager must let go of it first.
    s.f.dm->currentRequest = nullptr;
}

TEST (Heartbeat, LosingThePortsWhilePausedResumes)
{
    ShellFixture s;
    s.window->m_pauseRequested = true;
    // The pause is entered even though no port is open; the ports are looked at in the tick after
    // it.
    s.Tick();
    ASSERT_TRUE (s.f.transport.IsCommPaused());
    ASSERT_TRUE (s.window->m_pausedComm->isVisible());
    s.Tick(); // the ports are not open: back to running
    EXPECT_FALSE (s.window->m_pausedComm->isVisible());
    EXPECT_FALSE (s.f.transport.IsCommPaused());
}

TEST (Heartbeat, PollingPeriodsFollowTheRefreshRateAndStopWhileOperationsAreQueued)
{
    ShellFixture s;
    s.f.config.m_refreshRate = 2;
    s.Tick();
    const std::array<int32_t, 8> expected { 750, 500, 200, 66, 66, 1200, 200, 1000 };
    EXPECT_EQ (s.f.config.m_timings, expected);
    // A single pending send is enough to bring the periods to 0, whatever the refresh rate.
    s.f.config.m_pendingSends = 1;
    s.Tick();
    for (auto period : s.f.config.m_timings)
        EXPECT_EQ (period, 0);
}

TEST (Heartbeat, UpdateTasksAreQueuedOnceAndEndAtOnceWithoutAStarter)
{
    ShellFixture s;
    s.window->QueueUpdateCheck();
    // The second call finds the task already waiting and adds nothing.
    s.window->QueueUpdateCheck();
    EXPECT_EQ (s.window->m_uiTaskQueue.size(), 1);
    // With no starter set, the tick takes the task off the queue and ends it in the same pass, so
    // the current task is 0 again.
    s.Tick();
    EXPECT_EQ (s.window->m_uiTask, 0);
    EXPECT_TRUE (s.window->m_uiTaskQueue.isEmpty());

    struct Starter : UpdateTaskStarter
    {
        void StartTask (int task, int major, int minor) override { started.push_back ({ task, major, minor }); }
        std::vector<std::array<int, 3>> started;
    } starter;
    s.window->m_updateTasks = &starter;
    // The beta mark is not part of the version the check is given.
    s.f.Identify (0x40 | 2, 5);
    s.window->QueueUpdateCheck();
    s.Tick();
    ASSERT_EQ (starter.started.size(), 1u);
    // Task 5 with version 2.05: the major number 0x42 was stored, and 0x40 is taken off before the
    // starter sees it.
    EXPECT_EQ (starter.started[0], (std::array<int, 3> { 5, 2, 5 }));
    EXPECT_EQ (s.window->m_uiTask, 5);
    // A started task stays the current one until it is ended by its number.
    s.window->EndUiTask (5);
    EXPECT_EQ (s.window->m_uiTask, 0);
}

TEST (Heartbeat, TheIdentifiedUnitIsCheckedForModelAndFirmware)
{
    const juce::String version = "TK7-Raze version 1.07.18";
    DEVICE_INFO old {};
    old.modelId = 17;
    old.firmwareMajor = 1;
    juce::String name, firmware;
    // The name goes into the expected messages below, so they follow whatever the function returns
    // for model 17.
    GetDeviceDisplayName (old, name, firmware);
    struct Case
    {
        bool identified;
        uint8_t model;
        uint32_t major, minor;
        juce::String title, message;
    };
    // An empty title marks a unit that is accepted. Another model is refused even at firmware 5.
    // The beta mark does not count towards the version: 0x40 with minor 99 is 0.99 and too old,
    // while 0x41 with minor 0 is 1.00 and passes.
    const Case cases[] = {
        { false, 17, 1, 0, "Unknown device", "The version information could not be queried." },
        { true, 16, 5, 0, "Incompatible Firmware Version", "The connected device is not compatible with " + version },
        { true, 17, 0, 99, "Incompatible Firmware Version",
          version + " requires " + name + " firmware version 1.00 or later.\nPlease update the connected device." },
        { true, 17, 0x40, 99, "Incompatible Firmware Version",
          version + " requires " + name + " firmware version 1.00 or later.\nPlease update the connected device." },
        { true, 17, 1, 0, {}, {} },
        { true, 17, 0x41, 0, {}, {} },
    };
    for (auto& c : cases)
    {
        ShellFixture s;
        // The ports need names here, or their clearing after a refusal could not be seen.
        s.f.config.m_midiInPort = s.f.config.m_midiOutPort = "TK7";
        s.f.Identify (c.major, c.minor, c.model, c.identified);
        s.f.dm->PostEvent (DeviceEvent::queryDeviceVersionDone, 0, 0);
        // The posted event is handled inside this call, so the results can be checked without a
        // tick.
        s.window->changeListenerCallback (s.f.dm.get());
        if (c.title.isEmpty())
        {
            EXPECT_TRUE (s.f.dialogs.alerts.empty()) << c.major;
            EXPECT_TRUE (s.f.dm->opInitialization.active);
            // Accepting the unit queues the update check, task 5. It is still waiting because no
            // tick has run.
            EXPECT_EQ (s.window->m_uiTaskQueue, juce::Array<int> { 5 });
            EXPECT_EQ (s.f.config.m_midiInPort, "TK7");
            continue;
        }
        ASSERT_EQ (s.f.dialogs.alerts.size(), 1u) << c.major;
        EXPECT_EQ (s.f.dialogs.alerts[0].title, c.title);
        EXPECT_EQ (s.f.dialogs.alerts[0].message, c.message);
        EXPECT_EQ (s.f.dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        // The ports are let go until the user chooses others.
        EXPECT_TRUE (s.f.config.m_midiInPort.isEmpty());
        EXPECT_FALSE (s.f.dm->opInitialization.active);
    }
}

TEST (Heartbeat, AUnitInUseElsewhereLetsThePortsGoAndSaysSo)
{
    ShellFixture s;
    s.f.config.m_midiInPort = s.f.config.m_midiOutPort = "TK7";
    s.f.dm->PostEvent (DeviceEvent::deviceInUse, 1, 0);
    s.window->changeListenerCallback (s.f.dm.get());
    ASSERT_EQ (s.f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (s.f.dialogs.alerts[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (s.f.dialogs.alerts[0].message,
               "The device you selected is in use by another Kelvane Audio application.\n\n"
               "Please quit that application before continuing with TK7-Raze.");
    EXPECT_TRUE (s.f.config.m_midiInPort.isEmpty());
    EXPECT_TRUE (s.f.config.m_midiOutPort.isEmpty());
}

TEST (Heartbeat, ADownloadOpensTheInstallerOnlyWhenItExistsAndTheUserAgrees)
{
    tk7test::TempFolder temp;
    const auto installer = temp.dir.getChildFile ("update.deb");
    ASSERT_TRUE (installer.replaceWithText ("x"));
    struct Case
    {
        int result;
        juce::File file;
        bool agree;
        juce::String alert;
        bool opens;
    };
    // Result 1 goes on to the installer, 2 reports a cancel and 3 an error. A missing file or an
    // empty path turns result 1 into the error too, and the user's consent does not change that.
    const Case cases[] = {
        { 3, installer, true, "Download error.", false },
        { 2, installer, true, "Update canceled.", false },
        { 1, temp.dir.getChildFile ("gone.deb"), true, "Download error.", false },
        { 1, juce::File(), true, "Download error.", false },
        { 1, installer, false, {}, false },
        { 1, installer, true, {}, true },
    };
    for (auto& c : cases)
    {
        ShellFixture s;
        s.f.dialogs.answers.push_back (c.agree);
        s.window->HandleDownloadResult (c.result, c.file);
        if (c.alert.isNotEmpty())
        {
            ASSERT_EQ (s.f.dialogs.alerts.size(), 1u);
            EXPECT_EQ (s.f.dialogs.alerts[0].title, "Software Update");
            EXPECT_EQ (s.f.dialogs.alerts[0].message, c.alert);
        }
        EXPECT_EQ (s.opened.size(), c.opens ? 1 : 0) << c.result;
        // A quit is requested just when the installer was opened, so the two counts go together.
        EXPECT_EQ (s.quitRequests, c.opens ? 1 : 0) << c.result;
    }

    // An installer the desktop would not take keeps the editor running.
    ShellFixture s;
    s.window->m_openInstaller = [] (const juce::File&) { return false; };
    s.window->HandleDownloadResult (1, installer);
    ASSERT_EQ (s.f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (s.f.dialogs.alerts[0].message, "Download error.");
    EXPECT_EQ (s.quitRequests, 0);
}

TEST (Heartbeat, AClickLeftInTheDisplayQueueIsHandledAfterTheNextTick)
{
    ShellFixture s;
    tk7test::ClickCounter target;
    // Messages posted earlier are delivered first, so that they do not mix with the stranded
    // click.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    ASSERT_TRUE (tk7test::StrandClick (target, { 100, 60 }));
    s.Tick();
    // The tick sent the wake (taken out here, so that nothing else this test's
    // desktop sends can stand in for it); the ticks after send it again (a
    // round trip may read a wake into the queue too), and the woken loop
    // handles the click.
    EXPECT_TRUE (tk7test::TakeWakeMessage()) << "the tick did not wake the loop";
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        s.Tick();
        return target.ups > 0;
    }, 5000));
    // One press for the release waited for above: the repeated wakes did not deliver the click
    // twice.
    EXPECT_EQ (target.downs, 1);
}
