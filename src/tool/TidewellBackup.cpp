// The tool window's backups: the chooser over the window, the driver that
// sends the device's requests one at a time (each retried), the files their
// replies make, and the progress line of a running backup.
#include "tool/TidewellDialog.h"

#include "link/SysExFraming.h"
#include "tool/BackupFiles.h"
#include "tool/TK7BackupDialog.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/RectTextButton.h"

namespace
{
const juce::String completeText = "Backup complete.";
const juce::String cancelledText = "Backup has been cancelled.";
const juce::String partialLine = "\nPartial backup file written to disk.";
const juce::String timeoutText = "Message timeout: ";
const juce::String stoppedLine = "\nThe backup has been stopped; the files already written are kept.";

int FunctionOf (const DeviceMessage& request)
{
    return request.m_request.getRawDataSize() > 5 ? request.m_request.getRawData()[5] : -1;
}
} // namespace

//==============================================================================
void TidewellDialog::BACKUP_WAKE::Watch (DeviceMessage* request)
{
    {
        const juce::ScopedLock l (lock);
        watched = request;
    }
    if (request != nullptr && ! isThreadRunning())
        startThread();
    notify();
}

void TidewellDialog::BACKUP_WAKE::Stop()
{
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1); // each wait of the watcher is short
    cancelPendingUpdate();
    const juce::ScopedLock l (lock);
    watched = nullptr;
}

void TidewellDialog::BACKUP_WAKE::run()
{
    constexpr int waitMs = 2;
    while (! threadShouldExit())
    {
        bool idle = true, ended = false;
        {
            const juce::ScopedLock l (lock);
            if (watched != nullptr)
            {
                idle = false;
                watched->WaitForChange (waitMs);
                if (watched->GetState() != MESSAGE_PENDING)
                {
                    watched = nullptr;
                    ended = true;
                }
            }
        }
        if (ended)
            triggerAsyncUpdate();
        else if (idle)
            wait (-1); // until the next request is watched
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
    m_backupData.reset();
    m_backupRetryPending = false;
    m_backupRetryCount = 0;
    m_backupCancelRequested = false;
    m_device->StartBackup();
    NextBackupRequest();
    m_busy = m_backupRequest != nullptr;
    if (m_backupRequest != nullptr && ! m_backupPollTimer.isTimerRunning())
        m_backupPollTimer.startTimer (backupPollPeriodMs);
}

void TidewellDialog::NextBackupRequest()
{
    if (m_backupRetryPending)
    {
        if (m_backupRequest == nullptr)
            return;
        // The same request again, as if new.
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
    }
    else
    {
        ReleaseBackupRequest();
        if (m_device != nullptr)
            m_backupRequest.reset (m_device->NextBackupStep (m_backupNamePrefix, m_backupFileName, m_backupStepName,
                                                             m_backupProgress, m_backupItemDone));
        m_backupRetryPending = false;
        m_backupRetryCount = 0;
        m_backupRetryTime = 0;
    }
    if (m_backupRequest == nullptr)
        return;
    m_backupSentTime = m_clock();
    const auto& message = m_backupRequest->m_request;
    const bool real = message.getRawDataSize() > 2 && message.getRawData()[0] == kSysExStart;
    if (real && m_backupSender)
        m_backupSender (m_backupRequest.get());
    else if (real && m_transport != nullptr)
        m_transport->SendMessage (m_backupRequest.get());
    else
        m_backupRequest->SetState (MESSAGE_TIMED_OUT); // not sent: a failed attempt
    m_backupWake.Watch (m_backupRequest.get());
}

void TidewellDialog::ReleaseBackupRequest()
{
    if (m_backupRequest == nullptr)
        return;
    m_backupWake.Watch (nullptr);
    auto* r = m_backupRequest.get();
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
            m_backupRequest.release();
            return;
        }
    }
    m_backupRequest.reset();
}

void TidewellDialog::EndBackup (const juce::String& text)
{
    ReleaseBackupRequest();
    m_backupCancelRequested = false;
    m_backupRetryPending = false;
    m_backupItemDone = false;
    ShowResult (text);
}

void TidewellDialog::BackupStep()
{
    const auto now = m_clock();
    if (m_backupRetryPending)
    {
        if (m_backupCancelRequested)
            m_backupRetryPending = false; // the next step ends it, without sending again
        else if (now - m_backupRetryTime > backupRetryDelayMs)
        {
            NextBackupRequest();
            m_backupRetryPending = false;
        }
    }
    else if (m_backupRequest != nullptr)
    {
        int state = m_backupRequest->GetState();
        // A request the transport no longer serves (its thread stopped with
        // the ports) is taken back after its time-out, or at once on Cancel.
        if (state == MESSAGE_PENDING && m_transport != nullptr
            && (m_backupCancelRequested || (! m_connected && now - m_backupSentTime > m_backupRequest->GetTimeout()))
            && m_transport->TryRemoveMessage (m_backupRequest.get()))
            state = MESSAGE_DROPPED;

        bool next = false;
        if (state == MESSAGE_COMPLETE && m_backupRequest->GetReplyCount() == m_backupRequest->GetExpectedReplies())
        {
            juce::MemoryBlock replies;
            m_backupRequest->GetAllReplies (replies);
            m_backupData.write (replies.getData(), replies.getSize());
            next = true;
            if (m_backupItemDone)
            {
                m_backupItemDone = false;
                const auto error = WriteBackupFile (false);
                if (error.isNotEmpty())
                {
                    EndBackup (error + stoppedLine);
                    next = false;
                }
            }
        }
        else if (state != MESSAGE_PENDING)
        {
            // Timed out, dropped, or complete with another number of replies.
            if (m_backupCancelRequested)
                next = true;
            else if (m_backupRetryCount >= backupRetries)
            {
                auto text = timeoutText + m_backupStepName;
                ReleaseBackupRequest();
                if (m_backupData.getDataSize() > 0)
                {
                    const auto error = WriteBackupFile (true);
                    text += error.isEmpty() ? partialLine : "\n" + error;
                }
                EndBackup (text);
            }
            else
            {
                m_backupRetryPending = true;
                m_backupRetryTime = now;
                ++m_backupRetryCount;
            }
        }

        if (next)
        {
            if (m_backupCancelRequested)
            {
                ReleaseBackupRequest();
                juce::String text = cancelledText;
                if (m_backupData.getDataSize() > 0)
                {
                    const auto error = WriteBackupFile (true);
                    text += error.isEmpty() ? partialLine : "\n" + error;
                }
                EndBackup (text);
            }
            else
            {
                NextBackupRequest();
                if (m_backupRequest == nullptr)
                    EndBackup (completeText);
            }
        }
    }
    m_busy = m_backupRequest != nullptr;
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
    const auto data = m_backupData.getMemoryBlock();
    m_backupData.reset();
    const auto target = MakeBackupFilePath (folder, m_backupFileName, m_backupNamePrefix, data, partial);
    auto error = m_backupWriter (target, data);
    if (error.isEmpty())
    {
        // What is on disk must be what the unit sent.
        juce::MemoryBlock back;
        if (! target.loadFileAsData (back) || back != data)
        {
            error = "The backup file \"" + target.getFullPathName() + "\" could not be read back as it was written.";
            target.deleteFile(); // a spoilt backup is worse than none
        }
    }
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
    if (m_backupCancelRequested)
        text << " (Cancel pending)";
    return text;
}
