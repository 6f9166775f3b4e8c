#pragma once
// What the simulated unit answers the meters, the leveling window and the amp
// pop-up: the level of each I/O meter, the amp blocks' data with a model per
// channel, and a hold on each preset store so that a test can cancel an
// update-all run while it is under way.
#include <cstdint>
#include <map>
#include <vector>

namespace tk7sim
{
struct UnitState;

struct MeterState
{
    /** Linear levels (1.0 = full scale) by meter id; an id the unit has but
        that is not set reads 0. */
    std::map<uint32_t, float> levels;
    /** The amp model index of each channel of Amp 1 (58) and Amp 2 (59), in
        channel order; the block data carries as many channel records as the
        list holds. Not set: four channels of made-up models. */
    std::map<uint32_t, std::vector<uint32_t>> ampModels;
    /** How long the unit takes to store a preset (ms). */
    int storeDelayMs = 0;
};

/** The meter ids the unit answers: 0, 2 to 7 and 16 to 23. */
bool IsMeterId (uint32_t id);

/** The data of an amp block: six header words, then for each channel its
    record of the block's per-channel value count, whose first word is the
    channel's model index. */
std::vector<uint16_t> AmpBlockWords (const UnitState& state, uint32_t effectId);
} // namespace tk7sim
