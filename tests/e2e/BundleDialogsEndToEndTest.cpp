// The bundle dialogs in the running editor against the simulated unit: Export
// Preset Bundle ends in the export dialog, which writes the file; that file,
// imported again, opens the import dialog, whose targets put the IRs and the
// preset into other slots of the unit.
#include "e2e/ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "device/CabBanks.h"
#include "files/PresetBundleFile.h"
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
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return picker.m_list->GetCellCount() > 0; }));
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
