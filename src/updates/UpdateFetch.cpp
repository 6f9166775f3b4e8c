#include "updates/UpdateFetch.h"

#include "net/HttpsFetcher.h"

namespace UpdateNet
{
bool ReadUrlBody (const juce::URL& url, int timeoutMs, const juce::String& caFile, int64_t cap,
                  juce::MemoryBlock& body, const std::atomic<bool>* cancel)
{
    net::FetchRequest request;
    request.cancel = cancel;
    request.url = url.toString (true);
    request.caFile = caFile;
    request.maxBodyBytes = cap;
    if (timeoutMs > 0)
        request.totalTimeoutMs = timeoutMs;
    auto result = net::HttpsFetcher::Fetch (request);
    if (! result.ok())
        return false;
    body = std::move (result.body);
    return true;
}

juce::String ReadUrlText (const juce::URL& url, int timeoutMs, const juce::String& caFile,
                          const std::atomic<bool>* cancel)
{
    juce::MemoryBlock body;
    if (! ReadUrlBody (url, timeoutMs, caFile, kFeedCap, body, cancel))
        return {};
    // As the framework turns a whole stream into text: byte-order marks and
    // UTF-16 are recognised, anything else is read as UTF-8.
    juce::MemoryInputStream stream (body, false);
    return stream.readEntireStreamAsString();
}

DownloadStatus Download (const juce::String& url, const juce::String& caFile, int64_t cap, DownloadControl& control,
                         juce::MemoryBlock& data)
{
    juce::MemoryOutputStream received;
    int64_t total = -1, count = 0;

    net::FetchRequest request;
    request.url = url;
    request.caFile = caFile;
    request.maxBodyBytes = cap;
    request.totalTimeoutMs = kDownloadTimeoutMs;
    request.chunkSize = kChunkBytes;
    request.cancel = &control.abort;
    request.onProgress = [&] (int64_t, int64_t announced) {
        if (total < 0 && announced > 0)
        {
            total = announced;
            received.preallocate ((size_t) juce::jmin (announced, cap));
        }
        else if (announced <= 0)
        {
            control.progress = 1.0; // no length: the bar shows the end at once
        }
    };
    request.onChunk = [&] (const uint8_t* bytes, size_t size) {
        if (control.abort)
            return false;
        if (! received.write (bytes, size))
            return false;
        count += (int64_t) size;
        if (total > 0)
            control.progress = juce::jmin (1.0, (double) count / (double) total);
        return true;
    };

    const auto result = net::HttpsFetcher::Fetch (request);
    if (control.cancel)
        return cancelled;
    if (! result.ok() || count == 0 || (total > 0 && count != total))
        return failed;
    control.progress = 1.0;
    data = received.getMemoryBlock();
    return done;
}
} // namespace UpdateNet
