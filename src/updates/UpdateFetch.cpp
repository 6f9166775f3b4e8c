#include "updates/UpdateFetch.h"

#include "net/HttpsFetcher.h"

#include <cstring>

namespace UpdateNet
{
namespace
{
net::FetchResult Fetch (const juce::URL& url, int timeoutMs, const juce::String& caFile, int64_t cap,
                        const std::atomic<bool>* cancel)
{
    net::FetchRequest request;
    request.cancel = cancel;
    request.url = url.toString (true);
    request.caFile = caFile;
    request.maxBodyBytes = cap;
    if (timeoutMs > 0)
        request.totalTimeoutMs = timeoutMs;
    return net::HttpsFetcher::Fetch (request);
}

/** The host, its port and the file name: the rest of the path may hold the
    feed's access segment, which is never logged. */
juce::String Place (const juce::URL& url)
{
    const auto port = url.getPort();
    return url.getDomain() + (port > 0 ? ":" + juce::String (port) : juce::String()) + " (" + url.getFileName() + ")";
}

juce::String Reason (const net::FetchResult& result)
{
    return juce::String (net::FailureName (result.failure)) + ", HTTP " + juce::String (result.status) + ", "
           + result.detail;
}
} // namespace

juce::String DescribeFailure (const ReadFailure& failure)
{
    using net::FetchFailure;
    if (failure.notAFeed)
        return "the update service's answer could not be read";
    switch (failure.transport)
    {
        case FetchFailure::none: return {};
        case FetchFailure::connection: return "no connection to the update service";
        case FetchFailure::timedOut: return "the update service did not answer in time";
        case FetchFailure::status:
            return "the update service refused the request (HTTP " + juce::String (failure.status) + ")";
        case FetchFailure::tls: return "the update service's certificate could not be verified";
        case FetchFailure::badAddress: return "the update address in the settings is not an https address";
        case FetchFailure::cancelled: return "the check was cancelled";
        case FetchFailure::tooLarge:
        case FetchFailure::redirect:
        case FetchFailure::other: break;
    }
    return "the update service's answer could not be read";
}

juce::String CheckFailedMessage (const juce::String& what, const ReadFailure& failure)
{
    return "Could not check for " + what + ": " + DescribeFailure (failure) + ".";
}

bool ReadUrlBody (const juce::URL& url, int timeoutMs, const juce::String& caFile, int64_t cap,
                  juce::MemoryBlock& body, const std::atomic<bool>* cancel, ReadFailure* failure)
{
    auto result = Fetch (url, timeoutMs, caFile, cap, cancel);
    if (failure != nullptr)
        *failure = { result.failure, result.failure == net::FetchFailure::status ? result.status : 0, false };
    if (! result.ok())
        return false;
    body = std::move (result.body);
    return true;
}

juce::String ReadUrlText (const juce::URL& url, int timeoutMs, const juce::String& caFile,
                          const std::atomic<bool>* cancel)
{
    auto result = Fetch (url, timeoutMs, caFile, kFeedCap, cancel);
    if (! result.ok() || result.body.isEmpty())
    {
        // Empty text stands for every failure, so the log keeps the reason.
        if (result.failure != net::FetchFailure::cancelled)
            juce::Logger::writeToLog ("Notes from " + Place (url) + " read as empty: "
                                      + (result.ok() ? juce::String ("the body was empty") : Reason (result)));
        return {};
    }
    // As the framework turns a whole stream into text: byte-order marks and
    // UTF-16 are recognised, anything else is read as UTF-8.
    juce::MemoryInputStream stream (result.body, false);
    return stream.readEntireStreamAsString();
}

void DownloadThread::StopTransfer()
{
    signalThreadShouldExit();
    if (m_control != nullptr)
        m_control->abort = true;
    // The fetcher looks at the abort flag at least once a second, so this
    // wait ends soon; the thread is never killed while it holds the transfer.
    stopThread (-1);
}

DownloadStatus Download (const juce::String& url, const juce::String& caFile, int64_t cap, DownloadControl& control,
                         const ChunkSink& sink)
{
    int64_t total = -1, count = 0;
    bool sinkFailed = false;
    control.length = -1;

    net::FetchRequest request;
    request.url = url;
    request.caFile = caFile;
    request.maxBodyBytes = cap;
    request.totalTimeoutMs = kDownloadTimeoutMs;
    request.chunkSize = kChunkBytes;
    request.cancel = &control.abort;
    // The length is learnt from the transport's progress report, which may
    // come after the first chunk; that chunk then counts from there on.
    request.onProgress = [&] (int64_t, int64_t announced) {
        if (announced <= 0)
        {
            control.progress = 1.0; // no length: the bar shows the end at once
            return;
        }
        if (total < 0)
        {
            total = announced;
            control.progress = juce::jmin (1.0, (double) count / (double) total);
            control.length = total;
        }
    };
    request.onChunk = [&] (const uint8_t* bytes, size_t size) {
        if (control.abort)
            return false;
        if (! sink (bytes, size, total))
        {
            sinkFailed = true;
            return false;
        }
        count += (int64_t) size;
        if (total > 0)
            control.progress = juce::jmin (1.0, (double) count / (double) total);
        return true;
    };

    const auto result = net::HttpsFetcher::Fetch (request);
    if (control.cancel)
        return cancelled;
    if (sinkFailed || ! result.ok() || count == 0 || (total > 0 && count != total))
        return failed;
    control.progress = 1.0;
    return done;
}

DownloadStatus Download (const juce::String& url, const juce::String& caFile, int64_t cap, DownloadControl& control,
                         juce::MemoryBlock& data)
{
    // The bytes go straight into one block that grows by doubling (or is
    // sized once the length is known), so a big body is never copied.
    juce::MemoryBlock received;
    int64_t count = 0;
    bool sized = false;
    const auto reserve = [&] (int64_t bytes) {
        if ((size_t) bytes > received.getSize())
            received.setSize (juce::jmax ((size_t) bytes, received.getSize() * 2, (size_t) 65536), false);
    };
    const auto status = Download (url, caFile, cap, control, [&] (const uint8_t* bytes, size_t size, int64_t announced) {
        if (announced > 0 && ! sized)
        {
            sized = true;
            reserve (juce::jmin (announced, cap));
        }
        reserve (count + (int64_t) size);
        std::memcpy (static_cast<uint8_t*> (received.getData()) + count, bytes, size);
        count += (int64_t) size;
        return true;
    });
    if (status != done)
        return status;
    received.setSize ((size_t) count);
    data.swapWith (received);
    return done;
}
} // namespace UpdateNet
