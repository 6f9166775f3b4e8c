#include "link/MidiProcessing.h"

#include "link/LoopbackPort.h"
#include "link/PlatformMidi.h"
#include "link/ReplyTables.h"
#include "link/SerialPortList.h"
#include "link/SysExFraming.h"
#include "link/SysExMultiMsgTimer.h"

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

/** Set while this thread writes a request: a reply the port hands back at
    once, on this very thread, must not send the next one from in there. */
thread_local bool writingRequest = false;

juce::uint32 Now() { return juce::Time::getMillisecondCounter(); }

/** Where a writer copies the request it claims: its thread's own buffer,
    kept for its storage, or `nested` when this thread is already writing one
    (a device answering inside a write with a request of its own). */
std::vector<uint8_t>& WriterBytes (std::vector<uint8_t>& nested)
{
    thread_local std::vector<uint8_t> own;
    return writingRequest ? nested : own;
}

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
    ports.SetReceiver (this);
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
    ports.SetReceiver (nullptr);
    stopThread (stopWaitMs);
    {
        const juce::ScopedLock sl (portStateLock);
        inputOpen = outputOpen = false;
    }
    usePorts = true;
    // The thread has let go of every request: the sender may delete its own,
    // and what owners left behind goes too.
    ReapAbandoned (true);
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
    // Read before the pause lock, as the lock order asks; a port that closes
    // in between leaves the request to its silence limit.
    const bool outputOpen = IsOutputOpen();
    bool writeNow = false, wake = true;
    juce::uint32 claim = 0;
    std::vector<uint8_t> nested;
    auto& bytes = WriterBytes (nested);
    {
        // The pause lock before the queue lock, as pausing takes them, so a
        // request queued during a pause is cancelled like those before it.
        const juce::ScopedLock pl (pauseLock);
        const juce::ScopedLock ql (queueLock);
        if (paused && message->IsCancellable())
            message->RequestCancel();
        message->SetQueued (true);
        message->SetState (MESSAGE_PENDING);
        // A free line: the request goes out from here, in its turn, as
        // nothing is queued before it.
        writeNow = accepting && current == nullptr && queue.isEmpty() && outputOpen && ! message->IsCancelled();
        if (writeNow)
        {
            claim = ClaimLocked (message, bytes);
            wake = (int) (message->GetLastActivity() + message->GetTimeout() + 1 - sleepUntil) < 0;
        }
        else
        {
            queue.add (message);
            // Behind a request in flight it goes out when that one ends,
            // from whichever thread ends it; otherwise the thread must see it.
            wake = ! (accepting && current != nullptr);
        }
    }
    if (writeNow && Transmit (bytes, claim))
        wake = true; // it expected no reply: the thread sends the next
    if (wake)
        notify();
}

juce::uint32 MidiProcessing::ClaimLocked (DeviceMessage* message, std::vector<uint8_t>& bytes)
{
    const auto* data = message->m_request.getRawData();
    bytes.assign (data, data + message->m_request.getRawDataSize());
    message->MarkSent (Now());
    current = message;
    if (++currentClaim == 0)
        currentClaim = 1;
    return currentClaim;
}

bool MidiProcessing::Transmit (const std::vector<uint8_t>& bytes, juce::uint32 claim)
{
    if (usePorts)
    {
        const bool nested = writingRequest;
        writingRequest = true;
        ports.SendToOutput (bytes.data(), (int) bytes.size());
        writingRequest = nested;
    }
    return SettleCurrent (claim, false);
}

void MidiProcessing::MessageReceived (const uint8_t* data, int size)
{
    if (! usePorts)
        return;
    {
        const juce::ScopedLock ql (queueLock);
        if (current == nullptr || ! HandleReceived (current, data, size))
            return;
    }
    if (SettleCurrent (0, false) && ! TrySendNextRequest())
        notify();
}

bool MidiProcessing::TrySendNextRequest()
{
    // The thread reading a port is waited for by whoever closes that port,
    // who may hold any of these locks: it only tries them, and leaves the
    // request to the transport's thread when one is taken.
    if (writingRequest)
        return false;
    bool writable = false;
    {
        const juce::ScopedTryLock sl (portStateLock);
        if (! sl.isLocked())
            return false;
        const juce::ScopedTryLock pl (pauseLock);
        if (! pl.isLocked())
            return false;
        writable = (paused && pausedPortType == PORT_SELECTION::serialPort) || outputOpen;
    }
    if (! writable)
        return false; // the thread ends it
    const DevicePorts::OutputTryLock wl (ports);
    if (! wl.IsHeld())
        return false;
    SendNextRequest (true);
    return true;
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

void MidiProcessing::Abandon (DeviceMessage* message)
{
    if (message == nullptr)
        return;
    {
        const juce::ScopedLock ql (queueLock);
        if (message != current)
            message->RequestCancel();
        abandoned.push_back (message);
    }
    RequestFlush();
}

void MidiProcessing::ReapAbandoned (bool all)
{
    std::vector<DeviceMessage*> ended;
    {
        const juce::ScopedLock ql (queueLock);
        for (auto it = abandoned.begin(); it != abandoned.end();)
        {
            auto* m = *it;
            if (all || (m != current && ! queue.contains (m) && m->GetState() != MESSAGE_PENDING))
            {
                ended.push_back (m);
                it = abandoned.erase (it);
            }
            else
                ++it;
        }
    }
    for (auto* m : ended)
        delete m;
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
    {
        const juce::ScopedLock ql (queueLock);
        accepting = true;
    }

    while (! threadShouldExit())
    {
        // A request past its silence limit may be silent because its port
        // went: looked at first, so that the request ends as a lost link
        // (the port state changed before it) and not as a silent unit.
        if (usePorts && CurrentIsOverdue())
            WatchPorts (Now());
        SettleCurrent (0, true);
        SendNextRequest (IsOutputOpen());

        const auto now = Now();
        if (usePorts && (juce::uint32) (now - lastPortCheck) > portWatchIntervalMs)
            WatchPorts (now);

        FlushCancelled();
        ReapAbandoned (false);
        if (const int w = ComputeWait(); w > 0)
            wait (w);
    }
    ExitThread();
}

bool MidiProcessing::SettleCurrent (juce::uint32 written, bool checkTimeout)
{
    DeviceMessage* ended = nullptr;
    bool waiting = false;
    {
        // The clock is read under the lock: any thread may have sent the
        // request or added a reply a moment ago, and a time read before that
        // would count as a silence of almost 50 days.
        const juce::ScopedLock ql (queueLock);
        const auto now = Now();
        auto* cur = current;
        if (cur == nullptr)
            return false;
        if (written != 0 && written == currentClaim && cur->GetExpectedReplies() == kNoReplyExpected)
            cur->SetState (MESSAGE_COMPLETE);
        // Every current request has been sent, so its silence limit always runs,
        // also when it went out while the counter read 0.
        // A silence is timed out only once the ports were looked at after its
        // limit passed: the run loop looks at them first, but the limit may
        // pass between that look and this one, and a port that went in that
        // moment would have the request end as a silent unit.
        const bool timedOut = checkTimeout && cur->GetRawState() != MESSAGE_COMPLETE && PortsWatchedSinceLimit (*cur)
                              && cur->CheckTimeout (now);
        if (cur->GetRawState() != MESSAGE_COMPLETE && ! timedOut)
            return false;
        current = nullptr;
        ended = cur;
        waiting = ! queue.isEmpty();
    }
    ended->SetQueued (false);
    TriggerSender();
    return waiting;
}

bool MidiProcessing::PortsWatchedSinceLimit (const DeviceMessage& request) const
{
    if (! usePorts)
        return true;
    // Signed: a look taken before the request went out is not after its limit.
    return (int) (lastPortCheck - request.GetLastActivity()) > (int) request.GetTimeout();
}

bool MidiProcessing::CurrentIsOverdue() const
{
    const juce::ScopedLock ql (queueLock);
    auto* cur = current;
    return cur != nullptr && cur->GetRawState() == MESSAGE_PENDING
        && (juce::uint32) (Now() - cur->GetLastActivity()) > cur->GetTimeout();
}

void MidiProcessing::SendNextRequest (bool outputOpen)
{
    DeviceMessage* next = nullptr;
    juce::uint32 claim = 0;
    std::vector<uint8_t> nested;
    auto& bytes = WriterBytes (nested);
    {
        // Taken and made current in one step: a requester finding the line
        // free in between would overtake the queue.
        const juce::ScopedLock ql (queueLock);
        if (current != nullptr || ! accepting)
            return;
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
        if (next == nullptr)
            return;
        if (outputOpen)
            claim = ClaimLocked (next, bytes);
        else
        {
            next->MarkPortLost();
            EndRequest (next, MESSAGE_TIMED_OUT);
        }
    }
    if (! outputOpen)
    {
        TriggerSender();
        return;
    }
    // One that expects no reply has ended: the loop of the thread, or the
    // wake, sends what waits behind it.
    if (Transmit (bytes, claim))
        notify();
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
    bool lost = false;
    {
        const juce::ScopedLock sl (portStateLock);
        lost = (inputOpen && ! inNow) || (outputOpen && ! outNow);
        inputOpen = inNow;
        outputOpen = outNow;
    }
    if (lost)
        EndCurrentForLostPort();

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

void MidiProcessing::EndCurrentForLostPort()
{
    // Its answer can no longer arrive: waiting out its silence limit (two
    // minutes for the end of a firmware image) would hold every request
    // behind it, the unit's identification when it comes back among them.
    DeviceMessage* ended = nullptr;
    {
        const juce::ScopedLock ql (queueLock);
        if (current != nullptr && current->GetRawState() != MESSAGE_COMPLETE)
        {
            ended = current;
            current = nullptr;
        }
    }
    if (ended == nullptr)
        return;
    ended->MarkPortLost();
    EndRequest (ended, MESSAGE_TIMED_OUT);
    TriggerSender();
}

int MidiProcessing::ComputeWait()
{
    // Everything the thread waits for wakes it: a request queued behind
    // another, a flush, a pause, the exit request, a request in flight whose
    // silence limit ends before the thread would wake. The wait itself
    // therefore only has to end at the next deadline of its own, the silence
    // limit of the request in flight or the port watch; 0 means there is work
    // now. A request that expects no reply is ended by the thread writing it.
    const juce::ScopedLock ql (queueLock);
    const auto now = Now();
    int w = idleWaitMs;
    if (auto* cur = current)
    {
        const int state = cur->GetRawState();
        const auto elapsed = (juce::uint32) (now - cur->GetLastActivity());
        const auto timeout = cur->GetTimeout();
        if (state == MESSAGE_COMPLETE || state == MESSAGE_TIMED_OUT || elapsed > timeout)
            return 0;
        w = (int) juce::jmin<juce::uint32> (timeout - elapsed + 1, (juce::uint32) idleWaitMs);
    }
    else if (! queue.isEmpty())
        return 0;
    if (usePorts)
    {
        const auto since = (juce::uint32) (now - lastPortCheck);
        const int left = since >= portWatchIntervalMs + 1 ? 1 : (int) (portWatchIntervalMs + 1 - since);
        w = juce::jmin (w, left);
    }
    w = juce::jmax (w, 1);
    sleepUntil = now + (juce::uint32) w;
    return w;
}

void MidiProcessing::ExitThread()
{
    {
        // From here every request waits in the queue for the next start.
        const juce::ScopedLock ql (queueLock);
        accepting = false;
    }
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
    ReapAbandoned (false);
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
    return paused.load (std::memory_order_acquire);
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
        // The full refresh reads every line again, in case the look missed one.
        for (const auto& s : serialScanner.Scan (juce::SystemStats::getEnvironmentVariable (kExtraSerialPortsVariable, {}), full))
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
