/*
 * Checks what the target reports about a command without running it: whether it is enabled or
 * ticked, its texts, its default key and its tooltip. The answers depend on the current state, so
 * a test first arranges the selection, dialogs, clipboards, connection or names and then asks
 * through the fixture's Info, Enabled and Ticked. Most rules sit in one table whose rows pair a
 * set-up function with a command and the expected result. Tooltips also need a command manager
 * that holds the key mappings, and the audition guidance is read from a configuration alone.
 */
#include "commands/CommandInfo.h"
#include "commands/CommandTables.h"
#include "commands/CommandTestSupport.h"

#include <gtest/gtest.h>

using tk7test::CommandFixture;

namespace
{
/** One row of the enabling rules: a fixture, a command and what it shows. */
struct RuleCase
{
    // Printed when a check fails, so it names both the state and the command.
    const char* name;
    // A std::function, because many of the set-ups capture something: a type, a scene number or
    // another set-up.
    std::function<void (CommandFixture&)> setup;
    int id;
    bool enabled;
    // Checked for every row, even where it is left out: such a row states that the command is not
    // ticked.
    bool ticked = false;
};

// Row 1, column 2 lies away from the top and left edges, so moving up and moving left both have
// room.
void SelectedBlock (CommandFixture& f, uint16_t id, int channels = 4, int channel = 0)
{
    f.Place (1, 2, id, channels, channel);
    f.Select (1, 2);
}

// Sets the zero-based scene by placing a block, but selects no cell.
void InScene (CommandFixture& f, int scene)
{
    f.Place (0, 0, 37, 1, 0, scene);
}
} // namespace

TEST (CommandEnabling, EachRuleOfTheTableDecidesEnabledAndTicked)
{
    // Leaves the fixture as built: no block, no selected cell, no dialog and no device status.
    auto nothing = [] (CommandFixture&) {};
    auto block = [] (CommandFixture& f) { SelectedBlock (f, 70); };
    auto shunt = [] (CommandFixture& f) { SelectedBlock (f, 1024, 1); };
    auto fourChannels = [] (CommandFixture& f) { SelectedBlock (f, 70, 4, 1); };
    auto sixChannels = [] (CommandFixture& f) { SelectedBlock (f, 58, 6, 5); };
    // A block is selected here as well, so that a disabled block command is due to the perform
    // view and not to a missing selection. The dialog and busy set-ups below follow the same plan.
    auto perform = [] (CommandFixture& f) {
        SelectedBlock (f, 70);
        f.shell.performVisible = true;
    };
    auto dialog = [] (CommandFixture& f) {
        SelectedBlock (f, 70);
        f.shell.dialogOpen = true;
    };
    auto busy = [] (CommandFixture& f) {
        SelectedBlock (f, 70);
        f.target->m_commandsEnabled = false;
    };
    // Builds a set-up for one clipboard type. The type is captured by value, because the returned
    // function runs after this call has ended. The channel clipboard and scene set-ups work the
    // same way.
    auto clipboard = [] (int type) {
        return [type] (CommandFixture& f) {
            SelectedBlock (f, 70);
            f.dm().blockClipboard.effectType = type;
        };
    };
    auto channelClipboard = [] (int type) {
        return [type] (CommandFixture& f) {
            SelectedBlock (f, 70);
            f.dm().channelClipboard.effectType = type;
        };
    };
    auto scene = [] (int s) { return [s] (CommandFixture& f) { InScene (f, s); }; };
    // The block is shown in the editor without being selected on the grid. That is enough for a
    // copy, but not for a cut.
    auto controllers = [] (CommandFixture& f) { f.shell.editor.shown = 2; };
    // Shown and selected at once, which is the state in which the soft reset is expected to be
    // enabled.
    auto amp = [] (CommandFixture& f) {
        SelectedBlock (f, 58);
        f.shell.editor.shown = 58;
    };
    auto snapshots = [] (CommandFixture& f) { f.snapshots.Add ("one", "/s/one.syx"); };
    // Held by the test, not by a static that outlives the framework's leak count.
    juce::UndoManager undo;
    // Captures the manager by reference, and the shell gets a plain pointer to it, so it has to
    // live as long as the rows run.
    auto undoable = [&undo] (CommandFixture& f) {
        struct Step : juce::UndoableAction
        {
            // UndoManager keeps an action in its history only if perform returns true, so a false
            // here would leave nothing to undo.
            bool perform() override { return true; }
            bool undo() override { return true; }
        };
        // Several rows share the manager. Clearing it first leaves exactly one step, so undo is
        // possible and redo is not.
        undo.clearUndoHistory();
        // UndoManager takes ownership of the action and deletes it, so this new needs no delete
        // here.
        undo.perform (new Step());
        f.shell.undo = &undo;
    };
    // The manager counts as an open dialog too, so both flags are set. With dialogOpen alone the
    // browser commands stay disabled, as a row below shows.
    auto manager = [] (CommandFixture& f) {
        f.shell.dialogOpen = true;
        f.shell.managerVisible = true;
    };

    // Neighbouring rows often differ in a single condition, which pins the rule down. With four
    // channels, for example, D is enabled and E is not, and a channel copy needs both of its ends:
    // A to E and E to A are disabled alike. With six channels, F to E is enabled.
    const RuleCase cases[] = {
        { "no block: cut", nothing, Cmd::cutBlock, false },
        { "block: cut", block, Cmd::cutBlock, true },
        { "block: copy", block, Cmd::copyBlock, true },
        { "block: delete", block, Cmd::deleteBlock, true },
        { "block: bypass", block, Cmd::bypassEngage, true },
        { "block: next channel", block, Cmd::nextChannel, true },
        { "block in row 1: row up", block, Cmd::moveRowUp, true },
        { "block in column 2: column left", block, Cmd::moveColumnLeft, true },
        { "block: disconnect all without cables", block, Cmd::disconnectAll, false },
        { "shunt: delete", shunt, Cmd::deleteBlock, true },
        { "shunt: cut", shunt, Cmd::cutBlock, false },
        { "shunt: copy", shunt, Cmd::copyBlock, false },
        { "shunt: bypass", shunt, Cmd::bypassEngage, false },
        { "perform: cut", perform, Cmd::cutBlock, false },
        { "perform: copy", perform, Cmd::copyBlock, false },
        { "perform: delete", perform, Cmd::deleteBlock, false },
        { "perform: reset channel", perform, Cmd::resetCurrentChannel, false },
        { "perform: row down", perform, Cmd::moveRowDown, false },
        { "perform: bypass", perform, Cmd::bypassEngage, false },
        { "perform: library save with no block", [] (CommandFixture& f) { f.shell.performVisible = true; }, Cmd::librarySave, true },
        { "no block: library save", nothing, Cmd::librarySave, false },
        { "dialog: cut", dialog, Cmd::cutBlock, false },
        { "dialog: paste", dialog, Cmd::pasteBlock, false },
        { "dialog: tuner", dialog, Cmd::tuner, true },
        { "dialog: manage presets", dialog, Cmd::managePresets, true },
        { "dialog: preset list export", dialog, Cmd::exportPresetList, true },
        { "dialog: preferences", dialog, Cmd::preferences, true },
        { "dialog: pause", dialog, Cmd::pauseCommunications, true },
        { "dialog: add to performance", dialog, Cmd::performPresetTopA, true },
        { "dialog: browser without manager", dialog, Cmd::browserSelectAll, false },
        { "manager: browser select all", manager, Cmd::browserSelectAll, true },
        { "manager: the pane refuses its command",
          [manager] (CommandFixture& f) {
              // The pane answers for the command named in paneCommand. Its paneEnabled is left
              // alone here, so its answer is no, although the manager is visible.
              manager (f);
              f.shell.paneCommand = Cmd::browserSaveBankAs;
          },
          Cmd::browserSaveBankAs, false },
        { "manager: the pane ticks its sort order",
          [manager] (CommandFixture& f) {
              // Now the pane answers yes to both questions, and the tick comes from it as well.
              manager (f);
              f.shell.paneCommand = Cmd::browserSortByDate;
              f.shell.paneEnabled = f.shell.paneTicked = true;
          },
          Cmd::browserSortByDate, true, true },
        { "busy: pause", busy, Cmd::pauseCommunications, true },
        { "busy: copy", busy, Cmd::copyBlock, false },
        { "busy: preferences", busy, Cmd::preferences, false },
        { "four channels: A", fourChannels, Cmd::channelA, true },
        { "four channels: B ticked", fourChannels, Cmd::channelB, true, true },
        { "four channels: D", fourChannels, Cmd::channelD, true },
        { "four channels: E", fourChannels, Cmd::channelE, false },
        { "four channels: F", fourChannels, Cmd::channelF, false },
        { "four channels: set to D", fourChannels, Cmd::allScenesChannelD, true },
        { "four channels: set to E", fourChannels, Cmd::allScenesChannelE, false },
        { "four channels: copy A to D", fourChannels, Cmd::copyChannelAToD, true },
        { "four channels: copy A to E", fourChannels, Cmd::copyChannelAToE, false },
        { "four channels: copy D to C", fourChannels, Cmd::copyChannelDToC, true },
        { "four channels: copy E to A", fourChannels, Cmd::copyChannelEToA, false },
        { "six channels: F", sixChannels, Cmd::channelF, true },
        { "six channels: set to F", sixChannels, Cmd::allScenesChannelF, true },
        { "six channels: copy F to E", sixChannels, Cmd::copyChannelFToE, true },
        { "six channels: A not ticked", sixChannels, Cmd::channelA, true, false },
        { "shunt: copy to all channels", shunt, Cmd::copyChannelToAll, false },
        { "block: copy to all channels", block, Cmd::copyChannelToAll, true },
        { "block: copy channel to clipboard", block, Cmd::copyChannelToClipboard, true },
        { "empty clipboard: paste", clipboard (0), Cmd::pasteBlock, false },
        { "compressor clipboard, cell selected: paste", clipboard (7), Cmd::pasteBlock, true },
        { "controllers clipboard, delay selected: paste", clipboard (2), Cmd::pasteBlock, false },
        { "controllers clipboard, controllers shown: paste",
          [] (CommandFixture& f) {
              // A clipboard of type 2 needs the controllers shown as its target. With a delay
              // selected instead, the row before this one expects the paste to be disabled.
              f.dm().blockClipboard.effectType = 2;
              f.shell.editor.shown = 2;
          },
          Cmd::pasteBlock, true },
        { "empty channel clipboard", channelClipboard (0), Cmd::pasteChannelClipboard, false },
        { "delay channel clipboard on a delay", channelClipboard (13), Cmd::pasteChannelClipboard, true },
        { "compressor channel clipboard on a delay", channelClipboard (7), Cmd::pasteChannelClipboard, false },
        { "controllers shown: copy", controllers, Cmd::copyBlock, true },
        { "controllers shown: cut", controllers, Cmd::cutBlock, false },
        { "scene 1: scene 1 ticked", scene (0), Cmd::selectScene1, true, true },
        { "scene 3: copy to scene 3", scene (2), Cmd::copySceneTo3, false },
        { "scene 3: copy to scene 4", scene (2), Cmd::copySceneTo4, true },
        { "scene 3: swap with scene 3", scene (2), Cmd::swapWithScene3, false },
        { "scene 3: copy to end", scene (2), Cmd::copySceneToEnd, true },
        { "scene 8: copy to end", scene (7), Cmd::copySceneToEnd, false },
        { "scene 8: scene 8 ticked", scene (7), Cmd::selectScene8, true, true },
        { "no status: scene 1 ticked", nothing, Cmd::selectScene1, true, true },
        { "empty snapshot list: clear", nothing, Cmd::clearSnapshotList, false },
        { "snapshot list: clear", snapshots, Cmd::clearSnapshotList, true },
        { "amp shown and selected: soft reset", amp, Cmd::softResetAmpChannel, true },
        { "delay: soft reset", block, Cmd::softResetAmpChannel, false },
        { "nothing to undo", nothing, Cmd::undo, false },
        { "a step to undo", undoable, Cmd::undo, true },
        { "a step to undo, nothing to redo", undoable, Cmd::redo, false },
        { "dialog open, a step to undo", [=] (CommandFixture& f) { undoable (f); f.shell.dialogOpen = true; }, Cmd::undo, true },
        { "library rename without selection", nothing, Cmd::librarySaveAs, false },
        { "library rename with selection", [] (CommandFixture& f) { f.shell.editor.librarySelection = true; }, Cmd::libraryRename, true },
        { "block: insert at cell", block, Cmd::insertBlock, true },
        { "no cell: insert", nothing, Cmd::insertBlock, false },
        { "block: insert shunt", block, Cmd::insertShunt, true },
        { "NAM manager on this unit", nothing, Cmd::manageNamModels, false },
        { "NAM capture on this unit", nothing, Cmd::namCapture, false },
        { "audition guidance", nothing, Cmd::auditionGuidanceEvery, false, true },
        { "tools: tuner", nothing, Cmd::tuner, true },
        { "help: about", nothing, Cmd::about, true },
    };
    for (auto& c : cases)
    {
        // Each row gets its own fixture, so no selection, dialog or clipboard carries over to the
        // next one.
        CommandFixture f;
        c.setup (f);
        EXPECT_EQ (f.Enabled (c.id), c.enabled) << c.name;
        // Enabled and ticked are separate answers. The audition guidance row expects a tick on a
        // command that is disabled.
        EXPECT_EQ (f.Ticked (c.id), c.ticked) << c.name;
    }
}

TEST (CommandEnabling, DisconnectedAndPausedLeaveOnlyTheirShortLists)
{
    CommandFixture f (true); // the transport has no port open
    // With a block selected, cut and copy would be enabled on a connected device, so their being
    // off below is due to the connection.
    SelectedBlock (f, 70);
    for (int id : { Cmd::sysexFileInfo, Cmd::preferences, Cmd::fullScreen, Cmd::normalSize, Cmd::showSnapshotsFolder, Cmd::checkForEditorUpdates, Cmd::about, Cmd::viewReleaseNotes, Cmd::checkForFirmwareUpdates, Cmd::blockLibraryLog, Cmd::presetTranslationLog })
        EXPECT_TRUE (f.Enabled (id)) << id;
    // Pausing is in this list as well: with no port open it is disabled.
    for (int id : { Cmd::cutBlock, Cmd::copyBlock, Cmd::revertPreset, Cmd::clearPreset, Cmd::savePreset, Cmd::firmwareTool, Cmd::managePresets, Cmd::pauseCommunications, Cmd::softResetAmpChannel, Cmd::bypassAllBlocks, Cmd::namCommandMessage })
        EXPECT_FALSE (f.Enabled (id)) << id;

    // The pause has a shorter list of its own, and it applies even though the port is still
    // closed. Pausing becomes enabled, so that it can be ended again.
    f.g.devices.transport.SetCommPaused (true);
    for (int id : { Cmd::fullScreen, Cmd::normalSize, Cmd::pauseCommunications })
        EXPECT_TRUE (f.Enabled (id)) << id;
    // All three were enabled a moment ago while disconnected, so the pause takes precedence over
    // the rules for a missing connection.
    for (int id : { Cmd::preferences, Cmd::sysexFileInfo, Cmd::about })
        EXPECT_FALSE (f.Enabled (id)) << id;
    EXPECT_TRUE (f.Ticked (Cmd::pauseCommunications)) << "the pause shows the transport's state";
    f.g.devices.transport.SetCommPaused (false);
}

TEST (CommandEnabling, TextsComeFromTheRowsTablesAndTheState)
{
    CommandFixture f;
    // With no status yet, the short name is the fixed text of the row. Once the scene names are
    // known, it is built from them instead, as the check on scene 2 shows.
    EXPECT_EQ (f.Info (Cmd::selectScene1).shortName, "Change Scene");
    EXPECT_EQ (f.Info (Cmd::selectScene1).description, "Select Scene 1");
    InScene (f, 2);
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        // Index 1 is scene 2. The eight bytes are one space, the name and two spaces, which tests
        // that both ends are trimmed.
        std::memcpy (f.dm().status.sceneNames[1], " Verse  ", 8);
    }
    // Asked after the braces have closed, so the status lock is no longer held by the test.
    EXPECT_EQ (f.Info (Cmd::selectScene2).shortName, "Scene 2: Verse");

    auto info = f.Info (Cmd::resetCurrentChannel);
    EXPECT_EQ (info.shortName, "Reset Current Channel");
    EXPECT_EQ (info.categoryName, "Block");
    EXPECT_EQ (f.Info (Cmd::copyChannelAToB).categoryName, "Channel");
    EXPECT_EQ (f.Info (Cmd::softResetAmpChannel).categoryName, "Channel");
    EXPECT_EQ (f.Info (Cmd::editPresetNumber).categoryName, "Preset Navigation");
    EXPECT_EQ (f.Info (Cmd::tuner).description, "Show Tuner");
    EXPECT_TRUE (f.Info (9999).shortName.isEmpty()) << "no row, no texts";

    // Channel items take the channel's name unless it repeats the item's.
    SelectedBlock (f, 70);
    // The key is the block id and the zero-based channel, so { 70, 1 } is channel B. The name
    // given to C only repeats the item's own text and is dropped, as the result would otherwise
    // read "Channel C: Channel C".
    f.shell.editor.channelNames[{ 70, 1 }] = "Clean";
    f.shell.editor.channelNames[{ 70, 2 }] = "Channel C";
    EXPECT_EQ (f.Info (Cmd::channelB).shortName, "Channel B: Clean");
    EXPECT_EQ (f.Info (Cmd::channelC).shortName, "Channel C");
    EXPECT_EQ (f.Info (Cmd::channelA).shortName, "Channel A");
}

TEST (CommandKeys, CommandBecomesCtrlOptionAltAndTheCollisionIsSettled)
{
    CommandFixture f;
    struct Case
    {
        int id;
        int key;
        // In JUCE the command modifier is Cmd on macOS and Ctrl elsewhere, so one table serves
        // every platform.
        bool command, shift, alt;
    };
    // The three S rows belong together: command alone saves the preset, shift added saves a
    // snapshot, and shift with alt saves a copy.
    const Case cases[] = {
        { Cmd::saveSnapshot, 'S', true, true, false },  { Cmd::saveCopy, 'S', true, true, true },   { Cmd::savePreset, 'S', true, false, false },
        { Cmd::clearPreset, juce::KeyPress::backspaceKey, true, true, false },            { Cmd::deleteBlock, juce::KeyPress::backspaceKey, false, false, false },
        { Cmd::bypassInAllScenes, juce::KeyPress::spaceKey, false, true, true },                { Cmd::nextPreset, juce::KeyPress::pageUpKey, true, false, false },
        { Cmd::nextPage, juce::KeyPress::pageDownKey, false, false, false },           { Cmd::pauseCommunications, juce::KeyPress::F8Key, false, false, false },
        { Cmd::tuner, 'T', true, false, false }, { Cmd::softResetAmpChannel, 'R', true, false, false }, { Cmd::channelF, 'F', false, false, false },
    };
    for (auto& c : cases)
    {
        const auto info = f.Info (c.id);
        // An assertion and not an expectation, because the next line reads the first key.
        ASSERT_EQ (info.defaultKeypresses.size(), 1) << c.id;
        const auto& key = info.defaultKeypresses[0];
        EXPECT_EQ (key.getKeyCode(), c.key) << c.id;
        EXPECT_EQ (key.getModifiers().isCommandDown(), c.command) << c.id;
        EXPECT_EQ (key.getModifiers().isShiftDown(), c.shift) << c.id;
        EXPECT_EQ (key.getModifiers().isAltDown(), c.alt) << c.id;
    }
    EXPECT_TRUE (f.Info (Cmd::bypassAllBlocks).defaultKeypresses.isEmpty());
    // These two differ in alt alone. If that modifier were lost, both commands would claim the
    // same key press.
    EXPECT_NE (f.Info (Cmd::saveSnapshot).defaultKeypresses[0], f.Info (Cmd::saveCopy).defaultKeypresses[0]);
}

TEST (CommandTooltips, DescriptionOrNameThenEveryAssignedKey)
{
    CommandFixture f;
    juce::ApplicationCommandManager commands;
    // Registering has to come first, because the default mappings are built from the info of the
    // registered commands.
    commands.registerAllCommandsForTarget (f.target.get());
    commands.getKeyMappings()->resetToDefaultMappings();

    // The expected key text is built with getTextDescription, since the name of the command key
    // differs between platforms.
    EXPECT_EQ (GetCommandTooltip (f.target.get(), &commands, Cmd::tuner),
               "Show Tuner [" + juce::KeyPress ('T', juce::ModifierKeys::commandModifier, 0).getTextDescription() + "]");
    // Adds a second key to the first. The tooltip takes its keys from the current mappings and not
    // from the defaults, and gives each one its own brackets.
    commands.getKeyMappings()->addKeyPress (Cmd::tuner, juce::KeyPress (juce::KeyPress::F5Key));
    EXPECT_TRUE (GetCommandTooltip (f.target.get(), &commands, Cmd::tuner).endsWith ("] [F5]"));
    // A command with no key gets its text alone, without brackets.
    EXPECT_EQ (GetCommandTooltip (f.target.get(), &commands, Cmd::bypassAllBlocks), "Bypass All Blocks");
    EXPECT_EQ (GetCommandTooltip (f.target.get(), nullptr, Cmd::tuner), "");
}

TEST (CommandEnabling, AuditionGuidanceTicksExactlyTheStoredChoice)
{
    TK7GlobalConfiguration config;
    // Without a configuration the choice falls back to "every".
    EXPECT_EQ (GetAuditionGuidanceCommand (nullptr), Cmd::auditionGuidanceEvery);
    // The comparison is exact, including case: "Session" with a capital is not recognised and
    // falls back to "every".
    for (auto [value, id] : { std::pair<const char*, int> { "session", Cmd::auditionGuidanceSession }, { "never", Cmd::auditionGuidanceNever }, { "every", Cmd::auditionGuidanceEvery },
                              { "Session", Cmd::auditionGuidanceEvery }, { "", Cmd::auditionGuidanceEvery } })
    {
        config.m_namDownloadGuidance = value;
        EXPECT_EQ (GetAuditionGuidanceCommand (&config), id) << value;
    }
}
