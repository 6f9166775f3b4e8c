#pragma once
// The whole application in the benchmark's process: a private settings
// folder, start and stop, and the application connected to the simulated unit
// running as a program of its own on a pseudo-terminal, idle.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "app/TK7SingletonContainer.h"
#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"
#include "controls/widgets/Z7BubbleMessage.h"

#include "BenchSupport.h"
#include "support/AppSettingsFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace tk7bench
{
inline bool HaveDisplay()
{
    return std::getenv ("DISPLAY") != nullptr;
}

/** A private settings folder and the framework's GUI, once per process. */
struct ShellEnvironment
{
    ShellEnvironment()
    {
        home = TempPath ("home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        juce::JUCEApplicationBase::createInstance = &CreateApplicationInstance;
    }
    juce::File home;
    juce::ScopedJuceInitialiser_GUI gui;
};

inline ShellEnvironment& Environment()
{
    // Kept to the end of the process: the framework's statics must not go first.
    static auto* environment = new ShellEnvironment();
    return *environment;
}

/** The settings the application reads at start: both ports `port`, no update check. */
inline void WriteSettings (const juce::String& port)
{
    tk7test::WriteAppSettings (port, { { "ALLOW_MORE_THAN_ONE", "1" } });
}

inline std::unique_ptr<TK7RazeApplication> StartApplication()
{
    TK7SingletonContainer::AllowNewRun();
    std::unique_ptr<TK7RazeApplication> app (static_cast<TK7RazeApplication*> (CreateApplicationInstance()));
    app->m_quitAction = [] {};
    if (! app->initialiseApp())
        return nullptr;
    return app;
}

inline void StopApplication (std::unique_ptr<TK7RazeApplication>& app)
{
    if (app == nullptr)
        return;
    app->shutdownApp();
    app.reset();
}

/** Runs the message loop for `ms` milliseconds. */
inline void RunLoopFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while ((int) (juce::Time::getMillisecondCounter() - end) < 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** The application connected to the simulated unit (tk7_sim_unit beside the
    benchmark's program) and idle: identified, polling, with no operation or
    start-up task left (a fresh settings folder has the editor read every
    definition first) and no notice of one still on show or fading, for two
    seconds on end. `error` says why not. */
struct ConnectedApplication
{
    ConnectedApplication()
    {
        auto& env = Environment();
        const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tk7_sim_unit");
        if (! program.existsAsFile())
        {
            error = "tk7_sim_unit not built";
            return;
        }
        const auto link = env.home.getChildFile ("TK7-Bench").getFullPathName();
        if (! unit.start (juce::StringArray { program.getFullPathName(), "--link", link }))
        {
            error = "the unit did not start";
            return;
        }
        char buffer[256] {};
        unit.readProcessOutput (buffer, 5); // "PORT " once the terminal is ready
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", link.toRawUTF8(), 1);
        WriteSettings (link);

        app = StartApplication();
        if (app == nullptr)
        {
            error = "start-up failed";
            return;
        }
        const auto end = juce::Time::getMillisecondCounter() + 120000;
        auto idleSince = juce::Time::getMillisecondCounter();
        bool settled = false;
        while (! settled && (int) (juce::Time::getMillisecondCounter() - end) < 0)
        {
            RunLoopFor (50);
            const auto now = juce::Time::getMillisecondCounter();
            if (! Idle())
                idleSince = now;
            settled = now - idleSince >= 2000;
        }
        if (! settled)
            error = "never connected and idle";
    }

    ~ConnectedApplication()
    {
        StopApplication (app);
        unit.kill();
    }

    bool Idle() const
    {
        auto& dm = *app->m_singletons.m_deviceManager;
        auto& window = *app->m_mainWindow;
        // The notice the definitions' reading ends with stays up for seconds
        // and fades out: a start-up's last trace, not the idle editor's work.
        const auto* content = window.m_content;
        const bool noticeShown =
            content != nullptr && content->m_bubbleMessage != nullptr && content->m_bubbleMessage->isVisible();
        return dm.identified && dm.statusValid && dm.operationQueue.isEmpty() && dm.pollingThread != nullptr
               && dm.pollingThread->isThreadRunning() && window.m_uiTask == 0 && window.m_uiTaskQueue.isEmpty()
               && ! noticeShown && ! juce::Desktop::getInstance().getAnimator().isAnimating();
    }

    juce::ChildProcess unit;
    std::unique_ptr<TK7RazeApplication> app;
    const char* error = nullptr;
};
} // namespace tk7bench
