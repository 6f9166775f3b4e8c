// A songs or set-list file as the import commands read it: the first byte
// chooses the reader, the rest is the file.
#include "../FuzzSupport.h"

#include "songs/SongFiles.h"

// The lowest bit of the first byte picks the reader: even for songs, odd for set lists. The rest
// is written to a scratch file because both readers take a file, and a one-byte input therefore
// gives an empty file.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const auto file = ScratchFolder().getChildFile ("import.orn-songs");
    file.replaceWithData (data + 1, size - 1);
    if ((data[0] & 1) == 0)
    {
        std::vector<SONG_DATA> songs;
        (void) SongFiles::ReadSongsFile (file, songs);
    }
    else
    {
        std::vector<SETLIST_DATA> setLists;
        (void) SongFiles::ReadSetListsFile (file, setLists);
    }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    DEVICE_INFO device;
    device.modelId = 17;
    SONG_DATA song;
    song.id = 5;
    song.name = "Opener";
    song.sections[0] = { "Intro", 12, 3 };
    SETLIST_DATA list;
    list.name = "Friday";
    list.songs[0] = 6;
    std::vector<juce::MemoryBlock> seeds;
    // Puts the selector byte in front of the UTF-8 text, without a terminating zero, to match how
    // Run splits its input.
    auto seed = [&] (uint8_t selector, const juce::String& text) {
        juce::MemoryBlock b (&selector, 1);
        b.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        seeds.push_back (std::move (b));
    };
    seed (0, SongFiles::BuildSongsDocument ({ song }, device));
    // The same list twice gives a document with a repeated name.
    seed (1, SongFiles::BuildSetListsDocument ({ list, list }, device));
    return seeds;
}
