/*
 * Connects the IrNamConversion interface to the free functions that build, read and retarget IR
 * and NAM SysEx. Calls arriving through the interface are forwarded with bank and slot narrowed
 * where the NAM functions take smaller types. The install function sets the cipher keys first and
 * then registers one shared, stateless object.
 */
#include "media/MediaConversion.h"

#include "device/IrNamConversion.h"
#include "media/CipherKeys.h"
#include "media/IrSysex.h"
#include "media/NamSysex.h"
#include "skin/GlobalConfiguration.h"

namespace
{
class MediaIrNamConversion final : public IrNamConversion
{
public:
    bool BuildBankedIrSysex (const void* data, size_t size, uint8_t modelId, int32_t bank, int32_t slot,
                             juce::MemoryBlock& out) override
    {
        // The leading :: is essential: without it the name finds this method again and the call
        // recurses without end.
        return ::BuildBankedIrSysex (data, size, modelId, bank, slot, out);
    }

    bool BuildIrSysex (const void* data, size_t size, int32_t destination, uint16_t slot, const DEVICE_INFO& device,
                       const SYSTEM_INFO& systemInfo, juce::MemoryBlock& out) override
    {
        // A user slot is addressed directly (location + 2048), a scratchpad
        // slot from the unit's first scratchpad location.
        return ::BuildIrSysex (data, size, destination, slot, device, systemInfo, out);
    }

    void GetIrHeaderName (const void* data, size_t size, juce::String& out) override
    {
        // On failure the caller gets an empty name and not whatever the string held before.
        if (! ::GetIrHeaderName (data, size, out))
            out.clear();
    }

    void BuildNamSysex (const NAM_MODEL& model, int32_t bank, int32_t slot, uint8_t modelId,
                        juce::OwnedArray<juce::MemoryBlock>& out) override
    {
        ::BuildNamSysex (model, (uint8_t) bank, (uint16_t) slot, modelId, out);
    }

    bool ConvertNamFileToSysex (const juce::File& file, int32_t bank, uint8_t modelId, juce::MemoryBlock& out,
                                int32_t& status) override
    {
        return ::ConvertNamFileToSysex (file, (uint8_t) bank, modelId, out, &status);
    }

    bool RetargetNamSysex (const void* data, size_t size, int32_t bank, int32_t slot, uint8_t modelId,
                           juce::MemoryBlock& out) override
    {
        return ::RetargetNamSysex (data, size, (uint8_t) bank, (uint16_t) slot, modelId, out);
    }
};
} // namespace

void InstallIrNamConversion (const GlobalConfiguration* settings)
{
    // Static because Install is given its address, which must stay valid after this function
    // returns.
    static MediaIrNamConversion conversion;
    // Without settings the keys in force are left alone.
    if (settings != nullptr)
        SetIrCipherKeys (IrCipherKeysFromSettings (settings->m_irKeyFloatForm, settings->m_irKeyRawFile,
                                                   settings->m_irKeyFinepoint));
    IrNamConversion::Install (&conversion);
}
