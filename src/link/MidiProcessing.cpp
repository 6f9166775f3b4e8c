#include "link/MidiProcessing.h"

#include "link/LoopbackPort.h"
#include "link/PlatformMidi.h"
#include "link/ReplyTables.h"
#include "link/SerialPortList.h"
#include "link/SysExFraming.h"
#include "link/SysExMultiMsgTimer.h"

#include <thread>

namespace
{
juce::CriticalSection& InstanceLock()
{
    static juce::CriticalSection lock;
    return lock;
}
std::atomic<MidiProcessing*> instance { nullptr };
bool instanceDeleted = false; // under the instance lock
bool instanceCreating = false;

juce::uint32 Now() { return juce::Time::getMillisecondCounter(); }

/** Milliseconds from `since` to `now`; 0 for a `since` stamped after `now` was read. */
juce::uint32 Since (juce::uint32 now, juce::uint32 since) { return (juce::uint32) juce::jmax (0, (int) (now - since)); }
} // namespace

//==============================================================================
MidiProcessing* MidiProcessing::getInstance()
{
    if (auto* p = instance.load())
        return p;
    const juce::ScopedLock sl (InstanceLock());
    if (auto* p = instance.load())
        return p;
    if (instanceDeleted || instanceCreating)
        return nullptr;
    instanceCreating = true;
    auto* created = new MidiProcessing();
    instance = created;
    instanceCreating = false;
    return created;
}

void MidiProcessing::AllowNewInstance()
{
    const juce::ScopedLock sl (InstanceLock());
    instanceDeleted = false;
}

/** Sleeps until a port-list refresh may be due, then runs it; woken early
    when the serial scanning changes. */
class MidiProcessing::PortListThread : public juce::Thread
{
public:
    explicit PortListThread (MidiProcessing& t) : juce::Thread ("MidiPortLists"), owner (t) {}

    void run() override
    {
        while (! threadShouldExit())
            wait (owner.RefreshListsIfDue (Now()));
    }

private:
    MidiProcessing& owner;
};

MidiProcessing::MidiProcessing (PortListWatch watch) : juce::Thread ("MidiProcessing")
{
    multiMsgTimer = std::make_unique<SysExMultiMsgTimer> (*this, true);
    SetMultiMsgSender (multiMsgTimer.get());
    ports.SetTransportToWake (this);
    RefreshDeviceLists (false, true);
    lastDevicePoll = Now();
    if (watch == PortListWatch::ownThread)
    {
        portListThread = std::make_unique<PortListThread> (*this);
        portListThread->startThread();
    }
}

MidiProcessing::~MidiProcessing()
{
    if (portListThread != nullptr)
        portListThread->stopThread (stopWaitMs);
    ports.SetTransportToWake (nullptr);
    stopThread (stopWaitMs);
    {
        const juce::ScopedLock sl (portStateLock);
        inputOpen = outputOpen = false;
    }
    usePorts = true;
    // The thread has let go of every request: the sender may delete its own.
    SetMultiMsgSender (nullptr);
    multiMsgTimer.reset();
    const juce::ScopedLock sl (InstanceLock());
    if (instance.load() == this)
    {
        instance = nullptr;
        instanceDeleted = true;
    }
}

//==============================================================================
void MidiProcessing::SendMessage (DeviceMessage* message)
{
    if (message == nullptr)
        return;
    {
        // The pause lock before the queue lock, as pausing takes them, so a
        // request queued during a pause is cancelled like those before it.
        const juce::ScopedLock pl (pauseLock);
        const juce::ScopedLock ql (queueLock);
        if (paused && message->IsCancellable())
            message->RequestCancel();
        message->SetQueued (true);
        message->SetState (MESSAGE_PENDING);
        queue.add (message);
    }
    lastRequestPost = juce::Time::getHighResolutionTicks();
    requestPosted = true;
    notify();
}

void MidiProcessing::CancelMessages (const juce::Array<DeviceMessage*>& messages)
{
    const juce::ScopedLock ql (queueLock);
    for (auto* m : messages)
        if (m != nullptr && m != current)
            m->RequestCancel();
}

void MidiProcessing::RequestFlush()
{
    {
        const juce::ScopedLock fl (flushLock);
        flushRequest = true;
    }
    notify();
}

int MidiProcessing::GetOutstandingRequestCount() const
{
    const juce::ScopedLock ql (queueLock);
    return queue.size() + ((current != nullptr && ! queue.contains (current)) ? 1 : 0);
}

bool MidiProcessing::TryRemoveMessage (DeviceMessage* message)
{
    if (isThreadRunning())
        return false;
    if (message == nullptr)
        return true;
    const juce::ScopedLock ql (queueLock);
    queue.removeAllInstancesOf (message);
    if (current == message)
        current = nullptr;
    message->SetState (MESSAGE_DROPPED);
    message->SetQueued (false);
    return true;
}

void MidiProcessing::FlushCancelled()
{
    {
        const juce::ScopedLock fl (flushLock);
        if (! flushRequest)
            return;
        flushRequest = false;
    }
    const juce::ScopedLock ql (queueLock);
    for (int i = queue.size(); --i >= 0;)
    {
        auto* m = queue.getUnchecked (i);
        if (m != nullptr && m->IsCancelled())
        {
            queue.remove (i);
            EndRequest (m, MESSAGE_DROPPED);
        }
    }
}

void MidiProcessing::EndRequest (DeviceMessage* message, int state)
{
    // The requester may delete the message as soon as it is no longer queued.
    message->SetState (state);
    message->SetQueued (false);
}

void MidiProcessing::TriggerSender()
{
    if (auto* sender = multiMsgSender.load(); sender != nullptr && sender->IsSenderRunning())
        sender->TriggerSenderUpdate();
}

//==============================================================================
bool MidiProcessing::HandleReceived (DeviceMessage* request, const juce::uint8* d, int n)
{
    if (d == nullptr || n < 6 || d[0] != kSysExStart)
        return false;

    const bool ours = d[1] == kManufacturerId[0] && d[2] == kManufacturerId[1] && d[3] == kManufacturerId[2];
    const bool newer = ours && IsNewerFamilyModel (d[4]);
    const int f = d[5];
    const bool unchecked = ! newer && (f == 0x0D || f == 0x0E || f == 0x10);
    if (! unchecked && ! SysExChecksumMatches (d, n))
        return false;
    if (request == nullptr)
        return false;

    const auto& q = request->m_request;
    const int requestFunction = q.getRawDataSize() >= 6 && q.getRawData()[0] == kSysExStart ? q.getRawData()[5] : -1;
    if (requestFunction < 0)
        return false;

    // Only the unit we asked may answer: our manufacturer, and the model the
    // request went to (discovery asks any model). A shared MIDI port can
    // carry other gear's SysEx.
    if (! ours || (requestFunction != 0x00 && d[4] != q.getRawData()[4]))
        return false;

    juce::MidiMessage reply (d, n);
    if (! MatchReplyRow (*request, requestFunction, reply))
        return false;
    request->AddReply (std::move (reply));
    return true;
}

//==============================================================================
void MidiProcessing::run()
{
    lastPortCheck = Now();
    ReceivedMessages received;

    while (! threadShouldExit())
    {
        if (usePorts)
        {
            ports.TakeReceived (received);
            for (const auto message : received)
                HandleReceived (current, message.data, message.numBytes);
            received.Clear();
        }

        requestPosted = false;
        auto now = Now();
        const bool hadRequest = current != nullptr;
        HandleCurrentRequest (now);
        const bool requestEnded = hadRequest && current == nullptr;
        if (current == nullptr)
            SendNextRequest (now);

        now = Now();
        if (usePorts && (juce::uint32) (now - lastPortCheck) > portWatchIntervalMs)
            WatchPorts (now);

        FlushCancelled();
        if (const int w = ComputeWait (Now()); w > 0)
        {
            if (requestEnded && current == nullptr)
            {
                lastRequestEnd = juce::Time::getHighResolutionTicks();
                if (seriesRunning)
                    seriesRunning = SpinForNextRequest();
            }
            wait (w);
            if (! seriesRunning && requestPosted.load())
                seriesRunning = lastRequestPost.load() - lastRequestEnd < SpinTicks(); // a series begins
        }
    }
    ExitThread();
}

juce::int64 MidiProcessing::SpinTicks()
{
    return juce::Time::getHighResolutionTicksPerSecond() * nextRequestSpinUs / 1000000;
}

bool MidiProcessing::SpinForNextRequest()
{
    // A requester that runs a series of requests queues the next one within
    // microseconds of being told of the last; waking this thread from sleep
    // would cost more than that on a busy or virtual machine. So after a
    // request of a series ends the thread looks for a short while before it
    // sleeps. A single request (a poll, a refresh) ends the series: idle, the
    // thread sleeps at once, and the next request that follows its
    // predecessor as quickly starts a series again.
    const auto start = juce::Time::getHighResolutionTicks();
    const auto limit = SpinTicks();
    while (! requestPosted.load() && ! threadShouldExit() && juce::Time::getHighResolutionTicks() - start < limit)
        std::this_thread::yield();
    return requestPosted.load();
}

void MidiProcessing::HandleCurrentRequest (juce::uint32 now)
{
    auto* cur = current;
    if (cur == nullptr)
        return;
    if (cur->GetExpectedReplies() == kNoReplyExpected)
        cur->SetState (MESSAGE_COMPLETE);
    // Every current request has been sent, so its silence limit always runs,
    // also when it went out while the counter read 0.
    const bool timedOut = cur->GetRawState() != MESSAGE_COMPLETE && cur->CheckTimeout (now);
    if (cur->GetRawState() == MESSAGE_COMPLETE || timedOut)
    {
        {
            const juce::ScopedLock ql (queueLock);
            current = nullptr;
        }
        cur->SetQueued (false);
        TriggerSender();
    }
}

void MidiProcessing::SendNextRequest (juce::uint32 now)
{
    DeviceMessage* next = nullptr;
    {
        const juce::ScopedLock ql (queueLock);
        while (! queue.isEmpty())
        {
            auto* m = queue.removeAndReturn (0);
            if (m == nullptr)
                continue;
            if (m->IsCancelled())
            {
                EndRequest (m, MESSAGE_DROPPED);
                continue;
            }
            next = m;
            break;
        }
    }
    if (next == nullptr)
        return;

    if (! IsPausedOnSerial() && ! IsOutputOpen())
    {
        EndRequest (next, MESSAGE_TIMED_OUT);
        TriggerSender();
        return;
    }

    next->MarkSent (now);
    {
        const juce::ScopedLock ql (queueLock);
        current = next;
    }
    if (usePorts)
        ports.SendToOutput (next->m_request);
}

void MidiProcessing::WatchPorts (juce::uint32 now)
{
    lastPortCheck = now;
    {
        const juce::ScopedLock sl (portStateLock);
        const juce::ScopedLock pl (pauseLock);
        if (paused && pausedPortType == PORT_SELECTION::serialPort)
        {
            if (pausedSerialInput.isEmpty() || pausedSerialOutput.isEmpty()
                || ! ports.IsInputListed (pausedSerialInput) || ! ports.IsOutputListed (pausedSerialOutput))
            {
                ports.CloseInput();
                ports.CloseOutput();
                inputOpen = outputOpen = false;
                LeavePausedStateLocked();
            }
            return;
        }
    }

    // A serial thread that ended on an error counts as closed, so the port is
    // reopened like one that vanished.
    juce::String name;
    const bool inNow = ports.IsInputAlive() && ports.GetCurrentInputName (true, name) && ports.IsInputListed (name);
    const bool outNow = ports.IsOutputAlive() && ports.GetCurrentOutputName (true, name) && ports.IsOutputListed (name);
    {
        const juce::ScopedLock sl (portStateLock);
        inputOpen = inNow;
        outputOpen = outNow;
    }

    juce::String wantIn, wantOut;
    {
        const juce::ScopedLock rl (rememberedLock);
        wantIn = rememberedInput;
        wantOut = rememberedOutput;
    }
    if (! inNow && wantIn.isNotEmpty())
    {
        ports.CloseInput();
        ports.OpenInputByName (wantIn, false);
    }
    if (! outNow && wantOut.isNotEmpty())
    {
        // A serial port reopened as the input already serves the output.
        juce::String outName;
        const bool back = ports.IsOutputAlive() && ports.GetCurrentOutputName (true, outName) && outName == wantOut;
        if (! back)
        {
            ports.CloseOutput();
            ports.OpenOutputByName (wantOut, false);
        }
    }
}

int MidiProcessing::ComputeWait (juce::uint32 now) const
{
    // Everything the thread waits for wakes it: a request queued, bytes
    // received, a flush, a pause, the exit request. The wait itself therefore
    // only has to end at the next deadline of its own, the silence limit of
    // the request in flight or the port watch; 0 means there is work now.
    int w = idleWaitMs;
    if (auto* cur = current)
    {
        if (cur->GetExpectedReplies() == kNoReplyExpected)
            return 0;
        const int state = cur->GetRawState();
        const auto elapsed = (juce::uint32) (now - cur->GetLastActivity());
        const auto timeout = cur->GetTimeout();
        if (state == MESSAGE_COMPLETE || state == MESSAGE_TIMED_OUT || elapsed > timeout)
            return 0;
        w = (int) juce::jmin<juce::uint32> (timeout - elapsed + 1, (juce::uint32) idleWaitMs);
    }
    else
    {
        const juce::ScopedLock ql (queueLock);
        if (! queue.isEmpty())
            return 0;
    }
    if (usePorts)
    {
        const auto since = (juce::uint32) (now - lastPortCheck);
        const int left = since >= portWatchIntervalMs + 1 ? 1 : (int) (portWatchIntervalMs + 1 - since);
        w = juce::jmin (w, left);
    }
    return juce::jmax (w, 1);
}

void MidiProcessing::ExitThread()
{
    {
        const juce::ScopedLock pl (pauseLock);
        if (! paused)
            PauseLocked();
    }
    {
        const juce::ScopedLock fl (flushLock);
        flushRequest = true;
    }
    FlushCancelled();
    {
        const juce::ScopedLock ql (queueLock);
        for (auto* m : queue)
            if (m != nullptr)
                EndRequest (m, MESSAGE_DROPPED);
        queue.clear();
        if (current != nullptr)
        {
            if (current->GetRawState() != MESSAGE_COMPLETE)
                current->SetState (MESSAGE_DROPPED);
            current->SetQueued (false);
            current = nullptr;
        }
    }
    const juce::ScopedLock pl (pauseLock);
    LeavePausedStateLocked();
}

//==============================================================================
bool MidiProcessing::StartTransport (bool useInput, bool useOutput)
{
    if (! useInput && ! useOutput)
    {
        usePorts = false;
        {
            const juce::ScopedLock sl (portStateLock);
            inputOpen = outputOpen = true;
        }
        startThread();
        return true;
    }

    juce::String inName, outName;
    const bool inOk = useInput && ports.GetCurrentInputName (true, inName);
    const bool outOk = useOutput && ports.GetCurrentOutputName (true, outName);
    {
        const juce::ScopedLock rl (rememberedLock);
        rememberedInput = inOk ? inName : juce::String();
        rememberedOutput = outOk ? outName : juce::String();
    }
    if (! inOk && ! outOk)
        return false;

    usePorts = true;
    {
        const juce::ScopedLock sl (portStateLock);
        inputOpen = inOk;
        outputOpen = outOk;
    }
    startThread (juce::Thread::Priority::normal);
    return true;
}

bool MidiProcessing::ConnectByNames (const juce::String& inputName, const juce::String& outputName, bool ignoreCase)
{
    if (! ports.OpenInputByName (inputName, ignoreCase))
        return false;
    if (! ports.OpenOutputByName (outputName, ignoreCase))
    {
        Stop();
        ports.CloseInput();
        ports.CloseOutput();
        return false;
    }
    StartTransport (true, true);
    return true;
}

bool MidiProcessing::OpenPortByHardwareId (bool input, const juce::String& hardwareId)
{
    auto& lock = input ? ports.GetInputListLock() : ports.GetOutputListLock();
    const juce::ScopedLock sl (lock);
    const auto list = input ? ports.GetInputList() : ports.GetOutputList();
    for (int i = 0; i < list.size(); ++i)
        if (list.getReference (i).hardwareId.equalsIgnoreCase (hardwareId)
            && (input ? ports.OpenInput (i) : ports.OpenOutput (i)))
            return true;
    return false;
}

void MidiProcessing::Stop()
{
    stopThread (stopWaitMs);
    {
        const juce::ScopedLock sl (portStateLock);
        inputOpen = outputOpen = false;
    }
    usePorts = true;
}

void MidiProcessing::Disconnect()
{
    Stop();
    ports.CloseInput();
    ports.CloseOutput();
}

//==============================================================================
void MidiProcessing::PauseLocked()
{
    // With no input open there is no serial connection to hold on to: an
    // earlier serial pause must not make the transport look connected.
    const int type = ports.GetCurrentInputType();
    pausedPortType = type >= 0 ? type : PORT_SELECTION::midiPort;
    pausedSerialInput.clear();
    pausedSerialOutput.clear();
    if (pausedPortType == PORT_SELECTION::serialPort)
    {
        ports.GetCurrentInputName (true, pausedSerialInput);
        ports.GetCurrentOutputName (true, pausedSerialOutput);
        ports.CloseInput();
        ports.CloseOutput();
    }
    paused = true;
    CancelQueuedLocked();
}

void MidiProcessing::CancelQueuedLocked()
{
    const juce::ScopedLock ql (queueLock);
    for (auto* m : queue)
        if (m != nullptr)
            m->RequestCancel();
}

void MidiProcessing::LeavePausedStateLocked()
{
    paused = false;
    pausedPortType = 0;
    pausedSerialInput.clear();
    pausedSerialOutput.clear();
}

void MidiProcessing::SetCommPaused (bool pause)
{
    bool reopenFailed = false;
    {
        const juce::ScopedLock pl (pauseLock);
        if (! paused)
        {
            if (pause)
                PauseLocked();
        }
        else if (pausedPortType == PORT_SELECTION::serialPort)
        {
            bool ok = true;
            if (pausedSerialInput.isNotEmpty())
                ok = ports.OpenInputByName (pausedSerialInput, false);
            if (pausedSerialOutput.isNotEmpty() && ! ports.OpenOutputByName (pausedSerialOutput, false))
                ok = false;
            if (! ok)
            {
                LeavePausedStateLocked();
                reopenFailed = true;
            }
            else
            {
                paused = pause;
                if (pause)
                    CancelQueuedLocked();
            }
        }
        else
        {
            paused = pause;
            if (pause)
                CancelQueuedLocked();
        }
    }

    // Stopping waits for the transport thread, whose exit takes the pause
    // lock: never stop while holding it.
    if (reopenFailed)
    {
        Stop();
        ports.CloseInput();
        ports.CloseOutput();
    }
    notify();
}

bool MidiProcessing::IsCommPaused() const
{
    const juce::ScopedLock pl (pauseLock);
    return paused;
}

bool MidiProcessing::IsPausedOnSerial() const
{
    const juce::ScopedLock pl (pauseLock);
    return paused && pausedPortType == PORT_SELECTION::serialPort;
}

bool MidiProcessing::IsConnected() const
{
    const juce::ScopedLock sl (portStateLock);
    if (IsPausedOnSerial())
        return true;
    return inputOpen && outputOpen;
}

bool MidiProcessing::IsInputOpen() const
{
    const juce::ScopedLock sl (portStateLock);
    return IsPausedOnSerial() || inputOpen;
}

bool MidiProcessing::IsOutputOpen() const
{
    const juce::ScopedLock sl (portStateLock);
    return IsPausedOnSerial() || outputOpen;
}

void MidiProcessing::GetPortName (bool input, bool byName, juce::String& out) const
{
    {
        // While paused on a serial port the interface keeps showing it.
        const juce::ScopedLock pl (pauseLock);
        if (paused && pausedPortType == PORT_SELECTION::serialPort)
        {
            out = input ? pausedSerialInput : pausedSerialOutput;
            return;
        }
    }
    if (input)
        ports.GetCurrentInputName (byName, out);
    else
        ports.GetCurrentOutputName (byName, out);
}

void MidiProcessing::GetInputPortName (bool byName, juce::String& out) const
{
    GetPortName (true, byName, out);
}

void MidiProcessing::GetOutputPortName (bool byName, juce::String& out) const
{
    GetPortName (false, byName, out);
}

bool MidiProcessing::GetPortHardwareId (bool input, juce::String& out) const
{
    PORT_SELECTION p;
    if (! (input ? ports.GetCurrentInput (p) : ports.GetCurrentOutput (p)))
        return false;
    out = p.hardwareId;
    return true;
}

void MidiProcessing::GetInputDevices (juce::Array<PORT_SELECTION>& out) const
{
    out = ports.GetInputList();
}

void MidiProcessing::GetOutputDevices (juce::Array<PORT_SELECTION>& out) const
{
    out = ports.GetOutputList();
}

//==============================================================================
juce::Array<PORT_SELECTION> MidiProcessing::ReadPlatformMidiDevices (bool inputs)
{
    return inputs ? ReadPlatformMidiInputs() : ReadPlatformMidiOutputs();
}

void MidiProcessing::RefreshDeviceLists (bool scanSerial, bool full)
{
    const juce::ScopedLock sl (refreshLock);
    if (full)
    {
        midiInputCache = ReadPlatformMidiDevices (true);
        midiOutputCache = ReadPlatformMidiDevices (false);
        lastFullRefresh = Now();
    }

    auto inputs = midiInputCache;
    auto outputs = midiOutputCache;
    if (scanSerial)
    {
        for (const auto& s : EnumerateSerialPorts())
        {
            PORT_SELECTION e { juce::String (s.devicePath), juce::String (s.description),
                               juce::String (s.hardwareId), PORT_SELECTION::serialPort };
            if (e.description.isEmpty() || e.description == "n/a")
                e.description = e.name;
            inputs.add (e);
            outputs.add (e);
        }
    }
    for (const auto& wire : LoopbackPort::GetRegistered())
    {
        const PORT_SELECTION e { wire->GetName(), wire->GetName(), "loopback", PORT_SELECTION::loopbackPort };
        inputs.add (e);
        outputs.add (e);
    }
    ports.SetInputList (inputs);
    ports.SetOutputList (outputs);
}

void MidiProcessing::ForceFullRefresh()
{
    const juce::ScopedLock sl (refreshLock);
    lastRefresh = Now();
    refreshRequested = false;
    RefreshDeviceLists (serialScanning, true);
}

void MidiProcessing::SetSerialScanning (bool on)
{
    const juce::ScopedLock sl (refreshLock);
    if (on == serialScanning)
        return;
    serialScanning = on;
    refreshRequested = true;
    lastRefresh = Now() - serialRefreshMs - 1; // due at once
    if (portListThread != nullptr)
        portListThread->notify();
}

bool MidiProcessing::IsSerialScanning() const
{
    const juce::ScopedLock sl (refreshLock);
    return serialScanning;
}

void MidiProcessing::PollPlatformMidiDevices (juce::uint32 now)
{
    // The framework tells of no device changes here: look every few seconds.
    if (Since (now, lastDevicePoll) < midiDevicePollMs)
        return;
    lastDevicePoll = now;
    if (ReadPlatformMidiDevices (true) != midiInputCache || ReadPlatformMidiDevices (false) != midiOutputCache)
        ForceFullRefresh();
}

int MidiProcessing::RefreshListsIfDue (juce::uint32 now)
{
    const juce::ScopedLock sl (refreshLock);
    // `now` may have been read before another thread refreshed.
    const bool full = Since (now, lastFullRefresh) >= fullRefreshMs + 1;
    bool scan = serialScanning;
    if (! full)
    {
        PollPlatformMidiDevices (now);
        if (Since (now, lastRefresh) <= serialRefreshMs || ! (serialScanning || refreshRequested))
            return NextListRefreshMs (now);
    }

    lastRefresh = now;
    refreshRequested = false;
    RefreshDeviceLists (scan, full);
    return NextListRefreshMs (now);
}

int MidiProcessing::NextListRefreshMs (juce::uint32 now) const
{
    // Under the refresh lock. Each deadline as the checks above count it.
    auto left = [now] (juce::uint32 since, juce::uint32 period) {
        const auto elapsed = Since (now, since);
        return elapsed >= period ? 1 : (int) (period - elapsed);
    };
    int w = juce::jmin (left (lastFullRefresh, fullRefreshMs + 1), left (lastDevicePoll, midiDevicePollMs));
    if (serialScanning || refreshRequested)
        w = juce::jmin (w, left (lastRefresh, serialRefreshMs + 1));
    return juce::jmax (w, 1);
}
