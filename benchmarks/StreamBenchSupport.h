/*
 * Cuts a stored SysEx stream into its messages and sends them over a transport in turn, on the
 * thread that calls Start. Load the stream first; Start returns only when the last message has
 * completed or one has failed.
 */
#pragma once
// What the benchmarks that write streams to the simulated unit share.
#include "device/DeviceManagerThread.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "sim/Waiting.h"

#include <atomic>

namespace tk7bench
{
/** Writes a stream message by message, each waiting for its acknowledgement. */
class AckingStreamSender : public StreamSenderControl
{
public:
    explicit AckingStreamSender (MidiProcessing& t) : transport (t) {}
    int GetState() override { return state.load(); }
    void LoadStream (const void* bytes, size_t size, juce::uint8) override { stream.replaceAll (bytes, size); }
    void Start (int) override
    {
        state = 1;
        const auto* d = static_cast<const juce::uint8*> (stream.getData());
        // Each 0xF7 closes a message that began at first: in F0 01 F7 F0 02 F7 the first is 3
        // bytes from 0, the second 3 bytes from 3.
        for (size_t first = 0, i = 0; i < stream.getSize(); ++i)
        {
            if (d[i] != 0xF7)
                continue;
            DeviceMessage message (1000);
            message.m_request = juce::MidiMessage (d + first, (int) (i + 1 - first));
            first = i + 1;
            transport.SendMessage (&message);
            if (tk7sim::WaitForEnd (message) != MESSAGE_COMPLETE)
            {
                state = 7;
                return;
            }
        }
        // Reached only when every message completed; an empty stream gets here at once.
        state = 4;
    }

private:
    MidiProcessing& transport;
    juce::MemoryBlock stream;
    std::atomic<int> state { 0 };
};
} // namespace tk7bench
