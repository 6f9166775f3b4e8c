/*
 * Checks how skin sections turn into the colours, fonts, sizes and pictures of the look and feel,
 * and what it draws with them. Tests that need a skin build a LookSkin from a piece of XML and
 * hand its manager to OrnLookAndFeel, either in the constructor or through
 * InitializeSkinComponents. Drawing is checked by painting into a cleared image and reading single
 * pixels, so colours and coordinates are picked to tell one drawn part from another. The remaining
 * tests compare geometry, cursors and shortcut texts directly.
 */
#include "skin/OrnLookAndFeel.h"

#include "skin/SkinFixtures.h"
#include "skin/DialogService.h"
#include "skin/SkinManager.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace
{
/** A skin manager with one typeface and a few pictures; the sections come from the test. */
struct LookSkin
{
    // Loads the section XML first and the archive with its files second. Both calls return their
    // error as text; EXPECT is used because a constructor cannot contain gtest's fatal assertions,
    // so a failed load is recorded and the test goes on.
    explicit LookSkin (const juce::String& sections)
    {
        // The two "missing" entries are what the manager hands out for a name the archive lacks.
        // The picture sizes matter: the 40 by 30 logo and the 90 by 28 button come back as areas
        // in the dialog checks.
        archive.add ("lf/face.stf", skintest::stfFrom ("DejaVuSans-Bold.ttf"))
            .add (SkinManager::missingFontName, skintest::stfFrom ("DejaVuSans.ttf"))
            .add (SkinManager::missingImageName, skintest::pngOf (juce::Colours::magenta, 5, 5))
            .add ("lf/logo.png", skintest::pngOf (juce::Colours::teal, 40, 30))
            .add ("lf/b19.png", skintest::pngOf (juce::Colours::red, 19, 19))
            .add ("lf/b19on.png", skintest::pngOf (juce::Colours::blue, 19, 19))
            .add ("lf/ok.png", skintest::pngOf (juce::Colours::grey, 90, 28));
        EXPECT_EQ (skin.LoadFromXmlText (skintest::validSkinXml (sections)), "");
        EXPECT_EQ (skin.LoadArchive (archive.zip()), "");
    }

    skintest::Archive archive;
    SkinManager skin;
};

// A font may have no typeface, in which case the name is an empty string and not a null
// dereference.
juce::String NameOf (const juce::Font& f)
{
    return f.getTypefacePtr() != nullptr ? f.getTypefacePtr()->getName() : juce::String();
}

TEST (OrnLookAndFeel, ShortcutTextIsTheKeyInsideTheMarker)
{
    // The key is what stands between the quote that opens after "shortcut: " and the closing one,
    // wherever the marker begins: "Quit shortcut: 'F5'" gives F5. Text without the marker is shown
    // whole, and a marker with nothing behind it gives nothing.
    const std::pair<const char*, const char*> cases[] = {
        { "Ctrl+Q", "Ctrl+Q" },
        { "shortcut: 'Q'", "Q" },
        { "Quit shortcut: 'F5'", "F5" },
        { "shortcut: '", "" },
        { "", "" },
    };
    for (auto& [text, shown] : cases)
        EXPECT_EQ (OrnLookAndFeel::ShortcutDisplayText (text), shown) << text;
}

// Sets the tooltip padding and offset directly from a derived class, so the box can be tested
// without a skin.
struct PaddedLookAndFeel : OrnLookAndFeel
{
    PaddedLookAndFeel (int px, int py, int offset)
    {
        m_tooltipPaddingX = px;
        m_tooltipPaddingY = py;
        m_tooltipOffsetY = offset;
    }
};

TEST (OrnLookAndFeel, TooltipBoxGrowsByItsPaddingAndStaysInsideTheArea)
{
    const juce::Rectangle<int> area (0, 0, 800, 600);
    // The framework's own look and feel supplies the expected box, so no text width has to be
    // written down here. Without padding or offset OrnLookAndFeel must return exactly the same
    // box.
    juce::LookAndFeel_V2 v2;

    struct Case
    {
        juce::Point<int> pointer;
        juce::Rectangle<int> parent;
    };
    // The pointer lies in the upper left part of the area, then in the lower right, where the box
    // goes to the other side of it, and last in a parent of only 60 by 30 that leaves hardly any
    // room.
    const Case cases[] = { { { 100, 100 }, area }, { { 700, 500 }, area }, { { 5, 5 }, { 0, 0, 60, 30 } } };

    for (const auto& c : cases)
    {
        const auto framework = v2.getTooltipBounds ("A tip text", c.pointer, c.parent);
        EXPECT_EQ (OrnLookAndFeel().getTooltipBounds ("A tip text", c.pointer, c.parent), framework);

        const auto padded = PaddedLookAndFeel (2, 3, 4).getTooltipBounds ("A tip text", c.pointer, c.parent);
        EXPECT_TRUE (c.parent.contains (padded)) << padded.toString();
    }

    // Below the pointer: 4 wider, 6 higher, 2 to the left and 4 down.
    const auto framework = v2.getTooltipBounds ("A tip text", { 100, 100 }, area);
    // The vertical padding of 3 does not lift the top edge. The box moves down by the offset of 4
    // alone and takes its 6 extra pixels at the bottom.
    EXPECT_EQ (PaddedLookAndFeel (2, 3, 4).getTooltipBounds ("A tip text", { 100, 100 }, area),
               juce::Rectangle<int> (framework.getX() - 2, framework.getY() + 4, framework.getWidth() + 4,
                                     framework.getHeight() + 6));
    // Above the pointer: moved up by twice the padding and the offset.
    const auto above = v2.getTooltipBounds ("A tip text", { 400, 500 }, area);
    // The box is 6 taller and starts 10 higher, so its bottom edge ends 4 above the framework's.
    // Without the 6 the padding would grow down towards the pointer.
    EXPECT_EQ (PaddedLookAndFeel (2, 3, 4).getTooltipBounds ("A tip text", { 400, 500 }, area).getY(),
               above.getY() - 6 - 4);
}

TEST (OrnLookAndFeel, CornerResizerDrawsItsGripAtTheOriginWhateverTheSize)
{
    OrnLookAndFeel lnf;
    for (const auto size : { 13, 40 })
    {
        // The image starts fully transparent, so any alpha found later was drawn by the resizer.
        juce::Image image (juce::Image::ARGB, size, size, true);
        {
            // The inner scope ends the Graphics, and with it the drawing, before the pixels are
            // read.
            juce::Graphics g (image);
            lnf.drawCornerResizer (g, size, size, false, false);
        }
        // On the dark line from (0.9, 13) to (13, 0.9), nothing beyond the 13-pixel grip.
        EXPECT_GT (image.getPixelAt (7, 7).getAlpha(), 0);
        EXPECT_LT (image.getPixelAt (7, 7).getBrightness(), 0.4f);
        // The corner at the origin lies on the empty side of the diagonal, so it stays clear.
        EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
        // The 13-pixel image has no pixel at (20, 20), so only the larger one can show that the
        // grip did not grow with the size.
        if (size > 14)
        {
            EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
        }
    }
}

TEST (OrnLookAndFeel, WaitCursorWhileBusyThenTheComponentsOwn)
{
    OrnLookAndFeel lnf;
    juce::Component c;
    c.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // The wait cursor is switched on through the OperationHost interface and off again through
    // SetBusy. Both must act on one state, or the component's crosshair would not return.
    OperationHost& host = lnf;

    EXPECT_TRUE (lnf.getMouseCursorFor (c) == juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    host.SetWaitCursor (true);
    EXPECT_TRUE (lnf.IsBusy());
    EXPECT_TRUE (lnf.getMouseCursorFor (c) == juce::MouseCursor (juce::MouseCursor::WaitCursor));
    lnf.SetBusy (false);
    EXPECT_TRUE (lnf.getMouseCursorFor (c) == juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
}

TEST (OrnLookAndFeel, FocusOutlineIsOnePixelAroundAndNeverNegative)
{
    WindowProperties p;
    juce::Component c;
    c.setBounds (10, 20, 30, 40);
    // One pixel is added on each side: x goes from 10 to 9 and the width from 30 to 32. The result
    // keeps the component's position in its parent and does not start at the component's own
    // origin.
    EXPECT_EQ (p.getOutlineBounds (c), juce::Rectangle<int> (9, 19, 32, 42));
    c.setBounds (0, 0, 0, 0);
    // An empty component still gets an outline of 2 by 2, since the pixel on each side is added to
    // a size of zero.
    EXPECT_EQ (p.getOutlineBounds (c), juce::Rectangle<int> (-1, -1, 2, 2));
}

TEST (OrnLookAndFeel, SectionsLeaveDefaultsWhenMissingAndOverrideWhenPresent)
{
    {
        LookSkin s ("<popupmenuskin menuBorderColor=\"ff112233\"/>"); // the look-and-feel wants the exact tag
        OrnLookAndFeel lnf;
        lnf.InitializeSkinComponents (&s.skin);
        EXPECT_EQ (lnf.GetMenuBorderColour().getARGB(), 0u);
        // The two menu bar styles start from different text colours, so a section that is missing
        // must leave each with its own default.
        EXPECT_EQ (lnf.GetMenuBarSkin (false).textColour.getARGB(), 0xFF909090u);
        EXPECT_EQ (lnf.GetMenuBarSkin (true).textColour.getARGB(), 0xFF000000u);
        EXPECT_EQ (lnf.GetMenuBarSkin (true).selectedTextColour.getARGB(), 0xFFFFCC00u);
        EXPECT_EQ (lnf.GetMenuBarSkin (true).fontSize, 0.0f);
        EXPECT_EQ (lnf.GetTitlebarHeight(), 26);
        EXPECT_FALSE (lnf.GetGenericDialogSkin().valid);
        EXPECT_EQ (lnf.GetSettingsButton(), nullptr);
    }

    // Several attributes are left out, and "lf/nothing.stf" and "lf/none.png" name files that are
    // not in the archive. That separates three outcomes checked below: a value that was given, one
    // that is absent from a present section, and a name that leads nowhere.
    LookSkin s ("<PopupMenuSkin fontHeaderColor=\"ffaabbcc\" fontColor=\"0xFFBABDBD\" font=\"lf/face.stf\"/>"
                "<MenuBarSkin topLevelTextColor=\"ff010203\" fontSize=\"15\" font=\"lf/nothing.stf\" width=\"640\"/>"
                "<TooltipSkin font=\"lf/face.stf\" textColor=\"white\"/>"
                "<AlertWindowSkin fontSize=\"17\" font=\"lf/face.stf\"/>"
                "<TitlebarSkin gradientTop=\"ff000000\"/>"
                "<GenericDialog imageLogo=\"lf/logo.png\" iconStop=\"lf/none.png\">"
                "  <Widget name=\"okButton\" imageUp=\"lf/ok.png\" labelTextJustify=\"36\"/>"
                "  <Widget name=\"other\" labelTextJustify=\"12\"/>"
                "</GenericDialog>");
    OrnLookAndFeel lnf;
    lnf.InitializeSkinComponents (&s.skin);

    // "headerTextColour" absent: the header text is transparent whatever "fontHeaderColor" said.
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::headerTextColourId).getARGB(), 0u);
    // A colour may carry the 0x prefix, as here, or be bare hexadecimal digits as in the other
    // sections.
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::textColourId).getARGB(), 0xFFBABDBDu);
    // The absent size counts as 0, which juce::Font raises to its smallest height of 0.1.
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 0.1f); // no "fontSize"
    EXPECT_EQ (NameOf (lnf.getPopupMenuFont()), "DejaVu Sans");

    const auto& bar = lnf.GetMenuBarSkin (false);
    EXPECT_EQ (bar.textColour.getARGB(), 0xFF010203u);
    EXPECT_EQ (bar.selectedTextColour.getARGB(), 0u); // a present section applies its absent colours as 0
    EXPECT_EQ (bar.width, 640);
    EXPECT_FLOAT_EQ (bar.font.getHeight(), 15.0f);
    // The named font is not in the archive, so the bar must get the same typeface the manager
    // returns for a missing font.
    EXPECT_EQ (NameOf (bar.font), NameOf (juce::Font (s.skin.GetFont (SkinManager::missingFontName))));

    // The tooltip section has no "fontSize" either, but here the height is 14 and not the 0.1 of
    // the popup menu.
    EXPECT_FLOAT_EQ (lnf.GetTooltipFont().getHeight(), 14.0f);
    EXPECT_EQ (lnf.findColour (juce::TooltipWindow::textColourId).getARGB(), 0xEu); // hexadecimal only: "white" is its one digit
    EXPECT_FLOAT_EQ (lnf.getAlertWindowFont().getHeight(), 17.0f);
    EXPECT_EQ (lnf.GetTitlebarHeight(), 0); // a present section without "height"

    const auto& d = lnf.GetGenericDialogSkin();
    EXPECT_TRUE (d.valid);
    // No position or size is given for the logo, so its area is the picture's own 40 by 30 at the
    // origin.
    EXPECT_EQ (d.logoArea, juce::Rectangle<int> (0, 0, 40, 30));
    EXPECT_TRUE (d.stopIcon == s.skin.GetImage (SkinManager::missingImageName));
    EXPECT_EQ (d.okButtonArea, juce::Rectangle<int> (0, 0, 90, 28));
    // The number comes from the okButton widget; the 12 on the other widget must not overwrite it.
    EXPECT_EQ (d.labelJustification, 36);
    EXPECT_FALSE (d.questionIcon.isValid());
}

TEST (OrnLookAndFeel, DisabledMenuBarDrawsHalfAlphaTextAndNeverHighlights)
{
    // Normal text is green, selected text red and the highlight blue, so the channel of a pixel
    // tells which of the three was painted.
    LookSkin s ("<MenuBarSkin topLevelTextColor=\"ff00ff00\" topLevelTextColorSelected=\"ffff0000\" "
                "itemHighlightedColor=\"ff0000ff\" fontSize=\"20\" font=\"lf/face.stf\"/>");
    OrnLookAndFeel lnf;
    lnf.InitializeSkinComponents (&s.skin);
    juce::MenuBarComponent bar;

    // The flag is passed both for the mouse over the item and over the bar, while the menu itself
    // counts as closed.
    const auto draw = [&] (bool over) {
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        lnf.drawMenuBarItem (g, 60, 24, 0, "WWWW", over, false, over, bar);
        return image;
    };
    // Looks through the whole image for the strongest value, so the check does not depend on where
    // the letters land.
    const auto maxChannel = [] (const juce::Image& image, auto channel) {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = juce::jmax (best, (int) channel (image.getPixelAt (x, y)));
        return best;
    };

    const auto lit = draw (true);
    EXPECT_EQ (lit.getPixelAt (1, 1).getARGB(), 0xFF0000FFu); // highlighted background
    // Only the enabled state of the bar changes between the two pictures; the item is still drawn
    // as hovered.
    bar.setEnabled (false);
    const auto dim = draw (true);
    EXPECT_EQ (dim.getPixelAt (1, 1).getAlpha(), 0);
    // No red anywhere means that the selected text colour was not used either, although the mouse
    // is over the item.
    EXPECT_EQ (maxChannel (dim, [] (juce::Colour c) { return c.getRed(); }), 0);
    const int alpha = maxChannel (dim, [] (juce::Colour c) { return c.getAlpha(); });
    // Half of 255 is about 127. The range leaves room for rounding and for strokes that do not
    // fill a pixel completely.
    EXPECT_GE (alpha, 120);
    EXPECT_LE (alpha, 129);
}

TEST (OrnLookAndFeel, TableHeaderColumnKeepsItsDividerWhenTooNarrowForText)
{
    LookSkin s ("<TableHeaderSkin columnDividerColor=\"ffff0000\" columnDividerWidth=\"2\" fontColor=\"ffffffff\" "
                "fontSize=\"12\" font=\"lf/face.stf\"/>");
    OrnLookAndFeel lnf;
    lnf.InitializeSkinComponents (&s.skin);
    juce::TableHeaderComponent header;

    // At 8 pixels nothing is left for text once the divider and margins are taken off; 60 pixels
    // hold both the text and the sort arrow.
    for (const int width : { 8, 60 })
    {
        juce::Image image (juce::Image::ARGB, width, 20, true);
        {
            juce::Graphics g (image);
            lnf.drawTableHeaderColumn (g, header, "Name", 1, width, 20, false, false,
                                       juce::TableHeaderComponent::sortedForwards);
        }
        // The divider is 2 wide and ends at the right edge: columns 6 and 7 for the narrow header,
        // 58 and 59 for the wide one.
        EXPECT_EQ (image.getPixelAt (width - 1, 10).getARGB(), 0xFFFF0000u) << width;
        EXPECT_EQ (image.getPixelAt (width - 2, 10).getARGB(), 0xFFFF0000u) << width;
        if (width > 8)
        {
            EXPECT_GT (image.getPixelAt (51, 11).getAlpha(), 0); // the sort arrow at the text area's right
        }
        else
            EXPECT_EQ (image.getPixelAt (3, 10).getAlpha(), 0);  // no text area at all
    }
}

TEST (OrnLookAndFeel, MenuBarsOfTheManagersModelTakeTheirOwnStyle)
{
    struct Plain : juce::MenuBarModel
    {
        juce::StringArray getMenuBarNames() override { return { "File" }; }
        juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
        void menuItemSelected (int, int) override {}
    };
    // Differs from Plain in its base class and menu name. The type of the bar's model selects the
    // style, so a model derived from LRMenuBarModel takes the LR-MenuBarSkin size of 17.
    struct Manager : LRMenuBarModel
    {
        juce::StringArray getMenuBarNames() override { return { "Presets" }; }
        juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
        void menuItemSelected (int, int) override {}
    };

    LookSkin s ("<MenuBarSkin fontSize=\"13\" font=\"lf/face.stf\"/><LR-MenuBarSkin fontSize=\"17\" font=\"lf/face.stf\"/>");
    // The constructor that takes a skin applies its sections at once, with no separate
    // InitializeSkinComponents call.
    OrnLookAndFeel lnf (s.skin);
    Plain plain;
    Manager manager;
    juce::MenuBarComponent plainBar (&plain), managerBar (&manager), noModel;
    EXPECT_FLOAT_EQ (lnf.getMenuBarFont (plainBar, 0, "File").getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (lnf.getMenuBarFont (managerBar, 0, "Presets").getHeight(), 17.0f);
    // A bar without a model must be handled too, and falls back to the ordinary style.
    EXPECT_FLOAT_EQ (lnf.getMenuBarFont (noModel, 0, "").getHeight(), 13.0f);
    // The bars let go of their models while both still exist.
    plainBar.setModel (nullptr);
    managerBar.setModel (nullptr);
}
} // namespace

TEST (OrnLookAndFeel, QuestionBoxesDrawTheirIconInsideTheBox)
{
    OrnLookAndFeel look;
    const auto ground = juce::Colour (0xFF202428);
    // Background and outline share one colour, so the frame of the box cannot be mistaken for part
    // of an icon at the edges.
    look.setColour (juce::AlertWindow::backgroundColourId, ground);
    look.setColour (juce::AlertWindow::outlineColourId, ground);
    // A question with a toggle under it (as the manager asks before saving)
    // and a plain OK/Cancel question, with each of the icons.
    const juce::String question = "Are you sure you want to undo all unsaved changes?";
    for (const auto icon : { juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::QuestionIcon,
                             juce::MessageBoxIconType::InfoIcon })
    {
        ToggleQuestionBox toggled (icon, "Manage Presets", question, "Don't show this message again", false);
        juce::AlertWindow plain ("Manage Presets", question, icon);
        plain.addButton ("OK", 1);
        plain.addButton ("Cancel", 0);
        // The cast brings both boxes to one pointer type, which the braced list needs to be
        // iterated.
        for (auto* box : { static_cast<juce::AlertWindow*> (&toggled), &plain })
        {
            box->setLookAndFeel (&look);
            const auto image = tk7test::Photograph (*box);
            const int w = image.getWidth(), h = image.getHeight();
            // The icon column checked below reaches to pixel 80 in both directions, so a smaller
            // picture would make the area checks meaningless and ends the test here.
            ASSERT_GT (w, 100);
            ASSERT_GT (h, 100);
            // Nothing but the ground along the top and left edges...
            EXPECT_FLOAT_EQ (tk7test::ShareNear (image, { 0, 0, w, 8 }, ground, 4), 1.0f) << (int) icon;
            EXPECT_FLOAT_EQ (tk7test::ShareNear (image, { 0, 0, 8, h }, ground, 4), 1.0f) << (int) icon;
            // ...and the icon whole in the column left of the text.
            EXPECT_TRUE (tk7test::HasInk (image, { 10, 10, 70, 70 }, 16, 200)) << (int) icon;
            // A look and feel must not be destroyed while a component still uses it, so each box
            // gives it up after its picture is taken.
            box->setLookAndFeel (nullptr);
        }
    }
}
