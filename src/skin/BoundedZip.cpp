#include "skin/BoundedZip.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace BoundedZip
{
namespace
{
juce::uint32 Read32 (const juce::uint8* p) noexcept
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

juce::uint16 Read16 (const juce::uint8* p) noexcept
{
    return (juce::uint16) (p[0] | (p[1] << 8));
}

constexpr juce::uint32 kEndOfDirectory = 0x06054b50;
constexpr juce::uint32 kDirectoryRecord = 0x02014b50;
constexpr juce::uint32 kLocalHeader = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kDirectoryRecordSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kLongestComment = 0xFFFF;
/** The file type in the top bits of a Unix host's external attributes. */
constexpr juce::uint32 kUnixSymbolicLink = 0xA;

/** Where the entry's data begins, or kNoData when its local header is not
    where the directory says, names a name of another length or another
    method, or its data does not end before the directory. */
size_t DataOffset (const juce::uint8* bytes, size_t directoryOffset, const Entry& entry, size_t directoryNameLength)
{
    const size_t at = entry.localHeaderOffset;
    if (at > directoryOffset || directoryOffset - at < kLocalHeaderSize)
        return kNoData;
    const auto* local = bytes + at;
    if (Read32 (local) != kLocalHeader || Read16 (local + 8) != entry.method || Read16 (local + 26) != directoryNameLength)
        return kNoData;
    const size_t header = kLocalHeaderSize + directoryNameLength + Read16 (local + 28);
    if (directoryOffset - at < header || directoryOffset - at - header < entry.compressedSize)
        return kNoData;
    return at + header;
}

/** Entries whose header-and-data spans overlap share bytes (one way to make a
    small zip inflate to far more than it holds): none of them is extracted. */
void RefuseOverlaps (std::vector<Entry>& entries)
{
    std::vector<size_t> order (entries.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    const auto end = [&entries] (size_t i) { return entries[i].dataOffset + entries[i].compressedSize; };
    order.erase (std::remove_if (order.begin(), order.end(), [&entries] (size_t i) { return entries[i].dataOffset == kNoData; }),
                 order.end());
    std::sort (order.begin(), order.end(), [&entries] (size_t a, size_t b) { return entries[a].localHeaderOffset < entries[b].localHeaderOffset; });

    std::vector<bool> overlapping (entries.size(), false);
    // The farthest-reaching span so far is the one a later header can fall into.
    for (size_t k = 1, reach = order.empty() ? 0 : order[0]; k < order.size(); ++k)
    {
        if (entries[order[k]].localHeaderOffset < end (reach))
            overlapping[order[k]] = overlapping[reach] = true;
        if (end (order[k]) > end (reach))
            reach = order[k];
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (overlapping[i])
            entries[i].dataOffset = kNoData;
}
} // namespace

bool ReadCentralDirectory (const void* data, size_t size, std::vector<Entry>& entries)
{
    entries.clear();
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes == nullptr || size < kEndRecordSize)
        return false;

    // The end record sits in the last 22 bytes plus at most a 64 KB comment.
    size_t end = size - kEndRecordSize;
    const size_t lowest = size - kEndRecordSize > kLongestComment ? size - kEndRecordSize - kLongestComment : 0;
    for (;; --end)
    {
        if (Read32 (bytes + end) == kEndOfDirectory)
            break;
        if (end == lowest)
            return false;
    }

    const size_t count = Read16 (bytes + end + 10);
    const size_t directorySize = Read32 (bytes + end + 12);
    const size_t offset = Read32 (bytes + end + 16);
    if (offset > end || directorySize > end - offset)
        return false;

    size_t position = offset;
    const size_t limit = offset + directorySize;
    for (size_t i = 0; i < count; ++i)
    {
        if (limit - position < kDirectoryRecordSize || Read32 (bytes + position) != kDirectoryRecord)
        {
            entries.clear();
            return false;
        }
        const auto* record = bytes + position;
        const size_t nameLength = Read16 (record + 28);
        const size_t extra = (size_t) Read16 (record + 30) + Read16 (record + 32);
        if (limit - position - kDirectoryRecordSize < nameLength + extra)
        {
            entries.clear();
            return false;
        }
        // Names that are not valid UTF-8 cannot be held safely in a string.
        if (! juce::CharPointer_UTF8::isValidString ((const char*) record + kDirectoryRecordSize, (int) nameLength))
        {
            entries.clear();
            return false;
        }
        Entry entry;
        entry.flags = Read16 (record + 8);
        entry.method = Read16 (record + 10);
        entry.crc = Read32 (record + 16);
        entry.compressedSize = Read32 (record + 20);
        entry.uncompressedSize = Read32 (record + 24);
        entry.localHeaderOffset = Read32 (record + 42);
        entry.isSymbolicLink = (Read32 (record + 38) >> 28) == kUnixSymbolicLink;
        entry.name = juce::String (juce::CharPointer_UTF8 ((const char*) record + kDirectoryRecordSize), nameLength);
        entry.dataOffset = DataOffset (bytes, offset, entry, nameLength);
        entries.push_back (std::move (entry));
        position += kDirectoryRecordSize + nameLength + extra;
    }
    RefuseOverlaps (entries);
    return true;
}

juce::uint32 Crc32 (const void* data, size_t size) noexcept
{
    static const auto table = []
    {
        std::array<juce::uint32, 256> t {};
        for (juce::uint32 i = 0; i < 256; ++i)
        {
            juce::uint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();

    juce::uint32 crc = 0xFFFFFFFFu;
    const auto* p = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

Extraction Extract (const void* data, size_t size, const Entry& entry, juce::int64 limit, juce::MemoryBlock& out)
{
    out.reset();
    const auto* bytes = static_cast<const juce::uint8*> (data);
    // The offset was checked against the bytes the directory was read from;
    // a smaller block than that is not the same zip.
    if (bytes == nullptr || entry.dataOffset == kNoData || entry.dataOffset > size
        || size - entry.dataOffset < entry.compressedSize || (entry.flags & kFlagEncrypted) != 0
        || (juce::int64) entry.uncompressedSize > limit)
        return Extraction::unreadable;

    const auto* compressed = bytes + entry.dataOffset;
    if (entry.method == kMethodStored)
    {
        if (entry.compressedSize != entry.uncompressedSize)
            return Extraction::unreadable;
        out.append (compressed, entry.compressedSize);
    }
    else if (entry.method == kMethodDeflated)
    {
        juce::GZIPDecompressorInputStream inflater (new juce::MemoryInputStream (compressed, entry.compressedSize, false), true,
                                                    juce::GZIPDecompressorInputStream::deflateFormat);
        // One byte more than declared is asked for, so a longer stream shows.
        juce::int64 got = 0;
        {
            // Gone before `out` may be emptied: its end trims `out` to what it wrote.
            juce::MemoryOutputStream inflated (out, false);
            got = inflated.writeFromInputStream (inflater, (juce::int64) entry.uncompressedSize + 1);
        }
        if (got != (juce::int64) entry.uncompressedSize)
        {
            out.reset();
            return Extraction::unreadable;
        }
    }
    else
        return Extraction::unreadable;

    if (Crc32 (out.getData(), out.getSize()) != entry.crc)
    {
        out.reset();
        return Extraction::crcMismatch;
    }
    return Extraction::ok;
}

const Entry* Find (const std::vector<Entry>& entries, const juce::String& name)
{
    const auto found = std::find_if (entries.begin(), entries.end(), [&name] (const Entry& e) { return e.name == name; });
    return found == entries.end() ? nullptr : &*found;
}
} // namespace BoundedZip
