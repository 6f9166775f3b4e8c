#pragma once
// What a .syx file holds, decided from the functions of its messages; the
// preset-with-cabs reader of the older models; and the small transfer headers
// whose size fields tell how many replies a transfer has.
#include "link/SysExFraming.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>

/** The kinds ClassifySysExFile returns. */
enum SYSEX_FILE_KIND : int
{
    SysExFileUnknown = 0,
    SysExFileCab = 1,
    SysExFileCabBank = 2,
    SysExFilePreset = 3,
    SysExFilePresetBank = 4,
    SysExFileSystemBackup = 5,
    SysExFilePresetWithCabs = 6,
    SysExFilePresetWithCabsBank = 7,
    SysExFileFirmware = 8,
    SysExFileNamModel = 9,
    SysExFileNamModelBank = 10,
    SysExFileVariobox = 11
};

enum : int
{
    PresetWithCabsFunction = 0x46,
    TransferSizeFunctionNewer = 0x51, // models 0x10 and above
    TransferSizeFunctionOlder = 0x61, // models below 0x10
    TransferHeader67Function = 0x67
};

/** The fields of a 0x67 header; the newer models carry the size only. */
struct TRANSFER_HEADER
{
    int32_t id = 0;   // older models: the first value
    int32_t size = 0; // 21 bits (newer) or 14 bits (older)
};

/** Counts the messages of a .syx file by function, one message at a time, and decides the
    file's kind from the counts. ClassifySysExFile and the bank reader share it, so both
    decide alike. */
class SysExKindTally
{
public:
    /** Counts one message of at least kSysExHeaderSize bytes (its function byte is read). */
    void Add (const juce::uint8* message, int size) noexcept;
    /** The kind the counts so far make. */
    int Decide() const noexcept;

private:
    int markers = 0;      // 0x46
    int presets = 0;      // 0x77
    int trailers = 0;     // 0x79
    int cabHeaders = 0;   // 0x7A and 0x5A
    int cabTrailers = 0;  // 0x7C and 0x5C
    int namHeaders = 0;   // 0x54
    int namEnds = 0;      // 0x56
    int variobox = 0;     // 0x5D
    int firmware = 0;     // 0x7D
    int firmwareEnds = 0; // 0x7F
    bool backup = false;  // a 0x61 size header, or a preset of a bank only a backup holds
};

/** True when the bytes begin with F0, the manufacturer id and at least a model and function byte. */
bool BeginsWithSysExFileHeader (const void* bytes, size_t length) noexcept;

/** The file kind of a .syx file's bytes. Bytes that are not the family's SysEx, a
    truncated last message, or messages of more than one model give SysExFileUnknown. */
int ClassifySysExFile (const void* bytes, size_t length);

/** Reads a preset-with-cabs file of the given model: on success `parts` holds one block of raw
    messages per part (the preset first, then each cab) and `flagsAndValue` the 0x46 marker's two
    bytes. On failure `parts` is emptied. A file without messages succeeds with no parts. */
bool ReadPresetWithCabsFile (const juce::MemoryBlock& file, int modelId, uint8_t flagsAndValue[2],
                             juce::OwnedArray<juce::MemoryBlock>& parts);

/** Reads a 0x46 marker: its flags byte (bits 0-3 tell which of four cabs follow) and value,
    each 0 when the message is too short. */
bool ParsePresetWithCabsFlags (const juce::MidiMessage& message, uint8_t flagsAndValue[2]);

/** Reads the 21-bit size of a 0x61 (models below 0x10) or 0x51 (models 0x10 and above) transfer
    header; 0 when the message is shorter than 9 bytes. */
bool ParseTransferSize (const juce::MidiMessage& message, int& size);

/** Reads a 0x67 header of at least 6 bytes: the newer models fill the size only (septets in the
    order bits 14-20, 0-6, 7-13), the older ones the first value and a 14-bit size; the size is 0
    when the message is shorter than 9 bytes. */
bool ParseTransferHeader67 (const juce::MidiMessage& message, TRANSFER_HEADER& header);
