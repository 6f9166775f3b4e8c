/*
 * Recognises the grid's block commands and carries them out on the grid component or the device
 * manager. A command id packs an argument beside the id proper, so both switches first separate
 * the two. Choosing the id for a block to insert is a separate step that reads the grid's current
 * cells.
 */
#include "grid/GridCommands.h"

#include "device/OstraDeviceManager.h"
#include "grid/GridUnitContent.h"
#include "model/EffectIdList.h"
#include "model/EffectTypes.h"
#include "widgets/CommandIds.h"

// Must list the same ids as the switch in PerformGridCommand.
bool IsGridCommand (int commandId)
{
    switch (Cmd::IdOf (commandId))
    {
        case Cmd::insertBlock: case Cmd::moveBlocks: case Cmd::deleteBlock: case Cmd::disconnectAll:
        case Cmd::bypassEngage: case Cmd::blockInformation:
            return true;
        default:
            return false;
    }
}

// Ids 37 to 209 stand for themselves. Any id in the shunt range only asks for a shunt, and the
// answer is one not yet placed on the grid. Everything else, or a shunt request without a device
// manager, gives -1.
int32_t ResolveInsertBlockId (OstraDeviceManager* deviceManager, uint16_t effectId)
{
    if (effectId >= 37 && effectId <= 209)
        return effectId;
    if (effectId < kFirstShuntId || effectId > kLastShuntId || deviceManager == nullptr)
        return -1;
    juce::Array<int32_t> cells;
    deviceManager->GetGridCells (cells);
    EFFECT_ID_LIST placed;
    placed.AddCellWords (cells);
    return placed.GetFreeShuntId();
}

// True means the command was recognised, not that anything happened: a missing grid or device
// manager still returns true.
bool PerformGridCommand (GridUnitContent* grid, OstraDeviceManager* dm, int commandId)
{
    const auto argument = (uint32_t) Cmd::ArgumentOf (commandId);
    switch (Cmd::IdOf (commandId))
    {
        case Cmd::insertBlock:
            if (grid != nullptr)
                grid->InsertBlockAtSelection ((uint16_t) argument);
            return true;
        case Cmd::moveBlocks:
        {
            if (dm == nullptr)
                return true;
            // The low byte is the cell, with 255 passed on as -1; bits 12 to 15 and 8 to 11 follow
            // as two numbers. Argument 0x21FF calls MoveBlock with -1, 2 and 1.
            const auto cell = (int32_t) (argument & 0xFF);
            dm->MoveBlock (cell == 255 ? -1 : cell, (int32_t) ((argument >> 12) & 0xF), (int32_t) ((argument >> 8) & 0xF));
            return true;
        }
        case Cmd::deleteBlock:
            if (grid != nullptr)
                grid->DeleteSelectedBlock();
            return true;
        case Cmd::disconnectAll:
            if (grid != nullptr)
                grid->DisconnectSelectedBlock();
            return true;
        case Cmd::bypassEngage:
        {
            if (grid == nullptr || dm == nullptr || dm->GetModelId() != 17)
                return true;
            const auto id = grid->GetSelectedBlockId();
            // Id 0, shunts and blocks that cannot be bypassed on model 17 are ignored.
            if (id == 0 || (id >= kFirstShuntId && id <= kLastShuntId) || ! IsBypassableBlock (id, 17))
                return true;
            dm->BypassBlock (id, 2);
            return true;
        }
        case Cmd::blockInformation:
            if (grid != nullptr)
                grid->ToggleBlockInfo();
            return true;
        default:
            return false;
    }
}
