// The progress bar follows its value only while it can be seen: a hidden
// panel around it stops its timer, and showing the panel starts it again.
#include "widgets/ORNProgressBar.h"

#include <gtest/gtest.h>

namespace
{
struct Nest
{
    juce::Component window, panel, group;
    ORNProgressBar bar;

    Nest()
    {
        window.addAndMakeVisible (panel);
        panel.addAndMakeVisible (group);
        group.addAndMakeVisible (bar);
    }
};

TEST (ORNProgressBar, FollowsItsValueOnlyWhileEveryPanelAroundItShows)
{
    Nest n;
    EXPECT_TRUE (n.bar.IsFollowingValue()); // the outermost component need not show: pictures drawn off screen

    struct Step
    {
        const char* what;
        juce::Component* component;
        bool visible;
        bool following;
    };
    const Step steps[] = {
        { "the panel hidden", &n.panel, false, false },
        { "the inner group hidden as well", &n.group, false, false },
        { "the panel shown, the group still hidden", &n.panel, true, false },
        { "the group shown", &n.group, true, true },
        { "the bar itself hidden", &n.bar, false, false },
        { "the bar shown again", &n.bar, true, true },
    };
    for (const auto& s : steps)
    {
        s.component->setVisible (s.visible);
        EXPECT_EQ (n.bar.IsFollowingValue(), s.following) << s.what;
    }
}

TEST (ORNProgressBar, MovedIntoAHiddenPanelItStopsAndWatchesItsNewAncestors)
{
    Nest n;
    juce::Component hidden;
    n.window.addChildComponent (hidden);
    hidden.addAndMakeVisible (n.bar);
    EXPECT_FALSE (n.bar.IsFollowingValue());

    n.panel.setVisible (false); // the old panel no longer counts
    hidden.setVisible (true);
    EXPECT_TRUE (n.bar.IsFollowingValue());
    hidden.removeChildComponent (&n.bar);
}

TEST (ORNProgressBar, PanelsDeletedAroundItLeaveNoListenerBehind)
{
    ORNProgressBar bar;
    {
        juce::Component window, panel;
        auto outer = std::make_unique<juce::Component>();
        window.addAndMakeVisible (*outer);
        outer->addAndMakeVisible (panel);
        panel.addAndMakeVisible (bar);
        outer->setVisible (false);
        EXPECT_FALSE (bar.IsFollowingValue());
        outer.reset(); // deleted with the panel and the bar still inside
        EXPECT_TRUE (bar.IsFollowingValue());
        panel.removeChildComponent (&bar);
    }
    // The bar's own changes and its end touch no deleted panel.
    bar.setVisible (false);
    bar.setVisible (true);
    EXPECT_TRUE (bar.IsFollowingValue());
}
} // namespace
