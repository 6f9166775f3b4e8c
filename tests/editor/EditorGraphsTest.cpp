// Graphs of the shipped effect pages, fed by the simulated unit over the real
// link and touched as a player touches them: the graphic EQ's response comes
// with the unit's stamp and points and follows a band's gain, muting the first
// cab leaves its response out, the looper's trims shade its waveform, its
// threshold marks its input level and a new recording grows as the unit counts
// it, and the compressor's cursor shows where the input level stands. An
// oscilloscope line graph draws as many points as the unit counts.
#include "EditorTestSupport.h"

#include "controls/widgets/Z7GraphCtrl.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/UnitGraphs.h"
#include "sim/UnitPanels.h"
#include "sim/Waiting.h"
#include "support/PeerMouse.h"
#include "support/Screenshot.h"
#include "widgets/ORNRotaryKnob.h"

#include <cstring>

using namespace editortest;

namespace
{
constexpr uint16_t kGeq = 50, kCab = 62, kCompressor = 46, kLooper = 166, kDelay = 70; // the delay's curves of the unit run 0 to 1
constexpr uint16_t kStartTrim = 16, kEndTrim = 17, kPlay = 9, kRecord = 8, kThreshold = 15, kLoopLevel = 22;
constexpr uint16_t kCabMute1 = 24, kCabMuteButton1 = 0xFF06, kInputMark = 28;
constexpr int kCabIrTab = 7;

/** The editor of a unit behind a loopback port (firmware before set counting,
    so that each control is paced by its own request), in a window of its own. */
struct LinkedEditor
{
    explicit LinkedEditor (const juce::String& port) : endpoint (unit, port)
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.firmwareMajor = 1;
            s.firmwareMinor = 6;
            s.logGeneric = true;
            return 0;
        });
        link.RefreshDeviceLists (false, false);
        connected = link.ConnectByNames (port, port, false);
        f = std::make_unique<EditorFixture> (1, 6, &link);
    }

    ~LinkedEditor()
    {
        if (f != nullptr && f->editor != nullptr && f->editor->isOnDesktop())
            f->editor->removeFromDesktop();
    }

    /** The block in its grid cell, its definitions read, its first page shown in the window. */
    void Show (uint16_t effectId)
    {
        f->SetLayout ({ { 10, effectId } }, 1, 0);
        f->DefineBlock (effectId);
        f->editor->setBounds (0, 0, 1280, 414);
        f->editor->SetConnected (true);
        f->editor->ShowBlock (effectId, false);
        f->editor->setVisible (true);
        f->editor->addToDesktop (0);
    }

    /** The page's first graph. */
    Z7GraphCtrl* Graph() const
    {
        for (auto& c : f->editor->m_controls)
            if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())))
                return graph;
        return nullptr;
    }

    /** The page's control of a parameter of the shown block. */
    juce::Component* Control (uint16_t paramId) const
    {
        for (auto& c : f->editor->m_controls)
            if (c->m_paramId == paramId && dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())) == nullptr)
                return GetControlComponent (c.get());
        return nullptr;
    }

    /** The mouse at a point of the editor, the buttons as given, through the window's peer. */
    void Mouse (juce::Point<int> p, juce::ModifierKeys mods)
    {
        auto* peer = f->editor->getPeer();
        ASSERT_NE (peer, nullptr);
        tk7test::SendPeerMouse (*peer, p.toFloat(), mods);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    /** A click on the middle of a part of the page. */
    void Click (juce::Component& part)
    {
        const auto p = f->editor->getLocalPoint (&part, part.getLocalBounds().getCentre());
        Mouse (p, {});
        Mouse (p, juce::ModifierKeys::leftButtonModifier);
        Mouse (p, {});
    }

    void Key (int keyCode)
    {
        auto* peer = f->editor->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (juce::KeyPress (keyCode));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    /** One main-window tick with every answer in before the next. */
    void Tick()
    {
        f->now += 200;
        f->Tick (link.GetOutstandingRequestCount());
        tk7sim::Eventually ([&] { return link.GetOutstandingRequestCount() == 0; }, 5000);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        f->editor->ProcessReplies();
    }

    template <typename Condition>
    bool TickUntil (Condition done, int ticks = 60)
    {
        for (int i = 0; i < ticks && ! done(); ++i)
            Tick();
        return done();
    }

    /** The value the editor holds of a parameter of a block, as the unit last reported it (normalised). */
    float Stored (uint16_t effect, uint16_t param)
    {
        PARAM_VALUE v;
        return f->effects.GetParamValue (effect, param, 0, v) ? v.value : -1.0f;
    }

    float UnitValue (uint16_t effect, uint16_t param)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.parameters[{ effect, param }]; });
    }

    /** The unit's own points of a curve, as it would answer them now. */
    std::vector<float> UnitCurve (uint16_t effect, uint32_t curve)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) {
            tk7sim::Bytes b;
            std::vector<float> out (tk7sim::graphPoints, 0.0f);
            if (tk7sim::GraphPointsOf (s, effect, curve, b))
                std::memcpy (out.data(), b.data(), b.size());
            return out;
        });
    }

    /** The generic requests the unit answered, oldest first. */
    std::vector<tk7sim::Generic> Asked()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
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

const GRAPH_CURVE* CurveOf (const Z7GraphCtrl* graph, int k)
{
    return graph != nullptr && graph->m_display != nullptr && graph->m_display->m_curves.size() > k
               ? graph->m_display->m_curves[k]
               : nullptr;
}

bool HasPoints (const Z7GraphCtrl* graph, int k)
{
    const auto* c = CurveOf (graph, k);
    return c != nullptr && c->pointCount == tk7sim::graphPoints;
}

std::vector<float> PointsOf (const Z7GraphCtrl* graph, int k)
{
    const auto* c = CurveOf (graph, k);
    return c != nullptr ? std::vector<float> (c->points.begin(), c->points.end()) : std::vector<float>();
}

/** The curve's point nearest a frequency on the graphs' 20 Hz to 20 kHz axis. */
size_t PointAt (float hertz)
{
    return (size_t) std::lround (127.0f * std::log (hertz / 20.0f) / std::log (1000.0f));
}

/** The pixels of a colour (within a little of it, the edges of an anti-aliased line among
    them) in an area of a picture. */
int CountNear (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto px = picture.getPixelAt (x, y);
            n += std::abs (px.getRed() - colour.getRed()) + std::abs (px.getGreen() - colour.getGreen())
                         + std::abs (px.getBlue() - colour.getBlue()) < 120 ? 1 : 0;
        }
    return n;
}
} // namespace

TEST (EditorGraphs, TheGraphicEqsResponseComesFromTheUnitAndFollowsABandsGain)
{
    LinkedEditor le ("TK7 Editor GEQ Graph");
    ASSERT_TRUE (le.connected);
    // Every band flat but the third (125 Hz), raised.
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        for (uint32_t band = 0; band < 10; ++band)
            s.parameters[{ kGeq, band }] = Through (kGeq, (uint16_t) band, band == 2 ? 0.85f : 0.5f);
        s.parameters[{ kGeq, 16 }] = Through (kGeq, 16, 0.5f);
        return 0;
    });
    le.Show (kGeq);
    auto* graph = le.Graph();
    ASSERT_NE (graph, nullptr) << "the graphic EQ's page shows no graph";
    ASSERT_TRUE (le.TickUntil ([&] { return HasPoints (graph, 0); })) << "no response reached the graph";

    // Asked as the unit draws it: the curve's stamp, then, the stamp being new, its points.
    const auto asked = le.Asked();
    auto first = [&] (uint32_t sub) {
        for (size_t i = 0; i < asked.size(); ++i)
            if (asked[i].subFunction == sub && asked[i].effect == kGeq && asked[i].parameter == 0)
                return (int) i;
        return -1;
    };
    ASSERT_GE (first (34), 0);
    ASSERT_GE (first (35), 0);
    EXPECT_LT (first (34), first (35));

    // The unit's points: up at 125 Hz, flat at 2 kHz.
    auto before = PointsOf (graph, 0);
    EXPECT_EQ (before, le.UnitCurve (kGeq, 0));
    EXPECT_GT (before[PointAt (125.0f)], 0.2f);
    EXPECT_LT (std::abs (before[PointAt (2000.0f)]), 0.02f);
    const auto display = tk7test::AreaIn (*le.f->editor, *graph->m_display);
    const auto flat = tk7test::SaveScreenshot (*le.f->editor, "editor-geq-graph");
    EXPECT_GT (CountNear (flat, display, graph->m_style.lineColours[0]), 200) << "no curve drawn";

    // The player clicks the sixth band's knob (1 kHz) and raises it with the Up key: the unit's
    // curve changes there, and the graph follows it.
    auto* knob = dynamic_cast<ORNRotaryKnob*> (le.Control (5));
    ASSERT_NE (knob, nullptr);
    le.Click (*knob);
    const float start = le.UnitValue (kGeq, 5);
    for (int press = 0; press < 40 && le.UnitValue (kGeq, 5) < start + 0.08f; ++press)
    {
        le.Key (juce::KeyPress::upKey);
        le.Tick();
    }
    ASSERT_GE (le.UnitValue (kGeq, 5), start + 0.08f) << "the key did not reach the unit";
    ASSERT_TRUE (le.TickUntil ([&] { return PointsOf (graph, 0) == le.UnitCurve (kGeq, 0); })) << "the graph kept the old curve";
    const auto after = PointsOf (graph, 0);
    EXPECT_GT (after[PointAt (1000.0f)], before[PointAt (1000.0f)] + 0.05f);
    EXPECT_NEAR (after[PointAt (125.0f)], before[PointAt (125.0f)], 0.01f);
    const auto raised = tk7test::SaveScreenshot (*le.f->editor, "editor-geq-graph-raised");
    EXPECT_GT (tk7test::LargestDifference (flat.getClippedImage (display), raised.getClippedImage (display)), 60);
}

TEST (EditorGraphs, MutingTheFirstCabOnItsIrPageLeavesItsResponseOut)
{
    LinkedEditor le ("TK7 Editor Cab Graph");
    ASSERT_TRUE (le.connected);
    // Two different factory cabs, neither muted.
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        s.parameters[{ kCab, 0 }] = 0.0f;
        s.parameters[{ kCab, 4 }] = 3.0f;
        s.parameters[{ kCab, 1 }] = 0.0f;
        s.parameters[{ kCab, 5 }] = 9.0f;
        s.parameters[{ kCab, kCabMute1 }] = 0.0f;
        s.parameters[{ kCab, kCabMute1 + 1 }] = 0.0f;
        return 0;
    });
    le.Show (kCab);
    auto* tab = le.f->editor->m_tabs[(size_t) kCabIrTab].label.get();
    ASSERT_NE (tab, nullptr);
    ASSERT_EQ (tab->getText(), "IR");
    le.Click (*tab);
    auto* graph = le.Graph();
    ASSERT_NE (graph, nullptr) << "the IR page shows no graph";
    ASSERT_TRUE (le.TickUntil ([&] { return HasPoints (graph, 0) && HasPoints (graph, 1); }));
    EXPECT_EQ (PointsOf (graph, 0), le.UnitCurve (kCab, 0));
    EXPECT_EQ (PointsOf (graph, 1), le.UnitCurve (kCab, 1));
    EXPECT_NE (PointsOf (graph, 0), PointsOf (graph, 1));

    const auto display = tk7test::AreaIn (*le.f->editor, *graph->m_display);
    const auto cab1 = graph->m_style.lineColours[0], cab2 = graph->m_style.lineColours[1];
    ASSERT_TRUE (le.TickUntil ([&] { return CurveOf (graph, 0)->visible && CurveOf (graph, 1)->visible; }));
    const auto both = tk7test::SaveScreenshot (*le.f->editor, "editor-cab-ir-graph");
    EXPECT_GT (CountNear (both, display, cab1), 100);
    EXPECT_GT (CountNear (both, display, cab2), 100);

    // M on the first cab: the unit mutes it, and its response is left out; the other stays.
    auto* mute = le.Control (kCabMuteButton1);
    ASSERT_NE (mute, nullptr);
    le.Click (*mute);
    ASSERT_TRUE (le.TickUntil ([&] { return le.UnitValue (kCab, kCabMute1) == 1.0f && ! CurveOf (graph, 0)->visible; }))
        << "the unit's mute " << le.UnitValue (kCab, kCabMute1);
    EXPECT_TRUE (CurveOf (graph, 1)->visible);
    const auto muted = tk7test::SaveScreenshot (*le.f->editor, "editor-cab-ir-graph-muted");
    EXPECT_LT (CountNear (muted, display, cab1), 10);
    EXPECT_GT (CountNear (muted, display, cab2), 100);

    // M again: the cab plays, its response is back.
    le.Click (*mute);
    ASSERT_TRUE (le.TickUntil ([&] { return le.UnitValue (kCab, kCabMute1) == 0.0f && CurveOf (graph, 0)->visible; }));
}

TEST (EditorGraphs, TheLoopersTrimsShadeItsLoopItsThresholdMarksItsLevelAndARecordingGrows)
{
    LinkedEditor le ("TK7 Editor Looper Graph");
    ASSERT_TRUE (le.connected);
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        s.parameters[{ kLooper, kStartTrim }] = Through (kLooper, kStartTrim, 0.2f);
        s.parameters[{ kLooper, kEndTrim }] = Through (kLooper, kEndTrim, 0.7f);
        s.parameters[{ kLooper, kThreshold }] = Through (kLooper, kThreshold, 0.6f);
        s.parameters[{ kLooper, kPlay }] = 0.0f;
        s.parameters[{ kLooper, kRecord }] = 0.0f;
        return 0;
    });
    le.Show (kLooper);
    auto* graph = le.Graph();
    ASSERT_NE (graph, nullptr) << "the looper's page shows no graph";
    auto* meter = dynamic_cast<Z7MeterCtrl*> (le.Control (kLoopLevel));
    ASSERT_NE (meter, nullptr) << "the looper's page shows no meter of its input level";

    // The trims' values come in with the page's refresh and place the shades.
    ASSERT_TRUE (le.TickUntil ([&] { return graph->m_leftShade != nullptr && graph->m_rightShade != nullptr; }));
    const auto bg = graph->m_style.bgBounds.toNearestInt();
    const float start = le.Stored (kLooper, kStartTrim), end = le.Stored (kLooper, kEndTrim);
    ASSERT_NEAR (start, 0.2f, 0.01f);
    ASSERT_NEAR (end, 0.7f, 0.01f);
    const int startX = bg.getX() + (int) ((float) bg.getWidth() * start + 0.5f);
    const int endX = bg.getX() + (int) ((float) bg.getWidth() * end + 0.5f);
    EXPECT_EQ (graph->m_leftShade->getBounds(), juce::Rectangle<int> (startX - bg.getWidth(), bg.getY(), bg.getWidth(), bg.getHeight()));
    EXPECT_EQ (graph->m_rightShade->getBounds(), juce::Rectangle<int> (endX, bg.getY(), bg.getWidth(), bg.getHeight()));

    // The loop the unit holds comes in, all its points; no position mark while it stands.
    ASSERT_TRUE (le.TickUntil ([&] { return HasPoints (graph, 0); }));
    EXPECT_EQ (graph->m_slots[0].pointLimit, tk7sim::graphPoints);
    EXPECT_EQ (PointsOf (graph, 0), le.UnitCurve (kLooper, 0));
    EXPECT_FALSE (CurveOf (graph, 0)->markerShown);

    // The threshold marks the input level's strip, which moves as the unit hears the guitar.
    ASSERT_TRUE (le.TickUntil ([&] { return meter->m_markerShown && meter->GetMeterBar()->GetLevel() > 0.0f; }));
    EXPECT_FLOAT_EQ (meter->markerLevel, le.Stored (kLooper, kThreshold));
    const auto standing = tk7test::SaveScreenshot (*le.f->editor, "editor-looper-graph-standing");
    // Shaded outside the trims, clear between them.
    const auto bgArea = tk7test::AreaIn (*le.f->editor, *graph).getPosition();
    const auto mean = [&] (int x0, int x1) {
        return tk7test::MeanColour (standing, juce::Rectangle<int> (x0, bg.getY() + 2, juce::jmax (1, x1 - x0), bg.getHeight() - 4) + bgArea)
            .getBrightness();
    };
    const auto inside = mean (startX + 4, endX - 4);
    EXPECT_LT (mean (bg.getX() + 2, startX - 2), inside);
    EXPECT_LT (mean (endX + 2, bg.getRight() - 2), inside);
    // The mark stands upright at the threshold, above and below the strip.
    const auto bar = meter->GetMeterStyle().bounds;
    const int markX = bar.getX() + (int) (meter->markerLevel * (float) bar.getWidth() + 0.5f) - 1;
    const auto inMeter = tk7test::AreaIn (*le.f->editor, *meter).getPosition();
    EXPECT_GT (CountNear (standing, juce::Rectangle<int> (markX, bar.getY() - 6, 1, 4) + inMeter, meter->m_markerColour), 2);
    EXPECT_EQ (CountNear (standing, juce::Rectangle<int> (markX + 3, bar.getY() - 6, 1, 4) + inMeter, meter->m_markerColour), 0);
    tk7test::SaveScreenshot (*meter, "editor-looper-input-level", 4.0f);

    // Play on the page: the unit plays, the loop shows its mark in the playing colour.
    auto* play = le.Control (kPlay);
    ASSERT_NE (play, nullptr);
    le.Click (*play);
    ASSERT_TRUE (le.TickUntil ([&] { return CurveOf (graph, 0)->markerShown; }));
    EXPECT_NE (CurveOf (graph, 0)->colour, graph->GetSkinCurveColour (0));

    // Record on the page: the unit records afresh, counting the points it has; the graph draws
    // as far as it counts and the rest stays empty, and the count grows.
    auto* record = le.Control (kRecord);
    ASSERT_NE (record, nullptr);
    le.Click (*record);
    ASSERT_TRUE (le.TickUntil ([&] { return graph->m_slots[0].pointLimit > 0 && graph->m_slots[0].pointLimit < tk7sim::graphPoints; }));
    const int counted = graph->m_slots[0].pointLimit;
    ASSERT_TRUE (le.TickUntil ([&] { return PointsOf (graph, 0) == le.UnitCurve (kLooper, 0); }));
    const auto points = PointsOf (graph, 0);
    const int drawn = (int) (std::find (points.begin(), points.end(), 0.0f) - points.begin());
    EXPECT_GT (drawn, 0);
    EXPECT_TRUE (std::all_of (points.begin() + drawn, points.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_EQ (drawn, graph->m_slots[0].pointLimit);
    tk7test::SaveScreenshot (*le.f->editor, "editor-looper-graph-recording");
    ASSERT_TRUE (le.TickUntil ([&] { return graph->m_slots[0].pointLimit > counted; })) << "the recording did not grow";
}

TEST (EditorGraphs, TheCompressorsCursorStandsWhereTheUnitPutsTheInputLevel)
{
    LinkedEditor le ("TK7 Editor Compressor Graph");
    ASSERT_TRUE (le.connected);
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        s.parameters[{ kCompressor, 0 }] = Through (kCompressor, 0, 0.5f);
        s.parameters[{ kCompressor, 1 }] = Through (kCompressor, 1, 0.6f);
        return 0;
    });
    le.Show (kCompressor);
    auto* graph = le.Graph();
    ASSERT_NE (graph, nullptr) << "the compressor's page shows no graph";
    ASSERT_TRUE (le.TickUntil ([&] { return HasPoints (graph, 0) && CurveOf (graph, 0)->markerShown && CurveOf (graph, 0)->markerIndex >= 0; }));
    // The cursor's parameter is asked normalised, and the mark stands at the point it names.
    const auto asked = le.Asked();
    EXPECT_TRUE (std::any_of (asked.begin(), asked.end(), [] (const tk7sim::Generic& g) {
        return g.subFunction == 25 && g.effect == kCompressor && g.parameter == kInputMark;
    }));
    const float input = le.Stored (kCompressor, kInputMark);
    ASSERT_GT (input, 0.0f);
    EXPECT_EQ (CurveOf (graph, 0)->markerIndex, juce::jmin (127, (int) (128.0f * input + 0.5f)));
    const auto picture = tk7test::SaveScreenshot (*le.f->editor, "editor-compressor-graph");
    EXPECT_GT (CountNear (picture, tk7test::AreaIn (*le.f->editor, *graph->m_display), graph->m_style.graphLfoColor), 20)
        << "no cursor drawn";
}

namespace
{
/** A line graph of the named template on the shown page with the oscilloscope flag, its
    curves from the layout entry the way a page's entry gives them: the shipped line graphs
    count no points, so this one is placed as the page builder places one that does. */
Z7GraphCtrl* AddScopeGraph (LinkedEditor& le, const juce::String& type, bool oscilloscope)
{
    auto& f = *le.f;
    auto e = std::make_unique<Z7EditorControl>();
    for (const ID_STRING* row = kControlTypeNames; row->id != -1; ++row)
        if (type == row->text)
            e->m_controlType = row->id;
    e->m_hasParameter = true;
    e->m_parameterId = 0xFFFF;
    e->m_label = "Graph";
    e->m_graphIndices = { 0 };
    e->m_graphOScope = oscilloscope;
    auto control = f.controls->CreateParameterCtrl (f.editor->m_effectId, e.get(), nullptr, false, nullptr);
    if (control == nullptr)
        return nullptr;
    auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (control.get()));
    f.entries.push_back (std::move (e));
    f.editor->addAndMakeVisible (GetControlComponent (control.get()));
    f.editor->m_controls.push_back (std::move (control));
    return graph;
}
} // namespace

TEST (EditorGraphs, TheUnitsPointCountLimitsWhatAnOscilloscopeGraphDraws)
{
    LinkedEditor le ("TK7 Editor Scope");
    ASSERT_TRUE (le.connected);
    le.unit.WithState ([] (tk7sim::UnitState& s) {
        s.panels.graphInfo[{ kDelay, 0u }] = 40; // the unit reports 40 points of curve 0
        return 0;
    });
    le.Show (kDelay);
    auto* scope = AddScopeGraph (le, "graph3", true);
    auto* plain = AddScopeGraph (le, "graph3", false);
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
