/*
 * Takes the one .syx file out of a zip held in memory and returns its bytes, or an error text to
 * show. Two readers work on the same bytes: the bounded one decides whether the directory is
 * acceptable and supplies the CRC-32, the framework's one lists the entries and extracts them. A
 * first pass counts candidates, then the .syx is extracted and its length and CRC-32 compared, and
 * only then is a digest looked for. A refusal after extraction resets `out.data`, while
 * `out.syxName` stays filled.
 */
#include "tool/ToolZipIntake.h"

#include "tool/twFirmwareArchive.h"

#include <juce_cryptography/juce_cryptography.h>
#include <algorithm>
#include <limits>

namespace
{
juce::String FullName (const juce::ZipFile::ZipEntry& e) { return e.filename.replaceCharacter ('\\', '/'); }
// "fw\a.syx" and "fw/a.syx" both give "a.syx", and a name without a slash is returned whole. A
// folder entry such as "fw/" gives an empty name, which the first pass skips.
juce::String FileName (const juce::ZipFile::ZipEntry& e) { return FullName (e).fromLastOccurrenceOf ("/", false, false); }
bool InMacFolder (const juce::String& full) { return full.startsWithIgnoreCase ("__MACOSX/"); }
/** A digest file holds one line; anything far larger is no digest file. */
constexpr juce::int64 kMaxDigestFileBytes = 64 * 1024;
} // namespace

bool ReadToolZip (const void* bytes, size_t size, TOOL_ZIP_INTAKE& out)
{
    out = {};
    // The framework's zip reader trusts the directory's names and sizes: only a
    // directory the bounded reader accepts reaches it.
    std::vector<twFirmwareArchive::Entry> directory;
    if (size > (size_t) std::numeric_limits<int>::max() || ! twFirmwareArchive::ReadCentralDirectory (bytes, size, directory))
    {
        out.error = "The zip file does not contain a .syx file.";
        return false;
    }
    // The last argument, false, means the stream refers to the caller's bytes without copying
    // them, so they must stay unchanged until this function returns.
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
        // The count rises only when the suffix matches, since && evaluates it last. With "a.syx"
        // and "b.syx", `syx` stays on the first and the count reaches 2, which is refused below.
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
    // A declared size past any release is refused before the reader reserves it.
    if (syx->uncompressedSize <= twFirmwareArchive::kMaxEntryBytes)
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*syx));
        // One byte more than declared is asked for, so an entry that yields too much shows up in
        // the size comparison: with 100 declared, a block of 101 bytes is refused.
        if (in != nullptr)
            in->readIntoMemoryBlock (out.data, (ssize_t) syx->uncompressedSize + 1);
    }
    // An empty block stands for several cases at once: a declared size over the limit, no stream
    // for the entry, or an entry without content.
    if (out.data.isEmpty() || (juce::int64) out.data.getSize() != syx->uncompressedSize)
    {
        out.error = "The .syx file could not be extracted from the zip file:\n" + out.syxName;
        out.data.reset();
        return false;
    }
    // The framework's reader does not check an entry's CRC-32: the directory's is compared here.
    const auto crc = std::find_if (directory.begin(), directory.end(), [&] (const auto& e) { return e.name == syx->filename; });
    // The two readers' entries are paired by the stored name, before any slash is changed. A name
    // the bounded directory lacks is refused like a wrong CRC-32.
    if (crc == directory.end() || crc->crc != twFirmwareArchive::Crc32 (out.data.getData(), out.data.getSize()))
    {
        out.error = "The .syx file in the zip file is corrupt (its CRC-32 does not match):\n" + out.syxName;
        out.data.reset();
        return false;
    }

    if (digestCount == 0)
        return true;
    // For "a.syx" both "a.syx.sha256" and "a.sha256" are accepted, in any letter case, and the
    // first in the directory wins. "._" names need no test here, because `syxName` cannot begin
    // that way.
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
    // A lone digest file applies whatever it is called, so one with an unrelated name can still
    // refuse the .syx.
    if (digest == nullptr && digestCount == 1)
        digest = firstDigest;
    if (digest == nullptr)
        return true; // several digests, none named after the file: nothing to check against

    juce::String text;
    if (digest->uncompressedSize <= kMaxDigestFileBytes)
        if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*digest)); in != nullptr)
        {
            juce::MemoryBlock digestBytes;
            in->readIntoMemoryBlock (digestBytes, (ssize_t) kMaxDigestFileBytes);
            text = twFirmwareArchive::DigestFileText (digestBytes.getData(), digestBytes.getSize());
        }
    const auto expected = twFirmwareArchive::FindDigest (text);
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
