/*
 * Runs a component against a simulated unit and turns its replies into lines and values a test can
 * compare. ComponentFixture connects the transport to the unit's loopback endpoint, fills the
 * context and builds a RecordingComponent from it. A test sends through the component, calls
 * Settle to wait for and pump the replies, then reads the hooks' recordings and the unit's request
 * log. A changed context needs a Recreate, as in AddDeviceManager, which also starts the
 * recordings afresh.
 */
#pragma once
// A component that records its reply hooks, talking to the simulated unit on
// its in-process loopback port through the real transport.
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/Z7ComponentComm.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "sim/LoopbackUnit.h"
#include "sim/UnitContent.h"
#include "sim/Waiting.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tk7test
{
/** Every hook call as one line of text. */
struct RecordingComponent : Z7ComponentComm
{
    using Z7ComponentComm::Z7ComponentComm;

    // The hook's name leads the line because three hooks share this format. Effect 58, parameter
    // 2, value 0.5, index 1 and text "A" from OnParamValue read "OnParamValue 58 2 value=0.500
    // index=1 text=A"; the fixed three decimals keep expected lines stable.
    static juce::String Record (const char* hook, const PARAM_VALUE& v)
    {
        return juce::String (hook) + " " + juce::String (v.effectId) + " " + juce::String (v.paramId) + " value="
               + juce::String (v.value, 3) + " index=" + juce::String (v.valueIndex) + " text=" + v.displayText;
    }

    void Log (const juce::String& line) { hooks.push_back (line); }

    // The three value hooks append to one list in call order. The other hooks leave it alone, so
    // an index into `hooks` need not match one into `values`.
    void OnParamValue (const PARAM_VALUE& v) override { Log (Record ("OnParamValue", v)); values.push_back (v); }
    void OnParamFloat (const PARAM_VALUE& v) override { Log (Record ("OnParamFloat", v)); values.push_back (v); }
    void OnParamIndex (const PARAM_VALUE& v) override { Log (Record ("OnParamIndex", v)); values.push_back (v); }
    void OnGraphInfo (juce::uint32 e, juce::uint32 p, int32_t v) override
    {
        Log ("OnGraphInfo " + juce::String (e) + " " + juce::String (p) + " " + juce::String (v));
    }
    void OnGraphCurve (juce::uint32 e, juce::uint32 c, const float* f, int n) override
    {
        Log ("OnGraphCurve " + juce::String (e) + " " + juce::String (c) + " " + juce::String (n));
        // Copies n floats and drops the previous curve, so a test reads the latest one without
        // depending on the buffer behind f.
        curve.assign (f, f + n);
    }
    void OnModifierId (juce::uint32 e, juce::uint32 p, int32_t v) override
    {
        Log ("OnModifierId " + juce::String (e) + " " + juce::String (p) + " " + juce::String (v));
    }
    void OnParamDefinition (uint16_t e, uint16_t p) override
    {
        Log ("OnParamDefinition " + juce::String (e) + " " + juce::String (p));
    }
    void OnGlobalBlockLink (juce::uint32 e, int32_t v) override
    {
        Log ("OnGlobalBlockLink " + juce::String (e) + " " + juce::String (v));
    }
    void OnRequestStatus (juce::uint32 s) override { Log ("OnRequestStatus " + juce::String (s)); }
    void OnBlockData (uint16_t id, const BLOCK_DUMP& dump, const juce::MemoryBlock& raw) override
    {
        Log ("OnBlockData " + juce::String (id) + " " + juce::String (dump.words.size()) + " words");
        blockWords = dump.words;
        rawSize = raw.getSize();
    }
    void OnValueName (juce::uint32 e, juce::uint32 p, int32_t z, const juce::String& name) override
    {
        Log ("OnValueName " + juce::String (e) + " " + juce::String (p) + " " + juce::String (z) + " " + name);
    }
    void OnCabName (const juce::String& name, int32_t v) override { Log ("OnCabName " + name + " " + juce::String (v)); }
    void OnSceneChannel (juce::uint32 e, int32_t v) override
    {
        Log ("OnSceneChannel " + juce::String (e) + " " + juce::String (v));
    }
    void OnSceneBypass (juce::uint32 e, int32_t v) override
    {
        Log ("OnSceneBypass " + juce::String (e) + " " + juce::String (v));
    }
    void OnWatchedValue (juce::uint32 e, int32_t v) override
    {
        Log ("OnWatchedValue " + juce::String (e) + " " + juce::String (v));
    }
    void OnOtherReply (DeviceMessage* request, int32_t flags) override
    {
        Log ("OnOtherReply " + juce::String (request->GetReplyCount()) + " " + juce::String (flags));
    }

    std::vector<juce::String> hooks;
    std::vector<PARAM_VALUE> values;
    std::vector<float> curve;
    juce::Array<uint32_t> blockWords;
    size_t rawSize = 0;
};

/** The unit on a loopback port, the transport connected to it, and a
    component with the effect manager, the configuration and (when asked) a
    device manager of the edited model. The component's clock is the test's. */
struct ComponentFixture
{
    explicit ComponentFixture (bool withTransport = true)
    {
        unit.WithState ([] (tk7sim::UnitState& s) { return s.logGeneric = true; });
        transport.RefreshDeviceLists (false, false);
        // The outcome is stored rather than asserted, so a test checks `connected` itself. The
        // connection is made even when withTransport is false; the component then gets a null
        // transport.
        connected = transport.ConnectByNames ("TK7 Component", "TK7 Component", false);
        context.transport = withTransport ? &transport : nullptr;
        context.effectManager = &effects;
        context.configuration = &config;
        Recreate();
    }

    /** A fresh component on the current context. */
    void Recreate()
    {
        // Destroys the old component first; assigning the new one alone would build it while the
        // old one still existed.
        comm.reset();
        comm = std::make_unique<RecordingComponent> (context);
        comm->codec.m_modelId = 0x11;
        // The clock reads `now` at each call, so a test moves time by assigning to it. It captures
        // the fixture's address, which ties the component to this fixture object.
        comm->SetClock ([this] { return now; });
    }

    /** A device manager of the edited model, identified (ready) or not. */
    void AddDeviceManager (bool ready, uint32_t major = 12, uint32_t minor = 0)
    {
        OstraDeviceContext dc;
        dc.effectManager = &effects;
        dc.configuration = &config;
        deviceManager = std::make_unique<TK7DeviceManager> (dc);
        Identify (ready, major, minor);
        context.deviceManager = deviceManager.get();
        Recreate();
    }

    // Needs the manager from AddDeviceManager. Both flags move together, and the version is stored
    // even when ready is false. Calling it later changes the state without replacing the component
    // or its recordings.
    void Identify (bool ready, uint32_t major, uint32_t minor)
    {
        deviceManager->identified = ready;
        deviceManager->sysInfoValid = ready;
        deviceManager->deviceInfo.firmwareMajor = major;
        deviceManager->deviceInfo.firmwareMinor = minor;
    }

    /** Runs the pump until nothing is outstanding (each pass once the head has ended). */
    bool Settle()
    {
        // The limit ends the loop if replies keep leading to new requests.
        for (int pass = 0; pass < 100 && ! comm->outstandingRequests.isEmpty(); ++pass)
        {
            auto* head = comm->outstandingRequests.getFirst();
            if (tk7sim::WaitForEnd (*head) == MESSAGE_PENDING)
                return false;
            comm->ProcessReplies();
        }
        return comm->outstandingRequests.isEmpty();
    }

    /** Every generic request the unit has been sent, in arrival order. */
    std::vector<tk7sim::Generic> Requests()
    {
        // Returns a copy of the log, so traffic that comes later does not alter what the test
        // holds; nothing here empties the log itself.
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
    }

    /** The requests of one sub-function. */
    std::vector<tk7sim::Generic> Requests (uint32_t subFunction)
    {
        std::vector<tk7sim::Generic> out;
        for (auto& q : Requests())
            if (q.subFunction == subFunction)
                out.push_back (q);
        return out;
    }

    template <typename F>
    void EditUnit (F&& f)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { f (s); return 0; });
    }

    /** A definition in the effect manager, as the unit's 32-byte record gives it. */
    void Define (uint16_t effectId, uint16_t paramId, uint32_t kind, float minimum, float maximum)
    {
        tk7sim::ParamDescription d;
        d.displayKind = kind;
        d.minimum = minimum;
        d.maximum = maximum;
        const auto data = tk7sim::DefinitionData (d, 32);
        const juce::MemoryBlock record (data.data(), data.size());
        // A failed ASSERT leaves only this helper: the test is marked failed but its body goes on.
        ASSERT_TRUE (effects.SetParamDefinition (effectId, paramId, record));
    }

    // Members are destroyed from the bottom up: the component goes before the manager,
    // configuration, effect manager and transport it was given pointers to, and the endpoint
    // before the unit it was built on. Keep this order when adding one.
    RecordingDialogs dialogs;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Component" };
    MidiProcessing transport;
    bool connected = false;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManager> deviceManager;
    ComponentCommContext context;
    juce::uint32 now = 100000;
    std::unique_ptr<RecordingComponent> comm;
};

/** The (parameter, value) pairs of a list of writes. */
inline std::vector<std::pair<uint32_t, float>> Written (const std::vector<tk7sim::Generic>& writes)
{
    // Keeps the order and the repeats, so two writes to one parameter give two pairs.
    std::vector<std::pair<uint32_t, float>> out;
    for (auto& w : writes)
        out.emplace_back (w.parameter, tk7sim::BitsFloat (w.value));
    return out;
}
} // namespace tk7test
