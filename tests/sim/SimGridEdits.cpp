/*
 * Grid edits work on the low 16 bits of a cell, the effect id; the high half stays with its cell.
 * A refused request still returns true with its status in `extra`, since false only means that
 * another handler should look at it.
 */
#include "sim/SimGridEdits.h"

#include "link/GenericRequest.h"

namespace tk7sim
{
namespace
{
constexpr uint32_t kCells = 48;
constexpr uint32_t kEffectBits = 0xFFFF;
} // namespace

bool AnswerGridEdit (std::array<uint32_t, 48>& grid, GridEditState& edits, uint8_t model, const Generic& q,
                     Generic& r, uint32_t statusOutOfRange)
{
    const auto swap = (uint32_t) GetModelSubFunction (SUBFUNCTION_BLOCK_SWAP, model);
    // A lookup result of 0 matches nothing, so a request with sub-function 0 is not taken for a
    // swap.
    if (swap != 0 && q.subFunction == swap)
    {
        if (q.data.size() < 2 || q.data[0] >= kCells || q.data[1] >= kCells)
        {
            r.extra = statusOutOfRange;
            return true;
        }
        auto& a = grid[q.data[0]];
        auto& b = grid[q.data[1]];
        const auto effectA = a & kEffectBits;
        // Mode 1 moves the first block into the second cell; mode 0 exchanges them.
        const bool move = q.data.size() > 2 && q.data[2] == 1;
        // With 0x0001003A and 0x00020046, mode 0 leaves 0x00010046 and 0x0002003A; mode 1 leaves
        // 0x00010000 in the first.
        a = (a & ~kEffectBits) | (move ? 0u : (b & kEffectBits));
        b = (b & ~kEffectBits) | effectA;
        return true;
    }

    switch (q.subFunction)
    {
        case GENERIC_EFFECT_AVAIL:
            if (edits.cpuLimitedTypes.count (q.value) != 0)
                r.extra = 7; // not enough processor left for the block
            else
                r.value = edits.unavailableTypes.count (q.value) != 0 ? (uint32_t) -1 : 0;
            return true;
        case GENERIC_CHANNEL_COPY:
            return true;
        default:
            return false;
    }
}
} // namespace tk7sim
