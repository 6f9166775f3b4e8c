// The per-preset switch editor's own time: building it from the skin against
// building as many bare drop-downs and labels from the same styles; an
// Overrides-page pass with its replies on the loopback unit against the same
// number of bare requests of the request mix-in; and opening the settings
// overlay against the control factory building its controls alone. The wait
// for the unit's answers is not counted.
#include "BenchSupport.h"
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "footctl/PPSwitchEditor.h"
#include "footctl/PbConfigDlg.h"
#include "footctl/PbDialogFrame.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/LayoutManagerTK7.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include <benchmark/benchmark.h>

namespace
{
struct PerPresetBench : tk7bench::UnitBench<tk7sim::LoopbackUnit>
{
    PerPresetBench() : UnitBench ("TK7 Bench Per-Preset", false)
    {
        if (auto zip = ResourceArchive::OpenEditorArchive())
        {
            LoadStartupLayouts (layouts, *zip);
            LoadPageLayouts (&skin, &layouts);
        }
        controls->LoadGenericControls (&skin);
        services.layoutManager = &layouts;
    }

    TK7EffectLayoutManager layouts;
};

int g_overridePassRequests = 0;

const juce::XmlElement* EditorSection (TK7SkinManager& skin, const char* tag, const char* name)
{
    auto* root = skin.GetSkinRoot();
    auto* section = root != nullptr ? root->getChildByName ("PPSwitchEditor") : nullptr;
    if (section == nullptr)
        return nullptr;
    for (auto* e : section->getChildWithTagNameIterator (tag))
        if (e->getStringAttribute ("name") == name)
            return e;
    return nullptr;
}
} // namespace

static void BM_PerPresetEditorBuild (benchmark::State& state)
{
    PerPresetBench b;
    for (auto _ : state)
    {
        PPSwitchEditor editor (b.services);
        benchmark::DoNotOptimize (editor.m_footswitches[23].get());
    }
}
BENCHMARK (BM_PerPresetEditorBuild)->Unit (benchmark::kMillisecond);

/** The baseline: the editor's 128 drop-downs and 336 labels, bare, from the same styles. */
static void BM_PerPresetEditorBareWidgets (benchmark::State& state)
{
    PerPresetBench b;
    DROPDOWN_PROPERTIES overrideStyle, functionStyle;
    WIDGET_PROPERTIES labelStyle;
    if (auto* e = EditorSection (b.skin, "Widget-Overrides", "ddLayoutPp"))
        DropDownCtrl::ReadProperties (&b.skin, e, &overrideStyle);
    if (auto* e = EditorSection (b.skin, "Widget-Functions", "dropdown_props"))
        DropDownCtrl::ReadProperties (&b.skin, e, &functionStyle);
    if (auto* e = EditorSection (b.skin, "Widget-Overrides", "labelLayoutType"))
        ORNLabelComponent::ReadProperties (&b.skin, e, &labelStyle);
    constexpr int kOverrides = kPbLayoutCount * kPbLayoutSwitchCount, kFunctionDropDowns = 20;
    constexpr int kLabels = 3 * kOverrides + kPbLayoutCount + 2 + 7 + 3 * kPbPresetSwitchCount;
    for (auto _ : state)
    {
        juce::Component parent;
        std::vector<std::unique_ptr<juce::Component>> made;
        made.reserve (kOverrides + kFunctionDropDowns + kLabels);
        for (int i = 0; i < kOverrides + kFunctionDropDowns; ++i)
        {
            made.push_back (Z7DropDownCtrl::Create (i < kOverrides ? overrideStyle : functionStyle));
            parent.addAndMakeVisible (*made.back());
        }
        for (int i = 0; i < kLabels; ++i)
        {
            made.push_back (ORNLabelComponent::Create (labelStyle));
            parent.addAndMakeVisible (*made.back());
        }
        benchmark::DoNotOptimize (made.back().get());
    }
}
BENCHMARK (BM_PerPresetEditorBareWidgets)->Unit (benchmark::kMillisecond);

static void BM_PerPresetOverridesPass (benchmark::State& state)
{
    PerPresetBench b;
    if (! b.Connected (state))
        return;
    PPSwitchEditor editor (b.services);
    juce::uint32 now = 100000;
    editor.SetClock ([&] { return now; });
    editor.watchCounter.clock = [&] { return now; };
    editor.codec.m_modelId = 17; // as its opening leaves it
    editor.setVisible (true);
    editor.SetPage (PPSwitchEditor::PAGE_OVERRIDES);
    b.TimePasses (
        state,
        [&] {
            now += 2000;
            editor.m_refreshAll = true; // every value of the page again
            editor.RequestValues (now, 0);
        },
        [&] { editor.PumpReplies(); }, g_overridePassRequests);
}
BENCHMARK (BM_PerPresetOverridesPass)->Unit (benchmark::kMicrosecond);

/** The baseline: as many bare requests of the same blocks, sent and taken by the mix-in. */
static void BM_PerPresetBareRequests (benchmark::State& state)
{
    PerPresetBench b;
    if (! b.Connected (state))
        return;
    b.TimeBareReads (state, kPresetPbEffectId, g_overridePassRequests > 0 ? g_overridePassRequests : 333,
                     [] (int i) { return (uint16_t) (PP_PARAM_OVERRIDE + i % 108); });
}
BENCHMARK (BM_PerPresetBareRequests)->Unit (benchmark::kMicrosecond);

static void BM_FootControllerSettingsOpen (benchmark::State& state)
{
    PerPresetBench b;
    PbConfigDlg dialog (b.services);
    for (auto _ : state)
    {
        dialog.Open();
        benchmark::DoNotOptimize (dialog.m_controls.size());
        state.PauseTiming();
        dialog.CloseDialog();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FootControllerSettingsOpen)->Unit (benchmark::kMicrosecond);

/** The baseline: the control factory alone on the controls of the page the dialog shows. */
static void BM_FootControllerSettingsControlsOnly (benchmark::State& state)
{
    PerPresetBench b;
    const PageLayout* pageLayout = nullptr;
    const auto* page = PbDialogFrame::ChoosePage (b.services, "Config", 12, 0, pageLayout);
    if (page == nullptr)
    {
        state.SkipWithError ("no settings page");
        return;
    }
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<ORNEffectParam>> built;
        auto add = [&] (const EditorControlList& list) {
            for (auto& e : list)
                if (auto c = b.controls->CreateParameterCtrl (kFootControllerEffectId, e.get(), pageLayout, false, nullptr))
                    built.push_back (std::move (c));
        };
        add (page->m_pageControls);
        add (page->m_parameterControls);
        for (auto& t : page->m_tables)
            add (t->m_controls);
        benchmark::DoNotOptimize (built.size());
    }
}
BENCHMARK (BM_FootControllerSettingsControlsOnly)->Unit (benchmark::kMicrosecond);
