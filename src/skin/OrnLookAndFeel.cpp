/*
 * Draws menus, alerts, tooltips, table headers and window title bars from colours, fonts and
 * images kept in the object's fields, and makes and places the title-bar buttons. The constructor
 * that takes a SkinManager hands it to InitializeSkinComponents; the painting methods below then
 * only read the fields, so a skin has to be loaded before windows are built and painted. Buttons
 * take their pictures and their places from the same image sets, which keeps creation and layout
 * in step. Two flags set from outside change the result: busy turns every cursor into the wait
 * cursor, and connected selects the status text in the title bar.
 */
#include "skin/OrnLookAndFeel.h"

#include "skin/FocusCaret.h"
#include "skin/SkinManager.h"

OrnLookAndFeel::ButtonFactory& OrnLookAndFeel::TitlebarButtonFactory()
{
    // Built on the first call, so another file may set the factory while its own statics are still
    // being initialised. Until then it is an empty std::function, which must be tested before it
    // is called.
    static ButtonFactory factory;
    return factory;
}

namespace
{
/** The menu-bar records start with the framework-independent defaults of the
    editor: a yellow selected text over grey or black text. */
MENU_BAR_SKIN MenuBarDefaults (juce::uint32 textColour)
{
    // Only the two text colours get a default. The highlight stays transparent and the font size 0
    // until a skin section fills them.
    MENU_BAR_SKIN r;
    r.selectedTextColour = juce::Colour (0xFFFFCC00);
    r.textColour = juce::Colour (textColour);
    return r;
}
} // namespace

SKIN_IMAGE_SET::SKIN_IMAGE_SET() = default;

void OrnLookAndFeel::SetTitlebarButtonFactory (ButtonFactory factory)
{
    // Buttons that already exist are left alone; the new factory matters only for those built
    // afterwards.
    TitlebarButtonFactory() = std::move (factory);
}

//==============================================================================
juce::Rectangle<int> WindowProperties::getOutlineBounds (juce::Component& focusedComponent)
{
    const auto r = focusedComponent.getScreenBounds();
    // Grows the box by one pixel on each side: a component at 100, 50 of size 80 x 20 gives 99, 49
    // and 82 x 22. The lower limit of -2 keeps the resulting size from going below 0.
    return { r.getX() - 1, r.getY() - 1, juce::jmax (-2, r.getWidth()) + 2, juce::jmax (-2, r.getHeight()) + 2 };
}

void WindowProperties::drawOutline (juce::Graphics& g, int width, int height)
{
    juce::Path rect;
    rect.addRectangle (0.0f, 0.0f, (float) width, (float) height);
    const float dashes[] = { 3.0f, 3.0f };
    juce::Path dashed;
    // Turns the rectangle into three pixels of line and three of gap. The result is the outline of
    // the dashes, so it is filled below and not stroked again.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, rect, dashes, 2);
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.fillPath (dashed);
}

//==============================================================================
OrnLookAndFeel::OrnLookAndFeel()
    : m_menuBar (MenuBarDefaults (0xFF909090)), m_lrMenuBar (MenuBarDefaults (0xFF000000))
{
    // Message boxes shown through JUCE's static helpers use the system's own dialogs. AlertWindow
    // objects created directly are still painted by drawAlertBox.
    setUsingNativeAlertWindows (true);
}

// Delegating runs the default constructor first, so the menu-bar colours already hold their
// defaults when the skin's sections are read over them.
OrnLookAndFeel::OrnLookAndFeel (SkinManager& skin) : OrnLookAndFeel()
{
    InitializeSkinComponents (&skin);
}

// Passing nullptr takes each button out of its window and deletes it. If the window went first, it
// has already let go of its children, and the parent is null here.
OrnLookAndFeel::~OrnLookAndFeel()
{
    ReplaceButton (m_settingsButton, nullptr);
    ReplaceButton (m_netbookButton, nullptr);
    ReplaceButton (m_pauseButton, nullptr);
}

void OrnLookAndFeel::ReplaceButton (std::unique_ptr<juce::Button>& slot, std::unique_ptr<juce::Button> button)
{
    // The main window holds the old button as a child; take it out of there
    // before it goes, so no window keeps a pointer to a deleted child.
    if (slot != nullptr)
        if (auto* parent = slot->getParentComponent())
            parent->removeChildComponent (slot.get());

    // The move deletes the old button, so pointers obtained earlier from GetPauseButton and its
    // siblings must not be used after this.
    slot = std::move (button);
}

const SKIN_IMAGE_SET& OrnLookAndFeel::GetWindowButtonImages (int buttonType) const
{
    if (buttonType == juce::DocumentWindow::closeButton)
        return m_closeImages;
    if (buttonType == juce::DocumentWindow::maximiseButton)
        return m_maximiseImages;
    // Any value other than close or maximise ends here, whereas createDocumentWindowButton hands
    // unknown types to the base class.
    return m_minimiseImages;
}

juce::String OrnLookAndFeel::ShortcutDisplayText (const juce::String& shortcutText)
{
    static const juce::String marker ("shortcut: '");
    const int at = shortcutText.indexOf (marker);

    if (at < 0)
        return shortcutText;

    // For "shortcut: 'A'" the marker is 11 characters long and the text 13, so start is 11, end is
    // 12 and the result is "A". Anything before the marker is dropped.
    const int start = at + marker.length();
    const int end = shortcutText.length() - 1; // the closing apostrophe

    // Nothing stands between the apostrophes, or the text stops right after the marker.
    if (start >= end)
        return {};

    return shortcutText.substring (start, end);
}

//==============================================================================
juce::CaretComponent* OrnLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The caller takes ownership of the caret, as JUCE expects of this factory method.
    return new FocusCaret (keyFocusOwner);
}

std::unique_ptr<juce::FocusOutline> OrnLookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    // The outline owns its WindowProperties object and asks it for the bounds and the drawing.
    return std::make_unique<juce::FocusOutline> (std::make_unique<WindowProperties>());
}

juce::MouseCursor OrnLookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // The busy flag wins over a component's own cursor. It is read only when JUCE asks for a
    // cursor; setting it does not itself trigger a change on screen.
    if (m_busy)
        return juce::MouseCursor::WaitCursor;

    return LookAndFeel_V3::getMouseCursorFor (component);
}

juce::Font OrnLookAndFeel::getAlertWindowMessageFont() { return m_alertMessageFont; }
juce::Font OrnLookAndFeel::getAlertWindowFont() { return m_alertFont; }

void OrnLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                   const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // The box keeps this much room left of its text for the icon.
    constexpr int kIconColumn = 80, kIconInset = 6;
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));
    int iconSpace = 0;
    if (const auto type = alert.getAlertType(); type != juce::MessageBoxIconType::NoIcon)
    {
        // The icon is a square of at most 80 - 2 * 6 = 68 pixels that shrinks with the text: a
        // text area 50 high gives 44, one 200 high gives 68, and one under 6 gives 0.
        const float size = (float) juce::jmin (kIconColumn - 2 * kIconInset, juce::jmax (0, textArea.getHeight() - kIconInset));
        const juce::Rectangle<float> area ((float) (textArea.getX() + kIconInset), (float) (textArea.getY() + kIconInset), size,
                                           size);
        juce::Path icon;
        juce::uint32 colour = 0;
        char character = '!';
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
            icon = icon.createPathWithRoundedCorners (3.0f);
        }
        else
        {
            const bool info = type == juce::MessageBoxIconType::InfoIcon;
            colour = info ? 0x605555ffu : 0x40b69900u;
            character = info ? 'i' : '?';
            icon.addEllipse (area);
        }
        juce::GlyphArrangement glyphs;
        // The character sits in the lower 85 percent of the square, which keeps it in the wide
        // part of the warning triangle.
        glyphs.addFittedText (juce::Font (size * 0.6f, juce::Font::bold), juce::String::charToString ((juce::juce_wchar) character),
                              area.getX(), area.getY() + size * 0.15f, area.getWidth(), area.getHeight() * 0.85f,
                              juce::Justification::centred, 1);
        glyphs.createPath (icon);
        // With the even-odd rule the character, now part of the same path, becomes a hole in the
        // shape and shows the background. The non-zero rule could fill it in.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);
        // Only a box with an icon moves its text to the right; otherwise the text starts at the
        // area's left edge.
        iconSpace = kIconColumn;
    }
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.withTrimmedLeft (iconSpace).toFloat());
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (alert.getLocalBounds());
}

void OrnLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (m_menuBorderColour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void OrnLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Only the shortcut text is changed; the base class draws the rest of the item.
    LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                       ShortcutDisplayText (shortcutKeyText), icon, textColour);
}

juce::Font OrnLookAndFeel::getPopupMenuFont() { return m_popupMenuFont; }

void OrnLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    // A fully transparent fill leaves the pixels as they are, so whatever lies behind the bar
    // shows through. The override also keeps the framework's own background away.
    g.fillAll (juce::Colour (0x00000000));
}

const MENU_BAR_SKIN& OrnLookAndFeel::MenuBarRecordFor (juce::MenuBarComponent& bar) const
{
    // The choice depends on the model's type at each call. A bar without a model gives a null cast
    // and gets the ordinary style.
    if (dynamic_cast<LRMenuBarModel*> (bar.getModel()) != nullptr)
        return m_lrMenuBar;
    return m_menuBar;
}

juce::Font OrnLookAndFeel::getMenuBarFont (juce::MenuBarComponent& bar, int, const juce::String&)
{
    const auto& record = MenuBarRecordFor (bar);
    // Works on a copy, because the record is const and keeps its size apart from the font.
    auto font = record.font;
    font.setHeight (record.fontSize);
    return font;
}

void OrnLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                      const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                      juce::MenuBarComponent& bar)
{
    const auto& record = MenuBarRecordFor (bar);
    juce::Colour colour;

    // Tested before the mouse state, so a disabled bar shows no highlight under the pointer.
    if (! bar.isEnabled())
    {
        // Halves the alpha the skin gave instead of setting a fixed one: 200 becomes 100, and a
        // translucent colour stays proportionally fainter.
        const auto alpha = juce::jmin (255, juce::roundToInt (record.textColour.getAlpha() * 0.5));
        colour = record.textColour.withAlpha ((juce::uint8) alpha);
    }
    else if (isMouseOverItem || isMenuOpen)
    {
        g.fillAll (record.highlightColour);
        colour = record.selectedTextColour;
    }
    else
    {
        colour = record.textColour;
    }

    g.setColour (colour);
    // JUCE's default item width is measured with this same font, so the drawn text matches the
    // room it was given.
    g.setFont (getMenuBarFont (bar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

juce::Rectangle<int> OrnLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto box = LookAndFeel_V2::getTooltipBounds (tipText, screenPos, parentArea);

    // Without adjustments the framework's box is returned exactly as it came.
    if (m_tooltipPaddingX == 0 && m_tooltipPaddingY == 0 && m_tooltipOffsetY == 0)
        return box;

    const int px = m_tooltipPaddingX, py = m_tooltipPaddingY, gap = m_tooltipOffsetY;
    // The paddings are signed, so a negative one may shrink the box, but not below zero size.
    const int w = juce::jmax (0, box.getWidth() + 2 * px);
    const int h = juce::jmax (0, box.getHeight() + 2 * py);
    const int x = box.getX() - px;
    // Compares the box's vertical middle with the pointer to learn on which side the framework
    // placed the tip.
    const bool below = (box.getY() - py) + h / 2 > screenPos.y;
    // The gap always moves the box away from the pointer. With padding 4 and gap 3, a box at y 106
    // and 20 high below the pointer moves to 109; one at y 74 above it moves to 63, and its bottom
    // edge goes from 94 to 91.
    const int y = below ? box.getY() + gap : box.getY() - 2 * py - gap;
    // Moves the box back inside the parent area, and shrinks it if it is larger than that area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void OrnLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setFont (m_tooltipFont);
    LookAndFeel_V2::drawTooltip (g, text, width, height);
}

void OrnLookAndFeel::drawCornerResizer (juce::Graphics& g, int, int, bool, bool)
{
    struct Line
    {
        // Where the line meets the left or top: it runs from (d, 13) to (13, d), so a larger d
        // gives a shorter line nearer the corner.
        float d;
        juce::uint32 colour;
    };
    // Four pairs of a light and a dark line, 0.9 apart within a pair and 3.6 from pair to pair,
    // make the grooves. They fill a fixed 13-pixel square; the component's size is not used.
    static constexpr Line lines[] = { { 0.0f, 0x99909090 }, { 0.9f, 0xFF222222 }, { 3.6f, 0x99909090 },
                                      { 4.5f, 0xFF222222 }, { 7.2f, 0x99909090 }, { 8.1f, 0xFF222222 },
                                      { 10.8f, 0x99909090 }, { 11.7f, 0xFF222222 } };

    for (const auto& line : lines)
    {
        g.setColour (juce::Colour (line.colour));
        g.drawLine (line.d, 13.0f, 13.0f, line.d, 0.9f);
    }
}

void OrnLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.setGradientFill (juce::ColourGradient (m_tableHeaderTop, 0.0f, 0.0f, m_tableHeaderBottom, 0.0f,
                                             (float) header.getHeight(), false));
    g.fillRect (0, 0, header.getWidth(), header.getHeight());
}

void OrnLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                            const juce::String& columnName, int, int width, int height, bool,
                                            bool, int columnFlags)
{
    g.setColour (m_columnDividerColour);
    // The divider lies along the column's right edge; a width of 0 draws none.
    g.fillRect (width - m_columnDividerWidth, 0, m_columnDividerWidth, height);

    auto font = m_tableHeaderFont;
    font.setHeight (m_tableHeaderFontSize);

    // Leaves 4 pixels free on both sides. A column narrower than 8 pixels gets an empty area, not
    // a negative one.
    juce::Rectangle<int> area (4, 0, juce::jmax (0, width - 8), height);
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;

    if (forwards || backwards)
    {
        // Cuts the arrow's strip off the text area, so a long name cannot run under it. A column
        // 100 wide and 24 high has 92 for its content: 12 go to the strip, which is 8 x 20 after
        // the inset, and 80 stay for the name.
        auto strip = area.removeFromRight (juce::jmin (area.getWidth(), height / 2)).reduced (2).toFloat();
        juce::Path arrow;
        // With y growing downwards, -0.8 puts the tip above the base, so a forward sort points up.
        // The unit-sized shape is scaled to the strip below with its proportions kept.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (strip, true));
    }

    g.setColour (m_tableHeaderFontColour);
    g.setFont (font);
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}

//==============================================================================
void OrnLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                 int, int, const juce::Image* icon, bool)
{
    const bool active = window.isActiveWindow();
    const auto name = window.getName();

    // An inactive window gets both gradient colours shifted slightly towards contrast, so it can
    // be told from the active one.
    const auto top = active ? m_titleGradientTop : m_titleGradientTop.contrasting (0.15f);
    const auto bottom = active ? m_titleGradientBottom : m_titleGradientBottom.contrasting (0.15f);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) h, false));
    g.fillRect (0, 0, w, h);

    // Also replaces the gradient as the current fill, which would otherwise colour the text.
    g.setColour (m_titleTextColour);
    auto font = m_titleFont;

    // Every window not named like the application shows its centred name in a fixed near-white,
    // sized from the bar: a height of 26 gives 16.9. It returns before the icon and status text.
    if (name != applicationName)
    {
        font.setHeight (0.65f * (float) h);
        g.setFont (font);
        g.setColour (juce::Colour (0xFFF5F5F5));
        g.drawText (name, 0, 0, w, h, juce::Justification::centred, true);
        return;
    }

    font.setHeight (m_titleFontSize);
    g.setFont (font);

    // The status text is placed relative to the icon, so without a valid icon neither is drawn.
    if (icon == nullptr || ! icon->isValid())
        return;

    // Applies to the text as well as the icon, since it sets the opacity of the current colour
    // too; an inactive window dims both.
    g.setOpacity (active ? 1.0f : 0.6f);
    g.drawImageAt (*icon, m_iconPosition.x, m_iconPosition.y);

    const juce::String text (m_connected ? " Connected!" : " Disconnected!");
    // Rounded up, so that a fraction of a pixel does not cut the text short with an ellipsis.
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (text));
    g.drawText (text, m_iconPosition.x + icon->getWidth(), 1, textWidth, h, juce::Justification::centredLeft, true);
}

juce::Button* OrnLookAndFeel::createDocumentWindowButton (int buttonType)
{
    const SKIN_IMAGE_SET* set = nullptr;

    if (buttonType == juce::DocumentWindow::closeButton)
        set = &m_closeImages;
    else if (buttonType == juce::DocumentWindow::minimiseButton)
        set = &m_minimiseImages;
    else if (buttonType == juce::DocumentWindow::maximiseButton)
        set = &m_maximiseImages;
    else
        return LookAndFeel_V2::createDocumentWindowButton (buttonType);

    // ImageRaw shows the pictures at their own size without scaling, so
    // positionDocumentWindowButtons has to size the button to match. The window that asked for the
    // button owns it.
    auto* button = new juce::DrawableButton (set->text, juce::DrawableButton::ImageRaw);
    const bool maximise = set == &m_maximiseImages;
    // Only the maximise button has separate pictures for its toggled state, used while the window
    // is full screen; the others repeat their normal ones. The down picture also serves as the
    // disabled one.
    button->setImages (&set->up, &set->over, &set->down, &set->down, maximise ? &set->upOn : &set->up,
                       maximise ? &set->overOn : &set->over, maximise ? &set->downOn : &set->down, nullptr);
    return button;
}

void OrnLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int,
                                                    juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                    juce::Button* closeButton, bool)
{
    const auto place = [titleBarW] (juce::Button* button, const SKIN_IMAGE_SET& set) {
        // positionX counts from the right edge and is normally negative: a bar 800 wide and -30
        // give x = 770. The size comes from the up picture. A window lacking one of the buttons
        // passes null, which is skipped.
        if (button != nullptr)
            button->setBounds (titleBarW + set.positionX, set.positionY, set.up.getWidth(), set.up.getHeight());
    };
    place (closeButton, m_closeImages);
    place (maximiseButton, m_maximiseImages);
    place (minimiseButton, m_minimiseImages);
}
