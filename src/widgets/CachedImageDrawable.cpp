#include "widgets/CachedImageDrawable.h"

CachedImageDrawable::CachedImageDrawable (std::unique_ptr<juce::Drawable> source) : m_shared (std::make_shared<Shared>())
{
    jassert (source != nullptr);
    m_shared->source = std::move (source);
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
    const int width = juce::jmax (1, juce::roundToInt (area.getWidth() * scale));
    const int height = juce::jmax (1, juce::roundToInt (area.getHeight() * scale));
    if (! shared.image.isValid() || shared.width != width || shared.height != height)
    {
        shared.image = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics ig (shared.image);
        shared.source->drawWithin (ig, juce::Rectangle<float> ((float) width, (float) height), juce::RectanglePlacement::stretchToFit, 1.0f);
        shared.width = width;
        shared.height = height;
    }
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (opacity);
    g.drawImageTransformed (shared.image, juce::AffineTransform::scale (area.getWidth() / (float) width, area.getHeight() / (float) height)
                                              .translated (area.getX(), area.getY()));
}

void CachedImageDrawable::DrawWithin (const juce::Drawable& drawable, juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    if (auto* cached = dynamic_cast<const CachedImageDrawable*> (&drawable))
        cached->DrawCached (g, area, opacity);
    else
        drawable.drawWithin (g, area, juce::RectanglePlacement::stretchToFit, opacity);
}
