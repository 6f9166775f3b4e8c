/*
 * Drives a device through a queue of operations and answers what its firmware can do.
 * PushOperation resets a machine and appends it; ProcessOperationQueue then runs the head once per
 * call while connected, or clears the queue out when the connection is gone. Requests go out
 * through SendRequest and are recorded in outstandingRequests, which the destructor drains. Events
 * pass through a single slot that PostEvent fills and DeliverEvent announces. TK7DeviceManager
 * bases its version checks on a locked snapshot of the device state, where the base class mostly
 * refuses.
 */
#include "device/OstraDeviceManager.h"

#include "device/DeviceEvents.h"
#include "device/OperationTable.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "skin/DialogService.h"
#include "skin/ProductName.h"
#include "device/PresetNumbers.h"

OstraDeviceManager::OstraDeviceManager (const OstraDeviceContext& context)
{
    pendingNamModel.Clear();
    namModelPending = false;
    bundle = std::make_unique<PRESET_BUNDLE>();

    transport = context.transport;
    blockLibraryManager = context.blockLibraryManager;
    effectManager = context.effectManager;
    configuration = context.configuration;
    layoutManager = context.layoutManager;
    presetTranslator = context.presetTranslator;
    if (transport != nullptr)
        multiMsgTimer = &transport->GetMultiMsgSender();

    {
        const juce::ScopedLock sl (blockLock);
        std::memset (blocks, 0, sizeof (blocks));
        std::memset (fixedBlocks, 0, sizeof (fixedBlocks));
    }

    BuildOperationTable();
    // The queue reaches the step executor only through this callable and does nothing with an
    // operation's steps while it is empty.
    operationStepRunner = [this] (PresetStateMachine& machine) { RunOperationStep (&machine); };
}

// Threads are told to stop before any request is deleted, and changed definitions are written
// last.
OstraDeviceManager::~OstraDeviceManager()
{
    StopThreads();
    DrainOutstandingRequests();
    SaveDefinitionsIfChanged();
}

void OstraDeviceManager::StopThreads()
{
    juce::Thread* threads[] = { pollingThread.get(), jobThread.get(), bundleThread.get() };
    const int waits[] = { 4000, 4000, 11000 };

    // All threads are signalled before the first wait, so they wind down side by side; the waits
    // are upper limits in milliseconds, 19 seconds together at worst.
    for (auto* t : threads)
        if (t != nullptr)
            t->signalThreadShouldExit();

    for (int i = 0; i < 3; ++i)
        if (threads[i] != nullptr)
            threads[i]->waitForThreadToExit (waits[i]);
}

// True means the request has been deleted and the caller's pointer is dead; false means it still
// exists. A request that is no longer pending is deleted without asking the transport.
bool OstraDeviceManager::ReleaseRequest (DeviceMessage* request)
{
    // A request the transport still holds may not be deleted under it.
    if (request->GetState() != MESSAGE_PENDING || transport == nullptr || transport->TryRemoveMessage (request))
    {
        delete request;
        return true;
    }
    return false;
}

void OstraDeviceManager::DrainOutstandingRequests()
{
    // The current request may also be in this list, so the loop passes over it and it is released
    // once, below.
    for (auto* request : outstandingRequests)
        if (request != nullptr && request != currentRequest)
            ReleaseRequest (request);
    outstandingRequests.clear();

    if (currentRequest != nullptr)
        ReleaseRequest (currentRequest);
    currentRequest = nullptr;
}

//==============================================================================
DEVICE_STATE OstraDeviceManager::GetDeviceState() const
{
    // Copied under one lock, so the flags, the version and the system information belong to the
    // same moment. Callers that test several of them should work on one copy rather than call
    // again.
    const juce::ScopedLock sl (deviceStateLock);
    return { identified, deviceInfo, sysInfoValid, sysInfo };
}

// Default for devices without this parameter: the outputs are left untouched, so a caller must
// look at the return value before reading them.
bool OstraDeviceManager::GetFeatureParam (int16_t&, int16_t&)
{
    return false;
}

bool OstraDeviceManager::GetSpecialParamIds (int16_t&, int16_t&, int16_t&, int16_t&)
{
    return false;
}

// The checks of this kind fill the message only to explain a refusal; an override that returns
// true may leave it as it was.
bool OstraDeviceManager::CheckLayoutViewLinks (juce::String& message)
{
    message = "Layout View Links are not supported by this firmware.";
    return false;
}

bool OstraDeviceManager::GetLabelText (int32_t, int32_t, int32_t, juce::String&)
{
    return false;
}

const PB_FUNCTION_CATEGORY* OstraDeviceManager::GetRecordTable (int32_t)
{
    return nullptr;
}

bool OstraDeviceManager::CheckSceneManager (juce::String& message)
{
    message = "Scene Manager is not supported.";
    return false;
}

bool OstraDeviceManager::CheckSceneSwap (juce::String& message)
{
    message = "Scene Swap is not supported by this firmware.";
    return false;
}

bool OstraDeviceManager::CheckPerformView (juce::String& message)
{
    message = "Performance View is not supported by this firmware.";
    return false;
}

bool OstraDeviceManager::CheckPresetBundle (juce::String& message)
{
    message = "Preset Bundle is not supported by this firmware.";
    return false;
}

bool OstraDeviceManager::CheckSetlistsSongs (juce::String& message)
{
    message = "Setlists/Songs is not supported by this firmware.";
    return false;
}

bool OstraDeviceManager::GetEditorRefreshParam (int16_t&, int16_t&)
{
    return false;
}

bool OstraDeviceManager::GetFootControllerParamId (int16_t&)
{
    return false;
}

// Unlike the other defaults this one accepts: every effect id is usable unless a derived class
// objects.
bool OstraDeviceManager::IsEffectIdUsable (uint16_t, const uint32_t*, int32_t)
{
    return true;
}

bool OstraDeviceManager::IsFinepointBank (int)
{
    return false;
}

//==============================================================================
bool OstraDeviceManager::IsConnected() const
{
    const juce::ScopedLock sl (connectedLock);
    return connected;
}

void OstraDeviceManager::SetConnectedFlag (bool isConnected)
{
    const juce::ScopedLock sl (connectedLock);
    connected = isConnected;
}

// Arguments have to be set after this call, because the reset wipes them; only the channel-copy
// arguments survive it. The queue keeps the pointer without checking for duplicates, so a machine
// pushed twice is listed twice.
void OstraDeviceManager::PushOperation (PresetStateMachine* machine)
{
    if (machine == nullptr)
        return;

    // Balanced by LowerPendingSends when the operation leaves the queue, so countsBusy must not
    // change in between.
    if (machine->countsBusy && configuration != nullptr)
        ++configuration->m_pendingSends;

    machine->Reset();
    // Set after the reset, which would otherwise clear the run state again. ProcessOperationQueue
    // takes a head that is not active for one that has ended.
    machine->active = true;
    machine->queuedTime = juce::Time::getMillisecondCounter();
    machine->result = OPERATION_RUNNING;
    operationQueue.add (machine);
}

// Returns null when there is no transport, and nothing is sent then. Otherwise the manager keeps
// the request in its list, so a caller that deletes the object must also see that the list no
// longer holds it.
DeviceMessage* OstraDeviceManager::SendRequest (const juce::MidiMessage& message, int32_t flags, int32_t timeoutMs)
{
    if (transport == nullptr)
        return nullptr;

    auto* request = new DeviceMessage (timeoutMs);
    request->m_request = message;
    request->m_ownerFlags = flags;
    // Recorded before it is handed over, so a request the transport knows is also known to the
    // clean-up.
    outstandingRequests.push_back (request);
    transport->SendMessage (request);
    return request;
}

// Reads the latest event without marking it delivered; either flag pointer may be null when the
// caller has no use for it.
int32_t OstraDeviceManager::GetEvent (uint8_t* flagA, uint8_t* flagB) const
{
    const juce::ScopedLock sl (eventLock);
    if (flagA != nullptr)
        *flagA = eventFlagA;
    if (flagB != nullptr)
        *flagB = eventFlagB;
    return eventCode;
}

// There is one slot, not a queue: a second event posted before delivery replaces the first. That
// is why ProcessOperationQueue holds back the next step while an event is waiting, unless
// communication is paused.
void OstraDeviceManager::PostEvent (int32_t code, uint8_t flagA, uint8_t flagB)
{
    const juce::ScopedLock sl (eventLock);
    eventCode = code;
    eventFlagA = flagA;
    eventFlagB = flagB;
    eventUndelivered = true;
}

bool OstraDeviceManager::DeliverEvent()
{
    {
        const juce::ScopedLock sl (eventLock);
        if (! eventUndelivered)
            return false;
        // Cleared before the listeners run, so an event posted by a listener stays marked for the
        // next call instead of being lost.
        eventUndelivered = false;
    }
    // Sent outside the lock, so other threads can post or read events while the listeners work.
    // The listeners have all been called when this returns.
    sendSynchronousChangeMessage();
    return true;
}

// Stops at zero, so an extra call cannot push the count negative.
void OstraDeviceManager::LowerPendingSends()
{
    if (configuration != nullptr && configuration->m_pendingSends > 0)
        --configuration->m_pendingSends;
}

// Takes down only what the operation's own flags say it may show, leaving the bar or cursor alone
// otherwise.
void OstraDeviceManager::EndOperationDisplay (const PresetStateMachine& machine)
{
    if (machine.showProgress && progressBar != nullptr)
        progressBar->SetShown (false);
    if (machine.waitCursor && host != nullptr)
        host->SetWaitCursor (false);
}

// The machine is finished while it still has its place, and the event comes last. Several
// cancellations in one tick share the event slot, so listeners hear of them once.
void OstraDeviceManager::CancelOperation (int queueIndex)
{
    auto& machine = *operationQueue.getUnchecked (queueIndex);
    machine.Finish (OPERATION_CANCELLED);
    RemoveEndedOperation (queueIndex);
    PostEvent (DeviceEvent::operationAborted, 0, 0);
}

void OstraDeviceManager::RemoveEndedOperation (int queueIndex)
{
    // Fetched before the removal, after which the index means the following entry. The queue holds
    // only pointers, so the machine itself lives on.
    auto& machine = *operationQueue.getUnchecked (queueIndex);
    operationQueue.remove (queueIndex);
    if (machine.countsBusy)
        LowerPendingSends();
    EndOperationDisplay (machine);
}

namespace
{
/** Whether the executor has run an operation's first step. */
bool HasBegun (const PresetStateMachine& machine)
{
    // With a list that opens with step 0, index 0 counts as not begun and index 1 as begun. An
    // empty list counts as begun, as index 0 is already past its end.
    return machine.currentStep >= machine.steps.size() || machine.GetCurrentStepId() != STEP_BEGIN_COMMUNICATIONS;
}
} // namespace

// A step without a text is shown by its number: end step 15 reads "15 <no user-readable text>".
juce::String OstraDeviceManager::FormatTimeoutMessage (const juce::String& operationName, int32_t endStep)
{
    auto stepName = LookupIdString (OperationStepNames, endStep);
    if (stepName.isEmpty())
        stepName = juce::String (endStep) + " <no user-readable text>";

    return juce::String ("Communication time-out:") + "\n\n"
           + "Unable to complete the following communication request: "
           + (operationName.isNotEmpty() ? operationName : juce::String ("<no user-readable name>"))
           + " : " + stepName + "\n\n"
           + "Please check the selected ports in the Settings / Preferences dialog and try again.";
}

// The worker must not be null. False means it is still running and the pointer is kept; the object
// is destroyed only after its thread has ended.
bool OstraDeviceManager::StopWorkerOf (std::unique_ptr<juce::Thread>& worker)
{
    // Asked once; a worker that is still busy is looked at again on the next
    // tick, so the message thread never waits for it.
    if (worker->isThreadRunning())
    {
        worker->signalThreadShouldExit();
        // Wakes a thread that is sleeping in a wait, so that it sees the exit signal at once.
        worker->notify();
        if (! worker->waitForThreadToExit (stopPollMs))
            return false;
    }
    worker.reset();
    return true;
}

// Connected, at most one executor call is made, and only for the head, so operations run strictly
// in queue order. Disconnected, every active operation is taken out, some of them over several
// ticks.
void OstraDeviceManager::ProcessOperationQueue (bool isConnected)
{
    bool undelivered;
    {
        // Only the flag is copied under the lock; the executor must be free to post events later
        // on.
        const juce::ScopedLock sl (eventLock);
        undelivered = eventUndelivered;
    }
    const bool paused = transport != nullptr && transport->IsCommPaused();

    if (isConnected)
    {
        auto* head = operationQueue.getFirst();
        if (head == nullptr)
            return;

        // While paused only an operation already under way goes on; otherwise
        // each event is delivered before the next step may post another.
        const bool mayRun = paused ? HasBegun (*head) : ! undelivered;
        if (! mayRun || ! operationStepRunner)
            return;

        operationStepRunner (*head);
        if (head->active)
            return;

        if (head->countsBusy)
            LowerPendingSends();
        // Operations pushed during the step were appended behind the head, so index 0 is still the
        // one that ended.
        operationQueue.remove (0);

        // The version query is queued afresh behind whatever is already waiting, and the old
        // identity is dropped. A failure of the run just ended raises no alert in this case.
        if (head == &opQueryDeviceVersion && reidentify)
        {
            reidentify = false;
            PushOperation (&opQueryDeviceVersion);
            ResetDeviceState();
        }
        else if (head->result == OPERATION_FAILED && head->reportFailure)
        {
            // Only a step that ran out of retries is reported here; an operation ended by a lost
            // connection has result 3 and stays silent.
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                                 FormatTimeoutMessage (head->name, head->endStep));
            PostEvent (DeviceEvent::operationAborted, 0, 0);
        }
        return;
    }

    // Walked from the back, so removing entry i does not shift the entries still to be visited.
    for (int i = operationQueue.size(); --i >= 0;)
    {
        auto* machine = operationQueue[i];
        if (machine == nullptr || ! machine->active)
            continue;

        // An operation that has not begun owns no worker or request, so it goes straight to the
        // cancellation below.
        if (HasBegun (*machine))
        {
            // A worker still running for it is stopped first; one that will not
            // stop keeps the operation queued until the next tick.
            if (jobThread != nullptr)
            {
                if (! StopWorkerOf (jobThread))
                    continue;
            }
            else if (bundleThread != nullptr)
            {
                if (! StopWorkerOf (bundleThread))
                    continue;
            }
            else if (currentRequest != nullptr)
            {
                // Its request must finish first; the executor then ends it
                // (result 3), and it leaves the queue at once: left there, a
                // caller queueing it again after the reconnect would find it
                // twice, run it twice and report its failure twice.
                if (operationStepRunner)
                    operationStepRunner (*machine);
                // The executor may have changed the queue, so the index is used only if it still
                // points to this machine. Until the machine ends, it stays queued and is run again
                // on the next tick.
                if (! machine->active && operationQueue.indexOf (machine) == i)
                    RemoveEndedOperation (i);
                continue;
            }
        }
        // Reached by operations that have not begun, by those whose worker has just stopped, and
        // by those with neither worker nor request.
        CancelOperation (i);
    }
}

// Forgets what was learnt about the device so that identification starts over. deviceInfo itself
// is kept: only the identified flag says whether it is current, and SaveDefinitionsIfChanged still
// reads the model and version from it.
void OstraDeviceManager::ResetDeviceState()
{
    {
        const juce::ScopedLock sl (deviceStateLock);
        identified = false;
        sysInfoValid = false;
        sysInfo = {};
    }
    modelKnown = false;
    discoveredModelId = 0;

    candidateIndex = 0;
    candidateRetries = 0;

    ClearNamModels();

    {
        const juce::ScopedLock sl (statusLock);
        statusValid = false;
    }

    initialisationRequested = false;
    deviceName.clear();
}

// The cache is written for the model and firmware version held in deviceInfo, and only if
// definitions have changed.
void OstraDeviceManager::SaveDefinitionsIfChanged()
{
    if (effectManager == nullptr || configuration == nullptr || ! effectManager->HasChangedDefinitions())
        return;

    effectManager->WriteDefinitionsCache (configuration->m_effectDefinitionsFolder, deviceInfo.modelId,
                                          deviceInfo.firmwareMajor, deviceInfo.firmwareMinor);
}

// Gives an empty text when there is no effect manager or no matching definition.
juce::String OstraDeviceManager::GetRecentPresetName (int32_t preset) const
{
    juce::String name;
    if (effectManager != nullptr)
        if (auto* names = effectManager->FindParamDefinition (1, 0xFFFF))
            names->GetValueName (preset, name);
    return name.trim();
}

std::vector<RECENT_PRESET_ROW> OstraDeviceManager::GetRecentPresetRows() const
{
    const int offset = FirstPresetNumber (configuration);
    // Minimum width only: with an offset of 1, preset 7 becomes "008: " plus its name, or "0008: "
    // if the value exceeds 999. The row's own number stays without the offset.
    const int digits = sysInfo.values[4] > 999 ? 4 : 3;

    std::vector<RECENT_PRESET_ROW> rows;
    for (auto p : recentPresets.presets)
        rows.push_back ({ p, juce::String (p + offset).paddedLeft ('0', digits) + ": " + GetRecentPresetName (p) });
    return rows;
}

//==============================================================================
TK7DeviceManager::TK7DeviceManager (const OstraDeviceContext& context) : OstraDeviceManager (context) {}

// Stopped here as well as in the base destructor, because once this body is left, virtual calls no
// longer reach the overrides of this class.
TK7DeviceManager::~TK7DeviceManager()
{
    StopThreads();
}

// One snapshot serves both tests, so readiness and version cannot come from different moments.
bool TK7DeviceManager::ReadyAndAtLeast (uint32_t major, uint32_t minor) const
{
    const auto s = GetDeviceState();
    return s.IsReady() && s.IsFirmwareAtLeast (major, minor);
}

// Has three outcomes: ready and new enough gives true, ready but too old gives false with the
// refusal text, and not ready gives false with the message untouched.
bool TK7DeviceManager::Gate (uint32_t major, uint32_t minor, const char* refusal, juce::String& message) const
{
    const auto s = GetDeviceState();
    if (! s.IsReady())
        return false;
    if (s.IsFirmwareAtLeast (major, minor))
        return true;
    message = refusal;
    return false;
}

// Versions are passed as two numbers, the minor one being the two digits after the point: 1.07 is
// 1, 7 and 3.03 is 3, 3.
bool TK7DeviceManager::SupportsFw107() { return ReadyAndAtLeast (1, 7); }
bool TK7DeviceManager::SupportsFw107Alt() { return SupportsFw107(); }
bool TK7DeviceManager::SupportsFw303() { return ReadyAndAtLeast (3, 3); }
bool TK7DeviceManager::SupportsFw601() { return ReadyAndAtLeast (6, 1); }
bool TK7DeviceManager::SupportsFw10() { return ReadyAndAtLeast (10, 0); }
bool TK7DeviceManager::SupportsFw12() { return ReadyAndAtLeast (12, 0); }
bool TK7DeviceManager::SupportsFw12Alt() { return ReadyAndAtLeast (12, 0); }

bool TK7DeviceManager::SupportsFw7OnModel17()
{
    const auto s = GetDeviceState();
    return s.IsReady() && s.IsFirmwareAtLeast (7, 0) && s.deviceInfo.modelId == 17;
}

bool TK7DeviceManager::GetFeatureParam (int16_t& effectId, int16_t& paramId)
{
    // Zeroed first, so a refusal leaves both ids at 0, whereas the two methods below leave their
    // outputs alone when they refuse.
    effectId = 0;
    paramId = 0;
    if (! ReadyAndAtLeast (3, 2))
        return false;
    effectId = 1;
    paramId = 8646;
    return true;
}

bool TK7DeviceManager::GetSpecialParamIds (int16_t& firstEffectId, int16_t& firstParamId,
                                           int16_t& secondEffectId, int16_t& secondParamId)
{
    if (! IsDeviceReady())
        return false;
    firstEffectId = 1;
    firstParamId = 7425;
    secondEffectId = 199;
    secondParamId = 2235;
    return true;
}

bool TK7DeviceManager::GetEditorRefreshParam (int16_t& effectId, int16_t& paramId)
{
    if (! ReadyAndAtLeast (10, 1))
        return false;
    effectId = 1;
    paramId = 14877;
    return true;
}

// Needs no ready device, so the id is available before identification.
bool TK7DeviceManager::GetFootControllerParamId (int16_t& paramId)
{
    paramId = 5640;
    return true;
}

bool TK7DeviceManager::CheckLayoutViewLinks (juce::String&) { return true; }
bool TK7DeviceManager::CheckPresetBundle (juce::String&) { return true; }

// The catalogue is given the readiness and version from one snapshot and chooses the text by them.
bool TK7DeviceManager::GetLabelText (int32_t category, int32_t function, int32_t index, juce::String& label)
{
    const auto s = GetDeviceState();
    return FootControllerCatalogue::GetLabelText (s.IsReady(), s.deviceInfo.firmwareMajor, s.deviceInfo.firmwareMinor,
                                                  category, function, index, label);
}

const PB_FUNCTION_CATEGORY* TK7DeviceManager::GetRecordTable (int32_t category)
{
    const auto s = GetDeviceState();
    return FootControllerCatalogue::GetRecordTable (s.IsReady(), s.deviceInfo.firmwareMajor,
                                                    s.deviceInfo.firmwareMinor, category);
}

bool TK7DeviceManager::CheckSceneManager (juce::String& message)
{
    return Gate (1, 2, "Please install TK7 firmware 1.02 or greater for Scene Manager support.", message);
}

bool TK7DeviceManager::CheckSceneSwap (juce::String& message)
{
    return Gate (2, 0, "Please install TK7 firmware 2.00 or greater for Scene Swap support.", message);
}

bool TK7DeviceManager::CheckPerformView (juce::String& message)
{
    return Gate (3, 2, "Please install TK7 firmware 3.02 or greater for Perform View support.", message);
}

bool TK7DeviceManager::CheckSetlistsSongs (juce::String& message)
{
    return Gate (5, 4, "Please install TK7 firmware 5.04 or greater for Setlists/Songs support.", message);
}

// The returned request is not kept here; it remains in outstandingRequests with a limit of 3000
// ms.
void TK7DeviceManager::SendBlockRequest (int32_t subFunction, uint16_t effectId, int32_t paramId)
{
    juce::MidiMessage message;
    BuildGenericMessage (message, (uint32_t) subFunction, effectId, paramId, 0);
    SendRequest (message, 0, 3000);
}

void TK7DeviceManager::SendBlockCommand (uint16_t effectId)
{
    if (! IsDeviceReady() || effectId == 1)
        return;

    // The newest version is tested first, since 5.04 would also pass the 1.04 test. Firmware 6.01
    // gets 86 with 16301, 2.00 gets 86 with 10001, and 1.03 gets 0 with 10001.
    if (IsFirmwareAtLeast (5, 4))
        SendBlockRequest (86, effectId, 16301);
    else if (IsFirmwareAtLeast (1, 4))
        SendBlockRequest (86, effectId, 10001);
    else
        SendBlockRequest (0, effectId, 10001);
}

// Sends nothing and gives no sign of it when the device is not ready or its firmware is below
// 10.00.
void TK7DeviceManager::SoftResetCurrentChannel (uint16_t effectId)
{
    if (SupportsFw10())
        SendBlockRequest (165, effectId, 16301);
}
