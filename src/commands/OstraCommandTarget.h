#pragma once
// The application's one command target. It registers the command set of the
// command tables, answers each command's texts, keys and enabled and ticked
// state, maps each command id to its handler or device operation, and follows
// the device manager's operation events to finish the commands that wait for
// one. It owns no panel: the application hands it the shell around it.
#include "commands/CommandShell.h"
#include "commands/KorManageDialog.h"
#include "files/PresetFileCommands.h"
#include "widgets/CommandTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

class MidiProcessing;
class PresetFileCommands;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class BlockLibraryManager;
class LocalizedText;
class EffectManager;
struct STRING_PAIR_LIST;
struct DEVICE_INFO;

/** A command's state as command information reads it, taken once per call. */
struct COMMAND_STATE
{
    bool dialogOpen = false;
    bool managerVisible = false;
    bool sequencerVisible = false;
    bool performVisible = false;
    bool connected = true;
    bool paused = false;
    bool controllersShown = false;
    bool cellSelected = false;
    int row = 0, column = 0;
    int effectId = 0;       // the current block's
    int blockType = 0;
    int channel = 0;
    int channelCount = 0;
    bool shunt = false;
    int modelId = 0;
    bool statusValid = false;
    int currentScene = 0;
    juce::String sceneNames[8];
};

class OstraCommandTarget : public juce::ApplicationCommandTarget,
                           public juce::ChangeListener,
                           public KorManageDialogListener
{
public:
    /** The managers are borrowed; any may be null. */
    OstraCommandTarget (MidiProcessing* transport, OstraGlobalConfiguration* configuration,
                        OstraDeviceManager* deviceManager);
    ~OstraCommandTarget() override;

    /** The application's side, once the main window and its content exist
        (null detaches); the target starts listening to the device picker. */
    void SetShell (CommandShell* shell);
    CommandShell* GetShell() const noexcept { return m_shell; }

    //==============================================================================
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    /** Dispatches; always reports the command as handled. */
    bool perform (const InvocationInfo& info) override;
    /** The model check: the NAM commands need a unit that holds NAM models. */
    virtual bool IsCommandSupported (int commandId);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void manageDialogClosed() override;
    void manageDialogRequest (int kind) override;

    /** The menus' item filter: rejects what IsCommandSupported rejects. */
    CommandItemFilter GetMenuFilter();

    /** Performs a command as a menu invocation would (argument in the upper
        16 bits); false, doing nothing but record it in m_unhandled, for an id
        no row carries. */
    bool Perform (int commandId);

    /** The state snapshot command information works from. */
    COMMAND_STATE TakeState();
    /** The preset count of the identified unit, 0 before identification. */
    int GetPresetCount() const;

    //==============================================================================
    // Preset and scene handlers
    void ShowPresetPicker();
    bool ConfirmSaveTo (int presetNumber);
    void SavePreset();
    void ClearPreset();
    void StepPreset (bool forward);
    void RenamePreset();
    void EditPresetNumber();
    void RenameScene();
    void EditSceneNumber();
    void SaveAllBlocksToLibrary();
    void SwapScene (int scene);
    void CopyScene (uint32_t mask);
    void CopySceneToEnd();

    // Block and channel handlers
    void CutBlock();
    void CopyBlock();
    void PasteBlock();
    void SetBypass (int mode, bool allScenes);
    void NextChannel();
    void ResetCurrentChannel();
    /** Also the grid's drop and the menu bar's Insert items. */
    void InsertBlock (uint16_t effectId);
    void MoveRowOrColumn (int direction);
    void MoveBlocks (uint32_t argument);
    void InsertLibraryBlock (int entryNumber);
    void SetChannel (int channel, bool allScenes);
    void CopyChannel (int source, int target);
    void CopyChannelToClipboard();
    void PasteChannelClipboard();
    void CopyChannelToAll();
    void UndoRedo (bool undo);
    void UnlinkAllGlobalBlocks();
    void SoftResetAmpChannel();
    void SetAuditionGuidance (int commandId);
    void HandleToolsNamCapture();

    // Preset file commands (FileCommands.cpp): the import dispatcher for any
    // file the user brings, the exports, the snapshots and Sysex File Info.
    /** Imports a parameter script, a bundle or a SysEx file by kind; with
        rememberFolder its folder becomes the import folder. False when it
        showed an error or there is no device manager. */
    virtual bool ImportFile (const juce::String& path, bool rememberFolder);
    /** Kinds 0 (SysEx file), 3 (snapshot), 4 (template), 5 (bundle). */
    void ExportPreset (int kind);
    void ImportPreset();
    void NewFromTemplate();
    void ConfirmImportOverEdited (const juce::MemoryBlock& preset);
    void ShowSnapshotsFolder();
    void LoadSnapshot (int index);
    void ShowSysexFileInfo();
    static void ClearByteBufferList (juce::OwnedArray<juce::MemoryBlock>& list);
    /** The file commands, pointed at the shell's picker, dialogs and editor page. */
    PresetFileCommands& GetFileCommands();

    //==============================================================================
    /** The block a channel command acts on: the editor's, else the grid's selected one. */
    uint16_t GetCurrentBlockId();
    uint16_t GetSelectedBlockId();

    MidiProcessing* m_transport = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;
    BlockLibraryManager* m_blockLibrary = nullptr;
    LocalizedText* m_localizedText = nullptr;
    EffectManager* m_effectManager = nullptr;
    /** The remembered snapshot files of the control bar's snapshot menu. */
    STRING_PAIR_LIST* m_snapshotList = nullptr;

    bool m_commandsEnabled = true;
    int m_pickerPurpose = PickerPurpose::none;
    int m_manageRequest = 0;
    bool m_exportPresetNamesPending = false;
    bool m_openExchangePending = false;
    bool m_exportNamNamesPending = false;
    juce::OwnedArray<juce::MemoryBlock> m_receivedPresets;
    uint8_t m_receivedModelId = 254;

    /** The device identity copied at the device-version done event. */
    struct IDENTITY_COPY
    {
        bool valid = false;
        bool connected = false;
        uint8_t modelId = 0;
        uint32_t firmwareMajor = 0, firmwareMinor = 0;
        int reportedPresetCount = 0;
    } m_identity;

    /** Ids that reached no dispatch row (read by tests). */
    juce::Array<int> m_unhandled;

    /** One dispatch row: the command id range and its handler with the argument. */
    struct DISPATCH_ROW
    {
        int first, last;
        void (*handler) (OstraCommandTarget&, int command, uint32_t argument);
    };
    static const DISPATCH_ROW kDispatch[];
    /** The panel commands: the shell owns the panels. */
    void ShowTuner();
    void ShowSceneManager();
    void ToggleSwitchLayoutEditor();
    void TogglePerPresetSwitchEditor();
    void ShowPerformControls();
    void ShowPreferences();

    // Panel, dialog and tool handlers (PanelDialogCommands.cpp)
    /** Ids 1 (Setup) and 2 (Controllers) in the editor; 199-201 their editors'
        commands; any other id selects the grid cell that holds it. */
    void ShowPanel (int effectId);
    void ShowQuickBuild();
    void ShowLeveling();
    void ShowDevicePicker();
    /** 0 editor, 1 firmware, 2 factory presets: the window's task, queued once. */
    void CheckForUpdates (int which);
    /** Asks before edits are lost, then the manager in preset mode. */
    void ShowManagePresets();
    void ShowManageCabs (bool longform);
    void ShowManageNamModels();
    /** The manager in preset mode, without the question (a names refresh done). */
    /** The names refresh the manager asked for has ended: the open window shows them in place. */
    void ServeManagerRequest();
    void FocusGrid();
    void OpenBrowserFolder();
    void ToggleBrowserFavoritesOnly();
    void ToggleBrowserAutoAudition();
    /** Opens the exchange once the unit's preset names are all known, reading them first when not. */
    void ShowExchange();
    /** Past the songs feature gate (its refusal in a notice), the songs window. */
    void ShowSetsSongs();
    void UpdateTooltipWindow();
    /** Rows added by later features (file commands, panels); searched after kDispatch. */
    static juce::Array<DISPATCH_ROW>& ExtraDispatchRows();

private:
    CommandShell* m_shell = nullptr;
    std::unique_ptr<PresetFileCommands> m_fileCommands;
    juce::ChangeBroadcaster* m_listenedPicker = nullptr;

    void OnDeviceEvent();
    void OnPickerEvent();
    void OnDevicePickerEvent();
    void ApplyEnableRule (int32_t code);
    void CopyIdentity();
    bool QueueRefreshPresetNames();
    /** Switches the manager to a mode once every dialog closed; a refusing one keeps it. */
    void OpenManagerMode (int mode);
    /** The message catalogue's text of an id, else the fallback. */
    juce::String CatalogueText (int id, const char* fallback) const;

    JUCE_DECLARE_NON_COPYABLE (OstraCommandTarget)
};
