// Pictures of the switch-layout editor filled from the simulated unit, with
// probes of what they must show: the LCD view with an override and a
// category-4 switch selected, the function view with six switches (the rest
// dimmed), and the footswitch states side by side.
#include "PbEditorTestSupport.h"
#include "support/FrameworkMenus.h"
#include "support/Screenshot.h"

using namespace pbtest;

namespace
{
/** A gig's layout on the unit: named, with blocks, scenes, presets and an override. */
void SeedGigLayout (EditorFixture& f)
{
    f.SetSwitch (0, 0, false, 4, 0, 9);     // Bypass Drive 1
    f.SetSwitch (0, 0, true, 4, 1, 0);      // hold: channel of Amp 1
    f.SetSwitch (0, 1, false, 4, 0, 7);     // Bypass Delay 1
    f.SetSwitch (0, 1, true, 5, 1, 0);      // hold: Tap Tempo
    f.SetSwitch (0, 2, false, 4, 0, 51);    // Bypass Reverb 1
    f.SetSwitch (0, 3, false, 3, 0, 1);     // Scene 1
    f.SetSwitch (0, 4, false, 3, 0, 2);
    f.SetSwitch (0, 5, false, 3, 0, 3);
    f.SetSwitch (0, 6, false, 2, 0, 12);    // preset select
    f.SetSwitch (0, 7, false, 5, 0, 0);     // Tuner
    f.SetSwitch (0, 8, false, 8, 1, 0);     // Looper Play/Stop
    f.SetSwitch (0, 9, false, 9, 0, 2);     // per-preset switch 2
    f.SetSwitch (0, 10, false, 6, 0, 2);    // Layout 2
    f.SetSwitch (0, 11, false, 1, 2, 1);    // bank up
    f.SetValue (199, 4618 + 1, FS_COLOR_YELLOW);
    f.SetValue (200, 960 + 4, 3);           // switch 5 overridden by PP# 4
    f.SetValue (200, 1069 + 3, FS_COLOR_PINK);
    f.SetValue (200, 1069 + 1, FS_COLOR_CYAN);
    const juce::String name ("Friday Gig");
    for (int i = 0; i < name.length(); ++i)
        f.SetValue (199, 1944 + (uint32_t) i, name[i]);
}

/** The gig layout shown as the unit holds it, after the passes that read it all. */
void ShowGigLayout (EditorFixture& f, int showMode)
{
    SeedGigLayout (f);
    f.Open();
    f.editor->SetShowCount (showMode);
    f.Passes (6);
}

juce::Colour Pixel (const juce::Image& image, juce::Point<int> p) { return image.getPixelAt (p.x, p.y); }

TEST (PbScreenshots, LcdViewWithOverrideAndAnEffectSwitchSelected)
{
    EditorFixture f;
    ShowGigLayout (f, PbSwitchRules::SHOW_12);
    auto& e = *f.editor;
    e.FindFootswitch (0)->setToggleState (true, juce::sendNotificationSync);
    f.Passes (4); // the selected switch's functions, then the value fields their labels show
    ASSERT_EQ (e.m_switch, 0);
    EXPECT_EQ (e.editLayoutName->GetShownText(), juce::String ("Friday Gig"));
    EXPECT_EQ (e.FindFootswitch (4)->labelOverride->getText(), juce::String ("Override: PP# 4"));
    // Rings: its own colour, the category's default, an override's, a per-preset switch's.
    const struct { int sw; const char* ring; } rings[] = {
        { 1, "footswitch/led-ring-yellow.svg" }, { 11, "footswitch/led-ring-blue.svg" },
        { 4, "footswitch/led-ring-pink.svg" },   { 9, "footswitch/led-ring-cyan.svg" },
    };
    for (const auto& r : rings)
        EXPECT_EQ (e.FindFootswitch (r.sw)->GetRingImageName(), juce::String (r.ring)) << "switch " << r.sw;

    auto image = tk7test::SaveScreenshot (e, "switch-layouts-lcd");
    ASSERT_EQ (image.getWidth(), 1280);
    // The selected switch wears the yellow border; its neighbour the grey one.
    const auto s0 = e.FindFootswitch (0)->getBounds();
    EXPECT_EQ (Pixel (image, s0.getTopLeft() + juce::Point<int> (60, 0)), juce::Colour (0xffffbc00));
    const auto s1 = e.FindFootswitch (1)->getBounds();
    EXPECT_NE (Pixel (image, s1.getTopLeft() + juce::Point<int> (60, 0)), juce::Colour (0xffffbc00));
    // The LCD tap field is the light one.
    EXPECT_EQ (Pixel (image, s0.getTopLeft() + juce::Point<int> (16, 8)).getRed() > 0x90, true);
    // Nothing of the function area stands outside the editor.
    for (auto* child : e.getChildren())
        if (child->isVisible())
        {
            EXPECT_TRUE (e.getLocalBounds().contains (child->getBounds())) << child->getName();
        }
}

TEST (PbScreenshots, FunctionViewOfSixSwitches)
{
    EditorFixture f;
    ShowGigLayout (f, PbSwitchRules::SHOW_6);
    auto& e = *f.editor;
    e.SetSwitchLabelMode (1);
    auto image = tk7test::SaveScreenshot (e, "switch-layouts-functions");
    // With the arrangement 0, view 0 shows switches 1-3 and 7-9: slots 3 to 5 and 9 to 11 are dimmed.
    for (int k = 0; k < 12; ++k)
    {
        const bool shown = k % 6 < 3;
        EXPECT_EQ (e.m_footswitches[(size_t) k]->getAlpha() == 1.0f, shown) << "slot " << k;
    }
    EXPECT_FALSE (e.m_footswitches[0]->labelTap->isVisible());
    EXPECT_TRUE (e.m_footswitches[0]->labelTapCategory->isVisible());
    // A dimmed slot's border is darker than a shown one's.
    const auto shown = Pixel (image, e.m_footswitches[6]->getBounds().getTopLeft() + juce::Point<int> (60, 0));
    const auto dimmed = Pixel (image, e.m_footswitches[3]->getBounds().getTopLeft() + juce::Point<int> (60, 0));
    EXPECT_GT (shown.getPerceivedBrightness(), dimmed.getPerceivedBrightness());
}

TEST (PbScreenshots, MenusOpen)
{
    EditorFixture f;
    ShowGigLayout (f, PbSwitchRules::SHOW_12);
    auto& e = *f.editor;
    tk7test::FrameworkMenus menus;
    menus.parent = &e;
    const struct
    {
        std::function<void()> show;
        juce::Component* arrow;
        const char* name;
        const char* firstItem;
    } cases[] = {
        { [&] { e.ShowLayoutMenu(); }, e.btnLayoutEditMenu.get(), "switch-layouts-menus", nullptr },
        { [&] { e.ShowLayoutChooser(); }, e.btnLayoutMenu.get(), "switch-layouts-menus-chooser", "Layout 1: Friday Gig" },
        { [&] { e.ShowSwitchMenu (e.btnSwitchEditMenu.get()); }, e.btnSwitchEditMenu.get(), "switch-layouts-menus-switch", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto before = tk7test::ChildrenOf (e);
        c.show();
        auto* window = tk7test::WaitForMenuWindow (e, before);
        ASSERT_NE (window, nullptr) << c.name;
        auto image = tk7test::SaveScreenshot (e, c.name);
        EXPECT_EQ (image.getWidth(), 1280);
        // The framework's window stands inside the editor, below or beside its arrow, and shows its items.
        const auto area = window->getBounds();
        EXPECT_TRUE (e.getLocalBounds().contains (area)) << c.name << " " << area.toString();
        EXPECT_GE (area.getHeight(), 40) << c.name;
        EXPECT_TRUE (area.expanded (4).intersects (c.arrow->getBounds()) || area.getY() >= c.arrow->getBottom() - 4) << c.name;
        EXPECT_TRUE (tk7test::HasInk (image, area.reduced (6), 32, 40)) << c.name;
        const auto ground = tk7test::MeanColour (image, area.reduced (2).withHeight (3));
        EXPECT_NEAR (ground.getPerceivedBrightness(),
                     window->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId).getPerceivedBrightness(), 0.15f)
            << c.name;
        if (c.firstItem != nullptr)
        {
            EXPECT_EQ (menus.menus.back()[0].text, juce::String (c.firstItem));
            EXPECT_TRUE (menus.menus.back()[0].ticked);
            EXPECT_EQ (menus.menus.back().size(), 9u);
        }
        juce::PopupMenu::dismissAllActiveMenus();
        tk7test::RunMessageLoopUntil ([&] { return ! e.getChildren().contains (window); }, 3000);
    }
}

TEST (PbScreenshots, FootswitchStates)
{
    EditorFixture f;
    ShowGigLayout (f, PbSwitchRules::SHOW_12);
    auto& e = *f.editor;
    // The look every button takes from the shipped skin.
    FOOTSWITCH_PROPERTIES look;
    auto* footElement = f.skin.GetSkinRoot()->getChildByName ("PbFootSwitch");
    ASSERT_NE (footElement, nullptr);
    look.Read (&f.skin, *footElement);

    juce::Array<juce::Component*> buttons;
    juce::StringArray captions { "rest", "selected", "EZ blink off", "EZ blink on", "function view", "override" };
    for (auto& b : e.m_footswitches)
        b->setRadioGroupId (0); // side by side, several may be on
    auto* rest = e.FindFootswitch (2);
    auto* selected = e.FindFootswitch (1);
    selected->setToggleState (true, juce::dontSendNotification);
    auto* blinkOff = e.FindFootswitch (0);
    auto* blinkOn = e.FindFootswitch (3);
    for (auto* b : { blinkOff, blinkOn })
    {
        b->setToggleState (true, juce::dontSendNotification);
        b->SetBlinking (true);
        b->stopTimer(); // the test moves the blink itself
    }
    for (int t = 0; t < 3; ++t)
        blinkOff->timerCallback();
    for (int t = 0; t < 5; ++t)
        blinkOn->timerCallback();
    auto* functions = e.FindFootswitch (8);
    functions->SetViewMode (false);
    auto* overridden = e.FindFootswitch (4);
    buttons.addArray ({ rest, selected, blinkOff, blinkOn, functions, overridden });
    tk7test::SaveGallery (buttons, captions, "switch-layouts-footswitches", 3);
    ASSERT_FALSE (blinkOff->GetBlinkPhase());
    ASSERT_TRUE (blinkOn->GetBlinkPhase());

    const struct
    {
        const char* what;
        FootswitchCtrl* button;
        juce::Colour border;
        bool lcd;
        juce::Colour ring;   // the colour the ring shows
    } pictures[] = {
        { "rest", rest, look.borderColour, true, juce::Colour (0xffcc0000) },             // an effect: the category's red
        { "selected", selected, look.borderColourDown, true, juce::Colour (0xffffff00) },  // its own yellow
        { "blink off", blinkOff, look.borderColour, true, juce::Colour (0xffcc0000) },
        { "blink on", blinkOn, look.borderColourDown, true, juce::Colour (0xff00ccff) },   // a scene: cyan
        { "function view", functions, look.borderColour, false, juce::Colour (0xff66cc33) }, // Play/Stop: green
        { "override", overridden, look.borderColour, true, juce::Colour (0xffff99cc) },    // PP# 4's pink
    };
    for (const auto& p : pictures)
    {
        SCOPED_TRACE (p.what);
        auto& b = *p.button;
        const auto image = tk7test::Photograph (b);
        // The border: a run along the top edge in the state's colour.
        const juce::Rectangle<int> top (b.getWidth() / 2 - 20, 0, 40, 1);
        EXPECT_GT (tk7test::ShareNear (image, top, p.border, 24), 0.9f);
        // The ring stands where the view puts it, in the colour the switch shows.
        const auto ring = p.lcd ? look.ledRingLcd : look.ledRingFunction;
        EXPECT_TRUE (tk7test::HasInk (image, ring));
        EXPECT_GT (tk7test::ShareNear (image, ring, p.ring, 16), 0.1f) << tk7test::MeanColour (image, ring).toDisplayString (true);
        // The LCD fields show only in the LCD view; the function texts only in the function view.
        EXPECT_EQ (b.labelTap->isVisible(), p.lcd);
        EXPECT_EQ (b.labelTapCategory->isVisible(), ! p.lcd);
        const auto texts = tk7test::AreaIn (b, p.lcd ? *b.labelTap : *b.labelTapCategory);
        EXPECT_TRUE (tk7test::HasInk (image, texts));
    }
    // Only the overridden switch says so, where the others show nothing of it.
    EXPECT_EQ (overridden->labelOverride->getText(), juce::String ("Override: PP# 4"));
    EXPECT_EQ (rest->labelOverride->getText(), juce::String());
    // Below the ring, which differs between the two anyway.
    const auto label = tk7test::AreaIn (*overridden, *overridden->labelOverride);
    const auto note = label.withTop (juce::jmax (label.getY(), look.ledRingLcd.getBottom() + 1));
    ASSERT_FALSE (note.isEmpty()) << label.toString();
    const auto with = tk7test::Photograph (*overridden).getClippedImage (note);
    const auto without = tk7test::Photograph (*rest).getClippedImage (note);
    EXPECT_TRUE (tk7test::HasInk (with, with.getBounds()));
    EXPECT_GT (tk7test::LargestDifference (with, without), 64);
}
} // namespace
