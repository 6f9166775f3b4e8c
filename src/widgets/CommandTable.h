#pragma once
// Menus and the command set are described once as constant tables of command
// rows; these are the record, its special ids and the routines that walk a
// table: collecting its ids, finding a row's texts and building a pop-up menu.
// The tables themselves are the command layer's (commands/CommandTables.h).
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

/** Appends each command id of the table to `ids` unless it is already there
    (order of first occurrence); separators and submenu rows are skipped. A
    missing table or array does nothing. */
void CollectMenuTableCommands (const COMMAND_TABLE_ENTRY* table, juce::Array<juce::CommandID>* ids);

/** The texts of the table's first row with the id; false, leaving the strings
    untouched, when no row has it (the end row never matches). */
bool FindMenuTableCommandInfo (const COMMAND_TABLE_ENTRY* table, int32_t commandId, juce::String& text,
                               juce::String& description, juce::String& category);

/** A row's 8-bit text field as a string (one byte is one Latin-1 character). */
juce::String CommandRowText (const char* text, size_t size);

/** Rejects (false) the command ids a menu leaves out. */
using CommandItemFilter = std::function<bool (int32_t commandId)>;

/** Appends the table's rows to the menu: separators, nested submenus and one
    item per command row (a command item with a command manager, else a plain
    item enabled by the row's flag). With a filter, rejected rows are skipped
    and a submenu left without items is dropped. */
void BuildPopupMenuFromTable (juce::PopupMenu& menu, const COMMAND_TABLE_ENTRY* table,
                              juce::ApplicationCommandManager* commandManager,
                              const CommandItemFilter& filter = {});
