#pragma once
// The open connection to the unit: one input and one output, each a MIDI port
// of the platform, or one serial port (or in-process loopback) serving both
// directions; the two port lists; and the buffer that collects what arrives.
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class CommPortThread;
class DevicePorts;
class LoopbackPort;

/** One port of the lists. */
struct PORT_SELECTION
{
    enum Type : int32_t { midiPort = 0, serialPort = 1, loopbackPort = 2 };

    juce::String name;        // MIDI: device name; serial: callout path
    juce::String description; // MIDI: device name; serial: USB description or the path
    juce::String hardwareId;  // MIDI: device identifier; serial: "USB VID:PID=..." or "n/a"
    int32_t type = midiPort;

    bool operator== (const PORT_SELECTION& o) const
    {
        return name == o.name && description == o.description && hardwareId == o.hardwareId && type == o.type;
    }
};

/** Whole messages as they arrived, back to back in one byte buffer with each
    one's length beside it. Every sender (the serial thread's assembly, the
    loopback, the platform's MIDI input) hands over one whole message at a
    time, so a SysEx message's length is the one given and is never searched
    for again; other messages keep their status byte's length, and bytes
    that begin with no status byte are dropped. Clearing keeps the storage,
    so steady traffic allocates nothing. */
class ReceivedMessages
{
public:
    struct Message
    {
        const uint8_t* data;
        int numBytes;
    };

    class Iterator
    {
    public:
        Iterator (const ReceivedMessages& m, size_t i, size_t at) noexcept : owner (&m), index (i), offset (at) {}
        Message operator*() const noexcept { return { owner->bytes.data() + offset, owner->lengths[index] }; }
        Iterator& operator++() noexcept
        {
            offset += (size_t) owner->lengths[index++];
            return *this;
        }
        bool operator== (const Iterator& other) const noexcept { return index == other.index; }
        bool operator!= (const Iterator& other) const noexcept { return index != other.index; }

    private:
        const ReceivedMessages* owner;
        size_t index, offset;
    };

    void Add (const uint8_t* data, int size);
    void Clear() noexcept
    {
        bytes.clear();
        lengths.clear();
    }
    void SwapWith (ReceivedMessages& other) noexcept
    {
        bytes.swap (other.bytes);
        lengths.swap (other.lengths);
    }
    int GetCount() const noexcept { return (int) lengths.size(); }
    bool IsEmpty() const noexcept { return lengths.empty(); }

    Iterator begin() const noexcept { return { *this, 0, 0 }; }
    Iterator end() const noexcept { return { *this, lengths.size(), bytes.size() }; }

private:
    std::vector<uint8_t> bytes;
    std::vector<int> lengths;
};

/** Takes each whole message on the thread that received it: the transport
    matches it against the request in flight there, so no thread has to be
    woken to do it. Called under the receive lock, so no message is handed
    over once SetReceiver (nullptr) has returned. */
class ReceivedMessageSink
{
public:
    virtual ~ReceivedMessageSink() = default;
    virtual void MessageReceived (const uint8_t* data, int size) = 0;
};

class ORNMidiInputCallback : public juce::MidiInputCallback
{
public:
    ~ORNMidiInputCallback() override = default;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    DevicePorts* ports = nullptr;
};

class DevicePorts
{
public:
    static constexpr int serialCloseWaitMs = 1000;
    /** The unit's default port name, the model name. */
    static constexpr const char* defaultPortName = "TK7";

    DevicePorts();
    ~DevicePorts();

    bool OpenInput (int index);
    bool OpenOutput (int index);
    /** The first entry whose name or display name is `name`; for the default
        name, when no entry has it, the first whose name or display name begins
        with it and a blank. */
    bool OpenInputByName (const juce::String& name, bool ignoreCase);
    bool OpenOutputByName (const juce::String& name, bool ignoreCase);
    bool CloseInput();
    bool CloseOutput();

    bool GetCurrentInputName (bool byName, juce::String& out) const;
    bool GetCurrentOutputName (bool byName, juce::String& out) const;
    bool IsInputListed (const juce::String& name) const;
    bool IsOutputListed (const juce::String& name) const;

    /** Hands one whole message to the receiver, or without one appends it to
        the receive buffer. */
    void ReceiveMessage (const juce::MidiMessage& message);
    void ReceiveBytes (const uint8_t* bytes, int size);

    // --- used by the transport -------------------------------------------
    /** Moves every buffered message into `out`, in arrival order: what
        arrived while no receiver was set. */
    void TakeReceived (ReceivedMessages& out);
    /** Writes one message's bytes, which the caller owns for the whole call,
        through the open output: the MIDI output or the serial port at once, or
        the serial thread's queue while its device opens; sets the output
        activity. */
    void SendToOutput (const uint8_t* data, int size);
    /** An input (output) is open: a MIDI port, a serial thread that still
        holds its device, or an attached loopback. */
    bool IsInputAlive() const;
    bool IsOutputAlive() const;
    /** The type of the current input when one is open, else -1. */
    int GetCurrentInputType() const;
    bool GetCurrentInput (PORT_SELECTION& out) const;
    bool GetCurrentOutput (PORT_SELECTION& out) const;

    void SetReceiver (ReceivedMessageSink* receiver);
    /** Every lock a write to the output takes, tried and not waited for:
        for the thread that reads a port, which whoever closes that port (or
        a loopback device answering inside a write) may be waiting on. While
        it is held, that thread writes without taking a lock anew. */
    class OutputTryLock
    {
    public:
        explicit OutputTryLock (DevicePorts& ports);
        bool IsHeld() const noexcept { return held; }

    private:
        juce::ScopedTryLock portsHeld;
        std::optional<juce::ScopedTryLock> deviceHeld;
        bool held = false;
    };
    void SetSerialBaudRate (int baud) { serialBaudRate = baud; }
    int GetSerialBaudRate() const noexcept { return serialBaudRate; }

    void SetInputList (const juce::Array<PORT_SELECTION>& list);
    void SetOutputList (const juce::Array<PORT_SELECTION>& list);
    juce::Array<PORT_SELECTION> GetInputList() const;
    juce::Array<PORT_SELECTION> GetOutputList() const;
    juce::CriticalSection& GetInputListLock() noexcept { return inputListLock; }
    juce::CriticalSection& GetOutputListLock() noexcept { return outputListLock; }

    /** Reads and clears the activity flags. */
    bool TakeInputActivity() { return inputActivity.exchange (false); }
    bool TakeOutputActivity() { return outputActivity.exchange (false); }

private:
    bool OpenEntry (bool input, int index);
    bool IsSerialAliveLocked() const;
    /** An in-process port whose device hung up is gone like a serial one. */
    bool IsLoopbackAliveLocked() const;
    bool OpenSharedPort (const PORT_SELECTION& entry);
    bool SharedPortIs (const PORT_SELECTION& entry) const;
    void CloseSharedPort();
    bool HasSharedPort() const;

    std::unique_ptr<juce::MidiInput> midiInput;
    std::unique_ptr<juce::MidiOutput> midiOutput;
    std::unique_ptr<CommPortThread> serialThread;
    std::shared_ptr<LoopbackPort> loopback;
    mutable juce::CriticalSection portsLock;

    int serialBaudRate = 9600;
    ORNMidiInputCallback inputCallback;

    ReceivedMessages receiveBuffer;
    juce::CriticalSection receiveLock;
    ReceivedMessageSink* receiver = nullptr; // under the receive lock

    std::atomic<bool> inputActivity { false };
    std::atomic<bool> outputActivity { false };

    PORT_SELECTION currentInput;
    mutable juce::CriticalSection currentInputLock;
    PORT_SELECTION currentOutput;
    mutable juce::CriticalSection currentOutputLock;

    juce::Array<PORT_SELECTION> inputList;
    mutable juce::CriticalSection inputListLock;
    juce::Array<PORT_SELECTION> outputList;
    mutable juce::CriticalSection outputListLock;

    JUCE_DECLARE_NON_COPYABLE (DevicePorts)
};
