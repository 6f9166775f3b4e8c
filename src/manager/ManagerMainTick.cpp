// What the main window's heartbeat does for the manager window while the unit
// is connected: the browser button follows the pane, the audition the browser
// asked for reaches the unit's audition place, the window's replies are
// handed out, the NAM panel follows the selected model, and the bank marks
// are laid again when their size changed in the settings.
#include "manager/KorManageDialog.h"

#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "manager/Z7BrowserList.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"

#include <cmath>
#include <cstring>

namespace
{
/** A preset is auditioned in the unit's edit buffer. */
constexpr uint8_t kAuditionPresetBank = 127, kAuditionPresetSlot = 127;

/** The panel's last row: what the gear type asks of the rest of the chain. */
juce::String GearTypeNote (int gearTypeCode)
{
    switch (gearTypeCode)
    {
        case 1: return "Amp Head - Requires Cabinet IR";
        case 2: return "Amp+Cab - No IR Required";
        case 3: return "Pedal";
        case 4: return "Full Rig - No IR Required";
        default: return {};
    }
}

/** Byte-wise equality that holds for two empty blocks (the framework's
    compares through their null pointers). */
bool SameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

/** The one selected row of a list; none with none or several. */
ScrollableListCell* OnlySelectedCell (OrnScrollableListCtrl* list)
{
    if (list == nullptr)
        return nullptr;
    ScrollableListCell* found = nullptr;
    for (int i = 0; i < list->GetCellCount(); ++i)
    {
        auto* cell = list->GetCell (i);
        if (cell == nullptr || ! cell->m_selected)
            continue;
        if (found != nullptr)
            return nullptr;
        found = cell;
    }
    return found;
}
} // namespace

//==============================================================================
void KorManageDialog::RefreshFromMainTick()
{
    if (m_btnBrowserPanel != nullptr)
        m_btnBrowserPanel->setToggleState (m_browser != nullptr && m_browser->getWidth() > 0, juce::dontSendNotification);
    if (m_slotAuditionPending)
        QueueSlotAudition (m_slotAuditionData);
    if (m_auditionRequested)
        ServeAudition();
    ProcessReplies();
    RefreshNamPanel();
    if (! isVisible())
        return;
    UpdateSelectionStatus();
    if (m_btnPbBank != nullptr && m_btnPbBank->getToggleState() && m_services.settings != nullptr
        && (int32_t) m_services.settings->m_footControllerBankSize != m_appliedGroupSize)
        SetSlotGroupMarks (true);
}

bool KorManageDialog::CanRest() const
{
    // The browser's audition and a slot audition waiting for a cab import are
    // served while the manager is hidden; its NAM panel, selection status and
    // bank marks follow only while it shows, and catch up when it shows again.
    return ! isVisible() && ! m_auditionRequested && ! m_slotAuditionPending && HasNothingToPump();
}

void KorManageDialog::DropAudition()
{
    m_auditionRequested = false;
    m_auditionEntry = 0;
    m_auditionPrepared = false;
    m_auditionData.reset();
    m_slotAuditionPending = false;
    m_slotAuditionData.reset();
}

void KorManageDialog::QueueSlotAudition (const juce::MemoryBlock& cab)
{
    auto* dm = m_services.deviceManager;
    if (dm == nullptr || m_browser == nullptr)
    {
        m_slotAuditionPending = false;
        m_slotAuditionData.reset();
        return;
    }
    const bool queued = dm->QueueImportUserCab (CabBankScratchpad, m_browser->m_scratchpadIndex, cab);
    // Only a cab import still running refuses for now; any other refusal is final.
    m_slotAuditionPending = ! queued && dm->opImportUserCab.active;
    if (m_slotAuditionPending)
        m_tickWake.Wake(); // a later tick queues it again, shown or not
    if (! m_slotAuditionPending)
        m_slotAuditionData.reset();
    else if (&cab != &m_slotAuditionData)
        CopyData (m_slotAuditionData, cab);
}

void KorManageDialog::ServeAudition()
{
    auto* dm = m_services.deviceManager;
    auto* entry = m_browser != nullptr ? m_browser->FindEntry (m_auditionEntry) : nullptr;
    if (dm == nullptr || entry == nullptr || m_mode < ManagerModePresets || m_mode > ManagerModeNamModels
        || (m_mode == ManagerModeNamModels && ! dm->AllowsManagerNamFiles()))
    {
        DropAudition();
        return;
    }

    if (m_mode == ManagerModePresets)
    {
        // A paste still on its way, or an entry not read yet: a later tick sends it.
        if (dm->opPastePreset.active || entry->data.isEmpty())
            return;
        dm->ImportPreset (kAuditionPresetBank, kAuditionPresetSlot, entry->data);
        DropAudition();
        ClearAuditionMarks(); // the unit now plays the browsed preset, not a slot's
        return;
    }

    if (m_mode == ManagerModeUserCabs || m_mode == ManagerModeLongformCabs)
    {
        juce::Array<int32_t> banks;
        dm->AddCabBanks (false, false, true, banks);
        if (banks.isEmpty())
        {
            DropAudition();
            return;
        }
        // Converted once; a refused queue tries again with the same data.
        if (! m_auditionPrepared)
        {
            int processing = 0, format = 0;
            ChooseIrConversion (processing, format);
            // A cab that does not convert is not auditioned (the import path
            // would put an empty cab into the scratchpad instead).
            if (! ConvertIrImportItem (ImportConverter(), *entry, processing, format, m_auditionData))
            {
                DropAudition();
                return;
            }
            m_auditionPrepared = true;
        }
        // Only a cab import still running refuses for now; any other refusal is final.
        if (dm->QueueImportUserCab (banks.getFirst(), m_browser->m_scratchpadIndex, m_auditionData)
            || ! dm->opImportUserCab.active)
            DropAudition();
        return;
    }

    // NAM models, on a unit that auditions them: after a running download.
    if (dm->opDownload.active)
        return;
    bool sent = false;
    if (entry->kind == BrowserKindNamFile)
    {
        auto model = std::make_unique<NAM_MODEL>(); // large: keep it off the stack
        sent = model->Deserialise (entry->data.getData(), entry->data.getSize()) && dm->SendNamModel (*model);
    }
    else if (entry->kind == BrowserKindNamSysex && entry->data.getSize() >= NAM_MODEL::serialisedSize)
        sent = dm->SendNamSysex (entry->data);
    ORN_NAM::NAM_METADATA meta;
    if (sent && GetNamMetadataFromItem (*entry, meta))
        dm->SetPendingNamModel (meta);
    DropAudition();
}

//==============================================================================
void KorManageDialog::RefreshNamPanel()
{
    if (m_namPanel == nullptr || m_mode != ManagerModeNamModels || ! isVisible())
        return;

    // The list with the keyboard focus; with neither, the one before.
    auto* browserList = m_browser != nullptr ? m_browser->GetList() : nullptr;
    if (browserList != nullptr && browserList->hasKeyboardFocus (true))
        m_namSource = namSourceBrowser;
    else if (m_deviceList != nullptr && m_deviceList->hasKeyboardFocus (true))
        m_namSource = namSourceDeviceList;

    // Its one selected model: a browser entry or a slot of the unit.
    static const juce::MemoryBlock noData;
    const juce::MemoryBlock* data = &noData;
    BROWSER_DATA* entry = nullptr;
    MANAGER_SLOT* slot = nullptr;
    int32_t id = -1;
    if (m_namSource == namSourceBrowser)
    {
        if (auto* cell = OnlySelectedCell (browserList))
            if ((entry = m_browser->FindEntry (cell->m_item.id)) != nullptr)
            {
                id = entry->sequenceId;
                data = &entry->data;
            }
    }
    else if (auto* cell = OnlySelectedCell (m_deviceList.get()))
        if ((slot = m_current->slotStates.GetSlot (cell->GetIndex())) != nullptr)
        {
            id = cell->GetIndex();
            data = &slot->data;
        }
    const bool present = entry != nullptr || slot != nullptr;
    const juce::String name = entry != nullptr ? entry->name : slot != nullptr ? slot->name : juce::String();

    // Nothing to do while the same model stays selected; a slot read from the
    // unit's list can change its metadata under the same name.
    const bool same = m_namShownValid && m_namShown.source == m_namSource && m_namShown.present == present
                      && m_namShown.id == id && m_namShown.name == name && SameBytes (m_namShown.data, *data);
    if (same && ! data->isEmpty())
        return;
    ORN_NAM::NAM_METADATA meta;
    meta.Clear();
    const bool hasMetadata = present && (entry != nullptr ? GetNamMetadataFromItem (*entry, meta) : GetSlotNamMetadata (id, meta));
    if (same && hasMetadata == m_namShown.hasMetadata
        && (! hasMetadata || std::memcmp (&meta, &m_namShown.metadata, sizeof (meta)) == 0))
        return;

    m_namShownValid = true;
    m_namShown.source = m_namSource;
    m_namShown.present = present;
    m_namShown.id = id;
    m_namShown.name = name;
    CopyData (m_namShown.data, *data);
    m_namShown.hasMetadata = hasMetadata;
    m_namShown.metadata = meta;

    auto& panel = *m_namPanel;
    if (! hasMetadata)
    {
        panel.Clear();
        return;
    }
    for (auto* list : { &panel.m_column1Labels, &panel.m_column1Values, &panel.m_column2Labels, &panel.m_column2Values })
        list->clear();
    auto add = [] (juce::StringArray& labels, juce::StringArray& values, const char* label, const juce::String& value) {
        labels.add (label);
        values.add (value);
    };
    auto& l1 = panel.m_column1Labels;
    auto& v1 = panel.m_column1Values;
    auto& l2 = panel.m_column2Labels;
    auto& v2 = panel.m_column2Values;
    add (l1, v1, "Name:", name.trim().isNotEmpty() ? name.trim() : NamRecordText (meta, namTextName));
    add (l1, v1, "Gear Make:", NamRecordText (meta, namTextGearMake));
    add (l1, v1, "Gear Model:", NamRecordText (meta, namTextGearModel));
    add (l1, v1, "Gear Type:", NamRecordText (meta, namTextGearType));
    add (l1, v1, "Author:", NamRecordText (meta, namTextModeledBy));
    add (l2, v2, "Trainer:", NamRecordText (meta, namTextTrainer));
    add (l2, v2, "Tone Type:", NamRecordText (meta, namTextToneType));
    // The input level in dBu is the model's calibration.
    add (l2, v2, "Calibrated:", std::isnan (meta.inputLevel) ? "No" : "Yes");
    add (l2, v2, "Note:", GearTypeNote (NamModelDropdown::GetGearTypeCode (NamRecordText (meta, namTextGearType))));
    panel.repaint();
}
