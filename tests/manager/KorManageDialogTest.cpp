// The manager window against the simulated unit on its loopback port: modes
// and their numbering, pending slot operations, Save through the manager
// thread, search, the slot menu, import checks, and pictures of the window.
#include "BrowserTestSupport.h"
#include "ManageTestSupport.h"

#include "device/DeviceEvents.h"
#include "link/PresetDump.h"
#include "media/IrSysex.h"
#include "media/NamSysex.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/KorManageDialog.h"
#include "manager/Z7BrowserList.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/FrameworkMenus.h"
#include "support/Screenshot.h"
#include "sim/SimWire.h"
#include "support/SoxFiles.h"
#include "support/FakeIrNamConversion.h"
#include "support/InstalledIrNamConversion.h"
#include "commands/CommandTables.h"
#include "controls/OstraControlManager.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "skin/ImageDepot.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/SLCStatusLine.h"
#include "controls/nam/NamMetadataPanels.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/RectTextButton.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/KorFxReadout.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/ScrollableListTestSupport.h"

using namespace managetest;

namespace
{
constexpr uint16_t kUserCabList = 0xFFF3;
constexpr int kPresetCount = 512;

/** The main content as the window reaches it: its scan dialog, the commands it performs and the
    bubbles it was asked to show. */
struct RecordingHost : ManagerHost
{
    BrowserChooserDlg* GetScanDialog() override { return scanDialog; }
    void PerformCommand (int commandId) override { commands.push_back (commandId); }
    void ShowBubbleMessage (const juce::String& text, int displayMs) override { bubbles.push_back ({ text, displayMs }); }
    BrowserChooserDlg* scanDialog = nullptr;
    std::vector<int> commands;
    std::vector<std::pair<juce::String, int>> bubbles;
};

struct RecordingListener : KorManageDialogListener
{
    void manageDialogClosed() override { ++closed; }
    void manageDialogRequest (int kind) override { requests.push_back (kind); }
    int closed = 0;
    std::vector<int> requests;
};

/** The window whose jobs run on the fixture's transport, as the application's do on its own. */
class LoopbackWindow : public TK7KorManageDialog
{
public:
    LoopbackWindow (const MANAGER_SERVICES& services, std::function<std::unique_ptr<KorManageThread> (const DEVICE_INFO&)> make)
        : TK7KorManageDialog (services), m_make (std::move (make))
    {
    }
    std::unique_ptr<KorManageThread> CreateManageThread (const DEVICE_INFO& identity) override { return m_make (identity); }
    std::function<std::unique_ptr<KorManageThread> (const DEVICE_INFO&)> m_make;

    /** The bulk-transfer flag's values, in the order they were sent. */
    void SetParameter (const PARAM_SET& write, bool coalesce, juce::UndoManager* undo) override
    {
        if (write.effectId == 1 && write.paramId == 114)
            bulkFlags.push_back (write.value);
        TK7KorManageDialog::SetParameter (write, coalesce, undo);
    }
    std::vector<float> bulkFlags;
};

class ManagerWindow : public ManageFixture
{
protected:
    void SetUp() override
    {
        ManageFixture::SetUp();
        auto zip = ResourceArchive::OpenEditorArchive();
        ASSERT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
        texts.SetLanguageFolder (languageFolder.dir);
        texts.SetLanguage (1);
        texts.SetTables (kMessageKeyTable, kMessageTextTable);
        for (int i = 0; i < kPresetCount; ++i)
        {
            const auto name = i == 3 ? juce::String ("Amp Clean") : i == 4 ? juce::String ("Lead 12") : juce::String ("Preset");
            effects.AddParamValueName (1, 0xFFFF, name);
            State ([&] (tk7sim::UnitState& s) { s.presetNames[(size_t) i] = name.toStdString(); });
        }
        for (int i = 0; i < 1024; ++i)
        {
            effects.AddParamValueName (62, kUserCabList, i < 3 ? "Cab " + juce::String (i) : juce::String ("<EMPTY>"));
            effects.AddCabinetParamValue (kUserCabList, i % 2);
        }
        config.m_promptManagerLoad = false;
        config.m_presetNumberOffset = 1;
        // The depot the main content fills from the skin, reached through the control manager.
        if (auto* icons = skin.GetSkinRoot()->getChildByName ("CabPickerIcons"))
            depot.ReadCabPickerIcons (skin, *icons);
        CONTROL_MANAGER_CONTEXT context;
        context.skinManager = &skin;
        context.imageDepot = &depot;
        controls = std::make_unique<TK7ControlManager> (context);
        stage.setSize (KorManageDialog::kDesignWidth, KorManageDialog::kDesignHeight);
        BuildWindow();
    }

    /** The window built from the skin as it stands, on the stage in place of any earlier one. */
    void BuildWindow()
    {
        MANAGER_SERVICES services;
        services.controlManager = controls.get();
        services.skin = &skin;
        services.texts = &texts;
        services.settings = &config;
        services.deviceManager = dm.get();
        services.host = &host;
        if (window != nullptr)
            stage.removeChildComponent (window.get());
        window = std::make_unique<LoopbackWindow> (services, [this] (const DEVICE_INFO& identity) {
            return std::unique_ptr<KorManageThread> (std::make_unique<TK7KorManageThread> (ThreadContext(), identity));
        });
        stage.addChildComponent (*window);
    }

    void TearDown() override
    {
        dialogs.lastMenu = {}; // it holds the window's look-and-feel
        window.reset();
        controls.reset();
        ManageFixture::TearDown();
    }

    OrnScrollableListCtrl& List() { return *window->GetDeviceList(); }

    void Select (std::initializer_list<int> rows)
    {
        for (int i = 0; i < List().GetCellCount(); ++i)
            List().SetItemSelected (i, false, false, false);
        for (int r : rows)
            List().SetItemSelected (r, true, false, false);
    }

    juce::String Shown (int r) { return List().GetCell (r)->m_item.name; }
    juce::String Number (int r) { return List().GetCell (r)->m_item.numberText; }
    uint32_t Flags (int r) { return window->GetModeState().slotStates.GetSlot (r)->flags; }

    bool WaitForJob()
    {
        return tk7test::RunMessageLoopUntil ([this] { return window->GetThread() == nullptr && ! window->isTimerRunning(); },
                                             30000);
    }

    /** One of the window's buttons clicked as the player clicks it, and the click delivered. */
    static ::testing::AssertionResult Click (juce::Button* button)
    {
        if (button == nullptr)
            return ::testing::AssertionFailure() << "the skin built no such button";
        button->triggerClick();
        if (! tk7test::DeliverPostedMessages())
            return ::testing::AssertionFailure() << "the click was not delivered";
        return ::testing::AssertionSuccess();
    }

    /** A drop of the list's own cells at `target`, as the list reports it. */
    void Drop (std::vector<int> dragged, int target, int reason)
    {
        List().m_draggedIndexes.clear();
        for (auto d : dragged)
            List().m_draggedIndexes.add (d);
        List().m_dropIndex = target;
        List().m_internalDrop = true;
        window->HandleSlotDrop (reason);
    }

    tk7test::FrameworkMenus dialogs; // records; opens the framework's menus only once given a parent
    tk7test::TempFolder languageFolder;
    SkinManager skin;
    TK7ImageDepot depot;
    std::unique_ptr<TK7ControlManager> controls;
    LocalizedText texts;
    RecordingListener listener;
    RecordingHost host;
    juce::Component stage;
    std::unique_ptr<LoopbackWindow> window;
};
} // namespace

TEST_F (ManagerWindow, EachModeNumbersItsRows)
{
    window->SetMode (&listener, ManagerModePresets);
    EXPECT_EQ (window->GetCaption(), "Manage Presets");
    ASSERT_EQ (window->GetModeState().items.size(), kPresetCount);
    EXPECT_EQ (Number (0), "001 ");
    EXPECT_EQ (Number (511), "512 ");
    EXPECT_TRUE (listener.requests.empty()); // the names match the model's count

    config.m_presetNumberOffset = 0;
    window->SetMode (&listener, ManagerModePresets);
    EXPECT_EQ (Number (0), "000 ");
    EXPECT_EQ (Number (511), "511 ");

    window->SetMode (&listener, ManagerModeUserCabs);
    EXPECT_EQ (window->GetCaption(), "Manage Cabs");
    ASSERT_EQ (window->GetModeState().items.size(), 1024);
    EXPECT_EQ (Number (0), "U1.0001  ");
    EXPECT_EQ (Number (1023), "U1.1024  ");
    EXPECT_EQ (List().GetCell (5)->m_item.id, CabIdOf (CabBankUser, 5));
    const auto& jumps = window->GetModeState().jumpEntries;
    ASSERT_EQ (jumps.size(), 5u);
    const std::pair<const char*, int> expected[] = { { "U1.0001", 0 }, { "U1.0256", 255 }, { "U1.0512", 511 },
                                                     { "U1.0768", 767 }, { "U1.1024", 1023 } };
    for (size_t i = 0; i < jumps.size(); ++i)
    {
        EXPECT_EQ (jumps[i].label, expected[i].first);
        EXPECT_EQ (jumps[i].position, expected[i].second);
    }
    // A cab slot cannot be renamed to the unit's empty name.
    EXPECT_TRUE (List().GetCell (0)->m_reservedNames.contains (kEmptySlotName));

    // NAM rows are numbered by the list's length.
    for (int count : { 9, 10 })
    {
        dm->namModels.clear();
        for (int i = 0; i < count; ++i)
        {
            ORN_NAM::NAM_METADATA meta;
            meta.Clear();
            std::strncpy (meta.texts[0], ("Model " + std::to_string (i)).c_str(), 31);
            std::strncpy (meta.texts[4], "amp", 31);
            dm->namModels.add (meta);
        }
        window->SetMode (&listener, ManagerModeNamModels);
        EXPECT_EQ (Number (0), count == 9 ? "1 " : "01 ");
        EXPECT_EQ (List().GetCell (0)->m_item.extraColumns.front().text, "amp");
    }
    // The NAM layout gives the metadata panel the content's bottom; a cab mode takes the full height back.
    ASSERT_NE (window->Widgets().namPanel, nullptr);
    EXPECT_TRUE (window->Widgets().namPanel->isVisible());
    EXPECT_EQ (window->Geometry().deviceListBounds.getBottom(), window->Geometry().content.getBottom() - window->Geometry().namPanelHeight);
    EXPECT_EQ (window->Widgets().statusLine->getY(), window->Geometry().content.getBottom() - window->Geometry().namPanelHeight + window->Geometry().statusBarOffsetY);
    EXPECT_LE (window->Widgets().statusLine->getRight(), window->Widgets().namPanel->getX());
    window->SetMode (&listener, ManagerModeLongformCabs);
    EXPECT_FALSE (window->Widgets().namPanel->isVisible());
    EXPECT_EQ (window->Geometry().deviceListBounds.getHeight(), KorManageDialog::kListHeight);
    // Lists as long as the unit's counts ask for nothing.
    EXPECT_TRUE (listener.requests.empty());
}

TEST_F (ManagerWindow, ListsThatDifferFromTheUnitsCountsAskForARefresh)
{
    auto addNamModels = [this] (int count) {
        dm->namModels.clear();
        for (int i = 0; i < count; ++i)
        {
            ORN_NAM::NAM_METADATA meta;
            meta.Clear();
            std::strncpy (meta.texts[0], ("Model " + std::to_string (i)).c_str(), 31);
            dm->namModels.add (meta);
        }
    };
    // The unit counts one NAM model more than the list holds: the refresh is asked, the rows
    // are those of the list and the controls stay usable.
    addNamModels (3);
    dm->namSlotCount = 4;
    window->SetMode (&listener, ManagerModeNamModels);
    EXPECT_EQ (listener.requests, std::vector<int> { 4 });
    EXPECT_EQ (window->GetModeState().items.size(), 3);
    EXPECT_TRUE (window->Widgets().btnSave->isEnabled());
    EXPECT_TRUE (List().isEnabled());

    // One preset name more than the model has presets: the names cannot be trusted, so the
    // controls are disabled, also once a job has ended, until the refresh rebuilds the mode.
    listener.requests.clear();
    effects.AddParamValueName (1, 0xFFFF, "One Too Many");
    window->SetMode (&listener, ManagerModePresets);
    EXPECT_EQ (listener.requests, std::vector<int> { 0 });
    EXPECT_EQ (window->GetModeState().items.size(), kPresetCount + 1);
    EXPECT_FALSE (window->Widgets().btnSave->isEnabled());
    EXPECT_FALSE (List().isEnabled());
    Select ({ 3 });
    window->CopySelected (true); // read from the unit through a job
    ASSERT_TRUE (WaitForJob());
    EXPECT_FALSE (window->Widgets().btnSave->isEnabled());
    EXPECT_FALSE (List().isEnabled());
}

TEST_F (ManagerWindow, PresetNumbersArePaddedToTheDigitsOfTheNameCount)
{
    auto* names = effects.FindParamDefinition (1, 0xFFFF);
    ASSERT_NE (names, nullptr);
    const struct
    {
        int count;
        uint16_t offset;
        const char* first;
        const char* last;
    } cases[] = {
        { 512, 1, "001 ", "512 " }, { 512, 0, "000 ", "511 " }, { 100, 0, "000 ", "099 " },
        { 100, 1, "001 ", "100 " }, { 99, 1, "01 ", "99 " },    { 10, 0, "00 ", "09 " },
    };
    for (const auto& c : cases)
    {
        names->ClearValueNames();
        for (int i = 0; i < c.count; ++i)
            names->AddValueName ("Preset " + juce::String (i));
        config.m_presetNumberOffset = c.offset;
        window->SetMode (&listener, ManagerModePresets);
        ASSERT_EQ (window->GetModeState().items.size(), c.count);
        EXPECT_EQ (Number (0), c.first) << c.count << " from " << c.offset;
        EXPECT_EQ (Number (c.count - 1), c.last) << c.count << " from " << c.offset;
    }
}

TEST_F (ManagerWindow, SlotOperationsStayPendingUntilRevertedAndTabsAsk)
{
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 2 });
    window->ClearSelected();
    EXPECT_EQ (Flags (2), (uint32_t) SLOT_CLEAR);
    EXPECT_EQ (Shown (2), "<EMPTY>");

    // Paste with nothing copied, and several clipboard items onto several cells, refuse.
    Select ({ 5, 6 });
    window->PasteClipboard();
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_TRUE (dialogs.alerts.back().message.startsWith ("Please select only one item"));

    // A drop onto itself does nothing; a swap onto an overlapping run refuses.
    Drop ({ 7, 8 }, 7, OrnScrollableListCtrl::reasonSwapDropped);
    EXPECT_FALSE (window->GetModeState().operationPending);
    Drop ({ 7, 8 }, 8, OrnScrollableListCtrl::reasonSwapDropped);
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_TRUE (dialogs.alerts.back().message.contains ("overlaps"));
    Drop ({ 510, 511 }, 511, OrnScrollableListCtrl::reasonCopyDropped);
    ASSERT_EQ (dialogs.alerts.size(), 3u);
    EXPECT_TRUE (dialogs.alerts.back().message.contains ("greater than the available"));

    // Reverting the selection never asks; switching tabs with pending slots asks first.
    Select ({ 2 });
    window->RevertSlots (false, false);
    EXPECT_EQ (Flags (2), 0u);
    EXPECT_EQ (Shown (2), "Preset");
    EXPECT_TRUE (dialogs.questions.empty());

    Select ({ 9 });
    window->ClearSelected();
    dialogs.answers = { false };
    ASSERT_TRUE (Click (window->Widgets().tabCabs));
    EXPECT_EQ (window->GetMode(), ManagerModePresets);
    EXPECT_TRUE (window->Widgets().tabPresets->getToggleState());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_TRUE (dialogs.questions.back().message.contains ("switching tabs"));
    EXPECT_EQ (Flags (9), (uint32_t) SLOT_CLEAR);
    ASSERT_TRUE (Click (window->Widgets().tabCabs)); // answered OK: reverted and switched
    EXPECT_EQ (window->GetMode(), ManagerModeUserCabs);
    EXPECT_TRUE (window->Widgets().tabCabs->getToggleState());
}

TEST_F (ManagerWindow, ASwapIsReadFromTheUnitAndSavedInOrder)
{
    window->SetMode (&listener, ManagerModePresets);
    Drop ({ 3 }, 4, OrnScrollableListCtrl::reasonSwapDropped);
    ASSERT_TRUE (WaitForJob());
    EXPECT_EQ (Shown (3), "Lead 12");
    EXPECT_EQ (Shown (4), "Amp Clean");
    EXPECT_NE (Flags (3) & SLOT_CHANGED, 0u);
    EXPECT_NE (Flags (4) & SLOT_CHANGED, 0u);
    std::vector<uint16_t> was3, was4;
    State ([&] (tk7sim::UnitState& s) {
        was3 = s.presetData[3];
        was4 = s.presetData[4];
    });
    ASSERT_NE (was3, was4);

    dialogs.toggleAnswer = true;
    window->SaveChanges();
    ASSERT_EQ (dialogs.toggleTexts.size(), 1u);
    EXPECT_EQ (dialogs.toggleTexts.back(), "Don't show this message again");
    EXPECT_FALSE (config.m_promptManagerSave);
    ASSERT_TRUE (WaitForJob());
    EXPECT_EQ (Flags (3), 0u);
    EXPECT_EQ (Flags (4), 0u);
    EXPECT_TRUE (window->GetModeState().written);
    State ([&] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.writtenPresets, (std::vector<int> { 3, 4 }));
        EXPECT_EQ (s.presetData[3], was4);
        EXPECT_EQ (s.presetData[4], was3);
    });

    // Nothing pending: "Nothing to save.", and no job.
    window->SaveChanges();
    ASSERT_FALSE (dialogs.alerts.empty());
    EXPECT_EQ (dialogs.alerts.back().message, "Nothing to save.");
    EXPECT_EQ (window->GetThread(), nullptr);

    // Closing queues the written mode's name refresh and tells the listener.
    dm->SetConnectedFlag (true);
    window->CloseManager();
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (listener.closed, 1);
    EXPECT_TRUE (dm->opRefreshPresetNames.active);
}

TEST_F (ManagerWindow, SearchMarksMatchesAndStepsThroughThem)
{
    window->SetMode (&listener, ManagerModePresets);
    struct Case
    {
        const char* text;
        bool numbers;
        int matches;
        const char* status;
    };
    const Case cases[] = {
        { "amp", false, 1, "1 matching item" },  // case-blind
        { "12", false, 1, "1 matching item" },   // only "Lead 12"
        { "12", true, 17, "17 matching items" }, // and the numbers 012, 112, 120-129, 212, 312, 412, 512
        { "zzz", false, 0, "0 matching items" },
        { "", false, 0, "" },
    };
    for (const auto& c : cases)
    {
        config.m_searchNumberAndName = c.numbers;
        window->SearchSlots (c.text);
        EXPECT_EQ ((int) window->GetSearchMatches().size(), c.matches) << c.text;
        EXPECT_EQ (window->Widgets().labelSearchStatus->getText(), c.status) << c.text;
        EXPECT_EQ (window->Widgets().btnSearchNext->isVisible(), juce::String (c.text).isNotEmpty());
    }
    config.m_searchNumberAndName = false;
    window->SearchSlots ("preset");
    ASSERT_GT (window->GetSearchMatches().size(), 2u);
    EXPECT_EQ (List().GetCell (window->GetSearchMatches()[0])->m_nameColour, window->ListLook().nameSearchMatchColor);
    Select ({});
    window->JumpToMatch (true);
    EXPECT_EQ (window->SelectedIndices(), (std::vector<int32_t> { window->GetSearchMatches()[0] }));
    window->JumpToMatch (true);
    EXPECT_EQ (window->SelectedIndices(), (std::vector<int32_t> { window->GetSearchMatches()[1] }));
    window->JumpToMatch (false);
    EXPECT_EQ (window->SelectedIndices(), (std::vector<int32_t> { window->GetSearchMatches()[0] }));
}

TEST_F (ManagerWindow, TheSlotMenuEnablesBySelection)
{
    window->SetMode (&listener, ManagerModeUserCabs);
    auto enabledIds = [this] {
        std::vector<int> ids;
        for (auto& item : dialogs.menus.back())
            if (item.enabled && item.id != 0)
                ids.push_back (item.id);
        return ids;
    };
    Select ({});
    window->ShowSlotMenu();
    EXPECT_EQ (enabledIds(), (std::vector<int> { 2100 })); // Select All only
    // One empty cab: neither rename, clear nor audition.
    Select ({ 10 });
    window->ShowSlotMenu();
    auto ids = enabledIds();
    for (int refused : { 2101, 2102, 2538 })
        EXPECT_TRUE (std::find (ids.begin(), ids.end(), refused) == ids.end()) << refused;
    // Two named cabs with a gap cannot be alphabetized; two side by side can.
    Select ({ 0, 2 });
    window->ShowSlotMenu();
    ids = enabledIds();
    EXPECT_TRUE (std::find (ids.begin(), ids.end(), 2541) == ids.end());
    Select ({ 0, 1 });
    window->ShowSlotMenu();
    ids = enabledIds();
    EXPECT_TRUE (std::find (ids.begin(), ids.end(), 2541) != ids.end());
    // Key texts stand beside their entries.
    juce::PopupMenu::MenuItemIterator it (dialogs.lastMenu);
    bool cutKey = false;
    while (it.next())
        if (it.getItem().itemID == 2105)
            cutKey = it.getItem().shortcutKeyDescription.isNotEmpty();
    EXPECT_TRUE (cutKey);
}

TEST_F (ManagerWindow, BatchJobsRefuseWhilePresetsArePendingAndChooseTheJobByFirmware)
{
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 20 });
    window->ClearSelected();
    Select ({ 1 });
    window->RunSlotCommand (2539);
    ASSERT_FALSE (dialogs.alerts.empty());
    EXPECT_TRUE (dialogs.alerts.back().message.contains ("\"Resets Amp Blocks\" operation can not be run"));
    EXPECT_EQ (window->GetThread(), nullptr);
}

TEST_F (ManagerWindow, ImportChecksRefuseForeignFilesWithTheirText)
{
    tk7test::TempFolder temp;
    struct Case
    {
        int mode;
        const char* file;
        juce::MemoryBlock data;
        bool accepted;
        const char* text = nullptr;
    };
    const Case cases[] = {
        { ManagerModePresets, "a.syx", browsertest::PresetDump (17, "Mine"), true },
        { ManagerModePresets, "b.syx", browsertest::PresetDump (16, "Sibling"), true },
        { ManagerModePresets, "c.syx", browsertest::CabStream ("Cab"), false },
        { ManagerModeUserCabs, "d.syx", browsertest::CabStream ("Cab"), true },
        { ManagerModeUserCabs, "e.syx", browsertest::PresetDump (17, "Mine"), false },
        { ManagerModeUserCabs, "f.ornBundle", browsertest::PresetDump (17, "Mine"), false },
        // A standard IR sent banked (the flagship from firmware 22 on) is a standard IR.
        { ManagerModeUserCabs, "h.syx", browsertest::BankedStream ("Banked", 2048, 16), true },
        { ManagerModeUserCabs, "i.syx", browsertest::BankedStream ("Long", 65536), false,
          "Longform(tm) IR files can not be loaded into the standard resolution User Cab bank." },
        // The right resolution from a model that cannot be translated: the catch-all text.
        { ManagerModeUserCabs, "j.syx", browsertest::CabStream ("Foreign", 5), false,
          "Unable to import file.\nThe selected file format is not supported." },
    };
    for (const auto& c : cases)
    {
        window->SetMode (&listener, c.mode);
        const auto before = dialogs.alerts.size();
        const auto file = temp.dir.getChildFile (c.file);
        EXPECT_EQ (window->CheckSysexImport (file, c.data, false), c.accepted) << c.file;
        ASSERT_EQ (dialogs.alerts.size(), before + (c.accepted ? 0 : 1)) << c.file;
        if (c.text != nullptr)
        {
            EXPECT_EQ (dialogs.alerts.back().message, c.text) << c.file;
        }
    }
    // Several cab files at once are refused with their own text.
    window->SetMode (&listener, ManagerModeUserCabs);
    EXPECT_FALSE (window->CheckSysexImport (temp.dir.getChildFile ("g.syx"), browsertest::PresetDump (17, "x"), true));
}

TEST_F (ManagerWindow, BrowserCommandsOfTheWindow)
{
    window->SetMode (&listener, ManagerModePresets);
    EXPECT_TRUE (window->CanImport());
    dm->namModels.clear();
    window->SetMode (&listener, ManagerModeNamModels);
    EXPECT_FALSE (window->CanImport()); // this family imports no NAM files here
    window->ShowNamAuditionHelp();
    ASSERT_FALSE (dialogs.alerts.empty());
    EXPECT_EQ (dialogs.alerts.back().title, "NAM Audition Help");

    window->SetMode (&listener, ManagerModePresets);
    auto& entries = window->GetBrowser()->GetEntries (ManagerModePresets);
    for (auto name : { "b", "a", "c" })
    {
        auto* e = entries.add (new BROWSER_DATA());
        e->name = name;
        e->kind = BrowserKindPreset;
        e->sequenceId = entries.size();
    }
    window->SetBrowserSortOrder (BrowserListComponent::sortByName);
    EXPECT_EQ (window->GetBrowserSortOrder(), BrowserListComponent::sortByName);
    EXPECT_EQ (window->GetBrowserEntryCount(), 3);
    EXPECT_EQ (window->GetBrowser()->GetList()->GetCell (0)->m_item.name, "a");
}

TEST_F (ManagerWindow, BrowserNamEntriesShowTheDepotsIconForTheirGearType)
{
    using Gear = ImageDepot::NamGearKind;
    constexpr int none = -1;
    const struct
    {
        const char* gearType;
        bool known;
        std::vector<int> cells; // the depot image of each icon cell, or none
        int span;               // of the first cell
    } cases[] = {
        { "amp", true, { Gear::gearAmp, none, none }, 1 },
        { "amp_cab", true, { Gear::gearAmp, Gear::gearCab, none }, 1 },
        { "pedal", true, { none, none, Gear::gearPedal }, 1 },
        { "amp_pedal_cab", true, { Gear::gearAmp, Gear::gearCab, Gear::gearPedal }, 1 },
        { "Full-Rig", true, { Gear::gearAmp, Gear::gearCab, Gear::gearPedal }, 1 },
        // A type of no known word, or none, gets the one wide other-type icon.
        { "preamp", true, { Gear::gearOther }, 3 },
        { "", true, { Gear::gearOther }, 3 },
        // Metadata that could not be read: no text and three empty cells.
        { "amp", false, { none, none, none }, 1 },
    };
    for (const auto& image : depot.m_namGearImages)
        ASSERT_TRUE (image.isValid());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.gearType) + (c.known ? "" : " (unread)"));
        for (auto kind : { BrowserKindNamFile, BrowserKindNamSysex })
        {
            BROWSER_DATA entry;
            entry.kind = kind;
            entry.gearType = c.gearType;
            entry.gearTypeRead = true;
            entry.gearTypeKnown = c.known;
            SLC_ITEM item;
            window->DecorateBrowserItem (entry, item);
            ASSERT_EQ (item.extraColumns.size(), 2u);
            EXPECT_EQ (item.extraColumns[0].text, c.known ? juce::String (c.gearType) : juce::String());
            const auto& icons = item.extraColumns[1];
            ASSERT_EQ (icons.icons.size(), c.cells.size());
            EXPECT_EQ (icons.iconSpans.front(), c.span);
            EXPECT_EQ (icons.iconSize, depot.m_namGearIconSize);
            for (size_t k = 0; k < c.cells.size(); ++k)
            {
                auto* image = dynamic_cast<juce::DrawableImage*> (icons.icons[k].get());
                if (c.cells[k] == none)
                {
                    EXPECT_EQ (image, nullptr) << k;
                    continue;
                }
                ASSERT_NE (image, nullptr) << k;
                EXPECT_TRUE (image->getImage() == depot.m_namGearImages[c.cells[k]]) << k;
            }
        }
    }
    // Entries of other kinds are left as they are.
    BROWSER_DATA preset;
    preset.kind = BrowserKindPreset;
    SLC_ITEM item;
    window->DecorateBrowserItem (preset, item);
    EXPECT_TRUE (item.extraColumns.empty());
}

TEST_F (ManagerWindow, Pictures)
{
    config.m_browserSplitterPreset = 0.3;
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 2 });
    window->ClearSelected();
    config.m_searchNumberAndName = false;
    window->SearchSlots ("amp");
    Select ({ 5 });
    window->UpdateSelectionStatus(); // as the main window's tick does
    auto image = tk7test::SaveScreenshot (*window, "manager-presets");
    ASSERT_TRUE (image.isValid());
    // The status line names the one selected preset.
    EXPECT_EQ (window->Widgets().statusLine->m_leftText + " " + window->Widgets().statusLine->m_middleText, "006 Preset");
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (*window, *window->Widgets().statusLine)));
    EXPECT_EQ (image.getWidth(), KorManageDialog::kDesignWidth);
    // The current tab is drawn in its pressed look, the other not.
    const auto presetsTab = tk7test::AreaIn (*window, *window->Widgets().tabPresets);
    const auto cabsTab = tk7test::AreaIn (*window, *window->Widgets().tabCabs);
    EXPECT_NE (tk7test::MeanColour (image, presetsTab).getARGB(), tk7test::MeanColour (image, cabsTab).getARGB());
    // The cleared cell shows its pending mark and "<EMPTY>"; the match is in the match colour.
    const auto cleared = tk7test::AreaIn (*window, *List().GetCell (2));
    EXPECT_GT (tk7test::ShareNear (image, cleared, juce::Colour (window->ListLook().pendingColor), 24), 0.0f);
    const auto gutter = cleared.withWidth (window->ListLook().columnSpacer);
    EXPECT_GT (tk7test::ShareNear (image, gutter, juce::Colour (window->ListLook().pendingColor), 40), 0.05f); // the dot
    const auto match = tk7test::AreaIn (*window, *List().GetCell (3));
    EXPECT_GT (tk7test::ShareNear (image, match, juce::Colour (window->ListLook().nameSearchMatchColor), 40), 0.0f);
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (*window, *window->Widgets().labelSearchStatus)));
    // The browser pane is open beside the list and every shown widget lies inside the window.
    EXPECT_GT (window->GetBrowser()->getWidth(), 200);
    for (auto* child : window->getChildren())
        if (child->isVisible())
        {
            EXPECT_TRUE (window->getLocalBounds().contains (child->getBounds())) << child->getName();
        }

    // A read job under way: the bar shows and the controls are disabled until it ends.
    window->RevertSlots (true, false);
    Drop ({ 3 }, 4, OrnScrollableListCtrl::reasonSwapDropped);
    ASSERT_NE (window->GetThread(), nullptr);
    image = tk7test::SaveScreenshot (*window, "manager-job");
    EXPECT_TRUE (window->Widgets().progressBar->isVisible());
    EXPECT_FALSE (window->Widgets().btnSave->isEnabled());
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (*window, *window->Widgets().progressBar)));
    ASSERT_TRUE (WaitForJob());
    EXPECT_FALSE (window->Widgets().progressBar->isVisible());
    EXPECT_TRUE (window->Widgets().btnSave->isEnabled());

    window->SetMode (&listener, ManagerModeUserCabs);
    image = tk7test::SaveScreenshot (*window, "manager-cabs");
    EXPECT_TRUE (window->Widgets().cabScratchpad->isVisible());
    EXPECT_FALSE (window->Widgets().btnPbBank->isVisible());
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (*window, *window->Widgets().cabScratchpad)));
    // The jump-to drop-down shows its first entry beside the scratchpad.
    ASSERT_TRUE (window->Widgets().dropdownJumpTo->isVisible());
    const auto jumpArea = tk7test::AreaIn (*window, *window->Widgets().dropdownJumpTo);
    EXPECT_TRUE (tk7test::HasInk (image, jumpArea));
    EXPECT_FALSE (jumpArea.intersects (tk7test::AreaIn (*window, *window->Widgets().cabScratchpad)));
    // Its arrow mark stands at the right end, in the mark's colour, clear of the value.
    auto& jump = *window->Widgets().dropdownJumpTo;
    ASSERT_NE (jump.m_label, nullptr);
    EXPECT_EQ (jump.m_label->getText(), juce::String::charToString (KorManageDialog::kArrowMark));
    const auto arrowArea = tk7test::AreaIn (*window, *jump.m_label);
    EXPECT_TRUE (jumpArea.contains (arrowArea));
    EXPECT_GT (arrowArea.getCentreX(), jumpArea.getCentreX());
    EXPECT_FALSE (arrowArea.intersects (tk7test::AreaIn (*window, *jump.m_valueLabel)));
    EXPECT_TRUE (tk7test::HasInk (image, arrowArea, 32, 12));
    EXPECT_GT (tk7test::ShareNear (image, arrowArea, jump.m_label->findColour (juce::Label::textColourId), 40), 0.02f);
    const auto emptyCell = tk7test::AreaIn (*window, *List().GetCell (10));
    EXPECT_TRUE (tk7test::HasInk (image, emptyCell));

    // NAM models with their gear type as text and as the depot's icons (an unknown
    // type gets the wide other-type icon).
    dm->namModels.clear();
    for (auto [name, gear] : { std::pair { "Plexi Crunch", "amp" }, std::pair { "Fuzz Face", "pedal" },
                               std::pair { "Tube Pre", "preamp" } })
    {
        ORN_NAM::NAM_METADATA meta;
        meta.Clear();
        std::strncpy (meta.texts[0], name, 31);
        std::strncpy (meta.texts[4], gear, 31);
        dm->namModels.add (meta);
    }
    window->SetMode (&listener, ManagerModeNamModels);
    image = tk7test::SaveScreenshot (*window, "manager-nam");
    const juce::Colour ampInk (0xFFFFBC00), otherInk (0xFF00CCFF); // the amp and other-type pictures' own colours
    auto iconColumn = [&] (OrnScrollableListCtrl& list, int row) {
        auto* cell = list.GetCell (row);
        EXPECT_EQ (cell->m_extraColumnRects.size(), 2u) << row;
        return cell->m_extraColumnRects.size() < 2 ? juce::Rectangle<int>()
                                                   : cell->m_extraColumnRects[1] + tk7test::AreaIn (*window, *cell).getPosition();
    };
    // Antialiased edges: a loose tolerance, and any pixel of the icon's own colour counts.
    EXPECT_GT (tk7test::ShareNear (image, iconColumn (List(), 0), ampInk, 40), 0.0f);
    EXPECT_EQ (tk7test::ShareNear (image, iconColumn (List(), 0), otherInk, 40), 0.0f);
    EXPECT_GT (tk7test::ShareNear (image, iconColumn (List(), 2), otherInk, 40), 0.0f);
    EXPECT_EQ (tk7test::ShareNear (image, iconColumn (List(), 2), ampInk, 40), 0.0f);
    EXPECT_EQ (List().GetCell (0)->m_item.extraColumns.front().text, "amp");
    EXPECT_TRUE (window->Widgets().namPanel->isVisible());
    EXPECT_FALSE (window->Widgets().cabScratchpad->isVisible());
}

namespace
{
/** The areas a component asks to have painted again. */
struct RepaintAreas : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        all = true;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }
    void releaseResources() override {}
    bool all = false;
    juce::RectangleList<int> areas;
};
} // namespace

TEST_F (ManagerWindow, TheListPanelHasARoundedFootAndTheButtonFramesShowOnlyWithTheirButtons)
{
    config.m_browserSplitterPreset = 0.3; // the browser open, its pane two pixels inside the panel
    window->SetMode (&listener, ManagerModePresets);
    const auto area = window->Geometry().deviceListBounds;
    auto image = tk7test::Photograph (*window);
    auto at = [&image] (int x, int y) { return image.getPixelAt (x, y).getARGB(); };
    const auto ground = at (area.getX() - 1, area.getBottom() - 1);
    const auto panel = at (area.getX(), area.getBottom() - 20);
    ASSERT_NE (panel, ground);
    // The foot's corners are rounded: their corner pixels show the ground; the edges beside them the panel.
    EXPECT_EQ (at (area.getX(), area.getBottom() - 1), ground);
    EXPECT_EQ (at (area.getRight() - 1, area.getBottom() - 1), ground);
    EXPECT_EQ (at (area.getX() + 20, area.getBottom() - 1), panel);
    EXPECT_EQ (at (area.getRight() - 1, area.getBottom() - 20), panel);
    // The top runs square into the title strip above it.
    EXPECT_EQ (at (area.getX(), area.getY()), panel);
    EXPECT_NE (at (area.getX(), area.getY() - 1), ground);

    // Each frame lies around its button while the button shows, and goes with it.
    const auto w = window->Widgets();
    ASSERT_NE (w.btnSave, nullptr);
    ASSERT_NE (w.btnCancel, nullptr);
    auto frameEdge = [&] (juce::Component& button) {
        return at (button.getX() - 1, button.getBounds().getCentreY());
    };
    for (auto* button : { w.btnSave, w.btnCancel })
    {
        SCOPED_TRACE (button->getName());
        EXPECT_NE (frameEdge (*button), ground);
        button->setVisible (false);
        image = tk7test::Photograph (*window);
        EXPECT_EQ (frameEdge (*button), ground);
        const auto centre = button->getBounds().getCentre();
        EXPECT_EQ (at (centre.x, centre.y), ground);
        button->setVisible (true);
        image = tk7test::Photograph (*window);
        EXPECT_NE (frameEdge (*button), ground);
    }

    // Hiding a button asks for the whole frame to be painted again, not only the button's area.
    auto* spy = new RepaintAreas();
    window->setCachedComponentImage (spy);
    spy->all = false; // taking the image repaints the whole window once
    w.btnSave->setVisible (false);
    EXPECT_TRUE (spy->all || spy->areas.containsRectangle (w.btnSave->getBounds().expanded (2)));
    window->setCachedComponentImage (nullptr);
    w.btnSave->setVisible (true);
}

TEST_F (ManagerWindow, TwoWavsDroppedAreConvertedIntoPendingCabsAndABadOneRefusesTheDrop)
{
    tk7test::TempFolder temp;
    const auto a = temp.dir.getChildFile ("Room A.wav"), b = temp.dir.getChildFile ("Room B.wav");
    for (auto& f : { a, b })
        ASSERT_TRUE (tk7test::MakeSoxWav (f, { "-r", "48000", "-b", "24", "-c", "1" },
                                          { "synth", "4000s", "pinknoise", "fade", "q", "0", "4000s", "3000s" }));
    window->SetMode (&listener, ManagerModeUserCabs);
    auto drop = [this] (juce::StringArray files, int row) {
        List().m_droppedFiles = files;
        List().m_dropIndex = row;
        window->ImportFiles();
    };

    // A file that is not a WAV refuses the whole drop and changes no slot.
    const auto junk = temp.dir.getChildFile ("junk.wav");
    ASSERT_TRUE (junk.replaceWithText ("not a wave"));
    drop ({ a.getFullPathName(), junk.getFullPathName() }, 5);
    ASSERT_FALSE (dialogs.alerts.empty());
    EXPECT_EQ (dialogs.alerts.back().message, "\"junk.wav\" is not a mono or stereo WAV file.");
    EXPECT_EQ (window->GetIrImportThread(), nullptr);
    EXPECT_EQ (Flags (5), 0u);
    // So does a WAV whose chunk table the converter refuses: a chunk declaring 4 GiB, 300 channels.
    for (const char* finding : { "wav-file-oom-0.wav", "wav-file-enum-0.wav" })
    {
        const auto hostile = temp.dir.getChildFile (finding);
        ASSERT_TRUE (tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/wav_file").getChildFile (finding).copyFileTo (hostile));
        drop ({ hostile.getFullPathName() }, 5);
        EXPECT_EQ (dialogs.alerts.back().message, "\"" + juce::String (finding) + "\" is not a mono or stereo WAV file.");
        EXPECT_EQ (window->GetIrImportThread(), nullptr);
        EXPECT_EQ (Flags (5), 0u);
    }

    // Two WAVs (in natural order) go to slots 5 and 6 through the import thread.
    drop ({ b.getFullPathName(), a.getFullPathName() }, 5);
    ASSERT_NE (window->GetIrImportThread(), nullptr);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->GetIrImportThread() == nullptr; }, 30000));
    EXPECT_EQ (Flags (5), (uint32_t) SLOT_CHANGED);
    EXPECT_EQ (Flags (6), (uint32_t) SLOT_CHANGED);
    EXPECT_EQ (Shown (5), "Room A");
    EXPECT_EQ (Shown (6), "Room B");
    EXPECT_EQ (window->SelectedIndices(), (std::vector<int32_t> { 5, 6 }));

    // Saved: the unit holds both under their names.
    tk7test::InstalledIrNamConversion conversion;
    config.m_promptManagerSave = false;
    window->SaveChanges();
    ASSERT_TRUE (WaitForJob());
    EXPECT_EQ (Flags (5), 0u);
    EXPECT_EQ (Flags (6), 0u);
    EXPECT_TRUE (window->GetModeState().written);
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.cabData.count (CabIdOf (CabBankUser, 5)), 1u);
        EXPECT_EQ (s.cabData.count (CabIdOf (CabBankUser, 6)), 1u);
    });
    for (auto [slot, expected] : { std::pair { 5, "Room A" }, std::pair { 6, "Room B" } })
    {
        juce::String name;
        int32_t format = -1;
        ASSERT_TRUE (dm->GetCabName (CabBankUser, slot, name, format));
        EXPECT_EQ (name.trim(), expected);
    }

    // Ctrl+I on one slot offers the mode's file kinds and takes a WAV as a drop there does.
    Select ({ 8 });
    dialogs.openAnswers = { a };
    EXPECT_TRUE (window->keyPressed (juce::KeyPress ('i', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_FALSE (dialogs.openChoosers.empty());
    EXPECT_TRUE (dialogs.openChoosers.back().patterns.contains ("*.wav"));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->GetIrImportThread() == nullptr && Flags (8) != 0; }, 30000));
    EXPECT_EQ (Flags (8), (uint32_t) SLOT_CHANGED);
    EXPECT_EQ (Shown (8), "Room A");
}

TEST_F (ManagerWindow, BrowserCommandsFollowThePane)
{
    window->SetMode (&listener, ManagerModeUserCabs);
    auto state = [this] (int id) {
        bool enabled = false, ticked = false;
        EXPECT_TRUE (window->GetBrowserCommandState (id, enabled, ticked)) << id;
        return std::make_pair (enabled, ticked);
    };
    // An empty pane: nothing to save; the scratchpad ticks follow the setting.
    EXPECT_FALSE (state (Cmd::browserSaveBankAs).first);
    EXPECT_TRUE (state (Cmd::browserSelectAll).first);
    EXPECT_TRUE (state (Cmd::browserOpenBank).first);
    EXPECT_TRUE (state (Cmd::auditionToScratchpad1).second);
    EXPECT_TRUE (window->PerformBrowserCommand (Cmd::auditionToScratchpad7));
    EXPECT_EQ (config.m_browserScratchpad, 6);
    EXPECT_TRUE (state (Cmd::auditionToScratchpad7).second);
    EXPECT_FALSE (state (Cmd::auditionToScratchpad1).second);
    EXPECT_EQ (window->Widgets().cabScratchpad->getButtonText(), " Scratchpad 7");
    // Settings ticks.
    EXPECT_TRUE (window->PerformBrowserCommand (Cmd::wavImportRight));
    EXPECT_EQ (config.m_wavImportFormat, BrowserStereoRight);
    EXPECT_TRUE (state (Cmd::wavImportRight).second);
    EXPECT_FALSE (state (Cmd::wavImportBoth).second);
    // Rows and a selection enable the rest.
    auto& entries = window->GetBrowser()->GetEntries (ManagerModeUserCabs);
    for (int i = 0; i < 2; ++i)
    {
        auto* e = entries.add (new BROWSER_DATA());
        e->name = "IR " + juce::String (i);
        e->kind = BrowserKindCab;
        e->sequenceId = i + 1;
    }
    window->GetBrowser()->RebuildList (BrowserListComponent::sortNone);
    EXPECT_TRUE (state (Cmd::browserSaveBankAs).first);
    EXPECT_FALSE (state (Cmd::browserClearSelected).first);
    EXPECT_TRUE (window->PerformBrowserCommand (Cmd::browserSelectAll));
    EXPECT_TRUE (state (Cmd::browserClearSelected).first);
    EXPECT_FALSE (state (Cmd::browserShowInFolder).first); // two selected
    EXPECT_TRUE (window->PerformBrowserCommand (Cmd::browserSortAlphabetically));
    EXPECT_TRUE (state (Cmd::browserSortAlphabetically).second);
    // The tick lasts while the list stands as sorted: a reorder, a scan or another mode's list ends it.
    window->PerformBrowserCommand (Cmd::browserSelectNone);
    ASSERT_TRUE (window->GetBrowser()->GetList()->SelectItemById (2, false));
    window->GetBrowser()->ReorderSelected (0, 1);
    EXPECT_FALSE (state (Cmd::browserSortAlphabetically).second);
    EXPECT_TRUE (window->PerformBrowserCommand (Cmd::browserSortByFileName));
    EXPECT_TRUE (state (Cmd::browserSortByFileName).second);
    EXPECT_FALSE (state (Cmd::browserSortAlphabetically).second);
    window->SetMode (&listener, ManagerModeLongformCabs);
    EXPECT_FALSE (state (Cmd::browserSortByFileName).second);
    window->SetMode (&listener, ManagerModeUserCabs);
    EXPECT_TRUE (state (Cmd::browserSortByFileName).second);
    // The favourites view and auto-audition show their state; auto-audition needs an import.
    EXPECT_FALSE (state (Cmd::browserShowOnlyFavorites).second);
    window->GetBrowser()->m_favoritesOnly = true;
    EXPECT_TRUE (state (Cmd::browserShowOnlyFavorites).second);
    window->SetAutoAudition (true);
    EXPECT_EQ (state (Cmd::browserAutoAudition), std::make_pair (true, true));
    // The folder row is not the pane's: its enabling stays the command target's.
    bool enabled = true, ticked = true;
    EXPECT_FALSE (window->GetBrowserCommandState (Cmd::browserOpenFolder, enabled, ticked));
    EXPECT_TRUE (enabled);
    EXPECT_TRUE (ticked);
    EXPECT_FALSE (window->PerformBrowserCommand (Cmd::browserShowOnlyFavorites));
}

TEST_F (ManagerWindow, ExportRefusesPendingChangesAndReadsTheSlotsFresh)
{
    tk7test::TempFolder temp;
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 9 });
    window->ClearSelected();
    Select ({ 3 });
    window->ExportSelected();
    ASSERT_FALSE (dialogs.alerts.empty());
    EXPECT_TRUE (dialogs.alerts.back().message.startsWith ("There are unsaved modifications pending."));
    EXPECT_EQ (window->GetThread(), nullptr);
    EXPECT_TRUE (dialogs.saveChoosers.empty());
    window->RevertSlots (true, false);

    // The proposal is the row's number and name; the file holds the unit's dump of the slot,
    // and the slot lets go of the data once it is written.
    dialogs.saveAnswers = { temp.dir.getChildFile ("picked.syx") };
    Select ({ 3 });
    window->ExportSelected();
    ASSERT_TRUE (WaitForJob());
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (dialogs.saveChoosers.back().title, "Export Preset");
    EXPECT_EQ (dialogs.saveChoosers.back().initial.getFileName(), "004_Amp Clean.syx");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (temp.dir.getChildFile ("picked.syx").loadFileAsData (bytes));
    PRESET_DUMP dump;
    EXPECT_TRUE (ParsePresetDumpStream (bytes.getData(), bytes.getSize(), dump));
    EXPECT_EQ (dump.bank * 128 + dump.slot, 3);
    EXPECT_EQ (Flags (3), 0u);
    EXPECT_TRUE (window->GetModeState().slotStates.GetSlot (3)->data.isEmpty());
    EXPECT_EQ (config.m_lastFileFolder, temp.dir.getFullPathName());
}

TEST_F (ManagerWindow, ExportNeverReplacesAFileUnaskedAndStopsAtTheFirstFailure)
{
    tk7test::InstalledIrNamConversion conversion;
    // A folder so deep that a file of the first name still fits in the longest path the
    // system takes and one of the 31-character name does not: that write fails half way.
    const juce::String longName ("A Name Of Thirty One Characters");
    ASSERT_EQ (longName.length(), 31);
    auto* names = effects.FindParamDefinition (1, 0xFFFF);
    ASSERT_NE (names, nullptr);
    names->SetValueName (5, longName);

    struct Case
    {
        const char* what;
        int32_t mode;
        std::vector<int> rows;
        std::vector<std::pair<const char*, const char*>> existing; // files already there, with their text
        const char* typed;                                          // the one slot's typed name; null: a folder
        bool deepFolder;
        std::deque<bool> answers;                                   // to the replace question
        bool asked;
        std::vector<const char*> written;                           // files holding a dump afterwards
        const char* alertStart;                                     // null: none; "*": the deep file's path
        int bubbles;
    };
    const Case cases[] = {
        { "several slots beside a file of one of their names", ManagerModePresets, { 3, 4 },
          { { "004_Amp Clean.syx", "the user's own" } }, nullptr, false, {}, false,
          { "004_Amp Clean(2).syx", "005_Lead 12.syx" }, nullptr, 1 },
        { "a write that fails half way", ManagerModePresets, { 0, 5, 6 }, {}, nullptr, true, {}, false,
          { "001_Preset.syx" }, "*", 0 },
        { "one slot typed without .syx over an existing file, not replaced", ManagerModePresets, { 3 },
          { { "mine.syx", "the user's own" } }, "mine", false, { false }, true, {}, nullptr, 0 },
        { "one slot typed without .syx over an existing file, replaced", ManagerModePresets, { 3 },
          { { "mine.syx", "the user's own" } }, "mine", false, { true }, true, { "mine.syx" }, nullptr, 1 },
        { "one slot typed with .SYX: the chooser asked already", ManagerModePresets, { 3 },
          { { "Mine.SYX", "the user's own" } }, "Mine.SYX", false, {}, false, { "Mine.SYX" }, nullptr, 1 },
        { "a cab slot after an empty one holds no data", ManagerModeUserCabs, { 0, 5 }, {}, nullptr, false, {}, false,
          { "U1.0001_Cab 0.syx" }, "\"U1.0006 <EMPTY>\" holds no data", 0 },
        { "a folder that cannot be made", ManagerModePresets, { 3, 4 }, { { "plain", "a file" } }, "plain/inside",
          false, {}, false, {}, "", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tk7test::TempFolder temp;
        auto folder = temp.dir;
        if (c.deepFolder)
        {
            while (folder.getFullPathName().length() + 201 < 4063)
                folder = folder.getChildFile (juce::String::repeatedString ("d", 200));
            folder = folder.getChildFile (juce::String::repeatedString ("e", 4064 - folder.getFullPathName().length() - 1));
            ASSERT_EQ (folder.getFullPathName().length(), 4064);
            ASSERT_TRUE (folder.createDirectory());
        }
        for (auto [name, text] : c.existing)
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text));
        const bool folderFails = c.typed != nullptr && juce::String (c.typed).contains ("/");
        if (c.typed != nullptr && ! folderFails)
            dialogs.saveAnswers = { folder.getChildFile (c.typed) };
        else
            dialogs.folderAnswers = { folderFails ? folder.getChildFile (c.typed) : folder };
        dialogs.answers = c.answers;
        dialogs.alerts.clear();
        dialogs.questions.clear();
        host.bubbles.clear();
        config.m_lastFileFolder = "/no/such/folder";

        window->SetMode (&listener, c.mode);
        for (int i = 0; i < List().GetCellCount(); ++i)
            List().SetItemSelected (i, false, false, false);
        for (int r : c.rows)
            List().SetItemSelected (r, true, false, false);
        window->ExportSelected();
        ASSERT_TRUE (WaitForJob());

        EXPECT_EQ (! dialogs.questions.empty(), c.asked);
        if (c.asked)
        {
            EXPECT_EQ (dialogs.questions.front().message, "\"mine.syx\" already exists.\nDo you want to replace it?");
        }
        for (auto [name, text] : c.existing)
        {
            const bool replaced = std::find_if (c.written.begin(), c.written.end(),
                                                [&] (auto w) { return juce::String (w) == name; })
                                  != c.written.end();
            if (! replaced)
            {
                EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), text) << name; // kept byte for byte
            }
        }
        juce::StringArray expected;
        for (auto name : c.written)
        {
            expected.add (name);
            juce::MemoryBlock bytes;
            ASSERT_TRUE (folder.getChildFile (name).loadFileAsData (bytes)) << name;
            if (c.mode == ManagerModePresets)
            {
                PRESET_DUMP dump;
                EXPECT_TRUE (ParsePresetDumpStream (bytes.getData(), bytes.getSize(), dump)) << name;
            }
            else
            {
                juce::MemoryBlock block;
                EXPECT_TRUE (ParseIrSysex (bytes.getData(), bytes.getSize(), block)) << name;
            }
        }
        for (auto [name, text] : c.existing)
            expected.addIfNotAlreadyThere (name);
        juce::StringArray present;
        if (folder.isDirectory())
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
                present.add (f.getFileName());
        expected.sort (true);
        present.sort (true);
        EXPECT_EQ (present.joinIntoString ("|"), expected.joinIntoString ("|")); // nothing else, no file left behind

        if (c.alertStart == nullptr)
        {
            EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
        }
        else
        {
            ASSERT_EQ (dialogs.alerts.size(), 1u);
            const auto start = juce::String (c.alertStart) == "*"
                                   ? folder.getChildFile ("006_" + longName + ".syx").getFullPathName() + ": "
                               : juce::String (c.alertStart).isEmpty() ? folder.getChildFile (c.typed).getFullPathName()
                                                                       : juce::String (c.alertStart);
            EXPECT_TRUE (dialogs.alerts.front().message.startsWith (start)) << dialogs.alerts.front().message;
            EXPECT_EQ (dialogs.alerts.front().title, "TK7-Raze");
            EXPECT_EQ (dialogs.alerts.front().icon, juce::MessageBoxIconType::WarningIcon);
        }
        ASSERT_EQ ((int) host.bubbles.size(), c.bubbles);
        if (c.bubbles > 0)
        {
            EXPECT_EQ (host.bubbles.front(), (std::pair<juce::String, int> { "Export complete.", -1 }));
        }
        // The folder chosen is the next start, also after a stop; a refused replace keeps the old one.
        const auto chosenFolder = folderFails ? folder.getChildFile (c.typed) : folder;
        EXPECT_EQ (config.m_lastFileFolder, c.answers.empty() || c.answers.front() ? chosenFolder.getFullPathName()
                                                                                    : juce::String ("/no/such/folder"));
        EXPECT_FALSE (window->GetModeState().operationPending);
    }
}

TEST_F (ManagerWindow, TheStatusLineDescribesTheSelectionOfTheListHoldingTheFocus)
{
    // On the desktop, as in the application, so that the lists can hold the keyboard focus.
    stage.addToDesktop (0);
    stage.setVisible (true);
    window->SetMode (&listener, ManagerModeUserCabs);
    auto& entries = window->GetBrowser()->GetEntries (ManagerModeUserCabs);
    for (int i = 0; i < 3; ++i)
    {
        auto* e = entries.add (new BROWSER_DATA());
        e->name = "Room IR " + juce::String (i);
        e->kind = BrowserKindCab;
        e->sequenceId = i + 1;
    }
    window->GetBrowser()->RebuildList (BrowserListComponent::sortNone);
    auto& browserList = *window->GetBrowser()->GetList();
    auto& line = *window->Widgets().statusLine;
    auto selectIn = [] (OrnScrollableListCtrl& list, std::initializer_list<int> rows) {
        for (int i = 0; i < list.GetCellCount(); ++i)
            list.SetItemSelected (i, false, false, false);
        for (int r : rows)
            list.SetItemSelected (r, true, false, false);
    };
    /** What the line shows: its one text, or its three texts joined by "|". */
    auto shown = [&] {
        window->UpdateSelectionStatus();
        return line.m_overrideText.isNotEmpty() ? line.m_overrideText
                                                : line.m_leftText + "|" + line.m_middleText + "|" + line.m_rightText;
    };

    List().grabKeyboardFocus();
    ASSERT_TRUE (List().hasKeyboardFocus (true));
    selectIn (List(), {});
    EXPECT_EQ (shown(), "Nothing selected");
    selectIn (List(), { 1 });
    const auto& cab = List().GetCell (1)->m_item;
    ASSERT_TRUE (cab.showBadge);
    ASSERT_TRUE (cab.badgeText.isNotEmpty());
    EXPECT_EQ (shown(), "U1.0002|Cab 1|" + cab.badgeText);
    selectIn (List(), { 4 }); // an empty slot shows no badge
    EXPECT_EQ (shown(), "U1.0005|<EMPTY>|");
    selectIn (List(), { 0, 2 });
    EXPECT_EQ (shown(), "2 items selected");

    // The browser holding the focus is the list counted; the device list keeps its two rows.
    browserList.grabKeyboardFocus();
    ASSERT_TRUE (window->GetBrowser()->hasKeyboardFocus (true));
    selectIn (browserList, {});
    EXPECT_EQ (shown(), "Nothing selected");
    selectIn (browserList, { 2 });
    const auto& entry = browserList.GetCell (2)->m_item;
    EXPECT_EQ (shown(), entry.numberText.trim() + "|Room IR 2|" + (entry.showBadge ? entry.badgeText.trim() : juce::String()));
    selectIn (browserList, { 0, 1, 2 });
    EXPECT_EQ (shown(), "3 items selected");

    // A hidden pane is never counted, wherever the focus is; back in the device list its rows count.
    window->GetBrowser()->setVisible (false);
    EXPECT_EQ (shown(), "2 items selected");
    window->GetBrowser()->setVisible (true);
    browserList.grabKeyboardFocus();
    EXPECT_EQ (shown(), "3 items selected");
    List().grabKeyboardFocus();
    EXPECT_EQ (shown(), "2 items selected");
}

TEST_F (ManagerWindow, TheBrowserNumbersItsEntriesFromTheFirstNumberOfTheMode)
{
    // Presets count from the unit's first preset number, as the device list does; the other
    // modes from 1. The status line shows the number the row shows.
    stage.addToDesktop (0);
    stage.setVisible (true);
    const struct
    {
        int32_t mode;
        uint16_t offset;
        const char* browserFirst;
        const char* deviceFirst;
    } cases[] = {
        { ManagerModePresets, 0, "0", "000" },
        { ManagerModePresets, 1, "1", "001" },
        { ManagerModeUserCabs, 0, "1", "U1.0001" },
        { ManagerModeUserCabs, 1, "1", "U1.0001" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + " from " + juce::String (c.offset));
        auto& entries = window->GetBrowser()->GetEntries (c.mode);
        entries.clear();
        for (int i = 0; i < 3; ++i)
        {
            auto* e = entries.add (new BROWSER_DATA());
            e->name = "Entry " + juce::String (i);
            e->kind = c.mode == ManagerModePresets ? BrowserKindPreset : BrowserKindCab;
            e->sequenceId = i + 1;
        }
        config.m_presetNumberOffset = c.offset;
        window->SetMode (&listener, c.mode);
        auto& browserList = *window->GetBrowser()->GetList();
        ASSERT_EQ (browserList.GetCellCount(), 3);
        EXPECT_EQ (browserList.GetCell (0)->m_item.numberText.trim(), c.browserFirst);
        EXPECT_EQ (Number (0).trim(), c.deviceFirst);

        browserList.grabKeyboardFocus();
        ASSERT_TRUE (window->GetBrowser()->hasKeyboardFocus (true));
        browserList.SetItemSelected (1, true, true, false);
        window->UpdateSelectionStatus();
        EXPECT_EQ (window->Widgets().statusLine->m_leftText, juce::String (juce::String (c.browserFirst).getIntValue() + 1));
        EXPECT_EQ (window->Widgets().statusLine->m_middleText, "Entry 1");
    }
    stage.removeFromDesktop();
}

TEST_F (ManagerWindow, ANamRowShowsTheGearTypeOfWhatItNowHolds)
{
    tk7test::InstalledIrNamConversion conversion;
    dm->namModels.clear();
    for (int i = 0; i < 2; ++i)
    {
        ORN_NAM::NAM_METADATA meta;
        meta.Clear();
        std::strncpy (meta.texts[0], ("Model " + std::to_string (i)).c_str(), 31);
        std::strncpy (meta.texts[4], "amp", 31);
        dm->namModels.add (meta);
    }
    window->SetMode (&listener, ManagerModeNamModels);
    auto gearText = [this] (int r) {
        const auto& lines = List().GetCell (r)->m_item.extraColumns;
        return lines.empty() ? juce::String ("(no lines)") : lines.front().text;
    };
    ASSERT_EQ (gearText (1), "amp");

    // A pedal capture imported into slot 1: its row shows the pedal, not the amp it held.
    auto model = std::make_unique<NAM_MODEL>();
    juce::String ("Fuzz Capture").copyToUTF8 (model->metadata.texts[0], 31);
    juce::String ("pedal").copyToUTF8 (model->metadata.texts[4], 31);
    model->valid = 1;
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, 0, 1, tk7sim::unitModel, messages);
    juce::MemoryBlock stream;
    for (auto* m : messages)
        stream.append (m->getData(), m->getSize());
    ASSERT_TRUE (window->SetSlotData (stream, 1));
    EXPECT_EQ (Shown (1), "Fuzz Capture");
    EXPECT_EQ (gearText (1), "pedal");

    // Cut, the slot is empty and its row shows no gear type at all.
    Select ({ 0 });
    window->CopySelected (false);
    ASSERT_TRUE (WaitForJob());
    EXPECT_EQ (Shown (0), kEmptySlotName);
    EXPECT_EQ (gearText (0), "");
}

TEST_F (ManagerWindow, ACabRowWithABadgeShowsItsPendingMark)
{
    window->SetMode (&listener, ManagerModeUserCabs);
    auto& cell = *List().GetCell (1);
    ASSERT_TRUE (cell.m_item.showBadge);
    const auto marked = [&] { return cell.m_item.showIcon && cell.m_icon != nullptr; };
    EXPECT_FALSE (marked());

    // A cab put into the slot (a drop, a paste, an import) is pending: its badge and the mark both show.
    ASSERT_TRUE (window->SetSlotData (tk7test::MakeIrBlock ("Dropped Cab", 0x00), 1));
    EXPECT_TRUE (cell.m_item.showBadge);
    EXPECT_TRUE (marked());
}

TEST_F (ManagerWindow, KeysFollowTheKeyTableAndPassOnWhatTheyDoNotUse)
{
    // On the desktop, as in the application: renaming and searching open editors that take the keys.
    stage.addToDesktop (0);
    stage.setVisible (true);
    window->SetMode (&listener, ManagerModePresets);
    using KP = juce::KeyPress;
    const auto cmd = juce::ModifierKeys::commandModifier;
    const auto cmdShift = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    struct Row
    {
        const char* what;
        KP key;
        std::vector<int> selected;
        bool consumed;
    };
    // In order: each row works on what the rows before it left.
    const Row rows[] = {
        { "Backspace with nothing selected", KP (KP::backspaceKey), {}, false },
        { "Backspace clears", KP (KP::backspaceKey), { 2 }, true },
        { "Delete clears", KP (KP::deleteKey), { 5 }, true },
        { "F2 with two selected", KP (KP::F2Key), { 3, 4 }, false },
        { "Command+C with nothing selected", KP ('c', cmd, 0), {}, false },
        { "Command+E with nothing selected", KP ('e', cmd, 0), {}, false },
        { "Command+I with two selected", KP ('i', cmd, 0), { 3, 4 }, false },
        { "Command+V with an empty clipboard", KP ('v', cmd, 0), { 7 }, false },
        { "Command+X cuts (a cleared slot: nothing to read)", KP ('X', cmd, 0), { 2 }, true },
        { "Command+V pastes the cut slot", KP ('v', cmd, 0), { 8 }, true },
        { "a plain letter", KP ('k'), { 3 }, false },
        { "Command+A is the list's", KP ('a', cmd, 0), { 3 }, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        Select ({});
        for (int r : row.selected)
            List().SetItemSelected (r, true, false, false);
        EXPECT_EQ (window->keyPressed (row.key), row.consumed);
    }
    EXPECT_EQ (Flags (2), (uint32_t) SLOT_CLEAR);
    EXPECT_EQ (Flags (5), (uint32_t) SLOT_CLEAR);
    EXPECT_NE (Flags (8), 0u);
    EXPECT_EQ (window->GetModeState().clipboard.size(), 1);
    EXPECT_EQ (Flags (7), 0u);
    EXPECT_EQ (window->SelectedIndices().size(), 1u); // Command+A went on to the list

    // Command+Z reverts the selected slots unasked, Command+Shift+Z all of them after asking.
    dialogs.questions.clear();
    Select ({ 2 });
    EXPECT_TRUE (window->keyPressed (KP ('z', cmd, 0)));
    EXPECT_EQ (Flags (2), 0u);
    EXPECT_EQ (Flags (5), (uint32_t) SLOT_CLEAR);
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_TRUE (window->keyPressed (KP ('Z', cmdShift, 0)));
    EXPECT_EQ (Flags (5), 0u);
    EXPECT_EQ (Flags (8), 0u);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].message, "Are you sure you want to undo all unsaved changes?");
    // Command+S is taken even with nothing to save, with Shift too.
    for (const auto& save : { KP ('s', cmd, 0), KP ('S', cmdShift, 0) })
    {
        dialogs.alerts.clear();
        EXPECT_TRUE (window->keyPressed (save)) << save.getTextDescription();
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_EQ (dialogs.alerts.back().message, "Nothing to save.");
    }
    // F2, Backspace and Delete are taken whatever modifier is held.
    const auto shift = juce::ModifierKeys::shiftModifier;
    const Row held[] = {
        { "Command+Backspace clears", KP (KP::backspaceKey, cmd, 0), { 10 }, true },
        { "Command+Delete clears", KP (KP::deleteKey, cmd, 0), { 11 }, true },
        { "Command+Shift+C copies", KP ('C', cmdShift, 0), { 10 }, true },
    };
    for (const auto& row : held)
    {
        SCOPED_TRACE (row.what);
        Select ({});
        for (int r : row.selected)
            List().SetItemSelected (r, true, false, false);
        EXPECT_EQ (window->keyPressed (row.key), row.consumed);
    }
    EXPECT_EQ (Flags (10), (uint32_t) SLOT_CLEAR);
    EXPECT_EQ (Flags (11), (uint32_t) SLOT_CLEAR);
    for (const auto& rename : { KP (KP::F2Key, cmd, 0), KP (KP::F2Key, shift, 0) })
    {
        SCOPED_TRACE (rename.getTextDescription());
        Select ({ 12 });
        EXPECT_TRUE (window->keyPressed (rename));
        auto* cell = List().GetCell (12);
        ASSERT_NE (cell, nullptr);
        EXPECT_TRUE (cell->RenameLabel().isBeingEdited());
        cell->RenameLabel().hideEditor (true);
        Select ({ 12, 13 });
        EXPECT_FALSE (window->keyPressed (rename));
    }
    window->RevertSlots (true, false);

    // F3 types into the window's search, Shift+F3 into the browser's.
    auto* browserSearch = window->GetBrowser()->GetSearchField();
    ASSERT_NE (window->Widgets().editSearch, nullptr);
    ASSERT_NE (browserSearch, nullptr);
    EXPECT_TRUE (window->keyPressed (KP (KP::F3Key)));
    EXPECT_TRUE (window->Widgets().editSearch->IsEditingText());
    EXPECT_FALSE (window->Widgets().btnSearchClear->isVisible());
    EXPECT_TRUE (window->keyPressed (KP (KP::F3Key, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (window->Widgets().editSearch->IsEditingText());
    EXPECT_TRUE (browserSearch->IsEditingText());
    EXPECT_TRUE (window->keyPressed (KP (KP::F3Key)));
    EXPECT_FALSE (browserSearch->IsEditingText());
    window->Widgets().editSearch->HideEditor();

    // While a job runs every key but Escape is swallowed.
    ASSERT_TRUE (window->SetSlotData (browsertest::PresetDump (17, "Saved Lead", 3), 3));
    window->SaveChanges();
    ASSERT_NE (window->GetThread(), nullptr);
    EXPECT_TRUE (window->keyPressed (KP ('k')));
    EXPECT_TRUE (window->keyPressed (KP ('v', cmd, 0)));
    ASSERT_TRUE (WaitForJob());

    // The slot menu shows the binding table's key beside the entry.
    window->ShowSlotMenu();
    juce::String clearKey;
    for (juce::PopupMenu::MenuItemIterator it (dialogs.lastMenu); it.next();)
        if (it.getItem().itemID == Cmd::manageClear)
            clearKey = it.getItem().shortcutKeyDescription;
    EXPECT_EQ (clearKey, juce::KeyPress (juce::KeyPress::backspaceKey).getTextDescriptionWithIcons());

    EXPECT_TRUE (window->keyPressed (KP (KP::escapeKey)));
    EXPECT_FALSE (window->isVisible());
}

TEST_F (ManagerWindow, TheJumpToDropDownScrollsToItsEntry)
{
    window->SetMode (&listener, ManagerModePresets);
    ASSERT_NE (window->Widgets().dropdownJumpTo, nullptr);
    EXPECT_FALSE (window->Widgets().dropdownJumpTo->isVisible()); // presets have no entries

    window->SetMode (&listener, ManagerModeUserCabs);
    auto& jump = *window->Widgets().dropdownJumpTo;
    EXPECT_TRUE (jump.isVisible());
    ASSERT_EQ (jump.m_items.size(), 5);
    EXPECT_EQ (jump.m_items[4]->name, "5");
    EXPECT_EQ (jump.m_items[4]->text, "U1.1024");
    EXPECT_EQ (jump.m_selectedIndex, 0);
    ASSERT_NE (jump.m_valueLabel, nullptr);
    EXPECT_EQ (jump.m_valueLabel->getText(), "U1.0001");

    auto& view = List().GetViewport();
    auto* last = List().GetCell (1023);
    ASSERT_NE (last, nullptr);
    EXPECT_FALSE (view.getViewArea().intersects (last->getBounds()));
    dialogs.menuAnswers = { 5 }; // the menu's ids are the entries' places from 1
    jump.ShowPopup();
    ASSERT_EQ (dialogs.menus.size(), 1u);
    EXPECT_EQ (dialogs.menus.back().size(), 5u);
    EXPECT_TRUE (view.getViewArea().contains (last->getBounds()));
    EXPECT_EQ (window->SelectedIndices(), (std::vector<int32_t> { 1023 })); // the row jumped to is the one selected
    EXPECT_EQ (jump.m_selectedIndex, 4);
    EXPECT_EQ (jump.m_valueLabel->getText(), "U1.1024");

    // A click on the arrow mark opens the entries too.
    dialogs.menuAnswers = { 2 };
    jump.mouseDown (listtest::Event (*jump.m_label, { 4, 4 }, listtest::leftButton));
    ASSERT_EQ (dialogs.menus.size(), 2u);
    EXPECT_EQ (jump.m_selectedIndex, 1);
    EXPECT_TRUE (view.getViewArea().contains (List().GetCell (255)->getBounds()));

    // A new mode starts again from its first entry.
    window->SetMode (&listener, ManagerModeUserCabs);
    EXPECT_EQ (jump.m_selectedIndex, 0);
}

TEST_F (ManagerWindow, JumpToSelectsTheRowOfTheChosenValue)
{
    // The unit is on preset 7: the presets open with that row marked as the current one.
    {
        const juce::ScopedLock lock (dm->statusLock);
        dm->statusValid = true;
        dm->status.presetNumber = 7;
    }
    const juce::String notShown = "The chosen value is not in the current view.\nPlease change the bank and/or search criteria.";
    struct Case
    {
        int mode;
        int32_t value;
        std::vector<int32_t> selected; // afterwards; the row the mode opened with when nothing moves
        bool alert;
    } cases[] = {
        { ManagerModePresets, 3, { 3 }, false },
        { ManagerModePresets, kPresetCount - 1, { kPresetCount - 1 }, false },
        { ManagerModePresets, kPresetCount, { kPresetCount - 1 }, false },      // beyond the rows: the last
        { ManagerModePresets, kPresetCount + 40, { kPresetCount - 1 }, false },
        { ManagerModePresets, -1, { 7 }, false },                              // the current row
        { ManagerModePresets, -2, { 7 }, false },                              // nothing happens
        { ManagerModeUserCabs, -1, {}, true },                                 // no current row among the cabs
        { ManagerModeUserCabs, 1500, { 1023 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + " / " + juce::String (c.value));
        window->SetMode (&listener, c.mode);
        if (c.value == -1 && c.mode == ManagerModePresets)
            Select ({ 100 }); // the current row is found by its mark, not by the selection
        auto& jump = *window->Widgets().dropdownJumpTo;
        jump.ClearItems();
        jump.AddItem ("1", "first", 0);
        jump.AddItem ("2", "chosen", c.value);
        dialogs.alerts.clear();
        dialogs.menuAnswers = { 2 };
        jump.ShowPopup();
        EXPECT_EQ (window->SelectedIndices(), c.selected);
        ASSERT_EQ (dialogs.alerts.size(), c.alert ? 1u : 0u);
        if (c.alert)
        {
            EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::NoIcon);
            EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");
            EXPECT_EQ (dialogs.alerts[0].message, notShown);
        }
        if (! c.selected.empty())
        {
            auto* row = List().GetCell (c.selected.front());
            EXPECT_TRUE (List().GetViewport().getViewArea().contains (row->getBounds()));
        }
    }
}

namespace
{
juce::TextButton* ButtonNamed (juce::AlertWindow& box, const juce::String& name)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getName() == name)
            return button;
    return nullptr;
}
} // namespace

TEST_F (ManagerWindow, PicturesOfTheSlotMenuAndTheSaveQuestion)
{
    window->SetMode (&listener, ManagerModeUserCabs);
    auto* look = window->GetPopupLook();
    ASSERT_NE (look, nullptr);

    // The slot menu in the framework's own menu window, opened by the selected cell.
    Select ({ 1 });
    dialogs.parent = window.get();
    dialogs.target = List().GetCell (1);
    const auto before = tk7test::ChildrenOf (*window);
    window->ShowSlotMenu();
    auto* menuWindow = tk7test::WaitForMenuWindow (*window, before);
    ASSERT_NE (menuWindow, nullptr);
    auto image = tk7test::SaveScreenshot (*window, "manager-menu");
    const auto menuArea = menuWindow->getBounds();
    EXPECT_TRUE (window->getLocalBounds().contains (menuArea)) << menuArea.toString();
    EXPECT_GE (menuArea.getHeight(), 200) << menuArea.toString(); // the cab table's rows
    EXPECT_TRUE (menuArea.expanded (8).intersects (tk7test::AreaIn (*window, *List().GetCell (1))));
    // The window's popup look: its surface inside and the rows' texts in its text colour.
    EXPECT_GT (tk7test::ShareNear (image, menuArea.reduced (4), look->findColour (juce::PopupMenu::backgroundColourId), 6), 0.5f);
    EXPECT_TRUE (tk7test::HasInk (image, menuArea.reduced (6), 32, 200));
    EXPECT_GT (tk7test::ShareNear (image, menuArea, look->findColour (juce::PopupMenu::textColourId), 24), 0.002f);
    juce::PopupMenu::dismissAllActiveMenus();
    tk7test::RunMessageLoopUntil ([&] { return ! window->getChildren().contains (menuWindow); }, 3000);
    dialogs.parent = nullptr;
    dialogs.target = nullptr;

    // The save question: Cancel changes nothing; its box wears the window's look, OK the primary colours.
    window->ClearSelected();
    dialogs.answers = { false };
    window->SaveChanges();
    EXPECT_EQ (Flags (1), (uint32_t) SLOT_CLEAR);
    EXPECT_EQ (window->GetThread(), nullptr);
    ASSERT_EQ (dialogs.toggleLooks.size(), 1u);
    ASSERT_TRUE (dialogs.toggleLooks.back());
    const auto& asked = dialogs.questions.back();
    ToggleQuestionBox box (asked.icon, asked.title, asked.message, dialogs.toggleTexts.back(), false);
    dialogs.toggleLooks.back() (box);
    EXPECT_EQ (&box.getLookAndFeel(), static_cast<juce::LookAndFeel*> (look));
    auto* ok = ButtonNamed (box, "OK");
    auto* cancel = ButtonNamed (box, "Cancel");
    ASSERT_NE (ok, nullptr);
    ASSERT_NE (cancel, nullptr);
    const auto& colours = window->GetPopupColours();
    EXPECT_EQ (ok->findColour (juce::TextButton::buttonColourId), colours.primaryButtonFill);
    EXPECT_EQ (ok->findColour (juce::TextButton::textColourOffId), colours.primaryButtonText);
    EXPECT_EQ (ok->findColour (juce::TextButton::textColourOnId), colours.primaryButtonText);
    EXPECT_NE (cancel->findColour (juce::TextButton::buttonColourId), colours.primaryButtonFill);

    image = tk7test::SaveScreenshot (box, "manager-save-question");
    const auto okArea = tk7test::AreaIn (box, *ok), cancelArea = tk7test::AreaIn (box, *cancel);
    EXPECT_GT (tk7test::ShareNear (image, okArea.reduced (4), colours.primaryButtonFill, 8), 0.4f);
    EXPECT_EQ (tk7test::ShareNear (image, cancelArea.reduced (4), colours.primaryButtonFill, 8), 0.0f);
    EXPECT_GT (tk7test::ShareNear (image, cancelArea.reduced (4), look->findColour (juce::TextButton::buttonColourId), 8), 0.4f);
    EXPECT_TRUE (tk7test::HasInk (image, okArea.reduced (2)));
    const auto checkArea = tk7test::AreaIn (box, box.check);
    EXPECT_TRUE (tk7test::HasInk (image, checkArea));
    EXPECT_FALSE (tk7test::HasInk (image, checkArea.translated (0, -checkArea.getHeight()))); // its text only once
    EXPECT_GT (tk7test::ShareNear (image, box.getLocalBounds().reduced (8).withHeight (12),
                                   look->findColour (juce::AlertWindow::backgroundColourId), 6), 0.8f);
    // The toggle lies below the question's text and above the buttons, whole.
    EXPECT_TRUE (box.getLocalBounds().contains (box.check.getBounds()));
    EXPECT_LT (box.check.getBottom(), ok->getY());
    EXPECT_GE (box.check.getWidth(), juce::Font (15.0f).getStringWidth (dialogs.toggleTexts.back()));

    // Nothing pending: "Nothing to save." in the window's look, without a primary button.
    window->RevertSlots (true, false);
    window->SaveChanges();
    ASSERT_FALSE (dialogs.alerts.empty());
    const auto& nothing = dialogs.alerts.back();
    EXPECT_EQ (nothing.message, "Nothing to save.");
    ASSERT_TRUE (nothing.look);
    juce::AlertWindow plain (nothing.title, nothing.message, nothing.icon);
    plain.addButton ("OK", 1);
    nothing.look (plain);
    EXPECT_EQ (&plain.getLookAndFeel(), static_cast<juce::LookAndFeel*> (look));
    EXPECT_NE (ButtonNamed (plain, "OK")->findColour (juce::TextButton::buttonColourId), colours.primaryButtonFill);
}

/** The main window the window's host names: the stage it lies in. */
struct StageHost : ManagerHost
{
    explicit StageHost (juce::Component& s) : stage (s) {}
    juce::Component* GetMainWindow() override { return &stage; }
    juce::Component& stage;
};

/** The framework's menu window once it shows, on the desktop or inside `inside`; null when none came. */
juce::Component* WaitForDesktopMenu (juce::Component& inside)
{
    juce::Component* found = nullptr;
    tk7test::RunMessageLoopUntil ([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && found == nullptr; ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == "menu" && c->isVisible())
                found = c;
        for (auto* child : inside.getChildren())
            if (found == nullptr && child->getName() == "menu" && child->isVisible())
                found = child;
        return found != nullptr;
    }, 3000);
    return found;
}

TEST_F (ManagerWindow, TheMainWindowWearsThePopupLookWhileTheWindowShows)
{
    StageHost host (stage);
    window->SetHost (&host);
    auto* look = window->GetPopupLook();
    ASSERT_NE (look, nullptr);
    // A drop-down of the main window beside the window, as the editor's are.
    juce::ComboBox dropDown;
    dropDown.addItem ("Clean", 1);
    dropDown.addItem ("Lead", 2);
    dropDown.setBounds (10, 10, 160, 24);
    stage.addAndMakeVisible (dropDown);
    dropDown.toBack();
    stage.addToDesktop (0);
    stage.setVisible (true);
    auto* plain = &stage.getLookAndFeel();
    ASSERT_NE (plain, static_cast<juce::LookAndFeel*> (look));

    const auto surface = look->findColour (juce::PopupMenu::backgroundColourId);
    for (int round = 0; round < 2; ++round) // a second opening after a close puts it on again
    {
        SCOPED_TRACE (round);
        window->SetMode (&listener, ManagerModePresets);
        ASSERT_TRUE (window->isVisible());
        EXPECT_EQ (&stage.getLookAndFeel(), static_cast<juce::LookAndFeel*> (look));
        EXPECT_EQ (&dropDown.getLookAndFeel(), static_cast<juce::LookAndFeel*> (look));

        // Its menu opens in the popup colours.
        dropDown.showPopup();
        auto* menu = WaitForDesktopMenu (stage);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (&menu->getLookAndFeel(), static_cast<juce::LookAndFeel*> (look));
        tk7test::RunMessageLoopUntil ([&] { return menu->getHeight() > 8; }, 3000);
        const auto picture = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
        EXPECT_GT (tk7test::ShareNear (picture, picture.getBounds().reduced (4), surface, 6), 0.5f);
        juce::Component::SafePointer<juce::Component> open (menu);
        juce::PopupMenu::dismissAllActiveMenus();
        tk7test::RunMessageLoopUntil ([&] { return open == nullptr || ! open->isVisible(); }, 3000);

        window->CloseManager (false);
        ASSERT_FALSE (window->isVisible());
        EXPECT_EQ (&stage.getLookAndFeel(), plain);
        EXPECT_EQ (&dropDown.getLookAndFeel(), plain);
        EXPECT_NE (dropDown.findColour (juce::PopupMenu::backgroundColourId), surface);
    }

    // The title bar's connection text follows the link through both looks.
    {
        auto* previousDefault = &juce::LookAndFeel::getDefaultLookAndFeel();
        OrnLookAndFeel appLook (skin);
        appLook.SetConnected (true);
        juce::LookAndFeel::setDefaultLookAndFeel (&appLook);
        window->SetMode (&listener, ManagerModePresets);
        EXPECT_TRUE (look->IsConnected());
        look->SetConnected (false); // the link dropped while the window showed
        window->CloseManager (false);
        EXPECT_EQ (&stage.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&appLook));
        EXPECT_FALSE (appLook.IsConnected());
        juce::LookAndFeel::setDefaultLookAndFeel (previousDefault);
    }

    // Gone while it shows: the main window is left with its own look, not a dead one.
    window->SetMode (&listener, ManagerModePresets);
    ASSERT_EQ (&stage.getLookAndFeel(), static_cast<juce::LookAndFeel*> (look));
    window.reset();
    EXPECT_EQ (&stage.getLookAndFeel(), plain);
    stage.removeFromDesktop();
}

/** Tells whether the keyboard focus left `window` (another test's window took the shared desktop's). */
struct FocusWatch : juce::FocusChangeListener
{
    explicit FocusWatch (juce::Component& w) : window (w) { juce::Desktop::getInstance().addFocusChangeListener (this); }
    ~FocusWatch() override { juce::Desktop::getInstance().removeFocusChangeListener (this); }
    void globalFocusChanged (juce::Component* focused) override
    {
        lost = lost || focused == nullptr || ! (focused == &window || window.isParentOf (focused));
    }
    juce::Component& window;
    bool lost = false;
};

TEST_F (ManagerWindow, RenameInPlaceHoldsTheFocusTakesTheTypedNameOnReturnAndNothingOnEscape)
{
    // On the desktop, as in the application: the editor holds the keyboard while it is typed into.
    stage.addToDesktop (0);
    stage.setVisible (true);
    window->SetMode (&listener, ManagerModePresets);
    /** Types into the open editor of the row and ends with the key; false when the focus left
        the window meanwhile (the editor then took the text as on any loss of focus). */
    auto type = [this] (int row, const juce::String& text, int endKey) {
        auto* editor = List().GetCell (row)->RenameLabel().getCurrentTextEditor();
        if (editor == nullptr)
            return false;
        editor->grabKeyboardFocus();
        FocusWatch watch (stage);
        if (! editor->hasKeyboardFocus (false))
            return false;
        editor->selectAll();
        for (int i = 0; i < text.length(); ++i)
            editor->keyPressed (juce::KeyPress ((int) text[i], juce::ModifierKeys(), text[i]));
        editor->keyPressed (juce::KeyPress (endKey));
        tk7test::DeliverPostedMessages(); // the editor reports its text, Return and Escape by messages
        return ! watch.lost;
    };
    const struct
    {
        int row;
        const char* typed;
        int endKey;
        juce::String shown;
        uint32_t flags;
    } cases[] = {
        { 3, "Amp Warm", juce::KeyPress::returnKey, "Amp Warm", SLOT_NAME_CHANGED },
        { 4, "Nope", juce::KeyPress::escapeKey, "Lead 12", 0 },
        { 5, "0123456789012345678901234567890123456789", juce::KeyPress::returnKey,
          "0123456789012345678901234567890", SLOT_NAME_CHANGED }, // cut at the unit's 31 characters
        { 6, "Caf\xc3\xa9 Tone", juce::KeyPress::returnKey, "Caf Tone", SLOT_NAME_CHANGED }, // printable ASCII only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        bool typed = false;
        for (int attempt = 0; attempt < 3 && ! typed; ++attempt)
        {
            Select ({ c.row });
            ASSERT_TRUE (window->BeginRename());
            EXPECT_FALSE (window->BeginRename()); // already editing
            auto* editor = List().GetCell (c.row)->RenameLabel().getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->getText(), Shown (c.row)); // it opens on the shown name
            typed = type (c.row, juce::String::fromUTF8 (c.typed), c.endKey);
            ASSERT_TRUE (WaitForJob());
            if (! typed)
            {
                List().GetCell (c.row)->RenameLabel().hideEditor (true);
                window->RevertSlots (false, false);
            }
        }
        ASSERT_TRUE (typed) << "another window kept the keyboard";
        EXPECT_FALSE (List().GetCell (c.row)->RenameLabel().isBeingEdited());
        EXPECT_EQ (Shown (c.row), c.shown);
        EXPECT_EQ (Flags (c.row), c.flags);
        if (c.flags != 0)
        {
            EXPECT_EQ (window->GetModeState().slotStates.GetSlot (c.row)->name, c.shown);
            EXPECT_GT (window->GetModeState().slotStates.GetSlot (c.row)->data.getSize(), 0u); // read for Save
        }
    }
    // Several cells selected: no editor.
    Select ({ 3, 4 });
    EXPECT_FALSE (window->BeginRename());

    // Saved: the unit holds the new name.
    config.m_promptManagerSave = false;
    window->SaveChanges();
    ASSERT_TRUE (WaitForJob());
    EXPECT_EQ (Flags (3), 0u);
    State ([] (tk7sim::UnitState& s) { EXPECT_EQ (s.presetNames[3], "Amp Warm"); });

    // An empty cab refuses with its text and opens no editor.
    window->SetMode (&listener, ManagerModeUserCabs);
    Select ({ 10 });
    const auto before = dialogs.alerts.size();
    EXPECT_FALSE (window->BeginRename());
    ASSERT_EQ (dialogs.alerts.size(), before + 1);
    EXPECT_EQ (dialogs.alerts.back().message,
               "Unable to rename User Cab.\nThe cabinet data is either EMPTY or has been marked for deletion.");
    EXPECT_FALSE (List().GetCell (10)->RenameLabel().isBeingEdited());
    stage.removeFromDesktop();
}

TEST_F (ManagerWindow, ImportThroughTheChooserFillsTheSelectedSlotOrChangesNothing)
{
    tk7test::TempFolder temp;
    const auto mine = temp.dir.getChildFile ("Mine.syx"), cab = temp.dir.getChildFile ("Room.syx"),
               blank = temp.dir.getChildFile ("Blank.syx");
    const auto preset = browsertest::PresetDump (17, "Mine");
    const auto cabData = browsertest::CabStream ("Room");
    ASSERT_TRUE (mine.replaceWithData (preset.getData(), preset.getSize()));
    ASSERT_TRUE (cab.replaceWithData (cabData.getData(), cabData.getSize()));
    ASSERT_TRUE (blank.create());
    config.m_lastImportFolder = temp.dir.getChildFile ("gone").getFullPathName();

    const struct
    {
        int mode;
        juce::File answer; // none: cancelled
        const char* title;
        const char* shown;  // the slot's name after the import (a preset's needs a translator: not checked)
        const char* alert;  // the start of the text shown, or none
    } cases[] = {
        { ManagerModePresets, {}, "Import Preset", "Preset", nullptr },
        { ManagerModePresets, mine, "Import Preset", nullptr, nullptr },
        { ManagerModePresets, cab, "Import Preset", "Preset", "" },
        { ManagerModePresets, blank, "Import Preset", "Preset", "Unable to import file." },
        { ManagerModeUserCabs, cab, "Import User Cab", "Room", nullptr },
        { ManagerModeUserCabs, mine, "Import User Cab", "<EMPTY>", "" },
    };
    const int row = 7;
    auto start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.title) + " " + c.answer.getFileName());
        window->SetMode (&listener, c.mode);
        Select ({ row });
        dialogs.openAnswers.clear();
        if (c.answer != juce::File())
            dialogs.openAnswers.push_back (c.answer);
        const auto alerts = dialogs.alerts.size();
        const auto choosers = dialogs.openChoosers.size();
        window->ImportIntoSelected();
        ASSERT_EQ (dialogs.openChoosers.size(), choosers + 1);
        const auto& chooser = dialogs.openChoosers.back();
        EXPECT_EQ (chooser.title, c.title);
        EXPECT_EQ (chooser.patterns, c.mode == ManagerModePresets ? "*.syx" : "*.syx;*.wav;*.ir"); // the mode's file kinds
        // The documents while the kept folder is gone; once a file was chosen, its folder.
        EXPECT_EQ (chooser.initial, start);
        if (c.answer != juce::File())
            start = temp.dir;
        if (c.shown != nullptr)
        {
            EXPECT_EQ (Shown (row), c.shown);
        }
        const bool changed = c.alert == nullptr && c.answer != juce::File();
        EXPECT_EQ (Flags (row), changed ? (uint32_t) SLOT_CHANGED : 0u);
        EXPECT_EQ (dialogs.alerts.size(), alerts + (c.alert != nullptr ? 1 : 0));
        if (c.alert != nullptr && dialogs.alerts.size() > alerts)
        {
            EXPECT_TRUE (dialogs.alerts.back().message.startsWith (c.alert)) << dialogs.alerts.back().message;
        }
        if (changed)
        {
            const auto& data = window->GetModeState().slotStates.GetSlot (row)->data;
            EXPECT_GT (data.getSize(), 0u);
            if (c.mode == ManagerModePresets)
            {
                EXPECT_EQ (data, preset); // the unit's own model: stored as read
            }
        }
        window->RevertSlots (true, false);
    }
    EXPECT_EQ (juce::File (config.m_lastImportFolder), temp.dir);
}

TEST_F (ManagerWindow, ACabImportThatDoesNotConvertLeavesTheSlotAndNamesTheFile)
{
    // A cab stream with its header and its end but none of its samples: taken as one IR by
    // the import check, it gives no IR when converted.
    const auto whole = browsertest::CabStream ("Hollow");
    const auto* bytes = static_cast<const uint8_t*> (whole.getData());
    std::vector<size_t> ends;
    for (size_t i = 0; i < whole.getSize(); ++i)
        if (bytes[i] == 0xF7)
            ends.push_back (i + 1);
    ASSERT_GE (ends.size(), 3u);
    juce::MemoryBlock hollow (bytes, ends.front());
    hollow.append (bytes + ends[ends.size() - 2], ends.back() - ends[ends.size() - 2]);
    tk7test::TempFolder temp;
    const auto file = temp.dir.getChildFile ("Hollow.syx");
    ASSERT_TRUE (file.replaceWithData (hollow.getData(), hollow.getSize()));

    window->SetMode (&listener, ManagerModeUserCabs);
    ASSERT_TRUE (window->CheckSysexImport (file, hollow, false));
    Select ({ 1 });
    dialogs.alerts.clear();
    dialogs.openAnswers = { file };
    EXPECT_TRUE (window->keyPressed (juce::KeyPress ('i', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to convert:\nHollow.syx");
    EXPECT_EQ (dialogs.alerts[0].title, "Manage Cabs");
    EXPECT_EQ (Shown (1), "Cab 1");
    EXPECT_EQ (Flags (1), 0u);
    EXPECT_EQ (window->GetModeState().slotStates.GetSlot (1)->data.getSize(), 0u);
    // Nothing to write: the unit's cab stays.
    window->SaveChanges();
    EXPECT_EQ (dialogs.alerts.back().message, "Nothing to save.");
}

TEST_F (ManagerWindow, OnlyAWholeIrStreamImportsIntoACabSlotAndTheUnitGetsItsSamples)
{
    // An IR of real samples, and the messages a file of it is made of.
    std::vector<uint32_t> words (kIrBlockWords, 0);
    {
        juce::MemoryBlock header (kIrHeaderBytes, true);
        SetIrHeaderName (header.getData(), header.getSize(), "Room");
        static_cast<uint8_t*> (header.getData())[31] = kIrFormatNormal;
        std::memcpy (words.data(), header.getData(), kIrHeaderBytes);
        for (size_t i = 8; i < words.size(); ++i)
        {
            const float sample = std::sin ((float) i * 0.05f) * std::exp (-(float) i / 400.0f);
            std::memcpy (&words[i], &sample, 4);
        }
    }
    using Bytes = tk7sim::Bytes;
    auto frame = [] (uint8_t function, std::initializer_list<std::pair<uint32_t, int>> fields, const uint32_t* w = nullptr,
                     size_t n = 0) {
        Bytes p;
        for (auto [value, septets] : fields)
            tk7sim::PutSeptets (p, value, septets);
        for (size_t i = 0; i < n; ++i)
            tk7sim::PutSeptets (p, w[i], 5);
        return tk7sim::Frame (tk7sim::unitModel, function, p);
    };
    auto xorOf = [] (const uint32_t* w, size_t n) {
        uint32_t x = 0;
        for (size_t i = 0; i < n; ++i)
            x ^= w[i];
        return x;
    };
    // Header, data messages of up to 256 words (counting `counted` in the last), end.
    auto stream = [&] (uint8_t header, uint32_t headerWords, size_t joined, size_t counted, uint32_t endXor) {
        std::vector<Bytes> m;
        m.push_back (header == 0x7A ? frame (0x7A, { { 2048, 2 }, { headerWords, 2 } })
                                    : frame (0x5A, { { 2, 1 }, { 0, 2 }, { headerWords, 3 } }));
        for (size_t first = 0; first < joined; first += 256)
        {
            const size_t n = juce::jmin ((size_t) 256, joined - first);
            const bool last = first + n >= joined;
            m.push_back (frame (header + 1, { { (uint32_t) (last ? counted - first : n), 2 } }, words.data() + first, n));
        }
        m.push_back (frame (header + 2, { { endXor, 5 } }));
        return m;
    };
    const auto x = xorOf (words.data(), words.size());
    auto trailing = stream (0x7A, 2048, 2048, 2048, x);
    trailing.push_back (frame (0x7B, { { 1, 2 } }, words.data(), 1));

    const struct
    {
        const char* file;
        std::vector<Bytes> messages;
        int slot;
        bool taken;
    } cases[] = {
        { "Whole.syx", stream (0x7A, 2048, 2048, 2048, x), 4, true },
        { "Banked.syx", stream (0x5A, 2048, 2048, 2048, x), 5, true },
        // Header and end agree on a quarter of a block: no IR is that short.
        { "Quarter.syx", stream (0x7A, 512, 512, 512, xorOf (words.data(), 512)), 6, false },
        // The last message counts a word it does not carry; the end's XOR is that of a zero there.
        { "Holed.syx", stream (0x7A, 2048, 2047, 2048, x ^ words.back()), 7, false },
        // A message after the end the block was checked by.
        { "Trailing.syx", trailing, 8, false },
    };
    config.m_irOutputFormat = IrOutputNormal;
    window->SetMode (&listener, ManagerModeUserCabs);
    tk7test::TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto file = folder.dir.getChildFile (c.file);
        juce::MemoryBlock bytes;
        for (const auto& m : c.messages)
            bytes.append (m.data(), m.size());
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto before = Shown (c.slot);
        Select ({ c.slot });
        dialogs.alerts.clear();
        dialogs.openAnswers = { file };
        EXPECT_TRUE (window->keyPressed (juce::KeyPress ('i', juce::ModifierKeys::commandModifier, 0)));
        if (c.taken)
        {
            EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
            EXPECT_EQ (Shown (c.slot), "Room");
            EXPECT_EQ (Flags (c.slot), (uint32_t) SLOT_CHANGED);
        }
        else
        {
            EXPECT_EQ (dialogs.alerts.size(), 1u);
            if (! dialogs.alerts.empty())
            {
                EXPECT_EQ (dialogs.alerts[0].message, "Unable to convert:\n" + juce::String (c.file));
            }
            EXPECT_EQ (Shown (c.slot), before);
            EXPECT_EQ (Flags (c.slot), 0u);
        }
    }

    // Saved: the unit holds the whole IRs' samples as they came, and nothing where the rest were refused.
    tk7test::InstalledIrNamConversion conversion;
    config.m_promptManagerSave = false;
    window->SaveChanges();
    ASSERT_TRUE (WaitForJob());
    State ([&] (tk7sim::UnitState& s) {
        for (const auto& c : cases)
        {
            const auto stored = s.cabData.find (CabIdOf (CabBankUser, c.slot));
            EXPECT_EQ (stored != s.cabData.end(), c.taken) << c.file;
            if (c.taken && stored != s.cabData.end())
            {
                EXPECT_TRUE (stored->second == words) << c.file;
            }
        }
    });
}

namespace
{
/** The ids of a menu's items and the titles of its submenus, depth first, as one list. */
juce::StringArray Outline (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            out.add ("-");
        else if (item.subMenu != nullptr)
        {
            out.add ("[" + item.text);
            out.addArray (Outline (*item.subMenu));
            out.add ("]");
        }
        else
            out.add (juce::String (item.itemID));
    }
    return out;
}
} // namespace

TEST_F (ManagerWindow, ButtonsRefreshByModeClearTheSearchAndOpenTheBrowserWhereItWas)
{
    // Refresh asks the listener for the mode's names. This listener queues nothing: the
    // wait is over at once and the controls come back.
    const std::pair<int32_t, int> refreshes[] = { { ManagerModePresets, 0 }, { ManagerModeUserCabs, 1 },
                                                  { ManagerModeLongformCabs, 2 }, { ManagerModeNamModels, 4 } };
    for (auto [mode, kind] : refreshes)
    {
        SCOPED_TRACE (mode);
        window->SetMode (&listener, mode);
        listener.requests.clear();
        dialogs.questions.clear();
        ASSERT_NE (window->Widgets().btnRefresh, nullptr);
        ASSERT_TRUE (Click (window->Widgets().btnRefresh));
        EXPECT_EQ (listener.requests, (std::vector<int> { kind }));
        EXPECT_TRUE (dialogs.questions.empty()); // nothing pending: nothing asked
        EXPECT_FALSE (window->IsAwaitingNames());
        EXPECT_TRUE (window->AreControlsEnabled());
        EXPECT_TRUE (List().isEnabled());
        EXPECT_TRUE (window->isVisible());
    }
    // With a pending slot it asks first; Cancel asks for nothing and leaves the slot, OK discards it.
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 6 });
    window->ClearSelected();
    ASSERT_EQ (Flags (6), (uint32_t) SLOT_CLEAR);
    listener.requests.clear();
    dialogs.questions.clear();
    dialogs.answers = { false, true };
    ASSERT_TRUE (Click (window->Widgets().btnRefresh));
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].message,
               "Warning: your unsaved changes will be discarded when refreshing.\n\nDo you want to refresh?");
    EXPECT_EQ (dialogs.questions[0].title, "Manage Presets");
    EXPECT_TRUE (listener.requests.empty());
    EXPECT_EQ (Flags (6), (uint32_t) SLOT_CLEAR);
    EXPECT_TRUE (window->AreControlsEnabled());
    ASSERT_TRUE (Click (window->Widgets().btnRefresh));
    EXPECT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (listener.requests, (std::vector<int> { 0 }));
    EXPECT_EQ (Flags (6), 0u);
    EXPECT_EQ (Shown (6), "Preset");

    window->SetMode (&listener, ManagerModePresets);
    window->Widgets().editSearch->SetValueText ("Amp");
    window->SearchSlots ("Amp");
    ASSERT_EQ (window->Widgets().labelSearchStatus->getText(), "1 matching item");
    ASSERT_TRUE (Click (window->Widgets().btnSearchClear));
    EXPECT_EQ (window->Widgets().editSearch->GetShownText(), "");
    EXPECT_EQ (window->Widgets().labelSearchStatus->getText(), "");

    // Show computer browser: a third the first time, then where the player left it.
    auto& splitter = *window->Widgets().splitter;
    auto& pane = *window->GetBrowser();
    window->ForgetBrowserPaneWidth();
    splitter.m_defaultPosition = 0.0;
    splitter.SetPosition (0.0, true);
    ASSERT_EQ (pane.getWidth(), 0);
    const auto click = [&] { ASSERT_TRUE (Click (window->Widgets().btnBrowserPanel)); };
    click();
    EXPECT_NEAR (splitter.GetPosition(), 1.0 / 3.0, 0.01);
    EXPECT_GT (pane.getWidth(), 0);
    splitter.SetPosition (0.6, true);
    click();
    EXPECT_EQ (pane.getWidth(), 0);
    click();
    EXPECT_NEAR (splitter.GetPosition(), 0.6, 0.01);
    // Nothing remembered: the splitter's own default.
    click();
    window->ForgetBrowserPaneWidth();
    splitter.m_defaultPosition = 0.25;
    click();
    EXPECT_NEAR (splitter.GetPosition(), 0.25, 0.01);
}

TEST_F (ManagerWindow, ButtonsThatLeaveTheWindowOpenGiveTheDeviceListTheKeysBack)
{
    // On the desktop, as in the application: a click gives a button the keys, the handler hands them on.
    stage.addToDesktop (0);
    stage.setVisible (true);
    window->SetMode (&listener, ManagerModePresets);
    const auto w = window->Widgets();
    auto clickWithKeys = [&] (juce::Button* button) {
        button->grabKeyboardFocus();
        EXPECT_TRUE (button->hasKeyboardFocus (true));
        EXPECT_TRUE (Click (button));
    };
    clickWithKeys (w.btnSave); // nothing to save: the box, then the list
    EXPECT_EQ (dialogs.alerts.back().message, "Nothing to save.");
    EXPECT_TRUE (List().hasKeyboardFocus (true));
    // A tab switch refused over a pending slot, and one made.
    Select ({ 4 });
    window->ClearSelected();
    dialogs.answers = { false };
    clickWithKeys (w.tabCabs);
    EXPECT_EQ (window->GetMode(), ManagerModePresets);
    EXPECT_TRUE (List().hasKeyboardFocus (true));
    clickWithKeys (w.tabCabs);
    EXPECT_EQ (window->GetMode(), ManagerModeUserCabs);
    EXPECT_TRUE (List().hasKeyboardFocus (true));
    clickWithKeys (w.btnAutoAudition);
    EXPECT_TRUE (List().hasKeyboardFocus (true));
    // A search typed and ended with Return, then a move of the divider.
    w.editSearch->ShowEditor();
    juce::TextEditor* typing = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child); editor != nullptr && typing == nullptr)
                typing = editor;
            find (*child);
        }
    };
    find (*w.editSearch);
    ASSERT_NE (typing, nullptr);
    typing->grabKeyboardFocus();
    typing->setText ("Cab");
    typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (w.editSearch->GetShownText(), "Cab");
    EXPECT_TRUE (List().hasKeyboardFocus (true));
    w.btnAutoAudition->grabKeyboardFocus();
    w.splitter->SetPosition (0.4, true);
    tk7test::DeliverPostedMessages();
    EXPECT_TRUE (List().hasKeyboardFocus (true));
    window->ClearSearch();
    // Refresh: the window holds the keys while it waits, never a button of it.
    Select ({ 2 });
    window->ClearSelected();
    dialogs.answers = { false };
    w.btnRefresh->grabKeyboardFocus();
    ASSERT_TRUE (Click (w.btnRefresh));
    EXPECT_TRUE (List().hasKeyboardFocus (true));
}

TEST_F (ManagerWindow, ScalingKeepsTheDividerAtItsShareOfTheRange)
{
    window->SetMode (&listener, ManagerModePresets);
    auto& splitter = *window->Widgets().splitter;
    splitter.m_defaultPosition = 0.3;
    splitter.SetPosition (0.55, true);
    window->ApplyScale (true);
    EXPECT_NEAR (splitter.GetPosition(), 0.55, 0.01);
    // A divider outside its range (its range was changed under it) goes back to the default.
    splitter.setTopLeftPosition (splitter.m_window.getRight() + 40, splitter.getY());
    ASSERT_GT (splitter.GetPosition(), 1.0);
    window->ApplyScale (true);
    EXPECT_NEAR (splitter.GetPosition(), 0.3, 0.01);
    // The pane follows the divider, and its width is what the next opening of the pane comes back to.
    EXPECT_LE (std::abs (window->GetBrowser()->getRight() - splitter.getX()), 4);
    ASSERT_TRUE (Click (window->Widgets().btnBrowserPanel));
    EXPECT_EQ (window->GetBrowser()->getWidth(), 0);
    ASSERT_TRUE (Click (window->Widgets().btnBrowserPanel));
    EXPECT_NEAR (splitter.GetPosition(), 0.3, 0.01);
}

TEST_F (ManagerWindow, TheBrowserMenuButtonShowsTheModesCommandTableAndPerformsTheChoice)
{
    const juce::StringArray head { "2200", "-", "2201", "[Bank", "2202", "2203", "]", "2224", "-", "2211", "[Favorites",
                                   "2207", "2208", "2209", "2210", "]", "-", "[Select", "2204", "2205", "2206", "]",
                                   "2216", "2215", "-", "2221", "2222", "2230", "2231", "-", "2212" };
    auto cabs = head;
    cabs.set (3, "[Cab Bank");
    cabs.addArray ({ "[Audition to", "2217", "2218", "2219", "2220" });
    for (int id = 2497; id <= 2508; ++id)
        cabs.add (juce::String (id));
    cabs.addArray ({ "]", "-", "[IR Processing Mode", "2225", "2226", "2227", "]", "[IR Output Format", "2228", "2229",
                     "]", "[WAV Import Format", "2232", "2233", "2234", "]" });
    const std::pair<int32_t, juce::StringArray> tables[] = { { ManagerModePresets, head }, { ManagerModeUserCabs, cabs },
                                                             { ManagerModeLongformCabs, cabs }, { ManagerModeNamModels, head } };
    for (const auto& [mode, outline] : tables)
    {
        SCOPED_TRACE (mode);
        window->SetMode (&listener, mode);
        dialogs.menuAnswers = { Cmd::browserOpenFolder };
        host.commands.clear();
        ASSERT_TRUE (Click (window->Widgets().btnBrowserMenu));
        EXPECT_EQ (Outline (dialogs.lastMenu), outline);
        EXPECT_EQ (host.commands, (std::vector<int> { Cmd::browserOpenFolder }));
    }
    // The texts are the command table's.
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (dialogs.lastMenu); it.next();)
        texts.add (it.getItem().text);
    EXPECT_EQ (texts[0], "Show / Hide");
    EXPECT_EQ (texts[2], "Open Folder...");
    // A dismissed menu performs nothing.
    host.commands.clear();
    ASSERT_TRUE (Click (window->Widgets().btnBrowserMenu));
    EXPECT_TRUE (host.commands.empty());
}

TEST_F (ManagerWindow, TheUnitsEventsTheScanDialogAndTheArrowReachTheWindow)
{
    window->SetMode (&listener, ManagerModeUserCabs);
    dm->addChangeListener (window.get());
    const std::pair<int32_t, bool> events[] = {
        { DeviceEvent::refreshCabinetNamesStarted, false }, { DeviceEvent::refreshCabinetNamesDone, true },
        { DeviceEvent::changePresetStarted, false }, { DeviceEvent::changePresetDone, true },
        { DeviceEvent::refreshPresetNamesStarted, true },
    };
    for (auto [event, enabled] : events)
    {
        SCOPED_TRACE (event);
        dm->PostEvent (event, 0, 0);
        ASSERT_TRUE (dm->DeliverEvent());
        EXPECT_EQ (window->AreControlsEnabled(), enabled);
    }
    // Hidden, the window leaves its controls alone.
    window->setVisible (false);
    dm->PostEvent (DeviceEvent::refreshCabinetNamesStarted, 0, 0);
    ASSERT_TRUE (dm->DeliverEvent());
    EXPECT_TRUE (window->AreControlsEnabled());
    dm->removeChangeListener (window.get());
    window->setVisible (true);

    // The arrow beside the scratchpad choice opens the choice's menu.
    dialogs.menuAnswers = { 7 };
    host.commands.clear();
    auto& arrow = *window->Widgets().cabArrowScratchpad;
    arrow.mouseDown (listtest::Event (arrow, { 2, 2 }, listtest::leftButton));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! host.commands.empty(); }, 5000));
    EXPECT_EQ (host.commands, (std::vector<int> { Cmd::auditionToScratchpad7 }));

    // The scan dialog's OK hands its entries to the pane, once; Cancel and refused files add nothing.
    window->SetMode (&listener, ManagerModePresets);
    BrowserChooserDlg scan (&texts, &config, &skin);
    host.scanDialog = &scan;
    window->SetMode (&listener, ManagerModePresets);
    scan.addChangeListener (window.get());
    tk7test::TempFolder folder;
    const auto dump = browsertest::PresetDump (17, "Scanned", 3);
    ASSERT_TRUE (folder.dir.getChildFile ("a.syx").replaceWithData (dump.getData(), dump.getSize()));
    tk7test::TempFolder junk;
    ASSERT_TRUE (junk.dir.getChildFile ("junk.syx").replaceWithText ("not a preset"));
    auto& pane = *window->GetBrowser();
    auto scanOf = [&] (const juce::File& dir) {
        scan.StartScan (dm->deviceInfo, dm->deviceInfo.modelId, ManagerModePresets, { dir.getFullPathName() }, true, true);
        return tk7test::RunMessageLoopUntil ([&] { return scan.GetOkButton()->isEnabled() && ! scan.IsScanning(); }, 20000);
    };
    ASSERT_TRUE (scanOf (folder.dir));
    scan.GetOkButton()->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return pane.GetEntryCount (false) == 1; }, 5000));
    EXPECT_TRUE (window->AreControlsEnabled());
    ASSERT_TRUE (scanOf (folder.dir));
    EXPECT_EQ (scan.GetCountLabel()->getText(), "1 Presets Found"); // the earlier scan's entry is not counted again
    scan.Cancel();
    tk7test::RunMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (pane.GetEntryCount (false), 1);
    ASSERT_TRUE (scanOf (junk.dir));
    EXPECT_EQ (scan.GetCountLabel()->getText(), "0 Presets Found");
    scan.GetOkButton()->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return scan.GetResult() == BrowserChooserDlg::resultAccepted && ! scan.isVisible(); }, 5000));
    tk7test::RunMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (pane.GetEntryCount (false), 1);
    scan.removeChangeListener (window.get());
    host.scanDialog = nullptr;
}

TEST_F (ManagerWindow, ClosingAsksOnlyWithPendingSlotsAndLeavesACleanWindow)
{
    BrowserChooserDlg scan (&texts, &config, &skin);
    host.scanDialog = &scan;
    // Disconnected: nothing is asked, queued or sent.
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 3 });
    ASSERT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    window->GetModeState().written = true;
    EXPECT_TRUE (window->CloseManager());
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_FALSE (dm->opRefreshPresetNames.active);

    dm->SetConnectedFlag (true);
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 3 });
    ASSERT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));

    // Pending slots: the catalogue's question; Cancel keeps the window and its slots.
    dialogs.answers = { false };
    EXPECT_FALSE (window->CloseManager());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions.back().message, "Warning: your unsaved changes will be discarded.\n\nDo you want to close?");
    EXPECT_EQ (dialogs.questions.back().icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (Flags (3), (uint32_t) SLOT_CLEAR);

    // What the closing forgets and what it keeps for the next opening.
    Select ({ 3 });
    ASSERT_TRUE (window->keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_EQ (window->GetModeState().clipboard.size(), 1);
    auto& pane = *window->GetBrowser();
    auto* entry = pane.GetEntries (ManagerModePresets).add (new BROWSER_DATA());
    entry->name = "Listed";
    pane.GetSearchField()->SetValueText ("Lis");
    window->Widgets().splitter->SetPosition (0.4, true);
    window->GetModeState().written = true;
    window->GetModeState().targetIndex = 5;
    window->RequestAudition (entry->sequenceId);
    scan.StartScan (dm->deviceInfo, dm->deviceInfo.modelId, ManagerModePresets, {}, true, false);
    ASSERT_TRUE (scan.isVisible());
    dialogs.questions.clear();
    EXPECT_TRUE (window->CloseManager());
    EXPECT_EQ (dialogs.questions.size(), 1u);
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->getWantsKeyboardFocus());
    EXPECT_FALSE (scan.isVisible());
    EXPECT_NEAR (config.m_browserSplitterPreset, 0.4, 0.01);
    EXPECT_EQ (pane.GetEntryCount (false), 0);
    EXPECT_EQ (pane.GetSearchText(), "");
    EXPECT_FALSE (window->IsAuditionRequested());
    EXPECT_TRUE (dm->opRefreshPresetNames.active); // the written presets' names are asked for again
    EXPECT_EQ (listener.closed, 2);
    for (int32_t m = 0; m < ManagerModeCount; ++m)
    {
        auto& state = window->GetModeState (m);
        EXPECT_TRUE (state.clipboard.isEmpty());
        EXPECT_EQ (state.slotStates.GetSize(), 0);
        EXPECT_EQ (state.targetIndex, -1);
        EXPECT_FALSE (state.written);
    }
    // Reopened: a paste has nothing from the earlier visit.
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 9 });
    EXPECT_FALSE (window->keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (Flags (9), 0u);

    // The cab scratchpad is kept per closing; nothing pending: nothing asked.
    window->SetMode (&listener, ManagerModeUserCabs);
    window->SetScratchpadIndex (5);
    dialogs.questions.clear();
    EXPECT_TRUE (window->CloseManager());
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_EQ (config.m_browserScratchpad, 5);

    // Without a catalogue pending slots are dropped without a question.
    window->SetMode (&listener, ManagerModePresets);
    Select ({ 4 });
    ASSERT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    window->SetTexts (nullptr);
    EXPECT_TRUE (window->CloseManager());
    EXPECT_TRUE (dialogs.questions.empty());
    host.scanDialog = nullptr;
}

TEST_F (ManagerWindow, TheBulkTransferFlagGoesOnlyToTheModelsThatTakeIt)
{
    struct Row
    {
        uint8_t model;
        uint32_t major, minor;
        bool takes;
    };
    const Row rows[] = {
        { 17, 12, 0, false }, { 16, 1, 13, false }, { 16, 1, 14, true }, { 16, 2, 0, true },
        { 16, 0x41, 0, false }, { 16, 0x42, 0, true }, { 18, 0, 0, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.model) + " " + juce::String (row.major) + "." + juce::String (row.minor));
        dm->deviceInfo.modelId = row.model;
        dm->deviceInfo.firmwareMajor = row.major;
        dm->deviceInfo.firmwareMinor = row.minor;
        window->SetMode (&listener, ManagerModePresets);
        EXPECT_EQ (window->TakesBulkTransferFlag(), row.takes);
        window->CloseManager();
    }

    // Model 18: on for the job, off when it ends and when the window closes.
    dm->SetConnectedFlag (true);
    window->SetMode (&listener, ManagerModePresets);
    window->m_make = [this] (const DEVICE_INFO&) { // the job itself talks to the simulated unit
        return std::unique_ptr<KorManageThread> (std::make_unique<TK7KorManageThread> (ThreadContext(), UnitIdentity()));
    };
    window->bulkFlags.clear();
    ASSERT_TRUE (window->SetSlotData (browsertest::PresetDump (17, "Saved Lead", 3), 3));
    window->SaveChanges();
    ASSERT_NE (window->GetThread(), nullptr);
    EXPECT_EQ (window->bulkFlags, (std::vector<float> { 1.0f }));
    ASSERT_TRUE (WaitForJob());
    EXPECT_EQ (window->bulkFlags, (std::vector<float> { 1.0f, 0.0f }));
    window->CloseManager();
    EXPECT_EQ (window->bulkFlags, (std::vector<float> { 1.0f, 0.0f, 0.0f }));

    // The edited model never sends it.
    dm->deviceInfo = UnitIdentity();
    window->SetMode (&listener, ManagerModePresets);
    window->bulkFlags.clear();
    ASSERT_TRUE (window->SetSlotData (browsertest::PresetDump (17, "Saved Lead", 3), 3));
    window->SaveChanges();
    ASSERT_NE (window->GetThread(), nullptr);
    ASSERT_TRUE (WaitForJob());
    window->CloseManager();
    EXPECT_TRUE (window->bulkFlags.empty());
}

TEST_F (ManagerWindow, BankMarksKeepEachRowsLookTheSelectionAndTheScroll)
{
    config.m_footControllerBankSize = 5;
    window->SetMode (&listener, ManagerModePresets);
    // Slot 3 saved, slot 6 pending, slots 20 and 21 selected, the list scrolled.
    ASSERT_TRUE (window->SetSlotData (browsertest::PresetDump (17, "Saved Lead", 3), 3));
    window->SaveChanges();
    ASSERT_NE (window->GetThread(), nullptr);
    ASSERT_TRUE (WaitForJob());
    Select ({ 6 });
    ASSERT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    Select ({ 20, 21 });
    auto& view = List().GetViewport();
    view.setViewPosition (0, 0);
    List().ScrollCellIntoView (List().GetCell (300));
    const auto scrolled = view.getViewPosition();
    ASSERT_NE (scrolled, juce::Point<int> ());
    const auto saved = List().GetCell (3)->m_numberColour, pending = List().GetCell (6)->m_numberColour,
               plain = List().GetCell (7)->m_numberColour;
    ASSERT_NE (saved, plain);
    ASSERT_NE (pending, plain);

    for (bool on : { true, false })
    {
        SCOPED_TRACE (on);
        window->SetSlotGroupMarks (on);
        EXPECT_EQ (List().GetCell (3)->m_numberColour, saved);
        EXPECT_EQ (List().GetCell (6)->m_numberColour, pending);
        EXPECT_EQ (List().GetCell (7)->m_numberColour, plain);
        EXPECT_EQ (window->SelectedIndices(), (std::vector<int32_t> { 20, 21 }));
        EXPECT_EQ (view.getViewPosition(), scrolled);
    }
}

TEST_F (ManagerWindow, TabMarksRideOnTheirTabsWhenTheSkinHasThem)
{
    // The shipped skin leaves them out; a skin that has them puts them on the two cab tabs.
    EXPECT_EQ (window->Widgets().tabCabsEP, nullptr);
    auto* section = skin.GetSkinRoot()->getChildByName ("Kor-Manage-Dialog");
    ASSERT_NE (section, nullptr);
    for (auto* name : { "tabCabsEP", "tabCabsLFEP" })
    {
        auto* e = section->createNewChildElement ("Widget");
        e->setAttribute ("name", name);
        e->setAttribute ("bounds", "120,4,24,14");
        e->setAttribute ("text", "TM");
    }
    MANAGER_SERVICES services = window->GetServices();
    TK7KorManageDialog marked (services);
    ASSERT_NE (marked.Widgets().tabCabsEP, nullptr);
    ASSERT_NE (marked.Widgets().tabCabsLFEP, nullptr);
    EXPECT_EQ (marked.Widgets().tabCabsEP->getParentComponent(), marked.Widgets().tabCabs);
    EXPECT_EQ (marked.Widgets().tabCabsLFEP->getParentComponent(), marked.Widgets().tabCabsLF);
    EXPECT_EQ (marked.Widgets().tabCabsEP->getBounds(), juce::Rectangle<int> (120, 4, 24, 14)); // in the tab's own frame
    EXPECT_EQ (marked.Widgets().tabCabsEP->getText(), "TM");
    EXPECT_TRUE (marked.Widgets().tabCabsEP->isAlwaysOnTop());
    EXPECT_FALSE (marked.Widgets().tabCabsEP->isAccessible());
}

TEST_F (ManagerWindow, ResetAmpBlocksSoftResetsFromFirmware10AndUpdatesChannelsBelow)
{
    window->SetMode (&listener, ManagerModePresets);
    const struct
    {
        uint8_t major, minor;
        int32_t job;
    } cases[] = {
        { 9, 99, MANAGE_JOB_UPDATE_AMP_CHANNELS },
        { 10, 0, MANAGE_JOB_SOFT_RESET_AMP_CHANNELS },
        { 10 | 64, 0, MANAGE_JOB_SOFT_RESET_AMP_CHANNELS }, // a beta of 10
        { 9 | 64, 5, MANAGE_JOB_UPDATE_AMP_CHANNELS },      // a beta of 9
        { 11, 0, MANAGE_JOB_SOFT_RESET_AMP_CHANNELS },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "firmware " << (int) c.major << "." << (int) c.minor);
        dm->deviceInfo.firmwareMajor = c.major;
        dm->deviceInfo.firmwareMinor = c.minor;
        Select ({ 3 });
        window->RunSlotCommand (2539); // the slot menu's "Reset Amp Blocks"
        ASSERT_NE (window->GetThread(), nullptr);
        EXPECT_EQ (window->GetThread()->GetJobNumber(), c.job);
        ASSERT_TRUE (WaitForJob());
    }
}

/** The host that records the commands the window performs. */
struct CommandHost : ManagerHost
{
    void PerformCommand (int commandId) override { performed.push_back (commandId); }
    std::vector<int> performed;
};

TEST_F (ManagerWindow, TheScratchpadChooserPerformsTheCommandOfTheChosenScratchpad)
{
    CommandHost host;
    window->SetHost (&host);
    window->SetMode (&listener, ManagerModeUserCabs);
    auto& label = *window->Widgets().cabScratchpad;
    ASSERT_TRUE (label.isVisible());
    const struct
    {
        int item, command;
    } cases[] = { { 1, 2217 }, { 4, 2220 }, { 5, 2497 }, { 7, 2499 }, { 16, 2508 }, { 0, -1 } }; // 0: dismissed
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "item " << c.item);
        host.performed.clear();
        const auto menusBefore = dialogs.menus.size();
        dialogs.menuAnswers.push_back (c.item);
        label.triggerClick();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialogs.menus.size() > menusBefore; }));
        const auto& items = dialogs.menus.back();
        ASSERT_EQ (items.size(), 16u);
        EXPECT_EQ (items[0].text, " Scratchpad 1");
        EXPECT_EQ (items[15].text, " Scratchpad 16");
        EXPECT_EQ (host.performed, c.command < 0 ? std::vector<int>() : std::vector<int> { c.command });
    }
    // A disabled parent keeps the menu shut.
    window->setEnabled (false);
    const auto menusBefore = dialogs.menus.size();
    label.triggerClick();
    EXPECT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (dialogs.menus.size(), menusBefore);
    window->setEnabled (true);
    window->SetHost (nullptr);
}

TEST_F (ManagerWindow, BankMarksStripeEveryOtherBankAndKeepWholeBanksInAColumn)
{
    window->SetMode (&listener, ManagerModePresets);
    auto& button = *window->Widgets().btnPbBank;
    ASSERT_TRUE (button.isVisible());
    const auto press = [&] (bool on) {
        button.triggerClick();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return button.getToggleState() == on; }));
    };
    const struct
    {
        uint16_t bankSize;
        int fit;            // whole cells that fit the list's height
        juce::uint32 outline;
        int perColumn;
    } cases[] = {
        { 5, 12, 0, 10 },          // two whole banks a column
        { 5, 3, 0, 3 },            // less than a bank fits: banks straddle columns
        { 4, 12, 0, 12 },
        { 5, 12, 0xFF3366CCu, 10 }, // outlined instead of striped
        { 0, 12, 0, 1 },           // not reported by the unit: the plain list
    };
    const auto& items = window->GetModeState().items;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "bank size " << c.bankSize << ", " << c.fit << " fit, outline " << c.outline);
        config.m_footControllerBankSize = c.bankSize;
        window->SetBankMarkLook (c.outline, List().GetViewport().getMaximumVisibleHeight() / c.fit);
        press (true);
        const bool marked = c.bankSize != 0;
        EXPECT_EQ (window->GetAppliedBankSize(), marked ? c.bankSize : 0);
        EXPECT_EQ (List().m_layoutMode, marked ? 2 : 0);
        EXPECT_EQ (List().m_layoutCount, c.perColumn);
        EXPECT_EQ (List().m_groupSize, marked && c.outline != 0 ? c.bankSize : 0);
        for (int i = 0; i < 20; ++i)
        {
            const bool striped = marked && c.outline == 0 && (i / c.bankSize) % 2 == 0;
            EXPECT_EQ (items[i]->useStripe, striped) << "item " << i;
            if (striped)
            {
                EXPECT_EQ (items[i]->stripeColour, window->ListLook().stripeColor) << "item " << i;
            }
        }
        press (false);
        EXPECT_EQ (window->GetAppliedBankSize(), 0);
        EXPECT_EQ (List().m_layoutMode, 0);
        EXPECT_FALSE (items[0]->useStripe);
    }
}

TEST_F (ManagerWindow, TheTabCoverTakesTheClicksOnTheTabsLowerEdgeAndTheArrowIsAsWideAsItsMark)
{
    window->SetMode (&listener, ManagerModeUserCabs);
    ASSERT_TRUE (window->isVisible());
    const auto& w = window->Widgets();
    ASSERT_NE (w.labelTitleBarTabCover, nullptr);
    ASSERT_NE (w.tabPresets, nullptr);

    // A press on the strip the cover hides lands on the cover, not on the tab drawn under it.
    const auto cover = w.labelTitleBarTabCover->getBounds();
    const auto tab = w.tabPresets->getBounds();
    ASSERT_TRUE (cover.intersects (tab));
    const juce::Point<int> onCover (tab.getCentreX(), cover.getCentreY());
    EXPECT_EQ (window->getComponentAt (onCover), static_cast<juce::Component*> (w.labelTitleBarTabCover));
    const juce::Point<int> aboveCover (tab.getCentreX(), cover.getY() - 4);
    auto* hit = window->getComponentAt (aboveCover);
    EXPECT_TRUE (hit == w.tabPresets || w.tabPresets->isParentOf (hit));

    // The arrow beside the scratchpad choice is as wide as its mark in its own font, not the skin's box.
    auto& arrow = *w.cabArrowScratchpad;
    EXPECT_EQ (arrow.getText(), juce::String::charToString (0x00D6));
    EXPECT_EQ (arrow.getWidth(), (int) std::ceil (arrow.getFont().getStringWidthFloat (arrow.getText() + "   ")));
    const auto mark = juce::Point<int> (arrow.getRight() - 1, arrow.getBounds().getCentreY());
    EXPECT_EQ (window->getComponentAt (mark), static_cast<juce::Component*> (&arrow));

    // The jump-to list is shown from the start; a mode without entries hides it.
    BuildWindow();
    ASSERT_NE (window->Widgets().dropdownJumpTo, nullptr);
    EXPECT_TRUE (window->Widgets().dropdownJumpTo->isVisible());
    window->SetMode (&listener, ManagerModePresets);
    EXPECT_FALSE (window->Widgets().dropdownJumpTo->isVisible());
}

TEST_F (ManagerWindow, TheSkinsEmptyNumbersTakeTheirDefaultsAndItsJumpLabelIsSpoken)
{
    // The shipped window speaks its jump-to entries under the label its skin gives.
    window->SetMode (&listener, ManagerModeUserCabs);
    ASSERT_NE (window->Widgets().dropdownJumpTo, nullptr);
    EXPECT_EQ (window->Widgets().dropdownJumpTo->getTitle(), "Jump to: U1.0001");

    // The shipped section with its numbers left empty and a label of its own.
    auto* section = skin.FindSection ("Kor-Manage-Dialog");
    ASSERT_NE (section, nullptr);
    for (auto* name : { "badgeFontSize", "bankOutlineRadius", "columnDividerWidth" })
    {
        ASSERT_TRUE (section->hasAttribute (name)) << name;
        section->setAttribute (name, "");
    }
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        if (e->getStringAttribute ("name") == "statusLine")
            for (auto* name : { "fontSize", "descriptionFontSize", "gap" })
                e->setAttribute (name, " ");
        if (e->getStringAttribute ("name") == "dropdownJumpTo")
            e->setAttribute ("accessibilityLabel", "Go to slot");
    }
    BuildWindow();

    auto* status = window->Widgets().statusLine;
    ASSERT_NE (status, nullptr);
    EXPECT_FLOAT_EQ (status->m_fontHeight, 16.0f);
    EXPECT_FLOAT_EQ (status->m_rightFontHeight, 13.0f);
    EXPECT_EQ (status->m_gap, 10);
    EXPECT_FLOAT_EQ (List().m_badgeFontHeight, 12.0f);
    EXPECT_EQ (List().m_dividerWidth, 1);

    // The bank outline keeps its corner radius of 4 when the banks are shown.
    window->SetMode (&listener, ManagerModePresets);
    config.m_footControllerBankSize = 5;
    window->SetBankMarkLook (0xFF3366CC, 26);
    auto& banks = *window->Widgets().btnPbBank;
    banks.triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return banks.getToggleState(); }));
    EXPECT_EQ (List().m_groupSize, 5);
    EXPECT_FLOAT_EQ (List().m_groupOutlineRadius, 4.0f);

    window->SetMode (&listener, ManagerModeUserCabs);
    EXPECT_EQ (window->Widgets().dropdownJumpTo->getTitle(), "Go to slot: U1.0001");
}

TEST_F (ManagerWindow, TabLeavesTheSlotListForTheNextComponentAndShiftTabForThePreviousOne)
{
    // On the desktop, keys and clicks through the stage's peer, as the platform delivers them.
    stage.addToDesktop (0);
    stage.setVisible (true);
    window->SetMode (&listener, ManagerModePresets);
    tk7test::RunMessageLoopUntil ([] { return false; }, 50);
    auto* peer = stage.getPeer();
    ASSERT_NE (peer, nullptr);
    auto& list = List();
    const auto inList = [&] (const juce::Component* c) { return c != nullptr && (c == &list || list.isParentOf (c)); };
    const auto describe = [] (const juce::Component* c) {
        return c == nullptr ? juce::String ("nothing") : c->getTitle() + " " + c->getName() + " " + c->getBounds().toString();
    };
    const auto key = [&] (juce::ModifierKeys mods) {
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey, mods, 0));
        tk7test::RunMessageLoopUntil ([] { return false; }, 20);
    };
    const auto clickCell = [&] (int index) {
        auto* cell = list.GetCell (index);
        const auto at = stage.getLocalPoint (cell, cell->getLocalBounds().getCentre()).toFloat();
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        {
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 1.0f, 0.0f,
                                    juce::Time::currentTimeMillis());
        }
        tk7test::RunMessageLoopUntil ([] { return false; }, 20);
    };
    stage.toFront (true);
    tk7test::RunMessageLoopUntil ([] { return false; }, 20);
    // The framework hands the keyboard focus to the window's first stop once, when the server's
    // focus event for the new window comes in; a step it lands in is made again.
    const auto step = [&] (int cell, juce::ModifierKeys mods, juce::Component* expected) {
        juce::Component* focused = nullptr;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickCell (cell);
            if (! list.GetCell (cell)->hasKeyboardFocus (false))
                continue;
            key (mods);
            focused = juce::Component::getCurrentlyFocusedComponent();
            if (focused == expected || focused != juce::KeyboardFocusTraverser().getDefaultComponent (&stage))
                break;
        }
        return focused;
    };

    // Tab: past the slots to the browser pane's list, the component after the slot list.
    auto* after = step (4, {}, window->GetBrowser());
    EXPECT_FALSE (inList (after)) << describe (after);
    EXPECT_EQ (after, (juce::Component*) window->GetBrowser()) << describe (after);

    // Shift+Tab from a slot: the Refresh button above the list.
    auto* before = step (6, juce::ModifierKeys::shiftModifier, window->Widgets().btnRefresh);
    EXPECT_FALSE (inList (before)) << describe (before);
    EXPECT_EQ (before, (juce::Component*) window->Widgets().btnRefresh) << describe (before);
    stage.removeFromDesktop();
}

