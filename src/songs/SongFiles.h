#pragma once
// The songs file (".orn-songs") and the set-list file (".orn-setlist"): XML
// documents the songs window exports and imports.
#include "link/DeviceIdentity.h"
#include "songs/SongRecords.h"

#include <vector>

class DialogService;

namespace SongFiles
{
extern const char* const songsExtension;   // ".orn-songs"
extern const char* const setListExtension; // ".orn-setlist"
/** The text every refused import file gives. */
extern const char* const badFileText; // "Bad file."

/** The documents as written, XML text with CRLF line ends. */
juce::String BuildSongsDocument (const std::vector<SONG_DATA>& songs, const DEVICE_INFO& device);
juce::String BuildSetListsDocument (const std::vector<SETLIST_DATA>& setLists, const DEVICE_INFO& device);

/** Write through a temporary file and a rename; the error text, empty on success. */
juce::String WriteSongsFile (const juce::File& file, const std::vector<SONG_DATA>& songs, const DEVICE_INFO& device);
juce::String WriteSetListsFile (const juce::File& file, const std::vector<SETLIST_DATA>& setLists,
                                const DEVICE_INFO& device);

/** Read a file into `songs` (emptied first). Returns badFileText for a
    missing path, a folder, a file over 1 MB or one that is not plain XML;
    a readable file without songs is an empty list. Names come back as
    printable ASCII, since they go to the unit as they are. */
juce::String ReadSongsFile (const juce::File& file, std::vector<SONG_DATA>& songs);
/** As ReadSongsFile; a file without any set list is refused as well, as
    there is nothing to ask about or write. */
juce::String ReadSetListsFile (const juce::File& file, std::vector<SETLIST_DATA>& setLists);

/** The same readers on a document already in memory (what the files hold). */
juce::String ReadSongsDocument (const juce::MemoryBlock& data, std::vector<SONG_DATA>& songs);
juce::String ReadSetListsDocument (const juce::MemoryBlock& data, std::vector<SETLIST_DATA>& setLists);

/** Characters outside 0x20-0x7E become spaces. */
juce::String MakePrintableAscii (const juce::String& text);

/** Where an export proposes to write: "all-songs", "setlist-all" (more than
    one set list) or "setlist", with the time stamp, unique in `folder`. */
juce::File ProposeSongsFile (const juce::String& folder);
juce::File ProposeSetListsFile (const juce::String& folder, size_t setListCount);

/** The export dialogs: asks for the file ("Export Songs", "Export Setlists")
    starting in `folder` (updated to the chosen file's folder), adds the
    extension and asks again before replacing a file the chooser never saw,
    writes, and reports "Unable to create file." on failure. Nothing happens
    when the user cancels. */
void ExportSongs (DialogService& dialogs, juce::String& folder, const std::vector<SONG_DATA>& songs,
                  const DEVICE_INFO& device);
void ExportSetLists (DialogService& dialogs, juce::String& folder, const std::vector<SETLIST_DATA>& setLists,
                     const DEVICE_INFO& device);
} // namespace SongFiles
