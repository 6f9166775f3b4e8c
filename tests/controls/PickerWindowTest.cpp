// The picker window: results per gesture, the choice guard, pinning, closing,
// fills (search, colour filter, match mode, banks, sorting, stripes), quick
// jump labels, status texts, colour marks and the export.
#include "PickerTestSupport.h"

#include "support/RecordingDialogs.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "controls/widgets/DropDownCtrl.h"

using namespace pickertest;

namespace
{
juce::ModifierKeys Ctrl() { return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier); }

// Sends the notification of an activated button directly, with no mouse event, so visibility and
// enablement play no part.
void Press (ORNPaintedButton& b) { b.NotifyListeners (kNotifyActivated, true, 0); }
} // namespace

TEST (PickerWindow, EveryGestureGivesItsResult)
{
    struct Case
    {
        const char* gesture;
        std::function<void (PickerWorld&)> act;
        int code;
        juce::Array<juce::int32> values;
    };
    // Code 2 is a choice and the only one with values; 1 is a cancel in all its forms, 3 a refresh
    // and 4 Manage. The point 5, 5 is outside because the dialog starts at 20, 20.
    const std::vector<Case> cases {
        { "click on a cell", [] (PickerWorld& w) { w.ClickCell (3); }, 2, { 103 } },
        { "Escape", [] (PickerWorld& w) { w.picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 1, {} },
        { "Close", [] (PickerWorld& w) { w.picker->buttonClicked (w.picker->m_close.get()); }, 1, {} },
        { "Cancel", [] (PickerWorld& w) { Press (*w.picker->m_cancel); }, 1, {} },
        { "click outside the dialog", [] (PickerWorld& w) { w.picker->mouseDown (widgettest::Mouse (*w.picker, { 5, 5 })); }, 1, {} },
        { "Refresh", [] (PickerWorld& w) { w.picker->buttonClicked (w.picker->m_refresh.get()); }, 3, {} },
        { "Manage", [] (PickerWorld& w) { Press (*w.picker->m_manage); }, 4, {} },
    };
    for (const auto& c : cases)
    {
        // A new world for each gesture, so no result or pin carries over from the one before.
        PickerWorld w;
        Owner owner (*w.picker);
        auto items = PickerWorld::Items (10);
        w.Show (items, &owner);
        c.act (w);
        w.Deliver();
        // Exactly one message per gesture; the assertion also guards the access to results[0].
        ASSERT_EQ (owner.results.size(), 1u) << c.gesture;
        EXPECT_EQ (owner.results[0].code, c.code) << c.gesture;
        EXPECT_EQ (owner.results[0].values, c.values) << c.gesture;
        // Starts at -1 to prove that GetResult writes it even without values, when it must become
        // 0.
        juce::int32 first = -1;
        // Asking a second time, after the owner did, still gives the same code: reading does not
        // use the result up.
        EXPECT_EQ (w.picker->GetResult (first), c.code);
        EXPECT_EQ (first, c.values.isEmpty() ? 0 : c.values[0]) << c.gesture;
        EXPECT_TRUE (w.picker->isVisible()) << "the picker never hides itself: " << c.gesture;
    }
}

TEST (PickerWindow, ShowingPutsItInFrontOfTheOverlayThatOpenedIt)
{
    // The content adds the shared picker before later overlays (the songs
    // window); shown from one of them it must not open behind it.
    PickerWorld w;
    juce::Component content, overlay;
    content.setBounds (0, 0, 1280, 932);
    // Added first and hidden, so the overlay added next lies above it until the picker is shown.
    content.addChildComponent (*w.picker);
    overlay.setBounds (content.getLocalBounds());
    content.addAndMakeVisible (overlay);
    Owner owner (*w.picker);
    auto items = PickerWorld::Items (50);
    w.Show (items, &owner);
    EXPECT_TRUE (w.picker->isVisible());
    // The last child is the front one, so showing must have moved the picker from index 0 to the
    // end.
    EXPECT_EQ (content.getIndexOfChildComponent (w.picker.get()), content.getNumChildComponents() - 1);
    // Only detaches the two; the content owns neither the overlay nor the picker.
    content.removeAllChildren();
}

TEST (PickerWindow, ClicksWithin200MsOfShowingChooseNothing)
{
    // The limit itself still blocks: at 200 nothing is chosen, at 201 the click counts.
    for (auto [delay, chooses] : std::vector<std::pair<juce::uint32, bool>> { { 150, false }, { 200, false }, { 201, true }, { 250, true } })
    {
        PickerWorld w;
        Owner owner (*w.picker);
        auto items = PickerWorld::Items (5);
        w.now = 0xFFFFFF00u; // the counter wraps during the guard
        // Calls ShowItems directly because Show would also move the clock on by 500 and so pass
        // the guard.
        w.picker->ShowItems (&owner, listtest::Ptrs (items), {}, -1, false, {});
        w.picker->handleAsyncUpdate();
        w.now += delay;
        w.ClickCell (1);
        w.Deliver();
        EXPECT_EQ (owner.results.size(), chooses ? 1u : 0u) << delay;
    }
}

TEST (PickerWindow, SaveModeChoosesByDoubleClickOrSave)
{
    PickerWorld w;
    tk7test::RecordingDialogs dialogs;
    Owner owner (*w.picker);
    auto items = PickerWorld::Items (6);
    w.Show (items, &owner);
    w.picker->SetSaveMode (true);

    // Nothing is selected yet, so Save raises the alert and sends no result.
    Press (*w.picker->m_save);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "You must select an item from the list.");
    EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");

    w.ClickCell (2);
    w.Deliver();
    EXPECT_TRUE (owner.results.empty()) << "a single click only selects while Save shows";
    // The same cell with a click count of 2: a double click chooses even while Save shows.
    w.ClickCell (2, listtest::leftButton, 2);
    w.Deliver();
    ASSERT_EQ (owner.results.size(), 1u);
    EXPECT_EQ (owner.results[0].values, juce::Array<juce::int32> ({ 102 }));

    // With false as third argument the earlier selection stays. Cell 2 is still selected from the
    // double click, so adding 4 and then 1 gives 101, 102, 104, not the order of selection.
    w.picker->m_list->SetItemSelected (4, true, false, false);
    w.picker->m_list->SetItemSelected (1, true, false, false);
    Press (*w.picker->m_save);
    w.Deliver();
    ASSERT_EQ (owner.results.size(), 2u);
    EXPECT_EQ (owner.results[1].values, juce::Array<juce::int32> ({ 101, 102, 104 })) << "every selected value, in list order";
}

TEST (PickerWindow, CtrlHeldWhileOpeningPinsAndCloseUnpinsSilently)
{
    PickerWorld w;
    Owner owner (*w.picker);
    auto items = PickerWorld::Items (5);
    // Set before Show, since the keys are looked at while the picker opens.
    w.mods = Ctrl();
    w.Show (items, &owner);
    EXPECT_TRUE (w.picker->IsPinned());
    EXPECT_TRUE (w.picker->m_pin->getToggleState());

    w.picker->Close();
    w.Deliver();
    EXPECT_TRUE (owner.results.empty()) << "closing sends nothing";
    EXPECT_FALSE (w.picker->isVisible());
    EXPECT_FALSE (w.picker->IsPinned());
    EXPECT_EQ (w.picker->GetOwner(), nullptr);
    w.picker->Close(); // a hidden picker stays as it is

    // With the key released the next showing starts unpinned, so the pin did not survive Close.
    // The pin button then pins it by hand.
    w.mods = {};
    w.Show (items, &owner);
    EXPECT_FALSE (w.picker->IsPinned());
    w.picker->buttonClicked (w.picker->m_pin.get());
    EXPECT_TRUE (w.picker->IsPinned());
}

TEST (PickerWindow, AClosedOwnerHearsNoResultOfTheNext)
{
    PickerWorld w;
    // Both record from the same picker, so a listener left registered from the first showing would
    // show up in first.results.
    Owner first (*w.picker), second (*w.picker);
    auto items = PickerWorld::Items (5);
    w.Show (items, &first);
    w.picker->Close();
    w.Show (items, &second);
    w.ClickCell (0);
    w.Deliver();
    EXPECT_TRUE (first.results.empty());
    EXPECT_EQ (second.results.size(), 1u);
}

TEST (PickerWindow, SettingsAfterShowingCauseOneRefill)
{
    PickerWorld w;
    auto items = PickerWorld::Items (20);
    // Not Show, which would run the refill at once and hide what is tested here.
    w.picker->ShowItems (nullptr, listtest::Ptrs (items), {}, -1, false, {});
    // These settings would each need a new fill; while the refill is pending they leave the list
    // empty, and the one update below covers them all.
    w.picker->SetColorAssignMode (true, 0);
    w.picker->ShowPbBankButton (true, true);
    EXPECT_EQ (w.Count(), 0) << "nothing is filled before the deferred refill";
    EXPECT_TRUE (w.picker->m_refreshPending);
    w.picker->handleAsyncUpdate();
    EXPECT_EQ (w.Count(), 20);
    EXPECT_FALSE (w.picker->m_refreshDeferred);
}

TEST (PickerWindow, DragsGetTheAlertWhateverTheReorderMode)
{
    for (bool reorder : { false, true })
    {
        PickerWorld w;
        tk7test::RecordingDialogs dialogs;
        auto items = PickerWorld::Items (5);
        w.Show (items, nullptr);
        w.picker->m_list->SetReorderMode (reorder);
        // Injects the list's report of a drop without a real drag, so the alert is tested for both
        // modes in the same way.
        w.picker->m_list->SendReason (OrnScrollableListCtrl::reasonMoveDropped);
        w.picker->m_list->dispatchPendingMessages();
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_EQ (dialogs.alerts[0].message,
                   "Drag and drop is not supported in the Picker.\nTo use drag and drop, first click Manage below.");
        // The drop was refused, so the first item is still in its place.
        EXPECT_EQ (w.Listed()[0], "Item 0");
    }
}

//==============================================================================
TEST (PickerFill, SearchFollowsTheNumberAndNameSetting)
{
    struct Case
    {
        const char* text;
        bool numberAndName;
        juce::StringArray listed;
    };
    // "12" finds Clean only through its number "012", so turning the number search off leaves just
    // "Lead 12". "abc" finds "ABC Drive", as case does not matter, and an empty text lists
    // everything.
    const std::vector<Case> cases {
        { "12", true, { "Clean", "Lead 12" } },
        { "12", false, { "Lead 12" } },
        { "abc", true, { "ABC Drive" } },
        { "", true, { "Clean", "Lead 12", "ABC Drive", "Crunch" } },
    };
    for (const auto& c : cases)
    {
        PickerWorld w;
        w.config.m_searchNumberAndName = c.numberAndName;
        std::vector<SLC_ITEM> items = PickerWorld::Items (4, { "Clean", "Lead 12", "ABC Drive", "Crunch" });
        // Replaces the "000" from Items, so that the number matches where the name does not.
        items[0].numberText = "012";
        w.Show (items, nullptr);
        // Colour 0 means no colour filter, so only the text decides.
        w.picker->FillList (c.text, 0);
        EXPECT_EQ (w.Listed(), c.listed) << c.text << " " << c.numberAndName;
    }
}

TEST (PickerFill, SearchFieldChangesRefillTheList)
{
    PickerWorld w;
    auto items = PickerWorld::Items (4, { "Clean", "Lead", "Lead 2", "Crunch" });
    w.Show (items, nullptr);
    w.picker->m_search->SetValueText ("lead");
    // The test sends the notification of typed text itself; the picker answers it by refilling at
    // once, with no deferred update.
    w.picker->m_search->NotifyListeners (kNotifyValueTyped, true, 0);
    EXPECT_EQ (w.Listed(), juce::StringArray ({ "Lead", "Lead 2" }));
}

TEST (PickerFill, ColourFilterSearchAndMatchMode)
{
    PickerWorld w;
    // The list number 0 is the one given to SetColorAssignMode below; marks of another list would
    // not be shown.
    w.config.m_colorAssignments.AddName (0, "Red A", (juce::int32) kRed);
    w.config.m_colorAssignments.AddName (0, "Red B", (juce::int32) kRed);
    auto items = PickerWorld::Items (4, { "Red A", "Red B", "Plain", "Green" });
    w.Show (items, nullptr);
    // Switched on after the refill has run, so the items carry their marks straight away, without
    // another handleAsyncUpdate.
    w.picker->SetColorAssignMode (true, 0);
    ASSERT_TRUE (w.picker->m_items[0]->useBackgroundColour);
    EXPECT_EQ (w.picker->m_items[0]->backgroundColour, kRed);
    EXPECT_TRUE (w.picker->m_items[0]->useNumberColour);
    EXPECT_EQ (w.picker->m_items[0]->numberColour, 0xFF888888u);
    // An unmarked item keeps its usual number colour; only marked ones get the grey that goes with
    // a mark.
    EXPECT_FALSE (w.picker->m_items[2]->useNumberColour);

    w.picker->FillList ("B", kRed);
    EXPECT_EQ (w.Listed(), juce::StringArray ({ "Red B" })) << "both the search and the colour must match";

    // In this mode nothing is left out: matches get the given name colour instead.
    w.picker->SetMatchMode (1, 0xFFFF0000);
    w.picker->FillList ("Plain", kRed);
    EXPECT_EQ (w.Listed(), juce::StringArray ({ "Red A", "Red B", "Plain", "Green" }));
    // Here the text or the colour is enough. Red A and Red B match by colour, "Plain" by its name,
    // and "Green" by neither, so cell 3 alone stays uncoloured.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (w.picker->m_list->GetCell (i)->m_item.useNameColour, i != 3) << i;
    EXPECT_EQ (w.picker->m_list->GetCell (0)->m_item.nameColour, 0xFFFF0000u);
}

TEST (PickerFill, BankRanges)
{
    struct Case
    {
        int bankEntry; // position in the bank drop-down; 3 is "<All Banks>"
        int expectedCount;
        juce::String first;
    };
    // Banks of 4, 4 and 10 over 10 items: the last runs past the end of the list.
    for (const auto& c : std::vector<Case> { { 0, 4, "Item 0" }, { 1, 4, "Item 4" }, { 2, 2, "Item 8" }, { 3, 10, "Item 0" } })
    {
        PickerWorld w;
        auto items = PickerWorld::Items (10);
        w.Show (items, nullptr, Banks ({ { "A", 4 }, { "B", 4 }, { "C", 10 } }));
        // Entries 0 to 2 are the banks. The third starts at 4 + 4 = 8 and claims 10 items, but
        // only items 8 and 9 are left, hence a count of 2.
        w.picker->m_bankDropDown->SetSelectedIndex (c.bankEntry, false);
        w.picker->RefreshList();
        EXPECT_EQ (w.Count(), c.expectedCount) << c.bankEntry;
        EXPECT_EQ (w.Listed()[0], c.first) << c.bankEntry;
    }
}

TEST (PickerFill, TheBankOfTheCurrentValueOrAllBanksIsSelected)
{
    struct Case
    {
        int current;
        bool allBanks;
        juce::String shown;
    };
    // Id 105 is item 5, in the second bank (4 to 7). An id that no item has falls back to the
    // first bank, and the all-banks setting wins over the current value.
    for (const auto& c : std::vector<Case> { { 105, false, "B" }, { 999, false, "A" }, { 105, true, "<All Banks>" } })
    {
        PickerWorld w;
        w.config.m_defaultAllBanks = c.allBanks;
        auto items = PickerWorld::Items (8);
        w.Show (items, nullptr, Banks ({ { "A", 4 }, { "B", 4 } }), c.current);
        auto& dd = *w.picker->m_bankDropDown;
        EXPECT_EQ (dd.m_items[dd.m_selectedIndex]->text, c.shown) << c.current;
        EXPECT_TRUE (dd.isVisible());
    }
    PickerWorld w;
    auto items = PickerWorld::Items (3);
    w.Show (items, nullptr);
    EXPECT_FALSE (w.picker->m_bankDropDown->isVisible()) << "no banks, no bank choice";
}

TEST (PickerFill, SortAToZPutsEmptyNamesLastAndNumbersByValue)
{
    PickerWorld w;
    // "lead 2" must come before "Lead 10": compared character by character, 1 would sort ahead of
    // 2. The lower-case l must not matter either.
    auto items = PickerWorld::Items (6, { "Lead 10", "<EMPTY>", "  ", "lead 2", "Amp", "Clean" });
    w.Show (items, nullptr);
    // Shows the button switched off, so the toggle that follows turns sorting on.
    w.picker->ShowSortAlphaButton (true, false);
    w.picker->ToggleSortAlpha();
    const auto listed = w.Listed();
    EXPECT_EQ (listed[0], "Amp");
    EXPECT_EQ (listed[1], "Clean");
    EXPECT_EQ (listed[2], "lead 2");
    EXPECT_EQ (listed[3], "Lead 10");
    // The blank name and "<EMPTY>" both go last; their order between themselves is left open.
    EXPECT_TRUE (listed[4].trim().isEmpty() || listed[4] == "<EMPTY>");
    EXPECT_TRUE (listed[5].trim().isEmpty() || listed[5] == "<EMPTY>");
}

TEST (PickerFill, CallerSortIsStableAndFilterKeepsWhatItAccepts)
{
    PickerWorld w;
    auto items = PickerWorld::Items (6, { "b1", "a1", "b2", "a2", "b3", "c1" });
    w.Show (items, nullptr);
    // Collects the choices reported through choiceChanged, to check that one change by the user is
    // told once.
    std::vector<std::pair<int, int>> told;
    PICKER_SORT_FILTER sf;
    sf.sortNames = { "By letter" };
    sf.filterNames = { "All", "No c" };
    sf.filterIndex = 7; // out of range: 0
    // Looks at the first letter only, so b1, b2 and b3 compare equal and must keep their item
    // order, which shows the sort is stable.
    sf.compare = [] (const SLC_ITEM& a, const SLC_ITEM& b, int) { return (int) a.name[0] - (int) b.name[0]; };
    // Index 0 accepts everything; index 1 drops names starting with c.
    sf.filter = [] (const SLC_ITEM& item, int index) { return index == 0 || item.name[0] != 'c'; };
    sf.choiceChanged = [&] (int s, int f) { told.push_back ({ s, f }); };
    w.picker->SetSortFilter (sf);
    // 7 is beyond the two filter names, so it was set to 0, and c1 is still listed.
    EXPECT_EQ (w.picker->m_sortFilter.filterIndex, 0);
    EXPECT_TRUE (w.picker->m_sortDropDown->isVisible());
    EXPECT_EQ (w.Listed(), juce::StringArray ({ "a1", "a2", "b1", "b2", "b3", "c1" }));

    auto& filter = *w.picker->m_filterDropDown;
    // Sets the choice and then notifies, as a pick from the menu would. The picker has to read the
    // index, refill and report it.
    filter.m_chosenIndex = 1;
    filter.NotifyListeners (kNotifyValueChanged, true, 0);
    EXPECT_EQ (w.Listed(), juce::StringArray ({ "a1", "a2", "b1", "b2", "b3" }));
    // One entry only: SetSortFilter itself reports nothing, even though it changed the index from
    // 7 to 0.
    EXPECT_EQ (told, (std::vector<std::pair<int, int>> { { 0, 1 } }));
}

TEST (PickerFill, PbBanksStripeEveryOtherBankUntilSortAToZ)
{
    PickerWorld w;
    // Banks of 4 over 20 items: item 5 has 5 / 4 = 1, odd and plain; item 9 has 9 / 4 = 2, even
    // and striped.
    w.config.m_footControllerBankSize = 4;
    auto items = PickerWorld::Items (20);
    w.Show (items, nullptr, {}, -1, true);
    w.picker->ShowSortAlphaButton (true, false);
    w.picker->ShowPbBankButton (true, true);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (w.picker->m_list->GetCell (i)->m_item.useStripe, (i / 4) % 2 == 0) << i;
    EXPECT_EQ (w.picker->m_list->GetCell (0)->m_item.stripeColour, 0xFFD3D3D3u);
    EXPECT_EQ (w.picker->m_list->m_layoutMode, 2);
    EXPECT_EQ (w.picker->m_list->m_layoutCount % 4, 0) << "each bank fills whole columns";

    // Once sorted by name, neighbours no longer belong to one bank. The PB Banks button goes off
    // and is disabled, and the stripes and the grouped layout go with it.
    w.picker->ToggleSortAlpha();
    EXPECT_FALSE (w.picker->m_pbBanks->getToggleState());
    EXPECT_FALSE (w.picker->m_pbBanks->isEnabled());
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE (w.picker->m_list->GetCell (i)->m_item.useStripe) << i;
    EXPECT_EQ (w.picker->m_list->m_layoutMode, 0);
}

TEST (PickerFill, PbBanksDrawOutlinesWhenTheSkinGivesAColour)
{
    PickerWorld w;
    w.config.m_footControllerBankSize = 4;
    // Set on the window directly because the test skin section has no such colour; it must be in
    // place before the fill that uses it.
    w.picker->m_bankOutlineColor = 0xFF00FF00;
    auto items = PickerWorld::Items (12);
    w.Show (items, nullptr, {}, -1, true);
    w.picker->ShowPbBankButton (true, true);
    // The outline takes the place of the stripes, so cell 0, striped in the test above, is plain
    // here.
    EXPECT_FALSE (w.picker->m_list->GetCell (0)->m_item.useStripe);
    EXPECT_EQ (w.picker->m_list->m_groupSize, 4);
    EXPECT_EQ (w.picker->m_list->m_groupOutlineColour, 0xFF00FF00u);
}

TEST (PickerFill, QuickJumpLabelsFollowTheListSizeAndNumbering)
{
    struct Case
    {
        int count;
        int offset;
        bool presets;
        juce::StringArray labels;
    };
    // The wide jumps need 1024 items; 1023 already gets the set that ends at 512. The offset
    // shifts the labels of presets, 256 becoming 255 with offset 0, while a list that is not of
    // presets counts from 001 whatever the offset.
    const std::vector<Case> cases {
        { 1024, 1, true, { "001", "256", "512", "768", "1024" } },
        { 1024, 0, true, { "000", "255", "511", "767", "1023" } },
        { 1023, 1, true, { "001", "129", "257", "385", "512" } },
        { 512, 0, true, { "000", "128", "256", "384", "511" } },
        { 512, 0, false, { "001", "129", "257", "385", "512" } },
    };
    for (const auto& c : cases)
    {
        PickerWorld w;
        // Set before Show, as the labels are made for the list being shown.
        w.config.m_presetNumberOffset = (uint16_t) c.offset;
        auto items = PickerWorld::Items (c.count);
        w.Show (items, nullptr, {}, -1, c.presets);
        juce::StringArray labels;
        // Checks the first five of the six jump buttons, those labelled with a number.
        for (int i = 0; i < 5; ++i)
            labels.add (w.picker->m_jumpButtons[i]->getButtonText());
        EXPECT_EQ (labels, c.labels) << c.count << " " << c.offset;
        EXPECT_EQ (w.picker->m_jumpButtons[1]->getDescription(), "Quick jump to " + c.labels[1]);
    }
}

TEST (PickerFill, JumpsSelectTheTargetOrSayTheCurrentIsNotInView)
{
    PickerWorld w;
    tk7test::RecordingDialogs dialogs;
    auto items = PickerWorld::Items (300);
    // Id 150 is the item at index 50, the place that the jump with -1 must return to.
    w.Show (items, nullptr, {}, 150);
    // The argument is a zero-based position in the list, not an id or a label.
    w.picker->JumpTo (256);
    EXPECT_EQ (w.picker->m_list->GetFirstSelectedCell()->GetIndex(), 256);
    w.picker->JumpTo (-1);
    EXPECT_EQ (w.picker->m_list->GetFirstSelectedCell()->GetIndex(), 50);
    // Only 300 items are there, so 511 is limited to the last index, 299.
    w.picker->JumpTo (511);
    EXPECT_EQ (w.picker->m_list->GetFirstSelectedCell()->GetIndex(), 299) << "past the end: the last cell";

    // "Item 2" keeps item 2, 20 to 29 and 200 to 299, but not item 50.
    w.picker->FillList ("Item 2", 0); // the current item leaves the view
    w.picker->JumpTo (-1);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message,
               "The selected value is not in the current view.\nPlease change the bank and/or search criteria.");
}

TEST (PickerFill, StatusTexts)
{
    PickerWorld w;
    auto items = PickerWorld::Items (6);
    items[2].description = "Standard";
    items[2].showDescription = true;
    // Id 102 is the third item, the only one with a description, so all three status parts have
    // something to show.
    w.Show (items, nullptr, {}, 102);
    auto& status = *w.picker->m_status;
    EXPECT_EQ (status.m_leftText, "002");
    EXPECT_EQ (status.m_middleText, "Item 2");
    EXPECT_EQ (status.m_rightText, "Standard");

    w.picker->SetColorAssignMode (true, 0);
    w.picker->ToggleMultiSelection();
    EXPECT_TRUE (w.picker->IsPinned()) << "multi-selection pins the picker";
    // True as third argument replaces the selection. Item 2, selected as the current value, is
    // dropped; otherwise the count after adding 1 and 3 would be 4 instead of 3.
    w.picker->m_list->SetItemSelected (0, true, true, false);
    for (int i : { 1, 3 })
        w.picker->m_list->SetItemSelected (i, true, false, false);
    // Called directly since the selection was changed by code; the same is done after each change
    // below.
    w.picker->UpdateSelectionStatus();
    EXPECT_EQ (status.m_overrideText, "3 items selected");

    for (int i = 0; i < 6; ++i)
        w.picker->m_list->SetItemSelected (i, false, false, false);
    w.picker->UpdateSelectionStatus();
    EXPECT_EQ (status.m_overrideText, "Nothing selected");
    w.picker->ToggleMultiSelection();
    EXPECT_FALSE (w.picker->IsPinned());

    // Save mode selects several cells without the colour multi-selection: the first one shows.
    w.picker->SetSaveMode (true);
    // Cell 4 is selected first, yet "Item 1" is shown: the first in list order counts, not the
    // first selected.
    w.picker->m_list->SetItemSelected (4, true, true, false);
    w.picker->m_list->SetItemSelected (1, true, false, false);
    w.picker->UpdateSelectionStatus();
    EXPECT_EQ (status.m_overrideText, "");
    EXPECT_EQ (status.m_middleText, "Item 1");
}

//==============================================================================
TEST (PickerColours, AssignmentsPersistAcrossShowingsAndTheFile)
{
    PickerWorld w;
    tk7test::RecordingDialogs dialogs;
    auto items = PickerWorld::Items (5);
    w.Show (items, nullptr);
    w.picker->SetColorAssignMode (true, 0);
    // Switched on directly, without the button and its pin, so that cells 1 and 3 can be selected
    // together.
    w.picker->m_list->m_multiSelect = true;
    w.picker->m_list->SetItemSelected (1, true, true, false);
    w.picker->m_list->SetItemSelected (3, true, false, false);
    // The answer is queued before the menu opens. In the assign menu an entry's id is 1317 plus
    // its zero-based position, so 1318 is Red and 1319 is Green.
    dialogs.menuAnswers.push_back (1317 + 1); // Red
    w.picker->ShowColorAssignMenu();
    EXPECT_EQ (w.picker->m_list->GetCell (1)->m_item.backgroundColour, kRed);
    // Assigning also clears the selection, so a second assignment cannot hit the same cells by
    // accident.
    EXPECT_FALSE (w.picker->m_list->GetCell (1)->m_selected);

    // Through the data file and into a later showing.
    COLOR_ASSIGNMENTS reread;
    // Encoded once and decoded twice: into a fresh object to prove the bytes are valid, then over
    // the live settings, so the next showing depends on what was stored.
    const auto bytes = w.config.m_colorAssignments.Encode();
    ASSERT_TRUE (reread.Decode (bytes.getData(), bytes.getSize()));
    w.config.m_colorAssignments.Decode (bytes.getData(), bytes.getSize());
    w.picker->Close();
    w.Show (items, nullptr);
    w.picker->SetColorAssignMode (true, 0);
    w.picker->handleAsyncUpdate();
    for (int i = 0; i < 5; ++i)
    {
        const auto& cell = w.picker->m_list->GetCell (i)->m_item;
        // Compares both ways: items 1 and 3 must be red again, and no other may be.
        EXPECT_EQ (cell.useBackgroundColour && cell.backgroundColour == kRed, i == 1 || i == 3) << i;
        EXPECT_EQ (cell.useNumberColour, i == 1 || i == 3) << i;
    }

    // Filtering by Red, then Green for one red item: it leaves the view; None clears the mark.
    dialogs.menuAnswers.push_back (2);
    // Ids in the filter menu count from 1 without the 1317, so the answer 2 is the second entry,
    // Red.
    w.picker->ShowColorFilterMenu();
    EXPECT_EQ (w.Listed(), juce::StringArray ({ "Item 1", "Item 3" }));
    EXPECT_EQ (w.picker->m_colorFilterButton->m_normal.label.text.isEmpty() ? juce::String() : juce::String ("set"), "set");
    // Index 0 of the filtered view is "Item 1". Once it turns green it no longer passes the Red
    // filter, and "Item 3" becomes index 0 for the next step.
    w.picker->m_list->SetItemSelected (0, true, true, false);
    dialogs.menuAnswers.push_back (1317 + 2);
    w.picker->ShowColorAssignMenu();
    EXPECT_EQ (w.Listed(), juce::StringArray ({ "Item 3" }));
    // Despite the method's name the value is the colour itself, as kept for that list and name; 0
    // means no mark.
    EXPECT_EQ ((juce::uint32) w.config.m_colorAssignments.FindColorIndex (0, "Item 1"), kGreen);

    w.picker->m_list->SetItemSelected (0, true, true, false);
    // None is entry 0 with colour 0, so choosing it removes the mark instead of storing a colour.
    dialogs.menuAnswers.push_back (1317 + 0);
    w.picker->ShowColorAssignMenu();
    EXPECT_EQ (w.config.m_colorAssignments.FindColorIndex (0, "Item 3"), 0);

    dialogs.menuAnswers.push_back (1317 + 9); // beyond the entries
    // An id beyond the last entry must be harmless; the menu is still recorded, which lets its
    // structure be checked.
    w.picker->ShowColorAssignMenu();
    EXPECT_EQ (dialogs.menus.back().size(), 1u) << "one sub-menu, \"Assign Color\"";
    EXPECT_EQ (dialogs.menus.back()[0].text, "Assign Color");
}

TEST (PickerColours, ANameShowsTheMarkKeptForExactlyThatName)
{
    PickerWorld w;
    auto items = PickerWorld::Items (3, { "Drive", "drive", "DRIVE" });
    w.config.m_colorAssignments.AddName (0, "Drive", (juce::int32) kRed);
    w.config.m_colorAssignments.AddName (0, "drive", (juce::int32) kGreen);
    w.Show (items, nullptr);
    w.picker->SetColorAssignMode (true, 0);
    w.picker->handleAsyncUpdate();
    // "DRIVE" has no mark of its own and gets 0. Unlike searching and sorting, marks tell upper
    // from lower case.
    const juce::uint32 expected[] = { kRed, kGreen, 0 };
    for (int i = 0; i < 3; ++i)
    {
        const auto& cell = w.picker->m_list->GetCell (i)->m_item;
        EXPECT_EQ (cell.backgroundColour, expected[i]) << cell.name;
        // The number colour follows the mark, so the unmarked name must not have it.
        EXPECT_EQ (cell.useNumberColour, expected[i] != 0) << cell.name;
    }
}

TEST (PickerExport, WritesEveryItemWhateverTheViewAndKeepsTheOldFileOnFailure)
{
    PickerWorld w;
    tk7test::RecordingDialogs dialogs;
    juce::TemporaryFile temp (".txt");
    auto items = PickerWorld::Items (6);
    // The spaces check that names are trimmed on export: the first line must read "000,Clean".
    items[0].name = "  Clean  ";
    w.Show (items, nullptr, Banks ({ { "A", 3 }, { "B", 3 } }));
    // Narrows the view to the second bank and then to one name. The export must still write all
    // six items, as it does not go by the cells shown.
    w.picker->m_bankDropDown->SetSelectedIndex (1, false);
    w.picker->FillList ("Item 4", 0);
    ASSERT_EQ (w.Count(), 1);

    dialogs.saveAnswers.push_back (temp.getFile());
    // All four modifiers are needed together; the click at 100, 40 lies inside the dialog, so it
    // does not count as a cancel.
    const auto chord = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier
                                           | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    w.picker->mouseDown (widgettest::Mouse (*w.picker, { 100, 40 }, chord));
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (dialogs.saveChoosers[0].title, "Export List Items");
    EXPECT_EQ (dialogs.saveChoosers[0].patterns, "*.txt");
    EXPECT_EQ (temp.getFile().loadFileAsString(), "000,Clean\n001,Item 1\n002,Item 2\n003,Item 3\n004,Item 4\n005,Item 5\n");

    // A folder in the way of the file: the write fails, an alert says so.
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    // The target "y" would lie under x.txt, which the next line creates as a plain file. No file
    // can be made below a file, so the write has to fail.
    dialogs.saveAnswers.push_back (folder.getFile().getChildFile ("x.txt").getChildFile ("y"));
    folder.getFile().getChildFile ("x.txt").create();
    // Exports by direct call this time; the click has been covered above.
    w.picker->ExportList();
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_TRUE (dialogs.alerts[0].message.startsWith ("The list could not be exported"));
    // The file that was in the way must survive the failed export.
    EXPECT_TRUE (folder.getFile().getChildFile ("x.txt").existsAsFile());
    // The temporary file's own cleanup does not remove a folder that still has content, so it is
    // emptied and deleted here.
    folder.getFile().deleteRecursively();
}

TEST (PickerSkin, TheSectionGivesTheDialogAndItsChildren)
{
    PickerWorld w;
    auto& p = *w.picker;
    EXPECT_EQ (p.m_dlgBounds, juce::Rectangle<int> (20, 20, 1240, 892));
    // The section leaves this colour out, while the bar edge colour checked next falls back to 0,
    // that is, none.
    EXPECT_EQ (p.m_dialogOutlineColor, 0xFF000000u) << "no dialogOutlineColor: black";
    EXPECT_EQ (p.m_barEdgeColor, 0u);
    EXPECT_EQ (p.m_title->getHeight(), 57) << "a title of height 0 is 57 high";
    EXPECT_EQ (p.m_list->m_minRowHeight, 26);
    // Asserted because the lines below index into the buttons.
    ASSERT_EQ (p.m_jumpButtons.size(), 6);
    // The step is the skin's deltaX, not the button width of 50.
    EXPECT_EQ (p.m_jumpButtons[1]->getX() - p.m_jumpButtons[0]->getX(), 56);
    EXPECT_EQ (p.m_jumpButtons[0]->getX(), 820) << "children sit relative to the dialog";
    EXPECT_TRUE (p.m_multiSelect->getTooltip().contains ("Control"));
    EXPECT_FALSE (p.m_multiSelect->getTooltip().contains ("Mac"));
    // Nothing has been shown yet, so the status line starts with this text rather than blank
    // parts.
    EXPECT_EQ (p.m_status->m_overrideText, "Nothing selected");
    // Save stays hidden until SetSaveMode turns it on, whereas Manage is visible from the start.
    EXPECT_FALSE (p.m_save->isVisible());
    EXPECT_TRUE (p.m_manage->isVisible());
}
