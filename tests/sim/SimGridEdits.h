#pragma once
// The unit's answers to the editing requests of the routing grid that its
// preset content does not cover: swapping two blocks, the availability of a
// block type, and the block commands it only acknowledges (channel copy).
#include "sim/SimWire.h"

#include <array>
#include <set>

namespace tk7sim
{
struct GridEditState
{
    /** Effect types the unit has no free block of (sub-function 56 answers -1). */
    std::set<uint32_t> unavailableTypes;
    /** Effect types refused for want of processor (sub-function 56 answers status 7). */
    std::set<uint32_t> cpuLimitedTypes;
};

/** Answers a grid-editing request into `reply` (its status in the extra
    field) and changes the grid as the unit would; false for any other request. */
bool AnswerGridEdit (std::array<uint32_t, 48>& grid, GridEditState& edits, uint8_t model, const Generic& request,
                     Generic& reply, uint32_t statusOutOfRange);
} // namespace tk7sim
