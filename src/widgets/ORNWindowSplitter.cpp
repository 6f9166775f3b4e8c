/*
 * Places, drags and paints a bar that slides along one axis of m_window. The position is not
 * stored as a proportion: SetPosition turns one into bounds, dragging moves the bounds directly,
 * and GetPosition works the proportion back out of them. Drags, and SetPosition on request, end in
 * Notify, which records a reason for listeners to fetch with GetNotifyReason.
 */
#include "widgets/ORNWindowSplitter.h"

#include "skin/SkinParsers.h"

#include <cmath>

std::unique_ptr<ORNWindowSplitter> ORNWindowSplitter::CreateFromSkin (const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;

    using namespace SkinAttributes;
    const auto& e = *element;
    auto s = std::make_unique<ORNWindowSplitter>();

    if (Has (e, "windowBounds"))
        s->m_window = ParseRectangle (e.getStringAttribute ("windowBounds"));

    // The bar starts at the window's top left corner; the default position is only stored here and
    // takes effect through SetPosition.
    s->setBounds (s->m_window.getX(), s->m_window.getY(), Int (e, "width"), Int (e, "height"));
    s->m_centerStripeWidth = Int (e, "centerStripeWidth");
    s->m_centerDotWidth = Int (e, "centerDotWidth");
    s->m_centerDotHeight = Int (e, "centerDotHeight");
    s->m_vertical = Bool (e, "vertical", false);
    // Held to 0..1 because SetPosition falls back on it without a further check.
    s->m_defaultPosition = juce::jlimit (0.0, 1.0, Real (e, "defaultPosition", 0.0));
    s->m_clrBackground = Colour (e, "clrBackground");
    s->m_clrCenterStripe = Colour (e, "clrCenterStripe");
    s->m_clrCenterDot = Colour (e, "clrCenterDot");
    s->m_clrCenterDotOver = Colour (e, "clrCenterDotOver");
    return s;
}

void ORNWindowSplitter::Notify (int32_t reason)
{
    {
        // Stored before the message is sent, since listeners run later and read it then. When
        // several notifications merge into one callback, the latest reason is seen.
        const juce::ScopedLock sl (m_reasonLock);
        m_reason = reason;
    }
    sendChangeMessage();
}

int32_t ORNWindowSplitter::GetNotifyReason() const
{
    const juce::ScopedLock sl (m_reasonLock);
    return m_reason;
}

void ORNWindowSplitter::SetPosition (double proportion, bool notify)
{
    if (proportion > 1.0 || proportion < 0.0)
        proportion = m_defaultPosition;

    auto bounds = getBounds();

    // The proportion covers the window's length less the bar's own. A vertical bar 10 wide, in a
    // window 500 wide at x 100, goes to 100 + 245 = 345 for 0.5.
    if (m_vertical)
        bounds.setX (m_window.getX() + (int) std::nearbyint (proportion * (m_window.getWidth() - getWidth())));
    else
        bounds.setY (m_window.getY() + (int) std::nearbyint (proportion * (m_window.getHeight() - getHeight())));

    setBounds (bounds);

    if (notify)
        Notify (kReasonSettled);
}

double ORNWindowSplitter::GetPosition() const
{
    const int travel = m_vertical ? m_window.getWidth() - getWidth() : m_window.getHeight() - getHeight();
    if (travel <= 0)
        return 0.0;
    const int offset = m_vertical ? getX() - m_window.getX() : getY() - m_window.getY();
    return (double) offset / (double) travel;
}

void ORNWindowSplitter::mouseEnter (const juce::MouseEvent&)
{
    m_mouseOver = true;
    updateMouseCursor();
    repaint();
}

void ORNWindowSplitter::mouseExit (const juce::MouseEvent&)
{
    m_mouseOver = false;
    updateMouseCursor();
    repaint();
}

void ORNWindowSplitter::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (e.getNumberOfClicks() >= 2)
    {
        // The first click's drag has already ended and no new one starts here, so the release
        // sends no second message.
        SetPosition (m_defaultPosition, true);
        return;
    }

    if (! m_dragging)
    {
        updateMouseCursor();
        m_dragger.startDraggingComponent (this, e);
        m_dragging = true;
    }
}

void ORNWindowSplitter::mouseDrag (const juce::MouseEvent& e)
{
    if (! m_dragging)
        return;

    // The dragger moves the bar on both axes, so the cross axis is put back and the other held to
    // the window: a bar 10 wide stops at 590 when the window ends at 600.
    m_dragger.dragComponent (this, e, nullptr);
    auto b = getBounds();

    if (m_vertical)
    {
        b.setY (m_window.getY());
        b.setX (b.getX() < m_window.getX() ? m_window.getX() : juce::jmin (b.getX(), m_window.getRight() - getWidth()));
    }
    else
    {
        b.setX (m_window.getX());
        b.setY (b.getY() < m_window.getY() ? m_window.getY() : juce::jmin (b.getY(), m_window.getBottom() - getHeight()));
    }

    setBounds (b);
    Notify (kReasonDragging);
}

void ORNWindowSplitter::mouseUp (const juce::MouseEvent&)
{
    updateMouseCursor();

    // A press without movement also counts as a drag and reports settled.
    if (m_dragging)
    {
        m_dragging = false;
        repaint();
        Notify (kReasonSettled);
    }
}

juce::MouseCursor ORNWindowSplitter::getMouseCursor()
{
    if (m_mouseOver && isEnabled())
        return m_vertical ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;

    return juce::MouseCursor::ParentCursor;
}

void ORNWindowSplitter::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (m_clrBackground);
    g.setColour (m_clrCenterStripe);

    // A stripe as wide as the bar, or wider, covers the whole bar.
    if (m_vertical)
    {
        if (m_centerStripeWidth < w)
            g.fillRect (w / 2 - m_centerStripeWidth / 2, 0, m_centerStripeWidth, h);
        else
            g.fillRect (0, 0, w, h);
    }
    else
    {
        if (m_centerStripeWidth < h)
            g.fillRect (0, h / 2 - m_centerStripeWidth / 2, w, m_centerStripeWidth);
        else
            g.fillRect (0, 0, w, h);
    }

    // An over colour of zero means no highlight; the drag flag keeps the dot lit if the pointer
    // slips off the bar.
    const bool lit = m_clrCenterDotOver.getARGB() != 0 && (m_mouseOver || m_dragging);
    g.setColour (lit ? m_clrCenterDotOver : m_clrCenterDot);
    // The radius is half the dot's shorter side, so a dot with equal sides is a circle.
    g.fillRoundedRectangle ((float) juce::jmax (0, w / 2 - m_centerDotWidth / 2),
                            (float) juce::jmax (0, h / 2 - m_centerDotHeight / 2), (float) m_centerDotWidth,
                            (float) m_centerDotHeight, (float) juce::jmin (m_centerDotWidth, m_centerDotHeight) / 2.0f);
}
