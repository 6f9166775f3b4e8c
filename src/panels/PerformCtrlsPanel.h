#pragma once
// The performance-controls page: twenty cells in two groups of ten, the
// per-preset controls (Performance block 201) and the global ones (Global
// block 1), with copy and paste of one assignment, group copy and clear,
// label resets, a library of per-preset sets, the value bubble over knobs and
// the periodic refresh of everything shown.
#include "controls/widgets/ParamValueBubble.h"
#include "model/BlockData.h"
#include "panels/PerformCtrl.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectShape.h"
#include "skin/TickWake.h"

#include <array>
#include <memory>

class PerformCtrlsPanel : public juce::Component,
                          public juce::ChangeListener,
                          public Z7ComponentComm,
                          public LibraryNameListener,
                          public ORNResizableComponent,
                          public PerformCtrl::PerformListener
{
public:
    static constexpr int kCellCount = 20;
    static constexpr int kPerformanceBlockType = 58;
    static constexpr juce::uint32 kHoldMs = 2000;

    explicit PerformCtrlsPanel (const PANEL_SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~PerformCtrlsPanel() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void ApplyScale (bool setTransform) override;
    void OnBlockData (uint16_t blockId, const BLOCK_DUMP& dump, const juce::MemoryBlock& raw) override;
    void libraryNameConfirmed (const juce::String& text) override;
    void libraryDialogCancelled() override;

    void effectControlDropped (uint16_t index, bool global, ORNEffectParam* control) override;
    void valueReceived (const PARAM_VALUE& value) override;
    void assignmentWillChange (uint16_t effectId) override;
    void bindingRemoved (uint16_t effectId, uint16_t paramId) override;
    void bindingAdded (uint16_t effectId, uint16_t paramId) override;

    void InitializeSkinComponents();
    PerformCtrl* FindFocusedCtrl() const;
    /** The per-tick refresh while connected. */
    void Refresh();
    /** What the tick runs instead while the unit is away: the cells' reply
        pumps, then the panel's own, so late replies and time-outs are still
        handed out. */
    void PumpReplies();
    /** Hidden with nothing outstanding: the main window's tick may skip it until its wake rises. */
    bool CanRest() const;
    /** What the show command does once the gate has passed: every cell is
        forgotten so the next refresh reads both groups again. */
    void PrepareToShow();
    /** What the show command does after clearing the stage: the performance
        view gate (its notice in a "Perform View" alert when it refuses), then
        the model byte, PrepareToShow and the panel shown. False when refused. */
    bool OpenFromCommand();
    /** Hides the panel and the bubble. */
    void HidePanel();

    void ShowLibraryMenu();
    void ConfirmClear (bool global);
    void PasteToSelected();
    void CopyGroup (bool toGlobal);
    void CopySelected();
    void ShowValueBubble (bool show, juce::Component* component);

    PerformCtrl* Cell (int index, bool global) const { return m_cells[(size_t) (global ? 10 + index : index)].get(); }

    PANEL_SERVICES m_services;
    juce::uint32 m_lastKnobMouseUp = 0;
    juce::uint32 m_lastValueRefresh = 0, m_lastModifierRefresh = 0;
    bool m_hold = false;
    juce::uint32 m_holdStart = 0;
    bool m_waitCursorShown = false;
    bool m_clipboardValid = false;
    PERFORM_ASSIGNMENT m_clipboard;
    std::unique_ptr<BLOCK_DATA> m_pendingBlock;

    RECT_SHAPE fieldGrid, fieldPreset, fieldGlobal;
    std::unique_ptr<ORNLabelComponent> labelTitle1, labelTitle2, labelTitleArrow, labelPresetArrow, labelPreset, labelGlobal;
    std::array<std::unique_ptr<PerformCtrl>, kCellCount> m_cells;
    std::unique_ptr<ORNPaintedButton> btnReset, btnResetAll, btnCopy, btnPaste, btnCopyToGlobal, btnCopyToPP, btnClearPPs,
        btnClearGlobals;
    std::unique_ptr<ParamValueBubble> m_bubble;
    PERFORM_CTRL_PROPERTIES m_cellStyle;

    /** Shows and hides the framework's wait cursor; tests record it. */
    std::function<void (bool)> showWaitCursor = [] (bool on) {
        if (on)
            juce::MouseCursor::showWaitCursor();
        else
            juce::MouseCursor::hideWaitCursor();
    };

private:
    void CreateCells (bool global, const RECT_SHAPE& field, juce::Point<int> placement, int xSpacing, int ySpacing);
    void ResetCounters() { watchCounter.ResetAll(); }
    void StartHold();
    void PlaceTitleArrow();
    PerformCtrl* CellContaining (juce::Component* component) const;
};
