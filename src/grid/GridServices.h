#pragma once
// What the routing grid reaches above it: the application's command target,
// its block menus, the effect editor and the main window's dialogs and pause
// notice. The shell implements these; the grid only calls them, so it can be
// built and tested without the shell.
#include "device/CableWord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class OstraDeviceManager;
class ImageDepot;
class MidiProcessing;
class SkinManager;
class BlockLibraryManager;
struct COMMAND_TABLE_ENTRY;

/** The command tables of the grid's and the control bar's menus. The tables
    belong to the command layer above; the hosts hand them down. */
enum class GridMenuTable
{
    cellMenu,       // the grid cell's context menu
    librarySubmenu, // the head of the block Library menu
    sceneMenu,      // the bar's scene menu
    saveMenu,       // the bar's save menu
    snapshotMenu    // the bar's snapshot menu
};

/** The effect editor's one call that the grid makes: show a block (0 none). */
class GridBlockSelection
{
public:
    virtual ~GridBlockSelection() = default;
    virtual void SelectBlock (uint16_t effectId, bool refresh) = 0;
};

/** The application around the grid. */
class GridHost
{
public:
    virtual ~GridHost() = default;

    /** Performs a command through the command target as a menu invocation
        (argument in the upper 16 bits); false when nothing performed it. */
    virtual bool PerformCommand (int commandId) = 0;
    /** Inserts a block of the effect id at the grid's selected cell (a shunt
        id asks for any free shunt). */
    virtual void InsertBlock (uint16_t effectId) = 0;
    /** Whether one of the dialogs that take the keys from the grid is visible. */
    virtual bool IsBlockingDialogVisible() { return false; }
    /** The main window's pause notice: 1 when communication was paused or resumed. */
    virtual int GetPauseNotice() { return 0; }
    /** Appends the block-insert items to `into`, or to a new menu when it is null. */
    virtual std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu (juce::PopupMenu* into) = 0;
    /** The block-library menu, or none without a library. */
    virtual std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu() = 0;
    /** The application's command manager, or none. */
    virtual juce::ApplicationCommandManager* GetCommandManager() { return nullptr; }
    /** The effect editor, or none. */
    virtual GridBlockSelection* GetEffectEditor() { return nullptr; }
    /** One of the menus' command tables; none leaves the menu without its rows. */
    virtual const COMMAND_TABLE_ENTRY* GetCommandTable (GridMenuTable /*which*/) { return nullptr; }
};

/** The objects the grid and its cells take at construction; none owned. */
struct GridContext
{
    OstraDeviceManager* deviceManager = nullptr;
    ImageDepot* imageDepot = nullptr;
    MidiProcessing* transport = nullptr;
    SkinManager* skinManager = nullptr;
    BlockLibraryManager* blockLibrary = nullptr;
    GridHost* host = nullptr;
    /** The main window's broadcaster of the pause notice, or none. */
    juce::ChangeBroadcaster* pauseBroadcaster = nullptr;
};

/** Device cell index of a grid place: column * 4 + row, -1 outside 4 x 12. */
constexpr int32_t GridCellIndex (int row, int column) noexcept
{
    return row >= 0 && row < 4 && column >= 0 && column < 12 ? column * 4 + row : -1;
}

/** The packed CableWord of one cable between two grid places for Block Connect. */
constexpr int64_t MakeCableWord (int srcRow, int srcColumn, int dstRow, int dstColumn, uint32_t action) noexcept
{
    const auto src = GridCellIndex (srcRow, srcColumn), dst = GridCellIndex (dstRow, dstColumn);
    return CableWord { src < 0 ? CableWord::outsideGrid : (uint8_t) src, dst < 0 ? CableWord::outsideGrid : (uint8_t) dst,
                       action }
        .Packed();
}
