// A NAM model drop-down opening the picker on 1024 slots, every entry decorated
// with its gear type text and icons from the unit's model list (target: under
// 15 ms to a filled list).
#include "controls/nam/NamModelDropdown.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
// Times a drop-down's popup from the request to the filled picker list. The constructor builds
// 1024 model records and the matching name, text and id arrays, then wires one picker and one
// drop-down to them. The drop-down gets its metadata through a callback into the models vector, so
// ids, array positions and slots must keep the same zero-based numbering. The timed loop opens the
// popup and runs the picker's update by hand.
struct NamPickerBench
{
    NamPickerBench()
    {
        tk7bench::EnsureFramework();
        archive = ResourceArchive::OpenEditorArchive();
        // Without an archive the skin stays unloaded and no icons are read, but the items are
        // still built.
        if (archive != nullptr)
        {
            ResourceArchive::LoadSkin (&skin, *archive);
            if (auto* icons = skin.FindSection ("CabPickerIcons"))
                depot.ReadCabPickerIcons (skin, *icons);
        }
        static const char* const gear[] = { "amp", "amp_cab", "amp_pedal_cab", "pedal", "Full-Rig", "cabinet", "" };
        for (int i = 0; i < 1024; ++i)
        {
            ORN_NAM::NAM_METADATA m;
            m.Clear();
            // Names repeat every 11 entries and gear texts every 7, so the two mix: entry 11 is
            // "<EMPTY>" with gear[4], "Full-Rig".
            const auto name = (i % 11 == 0 ? juce::String ("<EMPTY>") : "Model " + juce::String (i));
            std::strncpy (m.texts[0], name.toRawUTF8(), 31);
            std::strncpy (m.texts[4], gear[i % 7], 31);
            models.push_back (m);
            // The shown number is one above the id: id 0 reads "0001".
            names.add (juce::String::formatted ("%04d  ", i + 1));
            texts.add (name);
            ids.add (i);
        }
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", &skin, &config, &depot);
        // A clock fixed at zero keeps elapsed time out of the picker's behaviour, so runs are
        // alike.
        picker->m_clock = [] { return 0u; };
        dropDown = std::make_unique<NamModelDropdown>();
        dropDown->m_metadataSource = [this] (int slot, ORN_NAM::NAM_METADATA& out)
        {
            // Slots outside 0 to 1023 are refused before the index is used, and out is left
            // untouched.
            if (slot < 0 || slot >= (int) models.size())
                return false;
            out = models[(size_t) slot];
            return true;
        };
        dropDown->SetGearTypeIcons (depot.m_namGearImages[ImageDepot::gearAmp], depot.m_namGearImages[ImageDepot::gearCab],
                                    depot.m_namGearImages[ImageDepot::gearPedal], depot.m_namGearImages[ImageDepot::gearOther],
                                    depot.m_namGearIconSize, depot.m_namGearIconGap);
        dropDown->m_modifiers = [] { return juce::ModifierKeys(); };
        dropDown->SetPickerItems (picker.get(), names, texts, ids, {}, 5);
    }

    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7GlobalConfiguration config;
    TK7ImageDepot depot;
    std::vector<ORN_NAM::NAM_METADATA> models;
    juce::StringArray names, texts;
    juce::Array<int32_t> ids;
    std::unique_ptr<PickerWindow> picker;
    std::unique_ptr<NamModelDropdown> dropDown;
};

void NamDropDownOpensPickerOn1024Slots (benchmark::State& state)
{
    NamPickerBench bench;
    for (auto _ : state)
    {
        bench.dropDown->ShowPopup();
        // No message loop runs here, so the asynchronous update is called directly, which also
        // puts its cost inside the timing.
        bench.picker->handleAsyncUpdate();
        benchmark::DoNotOptimize (bench.picker->m_list.get());
        state.PauseTiming();
        // Closed with the timer paused, so each iteration starts from a closed picker.
        bench.dropDown->ClosePicker();
        state.ResumeTiming();
    }
}
BENCHMARK (NamDropDownOpensPickerOn1024Slots)->Unit (benchmark::kMillisecond);
} // namespace
