// The songs window's typed fields as a player ends an edit, while the unit's
// replies keep arriving: what was typed is what reaches the unit.
#include "songs/SongSetListDlg.h"

#include "SongsTestSupport.h"
#include "support/MessageLoop.h"
#include "widgets/ORNLabelComponent.h"

using namespace songparams;
using namespace songstest;

namespace
{
class SongsFields : public SongsWindowFixture
{
protected:
    SongsFields() { withSkin = true; }

    void SetUp() override
    {
        SongsWindowFixture::SetUp();
        window->addToDesktop (0); // an editor takes the keyboard focus only on the screen
        window->setVisible (true);
        window->m_songsTable->selectRow (9);
        for (int i = 0; i < 3; ++i)
            Cycle();
        window->Update (clock, 0);
    }

    /** Types `text` into `field` and ends the edit as Return does; then a
        refresh's replies come in and the display step runs before the
        message queue is served, as happens while the window reads the unit. */
    void TypeWhileRepliesArrive (ORNLabelComponent& field, const juce::String& text)
    {
        unit.WithState ([] (tk7sim::UnitState& s) { s.panels.Changed (kEffect); });
        Cycle(); // the moved counter: the next cycle reads everything again
        field.showEditor();
        ASSERT_NE (field.getCurrentTextEditor(), nullptr);
        field.getCurrentTextEditor()->setText (text, false);
        field.hideEditor (false);
        Cycle();
        ASSERT_GT (TakeLog().size(), 180u);
        window->Update (clock, 0);
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
        Drain();
        window->Update (clock, 0);
    }
};
} // namespace

TEST_F (SongsFields, WhatIsTypedReachesTheUnitThoughARefreshCameFirst)
{
    ASSERT_EQ (window->editSongName->getText(), "Song 10");
    TypeWhileRepliesArrive (*window->editSongName, "Encore");
    EXPECT_EQ (Name (SongName (9)), "Encore");
    EXPECT_EQ (window->editSongName->getText(), "Encore");

    auto& section = *window->editSectionName[2];
    TypeWhileRepliesArrive (section, "Bridge");
    EXPECT_EQ (Name (SectionName (9, 2)), "Bridge");
    EXPECT_EQ (section.getText(), "Bridge");

    TypeWhileRepliesArrive (*window->editSongNum, "25");
    EXPECT_EQ (window->m_songsTable->getSelectedRow (0), 24);
    EXPECT_EQ (window->editSongNum->getText(), "025");
}
