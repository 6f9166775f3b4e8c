#pragma once
// The effect editor's three context menus: the channel menu of the shown
// block, the block menu (every block of the preset, to switch to) and the
// block-library menu. They are built here from the command tables; the editor
// shows them at its arrow labels and runs the chosen command.
#include "widgets/CommandTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class OstraDeviceManager;

/** What the channel menu shows about the shown block and the clipboard. */
struct CHANNEL_MENU_STATE
{
    int channelCount = 0;
    bool softReset = false;     // an Amplifier on firmware with the amp soft reset
    bool clipboardFull = false; // the device manager holds a channel clipboard
    int clipboardEffectId = 0;
    int clipboardChannel = 0;   // 0 = A
};

/** The channel menu: the four-channel form (with its "Channel A"-"Channel D"
    items) for blocks with at most four channels, else the six-channel form;
    the amp soft reset when it applies; then the clipboard header. */
void BuildEditorChannelMenu (juce::PopupMenu& menu, const CHANNEL_MENU_STATE& state,
                             juce::ApplicationCommandManager* commands, const CommandItemFilter& filter);
/** The menu's state from the device manager for the shown block. */
CHANNEL_MENU_STATE GetChannelMenuState (OstraDeviceManager& deviceManager, uint16_t effectId);

/** The block menu: the preset's blocks but shunts, sorted by the editor's
    AddSortedBlockEntry, each Cmd::selectEffect with the id as its argument
    and disabled for the edited block; separator; "Controllers" and "Global". */
void BuildEditorBlockMenu (juce::PopupMenu& menu, const juce::Array<int32_t>& cellWords, int editedEffectId);

/** The block-library menu of the editor's library drop-down. */
void BuildEditorLibraryMenu (juce::PopupMenu& menu, juce::ApplicationCommandManager* commands,
                             const CommandItemFilter& filter);

/** The command a block-menu choice runs: the result itself for
    Cmd::selectEffect when the block is 1, 2 or still in the preset, and for
    Cmd::loadSnapshot; 0 for anything else. */
int GetEditorBlockMenuCommand (int result, const juce::Array<int32_t>& cellWords);
