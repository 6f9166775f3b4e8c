// The amp information pop-up: the channel labels from the amp blocks' data,
// its poll while visible, and how it closes.
#include "panels/AmpInfoPopup.h"
#include "panels/MetersTestSupport.h"

#include "model/EffectTypes.h"

using meterstest::PanelFixture;

namespace
{
// The position in this list is the model index that the reply words carry: 0 is Bluebird Clean and
// 7, the last valid one, Lantern Jazz.
const juce::StringArray kModels { "Bluebird Clean", "Copperhead Crunch", "Granite Lead", "Harbor Twin",
                                  "Ironwood 100",   "Juniper Drive",     "Kestrel Bass", "Lantern Jazz" };

// A pop-up over a small made-up effect definition, so the expected names do not depend on real
// device data. Time stands still unless a test advances now.
struct AmpFixture : PanelFixture
{
    AmpFixture()
    {
        {
            // The inner block releases the definitions lock before the pop-up is built and
            // refreshed.
            const juce::ScopedLock sl (effects.GetDefinitionsLock());
            auto* type = effects.AddEffectDefinition (EffectIdToTypeIndex (58));
            // Parameter 6 of the amp type holds the model names. Amp 2 (effect 59) gets no names
            // of its own here, and its labels are still resolved from these.
            auto* def = type->AddParam (6);
            for (auto& n : kModels)
                def->AddValueName (n);
        }
        deviceManager->effectsAvailable[59] = 1;
        popup = std::make_unique<AmpInfoPopup> (context);
        popup->ReadSkin (skin.get());
        // The lambda reads now at each call, so adding to f.now is enough to move the pop-up's
        // time.
        popup->SetClock ([this] { return now; });
        popup->RefreshDeviceInfo();
    }

    /** Amp 1 (and Amp 2) on the grid with k values per channel. */
    void PlaceAmps (int k, bool second)
    {
        // Pairs of grid cell and effect id: Amp 1 in cell 4, Amp 2 in cell 9. The block data below
        // has to use the same cells.
        SetGrid (second ? std::initializer_list<std::pair<int, uint16_t>> { { 4, 58 }, { 9, 59 } }
                        : std::initializer_list<std::pair<int, uint16_t>> { { 4, 58 } });
        const juce::ScopedLock bl (deviceManager->blockLock);
        deviceManager->blocks[4] = {};
        deviceManager->blocks[4].effectId = 58;
        deviceManager->blocks[4].paramCount = k;
        deviceManager->blocks[9] = {};
        // Without a second amp the block keeps its count but has effect id 0, so it does not pass
        // for Amp 2.
        deviceManager->blocks[9].effectId = second ? 59 : 0;
        deviceManager->blocks[9].paramCount = k;
    }

    // The labels lie column after column, four to a column: channel D of Amp 2 is index 1 * 4 + 3
    // = 7.
    juce::StringArray Column (int column) const
    {
        juce::StringArray texts;
        for (int j = 0; j < 4; ++j)
            texts.add (popup->m_labels[(size_t) (column * 4 + j)].getText());
        return texts;
    }

    // Builds a block reply: six header words, then k words per channel with the model first. Words
    // (3, { 0, 7 }) gives six zeros, then 0, 77, 77, 7, 77, 77. The filler 77 is outside the eight
    // names, so a reader with the wrong stride gets no name from it.
    static juce::Array<uint32_t> Words (int k, std::initializer_list<uint32_t> models)
    {
        juce::Array<uint32_t> w;
        for (int i = 0; i < 6; ++i)
            w.add (0);
        for (auto m : models)
        {
            w.add (m);
            for (int i = 1; i < k; ++i)
                w.add (77);
        }
        return w;
    }

    // Declared in the derived fixture, so it is destroyed before the context and skin it was built
    // from, which belong to the base.
    std::unique_ptr<AmpInfoPopup> popup;
};
} // namespace

TEST (AmpInfoPopup, ChannelLabels)
{
    const juce::String notUsed = "Amp 1: Not Used";
    struct Case
    {
        const char* name;
        int k;
        juce::Array<uint32_t> words;
        juce::StringArray expected;
    };
    // With k = 3 channel C starts at word 6 + 2 * 3 = 12. Two models make exactly 12 words, so C
    // and D are missing and read Not Used. In the out-of-range row the words are there but 8 is
    // already one past the last name, so the label is empty instead. The last row has words, yet a
    // count of 0 per channel gives no stride to read them with.
    const Case cases[] = {
        { "four channels", 3, AmpFixture::Words (3, { 0, 7, 2, 3 }),
          { "Amp 1: (A) Bluebird Clean", "Amp 1: (B) Lantern Jazz", "Amp 1: (C) Granite Lead", "Amp 1: (D) Harbor Twin" } },
        { "channels A and B only", 3, AmpFixture::Words (3, { 1, 4 }),
          { "Amp 1: (A) Copperhead Crunch", "Amp 1: (B) Ironwood 100", notUsed, notUsed } },
        { "six header words and nothing more", 3, AmpFixture::Words (3, {}), { notUsed, notUsed, notUsed, notUsed } },
        { "indexes outside the names", 2, AmpFixture::Words (2, { 8, 0xFFFF, 5, 0x8000 }),
          { "", "", "Amp 1: (C) Juniper Drive", "" } },
        { "no values per channel", 0, AmpFixture::Words (1, { 1, 2, 3, 4 }), { notUsed, notUsed, notUsed, notUsed } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new fixture per case, so no label left by the previous one can satisfy the check.
        AmpFixture f;
        f.PlaceAmps (c.k, false);
        f.popup->ShowAmpChannels (58, c.words);
        EXPECT_EQ (f.Column (0), c.expected);
    }

    // Without the amp type's names every index counts as out of range; other ids are ignored.
    AmpFixture f;
    f.PlaceAmps (3, true);
    {
        const juce::ScopedLock sl (f.effects.GetDefinitionsLock());
        f.effects.FindParamDefinition (58, 6)->ClearValueNames();
    }
    f.popup->RefreshDeviceInfo();
    f.popup->ShowAmpChannels (59, AmpFixture::Words (3, { 1 }));
    // Channel A has a word but no name to show, hence the empty text; B to D have no words and
    // read Not Used.
    EXPECT_EQ (f.Column (1), (juce::StringArray { "", "Amp 2: Not Used", "Amp 2: Not Used", "Amp 2: Not Used" }));
    f.popup->ShowAmpChannels (60, AmpFixture::Words (3, { 1 }));
    EXPECT_EQ (f.Column (1)[0], "");
}

TEST (AmpInfoPopup, PollsTheAmpBlocksWhileVisible)
{
    AmpFixture f;
    // Uses the parameter count of the effect table where the label cases pass a small k, because
    // the reply now comes from the simulated unit.
    f.PlaceAmps (GetEffectTypeInfo (EffectIdToTypeIndex (58))->paramCount, true);
    // Amp 1 reports two channels and Amp 2 four, so both the short and the full column pass
    // through a real poll.
    f.EditUnit ([] (tk7sim::UnitState& s) { s.meters.ampModels = { { 58, { 6, 1 } }, { 59, { 3, 2, 1, 0 } } }; });

    f.now += 1000;
    f.popup->Update();
    EXPECT_TRUE (f.popup->outstandingRequests.isEmpty()) << "hidden: nothing is asked";

    juce::Component top;
    top.setSize (1280, 932);
    // addChildComponent leaves the pop-up hidden; the visible state is switched on separately in
    // the next step.
    top.addChildComponent (*f.popup);
    f.popup->setVisible (true);
    f.now += 1000;
    f.popup->Update();
    f.popup->Update(); // within the period: nothing more
    ASSERT_TRUE (f.SettleOf (*f.popup));
    EXPECT_EQ (f.unit.ReceivedCount (0x1F), 2) << "one block read per amp";
    EXPECT_EQ (f.Column (0), (juce::StringArray { "Amp 1: (A) Kestrel Bass", "Amp 1: (B) Copperhead Crunch", "Amp 1: Not Used",
                                                  "Amp 1: Not Used" }));
    EXPECT_EQ (f.Column (1)[0], "Amp 2: (A) Harbor Twin");
    // Model 0 is a valid index, not a mark for an empty channel.
    EXPECT_EQ (f.Column (1)[3], "Amp 2: (D) Bluebird Clean");
    tk7test::SaveScreenshot (*f.popup, "amp_info_popup");

    // Amp 1 taken off the grid: its column reads Not Used at the next poll.
    f.SetGrid ({ { 9, 59 } });
    f.now += 1000;
    f.popup->Update();
    // No reply is awaited between the update and this check, so the text comes from Update
    // noticing the missing block.
    EXPECT_EQ (f.Column (0)[0], "Amp 1: Not Used");
    // The fixture owns the pop-up while top is a local that goes first, so the two are separated
    // here.
    top.removeChildComponent (f.popup.get());
}

TEST (AmpInfoPopup, EscapeAndClicksOutsideCloseIt)
{
    AmpFixture f;
    juce::Component top, outside, launcher;
    top.setSize (1280, 932);
    outside.setBounds (0, 0, 100, 100);
    launcher.setBounds (200, 0, 100, 100);
    // The pop-up recognises the launcher by this component name.
    launcher.setName (AmpInfoPopup::launcherName);
    top.addAndMakeVisible (outside);
    top.addAndMakeVisible (launcher);
    top.addChildComponent (*f.popup);

    // Calls mouseDown directly with a hand-made event whose component is the one clicked. The
    // event carries the real time, but the 10 ms rule is measured on the fixture's clock.
    auto click = [&] (juce::Component& c) {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &c, &c, now, {}, now, 1, false);
        f.popup->mouseDown (e);
    };

    f.popup->setVisible (true);
    click (outside);
    EXPECT_TRUE (f.popup->isVisible()) << "a click within 10 ms of showing is the one that opened it";
    // Now past the 10 ms, so from here on a pop-up that stays open does so because of what was
    // clicked.
    f.now += 11;
    click (launcher);
    EXPECT_TRUE (f.popup->isVisible()) << "the launcher toggles the pop-up itself";
    click (*f.popup);
    EXPECT_TRUE (f.popup->isVisible());
    click (outside);
    EXPECT_FALSE (f.popup->isVisible());

    f.popup->setVisible (true);
    // Returning false leaves the key to other handlers.
    EXPECT_FALSE (f.popup->keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (f.popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.popup->isVisible());
    top.removeChildComponent (f.popup.get());
}
