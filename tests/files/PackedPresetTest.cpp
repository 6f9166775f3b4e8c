// The stored preset block of the family's newer models: checksum, packing and
// unpacking, checked against published values, hand-built bit streams and the
// simulated unit's own encoder and decoder.
#include "files/PackedPreset.h"
#include "sim/SimPackedPreset.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace packedpreset;

namespace
{
/** Bytes of a bit string ("0101 1..."; spaces ignored), the last byte padded with 0. */
std::vector<uint8_t> bitsToBytes (const std::string& bits)
{
    std::vector<uint8_t> out;
    int n = 0;
    for (char c : bits)
    {
        if (c != '0' && c != '1')
            continue;
        if (n % 8 == 0)
            out.push_back (0);
        if (c == '1')
            out.back() = (uint8_t) (out.back() | (0x80 >> (n % 8)));
        ++n;
    }
    return out;
}

std::vector<uint8_t> packed (const std::vector<uint8_t>& data, size_t blockSize = 16384)
{
    std::vector<uint8_t> block (blockSize, 0xEE);
    EXPECT_EQ (Pack (data, block), PackResult::ok);
    return block;
}

std::vector<uint8_t> denseData (size_t size, uint32_t seed)
{
    std::mt19937 random (seed);
    std::vector<uint8_t> data (size);
    // Skewed towards small values, as preset data are, with every value present.
    for (size_t i = 0; i < size; ++i)
        data[i] = (uint8_t) (i < 256 ? i : (random() % 7 == 0 ? random() % 256 : random() % 16));
    return data;
}
} // namespace

TEST (PackedPreset, ChecksumIsTheCcittCrcStartingFromTheMagicWordWithItsOwnFieldAsZero)
{
    const std::string check = "123456789";
    const std::vector<uint8_t> text (check.begin(), check.end());
    EXPECT_EQ (Crc16 (0x0000, text), 0x31C3); // published check value, initial value 0
    EXPECT_EQ (Crc16 (0xFFFF, text), 0x29B1); // and 0xFFFF

    for (const uint16_t magic : { (uint16_t) 0xAA55, (uint16_t) 0x1234 })
    {
        SCOPED_TRACE (magic);
        std::vector<uint8_t> block (16384);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (uint8_t) (i * 31 + 7);
        WriteU16 (block, 2, magic);
        WriteU16 (block, 4, 0);
        const auto expected = Crc16 (magic, block);
        WriteU16 (block, 4, 0xBEEF); // the field itself counts as zero
        EXPECT_EQ (Checksum (block, block.size()), expected);
        EXPECT_EQ (Checksum (block, block.size()), tk7sim::SimPresetChecksum (block));
        EXPECT_FALSE (ChecksumHolds (block, block.size()));
        WriteU16 (block, 4, expected);
        EXPECT_TRUE (ChecksumHolds (block, block.size()));
        EXPECT_FALSE (ChecksumHolds (std::span<const uint8_t> (block).first (100), block.size())); // too short
    }
}

TEST (PackedPreset, PackingIsByteExact)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
        std::string bits;
    };
    const Case cases[] = {
        // Three leaves of count 1: 3 and 2 join first (3 on the left), then 1 with them.
        { "ties", { 1, 2, 3 }, "0 1 00000001 0 1 00000011 1 00000010   0 11 10" },
        // One value: the tree is that leaf and every byte the single bit 0.
        { "one symbol", { 7, 7, 7, 7 }, "1 00000111 0000" },
        // Counts 3 (a), 1 (b): b is the smaller and goes left.
        { "two symbols", { 'a', 'b', 'a', 'a' }, "0 1 01100010 1 01100001  1 0 1 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto block = packed (c.data);
        const auto expected = bitsToBytes (c.bits);
        EXPECT_EQ (ReadU16 (block, kUnpackedLengthOffset), c.data.size());
        ASSERT_EQ (ReadU16 (block, kPackedLengthOffset), expected.size()); // the padded last byte counts
        EXPECT_EQ (std::vector<uint8_t> (block.begin() + 76, block.begin() + 76 + (long) expected.size()), expected);
        EXPECT_EQ (block[76 + expected.size()], 0); // the rest is cleared
        EXPECT_EQ (block.back(), 0);

        std::vector<uint8_t> back;
        EXPECT_EQ (Unpack (block, back), PackResult::ok);
        EXPECT_EQ (back, c.data);
    }
}

TEST (PackedPreset, EmptyDataHaveNoPackedBytesAndUnpackToNothing)
{
    const auto block = packed ({});
    EXPECT_EQ (ReadU16 (block, kUnpackedLengthOffset), 0);
    EXPECT_EQ (ReadU16 (block, kPackedLengthOffset), 0);

    // A stored length without packed data still decodes nothing.
    std::vector<uint8_t> withLength (block);
    WriteU16 (withLength, kUnpackedLengthOffset, 500);
    std::vector<uint8_t> out { 1, 2, 3 };
    EXPECT_EQ (Unpack (withLength, out), PackResult::ok);
    EXPECT_TRUE (out.empty());
}

TEST (PackedPreset, PackedDataReadByTheSimulatedUnitAndTheOtherWayRound)
{
    for (const size_t size : { (size_t) 1, (size_t) 300, (size_t) 16000, (size_t) 60000 })
    {
        SCOPED_TRACE (size);
        const auto data = denseData (size, (uint32_t) size);
        const auto ours = packed (data, 65536 + 76);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE (tk7sim::DecodeSimData (ours, decoded));
        EXPECT_EQ (decoded, data);

        const auto theirs = tk7sim::EncodeSimBlock (16, 328, "x", data);
        std::vector<uint8_t> back;
        ASSERT_EQ (Unpack (theirs, back), PackResult::ok);
        EXPECT_EQ (back, data);
    }
}

TEST (PackedPreset, BrokenStreamsAreRefusedWithoutReadingPastThem)
{
    const auto data = denseData (4000, 9);
    const auto good = packed (data, 8192);
    const auto packedLength = ReadU16 (good, kPackedLengthOffset);

    struct Case
    {
        const char* what;
        std::function<void (std::vector<uint8_t>&)> spoil;
        PackResult result;
    };
    const Case cases[] = {
        { "packed length past the block", [] (auto& b) { WriteU16 (b, kPackedLengthOffset, 9000); }, PackResult::corrupt },
        { "codes cut short", [&] (auto& b) { WriteU16 (b, kPackedLengthOffset, (uint16_t) (packedLength - 40)); },
          PackResult::corrupt },
        { "more bytes than the codes can hold", [] (auto& b) { WriteU16 (b, kUnpackedLengthOffset, 65535); },
          PackResult::corrupt },
        { "tree cut short", [] (auto& b) { WriteU16 (b, kPackedLengthOffset, 3); }, PackResult::corrupt },
        { "a tree that never ends (inner nodes only)",
          [] (auto& b) { std::fill (b.begin() + 76, b.end(), 0); }, PackResult::corrupt },
        { "a block shorter than its header", [] (auto& b) { b.resize (60); }, PackResult::corrupt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto block = good;
        c.spoil (block);
        // Exactly sized, so that a read past the block is seen by the sanitizer.
        std::vector<uint8_t> exact (block.begin(), block.end());
        std::vector<uint8_t> out;
        EXPECT_EQ (Unpack (exact, out), c.result);
        EXPECT_TRUE (out.empty());
    }
}

TEST (PackedPreset, PackingRefusesWhatDoesNotFitTheBlock)
{
    const auto data = denseData (20000, 3);
    std::vector<uint8_t> small (8192, 0xEE);
    EXPECT_EQ (Pack (data, small), PackResult::tooLarge);
    EXPECT_EQ (ReadU16 (small, kPackedLengthOffset), 0);
    std::vector<uint8_t> big (70000);
    EXPECT_EQ (Pack (std::vector<uint8_t> (65536, 1), big), PackResult::tooLarge); // past the 16-bit length
}

TEST (PackedPreset, RecordsAreReadOnlyWhenTheyLieInsideTheData)
{
    std::vector<uint8_t> data (200, 0);
    WriteU16 (data, 0, 58);
    WriteU16 (data, 42, 3);  // P
    WriteU16 (data, 44, 2);  // C
    WriteU16 (data, 46 + 2 * 4, 777); // channel 1, parameter 1
    PRESET_BLOCK_RECORD record;
    bool ended = true;
    ASSERT_TRUE (ReadRecord (data, 0, record, ended));
    EXPECT_FALSE (ended);
    EXPECT_EQ (record.effectId, 58);
    EXPECT_EQ (record.WordCount(), 29u);
    EXPECT_EQ (record.Value (data, 1, 1), 777);

    EXPECT_FALSE (ReadRecord (data, 58, record, ended)); // id 0: the end
    EXPECT_TRUE (ended);

    WriteU16 (data, 42, 1000); // runs past the data
    EXPECT_FALSE (ReadRecord (data, 0, record, ended));
    EXPECT_FALSE (ended);
    EXPECT_FALSE (ReadRecord (data, 199, record, ended)); // not even a word left
    EXPECT_FALSE (ended);
}

TEST (PackedPreset, CodesLongerThanTheWriterMakesAreRead)
{
    // A chain of 40 inner nodes: symbol k < 40 is k ones and a 0, symbol 40 is 40 ones.
    auto byteBits = [] (int v) {
        std::string s;
        for (int i = 7; i >= 0; --i)
            s += ((v >> i) & 1) != 0 ? '1' : '0';
        return s;
    };
    std::string bits;
    for (int k = 0; k < 40; ++k)
        bits += "0 1" + byteBits (k) + " ";
    bits += "1" + byteBits (40) + " ";
    bits += std::string (40, '1') + " 0 " + std::string (39, '1') + "0 " + std::string (40, '1');
    const auto stream = bitsToBytes (bits);
    std::vector<uint8_t> block (76 + stream.size(), 0);
    WriteU16 (block, kUnpackedLengthOffset, 4);
    WriteU16 (block, kPackedLengthOffset, (uint16_t) stream.size());
    std::copy (stream.begin(), stream.end(), block.begin() + 76);
    std::vector<uint8_t> out;
    ASSERT_EQ (Unpack (block, out), PackResult::ok);
    EXPECT_EQ (out, (std::vector<uint8_t> { 40, 0, 39, 40 }));
}
