/*
 * Arranges cells in a column-major grid inside a viewport and turns what happens to them into
 * reason codes for change listeners. Items are copied into cells, measured, and laid out by a grid
 * whose row and column counts the painting, hit testing, keyboard moves and drag scrolling then
 * share. Cells report presses, releases, renames and drops through change messages; the list
 * updates selection or drop state first, stores a single reason and then notifies its own
 * listeners, who read the reason back. The cells have to be removed before new ones are created,
 * and any change of cell width, height or count has to be followed by a fresh positioning pass.
 */
#include "widgets/OrnScrollableListCtrl.h"

#include <algorithm>
#include <cmath>

namespace
{
int WidthOf (const juce::Font& font, const juce::String& text)
{
    // Rounds up so that a fractional text width never yields a rectangle narrower than the text:
    // 40.2 becomes 41. Empty text is 0 without asking the font.
    return text.isEmpty() ? 0 : (int) std::ceil (font.getStringWidthFloat (text));
}

// Integer division rounded up, for non-negative a: 10 cells in columns of 4 give (10 + 3) / 4 = 3
// columns. A divisor of zero or less gives 0, so a grid without rows simply has no columns.
int CeilDiv (int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}
// The list area carries a one-pixel translation inside its holder, offset by
// its position, so the framework takes it for a transformed component and
// never walks its cells when it works out which children cover their
// parents: with that walk every repaint of the list would visit every cell.
// The holder, which the viewport sees, is untransformed.
constexpr int areaShift = 1;
} // namespace

//==============================================================================
// The area paints its cells itself: the framework's child painter visits
// every child and, for each one inside the clip, walks all later siblings,
// which makes a long list cost in proportion to its length. Here only the
// cells that meet the clip are found from the grid and painted.
struct OrnScrollableListCtrl::ScrollableListArea::ClippedPainter : juce::CachedComponentImage
{
    explicit ClippedPainter (ScrollableListArea& a) : area (a) {}

    // Paints in three layers: the area's own background, the cells that meet the clip, then the
    // dividers and group outlines on top. Every layer works inside its own saved graphics state,
    // so a clip or origin set for one cell cannot reach the next.
    void paint (juce::Graphics& g) override
    {
        {
            // The inner braces end this saved state before the clip is read below, so the search
            // for cells sees the clip as it was handed in, whatever the area's own paint did to
            // it.
            juce::Graphics::ScopedSaveState save (g);
            area.paint (g);
        }
        std::vector<int> indexes;
        area.m_owner.FindCellsMeeting (g.getClipBounds(), indexes);
        for (int index : indexes)
        {
            // No range check is needed here: FindCellsMeeting only hands out indexes below the
            // cell count. It looks at geometry alone, which is why visibility is tested
            // separately.
            auto& cell = *area.m_owner.m_cells[(size_t) index];
            if (! cell.isVisible())
                continue;
            juce::Graphics::ScopedSaveState save (g);
            if (cell.isTransformed())
            {
                // The cell's position has to come first and its own transform second, because a
                // component's transform works in its parent's coordinates. Afterwards the origin
                // is the cell's top-left, so the clip is reduced with local bounds.
                g.addTransform (juce::AffineTransform::translation ((float) cell.getX(), (float) cell.getY())
                                    .followedBy (cell.getTransform()));
                if (g.reduceClipRegion (cell.getLocalBounds()))
                    cell.paintEntireComponent (g, false);
            }
            else if (g.reduceClipRegion (cell.getBounds()))
            {
                // The clip was reduced before this move because getBounds is in area coordinates;
                // after the move the same rectangle would be offset twice.
                g.setOrigin (cell.getPosition());
                cell.paintEntireComponent (g, false);
            }
        }
        juce::Graphics::ScopedSaveState save (g);
        area.paintOverChildren (g);
    }

    // Nothing is cached here, so there is nothing to discard. Returning true lets the repaint
    // request travel on to the parent; false would tell the framework that it had been dealt with,
    // and the screen would not be refreshed.
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    ScrollableListArea& area;
};

OrnScrollableListCtrl::ScrollableListArea::ScrollableListArea (OrnScrollableListCtrl& owner) : m_owner (owner)
{
    // The component takes ownership of the painter, so it is not deleted by hand anywhere.
    setCachedComponentImage (new ClippedPainter (*this));
    // The translation and the position cancel out: the area sits at x = -1 and is moved by +1, so
    // it appears at 0. The two must change together, and SetAreaSize has to keep the same offset.
    setTransform (juce::AffineTransform::translation ((float) areaShift, 0.0f));
    setTopLeftPosition (-areaShift, 0);
}

OrnScrollableListCtrl::ScrollableListArea::~ScrollableListArea()
{
    // Drops the painter while the area still exists as a whole, since the painter holds a
    // reference to it.
    setCachedComponentImage (nullptr);
}

void OrnScrollableListCtrl::ScrollableListArea::paintOverChildren (juce::Graphics& g)
{
    // The callback is filled in by the list's constructor and leads to PaintOverCells; until then
    // nothing is drawn over the cells.
    if (m_paintOver)
        m_paintOver (g);
}

std::unique_ptr<juce::AccessibilityHandler> OrnScrollableListCtrl::ScrollableListArea::createAccessibilityHandler()
{
    // The area is only scaffolding for scrolling, so it is left out of the accessibility tree; the
    // outer control presents itself as the list.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

void OrnScrollableListCtrl::ColumnLayoutUpdater::handleAsyncUpdate()
{
    // Fitting comes before scrolling because it moves the columns; scrolling first would aim at
    // positions that are about to change. An index of -1 means that no cell is waiting, and
    // GetCell answers it with null.
    m_owner.FitColumnsToContent();
    if (auto* cell = m_owner.GetCell (m_owner.m_pendingVisibleIndex))
        m_owner.ScrollCellIntoView (cell);
    // Reset so that a later update that only concerns column widths does not scroll back to an old
    // cell.
    m_owner.m_pendingVisibleIndex = -1;
}

void OrnScrollableListCtrl::AutoScrollTimer::timerCallback()
{
    auto& list = m_owner;
    // The step is worked out again on every tick from the last drag point, so scrolling goes on
    // while the pointer rests in an edge zone, without new drag events. The timer ends itself once
    // the point leaves the zones or the list is no longer on screen.
    const auto step = list.ComputeScrollStep (list.m_dragLastPoint, list.m_fullStepScroll);
    if (step.isOrigin() || ! list.isShowing())
    {
        stopTimer();
        return;
    }
    const auto now = list.m_clock();
    // Each tick counts as drag activity. Without it, a pointer held still at the edge for more
    // than 1000 clock units would look like a new drag to AutoScrollForDrag, which would then
    // disarm the scrolling.
    list.m_dragLastTime = now;
    if (! list.m_autoScrollArmed)
    {
        // The difference is taken in unsigned 32-bit arithmetic, so it stays right when the
        // counter wraps: a start of 4294967200 and a present value of 104 give 200, which is still
        // below 300. Until the drag is armed the timer keeps running but does not scroll.
        list.m_autoScrollArmed = (juce::uint32) (now - list.m_dragStartTime) >= 300;
        if (! list.m_autoScrollArmed)
            return;
    }
    const auto before = list.m_viewport.getViewPosition();
    list.m_viewport.setViewPosition (before + step);
    // The viewport limits the position to its valid range, so an unchanged position after the call
    // means that the end has been reached and more ticks would do nothing.
    if (list.m_viewport.getViewPosition() == before)
        stopTimer();
}

//==============================================================================
OrnScrollableListCtrl::OrnScrollableListCtrl (int x, int y, int width, int height)
{
    m_editorOutlineColour = getLookAndFeel().findColour (juce::Label::outlineColourId);
    // This may call resized at once. That is harmless at this point because there are no cells
    // yet, and UpdateLayout returns early for an empty list.
    setBounds (x, y, width, height);
    m_designBounds = { x, y, width, height };
    m_viewport.setBounds (0, 0, width, height);
    // The holder lets clicks pass through itself but not past its children, so the area and its
    // cells still receive them.
    m_areaHolder.setInterceptsMouseClicks (false, true);
    m_areaHolder.addAndMakeVisible (m_listArea);
    // The false keeps ownership here: the holder is a member of the list, and the viewport must
    // not delete it.
    m_viewport.setViewedComponent (&m_areaHolder, false);
    m_listArea.m_paintOver = [this] (juce::Graphics& g) { PaintOverCells (g); };
    addAndMakeVisible (m_viewport);
    // The viewport and its scroll bars refuse the keyboard focus so that clicking or dragging a
    // bar does not take the arrow keys away from the list and its cells.
    m_viewport.setWantsKeyboardFocus (false);
    for (auto* bar : { &m_viewport.getHorizontalScrollBar(), &m_viewport.getVerticalScrollBar() })
    {
        bar->setWantsKeyboardFocus (false);
        bar->setMouseClickGrabsKeyboardFocus (false);
    }
    setWantsKeyboardFocus (true);
}

namespace
{
/** The framework's keyboard order, less the list's own descendants when the
    move starts from the list itself. */
class PastListTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit PastListTraverser (juce::Component& list) : m_list (list) {}

    juce::Component* getNextComponent (juce::Component* current) override { return Step (current, true); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return Step (current, false); }

    // Filters the framework's list of focusable components with the usual remove-then-erase pair.
    // isParentOf covers descendants at any depth but not the list itself, which therefore stays a
    // focus stop.
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        auto all = juce::KeyboardFocusTraverser::getAllComponents (parent);
        all.erase (std::remove_if (all.begin(), all.end(), [this] (juce::Component* c) { return m_list.isParentOf (c); }),
                   all.end());
        return all;
    }

private:
    // Calls the base class by its qualified name; going through the overrides above would lead
    // straight back into this method.
    juce::Component* Step (juce::Component* current, bool forward)
    {
        auto* next = forward ? juce::KeyboardFocusTraverser::getNextComponent (current)
                             : juce::KeyboardFocusTraverser::getPreviousComponent (current);
        // A move that starts anywhere but on the list keeps the framework's order. Only a move
        // from the list itself has to pass over its cells, since otherwise Tab would land on the
        // first focusable descendant instead of leaving the list.
        if (current != &m_list)
            return next;
        // Walks on until the candidate lies outside the list. A null result ends the walk and
        // means that there is nothing further in that direction.
        while (next != nullptr && m_list.isParentOf (next))
            next = forward ? juce::KeyboardFocusTraverser::getNextComponent (next)
                           : juce::KeyboardFocusTraverser::getPreviousComponent (next);
        return next;
    }

    juce::Component& m_list;
};
} // namespace

std::unique_ptr<juce::ComponentTraverser> OrnScrollableListCtrl::createKeyboardFocusTraverser()
{
    return std::make_unique<PastListTraverser> (*this);
}

// The timer and the pending update both hold a reference to the list, so they are stopped before
// anything is taken apart. The cells go while the area and viewport still exist, and the viewport
// lets go of the holder last.
OrnScrollableListCtrl::~OrnScrollableListCtrl()
{
    m_autoScrollTimer.stopTimer();
    m_columnLayoutUpdater.cancelPendingUpdate();
    RemoveAllCells();
    m_viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
ScrollableListCell* OrnScrollableListCtrl::GetCell (int index) const
{
    // The one range check for cell indexes. Callers lean on the null result instead of testing
    // first, for example with -1 for no cell or with an anchor left over from a longer list.
    return index >= 0 && index < (int) m_cells.size() ? m_cells[(size_t) index].get() : nullptr;
}

ScrollableListCell* OrnScrollableListCtrl::GetCellAt (int row, int column) const
{
    // The row needs its own check because a row that is too large would otherwise name a cell in
    // the next column: with 4 rows, row 5 of column 0 computes to index 5, which is row 1 of
    // column 1.
    if (row < 0 || column < 0 || row >= m_rowsPerColumn || column >= m_columnCount)
        return nullptr;
    return GetCell (row + m_rowsPerColumn * column);
}

// Finds the cells that overlap a rectangle in area coordinates without visiting the rest: a binary
// search over the columns, then a division for the rows. It relies on columns lying left to right
// in index order and on all rows having the same height. Results come out in ascending index
// order, and the vector is emptied first.
void OrnScrollableListCtrl::FindCellsMeeting (juce::Rectangle<int> r, std::vector<int>& indexes) const
{
    indexes.clear();
    const int rows = m_rowsPerColumn, count = (int) m_cells.size();
    if (rows < 1 || count == 0 || r.isEmpty())
        return;
    // Rounding up guarantees that the first cell of every counted column exists even when the last
    // column is short, so the lookup of a column's top cell below stays in range.
    const int columns = CeilDiv (count, rows);

    // Grid columns are laid left to right; find the first one that reaches r.
    auto columnAt = [&] (int c) { return m_cells[(size_t) (c * rows)]->getBounds(); };
    int lo = 0, hi = columns;
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        // The right edge is exclusive: with columns 100 wide, a rectangle starting at x = 100
        // skips column 0 and begins at column 1. If every column ends before the rectangle, lo
        // becomes the column count and the loop below does not run.
        if (columnAt (mid).getRight() <= r.getX())
            lo = mid + 1;
        else
            hi = mid;
    }
    const int rh = juce::jmax (1, (int) m_rowHeight);
    // Cells start one pixel down, hence the - 1, and one spare row on either side covers rounding;
    // the exact test follows in the loop. With a row height of 20 and a rectangle from y = 45 to
    // 55, the range is rows 1 to 3, and only row 2, which spans 41 to 61, passes.
    const int firstRow = juce::jlimit (0, rows - 1, (r.getY() - 1) / rh - 1);
    const int lastRow = juce::jlimit (0, rows - 1, (r.getBottom() - 1) / rh + 1);
    for (int c = lo; c < columns && columnAt (c).getX() < r.getRight(); ++c)
        for (int row = firstRow; row <= lastRow; ++row)
        {
            const int index = row + rows * c;
            // The last column may hold fewer cells than there are rows, so the index is checked
            // before it is used.
            if (index < count && m_cells[(size_t) index]->getBounds().intersects (r))
                indexes.push_back (index);
        }
}

ScrollableListCell* OrnScrollableListCtrl::GetCellAtAreaPoint (juce::Point<int> p) const
{
    std::vector<int> found;
    // A point is treated as a rectangle of one pixel. Null means that no cell lies there, for
    // example at y = 0, because the cells start at y = 1.
    FindCellsMeeting ({ p.x, p.y, 1, 1 }, found);
    return found.empty() ? nullptr : GetCell (found.front());
}

ScrollableListCell* OrnScrollableListCtrl::GetFirstSelectedCell() const
{
    // First means lowest index: down the first column, then down the next. Keyboard moves and
    // dragging both start from this cell when several are selected.
    for (auto& cell : m_cells)
        if (cell->m_selected)
            return cell.get();
    return nullptr;
}

int OrnScrollableListCtrl::GetSelectedCount() const
{
    int n = 0;
    for (auto& cell : m_cells)
        n += cell->m_selected ? 1 : 0;
    return n;
}

int OrnScrollableListCtrl::ScrollBarThickness() const
{
    return m_viewport.getScrollBarThickness();
}

// Has to choose the same font as PushCellLook gives to the cells; a difference would make the
// measured widths disagree with the font the cells hold.
juce::Font OrnScrollableListCtrl::ExtraColumnFont() const
{
    return m_useExtraColumnFont ? m_extraColumnFont.withHeight (m_extraColumnFontHeight)
                                : m_nameFonts[0].withHeight (m_nameFontHeight);
}

// A negative icon size means automatic: the font height, but no more than the row height. A font
// height of 16.4 in a 14-pixel row gives 14. Zero is a size like any other, and a row height of
// zero or less sets no limit.
int OrnScrollableListCtrl::LineIconSize (const SLC_ITEM_LINE& line, const juce::Font& font, int rowHeight)
{
    if (line.iconSize >= 0)
        return line.iconSize;
    int s = juce::roundToInt (font.getHeight());
    if (rowHeight > 0 && rowHeight < s)
        s = rowHeight;
    return s;
}

// Width of one extra-column entry: icons, the gaps between them, then a gap and the text. With
// size 16, gap 4, spans 2 and 1, and text 30 wide, the icons take 36 and 16, the gap between them
// 4, and the text part 34, which makes 90.
int OrnScrollableListCtrl::MeasureLine (const SLC_ITEM_LINE& line, const juce::Font& font, int rowHeight)
{
    const int textWidth = WidthOf (font, line.text);
    const int n = (int) line.icons.size();
    if (n == 0)
        return textWidth;
    const int s = LineIconSize (line, font, rowHeight);
    int w = 0;
    for (int k = 0; k < n; ++k)
    {
        // An icon may span several icon places, and the gaps inside the span belong to it. Icons
        // without an entry in the span list take one place.
        const int span = k < (int) line.iconSpans.size() ? line.iconSpans[(size_t) k] : 1;
        w += span * s + (span - 1) * line.iconGap;
    }
    w += line.iconGap * (n - 1);
    if (line.text.isNotEmpty())
        w += line.iconGap + textWidth;
    return w;
}

//==============================================================================
// Measuring, grid and building

void OrnScrollableListCtrl::MeasureTextColumns (const juce::Array<SLC_ITEM*>& items, int& widestNumber, int& widestName) const
{
    widestNumber = 0;
    widestName = 0;
    const auto numberFont = m_numberFont.withHeight (m_numberFontHeight);
    const auto nameFont = m_nameFonts[0].withHeight (m_nameFontHeight);
    for (auto* item : items)
    {
        // A null entry stands for an empty place in the grid. It takes no part in the measuring
        // but still gets a cell in CreateCells.
        if (item == nullptr)
            continue;
        widestNumber = juce::jmax (widestNumber, WidthOf (numberFont, item->numberText));
        // The extra letter leaves slack after the longest name, and it also keeps the name column
        // from shrinking to nothing when the names are empty.
        widestName = juce::jmax (widestName, WidthOf (nameFont, item->name + "W"));
    }
}

void OrnScrollableListCtrl::MeasureLineColumns (const juce::Array<SLC_ITEM*>& items, juce::Array<int>& widths) const
{
    widths.clearQuick();
    const auto font = ExtraColumnFont();
    for (auto* item : items)
    {
        if (item == nullptr)
            continue;
        for (size_t j = 0; j < item->extraColumns.size(); ++j)
        {
            // Items may have different numbers of extra columns. The array grows to the longest of
            // them, and missing entries count as width 0.
            while ((size_t) widths.size() <= j)
                widths.add (0);
            widths.set ((int) j, juce::jmax (widths[(int) j], MeasureLine (item->extraColumns[j], font, m_rowHeight)));
        }
    }
    for (int j = 0; j < widths.size(); ++j)
    {
        // The minimum applies to the content and the gap is added afterwards: content 40, minimum
        // 50 and gap 8 give 58. LayoutCellTexts takes the gap off again when it places the texts.
        // Minimums for columns that no item uses are ignored.
        if (j < m_minExtraColumnWidths.size())
            widths.set (j, juce::jmax (widths[j], m_minExtraColumnWidths[j]));
        widths.set (j, widths[j] + m_extraColumnGap);
    }
}

int OrnScrollableListCtrl::ColumnWidthFor (int widestNumber, int widestName, const juce::Array<int>& extraWidths) const
{
    int sum = 0;
    for (int w : extraWidths)
        sum += w;
    // The minimum covers the number, name and extra columns together; badge area, leading width
    // and padding come on top. With minimum 100, texts adding up to 90, no badge, leading 16 and
    // padding 4, the result is 120.
    int width = juce::jmax ((int) m_minColumnWidth, widestName + widestNumber + sum) + m_badgeAreaInUse + m_leadingWidth + m_rightPadding;
    // A stretched single column fills the view less the scroll bar, so a vertical bar does not
    // force a horizontal one. Content wider than that still wins.
    if (IsStretchedSingleColumn())
        width = juce::jmax (width, juce::jmax (0, m_viewport.getWidth() - ScrollBarThickness()));
    return juce::jmax (0, width);
}

// Measures again from the items held by the cells, for changes of layout that do not bring new
// items. The pointers collected here lead into the cells and must not be kept beyond this call.
int OrnScrollableListCtrl::ComputeColumnWidthFromCells (int& widestNumber, juce::Array<int>& extraWidths) const
{
    juce::Array<SLC_ITEM*> items;
    items.ensureStorageAllocated ((int) m_cells.size());
    for (auto& cell : m_cells)
        items.add (&cell->m_item);
    int widestName = 0;
    MeasureTextColumns (items, widestNumber, widestName);
    MeasureLineColumns (items, extraWidths);
    return ColumnWidthFor (widestNumber, widestName, extraWidths);
}

void OrnScrollableListCtrl::ComputeGrid (int columnWidth, int rowHeight, int itemCount)
{
    // Both counts start at zero so that an unknown layout mode leaves an empty grid. Other methods
    // take fewer than one row as their sign to do nothing, which also protects their divisions.
    m_rowsPerColumn = 0;
    m_columnCount = 0;
    // A row height or layout count below 1 counts as 1, so no grid divides by zero.
    rowHeight = juce::jmax (1, rowHeight);
    itemCount = juce::jmax (0, itemCount);
    switch (m_layoutMode)
    {
        case 0:
            // Mode 0 fills the height of the view and adds columns as needed. The bar's thickness
            // is always taken off so that a horizontal bar does not cover the last row: height
            // 200, bar 18 and row height 20 give 9 rows, and 25 items then need 3 columns.
            m_rowsPerColumn = juce::jmax (1, juce::jmax (0, m_viewport.getHeight() - ScrollBarThickness()) / rowHeight);
            m_columnCount = CeilDiv (itemCount, m_rowsPerColumn);
            break;
        case 1:
            // Mode 1 fixes the number of columns and lets the rows grow; mode 2 below is its
            // mirror image. Without items, mode 1 ends with columns but no rows.
            m_columnCount = SafeLayoutCount();
            m_rowsPerColumn = CeilDiv (itemCount, m_columnCount);
            break;
        case 2:
            m_rowsPerColumn = SafeLayoutCount();
            m_columnCount = CeilDiv (itemCount, m_rowsPerColumn);
            break;
        default:
            break;
    }
    // No items, nothing to scroll to: an empty column wider than the view would show a scroll bar.
    SetAreaSize (itemCount > 0 ? columnWidth * m_columnCount : 0, rowHeight * m_rowsPerColumn);
    // Returns the view to the top-left. Every path through ComputeGrid therefore loses the scroll
    // position, and a caller that wants to keep it has to save and restore it, as RebuildCells
    // does.
    m_areaHolder.setTopLeftPosition (0, 0);
    for (auto* bar : { &m_viewport.getHorizontalScrollBar(), &m_viewport.getVerticalScrollBar() })
    {
        bar->setWantsKeyboardFocus (false);
        bar->setMouseClickGrabsKeyboardFocus (false);
    }
}

// Area and holder must always have the same size, because the viewport takes its scroll range from
// the holder while the cells live in the area. The shift is repeated here because setBounds
// replaces the position as well.
void OrnScrollableListCtrl::SetAreaSize (int width, int height)
{
    m_listArea.setBounds (-areaShift, 0, width, height);
    m_areaHolder.setSize (width, height);
}

// Copies the list's fonts and colours into one cell. A selected colour of 0 counts as not set and
// falls back to the matching normal colour.
void OrnScrollableListCtrl::PushCellLook (ScrollableListCell& cell)
{
    cell.m_numberFont = m_numberFont.withHeight (m_numberFontHeight);
    cell.m_numberFontHeight = m_numberFontHeight;
    cell.m_numberColour = m_numberColour;
    cell.m_numberColourSelected = m_numberColourSelected != 0 ? m_numberColourSelected : m_numberColour;
    cell.SetNameFonts (&m_nameFonts[0], &m_nameFonts[1], &m_nameFonts[2], &m_nameFonts[3], m_nameColour,
                       m_nameFontHeight, m_nameColourSelected, m_nameColourHover);
    // Without a font of their own the extra columns take the regular name font, its height and its
    // colours, in line with ExtraColumnFont.
    if (m_useExtraColumnFont)
    {
        cell.m_extraColumnFont = m_extraColumnFont.withHeight (m_extraColumnFontHeight);
        cell.m_extraColumnFontHeight = m_extraColumnFontHeight;
        cell.m_extraColumnColour = m_extraColumnColour;
        cell.m_extraColumnColourSelected = m_extraColumnColourSelected != 0 ? m_extraColumnColourSelected : m_extraColumnColour;
    }
    else
    {
        cell.m_extraColumnFont = m_nameFonts[0].withHeight (m_nameFontHeight);
        cell.m_extraColumnFontHeight = m_nameFontHeight;
        cell.m_extraColumnColour = m_nameColour;
        cell.m_extraColumnColourSelected = m_nameColourSelected != 0 ? m_nameColourSelected : m_nameColour;
    }
    cell.m_hoverColour = m_hoverColour;
    cell.m_selectionColour = m_selectionColour;
    cell.m_overlapColour = m_overlapColour;
}

// Builds the grid from scratch and expects m_cells to be empty, because a cell's index is its
// place in the vector. The order matters: badge area and row height come first since the width
// measurement reads them, then the common column width, then the grid, then the cells.
void OrnScrollableListCtrl::CreateCells (const juce::Array<SLC_ITEM*>& items)
{
    bool anyExtra = false, anyBadge = false;
    for (auto* item : items)
        if (item != nullptr)
        {
            anyExtra = anyExtra || ! item->extraColumns.empty();
            anyBadge = anyBadge || item->showBadge;
        }
    // One item with a badge is enough to reserve the badge area in every cell, which keeps numbers
    // and names aligned across the list.
    m_badgeAreaInUse = anyBadge ? m_badgeAreaWidth : 0;

    m_columnWidth = m_minColumnWidth;
    m_rowHeight = m_minRowHeight;
    float textHeight = juce::jmax (m_numberFontHeight, m_nameFontHeight);
    if (anyExtra)
        textHeight = juce::jmax (textHeight, m_useExtraColumnFont ? m_extraColumnFontHeight : m_nameFontHeight);
    // The row only grows when the text is taller than the minimum: with a minimum of 18, a height
    // of 22.4 gives 22, while 17 leaves it at 18.
    if (textHeight > (float) m_minRowHeight)
        m_rowHeight = juce::roundToInt (textHeight);
    m_rowHeight = juce::jmax (1, (int) m_rowHeight);

    int widestNumber = 0, widestName = 0;
    juce::Array<int> extraWidths;
    MeasureTextColumns (items, widestNumber, widestName);
    MeasureLineColumns (items, extraWidths);
    m_columnWidth = ColumnWidthFor (widestNumber, widestName, extraWidths);

    ComputeGrid (m_columnWidth, m_rowHeight, items.size());

    // The grid is filled completely, so there can be more cells than items: 25 items in 9 rows and
    // 3 columns make 27 cells, the last two of them empty.
    const int places = m_rowsPerColumn * m_columnCount;
    m_cells.reserve ((size_t) places);
    for (int column = 0; column < m_columnCount; ++column)
        for (int row = 0; row < m_rowsPerColumn; ++row)
        {
            // The loops run down each column before moving right, so this index equals the
            // position the cell is about to take in m_cells.
            const int index = row + m_rowsPerColumn * column;
            auto owned = std::make_unique<ScrollableListCell>();
            auto* cell = owned.get();
            m_cells.push_back (std::move (owned));
            cell->m_row = row;
            cell->m_column = column;
            // The extra pixel at the top is part of the grid's geometry. FindCellsMeeting,
            // PositionCells and FitColumnsToContent count on the same offset, so it can only be
            // changed in all of them together.
            cell->setBounds (m_columnWidth * column, m_rowHeight * row + 1, m_columnWidth, m_rowHeight);
            // From here on the cell reports its events to changeListenerCallback, which ignores
            // any cell that is not a child of the area.
            cell->addChangeListener (this);
            cell->m_scaleFactor = m_scaleFactor;
            cell->ApplyScale (false);
            PushCellLook (*cell);
            cell->m_underlineCurrent = m_underlineCurrentItem;
            cell->m_renameMaxLength = m_maxRenameLength;
            cell->m_renameCharacters = m_renameCharacters;
            cell->setVisible (true);
            // The area only displays the cell; m_cells owns it. RemoveAllCells therefore detaches
            // the children before it deletes them.
            m_listArea.addChildComponent (cell);

            auto* item = index < items.size() ? items[index] : nullptr;
            if (item == nullptr)
                continue;
            // The cell keeps its own copy of the item, and this list does not hold on to the
            // caller's pointer.
            cell->m_item = *item;
            cell->setTooltip (item->tooltip);
            if (item->icon != nullptr)
            {
                cell->m_icon = item->icon->createCopy();
                cell->m_iconIsDefault = false;
                // Negative values ask for defaults: the leading width for the slot and the
                // drawable's own width for the icon.
                cell->m_iconSlotWidth = item->iconSlotWidth < 0 ? (int) m_leadingWidth : item->iconSlotWidth;
                cell->m_iconSize = item->iconSize < 0 ? cell->m_icon->getWidth() : item->iconSize;
            }
            else if (m_defaultCellIcon != nullptr)
            {
                cell->m_icon = m_defaultCellIcon->createCopy();
                cell->m_iconIsDefault = true;
                cell->m_iconSlotWidth = m_leadingWidth;
                cell->m_iconSize = cell->m_icon->getWidth();
            }
            LayoutCellTexts (cell, widestNumber, extraWidths, -1);
            cell->m_renameNameOnly = m_renameNameOnly;
            cell->resized();
            // Has to follow PushCellLook, which would otherwise overwrite the item's colour with
            // the list's. The selected colour follows the item only while the list has none of its
            // own.
            if (item->useNameColour)
            {
                cell->m_nameColour = item->nameColour;
                if (m_nameColourSelected == 0)
                    cell->m_nameColourSelected = item->nameColour;
                cell->UpdateEditorLabelStyle();
            }
            if (item->useOwnEditLimits)
            {
                // Replaces the list-wide rename limits that were given to the cell above, for this
                // item only.
                cell->m_renameMaxLength = item->maxNameLength;
                cell->m_renameCharacters = item->allowedNameCharacters;
            }
        }

    // Only possible once all cells exist, because the fitting measures the items inside them.
    if (m_fitEachColumn && ! IsStretchedSingleColumn())
        FitColumnsToContent();
}

// Divides a cell from left to right into icon, badge, number, name and extra columns, and the name
// takes what is left. With width 200, leading 16, no badge, number 20, one extra column of 48
// including a gap of 8, and padding 4, the name gets 112 from x = 36, and the extra column gets 40
// from x = 156.
void OrnScrollableListCtrl::LayoutCellTexts (ScrollableListCell* cell, int widestNumber, const juce::Array<int>& extraWidths, int width)
{
    if (cell == nullptr)
        return;
    // A negative width stands for the common column width; FitColumnsToContent passes the width of
    // its own column instead.
    if (width < 0)
        width = m_columnWidth;
    const int h = m_rowHeight;
    const int lw = m_leadingWidth, bw = m_badgeAreaInUse;
    const int numberX = bw < 1 ? lw : lw + bw;
    const juce::Rectangle<int> badge = bw < 1 ? juce::Rectangle<int>() : juce::Rectangle<int> (lw, 0, bw, h);
    if (badge != cell->m_badgeRect)
    {
        cell->m_badgeRect = badge;
        cell->repaint();
    }
    int sum = 0;
    for (int w : extraWidths)
        sum += w;
    // In a cell that is too narrow the name shrinks to zero first, while the number and the extra
    // columns keep their measured widths.
    const int nameWidth = juce::jmax (0, width - (widestNumber + numberX + sum + m_rightPadding));
    cell->m_iconRect = { 0, 0, lw, h };
    cell->m_numberRect = { numberX, 0, widestNumber, h };
    cell->m_nameRect = { widestNumber + numberX, 0, nameWidth, h };
    cell->m_extraColumnRects.clear();
    int x = widestNumber + numberX + nameWidth;
    for (int w : extraWidths)
    {
        // The measured width already contains the gap, so it is left free in front of the text and
        // subtracted from the rectangle.
        cell->m_extraColumnRects.push_back ({ x + m_extraColumnGap, 0, juce::jmax (0, w - m_extraColumnGap), h });
        x += w;
    }
    cell->resized();
    cell->repaint();
}

// Gives each grid column the width its own items need. m_columnWidth keeps the common width
// meanwhile, and the drag scrolling still takes its zones and steps from it. A stretched single
// column is left alone, since its width follows the view.
void OrnScrollableListCtrl::FitColumnsToContent()
{
    if (! m_fitEachColumn || IsStretchedSingleColumn() || m_cells.empty() || m_rowsPerColumn < 1)
        return;
    const int rows = m_rowsPerColumn;
    int x = 0;
    for (size_t start = 0; start < m_cells.size(); start += (size_t) rows)
    {
        // The last column can be shorter than the others, so its end is limited to the number of
        // cells.
        const size_t end = juce::jmin (m_cells.size(), start + (size_t) rows);
        juce::Array<SLC_ITEM*> items;
        for (size_t k = start; k < end; ++k)
            items.add (&m_cells[k]->m_item);
        int widestNumber = 0, widestName = 0;
        juce::Array<int> extraWidths;
        MeasureTextColumns (items, widestNumber, widestName);
        MeasureLineColumns (items, extraWidths);
        int sum = 0;
        for (int w : extraWidths)
            sum += w;
        // The same sum as in ColumnWidthFor, without the stretching. A change to the parts of a
        // cell has to be made in both places.
        const int d = m_badgeAreaInUse + m_leadingWidth + juce::jmax ((int) m_minColumnWidth, widestNumber + widestName + sum) + m_rightPadding;
        for (size_t k = start; k < end; ++k)
        {
            m_cells[k]->setBounds (x, m_rowHeight * ((int) k % rows) + 1, d, m_rowHeight);
            LayoutCellTexts (m_cells[k].get(), widestNumber, extraWidths, d);
        }
        // Each column starts where the one before it ended, which keeps the left-to-right order
        // that the binary search in FindCellsMeeting depends on.
        x += d;
    }
    SetAreaSize (x, m_listArea.getHeight());
    m_listArea.repaint();
}

//==============================================================================
// Items, fonts and look

void OrnScrollableListCtrl::SetItems (const juce::Array<SLC_ITEM*>& items)
{
    // The old cells must go first, because CreateCells appends to the vector. The new cells start
    // unselected, the anchor returns to the first cell, and no reason is sent to listeners.
    RemoveAllCells();
    CreateCells (items);
    m_viewport.setViewPosition (0, 0);
    m_anchorIndex = 0;
    m_selectedOnPress = false;
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void OrnScrollableListCtrl::RemoveAllCells()
{
    // The cells are about to be deleted, so if one of them, something inside one, or the area
    // holds the keyboard focus, the list asks for it. A list that is not on screen cannot take the
    // focus, so there it is simply given up.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (focused == &m_listArea || m_listArea.isParentOf (focused))
        {
            if (isShowing())
                grabKeyboardFocus();
            else
                focused->giveAwayKeyboardFocus();
        }
    // Detached before deletion: a focus change during the removal can reach FocusCell, which then
    // sees that the cell is no longer showing and leaves it alone.
    m_listArea.removeAllChildren();
    m_cells.clear();
    SetAreaSize (0, 0);
}

// A null font means the framework's default font. Present cells are updated here, and cells
// created later get the same values from PushCellLook.
void OrnScrollableListCtrl::SetCellFont (const juce::Font* font, juce::uint32 colour, float height)
{
    m_numberFont = font != nullptr ? *font : juce::Font();
    m_numberFontHeight = height;
    m_numberColour = colour;
    m_numberColourSelected = colour;
    for (auto& cell : m_cells)
    {
        cell->m_numberFont = m_numberFont.withHeight (height);
        cell->m_numberFontHeight = height;
        cell->m_numberColour = colour;
        cell->m_numberColourSelected = colour;
        cell->repaint();
    }
}

void OrnScrollableListCtrl::SetCellFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                                          const juce::Font* boldItalic, juce::uint32 colour, float height, juce::uint32 selectedColour)
{
    const juce::Font* given[4] = { regular, bold, italic, boldItalic };
    for (int i = 0; i < 4; ++i)
        m_nameFonts[i] = given[i] != nullptr ? *given[i] : juce::Font();
    m_nameFontHeight = height;
    m_nameColour = colour;
    // With 0 for the selected colour the normal colour is used, so m_nameColourSelected stays 0
    // only if both are 0. Once it is set, CreateCells no longer puts an item's own colour in its
    // place.
    m_nameColourSelected = selectedColour != 0 ? selectedColour : colour;
    m_nameColourHover = colour;
    for (auto& cell : m_cells)
        cell->SetNameFonts (&m_nameFonts[0], &m_nameFonts[1], &m_nameFonts[2], &m_nameFonts[3], m_nameColour,
                            m_nameFontHeight, m_nameColourSelected, m_nameColourHover);
}

void OrnScrollableListCtrl::SetAltCellFont (const juce::Font* font, juce::uint32 colour, float height)
{
    // Ends the fallback to the name font: from now on both the measuring and PushCellLook use the
    // font, height and colours given here.
    m_useExtraColumnFont = true;
    m_extraColumnFont = font != nullptr ? *font : juce::Font();
    m_extraColumnFontHeight = height;
    m_extraColumnColour = colour;
    m_extraColumnColourSelected = colour;
    for (auto& cell : m_cells)
    {
        cell->m_extraColumnFont = m_extraColumnFont.withHeight (height);
        cell->m_extraColumnFontHeight = height;
        cell->m_extraColumnColour = colour;
        cell->m_extraColumnColourSelected = colour;
        cell->repaint();
    }
}

void OrnScrollableListCtrl::SetCellColours (juce::uint32 hover, juce::uint32 selection, juce::uint32 overlap)
{
    m_hoverColour = hover;
    m_selectionColour = selection;
    m_overlapColour = overlap;
    for (auto& cell : m_cells)
    {
        cell->m_hoverColour = hover;
        cell->m_selectionColour = selection;
        cell->m_overlapColour = overlap;
        cell->repaint();
    }
}

void OrnScrollableListCtrl::SetDefaultCellIcon (const juce::Image& image)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    // Kept as a pattern: CreateCells gives a copy to each item that has no icon of its own, so a
    // new image shows up in cells created after this call.
    m_defaultCellIcon = std::move (drawable);
}

void OrnScrollableListCtrl::SetScrollBarThickness()
{
    m_viewport.setScrollBarThickness (18);
}

// Changes the colour stored under an id or adds a new pair. As long as entries are only added
// through here, each id occurs once. The search is linear.
void OrnScrollableListCtrl::SetIdValue (std::vector<std::pair<int, juce::Colour>>& pairs, int id, juce::Colour value)
{
    bool found = false;
    for (auto& pair : pairs)
        if (pair.first == id)
        {
            pair.second = value;
            found = true;
        }
    if (! found)
        pairs.emplace_back (id, value);
}

//==============================================================================
// Layout

void OrnScrollableListCtrl::SetAutoColumnWidths (bool fitEachColumn)
{
    if (fitEachColumn == m_fitEachColumn)
        return;
    m_fitEachColumn = fitEachColumn;
    if (m_cells.empty())
        return;
    if (fitEachColumn)
    {
        // Going over to fitted columns needs no new grid, since the number of rows stays the same
        // and only widths and x positions change.
        if (! IsStretchedSingleColumn())
            FitColumnsToContent();
        return;
    }
    // A pending update could still scroll to its remembered cell after the columns have gone back
    // to a common width, so both the update and the index are dropped.
    m_columnLayoutUpdater.cancelPendingUpdate();
    m_pendingVisibleIndex = -1;
    int widestNumber = 0;
    juce::Array<int> extraWidths;
    // The fitted cells have differing widths, so the common width is measured again and given to
    // each cell before PositionCells lines them up.
    m_columnWidth = ComputeColumnWidthFromCells (widestNumber, extraWidths);
    for (auto& cell : m_cells)
    {
        cell->setSize (m_columnWidth, m_rowHeight);
        LayoutCellTexts (cell.get(), widestNumber, extraWidths, m_columnWidth);
    }
    PositionCells();
}

void OrnScrollableListCtrl::SetReorderMode (bool reorder)
{
    if (reorder == m_reorderMode)
        return;
    m_reorderMode = reorder;
    PositionCells();
}

bool OrnScrollableListCtrl::IsReorderModeInEffect() const
{
    // Reordering only takes effect in a single row or a single column, that is in mode 1 or 2 with
    // a count of one. In any other grid the setting is stored but this returns false.
    const bool singleLine = (m_layoutMode == 1 || m_layoutMode == 2) && SafeLayoutCount() == 1;
    return m_reorderMode && singleLine;
}

// Computes the grid for the present number of cells and moves each one to its place; sizes must
// already be right. With 4 rows, cell 6 goes to row 2 of column 1. The view returns to the
// top-left on the way.
void OrnScrollableListCtrl::PositionCells()
{
    ComputeGrid (m_columnWidth, m_rowHeight, (int) m_cells.size());
    const int rows = m_rowsPerColumn;
    // No rows means no cells or an unknown mode, and the division below would fail.
    if (rows < 1)
        return;
    for (size_t i = 0; i < m_cells.size(); ++i)
    {
        auto& cell = *m_cells[i];
        cell.m_row = (int) i % rows;
        cell.m_column = (int) i / rows;
        cell.setTopLeftPosition (m_columnWidth * cell.m_column, m_rowHeight * cell.m_row + 1);
    }
    if (m_fitEachColumn && ! IsStretchedSingleColumn())
        FitColumnsToContent();
}

// Only a stretched single column takes its width from the view, so other layouts return at once.
void OrnScrollableListCtrl::UpdateLayout()
{
    if (! IsStretchedSingleColumn() || m_cells.empty())
        return;
    int widestNumber = 0;
    juce::Array<int> extraWidths;
    const int width = ComputeColumnWidthFromCells (widestNumber, extraWidths);
    // Leaving early when the width is unchanged also keeps the scroll position, which
    // PositionCells would reset on every resize or move.
    if (width == m_columnWidth)
        return;
    m_columnWidth = width;
    for (auto& cell : m_cells)
    {
        cell->setSize (width, cell->getHeight());
        LayoutCellTexts (cell.get(), widestNumber, extraWidths, -1);
    }
    PositionCells();
}

void OrnScrollableListCtrl::ScrollCellIntoView (ScrollableListCell* cell)
{
    // A cell that is not in this area has no position that means anything to this viewport.
    if (cell == nullptr || cell->getParentComponent() != &m_listArea)
        return;
    // The area's place inside the viewport (its own position is offset by its translation).
    int ax = -m_viewport.getViewPositionX(), ay = -m_viewport.getViewPositionY();
    const int vw = m_viewport.getViewWidth(), vh = m_viewport.getViewHeight();
    // One axis; a cell larger than the view shows its top-left.
    auto fit = [] (int& a, int pos, int size, int view)
    {
        // lead is where the cell starts within the view. With a view of 100, offset 0 and a cell
        // of 20 at 130, the overflow is 50 and the offset becomes -50, so the cell ends exactly at
        // the lower or right edge. If shifting by the overflow would push the start out of view,
        // the start is aligned instead.
        const int lead = a + pos;
        if (lead < 0)
        {
            a = -pos;
            return;
        }
        const int overflow = lead + size - view;
        if (overflow <= 0)
            return;
        if (lead >= overflow)
            a -= overflow;
        else
            a = -pos;
    };
    const int oldX = ax, oldY = ay;
    fit (ax, cell->getX(), cell->getWidth(), vw);
    fit (ay, cell->getY(), cell->getHeight(), vh);
    if (ax != oldX || ay != oldY)
        m_viewport.setViewPosition (-ax, -ay);
}

//==============================================================================
// Painting

void OrnScrollableListCtrl::paint (juce::Graphics& g)
{
    if (m_fillBackground)
    {
        g.setColour (juce::Colour (m_backgroundColour));
        g.fillRect (getLocalBounds());
    }
    // The text is shown only when there are no cells at all; cells paint themselves through the
    // area and cover this background.
    if (! m_cells.empty() || m_emptyText.isEmpty())
        return;
    const auto area = m_emptyTextArea;
    if (m_highlightWords.isEmpty())
    {
        g.setFont (m_emptyTextFont);
        g.setColour (juce::Colour (m_emptyTextColour));
        g.drawFittedText (m_emptyText, area, juce::Justification (m_emptyTextJustification), 100, 0.0f);
        return;
    }
    const auto text = BuildEmptyListText();
    juce::TextLayout layout;
    layout.createLayout (text, (float) area.getWidth());
    layout.draw (g, area.toFloat());
}

juce::AttributedString OrnScrollableListCtrl::BuildEmptyListText() const
{
    juce::AttributedString text;
    const auto normal = juce::Colour (m_emptyTextColour), highlight = juce::Colour (m_highlightColour);
    // The words are split at blanks and joined again with single blanks, each with a colour of its
    // own.
    const auto words = juce::StringArray::fromTokens (m_emptyText, " ", "");
    for (int i = 0; i < words.size(); ++i)
    {
        if (i > 0)
            text.append (" ", m_emptyTextFont, normal);
        const auto& word = words[i];
        // Trailing punctuation is ignored in the comparison but kept in the text.
        const auto bare = word.trimCharactersAtEnd (".,;:!?");
        // The comparison is case-sensitive. With the highlight word "files", the token "files," is
        // matched without its comma, and the comma is then coloured along with the word.
        text.append (word, m_emptyTextFont, m_highlightWords.contains (bare, false) ? highlight : normal);
    }
    text.setJustification (juce::Justification (m_emptyTextJustification));
    text.setWordWrap (juce::AttributedString::byWord);
    return text;
}

// Runs after the cells have been painted and in area coordinates, so it can use cell positions
// directly and draws on top of them.
void OrnScrollableListCtrl::PaintOverCells (juce::Graphics& g)
{
    if (m_cells.empty() || m_rowsPerColumn < 1)
        return;
    const auto clip = g.getClipBounds();
    const int rows = m_rowsPerColumn;
    if (m_dividerColour != 0)
    {
        // Divider left of every column but the first, over the full height;
        // only the columns that meet the clip are visited.
        g.setColour (juce::Colour (m_dividerColour));
        const int columns = CeilDiv ((int) m_cells.size(), rows);
        std::vector<int> meeting;
        // Asks only for the strip of the first row, so each column answers with one cell whatever
        // the vertical scroll position. The strip is wider than the clip by the divider width on
        // both sides, because a divider reaches past its column's edge.
        FindCellsMeeting ({ clip.getX() - m_dividerWidth, 0, clip.getWidth() + 2 * m_dividerWidth, juce::jmax (1, m_rowHeight + 1) }, meeting);
        int first = columns, last = -1;
        for (int i : meeting)
        {
            first = juce::jmin (first, i / rows);
            last = juce::jmax (last, i / rows);
        }
        // The first column has no divider, hence the lower limit of 1. One column beyond the last
        // is included because its divider straddles the edge between the two. If nothing was
        // found, last is -1 and the loop does not run.
        for (int c = juce::jmax (1, first); c <= last + 1 && c < columns; ++c)
        {
            const int x = m_cells[(size_t) (c * rows)]->getX();
            // The divider is centred on the column's left edge: with x = 100 and a width of 3 it
            // covers 99 to 101.
            g.fillRect (x - m_dividerWidth / 2, 0, (int) m_dividerWidth, m_listArea.getHeight());
        }
    }
    if (m_groupSize > 0)
    {
        g.setColour (juce::Colour (m_groupOutlineColour));
        std::vector<int> meeting;
        FindCellsMeeting (clip.expanded (1), meeting);
        const int size = m_groupSize;
        std::vector<int> groupsSeen;
        for (int i : meeting)
        {
            const int group = i / size;
            // Only every other group is outlined: with a size of 3 these are cells 0 to 2, 6 to 8
            // and so on. Several cells of a group can meet the clip, so the groups already drawn
            // are remembered.
            if (group % 2 != 0 || std::find (groupsSeen.begin(), groupsSeen.end(), group) != groupsSeen.end())
                continue;
            groupsSeen.push_back (group);
            // The whole group is outlined even if a single cell of it meets the clip, since
            // otherwise the outline would change shape with each partial repaint.
            const int start = group * size, end = juce::jmin ((int) m_cells.size(), start + size);
            // One outline per grid column the group spans.
            for (int k = start; k < end;)
            {
                // A group can run on into the next column: with size 5 and 4 rows, cells 0 to 3
                // get one outline and cell 4 gets another.
                const int column = k / rows;
                juce::Rectangle<int> outline;
                // Empty cells of the group are outlined with it.
                for (; k < end && k / rows == column; ++k)
                {
                    auto& cell = *m_cells[(size_t) k];
                    const juce::Rectangle<int> r (cell.getX() + 1, cell.getY(), juce::jmax (0, cell.getWidth() - 2), cell.getHeight());
                    outline = outline.isEmpty() ? r : outline.getUnion (r);
                }
                if (outline.isEmpty())
                    continue;
                // The half-pixel offset puts the one-pixel line on pixel centres so that it stays
                // sharp, and the reduced size keeps it within the rectangle.
                g.drawRoundedRectangle ((float) outline.getX() + 0.5f, (float) outline.getY() + 0.5f,
                                        (float) juce::jmax (0, outline.getWidth() - 1), (float) juce::jmax (0, outline.getHeight() - 1),
                                        m_groupOutlineRadius, 1.0f);
            }
        }
    }
}

//==============================================================================
// Framework overrides

void OrnScrollableListCtrl::enablementChanged()
{
    const bool enabled = isEnabled();
    for (auto& cell : m_cells)
        cell->setEnabled (enabled);
}

void OrnScrollableListCtrl::resized()
{
    m_viewport.setBounds (getLocalBounds());
    UpdateLayout();
}

void OrnScrollableListCtrl::moved()
{
    m_viewport.setBounds (getLocalBounds());
    UpdateLayout();
}

std::unique_ptr<juce::AccessibilityHandler> OrnScrollableListCtrl::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::list);
}

void OrnScrollableListCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    for (auto& cell : m_cells)
        ScalePart (cell.get(), setTransform);
}

bool OrnScrollableListCtrl::HasFocusWithin() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == this || isParentOf (focused));
}

// All focus callbacks end here. A focus change between the list and its cells leaves the flag as
// it is, so selected cells are repainted only when the focus enters or leaves the list as a whole.
void OrnScrollableListCtrl::UpdateFocusFlag()
{
    const bool now = HasFocusWithin();
    if (now == m_hasFocus)
        return;
    m_hasFocus = now;
    if (m_useUnfocusedSelectionColour)
        for (auto& cell : m_cells)
            if (cell->m_selected)
                cell->repaint();
}

void OrnScrollableListCtrl::focusGained (FocusChangeType)
{
    UpdateFocusFlag();
    // When the list itself receives the focus, it tries to hand it to the selected or current
    // cell. The check leaves the focus alone if it has already moved on.
    if (juce::Component::getCurrentlyFocusedComponent() == this)
        FocusCell (nullptr);
}

void OrnScrollableListCtrl::focusLost (FocusChangeType)
{
    UpdateFocusFlag();
}

void OrnScrollableListCtrl::focusOfChildComponentChanged (FocusChangeType)
{
    UpdateFocusFlag();
}

//==============================================================================
// Selection

void OrnScrollableListCtrl::SetItemSelected (int index, bool selected, bool exclusive, bool notify)
{
    // Index -1 addresses every cell, empty ones included, and exclusive then has no meaning. Any
    // other index outside the grid changes nothing and sends nothing.
    if (index == -1)
    {
        for (auto& cell : m_cells)
            cell->SetSelected (selected);
    }
    else if (auto* target = GetCell (index))
    {
        if (exclusive)
            for (auto& cell : m_cells)
                cell->SetSelected (cell.get() == target ? selected : false);
        else
            target->SetSelected (selected);
    }
    else
        return; // outside the grid: ignored
    // Sent on request even if no cell changed its state, so listeners cannot take the message as
    // proof of a difference.
    if (notify)
        SendReason (reasonSelectionChanged);
}

// Selects every cell that has text and deselects the rest; this is what Command+A does in a list
// with multiple selection.
void OrnScrollableListCtrl::UpdateSelectionFlags()
{
    for (auto& cell : m_cells)
        cell->SetSelected (cell->HasText());
    SendReason (reasonSelectionChanged);
}

// Makes the first cell with this id both current and selected and clears both marks on all others,
// so a duplicate id further on is not marked. Listeners are not told. If the id is not found, the
// selection ends up empty although the id is still remembered.
bool OrnScrollableListCtrl::SelectItemById (int id, bool scrollIntoView)
{
    m_currentItemId = id;
    ScrollableListCell* found = nullptr;
    for (auto& cell : m_cells)
    {
        const bool match = found == nullptr && cell->HasText() && cell->m_item.id == id;
        if (match)
            found = cell.get();
        cell->SetCurrent (match);
        cell->SetSelected (match);
    }
    if (found == nullptr)
        return false;
    // A later Shift click extends the selection from this cell.
    m_anchorIndex = found->GetIndex();
    if (scrollIntoView)
        ScrollCellIntoView (found);
    FocusCell (found);
    return true;
}

int OrnScrollableListCtrl::GetNotifyReason() const
{
    const juce::ScopedLock lock (m_reasonLock);
    return m_notifyReason;
}

// Stores the reason before notifying, under the lock that GetNotifyReason uses. Ordinary messages
// are asynchronous and merge, so two reasons in quick succession reach listeners as one call that
// reads the later one. A rename is delivered at once, before this method returns.
void OrnScrollableListCtrl::SendReason (int reason)
{
    {
        const juce::ScopedLock lock (m_reasonLock);
        m_notifyReason = reason;
    }
    if (reason == reasonRenamed)
        sendSynchronousChangeMessage(); // cancels a pending asynchronous message first
    else
        sendChangeMessage();
}

void OrnScrollableListCtrl::FocusCell (ScrollableListCell* cell)
{
    // The focus is only ever moved within the list; it is never pulled away from another
    // component.
    if (! HasFocusWithin() || ! isShowing())
        return;
    auto* target = cell;
    // Without a given cell the first selected one is taken, and after that the current one. If
    // neither exists, the focus stays where it is.
    if (target == nullptr)
        target = GetFirstSelectedCell();
    if (target == nullptr)
        for (auto& c : m_cells)
            if (c->m_current)
            {
                target = c.get();
                break;
            }
    // A cell already taken off the list (while it empties to be filled again)
    // is not on screen: the list keeps the focus itself.
    if (target != nullptr && target->isShowing() && target->HasText() && ! target->hasKeyboardFocus (false))
        target->grabKeyboardFocus();
}

void OrnScrollableListCtrl::DeselectAll (bool notify)
{
    SetItemSelected (-1, false, false, notify);
}

// Both ends are included and may come in either order. Empty cells are passed over, and the
// messages of the single steps merge into one.
void OrnScrollableListCtrl::SelectRange (int from, int to, bool notify)
{
    for (int i = juce::jmin (from, to); i <= juce::jmax (from, to); ++i)
        if (auto* cell = GetCell (i); cell != nullptr && cell->HasText())
            SetItemSelected (i, true, false, notify);
}

// Works as a pair with OnCellReleased: m_selectedOnPress records that this press did the
// selecting, so the release does not undo it or take it for a second click. Pressing a cell that
// is already one of several selected changes nothing yet, so the whole selection can still be
// dragged.
void OrnScrollableListCtrl::OnCellPressed (ScrollableListCell* cell, bool onIcon)
{
    const int index = cell->GetIndex();
    if (index < 0)
        return;
    const auto mods = cell->m_eventModifiers;
    if (! m_multiSelect)
    {
        SetItemSelected (index, true, true, false);
        m_selectedOnPress = true;
        if (m_notifyOnPress)
            SendReason (onIcon && m_iconClickNotifies ? reasonIconOrSpace : reasonClicked);
        return;
    }
    const bool shift = mods.isShiftDown(), command = mods.isCommandDown();
    if (shift)
    {
        // A Shift click leaves the anchor where it is, so several in a row pivot on the same cell:
        // with anchor 3, clicking 6 selects 3 to 6, and clicking 1 next selects 1 to 3. An anchor
        // without a cell falls back to 0.
        const int anchor = GetCell (m_anchorIndex) != nullptr ? (int) m_anchorIndex : 0;
        if (! command)
            DeselectAll (true);
        SelectRange (anchor, index, true);
        m_selectedOnPress = true;
    }
    else if (command)
    {
        // Command on a cell that is already selected does nothing on the press; the release takes
        // it out of the selection.
        if (! cell->m_selected)
        {
            SetItemSelected (index, true, false, true);
            m_selectedOnPress = true;
            m_anchorIndex = index;
        }
    }
    else if (cell->m_selected && GetSelectedCount() <= 1)
        SendReason (reasonClicked);
    else if (! cell->m_selected)
    {
        // Cleared without a message, since selecting the new cell sends one for both steps.
        DeselectAll (false);
        SetItemSelected (index, true, false, true);
        m_selectedOnPress = true;
        m_anchorIndex = index;
    }
}

void OrnScrollableListCtrl::OnCellReleased (ScrollableListCell* cell, bool onIcon)
{
    const int index = cell->GetIndex();
    if (index < 0)
    {
        m_selectedOnPress = false;
        return;
    }
    const auto mods = cell->m_eventModifiers;
    if (! m_multiSelect)
    {
        // The counterpart of the press: a single-selection list reports the click either there or
        // here, never both.
        if (! m_notifyOnPress)
            SendReason (onIcon && m_iconClickNotifies ? reasonIconOrSpace : reasonClicked);
        m_selectedOnPress = false;
        return;
    }
    const bool shift = mods.isShiftDown(), command = mods.isCommandDown();
    if (command && ! shift)
    {
        // Without the flag, the release would at once deselect the cell that the same click had
        // just added.
        if (cell->m_selected && ! m_selectedOnPress)
            SetItemSelected (index, false, false, true);
    }
    else if (! shift)
    {
        const int selected = GetSelectedCount();
        if (onIcon && m_iconClickNotifies)
            SendReason (reasonIconOrSpace);
        else if (selected == 1)
        {
            // A request to rename needs a click on the one cell that was already selected; the
            // click that selected it does not count.
            if (cell->m_selected && ! m_selectedOnPress && cell->m_item.renamable)
                SendReason (reasonRenameRequest);
        }
        else if (selected >= 2 && cell->m_selected)
        {
            // A plain click on one of several selected cells reduces the selection to that cell,
            // which had to wait for the release.
            DeselectAll (false);
            SetItemSelected (index, true, false, true);
            m_anchorIndex = index;
        }
    }
    m_selectedOnPress = false;
}

void OrnScrollableListCtrl::OnCellPopupPressed (ScrollableListCell* cell)
{
    const int index = cell->GetIndex();
    // A popup click on an unselected cell selects it alone, while one inside the selection leaves
    // all of it in place. The popup reason itself follows on release.
    if (index >= 0 && ! cell->m_selected)
        SetItemSelected (index, true, true, true);
}

void OrnScrollableListCtrl::OnCellPopupReleased (ScrollableListCell* cell)
{
    if (cell->GetIndex() >= 0)
        SendReason (reasonPopupReleased);
}

void OrnScrollableListCtrl::NotifyCellAction (ScrollableListCell* cell, int reason)
{
    // A reason of 0 means that no action is set. The cell is only tested for null; listeners learn
    // which one is meant from the selection.
    if (cell != nullptr && reason != 0)
        SendReason (reason);
}

void OrnScrollableListCtrl::OnFilesDroppedOnCell (ScrollableListCell* cell)
{
    const int index = cell->GetIndex();
    // The scrolling and the highlights end even if the drop is rejected below.
    m_autoScrollTimer.stopTimer();
    ClearDropHighlights();
    if (index < 0 || cell->m_droppedFiles.isEmpty())
        return;
    // The drop details are stored before the message goes out, because listeners read them when it
    // arrives. Files have no source component, so that is cleared.
    m_dropIndex = index;
    m_droppedFiles = cell->m_droppedFiles;
    m_dropSource = nullptr;
    SendReason (reasonFilesDroppedOnCell);
}

void OrnScrollableListCtrl::OnCellRenamed (ScrollableListCell* cell)
{
    // Listeners run inside this call and may change the list, so the cell must not be used after
    // it.
    if (cell->GetIndex() >= 0)
        SendReason (reasonRenamed);
}

void OrnScrollableListCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* cell = dynamic_cast<ScrollableListCell*> (source);
    // Drops messages from cells that have been taken off the area.
    if (cell == nullptr || cell->getParentComponent() != &m_listArea)
        return;
    int reason = 0;
    bool onIcon = false;
    cell->GetEvent (reason, onIcon);
    switch (reason)
    {
        case ScrollableListCell::cellPressed:       OnCellPressed (cell, onIcon); break;
        case ScrollableListCell::cellReleased:      OnCellReleased (cell, onIcon); break;
        case ScrollableListCell::cellActivated:     NotifyCellAction (cell, reasonActivated); break;
        case ScrollableListCell::cellFilesDropped:  OnFilesDroppedOnCell (cell); break;
        case ScrollableListCell::cellRenamed:       OnCellRenamed (cell); break;
        case ScrollableListCell::cellPopupPressed:  OnCellPopupPressed (cell); break;
        case ScrollableListCell::cellPopupReleased: OnCellPopupReleased (cell); break;
        case ScrollableListCell::cellRelayoutRequest: RebuildCells(); break;
        default: break;
    }
}

void OrnScrollableListCtrl::RebuildCells()
{
    if (! m_relayoutOnGrowth)
        return;
    // The items live inside the cells that are about to be deleted, so they are copied out first.
    // Pointers to the copies are taken only once the vector is complete, as further growth could
    // move them.
    std::vector<SLC_ITEM> copies;
    copies.reserve (m_cells.size());
    int selectedIndex = -1;
    for (size_t i = 0; i < m_cells.size(); ++i)
    {
        copies.push_back (m_cells[i]->m_item);
        // Only the first selected cell is remembered, so a multiple selection comes back as a
        // single one.
        if (selectedIndex < 0 && m_cells[i]->m_selected)
            selectedIndex = (int) i;
    }
    const auto viewPosition = m_viewport.getViewPosition();
    juce::Array<SLC_ITEM*> items;
    for (auto& copy : copies)
        items.add (&copy);

    RemoveAllCells();
    CreateCells (items);
    m_viewport.setViewPosition (0, 0);
    m_anchorIndex = 0;
    m_selectedOnPress = false;
    if (isShowing())
        grabKeyboardFocus();
    repaint();
    // Has to wait until the new cells exist: an empty area has no scroll range, and building the
    // grid resets the position. The selected cell is brought into view afterwards, which moves the
    // view only if it is needed.
    m_viewport.setViewPosition (viewPosition);

    if (selectedIndex >= 0 && GetCell (selectedIndex) != nullptr)
    {
        SetItemSelected (selectedIndex, true, true, false);
        ScrollCellIntoView (GetFirstSelectedCell());
    }
}

//==============================================================================
// Keys

bool OrnScrollableListCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        // Return is used only when a reason is set and exactly one cell is selected. In all other
        // cases the key is passed on, for example to a default button.
        if (m_returnKeyReason != 0 && GetSelectedCount() == 1)
        {
            NotifyCellAction (GetFirstSelectedCell(), m_returnKeyReason);
            return true;
        }
        return false;
    }
    if (code == juce::KeyPress::spaceKey)
    {
        if (m_spaceKeyNotifies && GetFirstSelectedCell() != nullptr)
        {
            SendReason (reasonIconOrSpace);
            return true;
        }
        return false;
    }
    if ((code == 'a' || code == 'A') && mods.isCommandDown())
    {
        if (! m_multiSelect)
            return false;
        UpdateSelectionFlags();
        return true;
    }
    // Remembered before the move so that a key press that ends on the same cell does not send the
    // move reason.
    ScrollableListCell* before = GetFirstSelectedCell();
    ScrollableListCell* result = nullptr;
    if (code == juce::KeyPress::upKey)
        result = MoveSelectionDown (false);
    else if (code == juce::KeyPress::downKey)
        result = MoveSelectionDown (true);
    else if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && ! mods.isCommandDown())
        result = MoveSelectionAcross (code == juce::KeyPress::rightKey);
    else
        return false;
    if (result != nullptr)
    {
        if (m_notifyOnKeyboardMove && result != before)
            NotifyCellAction (result, m_keyboardMoveReason);
        // The move can return a cell that it did not select, such as an empty one, and such a cell
        // must not receive the focus.
        if (result->m_selected)
            FocusCell (result);
    }
    return true;
}

ScrollableListCell* OrnScrollableListCtrl::MoveSelectionDown (bool forward)
{
    return MoveSelection (forward ? 1 : -1, 0);
}

ScrollableListCell* OrnScrollableListCtrl::MoveSelectionAcross (bool forward)
{
    return MoveSelection (0, forward ? 1 : -1);
}

ScrollableListCell* OrnScrollableListCtrl::MoveSelection (int rowStep, int columnStep)
{
    // Works on the row and column stored in the cells, so these must be up to date after every
    // change of the grid.
    const int rows = m_rowsPerColumn, columns = m_columnCount;
    ScrollableListCell* start = nullptr;
    int row = 0, column = 0;
    auto* first = GetFirstSelectedCell();
    if (first != nullptr && first->HasText())
    {
        start = first;
        row = first->m_row + rowStep;
        column = first->m_column + columnStep;
    }
    else
    {
        // Without a selection the move starts from the current item, found by
        // its id (the field holds an item id, never a cell index).
        for (auto& cell : m_cells)
            if (cell->m_current)
            {
                start = cell.get();
                break;
            }
        if (start == nullptr)
            start = GetCell (0);
        if (start != nullptr)
        {
            // With nothing selected, the first arrow key selects the starting cell itself and does
            // not step past it.
            row = start->m_row;
            column = start->m_column;
        }
    }
    if (rows < 1 || columns < 1)
        return start;
    // A step past either end of a column goes on in the neighbouring column.
    if (row < 0)
    {
        row = rows - 1;
        --column;
    }
    else if (row >= rows)
    {
        // With 4 rows, Down from row 3 of column 0 leads to row 4, which becomes row 0 of column
        // 1.
        row = 0;
        ++column;
    }
    column = juce::jlimit (0, columns - 1, column);
    const int index = row + rows * column;
    auto* target = GetCell (index);
    // Without a cell at the target the selection stays as it was. An empty target is returned but
    // not selected, so the caller has to look at its selected flag.
    if (target == nullptr)
        return start;
    if (! target->HasText())
        return target;
    SetItemSelected (index, true, true, true);
    ScrollCellIntoView (target);
    return target;
}

//==============================================================================
// Dragging and dropping

juce::DragAndDropContainer* OrnScrollableListCtrl::ChooseDragContainer()
{
    // Prefers a drag container further out and falls back to the list, which is one itself; the
    // setting forces the list's own.
    if (! m_useOwnDragContainer)
        if (auto* outer = juce::DragAndDropContainer::findParentDragContainerFor (this))
            return outer;
    return this;
}

bool OrnScrollableListCtrl::StartDrag()
{
    if (! m_dragEnabled)
        return false;
    auto* container = ChooseDragContainer();
    // The dragged indexes are collected once per drag. A further call while it is under way must
    // not replace them with a selection that may have changed.
    if (! container->isDragAndDropActive())
    {
        m_draggedIndexes.clear();
        m_dropIndex = -1;
        m_dropSource = nullptr;
        m_internalDrop = true;
        for (auto& cell : m_cells)
            if (cell->m_selected)
                m_draggedIndexes.add (cell->GetIndex());
    }
    // The first selected cell acts as the source for the whole selection, and DropOnCell uses it
    // to recognise a drag that began in this list.
    if (auto* first = GetFirstSelectedCell())
        container->startDragging (m_dragDescription, first, juce::ScaledImage (juce::Image(), 1.0), false, nullptr, nullptr);
    return m_dragEnabled;
}

void OrnScrollableListCtrl::ClearDropHighlights()
{
    for (auto& cell : m_cells)
        cell->SetDropHighlight (false);
}

void OrnScrollableListCtrl::ShowDropSpan (ScrollableListCell* cell, int count, bool show)
{
    if (! show)
    {
        ClearDropHighlights();
        return;
    }
    if (cell == nullptr || count < 2)
        return;
    const int first = cell->GetIndex();
    // The span has to fit completely: with 10 cells, a span of 3 from index 8 would need index 10,
    // so nothing is highlighted.
    if (first < 0 || GetCell (first + count - 1) == nullptr)
        return;
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i]->SetDropHighlight ((int) i >= first && (int) i < first + count);
}

void OrnScrollableListCtrl::DropOnCell (ScrollableListCell* cell, juce::Component* source, int dragMode, int insertPosition)
{
    if (! m_dragEnabled || cell == nullptr || source == nullptr)
        return;
    const int index = cell->GetIndex();
    // Confirms that the cell really is the one this list holds at that index.
    if (index < 0 || GetCell (index) != cell)
        return;
    m_dropIndex = index;
    auto* sourceCell = dynamic_cast<ScrollableListCell*> (source);
    // Only a move within the list has a place before or after its target.
    if (sourceCell != nullptr && sourceCell->GetList() == this)
    {
        m_internalDrop = true;
        m_dropPosition = insertPosition;
    }
    else
    {
        // The indexes refer to this list's own cells, so for a drop from elsewhere they are
        // cleared and the source component is passed on instead. A cell of another list counts as
        // such a source too.
        m_internalDrop = false;
        m_draggedIndexes.clear();
        m_dropSource = source;
    }
    SendReason (dragMode == 3 ? reasonCopyDropped : dragMode == 2 ? reasonSwapDropped : reasonMoveDropped);
    ClearDropHighlights();
}

void OrnScrollableListCtrl::CellMouseEnter (ScrollableListCell*) {}
void OrnScrollableListCtrl::CellMouseExit (ScrollableListCell*) {}

bool OrnScrollableListCtrl::isInterestedInFileDrag (const juce::StringArray& files)
{
    return isEnabled() && m_dragEnabled && ! files.isEmpty();
}

void OrnScrollableListCtrl::fileDragEnter (const juce::StringArray&, int, int) {}
void OrnScrollableListCtrl::fileDragMove (const juce::StringArray&, int, int) {}

void OrnScrollableListCtrl::fileDragExit (const juce::StringArray&)
{
    m_autoScrollTimer.stopTimer();
}

void OrnScrollableListCtrl::filesDropped (const juce::StringArray& files, int, int)
{
    m_autoScrollTimer.stopTimer();
    if (files.isEmpty())
        return;
    m_droppedFiles = files;
    // An index of -1 tells listeners that the files landed on the list and not on a certain cell.
    m_dropIndex = -1;
    m_dropSource = nullptr;
    SendReason (reasonFilesDroppedOnList);
}

// Returns how far to scroll for a point near an edge of the view, and the origin if there is
// nothing to do or the point lies outside. Near the inner border of a zone the step is small, and
// it grows towards the edge up to a limit.
juce::Point<int> OrnScrollableListCtrl::ComputeScrollStep (juce::Point<int> p, bool fullStep) const
{
    const int w = m_viewport.getViewWidth(), h = m_viewport.getViewHeight();
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
        return {};
    // With a column width of 90, the zones at the sides are 30 wide and the normal step is at most
    // 18: x = 5 gives -18 and x = 25 gives -5. In a view 300 wide, x = 270 gives 1, so every point
    // within a zone moves the view.
    const int zoneX = juce::jmax (1, m_columnWidth / 3), zoneY = juce::jmax (1, (int) m_rowHeight);
    const int stepX = fullStep ? juce::jmax (1, (int) m_columnWidth) : juce::jmax (1, m_columnWidth / 5);
    const int stepY = fullStep ? juce::jmax (1, (int) m_rowHeight) : juce::jmax (1, m_rowHeight / 3);
    auto axis = [] (int v, int size, int zone, int step)
    {
        if (v < zone)
            return -juce::jmin (step, zone - v);
        if (v >= size - zone)
            return juce::jmin (step, v - (size - zone) + 1);
        return 0;
    };
    return { axis (p.x, w, zoneX, stepX), axis (p.y, h, zoneY, stepY) };
}

void OrnScrollableListCtrl::AutoScrollForDrag (juce::Component* source, juce::Point<int>* position, bool fullStep)
{
    if (! m_autoScrollOnDrag && ! m_useOwnDragContainer)
        return;
    const auto now = m_clock();
    // The point is converted to viewport coordinates, the ones ComputeScrollStep expects. Without
    // a source or position the mouse itself is asked.
    const auto point = source != nullptr && position != nullptr ? m_viewport.getLocalPoint (source, *position)
                                                               : m_viewport.getMouseXYRelative();
    // There is no explicit start of a drag here: a pause of more than 1000 clock units since the
    // last sample is taken as the beginning of a new one.
    if ((juce::uint32) (now - m_dragLastTime) > 1000)
    {
        m_dragStartPoint = point;
        m_dragStartTime = now;
        m_autoScrollArmed = false;
    }
    m_dragLastTime = now;
    m_dragLastPoint = point;
    m_fullStepScroll = fullStep;
    // Scrolling is armed by distance here or by elapsed time in the timer, and stays armed for the
    // rest of the drag. With column width 90 and row height 20, more than 30 pixels sideways or 20
    // up or down are needed, so a short drag starting near an edge does not scroll at once.
    if (! m_autoScrollArmed)
        m_autoScrollArmed = std::abs (point.x - m_dragStartPoint.x) > juce::jmax (1, m_columnWidth / 3)
                            || std::abs (point.y - m_dragStartPoint.y) > juce::jmax (1, (int) m_rowHeight);
    // A running timer picks up the new point by itself; starting it again on each move would keep
    // putting off its next tick.
    if (m_autoScrollTimer.isTimerRunning())
        return;
    if (! ComputeScrollStep (point, fullStep).isOrigin())
        m_autoScrollTimer.startTimer (30);
}
