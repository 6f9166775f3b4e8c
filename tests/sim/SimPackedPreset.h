#pragma once
// The simulated unit's own reading and writing of the family's stored preset
// block (models 16 to 21): header, CRC-16, Huffman-packed data and, for
// models 16 to 18, the grid and the effect block records. Written apart from
// the product's code so that tests can build presets and check the product's
// output with it. Its packer uses a balanced code (every value the same
// length), which any reader of the format must accept.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tk7sim
{
struct SimBlockRecord
{
    uint16_t effectId = 0;
    std::array<uint16_t, 20> header {}; // words 1 to 20
    int params = 0, channels = 0;
    std::vector<uint16_t> values;       // channel by channel
};

struct SimPreset
{
    int model = 17;
    uint16_t version = 327;
    uint16_t magic = 0xAA55;
    std::string name;
    uint32_t presetWord = 0;
    std::array<uint8_t, 256> area {};
    std::vector<uint32_t> grid;         // cell words, column by column
    std::vector<SimBlockRecord> records;
};

/** Bytes of the model's stored preset (32768, 16384 or 8192; 0 for others). */
size_t SimPresetSize (int model);
/** Grid rows and columns of models 16 to 18. */
int SimGridRows (int model);
int SimGridColumns (int model);

/** CRC-16/0x1021 of a block from the word at offset 2, offsets 4-5 as zero. */
uint16_t SimPresetChecksum (const std::vector<uint8_t>& block);
bool SimChecksumHolds (const std::vector<uint8_t>& block);

/** The unpacked data of a preset of models 16 to 18. */
std::vector<uint8_t> SimUnpackedData (const SimPreset& preset);
/** A whole block: header, packed data, checksum. */
std::vector<uint8_t> EncodeSimPreset (const SimPreset& preset);
/** A whole block around given unpacked data. */
std::vector<uint8_t> EncodeSimBlock (int model, uint16_t version, const std::string& name,
                                     const std::vector<uint8_t>& unpacked, uint16_t magic = 0xAA55);

/** Decodes a block's packed data (false when it is broken). */
bool DecodeSimData (const std::vector<uint8_t>& block, std::vector<uint8_t>& unpacked);
/** Reads a block of models 16 to 18 back into its parts (false when broken). */
bool DecodeSimPreset (const std::vector<uint8_t>& block, int model, SimPreset& out);
} // namespace tk7sim
