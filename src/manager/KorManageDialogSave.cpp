// The manager window's save, revert and close, and the timer that follows the
// manager thread's job and collects its results.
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

// The beta bit is masked off the major number first, so a beta build compares like its release.
// Model 18 takes the flag at any version, model 16 from 1.14 on. A beta 1.14 becomes major 1,
// minor 14 and passes, 1.13 fails, and 2.0 passes on the major number alone.
bool KorManageDialog::TakesBulkTransferFlag() const
{
    const uint32_t major = m_device.firmwareMajor & ~(uint32_t) kBetaFirmwareBit;
    return m_modelId == 18 || (m_modelId == 16 && (major > 1 || (major == 1 && m_device.firmwareMinor >= 14)));
}

void KorManageDialog::SetBulkTransfer (bool on)
{
    // Other units get nothing, so callers can switch the flag on and off around a job without
    // testing the model themselves.
    if (! TakesBulkTransferFlag())
        return;
    // Global effect, parameter 114, written as a plain value.
    PARAM_SET write { 1, 114, 9, on ? 1.0f : 0.0f };
    SetParameter (write, false, nullptr);
}

//==============================================================================
bool KorManageDialog::CloseManager (bool ask)
{
    // Returns true once the window is closed and false when the user declines. With ask false, or
    // with no unit connected, pending edits are dropped without a question.
    auto* dm = m_services.deviceManager;
    if (auto* scan = m_services.host != nullptr ? m_services.host->GetScanDialog() : nullptr; scan != nullptr && scan->isVisible())
        scan->Close();

    // Nothing is asked of, or sent to, a unit that is not there.
    const bool connected = dm != nullptr && dm->IsDeviceConnected();
    if (connected)
    {
        if (m_thread != nullptr && m_thread->isThreadRunning())
        {
            // The worker is paused and the bulk flag is off while the question is open. A refusal
            // undoes the two steps in reverse, so the flag is on again before the worker moves on.
            m_thread->SetPaused (true);
            SetBulkTransfer (false);
            if (ask && m_services.texts != nullptr)
            {
                // The text is picked by range, so it relies on the job constants keeping the write
                // jobs first and the read jobs after them.
                const int job = m_thread->GetJobNumber();
                const juce::String question = job <= MANAGE_JOB_WRITE_NAM_MODELS
                                                  ? CatalogueText (textStopSave, "Save operation in progress.\nDo you want to stop operations and close now?")
                                              : job <= MANAGE_JOB_EXPORT_NAM_MODELS
                                                  ? CatalogueText (textStopRead, "Read operation in progress.\nDo you want to stop operations and close now?")
                                                  : CatalogueText (textStopReset, "Amp Reset operation in progress.\nDo you want to stop operations and close now?");
                if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption, question))
                {
                    SetBulkTransfer (true);
                    m_thread->SetPaused (false);
                    return false;
                }
            }
            m_thread->SetPaused (false);
            m_thread->Stop();
        }
        else if (ask && m_services.texts != nullptr && AnyPending()
                 && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                                        CatalogueText (textCloseQuestion, "Warning: your unsaved changes will be discarded.\n\nDo you want to close?")))
            return false;
    }

    // The worker is joined here rather than collected by a later tick: what a
    // stopped "Save All Blocks to Library" wrote must still reach the library.
    const bool savedBlocks = m_thread != nullptr && m_thread->GetJobNumber() == MANAGE_JOB_EXPORT_PRESET_BLOCKS;
    StopWorkers();
    if (savedBlocks && m_listener != nullptr)
        m_listener->manageDialogRequest (3);
    // A job stopped by closing does not go through CollectFinishedJob, so its part of resetting
    // the controls and the progress bar is done here.
    EnableControls (true);
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);

    if (m_browser != nullptr)
    {
        if (IsCabMode (m_mode) && m_services.settings != nullptr)
            m_services.settings->m_browserScratchpad = m_browser->m_scratchpadIndex;
        m_browser->ClearSearch (false);
        m_browser->ClearEntries();
        m_browser->RebuildList (BrowserListComponent::sortNone);
    }
    if (m_splitter != nullptr && m_services.settings != nullptr)
    {
        const double proportion = m_splitter->GetPosition();
        if (m_mode == ManagerModePresets)
            m_services.settings->m_browserSplitterPreset = proportion;
        else if (IsCabMode (m_mode))
            m_services.settings->m_browserSplitterCab = proportion;
        else if (m_mode == ManagerModeNamModels)
            m_services.settings->m_browserSplitterNam = proportion;
    }
    for (int m = 0; m < ManagerModeCount; ++m)
    {
        m_modes[m].slotStates.Reset (m, 0);
        m_modes[m].clipboard.clear(); // a paste after reopening must not write slots of an earlier visit
    }
    ClearSearch();
    for (auto& state : m_modes)
        state.items.clear();
    if (m_deviceList != nullptr)
        m_deviceList->SetItems ({});
    for (auto& state : m_modes)
    {
        // An operation still waiting for device data is dropped together with its query and source
        // lists, so nothing from this visit can complete on a later one. The lock is the one that
        // slot edits take too.
        const juce::ScopedLock lock (state.slotStates.lock);
        state.operationPending = false;
        state.queryList.clear();
        state.operationKind = ManagerOpReadOnly;
        state.sourceList.clear();
        state.targetIndex = -1;
    }
    DropAudition();
    setWantsKeyboardFocus (false);
    setVisible (false);

    if (connected)
    {
        // This also covers a job that has ended but has not been collected yet: isThreadRunning
        // was false above, so the flag is still on from StartJob.
        SetBulkTransfer (false);
        // The name refresh is queued when presets were written during this visit, the unit is
        // identified and no such refresh is active already. It has to come before the written
        // flags are cleared below.
        if (m_modes[ManagerModePresets].written && ! dm->opRefreshPresetNames.active && dm->identified)
            dm->PushOperation (&dm->opRefreshPresetNames);
        if (m_modes[ManagerModeNamModels].written)
            dm->QueueRefreshNamModels();
    }
    for (auto& state : m_modes)
        state.written = false;
    m_awaitingNames = m_namesHeld = false;
    if (m_listener != nullptr)
        m_listener->manageDialogClosed();
    SetPollingHolds (dm, false);
    return true;
}

//==============================================================================
void KorManageDialog::SaveChanges()
{
    auto& state = *m_current;
    if (! AnyPending())
    {
        DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::WarningIcon, m_caption,
                                             CatalogueText (textNothingToSave, "Nothing to save."),
                                             [this] (juce::AlertWindow& box) { ApplyAlertLook (box, {}); });
        return;
    }
    auto* settings = m_services.settings;
    if (settings == nullptr || settings->m_promptManagerSave)
    {
        bool dontAsk = false;
        const auto question = CatalogueText (textSaveQuestion,
                                    "Are you sure you want to save the changes?\n\nWARNING!\nTo avoid data loss, do not "
                                    "operate the TK7 front panel or a connected foot controller/MIDI device during Manage "
                                    "save operations.");
        if (! DialogService::Get().AskOkCancelWithToggle (juce::MessageBoxIconType::WarningIcon, m_caption, question,
                                                          CatalogueText (textDontAskAgain, "Don't show this message again"), dontAsk,
                                                          [this] (juce::AlertWindow& box) { ApplyAlertLook (box, "OK"); }))
            return;
        // The tick is kept together with OK. After a cancel the method has already returned, so
        // the question comes up again next time.
        if (dontAsk && settings != nullptr)
            settings->m_promptManagerSave = false;
    }
    // A cleared preset needs the empty preset of the unit's model.
    if (m_mode == ManagerModePresets && state.emptyItemData.getSize() == 0)
    {
        bool cleared = false;
        // One cleared slot is enough to refuse the whole save: with ten renamed presets and one
        // cleared, nothing is sent and all eleven stay pending.
        for (auto* slot : state.slotStates.slots)
            cleared = cleared || (slot->flags & SLOT_CLEAR) != 0;
        if (cleared)
        {
            Warn ("The empty preset of this unit could not be made; cleared presets can not be saved.");
            return;
        }
    }
    // The items take over the names typed in place and moved with their slots.
    if (m_deviceList != nullptr)
        for (int i = 0; i < m_deviceList->GetCellCount() && i < state.items.size(); ++i)
            state.items[i]->name = m_deviceList->GetCell (i)->m_item.name;
    if (m_thread != nullptr)
    {
        // Job still held: say so rather than dropping the save silently.
        Warn ("A manager operation is still in progress. Please wait until it has finished and save again.");
        return;
    }
    std::vector<MANAGE_ITEM> items;
    std::vector<int32_t> unread;
    CollectSaveItems (state, Cells(), items, unread);
    if (! unread.empty())
        WarnText (textUnreadItems, "The operation was not completed because one or more items could not be read from the device.");
    if (items.empty())
        return;
    m_thread = CreateManageThread (m_device);
    if (m_thread == nullptr)
        return;
    m_thread->ClearItems();
    for (auto& item : items)
        m_thread->AddItem (item.listIndex, item.slotNumber, item.data, item.rename, item.name);
    StartJob (SaveJobForMode (m_mode));
}

// Starts the worker on the items already given to m_thread, and the timer that follows it. If
// there is no thread and no import to follow, the first tick stops the timer again. If the worker
// is running already, its job is left alone.
void KorManageDialog::StartJob (int32_t job)
{
    startTimer (kTimerPeriodMs);
    if (m_thread != nullptr && ! m_thread->isThreadRunning())
    {
        m_thread->SetJobNumber (job);
        if (m_progressBar != nullptr)
        {
            m_progressBar->SetProgressValue (0.0);
            m_progressBar->setVisible (true);
        }
        EnableControls (false);
        // The flag goes on before the worker starts and off again in CollectFinishedJob or
        // CloseManager, so it spans the whole job.
        SetBulkTransfer (true);
        m_thread->Start();
    }
}

// Puts slots back to what state.items holds. Reverting all slots asks first when ask is set;
// reverting the selection does not ask, and does nothing unless at least one selected slot is
// pending.
void KorManageDialog::RevertSlots (bool allSlots, bool ask)
{
    auto& state = *m_current;
    std::vector<int32_t> indices;
    if (allSlots)
    {
        if (! AnyPending())
            return;
        if (ask
            && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                                   CatalogueText (textRevertQuestion, "Are you sure you want to undo all unsaved changes?")))
            return;
        for (int i = 0; m_deviceList != nullptr && i < m_deviceList->GetCellCount(); ++i)
            indices.push_back (i);
    }
    else
    {
        indices = SelectedIndices();
        bool pending = false;
        for (auto r : indices)
            if (auto* slot = state.slotStates.GetSlot (r); slot != nullptr && slot->IsPending())
                pending = true;
        // The question is about every slot: the selected ones are reverted unasked.
        if (! pending)
            return;
    }
    // Selected slots that were not pending are rebuilt as well. With rows 3, 4 and 5 selected and
    // only row 4 changed, all three are reset and take their item's values again.
    for (auto r : indices)
    {
        if (r >= state.items.size())
            continue;
        auto* slot = state.slotStates.GetSlot (r);
        if (slot == nullptr)
            continue;
        {
            const juce::ScopedLock lock (state.slotStates.lock);
            // The reset and the refill share one lock, so another thread taking the lock does not
            // find a slot that is reset but not yet named. An irType of -1 stands for no badge.
            slot->Reset();
            const auto* item = state.items[r];
            slot->name = item->name;
            slot->hasColour = item->useNumberBox;
            slot->colour = (int32_t) item->numberBoxColour;
            slot->irType = item->showBadge ? item->badgeType : -1;
        }
        ShowSlot (r, lookNormal);
    }
}

//==============================================================================
void KorManageDialog::timerCallback()
{
    if (m_irImport != nullptr)
    {
        const int count = m_irImport->m_items.size();
        const int progress = m_irImport->m_progress.load();
        if (m_progressBar != nullptr)
        {
            // With five files and two done, the bar stands at 0.4 and the text says 3 of 5, the
            // one in work. The cap keeps the last text at 5 of 5 instead of 6 of 5. An empty list
            // counts as complete, which avoids a division by zero.
            m_progressBar->SetProgressValue (count > 0 ? (double) progress / count : 1.0);
            m_progressBar->SetDisplayText (juce::String::formatted ("Converting IR %d of %d", juce::jmin (progress + 1, count), count));
        }
        if (! m_irImport->isThreadRunning())
            CollectIrImport();
        return;
    }
    if (m_thread == nullptr)
    {
        stopTimer();
        return;
    }
    // Sampled once, before the finished rows are taken. If it is false, the worker had ended
    // before TakeNewlyDone, so its last rows are marked saved before CollectFinishedJob releases
    // the thread. Asking again at the end could miss rows finished in between.
    const bool running = m_thread->isThreadRunning();
    if (running)
    {
        if (m_controlsEnabled)
            EnableControls (false);
        double fraction = 0.0;
        juce::String text;
        m_thread->GetProgress (fraction, text);
        if (m_progressBar != nullptr)
        {
            m_progressBar->SetProgressValue (fraction);
            m_progressBar->SetDisplayText (text);
        }
    }
    const int job = m_thread->GetJobNumber();
    const bool writes = job <= MANAGE_JOB_WRITE_NAM_MODELS || job >= MANAGE_JOB_UPDATE_AMP_CHANNELS;
    if (writes)
    {
        // Done items leave the pending state as soon as they are written.
        auto& state = *m_current;
        m_thread->TakeNewlyDone (m_doneRows);
        for (const int r : m_doneRows)
        {
            auto* slot = state.slotStates.GetSlot (r);
            if (slot == nullptr || ! slot->IsPending())
                continue;
            {
                const juce::ScopedLock lock (state.slotStates.lock);
                // This test has to come before the flags are cleared, since SLOT_NAME_CHANGED is
                // what tells a renamed slot from one saved for another reason.
                if ((slot->flags & SLOT_NAME_CHANGED) != 0 && slot->hasColour && m_services.settings != nullptr)
                    m_services.settings->m_colorAssignments.AddName (ColourListOfMode (m_mode), slot->name, slot->colour);
                slot->flags = SLOT_UNCHANGED;
            }
            // The saved name becomes the item's name, so a later revert goes back to it and not to
            // the name before the save.
            if (r < state.items.size())
                state.items[r]->name = slot->name;
            UpdateCellLook (r, lookSaved);
            // CloseManager reads this to decide whether the preset names or the NAM models need
            // refreshing.
            state.written = true;
        }
    }
    if (! running)
        CollectFinishedJob();
}

void KorManageDialog::CollectFinishedJob()
{
    // The timer stops first, so no further tick arrives for the thread this method is about to
    // release.
    stopTimer();
    EnableControls (! m_countMismatch);
    SetBulkTransfer (false);
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);
    auto& state = *m_current;
    const int job = m_thread->GetJobNumber();
    if (job >= MANAGE_JOB_EXPORT_PRESETS && job <= MANAGE_JOB_EXPORT_NAM_MODELS)
    {
        // The rows that really arrived: a row counts when its item is done, its slot exists and,
        // for cabs, its message parses. A cab that fails to parse is left out here and so fails
        // the completeness test below.
        std::set<int32_t> read;
        for (int i = 0; i < m_thread->GetItemCount(); ++i)
        {
            const auto* item = m_thread->GetItem (i);
            if (item == nullptr || ! item->done)
                continue;
            auto* slot = state.slotStates.GetSlot (item->listIndex);
            if (slot == nullptr)
                continue;
            juce::MemoryBlock data;
            if (job == MANAGE_JOB_EXPORT_CABS)
            {
                if (! ParseIrSysex (item->data.getData(), item->data.getSize(), data))
                    continue;
            }
            else
                CopyData (data, item->data);
            CopyData (slot->data, data);
            read.insert (item->listIndex);
        }
        bool complete = true;
        // With rows 4 and 7 asked for and row 4 alone read, the operation is dropped, but the data
        // for row 4 stays in its slot. An empty queryList counts as complete.
        for (auto r : state.queryList)
            complete = complete && read.count (r) > 0;
        // The thread is released before the operation goes on, because SaveChanges and
        // StartBatchJob take a held thread as a job in progress.
        m_thread.reset();
        if (! complete)
        {
            // Nothing completes without the data it needs.
            state.queryList.clear();
            state.operationPending = false;
            WarnText (textUnreadItems,
                      "The operation was not completed because one or more items could not be read from the device.");
            return;
        }
        ApplyPendingOperation();
        return;
    }
    // The request is made whatever the job's result, so blocks written before a failure are picked
    // up too, as CloseManager does for a stopped job.
    if (job == MANAGE_JOB_EXPORT_PRESET_BLOCKS && m_listener != nullptr)
        m_listener->manageDialogRequest (3);
    // Slots the job could not write stay pending (only done items were
    // marked saved); the user must hear that the save did not finish.
    const bool failed = m_thread->GetJobResult() == JOB_RESULT_FAILED;
    m_thread.reset();
    if (failed && job >= MANAGE_JOB_WRITE_PRESETS && job <= MANAGE_JOB_WRITE_NAM_MODELS)
        Warn ("One or more items could not be written to the device.\nThey are still pending: save again to retry.");
    else if (failed && (job == MANAGE_JOB_UPDATE_AMP_CHANNELS || job == MANAGE_JOB_SOFT_RESET_AMP_CHANNELS))
        Warn ("One or more presets could not be updated on the device.");
    UpdateSelectionStatus();
}

// Runs a job over the selected rows, giving the worker their locations and no data. It is refused
// with a message while edits are pending; an empty selection or a held thread ends it without one.
void KorManageDialog::StartBatchJob (int32_t job)
{
    if (AnyPending())
    {
        DialogService::Get().ShowAlertAsync (
            juce::MessageBoxIconType::InfoIcon, kProductName,
            job == MANAGE_JOB_EXPORT_PRESET_BLOCKS
                ? "The operation can not be run.\n\nThere are presets marked for modifications. Please update the "
                  "modified presets or revert their changes and try again."
                : "The \"Resets Amp Blocks\" operation can not be run.\n\nThere are presets marked for modifications. "
                  "Please update the modified presets or revert their changes and try again.");
        return;
    }
    const auto selected = SelectedIndices();
    if (selected.empty() || m_thread != nullptr)
        return;
    m_thread = CreateManageThread (m_device);
    if (m_thread == nullptr)
        return;
    m_thread->ClearItems();
    for (auto r : selected)
    {
        MANAGER_CELL cell;
        if (! LookupCell (r, cell))
            continue;
        m_thread->AddLocation (r, cell.slotNumber);
        if (auto* slot = m_current->slotStates.GetSlot (r))
        {
            const juce::ScopedLock lock (m_current->slotStates.lock);
            // The flag is added to the others the slot has, and before StartJob, so the row is
            // already marked when the worker begins.
            slot->flags |= SLOT_IN_JOB;
        }
    }
    StartJob (job);
}
