#pragma once
// The one device transport of the process: one request at a time from a
// first-in first-out queue, everything that arrives matched against the
// request in flight, requests completed or timed out, the ports watched. The
// rest of the class connects to ports, pauses and resumes, and keeps the port
// lists current.
//
// A request costs no hand-off while the line is free: the thread that queues
// it writes it to the port itself, and the thread that receives the reply
// (the serial thread, the platform's MIDI input, the loopback's sender)
// matches it and ends the request there, which wakes the requester. The
// thread "MidiProcessing" sends what had to wait behind the request in
// flight, and wakes only for the silence limit of that request, the port
// watch, a flush, a pause and its exit.
//
// The port lists are kept current by a second thread of the transport's own,
// "MidiPortLists": reading the platform's devices and the serial ports can
// take long, so it never runs on the message thread on its own.
//
// Lock order (outermost first): port state, pause, queue, then the locks of
// a request. The device ports' receive lock comes before the queue lock (a
// message is matched while it is held); no lock of the queue or of a request
// is held while a message is written to a port. The refresh lock is taken
// alone or before the port-list locks; the device ports' own order is list,
// ports, current port. A thread that reads a port holds its receive path
// (a loopback's delivery lock) while it matches a reply, so when it sends the
// next request it only tries the locks of the write, ports and current port
// (`DevicePorts::OutputTryLock`), never waits for them.
#include "link/DeviceMessage.h"
#include "link/DevicePorts.h"
#include "link/SerialPortList.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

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

class MidiProcessing : public juce::Thread, private ReceivedMessageSink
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
    /** Takes over a request whose owner goes away while the thread still holds
        it (one in flight cannot be withdrawn): the transport deletes it once it
        has ended, or at its own end. */
    void Abandon (DeviceMessage* message);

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
    /** One whole message from the open input, on the thread that read it. */
    void MessageReceived (const uint8_t* data, int size) override;
    /** Ends the request in flight when it is complete or, checked by the
        thread alone (a request it is writing cannot end under it), has timed
        out. A request that expects no reply ends by the thread that has just
        written it (`written`, the number of its claim; 0 for none), never
        before it is on the wire. True when it ended and requests wait
        behind it. */
    bool SettleCurrent (juce::uint32 written, bool checkTimeout);
    /** Under the queue lock: makes `message` the request in flight, sent
        now, and copies its bytes into `bytes`; returns the number of this
        claim. */
    juce::uint32 ClaimLocked (DeviceMessage* message, std::vector<uint8_t>& bytes);
    /** Writes a claimed request's bytes through the output and settles it;
        true when it ended and requests wait behind it. The writer owns the
        bytes: its reply may end the request, and the requester free it,
        before the write returns, so the message itself is never read here. */
    bool Transmit (const std::vector<uint8_t>& bytes, juce::uint32 claim);
    /** Takes the next request that is not cancelled and sends it, when the
        line is free (ends it timed out when the output is closed). */
    void SendNextRequest (bool outputOpen);
    /** From the thread that received a reply: sends the next request when
        no lock it needs is taken; false when it left it to the thread. */
    bool TrySendNextRequest();
    void WatchPorts (juce::uint32 now);
    /** True once the ports were watched after the request's silence limit
        (always without ports); called on the transport's thread only. */
    bool PortsWatchedSinceLimit (const DeviceMessage& request) const;
    /** The request in flight has waited past its silence limit. */
    bool CurrentIsOverdue() const;
    /** Ends the request in flight when a port it needs has gone. */
    void EndCurrentForLostPort();
    /** How long the thread may sleep (0: there is work now); notes the time
        it will wake. */
    int ComputeWait();
    void ExitThread();
    /** Deletes the abandoned requests that have ended (all of them when the thread is gone). */
    void ReapAbandoned (bool all);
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

    // Queue; every field under the queue lock.
    juce::Array<DeviceMessage*> queue;
    DeviceMessage* current = nullptr;
    /** Counts claims of the line, so a thread that wrote a request knows it
        is still the one in flight (never 0). */
    juce::uint32 currentClaim = 0;
    /** The thread runs and takes requests: a requester may write its request
        itself when the line is free. */
    bool accepting = false;
    /** When the thread next wakes by itself (ms counter), as it last planned. */
    juce::uint32 sleepUntil = 0;
    /** Requests handed over by owners that went away (Abandon). */
    std::vector<DeviceMessage*> abandoned;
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

    // Pause (the flag is written under the pause lock and read on every tick
    // without it)
    std::atomic<bool> paused { false };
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
    SerialPortScanner serialScanner;
    mutable juce::CriticalSection refreshLock;

    class PortListThread;
    std::unique_ptr<PortListThread> portListThread;

    std::atomic<MultiMessageSenderHook*> multiMsgSender { nullptr };
    std::unique_ptr<SysExMultiMsgTimer> multiMsgTimer;

    JUCE_DECLARE_NON_COPYABLE (MidiProcessing)
};
