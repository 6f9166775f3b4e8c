// The transport and the simulated unit end to end over a pseudo-terminal.
#include "TransportFixture.h"

#include "link/DeviceIdentity.h"
#include "link/GenericRequest.h"

#include <atomic>
#include <numeric>
#include <thread>

using namespace tk7test;
using tk7sim::Bytes;

namespace
{
/** A generic request built by the editor's codec. */
std::unique_ptr<DeviceMessage> GenericRequest (uint32_t subFunction, uint32_t effect = 0, int32_t parameter = 0,
                                               uint32_t value = 0, int timeoutMs = 3000)
{
    // The codec takes the record's address, not a filled record, so the fields can be set after it
    // but must be in place before BuildGenericRequest. Zero-initialising the record keeps every
    // field not set here at zero. The record and codec end with this function; the caller owns the
    // message and must keep it alive until the request has ended.
    GENERIC_REQUEST record {};
    GenericRequestCodec codec (&record, 0x11);
    record.request.subFunction = subFunction;
    record.request.effectId = effect;
    record.request.paramId = parameter;
    record.request.value = value;
    auto m = std::make_unique<DeviceMessage> (timeoutMs);
    codec.BuildGenericRequest (m->m_request);
    return m;
}

// A missing reply fails the test through EXPECT_TRUE but does not stop it, because the ASSERT
// macros cannot be used in a function that returns a value. What comes back after such a failure
// means nothing.
GENERIC_REQUEST::REPLY_HALF ParseReply (const DeviceMessage& m, unsigned index = 0)
{
    GENERIC_REQUEST::REPLY_HALF reply {};
    juce::MidiMessage r;
    EXPECT_TRUE (m.GetReply (r, index));
    ParseGenericReply (r, reply);
    return reply;
}

} // namespace

TEST_F (PtyTransportTest, ReadsDiscoveryIdentityAndSystemInformation)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.firmwareMajor = 5;
        s.firmwareMinor = 4;
        s.systemInfo = { 1, 2, 16, 4, 1024 };
    });

    auto discovery = MakeRequest (0x00, {}, 0x7F);
    ASSERT_EQ (Exchange (*discovery), MESSAGE_COMPLETE);
    // The request went out under 0x7F, yet the reply carries the unit's own 0x11 in its fifth
    // byte. The byte before 0xF7 is the checksum, the XOR of all bytes from 0xF0 on with the top
    // bit cleared: 0xF0 ^ 0x01 ^ 0x74 ^ 0x11 ^ 0x64 = 0xF0, which gives 0x70.
    EXPECT_EQ (ReplyBytes (*discovery, 0), bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x11, 0x64, 0x00, 0x00, 0x70, 0xF7 }));

    auto identity = std::make_unique<DeviceMessage>();
    BuildDeviceInfoRequest (identity->m_request, 0x11);
    ASSERT_EQ (Exchange (*identity), MESSAGE_COMPLETE);
    juce::MidiMessage reply;
    ASSERT_TRUE (identity->GetReply (reply, 0));
    DEVICE_INFO info;
    ASSERT_TRUE (ParseDeviceInfo (reply, info));
    EXPECT_EQ (info.modelId, 0x11);
    // The minor number counts in hundredths: major 5 and minor 4 read as 5.04, not 5.4.
    EXPECT_FLOAT_EQ (info.version, 5.04f);
    EXPECT_EQ (info.GetDeviceName(), "TK7 Simulated Unit");

    auto system = std::make_unique<DeviceMessage>();
    BuildSystemInfoRequest (system->m_request, 0x11);
    ASSERT_EQ (Exchange (*system), MESSAGE_COMPLETE);
    ASSERT_TRUE (system->GetReply (reply, 0));
    SYSTEM_INFO values;
    juce::uint8 ack[2] {};
    ASSERT_TRUE (ParseAcknowledgeEx (reply, values, ack));
    // The values keep the order of systemInfo above. 16 fits in one 7-bit SysEx data byte but 1024
    // does not, so the second check also covers a value spread over several bytes.
    EXPECT_EQ (values.values[2], 16);
    EXPECT_EQ (values.values[4], 1024);
}

TEST_F (PtyTransportTest, AnswersGenericRequestsInTheirOrder)
{
    auto rename = GenericRequest (42, 0, 0, 5);
    auto scene = GenericRequest (36, 0, 1, 3);
    auto current = GenericRequest (37);
    // All three are queued before any wait, so the later ones line up behind the first. The last
    // reads back what the second sets: its reply can hold 3 only if the unit handled them in this
    // order.
    transport->SendMessage (rename.get());
    transport->SendMessage (scene.get());
    transport->SendMessage (current.get());
    ASSERT_EQ (WaitForEnd (*current), MESSAGE_COMPLETE);
    ASSERT_EQ (WaitForEnd (*rename), MESSAGE_COMPLETE);
    ASSERT_EQ (WaitForEnd (*scene), MESSAGE_COMPLETE);

    GENERIC_REQUEST record {};
    GenericRequestCodec codec (&record, 0x11);
    juce::MidiMessage reply;
    ASSERT_TRUE (rename->GetReply (reply, 0));
    juce::String name;
    juce::uint32 number = 0;
    EXPECT_EQ (ParseGenericNameReply (codec, reply, name, number), 0u);
    // The number is zero-based while the simulated unit's default name counts from one, so preset
    // 5 is called "Preset 6".
    EXPECT_EQ (name, "Preset 6");
    EXPECT_EQ (number, 5u);
    EXPECT_EQ (ParseReply (*scene).status, 0u);
    EXPECT_EQ (ParseReply (*current).value, 3u);
}

TEST_F (PtyTransportTest, RequestsFromSeveralThreadsEachGetTheirOwnReplyInTheirOrder)
{
    // Series (each request queued as the last ends: written by the requester
    // on a free line) mixed with bursts (queued behind one in flight: written
    // by the serial thread as the reply before them arrives). Every request
    // gets the reply to itself, and the unit sees each thread's requests in
    // the order they were queued.
    constexpr int threads = 3, rounds = 16, burst = 4, stride = 100;
    // The workers only count; the checks run on the main thread after the joins. The counters are
    // atomic because all workers add to them.
    std::atomic<int> unfinished { 0 }, wrong { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t] {
            int n = 0;
            for (int r = 0; r < rounds; ++r)
            {
                std::vector<std::pair<std::unique_ptr<DeviceMessage>, juce::uint32>> batch;
                // Even rounds queue one request, odd rounds four, so a thread sends 8 * 1 + 8 * 4
                // = 40 requests in its 16 rounds.
                for (int b = 0; b < (r % 2 == 0 ? 1 : burst); ++b)
                {
                    // The preset number names both the thread and the place in its series: thread
                    // 2's eleventh request asks for 210. A thread's 40 requests must stay below
                    // the stride of 100, or its numbers would run into the next thread's.
                    const auto preset = (juce::uint32) (t * stride + n++);
                    batch.emplace_back (GenericRequest (42, 0, 0, preset), preset);
                    transport->SendMessage (batch.back().first.get());
                }
                // The batch owns its messages, so each one is waited for before the batch goes out
                // of scope, also when an earlier one has failed.
                for (auto& [m, preset] : batch)
                {
                    if (WaitForEnd (*m) != MESSAGE_COMPLETE)
                        ++unfinished;
                    else
                    {
                        GENERIC_REQUEST::REPLY_HALF reply {};
                        juce::MidiMessage r;
                        m->GetReply (r, 0);
                        ParseGenericReply (r, reply);
                        // The reply repeats the preset asked for, which shows a reply handed to
                        // another thread's request. The count shows one delivered to the same
                        // request twice.
                        if (reply.status != 0 || reply.value != preset || m->GetReplyCount() != 1)
                            ++wrong;
                    }
                }
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ (unfinished.load(), 0);
    EXPECT_EQ (wrong.load(), 0);

    std::vector<std::vector<juce::uint32>> seen (threads);
    for (const auto& m : unit.ReceivedMessages())
    {
        GENERIC_REQUEST::REPLY_HALF request {}; // requests share the replies' layout
        ParseGenericReply (m.data(), (int) m.size(), request);
        // Dividing by the stride gives the thread and the remainder gives the place in its series:
        // 210 goes to thread 2 as 10.
        if (request.status == 0 && request.subFunction == 42)
            seen[(size_t) (request.value / stride)].push_back (request.value % stride);
    }
    for (int t = 0; t < threads; ++t)
    {
        // The expected series takes the length of what arrived, so this comparison tests order and
        // gaps alone. Requests missing from the end are found by the count below, 16 / 2 * (1 + 4)
        // = 40.
        std::vector<juce::uint32> expected (seen[(size_t) t].size());
        std::iota (expected.begin(), expected.end(), 0u);
        EXPECT_EQ (seen[(size_t) t], expected) << "thread " << t;
        EXPECT_EQ (seen[(size_t) t].size(), (size_t) (rounds / 2 * (1 + burst))) << "thread " << t;
    }
}

TEST_F (PtyTransportTest, ADroppedReplyTimesOutAfterTheSilenceLimit)
{
    endpoint->DropNextReplies (1);
    auto lost = MakeRequest (0x08); // the usual 3000 ms
    auto next = MakeRequest (0x47);
    // Taken before the first send, so the measured time covers the whole wait. The counter is
    // unsigned, so the subtraction below stays right even if it wraps in between.
    const auto start = juce::Time::getMillisecondCounter();
    transport->SendMessage (lost.get());
    transport->SendMessage (next.get());

    EXPECT_EQ (WaitForEnd (*lost), MESSAGE_TIMED_OUT);
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    EXPECT_GE (elapsed, 3000u);
    EXPECT_LT (elapsed, 4500u);
    EXPECT_EQ (lost->GetReplyCount(), 0);
    // The queue goes on with the next request.
    EXPECT_EQ (WaitForEnd (*next), MESSAGE_COMPLETE);
}

TEST_F (PtyTransportTest, FaultyRepliesNeverCompleteARequestTwice)
{
    struct Case
    {
        const char* what;
        std::function<void()> inject;
        int state;
        int replies;
    };
    const Case cases[] = {
        { "corrupt checksum", [&] { endpoint->CorruptNextReplies (1); }, MESSAGE_TIMED_OUT, 0 },
        { "split over reads", [&] { endpoint->SplitReplies (3, 2); }, MESSAGE_COMPLETE, 1 },
        { "duplicated", [&] { endpoint->DuplicateNextReplies (1); }, MESSAGE_COMPLETE, 1 },
    };
    for (const auto& c : cases)
    {
        c.inject();
        // The short limit matters for the corrupt reply, which is waited for until the request
        // times out.
        auto request = MakeRequest (0x08, {}, 0x11, 400);
        EXPECT_EQ (Exchange (*request), c.state) << c.what;
        EXPECT_EQ (request->GetReplyCount(), c.replies) << c.what;
        if (c.replies == 1)
        {
            EXPECT_EQ (ReplyBytes (*request, 0).size(), 44u) << c.what;
        }

        // A leftover copy must not be taken by the next request: the unit
        // writes both copies at once, so it reaches the transport before
        // that request's answer does.
        auto after = MakeRequest (0x47, {}, 0x11, 400);
        EXPECT_EQ (Exchange (*after), MESSAGE_COMPLETE) << c.what;
        EXPECT_EQ (ReplyBytes (*after, 0).size(), 18u) << c.what;
        // Splitting stays on until it is reset, so the follow-up request of that case is answered
        // in pieces too. The other two faults are set for one reply each.
        endpoint->SplitReplies (0, 0);
    }
}

TEST_F (PtyTransportTest, MessagesThatDoNotAnswerTheRequestAreDropped)
{
    // The delay holds the real answer back long enough for the strays to arrive while the request
    // is still waiting.
    endpoint->SetReplyDelay (300);
    auto request = GenericRequest (26, 1, 1334);
    transport->SendMessage (request.get());
    ASSERT_TRUE (Eventually ([&] { return unit.ReceivedGenericCount (26) == 1; })); // in flight

    tk7sim::Generic other;
    other.subFunction = 27;
    other.effect = 1;
    other.parameter = 1334;
    // This copy has the request's own sub-function, effect and parameter, so the strays made from
    // it can be told apart only by their model or maker.
    tk7sim::Generic same = other;
    same.subFunction = 26;
    auto sameBody = same.Encode (0x11);
    // Only the fields are kept: the first six bytes (0xF0, three of the maker, model, function)
    // and the last two (checksum, 0xF7) are cut off, and ForeignFrame is given a maker, model and
    // function of its own.
    const Bytes sameFields (sameBody.begin() + 6, sameBody.end() - 2);
    const Bytes strays[] = {
        other.Encode (0x11),                                   // another sub-function
        same.Encode (0x12),                                    // another model
        tk7sim::ForeignFrame ({ 0x00, 0x20, 0x33 }, 0x11, 0x01, sameFields), // another maker
        tk7sim::ForeignFrame ({ 0x00, 0x20, 0x33 }, 0x05, 0x01, sameFields),
        tk7sim::Frame (0x11, 0x54, { 0x00, 0x00, 0x00 }),      // transfer headers of other requests
        tk7sim::Frame (0x11, 0x77, { 0x00, 0x00, 0x10, 0x27, 0x00 }),
    };
    for (const auto& s : strays)
        endpoint->SendUnsolicited (s);

    ASSERT_EQ (WaitForEnd (*request), MESSAGE_COMPLETE);
    ASSERT_EQ (request->GetReplyCount(), 1);
    EXPECT_EQ (ParseReply (*request).subFunction, 26u);
    GENERIC_REQUEST record {};
    GenericRequestCodec codec (&record, 0x11);
    juce::MidiMessage reply;
    ASSERT_TRUE (request->GetReply (reply, 0));
    juce::uint32 effect = 0, parameter = 0;
    float value = -1;
    juce::String text;
    EXPECT_EQ (ParseGenericFloatReply (codec, reply, effect, parameter, value, text), 0u);
    EXPECT_EQ (text, "TK7 Simulated Unit");
    EXPECT_EQ (parameter, 1334u);
    // A stray transfer header must not change how many replies the request waits for.
    EXPECT_EQ (request->GetExpectedReplies(), 1);
}

TEST_F (PtyTransportTest, PausingFreesTheSerialPortAndResumingReopensIt)
{
    transport->SetCommPaused (true);
    EXPECT_TRUE (transport->IsCommPaused());
    EXPECT_FALSE (transport->GetPorts().IsInputAlive()); // the device is free for others
    EXPECT_TRUE (transport->IsConnected());               // the interface keeps the connection
    juce::String name;
    transport->GetInputPortName (true, name);
    EXPECT_EQ (name, linkPath);

    auto dropped = MakeRequest (0x08);
    auto kept = MakeRequest (0x08, {}, 0x11, 200);
    // Cancellable or not decides how a request ends while paused: the first is dropped, this one
    // stays until its own 200 ms run out.
    kept->SetCancellable (false);
    transport->SendMessage (dropped.get());
    transport->SendMessage (kept.get());
    EXPECT_EQ (WaitForEnd (*dropped), MESSAGE_DROPPED);
    EXPECT_EQ (WaitForEnd (*kept), MESSAGE_TIMED_OUT); // goes to no port while paused

    transport->SetCommPaused (false);
    EXPECT_FALSE (transport->IsCommPaused());
    EXPECT_TRUE (transport->GetPorts().IsInputAlive());
    auto after = MakeRequest (0x08);
    EXPECT_EQ (Exchange (*after), MESSAGE_COMPLETE);
}

TEST_F (PtyTransportTest, ResumingWhenThePortIsGoneStopsEverything)
{
    transport->SetCommPaused (true);
    // Pulled while paused, when the transport has the port closed, so the loss comes to light
    // through the list and the attempt to reopen.
    endpoint->Unplug();
    transport->RefreshDeviceLists (true, false);

    const auto start = juce::Time::getMillisecondCounter();
    transport->SetCommPaused (false); // the port cannot be reopened
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 4000u); // stopped, not killed after 5 s
    // The pause ends even though the reopening failed. These states are read without waiting, so
    // SetCommPaused must have finished stopping by the time it returns.
    EXPECT_FALSE (transport->IsCommPaused());
    EXPECT_FALSE (transport->IsConnected());
    EXPECT_FALSE (transport->isThreadRunning());
}

TEST_F (PtyTransportTest, StoppingEndsEveryQueuedRequest)
{
    endpoint->SetReplyDelay (1000);
    std::vector<std::unique_ptr<DeviceMessage>> requests;
    for (int i = 0; i < 4; ++i)
    {
        requests.push_back (MakeRequest (0x08));
        transport->SendMessage (requests.back().get());
    }
    ASSERT_TRUE (Eventually ([&] { return unit.ReceivedCount (0x08) == 1; })); // the first is in flight
    transport->Stop();
    // Read at once, without WaitForEnd: Stop must have ended the request in flight and the three
    // behind it before it returns.
    for (auto& r : requests)
        EXPECT_EQ (r->GetState(), MESSAGE_DROPPED);
    EXPECT_FALSE (transport->IsConnected());
}

TEST_F (PtyTransportTest, APortThatVanishesAndComesBackIsReopenedByName)
{
    endpoint->Unplug();
    transport->RefreshDeviceLists (true, false);
    // The loss has to be seen before the port comes back, or the later wait for a connection could
    // pass on the old one.
    ASSERT_TRUE (Eventually ([&] { return ! transport->IsConnected(); }, 20000));
    auto whileGone = MakeRequest (0x08);
    EXPECT_EQ (Exchange (*whileGone), MESSAGE_TIMED_OUT); // not sent: state 2 at once

    ASSERT_TRUE (endpoint->PlugIn());
    transport->RefreshDeviceLists (true, false);
    ASSERT_TRUE (Eventually ([&] { return transport->IsConnected(); }, 20000));
    auto back = MakeRequest (0x08);
    EXPECT_EQ (Exchange (*back), MESSAGE_COMPLETE);
}

TEST_F (PtyTransportTest, ASerialThreadThatDiedIsReopenedThoughThePortStaysListed)
{
    // Unplugged and back before any list refresh: the port never left the
    // list, but the serial thread ended on the error.
    endpoint->Unplug();
    // The port returns only after the serial thread has ended, so the old thread cannot simply
    // carry on.
    ASSERT_TRUE (Eventually ([&] { return ! transport->GetPorts().IsInputAlive(); }));
    ASSERT_TRUE (endpoint->PlugIn());
    ASSERT_TRUE (Eventually ([&] { return ! transport->IsConnected(); }, 20000)); // the watch sees the dead thread
    ASSERT_TRUE (Eventually ([&] { return transport->IsConnected(); }, 20000));   // and reopens the port
    EXPECT_TRUE (transport->GetPorts().IsInputAlive());
    auto back = MakeRequest (0x08);
    EXPECT_EQ (Exchange (*back), MESSAGE_COMPLETE);
}
