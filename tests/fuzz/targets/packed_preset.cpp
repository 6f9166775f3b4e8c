// The family's stored preset block: checksum, Huffman unpacking and the
// effect block records of the unpacked data, then packing them again.
#include "../FamilySeeds.h"
#include "../FuzzSupport.h"

#include "files/PackedPreset.h"
#include "sim/SimPackedPreset.h"

// Reads the checksum and name whatever their outcome, but goes on to the records only if the block
// unpacks. The unpacked bytes are walked as records from two starting offsets and then packed
// again.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    using namespace packedpreset;
    const std::span<const uint8_t> block (data, size);
    (void) ChecksumHolds (block, size);
    const PACKED_PRESET header { block };
    (void) header.NameField();

    std::vector<uint8_t> unpacked;
    if (Unpack (block, unpacked) != PackResult::ok)
        return;

    const std::span<const uint8_t> bytes (unpacked);
    // Both starts are tried on each block, whichever layout it really has, so a walk may begin in
    // the middle of other data.
    for (size_t start : { kGridOffset, kSmallModelRecordsOffset })
    {
        PRESET_BLOCK_RECORD record;
        bool ended = false;
        // Offsets count bytes and records count 16-bit words, hence the factor 2: a record of 10
        // words moves the walk on by 20 bytes.
        for (size_t offset = start; ReadRecord (bytes, offset, record, ended); offset += 2 * record.WordCount())
            for (int32_t c = 0; c < record.channelCount; ++c)
                (void) record.Value (bytes, c, record.paramCount - 1);
    }

    // Only as large as the original block, so Pack may find too little room; its result is
    // ignored.
    std::vector<uint8_t> again (size);
    (void) Pack (bytes, again);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    const auto record = SeedRecord;

    std::vector<juce::MemoryBlock> seeds;
    for (int model : { 16, 17, 18 })
    {
        auto p = SeedPreset (model, "Seed " + std::to_string (model));
        p.presetWord = 0x12345678;
        for (size_t i = 0; i < p.area.size(); ++i)
            p.area[i] = (uint8_t) (i ^ 0x5A);
        p.grid[0] = 58;
        // Sets bit 16 above the value 78. The grid's 58 and 78 are also the first arguments of two
        // of the records below, while 36 has no grid entry here.
        p.grid[1] = 78 | (1u << 16);
        p.records = { record (58, 142, 4), record (78, 32, 4), record (36, 3, 1) };
        const auto block = tk7sim::EncodeSimPreset (p);
        seeds.emplace_back (block.data(), block.size());
    }
    std::vector<uint8_t> small (400);
    // The cast keeps the low byte, so the pattern wraps: index 20 gives 260, stored as 4.
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = (uint8_t) (i * 13);
    const auto block = tk7sim::EncodeSimBlock (20, kSmallModelSeedVersion, "Small", small);
    seeds.emplace_back (block.data(), block.size());
    return seeds;
}
