// The preset, scene, block and channel commands in the running editor against
// the simulated unit on a pseudo-terminal with the real heartbeat: each
// command's operation reaches the unit and the editor follows by polling.
#include "ApplicationFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/GridUnitContent.h"
#include "model/EffectTypes.h"
#include "sim/PtyUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/UnitContent.h"
#include "skin/ColoredMenuItem.h"
#include "skin/ImageDepot.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/ScrollableListTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

class CommandsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }
    GridUnitContent& Grid() { return *Window().m_content->m_gridUnit; }

    bool WaitFor (std::function<bool()> done) { return tk7test::RunMessageLoopUntil (std::move (done), 60000); }

    /** Nothing queued or running and the grid enabled again. */
    bool Settled()
    {
        return WaitFor ([&] { return Dm().operationQueue.isEmpty() && Target().m_commandsEnabled && Grid().isEnabled(); });
    }

    void Select (int row, int column)
    {
        ASSERT_TRUE (WaitFor ([&] { return Grid().GetCell (row, column)->isEnabled(); }));
        Grid().GetCell (row, column)->setToggleState (true, juce::sendNotificationSync);
    }

    uint32_t UnitCell (int row, int column)
    {
        uint32_t word = 0;
        unit.WithState ([&] (tk7sim::UnitState& s) { word = s.grid[(size_t) (column * 4 + row)] & 0xFFFF; });
        return word;
    }
};

TEST_F (CommandsEndToEnd, BlockAndChannelCommandsReachTheUnit)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid.fill (0);
        s.grid[1] = 46;       // row 1, column 0: Compressor 1
        s.grid[4 * 2 + 1] = 47; // row 1, column 2: Compressor 2
        s.grid[4 * 4 + 1] = 70; // row 1, column 4: Delay 1
        s.grid[4 * 9 + 0] = 58; // row 0, column 9: Amp
        s.channels[70] = 3;
        s.logGeneric = true;
    });
    ASSERT_TRUE (Start());
    Window().setVisible (false); // nothing here needs the window drawn
    ASSERT_TRUE (WaitFor ([&] { return Identified() && Grid().GetCell (1, 4)->GetEffectId() == 70; }));
    ASSERT_TRUE (Settled());

    // Next Channel from the last channel wraps to A.
    Select (1, 4);
    Target().Perform (Cmd::nextChannel);
    ASSERT_TRUE (WaitFor ([&] {
        uint32_t channel = 99;
        unit.WithState ([&] (tk7sim::UnitState& s) { channel = s.channels[70]; });
        return channel == 0;
    }));
    ASSERT_TRUE (Settled());

    // Copy a compressor, paste it into the other one (same type: no insert).
    Select (1, 0);
    Target().Perform (Cmd::copyBlock);
    ASSERT_TRUE (WaitFor ([&] { return Dm().blockClipboard.effectType == 7; }));
    ASSERT_TRUE (Settled());
    Select (1, 2);
    Target().Perform (Cmd::pasteBlock);
    ASSERT_TRUE (Settled());
    EXPECT_EQ (Dm().opBlockPaste.result, OPERATION_DONE);
    EXPECT_EQ (Dm().opInsertBlock.result, OPERATION_IDLE) << "no block was inserted";

    // Both compressors the unit offers are placed: a paste onto an empty cell says so.
    Select (2, 6);
    Target().Perform (Cmd::pasteBlock);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to complete Block Paste.\nAll available Compressor blocks are in use.");
    dialogs.alerts.clear();

    // A delay onto an empty cell: the second delay is inserted there first, then pasted into.
    Select (1, 4);
    Target().Perform (Cmd::copyBlock);
    ASSERT_TRUE (WaitFor ([&] { return Dm().blockClipboard.effectType == 13; }));
    ASSERT_TRUE (Settled());
    Select (2, 6);
    Target().Perform (Cmd::pasteBlock);
    ASSERT_TRUE (WaitFor ([&] { return UnitCell (2, 6) == 71; }))
        << "cell " << UnitCell (2, 6) << ", alert " << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    ASSERT_TRUE (Settled());
    EXPECT_EQ (Dm().opBlockPaste.result, OPERATION_DONE);
    ASSERT_TRUE (WaitFor ([&] { return Grid().GetCell (2, 6)->GetEffectId() == 71; }));

    // Insert Shunt on an empty cell takes the first free shunt.
    Select (3, 8);
    Target().Perform (Cmd::insertShunt);
    ASSERT_TRUE (WaitFor ([&] { return UnitCell (3, 8) == 1024; }));
    ASSERT_TRUE (Settled());

    // Soft reset of the amp's current channel (firmware 10 and later).
    Select (0, 9);
    Target().Perform (Cmd::softResetAmpChannel);
    ASSERT_TRUE (WaitFor ([&] {
        bool reset = false;
        unit.WithState ([&] (tk7sim::UnitState& s) { reset = ! s.softResets.empty() && s.softResets.back() == 58; });
        return reset;
    }));
    ASSERT_TRUE (Settled());

    // Copy the current scene to the end: every later scene is a destination.
    unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
    Target().Perform (Cmd::copySceneToEnd);
    ASSERT_TRUE (Settled());
    int copies = 0;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        for (auto& q : s.genericLog)
            copies += q.subFunction == 79 ? 1 : 0;
    });
    EXPECT_EQ (copies, 7);
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

// What each scene, bypass and channel command sends the unit, read from the
// unit's request log: the arguments its operation carried, as they arrive
// (the dispatch tests read them off the operations).
TEST_F (CommandsEndToEnd, SceneBypassAndChannelCommandsSendTheUnitTheirArguments)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid.fill (0);
        s.grid[1] = 46;         // row 1, column 0: Compressor 1
        s.grid[4 * 4 + 1] = 70; // row 1, column 4: Delay 1
        s.grid[4 * 9 + 0] = 58; // row 0, column 9: Amp
        s.channels[70] = 0;
        s.currentScene = 0;
        s.logGeneric = true;
    });
    ASSERT_TRUE (Start());
    Window().setVisible (false);
    ASSERT_TRUE (WaitFor ([&] { return Identified() && Grid().GetCell (1, 4)->GetEffectId() == 70; }));
    ASSERT_TRUE (Settled());
    Select (1, 4);

    // "sub-function effect parameter value: data" of every request of the given sub-functions.
    auto sent = [&] (std::initializer_list<uint32_t> subFunctions, bool withValue) {
        juce::StringArray got;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            for (auto& q : s.genericLog)
                if (std::find (subFunctions.begin(), subFunctions.end(), q.subFunction) != subFunctions.end())
                {
                    juce::String line;
                    line << (int) q.subFunction << " " << (int) q.effect << " " << (int) q.parameter;
                    if (withValue)
                        line << " " << (int) q.value;
                    line << ":";
                    for (auto b : q.data)
                        line << " " << (int) b;
                    got.add (line);
                }
        });
        return got.joinIntoString (", ");
    };
    auto repeat = [] (const juce::String& line, int times) {
        juce::StringArray lines;
        for (int i = 0; i < times; ++i)
            lines.add (line);
        return lines.joinIntoString (", ");
    };
    juce::StringArray toAll, sceneSteps;
    for (int d = 0; d < 8; ++d)
    {
        toAll.add ("79 0 0 0: " + juce::String (d) + " 0");
        sceneSteps.add ("36 0 1 " + juce::String (d) + ":");
    }
    sceneSteps.add ("36 0 1 0:"); // back to the scene it was in

    struct Case
    {
        int command;
        std::initializer_list<uint32_t> subFunctions;
        juce::String expected;
        bool withValue = true; // a toggle and a channel copy carry no value of theirs
    };
    const Case cases[] = {
        { Cmd::copySceneTo5, { 79 }, "79 0 0 0: 4 0" },
        { Cmd::copySceneToAll, { 79 }, toAll.joinIntoString (", ") },
        { Cmd::swapWithScene5, { 156 }, "156 0 0 0: 4 0" },
        { Cmd::bypassAllBlocks, { 18 }, "18 46 0 1:, 18 70 0 1:, 18 58 0 1:" },
        { Cmd::channelC, { 22, 87 }, "22 70 0 2:" },
        { Cmd::allScenesChannelB, { 22 }, repeat ("22 70 0 1:", 8) },
        { Cmd::allScenesChannelB, { 36 }, sceneSteps.joinIntoString (", ") },
        { Cmd::bypassInAllScenes, { 18 }, repeat ("18 70 0 1:", 8) },
        { Cmd::bypassEngage, { 18, 20 }, "20 70 0:", false },
        { Cmd::copyChannelAToB, { 78 }, "78 70 0: 0 1", false },
        { Cmd::selectScene5, { 36 }, "36 0 1 4:" },
        { Cmd::resetCurrentChannel, { 52 }, "52 70 0:", false },
        // Asked first (answered OK): the selected cell, then column right by one.
        { Cmd::moveColumnRight, { 48, 54 }, "48 0 0 17:, 54 0 0 261:" },
    };
    for (const auto& c : cases)
    {
        unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
        ASSERT_TRUE (Target().Perform (c.command)) << c.command;
        ASSERT_TRUE (Settled()) << c.command;
        EXPECT_EQ (sent (c.subFunctions, c.withValue), c.expected) << "command " << c.command;
    }
    int scene = -1;
    unit.WithState ([&] (tk7sim::UnitState& s) { scene = s.currentScene; });
    EXPECT_EQ (scene, 4);
    EXPECT_EQ (UnitCell (1, 5), 70u) << "the delay moved one column right";

    // Delete Block of the moved delay: its cell, then the delete.
    unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
    ASSERT_TRUE (WaitFor ([&] { return Grid().GetCell (1, 5)->GetEffectId() == 70; }));
    Select (1, 5);
    ASSERT_TRUE (Target().Perform (Cmd::deleteBlock));
    ASSERT_TRUE (Settled());
    EXPECT_EQ (sent ({ 48, 51 }, true).upToFirstOccurrenceOf (",", false, false), "48 0 0 21:");
    EXPECT_EQ (UnitCell (1, 5), 0u);

    // Insert from the Block menu, the block in the command's upper half, at the selected empty cell.
    unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); });
    ASSERT_TRUE (WaitFor ([&] { return Grid().GetCell (1, 5)->GetEffectId() == 0; }));
    Select (2, 2);
    ASSERT_TRUE (Target().Perform (Cmd::WithArgument (Cmd::insertBlock, 70)));
    ASSERT_TRUE (Settled());
    EXPECT_TRUE (sent ({ 50 }, false).startsWith ("50 70 0:")) << sent ({ 48, 50 }, true);
    EXPECT_EQ (UnitCell (2, 2), 70u);
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (CommandsEndToEnd, PresetCommandsAskAndReachTheUnit)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = 0;
        s.presetNames[5] = "Clean";
    });
    ASSERT_TRUE (Start());
    Window().setVisible (false);
    ASSERT_TRUE (WaitFor ([&] { return Identified(); }));
    ASSERT_TRUE (Settled());

    // The preset list reads the names first, then opens with all 512; a choice changes the preset.
    auto& picker = *Window().m_content->m_pickerWindow;
    Target().Perform (Cmd::showPresetList);
    ASSERT_TRUE (WaitFor ([&] { return picker.isVisible() && picker.m_items.size() == 512; }))
        << "purpose " << Target().m_pickerPurpose << ", items " << picker.m_items.size();
    EXPECT_EQ (Target().m_pickerPurpose, PickerPurpose::changePreset);
    EXPECT_EQ (picker.m_items[5]->name, "Clean");
    EXPECT_EQ (picker.m_items[5]->numberText, "  005  ");
    ASSERT_TRUE (Settled());
    picker.SetResult (PickerWindow::resultChosen, { 5 });
    ASSERT_TRUE (WaitFor ([&] {
        int preset = -1;
        unit.WithState ([&] (tk7sim::UnitState& s) { preset = s.currentPreset; });
        return preset == 5;
    }));
    ASSERT_TRUE (WaitFor ([&] { return ! picker.isVisible() && Dm().statusValid && Dm().status.presetNumber == 5; }));
    EXPECT_EQ (Target().m_pickerPurpose, PickerPurpose::none);
    ASSERT_TRUE (Settled());
    unit.WithState ([] (tk7sim::UnitState& s) { s.currentPreset = 0; });
    Dm().ChangePreset (0, false);
    ASSERT_TRUE (WaitFor ([&] { return Dm().statusValid && Dm().status.presetNumber == 0; }));
    ASSERT_TRUE (Settled());

    // Previous from the first preset goes to the last of 512.
    Target().Perform (Cmd::previousPreset);
    ASSERT_TRUE (WaitFor ([&] {
        int preset = -1;
        unit.WithState ([&] (tk7sim::UnitState& s) { preset = s.currentPreset; });
        return preset == 511;
    }));
    ASSERT_TRUE (WaitFor ([&] { return Dm().statusValid && Dm().status.presetNumber == 511; }));
    ASSERT_TRUE (Settled());

    // Clear asks first; OK clears on the unit.
    dialogs.answers = { true };
    Target().Perform (Cmd::clearPreset);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].message, "Are you sure you want to clear the current preset?");
    ASSERT_TRUE (Settled());
    EXPECT_EQ (Dm().opClearPreset.result, OPERATION_DONE);

    // Save To names the slot, its name and the current preset's.
    dialogs.answers = { true };
    EXPECT_TRUE (Target().ConfirmSaveTo (5));
    ASSERT_EQ (dialogs.questions.size(), 2u);
    EXPECT_TRUE (dialogs.questions[1].message.startsWith ("Are you sure you want to replace preset (005) \""))
        << dialogs.questions[1].message;
    ASSERT_TRUE (Settled());
    bool written = false;
    unit.WithState ([&] (tk7sim::UnitState& s) { written = s.storedPresets.count (5) != 0; });
    EXPECT_TRUE (written);

    // An unnamed preset cannot be saved block by block.
    unit.WithState ([] (tk7sim::UnitState& s) { s.presetNames[(size_t) s.currentPreset] = ""; });
    ASSERT_TRUE (WaitFor ([&] { return Dm().statusValid && Dm().status.presetName[0] == 0; }));
    dialogs.alerts.clear();
    Target().Perform (Cmd::saveAllBlocksToLibrary);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "You must enter a valid preset name to run this command.");
    EXPECT_FALSE (Dm().opLibraryQueryCommand.active);
}

// The preset picker marks a name with the colour the store keeps for exactly
// that name: presets whose names differ only in case keep their own marks, and
// "None" given to one of them sticks. In Save a Copy the status line shows the
// first selected preset, however many are selected.
TEST_F (CommandsEndToEnd, ThePresetPickerKeepsEachNamesOwnMarkAndSaveACopyShowsTheFirstSelectedPreset)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = 0;
        s.presetNames[5] = "Clean";
        s.presetNames[6] = "clean";
        s.presetNames[7] = "Lead";
    });
    ASSERT_TRUE (Start());
    Window().setVisible (false);
    ASSERT_TRUE (WaitFor ([&] { return Identified(); }));
    ASSERT_TRUE (Settled());
    auto& picker = *Window().m_content->m_pickerWindow;
    ASSERT_NE (picker.m_colorMenu, nullptr);
    const auto& entries = picker.m_colorMenu->m_colorFilterItems;
    ASSERT_GT (entries.size(), 4);
    ASSERT_EQ (entries[1]->GetText(), "Red");
    ASSERT_EQ (entries[4]->GetText(), "Green");
    const auto red = entries[1]->GetColour().getARGB(), green = entries[4]->GetColour().getARGB();
    constexpr int kAssignColor = 1317;

    auto open = [&] (int command) {
        Target().Perform (command);
        return WaitFor ([&] { return picker.isVisible() && picker.m_items.size() == 512 && picker.m_list->GetCellCount() >= 512; });
    };
    auto close = [&] {
        picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        return WaitFor ([&] { return ! picker.isVisible(); });
    };
    auto markOf = [&] (int preset) {
        const auto& item = picker.m_list->GetCell (preset)->m_item;
        return item.useBackgroundColour ? item.backgroundColour : 0u;
    };
    // A right click on a preset, the colour chosen from its "Assign Color" menu.
    auto assign = [&] (int preset, int entry) {
        dialogs.menuAnswers = { kAssignColor + entry };
        const auto menus = dialogs.menus.size();
        listtest::Click (*picker.m_list->GetCell (preset), listtest::rightButton);
        return WaitFor ([&] { return dialogs.menus.size() > menus && markOf (preset) == entries[entry]->GetColour().getARGB(); });
    };

    ASSERT_TRUE (open (Cmd::showPresetList));
    ASSERT_EQ (picker.m_items[6]->name, "clean");
    ASSERT_TRUE (assign (5, 1)); // "Clean" red
    ASSERT_TRUE (close());
    ASSERT_TRUE (open (Cmd::showPresetList));
    EXPECT_EQ (markOf (5), red);
    EXPECT_EQ (markOf (6), 0u) << "\"clean\" holds no mark of its own";

    ASSERT_TRUE (assign (6, 4)); // "clean" green
    ASSERT_TRUE (close());
    ASSERT_TRUE (open (Cmd::showPresetList));
    EXPECT_EQ (markOf (5), red);
    EXPECT_EQ (markOf (6), green);

    ASSERT_TRUE (assign (6, 0)); // "None" on "clean"
    ASSERT_TRUE (close());
    ASSERT_TRUE (open (Cmd::showPresetList));
    EXPECT_EQ (markOf (5), red);
    EXPECT_EQ (markOf (6), 0u) << "None sticks";
    ASSERT_TRUE (close());

    // Save a Copy: a click selects a preset, a shift-click two more; the status line keeps the first.
    ASSERT_TRUE (open (Cmd::saveCopy));
    ASSERT_TRUE (picker.m_save->isVisible());
    auto& status = *picker.m_status;
    listtest::Click (*picker.m_list->GetCell (5));
    ASSERT_TRUE (WaitFor ([&] { return status.m_middleText == "Clean"; }));
    EXPECT_EQ (status.m_leftText, "005");
    listtest::Click (*picker.m_list->GetCell (7), listtest::With (juce::ModifierKeys::shiftModifier));
    ASSERT_TRUE (WaitFor ([&] { return picker.m_list->GetSelectedCount() == 3; }));
    picker.m_list->dispatchPendingMessages();
    picker.dispatchPendingMessages();
    EXPECT_EQ (status.m_overrideText, "");
    EXPECT_EQ (status.m_leftText, "005");
    EXPECT_EQ (status.m_middleText, "Clean");
    ASSERT_TRUE (close());
}

// Revert Preset from its menu item loads the stored preset again over the
// edits, and a channel copied from one delay and pasted onto the current
// channel of another lands there: each checked in what the unit holds.
TEST_F (CommandsEndToEnd, RevertPresetAndChannelPasteReachTheUnit)
{
    static constexpr int preset = 3;
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentPreset = preset;
        tk7sim::SeedPresets (s);
        for (auto* grid : { &s.grid, &s.storedPresets[preset].grid })
        {
            grid->fill (0);
            (*grid)[4 * 4 + 1] = 70; // row 1, column 4: Delay 1
            (*grid)[4 * 6 + 1] = 71; // row 1, column 6: Delay 2
        }
        for (auto* channels : { &s.channels, &s.storedPresets[preset].channels })
        {
            (*channels)[70] = 1;
            (*channels)[71] = 2;
        }
        s.logGeneric = true;
    });
    ASSERT_TRUE (Start());
    Window().setVisible (false);
    ASSERT_TRUE (WaitFor ([&] { return Identified() && Grid().GetCell (1, 6)->GetEffectId() == 71; }));
    ASSERT_TRUE (Settled());

    // An edit on the unit, then Revert Preset.
    const auto stored = unit.WithState ([] (tk7sim::UnitState& s) { return s.storedPresets[preset].parameters[{ 70, 5 }]; });
    unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::FrontPanelEdit (s, 70, 5, 0.77f); s.genericLog.clear(); });
    ASSERT_TRUE (WaitFor ([&] { return Dm().statusValid && Dm().status.presetEdited != 0; }));
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::revertPreset, false));
    ASSERT_TRUE (Settled());
    EXPECT_EQ (Dm().opRevertPreset.result, OPERATION_DONE);
    unit.WithState ([&] (tk7sim::UnitState& s) {
        std::vector<uint32_t> changes;
        for (auto& q : s.genericLog)
            if (q.subFunction == 39)
                changes.push_back (q.value);
        EXPECT_EQ (changes, std::vector<uint32_t> { (uint32_t) preset }) << "the preset it was on, loaded again";
        EXPECT_FALSE (s.edited);
        EXPECT_EQ ((s.parameters[{ 70, 5 }]), stored) << "the edit is gone";
    });

    // Channel B of Delay 1 copied, pasted onto Delay 2's current channel, C.
    const int p = GetEffectTypeInfo (13)->paramCount;
    auto words = [&] (int id) {
        return unit.WithState ([id] (tk7sim::UnitState& s) {
            auto it = s.blockData.find (id);
            return it != s.blockData.end() ? it->second : tk7sim::SyntheticBlock (id);
        });
    };
    auto slice = [p] (const std::vector<uint16_t>& w, int k) {
        return std::vector<uint16_t> (w.begin() + k * p, w.begin() + (k + 1) * p);
    };
    const auto source = words (70), before = words (71);
    ASSERT_GE ((int) source.size(), 4 * p);
    ASSERT_GE ((int) before.size(), 4 * p);
    ASSERT_TRUE (WaitFor ([&] { int32_t c = -1; return Dm().GetBlockChannel (71, c) && c == 2; }));
    Select (1, 4);
    ASSERT_TRUE (Target().Perform (Cmd::copyChannelToClipboard));
    ASSERT_TRUE (Settled());
    EXPECT_EQ (Dm().opChannelCopy.result, OPERATION_DONE);
    Select (1, 6);
    ASSERT_TRUE (Target().Perform (Cmd::pasteChannelClipboard));
    ASSERT_TRUE (Settled());
    EXPECT_EQ (Dm().opChannelPaste.result, OPERATION_DONE);
    const auto after = words (71);
    ASSERT_GE ((int) after.size(), 4 * p);
    EXPECT_EQ (slice (after, 2), slice (source, 1));
    for (int k : { 0, 1, 3 })
        EXPECT_EQ (slice (after, k), slice (before, k)) << "channel " << k;
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}
