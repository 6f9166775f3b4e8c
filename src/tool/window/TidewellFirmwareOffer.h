#pragma once
// The tool window's firmware offer: the feed read on a thread of its own, and
// what the window does with its result, the notice, the firmware panel, the
// download and the save of the downloaded firmware (TidewellFirmwareOffer.cpp
// holds those window operations).
#include "updates/FirmwareUpdate.h"

#include <atomic>

/** Reads the firmware feed for one model; the window takes the result once
    the thread has ended. */
class twFirmwareScriptThread : public juce::Thread
{
public:
    static constexpr int feedTimeoutMs = 10000;
    /** How long deletion waits for the thread to end before it keeps waiting
        (it is never killed: the read ends soon after its cancel is raised). */
    static constexpr int stopWaitMs = 4000;

    twFirmwareScriptThread (const UpdateEndpoints& endpoints, juce::int16 modelId, int timeoutMs = feedTimeoutMs);
    /** Raises the read's cancel and joins the thread. */
    ~twFirmwareScriptThread() override;

    void run() override;

    const UpdateEndpoints m_endpoints;
    const juce::int16 m_modelId;
    const int m_timeoutMs;
    /** Written by the thread; read only after it has ended. */
    bool m_result = false;
    FIRMWARE_RELEASE_INFO m_release;

private:
    std::atomic<bool> m_cancel { false };

    JUCE_DECLARE_NON_COPYABLE (twFirmwareScriptThread)
};
