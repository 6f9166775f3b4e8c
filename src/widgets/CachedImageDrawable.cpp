/*
 * Wraps a drawable and paints it from a rendered ARGB image instead of running the source's paths
 * each time. Both paint and DrawWithin end in DrawCached, which renders the image when the
 * physical size has changed and then blits it. Copies hold the same Shared record, so a new size
 * drawn through one copy replaces the image for all of them, and copies drawn alternately at two
 * sizes render every time.
 */
#include "widgets/CachedImageDrawable.h"

#include <cmath>

CachedImageDrawable::CachedImageDrawable (std::unique_ptr<juce::Drawable> source) : m_shared (std::make_shared<Shared>())
{
    jassert (source != nullptr);
    m_shared->source = std::move (source);
    // Reads the bounds through m_shared->source, so the source must be set by now and must not be
    // null.
    setBoundsToEnclose (getDrawableBounds());
}

CachedImageDrawable::CachedImageDrawable (std::shared_ptr<Shared> shared) : m_shared (std::move (shared))
{
    setBoundsToEnclose (getDrawableBounds());
}

std::unique_ptr<juce::Drawable> CachedImageDrawable::createCopy() const
{
    return std::unique_ptr<juce::Drawable> (new CachedImageDrawable (m_shared));
}

juce::Rectangle<float> CachedImageDrawable::getDrawableBounds() const
{
    return m_shared->source->getDrawableBounds();
}

juce::Path CachedImageDrawable::getOutlineAsPath() const
{
    return m_shared->source->getOutlineAsPath();
}

void CachedImageDrawable::paint (juce::Graphics& g)
{
    transformContextToCorrectOrigin (g);
    DrawCached (g, getDrawableBounds(), 1.0f);
}

void CachedImageDrawable::DrawCached (juce::Graphics& g, juce::Rectangle<float> area, float opacity) const
{
    if (area.isEmpty())
        return;
    auto& shared = *m_shared;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float width = area.getWidth() * scale, height = area.getHeight() * scale; // physical pixels
    if (! shared.image.isValid() || shared.width != width || shared.height != height)
    {
        // An area 10.5 wide at scale 1.5 covers 15.75 physical pixels: the image gets 16 columns,
        // while the unrounded 15.75 is what the next call compares. The image starts out
        // transparent.
        shared.image = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (width)), juce::jmax (1, (int) std::ceil (height)), true);
        juce::Graphics ig (shared.image);
        shared.source->drawWithin (ig, juce::Rectangle<float> (width, height), juce::RectanglePlacement::stretchToFit, 1.0f);
        shared.width = width;
        shared.height = height;
    }
    // One image pixel on one physical pixel; where the area sits between two pixels the image
    // goes on the nearer one rather than being blurred over both.
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The 1 / scale cancels the context's own scale, so the image is not resampled to another
    // size.
    g.drawImageTransformed (shared.image, juce::AffineTransform::scale (1.0f / scale).translated (area.getX(), area.getY()));
}

void CachedImageDrawable::DrawWithin (const juce::Drawable& drawable, juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    if (auto* cached = dynamic_cast<const CachedImageDrawable*> (&drawable))
        cached->DrawCached (g, area, opacity);
    else
        drawable.drawWithin (g, area, juce::RectanglePlacement::stretchToFit, opacity);
}
