// The firmware tool against the simulated unit on a pseudo-terminal. A preset
// bank sent through the tool (confirmation, renumbering, the poll watching the
// sender) should cost at most 1.1 times the same stream through the sender's
// TryLoadAndStart; an idle poll tick should repaint nothing and cost at most
// twice reading the transport's state alone.
#include "link/PresetDump.h"
#include "link/SysExMultiMsgTimer.h"
#include "sim/PtyUnit.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"
#include "tool/transfer/twSendDialogs.h"
#include "support/RecordingDialogs.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
struct BankDialogs : twSendDialogs
{
    BankDialogs() { Install (this); }
    ~BankDialogs() override { Install (nullptr); }
    int DisplayDialogBank (juce::uint8, twDevice::FILE_TYPE, const juce::String&, const juce::String&,
                           const juce::StringArray&, int& bank) override { bank = 1; return 1; }
    int DisplayDialogCabFile (juce::uint8, twDevice::FILE_TYPE, const juce::String&, int, const juce::StringArray&, int,
                              twDevice::DLG_CAB_DATA&) override { return 0; }
    int DisplayDialogSystem (juce::uint8, const juce::String&) override { return 0; }
    void ShowMessage (juce::MessageBoxIconType, const juce::String&) override {}
};

/** The unit on a terminal and a transport connected to it. */
struct PtyLink
{
    PtyLink()
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", path.getFullPathName().toRawUTF8(), 1);
        transport.RefreshDeviceLists (true, false);
        connected = transport.ConnectByNames (path.getFullPathName(), path.getFullPathName(), false);
    }
    ~PtyLink() { ::unsetenv ("TK7_EXTRA_SERIAL_PORTS"); }

    juce::File path = tk7bench::TempPath ("tk7-bench-tool");
    tk7sim::SimulatedUnit unit;
    tk7sim::PtyUnit endpoint { unit, path.getFullPathName() };
    MidiProcessing transport;
    bool connected = false;
};

/** A bank of 16 presets of 600 words each. */
juce::MemoryBlock BankStream()
{
    juce::MemoryBlock data (600 * 2, true), stream;
    for (int p = 0; p < 16; ++p)
        BuildPresetDumpStream (stream, 0, p, data, kTK7ModelId);
    return stream;
}

void RunUntil (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (! done() && (int) (juce::Time::getMillisecondCounter() - end) < 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

struct ToolOnLink
{
    explicit ToolOnLink (PtyLink& l) : link (l), window (&l.transport, nullptr, temp.getChildFile ("Tidewell.settings"))
    {
        temp.createDirectory();
        window.AddDevice (device);
        window.SetEditorPortNames (link.path.getFullPathName(), link.path.getFullPathName());
        window.SelectDeviceByHardwareId (kTK7ModelId, "n/a", "n/a", false);
        RunUntil ([this] { return window.IsIdentityMatched() && window.IsSystemInfoValid(); });
    }
    ~ToolOnLink() { temp.deleteRecursively(); }

    PtyLink& link;
    juce::File temp = tk7bench::TempPath ("tk7-bench-tool-settings");
    TK7Device device;
    TidewellDialog window;
};
} // namespace

static void BM_BankThroughTheTool (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    BankDialogs dialogs;
    tk7test::RecordingDialogs ends; // the end sheets are recorded, not shown
    PtyLink link;
    if (! link.connected)
        return state.SkipWithError ("cannot connect");
    ToolOnLink tool (link);
    const auto bank = BankStream();
    tool.window.SetFileData (bank, "/bank.syx", false);
    for (auto _ : state)
    {
        // Timed from Begin to the stream's end; the poll's report of it (up to
        // one 100 ms tick later, by design) is left out of the time.
        tool.window.BeginTransfer();
        RunUntil ([&] { return ! IsMultiMsgBusy (link.transport.GetMultiMsgSender().GetState()); });
        state.PauseTiming();
        RunUntil ([&] { return link.transport.GetMultiMsgSender().GetState() == MULTIMSG_IDLE && ! tool.window.IsBusy(); });
        tool.window.DropPendingResult();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_BankThroughTheTool)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_BankThroughTheSender (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PtyLink link;
    if (! link.connected)
        return state.SkipWithError ("cannot connect");
    const auto bank = BankStream();
    auto& sender = link.transport.GetMultiMsgSender();
    for (auto _ : state)
    {
        auto sent = sender.TryLoadAndStart (bank.getData(), bank.getSize(), kTK7ModelId, 1);
        RunUntil ([&] { return sent == nullptr || sent->HasEnded(); });
        if (sent == nullptr || sent->GetState() != MULTIMSG_FINISHED)
            return state.SkipWithError ("stream not finished");
    }
}
BENCHMARK (BM_BankThroughTheSender)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (5);

namespace
{
/** What an idle poll cannot do without: reading the transport's state. */
void ReadTransportState (MidiProcessing& transport)
{
    benchmark::DoNotOptimize (transport.IsInputOpen());
    benchmark::DoNotOptimize (transport.IsOutputOpen());
    benchmark::DoNotOptimize (transport.isThreadRunning());
    benchmark::DoNotOptimize (transport.GetMultiMsgSender().GetState());
}

/** The idle tick over the transport's state read alone, from blocks of each
    timed in turn on the same machine moments apart: the median of the
    blocks' ratios. */
double TickOverStateAlone (TidewellDialog& window, MidiProcessing& transport)
{
    constexpr int rounds = 41, perBlock = 2000;
    auto blockNs = [] (auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perBlock; ++i)
            work();
        return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - start)
            .count();
    };
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
    {
        const double tick = blockNs ([&] { window.Poll(); });
        const double alone = blockNs ([&] { ReadTransportState (transport); });
        ratios.push_back (tick / alone);
    }
    std::sort (ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}
} // namespace

static void BM_IdleToolTick (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PtyLink link;
    if (! link.connected)
        return state.SkipWithError ("cannot connect");
    ToolOnLink tool (link);
    tool.window.stopTimer();
    for (auto _ : state)
        tool.window.Poll();
    state.counters["over_transport_alone"] = TickOverStateAlone (tool.window, link.transport); // target: at most 2
}
BENCHMARK (BM_IdleToolTick);

static void BM_TransportStateAlone (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PtyLink link;
    if (! link.connected)
        return state.SkipWithError ("cannot connect");
    for (auto _ : state)
        ReadTransportState (link.transport);
}
BENCHMARK (BM_TransportStateAlone);
