/*
 * Turns the polled states of a running send and of backup requests into decisions; it sends and
 * stops nothing itself, the caller acts on the verdicts. WatchSend follows a send tick by tick,
 * remembering between ticks that one was running, that a unit is installing an update or that a
 * message is still owed. For backups, OnRequestState judges a request, and after retryLater
 * TakeRetryTurn is asked until it answers resend or abandon. NewRequest belongs before each new
 * request, so that it starts with a fresh retry count.
 */
#include "tool/transfer/TransferWatch.h"

#include "link/DeviceMessage.h"
#include "link/SysExMultiMsgTimer.h"

TransferWatch::SendVerdict TransferWatch::WatchSend (const SendTick& tick)
{
    SendVerdict verdict;
    const int state = tick.senderState;
    if (IsQuiet (state))
        return verdict;
    verdict.quiet = false;
    if (IsMultiMsgBusy (state))
    {
        // Remembered so that the end is still handled if the sender is already idle at the next
        // tick. During a restart wait the code goes on, so that the wait can also run out while
        // something is being sent.
        busy = true;
        if (! awaitingRestart)
            return verdict;
    }
    else
        TakeSendEnd (tick, verdict);
    // The wait starts at the tick that finished the update. Without a device it does not end,
    // however long it has lasted, until a tick finds one.
    if (awaitingRestart && tick.hasDevice && tick.now - restartWaitStart >= tick.installWaitMs)
    {
        awaitingRestart = false;
        verdict.installEnded = true;
    }
    return verdict;
}

// An idle sender alone is not quiet: a remembered send, a restart wait or an owed message keeps
// the ticks being worked on.
bool TransferWatch::IsQuiet (int senderState) const noexcept
{
    return senderState == MULTIMSG_IDLE && ! awaitingRestart && ! busy && ! postMessageOwed;
}

// Also runs with an idle sender while something is pending; the switch then sets no sheet, but the
// steps at the end still apply.
void TransferWatch::TakeSendEnd (const SendTick& tick, SendVerdict& verdict)
{
    auto& changes = verdict.changes;
    const int state = tick.senderState;
    switch (state)
    {
        case MULTIMSG_STOPPED:
        case MULTIMSG_OUTPUT_CLOSED:
            // A lost port mid-stream is as much an interruption as Cancel: the
            // device's text says what was already overwritten.
            verdict.sheet = Sheet::cancelled;
            break;
        case MULTIMSG_FINISHED:
            verdict.rowProgrammed = true;
            verdict.sheet = Sheet::complete;
            switch (sendingKind)
            {
                case twDevice::FT_PRESET: case twDevice::FT_PRESET_BANK: case twDevice::FT_ALL_PRESET_BANKS:
                case twDevice::FT_FACTORY_PRESET_BANKS: changes.presets = true; break;
                case twDevice::FT_CAB: case twDevice::FT_CAB_BANK: case twDevice::FT_ALL_CAB_BANKS: changes.cabs = true; break;
                case twDevice::FT_SYSTEM: changes.system = true; break;
                case twDevice::FT_PRESETS_AND_CABS: changes.presets = changes.cabs = true; break;
                case twDevice::FT_NAM_MODEL: case twDevice::FT_NAM_BANK: changes.namModels = true; break;
                case twDevice::FT_FIRMWARE: case twDevice::FT_DATA_UPDATE: case twDevice::FT_VARIOBOX:
                case twDevice::FT_OTHER_UPDATE: case twDevice::FT_OTHER_UPDATE_2:
                    // The tick's time is stored along with the flag, since WatchSend tests the
                    // wait in this same tick and would otherwise measure from an old start.
                    awaitingRestart = true;
                    restartWaitStart = tick.now;
                    changes.unitUpdated = true;
                    break;
                // Marks the unit as updated but starts no restart wait.
                case twDevice::FT_FOOT_CONTROLLER_FIRMWARE: changes.unitUpdated = true; break;
                default: break;
            }
            break;
        case MULTIMSG_DEVICE_ERROR:
            verdict.sheet = Sheet::deviceError;
            break;
        case MULTIMSG_TIMED_OUT:
            // With the ports gone the message was cut off: an interruption,
            // not a silent unit.
            if (tick.ready)
            {
                verdict.stopSender = true;
                verdict.sheet = Sheet::noResponse;
            }
            else
                verdict.sheet = Sheet::cancelled;
            break;
        default:
            break;
    }
    // Some of a preset or cab stream may have been accepted before it ended
    // badly: the editor's names must be read again.
    if ((state == MULTIMSG_STOPPED || state == MULTIMSG_OUTPUT_CLOSED || state == MULTIMSG_DEVICE_ERROR
         || state == MULTIMSG_TIMED_OUT) && tick.sentCount > 1)
    {
        if (sendingKind == twDevice::FT_PRESET_BANK || sendingKind == twDevice::FT_ALL_PRESET_BANKS || sendingKind == twDevice::FT_PRESET)
            changes.presets = true;
        if (sendingKind == twDevice::FT_CAB || sendingKind == twDevice::FT_CAB_BANK)
            changes.cabs = true;
    }
    // Asks the caller to clear the end state; if it stayed, the next tick would report the same
    // end again.
    verdict.clearEnd = true;
    busy = false;
    // Without a device the message stays owed, and IsQuiet keeps returning false until it can go
    // out. Clearing the flag here makes it go out once.
    if (tick.hasDevice && postMessageOwed)
    {
        verdict.sendPostMessage = true;
        postMessageOwed = false;
    }
}

//==============================================================================
void TransferWatch::BackupStarted() noexcept
{
    retryPending = false;
    retryCount = 0;
    // A cancel left from an earlier backup would make the first failed request be skipped instead
    // of retried.
    cancelRequested = false;
}

// Leaves cancelRequested alone, so a cancel that comes between two requests still counts.
void TransferWatch::NewRequest() noexcept
{
    retryPending = false;
    retryCount = 0;
    retryTime = 0;
}

void TransferWatch::BackupEnded() noexcept
{
    cancelRequested = false;
    retryPending = false;
}

TransferWatch::RetryTurn TransferWatch::TakeRetryTurn (juce::uint32 now) noexcept
{
    // Cancel is tested before the delay, so a waiting retry is given up at once.
    if (cancelRequested)
    {
        retryPending = false;
        return RetryTurn::abandon;
    }
    if (now - retryTime > backupRetryDelayMs)
    {
        retryPending = false;
        return RetryTurn::resend;
    }
    return RetryTurn::wait;
}

bool TransferWatch::ShouldTakeBack (juce::uint32 now, bool connected, juce::uint32 timeoutMs) const noexcept
{
    // A cancel takes the request back at once. The time-out counts only while not connected.
    return cancelRequested || (! connected && now - sentTime > timeoutMs);
}

// A complete answer is collected even after a cancel, and a pending request stays waiting; taking
// that one back is left to ShouldTakeBack.
TransferWatch::Reply TransferWatch::OnRequestState (int requestState, bool allReplies, juce::uint32 now) noexcept
{
    if (requestState == MESSAGE_COMPLETE && allReplies)
        return Reply::collect;
    if (requestState == MESSAGE_PENDING)
        return Reply::waiting;
    // Timed out, dropped, or complete with another number of replies.
    if (cancelRequested)
        return Reply::skip;
    // The first try is not counted: with a limit of 2, the third failure gives up.
    if (retryCount >= backupRetries)
        return Reply::giveUp;
    retryPending = true;
    retryTime = now;
    ++retryCount;
    return Reply::retryLater;
}
