#include "commands/CommandInfo.h"
#include "commands/CommandTestSupport.h"

#include <gtest/gtest.h>

using tk7test::CommandFixture;

namespace
{
/** One row of the enabling rules: a fixture, a command and what it shows. */
struct RuleCase
{
    const char* name;
    std::function<void (CommandFixture&)> setup;
    int id;
    bool enabled;
    bool ticked = false;
};

void SelectedBlock (CommandFixture& f, uint16_t id, int channels = 4, int channel = 0)
{
    f.Place (1, 2, id, channels, channel);
    f.Select (1, 2);
}

void InScene (CommandFixture& f, int scene)
{
    f.Place (0, 0, 37, 1, 0, scene);
}
} // namespace

TEST (CommandEnabling, EachRuleOfTheTableDecidesEnabledAndTicked)
{
    auto nothing = [] (CommandFixture&) {};
    auto block = [] (CommandFixture& f) { SelectedBlock (f, 70); };
    auto shunt = [] (CommandFixture& f) { SelectedBlock (f, 1024, 1); };
    auto fourChannels = [] (CommandFixture& f) { SelectedBlock (f, 70, 4, 1); };
    auto sixChannels = [] (CommandFixture& f) { SelectedBlock (f, 58, 6, 5); };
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
    auto controllers = [] (CommandFixture& f) { f.shell.editor.shown = 2; };
    auto amp = [] (CommandFixture& f) {
        SelectedBlock (f, 58);
        f.shell.editor.shown = 58;
    };
    auto snapshots = [] (CommandFixture& f) { f.snapshots.Add ("one", "/s/one.syx"); };
    // Held by the test, not by a static that outlives the framework's leak count.
    juce::UndoManager undo;
    auto undoable = [&undo] (CommandFixture& f) {
        struct Step : juce::UndoableAction
        {
            bool perform() override { return true; }
            bool undo() override { return true; }
        };
        undo.clearUndoHistory();
        undo.perform (new Step());
        f.shell.undo = &undo;
    };
    auto manager = [] (CommandFixture& f) {
        f.shell.dialogOpen = true;
        f.shell.managerVisible = true;
    };

    const RuleCase cases[] = {
        { "no block: cut", nothing, 1200, false },
        { "block: cut", block, 1200, true },
        { "block: copy", block, 1201, true },
        { "block: delete", block, 1203, true },
        { "block: bypass", block, 1206, true },
        { "block: next channel", block, 1207, true },
        { "block in row 1: row up", block, 1210, true },
        { "block in column 2: column left", block, 1212, true },
        { "block: disconnect all without cables", block, 1205, false },
        { "shunt: delete", shunt, 1203, true },
        { "shunt: cut", shunt, 1200, false },
        { "shunt: copy", shunt, 1201, false },
        { "shunt: bypass", shunt, 1206, false },
        { "perform: cut", perform, 1200, false },
        { "perform: copy", perform, 1201, false },
        { "perform: delete", perform, 1203, false },
        { "perform: reset channel", perform, 1208, false },
        { "perform: row down", perform, 1211, false },
        { "perform: bypass", perform, 1206, false },
        { "perform: library save with no block", [] (CommandFixture& f) { f.shell.performVisible = true; }, 1700, true },
        { "no block: library save", nothing, 1700, false },
        { "dialog: cut", dialog, 1200, false },
        { "dialog: paste", dialog, 1202, false },
        { "dialog: tuner", dialog, 1301, true },
        { "dialog: manage presets", dialog, 1302, true },
        { "dialog: preset list export", dialog, 1304, true },
        { "dialog: preferences", dialog, 1400, true },
        { "dialog: pause", dialog, 1404, true },
        { "dialog: add to performance", dialog, 2516, true },
        { "dialog: browser without manager", dialog, 2204, false },
        { "manager: browser select all", manager, 2204, true },
        { "busy: pause", busy, 1404, true },
        { "busy: copy", busy, 1201, false },
        { "busy: preferences", busy, 1400, false },
        { "four channels: A", fourChannels, 2408, true },
        { "four channels: B ticked", fourChannels, 2409, true, true },
        { "four channels: D", fourChannels, 2411, true },
        { "four channels: E", fourChannels, 2412, false },
        { "four channels: F", fourChannels, 2413, false },
        { "four channels: set to D", fourChannels, 2493, true },
        { "four channels: set to E", fourChannels, 2494, false },
        { "four channels: copy A to D", fourChannels, 2416, true },
        { "four channels: copy A to E", fourChannels, 2417, false },
        { "four channels: copy D to C", fourChannels, 2434, true },
        { "four channels: copy E to A", fourChannels, 2438, false },
        { "six channels: F", sixChannels, 2413, true },
        { "six channels: set to F", sixChannels, 2495, true },
        { "six channels: copy F to E", sixChannels, 2448, true },
        { "six channels: A not ticked", sixChannels, 2408, true, false },
        { "shunt: copy to all channels", shunt, 2511, false },
        { "block: copy to all channels", block, 2511, true },
        { "block: copy channel to clipboard", block, 2509, true },
        { "empty clipboard: paste", clipboard (0), 1202, false },
        { "compressor clipboard, cell selected: paste", clipboard (7), 1202, true },
        { "controllers clipboard, delay selected: paste", clipboard (2), 1202, false },
        { "controllers clipboard, controllers shown: paste",
          [] (CommandFixture& f) {
              f.dm().blockClipboard.effectType = 2;
              f.shell.editor.shown = 2;
          },
          1202, true },
        { "empty channel clipboard", channelClipboard (0), 2510, false },
        { "delay channel clipboard on a delay", channelClipboard (13), 2510, true },
        { "compressor channel clipboard on a delay", channelClipboard (7), 2510, false },
        { "controllers shown: copy", controllers, 1201, true },
        { "controllers shown: cut", controllers, 1200, false },
        { "scene 1: scene 1 ticked", scene (0), 1109, true, true },
        { "scene 3: copy to scene 3", scene (2), 2482, false },
        { "scene 3: copy to scene 4", scene (2), 2483, true },
        { "scene 3: swap with scene 3", scene (2), 1605, false },
        { "scene 3: copy to end", scene (2), 2489, true },
        { "scene 8: copy to end", scene (7), 2489, false },
        { "scene 8: scene 8 ticked", scene (7), 1116, true, true },
        { "no status: scene 1 ticked", nothing, 1109, true, true },
        { "empty snapshot list: clear", nothing, 1901, false },
        { "snapshot list: clear", snapshots, 1901, true },
        { "amp shown and selected: soft reset", amp, 2550, true },
        { "delay: soft reset", block, 2550, false },
        { "nothing to undo", nothing, 2542, false },
        { "a step to undo", undoable, 2542, true },
        { "a step to undo, nothing to redo", undoable, 2543, false },
        { "dialog open, a step to undo", [=] (CommandFixture& f) { undoable (f); f.shell.dialogOpen = true; }, 2542, true },
        { "library rename without selection", nothing, 1701, false },
        { "library rename with selection", [] (CommandFixture& f) { f.shell.editor.librarySelection = true; }, 1702, true },
        { "block: insert at cell", block, 2000, true },
        { "no cell: insert", nothing, 2000, false },
        { "block: insert shunt", block, 1209, true },
        { "NAM manager on this unit", nothing, 1315, false },
        { "NAM capture on this unit", nothing, 2556, false },
        { "audition guidance", nothing, 2553, false, true },
        { "tools: tuner", nothing, 1301, true },
        { "help: about", nothing, 2301, true },
    };
    for (auto& c : cases)
    {
        CommandFixture f;
        c.setup (f);
        EXPECT_EQ (f.Enabled (c.id), c.enabled) << c.name;
        EXPECT_EQ (f.Ticked (c.id), c.ticked) << c.name;
    }
}

TEST (CommandEnabling, DisconnectedAndPausedLeaveOnlyTheirShortLists)
{
    CommandFixture f (true); // the transport has no port open
    SelectedBlock (f, 70);
    for (int id : { 1316, 1400, 1401, 1402, 1900, 2300, 2301, 2302, 2303, 2548, 2549 })
        EXPECT_TRUE (f.Enabled (id)) << id;
    for (int id : { 1200, 1201, 1105, 1100, 1118, 1300, 1302, 1404, 2550, 1611, 2551 })
        EXPECT_FALSE (f.Enabled (id)) << id;

    f.g.devices.transport.SetCommPaused (true);
    for (int id : { 1401, 1402, 1404 })
        EXPECT_TRUE (f.Enabled (id)) << id;
    for (int id : { 1400, 1316, 2301 })
        EXPECT_FALSE (f.Enabled (id)) << id;
    EXPECT_TRUE (f.Ticked (1404)) << "the pause shows the transport's state";
    f.g.devices.transport.SetCommPaused (false);
}

TEST (CommandEnabling, TextsComeFromTheRowsTablesAndTheState)
{
    CommandFixture f;
    EXPECT_EQ (f.Info (1109).shortName, "Change Scene");
    EXPECT_EQ (f.Info (1109).description, "Select Scene 1");
    InScene (f, 2);
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        std::memcpy (f.dm().status.sceneNames[1], " Verse  ", 8);
    }
    EXPECT_EQ (f.Info (1110).shortName, "Scene 2: Verse");

    auto info = f.Info (1208);
    EXPECT_EQ (info.shortName, "Reset Current Channel");
    EXPECT_EQ (info.categoryName, "Block");
    EXPECT_EQ (f.Info (2414).categoryName, "Channel");
    EXPECT_EQ (f.Info (2550).categoryName, "Channel");
    EXPECT_EQ (f.Info (1122).categoryName, "Preset Navigation");
    EXPECT_EQ (f.Info (1301).description, "Show Tuner");
    EXPECT_TRUE (f.Info (9999).shortName.isEmpty()) << "no row, no texts";

    // Channel items take the channel's name unless it repeats the item's.
    SelectedBlock (f, 70);
    f.shell.editor.channelNames[{ 70, 1 }] = "Clean";
    f.shell.editor.channelNames[{ 70, 2 }] = "Channel C";
    EXPECT_EQ (f.Info (2409).shortName, "Channel B: Clean");
    EXPECT_EQ (f.Info (2410).shortName, "Channel C");
    EXPECT_EQ (f.Info (2408).shortName, "Channel A");
}

TEST (CommandKeys, CommandBecomesCtrlOptionAltAndTheCollisionIsSettled)
{
    CommandFixture f;
    struct Case
    {
        int id;
        int key;
        bool command, shift, alt;
    };
    const Case cases[] = {
        { 1000, 'S', true, true, false },  { 1119, 'S', true, true, true },   { 1118, 'S', true, false, false },
        { 1100, juce::KeyPress::backspaceKey, true, true, false },            { 1203, juce::KeyPress::backspaceKey, false, false, false },
        { 1214, juce::KeyPress::spaceKey, false, true, true },                { 1123, juce::KeyPress::pageUpKey, true, false, false },
        { 1218, juce::KeyPress::pageDownKey, false, false, false },           { 1404, juce::KeyPress::F8Key, false, false, false },
        { 1301, 'T', true, false, false }, { 2550, 'R', true, false, false }, { 2413, 'F', false, false, false },
    };
    for (auto& c : cases)
    {
        const auto info = f.Info (c.id);
        ASSERT_EQ (info.defaultKeypresses.size(), 1) << c.id;
        const auto& key = info.defaultKeypresses[0];
        EXPECT_EQ (key.getKeyCode(), c.key) << c.id;
        EXPECT_EQ (key.getModifiers().isCommandDown(), c.command) << c.id;
        EXPECT_EQ (key.getModifiers().isShiftDown(), c.shift) << c.id;
        EXPECT_EQ (key.getModifiers().isAltDown(), c.alt) << c.id;
    }
    EXPECT_TRUE (f.Info (1611).defaultKeypresses.isEmpty());
    EXPECT_NE (f.Info (1000).defaultKeypresses[0], f.Info (1119).defaultKeypresses[0]);
}

TEST (CommandTooltips, DescriptionOrNameThenEveryAssignedKey)
{
    CommandFixture f;
    juce::ApplicationCommandManager commands;
    commands.registerAllCommandsForTarget (f.target.get());
    commands.getKeyMappings()->resetToDefaultMappings();

    EXPECT_EQ (GetCommandTooltip (f.target.get(), &commands, 1301),
               "Show Tuner [" + juce::KeyPress ('T', juce::ModifierKeys::commandModifier, 0).getTextDescription() + "]");
    commands.getKeyMappings()->addKeyPress (1301, juce::KeyPress (juce::KeyPress::F5Key));
    EXPECT_TRUE (GetCommandTooltip (f.target.get(), &commands, 1301).endsWith ("] [F5]"));
    EXPECT_EQ (GetCommandTooltip (f.target.get(), &commands, 1611), "Bypass All Blocks");
    EXPECT_EQ (GetCommandTooltip (f.target.get(), nullptr, 1301), "");
}

TEST (CommandEnabling, AuditionGuidanceTicksExactlyTheStoredChoice)
{
    TK7GlobalConfiguration config;
    EXPECT_EQ (GetAuditionGuidanceCommand (nullptr), 2553);
    for (auto [value, id] : { std::pair<const char*, int> { "session", 2554 }, { "never", 2555 }, { "every", 2553 },
                              { "Session", 2553 }, { "", 2553 } })
    {
        config.m_namDownloadGuidance = value;
        EXPECT_EQ (GetAuditionGuidanceCommand (&config), id) << value;
    }
}
