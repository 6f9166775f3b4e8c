// The blocking request primitives of the worker thread. A wait sleeps on a
// request's own event, which the transport signals when the request ends and
// the exit request signals too; the slices are only a bound on how late a
// missed wake-up could be seen. A batch of requests is handed to the
// transport at once: it sends them in order, one in flight, the next from the
// thread that received the reply before, and the worker sleeps on the last
// one still pending, so it wakes once for the batch and not once per reply.
#include "device/DeviceManagerThread.h"

#include "device/PollingRecords.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "skin/OrnUtilities.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kReplySliceMs = 250;
// Both waits on the stream sender are in milliseconds: the longer one bounds a wait for a state
// change, the shorter one is the pause after a wait that saw none.
constexpr int kSenderSliceMs = 20;
constexpr int kSenderLookMs = 1;

// Only the states this code names. SendSysexStream treats every value from 3 to 7 as an end, and
// of those only SENDER_FINISHED counts as success.
enum SENDER_STATE
{
    SENDER_RUNNING = 1,
    SENDER_RESTARTING = 2,
    SENDER_FINISHED = 4
};

bool SenderBusy (int state) noexcept { return state == SENDER_RUNNING || state == SENDER_RESTARTING; }
} // namespace

// Returns 0 when there is nothing to wait for, otherwise the state the request ended in. It is
// never MESSAGE_PENDING, because WaitForAll returns only when no request is pending.
int DeviceManagerThread::WaitForReply (DeviceMessage* message)
{
    if (message == nullptr || m_transport == nullptr)
        return 0;
    WaitForAll (&message, 1);
    return message->GetState();
}

// Blocks until none of the requests is pending, even after an exit request. The callers own the
// messages and destroy them soon after this returns, so leaving earlier would free a message the
// transport may still be working on. Null entries are not allowed.
void DeviceManagerThread::WaitForAll (DeviceMessage* const* messages, int count)
{
    if (m_transport == nullptr || count <= 0)
        return;

    // Publishes the request being slept on, so that an exit request can signal its event. The
    // destructor clears the pointer on return, before the caller can destroy the message it points
    // to.
    struct WaitingOn
    {
        explicit WaitingOn (DeviceManagerThread& t) : thread (t) {}
        void Set (DeviceMessage* m)
        {
            const juce::ScopedLock sl (thread.m_waitingOnLock);
            thread.m_waitingOn = m;
        }
        ~WaitingOn() { Set (nullptr); }
        DeviceManagerThread& thread;
    } waitingOn (*this);

    bool cancelled = false;
    // Each pass reads all the states afresh. With three requests of which the first timed out and
    // the connection is gone, the pass finds the third as the last one pending, asks the thread to
    // exit and cancels the second and third below.
    for (;;)
    {
        // The transport ends the requests in the order they were handed to
        // it, so the last one still pending is the one to sleep on.
        DeviceMessage* last = nullptr;
        bool timedOut = false;
        for (int i = count; --i >= 0;)
        {
            const int state = messages[i]->GetState();
            if (state == MESSAGE_PENDING && last == nullptr)
                last = messages[i];
            timedOut = timedOut || state == MESSAGE_TIMED_OUT;
        }
        // Without a connection every further request would time out too:
        // the job ends at its next check, and what is still queued goes.
        if (timedOut && ! m_transport->IsConnected())
            signalThreadShouldExit();
        if (last == nullptr)
            return;

        // Named before the exit flag is read, so an exit request from now on wakes the wait.
        waitingOn.Set (last);
        // Cancelling happens once per call. The rescan after it is needed because a request taken
        // back is no longer waited for; one still being answered keeps the loop sleeping until it
        // ends.
        if (threadShouldExit() && ! cancelled)
        {
            cancelled = true;
            CancelPending (messages, count);
            continue;
        }
        last->WaitForChange (kReplySliceMs);
    }
}

// Runs on the worker thread from WaitForAll, which has already checked m_transport. It does not
// wait: requests that could not be taken back are still pending on return, and the caller's loop
// sees them end.
void DeviceManagerThread::CancelPending (DeviceMessage* const* messages, int count)
{
    // The transport's thread stopped: the requests can be taken back at once.
    // Otherwise the flush drops those still queued; the one being answered
    // ends by completion or time-out.
    juce::Array<DeviceMessage*> queued;
    for (int i = 0; i < count; ++i)
        if (messages[i]->GetState() == MESSAGE_PENDING && ! m_transport->TryRemoveMessage (messages[i]))
            queued.add (messages[i]);
    if (queued.isEmpty())
        return;
    m_transport->CancelMessages (queued);
    m_transport->RequestFlush();
}

// Fills the one request record shared by all generic requests, then has the codec write the
// finished bytes into the new message. Since the message holds its own bytes, the record can be
// refilled for the next request while this one is still queued. Null data gives length 0, and a
// longer payload is cut to kGenericMaxDataLength.
std::unique_ptr<DeviceMessage> DeviceManagerThread::BuildRequest (juce::uint32 subFunction, juce::uint32 effectId,
                                                                  juce::int32 paramId, juce::uint32 value,
                                                                  const juce::uint8* data, int dataLength)
{
    auto& request = m_genericRecord->request;
    request.subFunction = subFunction;
    request.effectId = effectId;
    request.paramId = paramId;
    request.value = value;
    request.extra = 0;
    request.dataLength = data != nullptr ? juce::jlimit (0, kGenericMaxDataLength, dataLength) : 0;
    if (request.dataLength > 0)
        std::memcpy (request.data, data, (size_t) request.dataLength);

    auto message = std::make_unique<DeviceMessage> (m_requestTimeoutMs);
    m_codec.BuildGenericRequest (message->m_request);
    return message;
}

// Parses the first reply into the shared reply record, so its fields must be read before the next
// reply is taken.
bool DeviceManagerThread::TakeReply (const DeviceMessage& message, juce::MidiMessage* replyOut)
{
    juce::MidiMessage reply;
    if (! message.GetReply (reply, 0))
    {
        // A non-zero status keeps an earlier reply's 0 from being read as the success of this
        // request.
        m_genericRecord->reply.status = 1;
        return false;
    }
    ParseGenericReply (reply, m_genericRecord->reply);
    if (replyOut != nullptr)
        *replyOut = reply;
    return true;
}

// One round trip: build, send, wait, parse. True says only that a reply arrived and was parsed,
// not that the unit accepted the request; ExchangeOk adds that check. `wait` gets the final
// message state, or 0 without a transport.
bool DeviceManagerThread::Exchange (juce::uint32 subFunction, juce::uint32 effectId, juce::int32 paramId,
                                    juce::uint32 value, const juce::uint8* data, int dataLength, int& wait,
                                    juce::MidiMessage* replyOut, const std::function<void()>& meanwhile)
{
    wait = 0;
    auto message = BuildRequest (subFunction, effectId, paramId, value, data, dataLength);
    if (m_transport == nullptr)
        return false;

    m_transport->SendMessage (message.get());
    // Runs after the send and before the sleep, so its work overlaps the round trip instead of
    // adding to it.
    if (meanwhile)
        meanwhile();
    wait = WaitForReply (message.get());
    return wait == MESSAGE_COMPLETE && TakeReply (*message, replyOut);
}

// The status is compared only after a successful exchange, since a failed one can leave an older
// reply in the record. Callers read their values from that record straight after true.
bool DeviceManagerThread::ExchangeOk (int subFunction, juce::uint32 effectId, juce::int32 paramId, juce::uint32 value,
                                      const juce::uint8* data, int dataLength)
{
    int wait;
    return Exchange (m_codec.GateSubFunction (subFunction), effectId, paramId, value, data, dataLength, wait)
           && m_genericRecord->reply.status == 0;
}

//==============================================================================
bool DeviceManagerThread::RequestStatus (bool force)
{
    // Held across the whole exchange, so another user of the lock waits for the new status and
    // does not see the record while it is zeroed or half renewed.
    const juce::ScopedLock sl (m_statusLock);
    if (force)
        m_statusValid = false;
    else if (m_statusValid)
        return true;

    std::memset (&m_status, 0, sizeof (m_status));
    const auto& reply = m_genericRecord->reply;
    // The size must match exactly, because the bytes are copied straight over the struct. On
    // failure the record stays zeroed and m_statusValid false, so the next call asks again even
    // without `force`.
    if (ExchangeOk (GENERIC_GET_STATUS, 0, 0) && reply.dataLength == kDeviceStatusSize)
    {
        std::memcpy (&m_status, reply.data, sizeof (m_status));
        m_statusValid = true;
    }
    return m_statusValid;
}

bool DeviceManagerThread::ChangePreset (int32_t preset)
{
    return ExchangeOk (GENERIC_PRESET_CHANGE, 0, 0, (juce::uint32) preset);
}

bool DeviceManagerThread::StorePreset (int32_t preset)
{
    return ExchangeOk (GENERIC_PRESET_SAVE, 0, 0, (juce::uint32) preset);
}

bool DeviceManagerThread::GetBlockInfo (uint16_t effectId, BLOCK_INFO& out)
{
    return GetBlockInfos (&effectId, &out, 1);
}

// Reads many records with few wake-ups and repeats only what failed. If the second of three fails,
// `due` goes from {0, 1, 2} to {1} and the next round sends one request. False can leave `out`
// partly filled; a count of 0 gives true.
bool DeviceManagerThread::GetBlockInfos (const uint16_t* effectIds, BLOCK_INFO* out, int count)
{
    // Indices of the records still to read; each round asks for all of them at once.
    juce::Array<int> due, failed;
    for (int i = 0; i < count; ++i)
        due.add (i);

    std::vector<std::unique_ptr<DeviceMessage>> messages;
    std::vector<DeviceMessage*> sent;
    const auto subFunction = m_codec.GateSubFunction (GENERIC_GET_BLOCK_INFO);
    for (int attempt = 0; attempt < m_blockInfoAttempts && ! due.isEmpty(); ++attempt)
    {
        if (threadShouldExit() || m_transport == nullptr)
            return false;

        // Destroying the previous round's messages is allowed here because WaitForAll returned
        // with none of them pending.
        messages.clear();
        sent.clear();
        for (const int i : due)
        {
            messages.push_back (BuildRequest (subFunction, effectIds[i], 0, 0, nullptr, 0));
            sent.push_back (messages.back().get());
            m_transport->SendMessage (sent.back());
        }
        WaitForAll (sent.data(), (int) sent.size());

        failed.clearQuick();
        for (int k = 0; k < due.size(); ++k)
        {
            // `k` is the position in this round and `due[k]` the caller's index. They differ from
            // the second round on, so the record must go to `out[due[k]]`.
            const auto& message = *messages[(size_t) k];
            if (message.GetState() == MESSAGE_COMPLETE && TakeReply (message, nullptr)
                && m_genericRecord->reply.status == 0)
            {
                const auto& reply = m_genericRecord->reply;
                ReadBlockInfoData (reply.data, reply.dataLength, out[due[k]]);
            }
            else
                failed.add (due[k]);
        }
        due.swapWith (failed);
    }
    return due.isEmpty();
}

bool DeviceManagerThread::ReadBlockChannel (uint16_t effectId, int32_t& channel)
{
    if (! ExchangeOk (GENERIC_GET_BLOCK_VALUE, effectId, 0))
        return false;
    channel = (int32_t) m_genericRecord->reply.value;
    return true;
}

bool DeviceManagerThread::SetChannel (uint16_t effectId, int32_t channel)
{
    return ExchangeOk (GENERIC_SET_CHANNEL, effectId, 0, (juce::uint32) channel);
}

bool DeviceManagerThread::GetParamIndex (uint16_t effectId, uint16_t paramId, int32_t& value)
{
    if (! ExchangeOk (GENERIC_GET_VALUE_INDEX, effectId, paramId))
        return false;
    value = (int32_t) m_genericRecord->reply.value;
    return true;
}

bool DeviceManagerThread::GetParamValue (uint16_t effectId, uint16_t paramId, float& value, juce::String& text)
{
    if (! ExchangeOk (GENERIC_GET_VALUE_WITH_TEXT, effectId, paramId))
        return false;

    const auto& reply = m_genericRecord->reply;
    value = GenericValueToFloat (reply.value);

    // The text may fill the whole field without a terminator, so the copy is bounded and its last
    // byte forced to zero before the conversion.
    juce::uint8 buffer[kGenericNameLength] {};
    const int length = juce::jlimit (0, kGenericNameLength, reply.dataLength);
    std::memcpy (buffer, reply.data, (size_t) length);
    buffer[kGenericNameLength - 1] = 0;
    ToAsciiSpaces (buffer, kGenericNameLength, buffer);
    text = Latin1ToString (buffer, kGenericNameLength);
    return true;
}

bool DeviceManagerThread::ReadModifierId (uint16_t effectId, uint16_t paramId, int32_t& modifierId)
{
    modifierId = 0;
    if (! ExchangeOk (GENERIC_GET_MODIFIER, effectId, paramId))
        return false;
    modifierId = (int32_t) m_genericRecord->reply.value;
    return true;
}

// Passes the sub-function on without GateSubFunction and does not look at the reply's status: true
// means the unit answered.
bool DeviceManagerThread::SendParamAndWait (uint16_t effectId, uint16_t paramId, int32_t subFunction, float value)
{
    int wait;
    return Exchange ((juce::uint32) subFunction, effectId, paramId, FloatToGenericValue (value), nullptr, 0, wait);
}

// The scene number travels in the parameter id field and the name as a padded text of fixed
// length. The outcome is not reported to the caller.
void DeviceManagerThread::SetSceneName (int32_t scene, const juce::String& name)
{
    juce::uint8 field[kPaddedNameLength];
    PadRight (name, field);
    ExchangeOk (GENERIC_SET_SCENE_NAME, 0, scene, 0, field, kPaddedNameLength);
}

// Tries up to three times, fewer when the thread should exit. The dump is reset on each attempt so
// that words from a partly parsed reply cannot mix with the next. `raw` is written only on
// success.
bool DeviceManagerThread::ReadBlockData (uint16_t blockId, BLOCK_DUMP& dump, juce::MemoryBlock* raw)
{
    for (int attempt = 1;; ++attempt)
    {
        dump.words.clearQuick();
        std::memset (dump.flagValues, 0, sizeof (dump.flagValues));
        dump.blockId = blockId;
        if (m_transport == nullptr)
            return false;

        bool ok = false;
        {
            auto message = std::make_unique<DeviceMessage> (m_requestTimeoutMs);
            BuildBlockDataRequest (message.get(), blockId, m_modelId);
            m_transport->SendMessage (message.get());
            if (WaitForReply (message.get()) == MESSAGE_COMPLETE && ParseBlockDataReplies (message.get(), dump))
            {
                ok = true;
                if (raw != nullptr)
                    message->GetAllReplies (*raw);
            }
        }
        if (ok)
            return true;
        if (attempt == 3 || threadShouldExit())
            return false;
    }
}

// Waits for an earlier stream to end before loading this one, as the sender is shared. True only
// when the sender reports SENDER_FINISHED.
bool DeviceManagerThread::SendSysexStream (const juce::MemoryBlock& bytes)
{
    if (m_transport == nullptr || m_streamSender == nullptr)
        return false;

    while (SenderBusy (m_streamSender->GetState()) && ! threadShouldExit())
        WaitForSender();
    if (threadShouldExit())
        return false;

    m_streamSender->LoadStream (bytes.getData(), bytes.getSize(), m_modelId);
    m_streamSender->Start (kSenderLookMs);
    if (threadShouldExit())
        return false;

    for (;;)
    {
        const int state = m_streamSender->GetState();
        // States 3 to 7 are ends, so 4 returns true and 3, 5, 6 or 7 false. Anything else, such as
        // 1 or 2, means waiting on.
        if (state >= 3 && state <= 7)
            return state == SENDER_FINISHED;
        if (threadShouldExit())
            return false; // the sender goes on by itself
        WaitForSender();
    }
}

void DeviceManagerThread::WaitForSender()
{
    // The extra pause keeps the callers' loops from spinning if the wait comes back early without
    // a change.
    if (! m_streamSender->WaitForStateChange (kSenderSliceMs))
        wait (kSenderLookMs);
}

// Works from the last valid status without asking the unit; without one the list is empty. Ids
// come in grid order, each once: cells holding 43, 42 and 43 give {43, 42}.
void DeviceManagerThread::GetPlacedOutputIds (juce::Array<int32_t>& ids)
{
    const juce::ScopedLock sl (m_statusLock);
    ids.clearQuick();
    if (! m_statusValid)
        return;
    for (int cell = 0; cell < kGridCellCount; ++cell)
    {
        const int id = GetCellEffectId (m_status, cell);
        if (id >= 42 && id <= 45)
            ids.addIfNotAlreadyThere (id);
    }
}
