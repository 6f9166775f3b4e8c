/*
 * Copies, resets and fills the record of one effect block. The copy constructor hands over to the
 * assignment operator, which lists the fields one by one, so a new field must be added there and
 * to Init or it is lost in copies and survives a reset.
 */
#include "model/BlockData.h"

BLOCK_DATA::BLOCK_DATA()
{
    Init();
}

BLOCK_DATA::BLOCK_DATA (const BLOCK_DATA& other)
{
    *this = other;
}

namespace
{
// Element-wise copy construction: the framework's block assignment hands a
// null pointer to memcpy for empty blocks.
template <typename T>
void CopyVector (std::vector<T>& target, const std::vector<T>& source)
{
    // Built apart and moved in last, so a failed allocation leaves the target as it was.
    std::vector<T> copy;
    copy.reserve (source.size());
    for (auto& item : source)
        copy.emplace_back (item);
    target = std::move (copy);
}
} // namespace

BLOCK_DATA& BLOCK_DATA::operator= (const BLOCK_DATA& other)
{
    if (this == &other)
        return *this;
    modelId = other.modelId;
    firmwareMajor = other.firmwareMajor;
    firmwareMinor = other.firmwareMinor;
    // A copy shares the identity of its source; only Init draws a new one.
    uuid = other.uuid;
    entryNumber = other.entryNumber;
    modified = other.modified;
    stampFileName = other.stampFileName;
    extraFlag = other.extraFlag;
    filePath = other.filePath;
    effectType = other.effectType;
    effectId = other.effectId;
    values = other.values;
    singleChannel = other.singleChannel;
    channel = other.channel;
    name = other.name;
    note = other.note;
    folder = other.folder;
    CopyVector (channelData, other.channelData);
    CopyVector (paramBlocks, other.paramBlocks);
    return *this;
}

void BLOCK_DATA::Init()
{
    uuid = juce::Uuid();
    modelId = 0;
    firmwareMajor = 0;
    firmwareMinor = 0;
    entryNumber = 0;
    effectType = 0;
    effectId = 0;
    channel = 0;
    modified = false;
    singleChannel = false;
    extraFlag = false;
    stampFileName = true;
    filePath.clear();
    name.clear();
    note.clear();
    folder.clear();
    values.clear();
    channelData.clear();
    paramBlocks.clear();
}

// Identity, device, effect type, file path and flags stay, unlike in Init.
void BLOCK_DATA::Clear()
{
    channelData.clear();
    paramBlocks.clear();
    values.clear();
    name.clear();
    note.clear();
    folder.clear();
}

void BLOCK_DATA::AddChannel (const juce::MemoryBlock& block, bool markModified)
{
    channelData.push_back (block);
    if (markModified)
        modified = true;
}

void BLOCK_DATA::SetSingleChannel (const juce::MemoryBlock& block)
{
    juce::MemoryBlock copy (block);  // the block may be one of our own
    channelData.clear();
    modified = true;
    channelData.push_back (std::move (copy));
}

void BLOCK_DATA::AddParamBlock (int paramId, const juce::MemoryBlock& block)
{
    // The id is cut to 16 bits, so 65536 would be stored as 0.
    paramBlocks.push_back ({ 0, (uint16_t) paramId, juce::MemoryBlock (block) });
}

void BLOCK_DATA::CopyChannelData (const BLOCK_DATA* source)
{
    // With itself as source, the clear below would destroy the parameter blocks before they are
    // copied.
    if (source == nullptr || source == this)
        return;

    CopyVector (channelData, source->channelData);
    paramBlocks.clear();
    // Going through AddParamBlock sets each reserved value to 0; the modified flag is not touched.
    for (auto& block : source->paramBlocks)
        AddParamBlock (block.paramId, block.data);
}
