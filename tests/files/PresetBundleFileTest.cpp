// The bundle file: entry names, the map text, the archive the writer builds,
// every refusal of the reader and archives made to hurt the reader.
#include "files/PresetBundleFile.h"
#include "media/IrSysex.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using namespace tk7test;

namespace
{
// The bytes are the text's UTF-8 without a terminating zero, so an empty text gives an empty
// block, and an entry made from a map text holds that text and nothing more.
juce::MemoryBlock Bytes (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The seed fixes the content: the same size and seed give the same bytes again. SampleBundle
// relies on this to give two cab items equal IR data, and the tests rely on different seeds to
// tell the other blocks apart.
juce::MemoryBlock Filled (size_t size, int seed)
{
    juce::MemoryBlock b (size);
    juce::Random r (seed);
    for (size_t i = 0; i < size; ++i)
        b[i] = (char) r.nextInt (256);
    return b;
}

// The bundle's array owns the new item. The returned pointer lets a caller change a field
// afterwards, and it lasts as long as the item stays in the array.
BUNDLE_CAB_ITEM* AddCab (PRESET_BUNDLE& b, int bank, int number, const juce::String& name, const juce::String& file,
                         juce::MemoryBlock data)
{
    auto* item = b.cabItems.add (new BUNDLE_CAB_ITEM());
    item->cabId = 62;
    // Read after the add, so it is the index of the new item: the first cab gets channel 0, the
    // second channel 1. The round trip uses this to tell two references to the same IR apart.
    item->channel = b.cabItems.size() - 1;
    item->bank = bank;
    item->number = number;
    item->name = name;
    item->file = file;
    item->data = std::move (data);
    return item;
}

// The entry path follows from the name, so two items added under one name point at the same
// archive entry. An empty block makes a model that is known by name but has nothing to store.
BUNDLE_NAM_ITEM* AddNam (PRESET_BUNDLE& b, int slot, const juce::String& name, juce::MemoryBlock data)
{
    auto* item = b.namItems.add (new BUNDLE_NAM_ITEM());
    item->namId = 191;
    item->slot = slot;
    item->name = name;
    item->file = "nam/" + name + ".syx";
    item->data = std::move (data);
    return item;
}

// Four cab items that cover the writer's cases: an IR, a second reference to it with equal data,
// one without data or file, and a separate IR. No version or duplicate mark is set here, because
// the writer works both out.
PRESET_BUNDLE SampleBundle()
{
    PRESET_BUNDLE b;
    b.deviceId = 17;
    b.deviceMajor = 12;
    b.deviceMinor = 3;
    b.presetLocation = 41;
    b.presetName = "Crunch";
    b.presetFile = "Crunch.syx";
    b.presetData = Filled (3000, 1);
    AddCab (b, 2, 5, "Room", "cabs/Room.syx", Filled (8500, 2));
    AddCab (b, 2, 5, "Room", "cabs/Room.syx", Filled (8500, 2)); // the second channel uses the same IR
    AddCab (b, 0, 7, "Factory 7", "", {});                      // travels by name only
    AddCab (b, 4, 1, "Pad", "cabs/Pad.syx", Filled (8500, 3));
    return b;
}

// What the writer tests compare per archive entry. The method is the zip format's compression
// number, where 8 is deflate and 0 is stored.
struct ZipEntryInfo
{
    juce::String name;
    int method;
};

/** The local headers of an archive, in file order. */
std::vector<ZipEntryInfo> LocalEntries (const juce::MemoryBlock& zip)
{
    // Searches for the local header signature "PK\3\4" byte by byte instead of going through the
    // central directory. That shows the physical order of the entries and would also show data
    // stored twice under one name.
    std::vector<ZipEntryInfo> out;
    const auto* d = static_cast<const uint8_t*> (zip.getData());
    const size_t n = zip.getSize();
    // A local header has 30 fixed bytes before its name, so the bound keeps the reads of the
    // method at offset 8 and of the name length at offset 26 inside the block.
    for (size_t i = 0; i + 30 <= n; ++i)
    {
        if (d[i] != 'P' || d[i + 1] != 'K' || d[i + 2] != 3 || d[i + 3] != 4)
            continue;
        const int method = d[i + 8] | (d[i + 9] << 8);
        const size_t nameLength = (size_t) (d[i + 26] | (d[i + 27] << 8));
        out.push_back ({ juce::String::fromUTF8 ((const char*) d + i + 30, (int) nameLength), method });
        // Together with the loop's own increment this steps over 30 + nameLength bytes. For
        // ".bundle", with 7 characters, the search goes on 37 bytes after the signature, at the
        // entry's data.
        i += 29 + nameLength;
    }
    return out;
}

/** An archive of the given entries, in order. */
juce::MemoryBlock MakeZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    // The builder takes ownership of the streams passed to it, hence the bare new. An empty block
    // becomes a stream of zero bytes, so its entry exists but holds nothing, which the reader must
    // tell apart from a missing entry. The 9 is the strongest compression, which keeps the large
    // zero-filled entries small.
    juce::ZipFile::Builder builder;
    for (auto& [name, data] : entries)
        builder.addEntry (data.isEmpty() ? new juce::MemoryInputStream (nullptr, 0, false)
                                         : new juce::MemoryInputStream (data, true),
                          9, name, juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** Sets the size the central directory declares for an entry's inflated data. */
void DeclareSize (juce::MemoryBlock& zip, const juce::String& entry, uint32_t size)
{
    // Works on the central directory records: signature "PK\1\2", 46 fixed bytes, the name length
    // at offset 28 and the inflated size at offset 24. The local header and the packed data stay
    // as they were, so the declaration and the content disagree afterwards.
    auto* d = static_cast<uint8_t*> (zip.getData());
    for (size_t i = 0; i + 46 <= zip.getSize(); ++i)
    {
        if (d[i] != 'P' || d[i + 1] != 'K' || d[i + 2] != 1 || d[i + 3] != 2)
            continue;
        const int nameLength = d[i + 28] | (d[i + 29] << 8);
        if (juce::String::fromUTF8 ((const char*) d + i + 46, nameLength) == entry)
        {
            // The size is stored with its low byte first: 6000 is 0x1770 and becomes 70 17 00 00.
            for (int k = 0; k < 4; ++k)
                d[i + 24 + (size_t) k] = (uint8_t) (size >> (8 * k));
            return;
        }
    }
    // Reached when no record has that name. Without this failure a test would go on with an
    // unchanged archive and might pass for the wrong reason.
    ADD_FAILURE() << "no entry " << entry;
}

// The version is passed as a whole attribute text, so that a case can misspell its name as well as
// change its value. The children go in unescaped: a caller that wants "<EMPTY>" in an attribute
// has to write the entities itself.
juce::String Map (const juce::String& children, const juce::String& version = "version=\"2\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Bundle-Map " + version + ">" + children + "</Bundle-Map>";
}

// Names an entry P.syx without supplying it. A map that holds this element in an archive without
// P.syx ends in "Preset file not found", which shows that the reader got past the version check.
const juce::String kPresetElement = "<Preset Location=\"3\" Name=\"P\" File=\"P.syx\"/>";
} // namespace

//==============================================================================
TEST (BundleEntryNames, LegalNamesAndUniqueEntries)
{
    // The colon, slash, quotes, hash and question mark are dropped, not replaced, and the outer
    // blanks are trimmed. The blanks between the words stay.
    EXPECT_EQ (MakeBundleLegalName ("  Lead: A/B \"x\" #1?  "), "Lead AB x 1");
    const auto longName = juce::String::repeatedString ("n", 140) + ".syx";
    // The cut to 128 characters is taken from the stem: 140 + 4 characters become 124 + 4, so the
    // extension survives.
    EXPECT_EQ (MakeBundleLegalName (longName), juce::String::repeatedString ("n", 124) + ".syx");

    // The folder and the extension are added around the legal form of the name. The slash inside
    // the name is gone by then, so a name cannot add a folder level of its own.
    EXPECT_EQ (MakeUniqueBundleEntryName ("cabs/", "My:Cab/2", {}), "cabs/MyCab2.syx");
    // Taken names are compared exactly: another case is another name.
    EXPECT_EQ (MakeUniqueBundleEntryName ("cabs/", "Room", { "cabs/room.syx" }), "cabs/Room.syx");

    const std::regex suffixed ("nam/Room-[0-9a-f]{1,8}\\.syx");
    juce::StringArray taken { "nam/Room.syx" };
    // The list grows with each result, so a new suffix has to differ from all those given out
    // before and not just from the plain name.
    for (int i = 0; i < 20; ++i)
    {
        const auto name = MakeUniqueBundleEntryName ("nam/", "Room", taken);
        EXPECT_TRUE (std::regex_match (name.toStdString(), suffixed)) << name;
        // "nam/Room-" has 9 characters, so the suffix starts at index 9. A suffix that is just "0"
        // would fail here too.
        EXPECT_FALSE (name.substring (9).startsWith ("0")) << name; // no leading zeros
        EXPECT_FALSE (taken.contains (name));
        taken.add (name);
    }
}

TEST (BundleWriter, MapTextIsTheXmlLibrarysDefaultFormat)
{
    PRESET_BUNDLE b;
    b.deviceId = 17;
    b.deviceMajor = 12;
    b.presetLocation = 5;
    b.presetName = "A & \"B\" <1>";
    b.presetFile = "A & B 1.syx";
    // Ten bytes are enough: the item needs some data to be mapped, and the map text does not
    // depend on the data being a real IR.
    AddCab (b, 2, 3, "My:Cab", "cabs/MyCab.syx", Filled (10, 1))->channel = 0;

    // Compared character by character, including the CRLF line ends, the blank line after the
    // declaration, the escaped preset name and the wrap before the cab's File attribute. The cab
    // name keeps its colon, because only the file name has to be legal. Version 1 follows from the
    // absence of NAM items.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<Bundle-Map version=\"1\">\r\n"
        "  <Device deviceId=\"17\" deviceMajor=\"12\" deviceMinor=\"0\"/>\r\n"
        "  <Preset Location=\"5\" Name=\"A &amp; &quot;B&quot; &lt;1&gt;\" File=\"A &amp; B 1.syx\"/>\r\n"
        "  <CabData CabID=\"62\" Channel=\"0\" SlotIndex=\"0\" Bank=\"2\" Number=\"3\" Name=\"My:Cab\"\r\n"
        "           File=\"cabs/MyCab.syx\"/>\r\n"
        "</Bundle-Map>\r\n";
    PrepareBundleForWriting (b);
    EXPECT_EQ (BuildBundleMapText (b), expected);
}

TEST (BundleWriter, EntriesVersionsAndDuplicates)
{
    auto b = SampleBundle();
    b.cabItems[1]->duplicate = false; // the writer works the marks out itself
    b.cabItems[3]->duplicate = true;
    // Building the archive also changes the bundle passed in: its version and duplicate marks are
    // updated, which is what the next checks read.
    const auto zip = BuildBundleArchive (b);

    EXPECT_EQ (b.version, 1); // no NAM item
    EXPECT_FALSE (b.cabItems[0]->duplicate);
    // Of two references to one file the later one is the duplicate. The first stays unmarked and
    // is the one whose data is stored.
    EXPECT_TRUE (b.cabItems[1]->duplicate);
    EXPECT_FALSE (b.cabItems[3]->duplicate);

    const auto entries = LocalEntries (zip);
    // One map, one preset and two IRs. The four cab items give two entries, since the second
    // "Room" is a duplicate and "Factory 7" has no data.
    ASSERT_EQ (entries.size(), 4u);
    const char* names[] = { ".bundle", "Crunch.syx", "cabs/Room.syx", "cabs/Pad.syx" };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].name, names[i]);
        EXPECT_EQ (entries[i].method, 8) << names[i];
    }

    // Both references to the shared IR are in the map; the factory IR is not.
    auto map = juce::parseXML (BuildBundleMapText (b));
    ASSERT_NE (map, nullptr);
    juce::StringArray files;
    for (auto* cab : map->getChildWithTagNameIterator ("CabData"))
        files.add (cab->getStringAttribute ("File"));
    EXPECT_EQ (files, juce::StringArray ({ "cabs/Room.syx", "cabs/Room.syx", "cabs/Pad.syx" }));

    // A NAM item makes version 2 even without data; only one with data is mapped and stored.
    AddNam (b, 1, "Amp", {});
    // Called for its effect on the bundle; the archive itself is not looked at.
    BuildBundleArchive (b);
    EXPECT_EQ (b.version, 2);
    EXPECT_EQ (BuildBundleMapText (b).indexOf ("NamData"), -1);
    AddNam (b, 2, "Amp2", Filled (400, 9));
    const auto withNam = LocalEntries (BuildBundleArchive (b));
    // The four entries from before plus "Amp2". "Amp" has no data and adds none, and the models
    // come after the cabs.
    ASSERT_EQ (withNam.size(), 5u);
    EXPECT_EQ (withNam.back().name, "nam/Amp2.syx");
}

TEST (BundleWriter, RoundTripThroughAFile)
{
    TempFolder temp;
    auto b = SampleBundle();
    AddNam (b, 3, "Plexi", Filled (5000, 4));
    AddNam (b, 3, "Plexi", Filled (5000, 4));
    // The folder "sub" does not exist yet, so the writer has to create it.
    const auto target = temp.dir.getChildFile ("sub/Crunch.ornBundle");
    ASSERT_EQ (WritePresetBundle (b, target), "");

    PRESET_BUNDLE back;
    // Set beforehand to show that reading resets the selection instead of leaving what the
    // caller's bundle held.
    back.presetSelected = true;
    ASSERT_EQ (ReadPresetBundle (target, back), "");
    EXPECT_EQ (back.version, 2);
    EXPECT_EQ (back.deviceId, 17);
    EXPECT_EQ (back.deviceMajor, 12);
    EXPECT_EQ (back.deviceMinor, 3);
    EXPECT_EQ (back.presetLocation, 41);
    EXPECT_EQ (back.presetName, "Crunch");
    EXPECT_EQ (back.presetData, b.presetData);
    EXPECT_FALSE (back.presetSelected);
    ASSERT_EQ (back.cabItems.size(), 3); // the factory IR has no data and stays behind
    // The archive holds this IR once, but both items get their own bank, number and channel and
    // the full data, so neither depends on the other after reading.
    for (int i : { 0, 1 })
    {
        EXPECT_EQ (back.cabItems[i]->bank, 2);
        EXPECT_EQ (back.cabItems[i]->number, 5);
        EXPECT_EQ (back.cabItems[i]->channel, i);
        EXPECT_EQ (back.cabItems[i]->data, b.cabItems[0]->data);
    }
    EXPECT_EQ (back.cabItems[2]->file, "cabs/Pad.syx");
    EXPECT_EQ (back.cabItems[2]->data, b.cabItems[3]->data);
    ASSERT_EQ (back.namItems.size(), 2);
    EXPECT_FALSE (back.namItems[0]->duplicate);
    // The mark is worked out again on reading: both items name nam/Plexi.syx, and the second is
    // the repeat.
    EXPECT_TRUE (back.namItems[1]->duplicate);
    EXPECT_EQ (back.namItems[1]->slot, 3);
    EXPECT_EQ (back.namItems[1]->data, b.namItems[0]->data);
}

//==============================================================================
struct ReaderCase
{
    // Used in the failure message only; the error below has to match the reader's text exactly.
    const char* what;
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
    juce::String error;
};

TEST (BundleReader, EveryRefusalHasItsText)
{
    const auto preset = Bytes ("preset");
    const auto cab = [] (const char* name, const char* file) {
        return juce::String ("<CabData CabID=\"62\" Name=\"") + name + "\" File=\"" + file + "\"/>";
    };
    const auto nam = juce::String ("<NamData NamID=\"191\" Slot=\"1\" Name=\"N\" File=\"nam/N.syx\"/>");
    const juce::MemoryBlock none;
    // The reader checks the map, its version, the preset, the cabs and then the NAM models, and
    // stops at the first refusal. A case therefore supplies what the earlier checks need. A map
    // that is no XML, or that declares a document type, has no message of its own: nothing is
    // taken from it, so even a present P.syx is not found.
    const std::vector<ReaderCase> cases = {
        { "no map", { { "P.syx", preset } }, "Bundle map file not found" },
        { "map name in another case", { { ".Bundle", Bytes (Map (kPresetElement)) } }, "Bundle map file not found" },
        { "empty map", { { ".bundle", none } }, "Unable to read bundle map file - file contained zero bytes" },
        { "map over its bound", { { ".bundle", juce::MemoryBlock (65 * 1024, true) } }, "Unable to read bundle map file" },
        { "version 3", { { ".bundle", Bytes (Map (kPresetElement, "version=\"3\"")) } },
          "Bundle map contains invalid version number" },
        { "no version", { { ".bundle", Bytes (Map (kPresetElement, "VERSION=\"2\"")) } },
          "Bundle map contains invalid version number" },
        // The version is kept in 16 bits: 65538 reads as 2, 65539 as 3.
        { "version 2 in 16 bits", { { ".bundle", Bytes (Map (kPresetElement, "version=\"65538\"")) } },
          "Preset file not found" },
        { "version 3 in 16 bits", { { ".bundle", Bytes (Map (kPresetElement, "version=\"65539\"")) } },
          "Bundle map contains invalid version number" },
        { "not XML", { { ".bundle", Bytes ("not < xml") } }, "Preset file not found" },
        { "document type declared",
          { { ".bundle", Bytes ("<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"x\">]><m version=\"2\">"
                                + kPresetElement + "</m>") },
            { "P.syx", preset } },
          "Preset file not found" },
        { "no preset", { { ".bundle", Bytes (Map (kPresetElement)) } }, "Preset file not found" },
        { "empty preset", { { ".bundle", Bytes (Map (kPresetElement)) }, { "P.syx", none } },
          "Unable to read preset file - file contained zero bytes" },
        { "preset over its bound",
          { { ".bundle", Bytes (Map (kPresetElement)) }, { "P.syx", juce::MemoryBlock (257 * 1024, true) } },
          "Unable to read preset file" },
        { "no cab", { { ".bundle", Bytes (Map (kPresetElement + cab ("Room", "cabs/Room.syx"))) }, { "P.syx", preset } },
          "Cab file not found: cabs/Room.syx" },
        { "empty cab",
          { { ".bundle", Bytes (Map (kPresetElement + cab ("Room", "cabs/Room.syx"))) }, { "P.syx", preset },
            { "cabs/Room.syx", none } },
          "Unable to read cab file - file contained zero bytes: cabs/Room.syx" },
        { "cab over its bound (an inflation bomb)",
          { { ".bundle", Bytes (Map (kPresetElement + cab ("Room", "cabs/Room.syx"))) }, { "P.syx", preset },
            { "cabs/Room.syx", juce::MemoryBlock (4 * 1024 * 1024, true) } },
          "Unable to read cab file: cabs/Room.syx" },
        { "no NAM model", { { ".bundle", Bytes (Map (kPresetElement + nam)) }, { "P.syx", preset } },
          "NAM file not found: nam/N.syx" },
        { "empty NAM model",
          { { ".bundle", Bytes (Map (kPresetElement + nam)) }, { "P.syx", preset }, { "nam/N.syx", none } },
          "Unable to read NAM file - file contained zero bytes: nam/N.syx" },
        { "NAM model over its bound",
          { { ".bundle", Bytes (Map (kPresetElement + nam)) }, { "P.syx", preset },
            { "nam/N.syx", juce::MemoryBlock (257 * 1024, true) } },
          "Unable to read NAM file: nam/N.syx" },
        { "a version 1 map still reads its NAM models",
          { { ".bundle", Bytes (Map (kPresetElement + nam, "version=\"1\"")) }, { "P.syx", preset } },
          "NAM file not found: nam/N.syx" },
    };
    for (const auto& c : cases)
    {
        PRESET_BUNDLE b;
        // A new bundle per case, so that nothing an earlier archive left behind can influence the
        // result.
        EXPECT_EQ (ReadPresetBundle (MakeZip (c.entries), b), c.error) << c.what;
    }

    TempFolder temp;
    PRESET_BUNDLE b;
    EXPECT_EQ (ReadPresetBundle (temp.dir.getChildFile ("absent.ornBundle"), b), "File does not exist");
    const auto notZip = temp.dir.getChildFile ("text.ornBundle");
    ASSERT_TRUE (notZip.replaceWithText ("just some text, no archive"));
    // A file that is no archive reads like one without entries and gets the text for a missing
    // map, not one of its own.
    EXPECT_EQ (ReadPresetBundle (notZip, b), "Bundle map file not found");
}

TEST (BundleReader, EmptySlotsCaseAndUnnamedEntries)
{
    // Element names match in any case, as device, PRESET and cabdata show, while attribute names
    // must match exactly: DEVICEMAJOR is ignored and leaves 0. A value that is not a number, like
    // "x", gives 0 as well.
    const auto map = Map ("<device deviceId=\"16\" DEVICEMAJOR=\"9\" deviceMinor=\"x\"/>"
                          "<PRESET Location=\"7\" Name=\"P\" File=\"P.syx\"/><Preset Location=\"8\" File=\"Q.syx\"/>"
                          "<cabdata Bank=\"2\" Number=\"4\" Name=\"&lt;EMPTY&gt;\" File=\"cabs/none.syx\"/>"
                          "<CabData Bank=\"2\" Number=\"5\" Name=\"EMPTY\" File=\"cabs/none2.syx\"/>",
                          "version=\"1\"");
    PRESET_BUNDLE b;
    // Neither cabs/none.syx nor Q.syx is in the archive. The cabs are not looked up because their
    // names mean an empty slot, and the second Preset element is not used at all. An entry the map
    // does not name is no error.
    ASSERT_EQ (ReadPresetBundle (MakeZip ({ { ".bundle", Bytes (map) }, { "P.syx", Bytes ("p") },
                                            { "stray.syx", Bytes ("ignored") } }),
                                 b),
               "");
    EXPECT_EQ (b.version, 1);
    EXPECT_EQ (b.deviceId, 16);
    EXPECT_EQ (b.deviceMajor, 0); // attribute names are exact
    EXPECT_EQ (b.deviceMinor, 0);
    EXPECT_EQ (b.presetLocation, 7); // the first Preset element counts
    ASSERT_EQ (b.cabItems.size(), 2);
    for (auto* item : b.cabItems)
    {
        // An empty slot gets a made-up IR of 2048 words of 4 bytes, so that importing it can clear
        // a slot like writing any other IR. Its header carries the name "<EMPTY>" even where the
        // map said "EMPTY".
        ASSERT_EQ (item->data.getSize(), 8192u);
        juce::String name;
        ASSERT_TRUE (GetIrHeaderName (item->data.getData(), item->data.getSize(), name));
        EXPECT_EQ (name, "<EMPTY>");
        EXPECT_EQ ((uint8_t) item->data[31], 0xFF);
        EXPECT_EQ ((uint8_t) item->data[8191], 0xFF);
    }
    EXPECT_EQ (b.cabItems[0]->name, "<EMPTY>");
    EXPECT_EQ (b.cabItems[1]->number, 5);
}

TEST (BundleReader, HostileArchivesReachNoPathAndReadNoMoreThanTheyDeclare)
{
    TempFolder temp;
    // The bundle lies one level below the temporary folder, so that a "../" path, if followed,
    // would land where the test can see it.
    const auto work = temp.dir.getChildFile ("work");
    ASSERT_TRUE (work.createDirectory());
    const auto map = Map ("<Preset Location=\"1\" Name=\"x\" File=\"../escaped.syx\"/>"
                          "<CabData Bank=\"2\" Name=\"a\" File=\"/tmp/tk7-absolute.syx\"/>");
    const auto zip = MakeZip ({ { ".bundle", Bytes (map) }, { "../escaped.syx", Bytes ("preset") },
                                { "/tmp/tk7-absolute.syx", Bytes ("cab") } });
    const auto file = work.getChildFile ("hostile.ornBundle");
    ASSERT_TRUE (file.replaceWithData (zip.getData(), zip.getSize()));

    PRESET_BUNDLE b;
    EXPECT_EQ (ReadPresetBundle (file, b), ""); // the names are only looked up
    EXPECT_EQ (b.presetData, Bytes ("preset"));
    EXPECT_FALSE (temp.dir.getChildFile ("escaped.syx").exists());
    EXPECT_FALSE (juce::File ("/tmp/tk7-absolute.syx").exists());
    // The one child is the bundle itself: reading has unpacked nothing beside it.
    EXPECT_EQ (work.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // An entry whose data ends before its declared size.
    auto shortEntry = MakeZip ({ { ".bundle", Bytes (Map (kPresetElement)) }, { "P.syx", Filled (5000, 1) } });
    // The entry inflates to 5000 bytes, 1000 fewer than it now claims. The short data is refused,
    // not padded or accepted as it is.
    DeclareSize (shortEntry, "P.syx", 6000);
    EXPECT_EQ (ReadPresetBundle (shortEntry, b), "Unable to read preset file");

    // One that declares little but inflates to far more: refused once it passes
    // what it declares, never cut to that size and taken as the preset.
    auto bomb = MakeZip ({ { ".bundle", Bytes (Map (kPresetElement)) },
                           { "P.syx", juce::MemoryBlock (8 * 1024 * 1024, true) } });
    DeclareSize (bomb, "P.syx", 100);
    EXPECT_EQ (ReadPresetBundle (bomb, b), "Unable to read preset file");
    // The same bundle object held "preset" from the first read, so this also shows that a failed
    // read leaves no preset of an earlier one behind.
    EXPECT_TRUE (b.presetData.isEmpty());

    // A cut archive has lost its directory.
    auto whole = MakeZip ({ { ".bundle", Bytes (Map (kPresetElement)) }, { "P.syx", Filled (5000, 2) } });
    // The directory is at the end of an archive, so the first half still has the map's local
    // header and data. Entries are found through the directory alone, hence the missing map.
    const juce::MemoryBlock cut (whole.getData(), whole.getSize() / 2);
    EXPECT_EQ (ReadPresetBundle (cut, b), "Bundle map file not found");
}

TEST (BundleReader, DamagedMapsTheFuzzerFoundAreRefusedAtOnce)
{
    // Each map once hung the reader or read past its text.
    auto findings = sourceDir().getChildFile ("tests/fixtures/fuzz/bundle_import")
                        .findChildFiles (juce::File::findFiles, false, "*.ornBundle");
    // The order in which a folder search returns files is not fixed; sorting makes the runs
    // comparable.
    findings.sort();
    // Stops a moved or empty fixture folder from passing as a test with no cases.
    ASSERT_FALSE (findings.isEmpty());
    for (const auto& file : findings)
    {
        PRESET_BUNDLE b;
        EXPECT_EQ (ReadPresetBundle (file, b), "Preset file not found") << file.getFileName();
    }
}
