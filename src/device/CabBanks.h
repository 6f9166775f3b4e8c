#pragma once
// The unit's cab banks. A cab is addressed by one id, bank * 1024 + slot, in
// every exchange that names a cab: the cab-name reads, the cab dump and the
// cab lists of the interface.
#include <cstddef>
#include <cstdint>

enum CAB_BANK : int32_t
{
    CabBankFactory1 = 0,
    CabBankFactory2 = 1,
    CabBankUser = 2,
    CabBankLegacy = 3,
    CabBankScratchpad = 4
};

constexpr int32_t kCabBankCount = 5;
constexpr int32_t kCabSlotsPerBank = 1024;

/** Format of a slot without a known one, and of an unknown header byte. */
constexpr int32_t kCabFormatUnknown = 255;

/** Shortest device IR block that can be written: the header and the IR words. */
constexpr size_t kMinimumIrBlockSize = 2048;

constexpr int32_t CabIdOf (int32_t bank, int32_t slot) noexcept { return bank * kCabSlotsPerBank + slot; }

/** Cab format from byte 31 of an IR block header: 0 normal, 1 high resolution,
    2 full length, 255 anything else. */
constexpr int32_t CabFormatFromHeaderByte (uint8_t formatByte) noexcept
{
    return formatByte == 0x80 ? 0 : formatByte == 0xA0 ? 1 : formatByte == 0xB0 ? 2 : kCabFormatUnknown;
}
