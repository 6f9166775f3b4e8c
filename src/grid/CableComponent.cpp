/*
 * Draws a cable as a curved, clickable button between two grid points, and the jacks at a cell's
 * edges as buttons whose look follows their state. A cable keeps its end points in parent
 * coordinates and derives its bounds, painted outline and wider hit outline from them, so moving
 * or scaling it goes through SetEndpoints. A jack's style travels from a skin element through
 * ReadProperties into a JACK_PROPERTIES, and ApplyProperties then copies it into the jack. Flags
 * set from outside, the toggle and the mouse together select what GetPaintColour returns for
 * painting. Jacks also switch their cell's highlight as the mouse enters and leaves.
 */
#include "grid/CableComponent.h"

#include "grid/BlockComponent.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

CableComponent::CableComponent() : juce::Button ("CableComponent") {}

// For points (10, 20) and (50, 60) and a thickness of 4, m is 2, so the bounds are x 10, y 16,
// width 40, height 48. The extra height leaves room for the stroke above and below the ends. Set
// the thickness first, as both the bounds and the outline use it.
void CableComponent::SetEndpoints (int x1, int y1, int x2, int y2)
{
    m_fromPoint = { x1, y1 };
    m_toPoint = { x2, y2 };
    const int m = juce::roundToInt (m_thickness * 0.5f);
    const juce::Rectangle<int> bounds (juce::jmin (x1, x2), juce::jmin (y1, y2) - 2 * m, std::abs (x2 - x1),
                                       juce::jmax (0, std::abs (y2 - y1) + 4 * m));
    if (bounds != getBounds())
        setBounds (bounds);

    // The paths live in the component's own coordinates, so the bounds' origin is taken off: the
    // points above become (0, 4) and (40, 44).
    const juce::Point<float> from ((float) (x1 - bounds.getX()), (float) (y1 - bounds.getY()));
    const juce::Point<float> to ((float) (x2 - bounds.getX()), (float) (y2 - bounds.getY()));
    // Half the horizontal distance, cut to a whole number, places the control points level with
    // their ends, so the cable leaves and arrives horizontally. Here h is 20, giving (20, 4) and
    // (20, 44).
    const auto h = (float) (int) ((to.x - from.x) / 2.0f);
    juce::Path centre;
    centre.startNewSubPath (from);
    centre.cubicTo (from.x + h, from.y, to.x - h, to.y, to.x, to.y);

    // The hit outline is 8 units wide whatever the drawn thickness, so a thin cable can still be
    // clicked.
    m_hitOutline.clear();
    juce::PathStrokeType (8.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (m_hitOutline, centre);
    m_outline.clear();
    juce::PathStrokeType (m_thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (m_outline, centre);
    // Keeps the outline filled where a tight curve makes the stroke overlap itself.
    m_outline.setUsingNonZeroWinding (true);
}

void CableComponent::mouseDown (const juce::MouseEvent& e)
{
    juce::Button::mouseDown (e);
    if (e.getNumberOfClicks() >= 2)
    {
        // The state is set before the message goes out, so a listener that reads GetCableState
        // finds 1.
        SetCableState (1);
        sendChangeMessage();
    }
}

bool CableComponent::hitTest (int x, int y)
{
    if (! m_hitOutline.contains ((float) x, (float) y))
        return false;
    // Back to parent coordinates, in which the end points are stored. Clicks near either end are
    // refused and can reach what lies beneath. Distances are cut to whole numbers: with a margin
    // of 10, a distance of 10.9 counts as 10 and is still refused.
    const juce::Point<int> p (x + getX(), y + getY());
    return (int) p.getDistanceFrom (m_fromPoint) > m_endMargin && (int) p.getDistanceFrom (m_toPoint) > m_endMargin;
}

void CableComponent::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (getToggleState() ? m_selectedColour : m_colour);
    g.fillPath (m_outline);
}

void CableComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    // Rebuilds bounds and outlines from the stored points, which scaling must not leave out of
    // step.
    SetEndpoints (m_fromPoint.x, m_fromPoint.y, m_toPoint.x, m_toPoint.y);
    repaint();
}

int CableComponent::GetCableState() const
{
    std::lock_guard<std::recursive_mutex> lock (m_lock);
    return m_cableState;
}

void CableComponent::SetCableState (int state)
{
    std::lock_guard<std::recursive_mutex> lock (m_lock);
    m_cableState = state;
}

//==============================================================================
JackComponent::JackComponent (Z7BlockComponent* cell, bool inputSide)
    : juce::Button ("JackComponent"), m_cell (cell), m_inputSide (inputSide ? 1 : 0)
{
}

void JackComponent::buttonStateChanged()
{
    // Also called for hover and press; only a change of the toggle is told.
    const bool on = getToggleState();
    if (on == m_reportedOn)
        return;
    // Stored before the callback, so a toggle made from inside it is compared with the new value.
    m_reportedOn = on;
    if (onToggled != nullptr)
        onToggled (on);
}

// Colours and images missing from the element keep what the style already held, so a caller can
// preset defaults. Tooltips are overwritten, and a missing one becomes empty. The image pointers
// are borrowed, not owned by the style.
void JackComponent::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, JACK_PROPERTIES& style)
{
    if (skin == nullptr || element == nullptr)
        return;
    const auto& e = *element;
    using namespace SkinAttributes;
    style.colorNormal = Colour (e, "colorNormal", style.colorNormal);
    style.colorToggled = Colour (e, "colorToggled", style.colorToggled);
    style.colorMake = Colour (e, "colorMake", style.colorMake);
    style.colorBreak = Colour (e, "colorBreak", style.colorBreak);
    style.colorOver = Colour (e, "colorOver", style.colorOver);
    style.colorOverToggled = Colour (e, "colorOverToggled", style.colorOverToggled);
    auto drawable = [&] (const char* key, const juce::Drawable*& out) {
        if (Has (e, key))
            out = skin->GetDrawable (e.getStringAttribute (key), false);
    };
    drawable ("image", style.image);
    drawable ("imageMakeCable", style.imageMakeCable);
    drawable ("imageBreakCable", style.imageBreakCable);
    style.tooltipNormal = e.getStringAttribute ("tooltipNormal");
    style.tooltipSelected = e.getStringAttribute ("tooltipSelected");
    style.tooltipMakeCable = e.getStringAttribute ("tooltipMakeCable");
    style.tooltipBreakCable = e.getStringAttribute ("tooltipBreakCable");
    style.jackWidth = Int (e, "jackWidth");
    style.jackHeight = Int (e, "jackHeight");
    style.imageX = Int (e, "imageX");
    style.imageY = Int (e, "imageY");
    style.radius = (float) Real (e, "radius");
}

void JackComponent::ApplyProperties (const JACK_PROPERTIES& style)
{
    m_colorNormal = style.colorNormal;
    m_colorToggled = style.colorToggled;
    m_colorMake = style.colorMake;
    m_colorBreak = style.colorBreak;
    m_colorOver = style.colorOver;
    m_colorOverToggled = style.colorOverToggled;
    m_tooltipNormal = style.tooltipNormal;
    m_tooltipSelected = style.tooltipSelected;
    m_tooltipMakeCable = style.tooltipMakeCable;
    m_tooltipBreakCable = style.tooltipBreakCable;
    m_jackWidth = style.jackWidth;
    m_jackHeight = style.jackHeight;
    m_imageX = style.imageX;
    m_imageY = style.imageY;
    m_radius = style.radius;
    // Gives the jack its own copy, placed at the image offset in its original size. The offsets
    // must be stored before this runs. A null source, or one that is not a DrawableComposite,
    // leaves the earlier image in place.
    auto copy = [this] (const juce::Drawable* source, std::unique_ptr<juce::Drawable>& out) {
        if (dynamic_cast<const juce::DrawableComposite*> (source) == nullptr)
            return;
        out = source->createCopy();
        const auto size = source->getDrawableBounds();
        out->setTransformToFit (juce::Rectangle<float> ((float) m_imageX, (float) m_imageY, size.getWidth(), size.getHeight()),
                                juce::RectanglePlacement::stretchToFit);
    };
    copy (style.image, m_image);
    copy (style.imageMakeCable, m_makeImage);
    copy (style.imageBreakCable, m_breakImage);
    setTooltip (m_tooltipNormal);
}

void JackComponent::SetCableTarget (bool on)
{
    if (m_cableTarget != on)
        m_cableTarget = on, repaint();
}

void JackComponent::SetBreakMode (bool on)
{
    if (m_breakMode != on)
        m_breakMode = on, repaint();
}

void JackComponent::SetHighlighted (bool on)
{
    if (m_highlighted != on)
        m_highlighted = on, repaint();
}

// Writes the flag on the cell itself, so both jacks of a cell share one highlight.
void JackComponent::SetCellHighlight (bool on)
{
    if (m_cell != nullptr && m_cell->m_gridHighlight != on)
    {
        m_cell->m_gridHighlight = on;
        m_cell->repaint();
    }
}

void JackComponent::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    // The toggle takes precedence over the cable target here, while GetPaintColour tests the
    // target first.
    if (getToggleState())
        setTooltip (m_tooltipSelected);
    else if (m_cableTarget)
        setTooltip (m_breakMode ? m_tooltipBreakCable : m_tooltipMakeCable);
    else
        setTooltip (m_tooltipNormal);
    bool enabled = true;
    for (juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        enabled = enabled && c->isEnabled();
    if (enabled)
        SetCellHighlight (true);
}

void JackComponent::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    if (m_cell != nullptr && m_cell->m_listener != nullptr)
    {
        const int row = m_cell->GetRow(), column = m_cell->GetColumn();
        // While either side of the cell is a cable target, the highlight stays on after the mouse
        // has left.
        if (m_cell->m_listener->IsJackCableTarget (row, column, true)
            || m_cell->m_listener->IsJackCableTarget (row, column, false))
            return;
    }
    SetCellHighlight (false);
}

// The first matching state wins: cable target, toggled or pressed, hovered, highlighted. With none
// of them the colour stays transparent and the image null. The image handed out still belongs to
// the jack and may be replaced by the next ApplyProperties.
juce::Colour JackComponent::GetPaintColour (bool hovered, bool pressed, const juce::Drawable** image) const
{
    const juce::Drawable* chosen = nullptr;
    juce::Colour colour (0u);
    if (m_cableTarget)
    {
        // Hovering gives make and break the same colour, so the image alone tells them apart then.
        colour = hovered ? m_colorOverToggled : (m_breakMode ? m_colorBreak : m_colorMake);
        chosen = m_breakMode ? m_breakImage.get() : m_makeImage.get();
    }
    else if (getToggleState() || pressed)
    {
        chosen = m_image.get();
        colour = hovered ? m_colorOverToggled : m_colorToggled;
    }
    else if (hovered)
        chosen = m_image.get(), colour = m_colorOver;
    else if (m_highlighted)
        chosen = m_image.get(), colour = m_colorNormal;
    if (image != nullptr)
        *image = chosen;
    return colour;
}

void JackComponent::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    // A disabled jack, or one inside a disabled parent, paints nothing at all.
    for (juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;
    const juce::Drawable* image = nullptr;
    const auto colour = GetPaintColour (hovered, pressed, &image);
    g.setColour (colour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), m_radius);
    if (image != nullptr)
        image->draw (g, 1.0f);
}

void JackComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}
