// The switch-layout editor's own time: a whole refresh pass (every value
// read again) with its replies on the loopback unit, against the same number
// of bare requests of the request mix-in; and reading a nine-layout file with
// its checks and block translation, against the outside-XML reader alone on
// the same bytes. The wait for the unit's answers is not counted.
#include "BenchSupport.h"
#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "footctl/PbLayoutFile.h"
#include "footctl/PbSwitchEditor.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/LayoutManagerTK7.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "skin/XmlReader.h"

#include <benchmark/benchmark.h>

namespace
{
struct SwitchEditorBench : tk7bench::UnitBench<tk7sim::LoopbackUnit>
{
    SwitchEditorBench() : UnitBench ("TK7 Bench Switches", false) {}
};

/** Requests a pass sends while it reads everything again (counted once). */
int g_passRequests = 0;
} // namespace

static void BM_SwitchEditorRefreshPass (benchmark::State& state)
{
    SwitchEditorBench b;
    if (! b.Connected (state))
        return;
    TK7PbSwitchEditor editor (b.services);
    juce::uint32 now = 100000;
    editor.SetClock ([&] { return now; });
    editor.watchCounter.clock = [&] { return now; };
    editor.OpenEditor();
    editor.BindSwitchControls (0);
    b.TimePasses (
        state,
        [&] {
            now += 600;
            editor.m_reread = true; // every value of the layout again
            editor.Refresh (now, 0);
        },
        [&] { editor.ProcessReplies(); }, g_passRequests);
    editor.CloseEditor();
}
BENCHMARK (BM_SwitchEditorRefreshPass)->Unit (benchmark::kMicrosecond);

/** The baseline: as many bare integer reads of the same blocks, sent and taken by the mix-in. */
static void BM_SwitchEditorBareRequests (benchmark::State& state)
{
    SwitchEditorBench b;
    if (! b.Connected (state))
        return;
    b.TimeBareReads (state, kFootControllerEffectId, g_passRequests > 0 ? g_passRequests : 160,
                     [] (int i) { return (uint16_t) (i % kPbLayoutSwitchCount); });
}
BENCHMARK (BM_SwitchEditorBareRequests)->Unit (benchmark::kMicrosecond);

namespace
{
juce::MemoryBlock NineLayoutFile()
{
    PB_LAYOUT_LIST layouts;
    for (int l = 0; l < kPbLayoutCount; ++l)
    {
        PB_LAYOUT layout;
        layout.valid = true;
        layout.name = "Layout " + juce::String (l + 1);
        for (int s = 0; s < kPbLayoutSwitchCount; ++s)
            for (auto* f : { &layout.switches[s].tap, &layout.switches[s].hold })
            {
                f->valid = true;
                f->category = s % 2 == 0 ? 4 : 3;
                f->function = s % 4;
                f->customText = "SW" + juce::String (s);
                f->values[0] = (s * 5) % 60;
            }
        layouts.Add (layout);
    }
    const auto text = PbLayoutFile::BuildDocument (layouts, { 16, 19, 0 })->toString();
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

static void BM_PbLayoutFileReadAndTranslate (benchmark::State& state)
{
    const auto file = NineLayoutFile();
    for (auto _ : state)
    {
        PbLayoutFile::CONTENT content;
        PbLayoutFile::ReadBytes (file.getData(), file.getSize(), content);
        benchmark::DoNotOptimize (PbLayoutFile::CheckValues (content.layouts, 0));
        benchmark::DoNotOptimize (PbLayoutFile::TranslateBlockReferences (content.layouts, { 16, 19, 0 }, { 17, 12, 0 }));
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}
BENCHMARK (BM_PbLayoutFileReadAndTranslate)->Unit (benchmark::kMicrosecond);

/** The baseline: the outside-XML reader alone on the same bytes. */
static void BM_PbLayoutFileXmlReaderOnly (benchmark::State& state)
{
    const auto file = NineLayoutFile();
    for (auto _ : state)
        benchmark::DoNotOptimize (XmlReader::Read (file.getData(), file.getSize()).root);
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}
BENCHMARK (BM_PbLayoutFileXmlReaderOnly)->Unit (benchmark::kMicrosecond);
