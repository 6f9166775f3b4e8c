// Building an effect page's controls through the control factory: every page
// of the shipped layouts against the editor's skin, and the largest page alone.
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManagerTK7.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "sim/UnitContent.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
// Holds the skin, layouts and managers once for all the benchmarks here, with a flat list of every
// page. The constructor fills the parameter definitions before it builds any control, because the
// factory works with the effect manager that holds them.
struct ControlWorld
{
    ControlWorld()
    {
        tk7bench::EnsureFramework();
        tk7bench::LoadShippedSkin (skin, &layouts);
        auto managers = tk7bench::MakeOfflineManagers (skin, effects, config, layouts);
        device = std::move (managers.device);
        controls = std::move (managers.controls);
        // Every definition and value name the simulated unit gives, as a full read leaves them.
        for (int32_t type = 1; type <= 60; ++type)
        {
            // A negative result means that no effect id has this type, so the type is skipped.
            const int first = GetFirstEffectIdOfType (type);
            if (first < 0)
                continue;
            tk7sim::ParamDescription d;
            // Parameters are numbered from 0 without gaps; the first one that DescribeParam
            // refuses ends the type.
            for (int32_t param = 0; tk7sim::DescribeParam (type, param, d); ++param)
            {
                const auto data = tk7sim::DefinitionData (d, 32);
                effects.SetParamDefinition ((uint16_t) first, (uint16_t) param, juce::MemoryBlock (data.data(), data.size()));
                if (! d.hasNames)
                    continue;
                // The lock covers both the lookup and the added names, since def points into the
                // manager's own storage. The definition has to be set first, or the lookup finds
                // nothing to name.
                const juce::ScopedLock sl (effects.GetDefinitionsLock());
                if (auto* def = effects.FindParamDefinition ((uint16_t) first, (uint16_t) param))
                    for (int i = (int) d.minimum; i <= (int) d.maximum; ++i)
                        def->AddValueName (tk7sim::SyntheticValueName (type, param, i));
            }
        }
        for (auto& layout : layouts.GetLayouts())
            for (auto& variant : layout->m_variants)
                for (auto& page : variant->m_pages)
                    pages.push_back ({ (uint16_t) juce::jmax (0, GetFirstEffectIdOfType (layout->m_effectType)), page.get() });
        // The largest page is the one with the most controls built.
        int most = -1;
        // Each page is built once to count its controls, and a tie keeps the earlier page. The
        // result points into the pages vector, so nothing may be added to that vector afterwards.
        for (auto& p : pages)
            if (const int n = Build (p); n > most)
                most = n, largest = &p;
    }

    struct Page
    {
        uint16_t effectId;
        const EffectPage* page;
    };

    // Creates the controls of one page and returns how many the factory delivered; entries that
    // yield null are not counted. The controls are destroyed on return, so the timings include
    // their teardown as well as their creation.
    int Build (const Page& p)
    {
        std::vector<std::unique_ptr<ORNEffectParam>> built;
        const auto* layout = layouts.FindPageLayout (p.page->m_layoutId);
        auto add = [&] (const EditorControlList& list, bool mixer)
        {
            for (auto& e : list)
                if (auto c = controls->CreateParameterCtrl (p.effectId, e.get(), layout, mixer, nullptr))
                    built.push_back (std::move (c));
        };
        add (p.page->m_pageControls, false);
        add (p.page->m_parameterControls, false);
        // Only the mixer list is built with the mixer flag set; the tables' controls are treated
        // like ordinary page controls.
        add (p.page->m_mixerControls, true);
        for (auto& t : p.page->m_tables)
            add (t->m_controls, false);
        return (int) built.size();
    }

    TK7SkinManager skin;
    TK7EffectManager effects;
    OstraGlobalConfiguration config { {}, {}, {} };
    TK7EffectLayoutManager layouts;
    std::unique_ptr<TK7DeviceManager> device;
    std::unique_ptr<TK7ControlManager> controls;
    std::vector<Page> pages;
    Page* largest = nullptr;
};

ControlWorld& World()
{
    // Built on the first call and shared by the three benchmarks, outside their timed loops. It is
    // never deleted, so no destructor runs during static teardown at exit.
    static ControlWorld* world = new ControlWorld();  // kept for the whole run
    return *world;
}

void BM_BuildLargestPageControls (benchmark::State& state)
{
    auto& w = World();
    if (w.largest == nullptr)
    {
        state.SkipWithError ("no layouts");
        return;
    }
    int built = 0;
    for (auto _ : state)
        built = w.Build (*w.largest);
    state.counters["controls"] = built;
}
BENCHMARK (BM_BuildLargestPageControls)->Unit (benchmark::kMillisecond);

void BM_BuildEveryPageControls (benchmark::State& state)
{
    auto& w = World();
    int built = 0;
    for (auto _ : state)
    {
        // Reset in every iteration, so the counter reports one pass over the pages and not the sum
        // of all passes.
        built = 0;
        for (auto& p : w.pages)
            built += w.Build (p);
    }
    state.counters["pages"] = (double) w.pages.size();
    state.counters["controls"] = built;
    // The rate is pages / 1000 per second of an iteration, and inverting it gives milliseconds per
    // page. With 200 pages and 0.5 s per iteration, 0.2 / 0.5 = 0.4, inverted 2.5 ms.
    state.counters["per_page_ms"] = benchmark::Counter ((double) w.pages.size() / 1000.0,
                                                        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_BuildEveryPageControls)->Unit (benchmark::kMillisecond);

/** Each shipped page timed on its own: the median page and the slowest one. */
void BM_BuildEachPageControls (benchmark::State& state)
{
    auto& w = World();
    // One running sum per page, at the same index as in the pages vector until the sort below.
    std::vector<double> total (w.pages.size(), 0.0);
    int64_t rounds = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < w.pages.size(); ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize (w.Build (w.pages[i]));
            total[i] += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        }
        ++rounds;
    }
    // Without a completed round or a page there is nothing to divide by and no last element to
    // read.
    if (rounds == 0 || total.empty())
        return;
    for (auto& t : total)
        t /= (double) rounds;
    // Sorting breaks the link between index and page, so it comes after the averaging. For an even
    // number of pages the median is the upper middle one: of four, the third.
    std::sort (total.begin(), total.end());
    state.counters["median_page_ms"] = total[total.size() / 2];
    state.counters["slowest_page_ms"] = total.back();
    state.counters["pages"] = (double) total.size();
}
BENCHMARK (BM_BuildEachPageControls)->Unit (benchmark::kMillisecond);
} // namespace
