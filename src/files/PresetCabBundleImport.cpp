/*
 * Shows the contents of a preset bundle in a table and lets the user choose where on the device
 * the preset, IRs and NAM models are stored. SetBundle copies the bundle into m_model, drops what
 * the device can't take and builds the rows. Picks from the picker, AutoPick or ConfirmUseCurrent
 * then mark rows as picked and bundle items as selected. Import hands the marked bundle to the
 * device manager and queues the operation, and the device event that ends it closes the dialog.
 * m_sharedPicker has to be set before SetBundle, because without a picker a click on a row does
 * nothing.
 */
#include "files/PresetCabBundleImport.h"

#include "controls/OstraControlManager.h"
#include "controls/picker/PickerWindow.h"
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/BundleDialogWidgets.h"
#include "link/DeviceIdentity.h"
#include "media/IrSysex.h"
#include "model/EffectTypes.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/SLC_ITEM.h"
#include "device/PresetNumbers.h"

#include <cstring>

namespace A = SkinAttributes;

namespace
{
constexpr juce::uint32 kGreyedName = 0xff666666;

// The comparison is exact: letter case counts and spaces are not trimmed, so callers with padded
// names trim first.
bool IsEmptyName (const juce::String& name)
{
    return name == "<EMPTY>" || name == "EMPTY";
}

// Appends the cab banks of one kind in the order the device manager lists them. That order
// matters: SetBundle takes the first bank as its default target and AutoPickCabs fills the banks
// from front to back.
void CabBanksOfKind (OstraDeviceManager& dm, bool longform, juce::Array<int32_t>& banks)
{
    juce::Array<int32_t> all;
    dm.AddCabBanks (true, false, false, all);
    for (auto bank : all)
        if (dm.IsLongIrBank (bank) == longform)
            banks.add (bank);
}

// Returns an empty string both for an empty name and for a slot that can't be read. A caller that
// must tell them apart, as AutoPick does, checks readable.
juce::String NamEntryName (OstraDeviceManager& dm, int slot, bool& readable)
{
    ORN_NAM::NAM_METADATA entry {};
    readable = dm.GetNamModel (slot, entry);
    if (! readable)
        return {};
    // strnlen keeps the read inside the array even when the text fills it completely and has no
    // terminating zero.
    return juce::String::fromUTF8 (entry.texts[0], (int) strnlen (entry.texts[0], sizeof (entry.texts[0]))).trim();
}

// Skips the push while the same operation is active or the device is disconnected, so repeated
// presses of the picker's refresh button don't queue a running operation again.
void PushUnlessQueued (OstraDeviceManager& dm, PresetStateMachine& op, int jobArgument)
{
    if (op.active || ! dm.IsConnected())
        return;
    dm.PushOperation (&op);
    op.jobArgument = jobArgument;
}

/** The colour tables of the picker's colour marks, by kind of row (presets use 0). */
constexpr int kCabColourTable = 11;
constexpr int kNamColourTable = 60;
} // namespace

/** A list of picker items, deleted when it goes out of scope. */
struct PresetCabBundleImport::BundleModel::ItemList
{
    // The List methods create their SLC_ITEMs with plain new. Freeing them here covers every way
    // out of OpenPicker, which holds the list on its stack.
    ~ItemList() { PickerWindow::FreeItemLists (items, banks); }
    juce::Array<SLC_ITEM*> items;
    juce::Array<PICKER_BANK> banks;
};

// Tells whether a preset exported from model "file" may be loaded on model "unit". The relation is
// not symmetric: units 6 and 7 accept a file from 3, while unit 3 has no case and accepts just its
// own files. Order of the arguments therefore matters.
bool IsPresetModelAccepted (int unit, int file)
{
    if (unit == file)
        return true;
    switch (unit)
    {
        case 5: return file == 10;
        case 6: return file == 3 || file == 7;
        case 7: return file == 3 || file == 6;
        case 10: return file == 5;
        case 16: return file == 17 || file == 18;
        case 17: return file == 16 || file == 18;
        case 18: return file == 16 || file == 17;
        default: return false;
    }
}

//==============================================================================
PresetCabBundleImport::PresetCabBundleImport (SkinManager* skin, OstraDeviceManager* deviceManager,
                                              OstraGlobalConfiguration* configuration, LocalizedText* texts)
    : m_skin (skin), m_deviceManager (deviceManager), m_configuration (configuration), m_texts (texts)
{
    // The dialog covers the whole 1280 x 932 design area so that paint can dim everything around
    // the box. The box itself is centred on (640, 466).
    setBounds (0, 0, 1280, 932);
    m_designBounds = getBounds();
    setVisible (false);
    setWantsKeyboardFocus (true);

    // Without a skin or this section the constructor stops here. The rectangles stay as they were
    // and the widget pointers stay null, which is why later code tests them before use.
    auto* section = m_skin != nullptr ? m_skin->FindSection ("PresetCabBundleImport", true) : nullptr;
    if (section == nullptr)
        return;
    const int w = A::Int (*section, "width", 0);
    const int h = A::Int (*section, "height", 0);
    // The inner body leaves a one-pixel frame at the sides and bottom and a title strip on top.
    // With a section of 1000 x 600 the outer box is (140, 166, 1000, 600) and the inner one (141,
    // 193, 998, 572), so the body starts 27 pixels down and ends one pixel above the outer edge.
    m_outer = { 640 - w / 2, 466 - h / 2, w, h };
    m_inner = { 641 - w / 2, 493 - h / 2, w - 2, h - 28 };
    for (auto* child : section->getChildWithTagNameIterator ("Widget"))
        BuildWidget (*child);
}

PresetCabBundleImport::~PresetCabBundleImport()
{
    // The picker is shared with other users, so it is closed just when this dialog's model is its
    // current owner. Left open, it would still refer to a model that is about to be destroyed.
    if (m_model.m_picker != nullptr && m_model.m_picker->GetOwner() == &m_model)
        m_model.m_picker->Close();
    StopListening();
    // The table keeps a plain pointer to m_model. Clearing it first means the order in which the
    // members are destroyed doesn't matter.
    if (m_itemTable != nullptr)
        m_itemTable->setModel (nullptr);
}

// Creates the widget the element's name stands for; unknown names are ignored. Positions in the
// skin are relative to the inner body, except for the close button, which is placed from the outer
// box's corner.
void PresetCabBundleImport::BuildWidget (const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    const auto origin = m_inner.getPosition();

    auto label = [&] (std::unique_ptr<ORNLabelComponent>& slot) {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (m_skin, &e, &p);
        slot = ORNLabelComponent::Create (p);
        slot->setName (name);
        slot->setBounds (p.bounds + origin);
        addAndMakeVisible (*slot);
    };
    auto painted = [&] (std::unique_ptr<ORNPaintedButton>& slot) {
        slot = BundleDialogWidgets::CreatePaintedButton (m_skin, e, origin, this);
        if (slot != nullptr)
            addAndMakeVisible (*slot);
    };

    if (name == "btnClose")
    {
        m_btnClose = BundleDialogWidgets::CreateCloseButton (m_skin, e, m_outer.getPosition(), this);
        addAndMakeVisible (*m_btnClose);
    }
    else if (name == "labelTitle")
    {
        label (m_labelTitle);
        // Replaces the bounds just read from the skin, so that the title spans the full width of
        // the title strip.
        m_labelTitle->setBounds (m_outer.getX(), m_outer.getY(), m_outer.getWidth(), 28);
    }
    else if (name == "labelDescription")
    {
        label (m_labelDescription);
        m_description = e.getStringAttribute ("text");
        // Without a "textNAM" attribute both texts are the same, and SetBundle can choose by NAM
        // support without another test.
        m_descriptionNam = e.hasAttribute ("textNAM") ? e.getStringAttribute ("textNAM") : m_description;
    }
    else if (name == "labelPresetNote")
    {
        label (m_labelPresetNote);
        // May contain %MODEL%, which SetBundle replaces by the name of the exporting model.
        m_noteTemplate = e.getStringAttribute ("text");
    }
    else if (name == "labelItemCount") label (m_labelItemCount);
    else if (name == "labelItemsSelected") label (m_labelItemsSelected);
    else if (name == "labelImportHelp") label (m_labelImportHelp);
    else if (name == "btnAutoPick") painted (m_btnAutoPick);
    else if (name == "btnUnlock") painted (m_btnUnlock);
    else if (name == "btnCancel") painted (m_btnCancel);
    else if (name == "btnImport") painted (m_btnImport);
    else if (name == "itemTable")
    {
        // The column ids 1 to 5 given below are the numbers GetCellText, paintCell and cellClicked
        // test. Changing an id here means changing it there; column 3 is the PICK button.
        m_itemTable = std::make_unique<juce::TableListBox> (name, &m_model);
        auto& header = m_itemTable->getHeader();
        const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
        header.addColumn ("ITEM", 1, 100, 30, -1, flags);
        header.addColumn ("NAME", 2, 400, 30, -1, flags);
        header.addColumn ("PICK", 3, 80, 30, -1, flags);
        header.addColumn ("SAVE TO", 4, 100, 30, -1, flags);
        header.addColumn ("CURRENT CONTENTS (Will be Overwritten)", 5, 400, 30, -1, flags);
        m_itemTable->setBounds (ParseRectangle (e.getStringAttribute ("bounds")) + origin);
        // Below the last row the table shows the dialog's body colour.
        m_itemTable->setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff2d2d2d));
        m_itemTable->setColour (juce::ListBox::outlineColourId, juce::Colour (0xff444444));
        m_itemTable->setOutlineThickness (1);
        addAndMakeVisible (*m_itemTable);
    }
    else if (name == "tableModel")
    {
        // This element creates no component. It carries the row colours and the font of the table
        // model, which paints its cells itself.
        m_model.m_rowColourEven = A::Colour (e, "rowColorEven").getARGB();
        m_model.m_rowColourOdd = A::Colour (e, "rowColorOdd").getARGB();
        m_model.m_rowColourSelected = A::Colour (e, "rowColorSelected").getARGB();
        m_model.m_fontColour = A::Colour (e, "fontColor").getARGB();
        m_model.m_pickLockBg = A::Colour (e, "pickClrLockBg").getARGB();
        m_model.m_pickLockName = A::Colour (e, "pickClrLockName").getARGB();
        m_model.m_pickUnlockBg = A::Colour (e, "pickClrUnlockBg").getARGB();
        m_model.m_pickUnlockName = A::Colour (e, "pickClrUnlockName").getARGB();
        // The model's own font is passed as the fallback. The height is set afterwards in either
        // case and is 15 when the skin gives no "fontSize".
        if (m_skin != nullptr)
            m_model.m_font = A::Font (*m_skin, e.getStringAttribute ("font"), m_model.m_font);
        m_model.m_font.setHeight ((float) A::Real (e, "fontSize", 15.0));
    }
}

//==============================================================================
void PresetCabBundleImport::SetBundle (const PRESET_BUNDLE& given)
{
    // Prepares the dialog for one bundle and shows it. The steps depend on each other: the preset
    // check decides which empty IRs stay, the removal has to precede the numbering of targets, and
    // the rows store indices into the item arrays, so those arrays must not change after the rows
    // are built.
    auto* dm = m_deviceManager;
    int emptyLimit = 0;
    int unitModel = 0;
    if (dm != nullptr)
    {
        unitModel = dm->GetModelId();
        // The number of leading slots whose empty IR is kept when the preset itself can be
        // imported. On model 17 an empty item with slotIndex 1 stays and one with slotIndex 2 is
        // dropped; where the limit is 0 every empty item goes.
        if (dm->IsConnected())
            emptyLimit = (unitModel == 8 || unitModel == 17 || unitModel == 18 || unitModel == 20) ? 2
                         : unitModel == 16                                                       ? 4
                                                                                                 : 0;
        // Close removes both listeners again, so they are registered anew for every bundle.
        dm->addChangeListener (this);
        dm->addChangeListener (&m_model);
    }

    juce::Array<int32_t> standardBanks, longformBanks;
    bool nam = false;
    int namSlots = 0;
    if (dm != nullptr)
    {
        CabBanksOfKind (*dm, false, standardBanks);
        CabBanksOfKind (*dm, true, longformBanks);
        nam = dm->SupportsNamModels();
        namSlots = dm->GetNamSlotCount();
    }
    if (m_labelDescription != nullptr)
        m_labelDescription->setText (nam ? m_descriptionNam : m_description, juce::dontSendNotification);

    auto& bundle = m_model.m_bundle;
    bundle = given;

    // A preset needs an accepted model and actual data. When either is missing the bundle can
    // still be used for its IRs and NAM models, and the note explains why no preset row appears.
    m_model.m_presetImportable = IsPresetModelAccepted (unitModel, bundle.deviceId) && ! bundle.presetData.isEmpty();
    m_note.clear();
    if (! m_model.m_presetImportable)
    {
        bundle.presetSelected = false;
        auto note = m_noteTemplate.isNotEmpty()
                        ? m_noteTemplate
                        : juce::String ("This bundle was exported from %MODEL%: its preset can't be imported to this "
                                        "device, but its IRs and NAM models can.");
        // A model id without an entry in the table gives an empty name, so the note then speaks of
        // "another device".
        auto model = LookupIdString (MODEL_NAME_TABLE, bundle.deviceId);
        if (model.isEmpty())
            model = "another device";
        m_note = note.replace ("%MODEL%", model);
    }
    if (m_labelPresetNote != nullptr)
    {
        m_labelPresetNote->setText (m_model.m_presetImportable ? juce::String() : m_note, juce::dontSendNotification);
        m_labelPresetNote->setVisible (! m_model.m_presetImportable);
    }

    // The bundle's own IR locations are kept as defaults just when the preset can be imported and
    // every IR points to a standard user bank. One item elsewhere makes all of them get new
    // targets.
    bool keepTargets = m_model.m_presetImportable;
    // Runs backwards because remove shifts the later items down. The bank test comes before the
    // removal, so an empty item that is dropped still counts for keepTargets.
    for (int i = bundle.cabItems.size(); --i >= 0;)
    {
        const auto* item = bundle.cabItems[i];
        if (dm == nullptr || ! dm->IsStandardUserBank (item->bank))
            keepTargets = false;
        if (IsEmptyName (item->name) && ! (m_model.m_presetImportable && item->slotIndex < emptyLimit))
            bundle.cabItems.remove (i);
    }
    if (! keepTargets)
    {
        // Standard and longform IRs are numbered separately from 0 in the first bank of their
        // kind. Two standard IRs around one longform IR get slots 0 and 1 of the standard bank,
        // and the longform one gets slot 0 of its own. Without a bank of the kind the item keeps
        // its old target.
        int standardNumber = 0, longformNumber = 0;
        for (auto* item : bundle.cabItems)
        {
            const bool longform = IsLongformIr (item->data);
            auto& banks = longform ? longformBanks : standardBanks;
            if (banks.isEmpty())
                continue;
            item->bank = banks.getFirst();
            item->number = longform ? longformNumber++ : standardNumber++;
        }
    }

    if (nam)
    {
        // A slot number beyond this device's range, for instance from a unit with more slots,
        // falls back to the first slot.
        for (auto* item : bundle.namItems)
            if (item->slot >= namSlots)
                item->slot = 0;
        juce::Array<ORN_NAM::NAM_METADATA> models;
        if (dm != nullptr)
            dm->CopyNamModels (models);
        // A cached list whose length differs from the slot count is incomplete, so it is fetched
        // again. The table is repainted when refreshNamModelsDone arrives.
        if (! bundle.namItems.isEmpty() && models.size() != namSlots && dm != nullptr)
            dm->QueueRefreshNamModels();
    }
    else
    {
        // Without NAM support the items are dropped, so no NAM rows appear and Import has none to
        // pass on.
        bundle.namItems.clear();
    }

    m_model.m_picker = m_sharedPicker;

    auto& rows = m_model.m_rows;
    rows.clear();
    // The preset row has to come first: AutoPick addresses it as row 0.
    if (m_model.m_presetImportable)
    {
        BUNDLE_IMPORT_ROW row;
        row.isPreset = true;
        rows.add (row);
    }
    // Items that use the same file, ignoring case, share one row, so the user picks a location
    // once per file. For the files a.wav, b.wav and A.WAV the first row has cabIndex 0 and shared
    // {2}, the second cabIndex 1. The other index of a row stays negative, so IRs and NAM models
    // don't merge with each other.
    auto addFileRows = [&rows] (int count, auto fileOf, bool cab) {
        for (int i = 0; i < count; ++i)
        {
            bool merged = false;
            for (auto& row : rows)
            {
                const int first = cab ? row.cabIndex : row.namIndex;
                if (first >= 0 && fileOf (first).equalsIgnoreCase (fileOf (i)))
                {
                    row.shared.add (i);
                    merged = true;
                    break;
                }
            }
            if (! merged)
            {
                BUNDLE_IMPORT_ROW row;
                (cab ? row.cabIndex : row.namIndex) = i;
                rows.add (row);
            }
        }
    };
    addFileRows (bundle.cabItems.size(), [&bundle] (int i) { return bundle.cabItems[i]->file; }, true);
    addFileRows (bundle.namItems.size(), [&bundle] (int i) { return bundle.namItems[i]->file; }, false);

    // The selected flags must agree with the new rows, which start unpicked. Flags that came with
    // the bundle would otherwise mark items the user hasn't given a location.
    bundle.presetSelected = false;
    for (auto* item : bundle.cabItems)
        item->selected = false;
    for (auto* item : bundle.namItems)
        item->selected = false;

    if (m_itemTable != nullptr)
    {
        m_itemTable->updateContent();
        m_itemTable->repaint();
    }
    if (m_labelItemCount != nullptr)
        m_labelItemCount->setText (juce::String::formatted ("ITEMS: %d", rows.size()), juce::dontSendNotification);
    // Shown where the owner placed it: under the shared picker and the progress bar.
    setVisible (true);
    // JUCE gives keyboard focus just to a component that is really on screen, and a hidden parent
    // would prevent that even after setVisible.
    if (m_btnCancel != nullptr && m_btnCancel->isShowing())
        m_btnCancel->grabKeyboardFocus();
    // The alert stands in for the note label when the skin has none.
    if (! m_model.m_presetImportable && m_labelPresetNote == nullptr)
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kProductName, m_note);
}

// Gives the rows of one IR kind the next empty slots, bank after bank. When the banks run out the
// remaining rows keep their target and their picked state.
void PresetCabBundleImport::AutoPickCabs (bool longform)
{
    if (m_deviceManager == nullptr)
        return;
    juce::Array<int32_t> banks;
    CabBanksOfKind (*m_deviceManager, longform, banks);
    if (banks.isEmpty())
        return;
    int bankIndex = 0, start = 0;
    auto& rows = m_model.m_rows;
    for (int r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows.getReference (r);
        if (row.isPreset || row.cabIndex < 0)
            continue;
        auto* item = m_model.m_bundle.cabItems[row.cabIndex];
        if (item == nullptr || IsLongformIr (item->data) != longform)
            continue;
        for (;;)
        {
            const int slot = m_deviceManager->FindEmptyCabSlot (banks[bankIndex], start);
            if (slot >= 0)
            {
                m_model.SetRowTarget (r, CabIdOf (banks[bankIndex], slot));
                // SetRowTarget changes the bundle and not the device, so the slot would be
                // reported as empty again. Searching on from the next one keeps two rows apart:
                // with slots 3 and 7 empty, the first row gets 3 and the second 7. In the next
                // bank the search starts at 0.
                start = slot + 1;
                break;
            }
            if (++bankIndex >= banks.size())
                return;
            start = 0;
        }
    }
}

// Proposes empty locations for the preset, both IR kinds and the NAM models. Rows for which no
// empty place is found are left as they are.
void PresetCabBundleImport::AutoPick()
{
    auto* dm = m_deviceManager;
    if (dm != nullptr && m_model.m_presetImportable)
    {
        juce::StringArray names;
        dm->GetPresetNames (names, true);
        for (int i = 0; i < names.size(); ++i)
            if (names[i].trim() == "<EMPTY>")
            {
                m_model.SetRowTarget (0, i);
                break;
            }
    }
    AutoPickCabs (false);
    AutoPickCabs (true);

    // The slot counter runs on across the rows, so two models don't get the same slot. The loop
    // ends when either rows or slots are used up.
    const int slots = dm != nullptr ? dm->GetNamSlotCount() : 0;
    if (slots > 0)
    {
        int slot = 0;
        for (int r = 0; r < m_model.m_rows.size() && slot < slots; ++r)
        {
            if (m_model.m_rows.getReference (r).namIndex < 0)
                continue;
            for (; slot < slots; ++slot)
            {
                bool readable = false;
                const auto name = NamEntryName (*dm, slot, readable);
                // An unreadable slot also gives an empty name. The readable test keeps it from
                // being taken for a free one.
                if (readable && (name.isEmpty() || name == "<EMPTY>"))
                {
                    m_model.SetRowTarget (r, slot++);
                    break;
                }
            }
        }
    }
    if (m_itemTable != nullptr)
        m_itemTable->repaint();
}

// Accepts the locations now shown in the SAVE TO column for all rows at once, after a question. It
// walks the bundle's items directly, so items merged into a shared row are selected too.
void PresetCabBundleImport::ConfirmUseCurrent()
{
    if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::InfoIcon, kProductName,
                                            "Are you sure you want to overwrite the selected locations?"))
        return;
    for (auto& row : m_model.m_rows)
        row.picked = true;
    auto& bundle = m_model.m_bundle;
    bundle.presetSelected = m_model.m_presetImportable;
    for (auto* item : bundle.cabItems)
        item->selected = true;
    for (auto* item : bundle.namItems)
        item->selected = true;
    if (m_itemTable != nullptr)
        m_itemTable->repaint();
}

// Counts rows and not items: a file used by three items adds one.
void PresetCabBundleImport::UpdateSelectionCount()
{
    int picked = 0;
    for (const auto& row : m_model.m_rows)
        picked += row.picked ? 1 : 0;
    if (m_labelItemsSelected != nullptr)
        m_labelItemsSelected->setText ("LOCATIONS SELECTED: " + juce::String (picked), juce::dontSendNotification);
    if (m_btnImport != nullptr)
        m_btnImport->setEnabled (picked > 0);
}

// Starts the transfer and returns; the dialog stays open until importPresetBundleDone is received.
// Rows left unpicked are allowed after a question, and their items go along with the selected flag
// off.
void PresetCabBundleImport::Import()
{
    const auto& rows = m_model.m_rows;
    int picked = 0;
    for (const auto& row : rows)
        picked += row.picked ? 1 : 0;
    if (! rows.isEmpty() && picked < rows.size())
        if (! DialogService::Get().AskOkCancel (
                juce::MessageBoxIconType::InfoIcon, kProductName,
                "WARNING: You have not selected all required items to import this bundle. Press CANCEL to go back and "
                "check your selections, or press OK to proceed with incomplete selections."))
            return;

    auto* dm = m_deviceManager;
    // While an import is active its bundle must not be replaced, so a second press ends here.
    if (dm == nullptr || dm->opImportPresetBundle.active)
        return;
    if (dm->bundle == nullptr)
        dm->bundle = std::make_unique<PRESET_BUNDLE>();
    *dm->bundle = m_model.m_bundle;
    // Pushed after the bundle is stored in the device manager, so the operation finds its data
    // from the start.
    dm->PushOperation (&dm->opImportPresetBundle);
}

void PresetCabBundleImport::StopListening()
{
    if (m_deviceManager == nullptr)
        return;
    m_deviceManager->removeChangeListener (this);
    m_deviceManager->removeChangeListener (&m_model);
}

// Hides the dialog without deleting it. Once the listeners are removed, device events no longer
// reach the hidden table; the next SetBundle registers them again.
void PresetCabBundleImport::Close()
{
    if (isVisible())
        setVisible (false);
    StopListening();
}

//==============================================================================
void PresetCabBundleImport::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xff444444));
    g.fillRoundedRectangle (m_outer.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillRoundedRectangle (m_inner.toFloat(), 6.0f);
    // Covers the rounded top corners of the body so that it meets the title strip with a straight
    // edge and keeps round corners at the bottom. jmin stops the strip from running out of a body
    // under 100 pixels high.
    g.fillRect (m_inner.withHeight (juce::jmin (100, m_inner.getHeight())));
}

bool PresetCabBundleImport::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    Close();
    // Returning true ends the handling of Escape here; other keys are left to the parent
    // components.
    return true;
}

void PresetCabBundleImport::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    if (m_btnClose != nullptr)
    {
        // The close button keeps its own scale factor, so the dialog's factor is handed on before
        // the button applies it.
        m_btnClose->m_scaleFactor = m_scaleFactor;
        m_btnClose->ApplyScale (false);
    }
}

// Handles the close button alone. The painted buttons report through changeListenerCallback.
void PresetCabBundleImport::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == m_btnClose.get())
        Close();
}

// Receives both device events and presses of the painted buttons, told apart by the source. The
// change message carries no data, so the event is read from the device manager.
void PresetCabBundleImport::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* dm = m_deviceManager;
    if (dm != nullptr && source == dm)
    {
        const int event = dm->GetEvent();
        if (event == DeviceEvent::refreshNamModelsDone && m_itemTable != nullptr)
            m_itemTable->repaint();
        if (event != DeviceEvent::importPresetBundleDone)
            return;
        if (m_itemTable != nullptr)
            m_itemTable->repaint();
        Close();
        // The import changed what is stored on the device, so the cached name lists are fetched
        // again: preset names in every case, IR and NAM names when such an item was selected.
        PushUnlessQueued (*dm, dm->opRefreshPresetNames, 0);
        bool cabChosen = false, namChosen = false;
        for (auto* item : m_model.m_bundle.cabItems)
            cabChosen = cabChosen || item->selected;
        for (auto* item : m_model.m_bundle.namItems)
            namChosen = namChosen || item->selected;
        if (cabChosen)
            PushUnlessQueued (*dm, dm->opRefreshCabinetNames, -1);
        if (namChosen && dm->SupportsNamModels())
            dm->QueueRefreshNamModels();
        return;
    }

    auto* param = dynamic_cast<ORNEffectParam*> (source);
    // The buttons also broadcast for other reasons; just an activation counts as a press.
    if (param == nullptr || param->GetNotifyReason() != kNotifyActivated)
        return;
    if (source == m_btnAutoPick.get())
        AutoPick();
    else if (source == m_btnUnlock.get())
        ConfirmUseCurrent();
    else if (source == m_btnImport.get())
        Import();
    else if (source == m_btnCancel.get())
        Close();
}

//==============================================================================
void PresetCabBundleImport::BundleModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    // Rows are numbered from 1 on screen, so index 0 is the first odd row and takes the odd
    // colour.
    const auto colour = selected ? m_rowColourSelected : (row % 2 == 0 ? m_rowColourOdd : m_rowColourEven);
    g.fillAll (juce::Colour (colour));
}

// Builds the text at the moment of painting from the bundle and the device's name lists. A new
// target or a finished refresh therefore needs just a repaint.
juce::String PresetCabBundleImport::BundleModel::GetCellText (int rowIndex, int column) const
{
    if (! juce::isPositiveAndBelow (rowIndex, m_rows.size()))
        return {};
    const auto& row = m_rows.getReference (rowIndex);
    auto* dm = m_owner.m_deviceManager;
    const auto* cab = row.cabIndex >= 0 ? m_bundle.cabItems[row.cabIndex] : nullptr;
    const auto* nam = row.namIndex >= 0 ? m_bundle.namItems[row.namIndex] : nullptr;

    switch (column)
    {
        case 1:
            return juce::String::formatted ("%3d", rowIndex + 1) + (row.isPreset ? " Preset" : cab != nullptr ? " IR" : " NAM");
        case 2:
            return row.isPreset ? m_bundle.presetName : cab != nullptr ? cab->name : nam != nullptr ? nam->name : juce::String();
        case 3:
            return "PICK";
        case 4:
            if (row.isPreset)
            {
                const int first = FirstPresetNumber (m_owner.m_configuration);
                // Locations are stored from 0 and shown from the configured first number. With a
                // first number of 1, location 41 reads "0042".
                return juce::String::formatted ("%04d", first + m_bundle.presetLocation);
            }
            if (cab != nullptr)
            {
                juce::String text;
                FormatCabLocation (cab->bank, cab->number, text);
                return text;
            }
            return nam != nullptr ? juce::String::formatted ("%03d", nam->slot + 1) : juce::String();
        case 5:
            if (dm == nullptr)
                return {};
            if (row.isPreset)
            {
                juce::StringArray names;
                dm->GetPresetNames (names, false);
                // StringArray returns an empty string for an index out of range, so a name list
                // that isn't loaded yet gives a blank cell.
                return names[m_bundle.presetLocation];
            }
            if (cab != nullptr)
            {
                juce::String name;
                int32_t format = 0;
                dm->GetCabName (cab->bank, cab->number, name, format);
                return name;
            }
            if (nam != nullptr)
            {
                bool readable = false;
                const auto name = NamEntryName (*dm, nam->slot, readable);
                return name.isEmpty() ? juce::String ("<EMPTY>") : name;
            }
            return {};
        default:
            return {};
    }
}

void PresetCabBundleImport::BundleModel::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, m_rows.size()))
        return;
    g.setFont (m_font);
    if (column == 3)
    {
        const bool picked = m_rows.getReference (row).picked;
        // The box is as wide as the word plus 8 pixels, whatever the width of the column. Its
        // colours show whether the row has been given a location.
        const int boxWidth = juce::roundToInt (m_font.getStringWidthFloat ("PICK")) + 8;
        g.setColour (juce::Colour (picked ? m_pickUnlockBg : m_pickLockBg));
        g.fillRoundedRectangle (1.0f, 2.0f, (float) boxWidth, (float) (height - 4), 2.0f);
        g.setColour (juce::Colour (picked ? m_pickUnlockName : m_pickLockName));
        g.drawText ("PICK", 1, 0, boxWidth, height, juce::Justification::centred, true);
        return;
    }
    g.setColour (juce::Colour (m_fontColour));
    g.drawText (GetCellText (row, column), 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void PresetCabBundleImport::BundleModel::cellClicked (int row, int column, const juce::MouseEvent&)
{
    if (column == 3)
        OpenPicker (row);
}

void PresetCabBundleImport::BundleModel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    OpenPicker (row);
}

void PresetCabBundleImport::BundleModel::returnKeyPressed (int lastRowSelected)
{
    OpenPicker (lastRowSelected);
}

void PresetCabBundleImport::BundleModel::OpenPicker (int rowIndex)
{
    // Remembered because the picker answers later: its result and a reload after a refresh both
    // apply to this row. SetRowTarget checks the range again.
    m_currentRow = rowIndex;
    if (! juce::isPositiveAndBelow (rowIndex, m_rows.size()) || m_picker == nullptr)
        return;
    const auto& row = m_rows.getReference (rowIndex);
    ItemList list;
    int current = -1;
    int colourTable = 0;
    if (row.isPreset)
        current = ListPresets (list);
    else if (row.cabIndex >= 0)
    {
        current = ListCabSlots (row, list);
        colourTable = kCabColourTable;
    }
    else if (row.namIndex >= 0)
    {
        current = ListNamSlots (row, list);
        colourTable = kNamColourTable;
    }

    m_picker->ShowItems (this, list.items, list.banks, current, row.isPreset, {});
    m_picker->ShowManageButton (false);
    if (row.isPreset)
        m_picker->SetSaveMode (true); // Save and Cancel, the list choosing a destination
    else
        m_picker->ShowColorControls (true);
    m_picker->SetSearchVisible (true);
    m_picker->ShowRefreshButton (true);
    if (row.isPreset)
    {
        m_picker->SetPinned (false);
        m_picker->HidePushpinButton();
    }
    else
        m_picker->HideMultiSelectButton();
    m_picker->SetColorAssignMode (true, colourTable);
    // Lets a finished NAM refresh reload the list just while this model has the picker open.
    m_pickerOpen = true;
}

// The item ids are the preset indices, so the returned location marks the current entry and the
// chosen id can be stored as it is.
int PresetCabBundleImport::BundleModel::ListPresets (ItemList& list) const
{
    juce::StringArray names;
    if (auto* dm = m_owner.m_deviceManager)
        dm->GetPresetNames (names, true);
    juce::StringArray numbers;
    FillNumberList (FirstPresetNumber (m_owner.m_configuration), names.size(), {}, "  ", numbers);
    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = new SLC_ITEM();
        item->id = i;
        item->numberText = numbers[i];
        item->name = names[i];
        if (names[i].trim() == "<EMPTY>")
        {
            item->useNameColour = true;
            item->nameColour = kGreyedName;
        }
        list.items.add (item);
    }
    return m_bundle.presetLocation;
}

// Lists just the banks that fit the row's IR, standard or longform, judged by its first item.
// Returns the id of the present target, or -1 when that lies in a bank that can't be written.
int PresetCabBundleImport::BundleModel::ListCabSlots (const BUNDLE_IMPORT_ROW& row, ItemList& list) const
{
    auto* dm = m_owner.m_deviceManager;
    const auto* first = m_bundle.cabItems[row.cabIndex];
    if (dm == nullptr || first == nullptr)
        return -1;
    juce::Array<int32_t> banks;
    CabBanksOfKind (*dm, IsLongformIr (first->data), banks);
    // The picker's items are numbered bank x 1024 + slot, so the current value is too.
    const int current = dm->IsWritableCabBank (first->bank) ? CabIdOf (first->bank, first->number) : -1;
    for (auto bank : banks)
    {
        juce::String longName, shortName;
        dm->GetBankName (bank, false, longName);
        dm->GetBankName (bank, true, shortName);
        juce::StringArray names;
        juce::Array<int32_t> formats, ids;
        const int count = dm->GetBankItems (bank, names, formats, ids);
        // The 1024 matches the step between banks in the item ids. With a count of another size
        // the picker's banks and the ids would no longer fit together.
        list.banks.add ({ longName, 1024 });
        juce::StringArray numbers;
        FillNumberList (1, count, shortName.removeCharacters ("."), "  ", numbers);
        for (int slot = 0; slot < count; ++slot)
        {
            auto* item = new SLC_ITEM();
            item->id = CabIdOf (bank, slot);
            item->numberText = numbers[slot];
            item->name = names[slot].trim();
            // The unit reports some empty slots as "EMPTY": greyed the same.
            if (IsEmptyName (item->name))
            {
                // The present target keeps its normal colour even when the slot is empty, so it
                // stands out from the greyed ones.
                if (item->id != current)
                {
                    item->useNameColour = true;
                    item->nameColour = kGreyedName;
                }
            }
            else if (m_owner.m_controlManager != nullptr)
                m_owner.m_controlManager->ApplyIrTypeBadge (item, formats[slot]);
            list.items.add (item);
        }
    }
    return current;
}

// The ids are slot numbers from 0, while the numbers shown start at 1. An empty slot is listed as
// "<EMPTY>" and greyed unless it is the row's present target.
int PresetCabBundleImport::BundleModel::ListNamSlots (const BUNDLE_IMPORT_ROW& row, ItemList& list) const
{
    juce::Array<ORN_NAM::NAM_METADATA> models;
    if (auto* dm = m_owner.m_deviceManager)
        dm->CopyNamModels (models);
    const int current = m_bundle.namItems[row.namIndex]->slot;
    juce::StringArray numbers;
    FillNumberList (1, models.size(), {}, "  ", numbers);
    for (int i = 0; i < models.size(); ++i)
    {
        const auto& entry = models.getReference (i);
        auto name = juce::String::fromUTF8 (entry.texts[0], (int) strnlen (entry.texts[0], sizeof (entry.texts[0]))).trim();
        auto* item = new SLC_ITEM();
        item->id = i;
        item->numberText = numbers[i];
        if (name.isEmpty() || name == "<EMPTY>")
        {
            name = "<EMPTY>";
            if (i != current)
            {
                item->useNameColour = true;
                item->nameColour = kGreyedName;
            }
        }
        item->name = name;
        list.items.add (item);
    }
    return current;
}

// The single place where a row gets a new location, used by both the picker and the automatic
// choice. It sets picked on the row and selected in the bundle together, since the count reads the
// first and the import gets the second. The location is a preset index, a packed bank and slot, or
// a NAM slot, depending on the row.
void PresetCabBundleImport::BundleModel::SetRowTarget (int rowIndex, int location)
{
    if (! juce::isPositiveAndBelow (rowIndex, m_rows.size()))
        return;
    auto& row = m_rows.getReference (rowIndex);
    row.picked = true;
    if (row.isPreset)
    {
        m_bundle.presetLocation = location;
        m_bundle.presetSelected = true;
        return;
    }
    // Works on a copy, so adding the row's own index doesn't alter the row. With cabIndex 0 and
    // shared {2} the list is {0, 2}, and both items end up with the same bank and slot.
    juce::Array<int> indices = row.shared;
    if (row.cabIndex >= 0)
    {
        indices.insert (0, row.cabIndex);
        for (int i : indices)
            if (auto* item = m_bundle.cabItems[i])
            {
                // Undoes CabIdOf: location 2053 is 2 x 1024 + 5, so bank 2 and slot 5.
                const auto place = CabAddress::FromPacked (location);
                item->bank = place.bank;
                item->number = place.slot;
                item->selected = true;
            }
    }
    else if (row.namIndex >= 0)
    {
        indices.insert (0, row.namIndex);
        for (int i : indices)
            if (auto* item = m_bundle.namItems[i])
            {
                item->slot = location;
                item->selected = true;
            }
    }
}

// Handles the device's refresh events and the answers of the picker. After a refresh the picker is
// closed and opened again for the same row, which rebuilds its list from the new names.
void PresetCabBundleImport::BundleModel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* dm = m_owner.m_deviceManager;
    if (dm != nullptr && source == dm)
    {
        const int event = dm->GetEvent();
        // The owner test below keeps a refresh from closing a picker that another user of the
        // shared window has opened.
        if (event == DeviceEvent::refreshPresetNamesDone || event == DeviceEvent::refreshCabinetNamesDone || (event == DeviceEvent::refreshNamModelsDone && m_pickerOpen))
            if (m_picker != nullptr && m_picker->GetOwner() == this)
            {
                m_picker->Close();
                OpenPicker (m_currentRow);
            }
        return;
    }
    if (m_picker == nullptr || source != m_picker)
        return;

    juce::int32 value = 0;
    const auto code = m_picker->GetResult (value);
    if (code == PickerWindow::resultChosen)
    {
        SetRowTarget (m_currentRow, value);
        m_picker->Close();
        if (m_owner.m_itemTable != nullptr)
            m_owner.m_itemTable->repaint();
    }
    else if (code == PickerWindow::resultRefresh)
    {
        // Indexing a JUCE Array this way returns a copy, or a default row when the index is out of
        // range, and the reference keeps that copy alive.
        const auto& row = m_rows[m_currentRow];
        if (dm != nullptr)
        {
            // The picker stays open during the refresh; the matching done event reloads it through
            // the branch above.
            if (row.isPreset)
                PushUnlessQueued (*dm, dm->opRefreshPresetNames, 0);
            else if (row.namIndex >= 0)
                dm->QueueRefreshNamModels();
            else
                PushUnlessQueued (*dm, dm->opRefreshCabinetNames, -1);
        }
    }
    else
    {
        m_picker->Close();
    }
    // Read back from the window, because a choice or a cancel has closed it while a refresh leaves
    // it open.
    m_pickerOpen = m_picker->isVisible();
}
