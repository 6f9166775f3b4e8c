#include <benchmark/benchmark.h>

#include <cstring>

int RunIdleWindowBaseline();

// The benchmark files register themselves; this is the one entry point. The
// idle-window baseline runs as a child of the binary itself (see the shell's
// benchmarks).
int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--idle-window-baseline") == 0)
        return RunIdleWindowBaseline();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
