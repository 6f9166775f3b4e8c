#pragma once
// The multi-message sender: sends a whole .syx stream (preset, bank, cab,
// system data, NAM model, firmware) to the unit one message at a time, each
// message waiting for the unit's answer before the next goes out. The
// transport owns one (MidiProcessing::GetMultiMsgSender) and nudges it
// whenever a request ends; its steps run on the message thread, from its
// timer or from that nudge.
//
// One sender serves several callers (the step executor on the message thread,
// worker threads). Loading and starting are therefore one call that refuses
// while a stream runs, and every started stream has its own record, so a
// caller always reads the end of its own stream:
// @code
//     MultiMsgStreamHandle stream;
//     while ((stream = sender.TryLoadAndStart (data, size, modelId, 1)) == nullptr)
//         wait (1);                                   // another stream is running
//     while (! stream->HasEnded())
//         stream->WaitForEnd (20);
//     return stream->GetState() == MULTIMSG_FINISHED; // only 4 is success
// @endcode
// LoadStream and Start stay for a caller that is the sender's only user
// (the firmware tool, with its lead message).
//
// Locks: the request lock (current request, stream, lead message, settings,
// counters) before the state lock; no other lock of ours is taken under them.
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "link/SysExFraming.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

/** States of the sender and of each stream it sends. */
enum MULTIMSG_STATE : juce::int32
{
    MULTIMSG_IDLE = 0,
    MULTIMSG_RUNNING = 1,
    MULTIMSG_RESTARTING = 2,  ///< never entered here; callers treat it as running
    MULTIMSG_STOPPED = 3,     ///< stopped, or a request was dropped (pause, cancel, transport stop)
    MULTIMSG_FINISHED = 4,    ///< every message sent and accepted: the only success
    MULTIMSG_DEVICE_ERROR = 5,///< the unit refused a message; see the error code
    MULTIMSG_OUTPUT_CLOSED = 6,
    MULTIMSG_TIMED_OUT = 7
};

inline bool IsMultiMsgBusy (int state) noexcept { return state == MULTIMSG_RUNNING || state == MULTIMSG_RESTARTING; }

//==============================================================================
/** What one started stream came to. Shared between the sender, which fills it,
    and the caller that started the stream, which reads it from any thread. */
class MultiMsgStream
{
public:
    /** MULTIMSG_RUNNING until the stream ends, then its end state for good. */
    int GetState() const noexcept { return state.load(); }
    bool HasEnded() const noexcept { return ! IsMultiMsgBusy (GetState()); }

    /** The refused result code when the state is MULTIMSG_DEVICE_ERROR, else 0. */
    int GetErrorCode() const noexcept { return errorCode.load(); }

    /** Requests sent for this stream so far, a lead message included. */
    int GetSentCount() const noexcept { return sentCount.load(); }

    /** The number of messages in the loaded stream. */
    int GetMessageCount() const noexcept { return messageCount; }

    /** Waits at most `timeoutMs` for the end; returns the state then. */
    int WaitForEnd (int timeoutMs) const;

    explicit MultiMsgStream (int messages) : messageCount (messages) {}

private:
    friend class SysExMultiMsgTimer;
    void End (int endState, int error);

    std::atomic<int> state { MULTIMSG_RUNNING };
    std::atomic<int> errorCode { 0 };
    std::atomic<int> sentCount { 0 };
    const int messageCount;
    mutable juce::WaitableEvent ended { true }; // manual reset: stays signalled once ended
};

using MultiMsgStreamHandle = std::shared_ptr<const MultiMsgStream>;

//==============================================================================
class SysExMultiMsgTimer : public juce::Timer, public juce::AsyncUpdater, public MultiMessageSenderHook
{
public:
    static constexpr int defaultMessageTimeoutMs = 3000;
    static constexpr int leadTimeoutMs = 3000;
    static constexpr int maxIntervalMs = 1000;
    static constexpr int fastFallbackPeriodMs = 50;

    /** `fastMode`: steps also run on the transport's nudge (see
        handleAsyncUpdate). The transport constructs its sender with it on. */
    SysExMultiMsgTimer (MidiProcessing& transport, bool fastMode);
    ~SysExMultiMsgTimer() override;

    //==============================================================================
    /** Loads and starts in one go: null, changing nothing, while a stream runs
        (or when `bytes` is null with a size above 0); otherwise the record of
        the stream now running. Safe against any number of callers. */
    MultiMsgStreamHandle TryLoadAndStart (const void* bytes, size_t size, int modelId, int intervalMs);

    /** Unless running or restarting: copies the stream (messages begin with
        F0 00 01 74 and `modelId`) and resets the sent count. False when it did
        nothing. */
    bool LoadStream (const void* bytes, size_t size, int modelId);

    /** Replaces the lead message (none: removes it) with a copy, sent before
        the stream at every start. */
    void SetLeadMessage (const juce::MidiMessage* message, bool expectsReply = true, int intervalMs = 0);

    /** Starts or restarts the loaded stream; nothing (null) while running or
        restarting. An interval above 1000 ms keeps the stored one. */
    MultiMsgStreamHandle Start (int intervalMs);

    /** When running or restarting: stops the timer, state 3. */
    void Stop();
    /** Stops only when `stream` is the one running. */
    void Stop (const MultiMsgStreamHandle& stream);

    int GetState() const;
    /** The record of the stream running now; null when none runs. A caller
        waiting for the sender to be free sleeps on its end. */
    MultiMsgStreamHandle GetRunningStream() const;
    /** Sets a final state back to idle (nothing while running or restarting). */
    void ClearFinalState();

    //==============================================================================
    /** Messages read from the stream / messages in it; 0.999 once finished. */
    double GetProgress() const noexcept { return progress.load(); }
    int GetSentCount() const noexcept { return sentCount.load(); }
    /** The first refused result code of the last stream (0 = none). */
    int GetErrorCode() const noexcept { return errorCode.load(); }
    int GetInterval() const;
    bool IsFastMode() const noexcept { return fastMode; }

    // Settings, kept across streams
    /** Result codes that do not count as refusals (none by default). */
    void SetAcceptedResultCodes (const juce::Array<int>& codes);
    /** Requests then expect no reply. Refused (false) while a stream runs. */
    bool SetNoReplyMode (bool on);
    bool IsNoReplyMode() const;
    /** The time-out of messages of `functionId` (replaces an earlier entry). */
    void SetFunctionTimeout (int functionId, int timeoutMs);
    void ClearFunctionTimeouts();
    void SetMessageTimeout (int timeoutMs);
    int GetMessageTimeout() const;

    //==============================================================================
    void timerCallback() override;
    void handleAsyncUpdate() override;

    /** One step: checks the request in flight, sends the next message when
        there is none, and decides the end. Only while running. */
    void Step();
    /** The port went, on the side this stream needs. */
    bool LinkLost() const;

    // MultiMessageSenderHook
    bool IsSenderRunning() const override { return running.load(); }
    void TriggerSenderUpdate() override { triggerAsyncUpdate(); }

private:
    bool IsFastCase() const;
    bool IsLeadWaiting() const { return leadSent && leadIntervalMs != 0; }
    int NormalPeriod() const;
    void EndStream (int endState);
    void ReleaseRequest (std::unique_ptr<DeviceMessage> request);
    void PurgeRetired();
    void SendRequest (std::unique_ptr<DeviceMessage> request);

    MidiProcessing& transport;
    const bool fastMode;

    // Under the request lock
    juce::CriticalSection requestLock;
    SysExStream stream;
    int messagesRead = 0;
    bool streamExhausted = false;
    std::unique_ptr<juce::MidiMessage> leadMessage;
    bool leadExpectsReply = true;
    int leadIntervalMs = 0;
    bool leadSent = false;
    int intervalMs = 1;
    std::unique_ptr<DeviceMessage> currentRequest;
    juce::OwnedArray<DeviceMessage> retired; // let go while still queued; deleted once the transport is done
    juce::Array<int> acceptedCodes;
    bool noReplyMode = false;
    juce::Array<std::pair<int, int>> functionTimeouts; // {function id, ms}
    int messageTimeoutMs = defaultMessageTimeoutMs;
    std::shared_ptr<MultiMsgStream> record;

    // Under the state lock
    mutable juce::CriticalSection stateLock;
    int state = MULTIMSG_IDLE;

    std::atomic<bool> running { false };
    std::atomic<double> progress { 0.0 };
    std::atomic<int> sentCount { 0 };
    std::atomic<int> errorCode { 0 };

    JUCE_DECLARE_NON_COPYABLE (SysExMultiMsgTimer)
};
