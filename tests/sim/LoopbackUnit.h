#pragma once
// The simulated unit in process, behind a loopback port the transport lists
// and opens like any other.
#include "sim/UnitEndpoint.h"

#include "link/LoopbackPort.h"

namespace tk7sim
{
class LoopbackUnit : public UnitEndpoint
{
public:
    /** Registers a loopback port of that name (listed at the next refresh of
        the port lists). */
    LoopbackUnit (SimulatedUnit& unit, const juce::String& portName);
    ~LoopbackUnit() override;

    const juce::String& GetPortName() const { return wire->GetName(); }

    /** The port leaves the registry (it is gone from the next port lists);
        a host still attached keeps its end of the wire. */
    void Unplug();

protected:
    void WriteMessage (const Bytes& message) override;

private:
    std::shared_ptr<LoopbackPort> wire;
};
} // namespace tk7sim
