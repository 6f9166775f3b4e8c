// The preferences in the running application against two simulated units on
// pseudo-terminals, with the real heartbeat: Ctrl+P's command opens them,
// every choice acts at once and reaches the settings file.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "controls/OstraControlManager.h"
#include "controls/cab/CabNameLabel.h"
#include "controls/widgets/Z7RotaryKnob.h"
#include "device/CabBanks.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/EffectEditorContent.h"
#include "link/BlockDataTransfer.h"
#include "link/MidiProcessing.h"
#include "model/BlockData.h"
#include "model/BlockLibraryFile.h"
#include "model/BlockLibraryManager.h"
#include "model/BlockLibraryTK7.h"
#include "model/EffectManager.h"
#include "prefs/PrefsCabImport.h"
#include "prefs/PrefsCacheContent.h"
#include "prefs/PrefsGeneralContent.h"
#include "prefs/PrefsPromptsContent.h"
#include "prefs/PrefsWorkspaceContent.h"
#include "sim/SimulatedUnit.h"
#include "ApplicationFixture.h"
#include "support/MessageLoop.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNRotaryKnob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
class PreferencesEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    /** A second unit on a terminal of its own, listed beside the first. */
    void AddSecondUnit()
    {
        second = std::make_unique<tk7sim::PtyUnit> (secondUnit, secondPath);
        ASSERT_TRUE (second->IsOpen());
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", (linkPath + ":" + secondPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ApplicationEndToEnd::TearDown();
        second.reset();
    }

    /** A click of a button, with what it posts delivered: the click itself
        is a posted message, so a loop busy with the unit's traffic on a loaded
        machine may not reach it within any fixed time. */
    static void Click (juce::Button& button)
    {
        button.triggerClick();
        ASSERT_TRUE (tk7test::DeliverPostedMessages (30000));
        tk7test::RunMessageLoopUntil ([] { return false; }, 60);
    }

    /** The menu item of a port in the General page's menu. */
    int PortItem (const juce::String& path)
    {
        juce::Array<PORT_SELECTION> ports;
        app->m_singletons.m_transport->GetInputDevices (ports);
        for (int i = 0; i < ports.size(); ++i)
            if (ports[i].name == path)
                return i + 1;
        return 0;
    }

    TK7PreferencesDialog& Preferences() { return *Window().m_content->m_preferences; }

    juce::String secondPath = temp.dir.getChildFile ("Second-Unit").getFullPathName();
    tk7sim::SimulatedUnit secondUnit;
    std::unique_ptr<tk7sim::PtyUnit> second;
};

/** A mono 44.1 kHz impulse response whose energy comes late: minimum-phase
    processing moves it to the front, plain conversion keeps it where it is. */
void WriteLateIr (const juce::File& file)
{
    juce::AudioBuffer<float> ir (1, 4096);
    ir.clear();
    for (int i = 0; i < 2000; ++i)
        ir.setSample (0, 600 + i, 0.7f * std::exp (-(float) i / 300.0f) * (i % 7 == 0 ? 1.0f : -0.4f));
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 44100.0, 1, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    out.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples()));
}

int SecondUnitRequests (tk7sim::SimulatedUnit& unit)
{
    return unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.genericLog.size(); });
}
} // namespace

TEST_F (PreferencesEndToEnd, PortsPeriodsTooltipsAndTheLibraryFollowAtOnceAndTheSettingsFileKeepsThem)
{
    AddSecondUnit();
    secondUnit.WithState ([] (tk7sim::UnitState& s) { return s.logGeneric = true; });
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    auto& target = *Window().m_commandTarget;
    auto* config = app->m_singletons.m_configuration;
    auto* transport = app->m_singletons.m_transport;

    // Ctrl+P's command: built on this first opening, General shown with its port ticked.
    ASSERT_TRUE (target.Perform (1400));
    auto& d = Preferences();
    ASSERT_TRUE (d.isVisible());
    ASSERT_EQ (d.GetCategoryCount(), 5);
    auto& general = *d.m_generalPage;
    EXPECT_TRUE (general.m_midiInCheck->isVisible());
    EXPECT_EQ (GetSelectorText (*general.m_btnMidiIn), linkPath);
    EXPECT_TRUE (d.m_cachePage->m_presetNamesRefreshBtn->isEnabled());

    // The refresh rate: the next ticks poll at the new periods. Polling stays off while the start-up reads
    // run, which on a loaded machine under the sanitizer takes minutes: first the default periods.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return config->GetTiming (5) == 600; }, 240000))
        << config->GetTiming (5) << " pending " << config->m_pendingSends;
    dialogs.menuAnswers = { 3 };
    Click (*general.m_btnParameterRefresh);
    EXPECT_EQ (config->m_refreshRate, 3);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return config->m_timings[5] == 1800; }, 20000))
        << config->m_timings[5] << " pending " << config->m_pendingSends;
    EXPECT_EQ (config->m_timings[3], 99);

    // The tooltips go at once and come back.
    auto& prompts = *d.m_promptsPage;
    auto* tooltips = prompts.FindBox ("checkShowTooltips");
    ASSERT_NE (tooltips, nullptr);
    ASSERT_EQ (tooltips->getToggleState(), false); // the fixture's settings switch them off
    Click (*tooltips);
    EXPECT_TRUE (config->m_showTooltips);
    EXPECT_NE (app->m_tooltipWindow, nullptr);
    Click (*tooltips);
    EXPECT_EQ (app->m_tooltipWindow, nullptr);

    // The cab import converts with the processing chosen on the Cabinet Import page.
    tk7test::TempFolder irs;
    const auto wav = irs.dir.getChildFile ("Late Room.wav");
    WriteLateIr (wav);
    WIDGET_PROPERTIES style;
    style.valid = true;
    style.bounds = { 0, 0, 250, 24 };
    auto cabLabel = CabNameLabel::Create (style, CAB_LABEL_SERVICES { &Dm(), config, nullptr });
    cabLabel->m_bank = CabBankUser;
    auto& cabs = *d.m_cabImportPage;
    const auto importInto = [&] (int slot, int processing) {
        dialogs.menuAnswers = { processing };
        Click (*cabs.m_btnIrProcessing);
        cabLabel->m_cabNumber = slot;
        cabLabel->filesDropped ({ wav.getFullPathName() }, 1, 1);
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opImportUserCab.active; }, 20000));
        EXPECT_EQ (Dm().opImportUserCab.result, OPERATION_DONE);
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.cabData[CabIdOf (CabBankUser, slot)]; });
    };
    const auto plain = importInto (5, 1);
    EXPECT_EQ (config->m_irProcessingMode, 1);
    EXPECT_EQ (GetSelectorText (*cabs.m_btnIrProcessing), "None");
    const auto minimumPhase = importInto (6, 3);
    EXPECT_EQ (GetSelectorText (*cabs.m_btnIrProcessing), "Min Phase");
    ASSERT_FALSE (plain.empty());
    ASSERT_EQ (plain.size(), minimumPhase.size());
    EXPECT_NE (plain, minimumPhase);

    // A new library folder with a block in it reaches the library.
    tk7test::TempFolder library;
    BLOCK_DATA record;
    record.modelId = 17;
    record.firmwareMajor = (uint8_t) Dm().deviceInfo.firmwareMajor;
    record.firmwareMinor = (uint8_t) Dm().deviceInfo.firmwareMinor;
    record.effectType = 10;
    record.name = "Crunch Rhythm";
    juce::Array<uint32_t> words;
    for (uint32_t j = 0; j < 144; ++j)
        words.add (j);
    juce::MemoryBlock data;
    ASSERT_TRUE (BuildBlockDataStream (data, 58, words, 17));
    record.AddChannel (data, false);
    const auto image = BuildBlockFileImage (record);
    const auto file = library.dir.getChildFile ("Amplifier/Crunch Rhythm.blk");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));
    auto& blocks = *app->m_singletons.m_blockLibraryManager;
    const int before = blocks.GetEntryCount();
    dialogs.folderAnswers = { library.dir };
    Click (*d.m_workspacePage->m_blockLibBrowse);
    EXPECT_EQ (config->m_blockLibraryFolder, library.dir.getFullPathName());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Dm().opLibraryLoad.active; }, 20000));
    ASSERT_EQ (blocks.GetEntryCount(), 1) << "before: " << before;
    EXPECT_EQ (blocks.GetEntry (0)->name, "Crunch Rhythm");

    // The second unit through the port menu, once the library's end gave the page back: both directions move to it.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return general.m_btnMidiIn->isEnabled(); }, 20000));
    const int item = PortItem (secondPath);
    ASSERT_GT (item, 0);
    const int requestsBefore = SecondUnitRequests (secondUnit);
    dialogs.menuAnswers = { item };
    Click (*general.m_btnMidiIn);
    EXPECT_EQ (config->m_midiInPort, secondPath);
    EXPECT_EQ (config->m_midiOutPort, secondPath);
    PORT_SELECTION in, out;
    ASSERT_TRUE (transport->GetPorts().GetCurrentInput (in));
    ASSERT_TRUE (transport->GetPorts().GetCurrentOutput (out));
    EXPECT_EQ (in.name, secondPath);
    EXPECT_EQ (out.name, secondPath);
    EXPECT_TRUE (general.m_midiInCheck->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && SecondUnitRequests (secondUnit) > requestsBefore; }, 60000));

    // "<< none >>": no port, the unit goes, the check mark with it.
    dialogs.menuAnswers = { -1 };
    Click (*general.m_btnMidiIn);
    EXPECT_EQ (config->m_midiInPort, "<< none >>");
    EXPECT_FALSE (transport->IsInputOpen());
    EXPECT_FALSE (general.m_midiInCheck->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Window().m_connected; }, 20000));

    // Use Default Port finds no "TK7" here: the stored names return to it and nothing opens.
    Click (*general.m_btnResetPort);
    EXPECT_EQ (config->m_midiInPort, "TK7");
    EXPECT_EQ (config->m_midiOutPort, "TK7");

    // Closed and opened again: the category last used is shown.
    d.SelectCategory (3);
    d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (d.isVisible());
    target.Perform (1400);
    EXPECT_TRUE (d.isVisible());
    EXPECT_EQ (d.GetSelectedCategory(), 3);

    // The settings file holds every value after the store's save, and a fresh store reads them back.
    dialogs.menuAnswers = { 2 };
    Click (*cabs.m_btnWavImport);
    config->Save();
    ASSERT_TRUE (config->getUserSettings()->saveIfNeeded());
    TK7GlobalConfiguration reloaded;
    reloaded.Load();
    EXPECT_EQ (reloaded.m_refreshRate, 3);
    EXPECT_TRUE (reloaded.m_showTooltips == false);
    EXPECT_EQ (reloaded.m_blockLibraryFolder, library.dir.getFullPathName());
    EXPECT_EQ (reloaded.m_midiInPort, "TK7");
    EXPECT_EQ (reloaded.m_wavImportFormat, 2);
}

TEST_F (PreferencesEndToEnd, TheShownEditorPageTakesTheDisplayChoicesAtOnce)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    auto* editor = Window().m_effectEditor;
    auto* effects = app->m_singletons.m_effectManager;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active
                     && effects->GetDefinitionCount() > 0; },
        240000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_statusValid; }, 20000));
    editor->ShowBlock (58, true);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_pageShown; }, 20000));
    // Every knob and control of the page the editor shows now (a device event may build it again).
    const auto everyKnob = [&] (auto&& holds) {
        int knobs = 0;
        for (auto& c : editor->m_controls)
            if (auto* k = dynamic_cast<Z7RotaryKnob*> (GetControlComponent (c.get())))
            {
                ++knobs;
                if (! holds (*k, *c))
                    return false;
            }
        return knobs > 0;
    };
    ASSERT_TRUE (everyKnob ([] (Z7RotaryKnob& k, ORNEffectParam&) { return k.m_dragMode == 0 && k.m_arcValueOpacity == 1.0f; }));

    auto& target = *Window().m_commandTarget;
    ASSERT_TRUE (target.Perform (1400));
    auto& general = *Preferences().m_generalPage;
    const auto choose = [&] (ORNDrawableButton& selector, int answer) {
        dialogs.menuAnswers = { answer };
        Click (selector);
    };
    choose (*general.m_btnKnobControl, 2);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return everyKnob ([] (Z7RotaryKnob& k, ORNEffectParam&) { return k.m_dragMode == 1; }); }, 20000));
    choose (*general.m_btnKnobRing, 1);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return everyKnob ([] (Z7RotaryKnob& k, ORNEffectParam&) { return k.m_arcValueOpacity == 0.5f; }); }, 20000));
    choose (*general.m_btnMouseWheel, 3);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return everyKnob ([] (Z7RotaryKnob&, ORNEffectParam& c) { return ! c.m_wheelEnabled; }); }, 20000));
    choose (*general.m_btnMouseWheel, 2);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return everyKnob ([] (Z7RotaryKnob&, ORNEffectParam& c) { return c.m_wheelEnabled && c.m_wheelReversed; }); },
        2000));
}
