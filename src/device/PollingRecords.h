#pragma once
// What the polling produces and how its two records are read: the unit's
// status record and one block record per polled block, the older firmware's
// shorter block record turned into the current one, the change test of the
// status, and the placing of polled block records into the device manager's
// block table (48 grid cells and the three fixed blocks).
#include "device/DeviceRecords.h"

#include <cstdint>

/** Sizes of the records as the unit sends them. */
constexpr int kDeviceStatusSize = 496;
constexpr int kBlockInfoSize = 80;
constexpr int kOlderBlockInfoSize = 56;

/** Grid cells of the status record: cell = column * 4 + row. */
constexpr int kGridCellCount = 48;
constexpr int kGridRowCount = 4;

/** Blocks polled besides the grid, in polling order: the controllers block,
    the foot controller and the performance controls. They also name the
    device manager's three fixed block records, in the same order. */
constexpr uint16_t kFixedPolledEffectIds[3] = { 2, 199, 201 };

/** The effect id placed in a grid cell (0 for none, and for a cell past the grid). */
uint16_t GetCellEffectId (const DEVICE_STATUS& status, int cell) noexcept;

/** The input-row mask of a grid cell: bit r set when the cell takes input from
    row r of the previous column. */
uint16_t GetCellInputMask (const DEVICE_STATUS& status, int cell) noexcept;

/** Whether two status records differ anywhere but in the float at offset 12,
    a value that changes on its own and must not start block scans. */
bool StatusDiffers (const DEVICE_STATUS& a, const DEVICE_STATUS& b) noexcept;

/** Turns the older 56-byte block record into the 80-byte one. Fields the older
    record does not have stay 0; the global-block number is sign-extended from
    its byte, every other byte field zero-extended. */
void ConvertOlderBlockInfo (const uint8_t* older, BLOCK_INFO& record) noexcept;

/** Reads the data of a block-record reply: the record is zeroed, then an
    80-byte block is copied, a 56-byte one converted, and any other length
    leaves the zeros. */
void ReadBlockInfoData (const uint8_t* data, int length, BLOCK_INFO& record) noexcept;

/** Places polled block records into a block table: the table is zeroed
    first; records of the fixed ids go to the fixed record of that id, every
    other record to the grid cell whose status word holds its id. A record whose
    id is in no cell (a failed read has id 0) is dropped. */
void PlacePolledBlocks (const DEVICE_STATUS& status, const BLOCK_INFO* records, int count,
                        BLOCK_INFO (&gridBlocks)[kGridCellCount], BLOCK_INFO (&fixedBlocks)[3]) noexcept;
