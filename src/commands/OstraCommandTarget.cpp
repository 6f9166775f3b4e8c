/*
 * Turns command ids into actions: Perform looks an id up in a fixed table of ranges, then in rows
 * that other code registers during static initialization, and the handlers work through the shell,
 * the device manager and the configuration. The object also listens to the device manager and the
 * pickers. A command that needs names from the unit notes what it is waiting for in
 * m_pickerPurpose, m_manageRequest or m_openExchangePending, and the matching done event resumes
 * it. Start and done events also switch m_commandsEnabled. Shell and device manager may both be
 * null, so handlers check before using them.
 */
#include "commands/OstraCommandTarget.h"
#include "commands/QueueOperation.h"

#include "commands/CommandTables.h"
#include "controls/picker/PickerWindow.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetFileCommands.h"
#include "grid/ControlUnitContent.h"
#include "grid/GridCommands.h"
#include "grid/GridUnitContent.h"
#include "link/MidiProcessing.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "widgets/ORNPaintedButton.h"

namespace
{
using commands::Queue;

using T = OstraCommandTarget;

// Null without a shell, and also when the shell has no grid; callers have to allow for both.
GridUnitContent* Grid (T& t)
{
    return t.GetShell() != nullptr ? t.GetShell()->GetGrid() : nullptr;
}

// Perform has split the id into command and argument; the grid's entry point takes them packed, so
// they are joined again here. The grid is passed on even when null.
void GridCommand (T& t, int command, uint32_t argument)
{
    PerformGridCommand (Grid (t), t.m_deviceManager, Cmd::WithArgument (command, (int) argument));
}

void ChangeScene (T& t, int command, uint32_t)
{
    // The operation counts scenes from 0: selectScene1 gives 0 and selectScene8 gives 7. This
    // needs the eight ids to be consecutive.
    Queue (t.m_deviceManager, &OstraDeviceManager::opChangeScene,
           [&] (PresetStateMachine& m) { m.intArgument = command - Cmd::selectScene1; });
}

// Three settings share this handler. The comparisons rely on the id order: IR processing ids
// first, then IR output, then WAV import.
void SetSetting (T& t, int command, uint32_t)
{
    if (t.m_configuration == nullptr)
        return;
    // Stored values start at 1, so irProcessingNone is saved as 1 and the id after it as 2.
    if (command <= Cmd::irProcessingMinPhase)
        t.m_configuration->m_irProcessingMode = command - Cmd::irProcessingNone + 1;
    else if (command <= Cmd::irOutputFinepoint)
        t.m_configuration->m_irOutputFormat = command - Cmd::irOutputNormal + 1;
    else
        t.m_configuration->m_wavImportFormat = command - Cmd::wavImportLeft + 1;
}

// SHELL rows do nothing without a shell; HANDLER rows call the target, whose method makes its own
// checks. Both drop the command and argument, so a row that needs either is written out as a
// lambda.
#define SHELL(call) [] (T& t, int, uint32_t) { if (auto* s = t.GetShell()) s->call; }
#define HANDLER(call) [] (T& t, int, uint32_t) { t.call; }
} // namespace

// clang-format off
const OstraCommandTarget::DISPATCH_ROW OstraCommandTarget::kDispatch[] = {
    { Cmd::clearPreset, Cmd::clearPreset, HANDLER (ClearPreset()) },
    { Cmd::saveAllBlocksToLibrary, Cmd::saveAllBlocksToLibrary, HANDLER (SaveAllBlocksToLibrary()) },
    { Cmd::revertPreset, Cmd::revertPreset, [] (T& t, int, uint32_t) { if (t.m_deviceManager != nullptr) t.m_deviceManager->RevertPreset(); } },
    { Cmd::renamePreset, Cmd::renamePreset, HANDLER (RenamePreset()) },
    { Cmd::selectScene1, Cmd::selectScene8, ChangeScene },
    { Cmd::showPresetList, Cmd::showPresetList, [] (T& t, int, uint32_t) { t.m_pickerPurpose = PickerPurpose::changePreset; t.ShowPresetPicker(); } },
    { Cmd::savePreset, Cmd::savePreset, HANDLER (SavePreset()) },
    { Cmd::saveCopy, Cmd::saveCopy, [] (T& t, int, uint32_t) { t.m_pickerPurpose = PickerPurpose::saveCopy; t.ShowPresetPicker(); } },
    { Cmd::editPresetNumber, Cmd::editPresetNumber, HANDLER (EditPresetNumber()) },
    { Cmd::nextPreset, Cmd::nextPreset, HANDLER (StepPreset (true)) },
    { Cmd::previousPreset, Cmd::previousPreset, HANDLER (StepPreset (false)) },
    { Cmd::cutBlock, Cmd::cutBlock, HANDLER (CutBlock()) },
    { Cmd::copyBlock, Cmd::copyBlock, HANDLER (CopyBlock()) },
    { Cmd::pasteBlock, Cmd::pasteBlock, HANDLER (PasteBlock()) },
    { Cmd::deleteBlock, Cmd::deleteBlock, GridCommand },
    { Cmd::disconnectAll, Cmd::disconnectAll, GridCommand },
    { Cmd::bypassEngage, Cmd::bypassEngage, HANDLER (SetBypass (2, false)) },
    { Cmd::nextChannel, Cmd::nextChannel, HANDLER (NextChannel()) },
    { Cmd::resetCurrentChannel, Cmd::resetCurrentChannel, HANDLER (ResetCurrentChannel()) },
    { Cmd::insertShunt, Cmd::insertShunt, HANDLER (InsertBlock (1024)) },
    { Cmd::moveRowUp, Cmd::moveRowUp, HANDLER (MoveRowOrColumn (6)) },
    { Cmd::moveRowDown, Cmd::moveRowDown, HANDLER (MoveRowOrColumn (7)) },
    { Cmd::moveColumnLeft, Cmd::moveColumnLeft, HANDLER (MoveRowOrColumn (4)) },
    { Cmd::moveColumnRight, Cmd::moveColumnRight, HANDLER (MoveRowOrColumn (5)) },
    { Cmd::bypassInAllScenes, Cmd::bypassInAllScenes, HANDLER (SetBypass (1, true)) },
    { Cmd::engageInAllScenes, Cmd::engageInAllScenes, HANDLER (SetBypass (0, true)) },
    { Cmd::tuner, Cmd::tuner, HANDLER (ShowTuner()) },
    { Cmd::showAvailableDevices, Cmd::showAvailableDevices, HANDLER (ShowDevicePicker()) },
    { Cmd::preferences, Cmd::preferences, HANDLER (ShowPreferences()) },
    { Cmd::korChange, Cmd::korChange, HANDLER (ShowExchange()) },
    { Cmd::pbSetsSongs, Cmd::pbSetsSongs, HANDLER (ShowSetsSongs()) },
    { Cmd::fullScreen, Cmd::fullScreen, SHELL (SetFullScreen()) },
    { Cmd::normalSize, Cmd::normalSize, SHELL (SetNormalSize()) },
    { Cmd::pauseCommunications, Cmd::pauseCommunications, SHELL (RequestPauseToggle()) },
    { Cmd::refreshAfterNewFirmware, Cmd::refreshAfterNewFirmware, [] (T& t, int, uint32_t) {
          Queue (t.m_deviceManager, &OstraDeviceManager::opQueryAllParamDefinitions,
                 [] (PresetStateMachine& m) { m.jobArgument = -1; }); } },
    { Cmd::reopenMidiInput, Cmd::reopenMidiInput, SHELL (ReopenMidiInputPort()) },
    { Cmd::reopenMidiOutput, Cmd::reopenMidiOutput, SHELL (ReopenMidiOutputPort()) },
    { Cmd::tooltipStatus, Cmd::tooltipStatus, HANDLER (UpdateTooltipWindow()) },
    { Cmd::swapWithScene1, Cmd::swapWithScene8, [] (T& t, int command, uint32_t) { t.SwapScene (command - Cmd::swapWithScene1 + 1); } },
    { Cmd::bypassAllBlocks, Cmd::bypassAllBlocks, [] (T& t, int, uint32_t) {
          Queue (t.m_deviceManager, &OstraDeviceManager::opBypassAllBlocks,
                 [] (PresetStateMachine& m) { m.jobArgument = 1; }); } },
    { Cmd::libraryRefresh, Cmd::libraryRefresh, [] (T& t, int, uint32_t) {
          Queue (t.m_deviceManager, &OstraDeviceManager::opLibraryLoad, [] (PresetStateMachine&) {}); } },
    { Cmd::clearSnapshotList, Cmd::clearSnapshotList, [] (T& t, int, uint32_t) { if (t.m_snapshotList != nullptr) t.m_snapshotList->Clear(); } },
    { Cmd::insertBlock, Cmd::insertBlock, GridCommand },
    { Cmd::moveBlocks, Cmd::moveBlocks, [] (T& t, int, uint32_t argument) { t.MoveBlocks (argument); } },
    { Cmd::insertLibraryBlock, Cmd::insertLibraryBlock, [] (T& t, int, uint32_t argument) { t.InsertLibraryBlock ((int) argument); } },
    { Cmd::irProcessingNone, Cmd::irOutputFinepoint, SetSetting },
    { Cmd::wavImportLeft, Cmd::wavImportBoth, SetSetting },
    { Cmd::checkForEditorUpdates, Cmd::checkForEditorUpdates, HANDLER (CheckForUpdates (0)) },
    { Cmd::about, Cmd::about, SHELL (ShowAboutBox()) },
    { Cmd::checkForFirmwareUpdates, Cmd::checkForFirmwareUpdates, HANDLER (CheckForUpdates (1)) },
    { Cmd::checkForPresetUpdates, Cmd::checkForPresetUpdates, HANDLER (CheckForUpdates (2)) },
    { Cmd::renameScene, Cmd::renameScene, HANDLER (RenameScene()) },
    { Cmd::editSceneNumber, Cmd::editSceneNumber, HANDLER (EditSceneNumber()) },
    { Cmd::pbRaze, Cmd::pbRaze, HANDLER (ToggleSwitchLayoutEditor()) },
    { Cmd::pbPerPreset, Cmd::pbPerPreset, HANDLER (TogglePerPresetSwitchEditor()) },
    { Cmd::sceneManager, Cmd::sceneManager, HANDLER (ShowSceneManager()) },
    { Cmd::channelA, Cmd::channelF, [] (T& t, int command, uint32_t) { t.SetChannel (command - Cmd::channelA, false); } },
    { Cmd::copyChannelAToB, Cmd::copyChannelFToE, [] (T& t, int command, uint32_t) {
          // Source s owns the five ids from 2414 + 6s; its targets are the other channels in order.
          const int offset = command - Cmd::copyChannelAToB, source = offset / 6, position = offset % 6;
          // Each source spans six offsets, of which the sixth is a gap and is ignored. Offset 8 is
          // source 1, position 2; since 2 is not below 1, the target becomes 3, so B is copied to
          // D. Offset 6 is position 0, which is below 1, and copies B to A. Skipping the source
          // this way means a channel is not copied onto itself.
          if (position < 5)
              t.CopyChannel (source, position < source ? position : position + 1); } },
    { Cmd::copySceneTo1, Cmd::copySceneTo8, [] (T& t, int command, uint32_t) { t.CopyScene (1u << (command - Cmd::copySceneTo1)); } },
    { Cmd::copySceneToAll, Cmd::copySceneToAll, [] (T& t, int, uint32_t) { t.CopyScene (0xFF); } },
    { Cmd::copySceneToEnd, Cmd::copySceneToEnd, HANDLER (CopySceneToEnd()) },
    { Cmd::allScenesChannelA, Cmd::allScenesChannelF, [] (T& t, int command, uint32_t) { t.SetChannel (command - Cmd::allScenesChannelA, true); } },
    { Cmd::copyChannelToClipboard, Cmd::copyChannelToClipboard, HANDLER (CopyChannelToClipboard()) },
    { Cmd::pasteChannelClipboard, Cmd::pasteChannelClipboard, HANDLER (PasteChannelClipboard()) },
    { Cmd::copyChannelToAll, Cmd::copyChannelToAll, HANDLER (CopyChannelToAll()) },
    { Cmd::blockInformation, Cmd::blockInformation, GridCommand },
    { Cmd::performControls, Cmd::performControls, HANDLER (ShowPerformControls()) },
    { Cmd::undo, Cmd::undo, HANDLER (UndoRedo (true)) },
    { Cmd::redo, Cmd::redo, HANDLER (UndoRedo (false)) },
    { Cmd::unlinkAllGlobalBlocks, Cmd::unlinkAllGlobalBlocks, HANDLER (UnlinkAllGlobalBlocks()) },
    { Cmd::softResetAmpChannel, Cmd::softResetAmpChannel, HANDLER (SoftResetAmpChannel()) },
    { Cmd::namCommandMessage, Cmd::ioMeters, [] (T& t, int command, uint32_t) { if (auto* s = t.GetShell()) s->PostCommandMessage (command); } },
    { Cmd::auditionGuidanceEvery, Cmd::auditionGuidanceNever, [] (T& t, int command, uint32_t) { t.SetAuditionGuidance (command); } },
    { Cmd::namCapture, Cmd::namCapture, HANDLER (HandleToolsNamCapture()) },
    // The panel, dialog and tool commands (PanelDialogCommands.cpp).
    { Cmd::setupPanel, Cmd::setupPanel, HANDLER (ShowPanel (1)) },
    { Cmd::controllersPanel, Cmd::controllersPanel, HANDLER (ShowPanel (2)) },
    { Cmd::selectEffect, Cmd::selectEffect, [] (T& t, int, uint32_t argument) { t.ShowPanel ((int) argument); } },
    { Cmd::quickBuild, Cmd::quickBuild, HANDLER (ShowQuickBuild()) },
    { Cmd::presetLeveling, Cmd::presetLeveling, HANDLER (ShowLeveling()) },
    { Cmd::managePresets, Cmd::managePresets, HANDLER (ShowManagePresets()) },
    { Cmd::manageCabs, Cmd::manageCabs, HANDLER (ShowManageCabs (false)) },
    { Cmd::manageLongformCabs, Cmd::manageLongformCabs, HANDLER (ShowManageCabs (true)) },
    { Cmd::manageNamModels, Cmd::manageNamModels, HANDLER (ShowManageNamModels()) },
    { Cmd::focusGrid, Cmd::focusGrid, HANDLER (FocusGrid()) },
    { Cmd::browserOpenFolder, Cmd::browserOpenFolder, HANDLER (OpenBrowserFolder()) },
    { Cmd::browserShowOnlyFavorites, Cmd::browserShowOnlyFavorites, HANDLER (ToggleBrowserFavoritesOnly()) },
    { Cmd::browserAutoAudition, Cmd::browserAutoAudition, HANDLER (ToggleBrowserAutoAudition()) },
    { Cmd::hideAllDialogs, Cmd::hideAllDialogs, SHELL (HideAllDialogs (true, true)) },
    // Cmd::pbPerPreset's row comes with the per-preset switch editor.
};
// clang-format on
#undef SHELL
#undef HANDLER

// Gives out one list shared by all who add rows. Perform searches it after kDispatch, so a row
// added for an id the fixed table already covers is not reached.
juce::Array<OstraCommandTarget::DISPATCH_ROW>& OstraCommandTarget::ExtraDispatchRows()
{
    // A local static is built on the first call, so registrars in other source files can add rows
    // during static initialization, whatever order those files are initialized in.
    static juce::Array<DISPATCH_ROW> rows;
    return rows;
}

namespace
{
/** The effect editor's page-step, library and performance-slot commands; nothing without an editor. */
struct EditorCommandRows
{
    // Looks the shell and editor up when the command runs, so no row holds a pointer to an editor
    // that has since gone. The call runs before this returns, so it may safely refer to the
    // caller's locals.
    static void Call (OstraCommandTarget& t, const std::function<void (CommandEditorAccess&)>& call)
    {
        if (auto* shell = t.GetShell())
            if (auto* editor = shell->GetEffectEditor())
                call (*editor);
    }

    EditorCommandRows()
    {
        auto& rows = OstraCommandTarget::ExtraDispatchRows();
        // One row serves both ids as a range, so nextPage must have the lower number and
        // previousPage must follow it directly.
        rows.add ({ Cmd::nextPage, Cmd::previousPage, [] (OstraCommandTarget& t, int command, uint32_t) {
                       Call (t, [command] (CommandEditorAccess& e) {
                           e.SelectAdjacentPage (command == Cmd::nextPage);
                       });
                   } });
        rows.add ({ Cmd::librarySave, Cmd::librarySaveAs, [] (OstraCommandTarget& t, int command, uint32_t) {
                       Call (t, [command] (CommandEditorAccess& e) {
                           // Save passes 1 and Save As passes 2; the row's range lets just these
                           // through as long as the ids are adjacent.
                           e.SaveToLibrary (command == Cmd::librarySave ? 1 : 2);
                       });
                   } });
        rows.add ({ Cmd::libraryRename, Cmd::libraryRename, [] (OstraCommandTarget& t, int, uint32_t) {
                       Call (t, [] (CommandEditorAccess& e) { e.RenameLibraryEntry(); });
                   } });
        rows.add ({ Cmd::libraryDelete, Cmd::libraryDelete, [] (OstraCommandTarget& t, int, uint32_t) {
                       Call (t, [] (CommandEditorAccess& e) { e.DeleteLibraryEntry(); });
                   } });
        rows.add ({ Cmd::libraryShowFolder, Cmd::libraryShowFolder, [] (OstraCommandTarget& t, int, uint32_t) {
                       Call (t, [] (CommandEditorAccess& e) { e.ShowLibraryFolder(); });
                   } });
        // "Top A" to "Bottom E": per-preset slots first, then the same ten global ones.
        rows.add ({ Cmd::performPresetTopA, Cmd::performGlobalBottomE, [] (OstraCommandTarget& t, int command, uint32_t) {
                       // Runs from 0 over both groups of ten. Index 13 gives slot 3 with the
                       // global flag set, index 3 the same slot for the preset. Inserting an id
                       // inside the range would shift the slots after it.
                       const int index = command - Cmd::performPresetTopA;
                       Call (t, [index] (CommandEditorAccess& e) {
                           e.AddPerformControl (index % 10, index >= 10, -1, -1);
                       });
                   } });
    }
};
// Exists for its constructor, which adds the rows before main starts; without this object the
// editor commands would have no handler.
const EditorCommandRows editorCommandRows;
} // namespace

//==============================================================================
OstraCommandTarget::OstraCommandTarget (MidiProcessing* transport, OstraGlobalConfiguration* configuration,
                                        OstraDeviceManager* deviceManager)
    : m_transport (transport), m_deviceManager (deviceManager), m_configuration (configuration)
{
    // Without a device manager there is nothing to listen to, and the two manager pointers taken
    // from it here are not set.
    if (deviceManager != nullptr)
    {
        m_blockLibrary = deviceManager->blockLibraryManager;
        m_effectManager = deviceManager->effectManager;
        deviceManager->addChangeListener (this);
    }
}

OstraCommandTarget::~OstraCommandTarget()
{
    // Goes through SetShell so that the device picker's listener is dropped and existing file
    // commands lose their pointers to the shell's objects.
    SetShell (nullptr);
    if (m_deviceManager != nullptr)
        m_deviceManager->removeChangeListener (this);
}

// Moves the target from one shell to another; null detaches it. Calling it again with the same
// shell is harmless, since the listener is removed and then added again.
void OstraCommandTarget::SetShell (CommandShell* shell)
{
    // The picker is remembered separately, so the listener is taken from the object it was added
    // to, whatever the shell would return now.
    if (m_listenedPicker != nullptr)
        m_listenedPicker->removeChangeListener (this);
    m_listenedPicker = nullptr;
    // Set before the refresh below, because GetFileCommands reads m_shell to choose its new
    // picker, dialog and editor page.
    m_shell = shell;
    // Asked only when the object already exists: GetFileCommands creates it on demand, and
    // detaching, even from the destructor, should not do that.
    if (m_fileCommands != nullptr)
        GetFileCommands(); // let go of the old shell's picker and dialogs
    if (shell != nullptr)
        if ((m_listenedPicker = shell->GetDevicePicker()) != nullptr)
            m_listenedPicker->addChangeListener (this);
}

//==============================================================================
void OstraCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // The menu tables are collected first, so that the loop at the end can skip ids they have
    // already supplied.
    for (auto* table : RegisteredCommandTables)
        CollectMenuTableCommands (table, &commands);
    // Registered beside the tables' rows: commands of keys, buttons and the grid.
    const int others[] = {
        Cmd::insertBlock, Cmd::moveBlocks, Cmd::selectEffect, Cmd::insertLibraryBlock, Cmd::loadSnapshot,
        Cmd::renamePreset, Cmd::renameScene, Cmd::editSceneNumber, Cmd::editPresetNumber, Cmd::nextPreset,
        Cmd::previousPreset, Cmd::nextPage, Cmd::previousPage, Cmd::showPresetList, Cmd::focusGrid, Cmd::selectScene1,
        Cmd::selectScene2, Cmd::selectScene3, Cmd::selectScene4, Cmd::selectScene5, Cmd::selectScene6,
        Cmd::selectScene7, Cmd::selectScene8, Cmd::insertShunt, Cmd::reopenMidiInput, Cmd::reopenMidiOutput,
        Cmd::tooltipStatus, Cmd::manageLongformCabs, Cmd::softResetAmpChannel,
    };
    // 1109-1116 stand in the Scene table too: each id is registered once.
    for (int id : others)
        commands.addIfNotAlreadyThere (id);
}

// Decides what the menu filter lets through. The NAM commands depend on the unit, and without a
// device manager they count as unsupported; other ids are accepted, even unknown ones. Perform
// does not ask this, so a key or button still reaches the handler.
bool OstraCommandTarget::IsCommandSupported (int commandId)
{
    switch (commandId)
    {
        case Cmd::manageNamModels: case Cmd::namCommandMessage: case Cmd::auditionGuidanceEvery:
        case Cmd::auditionGuidanceSession: case Cmd::auditionGuidanceNever: case Cmd::namCapture:
        case Cmd::exportNamModelList:
            return m_deviceManager != nullptr && m_deviceManager->SupportsNamModels();
        default:
            return true;
    }
}

CommandItemFilter OstraCommandTarget::GetMenuFilter()
{
    // Captures the target itself, so the filter must not outlive it. The question is put to the
    // device manager at each call, not when the filter is made.
    return [this] (int32_t id) { return IsCommandSupported (id); };
}

bool OstraCommandTarget::perform (const InvocationInfo& info)
{
    // Perform's result is dropped and JUCE is told the command was handled, so it does not look
    // further; an id without a handler shows up only in m_unhandled.
    Perform (info.commandID);
    return true;
}

// Runs the first row whose range holds the command and returns whether there was one. Ranges are
// inclusive at both ends and their order matters only where they overlap. The handler's own
// outcome is not reported: true also comes back when it did nothing for lack of a shell.
bool OstraCommandTarget::Perform (int commandId)
{
    // Rows are matched on the bare command, so an id with an argument, such as a library block's,
    // finds the same row as one without.
    const int command = Cmd::IdOf (commandId);
    const auto argument = (uint32_t) Cmd::ArgumentOf (commandId);
    for (auto& row : kDispatch)
        if (command >= row.first && command <= row.last)
        {
            row.handler (*this, command, argument);
            return true;
        }
    for (auto& row : ExtraDispatchRows())
        if (command >= row.first && command <= row.last)
        {
            row.handler (*this, command, argument);
            return true;
        }
    // Keeps the packed id, argument included, as the caller passed it.
    m_unhandled.add (commandId);
    return false;
}

void OstraCommandTarget::ShowTuner()
{
    if (m_shell != nullptr)
        m_shell->ShowTuner();
}

void OstraCommandTarget::ShowSceneManager()
{
    // Calls the shell's toggle rather than a plain show, and ShowPerformControls does the same.
    if (m_shell != nullptr)
        m_shell->ToggleSceneManager();
}

void OstraCommandTarget::ToggleSwitchLayoutEditor()
{
    if (m_shell != nullptr)
        m_shell->ToggleSwitchLayoutEditor();
}

void OstraCommandTarget::TogglePerPresetSwitchEditor()
{
    if (m_shell != nullptr)
        m_shell->TogglePerPresetSwitchEditor();
}

void OstraCommandTarget::ShowPerformControls()
{
    if (m_shell != nullptr)
        m_shell->TogglePerformControls();
}

void OstraCommandTarget::ShowPreferences()
{
    if (m_shell != nullptr)
        m_shell->ShowPreferences();
}

// Works in two passes. If the preset names are complete the window opens at once; if not, the
// request is noted, a name refresh is started, and OnDeviceEvent calls this again when the names
// are in.
void OstraCommandTarget::ShowExchange()
{
    // An unidentified unit is refused here, before its preset count is compared with the names.
    if (m_deviceManager == nullptr || m_shell == nullptr || ! m_shell->HasMainWindow() || ! m_deviceManager->identified)
        return;
    juce::StringArray names;
    m_deviceManager->GetPresetNames (names, false);
    // Complete means one name for each preset: with 512 presets and 300 names read, the second
    // pass is needed.
    if (names.size() == m_deviceManager->GetPresetCount())
    {
        // Cleared before the window opens, so a later name refresh does not open it again.
        m_openExchangePending = false;
        m_shell->ShowExchange();
        return;
    }
    // The exchange stores into slots by name: read the names, then come back.
    m_openExchangePending = true;
    // A refresh already running is not queued twice; its done event serves this request as well.
    if (! m_deviceManager->opRefreshPresetNames.active)
        m_deviceManager->PushOperation (&m_deviceManager->opRefreshPresetNames);
}

void OstraCommandTarget::ShowSetsSongs()
{
    // The unit keeps songs and set lists from firmware 5.04 on.
    juce::String refusal;
    // The check fills in the refusal text that the alert then shows. Without a device manager the
    // check is skipped and the shell is still asked to open the window.
    if (m_deviceManager != nullptr && ! m_deviceManager->CheckSetlistsSongs (refusal))
    {
        // Shown asynchronously, so the command returns without waiting for the user to dismiss it.
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kProductName, refusal);
        return;
    }
    if (m_shell != nullptr)
        m_shell->ShowSetsSongs();
}

void OstraCommandTarget::UpdateTooltipWindow()
{
    if (m_shell != nullptr)
        m_shell->UpdateTooltipWindow();
}


//==============================================================================
void OstraCommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Ruling out null first matters for the comparison below: a null source would equal a null
    // device manager, and OnDeviceEvent dereferences it.
    if (source == nullptr)
        return;
    if (source == m_deviceManager)
        return OnDeviceEvent();
    // Compared with the current shell's pickers, so a change from a picker of an earlier shell is
    // ignored. The handlers rely on these tests and use the shell and picker without checking
    // again.
    if (m_shell != nullptr && source == m_shell->GetDevicePicker())
        return OnDevicePickerEvent();
    if (m_shell != nullptr && source == m_shell->GetPicker())
        return OnPickerEvent();
}

// Keeps m_commandsEnabled in step with the device's work. It is a flag and not a counter, so the
// latest listed code decides. A new long operation needs its start code in the first group and its
// done code in the second, or commands would stay enabled during it or disabled after it.
void OstraCommandTarget::ApplyEnableRule (int32_t code)
{
    switch (code)
    {
        // Change Preset and Revert Preset run long enough to count as busy:
        // every command but Pause waits for their done codes.
        case DeviceEvent::queryDeviceVersionStarted: case DeviceEvent::initializationStarted:
        case DeviceEvent::libraryLoadStarted: case DeviceEvent::queryAllParamDefinitionsStarted:
        case DeviceEvent::refreshPresetNamesStarted: case DeviceEvent::refreshCabinetNamesStarted:
        case DeviceEvent::changePresetStarted: case DeviceEvent::revertPresetStarted:
        case DeviceEvent::clearPresetStarted: case DeviceEvent::fileSnapshotStarted:
        case DeviceEvent::fileExportToSysexStarted: case DeviceEvent::getPresetDataStarted:
        case DeviceEvent::fileExportToTemplatesStarted: case DeviceEvent::pastePresetStarted:
        case DeviceEvent::changeSceneStarted: case DeviceEvent::importUserCabStarted:
        case DeviceEvent::downloadStarted: case DeviceEvent::batchSetStarted:
        case DeviceEvent::listPresetSceneNamesStarted:
            m_commandsEnabled = false;
            break;
        // An abort enables the commands too, since an operation that breaks off may not reach its
        // done code.
        case DeviceEvent::operationAborted: case DeviceEvent::queryDeviceVersionDone:
        case DeviceEvent::initializationDone: case DeviceEvent::libraryLoadDone:
        case DeviceEvent::queryAllParamDefinitionsDone: case DeviceEvent::refreshPresetNamesDone:
        case DeviceEvent::refreshCabinetNamesDone: case DeviceEvent::changePresetDone:
        case DeviceEvent::revertPresetDone: case DeviceEvent::clearPresetDone: case DeviceEvent::fileSnapshotDone:
        case DeviceEvent::fileExportToSysexDone:
        case DeviceEvent::getPresetDataDone: case DeviceEvent::fileExportToTemplatesDone:
        case DeviceEvent::pastePresetDone: case DeviceEvent::changeSceneDone: case DeviceEvent::importUserCabDone:
        case DeviceEvent::downloadDone: case DeviceEvent::batchSetDone: case DeviceEvent::listPresetSceneNamesDone:
            m_commandsEnabled = true;
            break;
        // Codes outside both groups leave the flag as it was.
        default:
            break;
    }
}

// Takes a copy of what the unit reported, which GetPresetCount then uses instead of asking the
// device manager. It has to run again after a new identification, as OnDeviceEvent does when a
// version query is done.
void OstraCommandTarget::CopyIdentity()
{
    if (m_deviceManager == nullptr)
        return;
    auto& dm = *m_deviceManager;
    m_identity.valid = dm.identified;
    m_identity.connected = dm.IsConnected();
    m_identity.modelId = dm.GetModelId();
    m_identity.firmwareMajor = dm.GetFirmwareMajor();
    m_identity.firmwareMinor = dm.GetFirmwareMinor();
    // Read only from valid system information; otherwise 0 stands for no reported count.
    m_identity.reportedPresetCount = dm.sysInfoValid ? (int) dm.sysInfo.values[4] : 0;
}

// Handles the device manager's current event. Cases that end in break go on to ApplyEnableRule at
// the bottom; those that return skip it and have to see to m_commandsEnabled themselves where it
// matters.
void OstraCommandTarget::OnDeviceEvent()
{
    auto& dm = *m_deviceManager;
    const auto code = dm.GetEvent();
    auto* picker = m_shell != nullptr ? m_shell->GetPicker() : nullptr;
    switch (code)
    {
        case DeviceEvent::queryDeviceVersionDone:
            // The identity is copied before commands are enabled, so a command run afterwards
            // finds the new unit's preset count.
            CopyIdentity();
            m_commandsEnabled = true;
            return;
        case DeviceEvent::queryAllParamDefinitionsDone:
        case DeviceEvent::refreshCabinetNamesDone:
            dm.SaveDefinitionsIfChanged();
            if (m_configuration != nullptr)
                m_configuration->m_editorVersion = 0x010712;
            if (picker != nullptr)
                picker->SetControlsEnabled (true);
            // A cab-name refresh the manager asked for (requests 2 and 3: the user and the
            // Longform cabs) is shown in the open window.
            if (m_manageRequest == 2 || m_manageRequest == 3)
                ServeManagerRequest();
            break;
        case DeviceEvent::refreshPresetNamesStarted:
        case DeviceEvent::refreshCabinetNamesStarted:
            // The picker is locked while names are being read, and the done cases unlock it.
            if (picker != nullptr)
                picker->SetControlsEnabled (false);
            break;
        case DeviceEvent::refreshPresetNamesDone:
            dm.SaveDefinitionsIfChanged();
            if (picker != nullptr)
                picker->SetControlsEnabled (true);
            // One done event serves one waiting request: the picker, then the manager,
            // then the preset list, then the exchange; a request another took this
            // refresh from waits for the next one.
            if (m_pickerPurpose != PickerPurpose::none)
                ShowPresetPicker();
            else if (m_manageRequest == 1)
                ServeManagerRequest();
            else if (m_shell == nullptr || ! m_shell->ServePendingPresetList())
            {
                // ShowExchange compares the names with the preset count again, so an incomplete
                // list leads to another refresh and not to an open window.
                if (m_openExchangePending)
                    ShowExchange();
            }
            // This case returns before ApplyEnableRule, so the flag is set here.
            m_commandsEnabled = true;
            return;
        // Serves the manager only if it is still waiting for models, and leaves m_commandsEnabled
        // alone, as the enable rule has no code for this refresh.
        case DeviceEvent::refreshNamModelsDone:
            if (m_manageRequest == 4)
                ServeManagerRequest();
            return;
        default:
            break;
    }
    ApplyEnableRule (code);
}

// Acts on the preset picker's result. What a chosen index means depends on m_pickerPurpose, which
// was set when the picker was opened: load it, save to it, or pick from a received bank.
void OstraCommandTarget::OnPickerEvent()
{
    auto* picker = m_shell->GetPicker();
    // The two toggles are saved on each picker event, before the result is looked at, so they are
    // kept even if the user just closes the window.
    if (m_configuration != nullptr && picker->m_sortAlpha != nullptr)
        m_configuration->m_presetPickerSort = picker->m_sortAlpha->getToggleState();
    if (m_configuration != nullptr && picker->m_pbBanks != nullptr)
        m_configuration->m_presetPickerPbBanks = picker->m_pbBanks->getToggleState();

    // Stays -1 unless GetResult supplies an index.
    juce::int32 index = -1;
    const auto result = picker->GetResult (index);
    switch (result)
    {
        case PickerWindow::resultClosed:
            picker->Close();
            m_pickerPurpose = PickerPurpose::none;
            // The received presets, their model id and the purpose are reset together, because the
            // file commands hold pointers to all three and would otherwise see a bank that was
            // given up.
            m_receivedPresets.clear();
            m_receivedModelId = 254;
            break;
        case PickerWindow::resultChosen:
            if (m_pickerPurpose == PickerPurpose::changePreset)
            {
                if (m_deviceManager != nullptr)
                    m_deviceManager->ChangePreset (index, true);
                // A pinned picker stays open and keeps its purpose, so the next choice changes the
                // preset again.
                if (! picker->IsPinned())
                {
                    picker->Close();
                    m_pickerPurpose = PickerPurpose::none;
                }
            }
            else if (m_pickerPurpose == PickerPurpose::saveCopy)
            {
                // If the user declines, the picker stays open with its purpose and another slot
                // can be chosen.
                if (ConfirmSaveTo (index))
                {
                    picker->Close();
                    m_pickerPurpose = PickerPurpose::none;
                }
            }
            else if (m_pickerPurpose == PickerPurpose::receivedPresets)
            {
                // Closing and resetting are not done here: the file commands have the picker and a
                // pointer to the purpose.
                GetFileCommands().ChooseReceivedPreset (index);
            }
            break;
        case PickerWindow::resultRefresh:
            // The purpose is left in place, so when the names arrive OnDeviceEvent calls
            // ShowPresetPicker again.
            if (m_deviceManager != nullptr && m_deviceManager->IsConnected())
                Queue (m_deviceManager, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});
            break;
        case PickerWindow::resultManage:
            picker->Close();
            // Reset before the manager opens: with a purpose still set, the next finished name
            // refresh would go to the picker ahead of the manager.
            m_pickerPurpose = PickerPurpose::none;
            Perform (Cmd::managePresets);
            break;
        default:
            break;
    }
}

// Follows the device picker's state: 1 puts the device choice on hold, 2 takes the selection and
// ends the hold, 3 ends the hold and leaves the configuration unchanged.
void OstraCommandTarget::OnDevicePickerEvent()
{
    switch (m_shell->GetDevicePickerState())
    {
        case 1:
            m_shell->SetDeviceChoiceHold (true);
            break;
        case 2:
            if (m_configuration != nullptr)
            {
                juce::String inName, outName;
                // Start values for the shell to overwrite; -1 marks an index that was not
                // supplied.
                int32_t inIndex = -1, outIndex = -1;
                m_shell->GetDevicePickerSelection (inName, inIndex, outName, outIndex);
                // Another unit's presets and cabs are not the ones the names describe.
                if (inName != m_configuration->m_midiInPort || outName != m_configuration->m_midiOutPort)
                    m_configuration->m_deviceChanged = true;
                // Stored after the comparison above, which needs the previous names to notice a
                // different unit.
                m_configuration->m_midiInPort = inName;
                m_configuration->m_midiOutPort = outName;
                // The choice is only recorded here, with its flag set; no port is opened in this
                // method.
                m_configuration->m_pendingPortChoice = { true, inIndex, outIndex };
            }
            // Released last, so that the new port names are in the configuration by the time the
            // hold ends.
            m_shell->SetDeviceChoiceHold (false);
            break;
        case 3:
            m_shell->SetDeviceChoiceHold (false);
            break;
        default:
            break;
    }
}

void OstraCommandTarget::manageDialogClosed()
{
    // 0 means nobody is waiting, so a refresh that finishes after the window closed is not served
    // to it.
    m_manageRequest = 0;
}

// Starts the refresh the manager window needs and notes which done event should answer it. There
// is one note, so a newer request replaces an older one. The stored numbers differ from the
// request's kinds: 0, 1 and 2 become 1, 2 and 3, while 4 stays 4.
void OstraCommandTarget::manageDialogRequest (int kind)
{
    auto* dm = m_deviceManager;
    const bool connected = dm != nullptr && dm->IsConnected();
    switch (kind)
    {
        case 0:
            if (connected)
                Queue (dm, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});
            // Noted even when the unit is not connected and nothing was queued, so the next
            // finished name refresh still answers it.
            m_manageRequest = 1;
            break;
        case 1:
        case 2:
            if (connected)
                Queue (dm, &OstraDeviceManager::opRefreshCabinetNames, [] (PresetStateMachine& m) {
                    m.jobArgument = -1;
                });
            // Kind 1 is stored as 2 and kind 2 as 3. Both wait for the same cab-name event, and
            // the stored number tells them apart when it is served.
            m_manageRequest = kind + 1;
            break;
        case 3:
            // No note is made for the library reload: no case in OnDeviceEvent answers the manager
            // for it, and a request already waiting stays in place.
            Queue (dm, &OstraDeviceManager::opLibraryLoad, [] (PresetStateMachine&) {});
            break;
        case 4:
            if (dm != nullptr)
                dm->QueueRefreshNamModels();
            m_manageRequest = 4;
            break;
        default:
            break;
    }
}

// False means the unit is missing or not yet identified; past that check the answer is Queue's
// own.
bool OstraCommandTarget::QueueRefreshPresetNames()
{
    if (m_deviceManager == nullptr || ! m_deviceManager->identified)
        return false;
    return Queue (m_deviceManager, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});
}

// Works from the copy made by CopyIdentity, so it is 0 until a unit has been identified and keeps
// its value until the copy is renewed.
int OstraCommandTarget::GetPresetCount() const
{
    if (! m_identity.valid)
        return 0;
    return PRESET_COUNT_BY_MODEL (m_identity.modelId, (int) m_identity.firmwareMajor, (int) m_identity.firmwareMinor,
                                  m_identity.reportedPresetCount);
}

// 0 stands for no block, which covers a missing shell or grid.
uint16_t OstraCommandTarget::GetSelectedBlockId()
{
    auto* grid = Grid (*this);
    return grid != nullptr ? grid->GetSelectedBlockId() : 0;
}

// The block shown in the effect editor comes first, then the grid's selection. With 58 shown and
// 62 selected the result is 58; with nothing shown it is 62, and with neither it is 0.
uint16_t OstraCommandTarget::GetCurrentBlockId()
{
    auto* editor = m_shell != nullptr ? m_shell->GetEffectEditor() : nullptr;
    const uint16_t shown = editor != nullptr ? editor->GetShownEffectId() : 0;
    return shown != 0 ? shown : GetSelectedBlockId();
}

void OstraCommandTarget::UnlinkAllGlobalBlocks()
{
    if (m_deviceManager == nullptr)
        return;
    // The answer is awaited before anything is queued, so Cancel leaves the preset untouched.
    if (DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                          "Are you sure you want to unlink all blocks in the current preset?"))
        Queue (m_deviceManager, &OstraDeviceManager::opUnlinkAllGlobalBlocks, [] (PresetStateMachine&) {});
}

void OstraCommandTarget::SoftResetAmpChannel()
{
    // Id 0 means no block is shown or selected, and nothing is sent.
    if (m_deviceManager != nullptr)
        if (const auto id = GetCurrentBlockId(); id != 0)
            m_deviceManager->SoftResetCurrentChannel (id);
}

void OstraCommandTarget::SetAuditionGuidance (int commandId)
{
    // Any id other than the first two is stored as "never"; the dispatch row admits just the range
    // of the three guidance commands.
    if (m_configuration != nullptr)
        m_configuration->m_namDownloadGuidance = commandId == Cmd::auditionGuidanceEvery     ? "every"
                                                 : commandId == Cmd::auditionGuidanceSession ? "session"
                                                                                             : "never";
    // Posted after the setting is stored, so whoever handles the message can already read the new
    // value. Without a configuration the message still goes out.
    if (m_shell != nullptr)
        m_shell->PostCommandMessage (commandId);
}

void OstraCommandTarget::HandleToolsNamCapture()
{
    // The capture is not started here: the command goes to the shell as a message, as it does for
    // the ids from namCommandMessage to ioMeters.
    if (m_shell != nullptr)
        m_shell->PostCommandMessage (Cmd::namCapture);
}
