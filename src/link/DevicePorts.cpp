#include "link/DevicePorts.h"

#include "link/CommPortThread.h"
#include "link/LoopbackPort.h"
#include "link/PlatformMidi.h"
#include "link/SysExFraming.h"

void ReceivedMessages::Add (const uint8_t* data, int size)
{
    if (data == nullptr || size <= 0 || data[0] < 0x80)
        return;
    const bool sysEx = data[0] == kSysExStart || data[0] == kSysExEnd;
    const int length = sysEx ? size : juce::jmin (size, juce::MidiMessage::getMessageLengthFromFirstByte (data[0]));
    bytes.insert (bytes.end(), data, data + length);
    lengths.push_back (length);
}

void ORNMidiInputCallback::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (ports != nullptr)
        ports->ReceiveMessage (message);
}

DevicePorts::DevicePorts()
{
    QuietPlatformMidiErrors();
    inputCallback.ports = this;
}

DevicePorts::~DevicePorts()
{
    CloseInput();
    CloseOutput();
}

//==============================================================================
namespace
{
bool NamesMatch (const juce::String& a, const juce::String& b, bool ignoreCase)
{
    return ignoreCase ? a.equalsIgnoreCase (b) : a == b;
}

bool StartsWithDefaultName (const juce::String& text, bool ignoreCase)
{
    const auto prefix = juce::String (DevicePorts::defaultPortName) + " ";
    return ignoreCase ? text.startsWithIgnoreCase (prefix) : text.startsWith (prefix);
}

/** Opens the first entry whose name or display name is the name. The platform
    names a USB unit's MIDI port "TK7 MIDI 1" and the like, so the default name
    alone, and only when no entry has it exactly, also takes the first entry
    whose name or display name begins with it and a blank. */
template <typename Open>
bool OpenByName (const juce::Array<PORT_SELECTION>& list, juce::CriticalSection& listLock,
                 const juce::String& name, bool ignoreCase, Open open)
{
    const juce::ScopedLock sl (listLock);
    bool listed = false;
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& e = list.getReference (i);
        if (NamesMatch (e.name, name, ignoreCase) || NamesMatch (e.description, name, ignoreCase))
        {
            listed = true;
            if (open (i))
                return true;
        }
    }
    if (listed || ! NamesMatch (name, DevicePorts::defaultPortName, ignoreCase))
        return false;
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& e = list.getReference (i);
        if (StartsWithDefaultName (e.name, ignoreCase) || StartsWithDefaultName (e.description, ignoreCase))
            return open (i);
    }
    return false;
}

bool IsListed (const juce::Array<PORT_SELECTION>& list, juce::CriticalSection& listLock, const juce::String& name)
{
    const juce::ScopedLock sl (listLock);
    for (const auto& e : list)
        if (e.name.equalsIgnoreCase (name))
            return true;
    return false;
}
} // namespace

bool DevicePorts::HasSharedPort() const
{
    return serialThread != nullptr || loopback != nullptr;
}

bool DevicePorts::SharedPortIs (const PORT_SELECTION& entry) const
{
    if (entry.type == PORT_SELECTION::serialPort && serialThread == nullptr)
        return false;
    if (entry.type == PORT_SELECTION::loopbackPort && ! IsLoopbackAliveLocked())
        return false;
    const juce::ScopedLock sl (currentInputLock);
    return entry.name.equalsIgnoreCase (currentInput.name);
}

void DevicePorts::CloseSharedPort()
{
    if (serialThread != nullptr)
    {
        serialThread->stopThread (serialCloseWaitMs);
        serialThread.reset();
    }
    if (loopback != nullptr)
    {
        loopback->DetachHost();
        loopback.reset();
    }
}

bool DevicePorts::OpenSharedPort (const PORT_SELECTION& entry)
{
    if (SharedPortIs (entry))
        return true;

    // The shared port becomes both sides: nothing else stays open beside it.
    CloseSharedPort();
    {
        const juce::ScopedLock ml (PlatformMidiLock());
        if (midiInput != nullptr)
        {
            midiInput->stop();
            midiInput.reset();
        }
        midiOutput.reset();
    }

    if (entry.type == PORT_SELECTION::serialPort)
    {
        serialThread = std::make_unique<CommPortThread> (this, entry.name, serialBaudRate);
        serialThread->startThread();
    }
    else
    {
        loopback = LoopbackPort::Find (entry.name);
        if (loopback == nullptr)
            return false;
        loopback->AttachHost ([this] (const uint8_t* bytes, int size) { ReceiveBytes (bytes, size); });
    }

    {
        const juce::ScopedLock sl (currentInputLock);
        currentInput = entry;
    }
    {
        const juce::ScopedLock sl (currentOutputLock);
        currentOutput = entry;
    }
    return true;
}

bool DevicePorts::OpenEntry (bool input, int index)
{
    const juce::ScopedLock ll (input ? inputListLock : outputListLock);
    const juce::ScopedLock pl (portsLock);
    const auto& list = input ? inputList : outputList;
    if (index < 0 || index >= list.size())
        return false;
    const auto entry = list[index];

    if (entry.type == PORT_SELECTION::serialPort || entry.type == PORT_SELECTION::loopbackPort)
        return OpenSharedPort (entry);
    if (entry.type != PORT_SELECTION::midiPort)
        return false;

    if (input)
    {
        CloseInput();
        const juce::ScopedLock ml (PlatformMidiLock());
        auto port = juce::MidiInput::openDevice (entry.hardwareId, &inputCallback);
        if (port == nullptr)
            return false;
        midiInput = std::move (port);
        midiInput->start();
    }
    else
    {
        CloseOutput();
        const juce::ScopedLock ml (PlatformMidiLock());
        auto port = juce::MidiOutput::openDevice (entry.hardwareId);
        if (port == nullptr)
            return false;
        midiOutput = std::move (port);
    }
    const juce::ScopedLock sl (input ? currentInputLock : currentOutputLock);
    (input ? currentInput : currentOutput) = entry;
    return true;
}

bool DevicePorts::OpenInput (int index)
{
    return OpenEntry (true, index);
}

bool DevicePorts::OpenOutput (int index)
{
    return OpenEntry (false, index);
}

bool DevicePorts::OpenInputByName (const juce::String& name, bool ignoreCase)
{
    return OpenByName (inputList, inputListLock, name, ignoreCase, [this] (int i) { return OpenInput (i); });
}

bool DevicePorts::OpenOutputByName (const juce::String& name, bool ignoreCase)
{
    return OpenByName (outputList, outputListLock, name, ignoreCase, [this] (int i) { return OpenOutput (i); });
}

bool DevicePorts::CloseInput()
{
    const juce::ScopedLock pl (portsLock);
    bool closed = false;
    const bool shared = HasSharedPort();
    if (midiInput != nullptr)
    {
        const juce::ScopedLock ml (PlatformMidiLock());
        midiInput->stop();
        midiInput.reset();
        closed = true;
    }
    if (shared)
    {
        CloseSharedPort();
        closed = true;
    }
    {
        const juce::ScopedLock sl (currentInputLock);
        currentInput = {};
    }
    if (shared)
    {
        const juce::ScopedLock sl (currentOutputLock);
        currentOutput = {};
    }
    return closed;
}

bool DevicePorts::CloseOutput()
{
    const juce::ScopedLock pl (portsLock);
    bool closed = false;
    if (midiOutput != nullptr)
    {
        const juce::ScopedLock ml (PlatformMidiLock());
        midiOutput.reset();
        closed = true;
    }
    if (HasSharedPort())
    {
        CloseSharedPort();
        closed = true;
        const juce::ScopedLock sl (currentInputLock);
        currentInput = {};
    }
    const juce::ScopedLock sl (currentOutputLock);
    currentOutput = {};
    return closed;
}

//==============================================================================
bool DevicePorts::GetCurrentInputName (bool byName, juce::String& out) const
{
    PORT_SELECTION p;
    if (! GetCurrentInput (p))
        return false;
    out = byName ? p.name : p.description;
    return true;
}

bool DevicePorts::GetCurrentOutputName (bool byName, juce::String& out) const
{
    PORT_SELECTION p;
    if (! GetCurrentOutput (p))
        return false;
    out = byName ? p.name : p.description;
    return true;
}

bool DevicePorts::GetCurrentInput (PORT_SELECTION& out) const
{
    const juce::ScopedLock pl (portsLock);
    const juce::ScopedLock sl (currentInputLock);
    if (midiInput == nullptr && ! HasSharedPort())
        return false;
    out = currentInput;
    return true;
}

bool DevicePorts::GetCurrentOutput (PORT_SELECTION& out) const
{
    const juce::ScopedLock pl (portsLock);
    const juce::ScopedLock sl (currentOutputLock);
    if (midiOutput == nullptr && ! HasSharedPort())
        return false;
    out = currentOutput;
    return true;
}

int DevicePorts::GetCurrentInputType() const
{
    PORT_SELECTION p;
    return GetCurrentInput (p) ? p.type : -1;
}

bool DevicePorts::IsInputListed (const juce::String& name) const
{
    return IsListed (inputList, inputListLock, name);
}

bool DevicePorts::IsOutputListed (const juce::String& name) const
{
    return IsListed (outputList, outputListLock, name);
}

bool DevicePorts::IsInputAlive() const
{
    const juce::ScopedLock pl (portsLock);
    return midiInput != nullptr || IsSerialAliveLocked() || IsLoopbackAliveLocked();
}

bool DevicePorts::IsOutputAlive() const
{
    const juce::ScopedLock pl (portsLock);
    return midiOutput != nullptr || IsSerialAliveLocked() || IsLoopbackAliveLocked();
}

bool DevicePorts::IsSerialAliveLocked() const
{
    // A device that hung up is gone even while its thread has yet to notice.
    return serialThread != nullptr && serialThread->isThreadRunning() && ! serialThread->HasHungUp();
}

bool DevicePorts::IsLoopbackAliveLocked() const
{
    return loopback != nullptr && ! loopback->IsHungUp();
}

//==============================================================================
void DevicePorts::ReceiveMessage (const juce::MidiMessage& message)
{
    ReceiveBytes (message.getRawData(), message.getRawDataSize());
}

void DevicePorts::ReceiveBytes (const uint8_t* bytes, int size)
{
    if (bytes == nullptr || size <= 0)
        return;
    const juce::ScopedLock sl (receiveLock);
    inputActivity = true;
    if (receiver != nullptr)
        receiver->MessageReceived (bytes, size);
    else
        receiveBuffer.Add (bytes, size);
}

void DevicePorts::TakeReceived (ReceivedMessages& out)
{
    const juce::ScopedLock sl (receiveLock);
    out.SwapWith (receiveBuffer);
    receiveBuffer.Clear();
}

void DevicePorts::SendToOutput (const uint8_t* data, int size)
{
    {
        const juce::ScopedLock pl (portsLock);
        if (midiOutput != nullptr)
            midiOutput->sendMessageNow (juce::MidiMessage (data, size));
        else if (serialThread != nullptr)
            serialThread->WriteOutput (data, size);
        else if (loopback != nullptr)
            loopback->SendToDevice (data, size);
    }
    outputActivity = true;
}

DevicePorts::OutputTryLock::OutputTryLock (DevicePorts& ports) : portsHeld (ports.portsLock)
{
    if (! portsHeld.isLocked())
        return;
    if (ports.loopback != nullptr)
    {
        deviceHeld.emplace (ports.loopback->GetDeviceLock());
        if (! deviceHeld->isLocked())
            return;
    }
    held = true;
}

void DevicePorts::SetReceiver (ReceivedMessageSink* r)
{
    const juce::ScopedLock sl (receiveLock);
    receiver = r;
}

//==============================================================================
void DevicePorts::SetInputList (const juce::Array<PORT_SELECTION>& list)
{
    const juce::ScopedLock sl (inputListLock);
    inputList = list;
}

void DevicePorts::SetOutputList (const juce::Array<PORT_SELECTION>& list)
{
    const juce::ScopedLock sl (outputListLock);
    outputList = list;
}

juce::Array<PORT_SELECTION> DevicePorts::GetInputList() const
{
    const juce::ScopedLock sl (inputListLock);
    return inputList;
}

juce::Array<PORT_SELECTION> DevicePorts::GetOutputList() const
{
    const juce::ScopedLock sl (outputListLock);
    return outputList;
}
