#pragma once
// Numbered blocks of 16-bit words (performance-control library, amplifier
// information, blocks moved by copy and paste): the 0x1F read request, the
// 0x74 header, 0x75 data and 0x76 end messages the unit answers with, and the
// same messages written to send a block back. Block data carry no checksum.
#include "link/DeviceMessage.h"
#include "link/SysExFraming.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>

enum : int
{
    BlockDataRequestFunction = 0x1F,
    BlockDataHeaderFunction = 0x74,
    BlockDataPayloadFunction = 0x75,
    BlockDataEndFunction = 0x76
};

/** The fields of a 0x74 header. The flags byte and its four values exist in the older family only. */
struct BLOCK_DATA_HEADER
{
    uint16_t blockId = 0;
    uint16_t wordCount = 0;
    uint8_t flagsByte = 0;
    uint8_t flagValues[4] = {}; // bit 0; bit 1; bit 2; bits 4-6 shifted down, plus 8 when bit 3 is set
};

struct BLOCK_DUMP
{
    uint16_t blockId = 0;
    juce::Array<uint32_t> words; // one 16-bit word each, in message order
    uint8_t flagValues[4] = {};  // from an older-family header only
};

/** Most words one 0x75 message carries (256 newer family, 64 older). */
int GetBlockWordsPerMessage (int modelId) noexcept;

/** Builds the 0x1F request for a block id (two septets, low first); expects 3 replies,
    the header then sets the real count. Nothing without a request. */
void BuildBlockDataRequest (DeviceMessage* request, int blockId, int modelId = CurrentModelId);

/** Reads a 0x74 header with the layout of the message's model. */
bool ParseBlockDataHeader (const juce::MidiMessage& message, BLOCK_DATA_HEADER& header);

/** Reads a 0x75 message: the list is emptied and filled with its words. False (list untouched)
    when the message is too short for the words it announces. */
bool ParseBlockDataPayload (const juce::MidiMessage& message, juce::Array<uint32_t>& words);

/** Reads a completed 0x1F request: true when the words collected equal the header's word count. */
bool ParseBlockDataReplies (const DeviceMessage* request, BLOCK_DUMP& dump);

/** Reads a block from a byte stream of messages of any model of the family. */
bool ParseBlockDataStream (const void* bytes, size_t size, BLOCK_DUMP& dump);

/** Builds the 0x74 header (4 payload bytes in the newer family, 5 with the flags byte in the older).
    True when both arguments are present. */
bool BuildBlockDataHeader (juce::MidiMessage* message, const BLOCK_DATA_HEADER* header, int modelId = CurrentModelId);

/** Builds one 0x75 message carrying every word of the list; callers keep the list within
    GetBlockWordsPerMessage. False when the list is longer than a count field holds. */
bool BuildBlockDataMessages (juce::MidiMessage& message, const juce::Array<uint32_t>& words,
                             int modelId = CurrentModelId);

/** Builds the 0x76 end message (no payload). */
void BuildBlockDataEnd (juce::MidiMessage& message, int modelId = CurrentModelId);

/** Appends the stream that writes a block: header, data messages of at most
    GetBlockWordsPerMessage words, end message. The header announces the list's length.
    False (nothing appended) when the list is longer than the header can announce. */
bool BuildBlockDataStream (juce::MemoryBlock& out, int blockId, const juce::Array<uint32_t>& words,
                           int modelId = CurrentModelId, uint8_t flagsByte = 0);
