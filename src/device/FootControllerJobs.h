#pragma once
// The foot-controller jobs of the job thread: single switches of a layout
// (jobs 20 to 23), whole layouts (24 to 26), per-preset switches (27 to 29)
// and the unlinking of every global block (30). Each walks the parameter map
// of FootControllerMap.h one blocking request at a time; the work itself is
// done by DeviceManagerThread's foot-controller operations, defined in
// FootControllerJobs.cpp.
//
// A job that is asked to exit stops at its next request; what it wrote stays
// written. Moving and swapping switches write nothing unless every read of
// the switches involved succeeded, and a switch is cleared or overwritten with
// its partner only once its own content has reached the other switch.
#include "device/DeviceManagerThread.h"

/** Gives jobs 20 to 30 their bodies for every job thread of the process, each
    only where the job has none. Every job thread of the edited model calls it
    when it is made. */
void RegisterFootControllerJobs();

/** Modes of job 23 (the low byte of its argument). */
enum PB_SWITCH_SWAP_MODE : int32_t
{
    PB_SWAP_MODE_MOVE = 1,  // S1 to S2, then S1 cleared
    PB_SWAP_MODE_COPY = 2,  // S1 to S2
    PB_SWAP_MODE_SWAP = 3   // S1 and S2 exchanged
};

/** Argument of jobs 20 to 22: switch in the low half, layout in the high half. */
constexpr juce::uint32 MakeSwitchJobArgument (int32_t layout, int32_t sw) noexcept
{
    return ((juce::uint32) layout << 16) | ((juce::uint32) sw & 0xFFFFu);
}

/** Argument of job 23: layout, first switch, second switch and mode, a byte each from the top. */
constexpr juce::uint32 MakeSwitchSwapArgument (int32_t layout, int32_t first, int32_t second, int32_t mode) noexcept
{
    return ((juce::uint32) (layout & 0xFF) << 24) | ((juce::uint32) (first & 0xFF) << 16)
           | ((juce::uint32) (second & 0xFF) << 8) | (juce::uint32) (mode & 0xFF);
}

/** Job 23 ignores any argument above this (a layout byte above 8). */
constexpr juce::uint32 kSwitchSwapArgumentLimit = 0x8FFFFFFu;
