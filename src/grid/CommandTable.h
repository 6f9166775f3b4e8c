#pragma once
// Menus are described once as constant tables of command rows and turned into
// pop-up menus by one routine.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

/** One row of a command table. */
struct COMMAND_TABLE_ENTRY
{
    int32_t id;
    char text[64];
    char description[256];
    char category[64];
    int32_t flag; // 1 enabled; read only when a menu is built without a command manager
};

constexpr int32_t CMD_SEPARATOR = 0x7FFFFFFF;
constexpr int32_t CMD_TABLE_END = 0x7FFFFFFE;
constexpr int32_t CMD_SUBMENU_START = 0x7FFFFFFD;
constexpr int32_t CMD_SUBMENU_END = 0x7FFFFFFC;

/** Rejects (false) the command ids a menu leaves out. */
using CommandItemFilter = std::function<bool (int32_t commandId)>;

/** Appends the table's rows to the menu: separators, nested submenus and one
    item per command row (a command item with a command manager, else a plain
    item enabled by the row's flag). With a filter, rejected rows are skipped
    and a submenu left without items is dropped. */
void BuildPopupMenuFromTable (juce::PopupMenu& menu, const COMMAND_TABLE_ENTRY* table,
                              juce::ApplicationCommandManager* commandManager,
                              const CommandItemFilter& filter = {});
