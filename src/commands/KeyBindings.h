#pragma once
// The default keys of the application's commands and of the manager window's
// commands, fixed at load. Modifier flags are the family's: shift 1, control 2,
// option 4, command 8; command and control both become Ctrl here.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

struct KEY_BINDING
{
    int32_t commandId;    // 0 ends a table
    int32_t keyCode;      // the framework's key code
    int32_t modifierFlags;
};

enum KEY_BINDING_FLAGS : int32_t
{
    KEY_SHIFT = 1,
    KEY_CONTROL = 2,
    KEY_OPTION = 4,
    KEY_COMMAND = 8
};

extern const KEY_BINDING COMMAND_KEY_BINDINGS[];
extern const KEY_BINDING MORE_COMMAND_KEY_BINDINGS[];
extern const KEY_BINDING MANAGER_KEY_BINDINGS[];

/** The first row of the table for the command, or null. */
const KEY_BINDING* FindKeyBinding (const KEY_BINDING* table, int32_t commandId);

/** The default key of an application command: its row in the first table,
    else in the second; false when it has none. */
bool GetDefaultKeyPress (int32_t commandId, juce::KeyPress& out);

/** The key press of a row (command and control are both Ctrl). */
juce::KeyPress ToKeyPress (const KEY_BINDING& binding);
