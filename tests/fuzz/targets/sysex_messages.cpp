// Single SysEx replies of the unit: the input is cut into messages at every
// F7, and each goes through every reader of one reply.
#include "../DumpSeeds.h"
#include "../FuzzSupport.h"

#include "device/DeviceRecords.h"
#include "device/PollingRecords.h"
#include "link/BlockDataTransfer.h"
#include "link/CabTransfer.h"
#include "link/DeviceIdentity.h"
#include "link/GenericRequest.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"
#include "link/SysExFraming.h"
#include "sim/DumpBuilders.h"

namespace
{
// Run cuts the input into messages and passes each one here, where it goes through the parsers in
// a fixed sequence. Results are ignored, so a message that one parser refuses still reaches the
// next, and most messages are offered to parsers meant for other kinds.
void readOne (const juce::MidiMessage& m)
{
    DEVICE_INFO device;
    SYSTEM_INFO system;
    juce::uint8 functionAndResult[2] = {};
    (void) ParseDeviceInfo (m, device);
    (void) AcknowledgeMatches (m, functionAndResult);
    (void) ParseAcknowledgeEx (m, system, functionAndResult);

    GENERIC_REQUEST::REPLY_HALF half;
    ParseGenericReply (m, half);

    int a = 0, b = 0, c = 0;
    // Shared by several parsers below, so a later one may be handed a block that an earlier one
    // has filled.
    juce::MemoryBlock words;
    (void) ParseCabHeader (m, a, b);
    (void) ParseCabData (m, a, words);
    (void) ParseHiResCabHeader (m, a, b, c);
    (void) ParseHiResCabData (m, words);

    BLOCK_DATA_HEADER blockHeader;
    juce::Array<uint32_t> blockWords;
    (void) ParseBlockDataHeader (m, blockHeader);
    (void) ParseBlockDataPayload (m, blockWords);

    PRESET_HEADER presetHeader;
    uint32_t checksum = 0;
    (void) ParsePresetHeader (m, presetHeader);
    (void) ParsePresetData (m, a, words);
    (void) ParseBlockDataEnd (m, checksum);

    uint8_t flags[2] = {};
    TRANSFER_HEADER transfer;
    (void) ParsePresetWithCabsFlags (m, flags);
    (void) ParseTransferSize (m, a);
    (void) ParseTransferHeader67 (m, transfer);
    (void) SysExChecksumMatches (m);

    BLOCK_INFO record;
    // JUCE returns the SysEx data without the leading F0 and the closing F7, so this reader sees
    // only the body.
    ReadBlockInfoData (m.getSysExData(), m.getSysExDataSize(), record);
}
} // namespace

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    size_t start = 0;

    // Bytes after the last F7 never form a message and are dropped.
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != 0xf7)
            continue;

        juce::MemoryBlock message;
        // Adds a missing F0 so that each piece is a SysEx message: 01 F7 becomes F0 01 F7, and a
        // lone F7 becomes F0 F7. Reading data[start] is in range because start never passes i.
        if (data[start] != 0xf0)
            message.append ("\xf0", 1);
        // The length includes the F7: with start 4 and i 9, six bytes are taken.
        message.append (data + start, i + 1 - start);
        readOne (juce::MidiMessage (message.getData(), (int) message.getSize()));
        start = i + 1;
    }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds() { return DumpStreamSeeds(); }
