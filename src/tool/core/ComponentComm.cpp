/*
 * Sends single requests through the transport and hands their results to virtual hooks.
 * SendRequest appends each request to `outstanding`, the transport changes its state, and
 * ProcessReplies takes finished ones off the front, calls the matching hook and releases them.
 * Ownership follows the flags: without keepRequest the request is deleted here, or by the
 * transport if it still holds the request when the destructor gives up waiting.
 */
#include "tool/core/ComponentComm.h"

#include "skin/DialogService.h"
#include "link/SysExFraming.h"

ComponentComm::ComponentComm (MidiProcessing* transport) : commTransport (transport) {}

ComponentComm::~ComponentComm()
{
    // The transport thread may still be sending one of these: cancel the
    // rest, then delete each only once the transport has let go of it.
    std::vector<DeviceMessage*> pending (outstanding.begin(), outstanding.end());
    outstanding.clear();
    if (commTransport != nullptr && ! pending.empty() && commTransport->isThreadRunning())
    {
        juce::Array<DeviceMessage*> list;
        for (auto* r : pending)
            if (r != nullptr)
                list.add (r);
        commTransport->CancelMessages (list);
        commTransport->RequestFlush();
    }
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        // Walking backwards lets an entry be erased without shifting those still to be visited. An
        // entry leaves the list when it has ended or when the transport agrees to give it up; one
        // that is still pending and not given up stays for the next round.
        for (int i = (int) pending.size() - 1; i >= 0; --i)
        {
            auto* r = pending[(size_t) i];
            if (r != nullptr && r->GetState() == MESSAGE_PENDING
                && (commTransport == nullptr || ! commTransport->TryRemoveMessage (r)))
                continue;
            Release (r);
            pending.erase (pending.begin() + i);
        }
        // The test comes after a full pass, so requests that can be reclaimed at once cost no
        // waiting. The unsigned subtraction stays correct when the millisecond counter wraps
        // around.
        if (pending.empty() || juce::Time::getMillisecondCounter() - start > (juce::uint32) reclaimWaitMs)
            break;
        juce::Thread::sleep (1);
    }
    // Anything left is still in the transport's hands (the request in flight):
    // the transport deletes it once it has ended, never under itself.
    for (auto* r : pending)
        if (r != nullptr && (r->m_ownerFlags & keepRequest) == 0 && commTransport != nullptr)
            commTransport->Abandon (r);
}

void ComponentComm::Release (DeviceMessage* request)
{
    // With keepRequest set nothing is deleted: the pump merely forgets the request and the
    // requester has to delete it.
    if (request != nullptr && (request->m_ownerFlags & keepRequest) == 0)
        delete request;
}

DeviceMessage* ComponentComm::SendRequest (const juce::MidiMessage& message, int ownerFlags)
{
    if (commTransport == nullptr)
        return nullptr;
    auto* request = new DeviceMessage (requestTimeoutMs);
    request->m_request = message;
    // The handled bit belongs to the pump, so a caller cannot preset it: flags of 6 (reportTimeout
    // and requestHandled) are stored as 4.
    request->m_ownerFlags = ownerFlags & ~requestHandled;
    outstanding.push_back (request);
    commTransport->SendMessage (request);
    // Unless keepRequest was given, this pointer is valid only until ProcessReplies has dealt with
    // the request.
    return request;
}

void ComponentComm::RequestDeviceInfo()
{
    juce::MidiMessage m;
    BuildDeviceInfoRequest (m, CurrentModelId.load());
    SendRequest (m);
}

void ComponentComm::RequestSystemInfo()
{
    juce::MidiMessage m;
    BuildSystemInfoRequest (m, CurrentModelId.load());
    SendRequest (m);
}

int ComponentComm::FunctionIdOf (const DeviceMessage& request)
{
    const auto& m = request.m_request;
    const auto* d = m.getRawData();
    // More than 5 bytes are needed before d[5] may be read. The result 0 means no usable function
    // byte, and ProcessReplies calls no hook for such a request when it completes.
    return m.getRawDataSize() > 5 && d[0] == kSysExStart ? d[5] : 0;
}

void ComponentComm::ProcessReplies()
{
    while (! outstanding.empty())
    {
        auto* request = outstanding.front();
        if (request == nullptr)
        {
            outstanding.pop_front();
            continue;
        }
        const int state = request->GetState();
        if (state == MESSAGE_PENDING)
            return; // replies reach the hooks in send order

        // Let go of the entry before any hook runs: a hook may open a modal
        // loop in which this pump runs again.
        outstanding.pop_front();
        request->m_ownerFlags |= requestHandled;
        const int function = FunctionIdOf (*request);

        if (state == MESSAGE_COMPLETE)
        {
            juce::MidiMessage reply;
            const bool hasReply = request->GetReply (reply, 0);
            if (function == kSystemInfoFunctionId)
            {
                SYSTEM_INFO info {};
                bool ok = hasReply && ParseAcknowledgeEx (reply, info, nullptr);
                // A missing or unreadable reply still reaches the hook, with `ok` false and the
                // structure cleared, so that half-parsed fields are never passed on. The same
                // holds for the device info below.
                if (! ok)
                    info = {};
                OnSystemInfo (info, ok);
            }
            else if (function == kDeviceInfoFunctionId)
            {
                DEVICE_INFO info {};
                bool ok = hasReply && ParseDeviceInfo (reply, info);
                if (! ok)
                    info = {};
                OnDeviceInfo (info, ok);
            }
            else if (function != 0)
            {
                // The hook receives the request itself, and it is released right after the hook
                // returns. A hook that wants to hold on to the pointer needs a request sent with
                // keepRequest.
                OnOtherReply (request);
            }
        }
        else if (state == MESSAGE_TIMED_OUT && (request->m_ownerFlags & reportTimeout) != 0)
        {
            // The function is printed in hexadecimal without a prefix, so 0x47 reads "47".
            // Requests that ended in any other state, or timed out without reportTimeout, are
            // released silently.
            ReportQueueMessage ("ComponentComm: Message timed out for opCode: " + juce::String::toHexString (function)
                                + ". Recvd " + juce::String (request->GetReplyCount()) + ", expected "
                                + juce::String (request->GetExpectedReplies()));
        }
        Release (request);
    }
}

void ComponentComm::ReportQueueMessage (const juce::String& text)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, "TK7-Raze", text);
}
