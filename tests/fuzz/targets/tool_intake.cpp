// What the firmware tool takes in before a send: a zip's one .syx with its
// CRC-32 and digest (first byte 0), or a file's kind and update checks for
// the TK7 (any other first byte).
#include "../FuzzSupport.h"

#include "tool/transfer/TK7Device.h"
#include "tool/core/ToolZipIntake.h"
#include "tool/core/UpdateStreamCheck.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    if (data[0] == 0)
    {
        TOOL_ZIP_INTAKE intake;
        ReadToolZip (data + 1, size - 1, intake);
        return;
    }
    for (const auto* shape : { &UPDATE_STREAM_SHAPE::firmware, &UPDATE_STREAM_SHAPE::footController })
        (void) CheckUpdateStream (data + 1, size - 1, *shape, 17);
    TK7Device device;
    DEVICE_INFO info {};
    info.firmwareMajor = 12;
    info.modelId = 17;
    SYSTEM_INFO system {};
    system.values[2] = 1024;
    device.SetDeviceInfo (17, info, system);
    juce::String message;
    device.ValidateFile (juce::MemoryBlock (data + 1, size - 1), message);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    const uint8_t firmware[] = { 1, 0xF0, 0x00, 0x01, 0x74, 0x11, 0x7D, 0x0D, 0x00, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x6C, 0xF7,
                                 0xF0, 0x00, 0x01, 0x74, 0x11, 0x7E, 0x01, 0x1F, 0xF7,
                                 0xF0, 0x00, 0x01, 0x74, 0x11, 0x7F, 0x1B, 0xF7 };
    seeds.emplace_back (firmware, sizeof (firmware));
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream ("\xF0\xF7", 2, true), 0, "x.syx", juce::Time());
    juce::MemoryOutputStream zip;
    zip.writeByte (0);
    builder.writeToStream (zip, nullptr);
    seeds.push_back (zip.getMemoryBlock());
    return seeds;
}
