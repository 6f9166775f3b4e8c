// The look-and-feel as the operation host of a device manager talking to the
// simulated unit: a component shows the wait cursor while an operation runs
// and its own cursor once the operation has ended.
#include "device/OperationBench.h"
#include "skin/OrnLookAndFeel.h"
#include "widgets/ORNProgressBar.h"

#include <gtest/gtest.h>

namespace
{
TEST (WaitCursorEndToEnd, ComponentShowsTheWaitCursorWhileAnOperationRuns)
{
    OperationBench b;
    ASSERT_TRUE (b.connected);

    OrnLookAndFeel lnf;
    ORNProgressBar progress;
    b.dm().SetOperationHost (&lnf);
    b.dm().SetProgressDisplay (&progress);
    b.endpoint.SetReplyDelay (150);

    juce::Component panel;
    panel.setLookAndFeel (&lnf);
    panel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    const juce::MouseCursor own (juce::MouseCursor::PointingHandCursor), wait (juce::MouseCursor::WaitCursor);

    auto& op = b.dm().opQueryDeviceVersion;
    bool sawWait = false, sawOwnWhileRunning = false;
    const auto start = juce::Time::getMillisecondCounter();

    b.Tick(); // the first tick queues the identification
    while (op.active || b.dm().operationQueue.contains (&op))
    {
        ASSERT_LT (juce::Time::getMillisecondCounter() - start, 30000u);
        b.Tick();
        if (op.active)
        {
            const bool waiting = lnf.getMouseCursorFor (panel) == wait;
            sawWait |= waiting;
            sawOwnWhileRunning |= (sawWait && ! waiting);
        }
    }
    b.Tick();

    EXPECT_EQ (op.result, OPERATION_DONE);
    EXPECT_TRUE (sawWait);
    EXPECT_FALSE (sawOwnWhileRunning);
    EXPECT_FALSE (lnf.IsBusy());
    EXPECT_TRUE (lnf.getMouseCursorFor (panel) == own);

    b.dm().SetOperationHost (nullptr);
    b.dm().SetProgressDisplay (nullptr);
    panel.setLookAndFeel (nullptr);
}
} // namespace
