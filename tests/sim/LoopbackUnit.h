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

protected:
    void WriteMessage (const Bytes& message) override;

private:
    std::shared_ptr<LoopbackPort> wire;
};
} // namespace tk7sim
