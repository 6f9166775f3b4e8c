// Graphs of an editor page fed by the simulated unit over the real link: the
// looper's trims move its shades, its play state shows its position mark, and
// the unit's point counts limit what an oscilloscope graph draws. No shipped
// page places these graphs, so each test puts one on the shown page from the
// shipped skin's template, as the page builder does.
#include "EditorTestSupport.h"

#include "controls/widgets/Z7GraphCtrl.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/UnitPanels.h"
#include "sim/Waiting.h"
#include "support/Screenshot.h"

using namespace editortest;

namespace
{
constexpr uint16_t kLooper = 166, kDelay = 70; // the delay's curves of the unit run 0 to 1
constexpr uint16_t kStartTrim = 16, kEndTrim = 17, kPlay = 9;

/** The editor of a unit behind a loopback port (firmware before set counting,
    so that each control is paced by its own request). */
struct LinkedEditor
{
    explicit LinkedEditor (const juce::String& port) : endpoint (unit, port)
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.firmwareMajor = 1;
            s.firmwareMinor = 6;
            return 0;
        });
        link.RefreshDeviceLists (false, false);
        connected = link.ConnectByNames (port, port, false);
        f = std::make_unique<EditorFixture> (1, 6, &link);
    }

    /** A graph of the named template on the shown page, its curves and flags from
        the layout entry the way a page's entry gives them. */
    Z7GraphCtrl* AddGraph (const juce::String& type, std::vector<int32_t> curves, bool oscilloscope)
    {
        auto e = std::make_unique<Z7EditorControl>();
        for (const ID_STRING* row = kControlTypeNames; row->id != -1; ++row)
            if (type == row->text)
                e->m_controlType = row->id;
        e->m_hasParameter = true;
        e->m_parameterId = 0xFFFF;
        e->m_label = "Graph";
        e->m_graphIndices = std::move (curves);
        e->m_graphOScope = oscilloscope;
        auto control = f->controls->CreateParameterCtrl (f->editor->m_effectId, e.get(), nullptr, false, nullptr);
        if (control == nullptr)
            return nullptr;
        auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (control.get()));
        f->entries.push_back (std::move (e));
        f->editor->addAndMakeVisible (GetControlComponent (control.get()));
        f->editor->m_controls.push_back (std::move (control));
        return graph;
    }

    /** One main-window tick with every answer in before the next. */
    void Tick()
    {
        f->now += 200;
        f->Tick (link.GetOutstandingRequestCount());
        tk7sim::Eventually ([&] { return link.GetOutstandingRequestCount() == 0; }, 5000);
        f->editor->ProcessReplies();
    }

    template <typename Condition>
    bool TickUntil (Condition done, int ticks = 60)
    {
        for (int i = 0; i < ticks && ! done(); ++i)
            Tick();
        return done();
    }

    float Stored (uint16_t param)
    {
        PARAM_VALUE v;
        return f->effects.GetParamValue (kLooper, param, 0, v) ? v.value : -1.0f;
    }

    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint;
    MidiProcessing link;
    bool connected = false;
    std::unique_ptr<EditorFixture> f;
};

/** A value a fraction of the way through a parameter's range as the unit holds it. */
float Through (uint16_t effect, uint16_t param, float fraction)
{
    tk7sim::ParamDescription d;
    if (! tk7sim::DescribeParam (EffectIdToTypeIndex (effect), param, d))
        return fraction;
    return d.minimum + fraction * (d.maximum - d.minimum);
}
} // namespace

TEST (EditorGraphs, TheLooperTrimsShadeTheLoopsOutsideAndPlayShowsItsMark)
{
    LinkedEditor le ("TK7 Editor Looper");
    ASSERT_TRUE (le.connected);
    auto& f = *le.f;
    f.SetLayout ({ { 10, kLooper } }, 1, 0);
    f.DefineBlock (kLooper);
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        s.parameters[{ kLooper, kStartTrim }] = Through (kLooper, kStartTrim, 0.2f);
        s.parameters[{ kLooper, kEndTrim }] = Through (kLooper, kEndTrim, 0.7f);
        s.parameters[{ kLooper, kPlay }] = 0.0f;
        s.panels.graphInfo[{ kLooper, 0u }] = 128; // a recorded loop
        return 0;
    });
    f.editor->setBounds (0, 0, 1280, 414);
    f.editor->SetConnected (true);
    f.editor->ShowBlock (kLooper, false); // the shipped page with its trim knobs
    auto* graph = le.AddGraph ("graph_looper", { 0 }, false);
    ASSERT_NE (graph, nullptr);
    graph->setTopLeftPosition (305, 240);

    // The trims' values come in with the page's refresh and place the shades.
    ASSERT_TRUE (le.TickUntil ([&] { return graph->m_leftShade != nullptr && graph->m_rightShade != nullptr; }));
    const auto bg = graph->m_style.bgBounds.toNearestInt();
    const float start = le.Stored (kStartTrim), end = le.Stored (kEndTrim);
    ASSERT_GT (start, 0.05f);
    ASSERT_LT (end, 0.95f);
    ASSERT_LT (start, end);
    const int startX = bg.getX() + (int) ((float) bg.getWidth() * start + 0.5f);
    const int endX = bg.getX() + (int) ((float) bg.getWidth() * end + 0.5f);
    EXPECT_EQ (graph->m_leftShade->getBounds(), juce::Rectangle<int> (startX - bg.getWidth(), bg.getY(), bg.getWidth(), bg.getHeight()));
    EXPECT_EQ (graph->m_rightShade->getBounds(), juce::Rectangle<int> (endX, bg.getY(), bg.getWidth(), bg.getHeight()));

    // The loop's waveform comes in too; it has no position mark while it stands.
    ASSERT_TRUE (le.TickUntil ([&] { return ! graph->m_display->m_curves.isEmpty() && graph->m_display->m_curves[0]->pointCount > 0; }));
    EXPECT_FALSE (graph->m_display->m_curves[0]->markerShown);
    const auto standing = tk7test::SaveScreenshot (*graph, "editor-looper-graph-standing");
    // Shaded outside the trims, clear between them.
    const auto mean = [&] (int x0, int x1) {
        return tk7test::MeanColour (standing, { x0, bg.getY() + 2, juce::jmax (1, x1 - x0), bg.getHeight() - 4 }).getBrightness();
    };
    const auto inside = mean (startX + 4, endX - 4);
    EXPECT_LT (mean (bg.getX() + 2, startX - 2), inside);
    EXPECT_LT (mean (endX + 2, bg.getRight() - 2), inside);

    // The unit starts playing: the loop shows its mark.
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        s.parameters[{ kLooper, kPlay }] = 1.0f;
        return 0;
    });
    f.editor->SelectAdjacentPage (true); // the transport page, with its Play toggle
    graph = le.AddGraph ("graph_looper", { 0 }, false);
    ASSERT_NE (graph, nullptr);
    ASSERT_TRUE (le.TickUntil ([&] { return graph->m_display->m_curves.size() > 0 && graph->m_display->m_curves[0]->markerShown; }));
}

TEST (EditorGraphs, TheUnitsPointCountLimitsWhatAnOscilloscopeGraphDraws)
{
    LinkedEditor le ("TK7 Editor Scope");
    ASSERT_TRUE (le.connected);
    auto& f = *le.f;
    f.SetLayout ({ { 10, kDelay } }, 4, 0);
    f.DefineBlock (kDelay);
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        s.panels.graphInfo[{ kDelay, 0u }] = 40; // the unit reports 40 points of curve 0
        return 0;
    });
    f.editor->setBounds (0, 0, 1280, 414);
    f.editor->SetConnected (true);
    f.editor->ShowBlock (kDelay, false);
    auto* scope = le.AddGraph ("graph3", { 0 }, true);
    auto* plain = le.AddGraph ("graph3", { 0 }, false);
    ASSERT_NE (scope, nullptr);
    ASSERT_NE (plain, nullptr);
    plain->setTopLeftPosition (600, 40);

    auto curveIn = [] (Z7GraphCtrl* g) { return ! g->m_display->m_curves.isEmpty() && g->m_display->m_curves[0]->pointCount > 0; };
    ASSERT_TRUE (le.TickUntil ([&] { return curveIn (scope) && curveIn (plain); }));
    EXPECT_EQ (scope->m_slots[0].pointLimit, 40);
    const auto& drawn = *scope->m_display->m_curves[0];
    EXPECT_EQ (drawn.pointCount, 128);
    EXPECT_EQ (drawn.drawnCount, 40);
    EXPECT_EQ (plain->m_display->m_curves[0]->drawnCount, -1);

    // The oscilloscope's line ends where its 40th point stands; the other runs across.
    const auto scopePicture = tk7test::SaveScreenshot (*scope, "editor-graph-oscilloscope");
    const auto plainPicture = tk7test::SaveScreenshot (*plain, "editor-graph-all-points");
    const auto display = scope->m_display->getBounds();
    const int lastX = display.getX() + (int) ((float) display.getWidth() * 39.0f / 127.0f);
    const juce::Rectangle<int> before (display.getX() + 4, display.getY(), lastX - display.getX() - 8, display.getHeight());
    const juce::Rectangle<int> after (lastX + 12, display.getY(), display.getRight() - lastX - 16, display.getHeight());
    EXPECT_EQ (tk7test::LargestDifference (scopePicture.getClippedImage (before), plainPicture.getClippedImage (before)), 0);
    EXPECT_GT (tk7test::LargestDifference (scopePicture.getClippedImage (after), plainPicture.getClippedImage (after)), 40);
}
