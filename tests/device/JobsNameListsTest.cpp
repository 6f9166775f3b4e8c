// The name-list jobs against the simulated unit: preset names with replies
// dropped or late, the NAM model list, and the block library load.
#include "JobsTestSupport.h"

#include "../model/BlockLibraryTestSupport.h"
#include "model/BlockLibraryTK7.h"

using namespace jobstest;

namespace
{
juce::StringArray UnitPresetNames (tk7sim::SimulatedUnit& unit)
{
    juce::StringArray names;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        for (auto& name : s.presetNames)
            names.add (name);
    });
    return names;
}

juce::StringArray PresetNameStore (EffectManager& m)
{
    PARAM_DEFINITION_SNAPSHOT s;
    m.CopyParamDefinition (1, 0xFFFF, s);
    return s.valueNames;
}
} // namespace

TEST_F (JobsFixture, PresetNamesAreReadAgainAfterADroppedOrLateReply)
{
    const auto names = UnitPresetNames (unit);

    struct Case
    {
        const char* what;
        std::function<void()> fault;
        int requests;
    };
    const Case cases[] = {
        { "all answered", [] {}, 512 },
        // Index 10 loses two replies and is answered on the third try.
        { "dropped", [&] { loopback->DropNextReplies (2, 10); }, 514 },
        // Index 5 loses two replies and its third comes after the time-out,
        // while index 6 is being asked: it is kept for 5, and 6 is asked again.
        { "late", [&] {
              loopback->DropNextReplies (2, 5);
              loopback->DelayNextReplies ({ 0, 0, 0, 0, 0, 700, 300 });
          },
          515 },
    };
    for (auto& c : cases)
    {
        effects.ClearDefinitions();
        const int before = Requests (GENERIC_GET_PRESET_NAME);
        c.fault();
        MakeThread();
        EXPECT_EQ (Run (DEVICE_JOB_PRESET_NAMES, 0), JOB_RESULT_DONE) << c.what;
        EXPECT_EQ (Requests (GENERIC_GET_PRESET_NAME) - before, c.requests) << c.what;
        EXPECT_EQ (thread->m_presetNames, names) << c.what;
        EXPECT_EQ (PresetNameStore (effects), names) << c.what;
    }
}

TEST_F (JobsFixture, APresetNameNeverAnsweredIsUnknownAndAStoppedReadChangesNothing)
{
    State ([&] (tk7sim::UnitState&) { unit.silent[{ 42, 0, 0, 3 }] = -1; });
    EXPECT_EQ (Run (DEVICE_JOB_PRESET_NAMES, 0), JOB_RESULT_FAILED);
    auto names = UnitPresetNames (unit);
    names.set (3, "<UNKNOWN>");
    EXPECT_EQ (PresetNameStore (effects), names);

    // A read stopped half way leaves the store as it was.
    loopback->SetReplyDelay (5);
    MakeThread();
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_PRESET_NAMES, 0));
    ASSERT_TRUE (Eventually ([&] { return Requests (GENERIC_GET_PRESET_NAME) > 530; }));
    EXPECT_TRUE (thread->StopJob (5000));
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_STOPPED);
    EXPECT_EQ (PresetNameStore (effects), names);
}

TEST_F (JobsFixture, CabNamesOfTheUserBankAndTheScratchpad)
{
    State ([&] (tk7sim::UnitState& s) {
        s.logGeneric = true;
        s.cabNames[2048 + 1] = "Room Mic";
        unit.silent[{ GENERIC_GET_CAB_NAME, 0, 0, 4096 + 3 }] = -1; // one scratchpad slot never answers
    });

    // Both lists: the user bank goes into its store, the scratchpad stays in the thread.
    ASSERT_EQ (Run (DEVICE_JOB_CAB_NAMES, 0xFFFFFFFF), JOB_RESULT_DONE);
    PARAM_DEFINITION_SNAPSHOT user;
    ASSERT_TRUE (effects.CopyParamDefinition (62, 0xFFF3, user));
    ASSERT_EQ (user.valueNames.size(), 16); // the unit's third system value
    EXPECT_EQ (user.valueNames[1], "Room Mic");
    EXPECT_EQ (user.valueNames[0], "EMPTY");
    EXPECT_EQ (user.integers, juce::Array<int32_t> (std::vector<int32_t> (16, 0).data(), 16));

    const auto& scratch = thread->m_cabinetNames.slots;
    ASSERT_EQ (scratch.size(), 16);
    EXPECT_EQ (scratch[0].name, "EMPTY");
    EXPECT_EQ (scratch[0].value, 0);
    EXPECT_EQ (scratch[3].name, "<UNKNOWN>");
    EXPECT_EQ (scratch[3].value, 255);
    const auto asked = State ([] (tk7sim::UnitState& s) {
        std::vector<uint32_t> values;
        for (auto& q : s.genericLog)
            if (q.subFunction == GENERIC_GET_CAB_NAME && q.value >= 4096)
                values.push_back (q.value);
        return values;
    });
    ASSERT_EQ (asked.size(), 16u); // one request a slot, answered or not
    EXPECT_EQ (asked.front(), 4096u);
    EXPECT_EQ (asked.back(), 4111u);

    // A bank the unit reports no slots for reads nothing; an unknown unit gives no bank.
    dm->sysInfo.values[2] = 0;
    dm->identified = false;
    MakeThread();
    const int before = Requests (GENERIC_GET_CAB_NAME);
    ASSERT_EQ (Run (DEVICE_JOB_CAB_NAMES, 2), JOB_RESULT_DONE);
    EXPECT_EQ (Requests (GENERIC_GET_CAB_NAME), before);
    MakeThread();
    ASSERT_EQ (Run (DEVICE_JOB_CAB_NAMES, 3), JOB_RESULT_DONE);
    ASSERT_EQ (thread->m_cabinetNames.slots.size(), 189);
    EXPECT_EQ (thread->m_cabinetNames.slots[5].name, "Cab 3077");
    EXPECT_EQ (thread->m_cabinetNames.slots[5].value, 255);
}

TEST_F (JobsFixture, NamModelNamesAndTheirDefaults)
{
    struct NamUnit : TK7DeviceManager
    {
        using TK7DeviceManager::TK7DeviceManager;
        int32_t GetNamSlotCount() override { return 4; }
    };
    dm = std::make_unique<NamUnit> (OstraDeviceContext {});
    MakeThread();
    State ([&] (tk7sim::UnitState& s) {
        s.namSlots = 4;
        s.namNames[2] = "    "; // named with spaces only
        s.namNames[3] = "  Clean Amp  ";
        unit.silent[{ 166, 0, 0, 1 }] = -1; // slot 1 never answers
    });

    EXPECT_EQ (Run (DEVICE_JOB_NAM_NAMES, 0), JOB_RESULT_FAILED);
    ASSERT_EQ (thread->m_namModels.size(), 4);
    EXPECT_STREQ (thread->m_namModels[0].texts[0], "NAM Model 1");
    EXPECT_STREQ (thread->m_namModels[1].texts[0], "<UNKNOWN>");
    EXPECT_TRUE (std::isnan (thread->m_namModels[1].loudness));
    EXPECT_STREQ (thread->m_namModels[2].texts[0], "<EMPTY>");
    EXPECT_STREQ (thread->m_namModels[3].texts[0], "Clean Amp");
    EXPECT_EQ (Requests (166), 4); // no scratchpad slot on this model
}

TEST_F (JobsFixture, BlockLibraryIsLoadedFromItsFolder)
{
    tk7test::TempFolder temp;
    tk7test::FolderConfiguration folders;
    folders.library = temp.dir;
    folders.translationLog = temp.dir;
    tk7test::RecordingDialogs dialogs;

    TK7BlockLibraryManager written;
    written.SetConfiguration (&folders);
    written.SetDevice (tk7sim::unitModel, 12, 0);
    for (auto name : { "Crunch", "Lead" })
    {
        auto entry = std::make_unique<BLOCK_DATA>();
        entry->effectType = 10;
        entry->effectId = 58;
        entry->name = name;
        entry->SetSingleChannel (juce::MemoryBlock (64, true));
        written.AddEntry (std::move (entry));
    }
    written.WriteBlockFile();

    TK7BlockLibraryManager library;
    library.SetConfiguration (&folders);
    library.SetDevice (tk7sim::unitModel, 12, 0);
    library.AddDefaultCompatibility (kDeviceCompatibilityRows);
    DeviceThreadContext context;
    context.transport = transport.get();
    context.blockLibraryManager = &library;
    thread = std::make_unique<TK7DeviceManagerThread> (context, UnitIdentity(), juce::String());

    EXPECT_EQ (Run (DEVICE_JOB_BLOCK_LIBRARY_READ, 0), JOB_RESULT_DONE);
    EXPECT_EQ (library.GetEntryCount(), 2);
    EXPECT_NE (library.FindEntry (10, "Lead"), nullptr);
}

TEST (PresetCount, ByModelFirmwareAndSystemInformationNeverPastTheBound)
{
    struct Case
    {
        int model, major, minor;
        uint32_t fifth;
        int32_t presets;
    };
    const Case cases[] = {
        { 0x03, 1, 0, 0, 384 },    { 0x0A, 1, 0, 0, 128 },     { 0x06, 15, 3, 0, 512 },
        { 0x07, 15, 4, 0, 768 },   { 0x06, 0x40 | 16, 0, 0, 768 }, // a beta build counts by its number
        { 0x11, 12, 0, 900, 512 }, { 0x10, 5, 0, 0, 512 },     { 0x10, 5, 0, 640, 640 },
        { 0x20, 1, 0, 300, 300 },  { 0x20, 1, 0, 60000, kMaxPresetCount }, // a unit's own count is bounded
    };
    for (auto& c : cases)
    {
        DEVICE_INFO info;
        info.modelId = (juce::uint8) c.model;
        info.firmwareMajor = (juce::uint32) c.major;
        info.firmwareMinor = (juce::uint32) c.minor;
        EXPECT_EQ (PresetCountOfModel (info, c.fifth), c.presets) << c.model << " " << c.major << "." << c.minor;
    }
}
