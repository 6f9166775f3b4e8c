#pragma once
// Running the framework's message loop from a test on the message thread,
// for code whose timers and asynchronous updates deliver there.
#include <juce_events/juce_events.h>

namespace tk7test
{
/** Dispatches messages until `done` holds or `limitMs` passed; the last
    answer of `done`. */
template <typename Condition>
bool RunMessageLoopUntil (Condition done, int limitMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! done())
    {
        if ((int) (juce::Time::getMillisecondCounter() - end) > 0)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}
} // namespace tk7test
