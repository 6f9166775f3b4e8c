// The manager's popup colours: reading them, the two drawing overrides and
// the dressing of alert boxes.
#include "manager/ManagePopupLookAndFeel.h"
#include "skin/SkinManager.h"
#include "support/WidgetGallery.h"

#include <gtest/gtest.h>

namespace
{
// The caller owns the returned tree and keeps it in a local while the raw pointer goes to Create.
std::unique_ptr<juce::XmlElement> Section (const char* popupAttributes)
{
    // The attributes are pasted in as raw text, so they must be well-formed, quotes included. A
    // slip makes parseXML return null, Create then returns null as well, and the caller's
    // ASSERT_NE stops the test.
    return juce::parseXML (juce::String ("<Kor-Manage-Dialog><PopupColours ") + popupAttributes
                           + "/></Kor-Manage-Dialog>");
}

// Comparing packed integers rather than Colour objects lets a failed expectation print the ARGB
// value.
juce::uint32 Argb (juce::Colour c) { return c.getARGB(); }
} // namespace

// Covers a section without the popup element and no section at all. In both cases the caller's
// struct keeps its built-in colours and its read flag stays false.
TEST (ManagePopupLookAndFeel, NoElementMeansNoLookAndFeel)
{
    MANAGE_POPUP_COLOURS colours;
    const auto empty = juce::parseXML ("<Kor-Manage-Dialog/>");
    EXPECT_EQ (ManagePopupLookAndFeel::Create (nullptr, empty.get(), colours), nullptr);
    EXPECT_EQ (ManagePopupLookAndFeel::Create (nullptr, nullptr, colours), nullptr);
    EXPECT_FALSE (colours.read);
    EXPECT_EQ (Argb (colours.primaryButtonFill), 0xFF593B3Du);
    EXPECT_EQ (Argb (colours.primaryButtonText), 0xFFF0F0F0u);
}

TEST (ManagePopupLookAndFeel, DefaultsFollowTheColoursTheyNameAfter)
{
    // One row sets at most one attribute and checks one JUCE colour id, which shows which id
    // follows which attribute when the others are absent.
    struct Case
    {
        const char* attributes;
        int colourId;
        juce::uint32 expected;
    };
    // The enabled tick follows checkText and, without it, text. The disabled tick takes its colour
    // from checkTick at alpha 0x80, so FF0000FF becomes 800000FF.
    const Case cases[] = {
        { "", juce::PopupMenu::backgroundColourId, 0xFF2C2C2C },
        { "", juce::ToggleButton::tickColourId, 0xFFF0F0F0 },         // text, through checkText
        { "", juce::ToggleButton::tickDisabledColourId, 0x80F0F0F0 }, // the same at alpha 0x80
        { "text=\"FF112233\"", juce::TooltipWindow::textColourId, 0xFF112233 },
        { "text=\"FF112233\"", juce::TextButton::textColourOnId, 0xFF112233 },
        { "checkText=\"FF445566\"", juce::ToggleButton::tickColourId, 0xFF445566 },
        { "checkTick=\"FF0000FF\"", juce::ToggleButton::tickDisabledColourId, 0x800000FF },
        { "surface=\"ornAqua\"", juce::AlertWindow::backgroundColourId, 0xFF00FFFF },
        { "border=\"FF010203\"", juce::TooltipWindow::outlineColourId, 0xFF010203 },
        { "buttonFocus=\"FF0A0B0C\"", juce::TextEditor::focusedOutlineColourId, 0xFF0A0B0C },
        { "surface=\"\"", juce::PopupMenu::backgroundColourId, 0xFF2C2C2C }, // empty counts as absent
    };
    for (const auto& c : cases)
    {
        MANAGE_POPUP_COLOURS colours;
        const auto section = Section (c.attributes);
        const auto look = ManagePopupLookAndFeel::Create (nullptr, section.get(), colours);
        // An element with no attributes still yields a look-and-feel, unlike a missing element.
        // The assertion also guards the dereference below.
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (Argb (look->findColour (c.colourId)), c.expected) << c.attributes << " id " << c.colourId;
    }

    // The same Create call also fills the struct. The text attribute reaches editText and
    // primaryButtonText, while border changes the button and menu outlines but leaves editBorder
    // at its own default.
    MANAGE_POPUP_COLOURS colours;
    const auto section = Section ("text=\"FF123456\" border=\"FF654321\"");
    const auto look = ManagePopupLookAndFeel::Create (nullptr, section.get(), colours);
    EXPECT_TRUE (colours.read);
    EXPECT_EQ (Argb (colours.editText), 0xFF123456u);
    EXPECT_EQ (Argb (colours.editBorder), 0xFF00FFFFu);
    EXPECT_EQ (Argb (colours.primaryButtonText), 0xFF123456u);
    EXPECT_EQ (Argb (look->GetButtonBorderColour()), 0xFF654321u);
    EXPECT_EQ (Argb (look->GetCheckFillColour()), 0xFF1F1F1Fu);
    EXPECT_EQ (Argb (look->GetMenuOutlineColour()), 0xFF654321u);
}

TEST (ManagePopupLookAndFeel, ButtonFillByState)
{
    struct Case
    {
        juce::uint32 in;
        bool down, over, enabled;
        juce::uint32 out;
    };
    // Truncation matters in the pressed row: 60 * 0.71428573 is 42.86 and must give 42 (0x2A), not
    // 43. Alpha is rounded instead: 127.5 gives 0x80 and 1.5 gives 2, where truncation would give
    // 0x7F and 1. The last row is the resting state and passes through unchanged.
    const Case cases[] = {
        { 0xFF3C3C3C, true, false, true, 0xFF2A2A2A },  // each channel * 0.71428573, truncated
        { 0xFF323232, false, true, true, 0xFF545454 },  // 255 - 205 * 0.8333333 = 84.17
        { 0xFF3C3C3C, true, true, true, 0xFF2A2A2A },   // down wins over hover
        { 0xFF3C3C3C, false, false, false, 0x803C3C3C }, // disabled: half alpha, 127.5 to even
        { 0x033C3C3C, false, false, false, 0x023C3C3C }, // 1.5 rounds to even
        { 0xFF102030, false, false, true, 0xFF102030 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Argb (ManagePopupLookAndFeel::ButtonFill (juce::Colour (c.in), c.down, c.over, c.enabled)), c.out)
            << std::hex << c.in;
}

TEST (ManagePopupLookAndFeel, TickBoxDrawsItsInnerBoxAndTick)
{
    MANAGE_POPUP_COLOURS colours;
    // Fill, text and tick each use a different pure channel, so a high green value can come from
    // neither the fill nor the text colour.
    const auto section = Section ("checkFill=\"FF0000FF\" checkText=\"FFFF0000\" checkTick=\"FF00FF00\"");
    const auto look = ManagePopupLookAndFeel::Create (nullptr, section.get(), colours);
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (look.get());
    for (const bool ticked : { false, true })
    {
        // The image starts fully transparent, so an alpha below 255 at the edge shows partial
        // coverage.
        juce::Image image (juce::Image::ARGB, 14, 14, true);
        {
            // The graphics context gets its own scope so that drawing has finished before the
            // pixels are read.
            juce::Graphics g (image);
            look->drawTickBox (g, toggle, 0, 0, 14, 14, ticked, true, false, false);
        }
        // The inner box spans 1 to 13: its outline only half covers the outer columns.
        EXPECT_LT (image.getPixelAt (0, 7).getAlpha(), 255);
        EXPECT_LT (image.getPixelAt (13, 7).getAlpha(), 255);
        // These three points lie inside the outline and clear of the tick, so they must show the
        // fill in both passes.
        EXPECT_EQ (Argb (image.getPixelAt (2, 3)), 0xFF0000FFu) << "filled in the check fill";
        EXPECT_EQ (Argb (image.getPixelAt (11, 7)), 0xFF0000FFu);
        EXPECT_EQ (Argb (image.getPixelAt (3, 11)), 0xFF0000FFu);
        // The inner box is 12 wide and starts at 1: 1 + 0.42 * 12 is 6.04 and 1 + 0.72 * 12 is
        // 9.64, which fall in pixel (6, 9).
        const auto centreOfTick = image.getPixelAt (6, 9); // near (0.42, 0.72) of the inner box
        if (ticked)
        {
            // A threshold rather than an exact colour leaves room for antialiasing along the
            // stroke.
            EXPECT_GT (centreOfTick.getGreen(), 200);
        }
        else
            EXPECT_EQ (Argb (centreOfTick), 0xFF0000FFu);
    }
    // JUCE requires components to let go of a look-and-feel before it is destroyed.
    toggle.setLookAndFeel (nullptr);
}

TEST (ManagePopupLookAndFeel, AlertLookMarksThePrimaryButton)
{
    MANAGE_POPUP_COLOURS colours;
    const auto section = Section ("primaryButtonFill=\"FF112233\" primaryButtonText=\"FF445566\"");
    const auto look = ManagePopupLookAndFeel::Create (nullptr, section.get(), colours);

    juce::AlertWindow alert ("Manage", "Save?", juce::MessageBoxIconType::QuestionIcon);
    alert.addButton ("Save", 1);
    alert.addButton ("Cancel", 0);
    // Finds a button by name among the alert's children. The return type is spelled out because
    // the two returns, a pointer and nullptr, would otherwise deduce different types.
    const auto button = [&] (const char* name) -> juce::Component*
    {
        for (auto* child : alert.getChildren())
            if (dynamic_cast<juce::TextButton*> (child) != nullptr && child->getName() == name)
                return child;
        return nullptr;
    };
    auto* save = button ("Save");
    auto* cancel = button ("Cancel");
    ASSERT_NE (save, nullptr);

    // The null case has to run first, since colours set by the later call stay on the button and
    // would hide a failure here.
    ApplyAlertLook (nullptr, colours, alert, "Save");
    EXPECT_FALSE (save->isColourSpecified (juce::TextButton::buttonColourId)) << "no look-and-feel: nothing";

    ApplyAlertLook (look.get(), colours, alert, "Save");
    EXPECT_EQ (&alert.getLookAndFeel(), look.get());
    EXPECT_EQ (Argb (save->findColour (juce::TextButton::buttonColourId)), 0xFF112233u);
    EXPECT_EQ (Argb (save->findColour (juce::TextButton::textColourOffId)), 0xFF445566u);
    EXPECT_EQ (Argb (save->findColour (juce::TextButton::textColourOnId)), 0xFF445566u);
    // isColourSpecified looks at the component's own colours, not those inherited from the
    // look-and-feel, so this proves that Cancel was left alone.
    EXPECT_FALSE (cancel->isColourSpecified (juce::TextButton::buttonColourId));
    alert.setLookAndFeel (nullptr);
}

TEST (ManagePopupLookAndFeel, ShippedSkinGivesTheManagerItsColours)
{
    tk7test::EditorSkin editor;
    ASSERT_TRUE (editor.loadError.isEmpty()) << editor.loadError;
    MANAGE_POPUP_COLOURS colours;
    // A real skin is passed here, whereas the tests above pass null and still resolve hex values
    // and ornAqua.
    const auto look = ManagePopupLookAndFeel::Create (&editor.skin, editor.skin.FindSection ("Kor-Manage-Dialog", false),
                                                      colours);
    ASSERT_NE (look, nullptr);
    EXPECT_TRUE (colours.read);
    // Readable: menu text stands out from the menu, the primary button's text from its fill.
    const auto contrast = [] (juce::Colour a, juce::Colour b)
    { return std::abs (a.getPerceivedBrightness() - b.getPerceivedBrightness()); };
    // Perceived brightness runs from 0 to 1, so the limits are fractions of that range. The
    // built-in primary button pair, F0F0F0 on 593B3D, would differ by about 0.68.
    EXPECT_GT (contrast (look->findColour (juce::PopupMenu::textColourId),
                         look->findColour (juce::PopupMenu::backgroundColourId)),
               0.4f);
    EXPECT_GT (contrast (colours.primaryButtonText, colours.primaryButtonFill), 0.3f);
    EXPECT_GT (contrast (colours.editText, colours.editBackground), 0.4f);
}
