#include "sim/LoopbackUnit.h"

namespace tk7sim
{
LoopbackUnit::LoopbackUnit (SimulatedUnit& u, const juce::String& portName)
    : UnitEndpoint (u), wire (std::make_shared<LoopbackPort> (portName))
{
    wire->SetDeviceHandler ([this] (const uint8_t* bytes, int size) { HandleIncoming (bytes, (size_t) size); });
    LoopbackPort::Register (wire);
}

LoopbackUnit::~LoopbackUnit()
{
    StopScheduler();
    wire->SetDeviceHandler (nullptr);
    LoopbackPort::Unregister (wire->GetName());
}

void LoopbackUnit::Unplug()
{
    LoopbackPort::Unregister (wire->GetName());
}

void LoopbackUnit::WriteMessage (const Bytes& message)
{
    wire->DeliverToHost (message.data(), (int) message.size());
}
} // namespace tk7sim
