#pragma once
// The device IR block and the SysEx forms it travels in.
//
// Block: 32-bit little-endian words. Bytes 0-30 hold the name (Latin-1,
// space-padded), byte 31 the format byte (0x80 normal, 0xA0 Finepoint, 0xB0
// Longform; bit 7 set: the samples are IEEE floats, clear: fixed point
// scaled by 2^-31). Normal and Finepoint blocks are 2048 words, Longform
// blocks 65536.
//
// Forms (each message framed by BuildSysEx; words as five septets, low first):
//   classic  0x7A header (location, word count), 0x7B data, 0x7C XOR of all words
//   banked   0x5A header (bank, slot, 21-bit word count), 0x5B data, 0x5C XOR
//   float    0x67 header, 0x68 data, 0x69 XOR: 8192 enciphered floats, no header
//            words; the unit sends it, this code only reads it.
//
// Plain functions without state; any thread. Readers never look past the
// bytes they are given.
#include "link/DeviceIdentity.h"

#include <juce_core/juce_core.h>

#include <cstdint>

enum : uint8_t
{
    kIrFormatNormal = 0x80,
    kIrFormatFinepoint = 0xA0,
    kIrFormatLongform = 0xB0,
    kIrFormatFloatBit = 0x80
};

constexpr size_t kIrBlockWords = 2048;
constexpr size_t kLongIrBlockWords = 65536;
constexpr size_t kIrHeaderBytes = 32;
/** Words of the float form the unit sends. */
constexpr size_t kFloatIrWords = 8192;

/** Location kinds of the classic writer: 1 a user IR slot counted from the
    unit's first user location, 2 a location of the unit as it is (plus 2048
    on the newer family); any other kind writes the model's fixed value. */
enum : int32_t
{
    IrLocationUserSlot = 1,
    IrLocationDirect = 2
};

/** The block as a classic-form stream for the unit of `device` (its model byte
    on every message) at the location the kind and location give. Clears `out`
    first. False, touching nothing, without a block. */
bool BuildIrSysex (const void* block, size_t bytes, int32_t kind, uint16_t location, const DEVICE_INFO& device,
                   const SYSTEM_INFO& systemInfo, juce::MemoryBlock& out);

/** The location number a classic header carries, before masking to the field. */
int32_t IrSysexLocation (int32_t kind, uint16_t location, const DEVICE_INFO& device, const SYSTEM_INFO& systemInfo);

/** The block as a banked-form stream. Clears `out` first. False, touching
    nothing, without a block. */
bool BuildBankedIrSysex (const void* block, size_t bytes, uint8_t modelByte, int32_t bank, int32_t slot,
                         juce::MemoryBlock& out);

/** Joins a classic or banked stream into the block. One header and one end
    message at most, no data after the end; the end's word count and XOR must
    match what was joined, and with a header the join must hold the header's
    count. Every data message must carry the words it counts. A stream of data
    messages alone joins. Only a whole block joins: 2048 or 65536 words. */
bool ParseIrSysex (const void* data, size_t size, juce::MemoryBlock& out);

/** Joins a float-form stream and deciphers it: 8192 words in `out`, by the
    rules of ParseIrSysex. A join of any other length is refused. */
bool ParseFloatIrSysex (const void* data, size_t size, juce::MemoryBlock& out);

/** The IR of a classic or banked stream written again for another unit and
    location: banked for the flagship from firmware 22 on (bank 2 for kind 2,
    else 5) and for a banked source (the location a packed CabAddress), classic
    otherwise. */
bool RetargetIrSysex (const void* data, size_t size, int32_t kind, uint16_t location, const DEVICE_INFO& target,
                      const SYSTEM_INFO& systemInfo, juce::MemoryBlock& out);

/** Sets `isLong` when the data (a stream or a raw IR file) holds a Longform
    IR: a banked stream whose header counts 65536 words, or a raw file whose
    sample count is 65536. A classic stream clears it; a stream of another
    form leaves it. False when the data is too short to tell. */
bool IsLongIrData (const void* data, size_t size, bool& isLong);

/** The one test of a Longform IR that every importer asks: `IsLongIrData`'s
    answer, false when the data cannot tell. The flagship sends its normal IRs
    banked from firmware 22 on, so a banked stream's function byte says nothing. */
bool IsLongformIr (const juce::MemoryBlock& data);

/** The block's name: bytes 0-30 up to the first zero, trimmed; empty when byte
    0 is not printable ASCII. False only without a whole header. */
bool GetIrHeaderName (const void* block, size_t size, juce::String& out);

/** The name field of a raw IR file: bytes 0-63 up to the first zero, trailing
    white space removed. False, leaving `out`, for fewer than 64 bytes. */
bool ReadIrFileName (const void* data, size_t size, juce::String& out);

/** Writes the first 31 characters of the text, space-padded, into bytes 0-30
    (low 8 bits of each code point); byte 31 keeps its value. */
void SetIrHeaderName (void* block, size_t size, const juce::String& name);

uint32_t XorWords32 (const uint32_t* words, size_t count) noexcept;
uint32_t XorWords16 (const uint16_t* values, size_t count) noexcept;
