#include "commands/CommandTestSupport.h"
#include "model/BlockLibraryManager.h"

#include <gtest/gtest.h>

using tk7test::CommandFixture;

namespace
{
void SelectedBlock (CommandFixture& f, uint16_t id, int channels = 4, int channel = 0, int scene = 0)
{
    f.Place (1, 2, id, channels, channel, scene);
    f.Select (1, 2);
}
} // namespace

TEST (CommandDispatch, EveryRegisteredIdReachesAHandlerOrIsLeftToItsFeature)
{
    // Commands whose handlers come with the panels and the editor's library
    // commands (the file commands and the exports have theirs).
    const std::set<int> later { 1300, 1302, 1303, 1304, 1305,
                                1306, 1310, 1314, 1500,
                                2004, 2200, 2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208, 2209, 2210, 2211, 2212,
                                2215, 2216, 2217, 2218, 2219, 2220, 2221, 2222, 2224, 2230, 2231, 2302, 2403, 2404,
                                2405, 2406, 2497, 2498, 2499, 2500, 2501, 2502, 2503, 2504, 2505, 2506, 2507,
                                2508, 2513, 2515, 2537, 2547, 2548, 2549,
                                2558 };
    CommandFixture f;
    f.dialogs().answers = std::deque<bool> (64, false); // no question is confirmed
    juce::Array<juce::CommandID> all;
    f.target->getAllCommands (all);
    for (auto id : all)
    {
        f.target->m_unhandled.clear();
        const bool performed = f.target->Perform (id);
        EXPECT_EQ (performed, later.count (id) == 0) << id;
    }
    // The default names the command and says it is coming.
    f.dialogs().alerts.clear();
    EXPECT_FALSE (f.target->Perform (1302));
    ASSERT_EQ (f.dialogs().alerts.size(), 1u);
    EXPECT_EQ (f.dialogs().alerts[0].title, "Manage Presets");
    EXPECT_EQ (f.dialogs().alerts[0].message, "Coming soon.");
    // The framework's entry point always claims the command.
    EXPECT_TRUE (f.target->perform (juce::ApplicationCommandTarget::InvocationInfo (1302)));
}

TEST (CommandDispatch, EditorPageAndLibraryCommandsReachTheShownEditor)
{
    const std::vector<std::pair<int, std::string>> cases {
        { 1218, "next page" }, { 1219, "previous page" }, { 1700, "save 1" }, { 1701, "save 2" },
        { 1702, "rename" },    { 1703, "delete" },        { 1704, "show folder" },
        { 2516, "perform 0 preset -1 -1" }, { 2520, "perform 4 preset -1 -1" }, { 2525, "perform 9 preset -1 -1" },
        { 2526, "perform 0 global -1 -1" }, { 2530, "perform 4 global -1 -1" }, { 2535, "perform 9 global -1 -1" },
    };
    for (const auto& [id, call] : cases)
    {
        CommandFixture f;
        EXPECT_TRUE (f.target->Perform (id)) << id;
        ASSERT_EQ (f.shell.editor.calls.size(), 1u) << id;
        EXPECT_EQ (f.shell.editor.calls[0], call) << id;

        // Without an editor the command is claimed and does nothing.
        f.shell.withEditor = false;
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
    f.target->Perform (2000 | (0x25 << 16));
    ASSERT_TRUE (f.dm().opInsertBlock.active);
    EXPECT_EQ (f.dm().opInsertBlock.insertList[0], (37 << 16) | (3 * 4 + 2));

    // 2001 packs cell, distance and direction.
    f.target->Perform (2001 + ((5 | 2 << 8 | 3 << 12) << 16));
    ASSERT_TRUE (f.dm().opMoveBlock.active);
    EXPECT_EQ (f.dm().opMoveBlock.cell, 5);
    EXPECT_EQ (f.dm().opMoveBlock.intArgument, 3 | 2 << 8);
}

TEST (CommandDispatch, ChannelCopiesMapSourceAndTargetForTheShownBlock)
{
    for (int id = 2414; id <= 2448; ++id)
    {
        if ((id - 2414) % 6 == 5)
            continue;
        CommandFixture f;
        SelectedBlock (f, 70, 6);
        f.target->Perform (id);
        const int source = (id - 2414) / 6, position = (id - 2414) % 6;
        ASSERT_TRUE (f.dm().opCopyChannel.active) << id;
        EXPECT_EQ (f.dm().opCopyChannel.copyEffectId, 70);
        EXPECT_EQ ((int) f.dm().opCopyChannel.copyFirstValue, source) << id;
        EXPECT_EQ ((int) f.dm().opCopyChannel.copySecondValue, position < source ? position : position + 1) << id;
    }
    // A C-to-... copy of the editor's block goes to that block, not the selected one.
    CommandFixture f;
    SelectedBlock (f, 70, 6);
    f.shell.editor.shown = 46;
    f.target->Perform (2415); // Copy Channel A to Channel C
    EXPECT_EQ (f.dm().opCopyChannel.copyEffectId, 46);
    EXPECT_EQ (f.dm().opCopyChannel.copySecondValue, 2u);
}

TEST (CommandDispatch, SceneCopiesAndSwapsCarryMaskAndScene)
{
    struct Case
    {
        int id, scene;
        int32_t argument;
    };
    const Case copies[] = {
        { 2480, 0, (0x01 << 16) | 0 }, { 2487, 2, (0x80 << 16) | 2 }, { 2488, 2, (0xFF << 16) | 2 },
        { 2489, 0, (0xFE << 16) | 0 }, { 2489, 7, 7 },                  { 2489, 5, (0xC0 << 16) | 5 },
    };
    for (auto& c : copies)
    {
        CommandFixture f;
        f.Place (0, 0, 37, 1, 0, c.scene);
        f.target->Perform (c.id);
        ASSERT_TRUE (f.dm().opCopyScene.active) << c.id;
        EXPECT_EQ (f.dm().opCopyScene.jobArgument, c.argument) << c.id << " in scene " << c.scene;
    }

    // Swap from scene 1 with scene 5.
    CommandFixture f;
    f.Place (0, 0, 37, 1, 0, 0);
    f.g.devices.Identify (1, 7);
    f.target->Perform (1607);
    ASSERT_TRUE (f.dm().opSwapScenes.active);
    EXPECT_EQ (f.dm().opSwapScenes.jobArgument, (4 << 16) | 0);

    // Below 1.07 the swap is refused with its text.
    CommandFixture old;
    old.Place (0, 0, 37, 1, 0, 0);
    old.g.devices.Identify (1, 6);
    old.target->Perform (1604);
    EXPECT_FALSE (old.dm().opSwapScenes.active);
    ASSERT_EQ (old.dialogs().alerts.size(), 1u);
    EXPECT_EQ (old.dialogs().alerts[0].message, "Scene swapping is available in firmware 1.07 or greater.");
    EXPECT_EQ (old.dialogs().alerts[0].title, "TK7-Raze");

    // Scene selection and bypass-all.
    CommandFixture s;
    s.target->Perform (1113);
    EXPECT_TRUE (s.dm().opChangeScene.active);
    EXPECT_EQ (s.dm().opChangeScene.intArgument, 4);
    s.target->Perform (1611);
    EXPECT_EQ (s.dm().opBypassAllBlocks.jobArgument, 1);
}

TEST (CommandDispatch, ChannelsBypassAndSettings)
{
    CommandFixture f;
    SelectedBlock (f, 70, 4, 3);
    f.target->Perform (2410);
    ASSERT_TRUE (f.dm().opSetChannel.active);
    EXPECT_EQ (f.dm().opSetChannel.channelList[0], (int64_t) 70 | ((int64_t) 2 << 32));
    f.target->Perform (2491);
    EXPECT_EQ (f.dm().opSetChannelAllScenes.jobArgument, (1 << 16) | 70);

    f.target->Perform (1214);
    EXPECT_EQ (f.dm().opBypassAllScenes.jobArgument, (1 << 16) | 70);
    f.target->Perform (1206);
    EXPECT_TRUE (f.dm().opBypassBlock.active);
    EXPECT_EQ (f.dm().opBypassBlock.intArgument, 2);

    f.target->Perform (2226);
    EXPECT_EQ (f.g.devices.config.m_irProcessingMode, 2);
    f.target->Perform (2229);
    EXPECT_EQ (f.g.devices.config.m_irOutputFormat, 2);
    f.target->Perform (2232);
    EXPECT_EQ (f.g.devices.config.m_wavImportFormat, 1);
    f.target->Perform (2554);
    EXPECT_EQ (f.g.devices.config.m_namDownloadGuidance, "session");
    f.target->Perform (1404);
    EXPECT_EQ (f.shell.pauseToggles, 1);
    f.target->Perform (1405);
    EXPECT_EQ (f.dm().opQueryAllParamDefinitions.jobArgument, -1);
}

TEST (CommandDispatch, BypassOnlyOnTheTk7AndOnBypassableBlocks)
{
    for (auto [id, model, queued] : { std::tuple { 37, 17, true }, { 46, 17, true }, { 126, 17, false }, { 190, 17, false },
                                      { 70, 16, false } })
    {
        CommandFixture f;
        f.g.devices.Identify (6, 1, (uint8_t) model);
        SelectedBlock (f, (uint16_t) id);
        f.target->Perform (1206);
        EXPECT_EQ (f.dm().opBypassBlock.active, queued) << id << " on model " << model;
    }
}

TEST (CommandDispatch, ManagerRequestsQueueTheirRefreshes)
{
    CommandFixture f;
    f.dm().SetConnectedFlag (true);
    f.target->manageDialogRequest (0);
    EXPECT_TRUE (f.dm().opRefreshPresetNames.active);
    EXPECT_EQ (f.target->m_manageRequest, 1);
    f.target->manageDialogRequest (2);
    EXPECT_EQ (f.dm().opRefreshCabinetNames.jobArgument, -1);
    EXPECT_EQ (f.target->m_manageRequest, 3);
    f.target->manageDialogRequest (3);
    EXPECT_TRUE (f.dm().opLibraryLoad.active);
    f.target->manageDialogClosed();
    EXPECT_EQ (f.target->m_manageRequest, 0);
}

TEST (CommandEvents, StartCodesDisableAndDoneCodesEnable)
{
    CommandFixture f;
    struct Case
    {
        int code;
        bool enabledAfter;
    };
    // 25 and 27 (a preset change and a revert) hold the commands like every other long operation.
    const Case cases[] = { { 25, false }, { 26, true }, { 27, false }, { 28, true }, { 3, false }, { 4, true },
                           { 19, false }, { 20, true }, { 63, true },  { 111, false }, { 112, true } };
    for (auto& c : cases)
    {
        f.dm().PostEvent (c.code, 0, 0);
        f.dm().DeliverEvent();
        EXPECT_EQ (f.target->m_commandsEnabled, c.enabledAfter) << c.code;
    }
    // The device-version event copies the identity.
    f.target->m_identity = {};
    f.g.devices.Identify (6, 1);
    f.dm().PostEvent (4, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_TRUE (f.target->m_identity.valid);
    EXPECT_EQ (f.target->GetPresetCount(), 512);
}
