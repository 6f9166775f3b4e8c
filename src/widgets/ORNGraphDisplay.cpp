/*
 * Paints the visible curves in one of three forms, as bars, as one continuous line through them,
 * or as a separate line for each, and then lays the pointer readout on top. The three forms turn
 * values into pixels through PlotY, so range and clamping are decided in one place. The line forms
 * also write a marker's pixel position into its curve while painting, before PaintMarker reads it.
 * Pointer movement just stores x and asks for a repaint; the readout text is worked out from that
 * x during painting.
 */
#include "widgets/ORNGraphDisplay.h"

#include <cmath>

ORNGraphDisplay::ORNGraphDisplay()
{
    setWantsKeyboardFocus (false);
}

// Index 2 on an empty list appends three curves. Existing curves are kept, and a negative index
// adds nothing.
void ORNGraphDisplay::EnsureCurveCount (int index)
{
    while (m_curves.size() <= index)
        m_curves.add (new GRAPH_CURVE());
}

void ORNGraphDisplay::mouseMove (const juce::MouseEvent& e)
{
    // The readout depends on x alone, so purely vertical movement needs no repaint.
    if (e.x != m_pointerX)
    {
        m_pointerX = e.x;
        repaint();
    }
}

float ORNGraphDisplay::PlotY (float v) const
{
    const auto H = (float) getHeight();
    // With a height of 100, a unipolar 0.25 lands at y = 75; a bipolar -0.5 also lands there, as
    // 50 + 25.
    float y = m_bipolar ? H / 2.0f - v * H / 2.0f : H - v * H;
    return m_clamp ? juce::jlimit (0.0f, H, y) : y;
}

void ORNGraphDisplay::paint (juce::Graphics& g)
{
    // Bar mode wins when the joined flag is set as well.
    if (m_barMode)
        PaintBars (g);
    else if (m_joined)
        PaintJoined (g);
    else
        PaintLines (g);

    if (m_readout)
        PaintReadout (g);
}

void ORNGraphDisplay::PaintBars (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    for (auto* curve : m_curves)
    {
        if (! curve->visible)
            continue;

        // The count and the array are set separately, so the smaller one bounds every index below.
        const int n = juce::jmin (curve->pointCount, curve->points.size());
        float markerX = 0.0f;

        if (n > 0)
        {
            const float gap = (float) juce::jmax (0, m_barGap);
            const float spacing = gap * (float) juce::jmax (0, n - 1);
            // One pixel stays free at each side. A width of 102 with 5 bars and a gap of 5 gives
            // (102 - 2 - 20) / 5 = 16 per bar, starting at 1, 22, 43, 64 and 85.
            const float b = (W - 2.0f - spacing) / (float) n;
            const float advance = b + gap;
            float x = 1.0f;
            g.setColour (curve->colour);

            for (int i = 0; i < n; ++i, x += advance)
            {
                const float v = curve->points[i];
                const float height = v * H;

                if (i == curve->markerIndex)
                    markerX = x;

                // The marker's x is taken before this test, so a marker on a zero-height bar still
                // finds its place.
                if (height > 0.0f)
                    g.fillRect (x, PlotY (v), b, height);
            }
        }

        // A curve without points still shows its marker, at the left edge.
        if (curve->markerShown)
        {
            g.setColour (m_markerColour);
            g.drawLine (markerX, 0.0f, markerX, H, 1.0f);
        }
    }
}

// Leaves the marker colour set in the graphics context; a caller that goes on drawing must set its
// own again.
void ORNGraphDisplay::PaintMarker (juce::Graphics& g, const GRAPH_CURVE& curve)
{
    g.setColour (m_markerColour);
    const auto& p = curve.markerPosition;

    if (m_markerFilled)
        g.fillEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f);
    else
        g.drawEllipse (p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f, 2.0f);
}

void ORNGraphDisplay::PaintLines (juce::Graphics& g)
{
    const auto W = (float) getWidth();

    for (auto* curve : m_curves)
    {
        if (! curve->visible)
            continue;

        const int n = juce::jmin (curve->pointCount, curve->points.size());
        // A negative count draws all points and zero draws no line; larger counts are cut to n.
        const int m = curve->drawnCount < 0 ? n : juce::jmin (curve->drawnCount, n);
        const float step = n > 1 ? W / (float) (n - 1) : 0.0f;
        const auto pointAt = [&] (int j) { return juce::Point<float> ((float) j * step, PlotY (curve->points[j])); };

        g.setColour (curve->colour);

        // The index must lie among the drawn points, except that index 0 is accepted as soon as
        // the curve has a point. Otherwise the marker keeps its earlier position.
        if (curve->markerShown && curve->markerIndex >= 0 && curve->markerIndex < juce::jmax (m, n > 0 ? 1 : 0))
            curve->markerPosition = pointAt (curve->markerIndex);

        for (int j = 1; j < m; ++j)
            g.drawLine ({ pointAt (j - 1), pointAt (j) }, curve->lineWidth);

        if (curve->markerShown)
            PaintMarker (g, *curve);
    }
}

void ORNGraphDisplay::PaintJoined (juce::Graphics& g)
{
    // The points are counted first because all visible curves share one step. Two curves of 3
    // points in a width of 100 give a step of 20, so the second begins at x = 60.
    int total = 0;
    for (auto* curve : m_curves)
        if (curve->visible)
            total += juce::jmin (curve->pointCount, curve->points.size());

    if (total <= 0 || m_curves.isEmpty())
        return;

    const float step = total > 1 ? (float) getWidth() / (float) (total - 1) : 0.0f;
    // The last curve's colour serves the whole line, even if that curve is hidden; the line width
    // still comes from each curve.
    const auto lineColour = m_curves.getLast()->colour;
    g.setColour (lineColour);

    float x = 0.0f;
    bool first = true;
    juce::Point<float> previous;

    for (auto* curve : m_curves)
    {
        if (! curve->visible)
            continue;

        const int n = juce::jmin (curve->pointCount, curve->points.size());

        for (int j = 0; j < n; ++j, x += step)
        {
            const juce::Point<float> point (x, PlotY (curve->points[j]));

            // The first point of a later curve is linked to the end of the one before, using the
            // later curve's width.
            if (! first)
                g.drawLine ({ previous, point }, curve->lineWidth);

            if (j == curve->markerIndex)
                curve->markerPosition = point;

            previous = point;
            first = false;
        }

        if (curve->markerShown)
        {
            PaintMarker (g, *curve);
            g.setColour (lineColour);
        }
    }
}

juce::String ORNGraphDisplay::ReadoutText() const
{
    // The logarithmic axis exists only between two positive limits.
    if (! (m_readoutMin > 0.0f && m_readoutMin < m_readoutMax) || getWidth() <= 0)
        return {};

    const double fraction = (double) m_pointerX / (double) getWidth();
    // Equal pixel steps multiply the value by equal factors: limits of 20 and 20000 with the
    // pointer a third of the way across give 20 * 1000^(1/3) = 200.
    const double value = (double) m_readoutMin * std::pow ((double) m_readoutMax / (double) m_readoutMin, fraction);

    // Rounding to an integer has no defined result for infinities, NaN or values out of range, so
    // these give an empty text.
    if (! std::isfinite (value) || std::abs (value) > 2.0e9)
        return {};

    // The unit is appended as text, never used as a format.
    return juce::String ((juce::int64) std::llround (value)) + " " + m_readoutUnit;
}

void ORNGraphDisplay::PaintReadout (juce::Graphics& g)
{
    const auto H = (float) getHeight();
    g.setColour (m_readoutColour);
    g.drawLine ((float) m_pointerX, 0.0f, (float) m_pointerX, H, 0.75f);

    // The pointer line is already drawn here, so it shows even when the limits give no text.
    const auto text = ReadoutText();
    if (text.isEmpty())
        return;

    g.setFont (m_readoutFont);
    g.drawText (text, m_readoutPosition.x, m_readoutPosition.y, getWidth(), (int) (m_readoutFont.getHeight() + 1.0f),
                juce::Justification::centredLeft, true);
}
