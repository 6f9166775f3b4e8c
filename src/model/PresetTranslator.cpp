/*
 * Holds one preset as raw bytes in m_source and turns it into another model's form in m_target.
 * m_source is filled either from a SysEx dump, message by message, or from a built-in empty
 * template; Convert then fills m_target by copying, rearranging halves or decoding a Huffman
 * stream, and BuildSysex wraps m_target as a dump. The calls therefore go load or init, convert,
 * build, with m_sourceModel and m_targetModel saying which form each block has. Failures are
 * reported as false plus an error pair in most paths, and the tree reader and writer at the ends
 * of the file use the same pre-order bit layout.
 */
#include "model/PresetTranslator.h"

#include "link/TransferWords.h"
#include "skin/OrnUtilities.h"

#include <cstring>
#include <initializer_list>

namespace
{
// Gives 0 for a word that does not lie wholly inside the block, so callers cannot tell a missing
// word from a stored 0. The low byte comes first: bytes 0x55, 0xAA read as 0xAA55.
uint16_t readWord (const juce::MemoryBlock& block, size_t offset) noexcept
{
    if (offset + 2 > block.getSize())
        return 0;
    auto* p = static_cast<const uint8_t*> (block.getData()) + offset;
    return (uint16_t) (p[0] | (p[1] << 8));
}

const uint8_t* bytesOf (const juce::MemoryBlock& block) noexcept
{
    return static_cast<const uint8_t*> (block.getData());
}

//==============================================================================
// Empty-preset templates: runs of non-zero 16-bit little-endian words by byte
// offset, one word every `stride` bytes; every other word is 0.
struct TemplateRun
{
    // Byte position of the run's first word, counted from the start of the preset.
    int offset;
    // Distance between the starts of successive words: 2 packs them together, 4 leaves a zero word
    // after each. The run { 440, 4, eight words } writes at 440, 444 and so on to 468, so the next
    // run can start at 472.
    int stride;
    std::initializer_list<uint16_t> words;
};

// Models 3, 6 and 7: 448 bytes.
const TemplateRun kModel3Template[] = {
    { 0, 2, { 0x020B } },
    { 4, 2, { 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,
              0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,
              0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020 } },
    { 260, 2, { 0x008B, 0x0007, 0x3333 } },
    { 268, 2, { 0xAAA9 } },
    { 274, 2, { 0x7FFF } },
    { 278, 2, { 0x008C, 0x0014,
                0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF,
                0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF,
                0xCCCB, 0x7FFF } },
    { 322, 2, { 0x008D, 0x005E } },
    { 328, 2, { 0x77E2, 0xFFFE, 0x7FFF, 0xFFFE } },
    { 340, 2, { 0x77E2, 0xFFFE, 0x7FFF, 0xFFFE } },
    { 354, 2, { 0x6CBB, 0x6CBB, 0x6CBB, 0x7FFF, 0x6CBB, 0xBFFF } },
    { 370, 2, { 0x6CBB, 0x6CBB, 0x6CBB, 0x7FFF, 0x6CBB, 0xBFFF } },
    { 386, 2, { 0x6666 } },
    { 390, 2, { 0x0078 } },
    { 394, 2, { 0x7923 } },
    { 398, 2, { 0x0008, 0x1999, 0xCCCB, 0x4CCC, 0x9998, 0x3333, 0xE665 } },
    { 414, 2, { 0x6666 } },
    { 418, 2, { 0x6666, 0x3333, 0xE665, 0x9998, 0x1999, 0x7FFF, 0xB332 } },
};
// Limit for the bounds assertion in fillTemplate, not the size of the block it makes. The last run
// starts at 418 and holds 7 words, so it ends at byte 432 and the remainder stays zero.
constexpr int kModel3TemplateSize = 448;

// Models 5 and 10: 704 bytes.
const TemplateRun kModel5Template[] = {
    { 0, 2, { 0x0100 } },
    { 4, 2, { 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,
              0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,
              0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020 } },
    { 136, 2, { 0x0004 } },
    { 332, 2, { 0x0088 } },
    { 336, 2, { 0x0007 } },
    { 348, 2, { 0x7FFF } },
    { 352, 2, { 0x5040 } },
    { 360, 2, { 0x7FFF } },
    { 368, 2, { 0x0085 } },
    { 372, 2, { 0x000E } },
    { 376, 2, { 0x7FFF } },
    { 380, 2, { 0xCCCB } },
    { 384, 2, { 0x7FFF } },
    { 396, 2, { 0xE665 } },
    { 404, 2, { 0x9998 } },
    { 408, 2, { 0x0003 } },
    { 416, 2, { 0xFFFE } },
    { 424, 2, { 0x0001 } },
    { 432, 2, { 0x0089 } },
    { 436, 2, { 0x000C } },
    { 440, 4, { 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF } },
    { 472, 2, { 0xCCCB } },
    { 476, 2, { 0x7FFF } },
    { 488, 2, { 0x008A } },
    { 492, 2, { 0x000C } },
    { 496, 4, { 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF } },
    { 528, 2, { 0xCCCB } },
    { 532, 2, { 0x7FFF } },
    { 544, 2, { 0x008B } },
    { 548, 2, { 0x005C } },
    { 556, 4, { 0x77E2, 0xFFFE, 0x7FFF, 0xFFFE } },
    { 580, 4, { 0x77E2, 0xFFFE, 0x7FFF, 0xFFFE } },
    { 608, 4, { 0x6CBB, 0x6CBB, 0x6CBB, 0x7FFF, 0x6CBB, 0xBFFF } },
    { 640, 4, { 0x6CBB, 0x6CBB, 0x6CBB, 0x7FFF, 0x6CBB, 0xBFFF } },
    { 672, 2, { 0x6666 } },
    { 680, 2, { 0x0078 } },
    { 688, 2, { 0x7923 } },
    { 696, 2, { 0x0008 } },
};
// As above, this bounds the runs only; the last word sits at 696, inside the 704 bytes.
constexpr int kModel5TemplateSize = 704;

/** The template written over zeros, extended to the empty preset's size. */
template <size_t N>
void fillTemplate (juce::MemoryBlock& preset, const TemplateRun (&runs)[N], [[maybe_unused]] int templateSize)
{
    // The block takes the full empty-preset size whatever the template's own size is. Resizing
    // does not clear it, so the zero fill must come before the runs, which write non-zero words
    // only.
    preset.setSize ((size_t) PresetTranslator::kEmptyPresetSize);
    preset.fillWith (0);
    // Taken after setSize, because resizing may move the block's storage.
    auto* p = static_cast<uint8_t*> (preset.getData());
    for (const auto& run : runs)
    {
        int offset = run.offset;
        for (auto word : run.words)
        {
            // The check exists in debug builds only, which is why templateSize is marked as
            // possibly unused. A run added to a table must keep its last word below the template
            // size.
            jassert (offset + 2 <= templateSize);
            p[offset] = (uint8_t) (word & 0xFF);
            p[offset + 1] = (uint8_t) (word >> 8);
            offset += run.stride;
        }
    }
}

//==============================================================================
template <typename Reader>
HUFFMAN_NODE* readNode (std::span<HUFFMAN_NODE> pool, Reader& reader, int& nextNode)
{
    // A null return is the one failure signal, here for a used-up pool and below for a stream that
    // ends early. After a failure nextNode has still advanced and the pool may hold half a tree,
    // so the caller must drop the result.
    if (nextNode < 0 || (size_t) nextNode >= pool.size())
        return nullptr;

    int bit = 0;
    if (! reader.ReadBit (bit))
        return nullptr;

    // The node is claimed before its children are read, so a subtree's root has the lowest index
    // of that subtree. It is reset because the pool is reused, and an old symbol or child pointer
    // would otherwise survive. Nodes point at each other inside the pool, so its storage must not
    // move while the tree is in use.
    HUFFMAN_NODE* node = &pool[(size_t) nextNode++];
    *node = HUFFMAN_NODE();
    if (bit == 1)
    {
        uint32_t symbol = 0;
        if (! reader.ReadBits (8, symbol))
            return nullptr;
        // Eight bits give 0 to 255, so a leaf's symbol is never negative; the sign alone separates
        // leaves from inner nodes.
        node->symbol = (int32_t) (symbol & 0xFF);
        return node;
    }

    // Each level takes a node from the pool first, so the depth is bounded by its size.
    node->left = readNode (pool, reader, nextNode);
    if (node->left == nullptr)
        return nullptr;
    node->right = readNode (pool, reader, nextNode);
    if (node->right == nullptr)
        return nullptr;
    return node;
}
} // namespace

//==============================================================================
bool HuffmanBitWriter::WriteBit (int bit) noexcept
{
    // The overflow mark is never cleared by the writer, so a caller can write many bits and test
    // it once at the end.
    if (m_position >= m_bitCapacity)
    {
        m_overflow = true;
        return false;
    }
    // Bit position 10, for example, falls in byte 1 with shift 5, the third bit from the top.
    auto& byte = m_data[m_position / 8];
    const int shift = 7 - (int) (m_position % 8);
    // The first bit written to a byte clears the whole byte, so the buffer needs no clearing
    // beforehand and unused low bits end up 0.
    if (shift == 7)
        byte = 0;
    if (bit != 0)
        byte = (uint8_t) (byte | (1u << shift));
    ++m_position;
    return true;
}

bool HuffmanBitWriter::WriteBits (uint32_t value, int count) noexcept
{
    // Tested for the whole run before the first bit goes out, so a value is written completely or
    // not at all. The subtraction cannot wrap, since m_position never passes m_bitCapacity.
    if (count < 0 || count > 32 || (size_t) count > m_bitCapacity - m_position)
    {
        m_overflow = true;
        return false;
    }
    // Value 5 with count 3 goes out as 1, 0, 1.
    for (int i = count - 1; i >= 0; --i)
        WriteBit ((int) ((value >> i) & 1u));
    return true;
}

//==============================================================================
PresetTranslator::PresetTranslator() : m_nodes ((size_t) kHuffmanMaxNodes) {}

PresetTranslator::~PresetTranslator() = default;

//==============================================================================
bool PresetTranslator::CopySource (uint8_t targetModel)
{
    // The bytes are taken as they are, with no size test; only the model mark may differ from the
    // source's.
    m_target = m_source;
    m_targetModel = targetModel;
    return true;
}

bool PresetTranslator::Convert (uint8_t targetModel)
{
    // The cases that fail leave m_target and m_targetModel as they were, so the result must be
    // checked before the target is used.
    switch (targetModel)
    {
        case 3:
            if (m_sourceModel == 3)
                return CopySource (targetModel);
            if (m_sourceModel == 6 || m_sourceModel == 7)
            {
                // The second copy reads source bytes up to 6143, so the exact size is required
                // before either copy runs.
                if (m_source.getSize() != (size_t) kUnpackedPresetSize)
                    return Fail (TranslatorErrorSize, TranslatorPhaseConversion);
                // The two halves of the longer form sit at 0 and 4096.
                m_target.setSize ((size_t) kModel3PresetSize);
                // Source bytes 0 to 2047 and 4096 to 6143 become target bytes 0 to 4095; the other
                // two quarters of the longer form are dropped. Together the copies cover the whole
                // resized target, so it needs no clearing.
                m_target.copyFrom (bytesOf (m_source), 0, (size_t) kModel3HalfSize);
                m_target.copyFrom (bytesOf (m_source) + 2 * kModel3HalfSize, kModel3HalfSize, (size_t) kModel3HalfSize);
                m_targetModel = targetModel;
                return true;
            }
            return Fail (TranslatorErrorModel, TranslatorPhaseConversion);

        case 5:
        case 10:
            // Models 5 and 10 share one form, so changing between them changes the model mark and
            // no bytes.
            if (m_sourceModel == 5 || m_sourceModel == 10)
                return CopySource (targetModel);
            return Fail (TranslatorErrorModel, TranslatorPhaseConversion);

        case 6:
            return UnpackPreset (false);
        case 7:
            return UnpackPreset (true);

        case 8:
            if (m_sourceModel == 8)
                return CopySource (targetModel);
            return Fail (TranslatorErrorModel, TranslatorPhaseConversion);

        default:
            return false;
    }
}

bool PresetTranslator::UnpackPreset (bool toModel7)
{
    const uint8_t targetModel = toModel7 ? 7 : 6;

    // Models 6 and 7 share the longer form, so this path is a plain copy in either direction.
    if (m_sourceModel == 6 || m_sourceModel == 7)
        return CopySource (targetModel);

    if (m_sourceModel != 3)
        return Fail (TranslatorErrorModel, TranslatorPhaseConversion);

    if (m_source.getSize() != (size_t) kModel3PresetSize)
        return Fail (TranslatorErrorSize, TranslatorPhaseConversion);

    // The word at byte 2 is the packed length in bytes, and 0 marks a plain preset. The model-3
    // template has no run at byte 2, so an empty preset from InitTarget takes the plain path.
    const int packedLength = readWord (m_source, 2);
    // Built in a local, zero-filled block and moved into m_target at the end, so a stream that
    // fails to decode leaves the previous target in place.
    juce::MemoryBlock target ((size_t) kUnpackedPresetSize, true);
    if (packedLength == 0)
    {
        // Not packed: the two halves go to 0 and 4096 of the longer form.
        target.copyFrom (bytesOf (m_source), 0, (size_t) kModel3PresetSize);
        // Source bytes 2048 to 4095 land at 4096 to 6143, the place from which Convert takes the
        // second half when going back to model 3. Bytes from 6144 on stay zero.
        target.copyFrom (bytesOf (m_source) + kModel3HalfSize, 2 * kModel3HalfSize, (size_t) kModel3HalfSize);
    }
    else
    {
        // Packed: the decoded stream is the whole longer form already; the source's
        // second half holds packed bytes, not a half to copy.
        if (! UnpackModel3Stream (packedLength))
            return false;
        target.copyFrom (m_unpacked.getData(), 0, juce::jmin (m_unpacked.getSize(), (size_t) kUnpackedPresetSize));
    }

    m_target = std::move (target);
    m_targetModel = targetModel;
    return true;
}

bool PresetTranslator::UnpackModel3Stream (int packedLength)
{
    // An odd length is rounded up to a whole word: 5 bytes take 3 words. The limit of 2014 words
    // is what fits behind the header, as 68 + 2 × 2014 = 4096, so a length of 4028 passes and 4029
    // is refused.
    const int wordCount = (packedLength + 1) / 2;
    if (wordCount > kModel3PackedMaxWords)
        return Fail (TranslatorErrorTooLarge, TranslatorPhaseConversion);

    // Each stream word gives its low byte first, then its high byte.
    m_streamBytes.assign ((size_t) (2 * wordCount), 0);
    // A stream word 0x1234 becomes the entries 0x34 and 0x12, each in its own 32-bit element as
    // HuffmanWordBitReader expects.
    for (int w = 0; w < wordCount; ++w)
    {
        const auto word = readWord (m_source, (size_t) (kModel3PackedHeaderSize + 2 * w));
        m_streamBytes[(size_t) (2 * w)] = word & 0xFFu;
        m_streamBytes[(size_t) (2 * w + 1)] = (uint32_t) (word >> 8);
    }

    // One reader serves both the tree and the codes: the first code starts at the bit right after
    // the tree, with no byte alignment. It points into m_streamBytes, which must not be resized
    // while the reader is in use.
    HuffmanWordBitReader reader (m_streamBytes.data(), m_streamBytes.size());
    int nextNode = 0;
    // Rebuilds the tree from index 0 of m_nodes, so a root from an earlier call is no longer
    // valid.
    const HUFFMAN_NODE* root = ReadHuffmanNodeWords (m_nodes, reader, nextNode);
    if (root == nullptr)
        return Fail (TranslatorErrorCorruptStream, TranslatorPhaseConversion);

    m_unpacked.setSize ((size_t) kUnpackedPresetSize);
    auto* out = static_cast<uint8_t*> (m_unpacked.getData());
    // The first 68 bytes are stored unpacked and are carried over unchanged, including the packed
    // length at byte 2.
    std::memcpy (out, m_source.getData(), (size_t) kModel3PackedHeaderSize);
    // The stream has no end mark; decoding stops after 8124 symbols, which with the 68 header
    // bytes make 8192. Bits left over are ignored. A tree that is a single leaf uses no code bits
    // and fills the rest with its symbol.
    for (int i = 0; i < kModel3PackedSymbolCount; ++i)
    {
        int symbol = 0;
        if (! DecodeHuffmanSymbol (root, reader, symbol))
            return Fail (TranslatorErrorCorruptStream, TranslatorPhaseConversion);
        out[kModel3PackedHeaderSize + i] = (uint8_t) symbol;
    }
    return true;
}

//==============================================================================
bool PresetTranslator::InitTarget (uint8_t model)
{
    switch (model)
    {
        case 3:
        case 6:
        case 7:
            // Models 6 and 7 also start from the model-3 form, and m_sourceModel says 3 to match.
            // Convert to 6 or 7 is then needed to get the 8192-byte form.
            fillTemplate (m_source, kModel3Template, kModel3TemplateSize);
            m_sourceModel = 3;
            return true;

        case 5:
        case 10:
            fillTemplate (m_source, kModel5Template, kModel5TemplateSize);
            // Keeps the requested model, since one template serves both 5 and 10.
            m_sourceModel = model;
            return true;

        case 8:
            m_source.setSize ((size_t) kUnpackedPresetSize);
            // GetPresetName skips 0xFF, so a block filled with it is named "EMPTY".
            m_source.fillWith (0xFF);
            m_sourceModel = 8;
            return true;

        default:
            return Fail (TranslatorErrorModel, TranslatorPhaseMessage);
    }
}

int32_t PresetTranslator::ListReferences (juce::Array<int32_t>& out)
{
    juce::ignoreUnused (out);
    return 0;
}

//==============================================================================
void PresetTranslator::GetPresetName (juce::String& out) const
{
    juce::String name;
    const auto size = m_source.getSize();
    if (IsNewerFamilyModel (m_sourceModel))
    {
        // Without the mark the name stays empty and becomes "EMPTY" below. A block too short to
        // hold the word reads as 0 and fails the same test.
        if (readWord (m_source, 2) == kNewerPresetMark && size > (size_t) kNewerNameOffset)
            name = Latin1ToString (bytesOf (m_source) + kNewerNameOffset,
                                   (int) juce::jmin ((size_t) kNameLength, size - (size_t) kNewerNameOffset));
    }
    else if (size > 33)
    {
        // One character in the low byte of each word; 0 and 0xFF are not characters.
        for (int i = 0; i < kNameLength; ++i)
        {
            // The characters sit at bytes 4, 6 and so on up to 66.
            const size_t offset = (size_t) (kOlderNameOffset + 2 * i);
            if (offset >= size)
                break;
            const auto c = bytesOf (m_source)[offset];
            // Skipped values leave no gap: 'A', 0, 'B' gives "AB".
            if (c != 0 && c != 0xFF)
                name += juce::String::charToString ((juce::juce_wchar) c);
        }
    }

    // The model-3 and model-5 templates hold 31 spaces and a 0 in the name's place, so trimming
    // leaves nothing and they are named "EMPTY" too.
    out = name.trim();
    if (out.isEmpty())
        out = "EMPTY";
}

//==============================================================================
bool PresetTranslator::LoadSysex (const juce::MemoryBlock& data, uint8_t modelId)
{
    // The clearing comes before any test, so even a call with no data removes the previous preset.
    // It is also needed because data messages are appended to m_source.
    m_source.reset();
    m_target.reset();
    m_targetModel = 0;
    m_wordCount = 0;
    m_location = 0;
    m_checksum = 0;
    m_header = PRESET_HEADER();
    m_chunk = PRESET_DATA_CHUNK();
    SetError (TranslatorErrorNone, TranslatorPhaseMessage);
    m_dataMessageCount = 0;
    // Set before the messages are read, so it holds the requested model even when loading fails.
    m_sourceModel = modelId;

    if (data.getSize() == 0)
        return Fail (TranslatorErrorMissing, TranslatorPhaseMessage);

    m_stream.Load (data.getData(), data.getSize(), modelId);
    const int messageCount = m_stream.GetMessageCount();
    if (messageCount == 0)
        return Fail (TranslatorErrorMissing, TranslatorPhaseMessage);

    bool haveHeader = false;
    bool haveEnd = false;
    for (int i = 0; i < messageCount; ++i)
    {
        juce::MemoryBlock message;
        // The two flags carry the progress of the dump from one message to the next; the first
        // failing message ends the load, and m_source may then hold the data read so far.
        if (! m_stream.ReadNext (message))
            return Fail (TranslatorErrorMissing, TranslatorPhaseMessage);
        if (! ReadDumpMessage (message, modelId, haveHeader, haveEnd))
            return false;
    }

    // A dump cut off before its end message has not had its words checked.
    if (! haveEnd)
        return Fail (TranslatorErrorMissing, TranslatorPhaseEnd);
    // A header announcing 0 words agrees with a dump that has no data messages, so the word count
    // test alone does not catch this case.
    if (m_source.getSize() == 0)
        return Fail (TranslatorErrorModel, TranslatorPhaseMessage);
    return true;
}

bool PresetTranslator::ReadDumpMessage (const juce::MemoryBlock& block, uint8_t modelId, bool& haveHeader,
                                        bool& haveEnd)
{
    const auto* bytes = bytesOf (block);
    const int size = (int) block.getSize();
    // The length is tested first because the end byte is found from it, and the model and function
    // bytes at 4 and 5 are read only after this test.
    if (size < kSysExHeaderSize || bytes[size - 1] != kSysExEnd)
        return Fail (TranslatorErrorMessage, TranslatorPhaseMessage);
    if (! SysExChecksumMatches (bytes, size))
        return Fail (TranslatorErrorChecksum, TranslatorPhaseMessage);
    if (bytes[4] != modelId)
        return Fail (TranslatorErrorModel, TranslatorPhaseMessage);

    const juce::MidiMessage message (bytes, size);
    switch (bytes[5])
    {
        case PresetHeaderFunction:
        {
            if (haveHeader)
                return Fail (TranslatorErrorMessage, TranslatorPhaseHeader);
            if (! ParsePresetHeader (message, m_header))
                return Fail (TranslatorErrorParse, TranslatorPhaseHeader);
            haveHeader = true;
            // Bank 2, slot 5 gives 261; BuildSysex splits the number again in the same way.
            m_location = (int32_t) m_header.bank * 128 + (int32_t) m_header.slot;
            m_wordCount = m_header.wordCount;
            return true;
        }

        case PresetDataFunction:
        {
            if (haveEnd)
                return Fail (TranslatorErrorMessage, TranslatorPhaseData);
            int count = 0;
            if (! ParsePresetData (message, count, m_chunk.words))
                return Fail (TranslatorErrorParse, TranslatorPhaseData);
            m_chunk.wordCount = count;
            // Data are joined in order of arrival, while m_chunk keeps just the latest message's
            // words.
            m_source.append (m_chunk.words.getData(), m_chunk.words.getSize());
            ++m_dataMessageCount;
            return true;
        }

        case PresetTrailerFunction:
        {
            if (haveEnd)
                return Fail (TranslatorErrorMessage, TranslatorPhaseEnd);
            uint32_t checksum = 0;
            if (! ParseBlockDataEnd (message, checksum))
                return Fail (TranslatorErrorParse, TranslatorPhaseEnd);
            haveEnd = true;
            m_checksum = (int32_t) checksum;
            // The header counts 16-bit words and the block counts bytes, so 2048 words need 4096
            // bytes. Without a header the count is still 0, so a dump with data but no header
            // fails here.
            if (m_source.getSize() != 2 * (size_t) m_wordCount)
                return Fail (TranslatorErrorWordCount, TranslatorPhaseConversion);
            // This checksum runs over the joined words of the whole preset, unlike the one tested
            // for each message above, so it can be checked only once the end message has come.
            if (transferwords::xorWords16 (m_source.getData(), m_source.getSize()) != checksum)
                return Fail (TranslatorErrorChecksum, TranslatorPhaseConversion);
            return true;
        }

        default:
            return Fail (TranslatorErrorMessage, TranslatorPhaseMessage);
    }
}

//==============================================================================
bool PresetTranslator::BuildSysex (juce::MemoryBlock& out)
{
    // Returns without touching the error pair, so the pair may still describe an earlier call.
    if (m_target.getSize() == 0)
        return false;

    // Location 261 gives bank 2 and slot 5. Each part keeps 7 bits, so locations from 16384 on
    // wrap round. InitTarget and Convert do not set m_location, so it stays that of the last load.
    m_header.bank = (uint16_t) ((m_location >> 7) & 0x7F);
    m_header.slot = (uint16_t) (m_location & 0x7F);
    m_header.wordCount = (uint16_t) (m_target.getSize() / 2);
    m_checksum = (int32_t) transferwords::xorWords16 (m_target.getData(), m_target.getSize());

    // Built for the target model directly: the process-wide model byte stays as it is.
    juce::MemoryBlock dump;
    // The dump is built in its own block and appended only on success, so a failure leaves the
    // caller's block as it was.
    if (! BuildPresetDumpStream (dump, m_header.bank, m_header.slot, m_target, m_targetModel))
        return Fail (TranslatorErrorParse, TranslatorPhaseHeader);
    out.append (dump.getData(), dump.getSize());
    return true;
}

//==============================================================================
HUFFMAN_NODE* PresetTranslator::ReadHuffmanNode (std::span<HUFFMAN_NODE> pool, HuffmanBitReader& reader,
                                                 int& nextNode)
{
    return readNode (pool, reader, nextNode);
}

// Start nextNode at 0 for a new tree. The returned pointer refers into the pool, which must
// outlive it.
HUFFMAN_NODE* PresetTranslator::ReadHuffmanNodeWords (std::span<HUFFMAN_NODE> pool, HuffmanWordBitReader& reader,
                                                      int& nextNode)
{
    return readNode (pool, reader, nextNode);
}

// The writing counterpart of readNode; for a whole tree, pass code 0 and depth 0. With leaf A on
// the left and an inner node holding B and C on the right, A gets code 0, B 10 and C 11, and the
// tree takes 2 + 3 × 9 = 29 bits.
bool PresetTranslator::WriteHuffmanNode (const HUFFMAN_NODE* node, HUFFMAN_CODE* codeTable, HuffmanBitWriter& writer,
                                         uint32_t code, int32_t depth)
{
    // The right child continues in the loop, so only left subtrees nest calls.
    for (;;)
    {
        // Tested on each pass, so a missing child or a depth of 33 stops the walk. Bits and table
        // entries already written remain, and the caller must discard them.
        if (node == nullptr || codeTable == nullptr || depth < 0 || depth > kHuffmanMaxCodeLength)
            return false;

        if (node->symbol >= 0)
        {
            if (! writer.WriteBit (1) || ! writer.WriteBits ((uint32_t) node->symbol & 0xFFu, 8))
                return false;
            // Entries of symbols that are not in the tree are left alone, so the caller should
            // clear the table first. A tree of one leaf records length 0, matching the decoder,
            // which reads no bits for it.
            auto& entry = codeTable[node->symbol & 0xFF];
            entry.code = code;
            entry.length = depth;
            return true;
        }

        if (! writer.WriteBit (0))
            return false;
        if (! WriteHuffmanNode (node->left, codeTable, writer, code << 1, depth + 1))
            return false;
        // Stepping right appends a 1 to the code, as the call for the left child appended a 0. The
        // left subtree must be written completely first, since the reader expects that order.
        node = node->right;
        code = (code << 1) | 1u;
        ++depth;
    }
}
