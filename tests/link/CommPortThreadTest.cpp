// The serial thread: message assembly from a byte stream, and the device
// itself on a pseudo-terminal.
#include "link/CommPortThread.h"
#include "link/DevicePorts.h"
#include "sim/PseudoTerminal.h"
#include "sim/Waiting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using tk7test::bytes;
using Bytes = std::vector<uint8_t>;

namespace
{
// Empties the ports and copies each message's bytes, since the local buffer is gone once this
// returns. Messages taken by one call don't come back in the next, so a caller that polls has to
// add up the results.
std::vector<Bytes> TakeAll (DevicePorts& ports)
{
    ReceivedMessages buffer;
    ports.TakeReceived (buffer);
    std::vector<Bytes> out;
    for (const auto message : buffer)
        out.emplace_back (message.data, message.data + message.numBytes);
    return out;
}

} // namespace

TEST (CommPortThread, AssemblesMessagesFromStatusByteToEnd)
{
    // 1 + 4998 + 1 = 5000 bytes, more than the 4096 that are kept. The delivered part therefore
    // has no closing F7, and the 904 bytes after it must not turn up as a message of their own.
    Bytes big { 0xF0 };
    big.insert (big.end(), 4998, 0x11);
    big.push_back (0xF7);
    Bytes firstPart (big.begin(), big.begin() + 4096);

    struct Case
    {
        const char* what;
        std::vector<Bytes> reads;
        std::vector<Bytes> delivered;
    };
    // A message runs from F0 to F7. Another F0 drops what was unfinished, as in F0 1 2 F0 3 F7,
    // which gives only F0 3 F7. F8 has its high bit set too but neither ends nor restarts the
    // message, and it stays in the data.
    const Case cases[] = {
        { "split over three reads", { bytes ({ 0xF0, 0x00, 0x01 }), bytes ({ 0x74, 0x10, 0x64, 0x00 }), bytes ({ 0x00, 0x71, 0xF7 }) },
          { bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x64, 0x00, 0x00, 0x71, 0xF7 }) } },
        { "two in one read", { bytes ({ 0xF0, 1, 0xF7, 0xF0, 2, 0xF7 }) }, { bytes ({ 0xF0, 1, 0xF7 }), bytes ({ 0xF0, 2, 0xF7 }) } },
        { "lone end byte", { bytes ({ 0xF0, 1, 0xF7, 0xF7 }) }, { bytes ({ 0xF0, 1, 0xF7 }) } },
        { "data before any status", { bytes ({ 0x01, 0x02, 0xF0, 3, 0xF7 }) }, { bytes ({ 0xF0, 3, 0xF7 }) } },
        { "status restarts", { bytes ({ 0xF0, 1, 2, 0xF0, 3, 0xF7 }) }, { bytes ({ 0xF0, 3, 0xF7 }) } },
        { "overlong keeps its head", { big }, { firstPart } },
        { "note never delivered", { bytes ({ 0x90, 0x40, 0x7F, 0xF0, 5, 0xF7 }) }, { bytes ({ 0xF0, 5, 0xF7 }) } },
        { "real-time byte kept", { bytes ({ 0xF0, 1, 0xF8, 2, 0xF7 }) }, { bytes ({ 0xF0, 1, 0xF8, 2, 0xF7 }) } },
        { "never ended", { bytes ({ 0xF0, 1, 2, 3 }) }, {} },
    };
    for (const auto& c : cases)
    {
        // New objects for each case, because an unfinished message is kept between calls and would
        // leak into the next case. The ports come first: the thread holds a pointer to them, and
        // locals are destroyed in reverse order.
        DevicePorts ports;
        CommPortThread thread (&ports, "/dev/null", 9600);
        // The thread is never started. Calling AssembleBytes directly cuts the input exactly where
        // the case says, which real reads would not guarantee.
        for (const auto& r : c.reads)
            thread.AssembleBytes (r.data(), (int) r.size());
        EXPECT_EQ (TakeAll (ports), c.delivered) << c.what;
    }
}

TEST (CommPortThread, CarriesBothDirectionsAndEndsWhenTheDeviceGoes)
{
    tk7sim::PseudoTerminal pty;
    DevicePorts ports;
    CommPortThread thread (&ports, pty.GetSlavePath(), 9600);
    thread.startThread();
    // Nothing is written to the terminal until the thread has its end open.
    ASSERT_TRUE (tk7sim::Eventually ([&] { return thread.HasOpenPort(); }));

    // Unit to editor, in three pieces, each read before the next is written;
    // then a second message, so that a piece delivered twice or on its own
    // shows before it.
    const auto msg = bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x64, 0x00, 0x00, 0x71, 0xF7 });
    const auto next = bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x10, 0x08, 0x1D, 0xF7 });
    // Half-open ranges into msg: bytes 0 to 2, 3 to 6 and 7 to 9.
    for (auto [from, to] : { std::pair { 0, 3 }, std::pair { 3, 7 }, std::pair { 7, 10 } })
    {
        ASSERT_TRUE (pty.Write (msg.data() + from, (size_t) (to - from)));
        ASSERT_TRUE (tk7sim::Eventually ([&] { return pty.UnreadBySlave() == 0; }));
    }
    ASSERT_TRUE (pty.Write (next.data(), next.size()));
    std::vector<Bytes> got;
    // The two messages may show up in different polls, so each poll adds to got. Stopping at two
    // or more, with the exact comparison afterwards, lets a surplus message fail the test.
    ASSERT_TRUE (tk7sim::Eventually ([&] {
        auto more = TakeAll (ports);
        got.insert (got.end(), more.begin(), more.end());
        return got.size() >= 2;
    }));
    EXPECT_EQ (got, (std::vector<Bytes> { msg, next }));

    // Editor to unit.
    const auto out = bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x11, 0x08, 0x1C, 0xF7 });
    thread.WriteOutput (out.data(), (int) out.size());
    Bytes received;
    // A read may return only part of the message or nothing, so the bytes are collected until the
    // full length is there.
    ASSERT_TRUE (tk7sim::Eventually ([&] {
        uint8_t b[64];
        const int n = pty.Read (b, sizeof (b), 10);
        if (n > 0)
            received.insert (received.end(), b, b + n);
        return received.size() >= out.size();
    }));
    EXPECT_EQ (received, out);

    // Closing the simulator's end is the only signal here: the thread has to notice it, leave its
    // loop by itself and give up the port.
    pty.Close();
    EXPECT_TRUE (tk7sim::Eventually ([&] { return ! thread.isThreadRunning(); }));
    EXPECT_FALSE (thread.HasOpenPort());
}

TEST (CommPortThread, WritesFromSeveralThreadsArriveWholeAndInTheirOrder)
{
    // Every sender writes from its own thread; a message sent before the
    // device is open waits for it and goes first.
    tk7sim::PseudoTerminal pty;
    DevicePorts ports;
    CommPortThread thread (&ports, pty.GetSlavePath(), 9600);
    const auto early = bytes ({ 0xF0, 0x7D, 0x7F, 0xF7 });
    // Written before startThread, so there is no open port yet and the message has to be held
    // back.
    thread.WriteOutput (early.data(), (int) early.size());
    thread.startThread();

    constexpr int writers = 3, each = 100, length = 9;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back ([&thread, w] {
            for (int i = 0; i < each; ++i)
            {
                // Byte 2 names the writer, bytes 3 and 4 hold the message number as two septets.
                // Message 5 of writer 2 is F0 7D 02 00 05 01 02 03 F7.
                const uint8_t m[length] = { 0xF0, 0x7D, (uint8_t) w, (uint8_t) (i >> 7), (uint8_t) (i & 0x7F), 1, 2, 3, 0xF7 };
                thread.WriteOutput (m, length);
            }
        });
    Bytes received;
    // 4 + 3 * 100 * 9 = 2704 bytes.
    const auto total = early.size() + (size_t) (writers * each * length);
    const bool all = tk7sim::Eventually ([&] {
        uint8_t b[512];
        const int n = pty.Read (b, sizeof (b), 10);
        if (n > 0)
            received.insert (received.end(), b, b + n);
        return received.size() >= total;
    });
    // Must come before the first ASSERT: a failed one returns from the test, and destroying a
    // std::thread that is still joinable ends the program.
    for (auto& t : threads)
        t.join();
    ASSERT_TRUE (all) << received.size() << " of " << total << " bytes";
    ASSERT_EQ (received.size(), total);

    EXPECT_EQ (Bytes (received.begin(), received.begin() + (long) early.size()), early);
    int next[writers] {};
    // Steps of 9 reach the end exactly, because the size was checked above and 2700 is a multiple
    // of 9.
    for (auto at = received.begin() + (long) early.size(); at != received.end(); at += length)
    {
        const Bytes m (at, at + length);
        // Has to be an ASSERT, since m[2] is used as an index into next below.
        ASSERT_TRUE (m[0] == 0xF0 && m[1] == 0x7D && m[length - 1] == 0xF7 && m[2] < writers) << "a message cut or mixed";
        // Each writer's numbers must run 0, 1, 2 and so on; how the writers interleave is left
        // open.
        EXPECT_EQ ((m[3] << 7) | m[4], next[m[2]]++) << "writer " << (int) m[2];
    }
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ (next[w], each);
}

TEST (CommPortThread, EndsQuietlyWhenTheDeviceCannotBeOpened)
{
    DevicePorts ports;
    CommPortThread thread (&ports, "/dev/tk7-no-such-device", 9600);
    thread.startThread();
    EXPECT_TRUE (tk7sim::Eventually ([&] { return ! thread.isThreadRunning(); }));
    EXPECT_FALSE (thread.HasOpenPort());
}
