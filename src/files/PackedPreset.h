#pragma once
// The stored preset block of the family's models 16 to 21 (`PACKED_PRESET`):
// a header with a data version, the 0xAA55 magic, a CRC-16 and the name, then
// the preset's data packed with a Huffman code. This file checks, unpacks and
// packs such blocks and reads the effect block records of the unpacked data.
//
// Everything here is bounded by the bytes present: a packed stream is never
// read past its stated length nor past the block, a tree never takes more
// nodes than a full tree over 256 byte values, and packing fails instead of
// writing past the block.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace packedpreset
{
/** Field offsets of the block header; every field is little-endian. */
constexpr size_t kVersionOffset = 0;
constexpr size_t kMagicOffset = 2;
constexpr size_t kChecksumOffset = 4;
constexpr size_t kNameOffset = 8;
constexpr size_t kNameSize = 32;
constexpr size_t kUnpackedLengthOffset = 72;
constexpr size_t kPackedLengthOffset = 74;
constexpr size_t kPackedDataOffset = 76;

constexpr uint16_t kMagic = 0xAA55;

/** Unpacked data of models 16 to 18: a preset-wide word, a 256-byte
    preset-wide area, the grid's cell words, then the block records. */
constexpr size_t kPresetWordSize = 4;
constexpr size_t kPresetAreaSize = 256;
constexpr size_t kGridOffset = kPresetWordSize + kPresetAreaSize; // 260
/** Header words of a record of models 16 to 18 (word 21 the parameter count,
    word 22 the channel count); also the header cost of a block. */
constexpr int kRecordHeaderWords = 23;
/** Models 20 and 21: records from unpacked byte 324, 7-word headers (word 5
    the parameter count, word 6 the channel count). */
constexpr size_t kSmallModelRecordsOffset = 324;
constexpr int kSmallModelHeaderWords = 7;

uint16_t ReadU16 (std::span<const uint8_t> bytes, size_t offset) noexcept; // 0 past the end
void WriteU16 (std::span<uint8_t> bytes, size_t offset, uint16_t value) noexcept; // nothing past the end

/** Plain CRC-16 with polynomial 0x1021, most significant bit first, no final XOR. */
uint16_t Crc16 (uint16_t initial, std::span<const uint8_t> bytes) noexcept;

/** CRC-16 (polynomial 0x1021, most significant bit first, no final XOR) over
    the first `size` bytes of `block`, starting from the word at offset 2 and
    counting offsets 4-5 as zero. 0 for a block shorter than 6 bytes or `size`. */
uint16_t Checksum (std::span<const uint8_t> block, size_t size) noexcept;

/** The block is at least `presetSize` long and its checksum over that size
    equals the word at offset 4. */
bool ChecksumHolds (std::span<const uint8_t> block, size_t presetSize) noexcept;

/** The header of a stored block, read in place (fields past a short block read as 0). */
struct PACKED_PRESET
{
    std::span<const uint8_t> block;

    uint16_t Version() const noexcept { return ReadU16 (block, kVersionOffset); }
    uint16_t Magic() const noexcept { return ReadU16 (block, kMagicOffset); }
    uint16_t StoredChecksum() const noexcept { return ReadU16 (block, kChecksumOffset); }
    uint16_t UnpackedLength() const noexcept { return ReadU16 (block, kUnpackedLengthOffset); }
    uint16_t PackedLength() const noexcept { return ReadU16 (block, kPackedLengthOffset); }
    /** The name field (32 bytes, Latin-1, NUL-padded); null for a block too short to hold it. */
    const uint8_t* NameField() const noexcept
    {
        return block.size() >= kNameOffset + kNameSize ? block.data() + kNameOffset : nullptr;
    }
};

/** Outcome of unpacking or packing. */
enum class PackResult
{
    ok,
    corrupt,   ///< broken tree, codes that run past the packed data, lengths past the block
    tooLarge   ///< the data do not fit the 16-bit lengths or the block
};

/** Decodes the packed data of `block` into `out` (exactly the stored unpacked
    length, or nothing when the packed length is 0). */
PackResult Unpack (std::span<const uint8_t> block, std::vector<uint8_t>& out);

/** Packs `data` into `block` from offset 76 and stores both lengths; the rest
    of the block after the packed data is zeroed. Byte-exact: the tree is built
    by repeatedly joining the two last nodes of lowest count. Empty data gives
    packed length 0. */
PackResult Pack (std::span<const uint8_t> data, std::span<uint8_t> block);

//==============================================================================
/** One effect block record of models 16 to 18, as found in unpacked data. */
struct PRESET_BLOCK_RECORD
{
    size_t offset = 0;          ///< byte offset of word 0 in the unpacked data
    uint16_t effectId = 0;
    int32_t paramCount = 0;     ///< P
    int32_t channelCount = 0;   ///< C
    /** Words of the record: 23 + P × C. */
    size_t WordCount() const noexcept { return (size_t) kRecordHeaderWords + (size_t) paramCount * (size_t) channelCount; }
    /** Word `index` of the record (header or value) from the unpacked data. */
    uint16_t Word (std::span<const uint8_t> data, size_t index) const noexcept { return ReadU16 (data, offset + 2 * index); }
    /** Value `param` of channel `channel`. */
    uint16_t Value (std::span<const uint8_t> data, int32_t channel, int32_t param) const noexcept
    {
        return Word (data, (size_t) kRecordHeaderWords + (size_t) channel * (size_t) paramCount + (size_t) param);
    }
};

/** Reads the record that starts at `offset`: false at the ending 0 word
    (`ended` set) or when the record or the ending word would run past `data`
    (`ended` clear: the data are broken). */
bool ReadRecord (std::span<const uint8_t> data, size_t offset, PRESET_BLOCK_RECORD& record, bool& ended) noexcept;
} // namespace packedpreset
