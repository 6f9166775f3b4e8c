// Stream steps: a SysEx stream (a preset, a user cab, a download) handed to
// the transport's multi-message sender, and the step that waits for the
// stream to end.
#include "device/StepActionsInternal.h"

#include "device/OstraDeviceManager.h"
#include "link/MidiProcessing.h"
#include "link/SysExMultiMsgTimer.h"
#include "skin/DialogService.h"
#include "skin/ProductName.h"

using namespace StepActionsInternal;

namespace
{
SysExMultiMsgTimer* GetSender (OstraDeviceManager& dm)
{
    if (dm.multiMsgTimer != nullptr)
        return dm.multiMsgTimer;
    return dm.transport != nullptr ? &dm.transport->GetMultiMsgSender() : nullptr;
}

void ShowImportError (const char* message)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, message);
}

/** Gets the machine's data ready to send; false (after telling the user) when
    it cannot be sent at all. */
using PrepareStream = bool (*) (OstraDeviceManager&, PresetStateMachine&);

bool PreparePastedPreset (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (! dm.AcceptForeignPreset (m.data))
    {
        ShowImportError ("Import Preset Error: Unable to convert preset data.");
        return false;
    }
    if (! dm.RetargetPresetDump (m.destinationBank, m.destinationSlot, m.data))
    {
        ShowImportError ("Import Preset Error: Unable to set destination preset number.");
        return false;
    }
    return true;
}

StepFlow StreamStep (OstraDeviceManager& dm, PresetStateMachine& m, PrepareStream prepare)
{
    auto* sender = GetSender (dm);
    if (sender != nullptr && IsMultiMsgBusy (sender->GetState()))
        return StepFlow::stay;

    dm.stepState.stream.reset();
    if (prepare != nullptr && ! prepare (dm, m))
        return StepFlow::advance;
    if (m.data.isEmpty())
        return StepFlow::advance;

    if (sender == nullptr)
    {
        // Nothing can carry the stream: it was not sent.
        m.Finish (OPERATION_FAILED);
        return StepFlow::stay;
    }

    auto stream = sender->TryLoadAndStart (m.data.getData(), m.data.getSize(), dm.deviceInfo.modelId, 1);
    if (stream == nullptr)
        return StepFlow::stay; // another caller's stream got in first: try again next tick
    dm.stepState.stream = std::move (stream);
    return StepFlow::advance;
}

StepFlow PresetImport (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return StreamStep (dm, m, PreparePastedPreset);
}

StepFlow PlainStream (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return StreamStep (dm, m, nullptr);
}

StepFlow MultiMsgTimerCheck (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (dm.currentRequest != nullptr)
        return StepFlow::checkRequest;

    auto& stream = dm.stepState.stream;
    if (stream != nullptr)
    {
        if (! stream->HasEnded())
            return StepFlow::stay;

        // A stream the unit refused, that timed out or that lost its port
        // fails the operation, so the failure is reported instead of a done event.
        const int endState = stream->GetState();
        stream.reset();
        if (endState != MULTIMSG_FINISHED)
        {
            m.Finish (OPERATION_FAILED);
            return StepFlow::stay;
        }
        return StepFlow::advance;
    }

    // This operation sent nothing: wait only for a stream someone else runs.
    auto* sender = GetSender (dm);
    if (sender != nullptr && IsMultiMsgBusy (sender->GetState()))
        return StepFlow::stay;
    return StepFlow::advance;
}
} // namespace

void StepActionsInternal::AddStreamSteps (Action (&actions)[stepCount])
{
    actions[STEP_PRESET_IMPORT] = PresetImport;
    actions[STEP_CABIR_IMPORT] = PlainStream;
    actions[STEP_DOWNLOAD_SYSEX] = PlainStream;
    actions[STEP_MULTIMSG_TIMER_CHECK] = MultiMsgTimerCheck;
}
