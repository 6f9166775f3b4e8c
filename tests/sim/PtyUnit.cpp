#include "sim/PtyUnit.h"

#include <poll.h>

namespace tk7sim
{
PtyUnit::PtyUnit (SimulatedUnit& u, const juce::String& linkPath) : UnitEndpoint (u), pty (linkPath)
{
    reader = std::thread ([this] { ReadLoop(); });
}

PtyUnit::~PtyUnit()
{
    StopScheduler();
    stopping = true;
    if (reader.joinable())
        reader.join();
    std::lock_guard<std::mutex> g (ptyLock);
    pty.Close();
}

bool PtyUnit::IsOpen() const
{
    std::lock_guard<std::mutex> g (ptyLock);
    return pty.IsOpen();
}

juce::String PtyUnit::GetPortPath() const
{
    std::lock_guard<std::mutex> g (ptyLock);
    return pty.GetPortPath();
}

void PtyUnit::SplitReplies (size_t bytes, int gapMs)
{
    splitBytes = bytes;
    splitGapMs = gapMs;
}

void PtyUnit::Unplug()
{
    std::lock_guard<std::mutex> g (ptyLock);
    pty.Close();
}

bool PtyUnit::PlugIn()
{
    std::lock_guard<std::mutex> g (ptyLock);
    return pty.Reopen();
}

void PtyUnit::Restart (int afterMs, int downMs)
{
    // The answer goes out before the unit goes down (a reader that has not
    // taken it within the deadline loses it, as from a real unit).
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        {
            std::lock_guard<std::mutex> g (ptyLock);
            if (pty.UnreadBySlave() <= 0)
                break;
        }
        juce::Thread::sleep (2);
    }
    // Programming: what arrives meanwhile waits unread and goes with the terminal.
    const auto down = juce::Time::getMillisecondCounter() + (juce::uint32) afterMs;
    while (! stopping && juce::Time::getMillisecondCounter() < down)
        juce::Thread::sleep (5);
    Unplug();
    const auto back = juce::Time::getMillisecondCounter() + (juce::uint32) downMs;
    while (! stopping && juce::Time::getMillisecondCounter() < back)
        juce::Thread::sleep (5);
    if (! stopping && PlugIn())
        GetUnit().WithState ([] (UnitState& s) { return ++s.updates.restarts; });
}

void PtyUnit::WriteMessage (const Bytes& message)
{
    const size_t piece = splitBytes.load();
    if (piece == 0 || piece >= message.size())
    {
        std::lock_guard<std::mutex> g (ptyLock);
        pty.Write (message.data(), message.size());
        return;
    }
    for (size_t at = 0; at < message.size(); at += piece)
    {
        {
            std::lock_guard<std::mutex> g (ptyLock);
            pty.Write (message.data() + at, std::min (piece, message.size() - at));
        }
        juce::Thread::sleep (splitGapMs.load());
    }
}

void PtyUnit::ReadLoop()
{
    // The unit's side of the assembly: a message runs from F0 to F7.
    Bytes message;
    bool inside = false;
    uint8_t buffer[4096];
    while (! stopping)
    {
        // Wait for input outside the lock: a reader that blocked while holding it
        // starved the writers (replies and unsolicited messages) for seconds.
        int descriptor;
        {
            std::lock_guard<std::mutex> g (ptyLock);
            descriptor = pty.IsOpen() ? pty.GetMasterDescriptor() : -1;
        }
        if (descriptor >= 0)
        {
            pollfd p { descriptor, POLLIN, 0 };
            ::poll (&p, 1, 5);
        }
        int n;
        {
            std::lock_guard<std::mutex> g (ptyLock);
            n = pty.IsOpen() ? pty.Read (buffer, sizeof (buffer), 0) : -1;
        }
        if (n < 0)
        {
            juce::Thread::sleep (5);
            continue;
        }
        for (int i = 0; i < n; ++i)
        {
            const uint8_t b = buffer[i];
            if (b == 0xF0)
            {
                message.assign (1, b);
                inside = true;
            }
            else if (inside)
            {
                message.push_back (b);
                if (b == 0xF7)
                {
                    inside = false;
                    HandleIncoming (message.data(), message.size());
                    if (GetUnit().TakeUnplugRequest())
                    {
                        Unplug(); // the cable comes out at this message
                        break;
                    }
                    if (int afterMs = 0, downMs = 0; GetUnit().TakeRestartRequest (afterMs, downMs))
                    {
                        Restart (afterMs, downMs);
                        break;
                    }
                }
                else if (message.size() > 65536)
                    inside = false;
            }
        }
    }
}
} // namespace tk7sim
