// What the tool takes in: a zip's one .syx with its digest and CRC-32, and its
// stored settings.
#include "support/TestSupport.h"
#include "tool/ToolSettings.h"
#include "tool/ToolZipIntake.h"

#include <juce_cryptography/juce_cryptography.h>
#include <gtest/gtest.h>

namespace
{
struct Entry
{
    juce::String name;
    juce::String text;
};

/** A zip of stored (uncompressed) entries, so a test can damage one in place. */
juce::MemoryBlock Zip (const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.text.toRawUTF8(), e.text.getNumBytesAsUTF8(), true), 0, e.name,
                          juce::Time (2026, 0, 1, 0, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::String Digest (const juce::String& text) { return juce::SHA256 (text.toUTF8()).toHexString(); }

const juce::String syx = "the firmware image";
} // namespace

TEST (ToolZipIntake, OneSyxWithItsChecks)
{
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        const char* error; // empty: accepted
        const char* name;
    };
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
    for (size_t i = 0; i + 8 <= zip.getSize() && at < 0; ++i)
        if (std::memcmp (bytes + i, "firmware", 8) == 0)
            at = (int) i;
    ASSERT_GT (at, 0);
    bytes[at] = 'F'; // one byte of the stored data, the directory untouched
    TOOL_ZIP_INTAKE intake;
    EXPECT_FALSE (ReadToolZip (zip.getData(), zip.getSize(), intake));
    EXPECT_EQ (intake.error, "The .syx file in the zip file is corrupt (its CRC-32 does not match):\nx.syx");
}

TEST (ToolZip, FuzzFindingsAreRefusedWithoutReadingPastTheirBytes)
{
    // Fuzzers' inputs (their first byte chooses the zip path): a .syx the directory
    // gives 4 GB, which the reader once tried to reserve, and a name that is not
    // UTF-8, which the framework's zip reader read past.
    for (const char* name : { "tool-intake-oom-0.zip", "tool-intake-crash-0.zip" })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock input;
        ASSERT_TRUE (tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/tool_intake").getChildFile (name).loadFileAsData (input));
        ASSERT_GT (input.getSize(), 1u);
        TOOL_ZIP_INTAKE intake;
        EXPECT_FALSE (ReadToolZip (static_cast<const char*> (input.getData()) + 1, input.getSize() - 1, intake));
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
    const std::vector<Case> cases {
        { "[17,9,2];[5,1,0];", { { 17, 9, 2 }, { 5, 1, 0 } } },
        { "[0,9,2];[17,x,3];", { { 17, 0, 3 } } },
        { "[17,9];[5,1,0];", { { 5, 1, 0 } } },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        const auto list = ToolSettings::ParseSkipList (c.stored);
        EXPECT_EQ (std::vector<SKIPPED_FIRMWARE> (list.begin(), list.end()), c.read) << c.stored;
    }
    EXPECT_EQ (ToolSettings::FormatSkipList (ToolSettings::ParseSkipList ("[17,9,2];[5,1,0];")), "[17,9,2];[5,1,0];");
}
