/*
 * Exercises the layout file functions on their own, with no editor or unit behind them. Files are
 * written to temporary paths or given as text, read back into records and compared field by field.
 * The later tests take the steps between a read file and the unit: comparing versions, translating
 * block positions, checking the layout count and the values, and cutting texts. SampleLayout
 * supplies a layout that passes every value check, so a test can spoil one field and know what
 * caused the refusal. Most tests are tables of cases whose expected texts are compared in full or
 * by the part naming the field.
 */
#include "footctl/PbLayoutFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace PbLayoutFile;

// Builds a layout whose switches differ from one another, so that a swapped switch or field shows
// up in a comparison. The seed shifts the categories: with 7, switch 6 gets 13 and switch 7 wraps
// to 0. CheckValues must accept the result, so new sample values have to stay inside its ranges.
PB_LAYOUT SampleLayout (const juce::String& name, int seed)
{
    PB_LAYOUT layout;
    layout.valid = true;
    layout.name = name;
    for (int s = 0; s < kPbLayoutSwitchCount; ++s)
    {
        auto& sw = layout.switches[s];
        sw.tap.valid = true;
        sw.tap.category = (seed + s) % 14;
        sw.tap.function = s % 3;
        sw.tap.displayMode = 1;
        sw.tap.customText = "T" + juce::String (s);
        // The first value is negative and the others encode slot and switch: switch 2 gets -5,
        // 102, 202 and so on. A lost sign or two exchanged values would therefore break the
        // comparison.
        for (int k = 0; k < kPbValueCount; ++k)
            sw.tap.values[k] = k == 0 ? -3 - s : k * 100 + s;
        sw.tap.ringColour = s % 13;
        // 9 and 4 are the highest links CheckValues accepts; its test below refuses 10 and 5.
        sw.tap.layoutLinks[1] = 9;
        sw.tap.viewLinks[2] = 4;
        // Holds of odd switches are invalid but still carry a category and a text. Tests that
        // spoil a hold and expect a refusal must pick an even switch; the case of an unwritten
        // hold's text relies on switch 1 being odd.
        sw.hold.valid = s % 2 == 0;
        sw.hold.category = 5;
        // Quote, angle brackets and ampersand all need escaping in an XML attribute, so the round
        // trip fails if the writer puts them in raw.
        sw.hold.customText = "H\"<&>";
        // 23 is the highest override CheckValues takes, and -1 stands for no override.
        sw.presetOverride = s == 3 ? 23 : -1;
    }
    return layout;
}

// Parses text through ReadBytes and hands back the content even if reading failed. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value, so
// callers assert the layout count themselves before they dereference a layout.
CONTENT ReadText (const juce::String& text)
{
    CONTENT content;
    const auto error = ReadBytes (text.toRawUTF8(), text.getNumBytesAsUTF8(), content);
    EXPECT_EQ (error, juce::String()) << text;
    return content;
}

TEST (PbLayoutFile, WrittenFileReadsBackIntoTheSameRecords)
{
    juce::TemporaryFile temp (".pblayout");
    PB_LAYOUT_LIST layouts;
    layouts.Add (SampleLayout ("Gig Night", 1));
    layouts.Add (SampleLayout ("", 7));
    // 64 | 9 is 73 in the record, while the file has to show major 9.
    const DEVICE_VERSION unit { 17, 64 | 9, 4 };
    ASSERT_EQ (Write (temp.getFile(), layouts, unit), juce::String());

    // The writer's bytes: declaration, CR LF ends, the beta bit left out.
    const auto text = temp.getFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("<PB-Layouts version=\"2\" deviceId=\"17\" deviceMajor=\"9\" deviceMinor=\"4\">"));

    CONTENT content;
    ASSERT_EQ (Read (temp.getFile(), content), juce::String());
    EXPECT_EQ (content.version, 2);
    EXPECT_EQ (content.deviceId, 17);
    EXPECT_EQ (content.deviceMajor, 9);
    EXPECT_EQ (content.deviceMinor, 4);
    ASSERT_EQ (content.layouts.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        // A copy, so that the adjustment below leaves the written list as it was.
        auto expected = *layouts.Get (i);
        // SampleLayout does not set the hold's ring colour; the expectation is pinned to the 0
        // that reading yields.
        for (auto& sw : expected.switches)
            sw.hold.ringColour = 0; // the hold side has no ring colour in the file
        EXPECT_TRUE (*content.layouts.Get (i) == expected) << "layout " << i;
    }
}

TEST (PbLayoutFile, AWriteThatCannotCreateTheFileSaysSo)
{
    juce::TemporaryFile temp;
    ASSERT_TRUE (temp.getFile().createDirectory()); // a folder where the file should go
    PB_LAYOUT_LIST layouts;
    EXPECT_EQ (Write (temp.getFile(), layouts, { 17, 9, 4 }), juce::String (kCreateError));
    // The failed write must also leave alone what already stands at the target path.
    EXPECT_TRUE (temp.getFile().isDirectory());
}

TEST (PbLayoutFile, ReadingRules)
{
    // Collects the lenient parsing rules in one text. Numbers skip leading blanks, take a sign and
    // stop at the first other character: '  -4x' gives -4, '+12' gives 12, 'abc' gives 0. ' yes'
    // and 't' count as true, 'no' and '0' as false. The root's name does not matter for version 2,
    // and the seventh param, 99, has no slot and is dropped.
    const auto content = ReadText (
        "<anyRoot version=' 2' deviceId='16'>"
        "<PB-Layout valid=' yes' name='  spaced  '>"
        "<Switch><tap valid='t' category='  -4x' function='abc' ringColor='7'>"
        "<param value='+12'/><param value='-7'/><param value='1'/><param value='2'/><param value='3'/>"
        "<param value='4'/><param value='99'/></tap>"
        "<hold valid='no' category='3' ringColor='9'><layout-link link2='5' view3='2'/></hold>"
        "<per-preset-override/></Switch>"
        "<Switch><tap valid='0'/><per-preset-override value='5'/></Switch>"
        "</PB-Layout><PB-Layout/></anyRoot>");
    // The empty second PB-Layout still counts as a layout, only an invalid one.
    ASSERT_EQ (content.layouts.GetCount(), 2);
    EXPECT_EQ (content.deviceMajor, 0);
    const auto& first = *content.layouts.Get (0);
    EXPECT_TRUE (first.valid);
    EXPECT_EQ (first.name, juce::String ("  spaced  "));
    const auto& tap = first.switches[0].tap;
    EXPECT_TRUE (tap.valid);
    EXPECT_EQ (tap.category, -4);
    EXPECT_EQ (tap.function, 0);
    EXPECT_EQ (tap.ringColour, 7);
    const int values[] = { 12, -7, 1, 2, 3, 4 };
    for (int k = 0; k < kPbValueCount; ++k)
        EXPECT_EQ (tap.values[k], values[k]);
    const auto& hold = first.switches[0].hold;
    EXPECT_FALSE (hold.valid);
    EXPECT_EQ (hold.ringColour, 0);
    // The attribute numbers start at 1 and the arrays at 0, so link2 lands in index 1 and view3 in
    // index 2. They are read although this hold is invalid.
    EXPECT_EQ (hold.layoutLinks[1], 5);
    EXPECT_EQ (hold.viewLinks[2], 2);
    // An override element without a value and a missing element, as on switch 2, both give -1.
    EXPECT_EQ (first.switches[0].presetOverride, -1);
    EXPECT_EQ (first.switches[1].presetOverride, 5);
    EXPECT_EQ (first.switches[2].presetOverride, -1);
    EXPECT_FALSE (content.layouts.Get (1)->valid);
}

// In version 1 the root element is itself the layout and carries both the device and the layout
// attributes. The text holds a link of 3 and an override of 4 on purpose: both must be ignored and
// leave 0 and -1.
TEST (PbLayoutFile, Version1IsOneLayoutWithoutLinksOrOverrides)
{
    const auto content = ReadText (
        "<PB-Layout version='1' deviceId='17' deviceMajor='5' deviceMinor='2' valid='1' name='Old'>"
        "<Switch><tap valid='1' category='4'><param value='6'/><layout-link link1='3'/></tap>"
        "<per-preset-override value='4'/></Switch></PB-Layout>");
    ASSERT_EQ (content.layouts.GetCount(), 1);
    const auto& layout = *content.layouts.Get (0);
    EXPECT_EQ (layout.name, juce::String ("Old"));
    EXPECT_EQ (layout.switches[0].tap.values[0], 6);
    EXPECT_EQ (layout.switches[0].tap.layoutLinks[0], 0);
    EXPECT_EQ (layout.switches[0].presetOverride, -1);
    EXPECT_EQ (CheckLayoutCount (1, true),
               juce::String ("The selected layout file contains only 1 layout.\nPlease use \"Import Layout...\" to import this file."));
}

TEST (PbLayoutFile, UnreadableFilesAreRefused)
{
    // An empty error means the file is accepted. The version 65538 is 65536 + 2, so its low 16
    // bits are 2.
    const struct { std::string text; const char* error; } cases[] = {
        { "<PB-Layouts version='2'><PB-Layout>", kOpenError },                         // truncated
        { "<PB-Layouts version='2'><PB-Layout></PB-Layouts>", kOpenError },            // malformed
        { "<!DOCTYPE x [<!ENTITY a 'b'>]><PB-Layouts version='2'/>", kOpenError },      // declaration
        { "", kOpenError },
        { "<PB-Layouts version='3'/>", kVersionError },
        { "<PB-Layouts/>", kVersionError },
        { "<PB-Layouts version='65538'/>", "" },                                       // held in 16 bits: version 2
        { "<PB-Layouts version='2'/>", "" },
    };
    for (const auto& c : cases)
    {
        CONTENT content;
        EXPECT_EQ (ReadBytes (c.text.data(), c.text.size(), content), juce::String (c.error)) << c.text;
    }

    // The filler sits in an XML comment, so the document is well formed and has a supported
    // version. Its size above kMaxFileBytes is then the one reason left for Read to refuse it.
    std::string big = "<PB-Layouts version='2'><!--" + std::string (kMaxFileBytes, 'x') + "--></PB-Layouts>";
    juce::TemporaryFile temp (".pblayout");
    ASSERT_TRUE (temp.getFile().replaceWithData (big.data(), big.size()));
    CONTENT content;
    EXPECT_EQ (Read (temp.getFile(), content), juce::String (kOpenError));
    EXPECT_EQ (Read (temp.getFile().getSiblingFile ("missing.pblayout"), content), juce::String (kOpenError));
    EXPECT_EQ (Read (temp.getFile().getParentDirectory(), content), juce::String (kOpenError));
}

TEST (PbLayoutFile, VersionCompareNeedsTranslationAndQuestion)
{
    const DEVICE_VERSION unit { 17, 9, 4 };
    // Translation is needed as soon as model, major or minor differ, once the id is cut to a byte
    // (273 becomes 17) and the 64 bit is taken off the major. The question is asked only for a
    // newer file or another model. Major counts before minor: 8.9 is older than 9.4 and brings no
    // question, and 16 brings its question even at version 1.0.
    const struct { DEVICE_VERSION file; bool translate; const char* question; } cases[] = {
        { { 17, 9, 4 }, false, "" },
        { { 17, 64 | 9, 4 }, false, "" },
        { { 17, 9, 3 }, true, "" },
        { { 17, 8, 9 }, true, "" },
        { { 17, 9, 5 }, true, "The selected layout was saved from a newer firmware and may not be compatible. Continue?" },
        { { 17, 10, 0 }, true, "The selected layout was saved from a newer firmware and may not be compatible. Continue?" },
        { { 16, 1, 0 }, true, "The selected layout is from the Orbis Neo and may not be compatible. Continue ? " },
        { { 256 + 17, 9, 4 }, false, "" }, // the device id compares as a byte
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (NeedsTranslation (c.file, unit), c.translate) << c.file.modelId << " " << c.file.major << "." << c.file.minor;
        // The third argument is the model name that the question about another model inserts.
        EXPECT_EQ (GetCompatibilityQuestion (c.file, unit, "Orbis Neo"), juce::String (c.question));
    }
}

// Makes a list with one layout in which only switch 2 has functions: a tap with a block reference
// to translate, and a hold with the same value under a category that translation must not touch.
PB_LAYOUT_LIST OneEffectFunction (int function, int value1)
{
    PB_LAYOUT layout;
    layout.valid = true;
    layout.switches[2].tap.valid = true;
    layout.switches[2].tap.category = 4;
    layout.switches[2].tap.function = function;
    layout.switches[2].tap.values[0] = value1;
    // Copied after the tap is complete, so the hold starts with the same function and value; only
    // then does its category change.
    layout.switches[2].hold = layout.switches[2].tap;
    layout.switches[2].hold.category = 3; // not a block reference
    PB_LAYOUT_LIST list;
    list.Add (layout);
    return list;
}

TEST (PbLayoutFile, BlockReferencesTranslateBetweenModelsAndFirmware)
{
    const DEVICE_VERSION tk7 { 17, 9, 4 };
    // A value is a position in the block list of the file's model and firmware. Translation looks
    // up the block there and then searches the unit's list for it, and the first match wins. In
    // the first case position 10 on model 16 is block 2, which the TK7 has at 6. Function 0 uses
    // list A and function 1 the other list. Since list A repeats blocks, a position can move even
    // within one model, as 40 does to 39. An expected -1 marks a block with no match.
    const struct { DEVICE_VERSION file; int function, value; DEVICE_VERSION unit; int expected; } cases[] = {
        { { 16, 19, 0 }, 1, 10, tk7, 6 },      // block 2 is the TK7's position 6
        { { 16, 19, 0 }, 0, 10, tk7, 6 },      // list A: position 10 is 0, the TK7's first 0 is 6
        { { 16, 19, 0 }, 0, 500, tk7, 6 },     // outside the list: block 0
        { { 16, 20, 0 }, 1, 21, tk7, 11 },     // 122 moved two places on from major 20
        { { 16, 19, 0 }, 1, 17, tk7, -1 },     // block 120 is not on the TK7
        { { 18, 8, 1 }, 1, 49, tk7, 38 },      // 74 on the RW2 8.01 is position 49
        { { 18, 8, 2 }, 1, 51, tk7, 39 },      // from 8.02, 75 follows 74: 191 moved to 51
        { { 18, 13, 0 }, 1, 55, tk7, 41 },     // from 13, 206 and 207 follow 192 too: 42 at 55
        { { 17, 9, 3 }, 1, 40, tk7, 40 },      // same model: positions stay
        { { 17, 9, 3 }, 0, 40, tk7, 39 },      // list A names 191 for position 40
        { { 17, 9, 4 }, 1, 10, { 16, 33, 0 }, 16 },
    };
    for (const auto& c : cases)
    {
        // Translation rewrites the list in place, so each case needs a fresh one.
        auto layouts = OneEffectFunction (c.function, c.value);
        const auto unmatched = TranslateBlockReferences (layouts, c.file, c.unit);
        const auto& tap = layouts.Get (0)->switches[2].tap;
        if (c.expected < 0)
        {
            // Block 120 is not on the TK7: the function is dropped, not written as -1.
            ASSERT_EQ (unmatched.size(), 1u);
            // The switch is reported by its index from 0, unlike the messages of CheckValues,
            // which count from 1.
            EXPECT_EQ (unmatched[0].sw, 2);
            EXPECT_FALSE (unmatched[0].hold);
            EXPECT_FALSE (tap.valid);
            continue;
        }
        EXPECT_TRUE (unmatched.empty());
        EXPECT_TRUE (tap.valid);
        EXPECT_EQ (tap.values[0], c.expected) << c.file.modelId << " " << c.file.major << "." << c.file.minor << " value " << c.value;
        EXPECT_EQ (layouts.Get (0)->switches[2].hold.values[0], c.value); // category 3 is left alone
    }
}

TEST (PbLayoutFile, BlockListLengthsByFirmware)
{
    // The lengths mirror the shifts in the translation cases: two entries more from major 20 on
    // model 16, one more from 8.02 on model 18 and another two from 13. Minor 9 under major 19
    // still gives the old 100. An unknown model gives an empty list, and both lists of a device
    // have the same length.
    const struct { DEVICE_VERSION device; size_t length; } cases[] = {
        { { 17, 1, 0 }, 63 },  { { 16, 19, 9 }, 100 }, { { 16, 20, 0 }, 102 }, { { 16, 64 | 33, 0 }, 104 },
        { { 18, 8, 1 }, 83 },  { { 18, 8, 2 }, 84 },   { { 18, 9, 0 }, 84 },   { { 18, 13, 0 }, 86 },
        { { 5, 1, 0 }, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (GetBlockList (c.device, false).size(), c.length) << c.device.modelId << " " << c.device.major;
        EXPECT_EQ (GetBlockList (c.device, true).size(), c.length);
    }
}

TEST (PbLayoutFile, LayoutCountsForEachImport)
{
    const juce::String allLayoutsFile ("The selected layout file is an 'All Layouts' file.\n"
                                       "Please use \"Import All Layouts...\" to import this file.");
    const juce::String oneLayoutFile ("The selected layout file contains only 1 layout.\n"
                                      "Please use \"Import Layout...\" to import this file.");
    // Importing one layout takes exactly 1, importing all takes 2 or more. A count of 0 is refused
    // either way, with the same message as any other wrong count for that import.
    const struct { int count; bool all; juce::String error; } cases[] = {
        { 1, false, {} }, { 0, false, allLayoutsFile }, { 3, false, allLayoutsFile },
        { 2, true, {} },  { 12, true, {} },             { 1, true, oneLayoutFile }, { 0, true, oneLayoutFile },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CheckLayoutCount (c.count, c.all), c.error) << c.count << " " << c.all;
}

TEST (PbLayoutFile, ValuesTheUnitCannotHoldRefuseTheFileNamingTheSwitch)
{
    // Each case pushes one field just past its range or far outside it. The target is the index of
    // the layout to be written and shows in the message counted from 1, as the switch does: target
    // 2 with switch index 0 reads "Layout 3, switch 1".
    const struct { void (*damage) (PB_LAYOUT&); int target; const char* named; } cases[] = {
        { [] (PB_LAYOUT& l) { l.switches[4].tap.category = 14; }, 0, "Layout 1, switch 5 (tap): category 14" },
        { [] (PB_LAYOUT& l) { l.switches[0].hold.category = -1; }, 2, "Layout 3, switch 1 (hold): category -1" },
        { [] (PB_LAYOUT& l) { l.switches[1].tap.ringColour = 13; }, 0, "Layout 1, switch 2 (tap): ring colour 13" },
        { [] (PB_LAYOUT& l) { l.switches[11].presetOverride = 24; }, 8, "Layout 9, switch 12 (override): per-preset switch 24" },
        { [] (PB_LAYOUT& l) { l.switches[2].tap.values[5] = 40000; }, 0, "Layout 1, switch 3 (tap): value 6 = 40000" },
        { [] (PB_LAYOUT& l) { l.switches[2].hold.layoutLinks[0] = 10; }, 0, "Layout 1, switch 3 (hold): layout link 1 = 10" },
        { [] (PB_LAYOUT& l) { l.switches[2].hold.layoutLinks[2] = -2; }, 0, "Layout 1, switch 3 (hold): layout link 3 = -2" },
        { [] (PB_LAYOUT& l) { l.switches[2].tap.viewLinks[1] = 5; }, 0, "Layout 1, switch 3 (tap): view 2 = 5" },
        { [] (PB_LAYOUT& l) { l.switches[2].tap.function = 70000; }, 0, "Layout 1, switch 3 (tap): function 70000" },
    };
    for (const auto& c : cases)
    {
        PB_LAYOUT layout = SampleLayout ("x", 0);
        c.damage (layout);
        PB_LAYOUT_LIST list;
        list.Add (layout);
        const auto error = CheckValues (list, c.target);
        EXPECT_TRUE (error.contains (c.named)) << error;
        // An invalid function or layout is never written, so its values do not matter.
        list.Get (0)->valid = false;
        EXPECT_EQ (CheckValues (list, c.target), juce::String());
    }
    // The undamaged sample must pass, otherwise the refusals above would prove nothing. Its first
    // values go down to -14, so negative values are allowed.
    PB_LAYOUT_LIST fine;
    fine.Add (SampleLayout ("x", 0));
    EXPECT_EQ (CheckValues (fine, 0), juce::String());
    // A link the export could not read comes back as the copy's mark, which the paste skips.
    fine.Get (0)->switches[3].tap.layoutLinks[1] = kPbUnreadLayoutLink;
    EXPECT_EQ (CheckValues (fine, 0), juce::String());
}

TEST (PbLayoutFile, TextsAPlayerCouldNotTypeRefuseTheFileNamingLayoutAndField)
{
    // Each character travels as the code of one parameter: the editor lets a
    // player type only blank to tilde, so a file may bring nothing else.
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    const struct
    {
        const char* what;
        // std::function rather than the plain function pointer of the previous test, because some
        // of these lambdas capture utf8.
        std::function<void (PB_LAYOUT&)> damage;
        int target;
        const char* named;  // null: taken
    } cases[] = {
        { "emoji in a name", [&] (PB_LAYOUT& l) { l.name = utf8 ("Gig \xf0\x9f\x98\x80"); }, 0, "Layout 1, name" },
        { "accent in a name", [&] (PB_LAYOUT& l) { l.name = utf8 ("Caf\xc3\xa9"); }, 2, "Layout 3, name" },
        { "tab in a name", [] (PB_LAYOUT& l) { l.name = "A\tB"; }, 0, "Layout 1, name" },
        { "accent in a tap text", [&] (PB_LAYOUT& l) { l.switches[4].tap.customText = utf8 ("5 \xc2\xb5s"); }, 0,
          "Layout 1, switch 5 (tap), custom text" },
        { "delete in a hold text", [] (PB_LAYOUT& l) { l.switches[0].hold.customText = "\x7f"; }, 1,
          "Layout 2, switch 1 (hold), custom text" },
        { "beyond the cut", [&] (PB_LAYOUT& l) { l.name = juce::String::repeatedString ("n", 31) + utf8 ("\xc3\xa9"); }, 0,
          "Layout 1, name" },
        { "an unwritten hold's text", [&] (PB_LAYOUT& l) { l.switches[1].hold.customText = utf8 ("\xc3\xa9"); }, 0, nullptr },
        { "every typeable character", [] (PB_LAYOUT& l) { l.name = " !~09AZaz{}"; l.switches[0].tap.customText = "~ `"; }, 0,
          nullptr },
    };
    for (const auto& c : cases)
    {
        PB_LAYOUT layout = SampleLayout ("x", 0);
        c.damage (layout);
        PB_LAYOUT_LIST list;
        list.Add (layout);
        // CheckValues looks at the whole text, not at what TrimTexts would keep: the accent after
        // 31 letters would be cut off, yet the file is refused. Tab and delete test the two ends,
        // just outside the range from space to tilde.
        const auto error = CheckValues (list, c.target);
        if (c.named == nullptr)
        {
            EXPECT_EQ (error, juce::String()) << c.what;
            continue;
        }
        EXPECT_TRUE (error.startsWith ("The selected layout file holds a character the editor does not accept.")) << c.what;
        EXPECT_TRUE (error.contains (juce::String (c.named) + ": only the characters from space to ~ can be used."))
            << c.what << ": " << error;
        // A layout that is not written brings nothing to the unit.
        list.Get (0)->valid = false;
        EXPECT_EQ (CheckValues (list, c.target), juce::String()) << c.what;
    }
}

TEST (PbLayoutFile, TextsAreCutToWhatTravels)
{
    // The limits are 31 characters for a layout's name and 11 for a custom text, cut from the end
    // in place: of fifteen digits the first eleven stay.
    PB_LAYOUT_LIST list;
    auto layout = SampleLayout (juce::String::repeatedString ("n", 40), 0);
    layout.switches[0].tap.customText = "123456789012345";
    list.Add (layout);
    TrimTexts (list);
    EXPECT_EQ (list.Get (0)->name.length(), 31);
    EXPECT_EQ (list.Get (0)->switches[0].tap.customText, juce::String ("12345678901"));
}
} // namespace
