// What the main window's tick does for the manager window, against the
// simulated unit on its loopback port: the browser's auditions reach the
// unit's edit buffer or a scratchpad (or are dropped), the NAM panel follows
// the one selected model, and the bank marks follow their setting.
#include "BrowserTestSupport.h"
#include "ManageTestSupport.h"

#include "controls/nam/NamMetadataPanels.h"
#include "device/CabBanks.h"
#include "manager/KorManageDialog.h"
#include "manager/Z7BrowserList.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/DeviceTickHarness.h"
#include "support/InstalledIrNamConversion.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"

using namespace managetest;

namespace
{
/** The user cab bank's name list of the cab block. */
constexpr uint16_t kUserCabList = 0xFFF3;

/** A unit that auditions NAM models when asked to (this one never does). */
class AuditioningDeviceManager : public OfferingDeviceManager
{
public:
    using OfferingDeviceManager::OfferingDeviceManager;
    bool AllowsManagerNamFiles() override { return namAuditions; }
    bool IsNamSupported() override { return namAuditions; }
    // Drives both answers above. It is off at first and can be switched between ticks, which lets
    // one test play both kinds of unit.
    bool namAuditions = false;
};

// SetMode takes a listener, but these tests look at the window and the unit, so the callbacks do
// nothing.
struct NoListener : KorManageDialogListener
{
    void manageDialogClosed() override {}
    void manageDialogRequest (int) override {}
};

/** The name a cab's words carry in their header, as the unit keeps it. */
std::string CabName (const std::vector<uint32_t>& words)
{
    // Each word holds four characters, the lowest byte first: character 5 is in word 1, shifted
    // down by 8. At most 31 characters are read, fewer if the words run out, and the padding
    // around the name is trimmed off.
    std::string name;
    for (size_t i = 0; i < 31 && i / 4 < words.size(); ++i)
        name += (char) ((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    return juce::String (name).trim().toStdString();
}

// Puts a real manager window on a device manager that talks to the simulated unit. Activating a
// browser entry only leaves a request in the window. RefreshFromMainTick picks it up and queues an
// operation on the device manager, and the harness's ticks then carry that to the unit, whose
// state the tests inspect. Calling RefreshFromMainTick directly shows the hand-over alone, without
// anything being sent yet.
class ManagerTick : public ManageFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it provides the transport and the first device manager, whose
        // system info is copied below before that manager is replaced.
        ManageFixture::SetUp();
        OstraDeviceContext context;
        context.transport = transport.get();
        context.effectManager = &effects;
        context.configuration = &config;
        auto unitDm = std::make_unique<AuditioningDeviceManager> (context);
        unitDm->identified = true;
        unitDm->sysInfoValid = true;
        unitDm->deviceInfo = UnitIdentity();
        unitDm->sysInfo = dm->sysInfo;
        // Taken before the move, as unitDm is null afterwards. The object belongs to dm; this
        // pointer only gives access to the derived class's switch.
        auditioning = unitDm.get();
        dm = std::move (unitDm);

        auto zip = ResourceArchive::OpenEditorArchive();
        // LoadSkin answers with an error text, so an empty one means success.
        ASSERT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
        // The preset list takes its rows from these names, and tests select cells in it by index.
        for (int i = 0; i < 512; ++i)
            effects.AddParamValueName (1, 0xFFFF, "Preset");
        config.m_promptManagerLoad = false;
        MANAGER_SERVICES services;
        services.skin = &skin;
        services.settings = &config;
        services.deviceManager = dm.get();
        window = std::make_unique<TK7KorManageDialog> (services);
        stage.setSize (KorManageDialog::kDesignWidth, KorManageDialog::kDesignHeight);
        // addChildComponent does not make the window visible; it only gives it a parent of the
        // design size.
        stage.addChildComponent (*window);
        harness = std::make_unique<tk7test::DeviceTickHarness> (*dm, transport.get());
        harness->connected = true; // the unit is identified already
        // The window refreshes after the device manager has done its part of the tick, so it sees
        // operations that have just ended. A test that replaces this hook has to make the same
        // call itself, or no audition would move on.
        harness->afterTick = [this] { window->RefreshFromMainTick(); };
    }

    void TearDown() override
    {
        // The harness goes first because its hook calls into the window and it refers to the
        // device manager and the transport. The window follows, while the device manager it was
        // given still exists; the base comes last.
        harness.reset();
        window.reset();
        ManageFixture::TearDown();
    }

    Z7BrowserList& Browser() { return *window->GetBrowser(); }

    /** An entry of the current mode's browser list, listed; returns its id. */
    int32_t Add (int32_t kind, const juce::String& name, const juce::MemoryBlock& data)
    {
        auto* entry = Browser().GetEntries (window->GetMode()).add (new BROWSER_DATA());
        entry->kind = kind;
        entry->name = name;
        CopyData (entry->data, data);
        entry->sequenceId = nextId++;
        // The list's rows are made from the entries, so without this the new entry could not be
        // selected by its id.
        Browser().RebuildList (0);
        return entry->sequenceId;
    }

    /** The heartbeat's ticks with the message loop between them (the unit's
        streams are sent from it) until `done` holds. */
    template <typename Done>
    bool TickUntil (Done done, int limitMs = 20000)
    {
        auto last = juce::Time::getMillisecondCounter();
        return tk7test::RunMessageLoopUntil (
            [&] {
                // Ticks are at least MainTickMs apart, while `done` is asked on every pass of the
                // loop. The difference is taken in unsigned arithmetic, so it stays right when the
                // millisecond counter wraps round to zero.
                if (const auto now = juce::Time::getMillisecondCounter(); now - last >= MainTickMs)
                {
                    last = now;
                    harness->Tick();
                }
                return done();
            },
            limitMs);
    }

    static constexpr juce::uint32 MainTickMs = 33;

    /** What activating the entry's row does. */
    void Activate (int32_t id)
    {
        // Older selections are removed first so that this entry is the only one selected when the
        // activation is handled. The request is then merely pending; the caller decides when the
        // next refresh takes it up.
        auto& list = *Browser().GetList();
        for (int i = 0; i < list.GetCellCount(); ++i)
            list.SetItemSelected (i, false, false, false);
        ASSERT_TRUE (list.SelectItemById (id, false));
        window->browserEntryActivated();
        ASSERT_TRUE (window->IsAuditionRequested());
    }

    tk7test::RecordingDialogs dialogs;
    tk7test::InstalledIrNamConversion conversion;
    SkinManager skin;
    NoListener listener;
    juce::Component stage;
    std::unique_ptr<TK7KorManageDialog> window;
    AuditioningDeviceManager* auditioning = nullptr;
    std::unique_ptr<tk7test::DeviceTickHarness> harness;
    int32_t nextId = 1;
};
} // namespace

TEST_F (ManagerTick, APresetIsAuditionedInTheEditBufferAfterThePasteBeforeIt)
{
    window->SetMode (&listener, ManagerModePresets);
    // Both dumps carry the same preset number, so the name is what tells in the edit buffer which
    // of them arrived.
    const auto first = browsertest::PresetDump (17, "Audition A"), second = browsertest::PresetDump (17, "Audition B");
    const auto a = Add (BrowserKindPreset, "Audition A", first), b = Add (BrowserKindPreset, "Audition B", second);
    const auto unread = Add (BrowserKindPreset, "Unread", {});

    // The unit plays slot 4 (its row carries the current mark) until a browsed preset replaces it.
    auto& list = *window->GetDeviceList();
    list.GetCell (4)->SetCurrent (true);
    list.m_currentItemId = 4;
    Activate (a);
    // One refresh without a device tick: the request has moved into the paste operation, but the
    // unit has not been sent the preset yet.
    window->RefreshFromMainTick();
    EXPECT_FALSE (list.GetCell (4)->m_current);
    ASSERT_TRUE (dm->opPastePreset.active);
    EXPECT_FALSE (window->IsAuditionRequested());

    // While A is on its way, B waits; then it follows.
    Activate (b);
    window->RefreshFromMainTick();
    EXPECT_TRUE (window->IsAuditionRequested());
    // The running paste still holds A's data; B's request has not overwritten it.
    EXPECT_EQ (dm->opPastePreset.data, first);
    std::vector<std::string> shown;
    // Notes each new name in the edit buffer after every tick. The final state alone would not
    // show whether A had been skipped.
    harness->afterTick = [&] {
        window->RefreshFromMainTick();
        const auto name = State ([] (tk7sim::UnitState& s) { return s.editBufferName; });
        if (shown.empty() || shown.back() != name)
            shown.push_back (name);
    };
    ASSERT_TRUE (TickUntil ([&] { return ! window->IsAuditionRequested() && ! dm->opPastePreset.active; }));
    // Until the first paste arrives the buffer may have no name, and that blank is not part of the
    // sequence.
    shown.erase (std::remove (shown.begin(), shown.end(), std::string()), shown.end());
    EXPECT_EQ (shown, (std::vector<std::string> { "Audition A", "Audition B" }));
    // Both went to the edit buffer: no stored preset was written.
    EXPECT_TRUE (State ([] (tk7sim::UnitState& s) { return s.writtenPresets; }).empty());

    // An entry without data stays pending and sends nothing.
    Activate (unread);
    window->RefreshFromMainTick();
    // An entry without data may still get it, so its request is kept. A cab whose data is there
    // but cannot be converted is dropped instead, as the next test shows.
    EXPECT_TRUE (window->IsAuditionRequested());
    EXPECT_FALSE (dm->opPastePreset.active);
}

TEST_F (ManagerTick, ACabIsConvertedOnceAndWaitsForTheImportBeforeIt)
{
    window->SetMode (&listener, ManagerModeUserCabs);
    window->SetScratchpadIndex (2);
    const auto room = Add (BrowserKindCab, "Room Tone", browsertest::CabStream ("Room Tone"));
    juce::MemoryBlock junk (600, true);
    const auto bad = Add (BrowserKindCab, "Broken", junk);

    // An import already running: the audition is converted and waits.
    ASSERT_TRUE (dm->QueueImportUserCab (CabBankScratchpad, 0, browsertest::IrWords ("Earlier", browsertest::kStandardWords)));
    Activate (room);
    window->RefreshFromMainTick();
    EXPECT_TRUE (window->IsAuditionRequested());
    // Prepared and still requested: the conversion is done, and only the import slot is missing.
    EXPECT_TRUE (window->IsAuditionPrepared());
    // Converted once: what the entry holds now is not looked at again.
    Browser().FindEntry (room)->data = junk;
    // Both conditions are needed. The import is also inactive for a moment between the end of
    // "Earlier" and the start of "Room Tone", and the pending request is what tells that gap from
    // the end.
    ASSERT_TRUE (TickUntil ([&] { return ! window->IsAuditionRequested() && ! dm->opImportUserCab.active; }));
    // The two cabs went to different scratchpad places, so the second did not replace the first.
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (CabName (s.cabData[CabIdOf (CabBankScratchpad, 0)]), "Earlier");
        EXPECT_EQ (CabName (s.cabData[CabIdOf (CabBankScratchpad, 2)]), "Room Tone");
    });

    // A cab that does not convert is dropped, nothing queued.
    Activate (bad);
    window->RefreshFromMainTick();
    EXPECT_FALSE (window->IsAuditionRequested());
    EXPECT_FALSE (dm->opImportUserCab.active);
}

TEST_F (ManagerTick, AUnitSlotsCabWaitsForTheImportBeforeItThenReachesTheScratchpad)
{
    // The bank needs its names for the list to have rows; only the first slot is in use.
    for (int i = 0; i < 1024; ++i)
        effects.AddParamValueName (62, kUserCabList, i == 0 ? juce::String ("Slot Cab") : juce::String ("<EMPTY>"));
    window->SetMode (&listener, ManagerModeUserCabs);
    window->SetScratchpadIndex (4);
    ASSERT_TRUE (window->SetSlotData (browsertest::IrWords ("Slot Cab", browsertest::kStandardWords), 0));
    auto& list = *window->GetDeviceList();
    // Leaves row 0 as the single selection, which is the one that gets auditioned.
    for (int i = 0; i < list.GetCellCount(); ++i)
        list.SetItemSelected (i, i == 0, false, false);

    // Another cab import running: the slot's cab is kept, not lost.
    ASSERT_TRUE (dm->QueueImportUserCab (CabBankScratchpad, 0, browsertest::IrWords ("Earlier", browsertest::kStandardWords)));
    window->AuditionSelectedCab();
    // A slot's cab has a pending state of its own, apart from the request that a browser entry
    // leaves.
    EXPECT_TRUE (window->IsSlotAuditionPending());
    ASSERT_TRUE (TickUntil ([&] { return ! window->IsSlotAuditionPending() && ! dm->opImportUserCab.active; }));
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (CabName (s.cabData[CabIdOf (CabBankScratchpad, 0)]), "Earlier");
        EXPECT_EQ (CabName (s.cabData[CabIdOf (CabBankScratchpad, 4)]), "Slot Cab");
    });
}

TEST_F (ManagerTick, AuditionsThatCannotBeServedAreDroppedAndNamModelsFollowTheUnit)
{
    const auto model = browsertest::NamStream (browsertest::NamFile ("Plexi Crunch"));
    struct Case
    {
        const char* what;
        int32_t mode, kind;
        bool removed, namAuditions, queued;
    };
    // The case that queues a download has to stay last. Its operation is still active when the
    // loop ends, because no device tick has run, and the check after the loop needs it so; the
    // cases before it expect no download to be active.
    const Case cases[] = {
        { "an entry that left the list", ManagerModePresets, BrowserKindPreset, true, false, false },
        { "a NAM model on this unit", ManagerModeNamModels, BrowserKindNamSysex, false, false, false },
        { "a NAM model on a unit that takes it", ManagerModeNamModels, BrowserKindNamSysex, false, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auditioning->namAuditions = c.namAuditions;
        window->SetMode (&listener, c.mode);
        const auto id = Add (c.kind, "Entry", c.kind == BrowserKindPreset ? browsertest::PresetDump (17, "Entry") : model);
        Activate (id);
        // The entry goes after its activation, so the refresh finds a request for an id that is no
        // longer listed.
        if (c.removed)
            Browser().GetEntries (c.mode).clear();
        window->RefreshFromMainTick();
        EXPECT_FALSE (window->IsAuditionRequested());
        EXPECT_FALSE (dm->opPastePreset.active);
        EXPECT_EQ (dm->opDownload.active, c.queued);
    }

    // The unit's model download still running: the next one waits for it.
    Activate (Add (BrowserKindNamSysex, "Next", model));
    window->RefreshFromMainTick();
    EXPECT_TRUE (window->IsAuditionRequested());
}

TEST_F (ManagerTick, TheNamPanelShowsTheSelectedModelOfTheListInUse)
{
    // Gear model and tone type are the same for all models, the <EMPTY> one included. That slot
    // therefore has texts to show, and a blank panel for it can only come from its name. Clear
    // comes first, as not every field is set here.
    auto meta = [] (const char* name, const char* author, const char* make, const char* gear, const char* trainer,
                    float inputLevel) {
        ORN_NAM::NAM_METADATA m;
        m.Clear();
        std::strncpy (m.texts[namTextName], name, 31);
        std::strncpy (m.texts[namTextModeledBy], author, 31);
        std::strncpy (m.texts[namTextGearMake], make, 31);
        std::strncpy (m.texts[namTextGearModel], "1959", 31);
        std::strncpy (m.texts[namTextGearType], gear, 31);
        std::strncpy (m.texts[namTextToneType], "crunch", 31);
        std::strncpy (m.texts[namTextTrainer], trainer, 31);
        m.inputLevel = inputLevel;
        return m;
    };
    dm->namModels.clear();
    dm->namModels.add (meta ("Plexi Crunch", "Ada", "Marsh", "amp", "cli", 12.0f));
    // An input level that is not a number stands for a model without calibration and shows as
    // "Calibrated:No".
    dm->namModels.add (meta ("Full Stack", "Bo", "Mesa", "full-rig", "", std::numeric_limits<float>::quiet_NaN()));
    dm->namModels.add (meta ("<EMPTY>", "", "", "", "", std::numeric_limits<float>::quiet_NaN()));
    window->SetMode (&listener, ManagerModeNamModels);
    auto& panel = *window->Widgets().namPanel;
    auto& list = *window->GetDeviceList();
    // Flattens the panel into one string, the first column and then the second, each label
    // followed by its value. A panel without rows gives an empty string.
    auto rows = [&] {
        juce::StringArray out;
        for (const auto& column : { std::pair { &panel.m_column1Labels, &panel.m_column1Values },
                              std::pair { &panel.m_column2Labels, &panel.m_column2Values } })
            for (int i = 0; i < column.first->size(); ++i)
                out.add ((*column.first)[i] + (*column.second)[i]);
        return out.joinIntoString ("|");
    };
    auto select = [&] (std::initializer_list<int> cells) {
        for (int i = 0; i < list.GetCellCount(); ++i)
            list.SetItemSelected (i, false, false, false);
        for (int r : cells)
            list.SetItemSelected (r, true, false, false);
        // Selecting does not fill the panel; it follows the selection at the next tick.
        window->RefreshFromMainTick();
    };

    struct Case
    {
        std::initializer_list<int> cells;
        const char* rows;
    };
    // The note depends on the gear type: "amp" asks for a cabinet IR and "full-rig" does not. A
    // value that is missing, like the second model's trainer, keeps its row and label.
    const Case cases[] = {
        { { 0 }, "Name:Plexi Crunch|Gear Make:Marsh|Gear Model:1959|Gear Type:amp|Author:Ada|Trainer:cli|Tone Type:crunch"
                 "|Calibrated:Yes|Note:Amp Head - Requires Cabinet IR" },
        { { 1 }, "Name:Full Stack|Gear Make:Mesa|Gear Model:1959|Gear Type:full-rig|Author:Bo|Trainer:|Tone Type:crunch"
                 "|Calibrated:No|Note:Full Rig - No IR Required" },
        { { 2 }, "" },    // an empty slot
        { { 0, 1 }, "" }, // several
        { {}, "" },
    };
    for (const auto& c : cases)
    {
        select ({ 0 }); // full before each case
        // Makes sure there was something to remove, or the cases that expect a blank panel would
        // pass without anything having happened.
        ASSERT_NE (rows(), "");
        select (c.cells);
        EXPECT_EQ (rows(), c.rows) << c.cells.size();
    }

    // Unchanged, the panel is not filled again; the browser's selection
    // counts once the browser was the list in use.
    select ({ 1 });
    // Emptied by hand to make a refill visible: with the selection unchanged, the refresh must
    // leave the panel blank.
    panel.Clear();
    window->RefreshFromMainTick();
    EXPECT_EQ (rows(), "");
    // The entry itself has no name, so the one shown in the panel must come from the model's own
    // metadata.
    const auto id = Add (BrowserKindNamSysex, "", browsertest::NamStream (browsertest::NamFile ("Clean Boost", "pedal")));
    ASSERT_TRUE (Browser().GetList()->SelectItemById (id, false));
    window->SetNamPanelSource (KorManageDialog::namSourceBrowser);
    window->RefreshFromMainTick();
    EXPECT_TRUE (rows().startsWith ("Name:Clean Boost|")) << rows();
    EXPECT_TRUE (rows().endsWith ("|Calibrated:No|Note:Pedal")) << rows();

    // The picture: every row of both columns inside the panel, with its label and its value drawn.
    window->SetNamPanelSource (KorManageDialog::namSourceDeviceList);
    // Model 0 has a value in each of its rows, which the search for ink below depends on; the
    // second model's blank trainer would draw nothing.
    select ({ 0 });
    const auto image = tk7test::SaveScreenshot (*window, "manager-nam-panel");
    ASSERT_TRUE (image.isValid());
    const auto area = tk7test::AreaIn (*window, panel);
    for (int column = 0; column < 2; ++column)
    {
        const int count = (column == 0 ? panel.m_column1Labels : panel.m_column2Labels).size();
        for (int row = 0; row < count; ++row)
        {
            SCOPED_TRACE (testing::Message() << "column " << column << ", row " << row);
            // The panel gives its areas relative to itself, so they are moved by its position in
            // the window to match the picture.
            const auto label = panel.LabelArea (column, row) + area.getPosition();
            const auto value = panel.ValueArea (column, row) + area.getPosition();
            EXPECT_TRUE (area.contains (label) && area.contains (value));
            EXPECT_TRUE (tk7test::HasInk (image, label));
            EXPECT_TRUE (tk7test::HasInk (image, value));
        }
    }
}

TEST_F (ManagerTick, TheBrowserButtonStatusAndBankMarksFollowTheWindow)
{
    window->SetMode (&listener, ManagerModePresets);
    ASSERT_NE (window->Widgets().btnBrowserPanel, nullptr);
    ASSERT_NE (window->Widgets().btnPbBank, nullptr);
    for (bool open : { false, true })
    {
        // A splitter position of 0 closes the browser. The button is not touched here: it has to
        // follow the panes at the next refresh.
        window->Widgets().splitter->SetPosition (open ? 0.3 : 0.0, false);
        window->LayoutPanes();
        window->RefreshFromMainTick();
        EXPECT_EQ (window->Widgets().btnBrowserPanel->getToggleState(), open);
    }

    // One selected row is described by its number and name.
    window->GetDeviceList()->SetItemSelected (7, true, true, false);
    window->RefreshFromMainTick();
    const auto& row = window->GetDeviceList()->GetCell (7)->m_item;
    // The status line shows both texts without the padding they have in the row.
    EXPECT_EQ (window->Widgets().statusLine->m_leftText, row.numberText.trim());
    EXPECT_EQ (window->Widgets().statusLine->m_middleText, row.name.trim());

    // The marks are laid again once their size changes in the settings, and only while PB Banks is on.
    config.m_footControllerBankSize = 4;
    window->Widgets().btnPbBank->setToggleState (true, juce::dontSendNotification);
    // Called by hand because the toggle above was set without a notification.
    window->ApplySlotGroupButton();
    EXPECT_EQ (window->GetAppliedBankSize(), 4);
    config.m_footControllerBankSize = 8;
    window->RefreshFromMainTick();
    EXPECT_EQ (window->GetAppliedBankSize(), 8);
    EXPECT_EQ (window->GetDeviceList()->m_layoutMode, 2);
    window->Widgets().btnPbBank->setToggleState (false, juce::dontSendNotification);
    config.m_footControllerBankSize = 16;
    // With the button off, the new size of 16 is ignored and the last applied size, 8, stays.
    window->RefreshFromMainTick();
    EXPECT_EQ (window->GetAppliedBankSize(), 8);
}
