/*
 * Drives a spin control through its editor, step methods and input callbacks, then reads the
 * result back from the editor's text or the committed value. Changes are announced through juce's
 * queued change messages, so a listener records the keyboard flag at delivery and delivers pending
 * messages on request. A check of the log therefore has to follow the action it is about, before
 * the next action adds to it.
 */
#include "widgets/ORNSpinControl.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct ChangeLog : juce::ChangeListener
{
    explicit ChangeLog (ORNSpinControl& c) : control (c) { control.addChangeListener (this); }
    ~ChangeLog() override { control.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { flags.push_back (control.m_keyboardChange); }
    std::vector<int> Take()
    {
        // The broadcaster queues its message, and sends made before delivery merge into one.
        // Without this call the log could still be empty when a test compares it.
        control.dispatchPendingMessages();
        return std::exchange (flags, {});
    }
    ORNSpinControl& control;
    std::vector<int> flags;
};

juce::String Text (ORNSpinControl& c)
{
    return c.GetEditor().getText();
}

TEST (ORNSpinControl, ValuesArePaddedToTheDigitCount)
{
    struct Case
    {
        int minimum, maximum, digits, value;
        const char* shown;
    };
    // A digit count of -1 takes the width from the maximum: 1024 has four digits, so 5 shows as
    // "0005". Zero adds no padding, a count of 2 does not cut 123, and -5 stays unpadded.
    const Case cases[] = {
        { 1, 100, 3, 5, "005" }, { 1, 1024, -1, 5, "0005" }, { -10, 100, 3, -5, "-5" },
        { 0, 511, 0, 7, "7" },   { 0, 511, 2, 123, "123" },
    };
    for (const auto& c : cases)
    {
        ORNSpinControl spin (nullptr, c.minimum, c.maximum, 1, 0, "1234567890");
        spin.SetDigitCount (c.digits);
        spin.SetValue (c.value);
        EXPECT_EQ (Text (spin), c.shown) << c.maximum << " " << c.digits << " " << c.value;
    }

    // The padding follows a new maximum.
    ORNSpinControl spin (nullptr, 0, 99, 1, 7, "1234567890");
    spin.SetDigitCount (-1);
    EXPECT_EQ (Text (spin), "07");
    spin.SetRange (0, 9999, 1);
    EXPECT_EQ (Text (spin), "0007");
    EXPECT_EQ (spin.getBounds().getWidth(), 92);
    EXPECT_EQ (spin.getHeight(), 26);
}

TEST (ORNSpinControl, SteppingStopsAtTheLimitsButDoesNotPullTypedValuesBack)
{
    struct Case
    {
        const char* typed;
        int minimum, maximum;
        bool increment;
        const char* shown;
    };
    // Typed text outside the range is stepped from where it stands: 999 with a maximum of 511
    // refuses to go up but goes down to 998, not to 511. The long number is read as 2147483647, so
    // one step down gives 2147483646.
    const Case cases[] = {
        { "", 0, 10, true, "0" },    { "", 0, 10, false, "0" },  { "10", 0, 10, true, "10" },
        { "0", 0, 10, false, "0" },  { "999", 0, 511, true, "999" }, { "999", 0, 511, false, "998" },
        { "4", 0, 10, true, "5" },   { "99999999999", 0, 511, false, "2147483646" }, // read saturating
    };
    for (const auto& c : cases)
    {
        ORNSpinControl spin (nullptr, c.minimum, c.maximum, 1, 0, "1234567890");
        spin.GetEditor().setText (c.typed, false);
        c.increment ? spin.Increment() : spin.Decrement();
        EXPECT_EQ (Text (spin), c.shown) << c.typed << (c.increment ? " +" : " -");
    }
    EXPECT_EQ (ORNSpinControl::GetTextEditorInt (nullptr), -1);
}

TEST (ORNSpinControl, DeactivatingCommitsTheTypedValue)
{
    ORNSpinControl spin (nullptr, 0, 10, 1, 3, "1234567890");
    spin.SetControlEnabled (true);
    // Passing false sends no text change, so the value must be picked up by the deactivation. 42
    // is committed although the maximum is 10.
    spin.GetEditor().setText ("42", false);
    spin.SetControlEnabled (false);
    EXPECT_EQ (spin.m_committedValue, 42);

    ORNSpinControl empty (nullptr, 1, 10, 1, 0, "1234567890");
    empty.SetDigitCount (2);
    empty.SetControlEnabled (true);
    // An emptied editor commits the minimum, 1, and the text is rewritten with the two-digit
    // padding.
    empty.GetEditor().setText ({}, false);
    empty.SetControlEnabled (false);
    EXPECT_EQ (empty.m_committedValue, 1);
    EXPECT_EQ (Text (empty), "01");
    EXPECT_FALSE (empty.GetEditor().isEnabled());
    EXPECT_TRUE (empty.GetEditorOverlay().isVisible());
    EXPECT_NEAR (empty.getAlpha(), 89.0f / 255.0f, 0.01f);
}

TEST (ORNSpinControl, ClicksActivateAndStepWhileKeysTellTheirKind)
{
    ORNSpinControl spin (nullptr, 0, 511, 1, 5, "1234567890");
    ChangeLog log (spin);
    EXPECT_FALSE (spin.GetIncrementButton().isEnabled());

    // One press on the overlay of a disabled button both activates the control and takes the step,
    // 5 to 6.
    spin.mouseDown (widgettest::Mouse (spin.GetIncrementOverlay(), { 2, 2 }));
    EXPECT_EQ (Text (spin), "6");
    EXPECT_TRUE (spin.GetIncrementButton().isEnabled());
    EXPECT_FALSE (spin.GetIncrementOverlay().isVisible());
    EXPECT_EQ (log.Take(), std::vector<int> { 0 });

    spin.mouseDown (widgettest::Mouse (spin, { 2, 2 })); // not an overlay: ignored
    EXPECT_TRUE (log.Take().empty());

    spin.textEditorReturnKeyPressed (spin.GetEditor());
    // The flag is 1 after Return and was 0 after the mouse press.
    EXPECT_EQ (log.Take(), std::vector<int> { 1 });
    EXPECT_EQ (Text (spin), "6");

    // "+" and "-" step instead of reaching the text; other keys are not used.
    EXPECT_TRUE (spin.keyPressed (juce::KeyPress ('-', {}, '-'), &spin.GetEditor()));
    EXPECT_TRUE (spin.keyPressed (juce::KeyPress (juce::KeyPress::downKey), &spin.GetEditor()));
    EXPECT_EQ (Text (spin), "4");
    EXPECT_TRUE (spin.keyPressed (juce::KeyPress (juce::KeyPress::numberPadAdd)));
    EXPECT_FALSE (spin.keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_EQ (Text (spin), "5");

    spin.buttonClicked (&spin.GetDecrementButton());
    EXPECT_EQ (Text (spin), "4");

    // Letters are refused by the editor's filter.
    spin.GetEditor().insertTextAtCaret ("x7");
    // insertTextAtCaret passes through the input filter, which setText bypasses.
    EXPECT_FALSE (Text (spin).containsChar ('x'));
}
} // namespace
