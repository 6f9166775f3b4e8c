/*
 * Checks the drawable button from its skin attributes through to mouse input. Attribute strings
 * are turned into a property record, or handed straight to the skin factory, and the tests compare
 * bounds, images, alpha, caption colour and click counts on the result. Mouse events and button
 * states are fed in directly, and the timer behind the delayed refresh runs while the test pumps
 * the message loop. All widgets, skins and listeners are locals of the tests, so the tests share
 * no state and can run in any order.
 */
#include "widgets/ORNDrawableButton.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// The element is gone once this returns, so the tests rely on the record holding what it needs by
// itself.
DRAWABLE_BUTTON_PROPERTIES Read (TestSkin& s, const juce::String& attributes)
{
    DRAWABLE_BUTTON_PROPERTIES p;
    auto e = Widget (attributes);
    ORNDrawableButton::ReadProperties (&s.skin, e.get(), &p);
    return p;
}

/** The image the button shows: its one child. */
juce::Component* Shown (juce::Button& b)
{
    // Null for no child and for more than one, so a test that dereferences the result also relies
    // on there being exactly one image child.
    return b.getNumChildComponents() == 1 ? b.getChildComponent (0) : nullptr;
}

struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};
} // namespace

TEST (ORNDrawableButton, ReaderTakesMissingSizesFromTheNormalImage)
{
    TestSkin s;
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> bounds;
    };
    // In the first row the 24 x 24 image wins over width 40 and height 20. With bounds, each zero
    // side is filled in separately: 8,0 with a 30 x 16 image keeps the width 8 and takes the
    // height 16. Without an image the zeros stay.
    const Case cases[] = {
        { "imageNormal=\"w/a24.png\" positionX=\"5\" positionY=\"6\" width=\"40\" height=\"20\"", { 5, 6, 24, 24 } },
        { "imageNormal=\"w/b30x16.png\" bounds=\"10,10,0,0\"", { 10, 10, 30, 16 } },
        { "imageNormal=\"w/b30x16.png\" bounds=\"10,10,8,0\"", { 10, 10, 8, 16 } },
        { "bounds=\"10,10,0,0\"", { 10, 10, 0, 0 } },
    };
    for (auto& c : cases)
        EXPECT_EQ (Read (s, c.attributes).bounds, c.bounds) << c.attributes;

    auto p = Read (s, "imageNormal=\"w/a24.png\" useOpacity=\"1\" opacityNormal=\"0.5\"");
    EXPECT_TRUE (p.useOpacity);
    EXPECT_FLOAT_EQ (p.opacityNormal, 0.5f);
    // No opacityOver was given: an absent opacity reads as 1, so only the states named in the skin
    // are dimmed.
    EXPECT_FLOAT_EQ (p.opacityOver, 1.0f);
    EXPECT_EQ (p.style, juce::DrawableButton::ImageRaw);

    DRAWABLE_BUTTON_PROPERTIES copy = p; // a copy owns images of its own
    // Different pointers alone would also pass if the copy had lost its image, so the next check
    // demands that it has one.
    EXPECT_NE (copy.imageNormal.get(), p.imageNormal.get());
    EXPECT_NE (copy.imageNormal, nullptr);
}

TEST (ORNDrawableButton, StyleNamesIgnoreCase)
{
    struct Case
    {
        const char* name;
        int style;
    };
    // The numbers are values of juce::DrawableButton::ButtonStyle. "Stretched" is not a complete
    // style name and falls back to 1, ImageRaw, while "imagestretched" gives 5.
    const Case cases[] = { { "imagestretched", 5 }, { "Stretched", 1 }, { "IMAGEFITTED", 0 }, { "ImageAboveTextLabel", 2 },
                           { "ImageOnButtonBackground", 3 }, { "", 1 } };
    for (auto& c : cases)
        EXPECT_EQ ((int) DrawableButtonStyleFromName (c.name), c.style) << c.name;
}

TEST (ORNDrawableButton, ImageListsBecomeOneCompositeInOrder)
{
    TestSkin s;
    std::unique_ptr<juce::Drawable> slot;
    LoadSkinDrawable (&s.skin, {}, slot);
    EXPECT_EQ (slot, nullptr) << "an empty list leaves the slot";

    // Both semicolon and comma separate names, and blanks around them do no harm. The last two of
    // the four names add no child, which leaves two.
    LoadSkinDrawable (&s.skin, "w/b30x16.png; w/red.svg, unknown.svg, notes.txt", slot);
    auto* composite = dynamic_cast<juce::DrawableComposite*> (slot.get());
    ASSERT_NE (composite, nullptr);
    ASSERT_EQ (composite->getNumChildComponents(), 2);
    EXPECT_NE (dynamic_cast<juce::DrawableImage*> (composite->getChildComponent (0)), nullptr);
    EXPECT_NE (dynamic_cast<juce::DrawableComposite*> (composite->getChildComponent (1)), nullptr) << "the drawable is on top";
    // The bounds are those of the 30 x 16 bitmap, so the SVG laid over it does not enlarge the
    // picture.
    EXPECT_EQ (composite->getDrawableBounds(), juce::Rectangle<float> (0, 0, 30, 16));

    // An unknown picture name still gives a picture (the skin's missing-image picture, or an empty one).
    LoadSkinDrawable (&s.skin, "nothing.png", slot);
    ASSERT_NE (slot, nullptr);
    // The replacement picture is wrapped like a list of one: the slot holds a parent with a single
    // child.
    EXPECT_EQ (slot->getNumChildComponents(), 1);
}

TEST (ORNDrawableButton, WhichMouseButtonsPressIt)
{
    TestSkin s;
    auto e = Widget ("upImage=\"w/a24.png\" bounds=\"0,0,0,0\" labelTextRect=\"0,0,0,12\" labelFontColor=\"ff000001\" "
                     "labelFontColorDown=\"ff000003\"");
    ClickCounter counter;
    auto b = ORNDrawableButton::CreateFromSkin (&s.skin, e.get(), "b", &counter, false);
    ASSERT_NE (b, nullptr);
    // Both zero sizes are filled in from the 24 x 24 picture. In the caption's rectangle 0,0,0,12
    // only the zero width is replaced, by 24, and the given height 12 stays.
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (0, 0, 24, 24));
    ASSERT_NE (b->m_label, nullptr);
    EXPECT_EQ (b->m_label->getBounds(), juce::Rectangle<int> (0, 0, 24, 12));
    EXPECT_EQ (b->getStyle(), juce::DrawableButton::ImageStretched);
    // A juce::Button goes down only while it is visible and enabled, and one that did not go down
    // does not click on release.
    b->setVisible (true);
    // juce::Button declares its mouse handlers protected but they are public in juce::Component;
    // the virtual call still reaches the button's own handler.
    juce::Component& c = *b;

    // Right button disabled: no press, no click, but the caption shows the down colour.
    c.mouseDown (RightMouse (*b));
    c.mouseUp (RightMouse (*b));
    EXPECT_EQ (counter.clicks, 0);
    EXPECT_EQ (b->m_label->findColour (juce::Label::textColourId), juce::Colour (0xff000003));

    c.mouseDown (Mouse (*b, { 3, 3 }));
    c.mouseUp (Mouse (*b, { 3, 3 }));
    EXPECT_EQ (counter.clicks, 1);

    struct Case
    {
        bool left, right;
        juce::ModifierKeys mods;
        bool passes;
    };
    // Here left and right are the switches and mods is the button pressed. Each switch governs its
    // own mouse button only: with left off and right on, a left press is refused and a right press
    // passes.
    const Case cases[] = {
        { true, true, juce::ModifierKeys::rightButtonModifier, true },
        { true, false, juce::ModifierKeys::rightButtonModifier, false },
        { false, true, juce::ModifierKeys::leftButtonModifier, false },
        { false, true, juce::ModifierKeys::rightButtonModifier, true },
        { false, false, juce::ModifierKeys::leftButtonModifier, false },
    };
    for (auto& k : cases)
    {
        b->m_leftClickEnabled = k.left;
        b->m_rightClickEnabled = k.right;
        EXPECT_EQ (b->Passes (k.mods), k.passes) << k.left << k.right;
    }
    // Both switches go back on, so that only m_editable can be the cause of the refusal below.
    b->m_leftClickEnabled = b->m_rightClickEnabled = true;
    b->m_editable = false; // a binding that takes no input refuses every press
    EXPECT_FALSE (b->Passes (juce::ModifierKeys::leftButtonModifier));
}

TEST (ORNDrawableButton, BindingValueFollowsTheState)
{
    TestSkin s;
    auto p = Read (s, "imageNormal=\"w/a24.png\" imageOver=\"w/b30x16.png\" useOpacity=\"1\" opacityNormal=\"0.5\" "
                      "opacityOver=\"2\"");
    auto b = ORNDrawableButton::Create (p);
    EXPECT_FLOAT_EQ (b->m_opacity[2], 1.0f) << "opacities are clamped";
    // juce::Component keeps its alpha in 8 bits, so 0.5 comes back as 128/255, about 0.502. The
    // tolerance is less than one step of 1/255.
    EXPECT_NEAR (Shown (*b)->getAlpha(), 0.5f, 0.003f);

    b->setState (juce::Button::buttonOver);
    EXPECT_EQ (b->GetRawValue(), 1) << "hovered counts, toggle state off";
    EXPECT_FLOAT_EQ (Shown (*b)->getAlpha(), 1.0f);
    // The button is still in the hovered state here; showing 0 has to take it out of that state,
    // or the raw value would stay 1.
    b->ShowValue (0, 0, {});
    EXPECT_EQ (b->GetRawValue(), 0);
    b->ShowValue (1, 0, {});
    EXPECT_EQ (b->getState(), juce::Button::buttonDown);

    // Disabled: the normal image at full opacity.
    b->ShowValue (0, 0, {});
    b->setEnabled (false);
    // The same image had alpha 0.5 while enabled, so opacityNormal is not applied to a disabled
    // button.
    EXPECT_FLOAT_EQ (Shown (*b)->getAlpha(), 1.0f);

    b->SetParamName ("caption without label"); // no caption: nothing to refresh
    SUCCEED();
}

TEST (ORNDrawableButton, LookIsRefreshedOnceADialogTheClickOpenedCloses)
{
    juce::Component window;
    window.setBounds (0, 0, 200, 100);
    ORNDrawableButton b ("b", juce::DrawableButton::ImageRaw);
    b.setBounds (10, 10, 40, 20);
    window.addAndMakeVisible (b);
    window.setVisible (true);

    juce::Component dialog;
    dialog.setBounds (300, 0, 50, 50);
    // The dialog becomes modal inside the click callback. enterModalState returns at once, so
    // mouseUp finishes while the dialog is still up.
    struct OpensDialog : juce::Button::Listener
    {
        juce::Component& d;
        explicit OpensDialog (juce::Component& dd) : d (dd) {}
        void buttonClicked (juce::Button*) override
        {
            d.setVisible (true);
            d.enterModalState (false);
        }
    } opener (dialog);
    b.addListener (&opener);

    juce::Component& c = b;
    c.mouseDown (Mouse (b, { 3, 3 }));
    c.mouseUp (Mouse (b, { 3, 3 }));
    EXPECT_TRUE (b.isTimerRunning());
    // Timer callbacks need a running message loop. The ticks that arrive meanwhile find the dialog
    // open, set m_refreshBlocked and leave the timer going.
    Pump (350);
    EXPECT_TRUE (b.m_refreshBlocked);
    EXPECT_TRUE (b.isTimerRunning()) << "no refresh while the dialog is up";

    dialog.exitModalState (0);
    // The loop ends as soon as the timer stops, and the limit of 40 rounds turns a refresh that
    // does not come into a failed check instead of a hang.
    for (int i = 0; i < 40 && b.isTimerRunning(); ++i)
        Pump (10);
    EXPECT_FALSE (b.isTimerRunning()) << "refreshed at the first tick after the dialog closed";
    EXPECT_LT (b.m_refreshTicks, 9);
    // The opener is declared after the button and so is destroyed first; it has to leave the
    // listener list while both exist.
    b.removeListener (&opener);
}
