// The serial port class against a pseudo-terminal standing in for the device.
#include "link/SerialPort.h"
#include "sim/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <termios.h>
#include <thread>
#include <vector>

using namespace serial;

namespace
{
std::string Slave (const tk7sim::PseudoTerminal& pty) { return pty.GetSlavePath().toStdString(); }

template <typename E, typename F>
std::string WhatOf (F&& f)
{
    try
    {
        f();
    }
    catch (const E& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "<other exception>";
    }
    return "<no exception>";
}
} // namespace

TEST (SerialPort, OpeningAMissingDeviceThrowsTheErrorNumber)
{
    try
    {
        Serial s ("/dev/tk7-no-such-device", 9600);
        FAIL() << "no exception";
    }
    catch (const IOException& e)
    {
        EXPECT_EQ (e.GetErrorNumber(), ENOENT);
        EXPECT_EQ (std::string (e.what()).rfind ("IO Exception (2): No such file or directory, file ", 0), 0u) << e.what();
    }
}

TEST (SerialPort, RefusesImpossibleSettings)
{
    tk7sim::PseudoTerminal pty;
    ASSERT_TRUE (pty.IsOpen());

    struct Case
    {
        int dataBits, parity, stopBits;
        const char* text;
    };
    const Case cases[] = {
        { 9, parityNone, stopBitsOne, "invalid char len" },
        { 4, parityNone, stopBitsOne, "invalid char len" },
        { 8, parityMark, stopBitsOne, "OS does not support mark or space parity" },
        { 8, paritySpace, stopBitsOne, "OS does not support mark or space parity" },
        { 8, 5, stopBitsOne, "invalid parity" },
        { 8, parityNone, 0, "invalid stop bit" },
    };
    for (const auto& c : cases)
    {
        const auto text = WhatOf<std::invalid_argument> ([&] {
            Serial s (Slave (pty), 9600, {}, c.dataBits, c.parity, c.stopBits, flowNone);
        });
        EXPECT_EQ (text, c.text) << c.dataBits << " " << c.parity << " " << c.stopBits;
    }

    EXPECT_EQ (WhatOf<std::invalid_argument> ([] { Serial s; s.Open(); }), "Empty port is invalid.");
    EXPECT_EQ (WhatOf<SerialException> ([&] { Serial s (Slave (pty)); s.Open(); }),
               "SerialException Serial port already open. failed.");
}

TEST (SerialPort, SetsStandardRatesByConstantAndOthersByNumber)
{
    tk7sim::PseudoTerminal pty;
    struct Case
    {
        uint64_t baud;
        speed_t expectedCode;
    };
    // 0010000 is the kernel's "speed given as a number" code.
    const Case cases[] = { { 9600, B9600 }, { 230400, B230400 }, { 31250, 0010000 }, { 7200, 0010000 }, { 76800, 0010000 } };
    for (const auto& c : cases)
    {
        Serial s (Slave (pty), c.baud);
        termios t {};
        ASSERT_EQ (::tcgetattr (pty.GetMasterDescriptor(), &t), 0);
        EXPECT_EQ (t.c_cflag & CBAUD, c.expectedCode) << c.baud;
        EXPECT_EQ (t.c_cflag & CSIZE, (tcflag_t) CS8);
        EXPECT_EQ (t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    }
}

TEST (SerialPort, ByteTimeCountsEveryBitOfACharacter)
{
    tk7sim::PseudoTerminal pty;
    EXPECT_EQ (Serial (Slave (pty), 9600).GetByteTime(), 1041660u);
    EXPECT_EQ (Serial (Slave (pty), 9600, {}, 8, parityNone, stopBitsTwo, flowNone).GetByteTime(), 104166u * 11);
    EXPECT_EQ (Serial (Slave (pty), 9600, {}, 8, parityNone, stopBitsOnePointFive, flowNone).GetByteTime(),
               104166u * 12 - 156249u);
}

TEST (SerialPort, ReadWaitsForTheDeadlineAndReturnsWhatCame)
{
    tk7sim::PseudoTerminal pty;
    Serial s (Slave (pty), 9600, SerialTimeout::Simple (100));
    uint8_t buffer[16] = {};

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_EQ (s.Read (buffer, 10), 0u);
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 90u);

    const uint8_t four[] = { 0xF0, 1, 2, 0xF7 };
    ASSERT_TRUE (pty.Write (four, 4));
    for (int i = 0; i < 100 && s.Available() < 4; ++i)
        juce::Thread::sleep (1);
    EXPECT_EQ (s.Available(), 4u);
    EXPECT_EQ (s.Read (buffer, 4), 4u);
    EXPECT_EQ (buffer[3], 0xF7);
}

TEST (SerialPort, WaitingReadsSleepUntilBytesComeAndGiveUpAfterTheSilence)
{
    tk7sim::PseudoTerminal pty;
    Serial s (Slave (pty), 9600, SerialTimeout::Simple (100));
    uint8_t buffer[16] = {};
    EXPECT_EQ (s.ReadWaiting (buffer, sizeof (buffer)), 0u); // before the set-up: never waits
    ASSERT_TRUE (s.OpenWaitingReads (1));

    // Bytes written while the read sleeps end it at once, whole.
    std::thread late ([&] {
        juce::Thread::sleep (30);
        const uint8_t four[] = { 0xF0, 1, 2, 0xF7 };
        pty.Write (four, 4);
    });
    auto start = juce::Time::getMillisecondCounter();
    size_t got = 0;
    while (got < 4 && juce::Time::getMillisecondCounter() - start < 2000)
        got += s.ReadWaiting (buffer + got, sizeof (buffer) - got);
    late.join();
    EXPECT_EQ (got, 4u);
    EXPECT_EQ (buffer[3], 0xF7);

    // Nothing comes: the read gives up after its tenth of a second.
    start = juce::Time::getMillisecondCounter();
    EXPECT_EQ (s.ReadWaiting (buffer, sizeof (buffer)), 0u);
    const auto waited = juce::Time::getMillisecondCounter() - start;
    EXPECT_GE (waited, 80u);
    EXPECT_LT (waited, 1500u);

    // The descriptor that writes still never blocks, and what it reads is the same line.
    ASSERT_TRUE (pty.Write (buffer, 2));
    for (int i = 0; i < 200 && s.Available() < 2; ++i)
        juce::Thread::sleep (1);
    EXPECT_EQ (s.ReadAvailable (buffer, sizeof (buffer)), 2u);
    EXPECT_EQ (s.ReadAvailable (buffer, sizeof (buffer)), 0u);

    // A vanished device ends the waiting read at once, without the silence: it
    // fails it or reads as nothing, and the next plain access fails.
    pty.Close();
    start = juce::Time::getMillisecondCounter();
    try
    {
        EXPECT_EQ (s.ReadWaiting (buffer, sizeof (buffer)), 0u);
        EXPECT_ANY_THROW ({
            s.Available();
            s.Read (buffer, 4);
        });
    }
    catch (const std::exception&)
    {
    }
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 80u);
    s.Close();
    EXPECT_EQ (WhatOf<PortNotOpenedException> ([&] { s.ReadWaiting (buffer, 4); }),
               "PortNotOpenedException Serial::read failed.");
}

TEST (SerialPort, WriteWithoutTimeOutStillMakesOneAttempt)
{
    tk7sim::PseudoTerminal pty;
    Serial s (Slave (pty), 9600, SerialTimeout {});
    const uint8_t bytes[] = { 0xF0, 0x00, 0x01, 0x74, 0xF7 };
    EXPECT_EQ (s.Write (bytes, sizeof (bytes)), sizeof (bytes));
    s.Flush();

    uint8_t got[16] = {};
    EXPECT_EQ (pty.Read (got, sizeof (got), 500), (int) sizeof (bytes));
    EXPECT_EQ (got[3], 0x74);
}

TEST (SerialPort, AWriteWaitsForRoomUntilItsDeadlineAndReportsWhatWentOut)
{
    // The far end of the line never reads: the terminal's buffer fills.
    tk7sim::PseudoTerminal pty;
    Serial s (Slave (pty), 9600, SerialTimeout::Simple (100));
    const std::vector<uint8_t> block (4096, 0x55);
    auto elapsedOf = [] (auto&& f) {
        const auto start = juce::Time::getMillisecondCounter();
        f();
        return juce::Time::getMillisecondCounter() - start;
    };
    size_t total = 0, last = block.size();
    for (int i = 0; i < 4096 && last == block.size(); ++i)
        total += last = s.Write (block.data(), block.size());
    ASSERT_LT (last, block.size()) << "the line never filled";

    // Full: each write, the first pass too, waits for room until its deadline
    // and comes back with nothing written; without a time-out it looks once.
    size_t more = 1;
    EXPECT_GE (elapsedOf ([&] { more = s.Write (block.data(), block.size()); }), 90u);
    EXPECT_EQ (more, 0u);
    Serial impatient (Slave (pty), 9600, SerialTimeout {});
    EXPECT_LT (elapsedOf ([&] { more = impatient.Write (block.data(), block.size()); }), 3000u);
    EXPECT_EQ (more, 0u);

    // The far end reads everything: exactly what the writes reported, no more.
    std::vector<uint8_t> got (65536);
    size_t read = 0;
    for (int n; (n = pty.Read (got.data(), got.size(), 200)) > 0;)
        read += (size_t) n;
    EXPECT_EQ (read, total);

    // Room that comes while a write waits is taken: the far end reads again a
    // moment after the line filled, and the write goes out whole.
    for (last = block.size(); last == block.size();)
        last = s.Write (block.data(), block.size());
    Serial patient (Slave (pty), 9600, SerialTimeout::Simple (20000));
    std::thread reader ([&] {
        juce::Thread::sleep (50);
        for (int idle = 0; idle < 10;)
            idle = pty.Read (got.data(), got.size(), 100) > 0 ? 0 : idle + 1;
    });
    const auto took = elapsedOf ([&] { more = patient.Write (block.data(), block.size()); });
    reader.join();
    EXPECT_EQ (more, block.size());
    EXPECT_GE (took, 40u);
    EXPECT_LT (took, 20000u);
}

TEST (SerialPort, AClosedPortRefusesInputAndOutput)
{
    Serial s;
    EXPECT_FALSE (s.IsOpen());
    EXPECT_EQ (s.Available(), 0u);
    uint8_t b[4] = {};
    EXPECT_EQ (WhatOf<PortNotOpenedException> ([&] { s.Read (b, 4); }), "PortNotOpenedException Serial::read failed.");
    EXPECT_EQ (WhatOf<PortNotOpenedException> ([&] { s.Write (b, 4); }), "PortNotOpenedException Serial::write failed.");
    EXPECT_EQ (WhatOf<PortNotOpenedException> ([&] { s.Flush(); }), "PortNotOpenedException Serial::flush failed.");
    s.Close(); // closing a closed port does nothing
}

TEST (SerialPort, AVanishedDeviceFailsTheNextAccess)
{
    tk7sim::PseudoTerminal pty;
    Serial s (Slave (pty), 9600, SerialTimeout::Simple (100));
    pty.Close();
    uint8_t b[4] = {};
    EXPECT_ANY_THROW ({
        s.Available();
        s.Read (b, 4);
    });
}
