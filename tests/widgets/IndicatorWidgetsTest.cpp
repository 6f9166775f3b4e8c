// LEDs, meters and graphs: the widgets that show what the unit reports.
#include "widgets/ORNGraphDisplay.h"
#include "widgets/ORNLedComponent.h"
#include "widgets/ORNMeter.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The two kinds of lamp differ in where their size comes from. The image lamp keeps the position
// 3,4 but drops the 99 x 99 of its bounds for the 24 x 24 of its "on" picture; the shape lamp
// takes its width and height as written.
TEST (ORNLedComponent, ImageLampTakesItsPictureSizeAndShowsOffInADisabledParent)
{
    widgettest::TestSkin s;
    // The element is a temporary that lives until the end of this statement, so the lamp has to
    // copy what it needs while it is being created.
    auto imageLed = ORNLedComponent::CreateFromSkin (&s.skin, widgettest::Widget ("bounds=\"3,4,99,99\" imageOn=\"w/a24.png\" "
                                                                                  "imageOff=\"w/b30x16.png\" toolTip=\"Saved\"").get(), "ledSave");
    ASSERT_NE (imageLed, nullptr);
    EXPECT_TRUE (imageLed->m_imageMode);
    EXPECT_EQ (imageLed->getBounds(), juce::Rectangle<int> (3, 4, 24, 24));
    EXPECT_EQ (imageLed->getName(), "ledSave");
    EXPECT_EQ (imageLed->getTooltip(), "Saved");

    auto shapeLed = ORNLedComponent::CreateFromSkin (
        &s.skin, widgettest::Widget ("positionX=\"1\" positionY=\"2\" width=\"10\" height=\"10\" fillColorOn=\"ff00ff00\" "
                                     "fillColorOff=\"ff003300\" strokeWidth=\"1\" strokeColor=\"black\"").get(), "ledTempo");
    ASSERT_NE (shapeLed, nullptr);
    EXPECT_FALSE (shapeLed->m_imageMode);
    EXPECT_EQ (shapeLed->getBounds(), juce::Rectangle<int> (1, 2, 10, 10));

    // Declared after the lamp, so it is destroyed first and lets go of its child before the lamp's
    // own pointer deletes it.
    juce::Component parent;
    parent.addAndMakeVisible (*shapeLed);
    // The middle of the 10 x 10 lamp, well inside the stroke of 1, so the pixel is pure fill
    // colour.
    EXPECT_EQ (widgettest::Render (*shapeLed).getPixelAt (5, 5).getARGB(), 0xFF00FF00u);
    // The lamp's own enabled flag is left alone. A component counts as disabled when a parent is,
    // and that alone turns the fill to the "off" colour.
    parent.setEnabled (false);
    EXPECT_EQ (widgettest::Render (*shapeLed).getPixelAt (5, 5).getARGB(), 0xFF003300u);

    EXPECT_EQ (ORNLedComponent::CreateFromSkin (nullptr, widgettest::Widget ("").get(), "x"), nullptr);
}

// Over a solid backdrop the lamp draws what lies under it itself, so it can be
// opaque; a backdrop with see-through pixels, or a lamp that moved, gives the
// area back to the parent.
TEST (ORNLedComponent, ASolidBackdropMakesTheLampOpaqueAndDrawsUnderIt)
{
    widgettest::TestSkin s;
    auto led = ORNLedComponent::CreateFromSkin (
        &s.skin,
        widgettest::Widget ("positionX=\"0\" positionY=\"0\" width=\"10\" height=\"10\" fillColorOn=\"ff00ff00\" "
                            "fillColorOff=\"ff003300\" strokeWidth=\"1\" strokeColor=\"black\"")
            .get(),
        "ledTempo");
    ASSERT_NE (led, nullptr);
    juce::Component parent;
    parent.setBounds (0, 0, 40, 40);
    parent.addAndMakeVisible (*led);
    EXPECT_FALSE (led->isOpaque());

    // The backdrop is given in display pixels, so its side grows with the scale: 10 at 1.0 and 20
    // at 2.0, both for the same 10 x 10 lamp.
    for (const float scale : { 1.0f, 2.0f })
    {
        const int side = juce::roundToInt (10 * scale);
        // Made without clearing, so the fill on the next line is needed before a pixel is read.
        // The format has an alpha channel, yet the lamp must become opaque: what counts is the
        // pixels' alpha, not the format.
        juce::Image backdrop (juce::Image::ARGB, side, side, false);
        backdrop.clear (backdrop.getBounds(), juce::Colour (0xFF2040C0));
        led->SetBackdrop (backdrop, scale);
        EXPECT_TRUE (led->isOpaque()) << scale;
        for (const bool on : { true, false })
        {
            led->setEnabled (on);
            const auto image = widgettest::Render (*led);
            EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFF2040C0u)
                << "the corner shows the backdrop, scale " << scale;
            EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), on ? 0xFF00FF00u : 0xFF003300u) << scale;
        }
    }

    // The backdrop holds the pixels under the old position. At a new one they would paint the
    // wrong piece of the parent, so the move has to drop them.
    led->setTopLeftPosition (3, 3);
    EXPECT_FALSE (led->isOpaque()) << "a backdrop belongs to one place";
    EXPECT_FALSE (led->HasBackdrop());

    juce::Image seeThrough (juce::Image::ARGB, 10, 10, true);
    // Rows 0 to 8 turn white and row 9 stays transparent from the cleared image: a single
    // see-through row is enough to refuse the backdrop.
    seeThrough.clear ({ 0, 0, 10, 9 }, juce::Colours::white);
    led->SetBackdrop (seeThrough, 1.0f);
    EXPECT_FALSE (led->isOpaque());
    EXPECT_FALSE (led->HasBackdrop());
    // The loop above ended with the lamp disabled, so it has to be enabled again before the "on"
    // colour can be expected.
    led->setEnabled (true);
    EXPECT_EQ (widgettest::Render (*led).getPixelAt (5, 5).getARGB(), 0xFF00FF00u);
}

// Builds a meter from attribute text through the reader, so the tests also cover how type, mode
// and zones are parsed.
std::unique_ptr<ORNMeter> Meter (const juce::String& attributes)
{
    METER_STYLE style;
    ORNMeter::ReadProperties (widgettest::Widget (attributes).get(), style);
    return ORNMeter::Create (style);
}

// The level is the decibel value's place in the range, (db - minimum) / (maximum - minimum). A
// gain of 0 counts as 0.001, so -60 dB, and in -80 to 0 that is 20 / 80 = 0.25. The "vu_internal"
// value is already in decibels: 10 in -60 to 12 gives 70 / 72.
TEST (ORNMeter, LevelsBecomeDecibelsByTypeAndMoveTheZones)
{
    struct Case
    {
        const char* type;
        // The value and range go in; db is what SetLevel returns and level is the fraction the
        // meter holds afterwards.
        float value, minimum, maximum, db, level;
    };
    const Case cases[] = {
        { "gain", 0.0f, -80.0f, 0.0f, -60.0f, 0.25f },      // 20 log10 (0.001)
        { "GAIN", 1.0f, -60.0f, 0.0f, 0.0f, 1.0f },
        { "vu", 0.0f, -60.0f, 12.0f, -50.0f, 10.0f / 72.0f }, // 10 log10 (0.00001)
        { "vu_internal", 10.0f, -60.0f, 12.0f, 10.0f, 70.0f / 72.0f },
        { "gain", 100.0f, -60.0f, 12.0f, 12.0f, 1.0f },     // clamped to the maximum
        { "plain", 0.5f, -60.0f, 0.0f, 0.0f, 0.0f },
        { "gain", 0.5f, -20.0f, -20.0f, 0.0f, 0.0f },       // an empty range is refused
        { "vu", 0.5f, 0.0f, -10.0f, 0.0f, 0.0f },           // and so is a reversed one
    };
    for (const auto& c : cases)
    {
        auto m = Meter (juce::String ("bounds=\"0,0,10,100\" type=\"") + c.type + "\"");
        // Starts from a level that no case expects, so a 0 afterwards is the work of SetLevel and
        // not the meter's initial state.
        m->SetLevelFraction (0.5f);
        // An unknown type such as "plain" returns 0 and leaves level 0. Were its value taken as 0
        // dB, the level in -60 to 0 would be 1.
        EXPECT_NEAR (m->SetLevel (c.value, c.minimum, c.maximum), c.db, 0.01f) << c.type << " " << c.value;
        EXPECT_NEAR (m->GetLevel(), c.level, 0.001f) << c.type << " " << c.value;
        // A range of length 0 would divide by zero when the zones are placed, so the zone limits
        // are checked in the refused cases too.
        EXPECT_TRUE (std::isfinite (m->GetStyle().clipAt) && std::isfinite (m->GetStyle().preClipAt)) << c.type;
    }

    auto internal = Meter ("type=\"vu_internal\"");
    internal->SetLevel (1.0f, -60.0f, 12.0f);
    // The pre-clip zone starts where 0 dB falls in the range, (0 + 60) / 72, and the clip zone
    // sits at the very top, 1.
    EXPECT_NEAR (internal->GetStyle().preClipAt, 60.0f / 72.0f, 1e-5f);
    EXPECT_NEAR (internal->GetStyle().clipAt, 1.0f, 1e-5f);

    auto plain = Meter ("");
    // Fractions outside 0 to 1 go to the nearer end. NaN compares false with everything, so a
    // clamp made of comparisons alone can let it through; it has to end as 0.
    for (const auto& [fraction, shown] : { std::pair { 1.2f, 1.0f }, { -1.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f } })
    {
        plain->SetLevelFraction (fraction);
        EXPECT_EQ (plain->GetLevel(), shown);
    }
}

TEST (ORNMeter, ZonesPaintAlongTheAxis)
{
    // Six different colours, lit and unlit for each zone, so one pixel tells both which zone it
    // lies in and whether the level reaches it.
    const juce::String colours = "fillColorOn=\"ff00ff00\" fillColorOff=\"ff002200\" fillColorOnPreClip=\"ffffff00\" "
                                 "fillColorOffPreClip=\"ff222200\" fillColorOnClip=\"ffff0000\" fillColorOffClip=\"ff220000\"";

    // Without "clipAt" the clip zone is the whole length.
    auto noClip = Meter ("bounds=\"0,0,100,10\" mode=\"Horizontal\" " + colours);
    noClip->SetLevelFraction (0.5f);
    auto image = widgettest::Render (*noClip);
    EXPECT_EQ (image.getPixelAt (20, 5).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (image.getPixelAt (80, 5).getARGB(), 0xFF220000u);

    // No mode is given, so the meter is vertical and fills from the bottom.
    auto vertical = Meter ("bounds=\"0,0,10,100\" preclipAt=\"0.6\" clipAt=\"0.9\" " + colours);
    vertical->SetLevelFraction (0.95f);
    image = widgettest::Render (*vertical);
    // Row y stands for about (100 - y) / 100 of the length. Row 98 is 0.02, lit normal; 30 is
    // 0.70, lit pre-clip; 7 is 0.93, lit clip, just under the level of 0.95; 2 is 0.98, above the
    // level and so unlit.
    const std::pair<int, juce::uint32> probes[] = { { 98, 0xFF00FF00 }, { 30, 0xFFFFFF00 }, { 7, 0xFFFF0000 }, { 2, 0xFF220000 } };
    for (const auto& [y, colour] : probes)
        EXPECT_EQ (image.getPixelAt (5, y).getARGB(), colour) << y;
}

//==============================================================================
std::unique_ptr<ORNGraphDisplay> Graph (int curves, int points, float value)
{
    // A graph whose curves all hold the same value at each point. Tests then change single curves
    // or mode flags before rendering.
    auto g = std::make_unique<ORNGraphDisplay>();
    g->setSize (101, 50);
    // The argument is the highest index wanted, not a count, hence the minus one.
    g->EnsureCurveCount (curves - 1);
    for (auto* c : g->m_curves)
    {
        c->points.insertMultiple (0, value, points);
        // The point count is kept apart from the array and has to be set with it.
        c->pointCount = points;
        // With -1 the curve's points are drawn; left at its default, the curve stays invisible.
        c->drawnCount = -1;
        c->colour = juce::Colours::white;
        c->lineWidth = 2.0f;
    }
    return g;
}

// Counts pixels with any alpha at all, whatever their colour, so 0 means that nothing was painted.
int LitPixels (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}

TEST (ORNGraphDisplay, ModesDrawTheirCurvesAndMarkers)
{
    // A new curve draws nothing until its drawn count is set.
    ORNGraphDisplay empty;
    empty.setSize (50, 50);
    empty.EnsureCurveCount (2);
    // A smaller request after a larger one does not shrink the list: three curves remain.
    empty.EnsureCurveCount (0);
    ASSERT_EQ (empty.m_curves.size(), 3);
    empty.m_curves[0]->points.add (0.5f);
    empty.m_curves[0]->pointCount = 1;
    EXPECT_EQ (LitPixels (widgettest::Render (empty)), 0);

    // In a height of 50 the value 0.5 lies at y = 25, so row 25 is painted and row 10 is not.
    auto line = Graph (1, 11, 0.5f);
    auto image = widgettest::Render (*line);
    EXPECT_GT (image.getPixelAt (50, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0);

    auto bipolar = Graph (1, 11, -0.5f);
    bipolar->m_bipolar = true;
    // Bipolar values span -1 to 1, so -0.5 lies three quarters of the way down, at y = 37.5.
    EXPECT_GT (widgettest::Render (*bipolar).getPixelAt (50, 37).getAlpha(), 0); // below the centre

    // Bars: a bar of 0.5 fills the lower half; a bipolar bar below 0 draws nothing.
    auto bars = Graph (1, 10, 0.5f);
    bars->m_barMode = true;
    image = widgettest::Render (*bars);
    EXPECT_GT (image.getPixelAt (5, 40).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0);
    bars->m_bipolar = true;
    bars->m_curves[0]->points.fill (-0.5f);
    EXPECT_EQ (LitPixels (widgettest::Render (*bars)), 0);

    // A bar-mode curve without points draws only its marker, at the left edge.
    bars->m_curves[0]->points.clear();
    // Cleared together with the array, so that the count does not claim points that are gone.
    bars->m_curves[0]->pointCount = 0;
    bars->m_curves[0]->markerShown = true;
    bars->m_markerColour = juce::Colours::red;
    image = widgettest::Render (*bars);
    EXPECT_GT (image.getPixelAt (0, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 25).getAlpha(), 0);

    // A single point: no line, its marker at (0, y).
    auto single = Graph (1, 1, 0.5f);
    single->m_curves[0]->markerShown = true;
    single->m_curves[0]->markerIndex = 0;
    single->m_markerFilled = true;
    single->m_markerColour = juce::Colours::red;
    image = widgettest::Render (*single);
    // The paint works out the marker position, so it is read after the render: x = 0 for the first
    // point and y = 0.5 x 50 = 25.
    EXPECT_EQ (single->m_curves[0]->markerPosition, juce::Point<float> (0.0f, 25.0f));
    // The marker is centred on the left edge, so the probe sits 2 pixels inside it.
    EXPECT_GT (image.getPixelAt (2, 25).getRed(), 200);

    // Joined: two curves of 0 and 1 become one line across the width, in the last curve's colour.
    auto joined = Graph (2, 5, 0.0f);
    joined->m_curves[1]->points.fill (1.0f);
    joined->m_curves[1]->colour = juce::Colours::blue;
    joined->m_joined = true;
    image = widgettest::Render (*joined);
    // The first curve's zeros fill the left part along the bottom row and the second curve's ones
    // the right part along the top row. Blue at x = 10 shows that the first curve's own white is
    // not used.
    EXPECT_GT (image.getPixelAt (10, 49).getBlue(), 200);
    EXPECT_GT (image.getPixelAt (90, 0).getBlue(), 200);
}

// The axis is logarithmic: the value is minimum x (maximum / minimum) ^ (x / width). Halfway from
// 20 to 20000 that is 20 x the square root of 1000, about 632. A limit of 0 or below has no
// logarithm, and a reversed pair gives no text either.
TEST (ORNGraphDisplay, ReadoutShowsTheLogAxisValueOnlyBetweenPositiveLimits)
{
    struct Case
    {
        float minimum, maximum;
        int pointer;
        const char* text;
    };
    const Case cases[] = {
        { 20.0f, 20000.0f, 0, "20 Hz" },
        { 20.0f, 20000.0f, 100, "20000 Hz" },
        { 20.0f, 20000.0f, 50, "632 Hz" },
        { 0.0f, 0.0f, 50, "" },          // the defaults have no axis
        { -10.0f, 100.0f, 50, "" },
        { 100.0f, 10.0f, 50, "" },
    };
    for (const auto& c : cases)
    {
        ORNGraphDisplay g;
        g.setSize (100, 40);
        g.m_readoutMin = c.minimum;
        g.m_readoutMax = c.maximum;
        g.m_readoutUnit = "Hz";
        // Set directly, so the text is tested without a mouse event; 100 equals the width and
        // stands for the maximum.
        g.m_pointerX = c.pointer;
        EXPECT_EQ (g.ReadoutText(), c.text) << c.minimum << " " << c.maximum << " " << c.pointer;
    }

    // The unit is text, never a format.
    ORNGraphDisplay g;
    g.setSize (100, 40);
    g.m_readoutMin = 1.0f;
    g.m_readoutMax = 10.0f;
    g.m_readoutUnit = "%s%n%d";
    g.m_pointerX = 0;
    EXPECT_EQ (g.ReadoutText(), "1 %s%n%d");

    g.m_readout = true;
    // Painting with the readout switched on must cope with a pointer that has no position yet. The
    // first mouse move then stores its x.
    g.m_pointerX = -1; // never moved
    widgettest::Render (g);
    g.mouseMove (widgettest::Mouse (g, { 30.0f, 5.0f }));
    EXPECT_EQ (g.m_pointerX, 30);
}
} // namespace
