#pragma once
// A number that came from outside (a float of the unit's, a double of a
// reply, a typed value) as an integer: truncated toward zero, held at the
// nearest end of the range when it lies beyond, 0 when it is not a number.
// A plain cast of such a number is undefined behaviour.
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

inline juce::int32 TruncatedInt32 (double value) noexcept
{
    if (std::isnan (value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<juce::int32>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<juce::int32>::min();
    return (juce::int32) value;
}

inline juce::int64 TruncatedInt64 (double value) noexcept
{
    // 2^63 is the first double past the range; -2^63 itself still fits.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan (value))
        return 0;
    if (value >= kTwoTo63)
        return std::numeric_limits<juce::int64>::max();
    if (value < -kTwoTo63)
        return std::numeric_limits<juce::int64>::min();
    return (juce::int64) value;
}
