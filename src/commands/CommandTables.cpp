/*
 * Builds the application's menus as constant data: each table is a flat array of rows holding an
 * id, a text, a description, a category and a 0/1 flag. Nesting is written in the row order
 * itself, with marker rows opening and closing submenus, so a reader must walk a table from its
 * first row to the terminator and track the depth as it goes. Row blocks that several menus share
 * are macros, expanded in place and undefined after their last use. Two pointer arrays at the end
 * group tables for lookup by index, and CountCommandTableRows finds a table's length from its
 * terminator.
 */
#include "commands/CommandTables.h"

// One row per line. R: a command row (enabled), R0: a command row built
// disabled when a menu has no command manager, RD: a row with a description.
#define R(id, text, category) { id, text, "", category, 1 },
// The last field is the only difference from R. It is a fixed starting value, not the live state:
// the enabled and ticked answers for a command come from GetCommandRule and the gates after it.
#define R0(id, text, category) { id, text, "", category, 0 },
// Meant for commands whose menu text says too little by itself. GetCommandTooltip prefers a
// command's description to its short name, so this text should read well as a tooltip.
#define RD(id, text, description, category) { id, text, description, category, 1 },
// The row macros bring their own trailing comma, which is why table rows are written one after
// another without any. A comma added after a row would make two in a row and fail to compile.
#define SEP { CMD_SEPARATOR, "", "", "", 0 },
// Opens a submenu that takes in every following row up to its matching SUB_END. Submenus may nest,
// as "Export Names As Text" does inside "Utilities", so each SUB needs exactly one SUB_END in the
// same table.
#define SUB(text, category) { CMD_SUBMENU_START, text, "", category, 1 },
// Closes the innermost open submenu. It names no submenu, so the match rests on order alone:
// moving a row across this marker moves it to another menu level.
#define SUB_END { CMD_SUBMENU_END, "", "", "", 0 },
// The terminator has no trailing comma, so it must be the last row; a row placed after it does not
// compile. Leaving it out does compile, but then CountCommandTableRows reads past the end of the
// array.
#define END { CMD_TABLE_END, "", "", "", 0 }

// clang-format off
const COMMAND_TABLE_ENTRY PresetCommandTable[] = {
    R (Cmd::revertPreset, "Revert Preset", "Preset")
    R (Cmd::clearPreset, "Clear Preset", "Preset")
    SEP
    R (Cmd::savePreset, "Save Preset", "Preset")
    R0 (Cmd::saveCopy, "Save a Copy...", "Preset")
    RD (Cmd::saveSnapshot, "Save Snapshot", "Exports the current preset to the Snapshots folder set in the Workspace Preferences", "Preset")
    R (Cmd::saveAllBlocksToLibrary, "Save All Blocks to Library", "Preset")
    SEP
    RD (Cmd::importPreset, "Import Preset...", "Import Preset", "Preset")
    RD (Cmd::exportPreset, "Export Preset...", "Export Preset", "Preset")
    R (Cmd::exportPresetBundle, "Export Preset Bundle...", "Preset")
    SEP
    R (Cmd::newFromTemplate, "New from Template...", "Preset")
    R (Cmd::saveAsTemplate, "Save as Template...", "Preset")
    END
};

// The Block menu's rows that the grid cell's menu repeats.
#define BLOCK_MOVE_AND_CHANNEL_ROWS \
    SUB ("Move", "Block") \
        R (Cmd::moveRowUp, "Move Entire Row Up", "Block") \
        R (Cmd::moveRowDown, "Move Entire Row Down", "Block") \
        SEP \
        R (Cmd::moveColumnLeft, "Move Entire Column Left", "Block") \
        R (Cmd::moveColumnRight, "Move Entire Column Right", "Block") \
    SUB_END \
    SEP \
    R (Cmd::bypassEngage, "Bypass/Engage", "Block") \
    SUB ("Channel", "Block") \
        R (Cmd::channelA, "Channel A", "Block") \
        R (Cmd::channelB, "Channel B", "Block") \
        R (Cmd::channelC, "Channel C", "Block") \
        R (Cmd::channelD, "Channel D", "Block") \
        R (Cmd::channelE, "Channel E", "Block") \
        R (Cmd::channelF, "Channel F", "Block") \
        SEP \
        R (Cmd::nextChannel, "Next Channel", "Block") \
    SUB_END

// The shared macro supplies 19 of the 41 rows here, the "Move" and "Channel" submenus with
// Bypass/Engage between them. The macro starts with a SUB and ends with a SUB_END, so the
// separator after it has to be written here. The "All Scenes" rows are repeated by hand in the
// channel tables, and a changed label must be changed there too.
const COMMAND_TABLE_ENTRY BlockCommandTable[] = {
    R (Cmd::undo, "Undo", "Block")
    R (Cmd::redo, "Redo", "Block")
    SEP
    R (Cmd::cutBlock, "Cut", "Block")
    R (Cmd::copyBlock, "Copy", "Block")
    R (Cmd::pasteBlock, "Paste", "Block")
    SEP
    R (Cmd::deleteBlock, "Delete", "Block")
    R (Cmd::resetCurrentChannel, "Reset Current Channel", "Block")
    R (Cmd::disconnectAll, "Disconnect All", "Block")
    BLOCK_MOVE_AND_CHANNEL_ROWS
    SEP
    SUB ("All Scenes", "Block")
        R (Cmd::bypassInAllScenes, "Bypass", "Block")
        R (Cmd::engageInAllScenes, "Engage", "Block")
        SEP
        R (Cmd::allScenesChannelA, "Set to A", "Block")
        R (Cmd::allScenesChannelB, "Set to B", "Block")
        R (Cmd::allScenesChannelC, "Set to C", "Block")
        R (Cmd::allScenesChannelD, "Set to D", "Block")
        R (Cmd::allScenesChannelE, "Set to E", "Block")
        R (Cmd::allScenesChannelF, "Set to F", "Block")
    SUB_END
    END
};

// This table nests two levels deep. At "Utilities" the depth goes from 0 to 1, at "Export Names As
// Text" to 2; the next SUB_END returns it to 1, so "Sysex File Info" is an entry of "Utilities",
// and the one after it returns to 0. Several commands, such as the scene manager and the quick
// build, are switches for panels that CommandShell shows or hides.
const COMMAND_TABLE_ENTRY ToolsCommandTable[] = {
    R (Cmd::firmwareTool, "Tidewell...", "Tools")
    SEP
    SUB ("Manage", "Tools")
        R (Cmd::managePresets, "Manage Presets", "Tools")
        R (Cmd::manageCabs, "Manage Cabs", "Tools")
    SUB_END
    SEP
    R (Cmd::korChange, "Kor-Change", "Tools")
    SEP
    SUB ("Utilities", "Tools")
        RD (Cmd::presetLeveling, "Preset Leveling", "Show Leveling Panel", "Tools")
        RD (Cmd::updateAllPresets, "Update All Presets", "Loads and saves every preset on the device, then returns to the current preset", "Tools")
        SUB ("Export Names As Text", "Tools")
            R (Cmd::exportPresetList, "Preset List...", "Tools")
            R (Cmd::exportPresetSceneList, "Preset and Scenes List...", "Tools")
            R (Cmd::exportFactoryCabList, "Factory Cabs List...", "Tools")
            R (Cmd::exportUserCabList, "User Cabs List...", "Tools")
        SUB_END
        R (Cmd::sysexFileInfo, "Sysex File Info", "Tools")
    SUB_END
    SUB ("PB Controllers", "Tools")
        R (Cmd::pbRaze, "PB Raze", "Tools")
        R (Cmd::pbPerPreset, "PB Per-Preset", "Tools")
        R (Cmd::pbSetsSongs, "PB Sets/Songs", "Tools")
    SUB_END
    SUB ("Panels", "Tools")
        R (Cmd::setupPanel, "Setup", "Tools")
        R (Cmd::controllersPanel, "Controllers", "Tools")
        RD (Cmd::quickBuild, "Quick Build", "Use Quick Build to drag and drop available blocks to create presets.", "Tools")
        R (Cmd::sceneManager, "Scene Manager", "Tools")
        RD (Cmd::blockInformation, "Block Information", "Shows the channel and instance number for each block in the preset.", "Tools")
        R (Cmd::performControls, "Performance Controls", "Tools")
        RD (Cmd::ioMeters, "I/O Meters", "Show the analog and USB input and output level meters", "Tools")
        RD (Cmd::tuner, "Tuner", "Show Tuner", "Tools")
    SUB_END
    SEP
    R (Cmd::showAvailableDevices, "Show Available Devices...", "Tools")
    END
};

// Full Screen and Normal Size are two separate commands, matching the two separate calls of
// CommandShell, whereas pausing is a single command that the shell handles as a toggle.
const COMMAND_TABLE_ENTRY SettingsCommandTable[] = {
    R (Cmd::preferences, "Preferences...", "Settings")
    R (Cmd::pauseCommunications, "Pause Communications", "Settings")
    SEP
    R (Cmd::refreshAfterNewFirmware, "Refresh After New Firmware", "Settings")
    SEP
    SUB ("View", "Settings")
        R (Cmd::fullScreen, "Full Screen", "Settings")
        R (Cmd::normalSize, "Normal Size", "Settings")
    SUB_END
    END
};

// The separators put the editor and the firmware update checks in groups of their own. The two log
// commands sit one level down, in "View Log".
const COMMAND_TABLE_ENTRY HelpCommandTable[] = {
    R (Cmd::checkForEditorUpdates, "Check for Editor Updates...", "Help")
    SEP
    R (Cmd::checkForFirmwareUpdates, "Check for Firmware Updates...", "Help")
    SEP
    R (Cmd::viewReleaseNotes, "View Release Notes...", "Help")
    RD (Cmd::about, "About...", "About", "Help")
    SEP
    SUB ("View Log", "Help")
        R (Cmd::blockLibraryLog, "Block Library Log...", "Help")
        R (Cmd::presetTranslationLog, "Preset Translation Log...", "Help")
    SUB_END
    END
};

// Scenes run from 1 to 8 in the select, copy and swap rows, so a different scene count means
// changing all three runs. Copy has two further targets, ALL and END, which Swap lacks. The
// closing "Manage" row uses Cmd::sceneManager, which the Tools table also lists under another text
// and category, so an id alone does not point to a single row.
const COMMAND_TABLE_ENTRY SceneCommandTable[] = {
    R (Cmd::selectScene1, "", "Scene")
    R (Cmd::selectScene2, "", "Scene")
    R (Cmd::selectScene3, "", "Scene")
    R (Cmd::selectScene4, "", "Scene")
    R (Cmd::selectScene5, "", "Scene")
    R (Cmd::selectScene6, "", "Scene")
    R (Cmd::selectScene7, "", "Scene")
    R (Cmd::selectScene8, "", "Scene")
    SEP
    R (Cmd::bypassAllBlocks, "Bypass All Blocks", "Scene")
    SEP
    SUB ("Copy", "Scene")
        R (Cmd::copySceneTo1, "Copy current scene to Scene 1", "Scene")
        R (Cmd::copySceneTo2, "Copy current scene to Scene 2", "Scene")
        R (Cmd::copySceneTo3, "Copy current scene to Scene 3", "Scene")
        R (Cmd::copySceneTo4, "Copy current scene to Scene 4", "Scene")
        R (Cmd::copySceneTo5, "Copy current scene to Scene 5", "Scene")
        R (Cmd::copySceneTo6, "Copy current scene to Scene 6", "Scene")
        R (Cmd::copySceneTo7, "Copy current scene to Scene 7", "Scene")
        R (Cmd::copySceneTo8, "Copy current scene to Scene 8", "Scene")
        SEP
        R (Cmd::copySceneToAll, "Copy current scene to ALL", "Scene")
        R (Cmd::copySceneToEnd, "Copy current scene to END", "Scene")
    SUB_END
    SUB ("Swap", "Scene")
        R (Cmd::swapWithScene1, "Swap current scene with Scene 1", "Scene")
        R (Cmd::swapWithScene2, "Swap current scene with Scene 2", "Scene")
        R (Cmd::swapWithScene3, "Swap current scene with Scene 3", "Scene")
        R (Cmd::swapWithScene4, "Swap current scene with Scene 4", "Scene")
        R (Cmd::swapWithScene5, "Swap current scene with Scene 5", "Scene")
        R (Cmd::swapWithScene6, "Swap current scene with Scene 6", "Scene")
        R (Cmd::swapWithScene7, "Swap current scene with Scene 7", "Scene")
        R (Cmd::swapWithScene8, "Swap current scene with Scene 8", "Scene")
    SUB_END
    SEP
    R (Cmd::sceneManager, "Manage", "Scene")
    END
};

// The channel commands carry "Channel"; the rows that also sit in the Block
// table (the "All Scenes" submenu and Reset Current Channel) carry "Block".
const COMMAND_TABLE_ENTRY ChannelCommandTable[] = {
    R (Cmd::copyChannelToClipboard, "Copy Current Channel to Clipboard", "Channel")
    R (Cmd::pasteChannelClipboard, "Paste Clipboard to Current Channel", "Channel")
    SEP
    SUB ("Copy Channel A to", "Channel")
        R (Cmd::copyChannelAToB, "Channel B", "Channel")
        R (Cmd::copyChannelAToC, "Channel C", "Channel")
        R (Cmd::copyChannelAToD, "Channel D", "Channel")
        R (Cmd::copyChannelAToE, "Channel E", "Channel")
        R (Cmd::copyChannelAToF, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel B to", "Channel")
        R (Cmd::copyChannelBToA, "Channel A", "Channel")
        R (Cmd::copyChannelBToC, "Channel C", "Channel")
        R (Cmd::copyChannelBToD, "Channel D", "Channel")
        R (Cmd::copyChannelBToE, "Channel E", "Channel")
        R (Cmd::copyChannelBToF, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel C to", "Channel")
        R (Cmd::copyChannelCToA, "Channel A", "Channel")
        R (Cmd::copyChannelCToB, "Channel B", "Channel")
        R (Cmd::copyChannelCToD, "Channel D", "Channel")
        R (Cmd::copyChannelCToE, "Channel E", "Channel")
        R (Cmd::copyChannelCToF, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel D to", "Channel")
        R (Cmd::copyChannelDToA, "Channel A", "Channel")
        R (Cmd::copyChannelDToB, "Channel B", "Channel")
        R (Cmd::copyChannelDToC, "Channel C", "Channel")
        R (Cmd::copyChannelDToE, "Channel E", "Channel")
        R (Cmd::copyChannelDToF, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel E to", "Channel")
        R (Cmd::copyChannelEToA, "Channel A", "Channel")
        R (Cmd::copyChannelEToB, "Channel B", "Channel")
        R (Cmd::copyChannelEToC, "Channel C", "Channel")
        R (Cmd::copyChannelEToD, "Channel D", "Channel")
        R (Cmd::copyChannelEToF, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel F to", "Channel")
        R (Cmd::copyChannelFToA, "Channel A", "Channel")
        R (Cmd::copyChannelFToB, "Channel B", "Channel")
        R (Cmd::copyChannelFToC, "Channel C", "Channel")
        R (Cmd::copyChannelFToD, "Channel D", "Channel")
        R (Cmd::copyChannelFToE, "Channel E", "Channel")
    SUB_END
    SEP
    R (Cmd::copyChannelToAll, "Copy Current Channel to All Channels", "Channel")
    SEP
    SUB ("All Scenes", "Block")
        R (Cmd::bypassInAllScenes, "Bypass", "Block")
        R (Cmd::engageInAllScenes, "Engage", "Block")
        SEP
        R (Cmd::allScenesChannelA, "Set to A", "Block")
        R (Cmd::allScenesChannelB, "Set to B", "Block")
        R (Cmd::allScenesChannelC, "Set to C", "Block")
        R (Cmd::allScenesChannelD, "Set to D", "Block")
        R (Cmd::allScenesChannelE, "Set to E", "Block")
        R (Cmd::allScenesChannelF, "Set to F", "Block")
    SUB_END
    R (Cmd::resetCurrentChannel, "Reset Current Channel", "Block")
    END
};

// The same library commands, apart from Show Folder, appear again in LibrarySubmenuCommandTable
// with category "Block" and partly different texts. A command added here does not reach that
// submenu by itself.
const COMMAND_TABLE_ENTRY BlockLibraryCommandTable[] = {
    R (Cmd::librarySave, "Save", "Blocks Library")
    R (Cmd::librarySaveAs, "Save As...", "Blocks Library")
    R (Cmd::libraryRename, "Rename", "Blocks Library")
    R (Cmd::libraryDelete, "Delete", "Blocks Library")
    SEP
    R (Cmd::libraryRefresh, "Refresh Library", "Blocks Library")
    SEP
    R (Cmd::libraryShowFolder, "Show Folder", "Blocks Library")
    END
};

// Holds only the two fixed commands about the snapshot list; no row here stands for a single
// snapshot.
const COMMAND_TABLE_ENTRY SnapshotCommandTable[] = {
    R (Cmd::showSnapshotsFolder, "Show Folder", "Snapshots")
    SEP
    R (Cmd::clearSnapshotList, "Clear Snapshot List", "Snapshots")
    END
};

// The 31 rows common to both browser menus; only the title of the bank submenu differs and is
// passed in. Each line but the last must end in a backslash, and a // comment must not be put
// inside, because lines are joined before comments are removed and it would swallow the rest of
// the macro. The last row is not followed by a separator, so the table that uses the macro decides
// what comes next.
#define BROWSER_HEAD(bankTitle) \
    R (Cmd::browserShowHide, "Show / Hide", "Browser") \
    SEP \
    R (Cmd::browserOpenFolder, "Open Folder...", "Browser") \
    SUB (bankTitle, "Browser") \
        R (Cmd::browserOpenBank, "Open...", "Browser") \
        R (Cmd::browserSaveBankAs, "Save As...", "Browser") \
    SUB_END \
    R (Cmd::browserShowInFolder, "Show in Folder", "Browser") \
    SEP \
    R (Cmd::browserShowOnlyFavorites, "Show Only Favorites", "Browser") \
    SUB ("Favorites", "Browser") \
        R (Cmd::browserMarkFavorites, "Mark Selected as Favorite(s)", "Browser") \
        R (Cmd::browserUnmarkFavorites, "Unmark Selected as Favorite(s)", "Browser") \
        R (Cmd::browserToggleFavorites, "Toggle Mark/Unmark Favorites", "Browser") \
        R (Cmd::browserClearFavorites, "Clear Favorites", "Browser") \
    SUB_END \
    SEP \
    SUB ("Select", "Browser") \
        R (Cmd::browserSelectAll, "All", "Browser") \
        R (Cmd::browserSelectNone, "None", "Browser") \
        R (Cmd::browserSelectInverse, "Inverse", "Browser") \
    SUB_END \
    R (Cmd::browserClearAll, "Clear All Entries", "Browser") \
    R (Cmd::browserClearSelected, "Clear Selected Entries", "Browser") \
    SEP \
    R (Cmd::browserSortAlphabetically, "Sort Alphabetically", "Browser") \
    R (Cmd::browserSortInOrderAdded, "Sort in Order Added", "Browser") \
    R (Cmd::browserSortByDate, "Sort by Date", "Browser") \
    R (Cmd::browserSortByFileName, "Sort by File Name", "Browser") \
    SEP \
    R (Cmd::browserAutoAudition, "Auto-Audition", "Browser")

// Nothing is added to the shared rows, so the count for this table is the macro's 31.
const COMMAND_TABLE_ENTRY BrowserPresetCommandTable[] = {
    BROWSER_HEAD ("Bank")
    END
};

// The first submenu follows Auto-Audition without a separator and so stays in its group. There is
// one row for each of 16 scratchpads, each with its own command id, so offering more of them takes
// new ids as well as new rows. The last three submenus hold alternatives of one setting each:
// processing mode, output format and WAV channels.
const COMMAND_TABLE_ENTRY BrowserCabCommandTable[] = {
    BROWSER_HEAD ("Cab Bank")
    SUB ("Audition to", "Browser")
        R (Cmd::auditionToScratchpad1, "Scratchpad 1", "Browser")
        R (Cmd::auditionToScratchpad2, "Scratchpad 2", "Browser")
        R (Cmd::auditionToScratchpad3, "Scratchpad 3", "Browser")
        R (Cmd::auditionToScratchpad4, "Scratchpad 4", "Browser")
        R (Cmd::auditionToScratchpad5, "Scratchpad 5", "Browser")
        R (Cmd::auditionToScratchpad6, "Scratchpad 6", "Browser")
        R (Cmd::auditionToScratchpad7, "Scratchpad 7", "Browser")
        R (Cmd::auditionToScratchpad8, "Scratchpad 8", "Browser")
        R (Cmd::auditionToScratchpad9, "Scratchpad 9", "Browser")
        R (Cmd::auditionToScratchpad10, "Scratchpad 10", "Browser")
        R (Cmd::auditionToScratchpad11, "Scratchpad 11", "Browser")
        R (Cmd::auditionToScratchpad12, "Scratchpad 12", "Browser")
        R (Cmd::auditionToScratchpad13, "Scratchpad 13", "Browser")
        R (Cmd::auditionToScratchpad14, "Scratchpad 14", "Browser")
        R (Cmd::auditionToScratchpad15, "Scratchpad 15", "Browser")
        R (Cmd::auditionToScratchpad16, "Scratchpad 16", "Browser")
    SUB_END
    SEP
    SUB ("IR Processing Mode", "Browser")
        R (Cmd::irProcessingNone, "None", "Browser")
        R (Cmd::irProcessingAutoTrim, "Auto Trim", "Browser")
        R (Cmd::irProcessingMinPhase, "Min Phase", "Browser")
    SUB_END
    SUB ("IR Output Format", "Browser")
        R (Cmd::irOutputNormal, "Normal", "Browser")
        R (Cmd::irOutputFinepoint, "Finepoint", "Browser")
    SUB_END
    SUB ("WAV Import Format", "Browser")
        R (Cmd::wavImportLeft, "Left Only", "Browser")
        R (Cmd::wavImportRight, "Right Only", "Browser")
        R (Cmd::wavImportBoth, "Both Left and Right", "Browser")
    SUB_END
    END
};
#undef BROWSER_HEAD

// Each submenu has ten commands, five top and five bottom, as many as the slots 0-9 that
// CommandEditorAccess::AddPerformControl accepts; per-preset or global is its second argument. The
// row texts are the same in both submenus, so only the id and the enclosing submenu tell "Top A"
// of one from "Top A" of the other.
const COMMAND_TABLE_ENTRY PerformCommandTable[] = {
    SUB ("Add Performance Controls: Per-Preset", "Perform")
        R (Cmd::performPresetTopA, "Top A", "Perform")
        R (Cmd::performPresetTopB, "Top B", "Perform")
        R (Cmd::performPresetTopC, "Top C", "Perform")
        R (Cmd::performPresetTopD, "Top D", "Perform")
        R (Cmd::performPresetTopE, "Top E", "Perform")
        SEP
        R (Cmd::performPresetBottomA, "Bottom A", "Perform")
        R (Cmd::performPresetBottomB, "Bottom B", "Perform")
        R (Cmd::performPresetBottomC, "Bottom C", "Perform")
        R (Cmd::performPresetBottomD, "Bottom D", "Perform")
        R (Cmd::performPresetBottomE, "Bottom E", "Perform")
    SUB_END
    SUB ("Add Performance Controls: Global", "Perform")
        R (Cmd::performGlobalTopA, "Top A", "Perform")
        R (Cmd::performGlobalTopB, "Top B", "Perform")
        R (Cmd::performGlobalTopC, "Top C", "Perform")
        R (Cmd::performGlobalTopD, "Top D", "Perform")
        R (Cmd::performGlobalTopE, "Top E", "Perform")
        SEP
        R (Cmd::performGlobalBottomA, "Bottom A", "Perform")
        R (Cmd::performGlobalBottomB, "Bottom B", "Perform")
        R (Cmd::performGlobalBottomC, "Bottom C", "Perform")
        R (Cmd::performGlobalBottomD, "Bottom D", "Perform")
        R (Cmd::performGlobalBottomE, "Bottom E", "Perform")
    SUB_END
    END
};

// Both ids also stand in PresetCommandTable, and saveCopy has a longer text here. The table is
// absent from RegisteredCommandTables, so it adds a menu and no new commands.
const COMMAND_TABLE_ENTRY SaveCommandTable[] = {
    R0 (Cmd::saveCopy, "Save to New Preset Number...", "Preset")
    R (Cmd::saveAllBlocksToLibrary, "Save All Blocks to Library", "Preset")
    END
};

// A version of the channel menu for four channels, A to D. Each source offers the three others,
// which gives 4 x 3 = 12 copy rows against 6 x 5 = 30 in ChannelCommandTable, and "All Scenes"
// stops at D as well. Every id here also occurs in the Block or Channel table, so an id changed
// there must be followed here.
const COMMAND_TABLE_ENTRY EditorChannelCommandTable[] = {
    R (Cmd::channelA, "", "Block")
    R (Cmd::channelB, "", "Block")
    R (Cmd::channelC, "", "Block")
    R (Cmd::channelD, "", "Block")
    SEP
    R (Cmd::copyChannelToClipboard, "Copy Current Channel to Clipboard", "Channel")
    R (Cmd::pasteChannelClipboard, "Paste Clipboard to Current Channel", "Channel")
    SEP
    SUB ("Copy Channel A to", "Channel")
        R (Cmd::copyChannelAToB, "Channel B", "Channel")
        R (Cmd::copyChannelAToC, "Channel C", "Channel")
        R (Cmd::copyChannelAToD, "Channel D", "Channel")
    SUB_END
    SUB ("Copy Channel B to", "Channel")
        R (Cmd::copyChannelBToA, "Channel A", "Channel")
        R (Cmd::copyChannelBToC, "Channel C", "Channel")
        R (Cmd::copyChannelBToD, "Channel D", "Channel")
    SUB_END
    SUB ("Copy Channel C to", "Channel")
        R (Cmd::copyChannelCToA, "Channel A", "Channel")
        R (Cmd::copyChannelCToB, "Channel B", "Channel")
        R (Cmd::copyChannelCToD, "Channel D", "Channel")
    SUB_END
    SUB ("Copy Channel D to", "Channel")
        R (Cmd::copyChannelDToA, "Channel A", "Channel")
        R (Cmd::copyChannelDToB, "Channel B", "Channel")
        R (Cmd::copyChannelDToC, "Channel C", "Channel")
    SUB_END
    SEP
    R (Cmd::copyChannelToAll, "Copy Current Channel to All Channels", "Channel")
    SEP
    SUB ("All Scenes", "Block")
        R (Cmd::bypassInAllScenes, "Bypass", "Block")
        R (Cmd::engageInAllScenes, "Engage", "Block")
        SEP
        R (Cmd::allScenesChannelA, "Set to A", "Block")
        R (Cmd::allScenesChannelB, "Set to B", "Block")
        R (Cmd::allScenesChannelC, "Set to C", "Block")
        R (Cmd::allScenesChannelD, "Set to D", "Block")
    SUB_END
    R (Cmd::resetCurrentChannel, "Reset Current Channel", "Block")
    END
};

// The edit commands of the Block menu move into a submenu with longer texts, while the move and
// channel rows come from the same macro and stay identical in both menus. Undo, Redo and "All
// Scenes" are left out. The table ends in a separator, so entries a menu appends after it would
// start a new group.
const COMMAND_TABLE_ENTRY GridBlockCommandTable[] = {
    SUB ("Raze", "Settings")
        R (Cmd::cutBlock, "Cut Block", "Block")
        R (Cmd::copyBlock, "Copy Block", "Block")
        R (Cmd::pasteBlock, "Paste Block", "Block")
        SEP
        R (Cmd::deleteBlock, "Delete Block", "Block")
        R (Cmd::resetCurrentChannel, "Reset Current Channel", "Block")
        SEP
        R (Cmd::disconnectAll, "Disconnect All", "Block")
    SUB_END
    BLOCK_MOVE_AND_CHANNEL_ROWS
    SEP
    END
};
#undef BLOCK_MOVE_AND_CHANNEL_ROWS

// As in the grid cell's table, the last row before the terminator is a separator, which sets apart
// whatever a menu might append. Library commands carry the category "Block" here, not "Blocks
// Library".
const COMMAND_TABLE_ENTRY LibrarySubmenuCommandTable[] = {
    R (Cmd::librarySave, "Save...", "Block")
    R (Cmd::librarySaveAs, "Save As...", "Block")
    SEP
    R (Cmd::libraryRename, "Rename", "Block")
    R (Cmd::libraryDelete, "Delete", "Block")
    SEP
    R (Cmd::libraryRefresh, "Refresh Library", "Block")
    SEP
    END
};

// This and the three tables after it hold the commands for songs, sections and setlists. None of
// them is in RegisteredCommandTables, and their ids occur in no registered table either, so code
// that walks only that array does not meet these commands.
const COMMAND_TABLE_ENTRY SongCommandTable[] = {
    R (Cmd::clearSong, "Clear Song", "Song")
    SEP
    R (Cmd::copySong, "Copy Song", "Song")
    R (Cmd::pasteSong, "Paste Song", "Song")
    END
};

// These act on all songs at once and are kept apart from the commands for one song, though both
// tables use the category "Song".
const COMMAND_TABLE_ENTRY AllSongsCommandTable[] = {
    R (Cmd::exportAllSongs, "Export All Songs...", "Song")
    R (Cmd::importAllSongs, "Import All Songs...", "Song")
    SEP
    R (Cmd::clearAllSongs, "Clear All Songs", "Song")
    END
};

// Sections run from 1 to 6, in both the copy and the swap submenu. "Copy Preset to all Sections"
// belongs to "Copy" because it stands before that submenu's end marker; "Clear Section" stands
// after both and is a top-level entry.
const COMMAND_TABLE_ENTRY SectionCommandTable[] = {
    SUB ("Copy", "Section")
        R (Cmd::copyToSection1, "Copy to Section 1", "Section")
        R (Cmd::copyToSection2, "Copy to Section 2", "Section")
        R (Cmd::copyToSection3, "Copy to Section 3", "Section")
        R (Cmd::copyToSection4, "Copy to Section 4", "Section")
        R (Cmd::copyToSection5, "Copy to Section 5", "Section")
        R (Cmd::copyToSection6, "Copy to Section 6", "Section")
        SEP
        R (Cmd::copyPresetToAllSections, "Copy Preset to all Sections", "Section")
    SUB_END
    SUB ("Swap", "Section")
        R (Cmd::swapWithSection1, "Swap with Section 1", "Section")
        R (Cmd::swapWithSection2, "Swap with Section 2", "Section")
        R (Cmd::swapWithSection3, "Swap with Section 3", "Section")
        R (Cmd::swapWithSection4, "Swap with Section 4", "Section")
        R (Cmd::swapWithSection5, "Swap with Section 5", "Section")
        R (Cmd::swapWithSection6, "Swap with Section 6", "Section")
    SUB_END
    R (Cmd::clearSection, "Clear Section", "Section")
    END
};

// Clearing, copying and pasting work on one setlist, as does "Export..."; "Export All..." is a
// command of its own and not a mode of it.
const COMMAND_TABLE_ENTRY SetlistCommandTable[] = {
    R (Cmd::clearSetlist, "Clear Current Setlist", "Setlist")
    SEP
    R (Cmd::copySetlist, "Copy", "Setlist")
    R (Cmd::pasteSetlist, "Paste", "Setlist")
    SEP
    R (Cmd::exportSetlist, "Export...", "Setlist")
    R (Cmd::exportAllSetlists, "Export All...", "Setlist")
    R (Cmd::importSetlist, "Import...", "Setlist")
    END
};

// The ten rows that begin all the manager menus. It ends on Export without a separator, so each
// table chooses whether its next row joins the import/export group. A row added here shows up in
// the preset, cab and NAM menus at once.
#define MANAGE_HEAD \
    R (Cmd::manageCut, "Cut", "Kor-Manage") \
    R (Cmd::manageCopy, "Copy", "Kor-Manage") \
    R (Cmd::managePaste, "Paste", "Kor-Manage") \
    SEP \
    R (Cmd::manageClear, "Clear", "Kor-Manage") \
    R (Cmd::manageRename, "Rename", "Kor-Manage") \
    R (Cmd::manageAlphabetize, "Alphabetize selected", "Kor-Manage") \
    SEP \
    R (Cmd::manageImport, "Import...", "Kor-Manage") \
    R (Cmd::manageExport, "Export...", "Kor-Manage")

// The longest manager menu, with 10 shared and 10 own rows. Load, the library save and the amp
// reset exist only here, so the cab and NAM menus do not offer them.
const COMMAND_TABLE_ENTRY ManagePresetCommandTable[] = {
    MANAGE_HEAD
    SEP
    R (Cmd::manageLoad, "Load", "Kor-Manage")
    SEP
    R (Cmd::manageSaveAllBlocksToLibrary, "Save All Blocks to Library", "Kor-Manage")
    SEP
    R (Cmd::manageSelectAll, "Select All", "Kor-Manage")
    SEP
    R0 (Cmd::manageRevertToSaved, "Revert Selected to Saved", "Kor-Manage")
    SEP
    R0 (Cmd::manageResetAmpBlocks, "Reset Amp Blocks", "Kor-Manage")
    END
};

// No separator follows the shared rows, so "Audition to Scratchpad" sits in one group with Import
// and Export.
const COMMAND_TABLE_ENTRY ManageCabCommandTable[] = {
    MANAGE_HEAD
    R (Cmd::manageAuditionToScratchpad, "Audition to Scratchpad", "Kor-Manage")
    SEP
    R (Cmd::manageSelectAll, "Select All", "Kor-Manage")
    SEP
    R0 (Cmd::manageRevertToSaved, "Revert Selected to Saved", "Kor-Manage")
    END
};

// The shared rows plus Select All and Revert, the two commands that all three manager tables add
// for themselves. A change to either row has to be made in all three.
const COMMAND_TABLE_ENTRY ManageNamCommandTable[] = {
    MANAGE_HEAD
    SEP
    R (Cmd::manageSelectAll, "Select All", "Kor-Manage")
    SEP
    R0 (Cmd::manageRevertToSaved, "Revert Selected to Saved", "Kor-Manage")
    END
};
#undef MANAGE_HEAD
// clang-format on

const COMMAND_TABLE_ENTRY* const RegisteredCommandTables[12] = {
    PresetCommandTable,       BlockCommandTable,        ToolsCommandTable,         SettingsCommandTable,
    HelpCommandTable,         SceneCommandTable,        ChannelCommandTable,       BlockLibraryCommandTable,
    SnapshotCommandTable,     BrowserPresetCommandTable, BrowserCabCommandTable,   PerformCommandTable,
};

// Indices 1 and 2 both point to the cab table, so an edit to it shows under both. The order is
// part of the contract with whoever indexes the array. With the fixed size of 4, a fifth entry
// does not compile, while a dropped one leaves a null pointer at the end, which
// CountCommandTableRows counts as 0 rows.
const COMMAND_TABLE_ENTRY* const ManageCommandTables[4] = {
    ManagePresetCommandTable, ManageCabCommandTable, ManageCabCommandTable, ManageNamCommandTable,
};

// Counts each row before the terminator, separators and submenu markers included, so the result is
// a length for walking the table and not the number of commands. SongCommandTable gives 4: Clear
// Song, the separator, Copy Song and Paste Song.
int CountCommandTableRows (const COMMAND_TABLE_ENTRY* table)
{
    // Serves as both the count and the index of the row being looked at, so a table that begins
    // with its terminator gives 0.
    int rows = 0;
    // The null check has to come before the loop, since the loop condition already reads the first
    // row. A null table skips the loop and counts as empty.
    if (table != nullptr)
        while (table[rows].id != CMD_TABLE_END)
            ++rows;
    // For a table that is not null this is also the index of the terminator row, so valid rows are
    // those from 0 to one less than the result.
    return rows;
}
