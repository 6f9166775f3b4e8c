// Command information: where each command's texts come from, its default key,
// and the rules that decide whether it is enabled and ticked.
#include "commands/CommandInfo.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/GridUnitContent.h"
#include "link/MidiProcessing.h"
#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"

#include <cstring>

namespace
{
// Both ends are included. The checks below rely on the numeric order of the command ids: an id
// added inside a range silently joins that range's table and rules.
bool In (int id, int first, int last)
{
    return id >= first && id <= last;
}

/** The table whose texts a command takes, or null for literal or no texts. */
const COMMAND_TABLE_ENTRY* TextTable (int id)
{
    using namespace Cmd;
    // The first matching test wins, so the order of these tests matters wherever ranges overlap.
    if (In (id, saveSnapshot, exportPresetBundle) || id == clearPreset || id == saveAllBlocksToLibrary
        || id == revertPreset || id == savePreset || id == saveCopy || id == unlinkAllGlobalBlocks)
        return PresetCommandTable;
    if (In (id, cutBlock, resetCurrentChannel) || In (id, moveRowUp, engageInAllScenes) || In (id, channelE, channelF)
        || In (id, allScenesChannelA, allScenesChannelF) || id == undo || id == redo)
        return BlockCommandTable;
    if (In (id, firmwareTool, exportFactoryCabList) || id == korChange || In (id, showAvailableDevices, sysexFileInfo)
        || In (id, setupPanel, sceneManager) || In (id, blockInformation, presetLeveling) || id == hideAllDialogs
        || id == pbSetsSongs || id == namCommandMessage || id == ioMeters || In (id, namCapture, updateAllPresets))
        return ToolsCommandTable;
    if (In (id, preferences, refreshAfterNewFirmware) || In (id, auditionGuidanceEvery, auditionGuidanceNever))
        return SettingsCommandTable;
    if (In (id, swapWithScene1, bypassAllBlocks) || id == sceneTableReserved || In (id, copySceneTo1, copySceneToEnd))
        return SceneCommandTable;
    if (In (id, librarySave, libraryRefresh))
        return BlockLibraryCommandTable;
    if (id == showSnapshotsFolder || id == clearSnapshotList)
        return SnapshotCommandTable;
    // Has to stay ahead of the next test: its range also ends at wavImportBoth, so the wavImport
    // commands would otherwise take their texts from the preset browser's table.
    if (In (id, auditionToScratchpad1, auditionToScratchpad4) || In (id, irProcessingNone, irOutputFinepoint)
        || In (id, wavImportLeft, wavImportBoth) || In (id, auditionToScratchpad5, auditionToScratchpad16))
        return BrowserCabCommandTable;
    if (In (id, browserShowHide, wavImportBoth))
        return BrowserPresetCommandTable;
    if (In (id, checkForEditorUpdates, checkForPresetUpdates) || id == blockLibraryLog || id == presetTranslationLog)
        return HelpCommandTable;
    if (In (id, copyChannelAToB, copyChannelFToE) || In (id, copyChannelToClipboard, copyChannelToAll))
        return ChannelCommandTable;
    if (In (id, performPresetTopA, performGlobalBottomE))
        return PerformCommandTable;
    // With null, getCommandInfo builds scene and channel names itself or searches kLiterals.
    return nullptr;
}

// One command with fixed texts, found by its id.
struct LITERAL
{
    int id;
    const char* shortName;
    const char* description;
    const char* category;
};
// An empty description is allowed, because GetCommandTooltip then shows the short name:
// insertBlock gets the tooltip "Insert".
const LITERAL kLiterals[] = {
    { Cmd::insertBlock, "Insert", "", "" },
    { Cmd::moveBlocks, "Move", "", "" },
    { Cmd::selectEffect, "Select Effect", "", "" },
    { Cmd::insertLibraryBlock, "Insert", "", "" },
    { Cmd::loadSnapshot, "Load Snapshot", "", "" },
    { Cmd::renamePreset, "Rename Preset", "Click to rename preset", "" },
    { Cmd::renameScene, "Rename Scene", "Click to rename scene", "" },
    { Cmd::editSceneNumber, "Click to change Scene", "Click to change Scene", "Scene Navigation" },
    { Cmd::editPresetNumber, "Click to change Preset", "Click to change Preset", "Preset Navigation" },
    { Cmd::nextPreset, "Next Preset", "Next Preset", "Preset Navigation" },
    { Cmd::previousPreset, "Previous Preset", "Previous Preset", "Preset Navigation" },
    { Cmd::nextPage, "Next Page", "Next Page", "Page Navigation" },
    { Cmd::previousPage, "Previous Page", "Previous Page", "Page Navigation" },
    { Cmd::showPresetList, "Show Preset List", "", "" },
    { Cmd::focusGrid, "Move focus to Grid", "", "" },
    { Cmd::insertShunt, "Insert Shunt", "", "" },
    { Cmd::reopenMidiInput, "Midi Open", "", "" },
    { Cmd::reopenMidiOutput, "Midi Open", "", "" },
    { Cmd::tooltipStatus, "Tooltip Status", "", "" },
    { Cmd::manageLongformCabs, "Manage Longform Cabs", "", "" },
    { Cmd::softResetAmpChannel, "Soft Reset Amp Channel", "Soft Reset Amp Channel", "Channel" },
};

/** The commands that stay open to a gate; each list is searched whole. */
bool PassesDisconnected (int id)
{
    using namespace Cmd;
    // Applied while the transport is not connected. The commands listed here are then enabled
    // without looking at the result of GetCommandRule.
    return id == sysexFileInfo || id == preferences || id == fullScreen || id == normalSize || id == showSnapshotsFolder
           || In (id, checkForEditorUpdates, checkForPresetUpdates) || id == blockLibraryLog
           || id == presetTranslationLog || id == namCommandMessage;
}

bool IsBrowserCommand (int id)
{
    using namespace Cmd;
    // Used twice: GetCommandRule asks the browser pane about these commands, and getCommandInfo
    // lets them through an open dialog while the manager is visible.
    return In (id, browserShowHide, browserAutoAudition) || In (id, browserHelp, browserSortInOrderAdded)
           || In (id, browserShowInFolder, wavImportBoth) || In (id, auditionToScratchpad5, auditionToScratchpad16);
}

bool PassesDialog (int id)
{
    using namespace Cmd;
    // While a dialog is open these commands are enabled whatever their own rule says; only
    // IsCommandSupported can still refuse them.
    return In (id, tuner, exportFactoryCabList) || id == exportPresetSceneList || id == manageNamModels
           || In (id, preferences, normalSize) || id == pauseCommunications || id == manageLongformCabs
           || id == namCommandMessage || id == exportNamModelList || In (id, performPresetTopA, performGlobalBottomE);
}
} // namespace

// Works out a command's own rule from the state snapshot, plus a few live queries to the shell,
// editor and clipboards. Pause, connection and dialogs are left to getCommandInfo, which applies
// them afterwards.
bool GetCommandRule (OstraCommandTarget& target, const COMMAND_STATE& s, int id, bool& enabled, bool& ticked)
{
    // A command that matches no branch keeps these defaults: enabled and not ticked.
    enabled = true;
    ticked = false;
    const int e = s.effectId;
    auto* dm = target.m_deviceManager;
    auto* shell = target.GetShell();
    auto* grid = shell != nullptr ? shell->GetGrid() : nullptr;
    auto* editor = shell != nullptr ? shell->GetEffectEditor() : nullptr;

    // One branch at most applies. Scenes count from 0, so scene 3 is ticked when currentScene is
    // 2. Cutting refuses shunts because there is no block data to copy, while deleting accepts
    // them.
    if (In (id, Cmd::selectScene1, Cmd::selectScene8))
        ticked = s.currentScene == id - Cmd::selectScene1;
    else if (id == Cmd::cutBlock)
        enabled = e != 0 && ! (s.controllersShown || s.performVisible || s.shunt);
    else if (id == Cmd::copyBlock || id == Cmd::resetCurrentChannel)
        enabled = ! s.performVisible && ! s.shunt && (e != 0 || s.controllersShown);
    else if (id == Cmd::pasteBlock)
    {
        // Stays 0, the empty clipboard, when there is no device manager.
        int clipboardType = 0;
        if (dm != nullptr)
        {
            const juce::ScopedLock sl (dm->blockLock);
            clipboardType = dm->blockClipboard.effectType;
        }
        // Type 2 can only go back to type 2 or to the shown controllers. Any other type needs just
        // a selected cell, since PasteBlock inserts a new block where the types differ.
        enabled = clipboardType == 0 ? false
                  : clipboardType == 2 ? (s.blockType == 2 || s.controllersShown)
                                       : s.cellSelected;
    }
    else if (id == Cmd::deleteBlock)
        enabled = e != 0 && ! (s.controllersShown || s.performVisible || e == 2);
    else if (id == Cmd::disconnectAll)
        enabled = s.cellSelected && ! s.performVisible && e != 2 && grid != nullptr && grid->HasConnections (s.row,
            s.column);
    else if (id == Cmd::bypassEngage || id == Cmd::bypassInAllScenes || id == Cmd::engageInAllScenes)
        enabled = ! s.performVisible && ! s.shunt && e != 0 && IsBypassableBlock ((uint16_t) e, s.modelId);
    else if (id == Cmd::nextChannel)
        enabled = e != 0 && s.channelCount >= 2;
    else if (id == Cmd::insertShunt)
        enabled = s.cellSelected && e != 2;
    else if (id == Cmd::moveRowUp || id == Cmd::moveRowDown)
        enabled = s.cellSelected && ! s.performVisible && s.row != (id == Cmd::moveRowUp ? 0 : 3);
    else if (id == Cmd::moveColumnLeft || id == Cmd::moveColumnRight)
        enabled = s.cellSelected && ! s.performVisible && s.column != (id == Cmd::moveColumnLeft ? 0 : 11);
    else if (id == Cmd::pauseCommunications)
        ticked = s.paused;
    else if (In (id, Cmd::swapWithScene1, Cmd::swapWithScene8))
        enabled = s.currentScene != id - Cmd::swapWithScene1;
    else if (id == Cmd::librarySave)
        enabled = ! s.shunt && (e != 0 || s.controllersShown || s.performVisible);
    else if (In (id, Cmd::librarySaveAs, Cmd::libraryDelete))
        enabled = editor != nullptr && editor->HasLibrarySelection();
    else if (id == Cmd::clearSnapshotList)
        enabled = target.m_snapshotList != nullptr && target.m_snapshotList->GetCount() > 0;
    else if (id == Cmd::insertBlock || id == Cmd::insertLibraryBlock || id == Cmd::selectEffect)
        enabled = s.cellSelected;
    else if (IsBrowserCommand (id))
    {
        // The pane's own state: its rows, selection, sort order and settings.
        bool paneEnabled = true, paneTicked = false;
        // The pane's tick is taken only if the query succeeds. The command also needs the manager
        // to be visible, so a hidden pane disables it.
        if (shell != nullptr && shell->GetBrowserCommandState (id, paneEnabled, paneTicked))
            ticked = paneTicked;
        enabled = s.managerVisible && paneEnabled;
    }
    else if (In (id, Cmd::channelA, Cmd::channelD))
    {
        // The offset counts from 0 and the channel count from 1: the third channel has offset 2
        // and needs at least 3 channels.
        enabled = e != 0 && s.channelCount >= id - Cmd::channelA + 1;
        ticked = enabled && s.channel == id - Cmd::channelA;
    }
    else if (id == Cmd::channelE || id == Cmd::allScenesChannelE)
        enabled = e != 0 && s.channelCount >= 5;
    else if (id == Cmd::channelF || id == Cmd::allScenesChannelF)
        enabled = e != 0 && s.channelCount >= 6;
    else if (In (id, Cmd::allScenesChannelA, Cmd::allScenesChannelD))
        enabled = e != 0 && s.channelCount >= id - Cmd::allScenesChannelA + 1;
    else if (In (id, Cmd::copyChannelAToB, Cmd::copyChannelFToE))
    {
        // The ids come in groups of six per source channel, with five targets and one unused
        // position. Offset 8 gives source 1 and position 2, so the target is 3: copy B to D, which
        // needs four channels.
        const int offset = id - Cmd::copyChannelAToB, source = offset / 6, position = offset % 6;
        // A channel is never its own target, so positions from the source onwards move up by one.
        const int targetChannel = position < source ? position : position + 1;
        // Position 5 is the unused id that closes each group.
        enabled = position < 5 && ! s.shunt && e != 0 && source + 1 <= s.channelCount
            && targetChannel + 1 <= s.channelCount;
    }
    else if (id == Cmd::copyChannelToAll)
        enabled = ! s.shunt && e != 0;
    else if (id == Cmd::pasteChannelClipboard)
    {
        // Unlike a whole block, a channel needs a block of its own type to land in, which matches
        // the check in PasteChannelClipboard.
        int clipboardType = 0;
        if (dm != nullptr)
        {
            const juce::ScopedLock sl (dm->blockLock);
            clipboardType = dm->channelClipboard.effectType;
        }
        enabled = clipboardType == 0 ? false
                  : clipboardType == 2 ? (s.blockType == 2 || s.controllersShown)
                                       : clipboardType == s.blockType;
    }
    else if (In (id, Cmd::copySceneTo1, Cmd::copySceneTo8))
        enabled = s.currentScene != id - Cmd::copySceneTo1;
    else if (id == Cmd::copySceneToEnd)
        enabled = s.currentScene != 7;
    else if (id == Cmd::undo || id == Cmd::redo)
    {
        auto* undo = shell != nullptr ? shell->GetActiveUndoClient() : nullptr;
        enabled = undo != nullptr && (id == Cmd::undo ? undo->canUndo() : undo->canRedo());
    }
    else if (id == Cmd::softResetAmpChannel)
    {
        // Looks at the block shown in the editor, not at the type of the selected cell, though a
        // cell must be selected too.
        const auto shown = editor != nullptr ? editor->GetShownEffectId() : 0;
        enabled = s.cellSelected && shown != 0 && EffectIdToTypeIndex (shown) == 10;
    }
    else if (In (id, Cmd::auditionGuidanceEvery, Cmd::auditionGuidanceNever))
        ticked = GetAuditionGuidanceCommand (target.m_configuration) == id;
    // The result is always true; the answer is in enabled and ticked.
    return true;
}

// Gathers in one place what the rules need, so that all tests for a command see the same values.
// Missing parts, such as the shell or the device manager, leave the defaults of COMMAND_STATE in
// place.
COMMAND_STATE OstraCommandTarget::TakeState()
{
    COMMAND_STATE s;
    auto* shell = m_shell;
    if (shell != nullptr)
    {
        s.dialogOpen = shell->IsAnyDialogVisible();
        s.managerVisible = shell->IsManagerVisible();
        s.sequencerVisible = shell->IsSequencerVisible();
        s.performVisible = shell->IsPerformPanelVisible();
    }
    // Without a transport the state counts as connected and not paused, so its absence alone
    // disables no command.
    s.connected = m_transport == nullptr || m_transport->IsConnected();
    s.paused = m_transport != nullptr && m_transport->IsCommPaused();

    auto* editor = shell != nullptr ? shell->GetEffectEditor() : nullptr;
    s.controllersShown = editor != nullptr && editor->GetShownEffectId() == 2;
    auto* grid = shell != nullptr ? shell->GetGrid() : nullptr;
    s.cellSelected = grid != nullptr && grid->GetSelectedCellPosition (s.row, s.column);

    if (m_deviceManager != nullptr)
    {
        auto& dm = *m_deviceManager;
        // Zeroed first, and copied only if one of the two sources below applies.
        BLOCK_INFO record {};
        bool have = false;
        {
            const juce::ScopedLock sl (dm.blockLock);
            if (s.controllersShown)
            {
                // The id is set by hand to 2, whatever the record holds. If a grid cell is
                // selected as well, its record replaces this one.
                record = dm.fixedBlocks[0];
                record.effectId = 2;
                have = true;
            }
            // The range check protects the array index below.
            if (s.cellSelected && s.row >= 0 && s.row < 4 && s.column >= 0 && s.column < 12)
            {
                // Blocks are stored column by column, four rows each: row 2 of column 3 is index
                // 14.
                record = dm.blocks[s.column * 4 + s.row];
                have = true;
            }
        }
        if (have)
        {
            s.effectId = record.effectId & 0xFFFF;
            // The same split as in BlockTypeOf: ids above 1023 have type 6 and are not looked up.
            s.blockType = s.effectId > 1023 ? 6 : EffectIdToTypeIndex ((uint16_t) s.effectId);
            s.channel = record.channel;
            s.channelCount = record.channelCount;
        }
        // The mask drops the low six bits, so ids 1024 to 1087 are shunts: 1087 is 0x43F and gives
        // 0x400, while 1088 is 0x440 and does not.
        s.shunt = (s.effectId & 0xFFC0) == 0x400;
        s.modelId = dm.GetModelId();

        // blockLock has been released by now, so this method never holds both locks at once.
        const juce::ScopedLock sl (dm.statusLock);
        if (dm.statusValid)
        {
            s.statusValid = true;
            // Limits the scene to 0 to 7, so a reported 9 becomes 7 and the scene rules see a
            // valid index.
            s.currentScene = juce::jlimit (0, 7, (int) dm.status.scene);
            for (int i = 0; i < 8; ++i)
                s.sceneNames[i] = Latin1ToString (dm.status.sceneNames[i], 32);
        }
    }
    return s;
}

// Fills in one command in four steps: find its texts, work out its own rule, apply the gates for
// the editor's current mode, then drop it if it is not supported. The state is taken anew on each
// call.
void OstraCommandTarget::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    const auto s = TakeState();
    juce::KeyPress key;
    const bool hasKey = GetDefaultKeyPress (id, key);

    bool textsSet = false;
    juce::String shortName, description, category;
    // If the table is chosen but has no entry for the id, textsSet stays false and the other
    // sources are not tried.
    if (auto* table = TextTable (id))
        textsSet = FindMenuTableCommandInfo (table, id, shortName, description, category);
    else if (In (id, Cmd::selectScene1, Cmd::selectScene8))
    {
        const int n = id - Cmd::selectScene1 + 1;
        // Scene names mean something only once a valid status has arrived; until then a general
        // text is shown.
        shortName = s.statusValid ? "Scene " + juce::String (n) + ": " + s.sceneNames[n - 1].trim() : "Change Scene";
        description = "Select Scene " + juce::String (n);
        textsSet = true;
    }
    else if (In (id, Cmd::channelA, Cmd::channelD))
    {
        const int c = id - Cmd::channelA;
        shortName = "Channel " + juce::String::charToString ((juce::juce_wchar) ('A' + c));
        auto* editor = m_shell != nullptr ? m_shell->GetEffectEditor() : nullptr;
        if (editor != nullptr)
        {
            const auto name = editor->GetChannelName ((uint16_t) s.effectId, c);
            // Avoids "Channel A: Channel A" when the block has no special name for the channel.
            if (name.isNotEmpty() && name != shortName)
                shortName << ": " << name;
        }
        textsSet = true;
    }
    else
        for (auto& literal : kLiterals)
            if (literal.id == id)
            {
                shortName = literal.shortName;
                description = literal.description;
                category = literal.category;
                textsSet = true;
                break;
            }

    bool candidate = true, ticked = false;
    // Commands outside this id range have no rule here and stay candidates without a tick.
    if (In (id, Cmd::saveSnapshot, Cmd::updateAllPresets))
        GetCommandRule (*this, s, id, candidate, ticked);

    bool enabled;
    // The gates are tested from strictest to loosest and the first that applies decides.
    // pauseCommunications passes the first two, so a pause can still be ended. The tick is not
    // gated: a disabled command keeps it.
    if (! m_commandsEnabled)
        enabled = id == Cmd::pauseCommunications;
    else if (s.paused)
        enabled = id == Cmd::fullScreen || id == Cmd::normalSize || id == Cmd::pauseCommunications;
    else if (! s.connected)
        enabled = PassesDisconnected (id);
    else if (s.dialogOpen)
    {
        // Browser and undo commands may run beside a dialog, but unlike the PassesDialog list they
        // must also satisfy their own rule.
        if (PassesDialog (id))
            enabled = true;
        else if (IsBrowserCommand (id))
            enabled = s.managerVisible && candidate;
        else if (id == Cmd::undo || id == Cmd::redo)
            enabled = candidate;
        else
            enabled = false;
    }
    else
        enabled = candidate;
    // Support can only take a command away, never enable one that a gate has refused.
    if (enabled)
        enabled = IsCommandSupported (id);

    if (textsSet)
    {
        result.shortName = shortName;
        result.description = description;
        result.categoryName = category;
        // Must come before setActive and setTicked, which store their state as bits in flags;
        // clearing it afterwards would lose both.
        result.flags = 0;
    }
    if (hasKey)
        result.defaultKeypresses.add (key);
    result.setActive (enabled);
    result.setTicked (ticked);
}

// Takes the description, or the short name if that is empty, and adds each assigned key in
// brackets. With F5 assigned, nextPage reads "Next Page [F5]".
juce::String GetCommandTooltip (juce::ApplicationCommandTarget* target, juce::ApplicationCommandManager* manager,
                                int commandId)
{
    if (target == nullptr || manager == nullptr)
        return {};
    juce::ApplicationCommandInfo info (commandId);
    target->getCommandInfo (commandId, info);
    juce::String text = info.description.isNotEmpty() ? info.description : info.shortName;
    // The keys come from the current mappings, not from the defaults in info, so changed shortcuts
    // show correctly.
    for (auto& key : manager->getKeyMappings()->getKeyPressesAssignedToCommand (commandId))
        text << " [" << key.getTextDescription() << "]";
    return text.trim();
}

// Turns the stored word into the command to tick. A missing configuration or an unknown word
// counts as "every", so the menu group still has a ticked choice.
int GetAuditionGuidanceCommand (const OstraGlobalConfiguration* configuration)
{
    if (configuration == nullptr)
        return Cmd::auditionGuidanceEvery;
    if (configuration->m_namDownloadGuidance == "session")
        return Cmd::auditionGuidanceSession;
    if (configuration->m_namDownloadGuidance == "never")
        return Cmd::auditionGuidanceNever;
    return Cmd::auditionGuidanceEvery;
}
