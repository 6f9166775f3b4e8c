#include <benchmark/benchmark.h>

namespace tk7test
{
void InternWindowManagerAtoms();
}

// The benchmark files register themselves; this is the one entry point. The benchmarks that
// draw windows share the tests' preparation of a bare X server, made before the framework
// connects to it.
int main (int argc, char** argv)
{
    tk7test::InternWindowManagerAtoms();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
