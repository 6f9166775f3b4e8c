// The tool's request queue on a real transport and the simulated unit: the
// hooks hear replies in send order, a time-out is silent unless asked to be
// told, replies of other functions go their own way, and destroying the queue
// with requests outstanding frees what the transport has let go of.
#include "ToolSendSupport.h"

#include "link/DeviceIdentity.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "tool/core/ComponentComm.h"

#include <gtest/gtest.h>

namespace
{
const juce::String portName = "TK7 Request Queue";

/** Records what reached each hook, in order. */
struct RecordingQueue : ComponentComm
{
    using ComponentComm::ComponentComm;
    void OnDeviceInfo (DEVICE_INFO& info, bool& ok) override
    {
        heard.add ("08 " + juce::String (ok ? "ok " : "bad ") + juce::String ((int) info.firmwareMajor));
    }
    void OnSystemInfo (SYSTEM_INFO& info, bool& ok) override
    {
        heard.add ("47 " + juce::String (ok ? "ok " : "bad ") + juce::String ((int) info.values[2]));
    }
    void OnOtherReply (DeviceMessage* request) override
    {
        heard.add (juce::String::toHexString ((int) request->m_request.getRawData()[5]));
    }
    juce::StringArray heard;
};

struct RequestQueue : ::testing::Test
{
    void SetUp() override
    {
        link.RefreshDeviceLists (false, false);
        ASSERT_TRUE (link.ConnectByNames (portName, portName, false));
        CurrentModelId = 17;
    }
    void TearDown() override { CurrentModelId = 3; }

    /** Runs the loop until every request the transport holds has ended. */
    bool TransportIdle (int limitMs = 10000)
    {
        return tk7test::RunMessageLoopUntil ([this] { return link.GetOutstandingRequestCount() == 0; }, limitMs);
    }

    /** A request of that function; the tuner's (0x12) asks to leave tuner mode. */
    static juce::MidiMessage Request (int function)
    {
        const juce::uint8 leaveTuner[] = { 0x08 };
        juce::MidiMessage m;
        BuildSysEx (m, function, function == 0x12 ? leaveTuner : nullptr, function == 0x12 ? 1 : 0, 17);
        return m;
    }

    tk7test::RecordingDialogs dialogs;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing link;
};
} // namespace

TEST_F (RequestQueue, RepliesReachTheHooksInSendOrderOnlyOnceTheOldestHasEnded)
{
    RecordingQueue queue (&link);
    endpoint.HoldReplies (true);
    queue.RequestDeviceInfo();
    queue.RequestSystemInfo();
    queue.SendRequest (Request (0x12)); // the tuner request: any other function
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return endpoint.HeldReplyCount() == 1; }));
    queue.ProcessReplies();
    EXPECT_TRUE (queue.heard.isEmpty());
    EXPECT_EQ (queue.GetOutstandingCount(), 3);

    endpoint.HoldReplies (false);
    ASSERT_TRUE (TransportIdle());
    queue.ProcessReplies(); // one call hands on all three, oldest first
    EXPECT_EQ (queue.heard.joinIntoString ("|"), "08 ok 12|47 ok 16|12");
    EXPECT_EQ (queue.GetOutstandingCount(), 0);
}

TEST_F (RequestQueue, WhatEachFunctionsReplyBecomes)
{
    const struct
    {
        const char* what;
        std::function<void (RecordingQueue&)> send;
        std::function<void (tk7sim::UnitState&)> unitSide;
        const char* heard;
    } cases[] = {
        { "an identity", [] (RecordingQueue& q) { q.RequestDeviceInfo(); }, [] (tk7sim::UnitState&) {}, "08 ok 12" },
        { "a short identity: the hook hears it failed, zeroed", [] (RecordingQueue& q) { q.RequestDeviceInfo(); },
          [] (tk7sim::UnitState& s) { s.truncatedIdentities = 1; }, "08 bad 0" },
        { "system information", [] (RecordingQueue& q) { q.RequestSystemInfo(); }, [] (tk7sim::UnitState&) {}, "47 ok 16" },
        // The discovery request carries function 0: its answer is read and dropped.
        { "function 0", [] (RecordingQueue& q) { q.SendRequest (Request (0x00)); }, [] (tk7sim::UnitState&) {}, "" },
        { "another function", [] (RecordingQueue& q) { q.SendRequest (Request (0x12)); }, [] (tk7sim::UnitState&) {}, "12" },
    };
    for (const auto& c : cases)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { c.unitSide (s); return 0; });
        RecordingQueue queue (&link);
        c.send (queue);
        ASSERT_TRUE (TransportIdle()) << c.what;
        queue.ProcessReplies();
        EXPECT_EQ (queue.heard.joinIntoString ("|"), c.heard) << c.what;
        EXPECT_EQ (queue.GetOutstandingCount(), 0) << c.what;
    }
    EXPECT_TRUE (dialogs.alerts.empty());
}

TEST_F (RequestQueue, ATimeOutIsSilentUnlessTheRequestAsksForItToBeTold)
{
    unit.WithState ([] (tk7sim::UnitState& s) { s.unanswered[0x08] = 2; return 0; });
    RecordingQueue queue (&link);
    queue.RequestDeviceInfo();
    juce::MidiMessage identity;
    BuildDeviceInfoRequest (identity, 17);
    queue.SendRequest (identity, ComponentComm::reportTimeout);
    ASSERT_TRUE (TransportIdle (3 * ComponentComm::requestTimeoutMs + 2000));
    queue.ProcessReplies();
    EXPECT_TRUE (queue.heard.isEmpty());
    EXPECT_EQ (queue.GetOutstandingCount(), 0);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "ComponentComm: Message timed out for opCode: 8. Recvd 0, expected 1");
    EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");
}

TEST_F (RequestQueue, DestroyedWithRequestsOutstandingItFreesWhatTheTransportLetGo)
{
    // The unit answers the one in flight after a moment; the others are
    // still queued behind it and are cancelled.
    endpoint.SetReplyDelay (40);
    juce::uint32 took = 0;
    {
        auto queue = std::make_unique<RecordingQueue> (&link);
        for (int i = 0; i < 4; ++i)
            queue->RequestDeviceInfo();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return unit.ReceivedCount (0x08) >= 1; }));
        const auto start = juce::Time::getMillisecondCounter();
        queue.reset();
        took = juce::Time::getMillisecondCounter() - start;
    }
    EXPECT_LE (took, (juce::uint32) ComponentComm::reclaimWaitMs + 200);
    ASSERT_TRUE (TransportIdle());
    // The cancelled ones never went out; the transport holds nothing of them.
    EXPECT_EQ (unit.ReceivedCount (0x08), 1);
    EXPECT_EQ (link.GetOutstandingRequestCount(), 0);
}
