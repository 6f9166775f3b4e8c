// Tab and Shift+Tab in the picker's list, in a window on the (virtual) desktop
// with each of the editor skin's picker sections (the editor's, the exchange's
// and the songs window's), keys through the window's peer: the focus leaves the
// list for the component after it (before it with Shift) and never walks the
// list's own cells.
#include "PickerTestSupport.h"

#include "skin/ResourceArchive.h"
#include "support/PeerMouse.h"

using namespace pickertest;

namespace
{
bool InList (const OrnScrollableListCtrl& list, const juce::Component* c)
{
    return c != nullptr && (c == &list || list.isParentOf (c));
}

juce::String Describe (const juce::Component* c)
{
    if (c == nullptr)
        return "nothing";
    return (c->getTitle().isNotEmpty() ? c->getTitle() : c->getName()) + " at " + c->getBounds().toString();
}
} // namespace

TEST (PickerListKeys, TabLeavesTheListForTheNextComponentAndShiftTabForThePreviousOne)
{
    auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);
    SkinManager skin;
    ASSERT_EQ (ResourceArchive::LoadSkin (&skin, *archive), "");
    TK7GlobalConfiguration config;
    TK7ImageDepot depot;
    if (auto* menu = skin.FindSection ("ColorFilterMenu"))
        depot.ReadColorFilterMenu (skin, *menu, &config.m_colorAssignments);

    for (const char* section : { "PickerWindow", "PickerWindowKorChange", "SetListSongsPicker" })
    {
        SCOPED_TRACE (section);
        PickerWindow picker (1280, 932, section, &skin, &config, &depot);
        auto items = PickerWorld::Items (40);
        picker.ShowItems (nullptr, listtest::Ptrs (items), {}, items[3].id, false, {});
        picker.SetSaveMode (true);
        picker.handleAsyncUpdate();
        ASSERT_NE (picker.m_list, nullptr);
        ASSERT_NE (picker.m_save, nullptr);
        ASSERT_TRUE (picker.m_save->isVisible());
        auto& list = *picker.m_list;

        picker.setTopLeftPosition (0, 0);
        picker.addToDesktop (0);
        picker.setVisible (true);
        widgettest::Pump (50);
        auto* peer = picker.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto key = [&] (int code, juce::ModifierKeys mods) {
            peer->handleKeyPress (juce::KeyPress (code, mods, 0));
            widgettest::Pump (5);
        };
        const auto clickCell = [&] (int index) {
            auto* cell = list.GetCell (index);
            const auto at = picker.getLocalPoint (cell, cell->getLocalBounds().getCentre()).toFloat();
            tk7test::SendPeerMouse (*peer, at, {});
            tk7test::SendPeerMouse (*peer, at, juce::ModifierKeys::leftButtonModifier);
            tk7test::SendPeerMouse (*peer, at, {});
            widgettest::Pump (5);
        };

        picker.toFront (true);
        widgettest::Pump (20);
        // The framework hands the keyboard focus to the window itself once, when the server's
        // focus event for the new window comes in; a step it lands in is made again.
        const auto windowTookIt = [&] { return juce::Component::getCurrentlyFocusedComponent() == &picker; };

        // Tab from the chosen cell: the first keyboard stop after the list is a footer button,
        // which hands the focus back to the list as it does after any of its reports; the list
        // gives it to its selection, so the focus stays on the cell chosen, never on the list's
        // first cell.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickCell (5);
            if (! list.GetCell (5)->hasKeyboardFocus (false))
                continue;
            key (juce::KeyPress::tabKey, {});
            widgettest::Pump (20);
            if (! windowTookIt())
                break;
        }
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_EQ (focused, list.GetCell (5)) << Describe (focused);

        // Shift+Tab from a cell: the stop before the list, in the row above it.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickCell (7);
            if (! list.GetCell (7)->hasKeyboardFocus (false))
                continue;
            key (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
            widgettest::Pump (20);
            if (! windowTookIt())
                break;
        }
        auto* before = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (before, nullptr);
        EXPECT_FALSE (InList (list, before)) << Describe (before);
        EXPECT_LT (picker.getLocalArea (before, before->getLocalBounds()).getBottom(), list.getY()) << Describe (before);

        // Tab from there comes back into the list, and the next one leaves it again (and is
        // handed back to the chosen cell).
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            before->grabKeyboardFocus();
            key (juce::KeyPress::tabKey, {});
            focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_TRUE (windowTookIt() || InList (list, focused)) << Describe (focused);
            key (juce::KeyPress::tabKey, {});
            widgettest::Pump (20);
            if (! windowTookIt())
                break;
        }
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), list.GetCell (7))
            << Describe (juce::Component::getCurrentlyFocusedComponent());
        picker.removeFromDesktop();
    }
}
