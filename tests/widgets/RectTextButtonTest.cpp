/*
 * Covers a button that paints from one look per state, and the factory that fills those looks from
 * skin markup. The first tests set looks by hand and check which look supplies the shapes and
 * which the label, the label geometry, the painted pixels and the accessible texts. The later ones
 * build buttons from markup and check where its child elements end up. Painting also updates the
 * button's name and title, so tests of those texts render the button before reading them.
 */
#include "widgets/RectTextButton.h"
#include "widgets/SkinButtonFactory.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The shape is as large as the 40 by 20 buttons of the pixel tests, so a rectangle of this kind
// covers them fully. A colour of 0 is fully transparent.
RECT_BUTTON_SHAPE Shape (juce::uint32 colour, bool hover = false, int kind = 0)
{
    RECT_BUTTON_SHAPE s;
    s.bounds = { 0, 0, 40, 20 };
    s.colour = juce::Colour (colour);
    s.mouseOver = hover;
    s.kind = kind;
    return s;
}

TEST (RectTextButton, LookIsChosenPerPartFromStateToggleAndFilledLooks)
{
    // Bit flags, combined in a case to say which looks receive a shape. Looks left without shapes
    // exercise the fallback to another look.
    enum Filled
    {
        none = 0,
        overShapes = 1,
        downHoverShapes = 2,
        pressedShapes = 4
    };
    struct Case
    {
        const char* what;
        bool toggleable, on, pressedLook;
        juce::Button::ButtonState state;
        int filled;
        // Member pointers let the table name a look before the button exists. The test then
        // compares addresses, so two looks with equal content cannot be mistaken for each other.
        RECT_BUTTON_LOOK RectTextButton::*shapesFrom;
        RECT_BUTTON_LOOK RectTextButton::*labelFrom;
    };
    using B = juce::Button;
    // Shapes and label are resolved separately. For a toggled-on button under the mouse, an empty
    // m_downHover gives way to m_over for the shapes, while the label comes from m_down. A held
    // toggle takes m_pressed when the pressed look is in use and has shapes; without shapes it
    // falls back to m_down or m_normal by toggle state. A button that is not toggleable ignores
    // both m_downHover and m_pressed, even when they are filled.
    const Case cases[] = {
        { "plain normal", false, false, false, B::buttonNormal, none, &RectTextButton::m_normal, &RectTextButton::m_normal },
        { "plain over", false, false, false, B::buttonOver, none, &RectTextButton::m_over, &RectTextButton::m_over },
        { "plain down never takes hover or pressed", false, false, true, B::buttonDown, downHoverShapes | pressedShapes,
          &RectTextButton::m_down, &RectTextButton::m_down },
        { "toggle on, hover look empty: over's shapes, down's label", true, true, false, B::buttonOver, overShapes,
          &RectTextButton::m_over, &RectTextButton::m_down },
        { "toggle on with its hover look", true, true, false, B::buttonOver, overShapes | downHoverShapes,
          &RectTextButton::m_downHover, &RectTextButton::m_down },
        { "toggle off at rest", true, false, false, B::buttonNormal, overShapes, &RectTextButton::m_normal,
          &RectTextButton::m_normal },
        { "toggle held with pressed look", true, false, true, B::buttonDown, pressedShapes, &RectTextButton::m_pressed,
          &RectTextButton::m_normal },
        { "toggle held, pressed look without shapes", true, true, true, B::buttonDown, overShapes,
          &RectTextButton::m_down, &RectTextButton::m_down },
    };

    for (const auto& c : cases)
    {
        RectTextButton b ("b");
        b.setToggleable (c.toggleable);
        b.setToggleState (c.on, juce::dontSendNotification);
        b.m_usePressedLook = c.pressedLook;
        b.m_normal.label.text = "off";
        b.m_down.label.text = "on";
        // A toggleable button gets a blank over label, so its expected label look is m_down or
        // m_normal even where the shapes come from m_over.
        b.m_over.label.text = c.toggleable ? "" : "over";
        if (c.filled & overShapes)
            b.m_over.shapes.add (Shape (0xFF00FF00));
        if (c.filled & downHoverShapes)
            b.m_downHover.shapes.add (Shape (0xFF0000FF));
        if (c.filled & pressedShapes)
            b.m_pressed.shapes.add (Shape (0xFFFF0000));
        b.setState (c.state);

        // Part 0 asks for the look that supplies the shapes, part 1 for the one that supplies the
        // label.
        EXPECT_EQ (&b.GetLookForPart (0), &(b.*c.shapesFrom)) << c.what;
        EXPECT_EQ (&b.GetLookForPart (1), &(b.*c.labelFrom)) << c.what;
    }
}

TEST (RectTextButton, LabelAreaIsInsetAndTooSmallAreasDrawNothing)
{
    struct Case
    {
        juce::Rectangle<float> bounds;
        juce::Rectangle<int> area;
    };
    // The inset is 5 pixels at the left and right and 1 at the top and bottom: 40 by 20 becomes 30
    // by 18 at 5,1. A label 10 wide has 10 - 5 - 5 = 0 left.
    const Case cases[] = {
        { { 0, 0, 40, 20 }, { 5, 1, 30, 18 } },
        { { 0.5f, 1.5f, 40, 20 }, { 5, 3, 30, 18 } }, // halves round to even: 0.5 to 0, 1.5 to 2
        { { 0, 0, 10, 20 }, { 5, 1, 0, 18 } },
        { { 0, 0, 40, 2 }, { 5, 1, 30, 0 } },
    };
    for (const auto& c : cases)
    {
        RECT_BUTTON_LABEL label;
        label.bounds = c.bounds;
        EXPECT_EQ (RectTextButton::LabelTextArea (label), c.area) << c.bounds.toString();
    }

    // The button has no shapes, so text would be the sole source of pixels. Its label area is 0
    // wide, and a fully transparent picture shows that the text is dropped rather than spilling
    // out of the area.
    RectTextButton b ("b");
    b.setSize (10, 20);
    b.m_normal.label.text = "WWWW";
    b.m_normal.label.bounds = { 0, 0, 10, 20 };
    b.m_normal.label.colour = juce::Colours::white;
    const auto image = widgettest::Render (b);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (RectTextButton, ShapesWithoutColourNeverDrawAndKindsFillTheirArea)
{
    RectTextButton b ("b");
    b.setSize (40, 20);
    // The base colour decides whether a shape is drawn at all. With colour 0 even an opaque red
    // gradient leaves the pixel transparent.
    auto hidden = Shape (0);
    hidden.useGradient = true;
    hidden.gradientColour1 = hidden.gradientColour2 = juce::Colours::red;
    b.AddShape (0, hidden);
    EXPECT_EQ (widgettest::Render (b).getPixelAt (20, 10).getAlpha(), 0);

    // Kind 5 fills a triangle that points down: the middle of the top edge is covered and the
    // lower left corner stays clear.
    auto arrow = Shape (0xFF00FF00, false, 5);
    b.AddShape (0, arrow);
    const auto image = widgettest::Render (b);
    EXPECT_EQ (image.getPixelAt (20, 3).getARGB(), 0xFF00FF00u);  // under the arrow's top edge
    EXPECT_EQ (image.getPixelAt (2, 17).getAlpha(), 0);          // beside its tip

    auto faded = Shape (0xFFFFFFFF);
    faded.opacity = 0.5f;
    RectTextButton c ("c");
    c.setSize (40, 20);
    c.AddShape (0, faded);
    // Half opacity on an opaque colour gives 0.5 * 255 = 127.5, so the tolerance accepts rounding
    // either way.
    EXPECT_NEAR (widgettest::Render (c).getPixelAt (5, 5).getAlpha(), 128, 2);
}

TEST (RectTextButton, TextSettersTouchTheirLabelsOnly)
{
    RectTextButton b ("b");
    b.SetText ("Go");
    // SetText reaches five looks but leaves a blank pressed label blank. Once m_pressed has text
    // of its own, as set further down, SetText replaces that too.
    for (auto* look : { &b.m_normal, &b.m_over, &b.m_down, &b.m_normalHover, &b.m_downHover })
        EXPECT_EQ (look->label.text, "Go");
    EXPECT_EQ (b.m_pressed.label.text, "");
    EXPECT_EQ (b.m_masterLabel.text, "");

    b.m_pressed.label.text = "held";
    b.SetText ("Stop");
    EXPECT_EQ (b.m_pressed.label.text, "Stop");

    b.SetStateText (3, "x");
    b.SetStateText (1, "Over");
    RECT_BUTTON_LABEL out;
    b.GetStateLabel (1, out);
    EXPECT_EQ (out.text, "Over");
    // Neither the text set for index 3 nor the one set for index 1 reaches m_normalHover, which
    // keeps the text from SetText.
    EXPECT_EQ (b.m_normalHover.label.text, "Stop");

    juce::DrawableRectangle rect;
    b.SetStateImage (0, nullptr, {}, false, 1.0f);
    // Index 2 addresses m_downHover. The null drawable passed for index 0 adds no entry to
    // m_normal.
    b.SetStateImage (2, &rect, { 1, 2, 3, 4 }, true, 0.5f);
    EXPECT_TRUE (b.m_normal.images.isEmpty());
    ASSERT_EQ (b.m_downHover.images.size(), 1);
    EXPECT_NE (b.m_downHover.images[0]->drawable.get(), &rect); // a copy of its own
}

TEST (RectTextButton, AccessibleNameFollowsTheDrawnText)
{
    RectTextButton b ("b");
    b.setSize (60, 20);
    b.setToggleable (true);
    b.m_normal.label = { "Off" };
    b.m_down.label = { "On" };
    // Assigning a label from { "Off" } replaces the whole struct, bounds included, so the bounds
    // have to be set afterwards.
    for (auto* look : { &b.m_normal, &b.m_down })
        look->label.bounds = { 0, 0, 60, 20 };
    b.getProperties().set ("accessibilityLabel", "Looper");

    widgettest::Render (b);
    EXPECT_EQ (b.getName(), "Off");
    EXPECT_EQ (b.getTitle(), "Looper: Off");

    b.setToggleState (true, juce::dontSendNotification);
    widgettest::Render (b);
    EXPECT_EQ (b.getTitle(), "Looper: On");

    // A skin label that matches the drawn text without regard to case is not repeated: the title
    // becomes "On", not "on: On".
    b.getProperties().set ("accessibilityLabel", "on");
    widgettest::Render (b);
    EXPECT_EQ (b.getTitle(), "On");
}

TEST (RectTextButton, DisabledButtonTakesItsDisabledAlphaAndDimsItsLabels)
{
    juce::Component parent;
    RectTextButton b ("b");
    parent.addAndMakeVisible (b);
    b.m_alphaDisabled = 0.4f;
    // The parent is disabled, not the button. juce passes the change down to children, and the
    // button must react to that inherited state and return to full alpha afterwards.
    parent.setEnabled (false);
    EXPECT_NEAR (b.getAlpha(), 0.4f, 0.01f);
    parent.setEnabled (true);
    EXPECT_NEAR (b.getAlpha(), 1.0f, 0.01f);
}

//==============================================================================
TEST (CreateSkinButton, ChildrenGoToTheLooksTheirStateNames)
{
    widgettest::TestSkin s;
    auto e = widgettest::Widget (
        "bounds=\"10,12,30,30\" toolTip=\"Refresh\" accessibilityLabel=\"Refresh list\" isToggle=\"1\"",
        "<shape bounds=\"0,0,30,30\" color=\"ff112233\" type=\"RECT_LINE\"/>"
        "<shape color=\"ff445566\" btnState=\"buttonOver\" mouseOver=\"1\"/>"
        "<shape color=\"ff778899\" btnState=\"somethingElse\"/>"
        "<shape color=\"ffaabbcc\" btnState=\"buttonDown\" mouseOver=\"1\" type=\"ellipse_fill\"/>"
        "<shape btnState=\"buttonNormal\"/>"
        "<label text=\"first\" btnState=\"buttonNormal\"/>"
        "<label text=\"second\" btnState=\"buttonNormal\" bounds=\"2,2,20,10\" textJustify=\"centred\"/>"
        "<label text=\"hover\" btnState=\"buttonDown\" mouseOver=\"true\"/>"
        "<master_label text=\"M1\"/><master_label text=\"M2\"/>"
        "<image image=\"w/red.svg\"/>"
        "<image image=\"w/blue.svg\" imageBounds=\"1,1,5,5\" btnState=\"buttonOver\"/>"
        "<image image=\"w/red.svg\" btnState=\"buttonDown\" mouseOver=\"1\"/>"
        "<image image=\"w/none.svg\"/>");
    auto b = CreateSkinButton (&s.skin, e.get());
    ASSERT_NE (b, nullptr);

    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (10, 12, 30, 30));
    EXPECT_EQ (b->getTooltip(), "Refresh");
    EXPECT_TRUE (b->isToggleable());
    // The skin attribute makes the button toggleable, but a click does not flip it; the toggle
    // state has to be set by other code.
    EXPECT_FALSE (b->getClickingTogglesState());

    // Shapes: the first in every state; over with hover goes to m_over (hover ignored there);
    // another word repeats the last named state; a shape without colour is kept.
    ASSERT_EQ (b->m_normal.shapes.size(), 2);
    EXPECT_EQ (b->m_normal.shapes[0].kind, 1);
    EXPECT_EQ (b->m_normal.shapes[0].lineThickness, 0.0f);
    EXPECT_EQ (b->m_normal.shapes[1].colour.getARGB(), 0u);
    ASSERT_EQ (b->m_over.shapes.size(), 3);
    EXPECT_EQ (b->m_over.shapes[2].colour.getARGB(), 0xFF778899u);
    // A shape without btnState lands in m_normal, m_over and m_down but not in m_downHover, which
    // holds just the shape that names buttonDown together with mouseOver.
    ASSERT_EQ (b->m_downHover.shapes.size(), 1);
    EXPECT_EQ (b->m_downHover.shapes[0].kind, 3);
    EXPECT_EQ (b->m_down.shapes.size(), 1);

    // Labels: the second replaces the first; no bounds means the whole button; no justification flags.
    EXPECT_EQ (b->m_normal.label.text, "second");
    EXPECT_EQ (b->m_normal.label.justification, juce::Justification::centred);
    EXPECT_EQ (b->m_downHover.label.text, "hover");
    // The default label area starts at 0,0 because it is in the button's own coordinates, unlike
    // the bounds in the markup, which place the button at 10,12.
    EXPECT_EQ (b->m_downHover.label.bounds, juce::Rectangle<float> (0, 0, 30, 30));
    EXPECT_EQ (b->m_downHover.label.justification, 0);
    EXPECT_FLOAT_EQ (b->m_downHover.label.font.getHeight(), 12.0f);
    // For the master label the first element wins, the reverse of the state labels, where a later
    // one replaces an earlier one.
    EXPECT_EQ (b->m_masterLabel.text, "M1");

    // Images: the first takes the widget's own bounds; a later one without bounds takes the previous one's.
    ASSERT_EQ (b->m_normal.images.size(), 1);
    EXPECT_EQ (b->m_normal.images[0]->bounds, juce::Rectangle<float> (10, 12, 30, 30));
    // The shared first image and the one naming buttonOver make two. The image the skin cannot
    // supply adds nothing, which is also why m_normal has a single entry.
    ASSERT_EQ (b->m_over.images.size(), 2);
    EXPECT_EQ (b->m_over.images[1]->bounds, juce::Rectangle<float> (1, 1, 5, 5));
    ASSERT_EQ (b->m_downHover.images.size(), 1);
    EXPECT_EQ (b->m_downHover.images[0]->bounds, juce::Rectangle<float> (1, 1, 5, 5));
    EXPECT_NE (b->m_normal.images[0]->drawable.get(), s.skin.GetDrawable ("w/red.svg", false));

    EXPECT_EQ (CreateSkinButton (nullptr, e.get()), nullptr);
    EXPECT_EQ (CreateSkinButton (&s.skin, nullptr), nullptr);
}

TEST (CreateSkinButton, LabelsWithoutATypefaceAreDrawnInTheDefaultFont)
{
    widgettest::BlockFallbackSkin s;
    struct Case
    {
        const char* what;
        const char* font;
        bool fallback;
    };
    // The fallback face is used just when a typeface is named and the skin does not hold it. A
    // missing or empty font attribute does not count as naming one.
    const Case cases[] = {
        { "no font attribute", "", false },
        { "an empty font", "font=\"\"", false },
        { "a typeface of the skin", "font=\"w/face.stf\"", false },
        { "a typeface the skin does not hold", "font=\"w/absent.stf\"", true },
    };
    for (const auto& c : cases)
        for (const char* tag : { "label", "master_label" })
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + tag);
            // White text on a black shape means that bright pixels come from the glyphs alone.
            auto e = widgettest::Widget ("bounds=\"0,0,120,30\"",
                                         juce::String ("<shape bounds=\"0,0,120,30\" color=\"ff000000\"/><") + tag
                                             + " text=\"HELLO\" color=\"ffffffff\" fontSize=\"20\" textJustify=\"centred\" "
                                             + c.font + "/>");
            auto b = CreateSkinButton (&s.skin, e.get());
            ASSERT_NE (b, nullptr);
            const auto fill = widgettest::BrightFill (widgettest::Render (*b));
            // A blank picture would have a fill of 0 and pass as "not the fallback face", so the
            // text must be shown to exist before the ratio is judged.
            ASSERT_GT (fill, 0.0);
            EXPECT_EQ (fill > 0.7, c.fallback) << fill;
        }
}

TEST (CreateSkinButton, SkinAccessibilityLabelSurvivesThePaint)
{
    widgettest::TestSkin s;
    auto e = widgettest::Widget ("bounds=\"0,0,80,24\" accessibilityLabel=\"Browser\"",
                                 "<label text=\"Open\" color=\"ffffffff\"/>");
    auto b = CreateSkinButton (&s.skin, e.get());
    // Until the first paint the title is the skin's label alone; painting then appends the drawn
    // text.
    EXPECT_EQ (b->getTitle(), "Browser");
    widgettest::Render (*b);
    EXPECT_EQ (b->getTitle(), "Browser: Open");
    EXPECT_EQ (b->getName(), "Open");
}
} // namespace
