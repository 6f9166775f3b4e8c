// Every command id in the running editor against the simulated unit on a
// pseudo-terminal: each is invoked through the application's command manager
// as a menu item or key would (the ids dispatched only when invoked straight
// through the command target), and leaves a picture of what it opened,
// commands-<id>.png. The panel, dialog and tool commands are checked to have
// opened what they open.
#include "ApplicationFixture.h"

#include "app/DeviceEnumerator.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "exchange/KorChangeWindow.h"
#include "link/MidiProcessing.h"
#include "manager/KorManageDialog.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"

#include <algorithm>
#include <map>

namespace
{
/** Closes the firmware tool's modal window once it has been photographed. */
struct ToolCloser : juce::Timer
{
    explicit ToolCloser (MainContentComponent& c) : content (c) { startTimer (100); }
    ~ToolCloser() override { stopTimer(); }
    void timerCallback() override
    {
        auto* tool = content.m_firmwareTool.get();
        if (tool == nullptr)
            return;
        if (auto* window = tool->findParentComponentOfClass<juce::DialogWindow>())
        {
            if (! seen)
            {
                tk7test::SaveScreenshot (*window, "commands-" + juce::String (Cmd::firmwareTool));
                seen = true;
            }
            window->exitModalState (0);
        }
    }
    MainContentComponent& content;
    bool seen = false;
};

class PanelCommandsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }

    bool Settled (int timeoutMs = 60000)
    {
        return tk7test::RunMessageLoopUntil (
            [&] { return Dm().operationQueue.isEmpty() && Target().m_commandsEnabled; }, timeoutMs);
    }

    /** The top-level window a command opened, else the main content. */
    juce::Component& WhatItOpened()
    {
        auto& c = Content();
        for (juce::Component* w : { (juce::Component*) c.m_levelingWindow.get(), (juce::Component*) c.m_metersWindow.get(),
                                    (juce::Component*) c.m_korChangeWindow.get() })
            if (w != nullptr && w->isVisible())
                return *w;
        return c;
    }

    /** Back to the plain editor for the next command. */
    void ClearStage()
    {
        auto& c = Content();
        c.HideAllDialogs (true, true);
        c.HidePanels (true);
        for (juce::DocumentWindow* w : { (juce::DocumentWindow*) c.m_levelingWindow.get(),
                                         (juce::DocumentWindow*) c.m_metersWindow.get(),
                                         (juce::DocumentWindow*) c.m_korChangeWindow.get() })
            if (w != nullptr && w->isVisible())
                w->closeButtonPressed();
    }
};
} // namespace

TEST_F (PanelCommandsEndToEnd, EveryCommandIdOpensWhatItsRowSays)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    // Without a definitions cache the first connection reads every definition first.
    ASSERT_TRUE (Settled (240000));
    dialogs.answers = std::deque<bool> (4096, false); // no question is confirmed
    auto& content = Content();
    auto& manager = app->m_commandManager;
    ToolCloser toolCloser (content);

    juce::Array<juce::CommandID> registered;
    Target().getAllCommands (registered);
    std::vector<int> ids (registered.begin(), registered.end());
    std::sort (ids.begin(), ids.end());
    ids.erase (std::unique (ids.begin(), ids.end()), ids.end());
    // The ones that let the unit go or read it anew come last.
    for (int late : { Cmd::pauseCommunications, Cmd::showAvailableDevices, Cmd::refreshAfterNewFirmware })
    {
        ids.erase (std::remove (ids.begin(), ids.end(), late), ids.end());
        ids.push_back (late);
    }
    const int invokedOnly[] = { Cmd::manageNamModels, Cmd::browserHelp, Cmd::hideAllDialogs, Cmd::unlinkAllGlobalBlocks,
                                Cmd::namCommandMessage, Cmd::auditionGuidanceEvery, Cmd::auditionGuidanceSession,
                                Cmd::auditionGuidanceNever, Cmd::namCapture, Cmd::exportNamModelList };

    // What the panel, dialog and tool commands must have opened.
    using Shown = std::function<bool()>;
    const std::map<int, Shown> opens {
        { Cmd::tuner, [&] { return content.m_tuner->isVisible(); } },
        { Cmd::presetLeveling, [&] { return content.m_levelingWindow->isVisible(); } },
        { Cmd::performControls, [&] { return content.m_performCtrls->isVisible(); } },
        { Cmd::pbRaze, [&] { return content.m_pbSwitchEditor->isVisible(); } },
        { Cmd::pbPerPreset, [&] { return content.m_ppSwitchEditor->isVisible(); } },
        { Cmd::pbSetsSongs, [&] { return content.m_songSetList->isVisible(); } },
        { Cmd::quickBuild, [&] { return content.m_quickBuild->isVisible(); } },
        { Cmd::sceneManager, [&] { return content.m_sceneManager->isVisible(); } },
        { Cmd::preferences, [&] { return content.m_preferences->isVisible(); } },
        { Cmd::managePresets, [&] { return content.m_manager->isVisible() && content.m_manager->GetMode() == 0; } },
        { Cmd::manageCabs, [&] { return content.m_manager->isVisible() && content.m_manager->GetMode() == 1; } },
        { Cmd::manageLongformCabs, [&] { return content.m_manager->isVisible() && content.m_manager->GetMode() == 2; } },
        { Cmd::manageNamModels, [&] { return content.m_manager->isVisible() && content.m_manager->GetMode() == 3; } },
        { Cmd::korChange, [&] { return content.m_korChangeWindow->isVisible(); } },
        // The picker lets the unit go while it scans.
        { Cmd::showAvailableDevices, [&] { return content.m_deviceEnumerator->isVisible() && ! Window().m_transport->IsConnected(); } },
        { Cmd::setupPanel, [&] { return content.m_effectEditor->m_effectId == 1; } },
        { Cmd::controllersPanel, [&] { return content.m_effectEditor->m_effectId == 2; } },
        { Cmd::ioMeters, [&] { return content.m_metersWindow != nullptr && content.m_metersWindow->isVisible(); } },
    };

    auto run = [&] (int id, bool throughManager) {
        SCOPED_TRACE (id);
        Target().m_unhandled.clear();
        const bool invoked = throughManager ? manager.invokeDirectly (id, false)
                                            : Target().perform (juce::ApplicationCommandTarget::InvocationInfo (id));
        if (auto it = opens.find (id); it != opens.end())
        {
            EXPECT_TRUE (invoked);
            EXPECT_TRUE (tk7test::RunMessageLoopUntil (it->second, 60000)) // the exchange reads the names first
                << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
        }
        tk7test::RunMessageLoopUntil ([] { return false; }, 150); // let it draw
        if (id != Cmd::firmwareTool || content.m_firmwareTool != nullptr)
            tk7test::SaveScreenshot (WhatItOpened(), "commands-" + juce::String (id));
        EXPECT_TRUE (Target().m_unhandled.isEmpty());
        ClearStage();
        EXPECT_TRUE (Settled (240000)); // a definitions re-read runs long
    };

    for (int id : ids)
    {
        if (id == Cmd::showAvailableDevices)
        {
            run (id, true); // clearing the stage cancels the picker: the window opens the stored ports again
            ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
            continue;
        }
        run (id, true);
        if (id == Cmd::pauseCommunications)
        {
            // Paused on the next tick; the same command resumes.
            ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Window().m_transport->IsCommPaused(); }, 10000));
            manager.invokeDirectly (id, false);
            ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Window().m_transport->IsCommPaused(); }, 10000));
        }
    }
    for (int id : invokedOnly)
        run (id, false);
    EXPECT_TRUE (toolCloser.seen);
}
