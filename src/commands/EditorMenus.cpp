#include "commands/EditorMenus.h"

#include "commands/CommandTables.h"
#include "device/OstraDeviceManager.h"
#include "model/EffectIdList.h"
#include "model/EffectTypes.h"

namespace
{
bool IsInputOrOutput (int id)
{
    return id >= 37 && id <= 45;
}

bool Before (const BLOCK_MENU_ENTRY& a, const BLOCK_MENU_ENTRY& b)
{
    // Inputs and outputs lead, in effect id order; the rest go by name.
    if (IsInputOrOutput (a.effectId) != IsInputOrOutput (b.effectId))
        return IsInputOrOutput (a.effectId);
    if (IsInputOrOutput (a.effectId))
        return a.effectId < b.effectId;
    return a.name.compareNatural (b.name) < 0;
}

bool IsPlaced (const juce::Array<int32_t>& cells, int effectId)
{
    for (auto word : cells)
        if ((int) (word & 0xFFFF) == effectId)
            return true;
    return false;
}
} // namespace

void AddSortedBlockEntry (std::vector<BLOCK_MENU_ENTRY>& list, const BLOCK_MENU_ENTRY& entry)
{
    auto at = list.begin();
    while (at != list.end() && ! Before (entry, *at))
        ++at;
    list.insert (at, entry);
}

CHANNEL_MENU_STATE GetChannelMenuState (OstraDeviceManager& dm, uint16_t effectId)
{
    CHANNEL_MENU_STATE state;
    BLOCK_INFO record {};
    if (dm.GetBlockInfo (effectId, record))
        state.channelCount = record.channelCount;
    state.softReset = EffectIdToTypeIndex (effectId) == 10 && dm.IsConnected() && dm.SupportsFw10();
    const juce::ScopedLock sl (dm.blockLock);
    state.clipboardFull = dm.channelClipboard.effectType != 0;
    state.clipboardEffectId = dm.channelClipboard.effectId;
    state.clipboardChannel = dm.channelClipboard.channel;
    return state;
}

void BuildEditorChannelMenu (juce::PopupMenu& menu, const CHANNEL_MENU_STATE& state,
                             juce::ApplicationCommandManager* commands, const CommandItemFilter& filter)
{
    BuildPopupMenuFromTable (menu, state.channelCount < 5 ? EditorChannelCommandTable : ChannelCommandTable, commands,
                             filter);
    if (state.softReset)
    {
        if (commands != nullptr)
            menu.addCommandItem (commands, 2550, "Soft Reset Current Amp Channel");
        else
            menu.addItem (2550, "Soft Reset Current Amp Channel");
    }
    menu.addSeparator();
    if (state.clipboardFull)
    {
        juce::String name;
        GetEffectInstanceName (state.clipboardEffectId, name);
        menu.addSectionHeader ("[Clipboard: " + name + "-"
                               + juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 5, state.clipboardChannel)))
                               + "]");
    }
    else
        menu.addSectionHeader ("[Clipboard empty]");
}

void BuildEditorBlockMenu (juce::PopupMenu& menu, const juce::Array<int32_t>& cellWords, int editedEffectId)
{
    std::vector<BLOCK_MENU_ENTRY> blocks;
    for (auto word : cellWords)
    {
        const int id = (int) (word & 0xFFFF);
        if (id == 0 || (id >= kFirstShuntId && id <= kLastShuntId))
            continue;
        bool seen = false;
        for (auto& b : blocks)
            seen = seen || b.effectId == id;
        if (seen)
            continue;
        BLOCK_MENU_ENTRY entry { {}, id };
        GetEffectInstanceName (id, entry.name);
        AddSortedBlockEntry (blocks, entry);
    }
    for (auto& b : blocks)
        menu.addItem ((b.effectId << 16) | 2004, b.name, b.effectId != editedEffectId);
    menu.addSeparator();
    menu.addItem ((2 << 16) | 2004, "Controllers", editedEffectId != 2);
    menu.addItem ((1 << 16) | 2004, "Global", editedEffectId != 1);
}

void BuildEditorLibraryMenu (juce::PopupMenu& menu, juce::ApplicationCommandManager* commands,
                             const CommandItemFilter& filter)
{
    BuildPopupMenuFromTable (menu, BlockLibraryCommandTable, commands, filter);
}

int GetEditorBlockMenuCommand (int result, const juce::Array<int32_t>& cellWords)
{
    const int command = result & 0xFFFF, id = (int) ((uint32_t) result >> 16);
    if (command == 2004 && (id == 1 || id == 2 || IsPlaced (cellWords, id)))
        return (id << 16) + 2004;
    if (command == 2003)
        return (id << 16) + 2003;
    return 0;
}
