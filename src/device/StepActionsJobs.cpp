// Job steps: each runs one numbered job on the device manager's job thread
// and holds its operation until the job has ended; and the two bundle steps,
// which do the same with the bundle thread.
#include "device/StepActionsInternal.h"

#include "device/DeviceManagerThreadOwner.h"
#include "device/OstraDeviceManager.h"
#include "device/PresetBundleThreadInterface.h"
#include "model/BlockLibraryManager.h"

using namespace StepActionsInternal;

namespace
{
/** Where a job step takes its job's argument from. */
enum class JobArgument
{
    zero,
    jobArgument,
    effectId,
    currentPreset, // the preset number of the status snapshot
    scratchpad     // -2: the scratchpad's cab names
};

using JobHook = void (*) (OstraDeviceManager&, PresetStateMachine&, DeviceManagerThread&);
using JobSkip = bool (*) (OstraDeviceManager&, PresetStateMachine&);

struct JOB_STEP_ACTION
{
    int32_t step;
    int32_t job;
    JobArgument argument;
    JobHook inputs = nullptr;  // handed over before the job starts
    JobHook results = nullptr; // taken once it has ended
    JobSkip skip = nullptr;    // true: the step advances without running the job
};

//==============================================================================
// Inputs, results and skip checks of single steps

void CollectCabNames (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    dm.CollectCabNames (thread);
}

void CollectNamModels (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread&)
{
    dm.CollectNamModels();
}

bool NamModelsUnsupported (OstraDeviceManager& dm, PresetStateMachine&)
{
    if (dm.SupportsNamModels())
        return false;
    dm.ClearNamModels();
    return true;
}

void BatchInputs (OstraDeviceManager&, PresetStateMachine& m, DeviceManagerThread& thread)
{
    thread.SetBatchParameters (m.batchPresetList, m.intArgument, m.batchValue);
}

bool UpdateAllCancelled (OstraDeviceManager& dm, PresetStateMachine&)
{
    if (! dm.updateAllCancel)
        return false;
    // A resave still running stops at its next preset.
    if (auto* worker = dynamic_cast<DeviceManagerThread*> (dm.jobThread.get()))
        worker->m_cancel = true;
    return true;
}

void ListingResults (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    dm.listingText = thread.m_listingText;
}

void ConnectionInputs (OstraDeviceManager&, PresetStateMachine& m, DeviceManagerThread& thread)
{
    thread.SetConnectionList (m.connectionList);
}

void CopiedBlocksResults (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    dm.copiedBlocks.clear();
    thread.GetCopiedBlocks (dm.copiedBlocks);
}

void BlockClipboardResults (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    thread.GetFirstCopiedBlock (dm.blockClipboard);
}

void ChannelClipboardResults (OstraDeviceManager& dm, PresetStateMachine& m, DeviceManagerThread& thread)
{
    thread.GetFirstCopiedBlock (dm.channelClipboard);
    dm.channelClipboard.singleChannel = true;
    dm.channelClipboard.channel = (int32_t) m.channel;
    dm.channelClipboard.modified = true;
}

void PasteBufferInputs (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    thread.SetClipboardBlock (&dm.pasteBuffer);
}

bool SkipBlockPaste (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return dm.ShouldSkipPaste (m.pasteFlag, m.effectId);
}

bool SkipChannelPaste (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return dm.ShouldSkipPaste (m.pasteFlag, (uint16_t) (m.jobArgument & 0xFFFF));
}

void LayoutClipboardResults (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    dm.layoutClipboard = thread.m_layoutList;
}

void LayoutClipboardInputs (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    thread.m_layoutList = dm.layoutClipboard;
}

void SwitchClipboardResults (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    dm.switchClipboard = thread.m_switchList;
}

void SwitchClipboardInputs (OstraDeviceManager& dm, PresetStateMachine&, DeviceManagerThread& thread)
{
    thread.m_switchList = dm.switchClipboard;
}

//==============================================================================
using A = JobArgument;

// clang-format off
const JOB_STEP_ACTION JobSteps[] = {
    { STEP_BLOCK_LIB_READ,               DEVICE_JOB_BLOCK_LIBRARY_READ,     A::zero },
    { STEP_GET_PARAM_INFO_ALL,           DEVICE_JOB_PARAM_INFO_ALL,         A::zero },
    { STEP_GET_PARAM_INFO,               DEVICE_JOB_PARAM_INFO,             A::jobArgument },
    { STEP_GET_PATCH_NAMES,              DEVICE_JOB_PRESET_NAMES,           A::zero },
    { STEP_GET_USER_CABINETS,            DEVICE_JOB_CAB_NAMES,              A::jobArgument, nullptr, CollectCabNames },
    { STEP_GET_SCRATCH_CABINETS,         DEVICE_JOB_CAB_NAMES,              A::scratchpad,  nullptr, CollectCabNames },
    { STEP_NAM_REFRESH,                  DEVICE_JOB_NAM_NAMES,              A::jobArgument, nullptr, CollectNamModels, NamModelsUnsupported },
    { STEP_PATCH_REVERT,                 DEVICE_JOB_PRESET_REVERT,          A::currentPreset },
    { STEP_PATCH_CLEAR,                  DEVICE_JOB_PRESET_CLEAR,           A::zero },
    { STEP_SCENE_COPY_TO,                DEVICE_JOB_SCENE_COPY,             A::jobArgument },
    { STEP_SCENE_SWAP,                   DEVICE_JOB_SCENE_SWAP,             A::jobArgument },
    { STEP_PATCH_BATCH_SET,              DEVICE_JOB_BATCH_SET,              A::zero,        BatchInputs },
    { STEP_PATCH_RESAVE_ALL,             DEVICE_JOB_RESAVE_ALL,             A::zero,        nullptr, nullptr, UpdateAllCancelled },
    { STEP_PATCH_SCENE_NAMES,            DEVICE_JOB_PRESET_SCENE_NAMES,     A::zero,        nullptr, ListingResults },
    { STEP_EFFECT_BYPASS_ALL_SCENES,     DEVICE_JOB_BYPASS_ALL_SCENES,      A::jobArgument },
    { STEP_EFFECT_BYPASS_ALL,            DEVICE_JOB_BYPASS_ALL,             A::jobArgument },
    { STEP_EFFECT_SET_CHANNEL_ALL_SCENES, DEVICE_JOB_CHANNEL_ALL_SCENES,    A::jobArgument },
    { STEP_BLOCK_CONNECT,                DEVICE_JOB_BLOCK_CONNECT,          A::zero,        ConnectionInputs },
    { STEP_BLOCK_COPY_TO_BLOCKLIB,       DEVICE_JOB_BLOCK_COPY,             A::effectId,    nullptr, CopiedBlocksResults },
    { STEP_BLOCK_COPY_TO_CLIPBOARD,      DEVICE_JOB_BLOCK_COPY,             A::effectId,    nullptr, BlockClipboardResults },
    { STEP_BLOCK_PASTE_FROM_CLIPBOARD,   DEVICE_JOB_BLOCK_PASTE,            A::effectId,    PasteBufferInputs, nullptr, SkipBlockPaste },
    { STEP_CHANNEL_COPY_TO_CLIPBOARD,    DEVICE_JOB_BLOCK_COPY,             A::effectId,    nullptr, ChannelClipboardResults },
    { STEP_CHANNEL_PASTE_FROM_CLIPBOARD, DEVICE_JOB_CHANNEL_PASTE,          A::jobArgument, PasteBufferInputs, nullptr, SkipChannelPaste },
    { STEP_CHANNEL_COPY_TO_ALL,          DEVICE_JOB_CHANNEL_COPY_TO_ALL,    A::jobArgument },
    { STEP_PB_CLEAR_LAYOUT,              DEVICE_JOB_LAYOUT_CLEAR,           A::jobArgument },
    { STEP_PB_COPY_LAYOUT,               DEVICE_JOB_LAYOUT_COPY,            A::jobArgument, nullptr, LayoutClipboardResults },
    { STEP_PB_PASTE_LAYOUT,              DEVICE_JOB_LAYOUT_PASTE,           A::jobArgument, LayoutClipboardInputs },
    { STEP_PB_CLEAR_SWITCH,              DEVICE_JOB_SWITCH_CLEAR,           A::jobArgument },
    { STEP_PB_COPY_SWITCH,               DEVICE_JOB_SWITCH_COPY,            A::jobArgument, nullptr, SwitchClipboardResults },
    { STEP_PB_PASTE_SWITCH,              DEVICE_JOB_SWITCH_PASTE,           A::jobArgument, SwitchClipboardInputs },
    { STEP_PB_SWAP_SWITCH,               DEVICE_JOB_SWITCH_SWAP,            A::jobArgument },
    { STEP_PP_CLEAR_SWITCH,              DEVICE_JOB_PRESET_SWITCH_CLEAR,    A::jobArgument },
    { STEP_PP_COPY_SWITCH,               DEVICE_JOB_PRESET_SWITCH_COPY,     A::jobArgument, nullptr, SwitchClipboardResults },
    { STEP_PP_PASTE_SWITCH,              DEVICE_JOB_PRESET_SWITCH_PASTE,    A::jobArgument, SwitchClipboardInputs },
    { STEP_GLOBAL_BLOCK_UNLINK_ALL,      DEVICE_JOB_GLOBAL_UNLINK_ALL,      A::zero },
    { STEP_EFFECT_XML_EXPORTER,          DEVICE_JOB_EFFECT_XML_EXPORT,      A::effectId },
};
// clang-format on

const JOB_STEP_ACTION* FindJobStep (int32_t step)
{
    for (auto& entry : JobSteps)
        if (entry.step == step)
            return &entry;
    return nullptr;
}

juce::uint32 GetJobArgument (OstraDeviceManager& dm, const PresetStateMachine& m, JobArgument argument)
{
    switch (argument)
    {
        case JobArgument::jobArgument: return (juce::uint32) m.jobArgument;
        case JobArgument::effectId: return m.effectId;
        case JobArgument::scratchpad: return (juce::uint32) -2;
        case JobArgument::currentPreset:
        {
            const juce::ScopedLock sl (dm.statusLock);
            return (juce::uint32) dm.status.presetNumber;
        }
        case JobArgument::zero: break;
    }
    return 0;
}

/** A job that did not do its work fails its operation rather than letting it
    report success; a job asked to stop, or one without a transport to talk
    to, ends its step like a finished one. */
bool JobFailed (DEVICE_JOB_RESULT result)
{
    return result != JOB_RESULT_DONE && result != JOB_RESULT_STOPPED && result != JOB_RESULT_NO_TRANSPORT;
}

StepFlow JobStep (OstraDeviceManager& dm, PresetStateMachine& m)
{
    if (dm.currentRequest != nullptr)
        return StepFlow::checkRequest;

    const auto* entry = FindJobStep (m.GetCurrentStepId());
    if (entry == nullptr)
        return StepFlow::checkRequest;

    if (entry->skip != nullptr && entry->skip (dm, m))
    {
        m.hold = false;
        return StepFlow::advance;
    }

    auto result = JOB_RESULT_NONE;
    bool ended = false;

    JOB_STEP job;
    job.job = entry->job;
    job.argument = GetJobArgument (dm, m, entry->argument);
    if (entry->inputs != nullptr)
        job.handInputs = [&] (DeviceManagerThread& thread) { entry->inputs (dm, m, thread); };
    job.takeResults = [&] (DeviceManagerThread& thread) {
        if (entry->results != nullptr)
            entry->results (dm, m, thread);
        result = thread.GetJobResult();
        ended = true;
    };
    RunJobStep (dm, m, job);

    if (ended && JobFailed (result))
    {
        m.Finish (OPERATION_FAILED);
        return StepFlow::stay;
    }
    return StepFlow::checkRequest;
}

//==============================================================================
// Bundle steps

StepFlow BundleStep (OstraDeviceManager& dm, PresetStateMachine& m, bool import)
{
    if (dm.currentRequest != nullptr)
        return StepFlow::checkRequest;

    if (dm.bundleThread == nullptr)
    {
        auto created = CreatePresetBundleThread (dm, dm.deviceInfo);
        auto* control = dynamic_cast<PresetBundleThreadInterface*> (created.get());
        if (control == nullptr)
        {
            // Nothing can carry the bundle: the operation did not happen.
            m.Finish (OPERATION_FAILED);
            return StepFlow::stay;
        }
        dm.bundleThread = std::move (created);
        if (import)
            control->StartImport (*dm.bundle);
        else
            control->StartExport();
    }

    auto* control = dynamic_cast<PresetBundleThreadInterface*> (dm.bundleThread.get());
    if (dm.bundleThread->isThreadRunning())
    {
        if (control != nullptr)
            control->GetProgressText (m.progressText);
        m.hold = true;
        return StepFlow::checkRequest;
    }

    m.hold = false;
    const bool succeeded = control != nullptr && control->Succeeded();
    // A failed export keeps the bundle we had: a partial one must not pass as read.
    if (! import && succeeded)
        *dm.bundle = control->GetBundle();
    dm.bundleThread.reset();
    if (! succeeded)
    {
        m.Finish (OPERATION_FAILED);
        return StepFlow::stay;
    }
    return StepFlow::checkRequest;
}

StepFlow BundleImport (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return BundleStep (dm, m, true);
}

StepFlow BundleExport (OstraDeviceManager& dm, PresetStateMachine& m)
{
    return BundleStep (dm, m, false);
}
} // namespace

void StepActionsInternal::AddJobSteps (Action (&actions)[stepCount])
{
    for (auto& entry : JobSteps)
        actions[entry.step] = JobStep;
    actions[STEP_BUNDLE_IMPORT] = BundleImport;
    actions[STEP_BUNDLE_EXPORT] = BundleExport;
}

//==============================================================================
void OstraDeviceManager::CollectCabNames (const DeviceManagerThread& thread)
{
    // Fewer than a bank's worth means the read did not get through: keep what we had.
    const auto& names = thread.m_cabinetNames;
    if (names.GetCount() < 16)
        return;

    const juce::ScopedLock sl (cabNameLock);
    scratchpadCabNames.slots.clearQuick();
    for (int i = 0; i < 16; ++i)
        scratchpadCabNames.slots.add (names.slots.getReference (i));
}

bool OstraDeviceManager::ShouldSkipPaste (bool pasteFlag, uint16_t effectId)
{
    if (! pasteFlag || ! notInserted.contains (effectId))
        return false;

    // The block never reached the grid: its library links point at nothing.
    if (blockLibraryManager != nullptr)
        blockLibraryManager->RemoveEntryLinks ((int16_t) effectId);
    return true;
}

//==============================================================================
namespace
{
std::atomic<PresetBundleThreadMaker> bundleThreadMaker { nullptr };
}

void SetPresetBundleThreadMaker (PresetBundleThreadMaker maker)
{
    bundleThreadMaker = maker;
}

std::unique_ptr<juce::Thread> CreatePresetBundleThread (OstraDeviceManager& dm, const DEVICE_INFO& identity)
{
    if (auto maker = bundleThreadMaker.load())
        return maker (dm, identity);
    return {};
}
