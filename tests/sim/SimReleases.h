#pragma once
// The releases the loopback service offers through its update feeds: an
// editor release newer than this build, and the unit's two-file firmware
// release (its firmware with a digest, then a data update, with notes) that
// Tidewell installs row by row. The simulated run serves them
// (tk7_sim_unit --write-update-feeds) and the tests of the update offers and
// of Tidewell's ordered install serve the same files.
#include "sim/SimWire.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tk7sim
{
/** The firmware the release installs: 13.01 (the unit reports 12.00 until then). */
inline constexpr int kReleaseMajor = 13, kReleaseMinor = 1;

/** The release's first file, the unit's firmware 13.01. */
Bytes ReleaseFirmwareFile();
/** Its second file, a data update 2.0. */
Bytes ReleaseDataFile();

/** A zip with the entries as given, in order. */
juce::MemoryBlock ReleaseZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries);
inline juce::MemoryBlock Block (const Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }
/** The release as the feed serves it: TK7/main.syx with its TK7/main.syx.sha256,
    TK7/data.syx and the firmware's notes TK7/notes.pdf. */
juce::MemoryBlock TwoFileReleaseZip();

/** Where the service serves the release and its notes, under its root. */
inline constexpr const char* kReleaseZipPath = "fw/tk7-13.01.zip";
inline constexpr const char* kReleaseNotesPath = "notes/tk7.txt";

/** The firmware feed offering the zip at `origin` + "/" + kReleaseZipPath,
    its files in install order, with the notes at kReleaseNotesPath. */
juce::String FirmwareFeed (const juce::String& origin);

/** The editor's feed settings for feeds served from `origin` ("https://host:port"). */
struct FeedSettings
{
    juce::String feedBase, firmwareFeedUrl;
};
FeedSettings FeedSettingsFor (const juce::String& origin);

/** Writes under `root` both feeds, the editor's installer and notes, and the
    firmware release with its notes, for a service at `origin`; false when a
    file could not be written. */
bool WriteUpdateFeeds (const juce::File& root, const juce::String& origin);
} // namespace tk7sim
