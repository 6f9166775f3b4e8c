// The control bar in the running editor against the simulated unit on a
// pseudo-terminal, with the real 33 ms heartbeat: what the user types, steps
// and taps reaches the unit, the bar follows the unit by polling, and a
// choice from its menus runs once.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/ControlUnitContent.h"
#include "link/PresetDump.h"
#include "sim/PtyUnit.h"
#include "sim/SimPackedPreset.h"
#include "skin/DesktopOpener.h"
#include "skin/OrnUtilities.h"
#include "support/AppSettingsFile.h"
#include "support/FamilyPresets.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "widgets/CommandIds.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNMeter.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
// ASSERT_TRUE needs a function returning void. On failure it marks the test failed and leaves this
// helper, not its caller, so SetUp calls it as its last step.
void WriteSettings (const juce::String& port, const juce::String& snapshots)
{
    ASSERT_TRUE (tk7test::WriteAppSettings (port, { { "SHOW_TOOLTIPS", "0" }, { "SNAPSHOTS_DIR", snapshots } }));
}

// SetUp prepares the unit, its port and the settings file but starts no application. Each test
// calls Start or StartAndSettle itself, so it can still change the unit's state before the first
// connection.
class ControlBarEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        // The state is filled before the endpoint exists, so nothing can read it half prepared.
        // Indexes count from 0 while the names count from 1: sceneNames[0] is "Scene 1" and
        // sceneNames[7] is "Scene 8".
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.presetNames[0] = "First Light";
            s.presetNames[5] = "Fifth Avenue";
            for (size_t i = 0; i < 8; ++i)
                s.sceneNames[i] = "Scene " + std::to_string (i + 1);
            s.grid[8] = 58;
            s.parameters[{ 58, 6 }] = 4.0f;
            // The first test expects this load back on the bar as "CPU 42.5%".
            s.statusLoad = 42.5f;
            return 0;
        });
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        ASSERT_TRUE (endpoint->IsOpen());
        snapshots.createDirectory();
        WriteSettings (linkPath, snapshots.getFullPathName());
    }

    // The application goes first, while the unit can still answer it, then the endpoint, then the
    // variable. googletest calls TearDown even after a fatal failure in SetUp, so app may still be
    // null here.
    void TearDown() override
    {
        if (app != nullptr)
        {
            // When initialiseApp was not reached or returned false, shutdownApp is skipped and the
            // object is just destroyed.
            if (started)
                app->shutdownApp();
            app.reset();
        }
        endpoint.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    // Several tests in one process each build an application, so AllowNewRun comes before the new
    // instance. The empty quit action has to be in place before initialiseApp, so that a quit
    // requested during start-up does nothing to the test process.
    bool Start()
    {
        TK7SingletonContainer::AllowNewRun();
        juce::JUCEApplicationBase::createInstance = &CreateApplicationInstance;
        // The factory returns a bare pointer; from here app owns the instance, and TearDown
        // releases it.
        app.reset (static_cast<TK7RazeApplication*> (CreateApplicationInstance()));
        app->m_quitAction = [] {};
        started = app->initialiseApp();
        return started;
    }

    /** Started and connected, every definition read (there is no cache) and the bar enabled. */
    bool StartAndSettle()
    {
        // The order matters: Window() dereferences m_mainWindow, so it is evaluated after Start
        // has succeeded. The null check is what lets tests use Bar() afterwards.
        if (! Start() || Window().m_controlUnit == nullptr)
            return false;
        // A result of OPERATION_DONE is not enough by itself; the query must also be inactive and
        // the bar must have a valid status and be enabled. The limit is four minutes, and a
        // timeout returns false.
        return tk7test::RunMessageLoopUntil (
            [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active
                         && Bar().statusValid && Bar().controlsEnabled; },
            240000);
    }

    // These accessors dereference without checks, so they may be used only after a successful
    // start.
    OstraDeviceManager& Dm() { return *app->m_singletons.m_deviceManager; }
    MainAppWindow& Window() { return *app->m_mainWindow; }
    TK7ControlUnitContent& Bar() { return *Window().m_controlUnit; }

    // Runs f on the simulated unit's state through WithState. The plain auto return type drops
    // references, so a test gets a copy that no longer changes while the unit runs on.
    template <typename F>
    auto Unit (F&& f)
    {
        return unit.WithState (std::forward<F> (f));
    }

    /** Dump requests the unit received for the edited preset (7F 00 00), and no other dump. */
    int EditedPresetDumpsAsked()
    {
        // The count covers every message in the unit's list, so callers take it before and after
        // an action and compare the difference. A request with other address bytes fails the test
        // but is still counted.
        int edited = 0;
        // The size check comes first because bytes 5 to 8 are read below; begin() + 9 is the
        // exclusive end of the three address bytes 6, 7 and 8.
        for (const auto& m : unit.ReceivedMessages())
            if (m.size() > 9 && m[5] == 0x03)
            {
                EXPECT_EQ (std::vector<uint8_t> (m.begin() + 6, m.begin() + 9), (std::vector<uint8_t> { 0x7F, 0x00, 0x00 }))
                    << "a dump of a stored preset";
                ++edited;
            }
        return edited;
    }

    // Sets the entered text and sends the notification directly, without a text editor or key
    // events. The test of the last preset number goes through real key presses instead.
    static void Type (KorFxReadout* readout, const juce::String& text)
    {
        ASSERT_NE (readout, nullptr);
        readout->m_enteredText = text;
        readout->NotifyListeners (kNotifyValueTyped, true, 0);
    }

    // The order of these members matters. linkPath and snapshots are initialised from temp.dir, so
    // temp comes first; destruction runs in reverse, so app goes before dialogs, and endpoint
    // before the unit it was built on.
    tk7test::TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("TK7-Unit").getFullPathName();
    juce::File snapshots = temp.dir.getChildFile ("Snapshots");
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    tk7test::RecordingDialogs dialogs;
    std::unique_ptr<TK7RazeApplication> app;
    // Result of initialiseApp, which tells TearDown whether shutdownApp is due.
    bool started = false;
};
} // namespace

TEST_F (ControlBarEndToEnd, TheUserDrivesTheUnitAndTheBarFollows)
{
    ASSERT_TRUE (Start());
    ASSERT_NE (Window().m_controlUnit, nullptr);
    auto& bar = Bar();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.statusValid && bar.controlsEnabled; }, 60000));
    // Without a definitions cache the first connection reads every definition; the bar is
    // disabled while that runs.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active
                     && bar.controlsEnabled; },
        240000));
    EXPECT_EQ (bar.labelConnectedStatus->getText(), "Connected!");
    EXPECT_EQ (bar.editPresetName->GetShownText(), "First Light");
    // The amp text and the tempo are waited for together. The starting tempo of 120 also gives the
    // tap test below a value to move away from.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return bar.labelInfoAmp1->getText() == "Amp 1: (A) Ironwood 100" && bar.lastTempo == 120; }, 10000))
        << bar.labelInfoAmp1->getText();
    EXPECT_EQ (bar.labelCpu->getText(), "CPU 42.5%");

    // A typed preset number.
    Type (bar.editPresetNumber.get(), "005");
    // The wait is on the name because "Fifth Avenue" has to come from the unit, whereas the number
    // was typed here. This unit has no display offset set, so "005" is index 5.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.editPresetName->GetShownText() == "Fifth Avenue"; }, 15000));
    EXPECT_EQ (Unit ([] (tk7sim::UnitState& s) { return s.currentPreset; }), 5);
    EXPECT_EQ (bar.editPresetNumber->GetShownText(), "005");

    // Scenes: next from 1, previous wraps from 1 to 8.
    bar.buttonClicked (bar.btnSceneUp.get());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.editSceneNumber->GetShownText() == "S02"; }, 15000));
    // The unit counts scenes from 0 and the field from 1, so S02 is currentScene 1.
    EXPECT_EQ (Unit ([] (tk7sim::UnitState& s) { return s.currentScene; }), 1);
    // The field and the operation are waited for separately: the next click is sent once
    // opChangeScene has ended, so two scene changes do not overlap.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opChangeScene.active; }, 20000));
    bar.buttonClicked (bar.btnSceneDown.get());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.editSceneNumber->GetShownText() == "S01"; }, 15000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opChangeScene.active; }, 20000));
    // The field shows S01 again at this point, so this step back is the one that wraps to S08,
    // whose button has index 7.
    bar.buttonClicked (bar.btnSceneDown.get());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.editSceneNumber->GetShownText() == "S08"; }, 15000));
    EXPECT_TRUE (bar.sceneButtons[7]->getToggleState());

    // Both names.
    Type (bar.editPresetName.get(), "Renamed Lead");
    // The preset's rename has to end before the scene's begins. The wait after it checks both
    // fields at once, so the second rename must not bring back the old preset name.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opSetPresetName.active; }, 15000));
    Type (bar.editSceneName.get(), "Big Chorus");
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return bar.editPresetName->GetShownText() == "Renamed Lead" && bar.editSceneName->GetShownText() == "Big Chorus"; },
        15000));
    // Scene 8 is still current after the wrap above, so the new name replaces "Scene 8" at index
    // 7.
    EXPECT_EQ (Unit ([] (tk7sim::UnitState& s) { return s.sceneNames[7]; }), "Big Chorus");

    // A tapped tempo: two taps 400 ms apart make 150.
    double tapClock = 10000.0;
    bar.hiResClock = [&] { return tapClock; };
    bar.btnTap->NotifyListeners (kNotifyActivated, true, 0);
    tapClock += 400.0;
    bar.btnTap->NotifyListeners (kNotifyActivated, true, 0);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.lastTempo == 150; }, 15000)) << bar.lastTempo;
    // The bar's own value is not proof that the tempo was sent, so the unit's parameter is read as
    // well.
    EXPECT_EQ (Unit ([] (tk7sim::UnitState& s) { return s.parameters[{ 2, 32 }]; }), 150.0f);
    EXPECT_EQ (bar.beatPeriod, 400u);

    // The bar's snapshot button writes the unit's dump of the edited preset.
    app->m_singletons.m_configuration->m_snapshotsFolder = snapshots.getFullPathName();
    const auto dumpsBefore = EditedPresetDumpsAsked();
    bar.btnSnapshot->NotifyListeners (kNotifyActivated, true, 0);
    // SetUp created the folder empty, so exactly one file means that one snapshot was written.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return snapshots.getNumberOfChildFiles (juce::File::findFiles) == 1; }, 20000))
        << "snapshot operation result " << (int) Dm().opFileSnapshot.result << ", alert " << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    const auto file = snapshots.findChildFiles (juce::File::findFiles, false)[0];
    // The file name starts with the name typed earlier in this test, so it also shows that the
    // rename is what the snapshot used. The rest of the name is left unchecked.
    EXPECT_TRUE (file.getFileName().startsWith ("Renamed Lead_")) << file.getFileName();
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_GT (written.getSize(), 0u);
    EXPECT_EQ (written, Dm().lastPresetDump);
    // 0xF0 is the MIDI start byte of a system exclusive message. The cast is needed because the
    // block holds char, which may be signed, and 0xF0 would then compare as -16.
    EXPECT_EQ ((uint8_t) written[0], 0xF0);
    EXPECT_EQ (EditedPresetDumpsAsked(), dumpsBefore + 1) << "the unit was asked for the edited preset";

    // A load over the threshold, then an overload.
    Unit ([] (tk7sim::UnitState& s) { return s.statusLoad = 93.0f; });
    // The warning takes the meter's place, while the text goes on showing the measured load.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.labelCpuWarning->isVisible(); }, 10000));
    EXPECT_FALSE (bar.meterCpu->isVisible());
    EXPECT_EQ (bar.labelCpu->getText(), "CPU 93.0%");
    tk7test::SaveScreenshot (bar, "control_bar_end_to_end_warning");

    // The load stays at 93, so the "CPU 100%" checked below comes from the overload flag and not
    // from the load figure.
    Unit ([] (tk7sim::UnitState& s) { return s.overload = 1; });
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.labelCpuOverload->isVisible(); }, 10000));
    EXPECT_EQ (bar.labelCpu->getText(), "CPU 100%");
    // Checked at the end, so an alert raised by any of the steps above fails the test.
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (ControlBarEndToEnd, AChoiceFromTheBarsMenusRunsOnce)
{
    ASSERT_TRUE (StartAndSettle());
    auto& bar = Bar();
    auto& content = *Window().m_content;
    ASSERT_NE (content.m_sceneManager, nullptr);
    ASSERT_FALSE (content.m_sceneManager->isVisible());

    // "Manage", a toggle, from the scene picker's menu: the scene manager opens
    // and stays open, and the next choice closes it.
    for (const bool open : { true, false })
    {
        // The answer is set again on each pass, before the click that opens the menu.
        dialogs.menuAnswers = { Cmd::sceneManager };
        bar.buttonClicked (bar.btnScenePicker.get());
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
        EXPECT_EQ (content.m_sceneManager->isVisible(), open);
        // The button's light may follow the panel later, so it gets a wait of its own, whereas the
        // panel must have changed once the posted messages are delivered.
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.btnSceneManager->getToggleState() == open; }, 5000));
    }

    // "Show Folder" from the snapshot menu opens the snapshots folder once.
    juce::StringArray opened;
    // The launcher records the command line and reports success, so no file manager opens during
    // the test.
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& arguments) {
        opened.add (arguments.joinIntoString (" "));
        return true;
    });
    dialogs.menuAnswers = { Cmd::showSnapshotsFolder };
    bar.labelSnapshotArrow->NotifyListeners (kNotifyFocus, true, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    // The recorder refers to the local `opened`, so it must not stay installed once this test is
    // over.
    DesktopOpener::SetLauncher (nullptr);
    ASSERT_EQ (opened.size(), 1) << opened.joinIntoString ("\n");
    EXPECT_TRUE (opened[0].contains (snapshots.getFullPathName())) << opened[0];

    // A snapshot entry, a plain item the bar runs itself, is loaded once: its
    // file has gone, so the one run tells so and drops the entry.
    auto* list = app->m_singletons.m_stringPairList;
    ASSERT_NE (list, nullptr);
    // Clearing the list first puts the new entry at index 0, the argument the menu answer below
    // carries.
    list->Clear();
    list->Add ("gone", snapshots.getChildFile ("gone.syx").getFullPathName());
    const auto alertsBefore = dialogs.alerts.size();
    dialogs.menuAnswers = { Cmd::WithArgument (Cmd::loadSnapshot, 0) };
    bar.labelSnapshotArrow->NotifyListeners (kNotifyFocus, true, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (list->GetCount(), 0);
    // The count and the text work together: one new alert rules out a second message, and the text
    // rules out the one given when the entry is no longer in the list.
    ASSERT_EQ (dialogs.alerts.size(), alertsBefore + 1);
    EXPECT_FALSE (dialogs.alerts.back().message.startsWith ("Unable to locate snapshot file")) << "a second run found no entry";
}

TEST_F (ControlBarEndToEnd, APanelButtonLightsWhileWhatItOpensShows)
{
    ASSERT_TRUE (StartAndSettle());
    auto& bar = Bar();
    auto& content = *Window().m_content;

    ORNPaintedButton* const chain[] = { bar.btnQuickBuild.get(), bar.btnPerform.get(), bar.btnFootControl.get(),
                                        bar.btnPerPresetPb.get(), bar.btnSceneManager.get(), bar.btnSetlists.get(),
                                        bar.btnControllers.get(), bar.btnSetup.get() };
    for (auto* b : chain)
        ASSERT_NE (b, nullptr);
    // True when the given button is lit and the other seven are dark. Each button's state is
    // compared with whether it is the expected one, so a second light fails as surely as a missing
    // one.
    const auto onlyLit = [&] (ORNPaintedButton* lit) {
        for (auto* b : chain)
            if (b->getToggleState() != (b == lit))
                return false;
        return true;
    };

    // Each button as the player clicks it; what it opens, then the bar's light.
    struct Row
    {
        ORNPaintedButton* button;
        std::function<bool()> opened;
    };
    // Controllers and Setup both use the effect editor, so its effect id, 2 or 1, tells them apart
    // rather than its visibility.
    const Row rows[] = {
        { bar.btnPerform.get(), [&] { return content.m_performCtrls->isVisible(); } },
        { bar.btnSceneManager.get(), [&] { return content.m_sceneManager->isVisible(); } },
        { bar.btnSetlists.get(), [&] { return content.m_songSetList->isVisible(); } },
        { bar.btnControllers.get(), [&] { return content.m_effectEditor->m_effectId == 2; } },
        { bar.btnSetup.get(), [&] { return content.m_effectEditor->m_effectId == 1; } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.button->getName());
        row.button->NotifyListeners (kNotifyActivated, true, 0);
        ASSERT_TRUE (tk7test::RunMessageLoopUntil (row.opened, 20000));
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return onlyLit (row.button); }, 5000));
        // Closing everything gives the next row a clean start; a panel left open could keep its
        // own button lit.
        content.HideAllDialogs (true, true);
        content.HidePanels (true);
    }

    // Block Info lights while the grid shows the blocks' information.
    EXPECT_FALSE (bar.btnBlockInfo->getToggleState());
    bar.btnBlockInfo->NotifyListeners (kNotifyActivated, true, 0);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return content.m_gridUnit->IsShowingBlockInfo(); }, 5000));
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.btnBlockInfo->getToggleState(); }, 5000));
    bar.btnBlockInfo->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! bar.btnBlockInfo->getToggleState(); }, 5000));
}

// A unit that numbers its presets from 1: the field takes the last number,
// typed as a player types it, and the unit loads the last preset; the wheel
// steps up to that number and no further.
TEST_F (ControlBarEndToEnd, WithTheDisplayOffsetOneTheLastPresetNumberCanBeTypedAndWheeled)
{
    // Set before the application starts, so the offset is there from its first read. Index 511 is
    // shown as 511 + 1 = 512, and index 0 as "001".
    Unit ([] (tk7sim::UnitState& s) {
        s.parameters[{ 1, 72 }] = 1.0f; // presets shown from 001
        s.presetNames[511] = "Last Stand";
        s.presetNames[510] = "Next To Last";
        s.logGeneric = true;
        return 0;
    });
    ASSERT_TRUE (StartAndSettle());
    auto& bar = Bar();
    auto& field = *bar.editPresetNumber;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return field.GetShownText() == "001"; }, 20000)) << field.GetShownText();

    auto* peer = field.getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer takes positions in its own coordinates, so the field's centre goes from screen to
    // peer. The clicks and the wheel share this point.
    const auto at = peer->globalToLocal (field.getScreenBounds().getCentre().toFloat());
    // A click made of three events: the pointer arrives with no button, the left button goes down,
    // and it is released.
    auto press = [&] {
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            tk7test::SendPeerMouse (*peer, at, mods);
    };
    // Looked up afresh on each call, because the label has a text editor only while it is being
    // edited and gives null otherwise.
    auto editor = [&] { return field.m_editLabel->getCurrentTextEditor(); };
    auto typeKeys = [&] (const juce::String& keys) {
        for (auto c : keys)
            peer->handleKeyPress (juce::KeyPress ((int) c, 0, c));
    };

    press();
    // The keys go to the window, which passes them to the focused component, so typing has to wait
    // until the editor has the focus.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor() != nullptr && editor()->hasKeyboardFocus (false); }, 5000));
    // Connecting has filled the log with queries of its own; clearing it here leaves what the
    // typed number causes.
    Unit ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });
    typeKeys ("512");
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.editPresetName->GetShownText() == "Last Stand"; }, 15000))
        << bar.editPresetName->GetShownText();
    EXPECT_EQ (field.GetShownText(), "512");
    std::vector<uint32_t> loads;
    Unit ([&] (tk7sim::UnitState& s) {
        for (auto& q : s.genericLog)
            if (q.subFunction == 39)
                loads.push_back (q.value);
        return 0;
    });
    // The braces make a list of one element, 511, not 511 elements. A second load, or one of 512,
    // would fail the comparison.
    EXPECT_EQ (loads, std::vector<uint32_t> { 511 }) << "the unit loads its last preset, shown as 512";

    // The wheel while editing: down to 511, then up twice stops at 512.
    press();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor() != nullptr; }, 5000));
    auto wheel = [&] (float deltaY) {
        juce::MouseWheelDetails d { 0.0f, deltaY, false, false, false };
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(), d);
    };
    // Half a unit of wheel travel is one step here: 512 goes to 511, then back to 512, and the
    // third turn must leave it there. The editor's text is read at once, without running the
    // message loop.
    wheel (-0.5f);
    EXPECT_EQ (editor()->getText(), "511");
    wheel (0.5f);
    wheel (0.5f);
    EXPECT_EQ (editor()->getText(), "512");
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
}

// A preset file imported from the Preset menu goes into the edit buffer and no
// stored preset; Export Preset and Save as Template write the edited preset the
// unit gives for its dump, each where the player chose.
TEST_F (ControlBarEndToEnd, APresetFileGoesIntoTheEditBufferAndTheExportsWriteIt)
{
    ASSERT_TRUE (StartAndSettle());
    auto& commands = app->m_commandManager;
    const auto file = temp.dir.getChildFile ("Imported.syx");
    const auto preset = tk7test::FamilyPreset (tk7sim::unitModel, "Imported Tone", 327);
    const auto dump = tk7test::DumpOf (tk7sim::EncodeSimPreset (preset), tk7sim::unitModel, 0, 9);
    ASSERT_TRUE (file.replaceWithData (dump.getData(), dump.getSize()));

    // The file chooser is answered in advance, so the answer has to be set before the command is
    // invoked.
    dialogs.openAnswers = { file };
    ASSERT_TRUE (commands.invokeDirectly (Cmd::importPreset, false));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Unit ([] (tk7sim::UnitState& s) { return s.editBufferName; }) == "Imported Tone"; }, 30000))
        << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    // Read after the edit buffer has taken the new name, when the import has reached the unit.
    EXPECT_TRUE (Unit ([] (tk7sim::UnitState& s) { return s.writtenPresets; }).empty()) << "no stored preset written";
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Bar().editPresetName->GetShownText() == "Imported Tone"; }, 20000));

    // A copy taken before the exports, so both files are compared with the preset as it was right
    // after the import.
    const auto editBuffer = Unit ([] (tk7sim::UnitState& s) { return s.editBuffer; });
    for (auto [command, name] : { std::pair { (int) Cmd::exportPreset, "exported.syx" }, std::pair { (int) Cmd::saveAsTemplate, "template.syx" } })
    {
        SCOPED_TRACE (name);
        const auto chosen = temp.dir.getChildFile (name);
        dialogs.saveAnswers = { chosen };
        // Taken anew for each command, so the check below demands one fresh request to the unit
        // per export.
        const auto asked = EditedPresetDumpsAsked();
        ASSERT_TRUE (commands.invokeDirectly (command, false));
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return chosen.existsAsFile(); }, 30000))
            << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
        EXPECT_EQ (EditedPresetDumpsAsked(), asked + 1);
        juce::MemoryBlock written;
        ASSERT_TRUE (chosen.loadFileAsData (written));
        PRESET_DUMP read;
        ASSERT_TRUE (ParsePresetDumpStream (written.getData(), written.getSize(), read));
        // The parsed data is bytes and the edit buffer is 16-bit words, so the count is halved;
        // memcpy avoids reading the bytes through a pointer of another type.
        std::vector<uint16_t> words (read.data.getSize() / 2);
        std::memcpy (words.data(), read.data.getData(), words.size() * 2); // little-endian host
        EXPECT_EQ (words, editBuffer) << "the imported preset, as the edit buffer holds it";
    }
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}
