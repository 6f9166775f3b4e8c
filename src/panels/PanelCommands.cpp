#include "panels/PanelCommands.h"

#include "device/DeviceEvents.h"
#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/ResourceArchive.h"
#include "device/PresetNumbers.h"

namespace
{

juce::String ReadArchiveNotes()
{
    auto archive = ResourceArchive::OpenEditorArchive();
    if (archive == nullptr)
        return {};
    const auto data = ResourceArchive::ReadEntry (*archive, juce::String (kProductName) + "-Release-Notes.txt");
    return juce::String::fromUTF8 ((const char*) data.getData(), (int) data.getSize());
}

juce::String NamName (const ORN_NAM::NAM_METADATA& m)
{
    // The unit's 8-bit names are Latin-1.
    juce::String name;
    for (int i = 0; i < 32 && m.texts[0][i] != 0; ++i)
        name += (juce::juce_wchar) (uint8_t) m.texts[0][i];
    return name.trim();
}
} // namespace

PanelCommands::PanelCommands (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration)
    : m_deviceManager (deviceManager), m_configuration (configuration)
{
    m_readReleaseNotes = ReadArchiveNotes;
    m_openFile = [] (const juce::File& file) { return DesktopOpener::OpenFile (file); };
    if (m_deviceManager != nullptr)
        m_deviceManager->addChangeListener (this);
}

PanelCommands::~PanelCommands()
{
    if (m_deviceManager != nullptr)
        m_deviceManager->removeChangeListener (this);
    if (m_updateAllPopup != nullptr)
        m_updateAllPopup->exitModalState (0);
    m_updateAllPopup.reset();
    // A dialog still showing the notes holds the view without owning it.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (m_releaseNotesView != nullptr && dialog->getContentComponent() == m_releaseNotesView.get())
                delete dialog;
    m_releaseNotesView.reset();
}

//==============================================================================
void PanelCommands::ShowReleaseNotes()
{
    if (m_releaseNotesView == nullptr)
        m_releaseNotesView = std::make_unique<ReleaseNotesView>();
    auto& view = *m_releaseNotesView;
    // A page already on screen is brought forward; a second dialog would take
    // the one view from the first.
    if (auto* shown = view.getTopLevelComponent(); shown != nullptr && shown != &view)
    {
        shown->toFront (true);
        return;
    }
    view.setSize (800, 500);
    // Read and laid out once per run; an archive without notes leaves the
    // page empty, and the next opening looks again.
    if (view.m_text.m_notes.isEmpty())
        view.SetNotes (m_readReleaseNotes ? m_readReleaseNotes() : juce::String());

    auto& o = m_releaseNotesOptions;
    o.dialogTitle = "Release Notes";
    o.content.setNonOwned (&view);
    o.componentToCentreAround = nullptr;
    o.dialogBackgroundColour = juce::Colour (0xFFD3D3D3);
    o.escapeKeyTriggersCloseButton = true;
    o.useNativeTitleBar = true;
    o.resizable = false;
    o.useBottomRightCornerResizer = false;
    o.launchAsync();
}

void PanelCommands::ShowLog (const juce::File& file, const juce::String& missingMessage)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::NoIcon, kProductName, missingMessage);
        return;
    }
    // The file is opened by the desktop's handler with its path as one argument.
    if (m_openFile)
        m_openFile (file);
}

void PanelCommands::ShowBlockLibraryLog()
{
    const auto folder = m_configuration != nullptr ? m_configuration->m_blockLibraryFolder : juce::String();
    ShowLog (folder.isEmpty() ? juce::File() : juce::File (folder).getChildFile ("block_library.log"),
             "The Block Library log has not been created.");
}

void PanelCommands::ShowPresetTranslationLog()
{
    const auto folder = m_configuration != nullptr ? m_configuration->m_libraryRootFolder : juce::String();
    ShowLog (folder.isEmpty() ? juce::File() : juce::File (folder).getChildFile ("preset_translator.log"),
             "The Preset Translator log has not been created.");
}

//==============================================================================
int PanelCommands::GetPresetCount() const
{
    return m_deviceManager != nullptr ? m_deviceManager->GetPresetCount() : 0;
}

void PanelCommands::SaveList (const juce::String& title, const juce::String& defaultName, const juce::String& text)
{
    juce::String start = m_configuration != nullptr ? m_configuration->m_lastFileFolder : juce::String();
    if (start.isEmpty() || ! juce::File (start).isDirectory())
        start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    juce::File chosen;
    if (! DialogService::Get().ChooseFileToSave (title, juce::File (start).getChildFile (defaultName), "*.txt", chosen))
        return;
    // A temporary file renamed over the target: a failed write leaves the old
    // file as it was, and the failure is reported.
    const auto bytes = text.toRawUTF8();
    const juce::MemoryBlock data (bytes, std::strlen (bytes));
    if (chosen.isDirectory() || WriteFileData (chosen, data).isNotEmpty())
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, "Unable to create file.");
    if (m_configuration != nullptr)
        m_configuration->m_lastFileFolder = chosen.getParentDirectory().getFullPathName();
}

juce::String PanelCommands::BuildPresetListText() const
{
    juce::StringArray names, numbers;
    if (m_deviceManager != nullptr)
        m_deviceManager->GetPresetNames (names, true);
    // One preset-number value: the offset the editor shows everywhere.
    const int base = FirstPresetNumber (m_configuration);
    FillNumberList (base, names.size(), {}, "  ", numbers);
    juce::String text;
    for (int i = 0; i < names.size(); ++i)
        text << numbers[i] << "\t" << names[i].trim() << "\n";
    return text;
}

juce::String PanelCommands::BuildCabListText (bool factory) const
{
    juce::String text;
    if (m_deviceManager == nullptr)
        return text;
    auto addBank = [&] (int bank, const juce::String& prefix) {
        juce::StringArray names, numbers;
        juce::Array<int32_t> markers, ids;
        m_deviceManager->GetBankItems (bank, names, markers, ids);
        FillNumberList (1, names.size(), prefix, "  ", numbers);
        for (int i = 0; i < names.size(); ++i)
            text << numbers[i] << names[i].trim() << (markers[i] != 0 ? " (*)" : "") << "\r\n";
    };
    if (factory)
    {
        addBank (0, "F1.");
        addBank (1, "F2.");
        addBank (3, "L.");
        return text;
    }
    juce::Array<int32_t> banks;
    m_deviceManager->AddCabBanks (true, false, false, banks);
    for (int k = 0; k < banks.size(); ++k)
        addBank (banks[k], juce::String::formatted ("U%d.", k + 1));
    return text;
}

juce::String PanelCommands::BuildNamModelListText() const
{
    juce::Array<ORN_NAM::NAM_METADATA> models;
    if (m_deviceManager != nullptr)
        m_deviceManager->CopyNamModels (models);
    juce::StringArray numbers;
    FillNumberList (1, models.size(), {}, "  ", numbers);
    juce::String text;
    for (int i = 0; i < models.size(); ++i)
        text << numbers[i] << "\t" << NamName (models.getReference (i)) << "\n";
    return text;
}

void PanelCommands::WritePresetList()
{
    SaveList ("Export Preset List", "preset names.txt", BuildPresetListText());
}

bool PanelCommands::ServePendingPresetList()
{
    if (! m_exportPresetNamesPending)
        return false;
    m_exportPresetNamesPending = false;
    WritePresetList();
    return true;
}

void PanelCommands::WriteNamModelList()
{
    SaveList ("Export NAM Captures List", "nam captures.txt", BuildNamModelListText());
}

void PanelCommands::WritePresetSceneList()
{
    SaveList ("Export Preset-Scene Names", "preset-scene_names.txt",
              m_deviceManager != nullptr ? m_deviceManager->listingText : juce::String());
}

void PanelCommands::ExportPresetList()
{
    if (m_deviceManager == nullptr)
        return;
    juce::StringArray names;
    m_deviceManager->GetPresetNames (names, false);
    if (names.size() == GetPresetCount())
    {
        WritePresetList();
        return;
    }
    // Names missing: written when the refresh that fetches them is done.
    m_exportPresetNamesPending = true;
    auto& op = m_deviceManager->opRefreshPresetNames;
    if (! op.active && m_deviceManager->identified)
        m_deviceManager->PushOperation (&op);
}

void PanelCommands::ExportPresetSceneList()
{
    if (m_deviceManager == nullptr)
        return;
    bool edited = false;
    {
        const juce::ScopedLock sl (m_deviceManager->statusLock);
        edited = m_deviceManager->statusValid && m_deviceManager->status.presetEdited != 0;
    }
    if (edited
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::InfoIcon, "Create Preset-Scene List",
                                               "The current preset is edited.\n\nExecuting this command requires stepping "
                                               "through all the presets of the connected device.\n\nDo you want to continue?"))
        return;
    auto& op = m_deviceManager->opListPresetSceneNames;
    if (! op.active)
        m_deviceManager->PushOperation (&op);
}

void PanelCommands::ExportCabList (bool factory)
{
    SaveList ("Export Cab List", factory ? "factory cabs.txt" : "user cabs.txt", BuildCabListText (factory));
}

void PanelCommands::ExportNamModelList()
{
    if (m_deviceManager == nullptr)
        return;
    juce::Array<ORN_NAM::NAM_METADATA> models;
    m_deviceManager->CopyNamModels (models);
    const int expected = m_deviceManager->GetNamSlotCount();
    if (expected > 0 && expected == models.size())
    {
        WriteNamModelList();
        return;
    }
    m_exportNamNamesPending = true;
    m_deviceManager->QueueRefreshNamModels();
}

//==============================================================================
void PanelCommands::ShowUpdateAllPresetsPopup()
{
    if (m_deviceManager == nullptr)
        return;
    auto& dm = *m_deviceManager;
    bool edited = false;
    {
        const juce::ScopedLock sl (dm.statusLock);
        edited = dm.statusValid && dm.status.presetEdited != 0;
    }
    juce::String question = "This command loads and saves every preset on the connected device, then returns to the "
                            "current preset.\n\n";
    if (edited)
        question << "The current preset is edited. Unsaved changes will be lost.\n\n";
    question << "Do you want to continue?";
    if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, "Update All Presets", question))
        return;

    auto& op = dm.opUpdateAllPresets;
    if (op.active)
        return; // still pending (for example right after a cancel): OK does nothing
    dm.updateAllCancel = false;
    op.progressText = {};
    dm.PushOperation (&op);

    RemoveUpdateAllPopup();
    if (m_mainContent == nullptr)
        return;
    m_updateAllPopup = std::make_unique<UpdateAllPresetsPopup> (m_deviceManager, [this] { HandleUpdateAllPresetsCancel(); });
    auto& popup = *m_updateAllPopup;
    m_mainContent->addAndMakeVisible (popup);
    popup.setBounds (0, 0, m_mainContent->getWidth(), m_mainContent->getHeight());
    popup.setAlwaysOnTop (true);
    popup.toFront (true);
    popup.enterModalState (true, nullptr, false);
}

void PanelCommands::HandleUpdateAllPresetsCancel()
{
    if (m_deviceManager != nullptr && m_deviceManager->opUpdateAllPresets.active)
    {
        auto& dm = *m_deviceManager;
        dm.updateAllCancel = true;
        if (dm.opUpdateAllPresets.GetCurrentStepId() == STEP_PATCH_RESAVE_ALL)
            if (auto* worker = dynamic_cast<DeviceManagerThread*> (dm.jobThread.get()))
                worker->m_cancel.store (true);
    }
    if (m_updateAllPopup == nullptr)
        return;
    // The cancel may come from the popup's own button: it is hidden now and
    // deleted on a later turn. The member is emptied at once, so a second
    // Cancel (Escape after the button) finds nothing to delete.
    m_updateAllPopup->exitModalState (0);
    m_updateAllPopup->setVisible (false);
    std::shared_ptr<UpdateAllPresetsPopup> dying (m_updateAllPopup.release());
    juce::MessageManager::callAsync ([dying] {
        dying->exitModalState (0);
        if (auto* parent = dying->getParentComponent())
            parent->removeChildComponent (dying.get());
    });
}

void PanelCommands::RemoveUpdateAllPopup()
{
    if (m_updateAllPopup == nullptr)
        return;
    m_updateAllPopup->exitModalState (0);
    m_updateAllPopup.reset();
}

void PanelCommands::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_deviceManager != nullptr && source == m_deviceManager)
        OnDeviceEvent (m_deviceManager->GetEvent());
}

void PanelCommands::OnDeviceEvent (int32_t code)
{
    switch (code)
    {
        case DeviceEvent::refreshNamModelsDone:
            if (m_exportNamNamesPending)
            {
                m_exportNamNamesPending = false;
                WriteNamModelList();
            }
            break;
        case DeviceEvent::listPresetSceneNamesDone:
            WritePresetSceneList();
            break;
        case DeviceEvent::batchSetDone:
        case DeviceEvent::operationAborted:
            RemoveUpdateAllPopup();
            break;
        default:
            break;
    }
}
