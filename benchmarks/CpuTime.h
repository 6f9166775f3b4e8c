#pragma once
// The processor clocks the job benchmarks read beside the wall clock: what a
// loaded machine's waits do not stretch.
#include <cstdint>
#include <ctime>

namespace tk7bench
{
/** CPU time of the calling thread (CLOCK_THREAD_CPUTIME_ID) or of the whole
    process (CLOCK_PROCESS_CPUTIME_ID), in ns. */
inline int64_t CpuNs (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (int64_t) t.tv_sec * 1000000000 + t.tv_nsec;
}
} // namespace tk7bench
