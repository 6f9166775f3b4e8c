// The main window's title bar in the editor's own look: the look-and-feel's
// three buttons, their places as the window is resized, their commands and
// the connection text's flag.
#include "app/AppCommandShell.h"
#include "app/ShellTestSupport.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "skin/OrnLookAndFeel.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/MessageLoop.h"
#include "widgets/TitlebarButtonFactory.h"

#include <gtest/gtest.h>

using tk7test::ShellFixture;

namespace
{
struct TitleBarFixture
{
    TitleBarFixture()
    {
        InstallTitlebarButtonFactory();
        archive = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *archive), "");
        lnf = std::make_unique<OrnLookAndFeel> (skin);
        s.window->setLookAndFeel (lnf.get());
        s.window->AddTitleBarButtons();
    }
    ~TitleBarFixture()
    {
        s.window->RemoveTitleBarButtons();
        s.window->setLookAndFeel (nullptr);
    }

    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    std::unique_ptr<OrnLookAndFeel> lnf;
    ShellFixture s;
};
} // namespace

TEST (MainWindowTitleBar, TheLooksButtonsJoinTheWindowAndTheNormalSizeButtonFollowsTheRightEdge)
{
    TitleBarFixture t;
    auto& window = *t.s.window;
    auto& lnf = *t.lnf;
    ASSERT_NE (lnf.GetPauseButton(), nullptr);
    ASSERT_NE (lnf.GetSettingsButton(), nullptr);
    ASSERT_NE (lnf.GetNetbookButton(), nullptr);
    EXPECT_EQ (window.getTitleBarHeight(), lnf.GetTitlebarHeight());
    EXPECT_EQ (window.m_pauseButton, lnf.GetPauseButton());
    ASSERT_TRUE (lnf.HasNetbookButtonOffset());

    // Adding again neither doubles the listener nor the child.
    const int children = window.getNumChildComponents();
    window.AddTitleBarButtons();
    EXPECT_EQ (window.getNumChildComponents(), children);

    const auto pause = lnf.GetPauseButton()->getBounds();
    const auto settings = lnf.GetSettingsButton()->getBounds();
    for (int contentWidth : { 1280, 960, 1600 })
    {
        const auto border = window.getBorderThickness();
        window.setSize (contentWidth + border.getLeftAndRight(), 600);
        for (auto* b : { lnf.GetPauseButton(), lnf.GetSettingsButton(), lnf.GetNetbookButton() })
        {
            EXPECT_EQ (b->getParentComponent(), &window);
            EXPECT_TRUE (b->isVisible());
        }
        EXPECT_EQ (lnf.GetNetbookButton()->getX(), contentWidth + lnf.GetNetbookButtonOffset()) << contentWidth;
        EXPECT_EQ (lnf.GetPauseButton()->getBounds(), pause);
        EXPECT_EQ (lnf.GetSettingsButton()->getBounds(), settings);
    }
    // At the design width the three sit side by side, clear of the window's own buttons.
    window.setSize (1280 + window.getBorderThickness().getLeftAndRight(), 600);
    const auto netbook = lnf.GetNetbookButton()->getBounds();
    EXPECT_LE (pause.getRight(), settings.getX());
    EXPECT_LE (settings.getRight(), netbook.getX());
    for (int i = 0; i < window.getNumChildComponents(); ++i)
    {
        if (auto* other = dynamic_cast<juce::Button*> (window.getChildComponent (i));
            other != nullptr && other != lnf.GetNetbookButton() && other != lnf.GetPauseButton()
            && other != lnf.GetSettingsButton() && other->isVisible())
        {
            EXPECT_FALSE (other->getBounds().intersects (netbook)) << other->getName();
        }
    }

    window.RemoveTitleBarButtons();
    EXPECT_EQ (lnf.GetNetbookButton()->getParentComponent(), nullptr);
    EXPECT_EQ (window.m_pauseButton, nullptr);
}

TEST (MainWindowTitleBar, ButtonsPerformTheirCommandsAndTheConnectionReachesTheLook)
{
    TitleBarFixture t;
    auto& s = t.s;
    auto& lnf = *t.lnf;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.window->m_commandTarget = &target;

    lnf.GetPauseButton()->triggerClick();
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return s.window->m_pauseRequested; }));
    // The settings button opens the preferences.
    lnf.GetSettingsButton()->triggerClick();
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return s.content->m_preferences->isVisible(); }));
    EXPECT_TRUE (target.m_unhandled.isEmpty());

    // The title bar shows the connection with the look's icons.
    EXPECT_FALSE (lnf.IsConnected());
    EXPECT_EQ (s.window->m_titleBarIcon, lnf.GetDisconnectedIcon());
    s.window->SetConnected (true);
    EXPECT_TRUE (lnf.IsConnected());
    EXPECT_EQ (s.window->m_titleBarIcon, lnf.GetConnectedIcon());
    s.window->SetConnected (false);
    EXPECT_FALSE (lnf.IsConnected());
    EXPECT_EQ (s.window->m_titleBarIcon, lnf.GetDisconnectedIcon());
    s.window->m_commandTarget = nullptr;
}
