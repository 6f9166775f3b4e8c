#include "commands/KeyBindings.h"

namespace
{
using KP = juce::KeyPress;
constexpr int32_t kCmd = KEY_COMMAND, kShift = KEY_SHIFT, kOpt = KEY_OPTION, kCtl = KEY_CONTROL;
} // namespace

// Once command is Ctrl, "Save Snapshot" (command+control+shift S) and
// "Save a Copy..." (command+shift S) would be the same key: the snapshot keeps
// Ctrl+Shift+S and the copy takes Ctrl+Alt+Shift+S.
const KEY_BINDING COMMAND_KEY_BINDINGS[] = {
    { 1000, 'S', kCmd | kCtl | kShift },
    { 1001, 'I', kCmd | kCtl | kShift },
    { 1002, 'X', kCmd | kCtl | kShift },
    { 1100, KP::backspaceKey, kCmd | kShift },
    { 1105, KP::F12Key, kCmd | kShift },
    { 1108, KP::F2Key, 0 },
    { 1118, 'S', kCmd },
    { 1119, 'S', kCmd | kShift | kOpt },
    { 1109, '1', kCmd },
    { 1110, '2', kCmd },
    { 1111, '3', kCmd },
    { 1112, '4', kCmd },
    { 1113, '5', kCmd },
    { 1114, '6', kCmd },
    { 1115, '7', kCmd },
    { 1116, '8', kCmd },
    { 1117, 'P', 0 },
    { 1122, 'G', kCmd },
    { 1123, KP::pageUpKey, kCmd },
    { 1124, KP::pageDownKey, kCmd },
    { 1218, KP::pageDownKey, 0 },
    { 1219, KP::pageUpKey, 0 },
    { 1200, 'X', kCmd },
    { 1201, 'C', kCmd },
    { 1202, 'V', kCmd },
    { 1203, KP::backspaceKey, 0 },
    { 1208, 'I', kCmd },
    { 1205, 'D', kCmd },
    { 1206, KP::spaceKey, 0 },
    { 1215, KP::spaceKey, kShift },
    { 1214, KP::spaceKey, kOpt | kShift },
    { 1207, 'X', 0 },
    { 1700, 'B', kCmd },
    { 1301, 'T', kCmd },
    { 1302, 'M', kCmd },
    { 1312, 'K', kCmd },
    { 1400, 'P', kCmd },
    { 1402, 'W', kShift },
    { 1401, 'W', kCmd | kShift },
    { 1404, KP::F8Key, 0 },
    { 1500, 'G', kCmd | kShift },
    { 2209, KP::spaceKey, 0 },
    { 2207, 'F', 0 },
    { 2208, 'U', 0 },
    { 2200, 'B', kCmd },
    { 0, 0, 0 },
};

const KEY_BINDING MORE_COMMAND_KEY_BINDINGS[] = {
    { 2408, 'A', 0 },
    { 2409, 'B', 0 },
    { 2410, 'C', 0 },
    { 2411, 'D', 0 },
    { 2412, 'E', 0 },
    { 2413, 'F', 0 },
    { 1209, 'U', kCmd },
    { 2515, 'L', kCmd },
    { 1303, 'M', kCmd | kShift },
    { 2405, 'Q', 0 },
    { 2407, 'S', 0 },
    { 2542, 'Z', kCmd },
    { 2543, 'Y', kCmd },
    { 2512, KP::F1Key, 0 },
    { 2401, KP::F2Key, kCmd },
    { 1300, KP::F10Key, 0 },
    { 2550, 'R', kCmd },
    { 0, 0, 0 },
};

const KEY_BINDING MANAGER_KEY_BINDINGS[] = {
    { 2105, 'X', kCmd },
    { 2103, 'C', kCmd },
    { 2104, 'V', kCmd },
    { 2101, KP::F2Key, 0 },
    { 2107, 'I', kCmd },
    { 2108, 'E', kCmd },
    { 2100, 'A', kCmd },
    { 2106, KP::returnKey, 0 },
    { 2109, 'Z', kCmd },
    { 2102, KP::backspaceKey, 0 },
    { 0, 0, 0 },
};

const KEY_BINDING* FindKeyBinding (const KEY_BINDING* table, int32_t commandId)
{
    for (auto* row = table; row->commandId != 0; ++row)
        if (row->commandId == commandId)
            return row;
    return nullptr;
}

juce::KeyPress ToKeyPress (const KEY_BINDING& binding)
{
    int mods = 0;
    if ((binding.modifierFlags & KEY_SHIFT) != 0)
        mods |= juce::ModifierKeys::shiftModifier;
    if ((binding.modifierFlags & (KEY_COMMAND | KEY_CONTROL)) != 0)
        mods |= juce::ModifierKeys::commandModifier;
    if ((binding.modifierFlags & KEY_OPTION) != 0)
        mods |= juce::ModifierKeys::altModifier;
    return juce::KeyPress (binding.keyCode, juce::ModifierKeys (mods), 0);
}

bool GetDefaultKeyPress (int32_t commandId, juce::KeyPress& out)
{
    const auto* row = FindKeyBinding (COMMAND_KEY_BINDINGS, commandId);
    if (row == nullptr)
        row = FindKeyBinding (MORE_COMMAND_KEY_BINDINGS, commandId);
    if (row == nullptr)
        return false;
    out = ToKeyPress (*row);
    return true;
}
