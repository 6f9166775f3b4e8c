// Jobs 2 and 3: the parameter definitions of every effect type, or of one
// parameter, with the value names of the list parameters.
//
// Where the unit does not answer, a definition or name is asked for three
// times in all. A value name that still cannot be read, unanswered or refused
// each time, is listed as "<UNKNOWN>" at its index, so the names after it keep
// their places; the set is then marked incomplete and stays out of the cache
// for as long as it is in use, so that the next connection reads it again
// instead of keeping the gap for good. The full read still ends done: a gap
// must not cost the operation's later steps (the cab and preset names).
#include "device/JobsInternal.h"

#include "model/EffectManager.h"
#include "model/EffectTypes.h"

#include <cmath>

namespace jobs
{
namespace
{
constexpr int kParamInfoKindsAll[] = { 1, 2, 10, 11, 12 };
constexpr int kParamInfoKindsOne[] = { 1, 10, 11, 12 };
constexpr int32_t kFootControllerType = 56; // the type of effect id 199

template <size_t N>
bool KindIn (const int (&kinds)[N], int kind)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

/** What one read of definitions or names left behind. */
struct ReadState
{
    RetryPacing pacing;
    bool complete = true; // false once something could not be read at all
};

/** Sub-function 28 for (effect, parameter); a definition that arrives is
    stored under the ids it names. False when the thread was asked to exit. */
bool ReadDefinition (DeviceManagerThread& t, uint16_t effectId, uint16_t paramId, ReadState& state)
{
    auto* manager = t.m_effectManager;
    const auto result = AskWithRetries (t, GENERIC_GET_PARAM_DEFINITION, effectId, paramId, 0, state.pacing,
                                        [&] (const juce::MidiMessage&) {
                                            const auto& reply = t.m_genericRecord->reply;
                                            juce::MemoryBlock data (reply.data, (size_t) juce::jlimit (0, kGenericMaxDataLength, reply.dataLength));
                                            manager->SetParamDefinition ((uint16_t) reply.effectId, (uint16_t) reply.paramId, data);
                                            // A late answer to an earlier question is kept and this one asked again.
                                            return reply.effectId == effectId && reply.paramId == paramId;
                                        });
    if (result == ASK_UNANSWERED)
        state.complete = false;
    return result != ASK_STOPPED;
}

/** The value names of a list parameter, from its minimum to its maximum, one
    entry per index. False when the thread was asked to exit. */
template <size_t N>
bool ReadValueNames (DeviceManagerThread& t, uint16_t effectId, uint16_t paramId, const int (&kinds)[N],
                     ReadState& state)
{
    auto* manager = t.m_effectManager;
    PARAM_DEFINITION_SNAPSHOT definition;
    if (! manager->CopyParamDefinition (effectId, paramId, definition))
        return ! t.threadShouldExit();
    if (! KindIn (kinds, definition.GetDisplayKind()) || (definition.attributes & 0x8000) == 0)
        return ! t.threadShouldExit();
    if (! std::isfinite (definition.minimum) || ! std::isfinite (definition.maximum))
        return ! t.threadShouldExit();

    // The range comes from the unit: never more names than a list may hold.
    const auto limit = (double) EffectManager::kMaxListEntries;
    const auto first = (int32_t) juce::jlimit (-limit, limit, std::trunc ((double) definition.minimum));
    const auto last = (int32_t) juce::jlimit (-limit, limit, std::trunc ((double) definition.maximum));
    const auto end = (int32_t) juce::jmin ((int64_t) last, (int64_t) first + EffectManager::kMaxListEntries - 1);

    for (int32_t index = first; index <= end; ++index)
    {
        juce::String name;
        const auto result = AskWithRetries (t, GENERIC_GET_VALUE_NAME, effectId, paramId, (juce::uint32) index,
                                            state.pacing, [&] (const juce::MidiMessage& reply) {
                                                juce::uint32 a = 0, b = 0;
                                                t.m_codec.ParseParamInfoReply (reply, a, b, name);
                                                return a == effectId && b == paramId;
                                            });
        if (result == ASK_STOPPED)
            return false;
        if (result != ASK_READ)
        {
            name = kUnknownName;
            state.complete = false;
        }
        manager->AddParamValueName (effectId, paramId, name);
    }
    return ! t.threadShouldExit();
}

/** Parameters of a type as the definitions phase counts them. */
int32_t DefinitionCount (DeviceManagerThread& t, int32_t type, uint16_t firstId)
{
    if (type == kFootControllerType)
        return GetEffectTypeInfo (type)->paramCount;
    BLOCK_INFO info {};
    if (! t.GetBlockInfo (firstId, info))
        return 0;
    return juce::jlimit (0, kMaxParamCount, (int) info.paramCount);
}

juce::String TypeName (int32_t type)
{
    juce::String name;
    GetEffectTypeName (type, name);
    return name;
}

/** Job 2. */
bool ReadAllDefinitions (DeviceManagerThread& t, juce::uint32)
{
    auto* manager = t.m_effectManager;
    if (manager == nullptr)
        return false;
    manager->ClearDefinitions();

    ReadState state;
    bool going = ! t.threadShouldExit();

    for (int32_t type = 1; type <= 60 && going; ++type)
    {
        const auto firstId = GetFirstEffectIdOfType (type);
        if (firstId < 0)
            continue;
        t.SetProgressText ("Reading Block Definition for " + TypeName (type));
        const auto count = DefinitionCount (t, type, (uint16_t) firstId);
        for (int32_t k = 0; k < count && going; ++k)
            if (t.NeedsParameter (type, k))
                going = ReadDefinition (t, (uint16_t) firstId, (uint16_t) k, state);
        going = going && ! t.threadShouldExit();
    }

    for (int32_t type = 1; type <= 60 && going; ++type)
    {
        const auto firstId = GetFirstEffectIdOfType (type);
        if (type == 6 || type == 27 || firstId < 0)
            continue;
        t.SetProgressText ("Reading Block Definition Strings for " + TypeName (type));
        const auto* info = GetEffectTypeInfo (type);
        const int32_t count = info != nullptr ? info->paramCount : 0;
        for (int32_t l = 0; l < count && going; ++l)
            if (t.NeedsParameter (type, l))
                going = ReadValueNames (t, (uint16_t) firstId, (uint16_t) l, kParamInfoKindsAll, state);
    }

    // The fixed banks only: the user bank's list comes from the cab-name step
    // that follows this job in the same operation, before the cache is written.
    for (int bank : { 0, 1, 3 })
    {
        if (! going || t.threadShouldExit())
            break;
        t.m_cabinetNames.slots.clear();
        t.ReadCabinetNames (bank);
        if (t.threadShouldExit())
            break;
        for (auto& slot : t.m_cabinetNames.slots)
        {
            manager->AddParamValueName (kFirstCabBlock, kCabListParam[bank], slot.name);
            manager->AddCabinetParamValue (kCabListParam[bank], slot.value);
        }
    }

    // A partial read is never written to the cache.
    if (t.threadShouldExit())
    {
        manager->ClearChangedFlags();
        return false;
    }
    if (! state.complete)
    {
        manager->ClearChangedFlags();
        manager->MarkIncomplete();
    }
    return true;
}

/** Job 3: low half effect id, high half parameter id. */
bool ReadOneDefinition (DeviceManagerThread& t, juce::uint32 argument)
{
    auto* manager = t.m_effectManager;
    if (manager == nullptr)
        return false;
    const auto effectId = Low (argument);
    const auto paramId = High (argument);

    {
        const juce::ScopedLock sl (manager->GetDefinitionsLock());
        if (auto* definition = manager->FindParamDefinition (effectId, paramId))
        {
            definition->ClearIntegers();
            definition->ClearValueNames();
        }
    }
    t.SetProgressText ({});

    ReadState state;
    if (t.threadShouldExit() || ! ReadDefinition (t, effectId, paramId, state))
        return false;
    if (t.threadShouldExit() || ! ReadValueNames (t, effectId, paramId, kParamInfoKindsOne, state))
        return false;

    if (! state.complete)
    {
        // Keeps the old, complete copy in the cache file, also when another
        // definition changes later.
        {
            const juce::ScopedLock sl (manager->GetDefinitionsLock());
            if (auto* definition = manager->FindParamDefinition (effectId, paramId))
                definition->changed = false;
        }
        manager->MarkIncomplete();
        return false;
    }
    return true;
}
} // namespace

void RegisterDefinitionJobs()
{
    OfferJob (DEVICE_JOB_PARAM_INFO_ALL, ReadAllDefinitions);
    OfferJob (DEVICE_JOB_PARAM_INFO, ReadOneDefinition);
}
} // namespace jobs
