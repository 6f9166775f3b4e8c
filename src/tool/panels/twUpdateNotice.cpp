/*
 * Shows a clickable notice with an icon and two lines of text, whose look and cursor depend on its
 * state. The glow lies outside the component's bounds, so DrawGlow is written for the parent's
 * graphics context, and changes of state, hover or press repaint the surrounding part of the
 * parent as well. ReadSkin supplies the look, SetState and SetText the content, and the mouse
 * handlers keep the pressed flag that both paint and DrawGlow read.
 */
#include "tool/panels/twUpdateNotice.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

twUpdateNotice::twUpdateNotice()
{
    SetState (kAvailable);
}

twUpdateNotice::~twUpdateNotice() = default;

// Each current value serves as its own fallback, so attributes that are absent leave the look
// unchanged and a null element changes nothing.
void twUpdateNotice::ReadSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    const auto& e = *element;
    namespace A = SkinAttributes;
    if (A::Has (e, "bounds"))
        setBounds (ParseRectangle (e.getStringAttribute ("bounds")));
    m_radius = (float) A::Real (e, "radius", m_radius);
    m_fill = A::Colour (e, "fillColor", m_fill);
    m_fillDown = A::Colour (e, "fillColorDown", m_fillDown);
    m_border = A::Colour (e, "borderColor", m_border);
    m_borderDone = A::Colour (e, "borderColorDone", m_borderDone);
    m_glow = A::Colour (e, "glowColor", m_glow);
    m_fontColour = A::Colour (e, "fontColor", m_fontColour);
    m_glowAlphaOver = (float) A::Real (e, "glowAlphaOver", m_glowAlphaOver);
    m_glowRadiusOver = A::Int (e, "glowRadiusOver", m_glowRadiusOver);
    m_glowAlphaDown = (float) A::Real (e, "glowAlphaDown", m_glowAlphaDown);
    m_glowRadiusDown = A::Int (e, "glowRadiusDown", m_glowRadiusDown);
    // Pairs each attribute name with the member it fills; an absent attribute leaves that
    // rectangle alone.
    for (auto [name, area] : { std::pair { "iconBounds", &m_iconArea }, { "iconDoneBounds", &m_iconDoneArea },
                               { "line1Bounds", &m_line1Area }, { "line2Bounds", &m_line2Area } })
        if (A::Has (e, name))
            *area = ParseRectangleFloat (e.getStringAttribute (name));
    if (skin != nullptr)
    {
        // An icon is replaced only when the skin has the drawable, and the notice keeps its own
        // copy.
        for (auto [name, icon] : { std::pair { "icon", &m_icon }, { "iconDone", &m_iconDone } })
            if (auto* drawable = skin->GetDrawable (e.getStringAttribute (name), false))
                *icon = drawable->createCopy();
        if (A::Has (e, "font"))
            m_font = A::Font (*skin, e.getStringAttribute ("font"), m_font);
    }
    // Comes after the font is replaced, so the explicit size wins; without it the font keeps its
    // height.
    if (A::Has (e, "fontSize"))
        m_font.setHeight ((float) A::Real (e, "fontSize"));
    repaint();
}

void twUpdateNotice::SetState (int state)
{
    if (state != m_state)
    {
        m_state = state;
        RepaintWithGlow();
    }
    // Outside the comparison so that the constructor's call sets the cursor even when the state is
    // unchanged.
    setMouseCursor (m_state == kAvailable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void twUpdateNotice::SetText (const juce::String& title, const juce::String& text)
{
    if (title == m_title && text == m_text)
        return;
    m_title = title;
    m_text = text;
    repaint();
}

// The result is in the parent's coordinates, clipped to the parent, and empty without one. The
// down radius sizes it for both glows: a radius of 8 adds 16 pixels on each side.
juce::Rectangle<int> twUpdateNotice::GetGlowArea() const
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return {};
    const int margin = 2 * m_glowRadiusDown;
    return getBounds().expanded (margin).getIntersection (parent->getLocalBounds());
}

void twUpdateNotice::RepaintWithGlow()
{
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint (GetGlowArea());
}

// Expects a context with the parent's origin, since the outline is built from getBounds(). A press
// keeps the glow on even when the mouse is dragged off the notice.
void twUpdateNotice::DrawGlow (juce::Graphics& g) const
{
    if (! isVisible() || m_state != kAvailable || ! (isMouseOver (true) || m_pressed))
        return;
    const float alpha = m_pressed ? m_glowAlphaDown : m_glowAlphaOver;
    const int radius = m_pressed ? m_glowRadiusDown : m_glowRadiusOver;
    // Clamps the strength and rounds it to one of 256 steps: 0.5 becomes 128, which is applied as
    // about 0.502.
    const auto opacity = alpha <= 0.0f ? (juce::uint8) 0 : alpha >= 1.0f ? (juce::uint8) 255
                                                                         : (juce::uint8) juce::roundToInt (alpha * 255.0f);
    juce::Path outline;
    outline.addRoundedRectangle (getBounds().toFloat(), m_radius);
    // The glow colour's own opacity times the glow's.
    juce::DropShadow (m_glow.withMultipliedAlpha ((float) opacity / 255.0f), radius, {}).drawForPath (g, outline);
}

// Hover isn't stored; DrawGlow asks for it while painting, so entering and leaving only need a
// repaint.
void twUpdateNotice::mouseEnter (const juce::MouseEvent&) { RepaintWithGlow(); }
void twUpdateNotice::mouseExit (const juce::MouseEvent&) { RepaintWithGlow(); }

void twUpdateNotice::mouseDown (const juce::MouseEvent&)
{
    m_pressed = true;
    RepaintWithGlow();
}

void twUpdateNotice::mouseUp (const juce::MouseEvent& e)
{
    // A release without a recorded press never counts as a click.
    if (! m_pressed)
    {
        RepaintWithGlow();
        return;
    }
    const auto p = e.getPosition();
    // The right and bottom edges are exclusive: with a width of 200, x = 199 is inside and 200 is
    // not. Releasing outside cancels the click.
    const bool inside = p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight();
    // Cleared before the callback runs, so the callback already finds the notice released.
    m_pressed = false;
    RepaintWithGlow();
    if (inside && m_onClick)
        m_onClick();
}

void twUpdateNotice::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (m_state == kAvailable && m_pressed ? m_fillDown : m_fill);
    g.fillRoundedRectangle (0, 0, w, h, m_radius);
    g.setColour (m_state == kDone ? m_borderDone : m_border);
    // The half-pixel inset keeps the one-pixel stroke inside the component, and the radius shrinks
    // by the same half to follow the fill's corners. The size is held at zero or above for very
    // small bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1), juce::jmax (0.0f, h - 1), m_radius - 0.5f, 1.0f);

    const auto* icon = m_state == kDone ? m_iconDone.get() : m_icon.get();
    if (icon != nullptr)
        icon->drawWithin (g, m_state == kDone ? m_iconDoneArea : m_iconArea, juce::RectanglePlacement::stretchToFit, 1.0f);

    g.setFont (m_font);
    g.setColour (m_fontColour);
    // Text too long for its area is shortened with an ellipsis.
    g.drawText (m_title, m_line1Area, juce::Justification::centredLeft, true);
    g.drawText (m_text, m_line2Area, juce::Justification::centredLeft, true);
}
