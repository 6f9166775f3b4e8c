#pragma once
// What the device manager runs against in tests: a transport whose thread is
// never started (it queues what it is handed and gives it back on request),
// the application's wait cursor, a progress bar and a listener.
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "support/RecordingDialogs.h"

#include <memory>
#include <vector>

struct FakeHost : OperationHost
{
    void SetWaitCursor (bool waiting) override { cursorCalls.push_back (waiting); }
    std::vector<bool> cursorCalls;
};

struct FakeProgress : OperationProgressDisplay
{
    void SetProgressValue (double v) override { value = v; }
    void SetDisplayText (const juce::String& t) override { text = t; }
    void SetShown (bool s) override { shown = s; ++shownCalls; }

    double value = 0.0;
    juce::String text;
    bool shown = true;
    int shownCalls = 0;
};

/** Remembers every event code the device manager delivers. */
struct EventRecorder : juce::ChangeListener
{
    explicit EventRecorder (OstraDeviceManager& m) : dm (m) { dm.addChangeListener (this); }
    ~EventRecorder() override { dm.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        uint8_t a = 0, b = 0;
        codes.push_back (dm.GetEvent (&a, &b));
        flags.push_back (a << 8 | b);
    }

    OstraDeviceManager& dm;
    std::vector<int32_t> codes;
    std::vector<int> flags;
};

/** Every request the device manager has sent and the reply pump not yet taken. */
inline std::vector<DeviceMessage*> sentRequests (const OstraDeviceManager& dm)
{
    return { dm.outstandingRequests.begin(), dm.outstandingRequests.end() };
}

/** A device manager of the edited model on a transport that is not running. */
struct DeviceManagerFixture
{
    explicit DeviceManagerFixture (bool withTransport = true)
    {
        OstraDeviceContext context;
        context.transport = withTransport ? &transport : nullptr;
        context.configuration = &config;
        dm = std::make_unique<TK7DeviceManager> (context);
        dm->SetOperationHost (&host);
        dm->SetProgressDisplay (&progress);
    }

    /** Pretends the unit answered its identity and system information. */
    void Identify (uint32_t major, uint32_t minor, uint8_t modelId = 17, bool ready = true)
    {
        dm->identified = ready;
        dm->sysInfoValid = ready;
        dm->deviceInfo.firmwareMajor = major;
        dm->deviceInfo.firmwareMinor = minor;
        dm->deviceInfo.modelId = modelId;
    }

    tk7test::RecordingDialogs dialogs;
    MidiProcessing transport;
    FakeHost host;
    FakeProgress progress;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManager> dm;
};
