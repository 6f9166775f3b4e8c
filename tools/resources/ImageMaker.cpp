// Build-time tool: draws the pictures a skin names and that are not authored
// by hand: the block backgrounds, menu icons and icon drawables of every
// BlockIcon, the drag cursors of MouseCursors, the pictures of the title bar
// and the message dialog, the preference pages' selector fields and check
// mark, the firmware tool window's artwork, and the missing-image picture.
//
//   tk7_image_maker <skin xml> <source folder> <font folder> <output folder> <stamp file>
//
// A name that already exists in the source folder is left to that file. The
// skin is the one list of what exists: adding a BlockIcon is all it takes to
// get its pictures.
#include "LookImages.h"
#include "ToolWindowImages.h"
#include "ToolSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <png.h>

#include <map>
#include <vector>

namespace
{
constexpr float pictureScale = 2.0f;          // raster pictures are drawn at twice the design size
// The cell size fixes the pixel size of backgrounds and the view box of icon drawings alike, so
// both cover the same area when laid over each other.
constexpr int cellWidth = 66, cellHeight = 49; // a block cell at design size
constexpr int menuIconSize = 20;
constexpr int cursorSize = 32;

/** The colours of the generated pictures. The skin gives them as attributes
    of its BlockIcons and MouseCursors elements (from its palette entities);
    these defaults only stand in for a skin that gives none. */
struct Palette
{
    juce::Colour ink { 0xff0c0c0c };        // dark marks on light ground
    juce::Colour paper { 0xfff2f2f2 };      // light marks on dark ground
    juce::Colour neutral { 0xff3d3d3d };    // families without a colour, bypassed blocks
    juce::Colour ground { 0xff1c1d20 };     // what the block tints blend into
    juce::Colour moveBadge { 0xffc6c6c6 };
    juce::Colour copyBadge { 0xff4caf50 };
    juce::Colour swapBadge { 0xff00ccff };
    juce::Colour disallowBadge { 0xffe53935 };

    // Returns a changed copy and leaves this palette alone. An absent or empty attribute keeps the
    // default, so a skin may give just some of the colours.
    Palette withColoursOf (const juce::XmlElement& e) const
    {
        // The table below points into this copy, so writing through a pointer changes the value
        // that is returned.
        auto p = *this;
        const std::pair<const char*, juce::Colour*> fields[] = {
            { "ink", &p.ink }, { "paper", &p.paper }, { "neutral", &p.neutral }, { "ground", &p.ground },
            { "moveBadge", &p.moveBadge }, { "copyBadge", &p.copyBadge }, { "swapBadge", &p.swapBadge },
            { "disallowBadge", &p.disallowBadge },
        };

        // The text is read as a plain hex number in alpha, red, green, blue order. It needs all
        // eight digits: "ff4caf50" is opaque, while "4caf50" would have alpha 0 and draw nothing.
        for (auto& [name, colour] : fields)
            if (e.getStringAttribute (name).isNotEmpty())
                *colour = juce::Colour::fromString (e.getStringAttribute (name));

        return p;
    }
};

// Carries the one typeface used for lettering. Most pictures take text as outlines through
// textPath; labelFont serves code that lays out whole lines.
struct Painter
{
    // Shared by reference count, so copying a Painter is cheap. main checks that the face is
    // usable before anything draws with it.
    juce::Typeface::Ptr labelFace;

    juce::Font labelFont (float height) const
    {
        juce::Font f (labelFace);
        f.setHeight (height);
        return f;
    }

    /** The outline of a text line, centred on (cx, baseline-relative cy),
        squeezed horizontally when it would be wider than maxWidth. */
    juce::Path textPath (const juce::String& text, float height, float cx, float cy, float maxWidth) const
    {
        // Goes through the tool window's outline code, so every picture places and squeezes its
        // lettering by the same rule.
        return toolwindowimages::TextOutline (labelFace, text, height, cx, cy, maxWidth);
    }
};

// Makes a cleared, transparent picture whose pixel size is the design size times pictureScale: a
// 66 by 49 cell becomes 132 by 98 pixels. The caller must put the same scale on its Graphics, or
// the drawing fills just the top left quarter.
juce::Image newPicture (int width, int height)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt (width * pictureScale),
                        juce::roundToInt (height * pictureScale), true);
}

/** Block background: a soft vertical gradient tinted with the family's accent
    and a thin accent line along the top. */
juce::Image drawBackground (const Palette& palette, juce::Colour accent)
{
    auto image = newPicture (cellWidth, cellHeight);
    juce::Graphics g (image);
    // From here on coordinates are in design units; the transform doubles them to pixels.
    g.addTransform (juce::AffineTransform::scale (pictureScale));

    const auto base = palette.ground;
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) cellWidth, (float) cellHeight);
    // The accent's share falls from 42 percent at the top to 14 percent at the bottom. With the
    // default ground, whose red is 28, and an accent with red 255, red runs from about 123 down to
    // about 60.
    g.setGradientFill (juce::ColourGradient::vertical (base.interpolatedWith (accent, 0.42f), 0.0f,
                                                       base.interpolatedWith (accent, 0.14f), (float) cellHeight));
    g.fillRect (area);
    // Painted after the gradient so that it lies on top. Two design units make a line of four
    // pixels.
    g.setColour (accent.withAlpha (0.9f));
    g.fillRect (area.withHeight (2.0f));
    return image;
}

/** Menu icon: a rounded tile in the accent with the block's label. */
juce::Image drawMenuIcon (const Painter& painter, const Palette& palette, const juce::String& label, juce::Colour accent)
{
    auto image = newPicture (menuIconSize, menuIconSize);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pictureScale));

    const auto size = (float) menuIconSize;
    g.setColour (accent);
    // Inset by half a unit on each side, which leaves room for smooth edges: the tile spans 0.5 to
    // 19.5.
    g.fillRoundedRectangle (0.5f, 0.5f, size - 1.0f, size - 1.0f, 3.5f);

    if (label.isEmpty())
    {
        // The shunt is a plain wire through the tile.
        g.setColour (palette.ink);
        // With a tile of 20 the wire covers x from 2 to 18 and y from 9 to 11, so it is centred.
        g.fillRect (2.0f, size * 0.5f - 1.0f, size - 4.0f, 2.0f);
    }
    else
    {
        g.setColour (palette.ink);
        // Labels of up to three characters are drawn 8 high and longer ones 6.5. Whatever is still
        // wider than 17 is squeezed by textPath and stays inside the tile.
        g.fillPath (painter.textPath (label, label.length() > 3 ? 6.5f : 8.0f, size * 0.5f, size * 0.5f, size - 3.0f));
    }
    return image;
}

juce::String svgNumber (float v)
{
    auto s = juce::String (v, 2);

    // The test for a point protects whole numbers. "10.00" loses its zeros and then the point, and
    // the loop stops at "10" instead of going on to "1".
    while (s.containsChar ('.') && (s.endsWithChar ('0') || s.endsWithChar ('.')))
        s = s.dropLastCharacters (1);

    // A tiny negative value rounds to "-0.00" and is stripped to "-0", which is turned into a
    // plain zero.
    return s == "-0" ? juce::String ("0") : s;
}

// Writes a path as SVG path commands with absolute coordinates. The upper-case letters matter:
// lower-case ones would make every point relative to the one before. An empty path gives an empty
// string.
juce::String svgPathData (const juce::Path& path)
{
    juce::String d;
    juce::Path::Iterator it (path);

    // The iterator's type and points are valid only after next() has returned true, so the loop
    // advances before it reads.
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                d << "M" << svgNumber (it.x1) << " " << svgNumber (it.y1);
                break;
            case juce::Path::Iterator::lineTo:
                d << "L" << svgNumber (it.x1) << " " << svgNumber (it.y1);
                break;
            // The first point is the control point and the second the end point, the same order in
            // the iterator and in SVG. For the cubic below, two control points come before the
            // end.
            case juce::Path::Iterator::quadraticTo:
                d << "Q" << svgNumber (it.x1) << " " << svgNumber (it.y1) << " "
                  << svgNumber (it.x2) << " " << svgNumber (it.y2);
                break;
            case juce::Path::Iterator::cubicTo:
                d << "C" << svgNumber (it.x1) << " " << svgNumber (it.y1) << " "
                  << svgNumber (it.x2) << " " << svgNumber (it.y2) << " "
                  << svgNumber (it.x3) << " " << svgNumber (it.y3);
                break;
            case juce::Path::Iterator::closePath:
                d << "Z";
                break;
            default:
                break;
        }
    }
    return d;
}

// Alpha is left out, so 0xfff2f2f2 becomes "#f2f2f2". A half-transparent colour would come out
// opaque; where a drawing needs transparency it has to write an opacity of its own.
juce::String hexColour (juce::Colour c)
{
    return "#" + c.toDisplayString (false).toLowerCase();
}

/** Icon drawable of a block cell: the label in outlines (so that no font is
    needed to show it) in the lower half, where the cell leaves room, and a
    short accent bar above it. The transparent frame keeps the drawable's bounds
    at the full cell. */
juce::String drawIconSvg (const Painter& painter, const Palette& palette, const juce::String& label, juce::Colour accent)
{
    const auto w = (float) cellWidth, h = (float) cellHeight;
    juce::String svg;
    // Width, height and view box carry the same numbers, so one drawing unit is one design unit.
    // Nothing is doubled here, because vectors scale without loss.
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << cellWidth << "\" height=\"" << cellHeight
        << "\" viewBox=\"0 0 " << cellWidth << " " << cellHeight << "\">\n"
        << "  <rect x=\"0\" y=\"0\" width=\"" << cellWidth << "\" height=\"" << cellHeight
        << "\" fill=\"none\" stroke=\"none\"/>\n";

    // A block without a label gets a wire instead of text: from x 6 to 60 at y 24.5, the middle of
    // the 66 by 49 cell.
    if (label.isEmpty())
    {
        svg << "  <path d=\"M6 24.5 H60\" fill=\"none\" stroke=\"" << hexColour (accent.brighter (0.4f))
            << "\" stroke-width=\"2\" stroke-linecap=\"round\"/>\n";
    }
    else
    {
        // The bar runs from x 24 to 42, centred on the cell's middle at 33, and ends at y 27.5,
        // above the lettering.
        svg << "  <rect x=\"" << svgNumber (w * 0.5f - 9.0f) << "\" y=\"26\" width=\"18\" height=\"1.5\" rx=\"0.75\" fill=\""
            << hexColour (accent.brighter (0.5f)) << "\"/>\n";
        // The text is centred at (33, 37) and may be 56 wide, which leaves 5 free on either side.
        // As in the menu icon, more than three characters switch to the smaller height.
        const auto text = painter.textPath (label, label.length() > 3 ? 11.0f : 13.0f, w * 0.5f, h * 0.5f + 12.5f, w - 10.0f);
        svg << "  <path d=\"" << svgPathData (text) << "\" fill=\"" << hexColour (palette.paper) << "\"/>\n";
    }

    svg << "</svg>\n";
    return svg;
}

/** Drag cursors: an arrow pointer with its tip at the hot spot (0, 0) and a
    badge that tells the kind of drop. */
juce::Image drawCursor (const Palette& palette, const juce::String& kind)
{
    // Drawn pixel for pixel at 32 by 32, without pictureScale, so the coordinates below are pixels
    // of the finished cursor.
    juce::Image image (juce::Image::ARGB, cursorSize, cursorSize, true);
    juce::Graphics g (image);

    juce::Path arrow;
    // The tip lies one pixel inside the corner, since the outline of 1.2 reaches 0.6 beyond the
    // path and would be cut off at the edge.
    arrow.startNewSubPath (1.0f, 1.0f);
    arrow.lineTo (1.0f, 17.0f);
    arrow.lineTo (5.0f, 13.0f);
    arrow.lineTo (8.0f, 20.0f);
    arrow.lineTo (11.0f, 19.0f);
    arrow.lineTo (8.0f, 12.0f);
    arrow.lineTo (13.5f, 12.0f);
    arrow.closeSubPath();
    g.setColour (palette.paper);
    g.fillPath (arrow);
    g.setColour (palette.ink);
    // Stroked after the fill; the other way round the fill would cover the inner half of the
    // outline.
    g.strokePath (arrow, juce::PathStrokeType (1.2f));

    // Covers 17 to 31 in both directions with its centre at (24, 24), clear of the arrow, whose
    // outline ends near x 14 at the height of its wings and whose tail stays left of x 12.
    const juce::Rectangle<float> badge (17.0f, 17.0f, 14.0f, 14.0f);
    const auto centre = badge.getCentre();

    // Kinds are compared by exact case. A name other than Move, Copy or Swap falls through to the
    // last branch and gets the crossed ring that forbids the drop.
    if (kind == "Move")
    {
        g.setColour (palette.moveBadge);
        g.fillEllipse (badge);
        g.setColour (palette.ink);
        juce::Path cross;
        // Each arrow starts at the centre and ends 5.5 from it. The badge's radius is 7, so the
        // four tips stay inside the disc.
        cross.addArrow ({ centre, centre.translated (5.5f, 0.0f) }, 1.3f, 3.5f, 2.5f);
        cross.addArrow ({ centre, centre.translated (-5.5f, 0.0f) }, 1.3f, 3.5f, 2.5f);
        cross.addArrow ({ centre, centre.translated (0.0f, 5.5f) }, 1.3f, 3.5f, 2.5f);
        cross.addArrow ({ centre, centre.translated (0.0f, -5.5f) }, 1.3f, 3.5f, 2.5f);
        g.fillPath (cross);
    }
    else if (kind == "Copy")
    {
        g.setColour (palette.copyBadge);
        g.fillEllipse (badge);
        g.setColour (palette.paper);
        // Two bars of 8 by 2 and 2 by 8, centred on the same point, form the plus sign.
        g.fillRect (juce::Rectangle<float> (8.0f, 2.0f).withCentre (centre));
        g.fillRect (juce::Rectangle<float> (2.0f, 8.0f).withCentre (centre));
    }
    else if (kind == "Swap")
    {
        g.setColour (palette.swapBadge);
        g.fillEllipse (badge);
        g.setColour (palette.ink);
        juce::Path swap;
        // Two arrows in opposite directions, 5 apart in height, so their heads of 3.5 width do not
        // touch.
        swap.addArrow ({ centre.translated (-5.0f, -2.5f), centre.translated (5.5f, -2.5f) }, 1.3f, 3.5f, 2.5f);
        swap.addArrow ({ centre.translated (5.0f, 2.5f), centre.translated (-5.5f, 2.5f) }, 1.3f, 3.5f, 2.5f);
        g.fillPath (swap);
    }
    else
    {
        g.setColour (palette.disallowBadge);
        // The ring is pulled in by 1 because the stroke of 2.2 reaches 1.1 outwards from its path.
        g.drawEllipse (badge.reduced (1.0f), 2.2f);
        g.drawLine ({ badge.reduced (3.5f).getTopRight(), badge.reduced (3.5f).getBottomLeft() }, 2.2f);
    }
    return image;
}

/** Shown wherever a picture is asked for by a name the archive lacks: loud on
    purpose, so that a missing picture is noticed, and so outside the palette. */
juce::Image drawMissingImage()
{
    auto image = newPicture (32, 32);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pictureScale));

    const int cells = 4;
    // Four cells across 32 units make each 8 wide.
    const float cell = 32.0f / cells;

    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
        {
            // Neighbours differ by one in x + y, so odd and even sums alternate in both directions
            // and give a chequerboard.
            g.setColour (((x + y) % 2) == 0 ? juce::Colour (0xffd02fc8) : juce::Colour (0xff262626));
            g.fillRect ((float) x * cell, (float) y * cell, cell, cell);
        }

    g.setColour (juce::Colours::white);
    g.drawLine (4.0f, 4.0f, 28.0f, 28.0f, 2.5f);
    g.drawLine (28.0f, 4.0f, 4.0f, 28.0f, 2.5f);
    return image;
}

// Called by libpng with each finished piece of the file. The pointer it hands back is the stream
// that writeQuickPng registers with png_set_write_fn, so the cast must match the type passed
// there.
void writePngBytes (png_structp png, png_bytep data, png_size_t length)
{
    static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (png))->write (data, length);
}

// Nothing to flush for a stream in memory, but the function must exist: given a null pointer here,
// libpng falls back to its own flush, which takes the stream for a C file handle.
void flushPngBytes (png_structp) {}

/** The picture as a PNG file of the framework's own layout (8-bit RGBA with
    straight alpha when it has transparency, RGB otherwise), with rows filtered
    only by their left or upper neighbour: the editor decodes every picture at
    start-up, and those filters cost a fraction of the others to undo, while
    skin pictures of flat colours compress about as well. */
bool writeQuickPng (const juce::Image& image, juce::MemoryOutputStream& out)
{
    // Everything with a destructor is made before libpng may jump out.
    const int width = image.getWidth(), height = image.getHeight();
    const bool alpha = image.hasAlphaChannel();
    // Four bytes per pixel are enough for both layouts; without alpha only the first three
    // quarters are used. The vector is filled anew for each row and must not grow later, because a
    // jump out of libpng skips destructors.
    std::vector<png_byte> row ((size_t) width * 4);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    auto* info = png_create_info_struct (png);
    // setjmp returns 0 when it is first passed. An error in a later libpng call jumps back here
    // with another value, so a failed info struct and a failed write share one clean-up. Both
    // pointers are set before this point and not changed afterwards, which keeps their values
    // defined after a jump.
    if (info == nullptr || setjmp (png_jmpbuf (png)) != 0)
    {
        png_destroy_write_struct (&png, &info);
        return false;
    }

    // Must come before the first write, since png_write_info already sends bytes through the
    // callback.
    png_set_write_fn (png, &out, writePngBytes, flushPngBytes);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8,
                  alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // libpng picks a filter per row from the ones allowed here. The average and Paeth filters are
    // left out, as they are slower to undo.
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    // Highest compression: the effort is spent once at build time, while unpacking does not get
    // slower for it.
    png_set_compression_level (png, 9);
    png_write_info (png, info);

    for (int y = 0; y < height; ++y)
    {
        auto* dst = row.data();
        for (int x = 0; x < width; ++x)
        {
            auto colour = pixels.getPixelColour (x, y); // straight alpha, as the file holds it
            *dst++ = colour.getRed();
            *dst++ = colour.getGreen();
            *dst++ = colour.getBlue();
            // The row must match the colour type in the header: four bytes per pixel with alpha,
            // three without. Skipping the byte in one place but not the other would shift every
            // following pixel.
            if (alpha)
                *dst++ = colour.getAlpha();
        }
        png_write_row (png, row.data());
    }
    // Writes the closing chunk; without it the stream would be a truncated PNG although every row
    // is there.
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return true;
}

// Decides which names need a picture, calls the drawing code for those and stores the result. The
// first failure is kept and turns every later request into a no-op, so callers may ignore the
// returned values and ask succeeded() once at the end.
class Maker
{
public:
    Maker (juce::File sourceFolder, juce::File outFolder, Painter p)
        : source (std::move (sourceFolder)), out (std::move (outFolder)), painter (std::move (p))
    {
    }

    /** Writes the picture for a name unless it is authored or already made. */
    bool make (const juce::String& name, const std::function<juce::Image()>& draw)
    {
        // Not claimed means either that nothing is to be done or that an earlier step failed.
        // Returning ok tells the two apart: true for a skipped name, false after a failure.
        if (! claim (name))
            return ok;

        juce::MemoryOutputStream png;

        // The drawing function runs only after the name is claimed, so authored and repeated names
        // cost no drawing time. It also runs before make returns, which is why callers can pass
        // lambdas that capture their locals by reference.
        if (! writeQuickPng (draw(), png))
            return failWith ("cannot encode " + name);

        return store (name, png.getData(), png.getDataSize());
    }

    // Same steps as make, for drawings that are text. The name's ending is not checked, so the
    // caller must pair SVG text with a name that expects it.
    bool makeText (const juce::String& name, const std::function<juce::String()>& draw)
    {
        if (! claim (name))
            return ok;

        // Stored as UTF-8 without the closing null character, since size() does not count it.
        auto text = draw().toStdString();
        return store (name, text.data(), text.size());
    }

    /** A name that the tool cannot draw must be authored. */
    bool requireAuthored (const juce::String& name)
    {
        // Only names made so far count, so this has to be called after the pictures it may refer
        // to. An empty name means that the skin asks for nothing and passes.
        if (name.isNotEmpty() && ! made.count (name) && ! source.getChildFile (name).existsAsFile())
            return failWith ("the skin names " + name + ", which is neither in the resources nor drawn by this tool");

        return ok;
    }

    const Painter& getPainter() const { return painter; }
    bool succeeded() const { return ok; }
    const juce::String& getError() const { return error; }

private:
    // Returns true exactly once for a name that is to be drawn. When several elements share a
    // file, the first in document order decides what it looks like and the rest are skipped
    // without an error.
    bool claim (const juce::String& name)
    {
        if (! ok || name.isEmpty() || made.count (name) > 0)
            return false;

        // The name is joined to the output folder, so a parent step or a leading slash could write
        // outside it. This is an error and not a skip, because the skin's text is at fault.
        if (name.contains ("..") || name.startsWithChar ('/'))
        {
            failWith ("entry names stay inside the archive: " + name);
            return false;
        }

        if (source.getChildFile (name).existsAsFile())
            return false; // authored by hand

        // Authored names are never entered, so they are looked up in the source folder again each
        // time; requireAuthored does its own lookup as well.
        made[name] = true;
        return true;
    }

    bool store (const juce::String& name, const void* data, size_t size)
    {
        if (! tk7tools::writeFileAtomically (out.getChildFile (name), data, size))
            return failWith ("cannot write " + name);

        return true;
    }

    bool failWith (const juce::String& message)
    {
        // Later messages are dropped, so the report names the cause and not something that
        // followed from it.
        if (ok)
            error = message;

        ok = false;
        // Constantly false, which lets callers report and leave in one statement.
        return false;
    }

    // source is only searched for authored files; out is the one that gets written to.
    juce::File source, out;
    Painter painter;
    // Used as a set: a name's presence is what counts, and the stored value is true in each entry.
    std::map<juce::String, bool> made;
    bool ok = true;
    juce::String error;
};

// Makes the pictures named by each BlockIcon. Attributes that are missing give empty names, which
// Maker skips, so an icon may ask for just some of them.
void makeBlockPictures (Maker& maker, const juce::XmlElement& blockIcons)
{
    const auto palette = Palette().withColoursOf (blockIcons);

    for (auto* icon : blockIcons.getChildWithTagNameIterator ("BlockIcon"))
    {
        const auto label = icon->getStringAttribute ("label");
        const auto accentText = icon->getStringAttribute ("accent");
        // An icon without an accent takes the neutral colour of its palette, so it looks like its
        // own bypassed background.
        const auto accent = accentText.isEmpty() ? palette.neutral : juce::Colour::fromString (accentText);
        const auto& painter = maker.getPainter();

        maker.make (icon->getStringAttribute ("iconMenu"), [&] { return drawMenuIcon (painter, palette, label, accent); });
        // A block without a label gets the neutral background even when it has an accent; its wire
        // in the icon drawing and its menu tile still use the accent.
        maker.make (icon->getStringAttribute ("bgNormal"),
                    [&] { return drawBackground (palette, label.isEmpty() ? palette.neutral : accent); });
        // The key must match the skin's spelling letter for letter. If the two differ, the name
        // reads as empty and the picture is skipped without a message. All icons can share one
        // file here, as the drawing depends on the palette alone.
        maker.make (icon->getStringAttribute ("bgBypasssed"), [&] { return drawBackground (palette, palette.neutral); });
        maker.makeText (icon->getStringAttribute ("svgNormal"), [&] { return drawIconSvg (painter, palette, label, accent); });
        // Checked and never drawn: the file must be authored, or be one already made for this icon
        // or an earlier one.
        maker.requireAuthored (icon->getStringAttribute ("svgBypassed"));
    }
}

void makeCursors (Maker& maker, const juce::XmlElement& cursors)
{
    const auto palette = Palette().withColoursOf (cursors);

    for (auto* cursor : cursors.getChildWithTagNameIterator ("Cursor"))
    {
        const auto kind = cursor->getStringAttribute ("name");
        // The cursor's name selects the badge, while the image attribute only says where the
        // picture is stored.
        maker.make (cursor->getStringAttribute ("image"), [&] { return drawCursor (palette, kind); });
    }
}

/** The title bar's pictures are drawn at their design size: the title bar
    places its buttons by the size of their pictures. */
void makeTitlebarPictures (Maker& maker, const juce::XmlElement& section)
{
    using namespace lookimages;
    const auto palette = LookPalette().withColoursOf (section);
    // These sizes come from the section and apply to the pictures of all its buttons; a widget's
    // own size is not consulted.
    const int windowButtonSize = section.getIntAttribute ("buttonSize", 18);
    const int faceSize = section.getIntAttribute ("faceSize", 20);

    for (auto* w : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");

        if (name == "connectedIcon")
        {
            maker.make (w->getStringAttribute ("iconConnected"), [&] { return ConnectionIcon (palette, true, faceSize); });
            maker.make (w->getStringAttribute ("iconDisconnected"), [&] { return ConnectionIcon (palette, false, faceSize); });
            continue;
        }

        const bool windowButton = name == "closeButton" || name == "maximizeButton" || name == "minimizeButton";
        const bool face = name == "pauseButton" || name == "settingsButton" || name == "netbookButton";

        // Other widgets of the title bar are left alone, even if they name pictures.
        if (! windowButton && ! face)
            continue;

        // "closeButton" becomes "close" and "settingsButton" becomes "settings", the form the
        // drawing functions expect.
        const auto kind = name.upToFirstOccurrenceOf ("Button", false, false);

        for (const char* attribute : { "upImage", "overImage", "downImage", "upImageOn", "overImageOn", "downImageOn" })
        {
            const juce::String a (attribute);
            const auto state = StateOfAttribute (a);
            // The suffix marks the switched-on variant. Only window buttons take it into account;
            // a title face is drawn from kind and state, so its "On" pictures look like the plain
            // ones.
            const bool on = a.endsWith ("On");
            maker.make (w->getStringAttribute (a), [&] {
                return windowButton ? WindowButton (palette, kind, state, on, windowButtonSize)
                                    : TitleButtonFace (palette, kind, state, faceSize);
            });
        }
    }
}

void makeDialogPictures (Maker& maker, const juce::XmlElement& section)
{
    using namespace lookimages;
    const auto palette = LookPalette().withColoursOf (section);
    const auto face = maker.getPainter().labelFace;

    maker.make (section.getStringAttribute ("imageLogo"), [&] { return DialogLogo (palette, 64); });

    for (const char* kind : { "Question", "Warning", "Stop" })
    {
        // Each kind serves in two forms: "Question" builds the attributes iconQuestion and
        // iconQuestionSmall, and its lower-case form "question" selects the drawing, at 48 and 24.
        const juce::String k (kind);
        maker.make (section.getStringAttribute ("icon" + k), [&] { return DialogIcon (palette, k.toLowerCase(), 48, face); });
        maker.make (section.getStringAttribute ("icon" + k + "Small"), [&] { return DialogIcon (palette, k.toLowerCase(), 24, face); });
    }

    for (auto* w : section.getChildWithTagNameIterator ("Widget"))
        if (w->getStringAttribute ("name") == "okButton")
        {
            // The size is fixed at 90 by 28 whatever the widget says, so a skin that wants another
            // size has to author the picture.
            maker.make (w->getStringAttribute ("imageUp"), [&] { return OkButton (palette, false, 90, 28); });
            maker.make (w->getStringAttribute ("imageDown"), [&] { return OkButton (palette, true, 90, 28); });
        }
}

/** The microphone pad's picture: a speaker seen from the side, the cone opening
    to the right towards the area the microphone travels in. Drawn at the size
    the template places it (249 by 184 in the shipped skin). */
juce::Image drawSpeakerSideView (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // All coordinates below belong to a field of 249 by 184. Width and height scale separately, so
    // a request for 498 by 184 doubles x alone and stretches the drawing.
    const float sx = (float) w / 249.0f, sy = (float) h / 184.0f;
    g.addTransform (juce::AffineTransform::scale (sx, sy));
    g.fillAll (juce::Colour (0xff191919));
    // The baffle, the cone, the magnet and the pole piece.
    g.setColour (juce::Colour (0xff3d3d3d));
    g.fillRect (8.0f, 8.0f, 14.0f, 168.0f);
    juce::Path cone;
    // Symmetric about y 92, half of 184: the edge at the baffle spans 24 to 160 and the edge at
    // the magnet 64 to 120. The magnet (66 to 118) and the pole piece (78 to 106) share that axis.
    cone.addQuadrilateral (22.0f, 24.0f, 92.0f, 64.0f, 92.0f, 120.0f, 22.0f, 160.0f);
    g.setColour (juce::Colour (0xff262626));
    g.fillPath (cone);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.strokePath (cone, juce::PathStrokeType (1.2f));
    juce::Path surround;
    surround.startNewSubPath (22.0f, 24.0f);
    // The control point at x 40 pulls the curve to x 31 at its middle, so it bulges 9 units into
    // the cone.
    surround.quadraticTo (40.0f, 92.0f, 22.0f, 160.0f);
    g.setColour (juce::Colour (0xffc6c6c6));
    g.strokePath (surround, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colour (0xff3d3d3d));
    g.fillRoundedRectangle (92.0f, 66.0f, 24.0f, 52.0f, 3.0f);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawRoundedRectangle (92.0f, 66.0f, 24.0f, 52.0f, 3.0f, 1.2f);
    g.setColour (juce::Colour (0xff444444));
    g.fillRoundedRectangle (116.0f, 78.0f, 10.0f, 28.0f, 2.0f);
    // Where the microphone may go: a dashed frame with the cone's axis along its top.
    juce::Path frame;
    // The top edge lies on the axis at y 92, so the area covers only the lower half of the
    // picture, down to y 176.
    frame.addRectangle (124.0f, 92.0f, 118.0f, 84.0f);
    juce::Path dashed;
    const float dashes[] = { 3.0f, 3.0f };
    // Three units drawn and three left out. The result is the outline of the dashes, which is why
    // it is filled below and not stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, frame, dashes, 2);
    g.setColour (juce::Colour (0xff444444));
    g.fillPath (dashed);
    g.setColour (juce::Colour (0xff8a8a8a));
    // Drawn after the dashes, so the solid axis covers the frame's broken top edge.
    g.drawLine (124.0f, 92.0f, 242.0f, 92.0f, 0.75f);
    return image;
}

void makeSpeakerPicture (Maker& maker, const juce::XmlElement& pad)
{
    for (auto* w : pad.getChildWithTagNameIterator ("Widget"))
    {
        if (w->getStringAttribute ("name") != "imageSpeaker")
            continue;
        const auto name = w->getStringAttribute ("image");
        // The drawing is made of pixels, so a name with another ending is not served here.
        if (! name.endsWithIgnoreCase (".png"))
            continue;
        juce::StringArray parts;
        // Every comma and every space separates, so "0,0,300,200" and "0 0 300 200" both give four
        // parts and a picture of 300 by 200. Any other number of parts, or a size that is not
        // positive, falls back to 249 or 184.
        parts.addTokens (w->getStringAttribute ("imagePlacement"), ", ", {});
        const int width = parts.size() == 4 && parts[2].getIntValue() > 0 ? parts[2].getIntValue() : 249;
        const int height = parts.size() == 4 && parts[3].getIntValue() > 0 ? parts[3].getIntValue() : 184;
        maker.make (name, [&] { return drawSpeakerSideView (width, height); });
    }
}

/** The Library menu's item icons, 16 x 16: a whole block (its frame filled)
    and one channel of it (the frame with one of four channel slots lit). */
juce::String drawLibraryMenuIcon (bool wholeBlock, juce::Colour accent)
{
    const auto colour = "#" + accent.toDisplayString (false).toLowerCase();
    juce::String svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
        << "  <rect x=\"1.5\" y=\"3.5\" width=\"13\" height=\"9\" rx=\"1.5\" fill=\"none\" stroke=\"" << colour
        << "\" stroke-width=\"1.5\"/>\n";
    // The whole block is one bar of 8 by 4. The channel form draws four slots at x 4, 6, 8 and 10,
    // each 1.4 wide, with the first at full strength and the others at 30 percent.
    if (wholeBlock)
        svg << "  <rect x=\"4\" y=\"6\" width=\"8\" height=\"4\" fill=\"" << colour << "\"/>\n";
    else
        for (int slot = 0; slot < 4; ++slot)
            svg << "  <rect x=\"" << (4 + slot * 2) << "\" y=\"6\" width=\"1.4\" height=\"4\" fill=\"" << colour
                << "\" fill-opacity=\"" << (slot == 0 ? "1" : "0.3") << "\"/>\n";
    svg << "</svg>\n";
    return svg;
}

void makeLibraryMenuIcons (Maker& maker, const juce::XmlElement& section)
{
    const auto accentText = section.getStringAttribute ("accent");
    // The drawing has a single colour, so the section gives just an accent and no palette; the
    // literal stands in when it is absent or empty.
    const auto accent = accentText.isEmpty() ? juce::Colour (0xffffbc00) : juce::Colour::fromString (accentText);
    for (auto* w : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        // Both icons come from one function, and the name decides between the filled frame and the
        // slots. The file is SVG text, so the image attribute should name an SVG.
        if (name == "menuBlock" || name == "menuChannel")
            maker.makeText (w->getStringAttribute ("image"), [&] { return drawLibraryMenuIcon (name == "menuBlock", accent); });
    }
}

/** A selector of the preference pages: a light field with a thin frame (dark
    under the mouse) and a down arrow at its right end. */
juce::Image drawSelectorField (const lookimages::LookPalette& palette, int width, int height, bool over)
{
    auto image = newPicture (width, height);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pictureScale));
    // Half a unit inside the edge, so the frame, one unit wide and centred on its path, lies
    // wholly within the picture.
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (0.5f);
    g.setColour (palette.ground);
    g.fillRoundedRectangle (area, 3.0f);
    // The rim is the only part that depends on the mouse; field and arrow stay the same.
    g.setColour (over ? palette.ink : palette.hover);
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
    // The arrow is tied to the right end and not to the width: 9 wide and 5 high, with its middle
    // 12 units from the edge. Very narrow fields would push it out on the left.
    const float cx = (float) width - 12.0f, cy = (float) height * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (cx - 4.5f, cy - 2.0f, cx + 4.5f, cy - 2.0f, cx, cy + 3.0f);
    g.setColour (palette.ink);
    g.fillPath (arrow);
    return image;
}

/** The tick shown beside an open port. */
juce::Image drawCheckMark (const lookimages::LookPalette& palette, int size)
{
    auto image = newPicture (size, size);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pictureScale));
    const float s = (float) size;
    juce::Path tick;
    // All points are fractions of the size, so the tick keeps its shape: at 20 it runs from (4,
    // 11) through (8.4, 15.2) to (16.4, 5.2) with a stroke of 2.8.
    tick.startNewSubPath (s * 0.2f, s * 0.55f);
    tick.lineTo (s * 0.42f, s * 0.76f);
    tick.lineTo (s * 0.82f, s * 0.26f);
    g.setColour (palette.positive);
    g.strokePath (tick, juce::PathStrokeType (s * 0.14f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** A labelled push button of the update dialogs: a rounded face in the
    widget's "face" colour (darker when pressed) with its "label" (else its
    tool tip) in "ink", at the size the widget gives. */
juce::Image drawLabelledButton (const Painter& painter, const juce::XmlElement& w, bool down)
{
    // The defaults stand in for a missing attribute; a width or height given as 0 is taken as it
    // is.
    const int width = w.getIntAttribute ("width", 80), height = w.getIntAttribute ("height", 26);
    auto image = newPicture (width, height);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pictureScale));
    const auto face = juce::Colour::fromString (w.getStringAttribute ("face", "ff444444"));
    const auto ink = juce::Colour::fromString (w.getStringAttribute ("ink", "ffffffff"));
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (0.5f);
    // Unpressed, the face is lighter at the top. Pressed, the whole face darkens and the top
    // becomes the darker end, which makes it look pushed in.
    const auto top = down ? face.darker (0.35f) : face.brighter (0.12f);
    const auto bottom = down ? face.darker (0.2f) : face.darker (0.08f);
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (face.darker (0.5f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    // The tool tip is used only when there is no label attribute at all. A label that is present
    // but empty gives a button without text.
    const auto label = w.getStringAttribute ("label", w.getStringAttribute ("toolTip"));
    g.setColour (ink);
    // The text is half the button's height and moves down by one unit when pressed. At the default
    // width of 80 it may be 70 wide before it is squeezed.
    g.fillPath (painter.textPath (label, (float) height * 0.5f, (float) width * 0.5f, (float) height * 0.5f + (down ? 1.0f : 0.0f),
                                  (float) width - 10.0f));
    return image;
}

/** Every labelled button of an update dialog's section, in any of its groups. */
void makeUpdateButtons (Maker& maker, const juce::XmlElement& section)
{
    for (auto* child : section.getChildIterator())
    {
        // Anything that is not a Widget is taken as a group and searched in turn, so the depth of
        // nesting does not matter. Children of a Widget are not visited.
        if (! child->hasTagName ("Widget"))
        {
            makeUpdateButtons (maker, *child);
            continue;
        }
        if (! child->hasAttribute ("upImage"))
            continue;
        maker.make (child->getStringAttribute ("upImage"), [&] { return drawLabelledButton (maker.getPainter(), *child, false); });
        // Without a downImage attribute the name is empty and Maker skips it, so a button may have
        // one picture only.
        maker.make (child->getStringAttribute ("downImage"), [&] { return drawLabelledButton (maker.getPainter(), *child, true); });
    }
}

/** The pictures a preference page's buttons name, at the size the skin gives them. */
void makePreferencesPictures (Maker& maker, const juce::XmlElement& section)
{
    const auto palette = lookimages::LookPalette().withColoursOf (section);
    for (auto* w : section.getChildWithTagNameIterator ("Widget"))
    {
        const int width = w->getIntAttribute ("width"), height = w->getIntAttribute ("height");
        // The pictures are made to the widget's size, so a widget that gives none, or a size that
        // is not positive, gets no picture.
        if (width <= 0 || height <= 0)
            continue;
        if (w->getStringAttribute ("name").endsWith ("Check"))
        {
            // The tick is square; the smaller side is used so that it fits the widget in both
            // directions. No other state is drawn for it.
            maker.make (w->getStringAttribute ("upImage"), [&] { return drawCheckMark (palette, juce::jmin (width, height)); });
            continue;
        }
        maker.make (w->getStringAttribute ("upImage"), [&] { return drawSelectorField (palette, width, height, false); });
        // Hovered and pressed look alike. If both attributes name one file, the second request
        // finds the name taken and does nothing.
        for (const char* attribute : { "overImage", "downImage" })
            maker.make (w->getStringAttribute (attribute), [&] { return drawSelectorField (palette, width, height, true); });
    }
}

/** The browser pane's pictures: the search field's magnifier and the
    clear-search button in its three states (a round badge with a cross),
    16 x 16, and the favourite mark (a star, 11 x 11), in the colours the
    section gives. */
/** The clear-search button: a round badge with a cross, 16 x 16. */
juce::Image drawClearBadge (const lookimages::LookPalette& palette, lookimages::ButtonState state)
{
    using lookimages::ButtonState;
    // Drawn pixel for pixel at 16 by 16. The browser and the songs window both use this badge, so
    // a change here shows in both.
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    g.setColour (state == ButtonState::down ? palette.accent : state == ButtonState::over ? palette.inkBright : palette.ink);
    g.fillEllipse (1.0f, 1.0f, 14.0f, 14.0f);
    // The cross takes the ground colour, so it looks cut out of the badge as long as the badge
    // lies on that ground.
    g.setColour (palette.ground);
    g.drawLine (5.0f, 5.0f, 11.0f, 11.0f, 1.6f);
    g.drawLine (11.0f, 5.0f, 5.0f, 11.0f, 1.6f);
    return image;
}

void makeBrowserPictures (Maker& maker, const juce::XmlElement& section)
{
    using namespace lookimages;
    const auto palette = LookPalette().withColoursOf (section);
    auto clear = [&] (ButtonState state) { return drawClearBadge (palette, state); };
    for (auto* w : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        // Raster names only: an overlay with another ending is left to authored files.
        if (name == "searchField" && w->getStringAttribute ("overlay").endsWithIgnoreCase (".png"))
            maker.make (w->getStringAttribute ("overlay"), [&] {
                juce::Image image (juce::Image::ARGB, 16, 16, true);
                juce::Graphics g (image);
                g.setColour (palette.ink);
                g.drawEllipse (2.0f, 2.0f, 8.5f, 8.5f, 1.6f);
                // The handle starts inside the ring's outer edge, so the two strokes join without
                // a gap.
                g.drawLine (9.5f, 9.5f, 14.0f, 14.0f, 2.0f);
                return image;
            });
        else if (name == "searchClear" || name == "btnSearchClear")
            for (const char* attribute : { "upImage", "overImage", "downImage" })
                maker.make (w->getStringAttribute (attribute), [&] { return clear (StateOfAttribute (attribute)); });
        else if (name == "list" && w->getStringAttribute ("imageLike").endsWithIgnoreCase (".png"))
            maker.make (w->getStringAttribute ("imageLike"), [&] {
                juce::Image image (juce::Image::ARGB, 11, 11, true);
                juce::Graphics g (image);
                juce::Path star;
                // Five points with an outer radius of 5.4 about (5.5, 5.5) reach from 0.1 to 10.9,
                // which just fits the 11 pixels.
                star.addStar ({ 5.5f, 5.5f }, 5, 2.2f, 5.4f);
                g.setColour (palette.accent);
                g.fillPath (star);
                return image;
            });
    }
}

/** The exchange dialog's pictures, each the size its widget or attribute
    gives: the dialog's ground, our own "Kor-Change" word mark, the bar behind
    the filter row, the tabs (front and back), the tab icons, the frames of the
    search, filter and selector fields, and the close and help buttons. */
void makeExchangePictures (Maker& maker, const juce::XmlElement& section)
{
    using namespace lookimages;
    const auto palette = LookPalette().withColoursOf (section);
    // The whole Painter, not the typeface as in the other sections; textPath is called on it
    // below.
    const auto face = maker.getPainter();
    // Common frame for this section's pictures. The drawing function gets the design size, while
    // the picture has that size times the scale. A size of 0, as a missing attribute gives, is
    // raised to one pixel so that a valid image can still be encoded.
    const auto drawnAt = [] (float scale, int w, int h, const std::function<void (juce::Graphics&, float, float)>& draw) {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) (w * scale)), juce::jmax (1, (int) (h * scale)), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g, (float) w, (float) h);
        return image;
    };
    const auto scaled = [&] (int w, int h, const std::function<void (juce::Graphics&, float, float)>& draw) {
        return drawnAt (pictureScale, w, h, draw);
    };
    // Takes the third and fourth number, so "10,20,80,24" gives 80 by 24. Reading past the end of
    // the list yields an empty string, hence 0, and drawnAt then raises the result to one pixel.
    const auto bounds = [] (const juce::XmlElement& w) {
        juce::StringArray f;
        f.addTokens (w.getStringAttribute ("bounds"), ",", {});
        return juce::Point<int> (f[2].getIntValue(), f[3].getIntValue());
    };
    // The sheet's colour is no part of the shared palette, so it is read here with its own
    // default.
    const juce::Colour sheet = juce::Colour::fromString (section.getStringAttribute ("sheet", "ffb3b4b5"));

    const auto split = [] (const juce::String& t) {
        juce::StringArray f;
        f.addTokens (t, ",", {});
        return f;
    };
    const auto dialog = split (section.getStringAttribute ("backgroudBounds"));
    maker.make (section.getStringAttribute ("backgroundKorChange"), [&] {
        // A flat ground gains nothing from a finer picture, and the dialog paints it on every repaint.
        return drawnAt (1.0f, dialog[2].getIntValue(), dialog[3].getIntValue(), [&] (juce::Graphics& g, float, float) { g.fillAll (palette.ground); });
    });
    maker.make (section.getStringAttribute ("logoKorChange"), [&] {
        const int w = section.getIntAttribute ("logoWidth"), h = section.getIntAttribute ("logoHeight");
        return scaled (w, h, [&] (juce::Graphics& g, float fw, float fh) {
            // The lettering is 62 percent of the logo's height and is squeezed if it would leave
            // less than 4 units free on either side.
            g.setColour (palette.accent);
            g.fillPath (face.textPath ("Kor-Change", fh * 0.62f, fw * 0.5f, fh * 0.5f, fw - 8.0f));
        });
    });
    for (auto* w : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        const auto size = bounds (*w);
        // This widget gives its size as width and height, not through bounds, and is drawn at
        // single scale like the ground.
        if (name == "searchHeader")
            maker.make (w->getStringAttribute ("image"), [&] {
                return drawnAt (1.0f, w->getIntAttribute ("width"), w->getIntAttribute ("height"), [&] (juce::Graphics& g, float fw, float fh) {
                    // The same shade as a front tab, so the open tab and the bar read as one
                    // surface.
                    g.setColour (sheet.darker (0.25f));
                    g.fillRoundedRectangle (0.0f, 0.0f, fw, fh, 3.0f);
                });
            });
        // Runs for every Widget of the section, whatever its name. A widget that names state
        // pictures but has no branch of its own gets the plain field frame at the end of the
        // chain, so a new icon needs its branch before that one.
        for (const char* attribute : { "upImage", "overImage", "downImage" })
        {
            const auto state = StateOfAttribute (attribute);
            const auto file = w->getStringAttribute (attribute);
            if (file.isEmpty())
                continue;
            maker.make (file, [&] {
                return scaled (size.x, size.y, [&] (juce::Graphics& g, float fw, float fh) {
                    // Only the close cross uses this colour; tabs and tab icons ignore the state
                    // and look the same in each.
                    const auto ink = state == ButtonState::up ? palette.ink : palette.inkBright;
                    if (name == "tabPreset" || name == "tabCab" || name == "tabPresetBack" || name == "tabCabBack")
                    {
                        const bool front = ! name.endsWith ("Back");
                        juce::Path tab;
                        // The shape is 6 units taller than the picture and only its top corners
                        // are rounded, so the tab runs off the lower edge and meets what lies
                        // below without a border.
                        tab.addRoundedRectangle (0.0f, 0.0f, fw, fh + 6.0f, 5.0f, 5.0f, true, true, false, false);
                        g.setColour (front ? sheet.darker (0.25f) : palette.hover);
                        g.fillPath (tab);
                    }
                    else if (name == "iconPresets")
                    {
                        g.setColour (palette.ground);
                        g.fillRoundedRectangle (1.0f, 2.0f, fw - 2.0f, fh - 4.0f, 2.0f);
                        g.setColour (palette.accent);
                        g.fillEllipse (fw * 0.3f, fh * 0.35f, fw * 0.4f, fh * 0.3f);
                    }
                    else if (name == "iconCabs")
                    {
                        g.setColour (palette.ground);
                        g.fillRect (1.0f, 1.0f, fw - 2.0f, fh - 2.0f);
                        g.setColour (palette.ink);
                        g.drawEllipse (fw * 0.2f, fh * 0.2f, fw * 0.6f, fh * 0.6f, 1.2f);
                    }
                    else if (name == "closeSmallX")
                    {
                        g.setColour (ink);
                        // The two strokes mirror each other and keep 3 units from each edge, which
                        // leaves room for their thickness.
                        g.drawLine (3.0f, 3.0f, fw - 3.0f, fh - 3.0f, 1.8f);
                        g.drawLine (fw - 3.0f, 3.0f, 3.0f, fh - 3.0f, 1.8f);
                    }
                    else if (name == "helpSearch")
                    {
                        g.setColour (state == ButtonState::up ? palette.hover : palette.accent);
                        g.fillEllipse (0.5f, 0.5f, fw - 1.0f, fh - 1.0f);
                        g.setColour (palette.inkBright);
                        g.fillPath (face.textPath ("?", fh * 0.8f, fw * 0.5f, fh * 0.5f, fw));
                    }
                    else
                    {
                        // A field's frame: light ground, a rim that lights up under the mouse.
                        g.setColour (juce::Colour (0xfff2f2f2));
                        g.fillRoundedRectangle (0.5f, 0.5f, fw - 1.0f, fh - 1.0f, 3.0f);
                        // The rim is drawn after the ground so that it stays visible, and takes
                        // the accent for both over and down.
                        g.setColour (state == ButtonState::up ? palette.hover : palette.accent);
                        g.drawRoundedRectangle (0.5f, 0.5f, fw - 1.0f, fh - 1.0f, 3.0f, 1.0f);
                    }
                });
            });
        }
    }
}

/** The songs window's pictures: the help text (the lines of "helpText",
    split at "|", left-aligned in the section's ink), the help link (its "linkText" in the
    accent, underlined) and the clear-search button, at the sizes the skin
    gives them. */
void makeSongsPictures (Maker& maker, const Painter& painter, const juce::XmlElement& section)
{
    using namespace lookimages;
    const auto palette = LookPalette().withColoursOf (section);
    // The drawable buttons name their states imageNormal, imageOver and imageDown.
    auto stateOf = [] (const juce::String& attribute) {
        // Any name without one of the two endings counts as the resting state, which covers
        // imageNormal.
        return attribute.endsWith ("Over") ? ButtonState::over : attribute.endsWith ("Down") ? ButtonState::down : ButtonState::up;
    };
    auto textPicture = [&] (const juce::XmlElement& w, const juce::StringArray& lines, juce::Colour colour, bool underline) {
        const int width = w.getIntAttribute ("width"), height = w.getIntAttribute ("height");
        const float size = (float) w.getDoubleAttribute ("pictureFontSize", 13.0);
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        juce::Graphics g (image);
        g.setColour (colour);
        g.setFont (painter.labelFont (size));
        // Lines stand 1.35 times the font size apart: with the default of 13 they start at 0,
        // 17.55, 35.1 and so on. Lines beyond the given height are cut off by the picture's edge.
        const float lineHeight = size * 1.35f;
        for (int i = 0; i < lines.size(); ++i)
        {
            const juce::Rectangle<float> area (0.0f, (float) i * lineHeight, (float) width, lineHeight);
            // The last argument ends a line that is too wide with an ellipsis, so nothing is
            // wrapped into the next line.
            g.drawText (lines[i], area, juce::Justification::centredLeft, true);
            // The rule sits 2 pixels above the line's lower end and is as long as the text, but
            // never longer than the picture.
            if (underline)
                g.fillRect (0.0f, area.getBottom() - 2.0f,
                            juce::jmin ((float) width, painter.labelFont (size).getStringWidthFloat (lines[i])), 1.0f);
        }
        return image;
    };
    // The same lines as a vector drawing: the text in outlines, in a frame of the skin's size.
    auto textDrawing = [&] (const juce::XmlElement& w, const juce::StringArray& lines, juce::Colour colour) {
        const int width = juce::jmax (1, w.getIntAttribute ("width")), height = juce::jmax (1, w.getIntAttribute ("height"));
        const float size = (float) w.getDoubleAttribute ("pictureFontSize", 13.0);
        // Must stay equal to the spacing in textPicture, so that the text has the same layout
        // whichever form the skin asks for.
        const float lineHeight = size * 1.35f;
        juce::Path outline;
        for (int i = 0; i < lines.size(); ++i)
        {
            juce::GlyphArrangement glyphs;
            // Limited to one line, so text that is too wide is condensed or shortened instead of
            // running into the line below.
            glyphs.addFittedText (painter.labelFont (size), lines[i], 0.0f, (float) i * lineHeight, (float) width, lineHeight,
                                  juce::Justification::centredLeft, 1);
            // Adds to the outline without clearing it, so all lines end up in one path and share
            // one fill.
            glyphs.createPath (outline);
        }
        juce::String svg;
        svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
            << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
            << "  <rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"none\" stroke=\"none\"/>\n"
            << "  <path d=\"" << svgPathData (outline) << "\" fill=\"" << hexColour (colour) << "\"/>\n"
            << "</svg>\n";
        return svg;
    };
    // Widgets are looked for one level down, inside the section's groups; a Widget placed directly
    // in the section gets no picture.
    for (auto* group : section.getChildIterator())
        for (auto* w : group->getChildWithTagNameIterator ("Widget"))
        {
            const auto name = w->getStringAttribute ("name");
            if (name == "svgHelpText")
            {
                const auto image = w->getStringAttribute ("image");
                // "First line|Second line" gives two lines; two bars in a row leave an empty line
                // between the texts.
                const auto lines = juce::StringArray::fromTokens (w->getStringAttribute ("helpText"), "|", {});
                // The ending decides the form: vector text for ".svg", pixels for anything else.
                if (image.endsWithIgnoreCase (".svg"))
                    maker.makeText (image, [&] { return textDrawing (*w, lines, palette.ink); });
                else
                    maker.make (image, [&] { return textPicture (*w, lines, palette.ink, false); });
            }
            else if (name == "svgHelpTextLink")
                for (const char* attribute : { "imageNormal", "imageOver", "imageDown" })
                    maker.make (w->getStringAttribute (attribute), [&] {
                        // The accent is for the resting link alone; over and down share the hover
                        // colour.
                        const auto colour = stateOf (attribute) == ButtonState::up ? palette.accent : palette.hover;
                        return textPicture (*w, { w->getStringAttribute ("linkText") }, colour, true);
                    });
            else if (name == "btnSearchClear")
                for (const char* attribute : { "imageNormal", "imageOver", "imageDown" })
                    maker.make (w->getStringAttribute (attribute),
                                [&] { return drawClearBadge (palette, stateOf (attribute)); });
        }
}

/** The firmware tool window's artwork, by the names its widgets give. */
void makeToolWindowPictures (Maker& maker, const juce::XmlElement& section)
{
    using namespace toolwindowimages;
    const auto palette = ToolPalette().withColoursOf (section);
    const auto face = maker.getPainter().labelFace;
    // Wraps filled paths in an SVG of the widget's size. The order of the list matters, as later
    // paths cover earlier ones, and the empty frame keeps the bounds at the full box.
    const auto vector = [] (int width, int height, const std::vector<FilledPath>& paths) {
        juce::String svg;
        svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
            << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
            << "  <rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"none\" stroke=\"none\"/>\n";
        for (const auto& p : paths)
            svg << "  <path d=\"" << svgPathData (p.path) << "\" fill=\"" << hexColour (p.colour) << "\"/>\n";
        svg << "</svg>\n";
        return svg;
    };
    for (auto* w : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        const auto image = w->getStringAttribute ("image");
        // "10,20,300,200" becomes x 10, y 20, width 300 and height 200. The pictures use the size;
        // only the robot below also needs the position.
        const auto box = juce::Rectangle<int>::fromString (w->getStringAttribute ("bounds").replaceCharacter (',', ' '));
        if (name == "background")
            maker.make (image, [&] { return Background (palette, box.getWidth(), box.getHeight()); });
        else if (name == "imgLogo")
            maker.make (image, [&] { return MakerLogo (palette, face, box.getWidth(), box.getHeight()); });
        else if (name == "svgHelpBalloon")
            maker.makeText (image, [&] { return vector (box.getWidth(), box.getHeight(), HelpBalloon (palette, face, box.getWidth(), box.getHeight())); });
        else if (name.startsWith ("btn") && w->hasAttribute ("linkText"))
            maker.makeText (image, [&] {
                // Reached by any widget whose name starts with "btn" and that has a linkText, so a
                // further link needs no code here.
                return vector (box.getWidth(), box.getHeight(), LinkLine (palette, face, w->getStringAttribute ("linkText"), box.getWidth(), box.getHeight()));
            });
        else if (name == "svgBot")
        {
            // The visor sits where the eyes picture lies, in the robot's coordinates.
            juce::Rectangle<float> visor;
            // The eyes' bounds are relative to the window, so the robot's origin is subtracted: a
            // robot at (100, 50) and eyes at (130, 70) give a visor at (30, 20). Without an eyes
            // widget the visor stays empty.
            for (auto* e : section.getChildWithTagNameIterator ("Widget"))
                if (e->getStringAttribute ("name") == "svgBotEyes")
                    visor = juce::Rectangle<int>::fromString (e->getStringAttribute ("bounds").replaceCharacter (',', ' '))
                                .translated (-box.getX(), -box.getY())
                                .toFloat();
            maker.make (image, [&] { return Robot (palette, box.getWidth(), box.getHeight(), visor); });
        }
        else if (name == "svgBotEyes")
            maker.make (image, [&] { return Eyes (palette, box.getWidth(), box.getHeight()); });
        else if (name == "svgTitle")
            maker.make (image, [&] { return ToolTitle (palette, face, box.getWidth(), box.getHeight()); });
    }
}

// Searches the skin in document order and hands each known section to its maker. A section that
// was handed over is not searched further, so its maker has to reach everything inside it;
// elements without a branch are descended into. Document order matters, since the first request
// for a name wins.
void walk (Maker& maker, const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
    {
        // Both tests are needed: any other Widget falls through to the last branch and is searched
        // like a plain group.
        if (child->hasTagName ("Widget") && child->getStringAttribute ("name") == "varioboxControl")
            makeSpeakerPicture (maker, *child);
        else if (child->hasTagName ("BlockIcons"))
            makeBlockPictures (maker, *child);
        else if (child->hasTagName ("MouseCursors"))
            makeCursors (maker, *child);
        else if (child->hasTagName ("TitlebarSkin"))
            makeTitlebarPictures (maker, *child);
        else if (child->hasTagName ("GenericDialog"))
            makeDialogPictures (maker, *child);
        else if (child->hasTagName ("BlockLibraryMenu"))
            makeLibraryMenuIcons (maker, *child);
        else if (child->hasTagName ("PreferencesGeneral") || child->hasTagName ("PreferencesCabImport"))
            makePreferencesPictures (maker, *child);
        else if (child->hasTagName ("BrowserList"))
            makeBrowserPictures (maker, *child);
        else if (child->hasTagName ("AutoUpdateSkin") || child->hasTagName ("FirmwareUpdateSkin"))
            makeUpdateButtons (maker, *child);
        else if (child->hasTagName ("KorChangeDlg"))
            makeExchangePictures (maker, *child);
        else if (child->hasTagName ("SongSetListDlg"))
            makeSongsPictures (maker, maker.getPainter(), *child);
        else if (child->hasTagName ("TidewellDialog"))
            makeToolWindowPictures (maker, *child);
        else
            walk (maker, *child);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Five arguments plus the program's name.
    if (argc != 6)
        return tk7tools::fail ("usage: tk7_image_maker <skin xml> <source folder> <font folder> <output folder> <stamp>");

    const juce::File skinFile (juce::String::fromUTF8 (argv[1]));
    const juce::File sourceFolder (juce::String::fromUTF8 (argv[2]));
    const juce::File fontFolder (juce::String::fromUTF8 (argv[3]));
    const juce::File outFolder (juce::String::fromUTF8 (argv[4]));
    const juce::File stamp (juce::String::fromUTF8 (argv[5]));

    // A file that cannot be read gives an empty string, which does not parse, so a wrong path ends
    // at the same message.
    auto skin = juce::parseXML (skinFile.loadFileAsString());

    if (skin == nullptr)
        return tk7tools::fail ("cannot parse " + skinFile.getFullPathName());

    juce::MemoryBlock faceData;

    // Checked even if the skin turns out to need no lettering, because the Painter is built before
    // the skin is searched.
    if (! fontFolder.getChildFile ("DejaVuSans-Bold.ttf").loadFileAsData (faceData))
        return tk7tools::fail ("cannot read the label face in " + fontFolder.getFullPathName());

    Painter painter { juce::Typeface::createSystemTypefaceFor (faceData.getData(), faceData.getSize()) };

    // The framework can return a face without a name for data it cannot read, so a null check
    // alone is not enough.
    if (painter.labelFace == nullptr || painter.labelFace->getName().isEmpty())
        return tk7tools::fail ("the label face cannot be read");

    // Comes after all inputs are checked, so a wrong path or a broken skin leaves the output
    // folder as it was.
    if (! tk7tools::resetFolder (outFolder))
        return tk7tools::fail ("cannot prepare " + outFolder.getFullPathName());

    Maker maker (sourceFolder, outFolder, painter);
    // No element of the skin has to name this one, so it is requested here. Being first, it keeps
    // its look even if the skin uses the same name.
    maker.make ("missing_image_release.png", drawMissingImage);
    walk (maker, *skin);

    // The single place where drawing errors surface, since the section makers ignore what Maker
    // returns.
    if (! maker.succeeded())
        return tk7tools::fail (maker.getError());

    // Written last, so a run that failed before this point does not refresh the stamp and cannot
    // pass for a finished one.
    if (! stamp.replaceWithText (skinFile.getFullPathName()))
        return tk7tools::fail ("cannot write " + stamp.getFullPathName());

    return 0;
}
