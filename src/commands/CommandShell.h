#pragma once
// What the command target reaches of the application above it: the main
// window, the main content and its dialogs, the device picker and the panels
// the commands drive. The command layer sits below the application, so the
// application implements this interface and hands it to the command target;
// every answer has a neutral default for a target that runs without a shell.
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class GridUnitContent;
class TK7ControlUnitContent;
class PickerWindow;
class PresetCabBundleImport;
class Z7ComponentComm;

/** The effect editor as the commands read it; the editor implements it. */
class CommandEditorAccess
{
public:
    virtual ~CommandEditorAccess() = default;
    /** The effect id the editor shows, 0 for none. */
    virtual uint16_t GetShownEffectId() const = 0;
    /** The name of one channel (0 = A) of a block; empty when it has none. */
    virtual juce::String GetChannelName (uint16_t effectId, int channel) const = 0;
    /** Whether the editor's library drop-down has an entry selected. */
    virtual bool HasLibrarySelection() const = 0;
    /** The page that parameter scripts are sent through, and its undo manager. */
    virtual Z7ComponentComm* GetPageComm() { return nullptr; }
    virtual juce::UndoManager* GetPageUndoManager() { return nullptr; }
    /** The editor's page-step and library commands. */
    virtual void SelectAdjacentPage (bool /*next*/) {}
    /** 1 = Save (onto the linked entry when there is one), 2 = Save As. */
    virtual void SaveToLibrary (int /*mode*/) {}
    virtual void RenameLibraryEntry() {}
    virtual void DeleteLibraryEntry() {}
    virtual void ShowLibraryFolder() {}
    /** Assigns a control to performance slot 0-9 (per-preset or global); the
        ids -1 take the editor's last touched control. */
    virtual void AddPerformControl (int /*slot*/, bool /*global*/, int /*effectId*/, int /*paramId*/) {}
    /** Shows a block (0 none), asking for its values. */
    virtual void ShowBlock (uint16_t /*effectId*/) {}
};

/** The manager's side-panel browser as its commands drive it; none while the
    manager has no browser. */
class CommandBrowserAccess
{
public:
    virtual ~CommandBrowserAccess() = default;
    /** Opens the folder-scan dialog for the list's mode, no files given yet. */
    virtual void StartFolderScan (bool recursive) = 0;
    virtual bool IsFavoritesOnly() const = 0;
    /** Sets the view filter and rebuilds the visible rows. */
    virtual void SetFavoritesOnly (bool on) = 0;
    virtual bool IsAutoAudition() const = 0;
    /** Turns auto-audition on as far as the manager's mode allows (NAM mode:
        only where the unit auditions models), the button following silently. */
    virtual void SetAutoAudition (bool on) = 0;
};

class CommandShell
{
public:
    virtual ~CommandShell() = default;

    // ---- the main window ---------------------------------------------------
    virtual bool HasMainWindow() const { return false; }
    virtual void SetFullScreen() {}
    virtual void SetNormalSize() {}
    /** Asks the window to pause or resume communication on its next tick;
        nothing when it has no transport. */
    virtual void RequestPauseToggle() {}
    virtual void ReopenMidiInputPort() {}
    virtual void ReopenMidiOutputPort() {}
    virtual void ShowAboutBox() {}
    /** The application's tooltip window follows SHOW_TOOLTIPS: made (1250 ms
        delay) when it is set and there is none, deleted when it is not. */
    virtual void UpdateTooltipWindow() {}
    /** Queues one of the window's interface tasks (update checks) once. */
    virtual void QueueInterfaceTask (int /*task*/) {}
    /** The window's device-choice flag: while set it opens no port. */
    virtual void SetDeviceChoiceHold (bool /*hold*/) {}

    // ---- the main content ----------------------------------------------------
    /** Whether one of the content's modal-like dialogs is open and visible. */
    virtual bool IsAnyDialogVisible() const { return false; }
    /** Hides every open dialog; false when one refused to close. */
    virtual bool HideAllDialogs (bool /*alsoPreferences*/, bool /*alsoDevicePicker*/) { return true; }
    virtual void PostCommandMessage (int /*commandId*/) {}
    /** The undo manager of the dialog that shows and holds the keyboard focus, or none. */
    virtual juce::UndoManager* GetActiveUndoClient() { return nullptr; }
    virtual bool IsPerformPanelVisible() const { return false; }
    virtual bool IsManagerVisible() const { return false; }
    /** Opens (or switches) the manager window in a mode, reporting to `listener`. */
    virtual void OpenManager (class KorManageDialogListener* /*listener*/, int /*mode*/) {}
    /** The names the open manager asked for are in: it shows them in place. */
    virtual void RefreshManagerNames() {}
    /** The manager's browser pane: runs one of its menu commands, and tells a
        command's enabling and tick; false for a command the pane does not carry. */
    virtual bool PerformBrowserCommand (int /*commandId*/) { return false; }
    virtual bool GetBrowserCommandState (int /*commandId*/, bool& /*enabled*/, bool& /*ticked*/) const { return false; }
    virtual bool IsSequencerVisible() const { return false; }
    virtual bool IsSceneManagerVisible() const { return false; }
    virtual bool IsTunerVisible() const { return false; }

    // ---- the pop-up panels (tuner, scene manager, performance controls) ---------
    /** Clears the stage and opens the tuner. */
    virtual void ShowTuner() {}
    /** Hides the scene manager when shown, else clears the stage and opens it behind its gate. */
    virtual void ToggleSceneManager() {}
    /** Command 2406: shows the hidden switch-layout editor, hides the shown one. */
    virtual void ToggleSwitchLayoutEditor() {}
    /** Command 2513: shows the hidden per-preset switch editor, hides the shown one. */
    virtual void TogglePerPresetSwitchEditor() {}
    /** Hides the performance controls when shown, else clears the stage and opens them behind their gate. */
    virtual void TogglePerformControls() {}

    // ---- the panel, dialog and tool commands ---------------------------------------
    /** Hides the docked panels (quick build, scene manager, switch editors, and
        with the flag the performance controls). */
    virtual void HidePanels (bool /*alsoPerformControls*/) {}
    /** Command 2405: hides the shown quick-build panel, else clears the stage and shows it filled. */
    virtual void ToggleQuickBuild() {}
    /** Command 2515: closes the leveling window, else builds its controls and shows it. */
    virtual void ToggleLeveling() {}
    /** The manager's browser; none without a manager. */
    virtual CommandBrowserAccess* GetBrowser() { return nullptr; }

    // ---- the device picker ------------------------------------------------------
    /** Shows the picker scanning the ports whose names hold the filters (the
        model's default port names): the transport is disconnected and a scan started. */
    virtual void ShowDevicePicker (const juce::String& /*inputName*/, const juce::String& /*outputName*/) {}
    /** Clears the stage and shows the preferences, built on their first opening
        and set from the settings and the ports. */
    virtual void ShowPreferences() {}
    /** Writes the preset-name list that waits for the preset names; false when none waits. */
    virtual bool ServePendingPresetList() { return false; }
    /** Command 1310: opens the exchange window for the unit (its preset names complete). */
    virtual void ShowExchange() {}
    /** Clears the stage and shows the songs window for the connected unit. */
    virtual void ShowSetsSongs() {}
    /** The picker's broadcaster, which the target listens to; none without one. */
    virtual juce::ChangeBroadcaster* GetDevicePicker() { return nullptr; }
    /** 1 shown, 2 a unit chosen, 3 closed; 0 otherwise. */
    virtual int GetDevicePickerState() { return 0; }
    virtual void GetDevicePickerSelection (juce::String& /*inName*/, int32_t& /*inIndex*/, juce::String& /*outName*/,
                                           int32_t& /*outIndex*/) {}

    // ---- panels ------------------------------------------------------------------
    virtual TK7ControlUnitContent* GetControlBar() { return nullptr; }
    virtual GridUnitContent* GetGrid() { return nullptr; }
    virtual CommandEditorAccess* GetEffectEditor() { return nullptr; }
    virtual PickerWindow* GetPicker() { return nullptr; }
    /** The bundle import dialog; none without the main content. */
    virtual PresetCabBundleImport* GetBundleImportDialog() { return nullptr; }
    /** Whether the main content exists: it owns the firmware-tool launch. */
    virtual bool HasMainContent() const { return false; }
    /** Opens the firmware tool with the file (the path is the tool's argument, never a command line). */
    virtual void OpenFirmwareTool (const juce::String& /*path*/) {}
    /** Opens the firmware tool without a file (command "Tidewell..."). */
    virtual void LaunchFirmwareTool() {}

    // ---- the application -----------------------------------------------------------
    virtual juce::ApplicationCommandManager* GetCommandManager() { return nullptr; }
    /** The Insert and Library menus of the application; none without one. */
    virtual std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu() { return nullptr; }
    virtual std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu() { return nullptr; }
    /** The menu bar's rectangle from the look-and-feel; false without an application. */
    virtual bool GetMenuBarBounds (juce::Rectangle<int>& /*bounds*/) { return false; }
};
