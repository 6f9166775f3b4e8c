// The songs window in the running application against the simulated unit on
// a pseudo-terminal: through its menus every song and set list is exported,
// every song cleared, and both files imported again; the unit then holds
// what it held at the start.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "sim/SimulatedUnit.h"
#include "songs/SongParams.h"
#include "songs/SongSetListDlg.h"
#include "ApplicationFixture.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
class SongsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    tk7sim::SongsState Songs() { return unit.WithState ([] (tk7sim::UnitState& s) { return s.songs; }); }

    /** Waits until the window has collected its job (and written what it exports). */
    bool JobCollected (SongSetListDlg& window, int limitMs = 240000)
    {
        return tk7test::RunMessageLoopUntil ([&] { return ! window.IsJobHeld(); }, limitMs);
    }
};
} // namespace

TEST_F (SongsEndToEnd, ExportClearAndImportGiveTheUnitBackItsSongs)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    const auto start = Songs();

    ASSERT_TRUE (Window().m_commandTarget->Perform (Cmd::pbSetsSongs));
    auto& window = *Window().m_content->m_songSetList;
    ASSERT_TRUE (window.isVisible());

    const auto songsFile = temp.dir.getChildFile ("all.orn-songs");
    const auto listsFile = temp.dir.getChildFile ("lists.orn-setlist");
    dialogs.saveAnswers = { songsFile, listsFile };

    dialogs.menuAnswers = { Cmd::exportAllSongs };
    window.ShowSongsMenu();
    ASSERT_TRUE (window.IsJobHeld());
    ASSERT_TRUE (JobCollected (window));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return songsFile.existsAsFile(); }, 20000));

    dialogs.menuAnswers = { Cmd::exportAllSetlists };
    window.ShowSetListMenu();
    ASSERT_TRUE (JobCollected (window));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return listsFile.existsAsFile(); }, 20000));

    dialogs.menuAnswers = { Cmd::clearAllSongs };
    window.ShowSongsMenu();
    ASSERT_EQ (dialogs.questions.back().message, "Are you sure you want to clear all songs?");
    ASSERT_TRUE (JobCollected (window));
    ASSERT_EQ (Songs().Name (songparams::SongName (127)), "");
    ASSERT_EQ (Songs().Value (songparams::SectionPreset (0, 0)), 0);

    dialogs.openAnswers = { songsFile, listsFile };
    dialogs.menuAnswers = { Cmd::importAllSongs };
    window.ShowSongsMenu();
    EXPECT_EQ (dialogs.questions.back().message, "You are about to overwrite 128 songs.\nDo you want to continue?");
    ASSERT_TRUE (JobCollected (window));
    dialogs.menuAnswers = { Cmd::importSetlist };
    window.ShowSetListMenu();
    EXPECT_EQ (dialogs.questions.back().message, "You are about to overwrite 4 setlists.\nDo you want to continue?");
    ASSERT_TRUE (JobCollected (window));

    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
    const auto end = Songs();
    EXPECT_EQ (end.values.size(), start.values.size());
    int differing = 0;
    for (const auto& [param, value] : start.values)
        if (end.Value (param) != value && differing++ < 5)
            ADD_FAILURE() << "parameter " << param << ": " << end.Value (param) << " instead of " << value;
    EXPECT_EQ (differing, 0);
}
