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
