// The details pane from the editor's skin: the lines it shows for a preset
// and a cab, the audition target and its menu, the notices of its buttons
// (none while it or its parent is disabled) and its fit to a new height.
#include "exchange/KorChangeDetailsComponent.h"

#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/WidgetGallery.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

#include <gtest/gtest.h>

using KorChangeProtocol::SEARCH_RESULT;

namespace
{
// Listens to the pane from construction to destruction and holds it by reference, so it has to be
// declared after the pane. The reason is read when the callback runs, not when the button is
// clicked.
struct Notices : juce::ChangeListener
{
    KorChangeDetailsComponent& pane;
    std::vector<int> reasons;
    explicit Notices (KorChangeDetailsComponent& p) : pane (p) { pane.addChangeListener (this); }
    ~Notices() override { pane.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { reasons.push_back (pane.GetChangeNotice()); }
};

// Built from its code point, so the expected captions do not depend on the source file's encoding.
juce::String Mark() { return juce::String::charToString ((juce::juce_wchar) 0x00D6); }
} // namespace

TEST (KorChangeDetails, ShowsThePresetAndCabLines)
{
    tk7test::EditorSkin skin;
    ASSERT_EQ (skin.loadError, "");
    KorChangeDetailsComponent pane (&skin.skin);
    ASSERT_NE (pane.m_labelName, nullptr);
    ASSERT_NE (pane.m_descriptionText, nullptr);
    EXPECT_EQ (pane.m_descriptionMargin, 6);
    EXPECT_EQ (pane.m_btnAuditionTo->GetParamName(), "Scratchpad 1 " + Mark());

    SEARCH_RESULT preset;
    preset.name = "Glass Jazz 4";
    preset.author = "ann";
    preset.artist = "The Lanterns";
    preset.instrument = "Guitar";
    preset.description = "Warm.";
    SEARCH_RESULT cab;
    cab.name = "Iron 4x12";
    cab.author = "bo";
    cab.cabtype = "4x12";
    // One flag is false and the other true, so both the N and the Y wording are covered.
    cab.finepoint = false;
    cab.live = true;

    // The artist, song and instrument labels are shared: for a cab on tab 1 they carry the type,
    // finepoint and live lines instead. A field left empty still shows its prefix, as in "Song: ".
    const struct
    {
        const SEARCH_RESULT* result;
        int tab;
        const char *name, *author, *artist, *song, *instrument, *description;
    } cases[] = {
        { &preset, 0, "Glass Jazz 4", "Author: ann", "Band/Artist/Player: The Lanterns", "Song: ", "Instrument: Guitar",
          "Description: Warm." },
        { &cab, 1, "Iron 4x12", "Author: bo", "Type: 4x12", "Finepoint: N", "Echoprint of a live amp/cab: Y", "Description: " },
        { nullptr, 0, "Iron 4x12", "Author: bo", "Type: 4x12", "Finepoint: N", "Echoprint of a live amp/cab: Y", "Description: " },
        { &preset, 2, "Iron 4x12", "Author: bo", "Type: 4x12", "Finepoint: N", "Echoprint of a live amp/cab: Y", "Description: " },
    };
    // The order of the rows matters, since all of them run on one pane. The null result and tab 2
    // leave the labels alone, so their rows expect the cab's text from the row before.
    for (const auto& c : cases)
    {
        pane.ShowDetails (c.result, c.tab);
        EXPECT_EQ (pane.m_labelName->getText(), juce::String (c.name)) << c.tab;
        EXPECT_EQ (pane.m_labelAuthor->getText(), juce::String (c.author));
        EXPECT_EQ (pane.m_labelArtist->getText(), juce::String (c.artist));
        EXPECT_EQ (pane.m_labelSong->getText(), juce::String (c.song));
        EXPECT_EQ (pane.m_labelInstrument->getText(), juce::String (c.instrument));
        EXPECT_EQ (pane.m_descriptionText->getText(), juce::String (c.description));
    }

    pane.setBounds (0, 0, 1007, 162);
    // The loop left the cab on show, so the preset is put back for the picture.
    pane.ShowDetails (&preset, 0);
    pane.SetPositionText ("7 of 40");
    const auto picture = tk7test::SaveScreenshot (pane, "exchange-details");
    EXPECT_GT (tk7test::ShareNear (picture, { 250, 40, 100, 2 }, juce::Colour (0xFFA0A1A2)), 0.9f);   // the pane's grey
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (pane, *pane.m_labelName)));
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (pane, *pane.m_labelSelectedItemIndex)));
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (pane, *pane.m_btnSaveToDevice)));
    // The action row does not run into the description.
    EXPECT_LE (pane.m_btnSaveToDevice->getBottom(), pane.m_descriptionText->getY());
    EXPECT_LE (pane.m_btnSaveToDevice->getRight(), pane.getWidth());

    // Clearing removes the prefixes too, unlike a result without a description, which leaves
    // "Description: ".
    pane.ClearDetails();
    EXPECT_TRUE (pane.m_labelName->getText().isEmpty());
    EXPECT_TRUE (pane.m_descriptionText->getText().isEmpty());
    EXPECT_EQ (pane.GetPositionText(), juce::String ("7 of 40"));   // kept

    // The description ends one margin above the new height, 220 - 6 = 214, while the bottom
    // rectangle takes the full 220.
    pane.FitToHeight (220);
    EXPECT_EQ (pane.m_descriptionText->getBottom(), 220 - 6);
    EXPECT_EQ (pane.m_bottomRect.getHeight(), 220);
}

TEST (KorChangeDetails, AuditionTargetMenuAndButtonNotices)
{
    tk7test::EditorSkin skin;
    tk7test::RecordingDialogs dialogs;
    // Stands in for the dialog: a JUCE component counts as disabled while its parent is.
    juce::Component parent;
    KorChangeDetailsComponent pane (&skin.skin);
    parent.addAndMakeVisible (pane);
    Notices notices (pane);

    // The answer is an item id counted from 1, the target an index from 0: answer 3 gives target
    // 2, captioned "Scratchpad 3".
    dialogs.menuAnswers = { 3 };
    pane.ChooseAuditionTarget();
    ASSERT_EQ (dialogs.menus.size(), 1u);
    ASSERT_EQ (dialogs.menus[0].size(), 4u);
    EXPECT_EQ (dialogs.menus[0][3].text, juce::String ("Scratchpad 4"));
    EXPECT_EQ (pane.m_auditionTarget, 2);
    EXPECT_EQ (pane.m_btnAuditionTo->GetParamName(), "Scratchpad 3 " + Mark());
    pane.ChooseAuditionTarget();   // dismissed: nothing changes
    EXPECT_EQ (pane.m_auditionTarget, 2);
    // The menu gets one item per target, so a count of 0 gives an empty one.
    pane.m_auditionTargetCount = 0;
    pane.ChooseAuditionTarget();
    EXPECT_TRUE (dialogs.menus.back().empty());

    const struct
    {
        // A reference, because the pane keeps ownership of its buttons.
        std::unique_ptr<ORNPaintedButton>& button;
        int reason;
    } buttons[] = { { pane.m_btnPreviousPreset, 1 }, { pane.m_btnNextPreset, 2 }, { pane.m_btnAudition, 3 },
                    { pane.m_btnSaveToDisk, 4 }, { pane.m_btnSaveToDevice, 5 } };
    for (const auto& b : buttons)
    {
        ASSERT_NE (b.button, nullptr);
        notices.reasons.clear();
        b.button->triggerClick();
        // triggerClick only posts the click, so nothing has arrived until the messages are
        // delivered.
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
        // The list was emptied before the click, so a second notice would fail here as well as a
        // wrong one.
        EXPECT_EQ (notices.reasons, std::vector<int> { b.reason });
    }

    // Switched off by the dialog, or with the dialog disabled: no notice.
    pane.SetButtonsEnabled (false);
    EXPECT_FALSE (pane.m_autoAuditionCheckbox->isEnabled());
    // Enabled again first, so that the silence below can only come from the parent.
    pane.SetButtonsEnabled (true);
    parent.setEnabled (false);
    notices.reasons.clear();
    pane.m_btnSaveToDevice->triggerClick();
    // Without this delivery the list would be empty whether or not the click was refused.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_TRUE (notices.reasons.empty());
    parent.setEnabled (true);
    pane.m_btnSaveToDevice->triggerClick();
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    // A single 5 also shows that the refused click was dropped, not kept for later.
    EXPECT_EQ (notices.reasons, std::vector<int> { 5 });

    pane.ShowAuditionTarget (false);
    EXPECT_FALSE (pane.m_btnAuditionTo->isVisible() || pane.m_labelAuditionTo->isVisible());
    EXPECT_FALSE (pane.IsAutoAuditionTicked());
    parent.removeChildComponent (&pane);
}
