#pragma once
// Reading cabinet impulse responses and NAM models stored in the unit: the cab
// dump (0x19, answered by 0x7A header, 0x7B data, 0x7C trailer), the
// high-resolution cab (0x1A, answered by 0x5A, 0x5B, 0x5C) and the NAM model
// read request (0x1C, answered by the NAM transfer messages 0x54, 0x55, 0x56,
// which the NAM code reads). Cab data are 32-bit words of five septets.
#include "link/DeviceMessage.h"
#include "link/SysExFraming.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>

/** What a cab reader joins from a reply set. */
struct CAB_DUMP
{
    int32_t number = 0;     // cab number (0x7A) or bank (0x5A), from the header
    juce::MemoryBlock data; // 32-bit little-endian words, in message order
};

enum : int
{
    CabDumpRequestFunction = 0x19,
    HiResCabRequestFunction = 0x1A,
    NamReadRequestFunction = 0x1C,
    IrTransferRequestFunction = 0x40, // the IR transfer of the conversion code, answered in the same forms
    CabHeaderFunction = 0x7A,
    CabDataFunction = 0x7B,
    CabTrailerFunction = 0x7C,
    HiResCabHeaderFunction = 0x5A,
    HiResCabDataFunction = 0x5B,
    HiResCabTrailerFunction = 0x5C,
    NamHeaderFunction = 0x54,
    NamDataFunction = 0x55,
    NamEndFunction = 0x56
};

/** The time-out NAM read requests are given by their callers. */
constexpr int kNamReadTimeoutMs = 10000;

/** Replies of a cab dump: 10 on the models 0x10 to 0x12, 66 on every other model. */
int GetCabDumpReplyCount (int modelId) noexcept;

/** Most words one cab or high-resolution data message carries (256 newer family, 32 older). */
int GetCabWordsPerMessage (int modelId) noexcept;

/** Builds the 0x19 request for a cab number and sets the expected reply count.
    The number travels high septet first on models 6 to 8, as one septet on the
    other older models, low septet first on the newer family. */
void BuildCabDumpRequest (DeviceMessage* request, int cabNumber, int modelId = CurrentModelId);

/** Reads a 0x7A header: cab number and size (in words) with the layout of the message's model. */
bool ParseCabHeader (const juce::MidiMessage& message, int& cabNumber, int& size);

/** Reads a 0x7B message; false (outputs untouched) when it is too short for the words it announces. */
bool ParseCabData (const juce::MidiMessage& message, int& wordCount, juce::MemoryBlock& words);

/** Reads a completed 0x19 (or 0x40) request: true when the replies form one whole cab whose
    word count and checksum match. Acknowledgements among the replies are skipped. */
bool ParseCabDumpReplies (const DeviceMessage* request, CAB_DUMP& cab);

/** Builds the 0x1A request (bank one septet, slot two septets low first); expects 3 replies,
    the header then sets the real count. */
void BuildHiResCabRequest (DeviceMessage* request, int bank, int slot, int modelId = CurrentModelId);

/** Reads a 0x5A header: bank, slot (0 below 9 bytes) and 21-bit size in words (0 below 12 bytes). */
bool ParseHiResCabHeader (const juce::MidiMessage& message, int& bank, int& slot, int& size);

/** Reads a 0x5B message into words (replacing the block's content). */
bool ParseHiResCabData (const juce::MidiMessage& message, juce::MemoryBlock& words);

/** As ParseCabDumpReplies for a 0x1A (or 0x40) request; the record's number is the header's bank. */
bool ParseHiResCabReplies (const DeviceMessage* request, CAB_DUMP& cab);

/** Builds the 0x1C NAM model read request (bank one septet, slot two septets low first); expects 3 replies.
    Callers give the request kNamReadTimeoutMs. */
void BuildNamReadRequest (DeviceMessage* request, int bank, int slot, int modelId = CurrentModelId);
