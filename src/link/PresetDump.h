#pragma once
// Preset dumps: the 0x03 request and the 0x77 header, 0x78 data and 0x79
// trailer messages the unit answers with (and that preset .syx files hold).
#include "link/DeviceMessage.h"
#include "link/SysExFraming.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>

/** Which preset (or bank) a 0x03 request asks for; each value travels as one septet. */
struct PRESET_LOCATION
{
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;

    /** One stored preset n: the number high septet first, third value 1. */
    static PRESET_LOCATION storedPreset (int number) { return { number / 128, number % 128, 1 }; }
    /** The current (edited) preset. */
    static PRESET_LOCATION currentPreset() { return { 127, 0, 0 }; }
    /** A whole bank b (0 to 3) of `presetCount` presets. */
    static PRESET_LOCATION wholeBank (int bank, int presetCount) { return { bank, presetCount, 0 }; }
};

struct PRESET_HEADER
{
    uint16_t bank = 0;
    uint16_t slot = 0;
    uint16_t wordCount = 0; // 16-bit data words of the preset
};

struct PRESET_DUMP
{
    int32_t bank = 0;
    int32_t slot = 0;
    int32_t wordCount = 0;
    juce::MemoryBlock data; // the data words, little-endian 16-bit, in message order
};

enum : int
{
    PresetDumpRequestFunction = 0x03,
    PresetHeaderFunction = 0x77,
    PresetDataFunction = 0x78,
    PresetTrailerFunction = 0x79
};

/** Messages of a one-preset dump for model ids 3 to 21 (index = model id - 3); -1 is open-ended. */
extern const int PRESET_DUMP_REPLY_COUNTS[19];

/** The reply count of a one-preset dump for a model; -1 (open-ended) outside 3 to 21. */
int GetPresetDumpReplyCount (int modelId) noexcept;

/** Most data words one 0x78 message carries for a model (1024 newer family, 64 older). */
int GetPresetWordsPerMessage (int modelId) noexcept;

/** Builds the 0x03 request and sets the expected reply count for the model. Nothing when an argument is missing. */
void BuildPresetDumpRequest (DeviceMessage* request, const PRESET_LOCATION* location, int modelId = CurrentModelId);

/** Reads a 0x77 header with the layout of the message's own model byte. */
bool ParsePresetHeader (const juce::MidiMessage& message, PRESET_HEADER& header);
/** The same on raw message bytes (a message read in place from a file). */
bool ParsePresetHeader (const juce::uint8* data, int size, PRESET_HEADER& header);

/** Reads a 0x78 message; false (outputs untouched) when it is too short for the words it announces. */
bool ParsePresetData (const juce::MidiMessage& message, int& wordCount, juce::MemoryBlock& words);

/** Reads the 21-bit checksum of a 0x79 trailer (0 for a message of 8 bytes or fewer). */
bool ParseBlockDataEnd (const juce::MidiMessage& message, uint32_t& checksum);

/** Reads a completed 0x03 request: true when its replies form one whole dump whose checksum matches. */
bool ParsePresetDumpReplies (const DeviceMessage* request, PRESET_DUMP& dump);

/** Reads one preset dump from a byte stream of messages (a preset file or stored reply bytes).
    A record read again keeps its data block when the next dump has the same size, so reading
    the presets of a bank into one record allocates once; a refused dump leaves no data. */
bool ParsePresetDumpStream (const void* bytes, size_t size, PRESET_DUMP& dump);

/** Joins the messages of one dump, one message at a time. A dump is whole only with a header,
    its data and a trailer after the data: a dump that stops halfway, whose data disagree with
    the header's word count, or whose checksum fails is refused. The data are written in place
    into the record's block sized from the header, so a record read again for the next preset
    of a bank keeps its block. */
class PresetDumpAssembler
{
public:
    explicit PresetDumpAssembler (PRESET_DUMP& target);

    /** Takes one message; false refuses the dump (a message of another function, data after
        the trailer, data shorter than they announce). */
    bool add (const juce::uint8* data, int size);

    /** add for a 0x78 message already known to hold `wordCount` words in place, which also
        tells whether every septet of the words is below 0x80 (`clean`), so a reader that
        needs to know touches them once. */
    bool addCheckedData (const juce::uint8* data, int wordCount, bool& clean);

    /** Once every message is in: whether they made one whole dump (the data are cut to what arrived). */
    bool isWhole();

private:
    PRESET_DUMP& dump;
    size_t written = 0;
    uint32_t wordsXor = 0;
    bool haveHeader = false;
    bool haveTrailer = false;
    uint32_t checksum = 0;
};

/** Builds the 0x77 header for a model; true when both arguments are present. */
bool BuildPresetContainer (juce::MidiMessage* message, const PRESET_HEADER* header, int modelId = CurrentModelId);

/** Builds one 0x78 message carrying `count` words from `words` (little-endian 16-bit). */
bool BuildPresetDataMessage (juce::MidiMessage& message, const uint8_t* words, int count, int modelId = CurrentModelId);

/** Builds the 0x79 trailer carrying the 21-bit checksum. */
void BuildPresetDumpEnd (juce::MidiMessage& message, uint32_t checksum, int modelId = CurrentModelId);

/** Appends a whole dump as the unit sends it: header, data messages of the model's size, trailer.
    False (nothing appended) when the data is not whole 16-bit words or too long for the header. */
bool BuildPresetDumpStream (juce::MemoryBlock& out, int bank, int slot, const juce::MemoryBlock& data,
                            int modelId = CurrentModelId);
