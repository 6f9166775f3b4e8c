/*
 * Tells which meter ids exist and builds an amp block's words from its type's parameter count and
 * the models kept in the meter state.
 */
#include "sim/UnitMeters.h"

#include "sim/SimulatedUnit.h"

#include "model/EffectTypes.h"

namespace tk7sim
{
bool IsMeterId (uint32_t id)
{
    return id == 0 || (id >= 2 && id <= 7) || (id >= 16 && id <= 23);
}

std::vector<uint16_t> AmpBlockWords (const UnitState& s, uint32_t effectId)
{
    const auto* type = GetEffectTypeInfo (EffectIdToTypeIndex ((uint16_t) effectId));
    // At least 1, so each record has room for its model index even when the type is unknown.
    const size_t k = type != nullptr && type->paramCount > 0 ? (size_t) type->paramCount : 1;
    // Made-up models among the eight the unit names.
    const uint32_t m = effectId % 8;
    // The offsets differ, so no two channels share a model: block 58 gives 2, 5, 7, 3.
    std::vector<uint32_t> models { m, (m + 3) % 8, (m + 5) % 8, (m + 1) % 8 };
    // A list that is set replaces all four, and an empty one leaves just the header.
    if (auto it = s.meters.ampModels.find (effectId); it != s.meters.ampModels.end())
        models = it->second;
    std::vector<uint16_t> words (6 + k * models.size(), 0);
    words[0] = (uint16_t) effectId;
    words[1] = (uint16_t) models.size();
    words[2] = (uint16_t) k;
    for (size_t j = 0; j < models.size(); ++j)
    {
        // With k = 10, channel 2's record starts at word 26.
        words[6 + j * k] = (uint16_t) models[j];
        for (size_t i = 1; i < k; ++i)
            words[6 + j * k + i] = (uint16_t) ((effectId * 31 + j * 17 + i) & 0x3FFF);
    }
    return words;
}
} // namespace tk7sim
