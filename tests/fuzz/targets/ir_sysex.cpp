// Every reader of an IR SysEx stream: the classic, banked and float forms
// joined on their own and through the converter's item loading.
#include "../FuzzSupport.h"

#include "media/IrConverter.h"
#include "media/IrSysex.h"
#include "sim/IrFixtures.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    // Whatever the bytes, a join that succeeds is a whole block: readers after it take
    // the format byte and the samples a block of that length has.
    juce::MemoryBlock block;
    if (ParseIrSysex (data, size, block) && block.getSize() != kIrBlockWords * 4 && block.getSize() != kLongIrBlockWords * 4)
        std::abort();
    juce::String name;
    (void) GetIrHeaderName (block.getData(), block.getSize(), name);
    (void) GetIrHeaderName (data, size, name);
    if (ParseFloatIrSysex (data, size, block) && block.getSize() != kFloatIrWords * 4)
        std::abort();
    bool isLong = false;
    (void) IsLongIrData (data, size, isLong);
    (void) ReadIrFileName (data, size, name);

    // The converter's tables are built once; an item never outlives its call.
    static IrConverter converter;
    IR_ITEM item;
    converter.LoadSysexIr (juce::MemoryBlock (data, size), &item);
    juce::MemoryBlock out;
    if (item.status == 1 || item.errorCode == IrErrorFinepoint)
        (void) converter.ConvertIr (&item, IrProcessNone, IrOutputNormal, out);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    auto makeBlock = [] (const char* name, uint8_t form, size_t words)
    {
        juce::MemoryBlock block (words * 4, true);
        auto* w = static_cast<uint32_t*> (block.getData());
        for (size_t i = 8; i < words; ++i)
            w[i] = (uint32_t) (i * 2654435761u);
        SetIrHeaderName (block.getData(), block.getSize(), name);
        static_cast<uint8_t*> (block.getData())[31] = form;
        return block;
    };

    std::vector<juce::MemoryBlock> seeds;
    DEVICE_INFO device;
    device.modelId = 17;
    device.firmwareMajor = 12;
    juce::MemoryBlock out;
    const auto normal = makeBlock ("Plate", kIrFormatNormal, kIrBlockWords);
    if (BuildIrSysex (normal.getData(), normal.getSize(), IrLocationDirect, 5, device, {}, out))
        seeds.push_back (out);
    const auto fine = makeBlock ("Fine", kIrFormatFinepoint, kIrBlockWords);
    if (BuildIrSysex (fine.getData(), fine.getSize(), IrLocationUserSlot, 3, device, {}, out))
        seeds.push_back (out);
    const auto longform = makeBlock ("Long", kIrFormatLongform, kLongIrBlockWords);
    if (BuildBankedIrSysex (longform.getData(), longform.getSize(), 17, 2, 9, out))
        seeds.push_back (out);
    std::vector<float> samples (kFloatIrWords);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::exp (-(float) i / 300.0f) * ((i & 1) ? -0.5f : 0.5f);
    const auto floatForm = tk7sim::MakeFloatFormStream (samples);
    seeds.emplace_back (floatForm.data(), floatForm.size());

    // Near misses the joiners refuse: a message after the end, a last message counting
    // a word it does not carry, a quarter of a block with its own header and end.
    if (BuildIrSysex (normal.getData(), normal.getSize(), IrLocationDirect, 5, device, {}, out))
    {
        auto trailing = out;
        trailing.append (static_cast<const uint8_t*> (out.getData()) + 12, 1290); // the first data message again
        seeds.push_back (trailing);
        auto holed = out;
        auto* last = static_cast<uint8_t*> (holed.getData()) + holed.getSize() - 13 - 1290;
        last[6] = 0x01; // 257 words in a message that carries 256
        last[7] = 0x02;
        last[1288] = 0;
        for (int i = 0; i < 1288; ++i)
            last[1288] ^= last[i];
        last[1288] &= 0x7F;
        seeds.push_back (holed);
    }
    const auto quarter = makeBlock ("Quarter", kIrFormatNormal, kIrBlockWords / 4);
    if (BuildIrSysex (quarter.getData(), quarter.getSize(), IrLocationDirect, 5, device, {}, out))
        seeds.push_back (out);
    return seeds;
}
