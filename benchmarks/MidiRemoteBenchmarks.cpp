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
        if (auto archive = ResourceArchive::OpenEditorArchive())
            ResourceArchive::LoadSkin (&skin, *archive);
        OstraDeviceContext context;
        context.effectManager = &effects;
        context.configuration = &config;
        device = std::make_unique<TK7DeviceManager> (context);
        // Every block the unit can offer, so both block pages are full.
        device->effectsAvailable.fill (1);
        device->deviceInfo.modelId = 17;
        device->deviceInfo.firmwareMajor = 12;
        device->identified = device->sysInfoValid = true;
        CONTROL_MANAGER_CONTEXT services { &skin, &effects, &layouts, &config, device.get(), nullptr };
        controls = std::make_unique<TK7ControlManager> (services);
        controls->LoadGenericControls (&skin);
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
