/*
 * Runs one blocking HTTPS request through libcurl and reports how it ended. Fetch checks the
 * address and the cancel flag, sets up a handle, and curl_easy_perform then calls OnWrite and
 * OnProgress, which share one Transfer on Fetch's stack. OnWrite cuts the body into chunks and
 * notes in the Transfer why it refused data, because curl itself just reports a write error. Fetch
 * turns those notes, or else curl's code, into a FetchFailure and hands on the last short chunk.
 */
#include "net/HttpsFetcher.h"

#include <curl/curl.h>

#include <vector>

namespace net
{
namespace
{
// State of one request, shared by Fetch and the curl callbacks. It refers to the caller's request,
// so it must not outlive the Fetch call.
struct Transfer
{
    const FetchRequest& request;
    CURL* curl = nullptr;
    std::vector<uint8_t> pending;   // bytes not yet handed on as a whole chunk
    juce::MemoryOutputStream collected;
    int64_t received = 0;
    bool badStatus = false;
    bool overCap = false;
    bool stoppedByReceiver = false;
    bool cancelled = false;

    explicit Transfer (const FetchRequest& r) : request (r) {}

    bool Deliver (const uint8_t* data, size_t size)
    {
        if (! request.onChunk)
            return collected.write (data, size);
        if (! request.onChunk (data, size))
        {
            stoppedByReceiver = true;
            return false;
        }
        return true;
    }

    // Hands on what is pending, even less than a chunk. The buffer is emptied whatever the
    // receiver answers, so no bytes are offered twice.
    bool Flush()
    {
        if (pending.empty())
            return true;
        const bool ok = Deliver (pending.data(), pending.size());
        pending.clear();
        return ok;
    }
};

bool IsSuccessStatus (long status) { return status >= 200 && status <= 299; }

// Returning 0 for a block that holds bytes makes curl end the transfer with CURLE_WRITE_ERROR.
size_t OnWrite (char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*> (user);
    const size_t bytes = size * count;

    // The body of a refused status is never handed on.
    long status = 0;
    curl_easy_getinfo (t.curl, CURLINFO_RESPONSE_CODE, &status);
    if (! IsSuccessStatus (status))
    {
        t.badStatus = true;
        return 0;
    }
    // Checked before the bytes are stored, so received stays within the cap. With a cap of 1000
    // and 900 received, a block of 100 is taken and one of 101 is refused whole.
    if (t.received + (int64_t) bytes > t.request.maxBodyBytes)
    {
        t.overCap = true;
        return 0;
    }
    t.received += (int64_t) bytes;

    // A chunk size of 0 would make take 0 and the loop endless, so it counts as 1.
    const size_t chunk = juce::jmax ((size_t) 1, t.request.chunkSize);
    auto* p = reinterpret_cast<const uint8_t*> (data);
    size_t left = bytes;
    while (left > 0)
    {
        // With 65536-byte chunks and 60000 bytes pending, a block of 16384 first gives 5536 to
        // fill the chunk, which is flushed, and leaves 10848 pending. Since a full chunk is
        // flushed at once, the subtraction stays above 0.
        const size_t take = juce::jmin (left, chunk - t.pending.size());
        t.pending.insert (t.pending.end(), p, p + take);
        p += take;
        left -= take;
        if (t.pending.size() == chunk && ! t.Flush())
            return 0;
    }
    return bytes;
}

// curl calls this also while no data moves, which lets the cancel flag end a stalled request. A
// nonzero return aborts with CURLE_ABORTED_BY_CALLBACK.
int OnProgress (void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<Transfer*> (user);
    if (t.request.cancel != nullptr && t.request.cancel->load())
    {
        t.cancelled = true;
        return 1;
    }
    if (t.request.onProgress && downloaded > 0)
        t.request.onProgress ((int64_t) downloaded, downloadTotal > 0 ? (int64_t) downloadTotal : -1);
    return 0;
}

FetchFailure KindOf (CURLcode code)
{
    switch (code)
    {
        case CURLE_OK: return FetchFailure::none;
        // Fetch has already refused other schemes, so an unsupported protocol points to a redirect
        // that left https.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_TOO_MANY_REDIRECTS: return FetchFailure::redirect;
        case CURLE_URL_MALFORMAT: return FetchFailure::badAddress;
        case CURLE_OPERATION_TIMEDOUT: return FetchFailure::timedOut;
        case CURLE_FILESIZE_EXCEEDED: return FetchFailure::tooLarge;
        case CURLE_ABORTED_BY_CALLBACK: return FetchFailure::cancelled;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE: return FetchFailure::tls;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY: return FetchFailure::connection;
        default: return FetchFailure::other;
    }
}

bool GlobalInit()
{
    // The static is initialised once even when several threads arrive together, and a failed start
    // is remembered, not retried.
    static const bool done = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return done;
}
} // namespace

const char* FailureName (FetchFailure failure) noexcept
{
    switch (failure)
    {
        case FetchFailure::none: return "none";
        case FetchFailure::badAddress: return "bad address";
        case FetchFailure::connection: return "connection";
        case FetchFailure::tls: return "TLS";
        case FetchFailure::timedOut: return "timed out";
        case FetchFailure::status: return "status";
        case FetchFailure::tooLarge: return "too large";
        case FetchFailure::redirect: return "redirect";
        case FetchFailure::cancelled: return "cancelled";
        case FetchFailure::other: break;
    }
    return "other";
}

bool HttpsFetcher::IsHttpsAddress (const juce::String& url)
{
    if (! url.startsWithIgnoreCase ("https://"))
        return false;
    // 8 is the length of the prefix. The host text ends at the first slash or question mark and
    // may include a port; a slash right after the prefix leaves it empty.
    const auto rest = url.substring (8);
    const auto host = rest.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false);
    return host.isNotEmpty() && ! host.containsAnyOf (" \t\r\n\\");
}

FetchResult HttpsFetcher::Fetch (const FetchRequest& request)
{
    FetchResult result;
    if (! IsHttpsAddress (request.url))
    {
        result.failure = FetchFailure::badAddress;
        result.detail = "only https addresses are fetched";
        return result;
    }
    if (request.cancel != nullptr && request.cancel->load())
    {
        result.failure = FetchFailure::cancelled;
        return result;
    }
    if (! GlobalInit())
    {
        result.detail = "the transport could not start";
        return result;
    }

    std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> curl (curl_easy_init(), &curl_easy_cleanup);
    if (curl == nullptr)
    {
        result.detail = "the transport could not start";
        return result;
    }
    Transfer transfer (request);
    transfer.curl = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};

    auto* c = curl.get();
    const auto url = request.url.toStdString();
    curl_easy_setopt (c, CURLOPT_URL, url.c_str());
    curl_easy_setopt (c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt (c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt (c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt (c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (c, CURLOPT_MAXREDIRS, (long) kMaxRedirects);
    curl_easy_setopt (c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (c, CURLOPT_SSL_VERIFYHOST, 2L);
    const auto caFile = request.caFile.toStdString();
    if (! caFile.empty())
    {
        // The named file is the only trust: the system folder is not consulted.
        curl_easy_setopt (c, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt (c, CURLOPT_CAPATH, static_cast<char*> (nullptr));
    }
    curl_easy_setopt (c, CURLOPT_CONNECTTIMEOUT_MS, (long) kConnectTimeoutMs);
    curl_easy_setopt (c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt (c, CURLOPT_LOW_SPEED_TIME, (long) kStallTimeoutSeconds);
    // curl takes 0 as no limit, so a zero or negative time-out becomes one millisecond.
    curl_easy_setopt (c, CURLOPT_TIMEOUT_MS, (long) juce::jmax (1, request.totalTimeoutMs));
    curl_easy_setopt (c, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) request.maxBodyBytes);
    curl_easy_setopt (c, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt (c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt (c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt (c, CURLOPT_XFERINFODATA, &transfer);

    // curl keeps a pointer to the post data and to the header list without copying them, so both
    // must live until curl_easy_perform returns; curl_slist_append does copy type.
    const auto body = request.postBody.toStdString();
    std::unique_ptr<curl_slist, decltype (&curl_slist_free_all)> headers (nullptr, &curl_slist_free_all);
    if (! body.empty())
    {
        curl_easy_setopt (c, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body.size());
        curl_easy_setopt (c, CURLOPT_POSTFIELDS, body.c_str());
        const auto type = ("Content-Type: " + request.contentType).toStdString();
        headers.reset (curl_slist_append (nullptr, type.c_str()));
        curl_easy_setopt (c, CURLOPT_HTTPHEADER, headers.get());
    }

    const CURLcode code = curl_easy_perform (c);
    curl_easy_getinfo (c, CURLINFO_RESPONSE_CODE, &result.status);
    result.detail = errorText[0] != 0 ? juce::String (errorText) : juce::String (curl_easy_strerror (code));

    // The flags come first because a refusal in OnWrite arrives as CURLE_WRITE_ERROR, which KindOf
    // would call other. A 404 with a body sets badStatus; a 404 without one does not reach
    // OnWrite, so its status is tested here.
    if (transfer.cancelled || transfer.stoppedByReceiver)
        result.failure = FetchFailure::cancelled;
    else if (transfer.badStatus || (code == CURLE_OK && ! IsSuccessStatus (result.status)))
        result.failure = FetchFailure::status;
    else if (transfer.overCap)
        result.failure = FetchFailure::tooLarge;
    else
        result.failure = KindOf (code);

    // The tail shorter than a chunk goes out now, and not after a failure. A receiver may already
    // hold whole chunks of a transfer that then fails, so they count as complete only once Fetch
    // returns ok.
    if (result.ok() && ! transfer.Flush())
        result.failure = FetchFailure::cancelled;
    if (result.ok() && ! request.onChunk)
        result.body = transfer.collected.getMemoryBlock();
    return result;
}
} // namespace net
