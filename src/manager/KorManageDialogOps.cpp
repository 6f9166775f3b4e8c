// The manager window's slot operations, slot menu, search, file imports and
// browser commands.
#include "manager/KorManageDialog.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetCabBundleThread.h"
#include "link/DeviceIdentity.h"
#include "link/SysExFileKinds.h"
#include "manager/Z7BrowserList.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/PresetTranslator.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "widgets/CommandTable.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <set>

namespace
{
// Groups the two cab modes, which share one path for menu rules, IR conversion and the import
// thread. Where the resolution matters, the code compares m_mode with ManagerModeUserCabs or
// ManagerModeLongformCabs directly instead of calling this.
bool IsCabMode (int32_t mode) { return mode == ManagerModeUserCabs || mode == ManagerModeLongformCabs; }

// HasFamilyHeader compares these four bytes with the start of a file. The model id and the
// function byte follow at offsets 4 and 5, so at least six bytes must be present before either is
// read.
constexpr uint8_t kFamilyHeader[] = { 0xF0, 0x00, 0x01, 0x74 };
constexpr int kModelIdByte = 4, kFunctionByte = 5;
constexpr uint8_t kLongIrFunction = 0x5A;
constexpr int kRawIrHeader = 64, kRawIrSampleCountEnd = 68;
constexpr int32_t kLongIrSamples = 65536;
// The model byte ConvertNamImportItem hands to BuildNamSysex when m_modelId is 0, that is, when
// the window has no model of its own to address.
constexpr uint8_t kDefaultNamModelByte = 16;

// The slot menu's commands.
enum SlotCommand
{
    // These values must agree with the row ids in ManageCommandTables. ShowSlotMenu uses a row's
    // id as the menu item id, as the key to its shortcut and as the argument of RunSlotCommand. A
    // row whose id is not among the cases there would be shown enabled, by the default of the
    // enabled test, and do nothing when chosen.
    cmdSelectAll = 2100,
    cmdRename = 2101,
    cmdClear = 2102,
    cmdCopy = 2103,
    cmdPaste = 2104,
    cmdCut = 2105,
    cmdLoad = 2106,
    cmdImport = 2107,
    cmdExport = 2108,
    cmdRevert = 2109,
    cmdAudition = 2538,
    cmdResetAmps = 2539,
    cmdSaveBlocks = 2540,
    cmdAlphabetize = 2541
};

// Texts of the catalogue.
enum OpText
{
    // Ids passed to CatalogueText or WarnText together with an English text for the same message.
    // Several ids serve more than one mode, for example textPresetIntoCabs is also used when a
    // preset is refused by the NAM manager, so changing the catalogue text affects both.
    textImportPreset = 22,
    textImportCab = 24,
    textImportNam = 25,
    textSystemBank = 26,
    textIrIntoPresets = 27,
    textPresetIntoCabs = 28,
    textNamIntoCabs = 29,
    textPresetModel = 31,
    textNotImportable = 33,
    textSeveralCabs = 34,
    textSeveralPresets = 35,
    textSeveralNam = 36,
    textExportTitle = 37,
    textDropTooLong = 57,
    textDropOverlaps = 58,
    textDropUnqueried = 59,
    textPasteTooLong = 63,
    textPasteSelection = 64,
    textPasteToEach = 65,
    textRenameEmpty = 66,
    textBadFile = 67,
    textLargeOperation = 68,
    textExportPending = 74,
    textUnread = 75,
    textBundleIntoPresets = 76,
    textBundleIntoOthers = 77,
    textHelpTitlePresets = 117,
    textHelpTitleCabs = 118,
    textHelpPresets = 119,
    textHelpCabs = 120
};

juce::String Quoted (const juce::File& file) { return "\"" + file.getFileName() + "\""; }

// The size test comes first because callers go on to read bytes 4 and 5. A five byte file that
// starts with the right prefix is therefore reported as having no header.
bool HasFamilyHeader (const juce::MemoryBlock& data)
{
    return data.getSize() >= 6 && std::memcmp (data.getData(), kFamilyHeader, sizeof (kFamilyHeader)) == 0;
}

// Returns 0 for data without the family header, so a foreign file compares unequal to any non-zero
// m_modelId. The import code uses that comparison to refuse presets that were not translated.
int FileModel (const juce::MemoryBlock& data)
{
    return HasFamilyHeader (data) ? static_cast<const uint8_t*> (data.getData())[kModelIdByte] : 0;
}

// Tells full length IR streams from standard ones by the function byte alone. CheckSysexImport
// uses it to keep the two cab banks apart, and ImportFiles to choose the kind of an .ir file that
// holds a stream.
bool IsLongIrStream (const juce::MemoryBlock& data)
{
    return HasFamilyHeader (data) && static_cast<const uint8_t*> (data.getData())[kFunctionByte] == kLongIrFunction;
}
} // namespace

//==============================================================================
// Operations recorded and applied once their data is in.
void KorManageDialog::PrepareOperation()
{
    // Works on the operation that Record has left in the current mode's state. It checks the
    // destination, lists the slots whose data is not held yet, and then either applies the
    // operation at once or starts a read job for those slots. In the second case the operation
    // stays recorded with queryList filled until ApplyPendingOperation runs.
    auto& state = *m_current;
    if (! state.operationPending)
        return;
    const int n = (int) state.sourceList.size();
    const int t = state.targetIndex;
    const int count = state.slotStates.slotCount;
    // A targetIndex of -1 marks an operation without a destination, such as copy, export or sort,
    // so none of the drop checks apply to it.
    if (t != -1)
    {
        // The sources land on consecutive rows from t. With sources 3 and 4 dropped at 4, the
        // targets are 4 and 5; row 4 is also a source, so overlaps becomes true. A target cell
        // without userFlag makes the destination unqueryable.
        bool overlaps = false, unqueryable = false;
        for (int k = 0; k < n; ++k)
        {
            overlaps = overlaps || std::find (state.sourceList.begin(), state.sourceList.end(), t + k) != state.sourceList.end();
            if (auto* cell = m_deviceList != nullptr ? m_deviceList->GetCell (t + k) : nullptr)
                unqueryable = unqueryable || ! cell->m_item.userFlag;
        }
        // Counts past the end, not up to it: with 128 slots, three items dropped at row 126 need
        // 129 and are refused, while two items need exactly 128 and fit.
        if (t + n > count)
            return WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is "
                                              "greater than the available target items.");
        // Overlap is refused for a swap alone, where a shared row would have to be both the origin
        // and the destination of an exchange. Copy and move are let through to
        // PlaceSlotsAtDestination.
        if (state.operationKind == ManagerOpSwap && overlaps)
            return WarnText (textDropOverlaps,
                             "Unable to complete the drop operation.\nThe target overlaps with one or more dragged items.");
        if (unqueryable)
            return WarnText (textDropUnqueried, "Unable to complete the drop operation.\nThe target contains one or more "
                                                "items that can not be queried.");
    }
    // The prompt needs more than kLargeOperation sources, the user's setting and a text catalogue.
    // It comes after the destination checks, so nobody is asked to confirm a drop that would be
    // refused anyway.
    if (n > kLargeOperation && m_services.settings != nullptr && m_services.settings->m_promptManagerWaitTime
        && m_services.texts != nullptr
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                               CatalogueText (textLargeOperation, "Large Manage operations increase waiting "
                                                                         "times.\n\nDo you wish to continue?")))
        return;

    // Decides whether a row must be fetched from the device. Rows out of range, slots marked
    // SLOT_CLEAR, empty cab slots and slots that already hold data need no read. The range test
    // matters because target rows are passed in as t + k.
    auto needsRead = [&] (int r) {
        if (r < 0 || r >= count)
            return false;
        auto* slot = state.slotStates.GetSlot (r);
        if (slot == nullptr)
            return false;
        {
            // The flags are read under the lock that PasteClipboard, CommitRename and
            // StartBatchJob also take to change them. The scope ends before IsCabSlotEmpty is
            // called, which keeps the lock short.
            const juce::ScopedLock lock (state.slotStates.lock);
            if ((slot->flags & SLOT_CLEAR) != 0)
                return false;
        }
        return ! IsCabSlotEmpty (r) && slot->data.getSize() == 0;
    };
    // Rebuilt from nothing for this operation. ApplyPendingOperation later walks the same list to
    // see whether the read delivered everything, so a row left over from an earlier operation
    // could refuse this one.
    state.queryList.clear();
    for (auto s : state.sourceList)
        if (needsRead (s))
            state.queryList.push_back (s);
    // The destination's data is fetched as well as the sources', so that a row about to be written
    // or exchanged has its content at hand when the operation is applied.
    if (t != -1)
        for (int k = 0; k < n; ++k)
            if (needsRead (t + k))
                state.queryList.push_back (t + k);

    // With nothing to read the operation is carried out immediately. If a manage thread already
    // exists no second one is started; ApplyPendingOperation then finds the rows still lacking
    // data and refuses the operation with a message.
    if (state.queryList.empty() || m_thread != nullptr)
        return ApplyPendingOperation();
    m_thread = CreateManageThread (m_device);
    if (m_thread == nullptr)
        return;
    // The thread's item list is emptied first so the job covers exactly the rows of queryList. A
    // row whose cell can't be looked up is not added, and its slot, still without data, then makes
    // ApplyPendingOperation refuse.
    m_thread->ClearItems();
    for (auto r : state.queryList)
    {
        MANAGER_CELL cell;
        if (LookupCell (r, cell))
            m_thread->AddLocation (r, cell.slotNumber);
    }
    // The read reuses the export jobs, chosen by mode, since these are what bring slot data from
    // the device. The file export in WriteExports is a separate step that runs on the data
    // afterwards.
    StartJob (m_mode == ManagerModePresets ? MANAGE_JOB_EXPORT_PRESETS
              : IsCabMode (m_mode)         ? MANAGE_JOB_EXPORT_CABS
                                           : MANAGE_JOB_EXPORT_NAM_MODELS);
}

void KorManageDialog::ApplyPendingOperation()
{
    // Second half of an operation: checks that the data asked for has arrived, then dispatches on
    // operationKind. The check comes before any slot is touched, so a read that failed for one row
    // leaves all of them as they were.
    auto& state = *m_current;
    // Nothing completes without the data it needs: a source the read left
    // without data (other than an empty or cleared slot) refuses the operation.
    for (auto r : state.queryList)
        if (auto* slot = state.slotStates.GetSlot (r); slot != nullptr && slot->data.getSize() == 0)
        {
            state.queryList.clear();
            state.operationPending = false;
            return WarnText (textUnread, "The operation was not completed because one or more items could not be read "
                                         "from the device.");
        }
    state.queryList.clear();
    const int kind = state.operationKind;
    switch (kind)
    {
        // A read-only operation wants nothing more than the data in the slots, so there is nothing
        // to carry out. CommitRename uses it to have a renamed slot's data fetched.
        case ManagerOpReadOnly: state.operationPending = false; break;
        case ManagerOpCopy:
        case ManagerOpCut:
            // CopySlotsToClipboard returns the rows whose look has to change. They get the empty
            // name and the pending look here, because this loop, not the clipboard code, updates
            // the list on screen.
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
            // PlaceSlotsAtDestination fills touched with the rows it altered, sources as well as
            // destinations. A false result means the items do not fit and is reported with the
            // same text as the earlier length check.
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
                // A slot that was cleared and has no name gets the empty slot name, so its row
                // does not turn blank and SearchSlots can recognise it by comparing with
                // kEmptySlotName.
                if (slot != nullptr && (slot->flags & SLOT_CLEAR) != 0 && slot->name.isEmpty())
                    slot->name = kEmptySlotName;
                ShowSlot (r, lookPending);
            }
            break;
        }
        case ManagerOpSwap:
            // Each returned pair is one exchange, and both of its rows now show content that
            // differs from the device, so both take the pending look.
            for (auto [a, b] : SwapSlotsWithDestination (state))
            {
                ShowSlot (a, lookPending);
                ShowSlot (b, lookPending);
            }
            break;
        case ManagerOpExport: WriteExports(); state.operationPending = false; break;
        case ManagerOpAuditionCab:
        {
            // The pending mark goes first, since an audition leaves no slot modified. The data is
            // queued only if the slot has some and both the device manager and the browser exist;
            // otherwise the command ends quietly.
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
    // After a drop the row selection still describes the rows as they were before the items moved,
    // so it is dropped. Cut, copy and sort keep the selection. The local kind is used because the
    // switch has already run.
    if (kind == ManagerOpCopyTo || kind == ManagerOpMoveTo || kind == ManagerOpSwap)
        if (m_deviceList != nullptr)
            for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
                m_deviceList->SetItemSelected (i, false, false, false);
    UpdateSelectionStatus();
}

void KorManageDialog::WriteExports()
{
    // Writes the source slots to .syx files, one chosen name for a single slot or a folder of
    // generated names for several. ApplyPendingOperation calls it once the slots' data has been
    // read. The first failure ends the loop; files written before it stay on disk.
    auto& state = *m_current;
    auto* settings = m_services.settings;
    auto& dialogs = DialogService::Get();
    juce::String startFolder = settings != nullptr ? settings->m_lastFileFolder : juce::String();
    GetExistingFolderOrDocuments (startFolder);
    const juce::File folder (startFolder);
    const auto title = CatalogueText (textExportTitle, "Export Preset");
    const int n = (int) state.sourceList.size();

    // Names come from the list cell's number and name. Without a cell the plain row number serves,
    // so a slot can still be given a file name.
    auto baseNameOf = [this] (int r) {
        auto* c = m_deviceList != nullptr ? m_deviceList->GetCell (r) : nullptr;
        return c != nullptr ? ExportBaseName (c->m_item.numberText, c->m_item.name) : juce::String (r);
    };
    // The file holds the unit's stream of a slot: a cab's IR block becomes
    // the stream that loads it, addressed to no slot.
    auto fileDataOf = [this] (const juce::MemoryBlock& held, juce::MemoryBlock& out) {
        // Returns false when a cab stream can't be built, which the caller treats like missing
        // data. Presets and NAM models are written as held.
        auto& conversion = IrNamConversion::Get();
        auto* dm = m_services.deviceManager;
        if (m_mode == ManagerModeUserCabs && dm != nullptr)
            return conversion.BuildIrSysex (held.getData(), held.getSize(), 0, 0, m_device, dm->sysInfo, out);
        if (m_mode == ManagerModeLongformCabs && dm != nullptr)
        {
            // Long IR streams carry a bank, so the first bank that IsLongIrBank accepts is used to
            // build one. If there is none, the lambda falls through to the plain copy below.
            juce::Array<int32_t> banks;
            dm->AddCabBanks (true, false, false, banks);
            for (auto bank : banks)
                if (dm->IsLongIrBank (bank))
                    return conversion.BuildBankedIrSysex (held.getData(), held.getSize(), m_modelId, bank, 0, out);
        }
        out = held;
        return true;
    };

    juce::File picked;
    juce::File targetFolder;
    if (n == 1)
    {
        const auto proposal = folder.getChildFile (baseNameOf (state.sourceList.front()) + ".syx");
        if (! dialogs.ChooseFileToSave (title, proposal, "*.syx", picked))
            return;
        // The extension is settled before the overwrite question, because the question must name
        // the file that will really be written. If the user typed "Lead" and WithSyxExtension
        // makes it "Lead.syx", the chooser has asked about the first name and this code asks about
        // the second.
        const auto withExtension = WithSyxExtension (picked);
        // The chooser asked about the name as typed; with the extension added
        // it is another file, which may exist.
        if (withExtension != picked && withExtension.exists()
            && ! dialogs.AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                      "\"" + withExtension.getFileName()
                                          + "\" already exists.\nDo you want to replace it?"))
            return;
        picked = withExtension;
        targetFolder = picked.getParentDirectory();
    }
    else if (n > 1)
    {
        // An empty File is what the chooser gives on cancel. Leaving here means neither the slots
        // nor the remembered folder change, although the data read for the export stays in the
        // slots.
        targetFolder = dialogs.ChooseFolder (title, folder);
        if (targetFolder == juce::File())
            return;
    }
    else
        return;

    auto fail = [] (const juce::String& message) {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, message);
    };
    bool complete = true;
    for (auto r : state.sourceList)
    {
        auto* slot = state.slotStates.GetSlot (r);
        if (slot == nullptr || r >= state.slotStates.slotCount)
        {
            complete = false;
            break;
        }
        // The data is taken out of the slot by swapping rather than copying, so a large export
        // does not hold two copies of it. The slot is left without data, and needsRead will fetch
        // it again when an operation next wants it.
        juce::MemoryBlock held;
        held.swapWith (slot->data); // the slot lets go of its data; name and flags stay
        juce::MemoryBlock data;
        // The order of the tests matters: an empty block never reaches the stream builders, and a
        // builder that reports success but yields nothing is still treated as a failure, so no
        // empty file is written.
        if (held.isEmpty() || ! fileDataOf (held, data) || data.isEmpty())
        {
            auto* c = m_deviceList != nullptr ? m_deviceList->GetCell (r) : nullptr;
            const auto shown = c != nullptr ? c->m_item.numberText.trim() + " " + c->m_item.name.trim() : juce::String (r);
            fail ("\"" + shown + "\" holds no data that can be exported.");
            complete = false;
            break;
        }
        juce::File file = picked;
        if (n > 1)
        {
            // Never over a file the user has: a name that does not exist yet, in the chosen folder.
            juce::String path;
            // Three conditions must hold before a generated name is used: MakeUniqueFileName
            // succeeded, the result lies directly in the chosen folder, and no file of that name
            // exists. The folder test catches a slot name that would lead the path somewhere else.
            if (! MakeUniqueFileName (targetFolder.getFullPathName(), baseNameOf (r), ".syx", false, path)
                || juce::File (path).getParentDirectory() != targetFolder || juce::File (path).exists())
            {
                fail ("No new file name can be made for \"" + baseNameOf (r) + ".syx\" in "
                      + targetFolder.getFullPathName() + ".");
                complete = false;
                break;
            }
            file = juce::File (path);
        }
        // WriteFileData reports by text: an empty string means success, anything else is shown
        // behind the full path.
        if (const auto error = WriteFileData (file, data); error.isNotEmpty())
        {
            fail (file.getFullPathName() + ": " + error);
            complete = false;
            break;
        }
    }
    if (complete && m_services.host != nullptr)
        m_services.host->ShowBubbleMessage ("Export complete.", -1);
    // Reached after a failure as well as after success, so the folder the user picked is
    // remembered even if a write went wrong. A cancelled chooser returns earlier and leaves the
    // setting alone.
    if (settings != nullptr)
        settings->m_lastFileFolder = targetFolder.getFullPathName();
}

void KorManageDialog::CopySelected (bool copy)
{
    // Cut and copy follow the same path and differ in the recorded kind alone. The selected slots
    // may have to be read first, so the clipboard is filled in ApplyPendingOperation, perhaps some
    // time after this call returns.
    auto selected = SelectedIndices();
    if (selected.empty())
        return;
    m_current->Record (copy ? ManagerOpCopy : ManagerOpCut, std::move (selected), -1);
    PrepareOperation();
}

void KorManageDialog::PasteClipboard()
{
    auto& state = *m_current;
    // Two shapes of paste are accepted: one clipboard item into several selected rows, after a
    // question, or the whole clipboard into consecutive rows from a single selected one. Any other
    // combination, including an empty clipboard or no selection, ends in the message at the
    // bottom.
    const int c = state.clipboard.size();
    const auto selected = SelectedIndices();
    const int s = (int) selected.size();
    auto pasteInto = [&] (int x, const MANAGER_SLOT& from) {
        auto* slot = state.slotStates.GetSlot (x);
        if (slot == nullptr || m_deviceList == nullptr || m_deviceList->GetCell (x) == nullptr)
            return;
        {
            // All fields are replaced under the slot lock, so code that takes the lock never sees
            // the new flags with the old data. ShowSlot is called after the lock is released.
            const juce::ScopedLock lock (state.slotStates.lock);
            slot->flags = from.flags;
            slot->name = from.name;
            slot->hasColour = from.hasColour;
            slot->colour = from.colour;
            slot->irType = from.irType;
            CopyData (slot->data, from.data);
            // The clipboard item's flags come along with it. A copied slot that was marked
            // SLOT_CLEAR pastes as a clear and must not be marked changed too, while any other
            // item becomes a change to be stored.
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
    if (c > 0 && s == 1)
    {
        const int r = selected.front();
        // Checked before the first slot is written, so a paste goes in whole or not at all. With
        // 128 slots, three items starting at row 125 end exactly at the last slot; from row 126
        // they are refused.
        if (r + c > state.slotStates.slotCount)
            return WarnText (textPasteTooLong, "Unable to complete the paste operation.\nThe number of items in the "
                                               "clipboard is greater than the available target items.");
        for (int k = 0; k < c; ++k)
            pasteInto (r + k, *state.clipboard[k]);
        return;
    }
    WarnText (textPasteSelection, "Please select only one item as the start of the Paste operation and try again.");
}

void KorManageDialog::ClearSelected()
{
    for (auto r : SelectedIndices())
    {
        // Cab and NAM slots that are already empty are skipped, so they do not turn into pending
        // changes. Presets have no such test and are cleared whenever selected.
        if ((IsCabMode (m_mode) && IsCabSlotEmpty (r)) || (m_mode == ManagerModeNamModels && IsNamSlotEmpty (r)))
            continue;
        // ClearSlot runs before the name is set. The empty name is then put on the slot so that
        // ShowSlot displays the row as empty while the clear is still pending.
        m_current->slotStates.ClearSlot (r);
        if (auto* slot = m_current->slotStates.GetSlot (r))
            slot->name = kEmptySlotName;
        ShowSlot (r, lookPending);
    }
}

void KorManageDialog::ImportIntoSelected()
{
    const auto selected = SelectedIndices();
    if (selected.empty())
        return;
    const int r = selected.front();
    auto* settings = m_services.settings;
    // The remembered folder is used if it still exists as a directory; a missing drive or deleted
    // folder falls back to the user's documents.
    const auto start = settings != nullptr && juce::File (settings->m_lastImportFolder).isDirectory()
                           ? juce::File (settings->m_lastImportFolder)
                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto title = m_mode == ManagerModePresets ? CatalogueText (textImportPreset, "Import Preset")
                       : IsCabMode (m_mode)         ? CatalogueText (textImportCab, "Import User Cab")
                                                    : CatalogueText (textImportNam, "Import NAM Model");
    juce::File file;
    if (! DialogService::Get().ChooseFileToOpen (title, start, "*.syx", file))
        return;
    // Remembered as soon as a file is picked, before it is read or checked, so a refused file
    // still brings the user back to the same folder next time.
    if (settings != nullptr)
        settings->m_lastImportFolder = file.getParentDirectory().getFullPathName();
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        WarnText (textBadFile, "Unable to read the file.");
    else if (CheckSysexImport (file, data, false))
    {
        // The file is wrapped as a browser entry so that it takes the same conversion as a drop.
        // The kind follows the window's mode, and ConvertNamImportItem classifies the data again
        // for presets and cabs.
        BROWSER_DATA item;
        item.path = file.getFullPathName();
        item.name = file.getFileNameWithoutExtension();
        item.data = data;
        item.kind = m_mode == ManagerModePresets   ? BrowserKindPreset
                    : m_mode == ManagerModeUserCabs ? BrowserKindCab
                    : m_mode == ManagerModeLongformCabs ? BrowserKindLongCab
                                                        : BrowserKindNamSysex;
        juce::MemoryBlock out;
        // A false result does not by itself mean failure, since data that is merely copied also
        // returns false. For a preset the model settles it: a file of this model was copied and is
        // stored, a file of another model that was not converted is refused.
        const bool converted = ConvertNamImportItem (item, out);
        // A translation that failed refuses the file rather than storing a foreign preset.
        if (m_mode == ManagerModePresets && ! converted && FileModel (data) != m_modelId)
            WarnText (textBadFile, "Unable to read the file.");
        else if (out.getSize() > 0)
            SetSlotData (out, r);
    }
    if (m_deviceList != nullptr && m_deviceList->isShowing())
        m_deviceList->grabKeyboardFocus();
}

void KorManageDialog::ExportSelected()
{
    // Pending changes must be ruled out before the data is thrown away below: the slots' own data
    // is where edits wait to be saved, and an export reads the device instead.
    if (AnyPending())
        return WarnText (textExportPending, "There are unsaved modifications pending.\nAll modifications must be saved "
                                            "before exporting presets or cabs.");
    auto selected = SelectedIndices();
    if (selected.empty())
        return;
    // Dropping the held data makes needsRead true for these rows, so PrepareOperation fetches them
    // afresh and the files show what the device holds now rather than what was read earlier.
    for (auto r : selected)
        if (auto* slot = m_current->slotStates.GetSlot (r))
            slot->data.reset();
    m_current->Record (ManagerOpExport, std::move (selected), -1);
    PrepareOperation();
}

void KorManageDialog::LoadSelectedPreset()
{
    const auto selected = SelectedIndices();
    if (m_mode != ManagerModePresets || selected.size() != 1)
        return;
    const int r = selected.front();
    auto* slot = m_current->slotStates.GetSlot (r);
    // A slot with a pending change can't be loaded, because the device would switch to the preset
    // it has stored and not to the one shown here. ShowSlotMenu greys the command by the same
    // flag, and the test is repeated for other ways of getting here.
    if (slot == nullptr || (slot->flags & SLOT_CHANGED) != 0)
        return;
    if (m_services.deviceManager != nullptr)
        m_services.deviceManager->ChangePreset (r, false);
    if (m_deviceList != nullptr)
    {
        // The list marks the new current row itself rather than waiting for the device to report
        // it. The mark is set on one row and removed from the others in the same pass, then the
        // selection follows.
        m_deviceList->m_currentItemId = r;
        for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
            m_deviceList->GetCell (i)->SetCurrent (i == r);
        SelectOnly (r);
    }
    if (m_browser != nullptr)
    {
        // A preset loaded from a slot replaces whatever browser entry was active, so the active
        // marks are removed before the list is rebuilt without a new sort.
        for (auto* e : m_browser->GetEntries (m_browser->m_mode))
            e->active = false;
        m_browser->RebuildList (BrowserListComponent::sortNone);
    }
}

void KorManageDialog::HandleSlotDrop (int listReason)
{
    // Turns a finished drag into an operation. Items from the browser pane are imported at the
    // drop row, while rows dragged within the list are copied, moved or swapped according to
    // listReason. A dropIndex of -1 means there was no target.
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
    // Recorded as read-only and not pending at first, so that a drop which turns out to change
    // nothing leaves no operation waiting. The real kind is filled in further down.
    state.Record (ManagerOpReadOnly, sources, t);
    state.operationPending = false;
    // True when all target rows are also sources. Rows 3, 4 and 5 dropped at 3 land on themselves
    // and nothing happens. Dropped at 4 they would cover 4, 5 and 6; row 6 is no source, so the
    // operation goes on. An empty drag also counts as dropped on itself.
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
    state.operationPending = true;
    PrepareOperation();
}

void KorManageDialog::ImportBrowserEntries (int32_t t)
{
    if (m_browser == nullptr)
        return;
    const auto entries = m_browser->GetSelectedEntries();
    if (entries.isEmpty())
        return;
    // The whole selection must fit from row t, otherwise nothing is imported. The test also covers
    // the cab branch, which hands over to a thread and writes its slots later.
    if (t + entries.size() > m_current->slotStates.slotCount)
        return WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is greater "
                                          "than the available target items.");
    // Cabs need IR conversion, which runs on IrImportThread and is stored by CollectIrImport.
    // Presets and NAM models are converted right here, one after the other.
    if (IsCabMode (m_mode))
        return StartIrImport (entries, t);
    for (int i = 0; m_deviceList != nullptr && i < m_deviceList->GetCellCount(); ++i)
        m_deviceList->SetItemSelected (i, false, false, false);
    for (int j = 0; j < entries.size(); ++j)
    {
        juce::MemoryBlock out;
        ConvertNamImportItem (*entries[j], out);
        // The new selection consists of the rows that really took data. An entry for which
        // SetSlotData returns false leaves its row unselected, and later entries keep their own
        // rows.
        if (SetSlotData (out, t + j))
            m_deviceList->SetItemSelected (t + j, true, false, false);
    }
}

bool KorManageDialog::BeginRename()
{
    // Returns true exactly when an editor has been opened. ShowSlotMenu passes the opposite on to
    // its caller. The new name itself is taken up later by CommitRename, which reads it from the
    // cell.
    const auto selected = SelectedIndices();
    if (selected.size() != 1 || m_deviceList == nullptr)
        return false;
    const int r = selected.front();
    // An empty cab or NAM slot has no data that could carry a name, so the user gets a message. A
    // cell that is not renamable is refused silently instead.
    if ((IsCabMode (m_mode) && IsCabSlotEmpty (r)) || (m_mode == ManagerModeNamModels && IsNamSlotEmpty (r)))
    {
        WarnText (textRenameEmpty, "Unable to rename User Cab.\nThe cabinet data is either EMPTY or has been marked for deletion.");
        return false;
    }
    auto* cell = m_deviceList->GetCell (r);
    if (cell == nullptr || ! cell->m_item.renamable)
        return false;
    auto& label = cell->RenameLabel();
    // A second request while the editor is open must not reset its text, which would throw away
    // what the user has typed.
    if (label.isBeingEdited())
        return false;
    // The label is dressed, filled and made visible before the editor opens, since showEditor
    // takes the label's text as its starting content. No notification is sent, because nothing has
    // been renamed yet.
    cell->DressEditorLabel();
    label.setText (cell->m_item.name, juce::dontSendNotification);
    label.setVisible (true);
    label.showEditor();
    return true;
}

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
        // A rename sets SLOT_NAME_CHANGED rather than SLOT_CHANGED, so it can be told from a
        // change of content. Flag and name change together under the slot lock.
        slot->flags |= SLOT_NAME_CHANGED;
        slot->name = cell->m_item.name;
    }
    UpdateCellLook (r, lookPending);
    // Records the renamed slot as a read-only operation so that PrepareOperation fetches its data
    // if it is not held. When the data is there already, the operation ends at once without
    // touching anything.
    m_current->Record (ManagerOpReadOnly, { r }, -1);
    PrepareOperation();
}

int KorManageDialog::CountEmptySelectedCabs()
{
    int n = 0;
    for (auto r : SelectedIndices())
        n += IsCabSlotEmpty (r) ? 1 : 0;
    return n;
}

int KorManageDialog::CountEmptySelectedNamModels()
{
    int n = 0;
    for (auto r : SelectedIndices())
        n += IsNamSlotEmpty (r) ? 1 : 0;
    return n;
}

//==============================================================================
bool KorManageDialog::ShowSlotMenu()
{
    if (m_deviceList == nullptr)
        return true;
    const auto selected = SelectedIndices();
    const int s = (int) selected.size();
    // Assumes the selection is in ascending order: 4, 5, 6 is contiguous, 4, 6 is not because 6
    // differs from 4 + 1. One row without userFlag makes the whole selection unqueryable, which
    // disables the commands that need slot data from the device.
    bool contiguous = true, queryable = true;
    for (size_t i = 0; i < selected.size(); ++i)
    {
        contiguous = contiguous && (i == 0 || selected[i] == selected[i - 1] + 1);
        queryable = queryable && m_deviceList->GetCell (selected[i])->m_item.userFlag;
    }
    const bool renamable = s == 1 && m_deviceList->GetCell (selected.front())->m_item.renamable;
    const bool clipboard = ! m_current->clipboard.isEmpty();
    const int emptyCabs = IsCabMode (m_mode) ? CountEmptySelectedCabs() : 0;
    const int emptyNam = m_mode == ManagerModeNamModels ? CountEmptySelectedNamModels() : 0;
    auto* first = s > 0 ? m_current->slotStates.GetSlot (selected.front()) : nullptr;

    auto enabled = [&] (int id) {
        switch (id)
        {
            case cmdRename: return renamable && emptyCabs == 0 && emptyNam == 0;
            // For cabs at least one selected slot must hold something. With three rows of which
            // two are empty, 3 > 2 enables the command and ClearSelected skips the two; with three
            // empty rows it is disabled.
            case cmdClear: return IsCabMode (m_mode) ? s > emptyCabs : s > 0;
            case cmdCut:
            case cmdCopy:
            case cmdExport:
            case cmdSaveBlocks: return s > 0 && queryable;
            case cmdPaste: return clipboard;
            // Mirrors the conditions of LoadSelectedPreset. Keep the two alike, or the menu offers
            // a command that returns without effect.
            case cmdLoad: return s == 1 && first != nullptr && (first->flags & SLOT_CHANGED) == 0;
            case cmdImport: return s == 1;
            case cmdAudition: return s == 1 && emptyCabs == 0 && queryable;
            case cmdRevert:
            case cmdResetAmps: return s > 0;
            // Alphabetize rearranges the chosen rows among themselves, so the menu asks for an
            // unbroken run of at least two.
            case cmdAlphabetize: return s >= 2 && contiguous;
            default: return true;
        }
    };

    juce::PopupMenu menu;
    if (m_popupLook != nullptr)
        menu.setLookAndFeel (m_popupLook.get());
    // The mode is clamped to the table's range before it is used as an index. The rows end with
    // CMD_TABLE_END, which the loop depends on to stop.
    const auto* table = ManageCommandTables[juce::jlimit (0, ManagerModeCount - 1, (int) m_mode)];
    for (int i = 0; table[i].id != CMD_TABLE_END; ++i)
    {
        const auto& row = table[i];
        if (row.id == CMD_SEPARATOR)
            menu.addSeparator();
        else if (row.id != CMD_SUBMENU_END)
        {
            juce::PopupMenu::Item item (row.text);
            item.itemID = row.id;
            item.isEnabled = enabled (row.id);
            // The shortcut shown comes from the current key bindings, found by the same command
            // id, so a changed binding appears the next time the menu opens.
            if (const auto* key = FindKeyBinding (m_keyBindings, row.id))
                item.shortcutKeyDescription = ToKeyPress (*key).getTextDescriptionWithIcons();
            menu.addItem (item);
        }
    }
    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withMousePosition());
    // 0 is JUCE's result for a menu closed without a choice, which is why no command may have the
    // id 0.
    if (chosen == 0)
        return true;
    // Rename is handled here because its outcome decides the return value: false says that a name
    // editor is now open, true that the menu has left nothing open, as when the rename was
    // refused.
    if (chosen == cmdRename)
        return ! BeginRename();
    RunSlotCommand (chosen);
    return true;
}

void KorManageDialog::RunSlotCommand (int commandId)
{
    switch (commandId)
    {
        case cmdSelectAll:
            // Rows without text are left out, so Select All does not pick up cells that show no
            // slot.
            if (m_deviceList != nullptr)
                for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
                    if (m_deviceList->GetCell (i)->HasText())
                        m_deviceList->SetItemSelected (i, true, false, false);
            break;
        case cmdRename: BeginRename(); break;
        case cmdClear: ClearSelected(); break;
        case cmdCopy: CopySelected (true); break;
        case cmdPaste: PasteClipboard(); break;
        case cmdCut: CopySelected (false); break;
        case cmdLoad: LoadSelectedPreset(); break;
        case cmdImport: ImportIntoSelected(); break;
        case cmdExport: ExportSelected(); break;
        case cmdRevert: RevertSlots (false, false); break;
        case cmdAudition: AuditionSelectedCab(); break;
        case cmdResetAmps:
        {
            // The reset is done by one of two jobs, depending on whether the device supports the
            // soft reset. Without a device manager the older kind of job is chosen.
            auto* dm = m_services.deviceManager;
            StartBatchJob (dm != nullptr && dm->SupportsFw10() ? MANAGE_JOB_SOFT_RESET_AMP_CHANNELS
                                                               : MANAGE_JOB_UPDATE_AMP_CHANNELS);
            break;
        }
        case cmdSaveBlocks: StartBatchJob (MANAGE_JOB_EXPORT_PRESET_BLOCKS); break;
        case cmdAlphabetize: AlphabetizeSelected(); break;
        default: break;
    }
    // Run after any command, since most of them alter the selection or the pending state that the
    // status shows. Work that continues on a thread updates it again when it finishes.
    UpdateSelectionStatus();
}

void KorManageDialog::StartBatchJob (int32_t job)
{
    // Batch jobs work on what the device holds, so edits still waiting in the window must be saved
    // or reverted first. The message differs by job, but the refusal is the same.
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
    // One manage thread exists at a time. While it runs, a further batch request is ignored
    // without a message.
    if (selected.empty() || m_thread != nullptr)
        return;
    m_thread = CreateManageThread (m_device);
    if (m_thread == nullptr)
        return;
    m_thread->ClearItems();
    for (auto r : selected)
    {
        // A row that can't be looked up is left out of the job and does not get SLOT_IN_JOB, so
        // the flag marks just the slots the thread has been given.
        MANAGER_CELL cell;
        if (! LookupCell (r, cell))
            continue;
        m_thread->AddLocation (r, cell.slotNumber);
        if (auto* slot = m_current->slotStates.GetSlot (r))
        {
            const juce::ScopedLock lock (m_current->slotStates.lock);
            slot->flags |= SLOT_IN_JOB;
        }
    }
    StartJob (job);
}

void KorManageDialog::AuditionSelectedCab()
{
    const auto selected = SelectedIndices();
    if (! IsCabMode (m_mode) || selected.size() != 1)
        return;
    // The operation is recorded in both cases. If the cab's data is already held it is applied at
    // once; otherwise PrepareOperation reads it from the device and the audition follows when it
    // has arrived.
    m_current->Record (ManagerOpAuditionCab, selected, -1);
    auto* slot = m_current->slotStates.GetSlot (selected.front());
    if (slot != nullptr && slot->data.getSize() > 0)
        ApplyPendingOperation();
    else
        PrepareOperation();
}

void KorManageDialog::AlphabetizeSelected()
{
    auto selected = SelectedIndices();
    if (selected.size() < 2)
        return;
    // Sorting by name moves whole slots, data included, so unread slots are fetched before
    // SortSlotsByName runs in ApplyPendingOperation.
    m_current->Record (ManagerOpSortByName, std::move (selected), -1);
    PrepareOperation();
}

//==============================================================================
void KorManageDialog::SearchSlots (const juce::String& text)
{
    // Searches the names, the slot numbers too if the setting asks for it, and in the NAM manager
    // also the first extra column. An empty text matches nothing, so clearing the search passes
    // through here as well: colours return to normal, the status is blanked and the arrows are
    // hidden.
    const bool numbers = m_services.settings != nullptr && m_services.settings->m_searchNumberAndName;
    m_matchList.clear();
    ScrollableListCell* firstMatch = nullptr;
    const int count = m_current->slotStates.slotCount;
    for (int r = 0; m_deviceList != nullptr && r < count; ++r)
    {
        auto* cell = m_deviceList->GetCell (r);
        if (cell == nullptr)
            continue;
        const auto& item = cell->m_item;
        bool match = false;
        if (text.isNotEmpty())
            match = (numbers && item.numberText.containsIgnoreCase (text)) || item.name.containsIgnoreCase (text)
                    || (m_mode == ManagerModeNamModels && ! item.extraColumns.empty()
                        && item.extraColumns.front().text.containsIgnoreCase (text));
        juce::uint32 name, selected;
        if (match)
        {
            // Rows are visited from the top, so m_matchList comes out in ascending order.
            // JumpToMatch depends on that when it takes the first entry beyond the selected row.
            m_matchList.push_back (cell->GetIndex());
            if (firstMatch == nullptr)
                firstMatch = cell;
            name = selected = m_nameSearchMatchColor;
        }
        else if (item.name.trim() == kEmptySlotName)
            name = selected = m_emptyNameColor;
        else
        {
            name = m_namesColor;
            // A selected colour of 0 means that none is set, and the ordinary name colour serves
            // for selected rows too.
            selected = m_namesColorSelected != 0 ? m_namesColorSelected : m_namesColor;
        }
        // The list can be long and this runs on a change of search text, so a cell is repainted
        // only when one of its colours differs from what it already shows.
        if (cell->m_nameColour != name || cell->m_nameColourSelected != selected)
        {
            cell->m_nameColour = name;
            cell->m_nameColourHover = name;
            cell->m_nameColourSelected = selected;
            cell->repaint();
        }
    }
    if (m_labelSearchStatus != nullptr)
        m_labelSearchStatus->setText (text.isEmpty() ? juce::String()
                                      : m_matchList.size() == 1
                                          ? juce::String ("1 matching item")
                                          : juce::String::formatted ("%d matching items", (int) m_matchList.size()),
                                      juce::dontSendNotification);
    if (m_btnSearchPrevious != nullptr)
        m_btnSearchPrevious->setVisible (text.isNotEmpty());
    if (m_btnSearchNext != nullptr)
        m_btnSearchNext->setVisible (text.isNotEmpty());
    if (firstMatch != nullptr)
        m_deviceList->ScrollCellIntoView (firstMatch);
}

void KorManageDialog::UpdateSearchClearButton (bool hideNow)
{
    if (m_btnSearchClear == nullptr)
        return;
    // A missing edit field counts as empty. hideNow hides the button whatever the text; otherwise
    // an empty field hides it just when m_hideClearWhenEmpty is set.
    const bool empty = m_editSearch == nullptr || m_editSearch->GetShownText().isEmpty();
    m_btnSearchClear->setVisible (! hideNow && ! (m_hideClearWhenEmpty && empty));
}

void KorManageDialog::JumpToMatch (bool next)
{
    if (m_matchList.empty() || m_deviceList == nullptr)
        return;
    // The search starts from the first selected row and does not wrap. With matches 3, 8 and 12
    // and row 8 selected, next gives 12 and previous gives 3; from row 12 next finds nothing and
    // the selection stays. With no selection the jump goes to the first or last match.
    const auto selected = SelectedIndices();
    int chosen = -1;
    if (selected.empty())
        chosen = next ? m_matchList.front() : m_matchList.back();
    else
    {
        const int at = selected.front();
        if (next)
        {
            for (auto r : m_matchList)
                if (r > at)
                {
                    chosen = r;
                    break;
                }
        }
        else
            for (auto it = m_matchList.rbegin(); it != m_matchList.rend(); ++it)
                if (*it < at)
                {
                    chosen = *it;
                    break;
                }
    }
    if (chosen >= 0)
        SelectOnly (chosen);
}

//==============================================================================
void KorManageDialog::ChooseIrConversion (int& processing, int& format) const
{
    auto* settings = m_services.settings;
    if (settings == nullptr)
    {
        processing = IrProcessNone;
        format = m_mode == ManagerModeLongformCabs ? IrOutputLongform : IrOutputNormal;
        return;
    }
    // The user's settings are shared by both cab banks, so they are adjusted here for the long one
    // instead of being changed.
    processing = settings->m_irProcessingMode;
    format = settings->m_irOutputFormat;
    if (m_mode == ManagerModeLongformCabs)
    {
        // The Longform bank takes one output format whatever the setting says. Minimum phase
        // processing is replaced by auto trim in that mode; the other processing choices pass
        // unchanged.
        format = IrOutputLongform;
        if (processing == IrProcessMinimumPhase)
            processing = IrProcessAutoTrim;
    }
}

void KorManageDialog::GetEmptySlotData (juce::MemoryBlock& out) const
{
    CopyData (out, m_current->emptyItemData);
}

bool KorManageDialog::CheckSysexImport (const juce::File& file, const juce::MemoryBlock& data, bool several)
{
    // Decides whether a SysEx file suits the current mode and, if not, shows the message that
    // explains why. The accepting tests come first, so everything below them exists to pick a
    // text. The caller needs to show nothing more after a false result.
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".ornbundle")
    {
        Warn ("You are importing one or more Preset Bundles.\n\nTo import Preset Bundles, please use \"Import Preset\" "
              "from the editor's Preset menu.");
        return false;
    }
    const int kind = ClassifySysExFile (data.getData(), data.getSize());
    const int fileModel = FileModel (data);
    const bool longIr = IsLongIrStream (data);
    bool translate = false;
    // A cab must match both the bank's resolution and a model that can be translated. For example,
    // a full length stream fails for ManagerModeUserCabs although its kind is SysExFileCab, and
    // the text below then names the Longform difference.
    if (kind == SysExFileCab && ((m_mode == ManagerModeUserCabs && ! longIr) || (m_mode == ManagerModeLongformCabs && longIr))
        && CanTranslateModels (m_modelId, fileModel, translate))
        return true;
    if (kind == SysExFilePreset && m_mode == ManagerModePresets && PresetCabBundleThread::AcceptsPresetFrom (m_modelId, fileModel))
        return true;
    if (kind == SysExFileNamModel && m_mode == ManagerModeNamModels)
        return true;

    const bool bundle = kind == SysExFilePresetWithCabs || kind == SysExFilePresetWithCabsBank;
    const bool nam = kind == SysExFileNamModel || kind == SysExFileNamModelBank;
    juce::String text;
    auto use = [&] (int id, const char* fallback) { text = CatalogueText (id, fallback); };
    // Tested before the mode branches because a system backup is refused with the same text in all
    // of them.
    if (kind == SysExFileSystemBackup)
        use (textSystemBank, "System banks can not be imported here.");
    else if (IsCabMode (m_mode))
    {
        // several does not refuse anything by itself: a suitable file has already returned true.
        // It just replaces the detailed reason with a general one when the file was part of a
        // larger drop.
        if (several)
            use (textSeveralCabs, "Only single cab files can be imported here.");
        else if (kind == SysExFilePreset)
            use (textPresetIntoCabs, "Presets can not be imported here.");
        else if (bundle)
            use (textBundleIntoOthers, "Preset bundles can not be imported here.");
        else if (nam)
            use (textNamIntoCabs, "NAM models can not be imported here.");
        else if (kind == SysExFileCab)
            text = m_mode == ManagerModeLongformCabs
                       ? "Standard resolution IR files can not be loaded into the Longform(tm) Cab bank."
                       : "Longform(tm) IR files can not be loaded into the standard resolution User Cab bank.";
        else if (kind == SysExFileUnknown && (ext == ".ir" || ext == ".wav"))
            use (textNotImportable, "The file can not be imported.");
        else
            use (textBadFile, "Unable to read the file.");
    }
    else if (m_mode == ManagerModeNamModels)
    {
        if (several)
            use (textSeveralNam, "Only single NAM model files can be imported here.");
        else if (kind == SysExFilePreset)
            use (textPresetIntoCabs, "Presets can not be imported here.");
        else if (bundle)
            use (textBundleIntoOthers, "Preset bundles can not be imported here.");
        else if (kind == SysExFileCab)
            use (textIrIntoPresets, "IR files can not be imported here.");
        else if (kind == SysExFileNamModelBank || (kind == SysExFileUnknown && ext == ".nam"))
            use (textNotImportable, "The file can not be imported.");
        else
            use (textBadFile, "Unable to read the file.");
    }
    else
    {
        if (several)
            use (textSeveralPresets, "Only single preset files can be imported here.");
        else if (kind == SysExFileCab)
            use (textIrIntoPresets, "IR files can not be imported here.");
        else if (bundle)
            use (textBundleIntoPresets, "Preset bundles can not be imported here.");
        else if (nam)
            use (textNamIntoCabs, "NAM models can not be imported here.");
        else if (kind == SysExFilePreset)
        {
            use (textPresetModel, "Presets of the <ORNMODEL> can not be imported here.");
            // The text carries a placeholder for the model's name, filled from the model byte of
            // the file. A translated catalogue text must keep the placeholder for the name to
            // appear.
            text = text.replace ("<ORNMODEL>", LookupIdString (MODEL_NAME_TABLE, fileModel));
        }
        else if (kind == SysExFilePresetBank)
            use (textNotImportable, "The file can not be imported.");
        else
            use (textBadFile, "Unable to read the file.");
    }
    Warn (text);
    return false;
}

bool ConvertIrImportItem (IrConverter& converter, const BROWSER_DATA& entry, int processing, int format,
                          juce::MemoryBlock& out)
{
    // Loads one entry into an IR_ITEM by its kind, then converts it to the wanted processing and
    // format. It works on its arguments alone, so IrImportThread can run it away from the message
    // thread with a converter of its own.
    IR_ITEM item;
    item.sourcePath = entry.path;
    switch (entry.kind)
    {
        case BrowserKindIrFile:
        case BrowserKindLongIrFile:
            if (LoadIrFile (entry.data, item.firstSamples, item.length, item.skipProcessing, item.name))
            {
                item.status = 1;
                item.channelCount = 1;
                item.loadedFromFile = 1;
            }
            item.sourceKind = IrSourceRawFile;
            break;
        case BrowserKindMonoWav:
        case BrowserKindLeftWav:
        case BrowserKindRightWav:
            converter.LoadWavFile (juce::File (entry.path), &item);
            item.sourceKind = IrSourceWavFile;
            // Channel 2 is the right side of a stereo file. Left and mono both use channel 1, so a
            // mono file needs no case of its own.
            item.channelChoice = entry.kind == BrowserKindRightWav ? 2 : 1;
            item.name = entry.name;
            break;
        case BrowserKindCab:
        case BrowserKindLongCab:
            converter.LoadSysexIr (entry.data, &item);
            item.sourceKind = IrSourceSysex;
            break;
        default: return false;
    }
    // An item that did not load is refused, with one exception: IrErrorFinepoint is let through to
    // ConvertIr, whose own result then decides.
    if (item.status != 1 && item.errorCode != IrErrorFinepoint)
        return false;
    // Converted into a local block, so out is left untouched when the conversion fails and the
    // caller can still put other data there.
    juce::MemoryBlock block;
    if (! converter.ConvertIr (&item, processing, format, block))
        return false;
    out = std::move (block);
    return true;
}

bool KorManageDialog::ConvertNamImportItem (BROWSER_DATA& item, juce::MemoryBlock& out)
{
    // The result tells whether out was produced by a conversion. False covers two cases: data
    // copied as it is, where out is filled, and nothing usable. Callers therefore also look at the
    // size of out or at the preset's model.
    int processing = 0, format = 0;
    ChooseIrConversion (processing, format);
    switch (item.kind)
    {
        case BrowserKindPreset:
        case BrowserKindCab:
        case BrowserKindLongCab:
        {
            // The data's own classification is used together with the mode, because the entry's
            // kind may come from the window rather than from the file. If the two do not agree the
            // item yields nothing.
            const int kind = ClassifySysExFile (item.data.getData(), item.data.getSize());
            if (kind == SysExFileCab && IsCabMode (m_mode))
            {
                // A cab that can't be converted is replaced by the mode's empty slot data, and the
                // result still counts as converted. CollectIrImport treats the same failure
                // differently and leaves the slot alone.
                if (! ConvertIrImportItem (m_irConverter, item, processing, format, out))
                    GetEmptySlotData (out);
                return true;
            }
            if (kind == SysExFilePreset && m_mode == ManagerModePresets)
            {
                const int fileModel = FileModel (item.data);
                if (fileModel != m_modelId && PresetCabBundleThread::AcceptsPresetFrom (m_modelId, fileModel)
                    && m_services.translator != nullptr)
                {
                    // The translation is checked: a failed one gives no data at all.
                    out.reset();
                    auto* t = m_services.translator;
                    // Load, convert and build must all succeed, in that order, since each works on
                    // what the step before left in the translator. BuildSysex may have written
                    // part of a stream, which is why out is emptied again on failure.
                    if (t->LoadSysex (item.data, (uint8_t) fileModel) && t->Convert (m_modelId) && t->BuildSysex (out))
                        return true;
                    out.reset();
                    return false;
                }
                CopyData (out, item.data);
                return false;
            }
            return false;
        }
        case BrowserKindNamSysex: CopyData (out, item.data); return false;
        case BrowserKindNamFile:
        {
            // The entry holds a serialised NAM_MODEL, not the text of the .nam file; ImportFiles
            // stores it that way with Serialise. The model becomes several SysEx messages, which
            // are joined into one block because a slot holds a single one.
            if (m_mode != ManagerModeNamModels)
                return false;
            out.reset();
            auto model = std::make_unique<NAM_MODEL>();
            if (model->Deserialise (item.data.getData(), item.data.getSize()))
            {
                juce::OwnedArray<juce::MemoryBlock> messages;
                BuildNamSysex (*model, 0, 0, m_modelId != 0 ? m_modelId : kDefaultNamModelByte, messages);
                for (auto* m : messages)
                    out.append (m->getData(), m->getSize());
                if (out.getSize() > 0)
                    return true;
            }
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                                 Quoted (juce::File (item.path)) + " does not contain a NAM A2 model.");
            return false;
        }
        case BrowserKindIrFile:
        case BrowserKindLongIrFile:
        case BrowserKindMonoWav:
        case BrowserKindLeftWav:
        case BrowserKindRightWav:
            if (! IsCabMode (m_mode))
                return false;
            if (! ConvertIrImportItem (m_irConverter, item, processing, format, out))
                GetEmptySlotData (out);
            return true;
        default: return false;
    }
}

void KorManageDialog::ImportFiles()
{
    if (m_deviceList == nullptr)
        return;
    // Imports files dropped on the list, in two passes. The first loads and checks all of them
    // into m_importItems; a bad file ends it with a message before any slot has changed. The
    // second stores the items in consecutive rows from the drop row.
    const int row = m_deviceList->m_dropIndex;
    if (row < 0 || m_deviceList->GetCell (row) == nullptr)
        return;
    juce::StringArray paths = m_deviceList->m_droppedFiles;
    // Files are placed in natural order, so "IR 2" comes before "IR 10" whatever order the drop
    // delivered them in.
    paths.sortNatural();
    const int slots = m_current->slotStates.slotCount;
    // A first check on the number of files, before any are read. Stereo files can yield two items
    // each, so the count is checked once more after loading.
    if (row + paths.size() > slots)
        return WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is greater "
                                          "than the available target items.");
    const bool several = paths.size() > 1;
    m_importItems.clear();
    bool failed = false;
    auto add = [this] (const juce::File& f, const juce::String& name, int kind) {
        auto* item = m_importItems.add (new BROWSER_DATA());
        item->path = f.getFullPathName();
        item->name = name;
        item->kind = kind;
        return item;
    };
    for (const auto& path : paths)
    {
        const juce::File file (path);
        const auto ext = file.getFileExtension().toLowerCase();
        const auto base = file.getFileNameWithoutExtension();
        if (path.isEmpty() || ! file.existsAsFile())
        {
            WarnText (textBadFile, "Unable to read the file.");
            failed = true;
            break;
        }
        if (m_mode == ManagerModeNamModels && ext == ".nam")
        {
            auto model = std::make_unique<NAM_MODEL>();
            int32_t result = 0;
            // A result of 2 has its own message, for a file that is a NAM model but not of the A2
            // kind. Other failures are reported as an invalid model.
            if (! ReadNamModel (file.loadFileAsString(), *model, &result))
            {
                Warn (result == 2 ? MakeNotNamA2Message (file) : Quoted (file) + " does not contain a valid NAM model.");
                failed = true;
                break;
            }
            // The text array may be filled to its end without a terminator, so its length is
            // bounded by strnlen. A name that is blank after trimming gives way to the file name.
            juce::String name (model->metadata.texts[0], strnlen (model->metadata.texts[0], sizeof (model->metadata.texts[0])));
            auto* item = add (file, name.trim().isNotEmpty() ? name.trim() : base, BrowserKindNamFile);
            model->Serialise (item->data);
        }
        else if (IsCabMode (m_mode) && ext == ".ir")
        {
            auto* item = add (file, base, BrowserKindIrFile);
            juce::String name;
            // The parts are evaluated in order: the file is loaded, then its name is read, then
            // six bytes are required, which is enough to reach the function byte. Any failure
            // leaves ok false and ends the import below.
            bool ok = file.loadFileAsData (item->data) && ReadIrFileName (item->data.getData(), item->data.getSize(), name)
                      && item->data.getSize() >= 6;
            if (ok && HasFamilyHeader (item->data))
                item->kind = IsLongIrStream (item->data) ? BrowserKindLongIrFile : BrowserKindIrFile;
            else if (ok)
            {
                // Full length by the header's sample count.
                bool isLong = false;
                // A raw IR file has no function byte, so its length class comes from the data
                // itself. The file must have at least 68 bytes before IsLongIrData looks at it;
                // one of 67 bytes is refused as invalid.
                ok = item->data.getSize() >= (size_t) kRawIrSampleCountEnd
                     && IsLongIrData (item->data.getData(), item->data.getSize(), isLong);
                item->kind = isLong ? BrowserKindLongIrFile : BrowserKindIrFile;
            }
            if (! ok)
            {
                Warn (Quoted (file) + " is not a valid IR file.");
                failed = true;
                break;
            }
        }
        else if (IsCabMode (m_mode) && ext == ".wav")
        {
            juce::WavAudioFormat wav;
            auto stream = file.createInputStream();
            // The reader takes over the stream. Passing true makes JUCE delete it if no reader can
            // be created, so releasing it here leaks nothing on either path.
            std::unique_ptr<juce::AudioFormatReader> reader (stream != nullptr ? wav.createReaderFor (stream.release(), true)
                                                                               : nullptr);
            if (reader == nullptr || (reader->numChannels != 1 && reader->numChannels != 2))
            {
                Warn (Quoted (file) + " is not a mono or stereo WAV file.");
                failed = true;
                break;
            }
            if (reader->numChannels == 1)
                add (file, base, BrowserKindMonoWav);
            else
            {
                // A stereo file gives one or two items. The left choice adds "(L)", the right
                // choice "(R)", and both adds the two in that order, so they land in neighbouring
                // slots. Without settings both sides are imported.
                const int choice = m_services.settings != nullptr ? m_services.settings->m_wavImportFormat : BrowserStereoBoth;
                if (choice != BrowserStereoRight)
                    add (file, base + " (L)", BrowserKindLeftWav);
                if (choice == BrowserStereoRight || choice == BrowserStereoBoth)
                    add (file, base + " (R)", BrowserKindRightWav);
            }
        }
        else
        {
            // Files that none of the special branches took end up here, whatever their extension,
            // so that CheckSysexImport can accept them or explain the refusal. A .wav dropped on
            // the preset manager takes this way too.
            const int kind = m_mode == ManagerModePresets     ? BrowserKindPreset
                             : m_mode == ManagerModeUserCabs   ? BrowserKindCab
                             : m_mode == ManagerModeLongformCabs ? BrowserKindLongCab
                                                                 : BrowserKindNamSysex;
            auto* item = add (file, base, kind);
            if (! file.loadFileAsData (item->data))
            {
                WarnText (textBadFile, "Unable to read the file.");
                failed = true;
                break;
            }
            if (! CheckSysexImport (file, item->data, several))
            {
                failed = true;
                break;
            }
        }
    }
    // Counts items, not files. A single stereo file dropped on the last slot passes the first
    // check but needs two slots when both sides are imported, and is stopped here.
    if (! failed && row + m_importItems.size() > slots)
    {
        WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is greater than "
                                   "the available target items.");
        failed = true;
    }
    if (! failed)
    {
        if (IsCabMode (m_mode))
        {
            // The array merely points into m_importItems. StartIrImport copies each entry before
            // it returns, so clearing m_importItems at the end does not pull data from under the
            // thread.
            juce::Array<BROWSER_DATA*> items;
            for (auto* i : m_importItems)
                items.add (i);
            StartIrImport (items, row);
        }
        else
        {
            for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
                m_deviceList->SetItemSelected (i, false, false, false);
            for (int i = 0; i < m_importItems.size(); ++i)
            {
                juce::MemoryBlock out;
                const bool converted = ConvertNamImportItem (*m_importItems[i], out);
                // A preset whose translation failed is refused, not stored foreign.
                if (m_mode == ManagerModePresets && ! converted && FileModel (m_importItems[i]->data) != m_modelId)
                {
                    WarnText (textBadFile, "Unable to read the file.");
                    continue;
                }
                if (SetSlotData (out, row + i))
                    m_deviceList->SetItemSelected (row + i, true, false, false);
            }
        }
    }
    m_importItems.clear();
    UpdateSelectionStatus();
}

//==============================================================================
IrImportThread::IrImportThread (int32_t mode, int32_t firstSlot, int processing, int format)
    : juce::Thread ("IrImportThread"), m_mode (mode), m_firstSlot (firstSlot), m_processing (processing), m_format (format)
{
}

IrImportThread::~IrImportThread()
{
    // The thread uses this object's members, so it has to end before they are destroyed. The wait
    // has no time limit, and since run checks for the exit request between items, it can last as
    // long as one conversion.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void IrImportThread::run()
{
    // Works through copies made by StartIrImport. The result and output arrays were filled to full
    // length before the thread started, so run writes into existing elements and never resizes
    // them.
    for (int i = 0; i < m_items.size(); ++i)
    {
        if (threadShouldExit())
            return;
        const auto& item = *m_items[i];
        // The range test relies on the IR and WAV kinds lying next to each other in the
        // enumeration, from BrowserKindIrFile to BrowserKindRightWav. Cab kinds are accepted if
        // their data really is a cab stream. Other entries keep resultNotIr.
        const bool isIr = (item.kind >= BrowserKindIrFile && item.kind <= BrowserKindRightWav)
                          || ((item.kind == BrowserKindCab || item.kind == BrowserKindLongCab)
                              && ClassifySysExFile (item.data.getData(), item.data.getSize()) == SysExFileCab);
        if (isIr)
            m_results[(size_t) i] = ConvertIrImportItem (m_converter, item, m_processing, m_format, *m_outputs[i])
                                        ? resultConverted
                                        : resultFailed;
        // Stored after the item's result and output are complete. CollectIrImport reads no further
        // than this count, so it does not pick up an item that was still being worked on.
        m_progress.store (i + 1);
    }
}

void KorManageDialog::StartIrImport (const juce::Array<BROWSER_DATA*>& items, int32_t firstSlot)
{
    // An import does not start while a manage thread or another import is at work, since both
    // would write slots and use the same progress bar.
    if (m_thread != nullptr || m_irImport != nullptr)
        return;
    int processing = 0, format = 0;
    ChooseIrConversion (processing, format);
    m_irImport = std::make_unique<IrImportThread> (m_mode, firstSlot, processing, format);
    // The three arrays are filled in step, one element per entry, so a single index joins an item
    // with its result and output. The entries are copied because the browser or ImportFiles may
    // delete its own while the thread runs.
    for (auto* item : items)
    {
        m_irImport->m_items.add (new BROWSER_DATA (*item));
        m_irImport->m_results.push_back (IrImportThread::resultNotIr);
        m_irImport->m_outputs.add (new juce::MemoryBlock());
    }
    // Controls are disabled and the progress bar prepared before the thread starts, so nothing in
    // the window can alter the slots while their new content is on its way. The timer started last
    // is stopped by CollectIrImport.
    EnableControls (false);
    if (m_progressBar != nullptr)
    {
        m_progressBar->SetProgressValue (0.0);
        m_progressBar->SetDisplayText ({});
        m_progressBar->setVisible (true);
    }
    m_irImport->startThread();
    startTimer (kTimerPeriodMs);
}

void KorManageDialog::CollectIrImport()
{
    // Finishes the import in the window: stops the timer, frees the controls, stores the converted
    // data and names the files that failed. Controls stay disabled while m_countMismatch is set.
    stopTimer();
    EnableControls (! m_countMismatch);
    // Ownership moves to a local, which leaves m_irImport null, so StartIrImport sees no import in
    // progress any more. The object lives on until its results have been used.
    auto thread = std::move (m_irImport);
    // If the window has changed to another mode since the start, the slots now belong to another
    // bank and the results are discarded.
    if (thread->m_mode == m_mode && m_deviceList != nullptr)
    {
        for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
            m_deviceList->SetItemSelected (i, false, false, false);
        juce::StringArray failed;
        // The slot is the first slot plus the item's index, even after a failure. With a first
        // slot of 10 and three items of which the second fails, slots 10 and 12 are written and 11
        // keeps its content.
        for (int i = 0; i < thread->m_progress.load() && i < thread->m_items.size(); ++i)
        {
            const int result = thread->m_results[(size_t) i];
            if (result == IrImportThread::resultNotIr)
                continue;
            if (result == IrImportThread::resultFailed)
            {
                // A failed conversion leaves its slot as it was and names the file.
                failed.add (juce::File (thread->m_items[i]->path).getFileName());
                continue;
            }
            if (SetSlotData (*thread->m_outputs[i], thread->m_firstSlot + i))
                m_deviceList->SetItemSelected (thread->m_firstSlot + i, true, false, false);
        }
        if (! failed.isEmpty())
            Warn ("Unable to convert:\n" + failed.joinIntoString ("\n"));
    }
    UpdateSelectionStatus();
    thread.reset();
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);
}

//==============================================================================
namespace
{
// The browser's Audition entry (its menu's own row).
constexpr int kBrowserAudition = 2213;

/** The browser commands' scratchpad: 0-based, or -1 for another command. */
int ScratchpadOf (int id)
{
    // The scratchpad commands form two separate runs of ids, so the second continues the count at
    // 4: auditionToScratchpad5 gives 4 and auditionToScratchpad16 gives 15. Ids within a run must
    // stay consecutive.
    if (id >= Cmd::auditionToScratchpad1 && id <= Cmd::auditionToScratchpad4)
        return id - Cmd::auditionToScratchpad1;
    if (id >= Cmd::auditionToScratchpad5 && id <= Cmd::auditionToScratchpad16)
        return id - Cmd::auditionToScratchpad5 + 4;
    return -1;
}

// Shared by PerformBrowserCommand and PaneCarries, so running a sort command and ticking it agree.
// Both test for >= 0, with -1 meaning that the id is no sort command.
int SortOrderOf (int id)
{
    switch (id)
    {
        case Cmd::browserSortAlphabetically: return BrowserListComponent::sortByName;
        case Cmd::browserSortInOrderAdded: return BrowserListComponent::sortByOrderAdded;
        case Cmd::browserSortByDate: return BrowserListComponent::sortByDate;
        case Cmd::browserSortByFileName: return BrowserListComponent::sortByFileName;
        default: return -1;
    }
}
} // namespace

bool KorManageDialog::PerformBrowserCommand (int id)
{
    if (m_browser == nullptr)
        return false;
    auto* settings = m_services.settings;
    // Scratchpad and sort commands are recognised by the helpers first; the switch handles the
    // rest. The scratchpad is saved to the settings and also applied at once, and it is applied
    // even when there are no settings.
    if (const int pad = ScratchpadOf (id); pad >= 0)
    {
        if (settings != nullptr)
            settings->m_browserScratchpad = pad;
        SetScratchpadIndex (pad);
        return true;
    }
    if (const int order = SortOrderOf (id); order >= 0)
    {
        SetBrowserSortOrder (order);
        return true;
    }
    switch (id)
    {
        // Goes through the button's own handler, so the command and a click on the button behave
        // alike.
        case Cmd::browserShowHide: buttonClicked (m_btnBrowserPanel.get()); break;
        case Cmd::browserOpenBank: m_browser->BrowseForFiles(); break;
        case Cmd::browserSaveBankAs: m_browser->SaveAsBank(); break;
        case Cmd::browserSelectAll: m_browser->SetSelection (1); break;
        case Cmd::browserSelectNone: m_browser->SetSelection (0); break;
        case Cmd::browserSelectInverse: m_browser->SetSelection (-1); break;
        case Cmd::browserMarkFavorites: m_browser->SetSelectedFavorite (BrowserListComponent::favoriteSet); break;
        case Cmd::browserUnmarkFavorites: m_browser->SetSelectedFavorite (BrowserListComponent::favoriteClear); break;
        case Cmd::browserToggleFavorites: m_browser->SetSelectedFavorite (BrowserListComponent::favoriteToggle); break;
        case Cmd::browserClearFavorites: m_browser->ClearFavorites(); break;
        case kBrowserAudition: m_browser->AuditionSelected(); break;
        case Cmd::browserHelp: ShowNamAuditionHelp(); break;
        case Cmd::browserClearSelected: m_browser->RemoveEntries (false); break;
        case Cmd::browserClearAll: m_browser->RemoveEntries (true); break;
        case Cmd::browserShowInFolder: m_browser->RevealSelectedFiles(); break;
        case Cmd::irProcessingNone:
        case Cmd::irProcessingAutoTrim:
        case Cmd::irProcessingMinPhase:
            if (settings != nullptr)
                settings->m_irProcessingMode = IrProcessNone + id - Cmd::irProcessingNone;
            break;
        case Cmd::irOutputNormal:
        case Cmd::irOutputFinepoint:
            if (settings != nullptr)
                settings->m_irOutputFormat = IrOutputNormal + id - Cmd::irOutputNormal;
            break;
        case Cmd::wavImportLeft:
        case Cmd::wavImportRight:
        case Cmd::wavImportBoth:
            if (settings != nullptr)
                settings->m_wavImportFormat = BrowserStereoLeft + id - Cmd::wavImportLeft;
            break;
        default: return false;
    }
    return true;
}

bool KorManageDialog::GetBrowserCommandState (int id, bool& enabledOut, bool& tickedOut) const
{
    // A command the pane does not carry leaves the caller's values as they were.
    bool enabled = false, ticked = false;
    // The state is first worked out in locals and copied out on success alone. m_browser is tested
    // before PaneCarries is called, because that method uses it without a test.
    if (m_browser == nullptr || ! PaneCarries (id, enabled, ticked))
        return false;
    enabledOut = enabled;
    tickedOut = ticked;
    return true;
}

bool KorManageDialog::PaneCarries (int id, bool& enabled, bool& ticked) const
{
    // The two counts drive most of the answers: rows is the total number of entries, selected
    // those that are chosen. Commands on the whole list need rows, commands on a choice need
    // selected.
    const int rows = m_browser->GetEntryCount (false);
    const int selected = m_browser->GetEntryCount (true);
    auto* settings = m_services.settings;
    if (const int pad = ScratchpadOf (id); pad >= 0)
    {
        enabled = IsCabMode (m_mode);
        ticked = m_browser->m_scratchpadIndex == pad;
        return true;
    }
    if (const int order = SortOrderOf (id); order >= 0)
    {
        // Sorting needs at least two entries to make a difference. The tick follows
        // m_browserSortOrder, which SetBrowserSortOrder keeps.
        enabled = rows > 1;
        ticked = m_browserSortOrder == order;
        return true;
    }
    switch (id)
    {
        case Cmd::browserShowHide: enabled = true; ticked = m_browser->getWidth() > 0; break;
        case Cmd::browserOpenBank: enabled = CanImport(); break;
        case Cmd::browserSaveBankAs:
        case Cmd::browserSelectAll:
        case Cmd::browserSelectInverse:
        case Cmd::browserClearFavorites:
        case Cmd::browserClearAll: enabled = rows > 0; break;
        case Cmd::browserSelectNone:
        case Cmd::browserMarkFavorites:
        case Cmd::browserUnmarkFavorites:
        case Cmd::browserToggleFavorites:
        case Cmd::browserClearSelected:
        case Cmd::browserShowInFolder: enabled = selected > 0; break;
        case kBrowserAudition:
            // One entry at a time can be auditioned. In the NAM manager the browser must also
            // allow NAM auditions; the other modes ignore that flag.
            enabled = selected == 1 && (m_mode != ManagerModeNamModels || m_browser->m_namAuditionAllowed);
            break;
        case Cmd::browserHelp: enabled = true; break;
        case Cmd::irProcessingNone:
        case Cmd::irProcessingAutoTrim:
        case Cmd::irProcessingMinPhase:
            enabled = IsCabMode (m_mode);
            ticked = settings != nullptr && settings->m_irProcessingMode == IrProcessNone + id - Cmd::irProcessingNone;
            break;
        case Cmd::irOutputNormal:
        case Cmd::irOutputFinepoint:
            // The output format can be chosen for standard cabs alone, in keeping with
            // ChooseIrConversion, which forces the long format for the Longform bank. The tick
            // still shows the stored setting there, though the command is disabled.
            enabled = m_mode == ManagerModeUserCabs;
            ticked = settings != nullptr && settings->m_irOutputFormat == IrOutputNormal + id - Cmd::irOutputNormal;
            break;
        case Cmd::wavImportLeft:
        case Cmd::wavImportRight:
        case Cmd::wavImportBoth:
            enabled = IsCabMode (m_mode);
            ticked = settings != nullptr && settings->m_wavImportFormat == BrowserStereoLeft + id - Cmd::wavImportLeft;
            break;
        default: return false;
    }
    return true;
}

bool KorManageDialog::CanImport() const
{
    // Without a device manager nothing can be imported. With one, presets and cabs are allowed,
    // and for NAM models the device manager decides.
    auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return false;
    if (m_mode == ManagerModeNamModels)
        return dm->AllowsManagerNamFiles();
    return true;
}

void KorManageDialog::SetBrowserSortOrder (int32_t order)
{
    if (m_browser == nullptr)
        return;
    // The list is rebuilt before the order and the entry count are noted, so the count belongs to
    // the list as it stands after the rebuild.
    m_browser->RebuildList (order);
    m_browserSortOrder = order;
    m_browserEntryCount = m_browser->GetEntryCount (false);
}

void KorManageDialog::ShowNamAuditionHelp()
{
    // Preset and cab help come from the catalogue with an empty fallback, so a catalogue without
    // these texts shows no box at all. The NAM text is built in and is shown whatever the
    // catalogue holds.
    juce::String title, message;
    if (m_mode == ManagerModePresets)
    {
        title = CatalogueText (textHelpTitlePresets, "");
        message = CatalogueText (textHelpPresets, "");
    }
    else if (IsCabMode (m_mode))
    {
        title = CatalogueText (textHelpTitleCabs, "");
        message = CatalogueText (textHelpCabs, "");
    }
    else if (m_mode == ManagerModeNamModels)
    {
        title = "NAM Audition Help";
        message = "Double clicking a NAM model in the browser pane automatically sends it to the device for auditioning. "
                  "A NAM model is auditioned in the NAM \"Scratchpad\" -- temporary memory designed exactly for this "
                  "purpose. Nothing is stored when you audition.\n\nTo hear it, select \"TEMP\" (the scratchpad) as the "
                  "NAM Player block's model.\n\nAuto-Audition allows you to single click or use the up/down arrows on "
                  "your computer keyboard to make auditioning even easier -- especially with a guitar in your hands.";
    }
    if (message.isNotEmpty())
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, title, message);
}
