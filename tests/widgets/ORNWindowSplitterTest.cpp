/*
 * Checks how a splitter bar turns drags, fractional positions and double clicks into a pixel
 * position and a notify reason, and what it paints. The bars come from a skin element with window
 * bounds 100,50,400,300 and a thickness of 8, which fixes the expected numbers: a vertical bar
 * travels 400 - 8 = 392 pixels, from x 100 to x 492. Notifications are queued, so a listener
 * collects the reasons and the tests drain it after each action.
 */
#include "widgets/ORNWindowSplitter.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct ReasonLog : juce::ChangeListener
{
    explicit ReasonLog (ORNWindowSplitter& s) : splitter (s) { splitter.addChangeListener (this); }
    ~ReasonLog() override { splitter.removeChangeListener (this); }
    // The reason is read at delivery, not when the change was sent, so changes that merge before a
    // Take leave one entry with the latest reason.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { reasons.push_back (splitter.GetNotifyReason()); }
    std::vector<int> Take()
    {
        splitter.dispatchPendingMessages();
        return std::exchange (reasons, {});
    }
    ORNWindowSplitter& splitter;
    std::vector<int> reasons;
};

std::unique_ptr<ORNWindowSplitter> Splitter (bool vertical)
{
    // defaultPosition is beyond the range 0 to 1, which lets a test observe that it is limited to
    // 1.0.
    auto e = widgettest::Widget (juce::String ("windowBounds=\"100,50,400,300\" width=\"8\" height=\"8\" defaultPosition=\"1.7\" "
                                               "clrBackground=\"ff808080\" centerStripeWidth=\"2\" centerDotWidth=\"4\" "
                                               "centerDotHeight=\"20\" vertical=\"")
                                 + (vertical ? "yes" : "0") + "\"");
    auto s = ORNWindowSplitter::CreateFromSkin (e.get());
    s->setSize (vertical ? 8 : 400, vertical ? 300 : 8);
    return s;
}

TEST (ORNWindowSplitter, DragIsConfinedToTheWindowAndReportsItsReasons)
{
    struct Case
    {
        bool vertical;
        juce::Point<float> dragBy;
        juce::Point<int> lands;
    };
    // A horizontal bar moves in y and keeps x at the window's left edge. Its lowest place is 50 +
    // 300 - 8 = 342.
    const Case cases[] = {
        { true, { -500.0f, 40.0f }, { 100, 50 } },      // past the left edge; y snaps to the window
        { true, { 1000.0f, 0.0f }, { 492, 50 } },       // past the right edge: window right - width
        { true, { 50.0f, 0.0f }, { 150, 50 } },
        { false, { 30.0f, 1000.0f }, { 100, 342 } },
        { false, { 0.0f, -1000.0f }, { 100, 50 } },
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        parent.setSize (800, 600);
        auto s = Splitter (c.vertical);
        parent.addAndMakeVisible (*s);
        s->setTopLeftPosition (100, 50);
        ReasonLog log (*s);

        const auto start = juce::Point<float> (2.0f, 2.0f);
        // The press point is handed over again with the drag event, so the drag offset equals
        // dragBy exactly.
        s->mouseDown (widgettest::Mouse (*s, start, juce::ModifierKeys::leftButtonModifier, 1, nullptr,
                                         juce::Time::getCurrentTime(), start));
        s->mouseDrag (widgettest::Mouse (*s, start + c.dragBy, juce::ModifierKeys::leftButtonModifier, 1, nullptr,
                                         juce::Time::getCurrentTime(), start, true));
        EXPECT_EQ (s->getPosition(), c.lands) << c.dragBy.toString();
        // Reason 1 belongs to movement during the drag, reason 2 to its end.
        EXPECT_EQ (log.Take(), std::vector<int> { 1 });
        s->mouseUp (widgettest::Mouse (*s, start));
        EXPECT_EQ (log.Take(), std::vector<int> { 2 });
        EXPECT_FALSE (s->IsDragging());
    }
}

TEST (ORNWindowSplitter, DoubleClickAndOutOfRangePositionsUseTheDefault)
{
    juce::Component parent;
    auto s = Splitter (true);
    parent.addAndMakeVisible (*s);
    EXPECT_EQ (s->m_defaultPosition, 1.0); // limited to 0..1
    ReasonLog log (*s);

    s->SetPosition (0.5, false);
    // Half of the 392 pixels of travel is 196. The parent has no size here, so the position can
    // come only from the window bounds.
    EXPECT_EQ (s->getX(), 100 + 196);
    EXPECT_TRUE (log.Take().empty());
    EXPECT_EQ (s->GetNotifyReason(), 0);

    s->SetPosition (-0.1, true);
    // A negative position selects the default, 1.0, which is the far end: 100 + 392.
    EXPECT_EQ (s->getX(), 492);
    EXPECT_EQ (log.Take(), std::vector<int> { 2 });

    // A double click in the middle of a drag still resets and reports 2.
    s->SetPosition (0.0, false);
    s->mouseDown (widgettest::Mouse (*s, { 2, 2 }, juce::ModifierKeys::leftButtonModifier, 1, nullptr,
                                     juce::Time::getCurrentTime(), { 2, 2 }));
    s->mouseDrag (widgettest::Mouse (*s, { 30, 2 }, juce::ModifierKeys::leftButtonModifier, 1, nullptr,
                                     juce::Time::getCurrentTime(), { 2, 2 }, true));
    // Discards the drag's own reason so that the next Take shows just what the double click
    // reports.
    log.Take();
    s->mouseDown (widgettest::Mouse (*s, { 2, 2 }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (s->getX(), 492);
    EXPECT_EQ (log.Take(), std::vector<int> { 2 });
}

TEST (ORNWindowSplitter, PaintsStripeAndHandleAndAWideStripeCoversTheBar)
{
    auto s = Splitter (true);
    s->m_clrCenterStripe = juce::Colour (0xFFFFFFFF);
    s->m_clrCenterDot = juce::Colour (0xFF0000FF);
    auto image = widgettest::Render (*s);
    EXPECT_EQ (image.getPixelAt (0, 10).getARGB(), 0xFF808080u);
    // In a bar 8 wide, a centred stripe of 2 covers columns 3 and 4. The handle, 20 high in 300,
    // covers rows 140 to 159, so row 10 shows the stripe and row 150 the handle.
    EXPECT_EQ (image.getPixelAt (3, 10).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (image.getPixelAt (3, 150).getARGB(), 0xFF0000FFu);

    s->m_centerStripeWidth = 8;
    image = widgettest::Render (*s);
    EXPECT_EQ (image.getPixelAt (0, 10).getARGB(), 0xFFFFFFFFu);

    // Without colours in the skin it draws nothing visible.
    auto bare = ORNWindowSplitter::CreateFromSkin (widgettest::Widget ("width=\"8\" height=\"40\"").get());
    EXPECT_EQ (widgettest::Render (*bare).getPixelAt (4, 20).getAlpha(), 0);
    EXPECT_EQ (ORNWindowSplitter::CreateFromSkin (nullptr), nullptr);
}
} // namespace
