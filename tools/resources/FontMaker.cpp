// Build-time tool: turns TrueType faces into the archive's ".stf" typefaces
// (a serialised juce::CustomTypeface, which the framework writes zlib-compressed).
//
//   tk7_font_maker <list file> <font folder> <licence file> <output folder> <stamp file>
//
// Each line of the list names an entry and the face it is built from; '#'
// starts a comment. The licence of the faces is copied beside them.
#include "ToolSupport.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
/** The characters every typeface carries: Latin-1, the extra letters of the
    Western code page, typographic punctuation, a few symbols the panels use. */
struct CharRange
{
    juce::juce_wchar first;
    int count;
};

constexpr CharRange characterRanges[] = {
    { 0x0020, 0x5F },  // printable ASCII
    { 0x00A0, 0x60 },  // Latin-1 supplement
    { 0x0152, 2 },     { 0x0160, 2 }, { 0x0178, 1 }, { 0x017D, 2 }, { 0x0192, 1 },
    { 0x02C6, 1 },     { 0x02DC, 1 },
    { 0x2010, 0x18 },  // dashes, quotes, bullet, ellipsis
    { 0x2030, 1 },     { 0x2039, 2 },
    { 0x20AC, 1 },     // euro
    { 0x2122, 1 },     // trade mark
    { 0x2190, 4 },     // arrows
    { 0x2212, 1 },     // minus
    { 0x25B2, 1 },     { 0x25B6, 1 }, { 0x25BC, 1 }, { 0x25C0, 1 }, // triangles
    { 0x2713, 1 },     // check mark
};

juce::Typeface::Ptr loadFace (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;

    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    // The framework hands back an empty face for data it cannot read.
    if (face == nullptr || face->getName().isEmpty())
        return nullptr;

    return face;
}

// Symbol faces draw a drop-down arrow in place of one letter: the menu-arrow
// labels' face at U+00C9, and the face of the exchange's drop-down buttons
// ("15  " followed by the mark) at U+00D6, which is also the manager's scratchpad arrow.
struct ArrowFace
{
    const char* entry;
    juce::juce_wchar arrowChar;
};
constexpr ArrowFace arrowFaces[] = { { "_fdn_demi.stf", 0x00C9 }, { "_luSym.stf", 0x00D6 } };

/** The arrow's code point in the entry's face, or 0 when it has none. */
juce::juce_wchar arrowCharOf (const juce::String& entry)
{
    for (const auto& f : arrowFaces)
        if (entry == f.entry)
            return f.arrowChar;
    return 0;
}

bool buildTypeface (const juce::File& source, const juce::File& target, juce::juce_wchar menuArrowChar)
{
    const bool withMenuArrow = menuArrowChar != 0;
    auto face = loadFace (source);

    if (face == nullptr)
        return false;

    juce::CustomTypeface custom;
    custom.setCharacteristics (face->getName(), face->getStyle(), face->getAscent(), L' ');

    for (auto& range : characterRanges)
    {
        if (withMenuArrow && range.first <= menuArrowChar && menuArrowChar < range.first + range.count)
        {
            // The arrow takes the place of the letter it stands on in this face.
            custom.addGlyphsFromOtherTypeface (*face, range.first, (int) (menuArrowChar - range.first));
            custom.addGlyphsFromOtherTypeface (*face, menuArrowChar + 1,
                                               (int) (range.first + range.count - menuArrowChar - 1));
            continue;
        }
        custom.addGlyphsFromOtherTypeface (*face, range.first, range.count);
    }

    if (withMenuArrow)
    {
        // A downward arrow head, baseline at 0 and one unit the font height.
        juce::Path arrow;
        arrow.addTriangle (0.08f, -0.50f, 0.62f, -0.50f, 0.35f, -0.18f);
        custom.addGlyph (menuArrowChar, arrow, 0.70f);
    }

    juce::MemoryOutputStream out;

    if (! custom.writeToStream (out))
        return false;

    return tk7tools::writeFileAtomically (target, out.getData(), out.getDataSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 6)
        return tk7tools::fail ("usage: tk7_font_maker <list> <font folder> <licence> <output folder> <stamp>");

    const juce::File listFile (juce::String::fromUTF8 (argv[1]));
    const juce::File fontFolder (juce::String::fromUTF8 (argv[2]));
    const juce::File licence (juce::String::fromUTF8 (argv[3]));
    const juce::File outFolder (juce::String::fromUTF8 (argv[4]));
    const juce::File stamp (juce::String::fromUTF8 (argv[5]));

    if (! tk7tools::resetFolder (outFolder))
        return tk7tools::fail ("cannot prepare " + outFolder.getFullPathName());

    juce::StringArray lines;
    listFile.readLines (lines);

    if (lines.isEmpty())
        return tk7tools::fail ("no typefaces listed in " + listFile.getFullPathName());

    for (auto line : lines)
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();

        if (line.isEmpty())
            continue;

        juce::StringArray fields;
        fields.addTokens (line, " \t", {});
        fields.removeEmptyStrings();

        if (fields.size() != 2)
            return tk7tools::fail ("bad line in " + listFile.getFileName() + ": " + line);

        const auto& entry = fields[0];

        if (entry.contains ("..") || entry.startsWithChar ('/'))
            return tk7tools::fail ("entry names stay inside the archive: " + entry);

        auto source = fontFolder.getChildFile (fields[1]);

        if (entry.endsWithIgnoreCase (".ttf"))
        {
            // A face the skin names as a font file travels as the file itself.
            juce::MemoryBlock bytes;
            if (! source.loadFileAsData (bytes) || ! tk7tools::writeFileAtomically (outFolder.getChildFile (entry), bytes))
                return tk7tools::fail ("cannot copy " + source.getFullPathName() + " as " + entry);
            continue;
        }

        if (! buildTypeface (source, outFolder.getChildFile (entry), arrowCharOf (entry)))
            return tk7tools::fail ("cannot build " + entry + " from " + source.getFullPathName());
    }

    juce::MemoryBlock licenceText;

    if (! licence.loadFileAsData (licenceText)
        || ! tk7tools::writeFileAtomically (outFolder.getChildFile ("Fonts/DejaVu-copyright.txt"), licenceText))
        return tk7tools::fail ("cannot copy the font licence " + licence.getFullPathName());

    if (! stamp.replaceWithText (listFile.getFullPathName()))
        return tk7tools::fail ("cannot write " + stamp.getFullPathName());

    return 0;
}
