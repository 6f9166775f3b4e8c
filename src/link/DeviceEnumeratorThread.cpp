/*
 * Searches for units on a thread of its own through one shared transport. Start stores the request
 * and launches run, which scans port pairs or probes a single pair, then disconnects. Queries
 * share one path: a builder fills a DeviceMessage, the transport takes it, and WaitForMessage
 * polls until it is finished or given back, so that its owner may delete it. A scan goes from
 * discovery to identity to name and adds a record only once an identity reply has parsed. Progress
 * is locked because it can be read during a run.
 */
#include "link/DeviceEnumeratorThread.h"

#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "link/SysExFraming.h"

#include <cstring>

namespace
{
constexpr int discoveryTimeoutMs = 1000;
constexpr int identityTimeoutMs = 3000;
constexpr int nameTimeoutMs = 3000;
constexpr int pollMs = 100;
constexpr int testProbeCount = 3;
constexpr int testProbeGapMs = 500;

// The match is case-sensitive, and a hit in either text is enough.
bool Qualifies (const PORT_SELECTION& entry, const juce::String& filter)
{
    return entry.name.contains (filter) || entry.description.contains (filter);
}
} // namespace

DeviceEnumeratorThread::DeviceEnumeratorThread() : juce::Thread ("DeviceEnumeratorThread") {}

DeviceEnumeratorThread::~DeviceEnumeratorThread()
{
    // JUCE asks the thread to exit, waits up to 4000 ms for run to return and then ends it by
    // force.
    stopThread (4000);
}

void DeviceEnumeratorThread::Start (int32_t newMode, const juce::String& inputName, const juce::String& outputName)
{
    // The thread reads the mode and filters without a lock, so they change only while it is not
    // running and are set before startThread.
    if (isThreadRunning())
        return;
    mode = newMode;
    inputFilter = inputName;
    outputFilter = outputName;
    // Deletes the records of the previous run, so pointers to them must not be kept across a
    // Start.
    found.clear();
    startThread();
}

double DeviceEnumeratorThread::GetProgress() const
{
    const juce::ScopedLock sl (progressLock);
    return progress;
}

void DeviceEnumeratorThread::SetProgress (double value)
{
    const juce::ScopedLock sl (progressLock);
    progress = value;
}

void DeviceEnumeratorThread::run()
{
    transport = transportOverride != nullptr ? transportOverride : MidiProcessing::getInstance();
    if (transport == nullptr)
        return;
    if (mode == scanMode)
        Scan();
    else if (mode == testMode)
        Test();
    // Also reached after the early returns in Scan and Test, so neither has to close the ports it
    // leaves open.
    transport->Disconnect();
}

void DeviceEnumeratorThread::Scan()
{
    juce::Array<PORT_SELECTION> inputs, outputs;
    transport->GetInputDevices (inputs);
    transport->GetOutputDevices (outputs);
    SetProgress (0.0);
    const int total = inputs.size() * outputs.size();
    // Past this check total is at least 1, so the progress division has no zero divisor.
    if (inputs.isEmpty() || outputs.isEmpty())
        return;

    auto& ports = transport->GetPorts();
    int passed = 0;
    for (int k = 0; k < inputs.size() && ! threadShouldExit(); ++k)
    {
        if (! Qualifies (inputs.getReference (k), inputFilter))
            continue;

        int visited = 0;
        for (int j = 0; j < outputs.size(); ++j)
        {
            ++visited;
            // With 2 inputs and 3 outputs, the first output of the second input gives (3 + 0 + 1)
            // / 6, about 0.67, when the first input passed its filter. Outputs that are skipped
            // below count too.
            SetProgress ((double) (passed + j + 1) / (double) total);
            // Sampled before the pair is opened, so a request that arrives during the queries is
            // noticed on the next pass.
            const bool exitRequested = threadShouldExit();
            // A serial port is one device in both directions: pairing it with
            // another port would only reach that same device twice.
            const auto& in = inputs.getReference (k);
            const auto& out = outputs.getReference (j);
            const bool crossedSerial = (in.type == PORT_SELECTION::serialPort || out.type == PORT_SELECTION::serialPort)
                                       && in.name != out.name;
            if (crossedSerial || ! Qualifies (out, outputFilter))
            {
                if (exitRequested)
                    break;
                continue;
            }

            transport->Disconnect();
            bool opened = false;
            // k and j index the lists fetched above and double as port numbers, so those lists
            // must not be sorted or thinned out before this point.
            if (ports.OpenInput (k))
            {
                if (ports.OpenOutput (j))
                {
                    transport->StartTransport (true, true);
                    opened = true;
                }
                else
                {
                    // The input did open, so it is closed again before another output is tried
                    // with it.
                    transport->Stop();
                    ports.CloseInput();
                    ports.CloseOutput();
                }
            }
            if (exitRequested)
                return;
            if (! opened)
                continue;

            juce::uint8 modelId = 0;
            bool answered = false;
            {
                // The inner scope deletes the discovery message before the identity request goes
                // out; answered and modelId carry its result onward.
                std::unique_ptr<DeviceMessage> query (SendDiscoveryQuery());
                WaitForMessage (query.get());
                answered = query != nullptr && IsDiscoveryAnswer (*query, modelId);
            }
            if (answered)
            {
                // Later builders of this run address the unit that answered.
                CurrentModelId = modelId;
                auto identity = std::make_unique<DeviceMessage> (identityTimeoutMs);
                BuildDeviceInfoRequest (identity->m_request, modelId);
                transport->SendMessage (identity.get());
                juce::MidiMessage reply;
                DEVICE_INFO info {};
                // The wait stands first because the reply is read only from a completed message.
                // If any of the three steps fails, no record is made.
                if (WaitForMessage (identity.get()) == MESSAGE_COMPLETE && identity->GetReply (reply, 0)
                    && ParseDeviceInfo (reply, info))
                {
                    auto record = std::make_unique<FOUND_DEVICE>();
                    record->info = info;
                    // The name is optional: when the query brings none, the unit is still
                    // recorded, with an empty name.
                    QueryDeviceName (info.modelId, record->name);
                    record->inputName = inputs.getReference (k).name;
                    record->inputIndex = k;
                    record->outputName = outputs.getReference (j).name;
                    record->outputIndex = j;
                    found.add (record.release());
                }
            }
            if (exitRequested)
                break;
        }
        passed += visited;
    }
}

void DeviceEnumeratorThread::Test()
{
    if (! transport->ConnectByNames (inputFilter, outputFilter, true) || threadShouldExit())
        return;
    for (int probe = 0; probe < testProbeCount; ++probe)
    {
        if (probe > 0 && threadShouldExit())
            break;
        std::unique_ptr<DeviceMessage> query (SendDiscoveryQuery());
        WaitForMessage (query.get());
        query.reset();
        wait (testProbeGapMs);
    }
}

DeviceMessage* DeviceEnumeratorThread::SendDiscoveryQuery()
{
    if (transport == nullptr)
        return nullptr;
    auto* message = new DeviceMessage (discoveryTimeoutMs);
    BuildSysEx (message->m_request, 0x00, nullptr, 0, 0x7F);
    transport->SendMessage (message);
    return message;
}

int32_t DeviceEnumeratorThread::WaitForMessage (DeviceMessage* message)
{
    if (message == nullptr)
        return 0;
    for (;;)
    {
        const int state = message->GetState();
        if (state != MESSAGE_PENDING)
            return state;
        wait (pollMs);
        if (threadShouldExit())
        {
            if (transport == nullptr)
                return 0;
            // A request to exit does not end the wait by itself. If the transport gives the
            // message back, the wait is over; otherwise it is asked to cancel and flush, and
            // polling goes on until the state changes. Returning sooner would let the owner delete
            // a message still in use.
            if (transport->TryRemoveMessage (message))
                return MESSAGE_DROPPED;
            if (message->IsCancellable())
                message->RequestCancel();
            transport->RequestFlush();
        }
    }
}

bool DeviceEnumeratorThread::IsDiscoveryAnswer (const DeviceMessage& message, juce::uint8& modelId)
{
    juce::MidiMessage reply;
    if (message.GetReplyCount() < 1 || ! message.GetReply (reply, 0))
        return false;
    const auto* data = reply.getRawData();
    // Offset 7 is read, hence the length test first. Bytes 11 64 00 00 at offsets 4 to 7 yield
    // model id 0x11; the acknowledged function at offset 6 is not compared.
    if (reply.getRawDataSize() < 8 || data[0] != 0xF0 || data[5] != 0x64 || data[7] != 0)
        return false;
    modelId = data[4];
    return true;
}

void DeviceEnumeratorThread::QueryDeviceName (juce::uint8, juce::String& name)
{
    name = {};
}

//==============================================================================
juce::String OstraDeviceEnumeratorThread::NameFromReplyData (const juce::uint8* data, int length)
{
    char buffer[32] {};
    // A negative length copies nothing and one above 32 is cut. Byte 31 then becomes the
    // terminator, so a name that fills all 32 bytes loses its last character.
    std::memcpy (buffer, data, (size_t) juce::jlimit (0, 32, length));
    buffer[31] = 0;
    // The juce::String constructor used below expects plain ASCII, so higher bytes are replaced
    // first.
    for (auto& c : buffer)
        if ((juce::uint8) c >= 0x80)
            c = ' ';
    return juce::String (buffer);
}

void OstraDeviceEnumeratorThread::QueryDeviceName (juce::uint8 modelId, juce::String& name)
{
    if (transport == nullptr)
        return;
    // The codec was constructed with the address of record, so the request is described in that
    // member instead of being passed to the builder.
    codec.m_modelId = modelId;
    auto& request = record.request;
    request.subFunction = (modelId == 0x10 || modelId == 0x11 || modelId == 0x12) ? 26u : 0u;
    request.effectId = 1;
    request.paramId = 1334;
    request.dataLength = 0;

    auto message = std::make_unique<DeviceMessage> (nameTimeoutMs);
    codec.BuildGenericRequest (message->m_request);
    transport->SendMessage (message.get());
    // After a failed wait or a missing reply, name stays as the caller passed it; a reply with a
    // nonzero status empties it.
    if (WaitForMessage (message.get()) != MESSAGE_COMPLETE)
        return;

    juce::MidiMessage reply;
    if (! message->GetReply (reply, 0))
        return;
    ParseGenericReply (reply, record.reply);
    if (record.reply.status != 0)
        name = {};
    else
        name = NameFromReplyData (record.reply.data, record.reply.dataLength);
}
