// The tool window's backups: the chooser over the window, the driver that
// sends the device's requests one at a time (each retried; a watcher thread
// sends the next of an item as soon as the one before is answered), the files
// their replies make, and the progress line of a running backup.
#include "tool/window/TidewellDialog.h"

#include "link/SysExFraming.h"
#include "tool/core/BackupFiles.h"
#include "tool/panels/TK7BackupDialog.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/RectTextButton.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
const juce::String completeText = "Backup complete.";
const juce::String cancelledText = "Backup has been cancelled.";
const juce::String partialLine = "\nPartial backup file written to disk.";
const juce::String timeoutText = "Message timeout: ";
const juce::String stoppedLine = "\nThe backup has been stopped; the files already written are kept.";

/** Whether `file` holds exactly `data`, read in pieces: a bank is megabytes. */
bool FileHolds (const juce::File& file, const juce::MemoryBlock& data)
{
    constexpr size_t pieceBytes = 65536;
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.getTotalLength() != (juce::int64) data.getSize())
        return false;
    juce::HeapBlock<char> piece (pieceBytes);
    const auto* expected = static_cast<const char*> (data.getData());
    for (size_t at = 0; at < data.getSize();)
    {
        const int got = in.read (piece.get(), (int) juce::jmin (pieceBytes, data.getSize() - at));
        if (got <= 0 || std::memcmp (piece.get(), expected + at, (size_t) got) != 0)
            return false;
        at += (size_t) got;
    }
    return in.isExhausted();
}

int FunctionOf (const DeviceMessage& request)
{
    return request.m_request.getRawDataSize() > 5 ? request.m_request.getRawData()[5] : -1;
}
} // namespace

//==============================================================================
void TidewellDialog::BACKUP_WAKE::Watch (DeviceMessage* request, juce::Array<DeviceMessage*> nextRequests)
{
    {
        const juce::ScopedLock l (lock);
        watched = request;
        next = std::move (nextRequests);
        lastWhole = false;
    }
    if (request != nullptr && ! isThreadRunning())
        startThread();
    notify();
}

void TidewellDialog::BACKUP_WAKE::Append (const juce::Array<DeviceMessage*>& more)
{
    const juce::ScopedLock l (lock);
    next.addArray (more);
    if (watched == nullptr && lastWhole)
        SendNextLocked(); // the last one ended whole while nothing was behind it
}

void TidewellDialog::BACKUP_WAKE::Ended (DeviceMessage* request)
{
    const juce::ScopedLock l (lock);
    if (request != nullptr && watched == request)
        if (const int state = request->GetState(); state != MESSAGE_PENDING)
            EndedLocked (state == MESSAGE_COMPLETE && request->GetReplyCount() == request->GetExpectedReplies());
}

int TidewellDialog::BACKUP_WAKE::TakeSent()
{
    const juce::ScopedLock l (lock);
    return std::exchange (sentCount, 0);
}

bool TidewellDialog::BACKUP_WAKE::IsFree (const DeviceMessage* request)
{
    const juce::ScopedLock l (lock);
    return request != watched && request != inWait && ! next.contains (const_cast<DeviceMessage*> (request));
}

void TidewellDialog::BACKUP_WAKE::EndedLocked (bool whole)
{
    watched = nullptr;
    lastWhole = whole;
    // Only after a whole answer: a retry of the failed request goes out
    // before anything behind it.
    if (whole)
        SendNextLocked();
}

void TidewellDialog::BACKUP_WAKE::SendNextLocked()
{
    if (next.isEmpty() || ! send)
        return;
    watched = next.removeAndReturn (0);
    lastWhole = false;
    ++sentCount;
    send (watched);
    notify();
}

int TidewellDialog::BACKUP_WAKE::Forget()
{
    DeviceMessage* waitingOn = nullptr;
    int sent = 0;
    {
        const juce::ScopedLock l (lock);
        sent = std::exchange (sentCount, 0);
        watched = nullptr;
        next.clearQuick();
        lastWhole = false;
        waitingOn = inWait;
    }
    // The watcher waits on a request without the lock, so that the driver is
    // never held up by its wait; the request may be freed once it is back.
    if (waitingOn != nullptr)
    {
        waitingOn->Wake();
        for (;;)
        {
            {
                const juce::ScopedLock l (lock);
                if (inWait == nullptr)
                    break;
            }
            waitEnded.wait (1);
        }
    }
    return sent;
}

void TidewellDialog::BACKUP_WAKE::HoldNext()
{
    const juce::ScopedLock l (lock);
    next.clearQuick();
}

void TidewellDialog::BACKUP_WAKE::Stop()
{
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1); // each wait of the watcher is short
    cancelPendingUpdate();
}

void TidewellDialog::BACKUP_WAKE::run()
{
    constexpr int waitMs = 2;
    while (! threadShouldExit())
    {
        DeviceMessage* request = nullptr;
        {
            const juce::ScopedLock l (lock);
            request = inWait = watched;
        }
        if (request == nullptr)
        {
            wait (-1); // until the next request is watched
            continue;
        }
        request->WaitForChange (waitMs);
        bool ended = false;
        {
            const juce::ScopedLock l (lock);
            inWait = nullptr;
            if (watched == request)
                if (const int state = request->GetState(); state != MESSAGE_PENDING)
                {
                    ended = true;
                    EndedLocked (state == MESSAGE_COMPLETE && request->GetReplyCount() == request->GetExpectedReplies());
                }
        }
        waitEnded.signal();
        if (ended)
            triggerAsyncUpdate();
    }
}

//==============================================================================
void TidewellDialog::ShowBackupChooser()
{
    ClosePanels();
    m_device->SetDeviceInfo (m_selectedModelId, m_deviceInfo, m_systemInfo);
    auto* panel = m_device->GetBackupPanel();
    if (panel == nullptr)
        return;
    m_backupPanel = panel;
    HandToBackupPanel();
    panel->SetListener (this);
    addAndMakeVisible (panel);
    ShowStepControls (false);
}

void TidewellDialog::HandToBackupPanel()
{
    if (auto* panel = dynamic_cast<twBackupPanel*> (m_backupPanel))
    {
        panel->m_modelId = m_reportedModelId;
        panel->m_deviceInfo = m_deviceInfo;
        panel->m_systemInfo = m_systemInfo;
        panel->deviceInfoChanged();
    }
}

//==============================================================================
void TidewellDialog::StartBackup()
{
    if (m_device == nullptr)
        return;
    ReleaseBackupRequest();
    m_backupData.reset();
    m_watch.BackupStarted();
    m_device->StartBackup();
    NextBackupRequest();
    m_watch.SetBackupRunning (m_backupRequest != nullptr);
    if (m_backupRequest != nullptr && ! m_backupPollTimer.isTimerRunning())
        m_backupPollTimer.startTimer (backupPollPeriodMs);
}

void TidewellDialog::ResendBackupRequest()
{
    if (m_backupRequest == nullptr)
        return;
    auto& r = *m_backupRequest;
    {
        const juce::ScopedLock l (r.m_replyLock);
        r.m_replies.clearQuick();
    }
    {
        const juce::ScopedLock l (r.m_timingLock);
        r.m_sent = false;
        r.m_lastActivity = 0;
    }
    {
        const juce::ScopedLock l (r.m_cancelLock);
        r.m_cancelled = false;
    }
    m_backupAheadSent += m_backupWake.Forget(); // nothing behind it goes out first
    m_watch.RequestSent (m_clock());
    SendBackupRequest (m_backupRequest.get());
    WatchBackupRequests();
}

void TidewellDialog::NextBackupRequest()
{
    // The one before has ended; it is freed once the watcher has let go of it.
    m_backupAheadSent += m_backupWake.TakeSent();
    if (m_backupRequest != nullptr)
    {
        if (m_backupRequest->GetState() == MESSAGE_PENDING)
        {
            m_backupAheadSent += m_backupWake.Forget();
            ReclaimBackupRequest (m_backupRequest);
        }
        else
            m_backupRetired.push_back (std::move (m_backupRequest));
    }
    m_backupRetired.erase (std::remove_if (m_backupRetired.begin(), m_backupRetired.end(),
                                           [this] (const auto& r) { return m_backupWake.IsFree (r.get()); }),
                           m_backupRetired.end());
    bool sent = false;
    if (! m_backupAhead.empty())
    {
        auto& ahead = m_backupAhead.front();
        m_backupRequest = std::move (ahead.request);
        m_backupNamePrefix = ahead.info.namePrefix;
        m_backupFileName = ahead.info.fileName;
        m_backupStepName = ahead.info.stepName;
        m_backupProgress = ahead.info.progress;
        m_backupItemDone = ahead.info.itemDone;
        m_backupAhead.pop_front();
        sent = m_backupAheadSent > 0;
        if (sent)
            --m_backupAheadSent;
    }
    else if (m_device != nullptr)
        m_backupRequest.reset (m_device->NextBackupStep (m_backupNamePrefix, m_backupFileName, m_backupStepName,
                                                         m_backupProgress, m_backupItemDone));
    m_watch.NewRequest();
    if (m_backupRequest == nullptr)
        return;
    m_watch.RequestSent (m_clock());
    if (! sent)
    {
        SendBackupRequest (m_backupRequest.get());
        WatchBackupRequests();
    }
    PrepareBackupAhead();
}

void TidewellDialog::WatchBackupRequests()
{
    juce::Array<DeviceMessage*> unsent;
    for (size_t i = (size_t) m_backupAheadSent; i < m_backupAhead.size(); ++i)
        unsent.add (m_backupAhead[i].request.get());
    m_backupWake.Watch (m_backupAheadSent > 0 ? m_backupAhead[(size_t) m_backupAheadSent - 1].request.get()
                                              : m_backupRequest.get(),
                        std::move (unsent));
}

void TidewellDialog::PrepareBackupAhead()
{
    if (m_watch.IsCancelRequested())
    {
        // Only what is already on its way is waited for.
        m_backupWake.HoldNext();
        m_backupAheadSent += m_backupWake.TakeSent();
        while ((int) m_backupAhead.size() > m_backupAheadSent)
            m_backupAhead.pop_back();
        return;
    }
    if (m_device == nullptr)
        return;
    juce::Array<DeviceMessage*> more;
    while ((int) m_backupAhead.size() < backupAheadDepth
           && ! (m_backupAhead.empty() ? m_backupItemDone : m_backupAhead.back().info.itemDone))
    {
        BACKUP_AHEAD ahead;
        auto& i = ahead.info;
        ahead.request.reset (m_device->NextBackupStep (i.namePrefix, i.fileName, i.stepName, i.progress, i.itemDone));
        if (ahead.request == nullptr)
            break;
        more.add (ahead.request.get());
        m_backupAhead.push_back (std::move (ahead));
    }
    if (! more.isEmpty())
        m_backupWake.Append (more);
}

void TidewellDialog::DrainBackupSteps()
{
    // Requests the watcher sent may have ended before the driver woke: each
    // is taken in turn now, rather than one per wake.
    for (int i = 0; i <= backupAheadDepth && m_backupRequest != nullptr && ! m_watch.IsRetryPending()
                    && m_backupRequest->GetState() != MESSAGE_PENDING;
         ++i)
        BackupStep();
}

void TidewellDialog::SendBackupRequest (DeviceMessage* request)
{
    const auto& message = request->m_request;
    const bool real = message.getRawDataSize() > 2 && message.getRawData()[0] == kSysExStart;
    if (real && m_backupSender)
        m_backupSender (request);
    else if (real && m_transport != nullptr)
        m_transport->SendMessage (request);
    else
        request->SetState (MESSAGE_TIMED_OUT); // not sent: a failed attempt
}

void TidewellDialog::ReleaseBackupRequest()
{
    m_backupAheadSent += m_backupWake.Forget();
    ReclaimBackupRequest (m_backupRequest);
    for (int i = 0; i < m_backupAheadSent; ++i)
        ReclaimBackupRequest (m_backupAhead[(size_t) i].request);
    m_backupAhead.clear(); // the rest were never sent
    m_backupAheadSent = 0;
    m_backupRetired.clear();
}

void TidewellDialog::ReclaimBackupRequest (std::unique_ptr<DeviceMessage>& request)
{
    auto* r = request.get();
    if (r == nullptr)
        return;
    if (r->GetState() == MESSAGE_PENDING && m_transport != nullptr && ! m_transport->TryRemoveMessage (r))
    {
        // The transport still holds it: cancel it and wait a little for it to
        // let go; one it keeps is abandoned rather than freed under it.
        r->RequestCancel();
        m_transport->RequestFlush();
        const auto start = juce::Time::getMillisecondCounter();
        while (r->GetState() == MESSAGE_PENDING && juce::Time::getMillisecondCounter() - start < (juce::uint32) reclaimWaitMs)
            r->WaitForChange (5);
        if (r->GetState() == MESSAGE_PENDING)
        {
            request.release();
            return;
        }
    }
    request.reset();
}

void TidewellDialog::EndBackup (const juce::String& text)
{
    ReleaseBackupRequest();
    m_watch.BackupEnded();
    m_backupItemDone = false;
    ShowResult (text);
}

void TidewellDialog::BackupStep()
{
    const auto now = m_clock();
    if (m_watch.IsRetryPending())
    {
        // On a cancel the next step ends the backup, without sending again.
        if (m_watch.TakeRetryTurn (now) == TransferWatch::RetryTurn::resend)
            ResendBackupRequest();
    }
    else if (m_backupRequest != nullptr)
    {
        int state = m_backupRequest->GetState();
        // A request the transport no longer serves (its thread stopped with
        // the ports) is taken back after its time-out, or at once on Cancel.
        if (state == MESSAGE_PENDING && m_transport != nullptr
            && m_watch.ShouldTakeBack (now, m_connected, m_backupRequest->GetTimeout())
            && m_transport->TryRemoveMessage (m_backupRequest.get()))
            state = MESSAGE_DROPPED;

        const bool allReplies = m_backupRequest->GetReplyCount() == m_backupRequest->GetExpectedReplies();
        switch (m_watch.OnRequestState (state, allReplies, now))
        {
            case TransferWatch::Reply::collect:
                if (CollectBackupReplies())
                    TakeNextBackupRequest();
                break;
            case TransferWatch::Reply::skip: TakeNextBackupRequest(); break;
            case TransferWatch::Reply::giveUp: EndBackupKeepingPart (timeoutText + m_backupStepName); break;
            case TransferWatch::Reply::waiting:
            case TransferWatch::Reply::retryLater: break;
        }
    }
    m_watch.SetBackupRunning (m_backupRequest != nullptr);
}

bool TidewellDialog::CollectBackupReplies()
{
    juce::MemoryBlock replies;
    m_backupRequest->GetAllReplies (replies);
    m_backupData.write (replies.getData(), replies.getSize());
    if (! m_backupItemDone)
        return true;
    m_backupItemDone = false;
    const auto error = WriteBackupFile (false);
    if (error.isEmpty())
        return true;
    EndBackup (error + stoppedLine);
    return false;
}

void TidewellDialog::EndBackupKeepingPart (juce::String text)
{
    ReleaseBackupRequest();
    if (m_backupData.getDataSize() > 0)
    {
        const auto error = WriteBackupFile (true);
        text += error.isEmpty() ? partialLine : "\n" + error;
    }
    EndBackup (text);
}

void TidewellDialog::TakeNextBackupRequest()
{
    // Whoever saw the end first, the next request is on its way now.
    m_backupWake.Ended (m_backupRequest.get());
    m_backupAheadSent += m_backupWake.TakeSent();
    // A cancel waits for a request already on its way, as for the one before
    // it, and keeps its replies.
    if (m_watch.EndsOnCancel (m_backupAheadSent))
    {
        EndBackupKeepingPart (cancelledText);
        return;
    }
    NextBackupRequest();
    if (m_backupRequest == nullptr)
        EndBackup (completeText);
}

void TidewellDialog::ReceiveModeStep()
{
    BackupStep();
    if (m_backupRequest != nullptr && ! m_backupPollTimer.isTimerRunning())
        m_backupPollTimer.startTimer (backupPollPeriodMs);
}

juce::String TidewellDialog::WriteBackupFile (bool partial)
{
    juce::String folderPath;
    GetFolder (false, folderPath);
    const juce::File folder = juce::File::isAbsolutePath (folderPath)
                                  ? juce::File (folderPath)
                                  : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    m_backupData.flush(); // the block now holds exactly what was collected
    const auto& data = m_backupBlock;
    const auto target = MakeBackupFilePath (folder, m_backupFileName, m_backupNamePrefix, data, partial);
    auto error = m_backupWriter (target, data);
    // What is on disk must be what the unit sent.
    if (error.isEmpty() && ! FileHolds (target, data))
    {
        error = "The backup file \"" + target.getFullPathName() + "\" could not be read back as it was written.";
        target.deleteFile(); // a spoilt backup is worse than none
    }
    m_backupData.reset();
    return error;
}

juce::String TidewellDialog::BackupProgressLine (double& value) const
{
    juce::String text = "Now receiving " + m_backupStepName;
    value = 0.0;
    if (m_backupRequest != nullptr)
    {
        value = m_backupProgress;
        if (m_backupProgress < 0.0)
        {
            const int expected = m_backupRequest->GetExpectedReplies();
            const int received = m_backupRequest->GetReplyCount();
            value = expected > 0 ? (double) received / expected : 0.0;
            // The system backup's one reply says nothing as a count.
            if (expected > 0 && FunctionOf (*m_backupRequest) != kSystemBackupFunction)
                text << " (" << received << " of " << expected << ")";
        }
    }
    if (m_watch.IsCancelRequested())
        text << " (Cancel pending)";
    return text;
}
