// The editor's application object started in this process against the
// simulated unit on a pseudo-terminal, with the real 33 ms heartbeat. Each
// test is one start (ctest runs every test in a process of its own).
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceLock.h"
#include "link/MidiProcessing.h"
#include "sim/PtyUnit.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
juce::File SettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Kelvane Audio/TK7-Raze/TK7-Raze.settings");
}

void WriteSettings (const juce::String& port)
{
    juce::XmlElement root ("PROPERTIES");
    auto add = [&] (const char* key, const juce::String& value) {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    };
    add ("MIDI_IN", port);
    add ("MIDI_OUT", port);
    add ("CHECK_FOR_UPDATE", "0");
    add ("SHOW_TOOLTIPS", "0");
    SettingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (root.writeTo (SettingsFile()));
}

class ShellEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        ASSERT_TRUE (endpoint->IsOpen());
        WriteSettings (linkPath);
    }

    void TearDown() override
    {
        if (app != nullptr)
        {
            if (started)
                app->shutdownApp();
            app.reset();
        }
        endpoint.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    bool Start()
    {
        TK7SingletonContainer::AllowNewRun();
        juce::JUCEApplicationBase::createInstance = &CreateApplicationInstance;
        app.reset (static_cast<TK7RazeApplication*> (CreateApplicationInstance()));
        app->m_quitAction = [this] { quitRequested = true; };
        started = app->initialiseApp();
        return started;
    }

    OstraDeviceManager& Dm() { return *app->m_singletons.m_deviceManager; }
    MainAppWindow& Window() { return *app->m_mainWindow; }

    bool Identified()
    {
        return Dm().identified && Window().m_connected && Dm().opInitialization.result == OPERATION_DONE
               && ! Dm().opInitialization.active;
    }

    tk7test::TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("TK7-Unit").getFullPathName();
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    tk7test::RecordingDialogs dialogs;
    std::unique_ptr<TK7RazeApplication> app;
    bool started = false;
    bool quitRequested = false;
};
} // namespace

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
    // Polling runs at the default rate once nothing is queued.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Dm().statusValid; }, 10000));
    EXPECT_EQ (app->m_singletons.m_configuration->m_timings[OstraGlobalConfiguration::statusIntakePeriod], 100);
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;

    tk7test::SaveScreenshot (*Window().m_content, "main_window");

    endpoint->Unplug();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Window().m_connected; }, 15000));
    EXPECT_FALSE (Dm().statusValid);

    ASSERT_TRUE (endpoint->PlugIn());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && Dm().statusValid; }, 60000));

    app->systemRequestedQuit();
    EXPECT_TRUE (quitRequested);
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

    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.alerts.empty(); }, 5000));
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
