// The preset and scene jobs against the simulated unit: scene copy and swap,
// revert and clear, the bulk jobs over many presets (set a parameter, list
// the names, store every preset), and bulk jobs cut short by a cancel or a
// lost connection, which must not end as done.
#include "JobsTestSupport.h"

#include "device/PollingRecords.h"

using namespace jobstest;

namespace
{
// Each test starts from the seeded presets. The helpers work on the simulated unit's own state, so
// a check sees what arrived there and not what the job believes it sent.
class PresetJobs : public JobsFixture
{
protected:
    void SetUp() override
    {
        JobsFixture::SetUp();
        State ([] (tk7sim::UnitState& s) { tk7sim::SeedPresets (s); });
    }

    float Value (uint32_t effect, uint32_t param)
    {
        // The lookup creates a missing entry, so a parameter that was never written reads as 0 and
        // is present afterwards. A test that must prove absence uses count() instead.
        return State ([=] (tk7sim::UnitState& s) { return s.parameters[{ effect, param }]; });
    }

    void SetValue (uint32_t effect, uint32_t param, float v)
    {
        State ([=] (tk7sim::UnitState& s) { s.parameters[{ effect, param }] = v; });
    }

    /** The value a stored preset holds for (effect, param) in a channel. */
    float StoredValue (int preset, uint32_t effect, uint32_t param, uint32_t channel)
    {
        // A stored preset keeps the values of each block's selected channel in parameters and
        // those of its other channels in otherChannels. With block 70 on channel 1, as in preset
        // 3, channel 1 is read from parameters and channels 0, 2 and 3 from otherChannels. A block
        // without a channel entry counts as being on channel 0.
        return State ([=] (tk7sim::UnitState& s) {
            auto& c = s.storedPresets[preset];
            const uint32_t current = c.channels.count (effect) != 0 ? c.channels[effect] : 0;
            if (channel == current)
                return c.parameters[{ effect, param }];
            return c.otherChannels[{ effect, channel }][param];
        });
    }

    /** The device manager holds the polled status, as after a poll. */
    void TakeStatusIntoDeviceManager()
    {
        ASSERT_TRUE (thread->RequestStatus (true));
        // Held over both writes, so that a reader taking the same lock never finds the valid flag
        // set beside a half-copied status.
        const juce::ScopedLock sl (dm->statusLock);
        dm->status = thread->m_status;
        dm->statusValid = true;
    }
};
} // namespace

// The argument holds the source scene in its low 16 bits and a mask of destinations above them:
// 0x85 is 1000 0101 in binary, so bits 0, 2 and 7. The source is deliberately among its own
// destinations.
TEST_F (PresetJobs, SceneCopyGivesTheDestinationsTheSourceScene)
{
    State ([] (tk7sim::UnitState& s) {
        s.sceneNames[2] = "Solo";
        s.sceneChannels[2][58] = 3;
    });
    // Both blocks keep one value per scene in consecutive parameters: 72 + scene in block 2 and 18
    // + scene in block 42. Scene 2 is the source; scenes 1 and 6 are outside the mask, and their
    // values must survive.
    SetValue (2, 72 + 2, 0.9f);
    SetValue (2, 72 + 1, 0.1f);
    SetValue (42, 18 + 2, 0.7f);
    SetValue (42, 18 + 6, 0.2f);

    // Source 2 onto scenes 0, 2 and 7.
    ASSERT_EQ (Run (DEVICE_JOB_SCENE_COPY, 2 | (0x85u << 16)), JOB_RESULT_DONE);
    // The current scene's channels stand in channels, those of the other scenes in sceneChannels,
    // so destinations 0 and 7 are checked in different places.
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.sceneNames[0], "Solo");
        EXPECT_EQ (s.sceneNames[7], "Solo");
        EXPECT_EQ (s.sceneNames[1], "Scene 2");
        EXPECT_EQ (s.channels[58], 3u); // scene 0 is the current one
        EXPECT_EQ (s.sceneChannels[7][58], 3u);
    });
    for (uint32_t d : { 0u, 2u, 7u })
        EXPECT_FLOAT_EQ (Value (2, 72 + d), 0.9f) << d;
    EXPECT_FLOAT_EQ (Value (2, 72 + 1), 0.1f);
    for (uint32_t d : { 0u, 7u })
        EXPECT_FLOAT_EQ (Value (42, 18 + d), 0.7f) << d;
    EXPECT_FLOAT_EQ (Value (42, 18 + 6), 0.2f);
    EXPECT_EQ (Requests (GENERIC_SET_PARAM_RAW), 2); // the source's own level is left alone
}

// The low half of the argument is the first scene and the upper half the second. Every value
// differs between scenes 1 and 3, so a copy in one direction only would fail.
TEST_F (PresetJobs, SceneSwapExchangesBothScenesAndEndsOnTheFirst)
{
    SetValue (2, 80 + 1, 0.25f);
    SetValue (2, 80 + 3, 0.75f);
    SetValue (42, 18 + 1, 0.4f);
    SetValue (42, 18 + 3, 0.6f);
    State ([] (tk7sim::UnitState& s) { s.sceneBypass[3][66] = 1; });

    ASSERT_EQ (Run (DEVICE_JOB_SCENE_SWAP, 1 | (3u << 16)), JOB_RESULT_DONE);
    EXPECT_FLOAT_EQ (Value (2, 80 + 1), 0.75f);
    EXPECT_FLOAT_EQ (Value (2, 80 + 3), 0.25f);
    EXPECT_FLOAT_EQ (Value (42, 18 + 1), 0.6f);
    EXPECT_FLOAT_EQ (Value (42, 18 + 3), 0.4f);
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.currentScene, 1);
        EXPECT_EQ (s.bypass[66], 1u); // scene 3's bypass is now scene 1's
    });

    // A scene number past 7 stops the job after the status request.
    MakeThread();
    const int before = unit.ReceivedCount (0x01);
    EXPECT_EQ (Run (DEVICE_JOB_SCENE_SWAP, 1 | (8u << 16)), JOB_RESULT_FAILED);
    // A single message means that the bad number was caught before any part of the swap was sent.
    EXPECT_EQ (unit.ReceivedCount (0x01) - before, 1);
}

// With the setting in parameter 70 of block 1 at 0, two requests are enough. At 2 the job sends
// one more before the reload and one after it, four in all, and the setting must read 2 again at
// the end.
TEST_F (PresetJobs, RevertReloadsTheStoredPresetAroundTheGlobalLoadSetting)
{
    struct Case
    {
        float load;
        int requests; // 27, (9), 39, (9)
    };
    for (auto c : { Case { 0.0f, 2 }, Case { 2.0f, 4 } })
    {
        SetValue (1, 70, c.load);
        SetValue (58, 7, 9.5f); // an edit of the current preset
        const int before = unit.ReceivedCount (0x01);
        MakeThread();
        ASSERT_EQ (Run (DEVICE_JOB_PRESET_REVERT, 0), JOB_RESULT_DONE) << c.load;
        EXPECT_EQ (unit.ReceivedCount (0x01) - before, c.requests) << c.load;
        EXPECT_FLOAT_EQ (Value (58, 7), StoredValue (0, 58, 7, 0)) << c.load;
        EXPECT_FLOAT_EQ (Value (1, 70), c.load) << c.load;
        // The stored preset now holds 0 for the setting. If the second reload brings that in, the
        // check for 2 passes only because the job writes the old value back.
        State ([] (tk7sim::UnitState& s) { s.storedPresets[0].parameters[{ 1, 70 }] = 0.0f; });
    }
}

TEST_F (PresetJobs, ClearEmptiesGridNamesAndTheFixedBlocksChannels)
{
    SetValue (2, 72, 0.5f);
    ASSERT_EQ (Run (DEVICE_JOB_PRESET_CLEAR, 0), JOB_RESULT_DONE);
    State ([] (tk7sim::UnitState& s) {
        // Only the low 16 bits name the block in a cell; the bits above them mark the rows it
        // takes input from.
        for (auto cell : s.grid)
            EXPECT_EQ (cell & 0xFFFF, 0u);
        EXPECT_EQ (s.presetNames[0], "<EMPTY>");
        for (auto& name : s.sceneNames)
            EXPECT_EQ (name, "");
        EXPECT_EQ (s.channels[2], 0u);
        // Counted rather than read through Value, which would return 0 for a missing entry and
        // create it.
        EXPECT_EQ (s.parameters.count ({ 2, 72 }), 0u);
    });
    // The controllers block has 4 channels and the performance block 1: each
    // channel selected and reset, then channel 0 again.
    EXPECT_EQ (Requests (GENERIC_EFFECT_RESET), 5);
    // Four selections and the return to channel 0 make 5 for the first block, one and the return
    // make 2 for the second: 7 in all, against 4 + 1 resets.
    EXPECT_EQ (Requests (GENERIC_SET_CHANNEL), 7);
}

TEST_F (PresetJobs, ABatchSetWritesEveryChannelOfTheListedPresetsAndComesBack)
{
    State ([] (tk7sim::UnitState& s) {
        // A scene and a channel other than 0, so that coming back to them can be told from a plain
        // reload.
        tk7sim::SelectScene (s, 4);
        tk7sim::SelectChannel (s, 70, 1);
    });
    PARAM_SET set;
    set.effectId = 70;
    set.paramId = 8;
    set.subFunction = GENERIC_SET_PARAM;
    set.value = 0.75f;
    // Channel -1 stands for every channel of the block; a number from 0 up picks that one alone.
    thread->SetBatchParameters ({ 3, 5 }, -1, set);

    ASSERT_EQ (Run (DEVICE_JOB_BATCH_SET, 0), JOB_RESULT_DONE);
    for (int preset : { 3, 5 })
        for (uint32_t channel = 0; channel < 4; ++channel)
            EXPECT_FLOAT_EQ (StoredValue (preset, 70, 8, channel), 0.75f) << preset << "/" << channel;
    // Preset 4 lies between the two listed ones, so this shows that the presets are taken as a
    // list and not as a range.
    EXPECT_EQ (State ([] (tk7sim::UnitState& s) { return s.storedPresets[4].parameters.count ({ 70, 8 }); }), 0u);
    State ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.currentPreset, 0);
        EXPECT_EQ (s.currentScene, 4);
        EXPECT_EQ (s.storedPresets[3].channels[70], 1u); // the block's channel as it was in preset 3
    });

    // One channel only.
    MakeThread();
    set.value = 0.5f;
    thread->SetBatchParameters ({ 6 }, 2, set);
    ASSERT_EQ (Run (DEVICE_JOB_BATCH_SET, 0), JOB_RESULT_DONE);
    EXPECT_FLOAT_EQ (StoredValue (6, 70, 8, 2), 0.5f);
    // Channel 1 was not asked for and still reads 0.
    EXPECT_FLOAT_EQ (StoredValue (6, 70, 8, 1), 0.0f);
}

// Presets and scenes count from 0 in the unit and from 1 in the text: with an offset of 1, preset
// 2 is shown as 003 and its scene 5 as 6. Presets named <EMPTY> and scenes without a name get no
// line.
TEST_F (PresetJobs, TheListingNamesEveryPresetWithANameAndItsNamedScenes)
{
    State ([] (tk7sim::UnitState& s) {
        s.presetNames[1] = "<EMPTY>";
        auto& two = s.storedPresets[2].sceneNames; // preset 2's scenes have no names
        two[0] = "Verse";
        two[5] = "Chorus";
        // The fifth system value can carry the unit's own preset count. At 0 the count goes by the
        // model, and the listing ends at 512.
        s.systemInfo[4] = 0;
    });
    config.m_presetNumberOffset = 1;
    TakeStatusIntoDeviceManager();
    State ([] (tk7sim::UnitState& s) { s.currentPreset = 7; });
    {
        const juce::ScopedLock sl (dm->statusLock);
        // The status was taken before the unit moved to preset 7, so its number is brought into
        // line by hand. The job must end on this preset.
        dm->status.presetNumber = 7;
    }

    ASSERT_EQ (Run (DEVICE_JOB_PRESET_SCENE_NAMES, 0), JOB_RESULT_DONE);
    const auto& text = thread->m_listingText;
    EXPECT_TRUE (text.startsWith ("001: Preset 1\n\t1: Scene 1\n")) << text;
    EXPECT_FALSE (text.contains ("002: "));
    EXPECT_TRUE (text.contains ("\n003: Preset 3\n\t1: Verse\n\t6: Chorus\n004: Preset 4\n")) << text;
    EXPECT_TRUE (text.endsWith ("512: Preset 512\n\t1: Scene 1\n\t2: Scene 2\n\t3: Scene 3\n\t4: Scene 4\n"
                                "\t5: Scene 5\n\t6: Scene 6\n\t7: Scene 7\n\t8: Scene 8\n"));
    EXPECT_EQ (State ([] (tk7sim::UnitState& s) { return s.currentPreset; }), 7);
}

TEST_F (PresetJobs, ResaveStoresEveryPresetAndACancelStillGoesBack)
{
    State ([] (tk7sim::UnitState& s) { s.currentPreset = 20; });
    ASSERT_EQ (Run (DEVICE_JOB_RESAVE_ALL, 0), JOB_RESULT_DONE);
    EXPECT_EQ (Requests (GENERIC_PRESET_SAVE), 512);
    EXPECT_EQ (State ([] (tk7sim::UnitState& s) { return s.currentPreset; }), 20);
    EXPECT_FALSE (thread->m_statusValid);

    // Cancelled after preset 10: not done, back on the starting preset. The
    // progress shows each preset's number with the configured offset.
    config.m_presetNumberOffset = 1;
    // Slower replies keep the job running long enough to be cancelled part of the way through.
    loopback->SetReplyDelay (1);
    MakeThread();
    const int saves = Requests (GENERIC_PRESET_SAVE);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_RESAVE_ALL, 0));
    juce::StringArray shown;
    ASSERT_TRUE (Eventually ([&] {
        juce::String text;
        thread->GetProgressText (text);
        shown.addIfNotAlreadyThere (text);
        // Eleven saves cover presets 0 to 10. The count starts from the 512 saves of the first
        // run.
        return Requests (GENERIC_PRESET_SAVE) - saves >= 11;
    }));
    // Setting the flag lets the job wind down by itself, return to preset 20 and end as failed,
    // whereas StopJob ends a job as stopped.
    thread->m_cancel = true;
    ASSERT_TRUE (Ends (*thread));
    int checked = 0;
    for (auto& text : shown)
    {
        if (! text.startsWith ("Saving preset "))
            continue;
        // With the offset of 1, the number shown equals the running count: preset 10 gives "Saving
        // preset 011 (11 of 512)...".
        const int count = text.fromFirstOccurrenceOf ("(", false, false).getIntValue();
        EXPECT_EQ (text, juce::String::formatted ("Saving preset %03d (%d of 512)...", count, count));
        ++checked;
    }
    // Without this, a run in which no progress text was caught would pass with nothing compared.
    EXPECT_GT (checked, 0);
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_FAILED);
    EXPECT_LT (Requests (GENERIC_PRESET_SAVE) - saves, 512);
    EXPECT_EQ (State ([] (tk7sim::UnitState& s) { return s.currentPreset; }), 20);
    EXPECT_FALSE (thread->m_statusValid);
}

TEST_F (PresetJobs, BulkJobsCutShortByALostConnectionAreNotDone)
{
    struct Case
    {
        int32_t job;
        const char* what;
    };
    const Case cases[] = {
        { DEVICE_JOB_RESAVE_ALL, "store every preset" },
        { DEVICE_JOB_BATCH_SET, "set a parameter in many presets" },
        { DEVICE_JOB_SCENE_COPY, "copy a scene" },
    };
    PARAM_SET set;
    set.effectId = 70;
    set.paramId = 8;
    set.subFunction = GENERIC_SET_PARAM;
    set.value = 0.75f;
    // Long enough that the batch job is still at work when the connection goes.
    juce::Array<int32_t> presets;
    for (int p = 0; p < 200; ++p)
        presets.add (p);

    for (auto& c : cases)
    {
        // Each round destroys the loopback, so later rounds build a new one. Its ports must exist
        // before the lists are refreshed, and be listed before connecting by name.
        if (loopback == nullptr)
        {
            loopback = std::make_unique<tk7sim::LoopbackUnit> (unit, "TK7 Jobs Loopback");
            transport->RefreshDeviceLists (false, false);
            ASSERT_TRUE (transport->ConnectByNames ("TK7 Jobs Loopback", "TK7 Jobs Loopback", false));
        }
        MakeThread();
        thread->SetBatchParameters (presets, -1, set);
        loopback->SetReplyDelay (3);

        const int before = unit.ReceivedCount (0x01);
        // For the scene copy this means source 0 onto scenes 1 to 7, as 0xFE has every bit but the
        // lowest set. All three jobs are started with the same argument.
        ASSERT_TRUE (thread->StartJob (c.job, 0 | (0xFEu << 16)));
        // Six messages show that the job is under way, so the loss falls in the middle of its
        // work.
        ASSERT_TRUE (Eventually ([&] { return unit.ReceivedCount (0x01) - before >= 6; })) << c.what;

        // The unit goes away: its port is no longer listed.
        loopback.reset();
        transport->RefreshDeviceLists (false, false);
        ASSERT_TRUE (Ends (*thread, 20000)) << c.what;
        // Failed and stopped are both accepted here; what matters is that a partial run is not
        // reported as complete.
        EXPECT_NE (thread->GetJobResult(), JOB_RESULT_DONE) << c.what;
        EXPECT_TRUE (Eventually ([&] { return ! transport->IsConnected(); })) << c.what;
    }
}
