/*
 * Exercises a drop-down that keeps the entry chosen apart from the entry shown. Choosing by menu
 * or arrow key stores a pending id and reports a code to the owner, and the value label changes
 * once the owner answers through ShowValue. MakeDropDown builds the control with two labels and a
 * filled list, Shown reads the value label, and a Recorder gathers the codes. RecordingDialogs
 * stands in for the menu: it stores the entries offered, returns the queued answers, and can run
 * onMenu in between. Numeric mode works without a list and treats the id as the number itself.
 */
#include "widgets/ORNPaintedDropDown.h"

#include "WidgetTestSupport.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// The labels are set before the items so that the value label can take the text of entry 0, which
// the last argument of SetItems selects.
std::unique_ptr<ORNPaintedDropDown> MakeDropDown (std::initializer_list<const char*> texts)
{
    auto d = std::make_unique<ORNPaintedDropDown>();
    d->setBounds (0, 0, 120, 40);
    WIDGET_PROPERTIES caption, value;
    caption.valid = value.valid = true;
    caption.bounds = { 0, 0, 120, 14 };
    value.bounds = { 0, 16, 120, 20 };
    d->SetLabel (caption);
    d->SetSecondLabel (value);
    juce::StringArray list;
    for (auto* t : texts)
        list.add (t);
    juce::Array<int32_t> ids;
    // Ids start at 10 so that a test cannot mistake an index for an id: the third entry has index
    // 2 and id 12.
    for (int i = 0; i < list.size(); ++i)
        ids.add (10 + i);
    d->SetItems ({}, list, ids, {}, 0);
    d->setVisible (true);
    return d;
}

juce::String Shown (ORNPaintedDropDown& d)
{
    return d.m_valueLabel->getText();
}
} // namespace

TEST (ORNPaintedDropDown, AChoiceIsReportedButShownOnlyOnceConfirmed)
{
    tk7test::RecordingDialogs dialogs;
    auto d = MakeDropDown ({ "Clean", "Crunch", "Lead" });
    Recorder rec (*d);

    // Answers count from 1, so 3 picks the third entry, "Lead", with id 12.
    dialogs.menuAnswers = { 3 };
    d->ShowPopup();
    ASSERT_EQ (dialogs.menus.size(), 1u);
    ASSERT_EQ (dialogs.menus[0].size(), 3u);
    EXPECT_EQ (dialogs.menus[0][2].text, "Lead");
    EXPECT_TRUE (dialogs.menus[0][0].ticked);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueChanged }));
    EXPECT_EQ (d->GetSelectedId(), 12);
    EXPECT_EQ (Shown (*d), "Clean") << "not shown before the owner confirms";
    // GetSelectedId already gives the pending 12, while GetRawValue stays with the entry shown, id
    // 10, until ShowValue confirms the choice.
    EXPECT_EQ (d->GetRawValue(), 10);

    d->ShowValue (12, 0, {});
    EXPECT_EQ (Shown (*d), "Lead");
    EXPECT_EQ (d->m_valueText, "Lead");
    EXPECT_EQ (rec.Reasons().size(), 1u) << "confirming sends nothing";

    // An id the list does not hold clears the selection.
    d->ShowValue (77, 0, {});
    EXPECT_EQ (d->m_selectedIndex, -1);
    EXPECT_EQ (Shown (*d), "");
    d->ShowValue (12, 0, {});

    // A dismissed menu changes nothing.
    d->ShowPopup();
    // The one queued answer was used up by the first menu, so this menu ends without a choice and
    // the count of codes stays at one.
    EXPECT_EQ (rec.Reasons().size(), 1u);

    // A press on the value label opens the menu after the handler returned.
    dialogs.menus.clear();
    d->mouseDown (Mouse (*d->m_valueLabel, { 5, 5 }));
    EXPECT_TRUE (dialogs.menus.empty());
    // The menu arrives through the message loop. Waiting in short rounds ends as soon as it opens,
    // and the limit of 50 turns a menu that never comes into a failed check instead of a hang.
    for (int i = 0; i < 50 && dialogs.menus.empty(); ++i)
        Pump (2);
    EXPECT_EQ (dialogs.menus.size(), 1u);
}

TEST (ORNPaintedDropDown, MenuThatOutlivesTheDropDownIsHarmless)
{
    tk7test::RecordingDialogs dialogs;
    auto d = MakeDropDown ({ "A", "B" });
    dialogs.menuAnswers = { 2 };
    dialogs.onMenu = [&] { d.reset(); }; // a page tick deletes it while the menu runs
    // onMenu empties the unique_ptr in the middle of ShowPopup, so the call goes through a raw
    // pointer, which must not be used again afterwards. Answer 2 is a real choice, so ShowPopup
    // has something to process after its object is gone.
    auto* raw = d.get();
    raw->ShowPopup();
    EXPECT_EQ (d, nullptr);
}

TEST (ORNPaintedDropDown, AListRefilledWhileItsMenuRunsTakesTheEntryShown)
{
    tk7test::RecordingDialogs dialogs;
    auto d = MakeDropDown ({ "--" });
    Recorder rec (*d);
    // Runs while the menu is open, after its entries were taken and before the answer is used. The
    // size is read before the add, so ids count up from firstId: with 0 and three texts they are
    // 0, 1 and 2.
    const auto refill = [&] (std::initializer_list<const char*> texts, int firstId) {
        juce::StringArray list;
        juce::Array<int32_t> ids;
        for (auto* t : texts)
        {
            list.add (t);
            ids.add (firstId + ids.size());
        }
        d->SetItems ({}, list, ids, {}, 0);
    };

    // The old list's only entry is gone from the new one: nothing is chosen.
    dialogs.menuAnswers = { 1 };
    // The menu offered "--" alone. Used as a position in the new list, answer 1 would choose
    // "Select", which the menu never showed.
    dialogs.onMenu = [&] { refill ({ "Select", "Next", "Previous" }, 0); };
    d->ShowPopup();
    EXPECT_TRUE (rec.Reasons().empty());

    // The entry shown moved within the new list: that entry is chosen.
    dialogs.menuAnswers = { 2 };
    // The menu was built from Select, Next, Previous, so answer 2 means "Next". In the refilled
    // list the second place holds "Select" with id 0, and "Next" has moved to the third with id -1
    // + 2 = 1. Getting id 1 shows that the entry is looked up again and its old position is not
    // reused.
    dialogs.onMenu = [&] { refill ({ "Off", "Select", "Next", "Previous" }, -1); };
    d->ShowPopup();
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueChanged }));
    EXPECT_EQ (d->GetSelectedId(), 1) << "Next, as the menu showed it";
}

TEST (ORNPaintedDropDown, UpAndDownWrapAndAnEmptyListReportsNothing)
{
    struct Case
    {
        int selected;
        bool up;
        int chosenId;
    };
    // Up from index 0 wraps to the last entry, id 12, and down from index 2 wraps to the first, id
    // 10. With no selection (-1), down starts at the first entry and up at the last.
    const Case cases[] = {
        { 0, true, 12 }, { 2, false, 10 }, { -1, false, 10 }, { -1, true, 12 }, { 1, true, 10 }, { 1, false, 12 },
    };
    for (auto& c : cases)
    {
        auto d = MakeDropDown ({ "A", "B", "C" });
        d->SetSelectedIndex (c.selected, false);
        // Attached after the start selection, so the list holds just what the key press sends.
        Recorder rec (*d);
        juce::Component& comp = *d;
        EXPECT_TRUE (comp.keyPressed (juce::KeyPress (c.up ? juce::KeyPress::upKey : juce::KeyPress::downKey)));
        EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueChanged }));
        EXPECT_EQ (d->GetSelectedId(), c.chosenId) << c.selected << c.up;
        EXPECT_EQ (d->m_selectedIndex, c.selected) << "the shown item waits for the owner";
    }

    auto empty = MakeDropDown ({});
    Recorder rec (*empty);
    juce::Component& comp = *empty;
    comp.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    comp.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    empty->SetSelectedId (99, true);
    EXPECT_TRUE (rec.Reasons().empty()) << "no item to choose, so no value for the owner to send";

    // Numeric mode steps by codes instead.
    auto numeric = MakeDropDown ({});
    numeric->m_numericMode = 1;
    Recorder codes (*numeric);
    juce::Component& n = *numeric;
    n.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // Codes are posted, and codes still waiting together would merge, so each press is flushed
    // before the next.
    codes.Flush();
    n.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0));
    codes.Flush();
    n.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (codes.Reasons(), (std::vector<int> { kNotifyStepUp, kNotifyStepUpAlt, kNotifyStepDown }));
}

TEST (ORNPaintedDropDown, ItemListsAndWhatTheyShow)
{
    auto d = MakeDropDown ({ "A", "B", "C" });
    d->ClearItems();
    // The three entries after this one each repeat a single field of it: the name, the text or the
    // id. One repeated field is enough for AddItem to refuse an entry, so the count stays at 1.
    d->AddItem ({}, "One", 1);
    d->AddItem ({}, "Two", 2); // equal (empty) name
    d->AddItem ("x", "One", 3); // equal text
    d->AddItem ("y", "Three", 1); // equal id
    EXPECT_EQ (d->m_items.size(), 1);

    // An index past the end, here 7 with three entries, falls back to the first entry. The -1
    // further down is kept and means no selection.
    d->SetItems ({}, { "a", "b", "c" }, { 1, 2, 3 }, {}, 7);
    EXPECT_EQ (d->m_selectedIndex, 0);
    EXPECT_EQ (Shown (*d), "a");
    // Texts and ids are paired by position. Three texts against two ids empty the list; it is not
    // cut down to two pairs.
    d->SetItems ({}, { "a", "b", "c" }, { 1, 2 }, {}, 1);
    EXPECT_TRUE (d->m_items.isEmpty());
    EXPECT_EQ (Shown (*d), "a") << "a mismatched list keeps the old shown text";
    d->SetItems ({}, { "a", "b" }, { 1, 2 }, {}, -1);
    EXPECT_EQ (d->m_selectedIndex, -1);
    EXPECT_EQ (Shown (*d), "");

    juce::StringArray twelve, nine;
    for (int i = 0; i < 12; ++i)
        twelve.add ("t" + juce::String (i));
    for (int i = 0; i < 9; ++i)
        nine.add ("t" + juce::String (i));
    // SetItemTexts names entries by their position from 1, padded with zeros to the width of the
    // largest number and followed by two spaces: "01  " among twelve, "1  " among nine. Ids count
    // from 0, so the twelfth entry has id 11.
    d->SetItemTexts (twelve, 0);
    EXPECT_EQ (d->m_items[0]->name, "01  ");
    EXPECT_EQ (d->m_items[11]->name, "12  ");
    EXPECT_EQ (d->m_items[11]->id, 11);
    d->SetItemTexts (nine, 0);
    EXPECT_EQ (d->m_items[0]->name, "1  ");

    d->SetItemTexts ({ "Clean", "Crunch", "Drive" }, 0);
    // The display flags take effect when a selection is shown, so each is set before
    // SetSelectedIndex. Here the name "3  " loses its spaces and is joined with the text.
    d->m_nameAndText = true;
    d->SetSelectedIndex (2, false);
    EXPECT_EQ (Shown (*d), "3: Drive");
    d->m_nameAndText = false;
    d->m_nameWithTextTooltip = true;
    d->SetSelectedIndex (1, false);
    EXPECT_EQ (Shown (*d), "2  ");
    EXPECT_EQ (d->getTooltip(), "Crunch");
    EXPECT_EQ (d->m_valueLabel->getTooltip(), "Crunch");

    // With no selection GetValueText leaves its argument alone, so a caller has to give the string
    // a sensible value first.
    juce::String out = "untouched";
    d->SetSelectedIndex (-1, false);
    d->GetValueText (out);
    EXPECT_EQ (out, "untouched");
}

TEST (ORNPaintedDropDown, NumericModeAndDisabledText)
{
    auto d = MakeDropDown ({});
    d->m_numericMode = 1;
    Recorder rec (*d);
    EXPECT_TRUE (d->SetSelectedId (42, true));
    EXPECT_EQ (Shown (*d), "42");
    EXPECT_TRUE (rec.Reasons().empty());

    d->m_valueLabel->showEditor();
    // The false arguments matter: setText sends no change message, and hideEditor keeps the typed
    // text instead of discarding it.
    d->m_valueLabel->getCurrentTextEditor()->setText ("17", false);
    d->m_valueLabel->hideEditor (false);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueChanged }));
    EXPECT_EQ (d->GetSelectedId(), 17);
    EXPECT_EQ (d->m_valueText, "42") << "the binding's text follows the owner's confirmation";

    juce::Component page;
    page.addAndMakeVisible (*d);
    d->m_disabledText = "--";
    d->setEnabled (false);
    EXPECT_EQ (Shown (*d), "--");
    d->setEnabled (true);
    // The disabled text merely covers the value. Enabling brings back the typed 17, not the last
    // confirmed 42.
    EXPECT_EQ (Shown (*d), "17");

    // Pop-up presses: 13 without a modifier, 3 with one.
    rec.codes.clear();
    d->mouseDown (RightMouse (*d));
    rec.Flush();
    d->m_hasModifier = true;
    d->mouseDown (RightMouse (*d));
    rec.Flush();
    d->mouseDown (Mouse (*d->m_label, { 3, 3 }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyContextMenu, kNotifyModifierRequest, kNotifyDoubleClick }));
}

TEST (ORNPaintedDropDown, LabelsTakeTheScaleAndTheCaptionTheName)
{
    auto d = MakeDropDown ({ "A" });
    d->SetParamName ("Amp Type");
    EXPECT_EQ (d->m_label->getText(), "Amp Type");
    EXPECT_EQ (d->GetMainComponent(), d->m_label.get());
    d->m_scaleFactor = 1.5;
    d->ApplyScale (false);
    EXPECT_DOUBLE_EQ (d->m_label->m_scaleFactor, 1.5);
    EXPECT_DOUBLE_EQ (d->m_valueLabel->m_scaleFactor, 1.5);
    EXPECT_EQ (d->m_valueLabel->m_designBounds, juce::Rectangle<int> (0, 16, 120, 20));
    auto handler = d->createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::comboBox);
}
