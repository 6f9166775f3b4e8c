// The skinned drop-down (style reading, mark placement, label pictures) and
// the parameter drop-down with the shared picker (thresholds, reasons, pins,
// index rules, a stale owner).
#include "PickerTestSupport.h"

#include "controls/widgets/Z7DropDownCtrl.h"
#include "support/RecordingDialogs.h"
#include "widgets/WidgetTestSupport.h"

using namespace pickertest;

namespace
{
struct DropDownSkin
{
    DropDownSkin()
    {
        archive.add ("p/0.svg", skintest::svgBlock()).add ("p/1.svg", skintest::svgBlock ("<rect x=\"0\" y=\"0\" width=\"10\" height=\"5\" fill=\"#0000ff\"/>"));
        skin.LoadArchive (archive.zip());
    }
    skintest::Archive archive;
    SkinManager skin;
};

// The label pictures in the result are the skin's own drawables, so the skin has to outlive the
// returned properties.
DROPDOWN_PROPERTIES Read (const SkinManager& skin, const juce::String& xml)
{
    DROPDOWN_PROPERTIES p;
    auto e = juce::parseXML (xml);
    DropDownCtrl::ReadProperties (&skin, e.get(), &p);
    return p;
}

juce::StringArray Texts (int n)
{
    juce::StringArray t;
    for (int i = 0; i < n; ++i)
        t.add ("Value " + juce::String (i));
    return t;
}

// Ids start at 10 by default, so entry 3 has id 13 and a mix-up of index and id shows in the
// checks.
juce::Array<int32_t> Ids (int n, int base = 10)
{
    juce::Array<int32_t> ids;
    for (int i = 0; i < n; ++i)
        ids.add (base + i);
    return ids;
}
} // namespace

TEST (DropDownCtrl, TheModifierMarkSitsOnTheFieldsBottomEdgeUnlessPlaced)
{
    DropDownSkin s;
    struct Case
    {
        const char* modifierBounds;
        juce::Point<float> expected;
    };
    // A mark at 0,0 counts as not placed and is centred on the field's bottom edge: x = 1 + 81 / 2
    // - 6 / 2 = 38.5 and y = 46 + 35 - 6 / 2 = 78. One non-zero coordinate is enough to count as
    // placed, as 0,5 shows.
    for (const auto& c : std::vector<Case> { { "0,0,6,6", { 38.5f, 78.0f } }, { "38,88,6,6", { 38.0f, 88.0f } }, { "0,5,6,6", { 0.0f, 5.0f } } })
    {
        auto p = Read (s.skin, juce::String ("<Widget name=\"dropdown1\" bounds=\"0,0,85,90\"><Widget name=\"field\" bounds=\"1,46,81,35\"/>"
                                             "<Widget name=\"modifier\" bounds=\"") + c.modifierBounds + "\"/></Widget>");
        auto dd = DropDownCtrl::Create (p);
        EXPECT_EQ (dd->m_modifierMark.bounds.getPosition(), c.expected) << c.modifierBounds;
    }
}

TEST (DropDownCtrl, LabelPicturesFollowTheSelectedId)
{
    DropDownSkin s;
    auto p = Read (s.skin, "<Widget bounds=\"0,0,85,90\"><Widget name=\"labelImage\" bounds=\"0,0,40,20\"/>"
                           "<LabelImage image=\"\"/><LabelImage image=\"p/0.svg\"/><LabelImage image=\"missing.svg\"/>"
                           "<LabelImage image=\"p/1.svg\"/></Widget>");
    ASSERT_EQ (p.labelImages.size(), 4u);
    EXPECT_EQ (p.labelImages[0], nullptr);
    EXPECT_NE (p.labelImages[1], nullptr);
    EXPECT_EQ (p.labelImages[2], nullptr) << "an unknown name keeps its place empty";
    EXPECT_EQ (p.labelImages[1], s.skin.GetDrawable ("p/0.svg", false)) << "the skin's own drawable, not a copy";

    auto dd = DropDownCtrl::Create (p);
    juce::StringArray names { "", "", "", "", "", "" };
    // The picture is looked up by id, not by position. The first four ids match the four
    // LabelImage entries, while 7 and 11 lie past them. The -1 at the end starts without a
    // selection.
    dd->SetItems (names, Texts (6), { 0, 1, 2, 3, 7, 11 }, {}, -1);
    EXPECT_EQ (dd->m_labelImage->m_backgroundDrawable, nullptr) << "no selection shows entry 0, empty";
    dd->SetSelectedIndex (1, false);
    EXPECT_NE (dd->m_labelImage->m_backgroundDrawable, nullptr);
    dd->SetSelectedIndex (3, false);
    auto* shown = dd->m_labelImage->m_backgroundDrawable.get();
    EXPECT_NE (shown, nullptr);
    dd->SetSelectedIndex (5, false); // id 11: past the list, the picture stays
    EXPECT_EQ (dd->m_labelImage->m_backgroundDrawable.get(), shown);
    // Id 2 is inside the list but its entry is empty, so the picture is cleared, unlike an id past
    // the end.
    dd->SetSelectedIndex (2, false);
    EXPECT_EQ (dd->m_labelImage->m_backgroundDrawable, nullptr);
}

TEST (DropDownCtrl, PaintsTheNormalFieldWhenTheDisabledOneHasNoSizeAndNoMarkWithoutModifier)
{
    DropDownSkin s;
    auto p = Read (s.skin, "<Widget bounds=\"0,0,40,40\"><Widget name=\"field\" bounds=\"0,0,40,40\" fillColor=\"ffff0000\"/>"
                           "<Widget name=\"fieldDisabled\" bounds=\"0,0,0,40\" fillColor=\"ff00ff00\"/>"
                           "<Widget name=\"modifier\" bounds=\"15,15,10,10\" onColor=\"ff0000ff\" onFill=\"1\" offColor=\"ff0000ff\" offFill=\"1\"/></Widget>");
    auto dd = DropDownCtrl::Create (p);
    dd->setEnabled (false);
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        dd->paint (g);
    }
    // The probe at 20,20 lies in the field and in the mark's square from 15 to 25. Red therefore
    // shows both that the normal field was used and that no mark was drawn. The mark has the same
    // blue for on and off, so its state does not matter below.
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xFFFF0000u);
    dd->m_hasModifier = true;
    juce::Graphics g (image);
    dd->paint (g);
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xFF0000FFu);
}

TEST (DropDownCtrl, OnlyThePlainFactoryTakesTheAccessibilityLabel)
{
    DropDownSkin s;
    auto p = Read (s.skin, "<Widget bounds=\"0,0,40,40\" accessibilityLabel=\"Bank\"/>");
    EXPECT_EQ (DropDownCtrl::Create (p)->m_displayLabel, "Bank");
    EXPECT_EQ (Z7DropDownCtrl::Create (p)->m_displayLabel, "");
}

//==============================================================================
namespace
{
struct DropDownWorld : PickerWorld
{
    DropDownWorld()
    {
        DROPDOWN_PROPERTIES p;
        dd = Z7DropDownCtrl::Create (p);
        // The drop-down asks this callback for the modifier keys, so a test sets ddMods instead of
        // holding a real key.
        dd->m_modifiers = [this] { return ddMods; };
        dd->setVisible (true);
    }
    void Fill (int n, int select = 0) { dd->SetPickerItems (picker.get(), {}, Texts (n), Ids (n), {}, select); }
    // Visibility alone is not enough: the picker is shared and may be open for another owner.
    bool PickerOpen() const { return picker->isVisible() && picker->GetOwner() == dd.get(); }

    tk7test::RecordingDialogs dialogs;
    std::unique_ptr<Z7DropDownCtrl> dd;
    juce::ModifierKeys ddMods;
};
} // namespace

TEST (Z7DropDownCtrl, ThresholdsChooseMenuOrPicker)
{
    // The picker opens when one is attached and either shift is held or the entries reach the
    // threshold: 40 of 40 opens it, 39 of 40 gives a menu, and 2 entries with shift open it.
    // Without a picker even 60 entries with shift fall back to the menu.
    struct Case
    {
        int entries;
        int threshold;
        bool shift;
        bool attached;
        bool picker;
    };
    const std::vector<Case> cases {
        { 39, 40, false, true, false }, { 40, 40, false, true, true }, { 2, 40, true, true, true },
        { 25, 25, false, true, true },  { 24, 25, false, true, false }, { 60, 40, true, false, false },
    };
    for (const auto& c : cases)
    {
        DropDownWorld w;
        w.Fill (c.entries);
        if (! c.attached)
            w.dd->SetPickerItems (nullptr, {}, Texts (c.entries), Ids (c.entries), {}, 0);
        w.dd->m_pickerThreshold = c.threshold;
        w.ddMods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        w.dd->ShowPopup();
        EXPECT_EQ (w.PickerOpen(), c.picker) << c.entries << " " << c.threshold;
        EXPECT_EQ (w.dialogs.menus.size(), c.picker ? 0u : 1u) << c.entries;
        if (c.picker)
        {
            EXPECT_EQ (w.picker->m_items.size(), c.entries);
        }
    }
}

TEST (Z7DropDownCtrl, PickerItemsCarryPositionNumberingAndTrimmedText)
{
    DropDownWorld w;
    // The flag list is shorter than the entries on purpose. Number texts keep their trailing
    // spaces while names are trimmed, and the picker's item ids are the positions 0 and 1, not 30
    // and 40.
    w.dd->SetPickerItems (w.picker.get(), { "01  ", "02  " }, { "  Slow ", "Fast" }, { 30, 40 }, { true }, -1);
    w.dd->m_pickerThreshold = 1;
    w.dd->setTitle ("x");
    w.dd->SetParamName ("Mode\nA");
    w.dd->ShowPopup();
    ASSERT_EQ (w.picker->m_items.size(), 2);
    EXPECT_EQ (w.picker->m_items[0]->id, 0);
    EXPECT_EQ (w.picker->m_items[1]->id, 1);
    EXPECT_EQ (w.picker->m_items[0]->numberText, "01  ");
    EXPECT_EQ (w.picker->m_items[0]->name, "Slow");
    EXPECT_TRUE (w.picker->m_items[0]->italic);
    EXPECT_FALSE (w.picker->m_items[1]->italic) << "a missing flag is false";
    // 65535 is -1 cut to 16 bits.
    EXPECT_EQ (w.picker->m_currentValue, 65535) << "no selection";
    EXPECT_EQ (w.picker->m_list->getTitle(), "Mode A");
    EXPECT_FALSE (w.picker->m_refresh->isVisible());

    // A display name takes precedence over the parameter name set earlier.
    w.dd->SetDisplayName ("Shape");
    w.dd->ShowPopup();
    EXPECT_EQ (w.picker->m_list->getTitle(), "Shape");
}

TEST (Z7DropDownCtrl, PickerResultsBecomeReasons)
{
    struct Case
    {
        const char* what;
        bool pinned;
        std::function<void (DropDownWorld&)> act;
        std::vector<std::pair<int, int>> codes;
        bool stillOpen;
        int requested;
    };
    // Each row pairs an action with the reason codes it must produce. A pin changes only whether
    // the picker stays open after a choice, and Refresh reports nothing to the listener. A
    // requested value of -1 skips the checks on the choice.
    const std::vector<Case> cases {
        { "choice", false, [] (DropDownWorld& w) { w.ClickCell (45); }, { { kNotifyValueChanged, 0 } }, false, 45 },
        { "pinned choice", true, [] (DropDownWorld& w) { w.ClickCell (45); }, { { kNotifyValueChanged, 0 } }, true, 45 },
        { "Escape", false, [] (DropDownWorld& w) { w.picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, { { kNotifyFocus, 0 } }, false, -1 },
        { "Manage", false, [] (DropDownWorld& w) { w.picker->m_manage->NotifyListeners (kNotifyActivated, true, 0); }, { { kNotifyPickerCode4, 1 } }, false, -1 },
        { "Refresh", false, [] (DropDownWorld& w) { w.picker->buttonClicked (w.picker->m_refresh.get()); }, {}, true, -1 },
    };
    for (const auto& c : cases)
    {
        DropDownWorld w;
        widgettest::Recorder rec (*w.dd);
        w.Fill (60, -1);
        w.dd->ShowPopup();
        w.picker->handleAsyncUpdate();
        w.now += 500;
        if (c.pinned)
            w.picker->SetPinned (true);
        c.act (w);
        w.Deliver();
        rec.Flush();
        EXPECT_EQ (rec.codes, c.codes) << c.what;
        EXPECT_EQ (w.PickerOpen(), c.stillOpen) << c.what;
        if (c.requested >= 0)
        {
            // A choice is kept apart from the shown selection: m_chosenIndex becomes 45 and
            // GetSelectedId answers 10 + 45 = 55, while m_selectedIndex stays at -1. Code that
            // handles the reason should therefore ask for the id and not read the shown index.
            EXPECT_EQ (w.dd->m_chosenIndex, c.requested) << c.what;
            EXPECT_EQ (w.dd->GetSelectedId(), 10 + c.requested) << c.what;
            EXPECT_EQ (w.dd->m_selectedIndex, -1) << "the shown value waits for the owner: " << c.what;
        }
    }
}

TEST (Z7DropDownCtrl, IndexRulesAndUnequalLists)
{
    struct Case
    {
        int entries;
        int index;
        int selected;
    };
    // Only -1 means no selection. Other indexes outside the list, such as 7 of 5 or -4, fall back
    // to entry 0.
    for (const auto& c : std::vector<Case> { { 5, 7, 0 }, { 5, -1, -1 }, { 5, 3, 3 }, { 5, -4, 0 } })
    {
        DropDownWorld w;
        widgettest::Recorder rec (*w.dd);
        w.Fill (c.entries, c.index);
        EXPECT_EQ (w.dd->m_selectedIndex, c.selected) << c.index;
        EXPECT_TRUE (rec.Reasons().empty());
    }
    DropDownWorld w;
    // Three texts against two ids leave the list empty; it is not cut to the shorter length.
    w.dd->SetPickerItems (w.picker.get(), {}, Texts (3), Ids (2), {}, 0);
    EXPECT_EQ (w.dd->m_items.size(), 0);

    DROPDOWN_ITEM a, b;
    a.text = "A";
    b.text = "B";
    // Null entries are skipped and the rest close up, so B moves from position 2 to index 1.
    w.dd->SetPickerItemList (w.picker.get(), { &a, nullptr, &b }, 1);
    ASSERT_EQ (w.dd->m_items.size(), 2);
    EXPECT_EQ (w.dd->m_items[1]->text, "B");
}

TEST (Z7DropDownCtrl, ClosingHidingAndAStaleOwner)
{
    DropDownWorld w;
    w.Fill (60);
    w.dd->ShowPopup();
    w.dd->setVisible (false);
    EXPECT_FALSE (w.picker->isVisible()) << "hiding the drop-down closes its picker";
    EXPECT_FALSE (w.dd->m_pickerOpen);

    w.dd->setVisible (true);
    w.dd->ShowPopup();
    Owner other (*w.picker);
    auto items = PickerWorld::Items (3);
    w.Show (items, &other); // another owner takes the shared picker
    // The drop-down opened the picker earlier but no longer owns it, so closing has to check the
    // current owner first. Otherwise it would shut the list the other owner is showing, and the
    // click below would never reach that owner.
    w.dd->ClosePicker();
    EXPECT_TRUE (w.picker->isVisible()) << "a stale drop-down does not close another owner's picker";
    EXPECT_EQ (w.picker->GetOwner(), &other);
    w.ClickCell (0);
    w.Deliver();
    EXPECT_EQ (other.results.size(), 1u);

    // Replacing the entries of the stale drop-down must not close the picker either.
    w.dd->SetPickerItems (w.picker.get(), {}, Texts (3), Ids (3), {}, 0);
    EXPECT_TRUE (w.picker->isVisible());
}

TEST (Z7DropDownCtrl, AListenerMayReplaceTheEntriesFirst)
{
    // The callback runs inside ShowPopup before the entries are handed over, so the picker shows
    // the 50 set here and not the 3 from Fill. It is declared before the drop-down, which keeps a
    // bare pointer to it, and so outlives it.
    struct Refill : Z7DropDownCtrl::Listener
    {
        void dropDownAboutToShow (Z7DropDownCtrl& d) override { d.SetPickerItems (d.m_picker, {}, Texts (50), Ids (50), {}, 0); }
    } refill;
    DropDownWorld w;
    w.Fill (3);
    w.dd->m_listener = &refill;
    w.dd->ShowPopup();
    EXPECT_TRUE (w.PickerOpen());
    EXPECT_EQ (w.picker->m_items.size(), 50);
}
