// The tool's look-and-feel and its skinned buttons: fonts, ticks, toggles,
// menus, tooltips, drop-downs, fields, the skin's colours, the layered button
// geometry and state colours, links and the title-bar button; and a gallery
// of the controls in the tool's look.
#include "ToolTestSupport.h"
#include "support/Screenshot.h"
#include "tool/panels/twSkinnedButtons.h"

using namespace tooltest;

namespace
{
// The returned image is opaque as long as the ground colour is, so a half-transparent drawing is
// already blended when a test reads its pixels. On a black ground, the brightness of white ink
// therefore equals its opacity.
juce::Image Canvas (int w, int h, juce::Colour ground = juce::Colour (kWindowGround))
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    // The temporary Graphics ends with this statement, so no drawing context is still open on the
    // image when the caller creates its own.
    juce::Graphics (image).fillAll (ground);
    return image;
}

// The attributes are pasted into the tag as they are, so they need their own quotes and XML
// escaping; parseXML returns null for text that does not parse. Where a test writes Widget
// (...).get() inside a call, the element lives only until the end of that full statement.
std::unique_ptr<juce::XmlElement> Widget (const juce::String& attributes)
{
    return juce::parseXML ("<Widget " + attributes + "/>");
}

// Passes the over and down flags straight to paintButton, so the button's own mouse state plays no
// part. The canvas takes the button's size, so the button needs its bounds first.
juce::Image PaintLook (RectTextButton& button, bool over, bool down)
{
    auto image = Canvas (button.getWidth(), button.getHeight(), juce::Colours::black);
    juce::Graphics g (image);
    button.paintButton (g, over, down);
    return image;
}
} // namespace

TEST_F (Fixture, MakeFontTurnsDesignSizesIntoHeights)
{
    // The heights fit a factor of about 1.172, rounded to one decimal: 12 × 1.172 = 14.06 gives
    // 14.1, while a plain 1.17 would give 14.04 and so 14.0. Other tests here lean on the same
    // table, for example 15.2 for size 13 and 17.6 for size 15.
    const struct
    {
        float size, height;
    } cases[] = { { 10, 11.7f }, { 12, 14.1f }, { 13, 15.2f }, { 14, 16.4f }, { 15, 17.6f }, { 18, 21.1f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (look->MakeFont (0, c.size).getHeight(), c.height) << c.size;
    // The first argument of MakeFont picks the typeface: 1 is the medium one, 0 the regular one.
    // The null check below makes sure that the medium face was really loaded.
    EXPECT_EQ (look->MakeFont (1, 13).getTypefacePtr(), look->m_medium);
    EXPECT_EQ (look->MakeFont (0, 13).getTypefacePtr(), look->m_regular);
    EXPECT_NE (look->m_medium, nullptr);
}

TEST_F (Fixture, LoadSkinTakesTheToolSkinsColoursFontsAndTitleBar)
{
    // The alpha is fe, not ff, so JUCE's Colour::isOpaque is false for the menu background.
    // Rounding it up to a solid colour would change that answer.
    EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xfe0c0c0cu);
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff444444u);
    EXPECT_EQ (look->findColour (juce::PopupMenu::headerTextColourId).getARGB(), 0xff8c8c8cu);
    EXPECT_EQ (look->m_menuBorderColour.getARGB(), 0xff444444u);
    EXPECT_FLOAT_EQ (look->getPopupMenuFont().getHeight(), 15.2f);
    EXPECT_EQ (look->m_titleBarColour.getARGB(), 0xff161616u);
    EXPECT_EQ (look->m_titleTextColour.getARGB(), 0xff8a8a8au);
    EXPECT_EQ (look->m_closeRecord.text, "Close");
    // A negative position counts back from the right edge of the title bar; the placement check
    // below turns it into a window coordinate.
    EXPECT_EQ (look->m_closeRecord.positionX, -26);
    EXPECT_NE (look->m_chevron, nullptr);
    EXPECT_NE (look->m_closeDrawable, nullptr);
    // The skin has no menu-bar or alert sections: their values stay.
    EXPECT_EQ (look->m_menuBarTextColour.getARGB(), 0xff909090u);

    // JUCE hands over ownership of the new button here, so the unique_ptr has to take it. The type
    // check is an ASSERT because the static_cast further down relies on it.
    std::unique_ptr<juce::Button> close (look->createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (dynamic_cast<twTitleBarButton*> (close.get()), nullptr);
    juce::DocumentWindow toolWindow ("Tidewell", juce::Colours::black, 0);
    // The minimise and maximise buttons are null and only the close button is placed. In a title
    // bar 850 wide, -26 from the right edge gives x = 850 - 26 = 824.
    look->positionDocumentWindowButtons (toolWindow, 0, 0, 850, 26, nullptr, nullptr, close.get(), false);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (824, 2, 20, 20));

    // The close button's three opacities.
    auto* titleButton = static_cast<twTitleBarButton*> (close.get());
    // The glyph is white at its centre and the ground is black, so the red value at (10, 10) reads
    // directly as the opacity: 0.4 comes out near 102 of 255. The tolerance of 0.03 is far smaller
    // than the gap between two states.
    const struct
    {
        bool over, down;
        float opacity;
    } states[] = { { false, false, 0.4f }, { true, false, 0.6f }, { true, true, 1.0f } };
    for (const auto& s : states)
    {
        auto image = Canvas (20, 20, juce::Colours::black);
        juce::Graphics g (image);
        titleButton->paintButton (g, s.over, s.down);
        EXPECT_NEAR (image.getPixelAt (10, 10).getFloatRed(), s.opacity, 0.03f) << s.over << s.down;
    }

    // Without a skin everything keeps its initial value.
    TidewellLookAndFeel bare (nullptr);
    // With a null skin LoadSkin has to return without touching the members, and the window button
    // then falls back to a type other than twTitleBarButton.
    bare.LoadSkin();
    EXPECT_EQ (bare.m_chevron, nullptr);
    std::unique_ptr<juce::Button> standard (bare.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    EXPECT_EQ (dynamic_cast<twTitleBarButton*> (standard.get()), nullptr);
}

TEST_F (Fixture, TogglesTicksMenusTooltipsAndFields)
{
    // A toggle's bracketed tail is grey; a text that goes on after the bracket is one colour.
    const auto brightestAfter = [this] (const juce::String& text, int from) {
        juce::ToggleButton toggle (text);
        toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        toggle.setSize (300, 22);
        auto image = Canvas (300, 22);
        juce::Graphics g (image);
        look->drawToggleButton (g, toggle, false, false);
        float brightest = 0;
        for (int x = from; x < 300; ++x)
            for (int y = 0; y < 22; ++y)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    };
    // The text starts 22 px in, after the box. Adding the width of the part before the bracket,
    // and 2 px more to clear its last antialiased edge, leaves only the bracketed tail in the
    // scan.
    const int tail = 22 + juce::roundToInt (look->MakeFont (0, 14).getStringWidthFloat ("Preset bank ")) + 2;
    // The grey 8c is 140 / 255 = 0.55, well apart from the 0.9 asked of white text. The third
    // case, a text that is nothing but a bracket, also keeps the full text colour, so the tail
    // needs some text in front of it.
    EXPECT_NEAR (brightestAfter ("Preset bank (128 presets)", tail), 0x8c / 255.0f, 0.05f);
    EXPECT_GT (brightestAfter ("Preset bank (128 presets) now", tail), 0.9f);
    EXPECT_GT (brightestAfter ("(128 presets)", 22), 0.9f);

    // Round boxes with a dot in a radio group, square ones with a tick outside.
    const auto tickBox = [this] (int group, bool enabled) {
        juce::ToggleButton toggle ("x");
        toggle.setRadioGroupId (group);
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.setEnabled (enabled);
        toggle.setSize (100, 22);
        auto image = Canvas (100, 22);
        juce::Graphics g (image);
        look->drawToggleButton (g, toggle, false, false);
        return image;
    };
    // The pixel (7, 11) is the middle of the box and (1, 5) lies in its corner, which a square
    // fills and a circle misses. For the disabled box, 35 % of 0.27 over a ground darker than 0.15
    // gives at most about 0.19, below the enabled value.
    auto radio = tickBox (1, true), square = tickBox (0, true), disabled = tickBox (0, false);
    EXPECT_EQ (radio.getPixelAt (7, 11).getARGB(), 0xffe6e6e6u);        // the dot
    EXPECT_LT (radio.getPixelAt (1, 5).getBrightness(), 0.15f);          // the corner is outside the circle
    EXPECT_NEAR (square.getPixelAt (1, 5).getBrightness(), 0x44 / 255.0f, 0.04f); // the square reaches it
    EXPECT_LT (disabled.getPixelAt (1, 5).getBrightness(), square.getPixelAt (1, 5).getBrightness()); // 35 %

    // Menu items: a disabled one at 35 % of its colour, a tick 18 px in.
    {
        auto image = Canvas (200, 22, juce::Colours::black);
        juce::Graphics g (image);
        const juce::Colour white (0xffffffff);
        // The explicit white text colour on black makes the brightest pixel equal to the item's
        // opacity. The item is ticked as well as disabled, and the scan starts at x = 28 so that
        // the tick does not count as text.
        look->drawPopupMenuItem (g, { 0, 0, 200, 22 }, false, false, false, true, false, "Disabled", {}, nullptr, &white);
        float brightest = 0;
        for (int x = 28; x < 150; ++x)
            for (int y = 0; y < 22; ++y)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
        EXPECT_NEAR (brightest, 0.35f, 0.05f);
        // A tick centred 18 px in fills the columns from 12 to 23, and the columns before 11 have
        // to stay empty.
        EXPECT_TRUE (tk7test::HasInk (image, { 12, 4, 12, 14 }, 20, 4));
        EXPECT_FALSE (tk7test::HasInk (image, { 0, 0, 11, 22 }, 20, 1));
    }
    int w = 0, h = 0;
    // The separator is 9 high and an item 22. The menu picture in the gallery test repeats these
    // two heights for its rows, so a change here has to be made there too.
    look->getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (std::make_pair (w, h), std::make_pair (50, 9));
    look->getIdealPopupMenuItemSize ("Item", false, 0, w, h);
    EXPECT_EQ (h, 22);

    // A tooltip near the corner stays inside, 22 high.
    const juce::Rectangle<int> area (0, 0, 800, 600);
    // At (790, 590) only 10 px are left to the right and below, so the tip has to be moved back to
    // fit the area. Its width is the text at size 12, rounded up, plus 16 px of padding.
    const auto tip = look->getTooltipBounds ("Cancel the current transmission.", { 790, 590 }, area);
    EXPECT_TRUE (area.contains (tip));
    EXPECT_EQ (tip.getHeight(), 22);
    EXPECT_EQ (tip.getWidth(), (int) std::ceil (look->MakeFont (0, 12).getStringWidthFloat ("Cancel the current transmission.")) + 16);

    // A field with the radius property has rounded corners.
    juce::TextEditor field;
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    // Reads only the outermost pixel. Without the property the background fills it with white;
    // with a radius of 4 the curve leaves it mostly black. The lambda captures the field by
    // reference, so the second call sees the property set in between.
    const auto corner = [&] {
        auto image = Canvas (40, 20, juce::Colours::black);
        juce::Graphics g (image);
        look->fillTextEditorBackground (g, 40, 20, field);
        return image.getPixelAt (0, 0).getBrightness();
    };
    EXPECT_GT (corner(), 0.9f);
    field.getProperties().set ("twFieldRadius", 4);
    EXPECT_LT (corner(), 0.5f);

    // A scroll bar without a thumb draws nothing.
    juce::ScrollBar bar (true);
    auto image = Canvas (10, 100);
    juce::Graphics g (image);
    look->drawScrollbar (g, bar, 0, 0, 10, 100, true, 0, 0, false, false);
    EXPECT_FALSE (tk7test::HasInk (image, { 0, 0, 10, 100 }, 4, 1));
}

TEST_F (Fixture, ComboBoxGreysOutWhenDisabled)
{
    juce::ComboBox box;
    box.setLookAndFeel (look.get());
    box.addItem ("Input 1", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    box.setSize (200, 26);
    auto image = Canvas (200, 26);
    {
        juce::Graphics g (image);
        box.setEnabled (false);
        // The look's drawing call sets the alpha of the box and the colour of its label as well as
        // painting, so the checks have to come after it. The enabled pass further down shows that
        // both are set back again.
        look->drawComboBox (g, 200, 26, false, 0, 0, 0, 0, box);
    }
    EXPECT_NEAR (box.getAlpha(), 0.35f, 0.01f);
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), 0xff8c8c8cu);
    // The label ends at 11 + 165 = 176, which keeps the text clear of the chevron that starts at
    // 200 - 20 = 180.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (11, 0, 165, 26));
    {
        juce::Graphics g (image);
        box.setEnabled (true);
        look->drawComboBox (g, 200, 26, false, 0, 0, 0, 0, box);
    }
    EXPECT_FLOAT_EQ (box.getAlpha(), 1.0f);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
    // The chevron 20 px from the right edge.
    EXPECT_TRUE (tk7test::HasInk (image, { 180, 10, 11, 6 }, 30, 3));
    // The look must have no users left when it is destroyed, as JUCE asserts on that; the gallery
    // test ends the same way.
    box.setLookAndFeel (nullptr);
}

TEST_F (Fixture, SkinnedButtonGeometryAndStateColours)
{
    auto element = Widget ("bounds=\"291,74,118,26\" clrBtnFace=\"ff333333\" clrBtnFaceDown=\"ff101010\" text=\"Go\"");
    auto button = twCreateSkinnedButton (&ToolSkin(), element.get());
    // The component is 3 px larger than the skin's bounds on each side: 291 - 3 = 288, 74 - 3 =
    // 71, 118 + 6 = 124 and 26 + 6 = 32. Pixel positions inside the button therefore include this
    // margin.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (288, 71, 124, 32));
    // The count is an ASSERT because the next lines index into the shapes. The edge heights are
    // whole pixels: 0.11 × 26 = 2.86 becomes 3.
    ASSERT_EQ (button->m_normal.shapes.size(), 5);
    EXPECT_FLOAT_EQ (button->m_normal.shapes[2].bounds.getHeight(), 3.0f); // 0.11 × 26
    EXPECT_FLOAT_EQ (button->m_normal.shapes[3].bounds.getHeight(), 3.0f);
    // The element names no font, so this is the default label: size 15, which MakeFont turns into
    // 17.6.
    EXPECT_FLOAT_EQ (button->m_normal.label.font.getHeight(), 17.6f);
    EXPECT_EQ (button->m_over.label.colour, juce::Colours::white);
    EXPECT_EQ (button->m_down.shapes.size(), 3); // a plain button's down look
    EXPECT_FALSE (button->m_usePressedLook);
    EXPECT_FLOAT_EQ (button->m_alphaDisabled, 0.35f);
    EXPECT_FALSE (button->m_dimLabelWhenDisabled);

    auto normal = PaintLook (*button, false, false);
    // Row 16 is the middle of the 32 px height, and column 10 is 7 px into the face, away from the
    // edge shapes and the centred label.
    EXPECT_EQ (normal.getPixelAt (10, 16).getARGB(), 0xff333333u);

    // A basic toggle: down colours when on, down-over under the mouse, pressed while held.
    auto toggle = twCreateSkinnedButton (&ToolSkin(), Widget ("bounds=\"3,3,80,26\" toggleType=\"basic\" clrBtnFace=\"ff333333\" "
                                                              "clrBtnFaceDown=\"ff202020\" clrBtnFaceDownOver=\"ff505050\" "
                                                              "clrBtnFacePressed=\"ff0a0a0a\"")
                                                          .get());
    toggle->setToggleState (true, juce::dontSendNotification);
    // Unlike PaintLook, this sets the button's own state and paints the whole component, so JUCE
    // works out the over and down flags itself. The toggle stays on throughout; only the mouse
    // state changes between the three calls.
    const auto faceAt = [&] (juce::Button::ButtonState state) {
        toggle->setState (state);
        auto image = Canvas (toggle->getWidth(), toggle->getHeight(), juce::Colours::black);
        juce::Graphics g (image);
        toggle->paintEntireComponent (g, false);
        return image.getPixelAt (10, 16).getARGB();
    };
    EXPECT_EQ (faceAt (juce::Button::buttonNormal), 0xff202020u);
    EXPECT_EQ (faceAt (juce::Button::buttonOver), 0xff505050u);
    EXPECT_EQ (faceAt (juce::Button::buttonDown), 0xff0a0a0au);

    // No skin and no element still give a button.
    auto bare = twCreateSkinnedButton (nullptr, nullptr);
    ASSERT_NE (bare, nullptr);
    // Missing bounds count as an empty rectangle at the origin, and the 3 px margin around it
    // gives (-3, -3, 6, 6).
    EXPECT_EQ (bare->getBounds(), juce::Rectangle<int> (-3, -3, 6, 6));
}

TEST_F (Fixture, LinkButtonsTitleButtonsImagesAndDropDownChevrons)
{
    auto link = twLinkButton::CreateFromSkin (&ToolSkin(), Widget ("name=\"lnk\" bounds=\"49,133,129,10\" hitMargin=\"4\" "
                                                                   "image=\"svg/green-check.svg\" color=\"ff09ad71\" "
                                                                   "colorOver=\"ffffffff\" accessibilityLabel=\"Manual\"")
                                                               .get());
    ASSERT_NE (link, nullptr);
    // The hit margin grows the link only upwards and downwards: y = 133 - 4 = 129 and height = 10
    // + 2 × 4 = 18, while x and width stay. The picture keeps its place, so rows 0 to 3 of the
    // component are empty and the ink starts at row 4.
    EXPECT_EQ (link->getBounds(), juce::Rectangle<int> (49, 129, 129, 18));
    EXPECT_EQ (link->getTitle(), "Manual");
    auto image = Canvas (129, 18, juce::Colours::black);
    {
        juce::Graphics g (image);
        link->paintButton (g, true, false);
    }
    EXPECT_FALSE (tk7test::HasInk (image, { 0, 0, 129, 4 }, 20, 1));
    EXPECT_TRUE (tk7test::HasInk (image, { 0, 4, 129, 10 }, 20, 10));
    EXPECT_GT (tk7test::ShareNear (image, { 0, 4, 129, 10 }, juce::Colours::white, 20), 0.1f); // recoloured over
    // Without a skin the link factory returns null, where twCreateSkinnedButton still returns a
    // button. Callers have to check this one.
    EXPECT_EQ (twLinkButton::CreateFromSkin (nullptr, Widget ("bounds=\"1,1,1,1\"").get()), nullptr);

    // Images: a PNG name in capitals is a bitmap; zero-height bounds use the position and the natural size.
    auto png = twDrawableImage::CreateFromSkin (&ToolSkin(), Widget ("image=\"missing.PNG\" bounds=\"5,5,10,0\" positionX=\"7\" positionY=\"9\"").get());
    ASSERT_NE (dynamic_cast<twDrawableImage*> (png.get()), nullptr);
    auto svg = twDrawableImage::CreateFromSkin (&ToolSkin(), Widget ("image=\"svg/update.svg\" positionX=\"7\" positionY=\"9\" accessibilityLabel=\"\"").get());
    ASSERT_NE (svg, nullptr);
    // The 7 and 9 from the element do not shift the drawing within its own coordinates, which
    // still start at (0, 0).
    EXPECT_EQ (svg->getDrawableBounds().getPosition().roundToInt(), juce::Point<int> (0, 0));
    EXPECT_EQ (twDrawableImage::CreateFromSkin (&ToolSkin(), Widget ("image=\"svg/none.svg\"").get()), nullptr);
    EXPECT_EQ (twDrawableImage::CreateFromSkin (nullptr, Widget ("image=\"svg/update.svg\"").get()), nullptr);

    // The drop-down: chevron from the right edge, disabled opacity, undimmed label.
    auto dropDown = twCreateSkinnedButton (&ToolSkin(), Widget ("bounds=\"0,0,243,26\"").get());
    // The look keeps ownership of both chevrons; the style only borrows the pointers. The negative
    // x counts from the right edge of the whole component, margin included: 243 + 6 = 249, so the
    // chevron lands at 229.
    twDropDownChevron style { look->m_chevron.get(), look->m_chevronOver.get(), { -20, 10, 11, 6 }, 0.35f };
    twStyleDropDown (*dropDown, style);
    ASSERT_EQ (dropDown->m_normal.images.size(), 1);
    EXPECT_EQ (dropDown->m_normal.images[0]->bounds.getX(), 249 - 20.0f);
    EXPECT_EQ (dropDown->m_over.images.size(), 1);
    // Here the alpha follows setEnabled at once, with no paint in between, unlike the combo box,
    // which takes it while being drawn.
    dropDown->setEnabled (false);
    EXPECT_NEAR (dropDown->getAlpha(), 0.35f, 0.01f);
}

TEST_F (Fixture, ControlGalleryInTheToolsLook)
{
    // Declared before the controls, so it is destroyed after them; a JUCE component leaves its
    // parent in its own destructor. The controls get the look through this parent and need no call
    // of their own.
    juce::Component gallery;
    gallery.setLookAndFeel (look.get());
    gallery.setSize (kWindowWidth, kWindowHeight);
    struct Ground : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (kWindowGround)); }
    } ground;
    ground.setBounds (gallery.getLocalBounds());
    // Added first, so it lies behind all the controls and supplies the colour that faded ones
    // blend into.
    gallery.addAndMakeVisible (ground);

    juce::ToggleButton check ("Include user cabs (64 slots)"), radioA ("All banks"), radioB ("Single preset"),
        disabledCheck ("System settings (disabled)");
    check.setToggleState (true, juce::dontSendNotification);
    radioA.setRadioGroupId (1);
    radioB.setRadioGroupId (1);
    radioA.setToggleState (true, juce::dontSendNotification);
    disabledCheck.setEnabled (false);
    juce::ComboBox combo, disabledCombo;
    combo.addItem ("TK7", 1);
    combo.setSelectedId (1, juce::dontSendNotification);
    disabledCombo.setTextWhenNothingSelected ("Select an Input Port");
    disabledCombo.setEnabled (false);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0, 100);
    slider.setValue (40);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff2d2d2d));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff28614c));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffd2d2d2));
    // ProgressBar keeps a reference to this value, so the variable has to outlive the bar.
    double progress = 0.6;
    juce::ProgressBar bar (progress);
    bar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff0c0c0c));
    bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xff2a8362));
    juce::TextEditor notes;
    notes.getProperties().set ("twFieldRadius", 3);
    notes.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0c0c0c));
    notes.setColour (juce::TextEditor::textColourId, juce::Colour (0xffd2d2d2));
    notes.setMultiLine (true);
    notes.setText ("A read-only field\nwith rounded corners.");
    auto okay = twSheet::CreateButton ("btnPrimary", "OK");
    auto cancel = twSheet::CreateButton ("btnCancel", "Cancel");
    auto toggle = twCreateSkinnedButton (&ToolSkin(), Widget ("bounds=\"0,0,110,26\" text=\"Receive\" toggleType=\"basic\" font=\"_medium.stf\" "
                                                              "clrBtnFace=\"ff333333\" fontColor=\"ffd2d2d2\"").get());
    toggle->setToggleState (true, juce::dontSendNotification);

    // An open port menu and a tooltip, as the look draws them.
    struct MenuPicture : juce::Component
    {
        explicit MenuPicture (TidewellLookAndFeel& l) : look (l) {}
        void paint (juce::Graphics& g) override
        {
            look.drawPopupMenuBackground (g, getWidth(), getHeight());
            // The running top of the next row, starting 4 px down. One header and three items of
            // 22 and a separator of 9 end at 4 + 4 × 22 + 9 = 101; with 4 px below, that is the
            // 105 px the menu gets in the table.
            int y = 4;
            const auto item = [&] (const juce::String& text, bool separator, bool active, bool highlighted, bool ticked) {
                const int h = separator ? 9 : 22;
                look.drawPopupMenuItem (g, { 4, y, getWidth() - 8, h }, separator, active, highlighted, ticked, false, text,
                                        {}, nullptr, nullptr);
                y += h;
            };
            look.drawPopupMenuSectionHeader (g, { 4, y, getWidth() - 8, 22 }, "INPUT PORTS");
            y += 22;
            item ("TK7 USB", false, true, false, true);
            item ("Serial port 1", false, true, true, false);
            item ({}, true, true, false, false);
            item ("Legacy device", false, false, false, false);
        }
        TidewellLookAndFeel& look;
    } menu (*look);
    struct TipPicture : juce::Component
    {
        explicit TipPicture (TidewellLookAndFeel& l) : look (l) {}
        void paint (juce::Graphics& g) override { look.drawTooltip (g, "Cancel the current transmission.", getWidth(), getHeight()); }
        TidewellLookAndFeel& look;
    } tip (*look);
    // Kept in a variable because the same rectangle places the tip and later locates its body in
    // the screenshot.
    const auto tipBounds = look->getTooltipBounds ("Cancel the current transmission.", { 400, 240 }, gallery.getLocalBounds());

    // One table serves both for placing the controls and for checking that each left ink in the
    // picture. It holds plain pointers, so the buttons stay owned by their unique_ptrs. The
    // skinned toggle is listed with its 3 px margins: 110 + 6 by 26 + 6.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> placed = {
        { &check, { 40, 40, 300, 22 } },        { &radioA, { 40, 72, 200, 22 } },      { &radioB, { 40, 100, 200, 22 } },
        { &disabledCheck, { 40, 128, 300, 22 } }, { &combo, { 40, 170, 243, 26 } },   { &disabledCombo, { 40, 206, 243, 26 } },
        { &slider, { 40, 250, 243, 22 } },      { &bar, { 40, 290, 243, 26 } },        { &notes, { 400, 40, 400, 120 } },
        { okay.get(), { 397, 197, 86, 32 } },   { cancel.get(), { 497, 197, 86, 32 } }, { toggle.get(), { 597, 197, 116, 32 } },
        { &menu, { 400, 300, 220, 105 } },      { &tip, tipBounds },
    };
    for (const auto& [c, b] : placed)
    {
        c->setBounds (b);
        gallery.addAndMakeVisible (c);
    }

    // The result is thrown away on purpose; the pass has to come before the screenshot, or the
    // picture could show the box unfaded.
    tk7test::Photograph (gallery); // a disabled drop-down takes its faded alpha on its first paint
    auto picture = tk7test::SaveScreenshot (gallery, "tool-look-gallery");
    for (const auto& [c, b] : placed)
        EXPECT_TRUE (tk7test::HasInk (picture, b, 16, 6)) << c->getName();
    // The ticked box, the dark drop-down body, the green slider fill and progress, the rounded field.
    EXPECT_GT (tk7test::ShareNear (picture, { 41, 54, 2, 2 }, juce::Colour (0xff444444), 6), 0.7f);
    EXPECT_GT (tk7test::ShareNear (picture, { 50, 172, 100, 4 }, juce::Colour (0xff0c0c0c), 4), 0.8f);
    // At 40 of 100 the fill covers roughly the first 97 of 243 px, so the 40 px strip from x = 45
    // stays left of the thumb. It is centred on the track, at 250 + 11 = 261.
    EXPECT_GT (tk7test::ShareNear (picture, { 45, 259, 40, 3 }, juce::Colour (0xff28614c), 10), 0.5f);
    // The bar is 60 % full, about 146 px, so this patch lies well within the fill. Only a clear
    // lead of green over red is asked for, which allows for shading in the bar.
    const auto fill = tk7test::MeanColour (picture, { 45, 295, 60, 15 });
    EXPECT_GT (fill.getGreen(), fill.getRed() + 30);
    // The top left pixel of the field lies outside its rounded corner, while the one checked next
    // is well inside the body.
    EXPECT_NE (picture.getPixelAt (400, 40).getARGB(), 0xff0c0c0cu);
    EXPECT_EQ (picture.getPixelAt (780, 150).getARGB(), 0xff0c0c0cu);
    // The menu: its dark body, the highlighted row, the tick; the tooltip's black body.
    EXPECT_GT (tk7test::ShareNear (picture, { 410, 303, 200, 3 }, juce::Colour (0xff0c0c0c), 4), 0.9f);
    // The highlighted row is the third one: 300 + 4 + 2 × 22 = 348 to 370. The patch sits in it to
    // the right of the text. The tick belongs to the row above, which starts at 326, and is looked
    // for 12 px in and 4 px down, as in the single-item test.
    EXPECT_GT (tk7test::ShareNear (picture, { 560, 356, 40, 10 }, juce::Colour (0xff444444), 4), 0.9f);
    EXPECT_TRUE (tk7test::HasInk (picture, { 416, 330, 14, 18 }, 32, 4));
    // This narrow strip lies between the tip's border and its text, within the padding.
    EXPECT_GT (tk7test::ShareNear (picture, tipBounds.reduced (3).withWidth (4), juce::Colours::black, 4), 0.9f);
    // The disabled drop-down is faded into the ground.
    EXPECT_LT (tk7test::MeanColour (picture, { 42, 208, 100, 4 }).getBrightness(), 0.12f);
    // The grey 8c at 35 % over a ground darker than 0.15 gives at most about 0.29, while the same
    // grey unfaded would reach 0.55 and go past the limit.
    float brightest = 0;
    for (int x = 50; x < 200; ++x)
        for (int y = 210; y < 228; ++y)
            brightest = juce::jmax (brightest, picture.getPixelAt (x, y).getBrightness());
    EXPECT_LT (brightest, 0.45f); // its text too
    gallery.setLookAndFeel (nullptr);
}
