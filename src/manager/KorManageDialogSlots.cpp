// The manager window's slot operations: copy, cut, paste, clear, rename and
// drop, recorded as the pending operation and applied once their data is in.
#include "manager/KorManageDialog.h"
#include "manager/KorManageDialogParts.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "controls/OstraControlManager.h"
#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/PresetNumbers.h"
#include "files/PresetCabBundleThread.h"
#include "link/DeviceIdentity.h"
#include "link/SysExFileKinds.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/TK7KorManageThread.h"
#include "manager/Z7BrowserList.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/ORNEffectParam.h"
#include "model/PresetTranslator.h"
#include "panels/PanelServices.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CachedImageDrawable.h"
#include "widgets/CommandTable.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/WidgetProperties.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace ManagerWindow;

// Looks only at the current mode's slot list, so changes waiting in another mode's list do not
// count. The list lock is held for the whole scan, and the first pending slot ends it.
bool KorManageDialog::AnyPending()
{
    auto& list = m_current->slotStates;
    const juce::ScopedLock lock (list.lock);
    for (auto* slot : list.slots)
        if (slot->IsPending())
            return true;
    return false;
}

// False in every mode that is not a cab mode, so shared code such as PrepareOperation can call it
// without testing the mode first.
bool KorManageDialog::IsCabSlotEmpty (int listIndex)
{
    return IsCabMode (m_mode) && IsModeSlotEmpty (*m_current, listIndex, Cells());
}

bool KorManageDialog::IsNamSlotEmpty (int listIndex)
{
    return m_mode == ManagerModeNamModels && IsModeSlotEmpty (*m_current, listIndex, Cells());
}

// Stores a whole sysex block as the new content of one row and marks it pending. Returns false,
// with the row's look untouched, when the block is empty, the row has no cell, or PutSlotData
// refuses it.
bool KorManageDialog::SetSlotData (const juce::MemoryBlock& data, int listIndex)
{
    if (data.getSize() == 0 || m_deviceList == nullptr || m_deviceList->GetCell (listIndex) == nullptr)
        return false;
    // The name is taken from the data itself, by the reader that fits the mode. If a preset cannot
    // be loaded for this model the name stays empty, but the data is still offered to the slot.
    juce::String name;
    if (IsCabMode (m_mode))
        GetIrHeaderName (data.getData(), data.getSize(), name);
    else if (m_mode == ManagerModeNamModels)
        GetNamSysexName (data.getData(), data.getSize(), name);
    else if (m_services.translator != nullptr && m_services.translator->LoadSysex (data, m_modelId))
        m_services.translator->GetPresetName (name);
    if (! PutSlotData (m_current->slotStates, listIndex, data, name.trim()))
        return false;
    auto* slot = m_current->slotStates.GetSlot (listIndex);
    // The colour belonged to the previous content, so it is dropped along with it.
    slot->hasColour = false;
    slot->colour = 0;
    ShowSlot (listIndex, lookPending);
    return true;
}

// Data held in the slot wins over the device. If that data does not parse the answer is false,
// with no fallback to the device manager, whose copy would describe a different model.
bool KorManageDialog::GetSlotNamMetadata (int listIndex, ORN_NAM::NAM_METADATA& out)
{
    if (m_mode != ManagerModeNamModels || IsNamSlotEmpty (listIndex))
        return false;
    if (const auto* slot = m_current->slotStates.GetSlot (listIndex); slot != nullptr && ! slot->data.isEmpty())
    {
        // A pending or read slot shows what Save would write, not what the unit holds.
        auto model = std::make_unique<NAM_MODEL>(); // large: keep it off the stack
        uint8_t bank = 0;
        uint16_t number = 0;
        if (! ParseNamSysex (slot->data.getData(), slot->data.getSize(), *model, bank, number))
            return false;
        out = model->metadata;
        return true;
    }
    auto* dm = m_services.deviceManager;
    return dm != nullptr && dm->GetNamModel (listIndex, out);
}

//==============================================================================
// Operations recorded and applied once their data is in.
void KorManageDialog::PrepareOperation()
{
    auto& state = *m_current;
    if (! state.operationPending)
        return;
    const int n = (int) state.sourceList.size();
    const int t = state.targetIndex;
    const int count = state.slotStates.slotCount;
    if (t != -1)
    {
        // The destination is the run of rows t to t + n - 1. With sources 3 and 4 dropped on 4,
        // the run is 4 and 5, and row 4 is also a source, so overlaps becomes true.
        bool overlaps = false, unqueryable = false;
        for (int k = 0; k < n; ++k)
        {
            overlaps = overlaps || std::find (state.sourceList.begin(), state.sourceList.end(), t + k) != state.sourceList.end();
            if (auto* cell = m_deviceList != nullptr ? m_deviceList->GetCell (t + k) : nullptr)
                unqueryable = unqueryable || ! cell->m_item.userFlag;
        }
        // A run that ends exactly on the last row fits. With 128 slots and 3 items, target 125
        // passes (128) and 126 is refused (129).
        if (t + n > count)
            return WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is "
                                              "greater than the available target items.");
        // Only a swap is refused for overlap, because a row cannot be both halves of an exchange.
        // Copy and move carry on.
        if (state.operationKind == ManagerOpSwap && overlaps)
            return WarnText (textDropOverlaps,
                             "Unable to complete the drop operation.\nThe target overlaps with one or more dragged items.");
        if (unqueryable)
            return WarnText (textDropUnqueried, "Unable to complete the drop operation.\nThe target contains one or more "
                                                "items that can not be queried.");
    }
    // The prompt needs all of these: more than kLargeOperation sources, the user's setting
    // switched on, and a text catalogue. Without any one of them the operation goes on unasked.
    if (n > kLargeOperation && m_services.settings != nullptr && m_services.settings->m_promptManagerWaitTime
        && m_services.texts != nullptr
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                               CatalogueText (textLargeOperation, "Large Manage operations increase waiting "
                                                                         "times.\n\nDo you wish to continue?")))
        return;

    // A row is read only when its data is really missing. Rows out of range, marked for clearing,
    // known to be empty cabs, or already holding data are left out, so pending edits are not
    // overwritten by a read.
    auto needsRead = [&] (int r) {
        if (r < 0 || r >= count)
            return false;
        auto* slot = state.slotStates.GetSlot (r);
        if (slot == nullptr)
            return false;
        {
            // The lock covers just the flag test and is released before the emptiness check below.
            const juce::ScopedLock lock (state.slotStates.lock);
            if ((slot->flags & SLOT_CLEAR) != 0)
                return false;
        }
        return ! IsCabSlotEmpty (r) && slot->data.getSize() == 0;
    };
    // The list is kept in the mode's state between operations, so rows from an earlier one must go
    // before new ones are added.
    state.queryList.clear();
    for (auto s : state.sourceList)
        if (needsRead (s))
            state.queryList.push_back (s);
    // Destination rows are read as well as sources, so both sides have their data in memory before
    // anything is moved.
    if (t != -1)
        for (int k = 0; k < n; ++k)
            if (needsRead (t + k))
                state.queryList.push_back (t + k);

    // With nothing to read, the operation finishes in this same call. If a thread already exists
    // no second one is started, and ApplyPendingOperation refuses the operation when listed rows
    // still have no data.
    if (state.queryList.empty() || m_thread != nullptr)
        return ApplyPendingOperation();
    m_thread = CreateManageThread (m_device);
    if (m_thread == nullptr)
        return;
    m_thread->ClearItems();
    for (auto r : state.queryList)
    {
        // The thread needs both numbers: the row in this list and the cell's slot number. A row
        // without a cell is not queued, but stays in queryList and so makes the operation fail the
        // later data check.
        MANAGER_CELL cell;
        if (LookupCell (r, cell))
            m_thread->AddLocation (r, cell.slotNumber);
    }
    // The job kind must match the mode, since all three modes share the same thread class.
    // Anything that is neither a preset nor a cab mode is read as NAM models.
    StartJob (m_mode == ManagerModePresets ? MANAGE_JOB_EXPORT_PRESETS
              : IsCabMode (m_mode)         ? MANAGE_JOB_EXPORT_CABS
                                           : MANAGE_JOB_EXPORT_NAM_MODELS);
}

// Second half of every recorded operation. It relies on queryList naming the rows that had to be
// read, and on sourceList, targetIndex and operationKind being as they were recorded.
void KorManageDialog::ApplyPendingOperation()
{
    auto& state = *m_current;
    // Nothing completes without the data it needs: a source the read left
    // without data (other than an empty or cleared slot) refuses the operation.
    for (auto r : state.queryList)
        if (auto* slot = state.slotStates.GetSlot (r); slot != nullptr && slot->data.getSize() == 0)
        {
            // Both are reset before the warning, so the refused operation is not picked up again:
            // PrepareOperation returns at once while operationPending is false.
            state.queryList.clear();
            state.operationPending = false;
            return WarnText (textUnreadItems, "The operation was not completed because one or more items could not be read "
                                         "from the device.");
        }
    // Emptied here because AuditionSelectedCab can enter this method directly, without
    // PrepareOperation rebuilding the list. Old rows left in it would be checked against the wrong
    // operation.
    state.queryList.clear();
    // Taken before the switch so that the test after it does not depend on what the helpers leave
    // in the state.
    const int kind = state.operationKind;
    switch (kind)
    {
        // Reading the rows was the whole job; their data now sits in the slots.
        case ManagerOpReadOnly: state.operationPending = false; break;
        case ManagerOpCopy:
        case ManagerOpCut:
            // The helper returns the rows whose content it changed, and only those are renamed as
            // empty and redrawn as pending.
            for (auto r : CopySlotsToClipboard (state, kind == ManagerOpCopy))
            {
                if (auto* slot = state.slotStates.GetSlot (r))
                    slot->name = kEmptySlotName;
                ShowSlot (r, lookPending);
            }
            break;
        case ManagerOpCopyTo:
        case ManagerOpMoveTo:
        {
            // Collects the rows changed by the placement, on either side, so that only they are
            // redrawn. It is not looked at when the helper reports that the items do not fit.
            std::vector<int32_t> touched;
            if (! PlaceSlotsAtDestination (state, kind == ManagerOpCopyTo, touched))
            {
                WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is "
                                           "greater than the available target items.");
                break;
            }
            for (auto r : touched)
            {
                auto* slot = state.slotStates.GetSlot (r);
                // A row cleared by the operation gets the empty label only if it has no name, so a
                // name it still carries is kept.
                if (slot != nullptr && (slot->flags & SLOT_CLEAR) != 0 && slot->name.isEmpty())
                    slot->name = kEmptySlotName;
                ShowSlot (r, lookPending);
            }
            break;
        }
        case ManagerOpSwap:
            // Each pair is a source row and the row it changed places with, so both ends need a
            // redraw.
            for (auto [a, b] : SwapSlotsWithDestination (state))
            {
                ShowSlot (a, lookPending);
                ShowSlot (b, lookPending);
            }
            break;
        case ManagerOpExport: WriteExports(); state.operationPending = false; break;
        case ManagerOpAuditionCab:
        {
            // An audition changes no slot, so the operation ends here whether or not there is
            // something to play. A first source without data, such as an empty cab, is passed over
            // silently.
            state.operationPending = false;
            auto* slot = state.sourceList.empty() ? nullptr : state.slotStates.GetSlot (state.sourceList.front());
            auto* dm = m_services.deviceManager;
            if (slot != nullptr && slot->data.getSize() > 0 && dm != nullptr && m_browser != nullptr)
                QueueSlotAudition (slot->data);
            break;
        }
        case ManagerOpSortByName:
            for (auto r : SortSlotsByName (state))
                ShowSlot (r, lookPending);
            break;
        default: state.operationPending = false; break;
    }
    // After a drop the old selection would point at rows whose content has changed, so every row
    // is deselected. Other kinds keep their selection.
    if (kind == ManagerOpCopyTo || kind == ManagerOpMoveTo || kind == ManagerOpSwap)
        if (m_deviceList != nullptr)
            for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
                m_deviceList->SetItemSelected (i, false, false, false);
    UpdateSelectionStatus();
}

// Copy and cut differ only in the recorded kind. When data must first be read from the device, the
// clipboard is not yet filled when this returns.
void KorManageDialog::CopySelected (bool copy)
{
    auto selected = SelectedIndices();
    if (selected.empty())
        return;
    m_current->Record (copy ? ManagerOpCopy : ManagerOpCut, std::move (selected), -1);
    PrepareOperation();
}

// Accepts two shapes: one clipboard item onto several selected rows, or any number of items onto
// one selected row. Everything else, including an empty clipboard, ends in the warning. Nothing is
// recorded, since the clipboard already holds its data.
void KorManageDialog::PasteClipboard()
{
    auto& state = *m_current;
    const int c = state.clipboard.size();
    const auto selected = SelectedIndices();
    const int s = (int) selected.size();
    // Overwrites one row with a clipboard item, taking its name, colour, IR type and data
    // together. Rows without a slot or cell are skipped.
    auto pasteInto = [&] (int x, const MANAGER_SLOT& from) {
        auto* slot = state.slotStates.GetSlot (x);
        if (slot == nullptr || m_deviceList == nullptr || m_deviceList->GetCell (x) == nullptr)
            return;
        {
            // Flags, name and data change under one lock, so code that takes the same lock does
            // not see a half-pasted slot. The redraw comes after it is released.
            const juce::ScopedLock lock (state.slotStates.lock);
            slot->flags = from.flags;
            slot->name = from.name;
            slot->hasColour = from.hasColour;
            slot->colour = from.colour;
            slot->irType = from.irType;
            CopyData (slot->data, from.data);
            // An item that was marked for clearing pastes as a clear. Any other is marked changed,
            // so the row counts as edited even if the source was not.
            if ((slot->flags & SLOT_CLEAR) == 0)
                slot->flags |= SLOT_CHANGED;
        }
        ShowSlot (x, lookPending);
    };
    if (c == 1 && s > 1)
    {
        if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                                CatalogueText (textPasteToEach, "Are you sure you want to paste the single clipboard "
                                                                       "item to each of the selected items?")))
            return;
        for (auto r : selected)
            pasteInto (r, *state.clipboard[0]);
        return;
    }
    // The items fill consecutive rows: 3 items pasted at row 10 land on 10, 11 and 12. One item on
    // one row also comes this way, without a question.
    if (c > 0 && s == 1)
    {
        const int r = selected.front();
        // Checked before the first item is written, so a paste that does not fit changes nothing.
        if (r + c > state.slotStates.slotCount)
            return WarnText (textPasteTooLong, "Unable to complete the paste operation.\nThe number of items in the "
                                               "clipboard is greater than the available target items.");
        for (int k = 0; k < c; ++k)
            pasteInto (r + k, *state.clipboard[k]);
        return;
    }
    WarnText (textPasteSelection, "Please select only one item as the start of the Paste operation and try again.");
}

// Marks the selected rows for clearing. Cab and NAM rows that are already empty are skipped, so
// they do not turn into pending changes; preset rows are cleared without such a test.
void KorManageDialog::ClearSelected()
{
    for (auto r : SelectedIndices())
    {
        if ((IsCabMode (m_mode) && IsCabSlotEmpty (r)) || (m_mode == ManagerModeNamModels && IsNamSlotEmpty (r)))
            continue;
        m_current->slotStates.ClearSlot (r);
        if (auto* slot = m_current->slotStates.GetSlot (r))
            slot->name = kEmptySlotName;
        ShowSlot (r, lookPending);
    }
}

// Loads one chosen file into the first selected row. Audio, raw IR and .nam files go through the
// import item list, which may fill several rows; other files are treated as sysex and fill just
// that row.
void KorManageDialog::ImportIntoSelected()
{
    const auto selected = SelectedIndices();
    if (selected.empty())
        return;
    const int r = selected.front();
    auto* settings = m_services.settings;
    // The remembered folder may have been deleted or be on a drive that is gone, so it is used
    // only while it is still a directory.
    const auto start = settings != nullptr && juce::File (settings->m_lastImportFolder).isDirectory()
                           ? juce::File (settings->m_lastImportFolder)
                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto title = m_mode == ManagerModePresets ? CatalogueText (textImportPreset, "Import Preset")
                       : IsCabMode (m_mode)         ? CatalogueText (textImportCab, "Import User Cab")
                                                    : CatalogueText (textImportNam, "Import NAM Model");
    juce::File file;
    // The mode's own file kinds, as its folder scan takes them.
    if (! DialogService::Get().ChooseFileToOpen (title, start, BrowserWorkerThread::GetModePatterns (m_mode), file))
        return;
    // Remembered as soon as a file is chosen, even if that file is then refused.
    if (settings != nullptr)
        settings->m_lastImportFolder = file.getParentDirectory().getFullPathName();
    // Lower case lets ".WAV" and ".wav" take the same path below.
    const auto ext = file.getFileExtension().toLowerCase();
    if ((IsCabMode (m_mode) && (ext == ".wav" || ext == ".ir")) || (m_mode == ManagerModeNamModels && ext == ".nam"))
    {
        // WAV, raw IR and NAM files go through the readers of a drop on the selected slot.
        m_importItems.clear();
        if (ReadImportFile (file.getFullPathName(), false))
        {
            // One file can yield several items, so the whole run starting at row r must fit before
            // any of it is placed.
            if (r + m_importItems.size() > m_current->slotStates.slotCount)
                WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is "
                                           "greater than the available target items.");
            else
                PlaceImportItems (r);
        }
        m_importItems.clear();
        return;
    }
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        WarnText (textBadFile, "Unable to read the file.");
    else if (CheckSysexImport (file, data, false))
    {
        // Wraps the file as a browser entry, so the same converters serve both this command and a
        // drop. The kind follows the current mode, not the file's extension.
        BROWSER_DATA item;
        item.path = file.getFullPathName();
        item.name = file.getFileNameWithoutExtension();
        item.data = data;
        item.kind = m_mode == ManagerModePresets   ? BrowserKindPreset
                    : m_mode == ManagerModeUserCabs ? BrowserKindCab
                    : m_mode == ManagerModeLongformCabs ? BrowserKindLongCab
                                                        : BrowserKindNamSysex;
        juce::MemoryBlock out;
        if (IsCabMode (m_mode))
        {
            // An IR that does not convert leaves the slot as it was and names the file, as a drop does:
            // the empty cab in its place would erase the unit's cab at Save.
            int processing = 0, format = 0;
            ChooseIrConversion (processing, format);
            if (ConvertIrImportItem (ImportConverter(), item, processing, format, out))
                SetSlotData (out, r);
            else
                Warn ("Unable to convert:\n" + file.getFileName());
        }
        else
        {
            // A false result alone is not an error for a preset: one already made for this model
            // is still stored. Only a preset that was not converted and belongs to another model
            // is refused.
            const bool converted = ConvertNamImportItem (item, out);
            // A translation that failed refuses the file rather than storing a foreign preset.
            if (m_mode == ManagerModePresets && ! converted && FileModel (data) != m_modelId)
                WarnText (textBadFile, "Unable to read the file.");
            else if (out.getSize() > 0)
                SetSlotData (out, r);
        }
    }
    // The file dialog took the keyboard focus, so it is handed back to the list. JUCE expects a
    // component to be showing when it grabs focus.
    if (m_deviceList != nullptr && m_deviceList->isShowing())
        m_deviceList->grabKeyboardFocus();
}

// Exports what the device holds, not what the window has in memory, which is why it refuses to run
// while changes are pending.
void KorManageDialog::ExportSelected()
{
    if (AnyPending())
        return WarnText (textExportPending, "There are unsaved modifications pending.\nAll modifications must be saved "
                                            "before exporting presets or cabs.");
    auto selected = SelectedIndices();
    if (selected.empty())
        return;
    // Dropping the cached data makes PrepareOperation read these rows again. The pending check
    // above ensures that no unsaved edit is lost by this.
    for (auto r : selected)
        if (auto* slot = m_current->slotStates.GetSlot (r))
            slot->data.reset();
    m_current->Record (ManagerOpExport, std::move (selected), -1);
    PrepareOperation();
}

// Makes the single selected preset the device's current one. A row marked SLOT_CHANGED is ignored,
// because the device still holds its old content there.
void KorManageDialog::LoadSelectedPreset()
{
    const auto selected = SelectedIndices();
    if (m_mode != ManagerModePresets || selected.size() != 1)
        return;
    const int r = selected.front();
    auto* slot = m_current->slotStates.GetSlot (r);
    if (slot == nullptr || (slot->flags & SLOT_CHANGED) != 0)
        return;
    if (m_services.deviceManager != nullptr)
        m_services.deviceManager->ChangePreset (r, false);
    if (m_deviceList != nullptr)
    {
        m_deviceList->m_currentItemId = r;
        // The row index doubles as the preset number, so exactly one cell ends up marked current.
        for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
            m_deviceList->GetCell (i)->SetCurrent (i == r);
        SelectOnly (r);
    }
    if (m_browser != nullptr)
    {
        // The current preset now comes from the device list, so no browser entry may still show as
        // active.
        for (auto* e : m_browser->GetEntries (m_browser->m_mode))
            e->active = false;
        m_browser->RebuildList (BrowserListComponent::sortNone);
    }
}

// Handles a drop on the slot list. Browser entries go to the import; rows dragged within the list
// become a copy, move or swap, chosen by the drop reason.
void KorManageDialog::HandleSlotDrop (int listReason)
{
    auto& state = *m_current;
    if (m_deviceList == nullptr || ! m_deviceList->m_dragEnabled || m_deviceList->m_dropIndex == -1)
        return;
    const int t = m_deviceList->m_dropIndex;
    if (! m_deviceList->m_internalDrop)
    {
        // Entries of the browser pane; a drag from anywhere else does nothing.
        if (m_browser != nullptr && m_browser->GetList() != nullptr
            && m_deviceList->m_dropSource != nullptr
            && m_browser->GetList()->isParentOf (m_deviceList->m_dropSource.getComponent()))
            ImportBrowserEntries (t);
        return;
    }
    std::vector<int32_t> sources;
    for (auto i : m_deviceList->m_draggedIndexes)
        sources.push_back (i);
    // Recorded first as a harmless read with the pending mark off, so that a drop which turns out
    // to do nothing leaves no operation waiting.
    state.Record (ManagerOpReadOnly, sources, t);
    state.operationPending = false;
    // True when every destination row is itself being dragged. Rows 3 and 4 dropped on 3 cover 3
    // and 4, so nothing happens; dropped on 4 they also reach row 5, and the operation goes ahead.
    // An empty drag also counts as true.
    bool onItself = true;
    for (int k = 0; k < (int) sources.size(); ++k)
        onItself = onItself && std::find (sources.begin(), sources.end(), t + k) != sources.end();
    if (onItself)
        return;
    using L = OrnScrollableListCtrl;
    state.operationKind = listReason == L::reasonCopyDropped  ? ManagerOpCopyTo
                          : listReason == L::reasonMoveDropped ? ManagerOpMoveTo
                          : listReason == L::reasonSwapDropped ? ManagerOpSwap
                                                               : ManagerOpReadOnly;
    // Must be set before the call, since PrepareOperation does nothing without it.
    state.operationPending = true;
    PrepareOperation();
}

// Opens the in-place name editor on the single selected row. True means the editor was opened by
// this call; an editor already open is left alone and gives false.
bool KorManageDialog::BeginRename()
{
    const auto selected = SelectedIndices();
    if (selected.size() != 1 || m_deviceList == nullptr)
        return false;
    const int r = selected.front();
    if ((IsCabMode (m_mode) && IsCabSlotEmpty (r)) || (m_mode == ManagerModeNamModels && IsNamSlotEmpty (r)))
    {
        WarnText (textRenameEmpty, "Unable to rename User Cab.\nThe cabinet data is either EMPTY or has been marked for deletion.");
        return false;
    }
    auto* cell = m_deviceList->GetCell (r);
    if (cell == nullptr || ! cell->m_item.renamable)
        return false;
    auto& label = cell->RenameLabel();
    if (label.isBeingEdited())
        return false;
    cell->DressEditorLabel();
    // The text is set before showEditor, which starts from the label's current text. No
    // notification is sent, so filling it in is not mistaken for a user's edit.
    label.setText (cell->m_item.name, juce::dontSendNotification);
    label.setVisible (true);
    label.showEditor();
    return true;
}

// Takes the new name from the cell's item, not from the label, so the edited text must already
// have been stored there.
void KorManageDialog::CommitRename()
{
    const auto selected = SelectedIndices();
    if (selected.size() != 1 || m_deviceList == nullptr)
        return;
    const int r = selected.front();
    auto* slot = m_current->slotStates.GetSlot (r);
    auto* cell = m_deviceList->GetCell (r);
    if (slot == nullptr || cell == nullptr)
        return;
    {
        const juce::ScopedLock lock (m_current->slotStates.lock);
        // The name has its own flag, separate from SLOT_CHANGED, so a rename does not claim that
        // the slot's content was replaced.
        slot->flags |= SLOT_NAME_CHANGED;
        slot->name = cell->m_item.name;
    }
    UpdateCellLook (r, lookPending);
    // Recorded as a plain read, so that the row's data is fetched if the slot does not have it
    // yet.
    m_current->Record (ManagerOpReadOnly, { r }, -1);
    PrepareOperation();
}

// Gives 0 outside the cab modes, whatever is selected, because IsCabSlotEmpty is false there.
int KorManageDialog::CountEmptySelectedCabs()
{
    int n = 0;
    for (auto r : SelectedIndices())
        n += IsCabSlotEmpty (r) ? 1 : 0;
    return n;
}

// The NAM counterpart: 0 unless the window is in NAM model mode.
int KorManageDialog::CountEmptySelectedNamModels()
{
    int n = 0;
    for (auto r : SelectedIndices())
        n += IsNamSlotEmpty (r) ? 1 : 0;
    return n;
}

// Plays data already in the slot at once, including an unsaved edit; otherwise the row is read
// first. An empty cab is never queued for reading, so it ends without playing anything.
void KorManageDialog::AuditionSelectedCab()
{
    const auto selected = SelectedIndices();
    if (! IsCabMode (m_mode) || selected.size() != 1)
        return;
    m_current->Record (ManagerOpAuditionCab, selected, -1);
    auto* slot = m_current->slotStates.GetSlot (selected.front());
    if (slot != nullptr && slot->data.getSize() > 0)
        ApplyPendingOperation();
    else
        PrepareOperation();
}

// Sorts the selected rows among themselves. Fewer than two leave nothing to reorder, and missing
// data is read first because each name has to move together with its content.
void KorManageDialog::AlphabetizeSelected()
{
    auto selected = SelectedIndices();
    if (selected.size() < 2)
        return;
    m_current->Record (ManagerOpSortByName, std::move (selected), -1);
    PrepareOperation();
}
