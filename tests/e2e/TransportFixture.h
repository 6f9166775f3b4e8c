/*
 * Connects a real transport to a simulated unit over a pseudo-terminal, anew for each test. SetUp
 * publishes the link path, opens the unit's end there and connects the transport to it by name.
 * Exchange then sends one message and waits for its end, and ReplyBytes copies a reply out for
 * byte checks.
 */
#pragma once
// The real transport connected to the simulated unit through the serial path
// (a pseudo-terminal listed through TK7_EXTRA_SERIAL_PORTS).
#include "link/MidiProcessing.h"
#include "link/SysExFraming.h"
#include "sim/PtyUnit.h"
#include "sim/Waiting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tk7test
{
using tk7sim::Eventually;
using tk7sim::WaitForEnd;

inline std::unique_ptr<DeviceMessage> MakeRequest (int function, std::vector<uint8_t> payload = {},
                                                   int model = 0x11, int timeoutMs = 3000, int expected = 1)
{
    auto m = std::make_unique<DeviceMessage> (timeoutMs);
    BuildSysEx (m->m_request, function, payload.empty() ? nullptr : payload.data(), (int) payload.size(), model);
    m->SetExpectedReplies (expected);
    return m;
}

inline std::vector<uint8_t> ReplyBytes (const DeviceMessage& m, unsigned index)
{
    juce::MidiMessage r;
    // An index without a reply gives an empty vector, so callers check the size before they read
    // bytes.
    if (! m.GetReply (r, index))
        return {};
    return { r.getRawData(), r.getRawData() + r.getRawDataSize() };
}

class PtyTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        ASSERT_TRUE (endpoint->IsOpen());
        transport = std::make_unique<MidiProcessing>();
        // Refreshed only after the variable is set and the endpoint is open, since the port is
        // listed through them.
        transport->RefreshDeviceLists (true, false);
        ASSERT_TRUE (transport->ConnectByNames (linkPath, linkPath, false));
        ASSERT_TRUE (transport->IsConnected());
    }

    void TearDown() override
    {
        // The transport goes first, while the port it holds still exists.
        transport.reset();
        endpoint.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    /** Sends and waits. */
    int Exchange (DeviceMessage& m)
    {
        transport->SendMessage (&m);
        return WaitForEnd (m);
    }

    // The order of these members matters: linkPath is built from temp, and endpoint keeps working
    // on unit, so each must be declared after what it uses.
    TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("tk7-unit").getFullPathName();
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    std::unique_ptr<MidiProcessing> transport;
};
} // namespace tk7test
