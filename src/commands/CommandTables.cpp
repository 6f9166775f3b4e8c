#include "commands/CommandTables.h"

// One row per line. R: a command row (enabled), R0: a command row built
// disabled when a menu has no command manager, RD: a row with a description.
#define R(id, text, category) { id, text, "", category, 1 },
#define R0(id, text, category) { id, text, "", category, 0 },
#define RD(id, text, description, category) { id, text, description, category, 1 },
#define SEP { CMD_SEPARATOR, "", "", "", 0 },
#define SUB(text, category) { CMD_SUBMENU_START, text, "", category, 1 },
#define SUB_END { CMD_SUBMENU_END, "", "", "", 0 },
#define END { CMD_TABLE_END, "", "", "", 0 }

// clang-format off
const COMMAND_TABLE_ENTRY PresetCommandTable[] = {
    R (1105, "Revert Preset", "Preset")
    R (1100, "Clear Preset", "Preset")
    SEP
    R (1118, "Save Preset", "Preset")
    R0 (1119, "Save a Copy...", "Preset")
    RD (1000, "Save Snapshot", "Exports the current preset to the Snapshots folder set in the Workspace Preferences", "Preset")
    R (1102, "Save All Blocks to Library", "Preset")
    SEP
    RD (1001, "Import Preset...", "Import Preset", "Preset")
    RD (1002, "Export Preset...", "Export Preset", "Preset")
    R (1005, "Export Preset Bundle...", "Preset")
    SEP
    R (1003, "New from Template...", "Preset")
    R (1004, "Save as Template...", "Preset")
    END
};

// The Block menu's rows that the grid cell's menu repeats.
#define BLOCK_MOVE_AND_CHANNEL_ROWS \
    SUB ("Move", "Block") \
        R (1210, "Move Entire Row Up", "Block") \
        R (1211, "Move Entire Row Down", "Block") \
        SEP \
        R (1212, "Move Entire Column Left", "Block") \
        R (1213, "Move Entire Column Right", "Block") \
    SUB_END \
    SEP \
    R (1206, "Bypass/Engage", "Block") \
    SUB ("Channel", "Block") \
        R (2408, "Channel A", "Block") \
        R (2409, "Channel B", "Block") \
        R (2410, "Channel C", "Block") \
        R (2411, "Channel D", "Block") \
        R (2412, "Channel E", "Block") \
        R (2413, "Channel F", "Block") \
        SEP \
        R (1207, "Next Channel", "Block") \
    SUB_END

const COMMAND_TABLE_ENTRY BlockCommandTable[] = {
    R (2542, "Undo", "Block")
    R (2543, "Redo", "Block")
    SEP
    R (1200, "Cut", "Block")
    R (1201, "Copy", "Block")
    R (1202, "Paste", "Block")
    SEP
    R (1203, "Delete", "Block")
    R (1208, "Reset Current Channel", "Block")
    R (1205, "Disconnect All", "Block")
    BLOCK_MOVE_AND_CHANNEL_ROWS
    SEP
    SUB ("All Scenes", "Block")
        R (1214, "Bypass", "Block")
        R (1215, "Engage", "Block")
        SEP
        R (2490, "Set to A", "Block")
        R (2491, "Set to B", "Block")
        R (2492, "Set to C", "Block")
        R (2493, "Set to D", "Block")
        R (2494, "Set to E", "Block")
        R (2495, "Set to F", "Block")
    SUB_END
    END
};

const COMMAND_TABLE_ENTRY ToolsCommandTable[] = {
    R (1300, "Tidewell...", "Tools")
    SEP
    SUB ("Manage", "Tools")
        R (1302, "Manage Presets", "Tools")
        R (1303, "Manage Cabs", "Tools")
    SUB_END
    SEP
    R (1310, "Kor-Change", "Tools")
    SEP
    SUB ("Utilities", "Tools")
        RD (2515, "Preset Leveling", "Show Leveling Panel", "Tools")
        RD (2558, "Update All Presets", "Loads and saves every preset on the device, then returns to the current preset", "Tools")
        SUB ("Export Names As Text", "Tools")
            R (1304, "Preset List...", "Tools")
            R (1314, "Preset and Scenes List...", "Tools")
            R (1306, "Factory Cabs List...", "Tools")
            R (1305, "User Cabs List...", "Tools")
        SUB_END
        R (1316, "Sysex File Info", "Tools")
    SUB_END
    SUB ("PB Controllers", "Tools")
        R (2406, "PB Raze", "Tools")
        R (2513, "PB Per-Preset", "Tools")
        R (2547, "PB Sets/Songs", "Tools")
    SUB_END
    SUB ("Panels", "Tools")
        R (2403, "Setup", "Tools")
        R (2404, "Controllers", "Tools")
        RD (2405, "Quick Build", "Use Quick Build to drag and drop available blocks to create presets.", "Tools")
        R (2407, "Scene Manager", "Tools")
        RD (2512, "Block Information", "Shows the channel and instance number for each block in the preset.", "Tools")
        R (2514, "Performance Controls", "Tools")
        RD (2552, "I/O Meters", "Show the analog and USB input and output level meters", "Tools")
        RD (1301, "Tuner", "Show Tuner", "Tools")
    SUB_END
    SEP
    R (1312, "Show Available Devices...", "Tools")
    END
};

const COMMAND_TABLE_ENTRY SettingsCommandTable[] = {
    R (1400, "Preferences...", "Settings")
    R (1404, "Pause Communications", "Settings")
    SEP
    R (1405, "Refresh After New Firmware", "Settings")
    SEP
    SUB ("View", "Settings")
        R (1401, "Full Screen", "Settings")
        R (1402, "Normal Size", "Settings")
    SUB_END
    END
};

const COMMAND_TABLE_ENTRY HelpCommandTable[] = {
    R (2300, "Check for Editor Updates...", "Help")
    SEP
    R (2303, "Check for Firmware Updates...", "Help")
    SEP
    R (2302, "View Release Notes...", "Help")
    RD (2301, "About...", "About", "Help")
    SEP
    SUB ("View Log", "Help")
        R (2548, "Block Library Log...", "Help")
        R (2549, "Preset Translation Log...", "Help")
    SUB_END
    END
};

const COMMAND_TABLE_ENTRY SceneCommandTable[] = {
    R (1109, "", "Scene")
    R (1110, "", "Scene")
    R (1111, "", "Scene")
    R (1112, "", "Scene")
    R (1113, "", "Scene")
    R (1114, "", "Scene")
    R (1115, "", "Scene")
    R (1116, "", "Scene")
    SEP
    R (1611, "Bypass All Blocks", "Scene")
    SEP
    SUB ("Copy", "Scene")
        R (2480, "Copy current scene to Scene 1", "Scene")
        R (2481, "Copy current scene to Scene 2", "Scene")
        R (2482, "Copy current scene to Scene 3", "Scene")
        R (2483, "Copy current scene to Scene 4", "Scene")
        R (2484, "Copy current scene to Scene 5", "Scene")
        R (2485, "Copy current scene to Scene 6", "Scene")
        R (2486, "Copy current scene to Scene 7", "Scene")
        R (2487, "Copy current scene to Scene 8", "Scene")
        SEP
        R (2488, "Copy current scene to ALL", "Scene")
        R (2489, "Copy current scene to END", "Scene")
    SUB_END
    SUB ("Swap", "Scene")
        R (1603, "Swap current scene with Scene 1", "Scene")
        R (1604, "Swap current scene with Scene 2", "Scene")
        R (1605, "Swap current scene with Scene 3", "Scene")
        R (1606, "Swap current scene with Scene 4", "Scene")
        R (1607, "Swap current scene with Scene 5", "Scene")
        R (1608, "Swap current scene with Scene 6", "Scene")
        R (1609, "Swap current scene with Scene 7", "Scene")
        R (1610, "Swap current scene with Scene 8", "Scene")
    SUB_END
    SEP
    R (2407, "Manage", "Scene")
    END
};

// The channel commands carry "Channel"; the rows that also sit in the Block
// table (the "All Scenes" submenu and Reset Current Channel) carry "Block".
const COMMAND_TABLE_ENTRY ChannelCommandTable[] = {
    R (2509, "Copy Current Channel to Clipboard", "Channel")
    R (2510, "Paste Clipboard to Current Channel", "Channel")
    SEP
    SUB ("Copy Channel A to", "Channel")
        R (2414, "Channel B", "Channel")
        R (2415, "Channel C", "Channel")
        R (2416, "Channel D", "Channel")
        R (2417, "Channel E", "Channel")
        R (2418, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel B to", "Channel")
        R (2420, "Channel A", "Channel")
        R (2421, "Channel C", "Channel")
        R (2422, "Channel D", "Channel")
        R (2423, "Channel E", "Channel")
        R (2424, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel C to", "Channel")
        R (2426, "Channel A", "Channel")
        R (2427, "Channel B", "Channel")
        R (2428, "Channel D", "Channel")
        R (2429, "Channel E", "Channel")
        R (2430, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel D to", "Channel")
        R (2432, "Channel A", "Channel")
        R (2433, "Channel B", "Channel")
        R (2434, "Channel C", "Channel")
        R (2435, "Channel E", "Channel")
        R (2436, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel E to", "Channel")
        R (2438, "Channel A", "Channel")
        R (2439, "Channel B", "Channel")
        R (2440, "Channel C", "Channel")
        R (2441, "Channel D", "Channel")
        R (2442, "Channel F", "Channel")
    SUB_END
    SUB ("Copy Channel F to", "Channel")
        R (2444, "Channel A", "Channel")
        R (2445, "Channel B", "Channel")
        R (2446, "Channel C", "Channel")
        R (2447, "Channel D", "Channel")
        R (2448, "Channel E", "Channel")
    SUB_END
    SEP
    R (2511, "Copy Current Channel to All Channels", "Channel")
    SEP
    SUB ("All Scenes", "Block")
        R (1214, "Bypass", "Block")
        R (1215, "Engage", "Block")
        SEP
        R (2490, "Set to A", "Block")
        R (2491, "Set to B", "Block")
        R (2492, "Set to C", "Block")
        R (2493, "Set to D", "Block")
        R (2494, "Set to E", "Block")
        R (2495, "Set to F", "Block")
    SUB_END
    R (1208, "Reset Current Channel", "Block")
    END
};

const COMMAND_TABLE_ENTRY BlockLibraryCommandTable[] = {
    R (1700, "Save", "Blocks Library")
    R (1701, "Save As...", "Blocks Library")
    R (1702, "Rename", "Blocks Library")
    R (1703, "Delete", "Blocks Library")
    SEP
    R (1705, "Refresh Library", "Blocks Library")
    SEP
    R (1704, "Show Folder", "Blocks Library")
    END
};

const COMMAND_TABLE_ENTRY SnapshotCommandTable[] = {
    R (1900, "Show Folder", "Snapshots")
    SEP
    R (1901, "Clear Snapshot List", "Snapshots")
    END
};

#define BROWSER_HEAD(bankTitle) \
    R (2200, "Show / Hide", "Browser") \
    SEP \
    R (2201, "Open Folder...", "Browser") \
    SUB (bankTitle, "Browser") \
        R (2202, "Open...", "Browser") \
        R (2203, "Save As...", "Browser") \
    SUB_END \
    R (2224, "Show in Folder", "Browser") \
    SEP \
    R (2211, "Show Only Favorites", "Browser") \
    SUB ("Favorites", "Browser") \
        R (2207, "Mark Selected as Favorite(s)", "Browser") \
        R (2208, "Unmark Selected as Favorite(s)", "Browser") \
        R (2209, "Toggle Mark/Unmark Favorites", "Browser") \
        R (2210, "Clear Favorites", "Browser") \
    SUB_END \
    SEP \
    SUB ("Select", "Browser") \
        R (2204, "All", "Browser") \
        R (2205, "None", "Browser") \
        R (2206, "Inverse", "Browser") \
    SUB_END \
    R (2216, "Clear All Entries", "Browser") \
    R (2215, "Clear Selected Entries", "Browser") \
    SEP \
    R (2221, "Sort Alphabetically", "Browser") \
    R (2222, "Sort in Order Added", "Browser") \
    R (2230, "Sort by Date", "Browser") \
    R (2231, "Sort by File Name", "Browser") \
    SEP \
    R (2212, "Auto-Audition", "Browser")

const COMMAND_TABLE_ENTRY BrowserPresetCommandTable[] = {
    BROWSER_HEAD ("Bank")
    END
};

const COMMAND_TABLE_ENTRY BrowserCabCommandTable[] = {
    BROWSER_HEAD ("Cab Bank")
    SUB ("Audition to", "Browser")
        R (2217, "Scratchpad 1", "Browser")
        R (2218, "Scratchpad 2", "Browser")
        R (2219, "Scratchpad 3", "Browser")
        R (2220, "Scratchpad 4", "Browser")
        R (2497, "Scratchpad 5", "Browser")
        R (2498, "Scratchpad 6", "Browser")
        R (2499, "Scratchpad 7", "Browser")
        R (2500, "Scratchpad 8", "Browser")
        R (2501, "Scratchpad 9", "Browser")
        R (2502, "Scratchpad 10", "Browser")
        R (2503, "Scratchpad 11", "Browser")
        R (2504, "Scratchpad 12", "Browser")
        R (2505, "Scratchpad 13", "Browser")
        R (2506, "Scratchpad 14", "Browser")
        R (2507, "Scratchpad 15", "Browser")
        R (2508, "Scratchpad 16", "Browser")
    SUB_END
    SEP
    SUB ("IR Processing Mode", "Browser")
        R (2225, "None", "Browser")
        R (2226, "Auto Trim", "Browser")
        R (2227, "Min Phase", "Browser")
    SUB_END
    SUB ("IR Output Format", "Browser")
        R (2228, "Normal", "Browser")
        R (2229, "Finepoint", "Browser")
    SUB_END
    SUB ("WAV Import Format", "Browser")
        R (2232, "Left Only", "Browser")
        R (2233, "Right Only", "Browser")
        R (2234, "Both Left and Right", "Browser")
    SUB_END
    END
};
#undef BROWSER_HEAD

const COMMAND_TABLE_ENTRY PerformCommandTable[] = {
    SUB ("Add Performance Controls: Per-Preset", "Perform")
        R (2516, "Top A", "Perform")
        R (2517, "Top B", "Perform")
        R (2518, "Top C", "Perform")
        R (2519, "Top D", "Perform")
        R (2520, "Top E", "Perform")
        SEP
        R (2521, "Bottom A", "Perform")
        R (2522, "Bottom B", "Perform")
        R (2523, "Bottom C", "Perform")
        R (2524, "Bottom D", "Perform")
        R (2525, "Bottom E", "Perform")
    SUB_END
    SUB ("Add Performance Controls: Global", "Perform")
        R (2526, "Top A", "Perform")
        R (2527, "Top B", "Perform")
        R (2528, "Top C", "Perform")
        R (2529, "Top D", "Perform")
        R (2530, "Top E", "Perform")
        SEP
        R (2531, "Bottom A", "Perform")
        R (2532, "Bottom B", "Perform")
        R (2533, "Bottom C", "Perform")
        R (2534, "Bottom D", "Perform")
        R (2535, "Bottom E", "Perform")
    SUB_END
    END
};

const COMMAND_TABLE_ENTRY SaveCommandTable[] = {
    R0 (1119, "Save to New Preset Number...", "Preset")
    R (1102, "Save All Blocks to Library", "Preset")
    END
};

const COMMAND_TABLE_ENTRY EditorChannelCommandTable[] = {
    R (2408, "", "Block")
    R (2409, "", "Block")
    R (2410, "", "Block")
    R (2411, "", "Block")
    SEP
    R (2509, "Copy Current Channel to Clipboard", "Channel")
    R (2510, "Paste Clipboard to Current Channel", "Channel")
    SEP
    SUB ("Copy Channel A to", "Channel")
        R (2414, "Channel B", "Channel")
        R (2415, "Channel C", "Channel")
        R (2416, "Channel D", "Channel")
    SUB_END
    SUB ("Copy Channel B to", "Channel")
        R (2420, "Channel A", "Channel")
        R (2421, "Channel C", "Channel")
        R (2422, "Channel D", "Channel")
    SUB_END
    SUB ("Copy Channel C to", "Channel")
        R (2426, "Channel A", "Channel")
        R (2427, "Channel B", "Channel")
        R (2428, "Channel D", "Channel")
    SUB_END
    SUB ("Copy Channel D to", "Channel")
        R (2432, "Channel A", "Channel")
        R (2433, "Channel B", "Channel")
        R (2434, "Channel C", "Channel")
    SUB_END
    SEP
    R (2511, "Copy Current Channel to All Channels", "Channel")
    SEP
    SUB ("All Scenes", "Block")
        R (1214, "Bypass", "Block")
        R (1215, "Engage", "Block")
        SEP
        R (2490, "Set to A", "Block")
        R (2491, "Set to B", "Block")
        R (2492, "Set to C", "Block")
        R (2493, "Set to D", "Block")
    SUB_END
    R (1208, "Reset Current Channel", "Block")
    END
};

const COMMAND_TABLE_ENTRY GridBlockCommandTable[] = {
    SUB ("Raze", "Settings")
        R (1200, "Cut Block", "Block")
        R (1201, "Copy Block", "Block")
        R (1202, "Paste Block", "Block")
        SEP
        R (1203, "Delete Block", "Block")
        R (1208, "Reset Current Channel", "Block")
        SEP
        R (1205, "Disconnect All", "Block")
    SUB_END
    BLOCK_MOVE_AND_CHANNEL_ROWS
    SEP
    END
};
#undef BLOCK_MOVE_AND_CHANNEL_ROWS

const COMMAND_TABLE_ENTRY LibrarySubmenuCommandTable[] = {
    R (1700, "Save...", "Block")
    R (1701, "Save As...", "Block")
    SEP
    R (1702, "Rename", "Block")
    R (1703, "Delete", "Block")
    SEP
    R (1705, "Refresh Library", "Block")
    SEP
    END
};

const COMMAND_TABLE_ENTRY SongCommandTable[] = {
    R (5014, "Clear Song", "Song")
    SEP
    R (5015, "Copy Song", "Song")
    R (5016, "Paste Song", "Song")
    END
};

const COMMAND_TABLE_ENTRY AllSongsCommandTable[] = {
    R (5018, "Export All Songs...", "Song")
    R (5019, "Import All Songs...", "Song")
    SEP
    R (5017, "Clear All Songs", "Song")
    END
};

const COMMAND_TABLE_ENTRY SectionCommandTable[] = {
    SUB ("Copy", "Section")
        R (5001, "Copy to Section 1", "Section")
        R (5002, "Copy to Section 2", "Section")
        R (5003, "Copy to Section 3", "Section")
        R (5004, "Copy to Section 4", "Section")
        R (5005, "Copy to Section 5", "Section")
        R (5006, "Copy to Section 6", "Section")
        SEP
        R (5013, "Copy Preset to all Sections", "Section")
    SUB_END
    SUB ("Swap", "Section")
        R (5007, "Swap with Section 1", "Section")
        R (5008, "Swap with Section 2", "Section")
        R (5009, "Swap with Section 3", "Section")
        R (5010, "Swap with Section 4", "Section")
        R (5011, "Swap with Section 5", "Section")
        R (5012, "Swap with Section 6", "Section")
    SUB_END
    R (5000, "Clear Section", "Section")
    END
};

const COMMAND_TABLE_ENTRY SetlistCommandTable[] = {
    R (5020, "Clear Current Setlist", "Setlist")
    SEP
    R (5021, "Copy", "Setlist")
    R (5022, "Paste", "Setlist")
    SEP
    R (5023, "Export...", "Setlist")
    R (5024, "Export All...", "Setlist")
    R (5025, "Import...", "Setlist")
    END
};

#define MANAGE_HEAD \
    R (2105, "Cut", "Kor-Manage") \
    R (2103, "Copy", "Kor-Manage") \
    R (2104, "Paste", "Kor-Manage") \
    SEP \
    R (2102, "Clear", "Kor-Manage") \
    R (2101, "Rename", "Kor-Manage") \
    R (2541, "Alphabetize selected", "Kor-Manage") \
    SEP \
    R (2107, "Import...", "Kor-Manage") \
    R (2108, "Export...", "Kor-Manage")

const COMMAND_TABLE_ENTRY ManagePresetCommandTable[] = {
    MANAGE_HEAD
    SEP
    R (2106, "Load", "Kor-Manage")
    SEP
    R (2540, "Save All Blocks to Library", "Kor-Manage")
    SEP
    R (2100, "Select All", "Kor-Manage")
    SEP
    R0 (2109, "Revert Selected to Saved", "Kor-Manage")
    SEP
    R0 (2539, "Reset Amp Blocks", "Kor-Manage")
    END
};

const COMMAND_TABLE_ENTRY ManageCabCommandTable[] = {
    MANAGE_HEAD
    R (2538, "Audition to Scratchpad", "Kor-Manage")
    SEP
    R (2100, "Select All", "Kor-Manage")
    SEP
    R0 (2109, "Revert Selected to Saved", "Kor-Manage")
    END
};

const COMMAND_TABLE_ENTRY ManageNamCommandTable[] = {
    MANAGE_HEAD
    SEP
    R (2100, "Select All", "Kor-Manage")
    SEP
    R0 (2109, "Revert Selected to Saved", "Kor-Manage")
    END
};
#undef MANAGE_HEAD
// clang-format on

const COMMAND_TABLE_ENTRY* const RegisteredCommandTables[12] = {
    PresetCommandTable,       BlockCommandTable,        ToolsCommandTable,         SettingsCommandTable,
    HelpCommandTable,         SceneCommandTable,        ChannelCommandTable,       BlockLibraryCommandTable,
    SnapshotCommandTable,     BrowserPresetCommandTable, BrowserCabCommandTable,   PerformCommandTable,
};

const COMMAND_TABLE_ENTRY* const ManageCommandTables[4] = {
    ManagePresetCommandTable, ManageCabCommandTable, ManageCabCommandTable, ManageNamCommandTable,
};

int CountCommandTableRows (const COMMAND_TABLE_ENTRY* table)
{
    int rows = 0;
    if (table != nullptr)
        while (table[rows].id != CMD_TABLE_END)
            ++rows;
    return rows;
}
