/*
 * Passes each editor message to the simulated unit and sends its replies on, either at once on the
 * calling thread or through a queue that a scheduler thread empties by due time. Every reply goes
 * through Emit, which applies hold, drop, corruption, duplication and delay in that order;
 * unsolicited messages bypass it. The fault settings and held replies are guarded by faultLock,
 * the queue and its flags by queueLock, and the two are not held together.
 */
#include "sim/UnitEndpoint.h"

#include <algorithm>

namespace tk7sim
{
UnitEndpoint::UnitEndpoint (SimulatedUnit& u) : unit (u)
{
    scheduler = std::thread ([this] { SchedulerLoop(); });
}

UnitEndpoint::~UnitEndpoint()
{
    // A subclass's WriteMessage is already gone here, so the subclass must have stopped the thread
    // itself; this call then finds nothing to join.
    StopScheduler();
}

void UnitEndpoint::StopScheduler()
{
    {
        std::lock_guard<std::mutex> g (queueLock);
        // Set under the lock, so the loop cannot miss it between testing the flag and starting to
        // wait.
        stopping = true;
    }
    queueChanged.notify_all();
    if (scheduler.joinable())
        scheduler.join();
}

void UnitEndpoint::SetReplyDelay (int ms)
{
    std::lock_guard<std::mutex> g (faultLock);
    delayMs = ms;
}

void UnitEndpoint::DropNextReplies (int count, int after)
{
    std::lock_guard<std::mutex> g (faultLock);
    drop = count;
    dropAfter = after;
}

void UnitEndpoint::CorruptNextReplies (int count)
{
    std::lock_guard<std::mutex> g (faultLock);
    corrupt = count;
}

void UnitEndpoint::DuplicateNextReplies (int count)
{
    std::lock_guard<std::mutex> g (faultLock);
    duplicate = count;
}

void UnitEndpoint::DelayNextReplies (const std::vector<int>& next)
{
    std::lock_guard<std::mutex> g (faultLock);
    delays.assign (next.begin(), next.end());
}

void UnitEndpoint::SendUnsolicited (const Bytes& message)
{
    WriteMessage (message);
}

void UnitEndpoint::HandleIncoming (const uint8_t* message, size_t size)
{
    auto replies = unit.Answer (message, size);
    const int hold = unit.TakeReplyHold();
    for (auto& reply : replies)
        Emit (std::move (reply), hold);
}

void UnitEndpoint::HoldReplies (bool hold)
{
    std::vector<Bytes> release;
    {
        std::lock_guard<std::mutex> g (faultLock);
        holding = hold;
        if (! hold)
            release.swap (held);
    }
    // Sent after faultLock is released, because Emit takes that lock again; drops, corruption and
    // delays therefore act now.
    for (auto& reply : release)
        Emit (std::move (reply));
}

int UnitEndpoint::HeldReplyCount()
{
    std::lock_guard<std::mutex> g (faultLock);
    return (int) held.size();
}

void UnitEndpoint::Emit (Bytes reply, int extraDelayMs)
{
    int copies = 1;
    int delay;
    {
        std::lock_guard<std::mutex> g (faultLock);
        if (holding)
        {
            held.push_back (std::move (reply));
            return;
        }
        // With count 2 and after 1, the first reply only lowers dropAfter and goes out, and the
        // next two are lost.
        if (drop > 0 && dropAfter > 0)
            --dropAfter;
        else if (drop > 0)
        {
            --drop;
            return;
        }
        if (corrupt > 0 && reply.size() >= 2)
        {
            --corrupt;
            reply[reply.size() - 2] ^= 0x01; // checksum no longer holds
        }
        if (duplicate > 0)
        {
            --duplicate;
            copies = 2;
        }
        delay = delayMs;
        if (! delays.empty())
        {
            // A listed delay replaces the general one for a single reply; the unit's own hold is
            // added to either.
            delay = delays.front();
            delays.pop_front();
        }
        delay += extraDelayMs;
    }

    if (delay <= 0)
    {
        for (int i = 0; i < copies; ++i)
            WriteMessage (reply);
        return;
    }
    {
        // Kept in order of due time, so a short delay overtakes a long one.
        std::lock_guard<std::mutex> g (queueLock);
        const auto due = juce::Time::getMillisecondCounter() + (juce::uint32) delay;
        // The signed difference still orders times when the millisecond counter wraps. Equal due
        // times keep their sending order.
        auto at = std::find_if (pending.begin(), pending.end(),
                                [due] (const Pending& p) { return (int) (p.due - due) > 0; });
        for (int i = 0; i < copies; ++i)
            at = std::next (pending.insert (at, { due, reply }));
    }
    queueChanged.notify_all();
}

void UnitEndpoint::SchedulerLoop()
{
    std::unique_lock<std::mutex> g (queueLock);
    while (! stopping)
    {
        if (pending.empty())
        {
            queueChanged.wait (g);
            continue;
        }
        const auto now = juce::Time::getMillisecondCounter();
        const int left = (int) (pending.front().due - now);
        if (left > 0)
        {
            queueChanged.wait_for (g, std::chrono::milliseconds (left));
            continue;
        }
        auto message = std::move (pending.front().message);
        pending.pop_front();
        // Counted while the lock is open, so WaitUntilRepliesOut does not take an empty queue for
        // a finished write.
        ++writing;
        g.unlock();
        WriteMessage (message);
        g.lock();
        --writing;
        queueChanged.notify_all();
    }
}

bool UnitEndpoint::WaitUntilRepliesOut (int limitMs)
{
    std::unique_lock<std::mutex> g (queueLock);
    return queueChanged.wait_for (g, std::chrono::milliseconds (limitMs),
                                  [this] { return stopping || (pending.empty() && writing == 0); });
}
} // namespace tk7sim
