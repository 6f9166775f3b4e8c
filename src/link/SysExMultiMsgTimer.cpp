/*
 * Plays a loaded SysEx stream out through the transport as a small state machine, and reports each
 * run's end through a shared record that other threads can wait on. A start resets the counters,
 * makes a fresh record and arms the timer; from then on each pass through Step judges the request
 * in flight, sends the next message if nothing is pending, and decides whether the run is over.
 * All ends go through EndStream, which sets the sender's state before it wakes the waiters.
 * Requests belong to the sender while the transport works on a bare pointer, so one that is
 * abandoned must outlive the transport's use of it.
 */
#include "link/SysExMultiMsgTimer.h"

#include "link/DeviceIdentity.h"

//==============================================================================
int MultiMsgStream::WaitForEnd (int timeoutMs) const
{
    // The event stays signalled, so a caller that arrives after the end gets through at once.
    if (! HasEnded())
        ended.wait (timeoutMs);
    // Read again after the wait: a wait that ran out returns MULTIMSG_RUNNING, which callers must
    // not take for an end.
    return GetState();
}

void MultiMsgStream::End (int endState, int error)
{
    // The code first, so whoever sees the end state also sees its code.
    errorCode = error;
    state = endState;
    ended.signal();
}

//==============================================================================
SysExMultiMsgTimer::SysExMultiMsgTimer (MidiProcessing& t, bool fast) : transport (t), fastMode (fast) {}

SysExMultiMsgTimer::~SysExMultiMsgTimer()
{
    // The timer and a pending nudge are cut off before the stream is ended, so neither keeps
    // driving steps during the teardown.
    stopTimer();
    cancelPendingUpdate();

    const juce::ScopedLock rl (requestLock);
    {
        const juce::ScopedLock sl (stateLock);
        // Ending the record here wakes a caller still waiting on it, with MULTIMSG_STOPPED; its
        // handle keeps the record alive after the sender is gone.
        if (IsMultiMsgBusy (state))
            EndStream (MULTIMSG_STOPPED);
    }

    // The transport may still hold a request it was given: wait until it has
    // let go (it ends every request by reply, time-out or its own stop).
    ReleaseRequest (std::move (currentRequest));
    // ReleaseRequest may just have added the current request to this list, so it has to run before
    // this loop. Each pass tries to take the request back and otherwise sleeps up to 20 ms for a
    // change.
    for (auto* m : retired)
        while (m->IsQueued() && ! transport.TryRemoveMessage (m))
            m->WaitForChange (20);
    retired.clear();
}

//==============================================================================
MultiMsgStreamHandle SysExMultiMsgTimer::TryLoadAndStart (const void* bytes, size_t size, int modelId, int interval)
{
    // Both locks for the whole call: no other start, load or step can come
    // between the check and the start.
    const juce::ScopedLock rl (requestLock);
    const juce::ScopedLock sl (stateLock);
    // LoadStream and Start take both locks again, which works because juce::CriticalSection is
    // re-entrant. With the state held still, Start cannot refuse once the load has succeeded.
    if (IsMultiMsgBusy (state) || ! LoadStream (bytes, size, modelId))
        return {};
    return Start (interval);
}

bool SysExMultiMsgTimer::LoadStream (const void* bytes, size_t size, int modelId)
{
    const juce::ScopedLock rl (requestLock);
    const juce::ScopedLock sl (stateLock);
    if (IsMultiMsgBusy (state))
        return false;

    // Null with size 0 is passed on as an empty stream, with a real address in place of the null;
    // null with any other size is refused.
    static const juce::uint8 nothing = 0;
    if (bytes == nullptr)
    {
        if (size != 0)
            return false;
        bytes = &nothing;
    }
    if (! stream.Load (bytes, size, modelId))
        return false;

    sentCount = 0;
    messagesRead = 0;
    streamExhausted = false;
    return true;
}

void SysExMultiMsgTimer::SetLeadMessage (const juce::MidiMessage* message, bool expectsReply, int interval)
{
    const juce::ScopedLock rl (requestLock);
    leadMessage = message != nullptr ? std::make_unique<juce::MidiMessage> (*message) : nullptr;
    leadExpectsReply = expectsReply;
    leadIntervalMs = interval;
    leadSent = false;
}

MultiMsgStreamHandle SysExMultiMsgTimer::Start (int interval)
{
    const juce::ScopedLock rl (requestLock);
    const juce::ScopedLock sl (stateLock);
    if (IsMultiMsgBusy (state))
        return {};

    // Zero and negative values pass this test and are stored as they are; NormalPeriod raises them
    // to 1 ms for the timer.
    if (interval <= maxIntervalMs)
        intervalMs = interval;

    sentCount = 0;
    stream.Rewind();
    messagesRead = 0;
    streamExhausted = false;
    // A run that was stopped, refused or timed out leaves its last request in currentRequest. It
    // must go before the new run, or the first Step would judge the new stream by the old request.
    ReleaseRequest (std::move (currentRequest));
    PurgeRetired();
    errorCode = 0;
    progress = 0.0;
    // A new record for each start, so handles from earlier runs keep their own end state. It has
    // to exist before the lead message goes out, because SendRequest counts on it.
    record = std::make_shared<MultiMsgStream> (stream.GetMessageCount());

    int period = NormalPeriod();
    leadSent = false;
    if (leadMessage != nullptr)
    {
        auto lead = std::make_unique<DeviceMessage> (leadTimeoutMs);
        lead->m_request = *leadMessage;
        lead->SetExpectedReplies (leadExpectsReply ? 1 : kNoReplyExpected);
        SendRequest (std::move (lead));
        leadSent = true;
        // The first tick then waits for the lead's own interval. With a lead interval of 500 and a
        // fast stream at interval 1, the timer first runs at 500 ms, and Step puts it back to 50
        // ms once the lead is answered.
        if (leadIntervalMs != 0)
            period = juce::jmax (leadIntervalMs, 1);
    }

    state = MULTIMSG_RUNNING;
    running = true;
    startTimer (period);
    // Lets a fast stream take its first step without waiting for the fallback timer;
    // handleAsyncUpdate ignores the nudge in the other cases.
    triggerAsyncUpdate();
    return record;
}

// Does not cancel the request in flight: that stays in currentRequest until the next Start or the
// destructor releases it.
void SysExMultiMsgTimer::Stop()
{
    const juce::ScopedLock rl (requestLock);
    const juce::ScopedLock sl (stateLock);
    if (IsMultiMsgBusy (state))
        EndStream (MULTIMSG_STOPPED);
}

void SysExMultiMsgTimer::Stop (const MultiMsgStreamHandle& which)
{
    const juce::ScopedLock rl (requestLock);
    // A handle from an earlier run no longer matches the record, so a late stop cannot end a
    // stream that someone else has started since.
    if (which != nullptr && which.get() == record.get())
        Stop();
}

int SysExMultiMsgTimer::GetState() const
{
    const juce::ScopedLock sl (stateLock);
    return state;
}

MultiMsgStreamHandle SysExMultiMsgTimer::GetRunningStream() const
{
    const juce::ScopedLock rl (requestLock);
    // The record of the last run is kept until the next start, so one that has ended must be
    // filtered out here.
    if (record == nullptr || record->HasEnded())
        return {};
    return record;
}

void SysExMultiMsgTimer::ClearFinalState()
{
    const juce::ScopedLock sl (stateLock);
    if (! IsMultiMsgBusy (state))
        state = MULTIMSG_IDLE;
}

//==============================================================================
int SysExMultiMsgTimer::GetInterval() const
{
    const juce::ScopedLock rl (requestLock);
    return intervalMs;
}

void SysExMultiMsgTimer::SetAcceptedResultCodes (const juce::Array<int>& codes)
{
    const juce::ScopedLock rl (requestLock);
    acceptedCodes = codes;
}

bool SysExMultiMsgTimer::SetNoReplyMode (bool on)
{
    const juce::ScopedLock rl (requestLock);
    const juce::ScopedLock sl (stateLock);
    if (IsMultiMsgBusy (state))
        return false;
    noReplyMode = on;
    return true;
}

bool SysExMultiMsgTimer::IsNoReplyMode() const
{
    const juce::ScopedLock rl (requestLock);
    return noReplyMode;
}

void SysExMultiMsgTimer::SetFunctionTimeout (int functionId, int timeoutMs)
{
    const juce::ScopedLock rl (requestLock);
    // Keeps at most one entry per function id, so the lookup in Step finds a single match.
    for (auto& entry : functionTimeouts)
        if (entry.first == functionId)
        {
            entry.second = timeoutMs;
            return;
        }
    functionTimeouts.add ({ functionId, timeoutMs });
}

void SysExMultiMsgTimer::ClearFunctionTimeouts()
{
    const juce::ScopedLock rl (requestLock);
    functionTimeouts.clear();
}

void SysExMultiMsgTimer::SetMessageTimeout (int timeoutMs)
{
    const juce::ScopedLock rl (requestLock);
    messageTimeoutMs = timeoutMs;
}

int SysExMultiMsgTimer::GetMessageTimeout() const
{
    const juce::ScopedLock rl (requestLock);
    return messageTimeoutMs;
}

//==============================================================================
bool SysExMultiMsgTimer::IsFastCase() const
{
    return ! noReplyMode && fastMode && (intervalMs == 0 || intervalMs == 1);
}

int SysExMultiMsgTimer::NormalPeriod() const
{
    // In the fast case the timer is just a fallback behind the nudges: interval 1 gives 50 ms.
    // Otherwise the interval itself counts: 20 gives 20 ms, and 0 without fast mode gives 1 ms.
    return juce::jmax (IsFastCase() ? fastFallbackPeriodMs : intervalMs, 1);
}

void SysExMultiMsgTimer::timerCallback()
{
    Step();
}

void SysExMultiMsgTimer::handleAsyncUpdate()
{
    // Only the fast case goes on the nudge; a lead message with a wait of its
    // own is left to the timer.
    const juce::ScopedLock rl (requestLock);
    if (IsFastCase() && ! IsLeadWaiting())
        Step();
}

namespace
{
/** The first result code of an acknowledgement of `function` among the
    request's replies that is neither 0 nor accepted; 0 when there is none. */
int FindRefusal (const DeviceMessage& request, int function, const juce::Array<int>& accepted)
{
    juce::MidiMessage reply;
    // The walk ends when GetReply has no reply at index i. If the replies acknowledge the function
    // with results 0 and then 5, the outcome is 5, or 0 when 5 is among the accepted codes.
    for (int i = 0; request.GetReply (reply, (unsigned int) i); ++i)
    {
        juce::uint8 functionAndResult[2];
        if (AcknowledgeMatches (reply, functionAndResult) && functionAndResult[0] == function
            && functionAndResult[1] != 0 && ! accepted.contains (functionAndResult[1]))
            return functionAndResult[1];
    }
    return 0;
}
} // namespace

bool SysExMultiMsgTimer::LinkLost() const
{
    // Without its input a stream that waits for acknowledgements cannot go on.
    return ! transport.IsOutputOpen() || (! noReplyMode && ! transport.IsInputOpen());
}

void SysExMultiMsgTimer::Step()
{
    const juce::ScopedLock rl (requestLock);
    PurgeRetired();
    {
        // The state lock is needed just for this look. Start and Stop also need the request lock,
        // held for the whole step, so the state stays MULTIMSG_RUNNING until this step ends it.
        const juce::ScopedLock sl (stateLock);
        if (state != MULTIMSG_RUNNING)
            return;
    }

    // The checks below just set flags; the chain at the end of the step turns them into one end
    // state, in a fixed order of precedence.
    bool dropped = false, timedOut = false, outputClosed = false;

    if (currentRequest != nullptr)
    {
        const auto& q = currentRequest->m_request;
        // A message too short to carry a function byte gets -1, which no acknowledgement byte can
        // equal, so its completion counts as accepted.
        const int function = q.getRawDataSize() >= kSysExHeaderSize ? q.getRawData()[5] : -1;
        switch (currentRequest->GetState())
        {
            case MESSAGE_DROPPED:
                dropped = true;
                break;
            case MESSAGE_COMPLETE:
                // A refused request stays in currentRequest, which blocks the sending below. An
                // accepted one is cleared, so the next message can go out in this same step.
                if (const int refused = FindRefusal (*currentRequest, function, acceptedCodes); refused != 0)
                    errorCode = refused;
                else
                    currentRequest.reset(); // answered and no longer queued
                break;
            case MESSAGE_TIMED_OUT:
                // Ended because a side of its port went (the transport ends the
                // request in flight then, and says so on it: by now a reopen
                // may show the port open again): a lost link, not a silent unit.
                (currentRequest->EndedByLostPort() || LinkLost() ? outputClosed : timedOut) = true;
                break;
            default:
                // Still waiting for its answer, which a closed port can no
                // longer bring: the stream ends now, whatever the request's
                // own limit (the end of a firmware image waits minutes).
                if (LinkLost())
                    outputClosed = true;
                break;
        }
    }

    // Sending, only once nothing is in flight.
    const int count = stream.GetMessageCount();
    if (currentRequest == nullptr && ! outputClosed)
    {
        // Reaching this point with leadSent set means the lead message has been answered, so the
        // timer can leave the lead's interval for the stream's own.
        if (leadSent)
        {
            leadSent = false;
            if (leadIntervalMs != 0)
                startTimer (NormalPeriod());
        }

        if (! transport.IsOutputOpen())
            outputClosed = true;
        else if (! streamExhausted && messagesRead < count)
        {
            juce::MemoryBlock block;
            if (stream.ReadNext (block) && block.getSize() > 0)
            {
                ++messagesRead;
                const juce::MidiMessage message (block.getData(), (int) block.getSize());
                const int function = message.getRawDataSize() >= kSysExHeaderSize ? message.getRawData()[5] : -1;

                // The general time-out applies unless the message's function has an entry of its
                // own; a negative result is raised to 0 when the request is built.
                int timeout = messageTimeoutMs;
                for (const auto& entry : functionTimeouts)
                    if (entry.first == function)
                        timeout = entry.second;

                auto request = std::make_unique<DeviceMessage> (juce::jmax (timeout, 0));
                request->m_request = message;
                if (noReplyMode)
                    request->SetExpectedReplies (kNoReplyExpected);
                SendRequest (std::move (request));
            }
            else
                streamExhausted = true;
        }
    }

    // An empty stream has a count of 0 and must not be divided by.
    if (count > 0)
        progress = (double) messagesRead / (double) count;

    const bool everyMessageRead = streamExhausted || messagesRead >= count;
    // Reading the last message is not enough, its request must be answered too. With three
    // messages, the step that sends the third brings progress to 1.0 but ends nothing; a later
    // step clears the request and finishes at 0.999. This test comes first, so a port that closes
    // after the last accepted answer still gives MULTIMSG_FINISHED.
    if (currentRequest == nullptr && everyMessageRead)
    {
        progress = 0.999;
        EndStream (MULTIMSG_FINISHED);
    }
    else if (errorCode != 0)
        EndStream (MULTIMSG_DEVICE_ERROR);
    else if (timedOut)
        EndStream (MULTIMSG_TIMED_OUT);
    else if (dropped)
        EndStream (MULTIMSG_STOPPED);
    else if (outputClosed)
    {
        EndStream (MULTIMSG_OUTPUT_CLOSED);
        // The lost port may leave a request unanswered, so it is cancelled now instead of at the
        // next start. When nothing was in flight this does nothing.
        ReleaseRequest (std::move (currentRequest));
    }
}

//==============================================================================
void SysExMultiMsgTimer::EndStream (int endState)
{
    stopTimer();
    {
        const juce::ScopedLock sl (stateLock);
        state = endState;
    }
    running = false;
    if (record != nullptr)
        record->End (endState, endState == MULTIMSG_DEVICE_ERROR ? errorCode.load() : 0);
}

void SysExMultiMsgTimer::SendRequest (std::unique_ptr<DeviceMessage> request)
{
    // Assigning deletes whatever was held before, so currentRequest must be empty here: Start
    // releases it first and Step sends only when it is null.
    currentRequest = std::move (request);
    transport.SendMessage (currentRequest.get());
    ++sentCount;
    if (record != nullptr)
        ++record->sentCount;
}

// Takes ownership: on the early return the request is deleted as the parameter goes out of scope,
// which is allowed because the transport no longer holds it.
void SysExMultiMsgTimer::ReleaseRequest (std::unique_ptr<DeviceMessage> request)
{
    // A request the transport still holds (a stream stopped mid-flight) is
    // cancelled and kept until the transport lets go of it.
    if (request == nullptr || ! request->IsQueued() || transport.TryRemoveMessage (request.get()))
        return;
    request->RequestCancel();
    transport.RequestFlush();
    retired.add (request.release());
}

void SysExMultiMsgTimer::PurgeRetired()
{
    // Runs from the end because each removal, which also deletes the request, shifts the later
    // entries down by one.
    for (int i = retired.size(); --i >= 0;)
        if (! retired.getUnchecked (i)->IsQueued())
            retired.remove (i);
}
