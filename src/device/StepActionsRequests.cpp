// Request steps (one message each through OstraDeviceManager::SendRequest)
// and the local steps that walk the cell and insert lists; and the table of
// every step action beyond the executor's own.
#include "device/StepActionsInternal.h"

#include "link/GenericRequest.h"
#include "model/EffectTypes.h"

using namespace StepActionsInternal;

namespace
{
//==============================================================================
// Local steps

StepFlow EffectDeleteRepeat (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (dm.currentRequest == nullptr && ! m.cellList.isEmpty())
    {
        m.cellList.remove (0);
        if (! m.cellList.isEmpty())
            m.cell = m.cellList.getFirst();
    }
    return StepFlow::checkRequest;
}

StepFlow EffectInsertRepeat (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (dm.currentRequest == nullptr && ! m.insertList.isEmpty())
    {
        m.insertList.remove (0);
        if (! m.insertList.isEmpty())
        {
            const auto entry = (uint32_t) m.insertList.getFirst();
            m.cell = (int32_t) (entry & 0xFF);
            m.effectId = (uint16_t) (entry >> 16);
        }
    }
    return StepFlow::checkRequest;
}

//==============================================================================
// Request steps

/** Builds one message with the device manager's codec and sends it as the
    current request, unless one is still outstanding. */
template <typename Build>
StepFlow Send (OstraDeviceManager& dm, int timeoutMs, Build&& build)
{
    if (dm.currentRequest == nullptr)
    {
        juce::MidiMessage message;
        build (dm.codec, message);
        dm.SendStepRequest (message, timeoutMs);
    }
    return StepFlow::checkRequest;
}

StepFlow PatchSave (OstraDeviceManager& dm, PresetStateMachine& m)
{
    // Storing a preset takes the unit longer than other requests.
    return Send (dm, 10000, [&] (auto& codec, auto& msg) { codec.BuildPresetSave (msg, m.intArgument); });
}

StepFlow PatchChange (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildPresetChange (msg, m.intArgument); });
}

StepFlow PatchName (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildPresetName (msg, m.textArgument); });
}

StepFlow SceneChange (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildSceneChange (msg, m.intArgument); });
}

StepFlow SceneName (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildSceneName (msg, m.intArgument, m.textArgument); });
}



StepFlow SetTempo (OstraDeviceManager& dm, PresetStateMachine& m)
{
    // An explicit sub-function: sent to every model.
    return Send (dm, 3000, [&] (auto&, auto& msg) {
        dm.BuildGenericMessage (msg, GENERIC_SET_PARAM, 2, 32, FloatToGenericValue (m.tempo));
    });
}

StepFlow GridSetPosition (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildGridSetPosition (msg, (juce::uint32) m.cell); });
}

StepFlow EffectDelete (OstraDeviceManager& dm, PresetStateMachine&)
{
    return Send (dm, 3000, [] (auto& codec, auto& msg) { codec.BuildEffectDelete (msg); });
}

StepFlow EffectAvail (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (dm.currentRequest != nullptr)
        return StepFlow::checkRequest;

    // Unavailable until the unit says otherwise.
    dm.insertAvailable = false;
    dm.insertAvailabilityStatus = 2;
    const auto type = (juce::uint32) EffectIdToTypeIndex (m.effectId);
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildEffectAvail (msg, type); });
}

StepFlow EffectInsert (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (dm.insertAvailable)
        return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildEffectInsert (msg, m.effectId); });

    if (dm.currentRequest == nullptr)
    {
        // The unit has no free block of this type: remember why and which.
        if (dm.insertErrorStatus == 0)
            dm.insertErrorStatus = dm.insertAvailabilityStatus;
        dm.notInserted.addIfNotAlreadyThere (m.effectId);
    }
    return StepFlow::checkRequest;
}

StepFlow EffectBypass (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if ((uint32_t) m.intArgument > 1)
        return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildEffectBypassToggle (msg, m.effectId); });
    return Send (dm, 3000, [&] (auto& codec, auto& msg) {
        codec.BuildEffectBypassSet (msg, m.effectId, (juce::uint32) m.intArgument);
    });
}

StepFlow EffectSetChannel (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (dm.currentRequest != nullptr)
        return StepFlow::checkRequest;

    // The executor counts a time-out by raising the retry count; a request
    // that completed leaves it as it was. An entry whose request timed out is
    // sent again, so that a lost answer cannot silently skip a block's channel.
    auto& state = dm.stepState;
    const bool resend = state.channelEntryPending && state.channelOperation == &m
                        && state.channelQueuedTime == m.queuedTime && m.retryCount > state.channelRetriesAtSend;
    if (! resend)
    {
        state.channelEntryPending = false;
        if (m.channelList.isEmpty())
            return StepFlow::checkRequest;
        state.channelEntry = m.channelList.removeAndReturn (0);
        state.channelEntryPending = true;
        state.channelOperation = &m;
        state.channelQueuedTime = m.queuedTime;
    }
    state.channelRetriesAtSend = m.retryCount;

    const auto entry = (uint64_t) state.channelEntry;
    return Send (dm, 3000, [&] (auto& codec, auto& msg) {
        codec.BuildEffectSetChannel (msg, (int) (entry & 0xFFFF), (int) (uint32_t) (entry >> 32));
    });
}

StepFlow EffectChannelCopy (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) {
        codec.BuildEffectChannelCopy (msg, m.copyEffectId, (int) m.copyFirstValue, (int) m.copySecondValue);
    });
}

StepFlow EffectReset (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildEffectReset (msg, m.effectId); });
}

StepFlow EffectMove (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return Send (dm, 3000, [&] (auto& codec, auto& msg) { codec.BuildEffectMove (msg, (juce::uint32) m.intArgument); });
}

StepFlow EffectSwap (OstraDeviceManager& dm, PresetStateMachine& m)
{
    const int first = m.cellList.size() > 0 ? (uint8_t) m.cellList[0] : 0;
    const int second = m.cellList.size() > 1 ? (uint8_t) m.cellList[1] : 0;
    return Send (dm, 3000, [&] (auto& codec, auto& msg) {
        codec.BuildEffectSwap (msg, m.effectId, first, second, m.flagArgument ? 1 : 0);
    });
}

//==============================================================================
struct StepActionTable
{
    StepActionTable()
    {
        actions[STEP_PATCH_SAVE] = PatchSave;
        actions[STEP_PATCH_CHANGE] = PatchChange;
        actions[STEP_PATCH_NAME] = PatchName;
        actions[STEP_SCENE_CHANGE] = SceneChange;
        actions[STEP_SCENE_NAME] = SceneName;
        actions[STEP_SET_TEMPO] = SetTempo;
        actions[STEP_GRID_SET_POSITION] = GridSetPosition;
        actions[STEP_EFFECT_DELETE] = EffectDelete;
        actions[STEP_EFFECT_DELETE_REPEAT] = EffectDeleteRepeat;
        actions[STEP_EFFECT_AVAIL] = EffectAvail;
        actions[STEP_EFFECT_INSERT] = EffectInsert;
        actions[STEP_EFFECT_INSERT_REPEAT] = EffectInsertRepeat;
        actions[STEP_EFFECT_BYPASS] = EffectBypass;
        actions[STEP_EFFECT_SET_CHANNEL] = EffectSetChannel;
        actions[STEP_EFFECT_CHANNEL_COPY_TO] = EffectChannelCopy;
        actions[STEP_EFFECT_RESET] = EffectReset;
        actions[STEP_EFFECT_MOVE] = EffectMove;
        actions[STEP_EFFECT_SWAP] = EffectSwap;

        StepActionsInternal::AddJobSteps (actions);
        StepActionsInternal::AddStreamSteps (actions);
    }

    Action actions[stepCount] {};
};
} // namespace

Action StepActionsInternal::FindAction (int32_t stepId)
{
    static const StepActionTable table;
    return juce::isPositiveAndBelow (stepId, stepCount) ? table.actions[stepId] : nullptr;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepFromTable (PresetStateMachine& machine)
{
    if (auto action = FindAction (machine.GetCurrentStepId()))
        return action (*this, machine);
    return StepOutcome::notBuilt;
}
