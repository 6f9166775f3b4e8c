// The hosts' per-tick visibility answers come from followed flags: they must
// equal isVisible() through every change, for components asked about first
// while shown or hidden, and forget a component when it is deleted.
#include "app/ShownPanels.h"

#include <gtest/gtest.h>

#include <memory>

TEST (ShownPanels, AnswersFollowEveryVisibilityChange)
{
    ShownPanels shown;
    juce::Component hidden, visible;
    visible.setVisible (true);
    EXPECT_FALSE (shown.IsVisible (nullptr));
    EXPECT_FALSE (shown.IsVisible (&hidden));
    EXPECT_TRUE (shown.IsVisible (&visible));
    for (bool on : { true, false, true })
    {
        hidden.setVisible (on);
        visible.setVisible (! on);
        EXPECT_EQ (shown.IsVisible (&hidden), hidden.isVisible());
        EXPECT_EQ (shown.IsVisible (&visible), visible.isVisible());
    }
}

TEST (ShownPanels, ADeletedComponentIsForgottenAndOneInItsPlaceAskedAfresh)
{
    ShownPanels shown;
    auto first = std::make_unique<juce::Component>();
    first->setVisible (true);
    ASSERT_TRUE (shown.IsVisible (first.get()));
    first.reset();
    // A new, hidden component (possibly at the same address) is asked, not remembered.
    auto second = std::make_unique<juce::Component>();
    EXPECT_FALSE (shown.IsVisible (second.get()));
    second->setVisible (true);
    EXPECT_TRUE (shown.IsVisible (second.get()));
}

TEST (ShownPanels, ComponentsThatOutliveTheFollowerAreLeftWithoutItsListener)
{
    juce::Component panel;
    {
        ShownPanels shown;
        EXPECT_FALSE (shown.IsVisible (&panel));
    }
    panel.setVisible (true); // no callback reaches the gone follower (the sanitizer would say)
    EXPECT_TRUE (panel.isVisible());
}
