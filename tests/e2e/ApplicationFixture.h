#pragma once
// The running editor in this process against the simulated unit on a
// pseudo-terminal, with the real heartbeat: settings naming the unit's port,
// the application object started and shut down once per test.
#include "app/MainAppWindow.h"
#include "app/TK7RazeApplication.h"
#include "tool/window/ToolLauncher.h"
#include "device/OstraDeviceManager.h"
#include "sim/PtyUnit.h"
#include "support/AppSettingsFile.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tk7test
{
/** `definitions`: the folder of the definitions caches, the test's own, so
    that every test starts as a first start does (in one process the tests
    share a home folder, where an earlier test's cache would be found). */
inline void WriteSettings (const juce::String& port, const juce::File& definitions)
{
    ASSERT_TRUE (WriteAppSettings (port, { { "SHOW_TOOLTIPS", "0" },
                                           { "EFFECT_DEFS_DIR", definitions.getFullPathName() + juce::File::getSeparatorString() } }));
}

class ApplicationEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        ASSERT_TRUE (endpoint->IsOpen());
        WriteSettings (linkPath, temp.dir.getChildFile ("definitions"));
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
        ToolLauncher::Install(); // as the program's entry does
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

    /** Starts the application and waits for the first connection to settle: the unit
        identified, then (without a definitions cache) every definition read. */
    bool Connect()
    {
        if (! Start() || ! tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 30000))
            return false;
        return tk7test::RunMessageLoopUntil (
            [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active; },
            240000);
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
} // namespace tk7test
