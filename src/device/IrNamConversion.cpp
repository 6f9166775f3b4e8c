#include "device/IrNamConversion.h"

#include <atomic>
#include <cstring>
#include <limits>

namespace
{
void PutWord (juce::MemoryBlock& out, size_t& at, uint32_t w)
{
    // The caller must have sized the block already, as nothing here checks for room.
    auto* p = static_cast<uint8_t*> (out.getData()) + at;
    p[0] = (uint8_t) w;
    p[1] = (uint8_t) (w >> 8);
    p[2] = (uint8_t) (w >> 16);
    p[3] = (uint8_t) (w >> 24);
    at += 4;
}

uint32_t GetWord (const uint8_t* p, size_t& at)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more cannot overflow a
    // signed int. Bytes 01 02 00 00 give 0x0201, which is 513.
    const uint32_t w = (uint32_t) p[at] | ((uint32_t) p[at + 1] << 8) | ((uint32_t) p[at + 2] << 16)
                     | ((uint32_t) p[at + 3] << 24);
    at += 4;
    return w;
}

uint32_t BitsOf (float f)
{
    uint32_t w;
    std::memcpy (&w, &f, 4);
    return w;
}

float FloatOf (uint32_t w)
{
    float f;
    std::memcpy (&f, &w, 4);
    return f;
}
} // namespace

void NAM_MODEL::Clear() noexcept
{
    metadata.Clear();
    std::fill (std::begin (smallWeights), std::end (smallWeights), 0.0f);
    std::fill (std::begin (largeWeights), std::end (largeWeights), 0.0f);
    // NaN marks a knob as having no value, which 0 could not do because 0 may be a real setting.
    std::fill (std::begin (knobValues), std::end (knobValues), std::numeric_limits<float>::quiet_NaN());
    valid = 0;
}

void NAM_MODEL::Serialise (juce::MemoryBlock& out) const
{
    // The new space is left unfilled; the writes below cover every byte, 56384 in all.
    out.setSize (serialisedSize, false);
    auto* p = static_cast<uint8_t*> (out.getData());
    std::memcpy (p, metadata.texts, sizeof (metadata.texts));
    std::memcpy (p + sizeof (metadata.texts), metadata.digest, sizeof (metadata.digest));
    size_t at = sizeof (metadata.texts) + sizeof (metadata.digest);
    for (float f : { metadata.loudness, metadata.gain, metadata.inputLevel, metadata.outputLevel })
        PutWord (out, at, BitsOf (f));
    for (float f : smallWeights)
        PutWord (out, at, BitsOf (f));
    for (float f : largeWeights)
        PutWord (out, at, BitsOf (f));
    for (float f : knobValues)
        PutWord (out, at, BitsOf (f));
    PutWord (out, at, (uint32_t) valid);
}

bool NAM_MODEL::Deserialise (const void* data, size_t size)
{
    // Clearing before the size test means a refused record cannot leave an earlier model's values
    // behind.
    Clear();
    if (data == nullptr || size != serialisedSize)
        return false;
    const auto* p = static_cast<const uint8_t*> (data);
    std::memcpy (metadata.texts, p, sizeof (metadata.texts));
    std::memcpy (metadata.digest, p + sizeof (metadata.texts), sizeof (metadata.digest));
    size_t at = sizeof (metadata.texts) + sizeof (metadata.digest);
    metadata.loudness = FloatOf (GetWord (p, at));
    metadata.gain = FloatOf (GetWord (p, at));
    metadata.inputLevel = FloatOf (GetWord (p, at));
    metadata.outputLevel = FloatOf (GetWord (p, at));
    for (auto& f : smallWeights)
        f = FloatOf (GetWord (p, at));
    for (auto& f : largeWeights)
        f = FloatOf (GetWord (p, at));
    for (auto& f : knobValues)
        f = FloatOf (GetWord (p, at));
    valid = (int32_t) GetWord (p, at);
    return true;
}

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
        // There is no return value here, so the empty list is what shows the refusal.
        out.clear();
    }
    bool ConvertNamFileToSysex (const juce::File&, int32_t, uint8_t, juce::MemoryBlock&, int32_t&) override { return false; }
    bool RetargetNamSysex (const void*, size_t, int32_t, int32_t, uint8_t, juce::MemoryBlock&) override { return false; }
};

std::atomic<IrNamConversion*> installed { nullptr };
} // namespace

IrNamConversion& IrNamConversion::Get()
{
    // One load serves both the test and the return, so an Install on another thread cannot slip a
    // null in between.
    if (auto* conversion = installed.load())
        return *conversion;
    static NoConversion none;
    return none;
}

void IrNamConversion::Install (IrNamConversion* conversion)
{
    installed.store (conversion);
}
