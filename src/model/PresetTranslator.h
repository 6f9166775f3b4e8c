#pragma once
// The preset translator of the device family: holds one preset of a model,
// loads it from its SysEx dump, tells its name, makes empty presets, converts
// between the older models (3, 5, 6, 7, 8 and 10, whose preset forms are
// copies or a Huffman-packed variant of one another) and writes the result
// back as a SysEx dump. The family's subclass adds the newer models 16 to 21
// and reuses the Huffman tree reader and writer below.
//
// One translator serves one conversion at a time. Instances share nothing:
// every scratch buffer is a member and the dump is built for the target model
// directly (the process-wide CurrentModelId is never switched), so translators
// on different threads do not disturb each other or the link.
#include "link/PresetDump.h"
#include "link/SysExFraming.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

//==============================================================================
// Huffman trees of packed presets. A tree travels in pre-order as a bit
// stream, most significant bit of each byte first: an inner node is a 0 bit
// followed by its left and then its right subtree; a leaf is a 1 bit followed
// by the 8 bits of its symbol, most significant first. A code walks from the
// root: bit 0 takes the left child, bit 1 the right one, until a leaf.

/** One node of a tree; `symbol` is -1 for an inner node. */
struct HUFFMAN_NODE
{
    HUFFMAN_NODE* left = nullptr;
    HUFFMAN_NODE* right = nullptr;
    int32_t symbol = -1;
};

/** A leaf's code: `length` bits of `code`, most significant first. */
struct HUFFMAN_CODE
{
    uint32_t code = 0;
    int32_t length = 0;
};

constexpr int kHuffmanSymbolCount = 256;
/** Nodes of a full tree over every byte value (256 leaves); no valid tree needs more. */
constexpr int kHuffmanMaxNodes = 2 * kHuffmanSymbolCount - 1;
/** The longest code a HUFFMAN_CODE holds. */
constexpr int kHuffmanMaxCodeLength = 32;

/** Reads bits, most significant first, from a bounded run of elements whose low
    8 bits each hold one byte of the stream (bytes, or byte values kept one per
    32-bit word). Reading never goes past the run: a read past its end fails and
    leaves the reader marked as overrun. */
template <typename Element>
class HuffmanBitReaderOver
{
public:
    HuffmanBitReaderOver (const Element* data, size_t count) noexcept
        : m_data (data), m_bitCount (data != nullptr ? count * 8 : 0)
    {
    }

    /** The next bit (0 or 1); false, with `bit` untouched, past the end. */
    bool ReadBit (int& bit) noexcept
    {
        if (m_position >= m_bitCount)
        {
            m_overrun = true;
            return false;
        }
        const auto byte = (uint32_t) m_data[m_position / 8] & 0xFFu;
        bit = (int) ((byte >> (7 - m_position % 8)) & 1u);
        ++m_position;
        return true;
    }

    /** The next `count` bits (0 to 32) as a number, first bit most significant. */
    bool ReadBits (int count, uint32_t& value) noexcept
    {
        if (count < 0 || count > 32 || (size_t) count > m_bitCount - m_position)
        {
            m_overrun = true;
            return false;
        }
        uint32_t v = 0;
        for (int i = 0; i < count; ++i)
        {
            int bit = 0;
            ReadBit (bit);
            v = (v << 1) | (uint32_t) bit;
        }
        value = v;
        return true;
    }

    size_t GetBitPosition() const noexcept { return m_position; }
    size_t GetBitCount() const noexcept { return m_bitCount; }
    bool HasOverrun() const noexcept { return m_overrun; }

private:
    const Element* m_data;
    size_t m_bitCount;
    size_t m_position = 0;
    bool m_overrun = false;
};

/** Bit reader over bytes. */
using HuffmanBitReader = HuffmanBitReaderOver<uint8_t>;
/** Bit reader over byte values held one per 32-bit word. */
using HuffmanWordBitReader = HuffmanBitReaderOver<uint32_t>;

/** Writes bits, most significant first, into a bounded byte buffer; the unused
    bits of a partly written last byte are 0. Writing never goes past the buffer:
    a write that does not fit fails and leaves the writer marked as overflowed. */
class HuffmanBitWriter
{
public:
    HuffmanBitWriter (uint8_t* data, size_t capacity) noexcept
        : m_data (data), m_bitCapacity (data != nullptr ? capacity * 8 : 0)
    {
    }

    bool WriteBit (int bit) noexcept;

    /** The low `count` bits (0 to 32) of `value`, the highest of them first. */
    bool WriteBits (uint32_t value, int count) noexcept;

    /** Bytes holding at least one written bit (a partly used last byte included). */
    size_t GetByteCount() const noexcept { return (m_position + 7) / 8; }
    size_t GetBitPosition() const noexcept { return m_position; }
    bool HasOverflowed() const noexcept { return m_overflow; }

private:
    uint8_t* m_data;
    size_t m_bitCapacity;
    size_t m_position = 0;
    bool m_overflow = false;
};

/** Walks one code from `root` to a leaf and gives its symbol; a tree that is a
    single leaf reads no bits. False when the bits run out or the tree is broken. */
template <typename Reader>
bool DecodeHuffmanSymbol (const HUFFMAN_NODE* root, Reader& reader, int& symbol) noexcept
{
    const HUFFMAN_NODE* node = root;
    while (node != nullptr && node->symbol < 0)
    {
        int bit = 0;
        if (! reader.ReadBit (bit))
            return false;
        node = bit == 0 ? node->left : node->right;
    }
    if (node == nullptr)
        return false;
    symbol = node->symbol;
    return true;
}

//==============================================================================
/** Numbers of the error pair (m_errorCode, m_errorPhase) of PresetTranslator. */
enum PRESET_TRANSLATOR_ERROR : int32_t
{
    TranslatorErrorNone = 0,
    TranslatorErrorMissing = 1,         ///< no data, or a message that is not there
    TranslatorErrorMessage = 2,         ///< a message that is too short, repeated, out of place or of another function
    TranslatorErrorChecksum = 3,        ///< a message checksum or the dump's end checksum
    TranslatorErrorModel = 4,           ///< another model, a conversion that is not possible, nothing loaded
    TranslatorErrorParse = 5,           ///< a message that cannot be read, a header that cannot be built
    TranslatorErrorWordCount = 6,       ///< the data disagree with the header's word count
    TranslatorErrorSize = 7,            ///< a source of the wrong size
    TranslatorErrorTooLarge = 8,        ///< a packed stream too long or unpacked data too large
    TranslatorErrorCorruptStream = 9    ///< a packed stream whose tree is broken or whose codes run past its end
};

enum PRESET_TRANSLATOR_PHASE : int32_t
{
    TranslatorPhaseMessage = 0,     ///< a message as a whole, or the preset as a whole
    TranslatorPhaseHeader = 1,
    TranslatorPhaseData = 2,
    TranslatorPhaseEnd = 3,
    TranslatorPhaseConversion = 4
};

/** Word count and words of the data message being built or read. */
struct PRESET_DATA_CHUNK
{
    int32_t wordCount = 0;
    juce::MemoryBlock words;   // little-endian 16-bit words
};

//==============================================================================
class PresetTranslator
{
public:
    PresetTranslator();
    virtual ~PresetTranslator();

    /** Converts m_source into m_target for `targetModel`: 3 from 3 (a copy) or
        from 6 and 7 (the two halves of their 8192 bytes), 5 and 10 from either
        (a copy), 6 and 7 through UnpackPreset, 8 from 8 (a copy). False, with
        the error pair set, when the source cannot be converted; false with the
        error pair unchanged for any other target. */
    virtual bool Convert (uint8_t targetModel);

    /** Makes m_source an empty preset of `model` (m_target is not touched). */
    virtual bool InitTarget (uint8_t model);

    /** Lists references that the loaded preset holds; the base lists nothing and
        returns 0. */
    virtual int32_t ListReferences (juce::Array<int32_t>& out);

    /** Reads the preset dump in `data` (0x77 header, 0x78 data, 0x79 end, all of
        `modelId`) into m_source. Clears everything of the previous preset first.
        False with the error pair set on the first fault: no data or a missing
        message (1, 0); a message too short, without its F7 or of another
        function (2, 0); a bad
        message checksum (3, 0); another model byte (4, 0); a second header (2, 1)
        or one that cannot be read (5, 1); data that cannot be read (5, 2) or
        that follow the end (2, 2); a second end (2, 3) or one that cannot be
        read (5, 3); no end message (1, 3); data other than the header's word
        count (6, 4); an end checksum other than the XOR of the words (3, 4); a
        dump without data (4, 0). */
    bool LoadSysex (const juce::MemoryBlock& data, uint8_t modelId);

    /** The loaded preset's name, trimmed; "EMPTY" when it is empty. */
    void GetPresetName (juce::String& out) const;

    /** Appends m_target as a preset dump of m_targetModel: a 0x77 header with
        m_location and the word count, 0x78 data messages of the model's size and
        a 0x79 end carrying the XOR of the words. Nothing is appended when there is
        no target, or when the header cannot be built (odd size, too many words for
        the model's header): error (5, 1). True when the dump was appended. */
    bool BuildSysex (juce::MemoryBlock& out);

    /** The conversion to model 7 (`toModel7`) or 6: a copy of a model-6 or -7
        source, or the model-3 source unpacked into the 8192-byte form. */
    bool UnpackPreset (bool toModel7);

    /** Reads one subtree into nodes taken from `pool` from index `nextNode` on
        (which it advances) and returns its root; null when the pool runs out, the
        bits run out or the symbol does not fit. */
    static HUFFMAN_NODE* ReadHuffmanNode (std::span<HUFFMAN_NODE> pool, HuffmanBitReader& reader, int& nextNode);

    /** The same over byte values held one per 32-bit word (the unpacked model-3 stream). */
    static HUFFMAN_NODE* ReadHuffmanNodeWords (std::span<HUFFMAN_NODE> pool, HuffmanWordBitReader& reader,
                                               int& nextNode);

    /** Writes the subtree at `node` and records in `codeTable` (256 entries, by
        symbol) each leaf's code and code length, `code` and `depth` being those
        of `node` itself. False when the writer runs out of room, the tree is
        broken or a code would be longer than 32 bits. */
    static bool WriteHuffmanNode (const HUFFMAN_NODE* node, HUFFMAN_CODE* codeTable, HuffmanBitWriter& writer,
                                  uint32_t code, int32_t depth);

    //==========================================================================
    int32_t GetErrorCode() const noexcept { return m_errorCode; }
    int32_t GetErrorPhase() const noexcept { return m_errorPhase; }
    const juce::MemoryBlock& GetSource() const noexcept { return m_source; }
    const juce::MemoryBlock& GetTarget() const noexcept { return m_target; }
    uint8_t GetSourceModel() const noexcept { return m_sourceModel; }
    uint8_t GetTargetModel() const noexcept { return m_targetModel; }
    uint16_t GetWordCount() const noexcept { return m_wordCount; }
    /** The loaded header's location: bank × 128 + slot. */
    int32_t GetLocation() const noexcept { return m_location; }
    /** Data messages read by the last LoadSysex. */
    int32_t GetDataMessageCount() const noexcept { return m_dataMessageCount; }

    //==========================================================================
    // Preset forms of the older models.
    static constexpr int kModel3PresetSize = 4096;
    static constexpr int kModel3HalfSize = 2048;
    static constexpr int kUnpackedPresetSize = 8192;   ///< models 6, 7 and 8; a packed model-3 preset unpacked
    static constexpr int kModel3PackedHeaderSize = 68;
    static constexpr int kModel3PackedMaxWords = 2014;
    static constexpr int kModel3PackedSymbolCount = kUnpackedPresetSize - kModel3PackedHeaderSize;   // 8124
    static constexpr int kEmptyPresetSize = 4096;      ///< what the templates are extended to

    /** The name's place: 32 16-bit words from byte 4 below model 16; 32 bytes from
        byte 8 from 16 on, valid when the word at byte 2 is the mark. */
    static constexpr int kOlderNameOffset = 4;
    static constexpr int kNameLength = 32;
    static constexpr int kNewerNameOffset = 8;
    static constexpr uint16_t kNewerPresetMark = 0xAA55;

protected:
    void SetError (int32_t code, int32_t phase) noexcept
    {
        m_errorCode = code;
        m_errorPhase = phase;
    }

    /** Sets the error pair and answers false. */
    bool Fail (int32_t code, int32_t phase) noexcept
    {
        SetError (code, phase);
        return false;
    }

    /** m_target := a copy of m_source, marked as `targetModel`. */
    bool CopySource (uint8_t targetModel);

    /** One message of a dump; false with the error pair set. */
    bool ReadDumpMessage (const juce::MemoryBlock& message, uint8_t modelId, bool& haveHeader, bool& haveEnd);

    /** The 8192-byte form of a packed model-3 source into m_unpacked. */
    bool UnpackModel3Stream (int packedLength);

    // In the order of the record the family's subclass builds on.
    SysExStream m_stream;
    juce::MemoryBlock m_source;
    uint8_t m_sourceModel = 0;
    juce::MemoryBlock m_target;
    uint8_t m_targetModel = 0;
    uint16_t m_wordCount = 0;
    int32_t m_location = 0;
    int32_t m_errorCode = 0;
    int32_t m_errorPhase = 0;
    PRESET_HEADER m_header;
    PRESET_DATA_CHUNK m_chunk;
    int32_t m_checksum = 0;

    int32_t m_dataMessageCount = 0;

    // Scratch of UnpackPreset, per instance.
    std::vector<uint32_t> m_streamBytes;   // the packed stream's bytes, one per word
    std::vector<HUFFMAN_NODE> m_nodes;     // kHuffmanMaxNodes
    juce::MemoryBlock m_unpacked;          // the unpacked form

    JUCE_DECLARE_NON_COPYABLE (PresetTranslator)
};
