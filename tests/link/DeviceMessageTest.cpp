/*
 * Tests how a device message moves from pending to complete, through replies, or to timed out,
 * through silence. Most tests play the transport on one thread by calling MarkSent, AddReply and
 * CheckTimeout in turn, with clock values passed in where the exact limit matters. The last two
 * tests add a Requester on a second thread, which sees a result only once SetQueued (false) has
 * been called.
 */
#include "link/DeviceMessage.h"
#include "LinkTestHelpers.h"
#include "sim/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace linktest;

namespace
{
// The number becomes the payload byte, so replies built with different numbers can be told apart
// when their order is checked.
juce::MidiMessage reply (int n)
{
    return toMessage (frame (0x11, 0x01, { (juce::uint8) n }));
}

/** A requester on its own thread, waiting as the link's requesters do: poll the
    state, wait on the event in 20 ms slices. Gives up after 5 s so a broken
    message cannot hang the test. */
struct Requester
{
    explicit Requester (DeviceMessage& m)
        : thread ([this, &m]
                  {
                      waiting = true;
                      // The unsigned difference to start stays right when the millisecond counter
                      // wraps past zero.
                      const auto start = juce::Time::getMillisecondCounter();
                      while (m.GetState() == MESSAGE_PENDING && juce::Time::getMillisecondCounter() - start < 5000)
                          m.WaitForChange (20);
                      finalState = m.GetState();
                      replies = m.GetReplyCount();
                  })
    {
    }
    // A std::thread destroyed while joinable ends the whole program. Joining here covers a test
    // that leaves early through a failed ASSERT.
    ~Requester() { join(); }
    void join()
    {
        // After an explicit join the thread is no longer joinable, so the destructor's second call
        // does nothing.
        if (thread.joinable())
            thread.join();
    }

    std::atomic<bool> waiting { false };
    std::atomic<int> finalState { -1 };
    std::atomic<int> replies { -1 };
    // Has to stay the last member: members are initialised in the order of declaration, and the
    // thread writes to the atomics above as soon as it starts.
    std::thread thread;
};
} // namespace

TEST (DeviceMessage, StartsPendingAndUnsent)
{
    DeviceMessage m (1234);
    EXPECT_EQ (m.GetState(), MESSAGE_PENDING);
    EXPECT_EQ (hex (toBytes (m.m_request)), "F0 F7");
    EXPECT_EQ (m.GetExpectedReplies(), 1);
    EXPECT_EQ (m.GetTimeout(), 1234u);
    EXPECT_EQ (m.GetLastActivity(), 0u);
    EXPECT_FALSE (m.IsQueued());
    EXPECT_FALSE (m.WasSent());
    EXPECT_TRUE (m.IsCancellable());
    EXPECT_FALSE (m.IsCancelled());
    EXPECT_EQ (m.m_ownerFlags, 0);
    EXPECT_FALSE (m.CheckTimeout (0xFFFFFFFFu)); // never sent, never timed out
}

TEST (DeviceMessage, CompletesWhenTheExpectedRepliesArrive)
{
    // sent is how many replies are handed over, held how many the message keeps. With 3 expected
    // and 5 sent, the third completes it and the last two are dropped.
    struct Case { int expected; int sent; int state; int held; };
    const Case cases[] = {
        { 1, 1, MESSAGE_COMPLETE, 1 },
        { 1, 2, MESSAGE_COMPLETE, 1 },  // the second reply is ignored
        { 3, 2, MESSAGE_PENDING, 2 },
        { 3, 5, MESSAGE_COMPLETE, 3 },
        { kOpenEndedReplies, 5, MESSAGE_PENDING, 5 },
        { kNoReplyExpected, 1, MESSAGE_PENDING, 1 }, // completed by the transport when sent, not by replies
    };
    for (auto& c : cases)
    {
        DeviceMessage m;
        m.SetExpectedReplies (c.expected);
        for (int i = 0; i < c.sent; ++i)
            m.AddReply (reply (i));
        EXPECT_EQ (m.GetState(), c.state) << c.expected << "/" << c.sent;
        EXPECT_EQ (m.GetReplyCount(), c.held) << c.expected << "/" << c.sent;
        if (c.state == MESSAGE_PENDING)
        {
            EXPECT_NE (m.GetLastActivity(), 0u); // a reply that does not complete restarts the silence limit
        }
    }
}

TEST (DeviceMessage, LoweringTheCountBelowWhatArrivedCompletes)
{
    DeviceMessage m;
    m.SetExpectedReplies (10);
    for (int i = 0; i < 3; ++i)
        m.AddReply (reply (i));
    EXPECT_EQ (m.GetState(), MESSAGE_PENDING);

    m.SetExpectedReplies (kOpenEndedReplies);
    EXPECT_EQ (m.GetState(), MESSAGE_PENDING);
    // Completes at once, without a further reply, because the new count is compared with the 3
    // replies already there.
    m.SetExpectedReplies (3);
    EXPECT_EQ (m.GetState(), MESSAGE_COMPLETE);
}

TEST (DeviceMessage, RepliesComeBackInArrivalOrder)
{
    DeviceMessage m;
    // Starts with one byte of its own to show that GetAllReplies appends to the block: at the end
    // it holds 'x' followed by both replies.
    juce::MemoryBlock block ("x", 1);
    m.GetAllReplies (block);
    EXPECT_EQ (block.getSize(), 1u); // no replies: unchanged

    auto unchanged = reply (99);
    EXPECT_FALSE (m.GetReply (unchanged, 0));
    EXPECT_EQ (toBytes (unchanged), toBytes (reply (99)));

    m.SetExpectedReplies (2);
    m.AddReply (reply (1));
    m.AddReply (reply (2));

    juce::MidiMessage second;
    ASSERT_TRUE (m.GetReply (second, 1));
    EXPECT_EQ (toBytes (second), toBytes (reply (2)));
    EXPECT_FALSE (m.GetReply (second, 2));
    // The largest unsigned index would be -1 if it were treated as signed, and must be refused
    // like any index past the end.
    EXPECT_FALSE (m.GetReply (second, 0xFFFFFFFFu));

    m.GetAllReplies (block);
    EXPECT_EQ (toBytes (block), concat ({ { 'x' }, toBytes (reply (1)), toBytes (reply (2)) }));
}

TEST (DeviceMessage, ReadsPendingWhileQueued)
{
    DeviceMessage m;
    m.SetQueued (true);
    // The state is stored while queued but hidden: GetState reports pending until the queue lets
    // go, and GetRawState shows the stored value.
    m.SetState (MESSAGE_COMPLETE);
    EXPECT_EQ (m.GetState(), MESSAGE_PENDING);
    EXPECT_EQ (m.GetRawState(), MESSAGE_COMPLETE);
    m.SetQueued (false);
    EXPECT_EQ (m.GetState(), MESSAGE_COMPLETE);
}

TEST (DeviceMessage, TimesOutAfterSilenceInUnsignedTime)
{
    struct Case { juce::uint32 sentAt; juce::uint32 timeout; juce::uint32 now; bool timedOut; };
    // The message times out when now minus the last activity is greater than the limit, not equal
    // to it. From 1000 to 1100 is 100, still allowed; 1101 is too late. From 0xFFFFFFF0 to 4 is 16
    // + 4 = 20 in unsigned arithmetic, so the wrap does no harm.
    const Case cases[] = {
        { 1000, 100, 1100, false },
        { 1000, 100, 1101, true },
        { 0, 100, 101, true },                 // sent while the counter read 0
        { 0xFFFFFFF0u, 20, 0x00000004u, false }, // 20 ms across the wrap
        { 0xFFFFFFF0u, 20, 0x00000005u, true },
        { 500, 0, 501, true },                 // time-out 0: the first pass 1 ms later
    };
    for (auto& c : cases)
    {
        DeviceMessage m ((int) c.timeout);
        m.MarkSent (c.sentAt);
        EXPECT_EQ (m.CheckTimeout (c.now), c.timedOut) << c.sentAt << " +" << c.timeout << " at " << c.now;
        EXPECT_EQ (m.GetState(), c.timedOut ? MESSAGE_TIMED_OUT : MESSAGE_PENDING);
    }

    // A complete message does not time out afterwards.
    DeviceMessage done (10);
    done.MarkSent (0);
    done.AddReply (reply (1));
    EXPECT_FALSE (done.CheckTimeout (1000));
    EXPECT_EQ (done.GetState(), MESSAGE_COMPLETE);
}

TEST (DeviceMessage, OpenEndedKeepsItsRepliesWhenItTimesOut)
{
    DeviceMessage m (50);
    m.SetExpectedReplies (kOpenEndedReplies);
    m.MarkSent();
    m.AddReply (reply (1));
    m.AddReply (reply (2));
    // The silence is counted from the latest reply, not from sending, so the limits below are
    // taken relative to this value: 50 ms later is still in time, 51 ms is not.
    const auto last = m.GetLastActivity();

    EXPECT_FALSE (m.CheckTimeout (last + 50));
    EXPECT_TRUE (m.CheckTimeout (last + 51));
    EXPECT_EQ (m.GetState(), MESSAGE_TIMED_OUT);
    EXPECT_EQ (m.GetReplyCount(), 2);
}

TEST (DeviceMessage, OnlyCancellableMessagesCancel)
{
    DeviceMessage fixed;
    fixed.SetCancellable (false);
    EXPECT_FALSE (fixed.RequestCancel());
    EXPECT_FALSE (fixed.IsCancelled());

    DeviceMessage normal;
    EXPECT_TRUE (normal.RequestCancel());
    EXPECT_TRUE (normal.IsCancelled());
    EXPECT_EQ (normal.GetState(), MESSAGE_PENDING); // the transport drops it, not the flag
}

TEST (DeviceMessage, WaiterOnAnotherThreadSeesTheReply)
{
    DeviceMessage m (3000);
    m.SetQueued (true);
    // Declared after m so that it is destroyed first; its thread is joined while the message still
    // exists.
    Requester requester (m);

    // The transport's part: send, answer, let go.
    m.MarkSent();
    ASSERT_TRUE (tk7sim::Eventually ([&] { return requester.waiting.load(); }));
    // Completes the message, but the requester goes on reading pending until SetQueued (false)
    // below. That call therefore has to come last.
    m.AddReply (reply (7));
    m.SetQueued (false);

    requester.join();
    EXPECT_EQ (requester.finalState.load(), MESSAGE_COMPLETE);
    EXPECT_EQ (requester.replies.load(), 1);
}

TEST (DeviceMessage, WaiterOnAnotherThreadSeesTheTimeOut)
{
    DeviceMessage m (40);
    m.SetExpectedReplies (2);
    m.SetQueued (true);
    Requester requester (m);

    // The transport's part: send, one reply of two, then silence until the
    // time-out fires (bounded, so a broken check fails instead of hanging).
    m.MarkSent();
    m.AddReply (reply (1));
    // CheckTimeout works although the message is still queued. Only after it has fired is the
    // message released, so the requester cannot see a state in between.
    const bool timedOut = tk7sim::Eventually ([&] { return m.CheckTimeout(); }, 2500);
    m.SetQueued (false);

    requester.join();
    EXPECT_TRUE (timedOut);
    EXPECT_EQ (requester.finalState.load(), MESSAGE_TIMED_OUT);
    EXPECT_EQ (requester.replies.load(), 1);
}
