/*
 * Connects a simulated unit to a named loopback port and acts out its restarts. Bytes from the
 * host reach Take through the port's handler, and answers leave through WriteMessage. A restart
 * runs on its own thread, which drops the port and later registers a new one. wireLock guards the
 * current port, restartLock the restart flags and the thread's start.
 */
#include "sim/LoopbackUnit.h"

namespace tk7sim
{
LoopbackUnit::LoopbackUnit (SimulatedUnit& u, const juce::String& portName) : UnitEndpoint (u), name (portName)
{
    wire = MakeWire();
    LoopbackPort::Register (wire);
}

LoopbackUnit::~LoopbackUnit()
{
    StopScheduler();
    {
        std::lock_guard<std::mutex> g (restartLock);
        stopping = true;
    }
    restartWake.notify_all();
    if (restarter.joinable())
        restarter.join();
    // The restart thread is joined first because it may still replace the wire. The handler
    // captures this, so it must be gone before the object is.
    Wire()->SetDeviceHandler (nullptr);
    LoopbackPort::Unregister (name);
}

std::shared_ptr<LoopbackPort> LoopbackUnit::MakeWire()
{
    auto made = std::make_shared<LoopbackPort> (name);
    made->SetDeviceHandler ([this] (const uint8_t* bytes, int size) { Take (bytes, size); });
    return made;
}

std::shared_ptr<LoopbackPort> LoopbackUnit::Wire()
{
    // The caller gets its own shared pointer, so the port outlives a swap and is used without
    // holding the lock.
    std::lock_guard<std::mutex> g (wireLock);
    return wire;
}

void LoopbackUnit::Unplug()
{
    LoopbackPort::Unregister (name);
}

void LoopbackUnit::PullCable()
{
    Wire()->HangUp();
    LoopbackPort::Unregister (name);
}

void LoopbackUnit::WriteMessage (const Bytes& message)
{
    Wire()->DeliverToHost (message.data(), (int) message.size());
}

void LoopbackUnit::Take (const uint8_t* bytes, int size)
{
    {
        std::lock_guard<std::mutex> g (restartLock);
        if (restarting)
            return; // programming, then away: nothing is answered
    }
    HandleIncoming (bytes, (size_t) size);
    int afterMs = 0, downMs = 0;
    if (! GetUnit().TakeRestartRequest (afterMs, downMs))
        return;
    // The lock was free during HandleIncoming, so both flags are checked again before a thread is
    // started.
    std::lock_guard<std::mutex> g (restartLock);
    if (stopping || restarting)
        return;
    // The last restart's thread has ended (restarting is clear): joined at once.
    if (restarter.joinable())
        restarter.join();
    restarting = true;
    restarter = std::thread ([this, afterMs, downMs] { Restart (afterMs, downMs); });
}

void LoopbackUnit::Restart (int afterMs, int downMs)
{
    // The answer goes out before the unit goes down.
    WaitUntilRepliesOut (2000);
    const auto stopped = [this] { return stopping; };
    bool back = false;
    {
        std::unique_lock<std::mutex> g (restartLock);
        // wait_for returns the predicate's value: a full wait gives false and so back is true,
        // while a destructor's wake-up leaves it false and no new port is made.
        back = ! restartWake.wait_for (g, std::chrono::milliseconds (afterMs), stopped);
    }
    const auto old = Wire();
    old->HangUp();
    old->SetDeviceHandler (nullptr);
    LoopbackPort::Unregister (name);
    if (back)
    {
        std::unique_lock<std::mutex> g (restartLock);
        back = ! restartWake.wait_for (g, std::chrono::milliseconds (downMs), stopped);
    }
    if (back)
    {
        auto fresh = MakeWire();
        {
            std::lock_guard<std::mutex> w (wireLock);
            // The new wire is in place before it is registered, so answers to its first message go
            // out on it.
            wire = fresh;
        }
        LoopbackPort::Register (fresh);
        GetUnit().WithState ([] (UnitState& s) { return ++s.updates.restarts; });
    }
    std::lock_guard<std::mutex> g (restartLock);
    // Until this is cleared Take discards whatever arrives, including during the wait before the
    // port drops.
    restarting = false;
}
} // namespace tk7sim
