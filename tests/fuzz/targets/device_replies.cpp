// The device manager's reply handlers, reached as the reply pump reaches
// them: the first byte chooses the request's function, the rest is cut into
// SysEx replies at every F7 (data bytes kept to seven bits, as the link's
// framing delivers them) and the ended request goes through ProcessReplies.
#include "../FuzzSupport.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "model/EffectManager.h"
#include "sim/SimWire.h"

namespace
{
constexpr uint8_t kModel = 0x11;
/** Every function the pump has a handler for; 0x01 goes on by sub-function. */
const uint8_t kFunctions[] = { 0x00, 0x01, 0x03, 0x08, 0x19, 0x47 };

juce::MidiMessage SysEx (const tk7sim::Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}
} // namespace

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const uint8_t function = kFunctions[data[0] % std::size (kFunctions)];

    auto* request = new DeviceMessage();
    request->m_request = SysEx (tk7sim::Frame (kModel, function, {}));
    int replies = 0;
    tk7sim::Bytes reply { 0xF0 };
    for (size_t i = 1; i <= size; ++i)
    {
        if (i == size || data[i] == 0xF7)
        {
            if (reply.size() > 1)
            {
                reply.push_back (0xF7);
                request->AddReply (SysEx (reply));
                ++replies;
            }
            reply.assign (1, 0xF0);
        }
        else
            reply.push_back (data[i] & 0x7F);
    }
    request->SetExpectedReplies (replies);
    request->SetState (MESSAGE_COMPLETE);

    static TK7EffectManager effects;
    static TK7GlobalConfiguration configuration;
    OstraDeviceContext context;
    context.effectManager = &effects;
    context.configuration = &configuration;
    TK7DeviceManager dm (context);
    dm.statusValid = true;
    dm.blocks[3].effectId = 82;
    dm.blocks[3].channel = 2;
    dm.outstandingRequests.push_back (request); // the pump deletes it
    dm.ProcessReplies();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    auto seed = [] (uint8_t functionIndex, const std::vector<tk7sim::Bytes>& replies) {
        juce::MemoryBlock b (&functionIndex, 1);
        for (const auto& r : replies)
            b.append (r.data() + 1, r.size() - 1); // without F0: every F7 ends a reply
        return b;
    };
    tk7sim::Generic value;
    value.subFunction = 9;
    value.effect = 82;
    value.parameter = 12;
    value.value = 0x3F400000;
    value.data = { '7', '5', ' ', '%', 0 };
    tk7sim::Generic name;
    name.subFunction = 26;
    name.effect = 1;
    name.parameter = 1334;
    name.data = { 'R', 'i', 'g', 0 };
    return {
        seed (0, { tk7sim::Frame (kModel, 0x64, { 0x00, 0x00 }) }),
        seed (1, { value.Encode (kModel) }),
        seed (1, { name.Encode (kModel) }),
        seed (3, { tk7sim::Frame (kModel, 0x08, { 5, 4, 0, 0 }) }),
        seed (5, { tk7sim::Frame (kModel, 0x47, { 1, 0, 2, 0, 16, 0, 4, 0, 0, 8 }) }),
    };
}
