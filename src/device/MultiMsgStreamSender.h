#pragma once
// The transport's multi-message sender as the worker threads use it: a
// stream loaded and then started. Each start takes the sender in one call
// and keeps the record of its own stream, so a worker always reads the end
// of the stream it started, never that of one another caller started
// meanwhile.
#include "device/DeviceManagerThread.h"
#include "link/SysExMultiMsgTimer.h"

class MultiMsgStreamSender : public StreamSenderControl
{
public:
    explicit MultiMsgStreamSender (SysExMultiMsgTimer& sender) : sender (sender) {}

    /** The state of the stream this object started; before a start, the sender's. */
    int GetState() override;
    /** Keeps a copy of the stream for the next start. */
    void LoadStream (const void* bytes, size_t size, juce::uint8 modelId) override;
    /** Starts the loaded stream; when another stream holds the sender, this
        one counts as stopped (state 3) without being sent. */
    void Start (int intervalMs) override;

private:
    SysExMultiMsgTimer& sender;
    juce::CriticalSection lock;
    juce::MemoryBlock loaded;
    juce::uint8 modelId = 0;
    MultiMsgStreamHandle stream;
    bool started = false;
};
