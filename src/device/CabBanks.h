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
static_assert (kCabSlotsPerBank == 1 << 10, "a packed cab keeps its slot in the low ten bits");

/** Format of a slot without a known one, and of an unknown header byte. */
constexpr int32_t kCabFormatUnknown = 255;

/** Shortest device IR block that can be written: the header and the IR words. */
constexpr size_t kMinimumIrBlockSize = 2048;

/** A cab's place, bank and slot, and the one number that names it in every
    exchange and list: bank * 1024 + slot. */
struct CabAddress
{
    int32_t bank = 0;
    int32_t slot = 0;

    constexpr int32_t Packed() const noexcept { return bank * kCabSlotsPerBank + slot; }

    /** The bank and slot of a packed number: the bank above the low ten bits, the slot in them. */
    static constexpr CabAddress FromPacked (int32_t id) noexcept { return { id >> 10, id & (kCabSlotsPerBank - 1) }; }

    friend constexpr bool operator== (const CabAddress& a, const CabAddress& b) noexcept
    {
        return a.bank == b.bank && a.slot == b.slot;
    }
};

constexpr int32_t CabIdOf (int32_t bank, int32_t slot) noexcept { return CabAddress { bank, slot }.Packed(); }

/** The number a cab dump asks the unit for: its own numbering, 2048 + slot
    for the user bank and 3072 + slot for the scratchpad, not the packed id
    (the scratchpad's packed ids start at 4096). -1 for a bank the unit does
    not dump by number. */
constexpr int32_t CabDumpNumber (int32_t bank, int32_t slot) noexcept
{
    return slot < 0 || slot >= kCabSlotsPerBank ? -1
           : bank == CabBankUser                ? 2048 + slot
           : bank == CabBankScratchpad          ? 3072 + slot
                                                : -1;
}

/** Cab format from byte 31 of an IR block header: 0 normal, 1 high resolution,
    2 full length, 255 anything else. */
constexpr int32_t CabFormatFromHeaderByte (uint8_t formatByte) noexcept
{
    return formatByte == 0x80 ? 0 : formatByte == 0xA0 ? 1 : formatByte == 0xB0 ? 2 : kCabFormatUnknown;
}
