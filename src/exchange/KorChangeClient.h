#pragma once
// The exchange service as the dialog reaches it: one blocking HTTPS request
// per call, on the caller's thread, through the verified fetcher. A failed
// request reads as no reply, as the dialog wants; after every request the
// caller's hook runs, so that a window timing its own tick can discount the
// time spent waiting.
#include "exchange/KorChangeProtocol.h"
#include "net/HttpsFetcher.h"

#include <functional>

class KorChangeClient
{
public:
    /** `originSetting`: the exchange origin (https); `caFile`: trust anchors, empty for the system store. */
    KorChangeClient (const juce::String& originSetting, const juce::String& caFile);

    /** Runs after each blocking request has ended, success or not. */
    void SetAfterBlockingCall (std::function<void()> hook) { m_afterBlockingCall = std::move (hook); }

    /** False when the origin setting is not an https address. */
    bool HasOrigin() const noexcept { return m_origin.isNotEmpty(); }
    const juce::String& Origin() const noexcept { return m_origin; }

    /** POSTs the search form; a failed request or a body that is not a JSON object reads as nothing. */
    KorChangeProtocol::SEARCH_REPLY Search (const juce::String& form, int kind);

    /** GETs a result's file into `data` and checks it is what the kind's file must be.
        False, `data` emptied, when the request failed or the bytes are refused. */
    bool Download (int kind, const juce::String& fileName, juce::MemoryBlock& data);

    /** Reports a download; the reply and its failure are ignored. */
    void PostDownloadCount (int32_t id, int kind);

private:
    net::FetchResult Fetch (const juce::String& path, const juce::String& postBody, int64_t cap);

    juce::String m_origin;
    juce::String m_caFile;
    std::function<void()> m_afterBlockingCall;
};
