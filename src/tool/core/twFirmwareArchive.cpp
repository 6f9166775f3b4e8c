/*
 * Takes one named file out of a zip held in memory and decides whether its bytes may be used.
 * ExtractChecked runs a fixed chain: the zip's directory, the entry with its CRC-32, a non-empty
 * result, the SHA-256 from a digest entry when there is one, and SysEx framing for .syx names. The
 * first failure ends the chain and empties the output, so the caller gets either checked bytes or
 * a reason. ExtractEntry stops after the CRC-32. Nothing is kept between calls.
 */
#include "tool/core/twFirmwareArchive.h"

#include "link/SysExFraming.h"

#include <juce_cryptography/juce_cryptography.h>

namespace twFirmwareArchive
{
namespace
{
// Both kinds of slash separate folders, so "fw\a.syx" and "fw/a.syx" both give "a.syx"; a path
// without a slash comes back whole.
juce::String FileNameOf (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
}
} // namespace

juce::String DigestFileText (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) size))
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);
}

juce::String FindDigest (const juce::String& text)
{
    // Cutting at these marks isolates the digits in lines such as "digits *name" and "SHA256
    // (name) = digits". A longer run of digits is not shortened to 64 but passed over.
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
    // Bytes that lay in no returned message leave this sum short, and the whole file fails.
    return covered == size;
}

bool ExtractEntry (const juce::MemoryBlock& archive, const juce::String& entryName, juce::MemoryBlock& out)
{
    out.reset();
    std::vector<Entry> directory;
    ReadCentralDirectory (archive.getData(), archive.getSize(), directory);
    const auto* entry = BoundedZip::Find (directory, entryName);
    return entry != nullptr
           && BoundedZip::Extract (archive.getData(), archive.getSize(), *entry, kMaxEntryBytes, out) == BoundedZip::Extraction::ok;
}

juce::String ExtractChecked (const juce::MemoryBlock& archive, const juce::String& entryName, juce::MemoryBlock& out)
{
    const auto fail = [&out] (const char* why)
    {
        out.reset();
        return juce::String (why);
    };

    std::vector<Entry> directory;
    ReadCentralDirectory (archive.getData(), archive.getSize(), directory);
    const auto* record = BoundedZip::Find (directory, entryName);
    if (record == nullptr)
        return fail (kNotReadable);
    switch (BoundedZip::Extract (archive.getData(), archive.getSize(), *record, kMaxEntryBytes, out))
    {
        case BoundedZip::Extraction::unreadable: return fail (kNotReadable);
        case BoundedZip::Extraction::crcMismatch: return fail (kCrcMismatch);
        case BoundedZip::Extraction::ok: break;
    }
    if (out.isEmpty())
        return fail (kEmpty);

    // The digest file is named after the file, with or without its extension.
    const auto fileName = FileNameOf (entryName);
    const auto withSuffix = fileName + ".sha256";
    const auto withoutExtension = fileName.upToLastOccurrenceOf (".", false, false) + ".sha256";
    const Entry* digestEntry = nullptr;
    // Folders are ignored, so a digest elsewhere in the archive counts too, and the first match in
    // directory order wins. For "unit.syx" both "unit.syx.sha256" and "unit.sha256" match. The
    // pointer stays good because the directory is not changed afterwards.
    for (const auto& entry : directory)
    {
        if (entry.name.startsWithIgnoreCase ("__MACOSX/"))
            continue;
        const auto name = FileNameOf (entry.name);
        if (name.equalsIgnoreCase (withSuffix) || (fileName.containsChar ('.') && name.equalsIgnoreCase (withoutExtension)))
        {
            digestEntry = &entry;
            break;
        }
    }
    // A release need not ship digests: the CRC-32 then stands alone.
    if (digestEntry != nullptr)
    {
        juce::MemoryBlock digestBytes;
        BoundedZip::Extract (archive.getData(), archive.getSize(), *digestEntry, kMaxEntryBytes, digestBytes);
        const auto digest = FindDigest (DigestFileText (digestBytes.getData(), digestBytes.getSize()));
        if (digest.isEmpty())
            return fail (kNoDigest);
        if (! juce::SHA256 (out).toHexString().equalsIgnoreCase (digest))
            return fail (kDigestMismatch);
    }

    if (fileName.endsWithIgnoreCase (".syx") && ! IsValidSysEx (out.getData(), out.getSize()))
        return fail (kBadSysEx);
    return {};
}
} // namespace twFirmwareArchive
