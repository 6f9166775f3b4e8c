// The block library manager: entries, names, order, links, compatibility,
// writing and reading files with the log, loading the folder, and reading
// the entries while a load fills them.
#include "model/BlockLibraryFile.h"
#include "model/BlockLibraryManager.h"

#include "BlockLibraryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

using namespace tk7test;

namespace
{
using BlockLibrary = LibraryFixture<OstraBlockLibraryManager>;

// Builds an entry with one channel of three bytes. Stamping is off by default here, although a
// fresh record has it on, so that the file names can be predicted.
std::unique_ptr<BLOCK_DATA> Entry (int32_t type, const juce::String& name, bool stamp = false)
{
    auto entry = std::make_unique<BLOCK_DATA>();
    entry->effectType = type;
    entry->name = name;
    entry->stampFileName = stamp;
    entry->AddChannel (Block ({ 1, 2, 3 }), false);
    return entry;
}

/** A well-formed version-5 file of model 17 at firmware 1.00. */
juce::MemoryBlock GoodFile (int32_t type, const juce::String& name, int uuidSeed = 1)
{
    BLOCK_DATA record;
    record.modelId = 17;
    record.firmwareMajor = 1;
    record.effectType = type;
    record.name = name;
    uint8_t raw[16] = {};
    // The seed is spread over two uuid bytes, so seeds above 255 stay distinct: 300 gives 44 in
    // the first byte and 1 in the last.
    raw[0] = (uint8_t) uuidSeed;
    raw[15] = (uint8_t) (uuidSeed >> 8);
    record.uuid = juce::Uuid (raw);
    record.AddChannel (Block ({ 4, 5 }), false);
    return BuildBlockFileImage (record);
}

// Split into whole lines because contains compares complete strings, so a test matches a full log
// line and not a part of one.
juce::StringArray LogLines (const juce::File& log)
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    return lines;
}
} // namespace

//==============================================================================
TEST_F (BlockLibrary, AddEntryTakesTheDeviceIdentityAndNumbersEntries)
{
    // A null entry is ignored: it takes neither a place nor a number, as the next entry gets
    // number 1.
    library.AddEntry (nullptr);
    library.AddEntry (Entry (10, "A"));
    // The device identity is put on an entry when it is added, so the change reaches B but leaves
    // A at model 17.
    library.SetDevice (18, 2, 7);
    library.AddEntry (Entry (10, "B"));

    ASSERT_EQ (library.GetEntryCount(), 2);
    auto* a = library.GetEntry (0);
    auto* b = library.GetEntry (1);
    EXPECT_EQ (a->modelId, 17);
    EXPECT_EQ (a->firmwareMajor, 13);
    // Adding marks the entry as modified, although Entry left the flag off, so the next
    // WriteBlockFile saves it.
    EXPECT_TRUE (a->modified);
    EXPECT_EQ (a->entryNumber, 1);
    EXPECT_EQ (b->modelId, 18);
    EXPECT_EQ (b->firmwareMinor, 7);
    EXPECT_EQ (b->entryNumber, 2);
    EXPECT_EQ (library.FindEntryByNumber (2), b);
    EXPECT_EQ (library.FindEntryByUuid (a->uuid), a);
    EXPECT_EQ (library.GetEntry (2), nullptr);
}

TEST_F (BlockLibrary, NamesAreFoundAndMadeUniquePerType)
{
    library.AddEntry (Entry (10, "Clean"));
    library.AddEntry (Entry (10, "Clean(1)"));
    // Belongs to type 11 and so does not block "Clean(2)" for type 10.
    library.AddEntry (Entry (11, "Clean(2)"));

    EXPECT_FALSE (library.IsNameFree (10, "Clean"));
    EXPECT_TRUE (library.IsNameFree (10, "clean"));
    EXPECT_TRUE (library.IsNameFree (11, "Clean"));
    EXPECT_EQ (library.FindEntry (10, "Clean(1)"), library.GetEntry (1));
    EXPECT_EQ (library.FindEntry (12, "Clean"), nullptr);

    juce::String unique;
    ASSERT_TRUE (library.MakeUniqueName (10, "Clean", unique));
    EXPECT_EQ (unique, "Clean(2)");
    // "Clean" itself is free for type 11, but MakeUniqueName begins with the suffix (1) and does
    // not return the bare name.
    ASSERT_TRUE (library.MakeUniqueName (11, "Clean", unique));
    EXPECT_EQ (unique, "Clean(1)");
}

TEST_F (BlockLibrary, SortedIdsUseNaturalOrderAndKeepLibraryOrderForEqualNames)
{
    // "lead 2" is added before "Lead 2"; the two compare as equal, so the sorted list keeps them
    // in that order. Digits compare as numbers, which puts 2 before 10.
    for (auto* name : { "Lead 10", "lead 2", "Amp", "Lead 2", "Zed" })
        library.AddEntry (Entry (10, name));
    library.AddEntry (Entry (11, "Aardvark"));

    juce::Array<juce::Uuid> ids;
    library.GetSortedEntryIds (10, ids);

    juce::StringArray names;
    for (auto& id : ids)
        names.add (library.FindEntryByUuid (id)->name);
    EXPECT_EQ (names.joinIntoString ("|"), "Amp|lead 2|Lead 2|Lead 10|Zed");

    EXPECT_LT (BlockLibraryManager::CompareEntryNames (library.FindEntry (10, "Lead 2"), library.FindEntry (10, "Lead 10")), 0);
    EXPECT_EQ (BlockLibraryManager::CompareEntryNames (library.FindEntry (10, "Lead 2"), library.FindEntry (10, "lead 2")), 0);
}

TEST_F (BlockLibrary, EntryLinksReplaceWhatWasRecordedForTheBlock)
{
    // Writes the links as effect, channel and entry number in stored order, so the checks below
    // see both replacement and order.
    auto links = [this]
    {
        juce::StringArray text;
        for (auto& link : library.GetEntryLinks())
            text.add (juce::String (link.effectId) + "," + juce::String (link.channel) + "," + juce::String (link.entryNumber));
        return text.joinIntoString (" ");
    };

    library.SetEntryLink (5, -1, 3);
    library.SetEntryLink (6, 0, 4);
    // A link for one channel removes the effect's link with channel -1; effect 6 keeps its own.
    library.SetEntryLink (5, 1, 7);
    EXPECT_EQ (links(), "6,0,4 5,1,7");
    library.SetEntryLink (5, 2, 8);
    // The link for the same channel is replaced and moves to the end, while the one for channel 2
    // stays.
    library.SetEntryLink (5, 1, 9);
    EXPECT_EQ (links(), "6,0,4 5,2,8 5,1,9");
    // In the other direction, channel -1 removes the effect's links for single channels.
    library.SetEntryLink (5, -1, 9);
    EXPECT_EQ (links(), "6,0,4 5,-1,9");
    library.ClearEntryLinks();
    EXPECT_EQ (links(), "");
}

TEST_F (BlockLibrary, CompatibilityRows)
{
    struct Case
    {
        int32_t model, major, minor;
        int32_t result;
        bool convert;
    };
    // The cases sit on both sides of the lowest accepted major version: 12 for model 16 and 1 for
    // models 17 and 18. Models 16 and 18 ask for conversion, the library's own model 17 does not,
    // and model 3 is refused with 7.
    const Case cases[] = {
        { 18, 0, 99, 8, true },
        { 18, 1, 0, 0, true },
        { 16, 11, 99, 8, true },
        { 16, 12, 0, 0, true },
        { 17, 1, 0, 0, false },
        { 17, 0, 5, 8, false },
        { 3, 5, 0, 7, false },
    };
    for (auto& c : cases)
    {
        const BLOCK_ORIGIN origin { c.model, c.major, c.minor };
        // Starts with the opposite of the expected value, so a call that does not set the flag
        // fails the check.
        bool convert = ! c.convert;
        EXPECT_EQ (library.CheckCompatibility (&origin, 10, convert), c.result) << c.model << " " << c.major;
        if (c.result != 7)
        {
            EXPECT_EQ (convert, c.convert) << c.model << " " << c.major;
        }
    }

    bool convert = false;
    EXPECT_EQ (library.CheckCompatibility (nullptr, 10, convert), 7);

    juce::MemoryBlock data (Block ({ 1, 2 }));
    EXPECT_EQ (library.ConvertBlock (nullptr, data), 0);
    EXPECT_EQ (data, Block ({ 1, 2 }));
}

//==============================================================================
TEST_F (BlockLibrary, WritesModifiedEntriesAndReadsThemBack)
{
    auto entry = Entry (10, juce::String (juce::CharPointer_UTF8 ("Lead: H\xc3\xb6t")), true);
    entry->note = "note";
    entry->singleChannel = true;
    entry->channel = 1;
    entry->values = { 3, -4 };
    entry->AddParamBlock (12, Block ({ 9 }));
    library.AddEntry (std::move (entry));
    library.AddEntry (Entry (11, ""));
    auto* lead = library.GetEntry (0);
    auto* unnamed = library.GetEntry (1);

    library.WriteBlockFile();
    EXPECT_TRUE (dialogs.alerts.empty());
    EXPECT_FALSE (lead->modified);

    const juce::File leadFile (lead->filePath);
    ASSERT_TRUE (leadFile.existsAsFile());
    EXPECT_EQ (leadFile.getParentDirectory(), folders.library.getChildFile ("Amplifier"));
    // The stamp changes from run to run, so only its shape is matched: eight digits, an underscore
    // and six digits. The colon of the entry's name does not appear in the file name.
    EXPECT_TRUE (std::regex_match (leadFile.getFileName().toStdString(),
                                   std::regex (juce::String (juce::CharPointer_UTF8 ("Lead H\xc3\xb6t_[0-9]{8}_[0-9]{6}\\.blk")).toStdString())))
        << leadFile.getFileName();
    EXPECT_EQ (juce::File (unnamed->filePath), folders.library.getChildFile ("Cabinet/unnamed.blk"));

    // A second manager reads the file back, so the values come from disk and not from the entry
    // that was saved.
    OstraBlockLibraryManager other;
    other.SetConfiguration (&folders);
    other.AddDefaultCompatibility (kDeviceCompatibilityRows);
    int32_t code = -1;
    juce::String message;
    auto number = other.ReadBlockFile (lead->filePath, code, message);
    EXPECT_EQ (number, 1);
    EXPECT_EQ (code, 0);
    EXPECT_TRUE (message.isEmpty());

    auto* back = other.GetEntry (0);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->name, lead->name);
    EXPECT_EQ (back->note, "note");
    EXPECT_EQ (back->uuid, lead->uuid);
    EXPECT_EQ (back->modelId, 17);
    EXPECT_EQ (back->firmwareMajor, 13);
    EXPECT_TRUE (back->singleChannel);
    EXPECT_EQ (back->channel, 1);
    EXPECT_EQ (back->values, lead->values);
    EXPECT_EQ (back->channelData.size(), 1u);
    EXPECT_EQ (back->paramBlocks.size(), 1u);
    EXPECT_EQ (back->filePath, lead->filePath);
    EXPECT_FALSE (back->modified);
    EXPECT_TRUE (back->stampFileName);
}

TEST_F (BlockLibrary, RewritesAnEntryInItsOwnFileAndNeverOverAnotherOne)
{
    library.AddEntry (Entry (10, "Clean"));
    library.WriteBlockFile();
    // This pointer is used again after a second AddEntry, so entries must stay at their address
    // while the list grows.
    auto* first = library.GetEntry (0);
    const juce::File firstFile (first->filePath);
    ASSERT_TRUE (firstFile.existsAsFile());

    // A second entry whose new name is already taken gets a file of its own.
    library.AddEntry (Entry (10, "Clean"));
    auto* second = library.GetEntry (1);
    // Clean.blk already holds the first entry, so the second one, although its name is the same,
    // goes to Clean(2).blk.
    library.WriteBlockFile();
    EXPECT_EQ (juce::File (second->filePath), firstFile.getSiblingFile ("Clean(2).blk"));

    // The first entry already has a filePath, and saving goes back to it; looking for a free name
    // would have given a third file.
    first->note = "changed";
    first->modified = true;
    library.WriteBlockFile();
    EXPECT_EQ (juce::File (first->filePath), firstFile);

    BLOCK_DATA back;
    juce::MemoryBlock image;
    ASSERT_TRUE (firstFile.loadFileAsData (image));
    ASSERT_EQ (ParseBlockFileImage (image.getData(), image.getSize(), back), 0);
    EXPECT_EQ (back.note, "changed");
    EXPECT_EQ (back.uuid, first->uuid);
    // Two files in the folder show that the rewrite leaves no temporary file behind.
    EXPECT_EQ (firstFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    EXPECT_TRUE (dialogs.alerts.empty());
}

TEST_F (BlockLibrary, FailedOrRefusedWritesAreShownAndStayModified)
{
    // A file where the type's folder should be makes the write fail.
    WriteBytes (folders.library.getChildFile ("Amplifier"), Block ({ 0 }));
    library.AddEntry (Entry (10, "Lead"));
    auto* lead = library.GetEntry (0);

    // This entry fails for another reason, its folder. Both alerts are expected, so the first
    // failure must not end the pass.
    auto escaping = Entry (11, "Cab");
    escaping->folder = "..";
    library.AddEntry (std::move (escaping));
    auto* cab = library.GetEntry (1);

    library.WriteBlockFile();

    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts[0].title, "Library Write");
    EXPECT_TRUE (dialogs.alerts[0].message.isNotEmpty());
    EXPECT_EQ (dialogs.alerts[1].title, "Library Write");
    EXPECT_EQ (dialogs.alerts[1].message, "\"Cab\" was not saved: its folder or name leads outside the library folder "
                                              + folders.library.getFullPathName() + ".");
    EXPECT_TRUE (lead->modified);
    EXPECT_TRUE (lead->filePath.isEmpty());
    EXPECT_TRUE (cab->modified);
    EXPECT_FALSE (temp.dir.getChildFile ("Cab.blk").exists());

    // Once the way is clear, the next pass writes the change.
    folders.library.getChildFile ("Amplifier").deleteFile();
    cab->folder.clear();
    library.WriteBlockFile();
    EXPECT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_FALSE (lead->modified);
    EXPECT_TRUE (juce::File (lead->filePath).existsAsFile());
    EXPECT_FALSE (cab->modified);

    // This manager has no folders set; its alert arrives in the same list as the two earlier ones.
    BlockLibraryManager unconfigured;
    unconfigured.AddEntry (Entry (10, "Lost"));
    unconfigured.WriteBlockFile();
    ASSERT_EQ (dialogs.alerts.size(), 3u);
    EXPECT_EQ (dialogs.alerts[2].message, "No block library folder is set, so \"Lost\" was not saved.");
    EXPECT_TRUE (unconfigured.GetEntry (0)->modified);
}

TEST_F (BlockLibrary, ReadErrorsAreReturnedAndLogged)
{
    auto spare = GoodFile (10, "X");
    // Puts a zero byte in front of the check byte and computes the check again, so the file is
    // refused for its structure with 2 and not for the check byte with 4.
    spare.insert ("\0", 1, spare.getSize() - 1);
    static_cast<uint8_t*> (spare.getData())[spare.getSize() - 1] =
        XorCheck (static_cast<const uint8_t*> (spare.getData()), spare.getSize() - 1);
    auto badCheck = GoodFile (10, "X");
    static_cast<uint8_t*> (badCheck.getData())[badCheck.getSize() - 1] ^= 0x40;

    // This file and the next are well-formed; they are refused after parsing, with 7 for the model
    // and 9 for the effect type.
    BLOCK_DATA foreign;
    foreign.modelId = 3;
    foreign.effectType = 10;
    BLOCK_DATA unknownType;
    unknownType.modelId = 17;
    unknownType.effectType = 27;

    struct Case
    {
        const char* file;
        juce::MemoryBlock data;
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        { "one.blk", Block ({ 0 }), 3, "Incompatible file version" },
        { "spare.blk", spare, 2, "Invalid file format" },
        { "check.blk", badCheck, 4, "Not a valid block file (bad checksum)" },
        { "empty.blk", {}, 2, "Invalid file format" },
        { "foreign.blk", BuildBlockFileImage (foreign), 7, "The block's device Id did not match the connected device's Id." },
        { "type.blk", BuildBlockFileImage (unknownType), 9, "Effect type is incompatible with the connected device." },
    };

    for (auto& c : cases)
    {
        auto file = folders.library.getChildFile (c.file);
        WriteBytes (file, c.data);

        int32_t code = -1;
        juce::String message;
        // Number 0 stands for failure, since entries are numbered from 1.
        EXPECT_EQ (library.ReadBlockFile (file.getFullPathName(), code, message), 0) << c.file;
        EXPECT_EQ (code, c.code) << c.file;
        EXPECT_EQ (message, file.getFullPathName() + ": " + c.text);
        EXPECT_TRUE (LogLines (LogFile()).contains (message)) << c.file;
    }
    EXPECT_EQ (library.GetEntryCount(), 0);
    EXPECT_TRUE (library.HasLoggedErrors());

    int32_t code = -1;
    juce::String message;
    // An empty path and a folder both give 2. The message begins with the colon because the path
    // in front of it is empty.
    EXPECT_EQ (library.ReadBlockFile ("", code, message), 0);
    EXPECT_EQ (code, 2);
    EXPECT_EQ (message, ": Invalid file format");
    EXPECT_EQ (library.ReadBlockFile (folders.library.getFullPathName(), code, message), 0);
    EXPECT_EQ (code, 2);
}

TEST_F (BlockLibrary, ReadingAFileTwiceLeavesOneEntryAndClashesAreResolved)
{
    auto first = folders.library.getChildFile ("Amplifier/Clean.blk");
    WriteBytes (first, GoodFile (10, "Clean", 1));
    int32_t code = -1;
    juce::String message;
    EXPECT_EQ (library.ReadBlockFile (first.getFullPathName(), code, message), 1);
    // Reading the same path again replaces the entry, while the numbers go on counting, so the one
    // entry left has number 2.
    EXPECT_EQ (library.ReadBlockFile (first.getFullPathName(), code, message), 2);
    ASSERT_EQ (library.GetEntryCount(), 1);
    EXPECT_EQ (library.GetEntry (0)->entryNumber, 2);
    EXPECT_EQ (library.GetEntry (0)->name, "Clean");

    // A copy of the same block under another path: same name and uuid.
    auto copy = folders.library.getChildFile ("Amplifier/Copy.blk");
    WriteBytes (copy, GoodFile (10, "Clean", 1));
    // Another path makes a second entry. Its name and uuid are both taken, so it gets "Clean(1)"
    // and a new uuid, yet modified stays false although the entry now differs from its file.
    EXPECT_EQ (library.ReadBlockFile (copy.getFullPathName(), code, message), 3);
    ASSERT_EQ (library.GetEntryCount(), 2);
    auto* second = library.GetEntry (1);
    EXPECT_EQ (second->name, "Clean(1)");
    EXPECT_FALSE (second->modified);
    EXPECT_NE (second->uuid, library.GetEntry (0)->uuid);
    EXPECT_EQ (second->filePath, copy.getFullPathName());
}

TEST_F (BlockLibrary, DeleteEntryFileRemovesTheEntryAndItsFile)
{
    library.AddEntry (Entry (10, "Gone"));
    library.AddEntry (Entry (10, "Kept"));
    library.WriteBlockFile();
    // Copies, because deletion removes the entries that the pointers would refer to.
    auto gone = *library.GetEntry (0);
    auto kept = *library.GetEntry (1);

    EXPECT_FALSE (library.DeleteEntryFile (juce::Uuid(), true));
    EXPECT_TRUE (library.DeleteEntryFile (gone.uuid, true));
    EXPECT_FALSE (juce::File (gone.filePath).exists());
    EXPECT_TRUE (library.DeleteEntryFile (kept.uuid, false));
    EXPECT_TRUE (juce::File (kept.filePath).existsAsFile());
    EXPECT_EQ (library.GetEntryCount(), 0);
    EXPECT_TRUE (dialogs.alerts.empty());
}

TEST_F (BlockLibrary, DeleteEntryFileTellsWhenTheFileStays)
{
    // Nothing may unlink a file of the process filesystem, not even root.
    const juce::File undeletable ("/proc/version");
    if (! undeletable.existsAsFile())
        GTEST_SKIP() << "no /proc";

    library.AddEntry (Entry (10, "Stuck"));
    auto* entry = library.GetEntry (0);
    entry->filePath = undeletable.getFullPathName();
    auto uuid = entry->uuid;

    // The result tells that the entry was removed, so it is true even though the file stays; the
    // failure shows up in the alert.
    EXPECT_TRUE (library.DeleteEntryFile (uuid, true));
    EXPECT_EQ (library.GetEntryCount(), 0);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].title, "Library");
    // The write access digit depends on the user running the test, so the expected value is asked
    // from the file.
    EXPECT_EQ (dialogs.alerts[0].message,
               "Failed deleting file:/proc/version\n\nwriteAccess(" + juce::String (undeletable.hasWriteAccess() ? 1 : 0)
                   + "), hidden(0).");
}

//==============================================================================
TEST_F (BlockLibrary, LoadReadsEveryBlockFileBelowTheFolder)
{
    WriteBytes (folders.library.getChildFile ("Amplifier/A.blk"), GoodFile (10, "A", 1));
    WriteBytes (folders.library.getChildFile ("Cabinet/Deep/B.blk"), GoodFile (11, "B", 2));
    WriteBytes (folders.library.getChildFile ("C.blk"), GoodFile (12, "C", 3));
    // 1 XOR 2 is 3, not 4, so the check byte is wrong. The first two bytes would not make a known
    // version either, but the checksum error is what gets logged, so the check byte is judged
    // first.
    WriteBytes (folders.library.getChildFile ("Broken.blk"), Block ({ 1, 2, 4 }));
    WriteBytes (folders.library.getChildFile ("notes.txt"), GoodFile (12, "Txt", 4));

    library.AddEntry (Entry (10, "Before"));
    library.SetEntryLink (5, 0, 1);

    juce::StringArray progress;
    library.LoadLibrary ([] { return false; }, [&] (const juce::String& text) { progress.add (text); });

    ASSERT_EQ (library.GetEntryCount(), 3);
    juce::StringArray names;
    for (int i = 0; i < 3; ++i)
        names.add (library.GetEntry (i)->name);
    // The order in which a folder is scanned is not fixed, so the names are sorted before they are
    // compared.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "A,B,C");
    // Numbering starts again with the load: the three entries have 1 to 3. Going on after "Before"
    // would have given 2 to 4.
    EXPECT_EQ (library.FindEntryByNumber (4), nullptr);
    EXPECT_TRUE (library.GetEntryLinks().empty());
    EXPECT_TRUE (library.HasLoggedErrors());
    EXPECT_TRUE (LogLines (LogFile()).contains (folders.library.getChildFile ("Broken.blk").getFullPathName()
                                                + ": Not a valid block file (bad checksum)"));

    // Four files and the call that finds the scan over.
    ASSERT_EQ (progress.size(), 5);
    EXPECT_EQ (progress[0], "Reading Library: |");
    EXPECT_EQ (progress[1], "Reading Library: /");
    EXPECT_EQ (progress[2], "Reading Library: -");
    EXPECT_EQ (progress[3], "Reading Library: \\");
    EXPECT_EQ (progress[4], "Reading Library: |");

    // A second load starts over; a stopped load reads nothing more.
    folders.library.getChildFile ("Broken.blk").deleteFile();
    // Empty callbacks are allowed. The error flag is cleared by the new load, as the broken file
    // is gone.
    library.LoadLibrary ({}, {});
    EXPECT_EQ (library.GetEntryCount(), 3);
    EXPECT_FALSE (library.HasLoggedErrors());
    EXPECT_NE (library.FindEntryByNumber (1), nullptr);

    int calls = 0;
    // The callback returns false on its first call and true on its second, so one file is read
    // before the load stops.
    library.LoadLibrary ([&] { return ++calls > 1; }, {});
    EXPECT_EQ (library.GetEntryCount(), 1);

    juce::String name;
    int32_t code = 0;
    BlockLibraryManager unconfigured;
    unconfigured.BeginLoad();
    EXPECT_FALSE (unconfigured.ReadNextFile (name, code));
}

TEST_F (BlockLibrary, EntriesCanBeReadWhileALoadFillsThem)
{
    constexpr int fileCount = 150;
    for (int i = 0; i < fileCount; ++i)
        WriteBytes (folders.library.getChildFile ("Amplifier/B" + juce::String (i) + ".blk"),
                    GoodFile (10, "Block " + juce::String (i), i + 1));

    std::atomic<bool> done { false };
    std::thread loader ([&]
    {
        for (int pass = 0; pass < 5; ++pass)
            library.LoadLibrary ({}, {});
        done = true;
    });

    int reads = 0;
    // The second condition covers a loader that finishes before the first read; the entries exist
    // by then, so the loop still ends.
    while (! done || reads == 0)
    {
        juce::Array<juce::Uuid> ids;
        library.GetSortedEntryIds (10, ids);
        // The count can drop between GetEntryCount and GetEntry when a new load empties the list,
        // hence the null test. An entry that was returned must also stay readable if the load
        // removes it right afterwards.
        for (int i = 0; i < library.GetEntryCount(); ++i)
            if (auto* entry = library.GetEntry (i))
                reads += entry->name.isNotEmpty() ? 1 : 0;
        // The result is ignored; the call is here to search the list while the other thread
        // changes it.
        library.FindEntry (10, "Block 7");
        // Runs the message loop for about a millisecond, so that anything posted to the message
        // thread meanwhile gets handled.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    loader.join();

    // Each load starts from an empty list, so five passes leave 150 entries and not 750.
    EXPECT_EQ (library.GetEntryCount(), fileCount);
    EXPECT_GT (reads, 0);
}
