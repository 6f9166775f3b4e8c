#pragma once
// Reading single files out of a downloaded firmware archive held in memory,
// and the checks a file must pass before it is sent, saved or opened: the
// archive's CRC-32 of it, a ".sha256" file named after it when the archive
// has one, and, for SysEx, the checksum of every message.
#include "skin/BoundedZip.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace twFirmwareArchive
{
/** The largest entry a release's archive may hold (a firmware download's own
    limit); a larger declared size is refused before anything is read. */
constexpr juce::int64 kMaxEntryBytes = 64LL * 1024 * 1024;

/** The text of a digest file's bytes; empty when they are not valid UTF-8 (the
    framework's strings assume valid text and read past malformed bytes). */
juce::String DigestFileText (const void* data, size_t size);

// The one bounded reader of outside zips.
using Entry = BoundedZip::Entry;
using BoundedZip::Crc32;
using BoundedZip::ReadCentralDirectory;

/** The first token of the text, cut at blanks, tabs, line ends and "=*()",
    that is 64 hexadecimal digits; empty when there is none. */
juce::String FindDigest (const juce::String& text);

/** True when the bytes are SysEx messages only, each from F0 to F7 with a
    matching checksum. */
bool IsValidSysEx (const void* data, size_t size);

/** The whole entry of exactly that name; false when the name is not in the
    archive or the entry cannot be read whole or fails its CRC-32. */
bool ExtractEntry (const juce::MemoryBlock& archive, const juce::String& entryName, juce::MemoryBlock& out);

/** Reads the entry and runs its checks. Empty on success (`out` holds the
    bytes); otherwise the failed check, and `out` is empty. */
juce::String ExtractChecked (const juce::MemoryBlock& archive, const juce::String& entryName, juce::MemoryBlock& out);

// The failed checks, as the sheet names them.
constexpr const char* kNotReadable = "It is missing from the archive or could not be read.";
constexpr const char* kEmpty = "It is empty.";
constexpr const char* kCrcMismatch = "Its CRC-32 does not match the archive's record of it.";
constexpr const char* kNoDigest = "Its .sha256 file does not contain a valid checksum.";
constexpr const char* kDigestMismatch = "Its SHA-256 checksum does not match its .sha256 file.";
constexpr const char* kBadSysEx = "A SysEx message in it is incomplete or has a wrong checksum.";
} // namespace twFirmwareArchive
