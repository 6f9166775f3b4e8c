#pragma once
// Waiting as a requester does, for tests and benchmarks that talk to the
// simulated unit. Every wait has a limit: a request that never ends is a
// failure to report, not a reason to hang.
#include "link/DeviceMessage.h"

#include <juce_core/juce_core.h>

namespace tk7sim
{
inline int WaitForEnd (DeviceMessage& m, int limitMs = 15000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    for (;;)
    {
        const int s = m.GetState();
        if (s != MESSAGE_PENDING || (int) (juce::Time::getMillisecondCounter() - end) > 0)
            return s;
        m.WaitForChange (20);
    }
}

template <typename Condition>
bool Eventually (Condition c, int limitMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! c())
    {
        if ((int) (juce::Time::getMillisecondCounter() - end) > 0)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}
} // namespace tk7sim
