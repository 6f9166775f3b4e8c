// What the idle editor's traffic costs by itself: the same round trips a second
// over a pseudo-terminal, each request written by one thread and its reply read
// by a thread that sleeps in a blocking read (as the editor's serial reader does
// while the unit talks) and writes the next request of a run, with nothing else
// done. This is the floor under the connected idle figure that no
// work saved in the editor can go below.
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace
{
// The idle editor's traffic as the unit sees it: about 78 requests a second,
// mostly in runs of six (the control bar's queries) and sixteen (a polling
// pass's block records).
constexpr int kRoundTripsPerSecond = 78;
constexpr int kFloorWindowMs = 15000;
constexpr uint8_t kEnd = 0xF7;

double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

void MakeRaw (int fd, cc_t silenceTenths = 0)
{
    termios t {};
    tcgetattr (fd, &t);
    cfmakeraw (&t);
    if (silenceTenths > 0)
    {
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = silenceTenths;
    }
    tcsetattr (fd, TCSANOW, &t);
}

void BM_IdleRoundTripFloor (benchmark::State& state)
{
    const int run = (int) state.range (0);
    int master = -1, slave = -1;
    if (openpty (&master, &slave, nullptr, nullptr, nullptr) != 0)
    {
        state.SkipWithError ("no pseudo-terminal");
        return;
    }
    MakeRaw (master, 2); // a read gives up after two tenths of a second, so the reader sees the stop
    MakeRaw (slave);
    const juce::String slaveName (ttyname (slave));
    ::close (slave);

    // The answering side is a process of its own, as the unit is.
    juce::ChildProcess answerer;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    if (! answerer.start (juce::StringArray { self.getFullPathName(), "--pty-answerer", slaveName }))
    {
        ::close (master);
        state.SkipWithError ("the answering process did not start");
        return;
    }
    char ready[8] {};
    answerer.readProcessOutput (ready, 5); // "READY" once its end is open

    std::array<uint8_t, 30> request {};
    request.fill (0x11);
    request.front() = 0xF0;
    request.back() = kEnd;

    std::atomic<bool> stop { false };
    std::atomic<int> left { 0 };
    std::atomic<long> sent { 0 }, answered { 0 };
    std::atomic<double> readerCpu { 0.0 };
    std::thread reader ([&] {
        const double start = ThreadCpuSeconds();
        std::array<uint8_t, 4096> buffer {};
        while (! stop.load())
        {
            const auto n = ::read (master, buffer.data(), buffer.size());
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[(size_t) i] == kEnd)
                {
                    ++answered;
                    if (left.fetch_sub (1) > 1 && ::write (master, request.data(), request.size()) > 0)
                        ++sent;
                }
        }
        readerCpu = ThreadCpuSeconds() - start;
    });

    double share = 0.0;
    for (auto _ : state)
    {
        const auto period = std::chrono::nanoseconds (1000000000LL * run / kRoundTripsPerSecond);
        const double start = ThreadCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        auto next = begin;
        while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds (kFloorWindowMs))
        {
            next += period;
            std::this_thread::sleep_until (next);
            left = run;
            if (::write (master, request.data(), request.size()) > 0)
                ++sent;
        }
        const double writerCpu = ThreadCpuSeconds() - start;
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
        stop = true;
        reader.join();
        share = (writerCpu + readerCpu.load()) / seconds;
    }
    if (reader.joinable())
    {
        stop = true;
        reader.join();
    }
    answerer.kill();
    ::close (master);
    state.counters["cpu_percent_of_one_core"] = share * 100.0;
    state.counters["round_trips_per_second"] = (double) answered.load() * 1000.0 / kFloorWindowMs;
    state.counters["cpu_us_per_round_trip"] = sent.load() > 0 ? share * 1e6 * kFloorWindowMs / 1000.0 / (double) sent.load() : 0.0;
}
} // namespace
BENCHMARK (BM_IdleRoundTripFloor)->Arg (6)->Arg (16)->Unit (benchmark::kMillisecond)->Iterations (1);

/** The answering end of the floor benchmark: a 64-byte reply to every request. */
int RunPtyAnswerer (const char* path)
{
    const int fd = ::open (path, O_RDWR | O_NOCTTY);
    if (fd < 0)
        return 1;
    MakeRaw (fd);
    std::printf ("READY");
    std::fflush (stdout);
    std::array<uint8_t, 64> reply {};
    reply.fill (0x42);
    reply.front() = 0xF0;
    reply.back() = kEnd;
    std::array<uint8_t, 4096> buffer {};
    for (;;)
    {
        const auto n = ::read (fd, buffer.data(), buffer.size());
        if (n <= 0)
            return 0;
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[(size_t) i] == kEnd && ::write (fd, reply.data(), reply.size()) < 0)
                return 0;
    }
}
