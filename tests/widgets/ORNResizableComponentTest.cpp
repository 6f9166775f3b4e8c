/*
 * Checks how a component stores its unscaled design bounds and turns a scale factor into a
 * transform. Callers set m_scaleFactor first and then call ApplyScale; with false the design
 * bounds are captured and the transform is left as it is. Scalable applies this to itself, and
 * Composite also hands its factor and flag to two parts.
 */
#include "widgets/ORNResizableComponent.h"

#include <gtest/gtest.h>

namespace
{
struct Scalable : juce::Component, ORNResizableComponent
{
    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }
};

struct Composite : juce::Component, ORNResizableComponent
{
    Scalable a, b;
    void ApplyScale (bool setTransform) override
    {
        ApplyScaleTo (*this, setTransform);
        ScalePart (&a, setTransform);
        ScalePart (&b, setTransform);
    }
};
} // namespace

TEST (ORNResizableComponent, CapturesDesignBoundsWithoutTouchingTheTransform)
{
    Scalable c;
    c.setBounds (10, 20, 30, 40);
    c.setTransform (juce::AffineTransform::translation (5, 5));
    c.m_scaleFactor = 2.0;
    c.ApplyScale (false);
    EXPECT_EQ (c.m_designBounds, juce::Rectangle<int> (10, 20, 30, 40));
    EXPECT_EQ (c.getTransform(), juce::AffineTransform::translation (5, 5));
}

TEST (ORNResizableComponent, FactorsReplaceEachOtherAndScaleThePosition)
{
    juce::Component parent;
    parent.setBounds (0, 0, 1000, 1000);
    Scalable c;
    parent.addAndMakeVisible (c);
    c.setBounds (100, 40, 50, 20);

    c.m_scaleFactor = 1.0;
    c.ApplyScale (true);
    EXPECT_TRUE (c.getTransform().isIdentity());

    c.m_scaleFactor = 1.5;
    c.ApplyScale (true);
    c.m_scaleFactor = 0.75;
    c.ApplyScale (true);
    // The factor 0.75 replaces 1.5 instead of multiplying with it, which would put x at 112.5. The
    // left edge becomes 75 and the right edge 112.5, and JUCE widens to whole pixels, hence the
    // width of 38.
    EXPECT_EQ (c.getBoundsInParent(), juce::Rectangle<int> (75, 30, 38, 15));

    c.m_scaleFactor = 2.0;
    c.ApplyScale (true);
    EXPECT_EQ (c.getBoundsInParent().getPosition(), juce::Point<int> (200, 80));
}

TEST (ORNResizableComponent, ZeroSizedComponentIsCapturedOnceItHasASize)
{
    Scalable c;
    // A width of 0 counts as having no size yet, so the first ApplyScale stores nothing. Once 40 ×
    // 10 has been captured, later changes of the bounds no longer replace it.
    c.setBounds (5, 5, 0, 10);
    c.ApplyScale (false);
    c.setBounds (5, 5, 40, 10);
    c.ApplyScale (false);
    EXPECT_EQ (c.m_designBounds, juce::Rectangle<int> (5, 5, 40, 10));
    c.setBounds (0, 0, 99, 99);
    c.ApplyScale (false);
    EXPECT_EQ (c.m_designBounds, juce::Rectangle<int> (5, 5, 40, 10));
}

TEST (ORNResizableComponent, CompositePassesFactorAndFlagToItsParts)
{
    Composite c;
    c.setBounds (0, 0, 100, 100);
    c.a.setBounds (1, 1, 10, 10);
    c.b.setBounds (2, 2, 10, 10);
    c.m_scaleFactor = 1.25;
    c.ApplyScale (false);
    EXPECT_EQ (c.a.m_scaleFactor, 1.25);
    EXPECT_EQ (c.b.m_scaleFactor, 1.25);
    EXPECT_TRUE (c.a.getTransform().isIdentity());
    EXPECT_EQ (c.b.m_designBounds, juce::Rectangle<int> (2, 2, 10, 10));
}
