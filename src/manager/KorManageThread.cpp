/*
 * Runs one batch job over a list of items on a worker thread while the window's thread fills the
 * list, starts, pauses and polls. Items and job number are set first, then Start launches run,
 * which picks the job body and at the end works out the result from the done flags. ForEachItem
 * gives the jobs their pause and stop handling, and ReadEachItem builds on it to keep one further
 * request queued. The list is frozen while the thread runs, so item pointers stay valid outside
 * the item lock; separate locks guard progress, the paused flag and the queued request.
 */
#include "manager/KorManageThread.h"

#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "device/PresetNumbers.h"

namespace
{
// Longest sleep between two looks at the paused flag; a notify ends it sooner.
constexpr int kPauseLookMs = 100;
} // namespace

KorManageThread::KorManageThread (const DeviceThreadContext& context, const DEVICE_INFO& identity)
    : DeviceManagerThread (context, identity, "KorManageThread"),
      m_layoutManager (context.layoutManager)
{
    // A block record that does not come at once is not asked for again.
    m_blockInfoAttempts = 1;
    // JUCE calls the listener on whichever thread signals the exit, so CancelAhead can run
    // alongside the job.
    addListener (&m_exitListener);
}

KorManageThread::~KorManageThread()
{
    // The job works on this object's items: it must be over before they go.
    StopJob (-1);
    // Removed only after the stop, so that an exit signalled by it can still take back a queued
    // request.
    removeListener (&m_exitListener);
}

//==============================================================================
void KorManageThread::ClearItems()
{
    if (isThreadRunning())
        return;
    const juce::ScopedLock sl (m_itemLock);
    // These are plain pointers into m_items, so they go under the same lock, before the items they
    // point to are deleted.
    m_doneItems.clear();
    m_doneTaken = 0;
    m_items.clear();
}

// Items are worked on in the order they were added. Nothing is merged: a slot added twice is
// handled twice.
void KorManageThread::AddItem (int32_t listIndex, int32_t slotNumber, const juce::MemoryBlock& data, bool rename,
                               const juce::String& name)
{
    if (isThreadRunning())
        return;
    auto item = std::make_unique<MANAGE_ITEM>();
    item->listIndex = listIndex;
    item->slotNumber = slotNumber;
    if (! data.isEmpty())
        item->data = data;
    item->rename = rename;
    item->name = name;
    const juce::ScopedLock sl (m_itemLock);
    // The array takes ownership and deletes the item when the list is cleared.
    m_items.add (item.release());
}

void KorManageThread::AddLocation (int32_t listIndex, int32_t slotNumber)
{
    AddItem (listIndex, slotNumber, {}, false, {});
}

void KorManageThread::SetJobNumber (int32_t job)
{
    if (! isThreadRunning())
        m_jobNumber = job;
}

bool KorManageThread::Start()
{
    if (isThreadRunning())
        return false;
    {
        // Reset before the thread starts, so that the first TakeNewlyDone of this job can't return
        // rows of the job before.
        const juce::ScopedLock sl (m_itemLock);
        m_doneItems.clear();
        m_doneTaken = 0;
    }
    return StartJob (0, 0);
}

void KorManageThread::SetPaused (bool paused)
{
    {
        // The flag is set before CancelAhead runs. ReadEachItem does the reverse, publishing its
        // queued request and then looking at the flag, so whichever comes second sees the other
        // and no request slips through a pause.
        const juce::ScopedLock sl (m_pauseLock);
        m_paused = paused;
    }
    if (paused)
        CancelAhead(); // nothing new reaches the unit while paused
    else
        notify(); // the job looks again at once
}

void KorManageThread::CancelAhead()
{
    // Held across the cancel because the job clears m_ahead under this lock before it may free the
    // request; the pointer therefore can't dangle here.
    const juce::ScopedLock sl (m_aheadLock);
    if (m_ahead != nullptr && m_transport != nullptr && m_ahead->RequestCancel())
        m_transport->RequestFlush();
}

bool KorManageThread::IsPaused() const
{
    const juce::ScopedLock sl (m_pauseLock);
    return m_paused;
}

void KorManageThread::GetProgress (double& fraction, juce::String& text) const
{
    const juce::ScopedLock sl (m_progressLock);
    fraction = m_progress;
    text = m_progressText;
}

int KorManageThread::GetItemCount() const
{
    const juce::ScopedLock sl (m_itemLock);
    return m_items.size();
}

bool KorManageThread::IsItemDone (int index) const
{
    const juce::ScopedLock sl (m_itemLock);
    // OwnedArray returns null for an index out of range, so a bad index reads as not done.
    const auto* item = m_items[index];
    return item != nullptr && item->done;
}

void KorManageThread::TakeNewlyDone (std::vector<int32_t>& listIndexes)
{
    listIndexes.clear();
    const juce::ScopedLock sl (m_itemLock);
    // m_doneTaken is a cursor into the done list. With five items done and three taken before,
    // this returns entries 3 and 4 and leaves the cursor at 5.
    for (; m_doneTaken < m_doneItems.size(); ++m_doneTaken)
        listIndexes.push_back (m_doneItems[m_doneTaken]->listIndex);
}

int32_t KorManageThread::GetItemListIndex (int index) const
{
    const juce::ScopedLock sl (m_itemLock);
    const auto* item = m_items[index];
    return item != nullptr ? item->listIndex : -1;
}

const MANAGE_ITEM* KorManageThread::GetItem (int index) const
{
    if (isThreadRunning())
        return nullptr;
    const juce::ScopedLock sl (m_itemLock);
    return m_items[index];
}

//==============================================================================
void KorManageThread::run()
{
    SetProgress (0.0, {});
    if (m_transport == nullptr)
    {
        SetJobResult (JOB_RESULT_NO_TRANSPORT);
        return;
    }

    switch (m_jobNumber)
    {
        case MANAGE_JOB_WRITE_PRESETS: RunWritePresets(); break;
        case MANAGE_JOB_WRITE_CABS: RunWriteCabs(); break;
        case MANAGE_JOB_WRITE_NAM_MODELS: RunWriteNamModels(); break;
        case MANAGE_JOB_EXPORT_PRESETS: RunExportPresets(); break;
        case MANAGE_JOB_EXPORT_CABS: RunExportCabs(); break;
        case MANAGE_JOB_EXPORT_NAM_MODELS: RunExportNamModels(); break;
        case MANAGE_JOB_UPDATE_AMP_CHANNELS: RunUpdateAmpChannels(); break;
        case MANAGE_JOB_SOFT_RESET_AMP_CHANNELS: RunAmpSoftReset(); break;
        case MANAGE_JOB_EXPORT_PRESET_BLOCKS: RunExportPresetBlocks(); break;
        default:
            // Returns before the tally below, where an empty list would otherwise count as done.
            SetJobResult (JOB_RESULT_UNKNOWN_JOB);
            return;
    }
    // Done only when every item is: one item that did not reach the unit (or
    // was not read from it) makes the job a failed one, the last item too. A
    // job ended early is stopped when the user asked for it; one the lost
    // link ended (the wait signals the exit itself then) has failed.
    bool everyItemDone = true;
    {
        const juce::ScopedLock sl (m_itemLock);
        // An empty list leaves this true. A stop that arrives during the last item still gives a
        // done job if that item succeeds.
        for (const auto* item : m_items)
            everyItemDone = everyItemDone && item->done;
    }
    SetJobResult (everyItemDone                                             ? JOB_RESULT_DONE
                  : threadShouldExit() && m_transport->IsConnected()        ? JOB_RESULT_STOPPED
                                                                            : JOB_RESULT_FAILED);
}

void KorManageThread::ForEachItem (const std::function<void (int, int, MANAGE_ITEM&)>& work, bool pauseAfter)
{
    // The list does not change while the job runs, so its items stay put.
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        if (! pauseAfter && ! WaitWhilePaused())
            break;
        // The item lock covers only the lookup; the work runs without it, so the window can poll
        // during a long exchange.
        if (auto* item = ItemAt (i))
            work (i, count, *item);
        // With pauseAfter the wait also follows the last item, so a paused job does not end until
        // it is resumed or stopped.
        if (pauseAfter ? ! WaitWhilePaused() : threadShouldExit())
            break;
    }
}

MANAGE_ITEM* KorManageThread::ItemAt (int index) const
{
    const juce::ScopedLock sl (m_itemLock);
    return m_items[index];
}

bool KorManageThread::WaitWhilePaused()
{
    for (;;)
    {
        if (threadShouldExit())
            return false;
        if (! IsPaused())
            return true;
        wait (kPauseLookMs); // woken early by a resume or a stop
    }
}

void KorManageThread::SetProgress (double fraction, const juce::String& text)
{
    const juce::ScopedLock sl (m_progressLock);
    m_progress = fraction;
    m_progressText = text;
}

void KorManageThread::MarkDone (MANAGE_ITEM& item)
{
    // The flag and the done list change under one lock, so the window never sees one without the
    // other.
    const juce::ScopedLock sl (m_itemLock);
    m_doneItems.push_back (&item);
    item.done = true;
}

int32_t KorManageThread::ShownPreset (int32_t location) const
{
    return FirstPresetNumber (m_configuration) + location;
}

//==============================================================================
bool KorManageThread::ExchangeLong (int subFunction, juce::uint32 value, juce::MidiMessage* reply)
{
    // The longer time-out is swapped in for this one exchange and put back whether or not it
    // completed.
    const auto usual = m_requestTimeoutMs;
    m_requestTimeoutMs = m_longRequestTimeoutMs;
    int wait = 0;
    const bool completed = Exchange (m_codec.GateSubFunction (subFunction), 0, 0, value, nullptr, 0, wait, reply);
    m_requestTimeoutMs = usual;
    return completed;
}

void KorManageThread::ReadEachItem (const std::function<juce::String (int, int, const MANAGE_ITEM&)>& text,
                                    const std::function<bool (const MANAGE_ITEM&, DeviceMessage*)>& build,
                                    const std::function<bool (const DeviceMessage*)>& accept)
{
    if (m_transport == nullptr)
        return;
    const auto send = [&] (const MANAGE_ITEM& item) {
        auto request = std::make_unique<DeviceMessage> (m_longRequestTimeoutMs);
        if (! build (item, request.get()))
            return std::unique_ptr<DeviceMessage>();
        // The transport works on a bare pointer, so every request sent here is waited for before
        // its owner lets it go.
        m_transport->SendMessage (request.get());
        return request;
    };
    std::unique_ptr<DeviceMessage> ahead; // the next item's request, queued behind the one in hand
    const auto takeAhead = [&] {
        const juce::ScopedLock sl (m_aheadLock);
        m_ahead = nullptr;
        return std::move (ahead);
    };

    ForEachItem ([&] (int i, int count, MANAGE_ITEM& item) {
        // Counts the items before this one: the third of four shows 0.5.
        SetProgress (i / (double) count, text (i, count, item));
        auto request = takeAhead();
        // One a pause took back is asked for again now, in its place.
        if (request != nullptr && request->IsCancelled() && WaitForReply (request.get()) == MESSAGE_DROPPED)
            request.reset();
        // Also serves the first item, which nothing queued ahead.
        if (request == nullptr && ! threadShouldExit())
            request = send (item);
        if (request == nullptr)
            return;
        if (! threadShouldExit() && ! IsPaused())
            if (const auto* next = ItemAt (i + 1))
            {
                auto queued = send (*next);
                {
                    // Owner and shared pointer change together, so CancelAhead finds either no
                    // request or a live one.
                    const juce::ScopedLock sl (m_aheadLock);
                    ahead = std::move (queued);
                    m_ahead = ahead.get();
                }
                if (threadShouldExit() || IsPaused())
                    CancelAhead(); // the pause or stop came while it was being queued
            }
        // On a time-out or other failure the item's data and flag stay untouched, and the loop
        // moves on.
        if (WaitForReply (request.get()) != MESSAGE_COMPLETE)
            return;

        juce::MemoryBlock replies;
        // Checked before the item lock is taken, so the window's polling doesn't wait for it.
        const bool accepted = accept (request.get());
        if (accepted)
            request->GetAllReplies (replies);
        const juce::ScopedLock sl (m_itemLock);
        // Refused replies were never copied, so this empties the item's data.
        item.data = std::move (replies);
        if (accepted)
            m_doneItems.push_back (&item);
        item.done = accepted;
    });
    // Asked for before a stop: the transport lets go of it before it goes.
    if (auto last = takeAhead())
        WaitForReply (last.get());
}
