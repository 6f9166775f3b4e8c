// The reply pump: once per tick the oldest request the device manager sent is
// taken from the outstanding queue when it has ended, and its reply goes to
// the handler of its function.
#include "device/OstraDeviceManager.h"

#include "skin/DialogService.h"
#include "link/DeviceMessage.h"
#include "model/EffectManager.h"

namespace
{
/** Byte 5 of the request message; 0 for a message that is not ours to read. */
int RequestFunctionId (const DeviceMessage& request)
{
    const auto& m = request.m_request;
    return m.getRawDataSize() >= 6 && m.getRawData()[0] == kSysExStart ? m.getRawData()[5] : 0;
}

/** The effect ids every unit of the model offers, whatever its effects pool says. */
constexpr uint8_t kDefaultPoolRanges[][2] = {
    { 0, 38 },    // no block, global, controllers, the 32 modifiers, tuner, IR capture, inputs
    { 42, 43 },   // outputs 1 and 2
    { 46, 47 },   { 50, 51 },   { 54, 55 },   { 58, 58 },   { 62, 62 },   { 66, 66 },   { 70, 71 },
    { 74, 74 },   { 78, 79 },   { 82, 83 },   { 86, 87 },   { 90, 91 },   { 94, 95 },   { 98, 99 },
    { 102, 103 }, { 106, 107 }, { 110, 110 }, { 114, 119 }, { 122, 123 }, { 126, 130 }, { 138, 138 },
    { 146, 147 }, { 150, 150 }, { 154, 154 }, { 158, 158 }, { 162, 163 }, { 166, 166 }, { 178, 178 },
    { 182, 183 }, { 186, 187 }, { 190, 192 },
};
} // namespace

juce::String OstraDeviceManager::FormatRequestTimeout (int functionId, int received, int expected)
{
    return juce::String::formatted ("DeviceManager: Message timed out for opCode: 0x%X. Recvd %d, expected %d.",
                                    (unsigned) functionId, received, expected);
}

void OstraDeviceManager::ProcessReplies()
{
    if (outstandingRequests.empty())
        return;

    auto* request = outstandingRequests.front();
    if (request == nullptr)
    {
        outstandingRequests.pop_front(); // an empty entry would hold back every request behind it
        return;
    }

    const int state = request->GetState();
    if (state == MESSAGE_PENDING)
        return;

    const int functionId = RequestFunctionId (*request);
    const int expected = request->GetExpectedReplies();
    const int received = request->GetReplyCount();
    const int flags = request->m_ownerFlags;

    if (state == MESSAGE_COMPLETE)
    {
        switch (functionId)
        {
            case 0x00: HandleDiscoveryReply (request); break;
            case 0x01: HandleParamReply (request); break;
            case 0x03: HandlePresetDumpReply (request); break;
            case 0x08: HandleIdentityReply (request); break;
            case 0x19: HandleCabDumpReply (request); break;
            case 0x47: HandleSysInfoReply (request); break;
            default: break;
        }
    }
    else if (state == MESSAGE_TIMED_OUT && (flags & REQUEST_ALERT_ON_TIMEOUT) != 0)
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon,
                                             FormatRequestTimeout (functionId, received, expected), {});
    }

    outstandingRequests.pop_front();
    request->m_ownerFlags |= REQUEST_HANDLED;
    if ((flags & REQUEST_KEEP) == 0)
        delete request;
}

bool OstraDeviceManager::HandleSysInfoReply (DeviceMessage* request)
{
    juce::MidiMessage reply;
    if (request == nullptr || ! request->GetReply (reply, 0))
        return false;

    uint8_t acknowledge[2] {};
    SYSTEM_INFO read {};
    const bool ok = ParseAcknowledgeEx (reply, read, acknowledge);
    // Until a good reply arrives the firmware gates answer no.
    const juce::ScopedLock sl (deviceStateLock);
    sysInfoValid = ok;
    sysInfo = ok ? read : SYSTEM_INFO {};
    return ok;
}

bool OstraDeviceManager::HandleParamReply (DeviceMessage* request)
{
    juce::MidiMessage reply;
    if (request == nullptr || ! request->GetReply (reply, 0))
        return false;

    const auto* d = reply.getRawData();
    if (reply.getRawDataSize() < 9 || d[0] != kSysExStart || d[5] != kGenericFunctionId)
        return false;

    const uint32_t subFunction = (uint32_t) (d[6] & 0x7F) | (uint32_t) (d[7] & 0x7F) << 7;
    switch (subFunction)
    {
        case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 82:
        {
            juce::uint32 effectId = 0, paramId = 0;
            float value = 0.0f;
            juce::String text;
            if (ParseGenericFloatReply (codec, reply, effectId, paramId, value, text) == 0)
            {
                PARAM_VALUE record;
                record.effectId = (uint16_t) effectId;
                record.paramId = (uint16_t) paramId;
                record.displayText = text;
                record.value = value;
                StoreParamValue (record);
            }
            break;
        }
        case GENERIC_GET_VALUE_WITH_TEXT: HandleParamValueReply (reply); break;
        case GENERIC_GET_VALUE_INDEX: HandleParamIndexReply (reply); break;
        case GENERIC_EFFECT_AVAIL: HandleEffectAvailReply (reply); break;
        case GENERIC_EFFECT_INSERT:
            ParseGenericReply (reply, genericRecord->reply);
            if (insertErrorStatus == 0)
                insertErrorStatus = (int32_t) genericRecord->reply.status;
            break;
        case GENERIC_PRESET_CHANGE:
            lastStatusIntake = 0; // take over the next polled status at the next tick
            break;
        default:
            break;
    }
    return true;
}

void OstraDeviceManager::MarkAllEffectsAvailable()
{
    for (const auto& range : kDefaultPoolRanges)
        for (int id = range[0]; id <= range[1]; ++id)
            effectsAvailable[(size_t) id] = 1;

    if (HasExtraEffectIds())
        effectsAvailable[202] = effectsAvailable[203] = 1;
}
