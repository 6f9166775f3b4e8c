// A preset paste stream (ten messages) written to the simulated unit through
// a loopback port in the sender's fast case: each message should leave as soon
// as the previous one is acknowledged, well below the 50 ms fallback timer.
// The loop here dispatches with the framework's runDispatchLoopUntil, which
// sleeps 1 ms whenever nothing is pending, so about 1 ms a message is this
// loop's own floor; the application's run loop wakes at once.
#include "link/PresetDump.h"
#include "link/SysExMultiMsgTimer.h"
#include "sim/LoopbackUnit.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

static void BM_StreamLoopback (benchmark::State& state)
{
    juce::MessageManager::getInstance(); // this thread runs the sender's steps
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Bench Stream");
    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    if (! transport.ConnectByNames ("TK7 Bench Stream", "TK7 Bench Stream", false))
    {
        state.SkipWithError ("cannot connect");
        return;
    }

    juce::MemoryBlock data (8 * 1024 * 2, true), stream;
    BuildPresetDumpStream (stream, 2, 44, data, 0x11);
    auto& sender = transport.GetMultiMsgSender();
    int messages = 0;
    for (auto _ : state)
    {
        unit.WithState ([] (auto& s) { s.streamLog.clear(); return 0; });
        auto sent = sender.TryLoadAndStart (stream.getData(), stream.getSize(), 0x11, 1);
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (sent != nullptr && ! sent->HasEnded() && (int) (juce::Time::getMillisecondCounter() - end) < 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        if (sent == nullptr || sent->GetState() != MULTIMSG_FINISHED)
        {
            state.SkipWithError ("stream not finished");
            break;
        }
        messages += sent->GetSentCount();
    }
    state.counters["messages"] = benchmark::Counter ((double) messages, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_StreamLoopback)->UseRealTime()->Unit (benchmark::kMillisecond);
