#pragma once
// What the tool window follows of a transfer, as one state machine with no
// window in it: a send of several acknowledged messages (running, ended, and
// for an update the unit's restart), and a backup's requests (each answered,
// retried after a pause, or given up; a cancel waits for what is on its way).
// The window hands it what it reads from the transport and the clock, and
// does what the verdicts say: the texts come from the device, the sheets and
// the files from the window.
#include "tool/transfer/twDevice.h"

#include <juce_core/juce_core.h>

class TransferWatch
{
public:
    static constexpr int backupRetries = 3;
    static constexpr juce::uint32 backupRetryDelayMs = 1500;

    /** Whether a send or a backup runs (the window's controls follow it). */
    bool IsBusy() const noexcept { return busy; }
    /** An update went in whole; the unit installs it and restarts. */
    bool IsAwaitingRestart() const noexcept { return awaitingRestart; }

    //==============================================================================
    // Sends
    /** A confirmed send goes out now: what it sends says what it changes. */
    void SendStarted (twDevice::FILE_TYPE kind) noexcept { sendingKind = kind; }
    /** The device asked for a message before the stream: one after it is owed. */
    void PostMessageOwed() noexcept { postMessageOwed = true; }
    /** The unit's identity is gone: no restart is awaited any more. */
    void ForgetRestart() noexcept { awaitingRestart = false; }

    /** What one tick reads of the send. */
    struct SendTick
    {
        int senderState = 0;         // MULTIMSG_*
        bool ready = false;          // the ports the device needs are open and served
        int sentCount = 0;           // messages the sender has sent of the stream
        juce::uint32 now = 0;
        bool hasDevice = false;
        juce::uint32 installWaitMs = 0; // the device's, from an update's end to its restart
    };
    enum class Sheet
    {
        none,
        cancelled,   // the device's text of an interrupted send
        complete,    // the device's text of a whole send
        deviceError, // the unit refused a message: its error code's text
        noResponse   // the unit fell silent while the ports stayed
    };
    /** What the editor must read again after the send. */
    struct Changes
    {
        bool presets = false, cabs = false, namModels = false, system = false, unitUpdated = false;
    };
    struct SendVerdict
    {
        bool quiet = true;              // nothing ran and nothing is owed: touch nothing
        Sheet sheet = Sheet::none;
        bool stopSender = false;        // a stall: the sender stops before the sheet
        bool clearEnd = false;          // the sender's end has been taken
        bool rowProgrammed = false;     // a release row's file went in whole
        bool sendPostMessage = false;
        bool installEnded = false;      // the restart wait is over: the install text, unless a sheet showed
        Changes changes;
    };
    SendVerdict WatchSend (const SendTick& tick);
    /** Nothing ran and nothing is owed: a tick needs to read no more. */
    bool IsQuiet (int senderState) const noexcept;

    //==============================================================================
    // Backups
    /** A backup's first request is about to be asked for. */
    void BackupStarted() noexcept;
    /** The next request of the backup, or none: its retries start anew. */
    void NewRequest() noexcept;
    /** A request went out (a new one, or the same one again). */
    void RequestSent (juce::uint32 now) noexcept { sentTime = now; }
    /** No request is outstanding, or one is: the backup is busy while it is. */
    void SetBackupRunning (bool running) noexcept { busy = running; }
    void CancelBackup() noexcept { cancelRequested = true; }
    void BackupEnded() noexcept;

    bool IsCancelRequested() const noexcept { return cancelRequested; }
    bool IsRetryPending() const noexcept { return retryPending; }
    int RetryCount() const noexcept { return retryCount; }

    enum class RetryTurn
    {
        wait,    // the pause after a failed attempt is not over
        abandon, // a cancel came: the next step ends the backup without sending again
        resend   // send the same request again now
    };
    /** While a retry is pending: what this tick does with it. */
    RetryTurn TakeRetryTurn (juce::uint32 now) noexcept;
    /** Whether an unanswered request is taken back from the transport: at
        once on a cancel, or past its time-out with the ports gone. */
    bool ShouldTakeBack (juce::uint32 now, bool connected, juce::uint32 timeoutMs) const noexcept;

    enum class Reply
    {
        waiting,    // still pending
        collect,    // every reply came: keep them, then the next request
        skip,       // failed while a cancel is pending: on to the next, keeping nothing
        retryLater, // failed: the same request again after a pause
        giveUp      // failed with its retries spent: the backup ends
    };
    /** The outstanding request's state (MESSAGE_*) and whether it has all
        of its replies. */
    Reply OnRequestState (int requestState, bool allReplies, juce::uint32 now) noexcept;
    /** After a request ended: a cancel ends the backup once nothing the
        watcher sent is still on its way. */
    bool EndsOnCancel (int sentAhead) const noexcept { return cancelRequested && sentAhead == 0; }

private:
    bool busy = false;
    // The send
    bool awaitingRestart = false, postMessageOwed = false;
    juce::uint32 restartWaitStart = 0;
    twDevice::FILE_TYPE sendingKind = twDevice::FT_NONE;
    // The backup's outstanding request
    bool cancelRequested = false, retryPending = false;
    int retryCount = 0;
    juce::uint32 retryTime = 0, sentTime = 0;

    void TakeSendEnd (const SendTick& tick, SendVerdict& verdict);
};
