// The worker's blocking request primitives against the simulated unit: what
// each sends, what it makes of the reply, and its rules for failures,
// retries, time-outs and exit requests. The primitives are called on the test
// thread; the worker thread object only lends its codec, status and exit flag.
#include "WorkerTestSupport.h"

#include "link/BlockDataTransfer.h"
#include "link/DeviceMessage.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace workertest;

namespace
{
class BlockingRequests : public WorkerFixture
{
protected:
    void SetUp() override
    {
        WorkerFixture::SetUp();
        thread->m_requestTimeoutMs = 300; // keeps the time-out cases short
    }

    void Place (int cell, uint32_t word)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { s.grid[(size_t) cell] = word; });
    }
};

/** A unit whose value reads carry long display texts with bytes above 0x7F. */
class LongTextUnit : public tk7sim::SimulatedUnit
{
protected:
    bool AnswerGeneric (const tk7sim::Generic& q, tk7sim::Generic& r) override
    {
        if (q.subFunction != 26)
            return SimulatedUnit::AnswerGeneric (q, r);
        r.value = tk7sim::FloatBits (2.5f);
        r.data.clear();
        for (int i = 0; i < 40; ++i)
            r.data.push_back ((uint8_t) (i == 3 ? 0xE9 : 'a' + i % 26));
        return true;
    }
};
} // namespace

TEST_F (BlockingRequests, StatusIsAskedForOnlyWhenForcedOrNotYetValid)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = 17;
        s.currentScene = 3;
        s.grid[6] = 0x00010025;
    });

    EXPECT_TRUE (thread->RequestStatus (false));
    EXPECT_TRUE (thread->RequestStatus (false)); // valid: kept, nothing sent
    EXPECT_EQ (Requests (GENERIC_GET_STATUS), 1);
    EXPECT_TRUE (thread->RequestStatus (true));
    EXPECT_EQ (Requests (GENERIC_GET_STATUS), 2);
    EXPECT_EQ (thread->m_status.presetNumber, 17);
    EXPECT_EQ (thread->m_status.scene, 3);
    EXPECT_EQ (thread->m_status.cells[6], 0x00010025u);
    EXPECT_EQ (0, std::memcmp (thread->m_status.sceneNames[1], "Scene 2", 8));

    // A refused request leaves the status zeroed and invalid.
    unit.WithState ([] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_STATUS] = 1; });
    EXPECT_FALSE (thread->RequestStatus (true));
    EXPECT_FALSE (thread->m_statusValid);
    const DEVICE_STATUS zero {};
    EXPECT_EQ (0, std::memcmp (&thread->m_status, &zero, sizeof (zero)));
}

TEST_F (BlockingRequests, BlockRecordsOfEveryReplyLength)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.channels[37] = 2;
        s.bypass[37] = 1;
        s.globalBlocks[37] = -1;
        s.blockFlags[37] = 1;
    });

    for (int length : { 80, 56, 64 })
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { s.blockInfoLength = length; });
        BLOCK_INFO r;
        std::memset (&r, 0x5A, sizeof (r));
        ASSERT_TRUE (thread->GetBlockInfo (37, r)) << length;
        if (length == 64)
        {
            const BLOCK_INFO zero {};
            EXPECT_EQ (0, std::memcmp (&r, &zero, sizeof (r)));
            continue;
        }
        EXPECT_EQ (r.effectId, 37) << length;
        EXPECT_EQ (r.channel, 2) << length;
        EXPECT_EQ (r.bypass, 1) << length;
        EXPECT_EQ (r.globalBlock, -1) << length;
        EXPECT_EQ (r.flag, 1) << length;
        EXPECT_GT (r.paramCount, 0) << length;
        EXPECT_GE (r.channelCount, 1) << length;
        // The full record carries the block's readable name, the older one its raw bytes.
        if (length == 80)
        {
            EXPECT_STREQ (reinterpret_cast<const char*> (r.carriedBytes), "Input 1") << length;
        }
        else
            EXPECT_EQ (r.carriedBytes[0], 37) << length;
    }
    EXPECT_EQ (Requests (GENERIC_GET_BLOCK_INFO), 3);
}

TEST_F (BlockingRequests, BlockRecordIsAskedForASecondTimeOnlyAfterAFailure)
{
    struct Case
    {
        int failures;
        bool exitFirst;
        bool result;
        int requests;
    };
    const Case cases[] = { { 0, false, true, 1 }, { 1, false, true, 2 }, { 2, false, false, 2 }, { 0, true, false, 0 } };

    int sent = 0;
    for (auto& c : cases)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_BLOCK_INFO] = c.failures; });
        DeviceThreadContext context;
        context.transport = transport.get();
        TK7DeviceManagerThread t (context, UnitIdentity(), {});
        if (c.exitFirst)
            t.signalThreadShouldExit();
        BLOCK_INFO r {};
        EXPECT_EQ (t.GetBlockInfo (46, r), c.result) << c.failures;
        EXPECT_EQ (Requests (GENERIC_GET_BLOCK_INFO) - sent, c.requests) << c.failures;
        sent = Requests (GENERIC_GET_BLOCK_INFO);
    }
}

TEST_F (BlockingRequests, TimeOutWithThePortsOpenIsRetriedAndLeavesTheThreadRunning)
{
    loopback->DropNextReplies (1);
    BLOCK_INFO r {};
    EXPECT_TRUE (thread->GetBlockInfo (37, r));
    EXPECT_EQ (r.effectId, 37);
    EXPECT_EQ (Requests (GENERIC_GET_BLOCK_INFO), 2);
    EXPECT_FALSE (thread->threadShouldExit());

    auto m = std::make_unique<DeviceMessage> (thread->m_requestTimeoutMs);
    thread->m_codec.BuildPresetChange (m->m_request, 2);
    loopback->DropNextReplies (1);
    transport->SendMessage (m.get());
    EXPECT_EQ (thread->WaitForReply (m.get()), MESSAGE_TIMED_OUT);
    EXPECT_FALSE (thread->threadShouldExit());
    EXPECT_EQ (thread->WaitForReply (nullptr), 0);
}

TEST_F (BlockingRequests, ABatchOfBlockRecordsAsksForTheOneThatTimedOutAgainAfterTheOthers)
{
    const uint16_t ids[] = { 37, 46, 58 };
    BLOCK_INFO records[3] {};
    unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; });
    loopback->DropNextReplies (1, 1); // the middle one goes unanswered
    EXPECT_TRUE (thread->GetBlockInfos (ids, records, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (records[i].effectId, ids[i]) << i;
    std::vector<uint32_t> asked;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        for (const auto& q : s.genericLog)
            asked.push_back (q.effect);
    });
    EXPECT_EQ (asked, (std::vector<uint32_t> { 37, 46, 58, 46 }));
    EXPECT_FALSE (thread->threadShouldExit()); // connected: a time-out is only a failed read
}

TEST_F (BlockingRequests, BlockDataIsTriedAtMostThreeTimes)
{
    BLOCK_DUMP dump;
    juce::MemoryBlock raw;
    ASSERT_TRUE (thread->ReadBlockData (52, dump, &raw));
    const auto expected = tk7sim::SyntheticBlock (52);
    ASSERT_EQ (dump.words.size(), (int) expected.size());
    EXPECT_EQ (dump.words[5], expected[5]);
    EXPECT_EQ (dump.blockId, 52);
    EXPECT_GT (raw.getSize(), expected.size() * 3);
    EXPECT_EQ (unit.ReceivedCount (0x1F), 1);

    loopback->DropNextReplies (1000);
    EXPECT_FALSE (thread->ReadBlockData (52, dump));
    EXPECT_EQ (unit.ReceivedCount (0x1F), 4);
    EXPECT_TRUE (dump.words.isEmpty());

    // After an exit request there is no retry: at most the one attempt in flight
    // reaches the unit (it may also be cancelled before the transport sends it).
    thread->signalThreadShouldExit();
    EXPECT_FALSE (thread->ReadBlockData (52, dump));
    EXPECT_LE (unit.ReceivedCount (0x1F), 5);
}

TEST_F (BlockingRequests, ValueReadsAndWritesAndTheirResults)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.parameters[{ 37, 4 }] = 3.0f;
        s.parameters[{ 2, 32 }] = 3.0f; // the tempo: a value the unit keeps as written
        s.channels[46] = 3;
    });

    int32_t index = -1, channel = -1;
    EXPECT_TRUE (thread->GetParamIndex (37, 4, index));
    EXPECT_EQ (index, 3);
    EXPECT_TRUE (thread->ReadBlockChannel (46, channel));
    EXPECT_EQ (channel, 3);

    float value = 0;
    juce::String text;
    EXPECT_TRUE (thread->GetParamValue (2, 32, value, text));
    EXPECT_FLOAT_EQ (value, 3.0f);
    EXPECT_EQ (text, "3.00");

    EXPECT_TRUE (thread->SetChannel (46, 1));
    EXPECT_FALSE (thread->SetChannel (46, 7)); // the unit refuses: status not 0
    EXPECT_TRUE (thread->ChangePreset (9));
    EXPECT_FALSE (thread->StorePreset (600));
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.channels[46], 1u);
        EXPECT_EQ (s.currentPreset, 9);
    });

    // A refused parameter write still counts as done; a refused modifier read gives 0.
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.failNext[GENERIC_SET_PARAM] = 1;
        s.failNext[GENERIC_GET_MODIFIER] = 1;
    });
    EXPECT_TRUE (thread->SendParamAndWait (37, 5, GENERIC_SET_PARAM, 0.5f));
    int32_t modifier = 77;
    EXPECT_FALSE (thread->ReadModifierId (37, 5, modifier));
    EXPECT_EQ (modifier, 0);
    EXPECT_TRUE (thread->SendParamAndWait (37, 5, GENERIC_SET_PARAM, 0.25f));
    unit.WithState ([] (tk7sim::UnitState& s) { EXPECT_FLOAT_EQ ((s.parameters[{ 37, 5 }]), 0.25f); });

    thread->SetSceneName (4, "Chorus Lead");
    unit.WithState ([] (tk7sim::UnitState& s) { EXPECT_EQ (s.sceneNames[4], "Chorus Lead"); });
}

TEST_F (BlockingRequests, FixedSubFunctionsPassTheModelGateParameterWritesDoNot)
{
    DeviceThreadContext context;
    context.transport = transport.get();
    auto other = UnitIdentity();
    other.modelId = 0x13; // not a model that speaks the generic function
    TK7DeviceManagerThread t (context, other, {});
    t.m_requestTimeoutMs = 300;

    t.ChangePreset (3);
    EXPECT_EQ (t.m_genericRecord->request.subFunction, 0u);
    t.SendParamAndWait (37, 5, GENERIC_SET_PARAM, 1.0f);
    const auto& sent = t.m_genericRecord->request;
    EXPECT_EQ (sent.subFunction, (juce::uint32) GENERIC_SET_PARAM);
    EXPECT_EQ (sent.value, FloatToGenericValue (1.0f));
}

TEST (BlockingRequestTexts, DisplayTextKeepsAtMost31CharactersAndSpacesForHighBytes)
{
    LongTextUnit unit;
    tk7sim::LoopbackUnit loopback (unit, "TK7 Text Loopback");
    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    ASSERT_TRUE (transport.ConnectByNames ("TK7 Text Loopback", "TK7 Text Loopback", false));
    DeviceThreadContext context;
    context.transport = &transport;
    TK7DeviceManagerThread t (context, UnitIdentity(), {});

    float value = 0;
    juce::String text;
    ASSERT_TRUE (t.GetParamValue (1, 2, value, text));
    EXPECT_FLOAT_EQ (value, 2.5f);
    EXPECT_EQ (text.length(), 31);
    EXPECT_EQ (text, "abc efghijklmnopqrstuvwxyzabcde");
}

TEST_F (BlockingRequests, PlacedOutputBlocksOnceEachInCellOrder)
{
    Place (3, 44);
    Place (7, 0x00030000 | 42);
    Place (11, 42);
    Place (20, 37);
    Place (30, 45);

    juce::Array<int32_t> ids { 99 };
    thread->GetPlacedOutputIds (ids);
    EXPECT_TRUE (ids.isEmpty()); // no valid status yet

    ASSERT_TRUE (thread->RequestStatus (true));
    thread->GetPlacedOutputIds (ids);
    EXPECT_EQ (ids, (juce::Array<int32_t> { 44, 42, 45 }));
}

TEST_F (BlockingRequests, StoppingTheThreadTakesBackAQueuedRequest)
{
    // The unit answers slowly, so a request ahead of the worker's keeps the
    // worker's one waiting in the transport's queue.
    loopback->SetReplyDelay (3000);
    auto ahead = std::make_unique<DeviceMessage> (5000);
    thread->m_codec.BuildPresetChange (ahead->m_request, 1);
    transport->SendMessage (ahead.get());

    static std::atomic<int> waitResult;
    static juce::WaitableEvent queued;
    waitResult = -1;
    queued.reset();
    ScopedJob job (DEVICE_JOB_PRESET_REVERT, [] (DeviceManagerThread& t, juce::uint32) {
        auto m = std::make_unique<DeviceMessage> (5000);
        t.m_codec.BuildPresetChange (m->m_request, 2);
        t.m_transport->SendMessage (m.get());
        queued.signal();
        waitResult = t.WaitForReply (m.get());
        return true;
    });

    EXPECT_TRUE (thread->StartJob (DEVICE_JOB_PRESET_REVERT, 0));
    EXPECT_TRUE (queued.wait (5000));
    EXPECT_TRUE (thread->StopJob (1500)); // well before the request ahead is answered
    const int aheadAtStop = ahead->GetState();
    EXPECT_EQ (waitResult.load(), MESSAGE_DROPPED);
    EXPECT_EQ (aheadAtStop, MESSAGE_PENDING);
    // The request ahead must outlive the transport's use of it whatever happened.
    EXPECT_EQ (tk7sim::WaitForEnd (*ahead), MESSAGE_COMPLETE);
}

namespace
{
/** A sender that runs for a few looks and then ends in a chosen state. */
struct FakeSender : StreamSenderControl
{
    int GetState() override
    {
        ++looks;
        if (state == 1 && --runFor <= 0)
            state = endState;
        return state;
    }
    void LoadStream (const void*, size_t size, juce::uint8 modelId) override
    {
        loadedSize = size;
        loadedModel = modelId;
    }
    void Start (int intervalMs) override
    {
        ++starts;
        interval = intervalMs;
        state = 1;
        runFor = 5;
    }

    int state = 0, endState = 4, runFor = 0, looks = 0, starts = 0, interval = 0;
    size_t loadedSize = 0;
    juce::uint8 loadedModel = 0;
};
} // namespace

TEST_F (BlockingRequests, StreamsWaitForTheSenderAndReportItsEndState)
{
    struct Case
    {
        int initial, end;
        bool exitFirst, result;
        int starts;
    };
    const Case cases[] = {
        { 0, 4, false, true, 1 },  // idle sender, finishes
        { 1, 4, false, true, 1 },  // busy with another stream first
        { 0, 5, false, false, 1 }, // the unit refused a message
        { 0, 7, false, false, 1 }, // timed out
        { 0, 4, true, false, 0 },  // asked to exit: nothing loaded
    };
    for (auto& c : cases)
    {
        FakeSender sender;
        sender.state = c.initial;
        sender.runFor = 3;
        sender.endState = c.end;
        DeviceThreadContext context;
        context.transport = transport.get();
        context.streamSender = &sender;
        TK7DeviceManagerThread t (context, UnitIdentity(), {});
        if (c.exitFirst)
            t.signalThreadShouldExit();

        juce::MemoryBlock stream (120);
        EXPECT_EQ (t.SendSysexStream (stream), c.result) << c.initial << "/" << c.end;
        EXPECT_EQ (sender.starts, c.starts);
        if (c.starts > 0)
        {
            EXPECT_EQ (sender.loadedSize, 120u);
            EXPECT_EQ (sender.loadedModel, tk7sim::unitModel);
            EXPECT_EQ (sender.interval, 1);
        }
    }

    DeviceThreadContext nothing;
    TK7DeviceManagerThread t (nothing, UnitIdentity(), {});
    EXPECT_FALSE (t.SendSysexStream (juce::MemoryBlock (10)));
}

TEST_F (BlockingRequests, AThreadWithoutASenderOfItsOwnStreamsThroughTheTransports)
{
    juce::Array<uint32_t> words;
    for (uint32_t i = 0; i < 300; ++i)
        words.add (i);
    juce::MemoryBlock stream;
    ASSERT_TRUE (BuildBlockDataStream (stream, 52, words, tk7sim::unitModel));

    DeviceThreadContext context;
    context.transport = transport.get();
    for (const bool refuse : { false, true })
    {
        SCOPED_TRACE (refuse);
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.streamLog.clear();
            s.streamResult = refuse ? 26 : 0;
            s.streamResultAfter = 1;
        });
        TK7DeviceManagerThread t (context, UnitIdentity(), {});
        // The sender steps on the message thread, so the stream is sent from
        // another thread while this one runs the message loop.
        std::atomic<int> result { -1 };
        std::thread worker ([&] { result = t.SendSysexStream (stream) ? 1 : 0; });
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return result.load() >= 0; }));
        worker.join();
        EXPECT_EQ (result.load(), refuse ? 0 : 1);
        const auto received = unit.WithState ([] (tk7sim::UnitState& s) { return s.streamLog.size(); });
        // Header, 256 words, 44 words and the end; a refusal stops the stream.
        EXPECT_EQ (received, refuse ? 2u : 4u);
    }
}

TEST_F (BlockingRequests, ThreadsStreamingAtOnceTakeTurnsAndEachSendsItsWholeStream)
{
    // Two blocks of different length, so the unit's log tells the streams apart.
    juce::MemoryBlock streams[2];
    for (int k = 0; k < 2; ++k)
    {
        juce::Array<uint32_t> words;
        for (uint32_t i = 0; i < (k == 0 ? 300u : 20u); ++i)
            words.add (i);
        ASSERT_TRUE (BuildBlockDataStream (streams[k], 52, words, tk7sim::unitModel));
    }
    unit.WithState ([&] (tk7sim::UnitState& s) {
        s.streamLog.clear();
        s.streamResult = 0;
    });

    DeviceThreadContext context;
    context.transport = transport.get();
    TK7DeviceManagerThread first (context, UnitIdentity(), {}), second (context, UnitIdentity(), {});
    std::atomic<int> results[2] { { -1 }, { -1 } };
    std::thread a ([&] { results[0] = first.SendSysexStream (streams[0]) ? 1 : 0; });
    std::thread b ([&] { results[1] = second.SendSysexStream (streams[1]) ? 1 : 0; });
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return results[0].load() >= 0 && results[1].load() >= 0; }));
    a.join();
    b.join();
    EXPECT_EQ (results[0].load(), 1);
    EXPECT_EQ (results[1].load(), 1);
    // Four messages of the long stream and three of the short one, neither cut short.
    const auto received = unit.WithState ([] (tk7sim::UnitState& s) { return s.streamLog.size(); });
    EXPECT_EQ (received, 7u);
}
