// What keys, clicks, jack pairs and selector drags change in the preset: each
// becomes a queued device operation (or a command), and the grid shows the
// result when the next polled status arrives.
#include "device/CableWord.h"
#include "grid/GridUnitContent.h"

#include "device/OstraDeviceManager.h"
#include "model/EffectIdList.h"
#include "skin/DialogService.h"
#include "skin/ProductName.h"
#include "widgets/CommandIds.h"

namespace
{
// Cell indexes in this file run down the columns: index = column * 4 + row, so row 2 of column 5
// is 22.
constexpr int kRows = 4, kColumns = 12;

// Rejects the -1 that stands for "no cell" or for a whole row or column, so that the callers can
// dereference GetCell's result without a null test.
bool InGrid (int row, int column) noexcept
{
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
}
} // namespace

// Selects a cell as a mouse click would. The asynchronous path only posts the click, so
// buttonClicked runs after the caller has returned. In the direct path a cell that is already on
// would report no change, which is why buttonClicked is called by hand for it.
void GridUnitContent::TriggerClick (int row, int column)
{
    auto* cell = GetCell (row, column);
    if (cell == nullptr)
        return;
    if (m_asyncClicks)
        cell->triggerClick();
    else if (! cell->getToggleState())
        cell->setToggleState (true, juce::sendNotificationSync);
    else
        buttonClicked (cell);
}

// Does nothing without a selected cell, a command target or an editor. The effect id is passed on
// as it is, also when it is 0.
void GridUnitContent::ShowSelectedInEditor()
{
    SELECTED_CELL selected;
    if (GetSelectedCell (selected) && m_commandTarget != nullptr)
        if (auto* editor = m_commandTarget->GetEffectEditor())
            editor->SelectBlock (selected.effectId, true);
}

// Both ends must match in the given direction, source first. Null means that the two cells are not
// joined, which ConnectJacks uses to choose between connecting and removing. The pointer stays
// owned by m_cables and dies with the next RemoveAllCables.
CableComponent* GridUnitContent::FindCable (int srcRow, int srcColumn, int dstRow, int dstColumn) const
{
    for (auto* cable : m_cables)
        if (cable->m_fromRow == srcRow && cable->m_fromColumn == srcColumn && cable->m_toRow == dstRow
            && cable->m_toColumn == dstColumn)
            return cable;
    return nullptr;
}

// Compares addresses without dereferencing the button. The null test matters because an empty slot
// in the jack arrays would otherwise match a null button.
bool GridUnitContent::IsOneOfMyJacks (juce::Button* button) const
{
    for (auto* jacks : { &m_inputJacks, &m_outputJacks })
        for (auto& jack : *jacks)
            if (jack.get() == button && button != nullptr)
                return true;
    return false;
}

//==============================================================================
bool GridUnitContent::keyPressed (const juce::KeyPress& key)
{
    if (m_commandTarget != nullptr && m_commandTarget->IsBlockingDialogVisible())
        return false;
    const auto mods = key.getModifiers();
    // Keys with a modifier are reported as unhandled, so that shortcuts can travel on to other
    // handlers.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        if (m_keyboardMode)
        {
            // The mode has to end before the click below: buttonClicked opens the effect editor
            // only outside keyboard mode, and this click is what loads the block the arrow keys
            // have reached.
            m_keyboardMode = false;
            repaint();
            SELECTED_CELL selected;
            if (GetSelectedCell (selected))
            {
                if (m_asyncClicks)
                    GetCell (selected.row, selected.column)->triggerClick();
                else
                    buttonClicked (GetCell (selected.row, selected.column));
            }
        }
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        // Read before ClearSelection, so that the decision below rests on the mode at the time of
        // the key press.
        const bool wasKeyboard = m_keyboardMode;
        ClearSelection();
        // Goes back to the cell that was selected when keyboard mode began. If there has never
        // been one, m_keyboardCell still holds -1, -1 and InGrid turns it away.
        if (wasKeyboard && InGrid (m_keyboardCell.row, m_keyboardCell.column))
            GetCell (m_keyboardCell.row, m_keyboardCell.column)->setToggleState (true, juce::sendNotificationSync);
        return true;
    }
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        SELECTED_CELL selected;
        // A selected cell takes precedence over a cable. If that cell is empty,
        // DeleteSelectedBlock returns false and the key counts as unhandled; no cable is tried.
        if (GetSelectedCell (selected))
            return DeleteSelectedBlock();
        return DeleteSelectedCable();
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey
        || code == juce::KeyPress::rightKey)
    {
        SELECTED_CELL selected;
        int row = 0, column = 0;
        // Without a selection the first arrow key does not move: it selects row 0, column 0.
        // Otherwise the step is clamped to the grid, so Right in column 11 clicks column 11 again.
        if (GetSelectedCell (selected))
        {
            row = selected.row;
            column = selected.column;
            if (code == juce::KeyPress::upKey)
                --row;
            else if (code == juce::KeyPress::downKey)
                ++row;
            else if (code == juce::KeyPress::leftKey)
                --column;
            else
                ++column;
            row = juce::jlimit (0, kRows - 1, row);
            column = juce::jlimit (0, kColumns - 1, column);
        }
        TriggerClick (row, column);
        return true;
    }
    return false;
}

// Reacts to a cell, jack or cable that has just turned on and drops the selections that it
// replaces. A cell also loads the effect editor and lights its two jacks; a jack either completes
// a pair or becomes the first half of one.
void GridUnitContent::buttonClicked (juce::Button* button)
{
    // Radio groups also report the buttons they turn off.
    if (button == nullptr || ! button->getToggleState())
        return;

    if (auto* cell = dynamic_cast<Z7BlockComponent*> (button))
    {
        // The cell must be the one this grid holds at the position it claims; other cells are
        // ignored.
        if (GetCell (cell->GetRow(), cell->GetColumn()) != cell)
            return;
        CellToggled (*cell, true); // the one selected cell, before anything reads the selection
        CablesOff();
        ClearMarks();
        ClearJackSelection();
        // Arrow keys in keyboard mode move the selection without loading a block in the editor at
        // each step; Return does that.
        if (! m_keyboardMode)
            ShowSelectedInEditor();
        SetJackHighlight (-1, -1, true, false);
        SetJackHighlight (-1, -1, false, false);
        SELECTED_CELL selected;
        if (! GetSelectedCell (selected))
            selected.row = selected.column = 0;
        SetJackHighlight (selected.row, selected.column, true, true);
        SetJackHighlight (selected.row, selected.column, false, true);
    }
    else if (auto* jack = dynamic_cast<JackComponent*> (button))
    {
        if (! IsOneOfMyJacks (jack))
            return;
        // False means that the click did not complete a pair, so this jack becomes the selected
        // one and its possible partners are offered. After true the marks stay until
        // blockConnectDone clears the selection.
        if (! ConnectJacks (jack))
        {
            CablesOff();
            ClearMarks();
            ClearBlockSelection();
            // Set after the clearing calls above. The jack's cell is then switched on without
            // notification, because a notified toggle would enter the cell branch, which clears
            // the jack selection again.
            m_selectedJack = jack;
            if (auto* cell = jack->GetCell())
                cell->setToggleState (true, juce::dontSendNotification);

            ClearMarks();
            // Hides both sides of the whole grid first; after that only the clicked jack and the
            // jacks passed to offer are shown.
            ShowJacks (-1, -1, true, false);
            ShowJacks (-1, -1, false, false);
            SetJackBreakMode (-1, -1, true, false);
            SetJackBreakMode (-1, -1, false, false);
            jack->setVisible (true);

            auto* cell = jack->GetCell();
            const int K = cell->GetRow(), L = cell->GetColumn();
            // Marks one possible partner: its cell is highlighted and its jack shown as a target.
            // With breaks set, a cable already joins the pair and a click on the jack would remove
            // it.
            auto offer = [this] (int row, int column, bool input, bool breaks) {
                SetCellHighlight (row, column, true, false);
                SetJackCableTarget (row, column, input, true);
                ShowJacks (row, column, input, true);
                if (breaks)
                    SetJackBreakMode (row, column, input, true);
            };
            // An input can be fed from its own row further left or from any row of the column just
            // before it. For row 1, column 3 that offers the outputs of row 1 in columns 0 to 2
            // and of column 2 in rows 0 to 3; the shared cell is simply marked twice. Column 0
            // offers nothing. ConnectJacks tests the same ranges, so the two must change together.
            if (jack->IsInputSide())
            {
                for (int n = 0; n <= L - 1; ++n)
                    offer (K, n, false, FindCable (K, n, K, L) != nullptr);
                for (int r = 0; r < kRows && L >= 1; ++r)
                    offer (r, L - 1, false, FindCable (r, L - 1, K, L) != nullptr);
            }
            else
            {
                // The mirror case for an output: row 1, column 3 offers the inputs of row 1 in
                // columns 4 to 11 and of column 4 in rows 0 to 3. Column 11 has nothing to its
                // right and offers none.
                for (int n = L + 1; n < kColumns; ++n)
                    offer (K, n, true, FindCable (K, L, K, n) != nullptr);
                for (int r = 0; r < kRows && L + 1 < kColumns; ++r)
                    offer (r, L + 1, true, FindCable (K, L, r, L + 1) != nullptr);
            }
        }
    }
    else if (auto* cable = dynamic_cast<CableComponent*> (button))
    {
        if (! m_cables.contains (cable))
            return;
        ClearBlockSelection();
        ClearJackSelection();
        ClearMarks();
    }
    else
        return;

    // A click can take the focus elsewhere, and the arrow keys need it here. JUCE expects a
    // component to be showing when it grabs the focus.
    if (m_keyboardMode && isShowing())
        grabKeyboardFocus();
}

// Treats the clicked jack as the second half of a pair and toggles the link: an existing cable is
// removed, a missing one is added. True means that the pair was accepted, not that the device has
// carried it out; a shortage of shunts also returns true. False leaves the click to buttonClicked
// as a new first jack.
bool GridUnitContent::ConnectJacks (juce::Button* button)
{
    if (m_selectedJack == nullptr || m_selectedJack->GetCell() == nullptr || ! IsOneOfMyJacks (button))
        return false;
    // The cast relies on IsOneOfMyJacks above having found this very address among the jacks.
    auto* clicked = static_cast<JackComponent*> (button);
    if (clicked == m_selectedJack || clicked->GetCell() == nullptr)
        return false;
    const int rs = m_selectedJack->GetCell()->GetRow(), cs = m_selectedJack->GetCell()->GetColumn();
    const int rc = clicked->GetCell()->GetRow(), cc = clicked->GetCell()->GetColumn();

    // Whichever jack was clicked first, the source ends up as the left cell. With the input of row
    // 2, column 5 selected and row 0, column 4 clicked, the cable runs from (0, 4) to (2, 5).
    int srcRow, srcColumn, dstRow, dstColumn;
    if (m_selectedJack->IsInputSide())
    {
        if (! ((rc == rs && cc < cs) || cc == cs - 1))
            return false;
        srcRow = rc, srcColumn = cc, dstRow = rs, dstColumn = cs;
    }
    else
    {
        if (! ((rc == rs && cc > cs) || cc == cs + 1))
            return false;
        srcRow = rs, srcColumn = cs, dstRow = rc, dstColumn = cc;
    }

    if (auto* existing = FindCable (srcRow, srcColumn, dstRow, dstColumn))
        SendCableRemoval (existing);
    else if (m_deviceManager != nullptr)
    {
        m_cellWords.clearQuick();
        m_deviceManager->GetGridCells (m_cellWords);
        EFFECT_ID_LIST placed;
        placed.AddCellWords (m_cellWords);
        juce::Array<int32_t> inserts;
        juce::Array<int16_t> chosen;
        juce::Array<int64_t> words;
        bool exhausted = false;

        // Puts a shunt into a cell whose low 16 bits, the effect id, are 0; occupied cells stay as
        // they are. Passing the ids chosen so far lets the search take into account shunts that
        // this request has picked but not yet inserted. A negative result means that none is free.
        auto fillIfEmpty = [&] (int row, int column) {
            const auto index = GridCellIndex (row, column);
            if (index < 0 || index >= m_cellWords.size() || (m_cellWords[index] & 0xFFFF) != 0)
                return;
            const auto shunt = placed.GetFreeShuntId (&chosen);
            if (shunt < 0)
            {
                exhausted = true;
                return;
            }
            // The shunt id goes into the upper 16 bits and the cell index into the lower ones: id
            // 1000 for cell 9 gives 65536009.
            inserts.add ((int32_t) (((uint32_t) shunt << 16) | (uint32_t) index));
            chosen.add ((int16_t) shunt);
        };

        if (srcRow == dstRow)
        {
            // A link along a row is built from cables between neighbouring columns. From column 2
            // to column 5 four cells are checked for gaps and three cables are added: 2-3, 3-4 and
            // 4-5.
            for (int c = srcColumn; c <= dstColumn; ++c)
            {
                fillIfEmpty (srcRow, c);
                if (c > srcColumn)
                    words.add (MakeCableWord (srcRow, c - 1, srcRow, c, CableWord::connect));
            }
        }
        else
        {
            // The range tests above let different rows through only for neighbouring columns, so a
            // single cable is enough.
            fillIfEmpty (srcRow, srcColumn);
            fillIfEmpty (dstRow, dstColumn);
            words.add (MakeCableWord (srcRow, srcColumn, dstRow, dstColumn, CableWord::connect));
        }

        // One cell without a shunt cancels the whole request, including the shunts already chosen,
        // so no half-built row is sent.
        if (exhausted)
            DialogService::Get().ShowAlertAsync (
                juce::MessageBoxIconType::WarningIcon,
                "Warning: Exceeded the number of shunts available.\nPlease choose a different connection or insert one or more effect blocks.",
                {});
        else
        {
            // The shunts go in first: the queue runs in order.
            m_deviceManager->InsertBlocks (inserts);
            m_deviceManager->ConnectBlocks (words);
        }
    }

    SELECTED_CELL selected;
    if (! GetSelectedCell (selected))
        selected.row = selected.column = 0;
    // The new cells and cables lead to a rebuild; the mark lets RestoreSelection switch this cell
    // on again afterwards.
    SetPendingCell (selected.row, selected.column);
    return true;
}

// Only queues the removal. The cable stays in m_cables and on screen until a changed status
// rebuilds the grid.
bool GridUnitContent::SendCableRemoval (CableComponent* cable)
{
    if (cable == nullptr || m_deviceManager == nullptr)
        return false;
    juce::Array<int64_t> words;
    words.add (MakeCableWord (cable->m_fromRow, cable->m_fromColumn, cable->m_toRow, cable->m_toColumn,
                              CableWord::disconnect));
    return m_deviceManager->ConnectBlocks (words);
}

bool GridUnitContent::DeleteSelectedCable()
{
    auto* cable = GetSelectedCable();
    return cable != nullptr && SendCableRemoval (cable);
}

// Returns false for no selection or an empty cell, which keyPressed passes on as an unhandled key.
// The pending mark keeps the selection at this position once the block is gone.
bool GridUnitContent::DeleteSelectedBlock()
{
    SELECTED_CELL selected;
    if (! GetSelectedCell (selected) || selected.effectId == 0)
        return false;
    if (m_deviceManager != nullptr)
        m_deviceManager->DeleteBlockAt (GridCellIndex (selected.row, selected.column));
    SetPendingCell (selected.row, selected.column);
    return true;
}

void GridUnitContent::InsertBlockAtSelection (uint16_t effectId)
{
    SELECTED_CELL selected;
    if (! GetSelectedCell (selected))
        return;
    if (m_deviceManager != nullptr)
        m_deviceManager->InsertBlock (GridCellIndex (selected.row, selected.column), effectId);
    SetPendingCell (selected.row, selected.column);
}

// Collects the cells that feed the selected one and those it feeds, and sends one disconnect word
// per cable in a single batch. For cell 9 with feeder 5 and follower 13 the words are 5 to 9 and 9
// to 13.
void GridUnitContent::DisconnectSelectedBlock()
{
    SELECTED_CELL selected;
    if (! GetSelectedCell (selected) || m_deviceManager == nullptr)
        return;
    const auto index = GridCellIndex (selected.row, selected.column);
    juce::Array<int32_t> feeders, fed;
    m_deviceManager->GetCellConnections (index, feeders, fed);
    juce::Array<int64_t> words;
    // Works on cell indexes instead of rows and columns; indexes below 48 fit the 8-bit fields.
    auto word = [] (int32_t from, int32_t to) {
        return CableWord { (uint8_t) from, (uint8_t) to, CableWord::disconnect }.Packed();
    };
    for (auto f : feeders)
        words.add (word (f, index));
    for (auto f : fed)
        words.add (word (index, f));
    m_deviceManager->ConnectBlocks (words);
}

// Called after each finished insert, so codes without a message here must stay silent.
void GridUnitContent::ShowAddBlockError (OstraDeviceManager* manager)
{
    if (manager == nullptr)
        return;
    const auto code = manager->insertErrorStatus;
    if (code == 2)
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                             "Unable to add block: The preset has no more room for this block type.");
    else if (code == 7)
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                             "Unable to add block: Insufficient CPU %.");
}

// The selection is copied before the clearing calls remove it, and the mode is set before the
// click, so that buttonClicked does not load the editor. Without a selection nothing is switched
// on, and the first arrow key then starts at row 0, column 0.
void GridUnitContent::EnterKeyboardMode()
{
    SELECTED_CELL selected;
    const bool had = GetSelectedCell (selected);
    if (had)
        m_keyboardCell = selected;
    CablesOff();
    ClearJackSelection();
    ClearBlockSelection();
    ClearMarks();
    m_keyboardMode = true;
    if (had)
        TriggerClick (m_keyboardCell.row, m_keyboardCell.column);
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

//==============================================================================
void GridUnitContent::selectorDragStarted (GridSliderButton* handle)
{
    // The starting point for the first step in selectorDragged, which moves the drag image by the
    // difference between two handle positions.
    m_lastHandleBounds = handle->getBounds();
    // Kept as an id and not as a position, because the drag may carry the block to another cell.
    m_dragStartBlock = GetSelectedBlockId();
    ClearJackSelection();
    ClearMarks();
    // Distance 0 moves nothing: the call just takes the cables away and shows the device's present
    // blocks.
    ShowMovePreview (0, 4, 0);
    const int row = handle->m_rowSelector ? handle->m_homeIndex : -1;
    const int column = handle->m_rowSelector ? -1 : handle->m_homeIndex;
    SetCellSelectedMark (row, column, true, true);
    // The snapshot has to be taken after the row or column is marked and before the cells are
    // dimmed, since it copies what is on screen at this moment.
    CreateDragImage (row, column);
    SetCellsDimmed (true);
}

void GridUnitContent::selectorDragged (GridSliderButton* handle)
{
    const int h = handle->m_homeIndex, t = handle->m_targetIndex;
    if (t == h)
    {
        ShowMovePreview (0, 4, 0);
        SetCellHighlight (-1, -1, false, false);
    }
    else
    {
        // Modes 4 and 5 move a column left and right, 6 and 7 a row up and down. Column 7 dragged
        // to column 4 gives mode 4 with distance 3.
        const int mode = handle->m_rowSelector ? 6 + (t >= h ? 1 : 0) : 4 + (t >= h ? 1 : 0);
        ShowMovePreview (h, mode, std::abs (t - h));
        if (handle->m_rowSelector)
            SetCellHighlight (t, -1, true, true);
        else
            SetCellHighlight (-1, t, true, true);
    }
    const auto bounds = handle->getBounds();
    if (m_dragImage != nullptr)
        m_dragImage->setTopLeftPosition (m_dragImage->getPosition() + (bounds.getPosition() - m_lastHandleBounds.getPosition()));
    m_lastHandleBounds = bounds;
}

void GridUnitContent::selectorDragEnded (GridSliderButton* handle)
{
    SetCellHighlight (-1, -1, false, false);
    SetCellSelectedMark (-1, -1, false, false);
    SetCellsDimmed (false);
    if (m_dragStartBlock != 0)
    {
        SetPendingBlock (m_dragStartBlock);
        m_dragStartBlock = 0;
    }
    const int h = handle->m_homeIndex, t = handle->m_targetIndex;
    bool performed = false;
    if (h != t && m_commandTarget != nullptr)
    {
        // The index of the first cell in the dragged line: row h starts at index h, column h at h
        // * 4.
        const int first = handle->m_rowSelector ? h : h * 4;
        const int index = (first >= 0 && first < 48) ? first : 255;
        // Bits 0 to 7 hold the index, 8 to 11 the distance, 12 the direction, 13 the row flag, and
        // bit 14 is set in each request. Column 3 dragged to column 5 gives 12 + 512 + 4096 +
        // 16384 = 21004.
        const int parameter = index | ((std::abs (t - h) & 0xF) << 8) | ((t >= h ? 1 : 0) << 12)
                              | ((handle->m_rowSelector ? 1 : 0) << 13) | (1 << 14);
        performed = m_commandTarget->PerformCommand (Cmd::WithArgument (Cmd::moveBlocks, parameter));
    }
    // With no move under way, the preview must be undone here: the rebuild brings back the applied
    // layout, its cables and the pending block's selection.
    if (! performed)
        RebuildGrid();
    // The refresh treats an existing drag image as a running drag and holds back layout changes,
    // so it must go on both paths.
    if (m_dragImage != nullptr)
    {
        removeChildComponent (m_dragImage.get());
        m_dragImage.reset();
    }
}

// Starts from the device's cell words at each call, not from the cells on screen, so the steps of
// one drag do not add up. The dragged line itself is left out and its target stays empty; the drag
// image stands in for it.
void GridUnitContent::ShowMovePreview (int index, int mode, int distance)
{
    if (m_deviceManager == nullptr)
        return;
    m_cellWords.clearQuick();
    m_deviceManager->GetGridCells (m_cellWords);
    auto& w = m_cellWords;
    for (auto& word : w)
        word &= 0xFFFF;

    // Copies one cell and empties the old place. The words were cut to 16 bits above, so the mask
    // leaves 0 there.
    auto move = [&w] (int from, int to) {
        if (from < 0 || from >= w.size() || to < 0 || to >= w.size())
            return;
        w.set (to, w[from]);
        w.set (from, w[from] & ~0xFFFF);
    };
    if (distance >= 1)
    {
        switch (mode)
        {
            case 4:
            {
                // Column 5 with distance 2 has target 3: column 4 moves to 5, then 3 to 4, and
                // column 3 is left empty. Running from the dragged column towards the target
                // copies each column before it is overwritten.
                const int target = index - distance;
                if (target >= 0 && target < kColumns)
                    for (int c = index; c >= target + 1; --c)
                        for (int r = 0; r < kRows; ++r)
                            move ((c - 1) * 4 + r, c * 4 + r);
                break;
            }
            case 5:
            {
                const int target = index + distance;
                if (target >= 0 && target < kColumns)
                    for (int c = index; c <= target - 1; ++c)
                        for (int r = 0; r < kRows; ++r)
                            move ((c + 1) * 4 + r, c * 4 + r);
                break;
            }
            case 6:
            {
                // The same shift for rows: row 3 with distance 2 moves row 2 to 3, then 1 to 2,
                // and leaves row 1 empty.
                const int target = index - distance;
                if (target >= 0 && target < kRows)
                    for (int r = index; r >= target + 1; --r)
                        for (int c = 0; c < kColumns; ++c)
                            move (c * 4 + r - 1, c * 4 + r);
                break;
            }
            case 7:
            {
                const int target = index + distance;
                if (target >= 0 && target < kRows)
                    for (int r = index; r <= target - 1; ++r)
                        for (int c = 0; c < kColumns; ++c)
                            move (c * 4 + r + 1, c * 4 + r);
                break;
            }
            default:
                break;
        }
    }
    RemoveAllCables();
    // Index 22 is row 22 % 4 = 2 and column 22 / 4 = 5. Cells beyond the end of the word list are
    // shown as empty.
    for (int i = 0; i < 48; ++i)
        GetCell (i % 4, i / 4)->SetEffectId (i < w.size() ? (uint16_t) (w[i] & 0xFFFF) : 0);
}

// A row with column -1 covers the whole row, a column with row -1 the whole column, and two valid
// numbers one cell. Anything else falls back to the entire component.
void GridUnitContent::CreateDragImage (int row, int column)
{
    juce::Rectangle<int> area = getLocalBounds();
    if (row >= 0 && column < 0 && InGrid (row, 0))
        area = GetCell (row, 0)->getBounds().getUnion (GetCell (row, 11)->getBounds());
    else if (column >= 0 && row < 0 && InGrid (0, column))
        area = GetCell (0, column)->getBounds().getUnion (GetCell (3, column)->getBounds());
    else if (InGrid (row, column))
        area = GetCell (row, column)->getBounds();
    area = area.getIntersection (getLocalBounds());

    if (m_dragImage != nullptr)
        removeChildComponent (m_dragImage.get());
    m_dragImage = std::make_unique<juce::ImageComponent> ("GridDragImage");
    if (! area.isEmpty())
        m_dragImage->setImage (createComponentSnapshot (area, true, 1.0f).convertedToFormat (juce::Image::ARGB));
    m_dragImage->setBounds (area);
    // The image lies above the cells and must let the mouse through to what is beneath it.
    m_dragImage->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (m_dragImage.get());
}
