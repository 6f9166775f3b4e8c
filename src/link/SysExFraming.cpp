#include "link/SysExFraming.h"
#include "link/TransferWords.h"

#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
    #define TK7_SHUFFLED_WORDS 1
#endif

std::atomic<juce::uint8> CurrentModelId { 3 };

namespace
{
inline juce::uint64 LoadWord (const juce::uint8* p) noexcept
{
    juce::uint64 word;
    std::memcpy (&word, p, sizeof (word));
    return word;
}

/** Failure table of the Knuth-Morris-Pratt search: fail[i] is the length of the
    longest proper prefix of pattern[0..i] that is also its suffix. */
void BuildFailureTable (const juce::uint8* pattern, size_t length, size_t* fail) noexcept
{
    fail[0] = 0;
    size_t k = 0;
    for (size_t i = 1; i < length; ++i)
    {
        while (k > 0 && pattern[i] != pattern[k])
            k = fail[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        fail[i] = k;
    }
}

constexpr size_t kNotFound = std::numeric_limits<size_t>::max();

/** Knuth-Morris-Pratt over [data, data + size). While no prefix of the pattern is
    matched, the search jumps to the next occurrence of the pattern's first byte
    with memchr, which is what the automaton would do one byte at a time. */
size_t KmpSearch (const juce::uint8* data, size_t size, const juce::uint8* pattern, size_t length,
                  const size_t* fail) noexcept
{
    size_t k = 0;
    size_t i = 0;
    while (i < size)
    {
        if (k == 0)
        {
            auto* next = static_cast<const juce::uint8*> (std::memchr (data + i, pattern[0], size - i));
            if (next == nullptr)
                return kNotFound;
            i = (size_t) (next - data) + 1;
            k = 1;
        }
        else
        {
            auto c = data[i];
            while (k > 0 && c != pattern[k])
                k = fail[k - 1];
            if (c == pattern[k])
                ++k;
            ++i;
        }

        if (k == length)
            return i - length;
    }
    return kNotFound;
}

/** A search for one pattern, with its failure table made once. */
struct PatternSearch
{
    PatternSearch (const juce::uint8* p, size_t n) : pattern (p), length (n), fail (n)
    {
        BuildFailureTable (pattern, length, fail.data());
    }

    size_t Find (const juce::uint8* data, size_t size) const noexcept
    {
        return KmpSearch (data, size, pattern, length, fail.data());
    }

    const juce::uint8* pattern;
    size_t length;
    std::vector<size_t> fail;
};

size_t MakeFamilyHeader (juce::uint8* header, int model, int function)
{
    header[0] = kSysExStart;
    std::memcpy (header + 1, kManufacturerId, 3);
    size_t length = 4;
    if (model >= 0)
        header[length++] = (juce::uint8) model;
    if (function >= 0)
        header[length++] = (juce::uint8) function;
    return length;
}
} // namespace

//==============================================================================
juce::uint8 ComputeSysExChecksum (const juce::uint8* data, size_t length) noexcept
{
    if (data == nullptr)
        return 0;

    // XOR eight bytes at a time, then fold the word down to one byte.
    juce::uint64 wide = 0;
    size_t i = 0;
    for (; i + 32 <= length; i += 32)
        wide ^= LoadWord (data + i) ^ LoadWord (data + i + 8) ^ LoadWord (data + i + 16) ^ LoadWord (data + i + 24);
    for (; i + 8 <= length; i += 8)
        wide ^= LoadWord (data + i);

    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    auto sum = (juce::uint8) wide;

    for (; i < length; ++i)
        sum ^= data[i];

    return (juce::uint8) (sum & 0x7F);
}

bool SysExChecksumMatches (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size < 2)
        return false;
    return ComputeSysExChecksum (data, (size_t) size - 2) == data[size - 2];
}

bool SysExChecksumMatches (const juce::MidiMessage& message) noexcept
{
    return SysExChecksumMatches (message.getRawData(), message.getRawDataSize());
}

void BuildSysEx (juce::MidiMessage& message, int functionId, const juce::uint8* payload,
                 int payloadLength, int modelId)
{
    if (payload == nullptr || payloadLength < 0)
        payloadLength = 0;

    const size_t total = (size_t) payloadLength + kSysExFrameSize;

    // Typical messages fit on the stack; the message keeps its own copy.
    juce::uint8 local[2048];
    juce::HeapBlock<juce::uint8> heap;
    juce::uint8* buffer = local;
    if (total > sizeof (local))
    {
        heap.malloc (total);
        buffer = heap.get();
    }

    MakeFamilyHeader (buffer, modelId & 0xFF, functionId & 0xFF);
    if (payloadLength > 0)
        std::memcpy (buffer + kSysExHeaderSize, payload, (size_t) payloadLength);

    buffer[total - 2] = ComputeSysExChecksum (buffer, total - 2);
    buffer[total - 1] = kSysExEnd;

    // Copy-assign: the framework's move assignment of MidiMessage drops the
    // target's heap storage without freeing it.
    const juce::MidiMessage built (buffer, (int) total);
    message = built;
}

//==============================================================================
juce::uint32 ReadSeptets (const juce::uint8* data, int size, int offset, int count) noexcept
{
    if (data == nullptr || count <= 0 || offset < 0 || offset > size - count)
        return 0;

    juce::uint32 value = 0;
    for (int i = 0; i < count && i < 5; ++i)
        value |= (juce::uint32) (data[offset + i] & 0x7F) << (7 * i);
    return value;
}

namespace
{
constexpr size_t kSeptetsPerWord16 = 3;

/** How many bytes ahead of a long scan (words decoded, septets checked) the input is asked
    for: a bank of hundreds of presets is larger than the cache, and the hardware's own
    prefetching alone left the scan waiting on memory for most of the time. */
constexpr size_t kPrefetchDistance = 4096;

juce::uint32 ReadWords16OneByOne (const juce::uint8* in, size_t n, juce::uint8* out, juce::uint8& seen) noexcept
{
    juce::uint32 x = 0;
    juce::uint8 any = 0;
    for (size_t j = 0; j < n; ++j, in += kSeptetsPerWord16, out += 2)
    {
        any |= (juce::uint8) (in[0] | in[1] | in[2]);
        const auto w = (juce::uint32) (in[0] & 0x7F) | ((juce::uint32) (in[1] & 0x7F) << 7)
                     | ((juce::uint32) (in[2] & 0x7F) << 14);
        out[0] = (juce::uint8) w;
        out[1] = (juce::uint8) (w >> 8);
        x ^= w & 0xFFFF;
    }
    seen |= any;
    return x;
}

#if TK7_SHUFFLED_WORDS
/** Eight words per step: their 24 septets lie in two overlapping 16-byte loads
    (at 0 and 8); byte shuffles put each word's low, middle and high septet in
    the low byte of its 16-bit lane, and the lanes are the words once shifted
    into place. Returns how many words it decoded (a multiple of eight) and
    folds their XOR into `x` and the OR of the septets as they were into `seen`. */
__attribute__ ((target ("ssse3"))) size_t ReadWords16Shuffled (const juce::uint8* in, size_t n, juce::uint8* out,
                                                               juce::uint32& x, juce::uint8& seen) noexcept
{
    const __m128i septet = _mm_set1_epi8 (0x7F);
    // Words 0-4 come from the first load, words 5-7 from the second (-1 leaves a zero).
    const __m128i lowA = _mm_setr_epi8 (0, -1, 3, -1, 6, -1, 9, -1, 12, -1, -1, -1, -1, -1, -1, -1);
    const __m128i lowB = _mm_setr_epi8 (-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, -1, 10, -1, 13, -1);
    const __m128i midA = _mm_setr_epi8 (1, -1, 4, -1, 7, -1, 10, -1, 13, -1, -1, -1, -1, -1, -1, -1);
    const __m128i midB = _mm_setr_epi8 (-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, -1, 11, -1, 14, -1);
    const __m128i highA = _mm_setr_epi8 (2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
    const __m128i highB = _mm_setr_epi8 (-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1);
    __m128i sum = _mm_setzero_si128();
    __m128i any = _mm_setzero_si128();
    size_t j = 0;
    for (; j + 8 <= n; j += 8, in += 24, out += 16)
    {
        const __m128i rawA = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in));
        const __m128i rawB = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + 8));
        any = _mm_or_si128 (any, _mm_or_si128 (rawA, rawB));
        const __m128i a = _mm_and_si128 (rawA, septet);
        const __m128i b = _mm_and_si128 (rawB, septet);
        const __m128i low = _mm_or_si128 (_mm_shuffle_epi8 (a, lowA), _mm_shuffle_epi8 (b, lowB));
        const __m128i mid = _mm_or_si128 (_mm_shuffle_epi8 (a, midA), _mm_shuffle_epi8 (b, midB));
        const __m128i high = _mm_or_si128 (_mm_shuffle_epi8 (a, highA), _mm_shuffle_epi8 (b, highB));
        const __m128i words = _mm_or_si128 (low, _mm_or_si128 (_mm_slli_epi16 (mid, 7), _mm_slli_epi16 (high, 14)));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), words);
        sum = _mm_xor_si128 (sum, words);
    }
    // The eight lanes' XOR.
    sum = _mm_xor_si128 (sum, _mm_srli_si128 (sum, 8));
    sum = _mm_xor_si128 (sum, _mm_srli_si128 (sum, 4));
    sum = _mm_xor_si128 (sum, _mm_srli_si128 (sum, 2));
    x ^= (juce::uint32) _mm_cvtsi128_si32 (sum) & 0xFFFF;
    if (_mm_movemask_epi8 (any) != 0)
        seen |= 0x80;
    return j;
}

/** Sixteen words per step, eight in each 128-bit lane (byte shuffles stay within a lane):
    each lane gets the two overlapping 16-byte loads of its 24 septets. One shuffle pair puts
    a word's low and middle septet side by side, which a multiply-add joins (low + 128 x mid);
    another puts the high septet in the lane's upper byte, where a shift by six leaves its
    two bits at 14 and 15. */
__attribute__ ((target ("avx2"))) size_t ReadWords16Wide (const juce::uint8* in, size_t n, juce::uint8* out,
                                                          juce::uint32& x, juce::uint8& seen) noexcept
{
    const __m256i septet = _mm256_set1_epi8 (0x7F);
    const __m256i joinLowMid = _mm256_set1_epi16 ((short) (1 | (128 << 8)));
    // Words 0-4 of a lane come from its first load, words 5-7 from its second (-1 leaves a zero).
    const __m256i pairsA = _mm256_broadcastsi128_si256 (
        _mm_setr_epi8 (0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1));
    const __m256i pairsB = _mm256_broadcastsi128_si256 (
        _mm_setr_epi8 (-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14));
    const __m256i highA = _mm256_broadcastsi128_si256 (
        _mm_setr_epi8 (-1, 2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1));
    const __m256i highB = _mm256_broadcastsi128_si256 (
        _mm_setr_epi8 (-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15));
    __m256i sum = _mm256_setzero_si256();
    __m256i any = _mm256_setzero_si256();
    size_t j = 0;
    for (; j + 16 <= n; j += 16, in += 48, out += 32)
    {
        auto load = [] (const juce::uint8* p) { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)); };
        __builtin_prefetch (in + kPrefetchDistance);
        const __m256i a = _mm256_inserti128_si256 (_mm256_castsi128_si256 (load (in)), load (in + 24), 1);
        const __m256i b = _mm256_inserti128_si256 (_mm256_castsi128_si256 (load (in + 8)), load (in + 32), 1);
        any = _mm256_or_si256 (any, _mm256_or_si256 (a, b));
        const __m256i pairs = _mm256_and_si256 (
            _mm256_or_si256 (_mm256_shuffle_epi8 (a, pairsA), _mm256_shuffle_epi8 (b, pairsB)), septet);
        const __m256i highs = _mm256_or_si256 (_mm256_shuffle_epi8 (a, highA), _mm256_shuffle_epi8 (b, highB));
        const __m256i words = _mm256_or_si256 (_mm256_maddubs_epi16 (joinLowMid, pairs), _mm256_slli_epi16 (highs, 6));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out), words);
        sum = _mm256_xor_si256 (sum, words);
    }
    // The sixteen lanes' XOR.
    __m128i fold = _mm_xor_si128 (_mm256_castsi256_si128 (sum), _mm256_extracti128_si256 (sum, 1));
    fold = _mm_xor_si128 (fold, _mm_srli_si128 (fold, 8));
    fold = _mm_xor_si128 (fold, _mm_srli_si128 (fold, 4));
    fold = _mm_xor_si128 (fold, _mm_srli_si128 (fold, 2));
    x ^= (juce::uint32) _mm_cvtsi128_si32 (fold) & 0xFFFF;
    if (_mm256_movemask_epi8 (any) != 0)
        seen |= 0x80;
    return j;
}

bool CanShuffleBytes() noexcept
{
    static const bool supported = __builtin_cpu_supports ("ssse3");
    return supported;
}

bool CanShuffleWide() noexcept
{
    static const bool supported = __builtin_cpu_supports ("avx2");
    return supported;
}
#endif
} // namespace

// Declared with the transfer helpers (link/TransferWords.h); it reads septets as ReadSeptets does.
juce::uint32 transferwords::decodeWords16 (const juce::uint8* in, size_t n, juce::uint8* out, juce::uint8& seen) noexcept
{
    size_t done = 0;
    juce::uint32 x = 0;
#if TK7_SHUFFLED_WORDS
    if (CanShuffleWide())
        done = ReadWords16Wide (in, n, out, x, seen);
    if (CanShuffleBytes())
        done += ReadWords16Shuffled (in + kSeptetsPerWord16 * done, n - done, out + 2 * done, x, seen);
#endif
    return x ^ ReadWords16OneByOne (in + kSeptetsPerWord16 * done, n - done, out + 2 * done, seen);
}

juce::uint32 transferwords::decodeWords16 (const juce::uint8* in, size_t n, juce::uint8* out) noexcept
{
    juce::uint8 seen = 0;
    return decodeWords16 (in, n, out, seen);
}

bool transferwords::checkSeptets (const juce::uint8* in, size_t n) noexcept
{
    // Sixty-four bytes (a cache line) a step as eight words, whose OR keeps any high bit; the
    // line the scan reaches later is asked for now, as the word decoder does.
    juce::uint64 any = 0;
    size_t i = 0;
    for (; i + 64 <= n; i += 64)
    {
        __builtin_prefetch (in + i + kPrefetchDistance);
        any |= LoadWord (in + i) | LoadWord (in + i + 8) | LoadWord (in + i + 16) | LoadWord (in + i + 24)
             | LoadWord (in + i + 32) | LoadWord (in + i + 40) | LoadWord (in + i + 48) | LoadWord (in + i + 56);
    }
    for (; i + 8 <= n; i += 8)
        any |= LoadWord (in + i);
    for (; i < n; ++i)
        any |= in[i];
    return (any & 0x8080808080808080ull) == 0;
}

juce::uint32 ReadSeptets (const juce::MidiMessage* message, int offset, int count) noexcept
{
    if (message == nullptr)
        return 0;
    return ReadSeptets (message->getRawData(), message->getRawDataSize(), offset, count);
}

void WriteSeptets (juce::uint8* destination, juce::uint32 value, int count) noexcept
{
    if (destination == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        destination[i] = i < 5 ? (juce::uint8) ((value >> (7 * i)) & 0x7F) : 0;
}

int KmpFind (const juce::uint8* data, int dataLength, const juce::uint8* pattern, int patternLength)
{
    if (data == nullptr || pattern == nullptr || dataLength <= 0 || patternLength < 1)
        return -1;

    PatternSearch search (pattern, (size_t) patternLength);
    auto found = search.Find (data, (size_t) dataLength);
    return found == kNotFound ? -1 : (int) found;
}

//==============================================================================
int Pack8To7 (const juce::uint8* bytes, int byteCount, juce::uint8* septets) noexcept
{
    if (bytes == nullptr || septets == nullptr || byteCount <= 0)
        return 0;

    int in = 0, out = 0;

    // Seven bytes are 56 bits, exactly eight septets. Where eight bytes can be
    // read, one big-endian word load gives the 56 bits, and the eight septets
    // go out as one word store.
    for (; in + 8 <= byteCount; in += 7, out += 8)
    {
        const auto bits = juce::ByteOrder::swapIfLittleEndian (LoadWord (bytes + in)) >> 8;
        juce::uint64 group = 0;
        for (int j = 0; j < 8; ++j)
            group |= ((bits >> (49 - 7 * j)) & 0x7F) << (8 * j);
        group = juce::ByteOrder::swapIfBigEndian (group);
        std::memcpy (septets + out, &group, sizeof (group));
    }

    for (; in + 7 <= byteCount; in += 7, out += 8)
    {
        juce::uint64 bits = 0;
        for (int k = 0; k < 7; ++k)
            bits = (bits << 8) | bytes[in + k];
        for (int j = 0; j < 8; ++j)
            septets[out + j] = (juce::uint8) ((bits >> (49 - 7 * j)) & 0x7F);
    }

    const int rest = byteCount - in;
    if (rest > 0)
    {
        juce::uint64 bits = 0;
        for (int k = 0; k < 7; ++k)
            bits = (bits << 8) | (k < rest ? bytes[in + k] : 0);
        const int restSeptets = GetPackedSize (rest);
        for (int j = 0; j < restSeptets; ++j)
            septets[out + j] = (juce::uint8) ((bits >> (49 - 7 * j)) & 0x7F);
        out += restSeptets;
    }

    return out;
}

int Unpack7To8 (const juce::uint8* septets, int septetCount, juce::uint8* bytes) noexcept
{
    if (septets == nullptr || bytes == nullptr || septetCount <= 0)
        return 0;

    const int total = (int) juce::jmin ((juce::int64) septetCount * 7 / 8, (juce::int64) kMaxUnpackedBytes);
    int in = 0, out = 0;

    for (; out + 7 <= total; in += 8, out += 7)
    {
        juce::uint64 bits = 0;
        for (int j = 0; j < 8; ++j)
            bits = (bits << 7) | (septets[in + j] & 0x7F);
        for (int k = 0; k < 7; ++k)
            bytes[out + k] = (juce::uint8) (bits >> (48 - 8 * k));
    }

    // The last partial group: only the septets that are present, only whole bytes.
    if (out < total)
    {
        juce::uint64 bits = 0;
        for (int j = 0; j < 8; ++j)
            bits = (bits << 7) | (in + j < septetCount ? (septets[in + j] & 0x7F) : 0);
        for (int k = 0; out < total; ++k)
            bytes[out++] = (juce::uint8) (bits >> (48 - 8 * k));
    }

    return total;
}

//==============================================================================
namespace
{
size_t MakeSelectorHeader (juce::uint8* header, int modelSelector)
{
    if (modelSelector == kSelectAnySysEx)
    {
        header[0] = kSysExStart;
        return 1;
    }
    return MakeFamilyHeader (header, modelSelector == kSelectAnyModel ? -1 : (modelSelector & 0xFF), -1);
}

/** The next message from `position` on: it starts at a header that has at
    least one byte behind it and ends at the first F7 directly followed by a
    complete header, or at the last byte. Every byte is looked at a bounded
    number of times, so a whole walk is linear in the size. */
bool FindNextMessage (const juce::uint8* data, size_t size, const juce::uint8* header, size_t length,
                      size_t& position, size_t& start, size_t& end) noexcept
{
    if (data == nullptr || size == 0 || length == 0 || position >= size)
        return false;

    auto matchesAt = [&] (size_t at) { return at + length <= size && std::memcmp (data + at, header, length) == 0; };

    start = position;
    for (;;)
    {
        auto* next = static_cast<const juce::uint8*> (std::memchr (data + start, kSysExStart, size - start));
        start = next == nullptr ? size : (size_t) (next - data);
        if (start + length >= size)
        {
            position = size; // nothing more, and never the same place twice
            return false;
        }
        if (matchesAt (start))
            break;
        ++start;
    }

    end = size - 1;
    for (size_t at = start + length; at < size;)
    {
        auto* f7 = static_cast<const juce::uint8*> (std::memchr (data + at, kSysExEnd, size - at));
        if (f7 == nullptr)
            break;
        const auto f7At = (size_t) (f7 - data);
        if (matchesAt (f7At + 1))
        {
            end = f7At;
            break;
        }
        at = f7At + 1;
    }
    position = end + 1;
    return true;
}
} // namespace

SysExMessageReader::SysExMessageReader (const void* bytes, size_t size, int modelSelector) noexcept
    : data (static_cast<const juce::uint8*> (bytes)), dataSize (bytes != nullptr ? size : 0)
{
    headerLength = MakeSelectorHeader (header, modelSelector);
}

bool SysExMessageReader::Next (const juce::uint8*& message, size_t& size) noexcept
{
    size_t start = 0, end = 0;
    if (! FindNextMessage (data, dataSize, header, headerLength, position, start, end))
        return false;
    message = data + start;
    size = end - start + 1;
    return true;
}

//==============================================================================
bool SysExStream::Load (const void* bytes, size_t size, int modelSelector)
{
    // Positions are 32-bit; a stream of 2 GB or more is refused.
    if (bytes == nullptr || size > (size_t) std::numeric_limits<int>::max())
        return false;

    juce::uint8 header[kSysExHeaderSize];
    const size_t length = MakeSelectorHeader (header, modelSelector);
    m_header.replaceAll (header, length);

    m_data.replaceAll (bytes, size);
    m_readPosition = 0;
    m_messageCount = 0;

    auto* data = static_cast<const juce::uint8*> (m_data.getData());
    size_t offset = 0;
    while (size > 0 && offset + length < size)
    {
        auto* next = static_cast<const juce::uint8*> (std::memchr (data + offset, kSysExStart, size - offset));
        if (next == nullptr)
            break;
        offset = (size_t) (next - data);
        if (offset + length >= size)
            break;

        if (std::memcmp (data + offset, header, length) == 0)
        {
            ++m_messageCount;
            offset += length;
        }
        else
        {
            ++offset;
        }
    }

    return true;
}

bool SysExStream::ReadNext (juce::MemoryBlock& block)
{
    if (m_readPosition < 0)
        return false;
    auto position = (size_t) m_readPosition;
    size_t start = 0, end = 0;
    const bool found = FindNextMessage (static_cast<const juce::uint8*> (m_data.getData()), m_data.getSize(),
                                        static_cast<const juce::uint8*> (m_header.getData()), m_header.getSize(),
                                        position, start, end);
    if (position != (size_t) m_readPosition)
        m_readPosition = (int) position;
    if (! found)
        return false;
    block.append (static_cast<const juce::uint8*> (m_data.getData()) + start, end - start + 1);
    return true;
}

void SysExForEachPiece (const void* bytes, size_t size, int functionSelector, int modelId,
                        const std::function<void (const juce::uint8*, size_t)>& piece)
{
    if (bytes == nullptr || size == 0)
        return;

    juce::uint8 header[kSysExHeaderSize];
    const size_t length = MakeFamilyHeader (header, modelId & 0xFF,
                                            functionSelector == kSelectAnyFunction ? -1 : (functionSelector & 0xFF));
    PatternSearch search (header, length);

    auto* data = static_cast<const juce::uint8*> (bytes);
    size_t start = 0, position = 0;

    while (position < size)
    {
        auto found = search.Find (data + position, size - position);
        if (found == kNotFound)
            break;

        const size_t match = position + found;
        if (start < match)
        {
            piece (data + start, match - start);
            start = match;
        }
        position = match + length;
    }

    if (start < size)
        piece (data + start, size - start);
}

void SysExSplitMessages (const void* bytes, size_t size, int functionSelector, int modelId,
                         juce::OwnedArray<juce::MemoryBlock>& pieces)
{
    SysExForEachPiece (bytes, size, functionSelector, modelId,
                       [&pieces] (const juce::uint8* p, size_t n) { pieces.add (new juce::MemoryBlock (p, n)); });
}
