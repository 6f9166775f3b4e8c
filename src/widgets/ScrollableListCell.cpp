/*
 * Draws one item from the cell's layout and style fields and turns input into events for the
 * enclosing list. Presses, releases, Return, file drops, renames and relayout requests go through
 * RecordAndSend, which stores a reason under a lock and runs the change listeners before it
 * returns; hover, cell drags and auto-scrolling call the list directly. A call into the list may
 * delete the cell, so code that still needs its members afterwards checks a SafePointer or the
 * returned flag first. Painting goes through a CellPainter built for one paint() call, background
 * first and icon last.
 */
#include "widgets/ScrollableListCell.h"

#include "skin/DialogService.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/CachedImageDrawable.h"
#include "widgets/ScrollableListCellAccessibilityHandler.h"

#include <cmath>

ScrollableListCell::ScrollableListCell()
{
    // Without this the cell would not take the keyboard focus, and keyPressed() would not be
    // reached through it.
    setWantsKeyboardFocus (true);
}

ScrollableListCell::~ScrollableListCell()
{
    if (m_renameLabel != nullptr)
        m_renameLabel->removeListener (this);
}

AutoVisibleLabel& ScrollableListCell::RenameLabel()
{
    // Later calls return the same label. The pointer is set before the hook below can run, so
    // DressEditorLabel() may call RenameLabel() again without making a second one.
    if (m_renameLabel == nullptr)
    {
        m_renameLabel = std::make_unique<AutoVisibleLabel>();
        m_renameLabel->setVisible (false);
        m_renameLabel->addListener (this);
        // Capturing this is sound because the cell owns the label, so the hook cannot outlive the
        // cell.
        m_renameLabel->m_beforeEditing = [this] { DressEditorLabel(); };
        addChildComponent (*m_renameLabel);
        PlaceRenameLabel();
    }
    return *m_renameLabel;
}

OrnScrollableListCtrl* ScrollableListCell::GetList() const
{
    // Looked up on each call rather than stored, so it follows the cell when its parent changes.
    // It is null while the cell is outside a list, which is why callers test it.
    return findParentComponentOfClass<OrnScrollableListCtrl>();
}

int ScrollableListCell::GetIndex() const
{
    // Places count down a column before moving to the next: with 10 rows per column, row 3 of
    // column 2 is 3 + 10 * 2 = 23. A cell without a list or outside the grid gives -1.
    auto* list = GetList();
    if (list == nullptr || m_row < 0 || m_column < 0 || m_row >= list->m_rowsPerColumn || m_column >= list->m_columnCount)
        return -1;
    return m_row + list->m_rowsPerColumn * m_column;
}

void ScrollableListCell::GetEvent (int& reason, bool& onIcon) const
{
    // Both values are copied under one lock, so they belong to the same event.
    const juce::ScopedLock lock (m_eventLock);
    reason = m_reason;
    onIcon = m_onIcon;
}

bool ScrollableListCell::RecordAndSend (int reason, bool onIcon)
{
    {
        // The lock covers just the two writes and is released before the listeners run, so none of
        // them is called with it held.
        const juce::ScopedLock lock (m_eventLock);
        m_reason = reason;
        m_onIcon = onIcon;
    }
    // Delivered at once: an asynchronous message would let a release
    // overwrite its press before the list had read it.
    juce::Component::SafePointer<ScrollableListCell> self (this);
    sendSynchronousChangeMessage();
    // After the listeners return, this object may be gone; the result comes from the local
    // SafePointer and touches no member.
    return self != nullptr;
}

bool ScrollableListCell::IsOnIcon (juce::Point<int> p) const
{
    // The rectangle may still hold a place when there is no icon, so the icon is tested as well.
    return m_icon != nullptr && m_iconRect.contains (p);
}

void ScrollableListCell::SetSelected (bool selected)
{
    if (selected != m_selected)
    {
        m_selected = selected;
        repaint();
    }
}

void ScrollableListCell::SetCurrent (bool current)
{
    if (current != m_current)
    {
        m_current = current;
        repaint();
    }
}

void ScrollableListCell::SetDropHighlight (bool highlight)
{
    if (highlight != m_dropHighlight)
    {
        m_dropHighlight = highlight;
        repaint();
    }
}

void ScrollableListCell::SetHover (bool hover)
{
    if (hover != m_hover)
    {
        m_hover = hover;
        repaint();
    }
}

//==============================================================================

void ScrollableListCell::SetNameFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                                       const juce::Font* boldItalic, juce::uint32 colour, float height,
                                       juce::uint32 selectedColour, juce::uint32 hoverColour)
{
    // The order matters: PaintName() picks a font by adding 1 for bold and 2 for italic, so bold
    // italic must stand at index 3.
    const juce::Font* given[4] = { regular, bold, italic, boldItalic };
    for (int i = 0; i < 4; ++i)
        m_nameFonts[i] = given[i] != nullptr ? *given[i] : juce::Font();
    m_nameColour = colour;
    m_nameFontHeight = height;
    // A colour of 0 means "not given" here, so fully transparent black cannot be chosen for a
    // selected or hovered name.
    m_nameColourSelected = selectedColour != 0 ? selectedColour : colour;
    m_nameColourHover = hoverColour != 0 ? hoverColour : colour;
    UpdateEditorLabelStyle();
    repaint();
}

void ScrollableListCell::UpdateEditorLabelStyle()
{
    // The label shows nothing until its editor opens, when it is dressed (DressEditorLabel).
    if (m_renameLabel != nullptr && m_renameLabel->isBeingEdited())
    {
        m_renameLabel->setFont (m_nameFonts[0].withHeight (m_nameFontHeight));
        m_renameLabel->setColour (juce::Label::textColourId, juce::Colour (m_nameColour));
    }
}

void ScrollableListCell::DressEditorLabel()
{
    // This creates the label if there is none yet. The limits are copied on each call, so changed
    // limits take effect the next time the label is dressed.
    auto& label = RenameLabel();
    label.m_maxLength = m_renameMaxLength;
    label.m_allowedCharacters = m_renameCharacters;
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xFFFFFFFF));
    label.setFont (m_nameFonts[0].withHeight (m_nameFontHeight));
    label.setColour (juce::Label::textColourId, juce::Colour (m_nameColour));
    if (auto* list = GetList())
    {
        label.setColour (juce::TextEditor::focusedOutlineColourId, list->m_editorOutlineColour);
        // Applied last, so an entry for the same colour id replaces the white background, the name
        // colour or the focused outline set above.
        for (auto& [id, colour] : list->m_editorColours)
            label.setColour (id, colour);
    }
}

void ScrollableListCell::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void ScrollableListCell::resized()
{
    // The label is a child with bounds of its own and does not follow the cell's size by itself.
    PlaceRenameLabel();
    UpdateEditorLabelStyle();
}

void ScrollableListCell::PlaceRenameLabel()
{
    if (m_renameLabel == nullptr)
        return;
    // With a cell 200 wide and a name rectangle at x 40, 100 wide, a name-only label gets 140 - 40
    // - 1 = 99 if there are extra columns, so it stops before them, and 200 - 40 - 1 = 159 if
    // there are none. A negative result becomes 0.
    const int w = getWidth(), h = getHeight();
    if (m_renameNameOnly)
    {
        const int x = m_nameRect.getX();
        const int width = ! m_extraColumnRects.empty() ? juce::jmin (x + m_nameRect.getWidth(), w) - x - 1 : w - x - 1;
        m_renameLabel->setBounds (x, 0, juce::jmax (0, width), h);
    }
    else
        m_renameLabel->setBounds (0, 0, w, h);
}

std::unique_ptr<juce::AccessibilityHandler> ScrollableListCell::createAccessibilityHandler()
{
    return std::make_unique<ScrollableListCellAccessibilityHandler> (*this);
}

//==============================================================================
// Painting

namespace
{
/** The colours of the number and the name over the background. */
struct TextColours
{
    juce::uint32 number, name;
};

/** One paint of a cell: its parts in the order they overlap. */
class CellPainter
{
public:
    // The list is looked up once for the whole paint. m_unfocused can be true only with a list
    // present, so code that has tested it may use m_list without another null check.
    CellPainter (const ScrollableListCell& cell, juce::Graphics& g)
        : m_cell (cell), m_g (g), m_list (cell.GetList()), m_width (cell.getWidth()), m_height (cell.getHeight()),
          m_unfocused (m_list != nullptr && m_list->m_useUnfocusedSelectionColour && ! m_list->m_hasFocus)
    {
    }

    TextColours PaintBackground() const;
    /** Returns the number's font, which places the badge. */
    juce::Font PaintNumber (juce::uint32 colour) const;
    void PaintBadge (const juce::Font& numberFont) const;
    void PaintName (juce::uint32 colour, bool editorOpen) const;
    void PaintExtraColumns() const;
    void PaintInsertLine() const;
    /** Last, over everything. */
    void PaintIcon() const;

private:
    const ScrollableListCell& m_cell;
    juce::Graphics& m_g;
    const OrnScrollableListCtrl* m_list;
    const int m_width, m_height;
    // Must stay declared after m_list: members are initialised in declaration order, and this one
    // reads m_list.
    const bool m_unfocused;
};

// Fills the cell and returns the text colours that suit the fill it chose, so it has to run before
// the number and the name are drawn.
TextColours CellPainter::PaintBackground() const
{
    auto& g = m_g;
    const auto& item = m_cell.m_item;
    // The side inset is at least 1, also without a list. A width of 100 and an inset of 4 give a
    // fill from x 4 that is 92 wide; a cell too narrow for both insets gets an empty rectangle.
    const int inset = m_list != nullptr && m_list->m_fillInset > 0 ? (int) m_list->m_fillInset : 1;
    const juce::Rectangle<int> back (inset, 0, juce::jmax (0, m_width - 2 * inset), m_height);
    const float radius = m_list != nullptr ? m_list->m_fillRadius : 0.0f;
    const bool overlay = m_list != nullptr && m_list->m_hoverOverlay;
    const bool hot = m_cell.m_hover || m_cell.m_dropHighlight;

    auto fill = [&] (juce::uint32 colour)
    {
        // Colour 0 stands for no fill, so whatever was painted before stays visible.
        if (colour == 0)
            return;
        g.setColour (juce::Colour (colour));
        if (radius > 0.0f)
            g.fillRoundedRectangle (back.toFloat(), radius);
        else
            g.fillRect (back);
    };

    TextColours colours { m_cell.m_numberColour, m_cell.m_nameColour };
    bool accent = false;
    if (m_cell.m_selected)
    {
        // Without overlay mode, hover or a drop highlight replaces the selection fill with the
        // overlap colour. In overlay mode the selection is filled first and the hover colour goes
        // on top, so a translucent hover colour tints it.
        if (! overlay && hot)
            fill (m_cell.m_overlapColour);
        else
        {
            // m_unfocused being true guarantees a list here. An unfocused colour of 0 falls back
            // to the normal selection colour.
            fill (m_unfocused && m_list->m_unfocusedSelectionColour != 0 ? m_list->m_unfocusedSelectionColour : m_cell.m_selectionColour);
            if (overlay && hot)
                fill (m_cell.m_hoverColour);
        }
        colours.number = m_cell.m_numberColourSelected;
        colours.name = m_unfocused ? m_cell.m_nameColour : m_cell.m_nameColourSelected;
        accent = ! m_unfocused;
    }
    else if (m_cell.HasText())
    {
        // An unselected cell without text gets no fill at all. Hover is tested before the drop
        // highlight because it also changes the name colour, while a drop highlight changes the
        // fill alone.
        if (! overlay && m_cell.m_hover)
        {
            fill (m_cell.m_hoverColour);
            colours.name = m_cell.m_nameColourHover;
        }
        else if (! overlay && m_cell.m_dropHighlight)
            fill (m_cell.m_hoverColour);
        else
        {
            // Stripe, background and hover are layered in this order: an opaque background hides
            // the stripe, a translucent one lets it show through.
            if (item.useStripe)
                fill (item.stripeColour);
            if (item.useBackgroundColour)
                fill (item.backgroundColour);
            if (overlay && hot)
                fill (m_cell.m_hoverColour);
        }
    }
    // The accent bar marks a selection shown in its focused style. It comes after the fills, which
    // would otherwise cover it.
    if (accent && m_list != nullptr && m_list->m_accentColour != 0 && m_list->m_accentWidth > 0)
    {
        g.setColour (juce::Colour (m_list->m_accentColour));
        g.fillRect (back.getX(), 0, (int) m_list->m_accentWidth, m_height);
    }
    // The item's own number colour comes last and so wins over the selected colour too.
    if (item.useNumberColour)
        colours.number = item.numberColour;
    return colours;
}

juce::Font CellPainter::PaintNumber (juce::uint32 colour) const
{
    const auto& item = m_cell.m_item;
    // Built even when there is no number text, since the caller passes it on to PaintBadge() in
    // either case.
    const auto numberFont = m_cell.m_numberFont.withHeight (m_cell.m_numberFontHeight);
    if (item.useNumberBox)
    {
        m_g.setColour (juce::Colour (item.numberBoxColour));
        m_g.fillRoundedRectangle (m_cell.m_numberRect.reduced (1).toFloat(), item.numberBoxRadius);
    }
    if (item.numberText.isNotEmpty())
    {
        m_g.setFont (numberFont);
        m_g.setColour (juce::Colour (colour));
        m_g.drawText (item.numberText, m_cell.m_numberRect, juce::Justification (item.numberJustification), true);
    }
    return numberFont;
}

void CellPainter::PaintBadge (const juce::Font& numberFont) const
{
    const auto& item = m_cell.m_item;
    if (! item.showBadge || item.badgeText.isEmpty())
        return;
    // Without a badge font from the list, the number font is used at three quarters of its height:
    // 12 becomes 9.
    const auto badgeFont = m_list != nullptr && m_list->m_useBadgeFont ? m_list->m_badgeFont.withHeight (m_list->m_badgeFontHeight)
                                                                      : numberFont.withHeight (m_cell.m_numberFontHeight * 0.75f);
    // This is the baseline of a number centred vertically in the cell. With a height of 24, a font
    // height of 12 and an ascent of 9 it is 9 + (24 - 12) * 0.5 = 15.
    const int y = juce::roundToInt (numberFont.getAscent() + ((float) m_height - numberFont.getHeight()) * 0.5f);
    const auto& iconRect = m_cell.m_iconRect;
    // A laid-out badge rectangle gives the left edge. Otherwise the text is centred on the icon:
    // an icon at x 4, 16 wide, and text 6 wide give 4 + 8 - 3 = 9.
    const int x = ! m_cell.m_badgeRect.isEmpty()
                      ? m_cell.m_badgeRect.getX()
                      : iconRect.getX() + iconRect.getWidth() / 2 - juce::roundToInt (badgeFont.getStringWidthFloat (item.badgeText)) / 2;
    m_g.setFont (badgeFont);
    m_g.setColour (juce::Colour (item.badgeColour));
    m_g.drawSingleLineText (item.badgeText, x, y);
}

void CellPainter::PaintName (juce::uint32 colour, bool editorOpen) const
{
    const auto& item = m_cell.m_item;
    // The current item is bold unless the list turns that off; without a list it is bold too.
    const bool bold = item.bold || (m_cell.m_current && (m_list == nullptr || m_list->m_boldCurrentItem));
    auto nameFont = m_cell.m_nameFonts[(bold ? 1 : 0) + (item.italic ? 2 : 0)].withHeight (m_cell.m_nameFontHeight);
    nameFont.setUnderline (m_cell.m_current && m_cell.m_underlineCurrent);
    if (item.useNameBox)
    {
        m_g.setColour (juce::Colour (item.nameBoxColour));
        m_g.fillRoundedRectangle (m_cell.m_nameRect.reduced (1).toFloat(), item.nameBoxRadius);
    }
    // While a name-only editor is open its label stands over the name, so the text is left out but
    // the box behind it is still drawn.
    if (! editorOpen && item.name.isNotEmpty())
    {
        m_g.setFont (nameFont);
        m_g.setColour (juce::Colour (colour));
        m_g.drawText (item.name, m_cell.m_nameRect, juce::Justification (item.nameJustification), true);
    }
}

void CellPainter::PaintExtraColumns() const
{
    auto& g = m_g;
    const int H = m_height;
    const auto& item = m_cell.m_item;
    const bool selectedStyle = m_cell.m_selected && ! m_unfocused;
    const auto extraFont = m_cell.m_extraColumnFont.withHeight (m_cell.m_extraColumnFontHeight);
    const float opacity = m_cell.getAlpha();
    // The item can have more columns than the layout has rectangles, for example after
    // SetExtraColumn() has added one and before the next layout. The smaller count keeps both
    // indexes in range.
    const size_t columns = juce::jmin (item.extraColumns.size(), m_cell.m_extraColumnRects.size());
    for (size_t j = 0; j < columns; ++j)
    {
        const auto& line = item.extraColumns[j];
        const auto& r = m_cell.m_extraColumnRects[j];
        // c is the width of the icons and text together, capped at the column. In a column 100
        // wide, content of 60 starts 20 further right when centred and 40 further right when
        // right-aligned; the centred flag is tested first.
        const int c = juce::jmin (r.getWidth(), OrnScrollableListCtrl::MeasureLine (line, extraFont, H));
        int x0 = r.getX();
        if ((line.justification & 4) != 0)
            x0 += (r.getWidth() - c) / 2;
        else if ((line.justification & 2) != 0)
            x0 += r.getWidth() - c;
        const int s = OrnScrollableListCtrl::LineIconSize (line, extraFont, H);
        int x = x0;
        for (size_t k = 0; k < line.icons.size(); ++k)
        {
            const int span = k < line.iconSpans.size() ? line.iconSpans[k] : 1;
            // An icon may span several squares and takes in the gaps between them: a size of 16, a
            // gap of 2 and a span of 2 give 2 * 16 + 2 = 34.
            const int w = span * s + (span - 1) * line.iconGap;
            if (line.icons[k] != nullptr && x + w <= x0 + c)
                line.icons[k]->drawWithin (g, juce::Rectangle<float> ((float) x, (float) (r.getY() + r.getHeight() / 2 - s / 2), (float) w, (float) s),
                                           juce::RectanglePlacement::centred, opacity);
            // The position moves on even when an icon is null or does not fit, so the icons and
            // text after it keep their places.
            x += w + line.iconGap;
        }
        if (line.text.isNotEmpty())
        {
            // A selection in its focused style overrides the line's own colour, which in turn
            // overrides the cell's default.
            const auto colour = selectedStyle ? m_cell.m_extraColumnColourSelected : line.useColour ? line.colour : m_cell.m_extraColumnColour;
            // Icons can run past the content width. Limiting tx to the right end makes the text
            // width 0 in that case instead of negative.
            const int tx = juce::jmin (x, x0 + c);
            g.setFont (extraFont);
            g.setColour (juce::Colour (colour));
            g.drawText (line.text, juce::Rectangle<int> (tx, r.getY(), x0 + c - tx, r.getHeight()), juce::Justification::centredLeft, true);
        }
    }
}

void CellPainter::PaintInsertLine() const
{
    if (m_cell.m_dropHighlight && m_cell.HasText() && m_width > 0 && m_cell.m_insertPosition != 0)
    {
        m_g.setColour (m_list != nullptr ? juce::Colour (m_list->m_insertLineColour) : juce::Colours::black);
        // Position 1 puts the line at the top edge and position 2 at the bottom, each one pixel in
        // from the border so that the stroke is not cut off.
        const float y = m_cell.m_insertPosition == 1 ? 1.0f : (float) (m_height - 1);
        m_g.drawLine (0.0f, y, (float) m_width, y, 1.0f);
    }
}

void CellPainter::PaintIcon() const
{
    // A default icon is drawn even if the item does not ask for one; an icon of the item's own
    // needs showIcon.
    if (m_cell.m_icon != nullptr && (m_cell.m_item.showIcon || m_cell.m_iconIsDefault))
    {
        const int s = m_cell.m_iconSize;
        // Centres the icon in its slot: a slot of 24 and an icon of 16 give x 12 - 8 = 4. An icon
        // larger than the slot starts at 0 rather than outside the cell.
        const int x = juce::jmax (0, m_cell.m_iconSlotWidth / 2 - s / 2), y = juce::jmax (0, m_height / 2 - s / 2);
        CachedImageDrawable::DrawWithin (*m_cell.m_icon, m_g, juce::Rectangle<float> ((float) x, (float) y, (float) s, (float) s),
                                         m_cell.getAlpha());
    }
}
} // namespace

void ScrollableListCell::paint (juce::Graphics& g)
{
    const bool editorOpen = m_renameLabel != nullptr && m_renameLabel->isBeingEdited();
    // An editor that is not limited to the name fills the whole cell, so there is nothing left to
    // draw around it.
    if (editorOpen && ! m_renameNameOnly)
        return;

    const CellPainter painter (*this, g);
    // The order is fixed by data as well as by overlap: the background yields the text colours,
    // and the number yields the font that places the badge.
    const auto colours = painter.PaintBackground();
    const auto numberFont = painter.PaintNumber (colours.number);
    painter.PaintBadge (numberFont);
    painter.PaintName (colours.name, editorOpen);
    painter.PaintExtraColumns();
    painter.PaintInsertLine();
    painter.PaintIcon();
}

//==============================================================================
// Pointer

void ScrollableListCell::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    SetHover (true);
    if (auto* list = GetList())
        list->CellMouseEnter (this);
}

void ScrollableListCell::mouseExit (const juce::MouseEvent&)
{
    // Unlike mouseEnter() this does not ask whether the cell is enabled, so a cell disabled under
    // the pointer still loses its hover.
    SetHover (false);
    if (auto* list = GetList())
        list->CellMouseExit (this);
}

void ScrollableListCell::focusGained (FocusChangeType)
{
    // Hover is worked out afresh from the pointer. Passing true counts child components, so a
    // pointer over the rename label still hovers the cell.
    SetHover (isMouseOver (true));
}

void ScrollableListCell::focusLost (FocusChangeType)
{
    SetHover (isMouseOver (true));
}

void ScrollableListCell::mouseDown (const juce::MouseEvent& e)
{
    // Each press allows one new attempt to start a drag; see mouseDrag().
    m_dragAttempted = false;
    if (isEnabled() && HasText())
    {
        // Stored before sending, because delivery is synchronous and a listener may read the keys
        // during the callback.
        m_eventModifiers = e.mods;
        // A popup press is tested first, so a double click with the popup button is never an
        // activation. With the main button, the first press reports cellPressed and the second
        // cellActivated.
        const int reason = e.mods.isPopupMenu() ? cellPopupPressed : e.getNumberOfClicks() > 1 ? cellActivated : cellPressed;
        if (! RecordAndSend (reason, IsOnIcon (e.getPosition())))
            return;
    }
    // Repeats mouseDrag() every 250 ms while the button is held, so scrolling and the drag mode
    // keep up even when the pointer rests. mouseUp() ends it with 0.
    juce::Component::beginDragAutoRepeat (250);
}

int ScrollableListCell::DragModeFor (const juce::ModifierKeys& mods) const
{
    // A key counts only without the other two, so Shift and Command together choose the same mode
    // as no key.
    const bool shiftAlone = mods.isShiftDown() && ! mods.isCommandDown() && ! mods.isAltDown();
    const bool commandAlone = mods.isCommandDown() && ! mods.isShiftDown() && ! mods.isAltDown();
    // An item that can be copied is copied by default; Shift swaps and Command moves it if the
    // item allows that, and otherwise it is still copied. An item that can move but not copy
    // moves, or swaps with Shift if it can. One that can only swap gives 2 whatever the keys, and
    // one that can do none of these gives 0.
    if (m_item.canCopy)
    {
        if (shiftAlone)
            return m_item.canSwap ? 2 : 3;
        if (commandAlone)
            return m_item.canMove ? 1 : 3;
        return 3;
    }
    if (m_item.canMove)
        return shiftAlone && m_item.canSwap ? 2 : 1;
    return m_item.canSwap ? 2 : 0;
}

void ScrollableListCell::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mods.isPopupMenu() || ! e.mouseWasDraggedSinceMouseDown() || ! HasText() || ! m_item.canDrag)
        return;
    auto* list = GetList();
    if (list == nullptr || findParentComponentOfClass<juce::DragAndDropContainer>() == nullptr)
        return;
    // Outside the list's bounds this handler neither starts a drag nor updates the scrolling or
    // the cursor.
    if (! list->getLocalBounds().contains (e.getEventRelativeTo (list).getPosition()))
        return;
    if (! m_dragAttempted)
    {
        // Set before the attempt and kept even if the list refuses, because mouseDrag() is called
        // many times in one press and would otherwise ask again each time.
        m_dragAttempted = true;
        juce::Component::SafePointer<ScrollableListCell> self (this);
        const bool started = list->StartDrag();
        if (self == nullptr)
            return;
        // Written after the check above, since StartDrag() may have led to this cell being
        // deleted.
        m_dragging = started;
    }
    if (! m_dragging)
        return;
    auto position = e.getPosition();
    list->AutoScrollForDrag (this, &position, e.mods.isCommandDown());
    const int mode = DragModeFor (e.mods);
    if (mode != m_dragMode)
    {
        // The cursor array has its own order, not that of the modes: 0 for move or none, 1 for
        // copy, 2 for swap. The cursor is set on a change of mode, not on each repeated drag call.
        const int cursor = mode == 2 ? 2 : mode == 3 ? 1 : 0;
        if (list->m_dragCursors[cursor] != nullptr)
            setMouseCursor (*list->m_dragCursors[cursor]);
        m_dragMode = mode;
    }
}

void ScrollableListCell::mouseUp (const juce::MouseEvent& e)
{
    if (m_dragging)
    {
        // The end of a drag sends no cellReleased, so the list does not get it as a click.
        // Scrolling and the cursor are put back here.
        m_dragging = false;
        m_dragMode = 0;
        if (auto* list = GetList())
            list->m_autoScrollTimer.stopTimer();
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
    else if (HasText() && isEnabled() && getLocalBounds().contains (e.getPosition())
             && (e.mods.isPopupMenu() || e.getNumberOfClicks() == 1))
    {
        // Reached for a release inside the cell. With the main button it must end a single click,
        // so the second release of a double click is not reported after cellActivated.
        m_eventModifiers = e.mods;
        if (! RecordAndSend (e.mods.isPopupMenu() ? cellPopupReleased : cellReleased, IsOnIcon (e.getPosition())))
            return;
    }
    m_dragAttempted = false;
    juce::Component::beginDragAutoRepeat (0);
}

//==============================================================================
// Keys

bool ScrollableListCell::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    auto* list = GetList();
    if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isCommandDown() && ! mods.isAltDown())
    {
        // Tab leaves the list as a whole: the focus goes on from the list, not to the neighbouring
        // cell. Shift reverses the direction.
        if (list != nullptr)
            list->moveKeyboardFocusToSibling (! mods.isShiftDown());
        else
            moveKeyboardFocusToSibling (! mods.isShiftDown());
        return true;
    }
    if (list != nullptr)
    {
        // The list sees the key before the cell does, and its answer may delete this cell. In that
        // case the key counts as used, since no member may be read any more.
        juce::Component::SafePointer<ScrollableListCell> self (this);
        const bool used = list->keyPressed (key);
        if (used || self == nullptr)
            return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey && HasText())
    {
        m_eventModifiers = mods;
        // The result can be ignored because nothing after this call touches the cell.
        RecordAndSend (cellActivated, false);
        return true;
    }
    return false;
}

//==============================================================================
// Dropping cells

bool ScrollableListCell::isInterestedInDragSource (const SourceDetails& details)
{
    // The target's own item must be draggable too, and a cell does not accept itself.
    if (! m_item.canDrag || ! isEnabled() || details.sourceComponent.get() == this)
        return false;
    auto* list = GetList();
    if (list == nullptr)
        return false;
    const auto description = details.description.toString();
    // A drag with this list's own description must come from a cell, though that cell may sit in
    // another list. Other descriptions need an exact, case-sensitive match in the accepted ones.
    if (description == list->m_dragDescription)
        return dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()) != nullptr;
    return list->m_acceptedDragDescriptions.contains (description, false);
}

int ScrollableListCell::InsertZoneFor (int y, int height)
{
    if (height <= 0)
        return 0;
    // In a cell 30 high, y 5 gives 0.17 and zone 1, y 15 gives 0.5 and zone 0, and y 25 gives 0.83
    // and zone 2. A cell without height gives 0, which also avoids dividing by zero.
    const float f = (float) y / (float) height;
    return f < 0.33f ? 1 : f > 0.66f ? 2 : 0;
}

void ScrollableListCell::UpdateInsertZone()
{
    UpdateInsertZone (getMouseXYRelative().y);
}

void ScrollableListCell::UpdateInsertZone (int pointerY)
{
    int position = 0;
    auto* list = GetList();
    // The keys are read afresh, so pressing one that turns the move into a copy or swap takes the
    // insert line away at the next update.
    if (list != nullptr && m_item.insertOnMove && DragModeFor (juce::ModifierKeys::currentModifiers) == 1)
        if (list->ChooseDragContainer()->isDragAndDropActive())
            position = InsertZoneFor (pointerY, getHeight());
    if (position != m_insertPosition)
    {
        m_insertPosition = position;
        repaint();
    }
}

void ScrollableListCell::itemDragEnter (const SourceDetails& details)
{
    SetDropHighlight (true);
    UpdateInsertZone (details.localPosition.y);
}

void ScrollableListCell::itemDragMove (const SourceDetails& details)
{
    SetDropHighlight (true);
    UpdateInsertZone (details.localPosition.y);
    auto* list = GetList();
    if (list == nullptr)
        return;
    // The span shown covers as many cells as are selected in the source's list. A source that is
    // not a cell, or has no list, counts as one.
    int count = 1;
    if (auto* source = dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()))
        if (auto* sourceList = source->GetList())
            count = sourceList->GetSelectedCount();
    list->ShowDropSpan (this, count, true);
    auto position = details.localPosition;
    list->AutoScrollForDrag (this, &position, juce::ModifierKeys::currentModifiers.isCommandDown());
}

void ScrollableListCell::itemDragExit (const SourceDetails& details)
{
    SetDropHighlight (false);
    UpdateInsertZone (details.localPosition.y);
    if (auto* list = GetList())
    {
        list->ShowDropSpan (this, 0, false);
        list->m_autoScrollTimer.stopTimer();
    }
}

void ScrollableListCell::itemDropped (const SourceDetails& details)
{
    // The mode follows the keys held at the moment of the drop, not those held when the drag
    // began. It is worked out before DropOnCell(), after which the cell may no longer exist.
    const int mode = DragModeFor (juce::ModifierKeys::currentModifiers);
    juce::Component::SafePointer<ScrollableListCell> self (this);
    if (auto* list = GetList())
    {
        list->m_autoScrollTimer.stopTimer();
        // A source deleted during the drag reports nothing.
        if (auto* source = details.sourceComponent.get())
            list->DropOnCell (this, source, mode, m_insertPosition);
    }
    if (self == nullptr)
        return;
    // Reset after the drop was handed over, because the call above still needs m_insertPosition as
    // the user last saw it.
    SetDropHighlight (false);
    UpdateInsertZone (details.localPosition.y);
}

//==============================================================================
// Dropping files

bool ScrollableListCell::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Files need a cell with text, but unlike dropped cells they do not depend on the item's
    // canDrag.
    return isEnabled() && HasText() && ! files.isEmpty();
}

void ScrollableListCell::fileDragEnter (const juce::StringArray&, int, int)
{
    SetDropHighlight (true);
}

void ScrollableListCell::fileDragMove (const juce::StringArray& files, int x, int y)
{
    SetDropHighlight (true);
    if (auto* list = GetList())
    {
        list->ShowDropSpan (this, files.size(), true);
        juce::Point<int> position (x, y);
        list->AutoScrollForDrag (this, &position, juce::ModifierKeys::currentModifiers.isCommandDown());
    }
}

void ScrollableListCell::fileDragExit (const juce::StringArray&)
{
    SetDropHighlight (false);
    if (auto* list = GetList())
    {
        list->ShowDropSpan (this, 0, false);
        list->m_autoScrollTimer.stopTimer();
    }
}

void ScrollableListCell::filesDropped (const juce::StringArray& files, int, int)
{
    SetDropHighlight (false);
    if (auto* list = GetList())
        list->m_autoScrollTimer.stopTimer();
    if (files.isEmpty())
        return;
    // Kept in the cell because the event record holds just a reason and a flag; it must be filled
    // before the synchronous send.
    m_droppedFiles = files;
    RecordAndSend (cellFilesDropped, false);
}

//==============================================================================
// Rename and in-place changes

void ScrollableListCell::labelTextChanged (juce::Label* label)
{
    if (label == nullptr || label != m_renameLabel.get())
        return;
    const auto text = label->getText();
    // Case is ignored, so with "Main" reserved, "main" is refused as well. m_item.name still holds
    // the old name at this point.
    if (m_reservedNames.contains (text, true))
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Warning",
                                             "This name is reserved.\nPlease enter a different name.");
        // The alert does not block, so the editor is opened again at once with the refused text in
        // it. dontSendNotification keeps this from calling labelTextChanged() again.
        label->setText (text, juce::dontSendNotification);
        label->setVisible (true); // the editor takes the focus, which a hidden label cannot
        label->showEditor();
        repaint();
        return;
    }
    // The new name is in place before the listeners run, so they can read it from the item.
    m_item.name = text;
    if (! RecordAndSend (cellRenamed, false))
        return;
    if (auto* list = GetList(); list != nullptr && list->m_fitEachColumn && ! list->IsStretchedSingleColumn())
    {
        // With columns fitted to their content a new name can change a column's width. The layout
        // is done later by the async updater, and this index is set before that is triggered.
        list->m_pendingVisibleIndex = GetIndex();
        list->m_columnLayoutUpdater.triggerAsyncUpdate();
    }
    repaint();
}

void ScrollableListCell::SetTexts (const juce::String& numberText, const juce::String& name)
{
    m_item.numberText = numberText;
    m_item.name = name;
    juce::Component::SafePointer<ScrollableListCell> self (this);
    if (auto* list = GetList())
    {
        const bool fitting = list->m_fitEachColumn && ! list->IsStretchedSingleColumn();
        if (! fitting)
        {
            auto widthOf = [] (const juce::Font& f, const juce::String& t) { return (int) std::ceil (f.getStringWidthFloat (t)); };
            const int numberWidth = widthOf (m_numberFont.withHeight (m_numberFontHeight), numberText);
            // The extra "W" leaves some room after the name. Widths are rounded up: a number of 30
            // and a name of 75 need 105, so a cell 100 wide asks for a relayout.
            const int nameWidth = widthOf (m_nameFonts[0].withHeight (m_nameFontHeight), name + "W");
            const bool tooNarrow = getWidth() < numberWidth + nameWidth
                                   || (! m_extraColumnRects.empty() && m_nameRect.getWidth() < nameWidth);
            // The request is sent just when something does not fit. If the list deletes the cell
            // in answer, the method ends here.
            if (tooNarrow && ! RecordAndSend (cellRelayoutRequest, false))
                return;
        }
        else
            list->m_columnLayoutUpdater.triggerAsyncUpdate();
    }
    if (self == nullptr)
        return;
    // Assistive technology is told of the new title if this cell itself, not a child, has the
    // keyboard focus.
    if (hasKeyboardFocus (false))
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
    repaint();
}

void ScrollableListCell::SetExtraColumn (int index, const SLC_ITEM_LINE& column)
{
    if (index < 0)
        return;
    // Setting index 3 on an item with one column grows it to four, with columns 1 and 2 left
    // empty.
    if (m_item.extraColumns.size() < (size_t) index + 1)
        m_item.extraColumns.resize ((size_t) index + 1);
    m_item.extraColumns[(size_t) index] = column;
    const int needed = OrnScrollableListCtrl::MeasureLine (column, m_extraColumnFont.withHeight (m_extraColumnFontHeight), getHeight());
    juce::Component::SafePointer<ScrollableListCell> self (this);
    if (auto* list = GetList())
    {
        const bool fitting = list->m_fitEachColumn && ! list->IsStretchedSingleColumn();
        if (! fitting)
        {
            // A column that has no rectangle yet counts as too narrow, so the list is asked for a
            // layout that can give it one.
            const bool tooNarrow = (size_t) index >= m_extraColumnRects.size() || m_extraColumnRects[(size_t) index].getWidth() < needed;
            if (tooNarrow && ! RecordAndSend (cellRelayoutRequest, false))
                return;
        }
        else
            list->m_columnLayoutUpdater.triggerAsyncUpdate();
    }
    if (self != nullptr)
        repaint();
}
