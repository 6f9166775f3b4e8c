#pragma once
// What the block library needs of the family's preset translator to bring a
// block saved on a sibling model, or on an older firmware, into the form the
// connected unit expects: the channel count of a block's type on a model, the
// data version of a model's firmware, and the per-channel parameter mapping.
// The family's preset translator implements it; the library makes one for
// each conversion through a factory and destroys it afterwards.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>

class FamilyTranslator
{
public:
    virtual ~FamilyTranslator() = default;

    /** Number of channels that the type of the effect id has on the model
        (ids above 1023 count as shunts; an id the model does not know counts
        as type 0, which has one channel). */
    virtual int32_t GetEffectTypeForModel (uint8_t modelId, uint16_t effectId) = 0;

    /** Data version of the model's presets at that firmware; the major comes
        without its beta bit. 0 for models the translator does not know. */
    virtual uint16_t GetPresetVersion (int32_t firmwareMajor, int32_t firmwareMinor, uint8_t modelId) = 0;

    /** Maps one channel's `valueCount` parameter values of a block from the
        source model's layout and data version to the target's, writing at most
        `targetCount` values (the target type's parameter count) into
        `targetValues`. Callers do not rely on the result. */
    virtual bool TranslateBlockParams (uint8_t targetModel, uint8_t sourceModel,
                                       uint16_t targetVersion, uint16_t sourceVersion,
                                       uint16_t effectId, int32_t valueCount,
                                       const uint16_t* sourceValues,
                                       uint16_t* targetValues, int32_t targetCount) = 0;
};

/** Makes a translator that writes its translation log into the given folder
    (empty when none is configured). */
using FamilyTranslatorFactory = std::function<std::unique_ptr<FamilyTranslator> (const juce::String& logFolder)>;
