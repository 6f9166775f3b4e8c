#include "tool/ToolZipIntake.h"

#include <juce_cryptography/juce_cryptography.h>

#include <array>
#include <map>

namespace
{
constexpr juce::uint32 endOfDirectorySignature = 0x06054b50;
constexpr juce::uint32 directoryEntrySignature = 0x02014b50;
constexpr size_t endOfDirectorySize = 22;
constexpr size_t directoryEntrySize = 46;
constexpr size_t maxZipCommentSize = 0xFFFF;
constexpr int sha256HexLength = 64;

juce::uint32 Read32 (const juce::uint8* p) { return (juce::uint32) p[0] | (juce::uint32) p[1] << 8 | (juce::uint32) p[2] << 16 | (juce::uint32) p[3] << 24; }
juce::uint32 Read16 (const juce::uint8* p) { return (juce::uint32) p[0] | (juce::uint32) p[1] << 8; }

/** Entry name (as stored) to the CRC-32 the archive's directory gives it. */
std::map<juce::String, juce::uint32> ReadDirectoryCrcs (const juce::uint8* b, size_t size)
{
    std::map<juce::String, juce::uint32> crcs;
    if (size < endOfDirectorySize)
        return crcs;
    const size_t lowest = size > endOfDirectorySize + maxZipCommentSize ? size - endOfDirectorySize - maxZipCommentSize : 0;
    for (size_t at = size - endOfDirectorySize + 1; at-- > lowest;)
    {
        if (Read32 (b + at) != endOfDirectorySignature)
            continue;
        const size_t entries = Read16 (b + at + 10);
        size_t pos = Read32 (b + at + 16);
        for (size_t i = 0; i < entries && pos + directoryEntrySize <= size && Read32 (b + pos) == directoryEntrySignature; ++i)
        {
            const size_t nameLength = Read16 (b + pos + 28);
            const size_t extra = Read16 (b + pos + 30) + Read16 (b + pos + 32);
            if (pos + directoryEntrySize + nameLength > size)
                break;
            const juce::String name (juce::CharPointer_UTF8 ((const char*) b + pos + directoryEntrySize),
                                     juce::CharPointer_UTF8 ((const char*) b + pos + directoryEntrySize + nameLength));
            crcs.emplace (name, Read32 (b + pos + 16));
            pos += directoryEntrySize + nameLength + extra;
        }
        break;
    }
    return crcs;
}

juce::String FullName (const juce::ZipFile::ZipEntry& e) { return e.filename.replaceCharacter ('\\', '/'); }
juce::String FileName (const juce::ZipFile::ZipEntry& e) { return FullName (e).fromLastOccurrenceOf ("/", false, false); }
bool InMacFolder (const juce::String& full) { return full.startsWithIgnoreCase ("__MACOSX/"); }
} // namespace

juce::uint32 ComputeZipCrc32 (const void* bytes, size_t size) noexcept
{
    static const auto table = [] {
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
    const auto* p = static_cast<const juce::uint8*> (bytes);
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool ReadToolZip (const void* bytes, size_t size, TOOL_ZIP_INTAKE& out)
{
    out = {};
    juce::MemoryInputStream stream (bytes, size, false);
    juce::ZipFile zip (stream);

    const juce::ZipFile::ZipEntry* syx = nullptr;
    const juce::ZipFile::ZipEntry* firstDigest = nullptr;
    int syxCount = 0, digestCount = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* e = zip.getEntry (i);
        const auto full = FullName (*e), name = FileName (*e);
        if (name.isEmpty() || InMacFolder (full) || name.startsWith ("._"))
            continue;
        if (name.endsWithIgnoreCase (".syx") && syxCount++ == 0)
            syx = e;
        if (name.endsWithIgnoreCase (".sha256") && digestCount++ == 0)
            firstDigest = e;
    }
    if (syxCount == 0)
    {
        out.error = "The zip file does not contain a .syx file.";
        return false;
    }
    if (syxCount > 1)
    {
        out.error = "The zip file contains more than one .syx file.\n\nPlease expand the zip file, then drag in or browse "
                    "to the .syx file you want to send.";
        return false;
    }

    out.syxName = FileName (*syx);
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*syx));
        if (in != nullptr)
            in->readIntoMemoryBlock (out.data);
    }
    if (out.data.isEmpty() || (juce::int64) out.data.getSize() != syx->uncompressedSize)
    {
        out.error = "The .syx file could not be extracted from the zip file:\n" + out.syxName;
        out.data.reset();
        return false;
    }
    const auto crcs = ReadDirectoryCrcs (static_cast<const juce::uint8*> (bytes), size);
    const auto crc = crcs.find (syx->filename);
    if (crc == crcs.end() || crc->second != ComputeZipCrc32 (out.data.getData(), out.data.getSize()))
    {
        out.error = "The .syx file in the zip file is corrupt (its CRC-32 does not match):\n" + out.syxName;
        out.data.reset();
        return false;
    }

    if (digestCount == 0)
        return true;
    const juce::ZipFile::ZipEntry* digest = nullptr;
    const auto stem = out.syxName.upToLastOccurrenceOf (".", false, false);
    for (int i = 0; i < zip.getNumEntries() && digest == nullptr; ++i)
    {
        const auto* e = zip.getEntry (i);
        const auto name = FileName (*e);
        if (! InMacFolder (FullName (*e))
            && (name.equalsIgnoreCase (out.syxName + ".sha256") || name.equalsIgnoreCase (stem + ".sha256")))
            digest = e;
    }
    if (digest == nullptr && digestCount == 1)
        digest = firstDigest;
    if (digest == nullptr)
        return true; // several digests, none named after the file: nothing to check against

    juce::String text;
    if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*digest)); in != nullptr)
        text = in->readEntireStreamAsString();
    juce::String expected;
    for (const auto& token : juce::StringArray::fromTokens (text, " \t\r\n=*()", ""))
        if (token.length() == sha256HexLength && token.containsOnly ("0123456789abcdefABCDEF"))
        {
            expected = token;
            break;
        }
    const auto digestName = FileName (*digest);
    if (expected.isEmpty())
    {
        out.error = "The SHA-256 file in the zip does not contain a valid checksum:\n" + digestName;
        out.data.reset();
        return false;
    }
    if (! juce::SHA256 (out.data.getData(), out.data.getSize()).toHexString().equalsIgnoreCase (expected))
    {
        out.error = "SHA-256 checksum error.\n\n" + out.syxName + " does not match " + digestName
                    + ".\nThe file may be corrupt. Please download it again.";
        out.data.reset();
        return false;
    }
    return true;
}
