#pragma once
// Running the framework's message loop from a test on the message thread,
// for code whose timers and asynchronous updates deliver there.
#include <juce_events/juce_events.h>

#include <memory>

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

/** Delivers every message posted before the call, and what those post in
    turn: the queue is first in, first out, so a marker posted now arrives
    after them. False when the marker did not arrive within the limit. */
inline bool DeliverPostedMessages (int limitMs = 10000)
{
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        return true; // a loop told to stop delivers nothing more
    for (int round = 0; round < 2; ++round)
    {
        auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        if (! RunMessageLoopUntil ([&] { return *reached; }, limitMs))
            return false;
    }
    return true;
}
} // namespace tk7test
