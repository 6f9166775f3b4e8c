/*
 * Turns songs and set lists into small XML documents and back, and lets the user export them to a
 * file of their choice. Writing builds an element tree, prints it to text and saves its UTF-8
 * bytes. Reading, from a file or from memory, goes through the strict XmlReader under a tighter
 * size limit, then a parse function copies the values out of the tree. Readers clear the caller's
 * list first and return an error text that is empty on success. Exports settle the folder first,
 * because the proposed file name is made for that folder.
 */
#include "songs/SongFiles.h"

#include "editor/GlobalScaleFile.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/XmlReader.h"

namespace SongFiles
{
// The dot is part of both extensions: Export puts "*" in front to get the chooser's pattern and
// appends the extension as it stands to a typed name.
const char* const songsExtension = ".orn-songs";
const char* const setListExtension = ".orn-setlist";
const char* const badFileText = "Bad file.";

namespace
{
// 128 songs of six sections take about 60 kB; a file far larger is not one.
constexpr size_t kMaxFileBytes = 1024 * 1024;
constexpr int kFileVersion = 1;

// The casts pick the int overload of setAttribute whatever integer type the device fields have.
std::unique_ptr<juce::XmlElement> MakeRoot (const char* tag, const DEVICE_INFO& device)
{
    auto root = std::make_unique<juce::XmlElement> (tag);
    root->setAttribute ("version", kFileVersion);
    root->setAttribute ("deviceId", (int) device.modelId);
    root->setAttribute ("deviceMajor", (int) device.firmwareMajor);
    root->setAttribute ("deviceMinor", (int) device.firmwareMinor);
    return root;
}

// The format only affects layout. Wrapping falls between attributes, never inside a value, and the
// line breaks between elements are white-space runs that the reader drops.
juce::String ToText (const juce::XmlElement& root)
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n";
    format.lineWrapLength = 60;
    return root.toString (format);
}

juce::String WriteText (const juce::File& file, const juce::String& text)
{
    // The byte count leaves out the terminating null, so none ends up in the file.
    return WriteFileData (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// A missing attribute reaches LeadingInteger as empty text, the same as an attribute with an empty
// value.
int IntAttribute (const juce::XmlElement& element, const char* name)
{
    return GlobalScale::LeadingInteger (element.getStringAttribute (name));
}

juce::String NameAttribute (const juce::XmlElement& element)
{
    return MakePrintableAscii (element.getStringAttribute ("name"));
}

// Appends to the list in document order and never clears it; the callers do that. Elements with
// other tags are skipped.
void ParseSongs (const juce::XmlElement& root, std::vector<SONG_DATA>& songs)
{
    for (auto* songElement : root.getChildWithTagNameIterator ("Song"))
    {
        SONG_DATA song;
        song.id = IntAttribute (*songElement, "id");
        song.name = NameAttribute (*songElement);
        size_t k = 0;
        for (auto* sectionElement : songElement->getChildWithTagNameIterator ("Section"))
        {
            // The check must come before k++ is used as an index. With six sections, a seventh
            // Section element finds k at 6 and ends the loop, so surplus elements are ignored;
            // with only four, the last two sections keep the values of a new SONG_DATA.
            if (k == song.sections.size())
                break;
            auto& section = song.sections[k++];
            section.name = NameAttribute (*sectionElement);
            section.preset = IntAttribute (*sectionElement, "preset");
            section.scene = IntAttribute (*sectionElement, "scene");
        }
        songs.push_back (std::move (song));
    }
}

void ParseSetLists (const juce::XmlElement& root, std::vector<SETLIST_DATA>& setLists)
{
    for (auto* listElement : root.getChildWithTagNameIterator ("Setlist"))
    {
        SETLIST_DATA list;
        list.id = IntAttribute (*listElement, "id");
        list.name = NameAttribute (*listElement);
        // Slots are filled by position, under the same bound as the sections of a song: surplus
        // SongId elements are ignored and slots without one keep their initial value.
        size_t j = 0;
        for (auto* slotElement : listElement->getChildWithTagNameIterator ("SongId"))
        {
            if (j == list.songs.size())
                break;
            list.songs[j++] = IntAttribute (*slotElement, "id");
        }
        setLists.push_back (std::move (list));
    }
}

// Only the document size is lowered, from 64 MB to 1 MB; depth, attribute, text and name limits
// stay at the reader's defaults.
XmlReader::Limits FileLimits()
{
    XmlReader::Limits limits;
    limits.maxDocumentBytes = kMaxFileBytes;
    return limits;
}

// The reader's detailed reason is replaced by the one general text. The tree belongs to the
// Result, a temporary of the caller that lives until this call returns, so parse must not keep
// pointers into it.
template <typename Record, typename Parse>
juce::String ReadRoot (const XmlReader::Result& read, std::vector<Record>& records, Parse parse)
{
    if (! read.ok())
        return badFileText;
    parse (*read.root, records);
    return {};
}

juce::String ReadFileWith (const juce::File& file, auto& records, auto parse)
{
    // Clearing before the first check means a failed read leaves an empty list, not the previous
    // contents.
    records.clear();
    if (file == juce::File() || ! file.existsAsFile())
        return badFileText;
    return ReadRoot (XmlReader::ReadFile (file, FileLimits()), records, parse);
}

// The callers fill setLists while computing the first argument. This works because the list comes
// in by reference: its size is looked at here, after the read has finished.
juce::String RefuseEmpty (juce::String error, const std::vector<SETLIST_DATA>& setLists)
{
    return error.isEmpty() && setLists.empty() ? juce::String (badFileText) : error;
}

void Export (DialogService& dialogs, juce::String& folder, const char* title, const juce::File& proposed,
             const char* extension, const juce::String& text)
{
    juce::File chosen;
    if (! dialogs.ChooseFileToSave (title, proposed, juce::String ("*") + extension, chosen))
        return;
    // The folder is remembered once a file is chosen, even if the user then declines to replace a
    // file or the write fails.
    folder = chosen.getParentDirectory().getFullPathName();
    // "mine" becomes "mine.orn-songs" and "mine.txt" becomes "mine.txt.orn-songs", while
    // "MINE.ORN-SONGS" is kept as typed.
    if (! chosen.getFileName().endsWithIgnoreCase (extension))
    {
        // The chooser asked about the name as typed; with the extension it
        // is another file, which may exist.
        chosen = chosen.getSiblingFile (chosen.getFileName() + extension);
        if (chosen.exists()
            && ! dialogs.AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                      "\"" + chosen.getFileName() + "\" already exists.\nDo you want to replace it?"))
            return;
    }
    if (WriteText (chosen, text).isNotEmpty())
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, "Unable to create file.");
}

juce::File Propose (const juce::String& folder, const char* baseName, const char* extension)
{
    juce::String path;
    MakeUniqueFileName (folder, baseName, extension, true, path);
    return juce::File (path);
}
} // namespace

// Replaces each character outside 0x20 to 0x7E by one space, so the number of characters stays the
// same: "Déjà" becomes "D j ". Each result character takes one byte, which makes the input's UTF-8
// size a sufficient preallocation.
juce::String MakePrintableAscii (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        result += (*p >= 0x20 && *p <= 0x7E) ? *p : (juce::juce_wchar) ' ';
    return result;
}

juce::String BuildSongsDocument (const std::vector<SONG_DATA>& songs, const DEVICE_INFO& device)
{
    auto root = MakeRoot ("All-Songs", device);
    for (const auto& song : songs)
    {
        auto* songElement = root->createNewChildElement ("Song");
        songElement->setAttribute ("id", song.id);
        songElement->setAttribute ("name", song.name);
        // Every section is written, unused ones too, because ParseSongs assigns them by position;
        // leaving one out would shift those after it. Names go out unchanged and are reduced to
        // printable ASCII only on reading.
        for (const auto& section : song.sections)
        {
            auto* sectionElement = songElement->createNewChildElement ("Section");
            sectionElement->setAttribute ("name", section.name);
            sectionElement->setAttribute ("preset", section.preset);
            sectionElement->setAttribute ("scene", section.scene);
        }
    }
    return ToText (*root);
}

juce::String BuildSetListsDocument (const std::vector<SETLIST_DATA>& setLists, const DEVICE_INFO& device)
{
    auto root = MakeRoot ("Setlists", device);
    for (const auto& list : setLists)
    {
        auto* listElement = root->createNewChildElement ("Setlist");
        listElement->setAttribute ("id", list.id);
        listElement->setAttribute ("name", list.name);
        // All slots are written in order, as their position is not stored and reading relies on
        // it.
        for (const auto slot : list.songs)
            listElement->createNewChildElement ("SongId")->setAttribute ("id", slot);
    }
    return ToText (*root);
}

juce::String WriteSongsFile (const juce::File& file, const std::vector<SONG_DATA>& songs, const DEVICE_INFO& device)
{
    return WriteText (file, BuildSongsDocument (songs, device));
}

juce::String WriteSetListsFile (const juce::File& file, const std::vector<SETLIST_DATA>& setLists,
                                const DEVICE_INFO& device)
{
    return WriteText (file, BuildSetListsDocument (setLists, device));
}

// A well-formed document without songs is a success with an empty list, unlike for set lists,
// where RefuseEmpty turns that case into an error.
juce::String ReadSongsFile (const juce::File& file, std::vector<SONG_DATA>& songs)
{
    return ReadFileWith (file, songs, ParseSongs);
}

juce::String ReadSetListsFile (const juce::File& file, std::vector<SETLIST_DATA>& setLists)
{
    return RefuseEmpty (ReadFileWith (file, setLists, ParseSetLists), setLists);
}

juce::String ReadSongsDocument (const juce::MemoryBlock& data, std::vector<SONG_DATA>& songs)
{
    songs.clear();
    return ReadRoot (XmlReader::Read (data, FileLimits()), songs, ParseSongs);
}

juce::String ReadSetListsDocument (const juce::MemoryBlock& data, std::vector<SETLIST_DATA>& setLists)
{
    setLists.clear();
    return RefuseEmpty (ReadRoot (XmlReader::Read (data, FileLimits()), setLists, ParseSetLists), setLists);
}

juce::File ProposeSongsFile (const juce::String& folder)
{
    return Propose (folder, "all-songs", songsExtension);
}

juce::File ProposeSetListsFile (const juce::String& folder, size_t setListCount)
{
    // Counts of 0 and 1 give "setlist"; from 2 on it is "setlist-all".
    return Propose (folder, setListCount > 1 ? "setlist-all" : "setlist", setListExtension);
}

void ExportSongs (DialogService& dialogs, juce::String& folder, const std::vector<SONG_DATA>& songs,
                  const DEVICE_INFO& device)
{
    // Must run before the proposal is made, since it may change the folder. Export later
    // overwrites the same string with the folder the user chose, which is how the caller gets it
    // back.
    GetExistingFolderOrDocuments (folder);
    Export (dialogs, folder, "Export Songs", ProposeSongsFile (folder), songsExtension,
            BuildSongsDocument (songs, device));
}

void ExportSetLists (DialogService& dialogs, juce::String& folder, const std::vector<SETLIST_DATA>& setLists,
                     const DEVICE_INFO& device)
{
    GetExistingFolderOrDocuments (folder);
    Export (dialogs, folder, "Export Setlists", ProposeSetListsFile (folder, setLists.size()), setListExtension,
            BuildSetListsDocument (setLists, device));
}
} // namespace SongFiles
