#pragma once
// Fetches one resource over verified HTTPS. Only https is spoken, redirects
// included; the peer's certificate and host name are always checked, against
// the system store or a PEM file of trust anchors the caller names. Every
// request is bounded in time and in body size, and can be cancelled from any
// thread.
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace net
{
/** Limits shared by the callers. */
inline constexpr int kMaxRedirects = 5;
inline constexpr int kConnectTimeoutMs = 5000;
/** A transfer that delivers no byte for this long is given up. */
inline constexpr int kStallTimeoutSeconds = 5;
/** The whole-request limit of the exchange's requests. */
inline constexpr int kRequestTimeoutMs = 8000;
/** Body caps: a service's reply, and a downloaded file. */
inline constexpr int64_t kReplyBodyCap = 8 * 1024 * 1024;
inline constexpr int64_t kFileBodyCap = 4 * 1024 * 1024;
inline constexpr size_t kDefaultChunkSize = 64 * 1024;

enum class FetchFailure
{
    none,
    badAddress,   // not an https address
    connection,   // no connection, or the connection broke before the body was whole
    tls,          // the peer's certificate or host name did not verify
    timedOut,     // connect, stall or whole-request limit reached
    status,       // a status outside 200-299
    tooLarge,     // the body passed the cap
    redirect,     // a redirect away from https, or more than kMaxRedirects
    cancelled,    // the cancel flag was raised, or the chunk receiver stopped
    other
};

/** A short English name of a failure kind, for logs and test output. */
const char* FailureName (FetchFailure failure) noexcept;

struct FetchRequest
{
    juce::String url;
    /** When not empty the request is a POST of these bytes. */
    juce::String postBody;
    juce::String contentType { "application/x-www-form-urlencoded" };
    /** Trust anchors (PEM); empty: the system store. */
    juce::String caFile;
    int totalTimeoutMs = kRequestTimeoutMs;
    int64_t maxBodyBytes = kReplyBodyCap;
    /** The size of the pieces handed to onChunk (the last may be shorter). */
    size_t chunkSize = kDefaultChunkSize;
    /** Receives the body in pieces; returning false stops the transfer (cancelled).
        Without it the body is collected into the result. */
    std::function<bool (const uint8_t* data, size_t size)> onChunk;
    /** Bytes received so far and the announced total (-1 when unknown). */
    std::function<void (int64_t received, int64_t total)> onProgress;
    /** Read at least once a second in every phase; raising it ends the request. */
    const std::atomic<bool>* cancel = nullptr;
};

struct FetchResult
{
    FetchFailure failure = FetchFailure::other;
    long status = 0;
    /** The body, when the request had no onChunk. */
    juce::MemoryBlock body;
    /** What the transport said, for logs. */
    juce::String detail;

    bool ok() const noexcept { return failure == FetchFailure::none; }
};

class HttpsFetcher
{
public:
    /** Blocks until the request ends; safe to call from several threads at once. */
    static FetchResult Fetch (const FetchRequest& request);

    /** True for an absolute https address with a host. */
    static bool IsHttpsAddress (const juce::String& url);
};
} // namespace net
