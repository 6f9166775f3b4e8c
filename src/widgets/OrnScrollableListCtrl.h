#pragma once
// The one grid list of the system: an array of items becomes a grid of
// painted cells in a scrolling view. Users select, rename, move, swap, copy
// and drop files on them; the owner learns each by a change message and
// GetNotifyReason, and rebuilds its array (the list never reorders items).
#include "widgets/ORNResizableComponent.h"
#include "widgets/SLC_ITEM.h"
#include "widgets/ScrollableListCell.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class OrnScrollableListCtrl : public juce::Component,
                              public juce::ChangeListener,
                              public juce::ChangeBroadcaster,
                              public juce::DragAndDropContainer,
                              public juce::FileDragAndDropTarget,
                              public ORNResizableComponent
{
public:
    /** Reasons of the list's change messages. */
    enum Reason
    {
        reasonClicked = 1,
        reasonActivated = 2,
        reasonSwapDropped = 3,
        reasonMoveDropped = 4,
        reasonCopyDropped = 5,
        reasonFilesDroppedOnCell = 6,
        reasonFilesDroppedOnList = 7,
        reasonRenameRequest = 8,
        reasonRenamed = 9,
        reasonPopupReleased = 10,
        reasonSelectionChanged = 11,
        reasonIconOrSpace = 12
    };

    /** Holds the cells; draws the dividers and group outlines over them. It
        paints only the cells that meet the clip, so a long list costs what
        its visible page costs. */
    class ScrollableListArea : public juce::Component
    {
    public:
        explicit ScrollableListArea (OrnScrollableListCtrl& owner);
        ~ScrollableListArea() override;
        void paintOverChildren (juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        std::function<void (juce::Graphics&)> m_paintOver;

    private:
        struct ClippedPainter;
        OrnScrollableListCtrl& m_owner;
    };

    /** Coalesces the per-column layout after in-place text changes. */
    class ColumnLayoutUpdater : public juce::AsyncUpdater
    {
    public:
        explicit ColumnLayoutUpdater (OrnScrollableListCtrl& owner) : m_owner (owner) {}
        void handleAsyncUpdate() override;

    private:
        OrnScrollableListCtrl& m_owner;
    };

    /** Scrolls the view while a drag rests near an edge. */
    class AutoScrollTimer : public juce::Timer
    {
    public:
        explicit AutoScrollTimer (OrnScrollableListCtrl& owner) : m_owner (owner) {}
        void timerCallback() override;

    private:
        OrnScrollableListCtrl& m_owner;
    };

    OrnScrollableListCtrl (int x, int y, int width, int height);
    ~OrnScrollableListCtrl() override;

    //==============================================================================
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void resized() override;
    void moved() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /** Tab from the list goes to the component after the whole list (Shift+Tab
        to the one before it): its own cells come after it in the framework's
        order and would otherwise take the focus in turn. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    //==============================================================================
    // The list's own operations, in slot order.
    virtual void AutoScrollForDrag (juce::Component* source, juce::Point<int>* position, bool fullStep);
    virtual void ShowDropSpan (ScrollableListCell* cell, int count, bool show);
    virtual bool StartDrag();
    virtual void DropOnCell (ScrollableListCell* cell, juce::Component* source, int dragMode, int insertPosition);
    virtual void CellMouseEnter (ScrollableListCell* cell);
    virtual void CellMouseExit (ScrollableListCell* cell);
    void ApplyScale (bool setTransform) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    virtual ScrollableListCell* MoveSelectionAcross (bool forward);
    virtual ScrollableListCell* MoveSelectionDown (bool forward);
    /** Selects the cell the given steps away from the selected one (from the
        current item, else the first cell, when none with text is selected);
        a row step past a column's end goes on in the next column. */
    ScrollableListCell* MoveSelection (int rowStep, int columnStep);
    virtual void OnCellPressed (ScrollableListCell* cell, bool onIcon);
    virtual void OnCellReleased (ScrollableListCell* cell, bool onIcon);
    virtual void OnFilesDroppedOnCell (ScrollableListCell* cell);
    virtual void OnCellRenamed (ScrollableListCell* cell);
    virtual void OnCellPopupPressed (ScrollableListCell* cell);
    virtual void OnCellPopupReleased (ScrollableListCell* cell);
    virtual void NotifyCellAction (ScrollableListCell* cell, int reason);
    virtual void RebuildCells();

    //==============================================================================
    /** Replaces every cell by one per item (entries may be null: empty cells). */
    void SetItems (const juce::Array<SLC_ITEM*>& items);
    void RemoveAllCells();

    void CreateCells (const juce::Array<SLC_ITEM*>& items);
    void MeasureTextColumns (const juce::Array<SLC_ITEM*>& items, int& widestNumber, int& widestName) const;
    void MeasureLineColumns (const juce::Array<SLC_ITEM*>& items, juce::Array<int>& widths) const;
    void ComputeGrid (int columnWidth, int rowHeight, int itemCount);
    void LayoutCellTexts (ScrollableListCell* cell, int widestNumber, const juce::Array<int>& extraWidths, int width);
    void FitColumnsToContent();

    void SetCellFont (const juce::Font* font, juce::uint32 colour, float height);
    void SetCellFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* boldItalic, juce::uint32 colour, float height, juce::uint32 selectedColour);
    void SetAltCellFont (const juce::Font* font, juce::uint32 colour, float height);
    void SetCellColours (juce::uint32 hover, juce::uint32 selection, juce::uint32 overlap);
    void SetDefaultCellIcon (const juce::Image& image);
    void SetScrollBarThickness();
    void SetAutoColumnWidths (bool fitEachColumn);
    /** Reorder mode: a flag for owners that offer reordering by dragging; it
        takes effect only in single-column or single-row layouts. */
    void SetReorderMode (bool reorder);
    bool IsReorderModeInEffect() const;
    void UpdateLayout();
    void PositionCells();
    void ScrollCellIntoView (ScrollableListCell* cell);
    void PaintOverCells (juce::Graphics& g);
    /** The empty-list text with the highlight words in the highlight colour. */
    juce::AttributedString BuildEmptyListText() const;
    static void SetIdValue (std::vector<std::pair<int, juce::Colour>>& pairs, int id, juce::Colour value);

    void SetItemSelected (int index, bool selected, bool exclusive, bool notify);
    void UpdateSelectionFlags();
    bool SelectItemById (int id, bool scrollIntoView);
    int GetNotifyReason() const;
    void SendReason (int reason);
    void FocusCell (ScrollableListCell* cell);

    //==============================================================================
    int GetCellCount() const { return (int) m_cells.size(); }
    ScrollableListCell* GetCell (int index) const;
    /** The cell at grid place (row, column), or none outside the grid. */
    ScrollableListCell* GetCellAt (int row, int column) const;
    /** The cell under a point of the list area, found from the grid (no walk over the cells). */
    ScrollableListCell* GetCellAtAreaPoint (juce::Point<int> p) const;
    /** Indexes of cells whose bounds meet the area rectangle, in index order. */
    void FindCellsMeeting (juce::Rectangle<int> areaRect, std::vector<int>& indexes) const;
    ScrollableListCell* GetFirstSelectedCell() const;
    int GetSelectedCount() const;
    juce::Viewport& GetViewport() { return m_viewport; }
    ScrollableListArea& GetListArea() { return m_listArea; }
    /** Scroll step for a point in viewport coordinates. */
    juce::Point<int> ComputeScrollStep (juce::Point<int> p, bool fullStep) const;
    /** The drag container drags use: the list's own, or the closest enclosing one. */
    juce::DragAndDropContainer* ChooseDragContainer();
    /** Pixel size of one icon unit of an extra column. */
    static int LineIconSize (const SLC_ITEM_LINE& line, const juce::Font& font, int rowHeight);
    /** Width an extra column needs: its icons with spans and gaps, then its text. */
    static int MeasureLine (const SLC_ITEM_LINE& line, const juce::Font& font, int rowHeight);
    /** The font extra columns are measured and drawn with. */
    juce::Font ExtraColumnFont() const;
    bool IsStretchedSingleColumn() const { return m_stretchSingleColumn && m_layoutMode == 1 && m_layoutCount == 1; }

    //==============================================================================
    // Cells and grid
    std::vector<std::unique_ptr<ScrollableListCell>> m_cells;
    juce::int32 m_currentItemId = 0;
    juce::int32 m_minColumnWidth = 0, m_minRowHeight = 0;
    juce::int32 m_columnWidth = 0, m_rowHeight = 0;
    juce::int32 m_leadingWidth = 0;
    juce::int32 m_layoutMode = 0, m_layoutCount = 0;
    juce::int32 m_rowsPerColumn = 0, m_columnCount = 0;
    bool m_stretchSingleColumn = false;
    bool m_fitEachColumn = false;
    ColumnLayoutUpdater m_columnLayoutUpdater { *this };
    juce::int32 m_pendingVisibleIndex = -1;
    bool m_reorderMode = false;

    // Fonts and text colours
    juce::Font m_numberFont;
    float m_numberFontHeight = 12.0f;
    juce::uint32 m_numberColour = 0xFF000000, m_numberColourSelected = 0xFF000000;
    juce::Font m_nameFonts[4];
    float m_nameFontHeight = 12.0f;
    juce::uint32 m_nameColour = 0xFF000000, m_nameColourSelected = 0xFF000000, m_nameColourHover = 0xFF000000;
    bool m_useExtraColumnFont = false;
    juce::Font m_extraColumnFont;
    float m_extraColumnFontHeight = 12.0f;
    juce::uint32 m_extraColumnColour = 0xFF000000, m_extraColumnColourSelected = 0xFF000000;
    juce::int32 m_extraColumnGap = 8;
    juce::Array<int> m_minExtraColumnWidths;

    // Cell look
    juce::uint32 m_hoverColour = 0xFFADD8E6, m_selectionColour = 0xFF00008B, m_overlapColour = 0xFFEE82EE;
    juce::uint32 m_insertLineColour = 0xFF000000; // the before/after line of a drop; dark skins set their own
    bool m_useUnfocusedSelectionColour = false;
    juce::uint32 m_unfocusedSelectionColour = 0;
    bool m_hasFocus = false;
    bool m_hoverOverlay = false;
    juce::uint32 m_accentColour = 0;
    juce::int32 m_accentWidth = 0;
    juce::int32 m_fillInset = 0;
    float m_fillRadius = 0.0f;
    juce::int32 m_rightPadding = 0;
    bool m_useBadgeFont = false;
    juce::Font m_badgeFont;
    float m_badgeFontHeight = 12.0f;
    juce::int32 m_badgeAreaWidth = 0, m_badgeAreaInUse = 0;
    bool m_boldCurrentItem = true, m_underlineCurrentItem = true;
    std::unique_ptr<juce::Drawable> m_defaultCellIcon;
    std::vector<std::pair<int, juce::Colour>> m_editorColours;
    juce::Colour m_editorOutlineColour;
    juce::int32 m_maxRenameLength = 0;
    juce::String m_renameCharacters;
    bool m_renameNameOnly = false;

    // List paint
    bool m_fillBackground = false;
    juce::uint32 m_backgroundColour = 0xFFFFFFFF;
    juce::uint32 m_dividerColour = 0;
    juce::int32 m_dividerWidth = 1;
    juce::int32 m_groupSize = 0;
    juce::uint32 m_groupOutlineColour = 0;
    float m_groupOutlineRadius = 4.0f;
    juce::String m_emptyText;
    juce::Font m_emptyTextFont;
    juce::uint32 m_emptyTextColour = 0xFF000000;
    juce::int32 m_emptyTextJustification = 36;
    juce::Rectangle<int> m_emptyTextArea;
    juce::StringArray m_highlightWords;
    juce::uint32 m_highlightColour = 0xFF000000;

    // Selection, drag, notification and keys
    bool m_dragEnabled = false;
    bool m_useOwnDragContainer = false;
    bool m_autoScrollOnDrag = false;
    bool m_notifyOnPress = true;
    bool m_multiSelect = false;
    bool m_selectedOnPress = false;
    juce::int32 m_anchorIndex = 0;
    bool m_relayoutOnGrowth = false;
    bool m_internalDrop = false;
    juce::Array<int> m_draggedIndexes;
    juce::Component::SafePointer<juce::Component> m_dropSource;
    juce::int32 m_dropIndex = -1;
    juce::int32 m_dropPosition = 0;
    juce::StringArray m_droppedFiles;
    juce::String m_dragDescription;
    juce::StringArray m_acceptedDragDescriptions;
    std::unique_ptr<juce::MouseCursor> m_dragCursors[4]; // move, copy, swap, not allowed
    juce::Point<int> m_dragStartPoint;
    juce::uint32 m_dragStartTime = 0, m_dragLastTime = 0;
    bool m_autoScrollArmed = false;
    juce::Point<int> m_dragLastPoint;
    bool m_fullStepScroll = false;
    AutoScrollTimer m_autoScrollTimer { *this };
    bool m_notifyOnKeyboardMove = false;
    juce::int32 m_keyboardMoveReason = 2;
    juce::int32 m_returnKeyReason = 2;
    bool m_spaceKeyNotifies = true;
    bool m_iconClickNotifies = false;

    /** The millisecond clock of the auto-scroll timing; tests put their own in. */
    std::function<juce::uint32()> m_clock = [] { return juce::Time::getMillisecondCounter(); };

private:
    void PushCellLook (ScrollableListCell& cell);
    /** One column width by the grid rule over every cell's item. */
    int ComputeColumnWidthFromCells (int& widestNumber, juce::Array<int>& extraWidths) const;
    int ColumnWidthFor (int widestNumber, int widestName, const juce::Array<int>& extraWidths) const;
    int SafeLayoutCount() const { return juce::jmax (1, (int) m_layoutCount); }
    void DeselectAll (bool notify);
    void SelectRange (int from, int to, bool notify);
    bool HasFocusWithin() const;
    void UpdateFocusFlag();
    void ClearDropHighlights();
    int ScrollBarThickness() const;

    int m_notifyReason = 0;
    juce::CriticalSection m_reasonLock; // recursive, with priority inheritance
    juce::Viewport m_viewport;
    /** What the viewport views: it holds the list area, which is shifted by a
        translation inside it (see the implementation). */
    struct AreaHolder : juce::Component
    {
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
        }
    } m_areaHolder;
    ScrollableListArea m_listArea { *this };
    void SetAreaSize (int width, int height);

    friend class ScrollableListCell;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrnScrollableListCtrl)
};
