/*
 * Checks the painted button from skin attributes to pixels. It can be built in two ways, through a
 * property record or directly from the element, and the tests compare what each way takes from the
 * same attributes. Input is fed in as mouse, key and focus calls while a recorder collects the
 * notifications; the button only asks for a new value, and its toggle state changes when the owner
 * answers with ShowValue. Colour choice is tested apart from painting, with hover and press passed
 * as arguments, and painting is checked by reading pixels of a rendered image.
 */
#include "widgets/ORNPaintedButton.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
PAINTED_BUTTON_PROPERTIES Read (TestSkin& s, const juce::String& attributes)
{
    PAINTED_BUTTON_PROPERTIES p;
    auto e = Widget (attributes);
    ORNPaintedButton::ReadProperties (&s.skin, e.get(), &p);
    return p;
}

// The way without a property record: the factory reads the element itself. The result can be null,
// so callers check it before use.
std::unique_ptr<ORNPaintedButton> Direct (TestSkin& s, const juce::String& attributes)
{
    auto e = Widget (attributes);
    return CreateSkinPaintedButton (&s.skin, e.get());
}

// A click needs both halves, since it is made at the release, and the button must be visible to go
// down at all. Taking a juce::Component gives access to the handlers that juce::Button declares
// protected.
void Click (juce::Component& b)
{
    b.setVisible (true);
    b.mouseDown (Mouse (b, { 5, 5 }));
    b.mouseUp (Mouse (b, { 5, 5 }));
}
} // namespace

TEST (ORNPaintedButton, ReaderAndDirectFactoryReadTheirOwnAttributes)
{
    TestSkin s;
    // Both corner attributes are given with different values to show which one each way reads: the
    // record takes radius, 4, and the direct factory takes buttonCornerSize, 8.
    const juce::String common = "bounds=\"1,2,60,20\" radius=\"4\" buttonCornerSize=\"8\" borderNormalColor=\"ff112233\" "
                                "labelText=\"Bypass\" ";

    auto read = Read (s, common);
    EXPECT_TRUE (read.valid);
    EXPECT_FLOAT_EQ (read.radius, 4.0f);
    // Only the normal border colour was given, and the over and down colours fall back to it. Such
    // a fallback does not count as given, so the over look stays off.
    EXPECT_EQ (read.borderOverColor, juce::Colour (0xff112233));
    EXPECT_EQ (read.borderDownColor, juce::Colour (0xff112233));
    EXPECT_FALSE (read.overColoursGiven);
    // Absent alphas read as 0 and absent opacities as 1, whatever the reset gave.
    EXPECT_FLOAT_EQ (read.alphaEnabled, 0.0f);
    EXPECT_FLOAT_EQ (read.opacityOver, 1.0f);

    auto fromRecord = ORNPaintedButton::Create (read);
    auto direct = Direct (s, common);
    ASSERT_NE (fromRecord, nullptr);
    ASSERT_NE (direct, nullptr);
    EXPECT_FLOAT_EQ (fromRecord->m_cornerSize, 4.0f);
    EXPECT_FLOAT_EQ (direct->m_cornerSize, 8.0f);
    // Apart from the corner size, both ways have to agree on everything checked here.
    for (auto* b : { fromRecord.get(), direct.get() })
    {
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (1, 2, 60, 20));
        EXPECT_EQ (b->m_borderColours[ORNPaintedButton::normal], juce::Colour (0xff112233));
        EXPECT_EQ (b->m_borderColours[ORNPaintedButton::down], juce::Colour (0xff112233));
        EXPECT_EQ (b->m_paramName, "Bypass");
        EXPECT_TRUE (b->getWantsKeyboardFocus());
    }

    // Over colours: the reader copies them into the pressed colours; any over colour turns the over look on.
    auto over = Read (s, "fillOverColor1=\"ff00ff00\" labelOverColor=\"ffff0000\"");
    EXPECT_TRUE (over.overColoursGiven);
    EXPECT_EQ (over.fillPressedColor, juce::Colour (0xff00ff00));
    EXPECT_EQ (over.labelPressedColor, juce::Colour (0xffff0000));
    // The pressed colours hold copies of the over colours, yet the flag stays false: it records
    // what the skin named, not what was filled in.
    EXPECT_FALSE (over.pressedColoursGiven);
    EXPECT_TRUE (Direct (s, "labelOverColor=\"ffff0000\"")->m_useOverColours);

    // No element: nothing valid, nothing built.
    PAINTED_BUTTON_PROPERTIES none;
    ORNPaintedButton::ReadProperties (&s.skin, nullptr, &none);
    EXPECT_FALSE (none.valid);
    EXPECT_EQ (ORNPaintedButton::Create (none), nullptr);
    EXPECT_EQ (CreateSkinPaintedButton (&s.skin, nullptr), nullptr);
}

TEST (ORNPaintedButton, ClickRequestsAndTheOwnerConfirms)
{
    ORNPaintedButton toggle (0, 0, 60, 20);
    toggle.setToggleable (true);
    Recorder rec (toggle);

    Click (toggle);
    // Flushing after each click lets its notification arrive before the next one is made, so the
    // recorder sees two separate entries.
    rec.Flush();
    Click (toggle);
    rec.Flush();
    EXPECT_EQ (rec.codes, (std::vector<std::pair<int, int>> { { kNotifyActivated, 1 }, { kNotifyActivated, 1 } })) << "shown off, so both ask for on";
    EXPECT_FALSE (toggle.getToggleState());

    // This is the owner's answer. Until it comes the button goes on showing off, however often it
    // is clicked.
    toggle.ShowValue (1, 0, {});
    EXPECT_TRUE (toggle.getToggleState());
    // The title stands in for a missing caption and carries the state. A button that is not
    // toggleable has no state to announce, as the last check of this test shows.
    EXPECT_EQ (toggle.getTitle(), "<No Label>: On");
    EXPECT_TRUE (rec.Reasons().size() == 2) << "confirming sends nothing";

    ORNPaintedButton momentary (0, 0, 60, 20);
    Recorder rec2 (momentary);
    Click (momentary);
    rec2.Flush();
    Click (momentary);
    rec2.Flush();
    // Without toggling there is no on state to ask for, so the value sent is 0 both times.
    EXPECT_EQ (rec2.codes, (std::vector<std::pair<int, int>> { { kNotifyActivated, 0 }, { kNotifyActivated, 0 } }));
    EXPECT_EQ (momentary.getTitle(), "<No Label>");
}

TEST (ORNPaintedButton, PopUpPressesKeysAndFocusReport)
{
    juce::Component parent;
    parent.setBounds (0, 0, 100, 40);
    ORNPaintedButton b (0, 0, 60, 20);
    parent.addAndMakeVisible (b);
    juce::Component& c = b;
    Recorder rec (b);

    c.mouseDown (RightMouse (b));
    // Without a modifier the right press opens the context menu and is reported before mouseDown
    // returns, with no flush.
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyContextMenu }));

    b.m_hasModifier = true;
    c.mouseDown (RightMouse (b));
    rec.Flush();
    c.mouseUp (RightMouse (b));
    // The list is cumulative: its first entry is from the press before m_hasModifier was set. The
    // second press sends a modifier request instead of the context menu.
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyContextMenu, kNotifyModifierRequest, kNotifyActivated })) << "a pop-up press still clicks at its release";

    rec.codes.clear();
    EXPECT_TRUE (c.keyPressed (juce::KeyPress ('m')));
    // Only the plain key asks for the modifier. With the command key held it is left unhandled, so
    // a shortcut can be taken elsewhere.
    EXPECT_FALSE (c.keyPressed (juce::KeyPress ('m', juce::ModifierKeys::commandModifier, 'm')));
    EXPECT_FALSE (c.keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    Pump (30); // Return clicks asynchronously
    // Focus is reported when it arrives by Tab and not when it is set directly, so the two calls
    // add a single entry.
    c.focusGained (juce::Component::focusChangedByTabKey);
    c.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyModifierRequest, kNotifyActivated, kNotifyFocus }));

    rec.codes.clear();
    // Disabling the parent is enough: juce::Component::isEnabled is false as soon as a parent is
    // disabled, although the button's own flag is untouched.
    parent.setEnabled (false);
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    c.mouseDown (RightMouse (b));
    EXPECT_TRUE (rec.Reasons().empty());
}

TEST (ORNPaintedButton, ColourChoiceFollowsModeAndState)
{
    ORNPaintedButton b;
    // Index 0 is normal, 1 over and 2 down. For m_pressedColours the indices mean parts instead: 0
    // is the border and 2 the label. All values differ, so a failure names the colour that was
    // chosen by mistake.
    b.m_borderColours[0] = juce::Colour (0xff000001);
    b.m_borderColours[1] = juce::Colour (0xff000002);
    b.m_borderColours[2] = juce::Colour (0xff000003);
    b.m_labelColours[0] = juce::Colour (0xff000011);
    b.m_labelColours[1] = juce::Colour (0xff000012);
    b.m_labelColours[2] = juce::Colour (0xff000013);
    b.m_pressedColours[0] = juce::Colour (0xff000021);
    b.m_pressedColours[2] = juce::Colour (0xff000023);
    b.m_useOverColours = true;

    struct Case
    {
        bool toggle, on, over, pressed, pressedColours, overWhenOn, labelOnly;
        uint32_t border, label;
    };
    // A button that is on uses the down colours unless it is hovered and overWhenOn is set. With
    // labelOnly the border ignores the hover: an on button keeps the down border 03 while its
    // label takes the over colour 12.
    const Case cases[] = {
        { false, false, false, false, false, true, false, 0xff000001, 0xff000011 },
        { false, false, true, false, false, true, false, 0xff000002, 0xff000012 },
        { false, false, true, true, false, true, false, 0xff000003, 0xff000013 },
        { false, false, true, false, false, true, true, 0xff000001, 0xff000012 },  // hover changes the label only
        { true, false, false, true, true, true, false, 0xff000021, 0xff000023 },   // pressed colours
        { true, true, true, false, false, true, false, 0xff000002, 0xff000012 },
        { true, true, true, false, false, false, false, 0xff000003, 0xff000013 },  // on keeps down while hovered
        { true, true, true, false, false, true, true, 0xff000003, 0xff000012 },
        { true, false, true, false, false, true, false, 0xff000002, 0xff000012 },
        { true, false, false, false, false, true, false, 0xff000001, 0xff000011 },
    };
    // The button is reused, but each row sets every switch it depends on, so rows can be added or
    // moved freely.
    for (auto& c : cases)
    {
        b.setToggleable (c.toggle);
        b.setToggleState (c.on, juce::dontSendNotification);
        b.m_usePressedColours = c.pressedColours;
        b.m_overWhenToggledOn = c.overWhenOn;
        b.m_overChangesLabelOnly = c.labelOnly;
        const auto look = b.ChooseLook (c.over, c.pressed);
        EXPECT_EQ (look.border.getARGB(), c.border) << c.toggle << c.on << c.over << c.pressed;
        EXPECT_EQ (look.label.getARGB(), c.label) << c.toggle << c.on << c.over << c.pressed;
    }
}

TEST (ORNPaintedButton, PaintsRingBodyOpacityAndFocusRectangle)
{
    juce::Component parent;
    parent.setBounds (0, 0, 100, 40);
    ORNPaintedButton b (0, 0, 60, 30);
    parent.addAndMakeVisible (b);

    // A new button: a 2-pixel ring in 0xFF00674C around a 0xFF113A2F body.
    auto image = Render (b);
    EXPECT_EQ (image.getPixelAt (30, 0).getARGB(), 0xFF00674Cu);
    EXPECT_EQ (image.getPixelAt (30, 1).getARGB(), 0xFF00674Cu);
    // The ring covers rows and columns 0 and 1, so 4,4 is already inside the body and far enough
    // from the rounded corner.
    EXPECT_EQ (image.getPixelAt (4, 4).getARGB(), 0xFF113A2Fu);
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128) << "rounded corner";

    b.m_cornerSize = -1.0f; // square corners
    EXPECT_EQ (Render (b).getPixelAt (0, 0).getARGB(), 0xFF00674Cu);

    // Opacity mode: only the body follows the opacity, over the ring colour painted first.
    b.m_useOpacity = true;
    b.m_opacity[0] = 0.35f;
    image = Render (b);
    // Green is 0x3A = 58 in the body and 0x67 = 103 in the ring: 0.35 * 58 + 0.65 * 103 is about
    // 87. Had the ring colour not been painted underneath, this mix could not appear.
    EXPECT_NEAR (image.getPixelAt (4, 4).getGreen(), 0.35 * 0x3A + 0.65 * 0x67, 2);
    EXPECT_EQ (image.getPixelAt (30, 0).getARGB(), 0xFF00674Cu);
    b.m_useOpacity = false;

    // The focus rectangle contrasts with the fill's perceived brightness.
    EXPECT_EQ (ORNPaintedButton::FocusRectColour (juce::Colour (0xFFFFBC00)), juce::Colours::black);
    // This is the body colour of a new button, as seen in the pixels above; it is dark and so gets
    // a white rectangle.
    EXPECT_EQ (ORNPaintedButton::FocusRectColour (juce::Colour (0xFF113A2F)), juce::Colours::white);
}

TEST (ORNPaintedButton, SecondaryFontAndAlphaFollowTheirSwitches)
{
    TestSkin s;
    auto b = Direct (s, "bounds=\"0,0,40,20\" labelFontSecondary=\"w/face.stf\" useAlpha=\"1\" alphaEnabled=\"1\" alphaDisabled=\"0.4\"");
    ASSERT_NE (b, nullptr);
    // The checks below compare typeface names, so they prove something only if the two fonts have
    // different ones.
    EXPECT_NE (b->m_secondaryFont.getTypefaceName(), b->m_primaryFont.getTypefaceName());
    b->UseSecondaryFont (true);
    EXPECT_EQ (b->m_labelFont.getTypefaceName(), b->m_secondaryFont.getTypefaceName());
    b->UseSecondaryFont (false);
    EXPECT_EQ (b->m_labelFont.getTypefaceName(), b->m_primaryFont.getTypefaceName());

    b->setEnabled (false);
    // With useAlpha the enabled state drives the alpha of the whole component, not just that of
    // its colours; enabling it again must bring back alphaEnabled.
    EXPECT_NEAR (b->getAlpha(), 0.4f, 0.003f);
    b->setEnabled (true);
    EXPECT_FLOAT_EQ (b->getAlpha(), 1.0f);
}
