/*
 * Unpacks one entry of a zip held in memory and lets it out only after a chain of checks.
 * ExtractChecked runs the chain: ReadCentralDirectory supplies the recorded CRC-32, ExtractEntry
 * unpacks the bytes, and a SHA-256 digest from another entry of the same archive must match them.
 * A .syx entry must also consist wholly of well-formed SysEx messages. The first check that fails
 * empties the output and returns its reason; an empty string means success.
 */
#include "tool/twFirmwareArchive.h"

#include "link/SysExFraming.h"

#include <juce_cryptography/juce_cryptography.h>

#include <array>

namespace twFirmwareArchive
{
namespace
{
// Zip fields are little-endian and can start at odd addresses, so the value is put together byte
// by byte: 50 4B 05 06 gives 0x06054b50. The caller makes sure that four bytes are there.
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
constexpr size_t kEndRecordSize = 22;
constexpr size_t kDirectoryRecordSize = 46;
constexpr size_t kLongestComment = 0xFFFF;

// A path without a slash comes back whole.
juce::String FileNameOf (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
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
    // For 70000 bytes the search runs from 69978 down to 4443; for 100 bytes it runs from 78 down
    // to 0.
    const size_t lowest = size - kEndRecordSize > kLongestComment ? size - kEndRecordSize - kLongestComment : 0;
    for (;; --end)
    {
        if (Read32 (bytes + end) == kEndOfDirectory)
            break;
        // Tested after the comparison, so the lowest position is still looked at and the unsigned
        // `end` never steps below zero.
        if (end == lowest)
            return false;
    }

    const size_t count = Read16 (bytes + end + 10);
    const size_t directorySize = Read32 (bytes + end + 12);
    const size_t offset = Read32 (bytes + end + 16);
    // The offset is tested first, so that `end - offset` cannot wrap. The directory has to lie
    // wholly before the end record.
    if (offset > end || directorySize > end - offset)
        return false;

    size_t position = offset;
    const size_t limit = offset + directorySize;
    for (size_t i = 0; i < count; ++i)
    {
        // `position` moves on only by amounts already found to fit, so `limit - position` cannot
        // wrap. One bad record empties the whole list: callers get a full directory or none.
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
        entry.crc = Read32 (record + 16);
        entry.compressedSize = Read32 (record + 20);
        entry.uncompressedSize = Read32 (record + 24);
        entry.name = juce::String (juce::CharPointer_UTF8 ((const char*) record + kDirectoryRecordSize), nameLength);
        entries.push_back (std::move (entry));
        // The next record follows the fixed part, the name, the extra field and the comment: a
        // 12-byte name with neither of the others moves on by 58.
        position += kDirectoryRecordSize + nameLength + extra;
    }
    return true;
}

// The usual zip CRC-32, driven by a 256-entry table that is built on the first call. Empty input
// gives 0, as the start value and the final inversion cancel out.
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

// Text that is not valid UTF-8 becomes an empty string; FindDigest then finds nothing and
// ExtractChecked ends with kNoDigest.
juce::String DigestFileText (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) size))
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);
}

// Takes the first run of exactly 64 hex digits, the length of a SHA-256 in hex. The separators
// cover both "digest  name" and "SHA256 (name) = digest" lines.
juce::String FindDigest (const juce::String& text)
{
    for (const auto& token : juce::StringArray::fromTokens (text, " \t\r\n=*()", ""))
        if (token.length() == 64 && token.containsOnly ("0123456789abcdefABCDEF"))
            return token;
    return {};
}

bool IsValidSysEx (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes == nullptr || size == 0 || bytes[0] != kSysExStart)
        return false;

    SysExMessageReader reader (data, size, kSelectAnySysEx);
    const juce::uint8* message = nullptr;
    size_t length = 0, covered = 0;
    while (reader.Next (message, length))
    {
        if (length < 3 || message[length - 1] != kSysExEnd || ! SysExChecksumMatches (message, (int) length))
            return false;
        covered += length;
    }
    // The message lengths must add up to the whole size, so a stray byte that belongs to no
    // message fails the data.
    return covered == size;
}

bool ExtractEntry (const juce::MemoryBlock& archive, const juce::String& entryName, juce::MemoryBlock& out)
{
    out.reset();
    juce::ZipFile zip (new juce::MemoryInputStream (archive, false), true);
    const int index = zip.getIndexOfFileName (entryName, false);
    if (index < 0)
        return false;
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
    if (stream == nullptr)
        return false;
    const auto expected = zip.getEntry (index)->uncompressedSize;
    if (expected < 0 || expected > kMaxEntryBytes)
        return false;
    juce::MemoryOutputStream copy (out, false);
    // One byte more than the declared size is asked for: an entry declared as 1000 bytes that
    // unpacks to more yields 1001 and fails the comparison.
    const auto copied = copy.writeFromInputStream (*stream, expected + 1);
    // The stream grows its block in larger steps; the flush trims it to the bytes written, which
    // `out.getSize()` relies on later.
    copy.flush();
    if (copied != expected)
    {
        out.reset();
        return false;
    }
    return true;
}

juce::String ExtractChecked (const juce::MemoryBlock& archive, const juce::String& entryName, juce::MemoryBlock& out)
{
    const auto fail = [&out] (const char* why)
    {
        out.reset();
        return juce::String (why);
    };

    std::vector<Entry> directory;
    // The result needs no test: on failure the list is empty, no record is found, and the reason
    // becomes kNotReadable.
    ReadCentralDirectory (archive.getData(), archive.getSize(), directory);
    const Entry* record = nullptr;
    for (const auto& entry : directory)
        if (entry.name == entryName)
        {
            record = &entry;
            break;
        }

    if (record == nullptr || ! ExtractEntry (archive, entryName, out))
        return fail (kNotReadable);
    if (out.isEmpty())
        return fail (kEmpty);
    if (Crc32 (out.getData(), out.getSize()) != record->crc)
        return fail (kCrcMismatch);

    // The digest file is named after the file, with or without its extension.
    const auto fileName = FileNameOf (entryName);
    const auto withSuffix = fileName + ".sha256";
    // For "unit.syx" either "unit.syx.sha256" or "unit.sha256" is accepted, in any folder of the
    // archive and in any case.
    const auto withoutExtension = fileName.upToLastOccurrenceOf (".", false, false) + ".sha256";
    juce::String digestEntry;
    for (const auto& entry : directory)
    {
        if (entry.name.startsWithIgnoreCase ("__MACOSX/"))
            continue;
        const auto name = FileNameOf (entry.name);
        if (name.equalsIgnoreCase (withSuffix) || (fileName.containsChar ('.') && name.equalsIgnoreCase (withoutExtension)))
        {
            digestEntry = entry.name;
            break;
        }
    }
    if (digestEntry.isEmpty())
        return fail (kNoDigestFile);

    juce::MemoryBlock digestBytes;
    // A digest entry that cannot be unpacked leaves the block empty, which ends below as
    // kNoDigest.
    ExtractEntry (archive, digestEntry, digestBytes);
    const auto digest = FindDigest (DigestFileText (digestBytes.getData(), digestBytes.getSize()));
    if (digest.isEmpty())
        return fail (kNoDigest);
    if (! juce::SHA256 (out).toHexString().equalsIgnoreCase (digest))
        return fail (kDigestMismatch);

    if (fileName.endsWithIgnoreCase (".syx") && ! IsValidSysEx (out.getData(), out.getSize()))
        return fail (kBadSysEx);
    return {};
}
} // namespace twFirmwareArchive
