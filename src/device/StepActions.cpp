// What the executor does for each step id while that step is current. The
// table in FindStepAction is the one place a step's action is listed; a step
// id without a row ends its operation as failed, so an operation whose steps
// are not all built can never be reported as done.
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "device/StepActionsInternal.h"

#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"

OstraDeviceManager::StepAction OstraDeviceManager::FindStepAction (int32_t stepId)
{
    struct Row
    {
        int32_t stepId;
        StepAction action;
    };
    static const Row rows[] = {
        { STEP_BEGIN_COMMUNICATIONS, &OstraDeviceManager::StepBeginCommunications },
        { STEP_COMPLETE_COMMUNICATIONS, &OstraDeviceManager::StepCompleteCommunications },
        { STEP_LOOP_START, &OstraDeviceManager::StepMarker },
        { STEP_LOOP_END, &OstraDeviceManager::StepLoopEnd },
        { STEP_DEVICE_IN_USE_CHECK, &OstraDeviceManager::StepDeviceInUseCheck },
        { STEP_QUERY_DEVICE_MODEL, &OstraDeviceManager::StepQueryDeviceModel },
        { STEP_QUERY_DEVICE_VERSION, &OstraDeviceManager::StepQueryDeviceVersion },
        { STEP_QUERY_DEVICE_NAME, &OstraDeviceManager::StepQueryDeviceName },
        { STEP_QUERY_SYS_INFO, &OstraDeviceManager::StepQuerySysInfo },
        { STEP_EFFECTS_POOL, &OstraDeviceManager::StepEffectsPool },
        { STEP_PATCH_DUMP, &OstraDeviceManager::StepPatchDump },
        { STEP_CAB_DUMP, &OstraDeviceManager::StepCabDump },
        { STEP_EFFECT_DELETE_ALL, &OstraDeviceManager::StepMarker },
        { STEP_QUERY_EDITOR_REFRESH, &OstraDeviceManager::StepQueryEditorRefresh },
        { STEP_CLEAR_EDITOR_REFRESH, &OstraDeviceManager::StepClearEditorRefresh },
    };

    for (const auto& row : rows)
        if (row.stepId == stepId)
            return row.action;
    if (StepActionsInternal::FindAction (stepId) != nullptr)
        return &OstraDeviceManager::StepFromTable;
    return nullptr;
}

//==============================================================================
void OstraDeviceManager::SendStepRequest (const juce::MidiMessage& message, int32_t timeoutMs)
{
    if (currentRequest == nullptr)
        currentRequest = SendRequest (message, REQUEST_KEEP, timeoutMs);
}

void OstraDeviceManager::BuildGenericMessage (juce::MidiMessage& message, uint32_t subFunction, uint32_t effectId,
                                              int32_t paramId, uint32_t value)
{
    auto& request = genericRecord->request;
    request.subFunction = subFunction;
    request.effectId = effectId;
    request.paramId = paramId;
    request.value = value;
    request.dataLength = 0;
    codec.BuildGenericRequest (message);
}

//==============================================================================
OstraDeviceManager::StepOutcome OstraDeviceManager::StepBeginCommunications (PresetStateMachine& machine)
{
    if (machine.startCode != DeviceEvent::none)
        PostEvent (machine.startCode, 1, 1);
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepCompleteCommunications (PresetStateMachine& machine)
{
    if (machine.doneCode != DeviceEvent::none)
        PostEvent (machine.doneCode, 1, 0);
    machine.Finish (OPERATION_DONE);
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepMarker (PresetStateMachine&)
{
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepLoopEnd (PresetStateMachine& machine)
{
    if (currentRequest == nullptr)
        ++machine.loopCounter; // Advance then jumps back into the loop or leaves it
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepDeviceInUseCheck (PresetStateMachine&)
{
    // With a single model to ask for, the unit is known before it answers,
    // so another editor driving it can be noticed up front.
    if (identificationCandidates.size() != 1)
        return StepOutcome::checkRequest;

    juce::String inputName, outputName;
    if (transport != nullptr)
    {
        transport->GetInputPortName (true, inputName);
        transport->GetOutputPortName (true, outputName);
    }
    if (! AcquireDeviceLock (*deviceLock, identificationCandidates.getUnchecked (0)->modelId, inputName, outputName,
                             false))
        PostEvent (DeviceEvent::deviceInUse, 1, 0);
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepQueryDeviceModel (PresetStateMachine&)
{
    if (currentRequest == nullptr)
    {
        juce::MidiMessage message;
        BuildSysEx (message, 0x00, nullptr, 0, kDiscoveryModelId);
        SendStepRequest (message, 10000);
    }
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepQueryDeviceVersion (PresetStateMachine& machine)
{
    if (currentRequest != nullptr)
        return StepOutcome::checkRequest;

    uint8_t modelId;
    if (modelKnown)
    {
        modelId = discoveredModelId;
    }
    else
    {
        // Each candidate model is asked three times before the next one is.
        if (machine.retryCount != 0)
        {
            machine.retryCount = 0;
            if (++candidateRetries >= 3)
            {
                ++candidateIndex;
                candidateRetries = 0;
            }
        }
        if (candidateIndex < 0 || candidateIndex >= identificationCandidates.size())
        {
            machine.Finish (OPERATION_FAILED);
            return StepOutcome::checkRequest;
        }
        modelId = identificationCandidates.getUnchecked (candidateIndex)->modelId;
    }

    CurrentModelId = modelId;
    codec.m_modelId = modelId;
    juce::MidiMessage message;
    BuildDeviceInfoRequest (message, modelId);
    SendStepRequest (message, 3000);
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepQueryDeviceName (PresetStateMachine&)
{
    if (currentRequest == nullptr && SupportsFw107Alt())
    {
        juce::MidiMessage message;
        BuildGenericMessage (message, codec.GateSubFunction (GENERIC_GET_VALUE_WITH_TEXT), 1, 1334, 0);
        SendStepRequest (message, 3000);
    }
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepQuerySysInfo (PresetStateMachine&)
{
    if (currentRequest == nullptr)
    {
        juce::MidiMessage message;
        BuildSystemInfoRequest (message, CurrentModelId);
        SendStepRequest (message, 3000);
    }
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepEffectsPool (PresetStateMachine&)
{
    if (currentRequest == nullptr)
    {
        effectsAvailable.fill (0);
        MarkAllEffectsAvailable();
    }
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepPatchDump (PresetStateMachine& machine)
{
    if (currentRequest != nullptr)
        return StepOutcome::checkRequest;

    currentRequest = RequestPresetDump (machine.destinationBank, machine.destinationSlot);
    if (currentRequest == nullptr)
    {
        machine.Finish (OPERATION_FAILED); // no dump can come: do not pass the old one off as new
        return StepOutcome::stay;
    }
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepCabDump (PresetStateMachine& machine)
{
    if (currentRequest != nullptr)
        return StepOutcome::checkRequest;

    currentRequest = RequestCabDump (machine.intArgument);
    if (currentRequest == nullptr)
    {
        machine.Finish (OPERATION_FAILED);
        return StepOutcome::stay;
    }
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepQueryEditorRefresh (PresetStateMachine&)
{
    int16_t effectId = 0, paramId = 0;
    if (currentRequest == nullptr && GetEditorRefreshParam (effectId, paramId))
    {
        juce::MidiMessage message;
        BuildGenericMessage (message, codec.GateSubFunction (GENERIC_GET_VALUE_WITH_TEXT), (uint32_t) effectId,
                             paramId, 0);
        SendStepRequest (message, 3000);
    }
    return StepOutcome::checkRequest;
}

OstraDeviceManager::StepOutcome OstraDeviceManager::StepClearEditorRefresh (PresetStateMachine&)
{
    int16_t effectId = 0, paramId = 0;
    if (currentRequest == nullptr && GetEditorRefreshParam (effectId, paramId))
    {
        juce::MidiMessage message;
        BuildGenericMessage (message, GENERIC_SET_PARAM, (uint32_t) effectId, paramId, 0);
        SendStepRequest (message, 3000);
    }
    return StepOutcome::checkRequest;
}
