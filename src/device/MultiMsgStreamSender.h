#pragma once
// The worker threads' way to the transport's multi-message sender. Each job
// thread has its own, so the stream it waits on is always the one it started,
// even while other threads send streams of their own.
#include "device/DeviceManagerThread.h"
#include "link/SysExMultiMsgTimer.h"

class MultiMsgStreamSender : public StreamSenderControl
{
public:
    explicit MultiMsgStreamSender (SysExMultiMsgTimer& s) : sender (s) {}

    /** The state of the stream this object started; before one, the sender's. */
    int GetState() override;
    /** Keeps a copy of the stream; nothing is sent before Start. */
    void LoadStream (const void* bytes, size_t size, juce::uint8 modelId) override;
    /** Loads and starts the kept stream in one step. When another caller's
        stream holds the sender for longer than the start wait, the stream
        reads as timed out. */
    void Start (int intervalMs) override;
    /** Sleeps on the end of this object's stream, or before one on the end of
        the stream holding the sender. */
    bool WaitForStateChange (int timeoutMs) override;

    static constexpr int kStartWaitMs = 5000;

private:
    SysExMultiMsgTimer& sender;
    juce::MemoryBlock pending;
    int pendingModel = 0;
    MultiMsgStreamHandle stream;
    bool startFailed = false;
};
