#pragma once
// The walk every transfer reader shares: over the replies of a completed request
// (checked against the request's function and the expected reply count first),
// or over the messages of a byte stream. The reader's callback takes one
// message's raw bytes and answers false to refuse the whole transfer.
#include "link/DeviceMessage.h"
#include "link/SysExFraming.h"
#include "link/TransferWords.h"

#include <initializer_list>
#include <limits>

namespace transferwords
{
/** Builds a request message and sets the number of replies it expects. */
inline void buildRequest (DeviceMessage& request, int function, const juce::uint8* payload, int length, int modelId,
                          int expectedReplies)
{
    BuildSysEx (request.m_request, function, payload, length, modelId);
    request.SetExpectedReplies (expectedReplies);
}

/** Hands every reply to `reader`, in arrival order. False without a request, when the request
    is not one of `requestFunctions`, when more or fewer replies arrived than it expects, or as
    soon as the reader refuses a reply. */
template <typename Reader>
bool readCompletedReplies (const DeviceMessage* request, std::initializer_list<int> requestFunctions, Reader&& reader)
{
    if (request == nullptr)
        return false;

    const auto& req = request->m_request;
    bool known = false;
    for (int f : requestFunctions)
        known = known || hasFunction (req, f);
    if (! known)
        return false;

    const juce::ScopedLock sl (request->m_replyLock);
    if (request->m_replies.size() != request->GetExpectedReplies())
        return false;

    for (const auto& reply : request->m_replies)
        if (! reader (reply.getRawData(), reply.getRawDataSize()))
            return false;
    return true;
}

/** Hands every message of the family (any model byte) in a byte stream to `reader`, in order. */
template <typename Reader>
bool readStreamMessages (const void* bytes, size_t size, Reader&& reader)
{
    if (bytes == nullptr || size == 0)
        return true;

    // Read in place: a message is never copied out of the stream.
    SysExMessageReader messages (bytes, size, kSelectAnyModel);
    const juce::uint8* message = nullptr;
    size_t length = 0;
    while (messages.Next (message, length))
        if (length > (size_t) std::numeric_limits<int>::max() || ! reader (message, (int) length))
            return false;
    return true;
}
/** Feeds the replies of a completed request to an assembler (add a message's bytes, answer false
    to refuse; isWhole once every message is in) and tells whether they made one whole transfer. */
template <typename Assembler>
bool assembleReplies (const DeviceMessage* request, std::initializer_list<int> requestFunctions, Assembler&& assembler)
{
    return readCompletedReplies (request, requestFunctions,
                                 [&] (const juce::uint8* data, int size) { return assembler.add (data, size); })
        && assembler.isWhole();
}

/** The same for the messages of a byte stream. */
template <typename Assembler>
bool assembleStream (const void* bytes, size_t size, Assembler&& assembler)
{
    return readStreamMessages (bytes, size, [&] (const juce::uint8* data, int n) { return assembler.add (data, n); })
        && assembler.isWhole();
}
} // namespace transferwords
