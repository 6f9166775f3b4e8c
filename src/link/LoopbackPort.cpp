/*
 * Carries bytes between a host handler and a device handler by calling the receiver directly on
 * the sender's thread, with no queue. Each direction runs its handler under its own lock. A
 * process-wide list with a separate lock shares ownership of the ports and finds them by name.
 */
#include "link/LoopbackPort.h"

namespace
{
struct Registry
{
    juce::CriticalSection lock;
    std::vector<std::shared_ptr<LoopbackPort>> ports;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

LoopbackPort::LoopbackPort (const juce::String& n) : name (n) {}

void LoopbackPort::SetDeviceHandler (Handler handler)
{
    const juce::ScopedLock sl (deviceLock);
    device = std::move (handler);
}

void LoopbackPort::DeliverToHost (const uint8_t* bytes, int size)
{
    const juce::ScopedLock sl (hostLock);
    if (host && ! hungUp && bytes != nullptr && size > 0)
        host (bytes, size);
}

void LoopbackPort::AttachHost (Handler handler)
{
    const juce::ScopedLock sl (hostLock);
    host = std::move (handler);
}

void LoopbackPort::DetachHost()
{
    // Waits out a delivery running on another thread, so the old handler is no longer being called
    // from there afterwards.
    const juce::ScopedLock sl (hostLock);
    host = nullptr;
}

bool LoopbackPort::HasHost() const
{
    const juce::ScopedLock sl (hostLock);
    return host != nullptr;
}

void LoopbackPort::SendToDevice (const uint8_t* bytes, int size)
{
    const juce::ScopedLock sl (deviceLock);
    if (device && ! hungUp && bytes != nullptr && size > 0)
        device (bytes, size);
}

void LoopbackPort::Register (const std::shared_ptr<LoopbackPort>& port)
{
    if (port == nullptr)
        return;
    auto& r = GetRegistry();
    const juce::ScopedLock sl (r.lock);
    for (auto& p : r.ports)
        if (p->GetName() == port->GetName())
        {
            // Replaced in its slot, so names stay unique and the list keeps its order.
            p = port;
            return;
        }
    r.ports.push_back (port);
}

void LoopbackPort::Unregister (const juce::String& name)
{
    auto& r = GetRegistry();
    const juce::ScopedLock sl (r.lock);
    std::erase_if (r.ports, [&] (auto& p) { return p->GetName() == name; });
}

std::vector<std::shared_ptr<LoopbackPort>> LoopbackPort::GetRegistered()
{
    auto& r = GetRegistry();
    const juce::ScopedLock sl (r.lock);
    // Returns a copy: callers walk it without the lock, and its ports stay alive even if
    // unregistered meanwhile.
    return r.ports;
}

std::shared_ptr<LoopbackPort> LoopbackPort::Find (const juce::String& name)
{
    auto& r = GetRegistry();
    const juce::ScopedLock sl (r.lock);
    for (auto& p : r.ports)
        if (p->GetName() == name)
            return p;
    return nullptr;
}
