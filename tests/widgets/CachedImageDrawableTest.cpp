// A drawable drawn from its cached image paints what the drawable itself
// paints, at each size, display scale and opacity it is drawn at in turn.
#include "widgets/CachedImageDrawable.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace
{
/** A dot in a 10 x 10 box, as the manager's marks are built. */
std::unique_ptr<juce::Drawable> Dot()
{
    auto composite = std::make_unique<juce::DrawableComposite>();
    auto box = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    box->setPath (square);
    box->setFill (juce::Colours::transparentBlack);
    composite->addAndMakeVisible (box.release());
    auto dot = std::make_unique<juce::DrawablePath>();
    juce::Path circle;
    circle.addEllipse (1.0f, 1.0f, 8.0f, 8.0f);
    dot->setPath (circle);
    dot->setFill (juce::Colour (0xFFE0301E));
    composite->addAndMakeVisible (dot.release());
    return composite;
}

/** A light background with the drawing at `area` under a scale, as a scaled window draws its cells. */
juce::Image Render (float scale, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFFF0F0E8));
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}
} // namespace

TEST (CachedImageDrawable, PaintsAsTheDrawableAtEachSizeScaleAndOpacityInTurn)
{
    struct Case
    {
        const char* what;
        float size, scale, opacity;
        bool throughFramework; // drawn by the framework's drawWithin, as a plain drawable is
    };
    // In this order, so that each case finds the image of the one before it.
    const Case cases[] = {
        { "at its own size", 10.0f, 1.0f, 1.0f, false },
        { "again at the same size", 10.0f, 1.0f, 1.0f, false },
        { "on a display of twice the scale", 10.0f, 2.0f, 1.0f, false },
        { "at a scale of one and a half", 10.0f, 1.5f, 1.0f, false },
        { "at a scale that puts it between two pixels", 10.0f, 1.25f, 1.0f, false },
        { "twice as large", 20.0f, 1.0f, 1.0f, false },
        { "back at its own size, half transparent", 10.0f, 1.0f, 0.5f, false },
        { "through the framework's drawWithin", 10.0f, 1.0f, 1.0f, true },
        { "through the framework's drawWithin, scaled", 10.0f, 2.0f, 1.0f, true },
    };
    const auto source = Dot();
    const CachedImageDrawable cached (Dot());
    const auto copy = cached.createCopy();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::Rectangle<float> area (8.0f, 4.0f, c.size, c.size);
        const auto expected = Render (c.scale, [&] (juce::Graphics& g) {
            source->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, c.opacity);
        });
        const auto drawn = Render (c.scale, [&] (juce::Graphics& g) {
            if (c.throughFramework)
                copy->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, c.opacity);
            else
                CachedImageDrawable::DrawWithin (cached, g, area, c.opacity);
        });
        // The dot is there at all, then drawn as the drawable draws it: the path's edge pixels
        // may round a little apart where it is drawn; an upscaled, stale or blurred image
        // differs by far more along its edge.
        EXPECT_GT (tk7test::LargestDifference (drawn, Render (c.scale, [] (juce::Graphics&) {})), 100);
        EXPECT_LE (tk7test::LargestDifference (drawn, expected), 16);
    }
    EXPECT_EQ (copy->getDrawableBounds(), source->getDrawableBounds());
}
