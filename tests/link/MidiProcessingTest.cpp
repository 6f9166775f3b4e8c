// The transport's lifecycle, queue and port lists, without a serial device:
// no ports at all, or the simulated unit behind an in-process loopback.
#include "link/LoopbackPort.h"
#include "link/MidiProcessing.h"
#include "link/SysExFraming.h"
#include "sim/LoopbackUnit.h"
#include "sim/Waiting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using tk7sim::Eventually;
using tk7sim::WaitForEnd;

namespace
{
std::unique_ptr<DeviceMessage> Identity (int timeoutMs = 3000, int expected = 1)
{
    auto m = std::make_unique<DeviceMessage> (timeoutMs);
    BuildSysEx (m->m_request, 0x08, nullptr, 0, 0x11);
    m->SetExpectedReplies (expected);
    return m;
}

/** A platform whose MIDI devices the test sets. */
class FakeMidiTransport : public MidiProcessing
{
public:
    FakeMidiTransport() : MidiProcessing (PortListWatch::byCaller) {}

    juce::Array<PORT_SELECTION> inputs, outputs;
    int reads = 0;

protected:
    juce::Array<PORT_SELECTION> ReadPlatformMidiDevices (bool in) override
    {
        ++reads;
        return in ? inputs : outputs;
    }
};

/** A path listed as an extra serial port while the object lives. */
struct ExtraSerialPort
{
    tk7test::TempFolder temp;
    juce::File file = temp.dir.getChildFile ("ttyTK7");
    ExtraSerialPort()
    {
        file.create();
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", file.getFullPathName().toRawUTF8(), 1);
    }
    ~ExtraSerialPort() { ::unsetenv ("TK7_EXTRA_SERIAL_PORTS"); }
};

struct LoopbackSetup
{
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Loopback" };
    MidiProcessing transport;

    LoopbackSetup()
    {
        transport.RefreshDeviceLists (false, false);
        connected = transport.ConnectByNames ("TK7 Loopback", "TK7 Loopback", false);
    }
    bool connected = false;
};
} // namespace

TEST (MidiProcessing, WithoutPortsNothingAnswersButEmptyRequestsComplete)
{
    MidiProcessing transport;
    ASSERT_TRUE (transport.StartTransport (false, false));
    EXPECT_TRUE (transport.IsConnected());

    auto silent = Identity (100);
    auto none = Identity (100, kNoReplyExpected);
    transport.SendMessage (silent.get());
    transport.SendMessage (none.get());
    EXPECT_EQ (WaitForEnd (*silent), MESSAGE_TIMED_OUT);
    EXPECT_EQ (WaitForEnd (*none), MESSAGE_COMPLETE);

    auto queued = Identity (5000);
    auto waiting = Identity();
    transport.SendMessage (queued.get());
    transport.SendMessage (waiting.get());
    EXPECT_FALSE (transport.TryRemoveMessage (waiting.get())); // the thread runs
    EXPECT_EQ (waiting->GetState(), MESSAGE_PENDING);
    transport.Stop();
    EXPECT_EQ (queued->GetState(), MESSAGE_DROPPED);
    EXPECT_EQ (waiting->GetState(), MESSAGE_DROPPED);
    EXPECT_FALSE (transport.IsConnected());

    auto idle = Identity();
    transport.SendMessage (idle.get()); // stopped: stays queued until removed
    EXPECT_EQ (idle->GetState(), MESSAGE_PENDING);
    EXPECT_TRUE (transport.TryRemoveMessage (idle.get()));
    EXPECT_EQ (idle->GetState(), MESSAGE_DROPPED);
}

TEST (MidiProcessing, ARequestForAClosedOutputEndsAtOnce)
{
    LoopbackSetup s;
    ASSERT_TRUE (s.connected);
    s.transport.Stop();
    ASSERT_TRUE (s.transport.StartTransport (true, false)); // the input side only
    EXPECT_FALSE (s.transport.IsOutputOpen());
    auto m = Identity();
    s.transport.SendMessage (m.get());
    EXPECT_EQ (WaitForEnd (*m, 1000), MESSAGE_TIMED_OUT);
    EXPECT_EQ (s.unit.ReceivedCount (0x08), 0);
}

TEST (MidiProcessing, CancellingLeavesTheRequestInFlightAlone)
{
    LoopbackSetup s;
    ASSERT_TRUE (s.connected);
    s.endpoint.SetReplyDelay (200);

    auto inFlight = Identity();
    s.transport.SendMessage (inFlight.get());
    std::vector<std::unique_ptr<DeviceMessage>> queued;
    juce::Array<DeviceMessage*> all { inFlight.get() };
    for (int i = 0; i < 3; ++i)
    {
        queued.push_back (Identity());
        s.transport.SendMessage (queued.back().get());
        all.add (queued.back().get());
    }
    ASSERT_TRUE (Eventually ([&] { return s.unit.ReceivedCount (0x08) == 1; }));
    s.transport.CancelMessages (all);
    s.transport.RequestFlush();

    for (auto& q : queued)
        EXPECT_EQ (WaitForEnd (*q), MESSAGE_DROPPED);
    EXPECT_EQ (WaitForEnd (*inFlight), MESSAGE_COMPLETE);
    EXPECT_EQ (s.unit.ReceivedCount (0x08), 1);
}

// An owner that goes away while its requests are still the transport's hands
// them over; the address checker's leak report and use-after-free check are what
// fail here when the transport forgets one or frees one under itself.
TEST (MidiProcessing, AbandonedRequestsAreDeletedOnceTheyEndOrWithTheTransport)
{
    for (const bool destroyAtOnce : { false, true })
    {
        SCOPED_TRACE (destroyAtOnce ? "transport deleted at once" : "transport running on");
        auto s = std::make_unique<LoopbackSetup>();
        ASSERT_TRUE (s->connected);
        s->endpoint.SetReplyDelay (200);
        auto* inFlight = Identity().release();
        s->transport.SendMessage (inFlight);
        ASSERT_TRUE (Eventually ([&] { return s->unit.ReceivedCount (0x08) == 1; }));
        for (auto* m : { inFlight, Identity().release(), Identity().release() })
        {
            if (m != inFlight)
                s->transport.SendMessage (m);
            s->transport.Abandon (m);
        }
        if (! destroyAtOnce)
        {
            // The one in flight still takes its reply; the queued ones are dropped.
            EXPECT_TRUE (Eventually ([&] { return s->transport.GetOutstandingRequestCount() == 0; }));
            EXPECT_EQ (s->unit.ReceivedCount (0x08), 1);
            // The next request goes out as usual.
            auto next = Identity();
            s->transport.SendMessage (next.get());
            EXPECT_EQ (WaitForEnd (*next), MESSAGE_COMPLETE);
        }
        s.reset();
    }
}

TEST (MidiProcessing, PausingAConnectionThatStaysOpenStillSendsWhatMustGo)
{
    LoopbackSetup s;
    ASSERT_TRUE (s.connected);
    s.transport.SetCommPaused (true);
    EXPECT_TRUE (s.transport.GetPorts().IsInputAlive()); // not a serial port: kept open

    auto dropped = Identity();
    auto kept = Identity();
    kept->SetCancellable (false);
    s.transport.SendMessage (dropped.get());
    s.transport.SendMessage (kept.get());
    EXPECT_EQ (WaitForEnd (*dropped), MESSAGE_DROPPED);
    EXPECT_EQ (WaitForEnd (*kept), MESSAGE_COMPLETE);

    s.transport.SetCommPaused (false);
    auto after = Identity();
    s.transport.SendMessage (after.get());
    EXPECT_EQ (WaitForEnd (*after), MESSAGE_COMPLETE);
}

TEST (MidiProcessing, RequestsQueuedBehindOneInFlightGoOutInTheirOrder)
{
    // Each goes out once the one before it has ended, from whichever thread
    // ended it: the one that delivered the reply, or the transport's own when
    // the reply came back inside a write. One expects no reply and must not
    // hold up the one behind it.
    LoopbackSetup s;
    ASSERT_TRUE (s.connected);
    s.endpoint.HoldReplies (true);
    auto first = Identity();
    s.transport.SendMessage (first.get());
    ASSERT_TRUE (Eventually ([&] { return s.endpoint.HeldReplyCount() == 1; }));

    auto silent = std::make_unique<DeviceMessage>();
    BuildSysEx (silent->m_request, 0x30, nullptr, 0, 0x11); // the unit answers nothing
    silent->SetExpectedReplies (kNoReplyExpected);
    auto system = std::make_unique<DeviceMessage>();
    BuildSysEx (system->m_request, 0x47, nullptr, 0, 0x11);
    auto last = Identity();
    for (auto* m : { silent.get(), system.get(), last.get() })
        s.transport.SendMessage (m);
    EXPECT_EQ (s.unit.ReceivedMessages().size(), 1u); // the line is taken

    s.endpoint.HoldReplies (false);
    for (auto* m : { first.get(), silent.get(), system.get(), last.get() })
        EXPECT_EQ (WaitForEnd (*m), MESSAGE_COMPLETE);
    std::vector<int> functions;
    for (const auto& m : s.unit.ReceivedMessages())
        functions.push_back (m.size() > 5 ? m[5] : -1);
    EXPECT_EQ (functions, (std::vector<int> { 0x08, 0x30, 0x47, 0x08 }));
    EXPECT_EQ (s.transport.GetOutstandingRequestCount(), 0);
}

TEST (MidiProcessing, AQueuedRequestIsWrittenFromBytesItsRequesterCannotFree)
{
    // The unit may answer a request while its bytes are still being written
    // (the port hands them on and looks at them again after), and its
    // requester frees it the moment it ends. The device here answers the
    // second request from inside the write, waits until its requester has
    // deleted it, then reads the bytes it was handed once more.
    tk7sim::SimulatedUnit unit;
    auto wire = std::make_shared<LoopbackPort> ("TK7 Late Reader");
    LoopbackPort::Register (wire);
    const struct Unregistered
    {
        ~Unregistered() { LoopbackPort::Unregister ("TK7 Late Reader"); }
    } unregistered;
    std::atomic<int> writes { 0 };
    std::atomic<bool> secondFreed { false }, firstArrived { false }, secondRead { false };
    std::vector<uint8_t> firstSeen, secondSeenAfterFree;
    wire->SetDeviceHandler ([&] (const uint8_t* b, int n) {
        if (writes++ == 0)
        {
            firstSeen.assign (b, b + n); // answered by the test below
            firstArrived = true;
            return;
        }
        for (const auto& r : unit.Answer (b, (size_t) n))
            wire->DeliverToHost (r.data(), (int) r.size());
        Eventually ([&] { return secondFreed.load(); });
        secondSeenAfterFree.assign (b, b + n);
        secondRead = true;
    });

    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    ASSERT_TRUE (transport.ConnectByNames ("TK7 Late Reader", "TK7 Late Reader", false));
    auto first = Identity();
    transport.SendMessage (first.get());
    ASSERT_TRUE (Eventually ([&] { return firstArrived.load(); }));

    std::vector<uint8_t> secondBytes;
    int secondEnd = -1;
    std::thread requester ([&] {
        auto second = std::make_unique<DeviceMessage> (3000);
        BuildSysEx (second->m_request, 0x47, nullptr, 0, 0x11);
        secondBytes.assign (second->m_request.getRawData(), second->m_request.getRawData() + second->m_request.getRawDataSize());
        transport.SendMessage (second.get()); // behind the first: sent by whoever ends that one
        secondEnd = WaitForEnd (*second);
        second.reset();
        secondFreed = true;
    });
    EXPECT_TRUE (Eventually ([&] { return transport.GetOutstandingRequestCount() == 2; }));
    for (const auto& r : unit.Answer (firstSeen.data(), firstSeen.size()))
        wire->DeliverToHost (r.data(), (int) r.size());
    requester.join();
    ASSERT_TRUE (Eventually ([&] { return secondRead.load(); }));

    EXPECT_EQ (WaitForEnd (*first), MESSAGE_COMPLETE);
    EXPECT_EQ (secondEnd, MESSAGE_COMPLETE);
    EXPECT_EQ (secondSeenAfterFree, secondBytes);
    transport.Disconnect();
}

TEST (MidiProcessing, AShortSilenceLimitHoldsWhileTheThreadSleeps)
{
    // On a free line the requester writes its request itself while the
    // transport's thread sleeps towards its next port watch, up to a second
    // away: a shorter limit has to wake it. Three tries, as the watch falls
    // anywhere in that second.
    LoopbackSetup s;
    ASSERT_TRUE (s.connected);
    for (int i = 0; i < 3; ++i)
    {
        s.endpoint.DropNextReplies (1);
        auto m = Identity (50);
        const auto start = juce::Time::getMillisecondCounter();
        s.transport.SendMessage (m.get());
        EXPECT_EQ (WaitForEnd (*m), MESSAGE_TIMED_OUT);
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, 700u) << "try " << i;
    }
}

TEST (MidiProcessing, ConnectingFailsWholeWhenOneSideIsMissing)
{
    LoopbackSetup s;
    s.transport.Disconnect();
    EXPECT_FALSE (s.transport.ConnectByNames ("TK7 Loopback", "No Such Port", false));
    juce::String name = "unchanged";
    EXPECT_FALSE (s.transport.GetPorts().GetCurrentInputName (true, name));
    EXPECT_FALSE (s.transport.isThreadRunning());
    EXPECT_FALSE (s.transport.IsConnected());
    EXPECT_FALSE (s.transport.ConnectByNames ("No Such Port", "TK7 Loopback", false));
    EXPECT_FALSE (s.transport.StartTransport (true, true)); // nothing open

    EXPECT_TRUE (s.transport.OpenPortByHardwareId (true, "LOOPBACK"));
    ASSERT_TRUE (s.transport.StartTransport (true, true));
    juce::String id;
    EXPECT_TRUE (s.transport.GetPortHardwareId (false, id));
    EXPECT_EQ (id, "loopback");
}

TEST (MidiProcessing, ListsMidiBeforeSerialPortsAndCachesTheMidiDevices)
{
    ExtraSerialPort extra;
    const auto& serial = extra.file;
    FakeMidiTransport t;
    t.inputs = { { "TK7", "TK7", "12345", 0 } };
    t.outputs = { { "TK7", "TK7", "12346", 0 } };
    t.RefreshDeviceLists (true, true);

    // The machine's own serial ports may be listed too; ours comes last.
    juce::Array<PORT_SELECTION> in, out;
    t.GetInputDevices (in);
    t.GetOutputDevices (out);
    ASSERT_GE (in.size(), 2);
    ASSERT_GE (out.size(), 2);
    EXPECT_EQ (in[0], (PORT_SELECTION { "TK7", "TK7", "12345", 0 }));
    EXPECT_EQ (out[0], (PORT_SELECTION { "TK7", "TK7", "12346", 0 }));
    for (int i = 1; i < in.size(); ++i)
        EXPECT_EQ (in[i].type, 1);
    const PORT_SELECTION serialEntry { serial.getFullPathName(), serial.getFullPathName(), "n/a", 1 };
    EXPECT_EQ (in.getLast(), serialEntry);
    EXPECT_EQ (out.getLast(), serialEntry);

    // Unplugged: listed until the next full refresh.
    t.inputs.clear();
    t.RefreshDeviceLists (true, false);
    t.GetInputDevices (in);
    EXPECT_EQ (in[0].name, "TK7");
    t.RefreshDeviceLists (false, true);
    t.GetInputDevices (in);
    EXPECT_TRUE (in.isEmpty());
}

namespace
{
/** How often a serial path is listed among the transport's inputs. */
int TimesListed (const MidiProcessing& t, const juce::File& serial)
{
    juce::Array<PORT_SELECTION> in;
    t.GetInputDevices (in);
    return (int) std::count_if (in.begin(), in.end(), [&] (auto& e) { return e.name == serial.getFullPathName(); });
}
} // namespace

TEST (MidiProcessing, TheListWatchScansSerialPortsOnlyWhenAsked)
{
    ExtraSerialPort extra;
    const auto& serial = extra.file;
    FakeMidiTransport t; // the test drives the watch, with its own clock
    const auto now = juce::Time::getMillisecondCounter();

    t.RefreshListsIfDue (now);
    EXPECT_EQ (TimesListed (t, serial), 0); // scanning is off and nothing was asked

    t.SetSerialScanning (true);
    // Read after the switch, which stamps its request with the real clock:
    // an earlier reading would find the request not yet due on a slow run.
    const auto on = juce::Time::getMillisecondCounter();
    t.RefreshListsIfDue (on);
    EXPECT_EQ (TimesListed (t, serial), 1);

    serial.deleteFile();
    t.SetSerialScanning (true); // unchanged: no new refresh before the serial period
    t.RefreshListsIfDue (on + 100);
    EXPECT_EQ (TimesListed (t, serial), 1);
    t.RefreshListsIfDue (on + MidiProcessing::serialRefreshMs + 1);
    EXPECT_EQ (TimesListed (t, serial), 0);

    ASSERT_TRUE (serial.create());
    t.SetSerialScanning (false);
    t.RefreshListsIfDue (on + MidiProcessing::serialRefreshMs + 2);
    EXPECT_EQ (TimesListed (t, serial), 0);
}

TEST (MidiProcessing, ANewMidiDeviceIsNoticedWithoutANotification)
{
    FakeMidiTransport t;
    const auto now = juce::Time::getMillisecondCounter();
    t.RefreshListsIfDue (now);
    t.inputs = { { "TK7", "TK7", "20:0", 0 } };
    juce::Array<PORT_SELECTION> in;
    t.RefreshListsIfDue (now + 10);
    t.GetInputDevices (in);
    EXPECT_FALSE (std::any_of (in.begin(), in.end(), [] (auto& e) { return e.hardwareId == "20:0"; }))
        << "looked at before the poll period";

    t.RefreshListsIfDue (now + MidiProcessing::midiDevicePollMs + 1);
    t.GetInputDevices (in);
    ASSERT_EQ (in.size(), 1);
    EXPECT_EQ (in[0].hardwareId, "20:0");
}

TEST (MidiProcessing, ItsOwnThreadKeepsThePortListsWithoutTheMessageLoop)
{
    ExtraSerialPort extra;
    MidiProcessing t; // no message loop runs in this test
    EXPECT_EQ (TimesListed (t, extra.file), 0);
    t.SetSerialScanning (true);
    EXPECT_TRUE (tk7sim::Eventually ([&] { return TimesListed (t, extra.file) == 1; }, 10000));
}

TEST (MidiProcessing, TheProcessTransportIsNotRecreatedAfterItWasDeleted)
{
    auto* first = MidiProcessing::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (MidiProcessing::getInstance(), first);
    delete first;
    EXPECT_EQ (MidiProcessing::getInstance(), nullptr);
}
