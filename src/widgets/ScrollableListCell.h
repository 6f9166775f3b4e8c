#pragma once
// One place of the list's grid: shows a copy of one item, turns presses,
// releases, keys, drops and renames into a cell reason that the list reads
// in its change callback, and renames its item in place.
#include "widgets/AutoVisibleLabel.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/SLC_ITEM.h"

#include <vector>

class OrnScrollableListCtrl;

class ScrollableListCell : public juce::Component,
                           public ORNResizableComponent,
                           public juce::SettableTooltipClient,
                           public juce::ChangeBroadcaster,
                           public juce::DragAndDropTarget,
                           public juce::FileDragAndDropTarget,
                           public juce::Label::Listener
{
public:
    /** Cell reasons, read by the list under the cell's lock. */
    enum CellReason
    {
        cellPressed = 1,
        cellReleased = 2,
        cellActivated = 3,
        cellFilesDropped = 4,
        cellRenamed = 5,
        cellPopupPressed = 6,
        cellPopupReleased = 7,
        cellRelayoutRequest = 8
    };

    ScrollableListCell();
    ~ScrollableListCell() override;

    //==============================================================================
    // Drop targets
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void ApplyScale (bool setTransform) override;
    void labelTextChanged (juce::Label* label) override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    //==============================================================================
    /** Name fonts (null: a default font), colours (0 selected or hover: the
        name colour) and height; then the rename label's style and a repaint. */
    void SetNameFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* boldItalic, juce::uint32 colour, float height,
                       juce::uint32 selectedColour, juce::uint32 hoverColour);
    void UpdateEditorLabelStyle();
    /** Gives the rename label its font and colours, the list's editor colours among them. */
    void DressEditorLabel();
    /** Insert position from the pointer while a move is over an insert-on-move cell. */
    void UpdateInsertZone();
    /** The same for a pointer y in this cell known from the drag itself. */
    void UpdateInsertZone (int pointerY);
    /** Insert position for a pointer y in a cell of the height: 1 in the top third, 2 in the bottom one. */
    static int InsertZoneFor (int y, int height);
    /** Replaces the item's number and name in place; asks for a relayout when they no longer fit. */
    void SetTexts (const juce::String& numberText, const juce::String& name);
    /** Replaces extra column `index`, growing the item's columns with empty ones. */
    void SetExtraColumn (int index, const SLC_ITEM_LINE& column);

    /** The event record, read under the cell's lock. */
    void GetEvent (int& reason, bool& onIcon) const;
    /** The cell's index in the grid (row + rows per column x column). */
    int GetIndex() const;
    bool HasText() const { return ! m_item.IsEmpty(); }
    /** Neither the cell nor an ancestor is disabled. */
    bool IsCellEnabled() const { return isEnabled(); }
    /** The closest list among the ancestors, or none. */
    OrnScrollableListCtrl* GetList() const;
    /** The drag mode (0 none, 1 move, 2 swap, 3 copy) for the item and the keys held. */
    int DragModeFor (const juce::ModifierKeys& mods) const;

    /** Setters that repaint only on a change. */
    void SetSelected (bool selected);
    void SetCurrent (bool current);
    void SetDropHighlight (bool highlight);
    void SetHover (bool hover);

    //==============================================================================
    int m_row = 0, m_column = 0;
    SLC_ITEM m_item;
    bool m_renameNameOnly = false;
    juce::Rectangle<int> m_iconRect, m_numberRect, m_nameRect;
    std::vector<juce::Rectangle<int>> m_extraColumnRects;
    juce::Rectangle<int> m_badgeRect;
    bool m_current = false;
    bool m_underlineCurrent = true;
    bool m_hover = false;
    juce::uint32 m_hoverColour = 0xFFADD8E6;
    bool m_selected = false;
    juce::uint32 m_selectionColour = 0xFF00008B;
    juce::uint32 m_overlapColour = 0xFFEE82EE;

    // Icon as shown: the item's own or the list's default.
    std::unique_ptr<juce::Drawable> m_icon;
    bool m_iconIsDefault = false; // the list's default icon shows without the item's showIcon
    int m_iconSlotWidth = 0;
    int m_iconSize = 0;

    juce::Font m_numberFont;
    float m_numberFontHeight = 12.0f;
    juce::uint32 m_numberColour = 0xFF000000, m_numberColourSelected = 0xFF000000;
    juce::Font m_nameFonts[4]; // regular, bold, italic, bold italic
    float m_nameFontHeight = 12.0f;
    juce::uint32 m_nameColour = 0xFF000000, m_nameColourSelected = 0xFF000000, m_nameColourHover = 0xFF000000;
    juce::Font m_extraColumnFont;
    float m_extraColumnFontHeight = 12.0f;
    juce::uint32 m_extraColumnColour = 0xFF000000, m_extraColumnColourSelected = 0xFF000000;

    bool m_dropHighlight = false;
    int m_insertPosition = 0; // 0 none, 1 before, 2 after
    bool m_dragging = false;
    int m_dragMode = 0; // 0 none, 1 move, 2 swap, 3 copy

    juce::ModifierKeys m_eventModifiers; // keys held at the last press or release
    juce::StringArray m_reservedNames;
    juce::StringArray m_droppedFiles;
    /** The in-place rename editor, made on first use: most cells of a long list are never
        renamed, and a label each would cost more than the rest of the cell. */
    AutoVisibleLabel& RenameLabel();
    bool HasRenameLabel() const { return m_renameLabel != nullptr; }
    /** Length and character limits the rename editor takes (0 and empty: none). */
    juce::int32 m_renameMaxLength = 0;
    juce::String m_renameCharacters;

private:
    std::unique_ptr<AutoVisibleLabel> m_renameLabel;
    void PlaceRenameLabel();
    /** Records the event and tells the list at once; false when the list
        deleted this cell in answer (a rebuild), so the caller must stop. */
    bool RecordAndSend (int reason, bool onIcon);
    bool m_dragAttempted = false;
    bool IsOnIcon (juce::Point<int> p) const;

    int m_reason = 0;
    bool m_onIcon = false;
    juce::CriticalSection m_eventLock; // recursive, with priority inheritance

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollableListCell)
};
