#pragma once
// The artwork of the firmware tool's window: its background, the maker's logo,
// the help balloon and its four link lines, the robot with its lit eyes, and
// the tool's title. Raster pictures are drawn at twice their design size (the
// window draws them into their skin boxes); the balloon and the links are
// vector drawings whose texts are outlines, so no font is needed to show them.
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace toolwindowimages
{
/** The colours, from the attributes of the skin section (its palette). */
struct ToolPalette
{
    juce::Colour ground { 0xff1d1d1d };  // the window's ground, right of the column
    juce::Colour column { 0xff262626 };  // the artwork column
    juce::Colour frame { 0xff2d2d2d };   // dividers, outlines
    juce::Colour text { 0xffd2d2d2 };    // light marks
    juce::Colour accent { 0xff2a8362 };  // the tool's green
    juce::Colour glow { 0xff33ffff };    // the eyes' and logo's glow
    juce::Colour link { 0xff75addb };    // link lines (the link button swaps exactly this colour)
    juce::Colour balloon { 0xff0c0c0c }; // the balloon's fill

    ToolPalette withColoursOf (const juce::XmlElement& e) const
    {
        auto p = *this;
        const std::pair<const char*, juce::Colour*> fields[] = {
            { "ground", &p.ground }, { "column", &p.column }, { "frame", &p.frame }, { "text", &p.text },
            { "accent", &p.accent }, { "glow", &p.glow }, { "link", &p.link }, { "balloon", &p.balloon },
        };
        for (auto& [name, colour] : fields)
            if (e.getStringAttribute (name).isNotEmpty())
                *colour = juce::Colour::fromString (e.getStringAttribute (name));
        return p;
    }
};

constexpr float kScale = 2.0f;
constexpr int kColumnWidth = 229; // the artwork column; panels start here

/** One filled outline of a vector drawing. */
struct FilledPath
{
    juce::Path path;
    juce::Colour colour;
};

/** A text line as outlines, its box centred on (cx, cy), squeezed when wider than maxWidth. */
inline juce::Path TextOutline (juce::Typeface::Ptr face, const juce::String& text, float height, float cx, float cy,
                               float maxWidth)
{
    juce::Font font (face);
    font.setHeight (height);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    const auto b = path.getBounds();
    if (b.isEmpty())
        return {};
    const float squeeze = juce::jmin (1.0f, maxWidth / b.getWidth());
    path.applyTransform (juce::AffineTransform::translation (-b.getCentreX(), -b.getCentreY())
                             .scaled (squeeze, 1.0f)
                             .translated (cx, cy));
    return path;
}

inline juce::Image NewPicture (int width, int height, float scale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
}

/** The window's ground: a darker column for the artwork at the left, divided
    from the steps by a thin line; the steps' side stays the plain ground. It
    is drawn at its design size: it is mostly flat and fills the window. */
inline juce::Image Background (const ToolPalette& p, int width, int height)
{
    auto image = NewPicture (width, height, 1.0f);
    juce::Graphics g (image);
    g.setColour (p.ground);
    g.fillAll();
    g.setGradientFill (juce::ColourGradient::vertical (p.column.brighter (0.08f), 0.0f, p.column.darker (0.25f), (float) height));
    g.fillRect (0, 0, kColumnWidth - 1, height);
    g.setColour (p.frame);
    g.fillRect (kColumnWidth - 1, 0, 1, height);
    return image;
}

/** The maker's logo: a ring with the maker's initial and the name in two
    lines, light on a soft glow. */
inline juce::Image MakerLogo (const ToolPalette& p, juce::Typeface::Ptr face, int width, int height)
{
    auto image = NewPicture (width, height, kScale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));
    const float h = (float) height, w = (float) width;
    const juce::Rectangle<float> ring (6.0f, (h - 40.0f) / 2.0f, 40.0f, 40.0f);

    juce::Path marks;
    juce::Path ringPath;
    ringPath.addEllipse (ring);
    juce::PathStrokeType (3.0f).createStrokedPath (marks, ringPath);
    marks.addPath (TextOutline (face, "K", 24.0f, ring.getCentreX(), ring.getCentreY(), 30.0f));
    const float textX = ring.getRight() + 10.0f, textWidth = w - textX - 4.0f;
    auto name = TextOutline (face, "KELVANE", 21.0f, 0.0f, 0.0f, textWidth);
    name.applyTransform (juce::AffineTransform::translation (textX - name.getBounds().getX(), h * 0.40f));
    auto sub = TextOutline (face, "A U D I O", 10.5f, 0.0f, 0.0f, textWidth);
    sub.applyTransform (juce::AffineTransform::translation (textX - sub.getBounds().getX(), h * 0.72f));
    marks.addPath (name);
    marks.addPath (sub);

    juce::DropShadow (p.glow.withAlpha (0.55f), 6, {}).drawForPath (g, marks);
    g.setColour (p.text);
    g.fillPath (marks);
    return image;
}

/** The help balloon: a rounded bubble with a tail down towards the robot and
    its heading; the link lines are buttons of their own over it. */
inline std::vector<FilledPath> HelpBalloon (const ToolPalette& p, juce::Typeface::Ptr face, int width, int height)
{
    const float w = (float) width, h = (float) height;
    const float bubbleBottom = h - 22.0f;
    juce::Path bubble;
    bubble.addRoundedRectangle (1.0f, 1.0f, w - 2.0f, bubbleBottom - 1.0f, 12.0f);
    juce::Path tail;
    tail.startNewSubPath (w * 0.42f, bubbleBottom - 1.0f);
    tail.lineTo (w * 0.36f, h - 1.0f);
    tail.lineTo (w * 0.58f, bubbleBottom - 1.0f);
    tail.closeSubPath();
    bubble.addPath (tail);
    bubble.setUsingNonZeroWinding (true);

    juce::Path outline;
    juce::PathStrokeType (1.5f).createStrokedPath (outline, bubble);
    return {
        { bubble, p.balloon },
        { outline, p.frame.brighter (0.35f) },
        { TextOutline (face, "Need help?", 15.0f, w / 2.0f, 22.0f, w - 24.0f), p.text },
        { [&] { juce::Path rule; rule.addRectangle (w * 0.25f, 33.0f, w * 0.5f, 1.0f); return rule; }(), p.frame.brighter (0.35f) },
    };
}

/** A link line: its text in the link colour, filling the box's height. */
inline std::vector<FilledPath> LinkLine (const ToolPalette& p, juce::Typeface::Ptr face, const juce::String& text, int width,
                                         int height)
{
    return { { TextOutline (face, text, (float) height * 1.25f, (float) width / 2.0f, (float) height / 2.0f, (float) width), p.link } };
}

/** The robot: a rounded head with a dark visor (the eyes picture lights it),
    an antenna, a body with the tool's wave, arms and a soft floor shadow. The
    visor's box is given in the robot's own coordinates. */
inline juce::Image Robot (const ToolPalette& p, int width, int height, juce::Rectangle<float> visor)
{
    auto image = NewPicture (width, height, kScale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));
    const float h = (float) height;
    const float cx = visor.getCentreX();
    const auto metal = p.text.darker (0.15f), metalDark = p.text.darker (0.9f);

    // Floor shadow.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (cx - 70.0f, h - 24.0f, 140.0f, 18.0f);

    // Head around the visor, its antenna above.
    const auto head = visor.expanded (22.0f, 10.0f);
    g.setColour (metalDark);
    g.fillRect (cx - 2.0f, head.getY() - 14.0f, 4.0f, 14.0f);
    g.setColour (p.accent.brighter (0.3f));
    g.fillEllipse (cx - 7.0f, head.getY() - 26.0f, 14.0f, 14.0f);

    g.setGradientFill (juce::ColourGradient::vertical (metal.brighter (0.2f), head.getY(), metalDark, head.getBottom()));
    g.fillRoundedRectangle (head, 18.0f);
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRoundedRectangle (visor.expanded (4.0f, 3.0f), 10.0f);
    // Unlit eyes: two dim dots that the glow picture covers.
    g.setColour (p.frame.brighter (0.2f));
    for (float dx : { -14.0f, 14.0f })
        g.fillEllipse (cx + dx - 6.0f, visor.getCentreY() - 6.0f, 12.0f, 12.0f);

    // Neck and body.
    const float bodyTop = head.getBottom() + 8.0f;
    g.setColour (metalDark);
    g.fillRect (cx - 10.0f, head.getBottom(), 20.0f, 9.0f);
    const juce::Rectangle<float> body (cx - 46.0f, bodyTop, 92.0f, h - 34.0f - bodyTop);
    g.setGradientFill (juce::ColourGradient::vertical (metal, body.getY(), metalDark, body.getBottom()));
    g.fillRoundedRectangle (body, 16.0f);
    // The wave on the chest.
    juce::Path wave;
    const float wy = body.getY() + body.getHeight() * 0.42f;
    wave.startNewSubPath (body.getX() + 16.0f, wy);
    for (int i = 0; i < 3; ++i)
    {
        const float x0 = body.getX() + 16.0f + (float) i * 20.0f;
        wave.quadraticTo (x0 + 5.0f, wy - 9.0f, x0 + 10.0f, wy);
        wave.quadraticTo (x0 + 15.0f, wy + 9.0f, x0 + 20.0f, wy);
    }
    g.setColour (p.accent.brighter (0.2f));
    g.strokePath (wave, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Arms, one waving.
    g.setColour (metalDark.brighter (0.3f));
    juce::Path arms;
    arms.addRoundedRectangle (body.getX() - 16.0f, body.getY() + 10.0f, 14.0f, body.getHeight() * 0.6f, 7.0f);
    juce::Path raised;
    raised.addRoundedRectangle (body.getRight() + 2.0f, body.getY() - 30.0f, 14.0f, body.getHeight() * 0.6f, 7.0f);
    raised.applyTransform (juce::AffineTransform::rotation (0.45f, body.getRight() + 9.0f, body.getY() + 10.0f));
    arms.addPath (raised);
    g.fillPath (arms);
    return image;
}

/** The lit eyes: two glowing dots over the visor, drawn on transparency. */
inline juce::Image Eyes (const ToolPalette& p, int width, int height)
{
    auto image = NewPicture (width, height, kScale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));
    const float cx = (float) width / 2.0f, cy = (float) height / 2.0f;
    juce::Path eyes;
    for (float dx : { -14.0f, 14.0f })
        eyes.addEllipse (cx + dx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    juce::DropShadow (p.glow.withAlpha (0.9f), 8, {}).drawForPath (g, eyes);
    g.setColour (p.glow.interpolatedWith (juce::Colours::white, 0.5f));
    g.fillPath (eyes);
    return image;
}

/** The tool's name under the robot, with a wave line beneath. */
inline juce::Image ToolTitle (const ToolPalette& p, juce::Typeface::Ptr face, int width, int height)
{
    auto image = NewPicture (width, height, kScale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));
    const float w = (float) width, h = (float) height;
    g.setColour (p.text);
    g.fillPath (TextOutline (face, "TIDEWELL", h * 0.55f, w / 2.0f, h * 0.40f, w - 16.0f));
    juce::Path wave;
    const float y = h * 0.82f, x0 = w * 0.2f, step = w * 0.6f / 6.0f;
    wave.startNewSubPath (x0, y);
    for (int i = 0; i < 6; ++i)
        wave.quadraticTo (x0 + step * ((float) i + 0.5f), y + ((i % 2) == 0 ? -4.0f : 4.0f), x0 + step * (float) (i + 1), y);
    g.setColour (p.accent.brighter (0.2f));
    g.strokePath (wave, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}
} // namespace toolwindowimages
