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
bool In (int id, int first, int last)
{
    return id >= first && id <= last;
}

/** The table whose texts a command takes, or null for literal or no texts. */
const COMMAND_TABLE_ENTRY* TextTable (int id)
{
    if (In (id, 1000, 1005) || id == 1100 || id == 1102 || id == 1105 || id == 1118 || id == 1119 || id == 2544)
        return PresetCommandTable;
    if (In (id, 1200, 1208) || In (id, 1210, 1215) || In (id, 2412, 2413) || In (id, 2490, 2495) || id == 2542
        || id == 2543)
        return BlockCommandTable;
    if (In (id, 1300, 1306) || id == 1310 || In (id, 1312, 1316) || In (id, 2403, 2407) || In (id, 2512, 2515)
        || id == 2536 || id == 2547 || id == 2551 || id == 2552 || In (id, 2556, 2558))
        return ToolsCommandTable;
    if (In (id, 1400, 1405) || In (id, 2553, 2555))
        return SettingsCommandTable;
    if (In (id, 1603, 1611) || id == 2400 || In (id, 2480, 2489))
        return SceneCommandTable;
    if (In (id, 1700, 1705))
        return BlockLibraryCommandTable;
    if (id == 1900 || id == 1901)
        return SnapshotCommandTable;
    if (In (id, 2217, 2220) || In (id, 2225, 2229) || In (id, 2232, 2234) || In (id, 2497, 2508))
        return BrowserCabCommandTable;
    if (In (id, 2200, 2234))
        return BrowserPresetCommandTable;
    if (In (id, 2300, 2304) || id == 2548 || id == 2549)
        return HelpCommandTable;
    if (In (id, 2414, 2448) || In (id, 2509, 2511))
        return ChannelCommandTable;
    if (In (id, 2516, 2535))
        return PerformCommandTable;
    return nullptr;
}

struct LITERAL
{
    int id;
    const char* shortName;
    const char* description;
    const char* category;
};
const LITERAL kLiterals[] = {
    { 2000, "Insert", "", "" },
    { 2001, "Move", "", "" },
    { 2004, "Select Effect", "", "" },
    { 2002, "Insert", "", "" },
    { 2003, "Load Snapshot", "", "" },
    { 1108, "Rename Preset", "Click to rename preset", "" },
    { 2401, "Rename Scene", "Click to rename scene", "" },
    { 2402, "Click to change Scene", "Click to change Scene", "Scene Navigation" },
    { 1122, "Click to change Preset", "Click to change Preset", "Preset Navigation" },
    { 1123, "Next Preset", "Next Preset", "Preset Navigation" },
    { 1124, "Previous Preset", "Previous Preset", "Preset Navigation" },
    { 1218, "Next Page", "Next Page", "Page Navigation" },
    { 1219, "Previous Page", "Previous Page", "Page Navigation" },
    { 1117, "Show Preset List", "", "" },
    { 1500, "Move focus to Grid", "", "" },
    { 1209, "Insert Shunt", "", "" },
    { 1406, "Midi Open", "", "" },
    { 1407, "Midi Open", "", "" },
    { 1408, "Tooltip Status", "", "" },
    { 2537, "Manage Longform Cabs", "", "" },
    { 2550, "Soft Reset Amp Channel", "Soft Reset Amp Channel", "Channel" },
};

/** The commands that stay open to a gate; each list is searched whole. */
bool PassesDisconnected (int id)
{
    return id == 1316 || id == 1400 || id == 1401 || id == 1402 || id == 1900 || In (id, 2300, 2304) || id == 2548
           || id == 2549 || id == 2551;
}

bool IsBrowserCommand (int id)
{
    return In (id, 2200, 2212) || In (id, 2214, 2222) || In (id, 2224, 2234) || In (id, 2497, 2508);
}

bool PassesDialog (int id)
{
    return In (id, 1301, 1306) || id == 1314 || id == 1315 || In (id, 1400, 1402) || id == 1404 || id == 2537
           || id == 2551 || id == 2557 || In (id, 2516, 2535);
}
} // namespace

bool GetCommandRule (OstraCommandTarget& target, const COMMAND_STATE& s, int id, bool& enabled, bool& ticked)
{
    enabled = true;
    ticked = false;
    const int e = s.effectId;
    auto* dm = target.m_deviceManager;
    auto* shell = target.GetShell();
    auto* grid = shell != nullptr ? shell->GetGrid() : nullptr;
    auto* editor = shell != nullptr ? shell->GetEffectEditor() : nullptr;

    if (In (id, 1109, 1116))
        ticked = s.currentScene == id - 1109;
    else if (id == 1200)
        enabled = e != 0 && ! (s.controllersShown || s.performVisible || s.shunt);
    else if (id == 1201 || id == 1208)
        enabled = ! s.performVisible && ! s.shunt && (e != 0 || s.controllersShown);
    else if (id == 1202)
    {
        int clipboardType = 0;
        if (dm != nullptr)
        {
            const juce::ScopedLock sl (dm->blockLock);
            clipboardType = dm->blockClipboard.effectType;
        }
        enabled = clipboardType == 0 ? false
                  : clipboardType == 2 ? (s.blockType == 2 || s.controllersShown)
                                       : s.cellSelected;
    }
    else if (id == 1203)
        enabled = e != 0 && ! (s.controllersShown || s.performVisible || e == 2);
    else if (id == 1205)
        enabled = s.cellSelected && ! s.performVisible && e != 2 && grid != nullptr && grid->HasConnections (s.row, s.column);
    else if (id == 1206 || id == 1214 || id == 1215)
        enabled = ! s.performVisible && ! s.shunt && e != 0 && IsBypassableBlock ((uint16_t) e, s.modelId);
    else if (id == 1207)
        enabled = e != 0 && s.channelCount >= 2;
    else if (id == 1209)
        enabled = s.cellSelected && e != 2;
    else if (id == 1210 || id == 1211)
        enabled = s.cellSelected && ! s.performVisible && s.row != (id == 1210 ? 0 : 3);
    else if (id == 1212 || id == 1213)
        enabled = s.cellSelected && ! s.performVisible && s.column != (id == 1212 ? 0 : 11);
    else if (id == 1404)
        ticked = s.paused;
    else if (In (id, 1603, 1610))
        enabled = s.currentScene != id - 1603;
    else if (id == 1700)
        enabled = ! s.shunt && (e != 0 || s.controllersShown || s.performVisible);
    else if (In (id, 1701, 1703))
        enabled = editor != nullptr && editor->HasLibrarySelection();
    else if (id == 1901)
        enabled = target.m_snapshotList != nullptr && target.m_snapshotList->GetCount() > 0;
    else if (id == 2000 || id == 2002 || id == 2004)
        enabled = s.cellSelected;
    else if (IsBrowserCommand (id))
        // The browser's own state (selection, favourites, sort order) comes with the manager window.
        enabled = s.managerVisible;
    else if (In (id, 2408, 2411))
    {
        enabled = e != 0 && s.channelCount >= id - 2408 + 1;
        ticked = enabled && s.channel == id - 2408;
    }
    else if (id == 2412 || id == 2494)
        enabled = e != 0 && s.channelCount >= 5;
    else if (id == 2413 || id == 2495)
        enabled = e != 0 && s.channelCount >= 6;
    else if (In (id, 2490, 2493))
        enabled = e != 0 && s.channelCount >= id - 2490 + 1;
    else if (In (id, 2414, 2448))
    {
        const int offset = id - 2414, source = offset / 6, position = offset % 6;
        const int targetChannel = position < source ? position : position + 1;
        enabled = position < 5 && ! s.shunt && e != 0 && source + 1 <= s.channelCount && targetChannel + 1 <= s.channelCount;
    }
    else if (id == 2511)
        enabled = ! s.shunt && e != 0;
    else if (id == 2510)
    {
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
    else if (In (id, 2480, 2487))
        enabled = s.currentScene != id - 2480;
    else if (id == 2489)
        enabled = s.currentScene != 7;
    else if (id == 2542 || id == 2543)
    {
        auto* undo = shell != nullptr ? shell->GetActiveUndoClient() : nullptr;
        enabled = undo != nullptr && (id == 2542 ? undo->canUndo() : undo->canRedo());
    }
    else if (id == 2550)
    {
        const auto shown = editor != nullptr ? editor->GetShownEffectId() : 0;
        enabled = s.cellSelected && shown != 0 && EffectIdToTypeIndex (shown) == 10;
    }
    else if (In (id, 2553, 2555))
        ticked = GetAuditionGuidanceCommand (target.m_configuration) == id;
    else if (id == 2512 && grid != nullptr)
        ticked = grid->IsShowingBlockInfo();
    return true;
}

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
    s.connected = m_transport == nullptr || m_transport->IsConnected();
    s.paused = m_transport != nullptr && m_transport->IsCommPaused();

    auto* editor = shell != nullptr ? shell->GetEffectEditor() : nullptr;
    s.controllersShown = editor != nullptr && editor->GetShownEffectId() == 2;
    auto* grid = shell != nullptr ? shell->GetGrid() : nullptr;
    s.cellSelected = grid != nullptr && grid->GetSelectedCellPosition (s.row, s.column);

    if (m_deviceManager != nullptr)
    {
        auto& dm = *m_deviceManager;
        BLOCK_INFO record {};
        bool have = false;
        {
            const juce::ScopedLock sl (dm.blockLock);
            if (s.controllersShown)
            {
                record = dm.fixedBlocks[0];
                record.effectId = 2;
                have = true;
            }
            if (s.cellSelected && s.row >= 0 && s.row < 4 && s.column >= 0 && s.column < 12)
            {
                record = dm.blocks[s.column * 4 + s.row];
                have = true;
            }
        }
        if (have)
        {
            s.effectId = record.effectId & 0xFFFF;
            s.blockType = s.effectId > 1023 ? 6 : EffectIdToTypeIndex ((uint16_t) s.effectId);
            s.channel = record.channel;
            s.channelCount = record.channelCount;
        }
        s.shunt = (s.effectId & 0xFFC0) == 0x400;
        s.modelId = dm.GetModelId();

        const juce::ScopedLock sl (dm.statusLock);
        if (dm.statusValid)
        {
            s.statusValid = true;
            s.currentScene = juce::jlimit (0, 7, (int) dm.status.scene);
            for (int i = 0; i < 8; ++i)
                s.sceneNames[i] = Latin1ToString (dm.status.sceneNames[i], 32);
        }
    }
    return s;
}

void OstraCommandTarget::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    const auto s = TakeState();
    juce::KeyPress key;
    const bool hasKey = GetDefaultKeyPress (id, key);

    bool textsSet = false;
    juce::String shortName, description, category;
    if (auto* table = TextTable (id))
        textsSet = FindMenuTableCommandInfo (table, id, shortName, description, category);
    else if (In (id, 1109, 1116))
    {
        const int n = id - 1108;
        shortName = s.statusValid ? "Scene " + juce::String (n) + ": " + s.sceneNames[n - 1].trim() : "Change Scene";
        description = "Select Scene " + juce::String (n);
        textsSet = true;
    }
    else if (In (id, 2408, 2411))
    {
        const int c = id - 2408;
        shortName = "Channel " + juce::String::charToString ((juce::juce_wchar) ('A' + c));
        auto* editor = m_shell != nullptr ? m_shell->GetEffectEditor() : nullptr;
        if (editor != nullptr)
        {
            const auto name = editor->GetChannelName ((uint16_t) s.effectId, c);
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
    if (In (id, 1000, 2558))
        GetCommandRule (*this, s, id, candidate, ticked);

    bool enabled;
    if (! m_commandsEnabled)
        enabled = id == 1404;
    else if (s.paused)
        enabled = id == 1401 || id == 1402 || id == 1404;
    else if (! s.connected)
        enabled = PassesDisconnected (id);
    else if (s.dialogOpen)
    {
        if (PassesDialog (id))
            enabled = true;
        else if (IsBrowserCommand (id))
            enabled = s.managerVisible && candidate;
        else if (id == 2542 || id == 2543)
            enabled = candidate;
        else
            enabled = false;
    }
    else
        enabled = candidate;
    if (enabled)
        enabled = IsCommandSupported (id);

    if (textsSet)
    {
        result.shortName = shortName;
        result.description = description;
        result.categoryName = category;
        result.flags = 0;
    }
    if (hasKey)
        result.defaultKeypresses.add (key);
    result.setActive (enabled);
    result.setTicked (ticked);
}

juce::String GetCommandTooltip (juce::ApplicationCommandTarget* target, juce::ApplicationCommandManager* manager,
                                int commandId)
{
    if (target == nullptr || manager == nullptr)
        return {};
    juce::ApplicationCommandInfo info (commandId);
    target->getCommandInfo (commandId, info);
    juce::String text = info.description.isNotEmpty() ? info.description : info.shortName;
    for (auto& key : manager->getKeyMappings()->getKeyPressesAssignedToCommand (commandId))
        text << " [" << key.getTextDescription() << "]";
    return text.trim();
}

int GetAuditionGuidanceCommand (const OstraGlobalConfiguration* configuration)
{
    if (configuration == nullptr)
        return 2553;
    if (configuration->m_namDownloadGuidance == "session")
        return 2554;
    if (configuration->m_namDownloadGuidance == "never")
        return 2555;
    return 2553;
}
