// The bundle import dialog: the rows a bundle gives, the model note, which
// empty IRs stay, default and automatic targets, Use Current, the import
// question and queueing, the picker rows and the device manager's events.
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "files/FileDialogsTestSupport.h"

#include "controls/OstraControlManager.h"
#include "controls/picker/PickerWindow.h"
#include "files/PresetCabBundleImport.h"
#include "support/MessageLoop.h"
#include "skin/ImageDepot.h"
#include "support/Screenshot.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

using filetest::World;

namespace
{
BUNDLE_CAB_ITEM* AddIr (PRESET_BUNDLE& b, int channel, int slot, const juce::String& name, const juce::String& file,
                        int bank = 2, int number = 0, bool longform = false)
{
    auto* item = b.cabItems.add (new BUNDLE_CAB_ITEM());
    item->cabId = 62;
    item->channel = channel;
    item->slotIndex = slot;
    item->bank = bank;
    item->number = number;
    item->name = name;
    item->file = file;
    item->data = filetest::IrBlock (name, longform);
    return item;
}

PRESET_BUNDLE Bundle (int deviceId = 17)
{
    PRESET_BUNDLE b;
    b.deviceId = (uint16_t) deviceId;
    b.presetName = "Crunch";
    b.presetLocation = 7;
    b.presetData.append ("\xF0\x00\x01\x74\x11\x77\xF7", 7);
    AddIr (b, 0, 0, "Room", "cabs/Room.syx", 2, 5);
    AddIr (b, 1, 0, "Room", "CABS/room.SYX", 2, 5); // the same file in another channel
    AddIr (b, 0, 1, "Hall", "cabs/Hall.syx", 2, 6);
    return b;
}

struct ImportDialog : World
{
    ImportDialog()
    {
        SetUserCabs ({ "Used 1", "", "Used 3", "", "", "Used 6" }, { 0, 0, 1, 0, 0, 0 }); // "Used 3" fine-point
        SetPresetNames ({ "Clean", "Lead", "<EMPTY>", "Solo", "", "", "", "Old 7" });
        // The IR-type badges of the cab lists, as the application loads them.
        if (auto* icons = skin.FindSection ("CabPickerIcons"))
            depot.ReadCabPickerIcons (skin, *icons);
        CONTROL_MANAGER_CONTEXT services;
        services.skinManager = &skin;
        services.effectManager = &effects;
        services.configuration = &config;
        services.deviceManager = dm.get();
        services.imageDepot = &depot;
        controls = std::make_unique<TK7ControlManager> (services);
        // What the main content gives the dialog.
        dialog.m_sharedPicker = &picker;
        dialog.m_controlManager = controls.get();
    }

    const juce::Array<BUNDLE_IMPORT_ROW>& Rows() const { return dialog.m_model.m_rows; }
    PRESET_BUNDLE& Model() { return dialog.m_model.m_bundle; }
    juce::String Cell (int row, int column) const { return dialog.m_model.GetCellText (row, column); }

    TK7ImageDepot depot;
    std::unique_ptr<TK7ControlManager> controls;
    PickerWindow picker { 1280, 932, "PickerWindow", &skin, &config, &depot };
    PresetCabBundleImport dialog { &skin, dm.get(), &config, nullptr };
};
} // namespace

TEST (BundleImportDialog, ABundleOfThisFamilyListsItsPresetThenOneRowPerFile)
{
    ImportDialog d;
    d.dialog.SetBundle (Bundle());
    ASSERT_TRUE (d.dialog.isVisible());
    ASSERT_EQ (d.Rows().size(), 3);
    EXPECT_TRUE (d.Rows()[0].isPreset);
    EXPECT_EQ (d.Rows()[1].cabIndex, 0);
    EXPECT_EQ (d.Rows()[1].shared, juce::Array<int> { 1 }); // names differing only in case are one file
    EXPECT_EQ (d.Rows()[2].cabIndex, 2);
    for (auto& row : d.Rows())
        EXPECT_FALSE (row.picked);
    EXPECT_EQ (d.dialog.m_labelItemCount->getText(), "ITEMS: 3");
    EXPECT_FALSE (d.dialog.m_labelPresetNote->isVisible());

    const juce::StringArray expected[] = {
        { "  1 Preset", "Crunch", "PICK", "0007", "Old 7" },
        { "  2 IR", "Room", "PICK", "U:0006", "Used 6" },
        { "  3 IR", "Hall", "PICK", "U:0007", "<EMPTY>" },
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ (d.Cell (r, c), expected[r][c - 1]) << r << "," << c;

    // Model 16 and 18 presets are taken too; the chosen flags start cleared.
    for (int model : { 16, 18 })
    {
        auto b = Bundle (model);
        b.presetSelected = true;
        b.cabItems[0]->selected = true;
        d.dialog.SetBundle (b);
        EXPECT_TRUE (d.Rows()[0].isPreset) << model;
        EXPECT_FALSE (d.Model().presetSelected);
        EXPECT_FALSE (d.Model().cabItems[0]->selected);
    }
}

TEST (BundleImportDialog, AnotherModelsPresetIsLeftOutAndTheNoteNamesTheModel)
{
    struct Case
    {
        int deviceId;
        const char* model;
    };
    for (auto c : { Case { 20, "HB6" }, Case { 21, "GN2" }, Case { 99, "another device" } })
    {
        ImportDialog d;
        d.dialog.SetBundle (Bundle (c.deviceId));
        ASSERT_EQ (d.Rows().size(), 2) << c.deviceId;
        EXPECT_FALSE (d.Rows()[0].isPreset);
        EXPECT_TRUE (d.dialog.m_labelPresetNote->isVisible());
        EXPECT_EQ (d.dialog.m_labelPresetNote->getText(),
                   juce::String ("This bundle was exported from ") + c.model
                       + ": its preset can't be imported to the TK7, but its IRs and NAM models can.");
        EXPECT_TRUE (d.dialogs.alerts.empty());
        // Not kept: the IRs get default places in the user bank, in item order.
        EXPECT_EQ (d.Model().cabItems[0]->number, 0);
        EXPECT_EQ (d.Model().cabItems[2]->number, 2);
    }
}

TEST (BundleImportDialog, EmptyIrsStayOnlyForThePresetsOwnSlotsOnAConnectedUnit)
{
    struct Case
    {
        int slotIndex;
        bool connected;
        int deviceId;
        bool kept;
    };
    for (auto c : { Case { 1, true, 17, true }, Case { 2, true, 17, false }, Case { 0, false, 17, false },
                    Case { 0, true, 20, false } })
    {
        ImportDialog d;
        d.dm->SetConnectedFlag (c.connected);
        auto b = Bundle (c.deviceId);
        AddIr (b, 3, c.slotIndex, "<EMPTY>", "cabs/empty.syx");
        AddIr (b, 3, c.slotIndex, "EMPTY", "cabs/empty2.syx");
        d.dialog.SetBundle (b);
        EXPECT_EQ (d.Model().cabItems.size(), c.kept ? 5 : 3) << c.slotIndex << c.connected << c.deviceId;
    }
}

TEST (BundleImportDialog, AnIrOutsideTheUserBankGivesEveryIrADefaultTarget)
{
    ImportDialog d;
    auto b = Bundle();
    AddIr (b, 2, 0, "Scratch", "cabs/Scratch.syx", 4, 9);
    AddIr (b, 2, 1, "Long", "cabs/Long.syx", 2, 30, true);
    d.dialog.SetBundle (b);
    juce::Array<int> banks, numbers;
    for (auto* item : d.Model().cabItems)
    {
        banks.add (item->bank);
        numbers.add (item->number);
    }
    // Standard IRs numbered in item order in bank 2; the long IR keeps its place (no long-form bank here).
    EXPECT_EQ (banks, (juce::Array<int> { 2, 2, 2, 2, 2 }));
    EXPECT_EQ (numbers, (juce::Array<int> { 0, 1, 2, 3, 30 }));
    for (auto& row : d.Rows())
        EXPECT_FALSE (row.picked);
}

TEST (BundleImportDialog, AutoPickTakesTheFirstEmptySlotsInOrderAndLeavesAFullBankAlone)
{
    ImportDialog d;
    d.dialog.SetBundle (Bundle());
    d.dialog.m_btnAutoPick->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_EQ (d.Model().presetLocation, 2); // the first "<EMPTY>" preset
    EXPECT_TRUE (d.Model().presetSelected);
    EXPECT_EQ (d.Model().cabItems[0]->number, 1); // slots 2 and 4 (0-based 1 and 3)
    EXPECT_EQ (d.Model().cabItems[1]->number, 1);
    EXPECT_EQ (d.Model().cabItems[2]->number, 3);
    for (auto* item : d.Model().cabItems)
    {
        EXPECT_EQ (item->bank, 2);
        EXPECT_TRUE (item->selected);
    }
    for (auto& row : d.Rows())
        EXPECT_TRUE (row.picked);

    // With no empty user slot and no empty preset the rows stay as they were.
    ImportDialog full;
    full.effects.ClearDefinitions();
    full.SetUserCabs ({ "A", "B", "C" });
    full.SetPresetNames ({ "One", "Two" });
    full.dialog.SetBundle (Bundle());
    full.dialog.AutoPick();
    EXPECT_EQ (full.Model().presetLocation, 7);
    EXPECT_EQ (full.Model().cabItems[0]->number, 5);
    for (auto& row : full.Rows())
        EXPECT_FALSE (row.picked);
}

TEST (BundleImportDialog, UseCurrentAndImportAskBeforeTheyAct)
{
    ImportDialog d;
    d.dialog.SetBundle (Bundle());

    // Use Current, cancelled: nothing changes.
    d.dialogs.answers.push_back (false);
    d.dialog.m_btnUnlock->NotifyListeners (kNotifyActivated, true, 0);
    ASSERT_EQ (d.dialogs.questions.size(), 1u);
    EXPECT_EQ (d.dialogs.questions[0].message, "Are you sure you want to overwrite the selected locations?");
    EXPECT_FALSE (d.Rows()[1].picked);

    // Import with rows unpicked asks, and Cancel queues nothing.
    d.dialogs.answers.push_back (false);
    d.dialog.Import();
    ASSERT_EQ (d.dialogs.questions.size(), 2u);
    EXPECT_TRUE (d.dialogs.questions[1].message.startsWith ("WARNING: You have not selected all required items"));
    EXPECT_FALSE (d.dm->opImportPresetBundle.active);

    // Use Current, confirmed: every row picked with its target unchanged; Import then asks nothing.
    d.dialog.ConfirmUseCurrent();
    for (auto& row : d.Rows())
        EXPECT_TRUE (row.picked);
    EXPECT_EQ (d.Model().cabItems[0]->number, 5);
    d.dialog.m_btnImport->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_EQ (d.dialogs.questions.size(), 3u);
    ASSERT_TRUE (d.dm->opImportPresetBundle.active);
    ASSERT_NE (d.dm->bundle, nullptr);
    EXPECT_TRUE (d.dm->bundle->presetSelected);
    EXPECT_TRUE (d.dm->bundle->cabItems[1]->selected);
    EXPECT_TRUE (d.dialog.isVisible()); // open while the import runs
    // A second import while the first is queued is ignored.
    d.dm->bundle->presetName = "running";
    d.dialog.Import();
    EXPECT_EQ (d.dm->bundle->presetName, "running");

    // A bundle without rows asks nothing and queues the import.
    d.ClearOperations();
    PRESET_BUNDLE empty;
    empty.deviceId = 20;
    d.dialog.SetBundle (empty);
    EXPECT_TRUE (d.Rows().isEmpty());
    d.dialog.Import();
    EXPECT_EQ (d.dialogs.questions.size(), 3u);
    EXPECT_TRUE (d.dm->opImportPresetBundle.active);
}

TEST (BundleImportDialog, ThePickerOffersTheUserBankAndItsChoiceBecomesTheRowsTarget)
{
    ImportDialog d;
    auto b = Bundle();
    b.cabItems[2]->bank = 4; // a scratchpad place: the current value is its bank x 1024 + number
    b.cabItems[2]->number = 3;
    d.dialog.SetBundle (b);
    // The scratchpad item moved everything to default places; put it back to see the current value.
    d.Model().cabItems[2]->bank = 4;
    d.Model().cabItems[2]->number = 3;

    d.dialog.m_model.OpenPicker (3);
    EXPECT_FALSE (d.picker.isVisible()); // no such row
    d.dialog.m_model.OpenPicker (2);
    ASSERT_TRUE (d.picker.isVisible());
    EXPECT_EQ (d.picker.m_currentValue, CabIdOf (4, 3));
    ASSERT_EQ (d.picker.m_items.size(), 6);
    EXPECT_EQ (d.picker.m_items[1]->id, 2049);
    EXPECT_EQ (d.picker.m_items[1]->numberText, "U2  ");
    EXPECT_EQ (d.picker.m_items[1]->name, "<EMPTY>");
    EXPECT_TRUE (d.picker.m_items[1]->useNameColour);
    EXPECT_FALSE (d.picker.m_items[0]->useNameColour);
    // Occupied slots carry their IR type's badge, empty ones none.
    for (auto [slot, badge] : { std::pair { 0, "S" }, std::pair { 2, "F" }, std::pair { 5, "S" }, std::pair { 1, "" } })
    {
        EXPECT_EQ (d.picker.m_items[slot]->showBadge, *badge != 0) << slot;
        EXPECT_EQ (d.picker.m_items[slot]->badgeText, badge) << slot;
    }
    // The colour controls and the search row are shown; the multi-select toggle is not, colour marks are of the cabs.
    auto& p = d.picker;
    ASSERT_NE (p.m_colorFilterButton, nullptr);
    ASSERT_NE (p.m_multiSelect, nullptr);
    EXPECT_TRUE (p.m_colorFilterButton->isVisible());
    EXPECT_TRUE (p.m_colorFilterCaption == nullptr || p.m_colorFilterCaption->isVisible());
    EXPECT_FALSE (p.m_multiSelect->isVisible());
    EXPECT_TRUE (p.IsSearchVisible() && p.m_search->isVisible());
    EXPECT_TRUE (p.m_refresh->isVisible());
    EXPECT_FALSE (p.m_manage->isVisible());
    EXPECT_TRUE (p.m_colorAssignMode);
    EXPECT_EQ (p.m_colorEffectType, 11);

    d.picker.SetResult (PickerWindow::resultChosen, { 2048 + 4 });
    d.picker.sendSynchronousChangeMessage();
    EXPECT_FALSE (d.picker.isVisible());
    EXPECT_TRUE (d.Rows()[2].picked);
    EXPECT_EQ (d.Model().cabItems[2]->bank, 2);
    EXPECT_EQ (d.Model().cabItems[2]->number, 4);
    EXPECT_TRUE (d.Model().cabItems[2]->selected);

    // The preset row's picker lists the presets with the empty ones greyed.
    d.dialog.m_model.OpenPicker (0);
    ASSERT_EQ (d.picker.m_items.size(), 8);
    EXPECT_EQ (d.picker.m_currentValue, 7);
    EXPECT_TRUE (d.picker.m_items[2]->useNameColour);
    // Save and Cancel, the list choosing a destination, the search row, no pushpin; colour marks of the presets.
    EXPECT_TRUE (p.m_save->isVisible() && p.m_cancel->isVisible());
    EXPECT_TRUE (p.m_list->m_multiSelect);
    EXPECT_TRUE (p.IsSearchVisible() && p.m_search->isVisible());
    EXPECT_FALSE (p.m_pin->isVisible());
    EXPECT_FALSE (p.m_manage->isVisible());
    EXPECT_TRUE (p.m_refresh->isVisible());
    EXPECT_EQ (p.m_colorEffectType, 0);
    EXPECT_TRUE (p.m_multiSelect->isVisible()); // hidden only for the rows that hide it
    // Fresh names asked for: the refresh is queued and the picker stays.
    d.picker.SetResult (PickerWindow::resultRefresh, {});
    d.picker.sendSynchronousChangeMessage();
    EXPECT_TRUE (d.dm->opRefreshPresetNames.active);
    EXPECT_TRUE (d.picker.isVisible());
    // Their arrival opens the picker again for the same row.
    d.dm->PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
    d.dm->DeliverEvent();
    EXPECT_TRUE (d.picker.isVisible());
    EXPECT_EQ (d.picker.GetOwner(), &d.dialog.m_model);
    d.picker.SetResult (PickerWindow::resultClosed, {});
    d.picker.sendSynchronousChangeMessage();
    EXPECT_FALSE (d.picker.isVisible());
    EXPECT_FALSE (d.dialog.m_model.m_pickerOpen);
}

TEST (BundleImportDialog, TheDoneEventAndEscapeCloseItAndTheNamesAreReadAgain)
{
    ImportDialog d;
    d.dialog.SetBundle (Bundle());
    EXPECT_FALSE (d.dialog.keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (d.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.dialog.isVisible());
    // No longer listening: the done event changes nothing now.
    d.dm->PostEvent (DeviceEvent::importPresetBundleDone, 0, 0);
    d.dm->DeliverEvent();
    EXPECT_FALSE (d.dm->opRefreshPresetNames.active);

    d.dialog.SetBundle (Bundle());
    d.dialog.AutoPick();
    d.dm->PostEvent (DeviceEvent::importPresetBundleDone, 0, 0);
    d.dm->DeliverEvent();
    EXPECT_FALSE (d.dialog.isVisible());
    EXPECT_TRUE (d.dm->opRefreshPresetNames.active);
    EXPECT_TRUE (d.dm->opRefreshCabinetNames.active);
    EXPECT_EQ (d.dm->opRefreshCabinetNames.jobArgument, -1);

    // Without a chosen IR only the preset names are read.
    d.ClearOperations();
    d.dialog.SetBundle (Bundle());
    d.dm->PostEvent (DeviceEvent::importPresetBundleDone, 0, 0);
    d.dm->DeliverEvent();
    EXPECT_TRUE (d.dm->opRefreshPresetNames.active);
    EXPECT_FALSE (d.dm->opRefreshCabinetNames.active);
}

TEST (BundleImportDialog, Screenshots)
{
    using namespace tk7test;
    ImportDialog d;
    d.dialog.SetBundle (Bundle());
    d.dialog.m_itemTable->selectRow (1);
    const auto picture = SaveScreenshot (d.dialog, "bundle-import-dialog");

    // The box stands lighter over the darkened editor.
    const auto& box = d.dialog.m_outer;
    const auto veil = MeanColour (picture, { 0, 0, d.dialog.getWidth(), box.getY() });
    EXPECT_GT (MeanColour (picture, box.reduced (box.getWidth() / 4, box.getHeight() / 4)).getBrightness(),
               veil.getBrightness() + 0.05f);
    // Each of the three rows shows its texts; the chosen one stands out in the selection's blue.
    auto& table = *d.dialog.m_itemTable;
    const auto row = [&] (int r) { return d.dialog.getLocalArea (&table, table.getRowPosition (r, true)); };
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE (HasInk (picture, row (r))) << "row " << r;
    const auto chosen = MeanColour (picture, row (1)), other = MeanColour (picture, row (2));
    EXPECT_GT (chosen.getBlue(), chosen.getRed() + 30);
    EXPECT_LT (other.getBlue(), other.getRed() + 15);
    EXPECT_FALSE (HasInk (picture, row (4))) << "nothing below the bundle's rows";
    // The header, the count, the text above and the buttons are drawn.
    for (auto* part : std::initializer_list<juce::Component*> { &table.getHeader(), d.dialog.m_labelItemCount.get(),
                                                               d.dialog.m_labelDescription.get(),
                                                               d.dialog.m_btnImport.get(), d.dialog.m_btnCancel.get() })
        EXPECT_TRUE (HasInk (picture, AreaIn (d.dialog, *part))) << part->getName();
    // The close button stands 6 pixels down in the 28-pixel title bar.
    const auto close = AreaIn (d.dialog, *d.dialog.m_btnClose);
    EXPECT_EQ (close.getY() - box.getY(), 6);
    EXPECT_LE (close.getBottom() - box.getY(), 28);

    juce::Component window;
    window.setSize (1280, 932);
    window.addAndMakeVisible (d.dialog);
    window.addChildComponent (d.picker);
    d.dialog.m_model.OpenPicker (1);
    // The picker fills its list on a later turn.
    auto& list = *d.picker.m_list;
    ASSERT_TRUE (RunMessageLoopUntil ([&] { return d.picker.isVisible() && list.GetCellCount() >= 6; }))
        << "the picker did not list the user cabs";
    const auto withPicker = SaveScreenshot (window, "bundle-import-dialog-picker");

    // The user cabs are listed, each with its name; the slot the row saves to is the chosen one.
    auto* selected = list.GetFirstSelectedCell();
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected, list.GetCell (5));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (HasInk (withPicker, AreaIn (window, *list.GetCell (i)))) << "cell " << i;
    EXPECT_GT (MeanColour (withPicker, AreaIn (window, *selected)).getBrightness(),
               MeanColour (withPicker, AreaIn (window, *list.GetCell (0))).getBrightness() + 0.05f);
    // Each occupied slot shows its IR type's letter in the type's colour ("S" green, "F" violet); empty slots none.
    for (auto [i, colour] : { std::pair { 0, 0xff529e61u }, std::pair { 2, 0xff6d5db8u }, std::pair { 5, 0xff529e61u },
                              std::pair { 1, 0u }, std::pair { 3, 0u } })
    {
        const auto& cell = *list.GetCell (i);
        const auto badge = cell.m_badgeRect + AreaIn (window, cell).getPosition();
        ASSERT_FALSE (badge.isEmpty()) << "cell " << i;
        if (colour != 0)
            EXPECT_GT (ShareNear (withPicker, badge, juce::Colour (colour), 48), 0.02f) << "cell " << i;
        else
            EXPECT_FALSE (HasInk (withPicker, badge)) << "cell " << i;
    }
    // The search row and the colour filter with its caption are drawn; the multi-select toggle's place is empty.
    auto& p = d.picker;
    for (auto* part : std::initializer_list<juce::Component*> { p.m_search.get(), p.m_colorFilterButton.get(),
                                                               p.m_colorFilterCaption.get() })
        EXPECT_TRUE (part != nullptr && HasInk (withPicker, AreaIn (window, *part))) << (part != nullptr ? part->getName() : "");
    ASSERT_NE (p.m_multiSelect, nullptr);
    EXPECT_FALSE (HasInk (withPicker, AreaIn (window, *p.m_multiSelect)));
    window.removeAllChildren();
}

TEST (BundleImportDialog, TheSelectionCountEnablesImportOnlyOnceALocationIsChosen)
{
    ImportDialog d;
    d.dialog.SetBundle (Bundle());
    ASSERT_NE (d.dialog.m_labelItemsSelected, nullptr);
    ASSERT_NE (d.dialog.m_btnImport, nullptr);
    d.dialog.UpdateSelectionCount();
    EXPECT_EQ (d.dialog.m_labelItemsSelected->getText(), "LOCATIONS SELECTED: 0");
    EXPECT_FALSE (d.dialog.m_btnImport->isEnabled());
    d.dialog.m_model.m_rows.getReference (1).picked = true;
    d.dialog.m_model.m_rows.getReference (2).picked = true;
    d.dialog.UpdateSelectionCount();
    EXPECT_EQ (d.dialog.m_labelItemsSelected->getText(), "LOCATIONS SELECTED: 2");
    EXPECT_TRUE (d.dialog.m_btnImport->isEnabled());
}
