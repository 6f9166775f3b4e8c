#pragma once
// What a panel asks of the simulated unit over a fixed span of its injected
// clock, ticked as the main window ticks (every 33 ms, each tick's answers in
// before the next), and the checks its refresh periods allow: never the same
// question again within a period, no more questions than the periods hold.
#include "sim/SimulatedUnit.h"

#include <juce_core/juce_core.h>

#include <map>
#include <tuple>
#include <vector>

namespace tk7test
{
constexpr juce::uint32 kPanelTickMs = 33, kPanelSpanMs = 3000;

/** A question the unit received, with the clock's time of the tick that sent it. */
struct AskedAt
{
    juce::uint32 at;
    tk7sim::Generic request;
};

/** Moves `now` on by one tick at a time over the span; after each `tick` the
    unit's log of that tick is taken (`takeLog` returns it and clears it). */
template <typename TickFn, typename TakeLogFn>
std::vector<AskedAt> AskedOverSpan (juce::uint32& now, TickFn tick, TakeLogFn takeLog)
{
    std::vector<AskedAt> asked;
    takeLog();
    for (juce::uint32 elapsed = 0; elapsed < kPanelSpanMs; elapsed += kPanelTickMs)
    {
        now += kPanelTickMs;
        tick();
        for (auto& q : takeLog())
            asked.push_back ({ now, q });
    }
    return asked;
}

/** The questions of one sub-function (all of them for -1). */
inline std::vector<AskedAt> OfSubFunction (const std::vector<AskedAt>& asked, int subFunction)
{
    std::vector<AskedAt> out;
    for (auto& a : asked)
        if (subFunction < 0 || a.request.subFunction == (uint32_t) subFunction)
            out.push_back (a);
    return out;
}

/** The shortest time between two equal questions (sub-function, block,
    parameter, data); the whole span when nothing was asked twice. */
inline juce::uint32 ShortestRepeat (const std::vector<AskedAt>& asked)
{
    std::map<std::tuple<uint32_t, uint32_t, uint32_t, tk7sim::Bytes>, juce::uint32> last;
    juce::uint32 shortest = kPanelSpanMs;
    for (auto& a : asked)
    {
        const auto key = std::make_tuple (a.request.subFunction, a.request.effect, a.request.parameter, a.request.data);
        if (auto it = last.find (key); it != last.end())
            shortest = std::min (shortest, a.at - it->second);
        last[key] = a.at;
    }
    return shortest;
}

/** How many questions a period of `periodMs` lets through over the span when
    each period asks at most `perPeriod`. */
inline size_t AllowedOverSpan (juce::uint32 periodMs, size_t perPeriod)
{
    return (kPanelSpanMs / periodMs + 1) * perPeriod;
}
} // namespace tk7test
