/*
 * Draws the tool's controls in its own dark style and leaves other cases to JUCE's LookAndFeel_V2.
 * The constructor only stores the skin manager and sets default text colours; LoadSkin has to run
 * afterwards to fill the typefaces, colours, fonts and drawings that the draw methods read.
 * Methods that measure and methods that draw work in pairs: popup items, tooltips, combo box text
 * and slider thumbs rely on the same margins in both, so a change to one needs the same change in
 * the other.
 */
#include "tool/panels/TidewellLookAndFeel.h"

#include "skin/FocusCaret.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "tool/panels/twSkinnedButtons.h"

#include <cmath>

namespace
{
/** Hexadecimal AARRGGBB; characters that are no hexadecimal digits are skipped. */
juce::Colour Hex (const juce::String& text)
{
    // Eight digits are needed for a visible colour: "2d2d2d" gives alpha 0, and so does an empty
    // text.
    return juce::Colour ((juce::uint32) text.getHexValue32());
}

juce::Colour ScaledAlpha (juce::Colour c, float factor)
{
    // Alpha 255 with a factor of 0.5 becomes 128. The cap keeps a factor above 1 from wrapping
    // round in the 8-bit value.
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
}

bool Present (const juce::XmlElement& e, const char* name)
{
    return e.getStringAttribute (name).isNotEmpty();
}

// The passed font is kept when the skin has no such typeface, but its height is replaced either
// way: a missing size attribute counts as 0.
juce::Font FontFromSection (const SkinManager* skin, const juce::XmlElement& e, const char* fontName,
                            const char* sizeName, juce::Font font)
{
    if (skin != nullptr)
        if (auto typeface = skin->GetFont (e.getStringAttribute (fontName)))
            font = juce::Font (typeface);
    font.setHeight ((float) e.getDoubleAttribute (sizeName, 0.0));
    return font;
}

constexpr float kTickBoxSize = 14.0f;
} // namespace

TidewellLookAndFeel::TidewellLookAndFeel (SkinManager* skin) : m_skin (skin)
{
    setUsingNativeAlertWindows (true);
    // Readable defaults for the texts the skin gives no colour.
    for (int id : { (int) juce::ToggleButton::textColourId, (int) juce::ComboBox::arrowColourId, (int) juce::ComboBox::textColourId,
                    (int) juce::Label::textColourId })
        setColour (id, juce::Colour (kDefaultText));
}

TidewellLookAndFeel::~TidewellLookAndFeel() = default;

float TidewellLookAndFeel::FontHeightFor (float size)
{
    // 14 x 1.172 = 16.408 is rounded to one decimal and gives 16.4; 12 gives 14.1.
    return (float) std::nearbyint (size * 1.172f * 10.0f) / 10.0f;
}

// Weight 1 picks the medium typeface, other values the regular one. While that typeface is not
// loaded, JUCE's default font is used at the same height.
juce::Font TidewellLookAndFeel::MakeFont (int weight, float size) const
{
    const auto& typeface = weight == 1 ? m_medium : m_regular;
    juce::Font font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    font.setHeight (FontHeightFor (size));
    return font;
}

void TidewellLookAndFeel::DrawTickMark (juce::Graphics& g, juce::Colour colour, juce::Point<float> at)
{
    // A mirrored L with arms 2 units thick is turned 45 degrees clockwise into a tick. Its corner
    // (3, 5) lands about 1.4 left of and 5.7 below `at`, so callers pass a point slightly above
    // the middle of the box.
    juce::Path tick;
    tick.startNewSubPath (1, -5);
    tick.lineTo (3, -5);
    tick.lineTo (3, 5);
    tick.lineTo (-3, 5);
    tick.lineTo (-3, 3);
    tick.lineTo (1, 3);
    tick.closeSubPath();
    const float c = 0.70710677f;
    tick.applyTransform (juce::AffineTransform (c, -c, 0, c, c, 0).translated (at));
    g.setColour (colour);
    g.fillPath (tick);
}

//==============================================================================
void TidewellLookAndFeel::LoadSkin()
{
    if (m_skin == nullptr)
        return;
    const auto section = [this] (const char* tag) { return m_skin->FindSection (tag, false); };
    // The menu and alert colours only from a skin that parsed without error.
    const bool parsed = m_skin->IsLoaded() && m_skin->GetSkinRoot() != nullptr;

    if (auto* fonts = section ("FontsSkin"))
    {
        m_regular = m_skin->GetFont (fonts->getStringAttribute ("regular"));
        m_medium = m_skin->GetFont (fonts->getStringAttribute ("medium"));
        m_bold = m_skin->GetFont (fonts->getStringAttribute ("bold"));
    }

    // One drawing serves both states: two copies have its authored colour replaced by the normal
    // and the mouse-over colour, and drawComboBox picks between them.
    if (auto* controls = section ("ControlsSkin"))
        if (auto* chevron = m_skin->GetDrawable (controls->getStringAttribute ("chevron"), false))
        {
            m_chevron = twRecolouredCopy (chevron, juce::Colour (kChevronAuthored), juce::Colour (kChevron));
            m_chevronOver = twRecolouredCopy (chevron, juce::Colour (kChevronAuthored), juce::Colour (kChevronOver));
        }

    if (auto* menu = section ("PopupMenuSkin"); menu != nullptr && parsed)
    {
        const auto set = [this, menu] (const char* name, int id, bool nearlyOpaque = false)
        {
            // An absent attribute leaves the colour as it was; Hex would turn it into transparent
            // black.
            if (! Present (*menu, name))
                return;
            auto colour = Hex (menu->getStringAttribute (name));
            // Alpha 0xFE makes JUCE treat the menu window as not opaque, so the corners outside
            // the rounded background can show what lies behind. drawPopupMenuBackground puts the
            // alpha back to 0xFF when it fills.
            setColour (id, nearlyOpaque ? colour.withAlpha ((juce::uint8) 0xFE) : colour);
        };
        set ("menuBackgroundColor", juce::PopupMenu::backgroundColourId, true);
        set ("fontHeaderColor", juce::PopupMenu::headerTextColourId);
        set ("fontColor", juce::PopupMenu::textColourId);
        set ("itemHighlightedColor", juce::PopupMenu::highlightedBackgroundColourId);
        set ("fontHighlightedColor", juce::PopupMenu::highlightedTextColourId);
        m_menuBorderColour = Hex (menu->getStringAttribute ("menuBorderColor"));
        m_menuFont = FontFromSection (m_skin, *menu, "font", "fontSize", m_menuFont);
        m_menuFontSize = m_menuFont.getHeight();
    }

    if (auto* bar = section ("MenuBarSkin"); bar != nullptr && parsed)
    {
        m_menuBarTextColour = Hex (bar->getStringAttribute ("topLevelTextColor"));
        m_menuBarSelectedTextColour = Hex (bar->getStringAttribute ("topLevelTextColorSelected"));
        m_menuBarFont = FontFromSection (m_skin, *bar, "font", "fontSize", m_menuBarFont);
    }

    if (auto* alert = section ("AlertWindowSkin"); alert != nullptr && parsed)
    {
        setColour (juce::AlertWindow::backgroundColourId, Hex (alert->getStringAttribute ("backgroundColor")));
        setColour (juce::AlertWindow::textColourId, Hex (alert->getStringAttribute ("fontColor")));
        setColour (juce::AlertWindow::outlineColourId, Hex (alert->getStringAttribute ("borderColor")));
        m_alertFont = FontFromSection (m_skin, *alert, "font", "fontSize", m_alertFont);
        m_alertFontSize = m_alertFont.getHeight();
        m_alertMessageFont = FontFromSection (m_skin, *alert, "msgFont", "msgFontSize", m_alertMessageFont);
        m_alertMessageFontSize = m_alertMessageFont.getHeight();
    }

    if (auto* titlebar = section ("TitlebarSkin"))
    {
        if (Present (*titlebar, "color"))
            m_titleBarColour = ColourFromSkinName (titlebar->getStringAttribute ("color"));

        for (auto* widget : titlebar->getChildWithTagNameIterator ("Widget"))
        {
            const auto name = widget->getStringAttribute ("name");
            if (name == "titleText")
            {
                m_titleFont = FontFromSection (m_skin, *widget, "font", "fontSize", m_titleFont);
                m_titleTextColour = Hex (widget->getStringAttribute ("fontColorActive"));
            }
            else if (name == "closeButton")
            {
                m_closeRecord.text = widget->getStringAttribute ("toolTip");
                m_closeRecord.positionX = widget->getIntAttribute ("positionX");
                m_closeRecord.positionY = widget->getIntAttribute ("positionY");
                // The look keeps its own copy, so the drawing does not depend on the skin
                // manager's object.
                if (auto* image = m_skin->GetDrawable (widget->getStringAttribute ("image"), false))
                    m_closeDrawable = image->createCopy();
                // Size and opacity keep the members' present values when the skin leaves them out.
                m_closeWidth = widget->getIntAttribute ("width", m_closeWidth);
                m_closeHeight = widget->getIntAttribute ("height", m_closeHeight);
                m_closeOpacityNormal = (float) widget->getDoubleAttribute ("opacityNormal", m_closeOpacityNormal);
                m_closeOpacityOver = (float) widget->getDoubleAttribute ("opacityOver", m_closeOpacityOver);
                m_closeOpacityDown = (float) widget->getDoubleAttribute ("opacityDown", m_closeOpacityDown);
            }
        }
    }
}

//==============================================================================
void TidewellLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                         bool vertical, int thumbStart, int thumbSize, bool mouseOver, bool mouseDown)
{
    if (thumbSize <= 0)
        return;
    // The thumb is inset by 2 pixels on either side across the bar: a bar 12 wide gets a thumb 8
    // wide.
    const auto thumb = vertical ? juce::Rectangle<int> (x + 2, thumbStart, width - 4, thumbSize)
                                : juce::Rectangle<int> (thumbStart, y + 2, thumbSize, height - 4);
    g.setColour (juce::Colour ((mouseOver || mouseDown) ? 0xff555555 : 0xff444444));
    g.fillRoundedRectangle (thumb.toFloat(), 3.0f);
}

juce::CaretComponent* TidewellLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new FocusCaret (keyFocusOwner);
}

// Redirects only fonts that ask for JUCE's default sans-serif; a font naming another typeface goes
// to JUCE. The style is split into words, so "Bold Italic" counts as bold. When the skin gave no
// typeface for the chosen weight, JUCE's choice is used as well.
juce::Typeface::Ptr TidewellLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        const bool bold = juce::StringArray::fromTokens (font.getTypefaceStyle(), " ", "").contains ("Bold");
        if (auto chosen = bold ? m_bold : m_regular)
            return chosen;
    }
    return juce::LookAndFeel::getTypefaceForFont (font);
}

// Tooltips get no shadow and top-level windows JUCE's own. Other components, such as popup menus,
// get a wide soft one: 60 percent black (0x99 of 0xFF), 24 pixels of blur, moved 8 down.
std::unique_ptr<juce::DropShadower> TidewellLookAndFeel::createDropShadowerForComponent (juce::Component& component)
{
    if (dynamic_cast<juce::TooltipWindow*> (&component) != nullptr)
        return {};
    if (dynamic_cast<juce::TopLevelWindow*> (&component) != nullptr)
        return juce::LookAndFeel_V2::createDropShadowerForComponent (component);
    return std::make_unique<juce::DropShadower> (juce::DropShadow (juce::Colour (0x99000000), 24, { 0, 8 }));
}

void TidewellLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                       float h, bool ticked, bool isEnabled, bool highlighted, bool)
{
    const auto* toggle = dynamic_cast<juce::ToggleButton*> (&component);
    // A radio group id other than 0 marks one choice among several, which is drawn round instead
    // of square.
    const bool round = toggle != nullptr && toggle->getRadioGroupId() != 0;
    const juce::Rectangle<float> box (x, y, w, h);

    if (ticked)
    {
        g.setColour (juce::Colour (0xff444444));
        if (round)
        {
            g.fillEllipse (box);
            g.setColour (juce::Colour (0xffe6e6e6));
            // The offsets suit a 14-pixel box: 4 + 6 + 4 = 14 centres the dot.
            g.fillEllipse (x + 4, y + 4, 6, 6);
        }
        else
        {
            g.fillRoundedRectangle (box, 3.0f);
            DrawTickMark (g, juce::Colour (0xffe6e6e6), { x + 7, y + 6 });
        }
        // A ticked box has no outline and ignores the enabled state; drawToggleButton dims the
        // whole control instead.
        return;
    }

    g.setColour (juce::Colour (0xff0c0c0c));
    if (round)
        g.fillEllipse (box);
    else
        g.fillRoundedRectangle (box, 3.0f);

    // The half-pixel inset puts the 1-pixel line on whole pixels, and the corner radius shrinks
    // with it from 3 to 2.5. The floor at 0 covers boxes less than a pixel wide or high.
    const juce::Rectangle<float> edge (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1), juce::jmax (0.0f, h - 1));
    g.setColour (juce::Colour ((isEnabled && highlighted) ? 0xff9a9a9a : 0xff5a5a5a));
    if (round)
        g.drawEllipse (edge, 1.0f);
    else
        g.drawRoundedRectangle (edge, 2.5f, 1.0f);
}

void TidewellLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const bool disabled = ! button.isEnabled();
    // The layer fades box and text as one picture. It has to be ended under the same condition,
    // after the last drawing call.
    if (disabled)
        g.beginTransparencyLayer (kDisabledOpacity);

    const int w = button.getWidth(), h = button.getHeight();
    drawTickBox (g, button, 0.0f, (float) ((h - 14) / 2), kTickBoxSize, kTickBoxSize, button.getToggleState(),
                 button.isEnabled(), highlighted, down);

    const auto text = button.getButtonText();
    auto main = text;
    juce::String tail;
    // A closing part in brackets is drawn in grey: "User Cab Bank (1–128)" splits into "User Cab
    // Bank" and "(1–128)". A position of 0 is refused because it would leave the first part empty.
    const int open = text.lastIndexOf (" (");
    if (open > 0 && text.endsWith (")"))
    {
        main = text.substring (0, open);
        tail = text.substring (open + 1);
    }

    const auto font = MakeFont (0, 14.0f);
    g.setFont (font);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawText (main, 22, 0, w - 22, h, juce::Justification::centredLeft, true);
    if (tail.isNotEmpty())
    {
        // The grey part follows the measured width of the first part and a space. With no room
        // left it starts at the right edge, 22 + (w - 22) = w, and gets width 0.
        const int start = 22 + juce::jmin (w - 22, juce::roundToInt (font.getStringWidthFloat (main + " ")));
        g.setColour (juce::Colour (kGreyText));
        g.drawText (tail, start, 0, juce::jmax (0, w - start), h, juce::Justification::centredLeft, true);
    }

    if (disabled)
        g.endTransparencyLayer();
}

void TidewellLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                           double progress, const juce::String& text)
{
    // JUCE draws the bar with an empty text, so its own lettering does not appear under the text
    // drawn below.
    juce::LookAndFeel_V2::drawProgressBar (g, bar, width, height, progress, {});
    if (text.isEmpty())
        return;
    g.setColour (juce::Colours::white);
    g.setFont (MakeFont (0, 13.0f));
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}

void TidewellLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    const auto& properties = editor.getProperties();
    // An editor carrying this property is filled with rounded corners, which stay unpainted
    // outside the curve.
    if (properties.contains ("twFieldRadius"))
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, (float) properties["twFieldRadius"]);
    else
        g.fillAll();
}

void TidewellLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Undoes the 0xFE that LoadSkin stores, so the body of the menu is fully opaque.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId).withAlpha ((juce::uint8) 0xFF));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
    g.setColour (m_menuBorderColour);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1), juce::jmax (0.0f, (float) height - 1), 3.5f,
                            1.0f);
}

void TidewellLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool,
                                             const juce::String& text, const juce::String&, const juce::Drawable*,
                                             const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (juce::Colour (0xff2d2d2d));
        // The line lies 4 pixels down in the 9-pixel row that getIdealPopupMenuItemSize gives a
        // separator, leaving 4 below it.
        g.fillRect (area.getX(), area.getY() + 4, area.getWidth(), 1);
        return;
    }

    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    // An inactive item gets no highlight under the mouse; its text colour is dimmed instead, and
    // the tick follows that colour.
    if (isActive && isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    if (! isActive)
        colour = ScaledAlpha (colour, kDisabledOpacity);

    // The tick sits as it would in a centred 14-pixel box: in a row 22 high, (22 - 14) / 2 + 6 =
    // 10 below the top.
    if (isTicked)
        DrawTickMark (g, colour,
                      { (float) (area.getX() + 18), (float) (area.getY() + (area.getHeight() - 14) / 2 + 6) });

    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    // The margins of 28 and 12 add up to the 40 that getIdealPopupMenuItemSize allows; with less,
    // the text would be squeezed.
    g.drawFittedText (text, area.withTrimmedLeft (28).withTrimmedRight (12), juce::Justification::centredLeft, 1);
}

void TidewellLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    g.setFont (MakeFont (1, 10.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.withTrimmedLeft (12).withTrimmedRight (12), juce::Justification::centredLeft, 1);
}

void TidewellLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                     int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    // A standard height of 0 or less means none was set, and 22 is used. The width is rounded up
    // so that a fraction of a pixel does not squeeze the text.
    idealHeight = standardHeight > 0 ? standardHeight : 22;
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 40;
}

void TidewellLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    // A transparent fill leaves what lies behind the bar visible.
    g.fillAll (juce::Colours::transparentBlack);
}

void TidewellLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                           const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                           juce::MenuBarComponent& bar)
{
    juce::Colour colour;
    // Tested first, so a disabled bar shows no highlight even with the mouse over it.
    if (! bar.isEnabled())
        colour = ScaledAlpha (bar.findColour (juce::PopupMenu::textColourId), 0.5f);
    else if (isMouseOverItem || isMenuOpen)
    {
        g.fillAll (bar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        colour = m_menuBarSelectedTextColour;
    }
    else
        colour = m_menuBarTextColour;

    g.setColour (colour);
    g.setFont (getMenuBarFont (bar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

void TidewellLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int,
                                        int, juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    // The alpha is set on the box itself, so its text label, a child that paints on its own, fades
    // with it.
    box.setAlpha (enabled ? 1.0f : kDisabledOpacity);

    const auto textColour = enabled ? box.findColour (juce::ComboBox::arrowColourId) : juce::Colour (kGreyText);
    // The label paints the chosen text, so the colour is passed on to it here. It is set only when
    // it differs, because a changed colour repaints the label and this code itself runs during
    // painting.
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->findColour (juce::Label::textColourId) != textColour)
                label->setColour (juce::Label::textColourId, textColour);

    g.setColour (juce::Colour ((enabled && isButtonDown) ? 0xff1c1c1c : 0xff0c0c0c));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
    g.setColour (juce::Colour (0xff2d2d2d));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1, (float) height - 1, 3.5f, 1.0f);

    auto* chevron = (enabled && box.isMouseOver (true)) ? m_chevronOver.get() : m_chevron.get();
    // The fixed place suits a box 26 high, with 10 above and 10 below the 6-pixel chevron.
    if (chevron != nullptr)
        chevron->drawWithin (g, { (float) width - 20, 10, 11, 6 }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void TidewellLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBorderSize ({});
    // The text ends 24 pixels short of the right edge, 4 before the chevron: a box 92 wide gets a
    // label 57 wide that ends at 68, with the chevron at 72. A box under 36 wide gets no room for
    // text.
    label.setBounds (11, 0, box.getWidth() < 36 ? 0 : box.getWidth() - 35, box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
}

void TidewellLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.setFont (label.getFont());
    // Using the label's bounds and font puts the hint exactly where a chosen item would stand.
    g.drawText (box.getTextWhenNothingSelected(), label.getBounds(), label.getJustificationType(), true);
}

void TidewellLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                            float minPos, float maxPos, juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    // Only the plain horizontal slider has the flat look; for others JUCE draws the track and
    // comes back to drawLinearSliderThumb for most knobs.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, pos, minPos, maxPos, style, slider);
        return;
    }
    const float cy = (float) (y + height / 2);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle ((float) x, cy - 2, (float) width, 4, 2);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    // The filled part ends at the thumb's centre; a position left of the track gives width 0
    // instead of a negative one.
    g.fillRoundedRectangle ((float) x, cy - 2, juce::jmax (pos, (float) x) - (float) x, 4, 2);

    juce::Path thumb;
    // Radius 7 is what getSliderThumbRadius returns for this style. JUCE keeps that much room at
    // both ends of the track, so a larger thumb here would be cut off.
    thumb.addEllipse (pos - 7, cy - 7, 14, 14);
    juce::DropShadow (juce::Colour (0x80000000), 4, { 0, 1 }).drawForPath (g, thumb);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillPath (thumb);
}

void TidewellLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                                 float minPos, float maxPos, juce::Slider::SliderStyle style,
                                                 juce::Slider& slider)
{
    // Takes off the 2 pixels that getSliderThumbRadius adds: a vertical slider 20 wide and 100
    // high gives 7 + 2 = 9 there and a radius of 7 here.
    const float radius = (float) (getSliderThumbRadius (slider) - 2);
    const auto knob = slider.findColour (juce::Slider::thumbColourId);
    const float outline = slider.isEnabled() ? 0.8f : 0.3f;
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
    {
        const float kx = style == juce::Slider::LinearVertical ? fx + fw * 0.5f : pos;
        const float ky = style == juce::Slider::LinearVertical ? pos : fy + fh * 0.5f;
        drawGlassSphere (g, kx - radius, ky - radius, radius * 2.0f, knob, outline);
        return;
    }
    // Three-value sliders draw the current value as a sphere here and go on to the next branch for
    // their two limits.
    if (style == juce::Slider::ThreeValueVertical)
        drawGlassSphere (g, fx + fw * 0.5f - radius, pos - radius, radius * 2.0f, knob, outline);
    else if (style == juce::Slider::ThreeValueHorizontal)
        drawGlassSphere (g, pos - radius, fy + fh * 0.5f - radius, radius * 2.0f, knob, outline);

    if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
    {
        const float sr = juce::jmin (radius, fw * 0.4f);
        // The last argument counts quarter turns clockwise from pointing up: 1 points right and 3
        // left, so the two limits face each other across the track.
        drawGlassPointer (g, juce::jmax (0.0f, fx + fw * 0.5f - radius * 2.0f), minPos - radius, radius * 2.0f, knob,
                          outline, 1);
        drawGlassPointer (g, juce::jmin (fx + fw - radius * 2.0f, fx + fw * 0.5f), maxPos - sr, radius * 2.0f, knob,
                          outline, 3);
    }
    else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        const float sr = juce::jmin (radius, fh * 0.4f);
        // Here 2 points down from above the track, and 4, a full turn, points up from below it.
        drawGlassPointer (g, minPos - sr, juce::jmax (0.0f, fy + fh * 0.5f - radius * 2.0f), radius * 2.0f, knob,
                          outline, 2);
        drawGlassPointer (g, maxPos - radius, juce::jmin (fy + fh - radius * 2.0f, fy + fh * 0.5f), radius * 2.0f,
                          knob, outline, 4);
    }
}

int TidewellLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    if (slider.getSliderStyle() == juce::Slider::LinearHorizontal)
        return 7;
    // The smaller half side limits the knob on small sliders: 10 wide and 80 high gives min (7,
    // 40, 5) + 2 = 7.
    return juce::jmin (7, slider.getHeight() / 2, slider.getWidth() / 2) + 2;
}

juce::Rectangle<int> TidewellLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                            juce::Rectangle<int> parentArea)
{
    // The extra 16 pixels are the 8 that drawTooltip leaves on either side. Both must use the same
    // font size, or the text would no longer fit.
    const int width = (int) std::ceil (MakeFont (0, 12.0f).getStringWidthFloat (tipText)) + 16;
    // The tip starts 20 pixels below the given point and is moved back inside the parent area
    // where it would stick out.
    return juce::Rectangle<int> (screenPos.x, screenPos.y + 20, width, 22).constrainedWithin (parentArea);
}

void TidewellLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1, (float) height - 1, 3.5f, 1.0f);
    g.setColour (juce::Colour (0xffd2d2d2));
    g.setFont (MakeFont (0, 12.0f));
    g.drawText (text, 8, 0, width - 16, height, juce::Justification::centredLeft, false);
}

void TidewellLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                      int, int, const juce::Image*, bool)
{
    g.setColour (m_titleBarColour);
    g.fillRect (0, 0, w, h);
    g.setColour (m_titleTextColour);
    g.setFont (m_titleFont);
    // The title is centred over the whole bar, not over the room the buttons leave.
    g.drawText (window.getName(), 0, 0, w, h, juce::Justification::centred, true);
}

juce::Button* TidewellLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Without an image from the skin, and for the other kinds of button, JUCE's own button is
    // made. The caller owns the result.
    if (buttonType == juce::DocumentWindow::closeButton && m_closeDrawable != nullptr)
        return new twTitleBarButton (m_closeRecord.text, m_closeDrawable.get(), m_closeOpacityNormal,
                                     m_closeOpacityOver, m_closeOpacityDown);
    return juce::LookAndFeel_V2::createDocumentWindowButton (buttonType);
}

void TidewellLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                         int titleBarW, int, juce::Button*, juce::Button*,
                                                         juce::Button* closeButton, bool)
{
    // positionX counts from the right end of the bar, so a negative value lies inside it: a bar
    // 800 wide starting at 0 with -30 puts the button at 770.
    if (closeButton != nullptr)
        closeButton->setBounds (titleBarX + titleBarW + m_closeRecord.positionX, titleBarY + m_closeRecord.positionY,
                                m_closeWidth, m_closeHeight);
}
