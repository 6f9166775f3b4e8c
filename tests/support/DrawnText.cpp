/*
 * Paints a component into an off-screen image with a software renderer that turns each glyph it
 * draws into one character of a string. A glyph number has meaning only within its typeface, so
 * each typeface met gets its own reverse table, made by laying out the printable ASCII characters
 * singly. The recorder and its tables last for one call.
 */
#include "support/DrawnText.h"

#include <map>

namespace tk7test
{
namespace
{
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        text << CharacterOf (getFont(), glyphNumber);
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    juce::String text;

private:
    juce::String CharacterOf (const juce::Font& font, int glyph)
    {
        auto typeface = font.getTypefacePtr();
        if (typeface == nullptr)
            return "?";
        auto& table = tables[typeface.get()];
        if (table.empty())
            for (juce::juce_wchar c = 32; c < 127; ++c)
            {
                juce::Array<int> glyphs;
                juce::Array<float> offsets;
                typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
                // The lowest character code wins when two characters share a glyph; a character
                // laid out as several glyphs gets no entry.
                if (glyphs.size() == 1 && table.count (glyphs[0]) == 0)
                    table[glyphs[0]] = c;
            }
        const auto found = table.find (glyph);
        return found != table.end() ? juce::String::charToString (found->second) : juce::String ("?");
    }

    std::map<const juce::Typeface*, std::map<int, juce::juce_wchar>> tables;
};
} // namespace

juce::String DrawnText (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    GlyphRecorder recorder (image);
    juce::Graphics g (recorder);
    component.paintEntireComponent (g, true);
    return recorder.text;
}
} // namespace tk7test
