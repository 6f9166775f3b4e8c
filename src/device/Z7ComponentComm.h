#pragma once
// What every panel, dialog and worker that talks to the unit by itself (rather
// than through a queued device operation) inherits: a generic-request codec, the
// requests it has sent and not yet handled, a reply pump that the owner runs once
// per tick on its own thread, parameter writes that coalesce repeated edits of
// one parameter while a request for it is outstanding and record undo steps,
// typed requests, and reply hooks the owner overrides.
//
// Typical owner:
// @code
//     struct TunerPanel : juce::Component, juce::Timer, Z7ComponentComm
//     {
//         explicit TunerPanel (const ComponentCommContext& c) : Z7ComponentComm (c) {}
//         void timerCallback() override { ProcessReplies(); RequestParamValue (2, 32); }
//         void OnParamValue (const PARAM_VALUE& v) override { ... }
//     };
// @endcode
#include "device/ParamSet.h"
#include "link/BlockDataTransfer.h"
#include "link/GenericRequest.h"
#include "model/EffectIdList.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class DeviceMessage;
class EffectManager;
class MidiProcessing;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class TickWake;
class Z7ComponentComm;
struct PARAM_VALUE;

/** The objects a component talks to the unit through; a null pointer stands for
    an object that does not exist (nothing is then sent or looked up). None is owned. */
struct ComponentCommContext
{
    MidiProcessing* transport = nullptr;
    EffectManager* effectManager = nullptr;
    OstraGlobalConfiguration* configuration = nullptr;
    OstraDeviceManager* deviceManager = nullptr;
};

/** Owner flags of the mix-in's requests. */
enum COMPONENT_REQUEST_FLAGS : int32_t
{
    COMPONENT_REQUEST_KEEP = 1,    // the pump does not delete it; whoever set the bit does
    COMPONENT_REQUEST_HANDLED = 2, // set by the pump
    COMPONENT_REQUEST_ALERT = 4    // a time-out shows an alert
};

/** The argument of Z7ComponentComm::SendParamGroup: one performance-control slot. */
struct PERFORM_CONTROL_GROUP
{
    int32_t slotIndex = 0; // 0 to 9
    bool global = false;
    int32_t slotValue = 0;
    int32_t effectId = 0;
    int32_t paramId = 0;
    juce::String firstText;
    juce::String secondText;
};

/** The watch counter of a mix-in. It counts per block only when the connected
    unit's firmware reports changes per block; the answer is asked of the device
    manager once the unit is ready and kept for as long as it stays ready. */
class BlockSetCnt : public ObjectSetCnt
{
public:
    explicit BlockSetCnt (Z7ComponentComm& owner) noexcept : mixIn (owner) {}

    bool IsCountingOn() override;

    /** -1 not asked yet, 0 no, 1 yes. */
    int32_t supportAnswer = -1;

private:
    Z7ComponentComm& mixIn;
};

/** The fields of one edit as an undo step records them. */
struct PARAMETER_EDIT
{
    PARAM_SET write;
    bool coalesce = false;
    int32_t undoSubFunction = 0;
    float undoValue = 0.0f;
    juce::uint32 time = 0; // millisecond counter at creation
};

/** One undo step of a parameter edit. */
class ParameterAction : public juce::UndoableAction
{
public:
    ParameterAction (Z7ComponentComm* owner, const PARAMETER_EDIT& fields) noexcept : mixIn (owner), edit (fields) {}

    /** Sends the write, coalescing as the edit asked. */
    bool perform() override;
    /** Sends the value the parameter had before the edit, without coalescing. */
    bool undo() override;
    int getSizeInUnits() override { return 10; }

    Z7ComponentComm* mixIn;
    PARAMETER_EDIT edit;
};

class Z7ComponentComm
{
public:
    /** Edits of one parameter closer together than this form one undo step. */
    static constexpr juce::uint32 undoMergeMs = 100;
    /** Time-out of every request of the mix-in. */
    static constexpr int requestTimeoutMs = 3000;
    /** Longest wait for the transport to let go of requests at destruction. */
    static constexpr juce::uint32 releaseWaitMs = 100;

    explicit Z7ComponentComm (const ComponentCommContext& context = {});
    virtual ~Z7ComponentComm();

    //==============================================================================
    /** Handles finished requests in sending order (a request still waiting holds
        back those behind it), then sends the coalesced writes whose slot is free. */
    virtual void ProcessReplies();

    /** No request waits for its answer and no write waits to be sent: a pump
        would find nothing to do. */
    bool HasNothingToPump() const;

    /** Marks every cancellable outstanding request cancelled; the transport drops
        them and the pump removes them. */
    virtual void CancelRequests();

    //==============================================================================
    // Reply hooks; each does nothing by default.
    virtual void OnParamValue (const PARAM_VALUE&) {}
    virtual void OnParamFloat (const PARAM_VALUE&) {}
    virtual void OnParamIndex (const PARAM_VALUE&) {}
    virtual void OnGraphInfo (juce::uint32 /*effectId*/, juce::uint32 /*paramId*/, int32_t /*value*/) {}
    virtual void OnGraphCurve (juce::uint32 /*effectId*/, juce::uint32 /*curve*/, const float* /*values*/, int /*count*/) {}
    virtual void OnModifierId (juce::uint32 /*effectId*/, juce::uint32 /*paramId*/, int32_t /*modifierId*/) {}
    virtual void OnParamDefinition (uint16_t /*effectId*/, uint16_t /*paramId*/) {}
    virtual void OnGlobalBlockLink (juce::uint32 /*effectId*/, int32_t /*value*/) {}
    virtual void OnRequestStatus (juce::uint32 /*status*/) {}
    virtual void OnBlockData (uint16_t /*blockId*/, const BLOCK_DUMP&, const juce::MemoryBlock& /*rawReplies*/) {}
    virtual void OnValueName (juce::uint32 /*effectId*/, juce::uint32 /*paramId*/, int32_t /*zero*/, const juce::String& /*name*/) {}
    virtual void OnCabName (const juce::String& /*name*/, int32_t /*value*/) {}
    virtual void OnSceneChannel (juce::uint32 /*effectId*/, int32_t /*value*/) {}
    virtual void OnSceneBypass (juce::uint32 /*effectId*/, int32_t /*value*/) {}
    virtual void OnWatchedValue (juce::uint32 /*watchedId*/, int32_t /*value*/) {}
    /** A completed request that is neither generic (0x01) nor block data (0x1F). */
    virtual void OnOtherReply (DeviceMessage* /*request*/, int32_t /*ownerFlags*/) {}

    //==============================================================================
    /** Writes one parameter. With an undo manager the edit becomes an undo step
        (edits of the same parameter and sub-function less than 100 ms apart join
        one step). Without one, a coalesced edit of the parameter whose write is
        still outstanding waits, replacing any earlier waiting edit, and goes out
        once that write has been handled. */
    virtual void SetParameter (const PARAM_SET& write, bool coalesce, juce::UndoManager* undoManager);

    /** Writes the ten texts and numbers of one performance-control slot; nothing
        for a slot index outside 0 to 9. */
    virtual void SendParamGroup (const PERFORM_CONTROL_GROUP& group);

    /** Hands a completed generic request's reply to its hook. */
    virtual void HandleParamReply (DeviceMessage* request);

    //==============================================================================
    /** Sends a built message with the 3000 ms time-out and keeps it for the pump;
        null, sending nothing, without a transport. */
    DeviceMessage* SendRequest (const juce::MidiMessage& message);

    /** The coalescing write of one slot (0 or 1), without undo. */
    void SetParameterDirect (const PARAM_SET& write, int slotIndex);

    // Typed requests; each returns the request sent, or null without a transport.
    DeviceMessage* RequestParamFloat (uint16_t effectId, uint16_t paramId);      // -> OnParamFloat
    DeviceMessage* RequestParamValue (uint16_t effectId, uint16_t paramId);      // -> OnParamValue
    DeviceMessage* RequestParamIndex (uint16_t effectId, uint16_t paramId);      // -> OnParamIndex
    DeviceMessage* RequestParamDefinition (uint16_t effectId, uint16_t paramId); // stored, -> OnParamDefinition
    DeviceMessage* RequestFunction34 (uint16_t effectId, uint16_t paramId);      // -> OnGraphInfo
    DeviceMessage* RequestGraphCurve (uint16_t effectId, int curve);             // -> OnGraphCurve
    DeviceMessage* RequestFunction57 (uint16_t effectId, uint16_t paramId);      // -> OnModifierId
    /** The global-block link write; its reply goes to no hook. */
    DeviceMessage* RequestModelFunction (uint16_t effectId, juce::uint32 value, uint16_t paramId);
    /** Reads a numbered block (function 0x1F) -> OnBlockData. */
    DeviceMessage* RequestBlockData (int blockId);

    /** Asks again for every watched id whose last request was answered or has timed out. */
    void RefreshWatchedParams();

    /** Writes a name of up to ten characters (trimmed) as five parameters from
        `firstParamId` on, two characters each, the first in the low byte. */
    void SetNameParams (uint16_t effectId, uint16_t firstParamId, const juce::String& text);

    /** Sends one MIDI control change (value 0) on the configured channel. */
    void SendControlChange (int controller);

    /** The millisecond counter of undo merging and the watched-value time-outs;
        tests replace it. */
    void SetClock (std::function<juce::uint32()> newClock);
    juce::uint32 Now() const { return clock(); }

    //==============================================================================
    /** One coalescing slot: a write in flight and the one edit waiting behind it. */
    struct PENDING_SLOT
    {
        bool counted = false;              // this slot raised the configuration's pending-send counter
        PARAM_SET pending { 0, 0xFFFF };   // effect id 0 and parameter 0xFFFF: none
        DeviceMessage* outstanding = nullptr;
        PARAM_SET lastSent;
    };

    MidiProcessing* transport = nullptr;
    EffectManager* effectManager = nullptr;
    OstraGlobalConfiguration* configuration = nullptr;
    OstraDeviceManager* deviceManager = nullptr;

    juce::Array<DeviceMessage*> outstandingRequests; // in sending order
    /** Raised by every request sent: the tick then pumps its owning panel
        until the answer is handled, hidden or not. Null: none. */
    TickWake* wakeOnRequest = nullptr;

    std::unique_ptr<GENERIC_REQUEST> genericRecord { std::make_unique<GENERIC_REQUEST>() };
    /** The owner sets its model id to the connected unit's before talking to it. */
    GenericRequestCodec codec { genericRecord.get(), 0x10 };

    std::array<PENDING_SLOT, 2> slots;
    std::array<float, 128> curveBuffer {};
    juce::uint32 lastGraphParamId = 0;
    BlockSetCnt watchCounter { *this };
    PARAMETER_EDIT lastAction;

private:
    DeviceMessage* SendRequestExpecting (const juce::MidiMessage& message, int expectedReplies);
    /** Keeps a new request for the pump and hands it to the transport. */
    DeviceMessage* Queue (DeviceMessage* request);
    DeviceMessage* SendGeneric (int subFunction, uint16_t effectId, juce::int32 paramId, const juce::uint32* value);
    DeviceMessage* SendWrite (const PARAM_SET& write);
    void SetParameterInSlot (const PARAM_SET& write, int slotIndex, bool coalesce);
    void SendPendingWrites();
    /** Gives back the polling hold a waiting edit took, if it took one. */
    void ReleasePendingCount (PENDING_SLOT& slot);
    void ReleaseRequest (DeviceMessage* request);
    // The steps of HandleParamReply.
    /** A write's reply, with the value the unit took. */
    void HandleWriteReply (const juce::MidiMessage& reply, int subFunction);
    /** The replies read into the generic reply half; one with an error status reaches no hook but the panel request's. */
    void HandleGenericHalfReply (const juce::MidiMessage& reply, int subFunction);
    /** A value, normalised or with its text. */
    void HandleValueReply (const GENERIC_REQUEST::REPLY_HALF& half, int subFunction);
    void HandleGraphCurveReply (const GENERIC_REQUEST::REPLY_HALF& half);
    void ConvertValue (PARAM_VALUE& record, int subFunction, float reported) const;
    void UpdateWatchedValue (const GENERIC_REQUEST::REPLY_HALF& reply);
    void SetTextParams (uint16_t effectId, int firstParamId, const juce::String& text);

    std::function<juce::uint32()> clock { [] { return juce::Time::getMillisecondCounter(); } };

    JUCE_DECLARE_NON_COPYABLE (Z7ComponentComm)
};
