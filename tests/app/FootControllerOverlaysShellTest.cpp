// The foot-controller overlays in the real main window: the switch-layout
// editor's buttons open them, they count as content dialogs (so the panels'
// refresh passes wait while one shows) and closing all dialogs closes them.
#include "app/AppCommandShell.h"
#include "app/ShellTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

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

    const struct
    {
        ORNPaintedButton* button;
        juce::Component* dialog;
    } cases[] = {
        { editor->btnFSConfig.get(), content.m_pbConfig.get() },
        { editor->btnCsMidi.get(), content.m_pbCsMidi.get() },
        { editor->btnDevices.get(), content.m_pbDevices.get() },
        { editor->btnLayoutLinks.get(), content.m_pbLayoutLinks.get() },
    };
    auto* shell = content.m_commandShell.get();
    for (const auto& c : cases)
    {
        ASSERT_NE (c.button, nullptr);
        ASSERT_NE (c.dialog, nullptr);
        EXPECT_FALSE (content.m_panelHost->IsRefreshSuspendingDialogVisible());
        c.button->NotifyListeners (kNotifyActivated, true, 0);
        EXPECT_TRUE (c.dialog->isVisible()) << c.dialog->getName();
        EXPECT_TRUE (content.m_panelHost->IsRefreshSuspendingDialogVisible()) << c.dialog->getName();
        if (shell != nullptr)
            EXPECT_TRUE (shell->IsAnyDialogVisible());
        // The switch-layout editor's pass waits while the overlay shows.
        const auto before = editor->m_lastRefresh;
        editor->Refresh (s.now + 100000, 0);
        EXPECT_EQ (editor->m_lastRefresh, before) << c.dialog->getName();
        content.HideAllDialogs (false, false);
        EXPECT_FALSE (c.dialog->isVisible()) << c.dialog->getName();
    }
    editor->Refresh (s.now + 200000, 0);
    EXPECT_EQ (editor->m_lastRefresh, s.now + 200000);
    // The links dialog is bound to the editor's selected switch.
    editor->btnLayoutLinks->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_EQ (content.m_pbLayoutLinks->ddTapLayout[0]->m_paramId, 4730 + 12 * editor->m_layout + editor->m_switch);
    content.HideAllDialogs (false, false);
}
