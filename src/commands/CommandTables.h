#pragma once
// The application's command tables: every menu's rows, the texts and the
// categories of the commands they list. Twelve of them make up the command
// set registered with the command manager; the rest serve single panels.
#include "widgets/CommandTable.h"

extern const COMMAND_TABLE_ENTRY PresetCommandTable[];
extern const COMMAND_TABLE_ENTRY BlockCommandTable[];
extern const COMMAND_TABLE_ENTRY ToolsCommandTable[];
extern const COMMAND_TABLE_ENTRY SettingsCommandTable[];
extern const COMMAND_TABLE_ENTRY HelpCommandTable[];
extern const COMMAND_TABLE_ENTRY SceneCommandTable[];
extern const COMMAND_TABLE_ENTRY ChannelCommandTable[];
extern const COMMAND_TABLE_ENTRY BlockLibraryCommandTable[];
extern const COMMAND_TABLE_ENTRY SnapshotCommandTable[];
extern const COMMAND_TABLE_ENTRY BrowserPresetCommandTable[];
extern const COMMAND_TABLE_ENTRY BrowserCabCommandTable[];
extern const COMMAND_TABLE_ENTRY PerformCommandTable[];

extern const COMMAND_TABLE_ENTRY SaveCommandTable[];
extern const COMMAND_TABLE_ENTRY EditorChannelCommandTable[];
extern const COMMAND_TABLE_ENTRY GridBlockCommandTable[];
extern const COMMAND_TABLE_ENTRY LibrarySubmenuCommandTable[];
extern const COMMAND_TABLE_ENTRY SongCommandTable[];
extern const COMMAND_TABLE_ENTRY AllSongsCommandTable[];
extern const COMMAND_TABLE_ENTRY SectionCommandTable[];
extern const COMMAND_TABLE_ENTRY SetlistCommandTable[];
extern const COMMAND_TABLE_ENTRY ManagePresetCommandTable[];
extern const COMMAND_TABLE_ENTRY ManageCabCommandTable[];
extern const COMMAND_TABLE_ENTRY ManageNamCommandTable[];

/** The registered tables in the order their ids are collected. */
extern const COMMAND_TABLE_ENTRY* const RegisteredCommandTables[12];

/** The manager's slot-menu table by mode: presets, user cabs, Longform user
    cabs (the cab table again), NAM models. */
extern const COMMAND_TABLE_ENTRY* const ManageCommandTables[4];

/** The rows of a table before its end row. */
int CountCommandTableRows (const COMMAND_TABLE_ENTRY* table);
