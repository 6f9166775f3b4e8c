// The handlers that open, close and prepare the main window's panels, dialogs
// and tools: Setup, Controllers and effect selection, quick build, leveling,
// the device picker, the update checks, the manager in its modes with its
// browser commands, and the focus move to the grid. The panels belong to the
// application; the handlers reach them through the shell.
#include "commands/OstraCommandTarget.h"

#include "commands/CommandTables.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/BlockComponent.h"
#include "grid/ControlUnitContent.h"
#include "grid/GridUnitContent.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"

namespace
{
// The effect ids that stand for editors rather than grid blocks.
constexpr int kGlobalBlockId = 1, kControllersBlockId = 2;
constexpr int kSwitchLayoutId = 199, kPerPresetSwitchId = 200, kPerformBlockId = 201;

// The manager's modes (KorManageDialog::SetMode).
constexpr int kManagerPresets = 0, kManagerUserCabs = 1, kManagerLongformCabs = 2, kManagerNamModels = 3;

// The message catalogue's texts of the Manage Presets question.
constexpr int kManagePresetTitleText = 99, kManagePresetWarningText = 55;

// The main window's interface task of the editor update check; the firmware
// and factory-preset checks follow it.
constexpr int kEditorUpdateTask = 2;

constexpr int kGridRows = 4, kGridColumns = 12;
} // namespace

juce::String OstraCommandTarget::CatalogueText (int id, const char* fallback) const
{
    juce::String text (fallback);
    if (m_localizedText != nullptr)
        m_localizedText->GetText (id, text);
    return text;
}

void OstraCommandTarget::ShowPanel (int effectId)
{
    if (m_shell == nullptr)
        return;
    switch (effectId)
    {
        case kSwitchLayoutId: return ToggleSwitchLayoutEditor();
        case kPerPresetSwitchId: Perform (Cmd::pbPerPreset); return;
        case kPerformBlockId: return ShowPerformControls();
        default: break;
    }
    auto* grid = m_shell->GetGrid();
    if (grid == nullptr || effectId <= 0) // empty cells hold id 0: it names no block
        return;
    if (effectId == kGlobalBlockId || effectId == kControllersBlockId)
    {
        auto* editor = m_shell->GetEffectEditor();
        if (editor == nullptr)
            return;
        m_shell->HidePanels (false);
        grid->ClearSelection();
        if (editor->GetShownEffectId() != effectId)
            editor->ShowBlock ((uint16_t) effectId);
        return;
    }
    // Rows top to bottom, columns left to right: the first cell holding the id.
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column)
            if (auto* cell = grid->GetCell (row, column); cell != nullptr && cell->GetEffectId() == effectId)
            {
                cell->setToggleState (true, juce::sendNotification);
                return;
            }
}

void OstraCommandTarget::ShowQuickBuild()
{
    if (m_shell != nullptr)
        m_shell->ToggleQuickBuild();
}

void OstraCommandTarget::ShowLeveling()
{
    if (m_shell != nullptr)
        m_shell->ToggleLeveling();
}

void OstraCommandTarget::ShowDevicePicker()
{
    if (m_shell == nullptr)
        return;
    // The scan looks at every port named for the model, not only the one
    // chosen last, so a second unit plugged in later is listed too.
    const juce::String input = m_configuration != nullptr ? m_configuration->m_defaultMidiIn : juce::String();
    const juce::String output = m_configuration != nullptr ? m_configuration->m_defaultMidiOut : juce::String();
    m_shell->ShowDevicePicker (input, output);
}

void OstraCommandTarget::CheckForUpdates (int which)
{
    if (m_shell != nullptr)
        m_shell->QueueInterfaceTask (kEditorUpdateTask + which);
}

void OstraCommandTarget::OpenManagerMode (int mode)
{
    if (m_shell != nullptr && m_shell->HideAllDialogs (true, true))
        m_shell->OpenManager (this, mode);
}

void OstraCommandTarget::ShowManagePresets()
{
    if (m_shell == nullptr)
        return;
    bool edited = false;
    if (m_deviceManager != nullptr)
    {
        const juce::ScopedLock lock (m_deviceManager->statusLock);
        edited = m_deviceManager->statusValid && m_deviceManager->status.presetEdited != 0;
    }
    if (edited)
    {
        // The manager reads the stored presets: the edits would be lost without a word.
        const auto title = CatalogueText (kManagePresetTitleText, "Manage Presets");
        const auto message = CatalogueText (kManagePresetWarningText,
                                            "Warning: if you launch Manage Presets your unsaved changes will be "
                                            "discarded.\n\nDo you wish to continue?");
        if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, title, message))
            return;
        m_deviceManager->RevertPreset();
    }
    OpenManagerMode (kManagerPresets);
}

void OstraCommandTarget::ShowManageCabs (bool longform)
{
    OpenManagerMode (longform ? kManagerLongformCabs : kManagerUserCabs);
}

void OstraCommandTarget::ShowManageNamModels()
{
    OpenManagerMode (kManagerNamModels);
}

void OstraCommandTarget::ServeManagerRequest()
{
    m_manageRequest = 0;
    if (m_shell != nullptr)
        m_shell->RefreshManagerNames();
}

void OstraCommandTarget::FocusGrid()
{
    if (m_shell == nullptr || m_shell->IsAnyDialogVisible())
        return;
    if (auto* bar = m_shell->GetControlBar())
        bar->EndFieldEditing();
    // The grid takes the keys in keyboard mode: arrows move the selection
    // without opening the editor, Return opens the cell, Escape goes back.
    if (auto* grid = m_shell->GetGrid())
        grid->EnterKeyboardMode();
}

void OstraCommandTarget::OpenBrowserFolder()
{
    auto* browser = m_shell != nullptr ? m_shell->GetBrowser() : nullptr;
    if (browser == nullptr)
        return;
    browser->StartFolderScan (m_configuration == nullptr || m_configuration->m_browserRecurseDirectories);
}

void OstraCommandTarget::ToggleBrowserFavoritesOnly()
{
    if (m_shell == nullptr || ! m_shell->IsManagerVisible())
        return;
    if (auto* browser = m_shell->GetBrowser())
        browser->SetFavoritesOnly (! browser->IsFavoritesOnly());
}

void OstraCommandTarget::ToggleBrowserAutoAudition()
{
    if (m_shell == nullptr || ! m_shell->IsManagerVisible())
        return;
    if (auto* browser = m_shell->GetBrowser())
        browser->SetAutoAudition (! browser->IsAutoAudition());
}
