#pragma once
// A stand-in for the IR and NAM conversion: it writes an IR block in the
// forms the unit reads back (the cab-dump messages for a user or scratchpad
// slot, the banked messages otherwise), reads the header name as the real
// conversion does, and records every call. Installed for its lifetime.
#include "device/CabBanks.h"
#include "device/IrNamConversion.h"
#include "link/CabTransfer.h"
#include "link/SysExFraming.h"
#include "sim/DumpBuilders.h"

#include <vector>

namespace tk7test
{
struct FakeIrNamConversion : IrNamConversion
{
    struct Build
    {
        bool banked;
        int32_t bankOrDestination;
        int32_t slot;
    };

    FakeIrNamConversion() { IrNamConversion::Install (this); }
    ~FakeIrNamConversion() override { IrNamConversion::Install (nullptr); }

    bool BuildBankedIrSysex (const void* data, size_t size, uint8_t modelId, int32_t bank, int32_t slot,
                             juce::MemoryBlock& out) override
    {
        builds.push_back ({ true, bank, slot });
        if (data == nullptr || size < 4)
            return false;
        sim::BuildHiResCabStream (out, bank, slot, juce::MemoryBlock (data, size & ~(size_t) 3), modelId);
        return true;
    }

    bool BuildIrSysex (const void* data, size_t size, int32_t destination, uint16_t slot, const DEVICE_INFO& device,
                       const SYSTEM_INFO&, juce::MemoryBlock& out) override
    {
        builds.push_back ({ false, destination, slot });
        if (data == nullptr || size < 4 || (destination != 1 && destination != 2))
            return false;
        const int32_t cab = CabIdOf (destination == 2 ? CabBankUser : CabBankScratchpad, slot);
        sim::BuildCabDumpStream (out, cab, juce::MemoryBlock (data, size & ~(size_t) 3), device.modelId);
        return true;
    }

    void GetIrHeaderName (const void* data, size_t size, juce::String& out) override
    {
        out.clear();
        const auto* bytes = static_cast<const uint8_t*> (data);
        if (bytes == nullptr || size < 32 || bytes[0] < 0x20 || bytes[0] == 0x7F)
            return;
        size_t length = 0;
        while (length < 31 && bytes[length] != 0)
            ++length;
        for (size_t i = 0; i < length; ++i)
            out += juce::String::charToString ((juce::juce_wchar) bytes[i]);
        out = out.trim();
    }

    void BuildNamSysex (const NAM_MODEL&, int32_t, int32_t, uint8_t, juce::OwnedArray<juce::MemoryBlock>& out) override
    {
        ++namCalls;
        out.clear();
    }

    bool ConvertNamFileToSysex (const juce::File&, int32_t, uint8_t, juce::MemoryBlock&, int32_t& status) override
    {
        ++namCalls;
        status = 1;
        return false;
    }

    bool RetargetNamSysex (const void*, size_t, int32_t, int32_t, uint8_t, juce::MemoryBlock&) override
    {
        ++namCalls;
        return false;
    }

    std::vector<Build> builds;
    int namCalls = 0;
};

/** A device IR block of `words` 32-bit words: a 32-byte header with the name
    and the form byte, then words made from the seed. */
inline juce::MemoryBlock MakeIrBlock (const juce::String& name, uint8_t form, size_t words = 2048, uint32_t seed = 1)
{
    juce::MemoryBlock block (words * 4, true);
    auto* bytes = static_cast<uint8_t*> (block.getData());
    for (size_t i = 32; i < block.getSize(); ++i)
        bytes[i] = (uint8_t) ((i * 31u + seed * 97u) >> 1);
    name.copyToUTF8 (reinterpret_cast<char*> (bytes), 32);
    bytes[31] = form;
    return block;
}

/** The IR block a cab dump file carries, as the file import reads it: the
    words of its data messages in order. */
inline juce::MemoryBlock IrBlockOfCabFile (const juce::MemoryBlock& file)
{
    juce::MemoryBlock block, message;
    SysExStream stream;
    stream.Load (file.getData(), file.getSize(), kSelectAnyModel);
    while (stream.ReadNext (message))
    {
        int count = 0;
        juce::MemoryBlock words;
        if (ParseCabData (juce::MidiMessage (message.getData(), (int) message.getSize()), count, words))
            block.append (words.getData(), words.getSize());
        message.reset();
    }
    return block;
}
} // namespace tk7test
