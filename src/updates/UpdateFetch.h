#pragma once
// The network side of the update checks: where the feeds lie, reading a
// document as text, and the chunked download both download threads run.
// Everything goes through the verified HTTPS fetcher, so a feed can never
// make us read a local file or follow a redirect to plain http.
#include "net/HttpsFetcher.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

/** The addresses the update checks use (settings; https under example.invalid
    by default) and the trust the fetcher is given. The feed base holds an
    access segment: it is never logged. */
struct UpdateEndpoints
{
    juce::String feedBase;
    juce::String firmwareFeedUrl;
    juce::String supportPageUrl;
    /** Trust anchors (PEM); empty: the system store. */
    juce::String caFile;
    /** The whole-request limit of each read of the editor's checks (a feed,
        its notes); 0: the fetcher's own. */
    int timeoutMs = 0;
};

namespace UpdateNet
{
/** Body caps: feeds and notes, an installer, a firmware file. */
constexpr int64_t kFeedCap = 1024 * 1024;
constexpr int64_t kInstallerCap = 256LL * 1024 * 1024;
constexpr int64_t kFirmwareCap = 64LL * 1024 * 1024;
/** Downloads are handed on, and progress and cancel looked at, per chunk. */
constexpr size_t kChunkBytes = 4096;
/** A download's whole-request limit; a stalled one ends much sooner. */
constexpr int kDownloadTimeoutMs = 60 * 60 * 1000;

/** How a download ended. */
enum DownloadStatus
{
    running = 0,
    done = 1,
    cancelled = 2,
    failed = 3
};

/** Why a feed could not be read: what the transport said, or that the bytes
    that came held no feed document. A check that got a feed it found
    nothing new in has no failure. */
struct ReadFailure
{
    net::FetchFailure transport = net::FetchFailure::none;
    /** The HTTP status of a refused request. */
    long status = 0;
    bool notAFeed = false;

    bool Failed() const noexcept { return transport != net::FetchFailure::none || notAFeed; }
};

/** In a few words why a check could not be made ("no connection to the
    update service"); empty when it was made. */
juce::String DescribeFailure (const ReadFailure& failure);

/** What the user is told of a check that could not be made: "Could not
    check for " + what + ": " + the reason + ".". */
juce::String CheckFailedMessage (const juce::String& what, const ReadFailure& failure);

/** The whole body at an address as text, empty when it could not be read
    (the log then says why, unless it was cancelled). timeoutMs 0 means the
    fetcher's default limits. */
juce::String ReadUrlText (const juce::URL& url, int timeoutMs, const juce::String& caFile = {},
                          const std::atomic<bool>* cancel = nullptr);

/** The whole body (at most `cap` bytes); false when it could not be read
    (`failure`, when given, says why). Raising `cancel` ends the request in
    any phase. */
bool ReadUrlBody (const juce::URL& url, int timeoutMs, const juce::String& caFile, int64_t cap,
                  juce::MemoryBlock& body, const std::atomic<bool>* cancel = nullptr, ReadFailure* failure = nullptr);

/** What a download thread shares with its dialog. The progress and the cancel
    request each have one writer; `abort` is raised by a cancel and by the
    owner that wants the thread gone, and ends the transfer in any phase. */
struct DownloadControl
{
    std::atomic<double> progress { 0.0 };
    /** The length the server announced, once it is known (-1 before); set
        after the progress share it gives, so that whoever sees it knows the
        thread has written that share. */
    std::atomic<int64_t> length { -1 };
    std::atomic<bool> cancel { false };
    std::atomic<bool> abort { false };

    void Cancel() noexcept
    {
        cancel = true;
        abort = true;
    }
};

/** What both download threads share: their name, the owner's progress and
    cancel request, the trust of the fetcher, and the stop that never kills. */
class DownloadThread : public juce::Thread
{
public:
    /** The owner's progress and cancel request. */
    DownloadControl* m_control = nullptr;
    /** Trust anchors of the fetcher; empty: the system store. */
    juce::String m_caFile;

protected:
    DownloadThread() : juce::Thread ("Download Thread") {}
    /** Ends the transfer and waits for the thread; the subclass's destructor
        calls it while the members the thread fills still exist. */
    void StopTransfer();
};

/** Fetches `url` in chunks of kChunkBytes into `data`, the progress (which
    the owner sets to 0 before) going to 1 as bytes arrive (straight to 1 when no length is announced).
    The status is cancelled when a cancel was asked for, even after the last
    chunk; failed for no connection, a cut or refused transfer, or more than
    `cap` bytes; done otherwise. */
DownloadStatus Download (const juce::String& url, const juce::String& caFile, int64_t cap, DownloadControl& control,
                         juce::MemoryBlock& data);

/** Where a download's bytes go as they arrive: each chunk in order, with the
    length the server announced (-1 while none is known); false ends the
    transfer as failed (a write that failed). */
using ChunkSink = std::function<bool (const uint8_t* bytes, size_t size, int64_t announced)>;

/** The same, handing the chunks to `sink` instead of keeping them, so a big
    body is written while it arrives. The checks are Download's: done only
    when bytes came and, with an announced length, exactly that many. */
DownloadStatus Download (const juce::String& url, const juce::String& caFile, int64_t cap, DownloadControl& control,
                         const ChunkSink& sink);
} // namespace UpdateNet
