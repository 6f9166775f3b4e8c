#pragma once
// The bare replay a job's benchmark compares it with: the messages the unit
// received during the job, sent again through the same transport one at a
// time, each waited for.
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "sim/SimWire.h"
#include "sim/Waiting.h"

#include <chrono>
#include <vector>

namespace tk7bench
{
/** Sends every message again through the transport, each waiting for its end; the seconds it took. */
inline double Replay (MidiProcessing& transport, const std::vector<tk7sim::Bytes>& messages)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto& m : messages)
    {
        DeviceMessage message (10000);
        message.m_request = juce::MidiMessage (m.data(), (int) m.size());
        transport.SendMessage (&message);
        tk7sim::WaitForEnd (message);
    }
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace tk7bench
