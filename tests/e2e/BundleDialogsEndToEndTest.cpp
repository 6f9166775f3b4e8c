// The bundle dialogs in the running editor against the simulated unit: Export
// Preset Bundle ends in the export dialog, which writes the file; that file,
// imported again, opens the import dialog, whose targets put the IRs and the
// preset into other slots of the unit.
#include "e2e/ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "device/CabBanks.h"
#include "files/PresetBundleFile.h"
#include "media/IrSysex.h"
#include "sim/SimulatedUnit.h"
#include "support/FamilyPresets.h"
#include "sim/UnitContent.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNPaintedButton.h"

namespace
{
std::string HeaderName (const std::vector<uint32_t>& words)
{
    std::string name;
    for (size_t i = 0; i < 31; ++i)
        name += (char) ((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    return juce::String (name).trim().toStdString();
}

class BundleDialogsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    void SetUp() override
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.grid = {};
            s.grid[0] = tk7sim::cabBlockId;
            s.parameters[{ 62, 0 }] = 2, s.parameters[{ 62, 4 }] = 5;
            s.parameters[{ 62, 1 }] = 2, s.parameters[{ 62, 5 }] = 6;
            for (int slot : { 5, 6 })
            {
                auto words = tk7sim::SyntheticCab (CabIdOf (2, slot));
                tk7sim::SetCabHeaderName (words, "Cab " + std::to_string (slot));
                s.cabData[CabIdOf (2, slot)] = words;
                s.cabNames[CabIdOf (2, slot)] = "Cab " + std::to_string (slot);
            }
        });
        ApplicationEndToEnd::SetUp();
    }

    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }
};

/** A normal 2048-word IR as the flagship on firmware 22 or later sends it: banked
    (0x5A header, 0x5B data, 0x5C end) under its own model byte. */
juce::MemoryBlock FlagshipBankedIr (const std::string& name, int slot)
{
    auto words = tk7sim::SyntheticCab (CabIdOf (5, slot));
    tk7sim::SetCabHeaderName (words, name);
    juce::MemoryBlock stream;
    EXPECT_TRUE (BuildBankedIrSysex (words.data(), words.size() * 4, 16, 5, slot, stream));
    return stream;
}
} // namespace

TEST_F (BundleDialogsEndToEnd, ABundleExportedFromTheUnitIsImportedIntoOtherSlots)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 30000));
    // Without a definitions cache the first connection reads every definition first.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active; },
        240000));
    auto& exporter = *Content().m_bundleExport;
    auto& importer = *Content().m_bundleImport;
    // The user bank's names, as the cab commands read them.
    Dm().PushOperation (&Dm().opRefreshCabinetNames);
    Dm().opRefreshCabinetNames.jobArgument = -1;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opRefreshCabinetNames.active; }, 30000));

    // Export Preset Bundle gathers the preset and its IRs, then the bar opens the dialog.
    ASSERT_TRUE (Target().Perform (Cmd::exportPresetBundle));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return exporter.isVisible(); }, 30000))
        << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    ASSERT_EQ (exporter.m_rows.size(), 1);
    auto& row = *exporter.m_rows[0];
    EXPECT_EQ (row.checkBoxes[0]->getButtonText(), "A1: U:0006: Cab 5");
    EXPECT_EQ (row.checkBoxes[1]->getButtonText(), "A2: U:0007: Cab 6");
    EXPECT_TRUE (row.checkBoxes[0]->getToggleState());
    EXPECT_TRUE (row.checkBoxes[1]->getToggleState());
    EXPECT_FALSE (row.checkBoxes[2]->getToggleState()); // channel B holds no user IR
    EXPECT_TRUE (exporter.m_presetName->getText().startsWith ("0000 - "));
    tk7test::SaveScreenshot (Content(), "bundle-export-dialog-unit");

    const auto target = temp.dir.getChildFile ("From The Unit");
    dialogs.saveAnswers.push_back (target);
    exporter.m_export->NotifyListeners (kNotifyActivated, true, 0);
    const auto written = temp.dir.getChildFile ("From The Unit.ornBundle");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (exporter.isVisible());

    // The file, given to the editor, opens the import dialog.
    EXPECT_TRUE (Target().ImportFile (written.getFullPathName(), true));
    ASSERT_TRUE (importer.isVisible());
    auto& model = importer.m_model;
    ASSERT_EQ (model.m_rows.size(), 3);
    EXPECT_TRUE (model.m_rows[0].isPreset);
    EXPECT_EQ (model.GetCellText (1, 2), "Cab 5");
    EXPECT_EQ (model.GetCellText (2, 4), "U:0007");
    tk7test::SaveScreenshot (Content(), "bundle-import-dialog-unit");

    // The user picks other places: the IRs in slots 10 and 11, the preset at 12.
    model.OpenPicker (1);
    ASSERT_TRUE (Content().m_pickerWindow->isVisible());
    // The picker opens above the dialog that asked for it, and the progress bar stays above both.
    auto& content = Content();
    EXPECT_GT (content.getIndexOfChildComponent (content.m_pickerWindow.get()), content.getIndexOfChildComponent (&importer));
    EXPECT_GT (content.getIndexOfChildComponent (content.m_progressBar.get()),
               content.getIndexOfChildComponent (content.m_pickerWindow.get()));
    // The occupied user slots carry their IR type's badge, the empty ones none.
    auto& picker = *Content().m_pickerWindow;
    int badged = 0;
    for (auto* item : picker.m_items)
    {
        const bool empty = item->name == "<EMPTY>" || item->name == "EMPTY";
        EXPECT_EQ (item->showBadge, ! empty) << item->numberText << item->name;
        badged += item->showBadge && item->badgeText.isNotEmpty() ? 1 : 0;
    }
    EXPECT_GE (badged, 2); // Cab 5 and Cab 6 at least
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return picker.m_list->GetCellCount() > 0; }, 60000));
    tk7test::SaveScreenshot (Content(), "bundle-import-dialog-unit-picker");
    Content().m_pickerWindow->SetResult (PickerWindow::resultChosen, { CabIdOf (2, 10) });
    Content().m_pickerWindow->sendSynchronousChangeMessage();
    EXPECT_FALSE (Content().m_pickerWindow->isVisible());
    model.SetRowTarget (2, CabIdOf (2, 11));
    model.SetRowTarget (0, 12);

    importer.m_btnImport->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_TRUE (dialogs.questions.empty()); // every row picked: nothing to ask
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! importer.isVisible(); }, 60000))
        << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    unit.WithState ([] (tk7sim::UnitState& s) {
        for (int slot : { 10, 11 })
        {
            ASSERT_EQ (s.cabData.count (CabIdOf (2, slot)), 1u) << slot;
            EXPECT_EQ (HeaderName (s.cabData[CabIdOf (2, slot)]), "Cab " + std::to_string (slot - 5));
        }
        EXPECT_EQ (s.storedPresets.count (12), 1u);
    });
    // The names are read again after the import.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opRefreshCabinetNames.result == OPERATION_DONE && ! Dm().opRefreshCabinetNames.active; }, 30000));
    juce::String name;
    int32_t format = 0;
    ASSERT_TRUE (Dm().GetCabName (2, 10, name, format));
    EXPECT_EQ (name, "Cab 5");
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (BundleDialogsEndToEnd, AFlagshipBundleOfBankedNormalIrsIsPlacedByAutoPickIntoTheUserBank)
{
    // From firmware 22 on the flagship sends every IR banked: these two are normal IRs all the same.
    PRESET_BUNDLE bundle;
    bundle.deviceId = 16;
    bundle.presetName = "Flagship Lead";
    bundle.presetFile = "Flagship Lead.syx";
    bundle.presetLocation = 3;
    auto preset = tk7test::FamilyPreset (16, "Flagship Lead", 328);
    preset.grid[0] = tk7test::Cell (tk7sim::cabBlockId);
    preset.records = { tk7test::Record ((uint16_t) tk7sim::cabBlockId, 106, 4) };
    bundle.presetData = tk7test::DumpOf (tk7sim::EncodeSimPreset (preset), 16);
    for (int i = 0; i < 2; ++i)
    {
        auto* item = bundle.cabItems.add (new BUNDLE_CAB_ITEM());
        item->cabId = tk7sim::cabBlockId;
        item->channel = i;
        item->slotIndex = 0;
        item->bank = 5; // the flagship's user bank
        item->number = 40 + i;
        item->name = i == 0 ? "Flagship Room" : "Flagship Hall";
        item->file = "cabs/" + item->name + ".syx";
        item->data = FlagshipBankedIr (item->name.toStdString(), 40 + i);
        ASSERT_EQ (static_cast<const uint8_t*> (item->data.getData())[5], 0x5A);
    }
    const auto file = temp.dir.getChildFile ("Flagship.ornBundle");
    ASSERT_EQ (WritePresetBundle (bundle, file), "");
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.presetNames[20] = "<EMPTY>";
        auto words = tk7sim::SyntheticCab (CabIdOf (2, 0));
        tk7sim::SetCabHeaderName (words, "Cab 0");
        s.cabData[CabIdOf (2, 0)] = words;
    });

    ASSERT_TRUE (Connect());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().operationQueue.isEmpty() && Window().m_commandTarget->m_commandsEnabled; }, 120000));
    // Preset > Import Preset..., the bundle chosen.
    auto& importer = *Content().m_bundleImport;
    dialogs.openAnswers = { file };
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::importPreset, false));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return importer.isVisible(); }, 10000))
        << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    auto& model = importer.m_model;
    ASSERT_EQ (model.m_rows.size(), 3);
    // Not this unit's bank: the IRs get default places in the user bank, slots 1 and 2.
    EXPECT_EQ (model.GetCellText (1, 4), "U:0001");
    EXPECT_EQ (model.GetCellText (2, 4), "U:0002");

    // Auto Pick: the preset to the empty preset, each IR to the next empty user slot (0, 5 and 6 hold cabs).
    importer.m_btnAutoPick->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_EQ (model.GetCellText (0, 4), "0020");
    EXPECT_EQ (model.GetCellText (1, 4), "U:0002");
    EXPECT_EQ (model.GetCellText (2, 4), "U:0003");
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE (model.m_rows[r].picked) << r;

    // The IR's picker lists the user bank.
    model.OpenPicker (1);
    ASSERT_TRUE (Content().m_pickerWindow->isVisible());
    EXPECT_FALSE (Content().m_pickerWindow->m_items.isEmpty());
    Content().m_pickerWindow->SetResult (PickerWindow::resultClosed, {});
    Content().m_pickerWindow->sendSynchronousChangeMessage();

    unit.WithState ([] (tk7sim::UnitState& s) { s.writtenCabs.clear(); });
    importer.m_btnImport->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_TRUE (dialogs.questions.empty()); // every row picked: nothing to ask
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! importer.isVisible(); }, 60000))
        << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.writtenCabs, (std::vector<int> { CabIdOf (2, 1), CabIdOf (2, 2) }));
        for (int slot : { 1, 2 })
        {
            ASSERT_EQ (s.cabData[CabIdOf (2, slot)].size(), 2048u) << slot; // a normal IR, not a Longform one
            EXPECT_EQ (HeaderName (s.cabData[CabIdOf (2, slot)]), slot == 1 ? "Flagship Room" : "Flagship Hall");
        }
        EXPECT_EQ (HeaderName (s.cabData[CabIdOf (2, 0)]), "Cab 0");
        EXPECT_EQ (s.storedPresets.count (20), 1u);
    });
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}
