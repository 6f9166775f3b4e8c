// Bundle files and the bundle thread: writing and reading a bundle of one
// preset and four IRs in memory, and exporting and importing such a bundle
// against the simulated unit on its loopback port, with the messages each
// needs.
#include "device/CabBanks.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetBundleFile.h"
#include "files/PresetCabBundleThread.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "media/MediaConversion.h"
#include "model/EffectManager.h"
#include "sim/LoopbackUnit.h"
#include "sim/Waiting.h"
#include "StreamBenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>

namespace
{
// Times packing and unpacking a bundle in memory, then runs the bundle thread against a unit
// simulated in the same process. The memory benchmarks use synthetic bytes, while the loopback one
// first makes an untimed export and hands that same bundle to every import. Its argument picks the
// direction, and each iteration runs one thread to its end. The message manager and the IR
// conversion are set up once through a function-local static, before the transport is created.
struct Framework
{
    Framework()
    {
        juce::MessageManager::getInstance();
        InstallIrNamConversion();
    }
};

// The same size and seed give the same bytes in every run, which keeps the archive size
// comparable.
juce::MemoryBlock Noise (size_t size, int seed)
{
    juce::MemoryBlock b (size);
    juce::Random r (seed);
    for (size_t i = 0; i < size; ++i)
        b[i] = (char) (r.nextInt (128)); // SysEx data bytes
    return b;
}

/** One preset and four distinct IRs, sized as the unit sends them. */
PRESET_BUNDLE FourIrBundle()
{
    PRESET_BUNDLE b;
    b.deviceId = 17;
    b.deviceMajor = 12;
    b.presetName = "Bench";
    b.presetFile = "Bench.syx";
    b.presetData = Noise (33000, 1);
    for (int i = 0; i < 4; ++i)
    {
        auto* item = b.cabItems.add (new BUNDLE_CAB_ITEM());
        item->cabId = 62;
        // The four items fill two channels of two slots: i = 3 gives channel 1, slot 1, number 8
        // and "cabs/IR 3.syx".
        item->channel = i / 2;
        item->slotIndex = i % 2;
        item->bank = 2;
        item->number = 5 + i;
        item->name = "IR " + juce::String (i);
        item->file = "cabs/IR " + juce::String (i) + ".syx";
        // Seeds 10 to 13 make each IR's bytes differ from the others and from the preset's, which
        // uses seed 1.
        item->data = Noise (14000, 10 + i);
    }
    return b;
}
} // namespace

static void BM_BundleWrite (benchmark::State& state)
{
    auto bundle = FourIrBundle();
    size_t bytes = 0;
    for (auto _ : state)
    {
        auto zip = BuildBundleArchive (bundle);
        bytes = zip.getSize();
        benchmark::DoNotOptimize (zip.getData());
    }
    state.counters["archive_bytes"] = (double) bytes;
}
BENCHMARK (BM_BundleWrite)->Unit (benchmark::kMillisecond);

static void BM_BundleRead (benchmark::State& state)
{
    auto bundle = FourIrBundle();
    const auto zip = BuildBundleArchive (bundle);
    for (auto _ : state)
    {
        // Declared inside the loop so that each read fills an empty bundle.
        PRESET_BUNDLE back;
        // The reader returns an error text, empty on success.
        if (ReadPresetBundle (zip, back).isNotEmpty())
        {
            state.SkipWithError ("the bundle did not read");
            return;
        }
        benchmark::DoNotOptimize (back.cabItems.size());
    }
}
BENCHMARK (BM_BundleRead)->Unit (benchmark::kMillisecond);

/** Export of a preset whose Cab block uses four user IRs, then its import
    into four other user slots, on the loopback unit. */
static void BM_BundleExportImportLoopback (benchmark::State& state)
{
    static Framework framework;
    const bool import = state.range (0) != 0;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Bench Bundle");
    MidiProcessing transport;
    transport.RefreshDeviceLists (false, false);
    if (! transport.ConnectByNames ("TK7 Bench Bundle", "TK7 Bench Bundle", false))
    {
        state.SkipWithError ("cannot connect");
        return;
    }
    // The grid holds only the Cab block. Its IRs are bank 2, numbers 5 and 6 in the main
    // parameters and 7 and 8 in channel 1, set through parameters 0 and 1 for the bank and 4 and 5
    // for the number.
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid = {};
        s.grid[0] = tk7sim::cabBlockId;
        auto& a = s.parameters;
        a[{ 62, 0 }] = 2, a[{ 62, 4 }] = 5, a[{ 62, 1 }] = 2, a[{ 62, 5 }] = 6;
        auto& b = s.otherChannels[{ 62, 1 }];
        b[0] = 2, b[4] = 7, b[1] = 2, b[5] = 8;
    });

    tk7bench::AckingStreamSender sender (transport);
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    config.m_irProcessingMode = 1;
    config.m_irOutputFormat = 1;
    // Made from an empty context, this manager has no transport to identify the unit with, so its
    // identity is filled in by hand and the system values are copied from the unit's state.
    TK7DeviceManager manager (OstraDeviceContext {});
    manager.identified = manager.sysInfoValid = true;
    manager.deviceInfo.modelId = tk7sim::unitModel;
    manager.deviceInfo.firmwareMajor = 12;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        for (int i = 0; i < 5; ++i)
            manager.sysInfo.values[i] = s.systemInfo[(size_t) i];
    });

    // Holds plain pointers to the locals above, so each thread has to end before this function
    // returns.
    DeviceThreadContext context;
    context.transport = &transport;
    context.streamSender = &sender;
    context.effectManager = &effects;
    context.deviceManager = &manager;
    context.configuration = &config;

    PRESET_BUNDLE exported;
    {
        PresetCabBundleThread thread (context, manager.deviceInfo);
        thread.StartExport();
        thread.waitForThreadToExit (-1);
        exported = thread.GetBundle();
        // The job result is read only after the thread has ended. Eight items are expected
        // although four IRs are in use; the ones without data are left unselected below.
        if (thread.GetJobResult() != JOB_RESULT_DONE || exported.cabItems.size() != 8)
        {
            state.SkipWithError ("the export did not finish");
            return;
        }
    }
    for (auto* item : exported.cabItems)
    {
        item->selected = ! item->data.isEmpty();
        // Moves the four IRs from numbers 5 to 8 to 9 to 12, so the import never writes over the
        // slots the preset reads.
        item->number += 4;
    }
    exported.presetSelected = true;
    exported.presetLocation = 9;

    int messages = 0, dumps = 0;
    for (auto _ : state)
    {
        // The unit's counts grow over its whole life, so one run's share is the difference taken
        // around it. The counters show the last iteration's.
        const int dumpsBefore = unit.ReceivedCount (0x19);
        PresetCabBundleThread thread (context, manager.deviceInfo);
        const int before = (int) unit.ReceivedMessages().size();
        if (import)
            thread.StartImport (exported);
        else
            thread.StartExport();
        thread.waitForThreadToExit (-1);
        if (thread.GetJobResult() != JOB_RESULT_DONE)
        {
            state.SkipWithError ("the run did not finish");
            return;
        }
        messages = (int) unit.ReceivedMessages().size() - before;
        dumps = unit.ReceivedCount (0x19) - dumpsBefore;
    }
    // Messages sent to the unit by one run, the cab dumps among them.
    state.counters["requests"] = messages;
    state.counters["cab_dumps"] = dumps;
}
// Real time is used because the work happens on the bundle thread, which the CPU time of the
// benchmark's own thread would miss.
BENCHMARK (BM_BundleExportImportLoopback)->ArgName ("import")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
