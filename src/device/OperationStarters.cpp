// The starters through which the interface queues device operations, and the
// accessors through which it reads what the device manager knows of the unit.
// A starter fills only the arguments its operation's steps read; one whose
// operation is still active drops the call rather than queueing it twice.
#include "device/OstraDeviceManager.h"

#include "device/DeviceManagerThreadOwner.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"

#include <cstring>

namespace
{
// True for ids 0x400 to 0x43F (1024 to 1087): the mask clears the low six bits, so 1030 (0x406)
// becomes 0x400 and matches, while 1088 (0x440) keeps bit 6 and does not.
bool IsShunt (uint16_t effectId) noexcept
{
    return (effectId & 0xFFC0) == 0x400;
}

/** Blocks a channel or paste operation can address. */
bool IsBlockId (uint16_t effectId) noexcept
{
    return effectId != 0 && ! IsShunt (effectId);
}

// Puts the id in the low half and the channel in the high half of one job argument: id 58 with
// channel 2 gives 0x0002003A. The shift is done unsigned, and channel bits above the sixteenth are
// lost.
int32_t PackIdAndChannel (uint16_t effectId, int32_t channel) noexcept
{
    return (int32_t) ((uint32_t) effectId | ((uint32_t) channel << 16));
}

/** A 32-byte Latin-1 name field, up to its first NUL. */
juce::String NameFromField (const uint8_t (&field)[32])
{
    return Latin1ToString (field, (int) sizeof (field));
}

// Cells are numbered down each column, cell = column * 4 + row, so the count must stay rows times
// columns; the loops and grid copies below rely on all three agreeing.
constexpr int kGridCells = 48;
constexpr int kGridRows = 4;
constexpr int kGridColumns = 12;

/** Index into the fixed block records for ids 2, 199 and 201; -1 otherwise. */
int FixedBlockIndex (uint16_t effectId) noexcept
{
    return effectId == 2 ? 0 : effectId == 199 ? 1 : effectId == 201 ? 2 : -1;
}

// A cell word carries two values: 0x0005003A is effect id 58 in the low half and input mask 5 in
// the high half.
uint16_t CellEffectId (uint32_t cellWord) noexcept
{
    return (uint16_t) (cellWord & 0xFFFF);
}

uint32_t CellInputMask (uint32_t cellWord) noexcept
{
    return cellWord >> 16;
}

bool IsPlaced (const uint32_t* cells, uint16_t effectId) noexcept
{
    for (int c = 0; c < kGridCells; ++c)
        if (CellEffectId (cells[c]) == effectId)
            return true;
    return false;
}
} // namespace

// Queues a load of the preset, after a question when ask is set and a valid status says the
// current one is edited. Without a status, without a configuration or with m_promptEdited off, no
// question is put and the change goes ahead.
void OstraDeviceManager::ChangePreset (int32_t preset, bool ask)
{
    if (opChangePreset.active)
        return;

    // The flag is copied out so that the status lock is released before the dialog opens;
    // otherwise the lock would stay held for as long as the user takes to decide.
    bool edited;
    {
        const juce::ScopedLock sl (statusLock);
        edited = statusValid && status.presetEdited != 0;
    }
    if (ask && edited && configuration != nullptr && configuration->m_promptEdited
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                               "The current preset is edited.\nDo you want to change preset?"))
        return;

    PushOperation (&opChangePreset);
    opChangePreset.intArgument = preset;
}

void OstraDeviceManager::RevertPreset()
{
    if (opRevertPreset.active)
        return;

    // Its job loads again the preset the status names when it runs; without
    // a status there is no preset to go back to.
    {
        const juce::ScopedLock sl (statusLock);
        if (! statusValid)
            return;
    }
    PushOperation (&opRevertPreset);
}

void OstraDeviceManager::SetPresetName (const juce::String& name)
{
    if (opSetPresetName.active)
        return;
    PushOperation (&opSetPresetName);
    opSetPresetName.textArgument = name;
}

// Queues the save and at once gives the target entry of the preset name list the current preset's
// name, so GetPresetNames can return it without a new query of the unit. That happens when the
// save is queued, not when it has finished.
void OstraDeviceManager::SavePreset (int32_t preset)
{
    if (opSavePreset.active)
        return;
    PushOperation (&opSavePreset);
    opSavePreset.intArgument = preset;

    // Without a valid status there is no current name to give the entry.
    if (effectManager == nullptr || ! statusValid)
        return;
    if (auto* names = effectManager->FindParamDefinition (1, 0xFFFF))
        names->SetValueName (preset, NameFromField (status.presetName));
}

bool OstraDeviceManager::ImportPreset (uint8_t bank, uint8_t slot, const juce::MemoryBlock& data)
{
    if (data.isEmpty() || opPastePreset.active)
        return false;

    PushOperation (&opPastePreset);
    opPastePreset.destinationBank = bank;
    opPastePreset.destinationSlot = slot;
    opPastePreset.data = data;
    opPastePreset.progressComplete = false; // the progress follows the stream being sent
    return true;
}

void OstraDeviceManager::SetSceneName (int32_t scene, const juce::String& name)
{
    if (opSetSceneName.active)
        return;
    PushOperation (&opSetSceneName);
    opSetSceneName.intArgument = scene;
    opSetSceneName.textArgument = name;
}

bool OstraDeviceManager::CopyScene (uint32_t destinations, int32_t source)
{
    if (opCopyScene.active)
        return false;
    PushOperation (&opCopyScene);
    // The high half takes destinations and the low half source: destinations 6 with source 1 gives
    // 0x00060001. Each is masked to 16 bits first, so neither can spill into the other.
    opCopyScene.jobArgument = (int32_t) (((destinations & 0xFFFF) << 16) | ((uint32_t) source & 0xFFFF));
    return true;
}

bool OstraDeviceManager::SwapScenes (int32_t scene, int32_t other)
{
    if (opSwapScenes.active)
        return false;
    PushOperation (&opSwapScenes);
    opSwapScenes.jobArgument = (int32_t) ((((uint32_t) other & 0xFFFF) << 16) | ((uint32_t) scene & 0xFFFF));
    return true;
}

void OstraDeviceManager::SetBlockChannel (uint16_t effectId, int32_t channel, bool allScenes)
{
    if (! IsBlockId (effectId))
        return;

    if (allScenes)
    {
        if (opSetChannelAllScenes.active)
            return;
        PushOperation (&opSetChannelAllScenes);
        opSetChannelAllScenes.jobArgument = PackIdAndChannel (effectId, channel);
        return;
    }

    if (opSetChannel.active)
        return;
    PushOperation (&opSetChannel);
    opSetChannel.channelList.add ((int64_t) effectId | (int64_t) ((uint64_t) (uint32_t) channel << 32));
}

bool OstraDeviceManager::InsertBlock (int32_t cell, uint16_t effectId)
{
    juce::Array<int32_t> entries;
    // An insert entry has the id in the high half and the cell in the low byte, the reverse of a
    // grid cell word: id 58 for cell 13 is 0x003A000D.
    entries.add ((int32_t) (((uint32_t) effectId << 16) | (uint32_t) (cell & 0xFF)));
    return InsertBlocks (entries);
}

// An empty list counts as success and queues nothing, but the active check comes first, so even an
// empty list is refused while an insertion is active.
bool OstraDeviceManager::InsertBlocks (const juce::Array<int32_t>& entries)
{
    if (opInsertBlock.active)
        return false;
    if (entries.isEmpty())
        return true;

    PushOperation (&opInsertBlock);
    opInsertBlock.insertList.addArray (entries);
    // The operation table puts the insert steps between loop_start and loop_end, so the limit is
    // the number of entries. The cell and effectId set next are those of the first entry, which
    // exists because an empty list has already returned.
    opInsertBlock.loopLimit = entries.size();
    opInsertBlock.cell = entries[0] & 0xFF;
    opInsertBlock.effectId = (uint16_t) ((uint32_t) entries[0] >> 16);

    insertErrorStatus = 0;
    notInserted.clear();
    return true;
}

void OstraDeviceManager::SwapBlocks (int32_t effectId, int32_t firstCell, int32_t secondCell, bool flag)
{
    if (opSwapBlocks.active)
        return;
    PushOperation (&opSwapBlocks);
    opSwapBlocks.effectId = (uint16_t) effectId;
    opSwapBlocks.cellList.add (firstCell);
    opSwapBlocks.cellList.add (secondCell);
    opSwapBlocks.flagArgument = flag;
}

bool OstraDeviceManager::MoveBlock (int32_t cell, int32_t direction, int32_t distance)
{
    if (opMoveBlock.active)
        return false;
    PushOperation (&opMoveBlock);
    opMoveBlock.cell = cell;
    // Direction fills the low byte and distance the next one: direction 1 with distance 2 gives
    // 0x0201. A negative value keeps only its low eight bits, so -1 is stored as 0xFF.
    opMoveBlock.intArgument = (direction & 0xFF) | ((distance & 0xFF) << 8);
    return true;
}

bool OstraDeviceManager::ConnectBlocks (const juce::Array<int64_t>& words)
{
    if (opBlockConnect.active)
        return false;
    PushOperation (&opBlockConnect);
    opBlockConnect.connectionList = words;
    return true;
}

bool OstraDeviceManager::DeleteBlockAt (int32_t cell)
{
    if (opDeleteBlock.active)
        return false;
    PushOperation (&opDeleteBlock);
    opDeleteBlock.cellList.add (cell);
    opDeleteBlock.loopLimit = 1;
    opDeleteBlock.cell = cell;
    return true;
}

bool OstraDeviceManager::BypassBlock (uint16_t effectId, int32_t mode)
{
    if (opBypassBlock.active)
        return false;
    PushOperation (&opBypassBlock);
    opBypassBlock.effectId = effectId;
    opBypassBlock.intArgument = mode;
    return true;
}

void OstraDeviceManager::PasteBlock (uint16_t effectId, const BLOCK_DATA* block, bool flag)
{
    if (! IsBlockId (effectId) || opBlockPaste.active)
        return;
    PushOperation (&opBlockPaste);
    opBlockPaste.effectId = effectId;
    opBlockPaste.pasteFlag = flag;
    pasteBuffer = block != nullptr ? *block : blockClipboard;
}

void OstraDeviceManager::PasteChannel (uint16_t effectId, int32_t channel, const BLOCK_DATA* block, bool flag)
{
    if (! IsBlockId (effectId) || opChannelPaste.active)
        return;
    PushOperation (&opChannelPaste);
    opChannelPaste.jobArgument = PackIdAndChannel (effectId, channel);
    opChannelPaste.pasteFlag = flag;
    pasteBuffer = block != nullptr ? *block : channelClipboard;
}

void OstraDeviceManager::RestartPollingThread()
{
    if (! opInitialization.active)
    {
        PushOperation (&opInitialization);
        initialisationRequested = true;
    }
    RestartPollingWorker (*this);
}

//==============================================================================
bool OstraDeviceManager::GetBlockInfo (uint16_t effectId, BLOCK_INFO& out)
{
    if (effectId == 0)
    {
        std::memset (&out, 0, sizeof (out));
        return true;
    }

    // Stays -1 for the fixed ids, which need no status. For the others it becomes the cell number,
    // because blocks runs parallel to status.cells: an id found in cell 13 is read from
    // blocks[13].
    int record = -1;
    if (const int fixed = FixedBlockIndex (effectId); fixed < 0)
    {
        // The status says which cell holds the id; the lock of each is held
        // only for its own look.
        const juce::ScopedLock sl (statusLock);
        if (! statusValid)
            return false;
        for (int c = 0; c < kGridCells && record < 0; ++c)
            if (CellEffectId (status.cells[c]) == effectId)
                record = c;
        if (record < 0)
            return false;
    }

    const juce::ScopedLock sl (blockLock);
    out = record < 0 ? fixedBlocks[FixedBlockIndex (effectId)] : blocks[record];
    return true;
}

// Unlike GetBlockInfo, this needs a valid status even for the fixed blocks, and it finds the other
// records by the id stored in them instead of by cell. On false, channel is left as it was.
bool OstraDeviceManager::GetBlockChannel (uint16_t effectId, int32_t& channel)
{
    {
        const juce::ScopedLock sl (statusLock);
        if (! statusValid)
            return false;
    }

    if (effectId == 1 || IsShunt (effectId))
    {
        channel = 0;
        return true;
    }

    const juce::ScopedLock sl (blockLock);
    if (const int fixed = FixedBlockIndex (effectId); fixed >= 0)
    {
        channel = fixedBlocks[fixed].channel;
        return true;
    }
    for (const auto& record : blocks)
    {
        if (record.effectId == (int32_t) effectId)
        {
            channel = record.channel;
            return true;
        }
    }
    return false;
}

void OstraDeviceManager::GetGridCells (juce::Array<int32_t>& cells)
{
    const juce::ScopedLock sl (statusLock);
    if (! statusValid)
        return;
    cells.clearQuick();
    for (auto word : status.cells)
        cells.add ((int32_t) word);
}

bool OstraDeviceManager::FindFreeEffectId (int32_t effectType, uint16_t& id)
{
    // Read without the status lock: only the message thread writes the status.
    const uint32_t* cells = statusValid ? status.cells : nullptr;
    return FirstFreeEffectId (effectType, cells, id, [] (uint16_t) { return true; });
}

int PRESET_COUNT_BY_MODEL (int modelId, int major, int minor, int reported)
{
    switch (modelId)
    {
        case 3: return 384;
        case 5: case 10: return 128;
        // The larger count needs firmware above 15.3: 15.4 and 16.0 give 768, 15.3 and 14.9 give
        // 512.
        case 6: case 7: return (major > 15 || (major == 15 && minor > 3)) ? 768 : 512;
        case 8: case 17: case 18: return 512;
        // GetPresetCount passes 0 when it has no valid system info; this model then falls back to
        // 512, while an unlisted one gets 0.
        case 16: return reported != 0 ? reported : 512;
        default: return reported;
    }
}

int32_t OstraDeviceManager::GetPresetCount() const
{
    if (! identified)
        return 0;
    return PRESET_COUNT_BY_MODEL (deviceInfo.modelId, (int) GetFirmwareMajor(), (int) GetFirmwareMinor(),
                                  sysInfoValid ? (int) sysInfo.values[4] : 0);
}

// Yields one id, the first that fits, not a list. A cell of -1 is passed on as it is; below that
// or from 48 up the call fails.
bool OstraDeviceManager::ListEffectIdsOfType (int32_t effectType, uint16_t& id, int32_t cell)
{
    if (cell < -1 || cell >= kGridCells)
        return false;
    return FindUsableEffectId (effectType, id, cell);
}

bool OstraDeviceManager::FindUsableEffectId (int32_t effectType, uint16_t& id, int32_t context)
{
    // The copy lets the search and IsEffectIdUsable run without this method holding the status
    // lock. With no valid status it stays all zero, so no nonzero id counts as placed.
    uint32_t cells[kGridCells] {};
    {
        const juce::ScopedLock sl (statusLock);
        if (statusValid)
            std::memcpy (cells, status.cells, sizeof (cells));
    }
    return FirstFreeEffectId (effectType, cells, id,
                              [&] (uint16_t candidate) { return IsEffectIdUsable (candidate, cells, context); });
}

// Walks the id map in table order up to the row of type -1 and takes the first id that passes, so
// the order of the rows sets the preference. On failure id is untouched.
bool OstraDeviceManager::FirstFreeEffectId (int32_t effectType, const uint32_t* cells, uint16_t& id,
                                            const std::function<bool (uint16_t)>& usable) const
{
    for (auto* row = kEffectIdMap; row->type != -1; ++row)
    {
        if (row->type != effectType || row->id < 0 || row->id >= (int32_t) effectsAvailable.size())
            continue;
        const auto candidate = (uint16_t) row->id;
        if (effectsAvailable[candidate] != 0 && (cells == nullptr || ! IsPlaced (cells, candidate)) && usable (candidate))
        {
            id = candidate;
            return true;
        }
    }
    return false;
}

// Appends to both arrays without clearing them. Cell 13 is column 3, row 1: with input mask 5 its
// inputs are cells 8 and 10, and its outputs are those of cells 16 to 19 whose mask has bit 1 set.
void OstraDeviceManager::GetCellConnections (int32_t cell, juce::Array<int32_t>& inputs, juce::Array<int32_t>& outputs)
{
    if (cell < 0 || cell >= kGridCells)
        return;

    uint32_t cells[kGridCells];
    {
        const juce::ScopedLock sl (statusLock);
        if (! statusValid)
            return;
        std::memcpy (cells, status.cells, sizeof (cells));
    }

    const int column = cell / kGridRows;
    const int row = cell % kGridRows;

    // A cell's mask names the rows of the previous column it takes input from.
    if (column >= 1)
        for (int r = 0; r < kGridRows; ++r)
            if ((CellInputMask (cells[cell]) >> r) & 1)
                inputs.add ((column - 1) * kGridRows + r);

    // The last column has no next one to feed; going on would index cells 48 to 51, past the end
    // of the copy.
    if (column == kGridColumns - 1)
        return;

    for (int r = 0; r < kGridRows; ++r)
    {
        const int next = (column + 1) * kGridRows + r;
        if ((CellInputMask (cells[next]) >> row) & 1)
            outputs.add (next);
    }
}

void OstraDeviceManager::GetPresetNames (juce::StringArray& names, bool withCurrent)
{
    names.clear();
    if (effectManager != nullptr)
    {
        if (auto* list = effectManager->FindParamDefinition (1, 0xFFFF))
        {
            for (const auto& name : list->GetValueNames())
            {
                const auto trimmed = name.trim();
                names.add (trimmed.isEmpty() ? juce::String ("<EMPTY>") : trimmed);
            }
        }
    }

    if (! withCurrent || ! statusValid || status.presetEdited == 0)
        return;

    const int32_t preset = status.presetNumber;
    const auto current = NameFromField (status.presetName);
    if (preset < 0)
        return;
    // When the preset is edited, its current name replaces the listed one at the preset's own
    // index; a number past the end adds the name at the end instead.
    if (preset < names.size())
        names.set (preset, current);
    else
        names.add (current);
}

// Appends copies that belong to out, so the caller may change or free them without touching
// copiedBlocks; entries already in out stay.
void OstraDeviceManager::GetCopiedBlocks (juce::OwnedArray<BLOCK_DATA>& out)
{
    for (auto* block : copiedBlocks)
        if (block != nullptr)
            out.add (new BLOCK_DATA (*block));
}
