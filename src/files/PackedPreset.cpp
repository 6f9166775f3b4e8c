#include "files/PackedPreset.h"

#include "model/PresetTranslator.h"

#include <array>
#include <queue>
#include <cstring>

namespace packedpreset
{
uint16_t ReadU16 (std::span<const uint8_t> bytes, size_t offset) noexcept
{
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return 0;
    return (uint16_t) (bytes[offset] | (bytes[offset + 1] << 8));
}

void WriteU16 (std::span<uint8_t> bytes, size_t offset, uint16_t value) noexcept
{
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return;
    bytes[offset] = (uint8_t) (value & 0xFF);
    bytes[offset + 1] = (uint8_t) (value >> 8);
}

//==============================================================================
namespace
{
struct CrcTable
{
    std::array<uint16_t, 256> t {};
    // s[k][b]: the CRC of byte b followed by k zero bytes, for four bytes a step.
    std::array<std::array<uint16_t, 256>, 4> s {};
    CrcTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            uint16_t c = (uint16_t) (i << 8);
            for (int b = 0; b < 8; ++b)
                c = (uint16_t) ((c & 0x8000) != 0 ? (c << 1) ^ 0x1021 : c << 1);
            t[(size_t) i] = c;
        }
        for (int i = 0; i < 256; ++i)
        {
            s[0][(size_t) i] = t[(size_t) i];
            for (size_t k = 1; k < 4; ++k)
            {
                const uint16_t prev = s[k - 1][(size_t) i];
                s[k][(size_t) i] = (uint16_t) ((prev << 8) ^ t[(size_t) (prev >> 8)]);
            }
        }
    }
};

const CrcTable& crcTable()
{
    static const CrcTable table;
    return table;
}

inline uint16_t crcByte (uint16_t crc, uint8_t byte, const std::array<uint16_t, 256>& t) noexcept
{
    return (uint16_t) ((crc << 8) ^ t[(size_t) (((crc >> 8) ^ byte) & 0xFF)]);
}
} // namespace

uint16_t Crc16 (uint16_t initial, std::span<const uint8_t> bytes) noexcept
{
    const auto& table = crcTable();
    uint16_t crc = initial;
    size_t i = 0;
    const size_t n = bytes.size();
    for (; i + 4 <= n; i += 4)
    {
        // Four bytes at once: the register's two bytes meet the first two.
        const uint8_t b0 = (uint8_t) ((crc >> 8) ^ bytes[i]), b1 = (uint8_t) (crc ^ bytes[i + 1]);
        crc = (uint16_t) (table.s[3][b0] ^ table.s[2][b1] ^ table.s[1][bytes[i + 2]] ^ table.s[0][bytes[i + 3]]);
    }
    for (; i < n; ++i)
        crc = crcByte (crc, bytes[i], table.t);
    return crc;
}

uint16_t Checksum (std::span<const uint8_t> block, size_t size) noexcept
{
    if (block.size() < size || size < kChecksumOffset + 2)
        return 0;
    const uint8_t head[6] = { block[0], block[1], block[2], block[3], 0, 0 };
    const uint16_t crc = Crc16 (ReadU16 (block, kMagicOffset), head);
    return Crc16 (crc, block.subspan (kChecksumOffset + 2, size - kChecksumOffset - 2));
}

bool ChecksumHolds (std::span<const uint8_t> block, size_t presetSize) noexcept
{
    if (presetSize < kChecksumOffset + 2 || block.size() < presetSize)
        return false;
    return Checksum (block, presetSize) == ReadU16 (block, kChecksumOffset);
}

//==============================================================================
namespace
{
/** Codes up to this many bits decode with one table look-up. */
constexpr int kFastBits = 10;

struct FastEntry
{
    const HUFFMAN_NODE* node = nullptr; // the leaf reached, or the inner node after kFastBits bits
    uint8_t bits = 0;                   // bits the entry consumes
};

/** Fills the entries of every code prefix that reaches `node` after `depth` bits. */
void fillFast (std::array<FastEntry, 1u << kFastBits>& table, const HUFFMAN_NODE* node, uint32_t prefix, int depth)
{
    if (node == nullptr)
        return;
    if (node->symbol >= 0 || depth == kFastBits)
    {
        const int free = kFastBits - depth;
        const uint32_t first = prefix << free;
        for (uint32_t i = 0; i < (1u << free); ++i)
            table[first + i] = { node, (uint8_t) depth };
        return;
    }
    fillFast (table, node->left, prefix << 1, depth + 1);
    fillFast (table, node->right, (prefix << 1) | 1u, depth + 1);
}

} // namespace

PackResult Unpack (std::span<const uint8_t> block, std::vector<uint8_t>& out)
{
    out.clear();
    if (block.size() < kPackedDataOffset)
        return PackResult::corrupt;
    const size_t unpackedLength = ReadU16 (block, kUnpackedLengthOffset);
    const size_t packedLength = ReadU16 (block, kPackedLengthOffset);
    if (packedLength == 0)
        return PackResult::ok;
    if (packedLength > block.size() - kPackedDataOffset)
        return PackResult::corrupt;

    const uint8_t* packed = block.data() + kPackedDataOffset;
    HuffmanBitReader reader (packed, packedLength);
    std::vector<HUFFMAN_NODE> pool ((size_t) kHuffmanMaxNodes);
    int nextNode = 0;
    const HUFFMAN_NODE* root = PresetTranslator::ReadHuffmanNode (pool, reader, nextNode);
    if (root == nullptr)
        return PackResult::corrupt;

    if (root->symbol >= 0)
    {
        // One byte value: the walk from the root reads no bits.
        out.assign (unpackedLength, (uint8_t) root->symbol);
        return PackResult::ok;
    }

    // Every code takes at least one bit, so the stream bounds the length.
    const size_t bitCount = packedLength * 8;
    size_t position = reader.GetBitPosition();
    if (unpackedLength > bitCount - position)
        return PackResult::corrupt;

    std::array<FastEntry, 1u << kFastBits> fast {};
    fillFast (fast, root, 0, 0);

    // A 64-bit window of the stream, topped up a byte at a time (zeros past
    // its end; `position` tells whether a code used any of those).
    size_t nextByte = position / 8;
    uint64_t window = 0;
    int have = 0;
    auto refill = [&] {
        while (have <= 56)
        {
            const uint64_t byte = nextByte < packedLength ? packed[nextByte] : 0u;
            ++nextByte;
            window |= byte << (56 - have);
            have += 8;
        }
    };
    refill();
    const int skip = (int) (position % 8);
    window <<= skip;
    have -= skip;

    out.resize (unpackedLength);
    for (size_t i = 0; i < unpackedLength; ++i)
    {
        refill();
        const auto& entry = fast[(size_t) (window >> (64 - kFastBits))];
        const HUFFMAN_NODE* node = entry.node;
        window <<= entry.bits;
        have -= entry.bits;
        position += entry.bits;
        // Longer codes: a bit at a time (a tree read from a file may be deep).
        while (node != nullptr && node->symbol < 0)
        {
            if (have <= 0)
                refill();
            const int bit = (int) (window >> 63);
            window <<= 1;
            --have;
            ++position;
            node = bit == 0 ? node->left : node->right;
        }
        if (node == nullptr || position > bitCount)
            return out.clear(), PackResult::corrupt;
        out[i] = (uint8_t) node->symbol;
    }
    return PackResult::ok;
}

//==============================================================================
PackResult Pack (std::span<const uint8_t> data, std::span<uint8_t> block)
{
    if (block.size() < kPackedDataOffset)
        return PackResult::tooLarge;
    if (data.size() > 0xFFFF)
        return PackResult::tooLarge;

    auto* area = block.data() + kPackedDataOffset;
    const size_t capacity = block.size() - kPackedDataOffset;
    std::memset (area, 0, capacity);
    WriteU16 (block, kUnpackedLengthOffset, (uint16_t) data.size());
    WriteU16 (block, kPackedLengthOffset, 0);
    if (data.empty())
        return PackResult::ok;

    std::array<uint32_t, 256> counts {};
    for (auto b : data)
        ++counts[b];

    // Leaves in increasing value order, then the joins in creation order.
    struct Node
    {
        HUFFMAN_NODE tree;
        uint32_t count = 0;
    };
    std::vector<Node> nodes;
    nodes.reserve ((size_t) kHuffmanMaxNodes);
    for (int v = 0; v < 256; ++v)
        if (counts[(size_t) v] != 0)
        {
            Node n;
            n.tree.symbol = v;
            n.count = counts[(size_t) v];
            nodes.push_back (n);
        }

    // Not yet joined, ordered so that the top is the node of lowest count and,
    // among equal counts, the one made last.
    auto later = [&nodes] (int a, int b) {
        const auto ca = nodes[(size_t) a].count, cb = nodes[(size_t) b].count;
        return ca != cb ? ca > cb : a < b;
    };
    std::priority_queue<int, std::vector<int>, decltype (later)> open (later);
    for (int i = 0; i < (int) nodes.size(); ++i)
        open.push (i);

    const size_t leafCount = nodes.size();
    for (size_t j = 0; j + 1 < leafCount; ++j)
    {
        const int smallest = open.top();
        open.pop();
        const int second = open.top();
        open.pop();
        Node joined;
        joined.count = nodes[(size_t) smallest].count + nodes[(size_t) second].count;
        // The reserve above holds every node, so these addresses stay put.
        joined.tree.left = &nodes[(size_t) smallest].tree;
        joined.tree.right = &nodes[(size_t) second].tree;
        nodes.push_back (joined);
        open.push ((int) nodes.size() - 1);
    }
    const HUFFMAN_NODE* root = &nodes.back().tree;

    std::array<HUFFMAN_CODE, 256> codes {};
    HuffmanBitWriter writer (area, capacity);
    if (! PresetTranslator::WriteHuffmanNode (root, codes.data(), writer, 0, 0))
        return PackResult::tooLarge;
    if (root->symbol >= 0)
        codes[(size_t) root->symbol] = { 0, 1 }; // a lone leaf is coded as one 0 bit

    size_t position = writer.GetBitPosition();
    uint64_t totalBits = position;
    for (int v = 0; v < 256; ++v)
        totalBits += (uint64_t) counts[(size_t) v] * (uint64_t) codes[(size_t) v].length;
    const uint64_t packedBytes = (totalBits + 7) / 8;
    if (packedBytes > capacity || packedBytes > 0xFFFF)
    {
        std::memset (area, 0, capacity);
        return PackResult::tooLarge;
    }

    // The codes continue the tree's last byte; the writer left its unused bits 0.
    size_t byte = position / 8;
    int pending = (int) (position % 8);
    uint64_t acc = pending != 0 ? (uint64_t) (area[byte] >> (8 - pending)) : 0;
    for (auto b : data)
    {
        const auto& c = codes[b];
        acc = (acc << c.length) | c.code;
        pending += c.length;
        while (pending >= 8)
        {
            pending -= 8;
            area[byte++] = (uint8_t) (acc >> pending);
        }
        acc &= (pending == 0 ? 0 : ((uint64_t) 1 << pending) - 1);
    }
    if (pending > 0)
        area[byte++] = (uint8_t) (acc << (8 - pending));

    WriteU16 (block, kPackedLengthOffset, (uint16_t) packedBytes);
    return PackResult::ok;
}

//==============================================================================
bool ReadRecord (std::span<const uint8_t> data, size_t offset, PRESET_BLOCK_RECORD& record, bool& ended) noexcept
{
    ended = false;
    if (offset > data.size() || data.size() - offset < 2)
        return false;
    record = {};
    record.offset = offset;
    record.effectId = ReadU16 (data, offset);
    if (record.effectId == 0)
    {
        ended = true;
        return false;
    }
    if (data.size() - offset < (size_t) kRecordHeaderWords * 2)
        return false;
    record.paramCount = ReadU16 (data, offset + 42);
    record.channelCount = ReadU16 (data, offset + 44);
    // The whole record must lie inside the data.
    const size_t bytes = record.WordCount() * 2;
    return bytes <= data.size() - offset;
}
} // namespace packedpreset
