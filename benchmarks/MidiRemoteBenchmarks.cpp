// Building the MIDI/Remote panel: about 700 controls through the control
// factory, every time the page is visited.
#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/MidiRemotePanel.h"
#include "model/EffectManager.h"
#include "model/LayoutManagerTK7.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
struct MidiRemoteWorld
{
    MidiRemoteWorld()
    {
        tk7bench::EnsureFramework();
        tk7bench::LoadShippedSkin (skin);
        auto managers = tk7bench::MakeOfflineManagers (skin, effects, config, layouts, [] (TK7DeviceManager& d) {
            // Every block the unit can offer, so both block pages are full.
            d.effectsAvailable.fill (1);
            d.deviceInfo.modelId = 17;
            d.deviceInfo.firmwareMajor = 12;
            d.identified = d.sysInfoValid = true;
        });
        device = std::move (managers.device);
        controls = std::move (managers.controls);
    }

    TK7SkinManager skin;
    TK7EffectManager effects;
    OstraGlobalConfiguration config { {}, {}, {} };
    TK7EffectLayoutManager layouts;
    std::unique_ptr<TK7DeviceManager> device;
    std::unique_ptr<TK7ControlManager> controls;
};

void BM_BuildMidiRemotePanel (benchmark::State& state)
{
    static auto& world = *new MidiRemoteWorld(); // kept for the whole run, as the framework outlives it
    size_t built = 0;
    for (auto _ : state)
    {
        auto panel = MidiRemotePanel::Build (world.controls.get(), &world.layouts, world.device.get(), nullptr, nullptr);
        built = 0;
        for (int i = 0; i < MidiRemotePanel::pageCount; ++i)
            built += panel->GetPage (i).controls.size();
        benchmark::DoNotOptimize (panel.get());
    }
    state.counters["controls"] = (double) built;
}
BENCHMARK (BM_BuildMidiRemotePanel)->Unit (benchmark::kMillisecond);
} // namespace
