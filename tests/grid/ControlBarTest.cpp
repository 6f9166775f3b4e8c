/*
 * Drives the bar from both of its sides. Unit state goes into the device manager through the
 * fixture's SetStatus, SetCell and Event, and the bar picks it up at its next UpdateFromDevice.
 * User input goes to the widgets through Notify, Type and buttonClicked, and ends as a command in
 * the host's log or as an operation in the manager's queue. A fixture built with true also has a
 * simulated unit, which sees an operation once RunQueued has carried it over. Time is the
 * fixture's own clock, moved by hand, so blinking, tapping and polling give the same result on
 * each run.
 */
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
// The control bar built from the editor's skin: its widgets, what clicks,
// typed values, menus and drops do, how it follows the device manager, and
// the files it writes.
#include "device/DeviceEvents.h"
#include "grid/ControlBarTestSupport.h"
#include "support/PeerMouse.h"
#include "support/MessageLoop.h"
#include "support/RepaintSpy.h"
#include "support/Screenshot.h"

using bartest::BarFixture;
namespace E = DeviceEvent;

// Pins the layout by numbers, so a changed skin or a widget tied to the wrong skin element shows
// up with its name. The state before any unit is connected is checked at the end.
TEST (ControlBar, EveryWidgetOfTheSkinStandsAtItsPlace)
{
    BarFixture f;
    auto& b = *f.bar;
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 0, 1280, 147));

    const std::pair<juce::Component*, juce::Rectangle<int>> places[] = {
        { b.labelConnectedStatus.get(), { 36, 56, 200, 22 } }, { b.labelConnectedDevice.get(), { 16, 82, 230, 22 } },
        { b.labelSceneSelect.get(), { 255, 34, 116, 15 } },    { b.btnPresetPicker.get(), { 375, 43, 71, 22 } },
        { b.btnScenePicker.get(), { 375, 78, 71, 22 } },       { b.btnPresetUp.get(), { 455, 41, 26, 13 } },
        { b.btnSceneDown.get(), { 455, 91, 26, 13 } },         { b.editPresetNumber.get(), { 487, 40, 41, 28 } },
        { b.editSceneNumber.get(), { 487, 75, 41, 28 } },      { b.editPresetName.get(), { 535, 40, 444, 28 } },
        { b.editSceneName.get(), { 535, 75, 444, 28 } },       { b.labelInfoAmp1.get(), { 475, 119, 255, 22 } },
        { b.labelInfoAmp2.get(), { 730, 119, 255, 22 } },      { b.btnControllers.get(), { 15, 118, 82, 22 } },
        { b.btnPerform.get(), { 359, 118, 82, 22 } },          { b.btnPbMasking.get(), { 995, 118, 24, 22 } },
        { b.btnFootControl.get(), { 1023, 118, 68, 22 } },     { b.btnPerPresetPb.get(), { 1095, 118, 85, 22 } },
        { b.btnSetlists.get(), { 1184, 118, 85, 22 } },        { b.btnSnapshot.get(), { 1005, 50, 35, 35 } },
        { b.labelSnapshotArrow.get(), { 1003, 85, 39, 20 } },  { b.btnSave.get(), { 1058, 50, 83, 35 } },
        { b.ledSave.get(), { 7, 9, 17, 17 } },                 { b.btnSetup.get(), { 1195, 55, 58, 22 } },
        { b.labelEdited.get(), { 1073, 88, 56, 18 } },         { b.btnTuner.get(), { 839, 5, 64, 22 } },
        { b.btnTap.get(), { 919, 5, 64, 22 } },                { b.editTempo.get(), { 990, 5, 65, 22 } },
        { b.ledTempo.get(), { 1060, 11, 10, 10 } },            { b.labelCpu.get(), { 1062, 6, 92, 22 } },
        { b.meterCpu.get(), { 1155, 9, 115, 15 } },            { b.labelCpuWarning.get(), { 1155, 9, 70, 15 } },
        { b.labelCpuOverload.get(), { 1075, 9, 150, 15 } },    { b.btnCpuInfo.get(), { 1228, 5, 42, 22 } },
        { b.labelLogo.get(), { 13, 7, 214, 33 } },
        { b.sceneButtons[0].get(), { 257, 50, 23, 23 } },      { b.sceneButtons[3].get(), { 344, 50, 23, 23 } },
        { b.sceneButtons[4].get(), { 257, 79, 23, 23 } },      { b.sceneButtons[7].get(), { 344, 79, 23, 23 } },
    };
    for (auto& [component, expected] : places)
    {
        ASSERT_NE (component, nullptr) << expected.toString();
        EXPECT_EQ (component->getBounds(), expected) << component->getName();
        // Bounds are relative to the parent. The save light sits inside the save button, so its
        // place at 7, 9 is measured from that button and the check against the bar does not apply.
        EXPECT_TRUE (b.getLocalBounds().contains (component->getBounds()) || component->getParentComponent() != &b)
            << component->getName();
    }

    ASSERT_NE (b.svgConnected, nullptr);
    ASSERT_NE (b.svgDisonnected, nullptr);
    // The pictures are the skin's vector drawings, each placed where its element puts it.
    const std::pair<juce::Drawable*, juce::Point<float>> pictures[] = {
        { b.svgBackground.get(), { 0, 0 } }, { b.svgConnected.get(), { 16, 58 } },
        { b.svgDisonnected.get(), { 16, 58 } }, { b.svgInfo.get(), { 456, 120 } },
    };
    for (auto& [picture, at] : pictures)
    {
        auto* drawing = dynamic_cast<juce::DrawableComposite*> (picture);
        ASSERT_NE (drawing, nullptr) << at.toString();
        // A drawing's bounding box is a parallelogram; the outer call gives the upright rectangle
        // around it, whose corner is the place the skin names.
        EXPECT_EQ (drawing->getBoundingBox().getBoundingBox().getPosition(), at);
    }
    EXPECT_EQ (b.ledSave->getParentComponent(), b.btnSave.get());
    EXPECT_EQ (b.labelInfoAmp1->getName(), "AmpInfoPopopLauncher");
    EXPECT_EQ (b.labelInfoAmp2->getName(), "AmpInfoPopopLauncher");
    EXPECT_EQ (b.labelSnapshotArrow->getText(), juce::String::charToString ((juce::juce_wchar) 0xC9));
    EXPECT_TRUE (b.btnPbMasking->getClickingTogglesState());
    // The meter starts with the limit used until a unit's firmware is known.
    EXPECT_FLOAT_EQ (b.meterCpu->GetStyle().clipAt, 0.80f);
    EXPECT_EQ (b.editPresetName->m_charMaskIndex, 10);
    EXPECT_FLOAT_EQ (b.editPresetName->m_charMaskAlpha, 0.5f);
    // The array counts from 0 and the titles from 1, so index 5 is scene 6.
    EXPECT_EQ (b.sceneButtons[5]->getTitle(), "Scene 6");
    EXPECT_EQ (b.bubbleTimeMs, 2000);

    // It starts disabled and disconnected.
    EXPECT_FALSE (b.controlsEnabled);
    EXPECT_FALSE (b.btnTuner->isEnabled());
    EXPECT_FALSE (b.editPresetNumber->isEnabled());
    EXPECT_EQ (b.labelConnectedStatus->getText(), "Disconnected!");
    EXPECT_EQ (b.labelCpu->getText(), "CPU 0.0%");
}

// With an empty skin no widget is created, so each of these calls has to cope with null widget
// pointers. The alert proves that the snapshot code still runs far enough to report its missing
// folder.
TEST (ControlBar, ABarWithoutSkinWorksWithNoWidgets)
{
    TK7ControlUnitContent bar ({}, {});
    bar.SetConnected (true);
    bar.UpdateFromDevice();
    bar.SetControlsEnabled (true);
    // While this object lives, dialogs are recorded here instead of being shown.
    tk7test::RecordingDialogs dialogs;
    bar.WriteSnapshot(); // no folder to write to
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to generate unique name for snapshot.  Please try again.");
    bar.ShowBundleExport();
    EXPECT_TRUE (bar.getChildren().size() <= 1); // the hidden bubble only
}

// Sends a reason to each widget and compares the host's log with one command, or with an empty log
// where the case says 0. Buttons answer to activation, while the logo answers to the focus reason.
TEST (ControlBar, ClicksPerformTheirCommands)
{
    BarFixture f;
    auto& b = *f.bar;
    b.SetControlsEnabled (true);
    struct Case
    {
        ORNEffectParam* widget;
        int reason;
        int command;
    };
    const Case cases[] = {
        { b.btnTuner.get(), kNotifyActivated, Cmd::tuner },       { b.btnSave.get(), kNotifyActivated, Cmd::savePreset },
        { b.btnSnapshot.get(), kNotifyActivated, Cmd::saveSnapshot },    { b.btnControllers.get(), kNotifyActivated, Cmd::controllersPanel },
        { b.btnQuickBuild.get(), kNotifyActivated, Cmd::quickBuild },  { b.btnBlockInfo.get(), kNotifyActivated, Cmd::blockInformation },
        { b.btnSetup.get(), kNotifyActivated, Cmd::setupPanel },       { b.btnPerform.get(), kNotifyActivated, Cmd::performControls },
        { b.btnFootControl.get(), kNotifyActivated, Cmd::pbRaze }, { b.btnSceneManager.get(), kNotifyActivated, Cmd::sceneManager },
        { b.btnPerPresetPb.get(), kNotifyActivated, Cmd::pbPerPreset }, { b.btnSetlists.get(), kNotifyActivated, Cmd::pbSetsSongs },
        { b.sceneButtons[0].get(), kNotifyActivated, Cmd::selectScene1 }, { b.sceneButtons[7].get(), kNotifyActivated, Cmd::selectScene8 },
        { b.labelLogo.get(), kNotifyFocus, Cmd::about },
        // other reasons do nothing
        { b.btnTuner.get(), kNotifyFocus, 0 },              { b.labelLogo.get(), kNotifyValueTyped, 0 },
        { b.btnSetup.get(), kNotifyContextMenu, 0 },
    };
    for (auto& c : cases)
    {
        // The log is emptied for each case, so a command left from the case before cannot satisfy
        // this one.
        f.host.performed.clear();
        BarFixture::Notify (c.widget, c.reason);
        const std::vector<int> expected = c.command != 0 ? std::vector<int> { c.command } : std::vector<int> {};
        EXPECT_EQ (f.host.performed, expected) << "command " << c.command << " reason " << c.reason;
    }

    // These are plain JUCE buttons and reach the bar through buttonClicked rather than through a
    // widget notice.
    const std::pair<juce::Button*, int> drawn[] = {
        { b.btnPresetUp.get(), Cmd::nextPreset }, { b.btnPresetDown.get(), Cmd::previousPreset }, { b.btnPresetPicker.get(), Cmd::showPresetList },
    };
    for (auto& [button, command] : drawn)
    {
        f.host.performed.clear();
        b.buttonClicked (button);
        EXPECT_EQ (f.host.performed, std::vector<int> { command });
    }
}

// The order of the steps matters, as each expectation is the state left by the events so far. The
// library query that ends during a scene change must leave the bar disabled; the end of the scene
// change enables it.
TEST (ControlBar, DeviceEventsEnableAndDisable)
{
    BarFixture f;
    auto& b = *f.bar;
    const std::pair<int, bool> steps[] = {
        { E::queryDeviceVersionStarted, false }, { E::queryDeviceVersionDone, true }, { E::initializationStarted, false },
        { E::initializationDone, true }, { E::changeSceneStarted, false }, { E::libraryQueryDone, false },
        { E::changeSceneDone, true }, { E::savePresetStarted, false }, { E::savePresetDone, true },
    };
    for (auto& [code, enabled] : steps)
    {
        f.Event (code);
        EXPECT_EQ (b.controlsEnabled, enabled) << "after event " << code;
        EXPECT_EQ (b.btnTap->isEnabled(), enabled) << "after event " << code;
        EXPECT_EQ (b.editTempo->isEnabled(), enabled) << "after event " << code;
        EXPECT_EQ (b.labelInfoAmp1->isEnabled(), enabled) << "after event " << code;
    }
    EXPECT_EQ (b.lastBubbleText, "Preset saved.");
    // Nine events were sent, and at least eight of them must have made the host clear its menus.
    EXPECT_GE (f.host.menuClears, 8);

    // Paste and swap make the status stale.
    f.SetStatus (3, 1, "Lead");
    b.UpdateFromDevice();
    // The status must be valid at this point, or the check after the paste would pass without the
    // event doing anything.
    ASSERT_TRUE (b.statusValid);
    f.Event (DeviceEvent::pastePresetDone);
    EXPECT_FALSE (b.statusValid);
}

// Photographs the bar in both states and compares brightness, as a button can report itself
// disabled and still look usable.
TEST (ControlBar, GuardedButtonsLookDisabledWhileTheBarIsDisabled)
{
    BarFixture f;
    auto& b = *f.bar;
    b.SetConnected (true);
    f.Event (DeviceEvent::initializationDone);
    ASSERT_TRUE (b.btnFootControl->isEnabled());
    const auto area = b.btnFootControl->getBounds();
    const auto enabled = tk7test::Photograph (b);
    // A read of the unit (the preset names) disables the bar: the switch editor's button dims with it.
    f.Event (DeviceEvent::refreshPresetNamesStarted);
    ASSERT_FALSE (b.btnFootControl->isEnabled());
    const auto disabled = tk7test::Photograph (b);
    // The average colour of the button without its outer 2 pixels, so that the border and its
    // neighbours do not count.
    const auto face = [] (const juce::Image& image, juce::Rectangle<int> r) { return tk7test::MeanColour (image, r.reduced (2)); };
    // The margin keeps a rounding difference from passing for dimming.
    EXPECT_LT (face (disabled, area).getPerceivedBrightness(), face (enabled, area).getPerceivedBrightness() - 0.03f);
    // Its caption fades too: fewer bright label pixels.
    EXPECT_LT (tk7test::ShareNear (disabled, area, juce::Colour (0xffc6c6c6), 24),
               tk7test::ShareNear (enabled, area, juce::Colour (0xffc6c6c6), 24));
    // Enabled again, the face is back.
    f.Event (DeviceEvent::refreshPresetNamesDone);
    EXPECT_EQ (face (tk7test::Photograph (b), area), face (enabled, area));
}

// The typed number minus the display offset is the preset, and the result does not go below 0:
// with offset 1, "001" gives 0, "0" gives 0 as well and "128" gives 127. With offset 0, "127"
// stays 127.
TEST (ControlBar, TypedPresetNumbersHonourTheDisplayOffset)
{
    BarFixture f (true);
    const std::tuple<int, const char*, int> cases[] = { { 1, "001", 0 }, { 1, "0", 0 }, { 0, "127", 127 }, { 1, "128", 127 } };
    for (auto& [offset, text, preset] : cases)
    {
        // The fixture is shared by the cases, so the request log is emptied to show exactly one
        // preset change for each.
        f.ClearLog();
        f.config.m_presetNumberOffset = (uint16_t) offset;
        BarFixture::Type (f.bar->editPresetNumber.get(), text);
        EXPECT_TRUE (f.dm->opChangePreset.active) << text;
        ASSERT_TRUE (f.RunQueued()) << text;
        std::vector<uint32_t> changes;
        for (auto& q : f.Requests (39))
            changes.push_back (q.value);
        EXPECT_EQ (changes, std::vector<uint32_t> { (uint32_t) preset }) << text << " offset " << offset;
        EXPECT_EQ (f.Unit ([] (tk7sim::UnitState& s) { return s.currentPreset; }), preset) << text;
    }
}

// A name typed into the bar must land on the preset and scene that are current, and a scene number
// must lie between 1 and 8. Each accepted entry is followed through the queue to the simulated
// unit.
TEST (ControlBar, TypedNamesAndScenes)
{
    BarFixture f (true);
    auto& b = *f.bar;
    f.SetStatus (3, 2, "Lead");
    // The simulated unit is put on the same preset and scene as the manager's status; otherwise
    // the names would be written to a different slot from the one the bar shows.
    f.Unit ([] (tk7sim::UnitState& s) { s.currentPreset = 3; tk7sim::SelectScene (s, 2); return 0; });
    b.UpdateFromDevice();
    EXPECT_EQ (b.editSceneNumber->GetShownText(), "S03");

    BarFixture::Type (b.editPresetName.get(), "Crunch Rhythm");
    EXPECT_TRUE (f.dm->opSetPresetName.active);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.Unit ([] (tk7sim::UnitState& s) { return s.presetNames[3]; }), "Crunch Rhythm");

    BarFixture::Type (b.editSceneName.get(), "Solo");
    EXPECT_TRUE (f.dm->opSetSceneName.active);
    ASSERT_TRUE (f.RunQueued());
    const auto scenes = f.Unit ([] (tk7sim::UnitState& s) { return s.sceneNames; });
    EXPECT_EQ (scenes[2], "Solo") << "the current scene's name";
    // Exactly one scene carries the new name, so the other seven were left alone.
    EXPECT_EQ (std::count (scenes.begin(), scenes.end(), "Solo"), 1);

    // A scene number that is not 1 to 8 sends nothing and shows the real scene again.
    for (auto* bad : { "9", "0", "s", "" })
    {
        f.ClearOperations();
        // The field is given a different text first. Finding "S03" in it afterwards then proves
        // that the bar wrote the real scene back.
        b.editSceneNumber->SetValueText ("typed");
        BarFixture::Type (b.editSceneNumber.get(), bad);
        EXPECT_FALSE (f.dm->opChangeScene.active) << bad;
        EXPECT_EQ (b.editSceneNumber->GetShownText(), "S03") << bad;
    }
    // The letter in front is optional in either case, and the number counts from 1: "s5" selects
    // scene index 4.
    BarFixture::Type (b.editSceneNumber.get(), "s5");
    EXPECT_TRUE (f.dm->opChangeScene.active);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.Unit ([] (tk7sim::UnitState& s) { return s.currentScene; }), 4);
}

// A step needs the current scene as its starting point, so without a status nothing is sent. At
// the ends it wraps: up from 7 goes to 0, and down from 0 goes to 7.
TEST (ControlBar, SceneSteppingWrapsAndWaitsForTheRunningChange)
{
    BarFixture f (true);
    auto& b = *f.bar;
    b.buttonClicked (b.btnSceneUp.get());
    EXPECT_FALSE (f.dm->opChangeScene.active) << "no status yet";

    const std::tuple<int, juce::Button*, int> cases[] = {
        { 7, b.btnSceneUp.get(), 0 }, { 0, b.btnSceneDown.get(), 7 }, { 3, b.btnSceneUp.get(), 4 }, { 3, b.btnSceneDown.get(), 2 },
    };
    for (auto& [scene, button, expected] : cases)
    {
        f.SetStatus (0, scene, "x");
        // The capture gives the value a new name because a structured binding cannot be captured
        // directly before C++20.
        f.Unit ([scene = scene] (tk7sim::UnitState& s) { tk7sim::SelectScene (s, scene); return 0; });
        f.ClearLog();
        b.UpdateFromDevice();
        b.buttonClicked (button);
        ASSERT_TRUE (f.dm->opChangeScene.active);
        b.buttonClicked (button); // still running: nothing more
        // The second click came while the first change was active, so the queue still holds one
        // operation and the scene moves by one step, not two.
        EXPECT_EQ (f.dm->operationQueue.size(), 1);
        ASSERT_TRUE (f.RunQueued());
        std::vector<uint32_t> sent;
        for (auto& q : f.Requests (36))
            sent.push_back (q.value);
        EXPECT_EQ (sent, std::vector<uint32_t> { (uint32_t) expected }) << "from " << scene;
        EXPECT_EQ (f.Unit ([] (tk7sim::UnitState& s) { return s.currentScene; }), expected) << "from " << scene;
    }
}

// The tempo is 60000 divided by the milliseconds between two taps, so 1000 and 1500 give 120. Taps
// that arrive while a tempo is being sent must not queue another.
TEST (ControlBar, TappedTempoIsSentOnceAndClampedToTheParameter)
{
    BarFixture f (true);
    auto& b = *f.bar;
    b.SetControlsEnabled (true);
    auto unitTempo = [&] { return f.Unit ([] (tk7sim::UnitState& s) { return s.parameters[{ 2, 32 }]; }); };
    // The unit starts at a tempo that no tap here produces, so reading 120 later shows that the
    // tap arrived.
    f.Unit ([] (tk7sim::UnitState& s) { return s.parameters[{ 2, 32 }] = 90.0f; });

    f.now = 1000;
    BarFixture::Notify (b.btnTap.get(), kNotifyActivated);
    f.now = 1500;
    BarFixture::Notify (b.btnTap.get(), kNotifyActivated);
    ASSERT_TRUE (f.dm->opSetTempo.active);

    // Taps 100 ms apart would ask for 600 BPM; the unit still ends at 120 because the first
    // operation has not finished.
    f.now = 1600;
    BarFixture::Notify (b.btnTap.get(), kNotifyActivated);
    f.now = 1700;
    BarFixture::Notify (b.btnTap.get(), kNotifyActivated);
    EXPECT_EQ (f.dm->operationQueue.size(), 1) << "Set Tempo still runs";
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (unitTempo(), 120.0f) << "two taps 500 ms apart";
    EXPECT_EQ (f.Requests (9).size(), 1u) << "the taps while it ran sent nothing";

    // Two taps 2 ms apart would ask for 30000 BPM; the definition says 24 to 250.
    tk7sim::ParamDescription d;
    d.minimum = 24.0f;
    d.maximum = 250.0f;
    const auto data = tk7sim::DefinitionData (d, 32);
    ASSERT_TRUE (f.effects.SetParamDefinition (2, 32, juce::MemoryBlock (data.data(), data.size())));
    // Forgets the earlier taps. Without this the tap at 5000 would be measured against the last
    // one at 1700 instead of starting a new pair.
    b.tap = {};
    f.now = 5000;
    BarFixture::Notify (b.btnTap.get(), kNotifyActivated);
    f.now = 5002;
    BarFixture::Notify (b.btnTap.get(), kNotifyActivated);
    ASSERT_TRUE (f.dm->opSetTempo.active);
    ASSERT_TRUE (f.RunQueued());
    // The request for 30000 is cut to the upper limit of the definition set above.
    EXPECT_EQ (unitTempo(), 250.0f);
}

// The values come from two sources: the status gives preset, scene and edited mark, while an amp's
// model name arrives on its own as a parameter value. Labels must be right before the name comes,
// after it, and after the status is lost.
TEST (ControlBar, ShowsPresetSceneEditedMarkAndAmps)
{
    BarFixture f;
    auto& b = *f.bar;
    f.Event (DeviceEvent::queryDeviceVersionDone); // enabled: the save LED lights only inside an enabled button
    // With this offset preset index 0 is shown as "001". Scene index 4 is shown as "S05" whatever
    // the offset.
    f.config.m_presetNumberOffset = 1;
    f.SetStatus (0, 4, "Clean Machine", true);
    f.SetCell (9, 58);
    b.UpdateFromDevice();

    EXPECT_EQ (b.editPresetNumber->GetShownText(), "001");
    EXPECT_EQ (b.editPresetName->GetShownText(), "Clean Machine");
    EXPECT_EQ (b.editSceneNumber->GetShownText(), "S05");
    EXPECT_EQ (b.editSceneName->GetShownText(), "Scene name 5");
    EXPECT_TRUE (b.labelEdited->isVisible());
    EXPECT_TRUE (b.ledSave->isEnabled());
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ (b.sceneButtons[(size_t) n]->getToggleState(), n == 4);
    EXPECT_EQ (b.amps[0].cell, 9);
    // The amp is known from its grid cell already, but its model name has not arrived, so the text
    // ends after the channel letter.
    EXPECT_EQ (b.labelInfoAmp1->getText(), "Amp 1: (A) ");
    EXPECT_EQ (b.labelInfoAmp2->getText(), "") << "no second amp";

    PARAM_VALUE name;
    name.effectId = 58;
    name.paramId = 6;
    name.displayText = "Granite Lead";
    b.OnParamValue (name);
    // With room for a second amp the second label says that it is not used; without it the label
    // stays empty.
    b.twoAmps = true;
    b.UpdateFromDevice();
    EXPECT_EQ (b.labelInfoAmp1->getText(), "Amp 1: (A) Granite Lead");
    EXPECT_EQ (b.labelInfoAmp2->getText(), "Amp 2: Not Used");

    // Polled again unchanged, then renamed on the unit: the label follows the rename.
    b.OnParamValue (name);
    b.UpdateFromDevice();
    name.displayText = "Granite Crunch";
    b.OnParamValue (name);
    b.UpdateFromDevice();
    EXPECT_EQ (b.labelInfoAmp1->getText(), "Amp 1: (A) Granite Crunch");

    // The status goes: everything empties and no scene is lit.
    {
        // The status is shared with the device manager's own work, so the flag is changed under
        // its lock.
        const juce::ScopedLock sl (f.dm->statusLock);
        f.dm->statusValid = false;
    }
    b.UpdateFromDevice();
    EXPECT_EQ (b.editPresetNumber->GetShownText(), "");
    EXPECT_EQ (b.editSceneNumber->GetShownText(), "");
    EXPECT_FALSE (b.labelEdited->isVisible());
    for (auto& button : b.sceneButtons)
        EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (b.labelInfoAmp1->getText(), "Amp 1: Not Used");
}

// The limit itself counts as too high: 79.9 shows the meter, 80.0 the warning. An overload
// outranks the load, so 35 percent with the overload set reads "CPU 100%". The meter, the warning
// and the overload text are never visible together.
TEST (ControlBar, CpuDisplayAroundTheThresholdAndOverload)
{
    BarFixture f;
    auto& b = *f.bar;
    struct Case
    {
        float load;
        int overload;
        const char* text;
        bool meter, warning, over, info;
    };
    const Case cases[] = {
        { 79.9f, 0, "CPU 79.9%", true, false, false, false },
        { 80.0f, 0, "CPU 80.0%", false, true, false, true },
        { 35.0f, 1, "CPU 100%", false, false, true, true },
        { std::numeric_limits<float>::quiet_NaN(), 0, "CPU 0.0%", true, false, false, false },
    };
    for (auto& c : cases)
    {
        f.SetStatus (0, 0, "x", false, c.load);
        // Written straight into the bar in place of an answer from the unit, so the display is
        // tested without polling.
        b.overload.value = c.overload;
        b.UpdateFromDevice();
        SCOPED_TRACE (c.text);
        EXPECT_EQ (b.labelCpu->getText(), c.text);
        EXPECT_EQ (b.meterCpu->isVisible(), c.meter);
        EXPECT_EQ (b.labelCpuWarning->isVisible(), c.warning);
        EXPECT_EQ (b.labelCpuOverload->isVisible(), c.over);
        EXPECT_EQ (b.btnCpuInfo->isVisible(), c.info);
    }
    // The last case was the load that is not a number, and the meter still holds what that case
    // left.
    EXPECT_EQ (b.meterCpu->GetLevel(), 0.0f) << "a load that is not a number reads as 0";
}

// Until a tempo is known the light stays on. After that it flashes at the start of each beat, and
// the fixture's clock is moved to points on both sides of the flash.
TEST (ControlBar, BeatLedFlashesWithTheTempo)
{
    BarFixture f;
    auto& b = *f.bar;
    f.SetStatus (0, 0, "x");
    for (int i = 0; i < 3; ++i)
    {
        f.now += 33;
        b.UpdateFromDevice();
        EXPECT_TRUE (b.ledTempo->isEnabled()) << "no tempo yet: always lit";
    }

    PARAM_VALUE tempo;
    tempo.effectId = 2;
    tempo.paramId = 32;
    tempo.value = 120.0f;
    tempo.displayText = "120";
    b.OnParamValue (tempo);
    // 60000 ms divided by 120 beats gives 500 ms for a beat.
    EXPECT_EQ (b.beatPeriod, 500u);
    EXPECT_EQ (b.editTempo->GetShownText(), "120");

    // Counted from the first step, the checks fall at 0, 50, 110, 490 and 500 ms. The light is on
    // at 0 and 50, dark at 110 and 490, and on again at 500, where the next beat begins.
    const std::pair<juce::uint32, bool> steps[] = { { 500, true }, { 50, true }, { 60, false }, { 380, false }, { 10, true } };
    for (auto& [advance, lit] : steps)
    {
        f.now += advance;
        b.UpdateFromDevice();
        EXPECT_EQ (b.ledTempo->isEnabled(), lit) << "after " << advance;
    }
}

// The limits include the display offset: with offset 1 the lowest number is 1, and the highest is
// 512 for models 17 and 16 but 128 for model 5. Typed numbers are held within these limits.
TEST (ControlBar, PresetRangeFollowsTheModel)
{
    BarFixture f;
    auto& b = *f.bar;
    f.config.m_presetNumberOffset = 1;
    const std::tuple<int, int, float> cases[] = { { 17, 12, 512.0f }, { 16, 12, 512.0f }, { 5, 3, 128.0f } };
    for (auto& [model, major, highest] : cases)
    {
        f.dm->deviceInfo.modelId = (uint8_t) model;
        f.dm->deviceInfo.firmwareMajor = (uint32_t) major;
        b.OnDeviceIdentified();
        EXPECT_TRUE (b.editPresetNumber->m_clampToRange);
        EXPECT_EQ (b.editPresetNumber->m_clampMin, 1.0f);
        EXPECT_EQ (b.editPresetNumber->m_clampMax, highest) << "model " << model;
    }
    f.dm->identified = false;
    b.OnDeviceIdentified();
    // Without an identified unit there is no highest preset, and -1 stands for that.
    EXPECT_EQ (b.highestPreset, -1);
}

// While the amp popup is open the buttons are held disabled, yet the text fields keep working.
// Closing the popup releases the buttons at the next update, with no device event needed.
TEST (ControlBar, EditingAFieldOrTheAmpPopupHoldsTheButtons)
{
    BarFixture f;
    auto& b = *f.bar;
    f.Event (DeviceEvent::queryDeviceVersionDone);
    f.SetStatus (0, 0, "x");
    b.UpdateFromDevice();
    EXPECT_TRUE (b.btnTap->isEnabled());

    f.host.ampPopup = true;
    b.UpdateFromDevice();
    EXPECT_FALSE (b.btnTap->isEnabled());
    EXPECT_FALSE (b.sceneButtons[2]->isEnabled());
    EXPECT_TRUE (b.editTempo->isEnabled()) << "the fields stay usable";

    f.host.ampPopup = false;
    b.UpdateFromDevice();
    EXPECT_TRUE (b.btnTap->isEnabled());

    // A click on an amp label toggles the popup.
    BarFixture::Notify (b.labelInfoAmp2.get(), kNotifyFocus);
    EXPECT_TRUE (f.host.ampPopup);
    // Both labels toggle the same popup: the second one opened it and the first one closes it.
    BarFixture::Notify (b.labelInfoAmp1.get(), kNotifyFocus);
    EXPECT_FALSE (f.host.ampPopup);
}

// The open panel lights one button at most. A block editor counts as a panel of its own, with
// block 201 lighting Perform and block 1 lighting Setup, and when two panels are open Perform wins
// over the scene manager.
TEST (ControlBar, PanelButtonsShowTheOpenPanel)
{
    BarFixture f;
    auto& b = *f.bar;
    struct Case
    {
        CONTROL_UNIT_PANELS panels;
        ORNPaintedButton* on;
    };
    CONTROL_UNIT_PANELS quick, scene, editorPerform, editorSetup, both;
    quick.quickBuild = true;
    scene.sceneManager = true;
    editorPerform.editorBlockId = 201;
    editorSetup.editorBlockId = 1;
    both.performance = true;
    both.sceneManager = true;
    const Case cases[] = { { {}, nullptr }, { quick, b.btnQuickBuild.get() }, { scene, b.btnSceneManager.get() },
                           { editorPerform, b.btnPerform.get() }, { editorSetup, b.btnSetup.get() },
                           { both, b.btnPerform.get() } };
    for (auto& c : cases)
    {
        f.host.panels = c.panels;
        b.UpdatePanelButtons();
        // Goes through all eight buttons for each case, so one that stays lit from the case before
        // is caught as well as one that fails to light.
        for (auto* button : { b.btnQuickBuild.get(), b.btnPerform.get(), b.btnFootControl.get(), b.btnPerPresetPb.get(),
                              b.btnSceneManager.get(), b.btnSetlists.get(), b.btnControllers.get(), b.btnSetup.get() })
            EXPECT_EQ (button->getToggleState(), button == c.on) << button->getName();
    }
    // Block information is a display mode and not a panel, so it has its own flag and lights its
    // button beside whichever panel is open.
    f.host.panels.blockInfoMode = true;
    b.UpdatePanelButtons();
    EXPECT_TRUE (b.btnBlockInfo->getToggleState());
}

TEST (ControlBar, MaskingReachesTheNameFieldsAndTheHost)
{
    BarFixture f;
    auto& b = *f.bar;
    // The state is set without a notification and the notice is then sent by hand, which together
    // make up one click on a toggle button.
    b.btnPbMasking->setToggleState (true, juce::dontSendNotification);
    BarFixture::Notify (b.btnPbMasking.get(), kNotifyActivated);
    EXPECT_TRUE (b.editPresetName->m_useCharMask);
    EXPECT_TRUE (b.editSceneName->m_useCharMask);
    b.btnPbMasking->setToggleState (false, juce::dontSendNotification);
    BarFixture::Notify (b.btnPbMasking.get(), kNotifyActivated);
    EXPECT_FALSE (b.editSceneName->m_useCharMask);
    // The host hears of both changes, in the order in which they happened.
    EXPECT_EQ (f.host.masking, (std::vector<bool> { true, false }));
}

namespace
{
/** The command target as the application registers it with its command
    manager, counting the commands that reach it in place of running them. */
struct CountingTarget : OstraCommandTarget
{
    using OstraCommandTarget::OstraCommandTarget;
    // Returning true tells the command manager that the command was handled, so it does not go
    // looking for another target.
    bool perform (const InvocationInfo& info) override
    {
        runs.push_back (info.commandID);
        return true;
    }
    std::vector<int> runs;
};

/** A command manager on the counting target, as the application sets its own up. */
struct MenuCommands
{
    // Links the fixture's host to this command manager, so menus opened from now on hold command
    // items.
    explicit MenuCommands (BarFixture& f) : fixture (f), target (nullptr, nullptr, f.dm.get())
    {
        target.m_snapshotList = &f.snapshots;
        commands.registerAllCommandsForTarget (&target);
        commands.setFirstCommandTarget (&target);
        f.host.commandManager = &commands;
    }
    // The fixture outlives this object, so its pointer to the manager is cleared first; otherwise
    // the next menu would use a manager that no longer exists.
    ~MenuCommands()
    {
        fixture.host.commandManager = nullptr;
        commands.setFirstCommandTarget (nullptr);
    }
    BarFixture& fixture;
    // Declared before the manager and therefore destroyed after it, so the manager's pointer to
    // the target stays valid for as long as the manager lives.
    CountingTarget target;
    juce::ApplicationCommandManager commands;
};
} // namespace

// A menu choice can take two routes. A command item is run by the command manager and shows in the
// target's runs; a plain item is performed by the bar and shows in the host's log. Each choice has
// to appear on one route and leave the other empty.
TEST (ControlBar, MenusListTheirItemsAndPerformTheChoice)
{
    BarFixture f (true);
    auto& b = *f.bar;
    // The scene items have no table text: the command manager gives each its scene's name.
    MenuCommands m (f);
    {
        const juce::ScopedLock lock (f.dm->statusLock);
        f.dm->statusValid = true;
        for (int s = 0; s < 8; ++s)
            std::snprintf ((char*) f.dm->status.sceneNames[s], 32, "Part %d", s + 1);
    }

    // A command item is run by the menu through the command manager, not by the bar again.
    f.dialogs.menuAnswers = { Cmd::bypassAllBlocks };
    b.buttonClicked (b.btnScenePicker.get());
    ASSERT_EQ (f.dialogs.menus.size(), 1u);
    const auto& scene = f.dialogs.menus[0];
    std::vector<juce::String> texts;
    for (auto& item : scene)
        texts.push_back (item.text);
    // Empty texts in this list are the separators. "Copy" and "Swap" are submenus and appear by
    // their titles alone.
    EXPECT_EQ (texts, (std::vector<juce::String> { "Scene 1: Part 1", "Scene 2: Part 2", "Scene 3: Part 3", "Scene 4: Part 4",
                                                   "Scene 5: Part 5", "Scene 6: Part 6", "Scene 7: Part 7", "Scene 8: Part 8",
                                                   "", "Bypass All Blocks", "", "Copy", "Swap", "", "Manage" }));
    // A command item is run by a posted message, so nothing has arrived until the messages are
    // delivered.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    {
        const juce::ScopedLock lock (f.dm->statusLock);
        f.dm->statusValid = false;
    }
    EXPECT_EQ (m.target.runs, std::vector<int> { Cmd::bypassAllBlocks });
    EXPECT_TRUE (f.host.performed.empty());

    m.target.runs.clear();
    f.dialogs.menuAnswers = { Cmd::saveAllBlocksToLibrary };
    BarFixture::Notify (b.btnSave.get(), kNotifyContextMenu);
    ASSERT_EQ (f.dialogs.menus.size(), 2u);
    EXPECT_EQ (f.dialogs.menus[1][0].id, Cmd::saveCopy);
    EXPECT_EQ (f.dialogs.menus[1][0].text, "Save to New Preset Number...");
    EXPECT_EQ (f.dialogs.menus[1][1].id, Cmd::saveAllBlocksToLibrary);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (m.target.runs, std::vector<int> { Cmd::saveAllBlocksToLibrary });
    EXPECT_TRUE (f.host.performed.empty());

    // Snapshot menu: the choice of an entry, a plain item, performs 2003 with its index above.
    m.target.runs.clear();
    f.snapshots.Add ("newest", "/s/newest.syx");
    f.snapshots.Add ("oldest", "/s/oldest.syx");
    // The index is packed into the command number, so this asks for the second entry in the list,
    // counted from 0.
    f.dialogs.menuAnswers = { Cmd::WithArgument (Cmd::loadSnapshot, 1) };
    BarFixture::Notify (b.labelSnapshotArrow.get(), kNotifyFocus);
    ASSERT_EQ (f.dialogs.menus.size(), 3u);
    const auto& snap = f.dialogs.menus[2];
    ASSERT_EQ (snap.size(), 4u);
    EXPECT_EQ (snap[0].text, "Show Folder");
    EXPECT_EQ (snap[2].text, "Clear Snapshot List");
    EXPECT_EQ (snap[3].text, "Load Snapshot");
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (f.host.performed, std::vector<int> { Cmd::WithArgument (Cmd::loadSnapshot, 1) });
    EXPECT_TRUE (m.target.runs.empty());

    // Recent presets with Command held.
    f.dm->recentPresets.Add (12);
    f.dialogs.menuAnswers = { Cmd::WithArgument (Cmd::recentPreset, 12) };
    // The modifier state belongs to the whole process. It is put back right after the click, as
    // later tests would otherwise run with Command held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    b.buttonClicked (b.btnPresetPicker.get());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // A recent preset starts the preset change in the device manager, and the queue then takes it
    // to the unit.
    EXPECT_TRUE (f.dm->opChangePreset.active);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.Unit ([] (tk7sim::UnitState& s) { return s.currentPreset; }), 12);
}

// Opens each menu once to list its items, then once more for each enabled item to choose it, and
// counts what ran. An item run by both the menu and the bar would leave a trace in two logs, and a
// dead item in none.
TEST (ControlBar, EveryItemOfTheSceneSaveAndSnapshotMenusRunsOnce)
{
    BarFixture f;
    auto& b = *f.bar;
    {
        const juce::ScopedLock lock (f.dm->statusLock);
        f.dm->statusValid = true;
    }
    f.snapshots.Add ("newest", "/s/newest.syx");
    f.snapshots.Add ("oldest", "/s/oldest.syx");
    // Items in submenus are listed and chosen like those at the top, which is why the expected ids
    // include the copy and swap targets.
    f.dialogs.searchSubMenus = true;

    enum Opener { sceneMenu, saveMenu, snapshotMenu };
    const auto open = [&] (Opener which) {
        if (which == sceneMenu)
            b.buttonClicked (b.btnScenePicker.get());
        else if (which == saveMenu)
            BarFixture::Notify (b.btnSave.get(), kNotifyContextMenu);
        else
            BarFixture::Notify (b.labelSnapshotArrow.get(), kNotifyFocus);
    };
    struct Row
    {
        Opener menu;
        std::vector<int> ids; // every item of the menu, in order
        std::vector<int> entries; // the snapshot entries among them: plain items
    };
    std::vector<int> sceneIds;
    // The eight scene commands have consecutive numbers, and so do the copy and swap commands
    // below; the loops rely on it.
    for (int id = Cmd::selectScene1; id <= Cmd::selectScene8; ++id)
        sceneIds.push_back (id);
    sceneIds.push_back (Cmd::bypassAllBlocks);
    for (int id = Cmd::copySceneTo1; id <= Cmd::copySceneTo8; ++id)
        sceneIds.push_back (id);
    sceneIds.insert (sceneIds.end(), { Cmd::copySceneToAll, Cmd::copySceneToEnd });
    for (int id = Cmd::swapWithScene1; id <= Cmd::swapWithScene8; ++id)
        sceneIds.push_back (id);
    sceneIds.push_back (Cmd::sceneManager);
    const int entry0 = Cmd::WithArgument (Cmd::loadSnapshot, 0), entry1 = Cmd::WithArgument (Cmd::loadSnapshot, 1);
    const Row rows[] = {
        { sceneMenu, sceneIds, {} },
        { saveMenu, { Cmd::saveCopy, Cmd::saveAllBlocksToLibrary }, {} },
        { snapshotMenu, { Cmd::showSnapshotsFolder, Cmd::clearSnapshotList, entry0, entry1 }, { entry0, entry1 } },
    };

    // With the application's command manager the menus hold command items,
    // which the menu runs; without one they hold plain items, which the bar
    // runs. A player chooses only what the menu shows enabled: copying or
    // swapping with the current scene, and without a command manager the row
    // whose flag is off.
    for (const bool withManager : { true, false })
    {
        // Created for the first round only. It is destroyed at the end of that round, which
        // unhooks it from the host before the round without a manager starts.
        std::unique_ptr<MenuCommands> m;
        if (withManager)
            m = std::make_unique<MenuCommands> (f);
        // Collects the disabled items of all three menus in one round, to be compared as one list
        // at the end of the round.
        std::vector<int> disabled;
        for (const auto& row : rows)
        {
            f.dialogs.menus.clear();
            // No answer is prepared for this opening, so the menu is only recorded and nothing is
            // chosen.
            open (row.menu);
            ASSERT_EQ (f.dialogs.menus.size(), 1u);
            std::vector<int> listed;
            for (auto& item : f.dialogs.menus[0])
                if (item.id != 0)
                {
                    // Separators and submenu titles have the id 0 and were skipped above.
                    listed.push_back (item.id);
                    if (! item.enabled)
                        disabled.push_back (item.id);
                }
            EXPECT_EQ (listed, row.ids) << "menu " << (int) row.menu;

            for (const int id : row.ids)
            {
                if (std::find (disabled.begin(), disabled.end(), id) != disabled.end())
                    continue;
                SCOPED_TRACE (juce::String (id) + (withManager ? " with" : " without") + " a command manager");
                f.host.performed.clear();
                if (m != nullptr)
                    m->target.runs.clear();
                f.dialogs.menuAnswers = { id };
                open (row.menu);
                ASSERT_TRUE (tk7test::DeliverPostedMessages());
                // Snapshot entries are plain items even with a command manager, so the bar
                // performs them in both rounds. The other items move from the bar to the menu when
                // there is a manager.
                const bool plain = ! withManager || std::find (row.entries.begin(), row.entries.end(), id) != row.entries.end();
                EXPECT_EQ (f.host.performed, plain ? std::vector<int> { id } : std::vector<int> {});
                if (m != nullptr)
                {
                    EXPECT_EQ (m->target.runs, plain ? std::vector<int> {} : std::vector<int> { id });
                }
            }
        }
        // With the manager the copy to scene 1 and the swap with scene 1 are off; without it just
        // the row for saving a copy is off. A further disabled item would fail this check instead
        // of being skipped unseen.
        const std::vector<int> offered = withManager ? std::vector<int> { Cmd::copySceneTo1, Cmd::swapWithScene1 }
                                                     : std::vector<int> { Cmd::saveCopy };
        EXPECT_EQ (disabled, offered);
    }
}

// Sends mouse events through a real window, because the point is how the press and the release
// reach the bar together, which a hand-made notice would not show.
TEST (ControlBar, ASecondaryClickOnSaveOpensItsMenuAndNeverSaves)
{
    BarFixture f;
    auto& b = *f.bar;
    b.SetControlsEnabled (true);
    // Being on the desktop gives the bar a peer, which is what receives mouse events.
    b.addToDesktop (0);
    b.setVisible (true);
    auto* peer = b.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = b.getLocalPoint (b.btnSave.get(), b.btnSave->getLocalBounds().getCentre()).toFloat();
    // The mouse as the platform layer reports it: the buttons held after each event.
    const auto send = [&] (juce::ModifierKeys held) {
        tk7test::SendPeerMouse (*peer, at, held);
    };
    const juce::ModifierKeys none, right (juce::ModifierKeys::rightButtonModifier), left (juce::ModifierKeys::leftButtonModifier);
    // Moves the mouse over the button with nothing pressed, so the presses that follow start
    // there.
    send (none);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());

    // Quick: the press's notice and its release's click reach the bar as one.
    // Held: the press's notice opens the menu before the release clicks.
    for (const bool held : { false, true })
    {
        SCOPED_TRACE (held ? "held" : "quick");
        f.dialogs.menus.clear();
        f.host.performed.clear();
        send (right);
        if (held)
        {
            ASSERT_TRUE (tk7test::DeliverPostedMessages());
        }
        send (none);
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
        ASSERT_EQ (f.dialogs.menus.size(), 1u);
        EXPECT_EQ (f.dialogs.menus[0][0].id, Cmd::saveCopy);
        // The text after the check is built only when the check fails, and in that case the log
        // has a first entry to print.
        EXPECT_TRUE (f.host.performed.empty()) << f.host.performed.front();
    }

    // A plain click still saves.
    f.dialogs.menus.clear();
    send (left);
    send (none);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_TRUE (f.dialogs.menus.empty());
    EXPECT_EQ (f.host.performed, std::vector<int> { Cmd::savePreset });
    // Both the modifier state and the window would outlast this test, so they are put back.
    juce::ModifierKeys::currentModifiers = none;
    b.removeFromDesktop();
}

// Acceptance is tested twice over, once for the drag and once for the drop, since the bar has to
// refuse an unsuitable drop even when it arrives without a drag before it.
TEST (ControlBar, DropsOneFileWhileConnected)
{
    BarFixture f;
    auto& b = *f.bar;
    const juce::StringArray one { "/tmp/preset.syx" }, two { "/tmp/a.syx", "/tmp/b.syx" };
    EXPECT_FALSE (b.isInterestedInFileDrag (one)) << "disconnected";
    // The drop is forced although the drag was refused, and the bar still imports nothing.
    b.filesDropped (one, 0, 0);
    EXPECT_TRUE (f.host.imports.empty());

    b.SetConnected (true);
    EXPECT_TRUE (b.svgConnected->isVisible());
    EXPECT_FALSE (b.svgDisonnected->isVisible());
    EXPECT_EQ (b.labelConnectedStatus->getText(), "Connected!");
    b.SetControlsEnabled (true);
    EXPECT_FALSE (b.isInterestedInFileDrag (two));
    EXPECT_TRUE (b.isInterestedInFileDrag (one));

    b.fileDragEnter (one, 500, 50);
    EXPECT_TRUE (b.dragOver);
    EXPECT_EQ (b.dragRect, juce::Rectangle<int> (452, 38, 533, 67));
    // While a file hovers over the bar the name field is disabled; it comes back once a file has
    // been dropped.
    EXPECT_FALSE (b.editPresetName->isEnabled());
    b.filesDropped (two, 0, 0);
    EXPECT_TRUE (f.host.imports.empty());
    b.filesDropped (one, 0, 0);
    ASSERT_EQ (f.host.imports.size(), 1u);
    // The host receives the path as it was given, and the file was not read here: no such file is
    // created by this test.
    EXPECT_EQ (f.host.imports[0], std::make_pair (juce::String ("/tmp/preset.syx"), true));
    EXPECT_FALSE (b.dragOver);
    EXPECT_TRUE (b.editPresetName->isEnabled());
}

// The bar is filled with values first and one of them is asserted, so the empty texts afterwards
// can only come from the disconnect.
TEST (ControlBar, LosingTheUnitClearsWhatItShows)
{
    BarFixture f;
    auto& b = *f.bar;
    b.SetConnected (true);
    f.Event (DeviceEvent::queryDeviceVersionDone);
    f.SetStatus (5, 1, "Lead", false, 55.0f);
    f.SetCell (0, 58);
    b.UpdateFromDevice();
    ASSERT_EQ (b.editPresetName->GetShownText(), "Lead");

    b.SetConnected (false);
    EXPECT_FALSE (b.statusValid || b.identityValid);
    EXPECT_EQ (b.editPresetName->GetShownText(), "");
    EXPECT_EQ (b.labelCpu->getText(), "CPU 0.0%");
    EXPECT_EQ (b.labelConnectedDevice->getText(), "");
    EXPECT_EQ (b.labelConnectedStatus->getText(), "Disconnected!");
    EXPECT_EQ (b.labelInfoAmp1->getText(), "Amp 1: Not Used");
    EXPECT_FALSE (b.controlsEnabled);
    EXPECT_TRUE (b.svgDisonnected->isVisible());
}

// The label joins the unit's name, a colon and the firmware version. Without a name the colon has
// to go too, or the text would begin with it.
TEST (ControlBar, ConnectionLabelNamesTheUnit)
{
    BarFixture f;
    auto& b = *f.bar;
    f.dm->deviceName = "Stage Rig";
    f.dm->deviceInfo.firmwareMajor = 12;
    f.dm->deviceInfo.firmwareMinor = 3;
    f.Event (DeviceEvent::queryDeviceVersionDone);
    const auto text = b.labelConnectedDevice->getText();
    EXPECT_TRUE (text.startsWith ("Stage Rig: ")) << text;
    EXPECT_TRUE (text.contains (" FW: ")) << text;
    f.dm->deviceName.clear();
    f.Event (DeviceEvent::queryDeviceNameDone);
    EXPECT_FALSE (b.labelConnectedDevice->getText().startsWith (":"));
}

//==============================================================================
TEST (ControlBar, SnapshotsLandWithTheirNamesAndBytes)
{
    BarFixture f;
    auto& b = *f.bar;
    // Used for its unique path alone: a folder is created there in place of a file, and the test
    // deletes it at the end.
    juce::TemporaryFile tmp;
    const auto folder = tmp.getFile();
    ASSERT_TRUE (folder.createDirectory());
    f.config.m_snapshotsFolder = folder.getFullPathName();
    const uint8_t bytes[] = { 0xF0, 0x00, 0x01, 0x74, 0x11, 0x77, 0x01, 0xF7 };
    f.dm->lastPresetDump = juce::MemoryBlock (bytes, sizeof (bytes));

    f.SetStatus (0, 0, "My:Preset?");
    b.UpdateFromDevice();
    b.WriteSnapshot();
    // The second write usually falls in the same second as the first, so the name is taken and has
    // to be made unique.
    b.WriteSnapshot();
    ASSERT_EQ (f.snapshots.GetCount(), 2);
    // The list is newest first, so the first file is at index 1.
    const juce::File first (f.snapshots.Get (1)->second), second (f.snapshots.Get (0)->second);
    // Characters that cannot stand in a file name are dropped: "My:Preset?" becomes "MyPreset",
    // followed by eight characters and then six for date and time.
    EXPECT_TRUE (first.getFileName().matchesWildcard ("MyPreset_????????_??????.syx", false)) << first.getFileName();
    // If the clock moved on between the two writes, the names differ by themselves and there is no
    // "(2)" to look for, so the check is limited to equal beginnings.
    if (second.getFileNameWithoutExtension().startsWith (first.getFileNameWithoutExtension()))
    {
        EXPECT_TRUE (second.getFileName().endsWith ("(2).syx")) << second.getFileName(); // same second
    }
    EXPECT_EQ (f.snapshots.Get (0)->first, second.getFileNameWithoutExtension());
    juce::MemoryBlock written;
    ASSERT_TRUE (first.loadFileAsData (written));
    EXPECT_EQ (written, f.dm->lastPresetDump);
    EXPECT_EQ (b.lastBubbleText, "Snapshot saved.");
    EXPECT_TRUE (f.dialogs.alerts.empty());

    // A nameless preset is "unnamed"; a write that fails says why and lists nothing.
    f.SetStatus (0, 0, "   ");
    b.UpdateFromDevice();
    b.WriteSnapshot();
    EXPECT_TRUE (juce::File (f.snapshots.Get (0)->second).getFileName().startsWith ("unnamed_"));

    // A file stands where the snapshots folder should be, so nothing can be created inside it and
    // the write fails.
    const auto blocker = folder.getChildFile ("blocked");
    ASSERT_TRUE (blocker.create());
    f.config.m_snapshotsFolder = blocker.getFullPathName();
    b.WriteSnapshot();
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_TRUE (f.dialogs.alerts[0].message.isNotEmpty());
    // Two snapshots of the first preset and the unnamed one; the failed write added nothing.
    EXPECT_EQ (f.snapshots.GetCount(), 3);
    folder.deleteRecursively();
}

// Uses one prepared answer for each file chooser and checks both the file on disk and the
// remembered folder, which must follow a successful save and stay put after a failed one.
TEST (ControlBar, SaveAsWritesTheDumpWhereTheUserChose)
{
    BarFixture f;
    auto& b = *f.bar;
    juce::TemporaryFile tmp;
    const auto folder = tmp.getFile();
    ASSERT_TRUE (folder.createDirectory());
    f.config.m_lastFileFolder = folder.getFullPathName();
    const uint8_t bytes[] = { 0xF0, 0x01, 0x02, 0xF7 };
    f.dm->lastPresetDump = juce::MemoryBlock (bytes, sizeof (bytes));
    f.SetStatus (0, 0, "Lead");
    b.UpdateFromDevice();

    // A name without extension gets ".syx"; the chooser starts at the last folder with the preset's name.
    const auto sub = folder.getChildFile ("out");
    ASSERT_TRUE (sub.createDirectory());
    f.dialogs.saveAnswers = { sub.getChildFile ("name") };
    b.SavePresetAs (false);
    ASSERT_EQ (f.dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (f.dialogs.saveChoosers[0].title, "Export Preset");
    // The suggestion is the folder of the last save joined with the name of the preset shown.
    EXPECT_EQ (f.dialogs.saveChoosers[0].initial, folder.getChildFile ("Lead"));
    EXPECT_EQ (f.dialogs.saveChoosers[0].patterns, "*.syx");
    juce::MemoryBlock written;
    ASSERT_TRUE (sub.getChildFile ("name.syx").loadFileAsData (written));
    EXPECT_EQ (written, f.dm->lastPresetDump);
    EXPECT_EQ (f.config.m_lastFileFolder, sub.getFullPathName());

    // ".SYX" is kept as typed.
    f.dialogs.saveAnswers = { folder.getChildFile ("upper.SYX") };
    // The flag changes the chooser's title. The extension is compared without regard to case, so a
    // second one is not added.
    b.SavePresetAs (true);
    EXPECT_EQ (f.dialogs.saveChoosers.back().title, "Save as Template");
    EXPECT_TRUE (folder.getChildFile ("upper.SYX").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("upper.SYX.syx").existsAsFile());

    // The added extension names a file that exists: asked first, kept on Cancel.
    const auto existing = folder.getChildFile ("keep.syx");
    ASSERT_TRUE (existing.replaceWithText ("precious"));
    // The chooser never saw the final name with its extension, so its own overwrite question could
    // not cover this file. The answer false is the Cancel.
    f.dialogs.answers = { false };
    f.dialogs.saveAnswers = { folder.getChildFile ("keep") };
    b.SavePresetAs (false);
    ASSERT_EQ (f.dialogs.questions.size(), 1u);
    EXPECT_TRUE (f.dialogs.questions[0].message.contains ("keep.syx"));
    EXPECT_EQ (existing.loadFileAsString(), "precious");

    // A failed write shows its text, keeps the earlier file and the folder setting.
    const auto before = f.config.m_lastFileFolder;
    const auto dirAsFile = folder.getChildFile ("adir.syx");
    // A folder already has this name, so the dump cannot be written to it.
    ASSERT_TRUE (dirAsFile.createDirectory());
    f.dialogs.saveAnswers = { dirAsFile };
    b.SavePresetAs (false);
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_EQ (f.config.m_lastFileFolder, before);

    // Cancel is silent.
    b.SavePresetAs (false);
    EXPECT_EQ (f.dialogs.alerts.size(), 1u);
    folder.deleteRecursively();
}

namespace
{
// Takes the place of the export window and keeps what the bar gives it, the bundle and the
// finished view, together with counts of rebuilds and showings.
struct FakeBundleDialog : BundleExportDialogAccess
{
    juce::String GetSection() const override { return section; }
    void Rebuild (const juce::String& s) override
    {
        section = s;
        ++rebuilds;
    }
    // One row for block 62, the id that the test gives to both its grid cell and its cab item.
    std::vector<BUNDLE_EXPORT_ROW> GetRowLayout() const override { return { { 62, false, 1, 2, {} } }; }
    bool HasChannelLabels() const override { return false; }
    bool HasLockedLabels() const override { return true; }
    PRESET_BUNDLE& GetBundle() override { return bundle; }
    void Apply (const BUNDLE_EXPORT_VIEW& v) override { view = v; }
    void ShowAndFocus() override { ++shown; }

    juce::String section { "PresetCabBundleExport" };
    int rebuilds = 0, shown = 0;
    PRESET_BUNDLE bundle;
    BUNDLE_EXPORT_VIEW view;
};
} // namespace

// Runs when the export event arrives: the bar copies the manager's bundle into the dialog, works
// out the view from the dialog's rows and shows it. The section the dialog already has fits, so it
// is not rebuilt.
TEST (ControlBar, BundleExportFillsTheDialogFromTheManagersBundle)
{
    BarFixture f;
    FakeBundleDialog dialog;
    f.host.bundleDialog = &dialog;
    f.config.m_presetNumberOffset = 1;
    f.SetStatus (0, 0, "x");
    f.SetCell (3, 62);
    f.dm->bundle = std::make_unique<PRESET_BUNDLE>();
    // The location counts from 0 and the label adds the display offset: 6 + 1 gives "0007".
    f.dm->bundle->presetLocation = 6;
    f.dm->bundle->presetName = "Lead";
    auto* cab = f.dm->bundle->cabItems.add (new BUNDLE_CAB_ITEM());
    cab->cabId = 62;
    cab->bank = -1;
    cab->name = "Blend";
    // The item has data of its own, 4 zeroed bytes, and appears ticked in the view below.
    cab->data.setSize (4, true);

    f.Event (DeviceEvent::exportPresetBundleDone);
    EXPECT_EQ (dialog.rebuilds, 0);
    EXPECT_EQ (dialog.shown, 1);
    EXPECT_EQ (dialog.bundle.presetName, "Lead");
    ASSERT_EQ (dialog.view.rows.size(), 1u);
    EXPECT_EQ (dialog.view.rows[0].items[0].text, "A1: Variobox: Blend");
    EXPECT_TRUE (dialog.view.rows[0].items[0].ticked);
    EXPECT_EQ (dialog.view.presetLabel, "0007 - Lead");
    EXPECT_EQ (dialog.view.cabsLabel, "(This preset uses 1 Cabs, detailed below)");

    // The row stays, as the layout belongs to the dialog, but its item is disabled because there
    // is nothing to export.
    f.dm->bundle.reset();
    f.Event (DeviceEvent::exportPresetBundleDone);
    EXPECT_EQ (dialog.bundle.presetName, "") << "without a bundle the dialog shows an empty one";
    EXPECT_FALSE (dialog.view.rows[0].items[0].enabled);
}

//==============================================================================
TEST (ControlBar, AsksTheUnitForItsValuesWithinTheirPeriods)
{
    BarFixture f (true);
    auto& b = *f.bar;
    f.SetStatus (2, 0, "Lead");
    f.SetCell (4, 58);
    // These values are the source of what is checked below: 1 becomes the preset number offset, 5
    // the bank size of the foot controller, and the amp's parameter is shown by its model name.
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.parameters[{ 58, 6 }] = 2.0f;
        s.parameters[{ 1, 72 }] = 1.0f;
        s.parameters[{ 1, 67 }] = 5.0f;
        return 0;
    });

    // Over 2.3 s of ticks: three or four overload queries, never two at once.
    ASSERT_TRUE (f.TickUntil ([&] { return b.amps[0].modelName.isNotEmpty() && b.lastTempo != 0; }, 3000));
    const auto start = f.now;
    f.TickUntil ([&] { return f.now - start > 2300; }, 100);
    const auto overloads = f.Requests (155).size();
    EXPECT_GE (overloads, 1u);
    EXPECT_LE (overloads, 5u) << "at most one query per 750 ms status period";
    EXPECT_EQ (b.amps[0].modelName, "Granite Lead");
    EXPECT_EQ (b.lastTempo, 120);
    EXPECT_EQ (b.beatPeriod, 500u);
    EXPECT_EQ (f.config.m_presetNumberOffset, 1);
    EXPECT_EQ (f.config.m_footControllerBankSize, 5);
    // Preset index 2 with the offset of 1 that came from the unit.
    EXPECT_EQ (b.editPresetNumber->GetShownText(), "003");

    // The tuner silences the queries.
    f.host.tuner = true;
    // Requests already under way would still add to the log, so the count is taken after the last
    // of them has been answered.
    f.TickUntil ([&] { return b.outstandingRequests.isEmpty(); }, 3000); // what was sent before arrives first
    const auto before = f.unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog.size(); });
    // The condition is never met, so all 40 ticks run and give the bar ample chance to ask.
    f.TickUntil ([] { return false; }, 40);
    EXPECT_EQ (f.unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog.size(); }), before);

    // An overload reaches the bar by polling.
    f.host.tuner = false;
    f.unit.WithState ([] (tk7sim::UnitState& s) { return s.overload = 1; });
    ASSERT_TRUE (f.TickUntil ([&] { return b.IsCpuOverload(); }, 3000));
    b.UpdateFromDevice(); // the reply came in at the end of the tick; the next one shows it
    EXPECT_EQ (b.labelCpu->getText(), "CPU 100%");
    EXPECT_TRUE (b.labelCpuOverload->isVisible());
}

// A value from the unit replaces the default only when it is a usable share: 0.75 is taken, while
// 2.0 and a value that is not a number leave 0.87 in place. Firmware 5 keeps 0.80, even though the
// simulated unit holds a good value.
TEST (ControlBar, TheUnitsThresholdIsTakenOnlyWhenUsable)
{
    struct Case
    {
        uint32_t major, minor;
        uint32_t bits;
        float expected;
    };
    const Case cases[] = {
        { 12, 0, 0x3F400000, 0.75f },  // 0.75 from the unit
        { 12, 0, 0x7FC00000, 0.87f },  // NaN: the firmware default stays
        { 12, 0, 0x40000000, 0.87f },  // 2.0: likewise
        { 5, 0, 0x3F400000, 0.80f },   // old firmware is not asked
    };
    for (auto& c : cases)
    {
        BarFixture f (true);
        auto& b = *f.bar;
        // The threshold is given as raw bits, because that is the way to send a value that is not
        // a number. The firmware version is set in the unit and in the manager alike, so the two
        // agree.
        f.unit.WithState ([&] (tk7sim::UnitState& s) {
            s.cpuThresholdBits = c.bits;
            s.firmwareMajor = (uint8_t) c.major;
            return 0;
        });
        f.dm->deviceInfo.firmwareMajor = c.major;
        f.dm->deviceInfo.firmwareMinor = c.minor;
        f.Event (DeviceEvent::queryDeviceVersionDone);
        // Answers come in on their own time, so each request is waited for before the replies are
        // processed. The loop ends when none is open, or after 100 rounds.
        for (int i = 0; i < 100 && ! b.outstandingRequests.isEmpty(); ++i)
        {
            tk7sim::WaitForEnd (*b.outstandingRequests.getFirst());
            b.ProcessReplies();
        }
        EXPECT_FLOAT_EQ (b.cpuThreshold, c.expected) << c.major << " " << c.bits;
        EXPECT_FLOAT_EQ (b.meterCpu->GetStyle().clipAt, c.expected);
        // One question for firmware 12 and none for firmware 5.
        EXPECT_EQ (f.Requests (160).size(), c.major >= 6 ? 1u : 0u);
    }
}

//==============================================================================
TEST (ControlBar, Screenshots)
{
    BarFixture f;
    auto& b = *f.bar;
    b.SetConnected (true);
    f.dm->deviceName = "Stage Rig";
    f.Event (DeviceEvent::queryDeviceVersionDone);
    f.Event (DeviceEvent::initializationDone);
    b.twoAmps = true;
    f.SetStatus (41, 2, "Brown Sugar Crunch", true, 46.3f);
    f.SetCell (5, 58);
    f.SetCell (21, 59);
    PARAM_VALUE v;
    v.effectId = 58;
    v.paramId = 6;
    v.displayText = "Granite Lead";
    b.OnParamValue (v);
    // The same value object is used again, and the fields not set here keep their contents: the
    // parameter is still 6, so this names the model of the second amp.
    v.effectId = 59;
    v.displayText = "Harbor Twin";
    b.OnParamValue (v);
    v.effectId = 2;
    v.paramId = 32;
    v.value = 120.0f;
    v.displayText = "120";
    b.OnParamValue (v);
    b.UpdateFromDevice();
    const auto connected = tk7test::SaveScreenshot (b, "control_bar_connected");
    // The connected icon and the information icon stand at their skin places.
    for (auto* icon : { b.svgConnected.get(), b.svgInfo.get() })
    {
        auto* drawing = dynamic_cast<juce::DrawableComposite*> (icon);
        ASSERT_NE (drawing, nullptr);
        // The icon's area is drawn in by a pixel, so that a line running along its edge does not
        // count as ink.
        EXPECT_TRUE (tk7test::HasInk (connected, drawing->getBoundingBox().getBoundingBox().toNearestInt().reduced (1), 32, 6));
    }

    f.SetStatus (41, 2, "Brown Sugar Crunch", false, 91.5f);
    b.UpdateFromDevice();
    EXPECT_TRUE (b.labelCpuWarning->isVisible());
    tk7test::SaveScreenshot (b, "control_bar_cpu_warning");

    // The load is still above the limit here, and the overload takes the place of the warning.
    b.overload.value = 1;
    b.UpdateFromDevice();
    tk7test::SaveScreenshot (b, "control_bar_cpu_overload");
}

namespace
{
using tk7test::RepaintSpy;

// Puts a repaint counter on the component and, by calling itself, on everything below it. The
// component owns its counter as its cached image, so the pointers collected here are valid only
// until that image is replaced.
void Spy (juce::Component& c, std::vector<std::pair<juce::Component*, RepaintSpy*>>& spies)
{
    spies.emplace_back (&c, &RepaintSpy::On (c));
    for (auto* child : c.getChildren())
        Spy (*child, spies);
}
} // namespace

// Compares repaint counts after two seconds in which nothing but the time changes. A widget that
// is set again on each tick without a check for equal values would show up here by name.
TEST (ControlBar, AnUnchangedStatusRepaintsNothingButTheBeatLed)
{
    BarFixture f;
    auto& b = *f.bar;
    f.SetStatus (12, 2, "Brown Sugar", false, 46.3f);
    f.SetCell (5, 58);
    b.SetControlsEnabled (true);
    b.SetConnected (true);
    // Gives the light a beat to follow without a tempo from the unit. Sixty ticks of 33 ms make
    // 1980 ms, nearly four beats.
    b.beatPeriod = 500;
    // The first ticks bring the status into the widgets, and their repaints must not be counted.
    for (int i = 0; i < 3; ++i)
    {
        f.now += 33;
        b.UpdateFromDevice();
    }

    std::vector<std::pair<juce::Component*, RepaintSpy*>> spies;
    Spy (b, spies);
    for (auto& entry : spies)
        entry.second->count = 0; // installing an image repaints once
    for (int i = 0; i < 60; ++i) // two seconds of ticks
    {
        f.now += 33;
        b.UpdateFromDevice();
    }
    int ledRepaints = 0;
    for (auto& [component, spy] : spies)
    {
        if (component == b.ledTempo.get())
            ledRepaints = spy->count;
        else
            EXPECT_EQ (spy->count, 0) << component->getName() << " " << component->getComponentID();
    }
    EXPECT_GT (ledRepaints, 0) << "the beat still shows";
    // Removes the counters, which deletes them; the list must not be used after this.
    for (auto& [component, spy] : spies)
        component->setCachedComponentImage (nullptr);
}

// The bar keeps its artwork and the CPU reading as pictures, so that the beat
// light's blinks copy them: what they show is what drawing them afresh shows,
// whatever scale and alpha the picture was kept at before, and a new reading
// replaces the kept text.
TEST (ControlBar, KeptPicturesShowWhatDrawingAfreshShows)
{
    BarFixture f;
    auto& b = *f.bar;
    // Draws the bar at a given scale in one of two ways: paint may use the picture it keeps, while
    // PaintBackground draws the artwork directly and serves as the reference.
    auto render = [&] (float scale, bool afresh) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) b.getWidth() * scale),
                           juce::roundToInt ((float) b.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (afresh)
            b.PaintBackground (g);
        else
            b.paint (g);
        return image;
    };
    // The last case equals the first, so the bar has to come back to full size and full alpha
    // after keeping pictures made for others.
    const struct
    {
        float scale, alpha;
    } cases[] = { { 1.0f, 1.0f }, { 2.0f, 1.0f }, { 1.0f, 0.5f }, { 1.0f, 1.0f } };
    for (auto& c : cases) // each case after the picture the case before kept
    {
        b.setAlpha (c.alpha);
        const auto kept = render (c.scale, false), afresh = render (c.scale, true);
        // A difference of 2 in a colour value is allowed for rounding in the blending.
        EXPECT_LE (tk7test::LargestDifference (kept, afresh), 2) << "scale " << c.scale << ", alpha " << c.alpha;
    }
    b.setAlpha (1.0f);

    f.SetStatus (12, 2, "Brown Sugar", false, 46.3f);
    b.SetConnected (true);
    b.UpdateFromDevice();
    auto& label = *b.labelCpu;
    // Without a kept picture the comparison below would compare two fresh drawings and prove
    // nothing.
    ASSERT_TRUE (label.getCachedComponentImage() != nullptr);
    const auto before = label.createComponentSnapshot (label.getLocalBounds());
    f.SetStatus (12, 2, "Brown Sugar", false, 12.0f);
    f.now += 33;
    b.UpdateFromDevice();
    EXPECT_EQ (label.getText(), "CPU 12.0%");
    const auto kept = label.createComponentSnapshot (label.getLocalBounds());
    // Dropping the buffer makes the next snapshot draw the text itself, which gives the reference
    // for the kept one.
    label.setBufferedToImage (false);
    const auto afresh = label.createComponentSnapshot (label.getLocalBounds());
    // Shows that the two readings differ clearly, so an outdated picture could not slip through
    // the exact comparison that follows.
    EXPECT_GT (tk7test::LargestDifference (before, afresh), 64) << "the two readings look apart";
    EXPECT_EQ (tk7test::LargestDifference (kept, afresh), 0);
}

// The beat light holds the bar's kept background under it, so its blinks
// repaint it alone: what it shows, on and off, and after it moved, is the
// light drawn over the bar's artwork.
TEST (ControlBar, TheBeatLightDrawsTheBarUnderItselfAndIsOpaque)
{
    BarFixture f;
    auto& b = *f.bar;
    ASSERT_NE (b.ledTempo, nullptr);
    auto& led = *b.ledTempo;
    ASSERT_FALSE (led.HasBackdrop());

    // Drawn apart while the light holds no backdrop: the artwork, then the light.
    auto expectedAt = [&] (juce::Rectangle<int> area, bool on) {
        led.setEnabled (on);
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        // Moves the origin so that the wanted part of the bar falls on the image's corner. The
        // second call moves it back, as setOrigin adds to the position so far, and the light
        // paints from its own corner.
        g.setOrigin (-area.getPosition());
        b.PaintBackground (g);
        g.setOrigin (area.getPosition());
        led.paint (g);
        return image;
    };

    // The second round moves the light after it has taken a backdrop. It must have given that up
    // by then, or it would show the part of the bar from its old place.
    for (const int shift : { 0, -20 })
    {
        led.setTopLeftPosition (led.getPosition().translated (shift, 0));
        EXPECT_FALSE (led.isOpaque()) << "moved by " << shift;
        const auto area = led.getBounds();
        const juce::Image expected[2] = { expectedAt (area, false), expectedAt (area, true) };
        // Off, on and off again, so that the return to the dark state is drawn over the kept
        // background too.
        for (const bool on : { false, true, false })
        {
            led.setEnabled (on);
            const auto shot = b.createComponentSnapshot (area, true, 1.0f);
            EXPECT_TRUE (led.isOpaque()) << "after the bar was drawn, moved by " << shift;
            EXPECT_GT (tk7test::LargestDifference (expected[0], expected[1]), 64) << "on and off look apart";
            EXPECT_LE (tk7test::LargestDifference (shot, expected[on ? 1 : 0]), 2)
                << "lit " << on << ", moved by " << shift;
        }
    }

    b.setAlpha (0.5f); // seen through, the bar's parents show under the light again
    EXPECT_FALSE (led.isOpaque());
    b.createComponentSnapshot (b.getLocalBounds(), true, 1.0f);
    // Drawing the bar while it is translucent must not give the light a backdrop; back at full
    // alpha, the next drawing does.
    EXPECT_FALSE (led.isOpaque());
    b.setAlpha (1.0f);
    b.createComponentSnapshot (b.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (led.isOpaque());
}

// The bar sets its buttons' states only when what they show changes: after
// quiet ticks, each kind of change still reaches its buttons and redraws them.
TEST (ControlBar, AButtonWhoseStateChangesAfterQuietTicksIsRedrawn)
{
    BarFixture f;
    auto& b = *f.bar;
    f.Event (DeviceEvent::queryDeviceVersionDone);
    f.SetStatus (12, 2, "Brown Sugar");
    b.SetConnected (true);
    auto quietTicks = [&] {
        for (int i = 0; i < 5; ++i)
        {
            f.now += 33;
            b.UpdateFromDevice();
        }
    };
    quietTicks();
    ASSERT_TRUE (b.sceneButtons[2]->getToggleState());

    std::vector<std::pair<juce::Component*, RepaintSpy*>> spies;
    Spy (b, spies);
    // Returns -1 for a component without a counter, which fails the check for more than 0 instead
    // of passing unnoticed.
    auto repaints = [&] (juce::Component* c) {
        for (auto& [component, spy] : spies)
            if (component == c)
                return spy->count;
        return -1;
    };
    auto resetSpies = [&] {
        for (auto& entry : spies)
            entry.second->count = 0;
    };

    CONTROL_UNIT_PANELS scenePanel;
    scenePanel.sceneManager = true;
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<juce::Component*, bool>> expected; // the button and whether it is on / enabled
        // Tells what the expected flags mean: with true they are compared with the button's
        // enabled state, otherwise with its toggle state.
        bool enabling;
    };
    // The cases build on each other and must stay in this order. The popup opened in the fourth is
    // still open in the fifth and is closed in the sixth, and the editor opened in the seventh is
    // closed in the eighth.
    const Case cases[] = {
        { "another scene", [&] { f.SetStatus (12, 5, "Brown Sugar"); },
          { { b.sceneButtons[2].get(), false }, { b.sceneButtons[5].get(), true } }, false },
        { "a panel opened", [&] { f.host.panels = scenePanel; }, { { b.btnSceneManager.get(), true } }, false },
        { "the panel closed", [&] { f.host.panels = {}; }, { { b.btnSceneManager.get(), false } }, false },
        { "the amp pop-up open", [&] { f.host.ampPopup = true; },
          { { b.btnTap.get(), false }, { b.sceneButtons[1].get(), false } }, true },
        // The bar enables every button again; the guard still holds them on the next tick.
        { "the bar enabled again under the pop-up", [&] { b.SetControlsEnabled (true); },
          { { b.btnTap.get(), false }, { b.sceneButtons[1].get(), false } }, true },
        { "the amp pop-up closed", [&] { f.host.ampPopup = false; },
          { { b.btnTap.get(), true }, { b.sceneButtons[1].get(), true } }, true },
        // The guard hears of an opened or closed field editor from the field itself.
        { "a field's editor open", [&] { b.editSceneName->ShowEditor(); },
          { { b.btnTap.get(), false }, { b.sceneButtons[1].get(), false } }, true },
        { "the field's editor closed", [&] { b.editSceneName->HideEditor(); },
          { { b.btnTap.get(), true }, { b.sceneButtons[1].get(), true } }, true },
    };
    for (auto& c : cases)
    {
        // Lets the effects of the previous case settle, so that its late repaints are not counted
        // for this one.
        quietTicks();
        resetSpies();
        c.change();
        f.now += 33;
        // The change by itself may only alter the status or the host; it is this tick that takes
        // it to the buttons.
        b.UpdateFromDevice();
        for (auto& [button, on] : c.expected)
        {
            EXPECT_EQ (c.enabling ? button->isEnabled() : static_cast<juce::Button*> (button)->getToggleState(), on)
                << c.what << ": " << button->getName();
            EXPECT_GT (repaints (button), 0) << c.what << ": " << button->getName() << " is redrawn";
        }
    }
    for (auto& [component, spy] : spies)
        component->setCachedComponentImage (nullptr);
}

// Judges the font by the shape it draws, because the label's text is the same character in either
// face.
TEST (ControlBar, TheSnapshotMenuArrowIsDrawnWithTheArrowFace)
{
    // The label's one character stands for an arrow in the skin's symbol
    // face; in a text face it is a capital E with an acute accent.
    BarFixture f;
    auto& label = *f.bar->labelSnapshotArrow;
    ASSERT_EQ (label.getText(), juce::String::charToString ((juce::juce_wchar) 0xC9));
    const auto font = label.getFont();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, label.getText(), 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    // An empty outline has no height and would pass the check below.
    ASSERT_FALSE (outline.isEmpty());
    // An arrow head, a third of the line high; the accented capital reaches far higher.
    EXPECT_LT (outline.getBounds().getHeight(), font.getHeight() * 0.4f);
}

// Opens each field's editor in turn and ends the editing through the bar. No operation may start,
// which separates this way of closing a field from confirming it.
TEST (ControlBar, EndingTheFieldsEditingDiscardsWhatWasTyped)
{
    BarFixture f;
    auto& b = *f.bar;
    for (auto* field : b.TextFields())
    {
        ASSERT_NE (field, nullptr);
        field->ShowEditor();
        ASSERT_TRUE (b.IsAnyFieldEditing());
        b.EndFieldEditing();
        EXPECT_FALSE (b.IsAnyFieldEditing());
    }
    EXPECT_FALSE (f.dm->opSetPresetName.active);
    EXPECT_FALSE (f.dm->opSetSceneName.active);
    EXPECT_FALSE (f.dm->opChangePreset.active);
    EXPECT_FALSE (f.dm->opChangeScene.active);
}

// Opens each editor by a click and compares its bounds with the field's, then compares pictures,
// since matching bounds alone do not show that the editor covers what lies beneath.
TEST (ControlBar, AClickedFieldIsTypedIntoOverItsWholeBox)
{
    // Every field of the bar, the name fields with their text set in from the
    // left included: the editor a click opens covers the field from edge to edge.
    BarFixture f;
    auto& b = *f.bar;
    b.SetConnected (true);
    f.Event (DeviceEvent::queryDeviceVersionDone);
    f.Event (DeviceEvent::initializationDone);
    f.SetStatus (41, 2, "Brown Sugar Crunch");
    b.UpdateFromDevice();
    ASSERT_TRUE (b.controlsEnabled);
    for (auto* field : b.TextFields())
    {
        ASSERT_NE (field, nullptr);
        SCOPED_TRACE (field->getName());
        // Taken before the click, as the reference for what the edges look like without an editor.
        const auto idle = tk7test::Photograph (b);
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at ((float) field->getWidth() / 2.0f, (float) field->getHeight() / 2.0f);
        // A single left click in the middle of the field, built by hand with the same position and
        // time for the press as for the event.
        field->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, field,
                                            field, now, at, now, 1, false));
        auto* editor = field->m_editLabel->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (field->m_editLabel->getBounds(), field->getLocalBounds());
        // Screen positions are compared because the editor and the field have different parents.
        EXPECT_EQ (editor->getScreenBounds(), field->getScreenBounds());
        const auto typing = tk7test::SaveScreenshot (b, "control_bar_typing_" + field->getName());
        // Its edges changed too: the editor's ground stands over the field's first and last columns.
        const auto box = tk7test::AreaIn (b, *field);
        // Two strips of 4 pixels at the left and right ends, without the top and bottom 6 pixels.
        for (const auto& edge : { box.withWidth (4).reduced (0, 6), box.withTrimmedLeft (box.getWidth() - 4).reduced (0, 6) })
            EXPECT_GT (tk7test::LargestDifference (typing.getClippedImage (edge), idle.getClippedImage (edge)), 64) << edge.toString();
        // The editor is closed before the next field's turn, or it would be in that field's
        // reference picture.
        b.EndFieldEditing();
    }
}
