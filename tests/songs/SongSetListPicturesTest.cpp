// The songs window as it is drawn from the skin with the simulated unit's
// songs: a song with its sections and scene names, a drag over the set list,
// the song picker and a running job. Each picture is saved under
// screenshots/ and probed for what it must show.
#include "songs/SongSetListDlg.h"

#include "SongsTestSupport.h"
#include "controls/picker/PickerWindow.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNControlField.h"
#include "widgets/ORNProgressBar.h"

#include <algorithm>

using namespace songparams;
using namespace songstest;

namespace
{
class SongsPictures : public SongsWindowFixture
{
protected:
    SongsPictures() { withSkin = true; }

    void SetUp() override
    {
        SongsWindowFixture::SetUp();
        window->setVisible (true);
        window->m_songsTable->selectRow (9);
        window->m_setListTable->selectRow (3);
        for (int i = 0; i < 3; ++i)
            Cycle();
        window->Update (clock, 0); // the display step, with every reply in
    }

    juce::Rectangle<int> Area (const juce::Component* part) const { return tk7test::AreaIn (*window, *part); }

    /** A press on a drop-down's value, as the pointer gives it; the list opens
        once the press has been handled. The texts of the menu it opened, or
        nothing when none opened. */
    juce::StringArray OpenList (Z7DropDownCtrl& dd)
    {
        const auto shown = dialogs.menus.size();
        auto& label = *dd.m_valueLabel;
        const auto at = label.getLocalBounds().getCentre().toFloat();
        const auto when = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &label, &label, when, at, when, 1, false);
        dd.mouseDown (e);
        dd.mouseUp (e);
        juce::StringArray texts;
        if (! tk7test::RunMessageLoopUntil ([&] { return dialogs.menus.size() > shown; }, 5000))
            return texts;
        for (auto& item : dialogs.menus.back())
            texts.add (item.text);
        return texts;
    }
};

const juce::Colour kPanel { 0xffd5d5d5 };
} // namespace

TEST_F (SongsPictures, ASongWithItsSectionsAndSceneNames)
{
    const auto song = SongOnUnit (9);
    ASSERT_NE (window->editSongName, nullptr);
    EXPECT_EQ (window->editSongName->getText(), "Song 10");
    EXPECT_EQ (window->editSongNum->getText(), "010");
    for (int k = 0; k < kSongSections; ++k)
    {
        const auto& s = song.sections[(size_t) k];
        const auto expected = s.scene == 0 ? juce::String ("(Default Scene)")
                                           : juce::String (tk7sim::SummarySceneName (s.preset - 1, s.scene - 1));
        ASSERT_NE (window->labelSceneName[(size_t) k], nullptr);
        EXPECT_EQ (window->labelSceneName[(size_t) k]->getText(), expected) << k;
        EXPECT_EQ (window->editSectionName[(size_t) k]->getText(), s.name) << k;
    }

    const auto picture = tk7test::SaveScreenshot (*window, "songs-song");
    // The light panel inside, the veil outside it.
    EXPECT_GT (tk7test::ShareNear (picture, { 20, 860, 80, 40 }, kPanel, 6), 0.9f);
    EXPECT_LT (tk7test::MeanColour (picture, { 0, 0, 10, 900 }).getBrightness(), 0.2f);
    // Texts in the fields, the scene names, the tables' rows.
    for (const juce::Component* part : { (juce::Component*) window->editSongName.get(), (juce::Component*) window->labelSceneName[1].get(),
                                         (juce::Component*) window->editSectionName[0].get(), (juce::Component*) window->labelSetListTitle.get(),
                                         (juce::Component*) window->labelSongsTitle.get(), (juce::Component*) window->m_slotNumbers[31].get() })
        EXPECT_TRUE (tk7test::HasInk (picture, Area (part))) << part->getName();
    const auto table = Area (window->m_songsTable.get());
    EXPECT_TRUE (tk7test::HasInk (picture, { table.getX() + 60, table.getY() + 26 * 4, 150, 26 }));
    // The selected song row is drawn in the selection colour.
    EXPECT_GT (tk7test::ShareNear (picture, { table.getX() + 2, table.getY() + 26 * 9 + 2, 20, 20 }, juce::Colour (0xffa7bbdc)), 0.8f);
    // The help text beside the close button.
    ASSERT_NE (window->svgHelpText, nullptr);
    EXPECT_TRUE (tk7test::HasInk (picture, { 780, 40, 400, 80 }, 32, 200));
    // It is the skin's vector picture, its right edge at 1248 and its top at 31.
    auto* help = dynamic_cast<juce::DrawableComposite*> (window->svgHelpText.get());
    ASSERT_NE (help, nullptr);
    const auto helpBox = help->getBoundingBox().getBoundingBox();
    EXPECT_FLOAT_EQ (helpBox.getRight(), 1248.0f);
    EXPECT_FLOAT_EQ (helpBox.getY(), 31.0f);
    EXPECT_TRUE (tk7test::HasInk (picture, helpBox.toNearestInt().withHeight (20), 32, 60)) << "its first line";
    // Nothing of the sections column spills into the songs column.
    EXPECT_LT (Area (window->labelSceneName[5].get()).getBottom(), Area (window->progressBar.get()).getY());
    EXPECT_GE (Area (window->groupSections.get()).getX(), table.getRight());
}

TEST_F (SongsPictures, RebuiltPresetListsShowEverySectionsPresetAtOnce)
{
    // The names as a refresh leaves them; a list left in numeric mode goes back to its items.
    constexpr int kPresets = 64;
    for (int p = 0; p < kPresets; ++p)
        effects.AddParamValueName (kEffect, 0xFFFF, "Tone " + juce::String (p + 1));
    window->ddPreset[0]->m_numericMode = 1;
    window->RefreshSectionPresetLists();

    const auto song = SongOnUnit (9);
    for (int k = 0; k < kSongSections; ++k)
    {
        const int preset = song.sections[(size_t) k].preset;
        ASSERT_TRUE (preset >= 1 && preset <= kPresets) << k;
        const auto& dd = *window->ddPreset[(size_t) k];
        EXPECT_EQ (dd.m_numericMode, 0) << k;
        ASSERT_EQ (dd.m_items.size(), kPresets + 1) << k;
        ASSERT_NE (dd.m_items[dd.m_selectedIndex], nullptr) << k;
        EXPECT_EQ (dd.m_items[dd.m_selectedIndex]->id, preset) << k;
        EXPECT_EQ (dd.m_valueLabel->getText(), juce::String (preset - 1)) << k;
        EXPECT_EQ (window->labelPresetName[(size_t) k]->getText(), "Tone " + juce::String (preset)) << k;
    }
    // Opened, a list reads "None" and then the presets by name, in their order.
    const auto listed = OpenList (*window->ddPreset[0]);
    ASSERT_EQ (listed.size(), kPresets + 1);
    EXPECT_EQ (listed[0], "None");
    for (int p = 0; p < kPresets; ++p)
        EXPECT_EQ (listed[p + 1], "Tone " + juce::String (p + 1)) << p;

    const auto picture = tk7test::SaveScreenshot (*window, "songs-preset-lists-rebuilt");
    for (int k = 0; k < kSongSections; ++k)
    {
        EXPECT_TRUE (tk7test::HasInk (picture, Area (window->ddPreset[(size_t) k]->m_valueLabel.get()))) << k;
        EXPECT_TRUE (tk7test::HasInk (picture, Area (window->labelPresetName[(size_t) k].get()))) << k;
    }
}

TEST_F (SongsPictures, ASectionsSceneListReadsItsPresetsSceneNames)
{
    const auto song = SongOnUnit (9);
    for (int k = 0; k < kSongSections; ++k)
    {
        const auto& section = song.sections[(size_t) k];
        ASSERT_GT (section.preset, 0) << k;
        const auto listed = OpenList (*window->ddScene[(size_t) k]);
        juce::StringArray expected;
        for (int n = 1; n <= 8; ++n)
            expected.add ("S" + juce::String (n) + ": " + juce::String (tk7sim::SummarySceneName (section.preset - 1, n - 1)));
        expected.add ("Default");
        EXPECT_EQ (listed.joinIntoString ("|"), expected.joinIntoString ("|")) << "section " << k + 1;
        // The section's own scene is the ticked one.
        const auto& items = dialogs.menus.back();
        const int ticked = (int) (std::find_if (items.begin(), items.end(), [] (auto& i) { return i.ticked; }) - items.begin());
        EXPECT_EQ (ticked, section.scene == 0 ? 8 : section.scene - 1) << "section " << k + 1;
    }

    // A section whose preset's scenes are not known yet lists S1 to S8 and "Default".
    window->m_summaries[(size_t) song.sections[0].preset - 1].valid = false;
    EXPECT_EQ (OpenList (*window->ddScene[0]).joinIntoString ("|"), "S1|S2|S3|S4|S5|S6|S7|S8|Default");
}

TEST_F (SongsPictures, TheActiveSetButtonsSitInsideTheirFrame)
{
    ASSERT_NE (window->groupActiveSet, nullptr);
    const auto frame = window->groupActiveSet->getBounds();
    const juce::Point<int> places[] { { 38, 91 }, { 71, 91 }, { 38, 123 }, { 71, 123 } };
    const auto picture = tk7test::Photograph (*window);
    for (int i = 0; i < 4; ++i)
    {
        const auto& button = window->btnActiveSetList[(size_t) i];
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (places[i].x, places[i].y, 27, 26)) << i;
        EXPECT_TRUE (frame.contains (button->getBounds())) << "button " << i + 1 << " at " << button->getBounds().toString()
                                                           << ", frame " << frame.toString();
        EXPECT_TRUE (tk7test::HasInk (picture, Area (button.get()))) << "button " << i + 1 << " drawn";
    }
}

TEST_F (SongsPictures, ADragOverTheSetListShowsWhereTheSongGoes)
{
    auto& model = window->m_setListModel;
    model.dropMode = SETLIST_DROP_BEFORE;
    model.hoverRow = 5;
    model.draggedRow = -1;
    const auto picture = tk7test::SaveScreenshot (*window, "songs-drag");
    const auto table = Area (window->m_setListTable.get());
    const auto row = table.getY() + 26 * 5;
    // A black line across the top of row 5, none on row 6.
    EXPECT_GT (tk7test::ShareNear (picture, { table.getX() + 10, row + 2, 160, 2 }, juce::Colours::black, 30), 0.9f);
    EXPECT_LT (tk7test::ShareNear (picture, { table.getX() + 10, row + 26 + 2, 160, 2 }, juce::Colours::black, 30), 0.2f);

    // The same row being the dragged one shows nothing.
    model.draggedRow = 5;
    const auto own = tk7test::Photograph (*window);
    EXPECT_LT (tk7test::ShareNear (own, { table.getX() + 10, row + 2, 160, 2 }, juce::Colours::black, 30), 0.2f);
}

TEST_F (SongsPictures, ThePickerListsTheSongsForTheSelectedSlot)
{
    window->ShowSongPicker();
    tk7test::DeliverPostedMessages(); // the picker fills its list on the next message
    ASSERT_TRUE (window->m_songPicker->isVisible());
    const auto picture = tk7test::SaveScreenshot (*window, "songs-picker");
    const auto area = Area (window->m_songPicker.get());
    EXPECT_TRUE (tk7test::HasInk (picture, area.reduced (100), 32, 200));
    // The song rows alternate as the tables' rows do: song 1 light, song 2 darker, song 3 light again.
    auto& list = *window->m_songPicker->m_list;
    for (int i : { 0, 1, 2, 5 })
    {
        const auto* cell = list.GetCell (i);
        ASSERT_NE (cell, nullptr);
        ASSERT_TRUE (cell->isVisible() && picture.getBounds().contains (Area (cell))) << i;
        const auto cellArea = Area (cell);
        // The cell's far end, beyond its short name.
        const juce::Rectangle<int> ground (cellArea.getRight() - 40, cellArea.getY() + 4, 30, cellArea.getHeight() - 8);
        EXPECT_GT (tk7test::ShareNear (picture, ground, juce::Colour (i % 2 != 0 ? 0xffd5d5d5 : 0xffe2e2e2), 4), 0.9f)
            << "song " << i + 1;
    }
    // Choosing writes the picked song into the selected slot of the active list.
    window->m_songPicker->SetResult (PickerWindow::resultChosen, { 41 });
    window->m_songPicker->sendSynchronousChangeMessage();
    EXPECT_FALSE (window->m_songPicker->isVisible());
    Drain();
    EXPECT_EQ (Value (Slot (0, 3)), 42);
}

TEST_F (SongsPictures, ARunningJobShowsItsProgressAndLocksTheControls)
{
    // The unit answers each song write late, so the job is still running when the window goes however slowly
    // the test itself runs (under the thread checker the picture alone takes seconds).
    constexpr int kReplyHoldMs = 10;
    unit.WithState ([] (tk7sim::UnitState& s) {
        for (uint32_t p = songparams::kSongNames; p <= songparams::kActiveSetList; ++p)
            s.songs.delays[p] = kReplyHoldMs;
    });
    ASSERT_TRUE (window->StartJob (SONG_JOB_CLEAR_ALL_SONGS));
    ASSERT_TRUE (tk7sim::Eventually ([&] {
        juce::String text;
        window->m_thread->GetProgressText (text);
        return text.startsWith ("Clearing Song: ");
    }));
    window->Update (clock, 0);
    ASSERT_TRUE (window->progressBar->isVisible());
    EXPECT_FALSE (window->m_songsTable->isEnabled());
    EXPECT_FALSE (window->ddPreset[0]->isEnabled());
    const auto picture = tk7test::SaveScreenshot (*window, "songs-progress");
    EXPECT_TRUE (tk7test::HasInk (picture, Area (window->progressBar.get()), 32, 40));

    // Closing the application while it runs stops the job and joins it.
    window.reset();
    EXPECT_EQ (Name (SongName (127)), "Song 128");
}
