#include "skin/StrandedWindowEvents.h"
#include "support/MessageLoop.h"
#include "support/StrandedClick.h"

#include <gtest/gtest.h>

TEST (StrandedWindowEvents, AClickReadIntoTheQueueByARoundTripIsHandledOnceTheLoopIsWoken)
{
    tk7test::ClickCounter target;
    // Whatever the new window brought (its mapping, its first paint) is handled first.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());

    ASSERT_TRUE (tk7test::StrandClick (target, { 100, 60 }));
    EXPECT_TRUE (StrandedWindowEvents::Wake());
    EXPECT_EQ (target.downs, 0) << "handled inside the call, not by the loop";
    // Woken again as each tick does: a round trip may read a wake into the queue too.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        StrandedWindowEvents::Wake();
        return target.ups > 0;
    }));
    EXPECT_EQ (target.downs, 1);
    EXPECT_EQ (target.ups, 1);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([] { return tk7test::QueuedWindowEvents() == 0; }))
        << "the queue was not emptied";
}
