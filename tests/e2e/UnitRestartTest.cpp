// The simulated unit restarts after a firmware install as the unit does, in
// process behind a loopback port and as its own program on a pseudo-terminal:
// the transport that sent the image loses the port, opens it again under the
// same name once it is back, and the unit then reports the installed version.
#include "link/DeviceIdentity.h"
#include "link/MidiProcessing.h"
#include "link/SysExMultiMsgTimer.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimReleases.h"
#include "sim/SimUpdates.h"
#include "sim/Waiting.h"
#include "support/MessageLoop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
constexpr int kModel = 0x11;

/** The version the unit reports now, as major * 100 + minor; -1 without an answer. */
int ReportedVersion (MidiProcessing& transport)
{
    DeviceMessage identity;
    BuildDeviceInfoRequest (identity.m_request, kModel);
    transport.SendMessage (&identity);
    juce::MidiMessage reply;
    DEVICE_INFO info;
    if (tk7sim::WaitForEnd (identity) != MESSAGE_COMPLETE || ! identity.GetReply (reply, 0) || ! ParseDeviceInfo (reply, info))
        return -1;
    return (int) info.firmwareMajor * 100 + (int) info.firmwareMinor;
}

juce::File SimProgram()
{
    auto dir = juce::SystemStats::getEnvironmentVariable ("TK7_BINARY_DIR", {});
    const auto base = dir.isNotEmpty() ? juce::File (dir)
                                       : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    return base.getChildFile ("tk7_sim_unit");
}

/** One far end: its port's name, and how many restarts it has come back from. */
struct FarEnd
{
    juce::String port;
    std::function<int()> restarts;
};
} // namespace

TEST (UnitRestart, AfterAFirmwareInstallThePortGoesAndComesBackWithTheNewVersion)
{
    tk7test::TempFolder temp;
    const auto link = temp.dir.getChildFile ("TK7-Restart").getFullPathName();
    const auto log = temp.dir.getChildFile ("requests.log");

    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::LoopbackUnit> loopback;
    juce::ChildProcess program;
    const std::function<FarEnd()> starts[] = {
        [&] {
            loopback = std::make_unique<tk7sim::LoopbackUnit> (unit, "TK7 Restarting Loopback");
            return FarEnd { loopback->GetPortName(),
                            [&] { return unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.restarts; }); } };
        },
        [&] {
            const bool started = program.start (juce::StringArray { SimProgram().getFullPathName(), "--link", link, "--log",
                                                                    log.getFullPathName() },
                                                juce::ChildProcess::wantStdOut);
            // It prints its port once the terminal is ready.
            char first = 0;
            if (! started || program.readProcessOutput (&first, 1) != 1)
                return FarEnd {};
            return FarEnd { link, [&] {
                               juce::StringArray lines;
                               log.readLines (lines);
                               int n = 0;
                               for (const auto& line : lines)
                                   n += line.contains (" W restart ") ? 1 : 0;
                               return n;
                           } };
        },
    };
    ::setenv ("TK7_EXTRA_SERIAL_PORTS", link.toRawUTF8(), 1);
    const auto firmware = tk7sim::ReleaseFirmwareFile();
    for (const auto& start : starts)
    {
        const auto far = start();
        SCOPED_TRACE (far.port);
        ASSERT_TRUE (far.port.isNotEmpty()) << "the far end did not start";
        MidiProcessing transport;
        transport.RefreshDeviceLists (true, false);
        ASSERT_TRUE (transport.ConnectByNames (far.port, far.port, false));
        ASSERT_EQ (ReportedVersion (transport), 1200);

        auto& sender = transport.GetMultiMsgSender();
        auto stream = sender.TryLoadAndStart (firmware.data(), firmware.size(), kModel, 1);
        ASSERT_NE (stream, nullptr);
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return stream->HasEnded(); }, 60000));
        ASSERT_EQ (stream->GetState(), MULTIMSG_FINISHED);
        EXPECT_EQ (far.restarts(), 0);

        // The port goes, then comes back under its name and is opened again.
        ASSERT_TRUE (tk7sim::Eventually ([&] { return ! transport.IsConnected(); }, 30000)) << "the port never went";
        ASSERT_TRUE (tk7sim::Eventually ([&] { return transport.IsConnected(); }, 30000)) << "the port never came back";
        EXPECT_EQ (ReportedVersion (transport), tk7sim::kReleaseMajor * 100 + tk7sim::kReleaseMinor);
        EXPECT_TRUE (tk7sim::Eventually ([&] { return far.restarts() == 1; }, 5000)) << far.restarts() << " restarts";
    }
    ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    program.kill();
    program.waitForProcessToFinish (2000);
}
