#include "device/StepActions.h"

#include "device/OstraDeviceManager.h"
#include "device/StepActionsInternal.h"
#include "link/GenericRequest.h"
#include "model/EffectTypes.h"

namespace
{
//==============================================================================
// Local steps and markers

StepFlow Nothing (OstraDeviceManager&, PresetStateMachine&)
{
    return StepFlow::checkRequest;
}

StepFlow BeginCommunications (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (m.startCode != 0)
        dm.PostEvent ((int32_t) m.startCode, 1, 1);
    return StepFlow::checkRequest;
}

StepFlow CompleteCommunications (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (m.doneCode != 0)
        dm.PostEvent ((int32_t) m.doneCode, 1, 0);
    m.Finish (OPERATION_DONE);
    return StepFlow::stay;
}

StepFlow LoopEnd (OstraDeviceManager& dm, PresetStateMachine& m)
{
    // Advance then jumps back behind loop_start while the counter is below the limit.
    if (dm.currentRequest == nullptr)
        ++m.loopCounter;
    return StepFlow::checkRequest;
}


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
        dm.currentRequest = dm.SendRequest (message, REQUEST_KEEP, timeoutMs);
    }
    return StepFlow::checkRequest;
}

/** A generic request with an explicit sub-function (sent to every model). */
StepFlow SendGeneric (OstraDeviceManager& dm, uint32_t subFunction, uint32_t effectId, int32_t paramId,
                      uint32_t value)
{
    return Send (dm, 3000, [&] (GenericRequestCodec& codec, juce::MidiMessage& message) {
        auto& request = dm.genericRecord->request;
        request.subFunction = subFunction;
        request.effectId = effectId;
        request.paramId = paramId;
        request.value = value;
        request.dataLength = 0;
        codec.BuildGenericRequest (message);
    });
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
    return SendGeneric (dm, GENERIC_SET_PARAM, 2, 32, FloatToGenericValue (m.tempo));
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

    auto& state = dm.stepState;
    if (m.retryCount == 0 || ! state.channelEntryPending)
    {
        // A new entry; one whose request timed out is sent again instead, so
        // that a lost answer cannot silently skip a block's channel.
        if (m.channelList.isEmpty())
        {
            state.channelEntryPending = false;
            return StepFlow::checkRequest;
        }
        state.channelEntry = m.channelList.removeAndReturn (0);
        state.channelEntryPending = true;
    }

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

StepFlow ClearEditorRefresh (OstraDeviceManager& dm, PresetStateMachine&)
{
    if (dm.currentRequest != nullptr)
        return StepFlow::checkRequest;

    int16_t effectId = 0, paramId = 0;
    if (! dm.GetEditorRefreshParam (effectId, paramId))
        return StepFlow::checkRequest;
    return SendGeneric (dm, GENERIC_SET_PARAM, (uint32_t) (uint16_t) effectId, paramId, 0);
}

//==============================================================================
struct StepActionTable
{
    StepActionTable()
    {
        actions[STEP_BEGIN_COMMUNICATIONS] = BeginCommunications;
        actions[STEP_COMPLETE_COMMUNICATIONS] = CompleteCommunications;
        actions[STEP_LOOP_START] = Nothing;
        actions[STEP_LOOP_END] = LoopEnd;
        actions[STEP_PATCH_SAVE] = PatchSave;
        actions[STEP_PATCH_CHANGE] = PatchChange;
        actions[STEP_PATCH_NAME] = PatchName;
        actions[STEP_SCENE_CHANGE] = SceneChange;
        actions[STEP_SCENE_NAME] = SceneName;
        actions[STEP_SET_TEMPO] = SetTempo;
        actions[STEP_GRID_SET_POSITION] = GridSetPosition;
        actions[STEP_EFFECT_DELETE] = EffectDelete;
        actions[STEP_EFFECT_DELETE_REPEAT] = EffectDeleteRepeat;
        actions[STEP_EFFECT_DELETE_ALL] = Nothing;
        actions[STEP_EFFECT_AVAIL] = EffectAvail;
        actions[STEP_EFFECT_INSERT] = EffectInsert;
        actions[STEP_EFFECT_INSERT_REPEAT] = EffectInsertRepeat;
        actions[STEP_EFFECT_BYPASS] = EffectBypass;
        actions[STEP_EFFECT_SET_CHANNEL] = EffectSetChannel;
        actions[STEP_EFFECT_CHANNEL_COPY_TO] = EffectChannelCopy;
        actions[STEP_EFFECT_RESET] = EffectReset;
        actions[STEP_EFFECT_MOVE] = EffectMove;
        actions[STEP_EFFECT_SWAP] = EffectSwap;
        actions[STEP_CLEAR_EDITOR_REFRESH] = ClearEditorRefresh;

        StepActionsInternal::AddJobSteps (actions);
    }

    StepAction actions[StepActionsInternal::stepCount] {};
};
} // namespace

StepAction FindStepAction (int32_t stepId)
{
    static const StepActionTable table;
    return juce::isPositiveAndBelow (stepId, StepActionsInternal::stepCount) ? table.actions[stepId] : nullptr;
}

StepFlow RunStepAction (OstraDeviceManager& dm, PresetStateMachine& machine, int32_t stepId)
{
    if (auto action = FindStepAction (stepId))
        return action (dm, machine);
    return StepFlow::checkRequest;
}
