// The scene manager against the simulated unit: what each row asks and
// sends, the block columns, tracking and the three menus.
#include "support/DeviceTickHarness.h"
#include "PanelsTestSupport.h"
#include "device/DeviceEvents.h"
#include "panels/SceneManagerPanel.h"
#include "support/MessageLoop.h"
#include "widgets/CommandIds.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

using namespace panelstest;

namespace
{
constexpr uint16_t kAmp = 58, kCab = 62, kDrive = 118, kDelay = 70, kReverb = 66, kMixer = 126, kShunt = 1030;

struct SceneFixture : PanelFixture
{
    SceneFixture()
    {
        // The grid: Amp, Cab, Drive, Delay, Reverb, a Mixer and a shunt; the unit's scene 2.
        SetStatus (2, { kAmp, kCab, kDrive, kDelay, kReverb, kMixer, kShunt });
        SetBlock (0, kAmp, 4, "Amp");
        SetBlock (1, kCab, 4, "Cab");
        SetBlock (2, kDrive, 2, "Drive");
        SetBlock (3, kDelay, 4, "Delay");
        SetBlock (4, kReverb, 4, "Reverb");
        SetBlock (5, kMixer, 1, "Mixer", 1);
        panel = std::make_unique<SceneManagerPanel> (services);
        panel->SetClock ([this] { return now; });
        for (auto& row : panel->m_rows)
            row->SetClock ([this] { return now; });
        panel->Show (nullptr, 17);
        dm->codec.m_modelId = 17; // as the identification leaves it
    }

    /** One tick with the poll period passed. */
    void Tick (int queued = 0)
    {
        now += 150;
        panel->Update (queued);
    }

    SceneControl& Row (int k) { return *panel->m_rows[(size_t) k]; }

    /** A press on a row's menu arrow, as the pointer gives it; the menu opens
        from the arrow's notification. */
    void PressArrow (SceneControl& row)
    {
        auto& arrow = *row.labelSceneArrow;
        const auto at = arrow.getLocalBounds().getCentre().toFloat();
        const auto when = juce::Time::getCurrentTime();
        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, held, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &arrow, &arrow, when, at, when, 1, false);
        arrow.mouseDown (e);
        arrow.mouseUp (e.withNewPosition (at));
        tk7test::DeliverPostedMessages();
    }

    /** A press on a drop-down's value, as the pointer gives it: the texts of
        the list it opened (nothing when none opened). */
    juce::StringArray OpenList (Z7DropDownCtrl& dd)
    {
        const auto shown = dialogs.menus.size();
        auto& label = *dd.m_valueLabel;
        const auto at = label.getLocalBounds().getCentre().toFloat();
        const auto when = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &label, &label, when, at, when, 1, false);
        dd.mouseDown (e);
        dd.mouseUp (e);
        juce::StringArray texts;
        if (tk7test::RunMessageLoopUntil ([&] { return dialogs.menus.size() > shown; }, 5000))
            for (auto& item : dialogs.menus.back())
                texts.add (item.text);
        return texts;
    }

    /** Plays the device tick (the waiting event, the queue, the replies) until
        every queued operation has run. */
    bool RunQueued (int limitMs = 20000)
    {
        return tk7test::RunQueuedOperations (*dm, limitMs);
    }

    std::unique_ptr<SceneManagerPanel> panel;
};
} // namespace

TEST (SceneManager, BuildsEightRowsAndColumnsFromItsSkin)
{
    SceneFixture f;
    auto& p = *f.panel;
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 522, 1280, 410));
    for (int k = 0; k < 8; ++k)
    {
        auto& row = f.Row (k);
        EXPECT_EQ (row.getPosition(), juce::Point<int> (33, 60 + 40 * k));
        ASSERT_NE (row.btnScene, nullptr);
        EXPECT_EQ (row.btnScene->GetParamName(), juce::String (k + 1));
        for (int c = 0; c < 4; ++c)
        {
            ASSERT_NE (row.btnBypass[(size_t) c], nullptr);
            ASSERT_NE (row.ddChannel[(size_t) c], nullptr);
            EXPECT_TRUE (row.getLocalBounds().contains (row.btnBypass[(size_t) c]->getBounds()));
        }
        EXPECT_TRUE (p.getLocalBounds().contains (row.getBounds()));
    }
    for (int c = 0; c < 4; ++c)
    {
        ASSERT_NE (p.ddBlock[(size_t) c], nullptr);
        ASSERT_NE (p.labelArrow[(size_t) c], nullptr);
    }
    EXPECT_TRUE (p.m_tracking);
    ASSERT_NE (p.labelSceneNameArrow, nullptr);
    ASSERT_NE (p.btnClose, nullptr);
}

TEST (SceneManager, ColumnsTakeTheDefaultsAndRowsPollTheirSceneWithinTheQueueLimit)
{
    SceneFixture f;
    f.ClearLog();
    f.Tick (20); // more than 19 waiting: the rows stay quiet
    f.Settle();
    EXPECT_TRUE (f.Requests (88).empty());
    EXPECT_TRUE (f.Requests (90).empty());

    // The block lists were built (the status is read whatever the queue holds).
    EXPECT_EQ (f.panel->ddBlock[0]->m_items.size(), 7); // six device blocks and Controllers, no shunt
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (f.Row (0).m_columns[(size_t) c].effectId, SceneManagerPanel::kDefaultColumnIds[c]);

    f.Tick (0);
    f.Settle();
    auto channels = f.Requests (88), bypass = f.Requests (90), modifiers = f.Requests (57);
    ASSERT_EQ (channels.size(), 32u);
    ASSERT_EQ (bypass.size(), 32u);
    // A block's bypass modifier is one for all scenes: asked once per column.
    ASSERT_EQ (modifiers.size(), 4u);
    std::set<std::pair<int, int>> seen;
    for (auto& q : channels)
    {
        ASSERT_EQ (q.data.size(), 1u);
        seen.insert ({ (int) q.effect, q.data[0] });
    }
    EXPECT_EQ (seen.size(), 32u); // every column of every scene
    for (auto& q : modifiers)
    {
        const auto* type = GetEffectTypeInfo (EffectIdToTypeIndex ((uint16_t) q.effect));
        ASSERT_NE (type, nullptr);
        EXPECT_EQ ((int) q.parameter, type->bypassParam);
    }
    // Its answer reaches every row.
    f.unit.WithState ([] (tk7sim::UnitState& s) { s.modifiers[{ kAmp, (uint32_t) GetEffectTypeInfo (EffectIdToTypeIndex (kAmp))->bypassParam }] = 7; });
    for (int i = 0; i < 30; ++i)
        f.Tick (0);
    f.Settle();
    f.Tick (0);
    for (int k = 0; k < 8; ++k)
        EXPECT_NE (f.Row (k).m_columns[0].modifier.value, 0) << "row " << k;
}

TEST (SceneManager, TheColumnsShowTheirBlocksByNameAndTheRowsTheirChannelsByLetter)
{
    SceneFixture f;
    f.Tick();
    auto name = [] (int id) {
        juce::String n;
        GetEffectInstanceName (id, n);
        return n;
    };
    // Each column shows its default block's name.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (f.panel->ddBlock[(size_t) c]->m_valueLabel->getText(), name (SceneManagerPanel::kDefaultColumnIds[c])) << c;

    // Opened, a column lists the grid's blocks by name (no shunt) and the controllers block.
    const auto blocks = f.OpenList (*f.panel->ddBlock[0]);
    juce::String controllers;
    GetEffectTypeName (EffectIdToTypeIndex (2), controllers);
    ASSERT_EQ (blocks.size(), 7) << blocks.joinIntoString ("|");
    for (int id : { (int) kAmp, (int) kCab, (int) kDrive, (int) kDelay, (int) kReverb, (int) kMixer })
        EXPECT_TRUE (blocks.contains (name (id))) << name (id) << " in " << blocks.joinIntoString ("|");
    EXPECT_TRUE (blocks.contains (controllers));
    auto sorted = blocks;
    sorted.sortNatural();
    EXPECT_EQ (blocks, sorted) << "by name";

    // A row's channel list reads A to D for a four-channel block, A and B for the two-channel Drive.
    f.Settle();
    f.Tick();
    f.Settle();
    f.Tick();
    EXPECT_EQ (f.OpenList (*f.Row (4).ddChannel[0]).joinIntoString ("|"), "A|B|C|D");
    EXPECT_EQ (f.OpenList (*f.Row (4).ddChannel[2]).joinIntoString ("|"), "A|B");
}

TEST (SceneManager, RepliesReachEveryColumnOfTheirBlock)
{
    SceneFixture f;
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.sceneBypass[5][kCab] = 1;
        s.sceneChannels[5][kCab] = 3;
        return 0;
    });
    f.Tick();
    // The second column shows Cab 1; put it in the fourth too.
    f.panel->ddBlock[3]->SetSelectedId (kCab, true);
    f.Tick();
    f.Settle();
    f.Tick();
    f.Settle();
    f.Tick();
    auto& row = f.Row (5);
    for (int c : { 1, 3 })
    {
        EXPECT_EQ (row.m_columns[(size_t) c].effectId, kCab);
        EXPECT_TRUE (row.btnBypass[(size_t) c]->getToggleState()) << c;
        EXPECT_EQ (row.ddChannel[(size_t) c]->m_selectedIndex, 3) << c;
    }
    EXPECT_FALSE (f.Row (4).btnBypass[1]->getToggleState());
}

TEST (SceneManager, BypassAndChannelEditsByCurrentScene)
{
    SceneFixture f;
    f.Tick();
    f.Settle();
    f.ClearLog();

    // Row of the current scene (2): the immediate sub-functions without a scene byte.
    f.Row (2).SetBypassInScene (2, kAmp, 1);
    f.Row (2).SetChannelInScene (2, kAmp, 3);
    // Another row: the scene-addressed ones.
    f.Row (6).SetBypassInScene (6, kAmp, 0);
    f.Row (6).SetChannelInScene (6, kAmp, 1);
    f.Settle();

    auto all = f.AllRequests();
    std::vector<std::tuple<int, int, int, int>> got; // sub-function, effect, value, data length
    for (auto& q : all)
        got.emplace_back ((int) q.subFunction, (int) q.effect, (int) q.value, (int) q.data.size());
    const std::vector<std::tuple<int, int, int, int>> expected { { 18, kAmp, 1, 0 }, { 22, kAmp, 3, 0 }, { 89, kAmp, 0, 1 },
                                                                 { 87, kAmp, 1, 1 } };
    EXPECT_EQ (got, expected);
    EXPECT_EQ (all[2].data[0], 6);
    EXPECT_EQ (all[3].data[0], 6);

    // Blocks that cannot be bypassed send nothing.
    f.ClearLog();
    for (uint16_t id : { (uint16_t) 2, kMixer, (uint16_t) 190, (uint16_t) 175, (uint16_t) 183, kShunt })
        f.Row (6).SetBypassInScene (6, id, 1);
    f.Settle();
    EXPECT_TRUE (f.AllRequests().empty());
}

TEST (SceneManager, BypassClickTogglesThePolledStateUnlessAModifierDrivesIt)
{
    SceneFixture f;
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.sceneBypass[4][kAmp] = 1;
        return 0;
    });
    f.Tick();
    f.Settle();
    f.Tick();
    f.ClearLog();
    auto& row = f.Row (4);
    row.OnBypassClicked (0);
    f.Settle();
    auto sent = f.Requests (89);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].value, 0u); // bypassed in the unit: engage

    row.m_columns[0].modifier.value = 5;
    f.ClearLog();
    row.OnBypassClicked (0);
    f.Settle();
    EXPECT_TRUE (f.AllRequests().empty());
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].title, "Scene Manager");
    EXPECT_TRUE (f.dialogs.alerts[0].message.startsWith ("This block's Bypass parameter is currently controlled by a modifier."));
}

TEST (SceneManager, ColumnChoiceAvoidsBlocksShownElsewhere)
{
    SceneFixture f;
    // No Amp 1 any more: the first column takes the first block no other column shows.
    f.Tick();
    f.SetStatus (0, { kCab, kDrive, kDelay, kReverb });
    f.Tick();
    auto& p = *f.panel;
    std::vector<int> shown;
    for (int c = 0; c < 4; ++c)
        shown.push_back (f.Row (0).m_columns[(size_t) c].effectId);
    EXPECT_EQ (shown[1], kCab);
    EXPECT_EQ (shown[2], kDrive);
    EXPECT_EQ (shown[3], kDelay);
    EXPECT_NE (shown[0], kCab);
    EXPECT_NE (shown[0], kDrive);
    EXPECT_NE (shown[0], kDelay);
    EXPECT_NE (shown[0], 0);

    // Two blocks and Controllers for four columns: one column stays empty and disabled.
    f.SetStatus (0, { kAmp, kCab });
    f.Tick();
    int empty = 0;
    for (int c = 0; c < 4; ++c)
        if (f.Row (3).m_columns[(size_t) c].effectId == 0)
        {
            ++empty;
            EXPECT_FALSE (f.Row (3).btnBypass[(size_t) c]->isEnabled());
            EXPECT_EQ (f.Row (3).ddChannel[(size_t) c]->m_items.size(), 0);
        }
    EXPECT_EQ (empty, 1);
    (void) p;
}

TEST (SceneManager, TrackingFollowsTheGridButNotShunts)
{
    SceneFixture f;
    uint16_t selected = kReverb;
    f.panel->selectedGridBlock = [&] { return selected; };
    f.Tick();
    EXPECT_EQ (f.Row (0).m_columns[0].effectId, kReverb);
    selected = kShunt;
    f.Tick();
    EXPECT_EQ (f.Row (0).m_columns[0].effectId, kReverb);
    f.panel->btnTracking->setToggleState (false, juce::dontSendNotification);
    f.panel->btnTracking->NotifyListeners (kNotifyActivated, true, 0);
    selected = kDelay;
    f.Tick();
    EXPECT_EQ (f.Row (0).m_columns[0].effectId, kReverb);
}

TEST (SceneManager, NamesFollowTheStatusButNeverAnOpenEditor)
{
    SceneFixture f;
    {
        const juce::ScopedLock sl (f.dm->statusLock);
        f.dm->status.sceneNames[3][0] = 0x07; // not printable: no name
    }
    f.Tick();
    EXPECT_EQ (f.Row (0).labelName->getText(), "Scene 1");
    EXPECT_EQ (f.Row (3).labelName->getText(), "");
    EXPECT_EQ (f.Row (3).labelName->m_emptyText, "(No Scene Name)");

    // A rename queues Set Scene Name once; a second one while it waits is dropped.
    f.Row (1).labelName->setText ("  Verse  ", juce::sendNotificationSync);
    ASSERT_TRUE (f.dm->opSetSceneName.active);
    EXPECT_EQ (f.dm->opSetSceneName.intArgument, 1);
    EXPECT_EQ (f.dm->opSetSceneName.textArgument, "Verse");
    f.Row (2).labelName->setText ("Chorus", juce::sendNotificationSync);
    EXPECT_EQ (f.dm->opSetSceneName.intArgument, 1);

    // What reaches the unit: the one rename, of scene 2, its name padded to the field.
    f.ClearLog();
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.dm->opSetSceneName.result, OPERATION_DONE);
    auto names = f.Requests (43);
    ASSERT_EQ (names.size(), 1u);
    EXPECT_EQ (names[0].parameter, 1u);
    auto verse = tk7sim::Bytes (32, ' ');
    std::memcpy (verse.data(), "Verse", 5);
    EXPECT_EQ (names[0].data, verse);
}

TEST (SceneManager, RowMenuCopiesAndSwapsReachTheUnit)
{
    SceneFixture f;
    f.Tick();
    f.Settle();
    f.dm->deviceInfo.firmwareMajor = 2;

    struct Case
    {
        int row, item;
        uint32_t subFunction;
        std::vector<std::vector<uint8_t>> data; // of each copy or swap request, in order
    };
    // Scene 3 (row 2): "Copy to Scene 5" and "Swap with Scene 5"; scene 1 "Copy to END";
    // scene 6 "Copy to ALL"; scene 7 "Copy to END". Each request carries the destination, then the source.
    std::vector<std::vector<uint8_t>> toEnd, toAll;
    for (uint8_t d = 1; d < 8; ++d)
        toEnd.push_back ({ d, 0 });
    for (uint8_t d = 0; d < 8; ++d)
        toAll.push_back ({ d, 5 });
    const Case cases[] = { { 2, 5, 79, { { 4, 2 } } },
                           { 2, 105, 156, { { 4, 2 } } },
                           { 0, 10, 79, toEnd },
                           { 5, 9, 79, toAll },
                           { 6, 10, 79, { { 7, 6 } } } };
    for (auto& c : cases)
    {
        f.ClearLog();
        f.dialogs.menuAnswers = { c.item };
        f.PressArrow (f.Row (c.row));
        auto& op = c.item > 100 ? f.dm->opSwapScenes : f.dm->opCopyScene;
        ASSERT_TRUE (f.RunQueued()) << c.row << " " << c.item;
        EXPECT_EQ (op.result, OPERATION_DONE) << c.row << " " << c.item;
        std::vector<std::vector<uint8_t>> sent;
        for (auto& q : f.Requests (c.subFunction))
            sent.emplace_back (q.data.begin(), q.data.end());
        EXPECT_EQ (sent, c.data) << "row " << c.row << ", item " << c.item;
        // A copy is no swap and a swap no copy.
        EXPECT_TRUE (f.Requests (c.subFunction == 79 ? 156 : 79).empty()) << c.row << " " << c.item;
    }

    // A copy asked while one is pending is dropped: only the first reaches the unit.
    f.ClearLog();
    f.dialogs.menuAnswers = { 2, 1 };
    f.PressArrow (f.Row (4));
    f.PressArrow (f.Row (4));
    ASSERT_TRUE (f.RunQueued());
    std::vector<std::vector<uint8_t>> sent;
    for (auto& q : f.Requests (79))
        sent.emplace_back (q.data.begin(), q.data.end());
    EXPECT_EQ (sent, (std::vector<std::vector<uint8_t>> { { 1, 4 } }));

    // The menu itself: scene 8 has "Copy to END" disabled and its own scene greyed.
    f.dialogs.menus.clear();
    f.Row (7).ShowRowMenu();
    juce::PopupMenu::MenuItemIterator it (f.dialogs.lastMenu, true);
    std::map<int, bool> enabled;
    std::map<int, juce::String> texts;
    while (it.next())
    {
        enabled[it.getItem().itemID] = it.getItem().isEnabled;
        texts[it.getItem().itemID] = it.getItem().text;
    }
    EXPECT_FALSE (enabled[10]);
    EXPECT_FALSE (enabled[8]);
    EXPECT_FALSE (enabled[108]);
    EXPECT_TRUE (enabled[1]);
    EXPECT_EQ (texts[5], "Copy to Scene 5");
    EXPECT_EQ (texts[103], "Swap with Scene 3");
    EXPECT_EQ (texts[206], "Set to Ch. D");

    // Below 2.00 there is no Swap submenu.
    f.dm->deviceInfo.firmwareMajor = 1;
    f.dm->deviceInfo.firmwareMinor = 9;
    f.Row (0).ShowRowMenu();
    juce::PopupMenu::MenuItemIterator old (f.dialogs.lastMenu, true);
    while (old.next())
        EXPECT_FALSE (old.getItem().itemID >= 101 && old.getItem().itemID <= 108);
}

TEST (SceneManager, RowMenuAllBlocksWalksTheGrid)
{
    SceneFixture f;
    f.Tick();
    f.Settle();
    f.ClearLog();
    // "Bypass" from the current scene's row: 18 for every grid block whose record allows it (not the Mixer).
    f.dialogs.menuAnswers = { 201 };
    f.Row (2).ShowRowMenu();
    // "Set to Ch. D" from scene 6: 87 only for blocks with four channels.
    f.dialogs.menuAnswers = { 206 };
    f.Row (5).ShowRowMenu();
    f.Settle();
    std::vector<int> bypassed, channelled;
    for (auto& q : f.Requests (18))
        bypassed.push_back ((int) q.effect);
    for (auto& q : f.Requests (87))
    {
        channelled.push_back ((int) q.effect);
        EXPECT_EQ (q.value, 3u);
        EXPECT_EQ (q.data[0], 5);
    }
    EXPECT_EQ (bypassed, (std::vector<int> { kAmp, kCab, kDrive, kDelay, kReverb }));
    EXPECT_EQ (channelled, (std::vector<int> { kAmp, kCab, kDelay, kReverb }));
}

TEST (SceneManager, ColumnMenuEnablingAndPatterns)
{
    SceneFixture f;
    f.Tick();
    f.Settle();

    struct Case
    {
        int item;
        int sub;
        std::vector<int> values; // by scene 1 to 8
    };
    const Case cases[] = {
        { 1, 89, { 1, 1, 1, 1, 1, 1, 1, 1 } }, { 4, 87, { 1, 1, 1, 1, 1, 1, 1, 1 } },
        { 7, 87, { 0, 1, 2, 3, 0, 1, 2, 3 } }, { 8, 87, { 0, 0, 1, 1, 2, 2, 3, 3 } },
    };
    for (auto& c : cases)
    {
        f.ClearLog();
        f.dialogs.menuAnswers = { c.item };
        f.panel->ShowColumnMenu (0);
        f.Settle();
        std::vector<int> values (8, -1);
        for (auto& q : f.AllRequests())
        {
            EXPECT_EQ ((int) q.effect, kAmp);
            // Scene 3 is current: its row sends the immediate sub-function.
            const int scene = q.data.empty() ? 2 : q.data[0];
            EXPECT_EQ ((int) q.subFunction, scene == 2 ? (c.sub == 89 ? 18 : 22) : c.sub);
            values[(size_t) scene] = (int) q.value;
        }
        EXPECT_EQ (values, c.values) << c.item;
    }

    auto enabledOf = [&] (int column) {
        f.dialogs.menuAnswers.clear();
        f.panel->ShowColumnMenu (column);
        std::vector<bool> enabled;
        juce::PopupMenu::MenuItemIterator it (f.dialogs.lastMenu, true);
        while (it.next())
            if (it.getItem().itemID != 0)
                enabled.push_back (it.getItem().isEnabled);
        return enabled;
    };
    EXPECT_EQ (enabledOf (0), std::vector<bool> (8, true));
    f.panel->ddBlock[1]->SetSelectedId (2, true); // Controllers: channels only
    EXPECT_EQ (enabledOf (1), (std::vector<bool> { false, false, true, true, true, true, true, true }));
    f.panel->ddBlock[2]->SetSelectedIndex (-1, false); // an empty column
    EXPECT_EQ (enabledOf (2), std::vector<bool> (8, false));
}

TEST (SceneManager, ClearAllNamesSendsEightBlankNames)
{
    SceneFixture f;
    f.ClearLog();
    f.dialogs.menuAnswers = { 1 };
    f.panel->ClearAllNames();
    f.Settle();
    auto names = f.Requests (43);
    ASSERT_EQ (names.size(), 8u);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ ((int) names[(size_t) k].parameter, k);
        EXPECT_EQ (names[(size_t) k].effect, 0u);
        EXPECT_EQ (names[(size_t) k].data, tk7sim::Bytes (32, ' '));
    }
}

TEST (SceneManager, ModifierDialogFromTheBypassButtonAndTheSceneButtonSelects)
{
    SceneFixture f;
    {
        const juce::ScopedLock sl (f.effects.GetDefinitionsLock());
        auto* type = f.effects.AddEffectDefinition (EffectIdToTypeIndex (kAmp));
        auto* def = type->AddParam ((uint16_t) GetEffectTypeInfo (EffectIdToTypeIndex (kAmp))->bypassParam);
        def->attributes = 1; // can take a modifier
    }
    f.Tick();
    auto& row = f.Row (1);
    ASSERT_TRUE (row.btnBypass[0]->m_canTakeModifier);
    row.btnBypass[0]->NotifyListeners (kNotifyModifierRequest, true, 0);
    ASSERT_EQ (f.host.modifierDialogs.size(), 1u);
    EXPECT_EQ (f.host.modifierDialogs[0].effect, kAmp);
    EXPECT_EQ (f.host.modifierDialogs[0].model, 17);
    EXPECT_TRUE (f.host.modifierDialogs[0].title.startsWith ("Raze Modifier: Amp"));

    // The second column (Cab) has no definition: no dialog.
    row.btnBypass[1]->NotifyListeners (kNotifyContextMenu, true, 0);
    EXPECT_EQ (f.host.modifierDialogs.size(), 1u);

    f.Row (6).btnScene->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_EQ (f.host.commands, std::vector<int> { Cmd::selectScene7 });

    // Copy and swap starts disable the row arrows until the next event.
    f.dm->PostEvent (DeviceEvent::copySceneStarted, 0, 0);
    row.changeListenerCallback (f.dm.get());
    EXPECT_FALSE (row.labelSceneArrow->isEnabled());
    f.dm->PostEvent (DeviceEvent::copySceneDone, 0, 0);
    row.changeListenerCallback (f.dm.get());
    EXPECT_TRUE (row.labelSceneArrow->isEnabled());
}

TEST (SceneManager, TheShowCommandsGate)
{
    SceneFixture f;
    f.panel->setVisible (false);
    f.dm->deviceInfo.firmwareMajor = 1;
    f.dm->deviceInfo.firmwareMinor = 1;
    EXPECT_FALSE (f.panel->OpenFromCommand (nullptr));
    EXPECT_FALSE (f.panel->isVisible());
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].title, "Scene Manager");
    EXPECT_EQ (f.dialogs.alerts[0].message, "Please install TK7 firmware 1.02 or greater for Scene Manager support.");
    f.dm->deviceInfo.firmwareMinor = 2;
    EXPECT_TRUE (f.panel->OpenFromCommand (nullptr));
    EXPECT_TRUE (f.panel->isVisible());
    EXPECT_EQ (f.Row (7).codec.m_modelId, 17);
}
