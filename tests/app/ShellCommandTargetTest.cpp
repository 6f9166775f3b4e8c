#include "app/AppCommandShell.h"
#include "support/MessageLoop.h"
#include "commands/OstraCommandTarget.h"
#include "app/ShellTestSupport.h"
#include "support/FrameworkMenus.h"
#include "support/PeerMouse.h"
#include "widgets/ORNLabelComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/DeviceEvents.h"
#include "editor/EffectEditorContent.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"

#include <gtest/gtest.h>

using tk7test::ShellFixture;

TEST (ShellCommands, EachCommandReachesItsPartOfTheWindow)
{
    ShellFixture s;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.window->m_commandTarget = &target;

    EXPECT_TRUE (target.Perform (Cmd::pauseCommunications));
    EXPECT_TRUE (s.window->m_pauseRequested);

    for (int command : { Cmd::checkForEditorUpdates, Cmd::checkForFirmwareUpdates, Cmd::checkForPresetUpdates, Cmd::checkForEditorUpdates })
        EXPECT_TRUE (target.Perform (command));
    EXPECT_EQ (s.window->m_uiTaskQueue, (juce::Array<int> { 2, 3, 4 }));

    s.f.Identify (1, 4);
    EXPECT_TRUE (target.Perform (Cmd::about));
    ASSERT_TRUE (s.content->m_aboutBox->isVisible());
    EXPECT_TRUE (s.content->m_aboutBox->m_info.hasDevice);
    EXPECT_EQ (s.content->m_aboutBox->m_info.versionText, "Version 1.07.18");
    EXPECT_EQ (s.content->m_aboutBox->m_info.updateLinkUrl.substring (0, 8), "https://");

    // The preferences open over the content.
    EXPECT_TRUE (target.Perform (Cmd::preferences));
    EXPECT_TRUE (s.content->m_preferences->isVisible());
    EXPECT_TRUE (target.m_unhandled.isEmpty());

    juce::ApplicationCommandInfo info (Cmd::showAvailableDevices);
    target.getCommandInfo (Cmd::showAvailableDevices, info);
    EXPECT_EQ (info.shortName, "Show Available Devices...");
    ASSERT_EQ (info.defaultKeypresses.size(), 1);
    EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress ('K', juce::ModifierKeys::commandModifier, 0));
    s.window->m_commandTarget = nullptr;
}

TEST (ShellCommands, ThePickerHoldsThePortsWhileShownAndHandsTheChosenPairOver)
{
    ShellFixture s;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    auto& picker = *s.content->m_deviceEnumerator;

    // Opened over the preferences, which stay under it.
    EXPECT_TRUE (target.Perform (Cmd::preferences));
    EXPECT_TRUE (target.Perform (Cmd::showAvailableDevices));
    EXPECT_TRUE (picker.isVisible());
    EXPECT_TRUE (s.content->m_preferences->isVisible());
    EXPECT_GT (s.content->getIndexOfChildComponent (&picker), s.content->getIndexOfChildComponent (s.content->m_preferences.get()));
    EXPECT_TRUE (s.window->m_deviceSearchHold);
    // While the picker is shown the window opens no port.
    const auto stamp = s.window->m_lastConnectAttempt;
    s.Tick (2000);
    EXPECT_EQ (s.window->m_lastConnectAttempt, stamp);

    picker.m_selection.inputName = "TK7 in";
    picker.m_selection.inputIndex = 3;
    picker.m_selection.outputName = "TK7 out";
    picker.m_selection.outputIndex = 4;
    picker.setVisible (false);
    picker.SetResult (DeviceEnumerator::resultConnect);
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! s.window->m_deviceSearchHold; }));
    EXPECT_FALSE (s.window->m_deviceSearchHold);
    EXPECT_EQ (s.f.config.m_midiInPort, "TK7 in");
    EXPECT_EQ (s.f.config.m_midiOutPort, "TK7 out");
    EXPECT_TRUE (s.f.config.m_pendingPortChoice.pending);
    EXPECT_EQ (s.f.config.m_pendingPortChoice.inputIndex, 3);
    EXPECT_EQ (s.f.config.m_pendingPortChoice.outputIndex, 4);
}

// The shell's command target on the grid, its device manager on the simulated
// unit: what an insert, a delete and a move leave in the unit's grid.
TEST (ShellCommands, TheGridsCommandsReachTheGridAndTheDeviceManager)
{
    ShellFixture s;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Shell Grid");
    s.f.transport.RefreshDeviceLists (false, false);
    ASSERT_TRUE (s.f.transport.ConnectByNames ("TK7 Shell Grid", "TK7 Shell Grid", false));
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    auto& dm = *s.f.dm;
    dm.codec.m_modelId = 17; // as the identification leaves it
    auto& grid = *s.content->m_gridUnit;
    {
        const juce::ScopedLock lock (dm.statusLock);
        dm.statusValid = true;
        dm.status.cells[4] = 1024; // row 0, column 1: a shunt
        dm.status.cells[8] = 46;
    }
    unit.WithState ([] (tk7sim::UnitState& st) {
        st.grid.fill (0);
        st.grid[4] = 1024;
        st.grid[8] = 46;
    });
    auto unitCell = [&] (int cell) { return unit.WithState ([cell] (tk7sim::UnitState& st) { return st.grid[(size_t) cell] & 0xFFFF; }); };
    auto runQueued = [&] {
        return tk7sim::Eventually (
            [&] {
                dm.DeliverEvent();
                dm.ProcessOperationQueue (true);
                dm.ProcessReplies();
                if (! dm.operationQueue.isEmpty())
                    return false;
                dm.DeliverEvent();
                return true;
            },
            20000);
    };
    dm.SetConnectedFlag (true);
    grid.RefreshFromDevice ({});
    grid.GetCell (0, 2)->setToggleState (true, juce::sendNotificationSync);

    // A shunt takes the first free shunt id at the selected cell; other ids outside the blocks insert nothing.
    target.InsertBlock (5);
    EXPECT_FALSE (dm.opInsertBlock.active);
    target.InsertBlock (1024);
    ASSERT_TRUE (dm.opInsertBlock.active);
    ASSERT_TRUE (runQueued());
    EXPECT_EQ (unitCell (8), 1025u);

    EXPECT_TRUE (target.Perform (Cmd::deleteBlock));
    EXPECT_TRUE (dm.opDeleteBlock.active);
    ASSERT_TRUE (runQueued());
    EXPECT_EQ (unitCell (8), 0u);

    EXPECT_TRUE (target.Perform (Cmd::WithArgument (Cmd::moveBlocks, 4 | 1 << 8 | 1 << 14))); // column 1 one to the left
    EXPECT_TRUE (dm.opMoveBlock.active);
    ASSERT_TRUE (runQueued());
    EXPECT_EQ (unitCell (0), 1024u);
    EXPECT_EQ (unitCell (4), 0u);

    EXPECT_TRUE (target.Perform (Cmd::blockInformation));
    EXPECT_TRUE (grid.IsShowingBlockInfo());
    juce::ApplicationCommandInfo info (Cmd::blockInformation);
    target.getCommandInfo (Cmd::blockInformation, info);
    // The command toggles the badges; its menu item carries no tick.
    EXPECT_TRUE ((info.flags & juce::ApplicationCommandInfo::isTicked) == 0);
    EXPECT_TRUE (target.m_unhandled.isEmpty());
    s.f.transport.Stop();
}

TEST (ShellCommands, TheEditorsMenusComeFromTheCommandTables)
{
    ShellFixture s;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.content->m_commandTarget = &target;
    auto& dm = *s.f.dm;
    {
        const juce::ScopedLock lock (dm.statusLock);
        dm.statusValid = true;
        dm.status.cells[4] = 70;
        dm.status.cells[8] = 46;
        const juce::ScopedLock blocks (dm.blockLock);
        dm.blocks[4].effectId = 70;
        dm.blocks[4].channelCount = 4;
    }
    auto& host = *s.content->m_effectEditorHost;
    auto& dialogs = s.f.dialogs;

    // The block menu lists the preset's blocks; a choice selects that block.
    dialogs.menuAnswers = { Cmd::WithArgument (Cmd::selectEffect, 46) };
    host.ShowEditorMenu (EffectEditorHost::blockMenu, nullptr, 70);
    ASSERT_EQ (dialogs.menus.size(), 1u);
    juce::StringArray texts;
    for (auto& item : dialogs.menus[0])
        texts.add (item.text);
    EXPECT_EQ (texts, (juce::StringArray { "Compressor 1", "Delay 1", "", "Controllers", "Global" }));
    EXPECT_TRUE (target.m_unhandled.isEmpty());

    // The channel menu of a four-channel block, ending with the clipboard.
    host.ShowEditorMenu (EffectEditorHost::channelMenu, nullptr, 70);
    ASSERT_EQ (dialogs.menus.size(), 2u);
    EXPECT_EQ (dialogs.menus[1][0].id, Cmd::channelA);
    EXPECT_EQ (dialogs.menus[1].back().text, "[Clipboard empty]");

    host.ShowEditorMenu (EffectEditorHost::libraryMenu, nullptr, 70);
    ASSERT_EQ (dialogs.menus.size(), 3u);
    EXPECT_EQ (dialogs.menus[2][0].id, Cmd::librarySave);
    s.content->m_commandTarget = nullptr;
    target.SetShell (nullptr);
}

// The block arrow of the editor's header, clicked as a player clicks it: the
// menu shows the preset's blocks by name with the edited one disabled and
// none ticked, and a choice moves the editor to that block.
TEST (ShellCommands, TheBlockArrowsMenuShowsThePresetsBlocksWithTheEditedOneDisabled)
{
    tk7test::SkinnedShell shell;
    auto& s = shell.s;
    auto& content = *shell.content;
    tk7test::FrameworkMenus dialogs;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (content.m_commandShell.get());
    content.m_commandTarget = &target;
    auto& dm = *s.f.dm;
    s.f.Identify (12, 0);
    dm.SetConnectedFlag (true);
    {
        const juce::ScopedLock lock (dm.statusLock);
        dm.statusValid = true;
        dm.status.cells[4] = 70; // Delay 1 at row 0, column 1
        dm.status.cells[8] = 46; // Compressor 1 at row 0, column 2
        const juce::ScopedLock blocks (dm.blockLock);
        dm.blocks[4].effectId = 70;
        dm.blocks[8].effectId = 46;
    }
    content.setBounds (0, 0, 1280, 932);
    content.addToDesktop (0);
    content.setVisible (true);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return content.getPeer() != nullptr && content.isShowing(); }));
    s.window->SetConnected (true);
    shell.Tick();
    auto& peer = *content.getPeer();
    auto& editor = *content.m_effectEditor;
    auto click = [&] (juce::Component& c) {
        const auto at = peer.globalToLocal (c.getScreenBounds().getCentre().toFloat());
        tk7test::SendPeerMouse (peer, at, juce::ModifierKeys::leftButtonModifier);
        tk7test::SendPeerMouse (peer, at, {});
    };
    auto openMenu = [&] {
        const auto shown = dialogs.menus.size();
        ASSERT_NE (editor.m_labelBlockArrow, nullptr);
        ASSERT_TRUE (editor.m_labelBlockArrow->isShowing());
        click (*editor.m_labelBlockArrow);
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialogs.menus.size() > shown; }));
    };
    auto shownItems = [&] {
        juce::StringArray out;
        for (auto& item : dialogs.menus.back())
            out.add (item.text + (item.ticked ? " ticked" : "") + (item.enabled ? "" : " disabled"));
        return out;
    };

    // The Delay's cell clicked, then the arrow: the framework's menu window opens with the blocks.
    click (*content.m_gridUnit->GetCell (0, 1));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.m_effectId == 70; }));
    dialogs.parent = &content;
    const auto before = tk7test::ChildrenOf (content);
    openMenu();
    juce::Component::SafePointer<juce::Component> window (tk7test::WaitForMenuWindow (content, before));
    EXPECT_NE (window, nullptr);
    EXPECT_EQ (shownItems(), (juce::StringArray { "Compressor 1", "Delay 1 disabled", "", "Controllers", "Global" }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return window == nullptr || ! window->isVisible(); }));

    // Choosing the Compressor moves the editor there; the menu then disables it instead.
    dialogs.parent = nullptr;
    dialogs.menuAnswers = { Cmd::WithArgument (Cmd::selectEffect, 46) };
    openMenu();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.m_effectId == 46; }));
    openMenu();
    EXPECT_EQ (shownItems(), (juce::StringArray { "Compressor 1 disabled", "Delay 1", "", "Controllers", "Global" }));
    EXPECT_TRUE (target.m_unhandled.isEmpty());

    // A block that leaves the preset while the menu is open is not selected when chosen:
    // the choice is judged once the menu has closed (the menu's call returns only then,
    // so the grid's selection has been decided once the menu is recorded).
    dialogs.menuAnswers = { Cmd::WithArgument (Cmd::selectEffect, 70) };
    dialogs.onMenu = [&] {
        const juce::ScopedLock lock (dm.statusLock);
        dm.status.cells[4] = 0; // the Delay removed on the unit
    };
    openMenu();
    dialogs.onMenu = nullptr;
    EXPECT_FALSE (content.m_gridUnit->GetCell (0, 1)->getToggleState());
    EXPECT_TRUE (content.m_gridUnit->GetCell (0, 2)->getToggleState());
    EXPECT_EQ (editor.m_effectId, 46);

    content.removeFromDesktop();
    content.m_commandTarget = nullptr;
    target.SetShell (nullptr);
}

TEST (ShellCommands, ThePanelsAndListsOfThisBuild)
{
    ShellFixture s;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.window->m_commandTarget = &target;
    tk7test::RecordingDialogs dialogs;
    auto& content = *s.content;

    // Quick Build toggles the palette, filled from the effects pool, and the bar shows it.
    s.f.dm->MarkAllEffectsAvailable();
    EXPECT_TRUE (target.Perform (Cmd::quickBuild));
    ASSERT_TRUE (content.m_quickBuild->isVisible());
    EXPECT_GT (content.m_quickBuild->m_blocks.size(), 10u);
    EXPECT_TRUE (content.m_controlUnitHost->GetPanels().quickBuild);
    EXPECT_TRUE (target.Perform (Cmd::quickBuild));
    EXPECT_FALSE (content.m_quickBuild->isVisible());
    EXPECT_FALSE (content.m_quickBuild->getWantsKeyboardFocus());

    // The amp pop-up through the bar's host.
    content.m_controlUnitHost->SetAmpInfoPopupVisible (true);
    EXPECT_TRUE (content.m_ampInfoPopup->isVisible());
    EXPECT_TRUE (content.m_controlUnitHost->IsAmpInfoPopupVisible());
    content.m_controlUnitHost->SetAmpInfoPopupVisible (false);
    EXPECT_FALSE (content.m_controlUnitHost->IsAmpInfoPopupVisible());

    // The bar's host tells it when the tuner shows, so that the bar's queries pause.
    ASSERT_NE (content.m_tuner, nullptr);
    EXPECT_FALSE (content.m_controlUnitHost->IsTunerVisible());
    content.ShowTuner();
    ASSERT_TRUE (content.m_tuner->isVisible());
    EXPECT_TRUE (content.m_controlUnitHost->IsTunerVisible());
    content.m_tuner->setVisible (false);
    EXPECT_FALSE (content.m_controlUnitHost->IsTunerVisible());

    // I/O Meters posts the content's command message, which toggles the window.
    EXPECT_TRUE (target.Perform (Cmd::ioMeters));
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return content.m_metersWindow != nullptr && content.m_metersWindow->isVisible(); }));
    ASSERT_NE (content.m_metersWindow, nullptr);
    EXPECT_TRUE (content.m_metersWindow->isVisible());
    content.handleCommandMessage (Cmd::ioMeters);
    EXPECT_FALSE (content.m_metersWindow->isVisible());

    // Preset Leveling opens and closes its window.
    EXPECT_TRUE (target.Perform (Cmd::presetLeveling));
    EXPECT_TRUE (content.m_levelingWindow->isVisible());
    EXPECT_TRUE (target.Perform (Cmd::presetLeveling));
    EXPECT_FALSE (content.m_levelingWindow->isVisible());

    // The Help and Tools rows reach their operations.
    EXPECT_TRUE (target.Perform (Cmd::blockLibraryLog));
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "The Block Library log has not been created.");
    dialogs.answers = { false };
    EXPECT_TRUE (target.Perform (Cmd::updateAllPresets));
    EXPECT_EQ (dialogs.questions.back().title, "Update All Presets");
    EXPECT_TRUE (target.Perform (Cmd::exportFactoryCabList));
    EXPECT_EQ (dialogs.saveChoosers.back().title, "Export Cab List");
    // The NAM captures list is not offered by this unit.
    EXPECT_FALSE (target.IsCommandSupported (Cmd::exportNamModelList));

    // Done events reach the lists waiting for them.
    content.m_panelCommands->m_exportPresetNamesPending = true;
    s.f.dm->PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
    s.f.dm->DeliverEvent();
    EXPECT_FALSE (content.m_panelCommands->m_exportPresetNamesPending);
    EXPECT_EQ (dialogs.saveChoosers.back().title, "Export Preset List");
    s.window->m_commandTarget = nullptr;
}

// Quick Build offers the unit's blocks in the order of every sorted block
// list: inputs and outputs first by number, then the rest by their names,
// character by character (capitals before small letters).
TEST (ShellCommands, QuickBuildOffersTheBlocksInTheOrderOfEveryBlockList)
{
    ShellFixture s;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.window->m_commandTarget = &target;
    auto& dm = *s.f.dm;
    dm.effectsAvailable.fill (0);
    // Megatap Delay, MIDI Block, Output 1, Amp, Input 1, Multiband Comp.
    for (int id : { 138, 190, 42, 58, 37, 154 })
        dm.effectsAvailable[(size_t) id] = 1;

    EXPECT_TRUE (target.Perform (Cmd::quickBuild));
    auto& panel = *s.content->m_quickBuild;
    ASSERT_TRUE (panel.isVisible());
    std::vector<uint16_t> shown;
    for (int k = 0; k < 7; ++k)
        shown.push_back (panel.m_cells[(size_t) k].button->GetEffectId());
    EXPECT_EQ (shown, (std::vector<uint16_t> { 37, 42, 58, 190, 138, 154, 0 }));
    s.window->m_commandTarget = nullptr;
}

// One finished names refresh serves one waiting request, in turn: the picker,
// then the preset list, then the exchange. The picker and the list's save
// dialog never open on the same refresh.
TEST (ShellCommands, OneNamesRefreshServesOneWaitingRequestInTurn)
{
    ShellFixture s;
    s.f.Identify (1, 4);
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.window->m_commandTarget = &target;
    auto& picker = *s.content->m_pickerWindow;
    tk7test::RecordingDialogs dialogs;
    auto namesRefreshed = [&] {
        s.f.dm->opRefreshPresetNames.active = false;
        s.f.dm->operationQueue.clear();
        s.f.dm->PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
        s.f.dm->DeliverEvent();
    };

    // The names are short: the list and the picker both wait for a refresh.
    EXPECT_TRUE (target.Perform (Cmd::exportPresetList));
    EXPECT_TRUE (target.Perform (Cmd::showPresetList));
    EXPECT_TRUE (s.f.dm->opRefreshPresetNames.active);
    EXPECT_TRUE (dialogs.saveChoosers.empty());
    EXPECT_FALSE (picker.isVisible());

    namesRefreshed();
    EXPECT_TRUE (picker.isVisible());
    EXPECT_TRUE (dialogs.saveChoosers.empty()) << "the list waits for the next refresh";

    // The player closes the picker; the next refresh writes the list.
    picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! picker.isVisible(); }));
    EXPECT_TRUE (target.Perform (Cmd::korChange)); // the exchange waits for names as well
    EXPECT_TRUE (target.m_openExchangePending);
    namesRefreshed();
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (dialogs.saveChoosers.back().title, "Export Preset List");
    EXPECT_TRUE (target.m_openExchangePending) << "the exchange waits for the refresh after";
    EXPECT_FALSE (picker.isVisible());
    s.window->m_commandTarget = nullptr;
}
