// Pictures of the per-preset switch editor filled from the simulated unit,
// with probes of what they must show: the Definitions page with a block switch
// selected, and the Overrides page with overrides and layout names.
#include "PPSwitchEditorTestSupport.h"
#include "support/Screenshot.h"

using namespace pptest;

namespace
{
constexpr juce::uint32 kAccent = 0xffffbc00;     // the selected border and tab
constexpr juce::uint32 kOverrideOn = 0xff66cc33; // a set override's caption and jump

/** A preset's per-preset switches and overrides on the unit. */
void SeedPreset (PerPresetFixture& f)
{
    f.SetPerPresetSwitch (0, false, 4, 0, 9);   // Bypass Drive 1
    f.SetPerPresetSwitch (0, true, 4, 1, 9);    // hold: Chan Select of Drive 1
    f.SetPerPresetSwitch (1, false, 3, 0, 2);   // Scene 2
    f.SetPerPresetSwitch (2, false, 8, 1, 0);   // looper Play/Stop
    f.SetPerPresetSwitch (3, false, 5, 1, 0);   // Tap Tempo
    f.SetPerPresetSwitch (4, false, 2, 0, 12);  // preset 12
    f.SetValue (200, 1069 + 1, FS_COLOR_PINK);
    f.SetValue (200, 1069 + 3, FS_COLOR_WHITE);
    f.SetValue (200, 960 + 0, 0);               // layout 1 switch 1: PP# 1
    f.SetValue (200, 960 + 5, 3);               // layout 1 switch 6: PP# 4
    f.SetValue (200, 960 + 12 * 4 + 2, 23);     // layout 5 switch 3: PP# 24
    PB_FUNCTION_MAP map;
    for (int s = 0; s < 12; ++s)
        if (GetLayoutSwitchMap (0, s, false, map))
        {
            f.SetValue (199, (uint32_t) map.category, s < 6 ? 3 : 4);
            f.SetValue (199, (uint32_t) map.valueStart, s + 1);
        }
    const juce::String name ("Friday Gig");
    for (int i = 0; i < name.length(); ++i)
        f.SetValue (199, (uint32_t) (1944 + i), name[i]);
}

juce::Point<int> InEditor (const juce::Component& editor, const juce::Component& c)
{
    return editor.getLocalPoint (&c, juce::Point<int>());
}

/** No visible child of the page leaves the editor, and no two of the listed ones overlap. (The
    help text's label reaches below the editor as the skin ships it; its text ends far above.) */
void ExpectLaidOut (const PPSwitchEditor& e, const juce::Component& page, const juce::Array<juce::Component*>& apart)
{
    for (auto* child : page.getChildren())
        if (child->isVisible() && child != e.labelHelp.get())
        {
            EXPECT_TRUE (e.getLocalBounds().contains (child->getBounds() + page.getPosition())) << child->getName();
        }
    for (int i = 0; i < apart.size(); ++i)
        for (int j = i + 1; j < apart.size(); ++j)
            EXPECT_FALSE (apart[i]->getBounds().intersects (apart[j]->getBounds()))
                << apart[i]->getName() << " and " << apart[j]->getName();
}

TEST (PPSwitchScreenshots, DefinitionsWithABlockSwitchSelected)
{
    PerPresetFixture f;
    SeedPreset (f);
    f.Open();
    f.Passes (5);
    auto& e = *f.editor;
    ASSERT_EQ (e.m_selected, 0);
    EXPECT_EQ (e.m_footswitches[0]->labelTap->getText(), juce::String ("TAP: Effect, Bypass"));
    EXPECT_EQ (e.m_footswitches[1]->ringImageName, juce::String ("footswitch/led-ring-pink.svg"));
    EXPECT_TRUE (e.m_tapControls.values[0]->isVisible());
    EXPECT_TRUE (e.m_holdControls.values[1]->isVisible()); // Chan Select's channel

    const auto image = tk7test::SaveScreenshot (e, "preset-switches-definitions");
    ASSERT_EQ (image.getWidth(), 1280);
    // The selected switch wears the accent border, its neighbour the grey one.
    const auto s0 = InEditor (e, *e.m_footswitches[0]);
    const auto s1 = InEditor (e, *e.m_footswitches[1]);
    EXPECT_EQ (image.getPixelAt (s0.x + 150, s0.y), juce::Colour (kAccent));
    EXPECT_NE (image.getPixelAt (s1.x + 150, s1.y), juce::Colour (kAccent));
    // The ring shows its colour; the number and the summaries have ink.
    const auto ring = e.m_footswitches[1]->style.ledRing.translated (s1.x, s1.y);
    EXPECT_GT (tk7test::ShareNear (image, ring, juce::Colour (0xffff99cc), 60), 0.05f);
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (e, *e.m_footswitches[0]->labelTap)));
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (e, *e.m_footswitches[5]->labelIndex)));
    // The Definitions tab is highlighted under its label, the Overrides tab is not.
    EXPECT_TRUE (e.m_tabs[1]->m_selected);
    EXPECT_EQ (image.getPixelAt (1150, 20), juce::Colour (0xff191919));
    EXPECT_EQ (image.getPixelAt (1030, 20), juce::Colour (0xff2a2a2a));
    // The help text is drawn, and ends well above the editor's foot.
    const auto help = tk7test::AreaIn (e, *e.labelHelp);
    EXPECT_TRUE (tk7test::HasInk (image, help.withHeight (40)));
    EXPECT_FALSE (tk7test::HasInk (image, juce::Rectangle<int> (help.getX(), 760, help.getWidth(), 29)));
    // The function drop-downs show the unit's choice.
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (e, *e.m_tapControls.function->m_valueLabel)));

    juce::Array<juce::Component*> apart;
    for (auto& b : e.m_footswitches)
        apart.add (b.get());
    for (bool hold : { false, true })
    {
        auto& c = hold ? e.m_holdControls : e.m_tapControls;
        for (auto* dd : { c.category.get(), c.function.get(), c.display.get(), c.custom.get() })
            apart.add (dd);
        for (auto& v : c.values)
            if (v->isVisible())
                apart.add (v.get());
    }
    for (auto& s : e.m_swatches)
        apart.add (s.get());
    for (auto* c : { (juce::Component*) e.labelHelp.get(), (juce::Component*) e.labelLayoutLinksHelp.get(),
                     (juce::Component*) e.btnLayoutLinks.get(), (juce::Component*) e.btnColorDefault.get() })
        apart.add (c);
    ExpectLaidOut (e, *e.parentDefinitions, apart);
}

TEST (PPSwitchScreenshots, OverridesOfTheNineLayouts)
{
    PerPresetFixture f;
    SeedPreset (f);
    f.Open();
    auto& e = *f.editor;
    e.SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    f.Passes (4);
    EXPECT_EQ (e.m_layoutHeaders[0]->getText(), juce::String ("LAYOUT 1: Friday Gig"));
    EXPECT_EQ (f.ShownId (*e.m_overrideDropDowns[4][2]), 23);
    ASSERT_TRUE (e.m_editLabels[0][5]->isVisible());

    const auto image = tk7test::SaveScreenshot (e, "preset-switches-overrides");
    // A set override's caption and jump are green; an unset one's caption is not.
    EXPECT_GT (tk7test::ShareNear (image, tk7test::AreaIn (e, *e.m_overrideDropDowns[0][5]), juce::Colour (kOverrideOn), 40), 0.02f);
    EXPECT_GT (tk7test::ShareNear (image, tk7test::AreaIn (e, *e.m_editLabels[0][5]), juce::Colour (kOverrideOn), 40), 0.0f);
    EXPECT_EQ (tk7test::ShareNear (image, tk7test::AreaIn (e, *e.m_overrideDropDowns[0][6]), juce::Colour (kOverrideOn), 40), 0.0f);
    // The row texts and the header have ink; the Overrides tab is the highlighted one now.
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (e, *e.m_typeLabels[0][0])));
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (e, *e.m_layoutHeaders[8])));
    EXPECT_EQ (image.getPixelAt (1030, 20), juce::Colour (0xff191919));
    EXPECT_EQ (image.getPixelAt (1150, 20), juce::Colour (0xff2a2a2a));
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (e, *e.btnClearAll)));

    // Every row stays inside the field and clear of the other layouts and the buttons.
    const auto field = e.m_overridesStroke.bounds.toNearestInt().translated (0, -e.parentOverrides->getY());
    juce::Array<juce::Component*> apart { e.btnCopyAll.get(), e.btnPasteAll.get(), e.btnClearAll.get() };
    juce::OwnedArray<juce::Component> blocks;
    for (int L = 0; L < kPbLayoutCount; ++L)
    {
        juce::Rectangle<int> block = e.m_layoutHeaders[(size_t) L]->getBounds();
        for (int S = 0; S < kPbLayoutSwitchCount; ++S)
            for (juce::Component* c : { (juce::Component*) e.m_numberLabels[(size_t) L][(size_t) S].get(),
                                        (juce::Component*) e.m_typeLabels[(size_t) L][(size_t) S].get(),
                                        (juce::Component*) e.m_overrideDropDowns[(size_t) L][(size_t) S].get(),
                                        (juce::Component*) e.m_editLabels[(size_t) L][(size_t) S].get() })
            {
                EXPECT_TRUE (field.contains (c->getBounds())) << L << "/" << S;
                block = block.getUnion (c->getBounds());
            }
        auto* outline = blocks.add (new juce::Component ("layout " + juce::String (L + 1)));
        outline->setBounds (block);
        apart.add (outline);
    }
    ExpectLaidOut (e, *e.parentOverrides, apart);
}
} // namespace
