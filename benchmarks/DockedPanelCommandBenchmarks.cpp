// Opening and closing each docked panel by its command (the command target's
// dispatch, the stage cleared, the editor given back) against calling the
// panel's own show and hide operations directly, as the command calls them
// underneath: filled, shown and given the keyboard focus on the visible main
// window, then hidden with the focus let go. Both run in the whole
// application, with its skin and page layouts, connected to the simulated unit
// and with a block selected, so each panel builds what it builds for a player.
// Target: at most 1.2 times the direct cost, and the median within one 33 ms
// tick. Needs a display.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "footctl/PbSwitchEditor.h"
#include "grid/GridUnitContent.h"
#include "panels/PerformCtrlsPanel.h"
#include "panels/QuickBuildPanel.h"
#include "panels/SceneManagerPanel.h"

#include "AppBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
/** The connected application with the first cell that holds a block selected
    and its editor page shown. */
struct DockedPanelBench
{
    DockedPanelBench()
    {
        if (connected.error != nullptr)
        {
            error = connected.error;
            return;
        }
        content = connected.app->m_mainWindow->m_content;
        target = connected.app->m_singletons.m_commandTarget;
        auto& grid = *content->m_gridUnit;
        for (int column = 0; column < 12 && selected == nullptr; ++column)
            for (int row = 0; row < 4 && selected == nullptr; ++row)
                if (auto* cell = grid.GetCell (row, column);
                    cell != nullptr && cell->GetEffectId() != 0 && ! cell->IsShunt() && cell->isEnabled())
                    selected = cell;
        if (selected == nullptr)
        {
            error = "no cell holds a block";
            return;
        }
        selected->setToggleState (true, juce::sendNotificationSync);
        tk7bench::RunLoopFor (1000); // the page built and the block's values in
        if (grid.GetSelectedBlockId() != selected->GetEffectId())
            error = "the block was not selected";
    }

    tk7bench::ConnectedApplication connected;
    MainContentComponent* content = nullptr;
    OstraCommandTarget* target = nullptr;
    Z7BlockComponent* selected = nullptr;
    const char* error = nullptr;
};

// The docked panels by argument: quick build, scene manager, performance controls, switch-layout editor.
constexpr int kCommands[] = { Cmd::quickBuild, Cmd::sceneManager, Cmd::performControls, Cmd::pbRaze };
const char* const kNames[] = { "quick build", "scene manager", "performance controls", "switch-layout editor" };

/** One direct opening and closing through the panel's own operations, the
    ones its command calls once the stage is clear. */
void OpenAndCloseDirectly (MainContentComponent& c, int panel)
{
    switch (panel)
    {
        case 0:
            c.m_quickBuild->FillBlocks();
            MainContentComponent::ShowDockedPanel (*c.m_quickBuild);
            MainContentComponent::HideDockedPanel (*c.m_quickBuild);
            break;
        case 1:
            if (c.m_sceneManager->OpenFromCommand (c.m_gridUnit.get()))
                MainContentComponent::ShowDockedPanel (*c.m_sceneManager);
            MainContentComponent::HideDockedPanel (*c.m_sceneManager);
            c.m_sceneManager->CancelRequests();
            break;
        case 2:
            if (c.m_performCtrls->OpenFromCommand())
                MainContentComponent::ShowDockedPanel (*c.m_performCtrls);
            c.m_performCtrls->HidePanel();
            c.m_performCtrls->setWantsKeyboardFocus (false);
            break;
        default:
            c.m_pbSwitchEditor->OpenEditor();
            c.m_pbSwitchEditor->CloseEditor();
            break;
    }
}
} // namespace

// One start of the application per panel: ten rounds of command pairs, each
// pair followed by a direct pair timed apart, so both see the same load; the
// message loop runs between rounds, untimed, as it would between a player's
// clicks. The figures are the rounds' medians.
static void BM_DockedPanelByCommand (benchmark::State& state)
{
    if (! tk7bench::HaveDisplay())
    {
        state.SkipWithError ("needs a display");
        return;
    }
    DockedPanelBench bench;
    if (bench.error != nullptr)
    {
        state.SkipWithError (bench.error);
        return;
    }
    const int panel = (int) state.range (0);
    const int command = kCommands[panel];
    constexpr int kRounds = 10, kPairsPerRound = 100;
    using Clock = std::chrono::steady_clock;
    const auto median = [] (std::vector<double> v) {
        std::sort (v.begin(), v.end());
        return v.empty() ? 0.0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2.0;
    };
    std::vector<double> commandUs, directUs, ratios;
    for (auto _ : state)
    {
        for (int warm = 0; warm < 10; ++warm)
        {
            bench.target->Perform (command);
            bench.target->Perform (command);
            OpenAndCloseDirectly (*bench.content, panel);
        }
        for (int round = 0; round < kRounds; ++round)
        {
            tk7bench::RunLoopFor (50);
            Clock::duration byCommand {}, direct {};
            for (int pair = 0; pair < kPairsPerRound; ++pair)
            {
                const auto start = Clock::now();
                bench.target->Perform (command); // shown
                bench.target->Perform (command); // hidden, the editor given back
                const auto middle = Clock::now();
                OpenAndCloseDirectly (*bench.content, panel);
                direct += Clock::now() - middle;
                byCommand += middle - start;
            }
            const double c = std::chrono::duration<double, std::micro> (byCommand).count() / kPairsPerRound;
            const double d = std::chrono::duration<double, std::micro> (direct).count() / kPairsPerRound;
            commandUs.push_back (c);
            directUs.push_back (d);
            ratios.push_back (d > 0.0 ? c / d : 0.0);
        }
        state.SetIterationTime (median (commandUs) * 1e-6);
    }
    state.counters["command_us"] = median (commandUs);
    state.counters["direct_us"] = median (directUs);
    state.counters["ratio_to_direct"] = median (ratios); // target: at most 1.2
    state.SetLabel (kNames[panel]);
}
BENCHMARK (BM_DockedPanelByCommand)->DenseRange (0, 3)->Iterations (1)->UseManualTime()->Unit (benchmark::kMicrosecond);
