#pragma once
// The main window's content: one component at the 1280 by 932 design size that
// owns every panel, dialog and overlay of the editor, the operation progress
// bar and the message bubble. Each ordered list of panels (creation, scaling,
// hiding) is one table in MainContentComponent.cpp; a panel to come adds its
// slot and its rows there.
#include "app/AboutBoxOverlay.h"
#include "app/AppServices.h"
#include "app/DeviceEnumerator.h"
#include "app/PausedCommContent.h"
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/Z7BubbleMessage.h"
#include "grid/GridUnitContent.h"
#include "device/DeviceServices.h"
#include "widgets/ORNProgressBar.h"
#include "grid/ControlUnitContent.h"
#include "panels/AmpInfoPopup.h"
#include "panels/LevelingPanel.h"
#include "panels/MetersPanel.h"
#include "panels/PanelCommands.h"
#include "panels/QuickBuildPanel.h"
#include "editor/EffectEditorContent.h"
#include "files/PresetCabBundleExport.h"
#include "files/PresetCabBundleImport.h"
#include "panels/PerformCtrlsPanel.h"
#include "footctl/PbConfigDlg.h"
#include "footctl/PbCsMidiDlg.h"
#include "footctl/PbDevicesDlg.h"
#include "footctl/PbLayoutLinksDlg.h"
#include "footctl/PPSwitchEditor.h"
#include "footctl/PbSwitchEditor.h"
#include "panels/SceneManagerPanel.h"
#include "editor/ModifierDialog.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/KorManageDialog.h"
#include "panels/SequencerDialog.h"
#include "panels/TunerContent.h"
#include "prefs/PreferencesDialog.h"
#include "songs/SongSetListDlg.h"

#include <juce_gui_extra/juce_gui_extra.h>

class MainAppWindow;
class KorChangeClient;
class KorChangeWindow;
class AppCommandShell;
class OstraCommandTarget;
class TK7DeviceManager;
class GridShellHost;
class TK7GlobalConfiguration;
class TK7ImageDepot;
class LocalizedText;
class SkinManager;
class PickerWindow;


class MainContentComponent : public juce::Component,
                             public juce::DragAndDropContainer,
                             public juce::AsyncUpdater,
                             public APP_SERVICES
{
public:
    explicit MainContentComponent (MainAppWindow* owner);
    ~MainContentComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void handleAsyncUpdate() override;

    /** The window zoom: the content's width over the design width (the window
        frame is not part of it, so the design size gives exactly 1.0). */
    double GetZoom() const;

    /** Shows the text in the one bubble for displayMs (negative: the skin's
        default time; 0: until a click). */
    void ShowBubbleMessage (const juce::String& text, int displayMs);

    /** Hides every open dialog; false when one refused to close. */
    bool HideAllDialogs (bool alsoPreferences, bool alsoDevicePicker);
    /** Hides the docked panels. */
    void HidePanels (bool alsoPerformControls);
    /** Closes a shown picker, its listeners told it was closed. */
    void ClosePicker();
    /** What clearing the stage hides before a panel shows. */
    enum StageClearing
    {
        dialogsOnly,
        dialogsAndDockedPanels
    };
    /** Clears the stage: hides every visible dialog (preferences and device
        picker included) and, for a docked panel, the other docked panels,
        remembering the grid's selected cell; HideAllDialogs' answer. */
    bool ClearStage (StageClearing what);
    /** Gives the editor back after a docked panel: the grid's selected cell,
        else the one selected when the panel opened, is selected again, unless
        the editor still shows the selected cell's block. */
    void GiveEditorBack();

    /** Command Cmd::quickBuild: hides a shown quick-build palette and gives the grid's
        selection back to the editor, or clears the stage, fills the palette
        and shows it. */
    void ToggleQuickBuild();
    /** Command Cmd::presetLeveling: the leveling window closes, or opens with its controls. */
    void ToggleLeveling();
    /** Hides a docked panel: no keyboard focus, invisible. */
    static void HideDockedPanel (juce::Component& panel);
    /** Shows a docked panel: visible, wanting and given the keyboard focus. */
    static void ShowDockedPanel (juce::Component& panel);
    // ---- the pop-up panels: tuner, scene manager, performance controls, sequencer
    /** Clears the stage (dialogs) and opens the tuner. */
    void ShowTuner();
    /** Hides the shown scene manager, else clears the stage and opens it behind its gate. */
    void ToggleSceneManager();
    /** Command 2406: closes the shown switch-layout editor and selects the grid
        cell again, or clears the stage and the grid's selection and opens it. */
    void ToggleSwitchLayoutEditor();
    /** Closes a shown switch-layout editor through its close (which turns the
        unit's EZ mode off), the block page it kept under the editor going too. */
    void CloseSwitchLayoutEditor();
    /** Command 2513: hides the shown per-preset switch editor (the switch-layout
        editor's switch is selected again), else clears the stage and opens it. */
    void TogglePerPresetSwitchEditor();
    /** Hides the shown performance controls, else clears the stage and opens them behind their gate. */
    void TogglePerformControls();

    /** Whether any of the dialogs that keep communication from pausing is visible. */
    bool IsPauseBlockingDialogVisible() const;
    /** Whether any of the dialogs that count as open for the commands' enabling is visible. */
    bool IsAnyDialogVisible() const;

    /** Remembers the file and opens the firmware tool on a later turn; nothing
        while the tool is open. */
    void OpenFirmwareTool (const juce::String& path);
    void LaunchFirmwareTool() { OpenFirmwareTool ({}); }
    bool IsFirmwareToolOpen() const { return m_firmwareTool != nullptr; }

    /** Every scalable child, in the order they are scaled. */
    juce::Array<ORNResizableComponent*> GetScalableChildren() const;

    const int m_designWidth = 1280, m_designHeight = 932;

    // The application's managers are APP_SERVICES'.
    MainAppWindow* m_mainWindow = nullptr;

    juce::Font m_bubbleFont;
    float m_bubbleFontHeight = 12.0f;
    juce::Colour m_bubbleTextColour { 0xff000000 };
    juce::Colour m_bubbleBackgroundColour { 0xffffffff };
    int m_bubblePopTime = 2000;
    juce::Rectangle<int> m_progressBarArea;
    juce::String m_pendingFirmwareFile;

    std::unique_ptr<ORNProgressBar> m_progressBar;
    std::unique_ptr<Z7BubbleMessage> m_bubbleMessage;
    /** What the command target reaches of the window, this content and its panels. */
    std::unique_ptr<AppCommandShell> m_commandShell;
    // Panel slots, in creation order of the table that builds them.
    /** What the control bar asks of the shell (commands, panels, pop-ups). */
    std::unique_ptr<ControlUnitHost> m_controlUnitHost;
    std::unique_ptr<TK7ControlUnitContent> m_controlUnit;
    std::unique_ptr<GridShellHost> m_gridHost;
    std::unique_ptr<GridUnitContent> m_gridUnit;
    /** What the effect editor asks of the shell. */
    std::unique_ptr<EffectEditorHost> m_effectEditorHost;
    std::unique_ptr<TK7EffectEditorContent> m_effectEditor;
    /** The one block-library name dialog, shared by its users. */
    std::unique_ptr<BlockLibrarySaveDlg> m_libraryDialog;
    /** The one modifier dialog, opened by the editor, the scene manager and the sequencer. */
    std::unique_ptr<ModifierDialog> m_modifierDialog;
    /** The one picker window of the drop-downs, the preset picker and the cab picker. */
    std::unique_ptr<PickerWindow> m_pickerWindow;
    std::unique_ptr<PausedCommContent> m_pausedComm;
    std::unique_ptr<OstraDeviceEnumerator> m_deviceEnumerator;
    std::unique_ptr<AboutBoxOverlay> m_aboutBox;
    std::unique_ptr<PresetCabBundleExport> m_bundleExport;
    std::unique_ptr<PresetCabBundleImport> m_bundleImport;
    std::unique_ptr<BrowserChooserDlg> m_browserDialog; // the browser's folder scan, which the manager finds here
    /** What the control bar drives of the export dialog. */
    std::unique_ptr<BundleExportDialogAccess> m_bundleExportAccess;
    /** The Help, name-list and update-all commands (the command target reaches
        them through the dispatch rows this content registers). */
    std::unique_ptr<PanelCommands> m_panelCommands;
    std::unique_ptr<QuickBuildPanel> m_quickBuild;
    std::unique_ptr<AmpInfoPopup> m_ampInfoPopup;
    /** The preferences overlay, built from the skin on its first opening. */
    std::unique_ptr<TK7PreferencesDialog> m_preferences;
    /** The two top-level windows of the content: built at start-up, shown by their commands. */
    std::unique_ptr<MetersWindow> m_metersWindow;
    std::unique_ptr<PresetLevelingWindow> m_levelingWindow;
    /** The exchange's window and its connection to the service. */
    std::unique_ptr<KorChangeClient> m_exchangeClient;
    std::unique_ptr<KorChangeWindow> m_korChangeWindow;
    /** The parameter controls of the leveling window. */
    std::unique_ptr<OstraControlManager> m_controlManager;
    OstraControlManager* m_levelingControls = nullptr;
    EffectLayoutManager* m_layoutManager = nullptr;
    /** What the tuner, scene manager, performance controls and sequencer ask of the shell. */
    std::unique_ptr<PanelHost> m_panelHost;
    std::unique_ptr<TunerContent> m_tuner;
    std::unique_ptr<SequencerDialog> m_sequencer;
    std::unique_ptr<SceneManagerPanel> m_sceneManager;
    std::unique_ptr<PerformCtrlsPanel> m_performCtrls;
    /** The songs window, built hidden with the pop-up panels. */
    std::unique_ptr<SongSetListDlg> m_songSetList;
    std::unique_ptr<TK7PbSwitchEditor> m_pbSwitchEditor;
    /** The per-preset switch editor, a docked panel like the switch-layout editor. */
    std::unique_ptr<PPSwitchEditor> m_ppSwitchEditor;
    /** The foot-controller overlays: settings, connected controllers, control-switch MIDI, layout links. */
    std::unique_ptr<PbConfigDlg> m_pbConfig;
    std::unique_ptr<PbDevicesDlg> m_pbDevices;
    std::unique_ptr<PbCsMidiDlg> m_pbCsMidi;
    std::unique_ptr<PbLayoutLinksDlg> m_pbLayoutLinks;
    GridUnitContent::SELECTED_CELL m_cellBeforeDockedPanel; ///< selected again when the docked panel closes
    /** The preset, cab and NAM manager: built hidden, shown by its mode commands. */
    std::unique_ptr<ManagerHost> m_managerHost;
    std::unique_ptr<TK7KorManageDialog> m_manager;
    /** The firmware tool's window content while it runs (none in this build). */
    std::unique_ptr<juce::Component> m_firmwareTool;

private:
    /** The grid holds a selected cell (not in keyboard mode) whose block the editor shows. */
    bool EditorStillShowsSelectedCell() const;
    void ReadSkinSettings();
    void CreateChildComponents();
    // The steps of CreateChildComponents; AddChildrenInOrder stacks what they built.
    void CreateBubbleMessage();
    void CreateControlBar();
    void CreateEditor();
    void CreateGrid();
    void CreateDockedPanels();
    void CreateLevelingAndMeters (const ComponentCommContext& comm, OstraControlManager* controlManager);
    void CreateExchange (OstraControlManager* controlManager);
    void CreateOverlays();
    void CreatePopupPanels();
    void CreateProgressBar();
    void AddChildrenInOrder();
    void ConnectChangeListeners();
    /** The application's command manager, when the running application is the editor's. */
    juce::ApplicationCommandManager* FindCommandManager() const;
};
