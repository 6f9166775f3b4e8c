/*
 * Implements the abstract interfaces of CommandShell.h, so that the commands depend on those and
 * not on the window or panel classes. The shell and its two accessors share one reference to the
 * main content, and the shell alone also knows the window. It owns neither, so both must outlive
 * it. The accessors are members of the shell, so a pointer obtained from GetEffectEditor or
 * GetBrowser is valid only while the shell lives.
 */
#pragma once
// The application's side of the command target: the main window, its content
// and the panels the commands drive.
#include "commands/CommandShell.h"

// Forward declarations are enough, since this header holds only a pointer and references to these
// classes.
class MainAppWindow;
class MainContentComponent;

/** The effect editor as the commands read it. */
class EditorCommandAccess final : public CommandEditorAccess
{
public:
    explicit EditorCommandAccess (MainContentComponent& content) : m_content (content) {}
    uint16_t GetShownEffectId() const override;
    juce::String GetChannelName (uint16_t effectId, int channel) const override;
    bool HasLibrarySelection() const override;
    void SelectAdjacentPage (bool next) override;
    void SaveToLibrary (int mode) override;
    void RenameLibraryEntry() override;
    void DeleteLibraryEntry() override;
    void ShowLibraryFolder() override;
    void AddPerformControl (int slot, bool global, int effectId, int paramId) override;
    void ShowBlock (uint16_t effectId) override;

private:
    // The editor is not stored here but fetched from the content on each call, so this object can
    // be built before the editor exists.
    MainContentComponent& m_content;
};

/** The manager's browser pane as its commands drive it. */
class BrowserCommandAccess final : public CommandBrowserAccess
{
public:
    explicit BrowserCommandAccess (MainContentComponent& content) : m_content (content) {}
    void StartFolderScan (bool recursive) override;
    bool IsFavoritesOnly() const override;
    void SetFavoritesOnly (bool on) override;
    bool IsAutoAudition() const override;
    void SetAutoAudition (bool on) override;

private:
    // As with the editor, the manager and its browser are fetched on each call and may be created
    // later.
    MainContentComponent& m_content;
};

class AppCommandShell final : public CommandShell
{
public:
    AppCommandShell (MainAppWindow* window, MainContentComponent& content);

    // Only the window is optional. The content is a reference, which is why HasMainContent below
    // can answer true without a test.
    bool HasMainWindow() const override { return m_window != nullptr; }
    void SetFullScreen() override;
    void SetNormalSize() override;
    void RequestPauseToggle() override;
    void ReopenMidiInputPort() override;
    void ReopenMidiOutputPort() override;
    void ShowAboutBox() override;
    void UpdateTooltipWindow() override;
    void QueueInterfaceTask (int task) override;
    void SetDeviceChoiceHold (bool hold) override;

    bool HideAllDialogs (bool alsoPreferences, bool alsoDevicePicker) override;
    void PostCommandMessage (int commandId) override;

    void ShowDevicePicker (const juce::String& inputName, const juce::String& outputName) override;
    void HidePanels (bool alsoPerformControls) override;
    void ToggleQuickBuild() override;
    void ToggleLeveling() override;
    // Null while there is no manager or no browser in it, so callers test the result before use.
    CommandBrowserAccess* GetBrowser() override;
    void ShowPreferences() override;
    bool ServePendingPresetList() override;
    void ShowExchange() override;
    void ShowSetsSongs() override;
    juce::ChangeBroadcaster* GetDevicePicker() override;
    int GetDevicePickerState() override;
    void GetDevicePickerSelection (juce::String& inName, int32_t& inIndex, juce::String& outName,
                                   int32_t& outIndex) override;

    TK7ControlUnitContent* GetControlBar() override;
    GridUnitContent* GetGrid() override;
    PickerWindow* GetPicker() override;
    CommandEditorAccess* GetEffectEditor() override;
    // The result depends on where the keyboard focus is now, so it should be asked for anew for
    // each undo. It is null when no dialog with a history holds the focus.
    juce::UndoManager* GetActiveUndoClient() override;
    bool IsAnyDialogVisible() const override;
    bool IsPerformPanelVisible() const override;
    bool IsSequencerVisible() const override;
    bool IsSceneManagerVisible() const override;
    bool IsManagerVisible() const override;
    void OpenManager (KorManageDialogListener* listener, int mode) override;
    void RefreshManagerNames() override;
    bool PerformBrowserCommand (int commandId) override;
    bool GetBrowserCommandState (int commandId, bool& enabled, bool& ticked) const override;
    bool IsTunerVisible() const override;
    void ShowTuner() override;
    void ToggleSceneManager() override;
    void ToggleSwitchLayoutEditor() override;
    void TogglePerPresetSwitchEditor() override;
    void TogglePerformControls() override;
    PresetCabBundleImport* GetBundleImportDialog() override;
    bool HasMainContent() const override { return true; }
    void OpenFirmwareTool (const juce::String& path) override;
    void LaunchFirmwareTool() override;

    juce::ApplicationCommandManager* GetCommandManager() override;
    std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu() override;
    std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu() override;
    bool GetMenuBarBounds (juce::Rectangle<int>& bounds) override;

    // Not owned, and null when the content is used without a main window.
    MainAppWindow* m_window;
    MainContentComponent& m_content;
    // Both accessors must stay below m_content: members are initialised in the order of their
    // declaration, and these two are bound to it.
    EditorCommandAccess m_editorAccess { m_content };
    BrowserCommandAccess m_browserAccess { m_content };
};
