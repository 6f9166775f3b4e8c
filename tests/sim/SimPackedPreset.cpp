/*
 * Builds and reads stored preset blocks: a 76-byte header followed by Huffman-packed bytes.
 * Encoding flattens a preset with SimUnpackedData, then EncodeSimBlock writes the code tree and
 * the coded bytes and puts the checksum in last. Decoding goes the other way: DecodeSimData
 * rebuilds the tree and the bytes, and DecodeSimPreset cuts these into grid and records. Decoding
 * does not look at the checksum; SimChecksumHolds is the separate test for it.
 */
#include "sim/SimPackedPreset.h"

#include <algorithm>

namespace tk7sim
{
namespace
{
// Little-endian. A read past the end gives 0, so a caller that must tell a missing word from a
// zero one compares sizes first, as DecodeSimPreset does.
uint16_t get16 (const std::vector<uint8_t>& b, size_t at)
{
    return at + 2 <= b.size() ? (uint16_t) (b[at] | (b[at + 1] << 8)) : 0;
}

// Grows the buffer with zeros when the word lies past its end; SimUnpackedData appends its cells
// and records this way.
void put16 (std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    if (at + 2 > b.size())
        b.resize (at + 2, 0);
    b[at] = (uint8_t) v;
    b[at + 1] = (uint8_t) (v >> 8);
}

void put32 (std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    put16 (b, at, (uint16_t) v);
    put16 (b, at + 2, (uint16_t) (v >> 16));
}

// Writes bits into `out` from byte `start` on, highest bit of each byte first. Only 1 bits are
// stored, so the bytes it fills must begin as zero.
struct Bits
{
    std::vector<uint8_t>& out;
    size_t start;
    size_t bit = 0;
    void Put (uint32_t value, int count)
    {
        // The highest of the `count` bits goes first: value 5 in 3 bits at the start of a byte
        // gives 0xA0.
        for (int i = count - 1; i >= 0; --i)
        {
            const size_t byte = start + bit / 8;
            if (byte >= out.size())
                out.resize (byte + 1, 0);
            if ((value >> i) & 1u)
                out[byte] = (uint8_t) (out[byte] | (0x80u >> (bit % 8)));
            ++bit;
        }
    }
};

/** Preorder tree of a balanced code over `values` (sorted): the left half gets bit 0. */
void writeTree (Bits& bits, const std::vector<int>& values, size_t first, size_t count)
{
    // A leaf is a 1 bit and the 8-bit value, an inner node a 0 bit and then its two subtrees. The
    // values 3 and 9 give 0, 1 00000011, 1 00001001.
    if (count == 1)
    {
        bits.Put (1, 1);
        bits.Put ((uint32_t) values[first], 8);
        return;
    }
    bits.Put (0, 1);
    const size_t left = count / 2;
    writeTree (bits, values, first, left);
    writeTree (bits, values, first + left, count - left);
}

/** The code of the value at `index` in that tree. */
void codeOf (size_t index, size_t first, size_t count, uint32_t& code, int& length)
{
    code = 0;
    length = 0;
    // The halving must match writeTree step for step, or the codes would lead to other leaves.
    // With three values, index 0 gets the code 0 and index 2 the code 11, so lengths can differ by
    // one.
    while (count > 1)
    {
        const size_t left = count / 2;
        code <<= 1;
        ++length;
        if (index < first + left)
            count = left;
        else
        {
            code |= 1;
            first += left;
            count -= left;
        }
    }
}

// A tree node; the children are indices into the node list. A `value` of -1 marks an inner node,
// which is how DecodeSimData knows to read another bit.
struct Node
{
    int value = -1;
    int left = -1, right = -1;
};

// Reads bits in the order Bits writes them. `length` counts bytes, and the caller makes sure that
// `start` + `length` lies within `in`.
struct BitReader
{
    const std::vector<uint8_t>& in;
    size_t start, length;
    size_t bit = 0;
    bool Get (int& out)
    {
        if (bit >= length * 8)
            return false;
        out = (in[start + bit / 8] >> (7 - bit % 8)) & 1;
        ++bit;
        return true;
    }
};

// Returns the index of the subtree's root, or -1 when the bits run out or the tree grows too big.
// 511 is the size of a full tree over all byte values (256 leaves, 255 inner nodes); the limit
// also bounds the recursion on broken data.
int readTree (BitReader& r, std::vector<Node>& nodes)
{
    if (nodes.size() >= 511)
        return -1;
    int bit = 0;
    if (! r.Get (bit))
        return -1;
    nodes.push_back ({});
    const int self = (int) nodes.size() - 1;
    if (bit == 1)
    {
        int v = 0;
        for (int i = 0; i < 8; ++i)
        {
            int b = 0;
            if (! r.Get (b))
                return -1;
            v = (v << 1) | b;
        }
        nodes[(size_t) self].value = v;
        return self;
    }
    const int left = readTree (r, nodes);
    if (left < 0)
        return -1;
    const int right = readTree (r, nodes);
    if (right < 0)
        return -1;
    nodes[(size_t) self].left = left;
    nodes[(size_t) self].right = right;
    return self;
}
} // namespace

size_t SimPresetSize (int model)
{
    switch (model)
    {
        case 16: return 32768;
        case 17: case 18: return 16384;
        case 20: case 21: return 8192;
        default: return 0;
    }
}

int SimGridRows (int model) { return model == 17 ? 4 : 6; }
int SimGridColumns (int model) { return model == 17 ? 12 : 14; }

// The word at offset 2 is the starting value as well as part of the data. Counting the checksum's
// own bytes as zero gives the same result before and after it is stored, so one function serves
// writing and checking.
uint16_t SimPresetChecksum (const std::vector<uint8_t>& block)
{
    uint16_t crc = get16 (block, 2);
    for (size_t i = 0; i < block.size(); ++i)
    {
        const uint8_t byte = (i == 4 || i == 5) ? 0 : block[i];
        crc ^= (uint16_t) (byte << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) != 0 ? (uint16_t) ((crc << 1) ^ 0x1021) : (uint16_t) (crc << 1);
    }
    return crc;
}

bool SimChecksumHolds (const std::vector<uint8_t>& block)
{
    return block.size() >= 6 && SimPresetChecksum (block) == get16 (block, 4);
}

// Layout: the preset word, 256 area bytes, the grid cells, the records, and a zero word. For model
// 17 the 4 x 12 cells take 192 bytes, so the records begin at offset 452. Missing cells and values
// are written as 0.
std::vector<uint8_t> SimUnpackedData (const SimPreset& p)
{
    std::vector<uint8_t> u (260, 0);
    put32 (u, 0, p.presetWord);
    std::copy (p.area.begin(), p.area.end(), u.begin() + 4);
    const size_t cells = (size_t) (SimGridRows (p.model) * SimGridColumns (p.model));
    for (size_t i = 0; i < cells; ++i)
        put32 (u, 260 + 4 * i, i < p.grid.size() ? p.grid[i] : 0);
    size_t at = u.size();
    for (const auto& r : p.records)
    {
        put16 (u, at, r.effectId);
        for (size_t w = 0; w < 20; ++w)
            put16 (u, at + 2 + 2 * w, r.header[w]);
        put16 (u, at + 42, (uint16_t) r.params);
        put16 (u, at + 44, (uint16_t) r.channels);
        at += 46;
        for (size_t v = 0; v < (size_t) (r.params * r.channels); ++v, at += 2)
            put16 (u, at, v < r.values.size() ? r.values[v] : 0);
    }
    // An effect id of 0 ends the record list, so no record can carry that id and be read back.
    put16 (u, at, 0);
    return u;
}

std::vector<uint8_t> EncodeSimBlock (int model, uint16_t version, const std::string& name,
                                     const std::vector<uint8_t>& unpacked, uint16_t magic)
{
    std::vector<uint8_t> block (SimPresetSize (model), 0);
    put16 (block, 0, version);
    put16 (block, 2, magic);
    for (size_t i = 0; i < name.size() && i < 32; ++i)
        block[8 + i] = (uint8_t) name[i];
    put16 (block, 72, (uint16_t) unpacked.size());

    std::vector<int> values;
    for (auto b : unpacked)
        values.push_back (b);
    // Sorted and without duplicates, a value's position here is the index that writeTree and
    // codeOf share.
    std::sort (values.begin(), values.end());
    values.erase (std::unique (values.begin(), values.end()), values.end());

    std::vector<uint8_t> packed;
    if (! values.empty())
    {
        Bits bits { packed, 0 };
        writeTree (bits, values, 0, values.size());
        std::array<uint32_t, 256> codes {};
        std::array<int, 256> lengths {};
        for (size_t i = 0; i < values.size(); ++i)
            codeOf (i, 0, values.size(), codes[(size_t) values[i]], lengths[(size_t) values[i]]);
        // codeOf gives a lone value length 0. DecodeSimData never reads the bit added here,
        // because its root is then already a leaf.
        if (values.size() == 1)
            lengths[(size_t) values[0]] = 1; // a lone value is one 0 bit
        for (auto b : unpacked)
            bits.Put (codes[b], lengths[b]);
        packed.resize ((bits.bit + 7) / 8);
    }
    put16 (block, 74, (uint16_t) packed.size());
    if (76 + packed.size() > block.size())
        block.resize (76 + packed.size()); // too large for the model: a block a reader must refuse
    std::copy (packed.begin(), packed.end(), block.begin() + 76);
    // Has to come last, as the checksum covers the header sizes and the packed data written above.
    put16 (block, 4, SimPresetChecksum (block));
    return block;
}

std::vector<uint8_t> EncodeSimPreset (const SimPreset& preset)
{
    return EncodeSimBlock (preset.model, preset.version, preset.name, SimUnpackedData (preset), preset.magic);
}

bool DecodeSimData (const std::vector<uint8_t>& block, std::vector<uint8_t>& unpacked)
{
    unpacked.clear();
    if (block.size() < 76)
        return false;
    const size_t length = get16 (block, 72), packed = get16 (block, 74);
    // No packed bytes counts as success with empty data. A false return further down can leave the
    // bytes decoded so far in `unpacked`.
    if (packed == 0)
        return true;
    if (76 + packed > block.size())
        return false;
    BitReader r { block, 76, packed };
    std::vector<Node> nodes;
    nodes.reserve (511);
    const int root = readTree (r, nodes);
    if (root < 0)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        int n = root;
        while (nodes[(size_t) n].value < 0)
        {
            int bit = 0;
            if (! r.Get (bit))
                return false;
            n = bit == 0 ? nodes[(size_t) n].left : nodes[(size_t) n].right;
        }
        unpacked.push_back ((uint8_t) nodes[(size_t) n].value);
    }
    return true;
}

bool DecodeSimPreset (const std::vector<uint8_t>& block, int model, SimPreset& out)
{
    std::vector<uint8_t> u;
    if (! DecodeSimData (block, u))
        return false;
    out = {};
    out.model = model;
    out.version = get16 (block, 0);
    out.magic = get16 (block, 2);
    // The name ends at the first 0 or after 32 characters. DecodeSimData has already refused
    // blocks under 76 bytes, so these offsets exist.
    for (size_t i = 8; i < 40 && block[i] != 0; ++i)
        out.name += (char) block[i];
    const size_t cells = (size_t) (SimGridRows (model) * SimGridColumns (model));
    // The last 2 bytes are the end word, so model 17 needs at least 454 bytes.
    if (u.size() < 260 + 4 * cells + 2)
        return false;
    out.presetWord = (uint32_t) get16 (u, 0) | ((uint32_t) get16 (u, 2) << 16);
    std::copy (u.begin() + 4, u.begin() + 260, out.area.begin());
    for (size_t i = 0; i < cells; ++i)
        out.grid.push_back ((uint32_t) get16 (u, 260 + 4 * i) | ((uint32_t) get16 (u, 262 + 4 * i) << 16));
    size_t at = 260 + 4 * cells;
    for (;;)
    {
        if (at + 2 > u.size())
            return false;
        SimBlockRecord r;
        r.effectId = get16 (u, at);
        // The end word must also be the last of the data; bytes after it make the preset broken.
        if (r.effectId == 0)
            return at + 2 == u.size();
        if (at + 46 > u.size())
            return false;
        for (size_t w = 0; w < 20; ++w)
            r.header[w] = get16 (u, at + 2 + 2 * w);
        r.params = get16 (u, at + 42);
        r.channels = get16 (u, at + 44);
        at += 46;
        const size_t count = (size_t) (r.params * r.channels);
        // Checked before reading, because get16 would otherwise fill the missing values with zeros
        // unnoticed.
        if (at + 2 * count > u.size())
            return false;
        for (size_t v = 0; v < count; ++v, at += 2)
            r.values.push_back (get16 (u, at));
        out.records.push_back (std::move (r));
    }
}
} // namespace tk7sim
