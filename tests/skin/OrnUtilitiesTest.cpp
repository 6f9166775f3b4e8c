/*
 * Exercises the small helpers of the skin code: table lookup, text checks and padding, number
 * truncation and lists, an expiring flag, and file paths and writes. Most tests walk a table of
 * inputs with expected results and name the failing case in the message. The tests do not depend
 * on one another. Those that create files work in a temporary folder of their own, and one of them
 * lowers a limit of the whole process, which it must restore before it ends.
 */
#include "skin/FileDataWriter.h"
#include "skin/OrnUtilities.h"
#include "skin/TruncatedInt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <sys/resource.h>

namespace
{
// The row with id -1 ends the table, so the lookup needs no row count. New rows for the lookup
// belong before it. Id 7 appears twice to show that the first match wins, and the row for 12 must
// stay behind the end row to show where the scan stops.
const ID_STRING kTable[] = {
    { 5, "five" },
    { 7, "first seven" },
    { 7, "second seven" },
    { 9, nullptr },
    { 11, "caf\xE9" },
    { -1, "end row" },
    { 12, "after the end" },
};
} // namespace

TEST (LookupIdString, FindsTheFirstRowBeforeTheEnd)
{
    struct Case { int id; const char* expectedUtf8; };
    const Case cases[] = {
        { 5, "five" },
        { 7, "first seven" },
        { 9, "" },               // a row without text
        { 11, "caf\xC3\xA9" },   // byte 0xE9 read as Latin-1
        { -1, "" },              // only the end row carries it
        { 12, "" },              // rows past the end row are never read
        { 42, "" },
    };
    for (auto& c : cases)
        EXPECT_EQ (LookupIdString (kTable, c.id), juce::String::fromUTF8 (c.expectedUtf8)) << "id " << c.id;

    // Without a table the result is an empty string, the same as for an id that is not found.
    EXPECT_TRUE (LookupIdString (nullptr, 5).isEmpty());
}

TEST (CompareStrings, SortsNaturallyIgnoringCase)
{
    juce::String names[] = { "Preset 10", "preset 2", "Preset 1", "alpha" };
    // qsort passes the address of each element, so the arguments CompareStrings receives are
    // pointers to juce::String. Digits compare as whole numbers: a plain character order would put
    // "Preset 10" before "preset 2", since '1' sorts before '2'.
    std::qsort (names, 4, sizeof (juce::String), CompareStrings);

    EXPECT_EQ (names[0], "alpha");
    EXPECT_EQ (names[1], "Preset 1");
    EXPECT_EQ (names[2], "preset 2");
    EXPECT_EQ (names[3], "Preset 10");

    // A null on either side counts as equal.
    EXPECT_EQ (CompareStrings (nullptr, &names[0]), 0);
    EXPECT_EQ (CompareStrings (&names[0], nullptr), 0);
}

TEST (IsNumericString, FollowsTheValueFieldRules)
{
    // The two flags say whether a sign and a decimal point are allowed. "-12.5" passes with both
    // and fails as soon as either is off.
    struct Case { const char* text; bool sign; bool point; bool expected; };
    // The check is about which characters occur and where, not about a complete number: "-" and
    // "." pass although they hold no digit, while the empty string fails. A caller that needs a
    // value cannot rely on true alone.
    const Case cases[] = {
        { "", true, true, false },
        { "-12.5", true, true, true },
        { "-12.5", false, true, false },
        { "12.5", true, false, false },
        { "+7", true, false, true },
        { "1-2", true, true, false },     // a sign that is not first
        { "1.2.3", true, true, false },
        { "12a", true, true, false },
        { " 12", true, true, false },
        { "1e5", true, true, false },
        { "-", true, true, true },
        { ".", true, true, true },
        { "1.", true, true, true },
        { ".5", true, true, true },
        { "-.5", true, true, true },
        { "0123456789", false, false, true },
    };
    for (auto& c : cases)
        EXPECT_EQ (IsNumericString (c.text, c.sign, c.point), c.expected)
            << "'" << c.text << "' sign " << c.sign << " point " << c.point;

    // Digits of other scripts are not decimal digits here.
    EXPECT_FALSE (IsNumericString (juce::String::fromUTF8 ("\xD9\xA3"), true, true));
}

TEST (PadRight, FillsTheThirtyTwoByteNameField)
{
    struct Case { juce::String text; std::string expected; };
    // The results are 32 bytes long whatever the input: "ab" and its tab give two letters and 30
    // blanks, and 40 digits are cut after the 32nd. A leading blank is kept.
    const Case cases[] = {
        { "ab\t", "ab" + std::string (30, ' ') },
        { juce::String::repeatedString ("0123456789", 4), "01234567890123456789012345678901" },
        { juce::String::fromUTF8 ("Caf\xC3\xA9"), "Cafi" + std::string (28, ' ') }, // 0xE9 & 0x7F = 0x69
        { "", std::string (32, ' ') },
        { " lead", " lead" + std::string (27, ' ') },
    };
    for (auto& c : cases)
    {
        // One guard byte stands on each side of the 32-byte field, at index 0 and 33. They are
        // filled with 0xEE, which the 7-bit output cannot contain, so a write outside the field
        // shows.
        juce::uint8 field[34];
        std::memset (field, 0xEE, sizeof (field));
        PadRight (c.text, field + 1);
        // The length is given explicitly because the field has no terminator to stop at.
        EXPECT_EQ (std::string ((const char*) field + 1, 32), c.expected) << c.text;
        EXPECT_EQ (field[0], 0xEE);   // nothing before the field
        EXPECT_EQ (field[33], 0xEE);  // and no terminator behind it
    }

    PadRight ("x", nullptr); // no field, nothing happens
}

TEST (ToAsciiSpaces, ReplacesHighBytesAndIgnoresBadArguments)
{
    // 0x7F and 0x80 sit on both sides of the boundary: the first is kept, the second becomes a
    // blank. The zero byte is copied and 'z' after it still arrives, so the count decides the
    // length, not a terminator.
    auto source = tk7test::bytes ({ 'A', 0x7F, 0x80, 0xFF, 0x00, 'z' });
    std::vector<juce::uint8> out (source.size(), 0xAA);
    ToAsciiSpaces (source.data(), (int) source.size(), out.data());
    EXPECT_EQ (out, tk7test::bytes ({ 'A', 0x7F, ' ', ' ', 0x00, 'z' }));

    // Each call spoils one argument and leaves the others usable, so a missing check on the source
    // or the count would show as a changed byte here. The last call has no destination and only
    // has to return.
    std::vector<juce::uint8> untouched (4, 0xAA);
    ToAsciiSpaces (nullptr, 4, untouched.data());
    ToAsciiSpaces (source.data(), 0, untouched.data());
    ToAsciiSpaces (source.data(), -3, untouched.data());
    ToAsciiSpaces (source.data(), 4, nullptr);
    EXPECT_EQ (untouched, std::vector<juce::uint8> (4, 0xAA));
}

TEST (TruncatedInt, NumbersFromOutsideTruncateAndHoldAtTheEndsOfTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A plain C++ cast is undefined when the truncated value does not fit the integer type, so the
    // ends of both ranges are tested. 2147483648.0 is one past INT32_MAX: the 32-bit result stays
    // at the limit while the 64-bit one still carries the value. Truncation goes towards zero, so
    // -2147483649.5 gives -2147483649, and NaN gives 0.
    const struct { double value; juce::int32 as32; juce::int64 as64; } cases[] = {
        { 12.9, 12, 12 },
        { -12.9, -12, -12 },
        { 2147483647.0, INT32_MAX, 2147483647LL },
        { 2147483648.0, INT32_MAX, 2147483648LL },
        { -2147483648.0, INT32_MIN, -2147483648LL },
        { -2147483649.5, INT32_MIN, -2147483649LL },
        { 1e30, INT32_MAX, INT64_MAX },
        { -1e30, INT32_MIN, INT64_MIN },
        { 9223372036854775808.0, INT32_MAX, INT64_MAX },   // 2^63: the first double past 64 bits
        { -9223372036854775808.0, INT32_MIN, INT64_MIN },  // -2^63 still fits
        { inf, INT32_MAX, INT64_MAX },
        { -inf, INT32_MIN, INT64_MIN },
        { std::nan (""), 0, 0 },
        { (double) std::numeric_limits<float>::max(), INT32_MAX, INT64_MAX },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (TruncatedInt32 (c.value), c.as32) << c.value;
        EXPECT_EQ (TruncatedInt64 (c.value), c.as64) << c.value;
    }
}

TEST (FillNumberList, PadsToTheWidthOfTheCount)
{
    // The width comes from the digits of the count, not from the largest number: start 0 with
    // count 100 runs to 99 but is three wide, hence "099". With start -5 and count 10 the width is
    // two, "-5" already fills it, and the last number, -5 + 9 = 4, becomes "04".
    struct Case { int start; int count; const char* first; const char* last; };
    const Case cases[] = {
        { 1, 128, "001", "128" },
        { 0, 100, "000", "099" },
        { 1, 9, "1", "9" },
        { 1, 10, "01", "10" },
        { 0, 10, "00", "09" },
        { 1, 1000, "0001", "1000" },
        { -5, 10, "-5", "04" },  // the sign counts towards the width
        { -5, 100, "-05", "094" },
    };
    for (auto& c : cases)
    {
        // The entry already present shows that the function appends. It also shifts the indexes by
        // one, so the last number is at list[count].
        juce::StringArray list { "kept" };
        FillNumberList (c.start, c.count, {}, {}, list);
        ASSERT_EQ (list.size(), c.count + 1);
        EXPECT_EQ (list[0], "kept");
        EXPECT_EQ (list[1], c.first) << c.start << "/" << c.count;
        EXPECT_EQ (list[c.count], c.last) << c.start << "/" << c.count;
    }

    juce::StringArray list;
    // Prefix and suffix do not count towards the width: a count of 2 gives one digit, so 3 stays
    // "3" between them.
    FillNumberList (3, 2, "P", " x", list);
    EXPECT_EQ (list, juce::StringArray ({ "P3 x", "P4 x" }));

    // A count of zero or less adds nothing, and the two entries from before remain.
    FillNumberList (1, 0, "P", "", list);
    FillNumberList (1, -4, "P", "", list);
    EXPECT_EQ (list.size(), 2);
}

TEST (FillNumberList, BlankFillRightAlignsTheNumbers)
{
    juce::StringArray list;
    // This overload takes the fill character before the list. 128 has three digits, so 0 gets two
    // blanks in front.
    FillNumberList (0, 128, {}, {}, ' ', list);
    ASSERT_EQ (list.size(), 128);
    EXPECT_EQ (list[0], "  0");
    EXPECT_EQ (list[42], " 42");
    EXPECT_EQ (list[127], "127");

    list.clear();
    FillNumberList (-5, 100, {}, {}, ' ', list);
    EXPECT_EQ (list[0], " -5"); // the sign sits right of the blanks
    list.clear();
    // The fill goes between the prefix and the number, so the prefix stays at the left edge.
    FillNumberList (1, 10, "#", "", '_', list);
    EXPECT_EQ (list[0], "#_1");
    EXPECT_EQ (list[9], "#10");
}

TEST (TimedFlag, ExpiresAfterItsLifetimeAcrossACounterWrap)
{
    struct Case { juce::uint32 setAt; };
    // The second start time lies 256 ticks before the 32-bit counter wraps: 0xFFFFFF00 + 3000
    // comes out as 2744. Only the unsigned difference from the set time still gives 3000, while
    // comparing against a computed end time would fail.
    for (auto c : { Case { 1000 }, Case { 0xFFFFFF00u } })
    {
        TIMED_FLAG flag (3000);
        EXPECT_FALSE (flag.IsActive (c.setAt));
        flag.Set (c.setAt);
        // The lifetime is inclusive: active at exactly 3000 ticks, expired at 3001.
        EXPECT_TRUE (flag.IsActive (c.setAt + 3000u));
        EXPECT_TRUE (flag.set);
        EXPECT_FALSE (flag.IsActive (c.setAt + 3001u));
        EXPECT_FALSE (flag.set); // cleared on expiry
        // Ten ticks after setting would be within the lifetime, but the expired query above
        // cleared the flag. IsActive changes state, so an earlier time asked later does not revive
        // it.
        EXPECT_FALSE (flag.IsActive (c.setAt + 10u));
    }

    TIMED_FLAG flag (3000);
    flag.Set();
    EXPECT_TRUE (flag.IsActive());
    flag.Clear();
    EXPECT_FALSE (flag.IsActive());
}

TEST (StringPairList, ClearReleasesEverything)
{
    STRING_PAIR_LIST list;
    list.Add ("a", "1");
    list.Add ("b", "2");
    ASSERT_EQ (list.GetCount(), 2);
    EXPECT_EQ (list.Get (1)->first, "b");
    // An index outside 0 to count - 1 gives a null pointer, on both sides.
    EXPECT_EQ (list.Get (2), nullptr);
    EXPECT_EQ (list.Get (-1), nullptr);

    list.Clear();
    EXPECT_EQ (list.GetCount(), 0);
    // An emptied container may keep its storage, so a count of zero would not show that the memory
    // was given back.
    EXPECT_EQ (list.pairs.capacity(), 0u);
}

TEST (GetExistingFolderOrDocuments, FallsBackOnlyWhenNothingExists)
{
    tk7test::TempFolder temp;
    auto file = temp.dir.getChildFile ("a.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));
    auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    // The relative cases below are built from the working folder because relative paths are
    // resolved against it.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    struct Case { juce::String path; juce::String expected; };
    const Case cases[] = {
        { temp.dir.getFullPathName(), temp.dir.getFullPathName() },
        { file.getFullPathName(), file.getFullPathName() },
        { temp.dir.getChildFile ("missing").getFullPathName(), documents },
        { {}, documents },
        // Relative paths, from the working folder: one that exists is kept (in full).
        { temp.dir.getRelativePathFrom (cwd), temp.dir.getFullPathName() },
        { file.getRelativePathFrom (cwd), file.getFullPathName() },
        { temp.dir.getChildFile ("missing").getRelativePathFrom (cwd), documents },
    };
    for (auto& c : cases)
    {
        // The function rewrites its argument in place, so it gets a copy and the case keeps its
        // input for the message.
        auto path = c.path;
        GetExistingFolderOrDocuments (path);
        EXPECT_EQ (path, c.expected) << c.path;
    }
}

TEST (MakeUniqueFileName, MakesALegalFreeName)
{
    tk7test::TempFolder temp;
    auto folder = temp.dir.getFullPathName();
    juce::String result = "untouched";

    // With no name, no extension and no time stamp there is nothing to build a name from. The call
    // fails and leaves the result as it was.
    EXPECT_FALSE (MakeUniqueFileName (folder, {}, {}, false, result));
    EXPECT_EQ (result, "untouched");

    // The characters ':', '/' and '?' are dropped, not replaced, so "My:Preset/1?" becomes
    // "MyPreset1".
    ASSERT_TRUE (MakeUniqueFileName (folder, "My:Preset/1?", ".syx", false, result));
    EXPECT_EQ (juce::File (result), temp.dir.getChildFile ("MyPreset1.syx"));

    // With the first name taken on disk, the same request has to choose another. The number goes
    // before the extension and starts at 2.
    ASSERT_TRUE (juce::File (result).create());
    ASSERT_TRUE (MakeUniqueFileName (folder, "My:Preset/1?", ".syx", false, result));
    EXPECT_EQ (juce::File (result), temp.dir.getChildFile ("MyPreset1(2).syx"));

    // "../" cannot lead out of the folder.
    ASSERT_TRUE (MakeUniqueFileName (folder, "../escape", ".syx", false, result));
    EXPECT_TRUE (juce::File (result).isAChildOf (temp.dir));

    // Time stamp alone: "_YYYYMMDD_HHMMSS.syx".
    ASSERT_TRUE (MakeUniqueFileName (folder, {}, ".syx", true, result));
    auto name = juce::File (result).getFileName();
    EXPECT_EQ (juce::File (result).getParentDirectory(), temp.dir);
    // One underscore, 8 date digits, another underscore, 6 time digits and 4 characters of
    // extension make 20. The digits are checked only by position and kind, since the clock moves
    // on.
    ASSERT_EQ (name.length(), 20) << name;
    EXPECT_TRUE (name.startsWith ("_20") || name.startsWith ("_21")) << name;
    EXPECT_EQ (name.substring (9, 10), "_");
    EXPECT_TRUE (name.substring (1, 9).containsOnly ("0123456789"));
    EXPECT_TRUE (name.substring (10, 16).containsOnly ("0123456789"));
    EXPECT_TRUE (name.endsWith (".syx"));
}

TEST (WriteFileData, CreatesFoldersAndReplacesTheFile)
{
    tk7test::TempFolder temp;
    // Neither "deep" nor "er" exists yet, so the write has to create both. An empty error text
    // means success.
    auto file = temp.dir.getChildFile ("deep/er/data.bin");

    juce::MemoryBlock first ("first content", 13);
    EXPECT_EQ (WriteFileData (file, first), "");
    auto contents = [&file]
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    };
    EXPECT_EQ (contents(), first);

    // A shorter second write replaces the file (no stale tail, no appending).
    juce::MemoryBlock second ("two", 3);
    EXPECT_EQ (WriteFileData (file, second), "");
    EXPECT_EQ (contents(), second);

    EXPECT_EQ (WriteFileData (file, {}), "");
    EXPECT_EQ (file.getSize(), 0);

    // No temporary file is left behind.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST (WriteFileData, AFolderInTheWayIsReportedAndKept)
{
    tk7test::TempFolder temp;
    auto folder = temp.dir.getChildFile ("target");
    // Creating the file also creates its parent, so "target" is a folder that is not empty when
    // the write aims at its path.
    ASSERT_TRUE (folder.getChildFile ("inside.txt").create().wasOk());

    auto error = WriteFileData (folder, juce::MemoryBlock ("x", 1));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_TRUE (folder.getChildFile ("inside.txt").existsAsFile());
    // The search does not go into subfolders, so "inside.txt" is not counted and any file found
    // would be a leftover of the failed write.
    EXPECT_EQ (temp.dir.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}

TEST (WriteFileData, AFailedWriteLeavesTheOldFileIntact)
{
    tk7test::TempFolder temp;
    auto file = temp.dir.getChildFile ("settings.dat");
    ASSERT_TRUE (file.replaceWithText ("old settings"));

    // A file size limit makes the write fail part-way, like a full disk.
    std::signal (SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored as above, it
    // lets the write return an error instead.
    rlimit saved {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. An unprivileged process cannot raise a lowered hard limit
    // again, so the restore below would fail.
    limited.rlim_cur = 1024;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);

    // The results are collected here and judged after the limit is lifted, since test output sent
    // to a file would be subject to it as well.
    juce::String errors[3];
    juce::MemoryBlock small (8000, true), large (40000, true); // buffered and direct writes
    errors[0] = WriteFileData (file, small);
    errors[1] = WriteFileData (file, large);
    {
        // Written in pieces as they come, as a download is.
        FileDataWriter writer (file);
        EXPECT_EQ (writer.Open(), "");
        for (int i = 0; i < 40; ++i)
            writer.Write (small.getData(), 1000);
        // The loop ignores what Write reports, so Commit has to report a failure that happened in
        // any earlier piece. The 40 pieces make 40000 bytes against a limit of 1024.
        errors[2] = writer.Commit();
    }

    // The limit is restored before the signal's default action. In the other order, an oversized
    // write in between would end the process.
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &saved), 0);
    std::signal (SIGXFSZ, SIG_DFL);

    for (auto& error : errors)
        EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (file.loadFileAsString(), "old settings");
    EXPECT_EQ (temp.dir.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}
