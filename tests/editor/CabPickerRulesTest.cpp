// The concrete editor's cab and IR pickers, its editor-only buttons and the
// block rules that follow values reaching the page, against cab names the
// simulated unit reports.
#include "EditorTestSupport.h"

#include "controls/cab/CabNameLabel.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "sim/SimulatedUnit.h"
#include "support/DrawnText.h"
#include "support/MessageLoop.h"
#include "widgets/CommandIds.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNSliderComponent.h"

#include <functional>

namespace
{
using editortest::EditorFixture;

constexpr uint16_t kCab = 62, kIrPlayer = 195, kAmp = 58, kGeq = 50, kPeq = 54, kMultiDelay = 74, kPitch = 110,
                   kOutput1 = 42, kLooper = 166, kSceneMidi = 190, kGlobal = 1, kControllers = 2;

// Joins the editor fixture to a simulated unit and a picker window. Values reach the editor
// through Reply, or lie in the effect manager through Store for a rule to look up. Picker results
// go the other way: SetResult on the picker, then dispatchPendingMessages, which runs the editor's
// change callback at once.
struct CabEditorTest : EditorFixture, ::testing::Test
{
    CabEditorTest()
    {
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", &skin, &devices.config, &depot);
        // The link runs both ways: the editor opens the picker through its context, and hears the
        // result as the picker's change listener.
        editor->m_context.picker = picker.get();
        picker->addChangeListener (editor.get());
        SetLayout ({ { 3, kAmp }, { 4, kCab }, { 5, kIrPlayer }, { 6, kGeq }, { 7, kPeq }, { 8, kMultiDelay },
                     { 9, kPitch }, { 10, kLooper }, { 11, kSceneMidi }, { 44, kOutput1 } },
                   4, 0);
        devices.dm->sysInfoValid = true;
    }
    ~CabEditorTest() override
    {
        // The editor must go while the picker still exists, as its context holds a plain pointer
        // to it. Left to the language, the order would be the reverse: members of this struct are
        // destroyed before those of its base.
        picker->removeChangeListener (editor.get());
        editor.reset();
    }

    // Switches the shown block without loading a page, so a test has only the controls it adds
    // itself. Id and type are set together because the rules look at both.
    void Show (uint16_t effectId)
    {
        editor->m_effectId = effectId;
        editor->m_blockType = EffectEditorContent::BlockTypeOf (effectId);
    }

    /** A value reply of the shown block (an integer index, its text and its normalised value). */
    void Reply (uint16_t param, int index, const juce::String& text = {}, float value = 0.0f, uint16_t effect = 0)
    {
        // An effect of 0 means the shown block. Without a text the index is used as text, so Reply
        // (1, 0) carries "0"; a reply with an empty text has to be built by hand.
        PARAM_VALUE v;
        v.effectId = effect != 0 ? effect : editor->m_effectId;
        v.paramId = param;
        v.valueIndex = index;
        v.value = value;
        v.displayText = text.isNotEmpty() ? text : juce::String (index);
        editor->OnParamIndex (v);
    }

    // Writes to the effect manager only and does not call the editor, so no rule runs. Tests use
    // it for the second parameter that a rule consults when a reply for the first arrives.
    void Store (uint16_t param, int index, uint16_t effect = 0)
    {
        PARAM_VALUE v;
        v.effectId = effect != 0 ? effect : editor->m_effectId;
        v.paramId = param;
        v.valueIndex = index;
        v.displayText = juce::String (index);
        effects.SetParamValue (0, v);
    }

    void FillNames()
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            // The spaces around this name check that the picker trims what the unit reports.
            s.cabNames[0] = "  4x12 Brit Green  ";
            s.cabNames[1] = "2x12 Blue Alnico";
            s.cabFlags[1] = 0x10;  // high resolution
            s.cabNames[1024] = "Studio 1x15";
            // Cab ids count 1024 to a bank: CabIdOf (2, 0) is 2048, CabIdOf (2, 1) is 2049 and
            // CabIdOf (4, 0) is 4096. The plain 1024 above is therefore the first cab of the
            // second bank.
            s.cabNames[CabIdOf (2, 0)] = "Green Back 412";
            s.cabNames[CabIdOf (2, 1)] = "Fine Vintage";
            s.cabFlags[CabIdOf (2, 1)] = 0x10;
            s.cabNames[CabIdOf (4, 0)] = "Scratch Fine";
            return 0;
        });
        // Names set on the unit are unknown to the editor until this read has brought them over.
        editortest::ReadCabNamesFromUnit (unit, effects, dm());
    }

    juce::Component* Component (ORNEffectParam* c) { return GetControlComponent (c); }

    // Decodes the requests sent through the device manager, oldest first. Tests take the size
    // before a step and compare it afterwards, since earlier requests stay in the list.
    std::vector<tk7sim::Generic> DeviceSent() const
    {
        std::vector<tk7sim::Generic> out;
        for (auto* m : sentRequests (*devices.dm))
            out.push_back (editortest::Decode (*m));
        return out;
    }

    tk7sim::SimulatedUnit unit;
    std::unique_ptr<PickerWindow> picker;
};

// Gives the first item with the id, or null when none has it, so callers assert the result before
// they use an item that may be missing.
const SLC_ITEM* ItemWithId (const juce::Array<SLC_ITEM*>& items, int id)
{
    for (auto* i : items)
        if (i->id == id)
            return i;
    return nullptr;
}

//==============================================================================
TEST_F (CabEditorTest, TheCabinetPickerListsEveryBankWithNumbersNamesBadgesAndDimmedEmptySlots)
{
    FillNames();
    Show (kCab);
    Store (0, 2); // bank 2 (user), cab 3
    Store (4, 2);
    // 0xFF00 stands for the first pair of the Cabinet block, bank parameter 0 and cab parameter 4;
    // 0xFF01 stands for the second pair, 1 and 5.
    editor->ShowCabPicker (0xFF00);

    ASSERT_TRUE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFF00);
    EXPECT_EQ (editor->m_cabBankParam, 0);
    EXPECT_EQ (editor->m_cabNumberParam, 4);
    // The two stored values are joined to one id: 2 * 1024 + 2 = 2050.
    EXPECT_EQ (picker->m_currentValue, CabIdOf (2, 2));

    // Banks in order, the user bank as large as the unit says.
    const auto& banks = editor->m_pickerBanks;
    ASSERT_EQ (banks.size(), 5);
    const std::vector<std::pair<juce::String, int>> expected { { "Factory 1", 1024 }, { "Factory 2", 1024 }, { "User 1", 16 },
                                                               { "Legacy", 189 }, { "Scratchpad", 16 } };
    for (int b = 0; b < 5; ++b)
    {
        EXPECT_EQ (banks[b].name, expected[(size_t) b].first);
        EXPECT_EQ (banks[b].count, expected[(size_t) b].second);
    }

    const auto& items = editor->m_pickerItems;
    // Each slot gets an item, with a name or without, so the total is the sum of the bank sizes,
    // 2269.
    ASSERT_EQ (items.size(), 1024 + 1024 + 16 + 189 + 16);
    struct Row { int id; const char* number; const char* name; };
    // Numbers count from 1 and are padded to the width of the bank's size. Id 3260 is 3072 + 188,
    // the 189th of 189, so "L.189", while a bank of 16 needs two digits. A slot without a name
    // reads "Cab" and its id in the factory and legacy banks, but "EMPTY" in the user bank and the
    // scratchpad.
    for (auto row : { Row { 0, "F1.0001  ", "4x12 Brit Green" }, Row { 1024, "F2.0001  ", "Studio 1x15" },
                      Row { 2047, "F2.1024  ", "Cab 2047" }, Row { 2048, "U.01  ", "Green Back 412" },
                      Row { 3072, "L.001  ", "Cab 3072" }, Row { 3260, "L.189  ", "Cab 3260" },
                      Row { 4096, "S.01  ", "Scratch Fine" }, Row { 4111, "S.16  ", "EMPTY" } })
    {
        auto* item = ItemWithId (items, row.id);
        ASSERT_NE (item, nullptr) << row.id;
        EXPECT_EQ (item->numberText, row.number) << row.id;
        EXPECT_EQ (item->name, row.name) << row.id;
    }

    // Named slots carry their IR type's badge; the two forms differ.
    auto* standard = ItemWithId (items, 0);
    auto* fine = ItemWithId (items, 1);
    SLC_ITEM expectStandard, expectFine;
    // The expected badges come from the same function, fed with the flags FillNames set, so the
    // test checks that the picker passes on the right flags and does not fix the badge's look.
    controls->ApplyIrTypeBadge (&expectStandard, dm().BankFromFlags (0));
    controls->ApplyIrTypeBadge (&expectFine, dm().BankFromFlags (0x10));
    // The badge must show something; otherwise the comparisons below could agree on two items
    // without any badge.
    ASSERT_TRUE (expectFine.showBadge || expectFine.showIcon);
    EXPECT_EQ (fine->showBadge, expectFine.showBadge);
    EXPECT_EQ (fine->badgeText, expectFine.badgeText);
    EXPECT_EQ (fine->badgeColour, expectFine.badgeColour);
    EXPECT_EQ (standard->badgeText, expectStandard.badgeText);
    // Text and colour are joined to one string, so a difference in either is enough.
    EXPECT_NE (fine->badgeText + juce::String (fine->badgeColour), standard->badgeText + juce::String (standard->badgeColour));

    // Empty slots are dimmed (the list's colours at 0x99) and carry no badge, except the current cab.
    const auto dimmedName = juce::Colour (picker->m_list->m_nameColour).withAlpha ((juce::uint8) 0x99).getARGB();
    const auto dimmedNumber = juce::Colour (picker->m_list->m_numberColour).withAlpha ((juce::uint8) 0x99).getARGB();
    // Makes sure that the list's own colour is not already the dimmed one, or the checks below
    // would prove nothing.
    EXPECT_NE (dimmedName, picker->m_list->m_nameColour);
    auto* empty = ItemWithId (items, 2048 + 5);
    ASSERT_NE (empty, nullptr);
    EXPECT_TRUE (empty->useNameColour && empty->useNumberColour);
    EXPECT_EQ (empty->nameColour, dimmedName);
    EXPECT_EQ (empty->numberColour, dimmedNumber);
    EXPECT_FALSE (empty->showBadge);
    // Id 2050 has no name either, but it is the current cab, so it keeps the list's normal colour.
    auto* current = ItemWithId (items, 2048 + 2);
    EXPECT_FALSE (current->useNameColour);
    auto* emptyScratch = ItemWithId (items, 4096 + 3);
    EXPECT_EQ (emptyScratch->nameColour, dimmedName);
    auto* named = ItemWithId (items, 2048);
    EXPECT_FALSE (named->useNameColour);

    // The picker as the cab picker: Manage, colours of table 11, the prompt and the list's name.
    ASSERT_NE (picker->m_manage, nullptr);
    EXPECT_TRUE (picker->m_manage->isVisible());
    EXPECT_TRUE (picker->m_colorAssignMode);
    EXPECT_EQ (picker->m_colorEffectType, 11);
    EXPECT_EQ (picker->m_search->m_placeholderText, "Search cabs");
    EXPECT_EQ (picker->m_list->getTitle(), "Cabs");
    // The picker must hold the complete list the editor built.
    EXPECT_EQ (picker->m_items.size(), items.size());
}

TEST_F (CabEditorTest, TheIrPlayerPickerHasNoManageButtonAndWritesItsOwnPair)
{
    FillNames();
    Show (kIrPlayer);
    // The IR player keeps its bank in parameter 0 and its cab in parameter 1, so 4 and 0 select id
    // 4096.
    Store (0, 4);
    Store (1, 0);
    auto* button = AddControl (kIrPlayer, "btnSquare", 21);
    ASSERT_NE (button, nullptr);
    editor->SendControlValue (button); // the dispatch of ids from 21 up
    ASSERT_TRUE (picker->isVisible());
    EXPECT_FALSE (picker->m_manage->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 21);
    EXPECT_EQ (editor->m_cabBankParam, 0);
    EXPECT_EQ (editor->m_cabNumberParam, 1);
    EXPECT_EQ (picker->m_currentValue, CabIdOf (4, 0));

    // The second Cabinet pair.
    picker->Close();
    // 0xFFFF means that no pair is open. It is set by hand here so that the next value can only
    // come from the next opening.
    editor->m_cabPickerParam = 0xFFFF;
    Show (kCab);
    auto* second = AddControl (kCab, "btnSquare", 0xFF01);
    ASSERT_NE (second, nullptr);
    editor->SendControlValue (second); // the Cabinet page's second picker button
    EXPECT_TRUE (picker->isVisible());
    EXPECT_TRUE (picker->m_manage->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFF01);
    EXPECT_EQ (editor->m_cabBankParam, 1);
    EXPECT_EQ (editor->m_cabNumberParam, 5);
    // A parameter that is no picker opens nothing.
    picker->Close();
    editor->m_cabPickerParam = 0xFFFF;
    // 0xFF02 belongs to a cab name label, next to the two picker ids, so this checks the upper end
    // of what is accepted.
    editor->ShowCabPicker (0xFF02);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFFFF);
}

TEST_F (CabEditorTest, WithoutADeviceManagerTheUserBankIsEmptyAndNoItemsAreListed)
{
    editor->m_context.deviceManager = nullptr;
    // With the third flag false the legacy bank is left out, which moves the scratchpad to index
    // 3. The banks are still listed without a device manager, but not one slot is.
    editor->FillCabPicker (true, true, false, true, true, -1);
    ASSERT_EQ (editor->m_pickerBanks.size(), 4);
    EXPECT_EQ (editor->m_pickerBanks[2].name, "User 1");
    EXPECT_EQ (editor->m_pickerBanks[2].count, 0);
    EXPECT_EQ (editor->m_pickerBanks[3].name, "Scratchpad");
    EXPECT_TRUE (editor->m_pickerItems.isEmpty());
    // Without a picker the list's default black is dimmed.
    editor->m_context.deviceManager = devices.dm.get();
    editor->m_context.picker = nullptr;
    FillNames();
    editor->FillCabPicker (false, false, false, true, false, -1);
    ASSERT_EQ (editor->m_pickerItems.size(), 16);
    // Slot 5 has no name. 0x99000000 is black at alpha 0x99, which shows that the dimming also
    // works without a list to take colours from.
    EXPECT_EQ (editor->m_pickerItems[5]->nameColour, 0x99000000u);
    editor->m_context.deviceManager = devices.dm.get();
    // Without a picker window nothing opens.
    editor->m_context.picker = nullptr;
    Show (kCab);
    editor->ShowCabPicker (0xFF00);
    // The parameter stays at its idle value, so later events find no picker to reopen.
    EXPECT_EQ (editor->m_cabPickerParam, 0xFFFF);
}

TEST_F (CabEditorTest, PickerResultsWriteBankThenCabCloseRefreshAndManage)
{
    FillNames();
    Show (kCab);
    editor->ShowCabPicker (0xFF00);
    // Marks the requests sent so far, so that only what the choice causes is examined.
    const auto mark = Mark();

    // A choice: bank, then cab number, plain writes; the picker closes.
    picker->SetResult (PickerWindow::resultChosen, { CabIdOf (3, 17) });
    // The result is announced as a change message. Delivering it here runs the editor's callback
    // before the next line, without a message loop.
    picker->dispatchPendingMessages();
    // The id is split again into its pair: CabIdOf (3, 17) gives bank 3 for parameter 0 and cab 17
    // for parameter 4. The bank must go first, as the order of the two writes is checked. Their
    // values travel as the bits of a float.
    const auto writes = SentSince (mark, 9);
    ASSERT_EQ (writes.size(), 2u);
    EXPECT_EQ (writes[0].parameter, 0u);
    EXPECT_FLOAT_EQ (tk7sim::BitsFloat (writes[0].value), 3.0f);
    EXPECT_EQ (writes[1].parameter, 4u);
    EXPECT_FLOAT_EQ (tk7sim::BitsFloat (writes[1].value), 17.0f);
    EXPECT_EQ (editor->m_cabPickerEffectId, kCab);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFFFF);
    // A choice in the picker leaves nothing in the undo manager's transaction.
    EXPECT_EQ (editor->m_undoManager.getNumActionsInCurrentTransaction(), 0);

    // Pinned, it stays open for the next choice.
    editor->ShowCabPicker (0xFF00);
    // The pin is set after the opening, and it is what keeps both the window and the remembered
    // pair after a choice.
    picker->SetPinned (true);
    picker->SetResult (PickerWindow::resultChosen, { 5 });
    picker->dispatchPendingMessages();
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFF00);

    // Closed.
    picker->SetResult (PickerWindow::resultClosed, {});
    // An explicit close wins over the pin set above.
    picker->dispatchPendingMessages();
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFFFF);

    // Refresh: queued once with -1, only while connected.
    editor->ShowCabPicker (0xFF00);
    picker->SetResult (PickerWindow::resultRefresh, {});
    picker->dispatchPendingMessages();
    EXPECT_TRUE (dm().opRefreshCabinetNames.active);
    EXPECT_EQ (dm().opRefreshCabinetNames.jobArgument, -1);
    // Taken after the first refresh. The second finds the operation already active and must leave
    // the queue at this length.
    const auto queued = dm().operationQueue.size();
    picker->SetResult (PickerWindow::resultRefresh, {});
    picker->dispatchPendingMessages();
    EXPECT_EQ (dm().operationQueue.size(), queued);
    EXPECT_TRUE (picker->isVisible()); // a refresh keeps the picker

    // Manage: closes and asks for the cab manager.
    picker->SetResult (PickerWindow::resultManage, {});
    picker->dispatchPendingMessages();
    EXPECT_FALSE (picker->isVisible());
    ASSERT_FALSE (target.commands.empty());
    // The editor only sends the command; opening the cab manager is left to the command target.
    EXPECT_EQ (target.commands.back(), Cmd::manageCabs);
}

TEST_F (CabEditorTest, RefreshWhileDisconnectedQueuesNothing)
{
    Show (kCab);
    editor->ShowCabPicker (0xFF00);
    // The flag is cleared once the picker is open, so it is the handling of the refresh result
    // that has to check the connection.
    dm().SetConnectedFlag (false);
    picker->SetResult (PickerWindow::resultRefresh, {});
    picker->dispatchPendingMessages();
    EXPECT_FALSE (dm().opRefreshCabinetNames.active);
}

/** The cab editor with its device manager on the simulated unit. */
struct CabEditorOnUnit : CabEditorTest
{
    // Constructed after the base, whose devices and unit it is given, and destroyed before them.
    editortest::DeviceOnUnit link { devices, unit, "TK7 Cab Picker" };

    /** What the list cell of a cab id draws (its glyphs, the spaces left out); empty when no cell shows it. */
    juce::String DrawnCab (int id)
    {
        // Looks through the list's cells and not its items, so the text is found only for a cab
        // that the list is really showing.
        for (int i = 0; i < picker->m_list->GetCellCount(); ++i)
            if (auto* cell = picker->m_list->GetCell (i); cell != nullptr && cell->m_item.id == id)
                return tk7test::DrawnText (*cell);
        return {};
    }
};

// Refresh in the open cab picker: the unit's names are read again, the user
// bank's and the scratchpad's, and the picker, open again, shows them.
TEST_F (CabEditorOnUnit, RefreshInThePickerShowsTheNamesTheUnitHasNow)
{
    ASSERT_TRUE (link.connected);
    FillNames();
    Show (kCab);
    // The scratchpad's first cab has 1024 + 1024 + 16 + 189 = 2253 items before it, so its cell
    // appears only when the list stands near its end.
    Store (0, 4); // the scratchpad
    editor->ShowCabPicker (0xFF00);
    ASSERT_TRUE (picker->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return DrawnCab (CabIdOf (4, 0)).isNotEmpty(); }, 20000));
    EXPECT_TRUE (DrawnCab (CabIdOf (4, 0)).contains ("ScratchFine")) << DrawnCab (CabIdOf (4, 0)); // drawn without the spaces

    // Changed on the unit alone. The editor keeps the old names until the refresh has read them
    // again.
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.cabNames[CabIdOf (2, 0)] = "Renamed User";
        s.cabNames[CabIdOf (4, 0)] = "Renamed Scratch";
        return 0;
    });
    picker->m_refresh->triggerClick();
    // triggerClick only posts the click. This delivery runs it, and with it the picker's result
    // and the queuing of the refresh.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    ASSERT_TRUE (link.RunQueued());
    EXPECT_EQ (dm().opRefreshCabinetNames.result, OPERATION_DONE);
    // A second delivery is needed because the end of the operation is announced by a posted event,
    // and it is that event which closes the picker and opens it again.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    ASSERT_TRUE (picker->isVisible()) << "open again after the names came";
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return DrawnCab (CabIdOf (4, 0)).contains ("RenamedScratch"); }, 20000))
        << DrawnCab (CabIdOf (4, 0));
    // The user bank was read in the same refresh.
    juce::String name;
    int32_t form = -1;
    // Asks the device manager directly, since the drawn list shows the scratchpad and not the user
    // bank.
    ASSERT_TRUE (dm().GetCabName (2, 0, name, form));
    EXPECT_EQ (name, "Renamed User");
}

TEST_F (CabEditorTest, NameRefreshReopensThePickerAsItWasAndAnImportStartsItAfresh)
{
    FillNames();
    Show (kCab);
    // The second pair is used, so that a reopening which fell back on the first pair would be
    // noticed.
    editor->ShowCabPicker (0xFF01);
    picker->SetPinned (true);
    picker->m_search->SetValueText ("green");

    // Event 22: closed keeping pin and search, reopened for the same pair.
    dm().PostEvent (DeviceEvent::refreshCabinetNamesDone, 0, 0);
    // Delivers the event posted above at once, so the whole closing and reopening has happened
    // when this call returns.
    dm().DeliverEvent();
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFF01);
    EXPECT_TRUE (picker->IsPinned());
    EXPECT_EQ (picker->m_search->GetShownText(), "green");
    // The kept pin and search are used up by one reopening; left behind, they would leak into a
    // later one.
    EXPECT_FALSE (editor->m_keptPinState); // taken by the reopening
    EXPECT_TRUE (editor->m_keptSearchText.isEmpty());

    // Event 82: reopened without the old state, and the Cabinet block's values are read again.
    const auto before = DeviceSent().size();
    dm().PostEvent (DeviceEvent::importUserCabDone, 0, 0);
    dm().DeliverEvent();
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFF01);
    EXPECT_FALSE (picker->IsPinned());
    EXPECT_TRUE (picker->m_search->GetShownText().isEmpty());
    const auto sent = DeviceSent();
    // The import causes exactly one request, the read of the Cabinet block. The name refresh
    // before it is already counted in the size taken above.
    ASSERT_EQ (sent.size(), before + 1);
    EXPECT_EQ (sent.back().effect, kCab);

    // Without an open picker both leave it closed; a visible dialog holds the value read back.
    picker->SetResult (PickerWindow::resultClosed, {});
    picker->dispatchPendingMessages();
    juce::Component dialog;
    host.dialog = &dialog;
    dm().PostEvent (DeviceEvent::importUserCabDone, 0, 0);
    dm().DeliverEvent();
    dm().PostEvent (DeviceEvent::refreshCabinetNamesDone, 0, 0);
    dm().DeliverEvent();
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (DeviceSent().size(), before + 1);
    // The host must let go of the dialog before this local component is destroyed.
    host.dialog = nullptr;
}

/** The edited model has no NAM name list; a family member that has one keeps
    it as the value names of effect 206, parameter 0. */
struct EffectsWithNamNames : TK7EffectManager
{
    // Answers for the one pair that holds the names and passes the others to the base class, so
    // the other blocks keep their definitions.
    PARAM_DEFINITION* FindParamDefinition (uint16_t effectId, uint16_t paramId) override
    {
        return effectId == 206 && paramId == 0 ? &namNames : TK7EffectManager::FindParamDefinition (effectId, paramId);
    }
    PARAM_DEFINITION namNames { 0 };
};

TEST_F (CabEditorTest, RefreshedNamModelsRenameTheShownModel)
{
    // A NAM block shown in the first amplifier's place (this unit has none of its own).
    EffectsWithNamNames nam;
    // The editor is pointed at a local manager, which has to be swapped back before the test ends
    // and the local object is gone.
    editor->effectManager = &nam;
    editor->m_effectId = kAmp;
    // Set directly, as Show would derive the type of an amplifier from the id. The type decides
    // here: 60 takes the new name and 11, further down, does not.
    editor->m_blockType = 60;
    auto* model = AddControl (kAmp, "readoutCtrl", 0);
    ASSERT_NE (model, nullptr);
    PARAM_VALUE v;
    v.effectId = kAmp;
    // Index 2 picks the third name of the list below, and the spaces around it must be trimmed
    // from the shown text.
    v.valueIndex = 2;
    nam.SetParamValue (0, v);
    for (auto* n : { "Clean Twin", "Crunch 800", "  Lead Rectified  " })
        nam.namNames.AddValueName (n);

    dm().PostEvent (DeviceEvent::refreshNamModelsDone, 0, 0);
    dm().DeliverEvent();
    EXPECT_EQ (model->m_valueText, "Lead Rectified");
    juce::String shown;
    model->GetValueText (shown);
    EXPECT_EQ (shown, "Lead Rectified");

    // Another block type is left alone.
    model->m_valueText = "kept";
    editor->m_blockType = 11;
    dm().PostEvent (DeviceEvent::refreshNamModelsDone, 0, 0);
    dm().DeliverEvent();
    EXPECT_EQ (model->m_valueText, "kept");
    // The controls are removed while the manager they were used with still exists.
    editor->ClearParameterControls();
    editor->effectManager = &effects;
}

TEST_F (CabEditorTest, ClosingPopupsClosesEveryDropDownPickerAndTheCabPicker)
{
    Show (kCab);
    auto* bank = AddControl (kCab, "dropdown1", 42);
    ASSERT_NE (bank, nullptr);
    auto* dropDown = dynamic_cast<Z7DropDownCtrl*> (Component (bank));
    ASSERT_NE (dropDown, nullptr);
    // The flag is set by hand, so the test needs no drop-down picker on screen. ClosePopups must
    // reset it as well as closing the cab picker.
    dropDown->m_pickerOpen = true;
    editor->ShowCabPicker (0xFF00);
    editor->ClosePopups (false);
    EXPECT_FALSE (dropDown->m_pickerOpen);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (editor->m_cabPickerParam, 0xFFFF);
}

TEST_F (CabEditorTest, AnOpenPickerFollowsTheBankAndCabValuesOfItsBlock)
{
    FillNames();
    Show (kCab);
    AddControl (kCab, "dropdownCabBank", 0);
    AddControl (kCab, "dropdown1", 4);
    Store (0, 0);
    Store (4, 0);
    editor->ShowCabPicker (0xFF00);
    // Only the bank changes and the cab stays at 0, so the marked item moves to 1 * 1024 + 0.
    Reply (0, 1, "Factory 2");
    EXPECT_EQ (picker->m_currentValue, 1024);
    // The index is 0 while the text says 12, so the result shows that the text is used: 12 - 1 =
    // 11, hence id 1024 + 11 = 1035.
    Reply (4, 0, "12"); // the cab number's text counts from 1
    EXPECT_EQ (picker->m_currentValue, 1024 + 11);
}

//==============================================================================
TEST_F (CabEditorTest, ZeroingTheEqsSendsResetsInAscendingOrder)
{
    // The same button id serves both blocks and the shown block picks the range: 57 to 64 gives 8
    // resets, 0 to 9 gives 10.
    struct Case { uint16_t effect; uint16_t first, last; };
    for (auto c : { Case { kAmp, 57, 64 }, Case { kGeq, 0, 9 } })
    {
        Show (c.effect);
        auto* button = AddControl (c.effect, "btnSquare", 0xFFF0);
        ASSERT_NE (button, nullptr);
        const auto mark = Mark();
        editor->SendControlValue (button);
        const auto sent = SentSince (mark);
        ASSERT_EQ (sent.size(), (size_t) (c.last - c.first + 1)) << c.effect;
        for (size_t i = 0; i < sent.size(); ++i)
        {
            EXPECT_EQ (sent[i].subFunction, 15u);
            EXPECT_EQ (sent[i].effect, c.effect);
            // The position in the list must match the parameter, so a missing, doubled or
            // misplaced reset fails here.
            EXPECT_EQ (sent[i].parameter, c.first + i);
            EXPECT_FLOAT_EQ (tk7sim::BitsFloat (sent[i].value), 1.0f);
        }
        // Removed before the next block is shown, so that only one button with this id exists at a
        // time.
        editor->ClearParameterControls();
    }
}

TEST_F (CabEditorTest, MuteAndSoloButtonsWriteTheModeTheirPressAsksFor)
{
    // The shown state is the unit's; a press asks for the other one, and that is what is written.
    Show (kCab);
    struct Case { uint16_t button; int secondary; bool shownOn; uint16_t param; float value; };
    // The value depends on the button and on its shown state. A button shown off asks for its own
    // mode, 1 for mute and 2 for solo; one shown on asks for 0. The parameter written is the
    // button's secondary one, 24 for the first cab and 25 for the second.
    for (auto c : { Case { 0xFF06, 24, false, 24, 1.0f }, Case { 0xFF06, 24, true, 24, 0.0f },
                    Case { 0xFF09, 25, false, 25, 2.0f }, Case { 0xFF08, 24, true, 24, 0.0f } })
    {
        auto* control = AddControl (kCab, "btnSquareReverse", c.button, c.secondary);
        ASSERT_NE (control, nullptr);
        auto* button = dynamic_cast<juce::Button*> (Component (control));
        ASSERT_NE (button, nullptr);
        // Set without a notification, so that preparing the button is not taken for a press.
        button->setToggleState (c.shownOn, juce::dontSendNotification);
        const auto mark = Mark();
        button->triggerClick();
        // The click is only posted, so the message loop has to run briefly. The control then
        // announces it with a change message, which the next line delivers.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        dynamic_cast<juce::ChangeBroadcaster*> (control)->dispatchPendingMessages();
        const auto sent = SentSince (mark);
        ASSERT_EQ (sent.size(), 1u) << c.button;
        EXPECT_EQ (sent[0].subFunction, 9u);
        EXPECT_EQ (sent[0].parameter, c.param);
        EXPECT_FLOAT_EQ (tk7sim::BitsFloat (sent[0].value), c.value) << c.button;
        // The click has toggled the button, so it must have been put back; the new state appears
        // when the unit replies.
        EXPECT_EQ (button->getToggleState(), c.shownOn) << "the shown state waits for the unit";
        editor->ClearParameterControls();
    }
}

//==============================================================================
// The rules, one row each: the page's controls, the stored values, the reply and what must follow.
struct RuleCase
{
    const char* name;
    uint16_t effect;
    // The cases take the fixture as an argument, so their lambdas need no capture.
    std::function<void (CabEditorTest&)> run;
};

TEST_F (CabEditorTest, EveryValueRuleActsOnItsControls)
{
    // All cases share this one fixture. Controls are removed between them, but values put in with
    // Store stay, so a case must store what its rule reads.
    auto& t = *this;
    const std::vector<RuleCase> cases {
        { "parametric EQ band 5 slope", kPeq,
          [] (CabEditorTest& f) {
              f.AddControl (kPeq, "dropdown1", 19);
              auto* slope = f.AddControl (kPeq, "knob", 31);
              auto* gain = f.AddControl (kPeq, "knob", 14);
              auto* q = f.AddControl (kPeq, "knob", 9);
              // Type 2 shows the slope in the place of gain and Q. The reply of 1 further down
              // checks that the exchange is also undone.
              f.Reply (19, 2);
              EXPECT_TRUE (f.Component (slope)->isVisible());
              EXPECT_FALSE (f.Component (gain)->isVisible());
              EXPECT_FALSE (f.Component (q)->isVisible());
              f.Reply (19, 1);
              EXPECT_FALSE (f.Component (slope)->isVisible());
              EXPECT_TRUE (f.Component (gain)->isVisible());
          } },
        { "parametric EQ band 1 slope", kPeq,
          [] (CabEditorTest& f) {
              f.AddControl (kPeq, "dropdown1", 15);
              auto* slope = f.AddControl (kPeq, "knob", 30);
              auto* gain = f.AddControl (kPeq, "knob", 10);
              // Band 1 follows the same rule with its own parameters: type 15, slope 30 and gain
              // 10.
              f.Reply (15, 2);
              EXPECT_TRUE (f.Component (slope)->isVisible());
              EXPECT_FALSE (f.Component (gain)->isVisible());
          } },
        { "amp presence or high cut, firmware 4 and later", kAmp,
          [] (CabEditorTest& f) {
              EffectPage page;
              page.m_pageNumber = 2;
              f.editor->m_page = &page;
              auto* presence = f.AddControl (kAmp, "knob", 26);
              auto* hiCut = f.AddControl (kAmp, "knob", 135);
              // Parameter 27 decides and 26 only sets the rule off. With 1 the knob of 26 is
              // shown, with 0 the knob of 135, so 27 must be stored before the reply.
              f.Store (27, 1);
              f.Reply (26, 5);
              EXPECT_TRUE (f.Component (presence)->isVisible());
              EXPECT_FALSE (f.Component (hiCut)->isVisible());
              f.Store (27, 0);
              f.Reply (26, 5);
              EXPECT_FALSE (f.Component (presence)->isVisible());
              EXPECT_TRUE (f.Component (hiCut)->isVisible());
              // Page 0 is left alone.
              page.m_pageNumber = 0;
              f.Store (27, 1);
              f.Reply (26, 5);
              // 27 now asks for the presence knob, yet it stays hidden as the last reply on page 2
              // left it, which shows that page 0 was skipped.
              EXPECT_FALSE (f.Component (presence)->isVisible());
              // The page is a local object, so the editor must let go of it before the lambda
              // returns.
              f.editor->m_page = nullptr;
          } },
        { "amp power monitor", kAmp,
          [] (CabEditorTest& f) {
              auto* meter = f.AddControl (kAmp, "meterRelVertNoReadout", 122);
              ASSERT_NE (meter, nullptr);
              auto* m = dynamic_cast<Z7MeterCtrl*> (f.Component (meter));
              ASSERT_NE (m, nullptr);
              ASSERT_NE (m->GetMeterBar(), nullptr);
              f.Reply (122, 0, "x", 4.0f);
              // Remembers the level after the reply. Setting 4.0 on the meter directly gives
              // another level and 0.5 gives the same one, so the rule turns 4.0 into 0.5 before it
              // reaches the meter.
              const float shown = m->GetMeterBar()->GetLevel();
              m->SetValue ("x", 4.0f);
              EXPECT_NE (m->GetMeterBar()->GetLevel(), shown);
              m->SetValue ("x", 0.5f);
              EXPECT_FLOAT_EQ (m->GetMeterBar()->GetLevel(), shown);
          } },
        { "amp speaker model with automatic impedance", kAmp,
          [] (CabEditorTest& f) {
              f.AddControl (kAmp, "toggle", 142);
              auto* model = f.AddControl (kAmp, "dropdown1", 130);
              auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (f.Component (model));
              ASSERT_NE (dropDown, nullptr);
              f.Reply (142, 1);
              EXPECT_FALSE (dropDown->isEnabled());
              // Stored as well, so that the rule for 130 finds the automatic setting on when the
              // model's own reply comes.
              f.Store (142, 1);
              f.Reply (130, 3, "Vintage 30");
              if (dropDown->m_valueLabel != nullptr)
              {
                  EXPECT_EQ (dropDown->m_valueLabel->getText(), "Vintage 30");
              }
              f.Reply (142, 0);
              EXPECT_TRUE (dropDown->isEnabled());
          } },
        { "cabinet names follow bank and cab number", kCab,
          [] (CabEditorTest& f) {
              f.FillNames();
              for (uint16_t p : { 0, 1, 4 })
                  f.AddControl (kCab, "dropdown1", p);
              auto* name = f.AddControl (kCab, "labelCabName", 0xFF02);
              auto* name2 = f.AddControl (kCab, "labelCabName", 0xFF03);
              ASSERT_NE (name, nullptr);
              f.Reply (0, 2, "User");
              // The text "2" counts from 1 and means cab 1 of the bank, although the index sent is
              // 0. With bank 2 from the reply before, that is the name "Fine Vintage".
              f.Reply (4, 0, "2");
              f.Reply (1, 3, "Legacy");
              auto* label = dynamic_cast<CabNameLabel*> (f.Component (name));
              auto* label2 = dynamic_cast<CabNameLabel*> (f.Component (name2));
              ASSERT_NE (label, nullptr);
              EXPECT_EQ (label->m_bank, 2);
              EXPECT_EQ (label->m_cabNumber, 1);
              EXPECT_EQ (label->getText(), "Fine Vintage");
              // The second label follows parameter 1 and is not affected by the bank of the first.
              EXPECT_EQ (label2->m_bank, 3);
          } },
        { "cabinet input select labels", kCab,
          [] (CabEditorTest& f) {
              f.AddControl (kCab, "dropdown1", 42);
              auto* one = f.AddControl (kCab, "labelBold", 0xFF04);
              auto* two = f.AddControl (kCab, "labelBold", 0xFF05);
              ASSERT_NE (one, nullptr);
              f.Reply (42, 0);
              auto* l1 = dynamic_cast<ORNLabelComponent*> (f.Component (one));
              auto* l2 = dynamic_cast<ORNLabelComponent*> (f.Component (two));
              EXPECT_EQ (l1->getText(), "CAB 1L");
              EXPECT_EQ (l2->getText(), "CAB 2R");
              // Measured while the longer text is shown, for the comparison after the switch.
              const int splitWidth = l1->getWidth();
              f.Reply (42, 1);
              EXPECT_EQ (l1->getText(), "CAB 1");
              EXPECT_EQ (l2->getText(), "CAB 2");
              EXPECT_LT (l1->getWidth(), splitWidth); // fitted to the shorter text
          } },
        { "multi delay feedback send by text", kMultiDelay,
          [] (CabEditorTest& f) {
              auto* send = f.AddControl (kMultiDelay, "dropdown1", 59);
              auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (f.Component (send));
              ASSERT_NE (dropDown, nullptr);
              dropDown->SetItems ({ "", "", "" }, { "NONE", "Send 1", "Send 2" }, { 0, 1, 2 }, {}, 0);
              // The index says 0 and the text says "Send 2". The selection must follow the text
              // and land on item 2.
              f.Reply (59, 0, "Send 2");
              EXPECT_TRUE (dropDown->isEnabled());
              EXPECT_EQ (dropDown->m_selectedIndex, 2);
              // Built by hand, because Reply would put the index in as text and the rule would
              // never see an empty one.
              PARAM_VALUE v;
              v.effectId = kMultiDelay;
              v.paramId = 59;
              f.editor->OnParamIndex (v); // no text
              EXPECT_FALSE (dropDown->isEnabled());
          } },
        { "pitch note by text", kPitch,
          [] (CabEditorTest& f) {
              f.DefineBlock (kPitch);
              auto* note = f.AddControl (kPitch, "dropdown1", 65);
              auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (f.Component (note));
              ASSERT_NE (dropDown, nullptr);
              // Fills the drop-down from the block's definition, which DefineBlock has to supply
              // first. Without the list there would be no text to match.
              f.editor->RefreshDropDownLists (65);
              ASSERT_GT (dropDown->m_items.size(), 3);
              const auto text = dropDown->m_items[3]->text;
              // The index stays 0 while the text is that of item 3, so a selection by index would
              // show the wrong note.
              f.Reply (65, 0, text);
              ASSERT_GE (dropDown->m_selectedIndex, 0);
              EXPECT_EQ (dropDown->m_items[dropDown->m_selectedIndex]->text, text);
          } },
        { "pitch formant shift without formant", kPitch,
          [] (CabEditorTest& f) {
              f.AddControl (kPitch, "toggle", 114);
              auto* shift = f.AddControl (kPitch, "knob", 115);
              ASSERT_NE (shift, nullptr);
              // Without formant the knob is disabled and its text replaced as well, so no old
              // value stays readable.
              f.Reply (114, 0);
              EXPECT_FALSE (f.Component (shift)->isEnabled());
              EXPECT_EQ (shift->m_valueText, "N/A");
              f.Reply (114, 1);
              EXPECT_TRUE (f.Component (shift)->isEnabled());
          } },
        { "output scene sliders", kOutput1,
          [] (CabEditorTest& f) {
              f.editor->m_statusValid = true;
              f.editor->m_status.scene = 2;
              std::vector<ORNEffectParam*> sliders;
              for (uint16_t p = 18; p <= 25; ++p)
                  sliders.push_back (f.AddControl (kOutput1, "slider", p));
              // The reply is for parameter 21, the slider at k = 3, yet the highlight must be at k
              // = 2. It follows the scene in the status: 18 + 2 = 20.
              f.Reply (21, 3);
              for (size_t k = 0; k < sliders.size(); ++k)
              {
                  auto* s = dynamic_cast<ORNSliderComponent*> (f.Component (sliders[k]));
                  ASSERT_NE (s, nullptr);
                  EXPECT_EQ (s->m_indicator.colour.getARGB(), k == 2 ? 0xFF00CCFFu : 0xFF888888u) << k;
              }
          } },
        { "looper play, undo, threshold and trims", kLooper,
          [] (CabEditorTest& f) {
              for (uint16_t p : { 9, 15, 16, 17 })
                  f.AddControl (kLooper, "knob", p);
              auto* graph = f.AddControl (kLooper, "graph_looper", 0xFF10);
              auto* undo = f.AddControl (kLooper, "toggle", 10);
              auto* level = f.AddControl (kLooper, "meterVuVert", 22);
              ASSERT_NE (graph, nullptr);
              auto* g = dynamic_cast<Z7GraphCtrl*> (f.Component (graph));
              ASSERT_NE (g, nullptr);
              // The number of points matters for the markers below: a trim of 0.25 of 100 points
              // is point 25, and 0.75 is point 75.
              std::vector<float> points (100, 0.5f);
              g->SetCurvePoints (0, points.data(), 100);
              g->SetCurvePoints (1, points.data(), 100);
              // The 1 is passed in both fields, and the colour of the first curve shows that the
              // looper plays.
              f.Reply (9, 1, {}, 1.0f); // the looper's flags arrive as plain values
              const auto playing = g->m_display->m_curves[0]->colour;
              EXPECT_NE (playing, g->GetSkinCurveColour (0));
              // Points arrive again and again while the looper runs, so replacing them must not
              // fall back to the skin's colour.
              g->SetCurvePoints (0, points.data(), 100); // new points keep the colour
              EXPECT_EQ (g->m_display->m_curves[0]->colour, playing);
              f.Reply (9, 0);
              EXPECT_NE (g->m_display->m_curves[0]->colour, playing);
              EXPECT_EQ (g->m_display->m_curves[0]->colour, g->GetSkinCurveColour (0));
              // One button carries two meanings. Its reply looks up parameter 9 and names it
              // "Undo" while that is 1 and "Erase" while it is 0, so 9 is stored before each
              // reply.
              f.Store (9, 1);
              f.Reply (10, 0);
              EXPECT_EQ (undo->GetParamName(), "Undo");
              f.Store (9, 0);
              f.Reply (10, 0);
              EXPECT_EQ (undo->GetParamName(), "Erase");
              // The threshold has a knob of its own, but its reply also moves the marker on the
              // level meter of parameter 22.
              f.Reply (15, 0, "x", 0.4f);
              auto* m = dynamic_cast<Z7MeterCtrl*> (f.Component (level));
              EXPECT_TRUE (m->m_markerShown);
              EXPECT_FLOAT_EQ (m->markerLevel, 0.4f);
              f.Reply (16, 0, "x", 0.25f);
              f.Reply (17, 0, "x", 0.75f);
              // Each trim has its own curve: 16 marks the first and 17 the second.
              EXPECT_EQ (g->m_display->m_curves[0]->markerIndex, 25);
              EXPECT_EQ (g->m_display->m_curves[1]->markerIndex, 75);
          } },
        { "IR player name", kIrPlayer,
          [] (CabEditorTest& f) {
              f.FillNames();
              f.AddControl (kIrPlayer, "dropdown1", 0);
              f.AddControl (kIrPlayer, "dropdown1", 1);
              auto* name = f.AddControl (kIrPlayer, "labelCabName", 23);
              f.Reply (0, 4, "Scratchpad");
              // The IR player's cab is in parameter 1 and not 4. Bank 4 and cab 0 lead to the name
              // stored for id 4096.
              f.Reply (1, 0);
              auto* label = dynamic_cast<CabNameLabel*> (f.Component (name));
              ASSERT_NE (label, nullptr);
              EXPECT_EQ (label->m_bank, 4);
              EXPECT_EQ (label->m_cabNumber, 0);
              EXPECT_EQ (label->getText(), "Scratch Fine");
          } },
        { "controllers modifier label", kControllers,
          [] (CabEditorTest& f) {
              // The control belongs to effect 3 while block 2 is shown, so Store and Reply name
              // the effect in their last argument.
              auto* label = f.AddControl (3, "labelModifier", 0);
              ASSERT_NE (label, nullptr);
              const auto mark = f.Mark();
              // 58 is the amplifier's effect id, which is why the finished label must contain
              // "Amp".
              f.Store (8, 58, 3);
              f.Reply (0, 2, {}, 0.0f, 3);
              // A source other than 0 makes the editor ask for parameters 8 and 9 of the same
              // effect, in that order.
              const auto asked = f.SentSince (mark, 27);
              ASSERT_EQ (asked.size(), 2u);
              EXPECT_EQ (asked[0].effect, 3u);
              EXPECT_EQ (asked[0].parameter, 8u);
              EXPECT_EQ (asked[1].parameter, 9u);
              juce::String expected;
              f.effects.GetModifierLabel (3, &f.layouts, expected);
              auto* l = dynamic_cast<ORNLabelComponent*> (f.Component (label));
              ASSERT_NE (l, nullptr);
              EXPECT_EQ (l->getText(), expected);
              EXPECT_TRUE (expected.contains ("Amp"));
              // A cleared source asks nothing more.
              const auto again = f.Mark();
              f.Reply (0, 0, {}, 0.0f, 3);
              EXPECT_TRUE (f.SentSince (again, 27).empty());
          } },
        { "scene MIDI rows", kSceneMidi,
          [] (CabEditorTest& f) {
              f.editor->m_statusValid = true;
              f.editor->m_status.scene = 1;
              // Scene 1, row 2: type 10, channel 74, number 138, value 202, test button 260.
              auto* type = f.AddControl (kSceneMidi, "dropdown1", 10);
              // Scene and row give one offset, 1 * 8 + 2 = 10. The type is at 0 + 10, the channel
              // at 64 + 10 = 74, the number at 128 + 10 = 138 and the value at 192 + 10 = 202.
              auto* channel = f.AddControl (kSceneMidi, "knob", 74);
              auto* number = f.AddControl (kSceneMidi, "readoutCtrl", 138);
              auto* value = f.AddControl (kSceneMidi, "knob", 202);
              auto* test = f.AddControl (kSceneMidi, "btnSquare", 260);
              ASSERT_NE (number, nullptr);
              // The type sets which fields apply: 2 has a channel and a value but no number, 0
              // disables the channel and the test button, and 1 enables the number again.
              f.Reply (10, 2);
              EXPECT_TRUE (f.Component (channel)->isEnabled());
              EXPECT_TRUE (f.Component (value)->isEnabled());
              EXPECT_FALSE (f.Component (number)->isEnabled());
              EXPECT_TRUE (f.Component (test)->isEnabled());
              f.Reply (10, 0);
              EXPECT_FALSE (f.Component (channel)->isEnabled());
              EXPECT_FALSE (f.Component (test)->isEnabled());
              f.Reply (10, 1);
              EXPECT_TRUE (f.Component (number)->isEnabled());
              // The decimals of the reply's text are dropped, as the number is a whole one.
              f.Reply (138, 42, "42.000");
              juce::String shown;
              dynamic_cast<Z7ReadoutCtrl*> (f.Component (number))->GetValueText (shown);
              EXPECT_EQ (shown, "42");
              juce::ignoreUnused (type);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Show (c.effect);
        // A failed ASSERT inside a case returns only from its lambda, so the controls are still
        // removed and the remaining cases run.
        c.run (t);
        editor->ClearParameterControls();
    }
}

TEST_F (CabEditorTest, AmpPresenceBeforeFirmwareFourRenamesTheKnob)
{
    // Set before the replies, because the rule looks at the major version. Below 4 there is no
    // second knob to swap with, so the one knob changes its name instead.
    devices.dm->deviceInfo.firmwareMajor = 3;
    Show (kAmp);
    EffectPage page;
    page.m_pageNumber = 1;
    editor->m_page = &page;
    auto* knob = AddControl (kAmp, "knob", 26);
    Store (27, 1);
    Reply (26, 4);
    EXPECT_EQ (knob->GetParamName(), "Presence");
    Store (27, 0);
    Reply (26, 4);
    EXPECT_EQ (knob->GetParamName(), "High Cut");
    // The power monitor waits for firmware 4.
    auto* meter = dynamic_cast<Z7MeterCtrl*> (Component (AddControl (kAmp, "meterVuVert", 122)));
    ASSERT_NE (meter, nullptr);
    // Before firmware 4 the value reaches the meter unchanged: setting 4.0 directly gives the same
    // level, while with newer firmware it differs.
    Reply (122, 0, "x", 4.0f);
    const float shown = meter->GetMeterBar()->GetLevel();
    meter->SetValue ("x", 4.0f);
    EXPECT_FLOAT_EQ (meter->GetMeterBar()->GetLevel(), shown);
    editor->ClearParameterControls();
    // The page lives in this test's stack frame, so the editor's pointer is cleared before it
    // goes.
    editor->m_page = nullptr;
}

TEST_F (CabEditorTest, MutingAndSoloingDimTheCabsControlsAndHideTheMutedCurve)
{
    Show (kCab);
    auto* level1 = AddControl (kCab, "knob", 8);
    auto* name1 = AddControl (kCab, "labelCabName", 0xFF02);
    auto* hiCut1 = AddControl (kCab, "knob", 66);
    auto* level2 = AddControl (kCab, "knob", 9);
    auto* name2 = AddControl (kCab, "labelCabName", 0xFF03);
    auto* mute1 = AddControl (kCab, "btnSquare", 0xFF06, 24);
    auto* solo1 = AddControl (kCab, "btnSquare", 0xFF08, 24);
    auto* solo2 = AddControl (kCab, "btnSquare", 0xFF09, 25);
    auto* graph = AddControl (kCab, "graph_cab", 0xFF20);
    auto* other = AddControl (kCab, "knob", 42);
    // The mode replies below belong to these parameters, one for each of the first three cabs.
    for (uint16_t p : { 24, 25, 26 })
        AddControl (kCab, "dropdown1", p); // the cabs' mute modes
    ASSERT_NE (graph, nullptr);
    auto* g = dynamic_cast<Z7GraphCtrl*> (Component (graph));
    // 128 / 255 is about 0.502, so the checks allow a small tolerance where a component's alpha is
    // rounded to a byte.
    const float half = 128.0f / 255.0f;

    // Cab 1 muted: its controls half transparent, its curve hidden, M on.
    Reply (24, 1);
    for (auto* c : { level1, name1, hiCut1 })
        EXPECT_NEAR (Component (c)->getAlpha(), half, 0.01f);
    EXPECT_FLOAT_EQ (Component (level2)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (Component (other)->getAlpha(), 1.0f);
    EXPECT_FALSE (g->m_display->m_curves[0]->visible);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (Component (mute1))->getToggleState());
    EXPECT_FALSE (dynamic_cast<juce::Button*> (Component (solo1))->getToggleState());

    // Cab 2 soloed: opaque; cab 1 (now neither) dims once it replies.
    Reply (24, 0);
    EXPECT_FLOAT_EQ (Component (level1)->getAlpha(), 1.0f);
    EXPECT_TRUE (g->m_display->m_curves[0]->visible);
    // Mode 2 is solo. This reply evaluates cab 2 alone, so cab 1 keeps its look until its own
    // reply comes.
    Reply (25, 2);
    EXPECT_FLOAT_EQ (Component (level2)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (Component (name2)->getAlpha(), 1.0f);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (Component (solo2))->getToggleState());
    EXPECT_TRUE (g->m_display->m_curves[1]->visible);
    // Cab 1's own mode is 0, as it was when it was opaque a moment ago. It dims now only because
    // another cab is soloed.
    Reply (24, 0);
    EXPECT_NEAR (Component (level1)->getAlpha(), half, 0.01f);
    EXPECT_NEAR (Component (name1)->getAlpha(), half, 0.01f);

    // Replies of cabs 3 and 4 re-evaluate nothing.
    Reply (25, 0);
    // Muting the third cab must not change the second, whose solo was just taken back.
    Reply (26, 1);
    EXPECT_FLOAT_EQ (Component (level2)->getAlpha(), 1.0f);
}

TEST_F (CabEditorTest, ACustomScaleRebindsTheTwelveNoteReadoutsOnceItChanges)
{
    Show (kGlobal);
    auto* scale = AddControl (kGlobal, "dropdown1", 96);
    std::vector<ORNEffectParam*> notes;
    for (uint16_t n = 0; n < 12; ++n)
        notes.push_back (AddControl (kGlobal, "readoutCtrl", (uint16_t) (902 + n)));
    ASSERT_NE (scale, nullptr);
    // Marks each readout as waiting for a value, so the check after the change shows that the
    // rebinding clears it.
    for (auto* n : notes)
        n->m_valueRefresh.pending = true;
    editor->watchCounter.Add (1);
    // A count other than 0 is put in, so that the reset after the rebinding can be seen.
    editor->watchCounter.FindEntry (1)->current = 7;

    Reply (96, 0); // the first value: bound to scale 0
    for (size_t n = 0; n < notes.size(); ++n)
        EXPECT_EQ (notes[n]->m_paramId, 902 + n);
    // Each scale has twelve notes of its own, so scale 3 starts at 902 + 3 * 12 = 938 and ends at
    // 949.
    Reply (96, 3);
    for (size_t n = 0; n < notes.size(); ++n)
    {
        EXPECT_EQ (notes[n]->m_paramId, 938 + n);
        EXPECT_FALSE (notes[n]->m_valueRefresh.pending);
    }
    EXPECT_EQ (editor->watchCounter.FindEntry (1)->current, 0);
    // With seen at -1 and current at 0 the two differ.
    EXPECT_EQ (editor->watchCounter.FindEntry (1)->seen, -1);

    // The same value again leaves a binding moved by hand alone.
    notes[0]->m_paramId = 1000;
    Reply (96, 3);
    EXPECT_EQ (notes[0]->m_paramId, 1000);
}

TEST_F (CabEditorTest, SceneMidiControlsFollowTheCurrentSceneAndTheBlockIsReadAfterThePump)
{
    Show (kSceneMidi);
    editor->m_statusValid = true;
    editor->m_status.scene = 2;
    // Both controls are deliberately bound to scene 0 while the status says scene 2; the first
    // reply for each has to move it.
    auto* type = AddControl (kSceneMidi, "dropdown1", 3);    // scene 0, row 3
    auto* channel = AddControl (kSceneMidi, "knob", 64 + 3); // scene 0, row 3
    ASSERT_NE (channel, nullptr);
    Reply (3, 1);
    // Scenes are 8 parameters apart, so two scenes on is 3 + 2 * 8 = 19. The channel moves by the
    // same 16, from 67 to 83.
    EXPECT_EQ (type->m_paramId, 3 + 16);
    // The rebound control has no value of its new parameter yet. The block is therefore noted for
    // reading, and the request waits for the pump.
    EXPECT_EQ (editor->m_refreshList, std::vector<uint16_t> { kSceneMidi });
    Reply (67, 5);
    EXPECT_EQ (channel->m_paramId, 64 + 3 + 16);
    EXPECT_EQ (editor->m_refreshList.size(), 1u); // no duplicates

    const auto before = DeviceSent().size();
    // Sends one read for the noted block and empties the list. The second call further down must
    // therefore send nothing.
    editor->ProcessReplies();
    const auto sent = DeviceSent();
    ASSERT_EQ (sent.size(), before + 1);
    EXPECT_EQ (sent.back().effect, kSceneMidi);
    EXPECT_TRUE (editor->m_refreshList.empty());
    editor->ProcessReplies();
    EXPECT_EQ (DeviceSent().size(), before + 1);
}
} // namespace
