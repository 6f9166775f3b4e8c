// The manager window: opening a mode (512 presets, 1024 user cabs) into a
// painted window against handing the same rows to the list and painting it
// alone, and a search over 1024 cells against a bare case-blind substring
// scan of their texts.
#include "BenchSupport.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "manager/KorManageDialog.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "widgets/OrnScrollableListCtrl.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace tk7bench;
constexpr uint16_t kPresetNames = 0xFFFF, kUserCabList = 0xFFF3;
constexpr int kPresets = 512, kUserCabs = 1024;

struct WindowBench
{
    WindowBench()
    {
        EnsureFramework();
        auto zip = ResourceArchive::OpenEditorArchive();
        ResourceArchive::LoadSkin (&skin, *zip);
        for (int i = 0; i < kPresets; ++i)
            effects.AddParamValueName (1, kPresetNames, "Preset " + juce::String (i));
        for (int i = 0; i < kUserCabs; ++i)
        {
            effects.AddParamValueName (62, kUserCabList, "Cab " + juce::String (i));
            effects.AddCabinetParamValue (kUserCabList, i % 2);
        }
        config.m_promptManagerLoad = false;
        managers = MakeIdentifiedManagers (transport, effects, config, skin);
        MANAGER_SERVICES services;
        services.skin = &skin;
        services.settings = &config;
        services.deviceManager = managers.deviceManager.get();
        window = std::make_unique<TK7KorManageDialog> (services);
    }

    TK7SkinManager skin;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    MidiProcessing transport;
    IdentifiedManagers managers;
    std::unique_ptr<TK7KorManageDialog> window;
};

WindowBench& Bench()
{
    static auto* bench = new WindowBench();
    return *bench;
}

void Paint (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

/** SetMode to a painted window against SetItems of the same rows and a paint of the list alone. */
void OpenMode (benchmark::State& state, int32_t mode)
{
    auto& b = Bench();
    auto& window = *b.window;
    double modeMs = 0.0, listMs = 0.0;
    OrnScrollableListCtrl bare (0, 0, window.m_deviceListBounds.getWidth(), window.m_deviceListBounds.getHeight());
    for (auto _ : state)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        window.SetMode (nullptr, mode);
        Paint (window);
        modeMs += juce::Time::getMillisecondCounterHiRes() - start;

        juce::Array<SLC_ITEM*> rows;
        for (auto* item : window.GetModeState().items)
            rows.add (item);
        bare.m_minColumnWidth = window.m_cellWidth;
        bare.m_minRowHeight = window.m_cellHeight;
        start = juce::Time::getMillisecondCounterHiRes();
        bare.SetItems (rows);
        Paint (bare);
        listMs += juce::Time::getMillisecondCounterHiRes() - start;
    }
    state.counters["set_mode_ms"] = modeMs / (double) state.iterations();
    state.counters["list_alone_ms"] = listMs / (double) state.iterations();
    state.counters["mode_per_list"] = modeMs / listMs;
}

void BM_SetModePresets (benchmark::State& state) { OpenMode (state, ManagerModePresets); }
void BM_SetModeUserCabs (benchmark::State& state) { OpenMode (state, ManagerModeUserCabs); }

/** SearchSlots over the 1024 cab cells against a case-blind scan of the same texts. */
void BM_SearchSlots (benchmark::State& state)
{
    auto& b = Bench();
    auto& window = *b.window;
    window.SetMode (nullptr, ManagerModeUserCabs);
    auto& list = *window.GetDeviceList();
    juce::StringArray numbers, names;
    for (int i = 0; i < list.GetCellCount(); ++i)
    {
        numbers.add (list.GetCell (i)->m_item.numberText);
        names.add (list.GetCell (i)->m_item.name);
    }
    double searchMs = 0.0, scanMs = 0.0;
    int matches = 0;
    for (auto _ : state)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        window.SearchSlots ("cab 1");
        searchMs += juce::Time::getMillisecondCounterHiRes() - start;
        start = juce::Time::getMillisecondCounterHiRes();
        int found = 0;
        for (int i = 0; i < names.size(); ++i)
            found += (numbers[i].containsIgnoreCase ("cab 1") || names[i].containsIgnoreCase ("cab 1")) ? 1 : 0;
        scanMs += juce::Time::getMillisecondCounterHiRes() - start;
        matches = found;
        benchmark::DoNotOptimize (found);
    }
    state.counters["search_ms"] = searchMs / (double) state.iterations();
    state.counters["scan_ms"] = scanMs / (double) state.iterations();
    state.counters["search_per_scan"] = searchMs / scanMs;
    state.counters["matches"] = matches;
}
} // namespace

BENCHMARK (BM_SetModePresets)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_SetModeUserCabs)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_SearchSlots)->Unit (benchmark::kMillisecond)->Iterations (50);
