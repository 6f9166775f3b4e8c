// The sequencer dialog built from the shipped Controllers page: stage
// dimming, grid highlight, Set All, undo steps, reopening and dismissal.
#include "PanelsTestSupport.h"
#include "commands/CommandTables.h"
#include "model/LayoutManager.h"
#include "panels/SequencerDialog.h"
#include "widgets/ORNSliderComponent.h"

#include <map>

using namespace panelstest;

namespace
{
// Puts a sequencer dialog on the shared panel services and finds its page in the shipped layouts.
// A test first calls Open, which dereferences page, so the lookup in the constructor must have
// succeeded.
struct SequencerFixture : PanelFixture
{
    SequencerFixture()
    {
        dialog = std::make_unique<SequencerDialog> (services);
        // The dialog and its watch counter both read the fixture's now, so time stands still until
        // a test advances it. Replacing just one of them would let the two drift apart.
        dialog->SetClock ([this] { return now; });
        dialog->watchCounter.clock = [this] { return now; };
        auto* layout = layouts.GetEffectLayout (EffectIdToTypeIndex (2));
        // The loops don't stop at a match: if several variants have a page of this name, the last
        // one found is used. The page stays owned by the layouts, and the fixture merely points to
        // it.
        if (layout != nullptr)
            for (auto& variant : layout->m_variants)
                for (auto& p : variant->m_pages)
                    if (p->m_name == "Sequencer")
                        page = p.get();
        EXPECT_NE (page, nullptr);
        if (page != nullptr)
            pageLayout = layouts.FindPageLayout (page->m_layoutId);
    }

    void Open() { dialog->Open (*page, pageLayout); }

    // Takes a zero-based step, so Step (0) is parameter 38 and Step (31) is parameter 69. The
    // result is null when the id has no control or the control isn't a slider.
    ORNSliderComponent* Step (int i) const
    {
        return dynamic_cast<ORNSliderComponent*> (dialog->FindControl ((uint16_t) (SequencerDialog::kFirstStep + i)));
    }

    // Hands the stage count straight to the dialog as a parameter value, so a test needs no
    // request to the unit and no reply from it.
    void Stages (int s)
    {
        PARAM_VALUE v;
        v.effectId = 2;
        v.paramId = SequencerDialog::kStages;
        v.value = (float) s;
        dialog->ApplyParameterValue (v);
    }

    std::unique_ptr<SequencerDialog> dialog;
    const EffectPage* page = nullptr;
    const PageLayout* pageLayout = nullptr;
};
} // namespace

TEST (Sequencer, OpenBuildsThePageOnceAndPlacesItInTheBox)
{
    SequencerFixture f;
    f.Open();
    ASSERT_TRUE (f.dialog->isVisible());
    // Remembered so that the second Open can be compared with the first: a stacked set would give
    // a larger count.
    const auto built = f.dialog->m_controls.size();
    for (int i = 0; i < 32; ++i)
        ASSERT_NE (f.Step (i), nullptr) << i;
    for (auto& c : f.dialog->m_controls)
        if (auto* comp = dynamic_cast<juce::Component*> (c.get()))
        {
            EXPECT_TRUE (f.dialog->m_outerBox.contains (comp->getBounds())) << c->GetParamName();
        }
    // Firmware 12 takes the controls of 5 and later: Run is not the old toggle at 553.
    EXPECT_NE (f.dialog->FindControl (127), nullptr);

    // Opening again (the page builder may) does not stack a second set.
    f.Open();
    EXPECT_EQ (f.dialog->m_controls.size(), built);
    f.dialog->Close();
    EXPECT_FALSE (f.dialog->isVisible());
    // Closing empties the control list, so pointers from Step or FindControl must be fetched again
    // after the next Open.
    EXPECT_TRUE (f.dialog->m_controls.empty());

    // The raw major decides, on purpose: a beta 4.x (0x44) counts as 68 and gets the controls of 5 and later.
    f.dm->deviceInfo.firmwareMajor = 4;
    f.Open();
    EXPECT_EQ (f.dialog->FindControl (127), nullptr);
    f.dm->deviceInfo.firmwareMajor = 0x44;
    // This Open comes while the dialog is still visible. The control set must be chosen anew from
    // the current firmware number and not kept from the previous Open.
    f.Open();
    EXPECT_NE (f.dialog->FindControl (127), nullptr);
}

TEST (Sequencer, StagesDimTheStepsBeyondThem)
{
    SequencerFixture f;
    f.Open();
    // The order matters: 32 after 8 shows that dimmed steps become opaque again, and 0 is the edge
    // case in which no step is active. With 8, steps 0 to 7 are opaque and steps 8 to 31 are at
    // 0.66.
    for (int stages : { 8, 32, 0 })
    {
        f.Stages (stages);
        // JUCE keeps a component's alpha in eight bits, so 0.66 reads back as 168 / 255, about
        // 0.6588. An exact comparison would fail, hence the tolerance.
        for (int i = 0; i < 32; ++i)
            EXPECT_NEAR (f.Step (i)->getAlpha(), i < stages ? 1.0f : 0.66f, 0.005f) << stages << " " << i;
    }
}

TEST (Sequencer, GridHighlightShadesEveryGthStepAndResets)
{
    SequencerFixture f;
    f.Open();
    f.dialog->ApplyGridHighlightValue (4);
    // With 4, the shaded steps are 0, 4, 8 and so on up to 28: eight in all, counted from the
    // first step.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (f.Step (i)->m_overlayColour, i % 4 == 0 ? juce::Colour (0xFF393939) : juce::Colours::transparentBlack) << i;
    PARAM_VALUE stored;
    ASSERT_TRUE (f.effects.GetParamValue (2, SequencerDialog::kGridHighlight, 0, stored));
    // The choice is kept as an index in valueIndex, unlike the Set All readout, whose number is in
    // value.
    EXPECT_EQ (stored.valueIndex, 4);

    // Runs while eight steps are still shaded, so the check below fails if a reset merely skips
    // the shading without clearing the old one.
    f.dialog->ApplyGridHighlight (nullptr, true); // a reset selects 0
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (f.Step (i)->m_overlayColour, juce::Colours::transparentBlack);
}

TEST (Sequencer, SetAllSendsThirtyTwoUndoableWrites)
{
    SequencerFixture f;
    f.Open();
    auto* readout = f.dialog->FindControl (SequencerDialog::kSetAllValue);
    auto* setAll = f.dialog->FindControl (SequencerDialog::kSetAll);
    ASSERT_NE (readout, nullptr);
    ASSERT_NE (setAll, nullptr);

    // 50 typed into the readout is kept in the editor as 0.5 and sent nowhere.
    struct TypedReadout : juce::Component, ORNEffectParam_Impl
    {
        float GetFloatValue() override { return 50.0f; }
        void ParamNameChanged() override {}
    } typed;
    typed.m_effectId = 2;
    typed.m_paramId = SequencerDialog::kSetAllValue;
    typed.addChangeListener (f.dialog.get());
    // Cleared before the typing, not before Set All: a value write caused by the typed readout
    // would then show up as a 33rd request below.
    f.ClearLog();
    typed.NotifyListeners (kNotifyValueTyped, true, 0);
    typed.removeChangeListener (f.dialog.get());
    PARAM_VALUE stored;
    ASSERT_TRUE (f.effects.GetParamValue (2, SequencerDialog::kSetAllValue, 0, stored));
    EXPECT_FLOAT_EQ (stored.value, 0.5f);

    setAll->addChangeListener (f.dialog.get());
    f.dialog->GetUndoManager()->beginNewTransaction();
    f.dialog->GetControlValue (*setAll);
    f.Settle();
    auto writes = f.Requests (9);
    ASSERT_EQ (writes.size(), 32u);
    for (int i = 0; i < 32; ++i)
    {
        // The writes must leave in step order, from parameter 38 to parameter 69, all with the
        // stored 0.5 and not the typed 50.
        EXPECT_EQ (writes[(size_t) i].parameter, (uint32_t) (38 + i));
        EXPECT_FLOAT_EQ (FloatOf (writes[(size_t) i]), 0.5f);
    }
    // Each write is its own undo step.
    int steps = 0;
    // undo returns false once the history is empty, so the loop counts all steps. A total of 32
    // also shows that typing into the readout left no step of its own.
    while (f.dialog->GetUndoManager()->undo())
        ++steps;
    EXPECT_EQ (steps, 32);
}

TEST (Sequencer, EachDragIsOneUndoStep)
{
    SequencerFixture f;
    f.Open();
    auto* undo = f.dialog->GetUndoManager();
    // Starts from an empty history, because the count at the end takes in everything that can be
    // undone.
    undo->clearUndoHistory();
    // Plays one drag: a change notification for each position, 40 ms apart on the fixture's clock,
    // then a mouse release on the dialog to end the gesture.
    auto drag = [&] (int step, std::initializer_list<float> positions) {
        auto* slider = f.Step (step);
        for (float p : positions)
        {
            slider->SetProportion (p);
            f.now += 40;
            slider->NotifyListeners (kNotifyValueChanged, true, 0);
        }
        f.dialog->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f,
                                             0.0f, 0.0f, 0.0f, 0.0f, f.dialog.get(), f.dialog.get(), juce::Time::getCurrentTime(), {},
                                             juce::Time::getCurrentTime(), 1, true));
    };
    drag (3, { 0.2f, 0.4f, 0.6f });
    drag (5, { 0.9f, 0.8f });
    int steps = 0;
    while (undo->undo())
        ++steps;
    // Five changes were notified, three on step 3 and two on step 5, and they must fold into one
    // undo step per drag.
    EXPECT_EQ (steps, 2);
}

TEST (Sequencer, RefreshAsksEveryControlAndTheUnitRefusesTheEditorOnlyIds)
{
    SequencerFixture f;
    f.Open();
    f.ClearLog();
    f.now += 500;
    f.dialog->Refresh();
    f.Settle();
    auto asked = f.Requests (26);
    // One request per control, with the editor-only ids included: the dialog doesn't filter them
    // out, it relies on the unit's refusal.
    EXPECT_EQ (asked.size(), f.dialog->m_controls.size());
    f.dialog->ProcessReplies();
    // The editor-only ids are refused: no control took a value for them.
    auto* readout = f.dialog->FindControl (SequencerDialog::kSetAllValue);
    ASSERT_NE (readout, nullptr);
    // A request sets pending and an accepted value clears it. The refused readout therefore stays
    // pending, while step 0, which got its value, doesn't.
    EXPECT_TRUE (readout->m_valueRefresh.pending);
    EXPECT_FALSE (f.Step (0)->m_valueRefresh.pending);
}

namespace
{
// A control that reports an open inline editor at all times, for placing among the dialog's own
// controls.
struct EditingControl : juce::Component, ORNEffectParam_Impl
{
    bool IsEditingText() override { return true; }
    void ParamNameChanged() override {}
};
} // namespace

TEST (Sequencer, EscapeClosesUnlessAControlIsEditing)
{
    SequencerFixture f;
    f.Open();
    auto editing = std::make_unique<EditingControl>();
    editing->m_paramId = 35;
    f.dialog->m_controls.push_back (std::move (editing));
    // The key counts as handled even though the dialog stays open, so the return value alone can't
    // tell the two cases apart.
    EXPECT_TRUE (f.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (f.dialog->isVisible());
    // Removes the editing control again, leaving the page's own controls, none of which is being
    // edited.
    f.dialog->m_controls.pop_back();
    EXPECT_TRUE (f.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.dialog->isVisible());
}

TEST (Sequencer, ControlMenuAddsPerformanceControlsOrOpensTheModifier)
{
    SequencerFixture f;
    f.Open();
    auto* step = f.Step (0);
    f.dialogs.menuAnswers = { Cmd::performPresetBottomA };
    f.dialog->ShowControlMenu (*step);
    EXPECT_EQ (f.host.commands, std::vector<int> { Cmd::performPresetBottomA });
    std::map<int, std::pair<juce::String, bool>> items;
    // The second argument makes the iterator descend into sub-menus, so the items are found
    // wherever they are nested.
    juce::PopupMenu::MenuItemIterator it (f.dialogs.lastMenu, true);
    while (it.next())
        items[it.getItem().itemID] = { it.getItem().text, it.getItem().isEnabled };
    EXPECT_EQ (items[Cmd::performPresetTopA].first, "Top A");
    EXPECT_EQ (items[Cmd::performPresetBottomE].first, "Bottom E");
    EXPECT_EQ (items[Cmd::performGlobalTopE].first, "Top E");
    // The text is checked before the enabled flag because the map creates a missing entry with an
    // empty text and false. The flag alone would also pass if the item weren't there.
    EXPECT_EQ (items[-1].first, "Raze Modifier...");
    EXPECT_FALSE (items[-1].second); // no modifier on this step

    // Set on the control directly, since the menu takes its state from this flag. The same item,
    // -1, can now be chosen.
    step->m_hasModifier = true;
    f.dialogs.menuAnswers = { -1 };
    f.dialog->ShowControlMenu (*step);
    ASSERT_EQ (f.host.modifierDialogs.size(), 1u);
    EXPECT_EQ (f.host.modifierDialogs[0].effect, 2);
    EXPECT_EQ (f.host.modifierDialogs[0].param, 38);
    EXPECT_TRUE (f.host.modifierDialogs[0].title.startsWith ("Raze Modifier: "));
}
