// The commands on the current preset as a whole and on the control bar's
// preset and scene fields.
#include "commands/OstraCommandTarget.h"
#include "commands/QueueOperation.h"

#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/ControlUnitContent.h"
#include "model/EffectManager.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "widgets/KorFxReadout.h"
#include "widgets/SLC_ITEM.h"
#include "device/PresetNumbers.h"

namespace
{
using commands::Queue;

/** The status fields the preset handlers read, copied under the status lock. */
struct STATUS_COPY
{
    // When this stays false the other fields keep their defaults: preset 0, not edited, scene 0
    // and an empty name. Handlers that skip the test work with those values.
    bool valid = false;
    int presetNumber = 0;
    bool edited = false;
    int scene = 0;
    juce::String presetName;
};

// Returns a default copy for a null device manager or while the status is not valid yet. The lock
// is held only for the copying, so callers can open dialogs or queue operations afterwards without
// holding it.
STATUS_COPY CopyStatus (OstraDeviceManager* dm)
{
    STATUS_COPY s;
    if (dm == nullptr)
        return s;
    const juce::ScopedLock sl (dm->statusLock);
    if (! dm->statusValid)
        return s;
    s.valid = true;
    s.presetNumber = dm->status.presetNumber;
    s.edited = dm->status.presetEdited != 0;
    // Scenes are zero-based here. The clamp to 0..7 keeps the value usable as a bit position in
    // the scene masks below.
    s.scene = juce::jlimit (0, 7, (int) dm->status.scene);
    s.presetName = Latin1ToString (dm->status.presetName, 32);
    return s;
}

// The number shown for preset index 0. Device calls and status fields use the zero-based index;
// the base is added only for display.
int PresetNumberBase (const OstraGlobalConfiguration* configuration)
{
    return FirstPresetNumber (configuration);
}

} // namespace

// Runs in one or two passes, with m_pickerPurpose as the state between them. If the names are
// incomplete, the first pass switches to the matching awaiting purpose, queues a names refresh and
// returns. A later call finds the awaiting purpose, turns it back into the plain one and shows the
// picker.
void OstraCommandTarget::ShowPresetPicker()
{
    if (m_shell != nullptr && m_shell->IsAnyDialogVisible())
        m_shell->HideAllDialogs (true, true);

    const auto status = CopyStatus (m_deviceManager);
    juce::StringArray names;
    if (m_deviceManager != nullptr)
        m_deviceManager->GetPresetNames (names, true);
    const int count = GetPresetCount();

    // The count is 0 until the unit is identified, so an empty name list never passes as a
    // complete one.
    if (count > 0 && names.size() == count)
    {
        if (m_pickerPurpose == PickerPurpose::changePresetAwaitingNames)
            m_pickerPurpose = PickerPurpose::changePreset;
        else if (m_pickerPurpose == PickerPurpose::saveCopyAwaitingNames)
            m_pickerPurpose = PickerPurpose::saveCopy;
    }
    else
    {
        // A purpose that matches none of the cases below stays as it is: the refresh is queued and
        // no picker opens.
        bool request = true;
        if (m_pickerPurpose == PickerPurpose::changePreset)
            m_pickerPurpose = PickerPurpose::changePresetAwaitingNames;
        else if (m_pickerPurpose == PickerPurpose::saveCopy)
            m_pickerPurpose = PickerPurpose::saveCopyAwaitingNames;
        else if (m_pickerPurpose == PickerPurpose::changePresetAwaitingNames
                 || m_pickerPurpose == PickerPurpose::saveCopyAwaitingNames)
        {
            // The names were asked for once: the picker shows what there is.
            m_pickerPurpose = m_pickerPurpose == PickerPurpose::changePresetAwaitingNames ? PickerPurpose::changePreset
                                                                                          : PickerPurpose::saveCopy;
            // Without this, a unit whose names never become complete would be asked again on each
            // pass and the picker would never open. With 500 of 512 names known, the second pass
            // lists those 500.
            request = false;
        }
        if (request)
        {
            QueueRefreshPresetNames();
            return;
        }
    }

    juce::StringArray numbers;
    FillNumberList (PresetNumberBase (m_configuration), names.size(), {}, {}, numbers);
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = new SLC_ITEM();
        item->numberText = "  " + numbers[i] + "  ";
        item->name = names[i].trim();
        // The zero-based index, not the displayed number, so it compares directly with the preset
        // number in the status.
        item->id = i;
        item->userValue = i;
        // The edited current preset is tested first, so it turns red even when its name is
        // <EMPTY>; other empty presets are greyed. An invalid status has edited false, so row 0 is
        // not marked by mistake.
        if (i == status.presetNumber && status.edited)
        {
            item->useNameColour = item->useNumberColour = true;
            item->nameColour = item->numberColour = 0xFFFF0000;
            item->userFlag = true;
        }
        else if (item->name == "<EMPTY>")
        {
            item->useNameColour = item->useNumberColour = true;
            item->nameColour = item->numberColour = 0xFF666666;
        }
        // The array holds plain pointers that this function owns, so both ways out from here must
        // pass through FreeItemLists.
        items.add (item);
    }

    auto* picker = m_shell != nullptr ? m_shell->GetPicker() : nullptr;
    juce::Array<PICKER_BANK> banks;
    if (picker == nullptr)
    {
        PickerWindow::FreeItemLists (items, banks);
        return;
    }
    picker->ShowItems (this, items, banks, status.presetNumber, true, {});
    PickerWindow::FreeItemLists (items, banks); // the picker keeps copies
    // Both branches above have turned an awaiting purpose back into its plain form, so testing for
    // saveCopy alone is enough.
    const bool saveCopy = m_pickerPurpose == PickerPurpose::saveCopy;
    picker->ShowManageButton (! saveCopy);
    picker->SetSaveMode (saveCopy);
    const bool sort = m_configuration != nullptr && m_configuration->m_presetPickerSort;
    const bool pbBanks = m_configuration != nullptr && m_configuration->m_presetPickerPbBanks;
    picker->ShowSortAlphaButton (true, sort);
    picker->ShowPbBankButton (true, pbBanks);
    picker->SetColorAssignMode (true, 0);
}

// Names both presets in the question, the one to be overwritten and the current one. False means
// the user declined and nothing was saved.
bool OstraCommandTarget::ConfirmSaveTo (int presetNumber)
{
    auto text = [this] (int id, const char* fallback) { return CatalogueText (id, fallback); };
    const auto title = text (4, "Confirm Save To");
    auto message = text (5, "Are you sure you want to replace preset (<number>) \"<name>\" with \"<name2>\"?");
    const auto yes = text (6, "Yes"), no = text (7, "No");

    // The target's name comes from the value names of a parameter definition, not from the status,
    // which describes only the current preset. A missing manager or definition, or a blank name,
    // ends up as [unnamed].
    juce::String name;
    if (m_effectManager != nullptr)
        if (auto* definition = m_effectManager->FindParamDefinition (1, 0xFFFF))
            definition->GetValueName (presetNumber, name);
    name = name.trim();
    if (name.isEmpty())
        name = "[unnamed]";
    const auto status = CopyStatus (m_deviceManager);
    auto current = status.valid ? status.presetName.trim() : juce::String();
    if (current.isEmpty())
        current = "[unnamed]";

    // The number is padded to three digits: index 4 with a base of 1 reads 005.
    message = message.replace ("<number>", juce::String::formatted ("%0.3d", presetNumber + PresetNumberBase (m_configuration)))
                  .replace ("<name>", name)
                  .replace ("<name2>", current);
    if (! DialogService::Get().AskYesNo (juce::MessageBoxIconType::WarningIcon, title, message, yes, no))
        return false;
    if (m_deviceManager != nullptr)
        m_deviceManager->SavePreset (presetNumber);
    return true;
}

void OstraCommandTarget::SavePreset()
{
    auto* bar = m_shell != nullptr ? m_shell->GetControlBar() : nullptr;
    // Does nothing while the preset name is still being typed in the control bar.
    if (bar != nullptr && bar->editPresetName != nullptr && bar->editPresetName->IsEditingText())
        return;
    const auto status = CopyStatus (m_deviceManager);
    // A valid status implies a device manager, since CopyStatus returns an invalid copy for null.
    if (status.valid)
        m_deviceManager->SavePreset (status.presetNumber);
}

void OstraCommandTarget::ClearPreset()
{
    if (m_deviceManager == nullptr)
        return;
    if (DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                          "Are you sure you want to clear the current preset?"))
        Queue (m_deviceManager, &OstraDeviceManager::opClearPreset, [] (PresetStateMachine&) {});
}

void OstraCommandTarget::StepPreset (bool forward)
{
    if (m_deviceManager == nullptr || ! m_identity.valid)
        return;
    const auto status = CopyStatus (m_deviceManager);
    const int count = GetPresetCount();
    // A count of 0 would make the backward step below yield -1.
    if (! status.valid || count <= 0)
        return;
    const int p = status.presetNumber;
    // Wraps at both ends: with 512 presets, forward from 511 gives 0 and backward from 0 gives
    // 511.
    const int next = forward ? (p + 1 < count ? p + 1 : 0) : (p > 0 ? p - 1 : count - 1);
    m_deviceManager->ChangePreset (next, true);
}

namespace
{
// The member pointer selects which control bar field to open, so the four edit commands share the
// same checks. An open dialog blocks them all.
void EditReadout (CommandShell* shell, std::unique_ptr<KorFxReadout> TK7ControlUnitContent::*field)
{
    if (shell == nullptr || shell->IsAnyDialogVisible())
        return;
    if (auto* bar = shell->GetControlBar())
        if (auto& readout = bar->*field; readout != nullptr)
            readout->ShowEditor();
}
} // namespace

void OstraCommandTarget::RenamePreset() { EditReadout (m_shell, &TK7ControlUnitContent::editPresetName); }
void OstraCommandTarget::EditPresetNumber() { EditReadout (m_shell, &TK7ControlUnitContent::editPresetNumber); }
void OstraCommandTarget::RenameScene() { EditReadout (m_shell, &TK7ControlUnitContent::editSceneName); }
void OstraCommandTarget::EditSceneNumber() { EditReadout (m_shell, &TK7ControlUnitContent::editSceneNumber); }

void OstraCommandTarget::SaveAllBlocksToLibrary()
{
    const auto status = CopyStatus (m_deviceManager);
    // An invalid status also has an empty name, so this check covers a missing device manager as
    // well.
    if (status.presetName.trim().isEmpty())
    {
        DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::WarningIcon, "Library",
                                             "You must enter a valid preset name to run this command.");
        return;
    }
    Queue (m_deviceManager, &OstraDeviceManager::opLibraryQueryCommand, [] (PresetStateMachine& m) { m.effectId = 0; });
}

// The argument counts scenes from 1, while the device call takes zero-based ones: scene 3 with the
// first scene current swaps 0 and 2.
void OstraCommandTarget::SwapScene (int scene)
{
    auto* dm = m_deviceManager;
    if (dm == nullptr)
        return;
    const auto model = dm->GetModelId();
    // The minor version is a whole number, so 1.07 is tested as major 1, minor 7. Model 18 has no
    // minimum, and models other than these three are ignored without a message.
    if (model == 17 && ! dm->IsFirmwareAtLeast (1, 7))
        return DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::NoIcon, kProductName,
                                                    "Scene swapping is available in firmware 1.07 or greater.");
    if (model == 16 && ! dm->IsFirmwareAtLeast (8, 0))
        return DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::NoIcon, kProductName,
                                                    "Scene swapping is available in firmware 8.00 or greater.");
    if (model != 16 && model != 17 && model != 18)
        return;
    dm->SwapScenes (CopyStatus (dm).scene, scene - 1);
}

// Bit k of the mask selects zero-based scene k as a target; the current scene is the source.
void OstraCommandTarget::CopyScene (uint32_t mask)
{
    if (m_deviceManager != nullptr)
        m_deviceManager->CopyScene (mask, CopyStatus (m_deviceManager).scene);
}

void OstraCommandTarget::CopySceneToEnd()
{
    const int current = CopyStatus (m_deviceManager).scene;
    uint32_t mask = 0;
    // Sets a bit for each scene after the current one: scene index 5 gives bits 6 and 7, or 0xC0.
    // From the last scene the mask stays 0.
    for (int k = current + 1; k < 8; ++k)
        mask |= 1u << k;
    CopyScene (mask);
}
