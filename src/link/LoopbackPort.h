#pragma once
// An in-process port: a wire between the transport and a device that lives in
// the same process (the simulated unit of the tests and demos). Registered
// loopback ports are listed after the MIDI and serial ports and open like
// them; nothing registers one in normal use.
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class LoopbackPort
{
public:
    /** Receives every whole message that crosses the wire in one direction. */
    using Handler = std::function<void (const uint8_t* bytes, int size)>;

    explicit LoopbackPort (const juce::String& name);

    const juce::String& GetName() const noexcept { return name; }

    // Device side
    void SetDeviceHandler (Handler handler);
    /** Hands a message of the device to the host attached now (none: lost). */
    void DeliverToHost (const uint8_t* bytes, int size);

    // Host side (the device ports)
    void AttachHost (Handler handler);
    void DetachHost();
    bool HasHost() const;
    /** Hands a message of the host to the device (none: lost). */
    void SendToDevice (const uint8_t* bytes, int size);
    /** Held while the device takes a message: a sender that must not wait
        (it may be inside this port's delivery to the host) tries it first. */
    juce::CriticalSection& GetDeviceLock() noexcept { return deviceLock; }

    /** The device went (a unit that restarts): nothing crosses the wire any
        more, and the host's port is dead, as a serial device's after a hang-up. */
    void HangUp() noexcept { hungUp = true; }
    bool IsHungUp() const noexcept { return hungUp; }

    // Process-wide registry, by name
    static void Register (const std::shared_ptr<LoopbackPort>& port);
    static void Unregister (const juce::String& name);
    static std::vector<std::shared_ptr<LoopbackPort>> GetRegistered();
    static std::shared_ptr<LoopbackPort> Find (const juce::String& name);

private:
    const juce::String name;
    // One lock per direction, so a device answering from inside its handler
    // and a host detaching never wait on each other.
    juce::CriticalSection deviceLock, hostLock;
    Handler device, host;
    std::atomic<bool> hungUp { false };
};
