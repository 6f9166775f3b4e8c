#include "model/BlockLibraryTK7.h"

#include "link/BlockDataTransfer.h"
#include "model/BlockLibraryFile.h"
#include "model/EffectTypes.h"

#include <vector>

namespace
{
constexpr int32_t kBetaBit = 0x40;

/** Whether a block of the device's own model saved at blockMajor needs
    converting for a device at deviceMajor: the types whose parameters changed
    with a firmware major, when the block predates the change and the device not. */
bool NeedsConversion (int32_t effectType, int32_t blockMajor, int32_t deviceMajor)
{
    auto crossed = [&] (int32_t lastOldMajor) { return blockMajor <= lastOldMajor && deviceMajor > lastOldMajor; };

    switch (effectType)
    {
        case 10:                          // Amplifier
            return crossed (5) || crossed (12);
        case 23:                          // Pitch Shifter
        case 35:                          // Gate / Expander
        case 41: case 42: case 43: case 44: case 45:  // Inputs 1 to 4 and USB
            return crossed (12);
        case 11:                          // Cabinet
            return crossed (8);
        default:
            return false;
    }
}
} // namespace

int32_t TK7BlockLibraryManager::CheckCompatibility (const BLOCK_ORIGIN* origin, int32_t effectType, bool& convert)
{
    if (origin == nullptr)
        return BlockFileDeviceMismatch;

    if (origin->model != (int32_t) m_deviceModel)
        return BlockLibraryManager::CheckCompatibility (origin, effectType, convert);

    const int32_t deviceMajor = m_deviceMajor & ~kBetaBit;
    const int32_t deviceMinor = m_deviceMinor;
    const int32_t blockMajor = origin->major & ~kBetaBit;

    if (blockMajor > deviceMajor || (blockMajor == deviceMajor && origin->minor > deviceMinor))
        return BlockFileFirmwareIncompatible;

    convert = NeedsConversion (effectType, blockMajor, deviceMajor);
    return BlockFileOkay;
}

int32_t TK7BlockLibraryManager::ConvertBlock (const BLOCK_ORIGIN* origin, juce::MemoryBlock& data)
{
    if (origin == nullptr || ! m_translatorFactory)
        return BlockFileTypeIncompatible;

    auto logFolder = m_configuration != nullptr ? m_configuration->GetTranslationLogFolder().getFullPathName()
                                                : juce::String();
    auto translator = m_translatorFactory (logFolder);
    if (translator == nullptr)
        return BlockFileTypeIncompatible;

    auto* bytes = static_cast<const uint8_t*> (data.getData());
    if (data.getSize() < 6 || bytes[0] != kSysExStart || bytes[1] != kManufacturerId[0]
        || bytes[2] != kManufacturerId[1] || bytes[3] != kManufacturerId[2])
        return BlockFileTypeIncompatible;

    const auto sourceModel = bytes[4];
    BLOCK_DUMP dump;
    if (! ParseBlockDataStream (data.getData(), data.getSize(), dump))
        return BlockFileTypeIncompatible;

    const auto effectId = dump.blockId;
    const int32_t valueCount = dump.words.size();
    const int32_t channels = translator->GetEffectTypeForModel (sourceModel, effectId);
    if (channels < 1 || valueCount % channels != 0)
        return BlockFileTypeIncompatible;
    const int32_t perChannel = valueCount / channels;

    auto* typeInfo = GetEffectTypeInfo (EffectIdToTypeIndex (effectId));
    const int32_t targetCount = typeInfo != nullptr ? typeInfo->paramCount : 0;

    const auto targetVersion = translator->GetPresetVersion (m_deviceMajor & ~kBetaBit, m_deviceMinor,
                                                             (uint8_t) m_deviceModel);
    const auto sourceVersion = translator->GetPresetVersion (origin->major & ~kBetaBit, origin->minor,
                                                             (uint8_t) origin->model);

    std::vector<uint16_t> source ((size_t) perChannel);
    std::vector<uint16_t> target ((size_t) channels * (size_t) targetCount, 0);
    for (int32_t c = 0; c < channels; ++c)
    {
        for (int32_t i = 0; i < perChannel; ++i)
            source[(size_t) i] = (uint16_t) (dump.words.getUnchecked (c * perChannel + i) & 0xFFFF);

        translator->TranslateBlockParams ((uint8_t) kModelId, sourceModel, targetVersion, sourceVersion, effectId,
                                          perChannel, source.data(), target.data() + (size_t) c * (size_t) targetCount,
                                          targetCount);
    }

    juce::Array<uint32_t> words;
    words.ensureStorageAllocated ((int) target.size());
    for (auto value : target)
        words.add (value);

    juce::MemoryBlock converted;
    if (! BuildBlockDataStream (converted, effectId, words, m_deviceModel))
        return BlockFileTypeIncompatible;

    data = std::move (converted);
    return BlockFileOkay;
}
