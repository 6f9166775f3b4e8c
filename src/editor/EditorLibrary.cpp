// The editor's block-library commands: saving the shown block onto its linked
// entry or under a new name, saving every block at once, renaming, deleting,
// showing the folder; and the handling of the name dialog's answers.
#include "editor/EffectEditorContent.h"

#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectTypes.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"

namespace
{
const char* const kNameTakenRename =
    "The name you provided is already in use for this block type.\nPlease enter a new name.";
const char* const kNameTakenOverwrite = "The name you provided is already in use for this block type.\n"
                                        "Do you want to overwrite the existing block entry?";
const char* const kNameEmpty = "Please enter a name for the library entry.";
const char* const kDeleteTitle = "Confirm Library Delete";
const char* const kDeleteMessage =
    "Deleting the block entry from the library will also delete the library file from disk.\nDo you want to continue?";

// SaveToLibrary refuses these ids, so such a block never becomes a library entry through it.
bool IsShunt (uint16_t id) noexcept { return id >= 1024 && id <= 1087; }

/** The entry number the library drop-down shows selected; 0 when none. */
int32_t SelectedEntryNumber (const Z7DropDownCtrl* dropDown)
{
    if (dropDown == nullptr)
        return 0;
    // JUCE arrays return null for an index outside their range, so a selected index of -1 ends in
    // the final return of 0. A negative id is raised to 0 as well.
    if (auto* item = dropDown->m_items[dropDown->m_selectedIndex])
        return juce::jmax (0, (int) item->id);
    return 0;
}

// Gives the localized text, or the built-in one when there is no text table or its entry is empty,
// so a dialog is not left without wording.
juce::String Text (const LocalizedText* texts, int id, const char* fallback)
{
    const auto text = texts != nullptr ? texts->GetText (id) : juce::String();
    return text.isNotEmpty() ? text : juce::String (fallback);
}

juce::String PresetName (OstraDeviceManager* dm)
{
    if (dm == nullptr)
        return {};
    // The lock is held until the name has been copied into the returned string, so validity flag
    // and name are read together.
    const juce::ScopedLock sl (dm->statusLock);
    if (! dm->statusValid)
        return {};
    const auto* raw = reinterpret_cast<const char*> (dm->status.presetName);
    size_t length = 0;
    // The scan ends at the size of the field even when no terminating zero is found.
    while (length < sizeof (dm->status.presetName) && raw[length] != 0)
        ++length;
    return juce::String (juce::CharPointer_UTF8 (raw), length).trim();
}
} // namespace

// Starts a save: it notes the block and mode and queues a copy of the block, which
// OnLibraryQueryDone then picks up. Mode 2 asks for a name even when the block has a linked entry;
// any other number counts as 1, which writes onto that entry directly.
void EffectEditorContent::SaveToLibrary (int mode)
{
    auto* dm = m_context.deviceManager;
    // While a copy is queued or running the pending save stays as it is, so
    // the copied block and the pending effect id always belong together.
    if (dm == nullptr || dm->opLibraryQuery.active)
        return;
    // The old save is cleared before the block is checked. If the block is refused, m_saveMode
    // stays 0 and OnLibraryQueryDone returns at once instead of working with earlier data.
    m_saveMode = 0;
    m_pendingBlock.reset();
    m_savingEffectId = m_effectId;
    if (m_savingEffectId == 0 || IsShunt (m_savingEffectId))
        return;
    m_saveMode = mode == 2 ? 2 : 1;
    dm->PushOperation (&dm->opLibraryQuery);
    dm->opLibraryQuery.effectId = m_savingEffectId;
}

// Continues the save once the copy has arrived. Without a linked entry, or in mode 2, the dialog
// is set up and the pending block waits for libraryNameConfirmed or libraryDialogCancelled; in
// mode 1 the linked entry is updated here and the pending state cleared.
void EffectEditorContent::OnLibraryQueryDone()
{
    auto* dm = m_context.deviceManager;
    auto* library = m_context.blockLibrary;
    if ((m_saveMode != 1 && m_saveMode != 2) || dm == nullptr || library == nullptr)
        return;

    juce::OwnedArray<BLOCK_DATA> copies;
    dm->GetCopiedBlocks (copies);
    m_pendingBlock.reset (copies.isEmpty() ? nullptr : copies.removeAndReturn (0));
    if (m_savingEffectId == 0 || m_pendingBlock == nullptr)
        return;
    const auto presetName = PresetName (dm);

    int32_t channel = 0;
    dm->GetBlockChannel (m_savingEffectId, channel);
    const LIBRARY_LINK* link = nullptr;
    // link points into this local list, so the list has to stay in scope until the entry number
    // has been read.
    const auto links = library->GetEntryLinks();
    // A link with a negative channel covers the whole block and wins over one for the current
    // channel. Two passes make this independent of the list's order: with links for channel 1 and
    // for -1, the second is taken even on channel 1.
    for (const auto& l : links)
        if (l.effectId == (int16_t) m_savingEffectId && l.channel < 0)
        {
            link = &l;
            break;
        }
    if (link == nullptr)
        for (const auto& l : links)
            if (l.effectId == (int16_t) m_savingEffectId && l.channel == channel)
            {
                link = &l;
                break;
            }

    BLOCK_DATA* entry = link != nullptr ? library->FindEntryByNumber (link->entryNumber) : nullptr;
    auto* dialog = m_context.libraryDialog;
    // No link, or a link whose entry has gone since: the block is named as a new entry.
    if (entry == nullptr)
    {
        if (dialog != nullptr)
            dialog->Setup (this, m_saveMode, juce::Uuid::null(), presetName);
        return;
    }

    if (m_saveMode == 2)
    {
        if (dialog != nullptr)
            dialog->Setup (this, 2, entry->uuid, entry->name);
        return;
    }

    {
        // The entry is changed under the library's lock; the braces release it before the link and
        // the file are written.
        const juce::ScopedLock sl (library->GetLock());
        entry->CopyChannelData (m_pendingBlock.get());
        entry->modelId = dm->GetModelId();
        entry->firmwareMajor = (uint8_t) dm->GetFirmwareMajor();
        entry->firmwareMinor = (uint8_t) dm->GetFirmwareMinor();
        entry->modified = true;
        if (entry->singleChannel)
            entry->channel = channel;
    }
    // The link mirrors the kind of entry: the current channel for a single-channel one, -1 for a
    // whole block. The search above relies on that convention.
    library->SetEntryLink (m_savingEffectId, entry->singleChannel ? channel : -1, entry->entryNumber);
    library->WriteBlockFile();
    m_pendingBlock.reset();
    m_saveMode = 0;
    m_savingEffectId = 0;
    RefreshBlockState();
}

void EffectEditorContent::OnSaveAllBlocksDone()
{
    auto* dm = m_context.deviceManager;
    auto* library = m_context.blockLibrary;
    if (dm == nullptr || library == nullptr)
        return;
    const auto presetName = PresetName (dm);
    juce::OwnedArray<BLOCK_DATA> copies;
    dm->GetCopiedBlocks (copies);
    while (! copies.isEmpty())
    {
        std::unique_ptr<BLOCK_DATA> block (copies.removeAndReturn (0));
        juce::String instance;
        GetEffectInstanceName (block->effectId, instance);
        // A preset "Lead" and an instance named "Drive 1" give the entry name "Lead-Drive 1".
        block->name = presetName + "-" + instance;
        block->note = presetName;
        block->extraFlag = false;
        // -1 links the whole block; a single-channel copy is linked to, and stored with, the
        // block's current channel instead.
        int32_t channel = -1;
        if (block->singleChannel)
        {
            channel = 0;
            dm->GetBlockChannel (block->effectId, channel);
            block->channel = channel;
        }
        // The effect id and the raw pointer are taken before the move, since block is empty
        // afterwards. The entry number is read only after AddEntry, which assigns it.
        const auto effectId = block->effectId;
        auto* added = block.get();
        library->AddEntry (std::move (block)); // the library's identity, next number, marked changed
        library->SetEntryLink (effectId, channel, added->entryNumber);
    }
    RefreshBlockState();
    // The file is written once, after all entries and links are in place, rather than for each
    // block.
    library->WriteBlockFile();
    if (m_context.host != nullptr)
        m_context.host->ShowBubbleMessage ("Save all Blocks completed.", 3000);
}

void EffectEditorContent::RenameLibraryEntry()
{
    auto* library = m_context.blockLibrary;
    if (m_libraryDropDown == nullptr || library == nullptr || m_context.libraryDialog == nullptr)
        return;
    // Mode 3 marks a rename. The entry's uuid travels with the dialog, and libraryNameConfirmed
    // uses it to find the entry again, whatever the drop-down shows by then.
    if (auto* entry = library->FindEntryByNumber (SelectedEntryNumber (m_libraryDropDown.get())))
        m_context.libraryDialog->Setup (this, 3, entry->uuid, entry->name);
}

void EffectEditorContent::DeleteLibraryEntry()
{
    auto* library = m_context.blockLibrary;
    if (! DialogService::Get().AskYesNo (juce::MessageBoxIconType::WarningIcon, Text (m_context.texts, 10, kDeleteTitle),
                                         Text (m_context.texts, 11, kDeleteMessage), Text (m_context.texts, 6, "Yes"),
                                         Text (m_context.texts, 7, "No")))
        return;
    // The selection is read only after the user has agreed, so it is the entry selected at that
    // moment.
    const int32_t number = SelectedEntryNumber (m_libraryDropDown.get());
    if (library != nullptr)
    {
        // Links go first, while the number still belongs to an entry, so that no block stays
        // linked to a deleted one.
        library->RemoveLinksToEntry (number);
        if (auto* entry = library->FindEntryByNumber (number))
            library->DeleteEntryFile (entry->uuid, true);
    }
    RefreshBlockState();
}

void EffectEditorContent::ShowLibraryFolder()
{
    // The configured library folder is the fallback; the file of the selected entry replaces it
    // when there is one. Only an absolute path that exists is shown.
    juce::String path = configuration != nullptr ? configuration->m_blockLibraryFolder : juce::String();
    if (m_libraryDropDown != nullptr && m_context.blockLibrary != nullptr)
        if (auto* entry = m_context.blockLibrary->FindEntryByNumber (SelectedEntryNumber (m_libraryDropDown.get())))
            path = entry->filePath;
    // The folder in the file browser, never the entry's file opened with its
    // handler; the path goes as one argument, never through a shell.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).exists())
        DesktopOpener::RevealInFolder (juce::File (path));
}

bool EffectEditorContent::HasLibrarySelection() const
{
    if (m_libraryDropDown == nullptr)
        return false;
    juce::String text;
    m_libraryDropDown->GetValueText (text);
    return text.isNotEmpty();
}

void EffectEditorContent::GetChannelName (uint16_t effectId, int channel, juce::String& out) const
{
    // Clearing first means the caller gets an empty name for another block or for a channel
    // outside the list, since names are held for the shown block alone.
    out.clear();
    if (effectId == m_effectId && channel >= 0 && channel < m_channelTypeNames.size())
        out = m_channelTypeNames[channel].trim();
}

// Handles the confirmed name: modes 1 and 2 store the pending block, as a new entry or over one
// with the same name, and mode 3 renames. A blank name, a taken name or a declined overwrite
// returns early with the dialog open and the pending block kept, so the user can try again.
void EffectEditorContent::libraryNameConfirmed()
{
    auto* dialog = m_context.libraryDialog;
    auto* library = m_context.blockLibrary;
    if (dialog == nullptr || library == nullptr)
        return;
    auto& dialogs = DialogService::Get();
    const int mode = dialog->GetMode();
    const auto name = dialog->GetName().trim();
    const bool currentOnly = dialog->IsCurrentChannelOnly();

    // An empty or blank name would make a nameless entry and file.
    if (name.isEmpty())
    {
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, kNameEmpty);
        dialog->FocusNameEditor();
        return;
    }

    if (mode == 1 || mode == 2)
    {
        // With no copied block there is nothing to store, so the answer is treated as a cancel,
        // which also clears the save state.
        if (m_pendingBlock == nullptr)
        {
            libraryDialogCancelled();
            return;
        }
        const int32_t type = BlockTypeOf (m_savingEffectId);
        int32_t channel = 0;
        if (auto* dm = m_context.deviceManager)
            dm->GetBlockChannel (m_savingEffectId, channel);
        auto& block = *m_pendingBlock;
        // Cut to the current channel only once the save goes ahead: a Cancel
        // keeps the whole block for the next try, "Save entire block" included.
        auto takeChannel = [&] {
            block.singleChannel = currentOnly;
            block.channel = channel;
            if (currentOnly && channel >= 0 && (size_t) channel < block.channelData.size())
            {
                // The channel is copied out first because SetSingleChannel works on the same block
                // that holds it; a reference into channelData could be lost during the change.
                const auto kept = block.channelData[(size_t) channel];
                block.SetSingleChannel (kept);
            }
        };
        const int32_t linkChannel = currentOnly ? channel : -1;

        if (library->IsNameFree (type, name))
        {
            takeChannel();
            block.name = name;
            block.modified = true;
            if (block.effectType == 0)
                block.effectType = type;
            // The pointer is kept because m_pendingBlock is empty after the move, while the link
            // needs the number the library gives the entry.
            auto* added = m_pendingBlock.get();
            library->AddEntry (std::move (m_pendingBlock));
            library->SetEntryLink (m_savingEffectId, linkChannel, added->entryNumber);
        }
        else
        {
            if (! dialogs.AskOkCancel (juce::MessageBoxIconType::InfoIcon, kProductName,
                                       Text (m_context.texts, 15, kNameTakenOverwrite)))
            {
                dialog->FocusNameEditor();
                return;
            }
            takeChannel();
            // The entry that holds the name is updated in place and linked by its own number,
            // instead of a second entry being added under the same name.
            if (auto* existing = library->FindEntry (type, name))
            {
                {
                    const juce::ScopedLock sl (library->GetLock());
                    existing->CopyChannelData (&block);
                    existing->singleChannel = currentOnly;
                    existing->channel = channel;
                    existing->modified = true;
                }
                library->SetEntryLink (m_savingEffectId, linkChannel, existing->entryNumber);
            }
        }
    }
    else if (mode == 3)
    {
        auto* entry = library->FindEntryByUuid (dialog->GetEntryId());
        if (entry != nullptr)
        {
            auto* holder = library->FindEntry (entry->effectType, name);
            // Names need to be unique only within a block type. Finding the entry itself is fine,
            // so confirming an unchanged name goes through.
            if (holder != nullptr && holder != entry)
            {
                dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                        Text (m_context.texts, 14, kNameTakenRename));
                dialog->FocusNameEditor();
                return;
            }
            const juce::ScopedLock sl (library->GetLock());
            entry->name = name;
            entry->modified = true;
        }
    }

    // Every completed save or rename ends here. After an overwrite the reset below frees the
    // copied block; after an added entry the pointer is already empty.
    dialog->Dismiss();
    library->WriteBlockFile();
    RefreshBlockState();
    m_pendingBlock.reset();
    m_savingEffectId = 0;
    m_saveMode = 0;
}

void EffectEditorContent::libraryDialogCancelled()
{
    if (auto* dialog = m_context.libraryDialog)
        dialog->Dismiss();
    m_pendingBlock.reset();
    m_savingEffectId = 0;
    m_saveMode = 0;
}

void EffectEditorContent::SelectAdjacentPage (bool next)
{
    int visible = 0;
    for (auto& tab : m_tabs)
        if (tab.label != nullptr && tab.label->isVisible())
            ++visible;
    if (m_context.host != nullptr && m_context.host->GetVisibleDialog() != nullptr)
        return;
    if (visible == 0)
        return;
    // The remembered tab is kept per block type, and the type is held within the table. The
    // visible count serves as the limit, which takes the visible tabs to come first in m_tabs.
    // With 4 visible, next from tab 3 gives 4 and wraps to 0, and back from 0 gives -1 and wraps
    // to 3.
    int index = m_rememberedTab[(size_t) juce::jlimit (0, blockTypeCount - 1, m_blockType)] + (next ? 1 : -1);
    if (index >= visible)
        index = 0;
    else if (index < 0)
        index = visible - 1;
    if (index > 9)
        return;
    SelectPageTab (m_tabs[(size_t) index].label.get());
}
