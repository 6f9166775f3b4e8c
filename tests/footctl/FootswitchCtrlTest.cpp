/*
 * Drives the footswitch button by direct calls, with no window and no waiting for real time: timer
 * ticks, drag events and modifier keys are all supplied by the tests. Most tests build a button,
 * apply the common look from Style with SetProperties, change its view, toggle or blink state and
 * read back labels or the chosen border. Drops run from one button to another and end in a
 * Recorder, which keeps them in order. Each test makes its own buttons, so they can run in any
 * sequence.
 */
#include "footctl/FootswitchCtrl.h"

#include "skin/ImageDepot.h"

#include <gtest/gtest.h>

namespace
{
// A look whose values can be told apart in a result. The over and down borders are both 2 wide, so
// only their colour separates them; the two ring rectangles differ so that a change of view shows
// in the label's bounds.
FOOTSWITCH_PROPERTIES Style()
{
    FOOTSWITCH_PROPERTIES style;
    style.bounds = { 0, 0, 129, 103 };
    style.borderWidth = 1;
    style.borderColour = juce::Colour (0xff444444);
    style.borderWidthOver = 2;
    style.borderColourOver = juce::Colours::white;
    style.borderWidthDown = 2;
    style.borderColourDown = juce::Colour (0xffffbc00);
    style.borderRadius = 6.0f;
    style.fillColour = juce::Colour (0xff141414);
    style.ledRingLcd = { 52, 55, 24, 24 };
    style.ledRingFunction = { 7, 24, 20, 20 };
    for (auto* l : { &style.labelIndex, &style.tapField.label, &style.labelOverride })
        l->valid = true;
    style.labelIndex.bounds = style.ledRingLcd;
    return style;
}

// Keeps what the button reports. The pointers are not owned and serve only for comparing identity;
// a source may be null.
struct Recorder : FootswitchCtrl::DragListener
{
    void footswitchDropped (FootswitchCtrl* source, FootswitchCtrl* target, int mode) override
    {
        drops.push_back ({ source, target, mode });
    }
    struct Drop
    {
        FootswitchCtrl* source;
        FootswitchCtrl* target;
        int mode;
    };
    std::vector<Drop> drops;
};

TEST (FootswitchCtrl, TheCornerRadiusIsReadAsADecimal)
{
    // Leading blanks are skipped. Text without a number, a value too large for a float and a
    // missing attribute all give 0, so an infinite radius never reaches the drawing code.
    const struct { const char* attribute; float radius; } cases[] = {
        { "borderRadius=\"6.5\"", 6.5f }, { "borderRadius=\" 7.25\"", 7.25f }, { "borderRadius=\"6\"", 6.0f },
        { "borderRadius=\"wide\"", 0.0f }, { "borderRadius=\"1e999\"", 0.0f }, { "", 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (juce::String ("<PbFootSwitch ") + c.attribute + "/>");
        ASSERT_NE (xml, nullptr) << c.attribute;
        // New for each case, so a radius read earlier cannot stand in for one that was not read.
        FOOTSWITCH_PROPERTIES style;
        style.Read (nullptr, *xml);
        EXPECT_FLOAT_EQ (style.borderRadius, c.radius) << c.attribute;
    }
}

TEST (FootswitchCtrl, DropModesFromTheKeysHeld)
{
    using K = juce::ModifierKeys;
    // Command moves and Shift copies, but only one without the other: both together fall back to a
    // swap. Alt makes no difference, so Shift with Alt still copies. JUCE maps commandModifier to
    // Ctrl outside macOS.
    const struct { int flags; FOOTSWITCH_DROP_MODE mode; } cases[] = {
        { 0, DROP_SWAP },
        { K::commandModifier, DROP_MOVE },
        { K::shiftModifier, DROP_COPY },
        { K::commandModifier | K::shiftModifier, DROP_SWAP },
        { K::altModifier, DROP_SWAP },
        { K::shiftModifier | K::altModifier, DROP_COPY },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DropModeFromModifiers (K (c.flags)), c.mode) << c.flags;
}

TEST (FootswitchCtrl, NumberAndViewsMoveTheLabels)
{
    FootswitchCtrl button ("footswitch");
    button.SetProperties (Style());
    EXPECT_EQ (button.labelIndex->getText(), juce::String()); // no number until the editor gives one
    // The index counts from 0 and the label from 1, so 11 is shown as 12.
    button.SetSwitchIndex (11);
    EXPECT_EQ (button.labelIndex->getText(), juce::String ("12"));
    EXPECT_EQ (button.GetSwitchIndex(), 11);

    button.SetViewMode (true); // already in LCD view
    EXPECT_TRUE (button.labelTap->isVisible());
    EXPECT_FALSE (button.labelTapCategory->isVisible());

    // The function view swaps the single tap and hold texts for a tag, a category and a function
    // each.
    button.SetViewMode (false);
    EXPECT_FALSE (button.labelTap->isVisible());
    EXPECT_FALSE (button.labelHold->isVisible());
    for (auto* l : { button.tagTap.get(), button.tagHold.get(), button.labelTapCategory.get(), button.labelTapFunction.get(),
                     button.labelHoldCategory.get(), button.labelHoldFunction.get() })
        EXPECT_TRUE (l->isVisible());
    EXPECT_TRUE (button.labelOverride->isVisible());
    // The number sits inside the LED ring, so it has to move to the ring's place in the view being
    // shown.
    EXPECT_EQ (button.labelIndex->getBounds(), juce::Rectangle<int> (7, 24, 20, 20));
    button.SetViewMode (true);
    EXPECT_EQ (button.labelIndex->getBounds(), juce::Rectangle<int> (52, 55, 24, 24));
}

TEST (FootswitchCtrl, BordersByState)
{
    FootswitchCtrl button ("footswitch");
    button.SetProperties (Style());
    button.setClickingTogglesState (true);
    const auto grey = juce::Colour (0xff444444), yellow = juce::Colour (0xffffbc00);
    // The arguments are pointer over, then button down; the result pairs the width with the
    // colour.
    EXPECT_EQ (button.ChooseBorder (false, false), std::pair (1, grey));
    EXPECT_EQ (button.ChooseBorder (true, false), std::pair (2, juce::Colour (juce::Colours::white)));
    EXPECT_EQ (button.ChooseBorder (false, true), std::pair (2, yellow));
    button.setToggleState (true, juce::dontSendNotification);
    // A selected switch keeps the down border even under the pointer; otherwise hovering would
    // hide which one is selected.
    EXPECT_EQ (button.ChooseBorder (true, false), std::pair (2, yellow));
}

TEST (FootswitchCtrl, BlinkPatternRepeatsEveryTwentyTicks)
{
    FootswitchCtrl button ("footswitch");
    button.SetProperties (Style());
    // Blinking shows in the border only while the switch is selected, so this has to be on for the
    // width check further down.
    button.setToggleState (true, juce::dontSendNotification);
    button.SetBlinking (true);
    // Cycles of on for three ticks and off for two, three times, then one cycle on
    // throughout; the first tick already leaves tick 0.
    const std::string expected = "1100" "11100" "11100" "11111" "11100";
    std::string phases;
    for (size_t t = 0; t < expected.size(); ++t)
    {
        // Called by hand, so the pattern is checked tick by tick without depending on a running
        // timer.
        button.timerCallback();
        phases += button.GetBlinkPhase() ? '1' : '0';
    }
    EXPECT_EQ (phases, expected);
    // The 24th tick ends in an off phase, so the width expected here is 1 although the switch is
    // selected.
    EXPECT_EQ (button.ChooseBorder (false, false).first, button.GetBlinkPhase() ? 2 : 1);

    // Off and on again starts from tick 0 of cycle 0.
    button.SetBlinking (false);
    button.SetBlinking (true);
    std::string again;
    for (int t = 0; t < 5; ++t)
    {
        button.timerCallback();
        again += button.GetBlinkPhase() ? '1' : '0';
    }
    // The restart gives 11001. Had the count gone on from tick 24, the next five would have been
    // 11100, so the comparison tells the two apart.
    EXPECT_EQ (again, phases.substr (0, 5));

    // Not selected: the border never blinks.
    button.setToggleState (false, juce::dontSendNotification);
    // Blinking is still on and its last phase was on, so a width of 1 can come only from the
    // toggle state.
    EXPECT_EQ (button.ChooseBorder (false, false).first, 1);
}

TEST (FootswitchCtrl, RingImageIsReplacedOnlyForANewName)
{
    FootswitchCtrl button ("footswitch");
    juce::DrawableRectangle ring;
    // Without an image the name is not taken over either. If it were, the next call would find the
    // same name and skip the real image.
    button.SetRingImage ("footswitch/led-ring-red.svg", nullptr);
    EXPECT_EQ (button.GetRingImageName(), juce::String());
    button.SetRingImage ("footswitch/led-ring-red.svg", &ring);
    EXPECT_EQ (button.GetRingImageName(), juce::String ("footswitch/led-ring-red.svg"));
}

TEST (FootswitchCtrl, DropsReachTheListenerWithTheModeOfTheKeysAtTheDrop)
{
    FootswitchCtrl a ("footswitch"), b ("footswitch");
    Recorder recorder;
    b.SetDragListener (&recorder);
    juce::ModifierKeys keys (juce::ModifierKeys::shiftModifier);
    // Replaces the keyboard query. The lambda holds a reference, so changing keys between two
    // drops changes what the second one sees.
    b.modifiers = [&keys] { return keys; };

    juce::Label other;
    const juce::DragAndDropTarget::SourceDetails fromA (FootswitchCtrl::kDragDescription, &a, {});
    const juce::DragAndDropTarget::SourceDetails fromSelf (FootswitchCtrl::kDragDescription, &b, {});
    const juce::DragAndDropTarget::SourceDetails wrongText ("DRAG_STR_BLOCK", &a, {});
    // The right description, but from a component that is not a footswitch.
    const juce::DragAndDropTarget::SourceDetails fromLabel (FootswitchCtrl::kDragDescription, &other, {});

    // Interest needs both the footswitch description and a source other than the button itself.
    EXPECT_TRUE (b.isInterestedInDragSource (fromA));
    EXPECT_FALSE (b.isInterestedInDragSource (fromSelf));
    EXPECT_FALSE (b.isInterestedInDragSource (wrongText));

    b.itemDragEnter (fromA);
    EXPECT_EQ (b.getState(), juce::Button::buttonOver);
    b.itemDragExit (fromA);
    EXPECT_EQ (b.getState(), juce::Button::buttonNormal);

    b.itemDropped (fromA);
    keys = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    // Still reported, with a null source, so a listener has to check the pointer before using it.
    b.itemDropped (fromLabel);
    b.itemDropped (fromSelf); // onto itself: nothing
    // Stops the test when the count is wrong, as the lines below index into the list.
    ASSERT_EQ (recorder.drops.size(), 2u);
    EXPECT_EQ (recorder.drops[0].source, &a);
    EXPECT_EQ (recorder.drops[0].target, &b);
    EXPECT_EQ (recorder.drops[0].mode, DROP_COPY);
    EXPECT_EQ (recorder.drops[1].source, nullptr);
    EXPECT_EQ (recorder.drops[1].mode, DROP_MOVE);

    // A null listener turns drops into no-ops. It also matters at the end of the test: recorder is
    // declared after b and so destroyed first.
    b.SetDragListener (nullptr);
    b.itemDropped (fromA);
    EXPECT_EQ (recorder.drops.size(), 2u);
}
} // namespace
