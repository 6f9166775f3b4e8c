// The unit's identity and system information read by a worker while the
// message thread identifies the unit and forgets it again, as a lost and
// found connection does. Run under ThreadSanitizer this shows any plain read;
// under any build it shows a torn state, a gate answering from half of one.
#include "device/DeviceManagerTestSupport.h"
#include "ReplyTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using tk7sim::Bytes;

/** An identity reply of model 0x11 with firmware major `major`. */
Bytes IdentityReply (uint8_t major)
{
    Bytes payload { major, 0x01, 0x00, 0x00 };
    const auto name = tk7sim::TextBlock ("Stage Left", 32);
    payload.insert (payload.end(), name.begin(), name.end());
    return tk7sim::Frame (0x11, 0x08, payload);
}
} // namespace

TEST (DeviceStateThreads, AWorkerSeesTheUnitWholeOrNotAtAllWhileItComesAndGoes)
{
    DeviceManagerFixture f (false);
    auto& dm = *f.dm;
    // The system information names 16 user cab slots.
    const Bytes sysInfo = tk7sim::Frame (0x11, 0x47, { 1, 0, 2, 0, 16, 0, 4, 0, 0, 8 });

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::thread worker ([&] {
        while (! done.load())
        {
            const auto s = dm.GetDeviceState();
            if (s.IsReady() && s.FirmwareMajor() != 12)
                ++torn;
            if (s.sysInfoValid && s.sysInfo.values[2] != 16)
                ++torn;
            // The gates a bundle thread asks take one copy each.
            const int slots = dm.GetUserCabSlotCount();
            if (slots != 0 && slots != 16)
                ++torn;
            (void) dm.SupportsFw12();
        }
    });

    for (int round = 0; round < 300; ++round)
    {
        std::unique_ptr<DeviceMessage> identity (
            EndedRequest (tk7sim::Frame (0x11, 0x08, {}), { IdentityReply (12) }));
        dm.HandleIdentityReply (identity.get());
        std::unique_ptr<DeviceMessage> system (EndedRequest (tk7sim::Frame (0x11, 0x47, {}), { sysInfo }));
        ASSERT_TRUE (dm.HandleSysInfoReply (system.get()));
        EXPECT_TRUE (dm.SupportsFw12());
        dm.ResetDeviceState();
        EXPECT_FALSE (dm.SupportsFw12());
    }
    done = true;
    worker.join();
    EXPECT_EQ (torn.load(), 0);
}
