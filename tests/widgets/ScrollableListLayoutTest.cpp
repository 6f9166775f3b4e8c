// The list's grid: how items become cells, how wide columns are, how the view
// scrolls to a cell, and what the list draws over and under its cells.
#include "ScrollableListTestSupport.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"

using namespace listtest;

namespace
{
// One list to build and the grid expected from it. Rows are counted per column, and rows times
// columns is the number of cells, empty places included.
struct GridCase
{
    const char* what;
    int mode, layoutCount, viewHeight, itemCount;
    int rows, columns;
};

// Items run down the first column, then down the next. A list is built for each case, and both the
// totals and the place of each cell are compared with the same arithmetic.
TEST (ScrollableListLayout, GridByLayoutModePlacesItemsDownEachColumn)
{
    // In mode 0 the scroll bar's 18 pixels come off the height: (218 - 18) / 20 gives 10 rows, and
    // 25 items then need 3 columns. A height of 20 leaves 2, which still counts as one row. Seven
    // items in three columns take 3 rows, so 9 cells of which 2 are empty; in two rows they take 4
    // columns and leave 1 empty. An unknown mode gives no grid.
    const GridCase cases[] = {
        { "mode 0, room for 10 rows", 0, 0, 218, 25, 10, 3 },
        { "mode 0, lower than one row", 0, 0, 20, 3, 1, 3 },
        { "mode 1, three columns", 1, 3, 300, 7, 3, 3 },
        { "mode 1, count 0 counts as 1", 1, 0, 300, 4, 4, 1 },
        { "mode 2, two rows", 2, 2, 300, 7, 2, 4 },
        { "unknown mode", 5, 2, 300, 7, 0, 0 },
    };
    for (auto& c : cases)
    {
        OrnScrollableListCtrl list (0, 0, 400, c.viewHeight);
        list.SetScrollBarThickness();
        list.m_layoutMode = c.mode;
        list.m_layoutCount = c.layoutCount;
        // The minimum sizes are larger than what the short items need, so cells come out at
        // exactly 90 by 20 whatever the default font is.
        list.m_minRowHeight = 20;
        list.m_minColumnWidth = 90;
        auto items = MakeItems (c.itemCount);
        // Comes last: the fields above are plain values, and this call builds the grid from them.
        list.SetItems (Ptrs (items));

        EXPECT_EQ (list.m_rowsPerColumn, c.rows) << c.what;
        EXPECT_EQ (list.m_columnCount, c.columns) << c.what;
        ASSERT_EQ (list.GetCellCount(), c.rows * c.columns) << c.what;
        EXPECT_EQ (list.GetListArea().getBoundsInParent(), juce::Rectangle<int> (0, 0, 90 * c.columns, 20 * c.rows)) << c.what;
        for (int i = 0; i < list.GetCellCount(); ++i)
        {
            auto* cell = list.GetCell (i);
            // With 3 rows, index 4 is row 1 of column 1, so its cell is at x 90 and y 21; cells
            // sit one pixel lower than their row's multiple of the height. For the unknown mode
            // rows is 0, but there are no cells then, so the loop never divides by it.
            const int row = i % c.rows, column = i / c.rows;
            EXPECT_EQ (cell->getBounds(), juce::Rectangle<int> (90 * column, 20 * row + 1, 90, 20)) << c.what << " cell " << i;
            EXPECT_EQ (cell->GetIndex(), i) << c.what;
            // Grid places past the last item hold empty cells.
            EXPECT_EQ (cell->m_item.name, i < c.itemCount ? items[(size_t) i].name : juce::String()) << c.what << " cell " << i;
        }
    }
}

// The row height is the larger of the configured height and the name font's height rounded up, so
// 15.6 gives 16 against 5 and gives way to 30. The column width is the sum of the slots, each as
// wide as the widest entry in it.
TEST (ScrollableListLayout, RowHeightAndColumnWidthFollowTheFontsAndSlots)
{
    struct Case
    {
        const char* what;
        int minRowHeight;
        float nameHeight;
        int expectedRowHeight;
    };
    const Case cases[] = {
        { "configured height below the fonts is raised", 5, 15.6f, 16 },
        { "larger configured height is kept", 30, 15.6f, 30 },
    };
    for (auto& c : cases)
    {
        OrnScrollableListCtrl list (0, 0, 400, 300);
        list.m_layoutMode = 1;
        list.m_layoutCount = 1;
        list.m_minRowHeight = c.minRowHeight;
        list.m_leadingWidth = 16;
        list.m_badgeAreaWidth = 12;
        list.m_rightPadding = 5;
        // Without fonts the list measures with the default font at the given height, so the test
        // can work out the same widths from juce::Font().
        list.SetCellFonts (nullptr, nullptr, nullptr, nullptr, 0xFF000000, c.nameHeight, 0);
        // The widest number and the widest name are in different items, which shows that each slot
        // is measured over the whole list and not from one widest row.
        std::vector<SLC_ITEM> items { MakeItem (7, "Short"), MakeItem (123, "") };
        items[1].showBadge = true; // one badge anywhere reserves the slot in every cell
        items[1].badgeText = "U";
        list.SetItems (Ptrs (items));

        const auto numberFont = juce::Font().withHeight (12.0f);
        const auto nameFont = juce::Font().withHeight (c.nameHeight);
        const int widestNumber = WidthOf (numberFont, "123");
        // A name is measured with a W added, so the column has some room to spare and an empty
        // name still gets the width of one letter.
        const int widestName = WidthOf (nameFont, "ShortW");
        EXPECT_EQ (list.m_rowHeight, c.expectedRowHeight) << c.what;
        EXPECT_EQ (list.m_columnWidth, widestNumber + widestName + 12 + 16 + 5) << c.what;
        for (int i = 0; i < 2; ++i)
        {
            auto* cell = list.GetCell (i);
            // The slots follow each other from the left: 16 leading, the badge from 16 to 28, then
            // the number, then the name. The 5 of right padding count towards the column but
            // belong to no slot.
            EXPECT_EQ (cell->m_badgeRect, juce::Rectangle<int> (16, 0, 12, c.expectedRowHeight)) << c.what;
            EXPECT_EQ (cell->m_numberRect, juce::Rectangle<int> (28, 0, widestNumber, c.expectedRowHeight)) << c.what;
            // The empty name still keeps the width of "W" (name column never collapses).
            EXPECT_EQ (cell->m_nameRect, juce::Rectangle<int> (28 + widestNumber, 0, widestName, c.expectedRowHeight)) << c.what;
        }
    }
}

// Checks one measurement at three stages: the bare width of a line, the column width over all
// items, and the rectangles a cell places. A gap of 8 in front of each extra column is added at
// the second stage and stays outside the rectangles at the third.
TEST (ScrollableListLayout, ExtraColumnsAreMeasuredWithIconsSpansAndGaps)
{
    OrnScrollableListCtrl list (0, 0, 500, 300);
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    list.m_minRowHeight = 20;
    // One minimum for each extra column, by position. The first is left to its content; the second
    // holds a single letter and is raised to 60.
    list.m_minExtraColumnWidths = { 0, 60 };
    SLC_ITEM item = MakeItem (1, "Name");
    SLC_ITEM_LINE line;
    line.text = "abc";
    line.iconSize = 10;
    line.iconGap = 3;
    line.icons.push_back (std::make_unique<juce::DrawableRectangle>());
    line.icons.push_back (nullptr); // a missing icon keeps its space
    // One entry for two icons: the first spans two icon widths with the gap between them, and the
    // second, having no entry, counts as one.
    line.iconSpans = { 2 };
    // Added as a copy, because the same line is measured by itself further down.
    item.extraColumns.push_back (line);
    SLC_ITEM_LINE second;
    second.text = "x";
    item.extraColumns.push_back (second);
    std::vector<SLC_ITEM> items { item };
    list.SetItems (Ptrs (items));

    const auto font = juce::Font().withHeight (12.0f);
    // icon 1: span 2 -> 2*10 + 1*3; icon 2: 10; one gap between; one gap before the text.
    const int first = 23 + 10 + 3 + 3 + WidthOf (font, "abc");
    EXPECT_EQ (OrnScrollableListCtrl::MeasureLine (line, font, 20), first);
    juce::Array<int> widths;
    list.MeasureLineColumns (Ptrs (items), widths);
    EXPECT_EQ (widths, juce::Array<int> ({ first + 8, 60 + 8 }));

    auto* cell = list.GetCell (0);
    ASSERT_EQ (cell->m_extraColumnRects.size(), 2u);
    const int nameRight = cell->m_nameRect.getRight();
    EXPECT_EQ (cell->m_extraColumnRects[0], juce::Rectangle<int> (nameRight + 8, 0, first, 20));
    // The second column begins after the first one's width and two gaps, one in front of each. Its
    // rectangle is the minimum of 60, not the width of its letter.
    EXPECT_EQ (cell->m_extraColumnRects[1], juce::Rectangle<int> (nameRight + first + 8 + 8, 0, 60, 20));
}

// A null pointer still takes its place in the grid. If it were skipped, the third item would move
// to index 1, and the list's indexes would no longer match those of the array the owner passed in.
TEST (ScrollableListLayout, NullItemsBecomeEmptyCellsKeepingIndexesAligned)
{
    OrnScrollableListCtrl list (0, 0, 300, 300);
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    auto items = MakeItems (3);
    juce::Array<SLC_ITEM*> ptrs { &items[0], nullptr, &items[2] };
    list.SetItems (ptrs);
    ASSERT_EQ (list.GetCellCount(), 3);
    EXPECT_FALSE (list.GetCell (1)->HasText());
    EXPECT_EQ (list.GetCell (2)->m_item.name, "Item 2");
    EXPECT_EQ (list.GetCell (2)->GetIndex(), 2);
}

// The single column takes the list's width less the 18 pixels of the scroll bar: 282 at first, 402
// after the resize. No new SetItems call is needed, as setSize alone lays the cells out again.
TEST (ScrollableListLayout, StretchedSingleColumnFollowsTheListWidth)
{
    OrnScrollableListCtrl list (0, 0, 300, 200);
    list.SetScrollBarThickness();
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    list.m_stretchSingleColumn = true;
    auto items = MakeItems (4);
    list.SetItems (Ptrs (items));
    EXPECT_EQ (list.m_columnWidth, 300 - 18);

    list.setSize (420, 200);
    EXPECT_EQ (list.m_columnWidth, 420 - 18);
    for (int i = 0; i < list.GetCellCount(); ++i)
    {
        EXPECT_EQ (list.GetCell (i)->getWidth(), 402);
        // With no extra columns and no right padding, the name slot takes up all the added width
        // and ends at the cell's right edge.
        EXPECT_EQ (list.GetCell (i)->m_nameRect.getRight(), 402);
    }
    EXPECT_EQ (list.GetListArea().getWidth(), 402);
}

// Two rows and two columns, with short names in the first column and a long one in the second, so
// the two widths clearly differ. The list is shown in a window and already filled when a test body
// starts.
struct FitFixture : ::testing::Test
{
    FitFixture() : shown (400, 118)
    {
        auto& list = *shown.list;
        list.m_layoutMode = 2;
        list.m_layoutCount = 2;
        list.m_minRowHeight = 20;
        list.m_fitEachColumn = true;
        items = { MakeItem (1, "A"), MakeItem (2, "B"), MakeItem (3, "A much longer name"), MakeItem (4, "C") };
        list.SetItems (Ptrs (items));
    }
    ShownList shown;
    std::vector<SLC_ITEM> items;
};

// Items 0 and 1 share the first column, 2 and 3 the second, which begins where the first one ends.
// Each width is the number plus the widest name of that column, measured with its added W.
TEST_F (FitFixture, EachColumnTakesTheWidthOfItsOwnContent)
{
    auto& list = *shown.list;
    const auto font = juce::Font().withHeight (12.0f);
    // One digit's width stands for all four numbers, so the expected values need a default font
    // whose digits are equally wide.
    const int number = WidthOf (font, "1");
    const int narrow = number + juce::jmax (WidthOf (font, "AW"), WidthOf (font, "BW"));
    const int wide = number + WidthOf (font, "A much longer nameW");
    EXPECT_LT (narrow, wide);
    for (int i : { 0, 1 })
        EXPECT_EQ (list.GetCell (i)->getBounds(), juce::Rectangle<int> (0, 20 * i + 1, narrow, 20));
    for (int i : { 2, 3 })
        EXPECT_EQ (list.GetCell (i)->getBounds(), juce::Rectangle<int> (narrow, 20 * (i - 2) + 1, wide, 20));
    EXPECT_EQ (list.GetListArea().getWidth(), narrow + wide);

    // Back to one width for all.
    list.SetAutoColumnWidths (false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (list.GetCell (i)->getWidth(), wide) << i;
}

// A rename happens in two parts. The new name and the notification come within the setText call;
// the new widths and the scrolling wait for a later turn of the message loop. The checks before
// the wait hold the first part, those after it the second.
TEST_F (FitFixture, RenameWidensItsColumnAfterTheAsynchronousPassAndScrollsItIntoView)
{
    auto& list = *shown.list;
    list.m_minColumnWidth = 0;
    auto* cell = list.GetCell (3);
    const int before = cell->getWidth();
    const juce::String longName = "A name long enough to push this column well past the right edge of the view, and then some more";
    // The synchronous notification makes the label tell its listeners before this call returns,
    // the way a finished edit would.
    cell->RenameLabel().setText (longName, juce::sendNotificationSync);

    EXPECT_EQ (cell->m_item.name, longName);
    EXPECT_EQ (list.GetNotifyReason(), OrnScrollableListCtrl::reasonRenamed); // sent at once
    EXPECT_EQ (cell->getWidth(), before);                                     // the layout comes later
    EXPECT_EQ (list.m_pendingVisibleIndex, 3);

    // The index of the cell to be shown doubles as the sign of waiting work, and goes back to -1
    // once the pass is done. Should that not happen within two seconds, the test stops before it
    // compares widths from the old layout.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return list.m_pendingVisibleIndex == -1; }, 2000));
    const int wide = WidthOf (juce::Font().withHeight (12.0f), "4") + WidthOf (juce::Font().withHeight (12.0f), longName + "W");
    // The same cell pointer is used as before the pass: cells are resized in place, not made anew.
    // Its neighbour in the column, cell 2, must widen with it.
    EXPECT_EQ (cell->getWidth(), wide);
    EXPECT_EQ (list.GetCell (2)->getWidth(), wide);
    // The renamed cell is wider than the view: its left edge is brought to the view's left.
    EXPECT_EQ (list.GetViewport().getViewPositionX(), cell->getX());
}

TEST (ScrollableListLayout, ScrollCellIntoViewAtEachEdge)
{
    // Five rows of 20 in a view 250 wide and 100 high, columns 100 wide.
    struct Case
    {
        const char* what;
        int columnWidth;
        juce::Point<int> start;
        int cell;
        juce::Point<int> expected;
    };
    // Five rows put cell 5 at the top of column 1 and cell 10 at the top of column 2. Cell 10
    // covers x 200 to 300, and a view ending at 250 moves by the hidden 50. At width 400, cell 5
    // covers 400 to 800; lining up its right edge would put the view at 550 and hide the start of
    // the cell, so the left edge wins.
    const Case cases[] = {
        { "fully visible: nothing moves", 100, { 0, 0 }, 1, { 0, 0 } },
        { "half hidden at the right: moved left by the hidden amount", 100, { 0, 0 }, 10, { 50, 0 } },
        { "hidden at the left: aligned to the left edge", 100, { 150, 0 }, 5, { 100, 0 } },
        { "wider than the view, left edge visible: shows its left edge", 400, { 100, 0 }, 5, { 400, 0 } },
        { "wider than the view at the left: its left edge", 400, { 0, 0 }, 0, { 0, 0 } },
    };
    for (auto& c : cases)
    {
        OrnScrollableListCtrl list (0, 0, 250, 118);
        list.SetScrollBarThickness();
        list.m_layoutMode = 2;
        list.m_layoutCount = 5;
        list.m_minRowHeight = 20;
        list.m_minColumnWidth = c.columnWidth;
        // Forty items make eight columns, 800 wide or more. The viewport limits its position to
        // the content, so a shorter list could not reach the start positions asked for.
        auto items = MakeItems (40);
        list.SetItems (Ptrs (items));
        // The 18 pixels of the horizontal scroll bar come off 118, which leaves exactly the five
        // rows. The vertical position therefore stays at 0 in these cases.
        ASSERT_EQ (list.GetViewport().getViewHeight(), 100) << c.what;
        list.GetViewport().setViewPosition (c.start);
        list.ScrollCellIntoView (list.GetCell (c.cell));
        EXPECT_EQ (list.GetViewport().getViewPosition(), c.expected) << c.what;
    }

    // Vertically: one column of 30 rows in a view 100 high.
    OrnScrollableListCtrl list (0, 0, 200, 100);
    list.SetScrollBarThickness();
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    list.m_minRowHeight = 20;
    auto items = MakeItems (30);
    list.SetItems (Ptrs (items));
    list.ScrollCellIntoView (list.GetCell (6)); // y 121..141
    // The cell's bottom at 141 less the view's height of 100. The next call starts from this
    // position, where cell 1 at y 21 lies above the view, and moves up just to the cell's top.
    EXPECT_EQ (list.GetViewport().getViewPositionY(), 41);
    list.ScrollCellIntoView (list.GetCell (1)); // above the view: aligned to the top
    EXPECT_EQ (list.GetViewport().getViewPositionY(), 21);
}

// Paints the list's inner area with its cells into an image of its own, over black. The area is
// drawn at full size, beyond what the viewport shows, so probes can use the area's coordinates
// without regard to scrolling.
juce::Image RenderArea (OrnScrollableListCtrl& list)
{
    auto& area = list.GetListArea();
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    area.paintEntireComponent (g, false);
    return image;
}

// Twenty items in six rows make four columns, an area 120 high with four places left over.
// Dividers follow the columns while outlines follow the item order in groups of 4, so a group can
// end in a different column from the one it began in.
TEST (ScrollableListLayout, DividersLeftOfLaterColumnsAndOutlinesOnEveryOtherGroup)
{
    OrnScrollableListCtrl list (0, 0, 600, 200);
    list.m_layoutMode = 2;
    list.m_layoutCount = 6;
    list.m_minRowHeight = 20;
    list.m_minColumnWidth = 100;
    list.m_dividerColour = 0xFFFF0000;
    list.m_dividerWidth = 2;
    list.m_groupSize = 4;
    list.m_groupOutlineColour = 0xFF00FF00;
    // Square corners, so the probes close to the edges meet the line and not a rounded gap.
    list.m_groupOutlineRadius = 0.0f;
    // Twenty items, then the same list whose last three places are empty cells:
    // a group at the list's empty end is outlined whole, its empty cells with it.
    for (const int filled : { 20, 17 })
    {
        SCOPED_TRACE (filled);
        auto items = MakeItems (20);
        for (auto& item : items)
            item.name.clear(), item.numberText = "."; // keep text away from the probes
        // Null entries at the end keep the array at twenty, so the grid and the groups are the
        // same in both passes, and just the contents of the last three cells differ.
        juce::Array<SLC_ITEM*> pointers;
        for (int i = 0; i < 20; ++i)
            pointers.add (i < filled ? &items[(size_t) i] : nullptr);
        list.SetItems (pointers);
        ASSERT_EQ (list.m_columnCount, 4);
        ASSERT_EQ (list.GetCell (19)->HasText(), filled == 20);
        const int w = list.m_columnWidth;

        const auto image = RenderArea (list);
        const auto red = juce::Colour (0xFFFF0000), green = juce::Colour (0xFF00FF00);
        // There is no divider at the list's own left edge. The others are probed one pixel left of
        // their column's start, at the top, middle and bottom of the 120 pixels.
        EXPECT_NE (image.getPixelAt (0, 50), red);
        for (int column = 1; column < 4; ++column)
            for (int y : { 2, 60, 119 })
                EXPECT_EQ (image.getPixelAt (column * w - 1, y), red) << "column " << column << " y " << y;

        // Outlines: their left line at the cell's x + 1, groups 0-3, 8-11 and 16-19.
        auto outlinedAt = [&] (int index)
        {
            // Index 16 is row 4 of column 2, so it is probed at x 2w + 1 and y 91, halfway down
            // its cell. 16 / 4 is group 4, an even one and so outlined; index 12 is in group 3 and
            // is not.
            const int column = index / 6, row = index % 6;
            return image.getPixelAt (column * w + 1, row * 20 + 11) == green;
        };
        for (int i = 0; i < 20; ++i)
        {
            const bool outlined = (i / 4) % 2 == 0;
            EXPECT_EQ (outlinedAt (i), outlined) << "item " << i;
        }
        // Group 16-19 spans columns 2 and 3: one outline in each, each with its own top edge,
        // the second closed under its last (empty) cell.
        EXPECT_EQ (image.getPixelAt (2 * w + 50, 81), green);
        EXPECT_EQ (image.getPixelAt (3 * w + 50, 1), green);
        // Cell 19 is in row 1 and covers y 21 to 40, so 40 is its last line of pixels. The top
        // edges are at 81 for cell 16 in row 4 and at 1 for cell 18 in row 0.
        EXPECT_EQ (image.getPixelAt (3 * w + 50, 2 * 20), green);
    }
}

// A word is coloured when it equals a listed word once the punctuation at its end is left out.
// Add. and plain! match; Add-ons does not, since its hyphen stands inside the word.
TEST (ScrollableListLayout, EmptyListTextHighlightsWordsIgnoringTrailingPunctuation)
{
    OrnScrollableListCtrl list (0, 0, 300, 100);
    list.m_emptyText = "Drop files here, or press Add. Add-ons stay plain!";
    list.m_emptyTextColour = 0xFF808080;
    list.m_highlightColour = 0xFFFFBC00;
    list.m_highlightWords = { "files", "Add", "plain" };
    const auto text = list.BuildEmptyListText();

    std::vector<std::pair<juce::String, bool>> words;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& a = text.getAttribute (i);
        // Neighbours of one colour share an attribute: split it into words again.
        const auto piece = text.getText().substring (a.range.getStart(), a.range.getEnd());
        // The pieces can begin or end with the space between two words, which would give empty
        // tokens; those are left out of the comparison.
        for (auto& word : juce::StringArray::fromTokens (piece, " ", ""))
            if (word.isNotEmpty())
                words.emplace_back (word, a.colour == juce::Colour (0xFFFFBC00));
    }
    const std::vector<std::pair<juce::String, bool>> expected {
        { "Drop", false }, { "files", true }, { "here,", false }, { "or", false }, { "press", false },
        { "Add.", true }, { "Add-ons", false }, { "stay", false }, { "plain!", true },
    };
    EXPECT_EQ (words, expected);

    // Drawn only while the list has no cells.
    list.m_emptyTextArea = { 0, 0, 300, 100 };
    list.m_emptyTextColour = 0xFFFFFFFF;
    list.m_highlightWords.clear();
    // Counts the pixels that the list's own paint leaves on a clear image. The cells are child
    // components and aren't drawn by it, so after SetItems a count of 0 means that the text is
    // gone, not that cells hide it.
    auto countText = [&]
    {
        juce::Image image (juce::Image::ARGB, 300, 100, true);
        {
            // The inner block ends the Graphics before the pixels are read, so its drawing is
            // complete by then.
            juce::Graphics g (image);
            list.paint (g);
        }
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return n;
    };
    EXPECT_GT (countText(), 0);
    auto items = MakeItems (1);
    list.SetItems (Ptrs (items));
    EXPECT_EQ (countText(), 0);
}

TEST (ScrollableListLayout, TheEmptyListTextStaysInItsAreaAsTheListIsResized)
{
    // The area is the owner's: a list wider or narrower than it was built lays
    // the text out in that area all the same.
    OrnScrollableListCtrl list (0, 0, 300, 200);
    list.m_emptyText = "Drag cab files or folders here, or choose Open Folder, to list the cabs you can audition.";
    list.m_emptyTextColour = 0xFFFFFFFF;
    list.m_emptyTextJustification = juce::Justification::topLeft;
    list.m_emptyTextArea = { 20, 10, 160, 150 };
    // The list changes its width but the image stays 600 wide, so pictures from different widths
    // can be compared pixel by pixel.
    auto picture = [&] (int width)
    {
        list.setSize (width, 200);
        juce::Image image (juce::Image::ARGB, 600, 200, true);
        juce::Graphics g (image);
        list.paint (g);
        return image;
    };
    const auto designed = picture (300);
    // One width above and one below the 300 the list was built with. The area ends at x 180, so it
    // still fits into the narrowest list.
    for (const int width : { 600, 200 })
    {
        SCOPED_TRACE (width);
        const auto resized = picture (width);
        EXPECT_EQ (tk7test::LargestDifference (resized, designed), 0);
    }
    // Guards the comparison above: three blank pictures would also be equal. The second check
    // looks from x 182 on, just right of the area, where no text may spill over.
    EXPECT_TRUE (tk7test::HasInk (designed, list.m_emptyTextArea, 32, 20));
    EXPECT_FALSE (tk7test::HasInk (designed, { 182, 0, 400, 200 }, 32, 1));
}
TEST (ScrollableListLayout, AnEmptyListShowsItsTextWithNothingDrawnOverIt)
{
    // Columns wider than the list, in every layout mode, built empty or emptied
    // after rows: an empty list has nothing to scroll, so no scroll bar covers
    // the foot of its text.
    struct Case
    {
        const char* what;
        int mode, layoutCount, rowsBefore;
    };
    const Case cases[] = {
        { "mode 0", 0, 0, 0 },
        { "mode 1, three columns", 1, 3, 0 },
        { "mode 1, one column", 1, 1, 0 },
        { "mode 2, two rows", 2, 2, 0 },
        { "mode 0, emptied", 0, 0, 30 },
        { "mode 1, emptied", 1, 3, 30 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrnScrollableListCtrl list (0, 0, 300, 200);
        list.SetScrollBarThickness();
        list.m_layoutMode = c.mode;
        list.m_layoutCount = c.layoutCount;
        // Wider than the whole list, so a column counted for an empty list would bring up the
        // horizontal scroll bar.
        list.m_minColumnWidth = 500;
        list.m_minRowHeight = 20;
        list.m_fillBackground = true;
        list.m_backgroundColour = 0xFF202020;
        list.m_emptyText = "Drop presets here or press Import.";
        list.m_emptyTextColour = 0xFFFFFFFF;
        list.m_emptyTextFont = juce::Font (16.0f);
        list.m_emptyTextJustification = juce::Justification::centredBottom;
        // The area ends at y 198 and the text sits at its bottom, while a horizontal scroll bar
        // would cover y 182 to 200. The text is thus exactly where the bar would hide it.
        list.m_emptyTextArea = { 10, 10, 280, 188 };
        auto rows = MakeItems (c.rowsBefore);
        if (c.rowsBefore > 0)
            list.SetItems (Ptrs (rows));
        // Runs for both kinds of case: as the first call on a new list, and as the one that takes
        // thirty rows away again.
        list.SetItems ({});
        ASSERT_EQ (list.GetCellCount(), 0);

        // The snapshot holds the list with its child components, the second image just what the
        // list paints itself. With no difference between them, no child such as a scroll bar has
        // drawn over the text.
        const auto shown = list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);
        juce::Image ownPaint (juce::Image::ARGB, 300, 200, true);
        {
            juce::Graphics g (ownPaint);
            list.paint (g);
        }
        EXPECT_TRUE (tk7test::HasInk (shown, { 10, 176, 280, 22 }, 32, 20)); // the text at the foot of its area
        EXPECT_EQ (tk7test::LargestDifference (shown, ownPaint), 0);          // and nothing over it
    }
}
} // namespace

namespace
{
// The request and its effect are kept apart. m_reorderMode holds what the owner asked for in any
// layout, while IsReorderModeInEffect also needs a single line of cells: count 1 in mode 1 or in
// mode 2. Mode 0 is refused here with a count of 0.
TEST (ScrollableListLayout, ReorderModeTakesEffectOnlyInOneColumnOrOneRow)
{
    struct Case
    {
        int mode, count;
        bool inEffect;
    };
    const Case cases[] = { { 1, 1, true }, { 2, 1, true }, { 1, 3, false }, { 2, 4, false }, { 0, 0, false } };
    for (auto& c : cases)
    {
        OrnScrollableListCtrl list (0, 0, 300, 200);
        list.m_layoutMode = c.mode;
        list.m_layoutCount = c.count;
        auto items = MakeItems (6);
        list.SetItems (Ptrs (items));
        // Switched on after the list is filled, so it has to work on existing cells. Their number
        // and indexes must come through unchanged, whether or not the mode takes effect.
        list.SetReorderMode (true);
        EXPECT_TRUE (list.m_reorderMode);
        EXPECT_EQ (list.IsReorderModeInEffect(), c.inEffect) << c.mode << "/" << c.count;
        // The cells are placed again on the same grid.
        for (int i = 0; i < list.GetCellCount(); ++i)
            EXPECT_EQ (list.GetCell (i)->GetIndex(), i);
        list.SetReorderMode (false);
        EXPECT_FALSE (list.IsReorderModeInEffect());
    }
}
} // namespace
