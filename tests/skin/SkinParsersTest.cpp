/*
 * Pins down how attribute text from a skin becomes rectangles, integers, colours and justification
 * flags, malformed text included. Tables of text and result cover the free functions first;
 * SkinAttributes follows, which reads the same kinds of value from an XML element and adds a
 * fallback for absent or empty attributes. No case expects an error: a number that can't be read
 * gives zero or the caller's fallback.
 */
#include "skin/SkinParsers.h"

#include <gtest/gtest.h>

namespace
{
struct RectCase
{
    const char* text;
    int x, y, w, h;
};

TEST (SkinParsers, ParseRectangleSplitsAtEverySeparator)
{
    // Leading blanks are skipped, then each separator ends a field, and an empty field counts as
    // 0. So " 7 , 8" splits into 7, nothing, nothing and 8. Fields that are absent give 0, those
    // after the fourth are ignored, decimals are cut off and a number too large stops at the
    // largest int.
    const RectCase cases[] = {
        { "10,20,30,40", 10, 20, 30, 40 },
        { "10 20;30\t40", 10, 20, 30, 40 },
        { "10\r20\n30,40", 10, 20, 30, 40 },
        { "10, 20, 30, 40", 10, 0, 20, 0 },   // a blank after a comma is a field of its own
        { "  5,6", 5, 6, 0, 0 },
        { "1.9,2,3,4", 1, 2, 3, 4 },
        { "-3,+4, ,x", -3, 4, 0, 0 },
        { "1,2,3,4,5,6", 1, 2, 3, 4 },
        { " 7 , 8", 7, 0, 0, 8 },
        { "", 0, 0, 0, 0 },
        { "99999999999,1,2,3", 2147483647, 1, 2, 3 },
    };

    for (auto& c : cases)
        EXPECT_EQ (ParseRectangle (c.text), juce::Rectangle<int> (c.x, c.y, c.w, c.h)) << "text: '" << c.text << "'";
}

TEST (SkinParsers, ParseRectangleFloatReadsDecimals)
{
    EXPECT_EQ (ParseRectangleFloat ("0.5,1.5,2,3"), juce::Rectangle<float> (0.5f, 1.5f, 2.0f, 3.0f));
    // An exponent is understood, and reading stops at the first character that doesn't fit: "2.5x"
    // gives 2.5 and "abc" gives 0.
    EXPECT_EQ (ParseRectangleFloat (" -1e1;2.5x,abc"), juce::Rectangle<float> (-10.0f, 2.5f, 0.0f, 0.0f));
    // The blank after the comma takes up the second field here too, so the 2 ends up as the width.
    EXPECT_EQ (ParseRectangleFloat ("1, 2"), juce::Rectangle<float> (1.0f, 0.0f, 2.0f, 0.0f));
}

TEST (SkinParsers, SkipSpaceAtoiReadsTheLeadingInteger)
{
    // A sign counts only directly before a digit, so "- 4" gives 0. Numbers out of range stop at
    // the limit. The smallest int is written as a subtraction because 2147483648 doesn't fit an
    // int literal.
    const std::pair<const char*, int> cases[] = {
        { "42", 42 }, { "  -17x", -17 }, { "+8", 8 }, { "\t 3.9", 3 }, { "x1", 0 }, { "", 0 }, { "-", 0 },
        { "- 4", 0 }, { "-99999999999", -2147483647 - 1 },
    };

    for (auto& [text, value] : cases)
        EXPECT_EQ (SkipSpaceAtoi (text), value) << "text: '" << text << "'";
}

TEST (SkinParsers, ColourFromSkinNameKnowsNamesElseReadsHex)
{
    // Text that isn't a known name is read digit by digit: each hexadecimal digit shifts the value
    // left by four bits and other characters are skipped. Only the last eight digits remain, so
    // "12345678AB" loses its 1 and 2.
    const std::pair<const char*, juce::uint32> cases[] = {
        { "ornYellow", 0xFFFFBC00 },      { "ornYellowDim", 0xFFA47C16 }, { "ornYellowPlugin", 0xFFECB300 },
        { "ornUniversalBlue", 0xFF00CCFF }, { "ornUniversalValue", 0xFFFFFFFF }, { "ornAqua", 0xFF00FFFF },
        { "black", 0xFF000000 },          { "white", 0xFFFFFFFF },
        { "ORNYELLOW", 0x0000000E },      // not a name: its only hexadecimal digit is the E
        { "ff262626", 0xFF262626 },       { "0xFFBABDBD", 0xFFBABDBD },  // "0x" adds a 0 that is shifted out
        { "7F000000", 0x7F000000 },       { "c0ffee", 0x00C0FFEE },      // six digits: fully transparent
        { "12345678AB", 0x345678AB },     { "", 0 },                     { "#FF-00 11 22", 0xFF001122 },
    };

    for (auto& [text, argb] : cases)
        EXPECT_EQ (ColourFromSkinName (text).getARGB(), argb) << "text: '" << text << "'";
}

TEST (SkinParsers, JustificationFromSkinNameKnowsNamesElseReadsNumber)
{
    // Combined names are sums of the single flags: centred is 4 + 32 = 36 and topRight is 8 + 2 =
    // 10. Names must match in case, so "Centred" is read as a number and gives 0.
    const std::pair<const char*, int> cases[] = {
        { "left", 1 },         { "right", 2 },         { "horizontallyCentred", 4 },   { "top", 8 },
        { "bottom", 16 },      { "verticallyCentred", 32 }, { "horizontallyJustified", 64 },
        { "centred", 36 },     { "centredLeft", 33 },  { "centredRight", 34 },         { "centredTop", 12 },
        { "centredBottom", 20 }, { "topLeft", 9 },     { "topRight", 10 },             { "bottomLeft", 17 },
        { "bottomRight", 18 }, { "36", 36 },           { "Centred", 0 },               { "", 0 },
        { " 20", 20 },
    };

    for (auto& [text, flags] : cases)
        EXPECT_EQ (JustificationFromSkinName (text).getFlags(), flags) << "text: '" << text << "'";

    // The names give the framework's own flags.
    EXPECT_EQ (JustificationFromSkinName ("centredLeft"), juce::Justification::centredLeft);
    EXPECT_EQ (JustificationFromSkinName ("bottomRight"), juce::Justification::bottomRight);
}

TEST (SkinAttributes, FollowTheSharedReadingRules)
{
    auto e = juce::parseXML ("<Widget bounds=\"1,2,3,4\" positionX=\"9\" empty=\"\" text=\"Gain\" n=\" -5px\" "
                             "b=\" yes\" f=\"no\" r=\"2.5e1\" c=\"white\"/>");
    ASSERT_NE (e, nullptr);
    namespace A = SkinAttributes;

    // "bounds" takes precedence: the x is 1, not the 9 from positionX.
    EXPECT_EQ (A::ReadBounds (*e), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_TRUE (A::Has (*e, "text"));
    // An empty attribute counts as absent, which is why Text keeps the fallback in the next check.
    EXPECT_FALSE (A::Has (*e, "empty"));
    EXPECT_EQ (A::Text (*e, "empty", "kept"), "kept");
    EXPECT_EQ (A::Int (*e, "n", 7), -5);
    EXPECT_EQ (A::Int (*e, "absent", 7), 7);
    EXPECT_TRUE (A::Bool (*e, "b"));
    // A value that is present beats the fallback, even when it says no.
    EXPECT_FALSE (A::Bool (*e, "f", true));
    EXPECT_TRUE (A::Bool (*e, "absent", true));
    EXPECT_DOUBLE_EQ (A::Real (*e, "r"), 25.0);
    EXPECT_EQ (A::Colour (*e, "c").getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (A::Colour (*e, "empty", juce::Colours::red), juce::Colours::red);

    // Without "bounds" (or with an empty one) the four position attributes count.
    auto p = juce::parseXML ("<Widget bounds=\"\" positionX=\"5\" positionY=\"-6\" height=\"8\"/>");
    // The width isn't given and becomes 0, while the negative y is kept.
    EXPECT_EQ (A::ReadBounds (*p), juce::Rectangle<int> (5, -6, 0, 8));
}
} // namespace

TEST (SkinAttributes, NumbersNoDrawingCanUseGiveTheFallback)
{
    // 1e99 is finite as a double but beyond the range of a float, and it is refused like inf and
    // nan. The ordinary negative number shows that the sign isn't the reason.
    auto e = juce::parseXML ("<Widget a=\"inf\" b=\"nan\" c=\"1e99\" d=\"-2.5\" r=\"inf,1,1e40,2\"/>");
    EXPECT_DOUBLE_EQ (SkinAttributes::Real (*e, "a", 1.0), 1.0);
    EXPECT_DOUBLE_EQ (SkinAttributes::Real (*e, "b", 2.0), 2.0);
    EXPECT_DOUBLE_EQ (SkinAttributes::Real (*e, "c", 3.0), 3.0);
    EXPECT_DOUBLE_EQ (SkinAttributes::Real (*e, "d", 3.0), -2.5);
    // A rectangle has no fallback, so each unusable field becomes 0 and its neighbours keep their
    // places. 1e40 is too large for a float.
    EXPECT_EQ (ParseRectangleFloat (e->getStringAttribute ("r")), juce::Rectangle<float> (0, 1, 0, 2));
}
