#pragma once
// A drawable that paints from an image of itself, rendered once for each size and display
// scale it is drawn at. A list shows the same small mark in hundreds of cells; rasterising
// its paths in every cell of every frame costs far more than blitting one image.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CachedImageDrawable : public juce::Drawable
{
public:
    /** Takes the drawable to show; its bounds are the area the image covers. */
    explicit CachedImageDrawable (std::unique_ptr<juce::Drawable> source);

    /** Copies share the source and its image, so handing the mark to many cells costs no rendering. */
    std::unique_ptr<juce::Drawable> createCopy() const override;
    juce::Rectangle<float> getDrawableBounds() const override;
    juce::Path getOutlineAsPath() const override;
    void paint (juce::Graphics& g) override;

    /** Draws the mark stretched to `area` from the image for that size at the context's scale,
        rendering the image first when the size or scale differs from the last one drawn. */
    void DrawCached (juce::Graphics& g, juce::Rectangle<float> area, float opacity) const;

    /** Draws `drawable` stretched to `area`: from its image when it is a cached one, else as itself. */
    static void DrawWithin (const juce::Drawable& drawable, juce::Graphics& g, juce::Rectangle<float> area, float opacity);

private:
    struct Shared
    {
        std::unique_ptr<juce::Drawable> source;
        juce::Image image;
        float width = 0.0f, height = 0.0f; // the size drawn into the image, in physical pixels
    };
    explicit CachedImageDrawable (std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> m_shared;

    JUCE_LEAK_DETECTOR (CachedImageDrawable)
};
