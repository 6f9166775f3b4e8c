// The editor's application object started in this process against the
// simulated unit on a pseudo-terminal, with the real 33 ms heartbeat. Each
// test is one start (ctest runs every test in a process of its own).
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetTranslatorOstra.h"
#include "link/DeviceLock.h"
#include "link/MidiProcessing.h"
#include "sim/PtyUnit.h"
#include "widgets/ORNPaintedButton.h"
#include "ApplicationFixture.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

class ShellEndToEnd : public tk7test::ApplicationEndToEnd
{
};

TEST_F (ShellEndToEnd, ConnectsIdentifiesInitialisesAndFollowsAnUnplugAndReplug)
{
    ASSERT_TRUE (Start());
    ASSERT_NE (app->m_mainWindow, nullptr);
    EXPECT_TRUE (Window().isTimerRunning());

    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000))
        << "identified " << (int) Dm().identified << " connected " << (int) Window().m_connected;
    EXPECT_EQ (Dm().deviceInfo.modelId, 17);
    // The device-in-use lock is held in the container's slot.
    ASSERT_NE (app->m_singletons.m_deviceLockSlot, nullptr);
    EXPECT_NE (app->m_singletons.m_deviceLockSlot->get(), nullptr);
    // Polling runs at the default rate once nothing is queued (the first
    // connection reads every definition first).
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Dm().statusValid && Dm().operationQueue.isEmpty(); }, 240000));
    EXPECT_EQ (app->m_singletons.m_configuration->m_timings[OstraGlobalConfiguration::statusIntakePeriod], 100);
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;

    // The editor's own look: the title bar's buttons, the connection text's
    // flag, the wait cursor; the family translator serves foreign presets.
    auto& lnf = app->m_lookAndFeel;
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &lnf);
    EXPECT_EQ (Dm().GetOperationHost(), &lnf);
    EXPECT_NE (dynamic_cast<PresetTranslatorOstra*> (Dm().presetTranslator), nullptr);
    EXPECT_TRUE (lnf.IsConnected());
    EXPECT_EQ (Window().getTitleBarHeight(), lnf.GetTitlebarHeight());
    for (auto* button : { lnf.GetPauseButton(), lnf.GetSettingsButton(), lnf.GetNetbookButton() })
    {
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getParentComponent(), &Window());
    }
    EXPECT_EQ (Window().m_pauseButton, lnf.GetPauseButton());

    // The menu bar sits in the control bar at the look's rectangle.
    auto& bar = *Window().m_content->m_controlUnit;
    ASSERT_NE (bar.menuBar, nullptr);
    const auto& menuSkin = lnf.GetMenuBarSkin (false);
    EXPECT_EQ (bar.menuBar->getBounds(),
               juce::Rectangle<int> (menuSkin.positionX, menuSkin.positionY, menuSkin.width, menuSkin.height));
    EXPECT_EQ (bar.menuBarModel->getMenuBarNames().size(), 5);
    // The command buttons' tooltips come from their commands, with their keys.
    ASSERT_NE (bar.btnTuner, nullptr);
    EXPECT_EQ (bar.btnTuner->getTooltip(),
               "Show Tuner [" + juce::KeyPress ('T', juce::ModifierKeys::commandModifier, 0).getTextDescription() + "]");
    tk7test::SaveScreenshot (bar, "control_bar_with_menu_bar");

    tk7test::SaveScreenshot (Window(), "main_window");

    endpoint->Unplug();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Window().m_connected; }, 15000));
    EXPECT_FALSE (Dm().statusValid);

    ASSERT_TRUE (endpoint->PlugIn());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && Dm().statusValid; }, 60000));

    app->systemRequestedQuit();
    EXPECT_TRUE (quitRequested);
    // The look-and-feel keeps its buttons; the window lets them go at quit.
    EXPECT_EQ (lnf.GetPauseButton()->getParentComponent(), nullptr);
    EXPECT_EQ (app->m_singletons.m_configuration->m_timings[OstraGlobalConfiguration::statusPollPeriod], 0);
}

TEST_F (ShellEndToEnd, ASecondCopyEndsAndTheRunningOneSaysSo)
{
    ASSERT_TRUE (Start());
    const auto program = juce::File (juce::SystemStats::getEnvironmentVariable ("TK7_BINARY_DIR", "."))
                             .getChildFile ("TK7-Raze");
    ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { program.getFullPathName() }, 0));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! second.isRunning(); }, 30000));
    EXPECT_EQ (second.getExitCode(), 0u);

    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.alerts.empty(); }, 20000));
    EXPECT_EQ (dialogs.alerts.back().title, "TK7-Raze");
    EXPECT_EQ (dialogs.alerts.back().message,
               "Another instance of TK7-Raze was trying to start.\nOnly one instance can execute at a time.");
}

TEST_F (ShellEndToEnd, AUnitHeldByAnotherApplicationIsLetGo)
{
    // Another process holds the unit's lock, the way another editor of the family would.
    const auto lockFile = juce::File ("/var/tmp").getChildFile (GetDeviceLockFileName (17, linkPath, linkPath));
    juce::ChildProcess holder;
    const juce::String script = "import fcntl,sys,time\nf=open(sys.argv[1],'a+')\nfcntl.lockf(f,fcntl.LOCK_EX)\n"
                                "print('held',flush=True)\ntime.sleep(60)\n";
    ASSERT_TRUE (holder.start (juce::StringArray { "python3", "-c", script, lockFile.getFullPathName() }));
    char buffer[8] {};
    ASSERT_GT (holder.readProcessOutput (buffer, 4), 0);

    ASSERT_TRUE (Start());
    const juce::String inUse = "The device you selected is in use by another Kelvane Audio application.\n\n"
                               "Please quit that application before continuing with TK7-Raze.";
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            for (auto& a : dialogs.alerts)
                if (a.message == inUse)
                    return true;
            return false;
        },
        60000));
    // The ports are let go and stay closed until the user picks others.
    EXPECT_TRUE (app->m_singletons.m_configuration->m_midiInPort.isEmpty());
    tk7test::RunMessageLoopUntil ([] { return false; }, 1500);
    EXPECT_FALSE (Window().m_connected);
    EXPECT_FALSE (app->m_singletons.m_transport->IsInputOpen());
    holder.kill();
}
