/*
 * Paints a button from stored looks and chooses the look separately for shapes, label and images,
 * so one painted state can mix parts of several looks. Setters fill the looks by state number and
 * hover flag, GetLookForPart picks among them from the live button and toggle state, and
 * paintButton draws shapes, then images, then the look's label, then the master label. Painting
 * also copies the text shown into the button's name and accessibility title, so these follow a
 * text change only at the next paint.
 */
#include "widgets/RectTextButton.h"

#include <cmath>

namespace
{
const juce::DropShadow defaultShadow { juce::Colour (0x90000000), 4, { 0, 0 } };

/** Rounds half to even, as the label area rule asks. */
int RoundEven (float v)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (v);
}

juce::Colour WithScaledAlpha (juce::Colour c, float factor)
{
    // The cap stops a factor above 1 from wrapping in eight bits: alpha 200 times 1.5 is 300 and
    // becomes 255, not 44.
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
}

// Tells whether a look supplies a part of its own. GetLookForPart falls back to another look when
// it does not.
bool HasPart (const RECT_BUTTON_LOOK& look, int part)
{
    switch (part)
    {
        case 0: return ! look.shapes.isEmpty();
        case 1: return look.label.text.isNotEmpty();
        case 2: return ! look.images.isEmpty();
        default: return false;
    }
}
} // namespace

RECT_BUTTON_LOOK::RECT_BUTTON_LOOK()
{
    shadow.setShadowProperties (defaultShadow);
}

RectTextButton::RectTextButton (const juce::String& name) : juce::Button (name)
{
    m_masterShadow.setShadowProperties (defaultShadow);
}

RectTextButton::~RectTextButton()
{
    ClearStateImages (0);
    ClearStateImages (2);
    m_over.images.clear();
    m_pressed.images.clear();
}

// State 1 has no hover variant, so the flag is ignored there. The pressed look has no state number
// and can't be reached here; an unknown state gives null, which the callers skip.
RECT_BUTTON_LOOK* RectTextButton::LookFor (int state, bool hover)
{
    switch (state)
    {
        case 0: return hover ? &m_normalHover : &m_normal;
        case 1: return &m_over;
        case 2: return hover ? &m_downHover : &m_down;
        default: return nullptr;
    }
}

// The shape's own mouseOver flag picks the hover variant. Shapes paint in the order they were
// added, later ones on top, and adding one does not repaint.
void RectTextButton::AddShape (int state, const RECT_BUTTON_SHAPE& shape)
{
    if (auto* look = LookFor (state, shape.mouseOver))
        look->shapes.add (shape);
}

void RectTextButton::SetStateImage (int state, const juce::Drawable* drawable, juce::Rectangle<float> bounds,
                                    bool hover, float opacity)
{
    if (drawable == nullptr)
        return;

    if (auto* look = LookFor (state, hover))
    {
        auto* image = look->images.add (new RECT_BUTTON_IMAGE());
        // The look owns a copy, so the caller keeps its drawable and may delete it afterwards.
        image->drawable = drawable->createCopy();
        image->bounds = bounds;
        image->opacity = opacity;
    }
}

// Changes the base look of the state only; a hover look with a label of its own keeps its text.
void RectTextButton::SetStateText (int state, const juce::String& text)
{
    if (auto* look = LookFor (state, false); look != nullptr && look->label.text != text)
    {
        look->label.text = text;
        repaint();
    }
}

void RectTextButton::SetText (const juce::String& text)
{
    for (auto* look : { &m_normal, &m_over, &m_down, &m_normalHover, &m_downHover })
        if (look->label.text != text)
        {
            look->label.text = text;
            repaint();
        }

    // Text in an empty pressed look would make HasPart choose its label, so an empty one stays
    // empty and keeps falling back to the base look.
    if (m_pressed.label.text.isNotEmpty())
        m_pressed.label.text = text;
}

void RectTextButton::SetMasterLabel (const juce::String& text)
{
    if (m_masterLabel.text != text)
    {
        m_masterLabel.text = text;
        repaint();
    }
}

// Copies the label of the base look, never a hover one. An unknown state leaves the output
// unchanged.
void RectTextButton::GetStateLabel (int state, RECT_BUTTON_LABEL& out) const
{
    if (state == 0)
        out = m_normal.label;
    else if (state == 1)
        out = m_over.label;
    else if (state == 2)
        out = m_down.label;
}

void RectTextButton::ClearStateImages (int state)
{
    if (state == 0)
    {
        m_normal.images.clear();
        m_normalHover.images.clear();
    }
    else if (state == 1)
    {
        m_over.images.clear();
    }
    else if (state == 2)
    {
        m_down.images.clear();
        m_downHover.images.clear();
    }
}

const RECT_BUTTON_LOOK& RectTextButton::GetLookForPart (int part) const
{
    const auto state = getState();

    // A plain button uses one look for all parts with no fallback: if m_over has no label, the
    // label vanishes while the mouse is over the button.
    if (! IsToggleable())
    {
        if (state == buttonOver)
            return m_over;
        if (state == buttonDown)
            return m_down;
        return m_normal;
    }

    const bool on = getToggleState();
    const auto& base = on ? m_down : m_normal;

    // The pressed look falls straight back to the base, bypassing the hover looks. With
    // m_usePressedLook off, a held button is treated below as hovered.
    if (m_usePressedLook && state == buttonDown)
        return HasPart (m_pressed, part) ? m_pressed : base;

    if (state == buttonNormal)
        return base;

    const auto& hover = on ? m_downHover : m_normalHover;
    // The search runs per part: own hover look, then m_over, then the base. For a button that is
    // on and hovered, with only images in m_downHover and only shapes in m_over, the images come
    // from m_downHover, the shapes from m_over and the label from m_down.
    if (HasPart (hover, part))
        return hover;
    if (HasPart (m_over, part))
        return m_over;
    return base;
}

void RectTextButton::enablementChanged()
{
    // This fades the whole component; DrawLabel can halve the label's alpha on top of it.
    setAlpha (isEnabled() ? m_alphaEnabled : m_alphaDisabled);
    juce::Button::enablementChanged(); // brings the button state up to date and repaints
}

// Uses the colour or gradient that paintButton has already set on g, except for kind 6. An unknown
// kind draws nothing.
void RectTextButton::DrawShape (juce::Graphics& g, const RECT_BUTTON_SHAPE& s)
{
    const auto& r = s.bounds;

    switch (s.kind)
    {
        case 0:
            if (s.radius != 0.0f)
                g.fillRoundedRectangle (r, s.radius);
            else
                g.fillRect (r);
            break;
        case 1:
            if (s.radius != 0.0f)
                g.drawRoundedRectangle (r, s.radius, s.lineThickness);
            else
                g.drawRect (r, s.lineThickness);
            break;
        case 2:
        {
            juce::Path p;
            p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), s.cornerWidth, s.cornerHeight,
                                   s.roundTopLeft, s.roundTopRight, s.roundBottomLeft, s.roundBottomRight);
            g.fillPath (p);
            break;
        }
        case 3: g.fillEllipse (r); break;
        case 4: g.drawEllipse (r, s.lineThickness); break;
        case 5:
        {
            juce::Path p;
            // The triangle points down: bounds of 10 by 6 at the origin give (0, 0), (10, 0) and
            // (5, 6).
            p.addTriangle (r.getX(), r.getY(), r.getRight(), r.getY(), r.getCentreX(), r.getBottom());
            g.fillPath (p);
            break;
        }
        case 6:
            // Setting the colour again replaces the fill from paintButton, so the shape's gradient
            // and opacity have no effect on a stroked path. Its place comes from the path and
            // transform, not from the bounds.
            g.setColour (s.colour);
            g.strokePath (s.path,
                          juce::PathStrokeType (s.lineThickness, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt),
                          s.pathTransform);
            break;
        default: break;
    }
}

juce::Rectangle<int> RectTextButton::LabelTextArea (const RECT_BUTTON_LABEL& label)
{
    const auto& b = label.bounds;
    const int x0 = RoundEven (b.getX()), y0 = RoundEven (b.getY());
    const int x1 = RoundEven (b.getRight()), y1 = RoundEven (b.getBottom());
    // The edges are rounded, not the size. A label from x 2.5 to 43.5 rounds to 2 and 44, so its
    // text starts at 7 and is 32 wide. Small bounds can give a zero or negative size, which
    // DrawLabel rejects.
    return { x0 + 5, y0 + 1, x1 - x0 - 10, y1 - y0 - 2 };
}

void RectTextButton::DrawLabel (juce::Graphics& g, const RECT_BUTTON_LABEL& label, juce::DropShadowEffect& shadow)
{
    const float factor = (! isEnabled() && m_dimLabelWhenDisabled) ? 0.5f : 1.0f;
    const auto area = LabelTextArea (label);

    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const auto colour = WithScaledAlpha (label.colour, factor);
    const float fontHeight = label.font.getHeight();
    // Counts the whole lines that fit, at least one: a height of 40 with a font height of 15
    // allows 2.
    const int lines = juce::jmax (1, fontHeight > 0.0f ? (int) ((float) area.getHeight() / fontHeight) : 1);
    const juce::Justification justification (label.justification);

    if (! label.useDropShadow)
    {
        g.setColour (colour);
        g.setFont (label.font);
        g.drawFittedText (label.text, area, justification, lines, 0.0f);
        return;
    }

    // The text goes into an offscreen picture at the display's pixel scale,
    // which the shadow filter then draws with its shadow beneath.
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    juce::Image text (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale)),
                      juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale)), true);
    {
        juce::Graphics tg (text);
        tg.addTransform (juce::AffineTransform::scale (scale));
        tg.setColour (colour);
        tg.setFont (label.font);
        tg.drawFittedText (label.text, area.withZeroOrigin(), justification, lines, 0.0f);
    }

    shadow.setShadowProperties (juce::DropShadow (label.shadowColour, label.shadowRadius, label.shadowOffset));

    juce::Graphics::ScopedSaveState saved (g);
    // The origin moves first, while units are still unscaled; after the scaling the label's
    // position would shrink too. At scale 2 a 60 by 18 area becomes a 120 by 36 picture, drawn
    // back at half size.
    g.setOrigin (area.getPosition());
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    shadow.applyEffect (text, g, scale, 1.0f);
}

// The two flags are ignored because GetLookForPart reads the button state itself.
void RectTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    for (const auto& shape : GetLookForPart (0).shapes)
    {
        // This also skips gradient shapes, so a gradient needs a nonzero plain colour to show.
        if (shape.colour.getARGB() == 0)
            continue;

        g.setColour (juce::Colour (0xFF000000));
        g.setOpacity (1.0f);

        if (shape.useGradient)
        {
            juce::ColourGradient gradient (WithScaledAlpha (shape.gradientColour1, shape.opacity), shape.gradientStart,
                                           WithScaledAlpha (shape.gradientColour2, shape.opacity), shape.gradientEnd,
                                           shape.gradientRadial);
            g.setGradientFill (gradient);
        }
        else
        {
            g.setColour (shape.colour);
            // For a solid fill the opacity replaces the colour's alpha, whereas the gradient
            // branch multiplies the two.
            g.setOpacity (shape.opacity);
        }

        DrawShape (g, shape);
    }

    for (auto* image : GetLookForPart (2).images)
        if (image->drawable != nullptr)
            image->drawable->drawWithin (g, image->bounds, juce::RectanglePlacement::stretchToFit, image->opacity);

    juce::String valueText;
    // DrawLabel writes the label's shadow settings into the look's effect, hence the cast.
    auto& labelLook = const_cast<RECT_BUTTON_LOOK&> (GetLookForPart (1));

    if (labelLook.label.text.isNotEmpty())
    {
        DrawLabel (g, labelLook.label, labelLook.shadow);
        valueText = labelLook.label.text;
    }

    if (m_masterLabel.text.isNotEmpty())
    {
        DrawLabel (g, m_masterLabel, m_masterShadow);
        valueText = m_masterLabel.text;
    }

    // With no text showing, the previous name and title stay.
    if (valueText.isEmpty())
        return;

    m_valueText = valueText;
    if (getName() != valueText)
        setName (valueText);

    const auto property = getProperties()["accessibilityLabel"].toString();
    // A property "Mode" with the text "Fast" gives "Mode: Fast"; a property "fast" gives just
    // "Fast", so the word is not read twice.
    const auto title = (property.isEmpty() || property.equalsIgnoreCase (valueText)) ? valueText
                                                                                    : property + ": " + valueText;
    if (getTitle() != title)
        setTitle (title);
}
