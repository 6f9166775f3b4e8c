// The per-preset switch editor against the simulated unit on the loopback
// port: its construction from the shipped skin, the request pass by page and
// its gates, the reply hooks, the override cells and jumps, the function
// lists and rings, the menu, clipboards and resets.
#include "PPSwitchEditorTestSupport.h"

#include "device/DeviceEvents.h"

using namespace pptest;

namespace
{
// Request codes the tests match in the simulated unit's log. CountRequests takes a block, a code
// and a parameter range whose end is exclusive, so (200, kInteger, 1069, 1093) covers the 24 ids
// 1069 to 1092.
constexpr int kTextWithDisplay = 26, kInteger = 27, kSet = 9, kReset = 15, kBlockRefresh = 86;

// Checks the state right after construction, before any request pass, against literal coordinates
// of the shipped skin, so moving a control in the skin means changing the numbers here. The first
// selection arrives through the message loop, which is why it is checked last.
TEST (PPSwitchEditor, ConstructionPlacesTheShippedSkin)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 147, 1280, 789));
    EXPECT_EQ (e.parentDefinitions->getBounds(), juce::Rectangle<int> (0, 8, 1280, 781));
    EXPECT_EQ (e.parentOverrides->getBounds(), juce::Rectangle<int> (0, 8, 1280, 781));
    EXPECT_TRUE (e.parentDefinitions->isVisible());
    EXPECT_FALSE (e.parentOverrides->isVisible());
    EXPECT_EQ (e.m_page, PPSwitchEditor::PAGE_DEFINITIONS);
    EXPECT_TRUE (e.m_tabs[1]->m_selected);
    EXPECT_FALSE (e.m_tabs[0]->m_selected);
    // The selected tab is drawn as a stroke with its fill starting one pixel further right, so the
    // two x values have to move together.
    EXPECT_EQ (e.m_tabStroke.bounds.getX(), 1144.0f);
    EXPECT_EQ (e.m_tabFill.bounds.getX(), 1145.0f);

    // Buttons 6 to a row, PP#1 to PP#24.
    const int xs[] = { 16, 225, 434, 643, 852, 1061 }, ys[] = { 30, 109, 188, 267 };
    // Column is i % 6 and row is i / 6: button 13 lands in column 1, row 2, at (225, 188), and is
    // labelled PP#14 because labels count from 1.
    for (int i = 0; i < 24; ++i)
    {
        auto& b = *e.m_footswitches[(size_t) i];
        EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (xs[i % 6], ys[i / 6], 202, 70)) << i;
        EXPECT_EQ (b.labelIndex->getText(), "PP#" + juce::String (i + 1));
    }
    EXPECT_EQ (e.m_tapControls.category->getPosition(), juce::Point<int> (278, 398));

    // Overrides: headers named by their layout whatever the skin's text, rows numbered 1-12, bound to 960 + 12L + S.
    EXPECT_EQ (e.m_layoutHeaders[8]->getText(), juce::String ("LAYOUT 9"));
    EXPECT_EQ (e.m_numberLabels[0][0]->getPosition(), juce::Point<int> (24, 52));
    EXPECT_EQ (e.m_numberLabels[3][11]->getText(), juce::String ("12"));
    EXPECT_EQ (e.m_overrideDropDowns[0][0]->m_paramId, 960);
    // The last cell, layout 9 switch 12, has L = 8 and S = 11: 960 + 96 + 11 = 1067.
    EXPECT_EQ (e.m_overrideDropDowns[8][11]->m_paramId, 1067);
    auto& dd = *e.m_overrideDropDowns[2][5];
    // The list holds "None" and then the 24 switches, so an item's position is its id plus one:
    // "PP# 24" is item 24 with id 23. A selected index of -1 means that no value has been shown
    // yet, which differs from "None", the item at position 0 whose id is -1.
    ASSERT_EQ (dd.m_items.size(), 25);
    EXPECT_EQ (dd.m_items[0]->text, juce::String ("None"));
    EXPECT_EQ (dd.m_items[0]->id, -1);
    EXPECT_EQ (dd.m_items[24]->text, juce::String ("PP# 24"));
    EXPECT_EQ (dd.m_items[24]->id, 23);
    EXPECT_EQ (dd.m_selectedIndex, -1);
    EXPECT_FALSE (e.m_editLabels[4][4]->isVisible());

    // Ring pictures are looked up by colour value. Values 1 to 11 each have a swatch, stored one
    // place lower (swatch 0 is colour 1), while 0 and 12 share a picture and have no swatch among
    // these.
    ASSERT_EQ (e.m_ringImageNames.size(), 13);
    EXPECT_EQ (e.m_ringImageNames[0], e.m_ringImageNames[12]);
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ (e.GetColourValue (e.m_swatches[(size_t) (n - 1)].get()), n);
    for (auto& v : e.m_tapControls.values)
        EXPECT_FALSE (v->isVisible());
    // The layout links heading, TAP and HOLD stand at one height, Raze Links at the Copy buttons'.
    EXPECT_EQ (e.labelLayoutLinks->getY(), e.labelTap->getY());
    EXPECT_EQ (e.btnLayoutLinks->getY(), e.btnTapCopy->getY());

    // Focus: PP#1 to PP#24, the swatches, Off, Default, ... and Raze Links last.
    const auto order = e.GetFocusOrder();
    // The positions follow from the counts: 24 switches fill 0 to 23, 11 swatches fill 24 to 34,
    // and so Off is 35 and Default 36.
    EXPECT_EQ (order[0], e.m_footswitches[0].get());
    EXPECT_EQ (order[23], e.m_footswitches[23].get());
    EXPECT_EQ (order[24], e.m_swatches[0].get());
    EXPECT_EQ (order[35], e.btnColorOff.get());
    EXPECT_EQ (order[36], e.btnColorDefault.get());
    EXPECT_EQ (order.getLast(), e.btnLayoutLinks.get());

    // Once the message loop runs, switch 1 (index 0) is selected and the fields are bound to it.
    tk7test::RunMessageLoopUntil ([&] { return e.m_footswitches[0]->getToggleState(); }, 2000);
    EXPECT_TRUE (e.m_footswitches[0]->getToggleState());
    EXPECT_EQ (e.m_selected, 0);
    EXPECT_EQ (e.m_holdControls.custom->m_paramId, 696);
}

// The fields exist once and are bound again to the ids of whichever switch is selected. An index
// past the end is limited to 23 rather than refused.
TEST (PPSwitchEditor, SelectingASwitchRebindsItsFields)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    e.SelectSwitch (30); // limited to the last switch
    EXPECT_EQ (e.m_selected, 23);
    // Category, function and display take one id per switch (tap from 0, 24 and 48, hold from 216,
    // 240 and 264). Values take six per switch (from 72 and 288) and custom texts eleven (from 432
    // and 696). For switch index 23 the first tap value is therefore 72 + 6 * 23 = 210, and the
    // hold text starts at 696 + 11 * 23 = 949, whose last character, 959, ends just before the
    // overrides at 960.
    const struct { ORNEffectParam* control; int id; } bound[] = {
        { e.m_tapControls.category.get(), 23 },        { e.m_tapControls.function.get(), 47 },
        { e.m_tapControls.display.get(), 71 },         { e.m_tapControls.custom.get(), 432 + 11 * 23 },
        { e.m_tapControls.values[0].get(), 72 + 138 }, { e.m_tapControls.values[5].get(), 77 + 138 },
        { e.m_holdControls.category.get(), 239 },      { e.m_holdControls.function.get(), 263 },
        { e.m_holdControls.display.get(), 287 },       { e.m_holdControls.custom.get(), 696 + 11 * 23 },
        { e.m_holdControls.values[0].get(), 288 + 138 }, { e.m_holdControls.values[5].get(), 293 + 138 },
    };
    for (const auto& b : bound)
    {
        EXPECT_EQ (b.control->m_effectId, kPresetPbEffectId);
        EXPECT_EQ (b.control->m_paramId, b.id);
    }
    // The fields now stand for other ids, so values read for the former switch no longer describe
    // them. Selecting therefore asks for a full refresh and sets m_lastPass back to 0.
    EXPECT_TRUE (e.m_refreshAll);
    EXPECT_EQ (e.m_lastPass, 0u);
}

// The log is cleared after opening and again after the page change, so each count covers a single
// pass. The zero counts matter as much as the others: they show that the hidden page costs no
// traffic.
TEST (PPSwitchEditor, PassRequestsOnlyTheShownPage)
{
    PerPresetFixture f;
    f.Open();
    f.ClearLog();
    f.Passes (1);
    // Definitions: the switches and the selected one's fields, nothing of the overrides.
    EXPECT_EQ (f.CountRequests (200, kTextWithDisplay, 0, 24), 24);
    EXPECT_EQ (f.CountRequests (200, kInteger, 1069, 1093), 24);
    EXPECT_EQ (f.CountRequests (1, kInteger, 67, 68), 1);
    EXPECT_EQ (f.CountRequests (200, kInteger, 960, 1068), 0);
    EXPECT_EQ (f.CountRequests (199, kTextWithDisplay, 1944, 2232), 0);

    f.editor->SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    f.ClearLog();
    f.Passes (1);
    // A layout name spans 32 parameters but is fetched with one text request, so 9 requests cover
    // 1944 to 2231 (9 * 32 = 288 ids).
    EXPECT_EQ (f.CountRequests (199, kTextWithDisplay, 1944, 2232), 9);
    // One override per cell: 9 layouts of 12 switches give 108. The 216 texts below are two for
    // each cell, in keeping with two-part labels such as "Scene, Select".
    EXPECT_EQ (f.CountRequests (200, kInteger, 960, 1068), 108);
    EXPECT_EQ (f.CountRequests (199, kTextWithDisplay, 0, 216), 216);
    EXPECT_EQ (f.CountRequests (200, kTextWithDisplay, 0, 960), 0);
    EXPECT_EQ (f.CountRequests (1, kInteger, 0, 20000), 0);
}

// Separates two ways of sending nothing. When the pass runs but may not send, m_refreshAll is used
// up; when the pass does not run at all, the flag stays set and the full refresh is still owed.
// The cases with 19 and 20 outstanding requests pin the limit from both sides.
TEST (PPSwitchEditor, PassGates)
{
    const struct { const char* what; void (*set) (PerPresetFixture&); int outstanding; bool sends; bool flagsCleared; } cases[] = {
        { "due", [] (PerPresetFixture&) {}, 0, true, true },
        { "19 outstanding", [] (PerPresetFixture&) {}, 19, true, true },
        // Over the limit the pass still runs: nothing goes out and the forced pass is not repeated.
        { "20 outstanding", [] (PerPresetFixture&) {}, 20, false, true },
        { "page hidden", [] (PerPresetFixture& f) { f.editor->parentDefinitions->setVisible (false); }, 0, false, true },
        { "content dialog shown", [] (PerPresetFixture& f) { f.host.suspending = true; }, 0, false, false },
        { "editor hidden", [] (PerPresetFixture& f) { f.editor->setVisible (false); }, 0, false, false },
        { "paused (period 0)", [] (PerPresetFixture& f) { f.config.m_timings[OstraGlobalConfiguration::refreshPeriodE] = 0; }, 0, false, false },
    };
    for (const auto& c : cases)
    {
        PerPresetFixture f;
        f.Open();
        // What opening sent is dealt with first, then the flag is raised by hand, so that a
        // cleared flag can only come from the one pass below. The case's condition is applied last
        // because Open needs a normal editor to start from.
        f.Flush();
        f.editor->m_refreshAll = true;
        c.set (f);
        f.ClearLog();
        f.Passes (1, c.outstanding);
        EXPECT_EQ (f.CountRequests (200, kTextWithDisplay, 0, 960) > 0, c.sends) << c.what;
        EXPECT_EQ (! f.editor->m_refreshAll, c.flagsCleared) << c.what;
    }
}

// The log is not cleared here, so the counts add up: one for the first showing, a second for the
// new preset and a third for showing the editor again. Further passes and a change of page add
// none.
TEST (PPSwitchEditor, OneBlockRefreshPerPresetChange)
{
    PerPresetFixture f;
    f.Open();
    f.Passes (3);
    EXPECT_EQ (f.Requests (kBlockRefresh).size(), 1u); // the showing
    f.SetPreset (7);
    f.Passes (1);
    f.editor->SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    f.Passes (2);
    EXPECT_EQ (f.Requests (kBlockRefresh).size(), 2u);
    f.editor->Close();
    f.editor->Open(); // a showing forgets the preset
    f.Passes (1);
    EXPECT_EQ (f.Requests (kBlockRefresh).size(), 3u);
}

// Sets values on the unit first, then lets passes read them, so the whole way from request through
// reply to the shown control is tested. The arguments of SetPerPresetSwitch are switch index, hold
// side, category, function and first value.
TEST (PPSwitchEditor, RepliesFillButtonsFieldsAndOverrideCells)
{
    PerPresetFixture f;
    f.SetPerPresetSwitch (0, false, 4, 1, 9);      // Chan Select of Drive 1
    f.SetPerPresetSwitch (0, true, 3, 0, 2);       // hold: scene 2
    f.SetPerPresetSwitch (5, false, 8, 1, 0);      // looper Play/Stop, default ring
    f.SetValue (200, 1069 + 0, FS_COLOR_PINK);
    PB_FUNCTION_MAP map;
    // Asks the map for the tap side of layout index 1, switch index 2. The same cell's override is
    // 960 + 12 + 2 = 974, so label, drop-down and jump can all be checked at [1][2].
    ASSERT_TRUE (GetLayoutSwitchMap (1, 2, false, map));
    f.SetValue (199, (uint32_t) map.category, 3);  // layout 2 switch 3: Scene
    f.SetValue (200, 960 + 12 + 2, 5);             // overridden by PP# 6
    const juce::String name ("Friday");
    // A name is stored one character per parameter. Layout names lie 32 apart, so layout 2 begins
    // at 1944 + 32 = 1976.
    for (int i = 0; i < name.length(); ++i)
        f.SetValue (199, (uint32_t) (1944 + 32 + i), name[i]);

    f.Open();
    f.Passes (4);
    auto& e = *f.editor;
    EXPECT_EQ (e.m_footswitches[0]->labelTap->getText(), juce::String ("TAP: Effect, Chan Select"));
    EXPECT_EQ (e.m_footswitches[0]->labelHold->getText(), juce::String ("HOLD: Scene, Select"));
    EXPECT_EQ (e.m_footswitches[0]->ringImageName, juce::String ("footswitch/led-ring-pink.svg"));
    // No colour was set for this switch, so the ring follows from its function, whereas switch 1
    // above has its own pink.
    EXPECT_EQ (e.m_footswitches[5]->ringImageName, juce::String ("footswitch/led-ring-green.svg"));
    EXPECT_EQ (f.ShownId (*e.m_tapControls.category), 4);
    EXPECT_EQ (f.ShownId (*e.m_tapControls.function), 1);
    EXPECT_TRUE (e.m_tapControls.values[0]->isVisible());
    EXPECT_EQ (f.ShownId (*e.m_tapControls.values[0]), 9);
    EXPECT_TRUE (e.m_swatches[FS_COLOR_PINK - 1]->getToggleState());

    e.SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    f.Passes (2);
    EXPECT_EQ (e.m_layoutHeaders[1]->getText(), juce::String ("LAYOUT 2: Friday"));
    EXPECT_EQ (e.m_typeLabels[1][2]->getText(), juce::String ("Scene, Select"));
    EXPECT_EQ (f.ShownId (*e.m_overrideDropDowns[1][2]), 5);
    EXPECT_TRUE (e.m_overrideDropDowns[1][2]->m_valueLabel->m_selected);
    EXPECT_TRUE (e.m_editLabels[1][2]->isVisible());
    EXPECT_FALSE (e.m_editLabels[1][3]->isVisible());
    EXPECT_FALSE (e.m_overrideDropDowns[1][3]->m_valueLabel->m_selected);

    // Choosing "PP# 24" writes 23; the unit's -1 hides the jump again.
    auto& dd = *e.m_overrideDropDowns[1][3];
    // m_chosenIndex is a position in the list, while the value written is the item's id: position
    // 24 sends 23. Mixing the two up would select the neighbouring switch.
    dd.m_chosenIndex = 24;
    e.SendDropDownValue (&dd);
    f.Flush();
    EXPECT_EQ (f.UnitValue (200, 960 + 15), 23);
    f.SetValue (200, 960 + 14, -1);
    f.Passes (2); // the block's counter, then the value
    EXPECT_FALSE (e.m_editLabels[1][2]->isVisible());
}

// Cell [0][7] holds 22, which is PP# 23. The click is handed straight to the label, but the
// selection comes later through the message loop, so the test waits for m_selected before it looks
// at the page and the button.
TEST (PPSwitchEditor, JumpLabelOpensTheDefinitionOfItsSwitch)
{
    PerPresetFixture f;
    f.SetValue (200, 960 + 7, 22);
    f.Open();
    auto& e = *f.editor;
    e.SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    f.Passes (1);
    ASSERT_TRUE (e.m_editLabels[0][7]->isVisible());
    e.m_editLabels[0][7]->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {},
                                                       juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                       e.m_editLabels[0][7].get(), e.m_editLabels[0][7].get(),
                                                       juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return e.m_selected == 22; }, 3000));
    EXPECT_EQ (e.m_page, PPSwitchEditor::PAGE_DEFINITIONS);
    EXPECT_TRUE (e.m_footswitches[22]->getToggleState());
    EXPECT_TRUE (e.parentDefinitions->isVisible());
}

// A reply carries the id it was asked for, and that id includes the switch. After selecting index
// 3, category id 0 belongs to switch 1 and must not count as an answer, while id 3 must.
TEST (PPSwitchEditor, LateRepliesOfThePreviousSwitchAreNotShown)
{
    PerPresetFixture f;
    f.Open();
    auto& e = *f.editor;
    e.SelectSwitch (3);
    PARAM_VALUE late;
    late.effectId = kPresetPbEffectId;
    late.paramId = PP_PARAM_TAP_CATEGORY + 0; // switch 1's, selected before
    late.valueIndex = 4;
    const int before = e.m_tap.category.replyCount;
    e.OnParamIndex (late);
    EXPECT_EQ (e.m_tap.category.replyCount, before);
    late.paramId = PP_PARAM_TAP_CATEGORY + 3;
    e.OnParamIndex (late);
    EXPECT_EQ (e.m_tap.category.current, 4);
    // Anything outside the ranges is ignored.
    late.paramId = 1068;
    e.OnParamIndex (late);
    late.paramId = 5000;
    e.OnParamIndex (late);
}

// Feeds the tap values in directly with Receive instead of waiting for replies, so each list
// depends on just the numbers given here. The false passed to the update calls stands for the tap
// side.
TEST (PPSwitchEditor, FunctionLists)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    f.Open();
    f.Passes (1);
    // Emptied before the new value is received, so that nothing read during the pass above takes
    // part.
    e.m_bankSize = {};
    e.m_bankSize.Receive (5);
    // Sets category, function and first value together and then rebuilds the controls. All three
    // have to be in place before the update calls, since the later fields depend on them.
    auto set = [&] (int c, int fn, int x1) {
        e.m_tap.category.Receive (c);
        e.m_tap.function.Receive (fn);
        e.m_tap.values[0].Receive (x1);
        e.UpdateFunctionControls (false);
        e.UpdateFunctionField (false);
    };
    // Select in Bank with bank size 5: five positions 1 to 5.
    set (2, 1, 1);
    auto& v1 = *e.m_tapControls.values[0];
    ASSERT_EQ (v1.m_items.size(), 5);
    EXPECT_EQ (v1.m_items[0]->id, 1);
    EXPECT_EQ (v1.m_items[4]->id, 5);
    EXPECT_EQ (v1.m_items[0]->name, juce::String ("1  "));
    EXPECT_EQ (v1.m_picker, nullptr);
    // Inc / Dec: values 3 and 4 name presets through the picker, 1 and 2 their descriptors.
    for (const char* name : { "Clean", "Crunch", "Lead" })
        f.effects.AddParamValueName (1, 0xFFFF, name);
    // The three names added above make the expected size 3. Unlike the bank positions, presets
    // count from 0: the first is named "0  " and "Crunch" has id 1. Indices 2 and 3 here are the
    // fields called values 3 and 4.
    set (2, 4, 0);
    for (int k : { 2, 3 })
    {
        auto& presets = *e.m_tapControls.values[(size_t) k];
        ASSERT_EQ (presets.m_items.size(), 3) << k;
        EXPECT_EQ (presets.m_items[1]->text, juce::String ("Crunch"));
        EXPECT_EQ (presets.m_items[1]->id, 1);
        EXPECT_EQ (presets.m_items[0]->name, juce::String ("0  "));
    }
    EXPECT_NE (e.m_tapControls.values[0]->m_items.size(), 3);
    // Chan Inc / Dec of a one-channel block: one upper and one lower limit.
    const int oneChannel = [] {
        // Searches the effect table for a suitable entry instead of fixing an index, so the test
        // survives a reordered table. Entries with id 0 are skipped, and -1 stops the test at the
        // assertion below.
        for (int i = 0; i < kPbEffectListCount; ++i)
            if (GetPbEffectChannelCount (i) == 1 && GetPbEffectListId (i) != 0)
                return i;
        return -1;
    }();
    ASSERT_GE (oneChannel, 0);
    // The first value is an index into the effect table, not an effect id. The channel limits are
    // the fields at indices 3 and 4, and with one channel each offers a single item.
    set (4, 3, oneChannel);
    e.UpdateChannelLists (false, 0);
    EXPECT_EQ (e.m_tapControls.values[3]->m_items.size(), 1);
    EXPECT_EQ (e.m_tapControls.values[4]->m_items.size(), 1);
    // A value 1 past the list leaves them as they are.
    e.m_tap.values[0].Receive (63);
    // Emptied first so that a rebuild would be noticed: a count still at 0 shows that the call
    // left the list alone.
    e.m_tapControls.values[3]->ClearItems();
    e.UpdateChannelLists (false, 0);
    EXPECT_EQ (e.m_tapControls.values[3]->m_items.size(), 0);
    // Captions hide the fields a function does not use.
    set (3, 0, 1);
    EXPECT_TRUE (e.m_tapControls.values[0]->isVisible());
    EXPECT_FALSE (e.m_tapControls.values[5]->isVisible());
    // A list without names becomes typed entry.
    e.FillDropDownFromTable (e.m_tapControls.values[5].get(), nullptr, 0, 0, 0);
    EXPECT_EQ (e.m_tapControls.values[5]->m_numericMode, 1);
    EXPECT_EQ (e.m_tapControls.values[5]->getTooltip(), juce::String ("Double-click to enter value."));
}

// Display 1 is "Custom" for this function and 0 is "Function", so the text can be edited only at
// 1. The tooltip is tied to the same condition: empty while the field is enabled and filled while
// it is not.
TEST (PPSwitchEditor, DisplayChoiceGatesTheCustomText)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    f.Open();
    e.m_tap.category.Receive (5);
    e.m_tap.function.Receive (0); // Tuner: "Function", "Custom"
    e.UpdateFunctionControls (false);
    for (const auto& [display, enabled] : { std::pair { 1, true }, std::pair { 0, false } })
    {
        e.m_tap.display.Receive (display);
        e.UpdateDisplayField (false);
        EXPECT_EQ (e.m_tapControls.custom->isEnabled(), enabled) << display;
        EXPECT_EQ (e.m_tapControls.custom->getTooltip().isEmpty(), enabled) << display;
    }
}

// A colour other than 0 decides the ring by itself, as teal does for the scene category. Colour 0
// leaves the choice to category and function, so the same scene switch turns cyan.
TEST (PPSwitchEditor, RingsByColourAndCategory)
{
    const struct { int colour, category, function; const char* ring; } cases[] = {
        { 0, 8, 1, "footswitch/led-ring-green.svg" },   // the looper's Play/Stop
        { 0, 8, 7, "footswitch/led-ring.svg" },         // a looper function without a colour: Off
        { 0, 9, 0, "footswitch/led-ring.svg" },         // per-preset: the plain ring (0)
        { 0, 3, 0, "footswitch/led-ring-cyan.svg" },    // scenes: the global default
        { FS_COLOR_TEAL, 3, 0, "footswitch/led-ring-teal.svg" },
    };
    for (const auto& c : cases)
    {
        PerPresetFixture f;
        // All three ids belong to switch index 4: colour 1073, category 4 and function 28. They
        // are set before opening so that the passes read them from the unit.
        f.SetValue (200, 1069 + 4, c.colour);
        f.SetValue (200, 4, c.category);
        f.SetValue (200, 24 + 4, c.function);
        f.Open();
        f.Passes (3);
        EXPECT_EQ (f.editor->m_footswitches[4]->ringImageName, juce::String (c.ring)) << c.category << "/" << c.function;
    }
}

// Covers the values sent from the editor to the unit. Two colours are chosen in a row, and the
// unit must end with the later one.
TEST (PPSwitchEditor, WritesOfColourCustomTextAndSteps)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    f.Open();
    e.SelectSwitch (2);
    // The toggle is set without a notification, so the write comes from the explicit SetRingColour
    // call and not from a click as well.
    e.m_swatches[FS_COLOR_BLUE - 1]->setToggleState (true, juce::dontSendNotification);
    e.SetRingColour (e.m_swatches[FS_COLOR_BLUE - 1].get());
    e.SetRingColour (e.btnColorOff.get());
    f.Flush();
    EXPECT_EQ (f.UnitValue (200, 1069 + 2), FS_COLOR_OFF);

    f.ClearLog();
    e.m_tapControls.custom->m_numericText = "Hi";
    e.SendDropDownValue (e.m_tapControls.custom.get());
    f.Flush();
    const auto writes = f.Requests (kSet);
    // A custom text is sent whole, as 11 characters in float form. "Hi" goes out as two codes and
    // nine zeros; without the zeros, the tail of a longer earlier text would stay on the unit. The
    // first id is 432 + 11 * 2 = 454.
    ASSERT_EQ (writes.size(), 11u);
    EXPECT_EQ (writes[0].parameter, 432u + 22u);
    EXPECT_EQ (panelstest::FloatOf (writes[0]), (float) 'H');
    EXPECT_EQ (panelstest::FloatOf (writes[1]), (float) 'i');
    for (size_t c = 2; c < 11; ++c)
        EXPECT_EQ (panelstest::FloatOf (writes[c]), 0.0f);
}

// Each case picks a menu item and checks which device operation starts. The clipboard's size tells
// the two pastes apart: exactly one record suits Paste Switch, more than one suits Paste All. An
// argument of -1 means all switches, otherwise it is the selected index. The scripted choice can
// pick a disabled item, so the alert cases reach the handler's own check.
TEST (PPSwitchEditor, SwitchMenu)
{
    const struct { const char* what; int choice; std::deque<bool> answers; int clipboard; const char* alert; int op; int argument; } cases[] = {
        { "copy", 1, {}, 0, nullptr, 2, 4 },
        { "copy all", 4, {}, 0, nullptr, 2, -1 },
        { "paste before the copy ended", 2, {}, 0, "Switch clipboard has no data.", 0, 0 },
        { "paste", 2, {}, 1, nullptr, 3, 4 },
        { "paste all with one record", 5, {}, 1, "Switch clipboard has no data.", 0, 0 },
        { "paste all", 5, {}, 2, nullptr, 3, -1 },
        { "reset, cancelled", 3, { false }, 0, nullptr, 0, 0 },
        { "reset", 3, { true }, 0, nullptr, 1, 4 },
        { "reset all", 6, { true }, 0, nullptr, 1, -1 },
    };
    for (const auto& c : cases)
    {
        PerPresetFixture f;
        auto& e = *f.editor;
        f.Open();
        e.SelectSwitch (4);
        PB_SWITCH record;
        record.tap.valid = record.hold.valid = true;
        for (int i = 0; i < c.clipboard; ++i)
            e.m_switchClipboard.Add (record);
        // The answers are queued before the menu opens because ShowSwitchMenu takes them while it
        // runs. For a reset the second queue answers the confirmation.
        f.dialogs.menuAnswers.push_back (c.choice);
        f.dialogs.answers = c.answers;
        e.ShowSwitchMenu();
        // The position matches the case's op number, and op 0 means that no operation starts. Slot
        // 0 is null, so the loop begins at 1.
        PresetStateMachine* ops[] = { nullptr, &f.dm->opClearPresetSwitch, &f.dm->opCopyPresetSwitch, &f.dm->opPastePresetSwitch };
        for (int op = 1; op <= 3; ++op)
        {
            EXPECT_EQ (ops[op]->active, op == c.op) << c.what;
            if (op == c.op)
            {
                EXPECT_EQ (ops[op]->jobArgument, c.argument) << c.what;
            }
        }
        if (c.op == 3)
        {
            // A paste works from the device manager's clipboard, so the editor must have handed
            // over all its records, not just started the operation.
            EXPECT_EQ (f.dm->switchClipboard.GetCount(), c.clipboard) << c.what;
        }
        EXPECT_EQ (f.dialogs.alerts.size(), c.alert != nullptr ? 1u : 0u) << c.what;
        if (c.alert != nullptr && ! f.dialogs.alerts.empty())
        {
            EXPECT_EQ (f.dialogs.alerts[0].message, juce::String (c.alert)) << c.what;
        }
        // The menu's pastes follow the clipboard's size.
        auto enabled = [&] (int id) {
            // Looks in the menu shown last. An id that is not found counts as disabled, so a
            // dropped menu item fails the expectations below.
            for (const auto& item : f.dialogs.menus.back())
                if (item.id == id)
                    return item.enabled;
            return false;
        };
        EXPECT_EQ (enabled (2), c.clipboard == 1) << c.what;
        EXPECT_EQ (enabled (5), c.clipboard > 1) << c.what;
        EXPECT_TRUE (enabled (1) && enabled (3) && enabled (4) && enabled (6)) << c.what;
    }
}

// The switch menu, opened with a right click on a switch as the player opens
// it: a switch copied and pasted onto another, one reset, then all, as the
// unit's per-preset switches have them after.
TEST (PPSwitchEditor, SwitchMenuCopiesPastesAndResetsOnTheUnit)
{
    // Unlike the previous test, this one runs the started operations to their end and compares
    // what the unit holds, as category, function and first value.
    PerPresetFixture f;
    auto& e = *f.editor;
    f.SetPerPresetSwitch (4, false, 3, 0, 4); // scene 4
    f.SetPerPresetSwitch (6, false, 5, 1, 0);
    // Switch index 10 is never written here, so its values serve as the reference for a reset
    // switch and no defaults need to be spelled out.
    const auto untouched = f.UnitPerPresetSwitch (10);
    f.Open();
    // Selects the switch with a click, waits for the posted selection, queues the answers,
    // right-clicks and then runs the device jobs. The order matters, because the menu acts on the
    // selected switch. An ASSERT in here leaves just the lambda, not the test, so later steps
    // still run after a failure.
    auto menu = [&] (int sw, int item, bool answer = true) {
        auto& button = *e.m_footswitches[(size_t) sw];
        button.triggerClick();
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
        ASSERT_EQ (e.m_selected, sw);
        f.dialogs.menuAnswers.push_back (item);
        f.dialogs.answers = { answer };
        const auto at = button.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        e.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                       juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, &button, &button, now, at, now, 1, false));
        ASSERT_TRUE (f.RunQueued());
    };

    menu (4, 1); // Copy Switch
    menu (6, 2); // Paste Switch
    EXPECT_EQ (f.UnitPerPresetSwitch (6), (std::array<int32_t, 3> { 3, 0, 4 }));
    EXPECT_EQ (f.UnitPerPresetSwitch (4), (std::array<int32_t, 3> { 3, 0, 4 }));

    menu (4, 3); // Reset Switch
    EXPECT_EQ (f.UnitPerPresetSwitch (4), untouched);
    EXPECT_EQ (f.UnitPerPresetSwitch (6), (std::array<int32_t, 3> { 3, 0, 4 })) << "only the selected switch";

    menu (6, 6, false); // Reset All Switches, cancelled
    EXPECT_EQ (f.UnitPerPresetSwitch (6), (std::array<int32_t, 3> { 3, 0, 4 }));
    menu (6, 6); // Reset All Switches
    EXPECT_EQ (f.UnitPerPresetSwitch (6), untouched);
    // The message after the stream operator is evaluated only when the expectation fails, so
    // front() is not called on an empty list.
    EXPECT_TRUE (f.dialogs.alerts.empty()) << f.dialogs.alerts.front().message;
}

// Posts each event by hand and calls the listener directly, so no copy or paste has to run. A
// finished copy moves the device manager's records into the editor's clipboard, and a finished
// paste asks for a full refresh.
TEST (PPSwitchEditor, CopyDoneFillsTheSwitchClipboard)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    f.Open();
    PB_SWITCH record;
    for (int i = 0; i < 24; ++i)
        f.dm->switchClipboard.Add (record);
    f.dm->PostEvent (DeviceEvent::copyPresetSwitchDone, 0, 0);
    e.changeListenerCallback (f.dm.get());
    EXPECT_EQ (e.m_switchClipboard.GetCount(), 24);
    f.dm->PostEvent (DeviceEvent::pastePresetSwitchDone, 0, 0);
    // Cleared just before the callback, so the flag found afterwards was set by the paste event.
    e.m_refreshAll = false;
    e.changeListenerCallback (f.dm.get());
    EXPECT_TRUE (e.m_refreshAll);
}

// Follows one function from copy through paste to reset. A copy takes the values read so far, so
// it works only after passes have brought in the selected switch's fields.
TEST (PPSwitchEditor, FunctionClipboardAndReset)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    f.SetPerPresetSwitch (1, false, 3, 0, 4); // scene 4
    f.Open();
    e.SelectSwitch (1);
    // Nothing read yet: the copy says so and pastes nothing.
    e.CopyFunction (false);
    EXPECT_FALSE (e.m_functionClipboard.valid);
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].message, juce::String ("Function clipboard has no data."));
    f.Passes (4);
    e.CopyFunction (false);
    ASSERT_TRUE (e.m_functionClipboard.valid);

    // A tap function pasted into another switch's hold side writes that switch's hold ids.
    e.SelectSwitch (9);
    f.ClearLog();
    e.PasteFunction (true);
    f.Flush();
    // The ids are those of switch index 9 on the hold side: category 216 + 9, first value 288 + 6
    // * 9 and text from 696 + 11 * 9. The zero count below shows that no tap id was written,
    // although the function came from a tap side.
    EXPECT_EQ (f.UnitValue (200, 216 + 9), 3);
    EXPECT_EQ (f.UnitValue (200, 288 + 54), 4);
    EXPECT_EQ (f.CountRequests (200, kSet, 0, 216), 0);
    EXPECT_EQ (f.CountRequests (200, kSet, 696 + 99, 696 + 110), 11);
    EXPECT_FALSE (e.m_pendingPaste.pending); // its last write came back
    EXPECT_TRUE (e.m_refreshAll);

    // Reset: the question names the switch; Cancel writes nothing.
    for (const bool ok : { false, true })
    {
        f.ClearLog();
        f.dialogs.answers = { ok };
        e.ResetFunction (false);
        f.Flush();
        EXPECT_EQ (f.dialogs.questions.back().message, juce::String ("Reset tap function for switch 10?"));
        // Nine resets match category, function, display and the six values of one side. The
        // question says 10 because it counts switches from 1, while the selected index is 9.
        EXPECT_EQ (f.Requests (kReset).size(), ok ? 9u : 0u);
    }
}

TEST (PPSwitchEditor, OverrideClipboard)
{
    PerPresetFixture f;
    auto& e = *f.editor;
    f.Open();
    e.SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    e.CopyAllOverrides(); // nothing read: no clipboard, rather than 108 times PP# 1
    EXPECT_FALSE (e.m_overrideClipboard.valid);
    // The paste button is brought up to date while replies are pumped, not by the copy itself, so
    // PumpReplies has to run before each look at it.
    e.PumpReplies();
    EXPECT_FALSE (e.btnPasteAll->isEnabled());

    // Offset 30 is 12 * 2 + 6: layout 3, switch 7. Its value 11 stands for PP# 12.
    f.SetValue (200, 960 + 30, 11);
    f.Passes (2);
    e.CopyAllOverrides();
    ASSERT_TRUE (e.m_overrideClipboard.valid);
    e.PumpReplies();
    EXPECT_TRUE (e.btnPasteAll->isEnabled());

    // Taken in order: the first clear is refused, the second clear and the paste are accepted.
    f.dialogs.answers = { false, true, true };
    f.ClearLog();
    e.ClearAllOverrides(); // cancelled
    f.Flush();
    EXPECT_EQ (f.Requests (kSet).size(), 0u);
    e.ClearAllOverrides();
    f.Flush();
    EXPECT_EQ (f.UnitValue (200, 960 + 30), -1);
    // A clear writes -1 to each of the 108 cells, whether or not it held an override. The log was
    // empty after the refused clear, so the whole count belongs to the second one.
    EXPECT_EQ (f.Requests (kSet).size(), 108u);
    e.PasteAllOverrides();
    f.Flush();
    EXPECT_EQ (f.UnitValue (200, 960 + 30), 11);
    // An empty cell is copied as -1 and pasted as such, so a paste restores "None" as well as real
    // overrides.
    EXPECT_EQ (f.UnitValue (200, 960 + 31), -1);
}
} // namespace

namespace
{
// The two sources count differently: an override holds the switch index itself (23 selects 23),
// the function's value is one higher (7 selects 6). A value of 25 still opens the page but leaves
// the selection at 0, whereas SelectSwitch would have limited it to the last switch.
TEST (PPSwitchEditor, TheSwitchLayoutEditorsJumpsSelectTheSwitch)
{
    // The override button (field -1) and the per-preset function's button (tap side, value 1 = p + 1).
    const struct { const char* what; int field; int value; bool performs; int selected; } cases[] = {
        { "override of PP# 24", -1, 23, true, 23 },
        { "no override", -1, -1, false, 0 },
        { "tap function on PP# 7", 0, 7, true, 6 },
        { "tap function on switch 0", 0, 0, false, 0 },
        { "tap function past the list", 0, 25, true, 0 },
    };
    for (const auto& c : cases)
    {
        PerPresetFixture f;
        TK7PbSwitchEditor layouts (f.services);
        layouts.m_perPresetEditor = f.editor.get();
        // Both editors make their first selection through the message loop. Waiting for both keeps
        // a late initial selection from overwriting the one made by the jump.
        tk7test::RunMessageLoopUntil ([&] { return layouts.m_switch >= 0 && f.editor->m_footswitches[0]->getToggleState(); }, 2000);
        // Starting on the overrides page makes the page change visible: definitions afterwards
        // means that the jump took place.
        f.editor->SetPage (PPSwitchEditor::PAGE_OVERRIDES);
        if (c.field < 0)
        {
            layouts.m_switches[(size_t) layouts.m_switch].presetOverride.current = c.value;
            layouts.EditOverride();
        }
        else
        {
            layouts.m_tap.category.current = kPbPerPresetCategory;
            layouts.m_tap.values[0].current = c.value;
            layouts.EditPerPresetSwitch (false);
        }
        // Compares the whole command list, so a jump must perform exactly one command and a
        // refused jump none.
        EXPECT_EQ (f.host.commands == std::vector<int> { 2513 }, c.performs) << c.what;
        EXPECT_EQ (f.editor->m_page == PPSwitchEditor::PAGE_DEFINITIONS, c.performs) << c.what;
        tk7test::RunMessageLoopUntil ([&] { return f.editor->m_selected == c.selected; }, 2000);
        // Where the expected selection is 0 the wait above ends at once, because 0 is already
        // selected. The extra 50 ms give an unwanted selection time to arrive before the check.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (f.editor->m_selected, c.selected) << c.what;
    }
}
} // namespace
