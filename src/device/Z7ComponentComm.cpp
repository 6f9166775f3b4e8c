/*
 * Turns parameter edits and reads into device requests and hands the finished answers to
 * overridable hooks. A request built from the shared generic record or as a block read is appended
 * to the outstanding list, then given to the transport; ProcessReplies later takes finished ones
 * from the front, decodes them by function and sub-function, calls a hook and releases them.
 * Writes pass through one of two slots, which hold back the newest edit while the slot's earlier
 * write of that parameter is unanswered. The codec's model id picks addresses and some
 * sub-functions, so it has to be right before anything is sent. The destructor waits briefly for
 * the transport, then parks what it still holds in a process-wide list.
 */
#include "device/Z7ComponentComm.h"

#include "skin/DialogService.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/TickWake.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Requests the transport still held when their mix-in went away. They are freed
// by a later sweep once the transport has let go of them, never while it may
// still touch them; the last sweep runs when the process ends.
struct OrphanedRequests
{
    ~OrphanedRequests() { Sweep(); }

    void Adopt (DeviceMessage* request)
    {
        const juce::ScopedLock sl (lock);
        requests.add (request);
    }

    void Sweep()
    {
        const juce::ScopedLock sl (lock);
        // Runs backwards so that removing an entry does not shift those still to be visited.
        for (int i = requests.size(); --i >= 0;)
        {
            auto* request = requests.getUnchecked (i);
            if (request->GetState() != MESSAGE_PENDING)
            {
                requests.remove (i);
                delete request;
            }
        }
    }

    juce::CriticalSection lock;
    juce::Array<DeviceMessage*> requests;
};

/** Made on first use, after the first request, so it is gone before the
    framework counts what was left undeleted. */
OrphanedRequests& Orphans()
{
    // A function-local static is built once even if two threads arrive together; the lock inside
    // then covers the later calls.
    static OrphanedRequests orphans;
    return orphans;
}

/** The function byte of a built request, 0 when it has none. */
int FunctionOf (const juce::MidiMessage& message)
{
    // The size test comes first because index 5 is read. A three-byte control change gives 0, and
    // so does anything not starting with 0xF0.
    const auto* raw = message.getRawData();
    return message.getRawDataSize() > 5 && raw[0] == 0xF0 ? raw[5] : 0;
}

/** Truncation toward zero that stays defined for any float the unit reports. */
int32_t TruncateToInt (double x)
{
    if (! std::isfinite (x))
        return 0;
    // Both limits fit a double exactly, so the value is clamped before the cast; converting an
    // out-of-range double to an integer is undefined. 3e9, for example, becomes 2147483647.
    constexpr double low = (double) std::numeric_limits<int32_t>::min();
    constexpr double high = (double) std::numeric_limits<int32_t>::max();
    return (int32_t) juce::jlimit (low, high, x);
}

/** Half away from zero. */
int32_t RoundToIndex (double x)
{
    // 2.5 goes to 3.0 and gives 3, -2.5 goes to -3.0 and gives -3, and 0.0 goes to -0.5, which
    // truncates to 0.
    return TruncateToInt (x > 0.0 ? x + 0.5 : x - 0.5);
}

/** Up to 31 characters of reply data, up to its first zero byte; bytes 0x80
    and above read as spaces. */
juce::String ReadDisplayText (const GENERIC_REQUEST::REPLY_HALF& reply)
{
    // Built in place and made a string once: a value reply arrives every few ticks.
    char ascii[32];
    // The inner limit bounds the length the unit reported to the data buffer, the outer one to the
    // local array; a negative length reads as empty.
    const int length = juce::jmin (31, juce::jlimit (0, kGenericMaxDataLength, reply.dataLength));
    int n = 0;
    for (; n < length && reply.data[n] != 0; ++n)
        ascii[n] = reply.data[n] >= 0x80 ? ' ' : (char) reply.data[n];
    return juce::String (ascii, (size_t) n);
}

bool SameParameter (const PARAM_SET& a, const PARAM_SET& b)
{
    // The value is left out on purpose: two edits match when they differ only in value. The same
    // parameter written through another sub-function does not match, since its value may be on
    // another scale.
    return a.effectId == b.effectId && a.paramId == b.paramId && a.subFunction == b.subFunction;
}

// The empty mark of a slot. The pump tests only for effect id 0, so a write to effect id 0 could
// not wait in a slot.
constexpr PARAM_SET noWrite { 0, 0xFFFF, 0, 0.0f };
} // namespace

//==============================================================================
bool BlockSetCnt::IsCountingOn()
{
    auto* manager = mixIn.deviceManager;
    if (manager == nullptr)
        return false; // asked again once there is a device manager

    // An answer given before the unit was identified says nothing about the
    // unit; it is not kept, and one kept is dropped when the unit goes away, so
    // that the unit identified next is asked for itself.
    if (! manager->IsDeviceReady())
    {
        // Back to "not asked", so the next ready unit gets its own query instead of inheriting
        // this one's answer.
        supportAnswer = -1;
        return false;
    }
    if (supportAnswer == -1)
        supportAnswer = manager->SupportsFw107() ? 1 : 0;
    return supportAnswer == 1;
}

//==============================================================================
bool ParameterAction::perform()
{
    // False keeps the action out of the undo manager's history.
    if (mixIn == nullptr)
        return false;
    // The null undo manager is what ends the recursion: SetParameter records the edit and performs
    // this action, which calls SetParameter again, this time to send. An override of SetParameter
    // therefore sees an undoable edit twice.
    mixIn->SetParameter (edit.write, edit.coalesce, nullptr);
    return true;
}

bool ParameterAction::undo()
{
    if (mixIn == nullptr)
        return false;
    // Sent at once, even while another write of the parameter is outstanding. The sub-function can
    // differ from the edit's own, because the old value may have been recorded on the raw scale.
    mixIn->SetParameter ({ edit.write.effectId, edit.write.paramId, edit.undoSubFunction, edit.undoValue }, false, nullptr);
    return true;
}

//==============================================================================
Z7ComponentComm::Z7ComponentComm (const ComponentCommContext& context)
    : transport (context.transport),
      effectManager (context.effectManager),
      configuration (context.configuration),
      deviceManager (context.deviceManager)
{
    for (auto& slot : slots)
        slot.pending = noWrite;
}

Z7ComponentComm::~Z7ComponentComm()
{
    // Cancelling comes before the wait below, so that the transport has a reason to let go early
    // instead of holding requests until their time-out.
    if (transport != nullptr && ! outstandingRequests.isEmpty())
    {
        transport->CancelMessages (outstandingRequests);
        transport->RequestFlush();
    }

    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        for (int i = outstandingRequests.size(); --i >= 0;)
        {
            auto* request = outstandingRequests.getUnchecked (i);
            const bool finished = request->GetState() != MESSAGE_PENDING;
            // A request may be deleted once it is finished, once there is no transport to hold it,
            // or once the transport agrees to give it up. The tests run in that order, so a null
            // transport is never called.
            if (finished || transport == nullptr || transport->TryRemoveMessage (request))
            {
                outstandingRequests.remove (i);
                if ((request->m_ownerFlags & COMPONENT_REQUEST_KEEP) == 0)
                    delete request;
            }
        }
        // Unsigned subtraction stays right when the millisecond counter wraps. The wait that
        // follows uses what is left, at most 20 ms a round: after 90 ms it waits 10. The short
        // rounds matter because only the first request is waited on, while others may finish
        // meanwhile.
        const auto waited = juce::Time::getMillisecondCounter() - start;
        if (outstandingRequests.isEmpty() || waited >= releaseWaitMs)
            break;
        // The transport signals a request when it lets go of it.
        outstandingRequests.getFirst()->WaitForChange ((int) juce::jmin<juce::uint32> (releaseWaitMs - waited, 20));
    }

    // What the transport still holds after the wait cannot be deleted here, so ownership moves to
    // the orphan list. Requests flagged KEEP stay with whoever set the flag.
    for (auto* request : outstandingRequests)
        if ((request->m_ownerFlags & COMPONENT_REQUEST_KEEP) == 0)
            Orphans().Adopt (request);
    outstandingRequests.clear();
    // Runs on each destruction, so requests left by mix-ins destroyed earlier are freed here too
    // once they have finished.
    Orphans().Sweep();
}

void Z7ComponentComm::SetClock (std::function<juce::uint32()> newClock)
{
    // The copy has to come before the move; the other way round this clock would be left empty.
    // Both get the same source, so their times can be compared.
    clock = newClock;
    watchCounter.clock = std::move (newClock);
}

//==============================================================================
DeviceMessage* Z7ComponentComm::SendRequest (const juce::MidiMessage& message)
{
    return SendRequestExpecting (message, 1);
}

DeviceMessage* Z7ComponentComm::SendRequestExpecting (const juce::MidiMessage& message, int expectedReplies)
{
    if (transport == nullptr)
        return nullptr;
    // The mix-in owns the request from here: the pump or the destructor deletes it unless its KEEP
    // flag is set. The returned pointer is good only until then.
    auto* request = new DeviceMessage (requestTimeoutMs);
    request->m_request = message;
    request->m_ownerFlags = 0;
    // Set before the transport can see it: a request that expects nothing
    // completes as soon as it is sent.
    request->SetExpectedReplies (expectedReplies);
    return Queue (request);
}

DeviceMessage* Z7ComponentComm::Queue (DeviceMessage* request)
{
    // Listed before it is sent, so the list order is the sending order on which ProcessReplies
    // relies. There is no null test for the transport here; callers check it before they create
    // the request.
    outstandingRequests.add (request);
    if (wakeOnRequest != nullptr)
        wakeOnRequest->Wake();
    transport->SendMessage (request);
    return request;
}

DeviceMessage* Z7ComponentComm::SendGeneric (int subFunction, uint16_t effectId, juce::int32 paramId,
                                             const juce::uint32* value)
{
    if (transport == nullptr)
        return nullptr;
    // One record serves every generic request, and the codec builds from it. The message is
    // finished before this method returns, so the next request can overwrite the fields.
    auto& request = genericRecord->request;
    request.subFunction = (juce::uint32) subFunction;
    request.effectId = effectId;
    request.paramId = paramId;
    if (value != nullptr)
        request.value = *value; // otherwise the previous request's value stands
    request.extra = 0;
    request.dataLength = 0;
    juce::MidiMessage message;
    codec.BuildGenericRequest (message);
    return SendRequest (message);
}

DeviceMessage* Z7ComponentComm::SendWrite (const PARAM_SET& write)
{
    // The pointer to this local is enough, as SendGeneric copies the value out during the call.
    const auto value = FloatToGenericValue (write.value);
    return SendGeneric (write.subFunction, write.effectId, write.paramId, &value);
}

//==============================================================================
void Z7ComponentComm::ProcessReplies()
{
    // The first entry is fetched anew each round because a hook may send or cancel requests while
    // the loop runs.
    while (! outstandingRequests.isEmpty())
    {
        auto* request = outstandingRequests.getFirst();
        // Read once, so that every branch below judges the same state even if the transport
        // changes it meanwhile.
        const int state = request->GetState();
        if (state == MESSAGE_PENDING)
            break; // later requests wait behind it

        // The function is taken from the request, not the reply, so it is known even when no reply
        // came.
        const int function = FunctionOf (request->m_request);
        if (state == MESSAGE_COMPLETE)
        {
            if (function == BlockDataRequestFunction)
            {
                // Replies that do not parse as a block reach no hook, yet the request is still
                // released below.
                BLOCK_DUMP dump;
                if (ParseBlockDataReplies (request, dump))
                {
                    juce::MemoryBlock raw;
                    request->GetAllReplies (raw);
                    OnBlockData (dump.blockId, dump, raw);
                }
            }
            else if (function == kGenericFunctionId)
            {
                HandleParamReply (request);
            }
            else
            {
                OnOtherReply (request, request->m_ownerFlags);
            }
        }
        else if (state == MESSAGE_TIMED_OUT)
        {
            // Only a request flagged ALERT shows this text. Requests that ended in another way,
            // such as by cancelling, match neither branch and are released without a hook or a
            // message.
            const auto text = "Z7ComponentComm: Message timed out. Recvd " + juce::String (request->GetReplyCount())
                              + ", expected " + juce::String (request->GetExpectedReplies());
            if ((request->m_ownerFlags & COMPONENT_REQUEST_ALERT) != 0)
                DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, text, {});
        }

        // Released only after its hook has run, so the hook can still read it. The slot also
        // counts as busy until here: a coalesced edit of the same parameter made inside the hook
        // waits, and goes out with the pending writes at the end of this pump.
        ReleaseRequest (request);
    }

    // Comes after the loop so that a slot freed in this pass sends its waiting edit at once rather
    // than a tick later.
    SendPendingWrites();
}

bool Z7ComponentComm::HasNothingToPump() const
{
    return outstandingRequests.isEmpty()
           && std::all_of (slots.begin(), slots.end(), [] (const PENDING_SLOT& s) { return s.pending.effectId == 0; });
}

void Z7ComponentComm::ReleaseRequest (DeviceMessage* request)
{
    // By pointer: a hook may have sent further requests meanwhile.
    outstandingRequests.removeFirstMatchingValue (request);
    // Of use for KEEP requests, which outlive this call: their owner can see that the pump is done
    // with them.
    request->m_ownerFlags |= COMPONENT_REQUEST_HANDLED;
    // The slot has to forget the request before it is deleted. Otherwise it would hold a dangling
    // pointer and its waiting edit would never be sent.
    for (auto& slot : slots)
        if (slot.outstanding == request)
            slot.outstanding = nullptr;
    if ((request->m_ownerFlags & COMPONENT_REQUEST_KEEP) == 0)
        delete request;
}

void Z7ComponentComm::SendPendingWrites()
{
    for (auto& slot : slots)
    {
        if (slot.pending.effectId == 0 || slot.outstanding != nullptr)
            continue;
        // Without a transport this gives null: the slot stays free and the waiting edit is
        // dropped, not retried.
        slot.outstanding = SendWrite (slot.pending);
        slot.lastSent = slot.pending;
        slot.pending = noWrite;
        // The hold on polling ends only after the write has gone out, so no poll slips in ahead of
        // it.
        ReleasePendingCount (slot);
    }
}

void Z7ComponentComm::ReleasePendingCount (PENDING_SLOT& slot)
{
    // A slot gives back only what it raised itself; a hold taken elsewhere is not touched.
    if (! slot.counted)
        return;
    // Kept at zero or above, in case the counter was reset elsewhere while this slot still
    // counted.
    if (configuration != nullptr)
        configuration->m_pendingSends = juce::jmax (0, configuration->m_pendingSends - 1);
    slot.counted = false;
}

void Z7ComponentComm::CancelRequests()
{
    // The list is left as it is. An edit waiting in a slot survives: once the cancelled write is
    // released by the pump, the edit is sent.
    if (transport != nullptr)
        transport->CancelMessages (outstandingRequests);
}

//==============================================================================
void Z7ComponentComm::SetParameter (const PARAM_SET& write, bool coalesce, juce::UndoManager* undoManager)
{
    // The path that really sends. Ordinary writes use slot 0; another slot is reached only through
    // SetParameterDirect.
    if (undoManager == nullptr)
    {
        SetParameterInSlot (write, 0, coalesce);
        return;
    }

    // Stays 0 when there is no device manager, so the old value is then looked up on channel 0.
    int32_t channel = 0;
    if (deviceManager != nullptr)
        deviceManager->GetBlockChannel (write.effectId, channel);
    // The old value has to be read before the write is performed below, or undo would restore the
    // new one.
    PARAM_VALUE current;
    const PARAM_DEFINITION* definition = nullptr;
    if (effectManager != nullptr)
    {
        effectManager->GetParamValue (write.effectId, write.paramId, channel, current);
        definition = effectManager->FindParamDefinition (write.effectId, write.paramId);
    }

    PARAMETER_EDIT edit;
    edit.write = write;
    edit.coalesce = coalesce;
    // A parameter with named values is undone by index, through the edit's own sub-function.
    // Others go back through the raw sub-function with the stored value. Without a definition the
    // raw way is taken.
    if (definition != nullptr && definition->GetValueNameCount() > 0)
    {
        edit.undoSubFunction = write.subFunction;
        edit.undoValue = (float) current.valueIndex;
    }
    else
    {
        edit.undoSubFunction = GENERIC_SET_PARAM_RAW;
        edit.undoValue = current.value;
    }
    edit.time = clock();

    // Compared with the edit just before, so a run of quick edits stays one step.
    if (! SameParameter (lastAction.write, write) || edit.time - lastAction.time >= undoMergeMs)
        undoManager->beginNewTransaction();
    // Stored even when the edit joins the running step, so the gap is measured from the latest
    // edit. Edits at 1000, 1080 and 1170 ms lie 80 and 90 ms apart and form one step; one at 1270
    // is 100 ms later and starts a new one.
    lastAction = edit;
    // The undo manager takes ownership of the action and performs it at once, which sends the
    // write. Undoing a merged step runs its actions backwards, so the value from before the first
    // edit is sent last.
    undoManager->perform (new ParameterAction (this, edit));
}

void Z7ComponentComm::SetParameterDirect (const PARAM_SET& write, int slotIndex)
{
    // An index outside the two slots is ignored and nothing is sent.
    if (juce::isPositiveAndBelow (slotIndex, (int) slots.size()))
        SetParameterInSlot (write, slotIndex, true);
}

void Z7ComponentComm::SetParameterInSlot (const PARAM_SET& write, int slotIndex, bool coalesce)
{
    auto& slot = slots[(size_t) slotIndex];
    // Only the newest edit waits. With 0.2 in flight, 0.3 is stored and then replaced by 0.4; when
    // the answer to 0.2 has been handled, 0.4 alone is sent and 0.3 never leaves.
    if (coalesce && slot.outstanding != nullptr && SameParameter (slot.lastSent, write))
    {
        // The value on its way is the one wanted now (a knob let go where its last drag step
        // left it, say): a waiting edit goes, and nothing more is sent when the answer comes.
        if (write.value == slot.lastSent.value)
        {
            slot.pending = noWrite;
            ReleasePendingCount (slot);
            return;
        }
        // Polling stays off while an edit waits (a counter raised elsewhere is left alone).
        if (configuration != nullptr && configuration->m_pendingSends <= 0)
        {
            // Further edits while this one waits find the counter at 1 and do not raise it again,
            // so one release is enough.
            ++configuration->m_pendingSends;
            slot.counted = true;
        }
        slot.pending = write;
        return;
    }

    auto* request = SendWrite (write);
    // If the slot is already following a write, this one goes out untracked. With A in flight,
    // edits of B are all sent at once; B is coalesced only after A has been answered and a new
    // write of B has taken the slot.
    if (slot.outstanding == nullptr && request != nullptr)
    {
        slot.outstanding = request;
        slot.lastSent = write;
    }
}

//==============================================================================
void Z7ComponentComm::HandleParamReply (DeviceMessage* request)
{
    juce::MidiMessage reply;
    // Only the first reply is read.
    if (request == nullptr || ! request->GetReply (reply, 0))
        return;
    const auto* raw = reply.getRawData();
    // Bytes 5 to 7 are read from here on, so a short reply has to be turned away first.
    if (reply.getRawDataSize() < 9 || raw[0] != 0xF0 || raw[5] != kGenericFunctionId)
        return;

    // Two 7-bit bytes, low one first: 0x03 and 0x01 give 3 + 128 = 131, the watched-value reply.
    const int subFunction = (raw[6] & 0x7F) | ((raw[7] & 0x7F) << 7);
    switch (subFunction)
    {
        case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case GENERIC_SET_PARAM_RAW:
            HandleWriteReply (reply, subFunction);
            return;
        case GENERIC_GET_VALUE_NAME:
        {
            // Called for every reply: an error gives zeros and an empty name.
            juce::uint32 effectId = 0, paramId = 0;
            juce::String name;
            codec.ParseParamInfoReply (reply, effectId, paramId, name);
            OnValueName (effectId, paramId, 0, name);
            return;
        }
        case GENERIC_GET_CAB_NAME:
        {
            juce::String name;
            juce::uint32 value = 0;
            // Unlike the value name above, a cab name reaches its hook only when the reply parsed
            // without error.
            if (ParseGenericNameReply (codec, reply, name, value) == 0)
                OnCabName (name, (int32_t) value);
            return;
        }
        default:
            HandleGenericHalfReply (reply, subFunction);
            return;
    }
}

void Z7ComponentComm::HandleWriteReply (const juce::MidiMessage& reply, int subFunction)
{
    juce::uint32 effectId = 0, paramId = 0;
    float value = 0.0f;
    juce::String name;
    // A rejected write ends here without a hook; an owner that needs to know has to notice the
    // missing OnParamValue.
    if (ParseGenericFloatReply (codec, reply, effectId, paramId, value, name) != 0)
        return;
    PARAM_VALUE record;
    record.effectId = (uint16_t) effectId;
    record.paramId = (uint16_t) paramId;
    record.value = value;
    record.displayText = name;
    // The text has to be in the record first, because for some global parameters the conversion
    // takes the value from it.
    ConvertValue (record, subFunction, value);
    OnParamValue (record);
}

void Z7ComponentComm::HandleGenericHalfReply (const juce::MidiMessage& reply, int subFunction)
{
    // Shared by all replies of this mix-in and overwritten by the next one parsed. A hook that
    // wants to keep something has to copy it.
    auto& half = genericRecord->reply;
    auto parse = [&] { ParseGenericReply (reply, half); return half.status == 0; };
    auto valueField = [&] { return (int32_t) half.value; };

    switch (subFunction)
    {
        case GENERIC_GET_NORMALISED_VALUE:
        case GENERIC_GET_VALUE_WITH_TEXT:
            if (parse())
                HandleValueReply (half, subFunction);
            return;
        case GENERIC_GET_VALUE_INDEX:
        {
            if (! parse())
                return;
            PARAM_VALUE record;
            record.effectId = (uint16_t) half.effectId;
            record.paramId = (uint16_t) half.paramId;
            record.valueIndex = valueField();
            OnParamIndex (record);
            return;
        }
        case GENERIC_GET_PARAM_DEFINITION:
        {
            if (! parse())
                return;
            const auto effectId = (uint16_t) half.effectId;
            const auto paramId = (uint16_t) half.paramId;
            // Stored before the hook is called, so the hook can already look the definition up.
            // The length is bounded because it comes from the unit.
            if (effectManager != nullptr)
                effectManager->SetParamDefinition (effectId, paramId,
                                                   juce::MemoryBlock (half.data, (size_t) juce::jlimit (0, kGenericMaxDataLength, half.dataLength)));
            OnParamDefinition (effectId, paramId);
            return;
        }
        case GENERIC_GET_GRAPH_INFO:
            if (! parse())
                return;
            // Set ahead of the hook, so that the hook can read it.
            lastGraphParamId = half.paramId;
            OnGraphInfo (half.effectId, half.paramId, valueField());
            return;
        case GENERIC_GET_GRAPH_CURVE:
            if (parse())
                HandleGraphCurveReply (half);
            return;
        // Reading and attaching share one hook: both answers carry the modifier id in the value
        // field.
        case GENERIC_GET_MODIFIER:
        case GENERIC_ATTACH_MODIFIER:
            if (parse())
                OnModifierId (half.effectId, half.paramId, valueField());
            return;
        // These answers only fill the shared reply half; no hook is called, so success and failure
        // look the same to the owner.
        case GENERIC_REMOVE_MODIFIER:
        case GENERIC_SET_SCENE_CHANNEL:
        case GENERIC_SET_SCENE_BYPASS:
        case 114: // global-block link write
            parse();
            return;
        case GENERIC_PANEL_REQUEST:
            parse();
            OnRequestStatus (half.status); // whatever it is
            return;
        case GENERIC_GET_SCENE_CHANNEL:
            if (parse())
                OnSceneChannel (half.effectId, valueField());
            return;
        case GENERIC_GET_SCENE_BYPASS:
            if (parse())
                OnSceneBypass (half.effectId, valueField());
            return;
        case 115: // global-block link read
            if (parse())
                OnGlobalBlockLink (half.effectId, valueField());
            return;
        case 131: // watched value
            if (! parse())
                return;
            // The watch entry is brought up to date first, so the hook sees the new value in it.
            UpdateWatchedValue (half);
            OnWatchedValue (half.effectId, valueField());
            return;
        default:
            return;
    }
}

void Z7ComponentComm::HandleValueReply (const GENERIC_REQUEST::REPLY_HALF& half, int subFunction)
{
    PARAM_VALUE record;
    record.effectId = (uint16_t) half.effectId;
    record.paramId = (uint16_t) half.paramId;
    record.value = GenericValueToFloat (half.value);
    if (subFunction == GENERIC_GET_VALUE_WITH_TEXT)
    {
        record.displayText = ReadDisplayText (half);
        // The raw field too: some replies hold two texts, one after the other.
        char raw[32] {};
        // The array starts zeroed and at most 31 characters are copied, so it stays terminated.
        // Data holding "12", a zero byte and "ms" gives the display text "12", while this copy
        // carries both parts on to SetText.
        const int length = juce::jmin (31, juce::jlimit (0, kGenericMaxDataLength, half.dataLength));
        for (int i = 0; i < length; ++i)
            raw[i] = half.data[i] >= 0x80 ? ' ' : (char) half.data[i];
        record.SetText (raw, sizeof (raw));
    }
    // The reported value is passed as a copy, so the conversion can still work out an index from
    // it after replacing the record's value.
    ConvertValue (record, subFunction, record.value);
    if (subFunction == GENERIC_GET_NORMALISED_VALUE)
        OnParamFloat (record);
    else
        OnParamValue (record);
}

void Z7ComponentComm::HandleGraphCurveReply (const GENERIC_REQUEST::REPLY_HALF& half)
{
    // At most 512 bytes, the size of 128 floats. A reply of 200 bytes fills 50 values and the
    // other 78 are zeroed.
    const auto bytes = (size_t) juce::jlimit (0, (int) sizeof (curveBuffer), half.dataLength);
    std::memcpy (curveBuffer.data(), half.data, bytes);
    // A short curve must not show the tail of the one before.
    std::memset (reinterpret_cast<uint8_t*> (curveBuffer.data()) + bytes, 0, sizeof (curveBuffer) - bytes);
    lastGraphParamId = half.paramId;
    // The count is 128 however many values arrived. The pointer leads to the mix-in's own buffer,
    // which the next curve overwrites.
    OnGraphCurve (half.effectId, half.paramId, curveBuffer.data(), (int) curveBuffer.size());
}

// Fills in the index, and for a few global parameters replaces the value: a text of "250" becomes
// 2.5. A normalised read brings no text, so it is left out of that.
void Z7ComponentComm::ConvertValue (PARAM_VALUE& record, int subFunction, float reported) const
{
    // These global parameters carry their real value only in the text, in hundredths.
    if (record.effectId == 1 && record.paramId >= 1318 && record.paramId <= 1333
        && subFunction != GENERIC_GET_NORMALISED_VALUE)
        record.value = (float) (record.displayText.getDoubleValue() / 100.0);

    // Stays 0 when there is no definition or when the kind and sub-function fit none of the cases
    // below.
    record.valueIndex = 0;
    const PARAM_DEFINITION* definition = effectManager != nullptr
                                             ? effectManager->FindParamDefinition (record.effectId, record.paramId)
                                             : nullptr;
    if (definition != nullptr)
    {
        const int kind = definition->GetDisplayKind();
        const bool isWrite = (subFunction >= 9 && subFunction <= 16) || subFunction == GENERIC_SET_PARAM_RAW;
        const bool withText = subFunction == GENERIC_GET_VALUE_WITH_TEXT;
        const double v = reported;
        // The reported value is a position between the limits. With a range of 0 to 4, 0.74 gives
        // 2.96 and so index 3. Kind 14 is treated this way only when read with its text.
        if (IsListDisplayKind (kind) || (withText && kind == 14))
            record.valueIndex = RoundToIndex (definition->minimum + (definition->maximum - definition->minimum) * v);
        // An on/off parameter read with its text tells its state as its write
        // echo does: a switch is polled that way, and left at 0 it would fall
        // back to off at every poll.
        else if (kind == 13 && (isWrite || withText))
            record.valueIndex = reported >= 0.5f ? 1 : 0;
    }

    // The amplifier's parameter 130 reports its index as the value itself.
    if (subFunction == GENERIC_GET_VALUE_WITH_TEXT && record.effectId < 1024
        && EffectIdToTypeIndex (record.effectId) == 10 && record.paramId == 130
        && (codec.m_modelId == 0x10 || codec.m_modelId == 0x11))
        record.valueIndex = TruncateToInt (reported);
}

void Z7ComponentComm::UpdateWatchedValue (const GENERIC_REQUEST::REPLY_HALF& reply)
{
    for (auto* entry : watchCounter.entries)
    {
        // Compared on the low 16 bits, the width in which RefreshWatchedParams sends the id.
        if ((juce::uint32) (uint16_t) entry->id != reply.effectId)
            continue;
        if (reply.value != 0)
        {
            entry->current = (int32_t) reply.value;
        }
        else
        {
            // A reported 0 also sets the seen value to -1, so the two differ even if 0 had been
            // seen before.
            entry->current = 0;
            entry->seen = -1;
        }
        // Lets the next RefreshWatchedParams ask for this id again without waiting for the
        // time-out. Only the first matching entry is updated.
        entry->tracker.pending = false;
        return;
    }
}

//==============================================================================
DeviceMessage* Z7ComponentComm::RequestParamFloat (uint16_t effectId, uint16_t paramId)
{
    return SendGeneric ((int) codec.GateSubFunction (GENERIC_GET_NORMALISED_VALUE), effectId, paramId, nullptr);
}

DeviceMessage* Z7ComponentComm::RequestParamValue (uint16_t effectId, uint16_t paramId)
{
    return SendGeneric ((int) codec.GateSubFunction (GENERIC_GET_VALUE_WITH_TEXT), effectId, paramId, nullptr);
}

DeviceMessage* Z7ComponentComm::RequestParamIndex (uint16_t effectId, uint16_t paramId)
{
    return SendGeneric ((int) codec.GateSubFunction (GENERIC_GET_VALUE_INDEX), effectId, paramId, nullptr);
}

DeviceMessage* Z7ComponentComm::RequestParamDefinition (uint16_t effectId, uint16_t paramId)
{
    return SendGeneric ((int) codec.GateSubFunction (GENERIC_GET_PARAM_DEFINITION), effectId, paramId, nullptr);
}

DeviceMessage* Z7ComponentComm::RequestFunction34 (uint16_t effectId, uint16_t paramId)
{
    // An explicit zero, because passing no value would send whatever the last write left in the
    // shared record.
    const juce::uint32 zero = 0;
    return SendGeneric ((int) codec.GateSubFunction (GENERIC_GET_GRAPH_INFO), effectId, paramId, &zero);
}

DeviceMessage* Z7ComponentComm::RequestGraphCurve (uint16_t effectId, int curve)
{
    const juce::uint32 zero = 0;
    // The curve number travels in the parameter field, and the reply brings it back there for
    // OnGraphCurve.
    return SendGeneric ((int) codec.GateSubFunction (GENERIC_GET_GRAPH_CURVE), effectId, curve, &zero);
}

DeviceMessage* Z7ComponentComm::RequestFunction57 (uint16_t effectId, uint16_t paramId)
{
    return SendGeneric ((int) codec.GateSubFunction (GENERIC_GET_MODIFIER), effectId, paramId, nullptr);
}

DeviceMessage* Z7ComponentComm::RequestModelFunction (uint16_t effectId, juce::uint32 value, uint16_t paramId)
{
    // The sub-function depends on the model, so a wrong model id in the codec sends a different
    // one. Note the argument order: the value comes before the parameter id.
    return SendGeneric (GetModelSubFunction (SUBFUNCTION_LINK_WRITE, codec.m_modelId), effectId, paramId, &value);
}

DeviceMessage* Z7ComponentComm::RequestBlockData (int blockId)
{
    if (transport == nullptr)
        return nullptr;
    // The block number is cut to 14 bits, so 0x4001 would read block 1. The pump recognises this
    // request by its function byte and parses it as a dump.
    auto* request = new DeviceMessage (requestTimeoutMs);
    // Addressed like the mix-in's generic requests, to the model its owner talks to.
    BuildBlockDataRequest (request, blockId & 0x3FFF, codec.m_modelId);
    return Queue (request);
}

//==============================================================================
void Z7ComponentComm::RefreshWatchedParams()
{
    if (! watchCounter.IsCountingOn())
        return;

    const int subFunction = GetModelSubFunction (SUBFUNCTION_WATCHED_VALUE_READ, codec.m_modelId);
    for (auto* entry : watchCounter.entries)
    {
        auto& tracker = entry->tracker;
        if (tracker.pending)
        {
            // With a time-out of 500 ms and a request made at 1000, the entry is skipped up to
            // 1500 and asked again from 1501. A negative time-out counts as 0.
            if (clock() - tracker.requestTime <= (juce::uint32) juce::jmax (0, tracker.timeoutMs))
                continue;
            tracker.pending = false; // no answer in time: ask again
        }
        if (SendGeneric (subFunction, (uint16_t) entry->id, 0, nullptr) == nullptr)
            return; // no transport
        // Marked only after the request was really made, so an entry is not left waiting for an
        // answer that cannot come.
        tracker.pending = true;
        tracker.requestTime = clock();
    }
}

void Z7ComponentComm::SendParamGroup (const PERFORM_CONTROL_GROUP& group)
{
    if (! juce::isPositiveAndBelow (group.slotIndex, 10))
        return;

    // Each kind of slot data has its own run of ids, one per slot, and the texts take 16 ids each.
    // Slot 3 uses 3, 13, 23, 78 and 238; as a global slot it uses effect 1 and 8298, 8308, 8318,
    // 8373 and 8533.
    const uint16_t effectId = group.global ? 1 : 201;
    const int base = group.global ? 8295 : 0;
    const int s = group.slotIndex;
    auto write = [&] (int paramId, int value)
    {
        SetParameter ({ effectId, (uint16_t) paramId, GENERIC_SET_PARAM, (float) value }, false, nullptr);
    };

    // The slot is set to 0 first and gets its real value last, so it does not carry that value
    // while its target and texts are only half written. Keep this order.
    write (base + s, 0);
    write (base + 10 + s, group.effectId);
    write (base + 20 + s, group.paramId);
    SetTextParams (effectId, base + 30 + 16 * s, group.firstText);
    SetTextParams (effectId, base + 190 + 16 * s, group.secondText);
    write (base + s, group.slotValue);
}

void Z7ComponentComm::SetTextParams (uint16_t effectId, int firstParamId, const juce::String& text)
{
    constexpr int maxCharacters = 16;
    const int length = text.length();
    // One parameter per character, its code sent as a number. Anything past 16 would run into the
    // ids of the next slot's text.
    for (int j = 0; j < juce::jmin (length, maxCharacters); ++j)
        SetParameter ({ effectId, (uint16_t) (firstParamId + j), GENERIC_SET_PARAM, (float) text[j] }, false, nullptr);
    // A zero ends a shorter text: "Gain" writes four characters and a zero at the fifth id, and
    // whatever stood behind it stays. A full 16 gets no zero, since that would land on the next
    // text's first character.
    if (length < maxCharacters)
        SetParameter ({ effectId, (uint16_t) (firstParamId + length), GENERIC_SET_PARAM, 0.0f }, false, nullptr);
}

void Z7ComponentComm::SetNameParams (uint16_t effectId, uint16_t firstParamId, const juce::String& text)
{
    std::array<uint8_t, 10> bytes {};
    // Trimmed before it is cut, so leading blanks do not use up any of the ten places.
    const auto name = text.trim().substring (0, (int) bytes.size());
    for (int i = 0; i < name.length(); ++i)
    {
        // One byte per character; one outside Latin-1 cannot travel and becomes '?'.
        const auto c = name[i];
        bytes[(size_t) i] = c <= 0xFF ? (uint8_t) c : (uint8_t) '?';
    }
    // All five are written, so a short name also clears the rest of the old one. "AB" gives 65 +
    // 256 * 66 = 16961, followed by four zeros.
    for (int i = 0; i < 5; ++i)
    {
        const int value = bytes[(size_t) (2 * i)] + 256 * bytes[(size_t) (2 * i + 1)];
        SetParameter ({ effectId, (uint16_t) (firstParamId + i), GENERIC_SET_PARAM, (float) value }, false, nullptr);
    }
}

void Z7ComponentComm::SendControlChange (int controller)
{
    if (transport == nullptr || configuration == nullptr)
        return;
    const int channel = configuration->m_midiChannel;
    // Channels 1 to 16 give 0xB0 to 0xBF and higher ones stay at 0xBF. Channel 0 is sent as
    // channel 1; the subtraction would otherwise give 0xAF, which is another kind of message.
    const int status = channel == 0 ? 0xB0 : 0xB0 + juce::jmin (channel, 16) - 1;
    // Goes through the same list as other requests. Having no function byte, it ends in
    // OnOtherReply once it completes.
    SendRequestExpecting (juce::MidiMessage (status, controller & 0x7F, 0), kNoReplyExpected);
}
