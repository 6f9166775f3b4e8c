/*
 * Reads skin attributes into property structs, paints the results into small off-screen images and
 * judges them by single pixels. The images start out transparent, so an alpha of 0 means that
 * nothing was painted there, while the looser alpha limits leave room for antialiased edges. Some
 * tests read twice into the same struct to see which values survive an absent attribute, so the
 * order of their steps matters.
 */
#include "widgets/ORNControlField.h"
#include "widgets/ORNLine.h"
#include "widgets/RectShape.h"
#include "widgets/IndicatorProperties.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// The image is cleared to transparent first; without that, the checks for alpha 0 would compare
// against whatever the memory held.
juce::Image Draw (int w, int h, std::function<void (juce::Graphics&)> paint)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}
} // namespace

TEST (RectShape, DrawsOnlyWhatHasAColour)
{
    RECT_SHAPE s;
    auto e = Widget ("bounds=\"2,2,16,16\" dividerColor=\"ffffffff\" boundsDivider1=\"0,0,4,4\"");
    ReadRectShapeProperties (e.get(), &s);
    EXPECT_TRUE (s.boundsDivider2.isEmpty());

    // With bounds but no colours nothing may be painted, not even a black default.
    RECT_SHAPE none;
    none.bounds = { 0, 0, 20, 20 };
    auto image = Draw (20, 20, [&] (juce::Graphics& g) { DrawRectShape (g, none); });
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);

    // Copied from the colourless shape, so the fill is still absent: the stroke has to show at the
    // edge while the centre stays empty.
    RECT_SHAPE outline = none;
    outline.strokeColor = juce::Colours::white;
    outline.stroke = 2.0f;
    image = Draw (20, 20, [&] (juce::Graphics& g) { DrawRectShape (g, outline); });
    EXPECT_GT (image.getPixelAt (0, 10).getAlpha(), 100);
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);

    // Pixel (3,3) tells the two radii apart. With radius 4 it lies inside the corner arc. Radius
    // 27 is more than half the side, so the shape becomes a circle of radius 13.5 around (13.5,
    // 13.5); the pixel's centre (3.5, 3.5) is about 14.1 away and stays empty.
    ROUND_RECT r;
    r.fillColor = juce::Colours::white;
    r.bounds = { 0, 0, 27, 27 };
    r.radius = 4.0f;
    auto rounded = Draw (27, 27, [&] (juce::Graphics& g) { DrawRoundRect (g, r); });
    r.radius = 27.0f;
    auto circle = Draw (27, 27, [&] (juce::Graphics& g) { DrawRoundRect (g, r); });
    EXPECT_GT (rounded.getPixelAt (3, 3).getAlpha(), 200);
    EXPECT_EQ (circle.getPixelAt (3, 3).getAlpha(), 0);

    auto noBounds = Widget ("radius=\"2\"");
    ReadRoundRectProperties (noBounds.get(), &r);
    EXPECT_EQ (r.bounds, juce::Rectangle<float> (0, 0, 27, 27)) << "absent bounds keep the old ones";
}

TEST (ORNControlField, FillsItsSizeAndDimsWhileDisabled)
{
    // The inner element's bounds are "0", so the shape takes the widget's own size, 82 by 88, and
    // starts at 0,0 instead of the widget's 10,10.
    TestSkin s;
    auto e = juce::parseXML (R"(<Widget name="f" bounds="10,10,82,88" useAlpha="1">
        <widget name="field_control" bounds="0" fillColor="ff223344" strokeColor="ffffffff" stroke="1"/>
        <Widget name="label" bounds="0,0,82,14" text="Drive"/>
      </Widget>)");
    CONTROL_FIELD_PROPERTIES p;
    ORNControlField::ReadProperties (&s.skin, e.get(), &p);
    ORNControlField field (p);
    EXPECT_EQ (field.m_properties.shape.bounds, juce::Rectangle<float> (0, 0, 82, 88));
    ASSERT_NE (field.m_label, nullptr);
    EXPECT_EQ (field.m_label->getText(), "Drive");
    EXPECT_EQ (field.m_label->getParentComponent(), &field);

    EXPECT_EQ (field.ShapeToDraw().fillColor.getAlpha(), 255);
    field.setEnabled (false);
    EXPECT_EQ (field.ShapeToDraw().fillColor.getAlpha(), 168);
    EXPECT_EQ (field.ShapeToDraw().dividerColor.getARGB(), 0u) << "no colour stays no colour";
    // The field is still disabled here: dimming needs both the disabled state and m_useAlpha, so
    // clearing the flag alone brings back the full alpha.
    field.m_useAlpha = false;
    EXPECT_EQ (field.ShapeToDraw().fillColor.getAlpha(), 255);
}

TEST (ORNLine, DashListsCycleAndNeverHang)
{
    TestSkin s;
    struct Case
    {
        const char* dashes;
        std::vector<float> list;
    };
    // In "4, 2" the comma and the space each end a token, and the empty one between them reads as
    // a length of 0.
    for (auto& c : { Case { "4,2", { 4, 2 } }, Case { "4, 2", { 4, 0, 2 } }, Case { "4", { 4 } } })
    {
        LINE_PROPERTIES p;
        auto e = Widget (juce::String ("dashLengths=\"") + c.dashes + "\"");
        ORNLine::ReadProperties (&s.skin, e.get(), &p);
        EXPECT_EQ (std::vector<float> (p.dashLengths.begin(), p.dashLengths.end()), c.list) << c.dashes;
        EXPECT_FLOAT_EQ (p.lineThickness, 0.0f) << "absent lineThickness reads 0";
    }

    // Thickness 1 around y 1.5 covers pixel row 1 exactly, so each character stands for one pixel
    // of that row.
    auto row = [] (const char* dashes)
    {
        LINE_PROPERTIES p;
        p.bounds = { 0, 0, 24, 3 };
        p.start = { 0, 1.5f };
        p.stop = { 24, 1.5f };
        p.lineThickness = 1.0f;
        p.colour = juce::Colours::white;
        juce::StringArray tokens;
        tokens.addTokens (dashes, ",", {});
        for (auto& t : tokens)
            p.dashLengths.add (t.getFloatValue());
        auto line = ORNLine::Create (p);
        const auto image = Render (*line);
        juce::String pattern;
        for (int x = 0; x < 24; ++x)
            pattern << (image.getPixelAt (x, 1).getAlpha() > 128 ? "#" : ".");
        return pattern;
    };
    // Dash 4 and gap 2 repeat every 6 pixels, four times in 24. A single length serves as dash and
    // then as gap, which gives a period of 8. Two zeros would never advance along the line, so
    // they have to end in a solid one.
    EXPECT_EQ (row ("4,2"), "####..####..####..####..");
    EXPECT_EQ (row ("4"), "####....####....####....");
    EXPECT_EQ (row ("0,0"), "########################") << "no positive length: solid, and drawing ends";
}

TEST (IndicatorProperties, OnIsAFilledDotWithARingOffIsARing)
{
    INDICATOR_PROPERTIES mark;
    auto e = Widget ("bounds=\"3,3,6,6\" onFill=\"1\" onColor=\"ornYellow\" onLineThickness=\"0\" offFill=\"0\" "
                     "offColor=\"ornYellowDim\" offLineThickness=\"1.5\"");
    ReadIndicatorProperties (e.get(), &mark);
    EXPECT_EQ (mark.onColor, juce::Colour (0xFFFFBC00));

    auto draw = [&] (bool on) { return Draw (12, 12, [&] (juce::Graphics& g) { DrawIndicator (g, mark, on); }); };
    auto on = draw (true);
    auto off = draw (false);
    EXPECT_EQ (on.getPixelAt (6, 6).getARGB(), 0xFFFFBC00u) << "filled centre";
    // The circle's left edge is at x 3 and 0.75 is half of the 1.5 thickness, so the stroke runs
    // from 2.25 to 3.75 and covers part of pixel 2.
    EXPECT_GT (on.getPixelAt (2, 6).getAlpha(), 60) << "the ring reaches 0.75 beyond the circle";
    EXPECT_EQ (off.getPixelAt (6, 6).getAlpha(), 0) << "off: no fill";
    EXPECT_GT (off.getPixelAt (3, 6).getAlpha(), 100);

    // A second read without bounds keeps them; no element changes nothing.
    auto noBounds = Widget ("onFill=\"0\"");
    ReadIndicatorProperties (noBounds.get(), &mark);
    EXPECT_EQ (mark.bounds, juce::Rectangle<float> (3, 3, 6, 6));
    EXPECT_EQ (mark.onColor.getARGB(), 0u) << "colours are always read";
    ReadIndicatorProperties (nullptr, &mark);
    EXPECT_EQ (mark.bounds, juce::Rectangle<float> (3, 3, 6, 6));
}
