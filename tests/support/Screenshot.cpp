/*
 * Paints components into ARGB images in memory, saves them as PNGs and measures the pixels of the
 * result. SaveScreenshot is Photograph followed by WritePng; SaveGallery lays out a grid of its
 * own and ends in the same writer. The probes that follow take a finished image and an area in its
 * pixels, so at a scale other than 1 a rectangle from AreaIn, which is in component units, has to
 * be scaled before it is used with them. Nothing is kept between calls except the files.
 */
#include "support/Screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <unistd.h>

namespace tk7test
{
juce::File ScreenshotFolder()
{
    auto env = juce::SystemStats::getEnvironmentVariable ("TK7_BINARY_DIR", {});
    auto base = env.isNotEmpty() ? juce::File (env) : juce::File::getCurrentWorkingDirectory();
    auto folder = base.getChildFile ("screenshots");
    folder.createDirectory();
    return folder;
}

namespace
{
void WritePng (const juce::Image& image, const juce::String& name)
{
    // The extension is appended, not substituted, so a dot in the name survives: "gain 1.5"
    // becomes "gain 1.5.png".
    auto file = ScreenshotFolder().getChildFile (name + ".png");
    // A process of its own: tests run side by side may write one name at once.
    auto temp = file.getSiblingFile ("." + juce::String ((int) ::getpid()) + "-" + file.getFileName() + ".tmp");
    // A FileOutputStream on an existing file starts at its end, so a leftover from an earlier
    // process with the same id would otherwise stay in front of the new picture.
    temp.deleteFile();
    {
        // The inner scope closes the stream, and so flushes it, before the file is moved.
        juce::FileOutputStream out (temp);
        // A file that cannot be opened ends the write silently; the callers still return their
        // image.
        if (! out.openedOk())
            return;
        juce::PNGImageFormat png;
        png.writeImageToStream (image, out);
    }
    // Within one folder the move is a rename, so the final name never shows a half-written
    // picture.
    temp.moveFileTo (file);
}
} // namespace

juce::Image SaveScreenshot (juce::Component& component, const juce::String& name, float scale, juce::Colour background)
{
    auto image = Photograph (component, scale, background);
    WritePng (image, name);
    return image;
}

juce::Image Photograph (juce::Component& component, float scale, juce::Colour background)
{
    // At least one pixel each way, so a component without a size still gives a valid image. A 100
    // by 40 component at scale 1.5 gives 150 by 60.
    const int w = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
    const int h = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        // False means the component's own alpha is respected, so a half-transparent one is blended
        // with the background.
        component.paintEntireComponent (g, false);
    }
    return image;
}

juce::Image SaveGallery (const juce::Array<juce::Component*>& components, const juce::StringArray& captions,
                         const juce::String& name, int columns, float scale, juce::Colour background)
{
    constexpr int pad = 12, captionHeight = 16;
    // Zero or negative columns would break the division and remainder below.
    columns = juce::jmax (1, columns);
    int cellW = 1, cellH = 1;
    for (auto* c : components)
        if (c != nullptr)
        {
            // Every cell takes the largest width and the largest height found, which need not come
            // from the same component.
            cellW = juce::jmax (cellW, c->getWidth());
            cellH = juce::jmax (cellH, c->getHeight());
        }
    // Rounds up, so a last row that is not full still counts: 5 components in 4 columns give (5 +
    // 3) / 4 = 2 rows.
    const int rows = (components.size() + columns - 1) / columns;
    // One pad before each cell and one after the last: 4 columns of 100 make 4 * 112 + 12 = 460
    // before scaling.
    const int w = juce::roundToInt ((float) (columns * (cellW + pad) + pad) * scale);
    const int h = juce::roundToInt ((float) (juce::jmax (1, rows) * (cellH + captionHeight + pad) + pad) * scale);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        for (int i = 0; i < components.size(); ++i)
        {
            auto* c = components[i];
            // With 4 columns and cells 100 by 50, index 5 is column 1 of row 1: x = 12 + 112 =
            // 124, y = 12 + 78 = 90.
            const int x = pad + (i % columns) * (cellW + pad);
            const int y = pad + (i / columns) * (cellH + captionHeight + pad);
            if (c != nullptr)
            {
                // Undoes the moved origin and the clip at the end of the block, since the caption
                // is placed in gallery coordinates and lies outside the component's clip.
                juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (x, y);
                g.reduceClipRegion (0, 0, c->getWidth(), c->getHeight()); // a fillAll stays in its cell
                c->paintEntireComponent (g, false);
            }
            g.setColour (juce::Colour (0xFFB8BCC4));
            g.setFont (11.0f);
            // A null component leaves its cell blank but keeps the caption; an index past the end
            // of the captions reads as an empty string.
            g.drawText (captions[i], x, y + cellH + 2, cellW, captionHeight - 2, juce::Justification::centredLeft, true);
        }
    }
    WritePng (image, name);
    return image;
}

namespace
{
bool Near (juce::Colour a, juce::Colour b, int tolerance)
{
    // The tolerance is inclusive and alpha is not compared.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

juce::Colour MeanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    double r = 0, g = 0, b = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    // An area wholly outside the picture divides zero sums by 1 and so comes back as opaque black.
    const double n = juce::jmax (1, area.getWidth() * area.getHeight());
    return juce::Colour ((juce::uint8) juce::roundToInt (r / n), (juce::uint8) juce::roundToInt (g / n),
                         (juce::uint8) juce::roundToInt (b / n));
}

float ShareNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    area = area.getIntersection (image.getBounds());
    int near = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            near += Near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return area.isEmpty() ? 0.0f : (float) near / (float) (area.getWidth() * area.getHeight());
}

bool HasInk (const juce::Image& image, juce::Rectangle<int> area, int tolerance, int minimum)
{
    area = area.getIntersection (image.getBounds());
    // Counts exact colours, so each blended shade at the edge of a letter has an entry of its own.
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];
    if (counts.empty())
        return false;
    // On a tie the first entry wins, which in this ordered map is the lowest ARGB value.
    const auto ground = juce::Colour (std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) {
                                          return a.second < b.second;
                                      })->first);
    int ink = 0;
    // Of 100 pixels with 90 of ground, 6 blends within the tolerance and 4 of clear text, only the
    // 4 count, which is short of the default minimum of 6.
    for (auto& [argb, count] : counts)
        if (! Near (juce::Colour (argb), ground, tolerance))
            ink += count;
    return ink >= minimum;
}

int LargestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    // The loops take their limits from the first picture, so the second must be at least as wide
    // and as high.
    const juce::Image::BitmapData x (a, juce::Image::BitmapData::readOnly), y (b, juce::Image::BitmapData::readOnly);
    for (int row = 0; row < a.getHeight(); ++row)
        for (int column = 0; column < a.getWidth(); ++column)
        {
            const auto p = x.getPixelColour (column, row), q = y.getPixelColour (column, row);
            for (int d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(),
                           p.getAlpha() - q.getAlpha() })
                largest = juce::jmax (largest, std::abs (d));
        }
    return largest;
}

juce::Rectangle<int> AreaIn (const juce::Component& photographed, const juce::Component& part)
{
    // Offsets of nested parents add up: a part at 10,5 in a panel at 20,30 of the photographed
    // component starts at 30,35.
    return photographed.getLocalArea (&part, part.getLocalBounds());
}
} // namespace tk7test
