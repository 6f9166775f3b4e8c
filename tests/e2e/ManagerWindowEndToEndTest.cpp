// The manager window in the running application against the simulated unit
// on a pseudo-terminal, the heartbeat serving it: a browsed cab and preset
// and a cab slot of the unit are auditioned in the unit's temporary places,
// and Reset Amp Blocks runs the job the unit's firmware calls for.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "link/GenericRequest.h"
#include "manager/KorManageDialog.h"
#include "media/IrSysex.h"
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

#include <algorithm>
#include <atomic>
#include <memory>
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
        // The window opens by its command once the unit's names are in.
        EXPECT_TRUE (tk7test::RunMessageLoopUntil (
            [&] { return Dm().operationQueue.isEmpty() && Window().m_commandTarget->m_commandsEnabled; }, 120000));
        const int command = mode == ManagerModeUserCabs       ? Cmd::manageCabs
                            : mode == ManagerModeLongformCabs ? Cmd::manageLongformCabs
                                                              : Cmd::managePresets;
        EXPECT_TRUE (app->m_commandManager.invokeDirectly (command, false));
        if (mode == ManagerModeNamModels)
            manager.SetMode (Window().m_commandTarget, mode);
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
    // The bubble's clock stands still, so a loaded machine that comes back late
    // still finds the announcement showing.
    bubble.m_clock = [] { return (uint32_t) 1; };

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

namespace
{
juce::String ShownName (KorManageDialog& manager, int row)
{
    auto* cell = manager.GetDeviceList()->GetCell (row);
    return cell != nullptr ? cell->m_item.name.trim() : juce::String ("<no row>");
}
} // namespace

// Refresh as the player meets it, in the preset tab and then in the cab tab: the window
// stays open in its mode, takes the unit's new names in place and keeps the browser pane's
// entries and search, the slot search and the clipboard; with a pending slot it asks first.
TEST_F (ManagerWindowEndToEnd, RefreshReadsTheUnitsNamesIntoTheOpenWindowAndKeepsWhatThePlayerHas)
{
    auto& manager = Open (ManagerModePresets);
    auto& pane = *manager.GetBrowser();
    const auto w = manager.Widgets();
    const juce::String refreshQuestion = "Warning: your unsaved changes will be discarded when refreshing.\n\nDo you want to refresh?";
    constexpr int kRenamed = 5, kPending = 7, kCopied = 2; // the unit's user bank holds 16 cabs

    for (const int32_t mode : { ManagerModePresets, ManagerModeUserCabs })
    {
        SCOPED_TRACE (mode);
        if (manager.GetMode() != mode)
        {
            w.tabCabs->triggerClick();
            ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetMode() == mode && manager.AreControlsEnabled(); }, 20000));
        }
        const bool cabs = mode == ManagerModeUserCabs;
        auto& names = cabs ? Dm().opRefreshCabinetNames : Dm().opRefreshPresetNames;
        auto rename = [&] (const std::string& name) {
            unit.WithState ([&] (tk7sim::UnitState& s) {
                if (cabs)
                {
                    s.cabData.erase (CabIdOf (CabBankUser, kRenamed));
                    s.cabNames[CabIdOf (CabBankUser, kRenamed)] = name;
                }
                else
                    s.presetNames[kRenamed] = name;
            });
        };
        auto refreshed = [&] (const juce::String& name) -> ::testing::AssertionResult {
            if (tk7test::RunMessageLoopUntil (
                    [&] { return ! manager.IsAwaitingNames() && manager.AreControlsEnabled() && ShownName (manager, kRenamed) == name; },
                    60000))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "awaiting " << manager.IsAwaitingNames() << ", controls "
                                                 << manager.AreControlsEnabled() << ", row " << ShownName (manager, kRenamed)
                                                 << ", refresh " << names.active << "/" << names.result;
        };

        // What the player has: two browser entries and the pane searched, a slot search, a copied slot.
        for (int i = 0; i < 2; ++i)
        {
            auto* e = pane.GetEntries (mode).add (new BROWSER_DATA());
            e->kind = cabs ? BrowserKindCab : BrowserKindPreset;
            e->name = "Kept " + juce::String (i);
            e->sequenceId = 500 + i;
        }
        pane.GetSearchField()->SetValueText ("Kept");
        pane.RebuildList (BrowserListComponent::sortNone);
        ASSERT_EQ (pane.GetEntryCount (false), 2);
        w.editSearch->SetValueText ("Fresh");
        SelectSlot (manager, kCopied);
        ASSERT_TRUE (manager.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0)));
        ASSERT_TRUE (JobCollected (manager));
        ASSERT_EQ (manager.GetModeState().clipboard.size(), 1);
        auto kept = [&] {
            EXPECT_TRUE (manager.isVisible());
            EXPECT_EQ (manager.GetMode(), mode);
            EXPECT_EQ (pane.GetEntryCount (false), 2);
            EXPECT_EQ (pane.GetEntries (mode).size(), 2);
            EXPECT_EQ (pane.GetSearchText(), "Kept");
            EXPECT_EQ (manager.GetModeState().clipboard.size(), 1);
            EXPECT_EQ (w.editSearch->GetShownText(), "Fresh");
        };

        // Nothing pending: nothing asked, the names read in place.
        dialogs.questions.clear();
        rename ("Fresh One");
        w.btnRefresh->triggerClick();
        ASSERT_TRUE (refreshed ("Fresh One"));
        EXPECT_TRUE (dialogs.questions.empty());
        EXPECT_EQ (names.result, OPERATION_DONE);
        kept();
        // The slot search holds for the new names.
        EXPECT_NE (std::find (manager.GetSearchMatches().begin(), manager.GetSearchMatches().end(), kRenamed),
                   manager.GetSearchMatches().end());

        // A pending slot: Cancel asks for nothing and leaves the window as it was.
        SelectSlot (manager, kPending);
        ASSERT_TRUE (manager.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
        ASSERT_TRUE (manager.GetModeState().slotStates.GetSlot (kPending)->IsPending());
        rename ("Fresh Two");
        dialogs.answers = { false };
        w.btnRefresh->triggerClick();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialogs.questions.size() == 1; }, 10000));
        EXPECT_EQ (dialogs.questions[0].message, refreshQuestion);
        EXPECT_FALSE (names.active);
        EXPECT_FALSE (manager.IsAwaitingNames());
        EXPECT_TRUE (manager.AreControlsEnabled());
        EXPECT_TRUE (manager.GetModeState().slotStates.GetSlot (kPending)->IsPending());
        EXPECT_EQ (ShownName (manager, kRenamed), "Fresh One");

        // OK: the pending slot is given up and the names read.
        dialogs.answers = { true };
        w.btnRefresh->triggerClick();
        ASSERT_TRUE (refreshed ("Fresh Two"));
        EXPECT_EQ (dialogs.questions.size(), 2u); // no question to close the window
        EXPECT_EQ (dialogs.questions[1].message, refreshQuestion);
        EXPECT_FALSE (manager.GetModeState().slotStates.GetSlot (kPending)->IsPending());
        EXPECT_NE (ShownName (manager, kPending), "<EMPTY>");
        kept();
        EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
        pane.GetSearchField()->SetValueText ({});
        w.editSearch->SetValueText ({});
    }
    dialogs.lastMenu = {};
}

// A refresh that ends without its names, the link lost halfway: the window closes as it does
// whenever the unit goes, and leaves nothing held for its next opening.
TEST_F (ManagerWindowEndToEnd, ARefreshCutOffByALostLinkLeavesNothingHeld)
{
    auto& manager = Open (ManagerModePresets);
    // The port goes at the refresh's 40th name read, however quickly the unit answers: a
    // few dozen requests into the 512 names, whatever the polling spent before it began.
    constexpr int kNameReadsBeforeTheCut = 40;
    // Shared with the unit's thread, which may still answer after a failed assertion returns.
    const auto nameReads = std::make_shared<std::atomic<int>> (0);
    unit.WithState ([nameReads] (tk7sim::UnitState& s) {
        s.afterGeneric = [nameReads, &s] (const tk7sim::Generic& q) {
            if (q.subFunction == GENERIC_GET_PRESET_NAME && ++*nameReads == kNameReadsBeforeTheCut)
                s.unplugInMessages = 1;
        };
    });
    manager.Widgets().btnRefresh->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Window().m_connected; }, 60000))
        << "names read " << nameReads->load() << ", names refresh queued " << Dm().opRefreshPresetNames.active
        << ", result " << Dm().opRefreshPresetNames.result << ", questions " << dialogs.questions.size()
        << ", alerts " << dialogs.alerts.size() << ", Refresh enabled " << manager.Widgets().btnRefresh->isEnabled();
    EXPECT_GE (nameReads->load(), kNameReadsBeforeTheCut);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return ! manager.isVisible() && ! manager.IsAwaitingNames() && ! Dm().opRefreshPresetNames.active; }, 60000));
    EXPECT_TRUE (manager.AreControlsEnabled());
    EXPECT_EQ (Window().m_commandTarget->m_manageRequest, 0);
    unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
}

// The browser menu's rows as the application's command manager reports them, in the states a
// player puts the pane in.
TEST_F (ManagerWindowEndToEnd, TheBrowserMenusRowsAreTickedAndEnabledAsTheCommandTableSays)
{
    auto& manager = Open (ManagerModeUserCabs);
    auto& commands = app->m_commandManager;
    auto& pane = *manager.GetBrowser();
    auto& rows = *pane.GetList();
    struct Row
    {
        int id;
        bool enabled, ticked;
    };
    auto check = [&] (const char* state, std::initializer_list<Row> table) {
        SCOPED_TRACE (state);
        for (const auto& row : table)
        {
            juce::ApplicationCommandInfo info (row.id);
            ASSERT_NE (commands.getTargetForCommand (row.id, info), nullptr) << row.id;
            EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, row.enabled) << row.id;
            EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isTicked) != 0, row.ticked) << row.id;
        }
    };
    auto invoke = [&] (int id) { ASSERT_TRUE (commands.invokeDirectly (id, false)) << id; };
    invoke (Cmd::auditionToScratchpad1 + 2);
    invoke (Cmd::irProcessingAutoTrim);
    invoke (Cmd::irOutputFinepoint);
    invoke (Cmd::wavImportBoth);

    check ("an empty pane", {
        { Cmd::browserOpenFolder, true, false }, { Cmd::browserOpenBank, true, false }, { Cmd::browserSaveBankAs, false, false },
        { Cmd::browserSelectAll, true, false }, { Cmd::browserSelectNone, true, false }, { Cmd::browserSelectInverse, true, false },
        { Cmd::browserMarkFavorites, false, false }, { Cmd::browserUnmarkFavorites, false, false },
        { Cmd::browserToggleFavorites, false, false }, { Cmd::browserClearFavorites, true, false },
        { Cmd::browserShowOnlyFavorites, true, false }, { Cmd::browserAutoAudition, true, false },
        { Cmd::browserClearSelected, false, false }, { Cmd::browserClearAll, true, false },
        { Cmd::browserShowInFolder, false, false }, { Cmd::browserSortAlphabetically, true, false },
        { Cmd::browserSortInOrderAdded, true, false }, { Cmd::browserSortByDate, true, false },
        { Cmd::browserSortByFileName, true, false }, { Cmd::auditionToScratchpad1, true, false },
        { Cmd::auditionToScratchpad1 + 2, true, true }, { Cmd::auditionToScratchpad16, true, false },
        { Cmd::irProcessingNone, true, false }, { Cmd::irProcessingAutoTrim, true, true }, { Cmd::irProcessingMinPhase, true, false },
        { Cmd::irOutputNormal, true, false }, { Cmd::irOutputFinepoint, true, true },
        { Cmd::wavImportLeft, true, false }, { Cmd::wavImportRight, true, false }, { Cmd::wavImportBoth, true, true },
    });

    // Three entries, one selected, sorted by name, the favourites view and auto-audition on.
    for (int i = 0; i < 3; ++i)
    {
        auto* e = pane.GetEntries (ManagerModeUserCabs).add (new BROWSER_DATA());
        e->kind = BrowserKindCab;
        e->name = "IR " + juce::String (3 - i);
        e->sequenceId = 700 + i;
        e->favorite = true;
    }
    pane.RebuildList (BrowserListComponent::sortNone);
    invoke (Cmd::browserSortAlphabetically);
    invoke (Cmd::browserShowOnlyFavorites);
    invoke (Cmd::browserAutoAudition);
    ASSERT_EQ (pane.GetEntryCount (false), 3);
    rows.SetItemSelected (0, true, true, false);
    check ("one of three selected", {
        { Cmd::browserSaveBankAs, true, false }, { Cmd::browserMarkFavorites, true, false },
        { Cmd::browserClearSelected, true, false }, { Cmd::browserShowInFolder, true, false },
        { Cmd::browserShowOnlyFavorites, true, true }, { Cmd::browserAutoAudition, true, true },
        { Cmd::browserSortAlphabetically, true, true }, { Cmd::browserSortInOrderAdded, true, false },
    });
    rows.SetItemSelected (1, true, false, false);
    check ("two selected", { { Cmd::browserShowInFolder, false, false }, { Cmd::browserSortAlphabetically, true, true } });
    // The selected entries cleared: the list is no longer the one sorted.
    invoke (Cmd::browserClearSelected);
    ASSERT_EQ (pane.GetEntryCount (false), 1);
    check ("after a removal", { { Cmd::browserSortAlphabetically, true, false }, { Cmd::browserShowInFolder, false, false } });

    // The NAM mode: auto-audition needs an import this unit does not take there.
    manager.SetMode (Window().m_commandTarget, ManagerModeNamModels);
    check ("the NAM mode", { { Cmd::browserAutoAudition, false, false }, { Cmd::browserShowOnlyFavorites, true, false } });

    // Closed: every row of the pane is off.
    ASSERT_TRUE (manager.CloseManager());
    check ("the manager closed", { { Cmd::browserSelectAll, false, false }, { Cmd::browserShowOnlyFavorites, false, false },
                                   { Cmd::browserAutoAudition, false, false }, { Cmd::browserSortAlphabetically, false, false } });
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

TEST_F (ManagerWindowEndToEnd, TheFlagshipsBankedNormalIrIsTakenByADropAndByImportAndSaved)
{
    // From firmware 22 on the flagship sends its normal IRs banked (0x5A, 0x5B, 0x5C): only the
    // header's word count says they are not Longform, and the user-cab list takes them.
    auto& manager = Open (ManagerModeUserCabs);
    tk7test::TempFolder folder;
    auto bankedIr = [&] (const std::string& name, int slot) {
        auto words = tk7sim::SyntheticCab (CabIdOf (5, slot));
        tk7sim::SetCabHeaderName (words, name);
        juce::MemoryBlock stream;
        EXPECT_TRUE (BuildBankedIrSysex (words.data(), words.size() * 4, 16, 5, slot, stream));
        const auto file = folder.dir.getChildFile (juce::String (name) + ".syx");
        EXPECT_TRUE (file.replaceWithData (stream.getData(), stream.getSize()));
        return file;
    };
    const auto dropped = bankedIr ("Flagship Room", 40);
    const auto chosen = bankedIr ("Flagship Hall", 41);

    // Dropped on slot 4 of the list.
    auto* cell = manager.GetDeviceList()->GetCell (4);
    ASSERT_NE (cell, nullptr);
    cell->filesDropped ({ dropped.getFullPathName() }, 1, 1);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetModeState().slotStates.GetSlot (4)->IsPending(); }, 30000))
        << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.AreControlsEnabled(); }, 30000));

    // Ctrl+I on slot 6, the file chosen.
    SelectSlot (manager, 6);
    dialogs.openAnswers = { chosen };
    EXPECT_TRUE (manager.keyPressed (juce::KeyPress ('i', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (manager.GetModeState().slotStates.GetSlot (6)->IsPending());
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;

    unit.WithState ([] (tk7sim::UnitState& s) { s.writtenCabs.clear(); });
    manager.Widgets().btnSave->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return manager.GetThread() != nullptr; }, 10000));
    ASSERT_TRUE (JobCollected (manager));
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.writtenCabs, (std::vector<int> { CabIdOf (2, 4), CabIdOf (2, 6) }));
    });
    EXPECT_EQ (CabWords (2, 4).size(), 2048u); // a normal IR
    EXPECT_EQ (CabName (CabWords (2, 4)), "Flagship Room");
    EXPECT_EQ (CabName (CabWords (2, 6)), "Flagship Hall");
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (ManagerWindowEndToEnd, ABrowsedFlagshipPresetThatDoesNotTranslateIsRefusedWithItsMessage)
{
    auto& manager = Open (ManagerModePresets);
    auto& browser = *manager.GetBrowser();
    const struct
    {
        const char* name;
        juce::MemoryBlock data;
        bool taken;
    } entries[] = {
        { "Broken Flagship", tk7test::DumpOf (std::vector<uint8_t> (64, 0x11), 16), false },
        { "Flagship Lead", tk7test::DumpOf (tk7sim::EncodeSimPreset (tk7test::FamilyPreset (16, "Flagship Lead", 328)), 16), true },
    };
    int slot = 9;
    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.name);
        auto* entry = browser.GetEntries (ManagerModePresets).add (new BROWSER_DATA());
        entry->kind = BrowserKindPreset;
        entry->name = e.name;
        CopyData (entry->data, e.data);
        entry->sequenceId = 2000 + slot;
        browser.RebuildList (0);
        ASSERT_TRUE (browser.GetList()->SelectItemById (entry->sequenceId, true));
        auto* source = browser.GetList()->GetCell (0);
        for (int i = 0; i < browser.GetList()->GetCellCount(); ++i)
            if (browser.GetList()->GetCell (i)->m_item.id == entry->sequenceId)
                source = browser.GetList()->GetCell (i);
        dialogs.alerts.clear();
        manager.GetDeviceList()->GetCell (slot)->itemDropped ({ BrowserListComponent::kBrowserRowsDrag, source, {} });
        ASSERT_TRUE (tk7test::RunMessageLoopUntil (
            [&] { return manager.GetModeState().slotStates.GetSlot (slot)->IsPending() || ! dialogs.alerts.empty(); }, 10000));
        EXPECT_EQ (manager.GetModeState().slotStates.GetSlot (slot)->IsPending(), e.taken);
        if (e.taken)
            EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
        else
        {
            ASSERT_EQ (dialogs.alerts.size(), 1u);
            EXPECT_EQ (dialogs.alerts[0].message, "Unable to import file.\nThe selected file format is not supported.");
        }
        ++slot;
    }
}

TEST_F (ManagerWindowEndToEnd, ClosingDuringSaveAllBlocksToLibraryStillLoadsTheLibraryAgain)
{
    auto& manager = Open (ManagerModePresets);
    struct Events : juce::ChangeListener
    {
        explicit Events (OstraDeviceManager& d) : dm (d) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back ((uint32_t) dm.GetEvent()); }
        OstraDeviceManager& dm;
        std::vector<uint32_t> codes;
    } events (Dm());
    Dm().addChangeListener (&events);

    auto& list = *manager.GetDeviceList();
    for (int i = 0; i < list.GetCellCount(); ++i)
        list.SetItemSelected (i, i < 24, false, false);
    manager.RunSlotCommand (Cmd::manageSaveAllBlocksToLibrary);
    ASSERT_NE (manager.GetThread(), nullptr);
    // Some presets saved, then the player closes the window and confirms the stop.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            double fraction = 0.0;
            juce::String text;
            if (manager.GetThread() != nullptr)
                manager.GetThread()->GetProgress (fraction, text);
            return fraction > 0.1;
        },
        60000));
    ASSERT_NE (manager.GetThread(), nullptr) << "the job ended before the close";
    events.codes.clear();
    const auto asked = dialogs.questions.size();
    EXPECT_TRUE (manager.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_EQ (dialogs.questions.size(), asked + 1);
    EXPECT_FALSE (manager.isVisible());
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Contains (events.codes, (uint32_t) DeviceEvent::libraryLoadDone); }, 30000));
    Dm().removeChangeListener (&events);
}
