// The picker: one keystroke of search over 1024 items in banks with colour
// marks and PB Banks stripes (target: under 4 ms), and showing the items up
// to a filled list (target: under 10 ms).
#include "controls/picker/PickerWindow.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
// Times the picker window on 1024 synthetic presets, once for a search keystroke and once for
// showing the whole list. The constructor prepares items, colour marks and banks; Show passes them
// to the picker and completes its update at once. The picker is handed pointers to the items, so
// the items vector must not grow after the constructor has collected them.
struct PickerBench
{
    PickerBench()
    {
        tk7bench::EnsureFramework();
        archive = ResourceArchive::OpenEditorArchive();
        if (archive != nullptr)
            ResourceArchive::LoadSkin (&skin, *archive);
        config.m_footControllerBankSize = 4;
        for (int i = 0; i < 1024; ++i)
        {
            auto& item = items.emplace_back();
            item.id = i;
            item.numberText = juce::String::formatted ("%04d  ", i);
            // Only 97 different names exist, so items 0 and 97 are both "Preset name 0" and a
            // search meets duplicates.
            item.name = "Preset name " + juce::String (i % 97);
            // Every fifth item adds its name, 205 calls in all; as 5 and 97 share no factor, these
            // reach all 97 names, some of them more than once.
            if (i % 5 == 0)
                config.m_colorAssignments.AddName (0, item.name, (juce::int32) 0xFF611215);
        }
        // A separate pass, because emplace_back can move the vector's storage and would leave
        // pointers taken earlier dangling.
        for (auto& item : items)
            pointers.add (&item);
        // Eight banks of 128 cover the 1024 items exactly.
        for (int b = 0; b < 8; ++b)
            banks.add ({ "Bank " + juce::String (b), 128 });
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", &skin, &config, &depot);
        picker->m_clock = [] { return 0u; };
    }

    void Show()
    {
        picker->ShowItems (nullptr, pointers, banks, 3, true, {});
        picker->ShowPbBankButton (true, true);
        picker->SetColorAssignMode (true, 0);
        // Called directly because no message loop runs here; the list is filled when Show returns.
        picker->handleAsyncUpdate();
    }

    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7GlobalConfiguration config;
    TK7ImageDepot depot;
    std::vector<SLC_ITEM> items;
    juce::Array<SLC_ITEM*> pointers;
    juce::Array<PICKER_BANK> banks;
    std::unique_ptr<PickerWindow> picker;
};

void PickerSearchKeystroke (benchmark::State& state)
{
    PickerBench bench;
    bench.Show();
    const juce::StringArray typed { "p", "pr", "pre", "pres", "prese", "preset", "preset n", "preset name 1" };
    int k = 0;
    // The index wraps after eight texts, so the long "preset name 1" is followed by "p" again and
    // the search widens as well as narrows.
    for (auto _ : state)
        bench.picker->FillList (typed[k++ % typed.size()], 0);
}
BENCHMARK (PickerSearchKeystroke)->Unit (benchmark::kMillisecond)->ComputeStatistics ("median", [] (const std::vector<double>& v) {
    auto s = v;
    std::sort (s.begin(), s.end());
    // Takes the upper middle value: with four repetitions, index 2, the third smallest.
    return s[s.size() / 2];
});

void PickerShowItemsToFilledList (benchmark::State& state)
{
    PickerBench bench;
    for (auto _ : state)
    {
        bench.Show();
        benchmark::DoNotOptimize (bench.picker->m_list.get());
        state.PauseTiming();
        // Closing is untimed, and the next Show starts from a closed window.
        bench.picker->Close();
        state.ResumeTiming();
    }
}
BENCHMARK (PickerShowItemsToFilledList)->Unit (benchmark::kMillisecond);
} // namespace
