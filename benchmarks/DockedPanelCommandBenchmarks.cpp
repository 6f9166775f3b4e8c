// Opening and closing each docked panel by its command (the command target's
// dispatch, the stage cleared, the editor given back) against calling the
// panel's own show and hide operations directly, as the command calls them
// underneath: filled, shown and given the keyboard focus on the visible main
// window, then hidden with the focus let go. Target: at most 1.2 times the
// direct cost, and the median within one 33 ms tick. Needs a display.
#include "app/MainAppWindow.h"
#include "app/AppCommandShell.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "footctl/PbSwitchEditor.h"
#include "link/MidiProcessing.h"
#include "panels/PerformCtrlsPanel.h"
#include "panels/QuickBuildPanel.h"
#include "panels/SceneManagerPanel.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
/** A main window and its content on an identified unit with one selected
    block, and the command target attached. */
struct DockedPanelBench
{
    DockedPanelBench()
    {
        tk7bench::EnsureFramework();
        configuration.m_midiInPort = configuration.m_midiOutPort = "<< none >>";
        context.transport = &transport;
        context.configuration = &configuration;
        manager = std::make_unique<TK7DeviceManager> (context);
        window = std::make_unique<MainAppWindow> ("TK7-Raze", nullptr,
                                                  HeartbeatClocks { [this] { return now; }, [this] { return wall; } });
        window->m_transport = &transport;
        window->m_deviceManager = manager.get();
        window->m_configuration = &configuration;
        window->m_deviceLockSlot = &slot;
        content = std::make_unique<MainContentComponent> (window.get());
        window->SetContent (content.get());
        // As the application shows it: the content in the window on the
        // desktop, so a shown panel is showing and takes the focus.
        window->setContentNonOwned (content.get(), false);
        window->setVisible (true);
        target = std::make_unique<OstraCommandTarget> (&transport, &configuration, manager.get());
        target->SetShell (content->m_commandShell.get());
        content->m_commandTarget = target.get();

        manager->identified = manager->sysInfoValid = true;
        manager->deviceInfo.firmwareMajor = 12;
        manager->deviceInfo.modelId = 17;
        manager->MarkAllEffectsAvailable();
        {
            const juce::ScopedLock lock (manager->statusLock);
            manager->statusValid = true;
            manager->status.cells[8] = 46;
        }
        manager->SetConnectedFlag (true);
        content->m_gridUnit->RefreshFromDevice ({});
        content->m_gridUnit->GetCell (0, 2)->setToggleState (true, juce::sendNotificationSync);
    }

    ~DockedPanelBench()
    {
        content->m_commandTarget = nullptr;
        target->SetShell (nullptr);
        target.reset();
        window->setVisible (false);
        window->clearContentComponent();
        window->SetContent (nullptr);
        content.reset();
        window.reset();
    }

    MidiProcessing transport;
    TK7GlobalConfiguration configuration;
    OstraDeviceContext context;
    std::unique_ptr<TK7DeviceManager> manager;
    juce::uint32 now = 100000;
    juce::int64 wall = 1700000000000;
    DeviceLockHolder slot;
    std::unique_ptr<MainAppWindow> window;
    std::unique_ptr<MainContentComponent> content;
    std::unique_ptr<OstraCommandTarget> target;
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

static void BM_DockedPanelByCommand (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display");
        return;
    }
    DockedPanelBench bench;
    const int panel = (int) state.range (0);
    const int command = kCommands[panel];
    // Each command pair is followed by a direct pair, untimed by the
    // benchmark but timed here, so the ratio compares the two under the same
    // load.
    using Clock = std::chrono::steady_clock;
    Clock::duration byCommand {}, direct {};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        bench.target->Perform (command); // shown
        bench.target->Perform (command); // hidden, the editor given back
        const auto middle = Clock::now();
        state.PauseTiming();
        const auto directStart = Clock::now();
        OpenAndCloseDirectly (*bench.content, panel);
        direct += Clock::now() - directStart;
        state.ResumeTiming();
        byCommand += middle - start;
    }
    state.counters["ratio_to_direct"] = direct.count() > 0 ? (double) byCommand.count() / (double) direct.count() : 0.0;
    state.SetLabel (kNames[panel]);
}
BENCHMARK (BM_DockedPanelByCommand)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond)->Repetitions (10)->ReportAggregatesOnly (true);

static void BM_DockedPanelDirect (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display");
        return;
    }
    DockedPanelBench bench;
    for (auto _ : state)
        OpenAndCloseDirectly (*bench.content, (int) state.range (0));
    state.SetLabel (kNames[state.range (0)]);
}
BENCHMARK (BM_DockedPanelDirect)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond)->Repetitions (10)->ReportAggregatesOnly (true);
