// The panel, dialog and tool commands on the real main content: each opens,
// closes or prepares what its row says, behind its gate, and every command id
// reaches a row.
#include "app/AppCommandShell.h"
#include "app/ShellTestSupport.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/DeviceEvents.h"
#include "editor/EffectEditorContent.h"
#include "exchange/KorChangeWindow.h"
#include "manager/Z7BrowserList.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// Cells are indexed by column * 4 + row, so this cell is index 8. Selected() gives the same place
// as row * 100 + column, which is 2.
constexpr int kRow = 0, kColumn = 2;
constexpr uint16_t kCompressor = 46;

/** The content with a command target, a unit at a firmware, and Compressor 1
    placed at row 0, column 2 and selected, so the editor shows it. */
struct CommandsOnContent
{
    explicit CommandsOnContent (uint32_t major = 5, uint32_t minor = 4) : c (*s.content)
    {
        // The links run both ways: the target reaches the panels through the shell, and the window
        // and the content reach the target through raw pointers. The destructor undoes all three.
        target.SetShell (c.m_commandShell.get());
        s.window->m_commandTarget = &target;
        c.m_commandTarget = &target;
        s.f.Identify (major, minor);
        // The target holds an identity of its own beside the device manager's. Both get the same
        // firmware, so a command's version check sees the numbers its row asks for.
        target.m_identity = { true, true, 17, major, minor, 0 };
        auto& dm = *s.f.dm;
        dm.MarkAllEffectsAvailable();
        {
            // The status lock is taken before the block lock, and both are released at the end of
            // this scope, before the grid reads the device state. Code that needs both here must
            // keep this order.
            const juce::ScopedLock lock (dm.statusLock);
            dm.statusValid = true;
            dm.status.cells[kColumn * 4 + kRow] = kCompressor;
            const juce::ScopedLock blocks (dm.blockLock);
            // The status cell and the block entry describe the same place and must name the same
            // effect.
            dm.blocks[kColumn * 4 + kRow].effectId = kCompressor;
            dm.blocks[kColumn * 4 + kRow].channelCount = 4;
        }
        dm.SetConnectedFlag (true);
        // The grid has to take over the placed block before its cell is toggled, or the selection
        // would find an empty cell.
        c.m_gridUnit->RefreshFromDevice ({});
        // The synchronous notification runs the selection's listeners inside this call, so the
        // editor already shows the compressor when the constructor returns.
        c.m_gridUnit->GetCell (kRow, kColumn)->setToggleState (true, juce::sendNotificationSync);
    }

    ~CommandsOnContent()
    {
        // The target is declared last and so destroyed first, before the window and the content in
        // the fixture. Their pointers to it must be cleared here, or they would outlive it.
        c.m_commandTarget = nullptr;
        s.window->m_commandTarget = nullptr;
        target.SetShell (nullptr);
    }

    // The effect id of the block the editor shows, 0 when it shows none.
    int Shown() const { return c.m_effectEditor->m_effectId; }

    /** The grid's selected cell as row * 100 + column, -1 for none. */
    int Selected() const
    {
        int row = -1, column = -1;
        return c.m_gridUnit->GetSelectedCellPosition (row, column) ? row * 100 + column : -1;
    }

    /** The compressor's cell selected again and the editor showing it. */
    bool GivenBack() const { return Selected() == kRow * 100 + kColumn && Shown() == kCompressor; }

    tk7test::RecordingDialogs& Dialogs() { return s.f.dialogs; }
    // With no alert recorded this is an empty string, so a comparison fails cleanly instead of
    // reading from an empty list.
    juce::String LastAlert() { return Dialogs().alerts.empty() ? juce::String() : Dialogs().alerts.back().message; }

    // The order of these members matters: the reference and the target below are both initialised
    // from the fixture, so it must be built first and destroyed last.
    tk7test::ShellFixture s;
    MainContentComponent& c;
    OstraCommandTarget target { &s.f.transport, &s.f.config, s.f.dm.get() };
};

// One command with the firmware it runs at, an optional preparation and the check made after it. A
// row that names no firmware runs at 5.04.
struct Row
{
    int id;
    const char* what;
    std::function<void (CommandsOnContent&)> check;
    uint32_t major = 5, minor = 4;
    // Runs after the content is built and before the command; leave it null when the starting
    // state will do.
    std::function<void (CommandsOnContent&)> before = nullptr;
};

/** Shown, wanting the keyboard focus. */
bool ShownWithFocus (juce::Component* panel)
{
    // A panel that was not built counts as not shown.
    return panel != nullptr && panel->isVisible() && panel->getWantsKeyboardFocus();
}
} // namespace

// Each row gets a content of its own, so rows can be added or reordered freely. The check runs
// after the command has been performed once; a check that performs it again is testing the way
// back, or that a repeat adds nothing.
TEST (PanelDialogCommands, EachCommandDoesWhatItsRowSays)
{
    using F = CommandsOnContent;
    // A failed ASSERT inside these lambdas leaves the lambda and not the test, so the row still
    // goes on to its command and its check.
    auto showQuickBuild = [] (F& f) { ASSERT_TRUE (f.target.Perform (Cmd::quickBuild)); };
    auto showManager = [] (F& f) {
        ASSERT_TRUE (f.target.Perform (Cmd::managePresets));
        ASSERT_TRUE (f.c.m_manager->isVisible());
    };
    auto editPreset = [] (F& f) {
        // The edited flag is part of the shared device status and is written under its lock. It is
        // what makes Manage Presets ask before it opens.
        const juce::ScopedLock lock (f.s.f.dm->statusLock);
        f.s.f.dm->status.presetEdited = 1;
    };

    // The values follow the order of Row's fields, so a row with a preparation must spell out the
    // firmware before it, even when that is the default.
    const Row rows[] = {
        { Cmd::tuner, "the tuner opens with the stage cleared",
          [] (F& f) {
              // The preparation opened the preferences, so this shows that the tuner takes them
              // down as well as opening itself.
              EXPECT_TRUE (f.c.m_tuner->isVisible());
              EXPECT_FALSE (f.c.m_preferences->isVisible());
          },
          5, 4, [] (F& f) { f.target.Perform (Cmd::preferences); } },
        { Cmd::presetLeveling, "the leveling window opens, then closes",
          [] (F& f) {
              // The command is a toggle: the loop's call opened the window, and the one below
              // closes it.
              EXPECT_TRUE (f.c.m_levelingWindow->isVisible());
              f.target.Perform (Cmd::presetLeveling);
              EXPECT_FALSE (f.c.m_levelingWindow->isVisible());
          } },
        { Cmd::setupPanel, "Setup: block 1 in the editor, docked panels gone, no cell selected",
          [] (F& f) {
              // Quick build was open beforehand. The editor shows Setup although no cell is
              // selected, because blocks 1 and 2 are reached by id and not through the grid.
              EXPECT_EQ (f.Shown(), 1);
              EXPECT_FALSE (f.c.m_quickBuild->isVisible());
              EXPECT_EQ (f.Selected(), -1);
          },
          5, 4, showQuickBuild },
        { Cmd::controllersPanel, "Controllers: block 2", [] (F& f) { EXPECT_EQ (f.Shown(), 2); } },
        { Cmd::WithArgument (Cmd::selectEffect, 1), "select 1: Setup", [] (F& f) { EXPECT_EQ (f.Shown(), 1); } },
        { Cmd::WithArgument (Cmd::selectEffect, 2), "select 2: Controllers", [] (F& f) { EXPECT_EQ (f.Shown(), 2); } },
        { Cmd::WithArgument (Cmd::selectEffect, 199), "select 199: the switch-layout editor",
          [] (F& f) { EXPECT_TRUE (f.c.m_pbSwitchEditor->isVisible()); } },
        { Cmd::WithArgument (Cmd::selectEffect, 201), "select 201: the performance controls",
          [] (F& f) { EXPECT_TRUE (f.c.m_performCtrls->isVisible()); } },
        { Cmd::WithArgument (Cmd::selectEffect, kCompressor), "select a placed id: its cell",
          [] (F& f) { EXPECT_TRUE (f.GivenBack()); },
          5, 4, [] (F& f) { f.c.m_gridUnit->ClearSelection(); } },
        { Cmd::WithArgument (Cmd::selectEffect, 99), "select an id no cell holds: nothing",
          [] (F& f) {
              // An unknown id is still a handled command: Perform returns true, and neither the
              // selection nor the editor changes.
              EXPECT_EQ (f.Selected(), -1);
              EXPECT_EQ (f.Shown(), 0);
          },
          5, 4, [] (F& f) { f.c.m_gridUnit->ClearSelection(); } },
        { Cmd::performControls, "performance controls: shown, then off with the cell given back",
          [] (F& f) {
              EXPECT_TRUE (ShownWithFocus (f.c.m_performCtrls.get()));
              // Opening this panel leaves the cell selected. The selection is dropped by hand so
              // that closing the panel has to bring it back.
              f.c.m_gridUnit->ClearSelection();
              f.target.Perform (Cmd::performControls);
              EXPECT_FALSE (f.c.m_performCtrls->isVisible());
              EXPECT_TRUE (f.GivenBack());
          } },
        { Cmd::performControls, "performance controls before 3.02: the gate's message",
          [] (F& f) {
              // 3.01 is the last version below the gate. The panel stays hidden and the message is
              // the one visible effect checked here.
              EXPECT_FALSE (f.c.m_performCtrls->isVisible());
              ASSERT_FALSE (f.Dialogs().alerts.empty());
              EXPECT_EQ (f.Dialogs().alerts.back().title, "Perform View");
              EXPECT_EQ (f.LastAlert(), "Please install TK7 firmware 3.02 or greater for Perform View support.");
          },
          3, 1 },
        { Cmd::pbRaze, "switch-layout editor: the grid let go, then the cell given back",
          [] (F& f) {
              EXPECT_TRUE (f.c.m_pbSwitchEditor->isVisible());
              // Unlike the docked panels, this editor drops the grid's selection itself when it
              // opens, so the check needs no ClearSelection before closing it.
              EXPECT_EQ (f.Selected(), -1);
              f.target.Perform (Cmd::pbRaze);
              EXPECT_FALSE (f.c.m_pbSwitchEditor->isVisible());
              EXPECT_TRUE (f.GivenBack());
          } },
        { Cmd::pbPerPreset, "per-preset switch editor: the grid let go, then the cell given back",
          [] (F& f) {
              EXPECT_TRUE (f.c.m_ppSwitchEditor->isVisible());
              EXPECT_EQ (f.Selected(), -1);
              f.target.Perform (Cmd::pbPerPreset);
              EXPECT_FALSE (f.c.m_ppSwitchEditor->isVisible());
              EXPECT_TRUE (f.GivenBack());
          } },
        { Cmd::pbSetsSongs, "songs at 5.04", [] (F& f) { EXPECT_TRUE (f.c.m_songSetList->isVisible()); } },
        { Cmd::pbSetsSongs, "songs before 5.04: the gate's message",
          [] (F& f) {
              // 5.03 is one step below the limit; the row above passes at exactly 5.04.
              EXPECT_FALSE (f.c.m_songSetList->isVisible());
              EXPECT_EQ (f.LastAlert(), "Please install TK7 firmware 5.04 or greater for Setlists/Songs support.");
          },
          5, 3 },
        { Cmd::quickBuild, "quick build: filled and focused, then off with the cell given back",
          [] (F& f) {
              EXPECT_TRUE (ShownWithFocus (f.c.m_quickBuild.get()));
              // The constructor marked all effects as available, which is what fills the palette.
              EXPECT_GT (f.c.m_quickBuild->m_blocks.size(), 10u);
              f.c.m_gridUnit->ClearSelection();
              f.target.Perform (Cmd::quickBuild);
              EXPECT_FALSE (f.c.m_quickBuild->isVisible());
              // Closing must also withdraw the wish for the focus, not just hide the panel.
              EXPECT_FALSE (f.c.m_quickBuild->getWantsKeyboardFocus());
              EXPECT_TRUE (f.GivenBack());
          } },
        { Cmd::sceneManager, "scene manager: in place of quick build, then off with the cell given back",
          [] (F& f) {
              EXPECT_TRUE (ShownWithFocus (f.c.m_sceneManager.get()));
              // The preparation had quick build open; the scene manager takes its place instead of
              // opening beside it.
              EXPECT_FALSE (f.c.m_quickBuild->isVisible());
              f.c.m_gridUnit->ClearSelection();
              f.target.Perform (Cmd::sceneManager);
              EXPECT_FALSE (f.c.m_sceneManager->isVisible());
              EXPECT_TRUE (f.GivenBack());
          },
          5, 4, showQuickBuild },
        { Cmd::sceneManager, "scene manager at 1.01: its message, the dialogs hidden, the rest as it was",
          [] (F& f) {
              // The dialogs are hidden before the version is refused, so the preferences opened
              // beforehand are gone although the command went no further. The selected cell is
              // untouched.
              EXPECT_FALSE (f.c.m_sceneManager->isVisible());
              EXPECT_FALSE (f.c.m_preferences->isVisible());
              ASSERT_FALSE (f.Dialogs().alerts.empty());
              EXPECT_EQ (f.Dialogs().alerts.back().title, "Scene Manager");
              EXPECT_EQ (f.LastAlert(), "Please install TK7 firmware 1.02 or greater for Scene Manager support.");
              EXPECT_TRUE (f.GivenBack());
          },
          1, 1, [] (F& f) { f.target.Perform (Cmd::preferences); } },
        { Cmd::showAvailableDevices, "the picker scanning the model's ports, not only the stored ones, the link let go",
          [] (F& f) {
              auto& picker = *f.c.m_deviceEnumerator;
              EXPECT_TRUE (picker.isVisible());
              // The filter is the model's name and not the stored port names, so other ports of
              // the same model are found too.
              EXPECT_EQ (picker.m_filter.inputName, "TK7");
              EXPECT_EQ (picker.m_filter.outputName, "TK7");
              EXPECT_EQ (picker.GetResult(), (int) DeviceEnumerator::resultShown);
              EXPECT_FALSE (f.s.f.transport.IsConnected());
              // The hold is set along with letting the link go, while the user is choosing a
              // device.
              EXPECT_TRUE (f.s.window->m_deviceSearchHold);
          },
          5, 4,
          [] (F& f) {
              // These names differ from the plain "TK7", so a filter taken from the stored ports
              // would fail the check.
              f.s.f.config.m_midiInPort = "TK7 stored in";
              f.s.f.config.m_midiOutPort = "TK7 stored out";
          } },
        { Cmd::firmwareTool, "the tool's launch is posted", [] (F& f) { EXPECT_TRUE (f.c.isUpdatePending()); } },
        { Cmd::preferences, "preferences shown with the focus", [] (F& f) { EXPECT_TRUE (ShownWithFocus (f.c.m_preferences.get())); } },
        { Cmd::checkForEditorUpdates, "editor check: task 2 once",
          [] (F& f) {
              // The second request finds task 2 already queued. No tick runs in this test, so the
              // task is still in the queue to be counted.
              f.target.Perform (Cmd::checkForEditorUpdates);
              EXPECT_EQ (f.s.window->m_uiTaskQueue, juce::Array<int> { 2 });
          } },
        { Cmd::checkForFirmwareUpdates, "firmware check: task 3 once",
          [] (F& f) {
              f.target.Perform (Cmd::checkForFirmwareUpdates);
              EXPECT_EQ (f.s.window->m_uiTaskQueue, juce::Array<int> { 3 });
          } },
        { Cmd::checkForPresetUpdates, "preset check: task 4 once",
          [] (F& f) {
              f.target.Perform (Cmd::checkForPresetUpdates);
              EXPECT_EQ (f.s.window->m_uiTaskQueue, juce::Array<int> { 4 });
          } },
        { Cmd::managePresets, "an unedited preset: the manager at once",
          [] (F& f) {
              // With the edited flag at 0 there is nothing to lose, so no question is asked and no
              // revert is started.
              EXPECT_TRUE (f.Dialogs().questions.empty());
              EXPECT_TRUE (f.c.m_manager->isVisible());
              EXPECT_EQ (f.c.m_manager->GetMode(), 0);
              EXPECT_FALSE (f.s.f.dm->opRevertPreset.active);
          } },
        { Cmd::managePresets, "an edited preset, OK: reverted, then the manager",
          [] (F& f) {
              ASSERT_EQ (f.Dialogs().questions.size(), 1u);
              EXPECT_EQ (f.Dialogs().questions[0].title, "Manage Presets");
              EXPECT_EQ (f.Dialogs().questions[0].message,
                         "Warning: if you launch Manage Presets your unsaved changes will be discarded.\n\nDo you wish to continue?");
              // The revert is started and the manager opens in the same call, without waiting for
              // the revert to end.
              EXPECT_TRUE (f.s.f.dm->opRevertPreset.active);
              EXPECT_TRUE (f.c.m_manager->isVisible());
              EXPECT_EQ (f.c.m_manager->GetMode(), 0);
          },
          5, 4,
          [editPreset] (F& f) {
              editPreset (f);
              // The answer must be in the queue before the command runs, because the question is
              // asked inside it.
              f.Dialogs().answers = { true };
          } },
        { Cmd::managePresets, "an edited preset, Cancel: nothing",
          [] (F& f) {
              EXPECT_EQ (f.Dialogs().questions.size(), 1u);
              // A refusal stops the command before its first step: the edits stay and the manager
              // is not opened.
              EXPECT_FALSE (f.s.f.dm->opRevertPreset.active);
              EXPECT_FALSE (f.c.m_manager->isVisible());
          },
          5, 4,
          [editPreset] (F& f) {
              editPreset (f);
              f.Dialogs().answers = { false };
          } },
        { Cmd::manageCabs, "user cabs: mode 1", [] (F& f) { EXPECT_EQ (f.c.m_manager->GetMode(), 1); } },
        { Cmd::manageLongformCabs, "Longform cabs: mode 2", [] (F& f) { EXPECT_EQ (f.c.m_manager->GetMode(), 2); } },
        { Cmd::manageNamModels, "NAM models: mode 3, over the manager in preset mode",
          [] (F& f) {
              // The manager was already open in mode 0. The command switches it to mode 3 in place
              // and does not close it.
              EXPECT_TRUE (f.c.m_manager->isVisible());
              EXPECT_EQ (f.c.m_manager->GetMode(), 3);
          },
          5, 4, showManager },
        { Cmd::korChange, "the exchange waits for the preset names",
          [] (F& f) {
              // The window cannot open yet: the command records that it is wanted and starts the
              // refresh of the names.
              EXPECT_TRUE (f.target.m_openExchangePending);
              EXPECT_TRUE (f.s.f.dm->opRefreshPresetNames.active);
              EXPECT_FALSE (f.c.m_korChangeWindow->isVisible());
          } },
        { Cmd::focusGrid, "the focus move: the grid's keyboard mode on the selected cell (the bar's fields: ControlBar tests)",
          [] (F& f) {
              EXPECT_TRUE (f.c.m_gridUnit->IsKeyboardMode());
              // The keyboard mode is set at once, but the selection is waited for while messages
              // are handled.
              EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return f.Selected() == kRow * 100 + kColumn; }));
              EXPECT_EQ (f.Shown(), 0) << "the editor lets go of the block until Return";
          } },
        { Cmd::focusGrid, "the focus move with a dialog open: nothing",
          [] (F& f) { EXPECT_TRUE (f.c.m_preferences->isVisible()); }, 5, 4,
          [] (F& f) { f.target.Perform (Cmd::preferences); } },
        { Cmd::hideAllDialogs, "every dialog hidden", [] (F& f) { EXPECT_FALSE (f.c.m_preferences->isVisible()); }, 5, 4,
          [] (F& f) { f.target.Perform (Cmd::preferences); } },
        { Cmd::auditionGuidanceEvery, "guidance stored", [] (F& f) { EXPECT_EQ (f.s.f.config.m_namDownloadGuidance, "every"); } },
        { Cmd::auditionGuidanceSession, "guidance stored", [] (F& f) { EXPECT_EQ (f.s.f.config.m_namDownloadGuidance, "session"); } },
        { Cmd::auditionGuidanceNever, "guidance stored", [] (F& f) { EXPECT_EQ (f.s.f.config.m_namDownloadGuidance, "never"); } },
        { Cmd::ioMeters, "the posted id toggles the meters",
          [] (F& f) {
              // The command posts its id, so nothing shows until the message loop runs, and the
              // window may not exist before that. The null check inside the condition is needed.
              EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return f.c.m_metersWindow != nullptr && f.c.m_metersWindow->isVisible(); }));
          } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        CommandsOnContent f (row.major, row.minor);
        // The row's results mean something only from this state: the compressor selected and shown
        // in the editor.
        ASSERT_TRUE (f.GivenBack());
        if (row.before)
            row.before (f);
        EXPECT_TRUE (f.target.Perform (row.id));
        row.check (f);
        // Perform's result alone does not tell that a row was reached; an id without one is noted
        // in this list.
        EXPECT_TRUE (f.target.m_unhandled.isEmpty());
    }
}

TEST (PanelDialogCommands, SelectEffect200IsThePerPresetEditorsCommand)
{
    // Two separate contents, so that both commands start from the same state and their results can
    // be compared.
    CommandsOnContent a, b;
    a.target.Perform (Cmd::WithArgument (Cmd::selectEffect, 200));
    b.target.Perform (Cmd::pbPerPreset);
    // Both open the per-preset switch editor, and nothing else differs.
    ASSERT_NE (a.c.m_ppSwitchEditor, nullptr);
    EXPECT_TRUE (a.c.m_ppSwitchEditor->isVisible());
    EXPECT_TRUE (b.c.m_ppSwitchEditor->isVisible());
    EXPECT_TRUE (a.target.m_unhandled.isEmpty());
    EXPECT_TRUE (b.target.m_unhandled.isEmpty());
    EXPECT_EQ (a.Selected(), b.Selected());
}

TEST (PanelDialogCommands, EveryCommandIdReachesARow)
{
    CommandsOnContent f;
    // The queue holds far more refusals than there are questions to answer, so commands that ask
    // first stop there.
    f.Dialogs().answers = std::deque<bool> (512, false); // no question is confirmed
    juce::Array<juce::CommandID> ids;
    f.target.getAllCommands (ids);
    // Dispatched only when invoked, never registered.
    for (int id : { Cmd::manageNamModels, Cmd::browserHelp, Cmd::hideAllDialogs, Cmd::unlinkAllGlobalBlocks,
                    Cmd::namCommandMessage, Cmd::auditionGuidanceEvery, Cmd::auditionGuidanceSession,
                    Cmd::auditionGuidanceNever, Cmd::namCapture, Cmd::exportNamModelList })
        ids.add (id);
    for (auto id : ids)
    {
        // Cleared for each id, so a failure names the command that caused it. The content itself
        // is shared, and what one command opens is still there for the next.
        f.target.m_unhandled.clear();
        EXPECT_TRUE (f.target.Perform (id)) << id;
        EXPECT_TRUE (f.target.m_unhandled.isEmpty()) << id;
    }
    // The second true takes the device picker down as well, which otherwise stays open.
    f.c.HideAllDialogs (true, true);
}

TEST (PanelDialogCommands, APanelThatLeftTheCellSelectedHandsTheEditorBackUntouched)
{
    // A step that changes nothing. It serves as a marker in the editor's history: if the page is
    // rebuilt the history is dropped, and the marker with it.
    struct EditStep final : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    const struct
    {
        int id;
        juce::Component* (*panel) (MainContentComponent&);
    } panels[] = {
        { Cmd::quickBuild, [] (MainContentComponent& c) -> juce::Component* { return c.m_quickBuild.get(); } },
        { Cmd::sceneManager, [] (MainContentComponent& c) -> juce::Component* { return c.m_sceneManager.get(); } },
        { Cmd::performControls, [] (MainContentComponent& c) -> juce::Component* { return c.m_performCtrls.get(); } },
    };
    for (auto& p : panels)
    {
        CommandsOnContent f;
        auto& editor = *f.c.m_effectEditor;
        auto& dm = *f.s.f.dm;
        // The request in progress is held apart from the queue, so it is added to the count;
        // otherwise a request moving from the queue to the wire would look like one fewer.
        auto requests = [&dm] { return dm.outstandingRequests.size() + (dm.currentRequest != nullptr ? 1u : 0u); };
        // The undo manager takes ownership of the action, so it is not deleted here.
        editor.m_undoManager.perform (new EditStep);
        // Taken before the panel opens, so the comparison covers both the opening and the closing.
        const auto before = requests();
        ASSERT_TRUE (f.target.Perform (p.id));
        EXPECT_TRUE (ShownWithFocus (p.panel (f.c))) << p.id;
        ASSERT_TRUE (f.target.Perform (p.id));
        EXPECT_FALSE (p.panel (f.c)->isVisible()) << p.id;
        EXPECT_TRUE (f.GivenBack()) << p.id;
        // The page was not built again (that drops the undo steps) nor its values asked for.
        EXPECT_TRUE (editor.m_undoManager.canUndo()) << p.id;
        EXPECT_EQ (requests(), before) << p.id;
    }
}

TEST (PanelDialogCommands, TheSwitchLayoutEditorGivesTheSameBlockBackWithItsUndoSteps)
{
    struct EditStep final : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    constexpr uint16_t kOtherBlock = 58;
    for (const bool blockReplaced : { false, true })
    {
        SCOPED_TRACE (blockReplaced ? "another block in the cell meanwhile" : "the same block");
        CommandsOnContent f;
        auto& editor = *f.c.m_effectEditor;
        auto& dm = *f.s.f.dm;
        auto requests = [&dm] { return dm.outstandingRequests.size() + (dm.currentRequest != nullptr ? 1u : 0u); };
        editor.m_undoManager.perform (new EditStep);
        ASSERT_TRUE (f.target.Perform (Cmd::pbRaze));
        // This editor takes both the selection and the shown block away, so closing it has to
        // restore them, and not just uncover them as with the panels above.
        EXPECT_EQ (f.Selected(), -1);
        EXPECT_EQ (f.Shown(), 0);
        if (blockReplaced)
        {
            {
                const juce::ScopedLock lock (dm.statusLock);
                // The block changes while the editor is covered. Both places that name the cell's
                // effect are updated, under the same locks in the same order as in the
                // constructor.
                dm.status.cells[kColumn * 4 + kRow] = kOtherBlock;
                const juce::ScopedLock blocks (dm.blockLock);
                dm.blocks[kColumn * 4 + kRow].effectId = kOtherBlock;
            }
            // Called once the locks are released; it makes the grid take over block 58 before the
            // cell is given back.
            f.c.m_gridUnit->RefreshFromDevice ({});
        }
        // Counted after the opening and the replacement, so that just the closing command's
        // requests are measured.
        const auto before = requests();
        ASSERT_TRUE (f.target.Perform (Cmd::pbRaze));
        EXPECT_FALSE (f.c.m_pbSwitchEditor->isVisible());
        EXPECT_EQ (f.Selected(), kRow * 100 + kColumn);
        // The cell is what is remembered, not the block: the same cell is selected again, and the
        // editor shows whatever it holds now, 46 or 58.
        EXPECT_EQ (f.Shown(), blockReplaced ? kOtherBlock : kCompressor);
        // The history belongs to the kept page, which is used again just for the same block. With
        // 58 in the cell, the compressor's undo steps must not be carried over.
        EXPECT_EQ (editor.m_undoManager.canUndo(), ! blockReplaced);
        EXPECT_GT (requests(), before); // the selection asks for the block's values
    }
}

TEST (PanelDialogCommands, TheSwitchLayoutEditorClosedByAnotherPanelTakesTheKeptPageOffTheScreen)
{
    // The page itself is the editor tests' concern; here, that the stage's
    // clearing as well as the command's closing ends the page's wait on screen.
    CommandsOnContent f;
    auto& editor = *f.c.m_effectEditor;
    ASSERT_TRUE (f.target.Perform (Cmd::pbRaze));
    // Opening the switch-layout editor puts the compressor's page aside and leaves it on screen
    // for the time being.
    ASSERT_EQ (editor.m_keptPage.effectId, kCompressor);
    EXPECT_TRUE (editor.m_keptPage.onScreen);
    ASSERT_TRUE (f.target.Perform (Cmd::quickBuild)); // the stage cleared of the switch-layout editor
    EXPECT_FALSE (f.c.m_pbSwitchEditor->isVisible());
    EXPECT_TRUE (f.c.m_quickBuild->isVisible());
    // Another panel took the stage, so the block is not handed back to the editor as it is when
    // the command closes its own panel.
    EXPECT_EQ (f.Shown(), 0);
    EXPECT_EQ (editor.m_keptPage.effectId, kCompressor); // still kept for the block's return
    EXPECT_FALSE (editor.m_keptPage.onScreen);
}

// Opened through its command, the palette follows the grid at the first tick
// its period has passed: the block on the grid and every button without a
// block are disabled, a block still to place is enabled.
TEST (PanelDialogCommands, QuickBuildDisablesPlacedBlocksAndEmptyButtonsAtItsTick)
{
    CommandsOnContent f;
    auto& dm = *f.s.f.dm;
    // The constructor made all effects available. Here just three are left: 46, which is on the
    // grid, and 58 and 66, which are not.
    dm.effectsAvailable.fill (0);
    for (int id : { (int) kCompressor, 58, 66 })
        dm.effectsAvailable[(size_t) id] = 1;
    ASSERT_TRUE (f.target.Perform (Cmd::quickBuild));
    auto& palette = *f.c.m_quickBuild;
    ASSERT_TRUE (palette.isVisible());

    f.s.window->m_connected = true;
    // Moves the clock past the palette's refresh period; without it the tick would leave the
    // buttons as they were.
    f.s.now += 1000;
    f.s.window->ProcessDeviceTick();
    std::map<uint16_t, std::pair<int, int>> byBlock; // effect id: buttons, enabled ones
    for (auto& cell : palette.m_cells)
    {
        // A button without a block reports id 0, so those buttons are all gathered under one
        // entry.
        auto& entry = byBlock[cell.button->GetEffectId()];
        ++entry.first;
        entry.second += cell.button->isEnabled() ? 1 : 0;
    }
    // Three buttons carry the available blocks, and the rest fall under id 0 with none enabled.
    EXPECT_EQ (byBlock[0], std::make_pair (QuickBuildPanel::cellCount - 3, 0));
    // The placed compressor keeps its button, but disabled: one button, none enabled. Block 58
    // below is available and not on the grid, so its button is enabled.
    EXPECT_EQ (byBlock[kCompressor], std::make_pair (1, 0));
    EXPECT_EQ (byBlock[58], std::make_pair (1, 1));
}
