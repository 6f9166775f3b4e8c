#pragma once
// The routing grid: 4 rows by 12 columns of block cells with their jacks, the
// cables between them and the row and column selectors. It shows the layout
// the unit reports and turns clicks, keys, jack pairs and selector drags into
// device operations; it never edits its own picture of the preset.
#include "device/DeviceRecords.h"
#include "device/PollingRecords.h"
#include "grid/BlockComponent.h"
#include "grid/CableComponent.h"
#include "grid/GridServices.h"
#include "grid/GridSliderComponent.h"
#include "widgets/RectShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class GridUnitContent : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public juce::DragAndDropContainer,
                        public GridSliderComponent::Listener,
                        public Z7BlockComponent::Listener,
                        public ORNResizableComponent
{
public:
    struct SELECTED_CELL
    {
        uint16_t effectId = 0;
        int32_t row = -1;
        int32_t column = -1;
    };
    struct CABLE_STYLE
    {
        float thickness = 0.0f;
        juce::Colour colour, selectedColour;
        juce::String tooltip;
    };

    explicit GridUnitContent (const GridContext& context);
    ~GridUnitContent() override;

    // ---- framework overrides -------------------------------------------------
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // ---- selectors and cells -----------------------------------------------
    void selectorDragStarted (GridSliderButton* handle) override;
    void selectorDragged (GridSliderButton* handle) override;
    void selectorDragEnded (GridSliderButton* handle) override;
    int GetDragTargetBlock() override { return m_dragTargetBlock; }
    void SetDragTargetBlock (int effectId) override { m_dragTargetBlock = (uint16_t) effectId; }
    bool IsJackCableTarget (int row, int column, bool input) override;
    void SelectCell (int row, int column, bool later) override;
    void SelectBlock (int effectId, bool later) override;
    void CellToggled (Z7BlockComponent& cell, bool on) override;
    void ApplyScale (bool setTransform) override;

    // ---- queries -----------------------------------------------------------
    uint16_t GetSelectedBlockId() const;
    bool GetSelectedCell (SELECTED_CELL& out) const;
    bool GetSelectedCellPosition (int& row, int& column) const;
    bool HasConnections (int row, int column) const;
    CableComponent* GetSelectedCable() const;

    // ---- selection and marks ---------------------------------------------------
    void ClearBlockSelection();
    void ClearJackSelection();
    void ClearSelection();
    /** After a docked panel or a focus move: clears the selection and marks,
        then switches the selected cell (else `remembered`) on again with
        notification, so that the effect editor shows its block. */
    void GiveEditorBack (int rememberedRow = -1, int rememberedColumn = -1);
    void SetCellHighlight (int row, int column, bool on, bool exclusive);
    void SetCellSelectedMark (int row, int column, bool on, bool exclusive);
    void SetCellsDimmed (bool dimmed);
    void SetJackCableTarget (int row, int column, bool input, bool on);
    void SetJackBreakMode (int row, int column, bool input, bool on);
    void ShowJacks (int row, int column, bool input, bool on);
    void SetJackHighlight (int row, int column, bool input, bool on);
    CableComponent* CreateCable (int srcRow, int srcColumn, int dstRow, int dstColumn);

    // ---- refresh -------------------------------------------------------------------
    void RefreshFromDevice (const juce::ModifierKeys& modifiers);
    void ResetToDisconnected();
    void UpdateGlobalBlockLinks();
    void RebuildGrid();
    void RestoreSelection();
    void SetShowBlockInfo (int mode);
    void SetGridEnabled (bool enabled);
    /** The main window's connection state; a change to false resets the grid. */
    void SetConnected (bool connected);
    /** Command Cmd::blockInformation: flips the block-information display. */
    void ToggleBlockInfo();

    // ---- editing -------------------------------------------------------------------
    bool ConnectJacks (juce::Button* button);
    bool SendCableRemoval (CableComponent* cable);
    bool DeleteSelectedCable();
    bool DeleteSelectedBlock();
    void InsertBlockAtSelection (uint16_t effectId);
    void DisconnectSelectedBlock();
    void ShowAddBlockError (OstraDeviceManager* manager);
    void EnterKeyboardMode();
    void ShowMovePreview (int index, int mode, int distance);
    void CreateDragImage (int row, int column);

    /** The pending-paste marks that a paste or library insert sets before it
        queues its operation: paste into the block, or insert at the cell. */
    void SetPasteIntoBlockMark (uint16_t effectId) { SetPendingBlock (effectId); }
    void SetInsertAtCellMark (int row, int column) { SetPendingCell (row, column); }

    // ---- access for the shell and tests ---------------------------------------------
    Z7BlockComponent* GetCell (int row, int column) const;
    JackComponent* GetJack (int row, int column, bool input) const;
    const juce::OwnedArray<CableComponent>& GetCables() const noexcept { return m_cables; }
    GridSliderComponent* GetColumnSelector() const noexcept { return m_columnSelector.get(); }
    GridSliderComponent* GetRowSelector() const noexcept { return m_rowSelector.get(); }
    bool IsKeyboardMode() const noexcept { return m_keyboardMode; }
    bool IsLayoutValid() const noexcept { return m_layoutValid; }
    bool IsShowingBlockInfo() const noexcept { return m_showBlockInfo; }
    bool IsDragImageShown() const noexcept { return m_dragImage != nullptr; }
    JackComponent* GetSelectedJack() const noexcept { return m_selectedJack; }
    juce::Point<int> GetBlockSpacing() const noexcept { return { m_blockSpacing[0], m_blockSpacing[1] }; }
    juce::Rectangle<int> GetGridBlockRect() const noexcept { return m_gridBlockRect; }
    /** Invalidates the layout so that the next refresh rebuilds (tests, events). */
    void InvalidateLayout() noexcept { m_layoutValid = false; }

    /** Clicks triggered by keys run asynchronously unless a test makes them direct. */
    bool m_asyncClicks = true;

    GridHost* m_commandTarget = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;
    ImageDepot* m_imageDepot = nullptr;
    MidiProcessing* m_midiProcessing = nullptr;
    SkinManager* m_skinManager = nullptr;
    juce::ChangeBroadcaster* m_mainWindow = nullptr;

private:
    struct PendingCell
    {
        bool set = false;
        int row = 0, column = 0;
    };
    struct PendingBlock
    {
        bool set = false;
        uint16_t effectId = 0;
    };

    int m_blockSpacing[2] { 0, 0 };
    JackComponent* m_selectedJack = nullptr;
    Z7BlockComponent* m_onCell = nullptr; // the one cell that is on, as its toggles report
    int m_jacksOn = 0;                    // jacks whose toggle is on, as they report it
    struct MARKS_CLEAR                    // what no mark has touched since the last clearing
    {
        bool cellHighlights = false, cableTargets = false, jacksShown = false, jackHighlights = false;
    } m_marksClear;
    BLOCK_PROPERTIES m_emptyBlockStyle, m_effectBlockStyle;
    JACK_PROPERTIES m_jackInputStyle, m_jackOutputStyle;
    CABLE_STYLE m_cableStyle;
    uint16_t m_dragTargetBlock = 0;
    PendingCell m_pendingCell;
    PendingBlock m_pendingBlock;
    bool m_connected = false;
    bool m_keyboardMode = false;
    SELECTED_CELL m_keyboardCell;
    bool m_showBlockInfo = false;
    int m_cellDisplayMode = 0; // the display mode every cell was last given
    bool m_layoutValid = false;
    DEVICE_STATUS m_appliedStatus {};
    DEVICE_STATUS m_latestStatus {};
    /** The device manager's block records as the cells last took them over:
        an unchanged set is one comparison per tick, not one per cell. */
    BLOCK_INFO m_linkedBlocks[kGridCellCount] {};
    bool m_linkedBlocksValid = false;
    uint16_t m_dragStartBlock = 0;
    juce::Rectangle<int> m_lastHandleBounds;
    std::unique_ptr<juce::ImageComponent> m_dragImage;
    RECT_SHAPE m_fieldShape;
    juce::Rectangle<int> m_gridBlockRect;
    std::array<std::unique_ptr<Z7BlockComponent>, 48> m_cells;
    std::array<std::unique_ptr<JackComponent>, 48> m_inputJacks, m_outputJacks;
    juce::OwnedArray<CableComponent> m_cables;
    std::unique_ptr<GridSliderComponent> m_columnSelector, m_rowSelector;
    juce::Array<int32_t> m_cellWords; // scratch copy of the device's cell words

    void ReadSkin();
    std::unique_ptr<GridSliderComponent> CreateSelector (const juce::XmlElement& element, bool isRow);
    juce::Rectangle<int> CellRect (int row, int column) const;
    juce::Rectangle<int> JackRect (const juce::Rectangle<int>& cell, bool input) const;
    // Row or column -1 addresses every row or column. Templates: the marks run
    // them over every cell and jack several times a selection.
    template <typename Fn>
    void ForEachCell (int row, int column, Fn&& fn) const;
    template <typename Fn>
    void ForEachJack (int row, int column, bool input, Fn&& fn) const;
    void RemoveAllCables();
    void CablesOff();
    /** Clears cell highlights and jack marks, shows every jack, clears jack highlights. */
    void ClearMarks();
    void TriggerClick (int row, int column);
    void ShowSelectedInEditor();
    CableComponent* FindCable (int srcRow, int srcColumn, int dstRow, int dstColumn) const;
    bool IsOneOfMyJacks (juce::Button* button) const;
    void SetPendingCell (int row, int column);
    void SetPendingBlock (uint16_t effectId);

    JUCE_DECLARE_NON_COPYABLE (GridUnitContent)
};
