#include "commands/OstraCommandTarget.h"
#include "commands/QueueOperation.h"

#include "commands/CommandTables.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetFileCommands.h"
#include "grid/ControlUnitContent.h"
#include "grid/GridCommands.h"
#include "grid/GridUnitContent.h"
#include "link/MidiProcessing.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "widgets/ORNPaintedButton.h"

namespace
{
using commands::Queue;

using T = OstraCommandTarget;

void Nothing (T&, int, uint32_t) {}

GridUnitContent* Grid (T& t)
{
    return t.GetShell() != nullptr ? t.GetShell()->GetGrid() : nullptr;
}

void GridCommand (T& t, int command, uint32_t argument)
{
    PerformGridCommand (Grid (t), t.m_deviceManager, (int) ((argument << 16) | (uint32_t) command));
}

void ChangeScene (T& t, int command, uint32_t)
{
    Queue (t.m_deviceManager, &OstraDeviceManager::opChangeScene,
           [&] (PresetStateMachine& m) { m.intArgument = command - 1109; });
}

void SetSetting (T& t, int command, uint32_t)
{
    if (t.m_configuration == nullptr)
        return;
    if (command <= 2227)
        t.m_configuration->m_irProcessingMode = command - 2224;
    else if (command <= 2229)
        t.m_configuration->m_irOutputFormat = command - 2227;
    else
        t.m_configuration->m_wavImportFormat = command - 2231;
}

#define SHELL(call) [] (T& t, int, uint32_t) { if (auto* s = t.GetShell()) s->call; }
#define HANDLER(call) [] (T& t, int, uint32_t) { t.call; }
} // namespace

// clang-format off
const OstraCommandTarget::DISPATCH_ROW OstraCommandTarget::kDispatch[] = {
    { 1100, 1100, HANDLER (ClearPreset()) },
    { 1102, 1102, HANDLER (SaveAllBlocksToLibrary()) },
    { 1105, 1105, [] (T& t, int, uint32_t) { if (t.m_deviceManager != nullptr) t.m_deviceManager->RevertPreset(); } },
    { 1108, 1108, HANDLER (RenamePreset()) },
    { 1109, 1116, ChangeScene },
    { 1117, 1117, [] (T& t, int, uint32_t) { t.m_pickerPurpose = 1; t.ShowPresetPicker(); } },
    { 1118, 1118, HANDLER (SavePreset()) },
    { 1119, 1119, [] (T& t, int, uint32_t) { t.m_pickerPurpose = 3; t.ShowPresetPicker(); } },
    { 1122, 1122, HANDLER (EditPresetNumber()) },
    { 1123, 1123, HANDLER (StepPreset (true)) },
    { 1124, 1124, HANDLER (StepPreset (false)) },
    { 1200, 1200, HANDLER (CutBlock()) },
    { 1201, 1201, HANDLER (CopyBlock()) },
    { 1202, 1202, HANDLER (PasteBlock()) },
    { 1203, 1203, GridCommand },
    { 1205, 1205, GridCommand },
    { 1206, 1206, HANDLER (SetBypass (2, false)) },
    { 1207, 1207, HANDLER (NextChannel()) },
    { 1208, 1208, HANDLER (ResetCurrentChannel()) },
    { 1209, 1209, HANDLER (InsertBlock (1024)) },
    { 1210, 1210, HANDLER (MoveRowOrColumn (6)) },
    { 1211, 1211, HANDLER (MoveRowOrColumn (7)) },
    { 1212, 1212, HANDLER (MoveRowOrColumn (4)) },
    { 1213, 1213, HANDLER (MoveRowOrColumn (5)) },
    { 1214, 1214, HANDLER (SetBypass (1, true)) },
    { 1215, 1215, HANDLER (SetBypass (0, true)) },
    { 1301, 1301, HANDLER (ShowTuner()) },
    { 1312, 1312, SHELL (ShowDevicePicker()) },
    { 1400, 1400, HANDLER (ShowPreferences()) },
    { 1401, 1401, SHELL (SetFullScreen()) },
    { 1402, 1402, SHELL (SetNormalSize()) },
    { 1404, 1404, SHELL (RequestPauseToggle()) },
    { 1405, 1405, [] (T& t, int, uint32_t) {
          Queue (t.m_deviceManager, &OstraDeviceManager::opQueryAllParamDefinitions,
                 [] (PresetStateMachine& m) { m.jobArgument = -1; }); } },
    { 1406, 1406, SHELL (ReopenMidiInputPort()) },
    { 1407, 1407, SHELL (ReopenMidiOutputPort()) },
    { 1408, 1408, HANDLER (UpdateTooltipWindow()) },
    { 1603, 1610, [] (T& t, int command, uint32_t) { t.SwapScene (command - 1602); } },
    { 1611, 1611, [] (T& t, int, uint32_t) {
          Queue (t.m_deviceManager, &OstraDeviceManager::opBypassAllBlocks,
                 [] (PresetStateMachine& m) { m.jobArgument = 1; }); } },
    { 1705, 1705, [] (T& t, int, uint32_t) {
          Queue (t.m_deviceManager, &OstraDeviceManager::opLibraryLoad, [] (PresetStateMachine&) {}); } },
    { 1901, 1901, [] (T& t, int, uint32_t) { if (t.m_snapshotList != nullptr) t.m_snapshotList->Clear(); } },
    { 2000, 2000, GridCommand },
    { 2001, 2001, [] (T& t, int, uint32_t argument) { t.MoveBlocks (argument); } },
    { 2002, 2002, [] (T& t, int, uint32_t argument) { t.InsertLibraryBlock ((int) argument); } },
    { 2225, 2229, SetSetting },
    { 2232, 2234, SetSetting },
    { 2300, 2300, SHELL (QueueInterfaceTask (2)) },
    { 2301, 2301, SHELL (ShowAboutBox()) },
    { 2303, 2303, SHELL (QueueInterfaceTask (3)) },
    { 2304, 2304, SHELL (QueueInterfaceTask (4)) },
    { 2401, 2401, HANDLER (RenameScene()) },
    { 2402, 2402, HANDLER (EditSceneNumber()) },
    { 2407, 2407, HANDLER (ShowSceneManager()) },
    { 2408, 2413, [] (T& t, int command, uint32_t) { t.SetChannel (command - 2408, false); } },
    { 2414, 2448, [] (T& t, int command, uint32_t) {
          // Source s owns the five ids from 2414 + 6s; its targets are the other channels in order.
          const int offset = command - 2414, source = offset / 6, position = offset % 6;
          if (position < 5)
              t.CopyChannel (source, position < source ? position : position + 1); } },
    { 2480, 2487, [] (T& t, int command, uint32_t) { t.CopyScene (1u << (command - 2480)); } },
    { 2488, 2488, [] (T& t, int, uint32_t) { t.CopyScene (0xFF); } },
    { 2489, 2489, HANDLER (CopySceneToEnd()) },
    { 2490, 2495, [] (T& t, int command, uint32_t) { t.SetChannel (command - 2490, true); } },
    { 2509, 2509, HANDLER (CopyChannelToClipboard()) },
    { 2510, 2510, HANDLER (PasteChannelClipboard()) },
    { 2511, 2511, HANDLER (CopyChannelToAll()) },
    { 2512, 2512, GridCommand },
    { 2514, 2514, HANDLER (ShowPerformControls()) },
    { 2542, 2542, HANDLER (UndoRedo (true)) },
    { 2543, 2543, HANDLER (UndoRedo (false)) },
    { 2544, 2544, HANDLER (UnlinkAllGlobalBlocks()) },
    { 2550, 2550, HANDLER (SoftResetAmpChannel()) },
    { 2551, 2552, [] (T& t, int command, uint32_t) { if (auto* s = t.GetShell()) s->PostCommandMessage (command); } },
    { 2553, 2555, [] (T& t, int command, uint32_t) { t.SetAuditionGuidance (command); } },
    { 2556, 2556, HANDLER (HandleToolsNamCapture()) },
};
// clang-format on
#undef SHELL
#undef HANDLER

juce::Array<OstraCommandTarget::DISPATCH_ROW>& OstraCommandTarget::ExtraDispatchRows()
{
    static juce::Array<DISPATCH_ROW> rows;
    return rows;
}

namespace
{
/** The effect editor's page-step, library and performance-slot commands; nothing without an editor. */
struct EditorCommandRows
{
    static void Call (OstraCommandTarget& t, const std::function<void (CommandEditorAccess&)>& call)
    {
        if (auto* shell = t.GetShell())
            if (auto* editor = shell->GetEffectEditor())
                call (*editor);
    }

    EditorCommandRows()
    {
        auto& rows = OstraCommandTarget::ExtraDispatchRows();
        rows.add ({ 1218, 1219, [] (OstraCommandTarget& t, int command, uint32_t) {
                       Call (t, [command] (CommandEditorAccess& e) { e.SelectAdjacentPage (command == 1218); });
                   } });
        rows.add ({ 1700, 1701, [] (OstraCommandTarget& t, int command, uint32_t) {
                       Call (t, [command] (CommandEditorAccess& e) { e.SaveToLibrary (command == 1700 ? 1 : 2); });
                   } });
        rows.add ({ 1702, 1702, [] (OstraCommandTarget& t, int, uint32_t) {
                       Call (t, [] (CommandEditorAccess& e) { e.RenameLibraryEntry(); });
                   } });
        rows.add ({ 1703, 1703, [] (OstraCommandTarget& t, int, uint32_t) {
                       Call (t, [] (CommandEditorAccess& e) { e.DeleteLibraryEntry(); });
                   } });
        rows.add ({ 1704, 1704, [] (OstraCommandTarget& t, int, uint32_t) {
                       Call (t, [] (CommandEditorAccess& e) { e.ShowLibraryFolder(); });
                   } });
        // "Top A" to "Bottom E": per-preset slots first, then the same ten global ones.
        rows.add ({ 2516, 2535, [] (OstraCommandTarget& t, int command, uint32_t) {
                       const int index = command - 2516;
                       Call (t, [index] (CommandEditorAccess& e) { e.AddPerformControl (index % 10, index >= 10, -1, -1); });
                   } });
    }
};
const EditorCommandRows editorCommandRows;
} // namespace

//==============================================================================
OstraCommandTarget::OstraCommandTarget (MidiProcessing* transport, OstraGlobalConfiguration* configuration,
                                        OstraDeviceManager* deviceManager)
    : m_transport (transport), m_deviceManager (deviceManager), m_configuration (configuration)
{
    if (deviceManager != nullptr)
    {
        m_blockLibrary = deviceManager->blockLibraryManager;
        m_effectManager = deviceManager->effectManager;
        deviceManager->addChangeListener (this);
    }
}

OstraCommandTarget::~OstraCommandTarget()
{
    SetShell (nullptr);
    if (m_deviceManager != nullptr)
        m_deviceManager->removeChangeListener (this);
}

void OstraCommandTarget::SetShell (CommandShell* shell)
{
    if (m_listenedPicker != nullptr)
        m_listenedPicker->removeChangeListener (this);
    m_listenedPicker = nullptr;
    m_shell = shell;
    if (m_fileCommands != nullptr)
        GetFileCommands(); // let go of the old shell's picker and dialogs
    if (shell != nullptr)
        if ((m_listenedPicker = shell->GetDevicePicker()) != nullptr)
            m_listenedPicker->addChangeListener (this);
}

//==============================================================================
void OstraCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (auto* table : RegisteredCommandTables)
        CollectMenuTableCommands (table, &commands);
    for (int id : { 2000, 2001, 2004, 2002, 2003, 1108, 2401, 2402, 1122, 1123, 1124, 1218, 1219, 1117, 1500, 1109,
                    1110, 1111, 1112, 1113, 1114, 1115, 1116, 1209, 1406, 1407, 1408, 2537, 2550 })
        commands.add (id);
}

bool OstraCommandTarget::IsCommandSupported (int commandId)
{
    switch (commandId)
    {
        case 1315: case 2551: case 2553: case 2554: case 2555: case 2556: case 2557:
            return m_deviceManager != nullptr && m_deviceManager->SupportsNamModels();
        default:
            return true;
    }
}

CommandItemFilter OstraCommandTarget::GetMenuFilter()
{
    return [this] (int32_t id) { return IsCommandSupported (id); };
}

bool OstraCommandTarget::perform (const InvocationInfo& info)
{
    Perform (info.commandID);
    return true;
}

bool OstraCommandTarget::Perform (int commandId)
{
    const int command = commandId & 0xFFFF;
    const auto argument = (uint32_t) commandId >> 16;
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
    m_unhandled.add (commandId);
    ShowComingSoon (command);
    return false;
}

void OstraCommandTarget::ShowTuner()
{
    if (m_shell != nullptr)
        m_shell->ShowTuner();
}

void OstraCommandTarget::ShowSceneManager()
{
    if (m_shell != nullptr)
        m_shell->ToggleSceneManager();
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

void OstraCommandTarget::UpdateTooltipWindow()
{
    if (m_shell != nullptr)
        m_shell->UpdateTooltipWindow();
}

void OstraCommandTarget::ShowComingSoon (int commandId)
{
    juce::ApplicationCommandInfo info (commandId);
    getCommandInfo (commandId, info);
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, info.shortName, "Coming soon.");
}


//==============================================================================
void OstraCommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (source == m_deviceManager)
        return OnDeviceEvent();
    if (m_shell != nullptr && source == m_shell->GetDevicePicker())
        return OnDevicePickerEvent();
    if (m_shell != nullptr && source == m_shell->GetPicker())
        return OnPickerEvent();
}

void OstraCommandTarget::ApplyEnableRule (int32_t code)
{
    switch (code)
    {
        // Change Preset (25) and Revert Preset (27) run long enough to count as
        // busy: every command but Pause waits for their done codes.
        case 3: case 7: case 9: case 15: case 19: case 21: case 25: case 27: case 29: case 35: case 37: case 39:
        case 41: case 43: case 49: case 81: case 111: case 115: case 117:
            m_commandsEnabled = false;
            break;
        case 1: case 4: case 8: case 10: case 16: case 20: case 22: case 26: case 28: case 30: case 36: case 38:
        case 40: case 42: case 44: case 50: case 82: case 112: case 116: case 118:
            m_commandsEnabled = true;
            break;
        default:
            break;
    }
}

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
    m_identity.reportedPresetCount = dm.sysInfoValid ? (int) dm.sysInfo.values[4] : 0;
}

void OstraCommandTarget::OnDeviceEvent()
{
    auto& dm = *m_deviceManager;
    const auto code = dm.GetEvent();
    auto* picker = m_shell != nullptr ? m_shell->GetPicker() : nullptr;
    switch (code)
    {
        case 4:
            CopyIdentity();
            m_commandsEnabled = true;
            return;
        case 16:
        case 22:
            dm.SaveDefinitionsIfChanged();
            if (m_configuration != nullptr)
                m_configuration->m_editorVersion = 0x010712;
            if (picker != nullptr)
                picker->SetControlsEnabled (true);
            // The manager window's mode switch after a cab-name refresh comes with the manager.
            break;
        case 19:
        case 21:
            if (picker != nullptr)
                picker->SetControlsEnabled (false);
            break;
        case 20:
            dm.SaveDefinitionsIfChanged();
            if (picker != nullptr)
                picker->SetControlsEnabled (true);
            if (m_pickerPurpose != 0)
                ShowPresetPicker();
            m_commandsEnabled = true;
            return;
        case 24:
            return;
        default:
            break;
    }
    ApplyEnableRule (code);
}

void OstraCommandTarget::OnPickerEvent()
{
    auto* picker = m_shell->GetPicker();
    if (m_configuration != nullptr && picker->m_sortAlpha != nullptr)
        m_configuration->m_presetPickerSort = picker->m_sortAlpha->getToggleState();
    if (m_configuration != nullptr && picker->m_pbBanks != nullptr)
        m_configuration->m_presetPickerPbBanks = picker->m_pbBanks->getToggleState();

    juce::int32 index = -1;
    const auto result = picker->GetResult (index);
    switch (result)
    {
        case PickerWindow::resultClosed:
            picker->Close();
            m_pickerPurpose = 0;
            m_receivedPresets.clear();
            m_receivedModelId = 254;
            break;
        case PickerWindow::resultChosen:
            if (m_pickerPurpose == 1)
            {
                if (m_deviceManager != nullptr)
                    m_deviceManager->ChangePreset (index, true);
                if (! picker->IsPinned())
                {
                    picker->Close();
                    m_pickerPurpose = 0;
                }
            }
            else if (m_pickerPurpose == 3)
            {
                if (ConfirmSaveTo (index))
                {
                    picker->Close();
                    m_pickerPurpose = 0;
                }
            }
            else if (m_pickerPurpose == 5)
            {
                GetFileCommands().ChooseReceivedPreset (index);
            }
            break;
        case PickerWindow::resultRefresh:
            if (m_deviceManager != nullptr && m_deviceManager->IsConnected())
                Queue (m_deviceManager, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});
            break;
        case PickerWindow::resultManage:
            picker->Close();
            m_pickerPurpose = 0;
            Perform (1302);
            break;
        default:
            break;
    }
}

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
                int32_t inIndex = -1, outIndex = -1;
                m_shell->GetDevicePickerSelection (inName, inIndex, outName, outIndex);
                m_configuration->m_midiInPort = inName;
                m_configuration->m_midiOutPort = outName;
                m_configuration->m_pendingPortChoice = { true, inIndex, outIndex };
            }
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
    m_manageRequest = 0;
}

void OstraCommandTarget::manageDialogRequest (int kind)
{
    auto* dm = m_deviceManager;
    const bool connected = dm != nullptr && dm->IsConnected();
    switch (kind)
    {
        case 0:
            if (connected)
                Queue (dm, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});
            m_manageRequest = 1;
            break;
        case 1:
        case 2:
            if (connected)
                Queue (dm, &OstraDeviceManager::opRefreshCabinetNames, [] (PresetStateMachine& m) { m.jobArgument = -1; });
            m_manageRequest = kind + 1;
            break;
        case 3:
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

bool OstraCommandTarget::QueueRefreshPresetNames()
{
    if (m_deviceManager == nullptr || ! m_deviceManager->identified)
        return false;
    return Queue (m_deviceManager, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});
}

int OstraCommandTarget::GetPresetCount() const
{
    if (! m_identity.valid)
        return 0;
    return PRESET_COUNT_BY_MODEL (m_identity.modelId, (int) m_identity.firmwareMajor, (int) m_identity.firmwareMinor,
                                  m_identity.reportedPresetCount);
}

uint16_t OstraCommandTarget::GetSelectedBlockId()
{
    auto* grid = Grid (*this);
    return grid != nullptr ? grid->GetSelectedBlockId() : 0;
}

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
    if (DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, "TK7-Raze",
                                          "Are you sure you want to unlink all blocks in the current preset?"))
        Queue (m_deviceManager, &OstraDeviceManager::opUnlinkAllGlobalBlocks, [] (PresetStateMachine&) {});
}

void OstraCommandTarget::SoftResetAmpChannel()
{
    if (m_deviceManager != nullptr)
        if (const auto id = GetCurrentBlockId(); id != 0)
            m_deviceManager->SoftResetCurrentChannel (id);
}

void OstraCommandTarget::SetAuditionGuidance (int commandId)
{
    if (m_configuration != nullptr)
        m_configuration->m_namDownloadGuidance = commandId == 2553 ? "every" : commandId == 2554 ? "session" : "never";
    if (m_shell != nullptr)
        m_shell->PostCommandMessage (commandId);
}

void OstraCommandTarget::HandleToolsNamCapture()
{
    if (m_shell != nullptr)
        m_shell->PostCommandMessage (2556);
}
