#include "exchange/Z7KorChangeDlg.h"

#include "controls/OstraControlManager.h"
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "media/IrSysex.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "widgets/SLC_ITEM.h"
#include "device/PresetNumbers.h"

namespace
{
constexpr const char* kPickerSection = "PickerWindowKorChange";
/** The size the picker's section is laid out for: the main window's design size. */
constexpr int kPickerDesignWidth = 1280, kPickerDesignHeight = 932;
constexpr const char* kEmptySlotName = "<EMPTY>";
constexpr juce::uint32 kEmptySlotColour = 0xFF666666;
/** Presets per bank in a picked slot value. */
constexpr int kPresetsPerBank = 128;
/** Cab slots per bank in a picked slot value (bank << 10 | slot). */
constexpr int kCabBankShift = 10;
constexpr int kCabSlotMask = (1 << kCabBankShift) - 1;
const char* const kNumberSuffix = "  ";
} // namespace

Z7KorChangeDlg::Z7KorChangeDlg (KorChangeClient& client, SkinManager* skin, OstraGlobalConfiguration* configuration,
                                OstraDeviceManager* deviceManager, OstraControlManager* controlManager)
    : KorChange (client, skin, configuration),
      m_deviceManager (deviceManager),
      m_controlManager (controlManager),
      m_ostraConfiguration (configuration)
{
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // The picker's section is laid out for the main window's design size; in
    // the smaller exchange window it is scaled down whole, so that its Save
    // and Cancel stay on the dialog.
    const auto size = GetSkinBounds();
    m_picker = std::make_unique<PickerWindow> (kPickerDesignWidth, kPickerDesignHeight, kPickerSection, skin, configuration, nullptr);
    m_picker->m_scaleFactor = juce::jmin (1.0, size.getWidth() / (double) kPickerDesignWidth,
                                          size.getHeight() / (double) kPickerDesignHeight);
    m_picker->ApplyScale (true);
    addChildComponent (*m_picker);
}

Z7KorChangeDlg::~Z7KorChangeDlg()
{
    if (m_deviceManager != nullptr && m_listening)
        m_deviceManager->removeChangeListener (this);
    m_picker.reset();
    m_presetData.reset();
    m_cabData.reset();
}

void Z7KorChangeDlg::SetActive (bool active)
{
    KorChange::SetActive (active);
    // Device events matter only while the dialog is shown.
    if (m_deviceManager != nullptr && active != m_listening)
    {
        if (active)
            m_deviceManager->addChangeListener (this);
        else
            m_deviceManager->removeChangeListener (this);
        m_listening = active;
    }
    if (active && ! ControlsEnabled())
        ResumeAfterClose();
}

void Z7KorChangeDlg::ResumeAfterClose()
{
    // Closed while the unit took an audition, the dialog heard no end of it:
    // it waits again for a paste or import still under way, and otherwise the
    // unit has finished and the controls come back.
    m_waitingForPresetPaste = m_deviceManager != nullptr && m_deviceManager->opPastePreset.active;
    m_waitingForCabImport = m_waitingForCabImport && m_deviceManager != nullptr && m_deviceManager->opImportUserCab.active;
    if (! m_waitingForPresetPaste && ! m_waitingForCabImport)
        SetControlsEnabled (true);
}

void Z7KorChangeDlg::ResetSearch (bool reset)
{
    KorChange::ResetSearch (reset);
    m_waitingForPresetPaste = false;
}

void Z7KorChangeDlg::SendPresetToUnit (const juce::MemoryBlock& data, bool audition)
{
    m_presetData = data;
    if (! audition)
    {
        OpenPresetPicker();
        return;
    }
    // An audition replaces the edit buffer: with the edited-preset prompt on, an
    // edited preset is not overwritten without the player's yes.
    bool edited = false;
    if (m_deviceManager != nullptr)
    {
        const juce::ScopedLock lock (m_deviceManager->statusLock);
        edited = m_deviceManager->statusValid && m_deviceManager->status.presetEdited != 0;
    }
    if (edited && m_ostraConfiguration != nullptr && m_ostraConfiguration->m_promptEdited
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, KorChangeProtocol::kTitle,
                                               "The current preset is edited.\nDo you want to audition this preset?"))
    {
        SetControlsEnabled (true);
        return;
    }
    // An audition that queues nothing gives the controls back at once: no end
    // event would come for it.
    if (m_deviceManager == nullptr || ! m_deviceManager->ImportPreset (kEditBufferBank, kEditBufferSlot, data))
    {
        if (m_deviceManager != nullptr && m_deviceManager->opPastePreset.active)
            m_waitingForPresetPaste = true;   // the paste under way ends with the event
        else
            SetControlsEnabled (true);
        return;
    }
    m_waitingForPresetPaste = true;
}

void Z7KorChangeDlg::SendCabToUnit (const juce::MemoryBlock& data, bool audition, uint16_t target)
{
    m_cabData = data;
    if (! audition)
    {
        OpenCabPicker();
        return;
    }
    juce::MemoryBlock block;
    if (m_deviceManager != nullptr && ParseIrSysex (data.getData(), data.getSize(), block) && ! block.isEmpty())
        m_waitingForCabImport = m_deviceManager->QueueImportUserCab (kScratchpadBank, target, block);
    if (! m_waitingForCabImport)
        SetControlsEnabled (true);
}

void Z7KorChangeDlg::StoreCabInSlot (int32_t bank, int32_t slot, const juce::MemoryBlock& data)
{
    juce::MemoryBlock block;
    if (m_deviceManager != nullptr && ParseIrSysex (data.getData(), data.getSize(), block) && ! block.isEmpty())
        m_waitingForCabImport = m_deviceManager->QueueImportUserCab (bank, slot, block) || m_waitingForCabImport;
}

void Z7KorChangeDlg::OpenPresetPicker()
{
    if (m_deviceManager == nullptr || m_picker == nullptr)
        return;
    juce::StringArray names;
    m_deviceManager->GetPresetNames (names, true);
    juce::StringArray numbers;
    FillNumberList (FirstPresetNumber (m_ostraConfiguration), names.size(), {},
                    kNumberSuffix, numbers);
    int current = 0;
    {
        const juce::ScopedLock lock (m_deviceManager->statusLock);
        if (m_deviceManager->statusValid)
            current = m_deviceManager->status.presetNumber;
    }
    juce::OwnedArray<SLC_ITEM> owned;
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = owned.add (new SLC_ITEM());
        item->numberText = numbers[i];
        item->name = names[i].trim();
        item->id = i;
        items.add (item);
    }
    m_picker->ShowItems (this, items, {}, current, true, {});
    m_picker->SetSaveMode (true);
}

void Z7KorChangeDlg::OpenCabPicker()
{
    if (m_deviceManager == nullptr || m_picker == nullptr)
        return;
    juce::Array<int32_t> banks;
    m_deviceManager->AddCabBanks (true, false, false, banks);
    juce::StringArray names, numbers;
    juce::Array<int32_t> formats, ids;
    juce::Array<PICKER_BANK> bankList;
    for (int n = 1; n <= banks.size(); ++n)
    {
        const auto count = m_deviceManager->GetBankItems (banks[n - 1], names, formats, ids);
        FillNumberList (1, count, juce::String::formatted ("U%d.", n), kNumberSuffix, numbers);
        bankList.add ({ juce::String::formatted ("User %d", n), count });
    }
    juce::OwnedArray<SLC_ITEM> owned;
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = owned.add (new SLC_ITEM());
        item->numberText = numbers[i];
        item->name = names[i].trim();
        item->id = ids[i];
        if (item->name == kEmptySlotName)
        {
            item->useNameColour = item->useNumberColour = true;
            item->nameColour = item->numberColour = kEmptySlotColour;
            item->noMark = true;
        }
        else if (m_controlManager != nullptr)
            m_controlManager->ApplyIrTypeBadge (item, formats[i]);
        items.add (item);
    }
    m_picker->ShowItems (this, items, bankList, items.isEmpty() ? 0 : items[0]->id, false, {});
    m_picker->SetSaveMode (true);
    m_picker->SetSearchVisible (true);
}

void Z7KorChangeDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    KorChange::changeListenerCallback (source);
    if (m_deviceManager != nullptr && source == m_deviceManager)
    {
        const auto event = m_deviceManager->GetEvent();
        if (event == DeviceEvent::importUserCabDone && m_waitingForCabImport)
        {
            m_waitingForCabImport = false;
            SetControlsEnabled (true);
        }
        else if (event == DeviceEvent::pastePresetDone && m_waitingForPresetPaste)
        {
            m_waitingForPresetPaste = false;
            SetControlsEnabled (true);
        }
        return;
    }
    if (m_picker == nullptr || source != m_picker.get())
        return;
    int32_t value = 0;
    const auto result = m_picker->GetResult (value);
    if (result == PickerWindow::resultClosed)
        m_picker->Close();
    if (result != PickerWindow::resultChosen)
        return;
    m_picker->Close();
    if (SearchState().m_currentTab == 1)
    {
        const auto bank = value >> kCabBankShift, slot = value & kCabSlotMask;
        if (m_deviceManager != nullptr && m_deviceManager->IsWritableCabBank (bank))
            StoreCabInSlot (bank, slot, m_cabData);
        return;
    }
    if (m_deviceManager == nullptr)
        return;
    // The unit moves to the stored preset only when the paste was queued.
    if (! m_deviceManager->ImportPreset ((uint8_t) ((value / kPresetsPerBank) & 0xFF), (uint8_t) (value % kPresetsPerBank),
                                         m_presetData))
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, KorChangeProtocol::kTitle,
                                             "The preset could not be stored: another preset is still being sent to the unit.");
        return;
    }
    m_deviceManager->ChangePreset (value, true);
    if (! m_deviceManager->opRefreshPresetNames.active && m_deviceManager->identified)
        m_deviceManager->PushOperation (&m_deviceManager->opRefreshPresetNames);
    m_waitingForPresetPaste = true;
}
