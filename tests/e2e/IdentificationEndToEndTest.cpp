// The unit identified end to end: the device manager, run by the main
// window's 33 ms tick, reaches the simulated unit through the serial path (a
// pseudo-terminal) and runs "Query device version".
#include "device/DeviceEvents.h"
#include "device/ExecutorBench.h"
#include "sim/PtyUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using tk7sim::Bytes;

namespace
{
Bytes ValueRead (uint32_t effect, uint32_t parameter)
{
    tk7sim::Generic g;
    g.subFunction = 26;
    g.effect = effect;
    g.parameter = parameter;
    return g.Encode (0x11);
}
} // namespace

TEST (IdentificationEndToEnd, QueryDeviceVersionOverTheSerialPath)
{
    tk7test::TempFolder temp;
    const auto linkPath = temp.dir.getChildFile ("tk7-unit").getFullPathName();
    ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);

    tk7sim::SimulatedUnit unit;
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.firmwareMajor = 10;
        s.firmwareMinor = 1;
        s.name = "Pty Unit";
        s.parameters[{ 1, 14877 }] = 1.0f;
    });
    tk7sim::PtyUnit endpoint (unit, linkPath);
    ASSERT_TRUE (endpoint.IsOpen());
    MidiProcessing transport;
    transport.RefreshDeviceLists (true, false);
    ASSERT_TRUE (transport.ConnectByNames (linkPath, linkPath, false));

    {
        DeviceBench bench (transport);
        auto& op = bench.dm->opQueryDeviceVersion;
        bench.harness->Tick(); // the connection is seen and the identification queued
        ASSERT_TRUE (op.active);
        ASSERT_TRUE (bench.harness->RunToEnd (op, 20000, 33));

        EXPECT_EQ (op.result, OPERATION_DONE);
        EXPECT_EQ (unit.ReceivedMessages(), (std::vector<Bytes> {
                                                 tk7sim::Frame (0x7F, 0x00, {}), // which unit is there?
                                                 tk7sim::Frame (0x11, 0x08, {}), // its identity
                                                 tk7sim::Frame (0x11, 0x47, {}), // its system information
                                                 ValueRead (1, 1334),            // its name (1.07 on)
                                                 ValueRead (1, 14877),           // editor refresh (10.01 on)
                                             }));
        EXPECT_EQ (bench.events->codes, (std::vector<int32_t> { DeviceEvent::queryDeviceVersionStarted, DeviceEvent::queryDeviceVersionDone }));
        EXPECT_EQ (bench.events->flags, (std::vector<int> { 0x101, 0x100 }));
        EXPECT_TRUE (bench.dm->IsDeviceReady());
        EXPECT_EQ (bench.dm->GetFirmwareMajor(), 10u);
        EXPECT_EQ (bench.dm->GetFirmwareMinor(), 1u);
        EXPECT_EQ (bench.dm->deviceName, "Pty Unit");
        EXPECT_TRUE (bench.dm->editorRefresh);
        EXPECT_TRUE (bench.dialogs.alerts.empty());
        EXPECT_TRUE (bench.dm->operationQueue.isEmpty());
    }
    ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
}
