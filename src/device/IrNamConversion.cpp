#include "device/IrNamConversion.h"

#include <atomic>

namespace
{
/** Stands in while no conversion is installed: nothing can be built. */
class NoConversion final : public IrNamConversion
{
public:
    bool BuildBankedIrSysex (const void*, size_t, uint8_t, int32_t, int32_t, juce::MemoryBlock&) override { return false; }
    bool BuildIrSysex (const void*, size_t, int32_t, uint16_t, const DEVICE_INFO&, const SYSTEM_INFO&,
                       juce::MemoryBlock&) override
    {
        return false;
    }
    void GetIrHeaderName (const void*, size_t, juce::String& out) override { out.clear(); }
    void BuildNamSysex (const NAM_MODEL&, int32_t, int32_t, uint8_t, juce::OwnedArray<juce::MemoryBlock>& out) override
    {
        out.clear();
    }
    bool ConvertNamFileToSysex (const juce::File&, int32_t, uint8_t, juce::MemoryBlock&, int32_t&) override { return false; }
    bool RetargetNamSysex (const void*, size_t, int32_t, int32_t, uint8_t, juce::MemoryBlock&) override { return false; }
};

std::atomic<IrNamConversion*> installed { nullptr };
} // namespace

IrNamConversion& IrNamConversion::Get()
{
    if (auto* conversion = installed.load())
        return *conversion;
    static NoConversion none;
    return none;
}

void IrNamConversion::Install (IrNamConversion* conversion)
{
    installed.store (conversion);
}
