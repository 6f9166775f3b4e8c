// The multi-message sender against the simulated unit behind a loopback port:
// how a stream ends (finished, refused, silent, output gone, stopped) and
// that two callers never share a stream.
#include "link/PresetDump.h"
#include "link/SysExMultiMsgTimer.h"
#include "sim/LoopbackUnit.h"
#include "sim/Waiting.h"
#include "support/MessageLoop.h"
#include "LinkTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

using linktest::Bytes;
using tk7sim::Eventually;
using tk7test::RunMessageLoopUntil;

namespace
{
constexpr int kModel = 0x11;

/** A preset paste stream as the editor sends it: header, ceil(words / 1024)
    data messages, trailer. */
juce::MemoryBlock PresetStream (int words, int bank = 2, int slot = 44)
{
    juce::MemoryBlock data ((size_t) words * 2);
    for (size_t i = 0; i < data.getSize(); ++i)
        data[i] = (char) (i * 7 + (size_t) slot);
    juce::MemoryBlock out;
    EXPECT_TRUE (BuildPresetDumpStream (out, bank, slot, data, kModel));
    return out;
}

std::vector<Bytes> SplitStream (const juce::MemoryBlock& stream)
{
    SysExStream reader;
    reader.Load (stream.getData(), stream.getSize(), kModel);
    std::vector<Bytes> messages;
    for (juce::MemoryBlock m; reader.ReadNext (m); m.reset())
        messages.push_back (linktest::toBytes (m));
    return messages;
}

class MultiMsgSenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        transport.RefreshDeviceLists (false, false);
        ASSERT_TRUE (transport.ConnectByNames (portName, portName, false));
    }

    /** Runs the message loop (where the sender steps) until the stream ends. */
    int RunToEnd (const MultiMsgStreamHandle& stream, int limitMs = 10000)
    {
        RunMessageLoopUntil ([&] { return stream->HasEnded(); }, limitMs);
        return stream->GetState();
    }

    /** Steps by hand, without the message loop, until `done` holds. */
    template <typename Condition>
    bool StepUntil (Condition done, int limitMs = 5000)
    {
        return Eventually ([&] { sender.Step(); return done(); }, limitMs);
    }

    std::vector<Bytes> UnitLog()
    {
        return unit.WithState ([] (auto& s)
        {
            std::vector<Bytes> log;
            for (auto& e : s.streamLog)
                log.push_back (e.message);
            return log;
        });
    }

    const juce::String portName = "TK7 Sender Loopback";
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing transport;
    SysExMultiMsgTimer& sender = transport.GetMultiMsgSender();
};
} // namespace

TEST_F (MultiMsgSenderTest, EveryAcknowledgedMessageIsSentInOrderAndTheStreamFinishes)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock stream;
        int messages;
    };
    const Case cases[] = {
        { "no messages at all", {}, 0 },
        { "header and trailer only", PresetStream (0), 2 },
        { "three data messages", PresetStream (3000), 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        unit.WithState ([] (auto& s) { s.streamLog.clear(); return 0; });

        auto stream = sender.TryLoadAndStart (c.stream.getData(), c.stream.getSize(), kModel, 1);
        ASSERT_NE (stream, nullptr);
        EXPECT_EQ (stream->GetMessageCount(), c.messages);

        std::vector<double> seen;
        RunMessageLoopUntil ([&] { seen.push_back (sender.GetProgress()); return stream->HasEnded(); });

        EXPECT_EQ (stream->GetState(), MULTIMSG_FINISHED);
        EXPECT_EQ (sender.GetState(), MULTIMSG_FINISHED);
        EXPECT_EQ (stream->GetSentCount(), c.messages);
        EXPECT_EQ (sender.GetSentCount(), c.messages);
        EXPECT_EQ (stream->GetErrorCode(), 0);
        EXPECT_DOUBLE_EQ (sender.GetProgress(), 0.999);
        EXPECT_TRUE (std::is_sorted (seen.begin(), seen.end() - 1)); // the last look may see 1.0 become 0.999
        EXPECT_EQ (UnitLog(), SplitStream (c.stream));
    }
}

TEST_F (MultiMsgSenderTest, TheUnitsResultCodesDecideTheEnd)
{
    struct Case
    {
        const char* name;
        uint8_t result;
        int acceptedBefore; // messages the unit accepts before it answers `result`
        int ackLimit;       // messages it answers at all (-1: every one)
        juce::Array<int> accepted;
        bool noReply;
        int state, error, sent;
    };
    const Case cases[] = {
        { "26 on the third message stops the stream", 26, 2, -1, {}, false, MULTIMSG_DEVICE_ERROR, 26, 3 },
        { "26 in the accepted list", 26, 2, -1, { 26 }, false, MULTIMSG_FINISHED, 0, 5 },
        { "another code beside an accepted 26", 14, 0, -1, { 26 }, false, MULTIMSG_DEVICE_ERROR, 14, 1 },
        { "no-reply mode needs no answer", 0, 0, 0, {}, true, MULTIMSG_FINISHED, 0, 5 },
    };
    const auto data = PresetStream (3000);
    const auto messages = SplitStream (data);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        unit.WithState ([&] (auto& s)
        {
            s.streamLog.clear();
            s.streamResult = c.result;
            s.streamResultAfter = c.acceptedBefore;
            s.streamAckLimit = c.ackLimit;
            return 0;
        });
        sender.SetAcceptedResultCodes (c.accepted);
        ASSERT_TRUE (sender.SetNoReplyMode (c.noReply));

        auto stream = sender.TryLoadAndStart (data.getData(), data.getSize(), kModel, 1);
        ASSERT_NE (stream, nullptr);
        EXPECT_EQ (RunToEnd (stream), c.state);
        EXPECT_EQ (stream->GetErrorCode(), c.error);
        EXPECT_EQ (sender.GetErrorCode(), c.error);
        EXPECT_EQ (stream->GetSentCount(), c.sent);
        // Nothing goes out after a refused message.
        EXPECT_EQ (UnitLog(), std::vector<Bytes> (messages.begin(), messages.begin() + c.sent));
    }
}

TEST_F (MultiMsgSenderTest, ASilentUnitTimesOutAfterTheMessagesTimeOut)
{
    // The time-out that applies is short; the other is far beyond the wait
    // for the end, so a stream that used it would still be running.
    struct Case
    {
        const char* name;
        int messageTimeoutMs, dataTimeoutMs;
    };
    const Case cases[] = {
        { "the message time-out", 150, 0 },
        { "the data messages' own time-out", 60000, 150 },
    };
    unit.WithState ([] (auto& s) { s.streamAckLimit = 2; return 0; });
    const auto data = PresetStream (3000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        unit.WithState ([] (auto& s) { s.streamLog.clear(); return 0; });
        sender.SetMessageTimeout (c.messageTimeoutMs);
        sender.ClearFunctionTimeouts();
        if (c.dataTimeoutMs > 0)
            sender.SetFunctionTimeout (0x78, c.dataTimeoutMs);

        auto stream = sender.TryLoadAndStart (data.getData(), data.getSize(), kModel, 1);
        ASSERT_NE (stream, nullptr);
        EXPECT_EQ (RunToEnd (stream, 5000), MULTIMSG_TIMED_OUT);
        EXPECT_EQ (stream->GetSentCount(), 3); // the header, one answered data message, the silent one
        EXPECT_EQ (UnitLog().size(), 3u);
        EXPECT_EQ (stream->GetErrorCode(), 0);
        EXPECT_DOUBLE_EQ (sender.GetProgress(), 3.0 / 5.0);
        sender.Stop (stream); // frees the sender for the next case should this one hang
    }
}

TEST_F (MultiMsgSenderTest, TheOutputClosingHalfwayEndsTheStream)
{
    // Stepped by hand, so no step can run between the answer to the second
    // message and the transport noticing that the port is gone.
    const auto data = PresetStream (3000);
    auto stream = sender.TryLoadAndStart (data.getData(), data.getSize(), kModel, 1);
    ASSERT_NE (stream, nullptr);
    ASSERT_TRUE (StepUntil ([&] { return sender.GetSentCount() == 2; }));
    ASSERT_TRUE (Eventually ([&] { return UnitLog().size() == 2; }));

    endpoint.Unplug();
    transport.RefreshDeviceLists (false, false);
    ASSERT_TRUE (Eventually ([&] { return ! transport.IsOutputOpen(); }, 3000));

    ASSERT_TRUE (StepUntil ([&] { return stream->HasEnded(); }));
    EXPECT_EQ (stream->GetState(), MULTIMSG_OUTPUT_CLOSED);
    EXPECT_EQ (sender.GetState(), MULTIMSG_OUTPUT_CLOSED);
    EXPECT_EQ (stream->GetSentCount(), 2);
    EXPECT_DOUBLE_EQ (sender.GetProgress(), 2.0 / 5.0);
    EXPECT_EQ (UnitLog().size(), 2u);
}

TEST_F (MultiMsgSenderTest, APortLostUnderAnUnansweredMessageEndsTheStreamAtOnce)
{
    // The unit takes the second message and never answers it; its time-out
    // (as long as an image's end waits) must not hold the end, nor the
    // requests behind it once the port is back.
    const auto data = PresetStream (3000);
    sender.ClearFunctionTimeouts();
    sender.SetMessageTimeout (120000);
    unit.WithState ([] (auto& s) { s.streamAckLimit = 1; return 0; });
    auto stream = sender.TryLoadAndStart (data.getData(), data.getSize(), kModel, 1);
    ASSERT_NE (stream, nullptr);
    ASSERT_TRUE (RunMessageLoopUntil ([&] { return UnitLog().size() == 2; }));

    const auto unplugged = juce::Time::getMillisecondCounter();
    endpoint.Unplug();
    transport.RefreshDeviceLists (false, false);
    EXPECT_EQ (RunToEnd (stream, 10000), MULTIMSG_OUTPUT_CLOSED);
    EXPECT_LT (juce::Time::getMillisecondCounter() - unplugged, 10000u);
    EXPECT_EQ (stream->GetSentCount(), 2);
    // The transport let go of it: nothing stays queued for the unit's return.
    EXPECT_TRUE (RunMessageLoopUntil ([&] { return transport.GetOutstandingRequestCount() == 0; }, 5000));
    sender.SetMessageTimeout (SysExMultiMsgTimer::defaultMessageTimeoutMs);
}

TEST_F (MultiMsgSenderTest, ASecondStartWhileBusyIsRefusedAndEachCallerReadsItsOwnStream)
{
    const auto first = PresetStream (3000);
    const auto second = PresetStream (1000, 3, 5);
    const auto firstMessages = SplitStream (first);
    const auto secondMessages = SplitStream (second);
    // The unit accepts the whole first stream and refuses what follows.
    unit.WithState ([&] (auto& s)
    {
        s.streamResult = 26;
        s.streamResultAfter = (int) firstMessages.size();
        return 0;
    });

    auto mine = sender.TryLoadAndStart (first.getData(), first.getSize(), kModel, 1);
    ASSERT_NE (mine, nullptr);

    // Every way in is closed while it runs.
    EXPECT_EQ (sender.TryLoadAndStart (second.getData(), second.getSize(), kModel, 1), nullptr);
    EXPECT_FALSE (sender.LoadStream (second.getData(), second.getSize(), kModel));
    EXPECT_EQ (sender.Start (1), nullptr);
    EXPECT_FALSE (sender.SetNoReplyMode (true));

    // A worker that waits its turn, as the device manager's threads do.
    std::atomic<bool> theirsEnded { false };
    std::atomic<int> refusals { 0 };
    MultiMsgStreamHandle theirs;
    std::thread worker ([&]
    {
        MultiMsgStreamHandle got;
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while ((got = sender.TryLoadAndStart (second.getData(), second.getSize(), kModel, 2000)) == nullptr
               && (int) (juce::Time::getMillisecondCounter() - end) < 0)
        {
            ++refusals;
            juce::Thread::sleep (1);
        }
        if (got != nullptr)
            while (! got->HasEnded() && (int) (juce::Time::getMillisecondCounter() - end) < 0)
                got->WaitForEnd (20);
        theirs = got;
        theirsEnded = true;
    });
    EXPECT_TRUE (Eventually ([&] { return refusals.load() > 0; })); // the first cannot move on meanwhile
    RunMessageLoopUntil ([&] { return theirsEnded.load(); }, 15000);
    worker.join();

    ASSERT_NE (theirs, nullptr);
    EXPECT_EQ (mine->GetState(), MULTIMSG_FINISHED);
    EXPECT_EQ (mine->GetSentCount(), (int) firstMessages.size());
    EXPECT_EQ (mine->GetErrorCode(), 0);
    EXPECT_EQ (theirs->GetState(), MULTIMSG_DEVICE_ERROR);
    EXPECT_EQ (theirs->GetErrorCode(), 26);
    EXPECT_EQ (theirs->GetSentCount(), 1);
    EXPECT_EQ (sender.GetInterval(), 1); // 2000 ms is above the limit: the earlier interval stays

    // One stream after the other, never mixed.
    auto expected = firstMessages;
    expected.push_back (secondMessages.front());
    EXPECT_EQ (UnitLog(), expected);

    // Clearing the sender's state leaves each stream's record alone.
    sender.ClearFinalState();
    EXPECT_EQ (sender.GetState(), MULTIMSG_IDLE);
    EXPECT_EQ (mine->GetState(), MULTIMSG_FINISHED);
    EXPECT_EQ (theirs->GetState(), MULTIMSG_DEVICE_ERROR);
}

TEST_F (MultiMsgSenderTest, StoppingOrPausingEndsTheStreamAsStopped)
{
    endpoint.SetReplyDelay (20);
    const auto data = PresetStream (8 * 1024); // ten messages
    for (const bool pause : { false, true })
    {
        SCOPED_TRACE (pause ? "communication paused" : "stopped");
        unit.WithState ([] (auto& s) { s.streamLog.clear(); return 0; });

        auto stream = sender.TryLoadAndStart (data.getData(), data.getSize(), kModel, 1);
        ASSERT_NE (stream, nullptr);
        ASSERT_TRUE (RunMessageLoopUntil ([&] { return sender.GetSentCount() >= 2; }));

        if (pause)
            transport.SetCommPaused (true);
        else
        {
            sender.Stop (std::make_shared<MultiMsgStream> (0)); // not the running stream: nothing
            EXPECT_EQ (stream->GetState(), MULTIMSG_RUNNING);
            sender.Stop (stream);
        }

        EXPECT_EQ (RunToEnd (stream), MULTIMSG_STOPPED);
        EXPECT_EQ (sender.GetState(), MULTIMSG_STOPPED);
        EXPECT_FALSE (sender.IsSenderRunning());
        EXPECT_LT (UnitLog().size(), 10u);
        transport.SetCommPaused (false);
    }

    // A restart sends the loaded stream again from its first message, though
    // the stopped one left a request in flight.
    endpoint.SetReplyDelay (0);
    unit.WithState ([] (auto& s) { s.streamLog.clear(); return 0; });
    auto again = sender.Start (1);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (RunToEnd (again), MULTIMSG_FINISHED);
    EXPECT_EQ (again->GetSentCount(), 10);
    const auto log = UnitLog();
    ASSERT_FALSE (log.empty());
    EXPECT_EQ (log.back(), SplitStream (data).back());
    EXPECT_EQ (std::count (log.begin(), log.end(), SplitStream (data).front()), 1);
}

TEST_F (MultiMsgSenderTest, ALeadMessageGoesFirstAndMayWaitBeforeTheStream)
{
    const Bytes leadBytes = linktest::frame (kModel, 0x74, { 0x01, 0x00, 0x00, 0x00 });
    const auto lead = linktest::toMessage (leadBytes);
    const auto data = PresetStream (1000);
    const auto messages = SplitStream (data);

    struct Case
    {
        bool expectsReply;
        int waitMs;
    };
    for (const auto c : { Case { true, 0 }, Case { false, 150 } })
    {
        SCOPED_TRACE (c.waitMs);
        unit.WithState ([] (auto& s) { s.streamLog.clear(); return 0; });
        sender.SetLeadMessage (&lead, c.expectsReply, c.waitMs);

        auto stream = sender.TryLoadAndStart (data.getData(), data.getSize(), kModel, 1);
        ASSERT_NE (stream, nullptr);
        EXPECT_EQ (RunToEnd (stream), MULTIMSG_FINISHED);
        EXPECT_EQ (stream->GetSentCount(), (int) messages.size() + 1);

        const auto log = unit.WithState ([] (auto& s) { return s.streamLog; });
        ASSERT_EQ (log.size(), messages.size() + 1);
        EXPECT_EQ (log[0].message, leadBytes);
        for (size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ (log[i + 1].message, messages[i]);
        if (c.waitMs > 0)
        {
            // Measured at the unit, so a late arrival of the lead shortens the
            // gap; without the wait it would be about a millisecond.
            EXPECT_GE (log[1].at - log[0].at, std::chrono::milliseconds (c.waitMs / 2));
        }
    }

    sender.SetLeadMessage (nullptr);
    unit.WithState ([] (auto& s) { s.streamLog.clear(); return 0; });
    auto plain = sender.TryLoadAndStart (data.getData(), data.getSize(), kModel, 1);
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (RunToEnd (plain), MULTIMSG_FINISHED);
    EXPECT_EQ (UnitLog(), messages);
}
