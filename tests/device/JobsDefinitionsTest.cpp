// The parameter-definition jobs against the simulated unit: what a full read
// asks and keeps, that its result survives the cache file, and what a name
// the unit does not give, or a stop, leaves behind.
#include "JobsTestSupport.h"

using namespace jobstest;

namespace
{
constexpr int kListKindsAll[] = { 1, 2, 10, 11, 12 };

bool IsListKind (uint32_t kind)
{
    return std::find (std::begin (kListKindsAll), std::end (kListKindsAll), (int) kind) != std::end (kListKindsAll);
}

/** What a full read must ask the unit, worked out from its descriptions. */
struct ExpectedRead
{
    int definitions = 0, names = 0;
};

ExpectedRead CountFullRead (DeviceManagerThread& t)
{
    ExpectedRead e;
    for (int32_t type = 1; type <= 60; ++type)
    {
        if (GetFirstEffectIdOfType (type) < 0)
            continue;
        tk7sim::ParamDescription d;
        for (int32_t p = 0; tk7sim::DescribeParam (type, p, d); ++p)
        {
            if (! t.NeedsParameter (type, p))
                continue;
            ++e.definitions;
            if (type != 6 && type != 27 && d.hasNames && IsListKind (d.displayKind))
                e.names += (int) d.maximum - (int) d.minimum + 1;
        }
    }
    return e;
}

/** The first parameter of the given display kind with at least `names` value names. */
std::pair<int32_t, int32_t> FindListParam (uint32_t kind, int names)
{
    for (int32_t type = 7; type <= 55; ++type)
    {
        if (GetFirstEffectIdOfType (type) < 0)
            continue;
        tk7sim::ParamDescription d;
        for (int32_t p = 0; tk7sim::DescribeParam (type, p, d); ++p)
            if (d.displayKind == kind && d.hasNames && (int) d.maximum - (int) d.minimum + 1 >= names)
                return { type, p };
    }
    return { -1, -1 };
}

juce::StringArray NamesOf (EffectManager& m, int32_t effectId, int32_t param)
{
    PARAM_DEFINITION_SNAPSHOT s;
    m.CopyParamDefinition ((uint16_t) effectId, (uint16_t) param, s);
    return s.valueNames;
}

juce::StringArray ExpectedNames (int32_t type, int32_t param)
{
    tk7sim::ParamDescription d;
    tk7sim::DescribeParam (type, param, d);
    juce::StringArray names;
    for (int i = (int) d.minimum; i <= (int) d.maximum; ++i)
        names.add (tk7sim::SyntheticValueName (type, param, i));
    return names;
}
} // namespace

TEST_F (JobsFixture, FullDefinitionsReadThenTheSameFromTheCacheWithoutTheUnit)
{
    const auto expected = CountFullRead (*thread);
    ASSERT_EQ (Run (DEVICE_JOB_PARAM_INFO_ALL, 0), JOB_RESULT_DONE);

    EXPECT_EQ (Requests (GENERIC_GET_PARAM_DEFINITION), expected.definitions);
    EXPECT_EQ (Requests (GENERIC_GET_VALUE_NAME), expected.names);

    // Only the listed parameters of the large types; every other type whole.
    PARAM_DEFINITION_SNAPSHOT s;
    EXPECT_TRUE (effects.CopyParamDefinition (1, 36, s));
    EXPECT_FALSE (effects.CopyParamDefinition (1, 37, s));
    EXPECT_TRUE (effects.CopyParamDefinition (200, 1332, s));
    ASSERT_TRUE (effects.CopyParamDefinition (58, 143, s)); // the last of the amp's 144

    // List parameters carry their names in index order, kind 2 among them.
    for (uint32_t kind : { 2u, 10u })
    {
        const auto [type, param] = FindListParam (kind, 2);
        ASSERT_GE (type, 0) << kind;
        EXPECT_EQ (NamesOf (effects, GetFirstEffectIdOfType (type), param), ExpectedNames (type, param)) << kind;
    }

    // Cab banks 0, 1 and 3 are listed as names and formats of the first cab block;
    // the user bank is not read here (the operation's next step reads it).
    struct Bank
    {
        int param, slots, firstCab;
    };
    for (auto bank : { Bank { 0xFFF0, 1024, 0 }, Bank { 0xFFF1, 1024, 1024 }, Bank { 0xFFF2, 189, 3072 } })
    {
        ASSERT_TRUE (effects.CopyParamDefinition (62, (uint16_t) bank.param, s));
        EXPECT_EQ (s.valueNames.size(), bank.slots);
        EXPECT_EQ (s.integers.size(), bank.slots);
        EXPECT_EQ (s.valueNames[5], "Cab " + juce::String (bank.firstCab + 5));
        EXPECT_EQ (s.integers[5], 0); // a plain IR's format
    }
    EXPECT_FALSE (effects.CopyParamDefinition (62, 0xFFF3, s));

    // Written to the cache, the read comes back whole with no word to the unit.
    ASSERT_TRUE (effects.HasChangedDefinitions());
    tk7test::TempFolder folder;
    effects.SetFirmwareVersion (12, 0);
    effects.WriteDefinitionsCache (folder.dir.getFullPathName(), tk7sim::unitModel, 12, 0);
    const int asked = unit.ReceivedCount (0x01);

    TK7EffectManager cached;
    uint8_t identity[32] {};
    ASSERT_TRUE (cached.ReadDefinitionsCache (folder.dir.getFullPathName(), tk7sim::unitModel, 12, 0, identity, true));
    EXPECT_EQ (cached.BuildDefinitionsCacheData(), effects.BuildDefinitionsCacheData());
    EXPECT_EQ (unit.ReceivedCount (0x01), asked);
}

TEST_F (JobsFixture, OneParameterIsReadAgainWithItsNamesAndAGapStaysInItsPlace)
{
    const auto [type, param] = FindListParam (10, 4);
    ASSERT_GE (type, 0);
    const auto id = GetFirstEffectIdOfType (type);
    const auto [type2, param2] = FindListParam (2, 2);
    ASSERT_GE (type2, 0);
    const auto id2 = GetFirstEffectIdOfType (type2);
    const auto names = ExpectedNames (type, param);

    struct Case
    {
        const char* what;
        int32_t effect, param;
        int silences; // times the unit keeps quiet on index 1
        DEVICE_JOB_RESULT result;
        bool cachable;
        int nameRequests;
        bool kind2 = false;
        int refusals = 0; // times the unit refuses index 1
    };
    const Case cases[] = {
        { "answered", id, param, 0, JOB_RESULT_DONE, true, names.size() },
        { "index 1 answered on the second try", id, param, 1, JOB_RESULT_DONE, true, names.size() + 1 },
        { "index 1 never answered", id, param, -1, JOB_RESULT_FAILED, false, names.size() + 2 },
        { "index 1 refused every time", id, param, 0, JOB_RESULT_FAILED, false, names.size() + 2, false, -1 },
        { "display kind 2 is not read by this job", id2, param2, 0, JOB_RESULT_DONE, true, 0, true },
    };
    for (auto& c : cases)
    {
        // An old copy whose names and integers the job replaces.
        effects.ClearDefinitions();
        effects.AddParamValueName ((uint16_t) c.effect, (uint16_t) c.param, "stale");
        {
            const juce::ScopedLock sl (effects.GetDefinitionsLock());
            effects.FindParamDefinition ((uint16_t) c.effect, (uint16_t) c.param)->AddInteger (9);
        }
        effects.ClearChangedFlags();
        State ([&] (tk7sim::UnitState&) {
            unit.silent[{ 31, (uint32_t) c.effect, (uint32_t) c.param, 1 }] = c.silences;
            unit.refused[{ 31, (uint32_t) c.effect, (uint32_t) c.param, 1 }] = c.refusals;
        });
        const int before = Requests (GENERIC_GET_VALUE_NAME);

        EXPECT_EQ (Run (DEVICE_JOB_PARAM_INFO, (juce::uint32) c.effect | ((juce::uint32) c.param << 16)), c.result) << c.what;
        EXPECT_EQ (Requests (GENERIC_GET_VALUE_NAME) - before, c.nameRequests) << c.what;
        EXPECT_EQ (effects.HasChangedDefinitions(), c.cachable) << c.what;
        {
            // A later change elsewhere writes the set only when this read left no gap.
            effects.AddParamValueName (1, 0xFFFF, "Later Name");
            tk7test::TempFolder folder;
            effects.WriteDefinitionsCache (folder.dir.getFullPathName(), tk7sim::unitModel, 12, 0);
            EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFiles), c.cachable ? 1 : 0) << c.what;
        }

        auto read = NamesOf (effects, c.effect, c.param);
        if (c.kind2)
        {
            EXPECT_TRUE (read.isEmpty()) << c.what;
            continue;
        }
        auto want = names;
        if (c.silences < 0 || c.refusals < 0)
            want.set (1, "<UNKNOWN>");
        EXPECT_EQ (read, want) << c.what;
        PARAM_DEFINITION_SNAPSHOT s;
        effects.CopyParamDefinition ((uint16_t) c.effect, (uint16_t) c.param, s);
        EXPECT_TRUE (s.integers.isEmpty()) << c.what;
    }
}

TEST_F (JobsFixture, AFullReadWithANameMissingOrStoppedHalfWayIsNotCached)
{
    const auto [type, param] = FindListParam (10, 3);
    ASSERT_GE (type, 0);
    const auto id = (uint32_t) GetFirstEffectIdOfType (type);
    // A name the unit never gives, whether it keeps quiet or refuses it.
    for (auto* missing : { &unit.silent, &unit.refused })
    {
        SCOPED_TRACE (missing == &unit.silent ? "unanswered" : "refused");
        State ([&] (tk7sim::UnitState&) {
            unit.silent.clear();
            unit.refused.clear();
            (*missing)[{ 31, id, (uint32_t) param, 2 }] = -1;
        });
        // The read goes on to its end, so the operation's later steps run.
        EXPECT_EQ (Run (DEVICE_JOB_PARAM_INFO_ALL, 0), JOB_RESULT_DONE);
        EXPECT_EQ (NamesOf (effects, (int32_t) id, param)[2], "<UNKNOWN>");
        EXPECT_EQ (NamesOf (effects, (int32_t) id, param)[3], juce::String (tk7sim::SyntheticValueName (type, param, 3)));
        EXPECT_FALSE (effects.HasChangedDefinitions());

        // Another list changing later (a preset name read) does not let the set into the cache.
        effects.AddParamValueName (1, 0xFFFF, "Later Name");
        ASSERT_TRUE (effects.HasChangedDefinitions());
        tk7test::TempFolder folder;
        effects.WriteDefinitionsCache (folder.dir.getFullPathName(), tk7sim::unitModel, 12, 0);
        EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFiles), 0);
    }
    State ([&] (tk7sim::UnitState&) { unit.refused.clear(); });

    // Stopped half way: what was read stays, marked unchanged.
    loopback->SetReplyDelay (2);
    effects.ClearDefinitions();
    MakeThread();
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_PARAM_INFO_ALL, 0));
    ASSERT_TRUE (Eventually ([&] { return effects.GetDefinitionCount() >= 3; }, 20000));
    EXPECT_TRUE (thread->StopJob (5000));
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_STOPPED);
    EXPECT_GE (effects.GetDefinitionCount(), 3);
    EXPECT_FALSE (effects.HasChangedDefinitions());
}
