/*
 * Finds layout elements by tag and turns attribute text into values. The lookups share one tag
 * comparison and return pointers into the caller's XML tree, so that tree must outlive them.
 * Number lists go through SplitList and then ReadInt, piece by piece.
 */
#include "model/LayoutXmlHelpers.h"

#include "skin/SkinParsers.h"

namespace LayoutXml
{
bool TagIs (const juce::XmlElement& element, const char* tagName)
{
    return element.getTagName().equalsIgnoreCase (tagName);
}

const juce::XmlElement* FirstChild (const juce::XmlElement& element, const char* tagName)
{
    for (auto* child : element.getChildIterator())
        if (TagIs (*child, tagName))
            return child;

    return nullptr;
}

std::vector<const juce::XmlElement*> Children (const juce::XmlElement& element, const char* tagName)
{
    std::vector<const juce::XmlElement*> result;

    for (auto* child : element.getChildIterator())
        if (TagIs (*child, tagName))
            result.push_back (child);

    return result;
}

bool ReadYesNo (const juce::String& text)
{
    // Empty or blank text leaves the terminating null here, which matches none of the accepted
    // characters and so reads as false.
    auto c = *text.getCharPointer().findEndOfWhitespace();
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

int32_t ReadInt (const juce::String& text)
{
    return (int32_t) SkipSpaceAtoi (text);
}

juce::StringArray SplitList (const juce::String& text, const char* breakCharacters)
{
    juce::StringArray pieces;
    pieces.addTokens (text, breakCharacters, "");
    pieces.trim();
    // Trimming comes first so that a piece of blanks counts as empty: "1, ,3" split at commas
    // gives two pieces, not three.
    pieces.removeEmptyStrings();
    return pieces;
}

std::vector<int32_t> ReadNumberList (const juce::String& text, const char* breakCharacters)
{
    std::vector<int32_t> numbers;

    for (auto& piece : SplitList (text, breakCharacters))
        numbers.push_back (ReadInt (piece));

    return numbers;
}

void ReadFirmwareBounds (const juce::XmlElement& element, VersionControl& record)
{
    // Without the attribute the record's flag stays clear, which leaves that side of the window
    // open.
    if (element.hasAttribute ("version_gtet"))
    {
        auto version = ParseRectangle (element.getStringAttribute ("version_gtet"));
        record.SetLowerBound ((uint32_t) version.getX(), (uint32_t) version.getY());
    }

    if (element.hasAttribute ("version_lt"))
    {
        auto version = ParseRectangle (element.getStringAttribute ("version_lt"));
        record.SetUpperBound ((uint32_t) version.getX(), (uint32_t) version.getY());
    }
}
} // namespace LayoutXml
