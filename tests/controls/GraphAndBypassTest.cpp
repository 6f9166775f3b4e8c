/*
 * Checks the graph control and the painted bypass button from skin XML to pixels. The graph tests
 * parse properties, create the control from them, feed it points, markers and shades, then look at
 * its internal curves and slots or at a rendered image. The button tests do the same with the
 * modifier mark and record which notification a right click sends. Some controls are created
 * directly from properties and others through the fixture's factory, because the factory adds
 * settings from the entry, such as slot flags, marker parameters and the button's position.
 */
#include "ControlsTestSupport.h"
#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshot.h"

using namespace controlstest;
using widgettest::Recorder;

namespace
{
// juce::parseXML returns null for text that is not well formed, and the callers here pass the
// pointer on without checking it, so the fragments must be complete XML elements.
std::unique_ptr<juce::XmlElement> Xml (const juce::String& text)
{
    return juce::parseXML (text);
}

// Wraps the fragments in a Widget element because the reader looks for GraphProperties and Label
// as children of the element it gets. An empty graphProperties therefore tests a widget without
// that child. The element dies on return, while the properties are handed back by value.
GRAPH_PROPERTIES ReadGraph (ControlFixture& f, const juce::String& graphProperties, const juce::String& labels = {})
{
    auto e = Xml ("<Widget name=\"g\" bounds=\"0,0,430,120\">" + graphProperties + labels + "</Widget>");
    GRAPH_PROPERTIES p;
    Z7GraphCtrl::ReadProperties (&f.skin, e.get(), &p);
    return p;
}
} // namespace

// Reads three widgets in turn: one with settings for all curves, one with numbered settings alone,
// and one without GraphProperties. Attribute numbers count from 1 and array indices from 0, so
// graphLineColor2 ends up in lineColours[1].
TEST (GraphCtrl, ReaderRules)
{
    ControlFixture f;
    // One thickness for all wins over the numbered ones; colours: all, then each numbered one.
    auto p = ReadGraph (f, "<GraphProperties graphLineThickness=\"2\" graphLineThickness3=\"5\" graphLineColor=\"ff112233\""
                           " graphLineColor2=\"white\" graphCenterYZero=\"True\" cursorShow=\" Yes\" bgBounds=\"0,0,430,100\"/>");
    // graphLineThickness3="5" would have shown up at index 2, but the shared value of 2 covers
    // that slot too.
    for (auto t : p.lineThicknesses)
        EXPECT_FLOAT_EQ (t, 2.0f);
    EXPECT_EQ (p.lineColours[0], juce::Colour (0xff112233));
    EXPECT_EQ (p.lineColours[1], juce::Colour (0xffffffff));
    // Slot 4 has no colour of its own and falls back to the shared one, whereas slot 2 above was
    // overridden with white.
    EXPECT_EQ (p.lineColours[3], juce::Colour (0xff112233));
    EXPECT_FALSE (p.graphCenterYZero); // only the exact text "true"
    // This flag is read more loosely than graphCenterYZero: a leading space and a capital letter
    // still count as yes.
    EXPECT_TRUE (p.cursorShow);
    // The attribute is absent here and the gap is 1. The next read gives an explicit 0, which must
    // be kept and not taken for a missing value.
    EXPECT_EQ (p.barGraphSpace, 1);
    EXPECT_EQ (p.bgBounds, juce::Rectangle<float> (0, 0, 430, 100));

    p = ReadGraph (f, "<GraphProperties graphLineThickness1=\"1.5\" graphLineThickness4=\"3\" barGraphSpace=\"0\" graphCenterYZero=\"true\"/>");
    EXPECT_FLOAT_EQ (p.lineThicknesses[0], 1.5f);
    // Without a shared thickness, a slot that no numbered attribute names stays at 0.
    EXPECT_FLOAT_EQ (p.lineThicknesses[1], 0.0f);
    EXPECT_FLOAT_EQ (p.lineThicknesses[3], 3.0f);
    EXPECT_EQ (p.barGraphSpace, 0);
    EXPECT_TRUE (p.graphCenterYZero);

    // No GraphProperties: the constructor's centre-zero stays; labels are read either way, 20 at most.
    juce::String labels;
    for (int i = 0; i < 25; ++i)
        labels << "<Label bounds=\"" << i * 10 << ",100,10,12\" text=\"" << i << "\"/>";
    p = ReadGraph (f, {}, labels);
    EXPECT_TRUE (p.graphCenterYZero);
    EXPECT_EQ (p.labelCount, 20);
    auto graph = Z7GraphCtrl::Create (p);
    EXPECT_EQ (graph->m_captions.size(), 20);
    // Labels 0 to 24 were written and the first 20 kept in document order, so the last caption
    // reads "19".
    EXPECT_EQ (graph->m_captions[19]->getText(), "19");
    EXPECT_FALSE (graph->getWantsKeyboardFocus());
}

// Walks one graph through points, markers and shades. The steps build on each other, since the
// curve count and the curves filled earlier are relied on further down.
TEST (GraphCtrl, CurvesMarkersAndShades)
{
    ControlFixture f;
    auto p = ReadGraph (f, "<GraphProperties graphBounds=\"0,0,430,100\" graphLineColor1=\"ff00ff00\" graphLineThickness=\"2\""
                           " bgBounds=\"0,0,430,100\" bgStrokeColor=\"ff204080\"/>");
    auto graph = Z7GraphCtrl::Create (p);

    const float points[] = { 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.25f };
    graph->SetCurvePoints (0, points, 4);
    auto& curve = *graph->m_display->m_curves[0];
    ASSERT_EQ (curve.points.size(), 4);
    EXPECT_FLOAT_EQ (curve.points[0], 0.5f);
    // NaN and infinity are stored as 0, so they keep their place in the curve and the points after
    // them do not shift.
    EXPECT_FLOAT_EQ (curve.points[1], 0.0f);
    EXPECT_FLOAT_EQ (curve.points[2], 0.0f);
    EXPECT_FLOAT_EQ (curve.points[3], -0.25f);
    EXPECT_EQ (curve.colour, juce::Colour (0xff00ff00));
    EXPECT_FLOAT_EQ (curve.lineWidth, 2.0f);
    // Curves beyond the four slots are black, one pixel; none empties a curve.
    graph->SetCurvePoints (5, points, 4);
    EXPECT_EQ (graph->m_display->m_curves[5]->colour, juce::Colour (0xff000000));
    // The curve object stays in the array with a point count of 0, so index 5 can still be read
    // afterwards.
    graph->SetCurvePoints (5, nullptr, 0);
    EXPECT_EQ (graph->m_display->m_curves[5]->pointCount, 0);
    graph->SetCurvePoints (-1, points, 4); // refused
    // Six is the highest index used so far, 5, plus one. The refused call with -1 must not have
    // added a curve.
    EXPECT_EQ (graph->m_display->m_curves.size(), 6);

    // The oscilloscope flag limits the drawn points to the slot's limit.
    graph->m_style.graphOScope = true;
    graph->m_slots[1].pointLimit = 3;
    graph->SetCurvePoints (1, points, 4);
    EXPECT_EQ (graph->m_display->m_curves[1]->drawnCount, 3);

    std::vector<float> many (128, 0.25f);
    graph->SetCurvePoints (2, many.data(), 128);
    // The position is a fraction of the curve and the index one of its 128 points: 0.5 gives 64.
    // Values outside 0 to 1 are clamped, so -3 lands on point 0 and 7 on point 127.
    struct Case { float position; int index; };
    for (auto c : { Case { 1.0f, 127 }, Case { 0.5f, 64 }, Case { -3.0f, 0 }, Case { 7.0f, 127 } })
    {
        graph->SetMarkerPosition (2, c.position);
        EXPECT_EQ (graph->m_display->m_curves[2]->markerIndex, c.index) << c.position;
    }
    // The array held six curves, so this call itself has to add the one at index 7 before the next
    // line reads it.
    graph->SetMarkerPosition (7, 0.5f); // an empty curve has no marker point
    EXPECT_EQ (graph->m_display->m_curves[7]->markerIndex, -1);
    graph->SetMarkerVisible (2, true);
    EXPECT_TRUE (graph->m_display->m_curves[2]->markerShown);

    graph->SetLeftShade (0.25f);
    ASSERT_NE (graph->m_leftShade, nullptr);
    // The shade keeps the full graph width of 430 and is pushed left until its right edge is at
    // the position: 0.25 * 430 = 107.5, taken as 108, and 108 - 430 = -322.
    EXPECT_EQ (graph->m_leftShade->getBounds(), juce::Rectangle<int> (-322, 0, 430, 100));
    // The shade takes its colour from bgStrokeColor, with the alpha lowered from ff to 7f.
    EXPECT_EQ (graph->m_leftShade->findColour (juce::Label::backgroundColourId), juce::Colour (0x7f204080));
    graph->SetRightShade (0.75f);
    // The right shade starts at its position: 0.75 * 430 = 322.5, taken as 323.
    EXPECT_EQ (graph->m_rightShade->getX(), 323);
    // JUCE paints later children over earlier ones, so the last index means that the shade lies
    // above the curves.
    EXPECT_EQ (graph->getIndexOfChildComponent (graph->m_rightShade.get()), graph->getNumChildComponents() - 1);
}

TEST (GraphCtrl, FactorySetsCurvesAndMarkersFromTheEntry)
{
    ControlFixture f;
    // In the entry, -1 stands for no marker parameter. The shared flag is expected from the type
    // name and not from the indices: graph_megatap lists none and still shares one point count.
    struct Case { const char* type; std::vector<int32_t> indices; int16_t markerX, markerY; bool shared; };
    const Case cases[] = {
        { "graph_modifier", { 0 }, -1, -1, false },
        { "graph_filter", { 0, 1, 5 }, 12, 13, true },
        { "graph_megatap", {}, 12, -1, true },
        { "graph_looper", { 3 }, 7, -1, false },
    };
    for (auto& c : cases)
    {
        auto e = ControlFixture::Entry (c.type, 1);
        e->m_graphIndices = c.indices;
        e->m_graphOScope = true;
        e->m_graphMarkerX = c.markerX;
        e->m_graphMarkerY = c.markerY;
        auto ctrl = f.Make (kAmp, *e);
        auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (ctrl.get()));
        ASSERT_NE (graph, nullptr) << c.type;
        EXPECT_EQ (graph->m_sharedPointCount, c.shared) << c.type;
        EXPECT_TRUE (graph->m_style.graphOScope);
        for (int i = 0; i < 4; ++i)
        {
            // Index 5 of graph_filter lies beyond the four slots and must leave them alone, so
            // only slots 0 and 1 are enabled there.
            const bool listed = std::find (c.indices.begin(), c.indices.end(), i) != c.indices.end();
            EXPECT_EQ (graph->m_slots[(size_t) i].enabled, listed) << c.type << i;
            // 0xFFFF means no parameter in a slot, and a slot that is not listed gets it even when
            // the entry has a marker. For graph_looper, slot 3 gets 7 for X and 0xFFFF for Y; for
            // graph_megatap all four slots stay at 0xFFFF.
            EXPECT_EQ (graph->m_slots[(size_t) i].markerXParam, listed && c.markerX >= 0 ? c.markerX : 0xFFFF) << c.type << i;
            EXPECT_EQ (graph->m_slots[(size_t) i].markerYParam, listed && c.markerY >= 0 ? c.markerY : 0xFFFF) << c.type << i;
        }
    }
}

TEST (BypassButton, ReaderNeedsTheButtonChildAndTheMarkShowsTheModifier)
{
    ControlFixture f;
    // The mark alone does not make a button: the reader accepts the element, and it is Create that
    // returns null for the properties it left.
    auto onlyMark = Xml ("<Widget name=\"b\"><Widget name=\"modifier\" bounds=\"5,11,6,6\" onFill=\"1\"/></Widget>");
    BYPASS_BUTTON_PROPERTIES p;
    Z7PaintedButton::ReadProperties (&f.skin, onlyMark.get(), &p);
    EXPECT_EQ (Z7PaintedButton::Create (p), nullptr);

    // The shipped template: mark at 5,11, 6 by 6; off outlined in the dim yellow, on filled yellow.
    const auto* style = f.controls->FindBypassButtonStyle ("btnBypass");
    ASSERT_NE (style, nullptr);
    EXPECT_EQ (style->modifier.bounds, juce::Rectangle<float> (5, 11, 6, 6));
    auto button = Z7PaintedButton::Create (*style);
    ASSERT_NE (button, nullptr);
    // Sets both flags directly and renders afresh on each call, so the order of the checks below
    // does not matter.
    auto pixelAt = [&] (bool hasModifier, bool enabled, juce::Point<int> at)
    {
        button->m_hasModifier = hasModifier;
        button->m_modifierEnabled = enabled;
        return widgettest::Render (*button).getPixelAt (at.x, at.y);
    };
    // The mark covers x 5 to 11 and y 11 to 17. Its middle is therefore (8, 14), and (5, 14) lies
    // on its left edge, where the outline runs.
    const juce::Point<int> centre (8, 14), ring (5, 14);
    EXPECT_EQ (pixelAt (true, true, centre), juce::Colour (0xFFFFBC00));
    EXPECT_NE (pixelAt (true, false, centre), juce::Colour (0xFFFFBC00)); // off: only the ring
    EXPECT_GT (pixelAt (true, false, ring).getRed(), 0x60);
    EXPECT_EQ (pixelAt (false, false, centre), pixelAt (false, true, centre)); // no modifier: no mark
    EXPECT_NE (pixelAt (false, false, centre), juce::Colour (0xFFFFBC00));
}

TEST (BypassButton, FactoryPlacesTheThreeKindsAndAsksForThePopUp)
{
    ControlFixture f;
    const auto* layout = dynamic_cast<const Z7PageLayout*> (f.layouts.FindPageLayout (6));
    ASSERT_NE (layout, nullptr);
    struct Case { const char* type; juce::Point<int> at; };
    for (auto c : { Case { "btnBypass", layout->m_btnBypassPosition }, Case { "btnIgnoreScene", layout->m_btnIgnoreScenePosition },
                    Case { "btnKillDry", layout->m_btnKillDryPosition } })
    {
        auto e = ControlFixture::Entry (c.type, 1);
        // The column and the offset are set so that they could move the button, yet the position
        // from the layout is expected for these three types.
        e->m_column = 3;
        e->m_hasOffsetX = true;
        e->m_offsetX = 9;
        auto ctrl = f.Make (kReverb, *e, layout, true);
        auto* button = dynamic_cast<Z7PaintedButton*> (GetControlComponent (ctrl.get()));
        ASSERT_NE (button, nullptr) << c.type;
        EXPECT_EQ (button->getPosition(), c.at) << c.type;
        EXPECT_EQ (button->getWidth(), 75); // the kill-dry button looks like the bypass button
        // From the factory a secondary click asks for the parameter menu, modifier or not.
        button->m_hasModifier = true;
        Recorder r (*ctrl);
        // The call goes through the base class, where mouseDown is public. It is virtual, so the
        // button's own handler still runs whatever access the derived class gives it.
        static_cast<juce::Component&> (*button).mouseDown (widgettest::RightMouse (*button));
        EXPECT_EQ (r.Reasons(), std::vector<int> { kNotifyContextMenu }) << c.type;
    }
    // An exact position wins.
    auto e = ControlFixture::Entry ("btnBypass", 1);
    // The layout is still passed in, so this shows the entry's exact position taking precedence
    // over the layout's bypass position.
    e->m_hasExactPosition = true;
    e->m_exactX = 100;
    e->m_exactY = 50;
    auto ctrl = f.Make (kReverb, *e, layout, true);
    EXPECT_EQ (GetControlComponent (ctrl.get())->getPosition(), juce::Point<int> (100, 50));

    // A panel-built button keeps the modifier menu.
    auto panelButton = Z7PaintedButton::Create (*f.controls->FindBypassButtonStyle ("btnBypass"));
    panelButton->m_hasModifier = true;
    Recorder r (*panelButton);
    static_cast<juce::Component&> (*panelButton).mouseDown (widgettest::RightMouse (*panelButton));
    panelButton->m_hasModifier = false;
    r.Flush();
    static_cast<juce::Component&> (*panelButton).mouseDown (widgettest::RightMouse (*panelButton));
    EXPECT_EQ (r.Reasons(), (std::vector<int> { kNotifyModifierRequest, kNotifyContextMenu }));
}

TEST (GraphCtrl, ModifierGraphPicture)
{
    ControlFixture f;
    auto e = ControlFixture::Entry ("graph_modifier", 1);
    e->m_graphIndices = { 0 };
    auto ctrl = f.Make (kModifier, *e);
    auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (graph, nullptr);
    std::vector<float> curve (128);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = (float) (0.5 + 0.4 * std::sin ((double) i / 127.0 * juce::MathConstants<double>::twoPi));
    graph->SetCurvePoints (0, curve.data(), (int) curve.size());
    graph->SetMarkerVisible (0, true);
    graph->SetMarkerPosition (0, 0.3f);
    auto image = tk7test::SaveScreenshot (*graph, "graph_modifier");
    // The panel is filled and the curve crosses the middle of the display.
    const auto area = graph->m_style.bgBounds.toNearestInt();
    // Two pixels in from the panel's corner, which is away from its edge and from the curve, so
    // the plain fill colour must be there.
    EXPECT_EQ (image.getPixelAt (area.getX() + 2, area.getY() + 2), graph->m_style.bgFillColor);
}

TEST (GraphCtrl, TheBarGapIsPixelsBetweenTheLooperBars)
{
    // The shipped looper template with its gap set to 0, 3 and 6 pixels: eight
    // full bars leave seven gaps of that width across the display.
    ControlFixture f;
    // Points into the skin's own tree. There is no break in the search, so the last matching
    // element would win.
    const juce::XmlElement* shipped = nullptr;
    for (auto* section : f.skin.GetSkinRoot()->getChildIterator())
        if (section->getTagName().equalsIgnoreCase ("GenericControls"))
            for (auto* e : section->getChildIterator())
                if (e->getStringAttribute ("name") == "graph_looper")
                    shipped = e;
    ASSERT_NE (shipped, nullptr);
    for (const int gap : { 0, 3, 6 })
    {
        SCOPED_TRACE (gap);
        // A copy for each gap, so that changing the attribute leaves the fixture's skin as it was.
        juce::XmlElement element (*shipped);
        auto* properties = element.getChildByName ("GraphProperties");
        ASSERT_NE (properties, nullptr);
        properties->setAttribute ("barGraphSpace", gap);
        GRAPH_PROPERTIES p;
        Z7GraphCtrl::ReadProperties (&f.skin, &element, &p);
        ASSERT_TRUE (p.graphBar);
        EXPECT_EQ (p.barGraphSpace, gap);
        auto graph = Z7GraphCtrl::Create (p);
        const std::vector<float> full (8, 1.0f);
        graph->SetCurvePoints (0, full.data(), (int) full.size());
        const auto image = tk7test::SaveScreenshot (*graph, "graph_looper-bar-gap-" + juce::String (gap));
        // Runs of the bar colour and of anything else along the display's middle row.
        const auto display = graph->m_display->getBounds();
        const int y = display.getCentreY() + 10; // clear of the middle divider
        // A pixel nearer the bar colour than the panel's belongs to a bar.
        auto distance = [] (juce::Colour a, juce::Colour b) {
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        };
        auto isBar = [&] (int x) {
            const auto c = image.getPixelAt (x, y);
            return distance (c, p.lineColours[0]) < distance (c, p.bgFillColor);
        };
        std::vector<int> gaps;
        int bars = 0, run = 0;
        bool inBar = false;
        // Scans one pixel row from left to right, leaving out the outermost pixel on each side of
        // the display.
        for (int x = display.getX() + 1; x < display.getRight() - 1; ++x)
        {
            const bool bar = isBar (x);
            // A bar starts where a bar pixel follows another kind. The run before the first bar is
            // the left margin and is not stored, nor is the run after the last bar, as no bar
            // follows it.
            if (bar && ! inBar)
            {
                ++bars;
                if (bars > 1)
                    gaps.push_back (run);
            }
            // Must come after the push above, which needs the old length. With a gap of 3 the run
            // counts 1, 2, 3, and the next bar pixel stores 3 and then resets it to 0.
            run = bar ? 0 : run + 1;
            inBar = bar;
        }
        // Bars meet without a gap, else stand the gap apart (give or take the pixel a fraction rounds to).
        EXPECT_EQ (bars, gap == 0 ? 1 : 8);
        for (int g : gaps)
        {
            EXPECT_GE (g, gap - 1);
            EXPECT_LE (g, gap + 1);
        }
    }
}

TEST (GraphCtrl, TheUnitsPointCountLimitsAnOscilloscopeCurve)
{
    // A point-count reply sets the limit of its curve (of every curve when the
    // graph shares one count); only an oscilloscope graph draws by it.
    ControlFixture f;
    // The field curve is the one that the count arrives for, and limits holds the four slots
    // afterwards, with -1 for no limit.
    struct Case { const char* type; bool oscilloscope; int curve; std::vector<int> limits; };
    const Case cases[] = {
        { "graph3", true, 1, { -1, 40, -1, -1 } },
        { "graph_filter", true, 0, { 40, 40, 40, 40 } },
        { "graph3", false, 1, { -1, 40, -1, -1 } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + (c.oscilloscope ? " oscilloscope" : ""));
        auto e = ControlFixture::Entry (c.type, 1);
        e->m_graphIndices = { 0, 1 };
        e->m_graphOScope = c.oscilloscope;
        auto ctrl = f.Make (kAmp, *e);
        auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (ctrl.get()));
        ASSERT_NE (graph, nullptr);
        EXPECT_TRUE (graph->TakeCurveInfo (c.curve, 40));
        EXPECT_FALSE (graph->TakeCurveInfo (c.curve, 40)); // the same count again changes nothing
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (graph->m_slots[(size_t) k].pointLimit, c.limits[(size_t) k]) << k;
        std::vector<float> points (128, 0.5f);
        // Curve 1 is filled in each case. For graph_filter the count arrived for curve 0, so a
        // drawn count of 40 here proves that the shared limit reached the other curve.
        graph->SetCurvePoints (1, points.data(), 128);
        // Without the oscilloscope flag the slot still stores 40, but the curve's drawn count
        // stays at -1.
        EXPECT_EQ (graph->m_display->m_curves[1]->drawnCount, c.oscilloscope ? 40 : -1);
    }
}
