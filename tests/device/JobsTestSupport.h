#pragma once
// The jobs against the simulated unit on its loopback port: a worker thread
// of the edited model with an effect manager, a device manager that knows the
// unit, and a stream sender that writes streams message by message through
// the transport, each waiting for the unit's acknowledgement.
#include "WorkerTestSupport.h"

#include "device/Jobs.h"
#include "device/OstraDeviceManager.h"
#include "link/DeviceMessage.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"

#include <atomic>
#include <set>
#include <tuple>

namespace jobstest
{
using namespace workertest;

/** Sends a loaded stream when started, on the calling thread. */
class TransportStreamSender : public StreamSenderControl
{
public:
    explicit TransportStreamSender (MidiProcessing& t) : transport (t) {}

    int GetState() override { return state.load(); }
    void LoadStream (const void* bytes, size_t size, juce::uint8) override { stream.replaceAll (bytes, size); }
    void Start (int) override
    {
        state = 1;
        const auto* d = static_cast<const juce::uint8*> (stream.getData());
        for (size_t first = 0, i = 0; i < stream.getSize(); ++i)
        {
            if (d[i] != 0xF7)
                continue;
            DeviceMessage message (1000);
            message.m_request = juce::MidiMessage (d + first, (int) (i + 1 - first));
            first = i + 1;
            transport.SendMessage (&message);
            if (tk7sim::WaitForEnd (message) != MESSAGE_COMPLETE)
            {
                state = 7;
                return;
            }
            juce::MidiMessage ack;
            if (! message.GetReply (ack, 0) || ack.getRawDataSize() < 8 || ack.getRawData()[7] != 0)
            {
                state = 5;
                return;
            }
        }
        state = 4;
    }

private:
    MidiProcessing& transport;
    juce::MemoryBlock stream;
    std::atomic<int> state { 0 };
};

/** A unit that leaves chosen generic requests unanswered, or refuses them. */
class SilentUnit : public tk7sim::SimulatedUnit
{
public:
    using Request = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;
    /** (sub-function, effect, parameter, value): how many more times to stay
        silent (negative: every time). */
    std::map<Request, int> silent;
    /** The same for answers with a failure status. */
    std::map<Request, int> refused;

protected:
    bool AnswerGeneric (const tk7sim::Generic& q, tk7sim::Generic& r) override
    {
        const Request key { q.subFunction, q.effect, q.parameter, q.value };
        if (auto it = silent.find (key); it != silent.end() && it->second != 0)
        {
            --it->second;
            return false;
        }
        if (auto it = refused.find (key); it != refused.end() && it->second != 0)
        {
            --it->second;
            r.extra = tk7sim::statusFailed;
            return true;
        }
        return SimulatedUnit::AnswerGeneric (q, r);
    }
};

class JobsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loopback = std::make_unique<tk7sim::LoopbackUnit> (unit, "TK7 Jobs Loopback");
        transport = std::make_unique<MidiProcessing>();
        transport->RefreshDeviceLists (false, false);
        ASSERT_TRUE (transport->ConnectByNames ("TK7 Jobs Loopback", "TK7 Jobs Loopback", false));
        sender = std::make_unique<TransportStreamSender> (*transport);

        dm = std::make_unique<TK7DeviceManager> (OstraDeviceContext {});
        dm->identified = true;
        dm->sysInfoValid = true;
        dm->deviceInfo = UnitIdentity();
        unit.WithState ([this] (tk7sim::UnitState& s) {
            for (int i = 0; i < 5; ++i)
                dm->sysInfo.values[i] = s.systemInfo[(size_t) i];
        });
        MakeThread();
    }

    void TearDown() override
    {
        if (thread != nullptr)
        {
            EXPECT_TRUE (thread->StopJob (5000));
        }
        thread.reset();
        dm.reset();
        transport.reset();
        loopback.reset();
    }

    void MakeThread()
    {
        DeviceThreadContext context;
        context.transport = transport.get();
        context.streamSender = sender.get();
        context.effectManager = &effects;
        context.deviceManager = dm.get();
        context.configuration = &config;
        thread = std::make_unique<TK7DeviceManagerThread> (context, UnitIdentity(), juce::String());
        thread->m_requestTimeoutMs = 300; // keeps the time-out cases short
    }

    DEVICE_JOB_RESULT Run (int32_t job, juce::uint32 argument, int limitMs = 60000)
    {
        EXPECT_TRUE (thread->StartJob (job, argument));
        EXPECT_TRUE (Ends (*thread, limitMs));
        return thread->GetJobResult();
    }

    int Requests (uint32_t subFunction) const { return unit.ReceivedGenericCount (subFunction); }

    template <typename F>
    auto State (F&& f)
    {
        return unit.WithState (std::forward<F> (f));
    }

    /** The definitions of a type as the unit describes them, stored without asking it. */
    void LoadDefinitions (int32_t type)
    {
        const auto id = (uint16_t) GetFirstEffectIdOfType (type);
        tk7sim::ParamDescription d;
        for (int32_t p = 0; tk7sim::DescribeParam (type, p, d); ++p)
        {
            const auto data = tk7sim::DefinitionData (d, 32);
            effects.SetParamDefinition (id, (uint16_t) p, juce::MemoryBlock (data.data(), data.size()));
        }
    }

    SilentUnit unit;
    std::unique_ptr<tk7sim::LoopbackUnit> loopback;
    std::unique_ptr<MidiProcessing> transport;
    std::unique_ptr<TransportStreamSender> sender;
    TK7GlobalConfiguration config;
    TK7EffectManager effects;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<TK7DeviceManagerThread> thread;
};
} // namespace jobstest
