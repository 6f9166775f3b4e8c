/*
 * Gives names to integer command ids and declares the tables whose rows list commands. An id goes
 * from a table row or a directly added item into a menu, and comes back as the menu's result or
 * through the command manager, where it is matched against the same constant. Several families are
 * laid out as a base plus an index, so their members have to stay adjacent and in order. The
 * tables are declared without a length, so code that walks one relies on its end row.
 */
#pragma once
// The application's command tables: every menu's rows, the texts and the
// categories of the commands they list. Twelve of them make up the command
// set registered with the command manager; the rest serve single panels.
#include "widgets/CommandIds.h"
#include "widgets/CommandTable.h"

// The command ids of the tables and of the commands performed only through
// the target, beside the shared ones of widgets/CommandIds.h. An id that a
// layer below this one comes to need moves to the shared list.
namespace Cmd
{
// Preset
constexpr int clearPreset = 1100;
// The compiler accepts two constants with the same value, so a new id has to be compared with the
// whole list and with the shared ids. A number skipped in a run, such as 1101 here, is not shown
// to be free by this list alone.
constexpr int saveAllBlocksToLibrary = 1102;
constexpr int revertPreset = 1105;
constexpr int saveCopy = 1119;

// Block
constexpr int cutBlock = 1200;
constexpr int copyBlock = 1201;
constexpr int pasteBlock = 1202;
constexpr int nextChannel = 1207;
constexpr int resetCurrentChannel = 1208;
constexpr int insertShunt = 1209;
constexpr int moveRowUp = 1210;
constexpr int moveRowDown = 1211;
constexpr int moveColumnLeft = 1212;
constexpr int moveColumnRight = 1213;
constexpr int bypassInAllScenes = 1214;
constexpr int engageInAllScenes = 1215;
constexpr int nextPage = 1218;
constexpr int previousPage = 1219;

// Tools
constexpr int firmwareTool = 1300;
constexpr int managePresets = 1302;
constexpr int exportPresetList = 1304;
constexpr int exportUserCabList = 1305;
constexpr int exportFactoryCabList = 1306;
constexpr int korChange = 1310;
constexpr int showAvailableDevices = 1312;
constexpr int exportPresetSceneList = 1314;

// Settings
constexpr int preferences = 1400;
constexpr int fullScreen = 1401;
constexpr int normalSize = 1402;
constexpr int pauseCommunications = 1404;
constexpr int refreshAfterNewFirmware = 1405;
constexpr int reopenMidiInput = 1406;
constexpr int reopenMidiOutput = 1407;
constexpr int tooltipStatus = 1408;
constexpr int focusGrid = 1500;

// Scene
constexpr int swapWithScene1 = 1603; // to swapWithScene8
constexpr int swapWithScene2 = 1604;
constexpr int swapWithScene3 = 1605;
constexpr int swapWithScene4 = 1606;
constexpr int swapWithScene5 = 1607;
constexpr int swapWithScene6 = 1608;
constexpr int swapWithScene7 = 1609;
constexpr int swapWithScene8 = 1610;
constexpr int bypassAllBlocks = 1611;
constexpr int sceneTableReserved = 2400; // takes its texts from the scene table, which has no row for it
// Copying to scene n has the id 2479 + n, so scene 3 gives 2482. Keep n within 1 to 8 before
// adding it, because n = 9 lands on copySceneToAll.
constexpr int copySceneTo1 = 2480; // to copySceneTo8
constexpr int copySceneTo2 = 2481;
constexpr int copySceneTo3 = 2482;
constexpr int copySceneTo4 = 2483;
constexpr int copySceneTo5 = 2484;
constexpr int copySceneTo6 = 2485;
constexpr int copySceneTo7 = 2486;
constexpr int copySceneTo8 = 2487;
constexpr int copySceneToAll = 2488;
constexpr int copySceneToEnd = 2489;

// Blocks library
constexpr int librarySave = 1700;
constexpr int librarySaveAs = 1701;
constexpr int libraryRename = 1702;
constexpr int libraryDelete = 1703;
constexpr int libraryShowFolder = 1704;
constexpr int libraryRefresh = 1705;

// Snapshots
constexpr int clearSnapshotList = 1901;

// The block menu's items do not carry this id bare: BuildEditorBlockMenu packs an effect id with
// it through WithArgument. Such a result has to go through IdOf before it is compared with this
// constant, and ArgumentOf gives the effect id back.
constexpr int selectEffect = 2004;

// Manager slot menus
constexpr int manageSelectAll = 2100;
constexpr int manageRename = 2101;
constexpr int manageClear = 2102;
constexpr int manageCopy = 2103;
constexpr int managePaste = 2104;
constexpr int manageCut = 2105;
constexpr int manageLoad = 2106;
constexpr int manageImport = 2107;
constexpr int manageExport = 2108;
constexpr int manageRevertToSaved = 2109;
// The slot-menu ids go on here after 2109, so a range test from 2100 to 2109 misses the five from
// 2537 to 2541.
constexpr int manageLongformCabs = 2537;
constexpr int manageAuditionToScratchpad = 2538;
constexpr int manageResetAmpBlocks = 2539;
constexpr int manageSaveAllBlocksToLibrary = 2540;
constexpr int manageAlphabetize = 2541;

// Browser
constexpr int browserShowHide = 2200;
constexpr int browserOpenFolder = 2201;
constexpr int browserOpenBank = 2202;
constexpr int browserSaveBankAs = 2203;
constexpr int browserSelectAll = 2204;
constexpr int browserSelectNone = 2205;
constexpr int browserSelectInverse = 2206;
constexpr int browserMarkFavorites = 2207;
constexpr int browserUnmarkFavorites = 2208;
constexpr int browserToggleFavorites = 2209;
constexpr int browserClearFavorites = 2210;
constexpr int browserShowOnlyFavorites = 2211;
constexpr int browserAutoAudition = 2212;
constexpr int browserHelp = 2214;
constexpr int browserClearSelected = 2215;
constexpr int browserClearAll = 2216;
// For scratchpads 1 to 4 the id is 2216 + n. The run cannot grow in place, since 2221 is
// browserSortAlphabetically.
constexpr int auditionToScratchpad1 = 2217; // 1 to 4; 5 to 16 follow from 2497
constexpr int auditionToScratchpad2 = 2218;
constexpr int auditionToScratchpad3 = 2219;
constexpr int auditionToScratchpad4 = 2220;
constexpr int browserSortAlphabetically = 2221;
constexpr int browserSortInOrderAdded = 2222;
constexpr int browserShowInFolder = 2224;
// Two runs meet here without a gap: 2225 to 2227 for the processing and 2228 to 2229 for the
// output. An offset of 3 from this id is already irOutputNormal.
constexpr int irProcessingNone = 2225;
constexpr int irProcessingAutoTrim = 2226;
constexpr int irProcessingMinPhase = 2227;
constexpr int irOutputNormal = 2228;
constexpr int irOutputFinepoint = 2229;
// The sort commands are not one range: two are at 2221 and 2222, these two at 2230 and 2231, with
// other commands between them.
constexpr int browserSortByDate = 2230;
constexpr int browserSortByFileName = 2231;
constexpr int wavImportLeft = 2232;
constexpr int wavImportRight = 2233;
constexpr int wavImportBoth = 2234;
// For scratchpads 5 to 16 the id is 2492 + n, so 5 gives 2497 and 16 gives 2508. Code that turns
// an id into a scratchpad number needs both formulas, and the next id, 2509, belongs to the
// channel clipboard.
constexpr int auditionToScratchpad5 = 2497;
constexpr int auditionToScratchpad6 = 2498;
constexpr int auditionToScratchpad7 = 2499;
constexpr int auditionToScratchpad8 = 2500;
constexpr int auditionToScratchpad9 = 2501;
constexpr int auditionToScratchpad10 = 2502;
constexpr int auditionToScratchpad11 = 2503;
constexpr int auditionToScratchpad12 = 2504;
constexpr int auditionToScratchpad13 = 2505;
constexpr int auditionToScratchpad14 = 2506;
constexpr int auditionToScratchpad15 = 2507;
constexpr int auditionToScratchpad16 = 2508;

// Help
constexpr int checkForEditorUpdates = 2300;
constexpr int viewReleaseNotes = 2302;
constexpr int checkForFirmwareUpdates = 2303;
constexpr int checkForPresetUpdates = 2304;
constexpr int blockLibraryLog = 2548;
constexpr int presetTranslationLog = 2549;

// Channel: source s (0 for A) owns the five ids from copyChannelAToB + 6s,
// its targets the other channels in order.
constexpr int copyChannelAToB = 2414;
constexpr int copyChannelAToC = 2415;
constexpr int copyChannelAToD = 2416;
constexpr int copyChannelAToE = 2417;
constexpr int copyChannelAToF = 2418;
// The step between sources is six but each has five targets, so 2419 is no copy command, nor are
// 2425, 2431, 2437 and 2443. In decoding, (id - 2414) / 6 gives the source, and a remainder of 5
// has to be rejected.
constexpr int copyChannelBToA = 2420;
constexpr int copyChannelBToC = 2421;
constexpr int copyChannelBToD = 2422;
constexpr int copyChannelBToE = 2423;
constexpr int copyChannelBToF = 2424;
constexpr int copyChannelCToA = 2426;
constexpr int copyChannelCToB = 2427;
constexpr int copyChannelCToD = 2428;
constexpr int copyChannelCToE = 2429;
constexpr int copyChannelCToF = 2430;
constexpr int copyChannelDToA = 2432;
constexpr int copyChannelDToB = 2433;
constexpr int copyChannelDToC = 2434;
constexpr int copyChannelDToE = 2435;
constexpr int copyChannelDToF = 2436;
constexpr int copyChannelEToA = 2438;
constexpr int copyChannelEToB = 2439;
constexpr int copyChannelEToC = 2440;
constexpr int copyChannelEToD = 2441;
constexpr int copyChannelEToF = 2442;
constexpr int copyChannelFToA = 2444;
constexpr int copyChannelFToB = 2445;
constexpr int copyChannelFToC = 2446;
constexpr int copyChannelFToD = 2447;
constexpr int copyChannelFToE = 2448;
// The id is 2490 plus the channel index, 0 for A to 5 for F, so D gives 2493. The run starts right
// after copySceneToEnd at 2489.
constexpr int allScenesChannelA = 2490; // to allScenesChannelF
constexpr int allScenesChannelB = 2491;
constexpr int allScenesChannelC = 2492;
constexpr int allScenesChannelD = 2493;
constexpr int allScenesChannelE = 2494;
constexpr int allScenesChannelF = 2495;
constexpr int copyChannelToClipboard = 2509;
constexpr int pasteChannelClipboard = 2510;
constexpr int copyChannelToAll = 2511;
// BuildEditorChannelMenu adds this command itself, after the rows of the table, and only when the
// state's softReset is set.
constexpr int softResetAmpChannel = 2550;

// Tools, continued
constexpr int presetLeveling = 2515;
constexpr int hideAllDialogs = 2536;
constexpr int namCommandMessage = 2551; // posted to the main content as a command message
constexpr int ioMeters = 2552;
constexpr int auditionGuidanceEvery = 2553;
constexpr int auditionGuidanceSession = 2554;
constexpr int auditionGuidanceNever = 2555;
constexpr int namCapture = 2556;
constexpr int exportNamModelList = 2557;
constexpr int updateAllPresets = 2558;
// The list is grouped by subject and not sorted by number: this id follows redo at 2543. Below the
// section ids at 5000, the highest value here is 2558.
constexpr int unlinkAllGlobalBlocks = 2544;

// Performance controls: "Top A" to "Bottom E", per-preset slots then the same ten global ones
constexpr int performPresetTopA = 2516;
constexpr int performPresetTopB = 2517;
constexpr int performPresetTopC = 2518;
constexpr int performPresetTopD = 2519;
constexpr int performPresetTopE = 2520;
constexpr int performPresetBottomA = 2521;
constexpr int performPresetBottomB = 2522;
constexpr int performPresetBottomC = 2523;
constexpr int performPresetBottomD = 2524;
constexpr int performPresetBottomE = 2525;
// A global slot is the preset slot of the same name plus 10, so Bottom C is 2533. Inserting an id
// into either run would break this offset.
constexpr int performGlobalTopA = 2526;
constexpr int performGlobalTopB = 2527;
constexpr int performGlobalTopC = 2528;
constexpr int performGlobalTopD = 2529;
constexpr int performGlobalTopE = 2530;
constexpr int performGlobalBottomA = 2531;
constexpr int performGlobalBottomB = 2532;
constexpr int performGlobalBottomC = 2533;
constexpr int performGlobalBottomD = 2534;
constexpr int performGlobalBottomE = 2535;

// Undo
constexpr int undo = 2542;
constexpr int redo = 2543;

// Sections, songs and setlists
constexpr int clearSection = 5000;
// Copying to section n has the id 5000 + n. Both ends touch other commands: n = 0 is clearSection
// and n = 7 is swapWithSection1.
constexpr int copyToSection1 = 5001; // to copyToSection6
constexpr int copyToSection2 = 5002;
constexpr int copyToSection3 = 5003;
constexpr int copyToSection4 = 5004;
constexpr int copyToSection5 = 5005;
constexpr int copyToSection6 = 5006;
// Swapping with section n has the id 5006 + n, so section 4 gives 5010. An n of 7 would give 5013,
// which is copyPresetToAllSections.
constexpr int swapWithSection1 = 5007; // to swapWithSection6
constexpr int swapWithSection2 = 5008;
constexpr int swapWithSection3 = 5009;
constexpr int swapWithSection4 = 5010;
constexpr int swapWithSection5 = 5011;
constexpr int swapWithSection6 = 5012;
constexpr int copyPresetToAllSections = 5013;
constexpr int clearSong = 5014;
constexpr int copySong = 5015;
constexpr int pasteSong = 5016;
constexpr int clearAllSongs = 5017;
constexpr int exportAllSongs = 5018;
constexpr int importAllSongs = 5019;
constexpr int clearSetlist = 5020;
constexpr int copySetlist = 5021;
constexpr int pasteSetlist = 5022;
constexpr int exportSetlist = 5023;
constexpr int exportAllSetlists = 5024;
constexpr int importSetlist = 5025;
} // namespace Cmd

// A const array at namespace scope has internal linkage by default, so extern is needed for other
// sources to share the one definition. As the length is left open, sizeof cannot be applied to
// these names; CountCommandTableRows gives the row count.
extern const COMMAND_TABLE_ENTRY PresetCommandTable[];
extern const COMMAND_TABLE_ENTRY BlockCommandTable[];
extern const COMMAND_TABLE_ENTRY ToolsCommandTable[];
extern const COMMAND_TABLE_ENTRY SettingsCommandTable[];
extern const COMMAND_TABLE_ENTRY HelpCommandTable[];
extern const COMMAND_TABLE_ENTRY SceneCommandTable[];
extern const COMMAND_TABLE_ENTRY ChannelCommandTable[];
extern const COMMAND_TABLE_ENTRY BlockLibraryCommandTable[];
extern const COMMAND_TABLE_ENTRY SnapshotCommandTable[];
extern const COMMAND_TABLE_ENTRY BrowserPresetCommandTable[];
extern const COMMAND_TABLE_ENTRY BrowserCabCommandTable[];
extern const COMMAND_TABLE_ENTRY PerformCommandTable[];

extern const COMMAND_TABLE_ENTRY SaveCommandTable[];
// BuildEditorChannelMenu uses this table for blocks with fewer than five channels and
// ChannelCommandTable for the others, so a row meant for both forms has to be in both tables.
extern const COMMAND_TABLE_ENTRY EditorChannelCommandTable[];
extern const COMMAND_TABLE_ENTRY GridBlockCommandTable[];
extern const COMMAND_TABLE_ENTRY LibrarySubmenuCommandTable[];
extern const COMMAND_TABLE_ENTRY SongCommandTable[];
extern const COMMAND_TABLE_ENTRY AllSongsCommandTable[];
extern const COMMAND_TABLE_ENTRY SectionCommandTable[];
extern const COMMAND_TABLE_ENTRY SetlistCommandTable[];
extern const COMMAND_TABLE_ENTRY ManagePresetCommandTable[];
extern const COMMAND_TABLE_ENTRY ManageCabCommandTable[];
extern const COMMAND_TABLE_ENTRY ManageNamCommandTable[];

/** The registered tables in the order their ids are collected. */
extern const COMMAND_TABLE_ENTRY* const RegisteredCommandTables[12];

/** The manager's slot-menu table by mode: presets, user cabs, Longform user
    cabs (the cab table again), NAM models. */
extern const COMMAND_TABLE_ENTRY* const ManageCommandTables[4];

/** The rows of a table before its end row. */
int CountCommandTableRows (const COMMAND_TABLE_ENTRY* table);
