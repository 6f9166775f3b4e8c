#pragma once
// Seeds of the targets that read the family's stored presets: records and
// presets made with the simulated unit's own encoder.
#include "sim/SimPackedPreset.h"

#include <string>

namespace tk7fuzz
{
/** A block record: header words made from its id, values counting up from 1000. */
inline tk7sim::SimBlockRecord SeedRecord (uint16_t id, int params, int channels)
{
    tk7sim::SimBlockRecord r;
    r.effectId = id;
    for (size_t w = 0; w < r.header.size(); ++w)
        r.header[w] = (uint16_t) (id * 7 + w);
    r.params = params;
    r.channels = channels;
    for (int i = 0; i < params * channels; ++i)
        r.values.push_back ((uint16_t) (1000 + i));
    return r;
}

/** An empty preset of a model of 16 to 18 at its data version, with its full-size grid. */
inline tk7sim::SimPreset SeedPreset (int model, const std::string& name)
{
    tk7sim::SimPreset p;
    p.model = model;
    p.version = model == 17 ? 327 : 328;
    p.name = name;
    p.grid.assign ((size_t) (tk7sim::SimGridRows (model) * tk7sim::SimGridColumns (model)), 0);
    return p;
}

/** The data version of model 20's stored block in the seeds. */
constexpr uint16_t kSmallModelSeedVersion = 260;
} // namespace tk7fuzz
