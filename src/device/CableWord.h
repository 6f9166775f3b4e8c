#pragma once
// One cable of the Block Connect operation as the grid hands it to the device
// manager and the job sends it: the two device cells it joins and what to do.
#include <cstdint>

struct CableWord
{
    static constexpr uint8_t outsideGrid = 255; // a cell beyond the 4 x 12 grid
    static constexpr uint32_t connect = 1;
    static constexpr uint32_t disconnect = 2;

    uint8_t from = outsideGrid; // device cell index: column * 4 + row
    uint8_t to = outsideGrid;
    uint32_t action = 0; // connect or disconnect: the value sent with the two cells

    /** The 64-bit list entry: the cells in the low two bytes, the action in the high 32 bits. */
    constexpr int64_t Packed() const noexcept
    {
        return (int64_t) ((uint64_t) from | ((uint64_t) to << 8) | ((uint64_t) action << 32));
    }

    static constexpr CableWord FromPacked (int64_t word) noexcept
    {
        return { (uint8_t) (word & 0xFF), (uint8_t) ((word >> 8) & 0xFF), (uint32_t) ((uint64_t) word >> 32) };
    }

    friend constexpr bool operator== (const CableWord& a, const CableWord& b) noexcept
    {
        return a.from == b.from && a.to == b.to && a.action == b.action;
    }
};
