// The simulated unit as its own program: another process on the far end of
// the pseudo-terminal, reached through the serial port list.
#include "TransportFixture.h"

#include "link/DeviceIdentity.h"
#include "link/GenericRequest.h"

using namespace tk7test;

namespace
{
// TK7_BINARY_DIR, when set and not empty, names the folder to look in; otherwise it is the folder
// of the running test executable. The path is returned unchecked, so the caller tests that the
// file exists.
juce::File SimProgram()
{
    auto dir = juce::SystemStats::getEnvironmentVariable ("TK7_BINARY_DIR", {});
    const auto base = dir.isNotEmpty() ? juce::File (dir)
                                       : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    return base.getChildFile ("tk7_sim_unit");
}

/** The first line the program prints, read within a few seconds. */
juce::String FirstLine (juce::ChildProcess& p)
{
    juce::String line;
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    char c = 0;
    // The signed difference keeps the deadline right when the 32-bit millisecond counter wraps
    // past zero. Reading one byte at a time leaves whatever follows the newline unread, and a read
    // that yields no byte ends the line early.
    while ((int) (juce::Time::getMillisecondCounter() - end) < 0 && p.readProcessOutput (&c, 1) == 1 && c != '\n')
        line += c;
    return line;
}
} // namespace

TEST (SimProgram, AnswersTheEditorThroughItsPseudoTerminal)
{
    const auto program = SimProgram();
    ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();
    TempFolder temp;
    const auto link = temp.dir.getChildFile ("tk7-unit").getFullPathName();

    juce::ChildProcess sim;
    ASSERT_TRUE (sim.start (juce::StringArray { program.getFullPathName(), "--link", link, "--firmware", "10.1",
                                                "--name", "Stage TK7" },
                            juce::ChildProcess::wantStdOut));
    // The PORT line has to arrive before the link is used below, and it must repeat the path
    // passed with --link.
    ASSERT_EQ (FirstLine (sim), "PORT " + link);

    ::setenv ("TK7_EXTRA_SERIAL_PORTS", link.toRawUTF8(), 1);
    {
        MidiProcessing transport;
        // The port variable has to be set before this refresh, since the connection below finds
        // the port by its link path, used for both directions.
        transport.RefreshDeviceLists (true, false);
        ASSERT_TRUE (transport.ConnectByNames (link, link, false));

        DeviceMessage identity;
        BuildDeviceInfoRequest (identity.m_request, 0x11);
        transport.SendMessage (&identity);
        ASSERT_EQ (WaitForEnd (identity), MESSAGE_COMPLETE);
        juce::MidiMessage reply;
        ASSERT_TRUE (identity.GetReply (reply, 0));
        DEVICE_INFO info;
        ASSERT_TRUE (ParseDeviceInfo (reply, info));
        // The part after the dot counts hundredths: firmware 10.1 is reported as 10 + 1/100 =
        // 10.01.
        EXPECT_FLOAT_EQ (info.version, 10.01f);
        EXPECT_EQ (info.GetDeviceName(), "Stage TK7");

        GENERIC_REQUEST record {};
        // The codec is given the record's address, so the fields filled in below still reach the
        // request built from it.
        GenericRequestCodec codec (&record, 0x11);
        DeviceMessage name;
        record.request.subFunction = 26;
        record.request.effectId = 1;
        record.request.paramId = 1334;
        codec.BuildGenericRequest (name.m_request);
        transport.SendMessage (&name);
        ASSERT_EQ (WaitForEnd (name), MESSAGE_COMPLETE);
        ASSERT_TRUE (name.GetReply (reply, 0));
        juce::uint32 effect = 0, parameter = 0;
        float value = 0;
        juce::String text;
        // A return of 0 means the unit accepted the request; only the text is compared, with the
        // name given by --name.
        EXPECT_EQ (ParseGenericFloatReply (codec, reply, effect, parameter, value, text), 0u);
        EXPECT_EQ (text, "Stage TK7");
    }
    ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    sim.kill();
    sim.waitForProcessToFinish (2000);
}
