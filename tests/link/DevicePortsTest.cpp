// Opening, closing and naming ports, and the receive buffer.
#include "link/DevicePorts.h"
#include "link/LoopbackPort.h"
#include "sim/PseudoTerminal.h"

#include <gtest/gtest.h>

namespace
{
// The arguments are not in the order of the struct, which has the hardware id before the type. The
// tests use type 0 for MIDI ports, 1 for serial paths and 2 for loopback wires.
PORT_SELECTION Entry (const juce::String& name, const juce::String& description, int type,
                      const juce::String& hardwareId = "n/a")
{
    return { name, description, hardwareId, type };
}

void SetBoth (DevicePorts& ports, const juce::Array<PORT_SELECTION>& list)
{
    // Both sides get the same list, so an index or a name stands for the same device on input and
    // output.
    ports.SetInputList (list);
    ports.SetOutputList (list);
}

int Buffered (DevicePorts& ports)
{
    ReceivedMessages b;
    // Taking empties the buffer, so each call counts only what has arrived since the one before.
    ports.TakeReceived (b);
    return b.GetCount();
}
} // namespace

TEST (DevicePorts, OpensByNameOrDescriptionWithTheRequestedCaseRule)
{
    tk7sim::PseudoTerminal a, b;
    DevicePorts ports;
    SetBoth (ports, { Entry (a.GetSlavePath(), "Acme Serial", 1), Entry (b.GetSlavePath(), "TK7 Serial", 1) });

    juce::String name;
    // The second argument says whether case is ignored. "tk7 serial" does not equal "TK7 Serial"
    // exactly, so nothing opens and there is no current name either.
    EXPECT_FALSE (ports.OpenInputByName ("tk7 serial", false));
    EXPECT_FALSE (ports.GetCurrentInputName (true, name));

    EXPECT_TRUE (ports.OpenInputByName ("tk7 serial", true));
    // True asks for the port's name, here the terminal path; false asks for its description.
    ASSERT_TRUE (ports.GetCurrentInputName (true, name));
    EXPECT_EQ (name, b.GetSlavePath());
    ASSERT_TRUE (ports.GetCurrentInputName (false, name));
    EXPECT_EQ (name, "TK7 Serial");

    EXPECT_TRUE (ports.IsInputListed (b.GetSlavePath().toUpperCase()));
    EXPECT_FALSE (ports.IsOutputListed ("/dev/none"));
    EXPECT_FALSE (ports.OpenOutputByName ("/dev/none", true));
}

TEST (DevicePorts, OneSerialPortServesBothSidesAndClosesForBoth)
{
    tk7sim::PseudoTerminal pty;
    DevicePorts ports;
    SetBoth (ports, { Entry (pty.GetSlavePath(), "Unit", 1) });

    ASSERT_TRUE (ports.OpenInput (0));
    // Input and output name the same serial path, so they share one port. Closing either side
    // therefore ends both, and the later CloseInput returns false because nothing is left to
    // close.
    ASSERT_TRUE (ports.OpenOutput (0));
    juce::String in, out;
    EXPECT_TRUE (ports.GetCurrentInputName (true, in));
    EXPECT_TRUE (ports.GetCurrentOutputName (true, out));
    EXPECT_EQ (in, out);
    EXPECT_EQ (ports.GetCurrentInputType(), 1);

    EXPECT_TRUE (ports.CloseOutput());
    EXPECT_FALSE (ports.GetCurrentInputName (true, in));
    EXPECT_FALSE (ports.GetCurrentOutputName (true, out));
    EXPECT_FALSE (ports.CloseInput());
    // The list has a single entry, so 1 is just past its end and -1 just before its start; both
    // are refused.
    EXPECT_FALSE (ports.OpenInput (1));
    EXPECT_FALSE (ports.OpenInput (-1));
}

TEST (DevicePorts, ADeadSerialThreadIsNotAnOpenPort)
{
    DevicePorts ports;
    SetBoth (ports, { Entry ("/dev/tk7-no-such-device", "Gone", 1) });
    ASSERT_TRUE (ports.OpenInput (0)); // opening happens in the thread
    // The thread needs a moment to fail. The loop polls for at most 1000 rounds of 1 ms, so a
    // thread that never ends fails the test instead of hanging it.
    for (int i = 0; i < 1000 && ports.IsInputAlive(); ++i)
        juce::Thread::sleep (1);
    EXPECT_FALSE (ports.IsInputAlive());
    EXPECT_FALSE (ports.IsOutputAlive());
    juce::String name;
    EXPECT_TRUE (ports.GetCurrentInputName (true, name)); // still the chosen port
}

TEST (DevicePorts, AMidiPortThatIsNotThereDoesNotOpen)
{
    DevicePorts ports;
    SetBoth (ports, { Entry ("TK7", "TK7", 0, "128:0") });
    // Unlike a serial port, whose failure shows up later in its thread, a missing MIDI port is
    // reported by the open call itself.
    EXPECT_FALSE (ports.OpenInput (0));
    EXPECT_FALSE (ports.OpenOutput (0));
    EXPECT_FALSE (ports.IsInputAlive());
}

TEST (DevicePorts, BuffersWhatArrivesAndWritesThroughTheLoopback)
{
    auto wire = std::make_shared<LoopbackPort> ("tk7-test-wire");
    LoopbackPort::Register (wire);
    std::vector<int> sizes;
    wire->SetDeviceHandler ([&] (const uint8_t*, int size) { sizes.push_back (size); });

    DevicePorts ports;
    // Nothing registered to wake: still buffered.
    const uint8_t msg[] = { 0xF0, 0x00, 0x01, 0x74, 0x11, 0x08, 0x1C, 0xF7 };
    ports.ReceiveMessage (juce::MidiMessage (msg, sizeof (msg)));
    EXPECT_EQ (Buffered (ports), 1);
    // Reading the activity flag also clears it, so the second call returns false.
    EXPECT_TRUE (ports.TakeInputActivity());
    EXPECT_FALSE (ports.TakeInputActivity());

    SetBoth (ports, { Entry ("tk7-test-wire", "tk7-test-wire", 2) });
    ASSERT_TRUE (ports.OpenOutputByName ("tk7-test-wire", false));
    EXPECT_TRUE (wire->HasHost());
    // The message reaches the wire's handler in one piece: one call with 8 bytes, not several
    // smaller ones.
    ports.SendToOutput (msg, (int) sizeof (msg));
    EXPECT_EQ (sizes, std::vector<int> { 8 });
    EXPECT_TRUE (ports.TakeOutputActivity());

    // Only the output was opened, yet what the wire delivers lands in the receive buffer: a
    // loopback port serves both directions, and CloseInput below also detaches it.
    wire->DeliverToHost (msg, sizeof (msg));
    EXPECT_EQ (Buffered (ports), 1);

    EXPECT_TRUE (ports.CloseInput());
    EXPECT_FALSE (wire->HasHost());
    // The registry of wires is shared by the whole process, so a wire left in it could be found by
    // later tests.
    LoopbackPort::Unregister ("tk7-test-wire");
    EXPECT_EQ (LoopbackPort::Find ("tk7-test-wire"), nullptr);
}

TEST (DevicePorts, TheDefaultNameFallsBackToTheFirstPortNamedAfterTheModel)
{
    // Ports of the platform's naming ("TK7 MIDI 1") and of other devices.
    for (const char* wire : { "TK7", "TK7 MIDI 1", "TK7 MIDI 2", "TK7X", "Studio Synth", "usb-port-3" })
        LoopbackPort::Register (std::make_shared<LoopbackPort> (wire));
    // Without a description the name is used for both, which makes the two kinds of match
    // indistinguishable; only the "usb-port-3" case sets them apart.
    const auto port = [] (const char* name, const char* description = nullptr) {
        return Entry (name, description != nullptr ? description : name, 2);
    };
    struct Case
    {
        const char* what;
        juce::Array<PORT_SELECTION> list;
        const char* wanted;
        const char* opened; // none: nothing opens
    };
    // An exact match anywhere in the list comes first, so "TK7" is chosen although "TK7 MIDI 1"
    // stands before it. Only then does "TK7" accept a longer name, and only if the model name ends
    // there: "TK7 MIDI 1" fits, "TK7X" does not. "Studio" gets no such second pass.
    const Case cases[] = {
        { "an exact name wins over a later prefix", { port ("TK7 MIDI 1"), port ("TK7") }, "TK7", "TK7" },
        { "the platform's name of the unit", { port ("Studio Synth"), port ("TK7 MIDI 1"), port ("TK7 MIDI 2") }, "TK7", "TK7 MIDI 1" },
        { "a longer model name is not the unit", { port ("TK7X") }, "TK7", nullptr },
        { "a longer model name is passed over", { port ("TK7X"), port ("TK7 MIDI 2") }, "TK7", "TK7 MIDI 2" },
        { "the display name counts", { port ("usb-port-3", "TK7 MIDI 1") }, "TK7", "usb-port-3" },
        { "a stored other name is matched exactly only", { port ("Studio Synth"), port ("TK7 MIDI 1") }, "Studio", nullptr },
        { "a stored other name", { port ("TK7 MIDI 1"), port ("Studio Synth") }, "Studio Synth", "Studio Synth" },
    };
    for (const auto& c : cases)
    {
        DevicePorts ports;
        SetBoth (ports, c.list);
        juce::String name;
        EXPECT_EQ (ports.OpenInputByName (c.wanted, false), c.opened != nullptr) << c.what;
        EXPECT_EQ (ports.GetCurrentInputName (true, name), c.opened != nullptr) << c.what;
        if (c.opened != nullptr)
        {
            // The result is the entry's name even when its description matched: "TK7 MIDI 1" opens
            // "usb-port-3".
            EXPECT_EQ (name, c.opened) << c.what;
        }
        // One port can serve both sides, so the input is closed first; otherwise the output test
        // would start with a port already open.
        ports.CloseInput();
        EXPECT_EQ (ports.OpenOutputByName (c.wanted, false), c.opened != nullptr) << c.what;
        ports.CloseOutput();
    }
    for (const char* wire : { "TK7", "TK7 MIDI 1", "TK7 MIDI 2", "TK7X", "Studio Synth", "usb-port-3" })
        LoopbackPort::Unregister (wire);
}

TEST (DevicePorts, TheReceiveBufferKeepsEachMessageAsItWasHandedOver)
{
    // A SysEx message keeps the length it came with, also past 64 KB (a dump
    // in one message); other messages keep their status byte's length; bytes
    // without a status byte are dropped; the order is the order of arrival.
    std::vector<uint8_t> big (70000, 0x11);
    // 70000 does not fit in 16 bits; a length cut to that size would come back as 70000 - 65536 =
    // 4464.
    big.front() = 0xF0;
    big.back() = 0xF7;
    const std::vector<std::vector<uint8_t>> given {
        { 0xF0, 0x00, 0x01, 0x74, 0x11, 0x08, 0x1C, 0xF7 }, { 0x90, 0x40, 0x7F, 0x55, 0x66 }, { 0x01, 0x02 },
        big, { 0xC0, 0x05, 0x06 }, { 0xF0, 0x7F, 0xF7 },
    };
    // The note-on 0x90 keeps 3 of its 5 bytes and the program change 0xC0 keeps 2 of 3. { 0x01,
    // 0x02 } has no status byte and vanishes without disturbing its neighbours.
    const std::vector<std::vector<uint8_t>> kept {
        given[0], { 0x90, 0x40, 0x7F }, big, { 0xC0, 0x05 }, given[5],
    };

    DevicePorts ports;
    ReceivedMessages taken;
    for (int round = 0; round < 2; ++round) // the second round reuses both buffers
    {
        for (auto& m : given)
            ports.ReceiveBytes (m.data(), (int) m.size());
        taken.Clear();
        ports.TakeReceived (taken);
        std::vector<std::vector<uint8_t>> out;
        // The entries point into the buffer, so their bytes are copied out before the next
        // TakeReceived changes it.
        for (const auto m : taken)
            out.emplace_back (m.data, m.data + m.numBytes);
        EXPECT_EQ (out, kept) << "round " << round;
        EXPECT_EQ (taken.GetCount(), (int) kept.size());
        // Nothing has arrived since, and the earlier messages are gone from taken as well: a take
        // replaces the contents and does not append.
        ports.TakeReceived (taken);
        EXPECT_TRUE (taken.IsEmpty());
    }
}
