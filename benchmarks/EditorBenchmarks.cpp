// The effect editor: showing the block of the densest page until it is
// painted, a knob edit up to its request in the transport's queue, and the
// cab picker opened over every bank (2269 cabs) up to its filled list.
#include "controls/OstraControlManager.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/EffectEditorContent.h"
#include "link/MidiProcessing.h"
#include "model/BlockLibraryTK7.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManagerTK7.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "widgets/ORNRotaryKnob.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using tk7bench::EnsureFramework;

// Ignores the editor's bubble messages and UI tasks, so their handling adds nothing to the
// timings.
struct NoHost : EffectEditorHost
{
    void ShowBubbleMessage (const juce::String&, int) override {}
    void AddUiTask (int) override {}
};

// Counts the control definitions of a page, those inside its tables included. It builds nothing,
// so it is cheap enough to run over the whole effect map.
size_t PageSize (const EffectPage& page)
{
    size_t n = page.m_pageControls.size() + page.m_parameterControls.size() + page.m_mixerControls.size();
    for (auto& t : page.m_tables)
        n += t->m_controls.size();
    return n;
}

// An editor with its managers and a transport but no unit: requests end in the transport's queue.
// The members are declared in dependency order, so the editor is destroyed first, before the
// managers, host and transport it points to.
struct EditorBench
{
    EditorBench()
    {
        EnsureFramework();
        archive = ResourceArchive::OpenEditorArchive();
        ResourceArchive::LoadSkin (&skin, *archive);
        LoadStartupLayouts (layouts, *archive);
        OstraDeviceContext dc;
        dc.transport = &transport;
        dc.configuration = &config;
        dc.effectManager = &effects;
        dm = std::make_unique<TK7DeviceManager> (dc);
        // Set by hand in place of the identification exchange, so the editor finds a unit that is
        // already known.
        dm->identified = dm->sysInfoValid = true;
        dm->deviceInfo.firmwareMajor = 12;
        dm->deviceInfo.modelId = 17;
        CONTROL_MANAGER_CONTEXT services;
        services.skinManager = &skin;
        services.effectManager = &effects;
        services.layoutManager = &layouts;
        services.configuration = &config;
        services.deviceManager = dm.get();
        services.imageDepot = &depot;
        controls = std::make_unique<TK7ControlManager> (services);
        controls->LoadGenericControls (&skin);

        EFFECT_EDITOR_CONTEXT c;
        c.deviceManager = dm.get();
        c.controlManager = controls.get();
        c.layoutManager = &layouts;
        c.blockLibrary = &library;
        c.skinManager = &skin;
        c.host = &host;
        ComponentCommContext comm;
        comm.transport = &transport;
        comm.effectManager = &effects;
        comm.configuration = &config;
        comm.deviceManager = dm.get();
        editor = std::make_unique<TK7EffectEditorContent> (c, comm);

        // The effect id whose first page holds the most controls.
        size_t most = 0;
        // The map ends with a row of type -1. For each effect only the first variant's page number
        // 0 is considered, and a tie keeps the earlier effect. If no page has a control, densest
        // keeps its initial 58.
        for (const auto* row = kEffectIdMap; row->type != -1; ++row)
            if (auto* layout = layouts.GetEffectLayout (row->type); layout != nullptr && ! layout->m_variants.empty())
                for (auto& page : layout->m_variants.front()->m_pages)
                    if (page->m_pageNumber == 0 && PageSize (*page) > most)
                    {
                        most = PageSize (*page);
                        densest = (uint16_t) row->id;
                    }
        // Held to the end of the constructor while the two blocks are entered, the densest one and
        // block 58, so that both effect ids shown by the benchmarks are on the grid.
        const juce::ScopedLock sl (dm->statusLock);
        dm->statusValid = true;
        dm->status.cells[0] = densest;
        dm->status.cells[1] = 58;
        dm->blocks[0].effectId = densest;
        dm->blocks[0].channelCount = 4;
        dm->blocks[1].effectId = 58;
        dm->blocks[1].channelCount = 4;
    }

    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7EffectManager effects;
    TK7EffectLayoutManager layouts;
    TK7BlockLibraryManager library;
    MidiProcessing transport;
    TK7GlobalConfiguration config;
    TK7ImageDepot depot;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<TK7ControlManager> controls;
    NoHost host;
    std::unique_ptr<TK7EffectEditorContent> editor;
    uint16_t densest = 58;
};

void BM_EditorShowDensestPageAndPaint (benchmark::State& state)
{
    EditorBench b;
    juce::Image canvas (juce::Image::ARGB, 1280, 414, true);
    for (auto _ : state)
    {
        // Switching to id 0, which stands for no block, makes each iteration leave the page and
        // build it again instead of showing a block that is already up.
        b.editor->ShowBlock (0, false);
        b.editor->ShowBlock (b.densest, false);
        juce::Graphics g (canvas);
        b.editor->paintEntireComponent (g, true);
        // Nothing answers the requests that showing the block queued. They are cancelled, flushed
        // from the transport and then processed as replies, so that the queue does not grow from
        // one iteration to the next. This is part of the measured time.
        b.editor->CancelRequests();
        b.transport.FlushCancelled();
        b.editor->ProcessReplies();
    }
    state.counters["controls"] = (double) b.editor->m_controls.size();
    state.counters["effectId"] = b.densest;
}
// Five repetitions are run, and only their aggregates, such as mean and median, are reported.
BENCHMARK (BM_EditorShowDensestPageAndPaint)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);

/** The editor's share of a knob edit: the handler, the undo step and the
    request handed to the transport's queue. */
void BM_EditorKnobEditToTransport (benchmark::State& state)
{
    EditorBench b;
    b.editor->ShowBlock (58, false);
    ORNEffectParam* knob = nullptr;
    // Takes the first control whose component is a rotary knob. The pointer is borrowed from
    // m_controls and holds only while this page stays up, so the loop must not show another block.
    for (auto& c : b.editor->m_controls)
        if (dynamic_cast<ORNRotaryKnob*> (GetControlComponent (c.get())) != nullptr)
        {
            knob = c.get();
            break;
        }
    if (knob == nullptr)
    {
        state.SkipWithError ("no knob on the amplifier page");
        return;
    }
    for (auto _ : state)
    {
        b.editor->SendControlValue (knob);
        // The cleanup is left out of the timing. Besides the queued request it drops the undo
        // step, since the history would otherwise grow with every iteration.
        state.PauseTiming();
        b.editor->CancelRequests();
        b.transport.FlushCancelled();
        b.editor->ProcessReplies();
        b.editor->m_undoManager.clearUndoHistory();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorKnobEditToTransport)->Unit (benchmark::kMicrosecond);

void BM_EditorOpenCabPicker (benchmark::State& state)
{
    EditorBench b;
    // Every bank named as the name reads leave them, a third of the cabs of another form.
    static constexpr uint16_t lists[] = { 0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2 };
    // Paired by index with the lists above, so both orders must change together. The banks hold
    // 1024 + 1024 + 16 + 189 = 2253 cabs, and the 16 scratchpad slots bring the picker to 2269.
    const int counts[] = { 1024, 1024, 16, 189 };
    b.dm->sysInfo.values[2] = 16;
    {
        const juce::ScopedLock sl (b.effects.GetDefinitionsLock());
        for (int bank = 0; bank < 4; ++bank)
            for (int slot = 0; slot < counts[bank]; ++slot)
            {
                // Numbering by bank * 1024 + slot keeps the names distinct across banks: bank 2,
                // slot 3 becomes "Cab 2051 4x12".
                b.effects.AddParamValueName (62, lists[bank], "Cab " + juce::String (bank * 1024 + slot) + " 4x12");
                b.effects.AddCabinetParamValue (lists[bank], slot % 3 == 0 ? 1 : 0);
            }
    }
    // Slots 0 to 3 get a name; the other twelve carry the empty marker.
    for (int slot = 0; slot < 16; ++slot)
        b.dm->scratchpadCabNames.slots.add ({ slot < 4 ? "Scratch " + juce::String (slot) : juce::String ("<EMPTY>"), 0 });
    if (auto* icons = b.skin.FindSection ("CabPickerIcons"))
        b.depot.ReadCabPickerIcons (b.skin, *icons);
    PickerWindow picker (1280, 932, "PickerWindow", &b.skin, &b.config, &b.depot);
    // A clock that stands still keeps elapsed time from influencing what the picker does.
    picker.m_clock = [] { return 0u; };
    // The picker and the current block are put straight into the editor, without ShowBlock, so no
    // page is built before the picker opens.
    b.editor->m_context.picker = &picker;
    b.editor->m_effectId = 62;
    b.editor->m_blockType = 11;
    for (auto _ : state)
    {
        b.editor->ShowCabPicker (0xFF00);
        // No message loop runs between the iterations, so the picker's deferred update is called
        // directly; this brings the filling of the list into the measured time.
        picker.handleAsyncUpdate();
        benchmark::DoNotOptimize (picker.m_list.get());
        state.PauseTiming();
        // Closing is untimed and returns the editor to its starting state, so the next iteration
        // opens the picker afresh.
        b.editor->ClosePopups (false);
        state.ResumeTiming();
    }
    state.counters["cabs"] = (double) b.editor->m_pickerItems.size();
    // The picker is a local declared after the bench and is therefore destroyed first. Clearing
    // the pointer keeps the editor's own destruction from reaching a dead window.
    b.editor->m_context.picker = nullptr;
}
BENCHMARK (BM_EditorOpenCabPicker)->Unit (benchmark::kMillisecond);
} // namespace
