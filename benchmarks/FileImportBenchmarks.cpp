// The editor's import of a bank file: a .syx of 512 presets classified,
// checked, split and read preset by preset up to the filled picker (target:
// under 200 ms).
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetFileCommands.h"
#include "link/PresetDump.h"
#include "model/EffectManager.h"
#include "sim/SimPackedPreset.h"
#include "skin/DialogService.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
/** Answers nothing and shows nothing: no alert is expected here. */
struct SilentDialogs : DialogService
{
    void ShowAlertAsync (juce::MessageBoxIconType, const juce::String&, const juce::String&) override {}
    // Answers yes at once, so a question cannot hold up a timed run; the 0 from ShowMenu is JUCE's
    // result for a menu dismissed without a choice.
    bool AskOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&) override { return true; }
    int ShowMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override { return 0; }
};

// Owns all that an import touches. Members are destroyed in reverse order, so the skin, effects
// and configuration outlive the objects that were given their addresses.
struct ImportBench
{
    ImportBench()
    {
        tk7bench::EnsureFramework();
        DialogService::Install (&dialogs);
        archive = ResourceArchive::OpenEditorArchive();
        if (archive != nullptr)
            ResourceArchive::LoadSkin (&skin, *archive);

        juce::MemoryBlock bank;
        for (int i = 0; i < 512; ++i)
        {
            tk7sim::SimPreset p;
            p.model = 17;
            p.version = 327;
            p.name = "Bank preset " + std::to_string (i);
            p.presetWord = 0x12345678u + (uint32_t) i;
            // Keeps the low byte of k ^ i, so neighbouring presets differ: k = 5 in preset 300
            // gives 297, stored as 41. The pattern repeats after 256 presets, but the name and
            // preset word still differ.
            for (size_t k = 0; k < p.area.size(); ++k)
                p.area[k] = (uint8_t) (k ^ (size_t) i);
            p.grid.assign ((size_t) (tk7sim::SimGridRows (17) * tk7sim::SimGridColumns (17)), 0);
            const auto block = tk7sim::EncodeSimPreset (p);
            juce::MemoryBlock data (block.data(), block.size()), stream;
            // Spreads the presets over four banks of 128: preset 300 goes to bank 2, slot 44.
            BuildPresetDumpStream (stream, i / 128, i % 128, data, 17);
            bank.append (stream.getData(), stream.getSize());
        }
        file = tk7bench::TempPath ("bank", ".syx");
        file.replaceWithData (bank.getData(), bank.getSize());

        OstraDeviceContext dc;
        dc.effectManager = &effects;
        dc.configuration = &config;
        dm = std::make_unique<TK7DeviceManager> (dc);
        // Set by hand because no unit is connected here; the manager then reads as an identified
        // model 17, the model of the presets in the file.
        dm->identified = dm->sysInfoValid = true;
        dm->deviceInfo.modelId = 17;
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", &skin, &config, nullptr);
        commands = std::make_unique<PresetFileCommands> (dm.get(), &config, nullptr);
        // A borrowed pointer: the picker stays owned by this struct.
        commands->m_picker = picker.get();
    }

    ~ImportBench()
    {
        // The commands go first because they hold plain pointers to the picker and the device
        // manager. The dialog service is reset here, while the installed member still exists.
        commands.reset();
        picker.reset();
        file.deleteFile();
        DialogService::Install (nullptr);
    }

    SilentDialogs dialogs;
    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<PickerWindow> picker;
    std::unique_ptr<PresetFileCommands> commands;
    juce::File file;
};

void ImportBankFileToFilledPicker (benchmark::State& state)
{
    // Built ahead of the loop, so loading the skin and writing the bank file are not timed.
    ImportBench bench;
    for (auto _ : state)
    {
        bench.commands->ImportFile (bench.file.getFullPathName(), false);
        // Called directly, as no message loop runs between the import and the check; without it
        // the count below would be read too early.
        bench.picker->handleAsyncUpdate(); // the list is filled on the next turn
        if (bench.picker->m_items.size() != 512)
            state.SkipWithError ("the picker does not hold the bank's presets");
        // Closing is left out of the time, and each pass has to open and fill the picker again.
        state.PauseTiming();
        bench.picker->Close();
        state.ResumeTiming();
    }
}
BENCHMARK (ImportBankFileToFilledPicker)->Unit (benchmark::kMillisecond);
} // namespace
