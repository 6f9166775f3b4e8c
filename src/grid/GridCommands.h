#pragma once
// The commands that the grid's gestures reach, as the application's command
// target carries them out: insert at the selection, move, delete, disconnect
// all, bypass/engage and block information (Cmd::insertBlock and the others
// of widgets/CommandIds.h).
#include "widgets/CommandIds.h"

#include <cstdint>

class GridUnitContent;
class OstraDeviceManager;

/** Performs one of the grid's commands (argument in the upper 16 bits);
    false for a command id the grid does not carry. */
bool PerformGridCommand (GridUnitContent* grid, OstraDeviceManager* deviceManager, int commandId);

/** The id an insert request places: 37 to 209 unchanged, a shunt id the first
    free shunt of the current grid; -1 for anything else or no free shunt. */
int32_t ResolveInsertBlockId (OstraDeviceManager* deviceManager, uint16_t effectId);

/** Whether the grid carries the command id (low 16 bits). */
bool IsGridCommand (int commandId);
