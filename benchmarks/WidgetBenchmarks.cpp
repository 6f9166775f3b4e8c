// Repainting the widgets that follow the unit's reports on every tick: a
// response graph of four 256-point curves with markers and its readout, a
// 128-bar analyser graph and sixteen meters, drawn at design size.
#include "widgets/ORNGraphDisplay.h"
#include "widgets/ORNMeter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using tk7bench::EnsureFramework;

// Restarts a curve as points samples of a sine between 0.1 and 0.9, so a full-height curve never
// leaves the 0 to 1 range. clearQuick keeps the array's storage, and pointCount is set to match
// the number of points added.
void FillCurve (GRAPH_CURVE& curve, int points, float phase)
{
    curve.points.clearQuick();
    for (int i = 0; i < points; ++i)
        curve.points.add (0.5f + 0.4f * std::sin ((float) i * 0.05f + phase));
    curve.pointCount = points;
    curve.drawnCount = -1;
}

void BM_GraphsAndMetersRepaint (benchmark::State& state)
{
    EnsureFramework();

    ORNGraphDisplay response;
    response.setSize (400, 160);
    // EnsureCurveCount takes the highest index needed rather than a count, and must run before
    // m_curves[c] is dereferenced. The markers land on points 0, 64, 128 and 192, all inside the
    // 256.
    for (int c = 0; c < 4; ++c)
    {
        response.EnsureCurveCount (c);
        FillCurve (*response.m_curves[c], 256, (float) c);
        response.m_curves[c]->markerShown = true;
        response.m_curves[c]->markerIndex = 64 * c;
        response.m_curves[c]->lineWidth = 1.5f;
    }
    response.m_markerColour = juce::Colours::white;
    response.m_markerFilled = true;
    response.m_readout = true;
    response.m_readoutMin = 20.0f;
    response.m_readoutMax = 20000.0f;
    response.m_readoutUnit = "Hz";
    response.m_pointerX = 200;
    response.m_readoutFont = juce::Font (12.0f);

    ORNGraphDisplay analyser;
    analyser.setSize (400, 120);
    analyser.m_barMode = true;
    analyser.EnsureCurveCount (0);
    FillCurve (*analyser.m_curves[0], 128, 0.0f);

    juce::OwnedArray<ORNMeter> meters;
    METER_STYLE style;
    style.bounds = { 0, 0, 10, 120 };
    style.fillColourOn = juce::Colour (0xff4caf50);
    style.fillColourOff = juce::Colour (0xff191919);
    style.preClipOn = juce::Colour (0xffffbc00);
    style.clipOn = juce::Colour (0xffe53935);
    style.preClipAt = 0.7f;
    style.clipAt = 0.9f;
    style.type = 2;
    for (int i = 0; i < 16; ++i)
        meters.add (ORNMeter::Create (style).release());

    // Painting goes into an image, so no window is needed. The last meter starts at x 420 + 15 *
    // 14 = 630 and ends at 640, well inside the canvas.
    juce::Image canvas (juce::Image::ARGB, 1280, 800, true);
    float phase = 0.0f;

    for (auto _ : state)
    {
        // The values of one tick, then one repaint of everything that shows them.
        phase += 0.1f;
        // Points are replaced in place, so the arrays keep the 256 entries they were filled with.
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 256; ++i)
                response.m_curves[c]->points.set (i, 0.5f + 0.4f * std::sin ((float) i * 0.05f + phase + (float) c));
        for (int i = 0; i < 16; ++i)
            meters[i]->SetLevel (0.5f + 0.5f * std::sin (phase + (float) i), -60.0f, 12.0f);

        // A fresh context for each tick starts at the origin again; reusing one would add up the
        // setOrigin offsets below.
        juce::Graphics g (canvas);
        response.paintEntireComponent (g, false);
        // This places the analyser 10 pixels below the 160-pixel response graph, and the meters
        // inherit the offset.
        g.setOrigin (0, 170);
        analyser.paintEntireComponent (g, false);
        for (int i = 0; i < 16; ++i)
        {
            // Restores the origin after each meter, since setOrigin is relative to the current
            // one.
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (420 + i * 14, 0);
            meters[i]->paintEntireComponent (g, false);
        }
        benchmark::DoNotOptimize (canvas.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_GraphsAndMetersRepaint)->Unit (benchmark::kMillisecond);
} // namespace
