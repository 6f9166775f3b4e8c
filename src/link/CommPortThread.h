#pragma once
// The one thread that owns a serial device: it cuts the incoming byte stream
// into messages for the device ports and writes the transport's queued output.
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace serial
{
class Serial;
}
class DevicePorts;

class CommPortThread : public juce::Thread, private juce::Thread::Listener
{
public:
    static constexpr int bufferSize = 4096;

    /** Does not start the thread; the owner starts it. */
    CommPortThread (DevicePorts* owner, const juce::String& devicePath, int baudRate);
    ~CommPortThread() override;

    void run() override;

    /** Appends one whole message to the output queue (transport thread). */
    void QueueOutput (const juce::MidiMessage& message);

    const juce::String& GetDevicePath() const noexcept { return devicePath; }

    /** True while the serial device is held open by the thread. */
    bool HasOpenPort() const noexcept { return portOpen.load(); }

    /** Feeds bytes through the message assembly as if they had been read
        from the device. */
    void AssembleBytes (const uint8_t* bytes, int count);

private:
    void WriteQueuedOutput();
    /** Sleeps until bytes are readable, output is queued or the thread is
        asked to exit; true when the device reported a hang-up or an error. */
    bool WaitForWork();
    void Wake() noexcept;
    void exitSignalSent() override { Wake(); }

    DevicePorts* owner;
    juce::String devicePath;
    int baudRate;
    int timeoutMs = 100;
    std::unique_ptr<serial::Serial> port;
    std::atomic<bool> portOpen { false };

    std::array<uint8_t, bufferSize> readBuffer {};
    std::array<uint8_t, bufferSize> messageBuffer {};
    int messageLength = 0;
    int assemblyState = -1; // -1 outside a message, 0 inside, 1 complete

    juce::CriticalSection outputLock;
    juce::MidiBuffer outputQueue;

    /** Written by whoever queues output or asks the thread to exit; the
        thread sleeps on it together with the device. -1 when the system had
        none to give, and the thread then looks every millisecond. */
    int wakeFd = -1;

    JUCE_DECLARE_NON_COPYABLE (CommPortThread)
};
