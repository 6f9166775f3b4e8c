// The manager window's modes and rows: switching between presets, cabs and NAM
// models, the rows of the mode and their looks, selection, jumps and search.
#include "manager/KorManageDialog.h"
#include "manager/KorManageDialogParts.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "controls/OstraControlManager.h"
#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/PresetNumbers.h"
#include "files/PresetCabBundleThread.h"
#include "link/DeviceIdentity.h"
#include "link/SysExFileKinds.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/TK7KorManageThread.h"
#include "manager/Z7BrowserList.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/ORNEffectParam.h"
#include "model/PresetTranslator.h"
#include "panels/PanelServices.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CachedImageDrawable.h"
#include "widgets/CommandTable.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/WidgetProperties.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace ManagerWindow;

namespace
{
// Horizontal space between mode tabs. ShowModeControls packs the tabs with it, so a tab the unit
// does not offer leaves no hole in the row.
constexpr int kTabGap = 20;
// Below this width LayoutModePanels gives the status line no width at all rather than a sliver too
// narrow to read.
constexpr int kMinimumStatusWidth = 11;
constexpr int kStatusPanelGap = 10;

// Visibility and enablement move together, so a control hidden for a mode cannot be triggered
// while out of sight. Null is accepted because the dialog's controls are optional.
void ShowIf (juce::Component* c, bool show)
{
    if (c != nullptr)
    {
        c->setVisible (show);
        c->setEnabled (show);
    }
}

// Zero-fills on the left and never truncates: Padded (7, 3) gives "007", while Padded (1024, 3)
// stays "1024".
juce::String Padded (int value, int digits)
{
    return juce::String (value).paddedLeft ('0', digits);
}

// Width that the largest number of a list needs, so all its rows line up: 512 rows give 3 digits,
// 1024 give 4. A negative count is treated as 0, which still yields one digit.
int DigitsOf (int count) { return juce::jmax (1, (int) juce::String (juce::jmax (0, count)).length()); }

// Text the browser pane shows while its list is empty, one array per kind of slot. Each element is
// one paragraph; JoinParagraphs puts a blank line between them.
const char* const kHelpPresets[] = {
    "Drag and drop files or folders here, or use the Browser menu (above) to select and open preset banks or folders.",
    "Drag and drop presets from this browser panel into the preset memory slots (right).",
    "You can also copy/paste, reorder, delete, alphabetize, and more.",
    "Press SAVE to commit your changes or CLOSE to cancel."
};
const char* const kHelpCabs[] = {
    ("Drag and drop files or folders here, or use the Browser menu (above) to load IRs into this panel. Only those IRs "
     "that match the current tab (Standard/Finepoint or Longform) will be loaded."),
    "Drag and drop IRs loaded here to into the \"User Cab\" memory slots (right).",
    "You can also copy/paste, re-order, or delete IRs in the User Cab memory slots.",
    "Press SAVE to commit your changes or CLOSE to cancel."
};
const char* const kHelpNam[] = {
    "Drag and drop files or folders here, or use the Browser menu (above) to load NAM Captures into this panel.",
    "Drag and drop from this panel into the NAM memory slots (right).",
    "You can also copy/paste, re-order, or delete entries in the memory slots.",
    "Press SAVE to commit your changes to the hardware or CLOSE to cancel."
};

// The array length is deduced from the argument, so a help text can gain or lose a paragraph
// without a count to keep in step. It accepts real arrays only, not pointers.
template <size_t N>
juce::String JoinParagraphs (const char* const (&paragraphs)[N])
{
    juce::StringArray lines;
    for (auto* p : paragraphs)
        lines.add (p);
    return lines.joinIntoString ("\n\n");
}

// A juce::Drawable is a component and can sit in only one parent, so a mark shared by many rows
// has to be cloned for each of them. Null in gives null out, which callers read as "no mark".
std::unique_ptr<juce::Drawable> CopyOf (const juce::Drawable* d)
{
    return d != nullptr ? d->createCopy() : nullptr;
}
} // namespace

//==============================================================================
void KorManageDialog::BuildEmptyNamModel()
{
    auto model = std::make_unique<NAM_MODEL>();
    const juce::String name (kEmptySlotName);
    // The whole field is zeroed first, so that whatever follows the copied name reads as
    // terminator bytes and not as remains of a default text.
    std::memset (model->metadata.texts[0], 0, sizeof (model->metadata.texts[0]));
    for (int i = 0; i < name.length() && i < kMaxNameLength; ++i)
    {
        const auto c = name[i];
        // The field holds single bytes, so a character outside 1 to 127 becomes a question mark
        // instead of being cut to its low byte.
        model->metadata.texts[0][i] = (c >= 1 && c <= 127) ? (char) c : '?';
    }
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, 0, 0, m_modelId, messages);
    auto& out = m_modes[ManagerModeNamModels].emptyItemData;
    // The builder may return several messages. They are appended in order into one block, and the
    // reset keeps a second call from adding to the bytes of the first.
    out.reset();
    for (auto* m : messages)
        out.append (m->getData(), m->getSize());
}

// Takes a zero-based index and shows it one-based: 0 reads " Scratchpad 1", 3 reads " Scratchpad
// 4". Negative values, for instance from settings, count as 0 for both the browser and the button.
void KorManageDialog::SetScratchpadIndex (int index)
{
    if (m_browser != nullptr)
        m_browser->m_scratchpadIndex = juce::jmax (0, index);
    if (m_cabScratchpad == nullptr)
        return;
    const auto text = juce::String::formatted (" Scratchpad %d", juce::jmax (0, index) + 1);
    // Text and accessibility title are touched only on a real change, so repeated calls with the
    // same index cost no repaint.
    if (m_cabScratchpad->getButtonText() != text)
    {
        m_cabScratchpad->setButtonText (text);
        m_cabScratchpad->UpdateAccessibilityTitle();
    }
}

// Brings the tabs in line with m_mode and with what the connected unit supports. It changes looks
// only: the toggle is set without notification, because a click callback at this point could start
// another mode change.
void KorManageDialog::UpdateTabs()
{
    auto set = [] (ORNPaintedButton* tab, bool on, bool pressedColours) {
        if (tab == nullptr)
            return;
        tab->setToggleState (on, juce::dontSendNotification);
        tab->m_usePressedColours = pressedColours;
        tab->repaint();
    };
    const int m = m_mode;
    const bool known = m >= 0 && m < ManagerModeCount;
    // A tab that is not the current one uses the pressed colours, and with an unknown mode none of
    // the tabs is current. The NAM tab is the exception and never uses them.
    set (m_tabPresets.get(), m == ManagerModePresets, ! known || m != ManagerModePresets);
    set (m_tabCabs.get(), m == ManagerModeUserCabs, ! known || m != ManagerModeUserCabs);
    set (m_tabCabsLF.get(), m == ManagerModeLongformCabs, ! known || m != ManagerModeLongformCabs);
    set (m_tabNam.get(), m == ManagerModeNamModels, false);
    auto* dm = m_services.deviceManager;
    // Without a device manager the support of the unit cannot be asked, so the longform and NAM
    // tabs are hidden.
    if (m_tabCabsLF != nullptr)
        m_tabCabsLF->setVisible (dm != nullptr && dm->SupportsLongformCabs());
    if (m_tabNam != nullptr)
        m_tabNam->setVisible (dm != nullptr && dm->SupportsNamModels());
}

juce::Component* KorManageDialog::MainContentAncestor() const
{
    return getParentComponent();
}

// Reads the names the device manager holds for the current mode and turns them into rows, jump
// entries and fresh slot states. Existing slot states are reset, so pending edits of this mode do
// not survive a call. It expects m_current, m_listener and m_presetCount to be set for the mode;
// the visible list changes only when FillDeviceList runs afterwards.
void KorManageDialog::RebuildModeRows()
{
    auto& state = *m_current;
    state.items.clear();
    state.jumpEntries.clear();
    auto* dm = m_services.deviceManager;
    auto* settings = m_services.settings;
    // Colour assignments are kept per kind of item and looked up by name, so the list to search
    // depends on the mode.
    const int colourList = ColourListOfMode (m_mode);
    const auto printable = READOUT_PROPERTIES::PrintableAscii(); // built once: every row shares the text
    // Creates a row with the parts common to all modes and returns it so that the caller can add a
    // badge or extra columns. The trimmed name is what the colour lookup and the comparisons with
    // kEmptySlotName work on.
    auto addRow = [&] (int id, const juce::String& number, const juce::String& rawName) {
        auto* item = state.items.add (new SLC_ITEM());
        item->id = id;
        item->numberText = number;
        item->name = rawName.trim();
        item->renamable = true;
        item->useOwnEditLimits = true;
        item->maxNameLength = kMaxNameLength;
        item->allowedNameCharacters = printable;
        if (settings != nullptr)
        {
            const auto colour = settings->m_colorAssignments.FindColorIndex (colourList, item->name);
            // Colour index 0 means that no colour is assigned, so such a row gets no box around
            // its number.
            item->useNumberBox = colour != 0;
            item->numberBoxColour = (juce::uint32) colour;
        }
        return item;
    };

    // Two separate findings: m_countMismatch makes SetMode lock the controls, m_namesShort makes
    // it ask the unit for the names again. Both are cleared here so that a result from the mode
    // left behind has no effect.
    m_countMismatch = false;
    m_namesShort = false;
    if (m_mode == ManagerModePresets)
    {
        juce::StringArray names;
        if (dm != nullptr)
            dm->GetPresetNames (names, false);
        // Only the printed number follows the numbering base; the id stays the zero-based row.
        // With a base of 1 and 512 presets, row 0 reads "001 " and has id 0.
        const int offset = FirstPresetNumber (settings);
        const int digits = DigitsOf (names.size());
        for (int i = 0; i < names.size(); ++i)
            addRow (i, Padded (offset + i, digits) + " ", names[i]);
        // Fewer or more names than the model should have means the list cannot be trusted for
        // editing yet. With no listener the difference is ignored.
        if (names.size() != m_presetCount && m_listener != nullptr)
            m_countMismatch = m_namesShort = true;
    }
    else if (IsCabMode (m_mode) && dm != nullptr)
    {
        juce::Array<int32_t> banks, chosen;
        dm->AddCabBanks (true, false, false, banks);
        // Keeps the user banks whose length kind fits the tab: long IR banks for the longform
        // mode, the others for the standard mode. Factory banks fail the first test.
        for (auto bank : banks)
            if (dm->IsUserCabBank (bank) && dm->IsLongIrBank (bank) == (m_mode == ManagerModeLongformCabs))
                chosen.add (bank);
        const bool several = chosen.size() > 1;
        for (int p = 0; p < chosen.size(); ++p)
        {
            juce::StringArray names;
            juce::Array<int32_t> formats, ids;
            const int count = dm->GetBankItems (chosen[p], names, formats, ids);
            const int digits = DigitsOf (count);
            // Banks are numbered by their position among the chosen ones, not by the bank's own
            // number. Standard rows read "U1." or "U2."; longform rows carry a bank number only
            // when there is more than one, otherwise plain "ULF.".
            const juce::String prefix = m_mode == ManagerModeUserCabs ? "U" + juce::String (p + 1) + "."
                                        : several                     ? "ULF" + juce::String (p + 1) + "."
                                                                      : juce::String ("ULF.");
            // Rows of all chosen banks follow each other in one list, so a jump target within a
            // bank needs the row at which that bank starts.
            const int firstRow = state.items.size();
            for (int i = 0; i < names.size(); ++i)
            {
                // The id combines the bank's own number with the slot within it, so in the cab
                // modes it generally differs from the row index. Code that addresses the unit
                // needs the id, code that addresses the list needs the row.
                auto* item = addRow (chosen[p] * kCabSlotsPerBank + i, prefix + Padded (i + 1, digits) + "  ", names[i]);
                // Empty slots get no type badge, and the index check covers a formats array
                // shorter than the names.
                if (m_mode == ManagerModeUserCabs && dm->SupportsFw303() && item->name != kEmptySlotName
                    && m_services.controlManager != nullptr && i < formats.size())
                    m_services.controlManager->ApplyIrTypeBadge (item, formats[i]);
            }
            if (m_mode == ManagerModeUserCabs)
            {
                // One-based slot numbers offered in the "Jump to" list. With two banks of 1024
                // slots, the entry "U2.0256" points to row 1024 + 256 - 1 = 1279.
                const int quarters[] = { 1, 256, 512, 768, 1024 };
                // With several banks the entry for slot 1024 is left out of each bank, as the next
                // bank's first entry lies just one row further; the last bank gets its closing
                // entry after the loop.
                const int shown = several ? 4 : 5;
                for (int q = 0; q < shown; ++q)
                    if (quarters[q] <= names.size())
                        state.jumpEntries.push_back (
                            { prefix + Padded (quarters[q], 4), firstRow + quarters[q] - 1 });
            }
        }
        if (m_mode == ManagerModeUserCabs && chosen.size() > 1)
        {
            // The last bank ends with its last slot.
            const int last = state.items.size() - 1;
            state.jumpEntries.push_back ({ "U" + juce::String (chosen.size()) + ".1024", last });
        }
    }
    else if (m_mode == ManagerModeNamModels && dm != nullptr)
    {
        juce::Array<ORN_NAM::NAM_METADATA> models;
        dm->CopyNamModels (models);
        // Unlike the preset case this sets m_namesShort alone, so the names are requested again
        // without locking the controls.
        if (dm->GetNamSlotCount() != models.size() && m_listener != nullptr)
            m_namesShort = true; // the controls stay as they are meanwhile
        const int digits = DigitsOf (models.size());
        for (int i = 0; i < models.size(); ++i)
        {
            const auto& meta = models.getReference (i);
            // The text field may be filled to its last byte without a terminator. strnlen bounds
            // the range by the field's size, so the string never reads into the next field.
            const juce::String name (juce::CharPointer_UTF8 (meta.texts[0]),
                                     juce::CharPointer_UTF8 (meta.texts[0] + strnlen (meta.texts[0], sizeof (meta.texts[0]))));
            auto* item = addRow (i, Padded (i + 1, digits) + " ", name);
            const auto gear = NamRecordText (meta, namTextGearType);
            SLC_ITEM_LINE first, second;
            // An empty name or the empty-slot name marks the row as not valid, so a gear type left
            // in the record is not presented as that of a real model.
            BuildGearTypeLines (gear, item->name.isNotEmpty() && item->name != kEmptySlotName, first, second);
            item->extraColumns.push_back (std::move (first));
            item->extraColumns.push_back (std::move (second));
        }
    }

    // Slot states run parallel to the rows, index for index. They start from the names, colours
    // and IR types just read, which is the state later edits are held against.
    state.slotStates.Reset (m_mode, state.items.size());
    for (int i = 0; i < state.items.size(); ++i)
    {
        auto* slot = state.slotStates.GetSlot (i);
        const auto* item = state.items[i];
        slot->name = item->name;
        slot->hasColour = item->useNumberBox;
        slot->colour = (int32_t) item->numberBoxColour;
        // -1 stands for a type not known yet; UpdateCabBadge works it out later if the slot
        // receives data.
        slot->irType = item->showBadge ? item->badgeType : -1;
    }
}

// Gathers the gear images and their sizes for the line builder. With no depot the
// default-constructed set is returned, so callers need no check of their own.
GEAR_TYPE_ICONS KorManageDialog::GearTypeIconsOf (const ImageDepot* depot)
{
    GEAR_TYPE_ICONS icons;
    if (depot == nullptr)
        return icons;
    icons.amp = depot->m_namGearImages[ImageDepot::gearAmp];
    icons.cab = depot->m_namGearImages[ImageDepot::gearCab];
    icons.pedal = depot->m_namGearImages[ImageDepot::gearPedal];
    icons.other = depot->m_namGearImages[ImageDepot::gearOther];
    icons.iconSize = depot->m_namGearIconSize;
    icons.iconGap = depot->m_namGearIconGap;
    return icons;
}

// Produces the two extra columns of a NAM row. RebuildModeRows uses it for new rows and
// UpdateCellLook for changed ones, which keeps both looks the same. The images are reached through
// the control manager, and a missing one simply means a null depot.
void KorManageDialog::BuildGearTypeLines (const juce::String& gearType, bool valid, SLC_ITEM_LINE& first,
                                          SLC_ITEM_LINE& second) const
{
    const auto* depot = m_services.controlManager != nullptr ? m_services.controlManager->m_services.imageDepot : nullptr;
    NamModelDropdown::BuildGearTypeIcons (gearType, valid, GearTypeIconsOf (depot), first, second);
}

// Entry point for opening the window and for changing tabs. The order of the steps matters:
// EnterMode selects m_current, ReadUnitIdentity supplies the model id and expected preset count,
// PrepareModeRows builds rows from these, and FillDeviceList shows them. Layout comes before the
// list is filled, so the list is populated at its final height.
void KorManageDialog::SetMode (Listener* listener, int32_t mode)
{
    BrowserChooserDlg* scanDialog = m_services.host != nullptr ? m_services.host->GetScanDialog() : nullptr;
    EnterMode (mode);
    ReadUnitIdentity (listener);
    PrepareModeRows();
    ShowModeControls();

    EnableControls (true);
    // Decided after everything was enabled: if the preset names do not match the expected count,
    // the controls are locked again until a proper list is there.
    if (m_countMismatch)
        EnableControls (false);
    setWantsKeyboardFocus (true);
    setVisible (true);
    // JUCE gives the keyboard focus only to a component that is on screen, hence the check after
    // setVisible; a hidden parent can still keep the window from showing.
    if (isShowing())
        grabKeyboardFocus();

    ResetBrowserPane (scanDialog);
    LayoutModePanels();
    FillDeviceList();
    if (m_btnPbBank != nullptr)
    {
        // A new mode starts without group marks. The button is reset silently, since
        // FillDeviceList has already put the list back to its ungrouped layout.
        m_btnPbBank->setToggleState (false, juce::dontSendNotification);
        m_btnPbBank->setVisible (mode == ManagerModePresets);
    }
    if (m_deviceList != nullptr && isShowing())
        m_deviceList->grabKeyboardFocus();

    // Static, so it applies once per run and not once per dialog. It is set before the settings
    // are looked at: turning the prompt on later in the same run does not bring the message up.
    if (! s_firstOpeningShown)
    {
        s_firstOpeningShown = true;
        if (m_services.settings != nullptr && m_services.settings->m_promptManagerLoad && m_services.texts != nullptr)
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::NoIcon, m_caption,
                                                 m_services.texts->GetText (textFirstOpening));
    }
    SetPollingHolds (m_services.deviceManager, true);
    UpdateSelectionStatus();
    // Names that do not match the unit are asked for again.
    if (m_namesShort)
        AskForNames (false);
}

bool KorManageDialog::IsKnownMode() const noexcept
{
    return m_mode >= 0 && m_mode < ManagerModeCount;
}

// Switches the state that the other steps read. It ends what belonged to the previous mode, the
// wait for names and any audition, before the new mode's controls appear.
void KorManageDialog::EnterMode (int32_t mode)
{
    m_mode = mode;
    m_awaitingNames = m_namesHeld = false; // a wait of the mode left behind is over
    DropAudition();
    const bool known = IsKnownMode();
    // m_current always points at a valid state: an unknown mode borrows the presets' one, so later
    // code need not test for null. SetMode still builds no rows for an unknown mode.
    m_current = &m_modes[known ? mode : ManagerModePresets];

    // Indexed by mode, so the order has to match the ManagerMode values. These are set as
    // component titles, which JUCE passes to screen readers.
    static const char* const titles[] = { "Presets on device", "User cabs on device", "Longform user cabs on device",
                                          "NAM models on device" };
    if (m_deviceList != nullptr)
        m_deviceList->setTitle (titles[known ? mode : 0]);
    if (m_browser != nullptr && m_browser->GetList() != nullptr)
        m_browser->GetList()->setTitle ("Computer browser");
    if (m_editSearch != nullptr)
    {
        m_editSearch->m_placeholderText = mode == ManagerModeNamModels ? m_placeholderNam
                                          : IsCabMode (mode)           ? m_placeholderCabs
                                                                       : m_placeholderPresets;
        m_editSearch->m_placeholderColour = juce::Colour (m_placeholderColor);
        m_editSearch->repaint();
    }
}

// Copies the unit's identity into the dialog, so the rest of the mode change works from one
// reading. With no device manager the values read earlier stay in place, while listener and
// caption are still updated.
void KorManageDialog::ReadUnitIdentity (Listener* listener)
{
    if (auto* dm = m_services.deviceManager)
    {
        const auto state = dm->GetDeviceState();
        m_device = state.deviceInfo;
        m_modelId = state.deviceInfo.modelId;
        // The number of presets this model and firmware should have. RebuildModeRows compares the
        // names it receives with it to notice an incomplete list.
        m_presetCount = PRESET_COUNT_BY_MODEL (m_modelId, state.FirmwareMajor(), state.deviceInfo.firmwareMinor,
                                               dm->GetPresetCount());
    }
    m_listener = listener;
    const int32_t mode = m_mode;
    m_caption = mode == ManagerModePresets ? CatalogueText (textTitlePresets, "Manage Presets")
                : IsCabMode (mode)         ? CatalogueText (textTitleCabs, "Manage Cabs")
                : mode == ManagerModeNamModels ? juce::String ("Manage NAM")
                                               : juce::String (kProductName);
}

// Prepares the data behind the rows: first the bytes used for clearing a slot, which depend on the
// model, then the rows, then the jump list made from them.
void KorManageDialog::PrepareModeRows()
{
    // The empty preset of the connected model.
    auto& presetEmpty = m_modes[ManagerModePresets].emptyItemData;
    const auto* bytes = static_cast<const uint8_t*> (presetEmpty.getData());
    // The stored empty preset is reused only if its header and model byte fit the connected unit,
    // so a change of unit forces a new one. The size test comes first and keeps the comparison
    // from reading an empty block.
    const bool ofModel = presetEmpty.getSize() >= 6 && std::memcmp (bytes, kFamilyHeader, 4) == 0
                         && bytes[kModelIdByte] == m_modelId;
    if (! ofModel && m_services.translator != nullptr)
    {
        // Checked: a failed translation leaves no empty preset, so a clear is refused
        // rather than writing whatever the translator held before.
        auto* t = m_services.translator;
        presetEmpty.reset();
        // The three steps depend on each other and stop at the first failure. The second reset
        // drops bytes a failing BuildSysex may already have written.
        if (! (t->InitTarget (m_modelId) && t->Convert (m_modelId) && t->BuildSysex (presetEmpty)))
            presetEmpty.reset();
    }
    BuildEmptyNamModel();
    // With an unknown mode m_current is the presets' state, and rebuilding it would discard the
    // preset rows and their pending edits.
    if (IsKnownMode())
        RebuildModeRows();
    FillJumpEntries();
}

// Shows the controls that make sense in this mode and closes up the tab row. Cab controls belong
// to both cab modes; audition and help are hidden only in the NAM mode of a unit that does not
// allow NAM files in the manager.
void KorManageDialog::ShowModeControls()
{
    const int32_t mode = m_mode;
    auto* dm = m_services.deviceManager;
    const bool cab = IsCabMode (mode);
    ShowIf (m_cabAuditionLabel.get(), cab);
    ShowIf (m_cabScratchpad.get(), cab);
    ShowIf (m_cabArrowScratchpad.get(), cab);
    const bool namAudition = dm != nullptr && dm->AllowsManagerNamFiles();
    const bool audition = mode != ManagerModeNamModels || namAudition;
    ShowIf (m_btnAutoAudition.get(), audition);
    ShowIf (m_btnHelp.get(), audition);
    // The browser gets the narrower condition: the unit must allow it and the NAM mode must be
    // active, so the flag does not linger in the other modes.
    if (m_browser != nullptr)
        m_browser->m_namAuditionAllowed = mode == ManagerModeNamModels && namAudition;

    // Tabs side by side after the presets tab.
    int x = m_tabPresets != nullptr ? m_tabPresets->getRight() + kTabGap : 0;
    if (m_tabCabs != nullptr)
    {
        m_tabCabs->setTopLeftPosition (x, m_tabCabs->getY());
        x += m_tabCabs->getWidth() + kTabGap;
    }
    // A tab that UpdateTabs is about to hide must not advance x, so the same support test is used
    // in both places. Without longform support the NAM tab moves up directly behind the cab tab.
    if (m_tabCabsLF != nullptr && dm != nullptr && dm->SupportsLongformCabs())
    {
        m_tabCabsLF->setTopLeftPosition (x, m_tabCabsLF->getY());
        x += m_tabCabsLF->getWidth() + kTabGap;
    }
    if (m_tabNam != nullptr && dm != nullptr && dm->SupportsNamModels())
        m_tabNam->setTopLeftPosition (x, m_tabNam->getY());
    UpdateTabs();
}

// Gives the browser the new mode and unit and rebuilds its list. The fields are set before
// RebuildList, so that the rebuild works with the new mode and not the one left behind.
void KorManageDialog::ResetBrowserPane (BrowserChooserDlg* scanDialog)
{
    const int32_t mode = m_mode;
    if (m_browser != nullptr)
    {
        m_browser->m_mode = IsKnownMode() ? mode : ManagerModePresets;
        m_browser->m_device = m_device;
        m_browser->m_modelId = m_modelId;
        m_browser->m_scanDialog = scanDialog;
        m_browser->m_presetNumberBase = FirstPresetNumber (m_services.settings);
    }
    SetScratchpadIndex (m_services.settings != nullptr ? m_services.settings->m_browserScratchpad : 0);
    if (m_browser != nullptr)
    {
        // The favourites filter does not carry over between modes; it is lifted before the rebuild
        // so the new list starts complete.
        m_browser->m_favoritesOnly = false;
        m_browser->RebuildList (BrowserListComponent::sortNone);
        if (auto* list = m_browser->GetList())
        {
            // Each kind of slot takes other files and gestures, so the hint of an empty pane
            // changes with the mode. An unknown mode shows none.
            list->m_emptyText = mode == ManagerModePresets     ? JoinParagraphs (kHelpPresets)
                                : IsCabMode (mode)             ? JoinParagraphs (kHelpCabs)
                                : mode == ManagerModeNamModels ? JoinParagraphs (kHelpNam)
                                                               : juce::String();
            list->repaint();
        }
        // Auto-audition is switched off in the browser and on its button, both by hand: the button
        // is set without notification and would not pass the change on.
        m_browser->m_autoAudition = false;
    }
    if (m_btnAutoAudition != nullptr)
        m_btnAutoAudition->setToggleState (false, juce::dontSendNotification);
}

// Arranges the window for the mode. Only the NAM layout gives up height for the metadata panel;
// every other mode restores the full list height, since the bounds are members and keep the last
// mode's values.
void KorManageDialog::LayoutModePanels()
{
    const int32_t mode = m_mode;
    // The NAM layout gives the metadata panel the bottom of the content.
    const bool namLayout = m_namPanelEnabled && mode == ManagerModeNamModels;
    const int panelTop = m_content.getBottom() - m_namPanelHeight;
    // With a content bottom of 700, a panel height of 200 and a list starting at 100, panelTop is
    // 500 and the list becomes 400 high.
    m_deviceListBounds.setHeight (namLayout ? panelTop - m_deviceListBounds.getY() : kListHeight);
    if (m_splitter != nullptr)
    {
        m_splitter->setBounds (m_splitter->getX(), m_deviceListBounds.getY(), m_splitter->getWidth(),
                               m_deviceListBounds.getHeight());
        m_splitter->m_window = m_deviceListBounds;
    }
    if (m_namPanel != nullptr)
    {
        if (namLayout)
        {
            m_namPanel->setBounds (m_content.getX() + m_namPanelBounds.getX(), panelTop + m_namPanelBounds.getY(),
                                   m_namPanelBounds.getWidth(), m_namPanelBounds.getHeight());
            m_namPanel->Clear();
            // The panel was just emptied, so the note that it already shows a row's data has to go
            // too, or it would stay blank.
            m_namShownValid = false; // the tick fills it again
        }
        m_namPanel->setVisible (namLayout);
    }
    // The window has either the two-part status line or a plain label. Both are placed alike, so
    // the rest works on the common base class.
    if (auto* status = m_statusLine != nullptr ? (juce::Component*) m_statusLine.get() : m_labelStatusBar.get())
    {
        auto r = m_statusBarBounds;
        if (namLayout)
        {
            r.setY (panelTop + m_statusBarOffsetY);
            // The status text ends short of the metadata panel. With content at x 10, the panel at
            // offset 300 and the status at x 20, the room is 10 + 300 - 20 - 10 = 280.
            const int room = m_content.getX() + m_namPanelBounds.getX() - r.getX() - kStatusPanelGap;
            r.setWidth (room < kMinimumStatusWidth ? 0 : room);
        }
        status->setBounds (r);
    }
    LayoutPanes();
    repaint();

    // The splitter where the player left it for this kind of slot.
    double proportion = m_splitterPosition;
    if (m_services.settings != nullptr && IsKnownMode())
        proportion = mode == ManagerModePresets ? m_services.settings->m_browserSplitterPreset
                     : IsCabMode (mode)         ? m_services.settings->m_browserSplitterCab
                                                : m_services.settings->m_browserSplitterNam;
    m_splitterPosition = proportion;
    if (m_splitter != nullptr)
        m_splitter->SetPosition (proportion, false);
    // Panes are laid out a second time because the splitter position has changed since the first
    // pass.
    LayoutPanes();
}

// Hands the mode's rows to the visible list and brings the cells to their starting look. It needs
// RebuildModeRows to have run, and the grouping is cleared first so that cells are not made for a
// layout of the previous mode.
void KorManageDialog::FillDeviceList()
{
    if (m_deviceList == nullptr)
        return;
    const int32_t mode = m_mode;
    m_deviceList->m_groupSize = 0;
    m_deviceList->m_groupOutlineColour = 0;
    m_deviceList->m_groupOutlineRadius = 0.0f;
    m_appliedGroupSize = 0;
    m_deviceList->m_layoutMode = 0;
    m_deviceList->m_layoutCount = 1;
    m_deviceList->SetReorderMode (mode == ManagerModeNamModels);
    juce::Array<SLC_ITEM*> items;
    for (auto* item : m_current->items)
    {
        // Rows may carry stripes from an earlier grouping. They are removed here because the group
        // button is switched off with the mode change.
        item->useStripe = false;
        items.add (item);
    }
    m_deviceList->SetItems (items);
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
    {
        auto* cell = m_deviceList->GetCell (i);
        cell->m_reservedNames.clear();
        // In the cab modes the empty-slot name is put on each cell's list of reserved names, since
        // code throughout the dialog recognises an empty slot by exactly that text.
        if (IsCabMode (mode))
            cell->m_reservedNames.add (kEmptySlotName);
    }
    // Empties the match list before the looks are set. UpdateCellLook colours rows found in that
    // list, so matches of the previous mode would otherwise highlight unrelated rows.
    SearchSlots ({});
    for (int i = 0; i < m_current->slotStates.GetSize(); ++i)
        UpdateCellLook (i, lookNormal);
    if (mode == ManagerModePresets)
        SelectUnitPreset();
}

// Marks, selects and scrolls to the preset the unit is on. Row and preset number are the same in
// the preset mode, which is why it is called for that mode alone. Without a valid status, row 0 is
// taken.
void KorManageDialog::SelectUnitPreset()
{
    auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return;
    int current = 0;
    {
        // The status is shared with other code under this lock. Only the number is copied inside
        // it, so no list or paint work runs while it is held.
        const juce::ScopedLock lock (dm->statusLock);
        if (dm->statusValid)
            current = dm->status.presetNumber;
    }
    if (m_deviceList->GetCell (current) != nullptr)
    {
        m_deviceList->m_currentItemId = current;
        m_deviceList->GetCell (current)->SetCurrent (true); // the new cells carry no mark yet
        m_deviceList->SetItemSelected (current, true, true, false);
        m_deviceList->ScrollCellIntoView (m_deviceList->GetCell (current));
    }
}

//==============================================================================
void KorManageDialog::EnableControls (bool enable)
{
    m_controlsEnabled = enable;
    // Cancel, Jump to, the search arrows, the pane's buttons and the splitter stay
    // usable: a running job can be stopped and the pane looked through meanwhile.
    for (juce::Component* c : { (juce::Component*) m_deviceList.get(), (juce::Component*) m_editSearch.get(),
                                (juce::Component*) m_btnSearchClear.get(), (juce::Component*) m_btnCloseSmallX.get(),
                                (juce::Component*) m_btnRefresh.get(), (juce::Component*) m_btnSave.get(),
                                (juce::Component*) m_browser.get(), (juce::Component*) m_btnAutoAudition.get(),
                                (juce::Component*) m_btnHelp.get(), (juce::Component*) m_cabScratchpad.get(),
                                (juce::Component*) m_cabArrowScratchpad.get(), (juce::Component*) m_btnPbBank.get(),
                                (juce::Component*) m_tabPresets.get(), (juce::Component*) m_tabCabs.get(),
                                (juce::Component*) m_tabCabsLF.get(), (juce::Component*) m_tabNam.get() })
        if (c != nullptr)
            c->setEnabled (enable);
}

// Clears the field and then runs an empty search explicitly, so match colours, the count and the
// arrows are reset whether or not the field reports its change.
void KorManageDialog::ClearSearch()
{
    if (m_editSearch != nullptr)
        m_editSearch->SetValueText ({});
    if (m_btnSearchClear != nullptr)
        m_btnSearchClear->setVisible (! m_hideClearWhenEmpty);
    SearchSlots ({});
}

void KorManageDialog::ApplySlotGroupButton()
{
    SetSlotGroupMarks (m_btnPbBank != nullptr && m_btnPbBank->getToggleState());
}

// Turns the display of foot controller banks on or off for the whole list. Depending on
// m_bankOutlineColor, groups are shown as outlines or as alternating stripes, never both. A bank
// size of 0 counts as off.
void KorManageDialog::SetSlotGroupMarks (bool on)
{
    const int n = m_services.settings != nullptr ? m_services.settings->m_footControllerBankSize : 0;
    const bool apply = on && n != 0;
    m_appliedGroupSize = apply ? n : 0;
    auto& items = m_current->items;
    for (int i = 0; i < items.size(); ++i)
    {
        // The apply test comes first and also guards the division, as n is 0 when no bank size is
        // set. With n = 4, rows 0 to 3 are striped, 4 to 7 plain, 8 to 11 striped again.
        items[i]->useStripe = apply && m_bankOutlineColor == 0 && (i / n) % 2 == 0;
        items[i]->stripeColour = m_stripeColor;
    }
    if (m_deviceList == nullptr)
        return;
    if (! apply)
    {
        m_deviceList->m_layoutMode = 0;
        m_deviceList->m_layoutCount = 1;
        m_deviceList->m_groupSize = 0;
    }
    else
    {
        const int visible = m_deviceList->GetViewport().getMaximumVisibleHeight();
        int e = m_cellHeight > 0 ? visible / m_cellHeight : 1;
        // Rounds the rows per column down to whole banks so that a bank is not split between
        // columns. With room for 32 rows and n = 5, e becomes 32 - 2 = 30. If not even one bank
        // fits, e stays as it is.
        if (e >= n)
            e -= e % n;
        m_deviceList->m_layoutMode = 2;
        m_deviceList->m_layoutCount = juce::jmax (1, e);
        m_deviceList->m_groupSize = m_bankOutlineColor != 0 ? n : 0;
        m_deviceList->m_groupOutlineColour = m_bankOutlineColor;
        m_deviceList->m_groupOutlineRadius = m_bankOutlineRadius;
    }
    // The cells are made again for the new grouping: what the player sees in them
    // (pending and saved looks, colours, the selection, the current row and where
    // the list was scrolled to) is put back.
    const auto selected = SelectedIndices();
    const auto viewPosition = m_deviceList->GetViewport().getViewPosition();
    // A copy, because ShowSlot writes m_cellLooks through UpdateCellLook while the loop is still
    // reading the former looks.
    const auto looks = m_cellLooks;
    juce::Array<SLC_ITEM*> list;
    for (auto* item : items)
        list.add (item);
    m_deviceList->SetItems (list);
    for (int i = 0; i < m_current->slotStates.GetSize(); ++i)
    {
        const int kept = i < (int) looks.size() ? looks[(size_t) i] : lookNormal;
        // A pending slot outranks the remembered look. Of the other looks only the saved one is
        // kept; a remembered pending look whose slot is no longer pending falls back to normal.
        ShowSlot (i, m_current->slotStates.GetSlot (i)->IsPending() ? lookPending : kept == lookSaved ? lookSaved : lookNormal);
    }
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        m_deviceList->GetCell (i)->SetCurrent (i == m_deviceList->m_currentItemId);
    for (auto r : selected)
        m_deviceList->SetItemSelected (r, true, false, false);
    // Restored after the selection, so that selecting rows cannot leave the list scrolled
    // somewhere else.
    m_deviceList->GetViewport().setViewPosition (viewPosition);
    m_deviceList->repaint();
}

//==============================================================================
bool KorManageDialog::LookupCell (int32_t listIndex, MANAGER_CELL& cell) const
{
    if (m_deviceList == nullptr)
        return false;
    auto* c = m_deviceList->GetCell (listIndex);
    if (c == nullptr)
        return false;
    cell.slotNumber = c->m_item.id;
    cell.shownName = c->m_item.name;
    return true;
}

// Wraps LookupCell for helpers that know nothing of the dialog. The function holds a plain pointer
// to the dialog and must not be kept beyond its lifetime.
CellLookup KorManageDialog::Cells() const
{
    return [this] (int32_t r, MANAGER_CELL& cell) { return LookupCell (r, cell); };
}

// Applies the normal, pending or saved look to a row: number colour, gutter mark, name colour and,
// for NAM, the gear lines. It records the look in m_cellLooks, from which SetSlotGroupMarks
// restores it. The name must already be in the cell, because the empty test reads it; ShowSlot
// sets the texts first.
void KorManageDialog::UpdateCellLook (int listIndex, int look)
{
    if (m_deviceList == nullptr)
        return;
    auto* cell = m_deviceList->GetCell (listIndex);
    if (cell == nullptr)
        return;
    // The vector grows on demand, and rows not given a look so far count as normal.
    if ((int) m_cellLooks.size() <= listIndex)
        m_cellLooks.resize ((size_t) listIndex + 1, lookNormal);
    m_cellLooks[(size_t) listIndex] = look;
    auto& item = cell->m_item;
    item.useNumberColour = true;
    item.numberColour = look == lookPending ? m_pendingColor
                        : look == lookSaved ? m_savedColor
                        : look == lookNormal ? m_numbersColor
                                             : 0;
    const juce::Drawable* mark = look == lookPending ? m_pendingMark.get() : look == lookSaved ? m_savedMark.get() : nullptr;
    // The red dot is a fallback for pending rows only: it appears when there is no mark of its
    // own, no pending colour was given and the dot image exists. A given colour already makes the
    // row stand out.
    if (mark == nullptr && look == lookPending && ! m_pendingColorGiven && m_redDot.isValid())
    {
        auto image = std::make_unique<juce::DrawableImage>();
        image->setImage (m_redDot);
        item.icon = std::move (image);
    }
    else
        item.icon = CopyOf (mark);
    item.showIcon = item.icon != nullptr;
    // The item and the cell each own a drawable, so the cell receives its own copy instead of
    // sharing the item's.
    cell->m_icon = CopyOf (item.icon.get());
    cell->m_iconIsDefault = false;
    // The mark sits in the gutter left of the number, at its own 10 x 10 size.
    constexpr int kMarkSize = 10;
    cell->m_iconSlotWidth = m_columnSpacer;
    cell->m_iconSize = kMarkSize;
    // A search match keeps its colour; else "<EMPTY>" is dimmed.
    const bool matched = std::find (m_matchList.begin(), m_matchList.end(), listIndex) != m_matchList.end();
    const bool empty = item.name.trim() == kEmptySlotName;
    cell->m_nameColour = matched ? m_nameSearchMatchColor : empty ? m_emptyNameColor : m_namesColor;
    cell->m_nameColourSelected = matched ? m_nameSearchMatchColor
                                 : empty ? m_emptyNameColor
                                 : m_namesColorSelected != 0 ? m_namesColorSelected
                                                             : m_namesColor;
    cell->m_numberColour = item.numberColour;
    cell->m_numberColourSelected = item.numberColour;
    cell->repaint();

    // A NAM row's gear-type lines follow what the slot now holds (an import, a cut, a move).
    if (m_mode == ManagerModeNamModels)
    {
        ORN_NAM::NAM_METADATA meta {};
        // Asks for the slot's present metadata rather than the row's original record. If none is
        // found, the lines are built as not valid, which replaces the gear type of a model that
        // was removed.
        const bool found = GetSlotNamMetadata (listIndex, meta);
        SLC_ITEM_LINE first, second;
        BuildGearTypeLines (found ? NamRecordText (meta, namTextGearType) : juce::String(), found, first, second);
        cell->SetExtraColumn (0, first);
        cell->SetExtraColumn (1, second);
    }
}

// Refreshes the IR type badge of a standard user cab row. Other modes return at once, as their
// rows have no such badge. It must follow UpdateCellLook, because it decides from the item's icon
// whether a mark is to stay visible.
void KorManageDialog::UpdateCabBadge (int listIndex)
{
    if (m_mode != ManagerModeUserCabs || m_deviceList == nullptr || m_services.controlManager == nullptr)
        return;
    auto* cell = m_deviceList->GetCell (listIndex);
    auto* slot = m_current->slotStates.GetSlot (listIndex);
    if (cell == nullptr || slot == nullptr)
        return;
    // The type is worked out from the slot's data only while it is unknown, then kept in the slot,
    // so later refreshes need not examine the data again. A Finepoint IR becomes 1, another one 0.
    if (slot->irType == -1 && slot->data.getSize() > 0)
        slot->irType = m_current->slotStates.IsFinepointIr (listIndex) ? 1 : 0;
    cell->m_item.showBadge = false;
    const bool marked = cell->m_item.icon != nullptr;
    cell->m_item.showIcon = marked;
    if (slot->irType >= 0 && slot->name != kEmptySlotName)
        m_services.controlManager->ApplyIrTypeBadge (&cell->m_item, slot->irType);
    // The badge sits beside the number, the pending or saved mark in the gutter: both show.
    if (cell->m_item.showBadge)
        cell->m_item.showIcon = marked;
    cell->repaint();
}

// Carries a slot's state over to its visible row after an edit. Texts go first, then the look,
// then the badge, since each step reads what the one before it has set. Rows without a cell or
// slot are ignored.
void KorManageDialog::ShowSlot (int listIndex, int look)
{
    if (m_deviceList == nullptr)
        return;
    auto* cell = m_deviceList->GetCell (listIndex);
    auto* slot = m_current->slotStates.GetSlot (listIndex);
    if (cell == nullptr || slot == nullptr)
        return;
    // A slot can be flagged as coloured and still hold colour 0, which means none, so both are
    // tested before a box is drawn.
    cell->m_item.useNumberBox = slot->hasColour && slot->colour != 0;
    cell->m_item.numberBoxColour = (juce::uint32) slot->colour;
    cell->SetTexts (cell->m_item.numberText, slot->name);
    UpdateCellLook (listIndex, look);
    UpdateCabBadge (listIndex);
}

// Row indices in list order, so the first entry is the topmost selected row; JumpToMatch relies on
// that. Cells with a negative index are not real rows and are left out.
std::vector<int32_t> KorManageDialog::SelectedIndices() const
{
    std::vector<int32_t> out;
    if (m_deviceList == nullptr)
        return out;
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        if (auto* cell = m_deviceList->GetCell (i); cell->m_selected && cell->GetIndex() >= 0)
            out.push_back (cell->GetIndex());
    return out;
}

// Shows either the number of selected rows or, for a single one on the two-part status line, its
// number, name and badge text. The plain label shows just the summary text.
void KorManageDialog::UpdateSelectionStatus()
{
    // The list counted is the browser's while it shows and holds the focus, else the device list.
    auto* browserList = m_browser != nullptr ? m_browser->GetList() : nullptr;
    auto* counted = browserList != nullptr && m_browser->isVisible() && m_browser->hasKeyboardFocus (true)
                        ? browserList
                        : m_deviceList.get();
    // This test also covers the list to be counted: the browser's list is used only if it exists,
    // and the fallback is the device list checked here.
    if (m_deviceList == nullptr || (m_statusLine == nullptr && m_labelStatusBar == nullptr))
        return;
    int selected = 0;
    const SLC_ITEM* only = nullptr;
    for (int i = 0; i < counted->GetCellCount(); ++i)
        if (auto* cell = counted->GetCell (i); cell != nullptr && cell->m_selected && cell->GetIndex() >= 0)
        {
            ++selected;
            only = &cell->m_item;
        }
    const auto text = SelectionStatusText (selected);
    if (m_statusLine == nullptr)
        m_labelStatusBar->setText (text, juce::dontSendNotification);
    else if (selected == 1 && (only->numberText.isNotEmpty() || only->name.isNotEmpty()))
        m_statusLine->SetTexts (only->numberText, only->name, only->showBadge ? only->badgeText : juce::String());
    else
        m_statusLine->SetText (text);
}

// Offers the jump entries gathered by RebuildModeRows, with the target row as each item's value. A
// mode without entries, such as presets, has the drop-down hidden.
void KorManageDialog::FillJumpEntries()
{
    if (m_dropdownJumpTo == nullptr)
        return;
    m_dropdownJumpTo->ClearItems();
    const auto& entries = m_current->jumpEntries;
    for (size_t i = 0; i < entries.size(); ++i)
        m_dropdownJumpTo->AddItem (juce::String ((int) i + 1), entries[i].label, entries[i].position);
    m_dropdownJumpTo->SetSelectedIndex (0, false);
    m_dropdownJumpTo->setVisible (! entries.empty());
}

void KorManageDialog::JumpToChosen()
{
    if (m_dropdownJumpTo == nullptr)
        return;
    // The drop-down reports a choice without showing it: show it, then go there.
    if (m_dropdownJumpTo->m_numericMode == 0 && juce::isPositiveAndBelow (m_dropdownJumpTo->m_chosenIndex, m_dropdownJumpTo->m_items.size()))
        m_dropdownJumpTo->SetSelectedIndex (m_dropdownJumpTo->m_chosenIndex, false);
    JumpTo (m_dropdownJumpTo->GetSelectedId());
}

// Selects and scrolls to a row. The value -1 asks for the row marked as current on the unit; other
// values are row positions.
void KorManageDialog::JumpTo (int32_t value)
{
    if (m_deviceList == nullptr)
        return;
    ScrollableListCell* target = nullptr;
    if (value == -1)
    {
        // The row the unit is on; when the view does not hold it there is nowhere to go.
        for (int i = 0; i < m_deviceList->GetCellCount() && target == nullptr; ++i)
            if (auto* cell = m_deviceList->GetCell (i); cell != nullptr && cell->m_current)
                target = cell;
        if (target == nullptr)
        {
            DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::NoIcon, "TK7-Raze",
                                                 "The chosen value is not in the current view.\nPlease change the bank "
                                                 "and/or search criteria.",
                                                 [this] (juce::AlertWindow& box) { ApplyAlertLook (box, {}); });
            return;
        }
    }
    else
    {
        int shown = 0;
        for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
            if (auto* cell = m_deviceList->GetCell (i); cell != nullptr && cell->HasText())
                ++shown;
        // Only cells with text count, and a position beyond them goes to the last one: 1023 in a
        // list with 512 filled rows leads to row 511. An empty list gives -1 and ends here.
        const int row = juce::jmin (value, shown - 1);
        if (row < 0)
            return;
        target = m_deviceList->GetCell (row);
    }
    // The row jumped to becomes the one the keys and menus work on.
    if (target != nullptr && target->HasText())
    {
        SelectOnly (target->GetIndex());
        UpdateSelectionStatus();
    }
}

// Makes one row the sole selection and scrolls it into view. An index without a cell is ignored,
// so the present selection remains.
void KorManageDialog::SelectOnly (int listIndex)
{
    if (m_deviceList == nullptr || m_deviceList->GetCell (listIndex) == nullptr)
        return;
    m_deviceList->SetItemSelected (listIndex, true, true, false);
    m_deviceList->ScrollCellIntoView (m_deviceList->GetCell (listIndex));
}

//==============================================================================
void KorManageDialog::SearchSlots (const juce::String& text)
{
    const bool numbers = m_services.settings != nullptr && m_services.settings->m_searchNumberAndName;
    m_matchList.clear();
    ScrollableListCell* firstMatch = nullptr;
    const int count = m_current->slotStates.slotCount;
    for (int r = 0; m_deviceList != nullptr && r < count; ++r)
    {
        auto* cell = m_deviceList->GetCell (r);
        if (cell == nullptr)
            continue;
        const auto& item = cell->m_item;
        bool match = false;
        // Names are always searched, numbers only if the setting asks for it. NAM rows also match
        // on the text of their first gear column, so a search can find models by type.
        if (text.isNotEmpty())
            match = (numbers && item.numberText.containsIgnoreCase (text)) || item.name.containsIgnoreCase (text)
                    || (m_mode == ManagerModeNamModels && ! item.extraColumns.empty()
                        && item.extraColumns.front().text.containsIgnoreCase (text));
        juce::uint32 name, selected;
        if (match)
        {
            m_matchList.push_back (cell->GetIndex());
            if (firstMatch == nullptr)
                firstMatch = cell;
            name = selected = m_nameSearchMatchColor;
        }
        else if (item.name.trim() == kEmptySlotName)
            name = selected = m_emptyNameColor;
        else
        {
            name = m_namesColor;
            selected = m_namesColorSelected != 0 ? m_namesColorSelected : m_namesColor;
        }
        // Rows whose colours already fit are skipped, which spares a long list a full repaint at
        // each keystroke.
        if (cell->m_nameColour != name || cell->m_nameColourSelected != selected)
        {
            cell->m_nameColour = name;
            cell->m_nameColourHover = name;
            cell->m_nameColourSelected = selected;
            cell->repaint();
        }
    }
    if (m_labelSearchStatus != nullptr)
        m_labelSearchStatus->setText (text.isEmpty() ? juce::String()
                                      : m_matchList.size() == 1
                                          ? juce::String ("1 matching item")
                                          : juce::String::formatted ("%d matching items", (int) m_matchList.size()),
                                      juce::dontSendNotification);
    if (m_btnSearchPrevious != nullptr)
        m_btnSearchPrevious->setVisible (text.isNotEmpty());
    if (m_btnSearchNext != nullptr)
        m_btnSearchNext->setVisible (text.isNotEmpty());
    // Scrolls to the first match but leaves the selection alone, so typing a search does not
    // change which rows a command would act on.
    if (firstMatch != nullptr)
        m_deviceList->ScrollCellIntoView (firstMatch);
}

// hideNow hides the button in any case. Otherwise it disappears only when the field is empty and
// m_hideClearWhenEmpty is set; without that option it stays visible beside an empty field.
void KorManageDialog::UpdateSearchClearButton (bool hideNow)
{
    if (m_btnSearchClear == nullptr)
        return;
    const bool empty = m_editSearch == nullptr || m_editSearch->GetShownText().isEmpty();
    m_btnSearchClear->setVisible (! hideNow && ! (m_hideClearWhenEmpty && empty));
}

// Moves to the nearest match below or above the topmost selected row, which need not be a match
// itself. With matches 3, 9 and 20 and row 9 selected, next gives 20 and previous gives 3. There
// is no wrap-around: next on row 20 changes nothing.
void KorManageDialog::JumpToMatch (bool next)
{
    if (m_matchList.empty() || m_deviceList == nullptr)
        return;
    const auto selected = SelectedIndices();
    int chosen = -1;
    // With nothing selected there is no starting row, so next begins at the first match and
    // previous at the last.
    if (selected.empty())
        chosen = next ? m_matchList.front() : m_matchList.back();
    else
    {
        const int at = selected.front();
        if (next)
        {
            for (auto r : m_matchList)
                if (r > at)
                {
                    chosen = r;
                    break;
                }
        }
        else
            for (auto it = m_matchList.rbegin(); it != m_matchList.rend(); ++it)
                if (*it < at)
                {
                    chosen = *it;
                    break;
                }
    }
    if (chosen >= 0)
        SelectOnly (chosen);
}
