#pragma once
// The tool window's own request queue: single requests to the unit, their
// replies handed back on the message thread strictly in send order. It never
// blocks; the transport thread sends and completes each request, and the pump
// looks only at the oldest one.
#include "link/DeviceIdentity.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"

#include <deque>

class ComponentComm
{
public:
    /** Bits of a request's owner flags that the pump reads. */
    enum : int
    {
        keepRequest = 1 << 0,   ///< the requester deletes it, not the pump
        requestHandled = 1 << 1,///< set by the pump once handled
        reportTimeout = 1 << 2  ///< a time-out is told to the user
    };
    static constexpr int requestTimeoutMs = 3000;
    /** How long the destructor waits for requests the transport still holds. */
    static constexpr int reclaimWaitMs = 100;

    /** Sends through `transport` (the process's one in the editor; none:
        nothing is ever sent). */
    explicit ComponentComm (MidiProcessing* transport);
    /** Cancels what is outstanding and reclaims it (see the .cpp). */
    virtual ~ComponentComm();

    /** Queues a copy of `message` with a 3000 ms time-out and the owner
        flags given (none: the pump deletes it, a time-out is silent). The
        request, or null without a transport. */
    DeviceMessage* SendRequest (const juce::MidiMessage& message, int ownerFlags = 0);
    /** Function 0x08 without payload, to the current model byte. */
    void RequestDeviceInfo();
    /** Function 0x47 without payload, to the current model byte. */
    void RequestSystemInfo();

    /** Hands every request that has ended, oldest first, to the hooks; stops
        at the first one still pending. */
    virtual void ProcessReplies();

    int GetOutstandingCount() const noexcept { return (int) outstanding.size(); }

protected:
    virtual void OnDeviceInfo (DEVICE_INFO&, bool&) {}
    virtual void OnSystemInfo (SYSTEM_INFO&, bool&) {}
    virtual void OnOtherReply (DeviceMessage*) {}
    /** A time-out the user is to hear of; the pump has already let the
        request go. Shown as an alert here; the window defers it. */
    virtual void ReportQueueMessage (const juce::String& text);

    MidiProcessing* const commTransport;

private:
    static int FunctionIdOf (const DeviceMessage& request);
    static void Release (DeviceMessage* request);

    std::deque<DeviceMessage*> outstanding;

    JUCE_DECLARE_NON_COPYABLE (ComponentComm)
};
