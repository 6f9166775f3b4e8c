#pragma once
// Replies as the unit sends them (built with the simulated unit's own wire
// code) and requests that have ended with them, for handing to the parsers
// and the reply pump directly.
#include "link/DeviceMessage.h"
#include "sim/SimWire.h"

#include <vector>

inline juce::MidiMessage ToMidi (const tk7sim::Bytes& b)
{
    return juce::MidiMessage (b.data(), (int) b.size());
}

/** A request sent with `flags` that ended in `state` with these replies, out
    of `expected` (by default as many as there are). The caller owns it. */
inline DeviceMessage* EndedRequest (const tk7sim::Bytes& request, const std::vector<tk7sim::Bytes>& replies,
                                    int flags = 0, int state = MESSAGE_COMPLETE, int expected = -2)
{
    auto* m = new DeviceMessage();
    m->m_request = ToMidi (request);
    m->m_ownerFlags = flags;
    m->SetExpectedReplies (expected == -2 ? (int) replies.size() : expected);
    for (const auto& r : replies)
        m->AddReply (ToMidi (r));
    m->SetState (state);
    return m;
}

/** A generic reply of model 0x11; `status` travels in the extra field. */
inline tk7sim::Bytes GenericReply (uint32_t sub, uint32_t effect, uint32_t param, uint32_t value,
                                   const tk7sim::Bytes& data = {}, uint32_t status = 0)
{
    tk7sim::Generic g;
    g.subFunction = sub;
    g.effect = effect;
    g.parameter = param;
    g.value = value;
    g.extra = status;
    g.data = data;
    return g.Encode (0x11);
}
