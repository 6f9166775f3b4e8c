/*
 * Tests the preset translator from its Huffman bit level up to whole SysEx dumps. The main path is
 * load a dump into the source, convert the source into the target, and build a dump from the
 * target; a small subclass fills source or target directly when a test needs only part of that
 * path. Fixtures are packed by a simple Huffman coder that relies on the tree writer under test,
 * so a hand-made stream checks reader and writer against fixed bytes as well. Refused input is
 * checked by its error code, the phase in which it was found, and what is left in the target.
 */
#include "model/PresetTranslator.h"

#include "link/LinkTestHelpers.h"
#include "link/PresetDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

using linktest::Bytes;
using linktest::concat;
using linktest::frame;
using linktest::hex;
using linktest::noise;
using linktest::toBytes;

namespace
{
/** Gives tests the access the family's subclass has. */
class TestTranslator : public PresetTranslator
{
public:
    // Puts bytes in place as if a load had succeeded, but without the checks of a load. The
    // location, word count and message count are not touched.
    void SetSource (uint8_t model, const Bytes& bytes)
    {
        m_source.replaceAll (bytes.data(), bytes.size());
        m_sourceModel = model;
    }

    // Stands in for a successful conversion, so that building a dump can be tested with sizes and
    // models no conversion would give.
    void SetTarget (uint8_t model, const Bytes& bytes, int32_t location = 0)
    {
        m_target.replaceAll (bytes.data(), bytes.size());
        m_targetModel = model;
        m_location = location;
    }
};

// The block holds its own copy, so the bytes passed in may be a temporary.
juce::MemoryBlock block (const Bytes& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); }

/** A dump as the unit sends it, built by the transfer code. */
Bytes dumpOf (const Bytes& data, int model, int bank = 0, int slot = 0)
{
    juce::MemoryBlock out;
    // A check that does not end the function, because the ASSERT macros return void and cannot be
    // used in a helper that returns a value.
    EXPECT_TRUE (BuildPresetDumpStream (out, bank, slot, block (data), model));
    return toBytes (out);
}

// Words are stored low byte first: the bytes 0B 02 read as 0x020B. The caller must keep offset + 1
// inside the data.
uint16_t wordAt (const Bytes& b, size_t offset) { return (uint16_t) (b[offset] | (b[offset + 1] << 8)); }

// Inverse of wordAt. It writes into existing bytes and never grows the buffer.
void putWord (Bytes& b, size_t offset, uint16_t w)
{
    b[offset] = (uint8_t) (w & 0xFF);
    b[offset + 1] = (uint8_t) (w >> 8);
}

// Copies count bytes. There is no range check, so from + count must not pass the end.
Bytes slice (const Bytes& b, size_t from, size_t count) { return Bytes (b.begin() + (long) from, b.begin() + (long) (from + count)); }

//==============================================================================
// A plain Huffman packer for fixtures: any valid prefix tree will do, the tree
// is serialised with the writer under test.
Bytes packHuffman (const Bytes& data)
{
    std::array<uint64_t, kHuffmanSymbolCount> counts {};
    for (auto b : data)
        ++counts[b];

    // Sized once, because joined nodes point at their children inside this vector and a
    // reallocation would leave those pointers dangling. A tree with n leaves has 2n - 1 nodes, so
    // 256 byte values need 511.
    std::vector<HUFFMAN_NODE> nodes ((size_t) kHuffmanMaxNodes);
    // Runs parallel to the nodes, so its size is also the number of the next free node. The weight
    // of a joined node may be pushed only after that node has been filled in.
    std::vector<uint64_t> weight;
    // Numbers of the nodes that have no parent yet. When one is left, it is the root.
    std::vector<int> open;
    for (int s = 0; s < kHuffmanSymbolCount; ++s)
        if (counts[(size_t) s] > 0)
        {
            nodes[weight.size()].symbol = s;
            open.push_back ((int) weight.size());
            weight.push_back (counts[(size_t) s]);
        }
    // No data means no symbol and so no tree; the root lookup below would otherwise read an empty
    // list.
    if (open.empty())
        return {};

    while (open.size() > 1)
    {
        // Heaviest first, so the two lightest can be taken from the back. The order among equal
        // weights is left open and may change the codes, but not whether the stream decodes.
        std::sort (open.begin(), open.end(), [&] (int a, int b) { return weight[(size_t) a] > weight[(size_t) b]; });
        const int a = open.back();
        open.pop_back();
        const int b = open.back();
        open.pop_back();
        auto& joined = nodes[weight.size()];
        joined.left = &nodes[(size_t) a];
        joined.right = &nodes[(size_t) b];
        open.push_back ((int) weight.size());
        weight.push_back (weight[(size_t) a] + weight[(size_t) b]);
    }

    // Ample room. Huffman codes average at most 8 bits per data byte, and the tree takes 9 bits
    // per leaf and 1 per inner node, so it stays below 10 bits per distinct value.
    Bytes out (data.size() * 4 + 128);
    HuffmanBitWriter writer (out.data(), out.size());
    std::array<HUFFMAN_CODE, kHuffmanSymbolCount> table {};
    // Must come before the codes: it writes the tree that the reader expects first and, on the
    // same walk, fills in the code of each leaf.
    EXPECT_TRUE (PresetTranslator::WriteHuffmanNode (&nodes[(size_t) open[0]], table.data(), writer, 0, 0));
    for (auto b : data)
        EXPECT_TRUE (writer.WriteBits (table[b].code, table[b].length));
    // The byte count covers a last byte that is only partly used, so the padding bits stay in the
    // stream.
    out.resize (writer.GetByteCount());
    return out;
}

/** Reads a tree and `count` codes with the routines under test; false when either fails. */
bool unpackHuffman (const Bytes& stream, size_t count, Bytes& out)
{
    // The tree lives in this pool and the root points into it, so the pool has to last until the
    // last symbol is decoded.
    std::vector<HUFFMAN_NODE> pool ((size_t) kHuffmanMaxNodes);
    HuffmanBitReader reader (stream.data(), stream.size());
    int next = 0;
    const auto* root = PresetTranslator::ReadHuffmanNode (pool, reader, next);
    if (root == nullptr)
        return false;
    out.clear();
    // The count must come from the caller. The stream has no end mark, and padding bits can decode
    // as further symbols.
    for (size_t i = 0; i < count; ++i)
    {
        int symbol = 0;
        if (! DecodeHuffmanSymbol (root, reader, symbol))
            return false;
        out.push_back ((uint8_t) symbol);
    }
    return true;
}

/** An 8192-byte form: a 68-byte header, then `body` (8124 bytes). */
Bytes longForm (const Bytes& body)
{
    // 68 bytes are two leading words plus 32 name words. The loop fills 31 of those with a to z
    // and then a to e; the last name word and the length word at byte 2 stay zero.
    Bytes form (68);
    putWord (form, 0, 0x020B);
    for (int i = 0; i < 31; ++i)
        putWord (form, (size_t) (4 + 2 * i), (uint16_t) ('a' + i % 26));
    form.insert (form.end(), body.begin(), body.end());
    return form;
}

/** The packed model-3 preset of a long form: its header with the packed length
    at byte 2 (or `announced` when given), the stream from byte 68 on. */
Bytes packModel3 (const Bytes& form, int announced = -1)
{
    // Only the part after the header is packed. The header goes in front as plain bytes.
    const Bytes stream = packHuffman (slice (form, 68, form.size() - 68));
    Bytes preset (4096, 0);
    std::copy (form.begin(), form.begin() + 68, preset.begin());
    // A negative value takes the true length. Other values let a test announce a length that does
    // not match the stream.
    putWord (preset, 2, (uint16_t) (announced >= 0 ? announced : (int) stream.size()));
    // 4096 - 68 leaves 4028 bytes. A longer stream would be cut here without notice, so a test
    // that needs a valid preset has to check the length first.
    std::copy (stream.begin(), stream.begin() + (long) std::min<size_t> (stream.size(), 4028), preset.begin() + 68);
    return preset;
}

// The tree 0(1 'A')(0 (1 0x00)(1 0xFF)) in pre-order, then the codes of A FF 00 A:
// 0 | 1 01000001 | 0 | 1 00000000 | 1 11111111 | 0 11 10 0, padded with zeros.
const Bytes kFixtureStream = { 0x50, 0x50, 0x0F, 0xFB, 0x80 };
// What the six code bits decode to: 0 is 41, 11 is FF, 10 is 00, and 0 is 41 again.
const Bytes kFixtureSymbols = { 0x41, 0xFF, 0x00, 0x41 };

/** The fixture's tree, read with the routine under test. */
struct FixtureTree
{
    // Members are initialised in declaration order, and the root's initialiser uses the three
    // above it, so the root must stay last. It points into this object's pool: a copy would still
    // refer to the pool of the original.
    std::vector<HUFFMAN_NODE> pool = std::vector<HUFFMAN_NODE> ((size_t) kHuffmanMaxNodes);
    HuffmanBitReader reader { kFixtureStream.data(), kFixtureStream.size() };
    int next = 0;
    const HUFFMAN_NODE* root = PresetTranslator::ReadHuffmanNode (pool, reader, next);
};
} // namespace

//==============================================================================
TEST (PresetTranslatorHuffman, HandMadeTreeReadsDecodesAndWritesBack)
{
    FixtureTree tree;
    auto& reader = tree.reader;
    const HUFFMAN_NODE* root = tree.root;
    ASSERT_NE (root, nullptr);
    // Two inner nodes and three leaves.
    EXPECT_EQ (tree.next, 5);
    // Two inner nodes at 1 bit and three leaves at 9 bits make 29, so the codes start in the
    // middle of the fourth byte.
    EXPECT_EQ (reader.GetBitPosition(), 29u);
    ASSERT_NE (root->left, nullptr);
    // The value -1 marks an inner node; it lies outside the byte values a leaf can hold.
    EXPECT_EQ (root->symbol, -1);
    EXPECT_EQ (root->left->symbol, 0x41);
    EXPECT_EQ (root->right->left->symbol, 0x00);
    EXPECT_EQ (root->right->right->symbol, 0xFF);

    Bytes decoded;
    for (size_t i = 0; i < kFixtureSymbols.size(); ++i)
    {
        int symbol = -1;
        ASSERT_TRUE (DecodeHuffmanSymbol (root, reader, symbol));
        decoded.push_back ((uint8_t) symbol);
    }
    EXPECT_EQ (decoded, kFixtureSymbols);
    // 29 tree bits and codes of 1, 2, 2 and 1 bits. The last 5 of the 40 bits are padding.
    EXPECT_EQ (reader.GetBitPosition(), 35u);

    // Writing the tree and the same codes gives the fixture's bytes and codes.
    Bytes written (kFixtureStream.size(), 0xAA);
    HuffmanBitWriter writer (written.data(), written.size());
    std::array<HUFFMAN_CODE, kHuffmanSymbolCount> table {};
    ASSERT_TRUE (PresetTranslator::WriteHuffmanNode (root, table.data(), writer, 0, 0));
    EXPECT_EQ (writer.GetBitPosition(), 29u);
    for (auto s : kFixtureSymbols)
        ASSERT_TRUE (writer.WriteBits (table[s].code, table[s].length));
    // 35 bits round up to 5 bytes.
    EXPECT_EQ (writer.GetByteCount(), kFixtureStream.size());
    // The buffer was prefilled with 0xAA, so equal bytes also show that the writer sets the 5
    // padding bits to zero and does not leave old bits behind.
    EXPECT_EQ (hex (written), hex (kFixtureStream));
    EXPECT_EQ (table[0x41].code, 0u);
    EXPECT_EQ (table[0x41].length, 1);
    EXPECT_EQ (table[0x00].code, 2u);
    EXPECT_EQ (table[0x00].length, 2);
    // The path is right, right, with right counted as 1: binary 11, held in the low bits, with the
    // length giving how many of them count.
    EXPECT_EQ (table[0xFF].code, 3u);
    EXPECT_EQ (table[0xFF].length, 2);
    // This symbol is not in the tree, and its table entry keeps the length 0 it started with.
    EXPECT_EQ (table[0x42].length, 0);

    // The same stream held one byte value per word reads the same tree.
    std::vector<uint32_t> words (kFixtureStream.begin(), kFixtureStream.end());
    // The size is a number of words, each giving 8 bits, so positions match those of the byte
    // reader.
    HuffmanWordBitReader wordReader (words.data(), words.size());
    int next = 0;
    // Starts again at node 0 of the same pool and so overwrites the nodes that root refers to. Use
    // only the new root from here on.
    const HUFFMAN_NODE* wordRoot = PresetTranslator::ReadHuffmanNodeWords (tree.pool, wordReader, next);
    ASSERT_NE (wordRoot, nullptr);
    EXPECT_EQ (wordReader.GetBitPosition(), 29u);
    int symbol = -1;
    ASSERT_TRUE (DecodeHuffmanSymbol (wordRoot, wordReader, symbol));
    EXPECT_EQ (symbol, 0x41);
}

TEST (PresetTranslatorHuffman, SingleLeafTree)
{
    // 1 01111110: the whole tree; its one symbol reads no bits of code.
    const Bytes stream = { 0xBF, 0x00 };
    // One node is all this tree needs, so a pool of one must be accepted.
    std::vector<HUFFMAN_NODE> pool (1);
    HuffmanBitReader reader (stream.data(), stream.size());
    int next = 0;
    const auto* root = PresetTranslator::ReadHuffmanNode (pool, reader, next);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->symbol, 0x7E);
    int symbol = -1;
    ASSERT_TRUE (DecodeHuffmanSymbol (root, reader, symbol));
    EXPECT_EQ (symbol, 0x7E);
    // Still the 9 bits of the tree after a symbol was decoded. A caller that loops until the bits
    // run out would never finish on such a tree.
    EXPECT_EQ (reader.GetBitPosition(), 9u);

    Bytes written (2, 0xFF);
    HuffmanBitWriter writer (written.data(), written.size());
    std::array<HUFFMAN_CODE, kHuffmanSymbolCount> table {};
    ASSERT_TRUE (PresetTranslator::WriteHuffmanNode (root, table.data(), writer, 0, 0));
    // 10111111 is BF; the ninth bit and seven padding zeros replace the FF that was in the second
    // byte.
    EXPECT_EQ (hex (written), "BF 00");
    // The length is 0 although the symbol is in the tree, so a length of 0 alone does not mean
    // that a symbol is absent.
    EXPECT_EQ (table[0x7E].length, 0);
}

TEST (PresetTranslatorHuffman, PackedDataOfEverySizeComesBack)
{
    // The first case packs to a tree with one leaf and no code bits, so its byte comes back from
    // the tree alone. The longer ones spread codes over many byte boundaries.
    const std::vector<Bytes> cases = {
        Bytes (1, 0x00),
        Bytes { 0x10, 0x20 },
        noise (300, 0x03, 7),
        noise (8124, 0xFF, 3),
        noise (65536, 0x3F, 5),
    };
    for (const auto& data : cases)
    {
        SCOPED_TRACE (data.size());
        const Bytes stream = packHuffman (data);
        Bytes back;
        ASSERT_TRUE (unpackHuffman (stream, data.size(), back));
        EXPECT_EQ (back, data);
    }
}

TEST (PresetTranslatorHuffman, BrokenStreamsFailInsideTheirBytes)
{
    struct Case
    {
        const char* what;
        Bytes stream;
        size_t poolSize;
        // Zero means that reading the tree must already fail. Otherwise the tree must read well
        // and decoding this many symbols must fail.
        size_t symbols;
    };
    // In 50 50 the second leaf has only four of its eight symbol bits. In 50 40 the right side
    // opens inner nodes until the bits end. 200 zero bytes hold 1600 inner nodes, more than the
    // 511 in the pool, and the fixture needs five nodes where four are given.
    const Case cases[] = {
        { "empty stream", {}, 511, 0 },
        { "tree cut in a leaf's symbol", { 0x50, 0x50 }, 511, 0 },
        { "right subtree cut short", { 0x50, 0x40 }, 511, 0 },
        { "inner nodes until the pool runs out", Bytes (200, 0x00), 511, 0 },
        { "pool smaller than the tree", kFixtureStream, 4, 0 },
        { "codes that run past the end", kFixtureStream, 511, 10 },   // the padding reads as five more 'A'
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Exact-size copies, so a read past the end is seen by the sanitizer.
        std::vector<uint8_t> bytes (c.stream);
        std::vector<HUFFMAN_NODE> pool (c.poolSize);
        HuffmanBitReader reader (bytes.data(), bytes.size());
        int next = 0;
        const auto* root = PresetTranslator::ReadHuffmanNode (pool, reader, next);
        // The node counter stays within the pool on failure too, so a stream full of inner nodes
        // cannot index past it.
        EXPECT_LE ((size_t) next, pool.size());
        if (c.symbols == 0)
        {
            EXPECT_EQ (root, nullptr);
            continue;
        }
        ASSERT_NE (root, nullptr);
        bool allDecoded = true;
        // Stops at the first failure, so the flag tells about that symbol and is not overwritten
        // by a later one.
        for (size_t i = 0; i < c.symbols && allDecoded; ++i)
        {
            int symbol = 0;
            allDecoded = DecodeHuffmanSymbol (root, reader, symbol);
        }
        // Four symbols and five padding zeros decode, which uses up all 40 bits. The tenth symbol
        // has no bit left.
        EXPECT_FALSE (allDecoded);
        EXPECT_TRUE (reader.HasOverrun());
    }
}

TEST (PresetTranslatorHuffman, WriterStopsAtItsEnd)
{
    const FixtureTree tree;
    const auto* root = tree.root;
    ASSERT_NE (root, nullptr);

    // 29 bits of tree do not fit in 3 bytes.
    std::vector<uint8_t> small (3);
    HuffmanBitWriter writer (small.data(), small.size());
    std::array<HUFFMAN_CODE, kHuffmanSymbolCount> table {};
    EXPECT_FALSE (PresetTranslator::WriteHuffmanNode (root, table.data(), writer, 0, 0));
    EXPECT_TRUE (writer.HasOverflowed());
    // The count stops at the buffer size and does not tell how much room would have been needed.
    EXPECT_EQ (writer.GetByteCount(), 3u);

    // A code longer than 32 bits cannot be recorded.
    std::vector<HUFFMAN_NODE> chain (69);
    // Builds a tree in which each inner node has a leaf on the left and the next inner node on the
    // right. With 69 nodes there are 34 inner nodes, and leaf k has a code of k + 1 bits, so
    // symbol 32 is the first to need 33.
    for (size_t i = 0; i + 2 < chain.size(); i += 2)
    {
        chain[i].left = &chain[i + 1];
        chain[i].right = &chain[i + 2];
        chain[i + 1].symbol = (int32_t) (i / 2);
    }
    chain.back().symbol = 0xEE;
    // The whole tree takes 34 + 35 * 9 = 349 bits, or 44 bytes, so a failure here cannot come from
    // lack of room.
    std::vector<uint8_t> big (1024);
    HuffmanBitWriter bigWriter (big.data(), big.size());
    EXPECT_FALSE (PresetTranslator::WriteHuffmanNode (&chain[0], table.data(), bigWriter, 0, 0));
}

//==============================================================================
TEST (PresetTranslatorUnpack, PackedModel3PresetsUnpackToTheirLongForm)
{
    // The 15-value alphabet fills the packed stream close to its 4028-byte limit.
    struct Case
    {
        const char* what;
        Bytes body;
        bool maximum;
    };
    const Case cases[] = {
        { "one value", Bytes (8124, 0x7F), false },
        { "two values", noise (8124, 0x01, 2), false },
        { "eight values", noise (8124, 0x07, 4), false },
        { "stream at its longest", {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bytes body = c.body;
        if (c.maximum)
        {
            // 15 nearly equally frequent values get codes of 3 or 4 bits, about 3.9 on average.
            // 8124 of them and the tree come to roughly 4010 bytes, just under the limit.
            body = noise (8124, 0xFF, 9);
            for (auto& b : body)
                b = (uint8_t) (b % 15);
        }
        const Bytes form = longForm (body);
        const Bytes stream = packHuffman (body);
        // Without this, packModel3 would cut a longer stream and the test would fail later with a
        // less clear cause.
        ASSERT_LE (stream.size(), 4028u);
        if (c.maximum)
        {
            ASSERT_GT (stream.size(), 3900u);
        }
        // Announces the largest length allowed, not the true one. The bytes after the stream are
        // zeros and must be ignored once 8124 symbols are out.
        const Bytes preset = packModel3 (form, c.maximum ? 4028 : -1);

        for (const bool toModel7 : { false, true })
        {
            TestTranslator translator;
            translator.SetSource (3, preset);
            ASSERT_TRUE (translator.Convert (toModel7 ? 7 : 6));
            EXPECT_EQ (translator.GetTargetModel(), toModel7 ? 7 : 6);
            const Bytes target = toBytes (translator.GetTarget());
            ASSERT_EQ (target.size(), 8192u);
            // Compared with the packed preset, not with the long form, because the header is taken
            // over with the packed length still in it.
            EXPECT_EQ (slice (target, 0, 68), slice (preset, 0, 68));
            // Compared inside EXPECT_TRUE, so that a failure does not print thousands of bytes.
            EXPECT_TRUE (slice (target, 68, 8124) == body);
        }
    }
}

TEST (PresetTranslatorUnpack, CorruptPackedStreamsAreRefused)
{
    const Bytes form = longForm (noise (8124, 0x07, 11));
    struct Case
    {
        const char* what;
        Bytes preset;
        int code;
    };
    // 2014 words are 4028 bytes, so this is the first length over the limit. The stream itself is
    // sound; the length alone gets it refused.
    Bytes tooLong = packModel3 (form, 4029);
    Bytes noLength = packModel3 (form, 0xFFFF);
    // Each zero bit opens another inner node and no leaf ever comes, although the announced length
    // is allowed.
    Bytes endlessTree (4096, 0);
    putWord (endlessTree, 2, 4028);
    Bytes cutTree (4096, 0);
    // One byte, 01010000, holds an inner node, the mark of a leaf and six of its eight symbol
    // bits. The zeros after it belong to the preset but lie beyond the announced length.
    putWord (cutTree, 2, 1);
    cutTree[68] = 0x50;
    Bytes shortCodes (4096, 0);
    // Five bytes give a good tree and four symbols, and the padding five more. That is nine where
    // 8124 are needed.
    putWord (shortCodes, 2, 5);
    std::copy (kFixtureStream.begin(), kFixtureStream.end(), shortCodes.begin() + 68);
    Bytes cutCodes = packModel3 (form);
    // Halves the announced length and leaves the stream whole, so the decoder has to stop at the
    // length and not at the end of the preset.
    putWord (cutCodes, 2, (uint16_t) (wordAt (cutCodes, 2) / 2));

    const Case cases[] = {
        { "longer than 2014 words", tooLong, TranslatorErrorTooLarge },
        { "length field all ones", noLength, TranslatorErrorTooLarge },
        { "tree without leaves", endlessTree, TranslatorErrorCorruptStream },
        { "tree cut by the length", cutTree, TranslatorErrorCorruptStream },
        { "codes for four bytes only", shortCodes, TranslatorErrorCorruptStream },
        { "codes cut by the length", cutCodes, TranslatorErrorCorruptStream },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestTranslator translator;
        translator.SetSource (3, c.preset);
        EXPECT_FALSE (translator.Convert (6));
        EXPECT_EQ (translator.GetErrorCode(), c.code);
        EXPECT_EQ (translator.GetErrorPhase(), TranslatorPhaseConversion);
        // The target stays empty, so a partly unpacked preset cannot be sent.
        EXPECT_EQ (translator.GetTarget().getSize(), 0u);
    }
}

TEST (PresetTranslatorUnpack, TranslatorsOnTwoThreadsDoNotDisturbEachOther)
{
    const juce::uint8 savedModel = CurrentModelId;
    // This value is shared by the whole process. It is set to a model that neither thread uses, so
    // a translator that changed it would show at the end.
    CurrentModelId = 0x11;

    // The seed sets both the data and the slot, so the two threads work on different dumps and a
    // mix-up shows as a mismatch.
    auto run = [] (int seed, bool& allGood) {
        const Bytes body = noise (8124, 0x07, seed);
        const Bytes preset = packModel3 (longForm (body));
        const Bytes dump = dumpOf (preset, 3, 1, seed);
        // The unpacked form keeps the source's header, packed length included.
        Bytes unpacked = slice (preset, 0, 68);
        unpacked.insert (unpacked.end(), body.begin(), body.end());
        const Bytes expected = dumpOf (unpacked, 6, 1, seed);
        // One translator for all rounds, so each load also has to replace what the previous round
        // left.
        PresetTranslator translator;
        for (int i = 0; i < 40 && allGood; ++i)
        {
            juce::MemoryBlock out;
            // The steps depend on each other in this order, and && stops at the first one that
            // fails.
            allGood = translator.LoadSysex (block (dump), 3) && translator.Convert (6) && translator.BuildSysex (out)
                   && toBytes (out) == expected;
        }
    };
    bool firstGood = true, secondGood = true;
    // std::thread copies its arguments, so the flag needs std::ref to reach the caller. Each
    // thread has its own flag.
    std::thread first (run, 21, std::ref (firstGood));
    std::thread second (run, 22, std::ref (secondGood));
    // Both joins must come before the flags are read, as the threads write to them until they end.
    first.join();
    second.join();
    EXPECT_TRUE (firstGood);
    EXPECT_TRUE (secondGood);
    EXPECT_EQ (CurrentModelId.load(), 0x11);
    CurrentModelId = savedModel;
}

//==============================================================================
TEST (PresetTranslatorConvert, OlderModelConversions)
{
    Bytes long6 = noise (8192, 0xFF, 31);
    Bytes form3 = noise (4096, 0xFF, 32);
    // A length word of zero means that the body is stored plainly. Random bytes left here would be
    // taken as a packed length.
    putWord (form3, 2, 0);   // not packed
    const Bytes form5 = noise (4096, 0xFF, 33);

    // A long form shrinks to bytes 0 to 2047 and 4096 to 6143; the second half of each 4096-byte
    // part is dropped.
    Bytes halves = slice (long6, 0, 2048);
    const Bytes secondHalf = slice (long6, 4096, 2048);
    halves.insert (halves.end(), secondHalf.begin(), secondHalf.end());

    // An unpacked model 3 form grows by copying all 4096 bytes to the front and its second half
    // again at 4096. Source byte 2048 lands at 2048 and at 4096, and everything from 6144 on is
    // zero.
    Bytes unpacked3 (8192, 0);
    std::copy (form3.begin(), form3.end(), unpacked3.begin());
    std::copy (form3.begin() + 2048, form3.end(), unpacked3.begin() + 4096);

    struct Case
    {
        int source;
        Bytes sourceBytes;
        int target;
        bool ok;
        Bytes expected;
        int code, phase;
    };
    // Code 7 is a source whose size does not fit its model, and code 4 a pair with no conversion.
    // The pairs 5 to 9 and 17 to 17 fail with code 0, so callers have to look at the return value
    // as well as the code.
    const Case cases[] = {
        { 3, form3, 3, true, form3, 0, 0 },
        { 6, long6, 3, true, halves, 0, 0 },
        { 7, long6, 3, true, halves, 0, 0 },
        { 7, form5, 3, false, {}, 7, 4 },
        { 5, form5, 3, false, {}, 4, 4 },
        { 5, form5, 10, true, form5, 0, 0 },
        { 10, form5, 5, true, form5, 0, 0 },
        { 8, long6, 5, false, {}, 4, 4 },
        { 8, long6, 8, true, long6, 0, 0 },
        { 3, form3, 8, false, {}, 4, 4 },
        { 6, long6, 7, true, long6, 0, 0 },
        { 7, long6, 6, true, long6, 0, 0 },
        { 3, form3, 6, true, unpacked3, 0, 0 },
        { 3, form3, 7, true, unpacked3, 0, 0 },
        { 3, long6, 6, false, {}, 7, 4 },
        { 5, form5, 6, false, {}, 4, 4 },
        { 8, long6, 7, false, {}, 4, 4 },
        { 5, form5, 9, false, {}, 0, 0 },
        { 17, form5, 17, false, {}, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " -> " + juce::String (c.target));
        TestTranslator translator;
        ASSERT_TRUE (translator.LoadSysex (block (dumpOf (c.sourceBytes, c.source)), (uint8_t) c.source));
        EXPECT_EQ (translator.Convert ((uint8_t) c.target), c.ok);
        EXPECT_EQ (translator.GetErrorCode(), c.code);
        EXPECT_EQ (translator.GetErrorPhase(), c.phase);
        EXPECT_TRUE (toBytes (translator.GetTarget()) == c.expected);
        // The target model is 0 after a refusal, which tells an empty target from a converted one.
        EXPECT_EQ (translator.GetTargetModel(), c.ok ? c.target : 0);
    }
}

//==============================================================================
TEST (PresetTranslatorInitTarget, EmptyPresetsOfEveryOlderModel)
{
    // Count, sum and position-weighted sum (word index + 1) of the non-zero template words.
    struct Case
    {
        int model;
        int sourceModel;
        int templateSize;
        int nonZeroWords;
        uint64_t sum;
        uint64_t weighted;
        uint16_t first;
    };
    // Models 6 and 7 start from the model 3 preset, so the source model differs from the one asked
    // for and a conversion is needed to get their long form.
    const Case cases[] = {
        { 3, 3, 448, 97, 1973082, 344538419, 0x020B },
        { 6, 3, 448, 97, 1973082, 344538419, 0x020B },
        { 7, 3, 448, 97, 1973082, 344538419, 0x020B },
        { 5, 5, 704, 98, 1897529, 496124335, 0x0100 },
        { 10, 10, 704, 98, 1897529, 496124335, 0x0100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model);
        TestTranslator translator;
        translator.SetSource (8, Bytes (8192, 0xFF));   // what was there before goes
        ASSERT_TRUE (translator.InitTarget ((uint8_t) c.model));
        EXPECT_EQ (translator.GetSourceModel(), c.sourceModel);
        const Bytes preset = toBytes (translator.GetSource());
        ASSERT_EQ (preset.size(), 4096u);
        EXPECT_EQ (wordAt (preset, 0), c.first);

        int count = 0;
        uint64_t sum = 0, weighted = 0;
        for (size_t offset = 0; offset < preset.size(); offset += 2)
            if (const auto w = wordAt (preset, offset); w != 0)
            {
                // Past the template's size the preset must be zero up to its full 4096 bytes.
                EXPECT_LT (offset, (size_t) c.templateSize);
                ++count;
                sum += w;
                // The first word, 0x020B or 523, counts once at offset 0; at offset 2 it would add
                // 1046.
                weighted += (offset / 2 + 1) * w;
            }
        EXPECT_EQ (count, c.nonZeroWords);
        EXPECT_EQ (sum, c.sum);
        EXPECT_EQ (weighted, c.weighted);

        juce::String name;
        translator.GetPresetName (name);
        EXPECT_EQ (name, "EMPTY");
    }

    TestTranslator translator;
    ASSERT_TRUE (translator.InitTarget (8));
    EXPECT_EQ (translator.GetSourceModel(), 8);
    // Model 8 has no template of words: its empty preset is 8192 bytes of FF.
    EXPECT_TRUE (toBytes (translator.GetSource()) == Bytes (8192, 0xFF));

    for (const int model : { 0, 4, 9, 16, 17 })
    {
        TestTranslator other;
        EXPECT_FALSE (other.InitTarget ((uint8_t) model));
        // Unsupported models are refused with code 4 in phase 0, the newer models 16 and 17 among
        // them.
        EXPECT_EQ (other.GetErrorCode(), 4);
        EXPECT_EQ (other.GetErrorPhase(), 0);
    }
}

TEST (PresetTranslatorInitTarget, EmptyPresetTravelsAsADumpAndBack)
{
    for (const int model : { 3, 5, 8, 10 })
    {
        SCOPED_TRACE (model);
        PresetTranslator maker;
        ASSERT_TRUE (maker.InitTarget ((uint8_t) model));
        // InitTarget fills the source, while BuildSysex sends the target. Converting to the same
        // model carries the preset across.
        ASSERT_TRUE (maker.Convert ((uint8_t) model));
        juce::MemoryBlock dump;
        ASSERT_TRUE (maker.BuildSysex (dump));

        PresetTranslator reader;
        ASSERT_TRUE (reader.LoadSysex (dump, (uint8_t) model));
        EXPECT_TRUE (reader.GetSource() == maker.GetSource());
        // The older models send 128 bytes per data message, so 4096 bytes take 32 messages and
        // 8192 take 64.
        EXPECT_EQ (reader.GetDataMessageCount(), (int) maker.GetSource().getSize() / 128);
    }
}

//==============================================================================
TEST (PresetTranslatorName, NamesOfOlderAndNewerPresets)
{
    // Older presets hold the name from byte 4 on, one character in each 16-bit word.
    auto olderName = [] (std::initializer_list<int> chars) {
        Bytes preset (4096, 0);
        size_t offset = 4;
        for (int c : chars)
        {
            putWord (preset, offset, (uint16_t) c);
            offset += 2;
        }
        return preset;
    };
    // Newer presets hold the name from byte 8 on, one byte per character, and it counts only with
    // the mark at byte 2. The loop stops at the preset's end, so a short size cuts the name.
    auto newerName = [] (uint16_t mark, const std::string& name, size_t size = 16384) {
        Bytes preset (size, 0);
        putWord (preset, 2, mark);
        for (size_t i = 0; i < name.size() && 8 + i < size; ++i)
            preset[8 + i] = (uint8_t) name[i];
        return preset;
    };

    struct Case
    {
        const char* what;
        int model;
        Bytes preset;
        juce::String expected;
    };
    // 26 letters and 6 digits fill the name field exactly, so no terminator follows and the text
    // after it must not be read.
    const std::string full32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    // Only the low byte of a word counts, so 0x1E65 gives e, while 0xFF and 0 are left out without
    // ending the name. In 40 bytes there is room for (40 - 4) / 2 = 18 name words. In newer names
    // the byte E9 stands for the character U+00E9.
    const Case cases[] = {
        { "characters in the low bytes", 3, olderName ({ ' ', 'L', 0xFF, 0x1E65, 0, 'a', 'd', ' ' }), "Lead" },
        { "nothing but spaces", 6, olderName ({ ' ', ' ', ' ' }), "EMPTY" },
        { "too short for a name", 3, Bytes (33, 'x'), "EMPTY" },
        { "only part of the name words", 8, Bytes (40, 'y'), "yyyyyyyyyyyyyyyyyy" },
        { "marked newer preset", 17, newerName (0xAA55, "  Clean Tone \xE9  "), juce::String (juce::CharPointer_UTF8 ("Clean Tone \xc3\xa9")) },
        { "without the mark", 17, newerName (0x1234, "Clean"), "EMPTY" },
        { "a name of all 32 bytes", 16, newerName (0xAA55, full32 + "tail"), juce::String (full32) },
        { "name field cut short", 18, newerName (0xAA55, "Drive", 12), "Driv" },
        { "mark only", 18, newerName (0xAA55, "", 4), "EMPTY" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestTranslator translator;
        translator.SetSource ((uint8_t) c.model, c.preset);
        juce::String name;
        translator.GetPresetName (name);
        EXPECT_EQ (name, c.expected);
    }
}

//==============================================================================
TEST (PresetTranslatorSysex, DumpsOfEverySizeTravelBothWays)
{
    struct Case
    {
        int model;
        size_t size;
        int dataMessages;
    };
    // Models 3, 5 and 8 carry 128 bytes per message and models 16 and 17 carry 2048, rounded up:
    // 130 bytes take 2 messages, and so do 2050. 32766 and 131070 bytes are 16383 and 65535 words,
    // the largest counts the two headers can hold.
    const Case cases[] = {
        { 3, 2, 1 },        { 3, 128, 1 },      { 3, 130, 2 },       { 8, 8192, 64 },
        { 5, 32766, 256 },  { 17, 16384, 8 },   { 16, 32768, 16 },   { 17, 2050, 2 },
        { 17, 131070, 64 },
    };
    const juce::uint8 savedModel = CurrentModelId;
    CurrentModelId = 0x2A;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + " / " + juce::String ((int) c.size));
        const Bytes data = noise (c.size, 0xFF, (int) c.size);
        const Bytes dump = dumpOf (data, c.model, 1, 5);

        PresetTranslator reader;
        ASSERT_TRUE (reader.LoadSysex (block (dump), (uint8_t) c.model));
        EXPECT_TRUE (toBytes (reader.GetSource()) == data);
        // Bank 1, slot 5: 1 * 128 + 5.
        EXPECT_EQ (reader.GetLocation(), 133);
        EXPECT_EQ (reader.GetWordCount(), (uint16_t) (c.size / 2));
        EXPECT_EQ (reader.GetDataMessageCount(), c.dataMessages);

        // Rebuilt for the target model while the process-wide model byte says otherwise.
        TestTranslator writer;
        // The location is passed on so that the rebuilt dump names the same bank and slot and can
        // be compared byte for byte.
        writer.SetTarget ((uint8_t) c.model, data, reader.GetLocation());
        juce::MemoryBlock out;
        // One byte is already there, to show that the dump is appended and does not replace the
        // contents.
        out.append ("x", 1);
        ASSERT_TRUE (writer.BuildSysex (out));
        const Bytes built = toBytes (out);
        EXPECT_EQ (built[0], 'x');
        EXPECT_TRUE (slice (built, 1, built.size() - 1) == dump);
    }
    EXPECT_EQ (CurrentModelId.load(), 0x2A);
    CurrentModelId = savedModel;
}

TEST (PresetTranslatorSysex, TargetsThatCannotBeBuilt)
{
    struct Case
    {
        const char* what;
        int model;
        Bytes target;
        // False means that the build fails without recording an error, which is the case for an
        // empty target.
        bool error;
    };
    // 129 bytes are not whole words. 0x4000 and 0x10000 words are each one more than the header of
    // that family can announce.
    const Case cases[] = {
        { "no target", 3, {}, false },
        { "odd size", 3, Bytes (129, 1), true },
        { "too many words for the older header", 8, Bytes (2 * 0x4000, 1), true },
        { "too many words for the newer header", 17, Bytes (2 * 0x10000, 1), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestTranslator translator;
        translator.SetTarget ((uint8_t) c.model, c.target);
        juce::MemoryBlock out;
        EXPECT_FALSE (translator.BuildSysex (out));
        // A failed build adds nothing to the output, not even a header.
        EXPECT_EQ (out.getSize(), 0u);
        EXPECT_EQ (translator.GetErrorCode(), c.error ? 5 : 0);
        EXPECT_EQ (translator.GetErrorPhase(), c.error ? 1 : 0);
    }
}

TEST (PresetTranslatorSysex, BadDumpsAreRefused)
{
    const int model = 3;
    const Bytes data = noise (130, 0xFF, 40);
    const Bytes good = dumpOf (data, model);
    // The good dump's messages: header, two data messages, end.
    juce::OwnedArray<juce::MemoryBlock> messages;
    // 130 bytes make one full data message of 128 bytes and one of 2, which gives a middle message
    // and a last, short one to play with.
    SysExSplitMessages (good.data(), good.size(), kSelectAnyFunction, model, messages);
    ASSERT_EQ (messages.size(), 4);
    const Bytes header = toBytes (*messages[0]);
    const Bytes data1 = toBytes (*messages[1]);
    const Bytes data2 = toBytes (*messages[2]);
    const Bytes end = toBytes (*messages[3]);

    // The checksum is the byte before the closing F7 and covers all bytes before it. Repairing it
    // after a change lets the message pass that first check, so the test reaches the later check
    // it is meant for. The message is a copy, so the good one stays as it was.
    auto withChecksumFixed = [] (Bytes message) {
        message[message.size() - 2] = ComputeSysExChecksum (message.data(), message.size() - 2);
        return message;
    };
    Bytes badChecksum = data1;
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    Bytes endOffByOneBit = end;
    // Changes the checksum over the preset data that the end message carries, not the message's
    // own checksum.
    endOffByOneBit[6] ^= 0x01;
    endOffByOneBit = withChecksumFixed (endOffByOneBit);
    Bytes headerOneMore = header;
    // The low 7 bits of the word count: 65 becomes 66, still a valid data byte below 0x80.
    headerOneMore[8] = (uint8_t) (headerOneMore[8] + 1);
    headerOneMore = withChecksumFixed (headerOneMore);
    Bytes hugeHeader = header;
    // Two 7-bit bytes of 0x7F give 127 * 128 + 127 = 16383 words.
    hugeHeader[8] = 0x7F;
    hugeHeader[9] = 0x7F;
    hugeHeader = withChecksumFixed (hugeHeader);
    Bytes bigAnnouncement = data2;   // says 16383 words, carries one
    bigAnnouncement[6] = 0x7F;
    bigAnnouncement[7] = 0x7F;
    bigAnnouncement = withChecksumFixed (bigAnnouncement);
    Bytes noF7 = end;
    noF7.back() = 0x00;
    const Bytes emptyHeader = dumpOf ({}, model);

    struct Case
    {
        const char* what;
        Bytes dump;
        int loadAs;
        int code, phase;
    };
    // The phase tells how far the load came. Among these cases 1 goes with a repeated header, 2
    // with a bad or misplaced data message, 3 with a repeated or missing end, and 4 with totals
    // that do not match once all messages are read.
    const Case cases[] = {
        { "no bytes", {}, model, 1, 0 },
        { "no message of the model", good, 8, 1, 0 },
        { "garbage only", noise (64, 0x7F, 41), model, 1, 0 },
        { "bad message checksum", concat ({ header, badChecksum, data2, end }), model, 3, 0 },
        { "message of another function", concat ({ header, frame (model, 0x01, { 1, 2 }), data1, data2, end }), model, 2, 0 },
        { "message of six bytes", concat ({ header, data1, data2, end, Bytes { 0xF0, 0x00, 0x01, 0x74, 0x03, 0x79 } }), model, 2, 0 },
        { "end without its F7", concat ({ header, data1, data2, noF7 }), model, 2, 0 },
        { "two headers", concat ({ header, header, data1, data2, end }), model, 2, 1 },
        { "data announcing more words than it holds", concat ({ header, data1, bigAnnouncement, end }), model, 5, 2 },
        { "data after the end", concat ({ header, data1, data2, end, data1 }), model, 2, 2 },
        { "two ends", concat ({ header, data1, data2, end, end }), model, 2, 3 },
        { "no end", concat ({ header, data1, data2 }), model, 1, 3 },
        { "a data message missing", concat ({ header, data1, end }), model, 6, 4 },
        { "header announcing one word more", concat ({ headerOneMore, data1, data2, end }), model, 6, 4 },
        { "header announcing 16383 words", concat ({ hugeHeader, data1, data2, end }), model, 6, 4 },
        { "end checksum one bit off", concat ({ header, data1, data2, endOffByOneBit }), model, 3, 4 },
        { "no data", emptyHeader, model, 4, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetTranslator translator;
        EXPECT_FALSE (translator.LoadSysex (block (c.dump), (uint8_t) c.loadAs));
        EXPECT_EQ (translator.GetErrorCode(), c.code);
        EXPECT_EQ (translator.GetErrorPhase(), c.phase);
        // The requested model is kept even when the load is refused, so it does not show that a
        // preset is present.
        EXPECT_EQ (translator.GetSourceModel(), c.loadAs);
    }

    // Every cut of the dump is refused, and never read beyond.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        const Bytes prefix (good.begin(), good.begin() + (long) cut);
        PresetTranslator translator;
        EXPECT_FALSE (translator.LoadSysex (block (prefix), model)) << cut;
        EXPECT_NE (translator.GetErrorCode(), 0) << cut;
    }

    // A refused load leaves nothing of the preset before it.
    PresetTranslator translator;
    ASSERT_TRUE (translator.LoadSysex (block (good), model));
    ASSERT_TRUE (translator.Convert (model));
    // The dump lacks a data message and the end. The target converted from the earlier preset must
    // be gone afterwards, or the next build would send the old preset.
    EXPECT_FALSE (translator.LoadSysex (block (concat ({ header, data1 })), model));
    EXPECT_EQ (translator.GetTarget().getSize(), 0u);
    EXPECT_EQ (translator.GetTargetModel(), 0);
}

TEST (PresetTranslator, ListsNoReferences)
{
    PresetTranslator translator;
    juce::Array<int32_t> references { 7 };
    EXPECT_EQ (translator.ListReferences (references), 0);
    // The entry that was in the array before stays, so a caller must rely on the returned count
    // and not on the array's size.
    EXPECT_EQ (references.size(), 1);
}
