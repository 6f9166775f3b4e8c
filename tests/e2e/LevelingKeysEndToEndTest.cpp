// The leveling window's keys in the running editor against the simulated unit:
// once it is opened, Command-S saves the preset at once, without a click in the
// window first.
#include "ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "panels/LevelingPanel.h"
#include "support/MessageLoop.h"
#include "widgets/CommandIds.h"

namespace
{
class LevelingKeysEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    int Stores()
    {
        // Every store of the current preset the unit took, as its log's "W store" lines show.
        return unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.storedNumbers.size(); });
    }

    /** A key as the window system hands it to a window: to its peer, which gives it to the focused component. */
    static void PressOn (juce::Component& window, const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
        tk7test::DeliverPostedMessages (30000);
    }
};
} // namespace

TEST_F (LevelingKeysEndToEnd, CommandSSavesThePresetFromTheOpeningWithoutAClickFirst)
{
    ASSERT_TRUE (Connect());
    auto& content = *Window().m_content;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().operationQueue.isEmpty() && app->m_singletons.m_commandTarget->m_commandsEnabled; }, 60000));

    // Opened as the Tools menu opens it.
    ASSERT_TRUE (app->m_singletons.m_commandTarget->Perform (Cmd::presetLeveling));
    auto& leveling = *content.m_levelingWindow;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return leveling.isShowing() && leveling.GetPanel().isShowing(); }, 30000))
        << "the leveling window did not open";

    const int before = Stores();

    PressOn (leveling, juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0));
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Stores() > before; }, 30000))
        << "Command-S in the leveling window stored nothing";
    EXPECT_TRUE (leveling.isShowing()) << "the key closed the window";
}
