/*
 * Keeps the default keys as constant tables and turns a command id into a JUCE key press. A lookup
 * walks a table row by row to its closing row with command 0, then converts the row's own modifier
 * flags to JUCE's. GetDefaultKeyPress joins the two steps for the application's two tables; the
 * manager's table is left out of it and has to be passed to FindKeyBinding by name. Nothing here
 * changes after load, so the lookups share no mutable state.
 */
#include "commands/KeyBindings.h"

#include "commands/CommandTables.h"

namespace
{
using KP = juce::KeyPress;
// Each flag is a bit of its own, so a row combines them with | and writes 0 for a bare key.
constexpr int32_t kCmd = KEY_COMMAND, kShift = KEY_SHIFT, kOpt = KEY_OPTION, kCtl = KEY_CONTROL;
} // namespace

// Once command is Ctrl, "Save Snapshot" (command+control+shift S) and
// "Save a Copy..." (command+shift S) would be the same key: the snapshot keeps
// Ctrl+Shift+S and the copy takes Ctrl+Alt+Shift+S.
const KEY_BINDING COMMAND_KEY_BINDINGS[] = {
    { Cmd::saveSnapshot, 'S', kCmd | kCtl | kShift },
    { Cmd::importPreset, 'I', kCmd | kCtl | kShift },
    { Cmd::exportPreset, 'X', kCmd | kCtl | kShift },
    { Cmd::clearPreset, KP::backspaceKey, kCmd | kShift },
    { Cmd::revertPreset, KP::F12Key, kCmd | kShift },
    { Cmd::renamePreset, KP::F2Key, 0 },
    { Cmd::savePreset, 'S', kCmd },
    { Cmd::saveCopy, 'S', kCmd | kShift | kOpt },
    { Cmd::selectScene1, '1', kCmd },
    { Cmd::selectScene2, '2', kCmd },
    { Cmd::selectScene3, '3', kCmd },
    { Cmd::selectScene4, '4', kCmd },
    { Cmd::selectScene5, '5', kCmd },
    { Cmd::selectScene6, '6', kCmd },
    { Cmd::selectScene7, '7', kCmd },
    { Cmd::selectScene8, '8', kCmd },
    { Cmd::showPresetList, 'P', 0 },
    { Cmd::editPresetNumber, 'G', kCmd },
    { Cmd::nextPreset, KP::pageUpKey, kCmd },
    { Cmd::previousPreset, KP::pageDownKey, kCmd },
    { Cmd::nextPage, KP::pageDownKey, 0 },
    { Cmd::previousPage, KP::pageUpKey, 0 },
    { Cmd::cutBlock, 'X', kCmd },
    { Cmd::copyBlock, 'C', kCmd },
    { Cmd::pasteBlock, 'V', kCmd },
    { Cmd::deleteBlock, KP::backspaceKey, 0 },
    { Cmd::resetCurrentChannel, 'I', kCmd },
    { Cmd::disconnectAll, 'D', kCmd },
    { Cmd::bypassEngage, KP::spaceKey, 0 },
    { Cmd::engageInAllScenes, KP::spaceKey, kShift },
    { Cmd::bypassInAllScenes, KP::spaceKey, kOpt | kShift },
    { Cmd::nextChannel, 'X', 0 },
    { Cmd::librarySave, 'B', kCmd },
    { Cmd::tuner, 'T', kCmd },
    { Cmd::managePresets, 'M', kCmd },
    { Cmd::showAvailableDevices, 'K', kCmd },
    { Cmd::preferences, 'P', kCmd },
    { Cmd::normalSize, 'W', kShift },
    { Cmd::fullScreen, 'W', kCmd | kShift },
    { Cmd::pauseCommunications, KP::F8Key, 0 },
    { Cmd::focusGrid, 'G', kCmd | kShift },
    { Cmd::browserToggleFavorites, KP::spaceKey, 0 },
    { Cmd::browserMarkFavorites, 'F', 0 },
    { Cmd::browserUnmarkFavorites, 'U', 0 },
    { Cmd::browserShowHide, 'B', kCmd },
    { 0, 0, 0 },
};

// Searched after COMMAND_KEY_BINDINGS, so a command listed in both tables would get its key from
// the other one.
const KEY_BINDING MORE_COMMAND_KEY_BINDINGS[] = {
    { Cmd::channelA, 'A', 0 },
    { Cmd::channelB, 'B', 0 },
    { Cmd::channelC, 'C', 0 },
    { Cmd::channelD, 'D', 0 },
    { Cmd::channelE, 'E', 0 },
    { Cmd::channelF, 'F', 0 },
    { Cmd::insertShunt, 'U', kCmd },
    { Cmd::presetLeveling, 'L', kCmd },
    { Cmd::manageCabs, 'M', kCmd | kShift },
    { Cmd::quickBuild, 'Q', 0 },
    { Cmd::sceneManager, 'S', 0 },
    { Cmd::undo, 'Z', kCmd },
    { Cmd::redo, 'Y', kCmd },
    { Cmd::blockInformation, KP::F1Key, 0 },
    { Cmd::renameScene, KP::F2Key, kCmd },
    { Cmd::firmwareTool, KP::F10Key, 0 },
    { Cmd::softResetAmpChannel, 'R', kCmd },
    { 0, 0, 0 },
};

// Kept apart because its keys overlap the application's: Ctrl+X is manageCut here and cutBlock in
// the first table.
const KEY_BINDING MANAGER_KEY_BINDINGS[] = {
    { Cmd::manageCut, 'X', kCmd },
    { Cmd::manageCopy, 'C', kCmd },
    { Cmd::managePaste, 'V', kCmd },
    { Cmd::manageRename, KP::F2Key, 0 },
    { Cmd::manageImport, 'I', kCmd },
    { Cmd::manageExport, 'E', kCmd },
    { Cmd::manageSelectAll, 'A', kCmd },
    { Cmd::manageLoad, KP::returnKey, 0 },
    { Cmd::manageRevertToSaved, 'Z', kCmd },
    { Cmd::manageClear, KP::backspaceKey, 0 },
    { 0, 0, 0 },
};

// The search goes by command, not by key, so rows that share a key, as bypassEngage and
// browserToggleFavorites share Space, are each found.
const KEY_BINDING* FindKeyBinding (const KEY_BINDING* table, int32_t commandId)
{
    // Only the row with id 0 stops the walk, so a table without it would be read past its end.
    // Asking for command 0 gives null.
    for (auto* row = table; row->commandId != 0; ++row)
        if (row->commandId == commandId)
            return row;
    return nullptr;
}

// For example, saveCopy's flags 8 + 1 + 4 = 13 set shift, command and alt, while renamePreset's 0
// leaves the bare F2.
juce::KeyPress ToKeyPress (const KEY_BINDING& binding)
{
    int mods = 0;
    if ((binding.modifierFlags & KEY_SHIFT) != 0)
        mods |= juce::ModifierKeys::shiftModifier;
    // One test for both bits: a row with command and control, such as importPreset with 8 + 2 + 1
    // = 11, gets the modifier once.
    if ((binding.modifierFlags & (KEY_COMMAND | KEY_CONTROL)) != 0)
        mods |= juce::ModifierKeys::commandModifier;
    if ((binding.modifierFlags & KEY_OPTION) != 0)
        mods |= juce::ModifierKeys::altModifier;
    // The text character stays 0, so JUCE compares the press by key code and modifiers alone.
    return juce::KeyPress (binding.keyCode, juce::ModifierKeys (mods), 0);
}

bool GetDefaultKeyPress (int32_t commandId, juce::KeyPress& out)
{
    const auto* row = FindKeyBinding (COMMAND_KEY_BINDINGS, commandId);
    if (row == nullptr)
        row = FindKeyBinding (MORE_COMMAND_KEY_BINDINGS, commandId);
    if (row == nullptr)
        return false;
    // Written only when a row was found; on false the caller's key press keeps its value.
    out = ToKeyPress (*row);
    return true;
}
