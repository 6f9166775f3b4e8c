// Opening a top-level menu of the menu bar: the menu is rebuilt from its
// command table and the command manager asks the command target for every
// item's information (texts, keys, enabled and ticked state).
#include "commands/MenuBarModel.h"
#include "commands/OstraCommandTarget.h"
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

// Hands the command target the grid and the command manager it asks for. Both pointers are
// borrowed from MenuBench and stay null until its constructor fills them in, which has to happen
// before SetShell passes this object on.
struct Shell : CommandShell
{
    bool HasMainWindow() const override { return true; }
    GridUnitContent* GetGrid() override { return grid; }
    juce::ApplicationCommandManager* GetCommandManager() override { return commands; }
    GridUnitContent* grid = nullptr;
    juce::ApplicationCommandManager* commands = nullptr;
};

/** A connected unit with a full preset, a selected block and the menu bar on
    a command manager that knows the whole command set. */
struct MenuBench
{
    MenuBench()
    {
        EnsureFramework();
        archive = ResourceArchive::OpenEditorArchive();
        ResourceArchive::LoadSkin (&skin, *archive);
        OstraDeviceContext dc;
        dc.configuration = &config;
        dm = std::make_unique<TK7DeviceManager> (dc);
        // The connection, identification and system information flags are set by hand, so the
        // manager counts as connected without any exchange with a unit.
        dm->SetConnectedFlag (true);
        dm->identified = dm->sysInfoValid = true;
        dm->deviceInfo.modelId = 17;
        dm->deviceInfo.firmwareMajor = 12;
        {
            // The status and block tables are written under the status lock. The inner scope
            // releases it before the grid is built and refreshed.
            const juce::ScopedLock lock (dm->statusLock);
            dm->statusValid = true;
            const uint16_t blocks[] = { 37, 46, 58, 62, 66, 70, 78, 82, 110, 118, 126, 42 };
            for (int column = 0; column < 12; ++column)
            {
                // Cells are stored column by column, four rows each, so this fills row 1: column 0
                // gives index 1, column 2 gives 9 and column 11 gives 45.
                dm->status.cells[column * 4 + 1] = blocks[column];
                dm->blocks[column * 4 + 1].effectId = blocks[column];
                dm->blocks[column * 4 + 1].channelCount = 4;
            }
        }
        for (int p = 0; p < 10; ++p)
            dm->recentPresets.Add (p * 7);
        GridContext context;
        context.deviceManager = dm.get();
        context.imageDepot = &depot;
        context.skinManager = &skin;
        context.host = &host;
        grid = std::make_unique<GridUnitContent> (context);
        // The refresh copies the device state into the cells, so it must precede the selection
        // below. GetCell (1, 2) is then the cell at index 9, which holds block 58.
        grid->RefreshFromDevice ({});
        grid->GetCell (1, 2)->setToggleState (true, juce::sendNotificationSync);

        target = std::make_unique<OstraCommandTarget> (nullptr, &config, dm.get());
        shell.grid = grid.get();
        shell.commands = &commands;
        target->SetShell (&shell);
        commands.registerAllCommandsForTarget (target.get());
        commands.setFirstCommandTarget (target.get());
        // Default keys come from the registered commands, so the reset only has an effect after
        // registerAllCommandsForTarget.
        commands.getKeyMappings()->resetToDefaultMappings();
        model = std::make_unique<TK7MenuBarModel> (target.get(), dm.get());
    }

    ~MenuBench()
    {
        // The target is destroyed before the command manager and the shell, because members go in
        // reverse order. Both links are cut first so that neither side keeps a pointer to a dead
        // object.
        commands.setFirstCommandTarget (nullptr);
        target->SetShell (nullptr);
    }

    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7ImageDepot depot;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManager> dm;
    tk7bench::NoGridHost host;
    std::unique_ptr<GridUnitContent> grid;
    juce::ApplicationCommandManager commands;
    Shell shell;
    std::unique_ptr<OstraCommandTarget> target;
    std::unique_ptr<TK7MenuBarModel> model;
};

void BM_MenuBarOpenMenu (benchmark::State& state)
{
    MenuBench bench;
    const auto index = (int) state.range (0);
    const auto name = bench.model->getMenuBarNames()[index];
    int items = 0;
    for (auto _ : state)
    {
        auto menu = bench.model->getMenuForIndex (index, name);
        // The count is read inside the loop and kept from the last pass; each pass builds and
        // destroys a complete menu.
        items = menu.getNumItems();
        benchmark::DoNotOptimize (items);
    }
    state.counters["items"] = items;
}
// Preset, Block, Tools, Settings, Help.
BENCHMARK (BM_MenuBarOpenMenu)->DenseRange (0, 4)->Unit (benchmark::kMicrosecond);
} // namespace
