#pragma once
// The pictures of the look-and-feel's sections: window buttons in their six
// states, the connection icons, the title bar's pause, settings and
// normal-size faces, and the message dialog's logo, icons and OK button.
// They are drawn at their design size (one pixel per point), because the
// title bar places its buttons by the size of their pictures.
#include <juce_graphics/juce_graphics.h>

namespace lookimages
{
/** The colours of these pictures, from the attributes of the section. */
struct LookPalette
{
    juce::Colour ink { 0xffc6c6c6 };       // glyphs at rest
    juce::Colour inkBright { 0xffffffff }; // glyphs under the mouse
    juce::Colour hover { 0xff3d3d3d };     // button ground under the mouse
    juce::Colour pressed { 0xff0c0c0c };   // button ground while pressed
    juce::Colour accent { 0xffffbc00 };
    juce::Colour danger { 0xffe53935 };    // the close button under the mouse
    juce::Colour positive { 0xff4caf50 };
    juce::Colour ground { 0xff262626 };

    LookPalette withColoursOf (const juce::XmlElement& e) const
    {
        auto p = *this;
        const std::pair<const char*, juce::Colour*> fields[] = {
            { "ink", &p.ink }, { "inkBright", &p.inkBright }, { "hover", &p.hover }, { "pressed", &p.pressed },
            { "accent", &p.accent }, { "danger", &p.danger }, { "positive", &p.positive }, { "ground", &p.ground },
        };
        for (auto& [name, colour] : fields)
            if (e.getStringAttribute (name).isNotEmpty())
                *colour = juce::Colour::fromString (e.getStringAttribute (name));
        return p;
    }
};

enum class ButtonState
{
    up,
    over,
    down
};

inline ButtonState StateOfAttribute (const juce::String& attribute)
{
    if (attribute.startsWith ("over"))
        return ButtonState::over;
    if (attribute.startsWith ("down"))
        return ButtonState::down;
    return ButtonState::up;
}

/** The rounded ground of a button in a state: nothing at rest. */
inline void DrawGround (juce::Graphics& g, juce::Rectangle<float> area, ButtonState state, juce::Colour hover,
                        juce::Colour pressed)
{
    if (state == ButtonState::up)
        return;
    g.setColour (state == ButtonState::over ? hover : pressed);
    g.fillRoundedRectangle (area, 3.0f);
}

/** A window button: "close", "maximize" (on: restore) or "minimize". */
inline juce::Image WindowButton (const LookPalette& p, const juce::String& kind, ButtonState state, bool on, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    const bool close = kind == "close";
    // The down picture is also what an inactive window shows (its buttons are
    // disabled there), so it is a quiet one: a faint ground and a dimmed glyph.
    DrawGround (g, area, state, close ? p.danger : p.hover, p.pressed.withAlpha (0.45f));

    g.setColour (state == ButtonState::up ? p.ink : state == ButtonState::over ? p.inkBright : p.ink.withAlpha (0.55f));
    const auto glyph = area.reduced ((float) size * 0.3f);
    const float stroke = 1.5f;

    if (close)
    {
        g.drawLine ({ glyph.getTopLeft(), glyph.getBottomRight() }, stroke);
        g.drawLine ({ glyph.getTopRight(), glyph.getBottomLeft() }, stroke);
    }
    else if (kind == "minimize")
    {
        g.drawLine (glyph.getX(), glyph.getCentreY() + 0.5f, glyph.getRight(), glyph.getCentreY() + 0.5f, stroke);
    }
    else if (on)
    {
        // Restore: two overlapping frames.
        const auto back = glyph.withTrimmedLeft (2.0f).withTrimmedBottom (2.0f);
        const auto front = glyph.withTrimmedTop (2.0f).withTrimmedRight (2.0f);
        g.drawRect (back.translated (0.5f, -0.5f), 1.2f);
        g.drawRect (front, 1.2f);
    }
    else
    {
        g.drawRect (glyph, 1.2f);
    }
    return image;
}

/** The connection icon: a plug socket, lit when connected. */
inline juce::Image ConnectionIcon (const LookPalette& p, bool connected, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (2.0f);
    const auto colour = connected ? p.positive : p.danger;
    g.setColour (colour.withAlpha (0.25f));
    g.fillEllipse (area);
    g.setColour (colour);
    g.drawEllipse (area.reduced (0.75f), 1.5f);
    g.fillEllipse (area.reduced (area.getWidth() * 0.3f));
    return image;
}

/** The title bar's extra buttons: "pause", "settings", "netbook" (normal size). */
inline juce::Image TitleButtonFace (const LookPalette& p, const juce::String& kind, ButtonState state, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    DrawGround (g, area, state, p.hover, p.pressed);
    g.setColour (state == ButtonState::down ? p.accent : state == ButtonState::over ? p.inkBright : p.ink);
    const auto glyph = area.reduced ((float) size * 0.25f);

    if (kind == "pause")
    {
        const float bar = glyph.getWidth() * 0.3f;
        g.fillRect (glyph.withWidth (bar));
        g.fillRect (glyph.withTrimmedLeft (glyph.getWidth() - bar));
    }
    else if (kind == "settings")
    {
        juce::Path gear;
        const auto c = glyph.getCentre();
        const float outer = glyph.getWidth() * 0.5f, inner = outer * 0.72f;
        for (int i = 0; i < 16; ++i)
        {
            const float angle = juce::MathConstants<float>::twoPi * (float) i / 16.0f;
            const float r = (i % 2 == 0) ? outer : inner;
            const auto pt = c + juce::Point<float> (std::sin (angle) * r, -std::cos (angle) * r);
            if (i == 0)
                gear.startNewSubPath (pt);
            else
                gear.lineTo (pt);
        }
        gear.closeSubPath();
        gear.addEllipse (juce::Rectangle<float> (outer * 0.7f, outer * 0.7f).withCentre (c));
        gear.setUsingNonZeroWinding (false);
        g.fillPath (gear);
    }
    else
    {
        // Normal size: a frame with arrows pointing outwards.
        g.drawRect (glyph, 1.2f);
        juce::Path arrows;
        const auto c = glyph.getCentre();
        arrows.addArrow ({ c, glyph.getTopRight().translated (-1.5f, 1.5f) }, 1.2f, 4.0f, 3.5f);
        arrows.addArrow ({ c, glyph.getBottomLeft().translated (1.5f, -1.5f) }, 1.2f, 4.0f, 3.5f);
        g.fillPath (arrows);
    }
    return image;
}

/** The dialog's logo: the accent ring with a stylised knob pointer. */
inline juce::Image DialogLogo (const LookPalette& p, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (3.0f);
    g.setColour (p.ground.brighter (0.15f));
    g.fillEllipse (area);
    g.setColour (p.accent);
    g.drawEllipse (area.reduced (2.0f), 3.0f);
    const auto c = area.getCentre();
    g.drawLine (c.x, c.y, c.x + area.getWidth() * 0.25f, c.y - area.getHeight() * 0.25f, 4.0f);
    return image;
}

/** Dialog icons: "question", "warning", "stop". */
inline juce::Image DialogIcon (const LookPalette& p, const juce::String& kind, int size, juce::Typeface::Ptr face)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced ((float) size * 0.06f);
    juce::String mark;

    if (kind == "warning")
    {
        juce::Path triangle;
        triangle.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
        g.setColour (p.accent);
        g.fillPath (triangle);
        mark = "!";
    }
    else if (kind == "stop")
    {
        juce::Path octagon;
        for (int i = 0; i < 8; ++i)
        {
            const float angle = juce::MathConstants<float>::twoPi * ((float) i + 0.5f) / 8.0f;
            const auto pt = area.getCentre()
                            + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (area.getWidth() * 0.5f);
            if (i == 0)
                octagon.startNewSubPath (pt);
            else
                octagon.lineTo (pt);
        }
        octagon.closeSubPath();
        g.setColour (p.danger);
        g.fillPath (octagon);
        mark = "!";
    }
    else
    {
        g.setColour (p.accent);
        g.fillEllipse (area);
        mark = "?";
    }

    juce::Font font (face);
    font.setHeight ((float) size * 0.62f);
    g.setFont (font);
    g.setColour (p.pressed);
    const auto textArea = kind == "warning" ? area.withTrimmedTop (area.getHeight() * 0.25f) : area;
    g.drawText (mark, textArea, juce::Justification::centred, false);
    return image;
}

/** The dialog's OK button ground, up or down; its caption is drawn by the dialog. */
inline juce::Image OkButton (const LookPalette& p, bool down, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (0.5f);
    g.setGradientFill (juce::ColourGradient::vertical (down ? p.pressed : p.hover.brighter (0.1f), area.getY(),
                                                       down ? p.pressed.brighter (0.1f) : p.hover, area.getBottom()));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (down ? p.accent : p.ink.withAlpha (0.5f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    return image;
}
} // namespace lookimages
