#pragma once
// A main window and its content on a device manager whose transport never
// runs, with clocks the test turns by hand.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "device/DeviceManagerTestSupport.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace tk7test
{
struct ShellFixture
{
    ShellFixture()
    {
        // The framework installs its X error handler only for an application
        // process; windows on the desktop need it.
        juce::JUCEApplicationBase::createInstance = &CreateApplicationInstance;
        HeartbeatClocks clocks { [this] { return now; }, [this] { return wall; } };
        window = std::make_unique<MainAppWindow> ("TK7-Raze", nullptr, clocks);
        window->m_transport = &f.transport;
        window->m_deviceManager = f.dm.get();
        window->m_configuration = &f.config;
        window->m_deviceLockSlot = &lockSlot;
        window->m_requestQuit = [this] { ++quitRequests; };
        window->m_openInstaller = [this] (const juce::File& file) {
            opened.add (file);
            return true;
        };
        content = std::make_unique<MainContentComponent> (window.get());
        window->SetContent (content.get());
        f.config.m_midiInPort = f.config.m_midiOutPort = "<< none >>";
    }

    ~ShellFixture()
    {
        window->SetContent (nullptr);
        content.reset();
        window.reset();
    }

    /** One heartbeat `stepMs` after the previous one, on both clocks. */
    void Tick (juce::uint32 stepMs = 33)
    {
        now += stepMs;
        wall += stepMs;
        window->timerCallback();
    }

    DeviceManagerFixture f;
    DeviceLockHolder lockSlot;
    juce::uint32 now = 100000;
    juce::int64 wall = 1700000000000;
    std::unique_ptr<MainAppWindow> window;
    std::unique_ptr<MainContentComponent> content;
    int quitRequests = 0;
    juce::Array<juce::File> opened;
};

/** The shell with a content built from the shipped skin: the panels have their
    cells and rows. */
struct SkinnedShell
{
    SkinnedShell()
    {
        auto archive = ResourceArchive::OpenEditorArchive();
        EXPECT_TRUE (archive != nullptr && ResourceArchive::LoadSkin (&skin, *archive).isEmpty());
        s.window->m_skinManager = &skin;
        s.window->m_imageDepot = &depot;
        content = std::make_unique<MainContentComponent> (s.window.get());
        s.window->SetContent (content.get());
        s.window->m_connected = true;
    }

    ~SkinnedShell()
    {
        s.window->SetContent (s.content.get());
        content.reset();
        s.window->m_skinManager = nullptr;
        s.window->m_imageDepot = nullptr;
    }

    void Tick()
    {
        s.now += 33;
        s.window->ProcessDeviceTick();
    }

    ShellFixture s;
    TK7SkinManager skin;
    TK7ImageDepot depot;
    std::unique_ptr<MainContentComponent> content;
};
} // namespace tk7test
