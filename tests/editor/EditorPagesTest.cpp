/*
 * Checks how the effect editor picks a block's type parameters, page variant and tab, and when it
 * builds, keeps, hides or restores a page. The choice rules are tested directly with hand-made
 * layouts, while the page tests drive an editor from EditorFixture through ShowBlock and look at
 * its controls, undo history and queued requests. Showing block 0 means leaving the current block.
 * A page survives that only if SetKeepPageWhileAway is on at that moment, and it then comes back
 * only for the same block on an unchanged, still connected unit.
 */
#include "EditorTestSupport.h"

#include "widgets/ORNLabelComponent.h"

using namespace editortest;

namespace
{
// Builds a variant with one empty page per number. A variant with no values fits every type value,
// which the tests use as the fallback.
std::unique_ptr<EffectVariant> Variant (std::vector<int32_t> values, const std::vector<int>& pages = { 0 })
{
    auto v = std::make_unique<EffectVariant>();
    v->m_values = std::move (values);
    for (int n : pages)
    {
        auto page = std::make_unique<EffectPage>();
        page->m_pageNumber = n;
        page->m_layoutId = 1;
        v->m_pages.push_back (std::move (page));
    }
    return v;
}
} // namespace

TEST (EditorPages, HeaderTypeParameterDependsOnTheBlockTypeAndFirmware)
{
    // header is the parameter offered as the block's type, variant the one whose value picks the
    // page variant; 0xFFFF stands for none. The two can differ, as for the multi delay from 4.02
    // on (114 and 0).
    struct Row { int32_t type; uint16_t id; uint32_t major, minor; uint16_t header, variant; };
    const Row rows[] = {
        { 10, 58, 12, 0, 6, 6 },              // the amplifier's TYPE
        { 11, 62, 6, 9, 0xFFFF, 31 },         // cabinet: no header type before firmware 7
        { 11, 62, 7, 0, 31, 31 },
        { 14, 74, 4, 1, 0, 0 },               // multi delay: its TYPE up to 4.01
        { 14, 74, 4, 2, 114, 0 },             // then parameter 114, variants by parameter 0
        { 15, 0, 5, 0, 0xFFFF, 0xFFFF },      // effect id 0: nothing
        { 35, 0, 1, 1, 0xFFFF, 0xFFFF },
        { 6, 1024, 12, 0, 0xFFFF, 0xFFFF },   // shunts have no TYPE
        { 1, 1, 12, 0, 0xFFFF, 0xFFFF },      // nor has the Global block
    };
    for (auto& r : rows)
    {
        // No row expects 1, so a result that was never written shows up as a failure.
        uint16_t header = 1, variant = 1;
        EffectEditorContent::ChooseTypeParameters (r.type, r.id, 17, r.major, r.minor, header, variant);
        EXPECT_EQ (header, r.header) << r.type << " " << r.major << "." << r.minor;
        EXPECT_EQ (variant, r.variant) << r.type << " " << r.major << "." << r.minor;
    }
    // Megatap from 10, gate/expander from 1.02 (their first ids by type).
    const auto megatap = (uint16_t) GetFirstEffectIdOfType (33);
    const auto gate = (uint16_t) GetFirstEffectIdOfType (35);
    uint16_t header, variant;
    EffectEditorContent::ChooseTypeParameters (33, megatap, 17, 9, 9, header, variant);
    EXPECT_EQ (header, 0xFFFF);
    EffectEditorContent::ChooseTypeParameters (33, megatap, 17, 10 | 0x40, 0, header, variant); // the beta bit is ignored
    EXPECT_EQ (header, 28);
    EffectEditorContent::ChooseTypeParameters (35, gate, 17, 1, 1, header, variant);
    EXPECT_EQ (header, 0xFFFF);
    EffectEditorContent::ChooseTypeParameters (35, gate, 17, 1, 2, header, variant);
    EXPECT_EQ (header, 14);
}

TEST (EditorPages, VariantIsChosenByFirmwareAndTypeValue)
{
    // Order matters in this list: the variant for any value stands before both variants for 5, and
    // the one bounded from 13.0 stands before the unbounded one.
    EFFECT_LAYOUT layout;
    layout.m_variants.push_back (Variant ({ 1, 2 }));
    layout.m_variants.push_back (Variant ({}));
    layout.m_variants.push_back (Variant ({ 5 }));
    layout.m_variants[2]->SetLowerBound (13, 0);
    layout.m_variants.push_back (Variant ({ 5 }));
    auto* a = layout.m_variants[0].get();
    auto* any = layout.m_variants[1].get();
    auto* newer = layout.m_variants[2].get();
    auto* older = layout.m_variants[3].get();
    EXPECT_EQ (EffectEditorContent::ChooseVariant (&layout, 12, 0, 2), a);
    EXPECT_EQ (EffectEditorContent::ChooseVariant (&layout, 12, 0, 7), any);
    // At 12.0 the bounded variant is out, and the unbounded one for 5 wins although the variant
    // for any value comes earlier: a matching value beats list order. At 13.0 both variants for 5
    // are valid, and the earlier one is taken.
    EXPECT_EQ (EffectEditorContent::ChooseVariant (&layout, 12, 0, 5), older);
    EXPECT_EQ (EffectEditorContent::ChooseVariant (&layout, 13, 0, 5), newer);

    // Only valued variants, none holding the value: the first valid one.
    EFFECT_LAYOUT valued;
    // The first variant ends at firmware 2.0 and is ruled out at 12.0. The second does not list 4
    // either, but is the first one valid for the firmware.
    valued.m_variants.push_back (Variant ({ 9 }));
    valued.m_variants[0]->SetUpperBound (2, 0);
    valued.m_variants.push_back (Variant ({ 3 }));
    EXPECT_EQ (EffectEditorContent::ChooseVariant (&valued, 12, 0, 4), valued.m_variants[1].get());
    EXPECT_EQ (EffectEditorContent::ChooseVariant (nullptr, 12, 0, 0), nullptr);
}

TEST (EditorPages, TabsFollowThePagesAndARememberedTabWithoutAPageSelectsTheFirstShown)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 } });
    f.editor->ShowBlock (58, false);
    auto& e = *f.editor;

    EFFECT_LAYOUT layout;
    layout.m_variants.push_back (Variant ({}, { 0, 1, 3 }));
    // The editor gets a plain pointer to this local layout, so the block has to be left before the
    // function ends.
    e.m_layout = &layout;
    // With no variant parameter there is no type value to match, and the layout's single variant
    // accepts any.
    e.m_variantParam = 0xFFFF;

    struct Row { int remembered; int selected; };
    // Only pages 0, 1 and 3 exist. A remembered 2 falls into the gap and 9 lies past the end; both
    // select 0. The remembered tab is stored by block type, 10 for the amplifier, and not by
    // effect id.
    for (auto r : { Row { 2, 0 }, Row { 3, 3 }, Row { 1, 1 }, Row { 9, 0 } })
    {
        e.m_rememberedTab[10] = r.remembered;
        e.SelectPageVariant();
        EXPECT_EQ (e.m_selectedTab, r.selected) << r.remembered;
        ASSERT_NE (e.m_page, nullptr) << r.remembered;
        EXPECT_EQ (e.m_page->m_pageNumber, r.selected) << r.remembered;
        EXPECT_TRUE (e.m_pageShown);
    }
    EXPECT_TRUE (e.m_tabs[0].label->isVisible());
    EXPECT_FALSE (e.m_tabs[2].label->isVisible());
    // Unnamed pages count the shown tabs; the amplifier's first page is "Tone" from 5.03 on.
    EXPECT_EQ (e.m_tabs[1].label->getText(), "Page 2");
    // Tab index 3 is the third visible tab because index 2 is hidden, so its caption says 3 and
    // not 4.
    EXPECT_EQ (e.m_tabs[3].label->getText(), "Page 3");
    EXPECT_EQ (e.m_tabs[3].label->getTooltip(), "Page: Page 3");
    EXPECT_EQ (e.m_tabs[0].label->getText(), "Tone");
    // 5.02 is the last step before the rule for "Tone" applies, so the page's own name must
    // appear. The captions are only worked out again by the SelectPageVariant call below.
    f.dm().deviceInfo.firmwareMajor = 5;
    f.dm().deviceInfo.firmwareMinor = 2;
    layout.m_variants[0]->m_pages[0]->m_name = "Drive";
    e.SelectPageVariant();
    EXPECT_EQ (e.m_tabs[0].label->getText(), "Drive");

    // A tab click selects its page and rebuilds it.
    e.m_tabs[3].label->NotifyListeners (kNotifyFocus, true, 0);
    EXPECT_EQ (e.m_selectedTab, 3);
    EXPECT_EQ (e.m_rememberedTab[10], 3);
    // The marker beside the tabs has to move along with the selection.
    EXPECT_EQ (e.m_pageStrokeY, e.m_tabs[3].label->getY());
    // Leaves the block while the local layout still exists. It was declared after the fixture and
    // is therefore destroyed before the editor that points to it.
    e.ShowBlock (0, false);
}

TEST (EditorPages, ShowingTheSameBlockAgainOnlyAsksForItsValues)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 } });
    f.editor->ShowBlock (58, false);
    // The address of the first control serves as the sign of a rebuild: the same pointer
    // afterwards means the page was left standing.
    auto* first = f.editor->m_controls.empty() ? nullptr : f.editor->m_controls.front().get();
    ASSERT_NE (first, nullptr);
    const auto before = f.dm().outstandingRequests.size();
    f.editor->ShowBlock (58, true);
    EXPECT_EQ (f.editor->m_controls.front().get(), first); // not rebuilt
    EXPECT_EQ (f.dm().outstandingRequests.size(), before + 1);

    // The controllers block also asks for the modifiers and the per-preset switches.
    f.SetLayout ({ { 0, 58 } });
    f.editor->ShowBlock (2, true);
    std::vector<uint32_t> asked;
    for (auto* m : f.dm().outstandingRequests)
        asked.push_back (Decode (*m).effect);
    // The iterators below reach back 34 entries, which is undefined on a shorter vector. Those
    // last 34 requests begin with effects 2 and 3 and end with effect 200.
    ASSERT_GE (asked.size(), 34u);
    EXPECT_EQ (std::vector<uint32_t> (asked.end() - 34, asked.end() - 32), (std::vector<uint32_t> { 2, 3 }));
    EXPECT_EQ (asked.back(), 200u);
}

TEST (EditorPages, APageKeptWhileAwayComesBackOnlyForTheSameBlockOnTheSameUnit)
{
    // An undo step without any effect. perform must return true, or juce::UndoManager would
    // discard the action and canUndo would stay false.
    struct EditStep final : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    struct Case
    {
        const char* what;
        uint16_t back;
        // Runs while no block is selected, between leaving the page and asking for the block in
        // back. A plain function pointer is enough because the lambdas capture nothing.
        void (*meanwhile) (EditorFixture&);
        bool kept;
    } const cases[] = {
        { "the same block: the page and its undo steps come back", 58, [] (EditorFixture& f) { f.editor->ShowBlock (0, true); }, true },
        { "another block: built anew", 62, [] (EditorFixture&) {}, false },
        { "the unit's firmware changed meanwhile: built anew", 58,
          [] (EditorFixture& f) { f.dm().deviceInfo.firmwareMinor += 1; }, false },
        { "the unit went away meanwhile: built anew", 58,
          [] (EditorFixture& f) {
              // Losing the connection drops the kept page even though the same unit, with the same
              // firmware, is back before the block is shown again.
              f.editor->SetConnected (false);
              f.editor->SetConnected (true);
          },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorFixture f;
        f.SetLayout ({ { 0, 58 }, { 4, 62 } });
        auto& e = *f.editor;
        e.ShowBlock (58, false);
        ASSERT_FALSE (e.m_controls.empty());
        auto* firstComponent = GetControlComponent (e.m_controls.front().get());
        ASSERT_NE (firstComponent, nullptr);
        ASSERT_TRUE (firstComponent->isVisible());
        // A property is used instead of the address because a newly built component could be
        // allocated where the old one was.
        firstComponent->getProperties().set ("marked", true); // survives only with its control
        // The undo manager takes ownership of the step.
        e.m_undoManager.perform (new EditStep);

        // The setting is needed only at the moment of leaving. It is off again before the block
        // returns, so restoring must not depend on it.
        e.SetKeepPageWhileAway (true);
        e.ShowBlock (0, true);
        e.SetKeepPageWhileAway (false);
        EXPECT_EQ (e.m_effectId, 0);
        // The kept controls are moved out of m_controls, so nothing that walks that list touches
        // them meanwhile. The undo history stays as it is until the next block decides its fate.
        EXPECT_TRUE (e.m_controls.empty());
        EXPECT_TRUE (e.m_undoManager.canUndo());

        c.meanwhile (f);
        const auto before = f.dm().outstandingRequests.size();
        e.ShowBlock (c.back, true);
        EXPECT_EQ (e.m_effectId, c.back);
        ASSERT_FALSE (e.m_controls.empty());
        auto* shown = GetControlComponent (e.m_controls.front().get());
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->getProperties().contains ("marked"), c.kept);
        // Controls and undo steps share one fate: a page built anew must not offer steps that
        // belong to the discarded one.
        EXPECT_EQ (e.m_undoManager.canUndo(), c.kept);
        EXPECT_TRUE (shown->isVisible());
        EXPECT_TRUE (e.m_tabs[0].label->isVisible());
        EXPECT_TRUE (e.m_pageShown);
        // A selection asks for the block's values either way.
        EXPECT_GT (f.dm().outstandingRequests.size(), before);
    }

    // Without the setting, leaving the block tears its page down as before.
    EditorFixture f;
    f.SetLayout ({ { 0, 58 } });
    f.editor->ShowBlock (58, false);
    f.editor->m_undoManager.perform (new EditStep);
    f.editor->ShowBlock (0, true);
    f.editor->ShowBlock (58, false);
    EXPECT_FALSE (f.editor->m_undoManager.canUndo());
    EXPECT_FALSE (f.editor->m_controls.empty());
}

TEST (EditorPages, AKeptPageStaysOnScreenUntilItsBlockComesBackOrThePanelGoes)
{
    struct Case
    {
        const char* what;
        void (*meanwhile) (EditorFixture&);
        bool pageOnScreenAfter;
    } const cases[] = {
        { "nothing meanwhile", [] (EditorFixture&) {}, true },
        { "the panel went without the block", [] (EditorFixture& f) { f.editor->HideKeptPage(); }, false },
        // A reconnection draws the overview's header over the kept page.
        { "the header redrawn meanwhile", [] (EditorFixture& f) { f.editor->SetConnected (true); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorFixture f;
        f.SetLayout ({ { 0, 58 } });
        auto& e = *f.editor;
        // Connecting before the page is shown makes the later SetConnected (true) a repeated one,
        // which redraws the header without dropping the kept page.
        e.SetConnected (true);
        e.ShowBlock (58, false);
        ASSERT_FALSE (e.m_controls.empty());
        // This pointer is used throughout the time away. That works because each case keeps the
        // page alive; HideKeptPage only takes it off the screen.
        auto* control = GetControlComponent (e.m_controls.front().get());
        ASSERT_NE (control, nullptr);
        ASSERT_TRUE (control->isVisible());

        e.SetKeepPageWhileAway (true);
        e.ShowBlock (0, true);
        e.SetKeepPageWhileAway (false);
        // Under the panel the picture stays as it was.
        EXPECT_TRUE (control->isVisible());
        EXPECT_TRUE (e.m_tabs[0].label->isVisible());
        EXPECT_EQ (e.m_blockName->getText(), "Amp");

        c.meanwhile (f);
        EXPECT_EQ (control->isVisible(), c.pageOnScreenAfter);
        EXPECT_EQ (e.m_tabs[0].label->isVisible(), c.pageOnScreenAfter);
        // With the page hidden the editor must look like one without a block: the instructions
        // replace the name and icon.
        if (! c.pageOnScreenAfter)
        {
            EXPECT_FALSE (e.m_blockName->isVisible());
            EXPECT_FALSE (e.m_blockIcon->isVisible());
            EXPECT_TRUE (e.m_labelInstructions->isVisible());
        }

        // Restoring has to make everything visible again, including what HideKeptPage had hidden
        // in the second case.
        e.ShowBlock (58, true);
        ASSERT_FALSE (e.m_controls.empty());
        EXPECT_EQ (GetControlComponent (e.m_controls.front().get()), control); // the same page back
        EXPECT_TRUE (control->isVisible());
        EXPECT_TRUE (e.m_tabs[0].label->isVisible());
        EXPECT_TRUE (e.m_blockName->isVisible());
        EXPECT_EQ (e.m_blockName->getText(), "Amp");
        EXPECT_TRUE (e.m_blockIcon->isVisible());
        EXPECT_FALSE (e.m_labelInstructions->isVisible());

        // The panel's closing after its block came back leaves the page alone.
        e.HideKeptPage();
        EXPECT_TRUE (control->isVisible());
        EXPECT_TRUE (e.m_blockName->isVisible());
    }
}

TEST (EditorPages, AWatchedParameterWithoutAControlIsHeldAndPolled)
{
    EditorFixture f (1, 6);
    f.SetLayout ({ { 0, 58 } });
    f.editor->SetConnected (true);
    f.editor->ShowBlock (58, false);
    ASSERT_NE (f.editor->m_layout, nullptr);
    // The id joins the layout's parameter list without a control being defined for it. BuildPage
    // has to run again to take it up, and FindControl must then return an entry for it.
    f.editor->m_layout->m_parameterIds.push_back (143);
    f.editor->BuildPage();
    ASSERT_NE (f.editor->FindControl (58, 143), nullptr);
    // Clears the page's request state so that the next tick asks again. The mark is taken after
    // it, so only messages sent from then on are counted.
    f.editor->ResetPageRequests();
    const auto mark = f.Mark();
    f.Tick();
    bool asked = false;
    for (auto& g : f.SentSince (mark, 26))
        asked = asked || g.parameter == 143;
    EXPECT_TRUE (asked);
    // Takes the added id off again, because the editor only points to the layout and the change
    // would otherwise stay in it.
    f.editor->m_layout->m_parameterIds.pop_back();
}
