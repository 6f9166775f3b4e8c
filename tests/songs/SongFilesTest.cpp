// Songs and set-list files: what an export writes reads back unchanged, what a
// reader refuses, and how leniently it reads what it accepts.
#include "songs/SongFiles.h"

#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Three different numbers, so that a mix-up of model, major and minor shows in the attributes of a
// written document.
DEVICE_INFO Unit()
{
    DEVICE_INFO device;
    device.modelId = 17;
    device.firmwareMajor = 3;
    device.firmwareMinor = 12;
    return device;
}

// Songs whose fields differ from one to the next, so that a swapped or shifted record does not
// compare equal.
std::vector<SONG_DATA> AllSongs()
{
    std::vector<SONG_DATA> songs;
    for (int s = 0; s < kSongCount; ++s)
    {
        SONG_DATA song;
        song.id = s;
        // Names with what XML must escape, and empty ones.
        song.name = s % 7 == 0 ? juce::String() : "S<" + juce::String (s) + "&\"'>";
        // Presets run from 0 to 1024 and scenes from 0 to 8, wrapping round: song 2, section 1
        // gets preset 13 and scene 3. The fourth section of each song has an empty name.
        for (int k = 0; k < kSongSections; ++k)
            song.sections[(size_t) k] = { k == 3 ? juce::String() : "Sec " + juce::String (k), (s * 6 + k) % 1025,
                                          (s + k) % 9 };
        songs.push_back (song);
    }
    return songs;
}

std::vector<SETLIST_DATA> AllSetLists()
{
    std::vector<SETLIST_DATA> lists;
    for (int t = 0; t < kSetListCount; ++t)
    {
        SETLIST_DATA list;
        list.id = t;
        list.name = "Gig " + juce::String (t);
        // Slot values lie between 0 and 128: list 2, slot 1 gets 74 + 5 = 79, and list 3, slot 4
        // gets 131, which wraps to 2.
        for (int j = 0; j < kSetListSlots; ++j)
            list.songs[(size_t) j] = (t * 37 + j * 5) % 129;
        lists.push_back (list);
    }
    return lists;
}

// The size leaves out the terminating zero, so a reader gets exactly the bytes a file would hold.
juce::MemoryBlock Bytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::String Repeat (const juce::String& element, int times)
{
    juce::String all;
    for (int i = 0; i < times; ++i)
        all << element;
    return all;
}
} // namespace

TEST (SongFiles, WrittenFilesReadBackUnchanged)
{
    tk7test::TempFolder temp;
    const auto songs = AllSongs();
    const auto lists = AllSetLists();
    // The second pass writes a single list over the longer files of the first. Anything left
    // behind from the old content would spoil the read, so this also checks that a write replaces
    // the whole file.
    for (const auto& setLists : { lists, std::vector<SETLIST_DATA> { lists[2] } })
    {
        const auto songsFile = temp.dir.getChildFile ("a.orn-songs");
        const auto listsFile = temp.dir.getChildFile ("a.orn-setlist");
        ASSERT_TRUE (SongFiles::WriteSongsFile (songsFile, songs, Unit()).isEmpty());
        ASSERT_TRUE (SongFiles::WriteSetListsFile (listsFile, setLists, Unit()).isEmpty());

        std::vector<SONG_DATA> songsRead;
        std::vector<SETLIST_DATA> listsRead;
        EXPECT_TRUE (SongFiles::ReadSongsFile (songsFile, songsRead).isEmpty());
        EXPECT_TRUE (SongFiles::ReadSetListsFile (listsFile, listsRead).isEmpty());
        EXPECT_EQ (songsRead, songs);
        EXPECT_EQ (listsRead, setLists);
    }
}

TEST (SongFiles, DocumentsCarryTheUnitAndUseCrLf)
{
    const auto text = SongFiles::BuildSetListsDocument (AllSetLists(), Unit());
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    EXPECT_TRUE (text.contains ("<Setlists version=\"1\" deviceId=\"17\" deviceMajor=\"3\" deviceMinor=\"12\">"));
    // With each CR LF pair taken out, a line feed that is left would be one written without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    // With no songs at all the root element and its attributes are still written.
    EXPECT_TRUE (SongFiles::BuildSongsDocument ({}, Unit()).contains ("<All-Songs version=\"1\" deviceId=\"17\""));
}

TEST (SongFiles, RefusedFilesAreBadFiles)
{
    tk7test::TempFolder temp;
    // Puts the text into the temporary folder and hands back the file, so that the table below can
    // create its files in place.
    const auto write = [&] (const char* name, const juce::String& text) {
        auto f = temp.dir.getChildFile (name);
        f.replaceWithText (text);
        return f;
    };
    const auto list = "<Setlist id=\"0\" name=\"x\"><SongId id=\"1\"/></Setlist>";
    // The comment alone is 1 MB, and 79 bytes of markup take the file over the limit. It is
    // otherwise well-formed and holds a proper set list, so its size is the only reason to refuse
    // it.
    const juce::String big = "<Setlists>" + juce::String (list) + "<!--" + juce::String::repeatedString ("x", 1024 * 1024)
                             + "--></Setlists>";
    const struct
    {
        const char* what;
        juce::File file;
    } cases[] = {
        { "missing path", temp.dir.getChildFile ("none.orn-setlist") },
        { "no path", juce::File() },
        { "a folder", temp.dir },
        { "over 1 MB", write ("big", big) },
        { "document type declaration",
          write ("dtd", "<?xml version=\"1.0\"?><!DOCTYPE Setlists [<!ENTITY e \"x\">]><Setlists>" + juce::String (list)
                            + "</Setlists>") },
        { "malformed", write ("bad", "<Setlists>" + juce::String (list)) },
        { "not XML", write ("text", "Setlist 1: song 4") },
        { "empty", write ("empty", "") },
    };
    // Both readers get each file and must give the same answer, so the checks ahead of the search
    // for records hold for songs and set lists alike.
    for (const auto& c : cases)
    {
        // Each vector starts with one record, so finding it empty afterwards shows that a refusal
        // clears what the caller passed in.
        std::vector<SONG_DATA> songs { SONG_DATA {} };
        std::vector<SETLIST_DATA> lists { SETLIST_DATA {} };
        EXPECT_EQ (SongFiles::ReadSongsFile (c.file, songs), "Bad file.") << c.what;
        EXPECT_EQ (SongFiles::ReadSetListsFile (c.file, lists), "Bad file.") << c.what;
        EXPECT_TRUE (songs.empty()) << c.what;
        EXPECT_TRUE (lists.empty()) << c.what;
    }

    // Just under the limit is still read.
    const auto fits = write ("fits", "<Setlists>" + juce::String (list) + "<!--"
                                         + juce::String::repeatedString ("x", 1024 * 1024 - 200) + "--></Setlists>");
    // The file read here has 1048376 bytes of filler and 79 of markup, 1048455 in all, which is
    // 121 below 1 MB.
    std::vector<SETLIST_DATA> lists;
    EXPECT_TRUE (SongFiles::ReadSetListsFile (fits, lists).isEmpty());
    EXPECT_EQ (lists.size(), 1u);
}

TEST (SongFiles, FileWithoutRecords)
{
    // Nothing to import: no set list is refused (there would be nothing to
    // ask about), no song is an empty list.
    const struct
    {
        // Each text goes to both readers. They look for their own records under the root without
        // minding its name: a Song under Setlists is read as a song, and a Setlist under All-Songs
        // is accepted. An element without attributes still counts as a record.
        const char* text;
        const char* setListsError;
        size_t songs;
    } cases[] = {
        { "<Setlists/>", "Bad file.", 0 },
        { "<All-Songs><Setlist/></All-Songs>", "", 0 },
        { "<Setlists><Song/></Setlists>", "Bad file.", 1 },
    };
    for (const auto& c : cases)
    {
        std::vector<SONG_DATA> songs;
        std::vector<SETLIST_DATA> lists;
        EXPECT_EQ (SongFiles::ReadSetListsDocument (Bytes (c.text), lists), c.setListsError) << c.text;
        EXPECT_TRUE (SongFiles::ReadSongsDocument (Bytes (c.text), songs).isEmpty()) << c.text;
        EXPECT_EQ (songs.size(), c.songs) << c.text;
    }
}

TEST (SongFiles, IntegersReadAsLeadingDigits)
{
    // Reading stops at the first character that does not belong to the number, so "0x10" gives 0
    // and "4.9" gives 4; without a leading digit the result is 0. The -1 in the last row of that
    // group is a mark for the test and not a value expected from the reader.
    const struct
    {
        const char* value;
        int read;
    } cases[] = {
        { "12", 12 }, { "12abc", 12 }, { "-3", -3 }, { "+7", 7 }, { "abc", 0 }, { "", 0 }, { "-", 0 },
        { "0x10", 0 }, { "4.9", 4 }, { "99999999999999999999", -1 }, // -1: too long to hold
        // White space before the number is skipped (and its trimmed copy is read while it lives).
        { " 12", 12 }, { "&#13;2", 2 }, { "&#9; +7", 7 },
    };
    for (const auto& c : cases)
    {
        // The same value goes into each integer attribute, so that all of them are held to one way
        // of reading. It is pasted in as it stands, which lets the XML parser turn a reference
        // such as &#13; into the character.
        const auto text = juce::String ("<x><Song id=\"") + c.value + "\"><Section preset=\"" + c.value
                          + "\" scene=\"" + c.value + "\"/></Song><Setlist id=\"" + c.value + "\"><SongId id=\""
                          + c.value + "\"/></Setlist></x>";
        std::vector<SONG_DATA> songs;
        std::vector<SETLIST_DATA> lists;
        ASSERT_TRUE (SongFiles::ReadSongsDocument (Bytes (text), songs).isEmpty()) << c.value;
        ASSERT_TRUE (SongFiles::ReadSetListsDocument (Bytes (text), lists).isEmpty()) << c.value;
        ASSERT_EQ (songs.size(), 1u);
        ASSERT_EQ (lists.size(), 1u);
        // The second half of the condition lets "-3" through to the exact comparison although its
        // result is negative. Only the row with twenty digits goes to the other branch.
        if (c.read >= 0 || *c.value == '-')
        {
            EXPECT_EQ (songs[0].id, c.read) << c.value;
            EXPECT_EQ (songs[0].sections[0].preset, c.read) << c.value;
            EXPECT_EQ (songs[0].sections[0].scene, c.read) << c.value;
            EXPECT_EQ (lists[0].id, c.read) << c.value;
            EXPECT_EQ (lists[0].songs[0], c.read) << c.value;
        }
        else
        {
            // Too many digits: some large positive value, never a wrapped one.
            EXPECT_GT (songs[0].id, 1000000) << c.value;
            EXPECT_GT (lists[0].songs[0], 1000000) << c.value;
        }
    }
}

TEST (SongFiles, FilesThatOnceBrokeTheReadersReadAsTheyShould)
{
    // Each file is what the fuzz target was given: its first byte chose the
    // reader (odd: set lists), the rest is the file.
    const std::map<juce::String, int> firstSlot {
        { "setlists-uaf-0.xml", 2 },  // a slot id of a carriage return, then 2: once read from freed memory
    };
    const auto files = tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/song_files").findChildFiles (juce::File::findFiles, false);
    // Without this an empty or renamed folder would let the loop run zero times and the test pass.
    ASSERT_FALSE (files.isEmpty());
    for (const auto& file : files)
    {
        juce::MemoryBlock input;
        // More than one byte is needed: the first is the choice of reader, and at least one must
        // be left for the document.
        ASSERT_TRUE (file.loadFileAsData (input) && input.getSize() > 1) << file.getFileName();
        const juce::MemoryBlock document (input.begin() + 1, input.getSize() - 1);
        // The lowest bit decides: a first byte of '0' (48) goes to the songs reader, '1' (49) to
        // the one for set lists.
        if (((uint8_t) input[0] & 1) == 0)
        {
            // For songs the result is not looked at; it is enough that the call comes back.
            std::vector<SONG_DATA> songs;
            (void) SongFiles::ReadSongsDocument (document, songs);
            continue;
        }
        std::vector<SETLIST_DATA> lists;
        const auto error = SongFiles::ReadSetListsDocument (document, lists);
        // A file not named in the table only has to be read without trouble; one that is named
        // must also give its first slot.
        if (const auto expected = firstSlot.find (file.getFileName()); expected != firstSlot.end())
        {
            ASSERT_EQ (error, juce::String()) << file.getFileName();
            ASSERT_EQ (lists.size(), 1u) << file.getFileName();
            EXPECT_EQ (lists[0].songs[0], expected->second) << file.getFileName();
        }
    }
}

TEST (SongFiles, ReadersAreLenient)
{
    const auto eightSections = Repeat ("<Section name=\"A\" preset=\"5\" scene=\"2\"/>", 8);
    // The first song has more sections than a song holds and no id; the second has too few
    // sections. An unknown element stands ahead of the sections and ahead of the slots of the
    // second list, to show that it does not use up a place.
    const auto text = "<Anything>"
                      "<Other><Song id=\"9\" name=\"hidden\"/></Other>"
                      "<Song scene=\"4\" name=\"First\"><Other/>" + eightSections + "</Song>"
                      "<Song id=\"200\"><Section preset=\"3\"/><Section name=\"Two\"/><Section/><Section/></Song>"
                      "<Setlist name=\"L\">" + Repeat ("<SongId id=\"8\"/>", 40) + "</Setlist>"
                      "<Setlist id=\"7\"><x/>" + Repeat ("<SongId id=\"2\"/>", 10) + "<SongId/></Setlist>"
                      "</Anything>";
    std::vector<SONG_DATA> songs;
    std::vector<SETLIST_DATA> lists;
    ASSERT_TRUE (SongFiles::ReadSongsDocument (Bytes (text), songs).isEmpty());
    ASSERT_TRUE (SongFiles::ReadSetListsDocument (Bytes (text), lists).isEmpty());

    ASSERT_EQ (songs.size(), 2u); // only the root's own children
    EXPECT_EQ (songs[0].id, 0);
    EXPECT_EQ (songs[0].name, "First");
    for (const auto& section : songs[0].sections)
        EXPECT_EQ (section, (SONG_SECTION { "A", 5, 2 }));
    EXPECT_EQ (songs[1].id, 200); // the reader keeps it; the import job skips it
    EXPECT_EQ (songs[1].name, "");
    // Four sections are in the file. An attribute left out gives an empty name or 0, and the two
    // places after them keep their defaults.
    const SONG_SECTION expected[] = { { "", 3, 0 }, { "Two", 0, 0 }, {}, {}, {}, {} };
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (songs[1].sections[k], expected[k]) << k;

    ASSERT_EQ (lists.size(), 2u);
    EXPECT_EQ (lists[0].id, 0);
    EXPECT_EQ (lists[0].name, "L");
    // Forty slots are given, and those beyond the end of the array are dropped.
    for (auto slot : lists[0].songs)
        EXPECT_EQ (slot, 8);
    EXPECT_EQ (lists[1].id, 7);
    // Ten slots hold 2. The eleventh has no id and reads as 0, the same as the places that were
    // not given.
    for (size_t j = 0; j < 32; ++j)
        EXPECT_EQ (lists[1].songs[j], j < 10 ? 2 : 0) << j;
}

TEST (SongFiles, ImportedNamesBecomePrintableAscii)
{
    // One character gives one space, however many bytes it takes: the two bytes of the accented
    // letter and the three of the euro sign each become a single space. Tab, line feed and 127 are
    // replaced too. The euro literal is split so that the digits of 100 are not read as part of
    // the hex escape.
    const struct
    {
        const char* attribute; // as written in the file
        juce::String read;
    } cases[] = {
        { "Plain ~!", "Plain ~!" },
        { "Caf\xc3\xa9", "Caf " },
        { "a&#9;b&#10;c&#127;d", "a b c d" },
        { "\xe2\x82\xac" "100", " 100" },
        { "&lt;&amp;&gt;", "<&>" },
    };
    for (const auto& c : cases)
    {
        // Built with fromUTF8, since the plain String constructor expects ASCII and these
        // attributes hold other bytes.
        const auto text = juce::String::fromUTF8 ("<r><Song name=\"") + juce::String::fromUTF8 (c.attribute)
                          + "\"><Section name=\"" + juce::String::fromUTF8 (c.attribute) + "\"/></Song><Setlist name=\""
                          + juce::String::fromUTF8 (c.attribute) + "\"/></r>";
        std::vector<SONG_DATA> songs;
        std::vector<SETLIST_DATA> lists;
        ASSERT_TRUE (SongFiles::ReadSongsDocument (Bytes (text), songs).isEmpty()) << c.attribute;
        ASSERT_TRUE (SongFiles::ReadSetListsDocument (Bytes (text), lists).isEmpty()) << c.attribute;
        // With at() an empty result throws and fails the test, where [0] would read past the end.
        EXPECT_EQ (songs.at (0).name, c.read) << c.attribute;
        EXPECT_EQ (songs.at (0).sections[0].name, c.read) << c.attribute;
        EXPECT_EQ (lists.at (0).name, c.read) << c.attribute;
    }
}

TEST (SongFiles, ExportProposesChoosesAndReports)
{
    tk7test::TempFolder temp;
    const auto folder = temp.dir.getFullPathName();
    const auto songs = AllSongs();
    const auto lists = AllSetLists();

    // The question marks stand for a date of eight and a time of six characters, so the test does
    // not depend on the clock. The false makes upper and lower case count.
    EXPECT_TRUE (SongFiles::ProposeSongsFile (folder).getFileName().matchesWildcard ("all-songs_????????_??????.orn-songs", false));
    EXPECT_TRUE (SongFiles::ProposeSetListsFile (folder, 4).getFileName().matchesWildcard ("setlist-all_????????_??????.orn-setlist", false));
    EXPECT_TRUE (SongFiles::ProposeSetListsFile (folder, 1).getFileName().matchesWildcard ("setlist_????????_??????.orn-setlist", false));

    const auto existing = temp.dir.getChildFile ("gig.orn-setlist");
    existing.replaceWithText ("keep");
    // For "gig" the extension is added after the choice, and the full name meets the file created
    // above, so the export has to ask before it replaces it. The other names meet no file and
    // bring no question.
    const struct
    {
        const char* what;
        const char* chosen;   // empty: cancelled
        int answer;           // to the replace question, -1 none expected
        const char* written;  // the file that holds the export afterwards, empty none
    } cases[] = {
        { "cancelled", "", -1, "" },
        { "extension added", "new", -1, "new.orn-setlist" },
        { "extension kept", "kept.orn-setlist", -1, "kept.orn-setlist" },
        { "added onto an existing file, replace", "gig", 1, "gig.orn-setlist" },
        { "added onto an existing file, cancel", "gig", 0, "" },
    };
    for (const auto& c : cases)
    {
        // Written anew on each pass, as the replace case leaves an export in this file.
        existing.replaceWithText ("keep");
        tk7test::RecordingDialogs dialogs;
        // With no answer queued the chooser behaves as cancelled.
        if (*c.chosen != 0)
            dialogs.saveAnswers.push_back (temp.dir.getChildFile (c.chosen));
        if (c.answer >= 0)
            dialogs.answers.push_back (c.answer == 1);
        // Starts as a folder that does not exist, so finding the temporary folder in it afterwards
        // shows that the export stored the place of the written file.
        juce::String mru = temp.dir.getChildFile ("gone").getFullPathName();
        SongFiles::ExportSetLists (dialogs, mru, lists, Unit());

        ASSERT_EQ (dialogs.saveChoosers.size(), 1u) << c.what;
        EXPECT_EQ (dialogs.saveChoosers[0].title, "Export Setlists") << c.what;
        EXPECT_EQ (dialogs.saveChoosers[0].patterns, "*.orn-setlist") << c.what;
        EXPECT_EQ (dialogs.questions.size(), c.answer >= 0 ? 1u : 0u) << c.what;
        EXPECT_TRUE (dialogs.alerts.empty()) << c.what;
        if (*c.written != 0)
        {
            std::vector<SETLIST_DATA> read;
            EXPECT_TRUE (SongFiles::ReadSetListsFile (temp.dir.getChildFile (c.written), read).isEmpty()) << c.what;
            EXPECT_EQ (read, lists) << c.what;
            EXPECT_EQ (mru, folder) << c.what;
        }
        else
            EXPECT_EQ (existing.loadFileAsString(), "keep") << c.what;
    }

    // A folder in the way of the file cannot be written.
    temp.dir.getChildFile ("taken.orn-songs").createDirectory();
    tk7test::RecordingDialogs dialogs;
    // The name already has its extension, so it is used as chosen. A directory of that name
    // exists, the write fails, and a single alert tells the user.
    dialogs.saveAnswers.push_back (temp.dir.getChildFile ("taken.orn-songs"));
    juce::String mru = folder;
    SongFiles::ExportSongs (dialogs, mru, songs, Unit());
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (dialogs.saveChoosers[0].title, "Export Songs");
    EXPECT_EQ (dialogs.saveChoosers[0].patterns, "*.orn-songs");
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to create file.");
}
