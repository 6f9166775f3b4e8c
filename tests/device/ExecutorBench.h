#pragma once
// The device manager of the edited model on a live transport to the simulated
// unit, with the main window's tick played by the harness. The transport is
// the caller's (a loopback port here, a pseudo-terminal end to end).
#include "device/DeviceManagerTestSupport.h"
#include "sim/SimulatedUnit.h"
#include "support/DeviceTickHarness.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct DeviceBench
{
    using MakeManager = std::function<std::unique_ptr<TK7DeviceManager> (const OstraDeviceContext&)>;

    /** `prepare` may add to the context before the device manager is made from it;
        `make`, when given, makes it (a family member that differs from the edited model). */
    explicit DeviceBench (MidiProcessing& link, const std::function<void (OstraDeviceContext&)>& prepare = {},
                          const MakeManager& make = {})
        : transport (link)
    {
        OstraDeviceContext context;
        context.transport = &link;
        context.configuration = &config;
        if (prepare)
            prepare (context);
        dm = make ? make (context) : std::make_unique<TK7DeviceManager> (context);
        dm->SetOperationHost (&host);
        dm->SetProgressDisplay (&progress);
        // The one model the application registers at start-up.
        dm->identificationCandidates.add (new IDENTIFICATION_CANDIDATE { 0x11 });
        events = std::make_unique<EventRecorder> (*dm);
        harness = std::make_unique<tk7test::DeviceTickHarness> (*dm, &link);
    }

    ~DeviceBench()
    {
        // Stopped first, so that no request is still held by the transport
        // when the device manager lets go of what it sent.
        transport.Stop();
        harness.reset();
        events.reset();
        dm.reset();
    }

    /** Caps the silence limit of every request in flight at `ms` after each
        tick, so that a test of time-outs need not wait out the real ones;
        the limit each request was sent with is kept in `sentTimeouts`. */
    void CapTimeouts (juce::uint32 ms)
    {
        harness->afterTick = [this, ms] {
            // The step's own request may have been answered and taken by the
            // pump within the tick that sent it; it is still the current one.
            std::vector<DeviceMessage*> inFlight (dm->outstandingRequests.begin(), dm->outstandingRequests.end());
            if (dm->currentRequest != nullptr && std::find (inFlight.begin(), inFlight.end(), dm->currentRequest) == inFlight.end())
                inFlight.push_back (dm->currentRequest);
            for (auto* request : inFlight)
            {
                if (request == nullptr || request->GetTimeout() <= ms)
                    continue;
                const auto& m = request->m_request;
                sentTimeouts.emplace_back (m.getRawDataSize() > 5 ? m.getRawData()[5] : -1, request->GetTimeout());
                request->SetTimeout (ms);
            }
        };
    }

    /** Runs the identification the first tick queues to its end. */
    bool Identify (int periodMs = 5)
    {
        harness->Tick();
        return harness->RunToEnd (dm->opQueryDeviceVersion, 20000, periodMs);
    }

    MidiProcessing& transport;
    tk7test::RecordingDialogs dialogs;
    TK7GlobalConfiguration config;
    FakeHost host;
    FakeProgress progress;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<EventRecorder> events;
    std::unique_ptr<tk7test::DeviceTickHarness> harness;
    std::vector<std::pair<int, juce::uint32>> sentTimeouts; // function id, silence limit
};

/** What a message to the unit asks, for comparing request sequences:
    "08" for a function, "01:26:1:1334" for a generic request. */
inline std::string DescribeRequest (const tk7sim::Bytes& m)
{
    if (m.size() < 8)
        return "?";
    char text[32];
    std::snprintf (text, sizeof (text), "%02X", m[5]);
    std::string out = text;
    tk7sim::Generic g;
    if (m[5] == 0x01 && tk7sim::Generic::Decode (m.data(), m.size(), g))
        out += ":" + std::to_string (g.subFunction) + ":" + std::to_string (g.effect) + ":" + std::to_string (g.parameter);
    return out;
}

inline std::vector<std::string> DescribeRequests (const tk7sim::SimulatedUnit& unit)
{
    std::vector<std::string> out;
    for (const auto& m : unit.ReceivedMessages())
        out.push_back (DescribeRequest (m));
    return out;
}
