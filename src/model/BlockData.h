#pragma once
// One effect block taken out of a preset: its type and id, the device and
// firmware it came from, its channel data as the unit dumps it, extra data
// blocks of single parameters, and the block library's naming and file
// bookkeeping. Copies are deep.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** An extra data block of one parameter of a block. */
struct BLOCK_PARAM_DATA
{
    uint16_t reserved = 0;      // 0 when made here; kept as read from library files
    uint16_t paramId = 0xFFFF;  // the parameter whose data this is
    juce::MemoryBlock data;
};

struct BLOCK_DATA
{
    BLOCK_DATA();
    BLOCK_DATA (const BLOCK_DATA& other);
    /** Copies every field with deep copies of all byte blocks and parameter blocks. */
    BLOCK_DATA& operator= (const BLOCK_DATA& other);

    /** Resets every field and gives the record a new random identity. */
    void Init();
    /** Frees the channel and parameter blocks and empties the value list and texts. */
    void Clear();

    void AddChannel (const juce::MemoryBlock& block, bool markModified);
    /** Replaces all channel data with one block and marks the record modified. */
    void SetSingleChannel (const juce::MemoryBlock& block);
    void AddParamBlock (int paramId, const juce::MemoryBlock& block);
    /** Replaces channel data and parameter blocks with copies of the source's
        (parameter blocks without their reserved value); null changes nothing. */
    void CopyChannelData (const BLOCK_DATA* source);

    uint16_t modelId = 0;
    uint8_t firmwareMajor = 0;
    uint8_t firmwareMinor = 0;
    juce::Uuid uuid;  // random version-4 identity
    uint16_t entryNumber = 0;
    bool modified = false;
    bool stampFileName = true;
    bool extraFlag = false;
    juce::String filePath;
    int32_t effectType = 0;
    uint16_t effectId = 0;
    std::vector<int32_t> values;
    bool singleChannel = false;
    int32_t channel = 0;
    juce::String name;
    juce::String note;
    juce::String folder;
    std::vector<juce::MemoryBlock> channelData;
    std::vector<BLOCK_PARAM_DATA> paramBlocks;
};
