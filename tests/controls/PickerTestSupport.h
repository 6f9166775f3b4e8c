/*
 * Builds a picker window from two small inline XML texts and drives it by direct calls instead of
 * a running message loop. PickerWorld loads the skin, reads the colour menu and then creates the
 * window with a clock and modifier keys the test controls. A test usually calls Show, acts on the
 * window or a cell, then calls Deliver, at which point an Owner asks the picker for its result and
 * stores it. Refills and change messages are deferred, so a test that leaves out these steps still
 * sees the earlier state.
 */
#pragma once
// The picker tests' world: a small skin with a picker section, a settings
// store, a colour menu, items in banks, and an owner that records results.
#include "controls/picker/PickerWindow.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/ImageDepot.h"
#include "skin/SkinFixtures.h"
#include "skin/SkinManager.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/ScrollableListTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "controls/widgets/DropDownCtrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace pickertest
{
// The tests rely on these numbers and on what is absent. Child bounds are relative to the dialog,
// so slotJumpButton at 800 lands at 20 + 800 = 820 in the window. The title's height of 0 and the
// lacking dialogOutlineColor exercise the defaults.
inline const char* const kPickerSection = R"(
<PickerWindow dlgBounds="20,20,1240,892" viewportBounds="40,100,1200,700" overlayColor="80000000"
              titleBarColor="ff262626" viewportColor="ff191919" viewportPaddingY="10" cellWidth="232" cellHeight="26"
              columnWidthSpacer="20" numbersFontSize="12" namesFontSize="13" numbersColor="ff8a8a8a" namesColor="ffc6c6c6"
              columnDividerColor="ff444444" selectionColor="ffa47c16" mouseOverColor="ff3d3d3d">
  <Widget name="editSearch" bounds="40,10,300,28" fontSize="14" fontColor="ffffffff" placeholderText="Search"/>
  <Widget name="statusLine" bounds="500,830,600,30"/>
  <Widget name="labelTitle" bounds="20,0,400,0" text="" fontColor="ffffbc00"/>
  <Widget name="labelJump" bounds="700,10,90,28" text="QUICK JUMP"/>
  <Widget name="slotJumpButton" bounds="800,10,50,28" fillColor="ff191919" radius="4" deltaX="56"/>
  <Widget name="btnJump" bounds="800,10,50,28" labelFontSize="12" labelNormalColor="ffc6c6c6"/>
  <Widget name="btnManage" bounds="20,830,100,30" labelText="Manage"/>
  <Widget name="btnSave" bounds="1000,830,100,30" labelText="Save"/>
  <Widget name="btnCancel" bounds="1110,830,100,30" labelText="Cancel"/>
  <Widget name="btnSortAlpha" bounds="140,830,100,30" labelText="Sort A-Z" toggleMode="1"/>
  <Widget name="btnPbBank" bounds="250,830,100,30" labelText="PB Banks" toggleMode="1"/>
  <Widget name="dropdownBank" bounds="400,10,200,28"><Widget name="labelValue" bounds="0,0,200,28"/></Widget>
  <Widget name="dropdownSort" bounds="400,50,200,28"><Widget name="labelValue" bounds="0,0,200,28"/></Widget>
  <Widget name="dropdownFilter" bounds="620,50,200,28"><Widget name="labelValue" bounds="0,0,200,28"/></Widget>
  <Widget name="btnRefresh" bounds="1100,10,28,28" isToggle="0"><shape type="rect_fill" color="ff3d3d3d"/></Widget>
  <Widget name="btnPushpin" bounds="1140,10,28,28" isToggle="1"><shape type="rect_fill" color="ff3d3d3d"/></Widget>
  <Widget name="btnClose" bounds="1180,10,28,28"><shape type="rect_fill" color="ff3d3d3d"/></Widget>
  <Widget name="labelColorFilter" bounds="860,50,60,28" text="Color:"/>
  <Widget name="labelFilterColor" bounds="920,50,100,28" colorFilterTextAny="Any"><shape type="rect_fill" color="ff3d3d3d"/>
    <label text="Any" color="ffffffff"/></Widget>
  <Widget name="btnMultiSelection" bounds="1030,50,28,28" isToggle="1"><shape type="rect_fill" color="ff3d3d3d"/></Widget>
</PickerWindow>)";

// The order counts: tests answer the menus by position, with None first, Red second and Green
// third.
inline const char* const kColorMenu = R"(
<ColorFilterMenu width="100" height="20">
  <Widget name="None" color="00000000" fontSize="14"/>
  <Widget name="Red" color="FF611215" fontSize="14"/>
  <Widget name="Green" color="FF184B2C" fontSize="14"/>
</ColorFilterMenu>)";

// Must stay equal to the Red and Green entries of kColorMenu, since the tests compare cell colours
// with them.
constexpr juce::uint32 kRed = 0xFF611215, kGreen = 0xFF184B2C;

// A bank holds only a name and a count; where it starts follows from the counts before it. With 4,
// 4 and 10 the third bank starts at item 8.
inline juce::Array<PICKER_BANK> Banks (std::initializer_list<std::pair<const char*, int>> list)
{
    juce::Array<PICKER_BANK> banks;
    for (auto& [name, count] : list)
        banks.add ({ name, count });
    return banks;
}

/** Records the picker's result at every change message. */
struct Owner : juce::ChangeListener
{
    // Does not register itself as a listener; handing it to Show or ShowItems does that.
    explicit Owner (PickerWindow& p) : picker (p) {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        juce::int32 first = 0;
        // The result is read inside the callback, so each entry holds what the picker answered at
        // that message.
        const auto code = picker.GetResult (first);
        results.push_back ({ code, picker.GetResultValues() });
    }
    struct Result
    {
        juce::int32 code;
        juce::Array<juce::int32> values;
    };
    PickerWindow& picker;
    std::vector<Result> results;
};

struct PickerWorld
{
    PickerWorld()
    {
        skin.LoadFromXmlText (skintest::validSkinXml (kPickerSection));
        auto menu = juce::parseXML (kColorMenu);
        depot.ReadColorFilterMenu (skin, *menu, &config.m_colorAssignments);
        // Off here so that the bank of the current value is chosen; tests of "<All Banks>" turn it
        // on before showing.
        config.m_defaultAllBanks = false;
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", &skin, &config, &depot);
        // Both lambdas capture this and read the fields at each call. A test can change now or
        // mods at any time, but the world must not be moved.
        picker->m_clock = [this] { return now; };
        picker->m_modifiers = [this] { return mods; };
    }

    /** n items "000".."n-1" named "Item i" with ids 100 + i, or the given names. */
    static std::vector<SLC_ITEM> Items (int n, const juce::StringArray& names = {})
    {
        std::vector<SLC_ITEM> items;
        for (int i = 0; i < n; ++i)
        {
            SLC_ITEM item;
            item.numberText = juce::String::formatted ("%03d", i);
            item.name = i < names.size() ? names[i] : "Item " + juce::String (i);
            // Offset by 100 so that an id cannot be mistaken for a position: cell 3 must report
            // 103.
            item.id = 100 + i;
            items.push_back (item);
        }
        return items;
    }

    /** Shows the items, runs the deferred refill and lets the choice guard pass. */
    void Show (std::vector<SLC_ITEM>& items, juce::ChangeListener* owner, const juce::Array<PICKER_BANK>& banks = {},
               int current = -1, bool presets = false)
    {
        picker->ShowItems (owner, listtest::Ptrs (items), banks, current, presets, {});
        picker->handleAsyncUpdate();
        // Clicks up to 200 ms after showing are ignored, so the clock moves well past that.
        now += 500;
    }

    /** The names the list shows, in order. */
    juce::StringArray Listed() const
    {
        juce::StringArray names;
        // GetCell goes by position in the filled list, not by item index; after a search cell 0
        // may be any item.
        for (int i = 0; i < picker->m_list->GetCellCount(); ++i)
            if (auto* cell = picker->m_list->GetCell (i); cell->HasText())
                names.add (cell->m_item.name);
        return names;
    }

    /** Cells with a number or a name (the grid fills its last column with empty ones). */
    int Count() const { return Listed().size(); }

    // Delivers the list's message to the picker at once. The picker's own message to its owner
    // stays queued until Deliver.
    void ClickCell (int index, juce::ModifierKeys m = listtest::leftButton, int clicks = 1)
    {
        listtest::Click (*picker->m_list->GetCell (index), m, clicks);
        picker->m_list->dispatchPendingMessages();
    }

    void Deliver() { picker->dispatchPendingMessages(); }

    SkinManager skin;
    TK7GlobalConfiguration config;
    TK7ImageDepot depot;
    // Declared after the skin, settings and depot it was given pointers to, so it is destroyed
    // before them.
    std::unique_ptr<PickerWindow> picker;
    juce::uint32 now = 100000;
    juce::ModifierKeys mods;
};
} // namespace pickertest
