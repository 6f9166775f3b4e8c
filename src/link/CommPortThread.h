#pragma once
// The one thread that owns a serial device: it opens and closes it, sleeps
// until bytes arrive (in the read while the unit talks, in a wait set while
// it is silent) and cuts the byte stream into messages for the device
// ports. Output is written by the thread that sends it, at once, so no
// thread is woken to write.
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

    /** Writes one whole message to the device from the calling thread; kept
        until the device is open when it is not yet. A write that fails ends
        the thread as a failed read does. */
    void WriteOutput (const uint8_t* data, int size);

    const juce::String& GetDevicePath() const noexcept { return devicePath; }

    /** True while the serial device is held open by the thread. */
    bool HasOpenPort() const noexcept { return portOpen.load(); }

    /** True when the open device has hung up or failed, asked of its
        descriptor without waiting: known before this thread's own wait has
        woken to it (a busy machine may run that wait late). */
    bool HasHungUp() const noexcept;

    /** Feeds bytes through the message assembly as if they had been read
        from the device. */
    void AssembleBytes (const uint8_t* bytes, int count);

private:
    /** Under the output lock, with the device open. */
    void WriteLocked (const juce::uint8* data, int size);
    void WriteQueuedOutput();
    /** Sleeps until bytes are readable, a write failed or the thread is
        asked to exit; true when the device reported a hang-up or an error. */
    bool WaitForWork();
    void MakeWaitSet (int device);
    void DropWaitSet() noexcept;
    bool PollForWork (int device);
    void DrainWake() noexcept;
    void Wake() noexcept;
    void exitSignalSent() override { Wake(); }

    DevicePorts* owner;
    juce::String devicePath;
    int baudRate;
    int timeoutMs = 100;
    /** Tenths of a second without a byte after which a sleeping read gives
        way to the wait set: longer than the idle editor's pauses between its
        runs of requests, and the longest an exit waits while the unit talks. */
    static constexpr int silenceTenths = 2;
    /** Set and reset by the thread under the output lock; other threads
        write through it under that lock. */
    std::unique_ptr<serial::Serial> port;
    std::atomic<bool> portOpen { false };
    /** The open device's descriptor for HasHungUp, -1 before it opens and
        from just before it closes. */
    std::atomic<int> deviceDescriptor { -1 };
    std::atomic<bool> writeFailed { false };

    std::array<uint8_t, bufferSize> readBuffer {};
    std::array<uint8_t, bufferSize> messageBuffer {};
    int messageLength = 0;
    int assemblyState = -1; // -1 outside a message, 0 inside, 1 complete

    juce::CriticalSection outputLock;
    /** What was sent before the device was open. */
    juce::MidiBuffer outputQueue;

    /** Written by a failed write or whoever asks the thread to exit; the
        thread sleeps on it together with the device. -1 when the system had
        none to give, and the thread then looks every millisecond. */
    int wakeFd = -1;
    /** The thread's wait set of the device and the wake descriptor, made when
        it opens the device and dropped when it closes it: a wait then costs no
        registration of its own. -1 outside that time, and when the system had
        none to give (the thread then polls both descriptors). */
    int waitSetFd = -1;

    JUCE_DECLARE_NON_COPYABLE (CommPortThread)
};
