// What the tool takes in: a zip's one .syx with its digest and CRC-32, and its
// stored settings.
#include "support/TestSupport.h"
#include "tool/core/ToolSettings.h"
#include "tool/core/ToolZipIntake.h"
#include "tool/core/twFirmwareArchive.h"

#include <juce_cryptography/juce_cryptography.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// The name is the path as the zip stores it, folders included, and the text becomes the entry's
// bytes in UTF-8 without a terminating zero.
struct Entry
{
    juce::String name;
    juce::String text;
};

/** A zip of stored (uncompressed) entries by default, so a test can damage one in place. */
juce::MemoryBlock Zip (const std::vector<Entry>& entries, int compressionLevel = 0)
{
    // Entries are written in the order given, so an entry's place in the vector is also the index
    // that DirectoryRecord and LocalHeader take. Each stream keeps its own copy of the text and
    // belongs to the builder.
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.text.toRawUTF8(), e.text.getNumBytesAsUTF8(), true), compressionLevel,
                          e.name, juce::Time (2026, 0, 1, 0, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::String Digest (const juce::String& text) { return juce::SHA256 (text.toUTF8()).toHexString(); }

// Zip fields are little-endian. Each byte is widened to unsigned before its shift, because a top
// byte of 0x80 or more shifted as a plain int would reach the sign bit.
juce::uint32 Get32 (const juce::uint8* p) { return (juce::uint32) p[0] | (juce::uint32) p[1] << 8 | (juce::uint32) p[2] << 16 | (juce::uint32) p[3] << 24; }
void Put16 (juce::uint8* p, juce::uint32 v) { p[0] = (juce::uint8) v; p[1] = (juce::uint8) (v >> 8); }
// The low half goes first: 0x7FFFFFF0 is stored as F0 FF FF 7F.
void Put32 (juce::uint8* p, juce::uint32 v) { Put16 (p, v); Put16 (p + 2, v >> 16); }

/** The central directory record of entry `index`, walked from the end record
    (the zips here carry no comment). */
juce::uint8* DirectoryRecord (juce::MemoryBlock& zip, int index)
{
    auto* bytes = static_cast<juce::uint8*> (zip.getData());
    // The end record is 22 bytes when it has no comment, and the directory's offset sits 16 bytes
    // into it. With a comment, the fixed step back from the end would land in the wrong place.
    auto* record = bytes + Get32 (bytes + zip.getSize() - 22 + 16);
    // A record is 46 fixed bytes followed by its name, extra field and comment, whose lengths
    // stand at 28, 30 and 32. A record for "x.syx" with neither extra field nor comment is 46 + 5
    // = 51 bytes long. The index is not checked against the number of entries.
    for (int i = 0; i < index; ++i)
        record += 46 + (record[28] | record[29] << 8) + (record[30] | record[31] << 8) + (record[32] | record[33] << 8);
    return record;
}

// Follows the offset stored at byte 42 of the directory record, so it finds the real header only
// while that field is undamaged. The pointer leads into the block itself and writes through it
// change the zip.
juce::uint8* LocalHeader (juce::MemoryBlock& zip, int index)
{
    return static_cast<juce::uint8*> (zip.getData()) + Get32 (DirectoryRecord (zip, index) + 42);
}

// The damaged-entry test searches the zip for the word "firmware", so this text must keep it. It
// is not SysEx, and the intake is still expected to accept it.
const juce::String syx = "the firmware image";
} // namespace

TEST (ToolZipIntake, OneSyxWithItsChecks)
{
    // The error text doubles as the verdict: an empty one means the zip must be accepted. The name
    // is compared for accepted zips only.
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        const char* error; // empty: accepted
        const char* name;
    };
    // The cases fix how a digest is paired with the .syx. One named after the file or its stem is
    // used, and so is a lone digest of any other name, which is why other.sha256 causes a refusal.
    // With two digests and neither named after the file, both are ignored, so the malformed "00"
    // and "11" do no harm.
    const std::vector<Case> cases {
        { "the file beside its resource-fork twin and its digest",
          { { "x.syx", syx }, { "__MACOSX/._x.syx", "fork" }, { "x.syx.sha256", Digest (syx) } }, "", "x.syx" },
        { "a digest named after the stem, with a name and an asterisk",
          { { "x.syx", syx }, { "x.sha256", Digest (syx).toUpperCase() + " *x.syx\n" } }, "", "x.syx" },
        { "a digest in the SHA256 (name) = form", { { "x.syx", syx }, { "x.sha256", "SHA256 (x.syx) = " + Digest (syx) } }, "", "x.syx" },
        { "a lone digest of any name", { { "x.syx", syx }, { "other.sha256", Digest ("something else") } },
          "SHA-256 checksum error.\n\nx.syx does not match other.sha256.\nThe file may be corrupt. Please download it again.", "" },
        { "two digests, neither named after it", { { "x.syx", syx }, { "a.sha256", "00" }, { "b.sha256", "11" } }, "", "x.syx" },
        { "a file in a sub-folder", { { "fw/v13/x.syx", syx } }, "", "x.syx" },
        { "no .syx", { { "notes.txt", "hello" } }, "The zip file does not contain a .syx file.", "" },
        { "two .syx", { { "a.syx", syx }, { "b.syx", syx } },
          "The zip file contains more than one .syx file.\n\nPlease expand the zip file, then drag in or browse to the "
          ".syx file you want to send.", "" },
        { "a digest file without a digest", { { "x.syx", syx }, { "x.syx.sha256", "not a digest" } },
          "The SHA-256 file in the zip does not contain a valid checksum:\nx.syx.sha256", "" },
    };
    for (const auto& c : cases)
    {
        const auto zip = Zip (c.entries);
        // A fresh intake for each case keeps the error or data of one zip from passing for the
        // result of the next.
        TOOL_ZIP_INTAKE intake;
        const bool accepted = ReadToolZip (zip.getData(), zip.getSize(), intake);
        EXPECT_EQ (accepted, juce::String (c.error).isEmpty()) << c.what;
        EXPECT_EQ (intake.error, juce::String (c.error)) << c.what;
        if (accepted)
        {
            EXPECT_EQ (intake.syxName, c.name) << c.what;
            EXPECT_EQ (intake.data.toString(), syx) << c.what;
        }
        else
            EXPECT_TRUE (intake.data.isEmpty()) << c.what;
    }
}

TEST (ToolZipIntake, ADamagedEntryIsRefusedByItsCrc)
{
    auto zip = Zip ({ { "x.syx", syx } });
    auto* bytes = static_cast<char*> (zip.getData());
    int at = -1;
    // The bound i + 8 <= size keeps the eight-byte compare inside the block, and adding on the
    // left avoids an unsigned wrap for a tiny zip. The entry's name does not contain the word, so
    // the first hit is in the stored data.
    for (size_t i = 0; i + 8 <= zip.getSize() && at < 0; ++i)
        if (std::memcmp (bytes + i, "firmware", 8) == 0)
            at = (int) i;
    // A miss leaves -1, which would index before the block. Zero cannot be a hit either, since the
    // local header comes before the data.
    ASSERT_GT (at, 0);
    // The length stays the same, so the sizes still agree, and the zip holds no digest. That
    // leaves the CRC-32 as the check that must notice.
    bytes[at] = 'F'; // one byte of the stored data, the directory untouched
    TOOL_ZIP_INTAKE intake;
    EXPECT_FALSE (ReadToolZip (zip.getData(), zip.getSize(), intake));
    EXPECT_EQ (intake.error, "The .syx file in the zip file is corrupt (its CRC-32 does not match):\nx.syx");
}

TEST (ToolZipIntake, EntriesTheReaderCannotExtractSafelyAreRefused)
{
    // Long enough that its deflate stream spans many bytes, so cutting it short shows.
    juce::String image;
    for (int i = 0; i < 400; ++i)
        image << "block " << i << " of the firmware image\n";
    // The order matters because the damage below addresses entries by index: 0 is the .syx and 1
    // is the text file. The digest is of the undamaged image, so the untouched zips pass it.
    const std::vector<Entry> release { { "x.syx", image }, { "y.txt", "notes" }, { "x.syx.sha256", Digest (image) } };
    const juce::String cannotExtract = "The .syx file could not be extracted from the zip file:\nx.syx";
    const juce::String corrupt = "The .syx file in the zip file is corrupt (its CRC-32 does not match):\nx.syx";

    struct Case
    {
        const char* what;
        int level;
        // Edits the finished zip in place. In the directory record the flags are at 8, the method
        // at 10, the CRC-32 at 16, the compressed size at 20, the uncompressed size at 24 and the
        // local header's offset at 42. In the local header the method is at 8, the name length at
        // 26 and the extra length at 28.
        std::function<void (juce::MemoryBlock&)> damage;
        juce::String error;            // the intake's; empty: accepted
        const char* firmwareCheck;     // the firmware archive's for the same entry
    };
    // The method is written to both headers so that they agree and the refusal comes from the
    // method itself, not from a mismatch. The inner lambda captures the number by value because it
    // runs long after this call has returned.
    const auto setMethod = [] (juce::uint32 method) {
        return [method] (juce::MemoryBlock& z) { Put16 (DirectoryRecord (z, 0) + 10, method); Put16 (LocalHeader (z, 0) + 8, method); };
    };
    // The release's .syx is no SysEx, so an entry read whole and matching its
    // CRC-32 and digest reaches the firmware archive's SysEx check.
    const std::vector<Case> cases {
        { "stored, undamaged", 0, [] (auto&) {}, "", twFirmwareArchive::kBadSysEx },
        { "deflated, undamaged", 9, [] (auto&) {}, "", twFirmwareArchive::kBadSysEx },
        { "a CRC-32 the data does not have", 9, [] (auto& z) { DirectoryRecord (z, 0)[16] ^= 1; }, corrupt, twFirmwareArchive::kCrcMismatch },
        { "a deflate stream cut to half its bytes", 9,
          [] (auto& z) { Put32 (DirectoryRecord (z, 0) + 20, Get32 (DirectoryRecord (z, 0) + 20) / 2); }, cannotExtract,
          twFirmwareArchive::kNotReadable },
        { "a declared size one byte longer than it inflates to", 9,
          [] (auto& z) { Put32 (DirectoryRecord (z, 0) + 24, Get32 (DirectoryRecord (z, 0) + 24) + 1); }, cannotExtract,
          twFirmwareArchive::kNotReadable },
        { "a declared size one byte shorter than it inflates to", 9,
          [] (auto& z) { Put32 (DirectoryRecord (z, 0) + 24, Get32 (DirectoryRecord (z, 0) + 24) - 1); }, cannotExtract,
          twFirmwareArchive::kNotReadable },
        { "stored sizes that disagree", 0,
          [] (auto& z) { Put32 (DirectoryRecord (z, 0) + 24, Get32 (DirectoryRecord (z, 0) + 24) - 1); }, cannotExtract,
          twFirmwareArchive::kNotReadable },
        { "stored data that runs into the directory", 0,
          [] (auto& z) { Put32 (DirectoryRecord (z, 0) + 20, 0x10000); Put32 (DirectoryRecord (z, 0) + 24, 0x10000); }, cannotExtract,
          twFirmwareArchive::kNotReadable },
        { "a local header of another name length", 9, [] (auto& z) { LocalHeader (z, 0)[26] += 1; }, cannotExtract,
          twFirmwareArchive::kNotReadable },
        { "a local header with an extra field past the directory", 9, [] (auto& z) { Put16 (LocalHeader (z, 0) + 28, 0xFFFF); },
          cannotExtract, twFirmwareArchive::kNotReadable },
        { "no local header where the directory points", 9, [] (auto& z) { LocalHeader (z, 0)[0] = 'X'; }, cannotExtract,
          twFirmwareArchive::kNotReadable },
        { "a local header past the end of the bytes", 9, [] (auto& z) { Put32 (DirectoryRecord (z, 0) + 42, 0x7FFFFFF0); },
          cannotExtract, twFirmwareArchive::kNotReadable },
        { "method 12", 9, setMethod (12), cannotExtract, twFirmwareArchive::kNotReadable },
        { "method 14", 9, setMethod (14), cannotExtract, twFirmwareArchive::kNotReadable },
        { "the encryption flag", 0, [] (auto& z) { DirectoryRecord (z, 0)[8] |= 1; }, cannotExtract, twFirmwareArchive::kNotReadable },
        { "another entry pointing at its bytes", 0,
          [] (auto& z) { Put32 (DirectoryRecord (z, 1) + 42, Get32 (DirectoryRecord (z, 0) + 42)); }, cannotExtract,
          twFirmwareArchive::kNotReadable },
    };
    for (const auto& c : cases)
    {
        auto zip = Zip (release, c.level);
        // Damage comes after the zip is built, so the builder's sizes and CRC-32 describe the
        // original image and only the edited field is at odds with the rest.
        c.damage (zip);
        TOOL_ZIP_INTAKE intake;
        EXPECT_EQ (ReadToolZip (zip.getData(), zip.getSize(), intake), c.error.isEmpty()) << c.what;
        EXPECT_EQ (intake.error, c.error) << c.what;
        // A refused entry must leave no bytes behind, not even the part that was read before the
        // fault showed.
        EXPECT_EQ (intake.data.toString(), c.error.isEmpty() ? image : juce::String()) << c.what;

        // The same bytes go to the firmware archive's extraction, so a damage that one reader
        // refuses and the other lets through fails the test.
        juce::MemoryBlock out;
        EXPECT_EQ (twFirmwareArchive::ExtractChecked (zip, "x.syx", out), juce::String (c.firmwareCheck)) << c.what;
    }
}

TEST (ToolZip, FuzzFindingsAreRefusedWithoutReadingPastTheirBytes)
{
    // Fuzzers' inputs (their first byte chooses the zip path): a .syx the directory
    // gives 4 GB, which the reader once tried to reserve, a name that is not
    // UTF-8, which the framework's zip reader read past, and directories the
    // bounded reader accepts where the framework's reader, finding and walking
    // them its own way, read past a name.
    for (const char* name : { "tool-intake-oom-0.zip", "tool-intake-crash-0.zip", "tool-intake-overread-0.zip", "tool-intake-overread-1.zip" })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock input;
        // A failed ASSERT ends the whole test, not just this pass, so the fixtures after a missing
        // one are not tried.
        ASSERT_TRUE (tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/tool_intake").getChildFile (name).loadFileAsData (input));
        // With an empty input the size minus one below would wrap to a huge unsigned number, and a
        // single byte would leave no zip to read.
        ASSERT_GT (input.getSize(), 1u);
        TOOL_ZIP_INTAKE intake;
        // The selecting byte is skipped, and the size is cut by one to match, so the end of the
        // range stays the end of the block.
        EXPECT_FALSE (ReadToolZip (static_cast<const char*> (input.getData()) + 1, input.getSize() - 1, intake));
        // The wording is left open here, because the inputs are broken in different ways; what
        // counts is that a reason is given.
        EXPECT_TRUE (intake.error.isNotEmpty());
        EXPECT_TRUE (intake.data.isEmpty());
    }
}

TEST (ToolSettings, SkipListReadAndWritten)
{
    struct Case
    {
        const char* stored;
        std::vector<SKIPPED_FIRMWARE> read;
    };
    // Each bracketed group gives one entry. A part that is no number reads as 0, so [17,x,3]
    // becomes 17, 0, 3, while a group of two numbers is dropped and the groups after it are still
    // read.
    const std::vector<Case> cases {
        { "[17,9,2];[5,1,0];", { { 17, 9, 2 }, { 5, 1, 0 } } },
        { "[0,9,2];[17,x,3];", { { 17, 0, 3 } } },
        { "[17,9];[5,1,0];", { { 5, 1, 0 } } },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        const auto list = ToolSettings::ParseSkipList (c.stored);
        // Copying the list into a vector lets one comparison cover the count, the order and the
        // values.
        EXPECT_EQ (std::vector<SKIPPED_FIRMWARE> (list.begin(), list.end()), c.read) << c.stored;
    }
    // Writing what was read gives the same text back, down to the last semicolon.
    EXPECT_EQ (ToolSettings::FormatSkipList (ToolSettings::ParseSkipList ("[17,9,2];[5,1,0];")), "[17,9,2];[5,1,0];");
}

TEST (ToolSettings, AFileLeftAsideByARunThatEndedIsTheUsersFileAgain)
{
    // A run ended while its settings were set aside for reading: the next
    // one reads them under their own name, and the aside copy is gone.
    tk7test::TempFolder temp;
    // Only the aside copy is created, so a value read through the settings' own name must have
    // come from it.
    const auto file = temp.dir.getChildFile ("Tidewell.settings");
    const auto aside = temp.dir.getChildFile ("Tidewell.settings.reading");
    ASSERT_TRUE (aside.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                        "  <VALUE name=\"RCV_DIR\" val=\"/home/player/backups\"/>\n</PROPERTIES>\n"));
    // An InterProcessLock is shared by name across the machine, so a random name keeps test runs
    // side by side from waiting on each other. It is declared before the settings, which receive
    // its address, and so outlives them.
    juce::InterProcessLock lock ("Tidewell settings test " + juce::String (juce::Random::getSystemRandom().nextInt()));
    auto settings = ToolSettings::Open (file, &lock);
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getValue (ToolSettings::receiveFolderKey), "/home/player/backups");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (aside.exists());
    // Read again, the file is where it was, unchanged.
    settings.reset();
    EXPECT_EQ (ToolSettings::Open (file, &lock)->getValue (ToolSettings::receiveFolderKey), "/home/player/backups");
    EXPECT_FALSE (aside.exists());
}
