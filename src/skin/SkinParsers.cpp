/*
 * Turns the text of skin attributes into rectangles, numbers, colours, justifications and fonts.
 * The parsers at the top work on bare text; the SkinAttributes functions fetch an attribute from
 * an element, decide whether it counts as given, and pass its text on. Nothing here reports an
 * error: unreadable text ends as zero or as the caller's fallback. No state is kept between calls,
 * so they may come in any order, though a font lookup depends on what the skin manager has loaded
 * by then.
 */
#include "skin/SkinParsers.h"

#include <cmath>

#include "skin/SkinManager.h"

#include <limits>

namespace
{
juce::String::CharPointerType skipSpace (juce::String::CharPointerType p)
{
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    return p;
}

/** The four fields of a rectangle text, after leading white space. */
juce::StringArray rectangleFields (const juce::String& text)
{
    juce::StringArray fields;
    // Leading white space has to go first because a blank is itself a separator: " 10,20,30,40"
    // would otherwise start with an empty field and read as 0, 10, 20, 30.
    fields.addTokens (juce::String (skipSpace (text.getCharPointer())), ",; \t\r\n", {});
    return fields;
}

struct NamedColour
{
    const char* name;
    juce::uint32 argb;
};

constexpr NamedColour namedColours[] = {
    { "ornYellow", 0xFFFFBC00 },        { "ornYellowDim", 0xFFA47C16 },
    { "ornYellowPlugin", 0xFFECB300 },  { "ornUniversalBlue", 0xFF00CCFF },
    { "ornUniversalValue", 0xFFFFFFFF }, { "ornAqua", 0xFF00FFFF },
    { "black", 0xFF000000 },            { "white", 0xFFFFFFFF },
};

struct NamedJustification
{
    const char* name;
    int flags;
};

// The numbers are juce::Justification flags, and combined names are sums of them: "centred" is 4 +
// 32 = 36, "topLeft" is 1 + 8 = 9.
constexpr NamedJustification namedJustifications[] = {
    { "left", 1 },        { "right", 2 },         { "horizontallyCentred", 4 },
    { "top", 8 },         { "bottom", 16 },       { "verticallyCentred", 32 },
    { "horizontallyJustified", 64 },              { "centred", 36 },
    { "centredLeft", 33 }, { "centredRight", 34 }, { "centredTop", 12 },
    { "centredBottom", 20 }, { "topLeft", 9 },    { "topRight", 10 },
    { "bottomLeft", 17 }, { "bottomRight", 18 },
};
} // namespace

int SkipSpaceAtoi (const juce::String& text)
{
    auto p = skipSpace (text.getCharPointer());
    bool negative = false;

    // At most one sign is taken and a digit must follow it directly, so "--5" and "- 5" both read
    // as 0.
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // One more than the largest int, which is the magnitude of the smallest. Clamping to it after
    // every digit keeps the 64-bit value from overflowing however long the text is. "2147483648"
    // becomes 2147483647, while "-2147483648" is kept exactly.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;

    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        value = juce::jmin (limit, value * 10 + (*p - '0'));

    if (negative)
        return (int) -value;

    return (int) juce::jmin (value, (juce::int64) std::numeric_limits<int>::max());
}

juce::Rectangle<int> ParseRectangle (const juce::String& text)
{
    auto fields = rectangleFields (text);
    // Indexing a StringArray past its end gives an empty string, so a short text needs no check of
    // its field count.
    return { SkipSpaceAtoi (fields[0]), SkipSpaceAtoi (fields[1]), SkipSpaceAtoi (fields[2]), SkipSpaceAtoi (fields[3]) };
}

namespace
{
/** A skin number that drawing can use: "inf", "nan" and values beyond any
    screen give the fallback, so no later conversion overflows. */
double boundedNumber (double value, double fallback)
{
    constexpr double limit = 1.0e7;
    // A value out of range is replaced, not clamped: 2e7 gives the fallback, not 1e7.
    return (std::isfinite (value) && std::abs (value) <= limit) ? value : fallback;
}
} // namespace

juce::Rectangle<float> ParseRectangleFloat (const juce::String& text)
{
    auto fields = rectangleFields (text);
    auto number = [] (const juce::String& field)
    {
        auto p = skipSpace (field.getCharPointer());
        // readDoubleValue advances the pointer it is given, hence the local p. The bound is
        // applied while the value is still a double, before it is narrowed to float.
        return (float) boundedNumber (juce::CharacterFunctions::readDoubleValue (p), 0.0);
    };
    return { number (fields[0]), number (fields[1]), number (fields[2]), number (fields[3]) };
}

juce::Colour ColourFromSkinName (const juce::String& text)
{
    // Names must be tried before the digits, since they contain hexadecimal letters themselves:
    // "black" read as digits would be b, a, c, or 0x00000BAC.
    for (auto& named : namedColours)
        if (text == named.name)
            return juce::Colour (named.argb);

    juce::uint32 value = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (*p);

        // Each digit pushes the earlier ones up four bits, and bits beyond 32 fall off.
        // "#FF00CCFF" gives 0xFF00CCFF; six digits such as "FFBC00" leave the alpha at 0, which is
        // fully transparent.
        if (digit >= 0)
            value = (value << 4) + (juce::uint32) digit;
    }
    return juce::Colour (value);
}

juce::Justification JustificationFromSkinName (const juce::String& text)
{
    for (auto& named : namedJustifications)
        if (text == named.name)
            return juce::Justification (named.flags);

    // A text that is neither a known name nor a number gives flags of 0.
    return juce::Justification (SkipSpaceAtoi (text));
}

//==============================================================================
namespace SkinAttributes
{
bool Has (const juce::XmlElement& element, const juce::String& name)
{
    return element.getStringAttribute (name).isNotEmpty();
}

juce::String Text (const juce::XmlElement& element, const juce::String& name, const juce::String& fallback)
{
    auto value = element.getStringAttribute (name);
    return value.isNotEmpty() ? value : fallback;
}

int Int (const juce::XmlElement& element, const juce::String& name, int fallback)
{
    // Presence alone decides here, unlike in Text and Colour: an attribute that is present but
    // empty reads as 0, not as the fallback.
    return element.hasAttribute (name) ? SkipSpaceAtoi (element.getStringAttribute (name)) : fallback;
}

double Real (const juce::XmlElement& element, const juce::String& name, double fallback)
{
    return boundedNumber (element.getDoubleAttribute (name, fallback), fallback);
}

bool Bool (const juce::XmlElement& element, const juce::String& name, bool fallback)
{
    return element.getBoolAttribute (name, fallback);
}

juce::Colour Colour (const juce::XmlElement& element, const juce::String& name, juce::Colour fallback)
{
    return Has (element, name) ? ColourFromSkinName (element.getStringAttribute (name)) : fallback;
}

juce::Rectangle<int> ReadBounds (const juce::XmlElement& element)
{
    // The two forms are never mixed: with bounds="10,20" the width and height are 0, even if the
    // element also has "width" and "height".
    if (Has (element, "bounds"))
        return ParseRectangle (element.getStringAttribute ("bounds"));

    return { Int (element, "positionX"), Int (element, "positionY"), Int (element, "width"), Int (element, "height") };
}

juce::Font Font (const SkinManager& skin, const juce::String& typefaceName, const juce::Font& fallback)
{
    // Nothing of the fallback, such as its height, carries over to a font made from a typeface.
    if (auto typeface = skin.GetFont (typefaceName))
        return juce::Font (typeface);

    return fallback;
}
} // namespace SkinAttributes
