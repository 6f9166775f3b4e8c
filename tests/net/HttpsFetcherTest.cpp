/*
 * Drives HttpsFetcher against a local HTTPS service and checks which FetchFailure each situation
 * ends in. Tests that need a peer start an HttpsTestService, build a request through RequestFor,
 * adjust its fields and pass it to the blocking Fetch call. The service picks its behaviour from
 * the path, so a test selects a fault by its URL. Started has to pass before the first request,
 * because the URLs come from the running service. Timing, cancelling, chunked delivery and the
 * service's request log are checked the same way.
 */
#include "net/HttpsFetcher.h"

#include "support/HttpsTestService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using net::FetchFailure;
using net::FetchRequest;
using net::HttpsFetcher;
using tk7test::HttpsTestService;
using tk7test::ServiceCertificate;

namespace
{
// Twice the cap below, so a body of this size is too large whether its length is announced or
// found out while reading.
constexpr int64_t kServedBigSize = 2 * 1024 * 1024;
constexpr int64_t kTestCap = 1024 * 1024;

// Starts from a request that trusts the test CA and stops at 1 MiB. Tests change single fields
// afterwards, so a case differs from this baseline only where it says so.
FetchRequest RequestFor (const juce::String& url)
{
    FetchRequest r;
    r.url = url;
    r.caFile = HttpsTestService::CaFile().getFullPathName();
    r.maxBodyBytes = kTestCap;
    return r;
}

::testing::AssertionResult Started (const HttpsTestService& s)
{
    // Carries the service's own error text into the ASSERT_TRUE message, so a service that did not
    // start is reported as such and not as a fetch failure.
    if (s.IsRunning())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s.Error();
}
} // namespace

TEST (HttpsFetcher, EachServiceModeEndsInItsFailureKind)
{
    HttpsTestService service (ServiceCertificate::trusted, {}, kServedBigSize);
    ASSERT_TRUE (Started (service));

    const struct
    {
        const char* path;
        FetchFailure expected;
    } cases[] = {
        { "/ok", FetchFailure::none },
        { "/mode/404", FetchFailure::status },
        { "/mode/cut", FetchFailure::connection },
        { "/mode/oversize", FetchFailure::tooLarge },   // announced length above the cap
        { "/mode/nolength", FetchFailure::tooLarge },   // no length: the cap holds while reading
        { "/mode/redirect-http", FetchFailure::redirect },
        { "/redirect/5", FetchFailure::none },
        { "/redirect/6", FetchFailure::redirect },
        { "/mode/html", FetchFailure::none },           // the transport's part is fine; readers judge
    };
    // One service answers all the paths in turn. The five-hop and six-hop rows mark the redirect
    // limit from both sides: five are followed, the sixth ends the request.
    for (const auto& c : cases)
    {
        const auto result = HttpsFetcher::Fetch (RequestFor (service.Url (c.path)));
        EXPECT_EQ (result.failure, c.expected)
            << c.path << ": " << net::FailureName (result.failure) << " (" << result.detail << ")";
    }
    // Without an onChunk receiver the body is collected in the result.
    EXPECT_EQ (HttpsFetcher::Fetch (RequestFor (service.Url ("/ok"))).body.toString(), "{\"ok\":true}");
}

TEST (HttpsFetcher, OnlyHttpsAddressesAreFetched)
{
    // No service runs here, so the refusal has to come from the address itself. The first three
    // have another scheme, the next two have no host, and the last two have no scheme at all.
    for (auto url : { "http://127.0.0.1:9/ok", "file:///etc/passwd", "ftp://127.0.0.1/x", "https://", "https:///x",
                      "127.0.0.1/ok", "" })
        EXPECT_EQ (HttpsFetcher::Fetch (RequestFor (url)).failure, FetchFailure::badAddress) << url;
}

TEST (HttpsFetcher, PeersThatDoNotVerifyAreRefused)
{
    const struct
    {
        ServiceCertificate certificate;
        bool trustTestCa;
        const char* what;
    } cases[] = {
        { ServiceCertificate::otherCa, true, "a CA the caller does not trust" },
        { ServiceCertificate::otherHost, true, "a certificate for another host" },
        { ServiceCertificate::trusted, false, "the test CA is not in the system store" },
    };
    // The certificate is given at construction, so each row needs a service of its own.
    for (const auto& c : cases)
    {
        HttpsTestService service (c.certificate);
        ASSERT_TRUE (Started (service));
        auto request = RequestFor (service.Url ("/ok"));
        // An empty caFile leaves the system store to decide, and the test CA is not in it.
        if (! c.trustTestCa)
            request.caFile = {};
        const auto result = HttpsFetcher::Fetch (request);
        EXPECT_EQ (result.failure, FetchFailure::tls) << c.what << ": " << result.detail;
        // Verification comes before any content: a refused peer must not leave a single body byte
        // in the result.
        EXPECT_TRUE (result.body.isEmpty());
    }
}

TEST (HttpsFetcher, ANoOneListeningIsAConnectionFailure)
{
    // Declared outside the block because the service is destroyed at the closing brace. That
    // yields a port that was in use a moment ago and has no listener by the time of the fetch.
    int port = 0;
    {
        HttpsTestService service;
        ASSERT_TRUE (Started (service));
        port = service.Port();
    }
    const auto result = HttpsFetcher::Fetch (RequestFor ("https://127.0.0.1:" + juce::String (port) + "/ok"));
    EXPECT_EQ (result.failure, FetchFailure::connection) << result.detail;
}

TEST (HttpsFetcher, TimeLimitsEndAStalledBody)
{
    HttpsTestService service;
    ASSERT_TRUE (Started (service));
    const struct
    {
        // With a stall limit of five seconds the bounds are 4.5 s and 15 s. The first row can pass
        // only if the 1 s total limit fires, the second only if the stall limit fires long before
        // 60 s.
        int totalTimeoutMs;
        double atMostSeconds;
    } cases[] = {
        // Each bound lies well short of the limit that would end the request otherwise (the stall limit, then the
        // whole-request limit), with room for a loaded machine.
        { 1000, net::kStallTimeoutSeconds - 0.5 },            // the call's whole-request limit
        { 60000, net::kStallTimeoutSeconds + 10.0 },          // five seconds without a byte
    };
    for (const auto& c : cases)
    {
        auto request = RequestFor (service.Url ("/mode/stall"));
        request.totalTimeoutMs = c.totalTimeoutMs;
        // The steady clock is not moved by changes of the system time, which would falsify the
        // measured span.
        const auto start = std::chrono::steady_clock::now();
        const auto result = HttpsFetcher::Fetch (request);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ (result.failure, FetchFailure::timedOut) << result.detail;
        EXPECT_LT (took.count(), c.atMostSeconds) << c.totalTimeoutMs;
    }
}

TEST (HttpsFetcher, CancelEndsAStalledRequestWithinASecond)
{
    HttpsTestService service;
    ASSERT_TRUE (Started (service));
    // The request holds a pointer to this flag and the thread writes it, so it has to outlive
    // both. It is atomic because Fetch reads it on this thread while the other one sets it.
    std::atomic<bool> cancel { false };
    auto request = RequestFor (service.Url ("/mode/stall"));
    request.cancel = &cancel;
    std::thread raiser ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const auto result = HttpsFetcher::Fetch (request);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Joined before the checks: destroying a thread that is still joinable terminates the program.
    raiser.join();
    EXPECT_EQ (result.failure, FetchFailure::cancelled) << result.detail;
    // 0.3 s until the flag is raised plus the one second allowed for noticing it.
    EXPECT_LT (took.count(), 1.3);
}

TEST (HttpsFetcher, BodyArrivesInTheCallersChunksWithProgress)
{
    // Deliberately no multiple of the chunk size: 100000 = 24 * 4096 + 1696, so 24 full chunks and
    // a last one of 1696 bytes are expected. It also lies below the cap, so the path that failed
    // as too large earlier succeeds here.
    constexpr int64_t served = 100000;
    HttpsTestService service (ServiceCertificate::trusted, {}, served);
    ASSERT_TRUE (Started (service));

    auto request = RequestFor (service.Url ("/mode/oversize"));
    request.chunkSize = 4096;
    std::vector<size_t> sizes;
    int64_t total = 0, lastProgress = 0;
    bool progressWentBack = false;
    request.onChunk = [&] (const uint8_t* data, size_t size) {
        sizes.push_back (size);
        total += (int64_t) size;
        // Also checks the content: a chunk that starts with another byte returns false, which ends
        // the transfer and fails the ok() check.
        return data[0] == 'y';
    };
    request.onProgress = [&] (int64_t received, int64_t announced) {
        // Collects with |=, so one bad report is remembered to the end. A falling count and a
        // wrong announced length both set it.
        progressWentBack |= received < lastProgress || announced != served;
        lastProgress = received;
    };
    const auto result = HttpsFetcher::Fetch (request);
    ASSERT_TRUE (result.ok()) << result.detail;
    EXPECT_EQ (total, served);
    ASSERT_FALSE (sizes.empty());
    // Written as i + 1 < size so that the last, shorter chunk is left out without an unsigned
    // subtraction.
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ (sizes[i], 4096u) << i;
    EXPECT_EQ (sizes.back(), (size_t) (served % 4096));
    EXPECT_FALSE (progressWentBack);
    // Bytes handed to a receiver are not kept a second time in the result.
    EXPECT_TRUE (result.body.isEmpty());

    // A receiver that stops ends the transfer as cancelled; a refused status hands nothing on.
    request.onChunk = [&] (const uint8_t*, size_t) { return false; };
    EXPECT_EQ (HttpsFetcher::Fetch (request).failure, FetchFailure::cancelled);
    // The first transfer left its 25 sizes here; they must go before emptiness can prove that the
    // 404 body was withheld.
    sizes.clear();
    request.url = service.Url ("/mode/404");
    request.onChunk = [&] (const uint8_t*, size_t size) { sizes.push_back (size); return true; };
    EXPECT_EQ (HttpsFetcher::Fetch (request).failure, FetchFailure::status);
    EXPECT_TRUE (sizes.empty());
}

TEST (HttpsFetcher, PostsItsBodyAndTheServiceLogsIt)
{
    HttpsTestService service;
    ASSERT_TRUE (Started (service));
    auto request = RequestFor (service.Url ("/ok"));
    // Setting a body turns the request into a POST; the second request has none and is logged as a
    // GET.
    request.postBody = "a=1&b=%26";
    ASSERT_TRUE (HttpsFetcher::Fetch (request).ok());
    ASSERT_TRUE (HttpsFetcher::Fetch (RequestFor (service.Url ("/ok?x=2"))).ok());
    const auto log = service.Requests();
    // Fatal, since the lines below index the log. The fetches run one after the other, so entry 0
    // is the POST.
    ASSERT_EQ (log.size(), 2u);
    EXPECT_EQ (log[0].method, "POST");
    // The log shows the body as sent: %26 is not decoded to an ampersand on the way.
    EXPECT_EQ (log[0].body, "a=1&b=%26");
    EXPECT_EQ (log[1].method, "GET");
    // The logged path includes the query.
    EXPECT_EQ (log[1].path, "/ok?x=2");
}
