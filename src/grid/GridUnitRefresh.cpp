// How the grid follows the unit: the status copies, the rebuild of cells and
// cables, the per-tick refresh, the reset when the unit goes away and the
// reactions to device events, cable removal requests and the pause notice.
#include "device/DeviceEvents.h"
#include "grid/GridUnitContent.h"

#include "device/OstraDeviceManager.h"
#include "link/MidiProcessing.h"

#include <cstring>

namespace
{
constexpr int kCells = 48;
// UpdateGlobalBlockLinks compares and copies the manager's records as one block of bytes. If
// either array changed size, that would read or write past an end, so the build stops here
// instead.
static_assert (sizeof (OstraDeviceManager::blocks) == sizeof (BLOCK_INFO) * kGridCellCount);

// Compares effect ids and cable bits together, so a new cable counts as a change just as a new
// block does.
bool CellWordsDiffer (const DEVICE_STATUS& a, const DEVICE_STATUS& b)
{
    return std::memcmp (a.cells, b.cells, sizeof (a.cells)) != 0;
}
} // namespace

// The cables leave the component before the array deletes them. Cable pointers held elsewhere are
// invalid afterwards.
void GridUnitContent::RemoveAllCables()
{
    for (auto* cable : m_cables)
        removeChildComponent (cable);
    m_cables.clear();
}

// Draws m_appliedStatus, or an empty grid while the layout is invalid. Callers with a new status
// must therefore store it and set m_layoutValid first.
void GridUnitContent::RebuildGrid()
{
    m_linkedBlocksValid = false; // the cells' records are cleared below
    RemoveAllCables();
    for (int i = 0; i < kCells; ++i)
    {
        const int row = i % 4, column = i / 4;
        // The low 16 bits are the effect id; the next four say which rows of the column to the
        // left feed this cell. 0x0005003A is id 58 with mask 5, so cables come from rows 0 and 2.
        const uint32_t word = m_layoutValid ? m_appliedStatus.cells[i] : 0u;
        const auto id = (uint16_t) (word & 0xFFFF);
        const auto mask = (word >> 16) & 0xF;
        auto* cell = GetCell (row, column);
        cell->ClearBlockRecord();
        cell->SetEngaged (true, true);
        cell->SetChannel (0);
        cell->UpdateGlobalBadge();
        cell->repaint();

        BLOCK_INFO record {};
        if (m_deviceManager != nullptr)
        {
            const juce::ScopedLock lock (m_deviceManager->blockLock);
            record = m_deviceManager->blocks[i];
        }
        // Records and status are guarded by separate locks and may stem from different moments. A
        // record is used only if it names the same effect; otherwise the cell gets the bare id.
        if ((uint16_t) (record.effectId & 0xFFFF) == id)
            cell->SetBlockRecord (record);
        else
            cell->SetEffectId (id);

        for (int r = 0; r < 4; ++r)
            if ((mask & (1u << r)) != 0)
            {
                auto* cable = CreateCable (r, column - 1, row, column);
                m_cables.add (cable);
                cable->setVisible (true);
                addChildComponent (cable);
                // Keeps the cable behind the cells and jacks, so that it does not cover them.
                cable->toBack();
            }
    }
    // Comes last because the search for a pending block reads the ids that the loop has just given
    // to the cells.
    RestoreSelection();
}

// Uses up one pending mark, the cell before the block. The flag is cleared before the toggle,
// since the synchronous notification runs buttonClicked inside this call.
void GridUnitContent::RestoreSelection()
{
    if (m_pendingCell.set)
    {
        m_pendingCell.set = false;
        if (auto* cell = GetCell (m_pendingCell.row, m_pendingCell.column))
            cell->setToggleState (true, juce::sendNotificationSync);
    }
    else if (m_pendingBlock.set)
    {
        m_pendingBlock.set = false;
        // The first cell with the id wins. If the block is no longer in the grid, the mark is
        // dropped and nothing is selected.
        for (auto& cell : m_cells)
            if (cell->GetEffectId() == m_pendingBlock.effectId)
            {
                cell->setToggleState (true, juce::sendNotificationSync);
                break;
            }
    }
}

void GridUnitContent::UpdateGlobalBlockLinks()
{
    // During a selector drag the cells show the move preview, which the device's records would
    // overwrite.
    if (m_dragImage != nullptr)
        return;
    if (m_deviceManager != nullptr && m_deviceManager->IsConnected())
    {
        {
            // The lock covers the comparison and the copy; the cells are then updated from the
            // copy without holding it.
            const juce::ScopedLock lock (m_deviceManager->blockLock);
            if (m_linkedBlocksValid && std::memcmp (m_linkedBlocks, m_deviceManager->blocks, sizeof (m_linkedBlocks)) == 0)
                return;
            std::memcpy (m_linkedBlocks, m_deviceManager->blocks, sizeof (m_linkedBlocks));
        }
        m_linkedBlocksValid = true;
        for (int i = 0; i < kCells; ++i)
        {
            auto* cell = GetCell (i % 4, i / 4);
            cell->SetBlockRecord (m_linkedBlocks[i]);
            cell->m_acceptsFileDrops = true;
        }
        return;
    }
    // Forgetting the copy makes the first call after a reconnect pass the records to the cells,
    // even if they equal the old ones.
    m_linkedBlocksValid = false;
    const BLOCK_INFO zero {};
    for (auto& cell : m_cells)
    {
        cell->SetBlockRecord (zero);
        cell->m_acceptsFileDrops = false;
    }
}

void GridUnitContent::RefreshFromDevice (const juce::ModifierKeys& modifiers)
{
    UpdateGlobalBlockLinks();

    bool valid = false;
    if (m_deviceManager != nullptr)
    {
        const juce::ScopedLock lock (m_deviceManager->statusLock);
        if (m_deviceManager->statusValid)
        {
            // Copied whole under the lock, so that the comparison and rebuild below work on one
            // consistent status.
            m_latestStatus = m_deviceManager->status;
            valid = true;
        }
    }

    // A change that arrives during a drag is not lost: m_appliedStatus stays old, so the
    // difference is still found once the drag image is gone.
    if (valid && m_dragImage == nullptr)
    {
        // The preset number counts too, because two presets can have identical cell words. If only
        // the scene differs, the cells and cables stay and just a pending selection is restored.
        const bool wordsOrPreset = ! m_layoutValid || CellWordsDiffer (m_appliedStatus, m_latestStatus)
                                   || m_appliedStatus.presetNumber != m_latestStatus.presetNumber;
        const bool changed = wordsOrPreset || m_appliedStatus.scene != m_latestStatus.scene;
        if (changed)
        {
            // Both members are set before RebuildGrid, which reads them.
            m_layoutValid = true;
            m_appliedStatus = m_latestStatus;
            if (wordsOrPreset)
                RebuildGrid();
            else
                RestoreSelection();
            SELECTED_CELL selected;
            if (GetSelectedCell (selected) && m_commandTarget != nullptr)
                if (auto* editor = m_commandTarget->GetEffectEditor())
                    editor->SelectBlock (selected.effectId, true);
        }
    }

    // Alt on its own inverts the display for as long as it is held. m_showBlockInfo is not
    // touched, so the first refresh after release goes back to the chosen setting.
    int mode = m_showBlockInfo ? 2 : 0;
    if (modifiers.isAltDown() && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isCommandDown())
        mode = m_showBlockInfo ? 0 : 2;
    SetShowBlockInfo (mode);
}

void GridUnitContent::ResetToDisconnected()
{
    // With the layout invalid, the next valid status rebuilds the grid whatever it contains.
    m_layoutValid = false;
    m_appliedStatus = {};
    m_latestStatus = {};
    CablesOff();
    ClearJackSelection();
    ClearBlockSelection();
    SetCellHighlight (-1, -1, false, false);
    for (bool input : { true, false })
    {
        SetJackCableTarget (-1, -1, input, false);
        ShowJacks (-1, -1, input, true);
        SetJackHighlight (-1, -1, input, false);
    }
    UpdateGlobalBlockLinks();
    RemoveAllCables();
    // Also ends a display that the user had switched on; it does not return by itself on
    // reconnect.
    m_showBlockInfo = false;
    SetShowBlockInfo (0);
    SetGridEnabled (false);
}

// Acts on a change only. Connecting merely records the state here: the layout comes with
// RefreshFromDevice, and the controls are enabled by device events.
void GridUnitContent::SetConnected (bool connected)
{
    if (connected == m_connected)
        return;
    m_connected = connected;
    if (! connected)
        ResetToDisconnected();
}

void GridUnitContent::SetShowBlockInfo (int mode)
{
    // Asked on every tick: the cells are walked only when the mode changes.
    if (mode == m_cellDisplayMode)
        return;
    m_cellDisplayMode = mode;
    for (auto& cell : m_cells)
        cell->SetDisplayMode (mode);
}

void GridUnitContent::ToggleBlockInfo()
{
    m_showBlockInfo = ! m_showBlockInfo;
    SetShowBlockInfo (m_showBlockInfo ? 2 : 0);
}

// Reaches the cables that exist at the time of the call. Jacks and selectors are tested for null.
void GridUnitContent::SetGridEnabled (bool enabled)
{
    for (auto& cell : m_cells)
        cell->setEnabled (enabled);
    for (auto* jacks : { &m_inputJacks, &m_outputJacks })
        for (auto& jack : *jacks)
            if (jack != nullptr)
                jack->setEnabled (enabled);
    for (auto* cable : m_cables)
        cable->setEnabled (enabled);
    if (m_columnSelector != nullptr)
        m_columnSelector->setEnabled (enabled);
    if (m_rowSelector != nullptr)
        m_rowSelector->setEnabled (enabled);
}

void GridUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (m_deviceManager != nullptr && source == m_deviceManager)
    {
        uint8_t flagA = 0, flagB = 0;
        const auto code = m_deviceManager->GetEvent (&flagA, &flagB);
        // Most operations lock the grid when they start and unlock it when they are done, so that
        // no edit is made on a layout that is about to change.
        switch (code)
        {
            case DeviceEvent::queryDeviceVersionStarted: case DeviceEvent::initializationStarted:
            case DeviceEvent::libraryLoadStarted: case DeviceEvent::refreshCabinetNamesStarted:
            case DeviceEvent::changePresetStarted: case DeviceEvent::revertPresetStarted:
            case DeviceEvent::clearPresetStarted: case DeviceEvent::setPresetNameStarted:
            case DeviceEvent::savePresetStarted: case DeviceEvent::fileSnapshotStarted:
            case DeviceEvent::fileExportToSysexStarted:
            case DeviceEvent::getPresetDataStarted: case DeviceEvent::fileExportToTemplatesStarted:
            case DeviceEvent::pastePresetStarted: case DeviceEvent::importPresetBundleStarted:
            case DeviceEvent::exportPresetBundleStarted: case DeviceEvent::changeSceneStarted:
            case DeviceEvent::swapScenesStarted: case DeviceEvent::deleteBlockStarted:
            case DeviceEvent::insertBlockStarted: case DeviceEvent::setChannelStarted:
            case DeviceEvent::moveBlockStarted:
            case DeviceEvent::resetBlockStarted: case DeviceEvent::blockPasteStarted:
                SetGridEnabled (false);
                break;
            case DeviceEvent::queryDeviceVersionDone: case DeviceEvent::initializationDone:
            case DeviceEvent::libraryLoadDone: case DeviceEvent::queryAllParamDefinitionsDone:
            case DeviceEvent::refreshCabinetNamesDone: case DeviceEvent::changePresetDone:
            case DeviceEvent::revertPresetDone: case DeviceEvent::clearPresetDone: case DeviceEvent::setPresetNameDone:
            case DeviceEvent::savePresetDone: case DeviceEvent::fileSnapshotDone:
            case DeviceEvent::fileExportToSysexDone: case DeviceEvent::getPresetDataDone:
            case DeviceEvent::fileExportToTemplatesDone: case DeviceEvent::pastePresetDone:
            case DeviceEvent::importPresetBundleDone: case DeviceEvent::exportPresetBundleDone:
            case DeviceEvent::changeSceneDone: case DeviceEvent::swapScenesDone: case DeviceEvent::deleteBlockDone:
            case DeviceEvent::setChannelDone: case DeviceEvent::resetBlockDone:
            case DeviceEvent::blockPasteDone:
                SetGridEnabled (true);
                break;
            case DeviceEvent::queryAllParamDefinitionsStarted:
                ClearSelection();
                SetGridEnabled (false);
                break;
            case DeviceEvent::insertBlockDone:
                SetGridEnabled (true);
                ShowAddBlockError (m_deviceManager);
                break;
            // A finished move forces a rebuild at the next refresh, which also brings back the
            // cables that the preview took away. The dragged block is then found again through the
            // mark set in selectorDragEnded.
            case DeviceEvent::moveBlockDone:
                ClearSelection();
                SetGridEnabled (true);
                m_layoutValid = false;
                break;
            case DeviceEvent::blockConnectStarted:
            {
                SetGridEnabled (false);
                SELECTED_CELL selected;
                // Must happen at the start: blockConnectDone clears the selection, and the mark is
                // what brings it back.
                if (GetSelectedCell (selected))
                    SetPendingCell (selected.row, selected.column);
                break;
            }
            case DeviceEvent::blockConnectDone:
                ClearSelection();
                SetGridEnabled (true);
                break;
            // The picture may no longer match the unit after an abort, so the next refresh draws
            // it afresh.
            case DeviceEvent::operationAborted:
                SetGridEnabled (true);
                m_layoutValid = false;
                break;
            default:
                break;
        }
        if (flagA != 0 && flagB == 0 && m_keyboardMode && isShowing())
            grabKeyboardFocus();
        return;
    }
    for (auto* cable : m_cables)
        if (source == cable)
        {
            // State 1 is the cable's request to be removed. The removal is queued, so the cable
            // that is sending this notification is not deleted during it.
            if (cable->GetCableState() == 1)
                SendCableRemoval (cable);
            return;
        }
    if (m_mainWindow != nullptr && source == m_mainWindow)
    {
        // While the pause notice reads 1, the grid follows the communication state: disabled when
        // paused, enabled otherwise or without a MIDI object.
        if (m_commandTarget != nullptr && m_commandTarget->GetPauseNotice() == 1)
            SetGridEnabled (m_midiProcessing == nullptr || ! m_midiProcessing->IsCommPaused());
    }
}
