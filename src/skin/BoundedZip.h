#pragma once
// Reading zips that come from outside (releases, downloads, bundles) in memory.
// Everything is taken from the central directory, every offset and size is
// checked against the bytes, and entries are extracted here: the framework's
// zip reader trusts the directory's names and sizes and reads past them.
#include <juce_core/juce_core.h>

#include <vector>

namespace BoundedZip
{
constexpr juce::uint16 kMethodStored = 0;
constexpr juce::uint16 kMethodDeflated = 8;
constexpr juce::uint16 kFlagEncrypted = 0x0001;

/** Marks an entry whose local header disagrees with the directory, lies
    outside the bytes or overlaps another entry: it cannot be extracted. */
constexpr size_t kNoData = ~(size_t) 0;

/** One record of a zip's central directory. */
struct Entry
{
    juce::String name; ///< valid UTF-8, as stored (never a path without checks)
    juce::uint32 crc = 0;
    juce::uint32 compressedSize = 0;
    juce::uint32 uncompressedSize = 0;
    juce::uint16 method = 0;
    juce::uint16 flags = 0;
    juce::uint32 localHeaderOffset = 0;
    bool isSymbolicLink = false; ///< a link's target travels as its data
    size_t dataOffset = kNoData; ///< where its compressed bytes begin
};

/** The central directory of a zip; false (list empty) when the bytes are no
    zip, the directory runs outside them or a name is not valid UTF-8. */
bool ReadCentralDirectory (const void* data, size_t size, std::vector<Entry>& entries);

/** The zip (IEEE) CRC-32 of the bytes. */
juce::uint32 Crc32 (const void* data, size_t size) noexcept;

enum class Extraction
{
    ok,
    unreadable,  ///< other method, encrypted, outside the bytes, too large, short or long
    crcMismatch, ///< inflated whole, but its CRC-32 is not the directory's
};

/** Extracts one entry of the directory read from the same bytes: stored
    entries are copied, deflated ones inflated from exactly their compressed
    bytes, never past the declared size nor `limit`. `out` is empty unless ok. */
Extraction Extract (const void* data, size_t size, const Entry& entry, juce::int64 limit, juce::MemoryBlock& out);

/** The first entry of exactly that name, or nullptr. */
const Entry* Find (const std::vector<Entry>& entries, const juce::String& name);
} // namespace BoundedZip
