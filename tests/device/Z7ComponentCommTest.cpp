// The component mix-in's sending, reply pump, coalescing writes and undo steps,
// against the simulated unit.
#include "device/ComponentTestSupport.h"

using tk7sim::BitsFloat;
using tk7test::ComponentFixture;
using tk7test::Written;

namespace
{
// The value comes before the sub-function here so that callers can leave the latter at its
// default, while PARAM_SET takes the sub-function third and the value last.
PARAM_SET Write (uint16_t effect, uint16_t param, float value, int32_t sub = GENERIC_SET_PARAM)
{
    return { effect, param, sub, value };
}
} // namespace

// The first edit, 0.1, goes out at once. Each later one overwrites the single pending entry of the
// slot, so 0.2 to 0.9 are never sent and 1.0 is what remains when the first write has been
// answered.
TEST (ComponentComm, TenCoalescedEditsSendTheFirstAndTheLast)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);

    for (int i = 1; i <= 10; ++i)
        f.comm->SetParameter (Write (58, 10, (float) i / 10.0f), true, nullptr);

    // The nine later edits wait behind the first write; polling stays off meanwhile.
    EXPECT_EQ (f.comm->outstandingRequests.size(), 1);
    EXPECT_EQ (f.config.m_pendingSends, 1);
    EXPECT_FLOAT_EQ (f.comm->slots[0].pending.value, 1.0f);

    ASSERT_TRUE (f.Settle());
    const auto writes = f.Requests (GENERIC_SET_PARAM);
    ASSERT_EQ (writes.size(), 2u);
    EXPECT_FLOAT_EQ (BitsFloat (writes[0].value), 0.1f);
    EXPECT_FLOAT_EQ (BitsFloat (writes[1].value), 1.0f);
    EXPECT_EQ (f.config.m_pendingSends, 0);
    // An effect id of 0 together with parameter id 0xFFFF marks a slot with no edit waiting.
    EXPECT_EQ (f.comm->slots[0].pending.effectId, 0);
    EXPECT_EQ (f.comm->slots[0].pending.paramId, 0xFFFF);
    // The echoes reached the value hook.
    ASSERT_EQ (f.comm->values.size(), 2u);
    EXPECT_FLOAT_EQ (f.comm->values[1].value, 1.0f);
}

TEST (ComponentComm, AnEditBackToTheValueInFlightSendsNothingMore)
{
    // The edits made while the first write is answered, and what the unit then receives.
    struct Case
    {
        std::vector<float> edits;
        std::vector<float> received;
    };
    const std::vector<Case> cases {
        { { 0.7f, 0.7f }, { 0.7f } },             // a knob let go where its last drag step left it
        { { 0.7f, 0.8f, 0.7f }, { 0.7f } },       // moved away and back before the answer came
        { { 0.7f, 0.7f, 0.9f }, { 0.7f, 0.9f } }, // a later change still follows
    };
    for (const auto& c : cases)
    {
        ComponentFixture f;
        ASSERT_TRUE (f.connected);
        for (float v : c.edits)
            f.comm->SetParameter (Write (58, 7, v, GENERIC_SET_PARAM_RAW), true, nullptr);
        ASSERT_TRUE (f.Settle());
        std::vector<float> received;
        for (auto& q : f.Requests (GENERIC_SET_PARAM_RAW))
            received.push_back (BitsFloat (q.value));
        EXPECT_EQ (received, c.received) << c.edits.size() << " edits";
        // The hold on polling has to be released also when the waiting edit is dropped instead of
        // sent, or the count would stay at 1.
        EXPECT_EQ (f.config.m_pendingSends, 0) << "polling was left held";
    }
}

TEST (ComponentComm, OnlyEditsOfTheTrackedParameterCoalesce)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    // The count is shared. A slot raises it from 0 when an edit starts to wait, but with 2 already
    // there it adds nothing, leaves its counted flag false and so has nothing to take back
    // afterwards.
    f.config.m_pendingSends = 2; // raised by queued operations: left alone

    f.comm->SetParameter (Write (58, 10, 0.1f), true, nullptr);
    f.comm->SetParameter (Write (58, 10, 0.2f), false, nullptr);                 // not coalesced: goes now
    f.comm->SetParameter (Write (58, 11, 0.3f), true, nullptr);                  // another parameter: goes now
    // Coalescing needs the same effect, parameter and sub-function. This write and the one before
    // it do not take over the slot either: the 0.5 that follows still waits behind parameter 10
    // with the default sub-function.
    f.comm->SetParameter (Write (58, 10, 0.4f, GENERIC_SET_PARAM_RAW), true, nullptr); // another sub-function
    f.comm->SetParameter (Write (58, 10, 0.5f), true, nullptr);                  // waits
    f.comm->SetParameterDirect (Write (62, 5, 0.6f), 1);                         // the second slot sends
    f.comm->SetParameterDirect (Write (62, 5, 0.7f), 1);                         // and then waits
    // Five requests are out: 0.1, 0.2, 0.3 and 0.4, plus 0.6 from the second slot. The edits 0.5
    // and 0.7 sit in their slots and are not in this list yet.
    EXPECT_EQ (f.comm->outstandingRequests.size(), 5);
    EXPECT_EQ (f.config.m_pendingSends, 2);
    EXPECT_FALSE (f.comm->slots[0].counted);

    ASSERT_TRUE (f.Settle());
    // Waiting edits join the end of the queue when their slot is released, so 0.5 arrives after
    // 0.6 although it was made earlier.
    std::vector<std::pair<uint32_t, float>> expected { { 10, 0.1f }, { 10, 0.2f }, { 11, 0.3f }, { 10, 0.4f },
                                                       { 5, 0.6f },  { 10, 0.5f }, { 5, 0.7f } };
    std::vector<std::pair<uint32_t, float>> sent;
    for (auto& q : f.Requests())
        sent.emplace_back (q.parameter, BitsFloat (q.value));
    EXPECT_EQ (sent, expected);
    EXPECT_EQ (f.config.m_pendingSends, 2);
}

TEST (ComponentComm, WithoutATransportNothingIsSentOrKept)
{
    ComponentFixture f (false);
    f.comm->SetParameter (Write (58, 10, 0.1f), true, nullptr);
    // A second edit of the same parameter must not start to wait, because no first write exists
    // whose answer could release it.
    f.comm->SetParameter (Write (58, 10, 0.2f), true, nullptr);
    EXPECT_EQ (f.comm->RequestParamValue (58, 10), nullptr);
    EXPECT_EQ (f.comm->RequestBlockData (3), nullptr);
    f.comm->SendControlChange (7);
    EXPECT_TRUE (f.comm->outstandingRequests.isEmpty());
    EXPECT_EQ (f.comm->slots[0].outstanding, nullptr);
    // A count raised here would never come down again, since no reply can arrive to lower it.
    EXPECT_EQ (f.config.m_pendingSends, 0);
    f.comm->ProcessReplies();
    EXPECT_TRUE (f.Requests().empty());
}

TEST (ComponentComm, ATimedOutRequestAlertsOnlyWhenAskedAndFreesItsSlot)
{
    struct Case { bool alert; size_t alerts; };
    for (auto c : { Case { true, 1 }, Case { false, 0 } })
    {
        SCOPED_TRACE (c.alert);
        ComponentFixture f;
        ASSERT_TRUE (f.connected);
        // The first write gets no answer, so it can end only by its timeout, cut to 50 ms below to
        // keep the test short.
        f.endpoint.DropNextReplies (1);

        f.comm->SetParameter (Write (58, 10, 0.1f), true, nullptr);
        auto* first = f.comm->outstandingRequests.getFirst();
        first->SetTimeout (50);
        if (c.alert)
            first->m_ownerFlags |= COMPONENT_REQUEST_ALERT;
        f.comm->SetParameter (Write (58, 10, 0.9f), true, nullptr);
        // This pointer is borrowed from the list, so it is used for the last time before the pump
        // removes the request.
        ASSERT_EQ (tk7sim::WaitForEnd (*first), MESSAGE_TIMED_OUT);

        f.comm->ProcessReplies(); // removes the timed-out write and sends the waiting one
        EXPECT_TRUE (f.comm->values.empty());
        ASSERT_EQ (f.dialogs.alerts.size(), c.alerts);
        if (c.alert)
        {
            EXPECT_EQ (f.dialogs.alerts[0].title, "Z7ComponentComm: Message timed out. Recvd 0, expected 1");
            EXPECT_EQ (f.dialogs.alerts[0].message, "");
            EXPECT_EQ (f.dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
        ASSERT_EQ (f.comm->outstandingRequests.size(), 1);
        // The write of 0.9 must now be the one its slot tracks, so that further edits coalesce
        // behind it and not behind the removed request.
        EXPECT_EQ (f.comm->slots[0].outstanding, f.comm->outstandingRequests.getFirst());
        ASSERT_TRUE (f.Settle());
        EXPECT_EQ (Written (f.Requests (GENERIC_SET_PARAM)).back(), std::make_pair (10u, 0.9f));
    }
}

TEST (ComponentComm, TheHeadOfTheListHoldsBackFinishedRequestsAndKeptOnesAreNotFreed)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    // The delay leaves both requests unanswered at the first pump, which therefore has to keep
    // them listed and call no hook.
    f.endpoint.SetReplyDelay (150);
    auto* first = f.comm->RequestParamValue (58, 10);
    auto* kept = f.comm->RequestParamValue (58, 11);
    // The keep flag passes ownership to the test: the pump still handles the reply and takes the
    // request off the list, but the test has to delete it.
    kept->m_ownerFlags |= COMPONENT_REQUEST_KEEP;

    f.comm->ProcessReplies();
    EXPECT_EQ (f.comm->outstandingRequests.size(), 2);
    EXPECT_TRUE (f.comm->values.empty());

    ASSERT_EQ (tk7sim::WaitForEnd (*first), MESSAGE_COMPLETE);
    ASSERT_EQ (tk7sim::WaitForEnd (*kept), MESSAGE_COMPLETE);
    f.comm->ProcessReplies();
    EXPECT_TRUE (f.comm->outstandingRequests.isEmpty());
    ASSERT_EQ (f.comm->values.size(), 2u);
    EXPECT_EQ (f.comm->values[0].paramId, 10);
    EXPECT_EQ (kept->m_ownerFlags, COMPONENT_REQUEST_KEEP | COMPONENT_REQUEST_HANDLED);
    delete kept;
}

namespace
{
/** One value request being answered (slowly), `queued` more waiting behind it. */
bool QueueBehindOneInFlight (ComponentFixture& f, int replyDelayMs, int queued)
{
    f.endpoint.SetReplyDelay (replyDelayMs);
    f.comm->RequestParamValue (58, 10);
    // The first request must have reached the unit before the others are queued; otherwise a
    // cancel or a destroyed owner could also catch it, and the counts in the tests would vary.
    if (! tk7sim::Eventually ([&] { return f.Requests().size() == 1; }))
        return false;
    for (int i = 1; i <= queued; ++i)
        f.comm->RequestParamValue (58, (uint16_t) (10 + i));
    return true;
}
} // namespace

TEST (ComponentComm, CancelledRequestsAreRemovedSilently)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    ASSERT_TRUE (QueueBehindOneInFlight (f, 100, 3));
    f.comm->CancelRequests();
    ASSERT_TRUE (f.Settle());
    EXPECT_EQ (f.comm->hooks.size(), 1u); // the one already being answered
    // The three cancelled requests, for parameters 11 to 13, never left the queue.
    EXPECT_EQ (f.Requests().size(), 1u);
}

TEST (ComponentComm, DestroyingAnOwnerWithRequestsInFlightLeavesTheTransportSafe)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    ASSERT_TRUE (QueueBehindOneInFlight (f, 300, 5));

    f.comm.reset();
    // The queued requests were dropped; the one in flight is answered after
    // its owner has gone and is freed later, never touched once freed.
    f.Recreate();
    // A request from the new owner shows that the transport still works after the late answer.
    f.comm->RequestParamValue (58, 20);
    ASSERT_TRUE (f.Settle());
    // These are the requests for parameters 10 and 20; the five in between never reached the unit.
    EXPECT_EQ (f.Requests().size(), 2u);
}

//==============================================================================
namespace
{
/** Undo steps: how many times the manager can undo. */
int CountUndoSteps (juce::UndoManager& um)
{
    int steps = 0;
    // Counting runs the undo actions and uses up the history, so it gives the right number once
    // per manager.
    while (um.undo())
        ++steps;
    return steps;
}
} // namespace

TEST (ComponentComm, EditsOfOneParameterLessThan100msApartFormOneUndoStep)
{
    struct Edit { juce::uint32 gapMs; int32_t sub; uint16_t param; };
    struct Case { const char* name; std::vector<Edit> edits; int steps; };
    // Each gap counts from the edit before it, not from the start of the step: the long run spans
    // 4 x 99 = 396 ms and is still one step. The limit itself, 100 ms, already starts a new one.
    const std::vector<Case> cases {
        { "99 ms apart", { { 0, 9, 10 }, { 99, 9, 10 } }, 1 },
        { "100 ms apart", { { 0, 9, 10 }, { 100, 9, 10 } }, 2 },
        { "a long run of quick edits", { { 0, 9, 10 }, { 99, 9, 10 }, { 99, 9, 10 }, { 99, 9, 10 }, { 99, 9, 10 } }, 1 },
        { "another sub-function", { { 0, 9, 10 }, { 0, 10, 10 } }, 2 },
        { "another parameter", { { 0, 9, 10 }, { 0, 9, 11 } }, 2 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Undo steps are recorded without a transport too, so the grouping can be tested with
        // nothing sent.
        ComponentFixture f (false);
        juce::UndoManager um;
        for (auto& e : c.edits)
        {
            // The clock is moved by hand, which makes 99 and 100 ms exact without sleeping.
            f.now += e.gapMs;
            f.comm->SetParameter (Write (58, e.param, 0.5f, e.sub), true, &um);
        }
        EXPECT_EQ (CountUndoSteps (um), c.steps);
        // An edit merged into an existing step also renews the time that the next gap is measured
        // from.
        EXPECT_EQ (f.comm->lastAction.time, f.now);
    }
}

TEST (ComponentComm, UndoSendsThePreviousValueOrIndex)
{
    struct Case { const char* name; bool valueNames; int32_t editSub; int32_t undoSub; float undoValue; };
    const Case cases[] {
        { "no value names: the old float through 82", false, GENERIC_SET_PARAM, GENERIC_SET_PARAM_RAW, 0.25f },
        { "value names: the old index through the edit's own sub-function", true, GENERIC_SET_PARAM_STEP_UP,
          GENERIC_SET_PARAM_STEP_UP, 3.0f },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComponentFixture f;
        ASSERT_TRUE (f.connected);
        f.Define (58, 10, 1, 0.0f, 10.0f);
        if (c.valueNames)
            f.effects.AddParamValueName (58, 10, "Clean");
        PARAM_VALUE old;
        old.effectId = 58;
        old.paramId = 10;
        // Value and index differ on purpose, 0.25 against 3, so the number sent by the undo tells
        // which of them was used.
        old.value = 0.25f;
        old.valueIndex = 3;
        f.effects.SetParamValue (0, old);

        juce::UndoManager um;
        f.comm->SetParameter (Write (58, 10, 0.75f, c.editSub), true, &um);
        ASSERT_TRUE (f.Settle());
        ASSERT_TRUE (um.undo());
        ASSERT_TRUE (f.Settle());

        const auto sent = f.Requests();
        ASSERT_EQ (sent.size(), 2u);
        EXPECT_EQ (sent[0].subFunction, (uint32_t) c.editSub);
        EXPECT_FLOAT_EQ (BitsFloat (sent[0].value), 0.75f);
        EXPECT_EQ (sent[1].subFunction, (uint32_t) c.undoSub);
        EXPECT_EQ (sent[1].effect, 58u);
        EXPECT_EQ (sent[1].parameter, 10u);
        EXPECT_FLOAT_EQ (BitsFloat (sent[1].value), c.undoValue);
    }
}

TEST (ComponentComm, UndoTakesTheValueOfTheBlocksCurrentChannel)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    f.AddDeviceManager (true);
    f.deviceManager->statusValid = true;
    // The block is found by its effect id, not by its position, and its channel then selects the
    // stored value.
    f.deviceManager->blocks[5].effectId = 58;
    f.deviceManager->blocks[5].channel = 2;
    for (int channel : { 0, 2 })
    {
        PARAM_VALUE old;
        old.effectId = 58;
        old.paramId = 10;
        // Both channels hold a value: an undo that ignored the block's channel and read channel 0
        // would send 0.1 instead of 0.4.
        old.value = channel == 2 ? 0.4f : 0.1f;
        f.effects.SetParamValue (channel, old);
    }

    juce::UndoManager um;
    f.comm->SetParameter (Write (58, 10, 0.75f), false, &um);
    ASSERT_TRUE (um.undo());
    ASSERT_TRUE (f.Settle());
    // The edit used the default sub-function, so this filter leaves just the write made by the
    // undo.
    const auto sent = f.Requests (GENERIC_SET_PARAM_RAW);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_FLOAT_EQ (BitsFloat (sent[0].value), 0.4f);
}
