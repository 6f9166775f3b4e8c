// The routing grid on the device tick: a refresh whose polled status did not
// change (the steady state, every 33 ms) and a rebuild of a full preset.
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/GridUnitContent.h"
#include "link/MidiProcessing.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using tk7bench::EnsureFramework;

/** The grid on the shipped skin with a full preset: every cell holds a block
    or a shunt and every cell outside column 0 has a cable in. */
struct GridBench
{
    GridBench()
    {
        EnsureFramework();
        archive = ResourceArchive::OpenEditorArchive();
        ResourceArchive::LoadSkin (&skin, *archive);
        OstraDeviceContext dc;
        dc.transport = &transport;
        dc.configuration = &config;
        dm = std::make_unique<TK7DeviceManager> (dc);
        dm->SetConnectedFlag (true);
        const uint16_t blocks[] = { 37, 46, 58, 62, 66, 70, 78, 82, 110, 118, 126, 42 };
        {
            const juce::ScopedLock lock (dm->statusLock);
            dm->statusValid = true;
            for (int i = 0; i < 48; ++i)
            {
                const int row = i % 4, column = i / 4;
                const uint32_t id = row == 1 ? blocks[column] : (uint32_t) (1024 + i);
                const uint32_t mask = column > 0 ? (1u << row) : 0u;
                dm->status.cells[i] = id | (mask << 16);
                dm->blocks[i].effectId = (int32_t) id;
            }
        }
        GridContext context;
        context.deviceManager = dm.get();
        context.imageDepot = &depot;
        context.skinManager = &skin;
        context.transport = &transport;
        context.host = &host;
        grid = std::make_unique<GridUnitContent> (context);
        grid->RefreshFromDevice ({});
    }

    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7ImageDepot depot;
    MidiProcessing transport;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManager> dm;
    tk7bench::NoGridHost host;
    std::unique_ptr<GridUnitContent> grid;
};

void BM_GridRefreshUnchanged (benchmark::State& state)
{
    GridBench bench;
    for (auto _ : state)
        bench.grid->RefreshFromDevice ({});
    state.counters["cables"] = (double) bench.grid->GetCables().size();
}
BENCHMARK (BM_GridRefreshUnchanged)->Unit (benchmark::kMicrosecond);

void BM_GridRebuildFullPreset (benchmark::State& state)
{
    GridBench bench;
    for (auto _ : state)
        bench.grid->RebuildGrid();
    state.counters["cables"] = (double) bench.grid->GetCables().size();
}
BENCHMARK (BM_GridRebuildFullPreset)->Unit (benchmark::kMicrosecond);
} // namespace
