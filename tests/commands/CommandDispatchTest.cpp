/*
 * Sends command ids through the target's Perform and device events through the device manager,
 * then checks what each one reached: an editor or shell call, a browser flag, a setting or a
 * device operation. A command value carries its id in the lower half and an optional argument in
 * the upper half, which some handlers unpack further. The fake shell, editor and browser log or
 * count their calls, while operations stay queued with their arguments. Event tests post a code,
 * deliver it and then read the target's state, so the order of these steps matters.
 */
#include "commands/CommandTables.h"
#include "commands/CommandTestSupport.h"
#include "device/DeviceEvents.h"
#include "model/BlockLibraryManager.h"

#include <gtest/gtest.h>

using tk7test::CommandFixture;
namespace E = DeviceEvent;

namespace
{
// Places and selects the same cell, since the block commands work on the selection. Channel and
// scene are both zero-based.
void SelectedBlock (CommandFixture& f, uint16_t id, int channels = 4, int channel = 0, int scene = 0)
{
    f.Place (1, 2, id, channels, channel, scene);
    f.Select (1, 2);
}
} // namespace

TEST (CommandDispatch, AnIdWithoutARowDoesNothingButIsRecorded)
{
    CommandFixture f;
    constexpr int kNoSuchCommand = 9999;
    EXPECT_FALSE (f.target->Perform (Cmd::WithArgument (kNoSuchCommand, 3)));
    // The record keeps the whole packed value, argument included, and not just the id.
    EXPECT_EQ (f.target->m_unhandled, juce::Array<int> { Cmd::WithArgument (kNoSuchCommand, 3) });
    EXPECT_TRUE (f.dialogs().alerts.empty());
    EXPECT_TRUE (f.shell.posted.empty());
    EXPECT_EQ (f.shell.hides, 0);
    // The framework's entry point always claims the command.
    EXPECT_TRUE (f.target->perform (juce::ApplicationCommandTarget::InvocationInfo (kNoSuchCommand)));
}

TEST (CommandDispatch, EditorPageAndLibraryCommandsReachTheShownEditor)
{
    // Slots count along the top row first: top A to E are 0 to 4, and bottom E is 9. The two
    // library saves share one editor call and differ in its number, 1 or 2.
    const std::vector<std::pair<int, std::string>> cases {
        { Cmd::nextPage, "next page" }, { Cmd::previousPage, "previous page" }, { Cmd::librarySave, "save 1" }, { Cmd::librarySaveAs, "save 2" },
        { Cmd::libraryRename, "rename" },    { Cmd::libraryDelete, "delete" },        { Cmd::libraryShowFolder, "show folder" },
        { Cmd::performPresetTopA, "perform 0 preset -1 -1" }, { Cmd::performPresetTopE, "perform 4 preset -1 -1" }, { Cmd::performPresetBottomE, "perform 9 preset -1 -1" },
        { Cmd::performGlobalTopA, "perform 0 global -1 -1" }, { Cmd::performGlobalTopE, "perform 4 global -1 -1" }, { Cmd::performGlobalBottomE, "perform 9 global -1 -1" },
    };
    for (const auto& [id, call] : cases)
    {
        CommandFixture f;
        EXPECT_TRUE (f.target->Perform (id)) << id;
        ASSERT_EQ (f.shell.editor.calls.size(), 1u) << id;
        EXPECT_EQ (f.shell.editor.calls[0], call) << id;

        // Without an editor the command is claimed and does nothing.
        f.shell.withEditor = false;
        // Both logs are emptied so that the second Perform is judged by itself.
        f.shell.editor.calls.clear();
        f.dialogs().alerts.clear();
        EXPECT_TRUE (f.target->Perform (id)) << id;
        EXPECT_TRUE (f.shell.editor.calls.empty()) << id;
        EXPECT_TRUE (f.dialogs().alerts.empty()) << id;
    }
}

TEST (CommandDispatch, ArgumentsRideInTheUpperHalf)
{
    CommandFixture f;
    f.g.devices.dm->MarkAllEffectsAvailable();
    f.Place (0, 0, 37, 1);
    f.Select (2, 3); // an empty cell
    // 0x25 is 37, the id of the block to insert. That block already stands in cell 0, which does
    // not stop the insert into the selected cell 3 * 4 + 2 = 14.
    f.target->Perform (Cmd::WithArgument (Cmd::insertBlock, 0x25));
    ASSERT_TRUE (f.dm().opInsertBlock.active);
    EXPECT_EQ (f.dm().opInsertBlock.insertList[0], (37 << 16) | (3 * 4 + 2));

    // 2001 packs cell, distance and direction.
    f.target->Perform (Cmd::moveBlocks + ((5 | 2 << 8 | 3 << 12) << 16));
    ASSERT_TRUE (f.dm().opMoveBlock.active);
    EXPECT_EQ (f.dm().opMoveBlock.cell, 5);
    // The command's argument has the cell in bits 0 to 7, the distance from bit 8 and the
    // direction from bit 12. The operation takes the cell separately and moves the direction down
    // to the low bits: 3 + 2 * 256 = 515.
    EXPECT_EQ (f.dm().opMoveBlock.intArgument, 3 | 2 << 8);
}

TEST (CommandDispatch, ChannelCopiesMapSourceAndTargetForTheShownBlock)
{
    // The ids run in groups of six, one group for each source channel, so dividing the offset by
    // six gives the source and the remainder gives the place in the group.
    for (int id = Cmd::copyChannelAToB; id <= Cmd::copyChannelFToE; ++id)
    {
        // A source has five possible targets, which leaves the sixth id of a group without a
        // command.
        if ((id - Cmd::copyChannelAToB) % 6 == 5)
            continue;
        CommandFixture f;
        SelectedBlock (f, 70, 6);
        f.target->Perform (id);
        const int source = (id - Cmd::copyChannelAToB) / 6, position = (id - Cmd::copyChannelAToB) % 6;
        ASSERT_TRUE (f.dm().opCopyChannel.active) << id;
        EXPECT_EQ (f.dm().opCopyChannel.copyEffectId, 70);
        EXPECT_EQ ((int) f.dm().opCopyChannel.copyFirstValue, source) << id;
        // The targets skip the source itself. For source C, which is 2, position 1 stays channel 1
        // (B), while position 2 moves up to channel 3 (D).
        EXPECT_EQ ((int) f.dm().opCopyChannel.copySecondValue, position < source ? position : position + 1) << id;
    }
    // A C-to-... copy of the editor's block goes to that block, not the selected one.
    CommandFixture f;
    SelectedBlock (f, 70, 6);
    f.shell.editor.shown = 46;
    f.target->Perform (Cmd::copyChannelAToC); // Copy Channel A to Channel C
    EXPECT_EQ (f.dm().opCopyChannel.copyEffectId, 46);
    // Targets are zero-based, so channel C is 2.
    EXPECT_EQ (f.dm().opCopyChannel.copySecondValue, 2u);
}

TEST (CommandDispatch, SceneCopiesAndSwapsCarryMaskAndScene)
{
    struct Case
    {
        int id, scene;
        int32_t argument;
    };
    // The upper half is a mask with one bit for each target scene and the lower half is the
    // current scene. Copy to end sets the bits above the current scene: from 5 that is bits 6 and
    // 7, or 0xC0, and from 7 the mask is empty, which leaves plain 7. Copy to all keeps the
    // source's own bit, so it is 0xFF from any scene.
    const Case copies[] = {
        { Cmd::copySceneTo1, 0, (0x01 << 16) | 0 }, { Cmd::copySceneTo8, 2, (0x80 << 16) | 2 }, { Cmd::copySceneToAll, 2, (0xFF << 16) | 2 },
        { Cmd::copySceneToEnd, 0, (0xFE << 16) | 0 }, { Cmd::copySceneToEnd, 7, 7 },                  { Cmd::copySceneToEnd, 5, (0xC0 << 16) | 5 },
    };
    for (auto& c : copies)
    {
        CommandFixture f;
        // The current scene is set along with the block, because the copy takes its source from
        // there and not from the command.
        f.Place (0, 0, 37, 1, 0, c.scene);
        f.target->Perform (c.id);
        ASSERT_TRUE (f.dm().opCopyScene.active) << c.id;
        EXPECT_EQ (f.dm().opCopyScene.jobArgument, c.argument) << c.id << " in scene " << c.scene;
    }

    // Swap from scene 1 with scene 5.
    CommandFixture f;
    f.Place (0, 0, 37, 1, 0, 0);
    // Exactly the lowest firmware that may swap. The refused case below is one step under it, so
    // the two pin the limit from both sides.
    f.g.devices.Identify (1, 7);
    f.target->Perform (Cmd::swapWithScene5);
    ASSERT_TRUE (f.dm().opSwapScenes.active);
    // Unlike a copy, a swap carries a scene number in the upper half and not a mask: scene 5 is 4,
    // where a mask would be 0x10.
    EXPECT_EQ (f.dm().opSwapScenes.jobArgument, (4 << 16) | 0);

    // Below 1.07 the swap is refused with its text.
    CommandFixture old;
    old.Place (0, 0, 37, 1, 0, 0);
    old.g.devices.Identify (1, 6);
    old.target->Perform (Cmd::swapWithScene2);
    EXPECT_FALSE (old.dm().opSwapScenes.active);
    ASSERT_EQ (old.dialogs().alerts.size(), 1u);
    EXPECT_EQ (old.dialogs().alerts[0].message, "Scene swapping is available in firmware 1.07 or greater.");
    EXPECT_EQ (old.dialogs().alerts[0].title, "TK7-Raze");

    // Scene selection and bypass-all.
    CommandFixture s;
    s.target->Perform (Cmd::selectScene5);
    EXPECT_TRUE (s.dm().opChangeScene.active);
    EXPECT_EQ (s.dm().opChangeScene.intArgument, 4);
    s.target->Perform (Cmd::bypassAllBlocks);
    EXPECT_EQ (s.dm().opBypassAllBlocks.jobArgument, 1);
}

TEST (CommandDispatch, ChannelsBypassAndSettings)
{
    CommandFixture f;
    SelectedBlock (f, 70, 4, 3);
    f.target->Perform (Cmd::channelC);
    ASSERT_TRUE (f.dm().opSetChannel.active);
    // Channel C is 2, above bit 32, over block 70. The casts to 64 bits are needed, because
    // shifting a 32-bit int by 32 is undefined.
    EXPECT_EQ (f.dm().opSetChannel.channelList[0], (int64_t) 70 | ((int64_t) 2 << 32));
    f.target->Perform (Cmd::allScenesChannelB);
    // The operations for all scenes pack channel and block into one 32-bit argument instead, split
    // at bit 16: channel B is 1, over block 70.
    EXPECT_EQ (f.dm().opSetChannelAllScenes.jobArgument, (1 << 16) | 70);

    f.target->Perform (Cmd::bypassInAllScenes);
    EXPECT_EQ (f.dm().opBypassAllScenes.jobArgument, (1 << 16) | 70);
    f.target->Perform (Cmd::bypassEngage);
    EXPECT_TRUE (f.dm().opBypassBlock.active);
    EXPECT_EQ (f.dm().opBypassBlock.intArgument, 2);

    // The setting commands write to the configuration, so the checks read its fields and not an
    // operation.
    f.target->Perform (Cmd::irProcessingAutoTrim);
    EXPECT_EQ (f.g.devices.config.m_irProcessingMode, 2);
    f.target->Perform (Cmd::irOutputFinepoint);
    EXPECT_EQ (f.g.devices.config.m_irOutputFormat, 2);
    f.target->Perform (Cmd::wavImportLeft);
    EXPECT_EQ (f.g.devices.config.m_wavImportFormat, 1);
    f.target->Perform (Cmd::auditionGuidanceSession);
    EXPECT_EQ (f.g.devices.config.m_namDownloadGuidance, "session");
    // The pause goes to the shell, which counts the toggles here.
    f.target->Perform (Cmd::pauseCommunications);
    EXPECT_EQ (f.shell.pauseToggles, 1);
    f.target->Perform (Cmd::refreshAfterNewFirmware);
    EXPECT_EQ (f.dm().opQueryAllParamDefinitions.jobArgument, -1);
}

TEST (CommandDispatch, BypassOnlyOnTheTk7AndOnBypassableBlocks)
{
    // Each row is a block id, a model byte and whether the bypass is queued. Block 70 can be
    // bypassed in the test above, so in the last row the model 16 is what stops it. Ids 126 and
    // 190 are refused on model 17, where the block itself is the reason.
    for (auto [id, model, queued] : { std::tuple { 37, 17, true }, { 46, 17, true }, { 126, 17, false }, { 190, 17, false },
                                      { 70, 16, false } })
    {
        CommandFixture f;
        f.g.devices.Identify (6, 1, (uint8_t) model);
        SelectedBlock (f, (uint16_t) id);
        f.target->Perform (Cmd::bypassEngage);
        EXPECT_EQ (f.dm().opBypassBlock.active, queued) << id << " on model " << model;
    }
}

TEST (CommandDispatch, ManagerRequestsQueueTheirRefreshes)
{
    CommandFixture f;
    f.dm().SetConnectedFlag (true);
    f.target->manageDialogRequest (0);
    EXPECT_TRUE (f.dm().opRefreshPresetNames.active);
    // The request is stored plus one, so that 0 can stand for no request: 0 becomes 1, and 2
    // becomes 3 below.
    EXPECT_EQ (f.target->m_manageRequest, 1);
    f.target->manageDialogRequest (2);
    EXPECT_EQ (f.dm().opRefreshCabinetNames.jobArgument, -1);
    EXPECT_EQ (f.target->m_manageRequest, 3);
    f.target->manageDialogRequest (3);
    EXPECT_TRUE (f.dm().opLibraryLoad.active);
    // Closing the manager drops the request, so a refresh that finishes later has no window to
    // serve.
    f.target->manageDialogClosed();
    EXPECT_EQ (f.target->m_manageRequest, 0);

    // The cab-name refresh the manager asked for is shown in the open window once, without
    // reopening it; another one leaves the window.
    f.target->manageDialogRequest (2);
    f.dm().PostEvent (DeviceEvent::refreshCabinetNamesDone, 0, 0);
    f.dm().DeliverEvent();
    // The first event used the request up. This one finds none, so the count stays at 1.
    f.dm().PostEvent (DeviceEvent::refreshCabinetNamesDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_EQ (f.shell.managerRefreshes, 1);
    EXPECT_TRUE (f.shell.openedModes.empty());
    EXPECT_EQ (f.shell.hides, 0);
}

TEST (CommandEvents, StartCodesDisableAndDoneCodesEnable)
{
    CommandFixture f;
    struct Case
    {
        // The event to deliver, and below it whether the commands are enabled once it has been
        // handled.
        int code;
        bool enabledAfter;
    };
    // A preset change and a revert hold the commands like every other long operation.
    const Case cases[] = {
        { E::changePresetStarted, false }, { E::changePresetDone, true }, { E::revertPresetStarted, false },
        { E::revertPresetDone, true }, { E::queryDeviceVersionStarted, false }, { E::queryDeviceVersionDone, true },
        { E::refreshPresetNamesStarted, false }, { E::refreshPresetNamesDone, true }, { E::bypassStarted, true },
        { E::downloadStarted, false }, { E::downloadDone, true },
    };
    // All rows share one fixture, so each starts from the state the last one left. The
    // bypassStarted row follows a done code and expects true: that event leaves enabled commands
    // enabled.
    for (auto& c : cases)
    {
        f.dm().PostEvent (c.code, 0, 0);
        f.dm().DeliverEvent();
        EXPECT_EQ (f.target->m_commandsEnabled, c.enabledAfter) << c.code;
    }
    // The device-version event copies the identity.
    f.target->m_identity = {};
    // The target's identity was emptied just before, so what the checks below find does not stem
    // from the fixture's set-up.
    f.g.devices.Identify (6, 1);
    f.dm().PostEvent (DeviceEvent::queryDeviceVersionDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_TRUE (f.target->m_identity.valid);
    // Matches presets 0 to 511, the range in which the preset steps wrap.
    EXPECT_EQ (f.target->GetPresetCount(), 512);
}

TEST (CommandEvents, NamesRefreshesFinishTheManagerAndTheExchange)
{
    // The manager's request for preset names: shown in the open window, once; nothing is
    // closed or reopened for it.
    CommandFixture f;
    // Set by hand to the value that manageDialogRequest (0) stores.
    f.target->m_manageRequest = 1;
    f.dm().PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
    f.dm().DeliverEvent();
    f.dm().PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_EQ (f.shell.managerRefreshes, 1);
    EXPECT_EQ (f.target->m_manageRequest, 0);

    // The NAM models' refresh serves its request; another request's refresh leaves the manager.
    f.target->m_manageRequest = 4;
    f.dm().PostEvent (DeviceEvent::refreshNamModelsDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_EQ (f.shell.managerRefreshes, 2);
    // The manager now waits for preset names while a NAM refresh ends. That must neither refresh
    // the window nor use up the request, and the exchange step below relies on the request still
    // being 1.
    f.target->m_manageRequest = 1;
    f.dm().PostEvent (DeviceEvent::refreshNamModelsDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_EQ (f.shell.managerRefreshes, 2);
    EXPECT_EQ (f.target->m_manageRequest, 1);
    EXPECT_TRUE (f.shell.openedModes.empty());
    EXPECT_EQ (f.shell.hides, 0);

    // The exchange waits while the manager takes the names; then it asks again (the names still short).
    f.target->m_openExchangePending = true;
    // Two waiters now want the same event. The manager is served first, so its count goes to 3,
    // while the exchange stays pending and queues nothing yet.
    f.dm().PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_EQ (f.shell.managerRefreshes, 3);
    EXPECT_FALSE (f.dm().opRefreshPresetNames.active);
    EXPECT_TRUE (f.target->m_openExchangePending);
    // The manager's request is gone by now, so this event reaches the exchange. It does not open
    // on incomplete names but queues another refresh and stays pending.
    f.dm().PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_TRUE (f.target->m_openExchangePending);
    EXPECT_TRUE (f.dm().opRefreshPresetNames.active);
}

TEST (CommandDispatch, AManagerThatRefusesToCloseKeepsItsMode)
{
    for (int id : { Cmd::managePresets, Cmd::manageCabs, Cmd::manageLongformCabs, Cmd::manageNamModels })
    {
        CommandFixture f;
        // The open window declines to close. The command still counts as handled, yet no new mode
        // may be opened over it.
        f.shell.refusesToClose = true;
        EXPECT_TRUE (f.target->Perform (id)) << id;
        EXPECT_TRUE (f.shell.openedModes.empty()) << id;
        f.shell.refusesToClose = false;
        // Exactly one mode opens on the second try, so the refused attempt left nothing behind to
        // open later.
        f.target->Perform (id);
        EXPECT_EQ (f.shell.openedModes.size(), 1u) << id;
    }
}

TEST (CommandDispatch, BrowserCommandsActOnlyWhileTheManagerShows)
{
    CommandFixture f;
    auto& browser = f.shell.browser;
    // Hidden: the view filter and audition stay as they are.
    f.target->Perform (Cmd::browserShowOnlyFavorites);
    f.target->Perform (Cmd::browserAutoAudition);
    EXPECT_FALSE (browser.favoritesOnly);
    EXPECT_EQ (browser.rebuilds, 0);
    EXPECT_FALSE (browser.autoAudition);

    f.shell.managerVisible = true;
    f.target->Perform (Cmd::browserShowOnlyFavorites);
    EXPECT_TRUE (browser.favoritesOnly);
    f.target->Perform (Cmd::browserShowOnlyFavorites);
    EXPECT_FALSE (browser.favoritesOnly);
    // Each of the two toggles rebuilt the list once. The call made while the manager was hidden
    // added none.
    EXPECT_EQ (browser.rebuilds, 2);
    f.target->Perform (Cmd::browserAutoAudition);
    EXPECT_TRUE (browser.autoAudition);
    f.target->Perform (Cmd::browserAutoAudition);
    EXPECT_FALSE (browser.autoAudition);
    // A mode that cannot audition (NAM on this unit) stays off.
    browser.allowsAudition = false;
    // Auto audition is off at this point, so a toggle that went through would show as true.
    f.target->Perform (Cmd::browserAutoAudition);
    EXPECT_FALSE (browser.autoAudition);

    // Open Folder scans recursively as the setting says.
    f.g.devices.config.m_browserRecurseDirectories = false;
    f.target->Perform (Cmd::browserOpenFolder);
    f.g.devices.config.m_browserRecurseDirectories = true;
    f.target->Perform (Cmd::browserOpenFolder);
    // Each scan logs the recursion flag it was given. The order false, true shows that the setting
    // is read anew for each command.
    EXPECT_EQ (browser.scans, (std::vector<bool> { false, true }));

    // Without a manager nothing is claimed to be missing.
    f.shell.withBrowser = false;
    // A missing browser is not a missing row: the ids are claimed with true, and none of them
    // lands in m_unhandled.
    for (int id : { Cmd::browserOpenFolder, Cmd::browserShowOnlyFavorites, Cmd::browserAutoAudition })
        EXPECT_TRUE (f.target->Perform (id));
    EXPECT_TRUE (f.target->m_unhandled.isEmpty());
}
