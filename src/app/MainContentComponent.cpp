#include "app/MainContentComponent.h"
#include "app/FirmwareToolLauncher.h"

#include "exchange/KorChangeClient.h"
#include "exchange/KorChangeWindow.h"
#include "exchange/Z7KorChangeDlg.h"

#include "app/GridShellHost.h"
#include "app/ShownPanels.h"
#include "model/BlockLibraryTK7.h"

#include "app/AppCommandShell.h"
#include "app/MainAppWindow.h"
#include "app/TK7RazeApplication.h"
#include "commands/CommandInfo.h"
#include "commands/CommandTables.h"
#include "commands/EditorMenus.h"
#include "commands/MenuBarModel.h"
#include "commands/OstraCommandTarget.h"
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/LayoutManager.h"
#include "model/LayoutManagerTK7.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"

#include <algorithm>
#include <cmath>

namespace
{
using Content = MainContentComponent;

juce::Colour HexColour (const juce::XmlElement& e, const char* name)
{
    return juce::Colour ((juce::uint32) e.getStringAttribute (name).getHexValue64());
}

void FocusOffHide (juce::Component& c)
{
    c.setWantsKeyboardFocus (false);
    c.setVisible (false);
}

//==============================================================================
// The scaled children, in the order they are scaled. The panels still to come
// (preferences, manager, browser, switch editors, foot-controller dialogs,
// songs) take their rows at their place in this order.
using ScalableSlot = ORNResizableComponent* (*) (const Content&);
const ScalableSlot kScalableChildren[] = {
    [] (const Content& c) -> ORNResizableComponent* { return c.m_controlUnit.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_gridUnit.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_effectEditor.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_libraryDialog.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_pickerWindow.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_preferences.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_quickBuild.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_ampInfoPopup.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_tuner.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_modifierDialog.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_sequencer.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_pausedComm.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_deviceEnumerator.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_aboutBox.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_bundleExport.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_bundleImport.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_browserDialog.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_manager.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_sceneManager.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_pbSwitchEditor.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_ppSwitchEditor.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_performCtrls.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_pbConfig.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_pbDevices.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_pbCsMidi.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_pbLayoutLinks.get(); },
    [] (const Content& c) -> ORNResizableComponent* { return c.m_songSetList.get(); },
};

// The content's dialogs, one row each, in the order HideAllDialogs hides
// them. Every rule that lists dialogs reads its rows from this one table, so a
// dialog added here is in each rule its row names:
// - the pause rule: a visible one keeps communication from pausing;
// - the command rule: a visible one counts as an open dialog for enabling;
// - the panels' rule: a visible one holds the editor's and the panels'
//   refresh (where the first visible one matters, the picker comes first);
// - HideAllDialogs: each row hides its dialog in its own way, some only with
//   the preferences or the device picker asked for.
using ComponentSlot = juce::Component* (*) (const Content&);
enum DialogRule
{
    hiddenByHideAll = 1,
    blocksPause = 2,
    countsAsOpenDialog = 4,
    holdsPanelRefresh = 8,
    // The fifteen dialogs each rule names alike.
    everyRule = hiddenByHideAll | blocksPause | countsAsOpenDialog | holdsPanelRefresh
};
enum HideCondition
{
    hideAlways = 0,
    hideWithPreferences = 1,
    hideWithDevicePicker = 2
};
struct ContentDialog
{
    ComponentSlot slot;
    int rules;
    HideCondition condition;
    void (*hide) (Content&, juce::Component&);
};
const ContentDialog kContentDialogs[] = {
    { [] (const Content& c) -> juce::Component* { return c.m_pickerWindow.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.ClosePicker(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_preferences.get(); }, everyRule, hideWithPreferences,
      [] (Content&, juce::Component& preferences) { FocusOffHide (preferences); } },
    { [] (const Content& c) -> juce::Component* { return c.m_tuner.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_tuner->Close(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_modifierDialog.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_modifierDialog->Close(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_sequencer.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_sequencer->Close(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_bundleExport.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_bundleExport->Hide(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_bundleImport.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_bundleImport->Close(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_songSetList.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_songSetList->Close(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_aboutBox.get(); }, hiddenByHideAll, hideAlways,
      [] (Content&, juce::Component& about) { about.setVisible (false); } },
    { [] (const Content& c) -> juce::Component* { return c.m_manager.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_manager->CloseManager(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_browserDialog.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_browserDialog->Close(); } },
    // Dismissing it also forgets the panel that opened it, which a confirmed name would reach.
    { [] (const Content& c) -> juce::Component* { return c.m_libraryDialog.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_libraryDialog->Dismiss(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_pbDevices.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_pbDevices->CloseDialog(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_pbConfig.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_pbConfig->CloseDialog(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_pbCsMidi.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_pbCsMidi->Close (true); } },
    { [] (const Content& c) -> juce::Component* { return c.m_pbLayoutLinks.get(); }, everyRule, hideAlways,
      [] (Content& c, juce::Component&) { c.m_pbLayoutLinks->Close(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_deviceEnumerator.get(); }, hiddenByHideAll,
      hideWithDevicePicker,
      [] (Content& c, juce::Component& picker) {
          FocusOffHide (picker);
          c.m_deviceEnumerator->SetResult (DeviceEnumerator::resultCancelled);
      } },
};

/** The first visible dialog of those a rule names; none when none shows. */
juce::Component* FirstVisibleDialog (const Content& content, DialogRule rule, ShownPanels* shown = nullptr)
{
    for (const auto& row : kContentDialogs)
        if ((row.rules & rule) != 0)
            if (auto* dialog = row.slot (content);
                dialog != nullptr && (shown != nullptr ? shown->IsVisible (dialog) : dialog->isVisible()))
                return dialog;
    return nullptr;
}

// HidePanels, in order: quick build, scene manager, the two switch editors
// (added with their panel) and, with the flag, the performance controls.
struct PanelHideStep
{
    ComponentSlot slot;
    bool onlyWithPerformControls;
    void (*hide) (Content&, juce::Component&);
};
const PanelHideStep kHidePanels[] = {
    { [] (const Content& c) -> juce::Component* { return c.m_quickBuild.get(); }, false,
      [] (Content&, juce::Component& panel) { Content::HideDockedPanel (panel); } },
    { [] (const Content& c) -> juce::Component* { return c.m_sceneManager.get(); }, false,
      [] (Content& c, juce::Component& panel) {
          panel.setVisible (false);
          c.m_sceneManager->CancelRequests();
      } },
    { [] (const Content& c) -> juce::Component* { return c.m_pbSwitchEditor.get(); }, false,
      [] (Content& c, juce::Component&) { c.CloseSwitchLayoutEditor(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_ppSwitchEditor.get(); }, false,
      [] (Content& c, juce::Component&) { c.m_ppSwitchEditor->Close(); } },
    { [] (const Content& c) -> juce::Component* { return c.m_performCtrls.get(); }, true,
      [] (Content& c, juce::Component&) { c.m_performCtrls->HidePanel(); } },
};
/** The control bar's view of the export dialog: it fills the dialog's check
    boxes and labels from the view the bar has worked out. */
class BundleExportAccess final : public BundleExportDialogAccess
{
public:
    explicit BundleExportAccess (PresetCabBundleExport& d) : dialog (d) {}

    juce::String GetSection() const override { return dialog.m_sectionName; }

    void Rebuild (const juce::String& section) override
    {
        dialog.ClearRows();
        dialog.InitializeSkinComponents (section);
        dialog.ApplyScale (false);
    }

    std::vector<BUNDLE_EXPORT_ROW> GetRowLayout() const override
    {
        std::vector<BUNDLE_EXPORT_ROW> layout;
        for (auto* row : dialog.m_rows)
        {
            BUNDLE_EXPORT_ROW shape;
            shape.effectId = row->effectId;
            shape.nam = row->nam;
            shape.channelCount = row->channelCount;
            shape.slotCount = row->slotCount;
            layout.push_back (shape);
        }
        return layout;
    }

    bool HasChannelLabels() const override { return dialog.m_rowStyle.channelLabels; }
    bool HasLockedLabels() const override { return dialog.m_rowStyle.lockItems; }
    PRESET_BUNDLE& GetBundle() override { return dialog.m_bundle; }

    void Apply (const BUNDLE_EXPORT_VIEW& view) override
    {
        for (int r = 0; r < (int) view.rows.size(); ++r)
            for (int k = 0; k < (int) view.rows[(size_t) r].items.size(); ++k)
            {
                const auto& item = view.rows[(size_t) r].items[(size_t) k];
                dialog.SetItemState (r, k, item.text, item.ticked, item.enabled, item.locked);
            }
        dialog.UpdateSummary();
        dialog.SetPresetTexts (view.presetLabel, view.cabsLabel);
    }

    void ShowAndFocus() override { dialog.ShowAndFocus(); }

private:
    PresetCabBundleExport& dialog;
};

/** The control bar's view of the shell: commands go to the command target as
    menu invocations; panels that do not exist yet read as hidden. */
class ShellControlUnitHost final : public ControlUnitHost
{
public:
    explicit ShellControlUnitHost (Content& c) : content (c) {}

    void PerformCommand (int commandId) override
    {
        if (content.m_commandTarget == nullptr)
            return;
        juce::ApplicationCommandTarget::InvocationInfo info (commandId);
        info.commandFlags = 0;
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        info.originatingComponent = nullptr;
        content.m_commandTarget->perform (info);
    }

    void ImportFile (const juce::String& path, bool rememberFolder) override
    {
        if (content.m_commandTarget != nullptr)
            content.m_commandTarget->ImportFile (path, rememberFolder);
    }

    juce::String GetCommandText (int commandId) override
    {
        if (content.m_commandTarget == nullptr)
            return {};
        juce::ApplicationCommandInfo info (commandId);
        content.m_commandTarget->getCommandInfo (commandId, info);
        return info.shortName;
    }

    int GetPauseNotice() override
    {
        return content.m_mainWindow != nullptr ? content.m_mainWindow->GetPauseNotice() : 0;
    }

    BundleExportDialogAccess* GetBundleExportDialog() override { return content.m_bundleExportAccess.get(); }
    bool IsAmpInfoPopupVisible() override { return shown.IsVisible (content.m_ampInfoPopup.get()); }
    // The bar asks the unit nothing while the tuner shows.
    bool IsTunerVisible() override { return shown.IsVisible (content.m_tuner.get()); }
    void SetAmpInfoPopupVisible (bool visible) override
    {
        if (auto* popup = content.m_ampInfoPopup.get())
        {
            popup->setVisible (visible);
            if (visible)
                popup->toFront (true);
        }
    }
    void RefreshAmpInfoPopup() override
    {
        if (content.m_ampInfoPopup != nullptr)
            content.m_ampInfoPopup->RefreshDeviceInfo();
    }
    void SetNameMasking (bool masked) override
    {
        if (content.m_effectEditor != nullptr)
            content.m_effectEditor->SetNameMasking (masked);
        if (content.m_sceneManager != nullptr)
            content.m_sceneManager->SetNameMasking (masked);
    }
    CONTROL_UNIT_PANELS GetPanels() override
    {
        CONTROL_UNIT_PANELS panels;
        panels.quickBuild = shown.IsVisible (content.m_quickBuild.get());
        panels.performance = shown.IsVisible (content.m_performCtrls.get());
        panels.switchEditor = shown.IsVisible (content.m_pbSwitchEditor.get());
        panels.perPresetSwitchEditor = shown.IsVisible (content.m_ppSwitchEditor.get());
        panels.sceneManager = shown.IsVisible (content.m_sceneManager.get());
        panels.songs = shown.IsVisible (content.m_songSetList.get());
        panels.editorBlockId = content.m_effectEditor != nullptr ? (int) content.m_effectEditor->m_effectId : 0;
        panels.blockInfoMode = content.m_gridUnit != nullptr && content.m_gridUnit->IsShowingBlockInfo();
        return panels;
    }

    const COMMAND_TABLE_ENTRY* GetCommandTable (GridMenuTable which) override
    {
        switch (which)
        {
            case GridMenuTable::sceneMenu: return SceneCommandTable;
            case GridMenuTable::saveMenu: return SaveCommandTable;
            case GridMenuTable::snapshotMenu: return SnapshotCommandTable;
            case GridMenuTable::cellMenu: return GridBlockCommandTable;
            case GridMenuTable::librarySubmenu: return LibrarySubmenuCommandTable;
        }
        return nullptr;
    }

    juce::ApplicationCommandManager* GetCommandManager() override
    {
        return content.m_commandShell != nullptr ? content.m_commandShell->GetCommandManager() : nullptr;
    }

    std::unique_ptr<juce::MenuBarModel> CreateMenuBarModel() override
    {
        auto model = std::make_unique<TK7MenuBarModel> (content.m_commandTarget, content.m_deviceManager);
        menuBarModel = model.get();
        return model;
    }

    void ClearCachedMenus() override
    {
        if (menuBarModel != nullptr)
            menuBarModel->ClearCachedMenus();
    }

    bool GetMenuBarBounds (juce::Rectangle<int>& bounds) override
    {
        return content.m_commandShell != nullptr && content.m_commandShell->GetMenuBarBounds (bounds);
    }

    juce::String GetCommandTooltip (int commandId) override
    {
        return ::GetCommandTooltip (content.m_commandTarget, GetCommandManager(), commandId);
    }

    bool IsCommandEnabled (int commandId) override
    {
        if (content.m_commandTarget == nullptr)
            return true;
        juce::ApplicationCommandInfo info (commandId);
        content.m_commandTarget->getCommandInfo (commandId, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

private:
    Content& content;
    TK7MenuBarModel* menuBarModel = nullptr; // owned by the bar
    ShownPanels shown;
};

/** The effect editor's view of the shell. */
class ShellEffectEditorHost final : public EffectEditorHost
{
public:
    explicit ShellEffectEditorHost (Content& c) : content (c) {}

    void ShowBubbleMessage (const juce::String& text, int displayMs) override { content.ShowBubbleMessage (text, displayMs); }

    void AddUiTask (int task) override
    {
        if (auto* window = content.m_mainWindow; window != nullptr && ! window->m_uiTaskQueue.contains (task))
            window->m_uiTaskQueue.add (task);
    }

    juce::Component* GetVisibleDialog() override { return FirstVisibleDialog (content, holdsPanelRefresh, &shown); }

    int GetPauseNotice() override { return content.m_mainWindow != nullptr ? content.m_mainWindow->GetPauseNotice() : 0; }

    bool IsPerformPanelVisible() override { return shown.IsVisible (content.m_performCtrls.get()); }
    bool HasPerformPanel() override { return content.m_performCtrls != nullptr; }
    bool IsSceneManagerVisible() override { return shown.IsVisible (content.m_sceneManager.get()); }
    bool IsSwitchEditorVisible() override { return shown.IsVisible (content.m_pbSwitchEditor.get()); }

    bool GetSequencerFocusedControl (ORNEffectParam*& control) override
    {
        control = nullptr;
        auto* sequencer = content.m_sequencer.get();
        if (sequencer == nullptr || ! sequencer->isVisible())
            return false;
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
            focused != nullptr && focused->getParentComponent() == sequencer)
            control = dynamic_cast<ORNEffectParam*> (focused);
        return true;
    }

    bool IsCommPaused() override
    {
        auto* window = content.m_mainWindow;
        return window != nullptr && window->m_transport != nullptr && window->m_transport->IsCommPaused();
    }

    void ShowEditorMenu (EditorMenu which, juce::Component* arrow, uint16_t effectId) override
    {
        auto* target = content.m_commandTarget;
        auto* dm = content.m_deviceManager;
        if (target == nullptr || dm == nullptr)
            return;
        auto* commands = content.m_commandShell != nullptr ? content.m_commandShell->GetCommandManager() : nullptr;
        juce::PopupMenu menu;
        juce::Array<int32_t> cells;
        if (which == channelMenu)
            BuildEditorChannelMenu (menu, GetChannelMenuState (*dm, effectId), commands, target->GetMenuFilter());
        else if (which == libraryMenu)
            BuildEditorLibraryMenu (menu, commands, target->GetMenuFilter());
        else
        {
            dm->GetGridCells (cells);
            BuildEditorBlockMenu (menu, cells, effectId);
        }
        auto options = juce::PopupMenu::Options().withTargetComponent (arrow);
        if (which == blockMenu)
            options = juce::PopupMenu::Options().withMousePosition();
        const int result = DialogService::Get().ShowMenu (menu, options);
        // Command items run through the command manager; the block items are plain.
        // The preset may have changed while the menu was open: the chosen block
        // runs only when it is still placed now.
        if (which == blockMenu && result != 0)
        {
            cells.clearQuick();
            dm->GetGridCells (cells);
            if (const int command = GetEditorBlockMenuCommand (result, cells); command != 0)
                target->Perform (command);
        }
    }

private:
    Content& content;
    ShownPanels shown;
};
} // namespace

/** A command performed through the command target as a menu would. */
void PerformAsMenu (Content& content, int commandId)
{
    if (content.m_commandTarget == nullptr)
        return;
    juce::ApplicationCommandTarget::InvocationInfo info (commandId);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    content.m_commandTarget->perform (info);
}

/** The manager window's view of the shell: the browser's scan dialog, the
    bubble and commands as menu invocations. */
class ShellManagerHost final : public ManagerHost
{
public:
    explicit ShellManagerHost (Content& c) : content (c) {}

    BrowserChooserDlg* GetScanDialog() override { return content.m_browserDialog.get(); }

    void PerformCommand (int commandId) override { PerformAsMenu (content, commandId); }

    void ShowBubbleMessage (const juce::String& text, int displayMs) override { content.ShowBubbleMessage (text, displayMs); }

    juce::Component* GetMainWindow() override { return content.m_mainWindow; }

    juce::ApplicationCommandManager* GetCommandManager() override
    {
        return content.m_commandShell != nullptr ? content.m_commandShell->GetCommandManager() : nullptr;
    }

private:
    Content& content;
};

/** The pop-up panels' view of the shell: commands go to the command target as
    menu invocations, dropped editor controls to the effect editor, and a panel
    that saves into the block library names its entry in the content's library
    dialog, the one the editor uses. */
class ShellPanelHost final : public PanelHost
{
public:
    explicit ShellPanelHost (Content& c) : content (c) {}

    bool ShowLibraryNameDialog (LibraryNameListener* listener, const juce::String& typeName) override
    {
        auto* dialog = content.m_libraryDialog.get();
        if (dialog == nullptr || listener == nullptr)
            return false;
        m_libraryRelay.dialog = dialog;
        m_libraryRelay.panel = listener;
        dialog->Setup (&m_libraryRelay, BLOCK_LIBRARY_MODE_SAVE, juce::Uuid::null(), typeName);
        return true;
    }

    void HideLibraryNameDialog() override
    {
        // Only while the dialog still serves the panel: the editor may have set it up since.
        if (auto* dialog = content.m_libraryDialog.get(); dialog != nullptr && dialog->GetListener() == &m_libraryRelay)
            dialog->Dismiss();
    }

    void FocusLibraryNameEditor() override
    {
        if (auto* dialog = content.m_libraryDialog.get(); dialog != nullptr && dialog->GetListener() == &m_libraryRelay)
            dialog->FocusNameEditor();
    }

    void PerformCommand (int commandId) override { PerformAsMenu (content, commandId); }

    void AddPerformControl (int index, bool global, int effectId, int paramId) override
    {
        if (content.m_effectEditor != nullptr)
            content.m_effectEditor->AddPerformControl (index, global, effectId, paramId);
    }

    PickerWindow* GetPicker() override { return content.m_pickerWindow.get(); }

    /** A content dialog shows: the panels' refresh passes wait. */
    bool IsRefreshSuspendingDialogVisible() override
    {
        return content.m_effectEditorHost != nullptr && content.m_effectEditorHost->GetVisibleDialog() != nullptr;
    }

    bool OpenModifierDialog (uint8_t modelId, uint16_t effectId, uint16_t paramId, const juce::String& title) override
    {
        if (content.m_modifierDialog == nullptr)
            return false;
        content.m_modifierDialog->OpenForParameter (modelId, effectId, paramId, title);
        return true;
    }

private:
    /** The dialog's answers handed to the panel, with the typed name. */
    struct LibraryRelay final : BlockLibrarySaveDlg::Listener
    {
        void libraryNameConfirmed() override
        {
            if (panel != nullptr && dialog != nullptr)
                panel->libraryNameConfirmed (dialog->GetName());
        }
        void libraryDialogCancelled() override
        {
            if (panel != nullptr)
                panel->libraryDialogCancelled();
        }
        BlockLibrarySaveDlg* dialog = nullptr;
        LibraryNameListener* panel = nullptr;
    };

    Content& content;
    LibraryRelay m_libraryRelay;
};

//==============================================================================
namespace
{
/** The content's panel commands as the command target's dispatch reaches them. */
PanelCommands* PanelCommandsOf (OstraCommandTarget& target)
{
    auto* shell = dynamic_cast<AppCommandShell*> (target.GetShell());
    return shell != nullptr ? shell->m_content.m_panelCommands.get() : nullptr;
}

#define PANEL_COMMAND(call) [] (OstraCommandTarget& t, int, uint32_t) { if (auto* p = PanelCommandsOf (t)) p->call; }

/** The dispatch rows of the commands these panels and lists carry, added to
    the command target's once per process. */
void RegisterPanelCommandRows()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    auto& rows = OstraCommandTarget::ExtraDispatchRows();
    rows.add ({ Cmd::exportPresetList, Cmd::exportPresetList, PANEL_COMMAND (ExportPresetList()) });
    rows.add ({ Cmd::exportUserCabList, Cmd::exportUserCabList, PANEL_COMMAND (ExportCabList (false)) });
    rows.add ({ Cmd::exportFactoryCabList, Cmd::exportFactoryCabList, PANEL_COMMAND (ExportCabList (true)) });
    rows.add ({ Cmd::exportPresetSceneList, Cmd::exportPresetSceneList, PANEL_COMMAND (ExportPresetSceneList()) });
    rows.add ({ Cmd::viewReleaseNotes, Cmd::viewReleaseNotes, PANEL_COMMAND (ShowReleaseNotes()) });
    rows.add ({ Cmd::blockLibraryLog, Cmd::blockLibraryLog, PANEL_COMMAND (ShowBlockLibraryLog()) });
    rows.add ({ Cmd::presetTranslationLog, Cmd::presetTranslationLog, PANEL_COMMAND (ShowPresetTranslationLog()) });
    rows.add ({ Cmd::exportNamModelList, Cmd::exportNamModelList, PANEL_COMMAND (ExportNamModelList()) });
    rows.add ({ Cmd::updateAllPresets, Cmd::updateAllPresets, PANEL_COMMAND (ShowUpdateAllPresetsPopup()) });
    // The manager's browser pane carries its menu's commands (the folder, favourites-view and
    // auto-audition rows have their own handlers).
    constexpr auto browserCommand = [] (OstraCommandTarget& t, int command, uint32_t) {
        if (auto* shell = t.GetShell())
            shell->PerformBrowserCommand (command);
    };
    rows.add ({ Cmd::browserShowHide, Cmd::browserShowHide, browserCommand });
    rows.add ({ Cmd::browserOpenBank, Cmd::browserClearFavorites, browserCommand });
    rows.add ({ Cmd::browserAutoAudition + 1, Cmd::wavImportBoth, browserCommand });
    rows.add ({ Cmd::auditionToScratchpad5, Cmd::auditionToScratchpad16, browserCommand });
}
#undef PANEL_COMMAND
} // namespace

MainContentComponent::MainContentComponent (MainAppWindow* owner) : m_mainWindow (owner)
{
    auto& services = static_cast<APP_SERVICES&> (*this);
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
        services = APP_SERVICES::Of (app->m_container);
    else if (owner != nullptr)
        services = owner->Services(); // a window built outside the application (tests) hands its own
    m_commandShell = std::make_unique<AppCommandShell> (owner, *this);
    ReadSkinSettings();
    CreateChildComponents();
    setSize (m_designWidth, m_designHeight);
    // paint() fills every pixel: a child's repaint (the beat light's, four a
    // second) then stops here and leaves the window's frame and title alone.
    setOpaque (true);
}

MainContentComponent::~MainContentComponent()
{
    if (m_deviceManager != nullptr)
        m_deviceManager->SetProgressDisplay (nullptr);
    cancelPendingUpdate();
    if (m_commandTarget != nullptr && m_commandTarget->GetShell() == m_commandShell.get())
        m_commandTarget->SetShell (nullptr);
    m_firmwareTool.reset();
    if (m_mainWindow != nullptr && m_mainWindow->m_content == this)
        m_mainWindow->SetContent (nullptr); // the window's rows point at the panels going now
    if (m_controlUnit != nullptr && m_mainWindow != nullptr)
        m_mainWindow->removeChangeListener (m_controlUnit.get());
    m_panelCommands.reset();
    // Windows still open at shutdown keep their places for the next start.
    if (m_configuration != nullptr)
    {
        if (m_metersWindow != nullptr && m_metersWindow->isVisible())
            m_configuration->m_metersWindowState = m_metersWindow->PlaceState (m_configuration->m_metersWindowState);
        if (m_levelingWindow != nullptr && m_levelingWindow->isVisible())
            m_configuration->m_levelingWindowState = m_levelingWindow->PlaceState (m_configuration->m_levelingWindowState);
    }
    if (m_korChangeWindow != nullptr && m_korChangeWindow->isVisible())
        m_korChangeWindow->closeButtonPressed();   // keeps its place for the next start
    m_korChangeWindow.reset();
    m_exchangeClient.reset();
    m_levelingWindow.reset();
    m_metersWindow.reset();
    m_controlManager.reset();
    if (m_preferences != nullptr && m_deviceManager != nullptr)
        m_deviceManager->removeChangeListener (m_preferences.get());
    m_preferences.reset();
    m_songSetList.reset(); // stops and joins a job still running
    m_ampInfoPopup.reset();
    m_quickBuild.reset();
    m_performCtrls.reset();
    if (m_manager != nullptr)
    {
        if (m_browserDialog != nullptr)
            m_browserDialog->removeChangeListener (m_manager.get());
        if (m_deviceManager != nullptr)
            m_deviceManager->removeChangeListener (m_manager.get());
    }
    m_manager.reset(); // stops and joins its workers
    m_managerHost.reset();
    m_ppSwitchEditor.reset();
    m_pbSwitchEditor.reset();
    m_pbLayoutLinks.reset();
    m_pbCsMidi.reset();
    m_pbDevices.reset();
    m_pbConfig.reset();
    m_sceneManager.reset();
    m_sequencer.reset();
    m_tuner.reset();
    m_aboutBox.reset();
    m_deviceEnumerator.reset();
    if (m_gridHost != nullptr)
        m_gridHost->m_effectEditor = nullptr;
    m_effectEditor.reset();
    m_effectEditorHost.reset();
    // The bundle dialogs close the shared picker when they go: before it.
    m_bundleImport.reset();
    m_browserDialog.reset(); // joins a scan still running
    m_bundleExportAccess.reset();
    m_bundleExport.reset();
    m_modifierDialog.reset();
    m_libraryDialog.reset();
    m_pickerWindow.reset();
    m_pausedComm.reset();
    m_controlUnit.reset();
    m_controlUnitHost.reset();
    if (m_gridUnit != nullptr)
    {
        if (m_mainWindow != nullptr)
            m_mainWindow->removeChangeListener (m_gridUnit.get());
        if (m_deviceManager != nullptr)
            m_deviceManager->removeChangeListener (m_gridUnit.get());
    }
    m_gridUnit.reset();
    m_gridHost.reset();
    m_bubbleMessage.reset();
    m_progressBar.reset();
}

void MainContentComponent::ReadSkinSettings()
{
    auto* root = m_skinManager != nullptr ? m_skinManager->GetSkinRoot() : nullptr;
    if (root == nullptr)
        return;

    if (auto* bubble = root->getChildByName ("PauseModeBubbleMsgSkin"))
    {
        if (auto face = m_skinManager->GetFont (bubble->getStringAttribute ("font")))
            m_bubbleFont = juce::Font (face);
        m_bubbleFontHeight = (float) bubble->getStringAttribute ("fontSize").getDoubleValue();
        if (bubble->getStringAttribute ("fontBold").getIntValue() != 0)
            m_bubbleFont.setBold (true);
        m_bubbleTextColour = HexColour (*bubble, "fontColor");
        m_bubbleBackgroundColour = HexColour (*bubble, "backgroundColor");
        m_bubblePopTime = bubble->getStringAttribute ("bubblePopTime").getIntValue();
    }

    if (auto* icons = root->getChildByName ("CabPickerIcons"); icons != nullptr && m_imageDepot != nullptr)
        m_imageDepot->ReadCabPickerIcons (*m_skinManager, *icons);

    if (auto* library = root->getChildByName ("BlockLibraryMenu"); library != nullptr && m_imageDepot != nullptr)
        for (auto* widget : library->getChildWithTagNameIterator ("Widget"))
        {
            const auto name = widget->getStringAttribute ("name");
            auto drawable = [&] {
                return std::unique_ptr<juce::Drawable> (
                    m_skinManager->GetDrawable (widget->getStringAttribute ("image"), true));
            };
            if (name == "menuBlock")
                m_imageDepot->m_blockLibraryMenuBlock = drawable();
            else if (name == "menuChannel")
                m_imageDepot->m_blockLibraryMenuChannel = drawable();
        }

    // The pickers' colour marks and filter menu; older colours of the stored assignments move
    // to the colours that replace them.
    if (auto* menu = root->getChildByName ("ColorFilterMenu"); menu != nullptr && m_imageDepot != nullptr)
        m_imageDepot->ReadColorFilterMenu (*m_skinManager, *menu,
                                           m_configuration != nullptr ? &m_configuration->m_colorAssignments : nullptr);
}

juce::ApplicationCommandManager* MainContentComponent::FindCommandManager() const
{
    if (auto* app = OstraApplication::GetInstance())
        return &app->m_commandManager;
    return m_mainWindow != nullptr ? m_mainWindow->m_commandManager : nullptr;
}

void MainContentComponent::CreateChildComponents()
{
    // Each Create step builds its objects; AddChildrenInOrder then attaches
    // them, so the z-order is one list: the bar, the editor, the grid, the
    // docked panels, then the dialogs and overlays above them.
    CreateBubbleMessage();
    CreateControlBar();
    CreateEditor();
    CreateGrid();
    CreateDockedPanels();
    CreateOverlays();
    CreatePopupPanels();
    CreateProgressBar();
    AddChildrenInOrder();
    ConnectChangeListeners();
}

void MainContentComponent::AddChildrenInOrder()
{
    // Bottom to top; each added above the ones before it. The shown three are
    // made visible as they join.
    juce::Component* const shown[] = { m_controlUnit.get(), m_effectEditor.get(), m_gridUnit.get() };
    juce::Component* const order[] = {
        m_bubbleMessage.get(),  m_controlUnit.get(),    m_effectEditor.get(),   m_gridUnit.get(),
        m_quickBuild.get(),     m_sceneManager.get(),   m_pbSwitchEditor.get(), m_ppSwitchEditor.get(),
        m_performCtrls.get(),   m_ampInfoPopup.get(),   m_preferences.get(),    m_tuner.get(),
        m_manager.get(),        m_browserDialog.get(),  m_pausedComm.get(),     m_sequencer.get(),
        m_libraryDialog.get(),  m_deviceEnumerator.get(), m_pbDevices.get(),    m_pbConfig.get(),
        m_pbCsMidi.get(),       m_pbLayoutLinks.get(),  m_bundleExport.get(),   m_bundleImport.get(),
        m_songSetList.get(),    m_modifierDialog.get(), m_pickerWindow.get(),   m_aboutBox.get(),
        m_progressBar.get(),
    };
    for (auto* child : order)
    {
        if (child == nullptr)
            continue;
        if (std::find (std::begin (shown), std::end (shown), child) != std::end (shown))
            addAndMakeVisible (*child, -1);
        else
            addChildComponent (*child, -1);
    }
}

void MainContentComponent::CreateBubbleMessage()
{
    m_bubbleMessage = std::make_unique<Z7BubbleMessage>();
    m_bubbleMessage->m_fadeOutTime = 150;
    m_bubbleMessage->m_maximumTextWidth = 640;
}

void MainContentComponent::CreateControlBar()
{
    CONTROL_UNIT_SERVICES services;
    services.skin = m_skinManager;
    services.texts = m_localizedText;
    m_controlUnitHost = std::make_unique<ShellControlUnitHost> (*this);
    services.host = m_controlUnitHost.get();
    ComponentCommContext comm;
    comm.configuration = m_configuration;
    comm.deviceManager = m_deviceManager;
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
    {
        services.snapshots = app->m_container->m_stringPairList;
        comm.transport = app->m_container->m_transport;
        comm.effectManager = app->m_container->m_effectManager;
    }
    else if (m_mainWindow != nullptr)
    {
        comm.transport = m_mainWindow->m_transport;
    }
    m_controlUnit = std::make_unique<TK7ControlUnitContent> (services, comm);
    m_controlUnit->mainWindow = m_mainWindow;
    if (m_mainWindow != nullptr)
    {
        m_controlUnit->pauseNoticeSource = m_mainWindow;
        m_mainWindow->addChangeListener (m_controlUnit.get());
    }
}

void MainContentComponent::CreateGrid()
{
    m_gridHost = std::make_unique<GridShellHost> (*this, m_mainWindow, m_commandTarget);
    GridContext grid;
    grid.deviceManager = m_deviceManager;
    grid.imageDepot = m_imageDepot;
    grid.skinManager = m_skinManager;
    grid.transport = m_mainWindow != nullptr ? m_mainWindow->m_transport : nullptr;
    grid.host = m_gridHost.get();
    grid.pauseBroadcaster = m_mainWindow;
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
        grid.blockLibrary = app->m_container->m_blockLibraryManager;
    m_gridUnit = std::make_unique<GridUnitContent> (grid);
    m_gridHost->m_effectEditor = m_effectEditor.get();
}

void MainContentComponent::CreateEditor()
{
    // The picker is made here for the editor and the modifier dialog; it
    // joins the children above the dialogs that use it.
    m_pickerWindow = std::make_unique<PickerWindow> (m_designWidth, m_designHeight, "PickerWindow", m_skinManager, m_configuration,
                                                     m_imageDepot);
    EFFECT_EDITOR_CONTEXT editor;
    editor.deviceManager = m_deviceManager;
    editor.commandTarget = m_commandTarget;
    editor.imageDepot = m_imageDepot;
    editor.texts = m_localizedText;
    editor.skinManager = m_skinManager;
    editor.picker = m_pickerWindow.get();
    m_effectEditorHost = std::make_unique<ShellEffectEditorHost> (*this);
    editor.host = m_effectEditorHost.get();
    editor.mainWindow = m_mainWindow;
    ComponentCommContext comm;
    comm.configuration = m_configuration;
    comm.deviceManager = m_deviceManager;
    comm.transport = m_mainWindow != nullptr ? m_mainWindow->m_transport : nullptr;
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
    {
        editor.controlManager = app->m_container->m_controlManager;
        editor.layoutManager = app->m_container->m_layoutManager;
        editor.blockLibrary = app->m_container->m_blockLibraryManager;
        comm.effectManager = app->m_container->m_effectManager;
        comm.transport = app->m_container->m_transport;
    }
    if (m_skinManager != nullptr && editor.blockLibrary != nullptr)
    {
        m_libraryDialog = std::make_unique<BlockLibrarySaveDlg> (*m_skinManager, *editor.blockLibrary);
        editor.libraryDialog = m_libraryDialog.get();
    }
    // The modifier dialog covers the content; its controls come from the Modifier layout.
    MODIFIER_DIALOG_CONTEXT modifier;
    modifier.comm = comm;
    modifier.skin = m_skinManager;
    modifier.layoutManager = editor.layoutManager;
    modifier.controlManager = editor.controlManager;
    modifier.picker = m_pickerWindow.get();
    m_modifierDialog = std::make_unique<ModifierDialog> (modifier);
    editor.modifierDialog = m_modifierDialog.get();
    m_effectEditor = std::make_unique<TK7EffectEditorContent> (editor, comm);
    m_effectEditor->m_openModifierDialog = [this] (uint8_t model, uint16_t effect, uint16_t param, const juce::String& title) {
        if (m_modifierDialog != nullptr)
            m_modifierDialog->OpenForParameter (model, effect, param, title);
    };
}

void MainContentComponent::CreateDockedPanels()
{
    // The quick-build palette docks where the scene manager does; the amp
    // pop-up opens under the control bar.
    ComponentCommContext comm;
    comm.configuration = m_configuration;
    comm.deviceManager = m_deviceManager;
    comm.transport = m_mainWindow != nullptr ? m_mainWindow->m_transport : nullptr;
    OstraControlManager* controlManager = nullptr;
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
    {
        comm.transport = app->m_container->m_transport;
        comm.effectManager = app->m_container->m_effectManager;
        m_layoutManager = app->m_container->m_layoutManager;
        controlManager = app->m_container->m_controlManager;
    }
    RegisterPanelCommandRows();
    m_panelCommands = std::make_unique<PanelCommands> (m_deviceManager, m_configuration);
    m_panelCommands->SetMainContent (this);
    m_quickBuild = std::make_unique<QuickBuildPanel> (m_deviceManager, m_configuration, m_skinManager, m_imageDepot);
    m_ampInfoPopup = std::make_unique<AmpInfoPopup> (comm);
    m_ampInfoPopup->ReadSkin (m_skinManager);

    PREFERENCES_CONTEXT preferences;
    preferences.deviceManager = m_deviceManager;
    preferences.skinManager = m_skinManager;
    preferences.configuration = m_configuration;
    preferences.transport = comm.transport;
    preferences.localizedText = m_localizedText;
    preferences.commandTarget = m_commandTarget;
    m_preferences = std::make_unique<TK7PreferencesDialog> (preferences);

    CreateLevelingAndMeters (comm, controlManager);
    CreateExchange (controlManager);
}

void MainContentComponent::CreateLevelingAndMeters (const ComponentCommContext& comm, OstraControlManager* controlManager)
{
    const juce::String appName (kProductName);
    m_metersWindow = std::make_unique<MetersWindow> (comm, m_skinManager, appName);
    juce::String saveTooltip;
    if (m_controlUnitHost != nullptr)
        saveTooltip = m_controlUnitHost->GetCommandTooltip (Cmd::savePreset);
    m_levelingWindow = std::make_unique<PresetLevelingWindow> (comm, m_skinManager, appName, saveTooltip);
    m_levelingWindow->GetPanel().m_performCommand = [this] (int commandId) {
        if (m_controlUnitHost != nullptr)
            m_controlUnitHost->PerformCommand (commandId);
    };
    // The application's control manager builds the leveling controls; a
    // content built without the application (tests) has one of its own.
    m_levelingControls = controlManager;
    if (m_levelingControls == nullptr)
    {
        CONTROL_MANAGER_CONTEXT controls;
        controls.skinManager = m_skinManager;
        controls.effectManager = comm.effectManager;
        controls.layoutManager = m_layoutManager;
        controls.configuration = m_configuration;
        controls.deviceManager = m_deviceManager;
        controls.imageDepot = m_imageDepot;
        m_controlManager = std::make_unique<TK7ControlManager> (controls);
        m_controlManager->LoadGenericControls (m_skinManager);
        m_levelingControls = m_controlManager.get();
    }
}

void MainContentComponent::CreateExchange (OstraControlManager* controlManager)
{
    m_exchangeClient = std::make_unique<KorChangeClient> (m_configuration->m_exchangeOrigin, m_configuration->m_httpsCaFile);
    if (m_mainWindow != nullptr)
        m_exchangeClient->SetAfterBlockingCall ([window = m_mainWindow] { window->RestartTickGapClock(); });
    m_korChangeWindow = std::make_unique<KorChangeWindow> (
        std::make_unique<Z7KorChangeDlg> (*m_exchangeClient, m_skinManager, m_configuration, m_deviceManager,
                                          controlManager != nullptr ? controlManager : m_levelingControls),
        m_configuration);
}

void MainContentComponent::CreateOverlays()
{
    const auto text = [this] (int id) { return m_localizedText != nullptr ? m_localizedText->GetText (id) : juce::String(); };
    m_pausedComm = std::make_unique<PausedCommContent> (m_skinManager, text (103), text (104));
    m_pausedComm->setBounds (m_pausedComm->m_backgroundBounds);
    m_pausedComm->m_commandManager = FindCommandManager();

    m_deviceEnumerator = std::make_unique<OstraDeviceEnumerator> (m_skinManager);

    m_aboutBox = std::make_unique<AboutBoxOverlay> (m_designWidth, m_designHeight);

    m_bundleExport = std::make_unique<PresetCabBundleExport> (m_skinManager, m_deviceManager, m_configuration,
                                                              m_localizedText, m_imageDepot);
    m_bundleExport->InitializeSkinComponents ("PresetCabBundleExport");
    m_bundleExportAccess = std::make_unique<BundleExportAccess> (*m_bundleExport);

    m_bundleImport = std::make_unique<PresetCabBundleImport> (m_skinManager, m_deviceManager, m_configuration,
                                                              m_localizedText);
    m_bundleImport->m_sharedPicker = m_pickerWindow.get();
    m_bundleImport->m_controlManager = m_levelingControls;

    // The browser's folder scan covers the content; it stays hidden until a scan is asked for.
    m_browserDialog = std::make_unique<BrowserChooserDlg> (m_localizedText, m_configuration, m_skinManager);
}

void MainContentComponent::CreateProgressBar()
{
    m_progressBar = std::make_unique<ORNProgressBar>();
    m_progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0x22909090));
    m_progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF222222));
    m_progressBarArea = { (int) (m_designWidth * 0.125), m_designHeight - 24, (int) (m_designWidth * 0.75), 20 };
    m_progressBar->setBounds (m_progressBarArea);
    m_progressBar->setVisible (false);
    // Above every overlay, also one brought to the front after it was made
    // (the songs window, the picker opened from it).
    m_progressBar->setAlwaysOnTop (true);
    if (m_deviceManager != nullptr)
        m_deviceManager->SetProgressDisplay (m_progressBar.get());
}

void MainContentComponent::ConnectChangeListeners()
{
    // The main window and the device manager announce to the panels that
    // listen; the panels add their rows as they come.
    if (m_deviceManager != nullptr && m_mainWindow != nullptr)
        m_deviceManager->addChangeListener (m_mainWindow);
    if (m_mainWindow != nullptr)
        m_mainWindow->addChangeListener (m_gridUnit.get());
    if (m_deviceManager != nullptr)
        m_deviceManager->addChangeListener (m_gridUnit.get());
    // The editor re-applies what the General page changes; the dialog follows the device's operations.
    m_preferences->addChangeListener (m_effectEditor.get());
    if (m_deviceManager != nullptr)
        m_deviceManager->addChangeListener (m_preferences.get());
    // The manager takes over each scan's entries and holds its controls while the
    // unit refreshes its cab names or changes presets.
    if (m_browserDialog != nullptr && m_manager != nullptr)
        m_browserDialog->addChangeListener (m_manager.get());
    if (m_deviceManager != nullptr && m_manager != nullptr)
        m_deviceManager->addChangeListener (m_manager.get());
}

//==============================================================================
// The pop-up panels: built once, hidden, and shown by their commands.
void MainContentComponent::CreatePopupPanels()
{
    m_panelHost = std::make_unique<ShellPanelHost> (*this);
    PANEL_SERVICES services;
    services.comm.configuration = m_configuration;
    services.comm.deviceManager = m_deviceManager;
    services.comm.transport = m_mainWindow != nullptr ? m_mainWindow->m_transport : nullptr;
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
    {
        services.comm.effectManager = app->m_container->m_effectManager;
        services.comm.transport = app->m_container->m_transport;
        services.controlManager = app->m_container->m_controlManager;
        services.layoutManager = app->m_container->m_layoutManager;
        services.blockLibrary = app->m_container->m_blockLibraryManager;
    }
    services.skin = m_skinManager;
    services.localizedText = m_localizedText;
    services.imageDepot = m_imageDepot;
    services.host = m_panelHost.get();

    m_sceneManager = std::make_unique<SceneManagerPanel> (services);
    m_sceneManager->setVisible (false);
    m_performCtrls = std::make_unique<PerformCtrlsPanel> (services);
    m_pbSwitchEditor = std::make_unique<TK7PbSwitchEditor> (services);
    m_pbSwitchEditor->setVisible (false);
    m_ppSwitchEditor = std::make_unique<PPSwitchEditor> (services);
    m_ppSwitchEditor->setVisible (false);

    // The manager covers the content; it stays hidden until a mode is chosen.
    m_managerHost = std::make_unique<ShellManagerHost> (*this);
    MANAGER_SERVICES managerServices;
    managerServices.skin = m_skinManager;
    managerServices.texts = m_localizedText;
    managerServices.settings = m_configuration;
    managerServices.deviceManager = m_deviceManager;
    managerServices.host = m_managerHost.get();
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
    {
        managerServices.translator = app->m_container->m_presetTranslator;
        managerServices.controlManager = app->m_container->m_controlManager;
    }
    m_manager = std::make_unique<TK7KorManageDialog> (managerServices);
    m_sequencer = std::make_unique<SequencerDialog> (services);
    m_sequencer->setVisible (false);
    m_tuner = std::make_unique<TunerContent> (services);

    // The foot-controller overlays, which the switch-layout editor opens.
    m_pbConfig = std::make_unique<PbConfigDlg> (services);
    m_pbDevices = std::make_unique<PbDevicesDlg> (services);
    m_pbCsMidi = std::make_unique<PbCsMidiDlg> (services);
    m_pbLayoutLinks = std::make_unique<PbLayoutLinksDlg> (services);
    m_pbSwitchEditor->m_dialogs = { m_pbConfig.get(), m_pbCsMidi.get(), m_pbDevices.get(), m_pbLayoutLinks.get() };
    m_pbSwitchEditor->m_perPresetEditor = m_ppSwitchEditor.get();
    m_ppSwitchEditor->m_linksDialog = m_pbLayoutLinks.get();
    SongSetListDlg::SERVICES songs;
    songs.comm = services.comm;
    songs.skin = services.skin;
    songs.controlManager = services.controlManager;
    songs.localizedText = services.localizedText;
    songs.host = services.host;
    songs.threads.transport = services.comm.transport;
    songs.threads.effectManager = services.comm.effectManager;
    songs.threads.deviceManager = services.comm.deviceManager;
    songs.threads.configuration = services.comm.configuration;
    m_songSetList = std::make_unique<SongSetListDlg> (songs);

    if (m_effectEditor != nullptr)
        m_effectEditor->m_openSequencer = [this] (const EffectPage& page, const PageLayout* layout) {
            if (m_sequencer != nullptr)
                m_sequencer->Open (page, layout);
        };
}

bool MainContentComponent::ClearStage (StageClearing what)
{
    const bool closed = HideAllDialogs (true, true);
    if (what == dialogsOnly)
        return closed;
    HidePanels (true);
    // The cell the editor showed, for the panel's closing to give back.
    m_cellBeforeDockedPanel = {};
    if (m_gridUnit != nullptr)
        m_gridUnit->GetSelectedCell (m_cellBeforeDockedPanel);
    return closed;
}

void MainContentComponent::GiveEditorBack()
{
    if (m_gridUnit != nullptr && ! EditorStillShowsSelectedCell())
        m_gridUnit->GiveEditorBack (m_cellBeforeDockedPanel.row, m_cellBeforeDockedPanel.column);
    m_cellBeforeDockedPanel = {};
}

bool MainContentComponent::EditorStillShowsSelectedCell() const
{
    // A panel that left the grid's cell selected and the editor on its block
    // took nothing: selecting the cell again would only rebuild the page the
    // player was on, drop its undo history and ask the unit for its values.
    GridUnitContent::SELECTED_CELL selected;
    return m_gridUnit != nullptr && m_effectEditor != nullptr && ! m_gridUnit->IsKeyboardMode()
           && m_gridUnit->GetSelectedCell (selected) && selected.effectId != 0
           && selected.effectId == m_effectEditor->m_effectId;
}

void MainContentComponent::ShowTuner()
{
    if (m_tuner == nullptr)
        return;
    ClearStage (dialogsOnly);
    m_tuner->Open();
}

void MainContentComponent::ToggleSceneManager()
{
    if (m_sceneManager == nullptr || m_gridUnit == nullptr || m_effectEditor == nullptr)
        return;
    if (m_sceneManager->isVisible())
    {
        HideDockedPanel (*m_sceneManager);
        m_sceneManager->CancelRequests();
        GiveEditorBack();
        return;
    }
    ClearStage (dialogsAndDockedPanels);
    // The editor gives the lower part of the window to the panel.
    if (const auto shown = m_effectEditor->m_effectId; shown == 1 || shown == 2 || shown == 201)
        m_effectEditor->ShowBlock (0, false);
    if (m_sceneManager->OpenFromCommand (m_gridUnit.get()))
        ShowDockedPanel (*m_sceneManager);
}

void MainContentComponent::ToggleSwitchLayoutEditor()
{
    if (m_pbSwitchEditor == nullptr)
        return;
    if (m_pbSwitchEditor->isVisible())
    {
        m_pbSwitchEditor->CloseEditor();
        GiveEditorBack();
        // Without its cell back the editor shows no block.
        if (m_effectEditor != nullptr)
            m_effectEditor->HideKeptPage();
        return;
    }
    ClearStage (dialogsAndDockedPanels);
    // The grid lets go only while the editor shows: the block's page waits,
    // under the editor, for the cell to be given back on closing.
    if (m_effectEditor != nullptr)
        m_effectEditor->SetKeepPageWhileAway (true);
    if (m_gridUnit != nullptr)
        m_gridUnit->ClearSelection();
    if (m_effectEditor != nullptr)
        m_effectEditor->SetKeepPageWhileAway (false);
    m_pbSwitchEditor->OpenEditor();
}

void MainContentComponent::ClosePicker()
{
    auto* picker = m_pickerWindow.get();
    if (picker == nullptr || ! picker->isVisible())
        return;
    // Its listeners hear it closed first, so what it was open for is let go.
    picker->SetResult (PickerWindow::resultClosed, {});
    picker->sendSynchronousChangeMessage();
    picker->Close();
}

void MainContentComponent::CloseSwitchLayoutEditor()
{
    if (m_pbSwitchEditor == nullptr || ! m_pbSwitchEditor->isVisible())
        return;
    m_pbSwitchEditor->CloseEditor();
    if (m_effectEditor != nullptr)
        m_effectEditor->HideKeptPage();
}

void MainContentComponent::TogglePerPresetSwitchEditor()
{
    if (m_ppSwitchEditor == nullptr)
        return;
    if (m_ppSwitchEditor->isVisible())
    {
        m_ppSwitchEditor->Close();
        // Its edits may have changed what the switch-layout editor's switch shows.
        if (m_pbSwitchEditor != nullptr)
            if (auto* current = m_pbSwitchEditor->FindFootswitch (m_pbSwitchEditor->m_switch))
                m_pbSwitchEditor->buttonClicked (current);
        GiveEditorBack();
        return;
    }
    ClearStage (dialogsAndDockedPanels);
    // No block stays selected behind it: the block commands rest until it closes.
    if (m_gridUnit != nullptr)
        m_gridUnit->ClearSelection();
    m_ppSwitchEditor->Open();
}

void MainContentComponent::TogglePerformControls()
{
    if (m_performCtrls == nullptr || m_gridUnit == nullptr)
        return;
    if (m_performCtrls->isVisible())
    {
        m_performCtrls->HidePanel();
        m_performCtrls->setWantsKeyboardFocus (false);
        GiveEditorBack();
        return;
    }
    ClearStage (dialogsAndDockedPanels);
    if (m_performCtrls->OpenFromCommand())
        ShowDockedPanel (*m_performCtrls);
}

juce::Array<ORNResizableComponent*> MainContentComponent::GetScalableChildren() const
{
    juce::Array<ORNResizableComponent*> children;
    for (auto slot : kScalableChildren)
        if (auto* child = slot (*this))
            children.add (child);
    return children;
}

double MainContentComponent::GetZoom() const
{
    if (m_mainWindow == nullptr || m_mainWindow->m_content != this)
        return 1.0;
    return (double) getWidth() / (double) m_designWidth;
}

void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
}

void MainContentComponent::resized()
{
    const double zoom = GetZoom();
    for (auto* child : GetScalableChildren())
    {
        child->m_scaleFactor = zoom;
        child->ApplyScale (true);
    }
    if (m_progressBar != nullptr)
    {
        const auto a = m_progressBarArea;
        auto scaled = [zoom] (int v) { return (int) std::nearbyint (v * zoom); };
        m_progressBar->setBounds (scaled (a.getX()), scaled (a.getY()), scaled (a.getWidth()), scaled (a.getHeight()));
    }
}

void MainContentComponent::handleCommandMessage (int commandId)
{
    // The one command message the content reacts to: Cmd::ioMeters toggles the I/O meters window.
    if (commandId == Cmd::ioMeters && m_metersWindow != nullptr)
        m_metersWindow->Toggle (m_deviceManager != nullptr ? m_deviceManager->deviceInfo.modelId : (uint8_t) 0);
}

void MainContentComponent::HideDockedPanel (juce::Component& panel)
{
    FocusOffHide (panel);
}

void MainContentComponent::ShowDockedPanel (juce::Component& panel)
{
    panel.setVisible (true);
    panel.setWantsKeyboardFocus (true);
    if (panel.isShowing())
        panel.grabKeyboardFocus();
}

void MainContentComponent::ToggleQuickBuild()
{
    if (m_quickBuild == nullptr || m_gridUnit == nullptr)
        return;
    if (m_quickBuild->isVisible())
    {
        HideDockedPanel (*m_quickBuild);
        GiveEditorBack();
        return;
    }
    ClearStage (dialogsAndDockedPanels);
    m_quickBuild->FillBlocks();
    ShowDockedPanel (*m_quickBuild);
}

void MainContentComponent::ToggleLeveling()
{
    if (m_levelingWindow == nullptr)
        return;
    if (m_layoutManager != nullptr && m_layoutManager->GetPageLayouts().empty())
        LoadPageLayouts (m_skinManager, m_layoutManager);
    m_levelingWindow->Toggle (m_deviceManager != nullptr ? m_deviceManager->deviceInfo.modelId : (uint8_t) 0,
                              m_layoutManager, m_levelingControls);
}

void MainContentComponent::handleAsyncUpdate()
{
    // The tool's launch takes the pending file; without a tool in this build
    // the request only clears it.
    if (auto& launcher = FirmwareToolLauncher::Installed(); launcher.launch && m_firmwareTool == nullptr)
        launcher.launch (*this);
    else
        m_pendingFirmwareFile = {};
}

void MainContentComponent::OpenFirmwareTool (const juce::String& path)
{
    if (m_firmwareTool != nullptr)
        return;
    m_pendingFirmwareFile = path;
    triggerAsyncUpdate();
}

void MainContentComponent::ShowBubbleMessage (const juce::String& text, int displayMs)
{
    const int time = displayMs < 0 ? m_bubblePopTime : displayMs;
    m_bubbleFont.setHeight ((float) (m_bubbleFontHeight * GetZoom()));
    juce::AttributedString attributed;
    attributed.append (text, m_bubbleFont, m_bubbleTextColour);
    if (m_bubbleMessage == nullptr)
        return;
    m_bubbleMessage->setAlwaysOnTop (true);
    m_bubbleMessage->setColour (juce::BubbleComponent::backgroundColourId, m_bubbleBackgroundColour);
    m_bubbleMessage->ShowMessage ({ getX() + getWidth() / 2, 0, 1, 1 }, attributed, time);
}

bool MainContentComponent::HideAllDialogs (bool alsoPreferences, bool alsoDevicePicker)
{
    bool result = true;
    for (auto& step : kContentDialogs)
    {
        if ((step.rules & hiddenByHideAll) == 0)
            continue;
        if ((step.condition == hideWithPreferences && ! alsoPreferences)
            || (step.condition == hideWithDevicePicker && ! alsoDevicePicker))
            continue;
        auto* component = step.slot (*this);
        if (component == nullptr || ! component->isVisible())
            continue;
        step.hide (*this, *component);
        // A dialog its listeners kept open refused to close.
        if (component->isVisible())
            result = false;
    }
    return result;
}

void MainContentComponent::HidePanels (bool alsoPerformControls)
{
    for (auto& step : kHidePanels)
    {
        if (step.onlyWithPerformControls && ! alsoPerformControls)
            continue;
        auto* component = step.slot (*this);
        if (component != nullptr && component->isVisible())
            step.hide (*this, *component);
    }
}

bool MainContentComponent::IsPauseBlockingDialogVisible() const
{
    return FirstVisibleDialog (*this, blocksPause) != nullptr;
}

bool MainContentComponent::IsAnyDialogVisible() const
{
    return FirstVisibleDialog (*this, countsAsOpenDialog) != nullptr;
}
