/*
 * Turns incoming levels into the lit fraction of a bar and draws the bar as filled rectangles.
 * SetLevel converts a value to decibels and, for the two vu types, also places the zone limits
 * within the range. It and SetLevelFraction both end in SetLevelInternal, which clamps the
 * fraction and repaints on a change. In paint the later rectangles cover the earlier ones, so
 * their order matters.
 */
#include "widgets/ORNMeter.h"

#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
int Pixel (float v)
{
    return (int) (v + 0.5f);
}

void Fill (juce::Graphics& g, juce::Colour colour, int x, int y, int w, int h)
{
    if (w > 0 && h > 0)
    {
        g.setColour (colour);
        g.fillRect (x, y, w, h);
    }
}
} // namespace

void ORNMeter::ReadProperties (const juce::XmlElement* element, METER_STYLE& style)
{
    style = METER_STYLE();

    if (element == nullptr)
        return;

    using namespace SkinAttributes;
    const auto& e = *element;
    style.bounds = ReadBounds (e);
    style.horizontal = e.getStringAttribute ("mode").equalsIgnoreCase ("horizontal");
    style.fillColourOn = Colour (e, "fillColorOn");
    // The pre-clip colours start as the normal ones, so that zone does not stand out unless the
    // skin gives it its own.
    style.preClipOn = style.fillColourOn;
    style.fillColourOff = Colour (e, "fillColorOff");
    style.preClipOff = style.fillColourOff;
    if (e.hasAttribute ("fillColorOnPreClip"))
        style.preClipOn = Colour (e, "fillColorOnPreClip");
    if (e.hasAttribute ("fillColorOffPreClip"))
        style.preClipOff = Colour (e, "fillColorOffPreClip");
    style.clipOn = Colour (e, "fillColorOnClip");
    style.clipOff = Colour (e, "fillColorOffClip");
    style.preClipAt = (float) Real (e, "preclipAt", 0.0);
    style.clipAt = (float) Real (e, "clipAt", 0.0);

    const auto type = e.getStringAttribute ("type");
    style.type = type.equalsIgnoreCase ("gain") ? 1 : type.equalsIgnoreCase ("vu") ? 2 : type.equalsIgnoreCase ("vu_internal") ? 3 : 0;
}

std::unique_ptr<ORNMeter> ORNMeter::Create (const METER_STYLE& style)
{
    auto meter = std::make_unique<ORNMeter>();
    meter->m_style = style;
    meter->m_style.clipAt = juce::jlimit (0.0f, 1.0f, style.clipAt);
    meter->setBounds (style.bounds);
    return meter;
}

void ORNMeter::SetLevelInternal (float fraction)
{
    // The clamp would let NaN through, and NaN differs from every stored level, so it is shown as
    // an empty bar.
    if (std::isnan (fraction))
        fraction = 0.0f;
    fraction = juce::jlimit (0.0f, 1.0f, fraction);

    if (fraction != m_level)
    {
        m_level = fraction;
        repaint();
    }
}

void ORNMeter::SetClipLevel (float clipAt)
{
    // An infinite or NaN limit leaves the present one in place.
    m_style.clipAt = std::isfinite (clipAt) ? juce::jlimit (0.0f, 1.0f, clipAt) : m_style.clipAt;
    repaint();
}

void ORNMeter::SetColours (juce::Colour onNormal, juce::Colour offNormal, juce::Colour onPreClip,
                           juce::Colour offPreClip, juce::Colour onClip, juce::Colour offClip)
{
    m_style.fillColourOn = onNormal;
    m_style.fillColourOff = offNormal;
    m_style.preClipOn = onPreClip;
    m_style.preClipOff = offPreClip;
    m_style.clipOn = onClip;
    m_style.clipOff = offClip;
    repaint();
}

void ORNMeter::SetLevelFraction (float fraction)
{
    SetLevelInternal (fraction);
}

float ORNMeter::SetLevel (float value, float minimumDb, float maximumDb)
{
    const float range = maximumDb - minimumDb;

    // An empty or reversed range has no scale to show a level on: the meter
    // shows nothing and its zones stay where they were.
    if (m_style.type < 1 || m_style.type > 3 || ! (range > 0.0f) || ! std::isfinite (range))
    {
        SetLevelInternal (0.0f);
        return 0.0f;
    }

    float db;
    if (m_style.type == 1)
    {
        // The floor of 0.001 stands for -60 dB and keeps zero or negative values away from the
        // logarithm.
        db = 20.0f * std::log10 (juce::jmax (value, 0.001f));
    }
    else
    {
        // These types take 10 times the logarithm, so their floor of 0.00001 is -50 dB.
        db = 10.0f * std::log10 (juce::jmax (value, 0.00001f));
        if (m_style.type == 2)
        {
            m_style.clipAt = (0.0f - minimumDb) / range;
        }
        else
        {
            // Pre-clip starts at 0 dB and clip at 12 dB: with limits of -60 and 20 the fractions
            // are 60/80 = 0.75 and 72/80 = 0.9.
            m_style.preClipAt = (0.0f - minimumDb) / range;
            m_style.clipAt = (12.0f - minimumDb) / range;
        }
    }

    db = std::isnan (db) ? minimumDb : juce::jlimit (minimumDb, maximumDb, db);
    SetLevelInternal ((db - minimumDb) / range);
    return db;
}

void ORNMeter::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto& s = m_style;

    if (s.horizontal)
    {
        // With W 200, level 0.8, preClipAt 0.6 and clipAt 0.9, L is 160, P 120 and C 180: lit
        // normal to 120, lit pre-clip to 160, then unlit pre-clip to 180 and unlit clip to the
        // end.
        const int L = Pixel ((float) W * m_level), P = Pixel ((float) W * s.preClipAt), C = Pixel ((float) W * s.clipAt);
        Fill (g, s.fillColourOff, 0, 0, W, H);
        Fill (g, s.preClipOff, P, 0, W - P, H);
        Fill (g, s.clipOff, C, 0, W - C, H);
        Fill (g, s.fillColourOn, 0, 0, juce::jmin (W, L), H);
        if (L > P)
            Fill (g, s.preClipOn, P, 0, L - P, H);
        if (L > C)
            Fill (g, s.clipOn, C, 0, L - C, H);
        return;
    }

    const int L = Pixel ((float) H * m_level);
    // The bar grows upward while y grows downward, so the limits are flipped: with H 100, a
    // preClipAt of 0.75 gives P 25 and the zone fills the top 25 rows.
    const int P = Pixel ((float) H * (1.0f - s.preClipAt)), C = Pixel ((float) H * (1.0f - s.clipAt));
    const int T = H - L;
    Fill (g, s.fillColourOff, 0, 0, W, H);
    Fill (g, s.preClipOff, 0, 0, W, P);
    Fill (g, s.clipOff, 0, 0, W, C);
    Fill (g, s.fillColourOn, 0, T, W, L);
    if (P > T)
        Fill (g, s.preClipOn, 0, T, W, P - T);
    if (C > T)
        Fill (g, s.clipOn, 0, T, W, C - T);
}
