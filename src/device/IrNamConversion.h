#pragma once
// What the device manager needs of the impulse-response and NAM conversion:
// the SysEx that stores a device IR block or a NAM model in the unit, and the
// name in an IR block's header. The conversion code installs its
// implementation at start-up; until one is installed every builder refuses,
// so nothing half-made is ever sent.
#include "device/DeviceRecords.h"
#include "link/DeviceIdentity.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** A whole NAM model as read from a .nam file: its head, the weights of its
    smallest and largest sub-model and its option values. A cleared model has
    zero texts and digest, NaN numbers and knobs, zero weights and valid 0. */
struct NAM_MODEL
{
    static constexpr int smallWeightCount = 1871;
    static constexpr int largeWeightCount = 12146;
    static constexpr int knobCount = 10;

    ORN_NAM::NAM_METADATA metadata;
    float smallWeights[smallWeightCount];
    float largeWeights[largeWeightCount];
    /** drive1, drive2, bass, mid, treble, depth, presence, master, bright, sens. */
    float knobValues[knobCount];
    int32_t valid;

    NAM_MODEL() noexcept { Clear(); }
    void Clear() noexcept;

    /** The record as bytes, field after field, little-endian: 272 bytes of
        metadata (seven 32-byte texts, the 32-byte digest, four floats), the
        weights, the knobs and the valid flag. What is stored or handed on as a
        model's raw bytes has exactly this form. */
    static constexpr size_t serialisedSize = 272 + 4 * (smallWeightCount + largeWeightCount + knobCount) + 4;
    void Serialise (juce::MemoryBlock& out) const;
    /** False, leaving the model cleared, unless `size` is serialisedSize. */
    bool Deserialise (const void* data, size_t size);
};

/** Byte 31 of a device IR block's 32-byte header: the IR's form. */
enum IR_FORMAT_BYTE : uint8_t
{
    IrFormatNormal = 0x80,
    IrFormatHighResolution = 0xA0,
    IrFormatFullLength = 0xB0
};

class IrNamConversion
{
public:
    virtual ~IrNamConversion() = default;

    /** The IR block as 0x5A (bank, slot, word count), 0x5B (up to 256 words of five
        septets) and 0x5C (XOR of all words) messages; false when the data is missing. */
    virtual bool BuildBankedIrSysex (const void* data, size_t size, uint8_t modelId, int32_t bank, int32_t slot,
                                     juce::MemoryBlock& out) = 0;

    /** The IR block as 0x7A, 0x7B and 0x7C messages for a destination: 2 a user
        slot (addressed as 2048 + slot), 1 a slot counted from the unit's first
        user location (second plus third system-information value), which on this
        unit is the scratchpad's first cab. False when the data is missing. */
    virtual bool BuildIrSysex (const void* data, size_t size, int32_t destination, uint16_t slot,
                               const DEVICE_INFO& device, const SYSTEM_INFO& systemInfo, juce::MemoryBlock& out) = 0;

    /** The name in the block's 32-byte header (31 characters, Latin-1, trimmed); empty
        when its first character is not printable or the block is shorter than the header. */
    virtual void GetIrHeaderName (const void* data, size_t size, juce::String& out) = 0;

    /** The model packed into the unit's block: a 0x54 header (bank, slot), 128 data
        messages 0x55 and a 0x56 end message, one memory block each. */
    virtual void BuildNamSysex (const NAM_MODEL& model, int32_t bank, int32_t slot, uint8_t modelId,
                                juce::OwnedArray<juce::MemoryBlock>& out) = 0;

    /** Reads a .nam file and appends its SysEx for the bank; `status` tells why it failed. */
    virtual bool ConvertNamFileToSysex (const juce::File& file, int32_t bank, uint8_t modelId,
                                        juce::MemoryBlock& out, int32_t& status) = 0;

    /** A copy of a NAM SysEx stream with a new header for the bank and slot. */
    virtual bool RetargetNamSysex (const void* data, size_t size, int32_t bank, int32_t slot, uint8_t modelId,
                                   juce::MemoryBlock& out) = 0;

    /** The installed conversion, or one that refuses everything. */
    static IrNamConversion& Get();
    /** Installs a conversion (not owned); null restores the refusing one. */
    static void Install (IrNamConversion* conversion);
};
