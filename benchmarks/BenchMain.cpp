#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace tk7test
{
void InternWindowManagerAtoms();
}

int RunIdleWindowBaseline();
int RunStartupProbe (const char* kind, const char* startedNs);
int RunPtyAnswerer (const char* path);

namespace
{
/** A reporter that, once a benchmark has reported, delivers what it left in
    the message queue: each benchmark starts from a drained loop, and none is
    slowed by the messages of one before it. */
template <typename Reporter>
class Draining : public Reporter
{
public:
    using Reporter::Reporter;
    void ReportRuns (const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
    {
        Reporter::ReportRuns (runs);
        tk7bench::DrainMessageLoop();
    }
};

std::unique_ptr<benchmark::BenchmarkReporter> MakeDisplayReporter (int argc, char** argv)
{
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], "--benchmark_format=", 19) == 0)
            format = argv[i] + 19;
    if (format == "json")
        return std::make_unique<Draining<benchmark::JSONReporter>>();
    // The library marks its CSV reporter as going away; it is still the one that writes CSV.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (format == "csv")
        return std::make_unique<Draining<benchmark::CSVReporter>>();
#pragma GCC diagnostic pop
    return std::make_unique<Draining<benchmark::ConsoleReporter>> (
        ::isatty (STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None);
}
} // namespace

// The benchmark files register themselves; this is the one entry point. The benchmarks that
// draw windows share the tests' preparation of a bare X server, made before the framework
// connects to it. The idle-window baseline, the start-up probes and the answering end of the
// round-trip floor run as children of the binary itself (see the shell's and the floor's benchmarks).
int main (int argc, char** argv)
{
    if (argc > 2 && std::strcmp (argv[1], "--pty-answerer") == 0)
        return RunPtyAnswerer (argv[2]);
    tk7test::InternWindowManagerAtoms();
    if (argc > 1 && std::strcmp (argv[1], "--idle-window-baseline") == 0)
        return RunIdleWindowBaseline();
    if (argc > 3 && std::strcmp (argv[1], "--startup-probe") == 0)
        return RunStartupProbe (argv[2], argv[3]);

    const auto reporter = MakeDisplayReporter (argc, argv); // before Initialize takes its flags away
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks (reporter.get());
    benchmark::Shutdown();
    return 0;
}
