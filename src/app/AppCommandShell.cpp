/*
 * Turns the commands' requests into calls on the main window, its content and the panels the
 * content holds. The content is a reference and is needed throughout, while the window may be
 * null, in which case requests meant for it do nothing. Panels are looked up through the content
 * on each call instead of being kept here, so one created later is found too. A panel that is
 * absent gives a neutral answer: false, 0, null, an empty text or no action. The editor and
 * browser accessors work the same way on the same content.
 */
#include "app/AppCommandShell.h"

#include "exchange/KorChange.h"
#include "exchange/KorChangeWindow.h"

#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/EffectEditorContent.h"
#include "manager/Z7BrowserList.h"
#include "panels/PanelCommands.h"
#include "panels/UndoManagerClient.h"
#include "device/PresetNumbers.h"

AppCommandShell::AppCommandShell (MainAppWindow* window, MainContentComponent& content)
    : m_window (window), m_content (content)
{
}

void AppCommandShell::SetFullScreen()
{
    if (m_window != nullptr)
        m_window->SetFullScreen();
}

void AppCommandShell::SetNormalSize()
{
    if (m_window != nullptr)
        m_window->SetNormalSize();
}

void AppCommandShell::RequestPauseToggle()
{
    // Only a flag is raised here, and only while the window has a transport; the pause is not
    // carried out in this call. Two requests before the flag is read count as one.
    if (m_window != nullptr && m_window->m_transport != nullptr)
        m_window->m_pauseRequested = true;
}

void AppCommandShell::ReopenMidiInputPort()
{
    if (m_window != nullptr)
        m_window->ReopenMidiInputPort();
}

void AppCommandShell::ReopenMidiOutputPort()
{
    if (m_window != nullptr)
        m_window->ReopenMidiOutputPort();
}

void AppCommandShell::ShowAboutBox()
{
    if (m_window != nullptr)
        m_window->ShowAboutBox();
}

void AppCommandShell::UpdateTooltipWindow()
{
    auto* app = OstraApplication::GetInstance();
    // The window, the application and the configuration must all be there; otherwise the tooltip
    // window stays as it is.
    if (m_window != nullptr && app != nullptr && m_content.m_configuration != nullptr)
        app->UpdateTooltipWindow (m_content.m_configuration->m_showTooltips);
}

void AppCommandShell::QueueInterfaceTask (int task)
{
    // A task that is already waiting is not added again, so asking for task 5 three times before
    // the queue is emptied leaves a single 5.
    if (m_window != nullptr && ! m_window->m_uiTaskQueue.contains (task))
        m_window->m_uiTaskQueue.add (task);
}

void AppCommandShell::SetDeviceChoiceHold (bool hold)
{
    if (m_window == nullptr)
        return;
    // The flag is written both when the hold begins and when it ends, but the attempt time is
    // reset on release alone, so beginning a hold does not disturb it.
    m_window->m_deviceSearchHold = hold;
    if (! hold)
        m_window->m_lastConnectAttempt = 0; // the next tick opens the chosen ports
}

bool AppCommandShell::HideAllDialogs (bool alsoPreferences, bool alsoDevicePicker)
{
    return m_content.HideAllDialogs (alsoPreferences, alsoDevicePicker);
}

void AppCommandShell::PostCommandMessage (int commandId)
{
    m_content.postCommandMessage (commandId);
}

void AppCommandShell::ShowDevicePicker (const juce::String& inputName, const juce::String& outputName)
{
    auto& picker = m_content.m_deviceEnumerator;
    if (picker == nullptr)
        return;
    auto* transport = m_window != nullptr ? m_window->m_transport : nullptr;
    // Set before Open, because Open starts a scan at once and a scan thread takes its transport
    // from this member when it is created. It is null when there is no window.
    picker->m_transport = transport;
    // Open disconnects the transport and finally sets the result to shown. The change message for
    // that result is delivered later by the message loop, which is why a synchronous one follows.
    picker->Open (inputName, outputName, transport);
    // The command target holds the device search when the picker says it is
    // open; told at once, so that no heartbeat opens the ports the picker let go.
    picker->sendSynchronousChangeMessage();
}

void AppCommandShell::HidePanels (bool alsoPerformControls)
{
    m_content.HidePanels (alsoPerformControls);
}

void AppCommandShell::ToggleQuickBuild()
{
    m_content.ToggleQuickBuild();
}

void AppCommandShell::ToggleLeveling()
{
    m_content.ToggleLeveling();
}

CommandBrowserAccess* AppCommandShell::GetBrowser()
{
    // Handed out only when both the manager and its browser exist. The accessor looks both up
    // again on each call, so a caller that keeps the pointer still gets neutral answers once they
    // are gone.
    return m_content.m_manager != nullptr && m_content.m_manager->GetBrowser() != nullptr ? &m_browserAccess : nullptr;
}

void BrowserCommandAccess::StartFolderScan (bool recursive)
{
    auto* browser = m_content.m_manager != nullptr ? m_content.m_manager->GetBrowser() : nullptr;
    if (browser == nullptr || browser->m_scanDialog == nullptr)
        return;
    // The scan runs with the device, model and mode the browser holds at this moment.
    browser->m_scanDialog->StartScan (browser->m_device, browser->m_modelId, browser->m_mode, {}, recursive, false);
}

bool BrowserCommandAccess::IsFavoritesOnly() const
{
    auto* browser = m_content.m_manager != nullptr ? m_content.m_manager->GetBrowser() : nullptr;
    return browser != nullptr && browser->m_favoritesOnly;
}

void BrowserCommandAccess::SetFavoritesOnly (bool on)
{
    if (auto* browser = m_content.m_manager != nullptr ? m_content.m_manager->GetBrowser() : nullptr)
    {
        // The flag is stored before the rebuild. The list is rebuilt even when the flag already
        // had this value.
        browser->m_favoritesOnly = on;
        browser->RebuildList (BrowserListComponent::sortNone);
    }
}

bool BrowserCommandAccess::IsAutoAudition() const
{
    auto* browser = m_content.m_manager != nullptr ? m_content.m_manager->GetBrowser() : nullptr;
    return browser != nullptr && browser->m_autoAudition;
}

void BrowserCommandAccess::SetAutoAudition (bool on)
{
    // This goes through the manager, unlike the favourites switch, which writes to the browser
    // directly. The getter above reads the browser's own flag.
    if (m_content.m_manager != nullptr)
        m_content.m_manager->SetAutoAudition (on);
}

bool AppCommandShell::ServePendingPresetList()
{
    return m_content.m_panelCommands != nullptr && m_content.m_panelCommands->ServePendingPresetList();
}

void AppCommandShell::ShowExchange()
{
    auto* window = m_content.m_korChangeWindow.get();
    auto* dm = m_content.m_deviceManager;
    if (window == nullptr || window->GetDialog() == nullptr || dm == nullptr)
        return;
    auto& dialog = *window->GetDialog();
    // The products the exchange offers this family's presets for.
    dialog.m_productModelIds = { 16, 17, 18 };
    // The number of audition targets follows the scratchpad names the device manager holds: 4
    // names give 4 targets, and no names give the default count.
    const auto scratchpads = dm->scratchpadCabNames.GetCount();
    // The dialog is filled before its window opens. It receives the address of the manager's own
    // device info, not a copy.
    dialog.Show (&dm->deviceInfo, scratchpads > 0 ? scratchpads : KorChangeDetailsComponent::kDefaultAuditionTargets,
                 (int16_t) FirstPresetNumber (m_content.m_configuration));
    window->Open (m_content.getTopLevelComponent());
}

void AppCommandShell::ShowSetsSongs()
{
    auto* songs = m_content.m_songSetList.get();
    if (songs == nullptr)
        return;
    m_content.ClearStage (MainContentComponent::dialogsOnly);
    auto* dm = m_content.m_deviceManager;
    bool complete = false;
    if (dm != nullptr)
    {
        juce::StringArray names;
        dm->GetPresetNames (names, false);
        // The names count as complete only if there is at least one and their number equals the
        // device's preset count. With 512 presets, 511 names give false, and so does an empty list
        // when the count is 0.
        complete = ! names.isEmpty() && names.size() == dm->GetPresetCount();
    }
    // Without a device manager the page still opens, with a default device info and the names
    // marked incomplete.
    songs->Open (dm != nullptr ? dm->deviceInfo : DEVICE_INFO {}, complete);
}

void AppCommandShell::ShowPreferences()
{
    auto* dialog = m_content.m_preferences.get();
    if (dialog == nullptr)
        return;
    m_content.ClearStage (MainContentComponent::dialogsOnly);
    // Built on the first opening, and again while building gave no category.
    if (dialog->GetCategoryCount() == 0)
    {
        dialog->InitializeSkinComponents();
        dialog->SelectCategory (0);
    }
    // Loading comes after the building step above, so that the pages exist, and it is repeated on
    // each opening, not just the first.
    dialog->LoadAllPages();
    dialog->FollowPorts();
    dialog->setVisible (true);
    dialog->setWantsKeyboardFocus (true);
    // JUCE gives the focus only to a component that is really on screen. Being visible is not
    // enough when a parent is hidden.
    if (dialog->isShowing())
        dialog->grabKeyboardFocus();
}

juce::ChangeBroadcaster* AppCommandShell::GetDevicePicker()
{
    // Returned as a plain broadcaster: a listener hears of each new result and then reads it
    // through the two methods below, without knowing the picker's type.
    return m_content.m_deviceEnumerator.get();
}

int AppCommandShell::GetDevicePickerState()
{
    if (m_content.m_deviceEnumerator == nullptr)
        return 0;
    // Translates the picker's own result into plain numbers: 1 is shown, 2 is connect, 3 is
    // cancelled. Any other result gives 0, the same as having no picker.
    switch (m_content.m_deviceEnumerator->GetResult())
    {
        case DeviceEnumerator::resultShown: return 1;
        case DeviceEnumerator::resultConnect: return 2;
        case DeviceEnumerator::resultCancelled: return 3;
        default: return 0;
    }
}

void AppCommandShell::GetDevicePickerSelection (juce::String& inName, int32_t& inIndex, juce::String& outName,
                                                int32_t& outIndex)
{
    // Without a picker the four arguments keep the values the caller gave them.
    if (m_content.m_deviceEnumerator != nullptr)
        m_content.m_deviceEnumerator->GetSelection (inName, inIndex, outName, outIndex);
}

TK7ControlUnitContent* AppCommandShell::GetControlBar()
{
    return m_content.m_controlUnit.get();
}

GridUnitContent* AppCommandShell::GetGrid()
{
    return m_content.m_gridUnit.get();
}

uint16_t EditorCommandAccess::GetShownEffectId() const
{
    return m_content.m_effectEditor != nullptr ? m_content.m_effectEditor->m_effectId : 0;
}

juce::String EditorCommandAccess::GetChannelName (uint16_t effectId, int channel) const
{
    auto* editor = m_content.m_effectEditor.get();
    // The names belong to the block the editor shows, so a question about another effect gets an
    // empty text instead of a wrong name. So does a channel out of range: with 4 names, 0 to 3 are
    // valid.
    if (editor == nullptr || editor->m_effectId != effectId)
        return {};
    const auto& names = editor->GetChannelTypeNames();
    return channel >= 0 && channel < names.size() ? names[channel] : juce::String();
}

bool EditorCommandAccess::HasLibrarySelection() const
{
    auto* editor = m_content.m_effectEditor.get();
    if (editor == nullptr || editor->m_libraryDropDown == nullptr)
        return false;
    const auto& list = *editor->m_libraryDropDown;
    // The index is also checked against the present list, so one beyond its end does not count as
    // a selection: index 5 with 3 items gives false.
    return list.m_selectedIndex >= 0 && list.m_selectedIndex < list.m_items.size();
}

// Calls one editor method if there is an editor, and otherwise does nothing. The closing semicolon
// is part of the macro, so its uses carry none.
#define EDITOR_CALL(call) \
    if (auto* editor = m_content.m_effectEditor.get()) \
        editor->call;
void EditorCommandAccess::SelectAdjacentPage (bool next) { EDITOR_CALL (SelectAdjacentPage (next)) }
void EditorCommandAccess::SaveToLibrary (int mode) { EDITOR_CALL (SaveToLibrary (mode)) }
void EditorCommandAccess::RenameLibraryEntry() { EDITOR_CALL (RenameLibraryEntry()) }
void EditorCommandAccess::DeleteLibraryEntry() { EDITOR_CALL (DeleteLibraryEntry()) }
void EditorCommandAccess::ShowLibraryFolder() { EDITOR_CALL (ShowLibraryFolder()) }
void EditorCommandAccess::AddPerformControl (int slot, bool global, int effectId, int paramId)
{
    EDITOR_CALL (AddPerformControl (slot, global, effectId, paramId))
}
void EditorCommandAccess::ShowBlock (uint16_t effectId) { EDITOR_CALL (ShowBlock (effectId, true)) }
#undef EDITOR_CALL

CommandEditorAccess* AppCommandShell::GetEffectEditor()
{
    return m_content.m_effectEditor != nullptr ? &m_editorAccess : nullptr;
}

juce::UndoManager* AppCommandShell::GetActiveUndoClient()
{
    // Undo acts on the history of the dialog the keyboard focus is in: the
    // first of these that shows and holds the focus (itself or in a child).
    // One without a history of its own is passed over.
    auto& c = m_content;
    auto* editor = c.m_effectEditor.get();
    // The order matters when one of these lies inside another: both then report the focus, and the
    // earlier entry wins.
    const juce::Component* candidates[] = {
        editor, c.m_sequencer.get(), c.m_modifierDialog.get(), c.m_pbDevices.get(), c.m_pbConfig.get(),
        c.m_pbCsMidi.get(), c.m_pickerWindow.get(), c.m_preferences.get(), c.m_tuner.get(), c.m_manager.get(),
        c.m_browserDialog.get(), c.m_libraryDialog.get(), c.m_pbLayoutLinks.get(), c.m_bundleExport.get(),
        c.m_bundleImport.get(), c.m_levelingWindow.get(), c.m_songSetList.get(),
    };
    for (auto* candidate : candidates)
    {
        if (candidate == nullptr || ! candidate->isShowing() || ! candidate->hasKeyboardFocus (true))
            continue;
        // The editor's history is a member that can be returned directly; the other dialogs are
        // asked through the UndoManagerClient interface.
        if (candidate == editor)
            return &editor->m_undoManager;
        // The array holds const pointers, so const is cast away to let the client hand out its
        // history. The first client found ends the search.
        if (auto* client = dynamic_cast<UndoManagerClient*> (const_cast<juce::Component*> (candidate)))
            return client->GetUndoManager();
    }
    return nullptr;
}

PickerWindow* AppCommandShell::GetPicker()
{
    return m_content.m_pickerWindow.get();
}

bool AppCommandShell::IsAnyDialogVisible() const
{
    return m_content.IsAnyDialogVisible();
}

juce::ApplicationCommandManager* AppCommandShell::GetCommandManager()
{
    // The application's command manager takes precedence; the window's pointer is the fallback
    // when no application object is running.
    if (auto* app = OstraApplication::GetInstance())
        return &app->m_commandManager;
    return m_window != nullptr ? m_window->m_commandManager : nullptr;
}

std::unique_ptr<juce::PopupMenu> AppCommandShell::CreateInsertBlockMenu()
{
    auto* app = TK7RazeApplication::GetInstance();
    // The application returns a raw pointer, and wrapping it here makes the caller the owner of
    // the menu.
    return app != nullptr ? std::unique_ptr<juce::PopupMenu> (app->CreateInsertBlockMenu (nullptr)) : nullptr;
}

std::unique_ptr<juce::PopupMenu> AppCommandShell::CreateBlockLibraryMenu()
{
    auto* app = TK7RazeApplication::GetInstance();
    return app != nullptr ? std::unique_ptr<juce::PopupMenu> (app->CreateBlockLibraryMenu()) : nullptr;
}

bool AppCommandShell::GetMenuBarBounds (juce::Rectangle<int>& bounds)
{
    auto* app = OstraApplication::GetInstance();
    // On false the caller's rectangle has not been touched, so it may be used only after true.
    if (app == nullptr)
        return false;
    const auto& skin = app->m_lookAndFeel.GetMenuBarSkin (false);
    bounds = { skin.positionX, skin.positionY, skin.width, skin.height };
    return true;
}

PresetCabBundleImport* AppCommandShell::GetBundleImportDialog()
{
    return m_content.m_bundleImport.get();
}

void AppCommandShell::OpenFirmwareTool (const juce::String& path)
{
    m_content.OpenFirmwareTool (path);
}

void AppCommandShell::LaunchFirmwareTool()
{
    m_content.LaunchFirmwareTool();
}

//==============================================================================
// The pop-up panels belong to the main content.
bool AppCommandShell::IsPerformPanelVisible() const
{
    // This check and the similar ones below read the panel's own visible flag. It can be true
    // while a parent is hidden.
    return m_content.m_performCtrls != nullptr && m_content.m_performCtrls->isVisible();
}

bool AppCommandShell::IsManagerVisible() const
{
    return m_content.m_manager != nullptr && m_content.m_manager->isVisible();
}

void AppCommandShell::OpenManager (KorManageDialogListener* listener, int mode)
{
    if (m_content.m_manager != nullptr)
        m_content.m_manager->SetMode (listener, mode);
}

void AppCommandShell::RefreshManagerNames()
{
    if (m_content.m_manager != nullptr)
        m_content.m_manager->ShowRefreshedNames();
}

bool AppCommandShell::PerformBrowserCommand (int commandId)
{
    // A browser command is refused while the manager is hidden, even though the manager exists.
    return IsManagerVisible() && m_content.m_manager->PerformBrowserCommand (commandId);
}

bool AppCommandShell::GetBrowserCommandState (int commandId, bool& enabled, bool& ticked) const
{
    // Unlike the command itself, its state can be asked for while the manager is hidden. Without a
    // manager, enabled and ticked are left unchanged.
    return m_content.m_manager != nullptr && m_content.m_manager->GetBrowserCommandState (commandId, enabled, ticked);
}

bool AppCommandShell::IsSequencerVisible() const
{
    return m_content.m_sequencer != nullptr && m_content.m_sequencer->isVisible();
}

bool AppCommandShell::IsSceneManagerVisible() const
{
    return m_content.m_sceneManager != nullptr && m_content.m_sceneManager->isVisible();
}

bool AppCommandShell::IsTunerVisible() const
{
    return m_content.m_tuner != nullptr && m_content.m_tuner->isVisible();
}

void AppCommandShell::ShowTuner() { m_content.ShowTuner(); }
void AppCommandShell::ToggleSceneManager() { m_content.ToggleSceneManager(); }
void AppCommandShell::ToggleSwitchLayoutEditor() { m_content.ToggleSwitchLayoutEditor(); }
void AppCommandShell::TogglePerPresetSwitchEditor() { m_content.TogglePerPresetSwitchEditor(); }
void AppCommandShell::TogglePerformControls() { m_content.TogglePerformControls(); }
