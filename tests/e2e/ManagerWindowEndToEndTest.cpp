// The manager window in the running application against the simulated unit
// on a pseudo-terminal, the heartbeat serving it: a browsed cab and preset
// and a cab slot of the unit are auditioned in the unit's temporary places,
// and Reset Amp Blocks runs the job the unit's firmware calls for.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/CabBanks.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "link/GenericRequest.h"
#include "manager/KorManageDialog.h"
#include "manager/Z7BrowserList.h"
#include "sim/DumpBuilders.h"
#include "sim/SimulatedUnit.h"
#include "support/FamilyPresets.h"
#include "support/MessageLoop.h"
#include "controls/widgets/Z7BubbleMessage.h"
#include "manager/BrowserChooserDlg.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/ScrollableListCell.h"
#include "ApplicationFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kUnitModel = 17;

/** The name a cab's words carry in their header, as the unit keeps it. */
juce::String CabName (const std::vector<uint32_t>& words)
{
    std::string name;
    for (size_t i = 0; i < 31 && i / 4 < words.size(); ++i)
        name += (char) ((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    return juce::String (name).trim();
}

class ManagerWindowEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    /** Starts the editor on a unit of that firmware and opens the manager in a mode. */
    KorManageDialog& Open (int32_t mode, uint8_t firmware = 12)
    {
        unit.WithState ([firmware] (tk7sim::UnitState& s) {
            s.firmwareMajor = firmware;
            s.logGeneric = true;
            tk7sim::SeedCabResolutions (s);
        });
        EXPECT_TRUE (Start());
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
        auto& manager = *Window().m_content->m_manager;
        // The window opens once the unit's names are in, as its refresh asks for them.
        if (mode == ManagerModeUserCabs)
            Window().m_commandTarget->manageDialogRequest (mode);
        else
        {
            Window().m_commandTarget->manageDialogRequest (0);
            auto& names = Dm().opRefreshPresetNames;
            EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! names.active && names.result == OPERATION_DONE; }, 60000));
            // The refresh's end opens the preset mode itself; another mode is chosen after it.
            EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.isVisible(); }, 60000));
            if (mode != ManagerModePresets)
                manager.SetMode (Window().m_commandTarget, mode);
        }
        EXPECT_TRUE (tk7test::RunMessageLoopUntil (
            [&] { return manager.isVisible() && manager.GetMode() == mode && manager.GetModeState().slotStates.GetSize() > 0 && manager.AreControlsEnabled(); },
            60000));
        dialogs.alerts.clear(); // the first opening's notice
        return manager;
    }

    /** Lists an entry in the browser, selects it and activates it, as a double click does. */
    static void Audition (KorManageDialog& manager, int32_t kind, const juce::String& name, const juce::MemoryBlock& data)
    {
        auto& browser = *manager.GetBrowser();
        auto* entry = browser.GetEntries (manager.GetMode()).add (new BROWSER_DATA());
        entry->kind = kind;
        entry->name = name;
        CopyData (entry->data, data);
        entry->sequenceId = 1000 + browser.GetEntries (manager.GetMode()).size();
        browser.RebuildList (0);
        ASSERT_TRUE (browser.GetList()->SelectItemById (entry->sequenceId, false));
        manager.browserEntryActivated();
    }

    void SelectSlot (KorManageDialog& manager, int slot)
    {
        auto& list = *manager.GetDeviceList();
        for (int i = 0; i < list.GetCellCount(); ++i)
            list.SetItemSelected (i, i == slot, false, false);
    }

    std::vector<uint32_t> CabWords (int32_t bank, int32_t slot)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.cabData[CabIdOf (bank, slot)]; });
    }

    bool JobCollected (KorManageDialog& manager)
    {
        return tk7test::RunMessageLoopUntil ([&] { return manager.GetThread() == nullptr && ! manager.isTimerRunning(); },
                                             120000);
    }

    /** Reset Amp Blocks on preset 5: the sub-functions the unit saw. */
    std::vector<uint32_t> ResetAmpBlocks (uint8_t firmware)
    {
        auto& manager = Open (ManagerModePresets, firmware);
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.storedPresets.erase (5);
            s.genericLog.clear();
        });
        SelectSlot (manager, 5);
        manager.RunSlotCommand (Cmd::manageResetAmpBlocks);
        EXPECT_NE (manager.GetThread(), nullptr);
        EXPECT_TRUE (JobCollected (manager));
        return unit.WithState ([] (tk7sim::UnitState& s) {
            EXPECT_EQ (s.storedPresets.count (5), 1u);
            std::vector<uint32_t> out;
            for (auto& q : s.genericLog)
                out.push_back (q.subFunction);
            return out;
        });
    }

    static bool Contains (const std::vector<uint32_t>& v, uint32_t x) { return std::find (v.begin(), v.end(), x) != v.end(); }
};
} // namespace

TEST_F (ManagerWindowEndToEnd, BrowsedCabsAndUnitSlotsAreAuditionedInAScratchpad)
{
    auto& manager = Open (ManagerModeUserCabs);
    const auto greenBack = CabWords (CabBankUser, 0);
    ASSERT_FALSE (greenBack.empty());

    // A browsed cab, converted and sent to the chosen scratchpad.
    manager.SetScratchpadIndex (2);
    juce::MemoryBlock stream;
    auto words = tk7sim::SyntheticCab (CabIdOf (CabBankUser, 9));
    tk7sim::SetCabHeaderName (words, "Room Tone");
    sim::BuildCabDumpStream (stream, CabIdOf (CabBankUser, 9), juce::MemoryBlock (words.data(), words.size() * 4), kUnitModel);
    Audition (manager, BrowserKindCab, "Room Tone", stream);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! manager.IsAuditionRequested(); }, 10000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! CabWords (CabBankScratchpad, 2).empty(); }, 30000));
    EXPECT_EQ (CabName (CabWords (CabBankScratchpad, 2)), "Room Tone");
    EXPECT_EQ (CabWords (CabBankScratchpad, 2).size(), words.size());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opImportUserCab.active; }, 10000));

    // The unit's own user cab 0 through the slot menu: read, then sent to scratchpad 6.
    manager.SetScratchpadIndex (5);
    SelectSlot (manager, 0);
    manager.RunSlotCommand (Cmd::manageAuditionToScratchpad);
    ASSERT_TRUE (JobCollected (manager));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return CabWords (CabBankScratchpad, 5) == greenBack; }, 30000));
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (ManagerWindowEndToEnd, ABrowsedPresetIsAuditionedInTheEditBuffer)
{
    auto& manager = Open (ManagerModePresets);
    const auto dump = tk7test::DumpOf (tk7sim::EncodeSimPreset (tk7test::FamilyPreset (kUnitModel, "Browsed Lead", 327)),
                                       kUnitModel, 0, 9);
    Audition (manager, BrowserKindPreset, "Browsed Lead", dump);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return unit.WithState ([] (tk7sim::UnitState& s) { return s.editBufferName; }) == "Browsed Lead"; }, 30000));
    // Nothing was stored: preset 9 keeps its name.
    EXPECT_NE (unit.WithState ([] (tk7sim::UnitState& s) { return s.presetNames[9]; }), "Browsed Lead");
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (ManagerWindowEndToEnd, ResetAmpBlocksOnFirmware9ResetsAndRestoresTheChannels)
{
    const auto seen = ResetAmpBlocks (9);
    EXPECT_TRUE (Contains (seen, GENERIC_EFFECT_RESET));
    EXPECT_FALSE (Contains (seen, GENERIC_SOFT_RESET_CHANNEL));
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (ManagerWindowEndToEnd, ResetAmpBlocksOnFirmware12SoftResetsTheChannels)
{
    const auto seen = ResetAmpBlocks (12);
    EXPECT_TRUE (Contains (seen, GENERIC_SOFT_RESET_CHANNEL));
    EXPECT_FALSE (Contains (seen, GENERIC_EFFECT_RESET));
    EXPECT_FALSE (unit.WithState ([] (tk7sim::UnitState& s) { return s.softResets; }).empty());
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}


TEST_F (ManagerWindowEndToEnd, ExportedPresetsAreAnnouncedInTheMainWindowsBubble)
{
    auto& manager = Open (ManagerModePresets);
    auto& list = *manager.GetDeviceList();
    for (int i = 0; i < list.GetCellCount(); ++i)
        list.SetItemSelected (i, i == 3 || i == 4, false, false);
    const auto folder = temp.dir.getChildFile ("exports");
    ASSERT_TRUE (folder.createDirectory());
    dialogs.folderAnswers = { folder };
    auto& bubble = *Window().m_content->m_bubbleMessage;
    const auto shownBefore = bubble.m_expiryTime;

    manager.RunSlotCommand (Cmd::manageExport);
    ASSERT_TRUE (JobCollected (manager));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 2);
    // The main window, not a box, says that the export is complete.
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
    EXPECT_NE (bubble.m_expiryTime, shownBefore);
    EXPECT_TRUE (bubble.isVisible());
}

// The window as the application runs it: the scan dialog's OK and the browser
// menu reach the manager through the application's own wiring, not the test's.
TEST_F (ManagerWindowEndToEnd, AFolderOpenedFromTheBrowserMenuIsListedDroppedOnASlotAndSaved)
{
    unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; });
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    auto& content = *Window().m_content;
    auto& manager = *content.m_manager;
    auto& scan = *content.m_browserDialog;

    tk7test::TempFolder folder;
    const auto dump = tk7test::DumpOf (tk7sim::EncodeSimPreset (tk7test::FamilyPreset (kUnitModel, "Scanned Lead", 327)),
                                       kUnitModel, 0, 9);
    ASSERT_TRUE (folder.dir.getChildFile ("scanned.syx").replaceWithData (dump.getData(), dump.getSize()));

    // The manager opens by its command once the unit's names are in.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().operationQueue.isEmpty() && Window().m_commandTarget->m_commandsEnabled; }, 120000));
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::managePresets, false));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return manager.isVisible() && manager.GetMode() == ManagerModePresets && manager.AreControlsEnabled(); }, 60000));
    dialogs.alerts.clear();
    auto& pane = *manager.GetBrowser();
    EXPECT_EQ (pane.GetEntryCount (false), 0);

    // Browser menu > Open Folder...: the scan dialog opens; Browse is answered with the folder.
    dialogs.menuAnswers = { Cmd::browserOpenFolder };
    dialogs.folderAnswers = { folder.dir };
    manager.Widgets().btnBrowserMenu->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return scan.isVisible(); }, 10000));
    ASSERT_FALSE (dialogs.menus.empty());
    {
        // The menu's items are the application's commands, Open Folder... among them and enabled.
        bool openFolder = false;
        for (juce::PopupMenu::MenuItemIterator it (dialogs.lastMenu, true); it.next();)
            openFolder = openFolder || (it.getItem().itemID == Cmd::browserOpenFolder && it.getItem().isEnabled);
        EXPECT_TRUE (openFolder);

        int items = 0;
        for (juce::PopupMenu::MenuItemIterator it (dialogs.lastMenu, true); it.next();)
            items += it.getItem().isSeparator || it.getItem().subMenu != nullptr ? 0 : 1;
        EXPECT_EQ (items, 20);
    }
    scan.GetBrowseButton()->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return scan.GetOkButton()->isEnabled() && ! scan.IsScanning(); }, 20000));
    scan.GetOkButton()->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return pane.GetEntryCount (false) == 1; }, 10000));
    EXPECT_FALSE (scan.isVisible());
    EXPECT_TRUE (manager.AreControlsEnabled());
    EXPECT_EQ (pane.GetEntries (ManagerModePresets)[0]->name, "Scanned Lead");

    // The entry dragged onto slot 9, then Save: the unit stores it there.
    auto& rows = *pane.GetList();
    ASSERT_GT (rows.GetCellCount(), 0);
    rows.SetItemSelected (0, true, true, false);
    auto* target = manager.GetDeviceList()->GetCell (9);
    ASSERT_NE (target, nullptr);
    target->itemDropped ({ BrowserListComponent::kBrowserRowsDrag, rows.GetCell (0), {} });
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetModeState().slotStates.GetSlot (9)->IsPending(); }, 5000));
    unit.WithState ([] (tk7sim::UnitState& s) { s.writtenPresets.clear(); });
    manager.Widgets().btnSave->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetThread() != nullptr; }, 10000));
    ASSERT_TRUE (JobCollected (manager));
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.writtenPresets, (std::vector<int> { 9 }));
        EXPECT_EQ (s.presetNames[9], "Scanned Lead");
    });
    EXPECT_FALSE (manager.GetModeState().slotStates.GetSlot (9)->IsPending());

    // Return on a slot loads it: the unit's preset change holds the controls until it ends.
    // The list's enablement is recorded as it changes, since on a busy machine one pass
    // over the message queue can span the whole change and a look between passes miss it.
    auto& list = *manager.GetDeviceList();
    list.SetItemSelected (4, true, true, false);
    struct EnablementLog : juce::ComponentListener
    {
        std::vector<bool> states;
        void componentEnablementChanged (juce::Component& c) override { states.push_back (c.isEnabled()); }
    } enablement;
    list.addComponentListener (&enablement);
    ASSERT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return enablement.states.size() >= 2 && manager.AreControlsEnabled() && ! Dm().opChangePreset.active; },
        20000));
    list.removeComponentListener (&enablement);
    EXPECT_EQ (enablement.states, (std::vector<bool> { false, true }));
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
    dialogs.lastMenu = {}; // it holds the window's look-and-feel
}

TEST_F (ManagerWindowEndToEnd, ADeletedPresetIsStoredAsTheEmptyPreset)
{
    // The Delete key clears the slot; Save writes the erased preset there and the unit's list then
    // names nothing in it.
    auto& manager = Open (ManagerModePresets);
    SelectSlot (manager, 11);
    ASSERT_TRUE (manager.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetModeState().slotStates.GetSlot (11)->IsPending(); }, 5000));
    unit.WithState ([] (tk7sim::UnitState& s) { s.writtenPresets.clear(); });
    manager.Widgets().btnSave->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetThread() != nullptr; }, 10000));
    ASSERT_TRUE (JobCollected (manager));
    EXPECT_FALSE (manager.GetModeState().slotStates.GetSlot (11)->IsPending());
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.writtenPresets, (std::vector<int> { 11 }));
        EXPECT_EQ (s.presetNames[11], "");
    });
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
    dialogs.lastMenu = {};
}

TEST_F (ManagerWindowEndToEnd, QuittingWhileTheManagerShowsIsRefusedAndKeepsItsPendingWork)
{
    auto& manager = Open (ManagerModePresets);
    SelectSlot (manager, 11);
    ASSERT_TRUE (manager.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetModeState().slotStates.GetSlot (11)->IsPending(); }, 5000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Dm().operationQueue.isEmpty(); }, 60000));
    auto& configuration = *app->m_singletons.m_configuration;
    const auto questions = dialogs.questions.size();
    dialogs.alerts.clear();

    // The window's close button asks the application to quit.
    Window().closeButtonPressed();
    EXPECT_FALSE (quitRequested);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_EQ (dialogs.alerts[0].message, "Please close Manage Presets/Cabs/NAM before exiting the application.");
    EXPECT_EQ (dialogs.questions.size(), questions) << "nothing is asked about the pending change";
    // Nothing was put to rest: the manager and its pending slot stay, the unit is still talked to.
    EXPECT_TRUE (manager.isVisible());
    EXPECT_TRUE (manager.GetModeState().slotStates.GetSlot (11)->IsPending());
    EXPECT_FALSE (Window().m_transport->IsCommPaused());
    EXPECT_FALSE (Window().m_pausedComm->isVisible());
    EXPECT_NE (configuration.m_timings[OstraGlobalConfiguration::statusPollPeriod], 0);
    ASSERT_NE (app->m_lookAndFeel.GetPauseButton(), nullptr);
    EXPECT_EQ (app->m_lookAndFeel.GetPauseButton()->getParentComponent(), &Window()) << "the title bar is as it was";

    // Closed (its change dropped), the manager no longer holds the quit back.
    dialogs.answers = { true };
    ASSERT_TRUE (manager.CloseManager());
    ASSERT_FALSE (manager.isVisible());
    Window().closeButtonPressed();
    EXPECT_TRUE (quitRequested);
    EXPECT_TRUE (Window().m_transport->IsCommPaused());
    dialogs.lastMenu = {};
}
