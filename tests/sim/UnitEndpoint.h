#pragma once
// What stands between the simulated unit and a port: it hands each whole
// message from the editor to the unit and sends the replies back, with the
// faults a test asks for (delay, drop, corrupt, duplicate) and messages the
// unit sends of its own accord.
#include "sim/SimulatedUnit.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tk7sim
{
class UnitEndpoint
{
public:
    explicit UnitEndpoint (SimulatedUnit& unit);
    virtual ~UnitEndpoint();

    SimulatedUnit& GetUnit() noexcept { return unit; }

    // Faults, each for the next replies the unit sends
    void SetReplyDelay (int ms);
    /** Drops `count` replies after letting `after` more go through. */
    void DropNextReplies (int count, int after = 0);
    void CorruptNextReplies (int count);
    void DuplicateNextReplies (int count);
    /** Holds back each of the next replies by its own time (ms), one entry
        per reply; a reply held past the editor's time-out arrives late, and
        replies without a delay overtake it. */
    void DelayNextReplies (const std::vector<int>& delays);

    /** While on, every reply waits; switched off, the waiting replies go out
        in order. The editor's requests then queue behind the first one. */
    void HoldReplies (bool hold);
    int HeldReplyCount();

    /** Sends a message as the unit, now, outside any exchange. */
    void SendUnsolicited (const Bytes& message);

    /** A whole message from the editor. */
    void HandleIncoming (const uint8_t* message, size_t size);

protected:
    /** Writes one whole message toward the editor. */
    virtual void WriteMessage (const Bytes& message) = 0;
    /** Subclasses call this first in their destructor. */
    void StopScheduler();
    /** Waits until every reply scheduled so far has been written, at most
        `limitMs`; false when some are still waiting. */
    bool WaitUntilRepliesOut (int limitMs);

private:
    void Emit (Bytes reply, int extraDelayMs = 0);
    void SchedulerLoop();

    SimulatedUnit& unit;

    std::mutex faultLock;
    int delayMs = 0;
    int drop = 0, dropAfter = 0, corrupt = 0, duplicate = 0;
    std::deque<int> delays;
    bool holding = false;
    std::vector<Bytes> held;

    struct Pending
    {
        juce::uint32 due;
        Bytes message;
    };
    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<Pending> pending;
    int writing = 0; // taken from `pending`, being written
    bool stopping = false;
    std::thread scheduler;
};
} // namespace tk7sim
