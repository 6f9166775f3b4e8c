#pragma once
// The menus that the menu bar and the grid both show: the Insert menu (every
// block the unit can hold, grouped by type, with block icons), the Library
// menu (the library commands and every saved library block by type) and the
// Recent Presets menu. The application object offers the first two to the
// menu bar and the grid cell's menu; their owner turns a chosen result into
// Cmd::insertBlock or Cmd::insertLibraryBlock.
#include "device/MostRecentPresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class OstraDeviceManager;
class ImageDepot;
class BlockLibraryManager;
struct COMMAND_TABLE_ENTRY;

/** The two library item icons, rendered once per run. */
struct BLOCK_LIBRARY_ICONS
{
    bool made = false;
    juce::Image block, channel;
};

struct BlockMenuContext
{
    OstraDeviceManager* deviceManager = nullptr;
    ImageDepot* imageDepot = nullptr;
    BlockLibraryManager* blockLibrary = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    /** Where a command no registered target handles is looked up last (the application). */
    juce::ApplicationCommandTarget* fallbackTarget = nullptr;
    /** The grid's selected block id, 0 none. */
    uint16_t selectedBlockId = 0;
    /** The skin's library icon drawables ("menuBlock", "menuChannel"), or none. */
    const juce::Drawable* menuBlockDrawable = nullptr;
    const juce::Drawable* menuChannelDrawable = nullptr;
    BLOCK_LIBRARY_ICONS* icons = nullptr;
    /** The library commands at the head of the Library menu (a command table), or none. */
    const COMMAND_TABLE_ENTRY* libraryCommands = nullptr;
};

/** Whether a command is enabled by its target's current information; false
    when it is not registered. */
bool IsMenuCommandAllowed (const BlockMenuContext& context, int commandId);

/** Fills `into` (or a new menu when it is null) and returns it; the returned
    pointer owns only a new menu. */
std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu (const BlockMenuContext& context, juce::PopupMenu* into);

/** A new Library menu, or none without a block library. */
std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu (const BlockMenuContext& context);

/** Appends the recent presets (the device manager's rows), each performing
    Cmd::recentPreset with its preset, then a separator and "Clear"
    (Cmd::clearRecentPresets); without rows a disabled "<Empty>" only. */
void BuildRecentPresetsMenu (juce::PopupMenu& menu, const std::vector<RECENT_PRESET_ROW>& rows);

/** Carries out a Recent Presets choice: clears the list or changes to the
    preset; false, doing nothing, for any other result. */
bool PerformRecentPresetsChoice (OstraDeviceManager& deviceManager, int result);
