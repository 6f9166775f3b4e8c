#pragma once
// The one device transport of the process. Its thread "MidiProcessing" sends
// one request at a time from a first-in first-out queue, matches everything
// that arrives against the request in flight, completes or times out
// requests and watches the ports. The rest of the class connects to ports,
// pauses and resumes, and keeps the port lists current.
//
// The port lists are kept current by a second thread of the transport's own,
// "MidiPortLists": reading the platform's devices and the serial ports can
// take long, so it never runs on the message thread on its own.
//
// Lock order (outermost first): port state, pause, queue, then the locks of
// a request. The refresh lock is taken alone or before the port-list locks;
// the device ports' own order is list, ports, current port.
#include "link/DeviceMessage.h"
#include "link/DevicePorts.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class SysExMultiMsgTimer;

/** What the transport needs of the multi-message sender that rides on it:
    whether it runs, and a nudge (asynchronous, never run on the transport
    thread) whenever a request ends. */
class MultiMessageSenderHook
{
public:
    virtual ~MultiMessageSenderHook() = default;
    virtual bool IsSenderRunning() const = 0;
    virtual void TriggerSenderUpdate() = 0;
};

class MidiProcessing : public juce::Thread
{
public:
    static constexpr int stopWaitMs = 5000;
    static constexpr juce::uint32 portWatchIntervalMs = 1000;
    static constexpr juce::uint32 serialRefreshMs = 2000;
    static constexpr juce::uint32 fullRefreshMs = 30000;
    static constexpr juce::uint32 midiDevicePollMs = 2000;
    /** The longest sleep of the thread with nothing due: a safety net only,
        as every event it serves wakes it. */
    static constexpr int idleWaitMs = 1000;
    /** How long the thread looks for a follow-up request before it sleeps. */
    static constexpr juce::int64 nextRequestSpinUs = 200;

    /** The process's transport, created on first use; none once it has been
        deleted (and from within its own creation). */
    static MidiProcessing* getInstance();

    /** Lets getInstance create a transport again after the last one was
        deleted: for test processes that start the application more than once. */
    static void AllowNewInstance();

    /** Who keeps the port lists current: the transport's own thread, or the
        caller through RefreshListsIfDue (a subclass that fakes the platform's
        devices, whose override no thread may call while it is built or torn down). */
    enum class PortListWatch
    {
        ownThread,
        byCaller
    };

    explicit MidiProcessing (PortListWatch watch = PortListWatch::ownThread);
    ~MidiProcessing() override;

    //==============================================================================
    // Requests
    void SendMessage (DeviceMessage* message);
    void CancelMessages (const juce::Array<DeviceMessage*>& messages);
    void RequestFlush();
    /** Requests queued and not yet ended, the one being answered included;
        read under the queue lock. */
    int GetOutstandingRequestCount() const;
    bool TryRemoveMessage (DeviceMessage* message);
    void FlushCancelled();

    /** Step 2 of a pass for one received message: checks it and, when it
        answers `current`, adds it as a reply (after any reply-count rule of
        its row). True when it was added. */
    static bool HandleReceived (DeviceMessage* current, const juce::uint8* data, int size);

    //==============================================================================
    // Connection
    bool StartTransport (bool useInput, bool useOutput);
    bool ConnectByNames (const juce::String& inputName, const juce::String& outputName, bool ignoreCase);
    bool OpenPortByHardwareId (bool input, const juce::String& hardwareId);
    void Stop();
    void Disconnect();

    // Pause
    void SetCommPaused (bool pause);
    bool IsCommPaused() const;

    // Queries
    bool IsConnected() const;
    bool IsInputOpen() const;
    bool IsOutputOpen() const;
    void GetInputPortName (bool byName, juce::String& out) const;
    void GetOutputPortName (bool byName, juce::String& out) const;
    bool GetPortHardwareId (bool input, juce::String& out) const;
    void GetInputDevices (juce::Array<PORT_SELECTION>& out) const;
    void GetOutputDevices (juce::Array<PORT_SELECTION>& out) const;

    // Port lists
    void RefreshDeviceLists (bool scanSerial, bool full);
    void ForceFullRefresh();
    void SetSerialScanning (bool on);
    bool IsSerialScanning() const;
    /** Refreshes the port lists when a refresh is due at `now` (the serial
        scan, the look at the platform's MIDI devices, the full refresh);
        returns how many ms remain until the next one may be due. */
    int RefreshListsIfDue (juce::uint32 now);

    DevicePorts& GetPorts() noexcept { return ports; }
    void SetMultiMsgSender (MultiMessageSenderHook* sender) { multiMsgSender = sender; }

    /** The transport's own multi-message sender (fast mode on), which it
        nudges whenever a request ends. */
    SysExMultiMsgTimer& GetMultiMsgSender() noexcept { return *multiMsgTimer; }

protected:
    /** The platform's MIDI devices of one direction (inputs when true). */
    virtual juce::Array<PORT_SELECTION> ReadPlatformMidiDevices (bool inputs);

private:
    void run() override;
    void HandleCurrentRequest (juce::uint32 now);
    /** Looks for the next request of a series for a short while; true when it came. */
    bool SpinForNextRequest();
    static juce::int64 SpinTicks();
    void SendNextRequest (juce::uint32 now);
    void WatchPorts (juce::uint32 now);
    int ComputeWait (juce::uint32 now) const;
    void ExitThread();
    void EndRequest (DeviceMessage* message, int state);
    void TriggerSender();

    bool IsPausedOnSerial() const;
    void GetPortName (bool input, bool byName, juce::String& out) const;
    void PauseLocked();
    void LeavePausedStateLocked();
    void CancelQueuedLocked();
    void PollPlatformMidiDevices (juce::uint32 now);
    int NextListRefreshMs (juce::uint32 now) const;

    DevicePorts ports;

    // Queue
    juce::Array<DeviceMessage*> queue;
    std::atomic<bool> requestPosted { false };
    // When requests come as a series (each queued as soon as the last ended),
    // the thread spins for the next one instead of sleeping; these tell one.
    std::atomic<juce::int64> lastRequestPost { 0 };
    juce::int64 lastRequestEnd = 0; // the thread's own
    bool seriesRunning = true;      // the thread's own
    DeviceMessage* current = nullptr;
    mutable juce::CriticalSection queueLock;
    bool flushRequest = false;
    juce::CriticalSection flushLock;

    // Port state
    std::atomic<bool> usePorts { true };
    bool inputOpen = false;
    bool outputOpen = false;
    mutable juce::CriticalSection portStateLock;
    juce::String rememberedInput, rememberedOutput;
    mutable juce::CriticalSection rememberedLock;
    juce::uint32 lastPortCheck = 0;

    // Pause
    bool paused = false;
    int pausedPortType = 0;
    juce::String pausedSerialInput, pausedSerialOutput;
    mutable juce::CriticalSection pauseLock;

    // Refresh
    bool serialScanning = false;
    bool refreshRequested = false;
    juce::uint32 lastRefresh = 0;
    juce::uint32 lastFullRefresh = 0;
    juce::uint32 lastDevicePoll = 0;
    juce::Array<PORT_SELECTION> midiInputCache, midiOutputCache;
    mutable juce::CriticalSection refreshLock;

    class PortListThread;
    std::unique_ptr<PortListThread> portListThread;

    std::atomic<MultiMessageSenderHook*> multiMsgSender { nullptr };
    std::unique_ptr<SysExMultiMsgTimer> multiMsgTimer;

    JUCE_DECLARE_NON_COPYABLE (MidiProcessing)
};
