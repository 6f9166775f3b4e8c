/*
 * Finds the single .syx in a zip's bytes, extracts it into memory and checks it against an
 * optional SHA-256 file from the same zip. BoundedZip supplies the directory, and its entries then
 * drive both the selection and the extraction. Each step depends on the one before: the counts
 * settle which entry is meant, its name decides which digest belongs to it, and the digest is
 * computed over the extracted bytes.
 */
#include "tool/core/ToolZipIntake.h"

#include "tool/core/twFirmwareArchive.h"

#include <juce_cryptography/juce_cryptography.h>
#include <limits>

namespace
{
using BoundedZip::Entry;
juce::String FullName (const Entry& e) { return e.name.replaceCharacter ('\\', '/'); }
juce::String FileName (const Entry& e) { return FullName (e).fromLastOccurrenceOf ("/", false, false); }
bool InMacFolder (const juce::String& full) { return full.startsWithIgnoreCase ("__MACOSX/"); }
/** A digest file holds one line; anything far larger is no digest file. */
constexpr juce::int64 kMaxDigestFileBytes = 64 * 1024;
} // namespace

bool ReadToolZip (const void* bytes, size_t size, TOOL_ZIP_INTAKE& out)
{
    out = {};
    // Names, sizes and offsets all come from the bounded reader, which also
    // extracts: nothing of an outside zip reaches the framework's zip reader.
    std::vector<Entry> directory;
    // The size test runs first, so a zip larger than an int can express never reaches the
    // directory reader. Both cases get the same text as a zip without a .syx.
    if (size > (size_t) std::numeric_limits<int>::max() || ! BoundedZip::ReadCentralDirectory (bytes, size, directory))
    {
        out.error = "The zip file does not contain a .syx file.";
        return false;
    }

    // Both pointers refer to elements of `directory`, which must therefore not be changed or
    // resized until the function returns.
    const Entry* syx = nullptr;
    const Entry* firstDigest = nullptr;
    int syxCount = 0, digestCount = 0;
    for (const auto& e : directory)
    {
        const auto full = FullName (e), name = FileName (e);
        // Without these exclusions a companion entry such as "__MACOSX/._a.syx" would count as a
        // second .syx, and a zip holding just "a.syx" beside it would be refused.
        if (name.isEmpty() || InMacFolder (full) || name.startsWith ("._"))
            continue;
        if (name.endsWithIgnoreCase (".syx") && syxCount++ == 0)
            syx = &e;
        if (name.endsWithIgnoreCase (".sha256") && digestCount++ == 0)
            firstDigest = &e;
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
    // A declared size past any release is refused before anything is inflated.
    const auto extracted = BoundedZip::Extract (bytes, size, *syx, twFirmwareArchive::kMaxEntryBytes, out.data);
    if (extracted == BoundedZip::Extraction::crcMismatch)
    {
        out.error = "The .syx file in the zip file is corrupt (its CRC-32 does not match):\n" + out.syxName;
        return false;
    }
    // Covers every remaining failure, and also an entry that was extracted correctly but holds no
    // bytes.
    if (extracted != BoundedZip::Extraction::ok || out.data.isEmpty())
    {
        out.error = "The .syx file could not be extracted from the zip file:\n" + out.syxName;
        out.data.reset();
        return false;
    }

    // A digest is optional: with none in the zip, the CRC-32 comparison made during extraction is
    // the last check.
    if (digestCount == 0)
        return true;
    const Entry* digest = nullptr;
    const auto stem = out.syxName.upToLastOccurrenceOf (".", false, false);
    for (const auto& e : directory)
    {
        const auto name = FileName (e);
        if (! InMacFolder (FullName (e))
            && (name.equalsIgnoreCase (out.syxName + ".sha256") || name.equalsIgnoreCase (stem + ".sha256")))
        {
            // The first entry in directory order wins, so with both "a.sha256" and "a.syx.sha256"
            // present only the earlier one is consulted.
            digest = &e;
            break;
        }
    }
    // With exactly one digest file its name does not matter. With two or more, only one named
    // after the .syx is used, as it would otherwise be unclear which applies.
    if (digest == nullptr && digestCount == 1)
        digest = firstDigest;
    if (digest == nullptr)
        return true; // several digests, none named after the file: nothing to check against

    juce::MemoryBlock digestBytes;
    BoundedZip::Extract (bytes, size, *digest, kMaxDigestFileBytes, digestBytes);
    const auto expected = twFirmwareArchive::FindDigest (twFirmwareArchive::DigestFileText (digestBytes.getData(), digestBytes.getSize()));
    const auto digestName = FileName (*digest);
    // Once a digest file has been chosen it must yield a checksum; one without is a refusal and
    // not treated as if the zip had no digest.
    if (expected.isEmpty())
    {
        out.error = "The SHA-256 file in the zip does not contain a valid checksum:\n" + digestName;
        out.data.reset();
        return false;
    }
    // The hash covers the extracted .syx bytes, not the zip, and upper or lower case hex digits in
    // the digest file compare equal.
    if (! juce::SHA256 (out.data.getData(), out.data.getSize()).toHexString().equalsIgnoreCase (expected))
    {
        out.error = "SHA-256 checksum error.\n\n" + out.syxName + " does not match " + digestName
                    + ".\nThe file may be corrupt. Please download it again.";
        out.data.reset();
        return false;
    }
    return true;
}
