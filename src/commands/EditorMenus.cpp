/*
 * Builds the effect editor's context menus and checks what was picked in the block menu. For the
 * channel menu, GetChannelMenuState first copies what is needed out of the device manager, and
 * BuildEditorChannelMenu then works from that copy. The block menu packs an effect id into its
 * item results; GetEditorBlockMenuCommand unpacks the id and tests it against the grid cells
 * before it returns a command.
 */
#include "commands/EditorMenus.h"

#include "commands/CommandTables.h"
#include "device/OstraDeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "model/EffectIdList.h"
#include "model/EffectTypes.h"

namespace
{
bool IsPlaced (const juce::Array<int32_t>& cells, int effectId)
{
    // The effect id is in the low 16 bits of a cell word; the mask drops the rest, so 0x00020046
    // matches id 70.
    for (auto word : cells)
        if ((int) (word & 0xFFFF) == effectId)
            return true;
    return false;
}
} // namespace

CHANNEL_MENU_STATE GetChannelMenuState (OstraDeviceManager& dm, uint16_t effectId)
{
    CHANNEL_MENU_STATE state;
    BLOCK_INFO record {};
    // If the lookup fails, the count stays 0, which later selects the four-channel table.
    if (dm.GetBlockInfo (effectId, record))
        state.channelCount = record.channelCount;
    state.softReset = EffectIdToTypeIndex (effectId) == 10 && dm.IsConnected() && dm.SupportsFw10();
    // One lock covers all three clipboard reads, so they describe the same copied channel.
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
        // Without a manager a plain item is added, and the choice comes back only as the menu's
        // result.
        if (commands != nullptr)
            menu.addCommandItem (commands, Cmd::softResetAmpChannel, "Soft Reset Current Amp Channel");
        else
            menu.addItem (Cmd::softResetAmpChannel, "Soft Reset Current Amp Channel");
    }
    menu.addSeparator();
    if (state.clipboardFull)
    {
        // The channel is clamped before it becomes a letter: 2 shows C, and 9 would show F.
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
    std::vector<SORTED_BLOCK_ENTRY> blocks;
    for (auto word : cellWords)
    {
        const int id = (int) (word & 0xFFFF);
        if (id == 0 || (id >= kFirstShuntId && id <= kLastShuntId))
            continue;
        // An id found in several cells gets one item.
        bool seen = false;
        for (auto& b : blocks)
            seen = seen || b.effectId == id;
        if (seen)
            continue;
        SORTED_BLOCK_ENTRY entry { {}, (uint16_t) id };
        GetEffectInstanceName (id, entry.name);
        AddSortedBlockEntry (blocks, entry);
    }
    for (auto& b : blocks)
        menu.addItem (Cmd::WithArgument (Cmd::selectEffect, b.effectId), b.name, b.effectId != editedEffectId);
    menu.addSeparator();
    menu.addItem (Cmd::WithArgument (Cmd::selectEffect, 2), "Controllers", editedEffectId != 2);
    menu.addItem (Cmd::WithArgument (Cmd::selectEffect, 1), "Global", editedEffectId != 1);
}

void BuildEditorLibraryMenu (juce::PopupMenu& menu, juce::ApplicationCommandManager* commands,
                             const CommandItemFilter& filter)
{
    BuildPopupMenuFromTable (menu, BlockLibraryCommandTable, commands, filter);
}

int GetEditorBlockMenuCommand (int result, const juce::Array<int32_t>& cellWords)
{
    const int command = Cmd::IdOf (result), id = Cmd::ArgumentOf (result);
    // Ids 1 and 2 are the fixed items, accepted without a cell. Any other block must be in the
    // cells passed in, which may have changed since the menu was built.
    if (command == Cmd::selectEffect && (id == 1 || id == 2 || IsPlaced (cellWords, id)))
        return Cmd::WithArgument (Cmd::selectEffect, id);
    if (command == Cmd::loadSnapshot)
        return Cmd::WithArgument (Cmd::loadSnapshot, id);
    return 0;
}
