#pragma once
// One request to the unit together with everything that comes back for it.
//
// The requester creates it, builds the request (BuildSysEx or a codec builder),
// sets the expected reply count and time-out, hands it to the transport
// (MidiProcessing::SendMessage) and waits for it or polls it. The transport
// borrows the plain pointer while the queued flag is set, adds matching replies
// and settles the state; it never deletes the object. The requester deletes it
// once GetState() is no longer MESSAGE_PENDING, or when it was never sent.
//
// Waiting, as every requester does it:
// @code
//     auto* request = new DeviceMessage (3000);
//     codec.BuildPresetChange (request->m_request, 5);
//     transport.SendMessage (request);
//     for (;;)
//     {
//         auto state = request->GetState();
//         if (state != MESSAGE_PENDING) break;          // 1 replies ready, 2 timed out, 3 dropped
//         request->WaitForChange (20);
//     }
// @endcode
// Giving up early: try MidiProcessing::TryRemoveMessage; when it refuses, call
// RequestCancel() and MidiProcessing::RequestFlush, then keep waiting until the
// state is no longer pending, and only then delete the object.
//
// Every group of fields has its own recursive lock. No operation holds two of
// them at once except AddReply and SetExpectedReplies (reply lock, then count,
// timing or state lock, in that order), CheckTimeout (timing lock, then state
// lock), and a change of state, which reads the queued flag under its lock
// while holding the state lock. The wait event is signalled, while the state or
// queued lock is held, whenever what GetState() reports may have changed: at
// every change of the queued flag, and at a change of state of a message that
// is not queued.

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** States of a DeviceMessage. */
enum MESSAGE_STATE
{
    MESSAGE_PENDING = 0,   ///< not yet sent, queued, or being answered
    MESSAGE_COMPLETE = 1,  ///< the expected replies arrived (or none were expected and it was sent)
    MESSAGE_TIMED_OUT = 2, ///< timed out, or not sent because the output port was not open
    MESSAGE_DROPPED = 3    ///< cancelled, removed, or the transport stopped
};

/** Expected reply counts with a meaning of their own. */
constexpr int kNoReplyExpected = 0;   ///< complete as soon as it has been sent
constexpr int kOpenEndedReplies = -1; ///< never complete by count; ends by time-out

/** The default silence limit of a request, in ms. */
constexpr juce::uint32 kDefaultRequestTimeoutMs = 3000;

class DeviceMessage
{
public:
    /** Request F0 F7, no replies, pending, not queued, one reply expected,
        cancellable, not cancelled, no activity yet, owner flags 0. */
    explicit DeviceMessage (int timeoutMs = (int) kDefaultRequestTimeoutMs);
    ~DeviceMessage();

    //==============================================================================
    /** Sets the state under the state lock; signals the wait event unless the
        message is queued (clearing the flag signals then). */
    void SetState (int state);

    /** Sets the queued flag under the queued lock and signals the wait event. */
    void SetQueued (bool queued);

    /** MESSAGE_PENDING while the queued flag is set, otherwise the state: the
        value requesters poll. */
    int GetState() const;

    /** The state field itself, whatever the queued flag says. */
    int GetRawState() const;
    bool IsQueued() const;

    /** Waits on the auto-reset wait event for at most `timeoutMs`; true when it
        was signalled. */
    bool WaitForChange (int timeoutMs) { return m_waitEvent.wait (timeoutMs); }

    /** Signals the wait event without a change, so a waiter looks again now
        (a requester asked to stop while it waits). */
    void Wake() { m_waitEvent.signal(); }

    //==============================================================================
    /** Adds one reply (called by the transport thread, and by file readers that
        collect the messages of a file into a request object). Ignored once the
        message is complete. The message completes when the replies held reach
        a positive expected count; otherwise the reply restarts the silence
        limit. */
    void AddReply (const juce::MidiMessage& reply);
    /** The same, taking the reply's bytes over instead of copying them. */
    void AddReply (juce::MidiMessage&& reply);

    /** Copies reply number `index` (0 = first received) into `reply`; false,
        leaving it unchanged, when fewer replies are held. */
    bool GetReply (juce::MidiMessage& reply, unsigned int index) const;

    /** Appends the raw bytes of every reply, in arrival order, to `block`. */
    void GetAllReplies (juce::MemoryBlock& block) const;

    /** The number of replies held. */
    int GetReplyCount() const;

    //==============================================================================
    int GetExpectedReplies() const;

    /** Sets the expected count (n > 0 replies; 0 none; -1 open-ended). When the
        replies already held reach a new positive count, the message completes at
        once, so lowering the count below what has arrived cannot leave it
        hanging until its time-out. */
    void SetExpectedReplies (int count);

    juce::uint32 GetTimeout() const;
    void SetTimeout (juce::uint32 timeoutMs);
    juce::uint32 GetLastActivity() const;

    /** Records that the message went out at `now` (the transport calls it when
        it sends): the silence limit runs from here. */
    void MarkSent (juce::uint32 now = juce::Time::getMillisecondCounter());
    bool WasSent() const;

    /** Marks the message timed out (state 2) when it was sent and has been silent
        for longer than its time-out at `now`; true when it did. Elapsed time is
        computed in unsigned 32-bit arithmetic, so a counter wrap does no harm,
        and a message sent while the counter read 0 still times out. The
        transport then lets go of it (SetQueued (false)). */
    bool CheckTimeout (juce::uint32 now = juce::Time::getMillisecondCounter());

    /** Set by the transport when it ends the message because a side of its
        port went (state 2 then too): the end is a lost link, whatever the port
        looks like by the time the requester reads it (a reopen may be under way). */
    void MarkPortLost() noexcept { m_portLost = true; }
    bool EndedByLostPort() const noexcept { return m_portLost.load(); }

    bool IsCancellable() const;
    void SetCancellable (bool cancellable);
    bool IsCancelled() const;

    /** Sets the cancelled flag, only when the message is cancellable; true when
        the flag is now set. The transport drops a cancelled message that it has
        not sent yet; one that is being answered ends by completion or time-out. */
    bool RequestCancel();

    //==============================================================================
    // Fields. Requesters may use them directly, each under its own lock.

    /** The request, F0 F7 until the requester builds the real message. Nobody
        changes it while the message is queued. */
    juce::MidiMessage m_request;

    juce::Array<juce::MidiMessage> m_replies;
    juce::CriticalSection m_replyLock;

    juce::CriticalSection m_timingLock;
    juce::uint32 m_lastActivity = 0; ///< ms counter; 0 until sent, then at every reply that does not complete it
    juce::uint32 m_timeout;          ///< longest silence allowed after the last activity, in ms
    bool m_sent = false;             ///< set with the first activity time

    int m_state = MESSAGE_PENDING;
    juce::CriticalSection m_stateLock;

    bool m_queued = false;
    juce::CriticalSection m_queuedLock;

    std::atomic<bool> m_portLost { false };

    juce::WaitableEvent m_waitEvent; ///< auto-reset, signalled on every change GetState() can show

    int m_expectedReplies = 1;
    juce::CriticalSection m_countLock;

    bool m_cancellable = true;
    bool m_cancelled = false;
    juce::CriticalSection m_cancelLock;

    /** Bits of the requesters' reply pumps (keep, handled, alert on time-out);
        the transport never reads it. */
    int m_ownerFlags = 0;

private:
    /** With the state lock held: wakes a waiter when GetState() shows the state. */
    void SignalStateSeen();

    JUCE_DECLARE_NON_COPYABLE (DeviceMessage)
};
