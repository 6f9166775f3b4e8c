#pragma once
// The SysEx envelope every message to and from the unit travels in, its
// checksum, multi-byte numbers as 7-bit groups, the 8-to-7-bit packing of
// data blocks, and the splitters that cut a byte stream (a .syx file, a
// stored dump, a captured reply set) into messages.
//
// Envelope (n = message length):
//   0      F0              start of SysEx
//   1..3   00 01 74        manufacturer id
//   4      model id        7 bits
//   5      function id     7 bits
//   6..    payload         n - 8 bytes, every one below 0x80
//   n - 2  checksum        XOR of bytes 0 .. n - 3, masked with 0x7F
//   n - 1  F7              end of SysEx
//
// Plain data handling: no threads, no locks, and no function here reads
// outside the bytes it is given.
//
// Beware: in this framework version, move-assigning a juce::MidiMessage
// (`m = juce::MidiMessage (...)`, std::swap) leaks the storage the target held
// when it was longer than 8 bytes. Copy-assign from a named message instead.

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstddef>
#include <functional>

//==============================================================================
constexpr juce::uint8 kSysExStart = 0xF0;
constexpr juce::uint8 kSysExEnd = 0xF7;
constexpr juce::uint8 kManufacturerId[3] = { 0x00, 0x01, 0x74 };

/** F0, the three manufacturer bytes, model and function. */
constexpr int kSysExHeaderSize = 6;
/** Header plus checksum and F7: the length of a message without payload. */
constexpr int kSysExFrameSize = 8;

/** The model id the discovery query is addressed to. */
constexpr juce::uint8 kDiscoveryModelId = 0x7F;
/** The first model id of the newer family (this unit is 0x11). */
constexpr juce::uint8 kNewerFamilyFirstModelId = 0x10;
inline bool IsNewerFamilyModel (int modelId) noexcept { return modelId >= kNewerFamilyFirstModelId; }

/** Model selectors of SysExStream::Load. */
constexpr int kSelectAnySysEx = 255;   ///< pattern F0: any SysEx message, any manufacturer
constexpr int kSelectAnyModel = 254;   ///< pattern F0 00 01 74: any model of the family
/** Function selector of SysExSplitMessages that cuts at every message of the model. */
constexpr int kSelectAnyFunction = 255;

//==============================================================================
/** The process-wide model id (initially 3) stamped on outgoing messages whose
    builder is given no model of its own. Set when the unit is identified.

    Every builder in the link also takes an explicit model id: code that builds
    messages for another model (translation, conversion, the firmware tool)
    passes that model rather than switching this value. */
extern std::atomic<juce::uint8> CurrentModelId;

//==============================================================================
/** XOR of `length` bytes, masked with 0x7F. 0 for a null pointer. */
juce::uint8 ComputeSysExChecksum (const juce::uint8* data, size_t length) noexcept;

/** The rule applied to what arrives: with n the length, the XOR of bytes
    0 .. n - 3, masked with 0x7F, equals byte n - 2 (byte n - 1 is not looked
    at). False for null data or fewer than 2 bytes. */
bool SysExChecksumMatches (const juce::uint8* data, int size) noexcept;
bool SysExChecksumMatches (const juce::MidiMessage& message) noexcept;

/** Replaces the message with F0 00 01 74, the low byte of `modelId`, the low
    byte of `functionId`, the payload copied unchanged (none when `payload` is
    null or `payloadLength` is 0 or less), the checksum and F7: 8 + length bytes.
    Callers without a model of their own pass CurrentModelId. */
void BuildSysEx (juce::MidiMessage& message, int functionId, const juce::uint8* payload,
                 int payloadLength, int modelId);

//==============================================================================
/** The little-endian value of `count` 7-bit groups at `offset`, each masked with
    0x7F: sum of (byte[offset + i] & 0x7F) << (7 * i). 0 when the message or data
    is null, the count is 0 or less, the offset is negative, or offset + count
    exceeds the length. Exact for counts of 1 to 4; a fifth group contributes its
    low four bits (bits 28 to 31). */
juce::uint32 ReadSeptets (const juce::MidiMessage* message, int offset, int count) noexcept;
juce::uint32 ReadSeptets (const juce::uint8* data, int size, int offset, int count) noexcept;

/** Writes `value` as `count` little-endian 7-bit groups (the inverse of
    ReadSeptets); a fifth group carries bits 28 to 31. */
void WriteSeptets (juce::uint8* destination, juce::uint32 value, int count) noexcept;

/** Index of the first occurrence of the pattern in the data (Knuth-Morris-Pratt),
    or -1 when there is none, when the data length is 0 or less, the pattern
    length is below 1, or either pointer is null. */
int KmpFind (const juce::uint8* data, int dataLength, const juce::uint8* pattern, int patternLength);

//==============================================================================
// 8-to-7-bit packing of a data block: the bytes are one bit string, most
// significant bit of the first byte first, cut into groups of seven bits; each
// group is one septet with its first bit as bit 6, the last one completed with
// zero bits. Seven bytes make eight septets; AB packs to 55 40, FF 01 to 7F 40 20.

/** The number of septets that `byteCount` bytes pack into: ceil(8n / 7). */
constexpr int GetPackedSize (int byteCount) noexcept { return byteCount <= 0 ? 0 : (byteCount * 8 + 6) / 7; }

/** The largest block Unpack7To8 writes (the data area of a generic message). */
constexpr int kMaxUnpackedBytes = 1024;

/** Packs `byteCount` bytes into GetPackedSize (byteCount) septets and returns that
    number; nothing (0) when either pointer is null or the count is 0 or less. */
int Pack8To7 (const juce::uint8* bytes, int byteCount, juce::uint8* septets) noexcept;

/** The exact inverse: concatenates the septets' seven bits and cuts them into
    bytes, dropping bits beyond the last whole byte. Writes floor(7 * count / 8)
    bytes but never more than kMaxUnpackedBytes, whatever the count (so `bytes`
    needs room for at most 1024). Returns the number written; nothing when the
    count is 0 or less or either pointer is null. */
int Unpack7To8 (const juce::uint8* septets, int septetCount, juce::uint8* bytes) noexcept;

//==============================================================================
/** A reader over a copy of a multi-message byte stream.

    @code
    SysExStream stream;
    stream.Load (file.getData(), file.getSize(), kSelectAnyModel);
    juce::MemoryBlock message;
    while (stream.ReadNext (message)) { ...; message.reset(); }
    @endcode
*/
class SysExStream
{
public:
    /** Copies the bytes and counts the headers in them. The header pattern comes
        from `modelSelector`: 255 F0 alone, 254 F0 00 01 74, any other value v
        F0 00 01 74 v. A size of 0 clears the data and the count. Returns false,
        changing nothing, when `bytes` is null (or the size is 2 GB or more). */
    bool Load (const void* bytes, size_t size, int modelSelector);

    /** Appends the next message to `block` and advances. A message runs from its
        header to the first F7 that is directly followed by another complete
        header, or to the end of the data; bytes before the first header are
        skipped. A header that ends at the last byte (a truncated stream) is not a
        message, as Load does not count it. False when no further message is found. */
    bool ReadNext (juce::MemoryBlock& block);

    /** The number of headers found when the data was loaded (headers never
        overlap; one whose last byte is the last byte of the data is not counted). */
    int GetMessageCount() const noexcept { return m_messageCount; }
    /** Back to the first message, so the loaded stream can be read again. */
    void Rewind() noexcept { m_readPosition = 0; }
    int GetReadPosition() const noexcept { return m_readPosition; }
    const juce::MemoryBlock& GetHeaderPattern() const noexcept { return m_header; }

private:
    juce::MemoryBlock m_header;
    juce::MemoryBlock m_data;
    int m_messageCount = 0;
    int m_readPosition = 0;
};

/** The messages of a byte stream cut exactly as SysExStream cuts them, read
    in place: nothing is copied, so a walk costs one pass over the bytes. The
    bytes must stay alive and unchanged while the reader is used.

    @code
    SysExMessageReader reader (file.getData(), file.getSize(), kSelectAnyModel);
    const juce::uint8* message; size_t size;
    while (reader.Next (message, size)) { ... }
    @endcode
*/
class SysExMessageReader
{
public:
    /** `modelSelector` as SysExStream::Load takes it. No messages for null bytes. */
    SysExMessageReader (const void* bytes, size_t size, int modelSelector) noexcept;

    /** Points at the next message and advances; false when there is none. */
    bool Next (const juce::uint8*& message, size_t& size) noexcept;

    /** Where the next search begins. */
    size_t GetPosition() const noexcept { return position; }

private:
    const juce::uint8* data;
    size_t dataSize;
    juce::uint8 header[kSysExHeaderSize] {};
    size_t headerLength = 0;
    size_t position = 0;
};

/** Cuts the bytes at every occurrence of F0 00 01 74 <model> <function>, or of
    F0 00 01 74 <model> alone when `functionSelector` is 255, and appends one new
    block per piece to `pieces`, in order. Every piece but a leading one begins
    with a header and runs up to the next header; bytes before the first header
    form a piece of their own; F7 is not looked for. Nothing happens when `bytes`
    is null or `size` is 0. Linear in the size. */
void SysExSplitMessages (const void* bytes, size_t size, int functionSelector, int modelId,
                         juce::OwnedArray<juce::MemoryBlock>& pieces);

/** The same cut handing each piece to `piece` in place (pointer and length into
    `bytes`), copying nothing: for a reader that only looks at the pieces. */
void SysExForEachPiece (const void* bytes, size_t size, int functionSelector, int modelId,
                        const std::function<void (const juce::uint8*, size_t)>& piece);
