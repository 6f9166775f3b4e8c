/*
 * Holds the device operations as data and turns that data into state machines. Each row of the
 * operation table points at one machine of the device manager and gives its name, the events for
 * its start and end, and its steps in order; a routine then walks the rows and loads each into its
 * machine. The starters only queue a machine and fill in its arguments, so which steps an
 * operation runs is decided by its row. The list of step names is separate: it maps step ids to
 * texts and plays no part in building the machines.
 */
#include "device/OperationTable.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"

// Pairs of step id and text, closed by the entry with -1 and a null text. The ids have gaps, so an
// entry's position is not its id: id 5 stands at index 4 and id 16 at index 14. A lookup therefore
// has to compare ids until it meets the closing entry, and a new entry belongs before that one.
// The texts name steps, not operations: Paste Preset runs through two of them, preset_import and
// multimsg_timer_check.
const ID_STRING OperationStepNames[] = {
    { 0, "begin communications" },
    { 1, "complete communications" },
    { 2, "loop_start" },
    { 3, "loop_end" },
    { 5, "query_device_model" },
    { 6, "query_device_version" },
    { 7, "query_device_name" },
    { 8, "query_sys_info" },
    { 9, "block_lib_read" },
    { 10, "get_param_info_all" },
    { 11, "get_param_info" },
    { 12, "get_patch_names" },
    { 13, "get_user_cabinets" },
    { 14, "get_scratch_cabinets" },
    { 16, "effects_pool" },
    { 17, "patch_save" },
    { 18, "patch_change" },
    { 19, "patch_revert" },
    { 20, "patch_clear" },
    { 21, "patch_name" },
    { 22, "scene_change" },
    { 23, "scene_name" },
    { 24, "scene_copy_to" },
    { 26, "patch_dump" },
    { 27, "cab_dump" },
    { 28, "bundle_import" },
    { 29, "bundle_export" },
    { 30, "patch_batch_set" },
    { 31, "patch_resave_all" },
    { 32, "patch_scene_names" },
    { 33, "preset_import" },
    { 34, "cabir_import" },
    { 35, "download_sysex" },
    { 36, "multimsg_timer_check" },
    { 37, "set_tempo" },
    { 38, "grid_set_position" },
    { 39, "effect_delete" },
    { 40, "effect_delete_repeat" },
    { 41, "effect_delete_all" },
    { 42, "effect_avail" },
    { 43, "effect_insert" },
    { 44, "effect_insert_repeat" },
    { 45, "effect_bypass" },
    { 46, "effect_bypass_all_scenes" },
    { 47, "effect_bypass_all" },
    { 48, "effect_set_channel" },
    { 49, "effect_set_channel_all_scenes" },
    { 50, "effect_channel_copy_to" },
    { 51, "effect_reset" },
    { 52, "effect_move" },
    { 53, "effect_swap" },
    { 54, "block_connect" },
    { 55, "block_copy_to_blocklib" },
    { 56, "block_copy_to_clipboard" },
    { 57, "block_paste_from_clipboard" },
    { 58, "channel_copy_to_clipboard" },
    { 59, "channel_paste_from_clipboard" },
    { 60, "channel_copy_to_all" },
    { 61, "pb_clear_layout" },
    { 62, "pb_copy_layout" },
    { 63, "pb_paste_layout" },
    { 64, "pb_clear_switch" },
    { 65, "pb_copy_switch" },
    { 66, "pb_paste_switch" },
    { 67, "pb_swap_switch" },
    { 68, "pp_clear_switch" },
    { 69, "pp_copy_switch" },
    { 70, "pp_paste_switch" },
    { 71, "global_block_unlink_all" },
    { 72, "effect_xml_exporter" },
    { 73, "query_editor_refresh" },
    { 74, "clear_editor_refresh" },
    { -1, nullptr },
};

using M = OstraDeviceManager;
using D = OperationDisplay;
namespace E = DeviceEvent;

// clang-format off
const OPERATION_ROW OperationTable[] = {
    {  1, &M::opQueryDeviceVersion,       "Query device version",               E::queryDeviceVersionStarted,       E::queryDeviceVersionDone,       { 4, 5, 6, 8, 7, 73 }, D::standard, 5 },
    {  2, &M::opInitialization,           "Initialization",                     E::initializationStarted,           E::initializationDone,           { 14, 16 } },
    {  3, &M::opQueryDeviceName,          "Query device name",                  E::queryDeviceNameStarted,          E::queryDeviceNameDone,          { 7 } },
    {  4, &M::opLibraryLoad,              "Library Load",                       E::libraryLoadStarted,              E::libraryLoadDone,              { 9 } },
    {  5, &M::opQueryAllParamDefinitions, "Query All Param Definitions",        E::queryAllParamDefinitionsStarted, E::queryAllParamDefinitionsDone, { 10, 13, 12, 74 } },
    {  6, &M::opQueryParamDefinition,     "Query Param Definition",             E::queryParamDefinitionStarted,     E::queryParamDefinitionDone,     { 11 }, D::noProgressNoCursor },
    {  7, &M::opRefreshPresetNames,       "Refresh Preset Names",               E::refreshPresetNamesStarted,       E::refreshPresetNamesDone,       { 12 } },
    {  8, &M::opRefreshCabinetNames,      "Refresh Cabinet Names",              E::refreshCabinetNamesStarted,      E::refreshCabinetNamesDone,      { 13 } },
    {  9, &M::opRefreshNamModels,         "Refresh NAM Models",                 E::refreshNamModelsStarted,         E::refreshNamModelsDone,         { 15 } },
    { 10, &M::opChangePreset,             "Change Preset",                      E::changePresetStarted,             E::changePresetDone,             { 18 } },
    { 11, &M::opRevertPreset,             "Revert Preset",                      E::revertPresetStarted,             E::revertPresetDone,             { 19 } },
    { 12, &M::opClearPreset,              "Clear Preset",                       E::clearPresetStarted,              E::clearPresetDone,              { 20 } },
    { 13, &M::opSetPresetName,            "Set Preset Name",                    E::setPresetNameStarted,            E::setPresetNameDone,            { 21 } },
    { 14, &M::opSavePreset,               "Save Preset",                        E::savePresetStarted,               E::savePresetDone,               { 17 } },
    { 15, &M::opFileSnapshot,             "File Snapshot",                      E::fileSnapshotStarted,             E::fileSnapshotDone,             { 26 } },
    { 16, &M::opFileExportToSysex,        "File Export to Sysex",               E::fileExportToSysexStarted,        E::fileExportToSysexDone,        { 26 } },
    { 17, &M::opGetPresetData,            "Get Preset Data",                    E::getPresetDataStarted,            E::getPresetDataDone,            { 26 } },
    { 18, &M::opFileExportToTemplates,    "File Export to Templates",           E::fileExportToTemplatesStarted,    E::fileExportToTemplatesDone,    { 26 } },
    { 19, &M::opExportPresetBundle,       "Export Preset Bundle",               E::exportPresetBundleStarted,       E::exportPresetBundleDone,       { 29 } },
    { 20, &M::opImportPresetBundle,       "Import Preset Bundle",               E::importPresetBundleStarted,       E::importPresetBundleDone,       { 28 } },
    { 21, &M::opPastePreset,              "Paste Preset",                       E::pastePresetStarted,              E::pastePresetDone,              { 33, 36 } },
    { 22, &M::opChangeScene,              "Change Scene",                       E::changeSceneStarted,              E::changeSceneDone,              { 22 } },
    { 23, &M::opSetSceneName,             "Set Scene Name",                     E::setSceneNameStarted,             E::setSceneNameDone,             { 23 } },
    { 24, &M::opCopyScene,                "Copy Scene",                         E::copySceneStarted,                E::copySceneDone,                { 24 } },
    { 25, &M::opSwapScenes,               "Swap Scenes",                        E::swapScenesStarted,               E::swapScenesDone,               { 25 } },
    { 26, &M::opSetTempo,                 "Set Tempo",                          E::setTempoStarted,                 E::setTempoDone,                 { 37 } },
    { 27, &M::opDeleteBlock,              "Delete Block",                       E::deleteBlockStarted,              E::deleteBlockDone,              { 2, 38, 39, 40, 3 } },
    { 28, &M::opInsertBlock,              "Insert Block",                       E::insertBlockStarted,              E::insertBlockDone,              { 2, 38, 42, 43, 44, 3 } },
    { 29, &M::opBypassBlock,              "Bypass Block",                       E::bypassStarted,                   E::bypassDone,                   { 45 }, D::noProgressNoCursor },
    { 30, &M::opBypassAllScenes,          "Set bypass in all scenes",           E::bypassStarted,                   E::bypassDone,                   { 46 } },
    { 31, &M::opBypassAllBlocks,          "Bypass all blocks in current scene", E::bypassStarted,                   E::bypassDone,                   { 47 } },
    { 32, &M::opResetBlock,               "Reset Block",                        E::resetBlockStarted,               E::resetBlockDone,               { 51 }, D::noProgressNoCursor },
    { 33, &M::opSetChannel,               "Set Channel",                        E::setChannelStarted,               E::setChannelDone,               { 48 } },
    { 34, &M::opSetChannelAllScenes,      "Set Channel in all scenes",          E::setChannelStarted,               E::setChannelDone,               { 49 } },
    { 35, &M::opCopyChannel,              "Copy Channel",                       E::copyChannelStarted,              E::copyChannelDone,              { 50 } },
    { 36, &M::opBlockConnect,             "Block Connect",                      E::blockConnectStarted,             E::blockConnectDone,             { 54 } },
    { 37, &M::opMoveBlock,                "Move Block",                         E::moveBlockStarted,                E::moveBlockDone,                { 38, 2, 52, 3 } },
    { 38, &M::opSwapBlocks,               "Swap Blocks",                        E::moveBlockStarted,                E::moveBlockDone,                { 53 } },
    { 39, &M::opBlockCopy,                "Block Copy",                         E::blockCopyStarted,                E::blockCopyDone,                { 56 } },
    { 40, &M::opBlockPaste,               "Block Paste",                        E::blockPasteStarted,               E::blockPasteDone,               { 57 } },
    { 41, &M::opLibraryQuery,             "Library Query",                      E::libraryQueryStarted,             E::libraryQueryDone,             { 55 } },
    { 42, &M::opLibraryQueryCommand,      "Library Query",                      E::libraryQueryCommandStarted,      E::libraryQueryCommandDone,      { 55 } },
    { 43, &M::opImportUserCab,            "Import User Cab",                    E::importUserCabStarted,            E::importUserCabDone,            { 34, 36 }, D::immediateProgress },
    { 44, &M::opExportUserCab,            "Export User Cab",                    E::exportUserCabStarted,            E::exportUserCabDone,            { 27 }, D::immediateProgress },
    { 45, &M::opChannelCopy,              "Channel Copy",                       E::channelCopyStarted,              E::channelCopyDone,              { 58 } },
    { 46, &M::opChannelPaste,             "Channel Paste",                      E::channelPasteStarted,             E::channelPasteDone,             { 59 } },
    { 47, &M::opChannelCopyToAll,         "Channel Copy to All",                E::channelCopyToAllStarted,         E::channelCopyToAllDone,         { 60 } },
    { 48, &M::opClearLayout,              "Clear Layout",                       E::clearLayoutStarted,              E::clearLayoutDone,              { 61 } },
    { 49, &M::opCopyLayout,               "Copy Layout",                        E::copyLayoutStarted,               E::copyLayoutDone,               { 62 } },
    { 50, &M::opPasteLayout,              "Paste Layout",                       E::pasteLayoutStarted,              E::pasteLayoutDone,              { 63 } },
    { 51, &M::opClearSwitch,              "Clear Switch",                       E::clearSwitchStarted,              E::clearSwitchDone,              { 64 } },
    { 52, &M::opCopySwitch,               "Copy Switch",                        E::copySwitchStarted,               E::copySwitchDone,               { 65 } },
    { 53, &M::opPasteSwitch,              "Paste Switch",                       E::pasteSwitchStarted,              E::pasteSwitchDone,              { 66 } },
    { 54, &M::opSwapSwitch,               "Swap Switch",                        E::swapSwitchStarted,               E::swapSwitchDone,               { 67 } },
    { 55, &M::opClearPresetSwitch,        "Clear Switch",                       E::clearPresetSwitchStarted,        E::clearPresetSwitchDone,        { 68 } },
    { 56, &M::opCopyPresetSwitch,         "Copy Switch",                        E::copyPresetSwitchStarted,         E::copyPresetSwitchDone,         { 69 } },
    { 57, &M::opPastePresetSwitch,        "Paste Switch",                       E::pastePresetSwitchStarted,        E::pastePresetSwitchDone,        { 70 } },
    { 58, &M::opDownload,                 "Download",                           E::downloadStarted,                 E::downloadDone,                 { 35, 36 } },
    { 59, &M::opUnlinkAllGlobalBlocks,    "Unlink All Global Blocks",           E::unlinkAllGlobalBlocksStarted,    E::unlinkAllGlobalBlocksDone,    { 71 } },
    { 60, &M::opBatchSetParameter,        "Batch set a block's parameter",      E::batchSetStarted,                 E::batchSetDone,                 { 30 } },
    { 61, &M::opUpdateAllPresets,         "Update all presets",                 E::batchSetStarted,                 E::batchSetDone,                 { 31 }, D::noProgress },
    { 62, &M::opListPresetSceneNames,     "Listing preset and scene names",     E::listPresetSceneNamesStarted,     E::listPresetSceneNamesDone,     { 32 } },
    { 63, &M::opEffectXmlExport,          "Listing preset and scene names",     E::none,                            E::none,                         { 72 } },
};
// clang-format on

const int OperationTableSize = (int) (sizeof (OperationTable) / sizeof (OperationTable[0]));

// Configures the manager's operation machines from the table. The steps, event codes and name in a
// row reach its machine only through this method, so it belongs before the first operation is
// pushed. Paste Preset shows the result: its row lists steps 33 and 36, so four states are added,
// the opening step, preset_import, multimsg_timer_check and the closing step, in that order.
void OstraDeviceManager::BuildOperationTable()
{
    // The table is walked by its computed size, not up to a closing entry like the one the step
    // names have, so a row added to it is picked up without further change. The order of the rows
    // makes no difference here, since each one sets up a different machine.
    for (int i = 0; i < OperationTableSize; ++i)
    {
        // The number at the start of a row is not read in this loop; the machine is found through
        // the member pointer alone, so renumbering a row changes nothing here.
        const auto& row = OperationTable[i];
        // The row stores a pointer to a member, not to an object, so the constant table is tied to
        // no particular manager and the machine is picked from this one. The reference matters:
        // with a copy, the settings below would be lost and the member would stay without its
        // steps.
        auto& machine = this->*(row.machine);

        // The codes need not be unique. The three bypass operations share one pair, as do the two
        // channel changes, Move Block with Swap Blocks, and the batch set with Update all presets,
        // so a receiver cannot tell these apart by code alone. The XML export has E::none for
        // both.
        machine.startCode = row.startCode;
        machine.doneCode = row.doneCode;
        // The opening and closing steps are added here for every operation and are therefore
        // absent from the rows; a row that listed them as well would have them added twice.
        machine.AddState (STEP_BEGIN_COMMUNICATIONS, 1);
        // States are added in row order, and some rows depend on it. Delete Block and Insert Block
        // have everything between step 2, loop_start, and step 3, loop_end, while Move Block has
        // step 38 ahead of the loop. The second argument is 0 for the step the row marks as
        // optional and 1 for the rest: Query device version lists 4, 5, 6, 8, 7, 73 and marks 5,
        // so the second of its listed steps gets 0 and the other five get 1.
        for (int s = 0; s < row.steps.count; ++s)
            machine.AddState (row.steps.ids[s], row.steps.ids[s] == row.optionalStep ? 0 : 1);
        // This has to follow the loop, so that the closing step is added after the row's last one;
        // for Insert Block it is the eighth state, right after loop_end.
        machine.AddState (STEP_COMPLETE_COMMUNICATIONS, 1);
        // Not usable as a key: Library Query, Clear Switch, Copy Switch and Paste Switch each name
        // two machines.
        machine.name = row.name;

        // Each case writes only what differs from the standard display, so a setting it does not
        // mention keeps the value the machine already had.
        switch (row.display)
        {
            // Taken by Query Param Definition, Bypass Block and Reset Block, which run with
            // neither a progress display nor a wait cursor.
            case OperationDisplay::noProgressNoCursor:
                machine.showProgress = false;
                machine.waitCursor = false;
                break;
            // Update all presets takes this one: the wait cursor setting is left alone and only
            // the progress display is turned off.
            case OperationDisplay::noProgress:
                machine.showProgress = false;
                break;
            // Import User Cab and Export User Cab use this. Whether progress is shown stays as it
            // was; only the delay goes to 0, so the display does not have to wait.
            case OperationDisplay::immediateProgress:
                machine.progressDelay = 0;
                break;
            // Nothing is set here: the machine's own defaults are the standard display, so
            // changing those defaults changes every operation of this kind.
            case OperationDisplay::standard:
                break;
        }
    }
}
