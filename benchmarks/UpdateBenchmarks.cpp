// A 64 MB installer from the loopback HTTPS service: through the installer
// download thread (4096-byte chunks, progress and cancel looked at between
// them, the file written through a temporary file and renamed), and as a bare
// libcurl transfer of the same body into memory, the baseline. The thread is
// meant to keep at least 0.7 of the baseline's rate.
#include "support/HttpsTestService.h"
#include "updates/AutoUpdate.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <ctime>
#include <memory>
#include <string>

namespace
{
constexpr size_t kInstallerBytes = 64 * 1024 * 1024;

/** One service with the installer for the whole run. */
struct InstallerService
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tk7-bench-dl", "");
    std::unique_ptr<tk7test::HttpsTestService> service;

    InstallerService()
    {
        root.createDirectory();
        juce::MemoryBlock body (kInstallerBytes);
        for (size_t i = 0; i < kInstallerBytes; ++i)
            static_cast<uint8_t*> (body.getData())[i] = (uint8_t) (i * 31 + 7);
        root.getChildFile ("tk7.deb").replaceWithData (body.getData(), body.getSize());
        service = std::make_unique<tk7test::HttpsTestService> (tk7test::ServiceCertificate::trusted, root);
    }
    ~InstallerService()
    {
        service.reset();
        root.deleteRecursively();
    }

    static InstallerService& Get()
    {
        static InstallerService instance;
        return instance;
    }
};

/** CPU time of the whole process (the service's threads too, alike in both), in ms:
    a figure the machine's other load does not stretch as it does the wall. */
double ProcessCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1e3 + (double) t.tv_nsec * 1e-6;
}

size_t Collect (char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*> (user)->append (data, size * count);
    return size * count;
}
} // namespace

static void BM_InstallerDownloadThread (benchmark::State& state)
{
    auto& s = InstallerService::Get();
    if (! s.service->IsRunning())
    {
        state.SkipWithError ("the loopback service did not start");
        return;
    }
    const auto target = s.root.getChildFile ("out/tk7.deb");
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state)
    {
        UpdateNet::DownloadControl control;
        ORNAutoUpdateDownloadThread thread;
        thread.m_url = juce::URL (s.service->Url ("/tk7.deb"));
        thread.m_caFile = tk7test::HttpsTestService::CaFile().getFullPathName();
        thread.m_control = &control;
        thread.m_file = target;
        thread.startThread();
        thread.waitForThreadToExit (-1);
        if (thread.m_status != UpdateNet::done)
            state.SkipWithError ("the download failed");
    }
    state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpuStart) / (double) state.iterations();
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) kInstallerBytes);
}
BENCHMARK (BM_InstallerDownloadThread)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

static void BM_InstallerDownloadBareCurl (benchmark::State& state)
{
    auto& s = InstallerService::Get();
    if (! s.service->IsRunning())
    {
        state.SkipWithError ("the loopback service did not start");
        return;
    }
    const auto url = s.service->Url ("/tk7.deb").toStdString();
    const auto ca = tk7test::HttpsTestService::CaFile().getFullPathName().toStdString();
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state)
    {
        std::string body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt (curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt (curl, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt (curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform (curl) != CURLE_OK || body.size() != kInstallerBytes)
            state.SkipWithError ("the transfer failed");
        curl_easy_cleanup (curl);
    }
    state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpuStart) / (double) state.iterations();
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) kInstallerBytes);
}
BENCHMARK (BM_InstallerDownloadBareCurl)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
