#pragma once
// A family translator for tests: answers channel counts and data versions
// from its settings, records every call, and "translates" a channel by
// copying its values shifted by a fixed offset, so that the result can be
// checked value by value.
#include "model/FamilyTranslator.h"

#include <vector>

namespace tk7test
{
struct RecordingFamilyTranslator : FamilyTranslator
{
    struct VersionCall
    {
        int32_t major, minor;
        uint8_t model;
    };

    struct TranslateCall
    {
        uint8_t targetModel, sourceModel;
        uint16_t targetVersion, sourceVersion, effectId;
        std::vector<uint16_t> sourceValues;
        int32_t targetCount;
    };

    /** What the fake answers; shared with the factory so a test can set them
        before the library makes its translator. */
    struct Script
    {
        int32_t channels = 1;
        uint16_t valueOffset = 1000;
        juce::StringArray logFolders;
        std::vector<VersionCall> versionCalls;
        std::vector<TranslateCall> translateCalls;
    };

    explicit RecordingFamilyTranslator (Script& s) : script (s) {}

    int32_t GetEffectTypeForModel (uint8_t, uint16_t) override { return script.channels; }

    uint16_t GetPresetVersion (int32_t major, int32_t minor, uint8_t model) override
    {
        script.versionCalls.push_back ({ major, minor, model });
        return (uint16_t) (major * 256 + minor);
    }

    bool TranslateBlockParams (uint8_t targetModel, uint8_t sourceModel, uint16_t targetVersion,
                               uint16_t sourceVersion, uint16_t effectId, int32_t valueCount,
                               const uint16_t* sourceValues, uint16_t* targetValues, int32_t targetCount) override
    {
        script.translateCalls.push_back ({ targetModel, sourceModel, targetVersion, sourceVersion, effectId,
                                           std::vector<uint16_t> (sourceValues, sourceValues + valueCount),
                                           targetCount });
        for (int32_t i = 0; i < targetCount && i < valueCount; ++i)
            targetValues[i] = (uint16_t) (sourceValues[i] + script.valueOffset);
        return true;
    }

    /** A factory for the library that makes translators of this script. */
    static FamilyTranslatorFactory MakeFactory (Script& script)
    {
        return [&script] (const juce::String& logFolder) -> std::unique_ptr<FamilyTranslator>
        {
            script.logFolders.add (logFolder);
            return std::make_unique<RecordingFamilyTranslator> (script);
        };
    }

    Script& script;
};
} // namespace tk7test
