// The pop-up panels' steady costs: a repaint of the release notes after a
// scroll (10,000 lines laid out once, only the lines in view drawn) and the
// meters window's handling of one tick's replies for all 15 meters.
#include "panels/MetersPanel.h"
#include "panels/ReleaseNotesView.h"
#include "sim/SimWire.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using tk7bench::EnsureFramework;

void BM_ReleaseNotesScrolledRepaint (benchmark::State& state)
{
    EnsureFramework();
    juce::String notes;
    for (int i = 0; i < 10000; ++i)
        notes << (i % 7 == 0 ? juce::String() : "\tLine " + juce::String (i) + " of the release notes, with a few more words to wrap")
              << "\n";
    ReleaseNotesView view;
    view.setSize (800, 500);
    view.SetNotes (notes);
    auto& text = view.m_text;
    // The window's backing store is opaque: the page's background, then the text.
    juce::Image image (juce::Image::RGB, text.getWidth(), 500, true);
    int top = 0;
    for (auto _ : state)
    {
        // One scroll step down, then the visible part repainted.
        top = (top + 42) % (text.getHeight() - 500);
        juce::Graphics g (image);
        view.paint (g);
        g.setOrigin ({ 0, -top });
        g.reduceClipRegion (0, top, text.getWidth(), 500);
        text.paint (g);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_ReleaseNotesScrolledRepaint)->Unit (benchmark::kMicrosecond);

void BM_MetersRepliesOfOneTick (benchmark::State& state)
{
    EnsureFramework();
    MetersPanel panel ({});
    panel.SetUpSections();
    for (int i = 0; i < 4; ++i)
        panel.EnableSection (i, true);
    const int ids[] = { 0, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23 };
    // Two sets of the unit's replies, so that every bar changes each tick.
    std::vector<juce::MidiMessage> replies[2];
    for (int set = 0; set < 2; ++set)
        for (int id : ids)
        {
            tk7sim::Generic r;
            r.subFunction = 76;
            r.parameter = (uint32_t) id;
            r.value = FloatToGenericValue (set == 0 ? 0.2f + 0.05f * (float) (id % 7) : 0.95f);
            const auto bytes = r.Encode (0x11);
            replies[set].emplace_back (bytes.data(), (int) bytes.size());
        }
    int set = 0;
    GENERIC_REQUEST::REPLY_HALF half;
    for (auto _ : state)
    {
        for (auto& m : replies[set])
        {
            ParseGenericReply (m, half);
            if (half.status == 0 && half.subFunction == 76)
                panel.ParseMeterReply (half);
        }
        set ^= 1;
    }
}
BENCHMARK (BM_MetersRepliesOfOneTick)->Unit (benchmark::kMicrosecond);
} // namespace
