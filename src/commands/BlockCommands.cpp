// The commands on one block of the current preset or one of its channels:
// cut, copy and paste, bypass, channels and the channel clipboard, moves,
// insertion, scene copies and undo.
#include "commands/OstraCommandTarget.h"
#include "commands/QueueOperation.h"

#include "device/OstraDeviceManager.h"
#include "grid/GridCommands.h"
#include "grid/GridUnitContent.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectIdList.h"
#include "model/EffectTypes.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"
#include "widgets/CommandIds.h"

namespace
{
using commands::Queue;

// Both ends of the range count as shunts.
bool IsShunt (uint16_t id)
{
    return id >= kFirstShuntId && id <= kLastShuntId;
}

/** Whether an id names a block these commands act on (not 0, not a shunt). */
bool IsBlock (uint16_t id)
{
    return id != 0 && ! IsShunt (id);
}

// Ids above 1023 are given type 6 without asking the type table: 1024 gives 6, while 1023 still
// goes through EffectIdToTypeIndex.
int BlockTypeOf (uint16_t id)
{
    return id > 1023 ? 6 : EffectIdToTypeIndex (id);
}

juce::String TypeName (int type)
{
    juce::String name;
    GetEffectTypeName (type, name);
    return name;
}

// Returns nothing, which lets the void commands below write "return Warn (...)" to report and
// leave in one statement. The alert is asynchronous, so the command does not wait for the user.
void Warn (const juce::String& title, const juce::String& text)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, title, text);
}
} // namespace

// Works on the block in the selected grid cell, whereas CopyBlock takes whatever GetCurrentBlockId
// reports.
void OstraCommandTarget::CutBlock()
{
    auto* grid = m_shell != nullptr ? m_shell->GetGrid() : nullptr;
    if (grid == nullptr)
        return;
    const auto id = grid->GetSelectedBlockId();
    if (! IsBlock (id))
        return;
    // The block is deleted only once its copy is on its way to the clipboard:
    // with another Block Copy pending it would be lost.
    if (m_deviceManager == nullptr
        || ! Queue (m_deviceManager, &OstraDeviceManager::opBlockCopy, [&] (PresetStateMachine& m) { m.effectId = id; }))
        return;
    grid->DeleteSelectedBlock();
}

// Id 0 and shunts are ignored silently. The lambda holds id by reference, so it has to run before
// this method returns.
void OstraCommandTarget::CopyBlock()
{
    const auto id = GetCurrentBlockId();
    if (IsBlock (id))
        Queue (m_deviceManager, &OstraDeviceManager::opBlockCopy, [&] (PresetStateMachine& m) { m.effectId = id; });
}

void OstraCommandTarget::PasteBlock()
{
    auto* dm = m_deviceManager;
    auto* grid = m_shell != nullptr ? m_shell->GetGrid() : nullptr;
    auto* editor = m_shell != nullptr ? m_shell->GetEffectEditor() : nullptr;
    if (dm == nullptr || grid == nullptr)
        return;

    // The clipboard is copied under the lock and then used from the copy, so the lock is not held
    // during the insert calls or while a warning is raised.
    BLOCK_DATA clipboard;
    {
        const juce::ScopedLock sl (dm->blockLock);
        clipboard = dm->blockClipboard;
    }
    const int clipboardType = clipboard.effectType;
    uint16_t targetId = 0;
    int row = 0, column = 0;
    if (editor != nullptr && editor->GetShownEffectId() == 2)
    {
        // Type 0 means the clipboard is empty.
        if (clipboardType == 0)
            return;
        targetId = 2;
    }
    else
    {
        if (! grid->GetSelectedCellPosition (row, column) || clipboardType == 0)
            return;
        targetId = grid->GetSelectedBlockId();
    }

    // An empty cell counts as type 0. The clipboard type cannot be 0 at this point, so an empty
    // cell never matches and takes the insert path below.
    const int targetType = targetId == 0 ? 0 : BlockTypeOf (targetId);
    bool newBlock = false;
    if (targetType == clipboardType)
        grid->SetPasteIntoBlockMark (targetId);
    else
    {
        // When the types differ, the data needs a new block: first an unused id of the clipboard's
        // type, then room in the preset. Each failure has its own message, and nothing has been
        // inserted by then.
        uint16_t freeId = 0;
        if (! dm->FindFreeEffectId (clipboardType, freeId))
            return Warn ("Block Paste", "Unable to complete Block Paste.\nAll available " + TypeName (clipboardType)
                                            + " blocks are in use.");
        const int cell = GridCellIndex (row, column);
        if (! dm->ListEffectIdsOfType (clipboardType, freeId, cell))
            return Warn ("Block Paste", "Unable to complete Block Paste.\nThe preset has no more room for another "
                                            + TypeName (clipboardType) + " block.");
        grid->SetInsertAtCellMark (row, column);
        // Data is pasted only into a block whose insertion was accepted.
        if (! dm->InsertBlock (cell, freeId))
            return;
        targetId = freeId;
        newBlock = true;
    }
    // A shunt can match by type, since shunts have type 6, but it never receives block data.
    if (IsBlock (targetId))
        dm->PasteBlock (targetId, &clipboard, newBlock);
}

void OstraCommandTarget::SetBypass (int mode, bool allScenes)
{
    auto* dm = m_deviceManager;
    auto* grid = m_shell != nullptr ? m_shell->GetGrid() : nullptr;
    if (dm == nullptr || grid == nullptr || dm->GetModelId() != 17)
        return;
    const auto id = grid->GetSelectedBlockId();
    // 0xFFFF must get past this check to reach the all-blocks case, so the shunt range has to stay
    // below it.
    if (! IsBlock (id))
        return;
    if (id == 0xFFFF)
        Queue (dm, &OstraDeviceManager::opBypassAllBlocks, [&] (PresetStateMachine& m) { m.jobArgument = mode; });
    else if (! IsBypassableBlock (id, 17))
        return;
    else if (allScenes)
        Queue (dm, &OstraDeviceManager::opBypassAllScenes,
               [&] (PresetStateMachine& m) { m.jobArgument = (int32_t) (((uint32_t) mode << 16) | id); });
    else
        dm->BypassBlock (id, 2);
}

// Steps to the next channel and wraps at the end: with 4 channels, channel 2 goes to 3, and
// channel 3 goes to 0 because 3 + 1 is not below 4. A block without channels is left alone.
void OstraCommandTarget::NextChannel()
{
    auto* dm = m_deviceManager;
    if (dm == nullptr || m_shell == nullptr || m_shell->GetGrid() == nullptr)
        return;
    const auto id = GetCurrentBlockId();
    BLOCK_INFO record {};
    if (! dm->GetBlockInfo (id, record) || record.channelCount <= 0 || ! IsBlock (id))
        return;
    const int next = record.channel + 1 < record.channelCount ? record.channel + 1 : 0;
    dm->SetBlockChannel (id, next, false);
}

// Picks its target as follows: id 2 when the editor shows it, otherwise the block of the first
// grid cell that is toggled on. The block's id is all that the queued operation is given.
void OstraCommandTarget::ResetCurrentChannel()
{
    auto* editor = m_shell != nullptr ? m_shell->GetEffectEditor() : nullptr;
    auto* grid = m_shell != nullptr ? m_shell->GetGrid() : nullptr;
    uint16_t id = 0;
    if (editor != nullptr && editor->GetShownEffectId() == 2)
        id = 2;
    else
    {
        if (grid == nullptr)
            return;
        bool found = false;
        // Both loops test found, so the first hit ends the whole search. Cells are visited row by
        // row; if several were on, the lowest row would win, then the lowest column.
        for (int row = 0; row < 4 && ! found; ++row)
            for (int column = 0; column < 12 && ! found; ++column)
                if (auto* cell = grid->GetCell (row, column); cell != nullptr && cell->getToggleState())
                {
                    id = (uint16_t) cell->GetEffectId();
                    found = true;
                }
        if (! found || ! IsBlock (id))
            return;
    }
    Queue (m_deviceManager, &OstraDeviceManager::opResetBlock, [&] (PresetStateMachine& m) { m.effectId = id; });
}

void OstraCommandTarget::InsertBlock (uint16_t effectId)
{
    if (m_shell == nullptr || ! m_shell->HasMainWindow())
        return;
    // A negative result means there is no id to insert. Otherwise the id travels inside the
    // command number, so the insertion goes through Perform like any other command.
    const auto id = ResolveInsertBlockId (m_deviceManager, effectId);
    if (id >= 0)
        Perform (Cmd::WithArgument (Cmd::insertBlock, (int) id));
}

void OstraCommandTarget::MoveRowOrColumn (int direction)
{
    auto* grid = m_shell != nullptr ? m_shell->GetGrid() : nullptr;
    int row = 0, column = 0;
    if (grid == nullptr || m_deviceManager == nullptr || ! grid->GetSelectedCellPosition (row, column))
        return;
    // This English text is the fallback: GetText receives the string and may replace it with entry
    // 125 of the language file. Cancelling the dialog leaves the grid as it is.
    juce::String text ("Moving Rows or columns moves blocks but does not preserve cables/connections.\nIt is "
                       "recommended to turn down your speakers and check the preset after you perform a \"Move\" "
                       "operation.");
    if (m_localizedText != nullptr)
        m_localizedText->GetText (125, text);
    if (DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName, text))
        m_deviceManager->MoveBlock (GridCellIndex (row, column), direction, 1);
}

// Unpacks a move from one number: bits 0 to 7 hold the cell, bits 8 to 11 the last argument of
// MoveBlock, and bits 12 to 15 the direction. For example, 0x2105 becomes MoveBlock (5, 2, 1).
void OstraCommandTarget::MoveBlocks (uint32_t argument)
{
    if (m_deviceManager == nullptr)
        return;
    const auto cell = (int32_t) (argument & 0xFF);
    // A byte cannot hold -1, so 255 stands for it.
    m_deviceManager->MoveBlock (cell == 255 ? -1 : cell, (int32_t) ((argument >> 12) & 0xF), (int32_t) ((argument >> 8) & 0xF));
}

// Places a library entry either into an existing block of the same type or into a new block at the
// selected cell. Each successful path ends with SetEntryLink, which ties the target to the entry
// number.
void OstraCommandTarget::InsertLibraryBlock (int entryNumber)
{
    auto* dm = m_deviceManager;
    auto* grid = m_shell != nullptr ? m_shell->GetGrid() : nullptr;
    auto* editor = m_shell != nullptr ? m_shell->GetEffectEditor() : nullptr;
    if (dm == nullptr || grid == nullptr || m_blockLibrary == nullptr)
        return;
    const juce::String title ("Block Libary Insert");
    auto* found = m_blockLibrary->FindEntryByNumber (entryNumber);
    if (found == nullptr)
        return Warn (title, "Unable to complete Library Insert.\nLibrary object not found.");
    const BLOCK_DATA entry = *found; // the library may reload while the operations wait
    const int type = entry.effectType;
    const bool channelOnly = entry.singleChannel;

    uint16_t targetId = 0;
    int targetType = -1;
    int row = 0, column = 0;
    // An entry of type 58 always goes to id 201, whatever is selected; row and column are not read
    // for it.
    if (type == 58)
        targetId = 201;
    else if (editor != nullptr && editor->GetShownEffectId() == 2)
        targetId = 2;
    else
    {
        if (! grid->GetSelectedCellPosition (row, column))
            return;
        targetId = grid->GetSelectedBlockId();
        if (IsShunt (targetId))
            targetType = 6;
    }
    // -1 means the type is still undecided; only the shunt case above has set it already.
    if (targetType < 0)
        targetType = targetId == 0 ? 0 : BlockTypeOf (targetId);

    if (targetType == type)
    {
        // The record starts zeroed, so a lookup that writes nothing leaves channel 0 as the
        // target.
        BLOCK_INFO record {};
        dm->GetBlockInfo (targetId, record);
        grid->SetPasteIntoBlockMark (targetId);
        if (channelOnly)
        {
            dm->PasteChannel (targetId, record.channel, &entry, false);
            m_blockLibrary->SetEntryLink (targetId, record.channel, entryNumber);
        }
        else
        {
            dm->PasteBlock (targetId, &entry, false);
            // Channel -1 links the whole block instead of one channel.
            m_blockLibrary->SetEntryLink (targetId, -1, entryNumber);
        }
        return;
    }

    uint16_t freeId = 0;
    if (! dm->FindFreeEffectId (type, freeId))
        return Warn (title, "Unable to complete Library Insert.\nAll available " + TypeName (type) + " blocks are in use.");
    const int cell = GridCellIndex (row, column);
    if (! dm->ListEffectIdsOfType (type, freeId, cell))
        return Warn (title, "Unable to complete Library Insert.\nThe preset has no more room for another " + TypeName (type)
                                + " block.");
    grid->SetInsertAtCellMark (row, column);
    if (! dm->InsertBlock (cell, freeId))
        return;
    if (channelOnly)
    {
        // A single-channel entry in a new block goes into channel 0, as there is no current
        // channel to follow yet.
        dm->PasteChannel (freeId, 0, &entry, true);
        m_blockLibrary->SetEntryLink (freeId, 0, entryNumber);
    }
    else
    {
        dm->PasteBlock (freeId, &entry, true);
        m_blockLibrary->SetEntryLink (freeId, -1, entryNumber);
    }
}

void OstraCommandTarget::SetChannel (int channel, bool allScenes)
{
    auto* dm = m_deviceManager;
    if (dm == nullptr || m_shell == nullptr || m_shell->GetGrid() == nullptr)
        return;
    // HasChannels depends on the device model as well as on the block, so the same id may be
    // accepted on one model and ignored on another.
    const auto id = GetCurrentBlockId();
    if (HasChannels (id, dm->GetModelId()))
        dm->SetBlockChannel (id, channel, allScenes);
}

void OstraCommandTarget::CopyChannel (int source, int target)
{
    const auto id = GetCurrentBlockId();
    if (! IsBlock (id))
        return;
    Queue (m_deviceManager, &OstraDeviceManager::opCopyChannel, [&] (PresetStateMachine& m) {
        m.copyEffectId = id;
        m.copyFirstValue = (uint32_t) source;
        m.copySecondValue = (uint32_t) target;
    });
}

void OstraCommandTarget::CopyChannelToClipboard()
{
    if (m_deviceManager == nullptr)
        return;
    const auto id = GetCurrentBlockId();
    // Channel 0 is used when the block's channel cannot be read. Whether id is a usable block is
    // checked separately, just before queueing.
    int32_t channel = 0;
    if (! m_deviceManager->GetBlockChannel (id, channel))
        channel = 0;
    if (IsBlock (id))
        Queue (m_deviceManager, &OstraDeviceManager::opChannelCopy, [&] (PresetStateMachine& m) {
            m.effectId = id;
            m.channel = (uint32_t) channel;
        });
}

void OstraCommandTarget::PasteChannelClipboard()
{
    auto* dm = m_deviceManager;
    if (dm == nullptr)
        return;
    const auto id = GetCurrentBlockId();
    BLOCK_DATA clipboard;
    {
        const juce::ScopedLock sl (dm->blockLock);
        clipboard = dm->channelClipboard;
    }
    // With no block and an empty clipboard both sides are 0, so no warning appears; the IsBlock
    // test further down then ends the command quietly.
    if ((id == 0 ? 0 : BlockTypeOf (id)) != clipboard.effectType)
        return Warn (kProductName, "Unable to complete Paste the channel clipboard.\nThe clipboard does not match the "
                                 "selected block type.");
    int32_t channel = 0;
    if (! dm->GetBlockChannel (id, channel))
        channel = 0;
    if (IsBlock (id))
        dm->PasteChannel (id, channel, &clipboard, false);
}

void OstraCommandTarget::CopyChannelToAll()
{
    if (m_deviceManager == nullptr)
        return;
    const auto id = GetCurrentBlockId();
    int32_t channel = 0;
    if (! m_deviceManager->GetBlockChannel (id, channel))
        channel = 0;
    // The operation takes one number, with the channel in the upper 16 bits and the id in the
    // lower. Channel 2 of block 100 gives 0x20064, or 131172.
    if (IsBlock (id))
        Queue (m_deviceManager, &OstraDeviceManager::opChannelCopyToAll,
               [&] (PresetStateMachine& m) { m.jobArgument = (int32_t) (((uint32_t) channel << 16) | id); });
}

void OstraCommandTarget::UndoRedo (bool undo)
{
    // Undo belongs to whichever client the shell reports as active; without one the command does
    // nothing.
    if (auto* client = m_shell != nullptr ? m_shell->GetActiveUndoClient() : nullptr)
        undo ? client->undo() : client->redo();
}
