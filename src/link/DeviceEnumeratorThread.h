#pragma once
// Finds units on the available ports: every pair of one input and one output
// is opened in turn through the one transport, asked the discovery query and,
// when it answers, asked its identity and the name the user gave it. A test
// run opens one pair and sends the query three times so that the user can
// watch the unit's MIDI input indicator.
#include "link/DeviceIdentity.h"
#include "link/GenericRequest.h"

#include <juce_core/juce_core.h>

#include <memory>

class DeviceMessage;
class MidiProcessing;

/** One unit found by a scan. */
struct FOUND_DEVICE
{
    DEVICE_INFO info {};
    juce::String name;
    juce::String inputName;
    int32_t inputIndex = -1;
    juce::String outputName;
    int32_t outputIndex = -1;
};

class DeviceEnumeratorThread : public juce::Thread
{
public:
    enum Mode
    {
        testMode = 1,
        scanMode = 2
    };

    DeviceEnumeratorThread();
    ~DeviceEnumeratorThread() override;

    /** Ignored while the thread runs; otherwise stores the mode and the two
        names (filters when scanning, the pair to open when testing), empties
        the found list and starts the thread. */
    void Start (int32_t mode, const juce::String& inputName, const juce::String& outputName);

    void run() override;

    /** The name the unit of `modelId` reports; the base asks nothing. */
    virtual void QueryDeviceName (juce::uint8 modelId, juce::String& name);

    /** Queues the discovery query (function 0x00 to any model) with a 1000 ms
        time-out; null without a transport. The caller deletes it. */
    DeviceMessage* SendDiscoveryQuery();

    /** 1 complete, 2 timed out or not sent, 3 dropped or removed, 0 for no
        message, or when asked to exit without a transport. */
    int32_t WaitForMessage (DeviceMessage* message);

    double GetProgress() const;
    int32_t GetMode() const noexcept { return mode; }

    /** Read only after the thread has ended. */
    juce::OwnedArray<FOUND_DEVICE> found;

    /** The transport used; the process-wide one when not set. */
    MidiProcessing* transportOverride = nullptr;

protected:
    MidiProcessing* transport = nullptr;

private:
    void Scan();
    void Test();
    void SetProgress (double value);
    /** Whether reply 0 of a finished discovery query is an answer; its model id. */
    static bool IsDiscoveryAnswer (const DeviceMessage& message, juce::uint8& modelId);

    int32_t mode = 0;
    juce::String inputFilter, outputFilter;
    double progress = 0.0;
    juce::CriticalSection progressLock;

    JUCE_DECLARE_NON_COPYABLE (DeviceEnumeratorThread)
};

/** The family's probing thread: asks each found unit its name. */
class OstraDeviceEnumeratorThread : public DeviceEnumeratorThread
{
public:
    void QueryDeviceName (juce::uint8 modelId, juce::String& name) override;

    /** The name held in a name reply's data: at most 31 characters, bytes of
        0x80 and above read as spaces. */
    static juce::String NameFromReplyData (const juce::uint8* data, int length);

private:
    GENERIC_REQUEST record;
    GenericRequestCodec codec { &record, 0x11 };
};
