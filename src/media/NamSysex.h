#pragma once
// The unit's NAM block and the stream it travels in.
//
// Block: 16384 little-endian words (64 KB). Words 0-55 seven packed texts
// (name, modeled_by, gear_make, gear_model, gear_type, tone_type, trainer;
// 8 words each, first character in the low byte); byte 31 carries 0x60 when
// the block holds a model. Words 56-63 the digest, 64-67 loudness, gain,
// input and output level, 68-1938 the small weights, 1939-14084 the large
// weights, 14085-14094 the ten knob values, the rest zero.
//
// Stream: 0x54 header (bank, 14-bit slot, 21-bit word count 16384), 128 data
// messages 0x55 of 128 septet words, 0x56 end with the XOR of all words;
// 130 messages, 83227 bytes, one model byte throughout.
#include "device/IrNamConversion.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

constexpr size_t kNamBlockWords = 16384;
constexpr int kNamDataMessages = 128;
constexpr uint8_t kNamModelMarker = 0x60;

/** The 0x54 header for a bank (7 bits sent) and slot (14 bits sent). */
void BuildNamHeaderMessage (juce::MidiMessage& message, uint8_t bank, uint16_t slot, uint8_t modelByte);

/** Writes a 32-byte text field as 8 packed words at `position` and advances it by 8. */
void PackNamString (const char field[32], uint32_t* block, int& position);

/** The model's block as 130 new messages appended to `out`, in stream order. */
void BuildNamSysex (const NAM_MODEL& model, uint8_t bank, uint16_t slot, uint8_t modelByte,
                    juce::OwnedArray<juce::MemoryBlock>& out);

/** Reads a whole NAM stream into the model (cleared first). A block without a
    model parses too: its name is "<EMPTY>" and valid stays 0. The bank and
    slot are set from the header as soon as it is read. */
bool ParseNamSysex (const void* data, size_t size, NAM_MODEL& model, uint8_t& bank, uint16_t& slot);

/** Reads a .nam file and appends its stream for slot 0 of the bank; nothing is
    appended when the file is not an accepted model. Returns ReadNamModel's result. */
bool ConvertNamFileToSysex (const juce::File& file, uint8_t bank, uint8_t modelByte, juce::MemoryBlock& out,
                            int32_t* result = nullptr);

/** A copy of the stream with a new header for the bank and slot and the given
    model byte on every message; `out` stays empty on failure. */
bool RetargetNamSysex (const void* data, size_t size, uint8_t bank, uint16_t slot, uint8_t modelByte,
                       juce::MemoryBlock& out);

/** The name of the model the stream holds ("<EMPTY>" for an empty slot). */
bool GetNamSysexName (const void* data, size_t size, juce::String& name);
