// The main window's dialogs over its docked panels, in the running editor
// against the simulated unit: Preferences opened with its key while the
// performance controls, the scene manager or either switch editor shows
// stacks above the panel and takes the clicks on the part it covers; so do
// the bundle dialogs.
#include "ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "prefs/PreferencesDialog.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "support/Screenshot.h"
#include "widgets/CommandIds.h"

#include <optional>

namespace
{
class DialogsOverPanelsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    MainContentComponent& Content() { return *Window().m_content; }

    bool Settled (int timeoutMs = 60000)
    {
        return tk7test::RunMessageLoopUntil (
            [&] { return Dm().operationQueue.isEmpty() && app->m_singletons.m_commandTarget->m_commandsEnabled; },
            timeoutMs);
    }

    /** The content's shown children, bottom to top; the transient message
        bubble, which floats above everything while it shows, aside. */
    std::vector<juce::Component*> ShownStack()
    {
        std::vector<juce::Component*> shown;
        for (auto* child : Content().getChildren())
            if (child->isVisible() && child != Content().m_bubbleMessage.get())
                shown.push_back (child);
        return shown;
    }

    /** The child of the content that holds what a click at `at` lands on. */
    juce::Component* ChildAt (juce::Point<int> at)
    {
        auto& content = Content();
        auto* hit = content.getComponentAt (at);
        while (hit != nullptr && hit->getParentComponent() != &content)
            hit = hit->getParentComponent();
        return hit;
    }

    /** A point where the panel is what a click lands on, outside `box`. */
    std::optional<juce::Point<int>> PanelPointBeside (juce::Component& panel, juce::Rectangle<int> box)
    {
        const auto area = panel.getBoundsInParent().reduced (4);
        for (int y = area.getBottom(); y > area.getY(); y -= 7)
            for (int x = area.getX(); x < area.getRight(); x += 23)
                if (const juce::Point<int> at (x, y); ! box.contains (at) && ChildAt (at) == &panel)
                    return at;
        return std::nullopt;
    }

    /** A press and release at a point of the content, through the window's peer. */
    void ClickAt (juce::Point<int> at)
    {
        auto* peer = Window().getPeer();
        ASSERT_NE (peer, nullptr);
        const auto inPeer = peer->getComponent().getLocalPoint (&Content(), at).toFloat();
        tk7test::SendPeerMouse (*peer, inPeer, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        tk7test::SendPeerMouse (*peer, inPeer, juce::ModifierKeys());
        tk7test::DeliverPostedMessages (30000);
    }

    void PressKey (const juce::KeyPress& key)
    {
        auto* peer = Window().getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
        tk7test::DeliverPostedMessages (30000);
    }
};
} // namespace

TEST_F (DialogsOverPanelsEndToEnd, PreferencesAndTheBundleExportOpenAboveEveryDockedPanelAndTakeItsClicks)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    // Without a definitions cache the first connection reads every definition first.
    ASSERT_TRUE (Settled (240000));
    auto& content = Content();
    auto& commands = app->m_commandManager;
    auto& preferences = *content.m_preferences;

    struct Panel
    {
        const char* what;
        int command;
        juce::Component* panel;
    };
    const Panel panels[] = {
        { "performance controls", Cmd::performControls, content.m_performCtrls.get() },
        { "scene manager", Cmd::sceneManager, content.m_sceneManager.get() },
        { "switch-layout editor", Cmd::pbRaze, content.m_pbSwitchEditor.get() },
        { "per-preset switch editor", Cmd::pbPerPreset, content.m_ppSwitchEditor.get() },
    };
    for (const auto& p : panels)
    {
        SCOPED_TRACE (p.what);
        ASSERT_TRUE (commands.invokeDirectly (p.command, false)); // as its menu item does
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return p.panel->isVisible(); }, 30000))
            << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
        ASSERT_TRUE (Settled());

        // A point of the panel outside the preferences' box: the dimmed part
        // of the dialog, where a press closes it.
        const auto box = content.getLocalArea (&preferences, preferences.m_panelRect);
        const auto covered = PanelPointBeside (*p.panel, box);
        ASSERT_TRUE (covered.has_value()) << "the panel shows beside the preferences' box";

        PressKey (juce::KeyPress ('p', juce::ModifierKeys::commandModifier, 0));
        ASSERT_TRUE (preferences.isVisible());
        const auto stack = ShownStack();
        ASSERT_GE (stack.size(), 2u);
        EXPECT_EQ (stack.back(), &preferences) << "the dialog is the topmost shown";
        EXPECT_NE (std::find (stack.begin(), stack.end(), p.panel), stack.end()) << "the panel stays, under it";
        EXPECT_EQ (ChildAt (*covered), &preferences);
        tk7test::SaveScreenshot (content, juce::String ("preferences-over-") + juce::String (p.what).replaceCharacter (' ', '-'));

        // The press on the covered part reaches the dialog, which closes; the panel stays.
        ClickAt (*covered);
        EXPECT_FALSE (preferences.isVisible());
        EXPECT_TRUE (p.panel->isVisible());

        ASSERT_TRUE (commands.invokeDirectly (p.command, false)); // the panel's toggle closes it
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! p.panel->isVisible(); }, 30000));
        ASSERT_TRUE (Settled());
    }

    // The bundle export opens over the scene manager too.
    auto& exporter = *content.m_bundleExport;
    auto& scenes = *content.m_sceneManager;
    ASSERT_TRUE (commands.invokeDirectly (Cmd::sceneManager, false));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return scenes.isVisible(); }, 30000));
    ASSERT_TRUE (Settled());
    ASSERT_TRUE (commands.invokeDirectly (Cmd::exportPresetBundle, false));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return exporter.isVisible(); }, 30000))
        << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    const auto stack = ShownStack();
    EXPECT_EQ (stack.back(), &exporter);
    const auto overlap = scenes.getBoundsInParent().getIntersection (exporter.getBoundsInParent());
    ASSERT_FALSE (overlap.isEmpty());
    EXPECT_EQ (ChildAt (overlap.getCentre()), &exporter);
}
