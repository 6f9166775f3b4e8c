// Round trips of a small generic request against the simulated unit, which
// answers at once: in process through a loopback port, and through the
// serial path on a pseudo-terminal. The raw pseudo-terminal round trip (the
// unit's side alone, no editor) is the baseline the editor's share is read
// against.
#include "link/GenericRequest.h"
#include "link/MidiProcessing.h"
#include "sim/LoopbackUnit.h"
#include "sim/PtyUnit.h"
#include "sim/Waiting.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace
{
struct Framework
{
    Framework() { juce::MessageManager::getInstance(); }
};

void BuildSmallRequest (DeviceMessage& m)
{
    GENERIC_REQUEST record {};
    GenericRequestCodec codec (&record, 0x11);
    record.request.subFunction = 37; // current scene: no data either way
    codec.BuildGenericRequest (m.m_request);
}

void ReportMedian (benchmark::State& state, std::vector<double>& samplesUs)
{
    if (samplesUs.empty())
        return;
    std::nth_element (samplesUs.begin(), samplesUs.begin() + (long) samplesUs.size() / 2, samplesUs.end());
    state.counters["median_us"] = samplesUs[samplesUs.size() / 2];
    state.counters["round_trips"] = benchmark::Counter ((double) samplesUs.size(), benchmark::Counter::kIsRate);
}

void RoundTrips (benchmark::State& state, MidiProcessing& transport)
{
    std::vector<double> samples;
    for (auto _ : state)
    {
        DeviceMessage m;
        BuildSmallRequest (m);
        const auto start = juce::Time::getHighResolutionTicks();
        transport.SendMessage (&m);
        if (tk7sim::WaitForEnd (m, 5000) != MESSAGE_COMPLETE)
        {
            state.SkipWithError ("request not answered");
            break;
        }
        samples.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1e6);
    }
    ReportMedian (state, samples);
}
} // namespace

static void BM_RoundTripLoopback (benchmark::State& state)
{
    static Framework framework;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Bench Loopback");
    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    if (! transport.ConnectByNames ("TK7 Bench Loopback", "TK7 Bench Loopback", false))
    {
        state.SkipWithError ("cannot connect");
        return;
    }
    RoundTrips (state, transport);
}
BENCHMARK (BM_RoundTripLoopback)->UseRealTime();

// What the loopback round trip is read against: a requester and a second
// thread passing one small message there and back through a lock and a wait
// event each way, as a transport would at best. The far end answers at once,
// as the simulated unit does.
static void BM_RoundTripLoopbackBaseline (benchmark::State& state)
{
    struct Hand
    {
        juce::CriticalSection lock;
        juce::WaitableEvent arrived;
        std::vector<juce::uint8> bytes;
        bool full = false;

        void Put (const std::vector<juce::uint8>& b)
        {
            {
                const juce::ScopedLock sl (lock);
                bytes = b;
                full = true;
            }
            arrived.signal();
        }
        bool Take (std::vector<juce::uint8>& out, int limitMs)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
            for (;;)
            {
                {
                    const juce::ScopedLock sl (lock);
                    if (full)
                    {
                        out = bytes;
                        full = false;
                        return true;
                    }
                }
                if ((int) (juce::Time::getMillisecondCounter() - end) > 0)
                    return false;
                arrived.wait (20);
            }
        }
    } there, back;

    DeviceMessage m;
    BuildSmallRequest (m);
    const std::vector<juce::uint8> request (m.m_request.getRawData(), m.m_request.getRawData() + m.m_request.getRawDataSize());
    std::atomic<bool> stop { false };
    std::thread far ([&] {
        std::vector<juce::uint8> got;
        while (! stop)
            if (there.Take (got, 50))
                back.Put (got);
    });

    std::vector<double> samples;
    std::vector<juce::uint8> reply;
    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        there.Put (request);
        if (! back.Take (reply, 5000))
        {
            state.SkipWithError ("no answer");
            break;
        }
        samples.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1e6);
    }
    stop = true;
    far.join();
    ReportMedian (state, samples);
}
BENCHMARK (BM_RoundTripLoopbackBaseline)->UseRealTime();

static void BM_RoundTripPseudoTerminal (benchmark::State& state)
{
    static Framework framework;
    const auto link = tk7bench::TempPath ("tk7-bench-unit");
    ::setenv ("TK7_EXTRA_SERIAL_PORTS", link.getFullPathName().toRawUTF8(), 1);
    tk7sim::SimulatedUnit unit;
    tk7sim::PtyUnit endpoint (unit, link.getFullPathName());
    {
        MidiProcessing transport;
        transport.RefreshDeviceLists (true, false);
        if (! transport.ConnectByNames (link.getFullPathName(), link.getFullPathName(), false))
            state.SkipWithError ("cannot connect");
        else
            RoundTrips (state, transport);
    }
    ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
}
BENCHMARK (BM_RoundTripPseudoTerminal)->UseRealTime()->MinTime (2.0);

// The same exchange written and read straight on the terminal, as fast as the
// far end answers: what the pseudo-terminal and the unit cost without the editor.
static void BM_RoundTripPseudoTerminalBaseline (benchmark::State& state)
{
    tk7sim::SimulatedUnit unit;
    tk7sim::PtyUnit endpoint (unit, {});
    const int fd = ::open (endpoint.GetPortPath().toRawUTF8(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t {};
    ::tcgetattr (fd, &t);
    ::cfmakeraw (&t);
    ::tcsetattr (fd, TCSANOW, &t);
    DeviceMessage m;
    BuildSmallRequest (m);
    std::vector<double> samples;
    uint8_t buffer[256];
    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        ::write (fd, m.m_request.getRawData(), (size_t) m.m_request.getRawDataSize());
        bool done = false;
        while (! done)
        {
            pollfd p { fd, POLLIN, 0 };
            if (::poll (&p, 1, 1000) <= 0)
                break;
            const auto n = ::read (fd, buffer, sizeof (buffer));
            done = n > 0 && buffer[n - 1] == 0xF7;
        }
        if (! done)
        {
            state.SkipWithError ("no answer");
            break;
        }
        samples.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1e6);
    }
    ::close (fd);
    ReportMedian (state, samples);
}
BENCHMARK (BM_RoundTripPseudoTerminalBaseline)->UseRealTime();
