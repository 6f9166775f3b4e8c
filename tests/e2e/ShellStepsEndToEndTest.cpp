// The shell's own steps in the running editor against the simulated unit on a
// pseudo-terminal: the block-library save dialog counts in every rule that
// lists the content's dialogs, the device picker finds a unit plugged in after
// the first connection, and the first connection's definitions read leaves
// the factory cab names alone, goes on past a name the unit never gives, and
// another unit connected from the picker shows its own names.
#include "ApplicationFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/Z7BubbleMessage.h"
#include "device/CabBanks.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "grid/GridUnitContent.h"
#include "link/GenericRequest.h"
#include "link/MidiProcessing.h"
#include "model/BlockLibraryFile.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/DesktopOpener.h"
#include "widgets/ORNPaintedButton.h"
#include "sim/PtyUnit.h"
#include "sim/UnitContent.h"
#include "skin/LocalizedText.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class ShellStepsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }
    GridUnitContent& Grid() { return *Content().m_gridUnit; }

    bool WaitFor (std::function<bool()> done, int ms = 60000) { return tk7test::RunMessageLoopUntil (std::move (done), ms); }

    bool DefinitionsRead()
    {
        auto& op = Dm().opQueryAllParamDefinitions;
        return op.result == OPERATION_DONE && ! op.active;
    }

    bool Settled()
    {
        return WaitFor ([&] { return Dm().operationQueue.isEmpty() && Target().m_commandsEnabled && Grid().isEnabled(); });
    }

    /** Whether the command reads as enabled, as a menu or a key asks it. */
    bool Enabled (int command)
    {
        juce::ApplicationCommandInfo info (command);
        Target().getCommandInfo (command, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    /** A compressor on the grid, selected, and Save of the block library asked
        for as its key asks: the unit's block is copied and the dialog names it. */
    BlockLibrarySaveDlg& OpenLibrarySaveDialog()
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.grid.fill (0);
            s.grid[1] = 46; // row 1, column 0: Compressor 1
        });
        EXPECT_TRUE (Start());
        EXPECT_TRUE (WaitFor ([&] { return Identified() && DefinitionsRead() && Grid().GetCell (1, 0)->GetEffectId() == 46; },
                              240000));
        EXPECT_TRUE (Settled());
        Grid().GetCell (1, 0)->setToggleState (true, juce::sendNotificationSync);
        EXPECT_TRUE (WaitFor ([&] { return Content().m_effectEditor->m_effectId == 46; }));
        auto& dialog = *Content().m_libraryDialog;
        EXPECT_TRUE (app->m_commandManager.invokeDirectly (Cmd::librarySave, false));
        EXPECT_TRUE (WaitFor ([&] { return dialog.isVisible(); }));
        EXPECT_EQ (dialog.GetMode(), BLOCK_LIBRARY_MODE_SAVE);
        return dialog;
    }
};
} // namespace

TEST_F (ShellStepsEndToEnd, TheLibrarySaveDialogKeepsCommunicationFromPausing)
{
    auto& dialog = OpenLibrarySaveDialog();
    ASSERT_TRUE (dialog.isVisible());
    auto& bubble = *Content().m_bubbleMessage;
    bubble.setVisible (false);

    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::pauseCommunications, false));
    ASSERT_TRUE (WaitFor ([&] { return ! Window().m_pauseRequested; }));
    EXPECT_FALSE (Window().m_transport->IsCommPaused());
    EXPECT_FALSE (Content().m_pausedComm->isVisible());
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.m_text, app->m_singletons.m_localizedText->GetText (105));
    EXPECT_TRUE (dialog.isVisible());
}

TEST_F (ShellStepsEndToEnd, TheLibrarySaveDialogCountsAsAnOpenDialogForTheCommandsAndThePanels)
{
    auto& dialog = OpenLibrarySaveDialog();
    ASSERT_TRUE (dialog.isVisible());
    // The block commands rest behind it though a block is selected; the
    // commands the rule lets through do not.
    for (int command : { Cmd::cutBlock, Cmd::copyBlock, Cmd::deleteBlock, Cmd::bypassEngage, Cmd::moveRowUp,
                         Cmd::clearPreset, Cmd::selectScene2, Cmd::focusGrid })
        EXPECT_FALSE (Enabled (command)) << command;
    for (int command : { Cmd::tuner, Cmd::managePresets, Cmd::preferences, Cmd::pauseCommunications })
        EXPECT_TRUE (Enabled (command)) << command;
    // The editor's and the panels' requests wait behind it as well.
    EXPECT_EQ (Content().m_effectEditorHost->GetVisibleDialog(), &dialog);

    // Dismissed with its Cancel, the block commands are back.
    dialog.m_cancel->triggerClick();
    ASSERT_TRUE (WaitFor ([&] { return ! dialog.isVisible(); }));
    for (int command : { Cmd::cutBlock, Cmd::copyBlock, Cmd::deleteBlock, Cmd::focusGrid })
        EXPECT_TRUE (Enabled (command)) << command;
    EXPECT_EQ (Content().m_effectEditorHost->GetVisibleDialog(), nullptr);
}

TEST_F (ShellStepsEndToEnd, TheLibrarySaveDialogClosesWhenAnotherDialogOpens)
{
    auto& dialog = OpenLibrarySaveDialog();
    ASSERT_TRUE (dialog.isVisible());
    ASSERT_NE (dialog.GetListener(), nullptr);

    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::tuner, false));
    ASSERT_TRUE (WaitFor ([&] { return Content().m_tuner->isVisible(); }));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.getWantsKeyboardFocus());
    EXPECT_EQ (dialog.GetListener(), nullptr) << "a name confirmed later would reach no one";
}

namespace
{
/** The channels a library file on disk holds, -1 when it cannot be read. */
int ChannelsInFile (const juce::File& file, juce::String& name)
{
    juce::MemoryBlock bytes;
    BLOCK_DATA record;
    if (! file.loadFileAsData (bytes) || ParseBlockFileImage (bytes.getData(), bytes.getSize(), record) != 0)
        return -1;
    name = record.name;
    return (int) record.channelData.size();
}
} // namespace

// The editor's library: Show Folder with an entry selected shows the library
// folder in the file browser, never the entry's file opened with its handler.
TEST_F (ShellStepsEndToEnd, ShowFolderWithAnEntrySelectedShowsTheFolder)
{
    auto& dialog = OpenLibrarySaveDialog();
    ASSERT_TRUE (dialog.isVisible());
    const juce::File folder (app->m_singletons.m_configuration->m_blockLibraryFolder);
    // Earlier tests of the same process may have saved to this folder: the
    // save is the one file that was not there before.
    const auto before = folder.findChildFiles (juce::File::findFiles, true, "*.blk");
    dialog.m_nameEditor->selectAll();
    dialog.m_nameEditor->insertTextAtCaret ("Shown");
    dialog.m_save->triggerClick();
    ASSERT_TRUE (WaitFor ([&] { return ! dialog.isVisible(); }, 10000));
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.blk");
    files.removeIf ([&] (const juce::File& f) { return before.contains (f); });
    ASSERT_EQ (files.size(), 1);
    juce::String name;
    ASSERT_GE (ChannelsInFile (files[0], name), 1);
    EXPECT_EQ (name, "Shown");

    // The saved entry is the one the editor's library list selects.
    ASSERT_TRUE (WaitFor ([&] { return Content().m_effectEditor->HasLibrarySelection(); }, 10000));
    juce::StringArray opened;
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& arguments) {
        opened.add (arguments.joinIntoString ("|"));
        return true;
    });
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::libraryShowFolder, false));
    tk7test::DeliverPostedMessages();
    DesktopOpener::SetLauncher (nullptr);
    ASSERT_EQ (opened.size(), 1) << opened.joinIntoString ("\n");
    EXPECT_EQ (opened[0], "xdg-open|" + files[0].getParentDirectory().getFullPathName());
}

namespace
{
/** A second unit, plugged in on a port of its own once the first is connected. */
class TwoUnitsEndToEnd : public ShellStepsEndToEnd
{
protected:
    void SetUp() override
    {
        ShellStepsEndToEnd::SetUp();
        const auto ports = linkPath + ":" + secondPath;
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", ports.toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ShellStepsEndToEnd::TearDown();
        secondEndpoint.reset();
    }

    bool Listed (const juce::String& port)
    {
        juce::Array<PORT_SELECTION> inputs;
        Window().m_transport->GetInputDevices (inputs);
        for (auto& p : inputs)
            if (p.name == port)
                return true;
        return false;
    }

    juce::String secondPath = temp.dir.getChildFile ("TK7-Second").getFullPathName();
    tk7sim::SimulatedUnit secondUnit;
    std::unique_ptr<tk7sim::PtyUnit> secondEndpoint;
};
} // namespace

TEST_F (TwoUnitsEndToEnd, ThePickerFindsASecondUnitAfterTheFirstConnection)
{
    ASSERT_TRUE (Start());
    // The first connection settles (its reads done, the commands enabled again).
    ASSERT_TRUE (WaitFor ([&] { return Identified() && DefinitionsRead(); }, 240000));
    ASSERT_TRUE (Settled());
    // It keeps the chosen port's name.
    EXPECT_EQ (app->m_singletons.m_configuration->m_midiInPort, linkPath);

    secondEndpoint = std::make_unique<tk7sim::PtyUnit> (secondUnit, secondPath);
    ASSERT_TRUE (secondEndpoint->IsOpen());
    ASSERT_TRUE (WaitFor ([&] { return Listed (secondPath); }, 20000));

    // Ctrl+K: the picker scans every port named for the model.
    auto& picker = *Content().m_deviceEnumerator;
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::showAvailableDevices, false));
    ASSERT_TRUE (picker.isVisible());
    ASSERT_TRUE (WaitFor ([&] { return picker.m_thread == nullptr && picker.m_model.rows.size() > 0; }));
    juce::StringArray listed;
    for (auto* row : picker.m_model.rows)
        listed.add (row->inputName);
    juce::StringArray expected { linkPath, secondPath };
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected) << listed.joinIntoString (", ");
}

TEST_F (ShellStepsEndToEnd, AFirstConnectionReadsEveryDefinitionWithoutTheFactoryCabBank)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.logGeneric = true;
        tk7sim::SeedCabResolutions (s);
    });
    ASSERT_TRUE (Start());
    ASSERT_TRUE (WaitFor ([&] { return Identified() && DefinitionsRead() && Dm().operationQueue.isEmpty(); }, 240000));

    // The cab names asked for, by bank: each factory bank and the user bank
    // once, the scratchpad twice (the start-up's read, then the definitions
    // read's cab-name step, which takes the user bank with it).
    const auto asked = unit.WithState ([] (tk7sim::UnitState& s) {
        std::map<int32_t, int> byBank;
        for (auto& g : s.genericLog)
            if (g.subFunction == GENERIC_GET_CAB_NAME)
                ++byBank[CabAddress::FromPacked ((int32_t) g.value).bank];
        return byBank;
    });
    auto countOf = [&] (int32_t bank) { return asked.count (bank) != 0 ? asked.at (bank) : 0; };
    EXPECT_EQ (countOf (CabBankFactory1), kCabSlotsPerBank);
    EXPECT_EQ (countOf (CabBankFactory2), kCabSlotsPerBank);
    const int userSlots = unit.WithState ([] (tk7sim::UnitState& s) { return tk7sim::CabSlotCount (s, CabBankUser); });
    const int scratchSlots = unit.WithState ([] (tk7sim::UnitState& s) { return tk7sim::CabSlotCount (s, CabBankScratchpad); });
    EXPECT_EQ (countOf (CabBankUser), userSlots);
    EXPECT_EQ (countOf (CabBankScratchpad), 2 * scratchSlots);

    // The scratchpad's names are the unit's scratchpad cabs.
    ASSERT_GE (Dm().scratchpadCabNames.GetCount(), 2);
    EXPECT_EQ (Dm().scratchpadCabNames.slots[0].name, "Scratch Fine");
    EXPECT_EQ (Dm().scratchpadCabNames.slots[1].name, "Scratch Long");
}

TEST_F (ShellStepsEndToEnd, QuittingClosesTheDesktopWindowsAsTheirCloseButtonsDo)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (WaitFor ([&] { return Identified() && DefinitionsRead(); }, 240000));
    ASSERT_TRUE (Settled());
    auto& content = Content();
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::ioMeters, false));
    ASSERT_TRUE (WaitFor ([&] { return content.m_metersWindow->isVisible(); }));
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::presetLeveling, false));
    ASSERT_TRUE (WaitFor ([&] { return content.m_levelingWindow->isVisible(); }));
    auto& configuration = *app->m_singletons.m_configuration;
    configuration.m_metersWindowState = {};
    configuration.m_levelingWindowState = {};

    Window().closeButtonPressed();
    EXPECT_TRUE (quitRequested);
    EXPECT_FALSE (content.m_metersWindow->isVisible());
    EXPECT_FALSE (content.m_levelingWindow->isVisible());
    // Their places are kept for the next start.
    EXPECT_TRUE (configuration.m_metersWindowState.isNotEmpty());
    EXPECT_TRUE (configuration.m_levelingWindowState.isNotEmpty());
}

namespace
{
/** How many generic requests of a sub-function a unit logged, and for a cab bank. */
int Logged (tk7sim::SimulatedUnit& unit, uint32_t subFunction, int cabBank = -1)
{
    return unit.WithState ([&] (tk7sim::UnitState& s) {
        int n = 0;
        for (auto& g : s.genericLog)
            if (g.subFunction == subFunction && (cabBank < 0 || CabAddress::FromPacked ((int32_t) g.value).bank == cabBank))
                ++n;
        return n;
    });
}

/** Names a unit's preset 1 and its first user cab. */
void NameUnit (tk7sim::UnitState& s, const std::string& preset, const std::string& cab)
{
    s.logGeneric = true;
    s.presetNames[1] = preset;
    tk7sim::SeedCabResolutions (s);
    tk7sim::SetCabHeaderName (s.cabData[CabBankUser * kCabSlotsPerBank], cab);
}

/** The value names every cab list shows for the user bank. */
juce::StringArray UserCabNames (OstraDeviceManager& dm)
{
    juce::StringArray names;
    if (auto* list = dm.GetCabListHandle (CabBankUser))
        for (int i = 0; i < 3; ++i)
        {
            juce::String name;
            list->GetValueName (i, name);
            names.add (name.trim());
        }
    return names;
}
} // namespace

TEST_F (TwoUnitsEndToEnd, AnotherUnitConnectedFromThePickerShowsItsOwnPresetAndCabNames)
{
    // Two units of one model and firmware and one name (so the definitions kept
    // for the first also serve the second), with presets and cabs of their own.
    unit.WithState ([] (tk7sim::UnitState& s) { NameUnit (s, "clean", "Green Back 412"); });
    secondUnit.WithState ([] (tk7sim::UnitState& s) { NameUnit (s, "Crunch Rhythm", "Crunch Cab 212"); });
    ASSERT_TRUE (Start());
    ASSERT_TRUE (WaitFor ([&] { return Identified() && DefinitionsRead(); }, 240000));
    ASSERT_TRUE (Settled());
    auto& picker = *Content().m_pickerWindow;
    Target().Perform (Cmd::showPresetList);
    ASSERT_TRUE (WaitFor ([&] { return picker.isVisible() && picker.m_items.size() > 1; }));
    EXPECT_EQ (picker.m_items[1]->name, "clean");
    picker.SetResult (PickerWindow::resultClosed, {});
    ASSERT_TRUE (WaitFor ([&] { return ! picker.isVisible(); }));

    secondEndpoint = std::make_unique<tk7sim::PtyUnit> (secondUnit, secondPath);
    ASSERT_TRUE (secondEndpoint->IsOpen());
    ASSERT_TRUE (WaitFor ([&] { return Listed (secondPath); }, 20000));

    // Ctrl+K, the second unit's row, Connect.
    auto& devices = *Content().m_deviceEnumerator;
    ASSERT_TRUE (app->m_commandManager.invokeDirectly (Cmd::showAvailableDevices, false));
    ASSERT_TRUE (WaitFor ([&] { return devices.m_thread == nullptr && devices.m_model.rows.size() == 2; }));
    int row = -1;
    for (int i = 0; i < devices.m_model.rows.size(); ++i)
        if (devices.m_model.rows[i]->inputName == secondPath)
            row = i;
    ASSERT_GE (row, 0);
    devices.m_list->selectRow (row);
    ASSERT_NE (devices.m_connect, nullptr);
    devices.m_connect->triggerClick();

    // The second unit is asked for its preset and user-cab names, and they are what the player sees.
    ASSERT_TRUE (WaitFor ([&] { return Identified() && Logged (secondUnit, GENERIC_GET_PRESET_NAME) >= Dm().GetPresetCount(); },
                          240000))
        << "preset names asked of the second unit: " << Logged (secondUnit, GENERIC_GET_PRESET_NAME);
    ASSERT_TRUE (Settled());
    EXPECT_GT (Logged (secondUnit, GENERIC_GET_CAB_NAME, CabBankUser), 0);
    EXPECT_EQ (UserCabNames (Dm())[0], "Crunch Cab 212");
    Target().Perform (Cmd::showPresetList);
    ASSERT_TRUE (WaitFor ([&] { return picker.isVisible() && picker.m_items.size() > 1; }));
    EXPECT_EQ (picker.m_items[1]->name, "Crunch Rhythm");
}

TEST_F (ShellStepsEndToEnd, AValueNameTheUnitNeverGivesCostsNoOtherNameAndKeepsTheSetOutOfTheCache)
{
    // The first list parameter of the amp with at least three names: its third name refused every time.
    const int32_t ampType = FindEffectIdType (58);
    int32_t param = -1;
    tk7sim::ParamDescription d;
    for (int32_t p = 0; param < 0 && tk7sim::DescribeParam (ampType, p, d); ++p)
        if (d.hasNames && (d.displayKind == 1 || d.displayKind == 10) && d.maximum - d.minimum >= 2)
            param = p;
    ASSERT_GE (param, 0);
    unit.WithState ([&] (tk7sim::UnitState& s) {
        NameUnit (s, "clean", "Green Back 412");
        s.failValue[{ GENERIC_GET_VALUE_NAME, 58, (uint32_t) param, (uint32_t) d.minimum + 2 }] = -1;
    });
    ASSERT_TRUE (Start());
    auto& read = Dm().opQueryAllParamDefinitions;
    ASSERT_TRUE (WaitFor ([&] { return Identified() && read.result != OPERATION_IDLE && ! read.active; }, 240000));
    ASSERT_EQ (read.result, OPERATION_DONE);
    ASSERT_TRUE (Settled());

    // The refused name was asked three times; the read went on to the cab and preset names.
    const int refusedAsked = unit.WithState ([&] (tk7sim::UnitState& s) {
        int n = 0;
        for (auto& g : s.genericLog)
            n += g.subFunction == GENERIC_GET_VALUE_NAME && g.effect == 58 && g.parameter == (uint32_t) param
                         && g.value == (uint32_t) d.minimum + 2
                     ? 1
                     : 0;
        return n;
    });
    EXPECT_EQ (refusedAsked, 3);
    EXPECT_EQ (Logged (unit, GENERIC_GET_PRESET_NAME), Dm().GetPresetCount());
    EXPECT_GT (Logged (unit, GENERIC_GET_CAB_NAME, CabBankUser), 0);
    for (auto& alert : dialogs.alerts)
        ADD_FAILURE() << "alert: " << alert.title << ": " << alert.message;
    EXPECT_EQ (UserCabNames (Dm())[0], "Green Back 412");
    auto& picker = *Content().m_pickerWindow;
    Target().Perform (Cmd::showPresetList);
    ASSERT_TRUE (WaitFor ([&] { return picker.isVisible() && picker.m_items.size() > 1; }));
    EXPECT_EQ (picker.m_items[1]->name, "clean");

    // Nothing is written for this model and firmware, also at the quit after the names changed the set.
    const auto folder = juce::File (app->m_singletons.m_configuration->m_effectDefinitionsFolder);
    app->shutdownApp();
    started = false;
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "effectDefinitions*").isEmpty());
}
