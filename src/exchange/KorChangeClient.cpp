/*
 * Turns searches, file downloads and download reports into blocking requests through one shared
 * fetch step, which adds the trust file and a cap on the reply size. Failures come back as an
 * empty reply or as false, and the outcome of a report is dropped. The origin is normalised once,
 * at construction; if that leaves it empty, every request fails at once.
 */
#include "exchange/KorChangeClient.h"

using namespace KorChangeProtocol;

KorChangeClient::KorChangeClient (const juce::String& originSetting, const juce::String& caFile)
    : m_origin (NormalisedOrigin (originSetting)), m_caFile (caFile)
{
}

net::FetchResult KorChangeClient::Fetch (const juce::String& address, const juce::String& postBody, int64_t cap)
{
    net::FetchResult result;
    // No request goes out in this case, so the after-call hook does not run either.
    if (m_origin.isEmpty())
    {
        result.failure = net::FetchFailure::badAddress;
        return result;
    }
    net::FetchRequest request;
    request.url = address;
    request.postBody = postBody;
    request.caFile = m_caFile;
    request.maxBodyBytes = cap;
    result = net::HttpsFetcher::Fetch (request);
    if (m_afterBlockingCall)
        m_afterBlockingCall();
    return result;
}

SEARCH_REPLY KorChangeClient::Search (const juce::String& form, int kind)
{
    const auto result = Fetch (m_origin + kSearchPath, form, net::kReplyBodyCap);
    if (! result.ok())
        return {};
    return ReadSearchReply (result.body.getData(), result.body.getSize(), kind);
}

bool KorChangeClient::Download (int kind, const juce::String& fileName, juce::MemoryBlock& data)
{
    // Emptied before the first check, so no false return leaves bytes from an earlier call.
    data.reset();
    if (fileName.isEmpty())
        return false;
    auto result = Fetch (FileAddress (m_origin, kind, fileName), {}, net::kFileBodyCap);
    if (! result.ok() || ! IsUsableDownload (kind, result.body))
        return false;
    data.swapWith (result.body);
    return true;
}

void KorChangeClient::PostDownloadCount (int32_t id, int kind)
{
    if (id < 0)
        return;
    // The service answers {"success", "message"}; nothing acts on it, so the
    // body is not read.
    (void) Fetch (m_origin + kDownloadCountPath, BuildDownloadCountForm (id, kind), net::kReplyBodyCap);
}
