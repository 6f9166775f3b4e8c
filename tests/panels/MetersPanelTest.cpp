// The I/O meters window: levels on the dB bar, the clip hold of the analog
// inputs, the computed layout, the section switches and their traffic, and
// the window's state.
#include "panels/MetersPanel.h"
#include "support/MessageLoop.h"
#include "panels/MetersTestSupport.h"

#include "controls/widgets/Z7ToggleCtrl.h"

using meterstest::LevelReply;
using meterstest::PanelFixture;

namespace
{
// A meters window on the fixture's clock: time passes only when a test adds to now.
struct MetersFixture : PanelFixture
{
    MetersFixture()
    {
        window = std::make_unique<MetersWindow> (context, skin.get(), "TK7-Raze");
        Panel().SetClock ([this] { return now; });
    }
    MetersPanel& Panel() { return window->GetPanel(); }
    // Sections count from 0: ANALOG IN is 0, USB IN 2 and USB OUT 3. Within a pair, second selects
    // the right-hand meter. The pair must exist, as nothing is checked here.
    METER_ENTRY& Entry (int section, int pair, bool second)
    {
        auto& p = *Panel().m_sections[(size_t) section].pairs[(size_t) pair];
        return second ? p.second : p.first;
    }
    std::unique_ptr<MetersWindow> window;
};
} // namespace

TEST (MetersPanel, LevelsBecomeDecibelsOnTheBar)
{
    // The bar maps -80 to 0 dB onto 0 to 1: level 0.5 is -6.0206 dB, and (80 - 6.0206) / 80 =
    // 0.92474. Level 0.00001 would be -100 dB and stops at the floor of -80, as does 0, which has
    // no logarithm. Level 4 keeps its 12.041 dB, but the bar ends at 1.
    struct Case { float level, db, bar; };
    const Case cases[] = { { 0.0f, -80.0f, 0.0f }, { 0.00001f, -80.0f, 0.0f }, { 0.5f, -6.0206f, 0.92474f },
                           { 0.8912f, -1.0001f, 0.9875f }, { 1.0f, 0.0f, 1.0f }, { 4.0f, 12.041f, 1.0f } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        const float db = MetersPanel::LevelToDb (c.level);
        EXPECT_NEAR (db, c.db, 0.001f);
        EXPECT_NEAR (MetersPanel::DbToBar (db), c.bar, 0.0001f);
    }
}

TEST (MetersPanel, TheComputedLayout)
{
    MetersFixture f;
    auto& panel = f.Panel();
    // Title widths follow the font; every place below follows from them.
    int w[4] {};
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& s = panel.m_sections[i];
        // A section is as wide as its pairs or its title row, whichever is more. Two pairs need 96
        // * 2 - 44 = 148.
        w[i] = std::max (96 * (int) s.pairs.size() - 44, s.titleRect.getWidth() + 44 + 10);
    }
    // Sections 0 and 2 form the left column, 1 and 3 the right one, and the wider of the two sets
    // the column's width.
    const int L = std::max (w[0], w[2]), R = std::max (w[1], w[3]);
    const int rightX = L + 84, bottomY = 196 + 40;
    EXPECT_EQ (panel.getWidth(), R + rightX + 24);
    EXPECT_EQ (panel.getHeight(), bottomY + 180 + 16);

    // ANALOG IN: INST alone in its pair, centred 16 left of the pair's centre.
    EXPECT_EQ (f.Entry (0, 0, false).meter->getBounds(), juce::Rectangle<int> (24 + 42 - 16 - 10, 56, 20, 120));
    EXPECT_EQ (f.Entry (0, 0, false).clipLabelRect, juce::Rectangle<int> (24 + 42 - 16 - 24, 16 + 180, 48, 16));
    // A pair may hold a single meter; its second entry then has none, which the loop below has to
    // allow for.
    EXPECT_EQ (f.Entry (0, 0, true).meter, nullptr);
    // USB OUT's second pair: 3 at p - 32, 4 at p.
    const int p = rightX + 42 + 96;
    EXPECT_EQ (f.Entry (3, 1, false).meter->getBounds(), juce::Rectangle<int> (p - 32 - 10, bottomY + 40, 20, 120));
    EXPECT_EQ (f.Entry (3, 1, true).labelRect, juce::Rectangle<int> (p - 24, bottomY + 164, 48, 16));

    // Toggles sit beside their titles, inside the panel, and no two meters overlap.
    juce::Array<juce::Rectangle<int>> placed;
    for (size_t i = 0; i < 4; ++i)
    {
        auto& s = panel.m_sections[i];
        ASSERT_NE (s.toggle, nullptr);
        EXPECT_EQ (s.toggle->getX(), s.titleRect.getRight() + 10);
        EXPECT_TRUE (panel.getLocalBounds().contains (s.toggle->getBounds()));
        EXPECT_EQ (s.toggle->getName(), s.title);
        for (auto& pair : s.pairs)
            for (auto* e : { &pair->first, &pair->second })
                if (e->meter != nullptr)
                {
                    for (auto& other : placed)
                        EXPECT_FALSE (other.intersects (e->meter->getBounds()));
                    placed.add (e->meter->getBounds());
                }
    }
    // Four sections of two pairs would make 16; INST has no partner.
    EXPECT_EQ (placed.size(), 15);

    // A fifth pair is ignored; clearing leaves an empty panel.
    panel.AddSection (1, 30, 31, "a", "b");
    panel.AddSection (1, 32, 33, "c", "d");
    panel.AddSection (1, 34, 35, "e", "f");
    EXPECT_EQ (panel.m_sections[1].pairs.size(), 4u);
    panel.ClearMeters();
    // What remains is the margins on both sides. The toggles still exist and are only hidden.
    EXPECT_EQ (panel.getWidth(), 24 + 24);
    EXPECT_EQ (panel.getHeight(), 16 + 16);
    EXPECT_FALSE (panel.m_sections[0].toggle->isVisible());
}

TEST (MetersPanel, ClipHoldOfTheAnalogInputsLastsPastTheLastClippingReply)
{
    MetersFixture f;
    auto& panel = f.Panel();
    // A switched-off section takes no level, so all four are enabled before replies are fed in.
    for (int i = 0; i < 4; ++i)
        panel.EnableSection (i, true);
    auto& inst = f.Entry (0, 0, false);
    auto& usb1 = f.Entry (2, 0, false);

    // About -1.001 dB, which shows on the bar but does not count as a clip.
    panel.ParseMeterReply (LevelReply (0, 0.8911f));
    EXPECT_FALSE (inst.clipped);
    EXPECT_NEAR (inst.meter->GetLevel(), MetersPanel::DbToBar (MetersPanel::LevelToDb (0.8911f)), 1e-6f);

    panel.ParseMeterReply (LevelReply (0, 1.0f));
    // Meter 16 is the first one of USB IN and gets the same full level as INST.
    panel.ParseMeterReply (LevelReply (16, 1.0f));
    EXPECT_TRUE (inst.clipped);
    EXPECT_EQ (inst.meter->GetStyle().fillColourOn, juce::Colour (0xffcc6666));
    EXPECT_FALSE (usb1.clipped) << "only ANALOG IN holds a clip";
    EXPECT_EQ (usb1.meter->GetLevel(), 1.0f);
    // Here red comes from the style's clip colour at a full level, with nothing held once the
    // level falls.
    EXPECT_EQ (usb1.meter->GetStyle().clipOn, juce::Colour (0xffcc6666));

    // The second clip comes at 1000 ms and the hold lasts 1500 ms from there. At 2500 ms it is
    // still on, though the first clip's hold would have ended at 1500; at 2501 ms it is gone.
    f.now += 1000;
    panel.ParseMeterReply (LevelReply (0, 1.2f)); // a later clip renews the hold
    f.now += 1500;
    panel.Update (0);
    EXPECT_TRUE (inst.clipped);
    f.now += 1;
    // The hold is ended by Update and needs no further reply.
    panel.Update (0);
    EXPECT_FALSE (inst.clipped);
    EXPECT_EQ (inst.meter->GetStyle().fillColourOn, juce::Colour (0xff00dbff));
    EXPECT_EQ (inst.meter->GetStyle().fillColourOff, juce::Colour (0xff004955));

    // A reply without its request and a meter not shown are ignored.
    f.Entry (0, 1, false).meter->SetLevelFraction (0.0f);
    panel.HandleParamReply (nullptr);
    panel.ParseMeterReply (LevelReply (99, 1.0f));
    EXPECT_EQ (f.Entry (0, 1, false).meter->GetLevel(), 0.0f);
}

TEST (MetersPanel, ASectionSwitchedOffIsClearedDrawnBlackAndNotAsked)
{
    MetersFixture f;
    auto& panel = f.Panel();
    // Bit i stands for section i. Stored before the window opens, because opening applies it to
    // the sections and their toggles.
    f.config.m_metersEnabledSections = 0b0101; // ANALOG IN and USB IN
    f.window->Toggle (0x11);
    ASSERT_TRUE (panel.isShowing());
    EXPECT_TRUE (panel.m_sections[0].enabled);
    EXPECT_FALSE (panel.m_sections[1].enabled);
    EXPECT_TRUE (panel.m_sections[0].toggle->GetToggleState());

    f.EditUnit ([] (tk7sim::UnitState& s) {
        // Meter 4 belongs to section 1, which is off. The unit has a level for it, so the zero
        // checked below is not merely a missing reading.
        s.meters.levels = { { 0, 1.0f }, { 2, 0.5f }, { 16, 0.25f }, { 4, 0.5f } };
        s.genericLog.clear();
    });
    f.now += 100;
    panel.Update (0);
    ASSERT_TRUE (f.SettleOf (f.Panel()));
    // The clock has not moved since the last update, so this one starts no new round and each
    // meter appears once in the list below.
    panel.Update (0);
    std::vector<uint32_t> asked;
    for (auto& q : f.Requests (76))
        asked.push_back (q.parameter);
    // There is no 1, because INST is alone in its pair; 4 and up to 15 are absent with the
    // sections that are off.
    EXPECT_EQ (asked, (std::vector<uint32_t> { 0, 2, 3, 16, 17, 18, 19 }));
    EXPECT_TRUE (f.Entry (0, 0, false).clipped);
    EXPECT_NEAR (f.Entry (2, 0, false).meter->GetLevel(), MetersPanel::DbToBar (MetersPanel::LevelToDb (0.25f)), 1e-6f);
    EXPECT_EQ (f.Entry (1, 0, false).meter->GetLevel(), 0.0f) << "a switched-off section takes no level";

    // A click on ANALOG IN's switch: off, cleared, black, bit 0 gone, no more requests for it.
    auto* button = panel.m_sections[0].toggle->GetButton();
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    // The click is delivered through the message loop, so the test waits for its effect.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! panel.m_sections[0].enabled; }));
    EXPECT_EQ (f.config.m_metersEnabledSections, 0b0100);
    // The clip is dropped at once, without waiting for its hold time to pass.
    EXPECT_FALSE (f.Entry (0, 0, false).clipped);
    EXPECT_EQ (f.Entry (0, 0, false).meter->GetLevel(), 0.0f);
    EXPECT_EQ (f.Entry (0, 0, false).meter->GetStyle().fillColourOff, juce::Colour (0xff000000));
    tk7test::SaveScreenshot (*f.window->getContentComponent(), "meters_one_section_off");

    // Every section off: nothing is sent.
    for (int i = 0; i < 4; ++i)
        panel.EnableSection (i, false);
    // Clears the earlier requests, so that an empty log means nothing was sent from here on.
    f.EditUnit ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
    f.now += 1000;
    panel.Update (0);
    EXPECT_TRUE (f.Requests (76).empty());

    // More than 49 queued requests skip the period.
    panel.EnableSection (3, true);
    f.now += 1000;
    panel.Update (50);
    EXPECT_TRUE (f.Requests (76).empty());
    // At the same clock time the update with 49 queued requests does send: the skipped one above
    // has not used up the period.
    panel.Update (49);
    ASSERT_TRUE (f.SettleOf (f.Panel()));
    // One request for each of the four meters of USB OUT, the only section that is on.
    EXPECT_EQ (f.Requests (76).size(), 4u);
}

TEST (MetersPanel, EscapeAndCloseStoreTheWindowStateThatReopeningRestores)
{
    MetersFixture f;
    f.config.m_metersEnabledSections = 0b1111;
    f.EditUnit ([] (tk7sim::UnitState& s) { s.meters.levels = { { 0, 1.0f }, { 2, 0.95f }, { 3, 0.3f }, { 5, 0.6f }, { 7, 0.1f },
                                                                   { 17, 0.7f }, { 20, 0.4f }, { 23, 0.9f } }; });
    f.window->Toggle (0x11);
    // Dragged there by the player: the framework holds the button while it moves the window.
    const auto modifiers = juce::ModifierKeys::currentModifiers;
    // currentModifiers is shared by the whole process, so it is changed for this single move and
    // put back immediately.
    juce::ModifierKeys::currentModifiers = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
    f.window->setTopLeftPosition (120, 90);
    juce::ModifierKeys::currentModifiers = modifiers;
    f.now += 100;
    f.Panel().Update (0);
    ASSERT_TRUE (f.SettleOf (f.Panel()));
    f.Panel().EnableSection (1, false);
    f.Panel().repaint();
    tk7test::SaveScreenshot (*f.window->getContentComponent(), "meters_window");

    EXPECT_TRUE (f.window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.window->isVisible());
    // The panel is hidden together with its window, not just covered by it.
    EXPECT_FALSE (f.Panel().isVisible());
    EXPECT_TRUE (f.config.m_metersWindowState.isNotEmpty());
    EXPECT_FALSE (f.window->keyPressed (juce::KeyPress ('a')));

    // A second window over the same configuration stands in for reopening; the first one has
    // stored its state there on closing.
    MetersWindow again (f.context, f.skin.get(), "TK7-Raze");
    EXPECT_EQ (again.getName(), "I/O Meters - TK7-Raze");
    // The position is already restored after construction, before the window is shown.
    EXPECT_EQ (again.getPosition(), juce::Point<int> (120, 90));
    again.Toggle (0x11);
    EXPECT_TRUE (again.isVisible());
    again.Toggle (0x11); // the command again closes it
    EXPECT_FALSE (again.isVisible());
}
