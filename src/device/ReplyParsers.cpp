// The unit's answers to the executor's requests turned into device-manager
// state, and the preparation of preset data before it is sent.
#include "device/OstraDeviceManager.h"

#include "link/CabTransfer.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "link/PresetDump.h"
#include "model/EffectManager.h"
#include "model/PresetTranslator.h"

#include <cstring>

namespace
{
/** Models whose presets the translator turns into presets of `target`. */
bool IsSiblingModel (uint8_t target, uint8_t source)
{
    struct Pair
    {
        uint8_t target;
        uint8_t sources[2];
    };
    static constexpr Pair pairs[] = {
        { 5, { 10, 10 } },  { 6, { 3, 7 } },    { 7, { 3, 6 } },    { 10, { 5, 5 } },
        { 16, { 17, 18 } }, { 17, { 16, 18 } }, { 18, { 16, 17 } },
    };
    for (const auto& p : pairs)
        if (p.target == target)
            return p.sources[0] == source || p.sources[1] == source;
    return false;
}

bool IsShuntId (uint16_t effectId) noexcept
{
    return (effectId & 0xFFC0) == 0x400;
}

/** Sends a request the executor keeps and deletes itself. */
DeviceMessage* SendKept (MidiProcessing& transport, std::deque<DeviceMessage*>& outstanding, DeviceMessage* request)
{
    request->m_ownerFlags = REQUEST_KEEP;
    outstanding.push_back (request);
    transport.SendMessage (request);
    return request;
}
} // namespace

//==============================================================================
int32_t OstraDeviceManager::GetReplyChannel (uint16_t effectId)
{
    {
        const juce::ScopedLock sl (statusLock);
        if (! statusValid)
            return 0;
    }
    if (IsShuntId (effectId) || effectId == 1)
        return 0;

    const juce::ScopedLock bl (blockLock);
    switch (effectId)
    {
        case 2: return fixedBlocks[0].channel;
        case 199: return fixedBlocks[1].channel;
        case 201: return fixedBlocks[2].channel;
        default: break;
    }
    for (const auto& block : blocks)
        if (block.effectId == effectId)
            return block.channel;
    return 0;
}

void OstraDeviceManager::HandleDiscoveryReply (DeviceMessage* request)
{
    juce::MidiMessage reply;
    if (request == nullptr || ! request->GetReply (reply, 0))
        return;

    const auto* d = reply.getRawData();
    if (reply.getRawDataSize() >= 8 && d[0] == kSysExStart && d[5] == kAcknowledgeFunctionId && d[7] == 0)
    {
        discoveredModelId = d[4];
        modelKnown = true;
    }
}

void OstraDeviceManager::HandleIdentityReply (DeviceMessage* request)
{
    juce::MidiMessage reply;
    if (request == nullptr || ! request->GetReply (reply, 0))
        return;

    // Parsed into a copy: the reader writes some fields even of a reply it refuses.
    auto info = deviceInfo;
    if (ParseDeviceInfo (reply, info))
    {
        const juce::ScopedLock sl (deviceStateLock);
        deviceInfo = info;
        identified = true;
    }
}

void OstraDeviceManager::HandlePresetDumpReply (DeviceMessage* request)
{
    PRESET_DUMP dump;
    lastPresetDump.reset();
    if (request != nullptr && ParsePresetDumpReplies (request, dump))
        request->GetAllReplies (lastPresetDump);
}

void OstraDeviceManager::HandleCabDumpReply (DeviceMessage* request)
{
    CAB_DUMP cab;
    lastCabDump.reset();
    if (request != nullptr && ParseCabDumpReplies (request, cab))
        request->GetAllReplies (lastCabDump);
}

bool OstraDeviceManager::ReadGenericValue (const juce::MidiMessage& reply, PARAM_VALUE& record)
{
    auto& r = genericRecord->reply;
    ParseGenericReply (reply, r);
    if (r.status != 0)
        return false;
    record.effectId = (uint16_t) r.effectId;
    record.paramId = (uint16_t) r.paramId;
    return true;
}

void OstraDeviceManager::StoreParamValue (const PARAM_VALUE& record)
{
    if (effectManager != nullptr)
        effectManager->SetParamValue (GetReplyChannel (record.effectId), record);
}

void OstraDeviceManager::HandleParamValueReply (const juce::MidiMessage& reply)
{
    PARAM_VALUE record;
    if (! ReadGenericValue (reply, record))
        return;

    const auto& r = genericRecord->reply;
    record.SetText (reinterpret_cast<const char*> (r.data), (size_t) juce::jlimit (0, 32, (int) r.dataLength));
    record.displayText = Latin1ToString (record.text, (int) sizeof (record.text));
    record.value = GenericValueToFloat (r.value);
    StoreParamValue (record);

    if (r.effectId == 1 && r.paramId == 14877)
    {
        const juce::ScopedLock sl (editorRefreshLock);
        editorRefresh = r.value != 0;
    }
    else if (r.effectId == 1 && r.paramId == 1334)
    {
        deviceName = record.displayText;
    }
}

void OstraDeviceManager::HandleParamIndexReply (const juce::MidiMessage& reply)
{
    PARAM_VALUE record;
    if (! ReadGenericValue (reply, record))
        return;
    record.valueIndex = (int32_t) genericRecord->reply.value;
    StoreParamValue (record);
}

void OstraDeviceManager::HandleEffectAvailReply (const juce::MidiMessage& reply)
{
    auto& r = genericRecord->reply;
    ParseGenericReply (reply, r);
    if (r.status != 0)
    {
        insertAvailabilityStatus = (int32_t) r.status;
        insertAvailable = false;
        return;
    }
    insertAvailable = (int32_t) r.value >= 0;
    insertAvailabilityStatus = insertAvailable ? 0 : 2;
}

//==============================================================================
namespace
{
constexpr uint16_t kEditBufferBank = 127;
}

DeviceMessage* OstraDeviceManager::RequestPresetDump (uint16_t bank, uint16_t slot)
{
    // Whatever was read before must not be taken for the answer to this one.
    lastPresetDump.reset();
    if (transport == nullptr)
        return nullptr;

    auto* request = new DeviceMessage (3000);
    // The edit buffer, which a destination names as bank 127 slot 127, is
    // asked for as the dump request gives the current preset: 127, 0.
    const PRESET_LOCATION location = bank == kEditBufferBank ? PRESET_LOCATION::currentPreset()
                                                             : PRESET_LOCATION { bank, slot, 0 };
    BuildPresetDumpRequest (request, &location);
    return SendKept (*transport, outstandingRequests, request);
}

DeviceMessage* OstraDeviceManager::RequestCabDump (int32_t cabId)
{
    lastCabDump.reset();
    if (transport == nullptr)
        return nullptr;

    auto* request = new DeviceMessage (3000);
    BuildCabDumpRequest (request, cabId);
    return SendKept (*transport, outstandingRequests, request);
}

//==============================================================================
bool OstraDeviceManager::AcceptForeignPreset (juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (presetLock);

    const auto* d = static_cast<const uint8_t*> (data.getData());
    if (data.getSize() < 6 || d[0] != kSysExStart || d[1] != kManufacturerId[0] || d[2] != kManufacturerId[1]
        || d[3] != kManufacturerId[2])
        return false;

    const uint8_t source = d[4];
    const uint8_t target = GetDeviceState().deviceInfo.modelId; // also asked by the bundle thread
    if (source == target)
        return true;
    if (! IsSiblingModel (target, source))
        return false;
    // Without a translator the sibling's data would reach the unit as they are.
    if (presetTranslator == nullptr)
        return false;

    if (! presetTranslator->LoadSysex (data, source) || ! presetTranslator->Convert (target))
        return false;
    juce::MemoryBlock converted;
    if (! presetTranslator->BuildSysex (converted))
        return false;
    data = converted;
    return true;
}

bool OstraDeviceManager::RetargetPresetDump (uint16_t bank, uint16_t slot, juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (presetLock);

    auto* d = static_cast<uint8_t*> (data.getData());
    const int size = (int) data.getSize();
    if (size <= 5 || d[0] != kSysExStart || d[5] != PresetHeaderFunction)
        return false;

    int end = -1;
    for (int i = 1; i < size; ++i)
    {
        if (d[i] == kSysExEnd)
        {
            end = i;
            break;
        }
    }
    if (end < 0)
        return false;

    const juce::MidiMessage first (d, end + 1);
    PRESET_HEADER header;
    if (! ParsePresetHeader (first, header))
        return false;

    header.bank = bank;
    header.slot = slot;
    juce::MidiMessage rebuilt;
    if (! BuildPresetContainer (&rebuilt, &header, d[4]))
        return false;

    std::memcpy (d, rebuilt.getRawData(), (size_t) juce::jmin (end + 1, rebuilt.getRawDataSize()));
    return true;
}

//==============================================================================
void NormalizeBlankName (uint8_t (&name)[32])
{
    if (Latin1ToString (name, 32).trim().isNotEmpty())
        return;
    std::memset (name, 0, sizeof (name));
    std::memcpy (name, "<EMPTY>", 8);
}

void NormalizeBlankName (char (&name)[32])
{
    NormalizeBlankName (reinterpret_cast<uint8_t (&)[32]> (name));
}
