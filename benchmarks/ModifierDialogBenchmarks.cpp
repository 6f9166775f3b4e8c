// Opening the modifier dialog: its page of the Modifier layout built through
// the control factory (about twenty controls and the curve graph), then
// closed again, as each "Raze Modifier..." does.
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/ModifierDialog.h"
#include "model/EffectManager.h"
#include "model/LayoutManager.h"
#include "model/LayoutManagerTK7.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
// Times opening and closing the modifier dialog on managers set up offline. The constructor loads
// skin and layouts, makes the device and control managers over them and gives the dialog a context
// of pointers to this object's own members, so the object must stay in place while the dialog
// lives. The benchmark reuses that one dialog for every iteration.
struct ModifierDialogWorld
{
    ModifierDialogWorld()
    {
        tk7bench::EnsureFramework();
        tk7bench::LoadShippedSkin (skin, &layouts);
        auto managers = tk7bench::MakeOfflineManagers (skin, effects, config, layouts, [] (TK7DeviceManager& d) {
            d.deviceInfo.modelId = 17;
            d.deviceInfo.firmwareMajor = 12;
            d.identified = d.sysInfoValid = true;
        });
        // Ownership moves into the members before the context takes its raw pointers, so they stay
        // valid after the local managers is gone.
        device = std::move (managers.device);
        controls = std::move (managers.controls);
        MODIFIER_DIALOG_CONTEXT c;
        c.comm.effectManager = &effects;
        c.comm.configuration = &config;
        c.comm.deviceManager = device.get();
        c.skin = &skin;
        c.layoutManager = &layouts;
        c.controlManager = controls.get();
        dialog = std::make_unique<ModifierDialog> (c);
    }

    TK7SkinManager skin;
    TK7EffectManager effects;
    OstraGlobalConfiguration config { {}, {}, {} };
    TK7EffectLayoutManager layouts;
    std::unique_ptr<TK7DeviceManager> device;
    std::unique_ptr<TK7ControlManager> controls;
    std::unique_ptr<ModifierDialog> dialog;
};

void BM_OpenModifierDialog (benchmark::State& state)
{
    // Made once, ahead of the timed loop, and never deleted: the library may call this function
    // repeatedly while it settles the iteration count, and later calls reuse the loaded world.
    static auto& world = *new ModifierDialogWorld();
    size_t built = 0;
    for (auto _ : state)
    {
        world.dialog->OpenForParameter (17, 58, 1, "Raze Modifier: Amp - Input Drive");
        // Read while the dialog is still open; the counter reports the last iteration's number.
        built = world.dialog->m_controls.size();
        world.dialog->Close();
    }
    state.counters["controls"] = (double) built;
}
BENCHMARK (BM_OpenModifierDialog)->Unit (benchmark::kMillisecond);
} // namespace
