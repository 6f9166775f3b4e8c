#pragma once
// Parsers for the attribute texts of the skin, and the reading rules every
// widget reader shares (bounds, texts, numbers, colours, fonts).
#include <juce_graphics/juce_graphics.h>

class SkinManager;

/** x, y, width and height from one text such as "10,20,30,40". Fields are
    separated by comma, semicolon, blank, tab, carriage return or line feed;
    every separator ends a field, so "10, 20" holds an empty second field. A
    missing field reads as 0; fields after the fourth are ignored. */
juce::Rectangle<int> ParseRectangle (const juce::String& text);

/** As ParseRectangle, each field read as a decimal number. */
juce::Rectangle<float> ParseRectangleFloat (const juce::String& text);

/** Whether every field of a rectangle text, read as ParseRectangleFloat reads
    it but before its bounding, is finite and within [-limit, limit]. */
bool RectangleFieldsWithin (const juce::String& text, double limit);

/** Skips leading white space and reads an optional sign and decimal digits up
    to the first other character; 0 when there are none. Values beyond the
    32-bit range saturate. */
int SkipSpaceAtoi (const juce::String& text);

/** A named skin colour ("ornYellow", "black", "white", ...; exact case), else
    hexadecimal AARRGGBB where every character that is not a hexadecimal digit
    is skipped and only the low 32 bits remain. */
juce::Colour ColourFromSkinName (const juce::String& text);

/** A justification name ("left", "centred", "topRight", ...; exact case), else
    the decimal number of the flags. */
juce::Justification JustificationFromSkinName (const juce::String& text);

//==============================================================================
/** The reading rules shared by every reader of a skin element. Attribute names
    are compared exactly; a text attribute counts only when it is not empty. */
namespace SkinAttributes
{
/** "bounds" when present and not empty, else "positionX", "positionY",
    "width" and "height" (each 0 when absent). */
juce::Rectangle<int> ReadBounds (const juce::XmlElement& element);

/** Whether the attribute is present with a non-empty value. */
bool Has (const juce::XmlElement& element, const juce::String& name);

/** The attribute's text, or the fallback when it is absent or empty. */
juce::String Text (const juce::XmlElement& element, const juce::String& name, const juce::String& fallback = {});

/** The leading decimal integer of the value, or the fallback when absent. */
int Int (const juce::XmlElement& element, const juce::String& name, int fallback = 0);

/** The leading decimal number of the value, or the fallback when absent. */
double Real (const juce::XmlElement& element, const juce::String& name, double fallback = 0.0);

/** True when the first non-blank character is 1, t or y in either case; the
    fallback when absent. */
bool Bool (const juce::XmlElement& element, const juce::String& name, bool fallback = false);

/** ColourFromSkinName of the value, or the fallback when absent or empty. */
juce::Colour Colour (const juce::XmlElement& element, const juce::String& name, juce::Colour fallback = {});

/** The font of the named typeface (the skin manager's fallback typeface for a
    name it does not hold). When not even the fallback exists, the given font
    is kept: a font is never built from a missing typeface. */
juce::Font Font (const SkinManager& skin, const juce::String& typefaceName, const juce::Font& fallback = {});

/** Whether an element is a skin "Widget" (its tag without namespace, in any case). */
inline bool IsWidget (const juce::XmlElement& element)
{
    return element.getTagName().fromLastOccurrenceOf (":", false, false).equalsIgnoreCase ("Widget");
}

/** The reading every compound control's style record shares: the record is
    reset; with a skin and an element, "bounds" is read when given and each child
    Widget is handed to readChild with its "name". */
template <typename Record, typename ReadChild>
void ReadCompound (const SkinManager* skin, const juce::XmlElement* element, Record* record, ReadChild&& readChild)
{
    if (record == nullptr)
        return;
    *record = Record();
    if (skin == nullptr || element == nullptr)
        return;
    if (Has (*element, "bounds"))
        record->bounds = ParseRectangle (element->getStringAttribute ("bounds"));
    for (auto* child : element->getChildIterator())
        if (IsWidget (*child))
            readChild (child->getStringAttribute ("name"), child);
}
} // namespace SkinAttributes
