// The tool's message sheet and multi-file panel against their targets, each
// measured beside its yardstick in the same run: laying out and painting a
// sheet of a 2,000-word message against the framework's text layout of the
// same words at the same width and font (at most 1.5 times), and an idle
// per-tick update of a ten-row panel against one paint of it (under 1 %).
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "tool/panels/TidewellHost.h"
#include "tool/panels/twMultiFirmwarePanel.h"
#include "tool/panels/twSheet.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using tk7bench::EnsureFramework;
using Clock = std::chrono::steady_clock;

SkinManager& ToolSkin()
{
    // Built on the first call and never deleted, so the skin outlives every window registered with
    // it and its loading is paid for once. When the archive does not open, the skin is returned
    // with nothing loaded.
    static SkinManager* skin = []
    {
        auto* s = new SkinManager();
        if (auto archive = ResourceArchive::OpenToolArchive())
            ResourceArchive::LoadSkin (s, *archive);
        return s;
    }();
    return *skin;
}

// Repeats the same 15 words in order, so each run lays out identical text: 2000 words are 133 full
// rounds and the first 5 words again.
juce::String Words (int count)
{
    static const char* words[] = { "the", "unit", "firmware", "preset", "bank", "**Warning:**", "{{sent}}", "cabinet",
                                   "installation", "a", "transfer", "of", "messages", "acknowledged", "backup" };
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << (i > 0 ? " " : "") << words[i % 15];
    return text;
}

double Ms (Clock::duration d)
{
    // The floating-point duration keeps fractions of a millisecond, which whole milliseconds would
    // cut to 0 for short steps.
    return std::chrono::duration<double, std::milli> (d).count();
}

void BM_SheetOfALongMessageAgainstTextLayout (benchmark::State& state)
{
    EnsureFramework();
    juce::Component window;
    window.setSize (850, 538);
    TidewellHost::Register (&window, &ToolSkin());

    const auto message = Words (2000);
    // The sheet gets the text with its marks and the plain layout gets it without them, so
    // "**Warning:**" becomes "Warning:" and both draw the same words.
    const auto plain = message.replace ("**", "").replace ("{{", "").replace ("}}", "");
    // Both draw into the tool window's area; the text starts where the sheet's does.
    juce::Image canvas (juce::Image::ARGB, 850, 538, true);
    double sheetMs = 0, layoutMs = 0;
    float textTop = 0.0f;

    for (auto _ : state)
    {
        // The clock is read again only after the block closes, so the time covers building, laying
        // out, painting and destroying the sheet.
        auto start = Clock::now();
        {
            twSheet sheet;
            sheet.AddHighlightLine (message, false);
            sheet.setBounds (0, 0, 850, 538);
            sheet.LayOutLines();
            // Taken from the sheet just laid out and used by the plain layout below, so the sheet
            // must be measured first. Reading the first line needs a message that is not empty.
            textTop = (float) (sheet.GetBox().getY() + sheet.GetLines()[0].y);
            juce::Graphics g (canvas);
            sheet.paintEntireComponent (g, false);
        }
        sheetMs += Ms (Clock::now() - start);

        start = Clock::now();
        {
            // Built inside the timed block, so both sides pay for constructing a sheet.
            twSheet fonts; // the same typeface the sheet draws in
            juce::AttributedString text;
            text.append (plain, fonts.GetFont (0, twSheet::kTextFontHeight), juce::Colour (twSheet::kGreyColour));
            juce::TextLayout layout;
            layout.createLayout (text, (float) twSheet::kWrapWidth);
            juce::Graphics g (canvas);
            layout.draw (g, { 358.0f, textTop, (float) twSheet::kWrapWidth, layout.getHeight() });
        }
        layoutMs += Ms (Clock::now() - start);
        // Reading a pixel back uses the canvas, so the drawing cannot be dropped as unused work.
        benchmark::DoNotOptimize (canvas.getPixelAt (400, 10));
    }
    const auto n = (double) state.iterations();
    state.counters["sheet_ms"] = sheetMs / n;
    state.counters["text_layout_ms"] = layoutMs / n;
    // Both totals cover the same iterations, so their ratio equals that of the averages: 30 ms
    // against 24 ms gives 1.25.
    state.counters["sheet_per_layout"] = sheetMs / layoutMs; // target: at most 1.5
    TidewellHost::Unregister (&window);
}
BENCHMARK (BM_SheetOfALongMessageAgainstTextLayout)->Unit (benchmark::kMillisecond);

void BM_IdleUpdateOfTenRowsAgainstOnePaint (benchmark::State& state)
{
    EnsureFramework();
    juce::Component window;
    window.setSize (850, 538);
    TidewellHost::Register (&window, &ToolSkin());

    FIRMWARE_RELEASE_INFO release;
    release.modelId = 17;
    release.productName = "TK7";
    release.major = 2;
    release.minor = 10;
    // One asset for each of the ten rows, from "TK7/part0.syx" titled "Part 0 1.0" to
    // "TK7/part9.syx" titled "Part 9 1.0".
    for (int i = 0; i < 10; ++i)
        release.zipAssets.push_back ({ "TK7/part" + juce::String (i) + ".syx", "Part " + juce::String (i) + " 1.0",
                                       "A part.", {} });
    DEVICE_INFO unit;
    unit.modelId = 17;
    twMultiFirmwarePanel panel;
    panel.InitializeSkin (&ToolSkin());
    panel.Fill (nullptr, {}, release, unit);
    window.addAndMakeVisible (panel);
    // The first update is made before timing starts. The timed calls pass the same arguments, so
    // they measure an update that brings nothing new.
    panel.UpdateState (true, false, false);

    juce::Image canvas (juce::Image::ARGB, 610, 502, true);
    double updateMs = 0, paintMs = 0;
    constexpr int kUpdatesPerPaint = 100;
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (int i = 0; i < kUpdatesPerPaint; ++i)
            panel.UpdateState (true, false, false);
        // One update is short beside the cost of reading the clock, so 100 are timed together and
        // their average is added: 0.5 ms for the block counts as 0.005 ms.
        updateMs += Ms (Clock::now() - start) / kUpdatesPerPaint;

        start = Clock::now();
        {
            juce::Graphics g (canvas);
            panel.paintEntireComponent (g, false);
        }
        paintMs += Ms (Clock::now() - start);
        benchmark::DoNotOptimize (canvas.getPixelAt (10, 10));
    }
    const auto n = (double) state.iterations();
    state.counters["update_ms"] = updateMs / n;
    state.counters["paint_ms"] = paintMs / n;
    // As a percentage, an update of 0.005 ms beside a paint of 1 ms gives 0.5, under the target.
    state.counters["update_per_paint_percent"] = 100.0 * updateMs / paintMs; // target: under 1
    // The window does not own the panel, which is a local object, so it is detached here rather
    // than deleted.
    window.removeAllChildren();
    TidewellHost::Unregister (&window);
}
BENCHMARK (BM_IdleUpdateOfTenRowsAgainstOnePaint)->Unit (benchmark::kMillisecond);
} // namespace
