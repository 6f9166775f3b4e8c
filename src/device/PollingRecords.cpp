#include "device/PollingRecords.h"

#include <cstddef>
#include <cstring>

static_assert (sizeof (DEVICE_STATUS) == kDeviceStatusSize);
static_assert (sizeof (BLOCK_INFO) == kBlockInfoSize);
static_assert (offsetof (DEVICE_STATUS, cpuLoad) == 12);
static_assert (offsetof (DEVICE_STATUS, cells) == 304);
static_assert (offsetof (BLOCK_INFO, globalBlock) == 72);

namespace
{
int32_t ReadInt32 (const uint8_t* p) noexcept
{
    return (int32_t) ((uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24);
}
} // namespace

uint16_t GetCellEffectId (const DEVICE_STATUS& status, int cell) noexcept
{
    return cell >= 0 && cell < kGridCellCount ? (uint16_t) (status.cells[cell] & 0xFFFF) : 0;
}

uint16_t GetCellInputMask (const DEVICE_STATUS& status, int cell) noexcept
{
    return cell >= 0 && cell < kGridCellCount ? (uint16_t) (status.cells[cell] >> 16) : 0;
}

bool StatusDiffers (const DEVICE_STATUS& a, const DEVICE_STATUS& b) noexcept
{
    constexpr size_t skipStart = offsetof (DEVICE_STATUS, cpuLoad);
    constexpr size_t skipEnd = skipStart + sizeof (float);
    const auto* pa = reinterpret_cast<const uint8_t*> (&a);
    const auto* pb = reinterpret_cast<const uint8_t*> (&b);
    return std::memcmp (pa, pb, skipStart) != 0
           || std::memcmp (pa + skipEnd, pb + skipEnd, sizeof (DEVICE_STATUS) - skipEnd) != 0;
}

void ConvertOlderBlockInfo (const uint8_t* older, BLOCK_INFO& record) noexcept
{
    std::memset (&record, 0, sizeof (record));
    record.effectId = ReadInt32 (older);
    record.paramCount = ReadInt32 (older + 4);
    std::memcpy (record.carriedBytes, older + 8, sizeof (record.carriedBytes));
    std::memcpy (record.label, older + 40, sizeof (record.label));
    record.carried[0] = older[48];
    record.carried[1] = older[49];
    record.carried[2] = older[50];
    record.channel = older[51];
    record.bypass = older[52];
    record.channelCount = older[53];
    record.globalBlock = (int8_t) older[54];
    record.flag = older[55];
}

void ReadBlockInfoData (const uint8_t* data, int length, BLOCK_INFO& record) noexcept
{
    std::memset (&record, 0, sizeof (record));
    if (data == nullptr)
        return;
    if (length == kBlockInfoSize)
        std::memcpy (&record, data, sizeof (record)); // kept as received: little-endian, like the host
    else if (length == kOlderBlockInfoSize)
        ConvertOlderBlockInfo (data, record);
}

void PlacePolledBlocks (const DEVICE_STATUS& status, const BLOCK_INFO* records, int count,
                        BLOCK_INFO (&gridBlocks)[kGridCellCount], BLOCK_INFO (&fixedBlocks)[3]) noexcept
{
    std::memset (gridBlocks, 0, sizeof (gridBlocks));
    std::memset (fixedBlocks, 0, sizeof (fixedBlocks));
    if (records == nullptr)
        return;

    for (int i = 0; i < count; ++i)
    {
        const auto& record = records[i];
        if (record.effectId <= 0 || record.effectId > 0xFFFF)
            continue;

        bool placed = false;
        for (int f = 0; f < 3 && ! placed; ++f)
            if (record.effectId == kFixedPolledEffectIds[f])
            {
                fixedBlocks[f] = record;
                placed = true;
            }

        for (int cell = 0; cell < kGridCellCount && ! placed; ++cell)
            if (GetCellEffectId (status, cell) == record.effectId)
            {
                gridBlocks[cell] = record;
                placed = true;
            }
    }
}
