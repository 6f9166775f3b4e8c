// The device manager's side of the NAM device interface, and the generic
// Download operation that sends a prepared SysEx stream to the unit. NAM
// transfer is off on the edited model: the list stays empty and every send
// is refused, but the interface is whole because the family's code calls it.
#include "device/OstraDeviceManager.h"

#include "device/DeviceManagerThread.h"
#include "device/IrNamConversion.h"
#include "link/GenericRequest.h"
#include "link/SysExMultiMsgTimer.h"
#include "model/EffectManager.h"
#include "skin/OrnUtilities.h"

namespace
{
/** The unit's temporary NAM location. */
constexpr int32_t kNamTemporaryBank = 127;
constexpr int32_t kNamTemporarySlot = 0;

constexpr uint16_t kNamListEffectId = 206;

/** The name of a NAM record: Latin-1 up to the first NUL within its 32 bytes, trimmed. */
juce::String NamNameOf (const ORN_NAM::NAM_METADATA& entry)
{
    return Latin1ToString (entry.texts[0], (int) sizeof (entry.texts[0])).trim();
}

/** A record whose name is blank is shown as "<EMPTY>". */
void NormaliseNamName (ORN_NAM::NAM_METADATA& entry)
{
    if (NamNameOf (entry).isNotEmpty())
        return;
    std::memset (entry.texts[0], 0, sizeof (entry.texts[0]));
    juce::String ("<EMPTY>").copyToUTF8 (entry.texts[0], sizeof (entry.texts[0]));
}
} // namespace

bool OstraDeviceManager::IsDeviceConnected()
{
    return IsConnected();
}

uint8_t OstraDeviceManager::GetModelId()
{
    return GetDeviceState().deviceInfo.modelId;
}

bool OstraDeviceManager::GetNamModel (int32_t index, ORN_NAM::NAM_METADATA& out)
{
    const juce::ScopedLock sl (namLock);
    if (index >= 0 && index < namModels.size())
    {
        out = namModels.getReference (index);
        return true;
    }
    if (index == namModels.size() && namModelPending)
    {
        out = pendingNamModel;
        return true;
    }
    return false;
}

void OstraDeviceManager::CopyNamModels (juce::Array<ORN_NAM::NAM_METADATA>& out)
{
    const juce::ScopedLock sl (namLock);
    if (&out != &namModels)
        out = namModels;
}

bool OstraDeviceManager::QueueSysexDownload (const juce::MemoryBlock& data)
{
    if (data.isEmpty() || opDownload.active)
        return false;

    PushOperation (&opDownload);
    opDownload.data = data;
    opDownload.progressComplete = false; // the progress follows the stream being sent
    return true;
}

bool OstraDeviceManager::QueueRefreshNamModels()
{
    if (opRefreshNamModels.active || ! identified)
        return false;
    PushOperation (&opRefreshNamModels);
    return true;
}

bool OstraDeviceManager::IsDownloadActive()
{
    return opDownload.active;
}

void OstraDeviceManager::SetNamOption (bool on)
{
    const auto model = deviceInfo.modelId;
    if (! identified || ! (model == 18 || (model == 16 && IsFirmwareAtLeast (1, 14))))
        return;

    auto& request = genericRecord->request;
    request.subFunction = GENERIC_SET_PARAM;
    request.effectId = 1;
    request.paramId = 114;
    request.value = FloatToGenericValue (on ? 1.0f : 0.0f);
    request.dataLength = 0;

    juce::MidiMessage message;
    codec.BuildGenericRequest (message);
    SendRequest (message, 0, 3000);
}

bool OstraDeviceManager::SendNamModel (const NAM_MODEL& model)
{
    if (! IsNamSupported())
        return false;

    juce::OwnedArray<juce::MemoryBlock> messages;
    IrNamConversion::Get().BuildNamSysex (model, kNamTemporaryBank, kNamTemporarySlot, GetModelId(), messages);
    juce::MemoryBlock stream;
    for (auto* message : messages)
        if (message != nullptr)
            stream.append (message->getData(), message->getSize());
    return QueueSysexDownload (stream);
}

bool OstraDeviceManager::SendNamFile (const juce::File& file, int32_t& status)
{
    if (! IsNamSupported())
        return false;

    juce::MemoryBlock stream;
    if (! IrNamConversion::Get().ConvertNamFileToSysex (file, kNamTemporaryBank, GetModelId(), stream, status))
        return false;
    return QueueSysexDownload (stream);
}

bool OstraDeviceManager::SendNamSysex (const juce::MemoryBlock& data)
{
    if (! IsNamSupported())
        return false;

    juce::MemoryBlock stream;
    if (! IrNamConversion::Get().RetargetNamSysex (data.getData(), data.getSize(), kNamTemporaryBank,
                                                   kNamTemporarySlot, GetModelId(), stream))
        return false;
    return QueueSysexDownload (stream);
}

bool OstraDeviceManager::ReplaceNamModel (int32_t index, const ORN_NAM::NAM_METADATA& entry)
{
    auto normalised = entry;
    NormaliseNamName (normalised);

    const juce::ScopedLock sl (namLock);
    if (index < 0 || index >= namModels.size())
        return false;
    namModels.set (index, normalised);
    return true;
}

bool OstraDeviceManager::SetPendingNamModel (const ORN_NAM::NAM_METADATA& entry)
{
    int count;
    {
        const juce::ScopedLock sl (namLock);
        if (! namModelPending)
            return false;
        pendingNamModel = entry;
        count = namModels.size();
    }

    if (effectManager != nullptr)
        if (auto* names = effectManager->FindParamDefinition (kNamListEffectId, 0))
            names->SetValueName (count, NamNameOf (entry));
    return true;
}

void OstraDeviceManager::ClearNamModels()
{
    {
        const juce::ScopedLock sl (namLock);
        namModels.clear();
        pendingNamModel.Clear();
        namModelPending = false;
    }

    if (effectManager != nullptr)
        if (auto* names = effectManager->FindParamDefinition (kNamListEffectId, 0))
            names->ClearValueNames();
}

void OstraDeviceManager::CollectNamModels()
{
    const int slots = GetNamSlotCount();
    auto* job = dynamic_cast<DeviceManagerThread*> (jobThread.get());
    if (job == nullptr)
        return;

    const juce::ScopedLock sl (namLock);
    namModels.clear();
    pendingNamModel.Clear();
    namModelPending = false;
    // The thread's list is read only once the thread has ended.
    if (! job->isThreadRunning() && &job->m_namModels != &namModels)
        namModels = job->m_namModels;

    // A unit that takes NAM models reports its temporary slot after the
    // others; that entry becomes the pending one.
    if (IsNamSupported() && namModels.size() > slots)
    {
        pendingNamModel = namModels.getLast();
        namModels.removeLast();
        namModelPending = true;
        namModels.minimiseStorageOverheads();
    }
}

double OstraDeviceManager::GetDownloadProgress()
{
    if (transport == nullptr || multiMsgTimer == nullptr)
        return 0.0;
    return juce::jlimit (0.0, 1.0, multiMsgTimer->GetProgress());
}
