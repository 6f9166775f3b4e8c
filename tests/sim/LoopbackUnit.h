#pragma once
// The simulated unit in process, behind a loopback port the transport lists
// and opens like any other.
#include "sim/UnitEndpoint.h"

#include "link/LoopbackPort.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tk7sim
{
class LoopbackUnit : public UnitEndpoint
{
public:
    /** Registers a loopback port of that name (listed at the next refresh of
        the port lists). */
    LoopbackUnit (SimulatedUnit& unit, const juce::String& portName);
    ~LoopbackUnit() override;

    const juce::String& GetPortName() const { return name; }

    /** The port leaves the registry (it is gone from the next port lists);
        a host still attached keeps its end of the wire. */
    void Unplug();
    /** The cable comes out: the host's port is dead, as a serial device's
        after a hang-up, and the port leaves the registry. */
    void PullCable();

protected:
    void WriteMessage (const Bytes& message) override;

private:
    std::shared_ptr<LoopbackPort> MakeWire();
    std::shared_ptr<LoopbackPort> Wire();
    void Take (const uint8_t* bytes, int size);
    /** The unit restarts, as after programming its firmware: once its answer
        is out it answers nothing for `afterMs`, then the wire hangs up (the
        host's port is dead) and a new wire is registered under the same name
        after `downMs`. */
    void Restart (int afterMs, int downMs);

    const juce::String name;
    std::mutex wireLock;
    std::shared_ptr<LoopbackPort> wire;

    std::mutex restartLock;
    std::condition_variable restartWake;
    bool stopping = false, restarting = false;
    std::thread restarter;
};
} // namespace tk7sim
