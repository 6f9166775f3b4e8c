// The tuner, the scene manager and the performance controls in the running
// editor against the simulated unit: each opens through its command, shows
// what the unit holds, and closes again through the same command (the tuner
// by clearing the stage), leaving the unit as it found it.
#include "e2e/ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNLabelComponent.h"

namespace
{
class PopupPanelsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    void SetUp() override
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.sceneNames[0] = "Verse";
            s.sceneNames[1] = "Chorus";
            // Per-preset slot 0: a knob on block 58 parameter 1.
            s.parameters[{ 201, 0 }] = 1.0f;
            s.parameters[{ 201, 10 }] = 58.0f;
            s.parameters[{ 201, 20 }] = 1.0f;
            const std::string top = "Amp1", bottom = "Drive";
            for (uint32_t j = 0; j < 16; ++j)
            {
                s.parameters[{ 201, 30 + j }] = j < top.size() ? (float) top[j] : 0.0f;
                s.parameters[{ 201, 190 + j }] = j < bottom.size() ? (float) bottom[j] : 0.0f;
            }
            return 0;
        });
        ApplicationEndToEnd::SetUp();
    }

    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }
    bool TunerMode()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerMode; });
    }
    int TunerReads()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerReads; });
    }

    bool Connect()
    {
        if (! Start() || ! tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 30000))
            return false;
        // Without a definitions cache the first connection reads every definition first.
        return tk7test::RunMessageLoopUntil (
            [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active; },
            240000);
    }
};
} // namespace

TEST_F (PopupPanelsEndToEnd, EachPanelOpensThroughItsCommandAndShowsTheUnit)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    ASSERT_NE (content.m_tuner, nullptr);
    ASSERT_NE (content.m_sceneManager, nullptr);
    ASSERT_NE (content.m_performCtrls, nullptr);
    ASSERT_NE (content.m_sequencer, nullptr);
    EXPECT_TRUE (content.m_effectEditor->m_openSequencer != nullptr);

    // Tuner: the unit enters tuner mode and the readings keep coming while it is open.
    ASSERT_TRUE (Target().Perform (Cmd::tuner));
    EXPECT_TRUE (content.m_tuner->isVisible());
    EXPECT_TRUE (content.IsPauseBlockingDialogVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return TunerMode(); }, 10000));
    const int reads = TunerReads();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return TunerReads() > reads + 5 && content.m_tuner->m_frequency > 0.0; },
                                               10000));
    tk7test::SaveScreenshot (content, "main-window-tuner");
    // Clearing the stage closes it and the unit leaves tuner mode.
    EXPECT_TRUE (content.HideAllDialogs (false, false));
    EXPECT_FALSE (content.m_tuner->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! TunerMode(); }, 10000));

    // Scene manager: the unit's scene names in the rows; the same command hides it.
    ASSERT_TRUE (Target().Perform (Cmd::sceneManager));
    ASSERT_TRUE (content.m_sceneManager->isVisible()) << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            auto& rows = content.m_sceneManager->m_rows;
            return rows[0]->labelName->getText() == "Verse" && rows[1]->labelName->getText() == "Chorus";
        },
        10000));
    // Let the rows' first bypass and channel replies land before the picture.
    tk7test::RunMessageLoopUntil ([] { return false; }, 800);
    tk7test::SaveScreenshot (content, "main-window-scene-manager");
    ASSERT_TRUE (Target().Perform (Cmd::sceneManager));
    EXPECT_FALSE (content.m_sceneManager->isVisible());

    // Performance controls: opening hides the scene manager's place and reads the slots.
    ASSERT_TRUE (Target().Perform (Cmd::sceneManager));
    ASSERT_TRUE (Target().Perform (Cmd::performControls));
    ASSERT_TRUE (content.m_performCtrls->isVisible()) << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    EXPECT_FALSE (content.m_sceneManager->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            const auto a = content.m_performCtrls->Cell (0, false)->GetAssignment();
            return a.effectId == 58 && a.paramId == 1 && a.slotValue == 1;
        },
        15000));
    ASSERT_TRUE (Target().Perform (Cmd::performControls));
    EXPECT_FALSE (content.m_performCtrls->isVisible());
}
