#include <benchmark/benchmark.h>

// The benchmark files register themselves; this is the one entry point.
BENCHMARK_MAIN();
