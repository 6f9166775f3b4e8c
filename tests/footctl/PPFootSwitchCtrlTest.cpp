// The per-preset switch button with the shipped style: its number, its two
// summary lines, the border of each state and its ring.
#include "footctl/PPFootSwitchCtrl.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace
{
struct ShippedStyle
{
    ShippedStyle()
    {
        auto zip = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
        if (auto* e = skin.GetSkinRoot() != nullptr ? skin.GetSkinRoot()->getChildByName ("PerPresetFootSwitch") : nullptr)
            style.Read (&skin, *e);
    }
    TK7SkinManager skin;
    PP_FOOTSWITCH_PROPERTIES style;
};
} // namespace

TEST (PPFootSwitch, NumberAndSummaryLines)
{
    ShippedStyle s;
    EXPECT_EQ (s.style.bounds, juce::Rectangle<int> (0, 0, 202, 70));
    EXPECT_EQ (s.style.ledRing, juce::Rectangle<int> (90, 4, 24, 24));
    PPFootSwitchCtrl button;
    EXPECT_EQ (button.getName(), juce::String ("footswitch"));
    button.SetSwitchIndex (4); // before the labels: stored, not shown
    EXPECT_EQ (button.switchIndex, 4);
    button.SetProperties (s.style);
    EXPECT_EQ (button.labelIndex->getText(), juce::String());
    for (auto [index, text] : { std::pair { 0, "PP#1" }, std::pair { 23, "PP#24" } })
    {
        button.SetSwitchIndex ((uint16_t) index);
        EXPECT_EQ (button.labelIndex->getText(), juce::String (text));
    }
    // Empty texts keep the fixed parts; a missing target changes nothing.
    button.UpdateFunctionText (button.labelTap.get(), true);
    button.UpdateFunctionText (button.labelHold.get(), false);
    EXPECT_EQ (button.labelTap->getText(), juce::String ("TAP: , "));
    EXPECT_EQ (button.labelHold->getText(), juce::String ("HOLD: , "));
    button.tapCategoryText = "Effect";
    button.tapFunctionText = "Bypass";
    button.UpdateFunctionText (button.labelTap.get(), true);
    button.UpdateFunctionText (nullptr, false);
    EXPECT_EQ (button.labelTap->getText(), juce::String ("TAP: Effect, Bypass"));
    EXPECT_EQ (button.labelHold->getText(), juce::String ("HOLD: , "));
    // A second style replaces all three labels: their texts go until set again.
    auto* old = button.labelTap.get();
    button.SetProperties (s.style);
    EXPECT_NE (button.labelTap.get(), old);
    EXPECT_EQ (button.labelTap->getText(), juce::String());
    bool self = true, children = true;
    button.labelTap->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}

TEST (PPFootSwitch, BordersOfEachStateAndTheRing)
{
    ShippedStyle s;
    PPFootSwitchCtrl rest, over, selected;
    for (auto* b : { &rest, &over, &selected })
    {
        b->SetProperties (s.style);
        b->setBounds (s.style.bounds);
        b->SetSwitchIndex (2);
        b->tapCategoryText = "Scene";
        b->tapFunctionText = "Scene Select";
        b->UpdateFunctionText (b->labelTap.get(), true);
    }
    selected.setToggleState (true, juce::dontSendNotification);
    // The selected switch shows the down border even under the mouse.
    EXPECT_EQ (selected.ChooseBorder (true, false).second, s.style.borderColourDown);
    EXPECT_EQ (over.ChooseBorder (true, false).second, juce::Colours::white);
    EXPECT_EQ (rest.ChooseBorder (false, false).first, 1);
    auto ring = std::make_unique<juce::DrawablePath>();
    juce::Path circle;
    circle.addEllipse (0.0f, 0.0f, 24.0f, 24.0f);
    ring->setPath (circle);
    ring->setFill (juce::Colour (0xff00ff00));
    selected.ringDrawable = std::move (ring);
    const auto picture = tk7test::SaveGallery ({ &rest, &selected }, { "rest", "selected with a ring" }, "preset-switches-buttons");
    const auto restImage = tk7test::Photograph (rest);
    const auto selectedImage = tk7test::Photograph (selected);
    // Without a ring nothing is drawn in its place; with one its colour is there.
    EXPECT_FALSE (tk7test::HasInk (restImage, s.style.ledRing.reduced (2)));
    EXPECT_GT (tk7test::ShareNear (selectedImage, s.style.ledRing.reduced (6), juce::Colour (0xff00ff00), 24), 0.5f);
    EXPECT_EQ (selectedImage.getPixelAt (100, 0), s.style.borderColourDown);
    EXPECT_EQ (restImage.getPixelAt (100, 0), juce::Colour (0xff444444));
    EXPECT_TRUE (tk7test::HasInk (selectedImage, rest.labelTap->getBounds()));
    EXPECT_TRUE (tk7test::HasInk (selectedImage, rest.labelIndex->getBounds()));
    EXPECT_GT (picture.getWidth(), 0);
}
