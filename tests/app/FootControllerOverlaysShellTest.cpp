// The foot-controller overlays in the real main window: the switch-layout
// editor's buttons open them, they count as content dialogs (so the panels'
// refresh passes wait while one shows) and closing all dialogs closes them.
#include "app/AppCommandShell.h"
#include "app/ShellTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>

using tk7test::ShellFixture;

TEST (FootControllerOverlays, TheEditorsButtonsOpenThemAndTheyHoldBackTheRefreshPasses)
{
    ShellFixture s;
    auto& content = *s.content;
    auto* editor = content.m_pbSwitchEditor.get();
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (content.m_panelHost, nullptr);
    tk7test::RunMessageLoopUntil ([editor] { return editor->m_switch >= 0; }, 2000);
    content.ToggleSwitchLayoutEditor();
    ASSERT_TRUE (editor->isVisible());
    s.f.config.RecomputeTimings();

    // The editor knows the content's overlays (its buttons open them; tests/footctl covers the buttons).
    EXPECT_EQ (editor->m_dialogs.config, content.m_pbConfig.get());
    EXPECT_EQ (editor->m_dialogs.csMidi, content.m_pbCsMidi.get());
    EXPECT_EQ (editor->m_dialogs.devices, content.m_pbDevices.get());
    EXPECT_EQ (editor->m_dialogs.links, content.m_pbLayoutLinks.get());
    const struct
    {
        std::function<void()> open;
        juce::Component* dialog;
    } cases[] = {
        { [&] { content.m_pbConfig->Open(); }, content.m_pbConfig.get() },
        { [&] { content.m_pbCsMidi->Open (17); }, content.m_pbCsMidi.get() },
        { [&] { content.m_pbDevices->ShowDevices (17); }, content.m_pbDevices.get() },
        { [&] { content.m_pbLayoutLinks->ShowForSwitch (17, 0, 0); }, content.m_pbLayoutLinks.get() },
    };
    auto* shell = content.m_commandShell.get();
    for (const auto& c : cases)
    {
        ASSERT_NE (c.dialog, nullptr);
        EXPECT_FALSE (content.m_panelHost->IsRefreshSuspendingDialogVisible());
        c.open();
        EXPECT_TRUE (c.dialog->isVisible()) << c.dialog->getName();
        EXPECT_TRUE (content.m_panelHost->IsRefreshSuspendingDialogVisible()) << c.dialog->getName();
        if (shell != nullptr)
        {
            EXPECT_TRUE (shell->IsAnyDialogVisible());
        }
        // The switch-layout editor's pass waits while the overlay shows.
        const auto before = editor->m_lastRefresh;
        editor->Refresh (s.now + 100000, 0);
        EXPECT_EQ (editor->m_lastRefresh, before) << c.dialog->getName();
        content.HideAllDialogs (false, false);
        EXPECT_FALSE (c.dialog->isVisible()) << c.dialog->getName();
    }
    editor->Refresh (s.now + 200000, 0);
    EXPECT_EQ (editor->m_lastRefresh, s.now + 200000);
}
