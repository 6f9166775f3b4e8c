/*
 * Makes the files of a simulated update service and writes them below a folder laid out like the
 * service's addresses. WriteUpdateFeeds gathers two feeds, the editor installer, the firmware zip
 * and the notes. Each feed links to the other files by `origin` plus a path, and the same
 * constants and helpers name the files on disk, so a link and its file stay together. `origin`
 * must not end in a slash, as the paths are joined to it with one.
 */
#include "sim/SimReleases.h"

#include "sim/SimUpdates.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "updates/UpdateFeeds.h"

#include <juce_cryptography/juce_cryptography.h>

namespace tk7sim
{
namespace
{
// The model both update images are built for; the modelID written out in FirmwareFeed has to agree
// with it.
constexpr uint8_t kReleaseModel = 17;
/** The editor release offered: the next minor version of this build. */
constexpr int kEditorMajor = kVersionMajor, kEditorMinor = kVersionMinor + 1, kEditorRevision = 0;

// The text's UTF-8 bytes without a terminating zero, so a served file holds the text and nothing
// more.
juce::MemoryBlock Text (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

/** As the editor writes its versions: 1.08.00. */
juce::String EditorVersion() { return juce::String::formatted ("%d.%.2d.%.2d", kEditorMajor, kEditorMinor, kEditorRevision); }

// Used for the link in the feed and for the file written. Version 1, 9, 0 would give a name ending
// in 1.09.00.deb.
juce::String InstallerPath() { return "dl/tk7-raze_" + EditorVersion() + ".deb"; }

constexpr const char* kEditorNotesPath = "notes/tk7-raze.txt";
constexpr const char* kFeedBasePath = "/rss/access/";

juce::String EditorFeed (const juce::String& origin)
{
    juce::XmlElement feed ("feed");
    auto* version = feed.createNewChildElement ("VERSION");
    version->setAttribute ("major", kEditorMajor);
    version->setAttribute ("minor", kEditorMinor);
    version->setAttribute ("revision", kEditorRevision);
    version->setAttribute ("compatibility", 1);
    version->createNewChildElement ("URL")->setAttribute ("linuxDeb", origin + "/" + InstallerPath());
    feed.createNewChildElement ("RELEASENOTES")->setAttribute ("url", origin + "/" + kEditorNotesPath);
    return feed.toString();
}

/** The path below the origin of the editor's feed, as the editor builds its address. */
juce::String EditorFeedPath (const juce::String& origin)
{
    // Asks the editor's own feed class for the address and cuts the origin off, so the file lies
    // where the editor will request it. The query parameters are left out, as they are no part of
    // a file path.
    juce::URL url;
    TK7AutoUpdateFeed (FeedSettingsFor (origin).feedBase).GetUpdateURL (url);
    return url.toString (false).fromFirstOccurrenceOf (origin + "/", false, false);
}
} // namespace

Bytes ReleaseFirmwareFile()
{
    return BuildUpdateImageFile (kReleaseModel, firmwareBase, kReleaseMajor, kReleaseMinor, MakeImage (3000, 7));
}

Bytes ReleaseDataFile() { return BuildUpdateImageFile (kReleaseModel, dataUpdateBase, 2, 0, MakeImage (2000, 9)); }

juce::MemoryBlock ReleaseZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    // The stream refers to `data` without copying it, so `entries` must live until writeToStream
    // is done, as it does here. The builder owns the stream. The fixed default time keeps the time
    // of the run out of the zip.
    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, false), 9, name, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock TwoFileReleaseZip()
{
    // Built once and used twice, so the checksum entry is taken over the very bytes that go into
    // the zip.
    const auto firmware = Block (ReleaseFirmwareFile());
    return ReleaseZip ({ { "TK7/main.syx", firmware },
                         { "TK7/main.syx.sha256", Text (juce::SHA256 (firmware).toHexString() + "  main.syx\n") },
                         { "TK7/data.syx", Block (ReleaseDataFile()) },
                         { "TK7/notes.pdf", juce::MemoryBlock ("%PDF-1.4 notes", 14) } });
}

juce::String FirmwareFeed (const juce::String& origin)
{
    // The asset filenames must equal the entry names in TwoFileReleaseZip. The version attributes
    // follow the constants, but the 13.01 and 2.0 in the names are plain text and have to be
    // changed by hand along with the versions.
    return "<firmware><PRODUCT modelID=\"17\" name=\"TK7\"><VERSION major=\"" + juce::String (kReleaseMajor) + "\" revision=\""
           + juce::String (kReleaseMinor) + "\" compatibility=\"1\">"
           "<FIRMWARE url=\"" + origin + "/" + kReleaseZipPath + "\" isZip=\"true\">"
           "<zipAsset filename=\"TK7/main.syx\" name=\"Main firmware 13.01\" description=\"The unit's firmware.\" releaseNotes=\"TK7/notes.pdf\"/>"
           "<zipAsset filename=\"TK7/data.syx\" name=\"Sound data 2.0\" description=\"The amp models.\"/>"
           "</FIRMWARE><RELEASENOTES url=\"" + origin + "/" + kReleaseNotesPath + "\"/></VERSION></PRODUCT></firmware>";
}

FeedSettings FeedSettingsFor (const juce::String& origin)
{
    return { origin + kFeedBasePath, origin + UpdateFeeds::kFirmwareFeedPath };
}

bool WriteUpdateFeeds (const juce::File& root, const juce::String& origin)
{
    // Paths are relative to `root`. The firmware feed's constant starts with a slash, which is
    // dropped because getChildFile would take it for an absolute path.
    const std::vector<std::pair<juce::String, juce::MemoryBlock>> files {
        { EditorFeedPath (origin), Text (EditorFeed (origin)) },
        { InstallerPath(), Text ("A stand-in for the " + juce::String (kProductName) + " " + EditorVersion()
                                 + " installer, served by the simulated run; it installs nothing.\n") },
        { kEditorNotesPath, Text (juce::String (kProductName) + " " + EditorVersion()
                                  + ", offered by the simulated run's loopback service.\n\nIts installer is a stand-in: OK downloads it, "
                                    "and it installs nothing.") },
        { juce::String (UpdateFeeds::kFirmwareFeedPath).substring (1), Text (FirmwareFeed (origin)) },
        { kReleaseZipPath, TwoFileReleaseZip() },
        { kReleaseNotesPath, Text ("TK7 firmware 13.01 in two files: the main firmware, then the sound data 2.0.") },
    };
    bool written = true;
    for (const auto& [path, data] : files)
        written = WriteFileData (root.getChildFile (path), data).isEmpty() && written;
    return written;
}
} // namespace tk7sim
